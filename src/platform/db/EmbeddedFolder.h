#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QSqlDatabase;
class QSqlError;
struct sqlite3;

namespace rv::db {

class Connection;
struct SetMark;

// The embedded hospital's folder of seven files, as a connection opens and closes it: every file checked
// before anything is written (missing, of another account, read-only, not this program's, damaged), the
// journals a cut-off save left looked at before SQLite plays them, the writer lock beside the files on
// which every writer queues, and the marks that tell whether the files were last opened together. The
// connection holds one for the embedded files and calls it at open and close.
class EmbeddedFolder {
public:
    explicit EmbeddedFolder(Connection& c) : c_(c) {}
    EmbeddedFolder(const EmbeddedFolder&) = delete;
    EmbeddedFolder& operator=(const EmbeddedFolder&) = delete;

    // Checks the folder and opens its files on the connection, or refuses in words with nothing changed; a
    // file another workstation holds at that moment is tried again for a few seconds.
    void open(const QString& folder);
    // Marks the files again when the session wrote anything, and lets go of the writer lock.
    void close();
    const QString& path() const { return folder_; }

    // The writer lock: a file beside the databases that a transaction holds reserved from start to end.
    bool hasWriterLock() const { return writerLock_ != nullptr; }
    void takeWriterLock();
    void releaseWriterLock();

private:
    void openSqliteFiles();  // one attempt at attaching and checking the files
    // A check at open met a lock or a journal being rolled back: the attempt ends and the open tries again.
    [[noreturn]] void interruptedAtOpen(const QString& file, const QSqlError& error);
    void checkFiles(const QString& folder);
    // A journal a cut-off save left beside a file that was put back from a copy since: refused before
    // SQLite plays it into the copy.
    void checkJournals();
    void checkFilesInPlace();
    void checkTables();
    void checkTablesRead();
    // Runs `body` inside one read transaction over every file (a lock met at the start tries the open again).
    void readAtOpen(const std::function<void()>& body);
    bool quickCheck(const QString& name);
    void confirmDamage();
    // The files of a folder come from one moment: each holds the mark of the last start that opened them
    // all. A file whose mark is not the newest (put back alone from an older copy) refuses the start.
    std::vector<std::pair<QString, SetMark>> readSetMarks();
    void refuseMixedSet(const std::vector<std::pair<QString, SetMark>>& marks);
    void checkFileSet();
    void markFileSet();
    void markFileSetAtClose();
    void openWriterLock();
    void removeStaleSuperJournals();

    Connection& c_;
    QString folder_;
    QStringList suspects_;  // files whose check at open failed, looked at again with every file locked
    sqlite3* writerLock_ = nullptr;
    bool writerLockHeld_ = false;
    qint64 changesAtMark_ = -1;  // the connection's row changes when it last marked the files
};

// Shared by the connection and its folder.
QString native(const QString& path);
// The schema a named database is attached as (INVENTORY is SQLite's main), and its file in `folder`.
QString schemaOf(const QString& name);
QString fileOf(const QString& folder, const QString& name);
int sqliteCode(const QSqlError& e);
sqlite3* handleOf(QSqlDatabase& db);
QHash<QString, QString>& refusedFiles();
QString notWritableText(const QString& folder);
// Refuses, in the words the open uses, a folder of this account's that its owner made read-only: a first
// start builds no hospital in its place, and leaves it as it is.
void refuseReadOnlyFolder(const QString& folder);
QString damagedFileText(const QString& file);

}  // namespace rv::db
