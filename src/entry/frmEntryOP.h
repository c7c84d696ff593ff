#pragma once
#include "entrykit/ChargeWindow.h"
#include "entrykit/OutPatientHeader.h"
#include <QString>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace rv {

// "Manual Posting ( OUT-PATIENT )": charges pharmacy items to one out-patient visit without a request.
// The pharmacist finds the visit (or the patient's record), enters items and quantities, and saves: the
// rows are posted under one charge-slip number in one transaction, and "&Print && Save" prints the slip.
class frmEntryOP : public ChargeWindow {
    Q_OBJECT
public:
    explicit frmEntryOP(QWidget* parent = nullptr);
    ~frmEntryOP() override;

    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colBrand = 3, colUOM = 4, colDosage = 5, colQty = 6, colStock = 7,
        colAmount = 8, colRemarks = 9, colUnit = 10, colGSIS = 11, colDiscount = 12, colGross = 13,
        colFirstPrice = 14, colChoice = 15, colFixed = 16, colPosted = 17, kCols = 18
    };

    // Header look-ups.
    void cmdHospNum_Click();
    void cmdAcctNum_Click();
    void cmdDocCode_Click();

    void PrintChargeSlip();
    void PrintManualChargeSlip();
    bool newPatient() const;

protected:
    void loadWindow() override;
    bool partyReady() override;
    PriceContext priceContext() const override;
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep step) override;
    bool validateExtra() override;
    void preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) override;
    void printSlip() override;
    void clearHeader() override;
    void afterSave() override;
    bool findItem(const QString& code, ChargeLine& line) override;
    void gridReset() override;

private:
    void buildHeader();
    QString seriesKey() const;

    QHash<QString, QString> gsis_;  // the GSIS amount of each item entered (a hidden column)
    OutPatientHeader* header_ = nullptr;
    QLineEdit* txtDiscount_ = nullptr;
    QLabel *lblGross_ = nullptr, *lblDiscount_ = nullptr, *lblTorvena_ = nullptr;
    QCheckBox* chkDirectTransaction_ = nullptr;
    QComboBox *cmbA_ = nullptr, *cmbB1_ = nullptr, *cmbB2_ = nullptr;
    int saveMode_ = 0;
};

}  // namespace rv
