// The whole program as a child process: whatever way the user leaves it, it ends with status 0.
#include "database/HospitalDatabase.h"
#include "platform/db/Connection.h"
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <functional>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ExitCase {
    const char* script;
    const char* expectedBox;  // a box the run must have shown ("" for none in particular)
};

// Runs the program in a fresh home; `during` acts on the running child; returns its standard error.
struct ChildRun {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString err;
    int logoutLines = -1;
};

// The demo hospital the program builds at its first start, built once: each run starts on a copy, so that
// a loaded machine spends its time on what the run is about.
QString demoHospital() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString f = dir.filePath(QStringLiteral("hospital"));
        const QString cs = rv::database::ensureDemoHospital(f);
        if (auto open = rv::db::Connection::find(cs)) open->close();
        return f;
    }();
    return folder;
}

// Waits far beyond any load: the program ends by itself unless it hangs.
constexpr int kProgramDeadlineMs = 300000;

ChildRun runProgram(const char* script, const std::function<void(QProcess&, QString& err)>& during = {}) {
    ChildRun run;
    QTemporaryDir home;
    const QString database = home.path() + QStringLiteral("/database");
    QDir().mkpath(database);
    for (const QString& file : QDir(demoHospital()).entryList(QDir::Files))
        if (!QFile::copy(QDir(demoHospital()).filePath(file), QDir(database).filePath(file))) return run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RIVANTA_SCRIPT"), QString::fromLatin1(script));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("RIVANTA_DATABASE"), database);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(RIVANTA_SCRIPTED), {});
    if (!program.waitForStarted(kProgramDeadlineMs)) return run;
    if (during) during(program, run.err);
    run.finished = program.state() == QProcess::NotRunning || program.waitForFinished(kProgramDeadlineMs);
    if (!run.finished) program.kill();
    run.err += QString::fromLocal8Bit(program.readAllStandardError());
    run.status = program.exitStatus();
    run.code = program.exitCode();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exit-check"));
        db.setDatabaseName(database + QStringLiteral("/INVENTORY.db"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText LIKE 'Logout User : %'")) && q.next())
                run.logoutLines = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("exit-check"));
    return run;
}

}  // namespace

TEST(ProgramExit, EveryWayOutAfterLogOnEndsWithStatusZero) {
    const ExitCase cases[] = {
        {"close", "box: Are you sure to close this program?"},
        {"lock-exit", "box: Are you sure to exit this program?"},
        {"take-over", "box: Are you sure to close this program?"},
        {"no-host", "box: No Host ID was detected!  Please refer to your EDP staff."},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.script);
        const ChildRun run = runProgram(c.script);
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.err.toStdString();
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.expectedBox))) << run.err.toStdString();
    }
}

// An unexpected error ends the program through the "Application Error" box: a plain exit, no crash in the
// connection's close, and the session's log-out line written.
TEST(ProgramExit, AnApplicationErrorEndsCleanlyAndLogsOut) {
    const ChildRun run = runProgram("app-error");
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("box: scripted failure"))) << run.err.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.err.toStdString();
    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    EXPECT_EQ(run.logoutLines, 1);
}

// A desktop log-out (SIGTERM) ends the program while a question box waits for an answer.
TEST(ProgramExit, TerminationEndsTheProgramWithAQuestionOpen) {
    const ChildRun run = runProgram("term-in-box", [](QProcess& p, QString& err) {
        QElapsedTimer t;
        t.start();
        while (!err.contains(QStringLiteral("box: Are you sure to close this program?")) && t.elapsed() < kProgramDeadlineMs &&
               p.state() == QProcess::Running) {
            p.waitForReadyRead(500);
            err += QString::fromLocal8Bit(p.readAllStandardError());
        }
        EXPECT_TRUE(err.contains(QStringLiteral("box: Are you sure to close this program?"))) << err.toStdString();
        p.terminate();
    });
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.err.toStdString();
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.logoutLines, 1);
}
