#include "database/HospitalDatabase.h"
#include "database/procedures/AllProcedures.h"
#include "database/procedures/MonitorProcedures.h"
#include "platform/AppError.h"
#include "platform/ToldError.h"
#include "platform/db/Connection.h"
#include "platform/db/EmbeddedFolder.h"
#include "platform/db/OpenHook.h"
#include "platform/db/Postgres.h"
#include "platform/db/SqlScript.h"
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static void initDatabaseResources() { Q_INIT_RESOURCE(database); }

namespace rv::database {

namespace {
QString readResource(const QString& path) {
    initDatabaseResources();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Missing database resource %1").arg(path));
    return QString::fromUtf8(f.readAll());
}


// RIVANTA_DEMO_LARGE=1 builds the larger hospital that shows whether the lists stay fast.
DemoOptions demoOptions() {
    DemoOptions options;
    if (qEnvironmentVariableIntValue("RIVANTA_DEMO_LARGE") == 1) {
        options.extraAdmittedPatients = 2000;
        options.extraPendingRequestLines = 20000;
        options.extraItems = 20000;
    }
    // RIVANTA_DEMO_CLIENT=KELSY builds the demo hospital as a client with unit-dose dispensing.
    options.clientCode = qEnvironmentVariable("RIVANTA_DEMO_CLIENT").trimmed();
    // RIVANTA_DEMO_BRANTLE=1 builds it as a hospital whose console serves take-home medicines and refills.
    options.brantle = qEnvironmentVariableIntValue("RIVANTA_DEMO_BRANTLE") == 1;
    return options;
}

void runScriptOn(QSqlDatabase& db, const QString& script) {
    QSqlQuery q(db);
    for (const QString& stmt : db::splitSqlScript(script))
        if (!q.exec(stmt))
            throw AppError(QStringLiteral("%1\n%2").arg(q.lastError().text(), stmt.left(200)));
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Told in words at the log-on, as they are: the folder, the disk or the lock file is named.
[[noreturn]] void buildFailed(const QString& folder, const QString& what) {
    throw ToldError(QStringLiteral("The new hospital database could not be built in \"%1\" (%2). Nothing was left "
                                  "in its place; free some space or make the folder writable, then start again.")
                       .arg(native(folder), what));
}

QString systemWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A new hospital is built beside its folder: an account that may not write the folder holding it is told so.
[[noreturn]] void parentNotWritable(const QString& folder, int error) {
    const QString parent = QFileInfo(folder).absolutePath();
    throw ToldError(QStringLiteral("The new hospital database could not be built in \"%1\": the folder \"%2\" that holds "
                                  "it cannot be written%3 (%4), and a new hospital is built beside the database folder, "
                                  "then moved into place. Let this account write to \"%2\", then start again.")
                       .arg(native(folder), native(parent),
                            error == EROFS ? QString() : QStringLiteral(" by this account"), systemWords(error)));
}

bool cannotWrite(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// Writes what the system still holds of a file or folder to the disk.
bool syncPath(const QString& path, bool folder) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool setMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// One file of the schema, built as <name>.db in `dir`; every step's answer is checked.
void buildFile(const QString& dir, const QString& name) {
    const QString file = QDir(dir).filePath(name + QStringLiteral(".db"));
    const QString cname = QStringLiteral("rivanta-create-%1").arg(name);
    QString failure;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), cname);
        raw.setDatabaseName(file);
        if (!raw.open()) {
            failure = raw.lastError().text();
        } else {
            try {
                db::registerHospitalFunctions(raw);
                QSqlQuery q(raw);
                if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) || !q.exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
                    !q.exec(QStringLiteral("BEGIN")))
                    throw AppError(q.lastError().text());
                runScriptOn(raw, readResource(QStringLiteral(":/database/schema/%1.sql").arg(name)));
                if (!q.exec(QStringLiteral("COMMIT"))) {
                    const QString e = q.lastError().text();
                    q.exec(QStringLiteral("ROLLBACK"));
                    throw AppError(e);
                }
            } catch (const std::exception& e) {
                failure = describe(e);
            }
            raw.close();
        }
    }
    QSqlDatabase::removeDatabase(cname);
    if (!failure.isEmpty()) buildFailed(dir, QStringLiteral("%1: %2").arg(name, failure));
    if (!setMode(file, 0600)) buildFailed(dir, QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
}

// The tables each named database's schema creates, so that the data layer can tell our files apart.
void registerSchemaTables() {
    static const QRegularExpression create(QStringLiteral(R"(CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?\[?(\w+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : db::namedDatabases()) {
        QStringList tables;
        auto it = create.globalMatch(readResource(QStringLiteral(":/database/schema/%1.sql").arg(name)));
        while (it.hasNext()) tables << it.next().captured(1);
        db::setSchemaTables(name, tables);
    }
}

const QString kOpenLinesTable = QStringLiteral("tbNurseCommOpenLines");

bool isTrigger(const QString& stmt) {
    static const QRegularExpression trigger(QStringLiteral(R"(^\s*CREATE\s+TRIGGER\b)"), QRegularExpression::CaseInsensitiveOption);
    return trigger.match(stmt).hasMatch();
}

// The server keeps the open lines per patient with one trigger function of its own.
const QStringList kServerOpenLineTriggers{
    QStringLiteral(
        "CREATE OR REPLACE FUNCTION station.nurse_comm_open_lines() RETURNS trigger LANGUAGE plpgsql AS $$\n"
        "BEGIN\n"
        "  IF TG_OP <> 'INSERT' AND OLD.revenueid IS NOT NULL AND OLD.idnum IS NOT NULL AND OLD.issueddate IS NULL\n"
        "     AND COALESCE(OLD.chargeslip, '') = '' AND COALESCE(OLD.recordstatus, '') NOT IN ('X', 'C')\n"
        "     AND COALESCE(OLD.isrefill, 0) = 0 THEN\n"
        "    UPDATE station.tbnursecommopenlines SET openlines = openlines - 1\n"
        "      WHERE revenueid = OLD.revenueid AND idnum = OLD.idnum;\n"
        "    DELETE FROM station.tbnursecommopenlines\n"
        "      WHERE revenueid = OLD.revenueid AND idnum = OLD.idnum AND openlines <= 0;\n"
        "  END IF;\n"
        "  IF TG_OP <> 'DELETE' AND NEW.revenueid IS NOT NULL AND NEW.idnum IS NOT NULL AND NEW.issueddate IS NULL\n"
        "     AND COALESCE(NEW.chargeslip, '') = '' AND COALESCE(NEW.recordstatus, '') NOT IN ('X', 'C')\n"
        "     AND COALESCE(NEW.isrefill, 0) = 0 THEN\n"
        "    INSERT INTO station.tbnursecommopenlines (revenueid, idnum, openlines) VALUES (NEW.revenueid, NEW.idnum, 1)\n"
        "      ON CONFLICT (revenueid, idnum) DO UPDATE SET openlines = station.tbnursecommopenlines.openlines + 1;\n"
        "  END IF;\n"
        "  RETURN NULL;\n"
        "END $$"),
    QStringLiteral("DROP TRIGGER IF EXISTS trnursecommopenlines ON station.tbnursecommunicationfile"),
    QStringLiteral("CREATE TRIGGER trnursecommopenlines AFTER INSERT OR DELETE OR UPDATE OF revenueid, idnum, "
                   "issueddate, chargeslip, recordstatus, isrefill ON station.tbnursecommunicationfile "
                   "FOR EACH ROW EXECUTE FUNCTION station.nurse_comm_open_lines()"),
};

// The schema of a named database for the server: the embedded triggers stay behind.
QString serverSchemaScript(const QString& name) {
    QString out;
    for (const QString& stmt : db::splitSqlScript(readResource(QStringLiteral(":/database/schema/%1.sql").arg(name))))
        if (!isTrigger(stmt)) out += stmt + QStringLiteral(";\n");
    return out;
}

// Two workstations (or set-ups) opening an older hospital at once: on the server the second waits here,
// inside its transaction, until the first has committed what it added, and then looks again. (The
// embedded transaction holds the writer's lock already.)
void waitForOtherUpgrades(db::Connection& c) {
    if (c.backend() == db::Backend::PostgreSQL) c.scalar(QStringLiteral("SELECT 1 FROM pg_advisory_xact_lock(?)"), {db::pg::kUpgradeLock});
}

// On the server, what an open adds is made as the schemas' owner, like the rest of the hospital (by SET ROLE,
// which a member of the owner role may do whether or not it inherits the role's rights).
void actAsSchemaOwner(db::Connection& c) {
    QString owner = c.query(QStringLiteral("SELECT pg_get_userbyid(nspowner) AS o FROM pg_namespace WHERE nspname = ?"),
                            {QStringLiteral("inventory")})
                        .text(QStringLiteral("o"));
    c.execute(QStringLiteral("SET LOCAL ROLE \"%1\"").arg(owner.replace(u'"', QStringLiteral("\"\""))));
}

// The server helpers' statements and questions, on the open's own connection (inside its transaction).
std::function<void(const QString&)> runOn(db::Connection& c) {
    return [&c](const QString& stmt) { c.execute(stmt); };
}
std::function<QStringList(const QString&, const QVariantList&)> firstColumnOn(db::Connection& c) {
    return [&c](const QString& sql, const QVariantList& params) {
        const db::Recordset rs = c.query(sql, params);
        QStringList out;
        for (const QVariantList& row : rs.rows()) out << row.value(0).toString();
        return out;
    };
}

// The workstation role reads and writes what an open added as the set-up lets it, from its commit on.
void grantWorkstationsAtOpen(db::Connection& c, const QList<db::pg::AddedPiece>& added) {
    db::pg::grantRightsOnAddedAtOpen(runOn(c), firstColumnOn(c), added);
}

// The earlier version's views the set-up's own open made again, for its words; null outside that open.
QStringList* remadeViews = nullptr;

// Whether the open lines per patient are kept by their triggers.
bool haveOpenLineCounts(db::Connection& c) {
    const bool server = c.backend() == db::Backend::PostgreSQL;
    const db::Recordset have =
        server ? c.query(QStringLiteral("SELECT COUNT(*) AS n FROM pg_trigger t JOIN pg_class r ON r.oid = t.tgrelid "
                                        "JOIN pg_namespace s ON s.oid = r.relnamespace WHERE s.nspname = ? AND t.tgname = ?"),
                         {QStringLiteral("station"), QStringLiteral("trnursecommopenlines")})
               : c.query(QStringLiteral("SELECT COUNT(*) AS n FROM STATION..sqlite_master WHERE type = ? AND name IN "
                                        "(?, ?, ?, ?)"),
                         {QStringLiteral("trigger"), QStringLiteral("trNurseCommOpenInsert"), QStringLiteral("trNurseCommOpenDelete"),
                          QStringLiteral("trNurseCommOpenUpdateOld"), QStringLiteral("trNurseCommOpenUpdateNew")});
    return static_cast<int>(have.number(QStringLiteral("n"))) == (server ? 1 : 4);
}

// A hospital built before the open lines were kept per patient gets their table and triggers, filled
// from the lines as they stand, in one transaction; two workstations doing it at once end the same.
void ensureOpenLineCounts(db::Connection& c) {
    if (haveOpenLineCounts(c)) return;
    const bool server = c.backend() == db::Backend::PostgreSQL;
    QStringList steps;
    for (const QString& stmt : db::splitSqlScript(readResource(QStringLiteral(":/database/schema/STATION.sql")))) {
        if (!stmt.contains(kOpenLinesTable, Qt::CaseInsensitive)) continue;
        if (isTrigger(stmt)) {
            // Named in its own database, where its table and the names in its body are found.
            static const QRegularExpression name(QStringLiteral(R"(\bTRIGGER\s+IF\s+NOT\s+EXISTS\s+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
            if (!server) steps << QString(stmt).replace(name, QStringLiteral("TRIGGER IF NOT EXISTS STATION.."));
            continue;
        }
        // The table, named in its own database.
        QString table = server ? db::pg::schemaScript(stmt) : stmt;
        table.replace(kOpenLinesTable, QStringLiteral("STATION..") + kOpenLinesTable);
        steps << table;
    }
    if (server) steps << kServerOpenLineTriggers;
    db::Transaction t(c);
    waitForOtherUpgrades(c);
    if (haveOpenLineCounts(c)) {
        t.commit();
        return;
    }
    // As the owner, unless an earlier set-up left the trigger's function to the superuser who ran it: only
    // its owner may replace it.
    if (server && c.query(QStringLiteral("SELECT 1 AS x FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                         "WHERE n.nspname = 'station' AND p.proname = 'nurse_comm_open_lines' "
                                         "AND p.proowner <> n.nspowner"))
                      .rows()
                      .empty())
        actAsSchemaOwner(c);
    for (const QString& stmt : steps) c.execute(stmt);
    c.execute(QStringLiteral("DELETE FROM STATION..tbNurseCommOpenLines"));
    c.execute(QStringLiteral("INSERT INTO STATION..tbNurseCommOpenLines (RevenueID, IDNum, OpenLines) "
                             "SELECT c.RevenueID, c.IDNum, COUNT(*) FROM STATION..tbNurseCommunicationFile c "
                             "WHERE c.RevenueID IS NOT NULL AND c.IDNum IS NOT NULL AND ") +
              procedures::openRequestLineTest() + QStringLiteral(" GROUP BY c.RevenueID, c.IDNum"));
    if (server) grantWorkstationsAtOpen(c, {{QStringLiteral("station"), kOpenLinesTable, {}}});
    t.commit();
}

// What the schema builds that a hospital built by an earlier version of the program may lack: a table
// (with the indexes made on it), a view, or a column added to a table after it was first made. A view
// that lacks a column of the schema's is an earlier version's and is made again.
struct SchemaPiece {
    QString database, table, column;  // in lower case; column empty: the table itself
    QString name;                     // as the schema writes it: INVENTORY..tbInvent.MacDiscPercent
    QString statement;
    QStringList indexes;
    QSet<QString> viewColumns;        // a view's columns, in lower case; empty for a table
};

// The columns a CREATE VIEW statement names: the aliases (or last names) of its outermost select list.
QSet<QString> viewColumns(const QString& stmt) {
    static const QRegularExpression head(QStringLiteral(R"(^\s*CREATE\s+VIEW\s+\S+\s+AS\s+SELECT\s)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression from(QStringLiteral(R"(^FROM\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression name(QStringLiteral(R"((\w+)\W*$)"));
    const auto m = head.match(stmt);
    if (!m.hasMatch()) return {};
    QSet<QString> out;
    QString item;
    int depth = 0;
    bool quoted = false;
    const auto take = [&] {
        if (const auto n = name.match(item.trimmed()); n.hasMatch()) out.insert(n.captured(1).toLower());
        item.clear();
    };
    for (qsizetype i = m.capturedEnd(); i < stmt.size(); ++i) {
        const QChar ch = stmt.at(i);
        if (ch == u'\'') quoted = !quoted;
        if (!quoted && ch == u'(') ++depth;
        if (!quoted && ch == u')') --depth;
        if (!quoted && depth == 0 && (i == 0 || !stmt.at(i - 1).isLetterOrNumber()) && from.match(stmt.mid(i, 5)).hasMatch()) break;
        if (!quoted && depth == 0 && ch == u',') take();
        else item += ch;
    }
    take();
    return out;
}

const std::vector<SchemaPiece>& schemaPieces() {
    static const std::vector<SchemaPiece> pieces = [] {
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        static const QRegularExpression table(QStringLiteral(R"(^\s*CREATE\s+(?:TABLE|VIEW)\s+(?:IF\s+NOT\s+EXISTS\s+)?\[?(\w+))"), ci);
        static const QRegularExpression index(
            QStringLiteral(R"(^\s*CREATE\s+(?:UNIQUE\s+)?INDEX\s+(?:IF\s+NOT\s+EXISTS\s+)?\[?\w+\]?\s+ON\s+\[?(\w+))"), ci);
        static const QRegularExpression column(QStringLiteral(R"(^\s*ALTER\s+TABLE\s+\[?(\w+)\]?\s+ADD\s+(?:COLUMN\s+)?\[?(\w+))"), ci);
        std::vector<SchemaPiece> out;
        for (const QString& name : db::namedDatabases()) {
            QHash<QString, size_t> made;
            for (const QString& stmt : db::splitSqlScript(readResource(QStringLiteral(":/database/schema/%1.sql").arg(name)))) {
                if (const auto m = table.match(stmt); m.hasMatch()) {
                    made.insert(m.captured(1).toLower(), out.size());
                    out.push_back({name, m.captured(1).toLower(), {}, name + QStringLiteral("..") + m.captured(1), stmt, {},
                                   viewColumns(stmt)});
                } else if (const auto i = index.match(stmt); i.hasMatch() && made.contains(i.captured(1).toLower())) {
                    out[made.value(i.captured(1).toLower())].indexes << stmt;
                } else if (const auto c = column.match(stmt); c.hasMatch()) {
                    out.push_back({name, c.captured(1).toLower(), c.captured(2).toLower(),
                                   QStringLiteral("%1..%2.%3").arg(name, c.captured(1), c.captured(2)), stmt, {}, {}});
                }
            }
        }
        return out;
    }();
    return pieces;
}

// The columns of every table of the hospital, as "database.table" -> column names, all in lower case.
QHash<QString, QSet<QString>> liveColumns(db::Connection& c) {
    const bool server = c.backend() == db::Backend::PostgreSQL;
    QStringList parts;
    QVariantList params;
    for (const QString& name : db::namedDatabases()) {
        if (server) {
            params << name.toLower();
            continue;
        }
        parts << QStringLiteral("SELECT '%1' AS d, lower(m.name) AS t, lower(p.name) AS c FROM %1..sqlite_master m, "
                                "pragma_table_info(m.name, ?) p WHERE m.type IN ('table', 'view')")
                     .arg(name);
        params << (name == QStringLiteral("INVENTORY") ? QStringLiteral("main") : name);
    }
    const QString sql =
        server ? QStringLiteral("SELECT upper(n.nspname) AS d, lower(r.relname) AS t, lower(a.attname) AS c FROM pg_attribute a "
                                "JOIN pg_class r ON r.oid = a.attrelid JOIN pg_namespace n ON n.oid = r.relnamespace "
                                "WHERE r.relkind IN ('r', 'p', 'v') AND a.attnum > 0 AND NOT a.attisdropped AND n.nspname IN (%1)")
                     .arg(QStringList(params.size(), QStringLiteral("?")).join(QStringLiteral(", ")))
               : parts.join(QStringLiteral(" UNION ALL "));
    QHash<QString, QSet<QString>> out;
    db::Recordset rs = c.query(sql, params);
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        out[rs.text(QStringLiteral("d")).toUpper() + u'.' + rs.text(QStringLiteral("t"))].insert(rs.text(QStringLiteral("c")));
    return out;
}

// The pieces the hospital lacks, in the schema's order.
std::vector<const SchemaPiece*> missingPieces(db::Connection& c) {
    const QHash<QString, QSet<QString>> live = liveColumns(c);
    std::vector<const SchemaPiece*> out;
    QSet<QString> madeNow;
    for (const SchemaPiece& p : schemaPieces()) {
        const QString key = p.database + u'.' + p.table;
        if (p.column.isEmpty()) {
            if (live.contains(key) && live.value(key).contains(p.viewColumns)) continue;
            madeNow.insert(key);
        } else if (!madeNow.contains(key) && (!live.contains(key) || live.value(key).contains(p.column))) {
            continue;
        }
        out.push_back(&p);
    }
    return out;
}

// A hospital built by an earlier version gets what it lacks at open, in one transaction under the
// writer's lock, so that no window reads a table or a column that is not there. On the server they are
// made as the schemas' owner; a log-in that may not act as it is refused, told to have the set-up run.
void ensureSchemaPieces(db::Connection& c) {
    if (missingPieces(c).empty()) return;
    const bool server = c.backend() == db::Backend::PostgreSQL;
    db::Transaction t(c);
    waitForOtherUpgrades(c);
    const std::vector<const SchemaPiece*> missing = missingPieces(c);
    if (missing.empty()) {
        t.commit();
        return;
    }
    QStringList names;
    for (const SchemaPiece* p : missing) names << p->name;
    try {
        // A log-in that may not act as the schemas' owner is refused.
        if (server) actAsSchemaOwner(c);
        QStringList remade;
        for (const SchemaPiece* p : missing) {
            QStringList steps{p->statement};
            // An earlier version's view goes first; a missing one is simply made.
            if (!p->viewColumns.isEmpty()) steps.prepend(QStringLiteral("DROP VIEW IF EXISTS ") + p->name.section(QStringLiteral(".."), 1));
            steps << p->indexes;
            const auto make = [&] {
                for (QString stmt : steps) {
                    if (server) {
                        // The statement's own names are found in its database's schema.
                        c.execute(QStringLiteral("SET LOCAL search_path = %1, public").arg(p->database.toLower()));
                        c.execute(db::pg::schemaScript(stmt));
                        continue;
                    }
                    static const QRegularExpression tableName(
                        QStringLiteral(R"(^(\s*(?:CREATE|ALTER|DROP)\s+(?:TABLE|VIEW)\s+(?:IF\s+(?:NOT\s+)?EXISTS\s+)?))"),
                        QRegularExpression::CaseInsensitiveOption);
                    static const QRegularExpression indexName(
                        QStringLiteral(R"(^(\s*CREATE\s+(?:UNIQUE\s+)?INDEX\s+(?:IF\s+NOT\s+EXISTS\s+)?))"),
                        QRegularExpression::CaseInsensitiveOption);
                    const QString prefix = p->database + QStringLiteral("..");
                    stmt.replace(tableName, QStringLiteral("\\1") + prefix);
                    stmt.replace(indexName, QStringLiteral("\\1") + prefix);
                    c.execute(stmt);
                }
            };
            // On the server, every right given on an earlier version's view is given on the new one.
            if (server && !p->viewColumns.isEmpty()) {
                const QString schema = p->database.toLower();
                if (db::pg::remakeViewKeepingRights(runOn(c), firstColumnOn(c), schema, p->table, make))
                    remade << schema + u'.' + p->table;
            } else {
                make();
            }
        }
        if (server) {
            QList<db::pg::AddedPiece> added;
            for (const SchemaPiece* p : missing) added.push_back({p->database, p->table, p->column});
            grantWorkstationsAtOpen(c, added);
        }
        t.commit();
        if (remadeViews) *remadeViews << remade;
    } catch (const std::exception& e) {
        const QString lacks = QStringLiteral("The hospital's database was built by an earlier version of the program and "
                                             "lacks %1, which this version needs")
                                  .arg(names.join(QStringLiteral(", ")));
        if (!server) throw db::OpenRefused(lacks + QStringLiteral("; adding it failed (%1).").arg(describe(e)));
        // A server that went away, or another workstation holding it, is told as such.
        if (isServerConnectionLost(e) || dynamic_cast<const ToldError*>(&e)) throw;
        // The server's own words are for the administrator, in the log.
        qWarning("Adding what the hospital lacks (%s) failed: %s", qUtf8Printable(names.join(QStringLiteral(", "))),
                 qUtf8Printable(describe(e)));
        throw db::OpenRefused(lacks + QStringLiteral(". No workstation of this version can log on until the administrator "
                                                     "runs rivanta-createdb once: it adds what is missing and keeps the "
                                                     "hospital's data."));
    }
}

bool anyDatabaseFile(const QString& folder) {
    for (const QString& name : db::namedDatabases())
        if (QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral(".db")))) return true;
    return false;
}
}  // namespace

namespace {
struct BuildProgress {
    std::function<void(int, int)> hook;
    std::function<void(int)> moved;
    int done = 0, total = 0;
    bool on = false;
};
BuildProgress& buildProgress() {
    static BuildProgress p;
    return p;
}
}  // namespace

void setBuildProgress(std::function<void(int done, int total)> progress) { buildProgress().hook = std::move(progress); }
void setFileMovedHook(std::function<void(int moved)> hook) { buildProgress().moved = std::move(hook); }

void buildStep() {
    BuildProgress& p = buildProgress();
    if (!p.on) return;
    p.done = std::min(p.done + 1, p.total);
    if (p.hook) p.hook(p.done, p.total);
}

bool hospitalExists(const QString& folder) {
    for (const QString& name : db::namedDatabases())
        if (!QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral(".db")))) return false;
    return true;
}

void runScript(db::Connection& c, const QString& script) {
    for (const QString& stmt : db::splitSqlScript(script)) c.execute(stmt);
}

void registerProcedures() {
    static bool done = false;
    if (done) return;
    done = true;
    procedures::registerAll();
    registerSchemaTables();
    db::setOpenHook([](db::Connection& c) {
        ensureSchemaPieces(c);
        ensureOpenLineCounts(c);
    });
    for (const QString& name : db::namedDatabases())
        db::registerNameSpellings(readResource(QStringLiteral(":/database/schema/%1.sql").arg(name)));
}

namespace {
// The functions a server hospital runs for the workstations (the charge slip's number drawn and stamped
// in the exchange that commits it).
void installServerFunctions(const QString& connectionString, const db::pg::HospitalRoles& roles) {
    db::pg::installFunctions(connectionString,
                             {readResource(QStringLiteral(":/database/server/issue_charge_slip.sql")),
                              readResource(QStringLiteral(":/database/server/confirm_charge_slip.sql"))},
                             roles);
}
}  // namespace

ServerSetUpResult createServerHospital(const QString& connectionString, bool withDemo, const db::pg::HospitalRoles& named) {
    registerProcedures();
    // Everything below is done as the owner role: a log-in that may not act as it changes nothing, not even
    // the database.
    db::pg::checkMayActAsOwner(connectionString, named);
    db::pg::createDatabase(connectionString);
    ServerSetUpResult result;
    // One set-up at a time: a second one waits, then finds the hospital there and up to date.
    db::pg::withSetUpLock(connectionString, [&] {
        // Which role gets the rights is settled before anything is written: a set-up that names none keeps the
        // hospital's own.
        const QString recorded = db::pg::recordedWorkstationRole(connectionString, named);
        db::pg::HospitalRoles roles = named;
        if (roles.workstation.isEmpty())
            roles.workstation = recorded.isEmpty() ? db::pg::unrecordedWorkstationRole(connectionString) : recorded;
        result.workstation = roles.workstation;
        if (!recorded.isEmpty() && recorded != roles.workstation) result.formerWorkstation = recorded;
        // Asked before anything is granted: a role made now, or one that held no right here, is given its rights.
        result.workstationHeldRights = db::pg::holdsRowRights(connectionString, roles.workstation);
        // The database's own rights first: a set-up that cannot give them changes nothing.
        db::pg::grantDatabaseRights(connectionString, roles);
        // A hospital that is there is left as it is; it is opened once so that anything an older hospital
        // lacks (the open-line counts) is added, and the workstation role's rights are brought up to date.
        if (db::pg::hospitalExists(connectionString)) {
            // What the open adds is given to the role this set-up names, kept in the hospital first.
            db::pg::recordWorkstationRole(connectionString, roles);
            remadeViews = &result.remadeViews;
            const auto forget = qScopeGuard([] { remadeViews = nullptr; });
            db::Connection::open(connectionString);
            installServerFunctions(connectionString, roles);
            db::pg::grantWorkstationRights(connectionString, roles);
            return;
        }
        db::pg::createHospital(connectionString, serverSchemaScript, roles);
        // Opened once as the one who built it, so that its triggers are in place before anyone works; then the
        // workstation role is given its rights on what that added.
        {
            auto c = db::Connection::open(connectionString);
            // Filled as the owner role, which a member that does not inherit its rights acts as.
            if (withDemo) c->execute(QStringLiteral("SET ROLE \"%1\"").arg(QString(roles.owner).replace(u'"', QStringLiteral("\"\""))));
            // The same demo hospital as the program's first start builds.
            DemoOptions options = demoOptions();
            options.reportPostings = true;
            if (withDemo) fillDemo(*c, options);
        }
        installServerFunctions(connectionString, roles);
        db::pg::grantWorkstationRights(connectionString, roles);
        result.created = true;
    });
    return result;
}

namespace {
int buildSteps(bool withDemo) {
    // Each file, each demo script, the move into place.
    return static_cast<int>(db::namedDatabases().size()) +
           (withDemo ? static_cast<int>(QDir(QStringLiteral(":/database/demo")).entryList({QStringLiteral("*.sql")}, QDir::Files).size()) : 0) +
           1;
}

// Starts that would build a new hospital in one folder take turns on a lock file beside it, "<folder>.lock":
// the second waits for the first one's build, then finds the hospital in place and opens it. The lock is
// the system's (flock), so a start that dies lets go of it. Its holder removes the file when done; a
// waiter that then holds the removed file tries again on the one now there.
class BuildLock {
public:
    BuildLock(const QString& targetPath, int steps) : target_(targetPath) {
        const QFileInfo target(targetPath);
        if (!QDir().mkpath(target.absolutePath())) {
            why_ = QStringLiteral("its parent folder cannot be created");
            return;
        }
        const QByteArray path = QFile::encodeName(targetPath + QStringLiteral(".lock"));
        for (;;) {
            fd_ = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd_ < 0) {
                error_ = errno;
                why_ = systemWords(error_);
                struct stat st{};
                if (::stat(path.constData(), &st) == 0) lockOwner_ = st.st_uid;
                return;
            }
            // Waiting, the start keeps its notice on the screen and answers a log-out.
            while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR) {
                    why_ = QString::fromLocal8Bit(std::strerror(errno));
                    ::close(std::exchange(fd_, -1));
                    return;
                }
                if (buildProgress().hook) buildProgress().hook(0, steps);
                ::usleep(50 * 1000);
            }
            struct stat held{}, named{};
            if (::fstat(fd_, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino) {
                path_ = path;
                return;
            }
            ::close(std::exchange(fd_, -1));
        }
    }
    ~BuildLock() {
        if (fd_ < 0) return;
        ::unlink(path_.constData());
        ::close(fd_);
    }
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Tells why it is not held: a lock file there that this account cannot open, or a folder beside which
    // it cannot make one, is named.
    [[noreturn]] void refuse() const {
        const QString lock = native(target_ + QStringLiteral(".lock"));
        if (cannotWrite(error_) && lockOwner_)
            throw ToldError(QStringLiteral("The new hospital database could not be built in \"%1\": the lock file \"%2\" "
                                          "beside it cannot be opened by this account (%3)%4. Once no start of the "
                                          "program is building this hospital, remove the lock file, then start again.")
                               .arg(native(target_), lock, why_,
                                    *lockOwner_ != ::geteuid()
                                        ? QStringLiteral("; it belongs to another account, whose start of the program left it")
                                        : QString()));
        if (cannotWrite(error_)) parentNotWritable(target_, error_);
        buildFailed(target_, why_);
    }

private:
    QString target_;
    int fd_ = -1;
    QByteArray path_;
    QString why_;
    int error_ = 0;
    std::optional<uid_t> lockOwner_;  // of a lock file that is there but could not be opened
};

// A build that moves its files one by one into a folder holding another file first writes, in its work
// folder, which files it moves: each one's name, inode, size and time of last change, as built. A start
// cut off between two moves leaves each file either in the folder or still in the work folder, the very
// file the build made (a move keeps all three); the next start recognises that and finishes the move. A
// file written or replaced since is not the build's own: such a folder is left to be refused at open.
const QString kMoveList = QStringLiteral("moving-into-place");

QStringList moveOrder() {
    QStringList order = db::namedDatabases();
    order.move(0, order.size() - 1);
    return order;
}

QString dbFileIn(const QString& dir, const QString& name) { return QDir(dir).filePath(name + QStringLiteral(".db")); }

// How a file is known in the list: "inode size seconds.nanoseconds" of its last change; nothing when it is
// not a plain file.
std::optional<QByteArray> fileIdentity(const QString& path) {
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return QByteArray::number(qulonglong(st.st_ino)) + ' ' + QByteArray::number(qlonglong(st.st_size)) + ' ' +
           QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}

bool writeMoveList(const QString& workPath) {
    QByteArray text;
    for (const QString& name : db::namedDatabases()) {
        const auto id = fileIdentity(dbFileIn(workPath, name));
        if (!id) return false;
        text += name.toUtf8() + ' ' + *id + '\n';
    }
    const QString list = QDir(workPath).filePath(kMoveList);
    const int fd = ::open(QFile::encodeName(list).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size() && ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return written && syncPath(workPath, true);
}

// The files the list names, as name -> identity; empty when there is no whole list.
QHash<QString, QByteArray> readMoveList(const QString& workPath) {
    QFile f(QDir(workPath).filePath(kMoveList));
    QHash<QString, QByteArray> out;
    if (!f.open(QIODevice::ReadOnly) || f.size() > 4096) return {};
    for (const QByteArray& line : f.readAll().split('\n')) {
        const int space = line.indexOf(' ');
        if (space > 0) out.insert(QString::fromUtf8(line.left(space)), line.mid(space + 1));
    }
    for (const QString& name : db::namedDatabases())
        if (!out.contains(name)) return {};
    return out;
}

struct MoveFailure {
    QString what;         // empty when every file is in place
    bool undone = false;  // the files this attempt moved are back in the work folder
};

// Moves what the work folder still holds into the folder, in the build's order. A move that fails takes
// back the ones this attempt made, so that the folder holds what it held before.
MoveFailure moveIntoPlace(const QString& workPath, const QString& targetPath) {
    QStringList moved;
    for (const QString& name : moveOrder()) {
        const QByteArray a = QFile::encodeName(dbFileIn(workPath, name)), b = QFile::encodeName(dbFileIn(targetPath, name));
        if (!QFileInfo::exists(dbFileIn(workPath, name))) continue;
        if (::rename(a.constData(), b.constData()) != 0) {
            MoveFailure failed{QStringLiteral("%1: %2").arg(name, systemWords(errno)), true};
            for (auto it = moved.crbegin(); it != moved.crend(); ++it)
                if (::rename(QFile::encodeName(dbFileIn(targetPath, *it)).constData(),
                             QFile::encodeName(dbFileIn(workPath, *it)).constData()) != 0)
                    failed.undone = false;
            return failed;
        }
        moved << name;
        if (buildProgress().moved) buildProgress().moved(int(moved.size()));
    }
    return {};
}

// Finishes the move of a start cut off between two moves of its files into `targetPath`; false where the
// folder and the work folder beside it are not what such a start leaves. The caller holds the build lock.
bool finishCutOffMove(const QString& targetPath) {
    const QString parent = QFileInfo(targetPath).absolutePath();
    const QString prefix = QFileInfo(targetPath).fileName() + QStringLiteral(".new-");
    for (const QString& entry : QDir(parent).entryList({prefix + QStringLiteral("??????")}, QDir::Dirs | QDir::Hidden)) {
        const QString workPath = QDir(parent).filePath(entry);
        const QHash<QString, QByteArray> list = readMoveList(workPath);
        if (list.isEmpty()) continue;
        // Each file in one place alone, and there the build's own.
        const bool theBuilds = std::all_of(db::namedDatabases().cbegin(), db::namedDatabases().cend(), [&](const QString& name) {
            struct stat st{};
            const bool inFolder = ::lstat(QFile::encodeName(dbFileIn(targetPath, name)).constData(), &st) == 0;
            const bool inWork = ::lstat(QFile::encodeName(dbFileIn(workPath, name)).constData(), &st) == 0;
            return inFolder != inWork && fileIdentity(dbFileIn(inFolder ? targetPath : workPath, name)) == list.value(name);
        });
        if (!theBuilds) continue;
        MoveFailure failed = moveIntoPlace(workPath, targetPath);
        if (failed.what.isEmpty() && !syncPath(targetPath, true)) failed.what = systemWords(errno);
        if (!failed.what.isEmpty())
            throw ToldError(QStringLiteral("The new hospital database could not be moved into place in \"%1\" (%2); the rest "
                                          "of its files wait beside it in \"%3\". Free some space or make the folder "
                                          "writable, then start again: the move is finished then.")
                               .arg(native(targetPath), failed.what, native(workPath)));
        QDir(workPath).removeRecursively();
        syncPath(parent, true);
        return true;
    }
    return false;
}

// Builds the hospital in `targetPath` (absolute and clean), which holds no database file; the caller holds
// the build lock, so any work folder found beside it is a leftover of a start that was cut off.
void buildHospital(const QString& targetPath, bool withDemo, bool reportPostings) {
    const QFileInfo target(targetPath);
    const QString parent = target.absolutePath();
    struct Steps {
        explicit Steps(int total) {
            BuildProgress& p = buildProgress();
            p.done = 0;
            p.total = total;
            p.on = true;
        }
        ~Steps() { buildProgress().on = false; }
    } steps(buildSteps(withDemo));

    // Built beside the target and moved into place only when whole: a first start cut off by a full
    // disk or a power cut leaves no half-built hospital behind. Leftovers of such a start go first.
    const QString prefix = target.fileName() + QStringLiteral(".new-");
    for (const QString& stale : QDir(parent).entryList({prefix + QStringLiteral("??????")}, QDir::Dirs | QDir::Hidden))
        QDir(QDir(parent).filePath(stale)).removeRecursively();
    QTemporaryDir work(QDir(parent).filePath(prefix + QStringLiteral("XXXXXX")));
    if (!work.isValid()) {
        const int error = ::access(QFile::encodeName(parent).constData(), W_OK) == 0 ? 0 : errno;
        if (cannotWrite(error)) parentNotWritable(targetPath, error);
        buildFailed(targetPath, work.errorString());
    }
    const QString workPath = work.path();
    if (!setMode(workPath, 0700)) buildFailed(targetPath, QString::fromLocal8Bit(std::strerror(errno)));
    for (const QString& name : db::namedDatabases()) {
        buildFile(workPath, name);
        buildStep();
    }
    if (withDemo) {
        const QString cs = db::Connection::sqliteConnectionString(workPath);
        try {
            auto c = db::Connection::open(cs);
            DemoOptions options = demoOptions();
            options.reportPostings = reportPostings;
            fillDemo(*c, options);
            c->close();
        } catch (const std::exception& e) {
            if (auto c = db::Connection::find(cs)) c->close();
            buildFailed(targetPath, describe(e));
        }
    }
    for (const QString& name : db::namedDatabases())
        if (!syncPath(QDir(workPath).filePath(name + QStringLiteral(".db")), false))
            buildFailed(targetPath, QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    if (!syncPath(workPath, true)) buildFailed(targetPath, QString::fromLocal8Bit(std::strerror(errno)));

    // Into place: the whole folder at once when the target is absent or empty, else file by file with
    // INVENTORY (the file the program opens first) last, after the list that lets a start cut off between
    // two moves be finished by the next.
    const QByteArray from = QFile::encodeName(workPath), to = QFile::encodeName(targetPath);
    if (::rename(from.constData(), to.constData()) == 0) {
        work.setAutoRemove(false);
    } else if (errno == ENOTEMPTY || errno == EEXIST) {
        if (!writeMoveList(workPath)) buildFailed(targetPath, QString::fromLocal8Bit(std::strerror(errno)));
        const MoveFailure failed = moveIntoPlace(workPath, targetPath);
        // Files that could not be taken back are left with the list, for the next start to finish the move.
        if (!failed.what.isEmpty() && !failed.undone) work.setAutoRemove(false);
        if (!failed.what.isEmpty()) buildFailed(targetPath, failed.what);
        if (!syncPath(targetPath, true)) buildFailed(targetPath, QString::fromLocal8Bit(std::strerror(errno)));
    } else {
        buildFailed(targetPath, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!syncPath(parent, true)) buildFailed(targetPath, QString::fromLocal8Bit(std::strerror(errno)));
    buildProgress().done = buildProgress().total - 1;
    buildStep();
}

}  // namespace

void createHospital(const QString& folder, bool withDemo, bool reportPostings) {
    registerProcedures();
    const QString targetPath = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const BuildLock lock(targetPath, buildSteps(withDemo));
    // A folder holding any file of a hospital is never built over: what is missing there is refused at open.
    if (anyDatabaseFile(targetPath))
        throw AppError(QStringLiteral("The folder \"%1\" already holds hospital database files; a new hospital is built "
                                      "only in a folder with none.")
                           .arg(native(targetPath)));
    if (!lock.held()) lock.refuse();
    buildHospital(targetPath, withDemo, reportPostings);
}

void tightenOwnedFolder(const QString& folder) {
    struct stat st{};
    const QByteArray path = QFile::encodeName(folder);
    if (::stat(path.constData(), &st) != 0 || st.st_uid != ::geteuid()) return;
    // Only the group's and others' bits go: a folder or file its owner made read-only stays so, and is
    // refused as read-only at open instead of being made writable behind the owner's back. Such a folder
    // is left exactly as it is, modes included, since the open refuses it.
    if ((st.st_mode & S_IWUSR) == 0) return;
    std::vector<std::pair<QString, mode_t>> loose;
    for (const QString& name : db::namedDatabases())
        for (const QString& suffix : {QStringLiteral(".db"), QStringLiteral(".db-journal")}) {
            const QString file = QDir(folder).filePath(name + suffix);
            struct stat fs{};
            if (::stat(QFile::encodeName(file).constData(), &fs) != 0 || fs.st_uid != ::geteuid()) continue;
            if (suffix == QStringLiteral(".db") && (fs.st_mode & S_IWUSR) == 0) return;
            if ((fs.st_mode & 0077) != 0) loose.emplace_back(file, fs.st_mode);
        }
    if ((st.st_mode & 0077) != 0) setMode(folder, st.st_mode & 07700);
    for (const auto& [file, mode] : loose) setMode(file, mode & 07700);
}

QString ensureDemoHospital(const QString& folder) {
    registerProcedures();
    const QString cs = db::Connection::sqliteConnectionString(folder);
    // Only a folder with no database file at all becomes a new hospital; one with a file missing is
    // refused when it is opened, naming the file. Short of a whole hospital, that is told holding the build
    // lock: another start may be building it or moving it into place.
    if (!hospitalExists(folder)) {
        const QString targetPath = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        const BuildLock lock(targetPath, buildSteps(true));
        // A folder its owner made read-only stays as it is, even an empty one.
        db::refuseReadOnlyFolder(targetPath);
        if (!anyDatabaseFile(targetPath)) {
            if (!lock.held()) lock.refuse();
            buildHospital(targetPath, true, true);
            return cs;
        }
        // A first start cut off between the moves of its files is finished; another start may have done it.
        if (lock.held() && !hospitalExists(targetPath)) finishCutOffMove(targetPath);
    }
    tightenOwnedFolder(folder);
    // A first start cut off while the demo was being filled (by an earlier version, which filled it in
    // place) leaves the files with no hospital and no employee, so nobody could ever log on: fill it now.
    auto c = db::Connection::open(cs);
    if (c->query(QStringLiteral("SELECT 1 FROM PATIENT_DATA..tbHospitalInfo LIMIT 1")).empty() &&
        c->query(QStringLiteral("SELECT 1 FROM PASSWORD..tbpasswordmain LIMIT 1")).empty())
        fillDemo(*c, demoOptions());
    return cs;
}

}  // namespace rv::database
