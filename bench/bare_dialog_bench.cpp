// The yardstick for bench_logon: a bare Qt dialog of the log-on window's size, shown modally; the process
// ends after its first paint.
#include <QApplication>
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
struct Start {
    Start() { clock().start(); }
} start;

struct EndAfterPaint : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            QTimer::singleShot(0, [] {
                std::printf("bare dialog painted: %.1f ms\n", clock().nsecsElapsed() / 1e6);
                std::fflush(nullptr);
                std::_Exit(0);
            });
        return false;
    }
};
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QDialog d;
    d.resize(360, 190);
    EndAfterPaint end;
    d.installEventFilter(&end);
    return d.exec();
}
