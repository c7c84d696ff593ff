#include "common/mdlMain.h"
#include "console/ConsoleWindows.h"
#include "console/frmPharma.h"
#include "entry/EntryWindows.h"
#include "entrykit/EntryKitWindows.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/db/Connection.h"
#include "printing/PrintingWindows.h"
#include "reports/ReportDialogWindows.h"
#include "requests/frmCommEntry.h"
#include "posted/PostedWindows.h"
#include "returns/ReturnsWindows.h"
#include "session/SessionWindows.h"
#include "session/Startup.h"
#include <QApplication>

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
    rv::database::registerProcedures();
    rv::db::setEmbeddedHospitalMaker([](const QString& folder) { return rv::database::ensureDemoHospital(folder); });

    // Each folder registers the windows others open through the window registry.
    rv::registerSessionWindows();
    rv::registerPrintingWindows();
    rv::registerEntryKitWindows();
    rv::registerConsoleWindows();
    rv::registerEntryWindows();
    rv::registerRequestWindows();
    rv::registerPostedWindows();
    rv::registerReturnsWindows();
    rv::registerReportDialogWindows();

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
