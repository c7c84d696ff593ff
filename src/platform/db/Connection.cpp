#include "platform/db/Connection.h"
#include "platform/AppError.h"
#include "platform/Currency.h"
#include "platform/Vb.h"
#include "platform/db/Procedures.h"
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <map>
#include <sqlite3.h>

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

std::map<QString, std::weak_ptr<Connection>>& openConnections() {
    static std::map<QString, std::weak_ptr<Connection>> m;
    return m;
}

QMap<QString, QString> parseConnectionString(const QString& cs) {
    QMap<QString, QString> out;
    for (const QString& part : cs.split(u';', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(u'=');
        if (eq < 0) continue;
        out.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return out;
}

// Case-insensitive, trailing blanks ignored: how the hospital server compares text keys.
int hospitalCollation(void*, int n1, const void* p1, int n2, const void* p2) {
    const auto* a = static_cast<const unsigned char*>(p1);
    const auto* b = static_cast<const unsigned char*>(p2);
    while (n1 > 0 && a[n1 - 1] == ' ') --n1;
    while (n2 > 0 && b[n2 - 1] == ' ') --n2;
    bool ascii = true;
    for (int i = 0; i < n1 && ascii; ++i) ascii = a[i] < 128;
    for (int i = 0; i < n2 && ascii; ++i) ascii = b[i] < 128;
    if (!ascii) {
        const QString sa = QString::fromUtf8(reinterpret_cast<const char*>(a), n1);
        const QString sb = QString::fromUtf8(reinterpret_cast<const char*>(b), n2);
        return sa.compare(sb, Qt::CaseInsensitive);
    }
    const int n = std::min(n1, n2);
    for (int i = 0; i < n; ++i) {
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

sqlite3* handleOf(QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// Placeholders of a prepared statement; -1 when the driver does not tell.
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
    if (provider.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) != 0)
        throw AppError(3706, QStringLiteral("Connection"),
                       QStringLiteral("Provider cannot be found. It may not be properly installed."));
    std::shared_ptr<Connection> c(new Connection);
    c->connectionString_ = connectionString;
    c->openSqlite(kv.value(QStringLiteral("data source")));
    openConnections()[connectionString] = c;
    return c;
}

void Connection::openSqlite(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !QFileInfo::exists(dir.filePath(QStringLiteral("INVENTORY.db"))))
        throw AppError(3705, QStringLiteral("Connection"),
                       QStringLiteral("Cannot open database \"INVENTORY\" requested by the login. The login failed."));
    static int counter = 0;
    qtName_ = QStringLiteral("rivanta-%1").arg(++counter);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName_);
    db_.setDatabaseName(dir.filePath(QStringLiteral("INVENTORY.db")));
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(commandTimeout_ * 1000));
    if (!db_.open())
        throw AppError(3705, QStringLiteral("Connection"), db_.lastError().text());
    registerHospitalFunctions(db_);
    QSqlQuery q(db_);
    for (const QString& name : namedDatabases()) {
        if (name == QStringLiteral("INVENTORY")) continue;
        const QString file = dir.filePath(name + QStringLiteral(".db"));
        if (!QFileInfo::exists(file))
            throw AppError(3705, QStringLiteral("Connection"),
                           QStringLiteral("Cannot open database \"%1\".").arg(name));
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name));
        q.addBindValue(file);
        if (!q.exec()) throw AppError(3705, QStringLiteral("Connection"), q.lastError().text());
    }
    // Only the rollback journal commits a transaction over several attached files atomically.
    for (const QString& name : namedDatabases()) {
        const QString schema = name == QStringLiteral("INVENTORY") ? QStringLiteral("main") : name;
        q.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(schema));
        q.exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(schema));
    }
}

Connection::~Connection() { close(); }

bool Connection::isOpen() const { return db_.isValid() && db_.isOpen(); }

void Connection::close() {
    if (!db_.isValid()) return;
    statements_.clear();
    if (depth_ > 0) {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("ROLLBACK"));
        depth_ = 0;
    }
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(qtName_);
    auto& m = openConnections();
    auto it = m.find(connectionString_);
    if (it != m.end() && it->second.expired()) m.erase(it);
}

void Connection::setCommandTimeout(int seconds) {
    commandTimeout_ = seconds;
    if (sqlite3* h = handleOf(db_)) sqlite3_busy_timeout(h, seconds * 1000);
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

QSqlQuery& Connection::run(const QString& sql, const QVariantList& params) {
    if (!isOpen()) throw AppError(3704, QStringLiteral("Connection"),
                                  QStringLiteral("Operation is not allowed when the object is closed."));
    if (aborted_ && depth_ > 0)
        throw AppError(QStringLiteral("The transaction was rolled back; no further statement runs in it."));
    std::shared_ptr<QSqlQuery> cached = statements_.value(sql);
    if (!cached) {
        auto q = std::make_shared<QSqlQuery>(db_);
        q->setForwardOnly(true);
        if (!q->prepare(mapNames(sql)))
            throw AppError(-2147217900, QStringLiteral("Connection"), q->lastError().text());
        if (statements_.size() >= 256) statements_.clear();  // statement texts built per call stay bounded
        statements_.insert(sql, q);
        cached = std::move(q);
    }
    QSqlQuery& q = *cached;
    // A reused query keeps its earlier values: a short list must fail, not run with stale ones.
    const int expected = placeholderCount(q);
    if (expected >= 0 && expected != params.size())
        throw AppError(-2147217900, QStringLiteral("Connection"), QStringLiteral("Parameter count mismatch"));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& p = params[i];
        if (p.metaType() == QMetaType::fromType<Currency>()) q.bindValue(i, p.value<Currency>().toDouble());
        else if (p.metaType().id() == QMetaType::QDateTime) q.bindValue(i, vb::toIso(p.toDateTime()));
        else if (p.metaType().id() == QMetaType::Bool) q.bindValue(i, p.toBool() ? 1 : 0);
        else q.bindValue(i, p);
    }
    if (!q.exec()) {
        const QString err = q.lastError().text();
        q.finish();
        throw AppError(-2147217900, QStringLiteral("Connection"), err);
    }
    return q;
}

Recordset Connection::query(const QString& sql, const QVariantList& params) {
    QSqlQuery& q = run(sql, params);
    QStringList cols;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) cols << rec.fieldName(i);
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i) row << q.value(i);
        rows.push_back(std::move(row));
    }
    q.finish();
    return Recordset(cols, std::move(rows));
}

int Connection::execute(const QString& sql, const QVariantList& params) {
    QSqlQuery& q = run(sql, params);
    lastInsertId_ = q.lastInsertId().toLongLong();
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    Recordset rs = query(sql, params);
    if (rs.empty() || rs.columns().isEmpty()) return {};
    return rs.value(0);
}

QDateTime Connection::serverNow() const { return serverClockNow(); }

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
    QHash<QString, const QVariant*> given;
    given.reserve(args.size());
    for (auto it = args.begin(); it != args.end(); ++it) {
        QString key = it.key().toUpper();
        if (!key.startsWith(u'@')) key.prepend(u'@');
        if (!given.contains(key)) given.insert(key, &it.value());
    }
    QVariantList values;
    values.reserve(static_cast<qsizetype>(p->params.size()));
    for (const ParamDef& def : p->params) {
        const QVariant* v = given.value(def.name.toUpper());
        values << convertArg(def, v ? *v : QVariant());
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
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw AppError(-2147217900, QStringLiteral("Connection"), q.lastError().text());
        aborted_ = false;
    }
    ++depth_;
}

void Connection::CommitTrans() {
    if (depth_ == 0) throw AppError(QStringLiteral("No transaction is active."));
    --depth_;
    if (aborted_) {
        if (depth_ == 0) aborted_ = false;
        throw AppError(QStringLiteral("The transaction was rolled back."));
    }
    if (depth_ > 0) return;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString err = q.lastError().text();
        q.exec(QStringLiteral("ROLLBACK"));
        throw AppError(-2147217900, QStringLiteral("Connection"), err);
    }
}

void Connection::RollbackTrans() {
    if (depth_ == 0) return;
    if (!aborted_) {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("ROLLBACK"));
        aborted_ = true;
    }
    if (--depth_ == 0) aborted_ = false;
}

Transaction::~Transaction() {
    if (!done_) c_.RollbackTrans();
}

void Transaction::commit() {
    done_ = true;
    c_.CommitTrans();
}

// ---- procedures registry

QVariant ProcArgs::value(const QString& name) const {
    const int i = indexOf(name);
    return i < 0 ? QVariant() : values_[i];
}
int ProcArgs::indexOf(const QString& name) const {
    QString want = name.toUpper();
    if (!want.startsWith(u'@')) want.prepend(u'@');
    for (size_t i = 0; i < defs_->size(); ++i)
        if ((*defs_)[i].name.toUpper() == want) return static_cast<int>(i);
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
