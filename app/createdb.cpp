// Creates the hospital database on a PostgreSQL server: the database itself when it is missing, the
// owner and workstation roles, a schema per named database, the password functions, and with --demo the
// demo hospital. Run again on a ready hospital it keeps its data, brings the password functions and the
// workstation role's rights up to date, and succeeds.
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/db/Postgres.h"
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

// Takes "--name value" out of the arguments; false when the value is missing.
bool takeOption(QStringList& args, const QString& name, QString& value) {
    const int i = args.indexOf(name);
    if (i < 0) return true;
    if (i + 1 >= args.size()) return false;
    value = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    rv::db::pg::HospitalRoles roles;
    const bool namesWorkstation = args.contains(QStringLiteral("--workstation-role"));
    const bool optionsOk = takeOption(args, QStringLiteral("--owner"), roles.owner) &&
                           takeOption(args, QStringLiteral("--workstation-role"), roles.workstation);
    if (!optionsOk || args.size() != 1 || !rv::db::pg::isServerConnectionString(args.first()) || roles.owner.isEmpty() ||
        roles.workstation.isEmpty() || roles.owner == roles.workstation) {
        std::fprintf(stderr,
                     "usage: rivanta-createdb [--demo] [--owner <role>] [--workstation-role <role>] "
                     "\"Provider=PostgreSQL;Host=<server>;Port=5432;Database=<name>;User=<administrator>\"\n"
                     "The schemas belong to the owner role (default rivanta_owner); the workstations log on as "
                     "members of the workstation role (default: the one the hospital keeps, rivanta_workstation for a "
                     "new hospital), which may read and write rows only. Missing roles are created without log-on.\n"
                     "The password comes from PGPASSWORD, the user's password file or the server's own "
                     "authentication.\n");
        return 2;
    }
    // Left out, the workstation role is the one the hospital keeps.
    if (!namesWorkstation) roles.workstation.clear();
    try {
        const rv::database::ServerSetUpResult done = rv::database::createServerHospital(args.first(), demo, roles);
        if (!done.created) {
            const QByteArray ws = done.workstation.toLocal8Bit(), former = done.formerWorkstation.toLocal8Bit();
            // "again" only for a role that held them before this run.
            const char* again = done.workstationHeldRights ? " again" : "";
            if (former.isEmpty())
                std::printf("The hospital database is already there and was left as it is; the rights of %s were "
                            "given%s.\n",
                            ws.constData(), again);
            else
                std::printf("The hospital database is already there and was left as it is; its workstation role is now "
                            "%s in place of %s, and the rights of %s were given%s. %s keeps every right it holds on this "
                            "hospital: none was taken away.\n",
                            ws.constData(), former.constData(), ws.constData(), again, former.constData());
            for (const QString& view : done.remadeViews)
                std::printf("The view %s of an earlier version was made again with this version's columns; every role "
                            "keeps the rights it held on it.\n",
                            view.toLocal8Bit().constData());
            // Entries of an earlier version open nothing: their employees need their passwords set again.
            const int old = rv::db::pg::passwordsToSetAgain(args.first(), roles);
            if (old == 0)
                std::printf("No entry of the password table is in the form of an earlier version.\n");
            else
                std::printf("%d %s of the password table %s in the form of an earlier version, which the server cannot "
                            "check: %s no log-on until the password is set again.\n",
                            old, old == 1 ? "entry" : "entries", old == 1 ? "is" : "are", old == 1 ? "it opens" : "they open");
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", rv::describe(e).toLocal8Bit().constData());
        return 1;
    }
    std::printf("The hospital database is ready%s.\n", demo ? " with the demo hospital" : "");
    return 0;
}
