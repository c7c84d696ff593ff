// The console's list: layouts, loaders, search, and opening the selected row.
#include "console/frmPharma.h"
#include "common/Helpers.h"
#include "common/PatientChecks.h"
#include "common/Staging.h"
#include "common/clsPatient.h"
#include "common/mdlMain.h"
#include "components/libPatient.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "ui_frmPharma.h"
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTreeWidget>

namespace rv {

namespace {

// The object name every handler in this file hands to guardEvent and reRaise, so an error report
// names the console form.
const QString kObject = QStringLiteral("frmPharma");

// The hourglass for the time a list is rebuilt or a window is open.
class WaitCursor {
public:
    // Qt stacks override cursors: the constructor pushes one and the destructor pops it, so a list
    // load that returns early or throws still restores the cursor it set.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A list procedure of the cash side; an empty list while the procedure is not part of this build.
db::Recordset callList(const QString& procedure, const QVariantMap& args) {
    // A procedure the session's database does not have yields a default-constructed recordset;
    // showRows treats that as no rows and disables the grid instead of raising an error.
    if (!SessionConnection().hasProcedure(procedure)) return {};
    return SessionConnection().callNamed(procedure, args);
}

// The one empty row a layout leaves under the header of an empty list: nothing to open.
bool blankRow(const FlexGrid& g) {
    // Row 0 is the header, so the header row or a row past the end counts as blank.
    const int row = g.Row();
    if (row <= 0 || row >= g.Rows()) return true;
    // A row is blank when every cell trims to empty; the second row applyLayout leaves on an empty
    // list is such a row, so double-click and the menu commands find nothing to open there.
    for (int c = 0; c < g.Cols(); ++c)
        if (!g.TextMatrix(row, c).trimmed().isEmpty()) return false;
    return true;
}

// Exact keys only: these station-return nodes lead the double-click to the return window, while
// their parents "_7.1" and "_7.2" do not.
bool isReturnNode(const QString& key) {
    return key == QLatin1String("_7.1.1") || key == QLatin1String("_7.2.1") || key == QLatin1String("_7.2.2");
}

}  // namespace

// Reads the grid's current row with no range check of its own, so a caller that needs a data row
// tests blankRow or Row() first.
QString frmPharma::cell(int col) const { return ui->flexMSHList->TextMatrix(ui->flexMSHList->Row(), col); }

// ---- Layouts.

void frmPharma::applyLayout(const QStringList& captions, const std::vector<int>& widths) {
    // Resets the grid for a new layout: the rows are cleared and the remembered stat rows and
    // highlighted row dropped, since their row numbers would point into the old rows.
    FlexGrid* g = ui->flexMSHList;
    g->clearRows();
    statRows_.clear();
    highlightedRow_ = -1;
    // The column count is the larger of the two lists: captions past the widths keep the grid's
    // default width, and widths past the captions get an empty title.
    g->setCols(std::max<int>(static_cast<int>(widths.size()), static_cast<int>(captions.size())));
    for (int c = 0; c < g->Cols(); ++c) g->setTextMatrix(0, c, c < captions.size() ? captions[c] : QString());
    // The header plus one empty row, the row blankRow recognises when no data follows.
    g->setRows(2);
    for (size_t c = 0; c < widths.size(); ++c) g->setColWidth(static_cast<int>(c), widths[c]);
}

void frmPharma::ClearGrid() {
    // Nine columns, four titled; columns 4, 5 and 8 are width 0 and stay hidden while their cells
    // still hold data the handlers read, such as the station id in column 5 that mnuPending_Click
    // passes on.
    applyLayout({QStringLiteral("Hospital #"), QStringLiteral("Admission #"), QStringLiteral("Patient Name"),
                 QStringLiteral("Room")},
                {1600, 1600, 7000, 2000, 0, 0, 2300, 2300, 0});
}

// The request lists: the standard layout with the time of the first request titled and wide enough.
void frmPharma::RequestGrid() {
    ClearGrid();
    FlexGrid* g = ui->flexMSHList;
    g->setTextMatrix(0, 6, QStringLiteral("Request Time"));
    // The column is sized for the wider of a sample date-time text and its title, plus 16 pixels,
    // converted to twips; taking the maximum with the current width means it never narrows below
    // ClearGrid's 2300.
    const QFontMetrics fm(g->font());
    const int text = std::max(fm.horizontalAdvance(QStringLiteral("00/00/0000 00:00:00 PM")),
                              fm.horizontalAdvance(QStringLiteral("Request Time")));
    g->setColWidth(6, std::max(g->ColWidth(6), pixelsToTwips(text + 16)));
}

void frmPharma::HomeMedsGrid() {
    // Eight titles but seven widths: column 7, the warning column, keeps the grid's default width,
    // and column 6 is hidden at width 0.
    applyLayout({QStringLiteral("Hospital #"), QStringLiteral("Admission #"), QStringLiteral("Patient Name"),
                 QStringLiteral("Room  "), QStringLiteral("Station "), QStringLiteral("StationID "),
                 QStringLiteral("Billed "), QStringLiteral("Warn")},
                {1600, 1600, 5000, 1600, 1600, 1600, 0});
}

void frmPharma::RefillGrid() {
    // DocID, Status and StationID are hidden; ProcessRefillRequest reads them by position (2, 4
    // and 5), so moving a column here changes what the refill window receives.
    applyLayout({QStringLiteral("Admission #"), QStringLiteral("Patient Name"), QStringLiteral(" DocID  "),
                 QStringLiteral("Doctor Name  "), QStringLiteral("Status    "), QStringLiteral("StationID")},
                {1600, 7000, 0, 7000, 0, 0});
}

// The standard layout's titles would name other columns than these rows bring.
void frmPharma::AssessmentGrid() {
    // Column 0 is the assessment number that revoke and the unpaid-list reprint read; columns 4 to
    // 8 are hidden.
    applyLayout({QStringLiteral("Assessment #"), QStringLiteral("Customer Name"), QStringLiteral("ID No."), QStringLiteral("Date")},
                {1600, 7000, 1600, 2300, 0, 0, 0, 0, 0});
}

// The paid assessments keep their columns where processing and reprint read them; the amount, the bill
// flag and the printed id stay hidden.
void frmPharma::PaidAssessmentGrid() {
    // Columns 7 (assessment number), 2 (name) and hidden column 8 (id) are the positions
    // mnuReprintAssess_Click reads for paid rows, so this order must follow that handler.
    applyLayout({QStringLiteral("Dispensed"), QStringLiteral("ID No."), QStringLiteral("Customer Name"), QStringLiteral("Room"),
                 QStringLiteral("Date"), QString(), QString(), QStringLiteral("Assessment #"), QString(), QStringLiteral("OR #")},
                {1000, 1600, 4400, 1000, 2300, 0, 0, 1600, 0, 1800});
}

void frmPharma::adjustGrid() {
    FlexGrid* g = ui->flexMSHList;
    // Splits the grid's width, in twips, into sevenths; columns 0 to 2, 4 and 5 take one seventh
    // each and column 3 three sevenths. For a grid 7000 twips wide, w is 1000 and the widths run
    // 1000, 1000, 1000, 3000, 1000, 1000, then three hidden columns.
    const float seventh = static_cast<float>(pixelsToTwips(g->width())) / 7.0f;
    const int w = static_cast<int>(std::nearbyint(seventh));  // halves to the even number
    // At least nine columns, so the loop below can set nine widths even after a narrower layout.
    if (g->Cols() < 9) g->setCols(9);
    const int widths[] = {w, w, w, 3 * w, w, w, 0, 0, 0};
    for (int c = 0; c < 9; ++c) g->setColWidth(c, widths[c]);
}

int frmPharma::Sorted() const {
    // FIFO gives 1 and Sorted 2, with Sorted winning when both are checked; neither gives 0. The
    // load rules uncheck FIFO at start, so the design's two check marks leave 2.
    int order = 0;
    if (menuEntry(QStringLiteral("mnuFIFO"))->isChecked()) order = 1;
    if (menuEntry(QStringLiteral("mnuSorted"))->isChecked()) order = 2;
    return order;
}

// ---- Loading rows.

void frmPharma::setGridEnabled(bool enabled) { ui->flexMSHList->setEnabled(enabled); }

void frmPharma::bindRows(const db::Recordset& rs) {
    // New row numbers make the stat marks and the highlight stale; where LoadList calls Mark_Stat
    // afterwards, the marks are filled in again.
    fillRows(*ui->flexMSHList, rs);
    statRows_.clear();
    highlightedRow_ = -1;
}

void frmPharma::selectCurrentRow() {
    FlexGrid* g = ui->flexMSHList;
    // Clamps the remembered row to the last data row, never below 1. With mCurrentRow 12 and five
    // rows (header plus four), row 4 is selected.
    if (g->Rows() - 1 < mCurrentRow) mCurrentRow = std::max(1, g->Rows() - 1);
    // Signals are blocked so moving the row does not fire the grid's row events; showRows calls
    // flexMSHList_EnterCell itself once painting is back on.
    const QSignalBlocker block(g);
    g->setRow(mCurrentRow);
}

// Shows the rows in the view's layout: an empty result disables the grid, and the view's entry (when
// named) is enabled only with rows and the view's right. Answers whether any row came.
bool frmPharma::showRows(const db::Recordset& rs, const ListView& view) {
    FlexGrid* g = ui->flexMSHList;
    // Painting stays off while layout and rows change; the Repaint guard turns it back on when an
    // exception leaves early.
    g->setUpdatesEnabled(false);
    struct Repaint {
        FlexGrid* g;
        ~Repaint() { g->setUpdatesEnabled(true); }
    } repaint{g};
    // A view without a layout member gets the standard layout.
    if (view.layout) (this->*view.layout)();
    else ClearGrid();
    const bool any = !rs.empty();
    if (any) bindRows(rs);
    setGridEnabled(any);
    // The entry is enabled only with rows and a right callback that answers yes; setEntryEnabled
    // may still refuse it for an unavailable window or a missing right.
    if (!view.entry.isEmpty()) setEntryEnabled(view.entry, any && view.right && view.right());
    selectCurrentRow();
    // Turned on here, before the highlight, so EnterCell's colours paint; the guard's later call
    // repeats it harmlessly.
    g->setUpdatesEnabled(true);
    flexMSHList_EnterCell();
    return any;
}

bool frmPharma::LoadList(const QString& station, const QString& search, int option, int sortOrder,
                         const QString& inOut, const ListView& view) {
    bool result = false;
    // Unlike its neighbours this loader runs under guardEvent, and result stays false when the
    // body does not reach its end.
    guardEvent(kObject, QStringLiteral("LoadList"), [&](int& line) {
        line = 100;
        mrsList = mdlMain.gPatient->LoadCommunication(station, search, option, sortOrder, inOut);
        line = 102;
        // Returns true with or without rows; Mark_Stat runs only on a non-empty list.
        if (showRows(mrsList, view)) Mark_Stat();
        result = true;
    });
    return result;
}

// The third argument is ignored; the order comes from the View menu through Sorted().
bool frmPharma::LoadUnitDoseList(const QString& stationId, int option, int, const ListView& view) {
    int line = 100;
    try {
        mrsUnitDose = mdlMain.gPatient->ListUnitDosePatients(stationId, option, Sorted());
        line = 102;
        showRows(mrsUnitDose, view);
        return true;
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("LoadUnitDoseList"), line, e);
    }
}

bool frmPharma::LoadListER(const QString& station, const QString& search, int option, int sortOrder,
                           const QString& inOut, const ListView& view) {
    int line = 100;
    try {
        // Positional arguments: their order must match the procedure's parameters, station,
        // search, option, sort order, then in/out.
        const db::Recordset rs = SessionConnection().call(QStringLiteral("Pharma_PatientListPending_ER"),
                                                          {station, search, option, sortOrder, inOut});
        line = 102;
        showRows(rs, view);
        return true;
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("LoadListER"), line, e);
    }
}

bool frmPharma::LoadListAssessment(int what, int option, const QString& search, const ListView& view) {
    int line = 100;
    try {
        WaitCursor wait;
        // A what of 1 is the paid list, which takes the search text as it is; otherwise an empty
        // search calls the plain procedure and any other text the searching one.
        if (what == 1)
            mrsList = callList(QStringLiteral("Pharma_PaidAssessmentList"),
                               {{QStringLiteral("@Option"), option}, {QStringLiteral("@Search"), search}});
        else if (search.isEmpty())
            mrsList = callList(QStringLiteral("Pharma_AssessmentList"), {{QStringLiteral("@Option"), option}});
        else
            mrsList = callList(QStringLiteral("Pharma_AssessmentList_WithSearch"),
                               {{QStringLiteral("@Option"), option}, {QStringLiteral("@Search"), search}});
        line = 102;
        // Unlike the other loaders this answers whether rows came, so an empty list returns false.
        return showRows(mrsList, view);
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("LoadListAssessment"), line, e);
    }
}

bool frmPharma::LoadRefillList(int type, const QString& search, const QString& homeMedFlag, const ListView& view) {
    const db::Recordset rs = callList(QStringLiteral("Pharma_PrescriptionList"),
                                      {{QStringLiteral("@intOption"), type},
                                       {QStringLiteral("@isHomeMed"), homeMedFlag},
                                       {QStringLiteral("@Search"), search}});
    // Without a view of its own the flag tells take-home medicines from refills.
    const bool ownView = !view.entry.isEmpty();
    // A view naming an entry is used as given; otherwise flag "1" picks the take-home layout and
    // any other value, empty included, the refill one.
    showRows(rs, ownView ? view : homeMedFlag == QLatin1String("1") ? homeMedsView() : refillView());
    return true;
}

void frmPharma::LoadPostReturns(const QString& nodeKey) {
    int line = 100;
    try {
        const db::Recordset rs =
            SessionConnection().call(QStringLiteral("sp_Pharma_LoadPostReturns"), {QStringLiteral("PC"), nodeKey});
        line = 102;
        // An empty result shows the standard empty layout and leaves the grid's enabled state as
        // it was.
        if (rs.empty()) {
            ClearGrid();
            return;
        }
        ClearGrid();
        bindRows(rs);
        // adjustGrid runs after the rows are bound, so its nine columns and sevenths replace
        // ClearGrid's widths.
        adjustGrid();
        // The columns the rows bring, titled: the request lists' titles would name the wrong ones.
        const QStringList titles{QStringLiteral("Hospital #"), QStringLiteral("Admission #"), QStringLiteral("Request #"),
                                 QStringLiteral("Patient Name"), QStringLiteral("Lines"), QStringLiteral("Status")};
        // Titles past the sixth column are cleared. This column order is what flexMSHList_DblClick
        // reads for the return window: hospital number 0, admission 1, request 2, name 3.
        for (int c = 0; c < ui->flexMSHList->Cols(); ++c)
            ui->flexMSHList->setTextMatrix(0, c, c < titles.size() ? titles[c] : QString());
        setGridEnabled(true);
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("LoadPostReturns"), line, e);
    }
}

// A node that loads no list shows the empty list, never the rows of the category shown before.
void frmPharma::clearListForNodeWithoutList() {
    // Disabled as well, so double-click and Enter stop at the grid check.
    ClearGrid();
    setGridEnabled(false);
}

void frmPharma::ClickTreeView() {
    guardEvent(kObject, QStringLiteral("ClickTreeView"), [&](int& line) {
        // The wait cursor covers the whole reload, the list's own click handler included.
        WaitCursor wait;
        line = 100;
        const QTreeWidgetItem* node = ui->treCategory->currentItem();
        if (!node) return clearListForNodeWithoutList();
        const QString key = nodeKey(node);
        const QString parent = nodeKey(node->parent());
        line = 102;
        // listOf maps the node and its parent to a list registry entry; a node without one clears
        // the grid.
        const ConsoleList* list = listOf(key, parent);
        if (!list) return clearListForNodeWithoutList();
        // The entry receives itself and the node key, so one click handler can serve several
        // nodes.
        list->click(*this, *list, key);
    });
}

// ---- Search box.

void frmPharma::txtSearch_GotFocus() { ui->txtSearch->selectAll(); }

void frmPharma::txtSearch_KeyPress(int keyAscii) {
    // Only Enter (13) runs the search; other keys go on into the box.
    if (keyAscii != 13) return;
    guardEvent(kObject, QStringLiteral("txtSearch_KeyPress"), [&] { LoadPatientSearch(ui->txtSearch->text()); });
}

// The search panel that mnuHelpSearch_Click shows hides as soon as the box loses focus.
void frmPharma::txtSearch_LostFocus() { ui->pictSearch->setVisible(false); }

void frmPharma::LoadPatientSearch(const QString& searchText) {
    int line = 100;
    try {
        // Searches the list of the selected node; a list without a search callback ignores the
        // text.
        const QString key = selectedKey();
        const ConsoleList* list = listOf(key, parentKeyOfSelected());
        if (list && list->search) list->search(*this, *list, key, searchText);
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("LoadPatientSearch"), line, e);
    }
}

// ---- The current row.

void frmPharma::flexMSHList_EnterCell() {
    FlexGrid* g = ui->flexMSHList;
    // Moving to another row first repaints the old one in its normal or stat colours.
    if (highlightedRow_ > 0 && highlightedRow_ != g->Row()) flexMSHList_LeaveCell();
    SetGridSelectionColors(*g, true);
    highlightedRow_ = g->Row();
    // The header row is not remembered, so a reload returns to the last data row the user was on.
    if (g->Row() > 0) mCurrentRow = g->Row();
}

void frmPharma::flexMSHList_LeaveCell() {
    FlexGrid* g = ui->flexMSHList;
    // The highlight is forgotten before repainting, and a row that no longer exists after a reload
    // is skipped.
    const int row = highlightedRow_;
    highlightedRow_ = -1;
    if (row <= 0 || row >= g->Rows()) return;
    const QPalette pal = QApplication::palette();
    const bool stat = isStatRow(row);
    for (int c = 0; c < g->Cols(); ++c) {
        // Stat rows get an orange background and red text in columns 0 to 7; every other cell
        // returns to the palette's base and text colours. On a nine-column stat row, column 8 is
        // painted normally.
        const bool marked = stat && c <= 7;
        g->matrix()->setCellBackColor(row, c, marked ? QColor(255, 224, 192) : pal.color(QPalette::Base));
        g->matrix()->setCellForeColor(row, c, marked ? QColor(255, 0, 0) : pal.color(QPalette::Text));
    }
}

// ---- Opening the selected row.

void frmPharma::flexMSHList_KeyPress(int keyAscii) {
    // Enter opens the row as a double-click does.
    if (keyAscii == 13) flexMSHList_DblClick();
}

void frmPharma::flexMSHList_DblClick() {
    guardEvent(kObject, QStringLiteral("flexMSHList_DblClick"), [&] {
        const QTreeWidgetItem* node = ui->treCategory->currentItem();
        // Top-level nodes, a disabled grid and the blank row open nothing.
        if (!node || !node->parent() || !ui->flexMSHList->isEnabled() || blankRow(*ui->flexMSHList)) return;
        const QString key = nodeKey(node);
        const QString parent = nodeKey(node->parent());
        // P and U are the session's process-request and unit-dose flags; without the flag a
        // matching list falls through to handled = false.
        const bool P = mdlMain.gCanProcessRequest, U = mdlMain.gCanUnitDose;
        bool handled = true;
        if (parent == QLatin1String("_1") || parent == QLatin1String("_2") || parent == QLatin1String("_8")) {
            if (P) mnuPending_Click();
            else handled = false;
        } else if (parent == QLatin1String("_3")) {
            if (U) mnuAutoDispense_Click();
            else handled = false;
        } else if (parent == QLatin1String("_4")) {
            // Transcription rows open without a flag check.
            mnuProcessTranscription_Click();
        } else if (parent == QLatin1String("_5.1")) {
            if (P) mnuPreviousPres_Click();
            else handled = false;
        } else if (parent == QLatin1String("_5.2")) {
            if (P) mnuOutPatientPres_Click();
            else handled = false;
        } else if (parent == QLatin1String("_6")) {
            // Only the three refill nodes under _6 serve refills.
            if (P && (key == QLatin1String("_6.1") || key == QLatin1String("_6.2") || key == QLatin1String("_6.3")))
                ProcessRefillRequest();
            else handled = false;
        } else {
            handled = false;
        }
        // Fallback for deeper lists: a parent such as "_1.2" is not "_1" itself but starts with
        // it, so it still opens the request window when P holds; "_3.x" parents do the same for
        // unit dose with U.
        if (!handled) {
            if (parent.startsWith(QStringLiteral("_1")) && P) mnuPending_Click();
            else if (parent.startsWith(QStringLiteral("_3")) && U) mnuAutoDispense_Click();
        }
        // Posting a station's return is posting returned medicines: it needs that right.
        if (isReturnNode(key) && mCanReturned && IsNoDirectReturnSupplies()) {
            // Runs after, and apart from, the dispatch above. The cells follow LoadPostReturns'
            // columns, and closing the window reloads the list whatever its result.
            const QVariantMap p{{QStringLiteral("IDNum"), cell(1)},
                                {QStringLiteral("HospNum"), cell(0)},
                                {QStringLiteral("CMSlip"), cell(2)},
                                {QStringLiteral("PatientName"), cell(3)}};
            openWindow(QStringLiteral("frmPostReturn"), p, [this](const WindowResult&) { ClickTreeView(); });
        }
    });
}

void frmPharma::mnuPending_Click() {
    guardEvent(kObject, QStringLiteral("mnuPending_Click"), [&] {
        // Refill rows are recognised by their list, not by their cells.
        if (blankRow(*ui->flexMSHList)) return;
        const QString parent = parentKeyOfSelected();
        // A refill row carries the patient id in column 0 and the name in column 1: it is served as a refill.
        if (parent == QLatin1String("_6")) return ProcessRefillRequest();
        const QString id = cell(1).trimmed();
        // The list's category says whose request it is; the id's last character only decides on lists
        // that are not request lists.
        bool inPatient = !id.isEmpty() && id.back().isDigit();
        // Example: id "A1234" under "_2" gives true from its last digit, then false from the
        // category; under any parent starting with "_1" it is in-patient whatever its last
        // character.
        if (parent.startsWith(QStringLiteral("_1"))) inPatient = true;
        else if (parent == QLatin1String("_2") || parent == QLatin1String("_8")) inPatient = false;
        if (inPatient) {
            // A closed bill stops the in-patient window before it opens; the outpatient road has
            // no such check here.
            if (clsPatient().isBilled(id)) {
                MsgBox(QStringLiteral("Patient's bill has been closed.  Please verify with Billing section."),
                       vbInformation, QStringLiteral("MESSAGE"));
                return;
            }
            // Set before the window opens; the close callback keeps it set unless the window
            // reports a cancel, so activation refreshes the list after real work.
            mdlMain.gRefreshOnActivate = true;
            WaitCursor wait;
            QVariantMap p{{QStringLiteral("RequestedStationID"), cell(5).trimmed()}, {QStringLiteral("PatientID"), id}};
            // For one client code the window also gets the id as its text and an initial-patient
            // flag.
            if (clientIs("QEZ")) {
                p.insert(QStringLiteral("txtIDNum"), id);
                p.insert(QStringLiteral("PatientInitial"), true);
            }
            openWindow(QStringLiteral("frmCommEntry"), p,
                       [](const WindowResult& r) { mdlMain.gRefreshOnActivate = !r.cancelledForm; });
        } else {
            mdlMain.gRefreshOnActivate = true;
            WaitCursor wait;
            const QVariantMap p{{QStringLiteral("StationName"), cell(4).trimmed()},
                                {QStringLiteral("RequestedStationID"), cell(5).trimmed()},
                                {QStringLiteral("PatientID"), id}};
            // After an outpatient window closes, the pending-request count for "PH" is refreshed
            // as well.
            openWindow(QStringLiteral("frmCommEntryOP"), p, [this](const WindowResult& r) {
                mdlMain.gRefreshOnActivate = !r.cancelledForm;
                CheckPendingRequestCountOutER(QStringLiteral("PH"));
            });
        }
    });
}

void frmPharma::ProcessRefillRequest() {
    mdlMain.gRefreshOnActivate = true;
    WaitCursor wait;
    // Columns follow RefillGrid: 0 admission number, 2 document id (sent twice), 3 doctor name, 4
    // status, 5 station id.
    const QVariantMap p{{QStringLiteral("PatientID"), cell(0)},
                        {QStringLiteral("DocID"), cell(2)},
                        {QStringLiteral("Identifier"), cell(4)},
                        {QStringLiteral("RequestedStationID"), cell(5).trimmed()},
                        {QStringLiteral("lblPatInfo3"), cell(2)},
                        {QStringLiteral("lblPatInfo1"), cell(3)}};
    openWindow(QStringLiteral("frmRefill"), p,
               [](const WindowResult& r) { mdlMain.gRefreshOnActivate = !r.cancelledForm; });
}

void frmPharma::mnuAutoDispense_Click() {
    if (blankRow(*ui->flexMSHList)) return;
    const QString n = cell(2).trimmed(), a = cell(1).trimmed();
    const QString who = n + QStringLiteral(" ( with Admission # ") + a + QStringLiteral(" ) ");
    // The checks run in this order, and the first that fails shows its message and stops. For name
    // N and admission 7 the text reads "N ( with Admission # 7 ) is for cash basis only...".
    if (!OkeyCharge(a)) {
        MsgBox(who + QStringLiteral("is for cash basis only. Please verify with the billing section."), vbCritical,
               QStringLiteral("WARNING"));
        return;
    }
    if (WarningNotice(a)) {
        MsgBox(who + QStringLiteral(" is with discharge notice. Please verify with the billing section."), vbCritical,
               QStringLiteral("WARNING"));
        return;
    }
    if (HasClearance(a)) {
        MsgBox(who + QStringLiteral(" is already cleared. Please verify with the billing section."), vbCritical,
               QStringLiteral("MESSAGE"));
        return;
    }
    // The window gets column 1 untrimmed, while the checks above used the trimmed value.
    openWindow(QStringLiteral("frmUDEntry"), {{QStringLiteral("PatientID"), cell(1)}});
}

void frmPharma::mnuProcessTranscription_Click() {
    QString idNum, roomId;
    bool billed = false;
    // A data row supplies id, room and bill state; any text in column 6 counts as billed.
    if (!blankRow(*ui->flexMSHList)) {
        idNum = cell(1).trimmed();
        roomId = cell(3).trimmed();
        billed = !cell(6).trimmed().isEmpty();
    } else {
        // The console lists no transcription notes: the pharmacist chooses the patient in their own list.
        const WindowResult r = openWindow(QStringLiteral("frmTranscription"));
        idNum = r.values.value(QStringLiteral("IDNum")).toString();
        roomId = r.values.value(QStringLiteral("RoomID")).toString();
        billed = r.values.value(QStringLiteral("Billed")).toBool();
        // An empty IDNum from the picker is taken as a cancel.
        if (idNum.isEmpty()) return;
    }
    if (billed) {
        MsgBox(QStringLiteral("Patient's bill has been closed.  Please verify with Billing section."), vbInformation,
               QStringLiteral("MESSAGE"));
        return;
    }
    const QVariantMap p{{QStringLiteral("RoomID"), roomId}, {QStringLiteral("IDNum"), idNum}};
    // The list reloads only when the entry window reports a saved entry.
    openWindow(QStringLiteral("frmEntryCash"), p, [this](const WindowResult& r) {
        if (r.entrySaved) ClickTreeView();
    });
}

// The take-home window reports its own result.
void frmPharma::mnuPreviousPres_Click() {
    mdlMain.gRefreshOnActivate = true;
    WaitCursor wait;
    // Same refresh contract as mnuPending_Click: the flag is cleared only when the window reports
    // a cancel.
    const QVariantMap p{{QStringLiteral("isHomeMed"), true},
                        {QStringLiteral("RequestedStationID"), cell(5).trimmed()},
                        {QStringLiteral("PatientID"), cell(1).trimmed()}};
    openWindow(QStringLiteral("frmCommEntryPres"), p,
               [](const WindowResult& r) { mdlMain.gRefreshOnActivate = !r.cancelledForm; });
}

// Out-patient prescriptions open the same take-home window with the same cells.
void frmPharma::mnuOutPatientPres_Click() { mnuPreviousPres_Click(); }

void frmPharma::mnuRxOn_Click() {
    const int row = ui->flexMSHList->Row();
    // Only the header is refused; the row must hold the id in column 1 and the unmarked text in
    // column 4.
    if (row <= 0) return;
    SessionConnection().callNamed(QStringLiteral("Pharma_RxOn"), {{QStringLiteral("@strIdNum"), cell(1).trimmed()}});
    // Column 3 is rebuilt from column 4, so "Ward 2" shows as "(RX)-Ward 2"; turning the mark off
    // writes column 4 back unchanged.
    ui->flexMSHList->setTextMatrix(row, 3, QStringLiteral("(RX)-") + cell(4).trimmed());
}

void frmPharma::mnuRxOFF_Click() {
    const int row = ui->flexMSHList->Row();
    if (row <= 0) return;
    SessionConnection().callNamed(QStringLiteral("Pharma_RxOff"), {{QStringLiteral("@strIdNum"), cell(1).trimmed()}});
    ui->flexMSHList->setTextMatrix(row, 3, cell(4).trimmed());
}

void frmPharma::flexMSHList_KeyDown(int keyCode, Qt::KeyboardModifiers) {
    guardEvent(kObject, QStringLiteral("flexMSHList_KeyDown"), [&] {
        // 37 is Left, returning focus to the tree; 46 is Delete, toggling the Rx mark on the
        // current row.
        if (keyCode == 37) {
            if (ui->treCategory->isEnabled()) ui->treCategory->setFocus();
        } else if (keyCode == 46) {
            // The Rx mark belongs to the unit-dose lists only.
            const QString parent = parentKeyOfSelected();
            if (!(parent == QLatin1String("_3") || parent.startsWith(QStringLiteral("_3."))) ||
                !ui->flexMSHList->isEnabled() || ui->flexMSHList->Row() <= 0)
                return;
            // The "(RX)" prefix that mnuRxOn_Click writes decides which way the toggle goes.
            if (cell(3).trimmed().startsWith(QStringLiteral("(RX)"))) mnuRxOFF_Click();
            else mnuRxOn_Click();
        }
    });
}

void frmPharma::flexMSHList_MouseDown(Qt::MouseButton button, int row, bool popUp) {
    FlexGrid* g = ui->flexMSHList;
    // The clicked row becomes current without row events, and the highlight follows on a left
    // click too.
    if (row > 0 && row < g->Rows()) {
        const QSignalBlocker block(g);
        g->setRow(row);
    }
    flexMSHList_EnterCell();
    // Menus open only on a right click on a data row of an enabled grid.
    if (button != Qt::RightButton || row <= 0 || !g->isEnabled()) return;
    const QString parent = parentKeyOfSelected();
    QMenu* menuToShow = nullptr;
    if (parent == QLatin1String("_3") || parent.startsWith(QStringLiteral("_3."))) {
        const bool marked = cell(3).trimmed().startsWith(QStringLiteral("(RX)"));
        // The two check marks show the row's current mark, one checked and the other not.
        menuEntry(QStringLiteral("mnuRxOn"))->setChecked(marked);
        menuEntry(QStringLiteral("mnuRxOFF"))->setChecked(!marked);
        menuToShow = popUp_;
    } else if (parent.left(4) == QLatin1String("_4.1") || parent.left(4) == QLatin1String("_4.2") ||
               parent.left(4) == QLatin1String("_4.3")) {
        // Paid lists (_4.1) show reprint only, unpaid ones (_4.2) reprint and revoke, and _4.3
        // neither, leaving the help-search entry.
        setEntryVisible(QStringLiteral("mnuReprintAssess"), true);
        setEntryVisible(QStringLiteral("mnuRevokeAssess"), true);
        if (parent.left(4) == QLatin1String("_4.1")) setEntryVisible(QStringLiteral("mnuRevokeAssess"), false);
        if (parent.left(4) == QLatin1String("_4.3")) {
            setEntryVisible(QStringLiteral("mnuReprintAssess"), false);
            setEntryVisible(QStringLiteral("mnuRevokeAssess"), false);
        }
        menuToShow = popUp2_;
    }
    // popUp lets a caller update the selection and check marks without showing the menu.
    if (menuToShow && popUp) menuToShow->popup(QCursor::pos());
}

void frmPharma::cmdRefill_Click() {
    // Without a refill node the button does nothing.
    if (!nodeByKey(QStringLiteral("_6.1"))) return;
    // A count label that reads as zero shows a notice instead of switching lists; otherwise the
    // refill node is selected.
    if (vb::Val(ui->lblRCount->text()) == 0) {
        MsgBox(QStringLiteral("There is no Refill Pending Request."), vbExclamation);
        return;
    }
    selectNode(QStringLiteral("_6.1"));
}

}  // namespace rv
