/*
 * Drives the hospital database into I/O faults and checks how each one fails. The faults are a
 * disk that fills past a limit, a database file moved away, and a folder or file that cannot be
 * written. Each test checks that the failure reaches the caller as an AppError whose Description
 * is a plain sentence, that nothing of the interrupted document is kept, and that the same work
 * succeeds once the fault is gone. postDocument writes one document as a single transaction across
 * three files, and rowsOf counts its rows per file, so "0/0/0" against "40/40/40" shows the
 * all-or-nothing outcome. The read-only test reruns this binary filtered to IoFaultChild.Run,
 * passes it the folder through RIVANTA_READONLY_FOLDER, and parses the lines the child prints.
 */
#include "DiskFull.h"
#include "PdfFolderFault.h"
#include "TestSupport.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include "platform/db/PasswordVerifier.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rv;
using rvtest::DiskFullPast;

namespace {

// Byte size of the biggest regular file directly inside folder, or 0 for an empty or missing
// folder. The disk limit is set just above it, so that a posting runs out of space partway
// through.
qint64 largestFile(const QString& folder) {
    qint64 n = 0;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files)) n = std::max(n, fi.size());
    return n;
}

// One document over three files, written as postings write: one transaction, rows in INVENTORY,
// STATION and BILLING.
void postDocument(db::Connection& c, const QString& tag, int lines = 40) {
    // With the default 40 lines, this writes 120 rows of about 400 characters each. If any execute
    // throws, commit is skipped, which is the path the fault tests rely on.
    db::Transaction t(c);
    for (int i = 0; i < lines; ++i) {
        // The tag leads the text so that rowsOf can find the rows with LIKE 'tag%'. "D1" and "D2"
        // never match each other's rows.
        c.execute(QStringLiteral("INSERT INTO tbInvUserLog (LogText) VALUES (?)"), {tag + QString(400, u'i')});
        c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommunicationFile (IDNum, ItemID, Remarks) VALUES ('1', 'A', ?)"),
                  {tag + QString(400, u's')});
        // Billing keeps the tag alone in RefNum, so rowsOf counts it with = rather than LIKE.
        c.execute(QStringLiteral("INSERT INTO BILLING..tbBillingDiscount (RefNum, ItemID, RequestDocID) VALUES (?, 'A', ?)"),
                  {tag, QString(400, u'b')});
    }
    t.commit();
}

// Rows of the document in each of the three files, as "inventory/station/billing".
QString rowsOf(db::Connection& c, const QString& tag) {
    // Example: after postDocument(c, "D1", 2) this returns "2/2/2"; for a tag never posted it
    // returns "0/0/0".
    return QStringLiteral("%1/%2/%3")
        .arg(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText LIKE ?"), {tag + u'%'}).toInt())
        .arg(c.scalar(QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE Remarks LIKE ?"), {tag + u'%'}).toInt())
        .arg(c.scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbBillingDiscount WHERE RefNum = ?"), {tag}).toInt());
}

// Returns the Description of a thrown AppError, or an empty string when body finishes. Exceptions
// of any other type pass through to the test.
QString failureOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const AppError& e) {
        return e.Description;
    }
    return {};
}

}  // namespace

TEST(IoFaults, AFirstStartOnAFullDiskLeavesNothingAndWorksOnceThereIsSpace) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("hospital"));
    QString told;
    {
        // A 24 KB limit lets the build start and then stop it partway. The block ends the limit
        // before the retry below.
        DiskFullPast full(24 * 1024);
        told = failureOf([&] { database::ensureDemoHospital(folder); });
    }
    EXPECT_TRUE(told.contains(QStringLiteral("could not be built"))) << told.toStdString();
    // No half-built hospital passes for one later: nothing at all is left.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A second first start on the same path must build the hospital from scratch, and its demo
    // log-on must work.
    auto c = db::Connection::open(database::ensureDemoHospital(folder));
    EXPECT_TRUE(db::verifyPassword(*c, QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("rivanta")));
    c->close();
}

TEST(IoFaults, APostingOnAFullDiskWritesNothingAndWorksOnceThereIsSpace) {
    SKIP_ON_SERVER();
    rvtest::TempHospital h;
    auto& c = h.conn();
    // Two rows per file already exist, so the test can check that the failed D2 left D1's rows
    // untouched.
    postDocument(c, QStringLiteral("D1"), 2);
    QString told;
    {
        // The limit sits 8 KB above the largest file, well below the roughly 48,000 characters D2
        // adds, so D2 fails partway through.
        DiskFullPast full(largestFile(h.folder()) + 8 * 1024);
        told = failureOf([&] { postDocument(c, QStringLiteral("D2")); });
    }
    EXPECT_TRUE(told.contains(QStringLiteral("nothing was written"))) << told.toStdString();
    EXPECT_EQ(rowsOf(c, QStringLiteral("D2")), QStringLiteral("0/0/0"));
    EXPECT_EQ(rowsOf(c, QStringLiteral("D1")), QStringLiteral("2/2/2"));
    // Each named file must pass SQLite's integrity check. INVENTORY is the main file and is
    // addressed as "main"; the others are attached under their own names.
    for (const QString& name : db::namedDatabases()) {
        const QString s = name == QStringLiteral("INVENTORY") ? QStringLiteral("main") : name;
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(s)).toString(), QStringLiteral("ok")) << s.toStdString();
    }
    // The same tag is posted again, so that 40/40/40 proves the failed attempt left no rows
    // behind.
    postDocument(c, QStringLiteral("D2"));
    EXPECT_EQ(rowsOf(c, QStringLiteral("D2")), QStringLiteral("40/40/40"));
}

TEST(IoFaults, APostingAfterAFileWasLostWritesNothingAndWorksOnceItIsBack) {
    SKIP_ON_SERVER();
    rvtest::TempHospital h;
    auto& c = h.conn();
    postDocument(c, QStringLiteral("D1"), 2);
    const QString station = QDir(h.folder()).filePath(QStringLiteral("STATION.db"));
    // A sibling of the folder, not a path inside it, so the hospital folder really lacks
    // STATION.db.
    const QString aside = h.folder() + QStringLiteral("-STATION.db");
    ASSERT_TRUE(QFile::rename(station, aside));
    const QString told = failureOf([&] { postDocument(c, QStringLiteral("D2")); });
    // The error must name the missing file's full path in native separators.
    EXPECT_TRUE(told.contains(QStringLiteral("\"%1\" is missing").arg(QDir::toNativeSeparators(station)))) << told.toStdString();
    // A single statement outside any document is refused as well.
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO tbInvUserLog (LogText) VALUES ('D2 alone')")), AppError);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE LogText LIKE 'D2%'")).toInt(), 0);
    EXPECT_FALSE(QFileInfo::exists(station));  // nothing was created in its place
    c.close();
    // Opening the hospital again while the file is missing is refused as well.
    EXPECT_THROW(db::Connection::open(h.connectionString()), AppError);

    ASSERT_TRUE(QFile::rename(aside, station));
    auto again = db::Connection::open(h.connectionString());
    postDocument(*again, QStringLiteral("D2"));
    EXPECT_EQ(rowsOf(*again, QStringLiteral("D2")), QStringLiteral("40/40/40"));
    EXPECT_EQ(rowsOf(*again, QStringLiteral("D1")), QStringLiteral("2/2/2"));
    again->close();
}

// Run by the read-only test as a separate process on a folder that cannot be written: answers on
// standard output what the first start and a posting were told.
TEST(IoFaultChild, Run) {
    // In a normal test run the variable is unset, so this child test passes without doing
    // anything.
    const QString folder = qEnvironmentVariable("RIVANTA_READONLY_FOLDER");
    if (folder.isEmpty()) return;
    database::registerProcedures();
    // The "new" folder would sit inside the read-only folder, so the first start must fail.
    const QString fresh = failureOf([&] { database::ensureDemoHospital(QDir(folder).filePath(QStringLiteral("new"))); });
    std::printf("FIRST START: %s\n", fresh.toUtf8().constData());
    QString posting, rows;
    try {
        // An open that throws is reported as "open: …", and the parent test accepts that in place
        // of a posting failure.
        auto c = db::Connection::open(db::Connection::sqliteConnectionString(QDir(folder).filePath(QStringLiteral("db"))));
        posting = failureOf([&] { postDocument(*c, QStringLiteral("D2")); });
        rows = rowsOf(*c, QStringLiteral("D2"));
    } catch (const AppError& e) {
        posting = QStringLiteral("open: ") + e.Description;
    }
    std::printf("POSTING: %s\nROWS: %s\n", posting.toUtf8().constData(), rows.toUtf8().constData());
    // Flushed so that the parent reads every line after the child exits.
    std::fflush(stdout);
}

TEST(IoFaults, AReadOnlyFolderRefusesClearlyWritesNothingAndWorksOnceWritable) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    database::createHospital(db, false);
    {
        auto c = db::Connection::open(db::Connection::sqliteConnectionString(db));
        // D1's rows are written while the folder is still writable, so that the file set exists
        // for the child to open.
        postDocument(*c, QStringLiteral("D1"), 2);
        c->close();
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RIVANTA_READONLY_FOLDER"), dir.path());
    child.setProcessEnvironment(env);
    const QString self = QCoreApplication::applicationFilePath();
    const QString filter = QStringLiteral("--gtest_filter=IoFaultChild.Run");
    // Root writes through permission bits, so under root a private read-only bind mount is used
    // instead of chmod.
    const bool root = ::geteuid() == 0;
    if (root) {
        // The administrator writes through any permission: the folder is made read-only by a mount
        // seen by the child alone.
        child.start(QStringLiteral("unshare"),
                    {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
                     QStringLiteral("-c"),
                     QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" \"$1\" && exec \"$2\" \"$3\""),
                     QStringLiteral("sh"), dir.path(), self, filter});
    } else {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0500);
        ::chmod(QFile::encodeName(db).constData(), 0500);
        // Files get 0400 and folders 0500, so the owner can still read and enter them but cannot
        // write.
        for (const QString& name : db::namedDatabases())
            ::chmod(QFile::encodeName(QDir(db).filePath(name + ".db")).constData(), 0400);
        child.start(self, {filter});
    }
    // Under root, a child that never starts means unshare is not available, so the test is
    // skipped.
    if (root && !child.waitForStarted()) GTEST_SKIP() << "unshare is not installed";
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // Under root, a child that printed nothing means the mount commands failed before exec, so the
    // test is skipped with the child's error output.
    if (root && !out.contains(QStringLiteral("FIRST START:")))
        GTEST_SKIP() << "no private read-only mount here: " << child.readAllStandardError().toStdString();
    // Write rights are restored before any check, so that the reopen below and QTemporaryDir's
    // removal can work.
    if (!root) {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        ::chmod(QFile::encodeName(db).constData(), 0700);
        for (const QString& name : db::namedDatabases())
            ::chmod(QFile::encodeName(QDir(db).filePath(name + ".db")).constData(), 0600);
    }
    EXPECT_TRUE(out.contains(QStringLiteral("FIRST START: The new hospital database could not be built"))) << out.toStdString();
    // The posting may be refused either as an unwritable file or as a write that saved nothing;
    // both wordings are accepted.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("POSTING: .*(cannot be written|nothing was written)")))) << out.toStdString();
    // Either the open itself failed, or it opened and D2 left no rows.
    EXPECT_TRUE(out.contains(QStringLiteral("ROWS: 0/0/0")) || out.contains(QStringLiteral("POSTING: open:"))) << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new"))));

    // Writable again: the posting goes through and the first start builds its hospital.
    auto c = db::Connection::open(db::Connection::sqliteConnectionString(db));
    // The child's attempt must have left no D2 rows once the folder is writable again.
    EXPECT_EQ(rowsOf(*c, QStringLiteral("D2")), QStringLiteral("0/0/0"));
    postDocument(*c, QStringLiteral("D2"));
    EXPECT_EQ(rowsOf(*c, QStringLiteral("D2")), QStringLiteral("40/40/40"));
    c->close();
    // The first start that failed in the child now builds its hospital at the same path.
    auto fresh = db::Connection::open(database::ensureDemoHospital(dir.filePath(QStringLiteral("new"))));
    EXPECT_TRUE(db::verifyPassword(*fresh, QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("rivanta")));
    fresh->close();
}

// The folder's and its files' modes, as "name mode" lines.
QStringList modesOf(const QString& folder) {
    QStringList out;
    struct stat st{};
    // Permission bits, including setuid, setgid and sticky, in octal; the folder itself is listed
    // as ".". Example: mode 0555 gives ". 555".
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0) out << QStringLiteral(". %1").arg(st.st_mode & 07777, 0, 8);
    // Hidden files are included and sorted by name, so that the list compares equal only if no
    // file was added or changed.
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (::stat(QFile::encodeName(fi.filePath()).constData(), &st) == 0)
            out << QStringLiteral("%1 %2").arg(fi.fileName()).arg(st.st_mode & 07777, 0, 8);
    return out;
}

// A folder or file its owner made read-only is refused at the start in the read-only sentence and left as
// it was, modes and contents, for every account: the administrator's too, which could write it all the same.
// An empty folder made read-only is not replaced by a new hospital either.
TEST(IoFaults, AFolderOrFileItsOwnerMadeReadOnlyIsRefusedAndLeftAsItWas) {
    SKIP_ON_SERVER();
    database::registerProcedures();
    QTemporaryDir dir;
    const QString built = dir.filePath(QStringLiteral("built"));
    database::ensureDemoHospital(built);
    // Closes any connection left open from building the hospital before its files are copied.
    if (auto c = db::Connection::find(db::Connection::sqliteConnectionString(built))) c->close();
    struct Case {
        const char* what;
        mode_t folderMode, fileMode;
        const char* readOnlyFile;  // "": every file has fileMode
        const char* told;
        bool empty = false;
    } cases[] = {
        {"folder", 0555, 0444, "",
         "The database folder \"%1\" cannot be written, so nothing was written. Make the folder writable, then try again."},
        {"file", 0755, 0644, "STATION.db",
         "The database file \"%1\" cannot be written, so nothing was written. Make the file writable, then try again."},
        {"empty", 0555, 0, "",
         "The database folder \"%1\" cannot be written, so nothing was written. Make the folder writable, then try again.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(QString::fromLatin1(c.what));
        QDir().mkpath(folder);
        // The "empty" case copies nothing, so its fileMode is never applied.
        for (const QString& name : c.empty ? QStringList() : QDir(built).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(QDir(built).filePath(name), QDir(folder).filePath(name))) << name.toStdString();
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            ::chmod(QFile::encodeName(QDir(folder).filePath(name)).constData(), name == QLatin1String(c.readOnlyFile) ? 0444 : c.fileMode);
        ::chmod(QFile::encodeName(folder).constData(), c.folderMode);
        const auto before = rvtest::folderSnapshot(folder);
        const QStringList modes = modesOf(folder);

        const QString told = failureOf([&] { database::ensureDemoHospital(folder); });
        // The sentence names the read-only file when the case has one, and otherwise the folder.
        const QString path = *c.readOnlyFile ? QDir(folder).filePath(QString::fromLatin1(c.readOnlyFile)) : folder;
        EXPECT_EQ(told, QString::fromLatin1(c.told).arg(QDir::toNativeSeparators(path)));
        EXPECT_EQ(modesOf(folder), modes);
        EXPECT_EQ(rvtest::folderSnapshot(folder), before);
        // Nothing was built beside it.
        EXPECT_EQ(QDir(dir.path()).entryList({QString::fromLatin1(c.what) + QStringLiteral(".*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
}

// A database folder or one of its files that cannot be written refuses the write in a sentence that names
// it; the driver's words stay out of it (they go to the log), and nothing is written.
TEST(IoFaults, AFolderOrFileThatCannotBeWrittenIsNamedInPlainWords) {
    SKIP_ON_SERVER();
    struct Case {
        const char* what;
        const char* file;  // "": the folder
        const char* told;
    } cases[] = {
        {"folder", "", "The database folder \"%1\" cannot be written, so nothing was written. Make the folder writable, then try again."},
        {"file", "STATION.db",
         "The database file \"%1\" cannot be written, so nothing was written. Make the file writable, then try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rvtest::TempHospital h;
        // An empty file entry means the folder itself is made read-only.
        const QString path = *c.file ? QDir(h.folder()).filePath(QString::fromLatin1(c.file)) : h.folder();
        // The helper's connection is closed so that the open inside the block meets the read-only
        // path.
        h.conn().close();
        QString told;
        {
            rvtest::ReadOnlyPath readOnly(path);
            // ReadOnlyPath reports through possible() whether the path could be made read-only
            // here; if not, the test is skipped with its reason.
            if (!readOnly.possible()) GTEST_SKIP() << readOnly.why.toStdString();
            // A file is read-only for what opens it afterwards: the start itself is refused, in these words.
            told = failureOf([&] {
                auto c2 = db::Connection::open(h.connectionString());
                postDocument(*c2, QStringLiteral("D1"));
                c2->close();
            });
        }
        EXPECT_EQ(told, QString::fromLatin1(c.told).arg(QDir::toNativeSeparators(path)));
        // Once the guard ends, the path is writable again, and the reopen shows that D1 never
        // landed.
        auto c2 = db::Connection::open(h.connectionString());
        EXPECT_EQ(rowsOf(*c2, QStringLiteral("D1")), QStringLiteral("0/0/0"));
        c2->close();
    }
}
