#pragma once
#include "charging/PriceContext.h"
#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace rv {

class EntryGrid;
class FlexGrid;
struct ChargeLine;

// "Manual Posting ( OUT-PATIENT )": charges pharmacy items to one out-patient visit without a request.
// The pharmacist finds the visit (or the patient's record), enters items and quantities, and saves: the
// rows are posted under one charge-slip number in one transaction, and "&Print && Save" prints the slip.
class frmEntryOP : public QDialog {
    Q_OBJECT
public:
    explicit frmEntryOP(QWidget* parent = nullptr);
    ~frmEntryOP() override;

    // An out-patient id to show when the window loads (set before Form_Load).
    QString PatientID;
    void Form_Load();

    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colBrand = 3, colUOM = 4, colDosage = 5, colQty = 6, colStock = 7,
        colAmount = 8, colRemarks = 9, colUnit = 10, colGSIS = 11, colDiscount = 12, colGross = 13,
        colFirstPrice = 14, colChoice = 15, colFixed = 16, colPosted = 17, kCols = 18
    };

    // Header look-ups.
    void cmdHospNum_Click();
    void cmdAcctNum_Click();
    void cmdDocCode_Click();
    bool isForOutPrice(const QString& account) const;
    void tmrPrice_Timer();

    // Item and dosage entry of the current cell ("..." or Enter on the Code and Dosage Frq. columns).
    bool cmdEntry_Click();
    // The commit of the cell editor; true when the cell took the text.
    bool txtEntry_DblClick();
    // Double-click on a row's amount: the price change.
    void grdItemList_DblClick();

    // Rows and totals.
    bool BlankRow(int row) const;
    bool CanSaveRow(int row) const;
    bool canSave() const;
    QString TotalCharges() const;

    // Buttons.
    void cmdClearRow_Click();
    void cmdPosted_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    void cmdClose_Click();

    // Posting and printing.
    bool Validate();
    // Posts the savable rows (mode 1 also prints); false when nothing was posted.
    bool Save(int mode);
    void ClearAll();
    void PrintChargeSlip();
    void PrintManualChargeSlip();

    FlexGrid* grid() const;
    EntryGrid& entry() const { return *entry_; }
    QString patInfo(int index) const;
    QString cell(int row, int col) const;
    bool newPatient() const { return newPatient_; }
    // The charge slip of the last save ("" when it posted nothing).
    const QString& lastSlip() const { return lastSlip_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    struct RowText {
        QString qty, gsis, gross, firstPrice, fixed;
        bool posted = false;
    };
    void buildControls();
    void setGrid();
    void setPatInfo(int index, const QString& text);
    void showChargeSlip();
    QString seriesKey() const;
    bool askToDropLines();
    bool enterItem(int row);
    bool enterDosage(int row);
    bool commitQuantity(int row, const QString& text);
    bool substitute(int row, bool& ok);
    void priceRow(int row, bool entry);
    void showTotals(const QString& grossPattern, double divisor, const QString& discountPattern, const QString& netPattern);
    bool searchDrug(const QString& code);
    int rowOf(const ChargeLine& line) const;
    QStringList render(const ChargeLine& line) const;
    bool queryUnload();
    void saveAndClear(int mode);

    std::unique_ptr<EntryGrid> entry_;
    std::array<RowText, 31> rows_{};
    QLineEdit *txtIDNum_ = nullptr, *txtAcctNum_ = nullptr, *txtDocCode_ = nullptr, *txtDiscount_ = nullptr;
    QPushButton *cmdHospNum_ = nullptr, *cmdAcctNum_ = nullptr, *cmdDocCode_ = nullptr;
    QLabel *lblAccount_ = nullptr, *lblDoctor_ = nullptr, *lblChargeSlip_ = nullptr, *lblNet_ = nullptr, *lblGross_ = nullptr,
           *lblDiscount_ = nullptr, *lblTorvena_ = nullptr, *lblPrice_ = nullptr;
    QPushButton *cmdPrintSave_ = nullptr, *cmdSave_ = nullptr, *cmdClearRow_ = nullptr, *cmdPosted_ = nullptr,
                *cmdClose_ = nullptr;
    QCheckBox* chkDirectTransaction_ = nullptr;
    QComboBox *cmbA_ = nullptr, *cmbB1_ = nullptr, *cmbB2_ = nullptr;
    QTimer* tmrPrice_ = nullptr;
    bool newPatient_ = false;
    bool unloading_ = false;
    // The visit this window looked up: every posted row is written under it.
    QString opdNumber_;
    QString approver_;
    QString lastSlip_, postedIdNum_;
};

}  // namespace rv
