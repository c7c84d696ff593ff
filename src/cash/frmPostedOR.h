#pragma once
#include "platform/FormDialog.h"
#include <memory>
#include <vector>

namespace Ui {
class frmPostedOR;
}

namespace rv {

class FlexGrid;

// "Posted Medicines": the lines of one posted pharmacy receipt, from which the credit advice window
// takes the line to credit. A line fully advised already is refused, pending advices of a line are
// shown first, and a receipt whose total is 0 gives nothing. After it closes the caller reads the
// chosen line; an empty ItemID means nothing was chosen.
class frmPostedOR : public FormDialog {
    Q_OBJECT
public:
    explicit frmPostedOR(QWidget* parent = nullptr);
    ~frmPostedOR() override;

    enum Col { colDate = 0, colRefnum, colCode, colDesc, colPrice, colQty, colBalance, colAmount, colDiscType, colDiscount, colVat,
               colVatExempt, colRate, kCols };

    // In: the receipt to list. Out: the chosen line's receipt number.
    QString ORNum;
    QString ItemID, Description, TransDate, Balance, DiscountType;
    QString ReturnedQuantity = QStringLiteral("0");
    double UnitPrice = 0, Amount = 0, DiscountAmount = 0, VatAmount = 0, DiscountRate = 0;
    double Left = 0;  // what was paid for the chosen line's units not yet taken back
    qint16 Quantity = 0;
    bool VatExempt = false;

    void ClearORDetails();
    void LoadORList(const QString& orNumber);
    QString TotalCharges();
    double CheckReturnedQty(const QString& itemId);
    bool CheckPendingCreditAdvise();
    void cmdSelect_Click();
    void cmdCancel_Click();
    FlexGrid* grid() const;

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectCurrentLine();
    void showAdvices(const QString& orNumber, const QString& itemId);

    std::unique_ptr<Ui::frmPostedOR> ui;
    std::vector<double> left_;  // per grid row from 1: what was paid for its units not yet taken back
    double holds_ = 0;          // what the receipt still holds
};

}  // namespace rv
