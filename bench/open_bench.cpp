// Times the opening of the large demo hospital (2,000 admitted patients, 20,000 pending request lines,
// 20,000 more items) as the program opens it at start, and the quick integrity check that the open runs
// over every page of each file, timed alone on the same files. Ends with
// "open median: T ms, of which quick check: C ms, open/open without the check: R".
// Run with a folder of a hospital already built as the first argument, or none to build one.
#include "database/HospitalDatabase.h"
#include "platform/db/Connection.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace rv;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Every file's quick check on a connection of its own (with the hospital's collation), as the open runs it.
double quickCheckMs(const QString& folder) {
    QElapsedTimer t;
    t.start();
    for (const QString& name : db::namedDatabases()) {
        const QString file = QDir(folder).filePath(name + QStringLiteral(".db"));
        QString answer, error;
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-check"));
            raw.setDatabaseName(file);
            if (raw.open()) {
                db::registerHospitalFunctions(raw);
                QSqlQuery q(raw);
                if (q.exec(QStringLiteral("PRAGMA cache_size=-32768")) && q.exec(QStringLiteral("PRAGMA quick_check(1)")) && q.next())
                    answer = q.value(0).toString();
                error = q.lastError().text();
            }
            raw.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-check"));
        if (answer != QStringLiteral("ok")) {
            std::fprintf(stderr, "%s: quick check answers \"%s\" %s\n", qPrintable(file), qPrintable(answer), qPrintable(error));
            std::exit(1);
        }
    }
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.path() + QStringLiteral("/db");
    database::registerProcedures();
    if (argc <= 1) {
        database::createHospital(folder, false);
        auto builder = db::Connection::open(db::Connection::sqliteConnectionString(folder));
        database::fillDemo(*builder, {2000, 20000, 20000});
        builder->close();
    }
    qint64 bytes = 0;
    for (const QString& name : db::namedDatabases()) bytes += QFileInfo(QDir(folder).filePath(name + QStringLiteral(".db"))).size();
    const QString cs = db::Connection::sqliteConnectionString(folder);
    std::vector<double> opens, checks;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        auto c = db::Connection::open(cs);
        opens.push_back(t.nsecsElapsed() / 1e6);
        c->close();
        c.reset();
        checks.push_back(quickCheckMs(folder));
    }
    const double open = median(opens), check = median(checks);
    std::printf("files: %.1f MiB\nopen median: %.1f ms, of which quick check: %.1f ms, open/open without the check: %.2f\n",
                bytes / 1048576.0, open, check, open / std::max(0.1, open - check));
    return 0;
}
