#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QSqlDatabase;

// The server backend: one PostgreSQL database holding a schema per named database. Everything here is
// SQL that only the server understands; the rest of the program writes the common subset.
namespace rv::db {

// The key=value pairs of a connection string, keys lower-cased; pairs without '=' are skipped.
QMap<QString, QString> parseConnectionString(const QString& cs);

}  // namespace rv::db

namespace rv::db::pg {

// "Provider=PostgreSQL;Host=...;Port=...;Database=...;User=..." (keys without regard to case). The
// password never travels in the string: the server's client library reads it from PGPASSWORD or the
// user's password file, or the server authenticates the user by its own means.
struct ServerAddress {
    QString host;  // a name, an address or the folder of a local socket
    int port = 5432;
    QString database;
    QString user;
};
bool isServerConnectionString(const QString& connectionString);
// Raises an error for a string that holds a password or names no database.
ServerAddress parseAddress(const QString& connectionString);
QString connectionString(const ServerAddress& a);

// Opens a raw driver connection; the error text never holds a password.
void openDriver(QSqlDatabase& db, const QString& qtName, const ServerAddress& a);

// Hospital SQL to the server's form: PATIENT_DATA..tbPatient and Billing.dbo.x become
// patient_data.tbPatient and billing.x; LIKE compares without regard to case, as on the embedded backend.
QString mapNames(const QString& sql);
// Whether the server can prepare the statement (queries and row changes; schema statements cannot).
bool isPreparable(const QString& sql);
// '?' placeholders outside quoted text.
int placeholderCount(const QString& sql);
// The statement with its '?' placeholders numbered as the server's protocol writes them ($1, $2 ...).
QString numberedPlaceholders(const QString& sql);

// The server's form of a schema statement written in the embedded dialect.
QString schemaScript(const QString& sqliteScript);

// What the session sends before a statement that reads GETDATE() or Host_ID(): the replaced server clock
// (empty for the server's own) and the workstation's host id.
bool readsSessionValues(const QString& sql);

// The two roles of a hospital database: the owner of its schemas, tables and functions (the program
// never logs on as it), and the workstations' role, which reads and writes rows and runs the functions
// but cannot change, drop or take over any of them. Missing roles are created without log-on; the
// pharmacists' log-on roles are made members of the workstation role.
struct HospitalRoles {
    QString owner = QStringLiteral("rivanta_owner");
    QString workstation = QStringLiteral("rivanta_workstation");
};

// Builds the hospital on an empty server database: the roles, the text-key collation and type, the
// server functions, and a schema per named database from `script(name)` (embedded dialect), owned by
// the owner role, with the workstation role's rights, all in one transaction.
void createHospital(const QString& connectionString, const std::function<QString(const QString&)>& script,
                    const HospitalRoles& roles = {});
// Gives the workstation role its rights on every schema, table and function of the hospital (again:
// tables added since included), after making or renewing the password functions (and the server's
// pgcrypto extension where missing): the password table's hashes and the password and rights tables'
// changes stay out of the workstation role's reach.
void grantWorkstationRights(const QString& connectionString, const HospitalRoles& roles = {});
// Keeps in the hospital which role is its workstation role (the one the set-up names), as the owner role; the
// set-up's grants do it too. Run by the set-up before it opens an older hospital.
void recordWorkstationRole(const QString& connectionString, const HospitalRoles& roles = {});
// The workstation role the hospital keeps in its record, read as the owner role; empty where it keeps none (a
// new hospital, or one an earlier version's set-up made).
QString recordedWorkstationRole(const QString& connectionString, const HospitalRoles& roles = {});
// The workstation role of a hospital that keeps no record, for a set-up that names none: rivanta_workstation,
// unless the log-on function is given to other roles of their own and not to it; then raises, with nothing
// changed, naming those roles and --workstation-role, and proposing the one of them that holds the hospital's
// row rights where exactly one does (the role an earlier set-up gave the tables to).
QString unrecordedWorkstationRole(const QString& connectionString);
// Whether the role holds the hospital's row rights of its own, as a set-up gives them to its workstation role
// (reading, adding, changing and deleting the rows of a table); false for a role that is not there.
bool holdsRowRights(const QString& connectionString, const QString& role);
// A table or view (column empty), or a column of one, that an open added to an older hospital; lower case.
struct AddedPiece {
    QString schema, relation, column;
};
// Gives the hospital's recorded workstation role its rights on what an open added to an older hospital, as the
// set-up gives them, and on nothing else: a right the administrator took away stays away, and no other role
// gets any. A hospital whose earlier set-up kept no record has the set-up's own role (rivanta_workstation) where
// the set-up let it log on. Run inside the transaction of the open, as the owner role. `run` executes a
// statement; `column` answers the first column of a query's rows, its values bound.
void grantRightsOnAddedAtOpen(const std::function<void(const QString&)>& run,
                              const std::function<QStringList(const QString&, const QVariantList&)>& column,
                              const QList<AddedPiece>& added);
// Makes an earlier version's view schema.name again (`remake` drops it and creates this version's) keeping the
// rights every role held on it: on the view and on its columns (on the column of that name, where the new view
// still has it), with the right to give them on where held, PUBLIC's too. The new view holds those and no more:
// what the schema's default privileges gave it beyond them is taken back; its owner keeps the owner's rights.
// Rights are given again by the new view's owner. Run as that owner, in the transaction of the open; false, with
// nothing but `remake` done, where the view was not there (a missing view is simply made).
bool remakeViewKeepingRights(const std::function<void(const QString&)>& run,
                             const std::function<QStringList(const QString&, const QVariantList&)>& column,
                             const QString& schema, const QString& name, const std::function<void()>& remake);
// Raises, with nothing changed, when the connecting user may not act as the owner role (neither a
// superuser nor a member, which may SET ROLE to it): the message says who may run the set-up and names the
// statements that let this user.
void checkMayActAsOwner(const QString& connectionString, const HospitalRoles& roles = {});
// The hospital's tables and views that `sql` names (in the program's spelling) and the session may not
// read, as the hospital writes them ("INVENTORY..vwInvSaleLine"): asked after the server refused a
// statement for a missing right. Empty when none is found or the question itself fails.
QStringList unreadableRelations(QSqlDatabase& db, const QString& sql);
// Makes or renews server functions of the hospital (each statement one CREATE OR REPLACE), as the owner
// role, in one transaction; grantWorkstationRights then lets the workstation role run them.
void installFunctions(const QString& connectionString, const QStringList& statements, const HospitalRoles& roles = {});
// How many entries of the password table are still in a form of an earlier version (an Argon2id hash made
// on a workstation, the old cipher form), which open nothing until the password is set again.
int passwordsToSetAgain(const QString& connectionString, const HospitalRoles& roles = {});
// Gives the database's own rights that the hospital needs where they are lacking: the owner role's CREATE on
// the database (which a database made from a template or restored by pg_restore without --create lacks) and
// USAGE and CREATE on the schema public; the workstation role's CONNECT and TEMPORARY on the database and
// USAGE on public, as its own (not only PUBLIC's). Run as the administrator, first; when the connecting user
// may not give them, raises with nothing changed, naming the statements that would.
void grantDatabaseRights(const QString& connectionString, const HospitalRoles& roles = {});
// Advisory lock keys of a hospital database: a set-up holds the first for its whole run, an open that adds
// what an older hospital lacks holds the second for its transaction (a set-up's own open takes it too).
constexpr qint64 kSetUpLock = 0x5256'5345'5455'5001LL;
constexpr qint64 kUpgradeLock = 0x5256'5550'4752'4401LL;
// Runs `body` while holding the set-up lock of the database the string names: a second set-up of the same
// hospital waits for the first, then finds its work done.
void withSetUpLock(const QString& connectionString, const std::function<void()>& body);
// True when the database already holds the hospital's schemas.
bool hospitalExists(const QString& connectionString);
// Creates the database the string names (from `templateName` when given) through the server's
// maintenance database; does nothing when it exists.
void createDatabase(const QString& connectionString, const QString& templateName = {});
void dropDatabase(const QString& connectionString);

// Tables, columns (with their kind of type) and indexes of one named database, one line each, sorted:
// the same text for the embedded file and the server schema when both come from one script.
QStringList describeSchema(QSqlDatabase& db, const QString& namedDatabase, bool server);

}  // namespace rv::db::pg
