/*
 * Runs the out-patient refill window: it loads the lines of one refill request into a grid, lets
 * the user type a refill per active line or remove a line, and posts the result. Each grid row
 * draws one ChargeLine held by RequestLines. Typing goes through GridEditor, then
 * grdRefill_ValidateEdit, then into the line, after which amounts and the total are recomputed
 * from all lines. The lblPatInfo labels filled in Form_Load also serve as shared state: index 7
 * (the OPD number) keys both the list query and the posting, 2 holds the name, 4 the hospital
 * number, 3 the doctor code and 5 the station. Saving checks the lines, posts removals and refills
 * in one transaction and may then print the slip; a request whose Identifier is "C" can only be
 * viewed.
 */
#include "requests/frmRefill.h"
#include "entrykit/ChargeHeader.h"
#include "ui_frmRefill.h"
#include "charging/DocumentPoster.h"
#include "common/Helpers.h"
#include "common/LookupQueries.h"
#include "common/PatientChecks.h"
#include "common/PostingLog.h"
#include "common/TakeHome.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "components/libOPD.h"
#include "entrykit/RequestGrid.h"
#include "entrykit/SlipPrinter.h"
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
#include "requests/frmCommEntryPres.h"
#include "requests/frmRefillList.h"
#include "requests/frmReprintPres.h"
#include "session/CurrentSession.h"

namespace rv {

namespace {

// The object name that guardEvent receives with each handler's event name.
const QString kObject = QStringLiteral("frmRefill");
// Money in the grid and the total: two decimals.
const QString kMoney = QStringLiteral("###0.00");
using vb::plain;

}  // namespace

frmRefill::frmRefill(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmRefill>()) {
    ui->setupUi(this);
    // Each button runs its handler inside guardEvent, under this object's name and the handler's
    // event name.
    auto on = [this](QAbstractButton* b, void (frmRefill::*handler)(), const char* name) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler, name] { guardEvent(kObject, QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(ui->cmdSave, &frmRefill::cmdSave_Click, "cmdSave_Click");
    on(ui->cmdPrintSave, &frmRefill::cmdPrintSave_Click, "cmdPrintSave_Click");
    on(ui->cmdDelete, &frmRefill::cmdDelete_Click, "cmdDelete_Click");
    on(ui->cmdReset, &frmRefill::cmdReset_Click, "cmdReset_Click");
    on(ui->cmdExit, &frmRefill::cmdExit_Click, "cmdExit_Click");
    on(ui->cmdList, &frmRefill::cmdList_Click, "cmdList_Click");
    editor_ = std::make_unique<GridEditor>(ui->grdRefill);
    // The lambda turns one ChargeLine and its grid row into the 15 cell texts, in the order of the
    // Col enum.
    lines_ = std::make_unique<RequestLines>(*ui->grdRefill, [this](const ChargeLine& l, int row) {
        const bool removed = l.state == ChargeLine::State::Cancelled;
        // Status shows "R" for a cancelled line. For a complete request, Refill shows "Complete"
        // instead of a number, so no refill figure is ever displayed there.
        return QStringList{QString::number(row), l.itemId, l.description, l.dosageId, plain(l.requested), plain(l.dispensed),
                           removed ? QStringLiteral("R") : QString(), plain(l.stockOnHand),
                           complete() ? QStringLiteral("Complete") : plain(l.quantity), vb::moneyText(l.unitPrice, kMoney),
                           vb::moneyText(l.amount, kMoney), l.requestNumber, l.remark, l.requestedBy,
                           l.requestDate};
    });
    // A commit from the cell editor goes through commitEdit, so every typed refill meets the same
    // checks as Enter.
    connect(editor_.get(), &GridEditor::commitRequested, this,
            [this] { guardEvent(kObject, QStringLiteral("grdRefill_AfterEdit"), [&] { commitEdit(); }); });
    // The save buttons are enabled whatever the lines hold: nothing to show again as typing comes and goes.
    keepTypingForSaves(*editor_, this, {ui->cmdSave, ui->cmdPrintSave}, {});
    // A click opens the editor only where openEditor's conditions allow; anywhere else it only
    // moves the selection.
    connect(ui->grdRefill, &QAbstractItemView::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("grdRefill_Click"), [&] { openEditor(); }); });
}

frmRefill::~frmRefill() = default;

FlexGrid* frmRefill::grid() const { return ui->grdRefill; }
ChargeLine& frmRefill::line(int row) { return lines_->line(row); }
const std::vector<ChargeLine>& frmRefill::lines() const { return lines_->all(); }

// Labels are found by the object name lblPatInfo_N. An index with no such label reads as an empty
// string, and setPatInfo then does nothing.
QString frmRefill::patInfo(int index) const {
    auto* l = findChild<QLabel*>(QStringLiteral("lblPatInfo_%1").arg(index));
    return l ? l->text() : QString();
}

void frmRefill::setPatInfo(int index, const QString& text) {
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblPatInfo_%1").arg(index))) l->setText(text);
}

void frmRefill::Form_Load() {
    // All eight labels start as a single space. If the patient lookup fails they stay blank, and
    // patInfo(7) trims to an empty OPD number for the list query.
    for (int i = 0; i <= 7; ++i) setPatInfo(i, QStringLiteral(" "));
    age_.clear();
    sex_.clear();
    auto opd = mdlMain.gOPDPatient;
    // Labels are filled only when PatientID is set, the OPD patient object exists and its search
    // finds the patient.
    if (!PatientID.isEmpty() && opd && opd->Search(PatientID)) {
        age_ = opd->Age.trimmed();
        // Only the first letter is kept, so "Female" becomes "F" on the slip.
        sex_ = opd->Sex.trimmed().left(1);
        setPatInfo(4, opd->HospitalNumber);
        setPatInfo(7, opd->OPDNumber);
        setPatInfo(5, RequestedStationID);
        // Label 0 starts as the current dispensing slip; SaveRefill replaces it with the new slip
        // number after a posting.
        if (mdlMain.gDrug) setPatInfo(0, mdlMain.gDrug->Drug().Chargeslip().CurrentDispensingChargeSlip());
        setPatInfo(3, opd->DoctorCode);
        setPatInfo(1, opd->Doctor);
        setPatInfo(2, opd->PatientName);
    }
    // The order matters. The headers clear the lines, the list fills them, the amounts are
    // recomputed from price times quantity, and only then is the total summed.
    SetRefillGridHeaders();
    LoadRefillList();
    ComputeRefillAmounts();
    ComputeRefillTotal();
    NumberRefillRows();
    // A complete request leaves only Exit and List usable, and openEditor refuses it too, so
    // nothing can be typed or posted.
    if (complete())
        for (QWidget* w : {static_cast<QWidget*>(ui->cmdDelete), static_cast<QWidget*>(ui->cmdSave),
                           static_cast<QWidget*>(ui->cmdPrintSave), static_cast<QWidget*>(ui->cmdReset)})
            w->setEnabled(false);
}

void frmRefill::SetRefillGridHeaders() {
    FlexGrid& g = *grid();
    g.clearRows();
    g.setCols(kCols);
    // Two rows: the header and one empty row, which stays on screen when the list has no lines.
    g.setRows(2);
    g.setHeaders({QStringLiteral("#"), QStringLiteral("Code"), QStringLiteral("Item Description"), QStringLiteral("Dosage Freq"),
                  QStringLiteral("QtyRequested"), QStringLiteral("QtyIssued"), QStringLiteral("Status"), QStringLiteral("Stock"),
                  QStringLiteral("Refill"), QStringLiteral("SellPrice"), QStringLiteral("Total Amount"), QStringLiteral("Request Num"),
                  QStringLiteral("Remarks"), QStringLiteral("Requesting Doc"), QStringLiteral("Request Date")});
    // Refill is widened to 900 to fit the "Complete" text. Request Num gets width 0, so it is
    // hidden while the line still carries its value.
    const int widths[kCols] = {300, 600, 2500, 1200, 700, 900, 600, 696, complete() ? 900 : 696, 900, 1200, 0, 2500, 2500, 2500};
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
    // The lines are emptied too, so a reload never appends to the lines of an earlier load.
    lines_->setLines({});
}

void frmRefill::LoadRefillList() {
    FlexGrid& g = *grid();
    std::vector<ChargeLine> lines;
    // The query is keyed by the OPD number label, the request's Identifier and its DocID, and each
    // record becomes one ChargeLine.
    for (db::Recordset rs = ListRefill(patInfo(7).trimmed(), Identifier, DocID.trimmed()); !rs.EOF_(); rs.MoveNext()) {
        ChargeLine l;
        l.itemId = rs.text(QStringLiteral("ItemID"));
        l.description = rs.text(QStringLiteral("Item"));
        l.dosageId = rs.text(QStringLiteral("Dosage"));
        l.requested = rs.number(QStringLiteral("Quantity"));
        l.dispensed = rs.number(QStringLiteral("QtyDispensed"));
        l.stockOnHand = rs.number(QStringLiteral("OnHand"));
        l.quantity = rs.number(QStringLiteral("ReFill"));
        l.unitPrice = Currency::fromVariant(rs.value(QStringLiteral("Price")));
        // The stored amount stands only until ComputeRefillAmounts replaces it. Form_Load does
        // that at once; after a reset it happens only when a refill is committed.
        l.amount = Currency::fromVariant(rs.value(QStringLiteral("Amount")));
        l.requestNumber = rs.text(QStringLiteral("RequestNum"));
        l.remark = rs.text(QStringLiteral("Remarks"));
        l.requestedBy = rs.text(QStringLiteral("Employee"));
        l.requestDate =
            vb::FormatDate(vb::fromDbValue(rs.value(QStringLiteral("RequestDate"))), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
        lines.push_back(l);
    }
    // Read before the move, since the local vector cannot be relied on afterwards.
    const bool empty = lines.empty();
    lines_->setLines(std::move(lines));
    g.setRow(1);
    // When an open request has lines, the cursor lands on the first row's refill cell, ready for a
    // click to edit.
    if (!empty && !complete()) g.setCol(colRefill);
}

// A complete request is priced by what was issued, an open one by the refill.
void frmRefill::ComputeRefillAmounts() {
    // Rows count from 1, as in the grid, and line(r) is the line drawn on grid row r.
    for (int r = 1; r <= lines_->count(); ++r) {
        ChargeLine& l = lines_->line(r);
        // In an open request, a price of 12.50 with refill 4 gives 50.00. In a complete request,
        // 10 issued at the same price gives 125.00. A removed line has refill 0, so in an open
        // request it adds nothing.
        l.amount = l.unitPrice * (complete() ? l.dispensed : l.quantity);
    }
    lines_->redrawAll();
}

// Two decimals, as the slip prints the total.
void frmRefill::ComputeRefillTotal() { ui->txtTotalAmt->setText(vb::Format(lines_->total(), kMoney)); }

void frmRefill::NumberRefillRows() {
    FlexGrid& g = *grid();
    // Writes the numbers again into the # column for every row below the header, including the
    // single empty row of an empty list.
    for (int r = 1; r < g.Rows(); ++r) g.setTextMatrix(r, colNo, QString::number(r));
}

void frmRefill::SelectNextRequestRow() {
    FlexGrid& g = *grid();
    // Searches forward from the row after the current one and stops at the first line that is not
    // cancelled; if none is left, the selection stays where it is.
    for (int r = g.Row() + 1; r <= lines_->count(); ++r) {
        if (lines_->line(r).state == ChargeLine::State::Cancelled) continue;
        g.setRow(r);
        g.setCol(colRefill);
        return;
    }
}

// Only the refill cell of an active line of an open request takes typing.
void frmRefill::openEditor() {
    FlexGrid& g = *grid();
    const int row = g.Row();
    // Refused on a complete request, outside the refill column, on a row with no line or no item
    // code, and on a removed line.
    if (complete() || g.Col() != colRefill || !lines_->has(row) || lines_->line(row).itemId.trimmed().isEmpty() ||
        lines_->line(row).state == ChargeLine::State::Cancelled)
        return;
    editor_->setNumeric(false);
    // Opens on the refill cell of the current row; what is typed is judged only when it is
    // committed.
    editor_->open(row, colRefill, GridEditor::Companion::None, 0);
}

bool frmRefill::grdRefill_ValidateEdit(const QString& text) {
    FlexGrid& g = *grid();
    const int row = g.Row();
    // Any other cell passes unchecked.
    if (!lines_->has(row) || g.Col() != colRefill) return true;
    ChargeLine& l = lines_->line(row);
    // In an open request, text that is not numeric sets the line's refill and the cell text to 0
    // before refusing, so the line never keeps an earlier refill.
    if (!complete() && !vb::IsNumeric(text.trimmed())) {
        MsgBox(QStringLiteral("Refill Quantity should be Numeric."), vbExclamation);
        l.quantity = 0;
        lines_->redraw(row);
        editor_->setText(QStringLiteral("0"));
        return false;
    }
    const double refill = vb::Val(text);
    // A negative refill is refused with the same message, but unlike the case above the line keeps
    // its previous refill.
    if (refill < 0) {
        MsgBox(QStringLiteral("Refill Quantity should be Numeric."), vbExclamation);
        editor_->setText(QStringLiteral("0"));
        return false;
    }
    // The refill plus what was already issued may not exceed the requested quantity. With 30
    // requested and 10 issued, a refill of 25 gives 35 and is refused; a refill of 20 is accepted.
    if (refill + l.dispensed > l.requested) {
        MsgBox(QStringLiteral("Refill Quantity should not be greater than Quantity Request."), vbExclamation);
        g.setRow(row);
        g.setCol(colRefill);
        // The offending cell is tinted and given focus so the user sees which line to correct.
        g.matrix()->setCellBackColor(row, colRefill, fromWinColor(0xC0FFFF));
        g.setFocus();
        return false;
    }
    return true;
}

void frmRefill::commitEdit() { commitRefill(true); }

bool frmRefill::commitRefill(bool moveOn) {
    if (!editor_->isOpen()) return false;
    // Comes before the checks, because grdRefill_ValidateEdit judges the grid's current row and
    // column, while the value below is stored in the editor's row.
    putGridOnEditor(*grid(), *editor_);
    const QString text = editor_->text();
    if (!grdRefill_ValidateEdit(text)) return false;
    const int row = editor_->row();
    // Only checked text reaches the line. The editor then closes, and amounts and total are
    // recomputed from all lines.
    lines_->line(row).quantity = vb::Val(text);
    editor_->close();
    ComputeRefillAmounts();
    ComputeRefillTotal();
    // With moveOn it acts as Enter and opens the next active line's refill cell. Saving passes
    // false, so no new editor is opened.
    if (moveOn) grdRefill_KeyPress(13);
    return true;
}

void frmRefill::grdRefill_KeyPress(int key) {
    const int row = grid()->Row();
    // Only Enter on a row that holds a line moves on.
    if (key != 13 || !lines_->has(row)) return;
    const ChargeLine& l = lines_->line(row);
    // A line whose refill plus issued quantity exceeds the request keeps the cursor on it.
    if (l.quantity + l.dispensed > l.requested) return;
    SelectNextRequestRow();
    openEditor();
}

void frmRefill::cmdDelete_Click() {
    FlexGrid& g = *grid();
    const int row = g.Row();
    if (!lines_->has(row)) return;
    if (MsgBox(QStringLiteral("Are you sure you want to Remove this Request?"), vbYesNo | vbQuestion) != vbYes) return;
    // Any open typing is dropped, not committed, before the line is removed.
    editor_->close();
    ChargeLine& l = lines_->line(row);
    // Nothing is deleted from the database here. The line is only marked cancelled with zero
    // refill and amount, and SaveRefill revokes it when the request is saved.
    l.state = ChargeLine::State::Cancelled;
    l.quantity = 0;
    l.amount = Currency();
    lines_->redraw(row);
    // A removed line is shown struck out.
    for (int c = 1; c < kCols; ++c) g.matrix()->setCellForeColor(row, c, fromWinColor(0x808080));
    // The total drops by the line's former amount, because that amount is now zero.
    ComputeRefillTotal();
    SelectNextRequestRow();
}

void frmRefill::cmdReset_Click() {
    if (MsgBox(QStringLiteral("Are you sure you want to Reset the Table?"), vbYesNo | vbQuestion) != vbYes) return;
    editor_->close();
    SetRefillGridHeaders();
    // Reloading from the database discards typed refills and removals. ComputeRefillAmounts is not
    // called here, so the amounts are the stored ones.
    LoadRefillList();
    ComputeRefillTotal();
    FlexGrid& g = *grid();
    if (g.Rows() > 1) {
        g.setRow(1);
        g.setCol(colRefill);
        g.setFocus();
    }
}

bool frmRefill::askToExit() {
    // With no line, or a first line without an item, nothing can be lost, so the question leaves
    // out "without saving".
    const QString question = !lines_->has(1) || lines_->line(1).itemId.trimmed().isEmpty()
                                 ? QStringLiteral("Are you sure you want to exit")
                                 : QStringLiteral("Are you sure you want to exit without saving?");
    return MsgBox(question, vbYesNo | vbQuestion) == vbYes;
}

void frmRefill::cmdExit_Click() {
    if (askToExit()) accept();
}

// Esc and the close box close only as Exit does, after its question: the typed refills are not lost unasked.
void frmRefill::Form_QueryUnload(bool& cancel, UnloadMode mode) {
    // Other unload modes are never cancelled here.
    if (mode == UnloadMode::ControlMenu) cancel = !askToExit();
}

void frmRefill::cmdList_Click() {
    frmRefillList list(this);
    // The list is keyed by the OPD number in label 7 and shows the name from label 2.
    list.setPatient(patInfo(7), patInfo(2));
    ShowModal(list);
}

// ---- Saving.

bool frmRefill::HasDuplicateActiveLines() const {
    const std::vector<ChargeLine>& ls = lines_->all();
    // Each open line with an item code is compared with every later open line, and the first exact
    // code match answers true.
    for (size_t i = 0; i < ls.size(); ++i) {
        // A removed line posts nothing: it is nobody's duplicate.
        if (!ls[i].isOpen() || ls[i].itemId.trimmed().isEmpty()) continue;
        for (size_t j = i + 1; j < ls.size(); ++j)
            if (ls[j].isOpen() && ls[j].itemId == ls[i].itemId) return true;
    }
    return false;
}

void frmRefill::saveWith(bool print) {
    // What the cell editor shows is what is saved: its typing goes through the checks of Enter first.
    if (!commitTyping(*editor_, [this] { return commitRefill(false); })) return;
    editor_->close();
    // Checked before the quantities, so two open lines of the same item are never posted on one
    // slip.
    if (HasDuplicateActiveLines()) {
        MsgBox(QStringLiteral("There are duplicate Medicine in the grid!"), vbExclamation);
        return;
    }
    // An empty list shows one empty row, which has no refill either.
    if (lines_->count() == 0) {
        MsgBox(QStringLiteral("Please Double Check Refill Qty."), vbExclamation);
        return;
    }
    for (const ChargeLine& l : lines_->all()) {
        // An open line needs a refill unless something was issued before. Refill 0 with 5 issued
        // passes here, and SaveRefill then skips the line and posts nothing for it.
        if (l.quantity == 0 && l.dispensed == 0 && l.isOpen()) {
            MsgBox(QStringLiteral("Please Double Check Refill Qty."), vbExclamation);
            return;
        }
        // Checked again over all lines, including lines that were never edited in this window.
        if (l.quantity + l.dispensed > l.requested) {
            MsgBox(QStringLiteral("Refill Quantity should not be greater than Quantity Request."), vbExclamation);
            return;
        }
    }
    if (MsgBox(QStringLiteral("Are you sure you want to save?"), vbYesNo | vbQuestion) != vbYes) return;
    QString slip;
    try {
        // Passed false: printing happens below, after the success message, so a print failure
        // cannot touch the saved posting.
        slip = SaveRefill(false);
    } catch (const std::exception& e) {
        // Nothing was written: the window stays open with its lines; the database's own text goes to the log only.
        tellSaveFailure(QStringLiteral("The refill of %1").arg(patInfo(2).trimmed()), e);
        return;
    }
    MsgBox(QStringLiteral("Successfully Saved."), vbInformation);
    // Cleared only after a successful save; the window registration hands CancelledForm1 to its
    // caller as cancelledForm.
    CancelledForm1 = false;
    CancelledForm = false;
    // An empty slip means no line was posted, so there is nothing to print.
    if (print && !slip.isEmpty()) {
        try {
            PrintRefillSlip(slip, mdlMain.gEmployeeCode);
        } catch (const std::exception& e) {
            // A print failure is shown, but the window still closes because the refill is already
            // saved.
            MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
        }
    }
    accept();
}

void frmRefill::cmdSave_Click() { saveWith(false); }
void frmRefill::cmdPrintSave_Click() { saveWith(true); }

// One transaction: the removed lines revoked, every refilled line on the stock card under one slip, its
// request line raised by the refill (and closed once its whole quantity is dispensed), the user log.
QString frmRefill::SaveRefill(bool print) {
    const QString opd = patInfo(7).trimmed();
    const QString name = patInfo(2).trimmed();
    PostingPolicy policy;
    using Step = PostingPolicy::Step;
    // For each posted line, the stock card entry comes first, then the custom step that records
    // the refill against its request line.
    policy.lineSteps = {Step::StockCard, Step::Custom};
    policy.customUnderMark = true;  // the refill's own rows carry no slip number
    // The lambda captures copies of the OPD number and name, and writes one user log entry per
    // posted line.
    policy.custom = [opd, name](const PostingLine& line, const QString&) {
        PostRefillLine(opd, line.card.RequestNumber, line.card.ItemID, line.card.Quantity);
        SaveUserLog(QStringLiteral("Saved Refill Request Under Patient : ") + name + QStringLiteral(" |  IdNumber : ") + opd);
    };
    PostingDocument doc;
    doc.session = currentSession();
    doc.seriesKey = IsPharmaSwitchOn(QStringLiteral("22")) ? opd : QString();
    // The window's own patient is an out-patient: no admitted patient's room is borrowed.
    ChargeDocument charge;
    // The party comes from the labels: hospital number from 4, OPD number from 7, doctor code from
    // 3.
    charge.party.hospitalNumber = patInfo(4);
    charge.party.idNum = patInfo(7);
    charge.party.doctorId = patInfo(3).trimmed();
    const StockCardProfile profile = requestIssueProfile(QStringLiteral("I"), QStringLiteral("OPD"));
    const SessionContext& session = doc.session;
    std::vector<const ChargeLine*> revokedBefore, revokedAfter;
    bool postedOne = false;
    // Lines are taken in grid order. For rows [cancelled A, refilled B, cancelled C], A is revoked
    // before posting and logged with an empty slip, and C is revoked after posting with the new
    // slip number. Lines with zero refill or no item code are skipped.
    for (const ChargeLine& l : lines_->all()) {
        if (l.state == ChargeLine::State::Cancelled) {
            (postedOne ? revokedAfter : revokedBefore).push_back(&l);
            continue;
        }
        if (l.quantity == 0 || l.itemId.trimmed().isEmpty()) continue;
        postedOne = true;
        doc.lines.push_back(requestPostingLine(charge, l, profile, session));
    }
    auto revoke = [&](const ChargeLine* l, const QString& slip) {
        RevokeRefillLine(opd, l->requestNumber, l->itemId, mdlMain.gEmployeeCode);
        SaveUserLog(QStringLiteral("Revoked Refill Request Item : ") + l->itemId + QStringLiteral(" |  ChargeSlip# : ") + slip);
    };
    // Everything up to commit runs in one transaction on the session connection. An exception
    // before commit leaves it uncommitted and propagates to saveWith.
    db::Transaction t(SessionConnection());
    for (const ChargeLine* l : revokedBefore) revoke(l, QString());
    const PostingResult result = DocumentPoster(policy).post(doc);
    for (const ChargeLine* l : revokedAfter) revoke(l, result.number);
    t.commit();
    // Label 0 shows the new slip only when something was posted.
    if (result.posted) setPatInfo(0, result.number);
    Q_UNUSED(print);
    return result.number;
}

void frmRefill::PrintRefillSlip(const QString& chargeSlip, const QString& employeeCode) {
    ChargeSlipArgs a;
    a.PatientName = patInfo(2).trimmed();
    a.PatientID = patInfo(7).trimmed();
    a.HospNum = patInfo(4).trimmed();
    a.Room = QStringLiteral("OPD");
    a.Encoder = mdlMain.gEmployeeName;
    // IssuedBy is the requester of the first line; with no lines it stays empty.
    a.IssuedBy = lines_->has(1) ? lines_->line(1).requestedBy.trimmed() : QString();
    a.TransType = QStringLiteral("CF");
    a.InputUser = employeeCode;
    a.RefNum = chargeSlip;
    // The transaction date comes from the server clock, not the workstation's.
    a.TransDate = vb::FormatDate(SessionConnection().serverNow(), QStringLiteral("MM/dd/yyyy hh:mm AMPM"));
    a.Doctor = patInfo(1).trimmed();
    a.Company = SearchAccount(a.PatientID);
    // The clinic by its name, and the age and sex, as the other out-patient slips print them.
    a.Station = StationName(patInfo(5).trimmed());
    a.Age = age_;
    a.Sex = sex_;
    a.Package = GetExecutivePackage(a.PatientID);
    a.Position = mdlMain.gPosition;
    SlipPrintPolicy policy;
    policy.reportFile = QStringLiteral("OPDChargeSlip.rpt");
    policy.road = SlipPrintPolicy::Road::ViewerOrFile;
    policy.outPatientCopies = true;
    policy.reprintRoad = reprint::postedOutPatient();
    SlipPrinter(policy).print(a);
    // Marks the window as not cancelled, as a successful save does.
    CancelledForm1 = false;
}

// ---- Registration of the refill and reprint windows.

void registerRefillWindows() {
    // Builds the refill window from the caller's parameters, shows it modally and reports whether
    // it ended without a save or print.
    registerWindow(QStringLiteral("frmRefill"), [](const QVariantMap& p) {
        WindowResult r;
        frmRefill w(mdlMain.gMainConsole);
        w.PatientID = p.value(QStringLiteral("PatientID")).toString();
        w.DocID = p.value(QStringLiteral("DocID")).toString();
        w.Identifier = p.value(QStringLiteral("Identifier")).toString();
        w.RequestedStationID = p.value(QStringLiteral("RequestedStationID")).toString().trimmed();
        // The overrides below come after Load, so a doctor code and name passed in replace
        // whatever Load put in labels 3 and 1.
        w.Load();
        // The request's own doctor, as the console lists it.
        if (p.contains(QStringLiteral("lblPatInfo3"))) w.setPatInfo(3, p.value(QStringLiteral("lblPatInfo3")).toString());
        if (p.contains(QStringLiteral("lblPatInfo1"))) w.setPatInfo(1, p.value(QStringLiteral("lblPatInfo1")).toString());
        r.opened = true;
        ShowModal(w);
        // True unless the window saved or printed, because CancelledForm1 starts as true.
        r.cancelledForm = w.CancelledForm1;
        return r;
    });
    registerWindow(QStringLiteral("frmReprintPres"), [](const QVariantMap&) {
        WindowResult r;
        frmReprintPres w(mdlMain.gMainConsole);
        r.opened = true;
        ShowModal(w);
        return r;
    });
}

}  // namespace rv
