#include "TestSupport.h"
#include "database/HospitalDatabase.h"
#include "platform/ToldError.h"
#include "platform/db/Connection.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rv;

namespace {

QString dbFile(const QString& folder, const QString& name) { return QDir(folder).filePath(name + QStringLiteral(".db")); }


void copyFiles(const QString& from, const QString& to, const QStringList& names = db::namedDatabases()) {
    QDir().mkpath(to);
    for (const QString& name : names) {
        QFile::remove(dbFile(to, name));
        ASSERT_TRUE(QFile::copy(dbFile(from, name), dbFile(to, name))) << name.toStdString();
    }
}

// A day's work that writes to every file of the hospital, in one document.
void workOnEveryFile(db::Connection& c, const QString& tag) {
    db::Transaction t(c);
    c.execute(QStringLiteral("INSERT INTO tbInvUserLog (LogText) VALUES (?)"), {tag});
    c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (IDNum, ItemID, Remarks) VALUES ('1', 'A', ?)"), {tag});
    c.execute(QStringLiteral("INSERT INTO BILLING..tbBillingDiscount (RefNum, ItemID, RequestDocID) VALUES (?, 'A', 'W')"), {tag});
    c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName) VALUES (?, 'WORK')"), {tag});
    c.execute(QStringLiteral("INSERT INTO BUILD_FILE..tbCoRoom (RoomID) VALUES (?)"), {tag});
    c.execute(QStringLiteral("INSERT INTO RADIOLOGY..tbHMOPatient (IDNum) VALUES (?)"), {tag});
    c.execute(QStringLiteral("INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid) VALUES (?, '99')"), {tag});
    t.commit();
}

QString startRefusal(const QString& folder) {
    try {
        db::Connection::open(db::Connection::sqliteConnectionString(folder))->close();
    } catch (const ToldError& e) {
        return e.Description;
    } catch (const std::exception& e) {
        return QStringLiteral("not in words: ") + describe(e);
    }
    return {};
}

}  // namespace

// A backup of the whole folder, a start and a day's work on every file: each file put back alone from the
// backup refuses the next start, naming that file alone and changing nothing; every file put back from the
// backup starts, with the backup's rows.
TEST(FileSet, AFilePutBackAloneRefusesTheStartAndAWholeBackupStarts) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    QTemporaryDir dir;
    const QString live = dir.filePath(QStringLiteral("hospital"));
    const QString backup = dir.filePath(QStringLiteral("backup"));
    database::createHospital(live, false);
    {
        auto c = db::Connection::open(db::Connection::sqliteConnectionString(live));
        workOnEveryFile(*c, QStringLiteral("DAY1"));
        c->close();
    }
    copyFiles(live, backup);
    {
        auto c = db::Connection::open(db::Connection::sqliteConnectionString(live));
        workOnEveryFile(*c, QStringLiteral("DAY2"));
        c->close();
    }
    for (const QString& name : db::namedDatabases()) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = dir.filePath(QStringLiteral("restored-") + name);
        copyFiles(live, folder);
        copyFiles(backup, folder, {name});
        const auto before = rvtest::folderSnapshot(folder);
        const QString told = startRefusal(folder);
        EXPECT_TRUE(told.startsWith(QStringLiteral("The database file \"%1\" (last opened with the others on ")
                                        .arg(QDir::toNativeSeparators(dbFile(folder, name)))))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Restore every database file of this folder from one backup"))) << told.toStdString();
        for (const QString& other : db::namedDatabases())
            if (other != name) EXPECT_FALSE(told.contains(dbFile(folder, other))) << told.toStdString();
        EXPECT_EQ(rvtest::folderSnapshot(folder), before);
    }
    // Two files of one older copy are named together.
    const QString two = dir.filePath(QStringLiteral("two"));
    copyFiles(live, two);
    copyFiles(backup, two, {QStringLiteral("STATION"), QStringLiteral("BILLING")});
    const QString told = startRefusal(two);
    EXPECT_TRUE(told.startsWith(QStringLiteral("The database files \"%1\" (").arg(QDir::toNativeSeparators(dbFile(two, QStringLiteral("STATION"))))))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(dbFile(two, QStringLiteral("BILLING"))))) << told.toStdString();

    // The whole backup put back starts, and holds the first day alone.
    const QString whole = dir.filePath(QStringLiteral("whole"));
    copyFiles(backup, whole);
    EXPECT_EQ(startRefusal(whole), QString());
    auto c = db::Connection::open(db::Connection::sqliteConnectionString(whole));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE Remarks IN ('DAY1', 'DAY2')")).toInt(), 1);
    c->close();
}

// One file copied while the program runs, the day's work on every file, the program closed and the copy put
// back: refused, as a copy taken before the start would be. A session that wrote nothing leaves the files as
// they are at its end.
TEST(FileSet, AFileCopiedWhileTheProgramRanIsToldApartOnceItsSessionEnds) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    QTemporaryDir dir;
    const QString live = dir.filePath(QStringLiteral("hospital"));
    database::createHospital(live, false);
    const QString station = dbFile(live, QStringLiteral("STATION"));
    const QString copy = dir.filePath(QStringLiteral("STATION.copy"));
    {
        auto c = db::Connection::open(db::Connection::sqliteConnectionString(live));
        ASSERT_TRUE(QFile::copy(station, copy));
        workOnEveryFile(*c, QStringLiteral("DAY1"));
        c->close();
    }
    const QString whole = dir.filePath(QStringLiteral("whole"));
    copyFiles(live, whole);
    ASSERT_TRUE(QFile::remove(station));
    ASSERT_TRUE(QFile::copy(copy, station));
    const QString told = startRefusal(live);
    EXPECT_TRUE(told.startsWith(QStringLiteral("The database file \"%1\" (last opened with the others on ")
                                    .arg(QDir::toNativeSeparators(station))))
        << told.toStdString();

    auto reader = db::Connection::open(db::Connection::sqliteConnectionString(whole));
    const auto opened = rvtest::folderSnapshot(whole);
    reader->scalar(QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile"));
    reader->close();
    EXPECT_EQ(rvtest::folderSnapshot(whole), opened);
}

// A folder of the previous version holds no mark in any file: it starts, and from then on a file of that
// version put back alone is refused.
TEST(FileSet, AFolderOfThePreviousVersionStartsAndItsOldFilesAreToldApartAfterwards) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    QTemporaryDir dir;
    const QString live = dir.filePath(QStringLiteral("hospital"));
    database::createHospital(live, false);
    const QString old = dir.filePath(QStringLiteral("old"));
    copyFiles(live, old);  // never opened: as the previous version left it
    EXPECT_EQ(startRefusal(live), QString());
    copyFiles(old, live, {QStringLiteral("RADIOLOGY")});
    const QString told = startRefusal(live);
    EXPECT_TRUE(told.startsWith(QStringLiteral("The database file \"%1\" (from before the others were last opened together)")
                                    .arg(QDir::toNativeSeparators(dbFile(live, QStringLiteral("RADIOLOGY"))))))
        << told.toStdString();
}

// Run by the kill test as a separate process: opens and closes the hospital again and again (each open
// marks the files); says OPENED after the first, or REFUSED with the reason and ends.
TEST(FileSetChild, Run) {
    if (qEnvironmentVariableIsEmpty("RIVANTA_FILESET_CHILD")) return;
    database::registerProcedures();
    const QString cs = qEnvironmentVariable("RIVANTA_FILESET_CHILD");
    const pid_t parent = ::getppid();
    for (bool first = true; ::getppid() == parent; first = false) {
        try {
            db::Connection::open(cs)->close();
        } catch (const std::exception& e) {
            std::printf("REFUSED %s\n", describe(e).toUtf8().constData());
            std::fflush(stdout);
            return;
        }
        if (first) {
            std::printf("OPENED\n");
            std::fflush(stdout);
        }
    }
}

// Three starts at once, again and again, all killed at once whenever a journal of a commit (the mark
// every start writes) is seen in the folder: no start ever takes the folder for a mixed one.
TEST(FileSet, StartsKilledWhileMarkingTheFilesNeverLeaveThemMixed) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("hospital"));
    database::createHospital(folder, false);
    const QString cs = db::Connection::sqliteConnectionString(folder);
    const quint32 draw = QRandomGenerator::global()->generate();
    SCOPED_TRACE(QStringLiteral("kill moments drawn from %1").arg(draw).toStdString());
    QRandomGenerator rng(draw);
    QByteArray output;
    const auto start = [&] {
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < 3; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("RIVANTA_FILESET_CHILD"), cs);
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FileSetChild.Run")});
            EXPECT_TRUE(p->waitForStarted());
            children.push_back(std::move(p));
        }
        return children;
    };
    const auto killAll = [&](std::vector<std::unique_ptr<QProcess>>& children) {
        for (auto& p : children) p->kill();
        for (auto& p : children) {
            p->waitForFinished();
            output += p->readAll();
        }
    };
    // Every file the program makes in the folder is the owner's alone, whatever the account's umask; the
    // journals a kill leaves behind included.
    const mode_t umask = ::umask(022);
    QSet<QString> readable;
    const auto journals = [&] {
        const QFileInfoList found =
            QDir(folder).entryInfoList({QStringLiteral("*.db-journal"), QStringLiteral("*.db-mj*")}, QDir::Files | QDir::Hidden);
        for (const QFileInfo& fi : found) {
            struct stat st{};
            if (::stat(QFile::encodeName(fi.filePath()).constData(), &st) == 0 && (st.st_mode & 0077) != 0)
                readable.insert(QStringLiteral("%1 %2").arg(fi.fileName()).arg(st.st_mode & 0777, 0, 8));
        }
        return !found.isEmpty();
    };
    int rounds = 0, superJournalsLeft = 0;
    QElapsedTimer guard;
    guard.start();
    // The guard is far beyond what any load needs; the loop ends on what it sees.
    while (rounds < 12 && guard.elapsed() < 600000) {
        auto children = start();
        // What the last kill left goes first (the next start rolls it back), then a commit under way.
        while (journals() && guard.elapsed() < 600000) {
        }
        while (!journals() && guard.elapsed() < 600000) {
        }
        if (rng.bounded(2)) QThread::usleep(rng.bounded(3000));
        killAll(children);
        journals();
        superJournalsLeft += int(QDir(folder).entryList({QStringLiteral("*.db-mj*")}, QDir::Files | QDir::Hidden).size());
        ++rounds;
    }
    ::umask(umask);
    std::printf("[ kill run ] %d rounds, %d super-journals left by a kill\n", rounds, superJournalsLeft);
    EXPECT_EQ(rounds, 12);
    EXPECT_EQ(readable.values().join(QStringLiteral(", ")), QString());
    EXPECT_FALSE(output.contains("REFUSED")) << output.right(2000).toStdString();
    EXPECT_EQ(startRefusal(folder), QString());
}
