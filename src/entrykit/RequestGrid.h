#pragma once
#include "charging/ChargeDocument.h"
#include "charging/ChargeLine.h"
#include "common/RequestServing.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QWidget;

namespace rv {

class FlexGrid;
class GridEditor;
namespace db {
class Recordset;
}

// The lines of a request window (a nursing station's request, a take-home list, a refill), one per grid
// row from row 1, and their drawing: the window keeps its request lines here and changes them, then
// redraws; no step reads a cell back.
//
//   RequestLines lines(*grdList, [](const ChargeLine& l, int row) { return QStringList{...}; });
//   lines.setLines(loaded);            // rows for the lines (one empty row when there are none), drawn
//   lines.line(r).quantity = 2; lines.redraw(r);
class RequestLines {
public:
    using Render = std::function<QStringList(const ChargeLine&, int row)>;  // columns 0 to the last
    RequestLines(FlexGrid& grid, Render render) : grid_(grid), render_(std::move(render)) {}

    void setLines(std::vector<ChargeLine> lines);
    std::vector<ChargeLine>& all() { return lines_; }
    const std::vector<ChargeLine>& all() const { return lines_; }
    int count() const { return static_cast<int>(lines_.size()); }
    // The line of a grid row; has() is false for the empty row of an empty list.
    bool has(int row) const { return row >= 1 && row <= count(); }
    ChargeLine& line(int row) { return lines_.at(static_cast<size_t>(row - 1)); }
    const ChargeLine& line(int row) const { return lines_.at(static_cast<size_t>(row - 1)); }
    // Adds a line in a new row at the end and draws it.
    void append(const ChargeLine& l);
    void redraw(int row);
    void redrawAll();
    // Whether the row has a line with an item.
    bool filled(int row) const { return has(row) && !line(row).isBlank(); }
    // The open lines' amounts.
    Currency total() const;
    // The lines' amounts, closed ones included (a closed request line's amount is 0), and as "###0.00".
    Currency sum() const;
    QString sumText() const;
    FlexGrid& grid() const { return grid_; }

private:
    FlexGrid& grid_;
    Render render_;
    std::vector<ChargeLine> lines_;
};

// The cells every request window draws alike: the number column (the scan mark under the barcode
// check, else the line's number with "+" while a generic line has no item; nothing for an unnumbered
// line), the dosage column (a closed line's state) and the scanned column ("1" checked, "0" still to
// check, "" without the barcode check).
QString lineNumberText(const ChargeLine& l, int row, bool numbered = true);
QString lineDosageText(const ChargeLine& l);
QString lineScannedText(const ChargeLine& l);
// The columns in which a request window draws the cells every request line fills alike; the window draws
// its other columns (number, stock, discount, prices) itself.
struct RequestColumns {
    int code, desc, dosage, requested, issued, amount, remarks, unitPrice, requestNumber, nurse, requestDate, mark,
        oldAmount, codeAsRequested, generic, genericRequest, choice, fixedCharge, posted, barcode, scanned;
};
// Those cells of a line; a closed line's requested figure shows XXX.
void drawRequestCells(QStringList& cells, const ChargeLine& l, const RequestColumns& at);

// A request line's amount and issued quantity as shown (the texts the pricing and the checks give) and
// their values.
void setLineAmount(ChargeLine& l, const QString& text);
void setLineQuantity(ChargeLine& l, const QString& text);
// What a pending request's row says of its line: dosage, requested quantity, the quantity to issue (from
// issuedField), remark, request number, requesting nurse (from nurseField), request date and, under the
// barcode check, the barcode still to scan.
void readRequestRow(ChargeLine& l, const db::Recordset& rs, const QString& issuedField, const QString& nurseField);
// The line takes the item found: its code, its name and description, its stock.
void takeRequestItem(ChargeLine& l, const RequestItem& item);
// A generic line still on the generic's code has no item: no stock, no prices.
bool lineWithoutItem(const ChargeLine& l);
// Whether the line's stock is a figure (a closed line shows XXX, a line without an item n/a).
bool lineStockKnown(const ChargeLine& l);

// A list without any line with an item may be saved; otherwise every line (row) must be.
bool linesSaveable(const RequestLines& lines, const std::function<bool(int row)>& canSaveRow);
// The first line that holds the save back and what it lacks ("Line 2 has no Dosage Frq.: it cannot be saved
// yet."), as the grey save buttons' tip says it; "" when no line does. scanNeeded: under the barcode check.
QString unsaveableLineText(const RequestLines& lines, const std::function<bool(int row)>& canSaveRow, bool scanNeeded);
// The save checks the request windows share, on the lines to issue (open, with an item, not closed by an XXX amount):
// a line issuing more than its stock (pharmacy switch 9);
bool linesShortOfStock(const RequestLines& lines);
// the question when a line's amount is above limit; false when the user answers No;
bool confirmLargeAmounts(const RequestLines& lines, Currency limit, const QString& question, const QString& title);
// the refusal of the first line the stock cannot fill ("" when all can; notAvailable ends the short-stock text);
QString stockRefusal(const RequestLines& lines, const QString& notAvailable);
// a line without a quantity or an amount.
bool linesHaveZeroValue(const RequestLines& lines);
// Regulated drugs on the lines need a doctor with a valid S2 licence.
bool linesS2Valid(const QString& doctorId, const RequestLines& lines);

// A request's issue on the stock card: a request line served (communication 1), posted (not returned),
// in or out as the window's patient, in the party's room unless a room is given.
StockCardProfile requestIssueProfile(const QString& inOut, const QString& room = QString());
// The stock-card row of a served request line: the document's row by the profile, with what a request's
// rows carry beyond it: the trimmed dosage, remark and request number, and always the item the request
// asked for (the request's stamps find their line by it).
PostingLine requestPostingLine(const ChargeDocument& doc, const ChargeLine& l, const StockCardProfile& profile,
                               const SessionContext& session);

// Lines with a fixed charge are written in red across the columns up to 23.
void markFixedPrices(RequestLines& lines);
// Each antibiotic's line takes its class colour in columns 1 to lastCol.
void markAntibiotics(RequestLines& lines, int lastCol);

// Whether another line than row asks for the item (trimmed codes).
bool otherLineHasItem(const RequestLines& lines, int row, const QString& code);
// The item typed for the line of row: refused when another line has it already ("The same medicine was
// already requested"), a generic turned into its item when the list is by generic (not for a scan),
// looked up by search, refused when inactive. found is false when the line may not take it.
RequestItem requestItemFor(const RequestLines& lines, int row, QString code, bool scanned,
                           const std::function<RequestItem(const QString& code)>& search);

// The previous orders of a request line: the item's five columns or, for a generic line not yet given an
// item, six with the product name; each a sixth of the list's width, the product name and the remark two.
// Orders found fill the list under the look-up's own field names. A line discontinued after it was issued
// ends a list of orders with a row "Discontinued".
void showPreviousOrders(FlexGrid& list, bool generic, const db::Recordset* orders, bool discontinued);
// The previous orders of the patient's line (none: no line on the row) for the item code; with
// markDiscontinued a line the station discontinued after it was issued (dosage XXX, remark
// "--Issued---") is marked.
void showLineOrders(FlexGrid& list, const ChargeLine* line, const QString& idNum, const QString& itemCode, bool markDiscontinued);

// The cell the editor moves to on End (the next entry column, after the last one column 1 of the next
// line), Home (the entry column before), Up, Down, Page Up and Page Down (ten lines); false for any
// other key. Exempt columns are skipped.
bool moveEntryCell(const FlexGrid& grid, int key, int firstCol, int lastCol, const std::function<bool(int col)>& exempt,
                   int& row, int& col);
// The editor's companion button on a line's dosage cell (dosageCell) or code cell. On the dosage the dosage
// list: the line takes the dosage chosen (and, with fillRequested, its frequency while nothing is requested),
// and the editor moves on (next). On the code, after the item's location is asked, the code: a generic
// request's item picked among the generic's drugs, a name's item picked in the drug list, a number as
// typed; with keepTyped, a generic pick that finds nothing and a name without a drug list leave the typed
// text. The code is then checked against the line's barcode under the barcode check (scan), else entered
// (enter: true when the line took it) and the editor moves on. True when the line took the dosage, the item
// or, under the barcode check, the scan.
struct CompanionSteps {
    bool fillRequested = false, keepTyped = false;
    std::function<void()> scan, next;
    std::function<bool()> enter;
};
bool companionClick(QWidget* parent, GridEditor& editor, RequestLines& lines, int row, bool dosageCell,
                    const CompanionSteps& steps);
// Opens the editor on a cell with its companion (1 the button, 2 the spinner, else none); numeric for the
// quantity column, so that what is stored is what is charged.
void openCellEditor(GridEditor& editor, int row, int col, int companion, bool numeric, int maxLength);
// The editor's spinner: one up, or one down while above zero.
void spinQuantity(GridEditor& editor, bool up);
// The grid's current cell put back on the cell being edited, without entering it (the editor keeps what was
// typed): a commit belongs to that cell, wherever the current cell went meanwhile.
void putGridOnEditor(FlexGrid& grid, const GridEditor& editor);

// What a line's scan decides: the scan is the line's barcode (or the line has none), the user scans
// again, cancels the line, or takes the scanned item for the line.
enum class ScanVerdict { Matches, ScanAgain, CancelLine, TakeScanned };
ScanVerdict judgeScan(const QString& scanned, const QString& barcode, QWidget* parent);

// The scan check of a line: the scan against the line's barcode, then the user's answer. The window's
// steps put the cursor on the line again (scanAgain), cancel the line, take the scanned item for it
// (true when the line took it) and move on to the next line to scan (advance). The line's scanned flag
// and mark follow; the window redraws it.
struct ScanSteps {
    std::function<void()> scanAgain, cancelLine, advance;
    std::function<bool()> takeScanned;
};
void checkLineScan(ChargeLine& line, const QString& scanned, const ScanSteps& steps, QWidget* parent);
// Marks the grid's current line checked and answers the next line to scan (the last line stays the last).
int nextScanRow(RequestLines& lines, int scanRow);
// Puts the grid's current cell on the code of the line to scan and its code into the editor.
void showScanRow(RequestLines& lines, GridEditor& editor, int scanRow, int codeCol);
// Marks the current line checked and shows the next line to scan (nextScanRow, showScanRow); answers its row.
int advanceScanRow(RequestLines& lines, GridEditor& editor, int scanRow, int codeCol);
// The scan check of the line of row with the editor's text as the scan; the line is drawn again after it.
void checkRowScan(RequestLines& lines, int row, const GridEditor& editor, const ScanSteps& steps, QWidget* parent);

// One step of the VIP mark's blinking background.
void blinkVip(QLabel& label);

// The patient's prescription under the doctor: the report window under pharmacy switch 16, otherwise
// the report set-up; "No Prescription for this Patient." when there is none. homeMeds: the patient's
// take-home list first.
void printPrescription(const QString& idNum, const QString& doctorCode, bool homeMeds);

}  // namespace rv
