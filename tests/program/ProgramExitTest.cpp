// The whole program as a child process: whatever way the user leaves it, it ends with status 0.
#include <QElapsedTimer>
#include <functional>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct ExitCase {
    const char* script;
    const char* expectedBox;  // a box the run must have shown ("" for none in particular)
};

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
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RIVANTA_SCRIPT"), QString::fromLatin1(c.script));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("RIVANTA_DATABASE"), home.path() + QStringLiteral("/database"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(RIVANTA_SCRIPTED), {});
        ASSERT_TRUE(program.waitForStarted(30000));
        const bool finished = program.waitForFinished(120000);
        if (!finished) program.kill();
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        ASSERT_TRUE(finished) << err.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.expectedBox))) << err.toStdString();
    }
}

namespace {

// Runs the program in a fresh home; `during` acts on the running child; returns its standard error.
struct ChildRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString err;
    int logoutLines = -1;
};

ChildRun runProgram(const char* script, const std::function<void(QProcess&, QString& err)>& during = {}) {
    ChildRun run;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RIVANTA_SCRIPT"), QString::fromLatin1(script));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("RIVANTA_DATABASE"), home.path() + QStringLiteral("/database"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(RIVANTA_SCRIPTED), {});
    if (!program.waitForStarted(30000)) return run;
    if (during) during(program, run.err);
    if (!program.waitForFinished(120000)) program.kill();
    run.err += QString::fromLocal8Bit(program.readAllStandardError());
    run.status = program.exitStatus();
    run.code = program.exitCode();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exit-check"));
        db.setDatabaseName(home.path() + QStringLiteral("/database/INVENTORY.db"));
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

// An unexpected error ends the program through the "Application Error" box: a plain exit, no crash in the
// connection's close, and the session's log-out line written.
TEST(ProgramExit, AnApplicationErrorEndsCleanlyAndLogsOut) {
    const ChildRun run = runProgram("app-error");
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
        while (!err.contains(QStringLiteral("box: Are you sure to close this program?")) && t.elapsed() < 60000 &&
               p.state() == QProcess::Running) {
            p.waitForReadyRead(500);
            err += QString::fromLocal8Bit(p.readAllStandardError());
        }
        p.terminate();
        if (!p.waitForFinished(20000)) p.kill();
    });
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.err.toStdString();
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.logoutLines, 1);
}
