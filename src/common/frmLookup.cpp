/*
 * Runs the shared code look-up dialog. Load titles the window and sets the grid's columns for the
 * chosen LookupType, then RunSearch fills the grid from Search's recordset and records whether
 * exactly one row came back. Typing in the search box reruns RunSearch while the dialog is loaded.
 * Select writes the chosen code to mdlMain.gLookupResult, and for card numbers also keeps the card
 * type; Cancel, Esc and the close box empty it. Both end in Unload, which drops the rows but keeps
 * the properties, and Show loads on demand and unloads after the modal run if neither button did.
 */
#include "common/frmLookup.h"
#include "common/LookupQueries.h"
#include "common/mdlMain.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "platform/Modal.h"
#include "ui_frmLookup.h"
#include <QPointer>

namespace rv {

namespace {

// A QPointer turns null by itself when the widget is deleted elsewhere, so Default then builds a
// fresh dialog instead of returning a dangling one.
QPointer<frmLookup>& defaultInstance() {
    static QPointer<frmLookup> p;
    return p;
}

// Builds "Last, First Middle" from trimmed parts, dropping the comma when first and middle names
// are both empty: last "L", first "F", middle "" gives "L, F".
QString holderName(const db::Recordset& rs) {
    const QString last = rs.text(QStringLiteral("LastName")).trimmed();
    const QString given =
        (rs.text(QStringLiteral("FirstName")).trimmed() + u' ' + rs.text(QStringLiteral("MiddleName")).trimmed()).trimmed();
    if (given.isEmpty()) return last;
    return last + QStringLiteral(", ") + given;
}

}  // namespace

frmLookup::frmLookup(QWidget* parent) : QDialog(parent), ui(new Ui::frmLookup) {
    ui->setupUi(this);
    ui->cmdSelect->setEnabled(false);
    connect(ui->cmdSelect, &QPushButton::clicked, this, &frmLookup::cmdSelect_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmLookup::cmdCancel_Click);
    connect(ui->txtSearch, &QLineEdit::textEdited, this, &frmLookup::txtSearch_Change);
}

frmLookup::~frmLookup() { delete ui; }

frmLookup& frmLookup::Default() {
    QPointer<frmLookup>& p = defaultInstance();
    if (!p) p = new frmLookup();
    return *p;
}

void frmLookup::ReleaseDefault() {
    QPointer<frmLookup>& p = defaultInstance();
    // Deleting a null pointer does nothing, so releasing twice is harmless.
    delete p.data();
    p = nullptr;
}

FlexGrid* frmLookup::grid() const { return ui->grdList; }

void frmLookup::Load() {
    // Cleared before searching, so a caller that takes the exact match without showing the dialog
    // never sees an earlier look-up's result.
    mdlMain.gLookupResult = QVariant();
    blnExactMatch = false;
    switch (lookupType_) {
    case CardType: setWindowTitle(QStringLiteral("Card Type")); break;
    case CardNumber: setWindowTitle(QStringLiteral("Card Number")); break;
    case BusinessClass: setWindowTitle(QStringLiteral("Business Class")); break;
    default: setWindowTitle(QString()); break;
    }
    // Column 0 is a blank lead column and column 1 always holds the code, which both Select and
    // the exact-match case read; card numbers get five columns, the other kinds three.
    QStringList headers{QString()};
    if (lookupType_ == CardNumber)
        headers << QStringLiteral("Card Number") << QStringLiteral("Card Holder") << QStringLiteral("Card Type ID")
                << QStringLiteral("Card Type");
    else if (lookupType_ == BusinessClass)
        headers << QStringLiteral("Code") << QStringLiteral("Description");
    else
        headers << QStringLiteral("Code") << QStringLiteral("Card Type");
    ui->grdList->clearRows();
    ui->grdList->setCols(static_cast<int>(headers.size()));
    ui->grdList->setHeaders(headers);
    ui->grdList->setColWidth(0, 300);
    loaded_ = true;
    ui->txtSearch->setText(searchString_);
    RunSearch(searchString_);
    // blnExactMatch was cleared above and only RunSearch raises it, so here it means this first
    // search found exactly one row, the grid's row 1.
    if (blnExactMatch) {
        searchString_ = ui->grdList->TextMatrix(1, 1);
        // A single card holder is taken without a pick: its card type comes with it, never an earlier pick's.
        if (lookupType_ == CardNumber) cardTypeId_ = ui->grdList->TextMatrix(1, 3);
    }
}

db::Recordset frmLookup::Search(const QString& typed) const {
    // Every kind searches on the trimmed, upper-cased text; an unknown LookupType gets an empty
    // recordset and so an empty grid.
    const QString text = typed.trimmed().toUpper();
    switch (lookupType_) {
    case CardType: return SearchCardTypes(text);
    case CardNumber: return SearchCardHolders(text);
    case BusinessClass: return SearchBusinessClasses(text);
    default: return db::Recordset();
    }
}

void frmLookup::RunSearch(const QString& text) {
    rs_ = Search(text);
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(rs_.RecordCount()));
    for (rs_.MoveFirst(); !rs_.EOF_(); rs_.MoveNext()) {
        // The row's layout matches the headers Load set: blank, code, then either holder, card
        // type ID and card type name, or the description.
        QStringList row{QString(), rs_.text(QStringLiteral("Code"))};
        if (lookupType_ == CardNumber)
            row << holderName(rs_) << rs_.text(QStringLiteral("CardTypeID")) << rs_.text(QStringLiteral("CardTypeName"));
        else
            row << rs_.text(QStringLiteral("Description"));
        rows.push_back(std::move(row));
    }
    ui->grdList->matrix()->setDataRows(std::move(rows));
    if (rs_.RecordCount() > 0) ui->grdList->setRow(1);
    // This only ever sets the flag, so a search typed later with one match leaves it raised; Load
    // is what clears it.
    if (rs_.RecordCount() == 1) blnExactMatch = true;
    // With no rows there is nothing to select, which also keeps cmdSelect_Click from reading an
    // empty grid.
    ui->cmdSelect->setEnabled(rs_.RecordCount() > 0);
}

void frmLookup::txtSearch_Change() {
    if (loaded_) RunSearch(ui->txtSearch->text());
}

int frmLookup::Show() {
    if (!loaded_) Load();
    const int result = ShowModal(*this);
    // Select and Cancel unload the dialog themselves, so this catches only a modal run that ended
    // some other way.
    if (loaded_) Unload();  // closed some other way
    return result;
}

void frmLookup::cmdSelect_Click() {
    const int row = ui->grdList->Row();
    // Row 0 is the header row, so only rows 1 up to Rows() - 1 hold codes.
    if (!loaded_ || row < 1 || row >= ui->grdList->Rows()) return;
    mdlMain.gLookupResult = ui->grdList->TextMatrix(row, 1);
    if (lookupType_ == CardNumber) cardTypeId_ = ui->grdList->TextMatrix(row, 3);
    QDialog::done(Accepted);
    Unload();
}

void frmLookup::cmdCancel_Click() {
    mdlMain.gLookupResult = QVariant();
    QDialog::done(Rejected);
    Unload();
}

// Routes Esc and the close box through Cancel, so gLookupResult is emptied and the dialog is
// unloaded in the same way.
void frmLookup::reject() { cmdCancel_Click(); }

void frmLookup::Unload() {
    loaded_ = false;
    rs_ = db::Recordset();
    ui->grdList->clearRows();
    ui->cmdSelect->setEnabled(false);
    if (isVisible()) hide();
}

}  // namespace rv
