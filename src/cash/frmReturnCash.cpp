/*
 * Builds the cash customer's credit advice window on the ChargeWindow frame: a receipt header
 * above the frame's grid, with one Credit kept beside each grid line for what the receipt line
 * carries that ChargeLine does not. The OR number look-up loads the payee and a fresh grid. Each
 * code cell opens frmPostedOR on that receipt and copies the chosen line into the ChargeLine and
 * its Credit. The quantity cell prices the line and scales its per-unit discount and VAT.
 * showTotals sums the lines with quantities into charges, discount, adjustment and net. Save
 * checks approval and the lines, sends every savable line to advice::SaveCreditAdvice, marks them
 * posted and keeps the advice number for the slip and the reprint.
 */
#include "cash/frmReturnCash.h"
#include "cash/AdviceSlip.h"
#include "cash/frmPostedOR.h"
#include "charging/CreditAdvice.h"
#include "common/Helpers.h"
#include "common/mdlMain.h"
#include "entrykit/ChargeHeader.h"
#include "platform/FlexGrid.h"
#include "platform/GridEditor.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "session/CurrentSession.h"
#include "session/frmDeletePassword.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace rv {

namespace {

// Describes the grid to the frame: 17 columns, of which only Code (through a button) and Quantity
// (through a spinner of at most five characters) are edited. The columns after Amount have width 0
// and hold the receipt line's credit data that renderLine fills.
ChargeWindowDescription adviceDescription() {
    ChargeWindowDescription s;
    s.objectName = QStringLiteral("frmReturnCash");
    s.title = QStringLiteral("Credit Advise");
    s.party = ChargeParty::Kind::CashCustomer;
    const std::pair<const char*, int> heads[] = {
        {"<#", 400},          {"<OR Number", 1500}, {"<Code", 800}, {"<Product Description", 3000}, {"<Qty. Issued", 1100},
        {"<Quantity", 1000},  {"<Unit Price", 1500}, {"<Stock", 1000}, {"<Amount", 1500}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
        {"", 0},              {"", 0},              {"", 0}};
    for (int c = 0; c < frmReturnCash::kCols; ++c) {
        EntryColumn col;
        col.header = QString::fromLatin1(heads[c].first);
        col.twips = heads[c].second;
        col.editable = c == frmReturnCash::colCode || c == frmReturnCash::colQty;
        col.companion = c == frmReturnCash::colCode  ? GridEditor::Companion::Button
                        : c == frmReturnCash::colQty ? GridEditor::Companion::Spinner
                                                     : GridEditor::Companion::None;
        col.numeric = c == frmReturnCash::colQty;
        col.maxLength = c == frmReturnCash::colQty ? 5 : 0;
        s.columns.push_back(col);
    }
    // Tells the frame where code, description, quantity, stock and amount sit; the enum has no
    // dosage or remarks column, so those are -1.
    s.col.code = frmReturnCash::colCode;
    s.col.desc = frmReturnCash::colDesc;
    s.col.dosage = -1;
    s.col.qty = frmReturnCash::colQty;
    s.col.stock = frmReturnCash::colStock;
    s.col.amount = frmReturnCash::colAmount;
    s.col.remarks = -1;
    s.posting.right = UserRights::Returned;
    s.gridCaption = QStringLiteral("List Of Posted Medicines for CM");
    s.clearRowCaption = QStringLiteral("Remove Line");
    return s;
}

// Two decimals, a tie to the even digit (the window's "0.00" amounts).
Currency cents(Currency v) { return v.roundedHalfEven(2); }
// Amounts shown as FormatAmount shows them, passed through a double.
QString amountText(Currency v) { return FormatAmount(v.toDouble()); }

}  // namespace

frmReturnCash::frmReturnCash(QWidget* parent) : ChargeWindow(adviceDescription(), parent) {
    QVBoxLayout* slot = headerLayout();
    auto* fra = new QGroupBox(QStringLiteral("Patient Information"), headerSlot());
    fra->setObjectName(QStringLiteral("fraPatInfo"));
    auto* g = new QGridLayout(fra);
    txtORNumber_ = new QLineEdit(fra);
    txtORNumber_->setObjectName(QStringLiteral("txtORNumber"));
    cmdORNumber_ = new QPushButton(QStringLiteral("..."), fra);
    cmdORNumber_->setObjectName(QStringLiteral("cmdORNumber"));
    cmdORNumber_->setAutoDefault(false);
    lblPayee_ = new QLabel(fra);
    lblPayee_->setObjectName(QStringLiteral("lblPayee"));
    lblPayee_->setMinimumWidth(300);
    lblTotal_ = new QLabel(fra);
    lblTotal_->setObjectName(QStringLiteral("lblTotal"));
    lblTotal_->setMinimumWidth(120);
    g->addWidget(new QLabel(QStringLiteral("OR Number:"), fra), 0, 0);
    g->addWidget(txtORNumber_, 0, 1);
    g->addWidget(cmdORNumber_, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Payee Name:"), fra), 1, 0);
    g->addWidget(lblPayee_, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Total Charges:"), fra), 0, 3);
    g->addWidget(lblTotal_, 0, 4);
    // As the slip reads: the total charges, what comes off them (each shown only when there is some), then
    // what the advice gives back.
    auto figure = [fra](const char* name) {
        auto* l = new QLabel(fra);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(120);
        return l;
    };
    lblDiscountCaption_ = new QLabel(QStringLiteral("Less discount:"), fra);
    lblDiscount_ = figure("lblDiscount");
    lblAdjustmentCaption_ = new QLabel(QStringLiteral("Adjustment to the amount paid:"), fra);
    lblAdjustment_ = figure("lblAdjustment");
    g->addWidget(lblDiscountCaption_, 1, 3);
    g->addWidget(lblDiscount_, 1, 4);
    g->addWidget(lblAdjustmentCaption_, 2, 3);
    g->addWidget(lblAdjustment_, 2, 4);
    lblNet_ = figure("lblNet");
    g->addWidget(new QLabel(QStringLiteral("Net credit:"), fra), 3, 3);
    g->addWidget(lblNet_, 3, 4);
    // Discount and adjustment start hidden, as both are zero.
    showApart({}, {});
    g->setColumnStretch(5, 1);
    slot->addWidget(fra);

    // The frame's buttons with this window's captions; no posted list here, a reprint instead.
    cmdPrintSave_->setText(QStringLiteral("Print/Save Entry"));
    cmdSave_->setText(QStringLiteral("Save Entry"));
    cmdClose_->setText(QStringLiteral("Close this Window"));
    cmdPosted_->hide();
    cmdClearRow_->setObjectName(QStringLiteral("cmdRemoveLine"));
    cmdReprint_ = new QPushButton(QStringLiteral("Reprint CM"), this);
    cmdReprint_->setObjectName(QStringLiteral("cmdReprint"));
    cmdReprint_->setAutoDefault(false);
    // Hidden until Save writes an advice.
    cmdReprint_->hide();
    // The reprint button goes just before Print/Save when the body's last item is a horizontal
    // button row; otherwise it is not placed in any layout.
    if (auto* buttons = qobject_cast<QHBoxLayout*>(body()->itemAt(body()->count() - 1)->layout()))
        buttons->insertWidget(buttons->indexOf(cmdPrintSave_), cmdReprint_);

    // Esc takes the pharmacist to "Close this Window" instead of dropping the advice at once.
    onEscape([this] { cmdClose_->setFocus(); });

    // The ... button and Enter in the number field run the same look-up.
    connect(cmdORNumber_, &QPushButton::clicked, this,
            [this] { guardEvent(objectName(), QStringLiteral("cmdORNumber_Click"), [&] { cmdORNumber_Click(); }); });
    connect(txtORNumber_, &QLineEdit::returnPressed, this,
            [this] { guardEvent(objectName(), QStringLiteral("txtORNumber_KeyPress"), [&] { cmdORNumber_Click(); }); });
    connect(cmdReprint_, &QPushButton::clicked, this,
            [this] { guardEvent(objectName(), QStringLiteral("cmdReprint_Click"), [&] { cmdReprint_Click(); }); });
}

frmReturnCash::~frmReturnCash() = default;

void frmReturnCash::loadWindow() { setGrid(); }

// One empty Credit per frame line. credit(row) reads credits_[row - 1] with at(), so the vector
// must be sized before a row's Credit is touched.
void frmReturnCash::gridReset() { credits_.assign(static_cast<size_t>(entry().lineCount()), Credit()); }

// Emptying a line also drops what it kept of its receipt line.
void frmReturnCash::lineCleared(int row) { credit(row) = Credit(); }

const frmReturnCash::Credit& frmReturnCash::credit(const ChargeLine& l) const {
    static const Credit none;
    // The line's position in the frame's line vector; an index past credits_ gives the shared
    // empty Credit.
    const auto index = static_cast<size_t>(&l - entry().lines().data());
    return index < credits_.size() ? credits_[index] : none;
}

QStringList frmReturnCash::renderLine(const ChargeLine& l) const {
    // A line without an item renders as nothing.
    if (l.itemId.isEmpty()) return {};
    const Credit& c = credit(l);
    // Fills the columns from OR Number onward. The Stock column shows the receipt line's balance,
    // and discount and VAT stay blank until a quantity is typed.
    return {l.chargeSlip,
            l.itemId,
            l.description,
            plainNumber(l.issued),
            l.quantityText,
            vb::Format(l.unitPrice, QStringLiteral("0.00")),
            c.balance,
            l.amountText,
            plainNumber(c.returned),
            c.discountType,
            l.quantityText.isEmpty() ? QString() : amountText(c.discount),
            l.quantityText.isEmpty() ? QString() : amountText(c.vat),
            c.vatExempt ? QStringLiteral("Y") : QString(),
            plainNumber(c.discountRate),
            c.unitDiscount.toString(),
            c.unitVat.toString()};
}

// The lines' amounts (quantity x unit price), their share of the sale's discount and the last units'
// adjustment apart, and what the advice gives back: the amounts less the discount with the adjustment.
void frmReturnCash::showTotals(TotalsStep) {
    // Lines of 100.00 with a 20.00 discount and a 0.50 adjustment show Total Charges 100.00, Less
    // discount 20.00, adjustment 0.50 and Net credit 80.50.
    Currency charges, discount, adjustment;
    for (int r = 1; r <= entry().lineCount(); ++r) {
        // A line without a typed quantity adds nothing, even when an item is chosen.
        if (entry().line(r).quantityText.isEmpty()) continue;
        charges += entry().line(r).amount;
        discount += credit(r).discount;
        adjustment += credit(r).adjustment;
    }
    lblTotal_->setText(u' ' + vb::moneyText(charges, QStringLiteral("###0.00")));
    showApart(discount, adjustment);
    lblNet_->setText(u' ' + vb::moneyText(charges - discount + adjustment, QStringLiteral("###0.00")));
}

void frmReturnCash::showApart(Currency discount, Currency adjustment) {
    // lblNet_ is emptied here; showTotals sets it again after this call, and other callers leave
    // it blank.
    lblNet_->clear();
    const auto show = [](QLabel* caption, QLabel* value, Currency v) {
        // A zero figure hides both its caption and its value.
        caption->setVisible(!v.isZero());
        value->setVisible(!v.isZero());
        value->setText(v.isZero() ? QString() : u' ' + vb::moneyText(v, QStringLiteral("###0.00")));
    };
    show(lblDiscountCaption_, lblDiscount_, discount);
    show(lblAdjustmentCaption_, lblAdjustment_, adjustment);
}

// ---- The receipt.

void frmReturnCash::dropReceipt() {
    // Only the party's kind survives; the receipt's number, hospital number and name are dropped.
    const ChargeParty::Kind kind = party_.kind;
    party_ = ChargeParty();
    party_.kind = kind;
    lblPayee_->clear();
    lblTotal_->clear();
    showApart({}, {});
    setGrid();
    cmdSave_->setEnabled(false);
    cmdPrintSave_->setEnabled(false);
}

void frmReturnCash::cmdORNumber_Click() {
    // Another look-up starts another advice: typed lines are not carried over unasked.
    if (!askToDropLines()) return;
    // The typed text goes as it stands; the receipt's own number replaces it once found.
    const advice::Receipt receipt = advice::FindReceipt(txtORNumber_->text());
    if (!receipt.found) {
        MsgBox(QStringLiteral("Please Enter Valid OR Number."), vbInformation, QStringLiteral("Message"));
        // No earlier receipt stays behind a number that was refused.
        dropReceipt();
        txtORNumber_->setFocus();
        return;
    }
    txtORNumber_->setText(receipt.number);
    // The number stays locked while its receipt is loaded; clearHeader enables it again.
    txtORNumber_->setEnabled(false);
    lblPayee_->setText(receipt.payee);
    lblTotal_->clear();
    showApart({}, {});
    party_.idNum = receipt.number;
    party_.hospitalNumber = QStringLiteral("CASH");
    party_.name = receipt.payee;
    // The grid is set up before partyChanged, and then the cursor goes to row 1's code cell.
    setGrid();
    partyChanged();
    grid()->setRow(1);
    grid()->setCol(colCode);
    if (grid()->isEnabled()) {
        grid()->setFocus();
        entry().openEditor();  // the editor on the code column takes the keys: Enter opens the picker
    }
    // The editor starts empty whether or not it was opened.
    entry().editor().setText(QString());
}

void frmReturnCash::clearHeader() {
    txtORNumber_->clear();
    // Unlocks the OR number that a found receipt locked.
    txtORNumber_->setEnabled(true);
    cmdORNumber_->setEnabled(true);
    lblPayee_->clear();
    lblTotal_->clear();
    showApart({}, {});
}

// ---- The lines.

bool frmReturnCash::isItemExists(const QString& orNumber, const QString& itemId) {
    // Both values are trimmed and compared with the lines' stored receipt numbers and codes; the
    // same item from another receipt is not a duplicate.
    const QString receipt = vb::Trim(orNumber), item = vb::Trim(itemId);
    for (int r = 1; r <= entry().lineCount(); ++r) {
        const ChargeLine& l = entry().line(r);
        if (l.chargeSlip == receipt && l.itemId == item) {
            MsgBox(QStringLiteral("Item is already on the list!"), vbInformation);
            return true;
        }
    }
    return false;
}

bool frmReturnCash::enterItem(int row) {
    GridEditor& ed = entry().editor();
    // Without the receipt on file there is nothing to choose from; nothing is said.
    if (!advice::FindReceipt(vb::Trim(txtORNumber_->text())).found) return false;
    frmPostedOR picker(this);
    picker.ORNum = txtORNumber_->text();
    ShowModal(picker);
    // An empty ItemID comes from the picker's Cancel or from a line it refused.
    if (picker.ItemID.isEmpty()) return false;
    if (isItemExists(picker.ORNum, picker.ItemID)) return false;
    ChargeLine l;
    l.chargeSlip = picker.ORNum;
    l.itemId = picker.ItemID;
    l.description = picker.Description;
    l.issued = picker.Quantity;
    l.unitPrice = Currency::fromDouble(picker.UnitPrice);
    // A line taking another item starts without a quantity: no amount of the earlier item is kept.
    entry().line(row) = l;
    Credit& c = credit(row);
    // Reset before filling, so nothing of the row's earlier item stays.
    c = Credit();
    // The picker's quantity less balance, e.g. 10 less 4 gives 6 already credited.
    c.returned = vb::Val(picker.ReturnedQuantity);
    c.balance = picker.Balance;
    c.left = Currency::fromDouble(picker.Left);
    c.discountType = picker.DiscountType;
    // A receipt line of no quantity has no share per unit.
    if (picker.Quantity != 0) {
        // A 30.00 discount on 3 units gives 10.00 a unit; commitQuantity multiplies it by the
        // quantity typed.
        c.unitDiscount = Currency::fromDouble(picker.DiscountAmount / picker.Quantity);
        c.unitVat = Currency::fromDouble(picker.VatAmount / picker.Quantity);
    }
    c.vatExempt = picker.VatExempt;
    c.discountRate = picker.DiscountRate;
    // The code cell's editor shows the chosen code.
    ed.setText(l.itemId);
    entry().redraw(row);
    showTotals(TotalsStep::Item);
    return true;
}

bool frmReturnCash::commitQuantity(int row, const QString& text) {
    ChargeLine& l = entry().line(row);
    if (l.itemId.isEmpty()) return false;
    // Decimals are refused before the pattern check, so they get their own message.
    if (HasDecimals(text.trimmed())) {
        ShowInfoMessage(QStringLiteral("Invalid quantity because of the decimal."));
        return false;
    }
    // Only a whole number above 0 as typed: "-5" or "1,000" would post another value than the one shown.
    static const QRegularExpression typedNumber(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString typed = text.trimmed();
    // An empty entry passes here and is refused below as 0.
    if (!typed.isEmpty() && !typedNumber.match(typed).hasMatch()) {
        ShowInfoMessage(QStringLiteral("Quantity is invalid."));
        return false;
    }
    Credit& c = credit(row);
    // 10 issued with 4 credited before leaves 6: typing 7 shows the limit text, and typing 0 or
    // nothing is invalid.
    const double available = l.issued - c.returned;
    const double q = vb::Val(typed);
    if (q > available) {
        MsgBox(advice::QuantityLimitText(available), vbInformation);
        return false;
    }
    if (q == 0) {
        ShowInfoMessage(QStringLiteral("Quantity is invalid."));
        return false;
    }
    l.quantity = q;
    l.quantityText = vb::Format(q, QStringLiteral("#########0"));
    // 33.33 a unit times 3 gives 99.99; cents rounds a tie to the even digit.
    l.amount = cents(l.unitPrice * q);
    l.amountText = amountText(l.amount);
    c.discount = cents(c.unitDiscount * q);
    c.vat = cents(c.unitVat * q);
    // The line's last units give back what is left of what was paid for it, as the save settles it.
    c.adjustment = q == available ? c.left + c.discount - l.amount : Currency();
    entry().redraw(row);
    showTotals(TotalsStep::Quantity);
    return true;
}

bool frmReturnCash::CanSaveRow(int row) const {
    // Rows outside the frame's lines, and blank rows, are never saved.
    if (row < 1 || row > entry().lineCount() || BlankRow(row)) return false;
    const ChargeLine& l = entry().line(row);
    // A posted line is one that an earlier save in this window wrote.
    return l.quantity > 0 && !l.itemId.trimmed().isEmpty() && !l.chargeSlip.trimmed().isEmpty() && !l.posted;
}

int frmReturnCash::BlankRows() const {
    int n = 0;
    for (int r = 1; r <= entry().lineCount(); ++r) n += BlankRow(r) ? 1 : 0;
    return n;
}

QString frmReturnCash::NoSaveRows() const {
    QString rows;
    for (int r = 1; r <= entry().lineCount(); ++r)
        if (!BlankRow(r) && !CanSaveRow(r)) rows += u' ' + QString::number(r) + QStringLiteral(", ");
    rows.chop(2);
    return rows;
}

void frmReturnCash::cmdClearRow_Click() {
    const int row = grid()->Row();
    if (row >= 1 && row <= entry().lineCount() && !BlankRow(row)) {
        entry().closeEditor();
        entry().clearLine(row);
        lineCleared(row);
        entry().editor().setText(QString());
        showTotals(TotalsStep::ClearRow);
    }
    // The save buttons are set again whether or not a line was emptied.
    const bool can = canSave();
    cmdSave_->setEnabled(can);
    cmdPrintSave_->setEnabled(can);
    grid()->setCol(colCode);
}

// ---- Saving and printing.

bool frmReturnCash::Save(int mode) {
    // Cleared first, so printSlip after a failed save prints nothing.
    lastAdvice_.clear();
    adviceSaved_ = false;
    // Remarks are asked only when mode is 1; printSlip hands them to the slip.
    remarks_ = mode == 1 ? AskAdviceRemarks() : QString();
    // The approval is this save's own and is recorded beside the employee who enters the advice.
    QString approver;
    // With validation on, an empty answer from the password prompt stops the save before the lines
    // are checked.
    if (mdlMain.gHasValidation) {
        approver = frmDeletePassword::Ask(true);
        if (approver.isEmpty()) {
            MsgBox(QStringLiteral("Invalid Password."), vbInformation, QStringLiteral("MESSAGE"));
            return false;
        }
    }
    // Every line blank means there is nothing to save.
    if (BlankRows() == entry().lineCount()) {
        MsgBox(QStringLiteral("You have no entries yet."), vbExclamation, QStringLiteral("MESSAGE"));
        grid()->setFocus();
        return false;
    }
    // A line that cannot be saved would be lost unseen when the window clears: the save waits for it.
    const QString incomplete = NoSaveRows();
    if (!canSave() || !incomplete.isEmpty()) {
        MsgBox(QStringLiteral("You have incomplete entry in line # ") + incomplete, vbCritical, QStringLiteral("WARNING"));
        grid()->setFocus();
        return false;
    }
    // Both save buttons stay off while the advice is written.
    cmdSave_->setEnabled(false);
    cmdPrintSave_->setEnabled(false);
    advice::AdviceInput in;
    in.payee = lblPayee_->text();
    in.approver = approver;
    in.locationId = mdlMain.gLocationID;
    in.session = currentSession();
    std::vector<int> rows;
    for (int r = 1; r <= entry().lineCount(); ++r) {
        // Blank and posted lines are left out; the NoSaveRows check above ensures no other line is
        // skipped.
        if (!CanSaveRow(r)) continue;
        const ChargeLine& l = entry().line(r);
        const Credit& c = credit(r);
        advice::AdviceLine a;
        a.orNumber = l.chargeSlip;
        a.itemId = l.itemId;
        a.quantity = l.quantity;
        a.unitPrice = l.unitPrice;
        // The adjustment goes into the amount credited, while discount and VAT are sent apart.
        a.amount = l.amount + c.adjustment;
        a.discountType = c.discountType;
        a.discount = c.discount;
        a.vat = c.vat;
        a.vatExempt = c.vatExempt;
        a.discountRate = c.discountRate;
        // The line number is the grid row, so a blank row between lines leaves a gap in the
        // numbering.
        a.lineNumber = r;
        in.lines.push_back(a);
        // Keeps which grid rows went into the advice, so they can be marked posted.
        rows.push_back(r);
    }
    advice::AdviceSaved saved;
    try {
        saved = advice::SaveCreditAdvice(in);
    } catch (const std::exception& e) {
        // Rolled back whole; the pharmacist is told what failed, IT finds the database's text in the log.
        raiseSaveFailure(QStringLiteral("The credit advice of OR# %1").arg(vb::Trim(txtORNumber_->text())), e);
    }
    // Nothing is marked posted unless the advice was saved.
    if (!saved.saved) return false;
    // Posted lines fail CanSaveRow, so a later save in this window does not send them again.
    for (int r : rows) entry().line(r).posted = true;
    lastAdvice_ = saved.number;
    cmdReprint_->show();
    adviceSaved_ = true;
    return true;
}

// The window empties after a save: it says which advice was written.
void frmReturnCash::afterSave() {
    // A print that failed said it already, in its one message.
    if (adviceSaved_ && !printFailureTold()) MsgBox(QStringLiteral("Credit advice %1 was saved.").arg(lastAdvice_), vbInformation);
    // Reset so a later afterSave without a new advice says nothing.
    adviceSaved_ = false;
    ChargeWindow::afterSave();
}

// Print/Save prints the slip of the advice this save wrote, read back from the billing database.
void frmReturnCash::printSlip() {
    // Without an advice from this save there is no slip.
    if (lastAdvice_.isEmpty()) return;
    PrintSavedAdviceSlip(txtORNumber_->text(), lastAdvice_, remarks_);
}

void frmReturnCash::cmdReprint_Click() {
    // Remarks are asked again for each reprint, and the window clears only when ShowAdviceSlip
    // returns true.
    const QString remarks = AskAdviceRemarks();
    if (ShowAdviceSlip(txtORNumber_->text(), lastAdvice_, remarks)) ClearAll();
}

}  // namespace rv
