#include "platform/Keys.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace rv {

int vbKeyCode(const QKeyEvent* e) {
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // Qt and the procedures share 65..90
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;  // and 48..57
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

namespace {

bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// It lives as the widget's child, so it goes with the widget.
class EnterFilter : public QObject {
public:
    EnterFilter(QWidget* w, std::function<void()> f) : QObject(w), f_(std::move(f)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(e))) {
            f_();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> f_;
};

}  // namespace

void onEnterKey(QWidget* widget, std::function<void()> onEnter) {
    widget->installEventFilter(new EnterFilter(widget, std::move(onEnter)));
}

void enterAsTab(QWidget* widget) {
    // A Tab sent to the field moves on exactly as a typed Tab would, focus-out checks included.
    onEnterKey(widget, [widget] {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &tab);
    });
}

}  // namespace rv
