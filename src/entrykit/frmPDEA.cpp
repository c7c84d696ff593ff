/*
 * Collects one regulated drug and a date range and hands them to the shared report viewer; it also
 * provides the item-search list the drug is picked from. The drug text box and itemId_ change
 * together: pick() sets both, and any other edit of the text clears itemId_. A numeric code that
 * FindRegulatedDrugs matches is picked directly. Any other text opens frmItemSearch with that
 * text, which searches at once and gives back pickedCode and pickedText on Select.
 */
#include "entrykit/frmPDEA.h"
#include "common/ItemLookups.h"
#include "common/mdlMain.h"
#include "platform/Keys.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "printing/frmView.h"
#include "ui_frmItemSearch.h"
#include "ui_frmPDEA.h"

namespace rv {

frmPDEA::frmPDEA(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmPDEA>()) {
    ui->setupUi(this);
    setFixedSize(size());
    // Both dates start at the server's date rather than the workstation's clock.
    const QDate today = SessionConnection().serverNow().date();
    ui->dtStartDate->setDate(today);
    ui->DTEndDate->setDate(today);
    connect(ui->cmdSearch, &QPushButton::clicked, this, &frmPDEA::cmdSearch_Click);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmPDEA::cmdOK_Click);
    connect(ui->txtDRUG, &QLineEdit::textChanged, this, [this] {
        // Any text change that does not come from pick() drops the id, so cmdOK_Click refuses
        // until a drug is picked again.
        if (!picking_) itemId_.clear();
    });
    onEnterKey(ui->txtDRUG, [this] { cmdSearch_Click(); });
}

frmPDEA::~frmPDEA() = default;

void frmPDEA::pick(const QString& itemId, const QString& text) {
    // setText emits textChanged during the call; picking_ marks that change as this pick's own.
    picking_ = true;
    ui->txtDRUG->setText(text);
    picking_ = false;
    itemId_ = itemId;
}

bool frmPDEA::FindItemByCode(const QString& code) {
    const db::Recordset rs = FindRegulatedDrugs(code);
    // The lookup runs before the numeric check, so a code that is not numeric answers false even
    // when rows were found.
    if (rs.empty() || !vb::IsNumeric(vb::Trim(code))) return false;
    // Only the current row of the recordset is taken; the shown text is the name, a space, then
    // the description.
    pick(rs.text(QStringLiteral("ItemID")), rs.text(QStringLiteral("ItemName")) + u' ' + rs.text(QStringLiteral("ItemDesc")));
    return true;
}

void frmPDEA::cmdSearch_Click() {
    const QString t = vb::Trim(ui->txtDRUG->text());
    // Empty, non-numeric or unmatched text falls through to the search dialog, with the trimmed
    // text as its filter.
    if (!t.isEmpty() && vb::IsNumeric(t) && FindItemByCode(t)) return;
    frmItemSearch search(t, this);
    // A cancelled search, or one with no picked code, leaves the current pick and text as they
    // were.
    if (ShowModal(search) == QDialog::Accepted && !search.pickedCode.isEmpty()) pick(search.pickedCode, search.pickedText);
}

void frmPDEA::cmdOK_Click() {
    if (vb::Trim(ui->txtDRUG->text()).isEmpty() || itemId_.isEmpty()) {
        MsgBox(QStringLiteral("No item selected!"), vbExclamation);
        return;
    }
    // Equal dates pass; only a start date after the end date is refused.
    if (ui->dtStartDate->date() > ui->DTEndDate->date()) {
        MsgBox(QStringLiteral("Invalid date!"), vbExclamation);
        return;
    }
    // The viewer is one shared instance. Its fields are set first, and this dialog is accepted
    // before the report is shown.
    frmView& view = frmView::Instance();
    view.WhatReport = 87;
    // Dates go out as two-digit month, two-digit day and four-digit year, month first and
    // separated by slashes.
    view.StartDate = ui->dtStartDate->date().toString(QStringLiteral("MM/dd/yyyy"));
    view.EndDate = ui->DTEndDate->date().toString(QStringLiteral("MM/dd/yyyy"));
    view.ItemID = itemId_;
    view.ItemName = ui->txtDRUG->text();
    accept();
    view.Show(false);
}

frmItemSearch::frmItemSearch(const QString& strITEMCODE, QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmItemSearch>()) {
    ui->setupUi(this);
    setFixedSize(size());
    ui->txtItemCode->setText(strITEMCODE);
    connect(ui->cmdSearch, &QPushButton::clicked, this, &frmItemSearch::cmdSearch_Click);
    connect(ui->cmdSELECT, &QPushButton::clicked, this, &frmItemSearch::cmdSELECT_Click);
    connect(ui->fgItems, &QAbstractItemView::doubleClicked, this, &frmItemSearch::cmdSELECT_Click);
    onEnterKey(ui->txtItemCode, [this] { cmdSearch_Click(); });
    // The search runs in the constructor, so the grid already holds the matches for the passed
    // text when the dialog appears.
    cmdSearch_Click();
}

frmItemSearch::~frmItemSearch() = default;

void frmItemSearch::cmdSearch_Click() {
    const db::Recordset rs = FindRegulatedDrugs(ui->txtItemCode->text());
    FlexGrid& g = *ui->fgItems;
    // Column 0 holds the ItemID, which cmdSELECT_Click reads as the picked code; columns 1 and 2
    // make up the shown text.
    g.setCols(3);
    g.setHeaders({QStringLiteral("ItemID"), QStringLiteral("ItemName"), QStringLiteral("ItemDesc")});
    fillRows(g, rs);
    g.setColWidth(1, 3345);
    g.setColWidth(2, 3345);
    // Row 0 is the header, so Rows() > 1 means at least one match. Selecting row 1 lets Select
    // take the first match without a click.
    if (g.Rows() > 1) g.setRow(1);
}

void frmItemSearch::cmdSELECT_Click() {
    const FlexGrid& g = *ui->fgItems;
    const int row = g.Row();
    // The header row, a row out of range or a row without an id is ignored, and the dialog stays
    // open.
    if (row < 1 || row >= g.Rows() || g.TextMatrix(row, 0).isEmpty()) return;
    pickedCode = g.TextMatrix(row, 0);
    pickedText = g.TextMatrix(row, 1) + u' ' + g.TextMatrix(row, 2);
    accept();
}

}  // namespace rv
