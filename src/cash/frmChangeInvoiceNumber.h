#pragma once
#include "platform/FormDialog.h"
#include <memory>

namespace Ui {
class frmChangeInvoiceNumber;
}

namespace rv {

// The next pre-numbered cash slip: typed, normalised ("PH" + 8 digits), checked against the slips used.
class frmChangeInvoiceNumber : public FormDialog {
    Q_OBJECT
public:
    struct Property {
        static constexpr const char* SlipNumber = "SlipNumber";
    };
    explicit frmChangeInvoiceNumber(QWidget* parent = nullptr);
    ~frmChangeInvoiceNumber() override;

    QString SlipNumber;

    // Normalises the box and checks it; false (with the message shown) refuses it.
    bool txtCashNumber_Validate();
    void cmdOk_Click();

protected:
    void Form_Load() override;
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::frmChangeInvoiceNumber> ui;
};

}  // namespace rv
