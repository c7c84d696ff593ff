/*
 * Implements the in-patient and out-patient return or adjustment window on top of ChargeWindow.
 * cmdFind_Click looks the patient up into party_, which the save posts under. enterSlip and
 * enterItem fill a line from the patient's issued lines that still have a returnable quantity, and
 * commitQuantity checks the typed quantity and prices it with creditFor. Save runs checkSave,
 * gathers the rows that pass CanSaveRow into a ReturnDocumentInput and posts them through
 * PostReturnDocument. It keeps the result in slip_ for printSlip. The outPatient_ flag shifts the
 * patient-information label indices, for example the total sits at label 4 for out-patients and at
 * 6 for in-patients.
 */
#include "returns/frmReturn.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/PatientChecks.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libAdmissionList.h"
#include "components/libDrug.h"
#include "components/libOPD.h"
#include "components/libOPDList.h"
#include "components/libPatient.h"
#include "entrykit/ChargeHeader.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "session/CurrentSession.h"
#include "session/frmDeletePassword.h"
#include "returns/ReturnSlip.h"
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace rv {

namespace {

// Unwraps a shared mdlMain component for the named window.
template <class T>
T& component(const std::shared_ptr<T>& c, const QString& window) {
    // A missing component raises AppError 91 with the window's name instead of dereferencing null.
    if (!c) throw AppError(91, window, QStringLiteral("Object variable or With block variable not set"));
    return *c;
}

// The grid layout of the window, which differs by patient type in its object name, party kind,
// column widths, code length and posted-list role.
ChargeWindowDescription returnDescription(bool outPatient) {
    ChargeWindowDescription s;
    s.objectName = outPatient ? QStringLiteral("frmReturnOP") : QStringLiteral("frmReturn");
    s.party = outPatient ? ChargeParty::Kind::OutPatient : ChargeParty::Kind::InPatient;
    using C = GridEditor::Companion;
    s.numbered = false;
    // The slip and code cells get button companions and the quantity cell a spinner.
    s.columns = entryColumns(outPatient ? QStringLiteral("<Charge Slip |<Code |<Product Description |<Brand Name|<Qty. Issued |<Quantity |"
                                                         "<Stock |<Amount |<Remarks|<Orig Amount")
                                        : QStringLiteral("<Charge Slip |<Code |<Product Description |<Brand Name|<Qty. Issued |<Quantity |"
                                                         "<Stock |<Amount |<Remarks|<Orig. Amount"),
                             frmReturn::kCols, {{frmReturn::colSlip, C::Button}, {frmReturn::colCode, C::Button}, {frmReturn::colQty, C::Spinner}},
                             frmReturn::colQty);
    // Both patient types end up with the same "Orig Amount" header, whatever the header string
    // above spelled.
    s.columns[frmReturn::colOrig].header = QStringLiteral("Orig Amount");
    // Each list holds 14 widths, one per column up to kCols; the zero entries give zero-width
    // columns, and the brand width is set again below.
    const std::vector<int> twips = outPatient ? std::vector<int>{1272, 1032, 3180, 0, 1272, 1272, 1272, 1272, 0, 0, 0, 0, 0, 1428}
                                              : std::vector<int>{1728, 1056, 4320, 0, 1728, 1728, 1728, 1728, 0, 0, 0, 0, 0, 1452};
    for (int c = 0; c < frmReturn::kCols; ++c) s.columns[static_cast<size_t>(c)].twips = twips[static_cast<size_t>(c)];
    s.columns[frmReturn::colQty].maxLength = 5;
    // Only the out-patient window limits the code to 5 characters.
    if (outPatient) s.columns[frmReturn::colCode].maxLength = 5;
    // This is 0 unless the hospital switch is set, which also leaves AdjustFormForBrandName
    // nothing to widen.
    s.columns[frmReturn::colBrand].twips = frmReturn::BrandNameColWidth(outPatient);
    s.col.slip = frmReturn::colSlip;
    s.col.code = frmReturn::colCode;
    s.col.desc = frmReturn::colDesc;
    s.col.dosage = -1;
    s.col.qty = frmReturn::colQty;
    s.col.stock = frmReturn::colStock;
    s.col.amount = frmReturn::colAmount;
    s.col.remarks = -1;
    s.gridCaption = QStringLiteral("&List of Requests");
    s.postedCaption = QStringLiteral("&List of Posted Medicines");
    s.postedListRole = outPatient ? QStringLiteral("frmListPostedOP") : QStringLiteral("frmListPosted");
    return s;
}

// A modal pick list of rows under their headings; the chosen row's index, -1 when cancelled.
int pickRow(QWidget* parent, const QString& name, const QString& title, const QStringList& heads,
            const std::vector<QStringList>& rows) {
    // Row 0 of the grid holds the headings, and data row i sits at grid row i + 1.
    QDialog d(parent);
    d.setObjectName(name);
    d.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&d);
    auto* list = new FlexGrid(&d);
    list->setObjectName(QStringLiteral("grdList"));
    list->setCols(static_cast<int>(heads.size()));
    list->setRows(static_cast<int>(rows.size()) + 1);
    for (int c = 0; c < heads.size(); ++c) list->setTextMatrix(0, c, heads[c]);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < heads.size() && c < rows[i].size(); ++c) list->setTextMatrix(static_cast<int>(i) + 1, c, rows[i][c]);
    // The first data row is preselected, so OK without a click returns index 0.
    if (list->Rows() > 1) list->setRow(1);
    layout->addWidget(list);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    ok->setObjectName(QStringLiteral("cmdOK"));
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(list, &QAbstractItemView::doubleClicked, &d, &QDialog::accept);
    // Closing the dialog without OK returns -1.
    if (ShowModal(d) != QDialog::Accepted) return -1;
    const int r = list->Row();
    // The grid row is mapped back to a data index: with 3 rows, grid row 2 gives 1, and the
    // heading row or an out-of-range row gives -1.
    return r >= 1 && r <= static_cast<int>(rows.size()) ? r - 1 : -1;
}

// The issued-medicines picker: the patient's lines that may still come back; none when cancelled.
const IssuedLine* pickIssued(const std::vector<IssuedLine>& lines, QWidget* parent) {
    std::vector<QStringList> rows;
    // The Returnable column shows what is left to return, not what was issued.
    for (const IssuedLine& l : lines) rows.push_back({l.chargeSlip, l.itemId, l.description, plainNumber(l.returnable())});
    const int i = pickRow(parent, QStringLiteral("frmIssuedMeds"), QStringLiteral("Issued Medicines"),
                          {QStringLiteral("Charge Slip"), QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Returnable")},
                          rows);
    // The pointer aims into the caller's vector, so it holds only while that vector lives
    // unchanged.
    return i < 0 ? nullptr : &lines[static_cast<size_t>(i)];
}

}  // namespace

// Builds the patient header, the doctor-code box and the remarks frame into the slots ChargeWindow
// provides.
frmReturn::frmReturn(bool outPatient, QWidget* parent) : ChargeWindow(returnDescription(outPatient), parent), outPatient_(outPatient) {
    QVBoxLayout* slot = headerLayout();
    auto* fra = new QGroupBox(QStringLiteral("Patient Information"), headerSlot());
    fra->setObjectName(QStringLiteral("fraPatInfo"));
    auto* g = new QGridLayout(fra);
    txtFind_ = new QLineEdit(fra);
    txtFind_->setObjectName(QStringLiteral("txtFind"));
    auto* cmdFind = new QPushButton(QStringLiteral("..."), fra);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdFind->setAutoDefault(false);
    txtDocCode_ = new QLineEdit(fra);
    txtDocCode_->setObjectName(QStringLiteral("txtDocCode"));
    auto* cmdDocCode = new QPushButton(QStringLiteral("..."), fra);
    cmdDocCode->setObjectName(QStringLiteral("cmdDocCode"));
    cmdDocCode->setAutoDefault(false);
    // The look-up boxes keep the width the charge windows give theirs, so a number or code shows whole.
    for (QLineEdit* e : {txtFind_, txtDocCode_}) e->setMinimumWidth(e->sizeHint().width());
    g->addWidget(new QLabel(outPatient_ ? QStringLiteral("&OPD No.") : QStringLiteral("&Admission No."), fra), 0, 0);
    g->addWidget(txtFind_, 0, 1);
    g->addWidget(cmdFind, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Doctor Code"), fra), 1, 0);
    g->addWidget(txtDocCode_, 1, 1);
    g->addWidget(cmdDocCode, 1, 2);
    // The label indices used everywhere follow these lists. In-patient labels run 0 Hospital No.
    // to 8 Sex, with Credit Memo at 5 and Total at 6. Out-patient labels run 0 to 6, with Credit
    // Memo at 3 and Total at 4.
    const QStringList captions = outPatient_
        ? QStringList{QStringLiteral("Hospital No."), QStringLiteral("Name"), QStringLiteral("Doctor"), QStringLiteral("Credit Memo"),
                      QStringLiteral("Total Charges"), QStringLiteral("Age"), QStringLiteral("Sex")}
        : QStringList{QStringLiteral("Hospital No."), QStringLiteral("Station"), QStringLiteral("Name"), QStringLiteral("Doctor"),
                      QStringLiteral("Room No."), QStringLiteral("Credit Memo"), QStringLiteral("Total Charges"), QStringLiteral("Age"),
                      QStringLiteral("Sex")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* value = new QLabel(fra);
        value->setObjectName(QStringLiteral("lblPatInfo_%1").arg(i));
        value->setMinimumWidth(160);
        // There are three caption and value pairs per grid row, starting at row 2 and column 3:
        // for example i = 4 lands on row 3, with its caption in column 5 and its value in column
        // 6.
        g->addWidget(new QLabel(captions[i], fra), 2 + i / 3, (i % 3) * 2 + 3);
        g->addWidget(value, 2 + i / 3, (i % 3) * 2 + 4);
    }
    slot->addWidget(fra);

    auto* frame3 = new QGroupBox(QStringLiteral("REASON / REMARKS"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* fl = new QVBoxLayout(frame3);
    txtRemarks_ = new QPlainTextEdit(frame3);
    txtRemarks_->setObjectName(QStringLiteral("txtRemarks"));
    txtRemarks_->setMaximumHeight(60);
    fl->addWidget(txtRemarks_);
    // The remarks frame goes in at position 2 of the body layout.
    body()->insertWidget(2, frame3);

    connect(cmdFind, &QPushButton::clicked, this, [this] { guardEvent(objectName(), QStringLiteral("cmdFind_Click"), [&] { cmdFind_Click(); }); });
    // Enter in the number box runs the same look-up as the button, inside the same guardEvent
    // wrapper.
    connect(txtFind_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtFind_KeyPress"), [&] { cmdFind_Click(); }); });
    connect(cmdDocCode, &QPushButton::clicked, this,
            [this] { guardEvent(objectName(), QStringLiteral("cmdDocCode_Click"), [&] { cmdDocCode_Click(); }); });
    // Enter in the doctor-code box runs the doctor look-up, just as the button does.
    connect(txtDocCode_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtDocCode_KeyPress"), [&] { cmdDocCode_Click(); }); });
    keepCapitals(*txtFind_);
}

frmReturn::~frmReturn() = default;

// A zero width keeps the brand column at zero width and leaves no widening for the window.
int frmReturn::BrandNameColWidth(bool outPatient) {
    if (!mdlMain.gPharmaSwitches->IsBrantleHospital()) return 0;
    return outPatient ? 2000 : 3000;
}

void frmReturn::loadWindow() {
    const QString who = outPatient_ ? QStringLiteral("( OUT-PATIENT )") : QStringLiteral("( IN-PATIENT )");
    // A ReturnOrAdjustment of 1 gives the return title; any other value gives the adjustment
    // title.
    setWindowTitle((ReturnOrAdjustment == 1 ? QStringLiteral("Post Returned Medicines ") : QStringLiteral("Adjust Posted Medicines ")) + who);
    setGrid();
    AdjustFormForBrandName();
}

// The window grows by the brand-name column, so the other columns keep their room; the growth is taken
// from the width the window is laid out with when it is first shown.
void frmReturn::AdjustFormForBrandName() { pendingWidening_ = description().columns[colBrand].twips; }

void frmReturn::showEvent(QShowEvent* e) {
    ChargeWindow::showEvent(e);
    // std::exchange zeroes the pending width, so the window widens only on its first show, and
    // only when the brand column has width.
    if (const int twips = std::exchange(pendingWidening_, 0)) {
        resize(width() + twipsToPixels(twips), height());
        // It was placed for its narrower width: its right edge (and the Exit button) stays on the screen.
        keepOnScreen(*this);
    }
}

// Returns one text per column, 14 in all. The issued, stock, reference-price and unit-price cells
// stay empty on a line without an item. amountText fills both the Amount cell and the last cell,
// and cells 8, 10 and 12 are always empty.
QStringList frmReturn::renderLine(const ChargeLine& l) const {
    const bool item = !l.itemId.isEmpty();
    const QString money = QStringLiteral("####.00");
    return {l.chargeSlip,
            l.itemId,
            l.description,
            l.brandName,
            item ? plainNumber(l.issued) : QString(),
            l.quantityText,
            item ? plainNumber(l.stockOnHand) : QString(),
            l.amountText,
            QString(),
            item ? vb::moneyText(l.referencePrice, money) : QString(),
            QString(),
            item ? vb::moneyText(l.unitPrice, money) : QString(),
            QString(),
            l.amountText};
}

// Writes the total into the Total Charges label, index 4 for out-patients and 6 for in-patients.
void frmReturn::showTotals(TotalsStep) { setPatInfo(outPatient_ ? 4 : 6, u' ' + TotalCharges()); }

// ---- The patient.

void frmReturn::dropPatient() {
    // Resets every patient field but keeps the party kind, so the window stays in-patient or
    // out-patient.
    const ChargeParty::Kind kind = party_.kind;
    party_ = ChargeParty();
    party_.kind = kind;
    clearHeader();
    setGrid();
    cmdSave_->setEnabled(false);
    cmdPrintSave_->setEnabled(false);
}

void frmReturn::clearHeader() {
    // Clears all 7 or 9 labels, matching the caption lists built in the constructor.
    for (int i = 0; i < (outPatient_ ? 7 : 9); ++i) setPatInfo(i, QString());
    txtDocCode_->clear();
}

// A saved document leaves nothing of itself for the next patient: the number box and the remarks empty too.
void frmReturn::afterSave() {
    txtFind_->clear();
    txtRemarks_->clear();
    if (txtFind_->isEnabled()) txtFind_->setFocus();
}

void frmReturn::showDocumentNumber() {
    // Shows the series' current credit-memo or adjustment number in the Credit Memo label; Save
    // later writes the number the post returned into the same label.
    libDrug::clsChargeslip series = component(mdlMain.gDrug, objectName()).Drug().Chargeslip();
    setPatInfo(outPatient_ ? 3 : 5, u' ' + (mode() == ReturnMode::Return ? series.CurrentCreditMemo() : series.CurrentAdjustmentSlip()));
}

void frmReturn::cmdFind_Click() {
    const QString typed = txtFind_->text();
    // On a refused or cancelled look-up nothing else changes here; the look-up has already cleared
    // the header where it refused.
    const bool shown = outPatient_ ? lookUpOutPatient(typed) : lookUpInPatient(typed);
    if (!shown) return;
    showDocumentNumber();
    partyChanged();
    // The code cell takes the focus with its editor open, so that the first code typed goes into it.
    if (grid()->isEnabled()) entry().moveTo(1, colCode);
    else {
        grid()->setRow(1);
        grid()->setCol(colCode);
    }
}

bool frmReturn::lookUpInPatient(const QString& typed) {
    QString number = typed;
    // Text that is not numeric opens the admission list, seeded with that text; an empty answer
    // from the list ends the look-up without a message.
    if (!vb::IsNumeric(number)) number = component(mdlMain.gAdmissionList, objectName()).ShowList(number);
    if (number.trimmed().isEmpty()) return false;
    txtFind_->setText(number);
    libPatient::Patient& p = component(mdlMain.gPatient, objectName());
    const QString id = number.trimmed();
    auto refuse = [&](const QString& text, const QString& title) {
        MsgBox(text, vbInformation, title);
        dropPatient();
        txtFind_->setFocus();
        return false;
    };
    // The checks run in this order and stop at the first refusal: number not found; not chargeable
    // while discharged; billed today; bill closed; patient already cleared.
    if (!p.LoadInfo(id)) return refuse(QStringLiteral("Patient number not found!"), QString());
    const QString message = QStringLiteral("MESSAGE");
    if (!IsInPatientChargeable(id) && IsDischarged(id))
        return refuse(QStringLiteral("The Patient's account is not open for Late Charges. Kindly coordinate with the PARS Section!"), message);
    if (IsBilledToday(p.AdmissionNumber))
        return refuse(QStringLiteral("Patient's bill has been closed today.  Please verify with Billing section."), message);
    // A Billed value other than this text counts as a closed bill, which goes on only if the
    // password prompt returns something. In that case the clearance check below is skipped.
    if (p.Billed.trimmed() != QLatin1String("01/01/1900")) {
        if (frmDeletePassword::Ask(false).isEmpty())
            return refuse(QStringLiteral("Patient bill is closed.  You are not allowed to enter charges."), message);
    } else if (HasClearance(p.AdmissionNumber)) {
        return refuse(QStringLiteral("The Patient is already cleared.  Please verify with Billing section."), message);
    }
    // The window keeps its own record of the patient: the save posts under it, never under the component.
    party_.idNum = p.AdmissionNumber.trimmed();
    party_.hospitalNumber = p.HospitalNumber.trimmed();
    party_.name = p.PatientName;
    party_.roomId = p.RoomNumber.trimmed();
    party_.doctorId = p.DoctorID.trimmed();
    party_.doctorName = p.Doctor;
    party_.age = p.Age;
    party_.sex = p.Sex.left(1);
    // Values are shown behind a leading space, while party_ keeps the trimmed values.
    txtFind_->setText(u' ' + party_.idNum);
    setPatInfo(0, u' ' + p.HospitalNumber);
    setPatInfo(1, u' ' + p.StationID + QStringLiteral(" - ") + p.Station);
    setPatInfo(2, u' ' + p.PatientName);
    txtDocCode_->setText(u' ' + p.DoctorID);
    setPatInfo(3, u' ' + p.Doctor);
    setPatInfo(4, u' ' + p.RoomNumber + QStringLiteral(" - ") + p.Room);
    setPatInfo(7, u' ' + p.Age);
    setPatInfo(8, u' ' + p.Sex.left(1));
    setGrid();
    return true;
}

bool frmReturn::lookUpOutPatient(const QString& typed) {
    libOPD::OPDPatient& p = component(mdlMain.gOPDPatient, objectName());
    // The typed text is searched first, and the OPD list opens only when that search fails. The
    // number picked from the list is then searched again below.
    const QString number = p.Search(typed) ? typed : component(mdlMain.gOPDList, objectName()).ShowList(typed);
    if (number.trimmed().isEmpty()) return false;
    if (!p.Search(number)) {
        MsgBox(QStringLiteral("Hospital Number not found."), vbExclamation);
        dropPatient();
        txtFind_->setFocus();
        return false;
    }
    // The false argument asks the late-charge check about an out-patient account.
    if (!IsOpenForLateCharges(p.OPDNumber, false)) {
        MsgBox(QStringLiteral("The Patient's account is not open for Late Charges. Kindly coordinate with the PARS Section!"), vbInformation,
               QStringLiteral("MESSAGE"));
        dropPatient();
        // Unlike the other refusals, this one also empties the number box.
        txtFind_->clear();
        txtFind_->setFocus();
        return false;
    }
    party_.idNum = p.OPDNumber.trimmed();
    party_.hospitalNumber = p.HospitalNumber.trimmed();
    party_.name = p.PatientName;
    party_.roomId = QStringLiteral("OPD");
    party_.doctorId = p.DoctorCode.trimmed();
    party_.age = p.Age;
    party_.sex = p.Sex.left(1);
    txtFind_->setText(u' ' + party_.idNum);
    setPatInfo(0, u' ' + p.HospitalNumber);
    setPatInfo(1, u' ' + p.PatientName);
    // The out-patient doctor code is shown without the leading space the in-patient one gets.
    txtDocCode_->setText(p.DoctorCode);
    setPatInfo(2, u' ' + p.Doctor);
    setPatInfo(5, u' ' + p.Age);
    setPatInfo(6, u' ' + p.Sex.left(1));
    setGrid();
    return true;
}

void frmReturn::cmdDocCode_Click() {
    // The callback writes the found name into the Doctor label, index 2 or 3. The grid is passed
    // when it is enabled, and the code box otherwise.
    lookUpDoctor(*txtDocCode_, [this](const QString& name) { setPatInfo(outPatient_ ? 2 : 3, QStringLiteral(" DR. ") + name); },
                 grid()->isEnabled() ? static_cast<QWidget*>(grid()) : txtDocCode_);
}

// ---- The lines.

// The charge slip first: the slips the patient may still return items of. The item chosen before on the
// line goes, whatever the picker answers.
bool frmReturn::enterSlip(int row) {
    std::vector<QString> slips;
    // Collects each distinct slip that still has a returnable item, in first-seen order.
    for (const IssuedLine& l : IssuedLines(party_.idNum))
        if (l.returnable() > 0 && std::find(slips.begin(), slips.end(), l.chargeSlip) == slips.end()) slips.push_back(l.chargeSlip);
    std::vector<QStringList> rows;
    for (const QString& slip : slips) rows.push_back({slip});
    const int i = pickRow(this, QStringLiteral("frmChargeSlipList"), QStringLiteral("Charge Slips"), {QStringLiteral("Charge Slip")}, rows);
    // The line is replaced by a fresh ChargeLine even when the picker is cancelled. It then has an
    // empty slip, and the method returns false.
    ChargeLine l;
    if (i >= 0) l.chargeSlip = slips[static_cast<size_t>(i)];
    entry().line(row) = l;
    entry().editor().setText(l.chargeSlip);
    entry().redraw(row);
    showTotals(TotalsStep::Item);
    return !l.chargeSlip.isEmpty();
}

bool frmReturn::enterItem(int row) {
    GridEditor& ed = entry().editor();
    const QString typed = ed.text().trimmed();
    // A line that names its slip takes an item of that slip.
    const QString slip = entry().line(row).chargeSlip.trimmed();
    std::vector<IssuedLine> open;
    // An empty typed code keeps every returnable item of the slip; a typed code keeps only the
    // items that match it, ignoring case.
    for (IssuedLine& l : IssuedLines(party_.idNum, slip))
        if (l.returnable() > 0 && (typed.isEmpty() || l.itemId.compare(typed, Qt::CaseInsensitive) == 0)) open.push_back(l);
    if (open.empty()) {
        MsgBox(QStringLiteral("That medicine was not posted to the patient."), vbInformation);
        return false;
    }
    // A typed code with exactly one match is taken without the picker; every other case opens the
    // picker, including a code found on two slips.
    const IssuedLine* chosen = open.size() == 1 && !typed.isEmpty() ? &open.front() : pickIssued(open, this);
    if (!chosen) return false;
    // Another line holding the same slip and item, ignoring case, makes this one a duplicate.
    for (int r = 1; r <= entry().lineCount(); ++r) {
        const ChargeLine& other = entry().line(r);
        if (r == row || other.chargeSlip.trimmed() != chosen->chargeSlip.trimmed() ||
            other.itemId.trimmed().compare(chosen->itemId.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        if (outPatient_) {
            // The out-patient window names the line and leaves the chosen code in this line's cell.
            MsgBox(QStringLiteral("Drug code is already in line %1.").arg(r), vbOKOnly);
            ChargeLine kept;
            kept.itemId = chosen->itemId;
            entry().line(row) = kept;
            ed.setText(kept.itemId);
        } else {
            // The in-patient window empties the line; the editor keeps the chosen code.
            MsgBox(QStringLiteral("Item already on the list"), vbOKOnly);
            entry().line(row) = ChargeLine();
            ed.setText(chosen->itemId);
        }
        entry().redraw(row);
        showTotals(TotalsStep::Item);
        // In both branches the duplicate is not taken and the method returns false.
        return false;
    }
    ChargeLine l;
    l.itemId = chosen->itemId;
    l.description = chosen->description;
    l.brandName = GetBrandName(chosen->itemId);
    l.chargeSlip = chosen->chargeSlip;
    // issued holds what is still returnable, which makes it the limit commitQuantity checks
    // against.
    l.issued = chosen->returnable();
    l.locationId = mdlMain.gLocationID;
    libDrug::DrugObject& d = component(mdlMain.gDrug, objectName()).Drug();
    // Stock and reference price are filled only when the drug is found at this location; otherwise
    // they keep the ChargeLine defaults.
    if (d.SearchDrug(l.itemId, mdlMain.gLocationID)) {
        l.stockOnHand = d.Invent().StockOnHand;
        l.referencePrice = d.Invent().SellingPriceIn;
    }
    // Priced at what the slip charged per unit. The in-patient window proposes the whole returnable quantity;
    // the out-patient one leaves the quantity to the pharmacist.
    l.unitPrice = chosen->unitAmount();
    if (!outPatient_) {
        l.quantity = l.issued;
        l.quantityText = plainNumber(l.issued);
        l.amount = chosen->creditFor(l.quantity);
        l.amountText = vb::moneyText(l.amount, QStringLiteral("####.00"));
    }
    entry().line(row) = l;
    ed.setText(l.itemId);
    entry().redraw(row);
    showTotals(TotalsStep::Item);
    return true;
}

bool frmReturn::commitQuantity(int row, const QString& text) {
    ChargeLine& l = entry().line(row);
    // Each refused verdict shows its own message and leaves the line untouched.
    switch (CheckReturnQuantity(text.trimmed(), l.issued)) {
    case QuantityVerdict::Decimal: ShowInfoMessage(QStringLiteral("Invalid quantity because of the decimal.")); return false;
    case QuantityVerdict::OverLimit: ShowInfoMessage(QStringLiteral("Quantity returned is greater than quantity issued.")); return false;
    case QuantityVerdict::Zero: ShowInfoMessage(QStringLiteral("Quantity is invalid.")); return false;
    case QuantityVerdict::Accepted: break;
    }
    l.quantity = vb::Val(text);
    l.quantityText = plainNumber(l.quantity);
    // What the save will credit: the last units of a line give back what is left of its charge.
    const std::optional<IssuedLine> issued = IssuedLineOf(party_.idNum, l.chargeSlip, l.itemId);
    // Without the issued line, the amount falls back to unit price times quantity: for example
    // 12.50 × 3 gives 37.50.
    l.amount = issued ? issued->creditFor(l.quantity) : l.unitPrice * l.quantity;
    l.amountText = vb::moneyText(l.amount, QStringLiteral("####.00"));
    entry().redraw(row);
    showTotals(TotalsStep::Quantity);
    return true;
}

bool frmReturn::CanSaveRow(int row) const {
    if (row < 1 || row > entry().lineCount() || BlankRow(row)) return false;
    const ChargeLine& l = entry().line(row);
    // Lines already posted never go into the document again.
    return l.quantity > 0 && !l.itemId.trimmed().isEmpty() && !l.chargeSlip.trimmed().isEmpty() && !l.posted;
}

// ---- The save.

bool frmReturn::InvalidRow() const {
    for (int r = 1; r <= entry().lineCount(); ++r) {
        const ChargeLine& l = entry().line(r);
        // A line with an item and a slip whose quantity and amount texts both read as zero is
        // invalid.
        if (!l.itemId.trimmed().isEmpty() && !l.chargeSlip.trimmed().isEmpty() && vb::Val(l.quantityText) == 0 &&
            vb::Val(l.amountText) == 0)
            return true;
    }
    return false;
}

bool frmReturn::zeroValueRefused() const {
    for (int r = 1; r <= entry().lineCount(); ++r) {
        const ChargeLine& l = entry().line(r);
        // Lines without an item, or already posted, are skipped. The first offending line shows
        // the warning once and ends the check.
        if (l.itemId.isEmpty() || l.posted) continue;
        if (l.quantity <= 0 || l.amount.isZero()) {
            MsgBox(QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!"), vbCritical,
                   QStringLiteral("WARNING"));
            return true;
        }
    }
    return false;
}

bool frmReturn::checkSave(int mode) {
    auto doctor = [this] {
        if (!txtDocCode_->text().trimmed().isEmpty()) return true;
        MsgBox(QStringLiteral("pls add requesting doctor.."), vbInformation, QStringLiteral("Message"));
        txtDocCode_->setFocus();
        return false;
    };
    auto zeroValue = [this] { return !zeroValueRefused(); };
    // Print & Save asks for the doctor and refuses zero values before the save's own checks.
    if (mode == 1 && (!doctor() || !zeroValue())) return false;
    // Cleared first, so that an approval from an earlier save attempt is never posted with this
    // one.
    saveApprover_.clear();
    if (mdlMain.gHasValidation) {
        // Only an approval given for this save is recorded with it.
        saveApprover_ = frmDeletePassword::Ask(true);
        if (saveApprover_.isEmpty()) {
            MsgBox(QStringLiteral("Invalid Password."), vbInformation, QStringLiteral("MESSAGE"));
            return false;
        }
    }
    auto remarks = [this] {
        if (!txtRemarks_->toPlainText().trimmed().isEmpty()) return true;
        MsgBox(QStringLiteral("Please enter reason/remarks for returning the Medicine(s)."), vbInformation, QStringLiteral("MESSAGE"));
        txtRemarks_->setFocus();
        return false;
    };
    // Remarks are required for every out-patient, and for in-patients unless the client code is
    // XEB.
    const bool remarksRequired = outPatient_ || mdlMain.gClientCode != QLatin1String("XEB");
    // Out-patients are checked for the doctor and then the remarks; in-patients for the remarks,
    // where required, and then the doctor. Only the first failure's message shows.
    if (outPatient_ ? !doctor() || !remarks() : (remarksRequired && !remarks()) || !doctor()) return false;
    // Only the in-patient window checks for invalid rows.
    if (!outPatient_ && InvalidRow()) {
        MsgBox(QStringLiteral("Pls. correct the invalid row."), vbInformation, QStringLiteral("Message"));
        return false;
    }
    // Runs for every mode. After a Print & Save has already passed it, the lines are unchanged, so
    // it passes again without a message.
    return zeroValue();
}

bool frmReturn::Save(int saveMode) {
    lastDocument_.clear();
    // Without a patient found, the save stops without a message.
    if (!party_.found()) return false;
    // A line chosen without a quantity holds the save back in words, not in silence.
    if (!canSave()) {
        zeroValueRefused();
        return false;
    }
    if (!checkSave(saveMode)) return false;
    // Disabled before posting, so a second click cannot post the same lines twice.
    cmdSave_->setEnabled(false);
    ReturnDocumentInput doc;
    doc.mode = mode();
    doc.outPatient = outPatient_;
    doc.patientId = party_.idNum;
    doc.hospitalNumber = party_.hospitalNumber;
    // Out-patient documents always carry the room OPD.
    doc.roomId = outPatient_ ? QStringLiteral("OPD") : party_.roomId;
    // The doctor is taken from the code box, so a code edited after the look-up is what gets
    // posted.
    doc.doctorCode = txtDocCode_->text().trimmed();
    doc.remarks = txtRemarks_->toPlainText();
    doc.locationId = mdlMain.gLocationID;
    doc.session = currentSession();
    doc.approver = saveApprover_;
    for (int r = 1; r <= entry().lineCount(); ++r) {
        if (!CanSaveRow(r)) continue;
        const ChargeLine& l = entry().line(r);
        doc.lines.push_back({l.chargeSlip, l.itemId, l.description, l.quantity});
    }
    ReturnPostResult result;
    try {
        result = PostReturnDocument(doc);
    } catch (const std::exception& e) {
        // Rolled back whole; the pharmacist is told what failed, IT finds the database's text in the log.
        raiseSaveFailure(documentText(), e);
    }
    // Only a posted result fills lastDocument_ and slip_, which is what lets printSlip print.
    if (!result.posted) return false;
    lastDocument_ = result.number;
    setPatInfo(outPatient_ ? 3 : 5, u' ' + result.number);
    // The slip's returnedBy stays empty in this window.
    slip_ = ReturnSlipArgs{doc.mode, outPatient_, result.number, party_.name, party_.idNum, doc.roomId, party_.hospitalNumber, doc.remarks, {}};
    return true;
}

QString frmReturn::documentText() const {
    const QString what = mode() == ReturnMode::Return ? QStringLiteral("The credit memo") : QStringLiteral("The adjustment slip");
    // Gives "The credit memo" alone when the name is blank, or "The adjustment slip of" followed
    // by the name.
    return party_.name.trimmed().isEmpty() ? what : QStringLiteral("%1 of %2").arg(what, party_.name.trimmed());
}

void frmReturn::printSlip() {
    // Prints only after a successful post in this same save.
    if (!lastDocument_.isEmpty()) PrintReturnSlip(slip_);
}

}  // namespace rv
