#include "entry/frmEntryOPMarkUp.h"
#include "charging/Chargeability.h"
#include "charging/DocumentPoster.h"
#include "charging/Discounts.h"
#include "charging/PriceContext.h"
#include "charging/QuantityCheck.h"
#include "common/ChargeSlipNumbers.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/OutPatientCharges.h"
#include "common/PatientChecks.h"
#include "common/Staging.h"
#include "common/clsPatient.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libCompany.h"
#include "components/libCompanyList.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "components/libDosage.h"
#include "components/libDosageList.h"
#include "components/libDrug.h"
#include "components/libOPD.h"
#include "components/libOPDListBare.h"
#include "components/PickList.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/SlipPrinter.h"
#include "entrykit/frmOverQty.h"
#include "entrykit/frmOverStock.h"
#include "entrykit/frmPriceInOut.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Connection.h"
#include "printing/DocumentSetup.h"
#include "session/frmDeletePassword.h"
#include "session/frmShift.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace rv {

namespace {

const QString kObject = QStringLiteral("frmEntryOPMarkUp");
const QString kFormat = QStringLiteral("<# |<Code |<Product Description |<Dosage Frq. |>Quantity |>Stock |>Amount |<Remarks");
const QString kZeroValue = QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!");

using vb::plain;

libDrug::DrugObject& drug() {
    if (!mdlMain.gDrug) throw AppError(91, kObject, QStringLiteral("Object variable or With block variable not set"));
    return mdlMain.gDrug->Drug();
}

template <class T>
T& component(const std::shared_ptr<T>& c) {
    if (!c) throw AppError(91, kObject, QStringLiteral("Object variable or With block variable not set"));
    return *c;
}

QString pickDrug(const QString& start) {
    if (auto* picker = dynamic_cast<clsPicker*>(mdlMain.gDrugList.get())) return picker->ShowList(start);
    return QString();
}

// The mark-up typed for the window; ok is false when the text is not a number.
double markUpValue(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    *ok = vb::IsNumeric(t);
    return *ok ? vb::Val(t) : 0;
}

}  // namespace

frmEntryOPMarkUp::frmEntryOPMarkUp(QWidget* parent) : QDialog(parent) {
    setObjectName(kObject);
    setWindowTitle(QStringLiteral("COMPANY MEDICINES (DIFFERENT MARKUP)"));
    buildControls();
}

frmEntryOPMarkUp::~frmEntryOPMarkUp() = default;

void frmEntryOPMarkUp::buildControls() {
    auto* top = new QVBoxLayout(this);
    auto* fraPatInfo = new QGroupBox(QStringLiteral("&Patient Information"), this);
    fraPatInfo->setObjectName(QStringLiteral("fraPatInfo"));
    auto* g = new QGridLayout(fraPatInfo);
    auto label = [&](const QString& text, int r, int c, QWidget* buddy = nullptr) {
        auto* l = new QLabel(text, fraPatInfo);
        if (buddy) l->setBuddy(buddy);
        g->addWidget(l, r, c);
        return l;
    };
    auto value = [&](const QString& name) {
        auto* l = new QLabel(fraPatInfo);
        l->setObjectName(name);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(120);
        return l;
    };
    auto button = [&](const char* name) {
        auto* b = new QPushButton(QStringLiteral("..."), fraPatInfo);
        b->setObjectName(QString::fromLatin1(name));
        b->setMaximumWidth(30);
        b->setAutoDefault(false);
        return b;
    };
    auto lineEdit = [&](const char* name) {
        auto* e = new QLineEdit(fraPatInfo);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtHospNum_ = lineEdit("txtHospNum");
    cmdHospNum_ = button("cmdHospNum");
    label(QStringLiteral("&OPD No."), 0, 0, txtHospNum_);
    g->addWidget(txtHospNum_, 0, 1);
    g->addWidget(cmdHospNum_, 0, 2);
    const char* const info[] = {"Name", "Hosp. #", "Sex", "Age"};
    for (int i = 0; i < 4; ++i) {
        label(QString::fromLatin1(info[i]), 1 + i / 2, (i % 2) * 3);
        g->addWidget(value(QStringLiteral("lblPatInfo_%1").arg(i)), 1 + i / 2, (i % 2) * 3 + 1, 1, 2);
    }
    txtAcctNum_ = lineEdit("txtAcctNum");
    cmdAcctNum_ = button("cmdAcctNum");
    lblAccount_ = value(QStringLiteral("lblAccount"));
    label(QStringLiteral("&Account No."), 3, 0, txtAcctNum_);
    g->addWidget(txtAcctNum_, 3, 1);
    g->addWidget(cmdAcctNum_, 3, 2);
    g->addWidget(lblAccount_, 3, 3, 1, 3);
    txtDocCode_ = lineEdit("txtDocCode");
    cmdDocCode_ = button("cmdDocCode");
    lblDoctor_ = value(QStringLiteral("lblDoctor"));
    label(QStringLiteral("&Doctor's Code"), 4, 0, txtDocCode_);
    g->addWidget(txtDocCode_, 4, 1);
    g->addWidget(cmdDocCode_, 4, 2);
    g->addWidget(lblDoctor_, 4, 3, 1, 3);
    lblChargeSlip_ = value(QStringLiteral("lblChargeSlip"));
    label(QStringLiteral("Charge Slip"), 0, 3);
    g->addWidget(lblChargeSlip_, 0, 4, 1, 2);
    txtMarkUp_ = lineEdit("txtMarkUp");
    txtMarkUp_->setMaxLength(5);
    txtMarkUp_->setAlignment(Qt::AlignCenter);
    auto* markUpLabel = label(QStringLiteral("COMPANY MARKUP:"), 5, 0, txtMarkUp_);
    markUpLabel->setStyleSheet(QStringLiteral("color: red;"));
    g->addWidget(txtMarkUp_, 5, 1);
    lblDiscount_ = value(QStringLiteral("lblDiscount"));
    label(QStringLiteral("Discount"), 5, 3);
    g->addWidget(lblDiscount_, 5, 4, 1, 2);
    lblNet_ = value(QStringLiteral("lblNet"));
    label(QStringLiteral("Net Amt."), 6, 3);
    g->addWidget(lblNet_, 6, 4, 1, 2);
    lblPrice_ = new QLabel(QStringLiteral("OUT PATIENT PRICE"), fraPatInfo);
    lblPrice_->setObjectName(QStringLiteral("lblPrice"));
    lblPrice_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblPrice_->hide();
    g->addWidget(lblPrice_, 6, 0, 1, 2);
    top->addWidget(fraPatInfo);

    // Kept for the totals and the discount rule, never shown.
    lblGross_ = new QLabel(this);
    lblGross_->setObjectName(QStringLiteral("lblGross"));
    txtDiscount_ = new QLineEdit(this);
    txtDiscount_->setObjectName(QStringLiteral("txtDiscount"));
    txtDiscount_->setMaxLength(3);
    chkGSIS_ = new QCheckBox(QStringLiteral("&GSIS Member"), this);
    chkGSIS_->setObjectName(QStringLiteral("chkGSIS"));
    chkGSIS_->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{lblGross_, txtDiscount_, chkGSIS_}) w->hide();

    auto* discounts = new QHBoxLayout;
    chkTypeA_ = new QCheckBox(QStringLiteral("Discount Type &A"), this);
    chkTypeA_->setObjectName(QStringLiteral("chkTypeA"));
    TypeA_ = new QGroupBox(this);
    TypeA_->setObjectName(QStringLiteral("TypeA"));
    auto* ha = new QHBoxLayout(TypeA_);
    cmbA_ = new QComboBox(TypeA_);
    cmbA_->setObjectName(QStringLiteral("cmbA"));
    cmdApplyA_ = new QPushButton(QStringLiteral("A&pply"), TypeA_);
    cmdApplyA_->setObjectName(QStringLiteral("cmdApplyA"));
    cmdApplyA_->setAutoDefault(false);
    ha->addWidget(cmbA_);
    ha->addWidget(cmdApplyA_);
    chkTypeB_ = new QCheckBox(QStringLiteral("Discount Type &B"), this);
    chkTypeB_->setObjectName(QStringLiteral("chkTypeB"));
    TypeB_ = new QGroupBox(this);
    TypeB_->setObjectName(QStringLiteral("TypeB"));
    auto* hb = new QHBoxLayout(TypeB_);
    cmbB1_ = new QComboBox(TypeB_);
    cmbB1_->setObjectName(QStringLiteral("cmbB1"));
    cmbB2_ = new QComboBox(TypeB_);
    cmbB2_->setObjectName(QStringLiteral("cmbB2"));
    cmdApplyB_ = new QPushButton(QStringLiteral("App&ly"), TypeB_);
    cmdApplyB_->setObjectName(QStringLiteral("cmdApplyB"));
    cmdApplyB_->setAutoDefault(false);
    auto* l1 = new QLabel(QStringLiteral("&1."), TypeB_);
    l1->setBuddy(cmbB1_);
    auto* l2 = new QLabel(QStringLiteral("&2."), TypeB_);
    l2->setBuddy(cmbB2_);
    hb->addWidget(l1);
    hb->addWidget(cmbB1_);
    hb->addWidget(l2);
    hb->addWidget(cmbB2_);
    hb->addWidget(cmdApplyB_);
    discounts->addWidget(chkTypeA_);
    discounts->addWidget(TypeA_);
    discounts->addWidget(chkTypeB_);
    discounts->addWidget(TypeB_);
    discounts->addStretch(1);
    top->addLayout(discounts);

    auto* frame1 = new QGroupBox(QStringLiteral("&List of Requests"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* fl = new QVBoxLayout(frame1);
    auto* grid = new FlexGrid(frame1);
    grid->setObjectName(QStringLiteral("flexMSEntry"));
    grid->setMinimumSize(900, 360);
    fl->addWidget(grid);
    top->addWidget(frame1, 1);

    auto* buttons = new QHBoxLayout;
    auto cmd = [&](const char* name, const char* text, const char* tip) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    cmdPosted_ = cmd("cmdPosted", "&List of Posted Medicines", "Posted Mediciines");
    buttons->addStretch(1);
    cmdClearRow_ = cmd("cmdClearRow", "&Cancel Request", "Cancel Request");
    cmdSave_ = cmd("cmdSave", "&Save", "Save Entry");
    cmdPrintSave_ = cmd("cmdPrintSave", "&Print", "Print/Save Entry");
    cmdClose_ = cmd("cmdClose", "E&xit", "Close this Window");
    top->addLayout(buttons);

    EntryGrid::Setup setup;
    const QStringList heads = kFormat.split(u'|');
    for (int c = 0; c < kCols; ++c) {
        EntryColumn col;
        col.header = c < heads.size() ? heads[c] : c == colUnit ? QStringLiteral("SellPriceIn") : QString();
        col.editable = c == colCode || c == colDosage || c == colQty || c == colRemarks;
        col.companion = c == colCode || c == colDosage ? GridEditor::Companion::Button
                        : c == colQty                  ? GridEditor::Companion::Spinner
                                                       : GridEditor::Companion::None;
        col.numeric = c == colQty;
        setup.columns.push_back(col);
    }
    setup.lines = 30;
    setup.lastEntryColumn = colQty;
    setup.render = [this](const ChargeLine& l) {
        const RowCells& r = rows_[static_cast<size_t>(rowOf(l))];
        return QStringList(r.begin() + 1, r.end());
    };
    setup.saveable = [this](const ChargeLine& l) { return CanSaveRow(rowOf(l)); };
    setup.commit = [this](int, int, const QString&) {
        bool ok = false;
        guardEvent(kObject, QStringLiteral("txtEntry_DblClick"), [&] { ok = txtEntry_DblClick(); });
        return ok;
    };
    setup.pick = [this](int, int) { entry_->commit(); };
    entry_ = std::make_unique<EntryGrid>(grid, setup);
    connect(entry_.get(), &EntryGrid::currentLineChanged, this, [this](int row) {
        const bool can = canSave();
        cmdSave_->setEnabled(can);
        cmdPrintSave_->setEnabled(can);
        cmdClearRow_->setEnabled(row >= 1 && !BlankRow(row));
    });
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [this] { guardEvent(kObject, QStringLiteral("flexMSEntry_DblClick"), [&] { flexMSEntry_DblClick(); }); });

    auto on = [this](QAbstractButton* b, void (frmEntryOPMarkUp::*handler)(), const char* name) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler, name] { guardEvent(kObject, QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(cmdHospNum_, &frmEntryOPMarkUp::cmdHospNum_Click, "cmdHospNum_Click");
    on(cmdAcctNum_, &frmEntryOPMarkUp::cmdAcctNum_Click, "cmdAcctNum_Click");
    on(cmdDocCode_, &frmEntryOPMarkUp::cmdDocCode_Click, "cmdDocCode_Click");
    on(cmdClearRow_, &frmEntryOPMarkUp::cmdClearRow_Click, "cmdClearRow_Click");
    on(cmdPosted_, &frmEntryOPMarkUp::cmdPosted_Click, "cmdPosted_Click");
    on(cmdSave_, &frmEntryOPMarkUp::cmdSave_Click, "cmdSave_Click");
    on(cmdPrintSave_, &frmEntryOPMarkUp::cmdPrintSave_Click, "cmdPrintSave_Click");
    on(cmdClose_, &frmEntryOPMarkUp::cmdClose_Click, "cmdClose_Click");
    on(cmdApplyA_, &frmEntryOPMarkUp::ComputeAllDiscounts, "cmdApplyA_Click");
    on(cmdApplyB_, &frmEntryOPMarkUp::ComputeAllDiscounts, "cmdApplyB_Click");
    on(chkTypeA_, &frmEntryOPMarkUp::chkTypeA_Click, "chkTypeA_Click");
    on(chkTypeB_, &frmEntryOPMarkUp::chkTypeB_Click, "chkTypeB_Click");
    const std::pair<QLineEdit*, void (frmEntryOPMarkUp::*)()> enters[] = {{txtHospNum_, &frmEntryOPMarkUp::cmdHospNum_Click},
                                                                          {txtAcctNum_, &frmEntryOPMarkUp::cmdAcctNum_Click},
                                                                          {txtDocCode_, &frmEntryOPMarkUp::cmdDocCode_Click}};
    for (const auto& [box, handler] : enters) {
        connect(box, &QLineEdit::returnPressed, this,
                [this, handler = handler] { guardEvent(kObject, QStringLiteral("KeyPress"), [&] { (this->*handler)(); }); });
        // Typed letters are upper-cased as they come.
        connect(box, &QLineEdit::textEdited, box, [box = box](const QString& t) {
            if (t != t.toUpper()) {
                const int pos = box->cursorPosition();
                box->setText(t.toUpper());
                box->setCursorPosition(pos);
            }
        });
    }
    // Enter in the mark-up box goes back to the cell editor when it is open.
    connect(txtMarkUp_, &QLineEdit::returnPressed, this, [this] {
        if (entry_->editor().isOpen()) entry_->editor().textBox()->setFocus();
    });
    TimerPrice_ = new QTimer(this);
    TimerPrice_->setObjectName(QStringLiteral("TimerPrice"));
    TimerPrice_->setInterval(1000);
    connect(TimerPrice_, &QTimer::timeout, this, &frmEntryOPMarkUp::TimerPrice_Timer);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == txtHospNum_ || now == txtAcctNum_ || now == txtDocCode_ || now == cmdHospNum_ || now == cmdAcctNum_ ||
            now == cmdDocCode_)
            entry_->closeEditor();
    });
}

FlexGrid* frmEntryOPMarkUp::grid() const { return &entry_->grid(); }

QString frmEntryOPMarkUp::patInfo(int index) const { return patInfoText(*this, index); }

void frmEntryOPMarkUp::setPatInfo(int index, const QString& text) { setPatInfoText(*this, index, text); }

QString frmEntryOPMarkUp::cell(int row, int col) const { return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)]; }

void frmEntryOPMarkUp::setCell(int row, int col, const QString& text) { rows_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text; }

int frmEntryOPMarkUp::rowOf(const ChargeLine& line) const { return static_cast<int>(&line - entry_->lines().data()) + 1; }

// ---- Loading.

void frmEntryOPMarkUp::Form_Load() {
    printInProgress_ = entriesSaved_ = slipPrinted_ = false;
    patientAccountNum_.clear();
    setGrid();
    if (!PatientID.isEmpty() && mdlMain.gOPDPatient && mdlMain.gOPDPatient->Search(PatientID)) {
        const libOPD::OPDPatient& p = *mdlMain.gOPDPatient;
        txtHospNum_->setText(u' ' + p.OPDNumber);
        opdNumber_ = p.OPDNumber;
        setPatInfo(0, u' ' + p.PatientName);
        setPatInfo(1, u' ' + p.HospitalNumber);
        setPatInfo(2, u' ' + p.Sex.left(1));
        setPatInfo(3, u' ' + p.Age);
        showChargeSlip();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPrintSave_, cmdSave_, cmdClearRow_, TypeA_, TypeB_, cmdApplyA_, cmdApplyB_})
        w->setEnabled(false);
    const QStringList a = DiscountRateTexts(true), b = DiscountRateTexts(false);
    cmbA_->addItems(a);
    cmbB1_->addItems(b);
    cmbB2_->addItems(b);
}

void frmEntryOPMarkUp::setGrid() {
    for (RowCells& r : rows_) r = RowCells();
    entry_->reset();
    FlexGrid& g = *grid();
    const int u = static_cast<int>(vb::Round(g.width() * 15.0 / 16));
    const int widths[kCols] = {400, u, 5 * u, 2 * u, 2 * u, 2 * u, 2 * u, 5 * u, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
    g.setColWidth(colCode, static_cast<int>(vb::Round(g.width() * 15.0 / 16 + 400)));
}

void frmEntryOPMarkUp::showChargeSlip() {
    if (clientIs("KQV")) lblChargeSlip_->setText(NextChargeSlipNumber());
    else lblChargeSlip_->setText(drug().Chargeslip().CurrentDispensingChargeSlip(seriesKey()));
}

QString frmEntryOPMarkUp::seriesKey() const {
    return IsPharmaSwitchOn(QStringLiteral("22")) ? txtHospNum_->text().trimmed() : QString();
}

// ---- Header look-ups.

bool frmEntryOPMarkUp::askToDropLines() {
    bool any = false;
    for (int r = 1; r <= entry_->lineCount(); ++r) any = any || !BlankRow(r);
    if (!any || entriesSaved_) return true;
    if (MsgBox(QStringLiteral("The entered items have not been saved. Do you wish to discard them?"), vbQuestion + vbYesNo) != vbYes)
        return false;
    const bool enabled = grid()->isEnabled();
    setGrid();
    grid()->setEnabled(enabled);
    return true;
}

void frmEntryOPMarkUp::cmdHospNum_Click() {
    if (!askToDropLines()) return;
    newPatient_ = false;
    libOPD::OPDPatient& opd = component(mdlMain.gOPDPatient);
    libOPDListBare::OPDListPrevious& picker = component(mdlMain.gOPDListPrevious);
    QString number;
    bool picked = false;
    if (!opd.Search(txtHospNum_->text())) {
        number = picker.ShowList(txtHospNum_->text());
        picked = true;
    } else {
        number = txtHospNum_->text();
    }
    if (number.isEmpty()) return;
    // Only a choice made in the picker tells a patient record from a visit; a number found as a visit is one.
    if (!(picked && picker.MasterOrRegistered)) {
        if (!opd.Search(number)) {
            MsgBox(QStringLiteral("Hospital Number not found."), vbExclamation);
            grid()->setEnabled(false);
            if (txtHospNum_->isEnabled()) txtHospNum_->setFocus();
            return;
        }
        approver_.clear();
        if (!OkeyChargeOPD(number)) {
            const bool admitted = IsOPDAdmittedToday(number), late = HasOPDLateCharges(number);
            const bool other = opd.HospitalNumber != opd.AccountNumber;
            if (other && !admitted && !late) {
                MsgBox(QStringLiteral("The Patient's account is not open for Late Charges. Kindly coordinate with the PARS Section!"),
                       vbInformation, QStringLiteral("MESSAGE"));
                return;
            }
            if (other && !admitted && late) {
                approver_ = frmDeletePassword::Ask(false);
                if (approver_.isEmpty()) {
                    MsgBox(QStringLiteral("Patient bill is closed.  You are not allowed to enter charges."), vbInformation,
                           QStringLiteral("MESSAGE"));
                    txtHospNum_->clear();
                    for (int i = 0; i < 4; ++i) setPatInfo(i, QString());
                    txtAcctNum_->clear();
                    lblAccount_->clear();
                    lblChargeSlip_->clear();
                    opdNumber_.clear();
                    txtHospNum_->setFocus();
                    return;
                }
            }
        }
        txtHospNum_->setText(opd.OPDNumber);
        opdNumber_ = opd.OPDNumber;
        setPatInfo(0, u' ' + opd.PatientName);
        setPatInfo(1, u' ' + opd.HospitalNumber);
        setPatInfo(2, u' ' + opd.Sex.left(1));
        setPatInfo(3, u' ' + opd.Age);
        txtDocCode_->setText(u' ' + opd.DoctorCode);
        lblDoctor_->setText(u' ' + opd.Doctor);
        txtAcctNum_->setText(opd.AccountNumber);
        patientAccountNum_ = opd.AccountNumber;
        lblAccount_->setText(opd.AccountName);
        showChargeSlip();
        grid()->setEnabled(true);
        if (txtAcctNum_->isEnabled()) txtAcctNum_->setFocus();
        entriesSaved_ = slipPrinted_ = false;
        return;
    }
    clsPatient& patient = *mdlMain.gPatientInfo;
    if (!patient.Search(number)) return;
    const Chargeability employee = Chargeability::account(patient.MasterAccountCode);
    if (!employee.chargeable()) {
        MsgBox(employee.message, vbInformation, employee.title);
        txtHospNum_->setFocus();
        return;
    }
    approver_.clear();
    txtHospNum_->setText(QStringLiteral("NEW"));
    opdNumber_.clear();
    setPatInfo(0, u' ' + patient.PatientName);
    setPatInfo(1, u' ' + patient.HospitalNumber);
    setPatInfo(2, u' ' + patient.Sex.left(1));
    setPatInfo(3, u' ' + patient.Age);
    showChargeSlip();
    txtAcctNum_->setText(u' ' + patient.MasterAccountCode);
    cmdAcctNum_Click();
    grid()->setEnabled(true);
    entriesSaved_ = slipPrinted_ = false;
    newPatient_ = true;
    if (grid()->isEnabled()) grid()->setFocus();
}

void frmEntryOPMarkUp::cmdAcctNum_Click() {
    libCompany::clsCompany& company = component(mdlMain.gCompany);
    QString code;
    if (company.Search(txtAcctNum_->text().trimmed())) code = txtAcctNum_->text().trimmed();
    else code = component(mdlMain.gCompanyList).ShowList(txtAcctNum_->text());
    if (code.isEmpty()) {
        if (txtAcctNum_->isEnabled()) txtAcctNum_->setFocus();
        return;
    }
    if (!company.Search(code)) {
        MsgBox(QStringLiteral("Account code does not exist."), vbExclamation);
        if (txtAcctNum_->isEnabled()) txtAcctNum_->setFocus();
        return;
    }
    const Chargeability c = Chargeability::account(code);
    if (!c.chargeable()) {
        MsgBox(c.message, vbInformation, c.title);
        txtHospNum_->setFocus();
        return;
    }
    txtAcctNum_->setText(company.CompanyCode);
    lblAccount_->setText(u' ' + company.CompanyName);
    if (isForOutPrice(txtAcctNum_->text())) {
        TimerPrice_->start();
    } else {
        TimerPrice_->stop();
        lblPrice_->hide();
    }
    if (grid()->isEnabled()) grid()->setFocus();
}

void frmEntryOPMarkUp::cmdDocCode_Click() {
    libDoctor::Doctor& doctor = component(mdlMain.gDoctor);
    QString code;
    if (doctor.Search(txtDocCode_->text())) code = txtDocCode_->text();
    else code = component(mdlMain.gDoctorList).ShowList(txtDocCode_->text());
    if (code.isEmpty()) {
        if (txtDocCode_->isEnabled()) txtDocCode_->setFocus();
        return;
    }
    if (doctor.Search(code)) {
        txtDocCode_->setText(doctor.DoctorCode);
        lblDoctor_->setText(u' ' + doctor.DoctorName);
        if (grid()->isEnabled()) grid()->setFocus();
    } else {
        MsgBox(QStringLiteral("Doctor's code is not found."), vbExclamation);
        if (txtDocCode_->isEnabled()) txtDocCode_->setFocus();
    }
}

bool frmEntryOPMarkUp::isForOutPrice(const QString& account) const { return IsOutPriceAccount(account); }

void frmEntryOPMarkUp::TimerPrice_Timer() { lblPrice_->setVisible(!lblPrice_->isVisible()); }

// ---- Item and dosage entry.

bool frmEntryOPMarkUp::searchDrug(const QString& code) {
    mdlMain.gDrugFound = drug().SearchDrug(code, mdlMain.gLocationID);
    return mdlMain.gDrugFound;
}

// The mark-up must be typed before a line is entered, and must be a number.
bool frmEntryOPMarkUp::markUpTyped() {
    if (txtMarkUp_->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter the mark-up percentage."), vbInformation, QStringLiteral("MARK-UP"));
        txtMarkUp_->setFocus();
        return false;
    }
    bool ok = false;
    markUpValue(txtMarkUp_->text(), &ok);
    if (!ok) {
        MsgBox(QStringLiteral("The mark-up percentage must be a number."), vbInformation, QStringLiteral("MARK-UP"));
        txtMarkUp_->setFocus();
        return false;
    }
    return true;
}

bool frmEntryOPMarkUp::cmdEntry_Click() {
    GridEditor& ed = entry_->editor();
    if (!markUpTyped()) return false;
    const int row = ed.row() >= 1 ? ed.row() : grid()->Row();
    const int col = ed.row() >= 1 ? ed.col() : grid()->Col();
    bool found = false;
    if (col == colCode) found = enterItem(row);
    else if (col == colDosage) found = enterDosage(row);
    if (!ed.text().isEmpty() && found) {
        setCell(row, col, ed.text());
        return true;
    }
    if (ed.isOpen()) ed.textBox()->setFocus();
    return false;
}

bool frmEntryOPMarkUp::enterDosage(int row) {
    GridEditor& ed = entry_->editor();
    libDosage::clsDosage& dosage = component(mdlMain.gDosage);
    bool found = dosage.GetInfo(ed.text());
    if (!found) {
        ed.setText(component(mdlMain.gDosageList).ShowList());
        found = dosage.GetInfo(ed.text());
    }
    if (!found) return false;
    ed.setText(dosage.DosageID);
    setCell(row, colQty, dosage.Frequency);
    // The frequency becomes the line's quantity: its amount follows, so the posted amount is the quantity's.
    if (!cell(row, colCode).isEmpty() && !cell(row, colUnit).isEmpty()) {
        setCell(row, colAmount, vb::Format(vb::Val(cell(row, colUnit)) * vb::Val(dosage.Frequency), QStringLiteral("###0.00")));
        setCell(row, colGross, cell(row, colAmount));
        lblGross_->setText(u' ' + TotalCharges());
        lblNet_->setText(u' ' + vb::Format(vb::Val(lblGross_->text()) - vb::Val(lblDiscount_->text()), QStringLiteral("#######.00")));
    }
    return true;
}

bool frmEntryOPMarkUp::enterItem(int row) {
    GridEditor& ed = entry_->editor();
    ed.setText(GetItemIDByBarcode(ed.text().trimmed()));
    if (!vb::IsNumeric(ed.text())) ed.setText(pickDrug(ed.text()));
    if (IsValueInGridColumn(*grid(), colCode, ed.text(), 1)) {
        if (!ed.text().isEmpty()) MsgBox(QStringLiteral("The same medicine was already requested"), vbExclamation);
        return false;
    }
    if (ed.text().isEmpty() || !searchDrug(ed.text())) return false;
    libDrug::DrugObject& d = drug();
    if (d.Status) {
        MsgBox(QStringLiteral("Drug was set to inactive."), vbInformation, QStringLiteral("MESSAGE"));
        return false;
    }
    if (mdlMain.gAllowZeroOnHand && d.Invent().StockOnHand <= 0) {
        MsgBox(d.DrugName + QStringLiteral(" has no stocks left. The system can't process the specified item."), vbInformation);
        return false;
    }
    setCell(row, colDesc, d.DrugName + u' ' + d.Description);
    setCell(row, colStock, plain(d.Invent().StockOnHand));
    bool ok = false;
    const double markUp = markUpValue(txtMarkUp_->text(), &ok);
    const double listCost = GetListCost(ed.text()).toDouble();
    QString unit;
    if (isForOutPrice(txtAcctNum_->text())) {
        const double spo = d.Invent().SellingPriceOut.toDouble();
        unit = plain(spo - spo * vb::Val(txtDiscount_->text()) / 100);
    } else {
        unit = plain(listCost + listCost * markUp / 100);
    }
    setCell(row, colUnit, unit);
    setCell(row, colEntryPrice, unit);
    setCell(row, colListCost, plain(listCost));
    setCell(row, colMarkUp, plain(markUp));
    setCell(row, colGSIS, GetGSISAmount(ed.text()).toString());
    if (vb::Val(cell(row, colQty)) > 0) {
        setCell(row, colAmount, vb::Format(vb::Val(cell(row, colUnit)) * vb::Val(cell(row, colQty)), QStringLiteral("###0.00")));
        entry_->redraw(row);
        lblGross_->setText(u' ' + vb::Format(vb::Val(TotalCharges()), QStringLiteral("##000.00")));
        lblDiscount_->setText(u' ' + vb::Format(vb::Val(txtDiscount_->text()) / 1000 * vb::Val(lblGross_->text()),
                                                 QStringLiteral("###000.00")));
        lblNet_->setText(u' ' + vb::Format(vb::Val(lblGross_->text()) - vb::Val(lblDiscount_->text()), QStringLiteral("###000.00")));
        setCell(row, colGross, cell(row, colAmount));
    }
    return true;
}

// ---- The cell commit.

bool frmEntryOPMarkUp::txtEntry_DblClick() {
    GridEditor& ed = entry_->editor();
    const int row = ed.row(), col = ed.col();
    if (txtMarkUp_->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter the mark-up percentage."), vbInformation, QStringLiteral("MARK-UP"));
        txtMarkUp_->setFocus();
        return false;
    }
    if (col == colQty) return commitQuantity(row, ed.text());
    if (col == colRemarks) {
        setCell(row, colRemarks, ed.text());
        setCell(row, colChoice, QString());
        return true;
    }
    return cmdEntry_Click();
}

bool frmEntryOPMarkUp::commitQuantity(int row, const QString& text) {
    QuantityOptions opt;
    opt.allowFraction = true;
    opt.refuseShortStock = clientIs("KQV") && mdlMain.gAllowZeroOnHand;
    QuantityInput in;
    in.text = text;
    in.stockOnHand = vb::Val(cell(row, colStock));
    in.unitPrice = Currency::fromDouble(vb::Val(cell(row, colUnit)));
    const QuantityCheckResult check = checkQuantity(in, opt);
    if (!check.accepted) {
        if (check.title.isEmpty()) ShowInfoMessage(check.message);
        else MsgBox(check.message, vbInformation, check.title);
        return false;
    }
    const double q = check.quantity;
    bool ok = true, cancelled = false;
    QString choice;
    if (check.askOverStock) {
        const frmOverStock::Answer a = frmOverStock::Ask(this);
        choice = a.LogChoice;
        if (a.Choice == QLatin1String("X")) {
            ok = false;
            cancelled = true;
        } else if (a.Choice == QLatin1String("2")) {
            const QString code = pickDrug(QString());
            if (code.isEmpty()) {
                ok = false;
            } else if (!searchDrug(code)) {
                MsgBox(QStringLiteral("Drug code not found!"), vbExclamation);
                ok = false;
            } else {
                libDrug::DrugObject& d = drug();
                setCell(row, colCode, d.DrugCode);
                setCell(row, colDesc, d.DrugName + u' ' + d.Description);
                setCell(row, colStock, plain(d.Invent().StockOnHand));
                const double disc = vb::Val(txtDiscount_->text());
                const double base = isForOutPrice(txtAcctNum_->text()) ? d.Invent().SellingPriceOut.toDouble()
                                                                       : d.Invent().SellingPriceIn.toDouble();
                setCell(row, colUnit, plain(base - base * disc / 100));
                setCell(row, colEntryPrice, cell(row, colUnit));
                setCell(row, colGSIS, GetGSISAmount(code).toString());
                // The line's company-medicine record carries the item's own list cost.
                setCell(row, colListCost, plain(GetListCost(code).toDouble()));
            }
        }
    }
    if (!cancelled) {
        const double p = vb::Val(cell(row, colUnit));
        if (isLargeQuantity(q, Currency::fromDouble(p), opt) && frmOverQty::Ask(cell(row, colDesc), q, p, this) == 2) ok = false;
    }
    setCell(row, colChoice, choice);
    if (!ok) {
        entry_->redraw(row);
        if (entry_->editor().isOpen()) entry_->editor().textBox()->setFocus();
        return false;
    }
    const double p = vb::Val(cell(row, colUnit));
    setCell(row, colAmount, vb::Format(p * q, QStringLiteral("###0.00")));
    setCell(row, colQty, text);
    lblGross_->setText(u' ' + TotalCharges());
    const double g = vb::Val(lblGross_->text().trimmed());
    lblDiscount_->setText(u' ' + vb::Format(vb::Val(txtDiscount_->text().trimmed()) / 100 * g, QStringLiteral("#######.00")));
    lblNet_->setText(u' ' + vb::Format(g - vb::Val(lblDiscount_->text()), QStringLiteral("#######.00")));
    setCell(row, colGross, cell(row, colAmount));
    return true;
}

void frmEntryOPMarkUp::flexMSEntry_DblClick() {
    const int row = grid()->Row();
    if (!mdlMain.gAllowPriceChange || grid()->Col() != colAmount || row < 1 || BlankRow(row)) return;
    const double qty = vb::Val(cell(row, colQty));
    if (qty <= 0) return;  // a price needs a quantity to make an amount
    const frmPriceInOut::Result r = frmPriceInOut::Ask(cell(row, colDesc), static_cast<qint16>(vb::Round(qty)),
                                                       vb::Val(cell(row, colEntryPrice)), vb::Val(cell(row, colUnit)),
                                                       vb::Val(cell(row, colAmount)), this);
    if (!r.proceeded) return;  // closed without a new price: the line stays as it was
    setCell(row, colAmount, vb::Format(r.TotalAmount, QStringLiteral("#######0.00")));
    setCell(row, colUnit, vb::Format(r.ItemPrice, QStringLiteral("#######0.00")));
    setCell(row, colGross, cell(row, colAmount));
    entry_->redraw(row);
}

// ---- Rows and totals.

bool frmEntryOPMarkUp::BlankRow(int row) const {
    for (int c = 1; c < kCols; ++c)
        if (!cell(row, c).trimmed().isEmpty()) return false;
    return true;
}

bool frmEntryOPMarkUp::CanSaveRow(int row) const {
    if (row < 1 || row > 30 || BlankRow(row)) return false;
    return !cell(row, colCode).trimmed().isEmpty() && !cell(row, colDosage).trimmed().isEmpty() && vb::Val(cell(row, colQty)) > 0 &&
           vb::Val(cell(row, colAmount)) > 0;
}

bool frmEntryOPMarkUp::canSave() const {
    for (int r = 1; r <= 30; ++r)
        if (CanSaveRow(r)) return true;
    return false;
}

QString frmEntryOPMarkUp::TotalCharges() const {
    double sum = 0;
    for (int r = 1; r <= 30; ++r) sum += vb::Val(cell(r, colAmount));
    return vb::Format(sum, QStringLiteral("###0.00"));
}

QString frmEntryOPMarkUp::TotalDiscount() const {
    double sum = 0;
    for (int r = 1; r <= 30; ++r) sum += vb::Val(cell(r, colDiscount));
    return vb::Format(sum, QStringLiteral("###0.00"));
}

// ---- Discounts.

double frmEntryOPMarkUp::ComputeDiscount(double amount) const {
    LineDiscount d;
    if (chkTypeA_->isChecked()) {
        d.type = LineDiscount::Type::A;
        d.rate = rateFromText(cmbA_->currentText());
    } else {
        d.type = LineDiscount::Type::B;
        d.rate = rateFromText(cmbB1_->currentText());
        d.secondRate = rateFromText(cmbB2_->currentText());
    }
    return discountOf(Currency::fromDouble(amount), d).toDouble();
}

void frmEntryOPMarkUp::ComputeAllDiscounts() {
    for (int r = 1; r <= 30; ++r) {
        const double gross = vb::Val(cell(r, colGross));
        if (!(gross > 0)) continue;
        const double d = ComputeDiscount(gross);
        const double net = gross - vb::Val(vb::Format(d, QStringLiteral("#####0.00")));
        setCell(r, colAmount, vb::Format(net, QStringLiteral("########0.00")));
        setCell(r, colDiscount, vb::Format(d, QStringLiteral("########0.00")));
        setCell(r, colGSIS, QStringLiteral("*"));
        entry_->redraw(r);
    }
    lblNet_->setText(TotalCharges());
    lblDiscount_->setText(TotalDiscount());
}

void frmEntryOPMarkUp::RemoveDiscounts() {
    for (int r = 1; r <= 30; ++r) {
        if (!(vb::Val(cell(r, colDiscount)) > 0)) continue;
        setCell(r, colAmount, cell(r, colGross));
        setCell(r, colGSIS, QString());
        setCell(r, colDiscount, QString());
        entry_->redraw(r);
    }
    lblNet_->setText(TotalCharges());
    lblDiscount_->setText(TotalDiscount());
}

void frmEntryOPMarkUp::chkTypeA_Click() {
    if (chkTypeA_->isChecked()) {
        if (chkTypeB_->isChecked()) {
            chkTypeB_->setChecked(false);
            chkTypeB_Click();
        }
        TypeB_->setEnabled(false);
        if (cmbB1_->count()) cmbB1_->setCurrentIndex(0);
        if (cmbB2_->count()) cmbB2_->setCurrentIndex(0);
        TypeA_->setEnabled(true);
        cmdApplyA_->setEnabled(true);
    } else {
        TypeA_->setEnabled(false);
        cmdApplyA_->setEnabled(false);
        RemoveDiscounts();
        if (cmbA_->count()) cmbA_->setCurrentIndex(0);
    }
}

void frmEntryOPMarkUp::chkTypeB_Click() {
    if (chkTypeB_->isChecked()) {
        TypeB_->setEnabled(true);
        if (chkTypeA_->isChecked()) {
            chkTypeA_->setChecked(false);
            chkTypeA_Click();
        }
        TypeA_->setEnabled(false);
        if (cmbA_->count()) cmbA_->setCurrentIndex(0);
        cmdApplyB_->setEnabled(true);
    } else {
        TypeB_->setEnabled(false);
        cmdApplyB_->setEnabled(false);
        if (cmbB1_->count()) cmbB1_->setCurrentIndex(0);
        if (cmbB2_->count()) cmbB2_->setCurrentIndex(0);
        RemoveDiscounts();
    }
}

// ---- Buttons.

void frmEntryOPMarkUp::cmdClearRow_Click() {
    const int row = grid()->Row();
    if (row < 1 || BlankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to delete the request?"), vbQuestion + vbYesNo) != vbYes) return;
    rows_[static_cast<size_t>(row)] = RowCells();
    entry_->clearLine(row);
    cmdClearRow_->setEnabled(false);
    entry_->closeEditor();
    entry_->editor().setText(QString());
    if (grid()->isEnabled()) grid()->setFocus();
    lblGross_->setText(u' ' + vb::Format(vb::Val(TotalCharges()), QStringLiteral("####000.00")));
    lblDiscount_->setText(u' ' + vb::Format(vb::Val(txtDiscount_->text()) / 1000 * vb::Val(lblGross_->text()),
                                             QStringLiteral("###000.00")));
    lblNet_->setText(u' ' + vb::Format(vb::Val(lblGross_->text()) - vb::Val(lblDiscount_->text()), QStringLiteral("###000.00")));
}

void frmEntryOPMarkUp::cmdPosted_Click() { openPostedList(txtHospNum_->text().trimmed(), QStringLiteral("frmListPostedOP")); }

bool frmEntryOPMarkUp::zeroValued() {
    for (int r = 1; r <= 30; ++r) {
        if (cell(r, colCode).isEmpty()) continue;
        if (vb::Val(cell(r, colQty)) == 0 || cell(r, colAmount).isEmpty() || vb::Val(cell(r, colAmount)) == 0) {
            MsgBox(kZeroValue, vbCritical, QStringLiteral("WARNING"));
            return true;
        }
    }
    return false;
}

// Posts every savable row: its stock-card row, its company-medicine record, the approver stamp and the
// over-stock answer, under one charge slip, in one transaction.
bool frmEntryOPMarkUp::save() {
    lastSlip_.clear();
    postedIdNum_.clear();
    if (zeroValued()) return false;
    bool incomplete = false;
    for (int r = 1; r <= 30; ++r) incomplete = incomplete || (!BlankRow(r) && !CanSaveRow(r));
    if (!canSave() || incomplete) {
        MsgBox(QStringLiteral("Entries has incomplete information.  Please check."), vbExclamation);
        return false;
    }
    if (entriesSaved_) return false;
    if ((chkTypeA_->isChecked() || chkTypeB_->isChecked()) && TotalDiscount() == QLatin1String("0.00") &&
        MsgBox(QStringLiteral("The discount has not been applied. Do you wish to save without it?"), vbQuestion + vbYesNo) != vbYes)
        return false;
    bool ok = false;
    const double markUp = markUpValue(txtMarkUp_->text(), &ok);
    if (!ok) return markUpTyped();
    cmdSave_->setEnabled(false);
    const QString patientId = newPatient_ ? QStringLiteral("NEWOPD") : opdNumber_;
    const QString hospNum = patInfo(1).trimmed();

    PostingPolicy policy;
    using Step = PostingPolicy::Step;
    policy.lineSteps = {Step::StockCard, Step::Custom, Step::VerifyId};
    std::map<QString, CompanyMedsLine> meds;
    PostingDocument doc;
    doc.seriesKey = seriesKey();
    doc.approver = approver_;
    std::vector<PostingLine> lines;
    for (int r = 1; r <= 30; ++r) {
        if (!CanSaveRow(r)) continue;
        const QString code = cell(r, colCode);
        if (!searchDrug(code)) continue;  // an item no longer on file is not posted
        PostingLine line;
        StockCardEntry& e = line.card;
        e.HospNum = hospNum;
        e.IdNum = patientId;
        e.ItemID = code;
        e.Quantity = vb::Val(cell(r, colQty));
        e.QuantityRec = 0;
        e.Amount = Currency::fromDouble(vb::Val(cell(r, colAmount)));
        e.UserID = mdlMain.gEmployeeCode;
        e.DosageID = cell(r, colDosage);
        e.RequestByID = txtDocCode_->text().trimmed();
        e.LocationID = mdlMain.gLocationID;
        e.RoomID = QStringLiteral("OPD");
        e.Shift = frmShift::Shift();
        // The drug component's own values for the positions this window leaves out: a pharmacy issue.
        e.SummaryCode = QStringLiteral("PH");
        e.RevenueID = QStringLiteral("PH");
        e.ItemType = QStringLiteral("D");
        e.InOut = QStringLiteral("O");
        e.CreditMemoNum = cell(r, colDiscount).isEmpty() ? QStringLiteral("0") : cell(r, colDiscount);
        e.DispenserCode = 0;
        e.Sequence = mdlMain.gHostID;
        e.AcctNum = txtAcctNum_->text().trimmed();
        line.overStockChoice = cell(r, colChoice);
        line.stockOnHand = vb::Val(cell(r, colStock));
        CompanyMedsLine m;
        m.HospNum = hospNum;
        m.IdNum = patientId;
        m.ItemID = code;
        m.UnitPrice = Currency::fromDouble(vb::Val(cell(r, colUnit)));
        m.Quantity = e.Quantity;
        m.Amount = e.Amount;
        m.MarkUp = markUp;
        m.ListCost = Currency::fromDouble(vb::Val(cell(r, colListCost)));
        meds[code] = m;
        doc.lines.push_back(line);
    }
    if (doc.lines.empty()) {
        MsgBox(QStringLiteral("There is nothing to save."), vbInformation);
        cmdSave_->setEnabled(canSave());
        return false;
    }
    // The company-medicine record, and the over-stock answer for a line that had one.
    policy.custom = [&meds](const PostingLine& line, const QString& number) {
        CompanyMedsLine m = meds.at(line.card.ItemID);
        m.ChargeSlip = number;
        InsertCompanyMeds(m);
        logOverStockChoice(line);
    };
    PostingResult result;
    try {
        result = DocumentPoster(policy).post(doc);
    } catch (const std::exception& e) {
        // Nothing was written: the window keeps its lines, so the user can try again.
        MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
        cmdSave_->setEnabled(canSave());
        return false;
    }
    if (!result.posted) return false;
    lastSlip_ = result.number;
    postedIdNum_ = patientId;
    lblChargeSlip_->setText(u' ' + result.number);
    entriesSaved_ = true;
    return true;
}

void frmEntryOPMarkUp::cmdSave_Click() {
    if (!save()) return;
    ClearAll();
    if (txtHospNum_->isEnabled()) txtHospNum_->setFocus();
    grid()->setEnabled(false);
}

void frmEntryOPMarkUp::cmdPrintSave_Click() {
    const QString id = txtHospNum_->text().trimmed();
    QString station = GetStationID(id, QString());
    static const std::pair<const char*, const char*> names[] = {
        {"OR", "Operating Room"}, {"ER", "Emergency Room"}, {"DR", "Delivery Room"}, {"RR", "Recovery Room"}};
    for (const auto& [code, name] : names)
        if (station == QLatin1String(code)) station = QString::fromLatin1(name);
    if (txtDocCode_->text().isEmpty()) {
        MsgBox(QStringLiteral("pls add requesting doctor.."), vbInformation, QStringLiteral("Message"));
        txtDocCode_->setFocus();
        return;
    }
    if (zeroValued()) return;
    if (slipPrinted_) return;
    cmdPrintSave_->setEnabled(false);
    printInProgress_ = true;
    // A print follows only a save that posted: a refused save keeps the lines and prints nothing.
    const bool posted = save();
    if (!posted) {
        printInProgress_ = false;
        cmdPrintSave_->setEnabled(canSave());
        return;
    }
    try {
        stageAndPrint(station);
    } catch (const std::exception& e) {
        // The lines are posted: a printing failure is told, and the window still clears as saved.
        MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
    }
    ClearAll();
    grid()->setEnabled(false);
    printInProgress_ = false;
    slipPrinted_ = true;
}

void frmEntryOPMarkUp::stageAndPrint(const QString& station) {
    const QString id = postedIdNum_;
    const QString slip = lblChargeSlip_->text().trimmed();
    txtHospNum_->setText(id == QLatin1String("NEWOPD") ? GetIdNumByRefNum(slip) : id);
    db::Recordset rs = GetChargePrintLines(id, slip);
    QString user;
    if (!rs.empty()) {
        user = rs.text(QStringLiteral("UserID"));
        db::Transaction t(SessionConnection());
        ClearChargePrint(user, id, rs.text(QStringLiteral("refnum")), false);
        for (; !rs.EOF_(); rs.MoveNext()) {
            const QString itemId = rs.text(QStringLiteral("ItemID"));
            ChargePrintLine line;
            // A posted line is always on its slip, also when its stock row has gone since.
            if (!drug().SearchDrug(itemId, QString())) {
                line.Description = GetItemNameDesc(itemId);
            } else {
                libDrug::DrugObject& d = drug();
                line.Description = d.GenericName.trimmed().isEmpty()
                                       ? d.DrugName.trimmed() + u' ' + d.Description.trimmed()
                                       : d.GenericName.trimmed() + u' ' + d.Description.trimmed() + QStringLiteral(" (") +
                                             d.DrugName.trimmed() + u')';
            }
            line.OwnerKey = rs.text(QStringLiteral("UserID"));
            line.RefNum = rs.text(QStringLiteral("refnum"));
            line.Quantity = rs.text(QStringLiteral("Quantity"));
            line.Amount = Currency::fromVariant(rs.value(QStringLiteral("Amount")));
            line.IdNum = id;
            line.ItemID = itemId;
            PostChargeLine(line);
        }
        t.commit();
    }
    ChargeSlipArgs a;
    a.PatientName = patInfo(0).trimmed();
    a.PatientID = id;
    a.HospNum = patInfo(1).trimmed();
    a.Room = lblDoctor_->text().trimmed();
    a.Encoder = mdlMain.gEmployeeName;
    a.TransType = QStringLiteral("MP");
    a.Account = u'(' + txtAcctNum_->text().trimmed() + u')' + lblAccount_->text().trimmed();
    a.InputUser = user;
    a.RefNum = slip;
    a.Station = station;
    a.Age = patInfo(3).trimmed();
    a.Sex = patInfo(2).trimmed();
    a.Position = mdlMain.gPosition;
    SlipPrintPolicy policy;
    policy.reportFile = QStringLiteral("OPDChargeSlip.rpt");
    policy.road = SlipPrintPolicy::Road::CopiesOnly;
    policy.outPatientCopies = true;
    SlipPrinter(policy).print(a);
}

void frmEntryOPMarkUp::ClearAll() {
    for (int i = 0; i < 4; ++i) setPatInfo(i, QString());
    const bool enabled = grid()->isEnabled();
    setGrid();
    grid()->setEnabled(enabled);
    for (QLineEdit* e : {txtHospNum_, txtAcctNum_, txtDocCode_, txtDiscount_}) e->clear();
    for (QLabel* l : {lblAccount_, lblDoctor_, lblGross_, lblDiscount_, lblNet_, lblChargeSlip_}) l->clear();
    entry_->editor().setText(QString());
    cmdPrintSave_->setEnabled(false);
    cmdSave_->setEnabled(false);
    txtMarkUp_->clear();
    entry_->closeEditor();
    opdNumber_.clear();
    approver_.clear();
}

// ---- Closing.

bool frmEntryOPMarkUp::queryUnload() {
    if (unloading_) return true;
    if (canSave() && stayForUnsavedEntry()) return false;
    unloading_ = true;
    return true;
}

void frmEntryOPMarkUp::cmdClose_Click() { close(); }

void frmEntryOPMarkUp::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmEntryOPMarkUp::closeEvent(QCloseEvent* e) {
    if (!queryUnload()) {
        e->ignore();
        return;
    }
    TimerPrice_->stop();
    QDialog::closeEvent(e);
}

void frmEntryOPMarkUp::reject() {
    if (!queryUnload()) return;
    TimerPrice_->stop();
    QDialog::reject();
}

}  // namespace rv
