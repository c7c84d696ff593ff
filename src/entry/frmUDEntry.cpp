/*
 * Runs the unit-dose dispensing window on top of ChargeWindow, configured by the description that
 * unitDoseDescription builds. loadWindow fills the patient header, then LoadUnitDoseList rebuilds
 * the lines together with marks_, a vector indexed by grid row whose entry 0 stands for the header
 * row. setMark turns a mark into the line's Open or Cancelled state, and renderLine turns it into
 * the cell texts. Save goes through ChargeWindow::Save: validateExtra checks every issued line
 * first, preparePosting hands the document a preface that records the discontinues, and printSlip
 * prints the slip just posted. mSaveDone makes any later Save return false.
 */
#include "entry/frmUDEntry.h"
#include "ui_frmUDEntry.h"
#include "charging/DocumentPoster.h"
#include "common/AccountPrices.h"
#include "common/Helpers.h"
#include "common/PatientChecks.h"
#include "common/Staging.h"
#include "common/mdlMain.h"
#include "components/PickList.h"
#include "components/libDrug.h"
#include "components/libListDrugs.h"
#include "components/libPatient.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/RequestGrid.h"
#include "entrykit/SlipPrinter.h"
#include "platform/PrintFault.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "printing/DocumentSetup.h"
#include "printing/PdfPrinting.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace rv {

namespace {

// The object name for the shared drug object and for the events that guardEvent reports.
const QString kObject = QStringLiteral("frmUDEntry");
// Compared with the drug's OralOrInjectible in LoadUnitDoseList; an empty filter lists every order
// instead.
const QString kUnitDoseOnly = QStringLiteral("O");

using vb::plain;
using C = GridEditor::Companion;

// One drug object is shared under this name, and each SearchDrug refills its fields, so read them
// right after the search they belong to.
libDrug::DrugObject& drug() { return drugObject(kObject); }

ChargeWindowDescription unitDoseDescription() {
    ChargeWindowDescription s;
    s.objectName = kObject;
    s.title = QStringLiteral("Automatic Dispensing ( Unit Dose )");
    // One entry per Col value in order, 0 to 10; the two unnamed entries are colPrice and
    // colRequestNumber, which renderLine fills with the price and the request number.
    s.columns = {{"<#", 400},
                 {"<Code", 1100, true, C::Button, 10},
                 {"<Product Description", 3500},
                 {"<Dosage Frq.", 1400, true, C::Button, 8},
                 {"<Qty. Requested", 0},
                 {"<Qty. Issued", 1400, true, C::Spinner, 0, true},
                 {"<Stock", 1400},
                 {"<Amount", 1400},
                 {"<Remarks", 3500, true},
                 {"", 0},
                 {"", 0}};
    // colRequested and the two last columns take no role here; renderLine alone fills them.
    s.col = {frmUDEntry::colCode, frmUDEntry::colDesc, frmUDEntry::colDosage, frmUDEntry::colQty,
             frmUDEntry::colStock, frmUDEntry::colAmount, frmUDEntry::colRemarks};
    s.lines = 1;
    // A unit-dose issue of the pharmacy: it moves the stock and shows on the slip and the profile.
    s.stockCard.clinicId = QStringLiteral("UD");
    s.stockCard.communication = 2;
    s.stockCard.postOrReturn = 1;
    s.posting.series = PostingPolicy::Series::DispensingSlip;
    s.posting.right = UserRights::UnitDose;
    s.posting.lineSteps = {PostingPolicy::Step::StockCard};
    s.gridCaption = QStringLiteral("Unit Dose Orders");
    s.postedCaption = QStringLiteral("&List of Posted Medicines");
    s.clearRowCaption = QStringLiteral("&By-Pass Request");
    s.askApprover = false;
    s.frequencyIsQuantity = false;
    s.homeStepsBack = true;
    s.lastEntryColumn = frmUDEntry::colRemarks;
    s.savesWithoutLines = true;
    s.priceChange = ChargeWindowDescription::PriceChange::Never;
    s.words.notFound = {QStringLiteral("Drug code not found."), {}, vbInformation};
    s.words.substituteNotFound = {QStringLiteral("Drug not found!"), {}, vbInformation};
    return s;
}

}  // namespace

// Markers that renderLine writes into the cells of lines that are locked, by-passed or
// discontinued.
const QString frmUDEntry::kBypassed = QStringLiteral("BYPASSED");
const QString frmUDEntry::kDiscontinued = QStringLiteral("DISCONTINUED");
const QString frmUDEntry::kLocked = QStringLiteral("XXX");
const QString frmUDEntry::kVoid = QStringLiteral("!!!");
const QString frmUDEntry::kIssued = QStringLiteral("--Issued--");
const QString frmUDEntry::kDiscontinuedRemark = QStringLiteral("--Discontinued--");

// The generated form goes into the header slot; its bottom frame is placed third in the body,
// below what the base window puts there.
frmUDEntry::frmUDEntry(QWidget* parent) : ChargeWindow(unitDoseDescription(), parent), ui(std::make_unique<Ui::frmUDEntry>()) {
    ui->setupUi(headerSlot());
    body()->insertWidget(2, ui->fraBottom);
    setPreviousOrders(ui->flexMSHPrevious);
    ui->lbl_7->setBuddy(grid());
    cmdPrintSave_->setText(QStringLiteral("&Print"));
    cmdClearRow_->setToolTip(QStringLiteral("ByPass Request"));
    // Each click runs inside guardEvent under the handler's own name, so an exception is reported
    // against that event.
    auto on = [this](QAbstractButton* b, void (frmUDEntry::*handler)(), const char* name) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler, name] { guardEvent(kObject, QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(ui->cmdDiscontinue, &frmUDEntry::cmdDiscontinue_Click, "cmdDiscontinue_Click");
    on(ui->cmdDrugProfile, &frmUDEntry::cmdDrugProfile_Click, "cmdDrugProfile_Click");
    on(ui->cmdPrintBarcode, &frmUDEntry::cmdPrintBarcode_Click, "cmdPrintBarcode_Click");
    // The list modes reload on a click only, not when the load selects one.
    on(ui->Option1, &frmUDEntry::Option1_Click, "Option1_Click");
    on(ui->Option2, &frmUDEntry::Option2_Click, "Option2_Click");
    // Moving to a line refreshes the buttons and shows that item's profile; the row check skips
    // the header row and rows past the lines.
    connect(&entry(), &EntryGrid::currentLineChanged, this, [this](int row) {
        guardEvent(kObject, QStringLiteral("flexMSEntry_EnterCell"), [&] {
            updateButtons(true);
            if (row >= 1 && row <= entry().lineCount()) LoadListProfile(patInfo(7), entry().line(row).itemId, row);
        });
    });
    // Esc in the list or its editor goes to Exit first; a second Esc leaves.
    onEscape([this] {
        // Only with focus on the grid, its text box or its button, and Exit enabled, does Esc stop
        // at Exit; anywhere else it closes at once.
        const QWidget* f = focusWidget();
        GridEditor& ed = entry().editor();
        if (f && (f == grid() || f == ed.textBox() || f == ed.button()) && cmdClose_->isEnabled()) {
            ed.close();
            cmdClose_->setFocus();
            return;
        }
        guardEvent(kObject, QStringLiteral("Form_KeyDown"), [&] { cmdClose_Click(); });
    });
}

frmUDEntry::~frmUDEntry() = default;

FlexGrid* frmUDEntry::previous() const { return ui->flexMSHPrevious; }
GridEditor* frmUDEntry::editor() const { return &entry().editor(); }

// marks_.at throws for a row past the vector. Open and Issued lines stay open and can post;
// Locked, Bypassed and Discontinued lines become Cancelled, so the posting and the open-line
// checks pass them by.
void frmUDEntry::setMark(int row, Mark m) {
    marks_.at(static_cast<size_t>(row)) = m;
    ChargeLine& l = entry().line(row);
    l.state = m == Mark::Open || m == Mark::Issued ? ChargeLine::State::Open : ChargeLine::State::Cancelled;
    entry().redraw(row);
}

QStringList frmUDEntry::renderLine(const ChargeLine& l) const {
    // The row comes from the line's position in entry().lines() plus one, since grid row 1 holds
    // lines[0]; l must be an element of that vector. A row with no mark yet draws as Open.
    const size_t row = static_cast<size_t>(&l - entry().lines().data()) + 1;
    const Mark m = row < marks_.size() ? marks_[row] : Mark::Open;
    const QString price = l.isBlank() ? QString() : l.unitPrice.toString();
    const QString requested = l.requested > 0 ? plain(l.requested) : QString();
    switch (m) {
    // The ten cells fill columns 1 to 10 in order. A locked line shows kIssued in Remarks and XXX
    // in the price column; by-passed and discontinued lines keep the price.
    case Mark::Locked: return {l.itemId, l.description, kLocked, requested, kLocked, kLocked, kLocked, kIssued, kLocked, l.requestNumber};
    case Mark::Bypassed: return {l.itemId, l.description, kBypassed, kLocked, kLocked, kLocked, kLocked, kBypassed, price, l.requestNumber};
    case Mark::Discontinued:
        return {l.itemId, l.description, kDiscontinued, kVoid, kVoid, kVoid, kVoid, kDiscontinuedRemark, price, l.requestNumber};
    default:
        return {l.itemId,     l.description,
                l.dosageId,   requested,
                l.quantityText, l.isBlank() ? QString() : plain(l.stockOnHand),
                l.amountText, m == Mark::Issued ? kIssued : l.remark,
                price,        l.requestNumber};
    }
}

// ---- Loading.

void frmUDEntry::loadWindow() {
    // A fresh load may save again.
    mPosted = mSaveDone = false;
    // With no shared patient, a blank component is used. A blank PatientID or a failed LoadInfo
    // leaves patientLoaded_ false, and validateExtra then refuses the save.
    auto patient = mdlMain.gPatient ? mdlMain.gPatient : std::make_shared<libPatient::Patient>();
    patientLoaded_ = !PatientID.trimmed().isEmpty() && patient->LoadInfo(PatientID.trimmed());
    if (patientLoaded_) {
        // The window keeps the admission it loaded; the shared component may load another patient meanwhile.
        party_.idNum = patient->AdmissionNumber;
        party_.hospitalNumber = patient->HospitalNumber;
        party_.roomId = patient->RoomNumber;
        party_.name = patient->PatientName;
        // Header labels used elsewhere: 7 the admission, 5 the slip number, 6 the total that
        // showTotals writes.
        setPatInfo(7, u' ' + patient->AdmissionNumber);
        setPatInfo(0, u' ' + patient->HospitalNumber);
        setPatInfo(1, u' ' + patient->StationID + QStringLiteral(" - ") + patient->Station);
        setPatInfo(2, u' ' + patient->PatientName);
        setPatInfo(3, u' ' + patient->Doctor);
        setPatInfo(4, u' ' + patient->RoomNumber + QStringLiteral(" - ") + patient->Room);
        setPatInfo(5, u' ' + drug().Chargeslip().CurrentDispensingChargeSlip());
        setPatInfo(8, u' ' + patient->Age);
        setPatInfo(9, u' ' + patient->Sex.left(1));
        if (mdlMain.gTorvenaFlag) ui->lblTorvena->setVisible(IsTorvenaPatient(patient->AdmissionNumber));
    }
    // The list opens in unit-dose-only mode, so Option2 and the filter agree.
    ui->Option2->setChecked(true);
    LoadUnitDoseList(kUnitDoseOnly);
    if (clientIs("BEXTAL")) ui->lblTorvena->setVisible(true);
}

void frmUDEntry::LoadUnitDoseList(const QString& filter) {
    filter_ = filter;
    edited_ = false;
    entry().closeEditor();
    db::Recordset rs = drug().ListUnitDose(PatientID);
    libDrug::DrugObject& d = drug();
    std::vector<ChargeLine> lines;
    std::vector<Mark> marks{Mark::Open};
    bool listed = false;
    for (int i = 0; i < rs.RecordCount(); ++i) {
        rs.Move(i);
        // The stock and price of the dispensing location, where the issued units leave from.
        if (!d.SearchDrug(rs.text(QStringLiteral("DrugCode")), mdlMain.gLocationID)) continue;
        // With filter "O", only drugs whose OralOrInjectible is "O" stay, and modeA is true; with
        // the empty filter every drug stays and modeA is false.
        const bool modeA = filter == d.OralOrInjectible;
        if (!modeA && !filter.isEmpty()) continue;
        // Set before the RecordStatus check, so a list whose kept orders all carry "R" still
        // enables the grid, though it shows no line from them.
        listed = true;
        if (rs.text(QStringLiteral("RecordStatus")).trimmed() == QLatin1String("R")) continue;
        ChargeLine l;
        l.itemId = d.DrugCode;
        l.description = d.DrugName + u' ' + d.Description;
        l.locationId = mdlMain.gLocationID;
        l.dosageId = rs.text(QStringLiteral("DosageID"));
        l.quantity = rs.number(QStringLiteral("Quantity"));
        l.quantityText = plain(l.quantity);
        l.stockOnHand = d.Invent().StockOnHand;
        l.unitPrice = d.Invent().SellingPriceIn;
        const ShownMoney a = showMoney(Currency::fromVariant(rs.value(QStringLiteral("Amount"))), QStringLiteral("######0.00"));
        l.amount = a.value;
        l.amountText = a.text;
        l.remark = rs.text(QStringLiteral("Remark"));
        const bool issued = IsIssuedToday(PatientID.trimmed(), d.DrugCode);
        // Issued today gives Issued in unit-dose-only mode, and the line stays open; in All mode
        // it gives Locked. marks[0] is the header row's placeholder, so line i sits at marks[i +
        // 1].
        marks.push_back(!issued ? Mark::Open : modeA ? Mark::Issued : Mark::Locked);
        lines.push_back(l);
    }
    // An empty list still gets one blank line, which EntryCheck and CanSaveRow treat as nothing to
    // save.
    entry().setLineCount(std::max<int>(1, static_cast<int>(lines.size())));
    // Every grid row up to lineCount has a mark, so mark() never throws on a line row.
    marks.resize(static_cast<size_t>(entry().lineCount()) + 1, Mark::Open);
    marks_ = marks;
    for (size_t i = 0; i < lines.size(); ++i) {
        entry().line(static_cast<int>(i) + 1) = lines[i];
        // setMark comes after the copy because it rewrites the line's state from the mark.
        setMark(static_cast<int>(i) + 1, marks[i + 1]);
    }
    showTotals(TotalsStep::Item);
    FlexGrid& g = *grid();
    if (rs.RecordCount() > 0) LoadListProfile(patInfo(7), entry().line(1).itemId, 1);
    g.setEnabled(listed);
    if (listed) {
        g.setRow(1);
        g.setCol(colCode);
    }
    // A list that can be saved as loaded needs no click on a line first.
    updateButtons(false);
}

void frmUDEntry::LoadListProfile(const QString& idNum, const QString& itemId, int row) {
    FlexGrid& p = *previous();
    // The profile grid is laid out afresh first, so it ends up empty whenever a check below
    // returns early.
    layOutPreviousOrders(p);
    if (vb::Trim(idNum).isEmpty() || vb::Trim(itemId).isEmpty() || !mdlMain.gDrug) return;
    const db::Recordset rs = drug().ListProfile(vb::Trim(idNum), vb::Trim(itemId));
    if (rs.RecordCount() < 1) return;
    bindPreviousOrders(p, rs);
    p.setRow(1);
    // Only a discontinued line adds the extra row under the orders.
    if (row < 1 || row > entry().lineCount() || mark(row) != Mark::Discontinued) return;
    const db::Recordset info = UnitDoseDiscontinueInfo(vb::Trim(idNum), vb::Trim(itemId));
    QStringList cells;
    if (info.empty()) {
        cells << QStringLiteral("Discontinued");
    } else {
        cells << displayText(info.value(QStringLiteral("DiscDate")));
        // Example: with 6 columns the row holds the date, four "Discontinued by" cells and one
        // blank cell, and the span below covers columns 1 to 4.
        for (int c = 1; c < std::min(5, p.Cols()); ++c)
            cells << QStringLiteral("Discontinued by ") + info.text(QStringLiteral("clsCurrentUser"));
    }
    while (cells.size() < p.Cols()) cells << QString();
    p.matrix()->addRow(cells);
    // Equal neighbouring cells merge: "Discontinued by" shows once over cells 1 to 4.
    if (!info.empty()) p.setSpan(p.matrix()->rowCount() - 1, 1, 1, std::min(4, p.Cols() - 1));
}

// True only when every line is locked or by-passed; the lone blank line of an empty list is Open,
// so it gives false.
bool frmUDEntry::AllByPassed() const {
    for (int r = 1; r <= entry().lineCount(); ++r)
        if (mark(r) != Mark::Locked && mark(r) != Mark::Bypassed) return false;
    return true;
}

// ---- Line checks and the total.

void frmUDEntry::showTotals(TotalsStep) { setPatInfo(6, TotalCharges()); }

// A discontinued line counts as savable because Save writes its discontinue; any other line needs
// an open state, an item, a quantity above zero and a dosage.
bool frmUDEntry::CanSaveRow(int row) const {
    if (row < 1 || row > entry().lineCount()) return false;
    if (mark(row) == Mark::Discontinued) return true;
    const ChargeLine& l = entry().line(row);
    return l.isOpen() && !l.isBlank() && l.quantity > 0 && !l.dosageId.trimmed().isEmpty();
}

int frmUDEntry::EntryCheck() const {
    for (int r = 1; r <= entry().lineCount(); ++r) {
        const ChargeLine& l = entry().line(r);
        if (!l.isOpen() || BlankRow(r)) continue;  // marked lines, and the empty line of an empty list
        // A zero amount also marks the line incomplete, besides a zero quantity or a missing
        // dosage.
        if (l.quantity == 0 || l.amount.isZero() || l.dosageId.trimmed().isEmpty()) return r;
    }
    return 0;
}

bool frmUDEntry::lineEditable(int row) const { return mark(row) != Mark::Locked && mark(row) != Mark::Bypassed; }

// When a cell is entered, Save and Print are only switched on, never off, unless every line is
// by-passed; any other call sets them both to canSave.
void frmUDEntry::updateButtons(bool onCellEntry) {
    const int row = grid()->Row();
    if (row >= 1 && row <= entry().lineCount()) {
        cmdClearRow_->setEnabled(lineEditable(row));
        ui->cmdDiscontinue->setEnabled(mark(row) != Mark::Discontinued);
        grid()->setToolTip(QStringLiteral("REMARKS: ") + grid()->TextMatrix(row, colRemarks));
    }
    const bool can = !AllByPassed() && canSave();
    if (can || !onCellEntry || AllByPassed()) {
        cmdSave_->setEnabled(can);
        cmdPrintSave_->setEnabled(can);
    }
}

// ---- The cell editor.

void frmUDEntry::PutTextBox(int row, int col) {
    grid()->setRow(row);
    grid()->setCol(col);
    entry().openEditor();
    // The whole text is selected, so typing replaces it.
    if (entry().editor().isOpen()) entry().editor().textBox()->selectAll();
}

void frmUDEntry::txtEntry_Navigate(int key) { entry().navigateKey(key); }

bool frmUDEntry::findItem(const QString& code, ChargeLine& l) {
    libDrug::DrugObject& d = drug();
    if (code.trimmed().isEmpty() || !d.SearchDrug(code, mdlMain.gLocationID)) return false;
    l.itemId = d.DrugCode;
    l.description = d.DrugName + u' ' + d.Description;
    l.stockOnHand = d.Invent().StockOnHand;
    l.unitPrice = d.Invent().SellingPriceIn;
    l.locationId = mdlMain.gLocationID;
    return true;
}

bool frmUDEntry::enterItem(int row) {
    GridEditor& ed = entry().editor();
    QString text = ed.text();
    // Text that is not a number goes through a pick list: the location-aware list when gDrugList
    // is one, else the plain picker, else nothing, which then fails quietly as an empty code.
    if (!vb::IsNumeric(text)) {
        auto* byLocation = dynamic_cast<libListDrugs::clsListDrugs*>(mdlMain.gDrugList.get());
        auto* picker = dynamic_cast<clsPicker*>(mdlMain.gDrugList.get());
        text = byLocation ? byLocation->ShowList(text, mdlMain.gLocationID) : picker ? picker->ShowList(text) : QString();
        ed.setText(text);
    }
    // The copy keeps what findItem leaves alone, such as the dosage, quantity, remark and request
    // number of the order.
    ChargeLine found = entry().line(row);
    const bool ok = findItem(text, found);
    // The line holds the item's own code (a scanned barcode is not an item code), so duplicates compare codes.
    const QString code = ok ? found.itemId.trimmed() : text.trimmed();
    const ChargeWindowDescription::Words& words = description().words;
    auto say = [](const ChargeWindowDescription::Message& m) { MsgBox(m.text, m.icon, m.title); };
    for (int r = 1; r <= entry().lineCount(); ++r)
        if (r != row && !code.isEmpty() && entry().line(r).itemId.trimmed() == code) {
            say(words.duplicate);
            return false;
        }
    // A found drug whose Status is set is refused as inactive.
    if (ok && drug().Status) {
        say(words.inactive);
        return false;
    }
    if (!ok) {
        if (!text.trimmed().isEmpty()) say(words.notFound);
        return false;
    }
    entry().line(row) = found;
    // Pricing the entry recomputes the amount through priceByWindow.
    priceRow(row, PriceStage::Entry);
    entry().redraw(row);
    ed.setText(found.itemId);
    edited_ = true;
    return true;
}

// The issued units at the price of the dispensing location; the order's own amount stands until they change.
bool frmUDEntry::priceByWindow(int row, PriceStage stage) {
    ChargeLine& l = entry().line(row);
    edited_ = true;
    // Example: unit price 12.50 and quantity 4 give 50.00; a substitute or a zero quantity keeps
    // the order's amount.
    if (stage == PriceStage::Substitute || !(l.quantity > 0)) return true;
    const ShownMoney a = showMoney(l.unitPrice * l.quantity, QStringLiteral("######0.00"));
    l.amount = a.value;
    l.amountText = a.text;
    showTotals(TotalsStep::Quantity);
    return true;
}

// An issue larger than the stock on hand is not refused.
void frmUDEntry::quantityOptions(int, QuantityOptions& options, QuantityInput&) { options.refuseShortStock = false; }

// ---- Line actions.

void frmUDEntry::cmdClearRow_Click() {
    const int row = grid()->Row();
    if (row < 1 || row > entry().lineCount() || BlankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to by pass the request?"), vbQuestion | vbYesNo) != vbYes) return;
    setMark(row, Mark::Bypassed);
    edited_ = true;
    entry().closeEditor();
    if (grid()->isEnabled()) grid()->setFocus();
    showTotals(TotalsStep::ClearRow);
    cmdClearRow_->setEnabled(false);
}

// The line is marked only: Save records the discontinue at the station and at the pharmacy together, in the
// transaction of the document, so the two sides never disagree (a by-pass or Exit afterwards writes neither).
void frmUDEntry::cmdDiscontinue_Click() {
    const int row = grid()->Row();
    if (row < 1 || row > entry().lineCount() || BlankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to discontinue the drug?"), vbQuestion | vbYesNo) != vbYes) return;
    setMark(row, Mark::Discontinued);
    edited_ = true;
    entry().closeEditor();
    if (grid()->isEnabled()) grid()->setFocus();
    showTotals(TotalsStep::ClearRow);
    ui->cmdDiscontinue->setEnabled(false);
    updateButtons(false);
}

void frmUDEntry::cmdDrugProfile_Click() { showDrugProfile(*this); }

// Option1 lists all orders, Option2 only those with "O".
void frmUDEntry::Option1_Click() { reloadList(QString(), ui->Option2); }

void frmUDEntry::Option2_Click() { reloadList(kUnitDoseOnly, ui->Option1); }

// A reload rebuilds the list from the database; by-passes, discontinues and typed values not yet saved go.
// Kept, the list mode goes back to the other choice.
void frmUDEntry::reloadList(const QString& filter, QRadioButton* other) {
    // Choosing the mode already shown does nothing.
    if (filter_ == filter) return;
    if (edited_ && MsgBox(QStringLiteral("The changes to the list will be lost. Do you wish to continue?"), vbQuestion | vbYesNo) != vbYes) {
        other->setChecked(true);
        return;
    }
    LoadUnitDoseList(filter);
}

// ---- Closing.

void frmUDEntry::Form_QueryUnload(bool& cancel, UnloadMode) {
    // Asked only when something can still be saved and nothing has been posted yet.
    if (!AllByPassed() && canSave() && !mPosted &&
        MsgBox(QStringLiteral("Data will not be saved, do you wish to exit?"), vbQuestion | vbYesNo) != vbYes)
        cancel = true;
}

// ---- Saving and printing.

bool frmUDEntry::checkLines() {
    // The message names the first incomplete line only.
    const int n = EntryCheck();
    if (n == 0) return true;
    MsgBox(QStringLiteral("There is incomplete entry in line # ") + QString::number(n) +
               QStringLiteral(". Please the following information:  Dosage, Quantity, Amount."),
           vbInformation, QStringLiteral("OOOPS!"));
    return false;
}

bool frmUDEntry::validateExtra() {
    if (!patientLoaded_) {
        MsgBox(QStringLiteral("The patient's admission could not be loaded. Nothing was saved."), vbExclamation);
        return false;
    }
    // Every line is checked before anything is written: an item that has gone stops the whole save.
    for (int r = 1; r <= entry().lineCount(); ++r) {
        // Discontinued and by-passed lines are Cancelled, so only open lines that will be issued
        // are searched.
        if (!CanSaveRow(r) || !entry().line(r).isOpen()) continue;
        const QString code = entry().line(r).itemId.trimmed();
        if (!drug().SearchDrug(code, mdlMain.gLocationID)) {
            MsgBox(QStringLiteral("Drug code ") + code + QStringLiteral(" in line # ") + QString::number(r) +
                       QStringLiteral(" was not found. Nothing was saved."),
                   vbExclamation);
            return false;
        }
    }
    return true;
}

void frmUDEntry::preparePosting(PostingPolicy&, PostingDocument& doc, int) {
    QStringList discontinued;
    for (int r = 1; r <= entry().lineCount(); ++r)
        if (mark(r) == Mark::Discontinued) discontinued << entry().line(r).itemId.trimmed();
    // The admission comes from party_, not the shared patient, and the codes are copied into the
    // preface, which is set only when a line is discontinued.
    const QString adm = party_.idNum.trimmed();
    if (!discontinued.isEmpty())
        doc.preface = [discontinued, adm] {
            for (const QString& code : discontinued) DiscontinueUnitDose(adm, code);
        };
}

bool frmUDEntry::Save(int mode) {
    // A second Save after a successful one posts nothing and returns false.
    if (mSaveDone) return false;
    if (!ChargeWindow::Save(mode)) return false;
    // When no line was posted, postedSlip_ is empty and the header keeps the slip number it
    // showed.
    postedSlip_ = lastSlip();
    if (!postedSlip_.isEmpty()) setPatInfo(5, u' ' + postedSlip_);
    mPosted = mSaveDone = true;
    return true;
}

void frmUDEntry::printSlip() {
    // Nothing prints when the save posted no line.
    if (postedSlip_.isEmpty()) return;
    // The slip prints the posted stock-card lines; a staging left from before must not replace them.
    const QString adm = patInfo(7).trimmed();
    ClearChargePrint(mdlMain.gHostID, adm, postedSlip_, false);
    ChargeSlipArgs a = admittedSlipArgs(*this, adm, postedSlip_);
    a.TransType = QStringLiteral("UD");
    a.InputUser = mdlMain.gHostID.trimmed();
    SlipPrintPolicy policy;
    policy.road = SlipPrintPolicy::Road::CopiesOnly;
    policy.oneCopy = true;
    policy.reprintRoad = reprint::postedInPatient();
    SlipPrinter(policy).print(a);
    // The shared report is released once the slip has printed.
    mdlMain.gReport.reset();
}

// The barcode of the slip number, for the order sheet; it is no charge slip and posts nothing.
void frmUDEntry::cmdPrintBarcode_Click() {
    // Before any save, label 5 holds the current dispensing slip from loadWindow; after a posting
    // save it holds the posted slip.
    const QString slip = patInfo(5).trimmed();
    try {
        SetChargeSlipBarcodeReport(mdlMain.gReport, QStringLiteral("rptBarCode.rpt"), slip);
        if (mdlMain.gReport) PrintOrSavePdf(*mdlMain.gReport, QStringLiteral("BarCode_") + slip);
    } catch (const PrintFault& f) {
        mdlMain.gReport.reset();
        showRefusal(f);  // a full disk or a folder that cannot be written, in words
    } catch (const std::exception& e) {
        mdlMain.gReport.reset();
        showApplicationError(kObject, QStringLiteral("cmdPrintBarcode_Click"), 0, e);
        // Any other error is reported and ends the program, without closing the window first.
        EndProgram();
        return;
    }
    // Reached after a print or a refused print, so the window closes in both cases.
    mdlMain.gReport.reset();
    close();
}

}  // namespace rv
