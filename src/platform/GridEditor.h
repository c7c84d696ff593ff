#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class QLineEdit;
class QToolButton;
class QWidget;

namespace rv {

class FlexGrid;

// The editor mode of a FlexGrid: one floating text box laid over the current cell, with an optional
// companion beside it (a "..." button that opens a picker, or an up/down spinner). It edits text only;
// what a cell means, which cells may be edited and what a commit does belong to the controller that
// uses it (the entry grid, the grid-entry control of the refill windows).
//
//   GridEditor ed(grid);
//   ed.setNumeric(true);                       // digits, "." and Backspace only
//   ed.open(row, col, GridEditor::Companion::Spinner, 0);
//   connect(&ed, &GridEditor::commitRequested, ...);   // Enter or double-click
class GridEditor : public QObject {
    Q_OBJECT
public:
    enum class Companion { None, Button, Spinner };

    explicit GridEditor(FlexGrid* grid);
    ~GridEditor() override;

    // Lays the editor over the cell (grid numbering), the companion at its right, and focuses it.
    // maxLength 0 means no limit. The editor takes the cell's text.
    void open(int row, int col, Companion companion, int maxLength);
    // Hides the editor and its companion; the text stays until the next open.
    void close();
    bool isOpen() const;
    // Open with a text the user typed (keys, a paste, the spinner) that its cell does not show: neither
    // committed nor put back. A text the window itself sets is never pending.
    bool pending() const;
    int row() const { return row_; }
    int col() const { return col_; }

    QString text() const;
    void setText(const QString& text);
    // Only digits, the point and Backspace pass; every accepted character arrives in upper case.
    void setNumeric(bool numeric) { numeric_ = numeric; }

    // The focus moving to another control of the window puts the cell back (the typing is dropped, the
    // cell shows what will be posted), except to these: they commit the typing first (the save buttons).
    void keepTypingFor(QWidget* w) { keepFor_.push_back(w); }

    QLineEdit* textBox() const { return edit_; }
    QToolButton* button() const { return button_; }
    QWidget* spinner() const { return spinner_; }

signals:
    // Home, End, Up, Down, Page Up or Page Down pressed in the editor (the Qt key); the editor has closed.
    void navigate(int key);
    void commitRequested();
    // After every key the editor took (the window recomputes the line's amount).
    void edited(const QString& text);
    void companionClicked();
    // The open editor was hidden (committed, put back or moved).
    void closed();
    void spinUp();
    void spinDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FlexGrid* grid_;
    QLineEdit* edit_;
    QToolButton* button_;
    QWidget* spinner_;
    int row_ = -1, col_ = -1;
    bool numeric_ = false;
    bool typed_ = false;  // the user changed the text since the editor opened
    std::vector<QWidget*> keepFor_;
};

// Typing the editor holds and its cell does not show: the save buttons keep it (the save commits it first),
// any other control of the window puts the cell back. The window's own showSaveButtons (none where the
// buttons never grey) runs again as typing comes and goes, since typing may make a line savable.
void keepTypingForSaves(GridEditor& editor, QObject* window, std::initializer_list<QWidget*> saves,
                        const std::function<void()>& showSaveButtons);

// At the top of a save: the typing the editor holds goes through commit (the window's own checks of Enter,
// not moving on); false when the window refused it, in its words, and nothing may be saved. The editor then
// has the focus back with its text selected, as after Enter's refusal, so that the next keys correct it.
bool commitTyping(GridEditor& editor, const std::function<bool()>& commit);

}  // namespace rv
