#include "RawConnection.h"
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
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace rv;

namespace {

// One first start as the program makes it, in a process of its own, on the folder the parent names;
// `cutAfter` moves of its files into a folder that held another file, it is killed. Run by `account` when
// one is named (the test runs as root then).
std::unique_ptr<QProcess> startFirstStart(const QString& folder, const QString& go, int cutAfter = 0,
                                          std::optional<uid_t> account = std::nullopt) {
    auto p = std::make_unique<QProcess>();
    if (account)
        p->setChildProcessModifier([id = *account] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(126);
        });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RIVANTA_FIRSTSTART_CHILD"), folder);
    env.insert(QStringLiteral("RIVANTA_FIRSTSTART_GO"), go);
    if (cutAfter > 0) env.insert(QStringLiteral("RIVANTA_FIRSTSTART_CUT_AFTER"), QString::number(cutAfter));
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
    if (const int cut = qEnvironmentVariableIntValue("RIVANTA_FIRSTSTART_CUT_AFTER"); cut > 0)
        database::setFileMovedHook([cut](int moved) {
            if (moved == cut) ::raise(SIGKILL);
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

// A first start cut off between the moves that put its files into a folder already holding another file (a
// note, a lock file left after the database files were deleted) leaves five files there and two in its work
// folder beside. The next starts finish the move and open the hospital, with nothing left beside, and no
// first day is sent to a backup. A file moved in that was written or replaced since is not the build's own:
// the folder is refused as one that lost a file, and nothing is moved or removed.
TEST(FirstStarts, AStartCutOffBetweenItsMovesIsFinishedByTheNext) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    struct Case {
        const char* what;
        std::function<void(const QString& file)> since;  // done to a file moved in, after the cut
    };
    const Case cases[] = {
        {"left as it was", nullptr},
        {"a file moved in written since",
         [](const QString& file) {
             rvtest::RawConnection raw(file);
             raw.exec(QStringLiteral("CREATE TABLE tbSomeoneElses (x)"));
         }},
        {"a file moved in put back from a copy",
         [](const QString& file) {
             ASSERT_TRUE(QFile::copy(file, file + QStringLiteral(".copy")));
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QFile::rename(file + QStringLiteral(".copy"), file));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString go = dir.filePath(QStringLiteral("go"));
        const QString parent = dir.filePath(QStringLiteral("parent"));
        const QString folder = QDir(parent).filePath(QStringLiteral("hospital"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile(QDir(folder).filePath(QStringLiteral("WRITER.lock"))).open(QIODevice::WriteOnly));

        auto cut = startFirstStart(folder, go, 5);
        QByteArray out;
        ASSERT_TRUE(waitForLine(*cut, out, "READY\n")) << out.toStdString();
        QFile(go).open(QIODevice::WriteOnly);
        cut->waitForFinished(-1);
        out += cut->readAll();
        QFile::remove(go);
        ASSERT_EQ(cut->exitStatus(), QProcess::CrashExit) << out.toStdString();
        const QStringList work = QDir(parent).entryList({QStringLiteral("hospital.new-??????")}, QDir::Dirs | QDir::Hidden);
        ASSERT_EQ(work.size(), 1);
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files).size(), 5);
        EXPECT_EQ(QDir(QDir(parent).filePath(work.front())).entryList({QStringLiteral("*.db")}, QDir::Files),
                  (QStringList{QStringLiteral("INVENTORY.db"), QStringLiteral("RADIOLOGY.db")}));

        if (!c.since) {
            const std::vector<QByteArray> said = startTogether(folder, go, 2);
            for (const QByteArray& s : said) {
                EXPECT_TRUE(s.contains("OPENED\n")) << s.toStdString();
                EXPECT_FALSE(s.contains("REFUSED")) << s.toStdString();
            }
            EXPECT_EQ(besideTheFolder(parent, QStringLiteral("hospital")), QStringList());
            EXPECT_TRUE(database::hospitalExists(folder));
            continue;
        }
        c.since(QDir(folder).filePath(QStringLiteral("STATION.db")));
        const auto inFolder = rvtest::folderSnapshot(folder);
        const auto inWork = rvtest::folderSnapshot(QDir(parent).filePath(work.front()));
        QString told;
        try {
            database::ensureDemoHospital(folder);
        } catch (const std::exception& e) {
            told = describe(e);
        }
        EXPECT_TRUE(told.contains(QStringLiteral("INVENTORY.db\" is missing"))) << told.toStdString();
        EXPECT_EQ(rvtest::folderSnapshot(folder), inFolder);
        EXPECT_EQ(rvtest::folderSnapshot(QDir(parent).filePath(work.front())), inWork);
    }
}

// A move into a folder holding another file that fails half-way takes back the files already moved: the
// folder holds what it held before, nothing is left beside it, and the next start builds the hospital.
TEST(FirstStarts, AMoveThatFailsHalfWayTakesItsFilesBack) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("hospital"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile(QDir(folder).filePath(QStringLiteral("note.txt"))).open(QIODevice::WriteOnly));
    // Once three files are in, something takes the fourth one's name (BILLING.db) as a folder.
    const QString obstacle = QDir(folder).filePath(QStringLiteral("BILLING.db"));
    database::setFileMovedHook([&](int moved) {
        if (moved == 3) QDir().mkpath(QDir(obstacle).filePath(QStringLiteral("in-the-way")));
    });
    QString told;
    try {
        database::ensureDemoHospital(folder);
    } catch (const std::exception& e) {
        told = describe(e);
    }
    database::setFileMovedHook(nullptr);
    EXPECT_TRUE(told.contains(QStringLiteral("could not be built"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("BILLING"))) << told.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("BILLING.db"), QStringLiteral("note.txt")}));
    EXPECT_EQ(besideTheFolder(dir.path(), QStringLiteral("hospital")), QStringList());

    ASSERT_TRUE(QDir(obstacle).removeRecursively());
    auto c = db::Connection::open(database::ensureDemoHospital(folder));
    EXPECT_TRUE(db::verifyPassword(*c, QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("rivanta")));
    c->close();
}

// A first start as an ordinary account that cannot write what a build needs beside the folder is told what
// that is: a lock file left by a start under the administrator's account, or the folder that holds the
// database folder (the new hospital is built beside it), never to free some space.
TEST(FirstStarts, AStartThatCannotWriteBesideItsFolderNamesWhat) {
    SKIP_ON_SERVER();
    const bool root = ::geteuid() == 0;
    // As root the start runs as "nobody": the administrator writes through any permission.
    const uid_t account = root ? 65534 : ::geteuid();
    struct Case {
        const char* what;
        bool anotherAccountsLock;  // needs root to leave it
        const char* told;
    };
    const Case cases[] = {
        {"a lock file of root's beside the folder", true, "the lock file \"%1\""},
        {"an empty folder of its own in a folder only root may write", false, "the folder \"%1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.anotherAccountsLock && !root) {
            std::printf("[ skipped  ] %s: leaving a lock of another account needs root\n", c.what);
            continue;
        }
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString go = dir.filePath(QStringLiteral("go"));
        const QString parent = dir.filePath(QStringLiteral("data"));
        const QString folder = QDir(parent).filePath(QStringLiteral("hospital"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), account, account), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        QString named;
        if (c.anotherAccountsLock) {
            // The parent is the account's own; the lock was left by a start under root, killed while it built.
            ASSERT_EQ(::chown(QFile::encodeName(parent).constData(), account, account), 0);
            named = folder + QStringLiteral(".lock");
            QFile lock(named);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            ASSERT_EQ(::chmod(QFile::encodeName(named).constData(), 0600), 0);
        } else {
            named = parent;
            ASSERT_EQ(::chmod(QFile::encodeName(parent).constData(), root ? 0755 : 0555), 0);
        }
        const QStringList before = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QFile(go).open(QIODevice::WriteOnly);
        auto start = startFirstStart(folder, go, 0, root ? std::optional<uid_t>(account) : std::nullopt);
        start->waitForFinished(-1);
        const QString said = QString::fromUtf8(start->readAll());
        ::chmod(QFile::encodeName(parent).constData(), 0755);
        if (!said.contains(QStringLiteral("READY")))
            GTEST_SKIP() << "the test program cannot be run as another account here: " << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("REFUSED"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.told).arg(QDir::toNativeSeparators(named)))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("free some space"))) << said.toStdString();
        EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}
