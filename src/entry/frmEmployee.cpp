#include "entry/frmEmployee.h"
#include "charging/EmployeeDiscounts.h"
#include "common/ChargeSlipNumbers.h"
#include "common/EmployeeCharges.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/OutPatientCharges.h"
#include "common/PatientChecks.h"
#include "common/PostingLog.h"
#include "common/Staging.h"
#include "common/RequestServing.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libCompany.h"
#include "components/libCompanyList.h"
#include "components/libDrug.h"
#include "entrykit/ChargeHeader.h"
#include "session/frmDeletePassword.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/Parties.h"
#include "entrykit/SlipPrinter.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/WindowRegistry.h"
#include "platform/db/Connection.h"
#include <map>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QFocusEvent>
#include <QTimer>

namespace rv {

namespace {

const QString kHeader = QStringLiteral(
    "<# |<Code |<Product Description |<Brand Name  |<UOM |<Dosage Frq. |>Quantity |>Stock |>Amount |<Remarks");
const QString k6 = QStringLiteral("######0.00");
const QString k8 = QStringLiteral("########0.00");
const QString kTotal = QStringLiteral("#####00.00");

template <class T>
T& component(const std::shared_ptr<T>& c) {
    if (!c) throw AppError(91, QStringLiteral("frmEmployee"), QStringLiteral("Object variable or With block variable not set"));
    return *c;
}

ChargeWindowDescription employeeDescription() {
    ChargeWindowDescription s;
    s.objectName = QStringLiteral("frmEmployee");
    s.title = QStringLiteral("Employee Medicines");
    s.party = ChargeParty::Kind::Employee;
    // Only the code, dosage, quantity and remarks are typed; the price columns are never edited.
    using C = GridEditor::Companion;
    using W = frmEmployee;
    s.columns = entryColumns(kHeader, W::kCols, {{W::ItemCode, C::Button}, {W::DosageFrequency, C::None}, {W::Quantity, C::None}, {W::Remarks, C::None}},
                             W::Quantity);
    s.entryRules = &PricingRules::employeeEntry();
    s.quantityRules = &PricingRules::employeeQuantity();
    s.substituteRules = &PricingRules::employeeSubstitute();
    s.stockCard = StockCardProfile::outPatientIssue();
    s.stockCard.accountOnCard = true;
    s.stockCard.accountAsRequester = true;
    // The discount is billed as its own credit line, so the card carries the amount before it.
    s.stockCard.grossOnCard = true;
    s.gridCaption = QStringLiteral("&List of Requests");
    s.postedCaption = QStringLiteral("&List of Posted Medicines");
    s.postedListRole = QStringLiteral("frmListPostedOP");
    s.logOverStock = true;
    // Employee medicines are charged by hand: the one posting needs that right when the save runs.
    s.posting.right = UserRights::ManualPosting;
    // The approver is asked after the account, credit and amount checks, and a refusal fails the save.
    s.askApprover = false;
    return s;
}

QString money(Currency v, const QString& pattern) { return vb::moneyText(v, pattern); }

}  // namespace

frmEmployee::frmEmployee(QWidget* parent) : ChargeWindow(employeeDescription(), parent) {
    buildHeader();
    cmdPrintSave_->setText(QStringLiteral("Save and &Print"));
}

frmEmployee::~frmEmployee() = default;

void frmEmployee::buildHeader() {
    QVBoxLayout* slot = headerLayout();
    auto* fra = new QGroupBox(QStringLiteral("&Patient Information"), headerSlot());
    fra->setObjectName(QStringLiteral("fraPatInfo"));
    auto* g = new QGridLayout(fra);
    auto label = [&](const QString& text, int r, int c, QWidget* buddy = nullptr) {
        auto* l = new QLabel(text, fra);
        if (buddy) l->setBuddy(buddy);
        g->addWidget(l, r, c);
        return l;
    };
    auto value = [&](const QString& name, int r, int c, int span = 1) {
        auto* l = new QLabel(fra);
        l->setObjectName(name);
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(110);
        g->addWidget(l, r, c, 1, span);
        return l;
    };
    auto button = [&](const char* name) {
        auto* b = new QPushButton(QStringLiteral("..."), fra);
        b->setObjectName(QString::fromLatin1(name));
        b->setMaximumWidth(30);
        b->setAutoDefault(false);
        return b;
    };
    txtIDNum_ = new QLineEdit(fra);
    txtIDNum_->setObjectName(QStringLiteral("txtIDNum"));
    cmdHospNum_ = button("cmdHospNum");
    label(QStringLiteral("&OPD No."), 0, 0, txtIDNum_);
    g->addWidget(txtIDNum_, 0, 1);
    g->addWidget(cmdHospNum_, 0, 2);
    value(QStringLiteral("lblPatInfo_0"), 0, 3, 3);
    label(QStringLiteral("Hospital No."), 1, 0);
    value(QStringLiteral("lblPatInfo_1"), 1, 1);
    label(QStringLiteral("Sex"), 1, 3);
    value(QStringLiteral("lblPatInfo_2"), 1, 4);
    label(QStringLiteral("Age"), 2, 3);
    value(QStringLiteral("lblPatInfo_3"), 2, 4);
    chkFringe_ = new QCheckBox(QStringLiteral("Fringe Benefit?"), fra);
    chkFringe_->setObjectName(QStringLiteral("chkFringe"));
    chkFringe_->setStyleSheet(QStringLiteral("color: red;"));
    g->addWidget(chkFringe_, 2, 1);
    txtAcctNum_ = new QLineEdit(fra);
    txtAcctNum_->setObjectName(QStringLiteral("txtAcctNum"));
    cmdAcctNum_ = button("cmdAcctNum");
    label(QStringLiteral("&Account No."), 3, 0, txtAcctNum_);
    g->addWidget(txtAcctNum_, 3, 1);
    g->addWidget(cmdAcctNum_, 3, 2);
    lblAccount0_ = value(QStringLiteral("lblAccount_0"), 3, 3, 3);
    label(QStringLiteral("Date Employed"), 4, 0);
    lblAccount1_ = value(QStringLiteral("lblAccount_1"), 4, 1);
    label(QStringLiteral("Charge Slip"), 4, 3);
    setChargeSlipLabel(value(QStringLiteral("lblAccount_2"), 4, 4));
    const QString darkRed = QStringLiteral("color: #800000;");
    lblCreditLimit_ = label(QStringLiteral("Credit Limit:"), 5, 0);
    lblCreditLimit_->setObjectName(QStringLiteral("lblCreditLimit"));
    lblCredit_ = value(QStringLiteral("lblCredit"), 5, 1);
    lblCreditTotal_ = label(QStringLiteral("Total Medicine Charges:"), 5, 3);
    lblCreditTotal_->setObjectName(QStringLiteral("lblCreditTotal"));
    lblTotalCredit_ = value(QStringLiteral("lblTotalCredit"), 5, 4);
    for (QLabel* l : {lblCreditLimit_, lblCredit_, lblCreditTotal_, lblTotalCredit_}) {
        l->setStyleSheet(darkRed);
        l->hide();
    }
    slot->addWidget(fra);

    // Under the grid: the legend, the discounts and the totals.
    auto* mdrp = new QLabel(QStringLiteral("MDRP"), this);
    mdrp->setObjectName(QStringLiteral("lblMDRP"));
    mdrp->setStyleSheet(QStringLiteral("background-color: #FF80FF;"));
    mdrp->setMaximumWidth(60);
    body()->insertWidget(1, mdrp);
    auto* bottom = new QHBoxLayout;
    typeA_ = new QGroupBox(this);
    typeA_->setObjectName(QStringLiteral("TypeA"));
    auto* ta = new QHBoxLayout(typeA_);
    chkTypeA_ = new QCheckBox(QStringLiteral("Discount Type &A"), this);
    chkTypeA_->setObjectName(QStringLiteral("chkTypeA"));
    cmbA_ = new QComboBox(typeA_);
    cmbA_->setObjectName(QStringLiteral("cmbA"));
    cmbA_->setMinimumWidth(220);
    cmdApplyA_ = new QPushButton(QStringLiteral("A&pply"), typeA_);
    cmdApplyA_->setObjectName(QStringLiteral("cmdApplyA"));
    cmdApplyA_->setAutoDefault(false);
    ta->addWidget(cmbA_);
    ta->addWidget(cmdApplyA_);
    bottom->addWidget(chkTypeA_);
    bottom->addWidget(typeA_);
    auto* discLabel = new QLabel(QStringLiteral("Di&scount"), this);
    discLabel->setObjectName(QStringLiteral("Label1_6"));
    txtDiscount_ = new QLineEdit(QStringLiteral("0.00"), this);
    txtDiscount_->setObjectName(QStringLiteral("txtDiscount"));
    {
        // Room for the whole rate ("0.00" up to "100.00") however the row under the grid is squeezed.
        const int frame = txtDiscount_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, txtDiscount_);
        const int room = txtDiscount_->fontMetrics().horizontalAdvance(QStringLiteral("100.00")) + 2 * frame + 2 * 2 + 2;
        txtDiscount_->setMinimumWidth(room);
        txtDiscount_->setMaximumWidth(std::max(70, room));
    }
    txtDiscount_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), txtDiscount_));
    discLabel->setBuddy(txtDiscount_);
    auto* pct = new QLabel(QStringLiteral("%"), this);
    pct->setObjectName(QStringLiteral("Label1_12"));
    bottom->addWidget(discLabel);
    bottom->addWidget(txtDiscount_);
    bottom->addWidget(pct);
    bottom->addStretch(1);
    auto total = [&](const QString& caption, const char* name) {
        bottom->addWidget(new QLabel(caption, this));
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(90);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bottom->addWidget(l);
        return l;
    };
    frame5_ = new QGroupBox(QStringLiteral("Price Basis"), this);
    frame5_->setObjectName(QStringLiteral("Frame5"));
    frame5_->setStyleSheet(QStringLiteral("QGroupBox { color: red; }"));
    auto* basis = new QHBoxLayout(frame5_);
    optIN_ = new QRadioButton(QStringLiteral("Out-Patient Selling Price"), frame5_);
    optIN_->setObjectName(QStringLiteral("optIN"));
    optUnitCost_ = new QRadioButton(QStringLiteral("Unit Cost"), frame5_);
    optUnitCost_->setObjectName(QStringLiteral("optUnitCost"));
    optUnitCost_->setChecked(true);
    basis->addWidget(optIN_);
    basis->addWidget(optUnitCost_);
    frame5_->hide();
    bottom->addWidget(frame5_);
    lblGross_ = total(QStringLiteral("Gross "), "lblGross");
    lblDiscount_ = total(QStringLiteral("Discount"), "lblDiscount");
    lblNet_ = total(QStringLiteral("Net Amt."), "lblNet");
    body()->insertLayout(2, bottom);

    auto on = [this](auto* sender, auto signal, void (frmEmployee::*handler)(), const char* name) {
        connect(sender, signal, this, [this, handler, name] { guardEvent(objectName(), QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    on(cmdHospNum_, &QPushButton::clicked, &frmEmployee::cmdHospNum_Click, "cmdHospNum_Click");
    on(txtIDNum_, &QLineEdit::returnPressed, &frmEmployee::cmdHospNum_Click, "txtIDNum_KeyPress");
    on(cmdAcctNum_, &QPushButton::clicked, &frmEmployee::cmdAcctNum_Click, "cmdAcctNum_Click");
    on(txtAcctNum_, &QLineEdit::returnPressed, &frmEmployee::txtAcctNum_KeyPress, "txtAcctNum_KeyPress");
    on(chkFringe_, &QCheckBox::clicked, &frmEmployee::chkFringe_Click, "chkFringe_Click");
    on(chkTypeA_, &QCheckBox::clicked, &frmEmployee::chkTypeA_Click, "chkTypeA_Click");
    on(cmdApplyA_, &QPushButton::clicked, &frmEmployee::cmdApplyA_Click, "cmdApplyA_Click");
    on(txtDiscount_, &QLineEdit::returnPressed, &frmEmployee::txtDiscount_LostFocus, "txtDiscount_LostFocus");
    txtDiscount_->installEventFilter(this);
    // A focus moved while the window was not active sends the box no focus-out: the typing it holds is read
    // as soon as the focus is seen elsewhere in the window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!now || now == txtDiscount_ || now->window() != window() || !txtDiscount_->isEnabled() || !txtDiscount_->isVisible() ||
            !discountPending())
            return;
        guardEvent(objectName(), QStringLiteral("txtDiscount_LostFocus"), [&] { txtDiscount_LostFocus(); });
    });
    on(optUnitCost_, &QRadioButton::clicked, &frmEmployee::optUnitCost_Click, "optUnitCost_Click");
    on(optIN_, &QRadioButton::clicked, &frmEmployee::optIN_Click, "optIN_Click");
    for (QLineEdit* box : {txtIDNum_, txtAcctNum_})
        connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
            if (t == t.toUpper()) return;
            const int pos = box->cursorPosition();
            box->setText(t.toUpper());
            box->setCursorPosition(pos);
        });
}

void frmEmployee::loadWindow() {
    addColorLegend(QStringLiteral("LEGEND: Grid Font Color"));
    setGrid();
    grid()->setEnabled(false);
    txtDiscount_->setEnabled(false);
    typeA_->setEnabled(false);
    cmdApplyA_->setEnabled(false);
    cmbA_->addItem(QString());
    cmbA_->addItems(EmployeeTypeAEntries());
    cmbA_->setCurrentIndex(0);
    showDiscount(QStringLiteral("0.00"));
    if (clientIs("KQV")) {
        for (QWidget* w : std::initializer_list<QWidget*>{typeA_, chkTypeA_, txtDiscount_, findChild<QLabel*>(QStringLiteral("Label1_6")),
                                                          findChild<QLabel*>(QStringLiteral("Label1_12"))})
            w->hide();
        for (QLabel* l : {lblCreditLimit_, lblCredit_, lblCreditTotal_, lblTotalCredit_}) l->show();
    }
    if (clientIs("BEXTAL")) {
        frame5_->show();
        // The basis selected is the one the lines are priced by from the first line on.
        typeA_->hide();
        chkTypeA_->hide();
    }
}

void frmEmployee::gridReset() {
    FlexGrid& g = *grid();
    const int w = gridLayoutTwips();
    const int u = static_cast<int>(vb::Round(w / 23.0));
    const int widths[kCols] = {300, 0, 5 * u, 4 * u, static_cast<int>(vb::Round(1.5 * u)), 2 * u, 2 * u, 2 * u, 2 * u, 5 * u,
                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
    g.setColWidth(ItemCode, static_cast<int>(vb::Round(w / 20.0 + 300)));
    figures_.clear();
    typeAApplied_ = false;
    gross_ = discount_ = net_ = Currency();
    if (lblGross_) {
        lblGross_->clear();
        lblDiscount_->clear();
        lblNet_->clear();
    }
}

QStringList frmEmployee::renderLine(const ChargeLine& l) const {
    const bool item = !l.itemId.isEmpty();
    const ItemFigures f = figures_.value(l.itemId);
    const double q = vb::Val(l.quantityText);
    QString mark;
    const bool unitCost = unitCostBasis();
    if (l.discounted && !unitCost) mark = QStringLiteral("*");
    else if (item && f.senior && l.referencePrice > l.unitPrice) mark = vb::plain((l.referencePrice - l.unitPrice).toDouble());
    const Currency groupAmount = (f.markupGroupPrice * q).roundedHalfAwayFromZero(2);
    return {l.itemId,
            l.description,
            l.brandName,
            l.unitOfMeasure,
            l.dosageId,
            l.quantityText,
            item ? vb::plain(l.stockOnHand) : QString(),
            item ? money(l.amount, k6) : QString(),
            l.remark,
            item ? l.unitText : QString(),
            mark,
            l.discounted ? money(l.discount, k8) : QString(),
            item ? money(l.discounted ? l.gross : l.amount, k6) : QString(),
            !item ? QString()
            : unitCost ? vb::plain((l.gross - l.amount).toDouble())
            : clientIs("BEXTAL") ? QStringLiteral("0")
                                 : vb::plain(f.markupIn),
            item ? vb::plain(f.markupOut) : QString(),
            l.overStockChoice,
            item ? vb::plain(f.fixedEmployee.toDouble()) : QString(),
            item ? vb::plain(f.rateA.toDouble()) : QString(),
            item ? vb::plain(f.rateB.toDouble()) : QString(),
            item ? money(f.markupGroupPrice, QStringLiteral("#######0.00")) : QString(),
            item ? money(groupAmount, k6) : QString(),
            item ? QString(f.mdrp ? QStringLiteral("1") : QStringLiteral("0")) : QString()};
}

// ---- Identification.

void frmEmployee::showChargeSlip() { chargeSlipLabel()->setText(outPatientSlipPreview(txtIDNum_->text())); }

void frmEmployee::cmdHospNum_Click() {
    if (!askToDropLines()) return;
    newPatient_ = false;
    OutPatientSearch how;
    how.otherwise = [](const QString& typed) {
        // The list hands back only the employee it registered now, never an earlier registration.
        const WindowResult r = openWindow(QStringLiteral("frmEmployeeList"), {{QStringLiteral("Search"), typed}});
        return r.values.value(QStringLiteral("OPD_ID")).toString();
    };
    const OutPatientFound found = findOutPatient(txtIDNum_->text(), how);
    if (found.kind == OutPatientFound::Kind::NotFound) {
        txtIDNum_->setFocus();
        grid()->setEnabled(false);
        return;
    }
    if (!found.found()) return;
    const bool record = found.kind == OutPatientFound::Kind::Record;
    const ChargeParty& p = found.party;
    txtIDNum_->setText(record ? QStringLiteral("NEW") : p.idNum);
    party_.idNum = p.idNum;
    party_.hospitalNumber = p.hospitalNumber;
    party_.name = p.name;
    setPatInfo(0, u' ' + p.name);
    setPatInfo(1, u' ' + p.hospitalNumber);
    setPatInfo(2, u' ' + p.sex.left(1));
    setPatInfo(3, u' ' + p.age);
    if (txtAcctNum_->text().trimmed().isEmpty()) txtAcctNum_->setText(p.accountNumber);
    showChargeSlip();
    askFringe(!record);
    if (!record) {
        txtAcctNum_->setEnabled(true);
        cmdAcctNum_->setEnabled(true);
    }
    newPatient_ = record;
    txtIDNum_->setEnabled(false);
    grid()->setEnabled(true);
    txtDiscount_->setEnabled(true);
    partyChanged();
    if (txtAcctNum_->text().trimmed().isEmpty() && txtAcctNum_->isEnabled()) txtAcctNum_->setFocus();
    else grid()->setFocus();
}

void frmEmployee::askFringe(bool thenLookUpAccount) {
    const bool yes = MsgBox(QStringLiteral("Is this a fringe benefit?"), vbYesNo, QStringLiteral("IMPORTANT")) == vbYes;
    setFringe(yes);
    if (!yes && thenLookUpAccount) cmdAcctNum_Click();
}

// A change of the box runs its click rule; setting the state it has does nothing.
void frmEmployee::setFringe(bool on) {
    if (chkFringe_->isChecked() == on) return;
    chkFringe_->setChecked(on);
    chkFringe_Click();
}

void frmEmployee::chkFringe_Click() {
    txtAcctNum_->clear();
    lblAccount0_->clear();
    cmdAcctNum_Click();
}

void frmEmployee::txtAcctNum_KeyPress() {
    const bool yes = MsgBox(QStringLiteral("Is this a fringe benefit?"), vbYesNo, QStringLiteral("IMPORTANT")) == vbYes;
    if (yes) {
        setFringe(true);
        return;
    }
    setFringe(false);
    cmdAcctNum_Click();
}

void frmEmployee::cmdAcctNum_Click() {
    libCompany::clsCompany& company = component(mdlMain.gCompany);
    libCompanyList::clsCompanyList& list = component(mdlMain.gCompanyList);
    const bool fringe = chkFringe_->isChecked();
    const QString cls = fringe ? QStringLiteral("FB") : QStringLiteral("Y");
    const QString typed = txtAcctNum_->text().trimmed();
    QString code;
    if (fringe) code = list.ShowList(typed, cls);
    else code = company.Search(typed, cls) ? typed : list.ShowList(typed, cls);
    if (code.isEmpty()) {
        if (txtAcctNum_->isEnabled()) {
            txtAcctNum_->clear();
            lblAccount0_->clear();
            txtAcctNum_->setFocus();
        }
        return;
    }
    if (!company.Search(code.trimmed(), cls)) {
        ShowInfoMessage(QStringLiteral("Account code doesn't exists."));
        if (txtAcctNum_->isEnabled()) txtAcctNum_->setFocus();
        return;
    }
    txtAcctNum_->setText(company.CompanyCode);
    lblAccount0_->setText(u' ' + company.CompanyName);
    lblAccount1_->setText(u' ' + company.DateEmployed);
    party_.accountNumber = company.CompanyCode;
    party_.accountName = company.CompanyName;
    loadCredit();
    if (grid()->isEnabled()) grid()->setFocus();
}

bool frmEmployee::creditCheckApplies() const { return clientIs("KQV") || mdlMain.gEmpCreditLimit; }

// The figures are read whenever the credit test will be made, not only when they are shown.
void frmEmployee::loadCredit() {
    const QString code = txtAcctNum_->text().trimmed();
    creditLimit_ = GetCreditLimit(code);
    chargesThisYear_ = GetChargesAccount(code, QString());
    credit_ = true;
    if (creditCheckApplies() || chkFringe_->isChecked()) {
        lblCredit_->setText(money(creditLimit_, kTotal));
        lblTotalCredit_->setText(money(chargesThisYear_, kTotal));
    }
}

// ---- Entry and pricing.

bool frmEmployee::partyReady() {
    if (!txtIDNum_->text().trimmed().isEmpty() && party_.found()) return true;
    MsgBox(QStringLiteral("Please enter patient's ID number."), vbInformation);
    txtIDNum_->setFocus();
    return false;
}

PriceContext frmEmployee::priceContext() const {
    PriceContext c = PriceContext::forPatient(party_.idNum, txtAcctNum_->text().trimmed());
    c.employeeRate = discountRate_.toDouble();
    c.empOutPrice = mdlMain.gEmpOutPrice;
    return c;
}

bool frmEmployee::findItem(const QString& code, ChargeLine& line) {
    if (!ChargeWindow::findItem(code, line)) return false;
    const ItemPrices p = ItemPrices::read(line.itemId, line.locationId.isEmpty() ? mdlMain.gLocationID : line.locationId, priceContext());
    ItemFigures f;
    f.fixedEmployee = p.fixedEmployee;
    f.rateA = p.rateA;
    f.rateB = p.rateB;
    f.markupIn = p.markupIn;
    f.markupOut = p.markupOut;
    f.mdrp = p.mdrp;
    f.mdrpPrice = p.mdrpPrice;
    f.senior = p.seniorDiscounted;
    f.averageCost = p.averageCost;
    if (mdlMain.gMarkUpGroup) f.markupGroupPrice = (p.rateA + p.rateA * (p.markupOut / 100)).roundedHalfAwayFromZero(2);
    figures_.insert(line.itemId, f);
    return true;
}

// ---- Discounts and totals.

void frmEmployee::showTotals(TotalsStep step) {
    if (step != TotalsStep::ClearRow) {
        // The line just priced starts again from its new amount; its discount is taken again below.
        const int row = entry().editor().row() >= 1 ? entry().editor().row() : grid()->Row();
        if (row >= 1 && row <= entry().lineCount()) {
            ChargeLine& l = entry().line(row);
            l.discounted = false;
            l.discount = Currency();
            l.gross = l.amount;
        }
    }
    if (clientIs("KQV")) applyKqv();
    else if (typeAApplied_) applyTypeA(typeARate_);
    else if (unitCostBasis()) applyPrice();
    else refreshTotals();
}

void frmEmployee::applyTypeA(double rate) {
    const bool noxel = clientIs("NOXEL");
    for (int r = 1; r <= entry().lineCount(); ++r) {
        ChargeLine& l = entry().line(r);
        if (l.itemId.isEmpty()) continue;
        const Currency g = l.discounted ? l.gross : l.amount;
        // A senior-discountable line took the rate in its price.
        if (figures_.value(l.itemId).mdrp || l.rateOff || g <= Currency()) continue;
        const EmployeeDiscount d = employeeTypeA(g, rate, noxel);
        l.gross = g;
        l.discount = d.discount;
        l.amount = d.amount;
        l.amountText = money(d.amount, k8);
        l.discounted = true;
        entry().redraw(r);
    }
    refreshTotals();
}

void frmEmployee::applyKqv() {
    for (int r = 1; r <= entry().lineCount(); ++r) {
        ChargeLine& l = entry().line(r);
        if (l.itemId.isEmpty()) continue;
        const ItemFigures f = figures_.value(l.itemId);
        if (!f.fixedEmployee.isZero()) continue;
        const Currency g = l.discounted ? l.gross : l.amount;
        if (g <= Currency()) continue;
        if (mdlMain.gMarkUpGroup) {
            const Currency groupAmount = (f.markupGroupPrice * vb::Val(l.quantityText)).roundedHalfAwayFromZero(2);
            l.gross = g;
            l.discount = groupAmount - g;
            l.amount = g;
        } else {
            const EmployeeDiscount d = employeeKqv(g, f.markupOut, mdlMain.gEmployeeRate, mdlMain.gVATRate);
            l.gross = g;
            l.discount = d.discount;
            l.amount = d.amount;
        }
        l.amountText = money(l.amount, k8);
        l.discounted = true;
        entry().redraw(r);
    }
    refreshTotals();
}

void frmEmployee::removeDiscounts() {
    for (int r = 1; r <= entry().lineCount(); ++r) {
        ChargeLine& l = entry().line(r);
        if (!l.discounted) continue;
        l.amount = l.gross;
        l.amountText = money(l.gross, k6);
        l.discount = Currency();
        l.discounted = false;
        entry().redraw(r);
    }
    typeAApplied_ = false;
    refreshTotals();
}

// One routine gives the three totals from the lines that will post: what the labels show is what
// billing receives. Without a line discount the typed percent is taken off the lines whose price did not
// take it already; each line takes the rate once.
void frmEmployee::refreshTotals() {
    // Typing not read yet in the Discount box is read first (a button's key may end it without a click).
    if (discountPending()) takeDiscount();
    Currency gross, lineDiscount, net, rated;
    for (int r = 1; r <= entry().lineCount(); ++r) {
        if (!CanSaveRow(r)) continue;
        const ChargeLine& l = entry().line(r);
        if (l.discounted) {
            gross += l.gross;
            lineDiscount += l.discount;
        } else {
            gross += l.amount;
            if (!l.rateOff) rated += l.amount;
        }
        net += l.amount;
    }
    if (discountOnLines()) {
        discount_ = lineDiscount;
        if (clientIs("KQV") && mdlMain.gMarkUpGroup) gross = net + lineDiscount;
    } else {
        discount_ = ChargeDocument::windowDiscount(rated, discountRate_.toDouble(), 100);
        net = gross - discount_;
    }
    gross_ = gross;
    net_ = net;
    lblGross_->setText(u' ' + money(gross_, kTotal));
    lblDiscount_->setText(u' ' + money(discount_, kTotal));
    lblNet_->setText(u' ' + money(net_, kTotal));
}

// Whether the window's discount is its lines' own (type A applied, or a line discounted on its own) rather
// than the typed rate taken off the lines that did not take it in their price. Type A applied: the lines it
// leaves (MDRP, priced at the rate) take no other discount.
bool frmEmployee::discountOnLines() const {
    if (typeAApplied_) return true;
    for (int r = 1; r <= entry().lineCount(); ++r)
        if (CanSaveRow(r) && entry().line(r).discounted) return true;
    return false;
}

bool frmEmployee::unitCostBasis() const { return clientIs("BEXTAL") && optUnitCost_->isChecked(); }

// Each priced line at the basis chosen. At unit cost the line charges its cost (the item's average cost
// times the quantity) and the margin over the selling price is the line's discount, which billing
// receives; at the out-patient selling price the line charges the unit price times the quantity.
void frmEmployee::applyPrice() {
    const bool unitCost = unitCostBasis();
    for (int r = 1; r <= entry().lineCount(); ++r) {
        ChargeLine& l = entry().line(r);
        const double q = vb::Val(l.quantityText);
        if (l.itemId.isEmpty() || q == 0) continue;
        const Currency selling = (l.unitPrice * q).roundedHalfAwayFromZero(2);
        l.gross = selling;
        if (unitCost) {
            const Currency cost = (figures_.value(l.itemId).averageCost * q).roundedHalfAwayFromZero(2);
            l.amount = cost;
            l.discount = selling - cost;
            l.discounted = true;
        } else {
            l.amount = selling;
            l.discount = Currency();
            l.discounted = false;
        }
        l.amountText = money(l.amount, k6);
        entry().redraw(r);
    }
    refreshTotals();
}

void frmEmployee::optUnitCost_Click() {
    typeA_->hide();
    chkTypeA_->setChecked(false);
    chkTypeA_->hide();
    typeA_->setEnabled(false);
    cmdApplyA_->setEnabled(false);
    cmbA_->setCurrentIndex(0);
    typeAApplied_ = false;
    showDiscount(QStringLiteral("0"));
    applyPrice();
}

void frmEmployee::optIN_Click() {
    typeA_->show();
    chkTypeA_->setChecked(false);
    chkTypeA_->show();
    typeA_->setEnabled(false);
    cmdApplyA_->setEnabled(false);
    typeAApplied_ = false;
    showDiscount(QStringLiteral("0"));
    applyPrice();
}

void frmEmployee::chkTypeA_Click() {
    const bool on = chkTypeA_->isChecked();
    typeA_->setEnabled(on);
    cmdApplyA_->setEnabled(on);
    if (on) return;
    removeDiscounts();
    cmbA_->setCurrentIndex(0);
    showDiscount(QStringLiteral("0"));
    refreshTotals();
}

void frmEmployee::cmdApplyA_Click() {
    typeARate_ = rateFromText(cmbA_->currentText());
    typeAApplied_ = true;
    // The box's rate first: the senior lines take it in their price, type A the others.
    showDiscount(vb::plain(typeARate_));
    applyTypeA(typeARate_);
}

// The rate that prices whatever is typed, and why: type A's once applied; none at client BEXTAL's unit
// cost, where the employee pays the cost. Empty while the typed rate prices.
QString frmEmployee::rateHeld(Currency& held) const {
    if (typeAApplied_) {
        held = Currency::fromDouble(typeARate_);
        return QStringLiteral("Discount Type A is applied at %1%. Untick Discount Type A to type another rate.").arg(vb::plain(typeARate_));
    }
    if (unitCostBasis()) {
        held = Currency();
        return QStringLiteral("The Unit Cost price basis takes no discount. Choose Out-Patient Selling Price to type a rate.");
    }
    return QString();
}

// Whatever ends the typing in the Discount box, the text it shows is read then: a rate from 0 to 100
// (empty is 0) is taken, and shown at the two decimals the box keeps; anything else is told in words and
// the focus goes back to the box, while the lines and totals keep the rate taken last. A refused text is
// never priced. Where the window holds a rate (type A applied, or the unit cost basis), another one is
// refused and the box shows the held one again.
bool frmEmployee::takeDiscount() {
    if (refusingDiscount_) return false;
    const QString text = txtDiscount_->text();
    const TypedRate typed = readTypedRate(text, 2);
    QString refusal = typed.refusal;
    if (typed.ok()) {
        Currency held;
        const QString why = rateHeld(held);
        if (why.isEmpty() || typed.value == held) {
            discountShown_ = typed.shown;
            if (typed.shown != text) txtDiscount_->setText(typed.shown);
            setRate(typed.value);
            return true;
        }
        showDiscount(vb::plain(held.toDouble()));
        refusal = why;
    }
    refusingDiscount_ = true;
    MsgBox(refusal, vbInformation, QStringLiteral("MESSAGE"));
    // After the click or key that took the focus has done its work; until then the box is not read again.
    QTimer::singleShot(0, txtDiscount_, [this] {
        refusingDiscount_ = false;
        txtDiscount_->setFocus();
        txtDiscount_->selectAll();
    });
    return false;
}

bool frmEmployee::discountPending() const { return txtDiscount_->text() != discountShown_; }

void frmEmployee::txtDiscount_LostFocus() {
    if (takeDiscount()) refreshTotals();
}

// A line is priced at the rate the box shows: typing not read yet is read before the cell is taken.
bool frmEmployee::cellCommitAllowed(int, int) {
    if (!discountPending()) return !refusingDiscount_;
    if (!takeDiscount()) return false;
    refreshTotals();
    return true;
}

void frmEmployee::showDiscount(const QString& text) {
    txtDiscount_->setText(text);
    discountShown_ = text;
    setRate(readTypedAmount(text, 2).value);
}

void frmEmployee::setRate(Currency rate) {
    if (rate == discountRate_) return;
    discountRate_ = rate;
    priceAtRate();
}

// A line priced with the rate off its price (a senior-discountable item) follows the rate the box shows,
// as if entered at it; its amount follows the new unit price. Such a line has no fixed or MDRP price in
// its place, so nothing of the item is read again: the rate's change runs no statement.
void frmEmployee::priceAtRate() {
    for (int r = 1; r <= entry().lineCount(); ++r) {
        ChargeLine& l = entry().line(r);
        if (l.itemId.isEmpty() || !l.rateOff) continue;
        const ShownMoney unit = showMoney(lessRate(l.referencePrice, discountRate_.toDouble()), QString());
        if (unit.value == l.unitPrice) continue;
        l.unitPrice = unit.value;
        l.unitText = unit.text;
        const PriceResult p = priceLine(PricingRules::employeeQuantity(), priceContext(), ItemPrices(), vb::Val(l.quantityText), l.unitPrice);
        l.amount = p.amount;
        l.amountText = p.amountText;
        if (!l.discounted) l.gross = l.amount;
        entry().redraw(r);
    }
}

bool frmEmployee::eventFilter(QObject* watched, QEvent* event) {
    // Another window or a popup taking the focus leaves it with the box: it comes back to the box.
    if (watched == txtDiscount_ && event->type() == QEvent::FocusOut && txtDiscount_->isEnabled() && txtDiscount_->isVisible() &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        guardEvent(objectName(), QStringLiteral("txtDiscount_LostFocus"), [&] { txtDiscount_LostFocus(); });
    return ChargeWindow::eventFilter(watched, event);
}

QString frmEmployee::GetDiscountCode() const {
    const QString t = cmbA_->currentText();
    if (t.isEmpty()) return QString();
    const QStringList parts = t.split(u'|');
    return parts.size() > 1 ? parts[1].trimmed() : QString();
}

// ---- Validation and posting.

bool frmEmployee::validateFirst() {
    // A save may start with the focus still in the Discount box (a button's key): it posts the rate shown.
    if ((discountPending() || refusingDiscount_) && !takeDiscount()) return false;
    if (txtAcctNum_->text().trimmed().isEmpty()) {
        ShowInfoMessage(QStringLiteral("Invalid Account Number."));
        txtAcctNum_->setFocus();
        return false;
    }
    if (clientIs("KQV"))
        for (QLabel* l : {lblCreditLimit_, lblCredit_, lblCreditTotal_, lblTotalCredit_}) l->show();
    if (creditCheckApplies()) {
        if (!credit_) loadCredit();
        refreshTotals();
        if (!withinCreditLimit(creditLimit_, chargesThisYear_, net_)) {
            MsgBox(QStringLiteral("The Total Medicine Charges (incurred for the current year) + Total Amount of Current Transaction "
                                  "already exceeds the Total Credit Limit of the Employee Account."),
                   vbOKOnly, QStringLiteral("MESSAGE"));
            return false;
        }
    }
    return true;
}

bool frmEmployee::validateExtra() {
    approver_.clear();
    if (!mdlMain.gHasValidation) return true;
    approver_ = frmDeletePassword::Ask(true);
    if (!approver_.isEmpty()) return true;
    MsgBox(QStringLiteral("Invalid Password."), vbInformation, QStringLiteral("MESSAGE"));
    saveFailed_ = true;
    return false;
}

// A save that was refused or failed after the checks says so once, and the lines stay for another try:
// a refusal or a database failure in its own words, a refused approver with the window's sentence.
bool frmEmployee::Save(int mode) {
    saveFailed_ = false;
    try {
        if (ChargeWindow::Save(mode)) return true;
    } catch (const std::exception& e) {
        tellSaveFailure(documentText(), e);
        return false;
    }
    if (saveFailed_) MsgBox(QStringLiteral("Saving failed. Please try again"), vbInformation);
    return false;
}

void frmEmployee::preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) {
    refreshTotals();
    doc.approver = approver_;
    party_.hospitalNumber = patInfo(1).trimmed();
    party_.name = patInfo(0).trimmed();
    party_.accountNumber = txtAcctNum_->text().trimmed();
    if (newPatient_) party_.idNum = QStringLiteral("NEWOPD");
    using Step = PostingPolicy::Step;
    policy.lineSteps = {Step::StockCard, Step::VerifyId, Step::Custom};
    doc.seriesKey = IsPharmaSwitchOn(QStringLiteral("22")) ? txtIDNum_->text().trimmed() : QString();
    const QString name = party_.name;
    doc.logText = [name](const QString& slip) {
        return QStringLiteral("Saved Request under Patient : ") + name + QStringLiteral(" |  Reference# : ") + slip;
    };
    const Currency discount = discount_;
    if (!discount.isZero()) {
        const QString id = party_.idNum, hosp = party_.hospitalNumber, code = GetDiscountCode();
        const bool fromMaster = newPatient_;
        doc.epilogue = [=](const QString& slip) {
            const QString idNum = fromMaster ? LookupIdNumByRefNum(SessionConnection(), slip) : id;
            SaveBillingDiscountLine(idNum, hosp, slip, code, discount, mdlMain.gEmployeeCode, QStringLiteral("OPD"));
        };
    }
    Q_UNUSED(mode);
}

// Each posted line carries its share of the discount billed apart, so that a return gives back what was
// billed for its units and the account's figures net it: a line discounted on its own carries its
// discount; without one, the typed rate's discount is shared over the lines that took it.
void frmEmployee::arrangePosting(PostingDocument& doc) {
    std::map<QString, const ChargeLine*> byItem;
    for (int r = 1; r <= entry().lineCount(); ++r)
        if (CanSaveRow(r)) byItem[entry().line(r).itemId.trimmed()] = &entry().line(r);
    const bool lineDiscounts = discountOnLines();
    std::vector<size_t> rated;
    std::vector<Currency> amounts;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        StockCardEntry& card = doc.lines[i].card;
        const auto it = byItem.find(card.ItemID.trimmed());
        if (it == byItem.end()) continue;
        const ChargeLine& l = *it->second;
        if (lineDiscounts) {
            card.BilledDiscount = l.discounted ? l.discount : Currency();
        } else if (!l.rateOff) {
            rated.push_back(i);
            amounts.push_back(l.amount);
        }
    }
    if (lineDiscounts) return;
    const std::vector<Currency> shares = billedShares(discount_, amounts);
    for (size_t k = 0; k < rated.size(); ++k) doc.lines[rated[k]].card.BilledDiscount = shares[k];
}

void frmEmployee::printSlip() { PrintSave(); }

// The slip's lines are staged again from its posted rows, then the slip prints with its copies.
void frmEmployee::PrintSave() {
    try {
        cmdPrintSave_->setEnabled(false);
        const QString slip = chargeSlipLabel()->text().trimmed();
        QString id = txtIDNum_->text().trimmed();
        if (id == QLatin1String("NEW") || !postedIdNum().isEmpty()) id = postedIdNum() == QLatin1String("NEWOPD") ? GetIdNumByRefNum(slip) : postedIdNum();
        const QString account = txtAcctNum_->text().trimmed();
        SlipRestaging how;
        how.brandFirst = clientIs("KQV");
        how.billedDiscounts = true;
        how.missingName = [](const QString& itemId) { return GetDiscountName(itemId); };
        how.complete = [account](ChargePrintLine& line, const db::Recordset& row) {
            line.UnitPrice = Currency::fromVariant(row.value(QStringLiteral("UnitPrice")));
            line.Dosage = account;
        };
        const QString user = restagePostedSlip(id, slip, how);
        ChargeSlipArgs a;
        a.PatientName = patInfo(0).trimmed();
        a.PatientID = id;
        a.HospNum = patInfo(1).trimmed();
        a.Room = QString();
        a.Encoder = mdlMain.gEmployeeName;
        a.TransType = QStringLiteral("MP");
        a.Account = u'(' + account + u')' + lblAccount0_->text().trimmed();
        a.InputUser = user;
        a.RefNum = slip;
        a.Age = patInfo(3).trimmed();
        a.Sex = patInfo(2).trimmed();
        a.Position = mdlMain.gPosition;
        SlipPrintPolicy policy;
        policy.reportFile = QStringLiteral("OPDChargeSlip_Emp.rpt");
        policy.road = SlipPrintPolicy::Road::ViewerThenCopies;
        if (clientIs("ZOT"))
            policy.askCopies = [] {
                const WindowResult r = openWindow(QStringLiteral("frmChargeSlipCopies"));
                return r.values.value(QStringLiteral("NumCopies")).toInt();
            };
        policy.pdfPrefix = QStringLiteral("EmployeeSlip_");
        policy.reprintRoad = reprint::postedOutPatient();
        // The log says "Print" only of a slip that printed; one that did not was told and logged as such.
        if (SlipPrinter(policy).print(a).printed())
            SaveUserLog(QStringLiteral("Saved and Print Request under Patient : ") + a.PatientName + QStringLiteral("  | Reference# : ") + slip);
    } catch (const std::exception& e) {
        reRaise(objectName(), QStringLiteral("PrintSave"), 0, e);
    }
}

void frmEmployee::clearHeader() {
    for (int i = 0; i < 4; ++i) setPatInfo(i, QString());
    txtIDNum_->clear();
    txtIDNum_->setEnabled(true);
    txtAcctNum_->clear();
    showDiscount(QStringLiteral("0.00"));  // as the window opens
    txtDiscount_->setEnabled(false);
    lblAccount0_->clear();
    lblAccount1_->clear();
    chkTypeA_->setChecked(false);
    typeA_->setEnabled(false);
    cmdApplyA_->setEnabled(false);
    cmbA_->setCurrentIndex(0);
    newPatient_ = false;
    credit_ = false;
}

void frmEmployee::afterSave() {
    // The number the lines went under, which another workstation's save may have moved on from the
    // number shown before: the pharmacist reads it with the message, as the slip prints it.
    chargeSlipLabel()->setText(u' ' + lastSlip());
    // A slip that did not print was told as saved under its number: that one message is enough.
    if (!printFailureTold()) MsgBox(QStringLiteral("Saving completed successfully."), vbInformation);
    chargeSlipLabel()->clear();
    grid()->setEnabled(false);
    if (txtIDNum_->isEnabled()) txtIDNum_->setFocus();
}

}  // namespace rv
