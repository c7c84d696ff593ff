// The program's own start-up (linked with its main) up to the log-on window's first paint, then the
// process ends: timed from outside (hyperfine) beside bench_bare_dialog, a bare dialog shown the same way.
// Prints "log-on window painted: T ms" (from the process's first static initialiser).
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

QElapsedTimer& clock() {
    static QElapsedTimer t;
    return t;
}

// Ends the process once the window's first paint has been delivered.
struct EndAfterPaint : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, [] {
                std::printf("log-on window painted: %.1f ms\n", clock().nsecsElapsed() / 1e6);
                std::fflush(nullptr);
                std::_Exit(0);
            });
        return false;
    }
};

struct Bench {
    Bench() {
        clock().start();
        rv::setModalHandler([](QDialog& d) {
            if (d.objectName() != QLatin1String("frmLogin")) {
                std::fprintf(stderr, "unexpected window before the log-on: %s\n", qPrintable(d.objectName()));
                std::_Exit(2);
            }
            static EndAfterPaint end;
            d.installEventFilter(&end);
            return d.exec();
        });
        rv::setMsgBoxHandler([](const rv::MsgBoxCall& call) {
            std::fprintf(stderr, "box before the log-on: %s\n", qPrintable(call.text));
            std::_Exit(2);
            return 0;
        });
    }
} bench;

}  // namespace
