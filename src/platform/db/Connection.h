#pragma once
#include "platform/AppError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Recordset.h"
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QVariantMap>
#include <optional>
#include <functional>
#include <memory>

class QObject;

struct sqlite3_stmt;

namespace rv::db {

// The seven named databases of the hospital; INVENTORY is the default (SQLite's main).
const QStringList& namedDatabases();

// The tables a named database's own schema creates; a file holding none of them is another program's.
// Registered by the hospital database stand-in; without a list only a file with no table is refused.
void setSchemaTables(const QString& name, const QStringList& tables);

// A statement of this process is waiting for another workstation's lock. The wait keeps windows
// painting; handlers that would use the database meanwhile skip their turn.
bool waitingForLock();
// Runs `act` now, or, while such a wait lasts, once it has ended (while `context` lives): for handlers of
// window events (an activation) that would otherwise query in the middle of the wait.
void afterLockWait(QObject* context, std::function<void()> act);
// Told true when a wait for another workstation starts to show, false when it ends.
using LockWaitNotifier = std::function<void(bool waiting)>;
LockWaitNotifier setLockWaitNotifier(LockWaitNotifier notifier);  // empty: nobody is told; answers the one before
// The status-bar text of such a wait.
QString lockWaitText();
enum class Backend { SQLite, PostgreSQL };

// A statement the database refused, with the server's own code for it (its SQLSTATE, "42501" for a right
// the session lacks) when it gave one.
class StatementError : public AppError {
public:
    StatementError(qint32 number, QString source, QString description, QString state)
        : AppError(number, std::move(source), std::move(description)), State(std::move(state)) {}
    QString State;
};

// The session's connection, shaped like an ADO connection. The connection string
// names the backend: "Provider=SQLite;Data Source=<folder>" opens <folder>/INVENTORY.db as main and
// attaches the other six files under their names; "Provider=PostgreSQL;Host=...;Port=...;Database=...;
// User=..." opens a server database holding a schema per named database (the password comes from the
// environment or the server's own authentication, never from the string).
class EmbeddedFolder;

class Connection {
public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (or, when this process already holds it open, returns) the connection the string names.
    static std::shared_ptr<Connection> open(const QString& connectionString);
    // The already-open connection for this string, if any.
    static std::shared_ptr<Connection> find(const QString& connectionString);
    static QString sqliteConnectionString(const QString& folder);
    // The folder of a SQLite connection string; empty for any other.
    static QString sqliteFolder(const QString& connectionString);

    const QString& ConnectionString() const { return connectionString_; }
    Backend backend() const { return backend_; }
    bool isOpen() const;
    void close();

    // Seconds a statement waits for another workstation's lock before failing.
    int CommandTimeout() const { return commandTimeout_; }
    void setCommandTimeout(int seconds);
    // Only the default INVENTORY is supported: unqualified names are INVENTORY's.
    QString DefaultDatabase() const { return defaultDatabase_; }
    void setDefaultDatabase(const QString& name);

    // Literal SQL with '?' placeholders; every value is bound.
    Recordset query(const QString& sql, const QVariantList& params = {});
    int execute(const QString& sql, const QVariantList& params = {});  // rows affected
    QVariant scalar(const QString& sql, const QVariantList& params = {});  // first column of first row
    // scalar() for values no other session may read (passwords): on a server the values go apart from the
    // statement text, as the protocol's parameters, so the server's list of running statements shows
    // "$1" where they stand. A boolean answer comes as a bool. Elsewhere the same as scalar().
    QVariant privateScalar(const QString& sql, const QVariantList& params);
    // The first row only (empty when there is none); the rest of the result is not read.
    Recordset first(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const { return lastInsertId_; }  // the embedded backend's; 0 on a server

    // Stored procedures, positionally or by upper-cased parameter name. Output parameters are
    // written back into `outputs` by name (upper-cased).
    Recordset call(const QString& procedure, const QVariantList& args = {}, QVariantMap* outputs = nullptr);
    Recordset callNamed(const QString& procedure, const QVariantMap& args, QVariantMap* outputs = nullptr);
    // Whether the database offers the procedure, and its declared parameters (empty when it has none or
    // is not there), as a server answers when asked to refresh a command's parameters.
    bool hasProcedure(const QString& procedure) const;
    // Whether the server offers the function `signature` ("public.f(text, integer)"), asked once per
    // session; false on the embedded files.
    bool hasServerFunction(const QString& signature);
    std::vector<ParamDef> procedureParams(const QString& procedure) const;

    // On the embedded files a transaction first takes the folder's writer lock, so that two writers wait
    // for each other instead of failing, and then reserves only the files it writes: its commit syncs those
    // alone. On a server writers wait only for the rows they touch. A writing statement outside a
    // transaction runs in one of its own. Nested calls join the outer transaction: only the outermost
    // commit ends it.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // Runs `sql` (one value answered) and then commits the outermost transaction, on a server in one
    // exchange: rows the statement locks are held for the commit alone, not for one more round trip.
    // `confirm` (no values), when given, runs after the commit in a transaction of its own whose commit
    // waits for the disk: for a `sql` that let its transaction commit without waiting, so that its locks
    // go before the disk write; the answer comes once both are on disk. Elsewhere (the embedded files, an
    // inner transaction) the statement runs, CommitTrans follows, then `confirm`.
    QVariant commitAfter(const QString& sql, const QVariantList& params = {}, const QString& confirm = {});
    bool inTransaction() const { return depth_ > 0; }
    // Locks, until the transaction ends, the rows `select` (a SELECT of one table) finds, in its ORDER BY:
    // writers that take the same rows in the same order queue instead of deadlocking. Nothing to do on the
    // embedded files, whose transaction holds the folder's writer lock.
    void lockRows(const QString& select, const QVariantList& params = {});

    // A server session whose connection was lost (a server restart, a fail-over, the server ending an idle
    // transaction) is opened again by the next statement outside a transaction.
    bool serverConnectionLost() const { return lost_; }
    // The server's backend process of this session; 0 on the embedded files.
    qint64 serverProcessId();

    // Rewrites database-qualified names (PATIENT_DATA..tbPatient, Billing.dbo.x) for the backend.
    static QString mapNames(const QString& sql);
    static QString mapNames(Backend backend, const QString& sql);

    // Changes when anything was committed to one of `databases` (by this or any other connection) since
    // the last answer; empty when the backend cannot tell, so that callers read again every time.
    QByteArray changeStamp(const QStringList& databases);
    // Brings the planner's statistics up to date (`all`: every file, after a large change); statistics
    // are advice, so a workstation that cannot write them now goes on without.
    void refreshStatistics(bool all = false);

    QSqlDatabase& database() { return db_; }
    QDateTime serverNow() const;

    // A file of this connection was found damaged or lost while the program ran: nothing is written
    // through it again in this run, and this says why.
    bool damaged() const { return !damagedText_.isEmpty(); }
    const QString& damagedText() const { return damagedText_; }

    // On the server: the key of the employee's log-on through this connection, held in memory only (the
    // password functions take it to know who changes rights); empty on the embedded database.
    const QString& logonKey() const { return logonKey_; }
    void setLogonKey(const QString& key) { logonKey_ = key; }

private:
    Connection() = default;
    // The embedded files: their folder checks and opens them (see EmbeddedFolder).
    void openSqlite(const QString& folder);
    // Turns a failed statement into the error the user is told; a damaged file is remembered.
    [[noreturn]] void fail(const class QSqlError& error);
    [[noreturn]] void failOnServer(const class QSqlError& error);
    void refuseWritesIfDamaged() const;
    // `remember`: the file stays refused for the rest of the run, even to a new connection.
    void markDamaged(const QString& file, const QString& text, bool remember = true);
    // Answers the file of a damaged connection that fails its check (the folder when none does).
    QString findDamagedFile();
    // The embedded files' folder; empty on a server.
    QString folderPath() const;
    // False (and writes refused for the session) when a file was removed or renamed, or switched to WAL
    // mode by another program, since the connection opened.
    bool checkNoFileMoved();
    static int busyHandler(void* self, int count);
    // Runs a server statement; on the user-interface thread it runs on a thread of its own while this one
    // shows the waiting notice after a moment and keeps the windows painting.
    bool execOnServer(class QSqlQuery& q, const std::function<bool(class QSqlQuery&)>& exec);
    void endWait();
    void openPostgres(const QString& connectionString);
    // What every server session sets for itself: names, lock waits, and the bounds within which the server
    // lets go of a suspended or vanished workstation's locks.
    void setUpServerSession();
    // Whether a failed statement means the session is gone.
    bool isLostConnection(const class QSqlError& error);
    // Marks the session gone and raises the error the user is told.
    [[noreturn]] void loseServer(const QString& detail);
    // Opens a lost session again (raising the lost-connection error when the server is still away).
    void reconnect();
    void reconnectIfLost();
    // The server reads the replaced clock and the workstation's host id from the session.
    void sendSessionValues();
    QStringList serverColumnNames(const QString& sql, const class QSqlRecord& rec);
    // Runs one statement on its prepared query, kept per statement text so that a posting's repeated
    // statements are parsed once; the caller reads the results and then finishes the query.
    class QSqlQuery& run(const QString& sql, const QVariantList& params);
    class QSqlQuery& runOnce(const QString& sql, const QVariantList& params);
    class QSqlQuery& checkedStatement(const QString& sql, const QVariantList& params);
    int executeDirect(const QString& sql, const QVariantList& params);
    std::optional<Recordset> readDirect(const QString& sql, const QVariantList& params, int maxRows);
    bool bindAll(sqlite3_stmt* st, const QVariantList& params);
    int stepWaiting(sqlite3_stmt* st);  // the first step of a statement
    Recordset read(const QString& sql, const QVariantList& params, int maxRows);
    class QSqlQuery& prepared(const QString& sql);
    // True when the statement writes to the embedded files and no transaction is open: it then runs
    // in one of its own.
    bool writesOutsideTransaction(const QString& sql);
    // The folder's writer lock, which a transaction on the embedded files holds from start to end.
    void takeWriterLock();
    void releaseWriterLock();

    QHash<QString, std::shared_ptr<class QSqlQuery>> statements_;
    std::shared_ptr<class QSqlQuery> direct_;  // the server's last statement that takes no preparing

    QString connectionString_;
    Backend backend_ = Backend::SQLite;
    QString sentClock_, sentHostId_;
    bool sessionValuesSent_ = false;
    QHash<QString, QStringList> serverColumns_;
    QHash<QString, bool> serverFunctions_;
    QString qtName_;
    QSqlDatabase db_;
    int commandTimeout_ = 30;
    QString defaultDatabase_ = QStringLiteral("INVENTORY");
    int depth_ = 0;
    bool aborted_ = false;
    bool lost_ = false;                // the server session is gone; reopened by the next statement
    bool lostInTransaction_ = false;   // ... and the open transaction went with it
    qint64 reconnectFailedMs_ = 0;
    bool serverEnded_ = false;         // the server said it ended the session
    bool retryAllowed_ = false;        // the statement under way may run again on a reopened session
    bool retryReadOnly_ = false;
    qint64 lastInsertId_ = 0;
    QString damagedText_;
    QString logonKey_;
    qint64 waitStartedMs_ = 0;
    bool waitShown_ = false;
    bool busyGaveUp_ = false;  // the busy handler waited the whole time-out (reset as a statement starts)
    qint64 changesAtBegin_ = 0;
    // The embedded files' folder, its writer lock and its checks at open and close; none on a server.
    std::unique_ptr<EmbeddedFolder> files_;
    friend class EmbeddedFolder;
};

// Joins or begins a transaction; rolls back unless committed. Posting routines use this so that
// a document's rows land together or not at all.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.BeginTrans(); }
    ~Transaction();
    void commit();
    // Connection::commitAfter for this transaction: the statement's answer, once committed.
    QVariant commitAfter(const QString& sql, const QVariantList& params = {}, const QString& confirm = {});
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& c_;
    bool done_ = false;
};

// Seconds a server session may sit inside a transaction without sending a statement before the server
// ends it and releases its locks (a suspended or frozen workstation). Process-wide; read when a session
// is set up.
void setIdleTransactionTimeout(int seconds);
int idleTransactionTimeout();

// The server clock and the workstation's host id, as the database reports them; tests replace both.
using ServerClock = std::function<QDateTime()>;
void setServerClock(ServerClock clock);  // empty restores the real clock
QDateTime serverClockNow();
using HostIdSource = std::function<QString()>;  // an empty answer means the server reports none
void setHostIdSource(HostIdSource source);      // empty restores the default
QString hostIdNow();

// The embedded hospital a workstation without a configured connection string starts on. The program
// registers at start-up how a folder becomes a usable hospital (building a new one where none is);
// without a maker the folder is opened as it is.
using EmbeddedHospitalMaker = std::function<QString(const QString& folder)>;  // answers the connection string
void setEmbeddedHospitalMaker(EmbeddedHospitalMaker maker);
QString embeddedHospital(const QString& folder);

// Registers the collation HOSPTEXT and the functions GETDATE() and Host_ID() on a SQLite connection.
void registerHospitalFunctions(QSqlDatabase& db);

// LIKE patterns (used with ESCAPE '\\') that match typed text literally: % and _ are no wildcards.
QString likeEscape(const QString& text);
inline QString likeContains(const QString& text) { return u'%' + likeEscape(text) + u'%'; }
inline QString likePrefix(const QString& text) { return likeEscape(text) + u'%'; }

// The table of each embedded file that holds the mark of the last start that opened the folder's files
// together; it has no counterpart on a server.
const QString& fileSetTable();

// Text comparison as the hospital server makes it: case and trailing blanks ignored.
int compareHospitalText(const QString& a, const QString& b);

// The spelling of table and column names as the schema writes them: the server reports names in
// lower case, and recordsets give them back as written.
void registerNameSpellings(const QString& schemaText);

}  // namespace rv::db
