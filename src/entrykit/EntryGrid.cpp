/*
 * EntryGrid keeps one ChargeLine per grid row and shows each line in its row: row r (1-based; row
 * 0 holds the headers) draws lines_[r-1] through the Setup's render callback, with the line number
 * in front when the grid is numbered. A single GridEditor floats over the current cell. Each cell
 * change or click reopens it. Its commit runs Setup::commit, redraws the row, then lets moveOn or
 * moveEnd place the next cell. The owner's callbacks decide what a cell accepts, which rows take
 * the editor and when a line is saveable; reset() or setLineCount() sizes lines_, and until then
 * line() throws std::out_of_range.
 */
#include "entrykit/EntryGrid.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace rv {

// Splits the format on '|' and always makes count columns. Missing headers stay empty and extra
// ones are ignored, so "No|Code|Desc" with count 4 leaves column 3 blank. A typed column index
// past count throws from at(); an out-of-range numericCol is ignored.
std::vector<EntryColumn> entryColumns(const QString& format, int count,
                                      const std::vector<std::pair<int, GridEditor::Companion>>& typed, int numericCol) {
    const QStringList heads = format.split(u'|');
    std::vector<EntryColumn> columns(static_cast<size_t>(count));
    for (int c = 0; c < count && c < heads.size(); ++c) columns[static_cast<size_t>(c)].header = heads[c];
    for (const auto& [c, companion] : typed) {
        columns.at(static_cast<size_t>(c)).editable = true;
        columns.at(static_cast<size_t>(c)).companion = companion;
    }
    if (numericCol >= 0 && numericCol < count) columns[static_cast<size_t>(numericCol)].numeric = true;
    return columns;
}

// Blank or whitespace ids, a zero or negative quantity, or a non-positive amount all make the line
// unsaveable.
bool chargeLineSaveable(const ChargeLine& l) {
    return !l.itemId.trimmed().isEmpty() && !l.dosageId.trimmed().isEmpty() && l.quantity > 0 && l.amount > Currency();
}

// The EntryGrid is parented to the grid and is destroyed with it. The event filters catch Enter on
// the grid and Esc in the editor's text box.
EntryGrid::EntryGrid(FlexGrid* grid, Setup setup) : QObject(grid), grid_(grid), setup_(std::move(setup)), editor_(new GridEditor(grid)) {
    connect(editor_, &GridEditor::commitRequested, this, [this] { commit(); });
    connect(editor_, &GridEditor::navigate, this, &EntryGrid::navigate);
    connect(editor_, &GridEditor::spinUp, this, [this] { spin(true); });
    connect(editor_, &GridEditor::spinDown, this, [this] { spin(false); });
    connect(editor_, &GridEditor::companionClicked, this, [this] {
        if (setup_.pick) setup_.pick(editor_->row(), editor_->col());
    });
    connect(editor_, &GridEditor::edited, this, [this](const QString& text) {
        if (setup_.edited) setup_.edited(editor_->row(), editor_->col(), text);
        emit totalChanged(totalText());
    });
    // Every current-cell change reopens the editor, which is how moveTo places it on a different
    // cell.
    connect(grid_, &FlexGrid::rowColChanged, this, [this](int row, int) {
        openEditor();
        emit currentLineChanged(row);
    });
    connect(grid_, &FlexGrid::clicked, this, [this] { openEditor(); });
    // Scrolling away cancels the edit: a typed value is never written unchecked.
    for (QScrollBar* bar : {grid_->verticalScrollBar(), grid_->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { editor_->close(); });
    grid_->installEventFilter(this);
    editor_->textBox()->installEventFilter(this);
}

void EntryGrid::reset() {
    // The editor closes first so that no pending text lands in the lines being replaced.
    editor_->close();
    const int cols = static_cast<int>(setup_.columns.size());
    lines_.assign(static_cast<size_t>(setup_.lines), ChargeLine());
    grid_->clearRows();
    grid_->setCols(cols);
    // One extra row for the header row.
    grid_->setRows(setup_.lines + 1);
    for (int c = 0; c < cols; ++c) {
        QString h = setup_.columns[static_cast<size_t>(c)].header;
        // A single leading '>' or '<' is dropped from the caption shown.
        if (h.startsWith(u'>') || h.startsWith(u'<')) h.remove(0, 1);
        grid_->setTextMatrix(0, c, h);
        grid_->setColWidth(c, setup_.columns[static_cast<size_t>(c)].twips);
    }
    for (int r = 1; r <= setup_.lines; ++r) redraw(r);
    // The grid stays disabled, and openEditor refuses to open until the owner enables it.
    grid_->setEnabled(false);
    emit totalChanged(totalText());
}

void EntryGrid::setLineCount(int lines) {
    setup_.lines = lines;
    reset();
}

// Row 0 maps to index -1, which becomes a huge size_t, so at() throws.
ChargeLine& EntryGrid::line(int row) { return lines_.at(static_cast<size_t>(row - 1)); }
const ChargeLine& EntryGrid::line(int row) const { return lines_.at(static_cast<size_t>(row - 1)); }

void EntryGrid::setLine(int row, const ChargeLine& l) {
    line(row) = l;
    redraw(row);
}

void EntryGrid::clearLine(int row) { setLine(row, ChargeLine()); }

QStringList EntryGrid::cells(int row) const {
    QStringList c = setup_.render ? setup_.render(line(row)) : QStringList();
    // Row 7 gets " 7". Short render output is padded with empty cells to the column count.
    if (setup_.numbered) c.prepend(u' ' + QString::number(row));
    while (c.size() < static_cast<int>(setup_.columns.size())) c << QString();
    return c;
}

void EntryGrid::redraw(int row) {
    const QStringList c = cells(row);
    for (int col = 0; col < static_cast<int>(setup_.columns.size()); ++col) grid_->setTextMatrix(row, col, c[col]);
    // Each redraw emits the total, so reset() emits it once per line plus once more.
    emit totalChanged(totalText());
}

bool EntryGrid::isReadOnly(int col) const {
    if (col < 0 || (col == 0 && setup_.numbered) || col >= static_cast<int>(setup_.columns.size())) return true;
    return !setup_.columns[static_cast<size_t>(col)].editable;
}

bool EntryGrid::blankRow(int row) const {
    const QStringList c = cells(row);
    // Column 0 is skipped; a row whose only text is its line number counts as blank.
    for (int col = 1; col < c.size(); ++col)
        if (!c[col].trimmed().isEmpty()) return false;
    return true;
}

bool EntryGrid::canSaveRow(int row) const {
    if (blankRow(row)) return false;
    return setup_.saveable ? setup_.saveable(line(row)) : chargeLineSaveable(line(row));
}

// Under EveryLine, one typed but incomplete line blocks the save. Otherwise one saveable line is
// enough: with row 1 complete and row 2 holding only a code, EveryLine answers false and the other
// rule true.
bool EntryGrid::canSave() const {
    bool any = false;
    for (int r = 1; r <= lineCount(); ++r) {
        if (setup_.saveRule == Setup::SaveRule::EveryLine && !blankRow(r) && !canSaveRow(r)) return false;
        any = any || canSaveRow(r);
    }
    return any;
}

Currency EntryGrid::total() const {
    Currency sum;
    for (const ChargeLine& l : lines_)
        if (l.state == ChargeLine::State::Open) sum += l.amount;
    return sum;
}

QString EntryGrid::totalText() const { return vb::Format(total().toDouble(), QStringLiteral("###0.00")); }

void EntryGrid::openEditor() {
    editor_->close();
    const int row = grid_->Row(), col = grid_->Col();
    if (!grid_->isEnabled() || row < 1 || isReadOnly(col)) return;
    if (setup_.rowEditable && !setup_.rowEditable(row)) return;
    const EntryColumn& c = setup_.columns[static_cast<size_t>(col)];
    // The matrix's model rows sit one below the grid's rows, hence row - 1.
    grid_->scrollTo(grid_->matrix()->index(row - 1, col));
    editor_->setNumeric(c.numeric);
    editor_->open(row, col, c.companion, c.maxLength);
}

bool EntryGrid::commit() {
    const int row = editor_->row(), col = editor_->col();
    if (row < 1 || !setup_.commit) return false;
    // A refused commit leaves the editor open with its text.
    if (!setup_.commit(row, col, editor_->text())) return false;
    redraw(row);
    editor_->close();
    // moveEnd runs when no moveOn callback exists or when moveOn returns false.
    if (!setup_.moveOn || !setup_.moveOn(row, col)) moveEnd();
    return true;
}

bool EntryGrid::commitPending() {
    // Like commit() but without moving on afterwards.
    return commitTyping(*editor_, [this] {
        const int row = editor_->row(), col = editor_->col();
        if (!setup_.commit || !setup_.commit(row, col, editor_->text())) return false;
        redraw(row);
        editor_->close();
        return true;
    });
}

void EntryGrid::spin(bool up) {
    // Up rounds first: "2.4" becomes "3". Down subtracts from the unrounded value, and only when
    // it rounds above zero: "2.4" becomes "1.4", while "0.4" is left unchanged.
    const double v = vb::Val(editor_->text());
    const double n = vb::Round(v);
    if (up) editor_->setText(QString::number(n + 1, 'g', 15));
    else if (n > 0) editor_->setText(QString::number(v - 1, 'g', 15));
    if (setup_.edited) setup_.edited(editor_->row(), editor_->col(), editor_->text());
}

void EntryGrid::moveTo(int row, int col) {
    grid_->setFocus();
    // The same cell raises no rowColChanged, so the editor is reopened directly.
    if (row == grid_->Row() && col == grid_->Col()) openEditor();
    else grid_->setCurrentIndex(grid_->matrix()->index(row - 1, col));  // the cell change reopens the editor
}

void EntryGrid::moveEnd() {
    int row = grid_->Row(), col = grid_->Col();
    // Before lastEntryColumn, the cursor steps over read-only columns but always stops at
    // lastEntryColumn. With lastEntryColumn 6, column 2 current and columns 3–5 read-only, the
    // cursor lands on 6.
    if (col < setup_.lastEntryColumn) {
        int c = col + 1;
        while (c < setup_.lastEntryColumn && isReadOnly(c)) ++c;
        moveTo(row, c);
    } else {
        // Past it, the cursor wraps to column 1 of the next row; on the last row it stays on that
        // row.
        moveTo(row < lineCount() ? row + 1 : row, 1);
    }
}

void EntryGrid::navigate(int key) {
    const int row = grid_->Row(), col = grid_->Col();
    // Page size is the viewport height divided by the header row's height, at least 1.
    const int page = std::max(1, grid_->viewport()->height() / std::max(1, grid_->rowHeight(0)));
    switch (key) {
    case Qt::Key_End: moveEnd(); break;
    case Qt::Key_Home: {
        int c = col;
        // Home steps back only past lastEntryColumn or under homeStepsBack; otherwise it reopens
        // the current column. It never goes below column 1.
        if (col > setup_.lastEntryColumn || setup_.homeStepsBack) {
            c = col - 1;
            while (c > 1 && isReadOnly(c)) --c;
        }
        moveTo(row, std::max(1, c));
        break;
    }
    case Qt::Key_Up: moveTo(std::max(1, row - 1), col); break;
    case Qt::Key_Down: moveTo(std::min(lineCount(), row + 1), col); break;
    case Qt::Key_PageUp: moveTo(std::max(1, row - page), col); break;
    case Qt::Key_PageDown: moveTo(std::min(lineCount(), row + page), col); break;
    default: break;
    }
}

bool EntryGrid::eventFilter(QObject* watched, QEvent* event) {
    // Esc in the cell editor leaves the cell, its text dropped; only an Esc outside it reaches the window.
    if (setup_.escLeavesEditor && watched == editor_->textBox() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closeEditor();
        return true;
    }
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on the grid itself opens the editor and is consumed there.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openEditor();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace rv
