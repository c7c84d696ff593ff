/*
 * TextMatrixModel holds a grid's text with matrix row 0 as the heading row, so model row i is
 * matrix row i + 1. Rows arrive either as ready text or as a shared table of values, which is
 * turned into text one row at a time when that row is first read. Cell colours live in two maps
 * keyed by row and column, with each row's coloured run of columns behind them. FlexGrid is a
 * read-only, single-selection view over the model that uses the same 1-based row numbers, takes
 * widths in twips, and widens columns for their headings and for date texts it sees. The free
 * functions fill a grid from a recordset and lay out its headings from a format string.
 */
#include "platform/FlexGrid.h"
#include "platform/Geometry.h"
#include "platform/Vb.h"
#include "platform/db/Recordset.h"
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>

namespace rv {

// The matrix starts with only the heading row; a raw_ entry of -1 means the row's text is already
// in cells_.
TextMatrixModel::TextMatrixModel(QObject* parent) : QAbstractTableModel(parent) {
    cells_.resize(1);
    raw_.assign(1, -1);
}

// A non-negative raw_ entry is an index into values_. The row is converted once, padded to cols_,
// and then marked -1, so later reads use the stored text.
const QStringList& TextMatrixModel::cellsOf(int row) const {
    int& raw = raw_[static_cast<size_t>(row)];
    if (raw >= 0) {
        QStringList& cells = cells_[static_cast<size_t>(row)];
        for (const QVariant& v : (*values_)[static_cast<size_t>(raw)]) cells << displayText(v);
        while (cells.size() < cols_) cells << QString();
        raw = -1;
    }
    return cells_[static_cast<size_t>(row)];
}

QStringList& TextMatrixModel::cellsOf(int row) {
    // Delegates to the const overload so any pending conversion happens first, then hands out the
    // row for writing.
    std::as_const(*this).cellsOf(row);
    return cells_[static_cast<size_t>(row)];
}

int TextMatrixModel::rowCount(const QModelIndex& parent) const {
    // The heading row is not a model row, so a grid with no data rows shows 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(cells_.size()) - 1;
}
int TextMatrixModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TextMatrixModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Model rows are offset by one past the heading row.
    const int r = index.row() + 1, c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return text(r, c);
    case Qt::BackgroundRole: {
        // A colour taken off (an invalid colour) shows the grid's own, not black.
        const QColor color = cellBackColor(r, c);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor color = cellForeColor(r, c);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    default: return {};
    }
}

QVariant TextMatrixModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows have no vertical heading text.
    if (orientation == Qt::Horizontal) return text(0, section);
    return {};
}

void TextMatrixModel::setRows(int rows) {
    // The heading row always stays. Example: going from 3 (heading plus 2) to 5 inserts model rows
    // 2 and 3.
    rows = std::max(1, rows);
    const int cur = static_cast<int>(cells_.size());
    if (rows == cur) return;
    if (rows > cur) {
        beginInsertRows(QModelIndex(), cur - 1, rows - 2);
        cells_.resize(static_cast<size_t>(rows));
        raw_.resize(static_cast<size_t>(rows), -1);
        endInsertRows();
    } else {
        // Example: going from 5 to 2 removes model rows 1 through 3.
        beginRemoveRows(QModelIndex(), rows - 1, cur - 2);
        cells_.resize(static_cast<size_t>(rows));
        raw_.resize(static_cast<size_t>(rows));
        if (rowColors_.size() > static_cast<size_t>(rows)) rowColors_.resize(static_cast<size_t>(rows));
        // Rows added later start without the colours of the rows removed here.
        std::erase_if(back_, [rows](const auto& e) { return static_cast<int>(e.first >> 32) >= rows; });
        std::erase_if(fore_, [rows](const auto& e) { return static_cast<int>(e.first >> 32) >= rows; });
        endRemoveRows();
    }
}

void TextMatrixModel::setCols(int cols) {
    // Widening changes only the count; text() answers empty for cells past a row's stored text.
    cols = std::max(0, cols);
    if (cols == cols_) return;
    if (cols > cols_) {
        beginInsertColumns(QModelIndex(), cols_, cols - 1);
        cols_ = cols;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), cols, cols_ - 1);
        cols_ = cols;
        // Narrowing cuts every row, so each row still held as values is converted here.
        for (int r = 0; r < Rows(); ++r) {
            QStringList& row = cellsOf(r);
            if (row.size() > cols_) row = row.mid(0, cols_);
        }
        endRemoveColumns();
    }
}

QString TextMatrixModel::text(int row, int col) const {
    // Out-of-range cells read as empty.
    if (row < 0 || row >= Rows() || col < 0 || col >= cols_) return {};
    const QStringList& r = cellsOf(row);
    return col < r.size() ? r[col] : QString();
}

void TextMatrixModel::setText(int row, int col, const QString& text) {
    if (row < 0 || row >= Rows() || col < 0 || col >= cols_) return;
    QStringList& r = cellsOf(row);
    while (r.size() <= col) r << QString();
    r[col] = text;
    // Heading changes reach the view as header data; FlexGrid refits those columns on this signal.
    if (row == 0) emit headerDataChanged(Qt::Horizontal, col, col);
    else emit dataChanged(index(row - 1, col), index(row - 1, col));
}

void TextMatrixModel::addRow(const QStringList& cellsIn) {
    const int at = Rows();
    // The new matrix row is `at`, which is model row at - 1.
    beginInsertRows(QModelIndex(), at - 1, at - 1);
    // Fields past cols_ are dropped.
    cells_.push_back(cellsIn.mid(0, cols_));
    raw_.push_back(-1);
    endInsertRows();
}

void TextMatrixModel::removeRow(int row) {
    // The heading row (0) cannot be removed.
    if (row <= 0 || row >= Rows()) return;
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    cells_.erase(cells_.begin() + row);
    raw_.erase(raw_.begin() + row);
    if (static_cast<size_t>(row) < rowColors_.size()) rowColors_.erase(rowColors_.begin() + row);
    endRemoveRows();
    // Colours move with their rows.
    std::unordered_map<quint64, QColor> b, f;
    for (auto& [k, v] : back_) {
        const int r = static_cast<int>(k >> 32);
        if (r == row) continue;
        b[key(r > row ? r - 1 : r, static_cast<int>(k & 0xFFFFFFFF))] = v;
    }
    for (auto& [k, v] : fore_) {
        const int r = static_cast<int>(k >> 32);
        if (r == row) continue;
        f[key(r > row ? r - 1 : r, static_cast<int>(k & 0xFFFFFFFF))] = v;
    }
    back_.swap(b);
    fore_.swap(f);
}

void TextMatrixModel::setDataRows(std::vector<QStringList> rows) {
    beginResetModel();
    // The headings survive the reset; every other row and colour is replaced.
    QStringList header = cells_.front();
    cells_.clear();
    cells_.reserve(rows.size() + 1);
    cells_.push_back(std::move(header));
    for (auto& r : rows) cells_.push_back(std::move(r));
    raw_.assign(cells_.size(), -1);
    // All rows are now text, so no value table is kept.
    values_.reset();
    back_.clear();
    fore_.clear();
    rowColors_.clear();
    endResetModel();
}

// A null table gives a grid with no data rows. Data row i + 1 points at value row i until it is
// first read.
void TextMatrixModel::setDataRows(std::shared_ptr<const std::vector<QVariantList>> values) {
    beginResetModel();
    QStringList header = cells_.front();
    const size_t n = values ? values->size() : 0;
    cells_.clear();
    cells_.resize(n + 1);
    cells_.front() = std::move(header);
    raw_.resize(n + 1);
    raw_[0] = -1;
    for (size_t i = 0; i < n; ++i) raw_[i + 1] = static_cast<int>(i);
    values_ = std::move(values);
    back_.clear();
    fore_.clear();
    rowColors_.clear();
    endResetModel();
}

void TextMatrixModel::clearData() { setDataRows(std::vector<QStringList>{}); }

void TextMatrixModel::setCellBackColor(int row, int col, const QColor& c) {
    // Colours set on the heading row are stored, but data() never reads row 0, so no change is
    // signalled.
    back_[key(row, col)] = c;
    if (row > 0) emit dataChanged(index(row - 1, col), index(row - 1, col), {Qt::BackgroundRole});
}
void TextMatrixModel::setCellForeColor(int row, int col, const QColor& c) {
    fore_[key(row, col)] = c;
    if (row > 0) emit dataChanged(index(row - 1, col), index(row - 1, col), {Qt::ForegroundRole});
}
void TextMatrixModel::setRowColors(int row, int first, int last, const QColor& fore, const QColor& back) {
    if (row < 0 || row >= Rows() || first > last) return;
    // The run table is sized to all rows at once, which covers later calls for rows below this
    // one.
    if (rowColors_.size() <= static_cast<size_t>(row)) rowColors_.resize(static_cast<size_t>(Rows()));
    RowColors& rc = rowColors_[static_cast<size_t>(row)];
    // Cells outside the new run keep what the old run gave them.
    for (int c = rc.first; c <= rc.last; ++c)
        if (c < first || c > last) {
            back_.try_emplace(key(row, c), rc.back);
            fore_.try_emplace(key(row, c), rc.fore);
        }
    rc = RowColors{first, last, fore, back};
    // Cells inside the new run lose their own colours so the run shows.
    dropCellColors(row, first, last);
    if (row > 0) emit dataChanged(index(row - 1, first), index(row - 1, last), {Qt::ForegroundRole, Qt::BackgroundRole});
}

const TextMatrixModel::RowColors* TextMatrixModel::rowColors(int row, int col) const {
    if (row < 0 || static_cast<size_t>(row) >= rowColors_.size()) return nullptr;
    const RowColors& rc = rowColors_[static_cast<size_t>(row)];
    // The run applies only to columns from first to last.
    return col >= rc.first && col <= rc.last ? &rc : nullptr;
}

void TextMatrixModel::dropCellColors(int row, int first, int last) {
    // Skips the per-column erasing when there are no cell colours at all.
    if (back_.empty() && fore_.empty()) return;
    for (int c = first; c <= last; ++c) {
        back_.erase(key(row, c));
        fore_.erase(key(row, c));
    }
}

QColor TextMatrixModel::cellBackColor(int row, int col) const {
    // A cell's own colour wins over its row's run; with neither, the colour is invalid and the
    // view uses its default.
    auto it = back_.find(key(row, col));
    if (it != back_.end()) return it->second;
    const RowColors* rc = rowColors(row, col);
    return rc ? rc->back : QColor();
}
QColor TextMatrixModel::cellForeColor(int row, int col) const {
    auto it = fore_.find(key(row, col));
    if (it != fore_.end()) return it->second;
    const RowColors* rc = rowColors(row, col);
    return rc ? rc->fore : QColor();
}

// The model is parented to the grid, so it is deleted with it.
FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new TextMatrixModel(this)) {
    setModel(model_);
    // A fixed row height keeps long lists fast: rows are never measured.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of the font plus 6 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                // Row numbers are reported 1-based, and -1 means no current cell.
                emit rowColChanged(cur.isValid() ? cur.row() + 1 : -1, cur.isValid() ? cur.column() : -1);
            });
    // Headings and dates keep their columns wide enough, however the width was set (a window's twips, a
    // drag, a section shown again). A width of 0 is a column being hidden.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (size > 0) fitColumns(col, col);
    });
    connect(model_, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int first, int last) {
        if (o == Qt::Horizontal) fitColumns(first, last);
    });
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br, const QList<int>& roles) {
                // An empty role list means every role changed.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    noteDates(tl.row() + 1, br.row() + 1, tl.column(), br.column());
            });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { noteDates(first + 1, last + 1, 0, Cols() - 1); });
    // A long list is read lazily: its first rows stand for the rest (every date has the same shape).
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { noteDates(1, std::min(Rows() - 1, 64), 0, Cols() - 1); });
}

namespace {
// A date as the grids show it: "12/13/2026", with or without its time.
bool looksLikeDate(const QString& s) {
    // A cheap check before the pattern: a digit first and a slash at index 1 or 2. "1/2/2026"
    // passes with its 8 characters.
    if (s.size() < 8 || !s.at(0).isDigit() || (s.at(1) != u'/' && s.at(2) != u'/')) return false;
    // Accepts a 2- to 4-digit year, followed by a space or the end of the text.
    static const QRegularExpression date(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{2,4}( |$)"));
    return date.match(s).hasMatch();
}
}  // namespace

int FlexGrid::minColumnWidth(int col) const {
    int need = 0;
    // A blank heading asks for no width.
    if (!TextMatrix(0, col).trimmed().isEmpty()) need = horizontalHeader()->sectionSizeHint(col);
    // A column past the end of dateWidth_ has had no date measured.
    if (static_cast<size_t>(col) < dateWidth_.size()) need = std::max(need, dateWidth_[static_cast<size_t>(col)]);
    return need;
}

void FlexGrid::fitColumns(int first, int last) {
    QHeaderView* h = horizontalHeader();
    for (int c = std::max(0, first); c <= last && c < Cols(); ++c) {
        // Hidden and zero-width columns are skipped so fitting never shows them again.
        if (h->isSectionHidden(c) || h->sectionSize(c) == 0) continue;
        const QHeaderView::ResizeMode mode = h->sectionResizeMode(c);
        // Columns in other resize modes are sized by the header itself.
        if (mode != QHeaderView::Interactive && mode != QHeaderView::Fixed) continue;
        // A stretched last section already fills the rest of the view.
        if (h->stretchLastSection() && h->logicalIndex(h->count() - 1) == c) continue;
        const int need = minColumnWidth(c);
        // Columns only grow here; a wider column is left as it is.
        if (h->sectionSize(c) < need) h->resizeSection(c, need);
    }
}

void FlexGrid::noteDates(int firstRow, int lastRow, int firstCol, int lastCol) {
    if (lastCol < firstCol || lastRow < firstRow) return;
    const QFontMetrics fm = fontMetrics();
    // The cell's text margins (the style's focus margin and a pixel each side) and the grid line.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1 + 2;
    for (int r = std::max(1, firstRow); r <= lastRow && r < Rows(); ++r)
        for (int c = std::max(0, firstCol); c <= lastCol && c < Cols(); ++c) {
            const QString t = TextMatrix(r, c);
            if (!looksLikeDate(t)) continue;
            // Room for the same time in the morning and in the afternoon, so the column does not grow again.
            int w = fm.horizontalAdvance(t);
            if (t.endsWith(QLatin1String("AM")) || t.endsWith(QLatin1String("PM"))) {
                QString other = t;
                // An "AM" time is also measured as "PM", and the reverse.
                other[other.size() - 2] = t.at(t.size() - 2) == u'A' ? u'P' : u'A';
                w = std::max(w, fm.horizontalAdvance(other));
            }
            w += margins;
            if (dateWidth_.size() <= static_cast<size_t>(c)) dateWidth_.resize(static_cast<size_t>(c) + 1, 0);
            // The recorded width only grows, and the column is refitted only when it does.
            if (w <= dateWidth_[static_cast<size_t>(c)]) continue;
            dateWidth_[static_cast<size_t>(c)] = w;
            fitColumns(c, c);
        }
}

void FlexGrid::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // Widths measured in the old font no longer hold, so they are measured again from the
        // first 64 rows at most.
        dateWidth_.clear();
        noteDates(1, std::min(Rows() - 1, 64), 0, Cols() - 1);
        fitColumns(0, Cols() - 1);
    }
}

void FlexGrid::showEvent(QShowEvent* e) {
    QTableView::showEvent(e);
    // Refitting on show covers widths set while the grid was hidden.
    fitColumns(0, Cols() - 1);
}

void FlexGrid::setCols(int n) { model_->setCols(n); }

// Fields beyond the grid's columns are dropped by addRow.
void FlexGrid::AddItem(const QString& tabSeparated) { model_->addRow(tabSeparated.split(u'\t')); }
// Removing row 0 is ignored.
void FlexGrid::RemoveItem(int row) { model_->removeRow(row); }

void FlexGrid::setHeaders(const QStringList& headers) {
    // Columns are added if needed but never removed here.
    if (model_->Cols() < headers.size()) model_->setCols(static_cast<int>(headers.size()));
    for (int c = 0; c < headers.size(); ++c) model_->setText(0, c, headers[c]);
}

int FlexGrid::Row() const {
    const QModelIndex cur = currentIndex();
    // With no current cell, this answers row 1 if there are data rows, else -1.
    return cur.isValid() ? cur.row() + 1 : (Rows() > 1 ? 1 : -1);
}

void FlexGrid::setRow(int row) {
    if (row <= 0 || row >= Rows()) return;
    // Keeps the current column, clamped to the existing columns.
    const int col = std::max(0, currentIndex().isValid() ? currentIndex().column() : 0);
    setCurrentIndex(model_->index(row - 1, std::min(col, std::max(0, Cols() - 1))));
}

int FlexGrid::Col() const {
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() : 0;
}

void FlexGrid::setCol(int col) {
    const int row = Row();
    // A column can be set only once a data row is current.
    if (row <= 0 || col < 0 || col >= Cols()) return;
    setCurrentIndex(model_->index(row - 1, col));
}

// A hidden column reports 0; otherwise the pixel width is converted to twips.
int FlexGrid::ColWidth(int col) const { return isColumnHidden(col) ? 0 : pixelsToTwips(columnWidth(col)); }

void FlexGrid::setColWidth(int col, int twips) {
    // A zero or negative width hides the column; a positive one shows it again.
    if (twips <= 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, twipsToPixels(twips));
}

void FlexGrid::setCellBackColor(const QColor& c) {
    const int row = Row();
    if (row <= 0) return;
    // With whole-row selection the whole current row is coloured; otherwise only the current cell.
    if (selectionBehavior() == QAbstractItemView::SelectRows)
        for (int col = 0; col < Cols(); ++col) model_->setCellBackColor(row, col, c);
    else model_->setCellBackColor(row, Col(), c);
}

void FlexGrid::setCellForeColor(const QColor& c) {
    const int row = Row();
    if (row <= 0) return;
    if (selectionBehavior() == QAbstractItemView::SelectRows)
        for (int col = 0; col < Cols(); ++col) model_->setCellForeColor(row, col, c);
    else model_->setCellForeColor(row, Col(), c);
}

QColor FlexGrid::CellBackColor() const { return model_->cellBackColor(Row(), Col()); }
QColor FlexGrid::CellForeColor() const { return model_->cellForeColor(Row(), Col()); }

// ---- Recordsets and keys on grids.


void applyFormatString(FlexGrid& grid, const QString& format) {
    // Example: "<Name|>Amount" gives the headings "Name" and "Amount". Widths are measured on each
    // piece including its marker: "<Name" is 5 characters, so 500 twips, and a short piece such as
    // "Id" gets the 300-twip minimum.
    const QStringList pieces = format.split(u'|');
    if (grid.Cols() < pieces.size()) grid.setCols(static_cast<int>(pieces.size()));
    QStringList headers;
    for (int i = 0; i < pieces.size(); ++i) {
        QString caption = pieces[i];
        if (!caption.isEmpty() && (caption[0] == u'<' || caption[0] == u'>' || caption[0] == u'^')) caption.remove(0, 1);
        headers << caption.trimmed();
        grid.setColWidth(i, std::max<int>(300, static_cast<int>(pieces[i].size()) * 100));
    }
    while (headers.size() < grid.Cols()) headers << QString();
    grid.setHeaders(headers);
}

void fillRows(FlexGrid& grid, const db::Recordset& rs) {
    const int cols = static_cast<int>(rs.columns().size());
    if (grid.Cols() < cols) grid.setCols(cols);
    // The recordset's rows are copied into one shared table, and their cells become text only as
    // rows are read.
    grid.matrix()->setDataRows(std::make_shared<const std::vector<QVariantList>>(rs.rows()));
}

void showRows(FlexGrid& grid, const db::Recordset& rs) {
    fillRows(grid, rs);
    // Makes the first data row current when there is one.
    if (rs.RecordCount() > 0) grid.setRow(1);
}

namespace {
// Grids show times as the slips print them: the 12-hour clock with its marker.
QString gridDateTime(const QDateTime& dt) { return vb::FormatDate(dt, QStringLiteral("MM/dd/yyyy hh:mm:ss AMPM")); }
}  // namespace

QString displayText(const QVariant& v) {
    // A Null value shows as empty.
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDateTime) return gridDateTime(v.toDateTime());
    const QString s = v.toString();
    // Only text shaped like a stored timestamp goes through the pattern: a long list has many cells.
    if ((s.size() != 16 && s.size() != 19) || s.at(4) != u'-') return s;
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}(:\\d{2})?$"));
    if (iso.match(s).hasMatch()) {
        // A 'T' separator is replaced by a space, and the format follows the length.
        const QDateTime dt = QDateTime::fromString(s.left(19).replace(u'T', u' '),
                                                   s.size() >= 19 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                  : QStringLiteral("yyyy-MM-dd HH:mm"));
        // Text that matches the pattern but is no real date, such as month 13, is shown as stored.
        if (dt.isValid()) return gridDateTime(dt);
    }
    return s;
}

}  // namespace rv
