#pragma once
#include "entrykit/ChargeWindow.h"
#include "entrykit/OutPatientHeader.h"
#include <QHash>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rv {

// "COMPANY MEDICINES (DIFFERENT MARKUP)": charges company medicines to an out-patient at the item's list
// cost plus a mark-up typed for the window (or at the out-patient price for an account that takes it),
// with type A or type B discounts over every line. Save posts the lines with their company-medicine
// records under one charge slip; Print saves and prints the slip.
class frmEntryOPMarkUp : public ChargeWindow {
    Q_OBJECT
public:
    explicit frmEntryOPMarkUp(QWidget* parent = nullptr);
    ~frmEntryOPMarkUp() override;

    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colDosage = 3, colQty = 4, colStock = 5, colAmount = 6, colRemarks = 7,
        colUnit = 8, colGSIS = 9, colDiscount = 10, colGross = 11, colEntryPrice = 12, colChoice = 13, colListCost = 14,
        colMarkUp = 15, kCols = 16
    };

    void cmdHospNum_Click();
    void cmdAcctNum_Click();
    void cmdDocCode_Click();
    bool newPatient() const;

    // Type A and type B discounts over every line.
    void chkTypeA_Click();
    void chkTypeB_Click();
    void ComputeAllDiscounts();
    void RemoveDiscounts();
    QString TotalDiscount() const;

    // A print needs the requesting doctor first.
    bool Save(int mode) override;

protected:
    void loadWindow() override;
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep step) override;
    bool validateExtra() override;
    void preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) override;
    void printSlip() override;
    void clearHeader() override;
    void gridReset() override;
    bool priceByWindow(int row, PriceStage stage) override;
    bool cellCommitAllowed(int row, int col) override;
    void quantityOptions(int row, QuantityOptions& options, QuantityInput& input) override;
    bool recordsLines() const override { return true; }
    void postLineRecord(const ChargeLine& l, const PostingLine& row, const QString& number) override;

private:
    // What a line keeps besides its ChargeLine, by item (an item is on one line only).
    struct Extra {
        QString entryPrice, listCost, markUp, gsis;
    };
    void buildControls();
    bool markUpTyped();
    bool lateChargesAllowed(const ChargeParty& visit);
    LineDiscount chosenDiscount() const;

    OutPatientHeader* header_ = nullptr;
    QHash<QString, Extra> extra_;
    QLineEdit* txtMarkUp_ = nullptr;
    QLabel *lblGross_ = nullptr, *lblDiscount_ = nullptr;
    QCheckBox *chkTypeA_ = nullptr, *chkTypeB_ = nullptr;
    QGroupBox *TypeA_ = nullptr, *TypeB_ = nullptr;
    QComboBox *cmbA_ = nullptr, *cmbB1_ = nullptr, *cmbB2_ = nullptr;
    QPushButton *cmdApplyA_ = nullptr, *cmdApplyB_ = nullptr;
    // The supervisor who approved this visit's late charges at its look-up.
    QString lateApprover_;
};

}  // namespace rv
