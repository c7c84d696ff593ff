/*
 * Finds a sales invoice through the frmSIList picker, shows its items with summed amount and
 * discount, and cancels it through cashadmin::CancelSalesInvoice after a yes/no prompt.
 * cmdFind_Click opens the picker modally. When a number comes back, loadInvoice fills the number
 * box, the payee label and the item grid, then totals grid columns 3 and 4. loaded_ holds the
 * trimmed number of the invoice on show, and the cancel button is enabled only while it is
 * non-empty. The cancel acts on loaded_, so later edits to the number box do not change its
 * target. ClearSIFields empties everything; it runs on load and after a cancel or an "already
 * cancelled" answer.
 */
#include "cash/frmSICancellation.h"
#include "ui_frmSICancellation.h"
#include "cash/frmSIList.h"
#include "charging/CashAdmin.h"
#include "common/Helpers.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "session/CurrentSession.h"

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmSICancellation");
// Doubles are written with up to 15 significant digits so that computeTotal, which reads the grid
// text back with vb::Val, sums the same values; for example 12.5 becomes "12.5". Every other value
// is shown as its string.
QString cell(const QVariant& v) {
    return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
}
}  // namespace

frmSICancellation::frmSICancellation(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmSICancellation>()) {
    ui->setupUi(this);
    // Upper-cases the number as it is typed. setText moves the cursor to the end, so its position
    // is saved first and restored afterwards. textEdited fires only for user edits, so the setText
    // here does not call this handler again.
    connect(ui->txtSINumber, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = ui->txtSINumber->cursorPosition();
        ui->txtSINumber->setText(t.toUpper());
        ui->txtSINumber->setCursorPosition(pos);
    });
    // One guarded handler serves both the Find button and Enter in the number box, and both are
    // logged under the cmdFind_Click event name.
    auto find = [this] { guardEvent(kObject, QStringLiteral("cmdFind_Click"), [&] { cmdFind_Click(); }); };
    connect(ui->cmdFind, &QPushButton::clicked, this, find);
    onEnterKey(ui->txtSINumber, find);
    connect(ui->cmdCancelSI, &QPushButton::clicked, this, [this] { cmdCancelSI_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

frmSICancellation::~frmSICancellation() { unloadQuietly(); }

FlexGrid* frmSICancellation::grid() const { return ui->grdItemList; }

void frmSICancellation::Form_Load() { ClearSIFields(); }

void frmSICancellation::ClearSIFields() {
    // An empty recordset leaves only the headers and one blank row, so the totals and the cancel
    // target are cleared together.
    FillItemGrid(db::Recordset());
    loaded_.clear();
    ui->txtSINumber->clear();
    ui->lblPayeeName->clear();
    ui->lblTotalAmount->clear();
    ui->lblTotalDiscount->clear();
    ui->cmdCancelSI->setEnabled(false);
}

// Looks up the invoice by the trimmed text of the number box, which is why loadInvoice writes the
// number into the box before it calls this.
db::Recordset frmSICancellation::LoadSIDetails() { return cashadmin::SalesInvoiceDetails(vb::Trim(ui->txtSINumber->text())); }

void frmSICancellation::FillItemGrid(const db::Recordset& rows) {
    FlexGrid& g = *grid();
    g.clearRows();
    g.setCols(5);
    // Two rows are the header plus one blank data row, which is the state left when the recordset
    // is empty.
    g.setRows(2);
    g.setHeaders({QStringLiteral("Item ID"), QStringLiteral("Item Description"), QStringLiteral("Quantity"), QStringLiteral("Amount"),
                  QStringLiteral("Discount")});
    const int widths[5] = {1500, 3500, 1500, 1500, 1500};
    for (int c = 0; c < 5; ++c) g.setColWidth(c, widths[c]);
    if (rows.empty()) return;
    // One extra row for the header: record r goes to grid row r + 1.
    g.setRows(rows.RecordCount() + 1);
    for (int r = 0; r < rows.RecordCount(); ++r)
        for (int c = 0; c < 5; ++c) g.setTextMatrix(r + 1, c, cell(rows.rows()[size_t(r)].value(c)));
}

// The column index arrives as text and is turned into a number with toInt. Rows from 1 onward are
// summed, which skips the header, by reading each cell with vb::Val into Currency; the sum is then
// formatted with thousands separators and two decimals. For example, cells "1200" and "350.5" give
// "1,550.50".
QString frmSICancellation::computeTotal(const QString& column) const {
    const FlexGrid& g = *grid();
    const int col = column.toInt();
    Currency total;
    for (int r = 1; r < g.Rows(); ++r) total += Currency::fromDouble(vb::Val(g.TextMatrix(r, col)));
    return vb::Format(total, QStringLiteral("##,###,##0.00"));
}

// Order matters here: the box must hold the number before LoadSIDetails reads it, the totals need
// the filled grid, and loaded_ is set last.
void frmSICancellation::loadInvoice(const QString& number, const QString& payee) {
    ui->txtSINumber->setText(number);
    ui->lblPayeeName->setText(payee);
    FillItemGrid(LoadSIDetails());
    ui->lblTotalAmount->setText(computeTotal(QStringLiteral("3")));
    ui->lblTotalDiscount->setText(computeTotal(QStringLiteral("4")));
    // The trimmed number is kept apart from the box text; cancel uses this value and nothing typed
    // later.
    loaded_ = vb::Trim(number);
    ui->cmdCancelSI->setEnabled(!loaded_.isEmpty());
}

void frmSICancellation::cmdFind_Click() {
    // The picker runs modally, so its refnum and Payee fields can be read right after ShowModal
    // returns.
    frmSIList list(this);
    ShowModal(list);
    if (list.refnum.isEmpty()) return;  // closed without a choice: the window keeps what it showed
    loadInvoice(list.refnum, list.Payee);
}

void frmSICancellation::cmdCancelSI_Click() {
    // With nothing loaded there is no invoice to cancel.
    if (loaded_.isEmpty()) return;
    // Any answer other than Yes leaves the window and the invoice as they were.
    if (MsgBox(QStringLiteral("Cancel sales invoice %1?").arg(loaded_), vbQuestion | vbYesNo) != vbYes) return;
    try {
        // On NotFound the window keeps showing the invoice; the other two outcomes clear it,
        // because nothing is left to cancel.
        switch (cashadmin::CancelSalesInvoice(loaded_, currentSession())) {
        case cashadmin::CancelResult::Cancelled:
            ShowInfoMessage(QStringLiteral("Sales invoice cancelled."));
            ClearSIFields();
            break;
        case cashadmin::CancelResult::AlreadyCancelled:
            ShowInfoMessage(QStringLiteral("Sales invoice %1 is already cancelled.").arg(loaded_));
            ClearSIFields();
            break;
        case cashadmin::CancelResult::NotFound:
            ShowInfoMessage(QStringLiteral("Sales invoice %1 was not found.").arg(loaded_));
            break;
        }
    } catch (const AppError& e) {
        ShowErrorMessage(e.Description);  // nothing was written: the window stays as it was
    }
}

// Close is connected without guardEvent; it only unloads the window.
void frmSICancellation::cmdClose_Click() { Unload(); }

}  // namespace rv
