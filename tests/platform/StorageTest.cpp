#include "RawConnection.h"
#include "TestSupport.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include "platform/db/PasswordVerifier.h"
#include "platform/db/Postgres.h"
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <climits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rv;

namespace {

QString dbFile(const QString& folder, const char* name) { return QDir(folder).filePath(QString::fromLatin1(name) + ".db"); }

using rvtest::RawConnection;


void overwrite(const QString& file, qint64 at, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

mode_t modeOf(const QString& path) {
    struct stat st{};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

}  // namespace

// Each fault of one file: the start is refused naming the file and telling what is wrong, and nothing
// in the folder is created or changed.
TEST(StartupFileChecks, AFaultyFileIsRefusedByNameAndNothingIsCreated) {
    struct Case {
        const char* fault;
        const char* file;
        std::function<std::shared_ptr<void>(const QString& folder, const QString& file)> apply;
        const char* told;
        bool backup = true;  // the message says to restore the folder's files from one backup
    };
    const Case cases[] = {
        {"missing", "STATION", [](const QString&, const QString& f) { QFile::remove(f); return nullptr; }, "is missing"},
        {"empty", "BILLING", [](const QString&, const QString& f) { QFile::resize(f, 0); return nullptr; }, "is empty"},
        {"truncated", "INVENTORY",
         [](const QString&, const QString& f) { QFile::resize(f, QFileInfo(f).size() / 2); return nullptr; }, "is truncated"},
        {"damaged", "PATIENT_DATA",
         // The page that lists the tables, past the file header, turned to noise.
         [](const QString&, const QString& f) { overwrite(f, 100, QByteArray(2000, '\x5a')); return nullptr; }, "is damaged"},
        {"pages overwritten", "STATION",
         // A table's page turned to noise: the header and the table list are whole.
         [](const QString&, const QString& f) {
             int root = 0, pageSize = 0;
             {
                 RawConnection raw(f);
                 QSqlQuery q(raw.db);
                 EXPECT_TRUE(q.exec(QStringLiteral("SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                                                   "sqlite_master WHERE name = 'tbNurseCommunicationFile'")) && q.next());
                 root = q.value(0).toInt();
                 pageSize = q.value(1).toInt();
             }
             EXPECT_GT(root, 1);
             overwrite(f, qint64(root - 1) * pageSize, QByteArray(pageSize, '\x33'));
             return nullptr;
         },
         "is damaged"},
        {"not a database", "RADIOLOGY",
         [](const QString&, const QString& f) {
             QFile::remove(f);
             QFile t(f);
             EXPECT_TRUE(t.open(QIODevice::WriteOnly));
             t.write(QByteArray("Employee,Name\n1001,SOMEONE\n").repeated(200));
             return nullptr;
         },
         "is not a database file"},
        {"another program's database", "PASSWORD",
         [](const QString&, const QString& f) {
             QFile::remove(f);
             RawConnection other(f);
             other.exec(QStringLiteral("CREATE TABLE accounts (login TEXT, secret TEXT)"));
             return nullptr;
         },
         "another program's file"},
        {"files swapped", "STATION",
         [](const QString& folder, const QString& f) {
             QFile::remove(f);
             EXPECT_TRUE(QFile::copy(dbFile(folder, "BILLING"), f));
             return nullptr;
         },
         "another program's file"},
        {"kept in WAL mode by another program", "STATION",
         [](const QString&, const QString& f) -> std::shared_ptr<void> {
             auto other = std::make_shared<RawConnection>(f);
             other->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
             other->exec(QStringLiteral("SELECT COUNT(*) FROM tbNurseSetup"));
             return other;
         },
         "cannot be set to rollback-journal mode", false},
    };
    database::registerProcedures();
    // A file put back alone beside newer ones mixes two days: what a backup mends is mended with every file.
    const QString wholeBackup = QStringLiteral("Restore every database file of this folder from one backup");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("db"));
        database::createHospital(folder, false);
        const QString file = dbFile(folder, c.file);
        const auto holder = c.apply(folder, file);
        const auto before = rvtest::folderSnapshot(folder);
        QString told;
        try {
            database::ensureDemoHospital(folder);
        } catch (const AppError& e) {
            told = e.Description;
        }
        EXPECT_TRUE(told.contains(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(file)))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.told))) << told.toStdString();
        EXPECT_EQ(told.contains(wholeBackup), c.backup) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("Restore the file"))) << told.toStdString();
        EXPECT_EQ(rvtest::folderSnapshot(folder), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("db")});
    }
}

// Every page of one file but its first turned to noise: its header and first page are whole, and the
// start is refused naming that file, whichever it is.
TEST(StartupFileChecks, AFileWithEveryPageButTheFirstOverwrittenIsNamed) {
    database::registerProcedures();
    QTemporaryDir dir;
    const QString pristine = dir.filePath(QStringLiteral("pristine"));
    database::createHospital(pristine, true);
    for (const QString& name : db::namedDatabases()) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = dir.filePath(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& n : db::namedDatabases())
            ASSERT_TRUE(QFile::copy(dbFile(pristine, n.toLatin1().constData()), dbFile(folder, n.toLatin1().constData())));
        const QString file = dbFile(folder, name.toLatin1().constData());
        int pageSize = 0;
        {
            RawConnection raw(file);
            QSqlQuery q(raw.db);
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
            pageSize = q.value(0).toInt();
        }
        const qint64 size = QFileInfo(file).size();
        ASSERT_GT(size, pageSize);
        overwrite(file, pageSize, QByteArray(int(size - pageSize), '\x5a'));
        QString told;
        try {
            database::ensureDemoHospital(folder);
        } catch (const AppError& e) {
            told = e.Description;
        }
        EXPECT_TRUE(told.contains(QStringLiteral("\"%1\" is damaged").arg(QDir::toNativeSeparators(file)))) << told.toStdString();
        for (const QString& other : db::namedDatabases()) {
            if (other != name) {
                EXPECT_FALSE(told.contains(QDir::toNativeSeparators(dbFile(folder, other.toLatin1().constData()))))
                    << told.toStdString();
            }
        }
    }
}

TEST(StartupFileChecks, AFileLeftInWalModeByAProgramNowClosedIsSetBack) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("db"));
    database::createHospital(folder, false);
    {
        RawConnection other(dbFile(folder, "BILLING"));
        other.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    auto c = db::Connection::open(db::Connection::sqliteConnectionString(folder));
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA BILLING.journal_mode")).toString().toLower(), QStringLiteral("delete"));
    c->close();
}

TEST(StartupFileChecks, ANewHospitalIsOwnerOnlyAndAnOwnedDemoFolderIsTightened) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("hospital"));
    database::ensureDemoHospital(folder);
    if (auto c = db::Connection::find(db::Connection::sqliteConnectionString(folder))) c->close();
    // Built aside and moved into place: nothing else is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("hospital")});
    EXPECT_EQ(modeOf(folder), 0700u);
    for (const QString& name : db::namedDatabases()) EXPECT_EQ(modeOf(QDir(folder).filePath(name + ".db")), 0600u) << name.toStdString();

    // A folder an earlier version left readable by every account.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    for (const QString& name : db::namedDatabases()) ::chmod(QFile::encodeName(QDir(folder).filePath(name + ".db")).constData(), 0644);
    auto c = db::Connection::open(database::ensureDemoHospital(folder));
    EXPECT_EQ(modeOf(folder), 0700u);
    for (const QString& name : db::namedDatabases()) EXPECT_EQ(modeOf(QDir(folder).filePath(name + ".db")), 0600u) << name.toStdString();
    EXPECT_TRUE(db::verifyPassword(*c, QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("rivanta")));
    c->close();

    // One its owner made read-only for every account is left as it is, group's and others' bits included:
    // the start refuses it as read-only.
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    for (const QString& name : db::namedDatabases()) ::chmod(QFile::encodeName(QDir(folder).filePath(name + ".db")).constData(), 0444);
    try {
        database::ensureDemoHospital(folder);
    } catch (const AppError&) {
    }
    EXPECT_EQ(modeOf(folder), 0555u);
    for (const QString& name : db::namedDatabases()) EXPECT_EQ(modeOf(QDir(folder).filePath(name + ".db")), 0444u) << name.toStdString();
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}

// A database folder or file of another account is refused with a word, left as it was, and opens again once
// it is this account's.
TEST(StartupFileChecks, AnotherAccountsFolderOrFileIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another account needs root";
    struct Case {
        const char* what;
        const char* file;  // "" for the folder itself
        const char* told;
        bool backup = true;  // the message says to restore the folder's files from one backup
    };
    const Case cases[] = {
        {"the folder", "", "belongs to another account, so nothing was opened"},
        {"one file", "STATION", "belongs to another account; a hospital's database is kept by one account alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("hospital"));
        database::ensureDemoHospital(folder);
        if (auto open = db::Connection::find(db::Connection::sqliteConnectionString(folder))) open->close();
        const QString target = *c.file ? dbFile(folder, c.file) : folder;
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
        ::chmod(QFile::encodeName(target).constData(), *c.file ? 0644 : 0755);
        const auto before = rvtest::folderSnapshot(folder);
        QString told;
        try {
            database::ensureDemoHospital(folder);
            db::Connection::open(db::Connection::sqliteConnectionString(folder));
        } catch (const std::exception& e) {
            told = describe(e);
        }
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.told))) << told.toStdString();
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(target))) << told.toStdString();
        EXPECT_EQ(rvtest::folderSnapshot(folder), before);
        EXPECT_EQ(modeOf(target), *c.file ? 0644u : 0755u);
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 0, 0), 0);
        auto back = db::Connection::open(database::ensureDemoHospital(folder));
        EXPECT_TRUE(db::verifyPassword(*back, QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("rivanta")));
        back->close();
    }
}

// A super-journal a cut-off commit left behind (its files' journals gone) is removed at the next open; one
// that a journal still there may name, or that another workstation's commit may be writing, is kept.
TEST(StartupFileChecks, LeftoverSuperJournalsAreClearedAtOpen) {
    struct Case {
        const char* what;
        bool journal;  // a file's journal is there
        bool writing;  // another workstation holds the writer lock
        bool removed;
    };
    const Case cases[] = {
        {"a leftover", false, false, true},
        {"a journal is still there", true, false, false},
        {"another workstation is committing", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("hospital"));
        database::ensureDemoHospital(folder);
        if (auto open = db::Connection::find(db::Connection::sqliteConnectionString(folder))) open->close();
        const QStringList leftovers{QStringLiteral("INVENTORY.db-mj0A1B2C93F"), QStringLiteral("INVENTORY.db-mj7D3E4F09A")};
        for (const QString& name : leftovers) {
            QFile f(QDir(folder).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QFile::encodeName(dbFile(folder, "STATION")) + '\0');
        }
        if (c.journal) {
            QFile j(dbFile(folder, "BILLING") + QStringLiteral("-journal"));
            ASSERT_TRUE(j.open(QIODevice::WriteOnly));  // empty: nothing to roll back
        }
        std::unique_ptr<RawConnection> other;
        if (c.writing) {
            other = std::make_unique<RawConnection>(QDir(folder).filePath(QStringLiteral("WRITER.lock")));
            other->exec(QStringLiteral("BEGIN IMMEDIATE"));
            // Let go while the open waits for it (its statistics), after the leftovers were looked at.
            QTimer::singleShot(400, [&other] { other->exec(QStringLiteral("ROLLBACK")); });
        }
        auto conn = db::Connection::open(db::Connection::sqliteConnectionString(folder));
        for (const QString& name : leftovers) EXPECT_EQ(QFileInfo::exists(QDir(folder).filePath(name)), !c.removed) << name.toStdString();
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM PASSWORD..tbpasswordmain WHERE EmployeeID = '1001'")).toInt(), 1);
        conn->close();
    }
}

namespace {

// What a workstation killed in the middle of a save leaves beside `file`: a journal that still has to be
// rolled back (here one whose header was written, as at the start of a commit, and that lists no page:
// rolling it back changes nothing).
void leaveHotJournal(const QString& file) {
    const QString journal = file + QStringLiteral("-journal"), kept = file + QStringLiteral("-kept");
    {
        RawConnection writer(file);
        writer.exec(QStringLiteral("BEGIN"));
        writer.exec(QStringLiteral("UPDATE tbAssessmentNum SET assessmentnum = assessmentnum + 1"));
        ASSERT_TRUE(QFile::copy(journal, kept));
        writer.exec(QStringLiteral("ROLLBACK"));
    }
    overwrite(kept, 0, QByteArray::fromHex("d9d505f920a163d7"));  // the journal's magic, written at the commit
    ASSERT_TRUE(QFile::rename(kept, journal));
}

// Opening a journal fails as when another process, rolling it back, removed it between SQLite's look for it
// and its open: the first `refusals` opens of `journal`, through a file layer put in front of the default one.
struct JournalBeingRolledBack {
    JournalBeingRolledBack(const QString& journalFile, int count) {
        base() = sqlite3_vfs_find(nullptr);
        shim = *base();
        shim.zName = "rivanta-journal-being-rolled-back";
        shim.pNext = nullptr;
        shim.xOpen = &open;
        journal() = QFile::encodeName(QFileInfo(journalFile).fileName());
        refusals() = count;
        sqlite3_vfs_register(&shim, 1);
    }
    ~JournalBeingRolledBack() {
        sqlite3_vfs_unregister(&shim);
        sqlite3_vfs_register(base(), 1);
    }
    JournalBeingRolledBack(const JournalBeingRolledBack&) = delete;
    JournalBeingRolledBack& operator=(const JournalBeingRolledBack&) = delete;
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        if (name && (flags & SQLITE_OPEN_MAIN_JOURNAL) && refusals() > 0 && QByteArray(name).endsWith("/" + journal())) {
            --refusals();
            file->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
        return base()->xOpen(base(), name, file, flags, outFlags);
    }
    static sqlite3_vfs*& base() {
        static sqlite3_vfs* b = nullptr;
        return b;
    }
    static QByteArray& journal() {
        static QByteArray j;
        return j;
    }
    static int& refusals() {
        static int r = 0;
        return r;
    }
    sqlite3_vfs shim{};
};

}  // namespace

// A workstation starts while another's cut-off save is being rolled back: the journal is out of reach for a
// moment, or a reader from before the cut holds the file. The open waits or tries again and opens the sound
// file; when the journal stays out of reach it says that the database is in use, never that it is damaged,
// and changes nothing.
TEST(StartupFileChecks, AnOpenRacingAJournalBeingRolledBackOpensOrSaysBusyNeverDamaged) {
    struct Case {
        const char* what;
        int refusals;  // opens of the journal that fail
        bool reader;   // another workstation's reader holds the file until the open waits for it
        bool opens;
    };
    const Case cases[] = {
        {"rolled back by another workstation meanwhile", 2, false, true},
        {"a reader holds the file", 0, true, true},
        {"out of reach for good", INT_MAX, false, false},
    };
    database::registerProcedures();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("db"));
        database::createHospital(folder, false);
        const QString billing = dbFile(folder, "BILLING");
        std::unique_ptr<RawConnection> reader;
        if (c.reader) {
            reader = std::make_unique<RawConnection>(billing);
            reader->exec(QStringLiteral("BEGIN"));
            reader->exec(QStringLiteral("SELECT COUNT(*) FROM tbAssessmentNum"));
        }
        leaveHotJournal(billing);
        ASSERT_TRUE(QFileInfo::exists(billing + QStringLiteral("-journal")));
        const auto before = rvtest::folderSnapshot(folder);
        std::vector<bool> told;
        db::setLockWaitNotifier([&](bool waiting) {
            told.push_back(waiting);
            if (waiting) reader.reset();
        });
        QString error;
        std::shared_ptr<db::Connection> conn;
        {
            JournalBeingRolledBack away(billing + QStringLiteral("-journal"), c.refusals);
            try {
                conn = db::Connection::open(db::Connection::sqliteConnectionString(folder));
            } catch (const std::exception& e) {
                error = describe(e);
            }
        }
        db::setLockWaitNotifier({});
        if (c.opens) {
            ASSERT_TRUE(conn) << error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(billing + QStringLiteral("-journal")));
            EXPECT_EQ(conn->scalar(QStringLiteral("PRAGMA BILLING.integrity_check")).toString(), QStringLiteral("ok"));
            EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbAssessmentNum")).toInt(), 1);
            EXPECT_EQ(told, (c.reader ? std::vector<bool>{true, false} : std::vector<bool>{}));
            conn->close();
        } else {
            EXPECT_FALSE(conn);
            EXPECT_TRUE(error.contains(QStringLiteral("Another workstation is using the database"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("try again"))) << error.toStdString();
            EXPECT_FALSE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
            EXPECT_FALSE(error.contains(QStringLiteral("Restore"))) << error.toStdString();
            // The writer's lock file, made to look at the journal under it, is no data.
            auto after = rvtest::folderSnapshot(folder);
            if (!before.contains(QStringLiteral("WRITER.lock"))) after.remove(QStringLiteral("WRITER.lock"));
            EXPECT_EQ(after, before);
        }
    }
}

// A file another program switches to WAL mode after the start (during log-on, say) is refused for writing:
// a transaction over it and the others would no longer commit as a whole.
TEST(StartupFileChecks, AFileSwitchedToWalWhileRunningRefusesWrites) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("hospital"));
    auto c = db::Connection::open(database::ensureDemoHospital(folder));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashAssessment");
    const int before = c->scalar(count).toInt();
    {
        RawConnection other(dbFile(folder, "BILLING"));
        other.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    QString told;
    try {
        db::Transaction t(*c);
        c->execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (RefNum, ItemID, Quantity, Amount) VALUES ('W1', '10001', 1, 1)"));
        t.commit();
    } catch (const std::exception& e) {
        told = describe(e);
    }
    EXPECT_TRUE(told.contains(QStringLiteral("was switched to WAL mode by another program"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(dbFile(folder, "BILLING")))) << told.toStdString();
    EXPECT_EQ(c->scalar(count).toInt(), before);
    c->close();
}

TEST(StartupFileChecks, AFolderWithOtherFilesGetsTheHospitalBesideThem) {
    QTemporaryDir dir;
    QFile other(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("kept");
    other.close();
    database::createHospital(dir.path(), false);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("notes.txt"))));
    auto c = db::Connection::open(db::Connection::sqliteConnectionString(dir.path()));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster")).toInt(), 0);
    c->close();
    // A folder holding a hospital file is never built over.
    EXPECT_THROW(database::createHospital(dir.path(), false), AppError);
}

namespace {

// Another workstation's transaction that keeps this one's insert into the station setup waiting: on the
// embedded files it holds the station file, on the server a lock on the table.
struct SetupHolder {
    explicit SetupHolder(const rvtest::TempHospital& h) : name(QStringLiteral("holder-%1").arg(++counter())) {
        if (rvtest::onServer()) {
            db::pg::openDriver(db, name, db::pg::parseAddress(h.connectionString()));
            exec(QStringLiteral("BEGIN"));
            exec(QStringLiteral("LOCK TABLE station.tbnursesetup IN SHARE ROW EXCLUSIVE MODE"));
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(dbFile(h.folder(), "STATION"));
            EXPECT_TRUE(db.open());
            exec(QStringLiteral("BEGIN IMMEDIATE"));
            exec(QStringLiteral("INSERT INTO tbNurseSetup (FIELD, Value) VALUES ('OTHER', 'x')"));
        }
    }
    ~SetupHolder() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    void letGo() { exec(QStringLiteral("ROLLBACK")); }
    void exec(const QString& sql) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    static int& counter() {
        static int c = 0;
        return c;
    }
    QString name;
    QSqlDatabase db;
};

}  // namespace

// Another workstation holds what a statement needs: the window keeps painting and is told of the wait;
// past the time-out the write fails clearly with nothing written, and a lock let go in time lets it
// through. The same on the embedded files and on the server.
TEST(LockWaits, AWaitKeepsPaintingTellsTheStatusAndEndsClearly) {
    rvtest::TempHospital h;
    auto& c = h.conn();
    struct Painted : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    } window;
    window.resize(200, 100);
    window.show();
    QApplication::processEvents();
    std::vector<bool> told;
    db::setLockWaitNotifier([&](bool waiting) { told.push_back(waiting); });
    const QString insert = QStringLiteral("INSERT INTO STATION..tbNurseSetup (FIELD, Value) VALUES ('X', ?)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseSetup WHERE FIELD = 'X'");

    for (const bool letGo : {false, true}) {
        SCOPED_TRACE(letGo ? "let go in time" : "held past the time-out");
        // Let go only once the wait shows and the window painted meanwhile, within a time-out far beyond
        // any load; held, the wait runs into a short one.
        c.setCommandTimeout(letGo ? 120 : 3);
        told.clear();
        SetupHolder other(h);
        const int paintsBefore = window.paints;
        bool refusedMeanwhile = false;
        QObject scope;  // ends what this round left waiting
        rvtest::onceReady(&scope, [&] { return !told.empty(); }, [&] {
            window.update();
            // The close button is not taken while the statement waits.
            EXPECT_FALSE(window.close());
            // Nothing else uses the database while the statement waits.
            try {
                c.scalar(count);
            } catch (const AppError&) {
                refusedMeanwhile = true;
            }
            if (letGo) rvtest::onceReady(&scope, [&] { return window.paints > paintsBefore; }, [&] { other.letGo(); });
        });
        QString error;
        try {
            db::Transaction t(c);
            c.execute(insert, {QStringLiteral("MINE")});
            t.commit();
        } catch (const AppError& e) {
            error = e.Description;
        }
        EXPECT_GT(window.paints, paintsBefore);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(refusedMeanwhile);
        EXPECT_EQ(told, (std::vector<bool>{true, false}));
        if (!letGo) {
            other.letGo();
            EXPECT_TRUE(error.contains(QStringLiteral("Another workstation"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("nothing was written"))) << error.toStdString();
            EXPECT_EQ(c.scalar(count).toInt(), 0);
        } else {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(c.scalar(count).toInt(), 1);
        }
    }
    db::setLockWaitNotifier({});
}

// A window event that runs in the middle of a wait and was not put off to its end opens no box there, where
// no click or key reaches it: a statement it starts is refused and told once the wait has ended, a question
// is answered as cancelled, and an unexpected error is told after the wait, which only then ends the program.
TEST(LockWaits, BoxesOfEventsDuringAWaitOpenWhenItEnds) {
    rvtest::TempHospital h;
    auto& c = h.conn();
    c.setCommandTimeout(120);  // far beyond any load: the lock is let go once the events have run
    struct Box {
        QString title, text;
        bool inWait;
    };
    std::vector<Box> boxes;
    setMsgBoxHandler([&](const MsgBoxCall& call) {
        boxes.push_back({call.title, call.text, db::waitingForLock()});
        return int(vbOK);
    });
    int ends = 0;
    setEndProgramHandler([&] { ++ends; });
    SetupHolder other(h);
    size_t boxesDuring = 99;
    int endsDuring = -1, answer = 0;
    QObject scope;
    rvtest::onceReady(&scope, [] { return db::waitingForLock(); }, [&] {
        guardEvent(QStringLiteral("frmList"), QStringLiteral("Form_Activate"),
                   [&] { c.scalar(QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseSetup")); });
        answer = MsgBox(QStringLiteral("Proceed?"), vbYesNo | vbQuestion);
        guardEvent(QStringLiteral("frmList"), QStringLiteral("tmrList_Timer"), [] { throw AppError(QStringLiteral("broken")); });
        boxesDuring = boxes.size();
        endsDuring = ends;
        other.letGo();
    });
    {
        db::Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseSetup (FIELD, Value) VALUES ('X', 'MINE')"));
        t.commit();
    }
    EXPECT_EQ(boxesDuring, 0u);
    EXPECT_EQ(endsDuring, 0);
    EXPECT_EQ(answer, int(vbNo));
    EXPECT_TRUE(rvtest::waitUntil([&] {
        QApplication::processEvents();
        return boxes.size() == 2 && ends == 1;
    }));
    QStringList told;
    for (const Box& b : boxes) {
        EXPECT_FALSE(b.inWait) << b.text.toStdString();
        told << b.title + QStringLiteral(": ") + b.text;
    }
    told.sort();
    EXPECT_EQ(told, (QStringList{
                        QStringLiteral("Application Error: broken\r\nin prjRivanta.frmList.tmrList_Timer at line 0"),
                        QStringLiteral("Rivanta: This workstation was waiting for another workstation, so this was not "
                                       "done. Try again."),
                    }));
    EXPECT_EQ(ends, 1);
    setMsgBoxHandler({});
    setEndProgramHandler({});
}

// A transaction that read a file and then writes it while another workstation holds that file for its own
// write: SQLite refuses such a write at once, without waiting. It waits like any other: it goes through once
// the other lets go, and a refusal names the time-out only after the statement waited it out.
TEST(LockWaits, AWriteAfterAReadInOneTransactionWaitsBeforeItIsRefused) {
    rvtest::TempHospital h;
    auto& c = h.conn();
    std::vector<bool> told;
    db::setLockWaitNotifier([&](bool waiting) { told.push_back(waiting); });
    const QString insert = QStringLiteral("INSERT INTO STATION..tbNurseSetup (FIELD, Value) VALUES ('X', ?)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseSetup WHERE FIELD = 'X'");
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "let go while it waits" : "held past the time-out");
        c.setCommandTimeout(letGo ? 120 : 2);
        told.clear();
        QString error;
        std::unique_ptr<SetupHolder> other;
        QObject scope;
        try {
            db::Transaction t(c);
            c.scalar(count);  // the file is read first ...
            other = std::make_unique<SetupHolder>(h);
            if (letGo) rvtest::onceReady(&scope, [&] { return !told.empty(); }, [&] { other->letGo(); });
            c.execute(insert, {QStringLiteral("MINE")});  // ... then written
            t.commit();
        } catch (const AppError& e) {
            error = e.Description;
        }
        if (!letGo) other->letGo();
        other.reset();
        // It waited in both cases (the notice showed), and says so only when it waited it out.
        EXPECT_EQ(told, (std::vector<bool>{true, false})) << error.toStdString();
        if (letGo) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(c.scalar(count).toInt(), 1);
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("for more than 2 seconds"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("nothing was written"))) << error.toStdString();
            EXPECT_EQ(c.scalar(count).toInt(), 1);
        }
    }
    db::setLockWaitNotifier({});
}

// The same refusal when the other holder is a write that is committing: it waits for this transaction's
// read to end, so waiting on it could only end at a time-out on one side. This transaction gives up after a
// short retry and says what happened; the other write then lands.
TEST(LockWaits, AWriteAfterAReadGivesWayToAWriteThatIsCommitting) {
    if (rvtest::onServer()) GTEST_SKIP() << "embedded files only";
    rvtest::TempHospital h;
    auto& c = h.conn();
    c.setCommandTimeout(120);
    const QString file = dbFile(h.folder(), "STATION");
    std::atomic<bool> read{false}, holding{false};
    std::atomic<int> committed{-1};
    std::thread other([&] {
        // Another workstation's single write, whose commit waits up to a minute for readers to go. It
        // begins only once this side holds its read: begun earlier, it could commit before that read.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("committing-writer"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
        bool ok = db.open();
        ok = rvtest::waitUntil([&] { return read.load(); }) && ok;
        {
            QSqlQuery q(db);
            ok = ok && q.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
                 q.exec(QStringLiteral("INSERT INTO tbNurseSetup (FIELD, Value) VALUES ('X', 'OTHER')"));
            holding = true;
            ok = ok && q.exec(QStringLiteral("COMMIT"));
            if (!ok) q.exec(QStringLiteral("ROLLBACK"));
        }
        committed = ok ? 1 : 0;
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("committing-writer"));
    });
    QString error;
    try {
        db::Transaction t(c);
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseSetup"));  // the file is read first ...
        read = true;
        EXPECT_TRUE(rvtest::waitUntil([&] { return holding.load(); }));
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseSetup (FIELD, Value) VALUES ('X', 'MINE')"));  // ... then written
        t.commit();
    } catch (const AppError& e) {
        error = e.Description;
    }
    other.join();
    EXPECT_EQ(committed.load(), 1) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("at the same moment"))) << error.toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseSetup WHERE Value = 'OTHER'")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseSetup WHERE Value = 'MINE'")).toInt(), 0);
}

// Something thrown while a server statement waits gives the statement up at once: the server stops it,
// nothing of it lands, the notice goes away and the same connection goes on working. (On the embedded
// files the wait runs inside the database library, which a thrown error must not cross.)
TEST(LockWaits, AnErrorDuringAServerWaitLeavesTheConnectionUsable) {
    if (!rvtest::onServer()) GTEST_SKIP() << "server sessions only";
    rvtest::TempHospital h;
    auto& c = h.conn();
    // Far beyond any load, and far beyond the bound below: without the cancel the statement waits it out.
    c.setCommandTimeout(300);
    std::vector<bool> told;
    db::setLockWaitNotifier([&](bool waiting) {
        told.push_back(waiting);
        if (waiting) throw AppError(QStringLiteral("status bar gone"));
    });
    const QString insert = QStringLiteral("INSERT INTO STATION..tbNurseSetup (FIELD, Value) VALUES ('X', ?)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseSetup WHERE FIELD = 'X'");
    SetupHolder other(h);
    QElapsedTimer clock;
    clock.start();
    QString error;
    try {
        db::Transaction t(c);
        c.execute(insert, {QStringLiteral("GIVEN UP")});
        t.commit();
    } catch (const AppError& e) {
        error = e.Description;
    }
    EXPECT_EQ(error, QStringLiteral("status bar gone"));
    EXPECT_LT(clock.elapsed(), 120000);  // the lock is still held: only the cancel ends the statement
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(db::waitingForLock());
    other.letGo();
    db::setLockWaitNotifier({});
    c.execute(insert, {QStringLiteral("NEXT")});
    EXPECT_EQ(c.scalar(count).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Value FROM STATION..tbNurseSetup WHERE FIELD = 'X'")).toString(),
              QStringLiteral("NEXT"));
}

// A file found damaged while working is told as such, and nothing is written through the connection
// again in this run, not even to the other files; reading what is whole goes on.
TEST(DamagedFiles, AMalformedFileFoundLaterIsToldAndNeverWrittenAgain) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("db"));
    database::createHospital(folder, false);
    const QString cs = db::Connection::sqliteConnectionString(folder);
    int root = 0, pageSize = 0;
    {
        auto c = db::Connection::open(cs);
        for (int i = 0; i < 50; ++i)
            c->execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (IDNum, ItemID, Remarks) VALUES (?, 'A1', ?)"),
                       {QString::number(i), QString(300, u'r')});
        root = c->scalar(QStringLiteral("SELECT rootpage FROM STATION.sqlite_master WHERE name = 'tbNurseCommunicationFile'")).toInt();
        pageSize = c->scalar(QStringLiteral("PRAGMA STATION.page_size")).toInt();
        c->close();
    }
    ASSERT_GT(root, 1);

    auto c = db::Connection::open(cs);  // whole when opened
    overwrite(dbFile(folder, "STATION"), qint64(root - 1) * pageSize, QByteArray(pageSize, '\x33'));
    {
        // Another program writes to the file, so that its pages are read again from the disk.
        RawConnection other(dbFile(folder, "STATION"));
        other.exec(QStringLiteral("INSERT INTO tbNurseSetup (FIELD, Value) VALUES ('ELSEWHERE', '1')"));
    }
    QString error;
    try {
        c->query(QStringLiteral("SELECT COUNT(*), MAX(Remarks) FROM STATION..tbNurseCommunicationFile"));
    } catch (const AppError& e) {
        error = e.Description;
    }
    EXPECT_TRUE(error.contains(QStringLiteral("\"%1\" is damaged").arg(QDir::toNativeSeparators(dbFile(folder, "STATION")))))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Restore every database file of its folder from one backup"))) << error.toStdString();
    EXPECT_TRUE(c->damaged());
    const auto before = rvtest::folderSnapshot(folder);
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('9', 'X')")), AppError);
    EXPECT_THROW({ db::Transaction t(*c); }, AppError);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation")).toInt(), 0);
    EXPECT_EQ(rvtest::folderSnapshot(folder), before);
    c->close();
    // Opened again in the same run, it is still refused.
    EXPECT_THROW(db::Connection::open(cs), AppError);
}
