/*
 * Lists sales invoices in a five-column grid so one can be picked for the cancellation window. On
 * load it shows cashadmin::ListSalesInvoices for the current employee code. Find replaces that
 * list with cashadmin::SearchSalesInvoices results for the trimmed search text, which is
 * upper-cased as it is typed. Select copies the current row's number, payee, amount, discount and
 * date into the public fields and closes the window. The opener reads refnum afterwards, and an
 * empty refnum means no choice was made.
 */
#include "cash/frmSIList.h"
#include "ui_frmSIList.h"
#include "charging/CashAdmin.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmSIList");
// Doubles are shown with two fixed decimals, for example 1550.5 as "1550.50"; cmdSelect_Click
// reads amount and discount back from this text with vb::Val.
QString cell(const QVariant& v) { return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString(); }
}  // namespace

frmSIList::frmSIList(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmSIList>()) {
    ui->setupUi(this);
    connect(ui->cmdFind, &QPushButton::clicked, this, [this] { guardEvent(kObject, QStringLiteral("cmdFind_Click"), [&] { cmdFind_Click(); }); });
    // Enter in the search box runs the same search as the Find button, but is logged under its own
    // event name.
    onEnterKey(ui->txtSearch, [this] { guardEvent(kObject, QStringLiteral("txtSearch_KeyPress"), [&] { cmdFind_Click(); }); });
    connect(ui->txtSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The cursor position is saved and restored because setText moves the cursor to the end of
        // the box.
        const int pos = ui->txtSearch->cursorPosition();
        ui->txtSearch->setText(t.toUpper());
        ui->txtSearch->setCursorPosition(pos);
    });
    connect(ui->cmdSelect, &QPushButton::clicked, this, [this] { guardEvent(kObject, QStringLiteral("cmdSelect_Click"), [&] { cmdSelect_Click(); }); });
}

frmSIList::~frmSIList() { unloadQuietly(); }

FlexGrid* frmSIList::grid() const { return ui->grdSIList; }

// The first listing is limited to the signed-in employee's code; only Find searches beyond it.
void frmSIList::Form_Load() { FillSIGrid(LoadSIList()); }

db::Recordset frmSIList::LoadSIList() { return cashadmin::ListSalesInvoices(mdlMain.gEmployeeCode); }

db::Recordset frmSIList::SearchSI(const QString& text) { return cashadmin::SearchSalesInvoices(text); }

void frmSIList::FillSIGrid(const db::Recordset& rows) {
    FlexGrid& g = *grid();
    g.clearRows();
    g.setCols(5);
    // Header plus one blank row, so an empty result still shows an empty line, and cmdSelect_Click
    // reads an empty number from it.
    g.setRows(2);
    g.setHeaders({QStringLiteral("SI Number"), QStringLiteral("Payee"), QStringLiteral("Amount"), QStringLiteral("Discount"),
                  QStringLiteral("Transaction Date")});
    const int widths[5] = {1500, 2500, 1500, 1500, 1500};
    for (int c = 0; c < 5; ++c) g.setColWidth(c, widths[c]);
    if (rows.empty()) return;
    // Record r is written to grid row r + 1, under the header.
    g.setRows(rows.RecordCount() + 1);
    for (int r = 0; r < rows.RecordCount(); ++r)
        for (int c = 0; c < 5; ++c) g.setTextMatrix(r + 1, c, cell(rows.rows()[size_t(r)].value(c)));
}

void frmSIList::cmdFind_Click() { FillSIGrid(SearchSI(vb::Trim(ui->txtSearch->text()))); }

void frmSIList::cmdSelect_Click() {
    FlexGrid& g = *grid();
    // A current row below 1 (the header, or no current row) is taken as the first data row, so
    // Select without a click picks the top invoice.
    const int row = std::max(1, g.Row());
    const QString number = vb::Trim(g.TextMatrix(row, 0));
    // The result fields are left untouched here, so refnum stays empty for the opener.
    if (number.isEmpty()) return;  // an empty list hands back no choice
    refnum = number;
    Payee = vb::Trim(g.TextMatrix(row, 1));
    // Amount and discount are parsed back from the two-decimal grid text.
    TotalAmount = vb::Val(g.TextMatrix(row, 2));
    TotalDiscount = vb::Val(g.TextMatrix(row, 3));
    TransDate = vb::Trim(g.TextMatrix(row, 4));
    // CancelledForm is cleared only on this path; closing any other way leaves it as it was.
    CancelledForm = false;
    Unload();
}

}  // namespace rv
