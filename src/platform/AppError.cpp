/*
 * Carries errors from the procedure where they happen up to the event handler that started the
 * work. reRaise wraps a caught exception with its source and location. Refusals, lost server
 * connections and errors already in the user's words pass through it without that wrapping.
 * guardEvent runs an event body, tells a refusal and goes on, and shows any other error before
 * ending the program through EndProgram, which a handler set with setEndProgramHandler can
 * replace. While a database lock wait is in progress, the error box and the ending are put off
 * until the wait is over.
 */
#include "platform/AppError.h"
#include "platform/ToldError.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include <QApplication>
#include <QWidget>
#include <cstdlib>

namespace rv {

namespace {
// A function-local static, so the handler exists on first use whatever order statics are
// initialised in.
EndProgramHandler& endHandler() {
    static EndProgramHandler h;
    return h;
}
}  // namespace

AppError objectNotSet(const QString& source) {
    return AppError(91, source, QStringLiteral("Object variable or With block variable not set"));
}

QString locationText(const QString& object, const QString& procedure, int line) {
    return QStringLiteral("in prjRivanta.%1.%2 at line %3").arg(object, procedure).arg(line);
}

QString describe(const std::exception& e) {
    // An AppError gives its QString description directly, not the UTF-8 copy held for what().
    if (auto* a = dynamic_cast<const AppError*>(&e)) return a->Description;
    return QString::fromUtf8(e.what());
}

void reRaise(const QString& object, const QString& procedure, int line, const std::exception& e) {
    // raise() throws, so the lines below run only for errors that are not refusals.
    if (auto* r = dynamic_cast<const Refusal*>(&e)) r->raise();
    // A lost connection passes up as an AppError without the location appended, so guardEvent can
    // still tell it apart.
    if (isServerConnectionLost(e)) throw static_cast<const AppError&>(e);
    if (auto* t = dynamic_cast<const ToldError*>(&e)) throw *t;  // already in the user's words
    throw AppError(kReRaiseNumber, QStringLiteral("prjRivanta.%1.%2").arg(object, procedure),
                   describe(e) + QStringLiteral("\r\n") + locationText(object, procedure, line));
}

void setEndProgramHandler(EndProgramHandler handler) { endHandler() = std::move(handler); }

void EndProgram() {
    if (endHandler()) {
        // A set handler replaces the whole default: no window is hidden and the process does not
        // exit.
        endHandler()();
        return;
    }
    // Every posting commits or rolls back as a whole, so nothing is half-written when we stop here.
    if (qApp) {
        // qApp is null when no application object exists, and then there are no windows to hide.
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) w->hide();
    }
    std::exit(1);
}

void showApplicationError(const QString& object, const QString& procedure, int line, const std::exception& e) {
    MsgBox(describe(e) + QStringLiteral("\r\n") + locationText(object, procedure, line), vbExclamation,
           QStringLiteral("Application Error"));
}

void showRefusal(const Refusal& r) { MsgBox(r.Description, vbInformation, r.Title); }

// The body moves `line` forward as it runs, so the box names the last line it reached; 0 if it
// never set one.
bool guardEvent(const QString& object, const QString& procedure, const std::function<void(int& line)>& body) {
    int line = 0;
    try {
        body(line);
        return true;
    } catch (const Refusal& r) {
        showRefusal(r);
        return false;
    } catch (const std::exception& e) {
        if (isServerConnectionLost(e)) {
            MsgBox(describe(e), vbExclamation);
            return false;
        }
        // During another statement's wait no box can be answered: it opens once the wait has ended, and
        // the program ends after it.
        if (db::waitingForLock() && QCoreApplication::instance()) {
            const QString text = describe(e) + QStringLiteral("\r\n") + locationText(object, procedure, line);
            // The text is captured by value because `e` and this frame are gone when the callback
            // runs.
            db::afterLockWait(QCoreApplication::instance(), [text] {
                MsgBox(text, vbExclamation, QStringLiteral("Application Error"));
                EndProgram();
            });
            // The program does not end here; the deferred callback ends it after its box.
            return false;
        }
        // Then falls through to EndProgram below.
        showApplicationError(object, procedure, line, e);
    }
    EndProgram();
    return false;
}

}  // namespace rv
