/*
 * Company-medicine window: frmEntry built from its own description, pricing each line itself as
 * list cost plus a percentage typed into a mark-up box added to the patient header. Each priced
 * item's mark-up and list cost are kept in costs_, keyed by item code; renderLine shows them and
 * postLineRecord writes them. The mark-up is checked before any cell is committed and before any
 * save. Posting swaps the base line steps for a list holding a Custom step, which writes the
 * company record per line. Clearing the header empties both the box and costs_.
 */
#include "entry/frmEntryMarkup.h"
#include "ui_frmEntry.h"
#include "charging/Discounts.h"
#include "charging/DocumentPoster.h"
#include "charging/PricingRules.h"
#include "common/ChargeSlipNumbers.h"
#include "common/OutPatientCharges.h"
#include "common/Staging.h"
#include "common/mdlMain.h"
#include "entrykit/EntryGrid.h"
#include "platform/Geometry.h"
#include "platform/GridEditor.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>

namespace rv {

namespace {

using C = GridEditor::Companion;
using vb::plain;

// Builds the description handed to the protected frmEntry constructor. It sets the layout, which
// columns map to code, quantity and amount, and the pricing and posting rules.
ChargeWindowDescription companyDescription() {
    ChargeWindowDescription s;
    s.objectName = QStringLiteral("frmEntryMarkup");
    s.title = QStringLiteral("COMPANY MEDICINES (DIFFERENT MARKUP)");
    // w is a sixteenth of the grid's width.
    const int w = qRound(pixelsToTwips(940) / 16.0);
    // The zero-width entries keep the MarkUpIn, MarkUpOut and list-cost-adjacent columns in the
    // grid but hidden.
    s.columns = {{"<#", 400},
                 {"<Code", w + 400, true, C::Button, 20},
                 {"<Product Description", 5 * w},
                 {"<Dosage Frq.", 2 * w, true, C::Button, 8},
                 {">Quantity", 2 * w, true, C::Spinner, 5, true},
                 {">Stock", 2 * w},
                 {">Amount", 2 * w},
                 {"<Remarks", 5 * w, true},
                 {"< MarkUpIn", 0},
                 {"< MarkUpOut", 0},
                 {"", 500},
                 {"", 500},
                 {"", 0},
                 {"", 1000}};
    s.col = {frmEntryMarkup::colCode, frmEntryMarkup::colDesc, frmEntryMarkup::colDosage, frmEntryMarkup::colQty,
             frmEntryMarkup::colStock, frmEntryMarkup::colAmount, frmEntryMarkup::colRemarks};
    // The window prices its lines itself (priceByWindow).
    s.entryRules = s.quantityRules = s.substituteRules = &PricingRules::inPatientEntry();
    s.stockCard.stagePrint = true;
    s.posting.right = UserRights::ManualPosting;
    s.gridCaption = QStringLiteral("&List of Requests");
    s.postedCaption = QStringLiteral("&List of Posted Medicines");
    s.clearRowQuestion = QStringLiteral("Are you sure to delete the request?");
    // No approver is asked for on save; preparePosting takes the approver from the patient look-up
    // instead.
    s.askApprover = false;
    s.logOverStock = true;
    return s;
}

}  // namespace

// Passing true marks the base window as the company-medicine kind, which drops its cash-basis
// choices.
frmEntryMarkup::frmEntryMarkup(QWidget* parent) : frmEntry(companyDescription(), true, parent) {
    cmdPrintSave_->setText(QStringLiteral("&Print"));
    ui->fraPatInfo->setTitle(QStringLiteral("Patient Information"));
    // The header shows no station, room, age or sex, no flags and no legend.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lblSC, ui->lblMarkUp, ui->lblRoomClass, ui->Label1_4, ui->lblPatInfo_1, ui->Label1_5,
                                                      ui->lblPatInfo_4, ui->Label1_9, ui->lblPatInfo_8, ui->Label1_10, ui->lblPatInfo_9,
                                                      ui->lblTorvena, ui->lblExecPackage, ui->Label5, ui->Frame4})
        w->setVisible(false);
    // The box is created in code and placed in row 4 of the patient layout. It takes at most five
    // characters.
    txtMarkUp_ = new QLineEdit(ui->fraPatInfo);
    txtMarkUp_->setObjectName(QStringLiteral("txtMarkUp"));
    txtMarkUp_->setMaxLength(5);
    txtMarkUp_->setMaximumWidth(70);
    txtMarkUp_->setAlignment(Qt::AlignCenter);
    auto* label = new QLabel(QStringLiteral("COMPANY MARKUP:"), ui->fraPatInfo);
    label->setBuddy(txtMarkUp_);
    ui->gPatient->addWidget(label, 4, 0);
    ui->gPatient->addWidget(txtMarkUp_, 4, 1);
    // Enter in the mark-up box goes back to the cell editor.
    connect(txtMarkUp_, &QLineEdit::returnPressed, this, [this] {
        // While the grid is disabled, Enter leaves focus in the box.
        if (!grid()->isEnabled()) return;
        grid()->setFocus();
        entry().openEditor();
        if (entry().editor().isOpen()) entry().editor().textBox()->setFocus();
    });
}

frmEntryMarkup::~frmEntryMarkup() = default;

QStringList frmEntryMarkup::renderLine(const ChargeLine& l) const {
    // An item not yet priced gets a default-constructed Cost.
    const Cost c = costs_.value(l.itemId);
    // Blank lines show empty stock, price and mark-up cells. The same mark-up fills both the
    // MarkUpIn and MarkUpOut cells.
    const bool item = !l.isBlank();
    return {l.itemId,
            l.description,
            l.dosageId,
            l.quantity > 0 ? plain(l.quantity) : QString(),
            item ? plain(l.stockOnHand) : QString(),
            l.amountText,
            l.remark,
            l.unitText,
            item ? plain(l.referencePrice.toDouble()) : QString(),
            item ? plain(c.markup) : QString(),
            item ? plain(c.markup) : QString(),
            l.overStockChoice,
            item ? plain(c.listCost) : QString()};
}

void frmEntryMarkup::fillHeader(const AdmittedPatient& p) {
    // The leading spaces pad the shown values. Slot 5 shows the slip number the admission would
    // get, before anything is posted.
    ui->txtFind->setText(u' ' + p.admission);
    setPatInfo(0, u' ' + p.hospitalNumber);
    setPatInfo(2, u' ' + p.name);
    ui->txtDocCode->setText(p.doctorId);
    setPatInfo(3, u' ' + p.doctor);
    setPatInfo(7, p.company);
    setPatInfo(5, PreviewChargeSlipNumber(p.admission));
}

void frmEntryMarkup::showTotals(TotalsStep) {
    // Totals stay unchanged until a patient is loaded.
    if (!patient_.empty()) setPatInfo(6, TotalCharges() + u' ');
}

// The price needs the mark-up as a number from 0 up: an empty box, a text that is no number or a mark-up
// below 0 is told and asked for again, before a cell is committed and before a save.
bool frmEntryMarkup::markUpTyped() {
    const TypedRate m = readTypedMarkUp(txtMarkUp_->text());
    if (m.ok()) return true;
    MsgBox(m.refusal, vbInformation, QStringLiteral("MARK-UP"));
    txtMarkUp_->setFocus();
    txtMarkUp_->selectAll();
    return false;
}

bool frmEntryMarkup::cellCommitAllowed(int, int) { return markUpTyped(); }

// The base checks run first; the mark-up is checked only if they pass.
bool frmEntryMarkup::validateExtra() { return frmEntry::validateExtra() && markUpTyped(); }

// List cost plus the typed mark-up, unrounded; the amount at two decimals.
bool frmEntryMarkup::priceByWindow(int row, PriceStage stage) {
    ChargeLine& l = entry().line(row);
    // Every stage except Quantity recomputes the unit price. For example, list cost 100 with
    // mark-up 12.5 gives 100 + 12.5/100 × 100 = 112.5.
    if (stage != PriceStage::Quantity) {
        const double m = readTypedMarkUp(txtMarkUp_->text()).value.toDouble();
        const double cost = GetListCost(l.itemId).toDouble();
        const double unit = cost + m / 100 * cost;
        // One entry per item code: two rows of the same item share it, and the last pricing wins.
        costs_.insert(l.itemId, {m, cost});
        l.unitPrice = l.referencePrice = Currency::fromDouble(unit);
        l.unitText = plain(unit);
    }
    // With quantity 3 the amount is 112.5 × 3 = 337.50. The Substitute stage and a zero quantity
    // leave the amount as it was.
    if (l.quantity > 0 && stage != PriceStage::Substitute) {
        const ShownMoney a = showMoney(l.unitPrice * l.quantity, QStringLiteral("###0.00"));
        l.amount = a.value;
        l.amountText = a.text;
    }
    return true;
}

void frmEntryMarkup::quantityOptions(int, QuantityOptions& options, QuantityInput& input) {
    options.requireMarkup = true;
    options.allowFraction = true;
    // Short stock is refused only for that client, and only when zero on-hand is allowed.
    options.refuseShortStock = clientIs("KQV") && mdlMain.gAllowZeroOnHand;
    input.markupText = txtMarkUp_->text();
}

bool frmEntryMarkup::Save(int mode) {
    // Only Save-and-Print needs a requesting doctor; SaveOnly and Preview go straight to the base
    // save.
    if (mode == SaveAndPrint && ui->txtDocCode->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("pls add requesting doctor.."), vbInformation, QStringLiteral("Message"));
        ui->txtDocCode->setFocus();
        return false;
    }
    return frmEntry::Save(mode);
}

void frmEntryMarkup::preparePosting(PostingPolicy& policy, PostingDocument& doc, int mode) {
    frmEntry::preparePosting(policy, doc, mode);
    using Step = PostingPolicy::Step;
    // This replaces the base line steps rather than extending them. Staging is added only when the
    // slip is also printed.
    policy.lineSteps = {Step::StockCard, Step::Custom, Step::VerifyId};
    if (mode == SaveAndPrint) policy.lineSteps.push_back(Step::Staging);
    doc.approver = lookupApprover_;
}

// Every posted line also writes the company record: its price and list cost, and the mark-up the box
// holds when the save runs.
void frmEntryMarkup::postLineRecord(const ChargeLine& l, const PostingLine& line, const QString& number) {
    const Cost cost = costs_.value(l.itemId);
    // The list cost comes from the value stored when the line was priced, while the mark-up is
    // read from the box again.
    postCompanyMedicine(line, number, l.unitPrice, readTypedMarkUp(txtMarkUp_->text()).value.toDouble(), Currency::fromDouble(cost.listCost));
}

void frmEntryMarkup::printSlip() {
    frmEntry::printSlip();
    // The shared report is reset after the base print.
    mdlMain.gReport.reset();
}

void frmEntryMarkup::clearHeader() {
    frmEntry::clearHeader();
    txtMarkUp_->clear();
    // Emptying costs_ makes the next patient's lines be priced afresh.
    costs_.clear();
}

}  // namespace rv
