/*
 * Builds the company-medicines window for out-patients: each entered item is priced at its list
 * cost plus the mark-up typed in the header, and the price, list cost, mark-up and GSIS amount are
 * kept per item in extra_ for hidden columns and the posting. The visit look-up lets a closed
 * visit through only by the late-charge check, and the approver it gets travels to the posting.
 * Two discount types, A and B, are ticked one at a time and applied to all lines on demand;
 * recomputing a line's amount takes its discount off. At saving, a valid mark-up is required, a
 * ticked but unapplied discount must be confirmed, and each posted line also writes a
 * company-medicine record. Printing restages the slip and prints copies only.
 */
#include "entry/frmEntryOPMarkUp.h"
#include "charging/Discounts.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/OutPatientCharges.h"
#include "common/PatientChecks.h"
#include "common/Staging.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/EntryGrid.h"
#include "entrykit/ItemEntry.h"
#include "entrykit/SlipPrinter.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/GridEditor.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "session/frmDeletePassword.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rv {

namespace {

// Eight visible captions; of the hidden columns, only colUnit is given a header, in
// markUpDescription.
const QString kFormat = QStringLiteral("<# |<Code |<Product Description |<Dosage Frq. |>Quantity |>Stock |>Amount |<Remarks");
// Two-decimal pattern used for amounts, gross and discount totals.
const QString kTotal = QStringLiteral("###0.00");
const QString kMessage = QStringLiteral("MESSAGE");

using vb::plain;

ChargeWindowDescription markUpDescription() {
    using W = frmEntryOPMarkUp;
    ChargeWindowDescription s;
    s.objectName = QStringLiteral("frmEntryOPMarkUp");
    s.title = QStringLiteral("COMPANY MEDICINES (DIFFERENT MARKUP)");
    s.party = ChargeParty::Kind::OutPatient;
    using C = GridEditor::Companion;
    // Unlike the plain out-patient window, dosage gets a look-up button and quantity a spinner.
    s.columns = entryColumns(kFormat, W::kCols, {{W::colCode, C::Button}, {W::colDosage, C::Button}, {W::colQty, C::Spinner}, {W::colRemarks, C::None}},
                             W::colQty);
    s.columns[W::colUnit].header = QStringLiteral("SellPriceIn");
    // This window's column numbers for code, description, dosage, quantity, stock, amount and
    // remarks, in that order.
    s.col = {W::colCode, W::colDesc, W::colDosage, W::colQty, W::colStock, W::colAmount, W::colRemarks};
    // Charged to the visit's account.
    s.stockCard = StockCardProfile::outPatientIssue();
    s.stockCard.creditMemo = StockCardProfile::CreditMemo::LineDiscount;
    s.stockCard.accountOnCard = true;
    s.posting.right = UserRights::ManualPosting;
    s.postedListRole = QStringLiteral("frmListPostedOP");
    s.gridCaption = QStringLiteral("&List of Requests");
    s.postedCaption = QStringLiteral("&List of Posted Medicines");
    // The late charges of a closed visit are approved at the look-up, not at each save.
    s.askApprover = false;
    s.recheckItemsAtSave = true;
    s.logOverStock = true;
    return s;
}

}  // namespace

// The Print button's caption is shortened; Save asks for a requesting doctor in mode 1 before the
// base save runs.
frmEntryOPMarkUp::frmEntryOPMarkUp(QWidget* parent) : ChargeWindow(markUpDescription(), parent) {
    grid()->setObjectName(QStringLiteral("flexMSEntry"));
    cmdPrintSave_->setText(QStringLiteral("&Print"));
    buildControls();
}

frmEntryOPMarkUp::~frmEntryOPMarkUp() = default;

void frmEntryOPMarkUp::buildControls() {
    // The header is built with the id box named txtHospNum, the timer TimerPrice, and a single
    // space as the doctor prefix.
    OutPatientHeader::Look look;
    look.idBox = QStringLiteral("txtHospNum");
    look.timer = QStringLiteral("TimerPrice");
    look.doctorPrefix = QStringLiteral(" ");
    header_ = new OutPatientHeader(headerSlot(), grid(), look);
    setChargeSlipLabel(header_->lblChargeSlip);
    setPartyBox(header_->txtIDNum);
    QGridLayout* g = header_->layout;
    txtMarkUp_ = new QLineEdit(header_->frame);
    txtMarkUp_->setObjectName(QStringLiteral("txtMarkUp"));
    // At most five characters, e.g. "100.5"; readTypedMarkUp decides whether the text is a valid
    // mark-up.
    txtMarkUp_->setMaxLength(5);
    txtMarkUp_->setAlignment(Qt::AlignCenter);
    auto* markUpLabel = new QLabel(QStringLiteral("COMPANY MARKUP:"), header_->frame);
    markUpLabel->setBuddy(txtMarkUp_);
    markUpLabel->setStyleSheet(QStringLiteral("color: red;"));
    // Header row 5 holds the mark-up; row 6, from column 3, holds the discount total.
    g->addWidget(markUpLabel, 5, 0);
    g->addWidget(txtMarkUp_, 5, 1);
    lblDiscount_ = new QLabel(header_->frame);
    lblDiscount_->setObjectName(QStringLiteral("lblDiscount"));
    lblDiscount_->setFrameShape(QFrame::StyledPanel);
    g->addWidget(new QLabel(QStringLiteral("Discount"), header_->frame), 6, 3);
    g->addWidget(lblDiscount_, 6, 4, 1, 2);
    // Kept for the totals, never shown.
    lblGross_ = new QLabel(this);
    lblGross_->setObjectName(QStringLiteral("lblGross"));
    lblGross_->hide();

    auto* discounts = new QHBoxLayout;
    // Builds one discount group: a single combo for A, or two combos labelled &1. and &2. when a
    // second slot is passed for B, then its Apply button; autoDefault is off so Enter in the
    // window does not press Apply.
    auto group = [&](const char* name, QComboBox*& first, QComboBox** second, QPushButton*& apply, const char* applyCaption,
                     const char* applyName) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QString::fromLatin1(name));
        auto* h = new QHBoxLayout(box);
        first = new QComboBox(box);
        if (second) {
            *second = new QComboBox(box);
            auto* l1 = new QLabel(QStringLiteral("&1."), box);
            l1->setBuddy(first);
            auto* l2 = new QLabel(QStringLiteral("&2."), box);
            l2->setBuddy(*second);
            for (QWidget* w : std::initializer_list<QWidget*>{l1, first, l2, *second}) h->addWidget(w);
        } else {
            h->addWidget(first);
        }
        apply = new QPushButton(QString::fromLatin1(applyCaption), box);
        apply->setObjectName(QString::fromLatin1(applyName));
        apply->setAutoDefault(false);
        h->addWidget(apply);
        return box;
    };
    chkTypeA_ = new QCheckBox(QStringLiteral("Discount Type &A"), this);
    chkTypeA_->setObjectName(QStringLiteral("chkTypeA"));
    TypeA_ = group("TypeA", cmbA_, nullptr, cmdApplyA_, "A&pply", "cmdApplyA");
    cmbA_->setObjectName(QStringLiteral("cmbA"));
    chkTypeB_ = new QCheckBox(QStringLiteral("Discount Type &B"), this);
    chkTypeB_->setObjectName(QStringLiteral("chkTypeB"));
    TypeB_ = group("TypeB", cmbB1_, &cmbB2_, cmdApplyB_, "App&ly", "cmdApplyB");
    cmbB1_->setObjectName(QStringLiteral("cmbB1"));
    cmbB2_->setObjectName(QStringLiteral("cmbB2"));
    // Both ticks and both groups sit in one row inserted at position 1 of the body.
    for (QWidget* w : std::initializer_list<QWidget*>{chkTypeA_, TypeA_, chkTypeB_, TypeB_}) discounts->addWidget(w);
    discounts->addStretch(1);
    body()->insertLayout(1, discounts);

    // Each handler runs inside guardEvent under its event name, so a failure is reported with that
    // name.
    auto on = [this](QAbstractButton* b, void (frmEntryOPMarkUp::*handler)(), const char* name) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler, name] { guardEvent(objectName(), QString::fromLatin1(name), [&] { (this->*handler)(); }); });
    };
    header_->onLookUp([this] { cmdHospNum_Click(); });
    // Both Apply buttons run the same ComputeAllDiscounts; chosenDiscount reads whichever type is
    // ticked.
    on(cmdApplyA_, &frmEntryOPMarkUp::ComputeAllDiscounts, "cmdApplyA_Click");
    on(cmdApplyB_, &frmEntryOPMarkUp::ComputeAllDiscounts, "cmdApplyB_Click");
    on(chkTypeA_, &frmEntryOPMarkUp::chkTypeA_Click, "chkTypeA_Click");
    on(chkTypeB_, &frmEntryOPMarkUp::chkTypeB_Click, "chkTypeB_Click");
    // Enter in the mark-up box goes back to the cell editor when it is open.
    connect(txtMarkUp_, &QLineEdit::returnPressed, this, [this] {
        if (entry().editor().isOpen()) entry().editor().textBox()->setFocus();
    });
}

void frmEntryOPMarkUp::loadWindow() {
    setGrid();
    // A PatientID set before loading preloads that visit into the header.
    if (!PatientID.isEmpty()) header_->showVisit(party_, PatientID);
    // The discount groups and Apply buttons stay disabled until a tick enables its own group.
    for (QWidget* w : std::initializer_list<QWidget*>{TypeA_, TypeB_, cmdApplyA_, cmdApplyB_}) w->setEnabled(false);
    fillDiscountRates(*cmbA_, *cmbB1_, *cmbB2_);
}

void frmEntryOPMarkUp::gridReset() {
    FlexGrid& g = *grid();
    const int w = gridLayoutTwips();
    // Example: w = 16000 gives u = 1000, so the description and remarks are 5000, dosage to amount
    // 2000 each, and every column after remarks is 1000.
    const int u = static_cast<int>(vb::Round(w / 16.0));
    const int widths[kCols] = {400, u, 5 * u, 2 * u, 2 * u, 2 * u, 2 * u, 5 * u, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
    // Code is wider than u: 1000 + 400 = 1400 twips for w = 16000.
    g.setColWidth(colCode, static_cast<int>(vb::Round(w / 16.0 + 400)));
    // The per-item records go with the grid, so prices of earlier items do not carry over.
    extra_.clear();
    // Each label is cleared only when it has been created.
    for (QLabel* l : {lblGross_, lblDiscount_, header_->lblNet})
        if (l) l->clear();
}

QStringList frmEntryOPMarkUp::renderLine(const ChargeLine& l) const {
    // Here an item needs an id; a description alone does not count.
    const bool item = !l.itemId.isEmpty();
    // value() gives an empty Extra for an id without a record, so such a line shows blank extra
    // cells.
    const Extra x = extra_.value(l.itemId);
    // After Remarks: unit price, then "*" for a discounted line or else the GSIS amount, the
    // discount, the gross when discounted or else the amount, entry price, over-stock choice, list
    // cost and mark-up.
    return {l.itemId,
            l.description,
            l.dosageId,
            l.quantityText,
            item ? plain(l.stockOnHand) : QString(),
            l.amountText,
            l.remark,
            l.unitText,
            l.discounted ? QStringLiteral("*") : x.gsis,
            l.discounted ? vb::Format(l.discount, QStringLiteral("########0.00")) : QString(),
            l.discounted ? vb::Format(l.gross, QStringLiteral("###0.00")) : l.amountText,
            x.entryPrice,
            l.overStockChoice,
            x.listCost,
            x.markUp};
}

// ---- The visit.

void frmEntryOPMarkUp::cmdHospNum_Click() {
    if (!askToDropLines()) return;
    // Cleared first so the previous visit's approval is never posted with a new visit.
    lateApprover_.clear();
    header_->lookUp(party_, OutPatientSearch(), [this](const ChargeParty& visit) { return lateChargesAllowed(visit); });
}

// A visit closed for charges takes late charges only when open for them and approved by a supervisor;
// a visit charged to the patient's own account, or admitted today, always takes them.
bool frmEntryOPMarkUp::lateChargesAllowed(const ChargeParty& visit) {
    const QString id = visit.idNum.trimmed();
    // Any one of three conditions lets the visit through without asking: OkeyChargeOPD, the
    // hospital number equal to the account number, or admission today.
    if (OkeyChargeOPD(id) || visit.hospitalNumber == visit.accountNumber || IsOPDAdmittedToday(id)) return true;
    // Otherwise the visit needs late charges opened; without them the look-up is refused.
    if (!HasOPDLateCharges(id)) {
        MsgBox(QStringLiteral("The Patient's account is not open for Late Charges. Kindly coordinate with the PARS Section!"), vbInformation,
               kMessage);
        return false;
    }
    // A non-empty answer from the supervisor prompt is kept and handed to the posting as the
    // approver; an empty one refuses the visit.
    lateApprover_ = frmDeletePassword::Ask(false);
    if (!lateApprover_.isEmpty()) return true;
    MsgBox(QStringLiteral("Patient bill is closed.  You are not allowed to enter charges."), vbInformation, kMessage);
    return false;
}

void frmEntryOPMarkUp::cmdAcctNum_Click() { header_->lookUpAccount(); }

void frmEntryOPMarkUp::cmdDocCode_Click() { header_->lookUpDoctor(); }

bool frmEntryOPMarkUp::newPatient() const { return header_->newPatient; }

// ---- Prices.

// The mark-up must be typed, as a number from 0 up, before a cell is committed and before a save.
bool frmEntryOPMarkUp::markUpTyped() {
    // readTypedMarkUp either accepts the text or carries the refusal message shown below.
    const TypedRate m = readTypedMarkUp(txtMarkUp_->text());
    if (m.ok()) return true;
    MsgBox(m.refusal, vbInformation, QStringLiteral("MARK-UP"));
    txtMarkUp_->setFocus();
    // The text is selected so typing replaces it.
    txtMarkUp_->selectAll();
    return false;
}

// Every cell commit needs the mark-up, whatever the row or column.
bool frmEntryOPMarkUp::cellCommitAllowed(int, int) { return markUpTyped(); }

void frmEntryOPMarkUp::quantityOptions(int, QuantityOptions& opt, QuantityInput&) {
    // Fractional quantities are allowed; short stock is refused only for KQV when gAllowZeroOnHand
    // is set.
    opt.allowFraction = true;
    opt.refuseShortStock = clientIs("KQV") && mdlMain.gAllowZeroOnHand;
}

// An item entered costs its list cost plus the mark-up (the out-patient price for an account that takes
// it); a substitute costs its selling price; a quantity makes the amount, unrounded price times quantity.
bool frmEntryOPMarkUp::priceByWindow(int row, PriceStage stage) {
    ChargeLine& l = entry().line(row);
    if (stage != PriceStage::Quantity) {
        libDrug::DrugObject& d = drugObject(objectName());  // the item the line just took
        // operator[] creates the record for a new id; the same item on two rows shares one record.
        Extra& x = extra_[l.itemId];
        const double listCost = GetListCost(l.itemId).toDouble();
        double unit = 0;
        if (stage == PriceStage::Entry) {
            const double markUp = readTypedMarkUp(txtMarkUp_->text()).value.toDouble();
            // Example: list cost 50 and mark-up 20 give 50 + 50 × 20 / 100 = 60; when the header's
            // outPrice is set, the out-patient selling price is taken instead and the mark-up is
            // only recorded.
            unit = header_->outPrice() ? d.Invent().SellingPriceOut.toDouble() : listCost + listCost * markUp / 100;
            x.markUp = plain(markUp);
        } else {
            // Any stage other than Entry and Quantity takes the selling price, out-patient or
            // in-patient by the header's outPrice.
            unit = (header_->outPrice() ? d.Invent().SellingPriceOut : d.Invent().SellingPriceIn).toDouble();
        }
        // The unit price is set both as text and as Currency, and also becomes the reference
        // price.
        l.unitText = x.entryPrice = plain(unit);
        l.unitPrice = l.referencePrice = Currency::fromDouble(unit);
        x.listCost = plain(listCost);
        x.gsis = GetGSISAmount(l.itemId).toString();
        // A substitute stops once priced; an entry goes on to recompute its amount.
        if (stage == PriceStage::Substitute) return true;
    }
    const double q = vb::Val(l.quantityText);
    // Example: unit "60" and quantity 3 give "180.00"; a zero, negative or non-numeric quantity
    // leaves the amount blank and zero.
    l.amountText = q > 0 ? vb::Format(vb::Val(l.unitText) * q, kTotal) : QString();
    l.amount = Currency::fromDouble(vb::Val(l.amountText));
    // A new amount starts without a discount; Apply takes it again.
    l.gross = l.amount;
    l.discount = Currency();
    l.discounted = false;
    return true;
}

void frmEntryOPMarkUp::showTotals(TotalsStep) {
    // The gross comes from the document itself, while the discount and net come from TotalDiscount
    // and TotalCharges.
    const ChargeDocument d = document();
    lblGross_->setText(vb::moneyText(d.gross(), kTotal));
    lblDiscount_->setText(TotalDiscount());
    header_->lblNet->setText(TotalCharges());
}

// ---- Discounts.

LineDiscount frmEntryOPMarkUp::chosenDiscount() const {
    LineDiscount d;
    // Type A leaves the type at its default and takes cmbA; otherwise type B takes both B combos,
    // even when B is unticked.
    if (chkTypeA_->isChecked()) {
        d.rate = rateFromText(cmbA_->currentText());
    } else {
        d.type = LineDiscount::Type::B;
        d.rate = rateFromText(cmbB1_->currentText());
        d.secondRate = rateFromText(cmbB2_->currentText());
    }
    return d;
}

QString frmEntryOPMarkUp::TotalDiscount() const { return vb::moneyText(document().discount(), kTotal); }

void frmEntryOPMarkUp::ComputeAllDiscounts() {
    const LineDiscount d = chosenDiscount();
    // Lines are numbered from 1 to lineCount.
    for (int r = 1; r <= entry().lineCount(); ++r) {
        ChargeLine& l = entry().line(r);
        // A line qualifies only when its base is above zero, taken from the gross once discounted
        // and from the amount otherwise, so blank and zero rows are skipped.
        if (!((l.discounted ? l.gross : l.amount) > Currency())) continue;
        applyLineDiscount(l, d);
        entry().redraw(r);
    }
    // Totals are refreshed once, after every line has been redrawn.
    showTotals(TotalsStep::Item);
}

void frmEntryOPMarkUp::RemoveDiscounts() {
    for (int r = 1; r <= entry().lineCount(); ++r) {
        ChargeLine& l = entry().line(r);
        if (!l.discounted) continue;
        // An empty LineDiscount takes the discount off; the GSIS amount is cleared too, so that
        // cell is blank afterwards.
        applyLineDiscount(l, LineDiscount());
        extra_[l.itemId].gsis.clear();
        entry().redraw(r);
    }
    showTotals(TotalsStep::Item);
}

// One type at a time: ticking one unticks the other (taking its discounts off); unticking takes them off.
void frmEntryOPMarkUp::chkTypeA_Click() {
    if (chkTypeA_->isChecked()) {
        // setChecked does not emit clicked, so B's handler is called directly to reset its combos
        // and take its discounts off.
        if (chkTypeB_->isChecked()) {
            chkTypeB_->setChecked(false);
            chkTypeB_Click();
        }
        TypeB_->setEnabled(false);
        for (QComboBox* c : {cmbB1_, cmbB2_})
            if (c->count()) c->setCurrentIndex(0);
    } else {
        // Unticking A takes every line discount off and resets cmbA.
        RemoveDiscounts();
        if (cmbA_->count()) cmbA_->setCurrentIndex(0);
    }
    // The group and its Apply button follow the tick.
    TypeA_->setEnabled(chkTypeA_->isChecked());
    cmdApplyA_->setEnabled(chkTypeA_->isChecked());
}

void frmEntryOPMarkUp::chkTypeB_Click() {
    if (chkTypeB_->isChecked()) {
        if (chkTypeA_->isChecked()) {
            chkTypeA_->setChecked(false);
            // Same as in chkTypeA_Click: A's handler, now unticked, takes A's discounts off and
            // resets cmbA.
            chkTypeA_Click();
        }
        TypeA_->setEnabled(false);
        if (cmbA_->count()) cmbA_->setCurrentIndex(0);
    } else {
        for (QComboBox* c : {cmbB1_, cmbB2_})
            if (c->count()) c->setCurrentIndex(0);
        RemoveDiscounts();
    }
    // The group and its Apply button follow the tick.
    TypeB_->setEnabled(chkTypeB_->isChecked());
    cmdApplyB_->setEnabled(chkTypeB_->isChecked());
}

// ---- Saving and printing.

bool frmEntryOPMarkUp::Save(int mode) {
    // Mode 1 needs a requesting doctor; the code box is tested untrimmed.
    if (mode == 1 && header_->txtDocCode->text().isEmpty()) {
        MsgBox(QStringLiteral("pls add requesting doctor.."), vbInformation, QStringLiteral("Message"));
        header_->txtDocCode->setFocus();
        return false;
    }
    return ChargeWindow::Save(mode);
}

bool frmEntryOPMarkUp::validateExtra() {
    // A ticked type whose discounts total "0.00" asks first, and any answer but Yes stops the
    // save; the mark-up is checked only after that.
    if ((chkTypeA_->isChecked() || chkTypeB_->isChecked()) && TotalDiscount() == QLatin1String("0.00") &&
        MsgBox(QStringLiteral("The discount has not been applied. Do you wish to save without it?"), vbQuestion + vbYesNo) != vbYes)
        return false;
    return markUpTyped();
}

void frmEntryOPMarkUp::preparePosting(PostingPolicy& policy, PostingDocument& doc, int) {
    header_->readParty(party_);
    // The account posted is the header's trimmed account text, which replaces the one readParty
    // set.
    party_.accountNumber = header_->txtAcctNum->text().trimmed();
    using Step = PostingPolicy::Step;
    // Here the custom step comes before the id check.
    policy.lineSteps = {Step::StockCard, Step::Custom, Step::VerifyId};
    // With switch 22 on, the series is keyed by the trimmed patient id; otherwise the key is
    // empty.
    doc.seriesKey = IsPharmaSwitchOn(QStringLiteral("22")) ? header_->txtIDNum->text().trimmed() : QString();
    // Empty unless the look-up asked for a late-charge approval.
    doc.approver = lateApprover_;
}

// The company-medicine record: the line's price, list cost and the window's mark-up, under the slip.
void frmEntryOPMarkUp::postLineRecord(const ChargeLine& l, const PostingLine& row, const QString& number) {
    // The price comes from the line's unit text and the list cost from the record made at entry,
    // while the mark-up is read from the box as it stands at saving; an id without a record gives
    // a list cost of 0.
    postCompanyMedicine(row, number, Currency::fromDouble(vb::Val(l.unitText)), readTypedMarkUp(txtMarkUp_->text()).value.toDouble(),
                        Currency::fromDouble(vb::Val(extra_.value(l.itemId).listCost)));
}

// The slip's lines are staged again from the posted rows, then its copies print.
void frmEntryOPMarkUp::printSlip() {
    // Station of the trimmed patient id, printed on the slip.
    QString station = GetStationID(header_->txtIDNum->text().trimmed(), QString());
    static const std::pair<const char*, const char*> names[] = {
        {"OR", "Operating Room"}, {"ER", "Emergency Room"}, {"DR", "Delivery Room"}, {"RR", "Recovery Room"}};
    // The four room codes print as full names; any other station prints as returned.
    for (const auto& [code, name] : names)
        if (station == QLatin1String(code)) station = QString::fromLatin1(name);
    // The posted id and last slip number are used, not the header's.
    const QString id = postedIdNum(), slip = lastSlip();
    // restagePostedSlip's result goes into the slip arguments as their third value.
    ChargeSlipArgs a = header_->slipArgs(id, slip, restagePostedSlip(id, slip));
    a.Station = station;
    SlipPrintPolicy policy;
    policy.reportFile = QStringLiteral("OPDChargeSlip.rpt");
    // Copies only, with no viewer.
    policy.road = SlipPrintPolicy::Road::CopiesOnly;
    policy.outPatientCopies = true;
    policy.reprintRoad = reprint::postedOutPatient();
    SlipPrinter(policy).print(a);
}

void frmEntryOPMarkUp::clearHeader() {
    // The mark-up and approver are emptied with the header, so cell commits are refused until a
    // new mark-up is typed.
    header_->clear();
    txtMarkUp_->clear();
    lateApprover_.clear();
}


}  // namespace rv
