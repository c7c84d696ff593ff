// The whole program as a child process: whatever way the user leaves it, it ends with status 0.
#include <QProcess>
#include <QTemporaryDir>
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
