#pragma once
#include "charging/CashPricing.h"
#include "entrykit/ChargeWindow.h"
#include "platform/db/Recordset.h"
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace rv {

// "Replace Medicine": a cash customer brings back an official receipt and takes other items in place of
// those sold on it, for no more than the receipt's total. The receipt's lines are reversed and the new
// items issued under the receipt's own number; a receipt is replaced once.
class frmCashReplace : public ChargeWindow {
    Q_OBJECT
public:
    explicit frmCashReplace(QWidget* parent = nullptr);
    ~frmCashReplace() override;

    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colUnit = 3, colQty = 4, colStock = 5, colAmount = 6, colRemarks = 7,
        colListPrice = 8, colMark = 9, colDiscount = 10, kCols = 11
    };

    // The receipt look-up (the look-up button or Enter in the number box); true when it has lines.
    bool GetItemToReplace(const QString& number);
    void cmdORNumber_Click();
    void TotalToReplace();
    // Type A on every priced line, always from the line's undiscounted amount.
    void cmdApplyA_Click();
    void cmdClearAll_Click();
    void cmdClearRow_Click() override;
    // "Clear &All" keeps the receipt; the number the last save replaced.
    const QString& loadedReceipt() const { return receipt_; }
    Currency total() const;
    Currency totalDiscount() const;
    // The incomplete lines' numbers: " 2,  5".
    QString NoSaveRows() const;

protected:
    void loadWindow() override;
    bool partyReady() override { return true; }
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep step) override;
    bool CanSaveRow(int row) const override;
    bool validateFirst() override;
    bool checkLines() override { return true; }
    std::optional<QString> postRows(const std::vector<int>& rows, int mode) override;
    void printSlip() override;
    void clearHeader() override;
    void afterSave() override;
    bool findItem(const QString& code, ChargeLine& line) override;
    void gridReset() override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    void buildHeader();
    void reprice();
    void clearReceipt();

    db::Recordset receiptRows_;
    QString receipt_, printed_;
    Currency receiptTotal_;
    std::optional<cash::Rate> appliedA_;
    FlexGrid* flexGrdReplace_ = nullptr;
    QLineEdit *txtORNumber_ = nullptr, *txtPatName_ = nullptr;
    QCheckBox* chkTypeA_ = nullptr;
    QGroupBox* TypeA_ = nullptr;
    QComboBox* cmbA_ = nullptr;
    QPushButton *cmdApplyA_ = nullptr, *cmdORNumber_ = nullptr, *cmdClearAll_ = nullptr;
    QLabel *lblTotalReplace_ = nullptr, *lblTotal_ = nullptr, *lblDiscount_ = nullptr;
};

}  // namespace rv
