#pragma once
#include "entrykit/ChargeWindow.h"

class QLabel;
class QLineEdit;

namespace rv {

// "Credit Advise": items a cash customer brings back from a posted pharmacy official receipt. The
// pharmacist looks the receipt up, takes its lines one at a time from the receipt's line picker, types
// the quantity returned of each and saves one advice; Print/Save also shows the slip of that advice.
class frmReturnCash : public ChargeWindow {
    Q_OBJECT
public:
    explicit frmReturnCash(QWidget* parent = nullptr);
    ~frmReturnCash() override;

    // Column 0 is the frame's line number; the advice's columns follow it.
    enum Col {
        colNo = 0, colOR, colCode, colDesc, colIssued, colQty, colPrice, colStock, colAmount, colReturned, colDiscType, colDiscount, colVat,
        colVatExempt, colRate, colUnitDiscount, colUnitVat, kCols
    };

    void cmdORNumber_Click();
    void cmdReprint_Click();
    // Whether the receipt's item is already on a line (told when it is).
    bool isItemExists(const QString& orNumber, const QString& itemId);
    int BlankRows() const;
    // The non-blank lines that cannot be saved, " 1,  3" style; "" when none.
    QString NoSaveRows() const;
    // The advice of the last save in this window ("" before the first).
    const QString& lastAdvice() const { return lastAdvice_; }

protected:
    void loadWindow() override;
    bool partyReady() override { return true; }
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep step) override;
    bool enterItem(int row) override;
    bool commitQuantity(int row, const QString& text) override;
    bool CanSaveRow(int row) const override;
    bool Save(int mode) override;
    void printSlip() override;
    void clearHeader() override;
    void afterSave() override;
    void gridReset() override;
    void lineCleared(int row) override;

public:
    // "Remove Line": empties the selected line and refreshes the total and the save buttons.
    void cmdClearRow_Click() override;

private:
    // What a line keeps of its receipt line beside the frame's ChargeLine.
    struct Credit {
        double returned = 0;      // credited on earlier advices
        QString balance, discountType;
        Currency left;            // what was paid for the line's units not yet taken back
        // The line's last units give back what is left of what was paid for them: the difference from
        // quantity x unit price (earlier advices' rounding or their discount), shown apart from Amount.
        Currency adjustment;
        Currency unitDiscount, unitVat, discount, vat;
        bool vatExempt = false;
        double discountRate = 0;
    };
    Credit& credit(int row) { return credits_.at(static_cast<size_t>(row - 1)); }
    const Credit& credit(const ChargeLine& l) const;
    void dropReceipt();
    // The advice's discount and adjustment beside its total; hidden when nothing.
    void showApart(Currency discount, Currency adjustment);

    QLineEdit* txtORNumber_ = nullptr;
    QPushButton *cmdORNumber_ = nullptr, *cmdReprint_ = nullptr;
    QLabel *lblPayee_ = nullptr, *lblTotal_ = nullptr, *lblDiscount_ = nullptr, *lblAdjustment_ = nullptr, *lblNet_ = nullptr;
    QLabel *lblDiscountCaption_ = nullptr, *lblAdjustmentCaption_ = nullptr;
    std::vector<Credit> credits_;
    QString lastAdvice_, remarks_;
    bool adviceSaved_ = false;  // this save wrote an advice
};

}  // namespace rv
