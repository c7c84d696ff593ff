/*
 * Reports milliseconds since the last user input. A source set through setIdleSource answers
 * whenever it is non-empty. Otherwise the answer comes from an application-wide event filter,
 * created on first use, whose timer restarts on each key, mouse button, mouse move, wheel,
 * touch-begin or tablet-press event, and on noteUserInput.
 */
#include "platform/IdleTime.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace rv {

namespace {

class InputWatcher : public QObject {
public:
    InputWatcher() { since_.start(); }
    qint64 idle() const { return since_.elapsed(); }
    void touch() { since_.restart(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress: since_.restart(); break;
        default: break;
        }
        // The base filter returns false, so every event watched here still reaches its target as
        // usual.
        return QObject::eventFilter(watched, e);
    }

private:
    QElapsedTimer since_;
};

// If no QCoreApplication exists at the first call, the watcher is never installed as a filter, and
// its timer then restarts only through noteUserInput.
InputWatcher* watcher() {
    static InputWatcher* w = [] {
        auto* x = new InputWatcher;
        if (auto* app = QCoreApplication::instance()) {
            x->setParent(app);
            app->installEventFilter(x);
        }
        return x;
    }();
    return w;
}

IdleSource& source() {
    static IdleSource s;
    return s;
}

}  // namespace

void setIdleSource(IdleSource s) { source() = std::move(s); }

qint64 idleMilliseconds() {
    if (source()) return source()();
    return watcher()->idle();
}

void noteUserInput() { watcher()->touch(); }

}  // namespace rv
