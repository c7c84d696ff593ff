#pragma once
#include "charging/ChargeLine.h"
#include "platform/GridEditor.h"
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

namespace rv {

class FlexGrid;

// One column of an entry grid.
struct EntryColumn {
    QString header;        // "<" or ">" first aligns the column left or right
    int twips = 0;         // 0 hides the column
    bool editable = false;
    GridEditor::Companion companion = GridEditor::Companion::None;
    int maxLength = 0;     // 0: no limit
    bool numeric = false;  // digits and the point only
};

// The item-entry grid of the charge windows: a controller over a FlexGrid in editor mode. It keeps
// one ChargeLine per grid row and draws the row's cells from it (never reading cells back); a window
// configures it with its column table, its drawing of a line, its save rule and its commit handler.
//
//   EntryGrid::Setup setup;   // columns, lines, lastEntryColumn, render, saveable, commit
//   EntryGrid g(grdItemList, setup);
//   g.reset();                               // empty lines, numbered, grid disabled
//   g.line(r).quantity = 2; g.redraw(r);     // the window changes a line, then redraws it
//   g.totalText();                           // "###0.00" sum of the open lines' amounts
//
// Keys in the editor: Enter or a double-click commit through setup.commit; an accepted commit moves on
// (setup.moveOn, else End); Home/End/Up/Down/Page Up/Page Down move the current cell and reopen the editor there.
class EntryGrid : public QObject {
    Q_OBJECT
public:
    struct Setup {
        std::vector<EntryColumn> columns;  // column 0 holds the line number and is never editable (numbered)
        // false: no line-number column; column 0 is the line's own first cell (editable if its column says
        // so), which the keyboard moves never reach and which alone does not make a line non-blank.
        bool numbered = true;
        int lines = 30;
        int lastEntryColumn = 6;           // End moves right up to this column, then to column 1 of the next line
        enum class SaveRule { AnyLine, EveryLine } saveRule = SaveRule::AnyLine;
        // The texts of columns 1 (numbered; else 0) to the last of a line.
        std::function<QStringList(const ChargeLine&)> render;
        // Whether a non-blank line may be saved.
        std::function<bool(const ChargeLine&)> saveable;
        // The window's commit of the editor's text into its line; true when accepted.
        std::function<bool(int row, int col, const QString& text)> commit;
        // After every key the editor took (keeps the line's amount up to date).
        std::function<void(int row, int col, const QString& text)> edited;
        // The "..." companion of a column.
        std::function<void(int row, int col)> pick;
        // Where an accepted commit moves on; true when it moved. None, or false: End.
        std::function<bool(int row, int col)> moveOn;
        // Whether a line takes the editor at all (a by-passed order does not); none: every line.
        std::function<bool(int row)> rowEditable;
        // Home steps back to the previous editable column (else it stays within the entry columns).
        bool homeStepsBack = false;
        // Esc in the cell editor leaves the cell (its text dropped) instead of reaching the window.
        bool escLeavesEditor = false;
    };

    EntryGrid(FlexGrid* grid, Setup setup);

    // Empties every line, lays the columns out, numbers the lines and disables the grid.
    void reset();
    // Resets to this many lines (a window whose lines come from a document of any length).
    void setLineCount(int lines);
    int lineCount() const { return static_cast<int>(lines_.size()); }
    ChargeLine& line(int row);
    const ChargeLine& line(int row) const;
    const std::vector<ChargeLine>& lines() const { return lines_; }
    void setLine(int row, const ChargeLine& l);
    void clearLine(int row);
    void redraw(int row);

    bool isReadOnly(int col) const;
    bool blankRow(int row) const;
    bool canSaveRow(int row) const;
    // AnyLine: at least one line may be saved; EveryLine: there is one and every non-blank line may.
    bool canSave() const;
    Currency total() const;  // open lines only: cancelled and delayed lines count 0
    QString totalText() const;

    // Opens the editor on the grid's current cell when the column may be edited.
    void openEditor();
    void closeEditor() { editor_->close(); }
    GridEditor& editor() { return *editor_; }
    FlexGrid& grid() { return *grid_; }
    // Asks the window to commit the editor's text now (what Enter does).
    bool commit();
    // Before a save: typing the editor holds and its cell does not show goes through the window's commit
    // (the checks of Enter), without moving on; false when the window refused it (nothing may be saved, and
    // the editor keeps the focus for the keys that correct it).
    bool commitPending();
    void spin(bool up);
    // Makes (row, col) the current cell, with the editor open when the column may be edited.
    void moveTo(int row, int col);
    // Moves as the key does in the editor (End, Home, Up, Down, Page Up, Page Down).
    void navigateKey(int key) { navigate(key); }

signals:
    void totalChanged(const QString& text);
    void currentLineChanged(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void navigate(int key);
    void moveEnd();
    QStringList cells(int row) const;

    FlexGrid* grid_;
    Setup setup_;
    GridEditor* editor_;
    std::vector<ChargeLine> lines_;
};

// The columns of an entry grid, count in all: their headings from a format ("<# |<Code |..."; a column past
// it has none), the typed ones with their companions, the numeric one taking digits and the point only.
std::vector<EntryColumn> entryColumns(const QString& format, int count,
                                      const std::vector<std::pair<int, GridEditor::Companion>>& typed, int numericCol);

// The usual save test of a charge line: an item, a dosage, a quantity and an amount above 0.
bool chargeLineSaveable(const ChargeLine& l);

}  // namespace rv
