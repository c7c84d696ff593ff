#include "database/HospitalDatabase.h"
#include "database/procedures/AllProcedures.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

static void initDatabaseResources() { Q_INIT_RESOURCE(database); }

namespace rv::database {

namespace {
QString readResource(const QString& path) {
    initDatabaseResources();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Missing database resource %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// Splits a script at ';' ending a line outside quotes; '--' comments are dropped.
QStringList splitScript(const QString& script) {
    QStringList out;
    QString cur;
    bool inQuote = false;
    const QStringList lines = script.split(u'\n');
    for (QString line : lines) {
        if (!inQuote) {
            const QString t = line.trimmed();
            if (t.startsWith(QStringLiteral("--"))) continue;
        }
        for (QChar ch : line)
            if (ch == u'\'') inQuote = !inQuote;
        cur += line + u'\n';
        if (!inQuote && line.trimmed().endsWith(u';')) {
            QString stmt = cur.trimmed();
            stmt.chop(1);
            if (!stmt.trimmed().isEmpty()) out << stmt;
            cur.clear();
        }
    }
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

// RIVANTA_DEMO_LARGE=1 builds the larger hospital that shows whether the lists stay fast.
DemoOptions demoOptions() {
    DemoOptions options;
    if (qEnvironmentVariableIntValue("RIVANTA_DEMO_LARGE") == 1) {
        options.extraAdmittedPatients = 2000;
        options.extraPendingRequestLines = 20000;
        options.extraItems = 20000;
    }
    return options;
}

void runScriptOn(QSqlDatabase& db, const QString& script) {
    QSqlQuery q(db);
    for (const QString& stmt : splitScript(script))
        if (!q.exec(stmt))
            throw AppError(QStringLiteral("%1\n%2").arg(q.lastError().text(), stmt.left(200)));
}
}  // namespace

bool hospitalExists(const QString& folder) {
    for (const QString& name : db::namedDatabases())
        if (!QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral(".db")))) return false;
    return true;
}

void runScript(db::Connection& c, const QString& script) {
    for (const QString& stmt : splitScript(script)) c.execute(stmt);
}

void registerProcedures() {
    static bool done = false;
    if (done) return;
    done = true;
    procedures::registerAll();
}

void createHospital(const QString& folder, bool withDemo) {
    registerProcedures();
    QDir().mkpath(folder);
    const QDir dir(folder);
    for (const QString& name : db::namedDatabases()) {
        const QString file = dir.filePath(name + QStringLiteral(".db"));
        if (QFileInfo::exists(file)) continue;
        const QString cname = QStringLiteral("rivanta-create-%1").arg(name);
        // What an interrupted first start left behind is built again from the beginning.
        QFile::remove(file + QStringLiteral(".new"));
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), cname);
            raw.setDatabaseName(file + QStringLiteral(".new"));
            if (!raw.open()) throw AppError(raw.lastError().text());
            db::registerHospitalFunctions(raw);
            QSqlQuery q(raw);
            q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            q.exec(QStringLiteral("BEGIN"));
            runScriptOn(raw, readResource(QStringLiteral(":/database/schema/%1.sql").arg(name)));
            q.exec(QStringLiteral("COMMIT"));
            raw.close();
        }
        QSqlDatabase::removeDatabase(cname);
        // A half-built file never passes for a database.
        QFile::rename(file + QStringLiteral(".new"), file);
    }
    if (withDemo) {
        auto c = db::Connection::open(db::Connection::sqliteConnectionString(folder));
        fillDemo(*c, demoOptions());
    }
}

QString ensureDemoHospital(const QString& folder) {
    registerProcedures();
    const QString cs = db::Connection::sqliteConnectionString(folder);
    if (!hospitalExists(folder)) {
        createHospital(folder, true);
        return cs;
    }
    // A first start cut off while the demo was being filled leaves the files with no hospital and no
    // employee, so nobody could ever log on: fill the demo now.
    auto c = db::Connection::open(cs);
    if (c->query(QStringLiteral("SELECT 1 FROM PATIENT_DATA..tbHospitalInfo LIMIT 1")).empty() &&
        c->query(QStringLiteral("SELECT 1 FROM PASSWORD..tbpasswordmain LIMIT 1")).empty())
        fillDemo(*c, demoOptions());
    return cs;
}

}  // namespace rv::database
