#include "ProgramWindows.h"
#include "common/mdlMain.h"
#include "console/frmPharma.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "requests/frmCommEntry.h"
#include "session/Startup.h"
#include "common/PostingLog.h"
#include <QApplication>
#include <QProgressDialog>
#include <memory>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Ends the program outside the event loop's normal return (an unexpected error, a desktop log-out):
// the session's log-out line, the connection closed while Qt's SQL layer is still there, then the
// process ends without running static destructors (which would close the connection a second time).
[[noreturn]] void endSessionAndExit(int status) {
    if (qApp)
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    if (rv::mdlMain.gMainConsole) {
        try {
            rv::SaveUserLog(QStringLiteral("Logout User : ") + rv::mdlMain.gEmployeeName);
        } catch (const std::exception&) {
            // The database may be the reason we end; the program still ends.
        }
    }
    rv::EndSession();
    std::fflush(nullptr);
    std::_Exit(status);
}

int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(terminationPipe[1], &c, 1);
}

// SIGTERM and SIGHUP (a desktop log-out or shutdown) end the program also while a question box waits:
// the signal is turned into an event that every event loop, the box's own included, delivers.
void endOnTerminationSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationPipe) != 0) return;
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { endSessionAndExit(0); });
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rivanta"));
    QApplication::setOrganizationName(QStringLiteral("Rivanta"));
    QApplication::setApplicationVersion(QStringLiteral(RIVANTA_VERSION));
    // Declared after the application object so that it runs first on every way out: the session's
    // connection must close while Qt's SQL layer is still there.
    struct SessionEnd {
        ~SessionEnd() { rv::EndSession(); }
    } sessionEnd;

    // The hospital database stand-in: our stored procedures, and a demo hospital for a workstation that
    // has no database configured yet.
    rv::setEndProgramHandler([] { endSessionAndExit(1); });
    endOnTerminationSignals();

    rv::database::registerProcedures();
    // The first start builds the demo hospital for a few seconds: a notice shows how far it has come.
    static std::unique_ptr<QProgressDialog> buildNotice;
    rv::database::setBuildProgress([](int done, int total) {
        if (!buildNotice) {
            buildNotice = std::make_unique<QProgressDialog>(
                QStringLiteral("Preparing the demo hospital for its first start. This takes a few seconds..."), QString(), 0,
                total);
            buildNotice->setWindowTitle(rv::kProductTitle);
            buildNotice->setWindowModality(Qt::ApplicationModal);
            buildNotice->setMinimumDuration(0);
            buildNotice->setMinimumWidth(420);
        }
        buildNotice->setMaximum(total);
        buildNotice->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    rv::db::setEmbeddedHospitalMaker([](const QString& folder) {
        struct CloseNotice {
            ~CloseNotice() { buildNotice.reset(); }
        } closeNotice;
        return rv::database::ensureDemoHospital(folder);
    });

    // Each folder registers the windows others open through the window registry.
    rv::registerProgramWindows();

    rv::setConsoleFactory([]() -> QWidget* {
        auto* console = new rv::frmPharma;
        console->setAttribute(Qt::WA_DeleteOnClose);
        console->Form_Load();
        console->startMonitors();
        return console;
    });

    try {
        if (!rv::Main()) return 0;
    } catch (const std::exception& e) {
        // Start-up traps nothing itself: report the error's number and description, then end.
        const auto* a = dynamic_cast<const rv::AppError*>(&e);
        rv::MsgBox(QStringLiteral("Run-time error '%1':\n\n%2").arg(a ? a->Number : 0).arg(rv::describe(e)),
                   rv::vbCritical, rv::kProductTitle);
        return 1;
    }
    return app.exec();
}
