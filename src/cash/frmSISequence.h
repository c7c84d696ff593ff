#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmSISequence;
}

namespace rv {

// The cashier's sales-invoice number: shows the stored (last used) number, takes the number to use and
// refuses one already used. The number in use lives for the session and belongs to the cashier who
// chose it: after a take-over at the lock screen it is read again for the new cashier.
class frmSISequence : public FormDialog {
    Q_OBJECT
public:
    struct Property {
        // Set by the cash assessment window when it opens this window from its own menu: confirming
        // then opens no second assessment window.
        static constexpr const char* FromCashEntry = "FromCashEntry";
        static constexpr const char* SISequenceNumber = "SISequenceNumber";
    };
    explicit frmSISequence(QWidget* parent = nullptr);
    ~frmSISequence() override;

    bool FromCashEntry = false;

    // The number in use (plain digits or six-digit text), for the current cashier.
    static QString SISequenceNumber();
    static void setSISequenceNumber(const QString& number);
    // The cashier's stored number, six-digit text.
    static QString getSISequence();
    // Whether "SI" + the number is already used (invoice, stock card or an earlier draw).
    static bool checkSISequence(const QString& number);
    static void setSISequence();
    // After a saved invoice: the first number after the one used that no invoice carries.
    static void advanceAfterSave(const QString& usedNumber);

    void txtORNumber_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;

private:
    std::unique_ptr<Ui::frmSISequence> ui;
    bool loading_ = false;
};

}  // namespace rv
