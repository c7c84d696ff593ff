#include "platform/db/EmbeddedFolder.h"
#include "platform/db/Connection.h"
#include "platform/db/OwnerOnlyFiles.h"
#include "platform/AppError.h"
#include "platform/ToldError.h"
#include "platform/Vb.h"
#include <algorithm>
#include <cstring>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv::db {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }
QString schemaOf(const QString& name) { return name == QStringLiteral("INVENTORY") ? QStringLiteral("main") : name; }
QString fileOf(const QString& folder, const QString& name) { return QDir(folder).filePath(name + QStringLiteral(".db")); }
// SQLite's primary result code of a failed statement; 0 when the driver does not tell.
int sqliteCode(const QSqlError& e) {
    bool ok = false;
    const int c = e.nativeErrorCode().toInt(&ok);
    return ok ? (c & 0xff) : 0;
}

sqlite3* handleOf(QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// Files found damaged or lost in this run: they are not opened again until the program restarts.
QHash<QString, QString>& refusedFiles() {
    static QHash<QString, QString> f;
    return f;
}

namespace {

QHash<QString, QStringList>& schemaTables() {
    static QHash<QString, QStringList> t;
    return t;
}

// What every message that sends the administrator to a backup says: journals a cut-off save left in the
// folder would otherwise be played into the restored files. It ends on what mixes two days in the case
// told: one file put back alone, or (`journals`) every file put back beside a cut-off save's journals.
QString restoreText(const QString& whose, bool journals = false) {
    return QStringLiteral("Restore every database file of %1 folder from one backup: empty the folder first (its journal "
                          "files too), then copy the whole backup in and start again. %2")
        .arg(whose, journals ? QStringLiteral("A journal left beside the backup's files mixes two days.")
                             : QStringLiteral("One file put back beside newer ones mixes two days."));
}

ToldError openError(const QString& file, const QString& what, bool restore = true) {
    return ToldError(3705, QStringLiteral("Connection"),
                    QStringLiteral("The database file \"%1\" %2 Nothing was opened or created.%3")
                        .arg(native(file), what, restore ? u' ' + restoreText(QStringLiteral("this")) : QString()));
}

// A check at open that met another workstation's lock, or a journal another process was rolling back at
// that moment (SQLite then cannot open it): nothing is wrong with the file, the open is tried again.
// `waited`: the busy handler already waited its time-out, so trying again would only wait once more.
struct OpenInterrupted {
    bool waited = false;
    int code = 0;
    QString file, text;
};
bool transientAtOpen(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_CANTOPEN; }
// Opens tried before the database is told as in use; each after a short pause.
constexpr int kOpenAttempts = 20;
constexpr unsigned long kOpenPauseMs = 100;

ToldError databaseInUseError(const QString& folder) {
    return ToldError(3705, QStringLiteral("Connection"),
                     QStringLiteral("Another workstation is using the database \"%1\" (it may be saving, or undoing a save that "
                                    "was cut off), so it could not be opened just now. Nothing was changed: try again in a "
                                    "moment.")
                         .arg(native(folder)));
}

// The owner's write bit is looked at too: the administrator's account may write through any permission,
// but a folder or file its owner made read-only is told as such to every account.
bool writable(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st{};
    return ::access(p.constData(), W_OK) == 0 &&
           (::stat(p.constData(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & S_IWUSR) != 0);
}

bool ownedByThisAccount(const QString& path) {
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid == ::geteuid();
}

// Why the file cannot be a whole database judging by its header and length; "" when they agree.
// Read while the file is locked against writers, so that a commit in progress is never seen half-done.
QString headerFault(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("cannot be read (%1).").arg(f.errorString());
    const QByteArray h = f.read(100);
    if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3")) || h[15] != '\0')
        return QStringLiteral("is not a database file.");
    const auto be32 = [&](int o) {
        return (quint32(uchar(h[o])) << 24) | (quint32(uchar(h[o + 1])) << 16) | (quint32(uchar(h[o + 2])) << 8) |
               quint32(uchar(h[o + 3]));
    };
    const quint32 ps = (quint32(uchar(h[16])) << 8) | uchar(h[17]);
    const qint64 pageSize = ps == 1 ? 65536 : ps;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return QStringLiteral("is damaged.");
    const quint32 pages = be32(28);
    // The page count in the header holds when the change counter agrees with it.
    if (pages > 0 && be32(92) == be32(24) && f.size() < qint64(pages) * pageSize) return QStringLiteral("is truncated.");
    return {};
}

}  // namespace

void setSchemaTables(const QString& name, const QStringList& tables) { schemaTables().insert(name.toUpper(), tables); }

// Why the database in `folder` could not be written, in words: the folder or the file that cannot be
// written, or else the disk that failed.
QString notWritableText(const QString& folder) {
    if (!writable(folder))
        return QStringLiteral("The database folder \"%1\" cannot be written, so nothing was written. Make the folder "
                              "writable, then try again.")
            .arg(native(folder));
    for (const QString& name : namedDatabases()) {
        const QString file = fileOf(folder, name);
        if (QFileInfo::exists(file) && !writable(file))
            return QStringLiteral("The database file \"%1\" cannot be written, so nothing was written. Make the file "
                                  "writable, then try again.")
                .arg(native(file));
    }
    return QStringLiteral("The disk that holds the database folder \"%1\" could not be written, so nothing was written. "
                          "Check that the disk has space and works, then try again.")
        .arg(native(folder));
}

void refuseReadOnlyFolder(const QString& folder) {
    if (QFileInfo(folder).isDir() && ownedByThisAccount(folder) && !writable(folder))
        throw ToldError(-2147217900, QStringLiteral("Connection"), notWritableText(folder));
}

QString damagedFileText(const QString& file) {
    return QStringLiteral("The database file \"%1\" is damaged (SQLite reports it malformed). Nothing more is written "
                          "to it in this session. %2")
        .arg(native(file), restoreText(QStringLiteral("its")));
}

void EmbeddedFolder::open(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw AppError(3705, QStringLiteral("Connection"),
                       QStringLiteral("Cannot open database \"INVENTORY\" requested by the login. The login failed.\n"
                                      "The database folder \"%1\" cannot be found.")
                           .arg(native(folder)));
    folder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Patients' records are one account's alone: another account's folder or file is never used as it is.
    if (!ownedByThisAccount(folder_))
        throw AppError(3705, QStringLiteral("Connection"),
                       QStringLiteral("The database folder \"%1\" belongs to another account, so nothing was opened. A "
                                      "hospital's database is kept by one account alone: start the program under the "
                                      "account that owns it, or give this account a database folder of its own.")
                           .arg(native(folder_)));
    checkFiles(folder_);
    // Refused before anything in the folder is made, played back or marked.
    if (!writable(folder_) || std::any_of(namedDatabases().begin(), namedDatabases().end(),
                                          [&](const QString& name) { return !writable(fileOf(folder_, name)); }))
        throw ToldError(-2147217900, QStringLiteral("Connection"), notWritableText(folder_));
    checkJournals();
    for (int attempt = 1;; ++attempt) {
        try {
            openSqliteFiles();
            return;
        } catch (const OpenInterrupted& interrupted) {
            if (!interrupted.waited && attempt < kOpenAttempts) {
                QThread::msleep(kOpenPauseMs);
                continue;
            }
            // A file that cannot be opened while no journal is being rolled back is not in use: say why.
            const bool journals =
                !QDir(folder_).entryList({QStringLiteral("*.db-journal"), QStringLiteral("*.db-mj*")}, QDir::Files | QDir::Hidden).isEmpty();
            if (interrupted.code == SQLITE_CANTOPEN && !journals)
                throw openError(interrupted.file,
                                QStringLiteral("cannot be opened (%1); check that this account can read and write it and its "
                                               "folder, then start again.")
                                    .arg(interrupted.text),
                                false);
            throw databaseInUseError(folder_);
        }
    }
}

void EmbeddedFolder::interruptedAtOpen(const QString& file, const QSqlError& error) {
    throw OpenInterrupted{std::exchange(c_.busyGaveUp_, false), sqliteCode(error), file, error.text()};
}

void EmbeddedFolder::openSqliteFiles() {
    c_.busyGaveUp_ = false;
    static int counter = 0;
    c_.qtName_ = QStringLiteral("rivanta-%1").arg(++counter);
    // Opened as URIs with mode=rw: a file that is not there is never created in its place.
    const auto uri = [](const QString& file) {
        return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/")) + QStringLiteral("?mode=rw");
    };
    useOwnerOnlyFiles();
    c_.db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c_.qtName_);
    c_.db_.setDatabaseName(uri(fileOf(folder_, QStringLiteral("INVENTORY"))));
    c_.db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    try {
        if (!c_.db_.open())
            throw openError(fileOf(folder_, QStringLiteral("INVENTORY")),
                            QStringLiteral("cannot be opened (%1).").arg(c_.db_.lastError().text()));
        registerHospitalFunctions(c_.db_);
        if (sqlite3* h = handleOf(c_.db_)) sqlite3_busy_handler(h, &Connection::busyHandler, &c_);
        QSqlQuery q(c_.db_);
        const auto refuse = [&](const QString& name) {
            const int code = sqliteCode(q.lastError());
            if (transientAtOpen(code)) interruptedAtOpen(fileOf(folder_, name), q.lastError());
            throw openError(fileOf(folder_, name), code == SQLITE_NOTADB    ? QStringLiteral("is not a database file.")
                                                   : code == SQLITE_CORRUPT ? QStringLiteral("is damaged.")
                                                                            : QStringLiteral("cannot be opened (%1).")
                                                                                  .arg(q.lastError().text()));
        };
        // The main file's table list is read on its own first: an ATTACH reads every list not read yet, and
        // would blame the attached file for the main file's damage.
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master"))) refuse(QStringLiteral("INVENTORY"));
        q.finish();
        for (const QString& name : namedDatabases()) {
            if (name == QStringLiteral("INVENTORY")) continue;
            q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name));
            q.addBindValue(uri(fileOf(folder_, name)));
            if (!q.exec()) refuse(name);
        }
        c_.endWait();
        checkFilesInPlace();
        confirmDamage();
        checkFileSet();
        openWriterLock();
        removeStaleSuperJournals();
        markFileSet();
        c_.refreshStatistics();
        if (sqlite3* h = handleOf(c_.db_)) changesAtMark_ = sqlite3_total_changes64(h);
    } catch (...) {
        c_.endWait();
        if (writerLock_) sqlite3_close(writerLock_);
        writerLock_ = nullptr;
        c_.db_.close();
        c_.db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(c_.qtName_);
        throw;
    }
}

// Writers of one folder queue on this file: a transaction holds it reserved from its start to its end,
// so a database file need only be reserved when first written and a commit syncs only the files it
// wrote. No writer then holds a file's read lock while waiting for its write lock, so no writer fails
// where it could wait. The file holds one empty table and is never written again.
void EmbeddedFolder::openWriterLock() {
    const QByteArray file = QFile::encodeName(QDir(folder_).filePath(QStringLiteral("WRITER.lock")));
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    const bool ok = sqlite3_open_v2(file.constData(), &writerLock_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_busy_handler(writerLock_, &Connection::busyHandler, &c_) == SQLITE_OK &&
                    sqlite3_exec(writerLock_, "CREATE TABLE IF NOT EXISTS writer (x)", nullptr, nullptr, nullptr) == SQLITE_OK;
    c_.endWait();
    if (!ok) {
        const QString err = writerLock_ ? QString::fromUtf8(sqlite3_errmsg(writerLock_)) : QString();
        // A read-only folder that holds no lock file yet is told as the read-only folder it is.
        if (!writable(folder_)) {
            qWarning("The database \"%s\" could not be written: %s", qUtf8Printable(native(folder_)), qUtf8Printable(err));
            throw ToldError(-2147217900, QStringLiteral("Connection"), notWritableText(folder_));
        }
        throw openError(QString::fromLocal8Bit(file), QStringLiteral("cannot be opened (%1).").arg(err), false);
    }
}

// A commit over several files names them in a super-journal ("INVENTORY.db-mj..."), which SQLite deletes
// last; a program ended between its files' commits and that delete leaves it behind, naming no journal
// that is still there. With the writer lock held (no commit of this program under way) and no file's
// journal left (the checks above rolled back any cut-off commit), every one left is such a leftover.
// Another workstation writing now keeps the lock: the leftovers then wait for the next start.
void EmbeddedFolder::removeStaleSuperJournals() {
    if (!writerLock_) return;
    sqlite3_busy_handler(writerLock_, nullptr, nullptr);
    const bool locked = sqlite3_exec(writerLock_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_handler(writerLock_, &Connection::busyHandler, &c_);
    if (!locked) return;
    const QDir dir(folder_);
    if (dir.entryList({QStringLiteral("*.db-journal")}, QDir::Files | QDir::Hidden).isEmpty())
        for (const QString& name : dir.entryList({QStringLiteral("*.db-mj*")}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
    sqlite3_exec(writerLock_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void EmbeddedFolder::takeWriterLock() {
    if (!writerLock_ || writerLockHeld_) return;
    c_.busyGaveUp_ = false;
    const int rc = sqlite3_exec(writerLock_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    c_.endWait();
    // Taking the lock from nothing always waits through the busy handler.
    c_.busyGaveUp_ = false;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw ToldError(-2147217871, QStringLiteral("Connection"),
                       QStringLiteral("Another workstation kept the database busy for more than %1 seconds, so nothing "
                                      "was written. Try again in a moment.")
                           .arg(c_.commandTimeout_));
    if (rc != SQLITE_OK)
        throw AppError(-2147217900, QStringLiteral("Connection"), QString::fromUtf8(sqlite3_errmsg(writerLock_)));
    writerLockHeld_ = true;
}

void EmbeddedFolder::releaseWriterLock() {
    if (!writerLock_ || !writerLockHeld_) return;
    writerLockHeld_ = false;
    // Nothing was written to it: ending the transaction only drops the lock.
    sqlite3_exec(writerLock_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void EmbeddedFolder::checkFiles(const QString& folder) {
    for (const QString& name : namedDatabases()) {
        const QString file = fileOf(folder, name);
        const QFileInfo fi(file);
        if (refusedFiles().contains(file)) throw ToldError(3705, QStringLiteral("Connection"), refusedFiles().value(file));
        if (!fi.exists()) throw openError(file, QStringLiteral("is missing."));
        if (!fi.isFile()) throw openError(file, QStringLiteral("is not a database file."));
        if (fi.size() == 0) throw openError(file, QStringLiteral("is empty."));
        if (!ownedByThisAccount(file))
            throw openError(file, QStringLiteral("belongs to another account; a hospital's database is kept by one account alone."),
                            false);
        // Checked again under a lock once SQLite has rolled back what a cut-off commit left in the journal;
        // a commit that another process finished while the file was read is seen whole at the second look.
        QString fault = headerFault(file);
        if (!fault.isEmpty() && !QFileInfo::exists(file + QStringLiteral("-journal"))) {
            QThread::msleep(50);
            fault = headerFault(file);
            if (!fault.isEmpty() && !QFileInfo::exists(file + QStringLiteral("-journal"))) throw openError(file, fault);
        }
    }
}

namespace {
quint32 bigEndian32(const char* p) {
    return (quint32(uchar(p[0])) << 24) | (quint32(uchar(p[1])) << 16) | (quint32(uchar(p[2])) << 8) | quint32(uchar(p[3]));
}

// Whether the journal a cut-off save left was written for `file` as the file is now. A save journals page 1
// as it was before the save (the file's change counter is in it) and writes it back one higher; so the file
// holds that counter or the next one, unless it was put back from a copy since. The journal is read as
// SQLite reads it when it plays it back; true wherever SQLite would play nothing, or no page 1 is in it
// (nothing tells then).
bool journalBelongsTo(const QString& file, const QString& journal) {
    static const char magic[8] = {'\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};
    QFile j(journal), db(file);
    if (!j.open(QIODevice::ReadOnly) || !db.open(QIODevice::ReadOnly)) return true;
    const QByteArray dbHeader = db.read(100);
    if (dbHeader.size() < 100) return true;
    const quint32 fileCounter = bigEndian32(dbHeader.constData() + 24);
    const qint64 size = j.size();
    // A journal that names a super-journal no longer there belongs to a save that had committed: not played.
    if (size >= 16 && j.seek(size - 16)) {
        const QByteArray tail = j.read(16);
        const quint32 length = bigEndian32(tail.constData());
        if (tail.size() == 16 && std::memcmp(tail.constData() + 8, magic, 8) == 0 && length > 0 && length <= size - 16 &&
            length < 4096 && j.seek(size - 16 - length)) {
            const QByteArray name = j.read(length);
            quint32 sum = bigEndian32(tail.constData() + 4);
            for (const char c : name) sum -= quint32(c);
            if (name.size() == qint64(length) && sum == 0 && !QFileInfo::exists(QFile::decodeName(name))) return true;
        }
    }
    qint64 header = 0, sector = 0;
    quint32 pageSize = 0;
    while (header < size && j.seek(header)) {
        const QByteArray h = j.read(28);
        if (h.size() < 28 || std::memcmp(h.constData(), magic, 8) != 0) return true;
        if (header == 0) {
            sector = bigEndian32(h.constData() + 20);
            pageSize = bigEndian32(h.constData() + 24);
            if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) || sector < 32 || sector > 65536 ||
                (sector & (sector - 1)))
                return true;
        }
        const qint64 record = qint64(pageSize) + 8;
        quint64 count = bigEndian32(h.constData() + 8);
        const quint32 nonce = bigEndian32(h.constData() + 12);
        qint64 at = header + sector;
        if (count == 0xffffffffu) count = quint64(std::max<qint64>(0, (size - at) / record));
        for (quint64 i = 0; i < count; ++i, at += record) {
            if (at + record > size || !j.seek(at)) return true;
            const QByteArray r = j.read(record);
            if (r.size() < record) return true;
            const quint32 page = bigEndian32(r.constData());
            quint32 sum = nonce;
            for (qint64 k = qint64(pageSize) - 200; k > 0; k -= 200) sum += uchar(r[4 + k]);
            // SQLite stops playing at a record that does not check.
            if (page == 0 || sum != bigEndian32(r.constData() + 4 + pageSize)) return true;
            if (page == 1) {
                const quint32 before = bigEndian32(r.constData() + 4 + 24);
                return fileCounter == before || fileCounter == before + 1;
            }
        }
        header = at <= 0 ? sector : ((at - 1) / sector + 1) * sector;
    }
    return true;
}
}  // namespace

// Only journals no save of this program is writing are looked at: the writer lock is held meanwhile (where
// another workstation keeps it, its own journal is there and nothing is looked at). A lock file deleted
// by hand is made again first: the journals beside a put-back copy are checked all the same.
void EmbeddedFolder::checkJournals() {
    const QDir dir(folder_);
    if (dir.entryList({QStringLiteral("*.db-journal")}, QDir::Files | QDir::Hidden).isEmpty()) return;
    const QString lockFile = dir.filePath(QStringLiteral("WRITER.lock"));
    if (const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    struct Writers {
        sqlite3* h = nullptr;
        bool held = false;
        ~Writers() {
            if (held) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        }
    } writers;
    if (sqlite3_open_v2(QFile::encodeName(lockFile).constData(), &writers.h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
    sqlite3_busy_timeout(writers.h, 2000);
    writers.held = sqlite3_exec(writers.h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!writers.held) return;
    QStringList files, journals;
    for (const QString& name : namedDatabases()) {
        const QString file = fileOf(folder_, name), journal = file + QStringLiteral("-journal");
        if (QFileInfo::exists(journal) && !journalBelongsTo(file, journal)) {
            files << QStringLiteral("\"%1\"").arg(native(file));
            journals << QStringLiteral("\"%1\"").arg(native(journal));
        }
    }
    if (files.isEmpty()) return;
    const bool one = files.size() == 1;
    const QString text = one ? QStringLiteral("The database file %1 was put back from a copy while the journal of a save that was "
                                              "cut off stayed beside it (%2): played, it would mix the copy with that save.")
                             : QStringLiteral("The database files %1 were put back from a copy while the journals of a save that "
                                              "was cut off stayed beside them (%2): played, they would mix the copy with that save.");
    throw ToldError(3705, QStringLiteral("Connection"),
                    QStringLiteral("%1 Nothing was opened or changed. %2")
                        .arg(text.arg(files.join(QStringLiteral(", ")), journals.join(QStringLiteral(", "))),
                             restoreText(QStringLiteral("this"), true)));
}

// Every file is read once under a shared lock (which also rolls back what a cut-off commit left in
// its journal), its header checked against its length, its tables against its schema; then each runs
// in rollback-journal mode, or the connection is refused.
void EmbeddedFolder::checkFilesInPlace() {
    checkTables();
    // Only the rollback journal commits a transaction over several attached files atomically: the
    // answer of every file is checked, since a file another program keeps in WAL mode stays in it.
    QSqlQuery q(c_.db_);
    for (const QString& name : namedDatabases()) {
        const QString file = fileOf(folder_, name);
        QString mode;
        if (q.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(schemaOf(name))) && q.next())
            mode = q.value(0).toString().toLower();
        const QString error = q.lastError().isValid() ? q.lastError().text() : QString();
        q.finish();
        c_.endWait();
        if (mode != QStringLiteral("delete"))
            throw openError(file, QStringLiteral("cannot be set to rollback-journal mode (it answers \"%1\"%2); another "
                                                 "program may keep it in WAL mode. Close that program and start again.")
                                      .arg(mode, error.isEmpty() ? QString() : QStringLiteral(": ") + error),
                            false);
        if (!q.exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(schemaOf(name)))) c_.fail(q.lastError());
        // A page cache that holds a large hospital's open request lines and their index: the consoles'
        // lists then read them from memory instead of the file on every switch (kept while no other
        // workstation wrote). Pages are taken only as they are read.
        if (!q.exec(QStringLiteral("PRAGMA %1.cache_size=-32768").arg(schemaOf(name)))) c_.fail(q.lastError());
    }
}

void EmbeddedFolder::readAtOpen(const std::function<void()>& body) {
    QSqlQuery q(c_.db_);
    if (!q.exec(QStringLiteral("BEGIN"))) {
        if (transientAtOpen(sqliteCode(q.lastError()))) interruptedAtOpen(folder_, q.lastError());
        c_.fail(q.lastError());
    }
    struct EndRead {
        QSqlDatabase& db;
        ~EndRead() { QSqlQuery(db).exec(QStringLiteral("ROLLBACK")); }
    } endRead{c_.db_};
    body();
}

void EmbeddedFolder::checkTables() {
    readAtOpen([&] { checkTablesRead(); });
}

void EmbeddedFolder::checkTablesRead() {
    QSqlQuery q(c_.db_);
    for (const QString& name : namedDatabases()) {
        const QString file = fileOf(folder_, name);
        if (!q.exec(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(schemaOf(name)))) {
            const int code = sqliteCode(q.lastError());
            if (transientAtOpen(code)) interruptedAtOpen(file, q.lastError());
            throw openError(file, code == SQLITE_NOTADB    ? QStringLiteral("is not a database file.")
                                  : code == SQLITE_CORRUPT ? QStringLiteral("is damaged.")
                                                           : QStringLiteral("cannot be read (%1).").arg(q.lastError().text()));
        }
        QSet<QString> tables;
        while (q.next()) tables.insert(q.value(0).toString().toLower());
        q.finish();
        const QString fault = headerFault(file);
        if (!fault.isEmpty()) throw openError(file, fault);
        bool ours = !tables.isEmpty();
        const QStringList expected = schemaTables().value(name);
        if (ours && !expected.isEmpty()) {
            ours = false;
            for (const QString& t : expected) ours = ours || tables.contains(t.toLower());
        }
        if (!ours)
            throw openError(file, QStringLiteral("does not hold the %1 tables of this program: it is another program's file.").arg(name));
        // Pages overwritten inside a file leave its header and table list whole: every page is read once
        // (without the slower checks of the rows against their indexes) before anything is written to it.
        // A file that fails is looked at again once no other writer is under way (see confirmDamage).
        if (!quickCheck(name)) suspects_ << name;
    }
    q.finish();
    c_.endWait();
}

bool EmbeddedFolder::quickCheck(const QString& name) {
    QSqlQuery q(c_.db_);
    const bool whole = q.exec(QStringLiteral("PRAGMA %1.quick_check(1)").arg(schemaOf(name))) && q.next() &&
                       q.value(0).toString() == QStringLiteral("ok");
    const QSqlError error = q.lastError();
    q.finish();
    // Only an answer about the pages, or a page found malformed, speaks of damage; a check that could not
    // run (a lock, a journal being rolled back) is run again.
    if (const int code = whole ? 0 : sqliteCode(error); transientAtOpen(code)) interruptedAtOpen(fileOf(folder_, name), error);
    return whole;
}

// Right after a workstation's commit was cut off, another process starting at the same moment can read a
// file between its rollback and its next writer: a check that failed is only believed when it fails again
// with every file locked against writers, so a sound file is never refused as damaged.
void EmbeddedFolder::confirmDamage() {
    const QStringList suspects = std::exchange(suspects_, {});
    if (suspects.isEmpty()) return;
    // The program's writers queue on the writer lock (when the folder has one yet): holding it first, the
    // files' exclusive lock waits only for readers, and never holds a file reserved before a writer that
    // has read it and is about to write it (which SQLite would refuse at once instead of waiting).
    struct Writers {
        sqlite3* h = nullptr;
        ~Writers() {
            if (h) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        }
    } writers;
    const QString lockFile = QDir(folder_).filePath(QStringLiteral("WRITER.lock"));
    if (QFileInfo::exists(lockFile) &&
        sqlite3_open_v2(QFile::encodeName(lockFile).constData(), &writers.h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_handler(writers.h, &Connection::busyHandler, &c_);
        const int rc = sqlite3_exec(writers.h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        c_.endWait();
        if (rc != SQLITE_OK) interruptedAtOpen(lockFile, QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(writers.h)),
                                                                   QSqlError::StatementError, QString::number(rc)));
    }
    QSqlQuery q(c_.db_);
    const bool locked = q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    q.finish();
    struct Release {
        QSqlDatabase& db;
        bool held;
        ~Release() {
            if (held) QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        }
    } release{c_.db_, locked};
    // Without the lock nothing is confirmed: a file is not called damaged on a check that may have raced.
    if (!locked) {
        c_.endWait();
        interruptedAtOpen(folder_, q.lastError());
    }
    c_.endWait();
    for (const QString& name : suspects)
        if (!quickCheck(name)) throw openError(fileOf(folder_, name), QStringLiteral("is damaged."));
}

// What one file says of the last start that opened the folder's files together.
struct SetMark {
    bool present = false;  // a file of a folder no start of this version opened yet holds none
    bool hasFolderColumn = false;  // the previous version's table has no FolderId
    qint64 generation = 0;
    // `folder`: the identity of the folder's hospital, made once by the first start that marks its files
    // (empty in files the previous version marked last).
    QString mark, markedAt, folder;
    bool sameSet(const SetMark& o) const {
        return present == o.present && generation == o.generation && mark == o.mark && folder == o.folder;
    }
};
namespace {
using SetMarks = std::vector<std::pair<QString, SetMark>>;  // by named database, in the folder's order

// Which files do not belong with the rest. A file holding another folder's identity is another folder's
// whatever its number of starts (the identity most files hold is the folder's). Among the rest the files
// of the newest start stand (the larger group where two share the generation); any other file is older,
// however many they are.
struct SetVerdict {
    SetMark newest;
    QStringList foreign, older;
};
SetVerdict judgeSet(const SetMarks& marks) {
    QString own;
    int ownCount = 0;
    qint64 ownGeneration = -1;
    for (const auto& [name, m] : marks) {
        if (m.folder.isEmpty()) continue;
        const int count = int(std::count_if(marks.begin(), marks.end(), [&](const auto& o) { return o.second.folder == m.folder; }));
        if (count > ownCount || (count == ownCount && m.generation > ownGeneration)) {
            own = m.folder;
            ownCount = count;
            ownGeneration = m.generation;
        }
    }
    const auto ours = [&](const SetMark& m) { return own.isEmpty() || m.folder == own; };
    const SetMark* best = nullptr;
    int bestCount = 0;
    for (const auto& [name, m] : marks) {
        if (!ours(m)) continue;
        const int count = int(std::count_if(marks.begin(), marks.end(), [&](const auto& o) { return o.second.sameSet(m); }));
        if (!best || m.generation > best->generation || (m.generation == best->generation && count > bestCount)) {
            best = &m;
            bestCount = count;
        }
    }
    SetVerdict v;
    if (!best) return v;
    v.newest = *best;
    for (const auto& [name, m] : marks) {
        if (!m.folder.isEmpty() && m.folder != own)
            v.foreign << name;
        else if (!m.sameSet(*best))
            v.older << name;
    }
    return v;
}

QString shownSetTime(const QString& iso) {
    const QDateTime t = QDateTime::fromString(iso, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t.isValid() ? t.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")) : iso;
}
}  // namespace

const QString& fileSetTable() {
    static const QString name = QStringLiteral("tbDatabaseSet");
    return name;
}

SetMarks EmbeddedFolder::readSetMarks() {
    QSqlQuery q(c_.db_);
    SetMarks marks;
    for (const QString& name : namedDatabases()) {
        const QString file = fileOf(folder_, name);
        const auto refuse = [&] {
            const int code = sqliteCode(q.lastError());
            if (transientAtOpen(code)) interruptedAtOpen(file, q.lastError());
            throw openError(file, code == SQLITE_NOTADB || code == SQLITE_CORRUPT
                                      ? QStringLiteral("is damaged.")
                                      : QStringLiteral("cannot be read (%1).").arg(q.lastError().text()));
        };
        SetMark m;
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ?").arg(schemaOf(name)));
        q.addBindValue(fileSetTable());
        if (!q.exec() || !q.next()) refuse();
        m.present = q.value(0).toInt() > 0;
        q.finish();
        if (m.present) {
            if (!q.exec(QStringLiteral("SELECT * FROM %1.%2 LIMIT 1").arg(schemaOf(name), fileSetTable()))) refuse();
            const QSqlRecord columns = q.record();
            const int folderColumn = columns.indexOf(QStringLiteral("FolderId"));
            m.hasFolderColumn = folderColumn >= 0;
            if (q.next()) {
                m.generation = q.value(columns.indexOf(QStringLiteral("Generation"))).toLongLong();
                m.mark = q.value(columns.indexOf(QStringLiteral("SetMark"))).toString();
                m.markedAt = q.value(columns.indexOf(QStringLiteral("MarkedAt"))).toString();
                if (folderColumn >= 0) m.folder = q.value(folderColumn).toString();
            }
            q.finish();
        }
        marks.emplace_back(name, m);
    }
    c_.endWait();
    return marks;
}

void EmbeddedFolder::refuseMixedSet(const SetMarks& marks) {
    const SetVerdict v = judgeSet(marks);
    if (v.foreign.isEmpty() && v.older.isEmpty()) return;
    const auto files = [&](const QStringList& names, const std::function<QString(const SetMark&)>& about) {
        QStringList named;
        for (const auto& [name, m] : marks)
            if (names.contains(name)) {
                const QString said = about(m);
                named << QStringLiteral("\"%1\"%2").arg(native(fileOf(folder_, name)), said.isEmpty() ? QString() : u' ' + said);
            }
        return QStringLiteral("%1 %2").arg(named.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"),
                                          named.join(QStringLiteral(", ")));
    };
    QStringList said;
    if (!v.foreign.isEmpty()) {
        const bool one = v.foreign.size() == 1;
        said << QStringLiteral("The database %1 %2 from another database folder than the other files of this folder: %3 "
                               "another folder's mark.")
                    .arg(files(v.foreign, [](const SetMark&) { return QString(); }),
                         one ? QStringLiteral("comes") : QStringLiteral("come"),
                         one ? QStringLiteral("it holds") : QStringLiteral("they hold"));
    }
    if (!v.older.isEmpty()) {
        const SetMark& newest = v.newest;
        // What tells the two copies apart: when each was last opened, to the second, and how many marks apart
        // (one at each start, and one as a session that saved closes).
        const auto when = [&](const SetMark& m) {
            if (!m.present || m.markedAt.isEmpty()) return QStringLiteral("(from before the others were last opened together)");
            const qint64 behind = newest.generation - m.generation;
            return QStringLiteral("(last opened with the others on %1%2)")
                .arg(shownSetTime(m.markedAt),
                     behind <= 0   ? QString()
                     : behind == 1 ? QStringLiteral("; the others were opened or closed once since")
                                   : QStringLiteral("; the others were opened or closed %1 times since").arg(behind));
        };
        bool ofThisFolder = !newest.folder.isEmpty();
        for (const auto& [name, m] : marks)
            if (v.older.contains(name) && m.folder != newest.folder) ofThisFolder = false;
        const bool one = v.older.size() == 1;
        said << QStringLiteral("The database %1 %2 older than the other files of the folder, which were last opened together "
                               "on %3: %4 put back alone from an earlier copy%5.")
                    .arg(files(v.older, when), one ? QStringLiteral("is") : QStringLiteral("are"), shownSetTime(newest.markedAt),
                         one ? QStringLiteral("it was") : QStringLiteral("they were"),
                         ofThisFolder ? QStringLiteral(" of this folder")
                         : one        ? QStringLiteral(", or it comes from another folder")
                                      : QStringLiteral(", or they come from another folder"));
    }
    throw ToldError(3705, QStringLiteral("Connection"),
                    QStringLiteral("%1 Nothing was opened or changed. %2").arg(said.join(u' '), restoreText(QStringLiteral("this"))));
}

// Read under one read transaction, so that a start marking the files at this moment is seen before or
// after, never half-way.
void EmbeddedFolder::checkFileSet() {
    readAtOpen([&] { refuseMixedSet(readSetMarks()); });
}

// Every start writes a new mark to every file in one transaction, which the rollback journal commits
// over all of them or none: a sound folder's files always agree, whenever a start is cut off.
void EmbeddedFolder::markFileSet() {
    if (c_.damaged() || !writerLock_) return;
    // Another workstation's save holds the writer lock only while it commits; a start does not wait
    // long for it, and leaves the marks as they are when it stays busy.
    struct ShortWait {
        int& timeout;
        int saved;
        ~ShortWait() { timeout = saved; }
    } shortWait{c_.commandTimeout_, std::exchange(c_.commandTimeout_, 2)};
    try {
        takeWriterLock();
    } catch (const ToldError&) {
        return;
    } catch (const AppError& e) {
        // A lock file that cannot be written (a read-only folder): told as the folder or file it is.
        qWarning("The database \"%s\" could not be written: %s", qUtf8Printable(native(folder_)), qUtf8Printable(e.Description));
        throw ToldError(-2147217900, QStringLiteral("Connection"), notWritableText(folder_));
    }
    QSqlQuery q(c_.db_);
    bool open = false;
    const auto failed = [&] {
        const QSqlError error = q.lastError();
        q.finish();
        if (open) QSqlQuery(c_.db_).exec(QStringLiteral("ROLLBACK"));
        releaseWriterLock();
        c_.endWait();
        const int code = sqliteCode(error);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return;
        c_.fail(error);
    };
    if (!q.exec(QStringLiteral("BEGIN"))) return failed();
    open = true;
    SetMarks marks;
    try {
        marks = readSetMarks();
        // Looked at again under the lock: what another start wrote since stays whole.
        refuseMixedSet(marks);
    } catch (...) {
        QSqlQuery(c_.db_).exec(QStringLiteral("ROLLBACK"));
        releaseWriterLock();
        throw;
    }
    const qint64 generation = marks.empty() ? 1 : marks.front().second.generation + 1;
    const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString at = vb::toIso(serverClockNow());
    // The folder's identity is made once, when every file agrees (checked just above): a file of another
    // folder can never take it on.
    const QString folderId = !marks.empty() && !marks.front().second.folder.isEmpty()
                                 ? marks.front().second.folder
                                 : QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (const auto& [name, m] : marks) {
        const QString table = QStringLiteral("%1.%2").arg(schemaOf(name), fileSetTable());
        if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Generation INTEGER NOT NULL, SetMark TEXT NOT NULL, "
                                   "MarkedAt TEXT NOT NULL, FolderId TEXT)")
                        .arg(table)) ||
            (m.present && !m.hasFolderColumn && !q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN FolderId TEXT").arg(table))) ||
            !q.exec(QStringLiteral("DELETE FROM %1").arg(table)))
            return failed();
        q.prepare(QStringLiteral("INSERT INTO %1 (Generation, SetMark, MarkedAt, FolderId) VALUES (?, ?, ?, ?)").arg(table));
        q.addBindValue(generation);
        q.addBindValue(mark);
        q.addBindValue(at);
        q.addBindValue(folderId);
        if (!q.exec()) return failed();
    }
    q.finish();
    if (!q.exec(QStringLiteral("COMMIT"))) return failed();
    open = false;
    releaseWriterLock();
    c_.endWait();
}

// A file copied while the program ran holds the mark of this start: a session that wrote marks the files
// again as it ends, so that such a copy put back later is told apart as well. Only while the program is
// still whole (not at its very end); a failure here leaves the marks as they were.
void EmbeddedFolder::markFileSetAtClose() {
    sqlite3* h = handleOf(c_.db_);
    if (c_.backend_ != Backend::SQLite || !h || !writerLock_ || c_.damaged() || !QCoreApplication::instance() ||
        changesAtMark_ < 0 || sqlite3_total_changes64(h) == changesAtMark_)
        return;
    try {
        markFileSet();
    } catch (...) {
    }
    changesAtMark_ = -1;
}

void EmbeddedFolder::close() {
    releaseWriterLock();
    markFileSetAtClose();
    if (writerLock_) sqlite3_close(writerLock_);
    writerLock_ = nullptr;
}

}  // namespace rv::db
