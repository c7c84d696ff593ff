#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace rv {

class EntryGrid;
class FlexGrid;
struct ChargeLine;

// "COMPANY MEDICINES (DIFFERENT MARKUP)": charges company medicines to an out-patient at the item's list
// cost plus a mark-up typed for the window (or at the out-patient price for an account that takes it),
// with type A or type B discounts over every line. Save posts the lines with their company-medicine
// records under one charge slip; Print saves and prints the slip.
class frmEntryOPMarkUp : public QDialog {
    Q_OBJECT
public:
    explicit frmEntryOPMarkUp(QWidget* parent = nullptr);
    ~frmEntryOPMarkUp() override;

    // An out-patient id to show when the window loads (set before Form_Load).
    QString PatientID;
    void Form_Load();

    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colDosage = 3, colQty = 4, colStock = 5, colAmount = 6, colRemarks = 7,
        colUnit = 8, colGSIS = 9, colDiscount = 10, colGross = 11, colEntryPrice = 12, colChoice = 13, colListCost = 14,
        colMarkUp = 15, kCols = 16
    };

    void cmdHospNum_Click();
    void cmdAcctNum_Click();
    void cmdDocCode_Click();
    bool isForOutPrice(const QString& account) const;
    void TimerPrice_Timer();

    // Item and dosage entry of the current cell; true when the cell took it.
    bool cmdEntry_Click();
    // The commit of the cell editor; true when the cell took the text.
    bool txtEntry_DblClick();
    void flexMSEntry_DblClick();

    bool BlankRow(int row) const;
    bool CanSaveRow(int row) const;
    bool canSave() const;
    QString TotalCharges() const;
    QString TotalDiscount() const;

    // Type A and type B discounts.
    void chkTypeA_Click();
    void chkTypeB_Click();
    double ComputeDiscount(double amount) const;
    void ComputeAllDiscounts();
    void RemoveDiscounts();

    void cmdClearRow_Click();
    void cmdPosted_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    void cmdClose_Click();
    void ClearAll();

    FlexGrid* grid() const;
    EntryGrid& entry() const { return *entry_; }
    QString patInfo(int index) const;
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    bool newPatient() const { return newPatient_; }
    // The charge slip of the last save ("" when it posted nothing).
    const QString& lastSlip() const { return lastSlip_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    using RowCells = std::array<QString, kCols>;
    void buildControls();
    void setGrid();
    void setPatInfo(int index, const QString& text);
    void showChargeSlip();
    QString seriesKey() const;
    bool askToDropLines();
    bool markUpTyped();
    bool enterItem(int row);
    bool enterDosage(int row);
    bool commitQuantity(int row, const QString& text);
    bool searchDrug(const QString& code);
    int rowOf(const ChargeLine& line) const;
    bool zeroValued();
    bool queryUnload();
    // Posts the savable rows in one transaction; false when nothing was posted.
    bool save();
    void stageAndPrint(const QString& station);

    std::unique_ptr<EntryGrid> entry_;
    std::array<RowCells, 31> rows_{};
    QLineEdit *txtHospNum_ = nullptr, *txtAcctNum_ = nullptr, *txtDocCode_ = nullptr, *txtMarkUp_ = nullptr,
              *txtDiscount_ = nullptr;
    QPushButton *cmdHospNum_ = nullptr, *cmdAcctNum_ = nullptr, *cmdDocCode_ = nullptr;
    QLabel *lblAccount_ = nullptr, *lblDoctor_ = nullptr, *lblChargeSlip_ = nullptr, *lblNet_ = nullptr, *lblGross_ = nullptr,
           *lblDiscount_ = nullptr, *lblPrice_ = nullptr;
    QCheckBox *chkTypeA_ = nullptr, *chkTypeB_ = nullptr, *chkGSIS_ = nullptr;
    QGroupBox *TypeA_ = nullptr, *TypeB_ = nullptr;
    QComboBox *cmbA_ = nullptr, *cmbB1_ = nullptr, *cmbB2_ = nullptr;
    QPushButton *cmdApplyA_ = nullptr, *cmdApplyB_ = nullptr;
    QPushButton *cmdPrintSave_ = nullptr, *cmdSave_ = nullptr, *cmdClearRow_ = nullptr, *cmdPosted_ = nullptr,
                *cmdClose_ = nullptr;
    QTimer* TimerPrice_ = nullptr;
    bool newPatient_ = false;
    bool printInProgress_ = false, entriesSaved_ = false, slipPrinted_ = false;
    bool unloading_ = false;
    QString patientAccountNum_;
    // The visit this window looked up and the supervisor who approved its late charges in this look-up.
    QString opdNumber_, approver_;
    QString lastSlip_, postedIdNum_;
};

}  // namespace rv
