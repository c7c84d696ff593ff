/*
 * Assessment entry for cash customers, built on ChargeWindow: cashDescription sets the columns,
 * messages and pricing rules, and buildHeader adds and wires the customer, card, checker, discount
 * and amount controls. loadWindow reads the session's switches to choose the discount layout
 * (radio options or a check-box frame), the numbering mode and which controls show. Each item's
 * prices are read once into info_, keyed by item code, by showTotals. computeAll then applies the
 * discount held in applied_ to every line, colours the rows and writes the totals. The discount
 * controls change applied_ only through chosenDiscount, followed by a recompute. Saving runs
 * checkLines and validateExtra, then postRows builds the assessment, saves it and keeps the slip's
 * texts for printSlip.
 */
#include "cash/frmCashEntry.h"
#include "cash/AssessSlip.h"
#include "cash/frmCardMaster.h"
#include "cash/frmSISequence.h"
#include "common/AccountPrices.h"
#include "common/clsCardInfo.h"
#include "components/clsCurrentUser.h"
#include "components/libDispensers.h"
#include "components/libListDispensers.h"
#include "entrykit/frmChargeslip.h"
#include "printing/ReportSetup.h"
#include "reports/ReportCatalogue.h"
#include "session/CurrentSession.h"
#include "charging/Counters.h"
#include "charging/Discounts.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/PostingLog.h"
#include "common/S2License.h"
#include "common/clsAssessInfo.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libDoctor.h"
#include "components/libDoctorList.h"
#include "platform/AppError.h"
#include "platform/AfterLockWait.h"
#include "platform/FlexGrid.h"
#include "platform/db/Connection.h"
#include "platform/Geometry.h"
#include "platform/MsgBox.h"
#include "platform/WindowRegistry.h"
#include "platform/Vb.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

namespace rv {

using namespace cash;

namespace {

// One header per grid column, in column order, split on '|' by cashDescription. It has 15 entries
// while kCols is 16, so heads.value(15) gives an empty string and the last column (the card
// discount) has no header.
const QString kFormat = QStringLiteral(
    "<# |<Code |<Generic Name|<Product Description |<Brand Name  |<UOM  |>Unit Price |>At Cost|>Quantity |>Stock |>Gross|>VAT|"
    ">Taxable|>Discount|>Amount");
// The fixed texts written into the ID, hospital number and name boxes for a walk-in customer.
const QString kWalkIn = QStringLiteral("ASSESS"), kCash = QStringLiteral("CASH");

ChargeWindowDescription cashDescription() {
    ChargeWindowDescription s;
    s.objectName = QStringLiteral("frmCashEntry");
    s.title = QStringLiteral("Assessment Entry");
    s.party = ChargeParty::Kind::OutPatient;
    const QStringList heads = kFormat.split(u'|');
    // Only the code and quantity cells can be edited. The code cell also gets a button next to its
    // editor, and only the quantity is numeric.
    for (int c = 0; c < frmCashEntry::kCols; ++c) {
        EntryColumn col;
        col.header = heads.value(c);
        col.editable = c == frmCashEntry::colCode || c == frmCashEntry::colQty;
        col.companion = c == frmCashEntry::colCode ? GridEditor::Companion::Button : GridEditor::Companion::None;
        col.numeric = c == frmCashEntry::colQty;
        s.columns.push_back(col);
    }
    s.col.code = frmCashEntry::colCode;
    s.col.desc = frmCashEntry::colDesc;
    s.col.dosage = -1;  // no dosage: the quantity is typed
    s.col.qty = frmCashEntry::colQty;
    s.col.stock = frmCashEntry::colStock;
    s.col.amount = frmCashEntry::colAmount;
    // -1 marks that this grid has no remarks column.
    s.col.remarks = -1;
    s.lines = 40;
    // The amount follows the discount computation, not a price rule of the quantity.
    s.entryRules = &PricingRules::cashAssessmentEntry();
    s.gridCaption = QStringLiteral("&2. Drug List");
    s.clearRowCaption = QStringLiteral("C&lear Row");
    // One more key must not lose the customer's lines: Esc leaves the cell first.
    s.escLeavesEditor = true;
    // The assessment's own words; the program's title where no other is given.
    s.words.duplicate = {QStringLiteral("The same item was already requested"), {}, vbExclamation};
    s.words.inactive = {QStringLiteral("%1 was set to inactive."), {}, vbInformation};
    s.words.notFound = {QStringLiteral("Item code not found."), {}, vbInformation};
    s.words.substituteNotFound = {QStringLiteral("Drug code not found!"), {}, vbExclamation};
    s.words.shortStock = {QStringLiteral("Stock is not available to fill Prescription. Please enter quantity not greater than the stock on hand."),
                          {}, vbInformation};
    s.words.zeroValue = {QStringLiteral("Please check the quantity or amount of the assessed items. Some entries have zero value!"),
                         QStringLiteral("WARNING"), vbCritical};
    return s;
}

// True when q has no fractional part: 3.0 gives true, 2.5 gives false. computeAll uses it to
// multiply a price by a whole count.
bool whole(double q) { return q == static_cast<double>(static_cast<int64_t>(q)); }

// A label that is always as wide as the widest of the texts it may show: a changed caption or a looked-up
// value never widens the window, and no text is cut.
class WidestTextLabel : public QLabel {
public:
    // texts_ keeps every caption the label may show, so its size hints never depend on the text
    // shown at the moment.
    WidestTextLabel(const QString& text, QStringList texts, QWidget* parent) : QLabel(text, parent), texts_(std::move(texts)) {}
    QSize sizeHint() const override { return widened(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return widened(QLabel::minimumSizeHint()); }

private:
    // Returns the larger of Qt's own hint and the widest listed text plus the label's margin and
    // frame on both sides and its contents margins. Only the width changes; the height is Qt's.
    QSize widened(QSize s) const {
        const QFontMetrics fm = fontMetrics();
        int widest = 0;
        // Measured as the label measures its own text.
        for (const QString& t : texts_) widest = std::max(widest, fm.boundingRect(QRect(0, 0, 2000, 2000), int(alignment()), t).width());
        const QMargins m = contentsMargins();
        s.setWidth(std::max(s.width(), widest + 2 * (margin() + frameWidth()) + m.left() + m.right()));
        return s;
    }
    QStringList texts_;
};

}  // namespace

frmCashEntry::frmCashEntry(QWidget* parent) : ChargeWindow(cashDescription(), parent) {
    // The header is built after the base constructor, so the base's header slot, body layout and
    // frame buttons already exist.
    buildHeader();
}

void frmCashEntry::buildHeader() {
    QVBoxLayout* slot = headerLayout();
    auto* top = new QHBoxLayout;
    slot->addLayout(top);

    auto* frame4 = new QGroupBox(QStringLiteral("&1. Transaction Information"), headerSlot());
    frame4->setObjectName(QStringLiteral("Frame4"));
    auto* g = new QGridLayout(frame4);
    // A locked box is read-only: it only shows values that a look-up or a computation writes.
    auto edit = [](QWidget* parent, const char* name, bool locked = false) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(locked);
        return e;
    };
    chkInPatient_ = new QCheckBox(QStringLiteral("In-Patient"), frame4);
    chkInPatient_->setObjectName(QStringLiteral("chkInPatient"));
    chkOutPatient_ = new QCheckBox(QStringLiteral("Out-Patient"), frame4);
    chkOutPatient_->setObjectName(QStringLiteral("chkOutPatient"));
    // The caption label is sized for all three customer kinds, so switching between patient ticks
    // never resizes the frame.
    lblCaption_ = new WidestTextLabel(QStringLiteral("WALK-IN"),
                                      {QStringLiteral("WALK-IN"), QStringLiteral("IN-PATIENT"), QStringLiteral("OUT-PATIENT")}, frame4);
    lblCaption_->setObjectName(QStringLiteral("lblCaption"));
    lblCaption_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    g->addWidget(chkInPatient_, 0, 0);
    g->addWidget(chkOutPatient_, 0, 1);
    g->addWidget(lblCaption_, 0, 2);

    fraMasterInfo_ = new QGroupBox(frame4);
    fraMasterInfo_->setObjectName(QStringLiteral("fraMasterInfo"));
    auto* m = new QGridLayout(fraMasterInfo_);
    txtIdNumber_ = edit(fraMasterInfo_, "txtIdNumber");
    // The hospital number comes only from the patient look-up, so the user cannot type it.
    txtHospNum_ = edit(fraMasterInfo_, "txtHospNum", true);
    auto* z = new QLabel(QStringLiteral("&Admission # :"), fraMasterInfo_);
    z->setBuddy(txtIdNumber_);
    m->addWidget(z, 0, 0);
    m->addWidget(txtIdNumber_, 0, 1);
    cmdIdnum_ = new QPushButton(QStringLiteral("..."), fraMasterInfo_);
    cmdIdnum_->setObjectName(QStringLiteral("cmdIdnum"));
    cmdIdnum_->setMaximumWidth(30);
    cmdIdnum_->setAutoDefault(false);
    m->addWidget(cmdIdnum_, 0, 2);
    auto* hospLabel = new QLabel(QStringLiteral("&Hospital # : "), fraMasterInfo_);
    hospLabel->setBuddy(txtHospNum_);
    m->addWidget(hospLabel, 0, 3);
    m->addWidget(txtHospNum_, 0, 4);
    txtRoom_ = edit(fraMasterInfo_, "txtRoom", true);
    m->addWidget(new QLabel(QStringLiteral("Room :"), fraMasterInfo_), 1, 0);
    m->addWidget(txtRoom_, 1, 1);
    lblHospitalPlan_ = new QLabel(fraMasterInfo_);
    lblHospitalPlan_->setObjectName(QStringLiteral("lblHospitalPlan"));
    lblHospitalPlan_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The hospital-plan and mark-up labels stay hidden until ValidateIDNum finds a patient with a
    // plan, an HMO class or a mark-up.
    lblHospitalPlan_->hide();
    lblMarkUp_ = new QLabel(fraMasterInfo_);
    lblMarkUp_->setObjectName(QStringLiteral("lblMarkUp"));
    lblMarkUp_->hide();
    m->addWidget(lblHospitalPlan_, 1, 2, 1, 2);
    m->addWidget(lblMarkUp_, 1, 4);
    g->addWidget(fraMasterInfo_, 1, 0, 1, 5);

    txtPatName_ = edit(frame4, "txtPatName");
    auto* nameLabel = new QLabel(QStringLiteral("Patient / Business Name"), frame4);
    nameLabel->setBuddy(txtPatName_);
    g->addWidget(nameLabel, 2, 0);
    g->addWidget(txtPatName_, 2, 1, 1, 3);
    txtDoctorID_ = edit(frame4, "txtDoctorID");
    txtDoctor_ = edit(frame4, "txtDoctor", true);
    cmdDocCode_ = new QPushButton(QStringLiteral("..."), frame4);
    cmdDocCode_->setObjectName(QStringLiteral("cmdDocCode"));
    cmdDocCode_->setMaximumWidth(30);
    cmdDocCode_->setAutoDefault(false);
    g->addWidget(new QLabel(QStringLiteral("Requesting Doctor"), frame4), 3, 0);
    auto* doc = new QHBoxLayout;
    doc->addWidget(txtDoctorID_);
    doc->addWidget(cmdDocCode_);
    doc->addWidget(txtDoctor_, 2);
    g->addLayout(doc, 3, 1, 1, 3);
    txtRefNum_ = edit(frame4, "txtRefNum", true);
    txtRefNum_->setAlignment(Qt::AlignCenter);
    txtRefNum_->setStyleSheet(QStringLiteral("color: blue;"));
    lblRefNum_ = new QLabel(QStringLiteral("Assessment # : "), frame4);
    lblRefNum_->setObjectName(QStringLiteral("lblRefNum"));
    g->addWidget(lblRefNum_, 0, 3);
    g->addWidget(txtRefNum_, 0, 4);
    // The assessment number is shown only in pre-numbered mode; loadWindow shows it.
    txtRefNum_->hide();
    lblRefNum_->hide();
    txtSCNumber_ = edit(frame4, "txtSCNumber", true);
    lblSCNumber_ = new QLabel(QStringLiteral("SC # : "), frame4);
    lblSCNumber_->setObjectName(QStringLiteral("lblSCNumber"));
    g->addWidget(lblSCNumber_, 4, 0);
    g->addWidget(txtSCNumber_, 4, 1);
    lblAge_ = new WidestTextLabel({}, {QStringLiteral("000")}, frame4);  // an age in years
    lblAge_->setObjectName(QStringLiteral("lblAge"));
    g->addWidget(new QLabel(QStringLiteral("Age"), frame4), 4, 2);
    g->addWidget(lblAge_, 4, 3);
    txtS2Number_ = edit(frame4, "txtS2Number");
    lblS2Number_ = new QLabel(QStringLiteral("S2#"), frame4);
    lblS2Number_->setObjectName(QStringLiteral("lblS2Number"));
    g->addWidget(lblS2Number_, 5, 0);
    g->addWidget(txtS2Number_, 5, 1);
    txtGSISNumber_ = edit(frame4, "txtGSISNumber");
    lblGSISNumber_ = new QLabel(QStringLiteral("GSIS # : "), frame4);
    lblGSISNumber_->setObjectName(QStringLiteral("lblGSISNumber"));
    g->addWidget(lblGSISNumber_, 6, 0);
    g->addWidget(txtGSISNumber_, 6, 1);
    txtGSISNumber_->hide();
    lblGSISNumber_->hide();
    auto* ticks = new QHBoxLayout;
    // The ticks are created hidden; loadWindow shows each one according to the switches and the
    // client code.
    auto tick = [&](const char* name, const QString& text) {
        auto* b = new QCheckBox(text, frame4);
        b->setObjectName(QString::fromLatin1(name));
        b->hide();
        ticks->addWidget(b);
        return b;
    };
    chkTorvena_ = tick("chkTorvena", QStringLiteral("Torvena"));
    chkEmployee_ = tick("chkEmployee", QStringLiteral("Employee Price"));
    chkDialysis_ = tick("chkDialysis", QStringLiteral("Dialysis Patient / Senior Citizen"));
    ticks->addStretch(1);
    g->addLayout(ticks, 5, 2, 1, 3);

    // The discount card.
    frame5_ = new QGroupBox(QStringLiteral("CARD INFO"), frame4);
    frame5_->setObjectName(QStringLiteral("Frame5"));
    auto* cg = new QGridLayout(frame5_);
    txtMarvoCard_ = edit(frame5_, "txtMarvoCard");
    txtCardHolder_ = edit(frame5_, "txtCardHolder");
    cmdSearchCard_ = new QPushButton(QStringLiteral("..."), frame5_);
    cmdSearchCard_->setObjectName(QStringLiteral("cmdSearchCard"));
    cmdSearchCard_->setMaximumWidth(30);
    cmdSearchCard_->setAutoDefault(false);
    cmdCard_ = new QPushButton(QStringLiteral("Register Card"), frame5_);
    cmdCard_->setObjectName(QStringLiteral("cmdCard"));
    cmdCard_->setAutoDefault(false);
    lblCardTypeID_ = new QLabel(frame5_);
    lblCardTypeID_->setObjectName(QStringLiteral("lblCardTypeID"));
    lblCardType_ = new QLabel(frame5_);
    lblCardType_->setObjectName(QStringLiteral("lblCardType"));
    cg->addWidget(new QLabel(QStringLiteral("Card # : "), frame5_), 0, 0);
    cg->addWidget(txtMarvoCard_, 0, 1);
    cg->addWidget(cmdSearchCard_, 0, 2);
    cg->addWidget(txtCardHolder_, 0, 3);
    cg->addWidget(cmdCard_, 0, 4);
    cg->addWidget(lblCardTypeID_, 1, 1);
    cg->addWidget(lblCardType_, 1, 3);
    g->addWidget(frame5_, 6, 0, 1, 5);
    top->addWidget(frame4, 3);

    auto* right = new QVBoxLayout;
    auto* frame2 = new QGroupBox(QStringLiteral("Checker"), headerSlot());
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* c = new QHBoxLayout(frame2);
    txtCheckerID_ = edit(frame2, "txtCheckerID");
    txtCheckerName_ = edit(frame2, "txtCheckerName", true);
    cmdSearch_ = new QPushButton(QStringLiteral("..."), frame2);
    cmdSearch_->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch_->setMaximumWidth(30);
    cmdSearch_->setAutoDefault(false);
    c->addWidget(txtCheckerID_);
    c->addWidget(cmdSearch_);
    c->addWidget(txtCheckerName_, 2);
    right->addWidget(frame2);
    frame6_ = new QGroupBox(headerSlot());
    auto* frame6 = frame6_;
    frame6->setObjectName(QStringLiteral("Frame6"));
    auto* f6 = new QHBoxLayout(frame6);
    lblSCPWDID_ = new QLabel(QStringLiteral("SC/PWD ID"), frame6);
    lblSCPWDID_->setObjectName(QStringLiteral("lblSCPWDID"));
    txtSCPWDID_ = edit(frame6, "txtSCPWDID");
    f6->addWidget(lblSCPWDID_);
    f6->addWidget(txtSCPWDID_, 1);
    right->addWidget(frame6);

    // The options layout.
    typeB_ = new QGroupBox(QStringLiteral("Discount Types"), headerSlot());
    typeB_->setObjectName(QStringLiteral("TypeB"));
    auto* b = new QVBoxLayout(typeB_);
    auto option = [&](const char* name, const QString& text) {
        auto* o = new QRadioButton(text, typeB_);
        o->setObjectName(QString::fromLatin1(name));
        b->addWidget(o);
        return o;
    };
    optNone_ = option("optNone", QStringLiteral("None"));
    optSeniorCitizen_ = option("optSeniorCitizen", QStringLiteral("Senior Citizen"));
    optManual_ = option("optManual", QStringLiteral("Others"));
    fraOthers_ = new QGroupBox(typeB_);
    fraOthers_->setObjectName(QStringLiteral("fraOthers"));
    auto* o = new QHBoxLayout(fraOthers_);
    cboOthers_ = new QComboBox(fraOthers_);
    cboOthers_->setObjectName(QStringLiteral("cboOthers"));
    cboOthers_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    txtDscRate_ = edit(fraOthers_, "txtDscRate", true);
    txtDscRate_->setMaximumWidth(70);
    cmdComputeDisc_ = new QPushButton(QStringLiteral("A&pply"), fraOthers_);
    cmdComputeDisc_->setObjectName(QStringLiteral("cmdComputeDisc"));
    cmdComputeDisc_->setAutoDefault(false);
    o->addWidget(new QLabel(QStringLiteral("Discount Type:"), fraOthers_));
    o->addWidget(cboOthers_, 2);
    o->addWidget(txtDscRate_);
    o->addWidget(cmdComputeDisc_);
    b->addWidget(fraOthers_);
    right->addWidget(typeB_);

    // The check-box layout.
    chkTypeA_ = new QCheckBox(QStringLiteral("4. Discounts"), headerSlot());
    chkTypeA_->setObjectName(QStringLiteral("chkTypeA"));
    right->addWidget(chkTypeA_);
    // The tick above it is the frame's title.
    typeA_ = new QGroupBox(headerSlot());
    typeA_->setObjectName(QStringLiteral("TypeA"));
    // The check-box frame stays disabled until chkTypeA_ is ticked (chkTypeA_Click).
    typeA_->setEnabled(false);
    auto* a = new QHBoxLayout(typeA_);
    cboClass_ = new QComboBox(typeA_);
    cboClass_->setObjectName(QStringLiteral("cboClass"));
    cboClass_->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // "CF-SENIOR CITIZENS DISCOUNT" whole
    cmbA_ = new QComboBox(typeA_);
    cmbA_->setObjectName(QStringLiteral("cmbA"));
    cmbA_->setEditable(true);
    cmdApplyA_ = new QPushButton(QStringLiteral("A&pply"), typeA_);
    cmdApplyA_->setObjectName(QStringLiteral("cmdApplyA"));
    cmdApplyA_->setAutoDefault(false);
    a->addWidget(new QLabel(QStringLiteral("Discount Type"), typeA_));
    a->addWidget(cboClass_, 2);
    a->addWidget(new QLabel(QStringLiteral("Percent"), typeA_));
    a->addWidget(cmbA_);
    a->addWidget(cmdApplyA_);
    right->addWidget(typeA_);
    fraClass_ = new QGroupBox(QStringLiteral("Employee Discount Type"), headerSlot());
    fraClass_->setObjectName(QStringLiteral("fraClass"));
    auto* fc = new QHBoxLayout(fraClass_);
    auto* cboClassEmployee = new QComboBox(fraClass_);
    cboClassEmployee->setObjectName(QStringLiteral("cboClassEmployee"));
    fc->addWidget(cboClassEmployee);
    // The employee discount type is shown only while chkEmployee_ is ticked (chkEmployee_Click).
    fraClass_->hide();
    right->addWidget(fraClass_);

    auto* frame3 = new QGroupBox(QStringLiteral("&3. Amount"), headerSlot());
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* t = new QGridLayout(frame3);
    txtTotal_ = edit(frame3, "txtTotal", true);
    txtDiscount_ = edit(frame3, "txtDiscount", true);
    for (QLineEdit* e : {txtTotal_, txtDiscount_}) e->setAlignment(Qt::AlignRight);
    t->addWidget(new QLabel(QStringLiteral("Discount"), frame3), 0, 0);
    t->addWidget(txtDiscount_, 0, 1);
    t->addWidget(new QLabel(QStringLiteral("Net of Discount"), frame3), 1, 0);
    t->addWidget(txtTotal_, 1, 1);
    txtRefund_ = edit(frame3, "txtRefund");
    txtAmountNetRefund_ = edit(frame3, "txtAmountNetRefund", true);
    for (QLineEdit* e : {txtRefund_, txtAmountNetRefund_}) e->setAlignment(Qt::AlignRight);
    lblRefund_ = new QLabel(QStringLiteral("Refund"), frame3);
    lblRefund_->setObjectName(QStringLiteral("lblRefund"));
    lblNetOfRefund_ = new QLabel(QStringLiteral("Net of Refund"), frame3);
    lblNetOfRefund_->setObjectName(QStringLiteral("lblNetOfRefund"));
    t->addWidget(lblRefund_, 2, 0);
    t->addWidget(txtRefund_, 2, 1);
    t->addWidget(lblNetOfRefund_, 3, 0);
    t->addWidget(txtAmountNetRefund_, 3, 1);
    // The refund boxes are shown only in sales-invoice mode (loadWindow).
    for (QWidget* w : std::initializer_list<QWidget*>{lblRefund_, txtRefund_, lblNetOfRefund_, txtAmountNetRefund_}) w->hide();
    right->addWidget(frame3);
    top->addLayout(right, 2);

    // The legend of the row colours.
    auto* legend = new QHBoxLayout;
    // Each entry is an object name, a caption and a colour. loadWindow finds three of these labels
    // by object name, so the names must not change.
    const std::pair<const char*, std::pair<const char*, quint32>> legends[] = {{"Label3", {"Regular Price", kColourRegular}},
                                                                               {"lblVATExempt", {"VAT Exempt", kColourVatExempt}},
                                                                               {"Label5", {"MDRP", kColourMdrp}},
                                                                               {"Label4", {"Fixed Price", kColourFixed}}};
    auto* lblLegend = new QLabel(QStringLiteral("LEGEND:"), this);
    lblLegend->setObjectName(QStringLiteral("lblLegend"));
    legend->addWidget(lblLegend);
    for (const auto& [name, l] : legends) {
        auto* w = new QLabel(QString::fromLatin1(l.first), this);
        w->setObjectName(QString::fromLatin1(name));
        w->setStyleSheet(QStringLiteral("background-color: %1;").arg(fromWinColor(l.second).name()));
        legend->addWidget(w);
    }
    legend->addStretch(1);
    body()->insertLayout(2, legend);

    // The frame's buttons with this window's captions; the posted list has no place here.
    cmdPosted_->hide();
    cmdPrintSave_->setText(QStringLiteral("Save && &Print"));
    cmdClose_->setText(QStringLiteral("Close"));
    cmdClearAll_ = new QPushButton(QStringLiteral("Clear &All"), this);
    cmdClearAll_->setObjectName(QStringLiteral("cmdClearAll"));
    cmdClearAll_->setToolTip(QStringLiteral("Clear all entries"));
    cmdClearAll_->setAutoDefault(false);
    cmdPrintPreview_ = new QPushButton(QStringLiteral("Pre&view"), this);
    cmdPrintPreview_->setObjectName(QStringLiteral("cmdPrintPreview"));
    cmdPrintPreview_->setToolTip(QStringLiteral("Print/Save Entry"));
    cmdPrintPreview_->setAutoDefault(false);
    // The two new buttons go right after Clear Row, but only when the body's last item is a
    // horizontal layout.
    if (auto* buttons = qobject_cast<QHBoxLayout*>(body()->itemAt(body()->count() - 1)->layout())) {
        buttons->insertWidget(buttons->indexOf(cmdClearRow_) + 1, cmdClearAll_);
        buttons->insertWidget(buttons->indexOf(cmdClearAll_) + 1, cmdPrintPreview_);
    }

    // Wires a click to a member handler through guardEvent, under the window's object name and the
    // handler's name, so errors are reported with both.
    auto on = [this](QAbstractButton* w, void (frmCashEntry::*handler)(), const char* name) {
        connect(w, &QAbstractButton::clicked, this,
                [this, handler, name] { guardEvent(objectName(), QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(optNone_, &frmCashEntry::optNone_Click, "optNone_Click");
    on(optSeniorCitizen_, &frmCashEntry::optSeniorCitizen_Click, "optSeniorCitizen_Click");
    on(optManual_, &frmCashEntry::optManual_Click, "optManual_Click");
    on(cmdComputeDisc_, &frmCashEntry::cmdComputeDisc_Click, "cmdComputeDisc_Click");
    on(chkTypeA_, &frmCashEntry::chkTypeA_Click, "chkTypeA_Click");
    on(cmdApplyA_, &frmCashEntry::cmdApplyA_Click, "cmdApplyA_Click");
    on(chkInPatient_, &frmCashEntry::chkInPatient_Click, "chkInPatient_Click");
    on(chkOutPatient_, &frmCashEntry::chkOutPatient_Click, "chkOutPatient_Click");
    on(cmdDocCode_, &frmCashEntry::cmdDocCode_Click, "cmdDocCode_Click");
    on(cmdClearAll_, &frmCashEntry::cmdClearAll_Click, "cmdClearAll_Click");
    connect(cboOthers_, &QComboBox::activated, this,
            [this] { guardEvent(objectName(), QStringLiteral("cboOthers_Click"), [&] { cboOthers_Click(); }); });
    connect(cboClass_, &QComboBox::activated, this,
            [this] { guardEvent(objectName(), QStringLiteral("cboClass_Click"), [&] { cboClass_Click(); }); });
    // The menu "Menu", shown in pre-numbered mode (Form_Load).
    mnuBar_ = new QMenuBar(this);
    mnuBar_->setObjectName(QStringLiteral("menuBar"));
    QMenu* menu = mnuBar_->addMenu(QStringLiteral("Menu"));
    menu->setObjectName(QStringLiteral("mnuMenu"));
    auto* editNumbers = menu->addAction(QStringLiteral("Edit Sequence Numbers"));
    editNumbers->setObjectName(QStringLiteral("mnuEditSequenceNumbers"));
    editNumbers->setShortcut(Qt::Key_F1);
    // Added to the window as well, so F1 works even while the menu bar is hidden. The handler
    // returns at once unless the window is in pre-numbered mode.
    addAction(editNumbers);
    body()->setMenuBar(mnuBar_);
    mnuBar_->hide();
    connect(editNumbers, &QAction::triggered, this,
            [this] { guardEvent(objectName(), QStringLiteral("mnuEditSequenceNumbers_Click"), [&] { mnuEditSequenceNumbers_Click(); }); });
    on(chkEmployee_, &frmCashEntry::chkEmployee_Click, "chkEmployee_Click");
    on(chkDialysis_, &frmCashEntry::chkDialysis_Click, "chkDialysis_Click");
    on(chkTorvena_, &frmCashEntry::chkTorvena_Click, "chkTorvena_Click");
    on(cmdPrintPreview_, &frmCashEntry::cmdPrintPreview_Click, "cmdPrintPreview_Click");
    on(cmdSearch_, &frmCashEntry::cmdSearch_Click, "cmdSearch_Click");
    on(cmdSearchCard_, &frmCashEntry::cmdSearchCard_Click, "cmdSearchCard_Click");
    on(cmdCard_, &frmCashEntry::cmdCard_Click, "cmdCard_Click");
    // The button always looks up and may open the patient list (mode 1); the cancel flag it
    // returns is ignored.
    connect(cmdIdnum_, &QPushButton::clicked, this, [this] {
        guardEvent(objectName(), QStringLiteral("cmdIdnum_Click"), [&] {
            bool cancel = false;
            ValidateIDNum(cancel, 1);
        });
    });
    // Only the user's typing is a change: the look-up's own writes keep the name and hospital number.
    connect(txtIdNumber_, &QLineEdit::textEdited, this, [this] {
        guardEvent(objectName(), QStringLiteral("txtIdNumber_Change"), [&] { txtIdNumber_Change(); });
    });
    // Also on a click into another window: one during another workstation's lock wait looks up once it ends.
    connect(txtIdNumber_, &QLineEdit::editingFinished, this, [this] {
        afterLockWaitOnce(this, "txtIdNumber_Validate", [this] {
            // lookingUp_ is set while the patient list is open, so losing focus to that list does
            // not start a second look-up. idTyped_ limits the look-up to IDs the user has changed.
            if (lookingUp_ || !idTyped_) return;
            guardEvent(objectName(), QStringLiteral("txtIdNumber_Validate"), [&] {
                idTyped_ = false;
                bool cancel = false;
                ValidateIDNum(cancel, 1);
                if (cancel) txtIdNumber_->setFocus();
            });
        });
    });
    connect(txtPatName_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtPatName_KeyPress"), [&] { txtPatName_KeyPress(); }); });
    connect(txtPatName_, &QLineEdit::editingFinished, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtPatName_LostFocus"), [&] { txtPatName_LostFocus(); }); });
    // Rewritten only when the text has lower-case letters, so plain upper-case typing causes no
    // extra setText.
    connect(txtPatName_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int at = txtPatName_->cursorPosition();
            txtPatName_->setText(t.toUpper());
            txtPatName_->setCursorPosition(at);
        }
    });
    connect(txtMarvoCard_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtMarvoCard_KeyPress"), [&] { cmdSearchCard_Click(); }); });
    connect(txtCheckerID_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtCheckerID_KeyPress"), [&] { cmdSearch_Click(); }); });
    connect(txtRefund_, &QLineEdit::editingFinished, this, [this] {
        guardEvent(objectName(), QStringLiteral("txtRefund_Validate"), [&] {
            if (!txtRefund_Validate()) txtRefund_->setFocus();
        });
    });
    // The net of refund follows every change of the total, including the ones computeAll writes.
    connect(txtTotal_, &QLineEdit::textChanged, this, [this] { recomputeNetRefund(); });
    // A command of the window's own, shown in sales-invoice mode only.
    mnuChangeSISequenceNum_ = new QPushButton(QStringLiteral("Change SI Sequence Number"), this);
    mnuChangeSISequenceNum_->setObjectName(QStringLiteral("mnuChangeSISequenceNum"));
    mnuChangeSISequenceNum_->setAutoDefault(false);
    mnuChangeSISequenceNum_->hide();
    // Placed at the top of the right-hand column.
    right->insertWidget(0, mnuChangeSISequenceNum_);
    on(mnuChangeSISequenceNum_, &frmCashEntry::mnuChangeSISequenceNum_Click, "mnuChangeSISequenceNum_Click");
    connect(txtDoctorID_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtDoctorID_KeyPress"), [&] { cmdDocCode_Click(); }); });
}

// ---- Loading and clearing.

void frmCashEntry::loadWindow() {
    // The window works at the main pharmacy; the session's location comes back when it closes.
    if (!locationTaken_) {
        // The session's location is saved only the first time, so a second loadWindow cannot
        // overwrite it with this window's own location, and the destructor puts back the original.
        previousLocation_ = mdlMain.gLocationID;
        locationTaken_ = true;
    }
    mdlMain.gLocationID = QString::fromLatin1(kLocation);
    salesInvoice_ = mdlMain.gPharmaSwitches->PharmacyCashStandAlone();
    noDiscountFrames_ = mdlMain.gPharmaSwitches->Switch207();
    // The pharmacy option switch chooses the radio-option layout; otherwise the check-box frame is
    // used.
    layout_ = mdlMain.gPharmaOptDiscountType ? DiscountLayout::Options : DiscountLayout::CheckBoxes;
    findChild<QLabel*>(QStringLiteral("lblVATExempt"))->setVisible(mdlMain.gInvSwitch106);
    preNumbered_ = mdlMain.gPreNumberAssessment;
    if (preNumbered_) {
        // The counter holds the next pre-printed slip.
        txtRefNum_->setText(counters::PeekPreNumberedSlip());
        txtRefNum_->show();
        lblRefNum_->show();
    }
    mnuBar_->setVisible(preNumbered_);
    // The option layout is used only when discount frames are not turned off. With
    // noDiscountFrames_ set, both layouts are hidden.
    const bool options = !noDiscountFrames_ && layout_ == DiscountLayout::Options;
    typeB_->setVisible(options);
    chkTypeA_->setVisible(!noDiscountFrames_ && !options);
    typeA_->setVisible(!noDiscountFrames_ && !options);
    // The legend's caption, regular and fixed price stand only beside the options layout.
    for (const char* name : {"lblLegend", "Label3", "Label4"}) findChild<QLabel*>(QString::fromLatin1(name))->setVisible(options);
    txtCheckerID_->setText(mdlMain.gCheckerID);
    txtCheckerName_->setText(mdlMain.gCheckerName);
    // The percent starts at 0 until a class is chosen or the frame is ticked.
    cmbA_->setEditText(QStringLiteral("0"));
    const QStringList classes = discountClasses();
    // The class list is refilled only when there are classes. Its leading blank item stands for no
    // class.
    if (!classes.isEmpty()) {
        cboClass_->clear();
        cboClass_->addItem(QString());
        cboClass_->addItems(classes);
        cboClass_->setEnabled(true);
    }
    if (options) {
        cboOthers_->clear();
        cboOthers_->addItem(QString());
        cboOthers_->addItems(otherDiscounts());
        cboOthers_->setEnabled(true);
    }
    // The lists show their longest entry whole ("CF-SENIOR CITIZENS DISCOUNT").
    for (QComboBox* list : {cboClass_, cboOthers_}) list->setMinimumWidth(list->sizeHint().width());
    // ClearAll runs after the lists are filled, so clearHeader's reset to index 0 lands on the
    // blank entry.
    ClearAll();
    if (options) {
        // Default discount 3 selects Senior Citizen except for one client code. Default 0, or that
        // client, selects None. Any other value keeps the None tick from clearHeader without a
        // recompute.
        if (!clientIs("TIRO") && mdlMain.gDefaultDiscount == 3) {
            optSeniorCitizen_->setChecked(true);
            optSeniorCitizen_Click();
        } else if (clientIs("TIRO") || mdlMain.gDefaultDiscount == 0) {
            optNone_->setChecked(true);
            optNone_Click();
        }
    }
    // GSIS rates are loaded for one client code only.
    if (clientIs("XEB")) gsisRates_ = LoadGSISRates(SessionConnection());
    if (clientIs("BEXTAL")) findChild<QGroupBox*>(QStringLiteral("Frame2"))->hide();
    txtSCPWDID_->hide();
    lblSCPWDID_->hide();
    frame6_->hide();
    txtS2Number_->setVisible(mdlMain.gPharmaSwitches->Switch201());
    lblS2Number_->setVisible(mdlMain.gPharmaSwitches->Switch201());
    // Without card validation the card boxes are out of use.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSearchCard_, txtCardHolder_, cmdCard_, txtMarvoCard_})
        w->setEnabled(mdlMain.gValidateCardNumber);
    frame5_->setVisible(mdlMain.gValidateCardNumber);
    if (clientIs("QURA")) chkDialysis_->show();
    if (clientIs("GAXU")) {
        chkDialysis_->setText(QStringLiteral("In-Patient Price"));
        chkDialysis_->show();
    }
    chkTorvena_->setVisible(mdlMain.gTorvenaFlag);
    // For one client the check-box frame starts ticked with the cash-discount class at 10.00.
    // chkTypeA_Click does not recompute when ticking, so nothing is applied until Apply is
    // pressed.
    if (clientIs("YOLVE") && layout_ == DiscountLayout::CheckBoxes && !noDiscountFrames_) {
        chkTypeA_->setChecked(true);
        chkTypeA_Click();
        const int i = cboClass_->findText(QStringLiteral("CZ-CASH DISCOUNT"));
        if (i >= 0) cboClass_->setCurrentIndex(i);
        cmbA_->setEditText(QStringLiteral("10.00"));
    }
    // In sales-invoice mode the in-patient tick is hidden and the window title carries the SI
    // sequence number.
    if (salesInvoice_) {
        chkInPatient_->hide();
        mnuChangeSISequenceNum_->show();
        setSISequenceNumber();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblRefund_, txtRefund_, lblNetOfRefund_, txtAmountNetRefund_})
        w->setVisible(salesInvoice_);
}

// The location is restored only if loadWindow changed it.
frmCashEntry::~frmCashEntry() {
    if (locationTaken_) mdlMain.gLocationID = previousLocation_;
}

void frmCashEntry::setSISequenceNumber() {
    setWindowTitle(QStringLiteral("Assessment Entry - SI") + frmSISequence::SISequenceNumber());
}

void frmCashEntry::mnuChangeSISequenceNum_Click() {
    if (!salesInvoice_) return;
    // The title is read again after the sequence window closes, in case the number changed there.
    openWindow(QStringLiteral("frmSISequence"), {{QLatin1String(frmSISequence::Property::FromCashEntry), true}});
    setSISequenceNumber();
}

void frmCashEntry::cmdClearAll_Click() { ClearAll(); }

void frmCashEntry::mnuEditSequenceNumbers_Click() {
    if (!preNumbered_) return;
    // The slip number is edited in another window. The box changes only if that window hands back
    // a SlipNumber value.
    const WindowResult r = openWindow(QStringLiteral("frmChangeInvoiceNumber"),
                                      {{QStringLiteral("SlipNumber"), txtRefNum_->text().trimmed()}});
    if (r.values.contains(QStringLiteral("SlipNumber"))) txtRefNum_->setText(r.values.value(QStringLiteral("SlipNumber")).toString());
}

// After each save, the next pre-printed number and the next SI number are shown for the next
// customer.
void frmCashEntry::afterSave() {
    if (preNumbered_) txtRefNum_->setText(counters::PeekPreNumberedSlip());
    if (salesInvoice_) setSISequenceNumber();
}

// The frame's ClearAll: the next customer is a walk-in without a discount.
void frmCashEntry::clearHeader() {
    // info_ is cleared so the next customer's items have their prices read again under the new
    // price context.
    info_.clear();
    txtTotal_->clear();
    txtDiscount_->clear();
    for (QCheckBox* b : {chkInPatient_, chkOutPatient_}) {
        // Blocked so unticking does not run the click handlers, which would clear the header and
        // the lines a second time.
        const QSignalBlocker block(b);
        b->setChecked(false);
    }
    txtSCNumber_->clear();
    if (clientIs("XEB")) {
        txtGSISNumber_->clear();
        for (QWidget* x : {static_cast<QWidget*>(lblGSISNumber_), static_cast<QWidget*>(txtGSISNumber_),
                           static_cast<QWidget*>(lblSCNumber_), static_cast<QWidget*>(txtSCNumber_)})
            x->hide();
    }
    txtMarvoCard_->clear();
    txtCardHolder_->clear();
    for (QLabel* l : {lblCardTypeID_, lblCardType_, lblMarkUp_}) l->clear();
    lblMarkUp_->hide();
    txtRoom_->clear();
    lblAge_->clear();
    patientRoomID_.clear();
    txtRefund_->setText(QStringLiteral("0"));
    slipName_.clear();
    // clearInfo runs after both ticks are off, so it takes the walk-in branch.
    clearInfo();
    if (layout_ == DiscountLayout::CheckBoxes) {
        txtSCNumber_->setReadOnly(false);
        // The next customer starts without the previous customer's discount.
        chkTypeA_->setChecked(false);
        typeA_->setEnabled(false);
    }
    // Index 0 is the blank entry added by loadWindow.
    if (cboOthers_->count() > 0) cboOthers_->setCurrentIndex(0);
    txtDscRate_->setText(QStringLiteral("0"));
    chargeAtCost_ = false;
    optNone_->setChecked(true);
    if (layout_ == DiscountLayout::Options) {
        fraOthers_->setEnabled(false);
        txtDscRate_->hide();
        cmdComputeDisc_->hide();
        txtSCNumber_->setReadOnly(true);
    }
    // applied_ is set from the reset controls, so the next computeAll applies no discount.
    applied_ = chosenDiscount();
}

// With a patient tick on, the identity boxes are emptied, the master frame is enabled for a
// look-up, and the name stays disabled until a patient is found. A walk-in gets the fixed texts
// instead, with the frame disabled.
void frmCashEntry::clearInfo() {
    cmdPrintSave_->setEnabled(true);
    txtIdNumber_->clear();
    txtHospNum_->clear();
    party_.idNum.clear();
    if (patientTicked()) {
        txtPatName_->clear();
        fraMasterInfo_->setEnabled(true);
        txtPatName_->setEnabled(false);
        txtIdNumber_->setFocus();
        return;
    }
    lblCaption_->setText(QStringLiteral("WALK-IN"));
    txtIdNumber_->setText(kWalkIn);
    txtHospNum_->setText(kCash);
    txtPatName_->setText(kCash);
    txtDoctorID_->clear();
    txtDoctor_->clear();
    fraMasterInfo_->setEnabled(false);
    txtPatName_->setEnabled(true);
    party_.idNum = kWalkIn;
    party_.hospitalNumber = kCash;
    // The plan tick is reset without running its handler, and the discount tick is enabled again.
    if (mdlMain.gTorvenaFlag) {
        lblHospitalPlan_->hide();
        const QSignalBlocker block(chkTorvena_);
        chkTorvena_->setChecked(false);
        chkTorvena_->show();
        chkTypeA_->setEnabled(true);
        if (txtPatName_->isVisible()) txtPatName_->setFocus();
    }
}

void frmCashEntry::gridReset() {
    FlexGrid& g = *grid();
    // u is one 23rd of the grid's layout width in twips. For example, 4600 twips gives u = 200:
    // the code column is 400 and the description column 800.
    const int u = static_cast<int>(vb::Round(gridLayoutTwips() / 23.0));  // twips
    const int cardWidth = mdlMain.gValidateCardNumber ? u : 0;
    // Columns 7, 11 and 12 start at zero width, so they are hidden; setVatColumns then sizes VAT
    // and Taxable. The card column has width only when card validation is on.
    const int widths[kCols] = {400, 2 * u, 3 * u, 4 * u, 2 * u, u, u, 0, u, u, u, 0, 0, u, 2 * u, cardWidth};
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
    // A walk-in's items are entered at once; a patient's after the look-up.
    g.setEnabled(true);
    setVatColumns();
}

// A shown figure column is never narrower than its widest figure.
void frmCashEntry::fitFigures() {
    FlexGrid& g = *grid();
    const QFontMetrics fm = g.fontMetrics();
    // The focus-frame margin plus one pixel on each side, plus three pixels of slack.
    const int margins = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1) + 3;
    for (int c : {colUnit, colQty, colStock, colGross, colVAT, colTaxable, colDiscount, colAmount}) {
        // Hidden columns, with width zero, stay hidden.
        if (g.columnWidth(c) == 0) continue;
        int text = 0;
        for (int r = 1; r < g.Rows(); ++r) text = std::max(text, fm.horizontalAdvance(g.TextMatrix(r, c)));
        // Columns only ever widen, so a width set by gridReset is kept when it is enough.
        if (g.columnWidth(c) < text + margins) g.setColumnWidth(c, text + margins);
    }
}

void frmCashEntry::setVatColumns() {
    // 1128 twips each when showsVatColumns says the discount and rounding need the VAT figures;
    // otherwise zero, which hides them.
    const int w = showsVatColumns(applied_, rounding()) ? 1128 : 0;
    grid()->setColWidth(colVAT, w);
    grid()->setColWidth(colTaxable, w);
}

bool frmCashEntry::patientTicked() const { return chkInPatient_->isChecked() || chkOutPatient_->isChecked(); }

// A ticked patient box empties the header and the list: the items wait for the patient's look-up.
void frmCashEntry::chkInPatient_Click() {
    // The two patient ticks exclude each other. The other tick is changed under a signal blocker
    // so its handler does not run. Unticking goes through clearInfo and startLinesAgain as well,
    // which returns to walk-in.
    if (chkInPatient_->isChecked()) {
        const QSignalBlocker block(chkOutPatient_);
        chkOutPatient_->setChecked(false);
        lblCaption_->setText(QStringLiteral("IN-PATIENT"));
        const QSignalBlocker dialysis(chkDialysis_);
        chkDialysis_->setChecked(false);
    }
    if (mdlMain.gTorvenaFlag) chkTorvena_->hide();
    clearInfo();
    startLinesAgain();
}

void frmCashEntry::chkOutPatient_Click() {
    if (chkOutPatient_->isChecked()) {
        const QSignalBlocker block(chkInPatient_);
        chkInPatient_->setChecked(false);
        lblCaption_->setText(QStringLiteral("OUT-PATIENT"));
        const QSignalBlocker dialysis(chkDialysis_);
        chkDialysis_->setChecked(false);
        if (mdlMain.gTorvenaFlag) {
            const QSignalBlocker employee(chkEmployee_);
            chkEmployee_->setChecked(false);
        }
    }
    if (mdlMain.gTorvenaFlag) chkTorvena_->hide();
    clearInfo();
    startLinesAgain();
}

void frmCashEntry::cmdDocCode_Click() {
    // Throws AppError 91 when the doctor objects are not set; guardEvent reports it.
    if (!mdlMain.gDoctor || !mdlMain.gDoctorList)
        throw AppError(91, objectName(), QStringLiteral("Object variable or With block variable not set"));
    libDoctor::Doctor& doctor = *mdlMain.gDoctor;
    QString code;
    // A typed code that exists is used as it is; otherwise the list opens with the typed text. An
    // empty result means the list was cancelled.
    if (doctor.Search(txtDoctorID_->text().trimmed())) code = txtDoctorID_->text();
    else code = mdlMain.gDoctorList->ShowList(txtDoctorID_->text().trimmed());
    if (code.isEmpty()) {
        if (txtDoctorID_->isEnabled()) txtDoctorID_->setFocus();
        return;
    }
    if (doctor.Search(code)) {
        txtDoctorID_->setText(doctor.DoctorCode);
        txtDoctor_->setText(QStringLiteral(" DR. ") + doctor.DoctorName);
        // A doctor that is found moves the focus to the grid, ready for items.
        grid()->setFocus();
    } else {
        MsgBox(QStringLiteral("Doctor's code is not found."), vbExclamation);
        if (txtDoctorID_->isEnabled()) txtDoctorID_->setFocus();
    }
}

void frmCashEntry::chkEmployee_Click() {
    if (chkEmployee_->isChecked()) {
        // Employee price unticks both patient boxes and makes the customer a walk-in.
        for (QCheckBox* b : {chkInPatient_, chkOutPatient_}) {
            const QSignalBlocker block(b);
            b->setChecked(false);
        }
        lblCaption_->setText(QStringLiteral("WALK-IN"));
        fraClass_->show();
    } else {
        fraClass_->hide();
    }
    clearInfo();
    startLinesAgain();
}

// A changed customer kind or price: the lines, their information, the discount and the total start again.
void frmCashEntry::startLinesAgain() {
    // The lines are emptied, the cached figures dropped and the discount reset to None.
    // optNone_Click's quantity check passes on the empty grid, so the reset always happens.
    setGrid();
    info_.clear();
    optNone_->setChecked(true);
    optNone_Click();
    txtTotal_->clear();
}

// The dialysis (or, for one client, in-patient) price applies to the items entered from now on.
void frmCashEntry::chkDialysis_Click() {
    startLinesAgain();
}

void frmCashEntry::chkTorvena_Click() {
    if (chkTorvena_->isChecked()) {
        // A plan patient cannot also take the check-box discount.
        lblHospitalPlan_->setText(QStringLiteral("TORVENA PATIENT"));
        lblHospitalPlan_->show();
        chkTypeA_->setEnabled(false);
    } else {
        lblHospitalPlan_->hide();
        chkTypeA_->setEnabled(true);
    }
}

// ---- Who the customer is.
//
// The data calls of the customer look-up, kept together: the registered patient by visit or hospital
// number (option 3 in-patients, 4 out-patients, 0 any), the patient's plan and HMO class.
namespace {

struct FoundCustomer {
    QString idNum, hospNum, name, age, roomId, roomClass;
    double markUp = 0;
};

std::optional<FoundCustomer> findCustomer(int option, const QString& search) {
    clsAssessInfo& p = *mdlMain.gAssessInfo;
    // Returns no customer when the search fails; the fields below are read only after a hit.
    if (!p.PatientInformationFound(option, 2, search)) return std::nullopt;
    FoundCustomer f;
    f.idNum = p.IDnumber;
    f.hospNum = p.HospNumber;
    // The name is built as "LAST, FIRST MIDDLE".
    f.name = p.LastName + QStringLiteral(", ") + p.FirstName + u' ' + p.MiddleName;
    f.age = p.Age;
    f.roomId = p.RoomID;
    f.roomClass = p.RoomClass;
    f.markUp = p.MarkUp;
    return f;
}

// Gives the plan's text or an empty string; callers compare the result with the plan text.
QString planOf(const QString& idNum) { return IsTorvenaPatient(idNum.trimmed()) ? QStringLiteral("TORVENA") : QString(); }
QString hmoClassOf(const QString& idNum) { return GetHMOClass(idNum.trimmed()); }

}  // namespace

// Any std::exception from the plan look-up goes through reRaise with this procedure's name.
QString frmCashEntry::GetHospitalPlan(const QString& idNum) {
    try {
        return planOf(idNum);
    } catch (const std::exception& e) {
        reRaise(QStringLiteral("prjRivanta.frmCashEntry"), QStringLiteral("GetHospitalPlan"), 100, e);
    }
}

void frmCashEntry::ValidateIDNum(bool& cancel, int mode) {
    try {
        const int option = chkInPatient_->isChecked() ? 3 : chkOutPatient_->isChecked() ? 4 : 0;
        // The room is cleared first, so a failed look-up leaves no previous patient's room.
        patientRoomID_.clear();
        const std::optional<FoundCustomer> found = findCustomer(option, txtIdNumber_->text());
        if (found) {
            // Written without the change handler: all three boxes show the found patient.
            const QSignalBlocker block(txtIdNumber_);
            txtPatName_->setText(found->name);
            txtHospNum_->setText(found->hospNum);
            txtIdNumber_->setText(found->idNum);
            // Cleared so the editingFinished that follows does not look the same ID up again.
            idTyped_ = false;
            patientRoomID_ = found->roomId;
            party_.idNum = found->idNum;
            party_.hospitalNumber = found->hospNum;
            party_.name = found->name;
            // Moves the entry to the first code cell, ready for items.
            txtPatName_KeyPress();
            // Only one label is set, in order of priority: socialized mark-up, then the plan (when
            // the plan flag is on), then the HMO class.
            if (mdlMain.gSocializePricing) {
                lblMarkUp_->setText(vb::plain(found->markUp));
                lblMarkUp_->show();
            } else if (mdlMain.gTorvenaFlag) {
                const QString plan = planOf(found->idNum);
                lblHospitalPlan_->setVisible(plan == u"TORVENA");
                chkTypeA_->setEnabled(plan != u"TORVENA");
                if (plan == u"TORVENA") lblHospitalPlan_->setText(plan + QStringLiteral(" Patient"));
            } else if (mdlMain.gHasHMOMarkup || mdlMain.gInvSwitch104) {
                const QString hmo = hmoClassOf(found->idNum);
                lblHospitalPlan_->setVisible(hmo == u"HMO");
                if (hmo == u"HMO") lblHospitalPlan_->setText(hmo + QStringLiteral(" Patient"));
            }
            // Shown as "ROOM - CLASS".
            txtRoom_->setText(patientRoomID_ + QStringLiteral(" - ") + found->roomClass);
            lblAge_->setText(found->age);
            partyChanged();
            return;
        }
        // Mode 2 re-checks a number picked from the list. If that number is not found, cancel is
        // set and no second list opens, so the look-up cannot loop.
        if (mode == 2) {
            cancel = true;
            return;
        }
        // lookingUp_ stays true for the whole modal list and is cleared in the catch as well.
        lookingUp_ = true;
        const WindowResult r = openWindow(QStringLiteral("frmPatientList"), {{QStringLiteral("ListOption"), option},
                                                                             {QStringLiteral("SearchString"), txtIdNumber_->text()}});
        lookingUp_ = false;
        {
            const QSignalBlocker block(txtIdNumber_);
            // The list's HospNumber is written without the change handler, even on cancel; the
            // cancel branch below clears it again.
            txtIdNumber_->setText(r.values.value(QStringLiteral("HospNumber")).toString());
        }
        // No list shown counts as cancelled.
        if (r.values.value(QStringLiteral("isCancel"), true).toBool()) {
            const QSignalBlocker block(txtIdNumber_);
            for (QLineEdit* e : {txtHospNum_, txtIdNumber_, txtPatName_}) e->clear();
            return;
        }
        // The picked number is checked again with mode 2, which fills the boxes when it is found.
        ValidateIDNum(cancel, 2);
    } catch (const std::exception& e) {
        lookingUp_ = false;
        reRaise(QStringLiteral("prjRivanta.frmCashEntry"), QStringLiteral("ValidateIDNum"), 100, e);
    }
}

// Any typing marks the ID as changed and clears the name, hospital number and party ID, so a
// previous patient is never posted under a new ID.
void frmCashEntry::txtIdNumber_Change() {
    idTyped_ = true;
    const QString t = txtIdNumber_->text();
    if (t != t.toUpper()) {
        const int at = txtIdNumber_->cursorPosition();
        const QSignalBlocker block(txtIdNumber_);
        txtIdNumber_->setText(t.toUpper());
        txtIdNumber_->setCursorPosition(at);
    }
    txtPatName_->clear();
    txtHospNum_->clear();
    party_.idNum.clear();
}

QString frmCashEntry::documentText() const {
    const QString name = txtPatName_->text().trimmed();
    // Gives "The assessment of NAME", or the plain text when the name is empty.
    return name.isEmpty() ? QStringLiteral("The assessment") : QStringLiteral("The assessment of %1").arg(name);
}

// The first line's code cell takes what is typed next: its editor open and holding the focus (a grid
// holding it would take the keys as a search and move the cell).
void frmCashEntry::txtPatName_KeyPress() { entry().moveTo(1, colCode); }

void frmCashEntry::txtPatName_LostFocus() {
    // An empty name becomes CASH when the box loses focus, but only while it is enabled, that is
    // for a walk-in.
    if (txtPatName_->text().isEmpty() && txtPatName_->isEnabled()) txtPatName_->setText(kCash);
}

// The checker: the dispenser with the typed code, else the one picked from the list.
void frmCashEntry::cmdSearch_Click() {
    if (!mdlMain.gDispensers || !mdlMain.gDispenserList)
        throw AppError(91, objectName(), QStringLiteral("Object variable or With block variable not set"));
    libDispensers::Dispensers& d = *mdlMain.gDispensers;
    // A code that is found fills the name and the list is not shown.
    if (d.Search(txtCheckerID_->text().trimmed())) {
        txtCheckerName_->setText(d.DispenserName);
        return;
    }
    const QString code = mdlMain.gDispenserList->ShowList(txtCheckerID_->text().trimmed());
    // A cancelled list or an unknown code leaves the checker unchanged.
    if (code.isEmpty() || !d.Search(code.trimmed())) return;
    txtCheckerID_->setText(d.Code);
    txtCheckerName_->setText(d.DispenserName);
}

void frmCashEntry::fillCardDiscounts() {
    for (const ChargeLine& l : entry().lines()) {
        if (l.itemId.trimmed().isEmpty()) continue;
        // info_[] adds an entry for an item code that is not yet there. The card discount is read
        // for every coded line.
        info_[l.itemId].cardDiscount =
            GetDiscountInfo(txtMarvoCard_->text().trimmed(), l.itemId.trimmed(), lblCardTypeID_->text().trimmed());
    }
}

void frmCashEntry::takeCard() {
    fillCardDiscounts();
    // Recomputes only when every entered line has a quantity. Otherwise the lines are only
    // redrawn, which shows the new card figures.
    if (validateQuantity()) {
        computeAll();
    } else {
        for (int r = 1; r <= entry().lineCount(); ++r) entry().redraw(r);
    }
}

bool frmCashEntry::takeRegisteredCard(const WindowResult& r) {
    // False when the card window hands back no card number, so cmdCard_Click falls back to a
    // search.
    if (!r.values.contains(QLatin1String(frmCardMaster::Property::CardNum))) return false;
    txtMarvoCard_->setText(r.values.value(QLatin1String(frmCardMaster::Property::CardNum)).toString());
    txtCardHolder_->setText(r.values.value(QLatin1String(frmCardMaster::Property::CardHolder)).toString());
    lblCardTypeID_->setText(r.values.value(QLatin1String(frmCardMaster::Property::CardTypeID)).toString());
    lblCardType_->setText(r.values.value(QLatin1String(frmCardMaster::Property::CardType)).toString());
    takeCard();
    return true;
}

void frmCashEntry::cmdSearchCard_Click() {
    clsCardNumber card;
    card.setActiveConnection(mdlMain.gUser ? mdlMain.gUser->SQLConnectionPtr() : nullptr);
    if (card.SearchCardType(txtMarvoCard_->text().trimmed())) {
        txtMarvoCard_->setText(card.Code);
        lblCardTypeID_->setText(card.CardTypeID);
        lblCardType_->setText(card.CardTypeName);
        txtCardHolder_->setText(card.Description);
        takeCard();
        return;
    }
    // An empty box after a failed search asks nothing.
    if (txtMarvoCard_->text().isEmpty()) return;
    if (MsgBox(QStringLiteral("Card Number doesn't exist. Do you want to register it?"), vbYesNo, QStringLiteral("IMPORTANT")) != vbYes)
        return;
    // The card master hands the saved card back; it is taken as found (a second search could ask again).
    takeRegisteredCard(openWindow(QStringLiteral("frmCardMaster"),
                                  {{QLatin1String(frmCardMaster::Property::CardNum), txtMarvoCard_->text().trimmed()},
                                   {QLatin1String(frmCardMaster::Property::CardTypeID), QStringLiteral("1")}}));
}

void frmCashEntry::cmdCard_Click() {
    // Opens the card window with nothing filled in. If no card comes back, whatever is typed in
    // the card box is searched instead.
    if (!takeRegisteredCard(openWindow(QStringLiteral("frmCardMaster")))) cmdSearchCard_Click();
}

frmCashEntry::CardInfo frmCashEntry::GetCardInfo(int row) const {
    CardInfo c;
    // A row outside the lines gives an empty CardInfo.
    if (row < 1 || row > entry().lineCount()) return c;
    const RowInfo r = info_.value(entry().line(row).itemId);
    // The percent wins over the amount. For example, percent 0 and amount 15 give 15. When both
    // are 0, the result has no discount and no card number.
    const double discount = r.macDiscPercent != 0 ? r.macDiscPercent : r.macDiscAmount;
    if (discount == 0) return c;
    c.discount = discount;
    c.cardNum = txtMarvoCard_->text().trimmed();
    c.cardTypeId = lblCardTypeID_->text().trimmed();
    return c;
}

void frmCashEntry::UpdateSCPPWDIDVisibility() {
    // Without switch 200 the SC/PWD ID boxes are left as they are. With it, they show only while
    // Senior Citizen is chosen.
    if (!mdlMain.gPharmaSwitches->Switch200()) return;
    txtSCPWDID_->setVisible(optSeniorCitizen_->isChecked());
    lblSCPWDID_->setVisible(optSeniorCitizen_->isChecked());
    frame6_->setVisible(optSeniorCitizen_->isChecked());
}

// ---- The refund of a sales invoice.

bool frmCashEntry::txtRefund_Validate() {
    const Amount total = Amount::fromText(txtTotal_->text());
    const RefundCheck c = checkRefund(txtRefund_->text(), total, txtTotal_->text());
    // Returns false with no message, leaving the focus in the refund box.
    if (c.keepFocusSilently) return false;
    if (!c.accepted) {
        txtAmountNetRefund_->clear();
        MsgBox(c.message, vbInformation);
        return false;
    }
    // An accepted refund is rewritten with two decimals before the net is computed.
    txtRefund_->setText(c.refund.fixed(2));
    recomputeNetRefund();
    return true;
}

void frmCashEntry::recomputeNetRefund() {
    // Returns when the net box does not exist yet.
    if (!txtAmountNetRefund_) return;
    // No items, no net: a refund alone never shows as money owed.
    if (txtTotal_->text().trimmed().isEmpty()) {
        txtAmountNetRefund_->clear();
        return;
    }
    // The refund read as the box takes it (empty is none); a refund the box would refuse shows no net.
    const Amount total = Amount::fromText(txtTotal_->text());
    // An empty refund is read as "0", so a blank box shows the full total as the net.
    const QString typed = txtRefund_->text().trimmed().isEmpty() ? QStringLiteral("0") : txtRefund_->text();
    const RefundCheck refund = checkRefund(typed, total, txtTotal_->text());
    if (!refund.accepted) {
        txtAmountNetRefund_->clear();
        return;
    }
    // The net is the total less the refund, in the default locale's number format with two
    // decimals. For example, a total of 150 and a refund of 20 give 130.00.
    txtAmountNetRefund_->setText(QLocale().toString((total - refund.refund).toCurrency().toDouble(), 'f', 2));
}

// ---- Items.

bool frmCashEntry::partyReady() {
    // A walk-in is always ready. A patient needs an ID and a name found by the look-up.
    if (!patientTicked()) return true;
    if (txtIdNumber_->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please enter patient's ID number."), vbInformation);
        txtIdNumber_->setFocus();
        return false;
    }
    if (!txtPatName_->text().trimmed().isEmpty()) return true;
    MsgBox(QStringLiteral("Incomplete Data. Please search registered patient."), vbInformation);
    txtIdNumber_->setFocus();
    return false;
}

PriceContext frmCashEntry::priceContext() const {
    // A registered patient's plan and HMO class decide the price; a walk-in has neither.
    const double markUp = mdlMain.gSocializePricing ? vb::Val(lblMarkUp_->text()) : 0;
    // The mark-up is read from its label only under socialized pricing. The patient context is
    // used only when a patient tick is on and the look-up has set party_.idNum; otherwise the
    // session's context applies.
    PriceContext c = patientTicked() && !party_.idNum.isEmpty() ? PriceContext::forPatient(party_.idNum, QString(), markUp)
                                                               : PriceContext::fromSession();
    c.inPatientTicked = chkInPatient_->isChecked();
    c.dialysisTicked = chkDialysis_->isChecked();
    c.torvenaTicked = chkTorvena_->isChecked();
    return c;
}

QStringList frmCashEntry::renderLine(const ChargeLine& l) const {
    // A blank line gives kCols - 1 empty cells, one for each column after the row number.
    if (l.isBlank()) return QStringList(kCols - 1, QString());
    const RowInfo r = info_.value(l.itemId);
    const CashRounding round = rounding();
    const bool quantity = !l.quantityText.isEmpty();
    // VAT is shown only for rows on the VAT path that have a quantity.
    const bool vat = r.assessed.vatRoad && quantity;
    return {l.itemId,
            r.generic,
            l.description,
            l.brandName,
            l.unitOfMeasure,
            l.unitPrice.toString(),
            r.cost.toString(),
            l.quantityText,
            vb::plain(l.stockOnHand),
            quantity ? round.format(r.gross) : QString(),
            vat ? round.format(r.assessed.vat) : QString(),
            quantity ? round.format(r.assessed.taxable) : QString(),
            quantity && !r.assessed.discount.isZero() ? round.format(r.assessed.discount) : QString(),
            l.amountText,
            txtMarvoCard_->text().trimmed().isEmpty() ? QString() : vb::plain(r.cardDiscount)};
}

// The assessment has no large-quantity question: only the stock decides.
void frmCashEntry::quantityOptions(int, QuantityOptions& options, QuantityInput&) {
    // Infinite limits mean the large-quantity and large-amount questions are never asked.
    options.largeQuantity = std::numeric_limits<double>::infinity();
    options.largeAmount = Currency::fromRaw(std::numeric_limits<qint64>::max());
}

bool frmCashEntry::CanSaveRow(int row) const {
    if (row < 1 || row > entry().lineCount()) return false;
    // Lines are numbered from 1 while rowStates is indexed from 0.
    return canSaveRow(rowStates()[row - 1]);
}

std::vector<RowState> frmCashEntry::rowStates() const {
    std::vector<RowState> rows;
    for (const ChargeLine& l : entry().lines()) {
        RowState s;
        s.code = l.itemId;
        s.description = l.description;
        s.quantityText = l.quantityText;
        s.amountText = l.amountText;
        // A line counts as blank only when it is blank and has no typed quantity.
        s.blank = l.isBlank() && l.quantityText.trimmed().isEmpty();
        rows.push_back(s);
    }
    return rows;
}

// info_ is rebuilt with only the items still on a non-blank line. Two lines with the same item
// share one entry.
void frmCashEntry::lineCleared(int) {
    // The cleared item's figures go with it; the totals follow (showTotals).
    QHash<QString, RowInfo> kept;
    for (const ChargeLine& l : entry().lines())
        if (!l.isBlank() && info_.contains(l.itemId)) kept.insert(l.itemId, info_.value(l.itemId));
    info_ = kept;
}

// Every change of a line computes the rows again under the discount last applied.
void frmCashEntry::showTotals(TotalsStep) {
    for (const ChargeLine& l : entry().lines()) {
        // Items already in info_ are skipped, so prices are read once per item. A later change of
        // price context does not re-read them until info_ is cleared.
        if (l.isBlank() || info_.contains(l.itemId)) continue;
        // The line's own location is used, else the session's.
        const ItemPrices item = ItemPrices::read(l.itemId, l.locationId.isEmpty() ? mdlMain.gLocationID : l.locationId, priceContext());
        RowInfo r;
        r.generic = mdlMain.gAssessInfo->GetGeneric(l.itemId);
        r.cost = item.averageCost;
        r.fixedPrice = item.fixedPrice;
        r.mdrp = item.mdrp;
        r.vatExempt = mdlMain.gInvSwitch106 && IsVATExempt(l.itemId);
        r.seniorEligible = IsSeniorDiscounted(l.itemId);
        r.priceIn = item.spi;
        r.priceOut = item.spo;
        const QString card = txtMarvoCard_->text().trimmed(), cardType = lblCardTypeID_->text().trimmed();
        if (!card.isEmpty()) r.cardDiscount = GetDiscountInfo(card, l.itemId.trimmed(), cardType);
        const ManufacturerDiscount mac = manufacturerDiscount(l.itemId, l.locationId.isEmpty() ? mdlMain.gLocationID : l.locationId);
        r.macDiscPercent = mac.percent;
        r.macDiscAmount = mac.amount;
        // What was bought on the card this month counts against the discount's monthly limit.
        if (!card.isEmpty() && mdlMain.gValidateCardNumber && r.cardDiscount == 0 && (mac.percent != 0 || mac.amount != 0)) {
            // The purchase count is read only when the card has no card discount for the item and
            // a manufacturer's discount exists.
            const double bought = CountPurchasedItem(card, l.itemId.trimmed(), cardType);
            // A limit of 0 means no limit. For example, with a limit of 2 and 2 already bought,
            // the message shows and both manufacturer's figures become 0.
            if (mac.monthlyLimit > 0 && bought >= mac.monthlyLimit) {
                MsgBox(QStringLiteral("Sorry but you have reached the allowed purchases for this item within this month. No "
                                      "manufacturer's discount will be applied."),
                       vbInformation, QStringLiteral("WARNING"));
                r.macDiscPercent = 0;
                r.macDiscAmount = 0;
            }
        }
        info_.insert(l.itemId, r);
    }
    computeAll();
}

void frmCashEntry::computeAll() {
    const CashRounding round = rounding();
    std::vector<Amount> amounts, discounts;
    for (int row = 1; row <= entry().lineCount(); ++row) {
        ChargeLine& l = entry().line(row);
        if (l.isBlank()) continue;
        RowInfo& r = info_[l.itemId];
        // Only MDRP, fixed-price or VAT-exempt rows are coloured; the rest get a default QColor.
        const QColor colour = r.mdrp || !r.fixedPrice.isZero() || r.vatExempt
                                  ? fromWinColor(rowColour(r.mdrp, r.fixedPrice, r.vatExempt))
                                  : QColor();
        // Colouring starts at column 1, leaving the row-number column alone.
        for (int c = 1; c < kCols; ++c) grid()->matrix()->setCellBackColor(row, c, colour);
        // A line without a quantity has all its figures zeroed and adds nothing to the totals.
        if (l.quantityText.isEmpty()) {
            r.assessed = {};
            r.gross = {};
            l.amount = Currency();
            l.amountText.clear();
        } else {
            // A whole quantity multiplies by an integer: 12.50 × 3.0 uses 3. Any other quantity
            // uses the double, for example 12.50 × 0.5.
            const Currency gross = whole(l.quantity) ? l.unitPrice * static_cast<int64_t>(l.quantity) : l.unitPrice * l.quantity;
            r.gross = Amount::fromCurrency(gross);
            AssessmentRow in;
            in.gross = r.gross;
            in.quantity = l.quantity;
            in.unitCost = r.cost;
            in.seniorEligible = r.seniorEligible;
            in.vatExempt = r.vatExempt;
            r.assessed = assessRow(in, applied_, round, mdlMain.gInvSwitch106);
            l.amount = r.assessed.amount.toCurrency();
            l.amountText = round.format(r.assessed.amount);
            l.discount = r.assessed.discount.toCurrency();
            amounts.push_back(r.assessed.amount);
            discounts.push_back(r.assessed.discount);
        }
        entry().redraw(row);
    }
    setVatColumns();
    fitFigures();
    // In the option layout with None chosen, the discount box shows 0.00 whatever the rows
    // computed.
    const bool none = layout_ == DiscountLayout::Options && applied_.option == DiscountOption::None;
    // The totals show two decimals, as the slip and the reports print them.
    txtTotal_->setText(totalOf(amounts).fixed(2));
    txtDiscount_->setText(none ? Amount().fixed(2) : totalOf(discounts).fixed(2));
}

// ---- Discounts.

CashRounding frmCashEntry::rounding() const {
    // The rounding is chosen by the client code through the pharmacy switches.
    return {mdlMain.gPharmaSwitches->ActivateCashierRegularVATDeduction(mdlMain.gClientCode)};
}

AssessmentDiscount frmCashEntry::chosenDiscount() const {
    AssessmentDiscount d;
    d.layout = layout_;
    // Unchosen is returned when no radio is checked.
    d.option = optSeniorCitizen_->isChecked() ? DiscountOption::Senior
               : optManual_->isChecked()      ? DiscountOption::Others
               : optNone_->isChecked()        ? DiscountOption::None
                                              : DiscountOption::Unchosen;
    d.others = cboOthers_->currentText();
    d.classText = cboClass_->currentText();
    d.percentList = cmbA_->currentText();
    d.rateBox = txtDscRate_->text();
    d.chargeAtCost = chargeAtCost_;
    d.typeATicked = chkTypeA_->isChecked();
    d.clientCode = mdlMain.gClientCode;
    // With discount frames turned off, the controls are ignored: the result is always the option
    // layout with None.
    if (noDiscountFrames_) {
        d.layout = DiscountLayout::Options;
        d.option = DiscountOption::None;
    }
    return d;
}

bool frmCashEntry::validateQuantity() {
    for (const ChargeLine& l : entry().lines())
        if (!l.itemId.isEmpty() && vb::Val(l.quantityText) == 0) {
            MsgBox(QStringLiteral("Enter quantity for ") + l.description + u'.', vbInformation);
            return false;
        }
    return true;
}

void frmCashEntry::optSeniorCitizen_Click() {
    // When the check fails, the radio stays checked but applied_ and the figures keep the previous
    // discount.
    if (!validateQuantity()) return;
    if (optSeniorCitizen_->isChecked()) {
        fraOthers_->setEnabled(false);
        txtDscRate_->hide();
        cmdComputeDisc_->hide();
        txtSCNumber_->setReadOnly(false);
    }
    UpdateSCPPWDIDVisibility();
    applied_ = chosenDiscount();
    computeAll();
}

// Choosing Others shows the type list and rate but changes nothing; the rate is applied by
// cmdComputeDisc_Click.
void frmCashEntry::optManual_Click() {
    UpdateSCPPWDIDVisibility();
    txtDscRate_->show();
    cmdComputeDisc_->show();
    cboOthers_->show();
    fraOthers_->setEnabled(true);
}

void frmCashEntry::optNone_Click() {
    if (!validateQuantity()) return;
    if (optNone_->isChecked()) {
        fraOthers_->setEnabled(false);
        txtDscRate_->hide();
        cmdComputeDisc_->hide();
        // With None, the SC number cannot be typed and is emptied.
        txtSCNumber_->setReadOnly(true);
        txtSCNumber_->clear();
        if (clientIs("XEB"))
            for (QWidget* x : {static_cast<QWidget*>(lblGSISNumber_), static_cast<QWidget*>(txtGSISNumber_),
                               static_cast<QWidget*>(lblSCNumber_), static_cast<QWidget*>(txtSCNumber_)})
                x->hide();
    }
    UpdateSCPPWDIDVisibility();
    applied_ = chosenDiscount();
    computeAll();
}

void frmCashEntry::cboOthers_Click() {
    // The rate box is set to a space first, so an unknown type shows it blank. chargeAtCost_
    // changes only when a rate is found.
    txtDscRate_->setText(QStringLiteral(" "));
    // The first two characters of the entry are the type's code. For example, "CZ-CASH DISCOUNT"
    // gives "CZ".
    if (const std::optional<DiscountRate> r = discountRateOf(cboOthers_->currentText().left(2))) {
        chargeAtCost_ = r->atCost;
        txtDscRate_->setText(r->atCost ? QStringLiteral("At Cost") : r->rate.toString());
    }
}

void frmCashEntry::cmdComputeDisc_Click() {
    if (!validateQuantity()) return;
    applied_ = chosenDiscount();
    computeAll();
}

void frmCashEntry::chkTypeA_Click() {
    // Unticking applies no discount at once. Ticking only enables the frame and waits for Apply.
    typeA_->setEnabled(chkTypeA_->isChecked());
    cmdApplyA_->setEnabled(chkTypeA_->isChecked());
    if (!chkTypeA_->isChecked()) {
        applied_ = chosenDiscount();
        computeAll();
    }
    // The default percent depends on the client code: one client gets the senior class at 20.00,
    // the others 10.00.
    if (clientIs("ZOT")) {
        cboClass_->setCurrentIndex(cboClass_->findText(QStringLiteral("CF-SENIOR CITIZENS DISCOUNT")));
        cmbA_->setEditText(QStringLiteral("20.00"));
    } else {
        cmbA_->setEditText(QStringLiteral("10.00"));
    }
}

void frmCashEntry::cboClass_Click() {
    cmbA_->setEditText(QString());
    // The class's rate is looked up by the same two-character code; a class with no rate leaves
    // the percent empty.
    if (const std::optional<DiscountRate> r = discountRateOf(cboClass_->currentText().left(2))) cmbA_->setEditText(r->rate.toString());
    showSeniorRate();
}

// A senior-citizen / PWD class takes the senior rate whatever its rates row says: the percent box shows it.
void frmCashEntry::showSeniorRate() {
    AssessmentDiscount d = chosenDiscount();
    // Forced on so isSenior judges the chosen class even while the tick is off.
    d.typeATicked = true;
    if (layout_ == DiscountLayout::CheckBoxes && !noDiscountFrames_ && d.isSenior())
        cmbA_->setEditText(vb::Format(assessmentRates().senior.value, QStringLiteral("0.00")));
}

void frmCashEntry::cmdApplyA_Click() {
    if (!validateQuantity()) return;
    showSeniorRate();
    // The percent is typed: a text that is no rate from 0 to 100 is told, and the lines keep the rate applied
    // last; a rate taken shows at the four decimals the box keeps where it rounded what was typed.
    const QString percent = QString(cmbA_->currentText()).remove(u'%');
    // The typed rate is read to four decimals.
    const TypedRate typed = readTypedRate(percent, 4);
    if (!typed.ok()) {
        MsgBox(typed.refusal, vbInformation, QStringLiteral("MESSAGE"));
        cmbA_->setFocus();
        cmbA_->lineEdit()->selectAll();
        return;
    }
    // The box is rewritten only when the rate taken differs from what was typed.
    if (typed.shown != percent) cmbA_->setEditText(typed.shown);
    applied_ = chosenDiscount();
    computeAll();
}

// ---- Saving.

bool frmCashEntry::Save(int mode) {
    // savingMode_ is read by checkLines and validateExtra: 1 is Save & Print, 0 is Save, and -1 is
    // the preview (cmdPrintPreview_Click).
    savingMode_ = mode;
    return ChargeWindow::Save(mode);
}

bool frmCashEntry::checkLines() {
    // The checks run in order, and the first refusal stops the save with its message.
    if (discountTypeMissing(chosenDiscount())) {
        MsgBox(QStringLiteral("Please select discount type!"), vbInformation);
        return false;
    }
    // For one client, Save & Print needs a real name; CASH counts as none.
    if (savingMode_ == 1 && clientIs("VUSO")) {
        const QString name = txtPatName_->text().trimmed();
        if (name.isEmpty() || name == kCash) {
            MsgBox(QStringLiteral("Enter Patient's Name"), vbOKOnly);
            txtPatName_->setFocus();
            return false;
        }
    }
    if (patientTicked() && txtPatName_->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Incomplete Data. Please search registered patient."), vbInformation, QStringLiteral("Message"));
        txtIdNumber_->setFocus();
        return false;
    }
    // Save & Print looks at the entered lines' figures before anything else of the save.
    if (savingMode_ == 1) {
        for (const ChargeLine& l : entry().lines()) {
            if (l.itemId.isEmpty()) continue;
            // An empty amount, or a quantity or amount that reads as 0, refuses the whole Save &
            // Print.
            if (vb::Val(l.quantityText) == 0 || l.amountText.trimmed().isEmpty() || vb::Val(l.amountText) == 0) {
                const ChargeWindowDescription::Message& m = description().words.zeroValue;
                MsgBox(m.text, m.icon, m.title);
                return false;
            }
        }
    }
    if (mdlMain.gEmployeeDiscountPH && chkEmployee_->isChecked() &&
        findChild<QComboBox*>(QStringLiteral("cboClassEmployee"))->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Please choose the employee discount type before saving."), vbInformation, QStringLiteral("MESSAGE"));
        return false;
    }
    if (savingMode_ == 0 && clientIs("BEXTAL") && txtPatName_->text().isEmpty()) {
        MsgBox(QStringLiteral("Please inser value for Patient/Business Name before saving."), vbInformation, QStringLiteral("MESSAGE"));
        txtPatName_->setFocus();
        return false;
    }
    // The common row check runs first. The slip number is checked for duplicates only when the
    // rows pass in pre-numbered mode.
    const SaveCheck c = checkRows(rowStates(), preNumbered_);
    if (c.ok) {
        if (preNumbered_ && CheckSlipExists(txtRefNum_->text().trimmed())) {
            MsgBox(QStringLiteral("Cash slip number already exists! Please check your series number."), vbInformation,
                   QStringLiteral("Message"));
            return false;
        }
        return true;
    }
    if (c.warning) MsgBox(c.message, vbCritical, QStringLiteral("WARNING"));
    else MsgBox(c.message, vbInformation);
    return false;
}

bool frmCashEntry::validateExtra() {
    // Save reads the inventory switch, Save & Print the pharmacy switch.
    const bool s2 = savingMode_ == 1 ? mdlMain.gPharmaSwitches->Switch93() : GetInvSwitch(QStringLiteral("93"));
    if (s2 && !ValidateS2License(txtDoctorID_->text().trimmed(), *grid(), colCode)) {
        MsgBox(QStringLiteral("Please check S2Number and S2 Expiry of doctor: ") + txtDoctor_->text() +
                   QStringLiteral(" on build file module. "),
               vbInformation);
        return false;
    }
    return true;
}

QString frmCashEntry::discountName() const {
    // The check-box layout's hidden options would name every discount "None".
    if (layout_ == DiscountLayout::CheckBoxes)
        return chkTypeA_->isChecked() && !cboClass_->currentText().isEmpty() ? cboClass_->currentText() : QStringLiteral("None");
    if (optNone_->isChecked()) return QStringLiteral("None");
    if (optSeniorCitizen_->isChecked()) return optSeniorCitizen_->text();
    if (optManual_->isChecked()) return cboOthers_->currentText();
    // When no option is checked, the name kept from the last post is used.
    return slipDiscount_;
}

frmCashEntry::Assessment frmCashEntry::assessment(const std::vector<int>& rows, bool slipMarks) {
    Assessment out;
    AssessmentHeader& h = out.header;
    // Only trailing spaces are removed from the name; leading ones stay.
    QString name = txtPatName_->text();
    while (name.endsWith(u' ')) name.chop(1);
    h.name = name;
    h.idNum = txtIdNumber_->text().trimmed();
    h.hospNum = txtHospNum_->text().trimmed();
    h.doctorId = txtDoctorID_->text();
    h.checkerId = txtCheckerID_->text().trimmed();
    h.scNumber = txtSCNumber_->text().trimmed();
    h.gsisNumber = txtGSISNumber_->text();
    // The SC/PWD ID and the S2 number go on a printed or previewed slip only.
    if (slipMarks && mdlMain.gPharmaSwitches->Switch200()) h.scPwdId = txtSCPWDID_->text().trimmed();
    if (slipMarks && mdlMain.gPharmaSwitches->Switch201()) h.s2Number = txtS2Number_->text().trimmed();
    h.shift = currentSession().shift;
    // A plan patient is marked either by the tick or by the plan looked up for the ID.
    h.torvena = chkTorvena_->isChecked() || (mdlMain.gTorvenaFlag && GetHospitalPlan(h.idNum) == u"TORVENA");
    const bool senior = applied_.isSenior();
    // The cashier's amount: the gross under inventory switch 106 (read now) or pharmacy switch 17, beside its discount.
    const bool postGross = GetInvSwitch(QStringLiteral("106")) || mdlMain.gPharmaSwitches->Switch17();
    for (int row : rows) {
        const ChargeLine& l = entry().line(row);
        const RowInfo& r = info_[l.itemId];
        AssessmentLine a;
        a.itemId = l.itemId;
        a.description = l.itemId.trimmed() + QStringLiteral(" - ") + l.description;
        a.quantityText = l.quantityText;
        a.quantity = vb::Val(l.quantityText);
        // Rounded with the window's rounding, whether the gross or the net amount is posted.
        a.amount = rounding().round(postGross ? r.gross : r.assessed.amount);
        // For one client, a positive fixed price is the unit price. Otherwise the net unit price
        // is used, or the original price when there is none.
        a.unitPrice = clientIs("XEB") && r.fixedPrice > Currency() ? r.fixedPrice : r.assessed.netUnitPrice.value_or(l.unitPrice);
        a.discount = r.assessed.discount.toCurrency();
        RowDiscountInput di;
        di.discount = applied_;
        // The employee discount flag is always off for these rows.
        di.employeeDiscountPH = false;
        di.switch13 = IsPharmaSwitchOn(QStringLiteral("13"));
        di.rowFixedPrice = r.fixedPrice;
        a.info = GetRowDiscountInfo(di);
        a.vatExempt = IsVATExempt(l.itemId);
        a.mdrp = r.mdrp ? 1 : 0;
        // VAT is posted only under a senior discount; otherwise it is zero.
        a.vat = senior ? r.assessed.vat.toCurrency() : Currency();
        a.taxable = r.assessed.taxable.toCurrency();
        a.origUnitPrice = l.unitPrice;
        a.netAmount = r.assessed.amount.toCurrency();
        a.fixedPrice = r.fixedPrice;
        const CardInfo card = GetCardInfo(row);
        a.cardDiscount = card.discount;
        a.cardNum = card.cardNum;
        a.cardTypeId = card.cardTypeId;
        out.lines.push_back(a);
    }
    return out;
}

// One assessment in one transaction: the number is drawn inside it.
std::optional<QString> frmCashEntry::postRows(const std::vector<int>& rows, int mode) {
    // Patients ticked In-Patient get their own slip file.
    const QString slipFile = chkInPatient_->isChecked() ? QStringLiteral("AssessSlipInPatient.rpt") : QStringLiteral("AssessSlip.rpt");
    // A slip that cannot print is found before anything is written.
    if (mode == 1) GetReportPath(slipFile);
    Assessment a = assessment(rows, mode == 1);
    AssessmentSave how;
    how.numbering = salesInvoice_ ? Numbering::SalesInvoice : preNumbered_ ? Numbering::PreNumbered : Numbering::Ordinary;
    // Every save stages its slip lines (a pre-numbered slip's only when printed); a print clears its own first.
    how.stage = mode == 1 || how.numbering != Numbering::PreNumbered;
    // A print clears the staging it fills; a plain save does not.
    how.clearStaging = mode == 1;
    how.encoder = mdlMain.gEmployeeCode;
    // The approver is used when one is set, else the encoder.
    how.postingUser = approver().isEmpty() ? mdlMain.gEmployeeCode : approver();
    how.clientCode = mdlMain.gClientCode;
    how.switch207 = noDiscountFrames_;
    how.switch206 = IsPharmaSwitchOn(QStringLiteral("206"));
    how.vatExemptMarks = mdlMain.gInvSwitch106;
    if (salesInvoice_) {
        const RefundCheck refund = checkRefund(txtRefund_->text().trimmed().isEmpty() ? QStringLiteral("0") : txtRefund_->text(),
                                               Amount::fromText(txtTotal_->text()), txtTotal_->text());
        // The refund is checked again at posting, since it may have changed after validation. A
        // refused refund posts nothing and returns an empty string.
        if (!refund.accepted) {
            MsgBox(refund.message, vbInformation);
            txtRefund_->setFocus();
            return QString();
        }
        // The invoice number is taken from the sequence text.
        how.salesInvoice = static_cast<qint64>(vb::Val(frmSISequence::SISequenceNumber()));
        how.total = Amount::fromText(txtTotal_->text()).toCurrency();
        how.totalDiscount = Amount::fromText(txtDiscount_->text()).toCurrency();
        how.refund = refund.refund.toCurrency();
        // The invoice's discount type is that of its last line.
        how.invoiceDiscountType = a.lines.empty() ? QString() : a.lines.back().info.type;
    }
    const QString logName = a.header.name.trimmed();
    // The log text is built by SaveAssessment once the number is known.
    how.logText = [mode, logName](const QString& number) {
        return (mode == 1 ? QStringLiteral("Saved and Print Assessment under Patient : ") : QStringLiteral("Saved Assessment under Patient : ")) +
               logName + QStringLiteral(" | Assessment# : ") + number;
    };
    const AssessmentSaved saved = SaveAssessment(a.header, a.lines, how);
    // The customer takes the number to the cashier.
    frmChargeslip::ShowNumber(saved.number, this);
    // The next invoice number is stored with six digits: 42 becomes "000042".
    if (salesInvoice_) frmSISequence::setSISequenceNumber(vb::Format(double(saved.nextSalesInvoice), QStringLiteral("000000")));
    // What the slip prints, read before the window clears.
    slipName_ = a.header.torvena ? logName + QStringLiteral(" / Torvena") : logName;
    slipDoctor_ = txtDoctor_->text();
    slipDiscount_ = discountName();
    // CF marks a class whose code starts with CF, or the senior option.
    slipMarker_ = (chkTypeA_->isChecked() && cboClass_->currentText().left(2) == u"CF") || optSeniorCitizen_->isChecked()
                      ? QStringLiteral("CF")
                      : QString();
    slipInPatient_ = chkInPatient_->isChecked();
    // The ID prints only for a patient, not for a walk-in.
    slipIdNum_ = patientTicked() ? a.header.idNum : QString();
    slipRoom_ = patientRoomID_;
    return saved.number;
}

// The slip of what is entered, under "PREVIEW": nothing is posted and no number is drawn.
void frmCashEntry::cmdPrintPreview_Click() {
    // -1 makes the Save-only and Save & Print-only checks in checkLines skip.
    savingMode_ = -1;
    if (!checkLines()) return;
    std::vector<int> rows;
    // Only rows that could be saved go on the preview.
    for (int r = 1; r <= entry().lineCount(); ++r)
        if (CanSaveRow(r)) rows.push_back(r);
    Assessment a = assessment(rows, true);
    AssessmentSave how;
    how.preview = true;
    how.encoder = mdlMain.gEmployeeCode;
    how.postingUser = mdlMain.gEmployeeCode;
    how.clientCode = mdlMain.gClientCode;
    how.switch207 = noDiscountFrames_;
    how.vatExemptMarks = mdlMain.gInvSwitch106;
    // The preview goes through the same builder with preview set, so the slip matches what would
    // be posted.
    SaveAssessment(a.header, a.lines, how);
    const QString name = a.header.name.trimmed();
    const QString marker = (chkTypeA_->isChecked() && cboClass_->currentText().left(2) == u"CF") || optSeniorCitizen_->isChecked()
                               ? QStringLiteral("CF")
                               : QString();
    // Report 74 is opened with the marker in HospNum, CASH as AdmNum and the preview number as the
    // reference.
    openReport(74, {{QStringLiteral("PatientName"), a.header.torvena ? name + QStringLiteral(" / Torvena") : name},
                    {QStringLiteral("HospNum"), marker},
                    {QStringLiteral("AdmNum"), kCash},
                    {QStringLiteral("vlRefnum"), kPreviewNumber},
                    {QStringLiteral("Doctor"), txtDoctor_->text().trimmed()},
                    {QStringLiteral("DiscNameAssess"), discountName()}});
}

void frmCashEntry::printSlip() {
    // Printing stays disabled until clearInfo enables it again for the next customer.
    cmdPrintSave_->setEnabled(false);
    AssessSlipArgs a;
    a.inPatient = slipInPatient_;
    // The slip carries the number of the last save and the texts postRows kept, not the window's
    // present state.
    a.refNum = lastSlip();
    a.name = slipName_;
    a.seniorMarker = slipMarker_;
    a.doctor = slipDoctor_;
    a.discountName = slipDiscount_;
    a.room = slipRoom_;
    a.idNum = slipIdNum_;
    PrintAssessSlip(a);
}

}  // namespace rv
