#include "entry/frmEntryOP.h"
#include "charging/Chargeability.h"
#include "common/AccountPrices.h"
#include "charging/DocumentPoster.h"
#include "charging/PricingRules.h"
#include "charging/PriceContext.h"
#include "charging/QuantityCheck.h"
#include "common/ChargeSlipNumbers.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/OutPatientCharges.h"
#include "common/PatientChecks.h"
#include "common/PostingLog.h"
#include "common/RequestServing.h"
#include "common/S2License.h"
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
#include "components/libListDrugs.h"
#include "components/libOPD.h"
#include "components/libOPDList.h"
#include "components/libOPDListBare.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/SlipPrinter.h"
#include "entrykit/frmListDrugs.h"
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
#include "platform/report/ReportObject.h"
#include "printing/DocumentSetup.h"
#include "printing/PdfPrinting.h"
#include "printing/frmView.h"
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
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rv {

namespace {

const QString kObject = QStringLiteral("frmEntryOP");
const QString kFormat = QStringLiteral("<# |<Code |<Product Description |<Brand Name  |<UOM |<Dosage Frq. |>Quantity |>Stock |>Amount |<Remarks");
const QColor kFixedCharge = fromWinColor(0xC0FFC0);
const QColor kMdrp = fromWinColor(0xFF80FF);
const QString kEmployee = QStringLiteral("Pls. post medicine to employee`s entry.");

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

// The drug picker chosen at start-up (by brand or by generic).
QString pickDrug(const QString& start) {
    if (auto* picker = dynamic_cast<clsPicker*>(mdlMain.gDrugList.get())) return picker->ShowList(start);
    return QString();
}

}  // namespace

frmEntryOP::frmEntryOP(QWidget* parent) : QDialog(parent) {
    setObjectName(kObject);
    setWindowTitle(QStringLiteral("Manual Posting ( OUT-PATIENT )"));
    buildControls();
}

frmEntryOP::~frmEntryOP() = default;

void frmEntryOP::buildControls() {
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
    auto value = [&](const char* name) {
        auto* l = new QLabel(fraPatInfo);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(120);
        return l;
    };
    auto button = [&](const char* name) {
        auto* b = new QPushButton(QStringLiteral("..."), fraPatInfo);
        b->setObjectName(QString::fromLatin1(name));
        b->setMaximumWidth(30);
        b->setAutoDefault(false);  // Enter in a box or the cell editor runs that box's own action only
        return b;
    };
    txtIDNum_ = new QLineEdit(fraPatInfo);
    txtIDNum_->setObjectName(QStringLiteral("txtIDNum"));
    cmdHospNum_ = button("cmdHospNum");
    label(QStringLiteral("&OPD No."), 0, 0, txtIDNum_);
    g->addWidget(txtIDNum_, 0, 1);
    g->addWidget(cmdHospNum_, 0, 2);
    const char* const info[] = {"Name", "Hosp. #", "Sex", "Age"};
    for (int i = 0; i < 4; ++i) {
        label(QString::fromLatin1(info[i]), 1 + i / 2, (i % 2) * 3);
        QLabel* l = value(QStringLiteral("lblPatInfo_%1").arg(i).toLatin1().constData());
        g->addWidget(l, 1 + i / 2, (i % 2) * 3 + 1, 1, 2);
    }
    txtAcctNum_ = new QLineEdit(fraPatInfo);
    txtAcctNum_->setObjectName(QStringLiteral("txtAcctNum"));
    txtAcctNum_->setEnabled(false);  // filled by the look-ups only
    cmdAcctNum_ = button("cmdAcctNum");
    cmdAcctNum_->setEnabled(false);
    lblAccount_ = value("lblAccount");
    label(QStringLiteral("&Account No."), 3, 0, txtAcctNum_);
    g->addWidget(txtAcctNum_, 3, 1);
    g->addWidget(cmdAcctNum_, 3, 2);
    g->addWidget(lblAccount_, 3, 3, 1, 3);
    txtDocCode_ = new QLineEdit(fraPatInfo);
    txtDocCode_->setObjectName(QStringLiteral("txtDocCode"));
    cmdDocCode_ = button("cmdDocCode");
    lblDoctor_ = value("lblDoctor");
    label(QStringLiteral("&Doctor's Code"), 4, 0, txtDocCode_);
    g->addWidget(txtDocCode_, 4, 1);
    g->addWidget(cmdDocCode_, 4, 2);
    g->addWidget(lblDoctor_, 4, 3, 1, 3);
    lblChargeSlip_ = value("lblChargeSlip");
    label(QStringLiteral("Charge Slip"), 0, 3);
    g->addWidget(lblChargeSlip_, 0, 4, 1, 2);
    lblNet_ = value("lblNet");
    label(QStringLiteral("Net Amt."), 5, 3);
    g->addWidget(lblNet_, 5, 4, 1, 2);
    lblTorvena_ = new QLabel(QStringLiteral("TORVENA  PATIENT"), fraPatInfo);
    lblTorvena_->setObjectName(QStringLiteral("lblTorvena"));
    lblTorvena_->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                   .arg(fromWinColor(0x00FFC0C0).name(), fromWinColor(0x0099523E).name()));
    lblTorvena_->hide();
    g->addWidget(lblTorvena_, 5, 0, 1, 2);
    lblPrice_ = new QLabel(QStringLiteral("OUT PATIENT PRICE"), fraPatInfo);
    lblPrice_->setObjectName(QStringLiteral("lblPrice"));
    lblPrice_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblPrice_->hide();
    g->addWidget(lblPrice_, 5, 2);
    top->addWidget(fraPatInfo);

    // Kept for the discount rules and the posting, never shown in this window.
    txtDiscount_ = new QLineEdit(QStringLiteral("0"), this);
    txtDiscount_->setObjectName(QStringLiteral("txtDiscount"));
    lblGross_ = new QLabel(this);
    lblGross_->setObjectName(QStringLiteral("lblGross"));
    lblDiscount_ = new QLabel(this);
    lblDiscount_->setObjectName(QStringLiteral("lblDiscount"));
    chkDirectTransaction_ = new QCheckBox(QStringLiteral("Direct Transaction"), this);
    chkDirectTransaction_->setObjectName(QStringLiteral("chkDirectTransaction"));
    cmbA_ = new QComboBox(this);
    cmbA_->setObjectName(QStringLiteral("cmbA"));
    cmbB1_ = new QComboBox(this);
    cmbB1_->setObjectName(QStringLiteral("cmbB1"));
    cmbB2_ = new QComboBox(this);
    cmbB2_->setObjectName(QStringLiteral("cmbB2"));
    for (QWidget* w : std::initializer_list<QWidget*>{txtDiscount_, lblGross_, lblDiscount_, chkDirectTransaction_, cmbA_, cmbB1_, cmbB2_})
        w->hide();

    auto* frame1 = new QGroupBox(QStringLiteral("Request &List"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* fl = new QVBoxLayout(frame1);
    auto* grid = new FlexGrid(frame1);
    grid->setObjectName(QStringLiteral("grdItemList"));
    grid->setMinimumSize(900, 380);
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
    cmdPosted_ = cmd("cmdPosted", "&LIST OF POSTED MEDICINES", "Posted Mediciines");
    buttons->addStretch(1);
    cmdClearRow_ = cmd("cmdClearRow", "&Cancel Request", "Cancel Request");
    cmdPrintSave_ = cmd("cmdPrintSave", "&Print && Save", "Print/Save Entry");
    cmdSave_ = cmd("cmdSave", "&Save", "Save Entry");
    cmdClose_ = cmd("cmdClose", "E&xit", "Close this Window");
    top->addLayout(buttons);
    auto* label5 = new QLabel(QStringLiteral("MDRP"), this);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setStyleSheet(QStringLiteral("background-color: %1;").arg(kMdrp.name()));
    label5->setMaximumWidth(60);
    top->addWidget(label5);

    // The grid: 18 columns, one ChargeLine per item row, the cells drawn from it.
    EntryGrid::Setup setup;
    const QStringList heads = kFormat.split(u'|');
    for (int c = 0; c < kCols; ++c) {
        EntryColumn col;
        col.header = c < heads.size() ? heads[c] : QString();
        col.editable = c == colCode || c == colDosage || c == colQty || c == colRemarks;
        col.companion = c == colCode ? GridEditor::Companion::Button : GridEditor::Companion::None;
        col.numeric = c == colQty;
        setup.columns.push_back(col);
    }
    setup.lines = 30;
    setup.lastEntryColumn = colQty;
    setup.render = [this](const ChargeLine& l) { return render(l); };
    setup.saveable = [this](const ChargeLine& l) { return CanSaveRow(rowOf(l)); };
    setup.commit = [this](int, int, const QString&) {
        bool ok = false;
        guardEvent(kObject, QStringLiteral("txtEntry_DblClick"), [&] { ok = txtEntry_DblClick(); });
        return ok;
    };
    // The "..." button runs the same entry as Enter on the cell.
    setup.pick = [this](int, int) { entry_->commit(); };
    entry_ = std::make_unique<EntryGrid>(grid, setup);
    connect(entry_.get(), &EntryGrid::currentLineChanged, this, [this](int row) {
        const bool can = canSave();
        cmdSave_->setEnabled(can);
        cmdPrintSave_->setEnabled(can);
        cmdClearRow_->setEnabled(row >= 1 && !BlankRow(row));
    });
    connect(grid, &QAbstractItemView::doubleClicked, this,
            [this] { guardEvent(kObject, QStringLiteral("grdItemList_DblClick"), [&] { grdItemList_DblClick(); }); });

    auto on = [this](QPushButton* b, void (frmEntryOP::*handler)(), const char* name) {
        connect(b, &QPushButton::clicked, this,
                [this, handler, name] { guardEvent(kObject, QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(cmdHospNum_, &frmEntryOP::cmdHospNum_Click, "cmdHospNum_Click");
    on(cmdAcctNum_, &frmEntryOP::cmdAcctNum_Click, "cmdAcctNum_Click");
    on(cmdDocCode_, &frmEntryOP::cmdDocCode_Click, "cmdDocCode_Click");
    on(cmdClearRow_, &frmEntryOP::cmdClearRow_Click, "cmdClearRow_Click");
    on(cmdPosted_, &frmEntryOP::cmdPosted_Click, "cmdPosted_Click");
    on(cmdSave_, &frmEntryOP::cmdSave_Click, "cmdSave_Click");
    on(cmdPrintSave_, &frmEntryOP::cmdPrintSave_Click, "cmdPrintSave_Click");
    on(cmdClose_, &frmEntryOP::cmdClose_Click, "cmdClose_Click");
    connect(txtIDNum_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(kObject, QStringLiteral("txtIDNum_KeyPress"), [&] { cmdHospNum_Click(); }); });
    connect(txtDocCode_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(kObject, QStringLiteral("txtDocCode_KeyPress"), [&] { cmdDocCode_Click(); }); });
    // Typed letters are upper-cased as they come.
    for (QLineEdit* box : {txtIDNum_, txtDocCode_})
        connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
            if (t != t.toUpper()) {
                const int pos = box->cursorPosition();
                box->setText(t.toUpper());
                box->setCursorPosition(pos);
            }
        });
    tmrPrice_ = new QTimer(this);
    tmrPrice_->setObjectName(QStringLiteral("tmrPrice"));
    tmrPrice_->setInterval(1000);
    connect(tmrPrice_, &QTimer::timeout, this, &frmEntryOP::tmrPrice_Timer);
    // The header boxes take the focus from the cell editor without writing its text to the grid.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == txtIDNum_ || now == cmdHospNum_ || now == txtDocCode_ || now == cmdDocCode_) entry_->closeEditor();
    });
}

FlexGrid* frmEntryOP::grid() const { return &entry_->grid(); }

QString frmEntryOP::patInfo(int index) const { return patInfoText(*this, index); }

void frmEntryOP::setPatInfo(int index, const QString& text) { setPatInfoText(*this, index, text); }

QString frmEntryOP::cell(int row, int col) const { return grid()->TextMatrix(row, col); }

int frmEntryOP::rowOf(const ChargeLine& line) const {
    return static_cast<int>(&line - entry_->lines().data()) + 1;
}

QStringList frmEntryOP::render(const ChargeLine& l) const {
    const RowText& t = rows_[static_cast<size_t>(rowOf(l))];
    const bool item = !l.itemId.isEmpty() || !l.description.isEmpty();
    return {l.itemId,
            l.description,
            l.brandName,
            l.unitOfMeasure,
            l.dosageId,
            t.qty,
            item ? plain(l.stockOnHand) : QString(),
            l.amountText,
            l.remark,
            l.unitText,
            t.gsis,
            l.discounted ? vb::Format(l.discount, QStringLiteral("########0.00")) : QString(),
            t.gross,
            t.firstPrice,
            l.overStockChoice,
            t.fixed,
            t.posted ? QStringLiteral("P") : QString()};
}

// ---- Loading.

void frmEntryOP::Form_Load() {
    if (clientIs("NOXEL")) chkDirectTransaction_->hide();
    if (mdlMain.gShowColorAntibioticClass) {
        const ColorCoding cc = GetColorCoding();
        auto* legend = new QGroupBox(QStringLiteral("LEGEND - Grid Font Color"), this);
        legend->setObjectName(QStringLiteral("Frame4"));
        auto* h = new QHBoxLayout(legend);
        const std::pair<const char*, quint32> words[] = {{"PINK", 0x00FF00FF}, {"BLUE", 0x00FF0000}, {"GREEN", 0x0000C000},
                                                         {"ORANGE", 0x000080FF}};
        const QString captions[] = {cc.Red, cc.Blue, cc.Green, cc.Orange};
        const char* const names[] = {"lblRed", "lblBlue", "lblGreen", "lblOrange"};
        for (int i = 0; i < 4; ++i) {
            auto* w = new QLabel(QString::fromLatin1(words[i].first), legend);
            w->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(fromWinColor(words[i].second).name()));
            auto* t = new QLabel(cc.found ? QStringLiteral("- ") + captions[i] : QString(), legend);
            t->setObjectName(QString::fromLatin1(names[i]));
            h->addWidget(w);
            h->addWidget(t);
        }
        static_cast<QVBoxLayout*>(layout())->addWidget(legend);
    }
    setGrid();
    if (!PatientID.isEmpty() && mdlMain.gOPDPatient && mdlMain.gOPDPatient->Search(PatientID)) {
        const libOPD::OPDPatient& p = *mdlMain.gOPDPatient;
        txtIDNum_->setText(p.OPDNumber);
        opdNumber_ = p.OPDNumber;
        setPatInfo(0, p.PatientName);
        setPatInfo(1, p.HospitalNumber);
        setPatInfo(2, p.Sex.left(1));
        setPatInfo(3, p.Age);
        showChargeSlip();
    }
    cmdPrintSave_->setEnabled(false);
    cmdSave_->setEnabled(false);
    cmdClearRow_->setEnabled(false);
    const QStringList a = DiscountRateTexts(true), b = DiscountRateTexts(false);
    cmbA_->addItems(a);
    cmbB1_->addItems(b);
    cmbB2_->addItems(b);
}

void frmEntryOP::setGrid() {
    for (RowText& r : rows_) r = RowText();  // before the reset draws the rows from them
    entry_->reset();
    FlexGrid& g = *grid();
    const int u = static_cast<int>(vb::Round(g.width() * 15.0 / 23));  // twips
    const int widths[kCols] = {300, u, 5 * u, 4 * u, u, 2 * u, 2 * u, 2 * u, 2 * u, 5 * u, 0, 0, 0, 0, 0, 0, 500, 500};
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
    g.setColWidth(colCode, static_cast<int>(vb::Round(g.width() * 15.0 / 20 + 300)));
    lblGross_->clear();
    lblDiscount_->clear();
    lblNet_->clear();
}

void frmEntryOP::showChargeSlip() {
    if (clientIs("KQV")) lblChargeSlip_->setText(NextChargeSlipNumber());
    else lblChargeSlip_->setText(drug().Chargeslip().CurrentDispensingChargeSlip(seriesKey()));
}

QString frmEntryOP::seriesKey() const {
    return IsPharmaSwitchOn(QStringLiteral("22")) ? txtIDNum_->text().trimmed() : QString();
}

// ---- Header look-ups.

// A new patient's look-up never carries the previous patient's typed lines over to the new one.
bool frmEntryOP::askToDropLines() {
    bool any = false;
    for (int r = 1; r <= entry_->lineCount(); ++r) any = any || (!BlankRow(r) && !rows_[static_cast<size_t>(r)].posted);
    if (!any) return true;
    if (MsgBox(QStringLiteral("The entered items have not been saved. Do you wish to discard them?"), vbQuestion + vbYesNo) != vbYes)
        return false;
    const bool enabled = grid()->isEnabled();
    setGrid();
    grid()->setEnabled(enabled);
    return true;
}

void frmEntryOP::cmdHospNum_Click() {
    if (!askToDropLines()) return;
    newPatient_ = false;
    libOPD::OPDPatient& opd = component(mdlMain.gOPDPatient);
    QString id;
    bool previousPicker = false;
    if (opd.Search(txtIDNum_->text())) {
        id = txtIDNum_->text();
    } else if (clientIs("NOXEL") || clientIs("KQV")) {
        id = component(mdlMain.gOPDListPrevious).ShowList(txtIDNum_->text());
        previousPicker = true;
    } else {
        id = component(mdlMain.gOPDList).ShowList(txtIDNum_->text());
    }
    if (id.isEmpty()) return;
    // Only the previous-visits picker tells a patient record from a visit; a number found as a visit, or
    // picked from the visits, is a visit.
    const bool master = previousPicker && mdlMain.gOPDListPrevious->MasterOrRegistered;
    if (!master) {
        if (!opd.Search(id)) {
            MsgBox(QStringLiteral("Hospital Number not found."), vbExclamation);
            grid()->setEnabled(false);
            txtIDNum_->setFocus();
            return;
        }
        const Chargeability c = Chargeability::outPatient(id);
        if (!c.chargeable()) {
            MsgBox(c.message, vbInformation, c.title);
            txtIDNum_->clear();
            for (int i = 0; i < 4; ++i) setPatInfo(i, QString());
            txtAcctNum_->clear();
            lblAccount_->clear();
            lblChargeSlip_->clear();
            opdNumber_.clear();
            txtIDNum_->setFocus();
            return;
        }
        txtIDNum_->setText(opd.OPDNumber);
        opdNumber_ = opd.OPDNumber;
        if (mdlMain.gTorvenaFlag) lblTorvena_->setVisible(IsTorvenaPatient(txtIDNum_->text()));
        setPatInfo(0, opd.PatientName);
        setPatInfo(1, opd.HospitalNumber);
        setPatInfo(2, opd.Sex.left(1));
        setPatInfo(3, opd.Age);
        txtDocCode_->setText(opd.DoctorCode);
        lblDoctor_->setText(opd.Doctor);
        txtAcctNum_->setText(opd.AccountNumber);
        lblAccount_->setText(opd.AccountName);
        showChargeSlip();
        grid()->setEnabled(true);
        return;
    }
    clsPatient& patient = *mdlMain.gPatientInfo;
    if (!patient.Search(id)) return;
    const Chargeability employee = Chargeability::account(patient.MasterAccountCode);
    if (!employee.chargeable()) {
        MsgBox(employee.message, vbInformation, employee.title);
        txtIDNum_->setFocus();
        return;
    }
    txtIDNum_->setText(QStringLiteral("NEW"));
    opdNumber_.clear();
    setPatInfo(0, patient.PatientName);
    setPatInfo(1, patient.HospitalNumber);
    setPatInfo(2, patient.Sex.left(1));
    setPatInfo(3, patient.Age);
    showChargeSlip();
    txtAcctNum_->setText(patient.MasterAccountCode);
    if (!txtAcctNum_->text().isEmpty()) cmdAcctNum_Click();
    grid()->setEnabled(true);
    newPatient_ = true;
    grid()->setFocus();
}

void frmEntryOP::cmdAcctNum_Click() {
    libCompany::clsCompany& company = component(mdlMain.gCompany);
    QString code;
    if (company.Search(txtAcctNum_->text().trimmed())) code = txtAcctNum_->text().trimmed();
    else code = component(mdlMain.gCompanyList).ShowList(txtAcctNum_->text());
    if (code.isEmpty()) return;
    if (!company.Search(code)) {
        MsgBox(QStringLiteral("Account code does not exist."), vbExclamation);
        return;
    }
    const Chargeability c = Chargeability::account(code);
    if (!c.chargeable()) {
        MsgBox(c.message, vbInformation, c.title);
        txtIDNum_->setFocus();
        return;
    }
    txtAcctNum_->setText(company.CompanyCode);
    lblAccount_->setText(company.CompanyName);
    if (isForOutPrice(txtAcctNum_->text())) {
        tmrPrice_->start();
    } else {
        tmrPrice_->stop();
        lblPrice_->hide();
    }
    if (grid()->isEnabled()) grid()->setFocus();
}

void frmEntryOP::cmdDocCode_Click() {
    libDoctor::Doctor& doctor = component(mdlMain.gDoctor);
    QString code;
    if (doctor.Search(txtDocCode_->text().trimmed())) code = txtDocCode_->text();
    else code = component(mdlMain.gDoctorList).ShowList(txtDocCode_->text().trimmed());
    if (code.isEmpty()) {
        txtDocCode_->setFocus();
        return;
    }
    if (doctor.Search(code)) {
        txtDocCode_->setText(doctor.DoctorCode);
        lblDoctor_->setText(QStringLiteral(" DR. ") + doctor.DoctorName);
        if (grid()->isEnabled()) grid()->setFocus();
    } else {
        MsgBox(QStringLiteral("Doctor's code is not found."), vbExclamation);
        txtDocCode_->setFocus();
    }
}

bool frmEntryOP::isForOutPrice(const QString& account) const { return IsOutPriceAccount(account); }

void frmEntryOP::tmrPrice_Timer() { lblPrice_->setVisible(!lblPrice_->isVisible()); }

// ---- Item and dosage entry.

bool frmEntryOP::searchDrug(const QString& code) {
    libDrug::DrugObject& d = drug();
    mdlMain.gDrugFound = GetInvSwitch(QStringLiteral("89")) ? d.SearchDrug(code, mdlMain.gLocationID, txtIDNum_->text().trimmed())
                                                           : d.SearchDrug(code, mdlMain.gLocationID);
    return mdlMain.gDrugFound;
}

// True when the cell took an item or a dosage; the grid then draws the line and moves on.
bool frmEntryOP::cmdEntry_Click() {
    GridEditor& ed = entry_->editor();
    const int row = ed.row() >= 1 ? ed.row() : grid()->Row();
    const int col = ed.row() >= 1 ? ed.col() : grid()->Col();
    bool accepted = false;
    if (col == colCode) {
        if (txtIDNum_->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Please enter patient's ID number."), vbInformation);
            txtIDNum_->setFocus();
            return false;
        }
        accepted = enterItem(row);
    } else if (col == colDosage) {
        accepted = enterDosage(row);
    }
    if (accepted && !ed.text().isEmpty()) return true;
    if (ed.isOpen()) ed.textBox()->setFocus();
    return false;
}

bool frmEntryOP::enterDosage(int row) {
    GridEditor& ed = entry_->editor();
    libDosage::clsDosage& dosage = component(mdlMain.gDosage);
    bool found = dosage.GetInfo(ed.text());
    if (!found) {
        ed.setText(component(mdlMain.gDosageList).ShowList());
        found = dosage.GetInfo(ed.text());
    }
    if (!found) return false;
    ChargeLine& l = entry_->line(row);
    if (mdlMain.gShowColorAntibioticClass) {
        const QString color = GetAntibioticClassColor(l.itemId);
        if (!color.isEmpty())
            for (int c : {colCode, colDesc})
                grid()->matrix()->setCellForeColor(row, c, fromWinColor(static_cast<quint32>(color.toLongLong())));
    }
    ed.setText(dosage.DosageID);
    l.dosageId = dosage.DosageID;
    RowText& t = rows_[static_cast<size_t>(row)];
    t.qty = dosage.Frequency;
    l.quantity = vb::Val(dosage.Frequency);
    // The frequency becomes the row's quantity: its amount follows, so the posted amount is the quantity's.
    if (!l.itemId.isEmpty()) {
        priceRow(row, false);
        t.gross = l.amountText;
        entry_->redraw(row);
        showTotals(QString(), 100, QStringLiteral("#######.00"), QStringLiteral("#######.00"));
    }
    return true;
}

bool frmEntryOP::enterItem(int row) {
    GridEditor& ed = entry_->editor();
    ed.setText(GetItemIDByBarcode(ed.text().trimmed()));
    if (mdlMain.gPharmaSwitches->IsBrantleHospital()) mdlMain.gLocationID = frmListDrugs::Ask(this);
    if (!vb::IsNumeric(ed.text()))
        ed.setText(mdlMain.gByGeneric ? pickDrug(QString()) : pickDrug(ed.text()));
    if (IsValueInGridColumn(*grid(), colCode, ed.text(), 1)) {
        if (!ed.text().isEmpty()) MsgBox(QStringLiteral("The same medicine was already requested"), vbExclamation);
        return false;
    }
    if (mdlMain.gByGeneric) ed.setText(GetItemIDByGeneric(ed.text().trimmed()));
    if (ed.text().isEmpty() || !searchDrug(ed.text())) return false;
    libDrug::DrugObject& d = drug();
    if (d.Status) {
        MsgBox(QStringLiteral("Drug was set to inactive."), vbInformation, QStringLiteral("MESSAGE"));
        ed.textBox()->setFocus();
        return false;
    }
    ChargeLine& l = entry_->line(row);
    RowText& t = rows_[static_cast<size_t>(row)];
    if (mdlMain.gAllowZeroOnHand && d.Invent().StockOnHand <= 0) {
        MsgBox(d.DrugName + QStringLiteral(" has no stocks left. The system can't process the specified item."), vbInformation);
        return false;
    }
    l.itemId = d.DrugCode;
    l.description = d.DrugName + u' ' + d.Description;
    l.brandName = GetBrandName(d.DrugCode);
    l.unitOfMeasure = GetUnitOfMeasure(d.DrugCode);
    l.stockOnHand = d.Invent().StockOnHand;
    l.locationId = mdlMain.gLocationID;
    l.unitPrice = Currency();
    l.unitText.clear();
    t.gsis = GetGSISAmount(ed.text()).toString();
    t.fixed = GetFixedCharge(ed.text().trimmed()).toString();
    priceRow(row, true);
    t.gross = l.amountText;
    entry_->redraw(row);  // the totals read the grid's amount column
    showTotals(QStringLiteral("##000.00"), 1000, QStringLiteral("###000.00"), QStringLiteral("###000.00"));
    return true;
}

// Prices the row's item: at entry by the window's cascade and overrides, at a quantity commit by the
// commit's amount rules on the unit price the row has.
void frmEntryOP::priceRow(int row, bool atEntry) {
    ChargeLine& l = entry_->line(row);
    RowText& t = rows_[static_cast<size_t>(row)];
    const PriceContext ctx = PriceContext::forPatient(txtIDNum_->text().trimmed(), txtAcctNum_->text());
    const ItemPrices item = ItemPrices::read(l.itemId, l.locationId.isEmpty() ? mdlMain.gLocationID : l.locationId, ctx);
    const double q = vb::Val(t.qty);
    const PriceResult r =
        priceLine(atEntry ? PricingRules::outPatientEntry() : PricingRules::outPatientQuantity(), ctx, item, q, l.unitPrice);
    if (atEntry) {
        l.unitPrice = r.unit;
        l.unitText = r.unitText;
    }
    l.amount = r.amount;
    l.amountText = r.amountText;
    l.fixedCharge = item.fixedCharge;
    if (atEntry) {
        t.firstPrice = r.referenceText;
        l.referencePrice = r.reference;
        l.mdrpPrice = r.mdrp;
        grid()->matrix()->setCellBackColor(row, colCode, r.mdrp ? kMdrp : r.fixedCharge ? kFixedCharge : QColor());
    }
}

// The header totals: the gross (TotalCharges, formatted again unless the pattern is empty), the window
// discount (its percent over the divisor the calling step uses) and the net.
void frmEntryOP::showTotals(const QString& grossPattern, double divisor, const QString& discountPattern, const QString& netPattern) {
    const QString total = TotalCharges();
    lblGross_->setText(grossPattern.isEmpty() ? total : vb::Format(vb::Val(total), grossPattern));
    const double discount = vb::Val(txtDiscount_->text().trimmed()) / divisor * vb::Val(lblGross_->text().trimmed());
    lblDiscount_->setText(vb::Format(discount, discountPattern));
    lblNet_->setText(vb::Format(vb::Val(lblGross_->text().trimmed()) - vb::Val(lblDiscount_->text().trimmed()), netPattern));
}

// ---- The cell commit.

bool frmEntryOP::txtEntry_DblClick() {
    GridEditor& ed = entry_->editor();
    const int row = ed.row(), col = ed.col();
    if (col == colQty) return commitQuantity(row, ed.text());
    if (col == colRemarks) {
        ChargeLine& l = entry_->line(row);
        l.remark = ed.text();
        l.overStockChoice.clear();
        return true;
    }
    return cmdEntry_Click();
}

bool frmEntryOP::commitQuantity(int row, const QString& text) {
    ChargeLine& l = entry_->line(row);
    RowText& t = rows_[static_cast<size_t>(row)];
    QuantityOptions opt;
    opt.refuseShortStock = mdlMain.gAllowZeroOnHand;
    QuantityInput in;
    in.text = text;
    in.stockOnHand = vb::Val(cell(row, colStock));
    in.unitPrice = Currency::fromDouble(vb::Val(cell(row, colUnit)));
    const QuantityCheckResult check = checkQuantity(in, opt);
    if (!check.accepted) {
        if (check.title == QLatin1String("MESSAGE")) MsgBox(check.message, vbInformation + vbOKOnly, check.title);
        else ShowInfoMessage(check.message);
        return false;
    }
    const double q = check.quantity;
    bool ok = true;
    bool cancelled = false;
    QString choiceText;
    if (check.askOverStock) {
        const frmOverStock::Answer a = frmOverStock::Ask(this);
        choiceText = a.LogChoice;
        if (a.Choice == QLatin1String("2")) {
            substitute(row, ok);
        } else if (a.Choice == QLatin1String("X")) {
            ok = false;
            cancelled = true;
        }
    }
    if (!cancelled) {
        const double p = vb::Val(cell(row, colUnit));
        if (isLargeQuantity(q, Currency::fromDouble(p), opt) && frmOverQty::Ask(cell(row, colDesc), q, p, this) == 2) ok = false;
    }
    l.overStockChoice = choiceText;
    if (!ok) {
        entry_->redraw(row);
        if (entry_->editor().isOpen()) entry_->editor().textBox()->setFocus();
        return false;
    }
    t.qty = text;
    l.quantity = q;
    priceRow(row, false);
    t.gross = l.amountText;
    entry_->redraw(row);  // the totals read the grid's amount column
    showTotals(QString(), 100, QStringLiteral("#######.00"), QStringLiteral("#######.00"));
    return true;
}

// The row takes another item, fully priced as an item entered on the row.
bool frmEntryOP::substitute(int row, bool& ok) {
    const QString code = pickDrug(QString());
    if (code.isEmpty()) {
        ok = false;
        return false;
    }
    if (!searchDrug(code)) {
        ShowInfoMessage(QStringLiteral("Drug code not found."));
        ok = false;
        return false;
    }
    libDrug::DrugObject& d = drug();
    ChargeLine& l = entry_->line(row);
    RowText& t = rows_[static_cast<size_t>(row)];
    l.itemId = d.DrugCode;
    l.description = d.DrugName + u' ' + d.Description;
    l.brandName = GetBrandName(d.DrugCode);
    l.unitOfMeasure = GetUnitOfMeasure(d.DrugCode);
    l.stockOnHand = d.Invent().StockOnHand;
    l.locationId = mdlMain.gLocationID;
    t.fixed = GetFixedCharge(code).toString();
    t.gsis = GetGSISAmount(code).toString();
    const PriceContext ctx = PriceContext::forPatient(txtIDNum_->text().trimmed(), txtAcctNum_->text());
    const ItemPrices item = ItemPrices::read(l.itemId, l.locationId, ctx);
    const PriceResult r = priceLine(PricingRules::outPatientSubstitute(), ctx, item, 0, Currency());
    l.unitPrice = r.unit;
    l.unitText = r.unitText;
    l.referencePrice = r.reference;
    t.firstPrice = r.referenceText;
    l.fixedCharge = item.fixedCharge;
    grid()->matrix()->setCellBackColor(row, colCode, r.mdrp ? kMdrp : r.fixedCharge ? kFixedCharge : QColor());
    entry_->redraw(row);
    return true;
}

// ---- Rows.

bool frmEntryOP::BlankRow(int row) const { return entry_->blankRow(row); }

bool frmEntryOP::CanSaveRow(int row) const {
    if (row < 1 || row > entry_->lineCount()) return false;
    const ChargeLine& l = entry_->line(row);
    const RowText& t = rows_[static_cast<size_t>(row)];
    if (BlankRow(row)) return false;
    return !l.dosageId.trimmed().isEmpty() && !l.itemId.trimmed().isEmpty() && vb::Val(t.qty) > 0 && vb::Val(l.amountText) > 0;
}

bool frmEntryOP::canSave() const { return entry_->canSave(); }

QString frmEntryOP::TotalCharges() const {
    double sum = 0;
    for (int r = 1; r < grid()->Rows(); ++r) sum += vb::Val(cell(r, colAmount));
    return vb::Format(sum, QStringLiteral("###0.00"));
}

void frmEntryOP::grdItemList_DblClick() {
    const int row = grid()->Row();
    if (row < 1) return;
    ChargeLine& l = entry_->line(row);
    // The client's rule decides for this double-click only; the hospital's own setting stays as it is.
    const bool allowed = clientIs("NOXEL") ? l.itemId.trimmed() == QLatin1String("14004") : mdlMain.gAllowPriceChange;
    if (!allowed || grid()->Col() != colAmount || BlankRow(row)) return;
    RowText& t = rows_[static_cast<size_t>(row)];
    const double qty = vb::Val(t.qty);
    if (qty <= 0) return;  // a price needs a quantity to make an amount
    const frmPriceInOut::Result r =
        frmPriceInOut::Ask(l.description, static_cast<qint16>(vb::Round(qty)), vb::Val(t.firstPrice), vb::Val(l.unitText),
                           vb::Val(l.amountText), this);
    if (!r.proceeded) return;
    const QString oldPrice = l.unitText;
    takeNewPrice(l, r);
    t.gross = l.amountText;
    entry_->redraw(row);
    SaveUserLog(QStringLiteral("Changed Price ItemID# : ") + l.itemId.trimmed() + QStringLiteral(" from ") + oldPrice +
                QStringLiteral(" to ") + l.unitText + QStringLiteral(" | Under Patient : ") + patInfo(0).trimmed());
}

void frmEntryOP::cmdClearRow_Click() {
    const int row = grid()->Row();
    if (row >= 1 && !BlankRow(row)) {
        if (MsgBox(QStringLiteral("Are you sure to delete this request?"), vbYesNo + vbQuestion) == vbYes) {
            SaveUserLog(QStringLiteral("Cancelled Request ItemID# : ") + entry_->line(row).itemId.trimmed() +
                        QStringLiteral(" | Under Patient : ") + patInfo(0).trimmed());
            if (grid()->isEnabled()) grid()->setFocus();
            rows_[static_cast<size_t>(row)] = RowText();
            grid()->matrix()->setCellBackColor(row, colCode, QColor());
            entry_->clearLine(row);
            cmdClearRow_->setEnabled(false);
            entry_->closeEditor();
            entry_->editor().setText(QString());
            showTotals(QStringLiteral("####000.00"), 1000, QStringLiteral("###000.00"), QStringLiteral("###000.00"));
        }
    }
    grid()->setCol(colCode);
}

void frmEntryOP::cmdPosted_Click() { openPostedList(txtIDNum_->text().trimmed(), QStringLiteral("frmListPostedOP")); }

// ---- Validation and posting.

bool frmEntryOP::Validate() {
    for (int r = 1; r <= entry_->lineCount(); ++r) {
        if (cell(r, colCode).isEmpty()) continue;
        if (vb::Val(cell(r, colQty)) == 0 || cell(r, colAmount).isEmpty() || vb::Val(cell(r, colAmount)) == 0) {
            MsgBox(QStringLiteral("Please check the quantity or amount of the entered items. Some entries have zero value!"),
                   vbCritical, QStringLiteral("WARNING"));
            return false;
        }
    }
    approver_.clear();
    if (mdlMain.gHasValidation) {
        // The approver is this save's own, never one left from an earlier dialog.
        approver_ = frmDeletePassword::Ask(true);
        if (approver_.isEmpty()) {
            MsgBox(QStringLiteral("Invalid Password."), vbInformation, QStringLiteral("MESSAGE"));
            return false;
        }
    }
    if (IsPharmaSwitchOn(QStringLiteral("93")) && !ValidateS2License(txtDocCode_->text().trimmed(), *grid(), colCode)) {
        MsgBox(QStringLiteral("Please check S2Number and S2 Expiry of doctor: ") + lblDoctor_->text() +
                   QStringLiteral(" on build file module. "),
               vbInformation);
        return false;
    }
    // A typed row that cannot be posted would be dropped unseen when the window clears after the save.
    bool incomplete = false;
    for (int r = 1; r <= entry_->lineCount(); ++r)
        incomplete = incomplete || (!BlankRow(r) && !rows_[static_cast<size_t>(r)].posted && !CanSaveRow(r));
    if (!canSave() || incomplete) {
        MsgBox(QStringLiteral("Entries has incomplete information.  Please check."), vbExclamation);
        return false;
    }
    return true;
}

bool frmEntryOP::Save(int mode) {
    lastSlip_.clear();
    postedIdNum_.clear();
    if (!Validate()) return false;
    cmdSave_->setEnabled(false);
    const QString patientId = newPatient_ ? QStringLiteral("NEWOPD") : opdNumber_;
    const QString hospNum = patInfo(1).trimmed();
    const QString name = patInfo(0).trimmed();

    PostingPolicy policy;
    using Step = PostingPolicy::Step;
    policy.lineSteps = {Step::StockCard, Step::VerifyId};
    if (clientIs("NOXEL")) policy.lineSteps.push_back(Step::DirectTransaction);
    policy.lineSteps.push_back(Step::Custom);
    policy.custom = [](const PostingLine& line, const QString&) { logOverStockChoice(line); };
    PostingDocument doc;
    doc.seriesKey = seriesKey();
    doc.approver = approver_;
    doc.directTransaction = chkDirectTransaction_->isChecked();
    doc.logText = [mode, name](const QString& slip) {
        return QStringLiteral("Saved ") + (mode == 1 ? QStringLiteral("and Print ") : QString()) +
               QStringLiteral("Request under Patient : ") + name + QStringLiteral(" | ChargeSlip# : ") + slip;
    };
    std::vector<int> posted;
    for (int r = 1; r <= entry_->lineCount(); ++r) {
        const RowText& t = rows_[static_cast<size_t>(r)];
        const ChargeLine& l = entry_->line(r);
        if (!CanSaveRow(r) || t.posted || l.itemId.isEmpty()) continue;
        // An item the drug component no longer finds is not posted.
        if (!searchDrug(l.itemId)) continue;
        PostingLine line;
        StockCardEntry& e = line.card;
        e.HospNum = hospNum;
        e.IdNum = patientId;
        e.ItemID = l.itemId;
        e.Quantity = vb::Val(t.qty);
        e.QuantityRec = 0;
        e.Amount = Currency::fromDouble(vb::Val(l.amountText));
        e.UserID = mdlMain.gEmployeeCode;
        e.DosageID = l.dosageId;
        e.RequestByID = txtDocCode_->text().trimmed();
        e.LocationID = mdlMain.gLocationID;
        e.TargetLocationID = QString();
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
        e.AcctNum = QString();
        line.overStockChoice = l.overStockChoice;
        line.stockOnHand = vb::Val(cell(r, colStock));
        doc.lines.push_back(line);
        posted.push_back(r);
    }
    if (doc.lines.empty()) {
        MsgBox(QStringLiteral("There is nothing to save."), vbInformation);
        return false;
    }
    const PostingResult result = DocumentPoster(policy).post(doc);
    if (!result.posted) return false;
    // Marks follow the commit, so a failed save leaves no row marked as posted.
    for (int r : posted) {
        rows_[static_cast<size_t>(r)].posted = true;
        entry_->redraw(r);
    }
    lastSlip_ = result.number;
    postedIdNum_ = patientId;
    lblChargeSlip_->setText(result.number);
    return true;
}

void frmEntryOP::saveAndClear(int mode) {
    bool posted = false;
    try {
        posted = Save(mode);
    } catch (const std::exception& e) {
        // Nothing was written: the window keeps its rows, so the user can try again.
        MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
        cmdSave_->setEnabled(canSave());
        return;
    }
    if (!posted) {
        cmdSave_->setEnabled(canSave());
        return;
    }
    if (mode == 1) {
        // The rows are posted: a printing failure is told, and the window still clears as saved.
        try {
            if (mdlMain.gPharmaSwitches->IsBrantleHospital()) PrintManualChargeSlip();
            else PrintChargeSlip();
        } catch (const std::exception& e) {
            MsgBox(describe(e), vbCritical, QStringLiteral("Application Error"));
        }
    }
    ClearAll();
    if (txtIDNum_->isEnabled()) txtIDNum_->setFocus();
    lblTorvena_->hide();
}

void frmEntryOP::cmdSave_Click() { saveAndClear(0); }
void frmEntryOP::cmdPrintSave_Click() { saveAndClear(1); }

void frmEntryOP::ClearAll() {
    for (int i = 0; i < 4; ++i) setPatInfo(i, QString());
    setGrid();
    txtIDNum_->clear();
    txtAcctNum_->clear();
    txtDocCode_->clear();
    txtDiscount_->clear();
    lblAccount_->clear();
    lblDoctor_->clear();
    lblGross_->clear();
    lblDiscount_->clear();
    lblNet_->clear();
    lblChargeSlip_->clear();
    entry_->editor().setText(QString());
    cmdPrintSave_->setEnabled(false);
    cmdSave_->setEnabled(false);
    entry_->closeEditor();
    opdNumber_.clear();
}

// ---- Printing.

// The slip's lines are staged again from its posted rows (under the id the rows were posted with), then
// the slip prints: the report window under switch 16 (one copy first under 28), then the copies unless
// printed there.
void frmEntryOP::PrintChargeSlip() {
    try {
        const QString id = postedIdNum_.isEmpty() ? txtIDNum_->text().trimmed() : postedIdNum_;
        const QString slip = lblChargeSlip_->text().trimmed();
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
                if (!searchDrug(itemId)) {
                    line.Description = GetItemNameDesc(itemId);
                } else {
                    libDrug::DrugObject& d = drug();
                    if (clientIs("KQV") || d.GenericName.trimmed().isEmpty())
                        line.Description = d.DrugName.trimmed() + u' ' + d.Description.trimmed();
                    else
                        line.Description = d.GenericName.trimmed() + u' ' + d.Description.trimmed() + QStringLiteral(" (") +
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
        a.Age = patInfo(3).trimmed();
        a.Sex = patInfo(2).trimmed();
        a.Position = mdlMain.gPosition;
        SlipPrintPolicy policy;
        policy.reportFile = QStringLiteral("OPDChargeSlip.rpt");
        policy.road = SlipPrintPolicy::Road::ViewerThenCopies;
        policy.outPatientCopies = true;
        policy.askCopies = [] {
            const WindowResult r = openWindow(QStringLiteral("frmChargeSlipCopies"));
            return r.values.value(QStringLiteral("NumCopies")).toInt();
        };
        SlipPrinter(policy).print(a);
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("PrintChargeSlip"), 0, e);
    }
}

void frmEntryOP::PrintManualChargeSlip() {
    const bool on211 = IsPharmaSwitchOn(QStringLiteral("211"));
    const QString id = postedIdNum_.isEmpty() ? txtIDNum_->text().trimmed() : postedIdNum_;
    ChargeSlipArgs a;
    a.PatientName = patInfo(0);
    a.PatientID = id;
    a.HospNum = patInfo(1);
    a.Encoder = mdlMain.gEmployeeName;
    a.InputUser = on211 ? QString() : mdlMain.gEmployeeCode;
    a.RefNum = lblChargeSlip_->text();
    a.Doctor = lblDoctor_->text();
    a.Company = SearchAccount(id);
    a.Age = patInfo(3);
    a.Sex = patInfo(2);
    a.RequestDate = vb::FormatDate(SessionConnection().serverNow(), QStringLiteral("MM/dd/yyyy hh:mm AMPM"));
    a.Package = GetExecutivePackage(id);
    a.Position = mdlMain.gPosition;
    a.Account = lblAccount_->text();
    const QString file = QStringLiteral("OPDChargeSlip_Manual.rpt");
    if (on211) {
        SetChargeSlipReportFile(file, QString(), a);
        return;
    }
    SetChargeSlipReport(mdlMain.gReport, file, a);
    if (!mdlMain.gReport || !IsPharmaSwitchOn(QStringLiteral("16"))) {
        MsgBox(QStringLiteral("The charge slip ") + a.RefNum.trimmed() + QStringLiteral(" was saved but no copy was printed."),
               vbInformation);
        return;
    }
    if (IsPharmaSwitchOn(QStringLiteral("28"))) {
        if (!QPrinterInfo::defaultPrinter().isNull() || !mdlMain.gReport->PrinterName().isEmpty())
            mdlMain.gReport->PrintOut(false, 1);
        else
            PrintReportToPDF(QStringLiteral("ChargeSlip_") + a.RefNum.trimmed());
    }
    frmView& view = frmView::Instance();
    view.clickedPrint = false;
    view.LoadReport(mdlMain.gReport);
    view.Show(true);
}

// ---- Closing.

bool frmEntryOP::queryUnload() {
    if (unloading_) return true;
    if (canSave() && stayForUnsavedEntry()) return false;
    unloading_ = true;
    return true;
}

void frmEntryOP::cmdClose_Click() { close(); }

void frmEntryOP::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        guardEvent(kObject, QStringLiteral("Form_KeyDown"), [&] { cmdClose_Click(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmEntryOP::closeEvent(QCloseEvent* e) {
    bool ok = true;
    guardEvent(kObject, QStringLiteral("Form_QueryUnload"), [&] { ok = queryUnload(); });
    if (!ok) {
        e->ignore();
        return;
    }
    tmrPrice_->stop();
    QDialog::closeEvent(e);
}

void frmEntryOP::reject() {
    bool ok = true;
    guardEvent(kObject, QStringLiteral("Form_QueryUnload"), [&] { ok = queryUnload(); });
    if (!ok) return;
    tmrPrice_->stop();
    QDialog::reject();
}

}  // namespace rv
