#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <memory>

namespace Ui {
class frmUDEntry;
}

namespace rv {

namespace libDrug {
class DrugObject;
}
class FlexGrid;
class GridEditor;

// "Automatic Dispensing ( Unit Dose )": the unit-dose orders the station wrote for one admitted patient.
// The pharmacist issues, by-passes or discontinues each line; Save posts the issued lines to the stock card
// under one charge slip and records the discontinues, all in one transaction. The opener sets PatientID,
// calls Form_Load (or shows the window, which loads it) and shows it modally.
class frmUDEntry : public QDialog {
    Q_OBJECT
public:
    explicit frmUDEntry(QWidget* parent = nullptr);
    ~frmUDEntry() override;

    QString PatientID;

    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colDosage = 3, colRequested = 4, colQty = 5, colStock = 6, colAmount = 7,
        colRemarks = 8, colPrice = 9, colRequestNumber = 10, kCols = 11
    };
    // The markers a line's state leaves in its cells.
    static const QString kBypassed, kDiscontinued, kLocked, kVoid, kIssued, kDiscontinuedRemark;

    void Form_Load();
    void LoadUnitDoseList(const QString& filter);
    void LoadListProfile(const QString& idNum, const QString& itemId, int row);
    bool AllByPassed() const;

    // Line checks and the total.
    bool ExcemptCol(int col) const;
    QString TotalCharges() const;
    bool BlankRow(int row) const;
    bool CanSaveRow(int row) const;
    bool canSave() const;
    int EntryCheck() const;

    // The floating cell editor.
    void PutTextBox(int row, int col);
    void flexMSEntry_EnterCell();
    void flexMSEntry_GotFocus();
    void txtEntry_DblClick();
    void txtEntry_Navigate(int key);
    void cmdEntry_Click();
    void UpDown_Change(bool up);

    // Commands.
    void cmdCancel_Click();
    void cmdDiscontinue_Click();
    void cmdDrugProfile_Click();
    void cmdPosted_Click();
    void cmdClose_Click();
    void Option1_Click();
    void Option2_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    void cmdPrintBarcode_Click();

    FlexGrid* grid() const;
    FlexGrid* previous() const;
    GridEditor* editor() const { return editor_.get(); }
    QString patInfo(int index) const;
    bool posted() const { return mPosted; }
    // The slip the last save posted under; empty when it posted no line.
    QString postedSlip() const { return postedSlip_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setPatInfo(int index, const QString& text);
    void layoutGrid();
    void applyWidths();
    // The unload question: false keeps the window open.
    bool QueryUnload();
    void refreshTotal();
    void updateButtons(bool onCellEntry);
    bool commitQuantity();
    bool lookUpItem(QString& text);
    bool lookUpDosage(QString& text);
    bool substitute(int row, const QString& code);
    bool hasEdits() const;
    // Posts the savable lines in one transaction; false when the save was refused or failed (told).
    bool Save();
    void printSlip(const QString& slip);
    libDrug::DrugObject& drug() const;

    std::unique_ptr<Ui::frmUDEntry> ui;
    std::unique_ptr<GridEditor> editor_;
    std::array<int, kCols> editorKind_{};
    std::array<int, kCols> maxLength_{};
    // The admission this window loaded: every posted line goes under it.
    bool patientLoaded_ = false;
    QString hospNum_, idNum_, roomId_;
    QString filter_;
    bool loading_ = false;
    bool firstFocus_ = true;
    bool edited_ = false;
    bool closing_ = false;
    bool mPosted = false, mPrintAfterSave = false, mSaveDone = false, mPrinted = false;
    QString postedSlip_;
};

}  // namespace rv
