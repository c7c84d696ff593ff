/*
 * Searches items by text, optionally at a location, and hands back the one picked. Form_Load runs
 * on the first show: it clears the shared gLookupResult and searches with the preset text.
 * SearchItems fills the grid, or empties and disables it along with Select. Select, by button,
 * double click or Enter in the grid, writes the row's code to gLookupResult and its name to
 * ItemName; the other button rejects. An event filter makes Enter search from the box and pick
 * from the grid, and sends typing in the grid back to the search box.
 */
#include "entrykit/frmItemLookup.h"
#include "common/ItemLookups.h"
#include "common/mdlMain.h"
#include "platform/Vb.h"
#include "ui_frmItemLookup.h"
#include <QKeyEvent>

namespace rv {

frmItemLookup::frmItemLookup(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmItemLookup>()) {
    ui->setupUi(this);
    connect(ui->cmdSearch, &QPushButton::clicked, this, &frmItemLookup::cmdSearch_Click);
    connect(ui->cmdOptions_1, &QPushButton::clicked, this, [this] { cmdOptions_Click(1); });
    connect(ui->cmdOptions_0, &QPushButton::clicked, this, [this] { cmdOptions_Click(0); });
    connect(ui->grdLookup, &QAbstractItemView::doubleClicked, this, [this] { cmdOptions_Click(1); });
    ui->txtSearch->installEventFilter(this);
    ui->grdLookup->installEventFilter(this);
    // Select starts as the default button until focus moves.
    ui->cmdOptions_1->setDefault(true);
}

frmItemLookup::~frmItemLookup() = default;

void frmItemLookup::setLocationName(const QString& name) { ui->txtLocation->setText(name); }

void frmItemLookup::showEvent(QShowEvent* e) {
    // The load runs only once, so showing the dialog again keeps its search and grid.
    if (!loaded_) Form_Load();
    QDialog::showEvent(e);
}

void frmItemLookup::Form_Load() {
    loaded_ = true;
    blnExactMatch = false;
    // The result is emptied first, so a close without Select leaves no earlier pick behind.
    mdlMain.gLookupResult = QVariant();
    ui->txtSearch->setText(searchString_);
    SearchItems(searchString_);
}

bool frmItemLookup::SearchItems(const QString& text) {
    const db::Recordset rs = SearchItemMaster(text, locationCode_);
    FlexGrid& g = *ui->grdLookup;
    // With no match the grid and Select are disabled, and cmdOptions_Click's isEnabled check stops
    // Enter or a double click from picking.
    if (rs.empty()) {
        g.clearRows();
        g.setEnabled(false);
        ui->cmdOptions_1->setEnabled(false);
        return false;
    }
    // A single row marks an exact match and replaces searchString_ with its Code, which the caller
    // can read through SearchString.
    if (rs.RecordCount() == 1) {
        blnExactMatch = true;
        searchString_ = rs.at(0, QStringLiteral("Code")).toString();
    }
    g.setCols(static_cast<int>(rs.columns().size()));
    g.setHeaders(rs.columns());
    fillRows(g, rs);
    const int widths[] = {1000, 3000, 2000, 3000, 2000, 2000};
    for (int c = 0; c < 6; ++c) g.setColWidth(c, widths[c]);
    // Row 0 holds the headers, so this selects the first item.
    g.setRow(1);
    g.setEnabled(true);
    ui->cmdOptions_1->setEnabled(true);
    return true;
}

void frmItemLookup::cmdSearch_Click() {
    if (SearchItems(ui->txtSearch->text())) ui->grdLookup->setFocus();
    else ui->txtSearch->setFocus();
}

void frmItemLookup::cmdOptions_Click(int index) {
    if (index == 1) {
        const FlexGrid& g = *ui->grdLookup;
        const int row = g.Row();
        // The header row, a row out of range or a disabled grid picks nothing and leaves the
        // dialog open.
        if (row < 1 || row >= g.Rows() || !g.isEnabled()) return;
        mdlMain.gLookupResult = g.TextMatrix(row, 0);
        ItemName = g.TextMatrix(row, 1);
        accept();
        return;
    }
    // Index 0 closes without a pick, so gLookupResult stays empty.
    reject();
}

bool frmItemLookup::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // Enter searches from the search box and picks from the list.
        ui->cmdSearch->setDefault(watched == ui->txtSearch);
        ui->cmdOptions_1->setDefault(watched == ui->grdLookup);
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (watched == ui->txtSearch) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            cmdSearch_Click();
            return true;
        }
        // Printable typed text goes in upper-cased, and the box's own key handling is skipped.
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
            ui->txtSearch->insert(k->text().toUpper());
            return true;
        }
    }
    if (watched == ui->grdLookup) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            cmdOptions_Click(1);
            return true;
        }
        if (k->key() == Qt::Key_Backspace) {
            // Backspace in the grid shortens the search text without moving focus or searching
            // again.
            const QString t = ui->txtSearch->text().trimmed();
            if (!t.isEmpty()) ui->txtSearch->setText(t.left(t.size() - 1));
            return true;
        }
        if (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) {
            // Typing a letter starts a new search text.
            ui->txtSearch->setText(QString(QChar(u'A' + (k->key() - Qt::Key_A))));
            ui->txtSearch->setFocus();
            // The cursor goes after the letter so further typing continues the text.
            ui->txtSearch->setCursorPosition(1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace rv
