#pragma once
#include "charging/CashSale.h"
#include "entrykit/ChargeWindow.h"
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace rv {

// "Pharmacy Cash Sales": a walk-in customer buys items for cash. The pharmacist enters items and
// quantities, chooses the discount, types the cash tendered and prints: every line posts to the stock
// card in one transaction under official receipts of at most seven lines, then the receipt prints.
class frmEntryCash : public ChargeWindow {
    Q_OBJECT
public:
    explicit frmEntryCash(QWidget* parent = nullptr);
    ~frmEntryCash() override;

    // The room of the transcription sold (the patient id is PatientID), set before Form_Load; a window
    // opened without a patient sells to a walk-in customer.
    QString RoomID;

    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colQty = 3, colUnit = 4, colAmount = 5, colStock = 6, colSenior = 7,
        colOther = 8, colDiscount = 9, kCols = 10
    };

    // The typed rate of "Other Discount": refused (told, box emptied) below 0 or at 100 and above.
    bool txtOtherDesc_Validate();
    // Enter in the cash box: the change, or the refusal when the cash does not cover the total.
    void txtCash_KeyPress();
    // Marks or unmarks a line for the typed rate.
    void toggleOtherMark(int row);
    void repriceAll();
    Currency total() const;
    // The receipts of the last sale.
    const std::vector<QString>& receipts() const { return lastSlips(); }

protected:
    void loadWindow() override;
    bool partyReady() override { return true; }
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep step) override;
    bool CanSaveRow(int row) const override;
    bool validateExtra() override;
    void preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) override;
    void arrangePosting(PostingDocument& doc) override;
    void printSlip() override;
    void clearHeader() override;
    // The sale is told to the opener through EntrySaved alone, never through a session-wide flag.
    void afterSave() override;
    bool findItem(const QString& code, ChargeLine& line) override;
    bool priceChangeAllowed(const ChargeLine&) const override { return false; }
    void gridReset() override;

private:
    struct ItemInfo {
        cash::CashSaleLine prices;  // quantity filled at pricing
        bool drug = false;
        QString classId;
        bool seniorApplied = false, otherApplied = false;
        Currency typeDiscount;
    };
    void buildHeader();
    // The patient's transcription lines, each waiting for its product, and the patient's orders.
    void loadTranscription();
    bool readCash(Currency& cash) const;
    cash::TypeDiscount typeDiscount() const;
    bool typeChosen() const;

    cash::CashSaleRates rates_;
    QHash<QString, ItemInfo> items_;
    // The printed receipt's values, kept from the sale (the window clears after the save).
    QString printName_, printDiscount_, printCash_, printChange_;
    QLineEdit *txtName_ = nullptr, *txtDoctor_ = nullptr, *txtOtherDesc_ = nullptr, *txtCash_ = nullptr, *txtRemarks_ = nullptr;
    QString transcriptionId_;  // the patient whose transcription this window sells
    QCheckBox *chkSenior_ = nullptr, *chkAtCost_ = nullptr, *chkOther_ = nullptr, *chkTypeA_ = nullptr, *chkTypeB_ = nullptr;
    QComboBox *cmbA_ = nullptr, *cmbB1_ = nullptr, *cmbB2_ = nullptr;
    QLabel *lblCSSlip_ = nullptr, *lblTotal_ = nullptr, *lblDiscount_ = nullptr, *lblChange_ = nullptr;
};

}  // namespace rv
