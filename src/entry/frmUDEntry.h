#pragma once
#include "entrykit/ChargeWindow.h"
#include <QString>
#include <memory>
#include <vector>

class QRadioButton;

namespace Ui {
class frmUDEntry;
}

namespace rv {

class GridEditor;

// "Automatic Dispensing ( Unit Dose )": the unit-dose orders the station wrote for one admitted patient.
// The pharmacist issues, by-passes or discontinues each line; Save posts the issued lines to the stock card
// under one charge slip and records the discontinues, all in one transaction. The opener sets PatientID,
// calls Form_Load (or shows the window, which loads it) and shows it modally.
class frmUDEntry : public ChargeWindow {
    Q_OBJECT
public:
    explicit frmUDEntry(QWidget* parent = nullptr);
    ~frmUDEntry() override;

    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colDosage = 3, colRequested = 4, colQty = 5, colStock = 6, colAmount = 7,
        colRemarks = 8, colPrice = 9, colRequestNumber = 10, kCols = 11
    };
    // The markers a line's state shows in its cells.
    static const QString kBypassed, kDiscontinued, kLocked, kVoid, kIssued, kDiscontinuedRemark;

    // The buttons follow the first line once the frame has loaded.
    void Form_Load() override {
        ChargeWindow::Form_Load();
        updateButtons(false);
    }
    void LoadUnitDoseList(const QString& filter);
    void LoadListProfile(const QString& idNum, const QString& itemId, int row);
    bool AllByPassed() const;
    bool CanSaveRow(int row) const override;
    // The first open line without a dosage, quantity or amount; 0 when none.
    int EntryCheck() const;

    // The editor on a cell, and its moves.
    void PutTextBox(int row, int col);
    void txtEntry_Navigate(int key);
    GridEditor* editor() const;

    void cmdCancel_Click() { cmdClearRow_Click(); }
    void cmdClearRow_Click() override;  // By-Pass Request
    void cmdDiscontinue_Click();
    void cmdDrugProfile_Click();
    void Option1_Click();
    void Option2_Click();
    void cmdPrintBarcode_Click();
    // Posts once; a save that posted closes the window.
    bool Save(int mode) override;

    FlexGrid* previous() const;
    bool posted() const { return mPosted; }
    // The slip the last save posted under; empty when it posted no line.
    QString postedSlip() const { return postedSlip_; }

protected:
    void loadWindow() override;
    bool partyReady() override { return true; }
    QStringList renderLine(const ChargeLine& l) const override;
    void showTotals(TotalsStep) override;
    bool checkLines() override;
    bool validateExtra() override;
    void preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) override;
    void printSlip() override;
    void afterSave() override { close(); }
    bool enterItem(int row) override;
    bool findItem(const QString& code, ChargeLine& line) override;
    bool priceByWindow(int row, PriceStage stage) override;
    void quantityOptions(int row, QuantityOptions& options, QuantityInput& input) override;
    bool lineEditable(int row) const override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    // A line's state: open (perhaps issued earlier today), issued and locked ("All"), by-passed, discontinued.
    enum class Mark { Open, Issued, Locked, Bypassed, Discontinued };
    Mark mark(int row) const { return marks_.at(static_cast<size_t>(row)); }
    void setMark(int row, Mark m);
    void reloadList(const QString& filter, QRadioButton* other);
    void updateButtons(bool onCellEntry);

    std::unique_ptr<Ui::frmUDEntry> ui;
    std::vector<Mark> marks_;  // by grid row
    bool patientLoaded_ = false;
    QString filter_;
    bool edited_ = false;
    bool mPosted = false, mSaveDone = false;
    QString postedSlip_;
};

}  // namespace rv
