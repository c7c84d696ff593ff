// Creates the hospital database on a PostgreSQL server: the database itself when it is missing, a
// schema per named database, and with --demo the demo hospital.
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/db/Postgres.h"
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    if (args.size() != 1 || !rv::db::pg::isServerConnectionString(args.first())) {
        std::fprintf(stderr,
                     "usage: rivanta-createdb [--demo] \"Provider=PostgreSQL;Host=<server>;Port=5432;"
                     "Database=<name>;User=<user>\"\n"
                     "The password comes from PGPASSWORD, the user's password file or the server's own "
                     "authentication.\n");
        return 2;
    }
    try {
        rv::database::createServerHospital(args.first(), demo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", rv::describe(e).toLocal8Bit().constData());
        return 1;
    }
    std::printf("The hospital database is ready%s.\n", demo ? " with the demo hospital" : "");
    return 0;
}
