#pragma once
#include <QtGlobal>
#include <functional>

class QKeyEvent;
class QWidget;

namespace rv {

// Key handling shared by every window.
//
//   onEnterKey(ui->txtCode, [this] { txtCode_KeyPress(13); });  // this field's own Enter
//   enterAsTab(ui->txtName);                                     // Enter here moves to the next field
//
// Window-wide Enter and Esc belong to FormDialog (setEnterAsTab, setDefaultButton, onEscape).

// The key code an event procedure receives (KeyDown): 13 Enter, 27 Esc, 37..40 arrows, 46 Delete,
// 65..90 letters, 112..123 F1..F12; 0 for keys no procedure looks at.
int vbKeyCode(const QKeyEvent* e);

// Runs `onEnter` when Enter or Return is pressed in the widget; the key is then consumed.
void onEnterKey(QWidget* widget, std::function<void()> onEnter);
// Enter or Return in the widget moves the focus to the next field, as Tab does.
void enterAsTab(QWidget* widget);

}  // namespace rv
