/*
 * Holds the helpers that the request windows share. RequestLines keeps the ChargeLine list and
 * draws it into the grid, with line r on grid row r and row 0 left to the headers. The free
 * functions then work on those lines: save and stock checks before posting, the stock-card rows of
 * a served line, and colouring. They also cover the barcode scan flow, where judgeScan feeds
 * checkLineScan and advanceScanRow moves to the next line. Cell-editor movement and spinning, the
 * previous-orders list and prescription printing complete the set. Windows change lines_ and then
 * call redraw; no function reads a grid cell back into a line.
 */
#include "entrykit/RequestGrid.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/RequestServing.h"
#include "common/S2License.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/PickList.h"
#include "components/libDosage.h"
#include "components/libDrug.h"
#include "entrykit/ItemEntry.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/Modal.h"
#include "platform/db/Recordset.h"
#include <cmath>
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "printing/DocumentSetup.h"
#include "printing/frmMessageBoxBarCode.h"
#include "printing/frmView.h"
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

namespace rv {

void RequestLines::setLines(std::vector<ChargeLine> lines) {
    lines_ = std::move(lines);
    // Rows are the header plus at least one line row: 0 lines give 2 rows, 3 lines give 4.
    grid_.setRows(std::max(count(), 1) + 1);
    // The empty row of an empty list keeps nothing of an earlier line.
    if (lines_.empty())
        for (int c = 0; c < grid_.Cols(); ++c) grid_.setTextMatrix(1, c, QString());
    redrawAll();
}

void RequestLines::append(const ChargeLine& l) {
    lines_.push_back(l);
    // Appending to an empty list reuses its blank row: 0 lines and 2 rows become 1 line and still
    // 2 rows, with row 1 drawn.
    grid_.setRows(count() + 1);
    redraw(count());
}

void RequestLines::redraw(int row) {
    if (!has(row)) return;
    // The renderer gets the line and its row number. Columns past the list it returns are blanked,
    // and extra entries are ignored.
    const QStringList cells = render_(line(row), row);
    for (int c = 0; c < grid_.Cols(); ++c) grid_.setTextMatrix(row, c, c < cells.size() ? cells[c] : QString());
}

void RequestLines::redrawAll() {
    for (int r = 1; r <= count(); ++r) redraw(r);
}

Currency RequestLines::total() const {
    Currency sum;
    // Only open lines count here; sum() adds every line.
    for (const ChargeLine& l : lines_)
        if (l.isOpen()) sum += l.amount;
    return sum;
}

QString RequestLines::sumText() const { return vb::Format(sum(), QStringLiteral("###0.00")); }

bool linesSaveable(const RequestLines& lines, const std::function<bool(int row)>& canSaveRow) {
    bool any = false;
    // Stops at the first row holding a line with an item. With none, the list counts as saveable
    // even if canSaveRow would refuse a row.
    for (int r = 1; r <= lines.count() && !any; ++r) any = lines.filled(r);
    if (!any) return true;
    // Once any line is filled, every row, blank ones included, must pass canSaveRow.
    for (int r = 1; r <= lines.count(); ++r)
        if (!canSaveRow(r)) return false;
    return true;
}

QString unsaveableLineText(const RequestLines& lines, const std::function<bool(int row)>& canSaveRow, bool scanNeeded) {
    if (linesSaveable(lines, canSaveRow)) return QString();
    for (int r = 1; r <= lines.count(); ++r) {
        if (canSaveRow(r)) continue;
        const ChargeLine& l = lines.line(r);
        QStringList missing;
        // A generic line is reported for its missing generic choice instead of its code.
        if (l.generic) missing << QStringLiteral("item chosen for its generic");
        else if (l.itemId.trimmed().isEmpty()) missing << QStringLiteral("Code");
        if (l.dosageId.trimmed().isEmpty()) missing << QStringLiteral("Dosage Frq.");
        if (!(l.quantity > 0)) missing << QStringLiteral("Quantity");
        if (l.amount <= Currency() && !l.generic) missing << QStringLiteral("Amount");  // a generic's item brings it
        if (scanNeeded && !l.scanned) missing << QStringLiteral("barcode check");
        if (missing.isEmpty()) continue;
        return QStringLiteral("Line %1 has no %2: it cannot be saved yet.").arg(r).arg(missing.join(QStringLiteral(", ")));
    }
    return QString();
}

Currency RequestLines::sum() const {
    Currency sum;
    for (const ChargeLine& l : lines_) sum += l.amount;
    return sum;
}

StockCardProfile requestIssueProfile(const QString& inOut, const QString& room) {
    StockCardProfile p;
    p.inOut = inOut;
    p.room = room;
    p.communication = 1;
    p.postOrReturn = 1;
    return p;
}

PostingLine requestPostingLine(const ChargeDocument& doc, const ChargeLine& l, const StockCardProfile& profile,
                               const SessionContext& session) {
    // Starts from the document's own posting row and overrides only the request fields. The remark
    // goes on the card only when the profile asks for it.
    PostingLine line = doc.postingLine(l, profile, session);
    line.card.DosageID = l.dosageId.trimmed();
    if (profile.remarkOnCard) line.card.Remark = l.remark.trimmed();
    line.card.RequestNumber = l.requestNumber.trimmed();
    line.requestItemId = l.requestedItemId.trimmed();
    return line;
}

bool otherLineHasItem(const RequestLines& lines, int row, const QString& code) {
    const QString want = code.trimmed();
    // Codes are compared trimmed, and the line's own row is left out.
    for (int r = 1; r <= lines.count(); ++r)
        if (r != row && lines.line(r).itemId.trimmed() == want) return true;
    return false;
}

void markFixedPrices(RequestLines& lines) {
    for (int r = 1; r <= lines.count(); ++r)
        if (!lines.line(r).fixedCharge.isZero())
            for (int c = 1; c <= 23; ++c) lines.grid().matrix()->setCellForeColor(r, c, fromWinColor(255));
}

void markAntibiotics(RequestLines& lines, int lastCol) {
    for (int r = 1; r <= lines.count(); ++r) {
        const QString colour = GetAntibioticClassColor(lines.line(r).itemId);
        // An empty colour string leaves the line uncoloured. Otherwise the string is read as an
        // unsigned colour number.
        if (colour.isEmpty()) continue;
        for (int c = 1; c <= lastCol; ++c) lines.grid().matrix()->setCellForeColor(r, c, fromWinColor(colour.toUInt()));
    }
}

RequestItem requestItemFor(const RequestLines& lines, int row, QString code, bool scanned,
                           const std::function<RequestItem(const QString& code)>& search) {
    // The duplicate check uses the code as given, before any generic conversion.
    if (otherLineHasItem(lines, row, code)) {
        MsgBox(QStringLiteral("The same medicine was already requested"), vbExclamation);
        return {};
    }
    // Only typed codes are turned from a generic into its item; a scanned code is the item itself.
    if (!scanned && mdlMain.gByGeneric) code = GetItemIDByGeneric(code);
    RequestItem item = search(code);
    // gDrugFound records the search result even when the item is refused below as inactive.
    mdlMain.gDrugFound = item.found;
    if (!item.found) return item;
    if (item.inactive) {
        MsgBox(QStringLiteral("The drug was set to inactive.  Please refer to pharmacy warehouse staff."), vbOKOnly);
        item.found = false;
    }
    return item;
}

void checkLineScan(ChargeLine& l, const QString& scanned, const ScanSteps& steps, QWidget* parent) {
    // Reset first, so every verdict that does not confirm the scan leaves the line unverified.
    l.scanned = false;
    switch (judgeScan(scanned, l.barcode.trimmed(), parent)) {
    case ScanVerdict::Matches:
        l.scanned = true;
        steps.advance();
        return;
    case ScanVerdict::ScanAgain:
        l.scan = ChargeLine::Scan::Wrong;
        steps.scanAgain();
        return;
    case ScanVerdict::CancelLine:
        steps.cancelLine();
        // Only a line really cancelled counts as handled.
        l.scanned = l.state == ChargeLine::State::Cancelled;
        if (l.scanned) steps.advance();
        return;
    case ScanVerdict::TakeScanned:
        // The scan becomes the line's medicine; a refused item leaves the line unverified.
        if (steps.takeScanned()) {
            l.scanned = true;
            steps.advance();
        } else {
            l.scan = ChargeLine::Scan::Wrong;
        }
        return;
    }
}

int nextScanRow(RequestLines& lines, int scanRow) {
    // Marks the grid's current row, which may differ from scanRow.
    const int row = lines.grid().Row();
    if (lines.has(row)) {
        lines.line(row).scan = ChargeLine::Scan::Checked;
        lines.redraw(row);
    }
    // Rows() - 1 is the last line row. With 3 lines (Rows 4), scanRow 2 gives 3 and scanRow 3
    // stays 3.
    return scanRow < lines.grid().Rows() - 1 ? scanRow + 1 : scanRow;
}

void showScanRow(RequestLines& lines, GridEditor& editor, int scanRow, int codeCol) {
    FlexGrid& g = lines.grid();
    // A row without a line, such as the blank row of an empty list, puts an empty code in the
    // editor.
    g.setCol(codeCol);
    g.setRow(scanRow);
    editor.setText(lines.has(scanRow) ? lines.line(scanRow).itemId : QString());
}

int advanceScanRow(RequestLines& lines, GridEditor& editor, int scanRow, int codeCol) {
    const int next = nextScanRow(lines, scanRow);
    showScanRow(lines, editor, next, codeCol);
    return next;
}

void checkRowScan(RequestLines& lines, int row, const GridEditor& editor, const ScanSteps& steps, QWidget* parent) {
    checkLineScan(lines.line(row), editor.text().trimmed(), steps, parent);
    lines.redraw(row);
}

QString lineNumberText(const ChargeLine& l, int row, bool numbered) {
    // Under the barcode check the scan mark replaces the number. Only Scan::None falls through to
    // the number.
    switch (l.scan) {
    case ChargeLine::Scan::Unchecked: return QStringLiteral("[ ]");
    case ChargeLine::Scan::Wrong: return QStringLiteral("[X]");
    case ChargeLine::Scan::Checked: return QStringLiteral("[x]");
    case ChargeLine::Scan::None: break;
    }
    // For example, row 4 of a generic line reads "4+"; an unnumbered line shows nothing.
    return numbered ? QString::number(row) + (l.generic ? QStringLiteral("+") : QString()) : QString();
}

QString lineDosageText(const ChargeLine& l) {
    switch (l.state) {
    case ChargeLine::State::Cancelled: return QStringLiteral("CANCELLED");
    case ChargeLine::State::Delayed: return QStringLiteral("DELAYED");
    case ChargeLine::State::Open: break;
    }
    return l.dosageId;
}

QString lineScannedText(const ChargeLine& l) {
    // "1" once scanned, "" when the line has no scan check, otherwise "0".
    return l.scanned ? QStringLiteral("1") : l.scan == ChargeLine::Scan::None ? QString() : QStringLiteral("0");
}

void drawRequestCells(QStringList& cells, const ChargeLine& l, const RequestColumns& at) {
    const QString star = QStringLiteral("*");
    // The caller's list must already hold every index named in at.
    cells[at.code] = l.itemId;
    cells[at.desc] = l.description;
    cells[at.dosage] = lineDosageText(l);
    // A closed line shows "XXX" in place of its requested quantity.
    cells[at.requested] = l.isOpen() ? vb::plain(l.requested) : QStringLiteral("XXX");
    cells[at.issued] = l.quantityText;
    cells[at.amount] = l.amountText;
    cells[at.remarks] = l.remark;
    cells[at.unitPrice] = l.unitText;
    cells[at.requestNumber] = l.requestNumber;
    cells[at.nurse] = l.nurse;
    cells[at.requestDate] = l.requestDate;
    cells[at.mark] = l.discounted ? star : QString();
    cells[at.oldAmount] = l.grossText;
    cells[at.codeAsRequested] = l.requestedItemId;
    cells[at.generic] = l.generic ? star : QString();
    cells[at.genericRequest] = l.genericRequest ? star : QString();
    cells[at.choice] = l.overStockChoice;
    cells[at.fixedCharge] = l.fixedCharge.toString();
    cells[at.posted] = l.posted ? QStringLiteral("P") : QString();
    cells[at.barcode] = l.barcode;
    cells[at.scanned] = lineScannedText(l);
}

// The text is kept as given and its numeric value alongside, so "12.50" is stored as text "12.50"
// and amount 12.50.
void setLineAmount(ChargeLine& l, const QString& text) {
    l.amountText = text;
    l.amount = Currency::fromDouble(vb::Val(text));
}

void setLineQuantity(ChargeLine& l, const QString& text) {
    l.quantityText = text;
    l.quantity = vb::Val(text);
}

// The issued and nurse column names differ between windows, so the caller names them.
void readRequestRow(ChargeLine& l, const db::Recordset& rs, const QString& issuedField, const QString& nurseField) {
    l.dosageId = rs.text(QStringLiteral("Dosage"));
    l.requested = vb::Val(rs.text(QStringLiteral("Quantity")));
    setLineQuantity(l, rs.text(issuedField));
    l.remark = rs.text(QStringLiteral("Remarks"));
    l.requestNumber = rs.text(QStringLiteral("RequestNumber"));
    l.nurse = rs.text(nurseField);
    l.requestDate = rs.text(QStringLiteral("Request Date"));
    // The barcode is read only under the barcode check. Scan::Unchecked then makes the number
    // column show "[ ]".
    if (mdlMain.gCheckBarCode) {
        l.barcode = rs.text(QStringLiteral("Barcode"));
        l.scan = ChargeLine::Scan::Unchecked;
    }
}

void takeRequestItem(ChargeLine& l, const RequestItem& item) {
    l.itemId = item.DrugCode;
    l.description = item.DrugName + u' ' + item.Description;
    l.stockOnHand = item.StockOnHand;
}

// A generic line still carrying the requested generic code has no real item yet.
bool lineWithoutItem(const ChargeLine& l) { return l.generic && l.itemId == l.requestedItemId; }

bool lineStockKnown(const ChargeLine& l) { return l.isOpen() && !lineWithoutItem(l); }

namespace {
const QString kClosedFigure = QStringLiteral("XXX");
// Open, with an item, and not closed by an "XXX" amount text.
bool toIssue(const ChargeLine& l) {
    return l.isOpen() && l.amountText.trimmed() != kClosedFigure && !l.itemId.trimmed().isEmpty();
}
}  // namespace

bool linesShortOfStock(const RequestLines& lines) {
    for (const ChargeLine& l : lines.all())
        if (lineStockKnown(l) && l.stockOnHand < l.quantity) return true;
    return false;
}

bool confirmLargeAmounts(const RequestLines& lines, Currency limit, const QString& question, const QString& title) {
    for (const ChargeLine& l : lines.all())
        if (l.amountText.trimmed() != kClosedFigure && l.amount > limit) return MsgBox(question, vbYesNo, title) != vbNo;
    return true;
}

QString stockRefusal(const RequestLines& lines, const QString& notAvailable) {
    for (const ChargeLine& l : lines.all()) {
        if (!toIssue(l)) continue;
        // A line without an item counts as having no stock. It is therefore refused as out of
        // stock.
        const double stock = lineStockKnown(l) ? l.stockOnHand : 0;
        // The zero-stock refusal comes before the short-stock one. Stock 0 gives "no stocks left";
        // stock 3 for quantity 5 gives the description plus notAvailable.
        if (stock <= 0)
            return l.description +
                   QStringLiteral(" has no stocks left. The system can't process the specified item. Please Cancel / Delay Item.");
        if (stock < l.quantity) return l.description + notAvailable;
    }
    return QString();
}

bool linesHaveZeroValue(const RequestLines& lines) {
    for (const ChargeLine& l : lines.all()) {
        if (!toIssue(l)) continue;
        const QString amount = l.amountText.trimmed();
        // Any one of a zero quantity, an empty or non-numeric amount text, or a zero amount
        // counts.
        if (l.quantity == 0 || amount.isEmpty() || !vb::IsNumeric(amount) || l.amount.isZero()) return true;
    }
    return false;
}

bool linesS2Valid(const QString& doctorId, const RequestLines& lines) {
    for (const ChargeLine& l : lines.all()) {
        if (l.itemId.isEmpty()) continue;
        // The first regulated drug decides. The doctor is the same for every line, so one licence
        // check answers for the list.
        if (IsRegulatedDrug(l.itemId)) return HasValidS2Number(doctorId);
    }
    return true;
}

void showPreviousOrders(FlexGrid& list, bool generic, const db::Recordset* orders, bool discontinued) {
    // The list is headed and sized even when no orders follow, leaving header plus one empty row.
    list.clearRows();
    applyFormatString(list, generic ? QStringLiteral("<Trans. Date |<Product Name |<Frequency |<Quantity |<Dosage |<Remark")
                                    : QStringLiteral("<Trans. Date |<Frequency |<Quantity |<Dosage |<Remark"));
    // Width is converted to twips and split into sixths. For example, 600 twips give 100 for each
    // narrow column and 200 for each wide one.
    const int sixth = static_cast<int>(std::lround(pixelsToTwips(list.width()) / 6.0));
    for (int c = 0; c < list.Cols(); ++c) {
        // The wide columns are the product name (1) and the remark (5) for a generic line,
        // otherwise the remark (4).
        const bool wide = generic ? (c == 1 || c == 5) : c == 4;
        list.setColWidth(c, wide ? 2 * sixth : sixth);
    }
    list.setRows(2);
    if (!orders || orders->RecordCount() < 1) return;
    // Orders replace the column count and headers with the recordset's own field names.
    list.setCols(static_cast<int>(orders->columns().size()));
    list.setHeaders(orders->columns());
    fillRows(list, *orders);
    if (!discontinued) return;
    // The extra row is padded with blanks to the list's column count.
    QStringList cells{QStringLiteral("Discontinued")};
    while (cells.size() < list.Cols()) cells << QString();
    list.matrix()->addRow(cells);
}













void showLineOrders(FlexGrid& list, const ChargeLine* l, const QString& idNum, const QString& itemCode, bool markDiscontinued) {
    const bool generic = l && l->generic;
    // Counted as discontinued only when asked, on an open line whose dosage is "XXX" and whose
    // trimmed remark is "--Issued---".
    const bool discontinued = markDiscontinued && l && l->isOpen() && l->dosageId == QLatin1String("XXX") &&
                              l->remark.trimmed() == QLatin1String("--Issued---");
    // Without a patient, an item code or the drug component, only the empty headed list is shown.
    if (idNum.trimmed().isEmpty() || itemCode.trimmed().isEmpty() || !mdlMain.gDrug) {
        showPreviousOrders(list, generic, nullptr, false);
        return;
    }
    libDrug::DrugObject& d = mdlMain.gDrug->Drug();
    const db::Recordset rs = generic ? d.ListProfileGeneric(idNum, itemCode) : d.ListProfile(idNum, itemCode);
    showPreviousOrders(list, generic, &rs, discontinued);
}

bool moveEntryCell(const FlexGrid& g, int key, int firstCol, int lastCol, const std::function<bool(int col)>& exempt,
                   int& row, int& col) {
    // With no line rows (Rows() below 2) no key moves anything.
    const int last = g.Rows() - 1;
    if (last < 1) return false;
    switch (key) {
    case Qt::Key_End: {
        // End looks for the next column that is not exempt. For example, with firstCol 1, lastCol
        // 5 and 4 exempt, col 3 goes to 5. From 5 the cell wraps to column 1 of the next row, and
        // on the last row it stays on that row.
        int c = col + 1;
        while (c <= lastCol && exempt(c)) ++c;
        if (col < lastCol && c <= lastCol) {
            col = c;
        } else {
            if (row < last) ++row;
            col = firstCol;
        }
        return true;
    }
    case Qt::Key_Home: {
        // The search stops at firstCol without testing whether it is exempt. At firstCol itself c
        // falls below it and col is unchanged.
        int c = col - 1;
        while (c > firstCol && exempt(c)) --c;
        if (c >= firstCol) col = c;
        return true;
    }
    case Qt::Key_Up: if (row > 1) --row; return true;
    case Qt::Key_Down: if (row < last) ++row; return true;
    // Page keys move ten rows and clamp to the first or last line row. For example, row 4 with
    // PageUp goes to row 1.
    case Qt::Key_PageUp: row = std::max(1, row - 10); return true;
    case Qt::Key_PageDown: row = std::min(last, row + 10); return true;
    default: return false;
    }
}

bool companionClick(QWidget* parent, GridEditor& editor, RequestLines& lines, int row, bool dosageCell,
                    const CompanionSteps& steps) {
    ChargeLine& l = lines.line(row);
    if (dosageCell) {
        // The dosage component is read only after the look-up succeeded.
        if (!lookUpDosage(editor)) return false;
        const auto* dosage = mdlMain.gDosage.get();
        l.dosageId = dosage->DosageID;
        // A frequency fills the requested quantity only while none is set (0 or less).
        if (steps.fillRequested && l.requested <= 0) l.requested = vb::Val(dosage->Frequency);
        lines.redraw(row);
        editor.close();
        steps.next();
        return true;
    }
    askItemLocation(parent);
    QString text = editor.text().trimmed();
    if (l.generic) {
        // An empty pick with keepTyped keeps the typed text; without keepTyped it stops.
        const QString picked = pickGenericItemCode(l.requestedItemId, text).trimmed();
        if (picked.isEmpty() && !steps.keepTyped) return false;
        if (!picked.isEmpty()) text = picked;
        editor.setText(text);
    } else if (!vb::IsNumeric(text)) {
        // A name goes through the drug picker unless keepTyped is set and the drug list is no
        // clsPicker.
        if (!steps.keepTyped || dynamic_cast<clsPicker*>(mdlMain.gDrugList.get())) text = pickItemCode(text).trimmed();
        editor.setText(text);
    }
    if (text.isEmpty()) return false;
    if (mdlMain.gCheckBarCode) {
        // Under the barcode check the scan step decides. The editor is neither closed nor moved
        // here, and the line's scanned flag is the answer.
        steps.scan();
        return l.scanned;
    }
    if (!steps.enter()) return false;
    editor.close();
    steps.next();
    return true;
}

void openCellEditor(GridEditor& editor, int row, int col, int companion, bool numeric, int maxLength) {
    // 1 gives the button and 2 the spinner; any other value gives no companion.
    const GridEditor::Companion side = companion == 1   ? GridEditor::Companion::Button
                                       : companion == 2 ? GridEditor::Companion::Spinner
                                                        : GridEditor::Companion::None;
    editor.setNumeric(numeric);
    editor.open(row, col, side, maxLength);
}

void spinQuantity(GridEditor& editor, bool up) {
    if (!editor.isOpen()) return;
    const double v = vb::Val(editor.text());
    // The whole value is capped at 32766 before CInt, so up yields at most 32767; "7" goes to "8".
    const qint16 w = vb::CInt(std::min(v, 32766.0));
    if (up) editor.setText(QString::number(w + 1));
    else if (w > 0) editor.setText(QString::number(v - 1, 'g', 15));
}

void putGridOnEditor(FlexGrid& grid, const GridEditor& editor) {
    const int row = editor.row(), col = editor.col();
    // Returns when the editor's row is outside the line rows or the grid already sits on its cell.
    if (row < 1 || row >= grid.Rows() || (grid.Row() == row && grid.Col() == col)) return;
    // Blocks the grid's signals so the move does not trigger the grid's cell-change handling.
    const QSignalBlocker quiet(&grid);
    grid.setRow(row);
    grid.setCol(col);
}

ScanVerdict judgeScan(const QString& scanned, const QString& barcode, QWidget* parent) {
    // A line without a barcode accepts any scan.
    if (scanned == barcode || barcode.isEmpty()) return ScanVerdict::Matches;
    frmMessageBoxBarCode box(parent);
    const int answer = ShowModal(box);
    // Leaving the box without an answer is a new scan: nothing is verified by closing it.
    if (mdlMain.gBarcodeRetryScan || answer != QDialog::Accepted) return ScanVerdict::ScanAgain;
    // Cancel is checked only after retry, so the retry flag wins when both are set.
    if (mdlMain.gBarcodeCancelRequest) return ScanVerdict::CancelLine;
    return ScanVerdict::TakeScanned;
}





void blinkVip(QLabel& label) {
    // The background is compared as a Windows colour number. It steps through four fixed values,
    // and any other colour restarts the cycle at the first one.
    const quint32 c = toWinColor(label.palette().color(QPalette::Window));
    const quint32 next = c == 12632319 ? 255 : c == 255 ? 192 : c == 192 ? 128 : 12632319;
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, fromWinColor(next));
    // Without auto-fill the label would not paint its Window colour.
    label.setAutoFillBackground(true);
    label.setPalette(pal);
}

void printPrescription(const QString& idNum, const QString& doctorCode, bool homeMeds) {
    db::Recordset rs = DocPrescription(idNum, doctorCode, homeMeds);
    // An empty result only tells the user, and nothing opens.
    if (rs.empty()) {
        MsgBox(QStringLiteral("No Prescription for this Patient."), vbOKOnly);
        return;
    }
    // Under switch 16 the report window is filled and shown. Otherwise the report set-up is called
    // with an empty first argument. Both take the doctor, home-meds flag and reference from the
    // recordset rather than the parameters.
    if (IsPharmaSwitchOn(QStringLiteral("16"))) {
        frmView& view = frmView::Instance();
        view.WhatReport = 102;
        view.PatientName = rs.text(QStringLiteral("PatientName")).trimmed();
        view.AdmNum = idNum;
        view.isHM = rs.text(QStringLiteral("isHomeMeds")).trimmed();
        view.DocCode = rs.text(QStringLiteral("DoctorID")).trimmed();
        view.vlRefnum = rs.text(QStringLiteral("refnum")).trimmed();
        view.Show(true);
    } else {
        SetDocPrescriptionReport(QString(), idNum, rs.text(QStringLiteral("isHomeMeds")).trimmed(),
                                 rs.text(QStringLiteral("DoctorID")).trimmed(), rs.text(QStringLiteral("refnum")).trimmed());
    }
}

}  // namespace rv
