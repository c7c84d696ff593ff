/*
 * Lays one line edit, a "..." button and a two-arrow spinner on the grid's viewport and places
 * them over a cell on open. An event filter on the edit turns keys into the navigate,
 * commitRequested and edited signals. It also sets typed_, so that pending() can tell the user's
 * typing from text the window sets. A focus-change watcher closes the editor when the focus moves
 * to any other control of the same window, except those in keepFor_.
 */
#include "platform/GridEditor.h"
#include "platform/FlexGrid.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace rv {

GridEditor::GridEditor(FlexGrid* grid) : QObject(grid), grid_(grid) {
    QWidget* host = grid->viewport();
    edit_ = new QLineEdit(host);
    edit_->setObjectName(QStringLiteral("txtEntry"));
    edit_->setFrame(false);
    edit_->setStyleSheet(QStringLiteral("background-color: #FFFFC0;"));
    edit_->hide();
    edit_->installEventFilter(this);
    button_ = new QToolButton(host);
    button_->setObjectName(QStringLiteral("cmdEntry"));
    button_->setText(QStringLiteral("..."));
    button_->setFocusPolicy(Qt::NoFocus);
    button_->hide();
    connect(button_, &QToolButton::clicked, this, &GridEditor::companionClicked);
    spinner_ = new QWidget(host);
    spinner_->setObjectName(QStringLiteral("UpDown"));
    auto* layout = new QVBoxLayout(spinner_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (bool up : {true, false}) {
        auto* b = new QToolButton(spinner_);
        b->setObjectName(up ? QStringLiteral("UpDownUp") : QStringLiteral("UpDownDown"));
        b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
        // A spinner click counts as typing, so a spun value is pending like a typed one.
        connect(b, &QToolButton::clicked, this, [this, up] {
            typed_ = true;
            if (up) emit spinUp();
            else emit spinDown();
        });
    }
    spinner_->hide();
    // Keys the box handles itself (Delete, a paste) are typing too.
    connect(edit_, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    // The grid deletes the box before this object: no focus change is looked at from then on.
    connect(edit_, &QObject::destroyed, this, [this] { edit_ = nullptr; });
    // The watcher ignores focus moving to nothing, to other windows, or while the editor is
    // closed. The editor's own parts, the grid and its viewport keep it open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!edit_ || !now || !isOpen() || now->window() != grid_->window()) return;
        if (now == edit_ || now == grid_ || now == grid_->viewport() || spinner_->isAncestorOf(now) || now == button_) return;
        if (std::find(keepFor_.begin(), keepFor_.end(), now) != keepFor_.end()) return;
        close();
    });
}

GridEditor::~GridEditor() = default;

void GridEditor::open(int row, int col, Companion companion, int maxLength) {
    close();
    row_ = row;
    col_ = col;
    typed_ = false;
    // Grid row r is view row r - 1 because row 0 is the header, so grid row 3 is model row 2.
    const QRect cell = grid_->visualRect(grid_->matrix()->index(row - 1, col));
    QWidget* side = companion == Companion::Button ? static_cast<QWidget*>(button_)
                    : companion == Companion::Spinner ? spinner_ : nullptr;
    // The companion is as wide as the cell is high, but at most half the cell's width. A 80×20
    // cell gives it 20 pixels and leaves 60 for the edit; with no companion it gets 0.
    const int w = side ? std::min(cell.height(), cell.width() / 2) : 0;
    // 32767 is the limit used when maxLength is 0 or below.
    edit_->setMaxLength(maxLength > 0 ? maxLength : 32767);
    edit_->setText(grid_->TextMatrix(row, col));
    edit_->setGeometry(cell.left(), cell.top(), cell.width() - w, cell.height());
    edit_->show();
    if (side) {
        side->setGeometry(cell.left() + cell.width() - w, cell.top(), w, cell.height());
        side->show();
    }
    // A disabled box is still shown, but the focus is not moved to it.
    if (edit_->isEnabled()) {
        edit_->setFocus();
        edit_->selectAll();
    }
}

void GridEditor::close() {
    // Hiding the focused box would pass the focus on as a Tab does, and the grid's Tab moves its
    // current cell one to the right: the grid takes the focus first, its cell unmoved.
    const bool wasOpen = isOpen();
    if (edit_->hasFocus()) grid_->setFocus(Qt::OtherFocusReason);
    edit_->hide();
    button_->hide();
    spinner_->hide();
    // closed fires only for an editor that was visible, so the close at the top of open stays
    // silent.
    if (wasOpen) emit closed();
}

bool GridEditor::isOpen() const { return edit_->isVisible(); }
// This compares against the cell's text, so typing back exactly what the cell shows is not
// pending.
bool GridEditor::pending() const { return typed_ && isOpen() && edit_->text() != grid_->TextMatrix(row_, col_); }
QString GridEditor::text() const { return edit_->text(); }
void GridEditor::setText(const QString& text) { edit_->setText(text); }

bool GridEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Selecting on refocus means the next key replaces the whole text.
        edit_->selectAll();
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        emit commitRequested();
        return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    switch (k->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The editor closes and the grid takes the focus before navigate is emitted, so a handler
        // already sees a closed editor.
        close();
        grid_->setFocus();
        emit navigate(k->key());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit commitRequested();
        return true;
    // Backspace is handled here so that edited fires and the key counts as typing, in numeric mode
    // too.
    case Qt::Key_Backspace:
        edit_->backspace();
        typed_ = true;
        emit edited(edit_->text());
        return true;
    default: break;
    }
    const QString typed = k->text();
    // Empty, non-printing or Ctrl/Alt keys fall through to the line edit's own handling, such as
    // the arrow keys and copy.
    if (typed.isEmpty() || !typed.at(0).isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    if (numeric_) {
        // A single bad character drops the whole key text; "1a" inserts nothing.
        for (QChar ch : typed)
            if (!ch.isDigit() && ch != u'.') return true;  // dropped silently
    }
    // The upper-cased text replaces any selection, so "abc" arrives as "ABC".
    edit_->insert(typed.toUpper());
    typed_ = true;
    emit edited(edit_->text());
    return true;
}

void keepTypingForSaves(GridEditor& editor, QObject* window, std::initializer_list<QWidget*> saves,
                        const std::function<void()>& showSaveButtons) {
    for (QWidget* b : saves) editor.keepTypingFor(b);
    if (!showSaveButtons) return;
    // The connections take the window as their context, so they end with it. showSaveButtons runs
    // on every text change and on every close.
    QObject::connect(editor.textBox(), &QLineEdit::textChanged, window, [showSaveButtons] { showSaveButtons(); });
    QObject::connect(&editor, &GridEditor::closed, window, [showSaveButtons] { showSaveButtons(); });
}

bool commitTyping(GridEditor& editor, const std::function<bool()>& commit) {
    // With nothing pending, commit is never called and the result is true; otherwise it is true
    // only when commit accepts the typing.
    if (!editor.pending() || commit()) return true;
    // Still open, the editor is the one place the next keys can go (the save's button or the grid under it
    // takes none); any other control of the window would have put the cell back.
    if (editor.isOpen() && editor.textBox()->isEnabled()) {
        editor.textBox()->setFocus(Qt::OtherFocusReason);
        editor.textBox()->selectAll();
    }
    return false;
}

}  // namespace rv
