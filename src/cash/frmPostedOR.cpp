/*
 * Lists the lines of one posted receipt in a grid and hands the chosen line back to its caller
 * through the public fields. Form_Load clears the grid and fills it from advice::ReceiptLines for
 * ORNum. It keeps, per row, what is left of that line's payment in left_, and the receipt's
 * remaining total in holds_. Select, a double-click, or Enter on a line with a code runs
 * cmdSelect_Click. That method refuses credit memo lines, fully returned lines and a receipt whose
 * total is 0, shows pending advices, and otherwise copies the row into the fields and unloads.
 * Cancel empties those fields, so an empty ItemID tells the caller nothing was picked.
 */
#include "cash/frmPostedOR.h"
#include "ui_frmPostedOR.h"
#include "cash/frmUnpostedCreditAdvise.h"
#include "charging/ChargeDocument.h"
#include "charging/CreditAdvice.h"
#include "common/Helpers.h"
#include "common/clsPharmaSwitches.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include <QKeyEvent>

namespace rv {

namespace {
// Form name given to guardEvent and reRaise, beside each handler's VB-style event name.
const QString kObject = QStringLiteral("frmPostedOR");
}  // namespace

frmPostedOR::frmPostedOR(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmPostedOR>()) {
    ui->setupUi(this);
    connect(ui->cmdSelect, &QPushButton::clicked, this, [this] { guardEvent(kObject, QStringLiteral("cmdSelect_Click"), [&] { cmdSelect_Click(); }); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, [this] { guardEvent(kObject, QStringLiteral("cmdCancel_Click"), [&] { cmdCancel_Click(); }); });
    connect(ui->flexORDetails, &QAbstractItemView::doubleClicked, this, [this] {
        guardEvent(kObject, QStringLiteral("flexORDetails_DblClick"), [&] { selectCurrentLine(); });
    });
    // Enter on a line chooses it, as a double-click does.
    ui->flexORDetails->installEventFilter(this);
}

void frmPostedOR::selectCurrentLine() {
    const int row = grid()->Row();
    // Row 0 is the header, and a row with a blank code is the empty row left when the receipt has
    // no lines, so neither reaches cmdSelect_Click.
    if (row >= 1 && !vb::Trim(grid()->TextMatrix(row, colCode)).isEmpty()) cmdSelect_Click();
}

bool frmPostedOR::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->flexORDetails && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guardEvent(kObject, QStringLiteral("flexORDetails_KeyPress"), [&] { selectCurrentLine(); });
            // The key is consumed so the grid does not also act on Enter.
            return true;
        }
    }
    return FormDialog::eventFilter(watched, event);
}

frmPostedOR::~frmPostedOR() { unloadQuietly(); }

FlexGrid* frmPostedOR::grid() const { return ui->flexORDetails; }

void frmPostedOR::Form_Load() {
    // Clearing comes first because LoadORList only adds rows and never removes them, so rows of an
    // earlier receipt would otherwise stay.
    ClearORDetails();
    LoadORList(ORNum);
}

void frmPostedOR::ClearORDetails() {
    FlexGrid& g = *grid();
    g.setUpdatesEnabled(false);
    g.clearRows();
    // Four columns and one blank data row under the header; LoadORList widens this to kCols and
    // grows rows as lines arrive.
    g.setCols(4);
    g.setRows(2);
    g.setUpdatesEnabled(true);
}

void frmPostedOR::LoadORList(const QString& orNumber) {
    // Progress marker handed to reRaise: 100 while the grid is set up, 102 once the receipt's
    // lines are being read.
    int line = 100;
    try {
        FlexGrid& g = *grid();
        applyFormatString(g, QStringLiteral("<TransDate |<Refnum |<Code |<Product Description |<UniPrice |<Quantity |<Balance |<Amount"));
        g.setCols(kCols);
        // Only the first eight columns are shown. The five after Amount get width 0 and carry the
        // discount type, discount, VAT, VAT-exempt flag and discount rate that cmdSelect_Click
        // copies out.
        const int widths[kCols] = {2000, 1500, 1000, 3000, 1500, 1000, 1000, 1500, 0, 0, 0, 0, 0};
        for (int c = 0; c < kCols; ++c) g.setColWidth(c, widths[c]);
        g.setRow(1);
        line = 102;
        const std::vector<advice::ReceiptLine> lines = advice::ReceiptLines(vb::Trim(orNumber));
        holds_ = advice::ReceiptHolds(lines).toDouble();
        left_.clear();
        int k = 0;
        for (const advice::ReceiptLine& l : lines) {
            ++k;
            // Row k holds line k, and rows are added only when the grid is short; with no lines,
            // row 1 stays blank.
            if (g.Rows() < k + 1) g.setRows(k + 1);
            const QStringList cells = {l.transDate, l.refNum, l.itemId, l.description, FormatAmount(l.unitPrice.toDouble()),
                                       plainNumber(l.quantity), plainNumber(l.balance), l.amount.toString(), l.discountType,
                                       l.discount.toString(), l.vat.toString(), l.vatExempt ? QStringLiteral("Y") : QString(),
                                       plainNumber(l.discountRate)};
            for (int c = 0; c < kCols; ++c) g.setTextMatrix(k, c, cells[c]);
            // left_[k-1] belongs to grid row k; cmdSelect_Click reads it back with r - 1.
            left_.push_back(l.left.toDouble());
        }
        ui->cmdSelect->setEnabled(true);
        // The label shows holds_, not the sum of the rows. cmdSelect_Click reads it back with
        // vb::Val to refuse a receipt with nothing left.
        ui->lblTotal->setText(TotalCharges() + u' ');
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("LoadORList"), line, e);
    }
}

// What the receipt still holds: its units credited or replaced are no longer charges of it.
QString frmPostedOR::TotalCharges() {
    FlexGrid& g = *grid();
    // Every row's amount is rewritten with two decimals, so 12.5 reads 12.50.
    for (int r = 1; r < g.Rows(); ++r) g.setTextMatrix(r, colAmount, vb::Format(vb::Val(g.TextMatrix(r, colAmount)), QStringLiteral("0.00")));
    return vb::Format(holds_, QStringLiteral("###0.00"));
}

double frmPostedOR::CheckReturnedQty(const QString&) {
    // Units credited on advices and units a replacement reversed alike, of this line: the receipt's ledger
    // gives them off its lines in order, so a replacement's issued line keeps its own units.
    const int r = grid()->Row();
    // Quantity less balance of the current row, floored at 0: quantity 10 with balance 4 gives 6
    // returned, and a balance above the quantity gives 0. The argument is not read.
    const double returned = std::max(0.0, vb::Val(grid()->TextMatrix(r, colQty)) - vb::Val(grid()->TextMatrix(r, colBalance)));
    ReturnedQuantity = plainNumber(returned);
    return returned;
}

bool frmPostedOR::CheckPendingCreditAdvise() {
    try {
        const int row = grid()->Row();
        // Pending advices are looked up by the row's receipt number and item code.
        return advice::HasPendingAdvices(vb::Trim(grid()->TextMatrix(row, colRefnum)), vb::Trim(grid()->TextMatrix(row, colCode)));
    } catch (const std::exception& e) {
        reRaise(kObject, QStringLiteral("CheckPendingCreditAdvise"), 100, e);
    }
}

void frmPostedOR::showAdvices(const QString& orNumber, const QString& itemId) {
    frmUnpostedCreditAdvise list(this);
    list.ItemID = itemId;
    list.ORNumber = orNumber;
    ShowModal(list);
}

void frmPostedOR::cmdSelect_Click() {
    FlexGrid& g = *grid();
    // A selection on the header row falls to the first line.
    const int r = std::max(1, g.Row());
    g.setRow(r);
    const QString refnum = vb::Trim(g.TextMatrix(r, colRefnum)), code = vb::Trim(g.TextMatrix(r, colCode));
    // A credit memo written against the receipt is listed, never credited again.
    if (refnum.startsWith(QLatin1String("CM"))) return;
    // Quantity 5 with balance 0 gives 5 advised, and 5 <= 5 refuses the line; balance 5 gives 0
    // and the line goes on. A line with nothing returned is never refused here.
    const double advised = vb::Round(CheckReturnedQty(code));
    const double quantity = vb::Val(g.TextMatrix(r, colQty));
    if (quantity <= advised && advised > 0) {
        MsgBox(QStringLiteral("All quantities have been returned!"), vbInformation);
        // With switch 30 on, the refused line's advices are also listed.
        if (IsPharmaSwitchOn(QStringLiteral("30"))) showAdvices(refnum, code);
        return;
    }
    // Pending advices are only shown; the selection still goes on once their list closes.
    if (CheckPendingCreditAdvise()) {
        MsgBox(QStringLiteral("There are pending Credit Advises."), vbInformation);
        showAdvices(refnum, code);
    }
    // lblTotal holds holds_ plus a trailing space; "0.00 " reads as 0 and refuses every line of
    // the receipt.
    if (vb::Val(ui->lblTotal->text()) > 0) {
        ORNum = refnum;
        ItemID = code;
        Description = vb::Trim(g.TextMatrix(r, colDesc));
        TransDate = vb::Trim(g.TextMatrix(r, colDate));
        UnitPrice = vb::Val(g.TextMatrix(r, colPrice));
        Quantity = static_cast<qint16>(vb::Round(quantity));
        Balance = plainNumber(vb::Val(g.TextMatrix(r, colBalance)));
        Amount = vb::Val(g.TextMatrix(r, colAmount));
        DiscountType = g.TextMatrix(r, colDiscType);
        DiscountAmount = vb::Val(g.TextMatrix(r, colDiscount));
        VatAmount = vb::Val(g.TextMatrix(r, colVat));
        VatExempt = g.TextMatrix(r, colVatExempt) == QLatin1String("Y");
        DiscountRate = vb::Val(g.TextMatrix(r, colRate));
        // left_ has one entry per receipt line; a row past them falls back to the row's amount.
        Left = r - 1 < static_cast<int>(left_.size()) ? left_[static_cast<size_t>(r - 1)] : Amount;
        CancelledForm = false;
        Unload();
        return;
    }
    MsgBox(QStringLiteral("Can't Process credit advise for the selected item. Total OR Amount is already equal to 0."), vbCritical,
           QStringLiteral("MESSAGE"));
}

void frmPostedOR::cmdCancel_Click() {
    // Every output goes back to empty or 0, so the caller sees an empty ItemID and a
    // ReturnedQuantity of 0.
    TransDate.clear();
    ORNum.clear();
    ItemID.clear();
    Description.clear();
    Balance.clear();
    DiscountType.clear();
    UnitPrice = Amount = DiscountAmount = VatAmount = DiscountRate = Left = 0;
    Quantity = 0;
    ReturnedQuantity = QStringLiteral("0");
    VatExempt = false;
    Unload();
}

}  // namespace rv
