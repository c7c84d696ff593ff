#pragma once
// Driving a window as the pharmacist does: the mouse on a grid cell or a button, keys into whatever holds
// the focus. The window is made active first, so that focus moves as on a desktop.
#include "platform/FlexGrid.h"
#include "platform/GridEditor.h"
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace rvtest {

// Activates the window; false when the platform would not. The bound only ends a hang: on a loaded machine
// the activation may take long.
inline bool activate(QWidget& w) {
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w, 120000);
}

// A left click in the middle of a grid cell (grid numbering: row 0 is the heading).
inline void clickCell(rv::FlexGrid& g, int row, int col) {
    const QRect cell = g.visualRect(g.matrix()->index(row - 1, col));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Keys typed into the widget that holds the window's focus (the cell editor when a cell is being edited).
inline void typeKeys(QWidget& window, const QString& text) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClicks(target, text);
}

inline void pressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, key, modifiers);
}

inline void clickOn(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

}  // namespace rvtest
