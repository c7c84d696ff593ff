/*
 * Lists the credit advice lines of the receipt in ORNumber, narrowed to one item when ItemID is
 * set, and reprints the slip of the chosen line. The constructor wires the Reprint button and a
 * double-click on the list to the same cmdReprint_Click, each run through guardEvent under this
 * object's name. Form_Load fills fgList from AdvicesOfReceipt, and the reprint reads the advice
 * number from column 2 of the current row. The opener must set ORNumber before the window loads,
 * because Form_Load stops with a message when it is empty.
 */
#include "cash/frmUnpostedCreditAdvise.h"
#include "ui_frmUnpostedCreditAdvise.h"
#include "cash/AdviceSlip.h"
#include "charging/CreditAdvice.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include <QApplication>

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmUnpostedCreditAdvise");
}  // namespace

frmUnpostedCreditAdvise::frmUnpostedCreditAdvise(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmUnpostedCreditAdvise>()) {
    ui->setupUi(this);
    // Removes the minimize and maximize buttons from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    connect(ui->cmdReprint, &QPushButton::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("cmdReprint_Click"), [&] { cmdReprint_Click(); }); });
    connect(ui->fgList, &QAbstractItemView::doubleClicked, this,
            [this] { guardEvent(kObject, QStringLiteral("fgList_DblClick"), [&] { cmdReprint_Click(); }); });
}

frmUnpostedCreditAdvise::~frmUnpostedCreditAdvise() { unloadQuietly(); }

FlexGrid* frmUnpostedCreditAdvise::grid() const { return ui->fgList; }

void frmUnpostedCreditAdvise::Form_Load() {
    guardEvent(kObject, QStringLiteral("Form_Load"), [&] {
        FlexGrid& g = *grid();
        // The grid is emptied before the receipt check, so a window opened without a number still
        // shows an empty two-column list.
        g.clearRows();
        g.setCols(2);
        if (ORNumber.isEmpty()) {
            MsgBox(QStringLiteral("Receipt number is required."), vbInformation);
            return;
        }
        // The number is trimmed once, so the list and the reprint look at the same receipt.
        const db::Recordset rs = advice::AdvicesOfReceipt(vb::Trim(ORNumber), ItemID.trimmed());
        // With no advice lines, the grid keeps its two empty columns and gets no headers or
        // widths.
        if (rs.empty()) return;
        showRows(g, rs);
        g.setHeaders(rs.columns());
        for (int c = 0; c < g.Cols(); ++c) g.setColWidth(c, c == 4 || c == 8 ? 2200 : 1100);
    });
}

void frmUnpostedCreditAdvise::cmdReprint_Click() {
    const FlexGrid& g = *grid();
    const int row = g.Row();
    // An empty list has no advice to reprint.
    if (row < 1 || row >= g.Rows() || g.Cols() < 3) return;
    // Column 2 holds the advice number. A blank cell there means nothing is reprinted.
    const QString adviceNo = vb::Trim(g.TextMatrix(row, 2));
    if (adviceNo.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out of this method, including when
    // AskAdviceRemarks or ShowAdviceSlip throws.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const QString remarks = AskAdviceRemarks();
    ShowAdviceSlip(ORNumber, adviceNo, remarks);
}

}  // namespace rv
