// The program with a scripted user: linked with the program's own main, it answers the log-on, the
// shift, the lock screen and every message box as the scenario in RIVANTA_SCRIPT says, so that a test
// can run the whole program as a child process and read its exit status.
#include "common/mdlMain.h"
#include "console/frmPharma.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "session/frmLogOff.h"
#include "platform/AppError.h"
#include <QAction>
#include <QEventLoop>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

QString scenario() { return qEnvironmentVariable("RIVANTA_SCRIPT"); }

void type(QDialog& d, const char* name, const QString& text) {
    if (auto* e = d.findChild<QLineEdit*>(QString::fromLatin1(name))) e->setText(text);
}

void click(QDialog& d, const char* name) {
    if (auto* b = d.findChild<QPushButton*>(QString::fromLatin1(name))) b->click();
}

rv::frmPharma* console() { return qobject_cast<rv::frmPharma*>(rv::mdlMain.gMainConsole); }

// What the user does once the console is up.
void act() {
    rv::frmPharma* c = console();
    if (!c) return;
    const QString s = scenario();
    if (s == QLatin1String("lock-exit")) {
        c->menuEntry(QStringLiteral("mnuLogOff"))->trigger();
    } else if (s == QLatin1String("take-over")) {
        c->menuEntry(QStringLiteral("mnuLogOff"))->trigger();
        QTimer::singleShot(0, [] {
            if (rv::frmPharma* again = console()) again->close();
        });
    } else if (s == QLatin1String("app-error")) {
        rv::guardEvent(QStringLiteral("frmPharma"), QStringLiteral("Scripted"), [] { throw std::runtime_error("scripted failure"); });
    } else {
        c->close();
    }
}

int answer(QDialog& d) {
    const QString name = d.objectName();
    std::fprintf(stderr, "window: %s\n", qPrintable(name));
    if (name == QLatin1String("frmLogin")) {
        type(d, "txtEmployeeCode", QStringLiteral("1001"));
        type(d, "txtPassword", QStringLiteral("rivanta"));
        click(d, "cmdOK");
        return d.result();
    }
    if (name == QLatin1String("frmShift")) {
        click(d, "cmdOk");
        QTimer::singleShot(0, act);
        return d.result();
    }
    if (name == QLatin1String("frmLogOff")) {
        auto& lock = static_cast<rv::frmLogOff&>(d);
        if (scenario() == QLatin1String("take-over")) {
            type(d, "txtEmplNo", QStringLiteral("1002"));
            type(d, "txtPassword", QStringLiteral("rivanta"));
            lock.Image1_Click(0);
        } else {
            lock.Animation1_Click();  // Escape, then Yes to leaving the program
        }
        return d.result();
    }
    d.reject();
    return d.result();
}

struct Script {
    Script() {
        rv::setModalHandler(answer);
        rv::setMsgBoxHandler([](const rv::MsgBoxCall& call) {
            std::fprintf(stderr, "box: %s\n", qPrintable(call.text));
            if (scenario() == QLatin1String("term-in-box")) {
                // The box stays open, as a user away from the desk leaves it, until the program is ended.
                QEventLoop waiting;
                waiting.exec();
            }
            return call.buttons() == rv::vbYesNo || call.buttons() == rv::vbYesNoCancel ? int(rv::vbYes) : int(rv::vbOK);
        });
        if (scenario() == QLatin1String("no-host"))
            rv::db::setHostIdSource([] { return QString(); });
    }
} script;

}  // namespace
