#include "database/HospitalDatabase.h"
#include "database/procedures/AllProcedures.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include "platform/db/Postgres.h"
#include "platform/db/SqlScript.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

[[noreturn]] void buildFailed(const QString& folder, const QString& what) {
    throw AppError(QStringLiteral("The new hospital database could not be built in \"%1\" (%2). Nothing was left "
                                  "in its place; free some space or make the folder writable, then start again.")
                       .arg(native(folder), what));
}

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

bool anyDatabaseFile(const QString& folder) {
    for (const QString& name : db::namedDatabases())
        if (QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral(".db")))) return true;
    return false;
}
}  // namespace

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
    for (const QString& name : db::namedDatabases())
        db::registerNameSpellings(readResource(QStringLiteral(":/database/schema/%1.sql").arg(name)));
}

bool createServerHospital(const QString& connectionString, bool withDemo, const db::pg::HospitalRoles& roles) {
    registerProcedures();
    db::pg::createDatabase(connectionString);
    // A hospital that is there is left as it is; only the workstation role's rights are brought up to date.
    if (db::pg::hospitalExists(connectionString)) {
        db::pg::grantWorkstationRights(connectionString, roles);
        return false;
    }
    db::pg::createHospital(
        connectionString, [](const QString& name) { return readResource(QStringLiteral(":/database/schema/%1.sql").arg(name)); },
        roles);
    if (withDemo) {
        auto c = db::Connection::open(connectionString);
        fillDemo(*c, demoOptions());
    }
    return true;
}

void createHospital(const QString& folder, bool withDemo) {
    registerProcedures();
    const QFileInfo target(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QString targetPath = target.absoluteFilePath();
    // A folder holding any file of a hospital is never built over: what is missing there is refused at open.
    if (anyDatabaseFile(targetPath))
        throw AppError(QStringLiteral("The folder \"%1\" already holds hospital database files; a new hospital is built "
                                      "only in a folder with none.")
                           .arg(native(targetPath)));
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent)) buildFailed(targetPath, QStringLiteral("its parent folder cannot be created"));

    // Built beside the target and moved into place only when whole: a first start cut off by a full
    // disk or a power cut leaves no half-built hospital behind. Leftovers of such a start go first.
    const QString prefix = target.fileName() + QStringLiteral(".new-");
    for (const QString& stale : QDir(parent).entryList({prefix + QStringLiteral("??????")}, QDir::Dirs | QDir::Hidden))
        QDir(QDir(parent).filePath(stale)).removeRecursively();
    QTemporaryDir work(QDir(parent).filePath(prefix + QStringLiteral("XXXXXX")));
    if (!work.isValid()) buildFailed(targetPath, work.errorString());
    const QString workPath = work.path();
    if (!setMode(workPath, 0700)) buildFailed(targetPath, QString::fromLocal8Bit(std::strerror(errno)));
    for (const QString& name : db::namedDatabases()) buildFile(workPath, name);
    if (withDemo) {
        const QString cs = db::Connection::sqliteConnectionString(workPath);
        try {
            auto c = db::Connection::open(cs);
            fillDemo(*c, demoOptions());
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
    // INVENTORY (the file the program opens first) last.
    const QByteArray from = QFile::encodeName(workPath), to = QFile::encodeName(targetPath);
    if (::rename(from.constData(), to.constData()) == 0) {
        work.setAutoRemove(false);
    } else if (errno == ENOTEMPTY || errno == EEXIST) {
        QStringList order = db::namedDatabases();
        order.move(0, order.size() - 1);
        for (const QString& name : order) {
            const QByteArray a = QFile::encodeName(QDir(workPath).filePath(name + QStringLiteral(".db")));
            const QByteArray b = QFile::encodeName(QDir(targetPath).filePath(name + QStringLiteral(".db")));
            if (::rename(a.constData(), b.constData()) != 0)
                buildFailed(targetPath, QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (!syncPath(targetPath, true)) buildFailed(targetPath, QString::fromLocal8Bit(std::strerror(errno)));
    } else {
        buildFailed(targetPath, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!syncPath(parent, true)) buildFailed(targetPath, QString::fromLocal8Bit(std::strerror(errno)));
}

void tightenOwnedFolder(const QString& folder) {
    struct stat st{};
    const QByteArray path = QFile::encodeName(folder);
    if (::stat(path.constData(), &st) != 0 || st.st_uid != ::geteuid()) return;
    if ((st.st_mode & 0077) != 0) setMode(folder, 0700);
    for (const QString& name : db::namedDatabases())
        for (const QString& suffix : {QStringLiteral(".db"), QStringLiteral(".db-journal")}) {
            const QString file = QDir(folder).filePath(name + suffix);
            struct stat fs{};
            if (::stat(QFile::encodeName(file).constData(), &fs) == 0 && fs.st_uid == ::geteuid() && (fs.st_mode & 0077) != 0)
                setMode(file, 0600);
        }
}

QString ensureDemoHospital(const QString& folder) {
    registerProcedures();
    const QString cs = db::Connection::sqliteConnectionString(folder);
    // Only a folder with no database file at all becomes a new hospital; one with a file missing is
    // refused when it is opened, naming the file.
    if (!anyDatabaseFile(folder)) {
        createHospital(folder, true);
        return cs;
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
