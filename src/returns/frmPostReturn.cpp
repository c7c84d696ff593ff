#include "returns/frmPostReturn.h"
#include "common/Helpers.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libOPD.h"
#include "components/libPatient.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/GridEditor.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "session/CurrentSession.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

namespace {

const QString kObject = QStringLiteral("frmPostReturn");
// Money in the grid and the total: two decimals.
const QString kMoney = QStringLiteral("###0.00");

ChargeWindowDescription postReturnDescription() {
    ChargeWindowDescription s;
    s.objectName = kObject;
    s.document = QStringLiteral("The credit memo");
    s.title = QStringLiteral("Post Return");
    const std::vector<std::pair<const char*, int>> heads = {
        {"#", 400},     {"<Charge Slip", 1300}, {"<Code", 1000},    {"<Description", 3400}, {"<Brand Name", 0},
        {">Issued", 800}, {">Returned", 900},     {">On Hand", 900}, {">Amount", 1100},      {"<STATUS", 1100}};
    for (int c = 0; c < frmPostReturn::kCols; ++c) {
        EntryColumn col;
        col.header = QString::fromLatin1(heads[static_cast<size_t>(c)].first);
        col.twips = heads[static_cast<size_t>(c)].second;
        // Only the quantity to return is typed, and only as digits.
        col.editable = c == frmPostReturn::colQty;
        col.numeric = c == frmPostReturn::colQty;
        col.maxLength = c == frmPostReturn::colQty ? 5 : 0;
        s.columns.push_back(col);
    }
    if (mdlMain.gPharmaSwitches->IsBrantleHospital()) s.columns[frmPostReturn::colBrand].twips = 3000;
    s.col.code = frmPostReturn::colCode;
    s.col.desc = frmPostReturn::colDesc;
    s.col.dosage = -1;
    s.col.qty = frmPostReturn::colQty;
    s.col.stock = frmPostReturn::colOnHand;
    s.col.amount = frmPostReturn::colAmount;
    s.col.remarks = -1;
    s.gridCaption = QStringLiteral("&List of Requests");
    s.clearRowCaption = QStringLiteral("Cancel Request");
    return s;
}

QLineEdit* readOnlyBox(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

}  // namespace

frmPostReturn::frmPostReturn(QWidget* parent) : ChargeWindow(postReturnDescription(), parent) {
    QVBoxLayout* slot = headerLayout();
    auto* fra = new QGroupBox(QStringLiteral("&Patient Information"), headerSlot());
    fra->setObjectName(QStringLiteral("fraPatInfo"));
    auto* g = new QGridLayout(fra);
    txtIDNum_ = readOnlyBox("txtIDNum", fra);
    txtHospNum_ = readOnlyBox("txtHospNum", fra);
    txtPatientName_ = readOnlyBox("txtPatientName", fra);
    txtCMSlip_ = readOnlyBox("txtCMSlip", fra);
    lblPatientType_ = new QLabel(fra);
    lblPatientType_->setObjectName(QStringLiteral("lblPatientType"));
    g->addWidget(new QLabel(QStringLiteral("ID No."), fra), 0, 0);
    g->addWidget(txtIDNum_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Hospital No."), fra), 0, 2);
    g->addWidget(txtHospNum_, 0, 3);
    g->addWidget(lblPatientType_, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Name"), fra), 1, 0);
    g->addWidget(txtPatientName_, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Credit Memo"), fra), 1, 4);
    g->addWidget(txtCMSlip_, 1, 5);
    const std::vector<std::pair<int, const char*>> labels = {{0, "Nurse"}, {1, "Station"}, {3, "Doctor"},
                                                              {4, "Room No."}, {7, "Age"}, {8, "Sex"}};
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* value = new QLabel(fra);
        value->setObjectName(QStringLiteral("lblPatInfo_%1").arg(labels[i].first));
        value->setMinimumWidth(160);
        const int r = 2 + static_cast<int>(i) / 3, c = (static_cast<int>(i) % 3) * 2;
        g->addWidget(new QLabel(QString::fromLatin1(labels[i].second), fra), r, c);
        g->addWidget(value, r, c + 1);
    }
    slot->addWidget(fra);

    auto* row = new QHBoxLayout;
    auto* cmdRemoveItem = new QPushButton(QStringLiteral("Remove Item"), this);
    cmdRemoveItem->setObjectName(QStringLiteral("cmdRemoveItem"));
    cmdRemoveItem->setAutoDefault(false);
    txtTotal_ = readOnlyBox("txtTotal", this);
    txtTotal_->setAlignment(Qt::AlignRight);
    row->addWidget(cmdRemoveItem);
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("Total "), this));
    row->addWidget(txtTotal_);
    body()->insertLayout(2, row);

    auto* frame3 = new QGroupBox(QStringLiteral("REASON / REMARKS"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* fl = new QVBoxLayout(frame3);
    txtRemarks_ = new QPlainTextEdit(frame3);
    txtRemarks_->setObjectName(QStringLiteral("txtRemarks"));
    txtRemarks_->setMaximumHeight(60);
    fl->addWidget(txtRemarks_);
    body()->insertWidget(3, frame3);

    // The request's own posted list is not this window's: the station's lines are all it shows.
    cmdPosted_->hide();
    connect(cmdRemoveItem, &QPushButton::clicked, this,
            [this] { guardEvent(objectName(), QStringLiteral("cmdRemoveItem_Click"), [&] { cmdRemoveItem_Click(); }); });
    // Cancel Request stays available whatever line is current.
    connect(&entry(), &EntryGrid::currentLineChanged, this, [this] { cmdClearRow_->setEnabled(true); });
}

frmPostReturn::~frmPostReturn() = default;

bool frmPostReturn::inPatient() const { return vb::IsNumeric(IDNum); }

void frmPostReturn::Form_Load() {
    ChargeWindow::Form_Load();
    cmdClearRow_->setEnabled(true);
    const bool can = canSave();
    cmdSave_->setEnabled(can);
    cmdPrintSave_->setEnabled(can);
}

void frmPostReturn::loadWindow() {
    loadPatient();
    loadDetails();
    const RequestHeader h = ReturnRequestHeader(IDNum, CMSlip);
    nurse_ = h.nurse;
    setPatInfo(0, h.nurse);
    txtRemarks_->setPlainText(h.remarks);
    showTotals(TotalsStep::Item);
}

void frmPostReturn::loadPatient() {
    const QString id = IDNum.trimmed();
    // The window keeps its own record of the patient: the save posts under it, never under the component.
    party_.kind = inPatient() ? ChargeParty::Kind::InPatient : ChargeParty::Kind::OutPatient;
    party_.idNum = id;
    party_.hospitalNumber = HospNum.trimmed();
    if (inPatient()) {
        if (mdlMain.gPatient && mdlMain.gPatient->LoadInfo(id)) {
            libPatient::Patient& p = *mdlMain.gPatient;
            setPatInfo(1, u' ' + p.StationID + QStringLiteral(" - ") + p.Station);
            txtPatientName_->setText(u' ' + p.PatientName);
            setPatInfo(3, u' ' + p.Doctor);
            room_ = p.RoomNumber + QStringLiteral(" - ") + p.Room;
            setPatInfo(4, u' ' + room_);
            setPatInfo(7, u' ' + p.Age);
            setPatInfo(8, u' ' + p.Sex.left(1));
            doctorCode_ = p.DoctorID.trimmed();
        }
    } else if (mdlMain.gOPDPatient && mdlMain.gOPDPatient->Search(id)) {
        libOPD::OPDPatient& p = *mdlMain.gOPDPatient;
        txtPatientName_->setText(u' ' + p.PatientName);
        setPatInfo(3, u' ' + p.Doctor);
        room_ = QStringLiteral("OP");
        setPatInfo(4, room_);
        setPatInfo(7, u' ' + p.Age);
        setPatInfo(8, u' ' + p.Sex.left(1));
        doctorCode_ = p.DoctorCode.trimmed();
    }
    if (!inPatient()) room_ = QStringLiteral("OP");
    txtIDNum_->setText(IDNum);
    txtHospNum_->setText(HospNum);
    txtCMSlip_->setText(CMSlip);
    // The opener's name replaces the component's.
    txtPatientName_->setText(PatientName);
    party_.name = PatientName.trimmed();
    party_.roomId = room_.trimmed();
    party_.doctorId = doctorCode_;
    lblPatientType_->setText(inPatient() ? QStringLiteral("IN PATIENT") : QStringLiteral("OUT PATIENT"));
}

void frmPostReturn::loadDetails() {
    const std::vector<RequestLine> lines = ReturnRequestLines(HospNum, IDNum, CMSlip);
    // Every pending row is shown: a row the grid could not hold would be deleted unseen at the save.
    entry().setLineCount(std::max(1, static_cast<int>(lines.size())));
    for (size_t i = 0; i < lines.size(); ++i) {
        const RequestLine& r = lines[i];
        ChargeLine l;
        l.chargeSlip = r.chargeSlip;
        l.itemId = r.itemId;
        l.description = r.description;
        l.brandName = r.brandName;
        l.issued = r.issued;
        l.quantity = r.requested;
        l.quantityText = plainNumber(r.requested);
        l.stockOnHand = r.onHand;
        l.amount = r.amount;
        l.amountText = vb::moneyText(r.amount, kMoney);
        l.locationId = QStringLiteral("20");
        entry().setLine(static_cast<int>(i) + 1, l);
    }
    returned_.clear();
    partyChanged();
}

QStringList frmPostReturn::renderLine(const ChargeLine& l) const {
    if (l.isBlank()) return QStringList(kCols - 1, QString());
    return {l.chargeSlip,
            l.itemId,
            l.description,
            l.brandName,
            plainNumber(l.issued),
            l.quantityText,
            plainNumber(l.stockOnHand),
            l.amountText,
            returned_.contains(lineKey(l.chargeSlip, l.itemId)) ? QStringLiteral("RETURNED") : QString()};
}

void frmPostReturn::showTotals(TotalsStep) {
    Currency total;
    for (const ChargeLine& l : entry().lines())
        if (!l.isBlank()) total += l.amount;
    txtTotal_->setText(vb::moneyText(total, kMoney));
}

bool frmPostReturn::commitQuantity(int row, const QString& text) {
    ChargeLine& l = entry().line(row);
    if (l.isBlank()) {
        txtRemarks_->setFocus();
        return false;
    }
    // Plain digits only: another script's digit or a hidden mark would be read as another value than shown.
    const QString typed = text.trimmed();
    bool digits = !typed.isEmpty();
    for (const QChar c : typed) digits = digits && c >= u'0' && c <= u'9';
    const double q = digits ? vb::Val(typed) : 0;
    // The limit is what the slip issued, not what the station asked to return.
    if (q <= 0 || q > l.issued) {
        MsgBox(QStringLiteral("Invalid Qty"), vbInformation);
        return false;
    }
    // The unit amount is read before either cell changes: a failed look-up leaves the line as it was. It
    // is what the slip charged per unit, as the posting credits it.
    const std::optional<IssuedLine> issued = IssuedLineOf(IDNum, l.chargeSlip, l.itemId);
    const Currency unit = issued ? issued->unitAmount() : Currency();
    l.quantity = q;
    l.quantityText = plainNumber(q);
    l.unitPrice = unit;
    // What the save will credit: the last units of a line give back what is left of its charge.
    l.amount = issued ? issued->creditFor(q) : Currency();
    l.amountText = vb::moneyText(l.amount, kMoney);
    entry().redraw(row);
    showTotals(TotalsStep::Quantity);
    return true;
}

// An accepted quantity moves the editor down to the next line's quantity; after the last line the remarks
// come next.
bool frmPostReturn::moveOn(int row, int col) {
    if (col != colQty) return false;
    for (int r = row + 1; r <= entry().lineCount(); ++r) {
        if (BlankRow(r)) continue;
        entry().moveTo(r, colQty);
        return true;
    }
    entry().closeEditor();
    txtRemarks_->setFocus();
    return true;
}

bool frmPostReturn::CanSaveRow(int row) const {
    if (row < 1 || row > entry().lineCount() || BlankRow(row)) return false;
    const ChargeLine& l = entry().line(row);
    return !l.chargeSlip.trimmed().isEmpty() && !l.itemId.trimmed().isEmpty() && l.quantity > 0 && l.amount > Currency();
}

void frmPostReturn::cmdRemoveItem_Click() {
    const int row = grid()->Row();
    if (row < 1 || BlankRow(row)) return;
    if (MsgBox(QStringLiteral("Delete this item?"), vbOKCancel + vbQuestion) != vbOK) return;
    // Nothing is written: the save deletes the request rows of lines taken out.
    entry().closeEditor();
    entry().clearLine(row);
    showTotals(TotalsStep::ClearRow);
    const bool can = canSave();
    cmdSave_->setEnabled(can);
    cmdPrintSave_->setEnabled(can);
}

void frmPostReturn::cmdClearRow_Click() {
    if (MsgBox(QStringLiteral("Cancel whole request?"), vbOKCancel + vbQuestion) != vbOK) return;
    CancelReturnRequest(txtCMSlip_->text().trimmed(), currentSession());
    setGrid();
    close();
}

// ---- The save.

bool frmPostReturn::checkSave() {
    if (!IsOpenForLateCharges(IDNum, inPatient())) {
        MsgBox(QStringLiteral("Account is not available for late charges. Contact PARS section!"), vbInformation);
        return false;
    }
    if (txtRemarks_->toPlainText().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Input remarks!"), vbInformation);
        txtRemarks_->setFocus();
        return false;
    }
    for (int r = 1; r <= entry().lineCount(); ++r) {
        if (BlankRow(r) || entry().line(r).quantity != 0) continue;
        MsgBox(QStringLiteral("Invalid quantity!"), vbInformation);
        grid()->setCurrentIndex(grid()->matrix()->index(r - 1, colQty));
        entry().openEditor();
        return false;
    }
    if (!canSave()) {
        MsgBox(QStringLiteral("There is nothing to save."), vbInformation);
        return false;
    }
    // Lines nothing is left to return of are shown before the question; the save deletes their rows.
    returned_.clear();
    for (int r = 1; r <= entry().lineCount(); ++r) {
        if (BlankRow(r)) continue;
        const ChargeLine& l = entry().line(r);
        const std::optional<IssuedLine> issued = IssuedLineOf(IDNum, l.chargeSlip, l.itemId);
        if (issued && issued->returnable() <= 0) returned_.insert(lineKey(l.chargeSlip, l.itemId));
        entry().redraw(r);
    }
    return MsgBox(QStringLiteral("Save Entries?"), vbOKCancel + vbQuestion) == vbOK;
}

bool frmPostReturn::Save(int) {
    lastDocument_.clear();
    if (!checkSave()) return false;
    cmdSave_->setEnabled(false);
    RequestPostingInput in;
    in.idNum = IDNum;
    in.hospitalNumber = HospNum;
    in.requestNumber = txtCMSlip_->text().trimmed();
    in.inPatient = inPatient();
    in.roomId = room_.trimmed();
    in.doctorCode = doctorCode_;
    in.remarks = txtRemarks_->toPlainText();
    in.session = currentSession();
    for (int r = 1; r <= entry().lineCount(); ++r) {
        if (!CanSaveRow(r)) continue;
        const ChargeLine& l = entry().line(r);
        in.lines.push_back({l.chargeSlip, l.itemId, l.description, l.quantity});
    }
    const RequestPostResult result = PostReturnRequest(in);
    // The request is settled either way: its rows are posted or deleted.
    if (result.posted) {
        lastDocument_ = result.number;
        txtCMSlip_->setText(u' ' + result.number);
        slip_ = ReturnSlipArgs{ReturnMode::Return, !inPatient(), result.number, txtPatientName_->text(), IDNum,
                               room_, HospNum, in.remarks, nurse_};
    }
    // Only rows the pharmacist took out are deleted unposted: say how many, so none goes unnoticed.
    if (result.removed > 0)
        MsgBox(QStringLiteral("%1 line(s) taken out of the request were deleted.").arg(result.removed), vbInformation);
    if (!result.alreadyReturned.isEmpty()) MsgBox(QStringLiteral("Some items are already returned."), vbInformation);
    return true;
}

void frmPostReturn::printSlip() {
    // Nothing posted (every line already returned): there is no credit memo to print.
    if (!lastDocument_.isEmpty()) PrintReturnSlip(slip_);
}

void frmPostReturn::afterSave() { close(); }

void frmPostReturn::Form_QueryUnload(bool& cancel, UnloadMode) {
    // The lines are the station's, kept in the database until a save or a cancel: closing loses nothing.
    cancel = false;
}

}  // namespace rv
