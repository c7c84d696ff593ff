#include "platform/db/Connection.h"
#include "platform/db/EmbeddedFolder.h"
#include "platform/db/OpenHook.h"
#include "platform/AppError.h"
#include "platform/ToldError.h"
#include "platform/Currency.h"
#include "platform/Vb.h"
#include "platform/db/Postgres.h"
#include "platform/db/Procedures.h"
#include <algorithm>
#include <cstring>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <map>
#include <optional>
#include <utility>
#include <sqlite3.h>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <poll.h>

namespace rv::db {

const QStringList& namedDatabases() {
    static const QStringList names{QStringLiteral("INVENTORY"),   QStringLiteral("PATIENT_DATA"),
                                   QStringLiteral("BUILD_FILE"),  QStringLiteral("STATION"),
                                   QStringLiteral("BILLING"),     QStringLiteral("PASSWORD"),
                                   QStringLiteral("RADIOLOGY")};
    return names;
}

namespace {

ServerClock& serverClock() {
    static ServerClock c;
    return c;
}
HostIdSource& hostIdSource() {
    static HostIdSource s;
    return s;
}

OpenHook& openHook() {
    static OpenHook h;
    return h;
}

LockWaitNotifier& lockWaitNotifier() {
    static LockWaitNotifier n;
    return n;
}
int& lockWaitDepth() {
    static int d = 0;
    return d;
}
// A statement that a window event started while another statement of this workstation waits (the windows
// keep painting meanwhile): nothing is done, and the user is told so plainly instead of an error that ends
// the program.
Refusal busyDuringWait() {
    return Refusal(QStringLiteral("This workstation was waiting for another workstation, so this was not done. "
                                  "Try again."));
}

qint64 steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}


QHash<QString, QString>& nameSpellings() {
    static QHash<QString, QString> h;
    return h;
}

int& idleTransactionSeconds() {
    static int s = 20;
    return s;
}

// The few client-library calls made on the server driver's own session. They are looked up in the
// library the driver loaded: linking it would load it and its twenty dependencies (Kerberos, LDAP, TLS)
// at every start, before the log-on window, also for the embedded files.
struct ClientLibrary {
    decltype(&::PQstatus) status = nullptr;
    decltype(&::PQsocket) socket = nullptr;
    decltype(&::PQconsumeInput) consumeInput = nullptr;
    decltype(&::PQsetNoticeReceiver) setNoticeReceiver = nullptr;
    decltype(&::PQresultErrorField) resultErrorField = nullptr;
    decltype(&::PQgetCancel) getCancel = nullptr;
    decltype(&::PQfreeCancel) freeCancel = nullptr;
    decltype(&::PQcancel) cancel = nullptr;
    bool ready = false;
    // Pipelining (libpq 14 and later): several statements sent before the first answer is read.
    decltype(&::PQenterPipelineMode) enterPipelineMode = nullptr;
    decltype(&::PQexitPipelineMode) exitPipelineMode = nullptr;
    decltype(&::PQpipelineSync) pipelineSync = nullptr;
    decltype(&::PQsendQueryParams) sendQueryParams = nullptr;
    decltype(&::PQgetResult) getResult = nullptr;
    decltype(&::PQresultStatus) resultStatus = nullptr;
    decltype(&::PQntuples) ntuples = nullptr;
    decltype(&::PQgetisnull) getisnull = nullptr;
    decltype(&::PQgetvalue) getvalue = nullptr;
    decltype(&::PQcmdStatus) cmdStatus = nullptr;
    decltype(&::PQclear) clear = nullptr;
    decltype(&::PQerrorMessage) errorMessage = nullptr;
    decltype(&::PQftype) ftype = nullptr;
    bool pipeline = false;
};

const ClientLibrary& clientLibrary() {
    static const ClientLibrary lib = [] {
        ClientLibrary l;
        void* h = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!h) return l;
        // Each function looked up; `found` says whether every one so far is there.
        bool found = true;
        const auto load = [h, &found](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(::dlsym(h, name));
            found = found && f;
        };
        load(l.status, "PQstatus");
        load(l.socket, "PQsocket");
        load(l.consumeInput, "PQconsumeInput");
        load(l.setNoticeReceiver, "PQsetNoticeReceiver");
        load(l.resultErrorField, "PQresultErrorField");
        load(l.getCancel, "PQgetCancel");
        load(l.freeCancel, "PQfreeCancel");
        load(l.cancel, "PQcancel");
        l.ready = found;
        load(l.enterPipelineMode, "PQenterPipelineMode");
        load(l.exitPipelineMode, "PQexitPipelineMode");
        load(l.pipelineSync, "PQpipelineSync");
        load(l.sendQueryParams, "PQsendQueryParams");
        load(l.getResult, "PQgetResult");
        load(l.resultStatus, "PQresultStatus");
        load(l.ntuples, "PQntuples");
        load(l.getisnull, "PQgetisnull");
        load(l.getvalue, "PQgetvalue");
        load(l.cmdStatus, "PQcmdStatus");
        load(l.clear, "PQclear");
        load(l.errorMessage, "PQerrorMessage");
        load(l.ftype, "PQftype");
        l.pipeline = l.ready && found;
        return l;
    }();
    return lib;
}

// The server session's handle, to ask the client library whether the session still stands.
PGconn* serverHandle(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver()) return nullptr;
    if (!clientLibrary().ready) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0)) return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

// The server ended the session itself and said so: the statement that met the message never ran.
bool serverAnnouncedEnd(const QSqlError& e) {
    static const QSet<QString> codes{QStringLiteral("57P01"), QStringLiteral("57P02"), QStringLiteral("57P03"),
                                     QStringLiteral("25P03")};
    return codes.contains(e.nativeErrorCode());
}

// A statement that only reads: run again on a reopened session if the first one was lost under it.
bool onlyReads(const QString& sql) {
    static const QRegularExpression select(QStringLiteral(R"(^\s*\(*\s*SELECT\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression writes(QStringLiteral(R"(\b(INSERT|UPDATE|DELETE|FOR\s+UPDATE|set_config)\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return select.match(sql).hasMatch() && !writes.match(sql).hasMatch();
}

AppError lostServerError(bool inTransaction) {
    return AppError(kServerConnectionLost, QStringLiteral("Connection"),
                    inTransaction ? QStringLiteral("The connection to the server was lost and nothing was saved; save "
                                                   "again when the server is back.")
                                  : QStringLiteral("The connection to the server was lost and the server cannot be "
                                                   "reached now; try again in a moment."));
}

// Messages the server sends between statements. A FATAL one says that it ended the session (a restart,
// an administrator, an idle transaction's time-out) before the connection itself closes.
void serverNotice(void* arg, const PGresult* res) {
    const char* severity = clientLibrary().resultErrorField(res, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
        *static_cast<bool*>(arg) = true;
}

// Raised inside the data layer when a session was lost under a statement that may run again.
struct RunAgain {};

std::map<QString, std::weak_ptr<Connection>>& openConnections() {
    static std::map<QString, std::weak_ptr<Connection>> m;
    return m;
}

// Case-insensitive, trailing blanks ignored: how the hospital server compares text keys.
int hospitalCollation(void*, int n1, const void* p1, int n2, const void* p2) {
    const auto* a = static_cast<const unsigned char*>(p1);
    const auto* b = static_cast<const unsigned char*>(p2);
    while (n1 > 0 && a[n1 - 1] == ' ') --n1;
    while (n2 > 0 && b[n2 - 1] == ' ') --n2;
    // Equal keys are the common case (grouping by patient, joins): no folding needed.
    if (n1 == n2 && std::memcmp(a, b, static_cast<size_t>(n1)) == 0) return 0;
    // One pass over the common part; a non-ASCII byte before the first difference decides by the full
    // Unicode comparison, which orders ASCII text the same way.
    const int n = std::min(n1, n2);
    for (int i = 0; i < n; ++i) {
        if ((a[i] | b[i]) & 0x80) {
            const QString sa = QString::fromUtf8(reinterpret_cast<const char*>(a), n1);
            const QString sb = QString::fromUtf8(reinterpret_cast<const char*>(b), n2);
            return sa.compare(sb, Qt::CaseInsensitive);
        }
        const int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
        const int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i];
        if (ca != cb) return ca - cb;
    }
    return n1 - n2;
}

void sqlGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray s = vb::toIso(serverClockNow()).toUtf8();
    sqlite3_result_text(ctx, s.constData(), s.size(), SQLITE_TRANSIENT);
}

void sqlHostId(sqlite3_context* ctx, int, sqlite3_value**) {
    const QString id = hostIdNow();
    if (id.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray s = id.toUtf8();
    sqlite3_result_text(ctx, s.constData(), s.size(), SQLITE_TRANSIENT);
}


// Placeholders of a prepared statement; -1 when the driver does not tell.
// A statement that writes nothing (a damaged file may still be read).
bool statementReadOnly(const QSqlQuery& q) {
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0) return false;
    sqlite3_stmt* st = *static_cast<sqlite3_stmt* const*>(v.constData());
    return st && sqlite3_stmt_readonly(st) != 0;
}

int placeholderCount(const QSqlQuery& q) {
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0) return -1;
    sqlite3_stmt* st = *static_cast<sqlite3_stmt* const*>(v.constData());
    return st ? sqlite3_bind_parameter_count(st) : -1;
}

}  // namespace

void registerHospitalFunctions(QSqlDatabase& db) {
    sqlite3* h = handleOf(db);
    if (!h) throw AppError(QStringLiteral("The embedded database driver is not available."));
    sqlite3_create_collation(h, "HOSPTEXT", SQLITE_UTF8, nullptr, &hospitalCollation);
    sqlite3_create_function(h, "GETDATE", 0, SQLITE_UTF8, nullptr, &sqlGetDate, nullptr, nullptr);
    sqlite3_create_function(h, "Host_ID", 0, SQLITE_UTF8, nullptr, &sqlHostId, nullptr, nullptr);
}

bool waitingForLock() { return lockWaitDepth() > 0; }
void afterLockWait(QObject* context, std::function<void()> act) {
    if (!waitingForLock()) {
        act();
        return;
    }
    QTimer::singleShot(50, context, [context, act = std::move(act)]() mutable { afterLockWait(context, std::move(act)); });
}
LockWaitNotifier setLockWaitNotifier(LockWaitNotifier notifier) {
    return std::exchange(lockWaitNotifier(), std::move(notifier));
}
QString lockWaitText() { return QStringLiteral("Waiting for another workstation..."); }

QString likeEscape(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar ch : text) {
        if (ch == u'\\' || ch == u'%' || ch == u'_') out += u'\\';
        out += ch;
    }
    return out;
}

int compareHospitalText(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return hospitalCollation(nullptr, x.size(), x.constData(), y.size(), y.constData());
}

void registerNameSpellings(const QString& schemaText) {
    static const QRegularExpression word(QStringLiteral(R"(\b[A-Za-z_][A-Za-z0-9_]*\b)"));
    auto& h = nameSpellings();
    auto it = word.globalMatch(schemaText);
    while (it.hasNext()) {
        const QString w = it.next().captured();
        const QString key = w.toLower();
        if (!h.contains(key) && w != key) h.insert(key, w);
    }
}

void setOpenHook(OpenHook hook) { openHook() = std::move(hook); }
void setIdleTransactionTimeout(int seconds) { idleTransactionSeconds() = qMax(1, seconds); }
int idleTransactionTimeout() { return idleTransactionSeconds(); }

void setServerClock(ServerClock clock) { serverClock() = std::move(clock); }
QDateTime serverClockNow() {
    if (serverClock()) return serverClock()();
    return QDateTime::currentDateTime();
}
void setHostIdSource(HostIdSource source) { hostIdSource() = std::move(source); }
QString hostIdNow() {
    if (hostIdSource()) return hostIdSource()();
    // The server reports the workstation's name.
    return QSysInfo::machineHostName().left(30).toUpper();
}

QString Connection::sqliteConnectionString(const QString& folder) {
    return QStringLiteral("Provider=SQLite;Data Source=%1").arg(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

namespace {
EmbeddedHospitalMaker& hospitalMaker() {
    static EmbeddedHospitalMaker maker;
    return maker;
}
}  // namespace

void setEmbeddedHospitalMaker(EmbeddedHospitalMaker maker) { hospitalMaker() = std::move(maker); }

QString embeddedHospital(const QString& folder) {
    return hospitalMaker() ? hospitalMaker()(folder) : Connection::sqliteConnectionString(folder);
}

QString Connection::sqliteFolder(const QString& connectionString) {
    const auto kv = parseConnectionString(connectionString);
    if (kv.value(QStringLiteral("provider")).compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) != 0) return {};
    return kv.value(QStringLiteral("data source"));
}

std::shared_ptr<Connection> Connection::find(const QString& connectionString) {
    auto& m = openConnections();
    auto it = m.find(connectionString);
    if (it == m.end()) return nullptr;
    auto sp = it->second.lock();
    if (!sp || !sp->isOpen()) return nullptr;
    return sp;
}

std::shared_ptr<Connection> Connection::open(const QString& connectionString) {
    if (auto existing = find(connectionString)) return existing;
    const auto kv = parseConnectionString(connectionString);
    const QString provider = kv.value(QStringLiteral("provider"));
    if (pg::isServerConnectionString(connectionString)) {
        std::shared_ptr<Connection> c(new Connection);
        c->connectionString_ = connectionString;
        c->openPostgres(connectionString);
        if (openHook()) openHook()(*c);
        openConnections()[connectionString] = c;
        return c;
    }
    if (provider.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) != 0)
        throw AppError(3706, QStringLiteral("Connection"),
                       QStringLiteral("Provider cannot be found. It may not be properly installed."));
    std::shared_ptr<Connection> c(new Connection);
    c->connectionString_ = connectionString;
    c->openSqlite(kv.value(QStringLiteral("data source")));
    if (openHook()) openHook()(*c);
    openConnections()[connectionString] = c;
    return c;
}

void Connection::openSqlite(const QString& folder) {
    files_ = std::make_unique<EmbeddedFolder>(*this);
    files_->open(folder);
}




QString Connection::folderPath() const { return files_ ? files_->path() : QString(); }

void Connection::takeWriterLock() {
    if (files_) files_->takeWriterLock();
}

void Connection::releaseWriterLock() {
    if (files_) files_->releaseWriterLock();
}

QByteArray Connection::changeStamp(const QStringList& databases) {
    sqlite3* h = handleOf(db_);
    if (!h) return {};
    QByteArray stamp;
    for (const QString& name : databases) {
        // The read brings in what other connections committed; the file's own counter then also
        // counts this connection's commits, schema changes included.
        query(QStringLiteral("PRAGMA %1.data_version").arg(schemaOf(name.toUpper())));
        unsigned int version = 0;
        const QByteArray schema = schemaOf(name.toUpper()).toLatin1();
        if (sqlite3_file_control(h, schema.constData(), SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return {};
        stamp.append(reinterpret_cast<const char*>(&version), sizeof version);
    }
    return stamp;
}

void Connection::refreshStatistics(bool all) {
    if (depth_ > 0 || damaged()) return;
    try {
        Transaction t(*this);
        QSqlQuery q(db_);
        // Sampled statistics: quick on a large hospital and close enough for the planner. A file that
        // has none yet (or after a large change, every file) is analysed; the rest as SQLite advises.
        q.exec(QStringLiteral("PRAGMA analysis_limit=1000"));
        for (const QString& name : namedDatabases()) {
            const QString schema = schemaOf(name);
            const bool has = q.exec(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name = 'sqlite_stat1'").arg(schema)) &&
                             q.next();
            q.finish();
            // A small file is read quickly whatever the plan.
            const bool large = q.exec(QStringLiteral("PRAGMA %1.page_count").arg(schema)) && q.next() && q.value(0).toInt() >= 32;
            q.finish();
            if ((all || !has) && large) q.exec(QStringLiteral("ANALYZE %1").arg(schema));
        }
        q.exec(QStringLiteral("PRAGMA optimize"));
        q.finish();
        t.commit();
    } catch (const std::exception&) {
    }
    endWait();
}



void Connection::openPostgres(const QString& connectionString) {
    const pg::ServerAddress a = pg::parseAddress(connectionString);
    static int counter = 0;
    qtName_ = QStringLiteral("rivanta-pg-%1").arg(++counter);
    backend_ = Backend::PostgreSQL;
    pg::openDriver(db_, qtName_, a);
    QSqlQuery q(db_);
    // Unqualified names are INVENTORY's; the server functions live in public.
    if (!q.exec(QStringLiteral("SELECT to_regnamespace('inventory') IS NOT NULL AND "
                               "to_regprocedure('public.getdate()') IS NOT NULL")) ||
        !q.next() || !q.value(0).toBool()) {
        close();
        throw AppError(3705, QStringLiteral("Connection"),
                       QStringLiteral("Cannot open database \"INVENTORY\" requested by the login. The login failed."));
    }
    setUpServerSession();
}

void Connection::setUpServerSession() {
    serverEnded_ = false;
    if (PGconn* h = serverHandle(db_)) clientLibrary().setNoticeReceiver(h, &serverNotice, &serverEnded_);
    QSqlQuery q(db_);
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    // Unqualified names are INVENTORY's; the server functions live in public.
    if (!q.exec(QStringLiteral("SET search_path = inventory, public"))) failOnServer(q.lastError());
    setCommandTimeout(commandTimeout_);
    // A workstation suspended or frozen inside a transaction has its session ended, and its locks
    // released, after this long; one that vanished from the network is found by keepalives (on a TCP
    // connection; a local socket needs none) and by a check of the client during a long statement.
    // Settings the server does not know (an older server) are left at its own values.
    const QStringList bounds{
        QStringLiteral("SET idle_in_transaction_session_timeout = %1").arg(qMax(1, idleTransactionSeconds()) * 1000),
        QStringLiteral("SET tcp_keepalives_idle = 10"),
        QStringLiteral("SET tcp_keepalives_interval = 5"),
        QStringLiteral("SET tcp_keepalives_count = 3"),
        QStringLiteral("SET client_connection_check_interval = 5000"),
    };
    for (const QString& stmt : bounds) q.exec(stmt);
}

qint64 Connection::serverProcessId() {
    if (backend_ != Backend::PostgreSQL) return 0;
    return scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
}

bool Connection::isLostConnection(const QSqlError& error) {
    if (backend_ != Backend::PostgreSQL) return false;
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QStringLiteral("08")) || serverAnnouncedEnd(error) || serverEnded_) return true;
    if (error.type() == QSqlError::ConnectionError) return true;
    PGconn* h = serverHandle(db_);
    return h && clientLibrary().status(h) == CONNECTION_BAD;
}

void Connection::loseServer(const QString& detail) {
    lost_ = true;
    sessionValuesSent_ = false;
    const bool inTransaction = depth_ > 0;
    if (inTransaction) {
        aborted_ = true;
        lostInTransaction_ = true;
    }
    endWait();
    if (!detail.isEmpty()) qWarning("Server connection lost: %s", qPrintable(detail));
    throw lostServerError(inTransaction);
}

void Connection::reconnectIfLost() {
    if (backend_ != Backend::PostgreSQL || depth_ > 0 || !db_.isValid()) return;
    // A session the server ended while it sat idle (a restart, a fail-over) has the news waiting on its
    // socket: it is found here, before a statement is sent on it.
    if (!lost_) {
        PGconn* h = serverHandle(db_);
        if (h && db_.isOpen()) {
            // The server's last word comes first and its end of the connection after it: read while there
            // is something to read, without waiting.
            for (int i = 0; i < 4 && clientLibrary().consumeInput(h) == 1; ++i) {
                pollfd p{clientLibrary().socket(h), POLLIN, 0};
                if (p.fd < 0 || ::poll(&p, 1, 0) <= 0) break;
            }
            if (clientLibrary().status(h) == CONNECTION_BAD || serverEnded_) lost_ = true;
        }
    }
    if (lost_) reconnect();
}

void Connection::reconnect() {
    // While the server stays away, statements fail at once instead of each waiting for a connection.
    if (reconnectFailedMs_ != 0 && steadyMs() - reconnectFailedMs_ < 2000) loseServer(QString());
    lost_ = true;
    statements_.clear();
    direct_.reset();
    serverColumns_.clear();
    sessionValuesSent_ = false;
    db_.close();
    if (!db_.open()) {
        reconnectFailedMs_ = steadyMs();
        loseServer(db_.lastError().text());
    }
    try {
        lost_ = false;
        setUpServerSession();
    } catch (const std::exception&) {
        lost_ = true;
        reconnectFailedMs_ = steadyMs();
        loseServer(QString());
    }
    reconnectFailedMs_ = 0;
}

void Connection::lockRows(const QString& select, const QVariantList& params) {
    if (backend_ != Backend::PostgreSQL || depth_ == 0) return;
    query(select + QStringLiteral(" FOR UPDATE"), params);
}

Connection::~Connection() { close(); }

// A lost server session stays open to its holders: their next statement opens it again.
bool Connection::isOpen() const { return db_.isValid() && (db_.isOpen() || lost_); }

void Connection::close() {
    if (!db_.isValid()) return;
    statements_.clear();
    direct_.reset();
    serverColumns_.clear();
    sessionValuesSent_ = false;
    if (depth_ > 0) {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("ROLLBACK"));
        depth_ = 0;
    }
    if (files_) files_->close();
    lost_ = lostInTransaction_ = false;
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(qtName_);
    auto& m = openConnections();
    auto it = m.find(connectionString_);
    if (it != m.end() && it->second.expired()) m.erase(it);
}

// The busy handler reads the time-out at each wait; the server is told it for its lock waits only, so
// a long report still runs to its end.
void Connection::setCommandTimeout(int seconds) {
    commandTimeout_ = seconds;
    if (backend_ == Backend::PostgreSQL && isOpen())
        QSqlQuery(db_).exec(QStringLiteral("SET lock_timeout = %1").arg(qMax(0, seconds) * 1000));
}

void Connection::failOnServer(const QSqlError& error) {
    // A failed statement ends the server's transaction; what the session had set goes with it.
    sessionValuesSent_ = false;
    if (isLostConnection(error)) {
        if (retryAllowed_ && depth_ == 0 && (retryReadOnly_ || serverAnnouncedEnd(error) || serverEnded_)) {
            lost_ = true;
            throw RunAgain{};
        }
        loseServer(error.text());
    }
    // Two writers that took the same rows in opposite orders: the server rolled one back whole.
    if (error.nativeErrorCode() == QStringLiteral("40P01") || error.nativeErrorCode() == QStringLiteral("40001"))
        throw ToldError(-2147217871, QStringLiteral("Connection"),
                       QStringLiteral("Another workstation was writing the same records at the same moment, so nothing "
                                      "was written. Try again."));
    if (error.nativeErrorCode() == QStringLiteral("55P03"))
        throw ToldError(-2147217871, QStringLiteral("Connection"),
                       QStringLiteral("Another workstation kept the database busy for more than %1 seconds, so nothing "
                                      "was written. Try again in a moment.")
                           .arg(commandTimeout_));
    throw StatementError(-2147217900, QStringLiteral("Connection"), error.text(), error.nativeErrorCode());
}

int Connection::busyHandler(void* self, int count) {
    auto* c = static_cast<Connection*>(self);
    const qint64 now = steadyMs();
    if (count == 0) c->waitStartedMs_ = now;
    const qint64 waited = now - c->waitStartedMs_;
    if (waited >= qint64(c->commandTimeout_) * 1000) {
        c->busyGaveUp_ = true;  // the refusal that follows comes after the whole time-out
        return 0;               // SQLite answers "busy": the caller fails
    }
    // A short wait passes unnoticed; a longer one is told on the status bar.
    if (!c->waitShown_ && waited >= 300 && lockWaitNotifier()) {
        c->waitShown_ = true;
        ++lockWaitDepth();
        lockWaitNotifier()(true);
        --lockWaitDepth();
    }
    const qint64 until = now + 20;
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        // Windows keep painting; typing and clicks wait, a window's close button is not taken, and nothing
        // else uses the database meanwhile.
        struct RefuseClose : QObject {
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() != QEvent::Close) return false;
                e->ignore();
                return true;
            }
        } refuseClose;
        app->installEventFilter(&refuseClose);
        ++lockWaitDepth();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 15);
        --lockWaitDepth();
        app->removeEventFilter(&refuseClose);
    }
    const qint64 rest = until - steadyMs();
    if (rest > 0) QThread::msleep(static_cast<unsigned long>(rest));
    return 1;
}

namespace {

// The thread a server statement runs on while the user-interface thread waits for it with the notice.
// One statement at a time: the waiting thread hands it over and never leaves before it is handed back.
class ServerStatementThread {
public:
    static ServerStatementThread& instance() {
        static ServerStatementThread t;
        return t;
    }
    // Runs `work` there; `tick` is called on the calling thread every 20 ms until it is done. Should `tick`
    // throw, `cancel` asks the server to stop the statement and the wait goes on, without ticks, until the
    // thread has let go of it; then the exception goes on to the caller.
    void run(const std::function<void()>& work, const std::function<void()>& tick, const std::function<void()>& cancel) {
        std::unique_lock lock(mutex_);
        job_ = &work;
        done_ = false;
        error_ = nullptr;
        wake_.notify_one();
        std::exception_ptr abandoned;
        while (!finished_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; })) {
            if (abandoned) continue;
            lock.unlock();
            try {
                tick();
            } catch (...) {
                abandoned = std::current_exception();
                cancel();
            }
            lock.lock();
        }
        const std::exception_ptr error = std::exchange(error_, nullptr);
        lock.unlock();
        if (abandoned) std::rethrow_exception(abandoned);
        if (error) std::rethrow_exception(error);
    }
    ~ServerStatementThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

private:
    ServerStatementThread() : thread_([this] { loop(); }) {}
    void loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || job_; });
            if (stop_) return;
            const std::function<void()>* job = std::exchange(job_, nullptr);
            lock.unlock();
            std::exception_ptr error;
            try {
                (*job)();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            error_ = error;
            done_ = true;
            finished_.notify_one();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const std::function<void()>* job_ = nullptr;
    bool done_ = false, stop_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

// While the windows paint during a server wait: the session counts as waiting and a window's close button
// is not taken, however the painting ends.
class PaintingDuringWait {
public:
    PaintingDuringWait() {
        ++lockWaitDepth();
        if (app_) app_->installEventFilter(&refuseClose_);
    }
    ~PaintingDuringWait() {
        if (app_) app_->removeEventFilter(&refuseClose_);
        --lockWaitDepth();
    }
    PaintingDuringWait(const PaintingDuringWait&) = delete;
    PaintingDuringWait& operator=(const PaintingDuringWait&) = delete;

private:
    struct RefuseClose : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() != QEvent::Close) return false;
            e->ignore();
            return true;
        }
    } refuseClose_;
    QCoreApplication* app_ = QCoreApplication::instance();
};

}  // namespace

bool Connection::execOnServer(QSqlQuery& q, const std::function<bool(QSqlQuery&)>& exec) {
    auto* app = QCoreApplication::instance();
    // Off the user-interface thread nothing paints: the statement runs where it is.
    if (!app || QThread::currentThread() != app->thread()) return exec(q);
    // A timer that fires while a statement waits finds the session busy.
    if (waitingForLock()) throw busyDuringWait();
    PGconn* handle = serverHandle(db_);
    if (!handle) return exec(q);
    const ClientLibrary& pq = clientLibrary();
    std::unique_ptr<PGcancel, void (*)(PGcancel*)> canceller(pq.getCancel(handle), pq.freeCancel);
    // The notice goes away on every way out of the wait.
    struct EndWait {
        Connection& c;
        ~EndWait() {
            try {
                c.endWait();
            } catch (...) {
            }
        }
    } endWaitOnExit{*this};
    bool ok = false;
    const qint64 started = steadyMs();
    const auto tick = [&] {
        // A short wait passes unnoticed; a longer one is told on the status bar and the windows paint.
        if (steadyMs() - started < 300) return;
        if (!waitShown_ && lockWaitNotifier()) {
            waitShown_ = true;
            PaintingDuringWait painting;
            lockWaitNotifier()(true);
        }
        PaintingDuringWait painting;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 15);
    };
    const auto cancel = [&] {
        char reason[256];
        if (canceller) pq.cancel(canceller.get(), reason, sizeof reason);
    };
    try {
        ServerStatementThread::instance().run([&] { ok = exec(q); }, tick, cancel);
    } catch (...) {
        // The statement was given up: what the session had set may have gone with it.
        sessionValuesSent_ = false;
        throw;
    }
    return ok;
}

void Connection::endWait() {
    if (!waitShown_) return;
    waitShown_ = false;
    if (lockWaitNotifier()) lockWaitNotifier()(false);
}

void Connection::fail(const QSqlError& error) {
    const QString text = error.text();
    switch (sqliteCode(error)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // The time-out is named only when the statement waited it out.
        if (!std::exchange(busyGaveUp_, false))
            throw ToldError(-2147217871, QStringLiteral("Connection"),
                           QStringLiteral("Another workstation was writing the same records at the same moment, so "
                                          "nothing was written. Try again."));
        throw ToldError(-2147217871, QStringLiteral("Connection"),
                       QStringLiteral("Another workstation kept the database busy for more than %1 seconds, so nothing "
                                      "was written. Try again in a moment.")
                           .arg(commandTimeout_));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: {
        const QString file = findDamagedFile();
        markDamaged(file, damagedFileText(file));
        throw ToldError(-2147467259, QStringLiteral("Connection"), damagedText_);
    }
    case SQLITE_FULL:
        throw ToldError(-2147217900, QStringLiteral("Connection"),
                       QStringLiteral("The disk that holds the database \"%1\" is full, so nothing was written. Free "
                                      "some space and try again.")
                           .arg(native(folderPath())));
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        // The user reads which folder or file it is; the driver's words go to the log.
        qWarning("The database \"%s\" could not be written: %s", qUtf8Printable(native(folderPath())), qUtf8Printable(text));
        throw ToldError(-2147217900, QStringLiteral("Connection"), notWritableText(folderPath()));
    default: throw AppError(-2147217900, QStringLiteral("Connection"), text);
    }
}

QString Connection::findDamagedFile() {
    QSqlQuery q(db_);
    for (const QString& name : namedDatabases()) {
        const bool ok = q.exec(QStringLiteral("PRAGMA %1.quick_check(1)").arg(schemaOf(name))) && q.next() &&
                        q.value(0).toString() == QStringLiteral("ok");
        q.finish();
        if (!ok) return fileOf(folderPath(), name);
    }
    return folderPath();
}

void Connection::markDamaged(const QString& file, const QString& text, bool remember) {
    damagedText_ = text;
    if (remember) refusedFiles().insert(file, text);
}

// A file removed or renamed while the program ran would take what is written with it (the open file
// lives on unseen): such a connection writes nothing more.
bool Connection::checkNoFileMoved() {
    sqlite3* h = handleOf(db_);
    if (!h) return true;
    for (const QString& name : namedDatabases()) {
        int moved = 0;
        const QByteArray schema = schemaOf(name).toLatin1();
        if (sqlite3_file_control(h, schema.constData(), SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
            const QString file = fileOf(folderPath(), name);
            markDamaged(file,
                        QStringLiteral("The database file \"%1\" is missing: it was removed or renamed while the program "
                                       "ran. Nothing was written; restore the file and start the program again.")
                            .arg(native(file)),
                        false);
            return false;
        }
        // A file another program switched to WAL mode would commit on its own, not with the others.
        const QString file = fileOf(folderPath(), name);
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray h = f.read(20);
            if (h.size() == 20 && (h[18] == 2 || h[19] == 2)) {
                markDamaged(file,
                            QStringLiteral("The database file \"%1\" was switched to WAL mode by another program while this "
                                           "one ran. Nothing was written; close that program and start this one again.")
                                .arg(native(file)),
                            false);
                return false;
            }
        }
    }
    return true;
}

void Connection::refuseWritesIfDamaged() const {
    if (damaged()) throw ToldError(-2147467259, QStringLiteral("Connection"), damagedText_);
}

void Connection::setDefaultDatabase(const QString& name) {
    if (name.compare(QStringLiteral("INVENTORY"), Qt::CaseInsensitive) != 0)
        throw AppError(QStringLiteral("Only INVENTORY can be the default database."));
    defaultDatabase_ = name.toUpper();
}

QString Connection::mapNames(const QString& sql) {
    static const QRegularExpression qualified(
        QStringLiteral(R"(\b(INVENTORY|PATIENT_DATA|BUILD_FILE|STATION|BILLING|PASSWORD|RADIOLOGY)\s*\.\s*(?:dbo\s*)?\.)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inventorySingle(QStringLiteral(R"(\bINVENTORY\s*\.)"),
                                                    QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(sql.size());
    // Names inside quoted text stay as they are.
    int i = 0;
    while (i < sql.size()) {
        if (sql[i] == u'\'') {
            int j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == u'\'') {
                    if (j + 1 < sql.size() && sql[j + 1] == u'\'') j += 2;
                    else break;
                } else
                    ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        int j = sql.indexOf(u'\'', i);
        if (j < 0) j = sql.size();
        QString part = sql.mid(i, j - i);
        QString mapped;
        int last = 0;
        auto it = qualified.globalMatch(part);
        while (it.hasNext()) {
            const auto m = it.next();
            mapped += part.mid(last, m.capturedStart() - last);
            const QString name = m.captured(1).toUpper();
            mapped += (name == QStringLiteral("INVENTORY") ? QStringLiteral("main") : name) + u'.';
            last = m.capturedEnd();
        }
        mapped += part.mid(last);
        mapped.replace(inventorySingle, QStringLiteral("main."));
        out += mapped;
        i = j;
    }
    return out;
}

QString Connection::mapNames(Backend backend, const QString& sql) {
    return backend == Backend::PostgreSQL ? pg::mapNames(sql) : mapNames(sql);
}

void Connection::sendSessionValues() {
    const QString clock = serverClock() ? vb::toIso(serverClockNow()) : QString();
    const QString host = hostIdNow();
    if (sessionValuesSent_ && clock == sentClock_ && host == sentHostId_) return;
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT set_config('rivanta.clock', ?, false), set_config('rivanta.host_id', ?, false)"));
    q.addBindValue(clock);
    q.addBindValue(host);
    if (!q.exec()) failOnServer(q.lastError());
    sentClock_ = clock;
    sentHostId_ = host;
    sessionValuesSent_ = true;
}

QStringList Connection::serverColumnNames(const QString& sql, const QSqlRecord& rec) {
    auto it = serverColumns_.constFind(sql);
    if (it != serverColumns_.constEnd() && it->size() == rec.count()) return *it;
    // The server folds unquoted names to lower case: give them back as the statement or the schema writes them.
    QHash<QString, QString> written;
    static const QRegularExpression word(QStringLiteral(R"(\b[A-Za-z_][A-Za-z0-9_]*\b)"));
    auto words = word.globalMatch(sql);
    while (words.hasNext()) {
        const QString w = words.next().captured();
        const QString key = w.toLower();
        if (!written.contains(key)) written.insert(key, w);
    }
    QStringList cols;
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        cols << written.value(name, nameSpellings().value(name, name));
    }
    if (serverColumns_.size() >= 256) serverColumns_.clear();
    serverColumns_.insert(sql, cols);
    return cols;
}

QSqlQuery& Connection::prepared(const QString& sql) {
    if (!isOpen()) throw AppError(3704, QStringLiteral("Connection"),
                                  QStringLiteral("Operation is not allowed when the object is closed."));
    if (aborted_ && depth_ > 0) {
        if (lostInTransaction_) loseServer(QString());
        throw AppError(QStringLiteral("The transaction was rolled back; no further statement runs in it."));
    }
    if (waitingForLock())
        throw busyDuringWait();
    std::shared_ptr<QSqlQuery> cached = statements_.value(sql);
    if (!cached) {
        auto q = std::make_shared<QSqlQuery>(db_);
        q->setForwardOnly(true);
        const QString mapped = mapNames(backend_, sql);
        // The server takes the tables' locks while it prepares: preparing may wait as running does.
        const bool ok = backend_ == Backend::PostgreSQL
                            ? execOnServer(*q, [&mapped](QSqlQuery& query) { return query.prepare(mapped); })
                            : q->prepare(mapped);
        if (!ok) {
            if (backend_ == Backend::PostgreSQL) failOnServer(q->lastError());
            throw AppError(-2147217900, QStringLiteral("Connection"), q->lastError().text());
        }
        if (statements_.size() >= 256) statements_.clear();  // statement texts built per call stay bounded
        statements_.insert(sql, q);
        cached = std::move(q);
    }
    return *cached;
}

bool Connection::writesOutsideTransaction(const QString& sql) {
    // Only the embedded files have a writer lock; the server orders its writers itself.
    if (depth_ > 0 || !files_ || !files_->hasWriterLock()) return false;
    QSqlQuery& q = prepared(sql);
    if (statementReadOnly(q)) return false;
    // Statements that set up the connection itself do not run inside a transaction.
    const QString head = q.lastQuery().trimmed().left(7).toUpper();
    return !head.startsWith(QStringLiteral("PRAGMA")) && !head.startsWith(QStringLiteral("VACUUM")) &&
           !head.startsWith(QStringLiteral("ATTACH")) && !head.startsWith(QStringLiteral("DETACH"));
}

QSqlQuery& Connection::checkedStatement(const QString& sql, const QVariantList& params) {
    QSqlQuery& q = prepared(sql);
    if (damaged() && !statementReadOnly(q)) refuseWritesIfDamaged();
    // A write outside a transaction is checked here; a transaction's writes when it begins.
    if (depth_ == 0 && !statementReadOnly(q) && !checkNoFileMoved()) refuseWritesIfDamaged();
    // A reused query keeps its earlier values: a short list must fail, not run with stale ones.
    const int expected = backend_ == Backend::PostgreSQL ? pg::placeholderCount(sql) : placeholderCount(q);
    if (expected >= 0 && expected != params.size())
        throw AppError(-2147217900, QStringLiteral("Connection"), QStringLiteral("Parameter count mismatch"));
    return q;
}

namespace {
// Binds one value the way the embedded driver binds it (after run()'s own conversions of money, dates
// and flags), so that a statement stores the same types by either road.
int bindDirect(sqlite3_stmt* st, int i, const QVariant& p) {
    if (!p.isValid() || p.isNull()) return sqlite3_bind_null(st, i);
    if (p.metaType() == QMetaType::fromType<Currency>()) return sqlite3_bind_double(st, i, p.value<Currency>().toDouble());
    switch (p.metaType().id()) {
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(p.constData());
        if (s.isNull()) return sqlite3_bind_null(st, i);
        return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(p.constData());
        if (b.isNull()) return sqlite3_bind_null(st, i);
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool: return sqlite3_bind_int(st, i, p.toBool() ? 1 : 0);
    case QMetaType::Int: return sqlite3_bind_int(st, i, p.toInt());
    case QMetaType::Double: return sqlite3_bind_double(st, i, p.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong: return sqlite3_bind_int64(st, i, p.toLongLong());
    case QMetaType::QDateTime: {
        const QDateTime dt = p.toDateTime();
        if (dt.isNull()) return sqlite3_bind_null(st, i);
        const QString s = vb::toIso(dt);
        return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
        if (p.toDate().isNull()) return sqlite3_bind_null(st, i);
        break;
    case QMetaType::QTime: {
        const QTime t = p.toTime();
        if (t.isNull()) return sqlite3_bind_null(st, i);
        const QString s = t.toString(QStringLiteral("hh:mm:ss.zzz"));
        return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    default: break;
    }
    const QString s = p.toString();
    return sqlite3_bind_text16(st, i, s.utf16(), int(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

sqlite3_stmt* statementOf(const QSqlQuery& q) {
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    return *static_cast<sqlite3_stmt* const*>(v.constData());
}

QSqlError stepError(sqlite3* h, const QString& what, int code) {
    return QSqlError(what, QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(h))), QSqlError::StatementError,
                     QString::number(code));
}
}  // namespace

// A statement that returns no rows, on the embedded files: bound and stepped on the driver's prepared
// statement directly. The driver's per-value bookkeeping cost more than the statement itself on the
// wide stock-card rows that every posting writes.
int Connection::executeDirect(const QString& sql, const QVariantList& params) {
    QSqlQuery& q = checkedStatement(sql, params);
    sqlite3_stmt* st = statementOf(q);
    sqlite3* h = handleOf(db_);
    if (!st || !h) {
        run(sql, params);
        lastInsertId_ = q.lastInsertId().toLongLong();
        const int n = q.numRowsAffected();
        q.finish();
        return n;
    }
    q.finish();
    bindAll(st, params);
    int rc = stepWaiting(st);
    while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    endWait();
    if (rc != SQLITE_DONE) {
        const QSqlError err = stepError(h, QStringLiteral("Unable to fetch row"), sqlite3_reset(st));
        sqlite3_clear_bindings(st);
        fail(err);
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    lastInsertId_ = sqlite3_last_insert_rowid(h);
    return sqlite3_changes(h);
}

// SQLite answers "busy" at once, without its busy handler, when a transaction that has read a file asks to
// write it while another connection holds that file reserved. The statement has done nothing yet: it is
// stepped again, waiting as for any other lock, for a holder that lets go. A holder that is committing
// waits for this transaction's read to end, so the retry is kept short: then this transaction gives way
// (its caller rolls back) and the refusal says that both wrote at the same moment.
int Connection::stepWaiting(sqlite3_stmt* st) {
    constexpr qint64 kGiveWayAfterMs = 5000;
    busyGaveUp_ = false;
    int rc = sqlite3_step(st);
    for (int count = 0; (rc & 0xff) == SQLITE_BUSY && !busyGaveUp_; ++count) {
        if (count > 0 && steadyMs() - waitStartedMs_ >= kGiveWayAfterMs) break;
        if (!busyHandler(this, count)) break;
        rc = sqlite3_step(st);
    }
    return rc;
}

bool Connection::bindAll(sqlite3_stmt* st, const QVariantList& params) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    for (int i = 0; i < params.size(); ++i) {
        const int rc = bindDirect(st, i + 1, params[i]);
        if (rc != SQLITE_OK) {
            const QSqlError err = stepError(handleOf(db_), QStringLiteral("Unable to bind parameters"), rc);
            sqlite3_reset(st);
            fail(err);
        }
    }
    return true;
}

// Rows read on the driver's prepared statement directly, each value as the driver gives it (whole
// numbers as 64-bit integers, Null as a null text), column names without their quotes.
std::optional<Recordset> Connection::readDirect(const QString& sql, const QVariantList& params, int maxRows) {
    QSqlQuery& q = checkedStatement(sql, params);
    sqlite3_stmt* st = statementOf(q);
    sqlite3* h = handleOf(db_);
    if (!st || !h) return std::nullopt;
    q.finish();
    bindAll(st, params);
    std::vector<QVariantList> rows;
    int rc = SQLITE_DONE;
    const int n = sqlite3_column_count(st);
    while (maxRows < 0 || static_cast<int>(rows.size()) < maxRows) {
        rc = rows.empty() ? stepWaiting(st) : sqlite3_step(st);
        if (rc != SQLITE_ROW) break;
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_BLOB:
                row << QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
                break;
            case SQLITE_INTEGER: row << static_cast<qlonglong>(sqlite3_column_int64(st, i)); break;
            case SQLITE_FLOAT: row << sqlite3_column_double(st, i); break;
            case SQLITE_NULL: row << QVariant(QMetaType::fromType<QString>()); break;
            default:
                row << QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(st, i)),
                               sqlite3_column_bytes16(st, i) / int(sizeof(QChar)));
            }
        }
        rows.push_back(std::move(row));
        rc = SQLITE_DONE;
    }
    endWait();
    if (rc != SQLITE_DONE) {
        const QSqlError err = stepError(h, QStringLiteral("Unable to fetch row"), sqlite3_reset(st));
        sqlite3_clear_bindings(st);
        fail(err);
    }
    QStringList cols;
    cols.reserve(n);
    for (int i = 0; i < n; ++i)
        cols << QString(reinterpret_cast<const QChar*>(sqlite3_column_name16(st, i))).remove(u'"');
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return Recordset(std::move(cols), std::move(rows));
}

QSqlQuery& Connection::run(const QString& sql, const QVariantList& params) {
    if (backend_ == Backend::PostgreSQL) {
        reconnectIfLost();
        // Outside a transaction a statement lost under way runs once more on a reopened session when it
        // only reads or the server said it had ended the session before running it.
        if (depth_ == 0) {
            retryAllowed_ = true;
            retryReadOnly_ = onlyReads(sql);
            try {
                QSqlQuery& q = runOnce(sql, params);
                retryAllowed_ = false;
                return q;
            } catch (const RunAgain&) {
                retryAllowed_ = false;
                reconnect();
            } catch (...) {
                retryAllowed_ = false;
                throw;
            }
        }
    }
    return runOnce(sql, params);
}

QSqlQuery& Connection::runOnce(const QString& sql, const QVariantList& params) {
    if (backend_ == Backend::PostgreSQL && !pg::isPreparable(sql)) {
        if (!isOpen()) throw AppError(3704, QStringLiteral("Connection"),
                                      QStringLiteral("Operation is not allowed when the object is closed."));
        if (aborted_ && depth_ > 0) {
            if (lostInTransaction_) loseServer(QString());
            throw AppError(QStringLiteral("The transaction was rolled back; no further statement runs in it."));
        }
        // Schema statements run as they are; statements prepared before them are prepared again.
        if (!params.isEmpty())
            throw AppError(-2147217900, QStringLiteral("Connection"), QStringLiteral("Parameter count mismatch"));
        statements_.clear();
        serverColumns_.clear();
        direct_ = std::make_shared<QSqlQuery>(db_);
        const QString mapped = mapNames(backend_, sql);
        if (!execOnServer(*direct_, [&mapped](QSqlQuery& query) { return query.exec(mapped); }))
            failOnServer(direct_->lastError());
        return *direct_;
    }
    QSqlQuery& q = checkedStatement(sql, params);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& p = params[i];
        if (p.metaType() == QMetaType::fromType<Currency>()) q.bindValue(i, p.value<Currency>().toDouble());
        else if (p.metaType().id() == QMetaType::QDateTime) q.bindValue(i, vb::toIso(p.toDateTime()));
        else if (p.metaType().id() == QMetaType::Bool) q.bindValue(i, p.toBool() ? 1 : 0);
        else q.bindValue(i, p);
    }
    if (backend_ == Backend::PostgreSQL && pg::readsSessionValues(sql)) sendSessionValues();
    // A server statement may wait for rows another workstation holds: the windows keep painting and the
    // notice is shown meanwhile, as on the embedded files.
    busyGaveUp_ = false;
    const bool ok =
        backend_ == Backend::PostgreSQL ? execOnServer(q, [](QSqlQuery& query) { return query.exec(); }) : q.exec();
    endWait();
    if (!ok) {
        const QSqlError err = q.lastError();
        q.finish();
        if (backend_ == Backend::PostgreSQL) failOnServer(err);
        fail(err);
    }
    return q;
}

Recordset Connection::query(const QString& sql, const QVariantList& params) { return read(sql, params, -1); }

Recordset Connection::first(const QString& sql, const QVariantList& params) { return read(sql, params, 1); }

Recordset Connection::read(const QString& sql, const QVariantList& params, int maxRows) {
    std::optional<Transaction> own;
    if (writesOutsideTransaction(sql)) own.emplace(*this);
    if (backend_ == Backend::SQLite) {
        std::optional<Recordset> rs = readDirect(sql, params, maxRows);
        if (rs) {
            if (own) own->commit();
            return std::move(*rs);
        }
    }
    QSqlQuery& q = run(sql, params);
    QStringList cols;
    const QSqlRecord rec = q.record();
    if (backend_ == Backend::PostgreSQL) cols = serverColumnNames(sql, rec);
    else
        for (int i = 0; i < rec.count(); ++i) cols << rec.fieldName(i);
    std::vector<QVariantList> rows;
    while ((maxRows < 0 || static_cast<int>(rows.size()) < maxRows) && q.next()) {
        QVariantList row;
        row.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i) row << q.value(i);
        rows.push_back(std::move(row));
    }
    q.finish();
    if (own) own->commit();
    return Recordset(cols, std::move(rows));
}

int Connection::execute(const QString& sql, const QVariantList& params) {
    std::optional<Transaction> own;
    if (writesOutsideTransaction(sql)) own.emplace(*this);
    int n;
    if (backend_ == Backend::SQLite) {
        n = executeDirect(sql, params);
    } else {
        QSqlQuery& q = run(sql, params);
        // The server driver would ask for the session's last sequence value, which fails (and ends the
        // transaction) after an insert into a table that numbers no rows.
        lastInsertId_ = 0;
        n = q.numRowsAffected();
        q.finish();
    }
    if (own) own->commit();
    return n;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    Recordset rs = query(sql, params);
    if (rs.empty() || rs.columns().isEmpty()) return {};
    return rs.value(0);
}

QDateTime Connection::serverNow() const {
    if (backend_ != Backend::PostgreSQL || serverClock()) return serverClockNow();
    const QVariant v = const_cast<Connection*>(this)->scalar(QStringLiteral("SELECT GETDATE()"));
    const QDateTime dt = vb::fromDbValue(v);
    return dt.isValid() ? dt : serverClockNow();
}

namespace {
QVariant convertArg(const ParamDef& def, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (def.type) {
    case ParamType::Text: {
        QString s = v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>().toString() : v.toString();
        if (def.size > 0 && s.size() > def.size) s.truncate(def.size);
        return s;
    }
    case ParamType::Int:
        if (v.metaType().id() == QMetaType::QString) return static_cast<qint64>(vb::Round(vb::Val(v.toString())));
        return static_cast<qint64>(vb::Round(v.toDouble()));
    case ParamType::Double:
        if (v.metaType().id() == QMetaType::QString) return vb::Val(v.toString());
        if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toDouble();
        return v.toDouble();
    case ParamType::Money: return Currency::fromVariant(v).toDouble();
    case ParamType::Bool: return vb::CBool(v) ? 1 : 0;
    case ParamType::DateTime: {
        const QDateTime dt = vb::fromDbValue(v);
        return dt.isValid() ? QVariant(vb::toIso(dt)) : QVariant();
    }
    }
    return v;
}
}  // namespace

Recordset Connection::call(const QString& procedure, const QVariantList& args, QVariantMap* outputs) {
    const Procedure* p = Procedures::instance().find(procedure);
    if (!p) throw AppError(-2147217900, QStringLiteral("Connection"),
                           QStringLiteral("Could not find stored procedure '%1'.").arg(Procedures::bareName(procedure)));
    if (args.size() > static_cast<int>(p->params.size()))
        throw AppError(-2147217900, QStringLiteral("Connection"),
                       QStringLiteral("Procedure or function %1 has too many arguments specified.").arg(p->name));
    QVariantList values;
    for (size_t i = 0; i < p->params.size(); ++i)
        values << (static_cast<int>(i) < args.size() ? convertArg(p->params[i], args[static_cast<int>(i)]) : QVariant());
    ProcArgs pa(&p->params, values);
    Recordset rs = p->body(*this, pa);
    if (outputs)
        for (size_t i = 0; i < p->params.size(); ++i)
            if (p->params[i].output) (*outputs)[p->params[i].name.toUpper()] = pa[static_cast<int>(i)];
    return rs;
}

Recordset Connection::callNamed(const QString& procedure, const QVariantMap& args, QVariantMap* outputs) {
    const Procedure* p = Procedures::instance().find(procedure);
    if (!p) throw AppError(-2147217900, QStringLiteral("Connection"),
                           QStringLiteral("Could not find stored procedure '%1'.").arg(Procedures::bareName(procedure)));
    // The caller's names upper-cased once; the first of two names that differ only in case wins.
    // A name already in upper case with its "@" is taken as it stands, without a copy.
    QHash<QString, const QVariant*> given;
    given.reserve(args.size());
    for (auto it = args.begin(); it != args.end(); ++it) {
        const QString& name = it.key();
        const bool asIs = name.startsWith(u'@') && std::none_of(name.begin(), name.end(), [](QChar c) { return c.isLower(); });
        QString key = asIs ? name : name.toUpper();
        if (!key.startsWith(u'@')) key.prepend(u'@');
        if (!given.contains(key)) given.insert(key, &it.value());
    }
    QVariantList values;
    values.reserve(static_cast<qsizetype>(p->params.size()));
    for (size_t i = 0; i < p->params.size(); ++i) {
        const QVariant* v = given.value(p->keys[i]);
        values << convertArg(p->params[i], v ? *v : QVariant());
    }
    ProcArgs pa(&p->params, values);
    Recordset rs = p->body(*this, pa);
    if (outputs)
        for (size_t i = 0; i < p->params.size(); ++i)
            if (p->params[i].output) (*outputs)[p->params[i].name.toUpper()] = pa[static_cast<int>(i)];
    return rs;
}

bool Connection::hasProcedure(const QString& procedure) const { return Procedures::instance().find(procedure) != nullptr; }

std::vector<ParamDef> Connection::procedureParams(const QString& procedure) const {
    const Procedure* p = Procedures::instance().find(procedure);
    return p ? p->params : std::vector<ParamDef>{};
}

void Connection::BeginTrans() {
    if (depth_ == 0) {
        refuseWritesIfDamaged();
        if (waitingForLock()) throw busyDuringWait();
        reconnectIfLost();
        takeWriterLock();
        QSqlQuery q(db_);
        bool ok = q.exec(QStringLiteral("BEGIN"));
        if (!ok && isLostConnection(q.lastError())) {
            // Nothing was begun on a session found gone: begin on a reopened one.
            lost_ = true;
            reconnect();
            q = QSqlQuery(db_);
            ok = q.exec(QStringLiteral("BEGIN"));
        }
        endWait();
        if (!ok) {
            releaseWriterLock();
            backend_ == Backend::PostgreSQL ? failOnServer(q.lastError()) : fail(q.lastError());
        }
        if (!checkNoFileMoved()) {
            q.exec(QStringLiteral("ROLLBACK"));
            releaseWriterLock();
            refuseWritesIfDamaged();
        }
        aborted_ = false;
        if (sqlite3* h = handleOf(db_)) changesAtBegin_ = sqlite3_total_changes64(h);
    }
    ++depth_;
}

namespace {
// The session went while its commit was under way: whether the server committed is not known.
AppError lostWhileSavingError() {
    return AppError(kServerConnectionLost, QStringLiteral("Connection"),
                    QStringLiteral("The connection to the server was lost while saving; look in the posted "
                                   "list whether it was saved before saving again."));
}
}  // namespace

void Connection::CommitTrans() {
    if (depth_ == 0) throw AppError(QStringLiteral("No transaction is active."));
    --depth_;
    if (aborted_) {
        const bool lost = lostInTransaction_;
        if (depth_ == 0) aborted_ = lostInTransaction_ = false;
        if (lost) throw lostServerError(true);
        throw AppError(QStringLiteral("The transaction was rolled back."));
    }
    if (depth_ > 0) return;
    QSqlQuery q(db_);
    busyGaveUp_ = false;
    const bool ok = q.exec(QStringLiteral("COMMIT"));
    endWait();
    if (!ok) {
        const QSqlError err = q.lastError();
        if (isLostConnection(err)) {
            lost_ = true;
            sessionValuesSent_ = false;
            // Ended for sitting idle in the transaction: the commit never arrived. Otherwise whether the
            // server committed before the session went is not known.
            if (err.nativeErrorCode() == QStringLiteral("25P03")) throw lostServerError(true);
            throw lostWhileSavingError();
        }
        q.exec(QStringLiteral("ROLLBACK"));
        releaseWriterLock();
        if (backend_ == Backend::PostgreSQL) failOnServer(err);
        fail(err);
    }
    releaseWriterLock();
    // After a large change (a hospital filled, a big import) the planner's statistics follow it.
    if (sqlite3* h = handleOf(db_); h && sqlite3_total_changes64(h) - changesAtBegin_ >= 10000) refreshStatistics(true);
}

namespace {
// A value as the server's text protocol takes it, converted as the prepared statements bind it.
std::optional<QByteArray> serverText(const QVariant& p) {
    if (!p.isValid() || p.isNull()) return std::nullopt;
    if (p.metaType() == QMetaType::fromType<Currency>()) return QByteArray::number(p.value<Currency>().toDouble(), 'g', 17);
    switch (p.metaType().id()) {
    case QMetaType::QDateTime: return vb::toIso(p.toDateTime()).toUtf8();
    case QMetaType::Bool: return QByteArray(p.toBool() ? "1" : "0");
    case QMetaType::Double: return QByteArray::number(p.toDouble(), 'g', 17);
    default: return p.toString().toUtf8();
    }
}
}  // namespace

QVariant Connection::commitAfter(const QString& sql, const QVariantList& params, const QString& confirm) {
    const ClientLibrary& pq = clientLibrary();
    PGconn* handle = backend_ == Backend::PostgreSQL && depth_ == 1 && !aborted_ && !lost_ && pq.pipeline ? serverHandle(db_) : nullptr;
    // Whatever happens, this transaction level ends here: committed, or rolled back when anything fails.
    const auto ordinary = [&] {
        QVariant value;
        try {
            value = scalar(sql, params);
        } catch (...) {
            RollbackTrans();
            throw;
        }
        CommitTrans();
        if (!confirm.isEmpty()) execute(confirm);
        return value;
    };
    if (!handle || pg::placeholderCount(sql) != params.size() || pq.status(handle) != CONNECTION_OK) return ordinary();
    if (pg::readsSessionValues(sql)) {
        try {
            sendSessionValues();
        } catch (...) {
            RollbackTrans();
            throw;
        }
    }
    const QByteArray text = pg::numberedPlaceholders(mapNames(backend_, sql)).toUtf8();
    const QByteArray confirmText = mapNames(backend_, confirm).toUtf8();
    std::vector<std::optional<QByteArray>> texts;
    for (const QVariant& p : params) texts.push_back(serverText(p));
    std::vector<const char*> values;
    for (const auto& t : texts) values.push_back(t ? t->constData() : nullptr);

    struct Outcome {
        bool sent = false, answered = false, committed = false, lost = false;
        QVariant value;
        QString state, message;
    } out;
    const auto exchange = [&](QSqlQuery&) {
        // The driver reads the end of a statement's answer only before its next statement: read it here.
        while (PGresult* rest = pq.getResult(handle)) pq.clear(rest);
        // A connection still busy with an earlier answer takes no pipeline: nothing is sent then.
        if (!pq.enterPipelineMode(handle)) return true;
        out.sent = pq.sendQueryParams(handle, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0) &&
                   pq.sendQueryParams(handle, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) &&
                   (confirmText.isEmpty() ||
                    pq.sendQueryParams(handle, confirmText.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)) &&
                   pq.pipelineSync(handle);
        // The answers come statement by statement, each ended by an empty one, then the pipeline's end.
        int statement = 0;
        for (int idle = 0; out.sent && idle < 3;) {
            PGresult* r = pq.getResult(handle);
            if (!r) {
                // More empty answers in a row than statements mean the session is gone.
                if (pq.status(handle) == CONNECTION_BAD) break;
                ++statement;
                ++idle;
                continue;
            }
            idle = 0;
            const ExecStatusType st = pq.resultStatus(r);
            if (st == PGRES_PIPELINE_SYNC) {
                pq.clear(r);
                break;
            }
            if (statement == 2) {
                // The commit stands; the server writes it to disk by itself a moment later.
                if (st == PGRES_FATAL_ERROR)
                    qWarning("The confirmation after a commit failed: %s", pq.resultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
            } else if (st == PGRES_FATAL_ERROR && out.state.isEmpty()) {
                const char* code = pq.resultErrorField(r, PG_DIAG_SQLSTATE);
                const char* primary = pq.resultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
                out.state = QString::fromUtf8(code ? code : "");
                out.message = QString::fromUtf8(primary ? primary : pq.errorMessage(handle));
            } else if (statement == 0 && (st == PGRES_TUPLES_OK || st == PGRES_SINGLE_TUPLE)) {
                if (!out.answered && pq.ntuples(r) > 0) {
                    out.answered = true;
                    if (!pq.getisnull(r, 0, 0)) out.value = QString::fromUtf8(pq.getvalue(r, 0, 0));
                }
            } else if (statement == 1 && st == PGRES_COMMAND_OK) {
                out.committed = qstrcmp(pq.cmdStatus(r), "COMMIT") == 0;
            }
            pq.clear(r);
        }
        out.lost = pq.status(handle) == CONNECTION_BAD;
        if (!out.lost) pq.exitPipelineMode(handle);
        return true;
    };
    QSqlQuery unused(db_);
    std::exception_ptr waitError;
    try {
        execOnServer(unused, exchange);
    } catch (...) {
        // The wait was given up; what the server did is read below all the same.
        waitError = std::current_exception();
    }
    endWait();
    // Nothing went out: the ordinary road.
    if (!out.sent && !out.lost && !waitError) return ordinary();
    // Committed, and (when asked) confirmed on disk or by a server that answered after the commit.
    if (out.committed && (confirm.isEmpty() || !out.lost)) {
        --depth_;
        releaseWriterLock();
        return out.value;
    }
    if (out.lost) {
        --depth_;
        lost_ = true;
        sessionValuesSent_ = false;
        aborted_ = lostInTransaction_ = false;
        // Whether the server committed (or, committed, wrote it to disk) before the session went is not known.
        throw lostWhileSavingError();
    }
    // The statement failed (or the wait was given up): the server skipped the commit; the transaction is
    // rolled back here.
    RollbackTrans();
    if (waitError) std::rethrow_exception(waitError);
    if (out.state.isEmpty()) throw AppError(QStringLiteral("The transaction was rolled back."));
    failOnServer(QSqlError(QString(), out.message, QSqlError::StatementError, out.state));
}

QVariant Connection::privateScalar(const QString& sql, const QVariantList& params) {
    if (backend_ != Backend::PostgreSQL) return scalar(sql, params);
    reconnectIfLost();
    const ClientLibrary& pq = clientLibrary();
    PGconn* handle = pq.pipeline ? serverHandle(db_) : nullptr;
    // The driver's own road would write the values into the statement's text: nothing is sent then.
    if (!handle)
        throw AppError(-2147217900, QStringLiteral("Connection"),
                       QStringLiteral("The server's client library (libpq 14 or later) cannot be used, so no password "
                                      "is sent."));
    if (aborted_ && depth_ > 0) {
        if (lostInTransaction_) loseServer(QString());
        throw AppError(QStringLiteral("The transaction was rolled back; no further statement runs in it."));
    }
    if (waitingForLock()) throw busyDuringWait();
    if (pg::placeholderCount(sql) != params.size())
        throw AppError(-2147217900, QStringLiteral("Connection"), QStringLiteral("Parameter count mismatch"));
    const QByteArray text = pg::numberedPlaceholders(mapNames(backend_, sql)).toUtf8();
    std::vector<std::optional<QByteArray>> texts;
    for (const QVariant& p : params) texts.push_back(serverText(p));
    std::vector<const char*> values;
    for (const auto& t : texts) values.push_back(t ? t->constData() : nullptr);
    QVariant value;
    QString state, message;
    const auto exchange = [&](QSqlQuery&) {
        // The driver reads the end of a statement's answer only before its next statement: read it here.
        while (PGresult* rest = pq.getResult(handle)) pq.clear(rest);
        if (!pq.sendQueryParams(handle, text.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0)) {
            message = QString::fromUtf8(pq.errorMessage(handle));
            return false;
        }
        bool answered = false;
        while (PGresult* r = pq.getResult(handle)) {
            const ExecStatusType st = pq.resultStatus(r);
            if (st == PGRES_TUPLES_OK && !answered && pq.ntuples(r) > 0) {
                answered = true;
                if (!pq.getisnull(r, 0, 0)) {
                    const QString v = QString::fromUtf8(pq.getvalue(r, 0, 0));
                    constexpr Oid kBoolean = 16;
                    value = pq.ftype(r, 0) == kBoolean ? QVariant(v == u't') : QVariant(v);
                }
            } else if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK && message.isEmpty()) {
                const char* code = pq.resultErrorField(r, PG_DIAG_SQLSTATE);
                const char* primary = pq.resultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
                state = QString::fromUtf8(code ? code : "");
                message = QString::fromUtf8(primary ? primary : pq.errorMessage(handle));
            }
            pq.clear(r);
        }
        return message.isEmpty();
    };
    QSqlQuery unused(db_);
    const bool ok = execOnServer(unused, exchange);
    endWait();
    if (!ok) failOnServer(QSqlError(QString(), message, QSqlError::StatementError, state));
    return value;
}

void Connection::RollbackTrans() {
    if (depth_ == 0) return;
    if (!aborted_) {
        // A lost session's transaction went with it.
        if (!lost_) QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
        releaseWriterLock();
        aborted_ = true;
        sessionValuesSent_ = false;
    }
    if (--depth_ == 0) aborted_ = lostInTransaction_ = false;
}

Transaction::~Transaction() {
    if (!done_) c_.RollbackTrans();
}

void Transaction::commit() {
    done_ = true;
    c_.CommitTrans();
}

QVariant Transaction::commitAfter(const QString& sql, const QVariantList& params, const QString& confirm) {
    done_ = true;
    return c_.commitAfter(sql, params, confirm);
}

bool Connection::hasServerFunction(const QString& signature) {
    if (backend_ != Backend::PostgreSQL) return false;
    const auto it = serverFunctions_.constFind(signature);
    if (it != serverFunctions_.constEnd()) return *it;
    const bool has = scalar(QStringLiteral("SELECT to_regprocedure(?) IS NOT NULL"), {signature}).toBool();
    serverFunctions_.insert(signature, has);
    return has;
}

// ---- procedures registry

QVariant ProcArgs::value(const QString& name) const {
    const int i = indexOf(name);
    return i < 0 ? QVariant() : values_[i];
}
int ProcArgs::indexOf(const QString& name) const {
    // Compared without regard to case and without copies: procedures ask for their arguments by name
    // on every call.
    QStringView want(name);
    if (want.startsWith(u'@')) want = want.mid(1);
    for (size_t i = 0; i < defs_->size(); ++i) {
        QStringView have((*defs_)[i].name);
        if (!have.startsWith(u'@')) continue;
        if (have.mid(1).compare(want, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    return -1;
}
QString ProcArgs::text(int i) const { return i < count() ? values_[i].toString() : QString(); }
QString ProcArgs::text(const QString& name) const { return value(name).toString(); }
double ProcArgs::number(int i) const { return i < count() ? values_[i].toDouble() : 0.0; }
double ProcArgs::number(const QString& name) const { return value(name).toDouble(); }
bool ProcArgs::flag(const QString& name) const { return vb::CBool(value(name)); }
void ProcArgs::setOutput(const QString& name, const QVariant& v) {
    const int i = indexOf(name);
    if (i >= 0) values_[i] = v;
}

Procedures& Procedures::instance() {
    static Procedures p;
    return p;
}

QString Procedures::bareName(const QString& name) {
    QString n = name.trimmed();
    const int dots = n.lastIndexOf(u'.');
    if (dots >= 0) n = n.mid(dots + 1);
    return n;
}

void Procedures::add(Procedure p) {
    p.keys.clear();
    for (const ParamDef& d : p.params) {
        QString k = d.name.toUpper();
        if (!k.startsWith(u'@')) k.prepend(u'@');
        p.keys.push_back(k);
    }
    const QString key = p.name.toUpper();
    const auto it = index_.constFind(key);
    if (it != index_.constEnd()) {
        procs_[it.value()] = std::move(p);
        return;
    }
    index_.insert(key, procs_.size());
    procs_.push_back(std::move(p));
}

const Procedure* Procedures::find(const QString& name) const {
    const auto it = index_.constFind(bareName(name).toUpper());
    return it == index_.constEnd() ? nullptr : &procs_[it.value()];
}

}  // namespace rv::db
