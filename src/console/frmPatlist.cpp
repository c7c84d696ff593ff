/*
 * Searches admitted patients for label reprinting and opens the request-entry window for a
 * double-clicked row. cmdSearch_Click rebuilds the grid through resetGrid and fills it from
 * BarcodeReprintPatients. It then restores the four fixed headers and sizes the Code and
 * Description columns, which GetColumn finds by header name. An empty result disables the grid,
 * and flexMSHList1_dblClick ignores a disabled grid.
 */
#include "console/frmPatlist.h"
#include "common/LookupQueries.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include "ui_frmPatlist.h"

namespace rv {

namespace {
const QString kObject = QStringLiteral("frmPatlist");
}

frmPatlist::frmPatlist(QWidget* parent) : FormDialog(parent), ui(std::make_unique<Ui::frmPatlist>()) {
    ui->setupUi(this);
    connect(ui->cmdSearch, &QPushButton::clicked, this,
            [this] { guardEvent(kObject, QStringLiteral("cmdSearch_Click"), [this] { cmdSearch_Click(); }); });
    onEnterKey(ui->txtSearch, [this] {
        guardEvent(kObject, QStringLiteral("txtSearch_KeyPress"), [this] { cmdSearch_Click(); });
    });
    connect(ui->flexMSHList1, &QAbstractItemView::doubleClicked, this, [this] {
        guardEvent(kObject, QStringLiteral("flexMSHList1_dblClick"), [this] { flexMSHList1_dblClick(); });
    });
    resetGrid();
}

frmPatlist::~frmPatlist() { unloadQuietly(); }

FlexGrid* frmPatlist::grid() const { return ui->flexMSHList1; }
QLineEdit* frmPatlist::txtIndicator() const { return ui->txtIndicator; }
QLineEdit* frmPatlist::txtSearch() const { return ui->txtSearch; }

void frmPatlist::resetGrid() {
    FlexGrid& g = *ui->flexMSHList1;
    g.clearRows();
    // setCols(9) is repeated after applyFormatString, so nine columns stand when the widths are
    // set. Columns 4, 5 and 8 get width 0.
    g.setCols(9);
    applyFormatString(g, QStringLiteral("<Hospital # |<Admission # |<Patient Name |<Room"));
    g.setCols(9);
    const int widths[] = {1600, 1600, 5000, 2000, 0, 0, 2300, 2300, 0};
    for (int c = 0; c < 9; ++c) g.setColWidth(c, widths[c]);
}

void frmPatlist::cmdSearch_Click() {
    resetGrid();
    FlexGrid& g = *ui->flexMSHList1;
    const db::Recordset rs = BarcodeReprintPatients(ui->txtSearch->text());
    if (rs.empty()) {
        g.setEnabled(false);
        return;
    }
    g.setEnabled(true);
    // The fixed header texts are saved before showRows, so they can be written back over whatever
    // the rows bring.
    const QStringList header{g.TextMatrix(0, 0), g.TextMatrix(0, 1), g.TextMatrix(0, 2), g.TextMatrix(0, 3)};
    showRows(g, rs);
    // The four named columns keep their names; the list source names the others.
    for (int c = 0; c < header.size(); ++c) g.setTextMatrix(0, c, header[c]);
    // A column that no header names keeps the width it already has.
    SetColWidth(QStringLiteral("Code"), 1000);
    SetColWidth(QStringLiteral("Description"), 4000);
}

int frmPatlist::GetColumn(const QString& name) const {
    const FlexGrid& g = *ui->flexMSHList1;
    // The search starts at column 1, so column 0 is never matched and the first match wins.
    for (int c = 1; c < g.Cols(); ++c)
        if (g.TextMatrix(0, c).toUpper() == name.toUpper()) return c;
    return -1;
}

void frmPatlist::SetColWidth(const QString& name, int twips) {
    const int c = GetColumn(name);
    if (c >= 0) ui->flexMSHList1->setColWidth(c, twips);
}

void frmPatlist::flexMSHList1_dblClick() {
    const FlexGrid& g = *ui->flexMSHList1;
    const int row = g.Row();
    // A double-click counts only on an enabled grid, on a data row whose admission number in
    // column 1 is not blank.
    if (!g.isEnabled() || row <= 0 || row >= g.Rows() || g.TextMatrix(row, 1).trimmed().isEmpty()) return;
    // The requesting station comes from column 5, which resetGrid sets to zero width.
    QVariantMap p{{QStringLiteral("RequestedStationID"), g.TextMatrix(row, 5).trimmed()},
                  {QStringLiteral("PatientID"), g.TextMatrix(row, 1).trimmed()}};
    // Client QEZ opens the request window in its reprint mode: labels only.
    if (clientIs("QEZ") && ui->txtIndicator->text() == QLatin1String("RP")) {
        p.insert(QStringLiteral("txtIDNum"), g.TextMatrix(row, 1).trimmed());
        p.insert(QStringLiteral("txtIndicate"), QStringLiteral("RP"));
    }
    openWindow(QStringLiteral("frmCommEntry"), p);
}

}  // namespace rv
