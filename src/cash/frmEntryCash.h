#pragma once
#include "charging/CashSale.h"
#include "entrykit/ChargeWindow.h"
#include <QHash>
#include <memory>
#include <vector>

namespace Ui {
class frmEntryCashFrames;
}

namespace rv {

// "Pharmacy Cash Sales": the lines of a patient's transcribed prescription sold for cash. The pharmacist
// picks each line's product among its generic's, adjusts the quantity, chooses the discount, types the cash
// tendered and prints: every line posts to the stock card in one transaction under official receipts of at
// most seven lines (drug lines and other lines on receipts of their own), then the receipt prints. Opened
// without a patient, the window sells to a walk-in customer whose items are typed.
class frmEntryCash : public ChargeWindow {
    Q_OBJECT
public:
    explicit frmEntryCash(QWidget* parent = nullptr);
    ~frmEntryCash() override;

    // The room of the transcription sold (the patient id is PatientID), set before Form_Load.
    QString RoomID;

    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colUnit = 3, colQty = 4, colStock = 5, colAmount = 6, colPriceIn = 8,
        colPriceOut = 9, colUnitCost = 10, colSeniorMark = 11, colDiscountMark = 12, colClass = 16, colDosage = 18,
        colRemarks = 19, colMark = 20, colRequestNum = 21, colGross = 23, colPreDiscount = 24, colDiscountAmount = 25,
        kCols = 26
    };

    // The discount options (each also runs when its box changes from code).
    void chkAtCost_Click();
    void chkSenior_Click();
    void chkEmployee_Click();
    // The row button and the double-click on the Code column: marks or unmarks a line for the typed rate.
    void cmdDiscount_Click();
    void flexMSEntry_DblClick(int row, int col);
    // Type A / type B: ticking enables the type's list and Apply; Apply discounts every priced line.
    void chkTypeA_Click();
    void chkTypeB_Click();
    void ComputeAllDiscounts();
    void RemoveDiscounts();
    // The typed rate: refused (told, box emptied) below 0 or at 100 and above.
    bool txtOtherDesc_Validate();
    void udOtherDisc_UpClick();
    void udOtherDisc_DownClick();
    // The tendered cash: plain while typed, formatted when the focus leaves; Enter gives the change.
    void txtCash_GotFocus();
    void txtCash_LostFocus();
    void txtCash_KeyPress();
    void ComputeChange();
    // Every line priced again under the options (DiscountItems and OtherDiscountItems).
    void repriceAll();
    Currency total() const;
    // " 2,  5": the lines that are not blank and cannot be saved.
    QString NoSaveRows() const;
    // The receipts of the last sale.
    const std::vector<QString>& receipts() const { return lastSlips(); }

protected:
    void loadWindow() override;
    bool partyReady() override { return true; }
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep step) override;
    bool CanSaveRow(int row) const override;
    bool checkLines() override;
    bool validateExtra() override;
    void preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) override;
    void arrangePosting(PostingDocument& doc) override;
    void printSlip() override;
    void clearHeader() override;
    // The sale is told to the opener through EntrySaved alone, never through a session-wide flag.
    void afterSave() override;
    bool findItem(const QString& code, ChargeLine& line) override;
    bool enterItem(int row) override;
    bool priceChangeAllowed(const ChargeLine&) const override { return false; }
    void gridReset() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Product {
        cash::CashSaleLine prices;  // quantity filled at pricing
        bool drug = false;
        QString classId;
        bool inactive = false;
        QString name;  // DrugName + " " + Description
    };
    // What a line carries beside its charge line: the options' marks and its type A/B discount.
    struct RowState {
        bool selected = false;       // marked for the typed rate
        bool typeApplied = false;    // a type A/B discount was applied to it
        cash::TypeDiscount type;     // the rates applied
        Currency typeDiscount;
        QString preDiscount;         // the amount's text when the type A/B discount was applied
        bool seniorApplied = false, otherApplied = false;
        QString dosage;
    };
    void connectControls();
    // The patient's transcription lines, each waiting for its product, and the patient's orders.
    void loadTranscription();
    void setRowLabel(int row);
    void showDiscountButton();
    bool readCash(Currency& cash) const;
    cash::Rate typedRate() const;
    cash::TypeDiscount typeDiscount() const;
    bool typeChosen() const;
    int rowOfLine(const ChargeLine& l) const;
    RowState& state(int row);
    const RowState* stateOf(int row) const;
    void showSlipNumber();

    std::unique_ptr<Ui::frmEntryCashFrames> ui;
    cash::CashSaleRates rates_;
    QHash<QString, Product> items_;
    std::vector<RowState> rows_;
    bool transcription_ = false;  // the grid holds a transcription's lines
    // The printed receipt's values, kept from the sale (the window clears after the save).
    QString printName_, printDiscount_, printCash_, printChange_, printRemarks_;
    QString transcriptionId_;  // the patient whose transcription this window sells
};

}  // namespace rv
