/*
 * Reverses a cash receipt and issues replacement items against it. The OR number loads the
 * receipt's lines into the upper grid, and their total into receiptTotal_, which caps what may be
 * issued. New items are entered on the frame's grid, looked up at kLocation, and priced by
 * reprice(), which also applies the optional type A discount and fills the totals. validateFirst
 * refuses an empty, incomplete or over-total entry and a missing receipt. postRows hands the lines
 * to cash::PostReplacement and keeps the receipt number in printed_, which printSlip and afterSave
 * use. receipt_, receiptRows_, receiptTotal_, appliedA_ and printed_ are shared by these steps.
 */
#include "cash/frmCashReplace.h"
#include "charging/CashReplacement.h"
#include "common/OutPatientCharges.h"
#include "common/clsDrugInfo.h"
#include "common/mdlMain.h"
#include "entrykit/ChargeHeader.h"
#include "entrykit/SlipPrinter.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/report/ReportObject.h"
#include "printing/ReportSetup.h"
#include "session/CurrentSession.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

namespace {

// The walk-in name, also used as the party's id and hospital number; an emptied name box falls
// back to it.
const QString kCustomer = QStringLiteral("CASH");
const QString kMoney = QStringLiteral("##,###,##0.00");
const QString kLocation = QStringLiteral("20");  // the replacement looks items up and issues them here

// Builds the frame's description of the entry grid: eleven headings and the columns the frame
// binds to code, description, quantity, stock and amount.
ChargeWindowDescription replaceDescription() {
    ChargeWindowDescription s;
    s.objectName = QStringLiteral("frmCashReplace");
    s.title = QStringLiteral("Replace Medicine");
    s.party = ChargeParty::Kind::CashCustomer;
    // The loop reads heads[c] for every c below kCols, so kCols must not exceed these eleven
    // headings.
    const char* const heads[] = {"<#", "<Code", "<Product Description", ">Unit Price", ">Quantity", ">Stock", ">Amount",
                                 "<Remarks", "<OldUnitPrice", "<OldAmount", "<IP Price"};
    for (int c = 0; c < frmCashReplace::kCols; ++c) {
        EntryColumn col;
        col.header = QString::fromLatin1(heads[c]);
        // Only the code and quantity cells are typed into: code with a button and at most 10
        // characters, quantity with a spinner, 5 digits and numeric input.
        col.editable = c == frmCashReplace::colCode || c == frmCashReplace::colQty;
        col.companion = c == frmCashReplace::colCode  ? GridEditor::Companion::Button
                        : c == frmCashReplace::colQty ? GridEditor::Companion::Spinner
                                                      : GridEditor::Companion::None;
        col.maxLength = c == frmCashReplace::colCode ? 10 : c == frmCashReplace::colQty ? 5 : 0;
        col.numeric = c == frmCashReplace::colQty;
        s.columns.push_back(col);
    }
    s.col.code = frmCashReplace::colCode;
    s.col.desc = frmCashReplace::colDesc;
    s.col.qty = frmCashReplace::colQty;
    s.col.stock = frmCashReplace::colStock;
    s.col.amount = frmCashReplace::colAmount;
    // Dosage and remarks are given -1, so no column is bound to them, though a Remarks heading is
    // on the grid.
    s.col.dosage = -1;
    s.col.remarks = -1;
    s.gridCaption = QStringLiteral("&2. List of Drugs ");
    s.clearRowCaption = QStringLiteral("C&ancel ");
    // The stock card kind is later handed to posting as the replacement's issue.
    s.stockCard = cash::replacementIssue();
    return s;
}

QString money(Currency c) { return vb::Format(c, kMoney); }

}  // namespace

// The description is built before the frame is constructed; the discount rates and the party are
// set later, in loadWindow.
frmCashReplace::frmCashReplace(QWidget* parent) : ChargeWindow(replaceDescription(), parent) { buildHeader(); }

frmCashReplace::~frmCashReplace() = default;

// Lays out the receipt frame, the discount box, the amount frame and Clear All, then connects each
// control to its handler.
void frmCashReplace::buildHeader() {
    QVBoxLayout* slot = headerLayout();

    auto* frame4 = new QGroupBox(QStringLiteral("&1. List of Drug to Replace"), headerSlot());
    frame4->setObjectName(QStringLiteral("Frame4"));
    auto* f4 = new QGridLayout(frame4);
    auto label = [](const QString& text, const char* name, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto value = [](const char* name, QWidget* parent) {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(110);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    txtORNumber_ = new QLineEdit(frame4);
    txtORNumber_->setObjectName(QStringLiteral("txtORNumber"));
    cmdORNumber_ = new QPushButton(QStringLiteral("..."), frame4);
    cmdORNumber_->setObjectName(QStringLiteral("cmdORNumber"));
    cmdORNumber_->setAutoDefault(false);
    cmdORNumber_->setMaximumWidth(32);
    txtPatName_ = new QLineEdit(frame4);
    txtPatName_->setObjectName(QStringLiteral("txtPatName"));
    lblTotalReplace_ = value("lblTotalReplace", frame4);
    flexGrdReplace_ = new FlexGrid(frame4);
    flexGrdReplace_->setObjectName(QStringLiteral("flexGrdReplace"));
    flexGrdReplace_->setMinimumHeight(150);
    // Seven columns only until a receipt is loaded; GetItemToReplace then sizes the grid to the
    // receipt's fields.
    flexGrdReplace_->setCols(7);
    flexGrdReplace_->setHeaders({QString(), QStringLiteral("Code"), QStringLiteral("Product Description"), QStringLiteral("Unit Price"),
                                 QStringLiteral("Quantity"), QStringLiteral("Stock"), QStringLiteral("Amount")});
    f4->addWidget(label(QStringLiteral("OR NUMBER"), "Label2", frame4), 0, 0);
    f4->addWidget(txtORNumber_, 0, 1);
    f4->addWidget(cmdORNumber_, 0, 2);
    f4->addWidget(label(QStringLiteral("Patient/Business Name"), "Label2", frame4), 0, 3);
    f4->addWidget(txtPatName_, 0, 4, 1, 2);
    f4->addWidget(flexGrdReplace_, 1, 0, 1, 8);
    f4->addWidget(label(QStringLiteral("Total Amount"), "Label1", frame4), 2, 6);
    f4->addWidget(lblTotalReplace_, 2, 7);
    slot->addWidget(frame4);

    auto* row = new QHBoxLayout;
    chkTypeA_ = new QCheckBox(QStringLiteral("Discount"), headerSlot());
    chkTypeA_->setObjectName(QStringLiteral("chkTypeA"));
    TypeA_ = new QGroupBox(QStringLiteral("4.Discounts"), headerSlot());
    TypeA_->setObjectName(QStringLiteral("TypeA"));
    auto* ta = new QHBoxLayout(TypeA_);
    cmbA_ = new QComboBox(TypeA_);
    cmbA_->setObjectName(QStringLiteral("cmbA"));
    cmdApplyA_ = new QPushButton(QStringLiteral("A&pply"), TypeA_);
    cmdApplyA_->setObjectName(QStringLiteral("cmdApplyA"));
    cmdApplyA_->setAutoDefault(false);
    ta->addWidget(cmbA_);
    ta->addWidget(cmdApplyA_);
    // The discount box stays disabled until the Discount box is ticked.
    TypeA_->setEnabled(false);
    auto* frame3 = new QGroupBox(QStringLiteral("&3. Amount"), headerSlot());
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* f3 = new QGridLayout(frame3);
    lblDiscount_ = value("lblDiscount", frame3);
    lblTotal_ = value("lblTotal", frame3);
    f3->addWidget(label(QStringLiteral("Discount"), "Label1", frame3), 0, 0);
    f3->addWidget(lblDiscount_, 0, 1);
    f3->addWidget(label(QStringLiteral("Total Amount"), "Label1", frame3), 0, 2);
    f3->addWidget(lblTotal_, 0, 3);
    cmdClearAll_ = new QPushButton(QStringLiteral("Clear &All"), headerSlot());
    cmdClearAll_->setObjectName(QStringLiteral("cmdClearAll"));
    cmdClearAll_->setToolTip(QStringLiteral("Clear all entries"));
    cmdClearAll_->setAutoDefault(false);
    row->addWidget(chkTypeA_);
    row->addWidget(TypeA_);
    row->addWidget(frame3, 1);
    row->addWidget(cmdClearAll_);
    slot->addLayout(row);

    // The posted button is hidden and the save button becomes Print.
    cmdPosted_->hide();
    cmdPrintSave_->setText(QStringLiteral("&Print"));
    cmdClose_->setText(QStringLiteral("&Close"));

    const QString object = objectName();
    // Every handler wired through this runs inside guardEvent with the window's object name and
    // the handler's name.
    auto on = [this, object](auto* sender, auto signal, const char* name, std::function<void()> body) {
        connect(sender, signal, this, [object, name, body] { guardEvent(object, QString::fromLatin1(name), body); });
    };
    on(cmdORNumber_, &QPushButton::clicked, "cmdORNumber_Click", [this] { cmdORNumber_Click(); });
    // Enter in the OR number box loads the receipt just as the button does.
    on(txtORNumber_, &QLineEdit::returnPressed, "txtORNumber_KeyPress", [this] { cmdORNumber_Click(); });
    on(cmdApplyA_, &QPushButton::clicked, "cmdApplyA_Click", [this] { cmdApplyA_Click(); });
    on(cmdClearAll_, &QPushButton::clicked, "cmdClearAll_Click", [this] { cmdClearAll_Click(); });
    on(chkTypeA_, &QCheckBox::toggled, "chkTypeA_Click", [this] {
        const bool on = chkTypeA_->isChecked();
        TypeA_->setEnabled(on);
        if (!on) {
            // Unticking takes the applied discount off every line.
            appliedA_.reset();
            if (cmbA_->count() > 0) cmbA_->setCurrentIndex(0);
            reprice();
        }
    });
    connect(txtPatName_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so its position is saved and put back after the
        // name is uppercased.
        const int pos = txtPatName_->cursorPosition();
        txtPatName_->setText(t.toUpper());
        txtPatName_->setCursorPosition(pos);
    });
    connect(txtPatName_, &QLineEdit::editingFinished, this, [this] {
        // A name left empty or blank turns back into CASH.
        if (txtPatName_->text().trimmed().isEmpty()) txtPatName_->setText(kCustomer);
    });
    connect(txtPatName_, &QLineEdit::returnPressed, this, [this] {
        grid()->setRow(1);
        grid()->setCol(colCode);
        if (grid()->isEnabled()) grid()->setFocus();
    });
    // A price changed on the grid changes the totals.
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] { reprice(); });
}

// The rate texts have their percent signs removed, so a rate shown as "10%" becomes "10", the text
// cmdApplyA_Click parses.
void frmCashReplace::loadWindow() {
    for (const QString& rate : DiscountRateTexts(true)) cmbA_->addItem(QString(rate).remove(u'%'));
    if (cmbA_->count() > 0) cmbA_->setCurrentIndex(0);
    // A new replacement starts as a walk-in: id and hospital number are CASH until a receipt names
    // the payer.
    party_.idNum = kCustomer;
    party_.hospitalNumber = kCustomer;
    setGrid();
    partyChanged();
    txtPatName_->setText(kCustomer);
}

void frmCashReplace::gridReset() {
    FlexGrid& g = *grid();
    // Columns 7 to 10 get zero width, so the values renderLine puts there are kept but not shown.
    const int widths[kCols] = {400, 1300, 4700, 1400, 1400, 1400, 1400, 0, 0, 0, 0};  // twips
    for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
    lblTotal_->clear();
}

// ---- The receipt.

bool frmCashReplace::GetItemToReplace(const QString& number) {
    // Returns false only when no receipt is found; every other outcome returns true, including
    // those already told by a message, so cmdORNumber_Click shows its own message only for an
    // unknown number.
    const cash::ReceiptToReplace found = cash::LoadReceiptToReplace(number);
    if (!found.found) return false;
    const QString refnum = found.number;
    // The same receipt is never reversed twice, and units already credited on advices are not taken back
    // again: a receipt with nothing left is not offered.
    if (found.replaced || found.nothingLeft) {
        // The earlier receipt is cleared so none of its lines stay listed under a number that
        // cannot be replaced.
        clearReceipt();
        MsgBox(found.replaced ? cash::AlreadyReplacedText(refnum) : cash::NothingLeftText(refnum), vbInformation, QStringLiteral("MESSAGE"));
        return true;  // told already
    }
    const db::Recordset& rs = found.lines;
    // Lines typed against another receipt are not carried over silently.
    if (!receipt_.isEmpty() && refnum.compare(receipt_, Qt::CaseInsensitive) != 0 && !askToDropLines()) return true;
    // The recordset is kept for TotalToReplace and the number for posting; if the operator kept
    // the other receipt's lines above, neither changes.
    receiptRows_ = rs;
    receipt_ = refnum;
    txtORNumber_->setText(refnum);
    // The payer's name is taken from the first line of the receipt.
    txtPatName_->setText(rs.at(0, QStringLiteral("PaymentFrom")).toString());
    FlexGrid& g = *flexGrdReplace_;
    // Bound: one column per field from column 1 on, the design's headings over the first six.
    const QStringList fields = rs.columns();
    g.clearRows();
    // One column more than the fields: column 0 stays blank. With eight fields the grid gets nine
    // columns, a blank heading, the six design headings, then the seventh and eighth field names.
    g.setCols(static_cast<int>(fields.size()) + 1);
    QStringList heads{QString()};
    const QStringList design{QStringLiteral("Code"), QStringLiteral("Product Description"), QStringLiteral("Unit Price"),
                             QStringLiteral("Quantity"), QStringLiteral("Stock"), QStringLiteral("Amount")};
    for (int f = 0; f < fields.size(); ++f) heads << (f < design.size() ? design.at(f) : fields.at(f));
    g.setHeaders(heads);
    // Money with two decimals; units as plain numbers.
    const QStringList moneyFields{QStringLiteral("UnitPrice"), QStringLiteral("Amount"), QStringLiteral("Discount")};
    std::vector<QStringList> rows;
    for (const QVariantList& values : rs.rows()) {
        QStringList cells{QString()};
        for (int f = 0; f < values.size(); ++f) {
            const QVariant& v = values.at(f);
            // Fields named UnitPrice, Amount or Discount, in any letter case, are shown with two
            // decimals; a null money value falls through to its plain text.
            if (f < fields.size() && moneyFields.contains(fields.at(f), Qt::CaseInsensitive) && !v.isNull())
                cells << vb::Format(Currency::fromVariant(v), QStringLiteral("0.00"));
            else
                cells << (v.typeId() == QMetaType::Double ? vb::plain(v.toDouble()) : v.toString());
        }
        rows.push_back(cells);
    }
    g.matrix()->setDataRows(std::move(rows));
    g.setColWidth(0, 200);
    g.setColWidth(2, 4000);
    // The receipt total set here is the ceiling validateFirst compares the new items against.
    TotalToReplace();
    return true;
}

// Empties receipt_ as well, so validateFirst refuses to post until a valid receipt is loaded
// again.
void frmCashReplace::clearReceipt() {
    receiptRows_ = db::Recordset();
    receipt_.clear();
    receiptTotal_ = Currency();
    flexGrdReplace_->clearRows();
    lblTotalReplace_->clear();
}

void frmCashReplace::cmdORNumber_Click() {
    if (!GetItemToReplace(txtORNumber_->text())) {
        // A number without lines leaves no earlier receipt behind to be reversed under it.
        clearReceipt();
        MsgBox(QStringLiteral("Pls Input valid ornumber to replace.."), vbInformation, QStringLiteral("Message"));
    }
}

void frmCashReplace::TotalToReplace() {
    receiptTotal_ = cash::ReceiptTotal(receiptRows_);
    lblTotalReplace_->setText(vb::Format(receiptTotal_, QStringLiteral("#########.00")));
}

// ---- The new items.

bool frmCashReplace::findItem(const QString& code, ChargeLine& l) {
    // Items are looked up at kLocation whatever the session's location; unknown or inactive items
    // are refused with a message and leave the line as it was.
    clsDrugInfo d;
    if (!d.Search(code.trimmed(), kLocation)) {
        MsgBox(QStringLiteral("Item code not found."), vbInformation);
        return false;
    }
    if (!d.Active) {
        // Also a substitute taken at the over-stock question.
        MsgBox(d.DrugName + u' ' + d.Description + QStringLiteral(" was set to inactive."), vbInformation, QStringLiteral("MESSAGE"));
        return false;
    }
    l.itemId = code.trimmed();
    l.description = d.DrugName + u' ' + d.Description;
    l.stockOnHand = d.StockOnHand;
    l.locationId = kLocation;
    // The reference price starts equal to the unit price; reprice treats any later difference
    // between the two as a changed price.
    l.unitPrice = l.referencePrice = Currency::fromDouble(d.SellingPriceOut);
    l.unitText = vb::Format(l.unitPrice, QStringLiteral("######0.00"));
    return true;
}

QStringList frmCashReplace::renderLine(const ChargeLine& l) const {
    // A blank line gives kCols - 1 empty cells; a filled one gives ten: code, description, price,
    // quantity, stock, amount, an empty cell, the reference price, a star when discounted, and the
    // discount.
    if (l.isBlank()) return QStringList(kCols - 1, QString());
    return {l.itemId,
            l.description,
            l.unitText,
            l.quantityText,
            vb::plain(l.stockOnHand),
            l.amountText,
            QString(),
            l.referencePrice.toString(),
            l.discounted ? QStringLiteral("*") : QString(),
            l.discounted ? vb::Format(l.discount, QStringLiteral("########0.00")) : QString()};
}

// Every line is priced again from its item and quantity: the amount up to the quarter, a changed price
// as given, and the applied type A discount taken from that undiscounted amount.
void frmCashReplace::reprice() {
    // Lines are numbered from 1; blank lines are skipped and keep their empty cells.
    for (int r = 1; r <= entry().lineCount(); ++r) {
        ChargeLine& l = entry().line(r);
        if (l.isBlank()) continue;
        // The frame empties the price of an item just entered: it is the item's cash price.
        if (l.unitPrice.isZero()) l.unitPrice = l.referencePrice;
        const bool priceChanged = l.unitPrice != l.referencePrice;
        if (l.quantity > 0) {
            // A changed price is multiplied out and rounded half away from zero to cents, so 10.50
            // times 3 gives 31.50; an unchanged price goes through cash::replacementAmount.
            l.gross = priceChanged ? (l.unitPrice * l.quantity).roundedHalfAwayFromZero(2) : cash::replacementAmount(l.unitPrice, l.quantity);
        } else {
            l.gross = Currency();
        }
        // Amount and discount are reset on every pass, so a discount removed by unticking does not
        // linger on a line.
        l.amount = l.gross;
        l.discount = Currency();
        l.discounted = false;
        // The discount is only taken from a positive gross, so a line with no quantity stays
        // undiscounted.
        if (appliedA_ && l.gross > Currency()) {
            const cash::TypeDiscounted t = cash::replacementTypeA(l.gross, *appliedA_);
            l.amount = t.net;
            l.discount = t.discount;
            l.discounted = true;
        }
        l.unitText = vb::Format(l.unitPrice, priceChanged ? QStringLiteral("#######0.00") : QStringLiteral("######0.00"));
        // The amount cell is left empty while the quantity is zero.
        l.amountText = l.quantity > 0 ? vb::Format(l.amount, QStringLiteral("########0.00")) : QString();
        entry().redraw(r);
    }
    lblTotal_->setText(money(total()));
    // The discount label stays blank when no type A rate is applied.
    lblDiscount_->setText(appliedA_ ? money(totalDiscount()) : QString());
}

// The totals step is ignored: every step reprices all lines.
void frmCashReplace::showTotals(TotalsStep) { reprice(); }

void frmCashReplace::cmdApplyA_Click() {
    // Applying replaces any earlier rate; the rate is parsed from the combo text, its percent sign
    // already removed.
    appliedA_ = cash::Rate::fromText(cmbA_->currentText());
    reprice();
}

// Sums the net amounts, after discount, of the non-blank lines; this is what must not exceed the
// receipt total.
Currency frmCashReplace::total() const {
    Currency sum;
    for (const ChargeLine& l : entry().lines())
        if (!l.isBlank()) sum += l.amount;
    return sum;
}

Currency frmCashReplace::totalDiscount() const {
    Currency sum;
    for (const ChargeLine& l : entry().lines())
        if (!l.isBlank()) sum += l.discount;
    return sum;
}

void frmCashReplace::cmdClearAll_Click() {
    // After the frame clears everything, the party is put back to the walk-in CASH.
    ClearAll();
    party_.idNum = kCustomer;
    party_.hospitalNumber = kCustomer;
    partyChanged();
}

// The lines below move up one place and the last line is emptied: no line is left twice on the grid.
void frmCashReplace::cmdClearRow_Click() {
    const int row = grid()->Row();
    // Row 0 and blank rows are ignored, and nothing moves unless the operator confirms.
    if (row < 1 || BlankRow(row)) return;
    if (MsgBox(QStringLiteral("Are you sure to delete the request?"), vbYesNo + vbQuestion) != vbYes) return;
    const int last = entry().lineCount();
    for (int r = row; r < last; ++r) entry().line(r) = entry().line(r + 1);
    entry().clearLine(last);
    for (int r = row; r <= last; ++r) entry().redraw(r);
    cmdClearRow_->setEnabled(false);
    entry().closeEditor();
    if (grid()->isEnabled()) grid()->setFocus();
    reprice();
}

// ---- Saving.

bool frmCashReplace::CanSaveRow(int row) const {
    // Rows outside 1 to lineCount and blank rows are never saveable; otherwise an item code and a
    // positive quantity are needed.
    if (row < 1 || row > entry().lineCount() || BlankRow(row)) return false;
    const ChargeLine& l = entry().line(row);
    return !l.itemId.trimmed().isEmpty() && l.quantity > 0;
}

QString frmCashReplace::NoSaveRows() const {
    QStringList rows;
    for (int r = 1; r <= entry().lineCount(); ++r)
        if (!BlankRow(r) && !CanSaveRow(r)) rows << u' ' + QString::number(r);
    return rows.join(QStringLiteral(", "));
}

// The replacement's own checks; each refusal is told, and the totals are compared in every case.
bool frmCashReplace::validateFirst() {
    // Repricing first makes the totals compared below current.
    reprice();
    bool refused = false;
    int blank = 0;
    for (int r = 1; r <= entry().lineCount(); ++r) blank += BlankRow(r) ? 1 : 0;
    // With no lines at all, both counts are zero, so this also reports no entries.
    if (blank == entry().lineCount()) {
        MsgBox(QStringLiteral("You have no entries yet."), vbExclamation, QStringLiteral("MESSAGE"));
        refused = true;
    } else if (!NoSaveRows().isEmpty()) {
        // Every line with an item is posted, so no incomplete one may be left among them.
        MsgBox(QStringLiteral("You have incomplete entry in line # ") + NoSaveRows(), vbCritical, QStringLiteral("WARNING"));
        refused = true;
    }
    if (refused && grid()->isEnabled()) grid()->setFocus();
    // Checked even after an earlier refusal, so two messages can appear. Equal totals pass: a
    // receipt of 500.00 allows 500.00 and refuses 500.01.
    if (receiptTotal_ < total()) {
        MsgBox(QStringLiteral("Total amount must be equal or lesser to the amount of receipts listed on top."), vbCritical,
               QStringLiteral("WARNING"));
        refused = true;
    }
    // A missing receipt is reported only when nothing else was refused.
    if (!refused && receipt_.isEmpty()) {
        MsgBox(QStringLiteral("Pls Input valid ornumber to replace.."), vbInformation, QStringLiteral("Message"));
        refused = true;
    }
    return !refused;
}

// The save mode is ignored; each line passes its item, location, quantity, net amount, over-stock
// choice, stock and discount.
std::optional<QString> frmCashReplace::postRows(const std::vector<int>& rows, int) {
    cash::ReplacementInput in;
    in.receipt = receipt_;
    in.session = currentSession();
    in.approver = approver();
    // The receipt total shown on the window is handed to posting along with the lines.
    in.shownTotal = receiptTotal_;
    in.issue = description().stockCard;
    for (int r : rows) {
        const ChargeLine& l = entry().line(r);
        in.lines.push_back({l.itemId, l.locationId, l.quantity, l.amount, l.overStockChoice, l.stockOnHand, l.discount});
    }
    try {
        cash::PostReplacement(in);
    } catch (const std::exception& e) {
        raiseSaveFailure(QStringLiteral("The replacement of OR# %1").arg(receipt_), e);
    }
    // The posted receipt number is kept for printSlip and afterSave and returned as the saved
    // document's number.
    printed_ = receipt_;
    return receipt_;
}

void frmCashReplace::printSlip() {
    // Nothing is printed unless a replacement was posted.
    if (printed_.isEmpty()) return;
    cmdPrintSave_->setEnabled(false);
    // The report gets the company name and address and the receipt number as its reference.
    const std::shared_ptr<ReportObject> report = OpenDocument(QStringLiteral("ReplacementOR.rpt"),
                                                              {{QStringLiteral("HOSPITALNAME"), mdlMain.gCompanyName},
                                                               {QStringLiteral("HOSPITALADDRESS"), mdlMain.gCompanyAddress},
                                                               {QStringLiteral("@REFNUM"), printed_}});
    SlipPrintPolicy policy;
    policy.reportFile = QStringLiteral("ReplacementOR.rpt");
    // One copy only, PDFs prefixed ReplacementOR_, and reprints taken through the posted cash
    // road.
    policy.road = SlipPrintPolicy::Road::CopiesOnly;
    policy.oneCopy = true;
    policy.pdfPrefix = QStringLiteral("ReplacementOR_");
    policy.documentKind = QStringLiteral("The replacement of receipt");
    policy.reprintRoad = reprint::postedCash();
    SlipPrinter(policy).print(report, printed_);
}

// Only the name and the total label are reset here; the receipt shown above is left alone.
void frmCashReplace::clearHeader() {
    txtPatName_->setText(kCustomer);
    lblTotal_->clear();
}

void frmCashReplace::afterSave() {
    // The window closes after every save, so each opening replaces one receipt.
    EntrySaved = true;
    // A print that failed said it already, in its one message.
    if (!printFailureTold()) MsgBox(cash::ReplacedText(printed_), vbInformation);
    close();
}

void frmCashReplace::Form_QueryUnload(bool& cancel, UnloadMode mode) {
    // When the program is exiting, the frame's own unload check is skipped, so closing goes ahead
    // without it.
    if (mdlMain.gExitRequested) return;
    ChargeWindow::Form_QueryUnload(cancel, mode);
}

}  // namespace rv
