#include "TestSupport.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include "platform/db/PasswordVerifier.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rv;

namespace {

// One first start as the program makes it, in a process of its own, on the folder the parent names.
std::unique_ptr<QProcess> startFirstStart(const QString& folder, const QString& go) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RIVANTA_FIRSTSTART_CHILD"), folder);
    env.insert(QStringLiteral("RIVANTA_FIRSTSTART_GO"), go);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FirstStartChild.Run")});
    EXPECT_TRUE(p->waitForStarted());
    return p;
}

// Reads what a child says until it has said `line` or ended.
bool waitForLine(QProcess& p, QByteArray& out, const QByteArray& line) {
    while (!out.contains(line)) {
        if (p.state() == QProcess::NotRunning) {
            out += p.readAll();
            return out.contains(line);
        }
        p.waitForReadyRead(100);
        out += p.readAll();
    }
    return true;
}

// What stands beside the hospital's folder besides the folder itself (a work folder, a lock file).
QStringList besideTheFolder(const QString& parent, const QString& folderName) {
    QStringList out = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    out.removeAll(folderName);
    return out;
}

struct Start {
    std::unique_ptr<QProcess> process;
    QByteArray out;
};

// Starts `count` first starts on the folder at the same moment (each waits for the go file once it is
// ready) and answers what each said when it ended.
std::vector<QByteArray> startTogether(const QString& folder, const QString& go, int count) {
    std::vector<Start> starts(static_cast<size_t>(count));
    for (Start& s : starts) s.process = startFirstStart(folder, go);
    for (Start& s : starts) EXPECT_TRUE(waitForLine(*s.process, s.out, "READY\n")) << s.out.toStdString();
    QFile(go).open(QIODevice::WriteOnly);
    std::vector<QByteArray> said;
    for (Start& s : starts) {
        s.process->waitForFinished(-1);
        said.push_back(s.out + s.process->readAll());
    }
    QFile::remove(go);
    return said;
}

// Every start opened the hospital, none was refused, and exactly one of them built it.
void expectBothOpenedAndOneBuilt(const std::vector<QByteArray>& said) {
    int builds = 0;
    for (const QByteArray& s : said) {
        EXPECT_TRUE(s.contains("OPENED\n")) << s.toStdString();
        EXPECT_FALSE(s.contains("REFUSED")) << s.toStdString();
        builds += s.contains("BUILT\n");
    }
    EXPECT_EQ(builds, 1);
}

}  // namespace

// Run by the first-start tests as a separate process: once the go file exists, starts on the folder as the
// program does (building the demo hospital where there is none) and opens it; says BUILT or FOUND, WAITED
// when it waited for another start's build, and OPENED, or REFUSED with the reason.
TEST(FirstStartChild, Run) {
    const QString folder = qEnvironmentVariable("RIVANTA_FIRSTSTART_CHILD");
    if (folder.isEmpty()) return;
    database::registerProcedures();
    bool built = false, waited = false;
    database::setBuildProgress([&](int done, int) {
        built = built || done > 0;
        waited = waited || done == 0;
    });
    const QString go = qEnvironmentVariable("RIVANTA_FIRSTSTART_GO");
    std::printf("READY\n");
    std::fflush(stdout);
    while (!QFileInfo::exists(go)) QThread::usleep(200);
    try {
        auto c = db::Connection::open(database::ensureDemoHospital(folder));
        const bool logOn = db::verifyPassword(*c, QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("rivanta"));
        c->close();
        std::printf("%s\n%s%s\n", built ? "BUILT" : "FOUND", waited ? "WAITED\n" : "",
                    logOn ? "OPENED" : "REFUSED no log-on in the hospital");
    } catch (const std::exception& e) {
        std::printf("REFUSED %s\n", describe(e).toUtf8().constData());
    }
    std::fflush(stdout);
}

// Two first starts at the same moment on a folder with no hospital (absent, or there and empty), again and
// again: one builds the hospital, the other waits for it and opens it; neither is refused, and nothing is
// left beside the folder.
TEST(FirstStarts, TwoStartsAtOnceOnAFolderWithNoHospitalBothOpenTheOneHospital) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    QTemporaryDir dir;
    const QString go = dir.filePath(QStringLiteral("go"));
    const int rounds = 12;
    int waits = 0;
    for (const bool present : {false, true}) {
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(QStringLiteral("folder %1, round %2").arg(present ? "empty" : "absent").arg(round).toStdString());
            QTemporaryDir parent(dir.filePath(QStringLiteral("parent-XXXXXX")));
            const QString folder = parent.filePath(QStringLiteral("hospital"));
            if (present) {
                ASSERT_TRUE(QDir().mkpath(folder));
            }
            const std::vector<QByteArray> said = startTogether(folder, go, 2);
            expectBothOpenedAndOneBuilt(said);
            waits += said[0].contains("WAITED\n") || said[1].contains("WAITED\n");
            EXPECT_EQ(besideTheFolder(parent.path(), QStringLiteral("hospital")), QStringList());
            EXPECT_TRUE(database::hospitalExists(folder));
            if (HasFailure()) return;
        }
    }
    std::printf("[ first starts ] in %d of %d rounds one start waited for the other's build\n", waits, 2 * rounds);
}

// A first start killed while it builds leaves nothing that stops the next ones: two starts at once then
// open the one hospital, and the killed start's work folder is gone.
TEST(FirstStarts, AStartKilledWhileBuildingLeavesTheNextTwoToOpen) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    QTemporaryDir dir;
    const QString go = dir.filePath(QStringLiteral("go"));
    const QString folder = dir.filePath(QStringLiteral("hospital"));
    auto killed = startFirstStart(folder, go);
    QByteArray out;
    ASSERT_TRUE(waitForLine(*killed, out, "READY\n")) << out.toStdString();
    QFile(go).open(QIODevice::WriteOnly);
    // Killed once its work folder holds a file: the build is under way.
    const auto building = [&] {
        for (const QString& work : QDir(dir.path()).entryList({QStringLiteral("hospital.new-*")}, QDir::Dirs | QDir::Hidden))
            if (!QDir(dir.filePath(work)).entryList(QDir::Files).isEmpty()) return true;
        return false;
    };
    while (!building() && killed->state() == QProcess::Running) QThread::usleep(200);
    killed->kill();
    killed->waitForFinished(-1);
    out += killed->readAll();
    ASSERT_FALSE(out.contains("OPENED")) << "the start ended before it was killed: " << out.toStdString();
    ASSERT_FALSE(database::hospitalExists(folder));
    QFile::remove(go);
    // It leaves its work folder and the lock file, which no process holds any more.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral(".lock")));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("hospital.new-??????")}, QDir::Dirs | QDir::Hidden).size(), 1);

    const std::vector<QByteArray> said = startTogether(folder, go, 2);
    expectBothOpenedAndOneBuilt(said);
    QStringList beside = besideTheFolder(dir.path(), QStringLiteral("hospital"));
    beside.removeAll(QStringLiteral("go"));
    EXPECT_EQ(beside, QStringList());
}
