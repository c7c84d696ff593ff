/*
 * Starts a pharmacy console on the demo hospital for one client code, on top of the session
 * fixture. SetUp registers the real windows, and a test then registers its fakes over them before
 * calling open(). open() points the hospital's ClientName at the client, runs the test's script,
 * sets the global client code, loads the switches, installs a patient component, and only then
 * builds the console and runs Form_Load. The switches load after the script, so its rows are read.
 * TearDown destroys the console before the registry is cleared. The helpers read the console's
 * grid, where row 0 holds the titles.
 */
#pragma once
#include "TestSupport.h"
#include "database/HospitalDatabase.h"
#include "common/clsPharmaSwitches.h"
#include "common/mdlMain.h"
#include "components/libPatient.h"
#include "platform/WindowRegistry.h"
#include "console/ConsoleWindows.h"
#include "console/frmPharma.h"
#include "entrykit/EntryKitWindows.h"
#include "printing/PrintingWindows.h"
#include "session/SessionWindows.h"
#include "platform/FlexGrid.h"
#include <QAction>
#include <QMenu>
#include <QTreeWidget>

// A console on the demo hospital (plus the test's own rows) for one client code.
class ConsoleTest : public rvtest::SessionTest {
protected:
    // The windows the console opens, registered as the program's start-up does; a test's fakes replace them.
    void SetUp() override {
        rvtest::SessionTest::SetUp();
        rv::registerSessionWindows();
        rv::registerPrintingWindows();
        rv::registerEntryKitWindows();
        rv::registerConsoleWindows();
    }
    void TearDown() override {
        // The console is destroyed first, while the registry and session it was built on still
        // exist.
        console.reset();
        rv::clearWindows();
        rvtest::SessionTest::TearDown();
    }

    void open(const QString& client = QStringLiteral("SIRH"), const QString& fixture = {},
              const QString& employee = QStringLiteral("1001")) {
        openHospital(QString(), true, employee, QStringLiteral("ANNA REYES"));
        conn().execute(QStringLiteral("UPDATE PATIENT_DATA..tbHospitalInfo SET ClientName = ?"), {client});
        // An empty script is skipped; otherwise it runs after ClientName is set and before
        // anything reads the database.
        if (!fixture.isEmpty()) rv::database::runScript(conn(), fixture);
        rv::mdlMain.gClientCode = client;
        rv::mdlMain.gPharmaSwitches->Load(conn());
        auto patient = std::make_shared<rv::libPatient::Patient>();
        patient->InitConnect(hospital->connectionString());
        rv::mdlMain.gPatient = patient;
        console = std::make_unique<rv::frmPharma>();
        console->Form_Load();
    }

    rv::FlexGrid& grid() { return *console->grid(); }
    // Row 0 returns the titles; column() below starts at row 1 and so skips them.
    QStringList row(int r) {
        QStringList cells;
        for (int c = 0; c < grid().Cols(); ++c) cells << grid().TextMatrix(r, c);
        return cells;
    }
    QStringList column(int c) {
        QStringList cells;
        for (int r = 1; r < grid().Rows(); ++r) cells << grid().TextMatrix(r, c);
        return cells;
    }
    // The last list row whose column `c` reads `text` (blanks trimmed), or 0 when none does.
    int rowWith(int c, const QString& text) {
        // Later matches overwrite earlier ones: with matches on rows 1 and 3 the result is 3.
        int row = 0;
        for (int r = 1; r < grid().Rows(); ++r)
            if (grid().TextMatrix(r, c).trimmed() == text) row = r;
        return row;
    }
    bool enabled(const char* entry) { return console->menuEntry(QString::fromLatin1(entry))->isEnabled(); }
    bool visible(const char* entry) { return console->menuEntry(QString::fromLatin1(entry))->isVisible(); }
    // Counts exact matches only, so a log line is counted only when its wording is identical to
    // the text given.
    int logLines(const QString& text) {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText = ?"), {text}).toInt();
    }

    std::unique_ptr<rv::frmPharma> console;
};
