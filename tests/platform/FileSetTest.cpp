#include "RawConnection.h"
#include "TestSupport.h"
#include "database/HospitalDatabase.h"
#include "platform/ToldError.h"
#include "platform/db/Connection.h"
#include "platform/db/OwnerOnlyFiles.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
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

// Every file of a folder, journals and lock file included, as a copy of the whole folder takes them.
void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) << name.toStdString();
}

// What one file holds of the last start that opened its folder (column by name); read by another program.
QVariantMap setRow(const QString& folder, const QString& name) {
    rvtest::RawConnection raw(dbFile(folder, name));
    QSqlQuery q(raw.db);
    QVariantMap row;
    if (q.exec(QStringLiteral("SELECT * FROM tbDatabaseSet")) && q.next())
        for (int i = 0; i < q.record().count(); ++i) row.insert(q.record().fieldName(i), q.value(i));
    return row;
}

void startTimes(const QString& folder, int times) {
    for (int i = 0; i < times; ++i) db::Connection::open(db::Connection::sqliteConnectionString(folder))->close();
}

// The files the refusal names, in the order of the folder's files.
QStringList namedIn(const QString& told, const QString& folder) {
    QStringList out;
    for (const QString& name : db::namedDatabases())
        if (told.contains(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(dbFile(folder, name))))) out << name;
    return out;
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

// A hospital folder with a day's work on every file, a backup of the whole folder, then a second day's work.
struct TwoDays {
    TwoDays() {
        database::createHospital(live, false);
        work(QStringLiteral("DAY1"));
        copyFiles(live, backup);
        work(QStringLiteral("DAY2"));
    }
    void work(const QString& tag) const {
        auto c = db::Connection::open(db::Connection::sqliteConnectionString(live));
        workOnEveryFile(*c, tag);
        c->close();
    }
    QTemporaryDir dir;
    QString live = dir.filePath(QStringLiteral("hospital"));
    QString backup = dir.filePath(QStringLiteral("backup"));
};

}  // namespace

// A backup of the whole folder, a start and a day's work on every file: each file put back alone from the
// backup refuses the next start, naming that file alone and changing nothing; every file put back from the
// backup starts, with the backup's rows.
TEST(FileSet, AFilePutBackAloneRefusesTheStartAndAWholeBackupStarts) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    const TwoDays days;
    const QTemporaryDir& dir = days.dir;
    const QString& live = days.live;
    const QString& backup = days.backup;
    // What tells the two copies apart: each one's last start to the second, and how many times the other files
    // were opened or closed since.
    const qint64 behind = setRow(live, QStringLiteral("STATION")).value(QStringLiteral("Generation")).toLongLong() -
                          setRow(backup, QStringLiteral("STATION")).value(QStringLiteral("Generation")).toLongLong();
    ASSERT_GE(behind, 2);
    const QRegularExpression times(QStringLiteral("last opened with the others on \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d; the "
                                                  "others were opened or closed %1 times since\\) .* last opened together on \\d\\d/\\d\\d/\\d{4} "
                                                  "\\d\\d:\\d\\d:\\d\\d: it was put back alone from an earlier copy of this folder\\.")
                                       .arg(behind));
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
        EXPECT_TRUE(times.match(told).hasMatch()) << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("Restore every database file of this folder from one backup: empty the "
                                                 "folder first (its journal files too), then copy the whole backup in and start "
                                                 "again. One file put back beside newer ones mixes two days.")))
            << told.toStdString();
        for (const QString& other : db::namedDatabases()) {
            if (other != name) {
                EXPECT_FALSE(told.contains(dbFile(folder, other))) << told.toStdString();
            }
        }
        EXPECT_EQ(rvtest::folderSnapshot(folder), before);
    }
    // Files of one older copy are named together as the older ones, however many they are: four put back
    // beside three newer ones are the four named.
    for (const QStringList& older : {QStringList{QStringLiteral("STATION"), QStringLiteral("BILLING")},
                                     QStringList{QStringLiteral("STATION"), QStringLiteral("BILLING"), QStringLiteral("PASSWORD"),
                                                 QStringLiteral("RADIOLOGY")}}) {
        SCOPED_TRACE(older.join(u' ').toStdString());
        const QString folder = dir.filePath(QStringLiteral("older-%1").arg(older.size()));
        copyFiles(live, folder);
        copyFiles(backup, folder, older);
        const QString told = startRefusal(folder);
        EXPECT_TRUE(told.startsWith(QStringLiteral("The database files \"%1\" (")
                                        .arg(QDir::toNativeSeparators(dbFile(folder, QStringLiteral("STATION"))))))
            << told.toStdString();
        EXPECT_EQ(namedIn(told, folder), older) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("are older than the other files of the folder"))) << told.toStdString();
    }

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

// A file of another hospital folder is named as that, whatever its number of starts: more, the same or
// fewer than the folder's own files. With the same number, only the folders' marks tell the files apart.
TEST(FileSet, AFileOfAnotherFolderIsNamedWhateverItsNumberOfStarts) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    const struct {
        const char* what;
        int otherStarts, ownStarts;
    } cases[] = {{"more starts", 3, 1}, {"the same number of starts", 2, 2}, {"fewer starts", 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("other")), own = dir.filePath(QStringLiteral("own"));
        database::createHospital(other, false);
        database::createHospital(own, false);
        startTimes(other, c.otherStarts);
        startTimes(own, c.ownStarts);
        const qint64 otherGeneration = setRow(other, QStringLiteral("STATION")).value(QStringLiteral("Generation")).toLongLong();
        const qint64 ownGeneration = setRow(own, QStringLiteral("INVENTORY")).value(QStringLiteral("Generation")).toLongLong();
        EXPECT_EQ(otherGeneration - ownGeneration, c.otherStarts - c.ownStarts);
        copyFiles(other, own, {QStringLiteral("STATION")});
        const auto before = rvtest::folderSnapshot(own);
        const QString told = startRefusal(own);
        EXPECT_EQ(namedIn(told, own), QStringList{QStringLiteral("STATION")}) << told.toStdString();
        EXPECT_TRUE(told.startsWith(QStringLiteral("The database file \"%1\" comes from another database folder than the other "
                                                   "files of this folder")
                                        .arg(QDir::toNativeSeparators(dbFile(own, QStringLiteral("STATION"))))))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral(" is older than"))) << told.toStdString();
        EXPECT_EQ(rvtest::folderSnapshot(own), before);
    }
}

// A folder the previous version marked (no identity in any file) takes one at its next start, and only
// when every file holds the same mark: a file of another such folder, with as many starts, is refused
// first. A file of the folder put back afterwards from a copy of that time is told as older.
TEST(FileSet, AFolderMarkedByThePreviousVersionTakesItsIdentityOnlyWhenEveryFileAgrees) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    QTemporaryDir dir;
    // The previous version's table: no FolderId.
    const auto markedByThePreviousVersion = [&](const QString& folder) {
        database::createHospital(folder, false);
        startTimes(folder, 1);
        for (const QString& name : db::namedDatabases()) {
            const QVariantMap row = setRow(folder, name);
            rvtest::RawConnection raw(dbFile(folder, name));
            raw.exec(QStringLiteral("DROP TABLE tbDatabaseSet"));
            raw.exec(QStringLiteral("CREATE TABLE tbDatabaseSet (Generation INTEGER NOT NULL, SetMark TEXT NOT NULL, MarkedAt TEXT NOT NULL)"));
            QSqlQuery q(raw.db);
            q.prepare(QStringLiteral("INSERT INTO tbDatabaseSet (Generation, SetMark, MarkedAt) VALUES (?, ?, ?)"));
            for (const char* column : {"Generation", "SetMark", "MarkedAt"}) q.addBindValue(row.value(QString::fromLatin1(column)));
            EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    };
    const QString live = dir.filePath(QStringLiteral("hospital")), other = dir.filePath(QStringLiteral("other"));
    markedByThePreviousVersion(live);
    markedByThePreviousVersion(other);
    const QString old = dir.filePath(QStringLiteral("old"));
    copyFiles(live, old);

    const QString mixed = dir.filePath(QStringLiteral("mixed"));
    copyFiles(live, mixed);
    copyFiles(other, mixed, {QStringLiteral("BILLING")});
    const auto before = rvtest::folderSnapshot(mixed);
    const QString told = startRefusal(mixed);
    EXPECT_EQ(namedIn(told, mixed), QStringList{QStringLiteral("BILLING")}) << told.toStdString();
    EXPECT_EQ(rvtest::folderSnapshot(mixed), before);

    EXPECT_EQ(startRefusal(live), QString());
    const QString identity = setRow(live, QStringLiteral("INVENTORY")).value(QStringLiteral("FolderId")).toString();
    EXPECT_FALSE(identity.isEmpty());
    for (const QString& name : db::namedDatabases())
        EXPECT_EQ(setRow(live, name).value(QStringLiteral("FolderId")).toString(), identity) << name.toStdString();

    copyFiles(old, live, {QStringLiteral("RADIOLOGY")});
    const QString older = startRefusal(live);
    EXPECT_EQ(namedIn(older, live), QStringList{QStringLiteral("RADIOLOGY")}) << older.toStdString();
    EXPECT_TRUE(older.contains(QStringLiteral("; the others were opened or closed once since) is older than the other files")))
        << older.toStdString();
}

// Run as a separate process: opens the folder, then saves a document to every file and is cut off in the
// middle of the save's commit (every file written, the journals still there), as a kill or a power cut
// would leave it.
TEST(FileSetCutOffChild, Run) {
    if (qEnvironmentVariableIsEmpty("RIVANTA_CUTOFF_CHILD")) return;
    database::registerProcedures();
    // In front of the program's own file layer: ends the process where the commit would delete the journal
    // that names every file's journal (the moment the save becomes whole).
    db::useOwnerOnlyFiles();
    static sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    static bool armed = false;
    static sqlite3_vfs shim = *base;
    shim.zName = "rivanta-cut-off";
    shim.pNext = nullptr;
    shim.xDelete = [](sqlite3_vfs*, const char* name, int sync) {
        if (armed && QByteArray(name).contains(".db-mj")) ::_exit(0);
        return base->xDelete(base, name, sync);
    };
    sqlite3_vfs_register(&shim, 1);
    auto c = db::Connection::open(db::Connection::sqliteConnectionString(qEnvironmentVariable("RIVANTA_CUTOFF_CHILD")));
    armed = true;
    workOnEveryFile(*c, QStringLiteral("CUT"));
    std::printf("NOT CUT\n");
}

// A save cut off after it wrote every file leaves their journals. Beside their own files they are played
// back at the next start (the save undone, the folder opens); beside files put back from a backup they
// would mix the backup with that save: the start is refused before anything is played, naming the files,
// whether or not the writer's lock file is still there, and the backup copied into the emptied folder starts.
TEST(FileSet, JournalsOfACutOffSaveArePlayedBesideTheirFilesAndRefusedBesideABackup) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    const TwoDays days;
    const QTemporaryDir& dir = days.dir;
    const QString& live = days.live;
    const QString& backup = days.backup;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RIVANTA_CUTOFF_CHILD"), live);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FileSetCutOffChild.Run")});
    ASSERT_TRUE(child.waitForFinished(-1));
    const QByteArray output = child.readAll();
    ASSERT_FALSE(output.contains("NOT CUT")) << output.toStdString();
    ASSERT_EQ(QDir(live).entryList({QStringLiteral("*.db-journal")}, QDir::Files | QDir::Hidden).size(), db::namedDatabases().size())
        << output.toStdString();

    // The backup's seven files copied over the folder, the journals left where they were; an administrator
    // clearing "the lock" may have deleted the writer's lock file as well.
    const QString restored = dir.filePath(QStringLiteral("restored"));
    for (const bool lockDeleted : {false, true}) {
        SCOPED_TRACE(lockDeleted ? "lock file deleted" : "lock file kept");
        const QString folder = lockDeleted ? dir.filePath(QStringLiteral("restored-unlocked")) : restored;
        copyFolder(live, folder);
        copyFiles(backup, folder);
        if (lockDeleted) {
            ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("WRITER.lock"))));
        }
        const auto before = rvtest::folderSnapshot(folder);
        const QString told = startRefusal(folder);
        EXPECT_EQ(namedIn(told, folder), db::namedDatabases()) << told.toStdString();
        EXPECT_TRUE(told.startsWith(QStringLiteral("The database files \""))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("were put back from a copy while the journals of a save that was cut off stayed "
                                                 "beside them (\"%1-journal\"")
                                      .arg(QDir::toNativeSeparators(dbFile(folder, QStringLiteral("INVENTORY"))))))
            << told.toStdString();
        // Every file was put back: what mixes two days here is the journals left beside them.
        EXPECT_TRUE(told.endsWith(QStringLiteral("Restore every database file of this folder from one backup: empty the folder "
                                                 "first (its journal files too), then copy the whole backup in and start again. "
                                                 "A journal left beside the backup's files mixes two days.")))
            << told.toStdString();
        // Every file as it was; a lock file made again to look at the journals is no data.
        auto after = rvtest::folderSnapshot(folder);
        if (lockDeleted) after.remove(QStringLiteral("WRITER.lock"));
        EXPECT_EQ(after, before);
    }

    // The same backup copied into the emptied folder starts, with the first day alone.
    ASSERT_TRUE(QDir(restored).removeRecursively());
    copyFiles(backup, restored);
    EXPECT_EQ(startRefusal(restored), QString());

    // The folder the save was cut off in: the journals are its files' own, the save is undone.
    EXPECT_EQ(startRefusal(live), QString());
    for (const QString& folder : {live, restored}) {
        auto c = db::Connection::open(db::Connection::sqliteConnectionString(folder));
        auto days = c->query(QStringLiteral("SELECT Remarks FROM STATION..tbNurseCommunicationFile ORDER BY Remarks"));
        QStringList seen;
        for (; !days.EOF_(); days.MoveNext()) seen << days.text(QStringLiteral("Remarks"));
        EXPECT_EQ(seen.join(u' '), folder == live ? QStringLiteral("DAY1 DAY2") : QStringLiteral("DAY1")) << folder.toStdString();
        c->close();
    }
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
