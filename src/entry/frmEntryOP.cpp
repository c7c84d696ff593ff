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
#include "entrykit/ChargeHeader.h"
#include "entrykit/ItemEntry.h"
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

const QString kFormat = QStringLiteral("<# |<Code |<Product Description |<Brand Name  |<UOM |<Dosage Frq. |>Quantity |>Stock |>Amount |<Remarks");
const QColor kFixedCharge = fromWinColor(0xC0FFC0);
const QColor kMdrp = fromWinColor(0xFF80FF);

template <class T>
T& component(const std::shared_ptr<T>& c) {
    if (!c) throw AppError(91, QStringLiteral("frmEntryOP"), QStringLiteral("Object variable or With block variable not set"));
    return *c;
}

ChargeWindowDescription outPatientDescription() {
    ChargeWindowDescription s;
    s.objectName = QStringLiteral("frmEntryOP");
    s.title = QStringLiteral("Manual Posting ( OUT-PATIENT )");
    s.party = ChargeParty::Kind::OutPatient;
    const QStringList heads = kFormat.split(u'|');
    for (int c = 0; c < frmEntryOP::kCols; ++c) {
        EntryColumn col;
        col.header = c < heads.size() ? heads[c] : QString();
        col.editable = c == frmEntryOP::colCode || c == frmEntryOP::colDosage || c == frmEntryOP::colQty || c == frmEntryOP::colRemarks;
        col.companion = c == frmEntryOP::colCode ? GridEditor::Companion::Button : GridEditor::Companion::None;
        col.numeric = c == frmEntryOP::colQty;
        s.columns.push_back(col);
    }
    s.entryRules = &PricingRules::outPatientEntry();
    s.quantityRules = &PricingRules::outPatientQuantity();
    s.substituteRules = &PricingRules::outPatientSubstitute();
    // A pharmacy issue to an out-patient.
    s.stockCard.room = QStringLiteral("OPD");
    s.stockCard.inOut = QStringLiteral("O");
    s.stockCard.creditMemo = StockCardProfile::CreditMemo::LineDiscount;
    s.stockCard.remarkOnCard = false;
    s.postedListRole = QStringLiteral("frmListPostedOP");
    s.posting.right = UserRights::ManualPosting;
    return s;
}

}  // namespace

frmEntryOP::frmEntryOP(QWidget* parent) : ChargeWindow(outPatientDescription(), parent) {
    buildHeader();
}

frmEntryOP::~frmEntryOP() = default;

void frmEntryOP::buildHeader() {
    auto* slot = new QVBoxLayout(headerSlot());
    slot->setContentsMargins(0, 0, 0, 0);
    auto* fraPatInfo = new QGroupBox(QStringLiteral("&Patient Information"), headerSlot());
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
    QLabel* slip = value("lblChargeSlip");
    setChargeSlipLabel(slip);
    label(QStringLiteral("Charge Slip"), 0, 3);
    g->addWidget(slip, 0, 4, 1, 2);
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
    slot->addWidget(fraPatInfo);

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

    auto* label5 = new QLabel(QStringLiteral("MDRP"), this);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setStyleSheet(QStringLiteral("background-color: %1;").arg(kMdrp.name()));
    label5->setMaximumWidth(60);
    body()->addWidget(label5);

    auto on = [this](QPushButton* b, void (frmEntryOP::*handler)(), const char* name) {
        connect(b, &QPushButton::clicked, this,
                [this, handler, name] { guardEvent(objectName(), QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(cmdHospNum_, &frmEntryOP::cmdHospNum_Click, "cmdHospNum_Click");
    on(cmdAcctNum_, &frmEntryOP::cmdAcctNum_Click, "cmdAcctNum_Click");
    on(cmdDocCode_, &frmEntryOP::cmdDocCode_Click, "cmdDocCode_Click");
    connect(txtIDNum_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtIDNum_KeyPress"), [&] { cmdHospNum_Click(); }); });
    connect(txtDocCode_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtDocCode_KeyPress"), [&] { cmdDocCode_Click(); }); });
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
}

QStringList frmEntryOP::renderLine(const ChargeLine& l) const {
    const bool item = !l.itemId.isEmpty() || !l.description.isEmpty();
    return {l.itemId,
            l.description,
            l.brandName,
            l.unitOfMeasure,
            l.dosageId,
            l.quantityText,
            item ? vb::plain(l.stockOnHand) : QString(),
            l.amountText,
            l.remark,
            l.unitText,
            gsis_.value(l.itemId),
            l.discounted ? vb::Format(l.discount, QStringLiteral("########0.00")) : QString(),
            item ? l.amountText : QString(),
            item ? vb::plain(l.referencePrice.toDouble()) : QString(),
            l.overStockChoice,
            item ? l.fixedCharge.toString() : QString(),
            l.posted ? QStringLiteral("P") : QString()};
}

// ---- Loading.

void frmEntryOP::loadWindow() {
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
        body()->addWidget(legend);
    }
    setGrid();
    if (!PatientID.isEmpty() && mdlMain.gOPDPatient && mdlMain.gOPDPatient->Search(PatientID)) {
        const libOPD::OPDPatient& p = *mdlMain.gOPDPatient;
        txtIDNum_->setText(p.OPDNumber);
        party_.idNum = p.OPDNumber;
        setPatInfo(0, p.PatientName);
        setPatInfo(1, p.HospitalNumber);
        setPatInfo(2, p.Sex.left(1));
        setPatInfo(3, p.Age);
        showChargeSlip();
    }
    const QStringList a = DiscountRateTexts(true), b = DiscountRateTexts(false);
    cmbA_->addItems(a);
    cmbB1_->addItems(b);
    cmbB2_->addItems(b);
}

void frmEntryOP::gridReset() {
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
    if (clientIs("KQV")) chargeSlipLabel()->setText(NextChargeSlipNumber());
    else chargeSlipLabel()->setText(mdlMain.gDrug->Drug().Chargeslip().CurrentDispensingChargeSlip(seriesKey()));
}

QString frmEntryOP::seriesKey() const {
    return IsPharmaSwitchOn(QStringLiteral("22")) ? txtIDNum_->text().trimmed() : QString();
}

// ---- Header look-ups.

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
            chargeSlipLabel()->clear();
            party_.idNum.clear();
            txtIDNum_->setFocus();
            return;
        }
        txtIDNum_->setText(opd.OPDNumber);
        party_.idNum = opd.OPDNumber;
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
    party_.idNum = QStringLiteral("NEWOPD");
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

// ---- Entry.

bool frmEntryOP::partyReady() {
    if (!txtIDNum_->text().trimmed().isEmpty()) return true;
    MsgBox(QStringLiteral("Please enter patient's ID number."), vbInformation);
    txtIDNum_->setFocus();
    return false;
}

PriceContext frmEntryOP::priceContext() const { return PriceContext::forPatient(txtIDNum_->text().trimmed(), txtAcctNum_->text()); }

bool frmEntryOP::findItem(const QString& code, ChargeLine& line) {
    if (!ChargeWindow::findItem(code, line)) return false;
    gsis_.insert(line.itemId, GetGSISAmount(code).toString());
    return true;
}

bool frmEntryOP::priceChangeAllowed(const ChargeLine& l) const {
    // The client's rule decides for this double-click only; the hospital's own setting stays as it is.
    return clientIs("NOXEL") ? l.itemId.trimmed() == QLatin1String("14004") : mdlMain.gAllowPriceChange;
}

// The header totals: the gross (formatted again unless the step's pattern is empty), the window discount
// (its percent over the divisor the step uses) and the net.
void frmEntryOP::showTotals(TotalsStep step) {
    QString grossPattern = QStringLiteral("##000.00"), discountPattern = QStringLiteral("###000.00"), netPattern = discountPattern;
    double divisor = 1000;
    if (step == TotalsStep::Quantity) {
        grossPattern.clear();
        divisor = 100;
        discountPattern = netPattern = QStringLiteral("#######.00");
    } else if (step == TotalsStep::ClearRow) {
        grossPattern = QStringLiteral("####000.00");
    }
    const QString total = TotalCharges();
    lblGross_->setText(grossPattern.isEmpty() ? total : vb::Format(vb::Val(total), grossPattern));
    const Currency gross = Currency::fromDouble(vb::Val(lblGross_->text().trimmed()));
    const Currency discount = ChargeDocument::windowDiscount(gross, vb::Val(txtDiscount_->text().trimmed()), divisor);
    lblDiscount_->setText(vb::Format(discount, discountPattern));
    lblNet_->setText(vb::Format(gross - discount, netPattern));
}

// ---- Posting.

bool frmEntryOP::validateExtra() {
    if (IsPharmaSwitchOn(QStringLiteral("93")) && !ValidateS2License(txtDocCode_->text().trimmed(), *grid(), colCode)) {
        MsgBox(QStringLiteral("Please check S2Number and S2 Expiry of doctor: ") + lblDoctor_->text() +
                   QStringLiteral(" on build file module. "),
               vbInformation);
        return false;
    }
    return true;
}

void frmEntryOP::readHeader() {
    party_.hospitalNumber = patInfo(1).trimmed();
    party_.name = patInfo(0).trimmed();
    party_.doctorId = txtDocCode_->text().trimmed();
    if (newPatient_) party_.idNum = QStringLiteral("NEWOPD");
}

void frmEntryOP::preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) {
    readHeader();
    using Step = PostingPolicy::Step;
    policy.lineSteps = {Step::StockCard, Step::VerifyId};
    if (clientIs("NOXEL")) policy.lineSteps.push_back(Step::DirectTransaction);
    policy.lineSteps.push_back(Step::Custom);
    policy.custom = [](const PostingLine& line, const QString&) { logOverStockChoice(line); };
    doc.seriesKey = seriesKey();
    doc.directTransaction = chkDirectTransaction_->isChecked();
    const QString name = party_.name;
    doc.logText = [mode, name](const QString& slip) {
        return QStringLiteral("Saved ") + (mode == 1 ? QStringLiteral("and Print ") : QString()) +
               QStringLiteral("Request under Patient : ") + name + QStringLiteral(" | ChargeSlip# : ") + slip;
    };
}

// An item the drug component no longer finds is not posted.
bool frmEntryOP::stillOnFile(const ChargeLine& l) {
    ChargeLine probe;
    return findItem(l.itemId, probe);
}

void frmEntryOP::printSlip() {
    if (mdlMain.gPharmaSwitches->IsBrantleHospital()) PrintManualChargeSlip();
    else PrintChargeSlip();
}

void frmEntryOP::clearHeader() {
    for (int i = 0; i < 4; ++i) setPatInfo(i, QString());
    txtIDNum_->clear();
    txtAcctNum_->clear();
    txtDocCode_->clear();
    txtDiscount_->clear();
    lblAccount_->clear();
    lblDoctor_->clear();
    newPatient_ = false;
}

void frmEntryOP::afterSave() {
    if (txtIDNum_->isEnabled()) txtIDNum_->setFocus();
    lblTorvena_->hide();
}

void frmEntryOP::Form_Unload() { tmrPrice_->stop(); }

// ---- Printing.

// The slip's lines are staged again from its posted rows (under the id the rows were posted with), then
// the slip prints: the report window under switch 16 (one copy first under 28), then the copies unless
// printed there.
void frmEntryOP::PrintChargeSlip() {
    try {
        const QString id = postedIdNum().isEmpty() ? txtIDNum_->text().trimmed() : postedIdNum();
        const QString slip = chargeSlipLabel()->text().trimmed();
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
                ChargeLine probe;
                if (!findItem(itemId, probe)) {
                    line.Description = GetItemNameDesc(itemId);
                } else {
                    libDrug::DrugObject& d = mdlMain.gDrug->Drug();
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
        reRaise(objectName(), QStringLiteral("PrintChargeSlip"), 0, e);
    }
}

void frmEntryOP::PrintManualChargeSlip() {
    const bool on211 = IsPharmaSwitchOn(QStringLiteral("211"));
    const QString id = postedIdNum().isEmpty() ? txtIDNum_->text().trimmed() : postedIdNum();
    ChargeSlipArgs a;
    a.PatientName = patInfo(0);
    a.PatientID = id;
    a.HospNum = patInfo(1);
    a.Encoder = mdlMain.gEmployeeName;
    a.InputUser = on211 ? QString() : mdlMain.gEmployeeCode;
    a.RefNum = chargeSlipLabel()->text();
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

}  // namespace rv
