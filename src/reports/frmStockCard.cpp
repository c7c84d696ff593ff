/*
 * Shows the stock movements of one item at one location over a date range, through a paged table
 * model that fetches rows only when the grid asks for them. StockCardModel::load counts the
 * movements and reads page 0 to learn the columns. row() then reads and caches pages of kPage rows
 * as they are needed. The window checks the location (with the user's rights) and the item
 * (barcode, then look-up) when focus leaves their boxes, which it catches through an event filter
 * on every child widget. OK fills the item's header and reloads the model. Print passes the same
 * location, item and period to one of two reports.
 */
#include "reports/frmStockCard.h"
#include "common/Helpers.h"
#include "common/ItemLookups.h"
#include "common/mdlMain.h"
#include "entrykit/frmItemLookup.h"
#include "platform/AfterLockWait.h"
#include "platform/AppError.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "printing/ReportSetup.h"
#include "reports/ReportWork.h"
#include "ui_frmStockCard.h"
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

namespace rv {

namespace {
// Captions of the result columns; columns 9 to 13 keep the procedure's own names.
const QHash<int, QString>& captions() {
    // Columns 9 to 13 have no key here, so headerData falls back to the names the page query
    // returned. The trailing blanks matter: setColumnLayout measures the heading text, so the
    // blanks widen the column.
    static const QHash<int, QString> c{
        {0, QStringLiteral("Date          ")},   {1, QStringLiteral("Account       ")},
        {2, QStringLiteral("Emp.#         ")},   {3, QStringLiteral("ID #          ")},
        {4, QStringLiteral("Patient Name   ")},  {5, QStringLiteral("Ref. #        ")},
        {6, QStringLiteral("Transaction Description     ")}, {7, QStringLiteral("Quantity    ")},
        {8, QStringLiteral("Clerk       ")},     {14, QStringLiteral("User")},
        {15, QStringLiteral("RR #        ")},    {16, QStringLiteral("Posting Date           ")}};
    return c;
}
// Headings while the model holds no rows. columnCount then answers these eight, whatever the query
// would return.
const QStringList kDesignHeaders{QStringLiteral("Date"),     QStringLiteral("Account"),
                                 QStringLiteral("Hosp. #"),  QStringLiteral("Adm #"),
                                 QStringLiteral("Ref. #"),   QStringLiteral("Transaction Description"),
                                 QStringLiteral("Quantity"), QStringLiteral("User ID")};
// With kPage at 200, the cache holds at most 12,800 rows. When it is full, it is emptied and pages
// are read again as they are shown.
constexpr int kMaxPages = 64;
}  // namespace

// Keeps the query parameters so that row() can read later pages with the same filter and order. A
// count of 0 leaves columns_ empty, and the design headings stay in use.
int StockCardModel::load(bool ascending, const QString& locationId, const QString& itemId, const QString& start,
                         const QString& end) {
    beginResetModel();
    ascending_ = ascending;
    location_ = locationId;
    item_ = itemId;
    start_ = start;
    end_ = end;
    pages_.clear();
    rows_ = StockCardCount(locationId, itemId, start, end);
    columns_.clear();
    if (rows_ > 0) row(0);  // the first page also gives the columns
    endResetModel();
    return rows_;
}

// Drops the rows, the cached pages and the query's column names, which puts the grid back on the
// design headings. The stored parameters stay, but they are unused until the next load.
void StockCardModel::clear() {
    beginResetModel();
    rows_ = 0;
    pages_.clear();
    columns_.clear();
    endResetModel();
}

const QVariantList* StockCardModel::row(int r) const {
    // Out-of-range rows answer null, and text() then gives an empty string.
    if (r < 0 || r >= rows_) return nullptr;
    // Worked example: row 450 lies in page 2 (450 / 200) at index 50 (450 % 200).
    const int page = r / kPage;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        // A long read lets the window repaint (the server's wait), and so does any statement that waits for
        // another workstation: the rows a paint asks for then come after the wait, never from inside it.
        if (reading_ || db::waitingForLock()) {
            // row() is const and is reached from data() during a paint, so the refresh is queued
            // through the event loop and then held until the lock wait ends. It covers every row
            // and column, so the rows refused now are asked for again.
            QMetaObject::invokeMethod(const_cast<StockCardModel*>(this), [m = const_cast<StockCardModel*>(this)] {
                afterLockWaitOnce(m, "dataChanged", [m] {
                    if (m->rows_ > 0) emit m->dataChanged(m->index(0, 0), m->index(m->rows_ - 1, m->columnCount() - 1));
                });
            }, Qt::QueuedConnection);
            return nullptr;
        }
        // The cache is emptied whole, not one page at a time; the page read next becomes the only
        // cached page.
        if (pages_.size() >= kMaxPages) pages_.clear();
        // Clears reading_ on every exit, including when StockCardPage throws. Without it, a failed
        // read would leave every later page refused.
        struct Reading {
            bool& flag;
            ~Reading() { flag = false; }
        } reading{reading_};
        reading_ = true;
        // Reads kPage rows starting at the page's first row, in the chosen order. Page 2 starts at
        // row 400.
        const db::Recordset rs = StockCardPage(ascending_, location_, item_, start_, end_, page * kPage, kPage);
        ++pagesRead_;
        // After a load or clear, the first page read supplies the column names used by columnCount
        // and headerData.
        if (columns_.isEmpty()) columns_ = rs.columns();
        it = pages_.insert(page, rs.rows());
    }
    const int i = r % kPage;
    // The last page can be short: with 450 rows, page 2 holds 50, so index 50 and above answer
    // null.
    return i < static_cast<int>(it->size()) ? &(*it)[i] : nullptr;
}

int StockCardModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int StockCardModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return rows_ > 0 ? static_cast<int>(columns_.size()) : static_cast<int>(kDesignHeaders.size());
}

QString StockCardModel::text(int r, int c) const {
    const QVariantList* v = row(r);
    if (!v || c < 0 || c >= v->size()) return QString();
    const QVariant& x = v->at(c);
    // Whole doubles show no decimals and others show two. 12.0 shows as "12", and 3.456 as "3.46".
    if (x.typeId() == QMetaType::Double) return QString::number(x.toDouble(), 'f', x.toDouble() == qRound64(x.toDouble()) ? 0 : 2);
    return x.toString();
}

QVariant StockCardModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return text(index.row(), index.column());
    // The date of the row under the mouse, as its tooltip.
    if (role == Qt::ToolTipRole) return text(index.row(), 0);
    return {};
}

QVariant StockCardModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // With no rows, sections past the eighth design heading answer an empty value.
    if (rows_ == 0) return kDesignHeaders.value(section);
    // Uses the fixed caption where one exists, otherwise the query's column name, otherwise an
    // empty value.
    return captions().value(section, columns_.value(section));
}

frmStockCard::frmStockCard(QWidget* parent) : FormDialog(parent), ui(new Ui::frmStockCard) {
    ui->setupUi(this);
    model_ = new StockCardModel(this);
    ui->grdStock->setModel(model_);
    ui->grdStock->verticalHeader()->setDefaultSectionSize(20);
    ui->grdStock->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->grdStock->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->grdStock->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->grdStock->setMouseTracking(true);
    setTabOrder(ui->cboLocation, ui->txtProdCode);
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(ui->cmdPRINT, &QPushButton::clicked, this, [this] { cmdPRINT_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { Unload(); });
    // Switching the order reruns the query at once. cmdOk_Click ignores the click while no item
    // code is typed.
    connect(ui->optASC, &QRadioButton::clicked, this, [this] { cmdOk_Click(); });
    connect(ui->optDESC, &QRadioButton::clicked, this, [this] { cmdOk_Click(); });
    connect(ui->txtProdCode, &QLineEdit::textChanged, this,
            [this](const QString& t) { ui->cmdOk->setEnabled(!t.isEmpty()); });
    connect(ui->txtStartDate, &QDateEdit::dateChanged, this, [this] { ui->cmdOk->setEnabled(true); });
    connect(ui->txtEndDate, &QDateEdit::dateChanged, this, [this] { ui->cmdOk->setEnabled(true); });
    // Focus and key handling in eventFilter applies only to the children that exist at this point.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

frmStockCard::~frmStockCard() { unloadQuietly(); }

// Both dates come from the server's clock, and the end date cannot pass the server's today. Column
// widths are laid out for the eight design headings before any load.
void frmStockCard::Form_Load() {
    move(2, 13);
    LoadLocation();
    const QDate today = ServerNow().date();
    ui->txtStartDate->setDate(today);
    ui->txtEndDate->setDate(today);
    ui->txtEndDate->setMaximumDate(today);
    ui->cmdOk->setEnabled(false);
    ui->cmdPRINT->setEnabled(false);
    setColumnLayout();
}

void frmStockCard::LoadLocation() {
    locationTag_.clear();
    try {
        const db::Recordset rs = StockCardLocations();
        ui->cboLocation->clear();
        // The box shows column 0 and keeps column 1 as each item's data.
        for (const QVariantList& r : rs.rows()) ui->cboLocation->addItem(r.value(0).toString(), r.value(1));
        const db::Recordset def = LocationById(mdlMain.gStockCardLocationID);
        if (!def.empty()) {
            ui->cboLocation->setCurrentText(def.at(0, QStringLiteral("Location")).toString());
            locationTag_ = def.at(0, QStringLiteral("LocationID")).toString();
        } else {
            // When the default location is not found, the box is left blank and locationTag_ stays
            // empty from the clear above.
            ui->cboLocation->setCurrentIndex(-1);
            ui->cboLocation->setCurrentText(QString());
        }
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Called from: Sub LoadLocation -") + describe(e), vbOKOnly, kProductTitle);
    }
}

// Access rule: access is granted when the allowed string is "A", when the location has no
// inventory type, or when the type contains the allowed string. An empty allowed string always
// refuses. For example, allowed "X" passes type "XY" and refuses type "Z". On any refusal or
// error, locationId comes back empty.
bool frmStockCard::ValidateLocation(const QString& name, QString& locationId, bool checkRights) {
    try {
        const db::Recordset rs = LocationByName(name);
        if (rs.empty()) {
            locationId.clear();
            return false;
        }
        locationId = rs.at(0, QStringLiteral("LocationID")).toString();
        const QString type = rs.at(0, QStringLiteral("inventorytype")).toString();
        if (!checkRights) return true;
        const QString r = mdlMain.gAllowedLocations;
        if (r.isEmpty() || !(r == QLatin1String("A") || type.isEmpty() || type.contains(r))) {
            locationId.clear();
            MsgBox(QStringLiteral("Unauthorized Access..."), vbOKOnly, kProductTitle);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        MsgBox(describe(e), vbOKOnly, kProductTitle);
        locationId.clear();
        return false;
    }
}

void frmStockCard::cboLocation_LostFocus() {
    QString id;
    const bool ok = ValidateLocation(ui->cboLocation->currentText(), id);
    // The tag follows the check, so a failed check empties the tag, disables OK and keeps focus in
    // the box.
    locationTag_ = id;
    ui->cmdOk->setEnabled(ok);
    if (!ok) ui->cboLocation->setFocus();
}

bool frmStockCard::fillHeader() {
    // The query uses the validated location tag, so a location that failed its check finds no
    // header.
    const db::Recordset rs = StockCardHeader(locationTag_, ui->txtProdCode->text());
    if (rs.empty()) return false;
    auto val = [&](const char* c) { return rs.at(0, QString::fromLatin1(c)).toString(); };
    // Replaces the typed code with the item ID the server returned.
    ui->txtProdCode->setText(val("ItemID"));
    ui->txtProdName->setText(val("ProdName"));
    ui->txtOnHand->setText(val("OnHand"));
    ui->txtAveCost->setText(val("AverageCost"));
    ui->txtAveCons->setText(val("Packing"));
    ui->txtLastInvCount->setText(val("LastInventoryCount"));
    ui->txtListCost->setText(val("ListCost"));
    ui->cmdOk->setEnabled(true);
    return true;
}

void frmStockCard::validateProduct(bool allowLookup) {
    const QString code = ui->txtProdCode->text().trimmed();
    if (code.isEmpty()) {
        ui->txtProdName->clear();
        ui->cmdOk->setEnabled(false);
        return;
    }
    // A scanned barcode is turned into its item ID before the header is looked up.
    ui->txtProdCode->setText(GetItemIDByBarcode(code));
    if (fillHeader() || !allowLookup) return;
    frmItemLookup lookup(this);
    lookup.setLocationName(ui->cboLocation->currentText());
    lookup.setLocationCode(locationTag_);
    lookup.setSearchString(ui->txtProdCode->text());
    ShowModal(lookup);
    // Whatever the look-up left in gLookupResult replaces the code. An empty result leaves the
    // code empty and skips the second check.
    ui->txtProdCode->setText(mdlMain.gLookupResult.toString());
    // The picked code is checked at once; the look-up is not offered again for it.
    if (!ui->txtProdCode->text().trimmed().isEmpty()) validateProduct(false);
}

void frmStockCard::txtProdCode_Validate() {
    // The modal look-up moves focus and activation, which would re-enter through a focus-out or
    // Form_Activate. The flag stops that nesting.
    if (validating_) return;
    validating_ = true;
    validateProduct(true);
    validating_ = false;
}

void frmStockCard::Form_Activate() {
    // Rechecks a typed code without offering the look-up, for example when focus returns from the
    // look-up window.
    if (validating_ || ui->txtProdCode->text().trimmed().isEmpty()) return;
    validating_ = true;
    validateProduct(false);
    validating_ = false;
}

void frmStockCard::setColumnLayout() {
    static const QHash<int, int> widths{{0, 130}, {1, 60}, {2, 70}, {3, 70}, {4, 190}, {5, 110}, {6, 150},
                                        {7, 60},  {8, 60}, {14, 140}, {15, 90}, {16, 130}};
    // No column cuts its heading, and the date columns show a whole date and time, in the font shown. The
    // headings keep their trailing blanks: they stand at the left and the column takes them whole, margins
    // included, so neither end of a heading is cut.
    QHeaderView* header = ui->grdStock->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QFontMetrics cells(ui->grdStock->font()), heads(header->font());
    // Allows the style's header margin on both sides plus 8 pixels, so no heading is cut at either
    // end.
    const int headMargins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
    const int date = cells.horizontalAdvance(QStringLiteral("00/00/0000 00:00 AM")) + 16;
    const int number = cells.horizontalAdvance(QStringLiteral("0000000000")) + 16;  // admission and document numbers
    // Loops over the current column count: eight design columns before a load, otherwise as many
    // as the query returned. The width table's keys refer to the query's positions.
    for (int c = 0; c < model_->columnCount(); ++c) {
        // Takes the larger of the table width (or the current width for columns not in the table)
        // and the heading's measured width. For example, column 4 keeps 190 unless its heading
        // plus margins is wider.
        int w = std::max(widths.value(c, ui->grdStock->columnWidth(c)),
                         heads.horizontalAdvance(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + headMargins);
        if (c == 0 || c == 16) w = std::max(w, date);
        if (c == 3 || c == 5) w = std::max(w, number);
        ui->grdStock->setColumnWidth(c, w);
    }
}

void frmStockCard::cmdOk_Click() {
    if (ui->txtProdCode->text().trimmed().isEmpty()) return;
    // A period ending before it starts is refused before any query runs.
    if (ui->txtEndDate->date() < ui->txtStartDate->date()) {
        MsgBox(QStringLiteral("Invalid report period..."), vbOKOnly, kProductTitle);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the wait cursor on every exit, including when the load throws.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    fillHeader();
    const int n = model_->load(ui->optASC->isChecked(), locationTag_.trimmed(), ui->txtProdCode->text(),
                               reportDay(ui->txtStartDate->date()), reportDay(ui->txtEndDate->date()));
    if (n == 0) {
        ui->cmdPRINT->setEnabled(false);
        // An empty result drops the query's column names, so the grid goes back to the design
        // headings.
        model_->clear();
    } else {
        ui->cmdPRINT->setEnabled(true);
    }
    // Widths are recomputed because the column count can change with each load.
    setColumnLayout();
}

void frmStockCard::cmdPRINT_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString file;
    QVariantList values;
    const QString loc = locationTag_.trimmed(), item = ui->txtProdCode->text().trimmed();
    // The two reports take their parameters in different orders and types: report-day strings for
    // the tabular report, midnight date-times for the other.
    if (ui->chkTabular->isChecked()) {
        file = QStringLiteral("StockCardReport.rpt");
        values = {loc, item, reportDay(ui->txtStartDate->date()), reportDay(ui->txtEndDate->date())};
    } else {
        file = QStringLiteral("rptStockCard.rpt");
        values = {loc, QDateTime(ui->txtStartDate->date(), QTime(0, 0)), QDateTime(ui->txtEndDate->date(), QTime(0, 0)), item};
    }
    try {
        SetCrystalLogOn(GetReportPath(file), values);
    } catch (const std::exception& e) {
        // A report that cannot be found is told; the window stays open.
        QApplication::restoreOverrideCursor();
        MsgBox(describe(e), vbExclamation, kProductTitle);
        return;
    }
    QApplication::restoreOverrideCursor();
    ShowReport(false, QStringLiteral("Stock Card"), false, false);
}

void frmStockCard::changeEvent(QEvent* e) {
    FormDialog::changeEvent(e);
    // Reacts only when the window gains activation, not when it loses it.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // Activated during another workstation's lock wait: look the product up once the wait ends.
    afterLockWaitOnce(this, "Form_Activate", [this] {
        // Activation is checked again when the wait ends, because the window may have been left
        // during the wait.
        if (isActiveWindow()) Form_Activate();
    });
}

bool frmStockCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto* fe = static_cast<QFocusEvent*>(event);
        // A focus loss caused by switching windows or opening a popup does not count as leaving,
        // so neither box is validated then.
        const bool leaving = fe->reason() != Qt::ActiveWindowFocusReason && fe->reason() != Qt::PopupFocusReason;
        if (leaving && watched == ui->txtProdCode) txtProdCode_Validate();
        if (leaving && watched == ui->cboLocation) cboLocation_LostFocus();
        // Returns false so that the widget still receives its focus event.
        return false;
    }
    if (event->type() == QEvent::FocusIn && watched == ui->txtProdCode) {
        ui->cmdOk->setEnabled(!ui->txtProdCode->text().isEmpty());
        return false;
    }
    if (event->type() != QEvent::KeyPress) return FormDialog::eventFilter(watched, event);
    // Buttons keep their keys, so Enter still presses them.
    if (qobject_cast<QAbstractButton*>(watched)) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // Enter moves to the next field, as Tab does.
        focusNextChild();
        return true;
    }
    // An apostrophe is swallowed in every child widget.
    if (k->text() == QLatin1String("'")) return true;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // A single lowercase character typed into an editable line edit is inserted in uppercase, so
    // "a" becomes "A".
    if (edit && !edit->isReadOnly() && k->text().size() == 1 && k->text()[0].isLower()) {
        edit->insert(k->text().toUpper());
        return true;
    }
    return false;
}

}  // namespace rv
