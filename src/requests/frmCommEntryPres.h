#pragma once
#include "charging/ChargeLine.h"
#include "charging/PriceContext.h"
#include "charging/PricingRules.h"
#include "common/RequestServing.h"
#include "platform/FormDialog.h"
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace Ui {
class frmCommEntryPres;
}

namespace rv {

class FlexGrid;
class GridEditor;
class RequestLines;

// "Communication File Entry": serves one admitted patient's take-home medicine list. The console sets
// isHomeMed, RequestedStationID and PatientID, shows it modally and reads CancelledForm afterwards
// (False once lines were posted, so the console reloads its list). Each grid row draws one take-home
// line (ChargeLine); the window changes its lines and redraws them, never reading a cell back.
class frmCommEntryPres : public FormDialog {
    Q_OBJECT
public:
    explicit frmCommEntryPres(QWidget* parent = nullptr);
    ~frmCommEntryPres() override;

    QString PatientID, RequestedStationID;
    bool isHomeMed = true;

    enum Col {
        colNo = 0, colCode = 1, colDesc = 2, colDosage = 3, colRequested = 4, colIssued = 5, colStock = 6, colAmount = 7,
        colRemarks = 8, colSellPriceIn = 9, colRequestNumber = 10, colSCDiscount = 11, colNurse = 12, colRequestDate = 13,
        colMark = 14, colOldAmount = 15, colCodeAsRequested = 16, colGenericMark = 17, colUnused18 = 18,
        colGenericRequest = 19, colOutPrice = 20, colPriceKept = 21, colUnused22 = 22, colChoice = 23, colFixedCharge = 24,
        colPosted = 25, colBarCode = 26, colScanned = 27, kCols = 28
    };
    // The pictures of the senior-discount and scan cells.
    static const QString kNoDiscount, kDiscounted, kClosed, kUnchecked, kChecked, kWrong;

    void Form_Load() override;
    bool ExcemptCol(int col) const;
    bool BlankRow(int row) const;
    bool CanSaveRow(int row) const;
    bool canSave() const;
    int InactiveDrugs();
    QString TotalCharges() const;
    void LoadListProfile(const QString& idNum, const QString& itemCode, int row);
    void Mark_FixedPrice();
    void MarkAntiBiotic();
    void MarkMedicare();

    // The cell editor: opened over an editable cell; Enter commits.
    void PutTextBox(int row, int col);
    void flexMSEntry_EnterCell();
    void flexMSEntry_DblClick(int col);
    // Enter in the editor: commitEditor(true).
    void txtEntry_Commit();
    void txtEntry_Navigate(int key);
    void UpDown_Change(bool up);
    // The issued-quantity commit of the current line; true when the line took the quantity.
    bool commitQuantity(const QString& text);
    // What Enter does with the cell being edited: its quantity, code or dosage committed through their checks,
    // then (moveOn) the next entry cell. True when the line took what was typed.
    bool commitEditor(bool moveOn);
    // The "..." of the editor: the item of column 1 (or the scan of the line's barcode), the dosage of column 3.
    void cmdEntry_Click();
    int ScanRow = 0;

    void cmdCancel_Click();
    void cmdDelay_Click();
    void cmdDocCode_Click();
    void cmdClose_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    void cmdPinrtPresSave_Click();
    void cmdPrintBarCode_Click();
    void cmdPrintPrescription_Click();
    void cmdPosted_Click();
    void timerB_Timer();

    // Two active lines of one item with the same amount text.
    bool HasDuplicateActiveLines(int codeCol, int compareCol) const;
    // Whether an issuable line is not posted yet.
    bool checkUnPrinted() const;
    // The slips of the last save, one per pass, in posting order.
    const QStringList& postedSlips() const { return slips_; }
    bool ListSaved = false;

    FlexGrid* grid() const;
    // The take-home line of a grid row (from 1) and all of them; redraw after changing one.
    ChargeLine& line(int row);
    const std::vector<ChargeLine>& lines() const;
    void redrawLine(int row);
    GridEditor* editor() const { return editor_.get(); }
    QString patInfo(int index) const;
    void setPatInfo(int index, const QString& text);

protected:
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;
    void Form_Unload() override;

private:
    enum class SaveOutcome { Refused, Stopped, Posted };
    SaveOutcome save(bool printSlips);
    bool checksBeforeSave();
    void postPasses(const QString& approver, const QString& target);
    void PrintChargeSlip(const QString& slip, bool barcode);
    void layoutGrid();
    PriceResult priceItem(ChargeLine& l, double qty) const;
    void closeCurrentLine(const QString& question, const QString& state);
    ChargeLine loadedLine(const db::Recordset& rs, const RequestItem& item);
    void takePrices(ChargeLine& l, const QString& code);
    QStringList renderLine(const ChargeLine& l, int row) const;
    void priceEnteredLine(int row);
    bool enterItem(bool scanned);
    bool substituteItem(int row, const QString& code);
    void checkScan();
    void advanceScan();
    void markLine(int row, const QString& state);
    void refreshTotal();
    void updateSaveButtons();
    bool isClosed(int row) const;
    RequestItem searchItem(const QString& code, const QString& locationId) const;
    bool askToClose();
    // The code or dosage of the cell being edited, through the editor's companion; true when the line took it.
    bool commitEntry(bool moveOn);
    // Typing the editor holds, committed before a save; false when refused.
    bool commitTypingFirst();

    std::unique_ptr<Ui::frmCommEntryPres> ui;
    std::array<int, 18> exempt_{};
    std::array<float, 26> editorKind_{};
    std::array<qint16, 26> maxLength_{};
    std::unique_ptr<GridEditor> editor_;
    std::unique_ptr<RequestLines> lines_;
    class QTimer* timerB_ = nullptr;
    PriceContext priceContext_;
    QString hospNum_, idNum_, roomId_;
    bool senior_ = false;
    bool loading_ = false;
    bool postedHere_ = false;
    bool closing_ = false;
    QStringList slips_;
};

// Registers the take-home, refill and prescription-reprint windows.
void registerTakeHomeWindows();
void registerRefillWindows();

}  // namespace rv
