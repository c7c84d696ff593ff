#pragma once
#include "charging/ChargeLine.h"
#include "platform/FormDialog.h"
#include <QString>
#include <memory>
#include <vector>

namespace Ui {
class frmRefill;
}

namespace rv {

class FlexGrid;
class GridEditor;
class RequestLines;

// "Refill Request Form": serves one refill request (an out-patient and a prescribing doctor) from the
// console's refill list. Identifier "C" opens a complete request read-only. Each grid row draws one
// request line (ChargeLine: quantity is the refill, dispensed what was issued before, a removed line
// is cancelled).
class frmRefill : public FormDialog {
    Q_OBJECT
public:
    explicit frmRefill(QWidget* parent = nullptr);
    ~frmRefill() override;

    QString PatientID, DocID, Identifier, RequestedStationID;
    bool CancelledForm1 = true;

    enum Col {
        colNo = 0, colCode = 1, colItem = 2, colDosage = 3, colRequested = 4, colIssued = 5, colStatus = 6, colStock = 7,
        colRefill = 8, colPrice = 9, colAmount = 10, colRequestNum = 11, colRemarks = 12, colEmployee = 13,
        colRequestDate = 14, kCols = 15
    };

    void Form_Load() override;
    void SetRefillGridHeaders();
    void LoadRefillList();
    void ComputeRefillAmounts();
    void ComputeRefillTotal();
    void NumberRefillRows();
    void SelectNextRequestRow();
    // The refill cell's checks; false keeps the user in the cell.
    bool grdRefill_ValidateEdit(const QString& text);
    void grdRefill_KeyPress(int key);
    void cmdDelete_Click();
    void cmdReset_Click();
    void cmdExit_Click();
    void cmdList_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    // Two active lines of the same item.
    bool HasDuplicateActiveLines() const;
    // Posts the refill in one transaction; answers the slip number, "" when no line was posted.
    QString SaveRefill(bool print);
    void PrintRefillSlip(const QString& chargeSlip, const QString& employeeCode);

    FlexGrid* grid() const;
    // The request line of a grid row (from 1) and all of them.
    ChargeLine& line(int row);
    const std::vector<ChargeLine>& lines() const;
    GridEditor* editor() const { return editor_.get(); }
    QString patInfo(int index) const;
    void setPatInfo(int index, const QString& text);
    bool complete() const { return Identifier.trimmed() == QLatin1String("C"); }

protected:
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    // Exit's question; true: Yes.
    bool askToExit();
    void openEditor();
    // Enter in the editor: commitRefill(true).
    void commitEdit();
    // The refill typed into the cell being edited, through the cell's checks, then (moveOn) the next line's
    // refill cell; true when the line took it.
    bool commitRefill(bool moveOn);
    void saveWith(bool print);

    std::unique_ptr<Ui::frmRefill> ui;
    std::unique_ptr<GridEditor> editor_;
    std::unique_ptr<RequestLines> lines_;
    // The out-patient's age and sex as looked up, for the slip (the window shows neither).
    QString age_, sex_;
};

}  // namespace rv
