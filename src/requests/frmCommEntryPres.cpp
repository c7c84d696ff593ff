/*
 * Serves a patient's pending take-home prescriptions: it loads them as lines of a FlexGrid, lets
 * the user issue quantities, swap items, scan barcodes and cancel or delay lines, then posts them
 * as charge slips. RequestLines holds one ChargeLine per grid row from row 1, and renderLine draws
 * each one. The one GridEditor opens on a cell through PutTextBox and is committed through
 * commitEditor, which sends the Issued column to commitQuantity and the code and dosage columns to
 * commitEntry. Saving goes save → checksBeforeSave and the other checks → postPasses inside one
 * transaction → slip printing. CancelledForm, ListSaved, postedHere_ and slips_ carry each
 * opening's outcome back to the opener.
 */
#include "requests/frmCommEntryPres.h"
#include "ui_frmCommEntryPres.h"
#include "charging/DocumentPoster.h"
#include "charging/PricingRules.h"
#include "charging/QuantityCheck.h"
#include "common/AccountPrices.h"
#include "common/ChargeSlipNumbers.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/PatientChecks.h"
#include "common/Staging.h"
#include "common/StockCard.h"
#include "common/TakeHome.h"
#include "common/UserRights.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/PickList.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libDrug.h"
#include "components/libListDrugs.h"
#include "components/libPatient.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/RequestGrid.h"
#include "requests/RequestWindows.h"
#include "entrykit/SlipPrinter.h"
#include "entrykit/frmListDrugs.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "entrykit/frmPriceInOut.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Connection.h"
#include "printing/DocumentSetup.h"
#include "printing/frmMessageBoxBarCode.h"
#include "printing/frmView.h"
#include "session/CurrentSession.h"
#include "session/frmDeletePassword.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace rv {

namespace {

using namespace requestwin;

// The object name passed with every guarded event and raised error of this window.
const QString kObject = QStringLiteral("frmCommEntryPres");

using vb::plain;

}  // namespace

// The marks drawn in the senior-discount and scan cells. The "no discount" and "unchecked" marks
// share the same text.
const QString frmCommEntryPres::kNoDiscount = QStringLiteral("[ ]");
const QString frmCommEntryPres::kDiscounted = QStringLiteral("[%]");
const QString frmCommEntryPres::kClosed = QStringLiteral("[#]");
const QString frmCommEntryPres::kUnchecked = QStringLiteral("[ ]");
const QString frmCommEntryPres::kChecked = QStringLiteral("[x]");
const QString frmCommEntryPres::kWrong = QStringLiteral("[X]");

// Each button is wired through onClick with its handler's name, and the grid and doctor-code
// events go through guardEvent the same way, so each handler runs under kObject and its own name.
frmCommEntryPres::frmCommEntryPres(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmCommEntryPres>()) {
    ui->setupUi(this);
    ui->lbl_7->setBuddy(ui->flexMSEntry);
    ui->cmdSave->setToolTip(QStringLiteral("Save Entry"));
    ui->cmdPinrtPresSave->setToolTip(QStringLiteral("Save Entry"));
    ui->cmdPrintSave->setToolTip(QStringLiteral("Print/Save Entry"));
    ui->cmdPrintPrescription->setToolTip(QStringLiteral("Print/Save Entry"));
    ui->cmdPosted->setToolTip(QStringLiteral("Posted Mediciines"));
    auto on = [this](QAbstractButton* b, void (frmCommEntryPres::*handler)(), const char* name) {
        onClick(this, kObject, b, handler, name);
    };
    on(ui->cmdCancel, &frmCommEntryPres::cmdCancel_Click, "cmdCancel_Click");
    on(ui->cmdDelay, &frmCommEntryPres::cmdDelay_Click, "cmdDelay_Click");
    on(ui->cmdDocCode, &frmCommEntryPres::cmdDocCode_Click, "cmdDocCode_Click");
    on(ui->cmdClose, &frmCommEntryPres::cmdClose_Click, "cmdClose_Click");
    on(ui->cmdSave, &frmCommEntryPres::cmdSave_Click, "cmdSave_Click");
    on(ui->cmdPrintSave, &frmCommEntryPres::cmdPrintSave_Click, "cmdPrintSave_Click");
    on(ui->cmdPinrtPresSave, &frmCommEntryPres::cmdPinrtPresSave_Click, "cmdPinrtPresSave_Click");
    on(ui->cmdPrintBarCode, &frmCommEntryPres::cmdPrintBarCode_Click, "cmdPrintBarCode_Click");
    on(ui->cmdPrintPrescription, &frmCommEntryPres::cmdPrintPrescription_Click, "cmdPrintPrescription_Click");
    on(ui->cmdPosted, &frmCommEntryPres::cmdPosted_Click, "cmdPosted_Click");
    connect(ui->txtDocCode, &QLineEdit::returnPressed, this,
            [this] { guardEvent(kObject, QStringLiteral("txtDocCode_KeyPress"), [&] { cmdDocCode_Click(); }); });
    connect(ui->flexMSEntry, &FlexGrid::rowColChanged, this,
            [this] { guardEvent(kObject, QStringLiteral("flexMSEntry_EnterCell"), [&] { flexMSEntry_EnterCell(); }); });
    connect(ui->flexMSEntry, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        guardEvent(kObject, QStringLiteral("flexMSEntry_DblClick"), [&] { flexMSEntry_DblClick(index.column()); });
    });
    // The editor is tied to the grid, and the lines draw their cells through renderLine, so every
    // redraw reflects the line's current fields.
    editor_ = std::make_unique<GridEditor>(ui->flexMSEntry);
    lines_ = std::make_unique<RequestLines>(*ui->flexMSEntry, [this](const ChargeLine& l, int row) { return renderLine(l, row); });
    onEscape([this] { guardEvent(kObject, QStringLiteral("Form_KeyDown"), [&] { cmdClose_Click(); }); });
    connectEditor(this, *editor_, *ui->flexMSEntry, kObject, &frmCommEntryPres::txtEntry_Commit, "txtEntry_KeyPress");
    keepTypingForSaves(*editor_, this, {ui->cmdSave, ui->cmdPrintSave, ui->cmdPinrtPresSave}, [this] { updateSaveButtons(); });
    // The blink timer is started by Form_Load and stopped by Form_Unload.
    timerB_ = blinkTimer(this);
}

frmCommEntryPres::~frmCommEntryPres() = default;

// Grid rows and line numbers are the same here: row 0 is the heading and line r sits on grid row
// r.
FlexGrid* frmCommEntryPres::grid() const { return ui->flexMSEntry; }
ChargeLine& frmCommEntryPres::line(int row) { return lines_->line(row); }
const std::vector<ChargeLine>& frmCommEntryPres::lines() const { return lines_->all(); }
void frmCommEntryPres::redrawLine(int row) { lines_->redraw(row); }

// The cells of a line: a closed (cancelled or delayed) line shows its state for the dosage and XXX for its figures.
QStringList frmCommEntryPres::renderLine(const ChargeLine& l, int row) const {
    // A line that is not open is cancelled or delayed.
    const bool closed = !l.isOpen();
    QStringList cells(kCols);
    drawRequestCells(cells, l, requestColumns<frmCommEntryPres>());
    cells[colNo] = lineNumberText(l, row);
    cells[colStock] = closed ? kXXX : plain(l.stockOnHand);
    // A closed line shows "[#]", a discounted one "[%]" and any other "[ ]".
    cells[colSCDiscount] = closed ? kClosed : l.discounted ? kDiscounted : kNoDiscount;
    cells[colOutPrice] = l.referencePrice.toString();
    cells[colPriceKept] = l.basePrice.toString();
    return cells;
}

// Header slots used here include 2 the name, 3 the doctor, 5 the slip number, 6 the total and 7
// the ID number for the profile and the posted list.
QString frmCommEntryPres::patInfo(int index) const { return patInfoText(*this, index); }

void frmCommEntryPres::setPatInfo(int index, const QString& text) { setPatInfoText(*this, index, text); }

// ---- Loading.

RequestItem frmCommEntryPres::searchItem(const QString& code, const QString& locationId) const {
    // Without a drug component it raises error 91. Every call also stores the search result in the
    // global gDrugFound. An item not found comes back with found false and default fields.
    RequestItem item;
    if (!mdlMain.gDrug) throw AppError(91, kObject, QStringLiteral("Object variable or With block variable not set"));
    libDrug::DrugObject& d = mdlMain.gDrug->Drug();
    mdlMain.gDrugFound = d.SearchDrug(code, locationId);
    if (!mdlMain.gDrugFound) return item;
    item = RequestItemOf(d);
    item.found = true;
    return item;
}

// The editor kinds are 1 for the code and dosage columns, which take companion entry, 2 for the
// Issued column, and 0 for the rest. The length limits are 8 characters for the dosage and 5 for
// the requested quantity; 0 sets no limit.
void frmCommEntryPres::layoutGrid() {
    // Columns the editor never opens on; the kind of companion and the longest text of the others.
    exempt_ = {0, 2, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25};
    editorKind_.fill(0);
    editorKind_[colCode] = editorKind_[colDosage] = 1;
    editorKind_[colIssued] = 2;
    maxLength_.fill(0);
    maxLength_[colDosage] = 8;
    maxLength_[colRequested] = 5;

    FlexGrid& g = *grid();
    // Laying out the grid also empties the list of lines, so Form_Load rebuilds it from scratch.
    g.clearRows();
    g.setCols(kCols);
    lines_->setLines({});
    // The quantity captions change for the one client code tested here.
    const bool bextal = mdlMain.gClientCode == QLatin1String("BEXTAL");
    QStringList h{QString(), QStringLiteral("Code"), QStringLiteral("Product Description"), QStringLiteral("Dosage Frq."),
                  bextal ? QStringLiteral("Qty Requested") : QStringLiteral("Requested"),
                  bextal ? QStringLiteral("Qty Issued") : QStringLiteral("Issued"), QStringLiteral("Stock"),
                  QStringLiteral("Amount"), QStringLiteral("Remarks"), QStringLiteral("SellPriceIn"),
                  QStringLiteral("RequestNumber"), QStringLiteral("S.C. Discount"), QStringLiteral("Requesting Nurse"),
                  QStringLiteral("Request Date"), QStringLiteral("Mark"), QStringLiteral("OldAmount"), QString(), QString(),
                  QString(), QStringLiteral("Generic Request"), QString(), QString(), QString(), QString(), QString(),
                  QString(), QStringLiteral("BarCode"), QString()};
    g.setHeaders(h);
    // The widths are proportional to the grid, but at least 15000 twips. For w = 15000, a = 789
    // and b = lround(937.5 + 300) = 1238, so the description column gets 5a = 3945 twips.
    const int w = std::max(pixelsToTwips(g.width()), 15000);
    const int a = static_cast<int>(std::lround(w / 19.0)), b = static_cast<int>(std::lround(w / 16.0 + 300));
    const int widths[kCols] = {300, b, 5 * a, 2 * a, 2 * a - 200, 2 * a - 200, 2 * a - 500, 2 * a, 5 * a, 0, 0, b + 300,
                               5 * a, 2 * b, 0, 0, 0, 0, 0, 5 * b, 0, 0, 0, 0, 500, 500, b, 0};
    // Columns whose width is 0 stay in the grid but are not seen.
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
    layoutPreviousOrders(*ui->flexMSHPrevious);
}

// A linear search over the list layoutGrid sets.
bool frmCommEntryPres::ExcemptCol(int col) const {
    return std::find(exempt_.begin(), exempt_.end(), col) != exempt_.end();
}

// Nothing guards against a second call: each call resets the outcome flags, slips and grid and
// loads again.
void frmCommEntryPres::Form_Load() {
    const Loading loading(loading_);
    // Every opening starts as "not served": only a posting tells the console to reload its list.
    CancelledForm = true;
    ListSaved = false;
    postedHere_ = false;
    slips_.clear();
    layoutGrid();
    // The target-location labels are shown only for the one client code tested here.
    if (mdlMain.gClientCode != QLatin1String("KQV")) {
        ui->Label1_13->hide();
        ui->lblTargetLocationID->hide();
    }
    FlexGrid& g = *grid();
    auto patient = mdlMain.gPatient ? mdlMain.gPatient : std::make_shared<libPatient::Patient>();
    // An ID that is blank after trimming skips the lookup; the header then stays empty and no
    // lines load.
    const bool found = !PatientID.trimmed().isEmpty() && patient->LoadInfo(PatientID);
    senior_ = false;
    if (found) {
        const QString adm = patient->AdmissionNumber.trimmed();
        showPatientFlags(adm, *ui->lblExecPackage, *ui->lblTorvena);
        // The window keeps the patient it looked up: every posted row is written under it.
        hospNum_ = patient->HospitalNumber;
        idNum_ = patient->AdmissionNumber;
        roomId_ = patient->RoomNumber;
        showRequestHeader(*this, *patient, RequestedStationID, *ui->txtDocCode);
        if (IsPharmaSwitchOn(QStringLiteral("18"))) ui->cmdPrintBarCode->hide();
        showRoomMarkup(adm, *ui->lblMarkUp, *ui->lblRoomClass);
        // The markup is parsed from the label showRoomMarkup just filled, so that call must come
        // first; this window's context has no account.
        priceContext_ = PriceContext::forPatient(adm, QString(), vb::Val(ui->lblMarkUp->text()));
        senior_ = patient->SeniorCitizen;
        showSeniorDiscount(senior_, *ui->chkSenior, *ui->txtDiscount);
        // For a non-senior the discount column is given width 0 and never appears.
        if (!senior_) g.setColWidth(colSCDiscount, 0);

        db::Recordset rs = ListPendingPrescription(PatientID, isHomeMed);
        showTargetLocation(rs, *ui->lblTargetLocationID);
        // Each pending row is searched at this location; the search also sets gDrugFound on every
        // pass.
        for (; !rs.EOF_(); rs.MoveNext()) {
            const RequestItem item = searchItem(rs.text(QStringLiteral("Drug Code")), mdlMain.gLocationID);
            if (!item.found) continue;  // an item not kept at this location is not listed
            lines_->append(loadedLine(rs, item));
            Mark_FixedPrice();
        }
        refreshTotal();
        LoadListProfile(patInfo(7), lines_->has(1) ? lines_->line(1).itemId : QString(), 1);
    }
    showAntibioticClasses(*ui, *ui->Frame4, [this] { MarkAntiBiotic(); });
    // The VIP tag is read only for a patient that was found; the && keeps GetPatientTags from
    // running otherwise.
    showOpenedButtons(*ui, senior_, found && GetPatientTags(patient->AdmissionNumber).VIP);
    ui->cmdPinrtPresSave->setEnabled(false);
    timerB_->start();
    // Painting keeps the current cell where it is.
    MarkMedicare();
    openAtFirstLine(g, loading_, ScanRow);
    flexMSEntry_EnterCell();
    // For a senior the editor is closed after the enter-cell handler has opened it.
    if (senior_) editor_->close();
}

// The amount of a loaded line is priced for its requested quantity, using the take-home load
// rules.
ChargeLine frmCommEntryPres::loadedLine(const db::Recordset& rs, const RequestItem& item) {
    ChargeLine l;
    takeRequestItem(l, item);
    readRequestRow(l, rs, QStringLiteral("Issued"), QStringLiteral("clsCurrentUser"));
    l.grossText = rs.text(QStringLiteral("Amount"));
    l.requestedItemId = item.DrugCode;
    setLineAmount(l, priceItem(l, l.requested).amountText);
    return l;
}

// The line's unit, base and out-patient prices and its fixed charge by the take-home list's prices of its
// item; the result's amount is for qty.
PriceResult frmCommEntryPres::priceItem(ChargeLine& l, double qty) const {
    // The unit and base prices are both set to the priced unit, and the reference price to the
    // priced out price.
    const ItemPrices prices = ItemPrices::read(l.itemId, mdlMain.gLocationID, priceContext_);
    const PriceResult p = priceLine(PricingRules::takeHomeLoad(), priceContext_, prices, qty);
    l.unitText = p.unitText;
    l.unitPrice = l.basePrice = Currency::fromDouble(vb::Val(p.unitText));
    l.referencePrice = Currency::fromDouble(vb::Val(p.referenceText));
    l.fixedCharge = prices.fixedCharge;
    return p;
}

void frmCommEntryPres::Mark_FixedPrice() { markFixedPrices(*lines_); }

void frmCommEntryPres::MarkAntiBiotic() { markAntibiotics(*lines_, 2); }

void frmCommEntryPres::MarkMedicare() {
    FlexGrid& g = *grid();
    // Rows from 1 whose item is not a medicare item get columns 1 to 19 shaded; a row without a
    // line is tested with an empty code.
    for (int r = 1; r < g.Rows(); ++r) {
        if (IsMedicareItem(lines_->has(r) ? lines_->line(r).itemId.trimmed() : QString())) continue;
        for (int c = 1; c <= 19; ++c) g.matrix()->setCellBackColor(r, c, kNonMedicare);
    }
}

// A row without a line passes no line to the profile.
void frmCommEntryPres::LoadListProfile(const QString& idNum, const QString& itemCode, int row) {
    showLineOrders(*ui->flexMSHPrevious, lines_->has(row) ? &lines_->line(row) : nullptr, idNum, itemCode, true);
}

// ---- Line tests and totals.

bool frmCommEntryPres::BlankRow(int row) const { return !lines_->has(row) || lines_->line(row).isBlank(); }

bool frmCommEntryPres::isClosed(int row) const { return lines_->has(row) && !lines_->line(row).isOpen(); }

// An open line is savable only with a quantity and an amount above zero, an item, a dosage, no
// generic placeholder and, in barcode mode, a scan. For example, quantity 2 with amount 0 is not
// savable.
bool frmCommEntryPres::CanSaveRow(int row) const {
    if (BlankRow(row)) return false;
    // A cancelled or delayed line is settled by its mark, whatever its quantity holds.
    if (isClosed(row)) return true;
    const ChargeLine& l = lines_->line(row);
    return l.quantity > 0 && l.amount > Currency() && !l.itemId.trimmed().isEmpty() && !l.dosageId.trimmed().isEmpty() && !l.generic &&
           (!mdlMain.gCheckBarCode || l.scanned);
}

bool frmCommEntryPres::canSave() const {
    return linesSaveable(*lines_, [this](int row) { return CanSaveRow(row); });
}

// Returns the first row, counted from 1, whose savable, not-cancelled line is inactive at this
// location, or 0 if there is none. Delayed lines are still searched.
int frmCommEntryPres::InactiveDrugs() {
    for (int r = 1; r <= lines_->count(); ++r) {
        const ChargeLine& l = lines_->line(r);
        if (!CanSaveRow(r) || l.state == ChargeLine::State::Cancelled) continue;
        const RequestItem item = searchItem(l.itemId.trimmed(), mdlMain.gLocationID);
        if (item.found && item.inactive) return r;
    }
    return 0;
}

QString frmCommEntryPres::TotalCharges() const { return lines_->sumText(); }

void frmCommEntryPres::refreshTotal() { setPatInfo(6, totalText(lines_->sum())); }

// In barcode mode the current row must also be scanned before the buttons light up.
void frmCommEntryPres::updateSaveButtons() {
    const FlexGrid& g = *grid();
    bool ok = canSave();
    if (ok && mdlMain.gCheckBarCode) {
        const int row = g.Row();
        ok = lines_->has(row) && lines_->line(row).scanned;
    }
    // Typing not yet committed may make a line savable: the save commits it first. A list is saved once:
    // after its posting only the prescription and the closing are left.
    ok = (ok || editor_->pending()) && !postedHere_;
    for (QWidget* b : {static_cast<QWidget*>(ui->cmdSave), static_cast<QWidget*>(ui->cmdPrintSave),
                       static_cast<QWidget*>(ui->cmdPinrtPresSave)})
        b->setEnabled(ok);
    // Grey, they say which line holds them back and what it lacks.
    const QString why = ok || postedHere_ ? QString() : unsaveableLineText(*lines_, [this](int r) { return CanSaveRow(r); }, mdlMain.gCheckBarCode);
    ui->cmdSave->setToolTip(why.isEmpty() ? QStringLiteral("Save Entry") : why);
    ui->cmdPinrtPresSave->setToolTip(why.isEmpty() ? QStringLiteral("Save Entry") : why);
    ui->cmdPrintSave->setToolTip(why.isEmpty() ? QStringLiteral("Print/Save Entry") : why);
}

// ---- The cell editor.

void frmCommEntryPres::flexMSEntry_EnterCell() {
    if (loading_) return;
    const FlexGrid& g = *grid();
    const int row = g.Row();
    if (row < 1 || row >= g.Rows()) return;
    if (mdlMain.gCheckBarCode) ScanRow = row;
    const ChargeLine* l = lines_->has(row) ? &lines_->line(row) : nullptr;
    ui->flexMSEntry->setToolTip(QStringLiteral("REMARKS: ") + (l ? l->remark : QString()));
    if (g.Col() != colSCDiscount) PutTextBox(row, g.Col());
    ui->cmdCancel->setEnabled(!senior_ && (!l || l->state != ChargeLine::State::Cancelled));
    updateSaveButtons();
    LoadListProfile(patInfo(7), l ? l->itemId : QString(), row);
}

// Columns past 25, cancelled lines, exempt columns, the discount column and posted lines get no
// editor. A delayed line can still be edited.
void frmCommEntryPres::PutTextBox(int row, int col) {
    const FlexGrid& g = *grid();
    if (row < 1 || row >= g.Rows() || col < 0 || col > 25) return;
    const ChargeLine* l = lines_->has(row) ? &lines_->line(row) : nullptr;
    if ((l && l->state == ChargeLine::State::Cancelled) || ExcemptCol(col) || col == colSCDiscount) return;
    if (l && l->posted) return;
    openCellEditor(*editor_, row, col, editorKind_[col], col == colIssued, maxLength_[col]);
}

void frmCommEntryPres::txtEntry_Commit() { commitEditor(true); }

// Returns false when no editor is open. Only the Issued column is handled here; the exact text "0"
// is refused before any check, while other zero spellings go on to checkQuantity.
bool frmCommEntryPres::commitEditor(bool moveOn) {
    if (!editor_->isOpen()) return false;
    putGridOnEditor(*grid(), *editor_);
    const int col = grid()->Col();
    if (col != colIssued) return commitEntry(moveOn);
    if (editor_->text() == QLatin1String("0")) {
        MsgBox(QStringLiteral("Zero Value is not allowed!"), vbInformation, QStringLiteral("MESSAGE"));
        return false;
    }
    if (!commitQuantity(editor_->text())) return false;
    // After an accepted quantity, moveOn sends the editor on as if End had been pressed.
    if (moveOn) txtEntry_Navigate(Qt::Key_End);
    return true;
}

void frmCommEntryPres::txtEntry_Navigate(int key) {
    if (moveEditor(this, key, colIssued)) updateSaveButtons();
}

void frmCommEntryPres::UpDown_Change(bool up) { spinQuantity(*editor_, up); }

// The steps run in order: the quantity check, the refill question, the over-stock handling and
// then the large-quantity question. Any refusal returns false and leaves the line's quantity and
// amount as they were.
bool frmCommEntryPres::commitQuantity(const QString& text) {
    const int row = grid()->Row();
    if (!lines_->has(row)) return false;
    ChargeLine& l = lines_->line(row);
    const QuantityInput in = lineQuantityInput(l, text);
    const QuantityCheckResult check = checkQuantity(in, QuantityOptions());
    if (!check.accepted) {
        ShowInfoMessage(check.message);
        return false;
    }
    const double qty = check.quantity;
    if (in.requested < qty &&
        MsgBox(QStringLiteral("Quantity of item to be dispensed is more than the number of item left for refill. Patient  has ") +
                   (l.isOpen() ? plain(l.requested) : kXXX) + QStringLiteral(" item/s left for refill. DO YOU WANT TO CONTINUE?"),
               vbQuestion | vbYesNo, QStringLiteral("DO YOU WANT TO CONTINUE?")) == vbNo) {
        editor_->setText(QStringLiteral("0"));
        return false;
    }
    QString choice;
    bool proceed = true, overStockCancelled = false;
    if (in.stockOnHand < qty) {
        // For the one client code tested, with zero on hand allowed, a quantity above stock is
        // refused with no dialog.
        if (mdlMain.gClientCode == QLatin1String("KQV") && mdlMain.gAllowZeroOnHand) {
            MsgBox(QStringLiteral("Stock is not available to fill  . Please enter quantity not greater than the stock onhand."),
                   vbInformation, QStringLiteral("MESSAGE"));
            return false;
        }
        const OverStockReply reply = askOverStock(this);
        choice = reply.logChoice;
        // A substitute with an empty code stops the commit. A chosen code replaces the line's item
        // before pricing, through the same line reference.
        if (reply.substitute) {
            if (reply.substituteCode.isEmpty()) proceed = false;
            else substituteItem(row, reply.substituteCode);
        }
        if (reply.cancelled) {
            proceed = false;
            overStockCancelled = true;
        }
    }
    // Only this commit's over-stock answer skips the large-quantity question.
    if (proceed && !overStockCancelled) {
        const double unit = l.unitPrice.toDouble();
        if (isLargeQuantity(qty, Currency::fromDouble(unit), QuantityOptions()) && frmOverQty::Ask(l.description, qty, unit, this) == 2)
            proceed = false;
    }
    // The over-stock answer is stored and the line redrawn even when the commit stops.
    l.overStockChoice = choice;
    lines_->redraw(row);
    if (!proceed) return false;
    // The accepted quantity is stored formatted with no decimals, then the line is repriced and
    // the total refreshed.
    setLineQuantity(l, vb::Format(qty, QStringLiteral("#########0")));
    priceEnteredLine(row);
    setPatInfo(6, TotalCharges());
    editor_->close();
    updateSaveButtons();
    return true;
}

// The amount of a line with an issued quantity: its fixed charge, else its unit price, times the quantity.
void frmCommEntryPres::priceEnteredLine(int row) {
    // A zero or negative quantity leaves the amount untouched after the redraw. The line's own
    // unit price is passed in, so a price set by hand holds.
    ChargeLine& l = lines_->line(row);
    lines_->redraw(row);
    if (l.quantity <= 0) return;
    const ItemPrices prices = ItemPrices::read(l.itemId.trimmed(), mdlMain.gLocationID, priceContext_);
    const PriceResult r = priceLine(PricingRules::takeHomeQuantity(), priceContext_, prices, l.quantity, l.unitPrice);
    setLineAmount(l, r.amountText);
    l.fixedCharge = prices.fixedCharge;
    lines_->redraw(row);
}

// A substitute takes the line's place: its code, description, stock, prices and barcode.
bool frmCommEntryPres::substituteItem(int row, const QString& code) {
    // An item not found at this location leaves the line unchanged and returns false. Pricing for
    // a quantity of 0 sets the prices but not the amount, which priceEnteredLine works out
    // afterwards.
    const RequestItem item = searchItem(code, mdlMain.gLocationID);
    if (!item.found) return false;
    ChargeLine& l = lines_->line(row);
    takeRequestItem(l, item);
    priceItem(l, 0);
    l.barcode = item.Barcode;
    lines_->redraw(row);
    return true;
}

void frmCommEntryPres::cmdEntry_Click() { commitEntry(true); }

// Without a drug list, or when none of a generic's drugs is picked, the typed code stands.
bool frmCommEntryPres::commitEntry(bool moveOn) {
    // Only the code and dosage columns are taken. Without moveOn the step after the companion is a
    // no-op, so the cursor stays where it is.
    if (editor_->isOpen()) putGridOnEditor(*grid(), *editor_);
    const int row = grid()->Row(), col = grid()->Col();
    if (!lines_->has(row) || (col != colDosage && col != colCode)) return false;
    CompanionSteps steps =
        companionSteps(this, &frmCommEntryPres::checkScan, &frmCommEntryPres::enterItem, &frmCommEntryPres::txtEntry_Navigate);
    steps.keepTyped = true;
    if (!moveOn) steps.next = [] {};
    return companionClick(this, *editor_, *lines_, row, col == colDosage, steps);
}

// The typed or scanned code is resolved to an item at this location. Once it is applied, the
// generic flag is cleared, which CanSaveRow requires.
bool frmCommEntryPres::enterItem(bool scanned) {
    const int row = grid()->Row();
    if (!lines_->has(row)) return false;
    const RequestItem item = requestItemFor(*lines_, row, editor_->text().trimmed(), scanned,
                                            [this](const QString& code) { return searchItem(code, mdlMain.gLocationID); });
    if (!item.found) return false;
    substituteItem(row, item.DrugCode);
    priceEnteredLine(row);
    setPatInfo(6, TotalCharges());
    lines_->line(row).generic = false;
    lines_->redraw(row);
    return true;
}

// The scanned code against the line's barcode.
void frmCommEntryPres::checkScan() {
    const int row = grid()->Row();
    if (!lines_->has(row)) return;
    // Scanning again puts the line's item code back in the editor.
    ScanSteps steps =
        scanSteps(this, &frmCommEntryPres::cmdCancel_Click, &frmCommEntryPres::enterItem, &frmCommEntryPres::advanceScan);
    steps.scanAgain = [&] { editor_->setText(lines_->line(row).itemId); };
    checkRowScan(*lines_, row, *editor_, steps, this);
}

void frmCommEntryPres::advanceScan() {
    // ScanRow moves on to the next row to scan, and the editor reopens on its code cell.
    ScanRow = advanceScanRow(*lines_, *editor_, ScanRow, colCode);
    PutTextBox(ScanRow, colCode);
    updateSaveButtons();
}

// A double-click on the senior-discount cell toggles the discount; on the amount it offers a new price.
void frmCommEntryPres::flexMSEntry_DblClick(int col) {
    // Missing, closed or posted lines ignore double-clicks.
    const int row = grid()->Row();
    if (!lines_->has(row) || isClosed(row) || lines_->line(row).posted) return;
    ChargeLine& l = lines_->line(row);
    // With a 20% rate, an amount of 100 keeps "100" as its gross and becomes 80; toggling back
    // restores "100" exactly.
    if (col == colSCDiscount && senior_) {
        const double rate = vb::Val(ui->txtDiscount->text());
        if (l.discounted) {
            // The amount before the discount is kept: no division by the rate.
            setLineAmount(l, l.grossText);
            l.discounted = false;
        } else {
            const double a = l.amount.toDouble();
            l.grossText = l.amountText;
            setLineAmount(l, plain(a - rate / 100 * a));
            l.discounted = true;
        }
        lines_->redraw(row);
        refreshTotal();
        return;
    }
    if (col == colAmount && !BlankRow(row) && mdlMain.gAllowPriceChange) {
        // The quantity is capped at 32766 before it is converted to the dialog's integer argument.
        const frmPriceInOut::Result r = frmPriceInOut::Ask(l.description, vb::CInt(std::min(l.quantity, 32766.0)), l.unitPrice.toDouble(),
                                                           l.basePrice.toDouble(), l.amount.toDouble(), this);
        if (!r.proceeded) return;
        setLineAmount(l, vb::Format(r.TotalAmount, QStringLiteral("#######0.00")));
        // The new price stays the line's price for a later quantity change.
        const QString price = vb::Format(r.ItemPrice, QStringLiteral("#######0.00"));
        l.unitText = price;
        // Setting both the unit and base price makes priceEnteredLine, which prices from the unit
        // price, keep the new price when the quantity changes.
        l.unitPrice = l.basePrice = Currency::fromDouble(vb::Val(price));
        lines_->redraw(row);
        refreshTotal();
    }
}

// Each tick of timerB_ blinks the VIP label.
void frmCommEntryPres::timerB_Timer() { blinkVip(*ui->lblVIP); }

// ---- Line marks.

// A cancelled or delayed line: its state in the dosage column; the quantity, stock and amount are shown
// closed. Marking again changes nothing else.
void frmCommEntryPres::markLine(int row, const QString& state) {
    ChargeLine& l = lines_->line(row);
    // A cancelled quantity is stored as the negative of its size: 3 becomes -3, and marking again
    // gives -3 again. A zero quantity becomes XXX.
    if (state == kCancelled) {
        const double q = std::abs(l.quantity);
        setLineQuantity(l, q > 0 ? plain(-q) : kXXX);
        l.state = ChargeLine::State::Cancelled;
    } else {
        setLineQuantity(l, kXXX);
        l.state = ChargeLine::State::Delayed;
    }
    // The amount becomes XXX, so the line drops out of the total, and the state goes into the
    // remark.
    setLineAmount(l, kXXX);
    l.remark = state;
    lines_->redraw(row);
    refreshTotal();
    editor_->close();
    updateSaveButtons();
    if (grid()->isEnabled()) grid()->setFocus();
}

void frmCommEntryPres::cmdCancel_Click() { closeCurrentLine(QStringLiteral("Are you sure to cancel the request?"), kCancelled); }

void frmCommEntryPres::cmdDelay_Click() { closeCurrentLine(QStringLiteral("Are you sure to delay this item?"), kDelayed); }

// The current line, unless blank or posted, takes the state after the user's yes.
void frmCommEntryPres::closeCurrentLine(const QString& question, const QString& state) {
    const int row = grid()->Row();
    // Nothing is asked for a blank or posted line.
    if (BlankRow(row) || lines_->line(row).posted) return;
    if (MsgBox(question, vbYesNo | vbQuestion) != vbYes) return;
    markLine(row, state);
}

void frmCommEntryPres::cmdDocCode_Click() {
    lookUpDoctor(*ui->txtDocCode, [this](const QString& name) { setPatInfo(3, QStringLiteral(" DR. ") + name); }, grid());
}

// ---- Closing.

void frmCommEntryPres::cmdClose_Click() {
    // CancelledForm becomes false only when something was posted in this opening.
    CancelledForm = postedHere_ ? false : true;
    close();
}

// Asked only while a filled line is left unsaved.
bool frmCommEntryPres::askToClose() {
    // No question is asked while closing after a save, once the list is saved, or when there are
    // no lines at all.
    if (closing_ || ListSaved || lines_->count() == 0) return true;
    return MsgBox(QStringLiteral("You have unsaved entry.  Do you wish to exit?"), vbYesNo | vbQuestion) == vbYes;
}

// Declining the question keeps the window open.
void frmCommEntryPres::Form_QueryUnload(bool& cancel, UnloadMode) { cancel = !askToClose(); }

void frmCommEntryPres::Form_Unload() {
    // closing_ is set so a later close asks nothing.
    closing_ = true;
    timerB_->stop();
}

// ---- Saving.

bool frmCommEntryPres::HasDuplicateActiveLines(int codeCol, int compareCol) const {
    Q_UNUSED(codeCol);
    Q_UNUSED(compareCol);
    const std::vector<ChargeLine>& ls = lines_->all();
    // Cancelled, delayed and blank lines post nothing and are never duplicates; two lines of one item
    // with the same amount are.
    auto active = [&](size_t i) { return ls[i].isOpen() && !ls[i].itemId.trimmed().isEmpty(); };
    for (size_t r = 0; r < ls.size(); ++r) {
        if (!active(r)) continue;
        for (size_t q = r + 1; q < ls.size(); ++q)
            if (active(q) && ls[q].itemId.trimmed() == ls[r].itemId.trimmed() &&
                ls[q].amountText.trimmed().toLower() == ls[r].amountText.trimmed().toLower())
                return true;
    }
    return false;
}

// True while any open line with an item is not yet posted.
bool frmCommEntryPres::checkUnPrinted() const {
    for (const ChargeLine& l : lines_->all())
        if (l.isOpen() && !l.posted && !l.itemId.trimmed().isEmpty()) return true;
    return false;
}

// The refusals before anything is written, in their order; false stops the save with its message.
bool frmCommEntryPres::checksBeforeSave() {
    // The duplicate test comes first, then the doctor, then the stock checks; the first failure
    // shows its message and returns false.
    if (HasDuplicateActiveLines(colCode, colAmount)) {
        MsgBox(QStringLiteral("There are duplicate Medicine in the grid!"), vbExclamation);
        return false;
    }
    if (ui->txtDocCode->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("pls add requesting doctor.."), vbInformation, QStringLiteral("Message"));
        ui->txtDocCode->setFocus();
        return false;
    }
    StockChecks checks;
    checks.shortStock = QStringLiteral("Item(s) in the list has insufficient stocks. Unable to process request.");
    checks.largeLimit = Currency::fromRaw(50000000);
    checks.largeQuestion =
        QStringLiteral("Please verify entered Medicines. Some entries exceeded (P)5000.00. Proceed with transaction?");
    checks.largeTitle = QStringLiteral("MESSAGE");
    checks.stockNotAvailable =
        QStringLiteral(" ==> Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.");
    return passStockChecks(*lines_, checks);
}

// Refused and Stopped both leave the window and its lines as they are; only Posted means
// postPasses committed. The save button is greyed out once the first checks pass.
frmCommEntryPres::SaveOutcome frmCommEntryPres::save(bool printSlips) {
    FlexGrid& g = *grid();
    if (!checksBeforeSave()) return SaveOutcome::Refused;
    ui->cmdSave->setEnabled(false);
    if (!canSave()) {
        MsgBox(QStringLiteral("Entries has incomplete information.  Please check."), vbExclamation);
        return SaveOutcome::Stopped;
    }
    if (const int n = InactiveDrugs(); n >= 1) {
        MsgBox(QStringLiteral("Drug in line ") + QString::number(n) + QStringLiteral(" was set to inactive.") +
                   QStringLiteral("\nPlease refer to pharmacy warehouse staff or choose another drug."),
               vbExclamation);
        g.setCol(colCode);
        g.setFocus();
        return SaveOutcome::Stopped;
    }
    // Every line to post must be kept at this location, or the list is not posted at all.
    for (int r = 1; r <= lines_->count(); ++r) {
        const ChargeLine& l = lines_->line(r);
        if (!l.isOpen() || l.posted || l.itemId.trimmed().isEmpty()) continue;
        if (!searchItem(l.itemId.trimmed(), mdlMain.gLocationID).found) {
            MsgBox(QStringLiteral("The item of line ") + QString::number(r) + QStringLiteral(" (") + l.itemId.trimmed() +
                       QStringLiteral(") is not found at this location. Nothing was saved."),
                   vbExclamation);
            return SaveOutcome::Stopped;
        }
    }
    // The supervisor approves a list that passed every check.
    QString approver;
    // With validation on, an empty answer from the password dialog refuses the save before
    // anything is written.
    if (mdlMain.gHasValidation) {
        approver = frmDeletePassword::Ask(true);
        if (approver.isEmpty()) {
            MsgBox(QStringLiteral("Invalid Password."), vbInformation, QStringLiteral("MESSAGE"));
            return SaveOutcome::Refused;
        }
    }
    const QString target = ui->lblTargetLocationID->text().trimmed();
    try {
        postPasses(approver, target);
    } catch (const Refusal& r) {
        showRefusal(r);
        updateSaveButtons();
        return SaveOutcome::Refused;
    } catch (const std::exception& e) {
        // Nothing was written: the window stays open with its lines, so the user can try again; the
        // database's own text goes to the log only.
        tellSaveFailure(QStringLiteral("The take-home medicines of %1").arg(patInfo(2).trimmed()), e);
        updateSaveButtons();
        return SaveOutcome::Refused;
    }
    if (printSlips) {
        // Slips are printed only after the commit, one at a time.
        for (const QString& slip : slips_) {
            try {
                PrintChargeSlip(slip, false);
            } catch (const std::exception& e) {
                // The list is posted: a printing failure is told and the rest still print.
                MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
            }
        }
    }
    return SaveOutcome::Posted;
}

// All passes of one save in one transaction: each pass is one slip of at most MaximumReceiptEntry lines
// with its own number; the cancelled lines are closed at the station with them. Nothing stays of a
// save that fails.
void frmCommEntryPres::postPasses(const QString& approver, const QString& target) {
    // perSlip splits the lines into slips: with a maximum of 10, 23 lines post as slips of 10, 10
    // and 3. A maximum below 1 puts every line on a single slip.
    const QString adm = idNum_.trimmed();
    const int perSlip = mdlMain.gMaximumReceiptEntry >= 1 ? mdlMain.gMaximumReceiptEntry : std::numeric_limits<int>::max();
    std::vector<int> toPost, cancelled;
    // Delayed lines are skipped, cancelled lines are collected to be closed, and open lines that
    // are unposted and have an item are posted.
    for (int r = 1; r <= lines_->count(); ++r) {
        if (!CanSaveRow(r)) continue;
        const ChargeLine& l = lines_->line(r);
        if (l.state == ChargeLine::State::Delayed) continue;
        if (l.state == ChargeLine::State::Cancelled) {
            cancelled.push_back(r);
            continue;
        }
        if (!l.posted && !l.itemId.trimmed().isEmpty()) toPost.push_back(r);
    }
    PostingPolicy policy;
    policy.right = UserRights::ProcessRequest;
    using Step = PostingPolicy::Step;
    policy.lineSteps = {Step::StockCard, Step::VerifyId, Step::Custom};
    // After its stock-card and ID steps, each posted line has its over-stock choice logged and its
    // home-medicine request stamped with the slip number and quantity.
    policy.custom = [adm](const PostingLine& line, const QString& number) {
        logOverStockChoice(line);
        StampHomeMedLine(adm, line.card.RequestNumber, line.requestItemId, number, line.card.Quantity);
    };
    // With switch 22 on, the admission number is used as the series key; otherwise the key is
    // empty.
    const QString seriesKey = IsPharmaSwitchOn(QStringLiteral("22")) ? adm : QString();
    const ChargeDocument charge = requestCharge(hospNum_, idNum_, roomId_, ui->txtDocCode->text().trimmed());
    const StockCardProfile profile = requestIssueProfile(QStringLiteral("I"));
    const SessionContext session = currentSession();
    QStringList slips;
    std::map<int, QString> slipOf;
    // The cancellations, every slip and the stock rechecks all run on this one transaction; a
    // throw before commit leaves none of them.
    db::Transaction t(SessionConnection());
    for (int r : cancelled) {
        const ChargeLine& l = lines_->line(r);
        if (!l.requestNumber.trimmed().isEmpty()) CancelHomeMedLine(adm, l.requestNumber, l.requestedItemId, mdlMain.gEmployeeCode);
    }
    for (size_t first = 0; first < toPost.size(); first += static_cast<size_t>(perSlip)) {
        PostingDocument doc;
        doc.session = session;
        doc.seriesKey = seriesKey;
        doc.approver = approver;
        const size_t end = std::min(toPost.size(), first + static_cast<size_t>(perSlip));
        for (size_t i = first; i < end; ++i) {
            const ChargeLine& l = lines_->line(toPost[i]);
            PostingLine line = requestPostingLine(charge, l, profile, session);
            // A line without an amount is charged at the item's selling price.
            if (l.amount <= Currency())
                line.card.Amount = searchItem(line.card.ItemID, mdlMain.gLocationID).SellingPriceIn * line.card.Quantity;
            line.card.TargetLocationID = target;
            line.card.CreditMemoNum = l.requestedItemId;
            doc.lines.push_back(line);
        }
        // Each slip's number is recorded both in order and against each of its rows, so the stock
        // recheck can name the slip of every line.
        const QString number = DocumentPoster(policy).post(doc).number;
        slips << number;
        for (size_t i = first; i < end; ++i) slipOf[toPost[i]] = number;
    }
    // The stock balance is rechecked for each posted line, except for the one client code tested
    // here.
    if (mdlMain.gClientCode != QLatin1String("QURA"))
        for (int r : toPost)
            RecheckStockBalance(lines_->line(r).itemId.trimmed(), mdlMain.gLocationID, slipOf[r], hospNum_.trimmed(), adm);
    t.commit();
    // The marks follow the commit, so a failed save leaves no line marked as posted.
    for (int r : toPost) {
        lines_->line(r).posted = true;
        lines_->redraw(r);
    }
    // A save that only cancelled lines still counts as saved; one with nothing to post or cancel
    // commits an empty transaction and leaves the flags unchanged.
    ListSaved = !toPost.empty() || !cancelled.empty();
    slips_ = slips;
    // Slot 5 shows the last slip's number.
    if (!slips.isEmpty()) setPatInfo(5, slips.last());
    if (ListSaved) {
        postedHere_ = true;
        CancelledForm = false;
    }
}

// What the cell editor shows is what is saved: each save road puts its typing through the checks of Enter first.
bool frmCommEntryPres::commitTypingFirst() {
    // When the typed text fails the Enter checks, the save stops before anything else.
    return commitTyping(*editor_, [this] { return commitEditor(false); });
}

void frmCommEntryPres::cmdSave_Click() {
    if (!commitTypingFirst()) return;
    // The window closes only after a posting; closing_ keeps askToClose quiet.
    if (save(false) == SaveOutcome::Posted) {
        closing_ = true;
        close();
    }
}

void frmCommEntryPres::cmdPrintSave_Click() {
    if (!commitTypingFirst()) return;
    // The doctor is checked here before ClearChargePrint runs, even though save checks it again.
    if (ui->txtDocCode->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("pls add requesting doctor.."), vbInformation, QStringLiteral("Message"));
        ui->txtDocCode->setFocus();
        return;
    }
    if (zeroValueRefused(*lines_)) return;
    // For the hospital this switch tests, the prescription prints before the save.
    if (mdlMain.gPharmaSwitches->IsBrantleHospital()) cmdPrintPrescription_Click();
    ui->cmdPrintSave->setEnabled(false);
    // The earlier charge prints for this host, ID and slip number are cleared before saving.
    ClearChargePrint(mdlMain.gHostID, patInfo(7).trimmed(), patInfo(5).trimmed(), false);
    // A save that posted nothing keeps the window and its lines.
    if (save(true) == SaveOutcome::Posted) {
        closing_ = true;
        close();
    } else {
        updateSaveButtons();
    }
}

void frmCommEntryPres::cmdPinrtPresSave_Click() {
    if (!commitTypingFirst()) return;
    // The duplicate check is made before any print; cmdPrintSave_Click and save then run their own
    // checks again.
    if (HasDuplicateActiveLines(colCode, colAmount)) {
        MsgBox(QStringLiteral("There are duplicate Medicine in the grid!"), vbExclamation);
        return;
    }
    cmdPrintSave_Click();
}

// ---- Printing.

// One committed slip, straight to the printer (a PDF in the PDF folder on a workstation without one).
void frmCommEntryPres::PrintChargeSlip(const QString& slip, bool barcode) {
    ChargeSlipArgs a = requestSlipArgs(*this, slip, lines_->has(1) ? lines_->line(1).nurse.trimmed() : QString(), mdlMain.gHostID);
    SlipPrintPolicy policy;
    policy.reportFile = barcode ? QStringLiteral("ChargeSlip_BarCode.rpt") : QStringLiteral("ChargeSlip.rpt");
    policy.road = SlipPrintPolicy::Road::CopiesOnly;
    policy.reprintRoad = reprint::postedOutPatient();
    SlipPrinter(policy).print(a);
    // Printing also marks the opening as served.
    CancelledForm = false;
}

// The barcode slips of the lists posted in this opening.
void frmCommEntryPres::cmdPrintBarCode_Click() {
    // Before any posting in this opening slips_ is empty, so nothing prints.
    for (const QString& slip : slips_) PrintChargeSlip(slip, true);
}

void frmCommEntryPres::cmdPrintPrescription_Click() {
    // Printing writes nothing: the station's request quantities stay as the station entered them.
    printPrescription(patInfo(7), ui->txtDocCode->text(), true);
}

// Opens the posted list for the ID in slot 7.
void frmCommEntryPres::cmdPosted_Click() { openPostedList(patInfo(7)); }

}  // namespace rv

namespace rv {

void registerTakeHomeWindows() {
    // The take-home window is registered along with the refill windows. isHomeMed defaults to
    // true, and both IDs are trimmed before Load runs. The result reports the opening and the
    // CancelledForm read after the modal showing ends.
    registerWindow(QStringLiteral("frmCommEntryPres"), [](const QVariantMap& p) {
        WindowResult r;
        // The right is read again at opening, so a right taken away since the console loaded holds at once.
        if (!mayProcessRequests()) return r;
        frmCommEntryPres w(mdlMain.gMainConsole);
        w.isHomeMed = p.value(QStringLiteral("isHomeMed"), true).toBool();
        w.RequestedStationID = p.value(QStringLiteral("RequestedStationID")).toString().trimmed();
        w.PatientID = p.value(QStringLiteral("PatientID")).toString().trimmed();
        w.Load();
        r.opened = true;
        ShowModal(w);
        r.cancelledForm = w.CancelledForm;
        return r;
    });
    registerRefillWindows();
}

}  // namespace rv
