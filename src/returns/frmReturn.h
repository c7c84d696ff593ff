#pragma once
#include "charging/ReturnPosting.h"
#include "entrykit/ChargeWindow.h"
#include "returns/ReturnSlip.h"

class QLineEdit;
class QPlainTextEdit;

namespace rv {

// "Post Returned Medicines" / "Adjust Posted Medicines": takes back (credit memo) or corrects
// (adjustment slip) units already charged to one patient. Each line names a slip and an item chosen from
// what the patient was issued; the quantity never exceeds what may still come back. The save posts one
// document through PostReturnDocument; Print & Save prints it only once it is committed.
class frmReturn : public ChargeWindow {
    Q_OBJECT
public:
    explicit frmReturn(QWidget* parent = nullptr) : frmReturn(false, parent) {}
    ~frmReturn() override;

    // Columns 8 to 12 are hidden: 9 holds the selling price, 11 the amount charged per unit.
    enum Col { colSlip = 0, colCode = 1, colDesc = 2, colBrand = 3, colIssued = 4, colQty = 5, colStock = 6, colAmount = 7,
               colRemarks = 8, colPrice = 9, colUnit = 11, colOrig = 13, kCols = 14 };

    qint16 ReturnOrAdjustment = 1;  // 1 return (credit memo), 2 adjustment

    void cmdFind_Click();
    void cmdDocCode_Click();
    ReturnMode mode() const { return ReturnOrAdjustment == 1 ? ReturnMode::Return : ReturnMode::Adjustment; }
    // The brand-name column's width in twips: shown only where the hospital shows brand names.
    static int BrandNameColWidth(bool outPatient);
    // The document of the last save ("" when nothing was posted).
    const QString& lastDocument() const { return lastDocument_; }

protected:
    frmReturn(bool outPatient, QWidget* parent);
    void loadWindow() override;
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep step) override;
    bool enterSlip(int row) override;
    bool enterItem(int row) override;
    bool commitQuantity(int row, const QString& text) override;
    bool CanSaveRow(int row) const override;
    bool Save(int mode) override;
    void printSlip() override;
    QString documentText() const override;
    void clearHeader() override;
    void afterSave() override;
    void showEvent(QShowEvent* e) override;

private:
    bool lookUpInPatient(const QString& typed);
    bool lookUpOutPatient(const QString& typed);
    // A refused look-up leaves no earlier patient on screen: header, number and lines go.
    void dropPatient();
    void showDocumentNumber();
    void AdjustFormForBrandName();
    bool checkSave(int mode);
    // Says the zero-value words when an entered line has no quantity or amount.
    bool zeroValueRefused() const;
    // A line with a slip and an item but neither a quantity nor an amount (in-patient only).
    bool InvalidRow() const;

    bool outPatient_;
    int pendingWidening_ = 0;  // twips the window grows by at its first show
    QLineEdit *txtFind_ = nullptr, *txtDocCode_ = nullptr;
    QPlainTextEdit* txtRemarks_ = nullptr;
    QString saveApprover_, lastDocument_;
    ReturnSlipArgs slip_;
};

// The out-patient twin: the visit look-up, "OPD" as the room, no billing checks.
class frmReturnOP : public frmReturn {
    Q_OBJECT
public:
    explicit frmReturnOP(QWidget* parent = nullptr) : frmReturn(true, parent) {}
};

}  // namespace rv
