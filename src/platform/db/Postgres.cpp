#include "platform/db/Postgres.h"
#include <algorithm>
#include <optional>
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlScript.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace rv::db {

QMap<QString, QString> parseConnectionString(const QString& cs) {
    QMap<QString, QString> out;
    for (const QString& part : cs.split(u';', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(u'=');
        if (eq < 0) continue;
        out.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return out;
}

}  // namespace rv::db

namespace rv::db::pg {

namespace {

const QString kNamedDatabases =
    QStringLiteral("INVENTORY|PATIENT_DATA|BUILD_FILE|STATION|BILLING|PASSWORD|RADIOLOGY");

// Applies `f` to the stretches of `sql` outside quoted text ('...' and "...").
template <typename F>
QString outsideQuotes(const QString& sql, F f) {
    QString out;
    out.reserve(sql.size() + 16);
    int i = 0;
    while (i < sql.size()) {
        const QChar q = sql[i];
        if (q == u'\'' || q == u'"') {
            int j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == q) {
                    if (j + 1 < sql.size() && sql[j + 1] == q) j += 2;
                    else break;
                } else
                    ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        int j = i;
        while (j < sql.size() && sql[j] != u'\'' && sql[j] != u'"') ++j;
        out += f(sql.mid(i, j - i));
        i = j;
    }
    return out;
}

QString queryError(const QSqlQuery& q, const QString& stmt) {
    return QStringLiteral("%1\n%2").arg(q.lastError().text(), stmt.left(200));
}

void execOrThrow(QSqlQuery& q, const QString& stmt) {
    if (!q.exec(stmt)) throw AppError(queryError(q, stmt));
}


QString maintenanceName() {
    static int n = 0;
    return QStringLiteral("rivanta-pg-admin-%1").arg(++n);
}

QString quotedIdentifier(const QString& name) {
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// Runs `body` on a fresh driver connection to the database `a` names, then closes it.
template <typename F>
auto withDriver(const ServerAddress& a, F body) {
    const QString name = maintenanceName();
    struct Remover {
        QString name;
        ~Remover() { QSqlDatabase::removeDatabase(name); }
    } remover{name};
    QSqlDatabase db;
    openDriver(db, name, a);
    struct Closer {
        QSqlDatabase& db;
        ~Closer() {
            db.close();
            db = QSqlDatabase();
        }
    } closer{db};
    return body(db);
}

}  // namespace

bool isServerConnectionString(const QString& connectionString) {
    return parseConnectionString(connectionString).value(QStringLiteral("provider")).compare(QStringLiteral("PostgreSQL"),
                                                                                Qt::CaseInsensitive) == 0;
}

ServerAddress parseAddress(const QString& connectionString) {
    const auto kv = parseConnectionString(connectionString);
    for (const char* secret : {"password", "pwd"})
        if (kv.contains(QString::fromLatin1(secret)))
            throw AppError(3706, QStringLiteral("Connection"),
                           QStringLiteral("A connection string does not hold a password. Set PGPASSWORD, use the "
                                          "user's password file, or let the server authenticate the user."));
    ServerAddress a;
    a.host = kv.value(QStringLiteral("host"), kv.value(QStringLiteral("server")));
    a.port = kv.contains(QStringLiteral("port")) ? kv.value(QStringLiteral("port")).toInt() : 5432;
    a.database = kv.value(QStringLiteral("database"));
    a.user = kv.value(QStringLiteral("user"), kv.value(QStringLiteral("user id")));
    if (a.database.isEmpty() || a.port <= 0)
        throw AppError(3706, QStringLiteral("Connection"),
                       QStringLiteral("The connection string names no database on the server: it reads \"%1\". It needs "
                                      "Provider, Host, Port, Database and User, for example \"Provider=PostgreSQL;"
                                      "Host=db.hospital.lan;Port=5432;Database=rivanta;User=pharmacy\". In a settings "
                                      "file the value must be written in double quotes, or it ends at the first \";\".")
                           .arg(connectionString));
    return a;
}

QString connectionString(const ServerAddress& a) {
    QString s = QStringLiteral("Provider=PostgreSQL");
    if (!a.host.isEmpty()) s += QStringLiteral(";Host=") + a.host;
    s += QStringLiteral(";Port=%1;Database=%2").arg(a.port).arg(a.database);
    if (!a.user.isEmpty()) s += QStringLiteral(";User=") + a.user;
    return s;
}

void openDriver(QSqlDatabase& db, const QString& qtName, const ServerAddress& a) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw AppError(3706, QStringLiteral("Connection"),
                       QStringLiteral("Provider cannot be found. It may not be properly installed."));
    db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), qtName);
    if (!a.host.isEmpty()) db.setHostName(a.host);
    db.setPort(a.port);
    db.setDatabaseName(a.database);
    if (!a.user.isEmpty()) db.setUserName(a.user);
    // Keepalives and a send time-out let the workstation notice a server that vanished from the network
    // (the client library applies them to TCP connections only).
    db.setConnectOptions(QStringLiteral("connect_timeout=15;application_name=Rivanta;keepalives=1;keepalives_idle=10;"
                                        "keepalives_interval=5;keepalives_count=3;tcp_user_timeout=30000"));
    if (!db.open())
        throw AppError(3705, QStringLiteral("Connection"),
                       QStringLiteral("Cannot open database \"%1\" on the server \"%2\", port %3, as user \"%4\". %5\n"
                                      "Check the server's name and port, that the server is running and lets this "
                                      "workstation in (pg_hba.conf), and the user's password (PGPASSWORD or ~/.pgpass).")
                           .arg(a.database, a.host.isEmpty() ? QStringLiteral("localhost") : a.host)
                           .arg(a.port)
                           .arg(a.user.isEmpty() ? QStringLiteral("(the system user)") : a.user,
                                db.lastError().databaseText().trimmed()));
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages = warning"));
}

QString mapNames(const QString& sql) {
    static const QRegularExpression qualified(
        QStringLiteral(R"(\b(%1)\s*\.\s*(?:dbo\s*)?\.\s*)").arg(kNamedDatabases), QRegularExpression::CaseInsensitiveOption);
    // The server's LIKE on a text key would refuse its collation; ILIKE under the byte collation
    // compares ASCII letters without regard to case, as the embedded backend's LIKE does.
    static const QRegularExpression like(QStringLiteral(R"(\b(NOT\s+)?LIKE\b)"), QRegularExpression::CaseInsensitiveOption);
    return outsideQuotes(sql, [](QString part) {
        QString mapped;
        int last = 0;
        auto it = qualified.globalMatch(part);
        while (it.hasNext()) {
            const auto m = it.next();
            mapped += part.mid(last, m.capturedStart() - last);
            mapped += m.captured(1).toLower() + u'.';
            last = m.capturedEnd();
        }
        mapped += part.mid(last);
        mapped.replace(like, QStringLiteral("COLLATE \"C\" \\1ILIKE"));
        static const QRegularExpression hospText(QStringLiteral(R"(\bCOLLATE\s+HOSPTEXT\b)"), QRegularExpression::CaseInsensitiveOption);
        mapped.replace(hospText, QStringLiteral("COLLATE public.hosptext_ci"));
        return mapped;
    });
}

bool isPreparable(const QString& sql) {
    static const QRegularExpression dml(QStringLiteral(R"(^\s*\(*\s*(SELECT|INSERT|UPDATE|DELETE|WITH|VALUES)\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

int placeholderCount(const QString& sql) {
    int n = 0;
    outsideQuotes(sql, [&n](const QString& part) {
        n += part.count(u'?');
        return part;
    });
    return n;
}

QString numberedPlaceholders(const QString& sql) {
    int n = 0;
    return outsideQuotes(sql, [&n](const QString& part) {
        QString out;
        for (const QChar c : part) out += c == u'?' ? QStringLiteral("$%1").arg(++n) : QString(c);
        return out;
    });
}

bool readsSessionValues(const QString& sql) {
    // issue_charge_slip enters the number with the session's clock.
    return sql.contains(QStringLiteral("GETDATE"), Qt::CaseInsensitive) ||
           sql.contains(QStringLiteral("ISSUE_CHARGE_SLIP"), Qt::CaseInsensitive) ||
           sql.contains(QStringLiteral("HOST_ID"), Qt::CaseInsensitive);
}

QString schemaScript(const QString& sqliteScript) {
    // Types of the embedded dialect and their server counterparts; text keys get the hospital's type.
    static const struct {
        QRegularExpression from;
        QString to;
    } rules[] = {
        {QRegularExpression(QStringLiteral(R"(\bINTEGER\s+PRIMARY\s+KEY\s+AUTOINCREMENT\b)"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")},
        {QRegularExpression(QStringLiteral(R"(\bTEXT\s+COLLATE\s+HOSPTEXT\b)"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("public.hosptext")},
        {QRegularExpression(QStringLiteral(R"(\bINTEGER\b)"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("BIGINT")},
        {QRegularExpression(QStringLiteral(R"(\bREAL\b)"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("DOUBLE PRECISION")},
        {QRegularExpression(QStringLiteral(R"(\bBLOB\b)"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("BYTEA")},
        {QRegularExpression(QStringLiteral(R"(\bDECIMAL\s*\()"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("NUMERIC(")},
    };
    return outsideQuotes(sqliteScript, [](QString part) {
        for (const auto& r : rules) part.replace(r.from, r.to);
        return part;
    });
}

int passwordsToSetAgain(const QString& cs, const HospitalRoles& roles) {
    return withDriver(parseAddress(cs), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        // Read as the owner role: a member that does not inherit its rights may still act as it.
        execOrThrow(q, QStringLiteral("BEGIN"));
        execOrThrow(q, QStringLiteral("SET LOCAL ROLE %1").arg(quotedIdentifier(roles.owner)));
        execOrThrow(q, QStringLiteral("SELECT COUNT(*) FROM password.tbpasswordmain "
                                      "WHERE COALESCE(password, '') <> '' AND left(password, 2) <> '$2'"));
        const int n = q.next() ? q.value(0).toInt() : 0;
        q.finish();
        execOrThrow(q, QStringLiteral("ROLLBACK"));
        return n;
    });
}

bool hospitalExists(const QString& cs) {
    return withDriver(parseAddress(cs), [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT to_regnamespace('inventory') IS NOT NULL AND "
                                     "to_regprocedure('public.getdate()') IS NOT NULL")) &&
               q.next() && q.value(0).toBool();
    });
}

namespace {

// True when the role was made here.
bool ensureRole(QSqlQuery& q, const QString& role) {
    q.prepare(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"));
    q.addBindValue(role);
    if (!q.exec()) throw AppError(queryError(q, QString()));
    if (q.next()) return false;
    execOrThrow(q, QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(quotedIdentifier(role)));
    return true;
}


// The employees' passwords are out of the workstation role's reach: it reads every column of the password
// table but the password, writes neither that table nor the rights table, and checks, changes and grants
// through these functions, which run as the owner. A password is stored as a salted bcrypt hash that the
// server verifies from the typed text alone: it takes no value computed by a workstation as proof of an
// entry. An entry of an earlier version (an Argon2id hash made on a workstation, which the server cannot
// compute, or the old cipher form, whose key the workstations hold and the server does not, and which
// gives the password back to whoever read it) opens nothing; the log-on then says that the password has to
// be set again. A log-on answers a session key (kept only in the workstation's memory, stored here as its
// digest) by which a later change of rights names the employee who makes it.
QStringList passwordGuardStatements(const QString& crypto) {
    QStringList out{
        QStringLiteral("CREATE SCHEMA IF NOT EXISTS rivanta_private"),
        QStringLiteral("REVOKE ALL ON SCHEMA rivanta_private FROM PUBLIC"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS rivanta_private.logon_session (token_hash bytea PRIMARY KEY, "
                       "employeeid text NOT NULL, departmentid text NOT NULL, started timestamptz NOT NULL DEFAULT now())"),
        // The functions of an earlier version took values computed on a workstation as proof of an old entry.
        QStringLiteral("DROP FUNCTION IF EXISTS password.check_password(text, text, text, text, text)"),
        QStringLiteral("DROP FUNCTION IF EXISTS password.log_on(text, text, text, text, text)"),
        QStringLiteral("DROP FUNCTION IF EXISTS password.change_password(text, text, text, text, text, text)"),
        QStringLiteral("DROP FUNCTION IF EXISTS password.password_settings(text, text)"),
        QStringLiteral("DROP FUNCTION IF EXISTS rivanta_private.matching_department(text, text, text, text, text)"),
        QStringLiteral("CREATE OR REPLACE FUNCTION rivanta_private.hash_password(p_plain text, p_cost integer DEFAULT 10) "
                       "RETURNS text LANGUAGE sql VOLATILE SET search_path = pg_catalog, pg_temp AS "
                       "$$ SELECT @.crypt(p_plain, @.gen_salt('bf', least(greatest(coalesce(p_cost, 10), 4), 15))) $$"),
        // The department of the employee's active row whose password the typed text matches; NULL for none.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION rivanta_private.matching_department(p_employee text, p_departments text,
    p_typed text) RETURNS text LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
  SELECT m.departmentid::text FROM password.tbpasswordmain m
   WHERE btrim(coalesce(p_employee, '')) <> '' AND coalesce(p_typed, '') <> ''
     AND m.employeeid = btrim(p_employee)::public.hosptext
     AND m.departmentid::text COLLATE "C" = ANY (string_to_array(coalesce(p_departments, ''), ','))
     AND coalesce(m.status, 'A') = 'A' AND left(m.password, 2) = '$2' AND @.crypt(p_typed, m.password) = m.password
   ORDER BY m.departmentid::text COLLATE "C" LIMIT 1 $$)"),
        // Whether one of the employee's active rows holds an entry of an earlier version, which no typed
        // password opens: the log-on then says that the password has to be set again.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION password.entry_to_set_again(p_employee text, p_departments text)
    RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT EXISTS (SELECT 1 FROM password.tbpasswordmain m
   WHERE m.employeeid = btrim(coalesce(p_employee, ''))::public.hosptext
     AND m.departmentid::text COLLATE "C" = ANY (string_to_array(coalesce(p_departments, ''), ','))
     AND coalesce(m.status, 'A') = 'A' AND coalesce(m.password, '') <> '' AND left(m.password, 2) <> '$2') $$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION password.check_password(p_employee text, p_departments text, p_typed text)
    RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT rivanta_private.matching_department(p_employee, p_departments, p_typed) IS NOT NULL $$)"),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION password.log_on(p_employee text, p_departments text, p_typed text)
    RETURNS text LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  d text;
  t text;
BEGIN
  d := rivanta_private.matching_department(p_employee, p_departments, p_typed);
  IF d IS NULL THEN RETURN NULL; END IF;
  t := encode(@.gen_random_bytes(32), 'hex');
  DELETE FROM rivanta_private.logon_session WHERE started < now() - interval '30 days';
  INSERT INTO rivanta_private.logon_session (token_hash, employeeid, departmentid)
    VALUES (@.digest(t, 'sha256'), btrim(p_employee), d);
  RETURN t;
END $$)"),
        // An employee changes his own password, with the one he has.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION password.change_password(p_employee text, p_department text, p_typed text,
    p_new text) RETURNS boolean LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  d text;
BEGIN
  IF coalesce(p_new, '') = '' OR strpos(coalesce(p_department, ''), ',') > 0 THEN RETURN false; END IF;
  d := rivanta_private.matching_department(p_employee, p_department, p_typed);
  IF d IS NULL THEN RETURN false; END IF;
  UPDATE password.tbpasswordmain SET password = rivanta_private.hash_password(p_new)
   WHERE employeeid = btrim(p_employee)::public.hosptext AND departmentid::text COLLATE "C" = d;
  RETURN true;
END $$)"),
        // The rights of the pharmacy's functions, saved by a logged-on employee who may grant them.
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION password.save_user_rights(p_token text, p_employee text, p_rights text,
    p_income integer, p_corrected integer) RETURNS boolean LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  s record;
  v integer[];
  e text := btrim(coalesce(p_employee, ''));
BEGIN
  SELECT l.employeeid, l.departmentid INTO s FROM rivanta_private.logon_session l
   WHERE l.token_hash = @.digest(coalesce(p_token, ''), 'sha256');
  IF NOT FOUND OR NOT EXISTS (SELECT 1 FROM password.tbpasswordmain m
      WHERE m.employeeid = s.employeeid::public.hosptext AND m.departmentid::text COLLATE "C" = s.departmentid
        AND coalesce(m.status, 'A') = 'A' AND coalesce(m.checkusersettings, 0) <> 0) THEN
    RAISE EXCEPTION 'The employee logged on at this workstation may not change rights.' USING ERRCODE = '42501';
  END IF;
  IF e = '' THEN RETURN false; END IF;
  v := string_to_array(p_rights, ',')::integer[];
  IF coalesce(array_length(v, 1), 0) <> 9 THEN RAISE EXCEPTION 'Nine rights are expected.'; END IF;
  INSERT INTO inventory.tbpharmausersettings (employeeid, canmanualposting, canprocessrequest, canunitdose, canreturned,
      cancorrection, canviewpostedmeds, candruginquiry, canverification, canviewreport)
    VALUES (e, sign(abs(v[1])), sign(abs(v[2])), sign(abs(v[3])), sign(abs(v[4])), sign(abs(v[5])), sign(abs(v[6])),
      sign(abs(v[7])), sign(abs(v[8])), sign(abs(v[9])))
    ON CONFLICT (employeeid) DO UPDATE SET canmanualposting = excluded.canmanualposting,
      canprocessrequest = excluded.canprocessrequest, canunitdose = excluded.canunitdose,
      canreturned = excluded.canreturned, cancorrection = excluded.cancorrection,
      canviewpostedmeds = excluded.canviewpostedmeds, candruginquiry = excluded.candruginquiry,
      canverification = excluded.canverification, canviewreport = excluded.canviewreport;
  IF p_income IS NOT NULL THEN
    UPDATE inventory.tbpharmausersettings SET canviewincomereport = p_income WHERE employeeid = e::public.hosptext;
  END IF;
  IF p_corrected IS NOT NULL THEN
    UPDATE inventory.tbpharmausersettings SET canviewlistofcorectedreports = p_corrected WHERE employeeid = e::public.hosptext;
  END IF;
  RETURN true;
END $$)"),
    };
    for (QString& stmt : out) stmt.replace(QStringLiteral("@."), crypto + u'.');
    return out;
}

// pgcrypto (made by the administrator where missing), then the password functions made as the owner.
void installPasswordGuard(QSqlQuery& q, const HospitalRoles& roles) {
    // A superuser makes the extension as itself; anyone else as the owner role, whose right to create in the
    // database the set-up has made sure of (a member that does not inherit the owner's rights holds none).
    execOrThrow(q, QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"));
    const bool superuser = q.next() && q.value(0).toBool();
    q.finish();
    const QString actAsOwner = QStringLiteral("SET LOCAL ROLE %1").arg(quotedIdentifier(roles.owner));
    if (!superuser) execOrThrow(q, actAsOwner);
    execOrThrow(q, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA public"));
    execOrThrow(q, QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace "
                                  "WHERE e.extname = 'pgcrypto'"));
    if (!q.next()) throw AppError(QStringLiteral("The server's pgcrypto extension could not be made."));
    const QString crypto = quotedIdentifier(q.value(0).toString());
    q.finish();
    execOrThrow(q, actAsOwner);
    for (const QString& stmt : passwordGuardStatements(crypto)) execOrThrow(q, stmt);
    execOrThrow(q, QStringLiteral("RESET ROLE"));
}

// Runs a statement, or answers the first column of a query's rows (its values bound): on a driver session
// of the set-up, or on the program's own connection when an open gives the rights.
struct GrantSession {
    std::function<void(const QString&)> run;
    std::function<QStringList(const QString&, const QVariantList&)> column;
};

GrantSession sessionOf(QSqlQuery& q) {
    return {[&q](const QString& stmt) { execOrThrow(q, stmt); },
            [&q](const QString& sql, const QVariantList& params) {
                q.prepare(sql);
                for (const QVariant& p : params) q.addBindValue(p);
                if (!q.exec()) throw AppError(queryError(q, sql));
                QStringList out;
                while (q.next()) out << q.value(0).toString();
                q.finish();
                return out;
            }};
}

// Which role is the hospital's workstation role is kept in the hospital: an open that adds what an older
// hospital lacks gives rights to that role alone, never to a role found by its grants.
const QStringList kWorkstationRecord{
    QStringLiteral("CREATE SCHEMA IF NOT EXISTS rivanta_private"),
    QStringLiteral("REVOKE ALL ON SCHEMA rivanta_private FROM PUBLIC"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS rivanta_private.hospital_roles (one boolean PRIMARY KEY DEFAULT true "
                   "CHECK (one), workstation text NOT NULL)"),
};

// Whether the hospital keeps which role is its workstation role (asked of the catalog, which anyone may read).
bool keepsWorkstationRecord(const GrantSession& s) {
    return !s.column(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                    "WHERE n.nspname = 'rivanta_private' AND c.relname = 'hospital_roles'"),
                     {})
                .isEmpty();
}

// The roles given the log-on function of their own, its owner aside: where a hospital keeps no record, the
// roles its workstations log on through.
QStringList logOnRoles(const GrantSession& s) {
    return s.column(QStringLiteral("SELECT DISTINCT r.rolname FROM pg_proc p CROSS JOIN LATERAL aclexplode(p.proacl) a JOIN "
                                   "pg_roles r ON r.oid = a.grantee WHERE p.pronamespace = to_regnamespace('password') "
                                   "AND p.proname = 'log_on' AND a.privilege_type = 'EXECUTE' AND a.grantee <> p.proowner "
                                   "ORDER BY 1"),
                    {});
}

// Whether `role` holds the hospital's row rights of its own, as a set-up gives its workstation role: reading,
// adding, changing and deleting the rows of a table of the hospital's schemas. A reporting role that only reads,
// or a kiosk log-in given the log-on function alone, holds none; neither does a role that is not there.
bool holdsRowRights(const GrantSession& s, const QString& role) {
    return !s.column(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace CROSS JOIN LATERAL "
                                    "aclexplode(c.relacl) a WHERE n.nspname = ANY (string_to_array(?, ',')) AND c.relkind IN "
                                    "('r', 'p') AND a.grantee = (SELECT oid FROM pg_roles WHERE rolname = ?) AND "
                                    "a.privilege_type IN ('SELECT', 'INSERT', 'UPDATE', 'DELETE') GROUP BY c.oid "
                                    "HAVING COUNT(DISTINCT a.privilege_type) = 4 LIMIT 1"),
                     {kNamedDatabases.toLower().replace(u'|', u','), role})
                .isEmpty();
}

// As the owner role: the workstation role the set-up names is the hospital's from now on.
void recordWorkstationRole(const GrantSession& s, const HospitalRoles& roles) {
    for (const QString& stmt : kWorkstationRecord) s.run(stmt);
    s.column(QStringLiteral("INSERT INTO rivanta_private.hospital_roles (workstation) VALUES (?) ON CONFLICT (one) "
                            "DO UPDATE SET workstation = EXCLUDED.workstation RETURNING workstation"),
             {roles.workstation});
}

// The workstation role reads every column of the password table but the password: `columns` of it, or all.
void grantPasswordColumns(const GrantSession& s, const QString& ws, const QStringList& columns) {
    const QStringList readable =
        s.column(QStringLiteral("SELECT string_agg(quote_ident(column_name), ', ' ORDER BY ordinal_position) FROM "
                                "information_schema.columns WHERE table_schema = 'password' AND table_name = "
                                "'tbpasswordmain' AND column_name <> 'password' AND (COALESCE(?, '') = '' OR column_name = ANY "
                                "(string_to_array(?, ',')))"),
                 {columns.join(u','), columns.join(u',')});
    if (!readable.isEmpty() && !readable.first().isEmpty())
        s.run(QStringLiteral("GRANT SELECT (%1) ON password.tbpasswordmain TO %2").arg(readable.first(), ws));
}

// The workstation role's rights on the hospital's schemas and what they hold, all of it the owner role's
// own: rows of every table, the views for reading only (they cannot be written), the sequences; of the
// password table every column but the password for reading, the rights table for reading.
void grantSchemaRights(const GrantSession& s, const HospitalRoles& roles) {
    const QString ws = quotedIdentifier(roles.workstation);
    QStringList schemas;
    for (const QString& name : kNamedDatabases.split(u'|')) {
        const QString schema = name.toLower();
        schemas << u'\'' + schema + u'\'';
        s.run(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, ws));
        s.run(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(schema, ws));
        s.run(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(schema, ws));
    }
    const QStringList views = s.column(QStringLiteral("SELECT format('%I.%I', n.nspname, c.relname) FROM pg_class c JOIN "
                                                      "pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('v', 'm') "
                                                      "AND n.nspname IN (%1) ORDER BY 1")
                                           .arg(schemas.join(QStringLiteral(", "))),
                                       {});
    for (const QString& view : views) s.run(QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON %1 FROM %2").arg(view, ws));
    s.run(QStringLiteral("REVOKE ALL ON password.tbpasswordmain FROM %1").arg(ws));
    grantPasswordColumns(s, ws, {});
    s.run(QStringLiteral("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON inventory.tbpharmausersettings FROM %1").arg(ws));
}

// Given as the owner role, on what it owns: the database's own rights come from grantDatabaseRights.
void grantRights(QSqlQuery& q, const HospitalRoles& roles) {
    const QString ws = quotedIdentifier(roles.workstation);
    execOrThrow(q, QStringLiteral("SET LOCAL ROLE %1").arg(quotedIdentifier(roles.owner)));
    // The hospital's functions in public (the clock, the host id); not what others made there.
    const QStringList functions = sessionOf(q).column(
        QStringLiteral("SELECT format('public.%I(%s)', p.proname, pg_get_function_identity_arguments(p.oid)) FROM pg_proc p "
                       "WHERE p.pronamespace = 'public'::regnamespace AND p.proowner = to_regrole(current_user) ORDER BY 1"),
        {});
    for (const QString& function : functions)
        execOrThrow(q, QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(function, ws));
    recordWorkstationRole(sessionOf(q), roles);
    grantSchemaRights(sessionOf(q), roles);
    execOrThrow(q, QStringLiteral("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA password FROM PUBLIC"));
    execOrThrow(q, QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA password TO %1").arg(ws));
    execOrThrow(q, QStringLiteral("REVOKE ALL ON SCHEMA rivanta_private FROM PUBLIC"));
    execOrThrow(q, QStringLiteral("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA rivanta_private FROM PUBLIC"));
    execOrThrow(q, QStringLiteral("RESET ROLE"));
}

}  // namespace

void grantWorkstationRights(const QString& cs, const HospitalRoles& roles) {
    const ServerAddress a = parseAddress(cs);
    withDriver(a, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        execOrThrow(q, QStringLiteral("BEGIN"));
        ensureRole(q, roles.workstation);
        installPasswordGuard(q, roles);
        grantRights(q, roles);
        execOrThrow(q, QStringLiteral("COMMIT"));
        return 0;
    });
}

void recordWorkstationRole(const QString& cs, const HospitalRoles& roles) {
    withDriver(parseAddress(cs), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        execOrThrow(q, QStringLiteral("BEGIN"));
        ensureRole(q, roles.owner);
        execOrThrow(q, QStringLiteral("SET LOCAL ROLE %1").arg(quotedIdentifier(roles.owner)));
        recordWorkstationRole(sessionOf(q), roles);
        execOrThrow(q, QStringLiteral("COMMIT"));
        return 0;
    });
}

QString recordedWorkstationRole(const QString& cs, const HospitalRoles& roles) {
    return withDriver(parseAddress(cs), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        const GrantSession s = sessionOf(q);
        execOrThrow(q, QStringLiteral("BEGIN READ ONLY"));
        QString role;
        if (keepsWorkstationRecord(s)) {
            // Read as the owner role, as it was written: a member that does not inherit its rights may still act as it.
            execOrThrow(q, QStringLiteral("SET LOCAL ROLE %1").arg(quotedIdentifier(roles.owner)));
            role = s.column(QStringLiteral("SELECT workstation FROM rivanta_private.hospital_roles"), {}).value(0);
        }
        execOrThrow(q, QStringLiteral("ROLLBACK"));
        return role;
    });
}

QString unrecordedWorkstationRole(const QString& cs) {
    const ServerAddress a = parseAddress(cs);
    QStringList others, holders;
    withDriver(a, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        const GrantSession s = sessionOf(q);
        others = logOnRoles(s);
        // The role an earlier set-up gave the tables to holds their row rights too; a kiosk or reporting role does not.
        for (const QString& role : others)
            if (holdsRowRights(s, role)) holders << role;
        return 0;
    });
    const QString fallback = HospitalRoles().workstation;
    if (others.isEmpty() || others.contains(fallback)) return fallback;
    const QString refused = QStringLiteral("The hospital in the database \"%1\" keeps no record of its workstation role, and its "
                                           "log-on function is given to \"%2\", not to \"%3\"; nothing was changed. Run "
                                           "rivanta-createdb again with --workstation-role and the role its workstations log on "
                                           "through")
                                .arg(a.database, others.join(QStringLiteral("\", \"")), fallback);
    if (holders.size() == 1)
        throw AppError(refused + QStringLiteral(", such as --workstation-role %1, the only one of them that holds the hospital's "
                                                "row rights.")
                                     .arg(holders.first()));
    throw AppError(refused + (holders.isEmpty()
                                  ? QStringLiteral("; none is proposed, as none of them holds the hospital's row rights.")
                                  : QStringLiteral("; none is proposed, as more than one of them holds the hospital's row rights "
                                                   "(\"%1\").")
                                        .arg(holders.join(QStringLiteral("\", \"")))));
}

bool holdsRowRights(const QString& cs, const QString& role) {
    return withDriver(parseAddress(cs), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        return holdsRowRights(sessionOf(q), role);
    });
}

void grantRightsOnAddedAtOpen(const std::function<void(const QString&)>& run,
                              const std::function<QStringList(const QString&, const QVariantList&)>& column,
                              const QList<AddedPiece>& added) {
    const GrantSession s{run, column};
    // A hospital whose set-up kept no record (an earlier version's) has the set-up's own role where that role
    // is the one the set-up let log on; a role of another name is given its rights by the next set-up.
    const QString fallback = HospitalRoles().workstation;
    const QStringList found =
        keepsWorkstationRecord(s)
            ? s.column(QStringLiteral("SELECT h.workstation FROM rivanta_private.hospital_roles h JOIN pg_roles r "
                                      "ON r.rolname = h.workstation"),
                       {})
            : logOnRoles(s).contains(fallback) ? QStringList{fallback} : QStringList{};
    if (found.isEmpty()) {
        qWarning("The hospital names no workstation role: the rights on what the open added are given by the next run of rivanta-createdb.");
        return;
    }
    const QString ws = quotedIdentifier(found.first());
    QStringList passwordColumns;
    for (const AddedPiece& p : added) {
        const QVariantList names{p.schema.toLower(), p.relation.toLower()};
        if (!p.column.isEmpty()) {
            // A table's rights take in the columns added to it since; the password table's are given by column.
            if (names == QVariantList{QStringLiteral("password"), QStringLiteral("tbpasswordmain")})
                passwordColumns << p.column.toLower();
            continue;
        }
        if (names == QVariantList{QStringLiteral("password"), QStringLiteral("tbpasswordmain")}) {
            passwordColumns.clear();
            grantPasswordColumns(s, ws, {});
            continue;
        }
        const QStringList kind = s.column(QStringLiteral("SELECT c.relkind::text || format('%I.%I', n.nspname, c.relname) FROM "
                                                         "pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                                                         "n.nspname = ? AND c.relname = ?"),
                                          names);
        if (kind.isEmpty()) continue;
        const QString relation = kind.first().mid(1);
        const bool readOnly = kind.first().at(0) != u'r' && kind.first().at(0) != u'p';
        const bool rightsTable = names == QVariantList{QStringLiteral("inventory"), QStringLiteral("tbpharmausersettings")};
        s.run(QStringLiteral("GRANT %1 ON %2 TO %3")
                  .arg(readOnly || rightsTable ? QStringLiteral("SELECT") : QStringLiteral("SELECT, INSERT, UPDATE, DELETE"),
                       relation, ws));
        // The numbers of its numbered columns.
        for (const QString& sequence :
             s.column(QStringLiteral("SELECT format('%I.%I', n.nspname, q.relname) FROM pg_depend d JOIN pg_class q ON q.oid = "
                                     "d.objid AND q.relkind = 'S' JOIN pg_namespace n ON n.oid = q.relnamespace WHERE "
                                     "d.refobjid = (SELECT c.oid FROM pg_class c JOIN pg_namespace m ON m.oid = c.relnamespace "
                                     "WHERE m.nspname = ? AND c.relname = ?) AND d.deptype IN ('a', 'i')"),
                      names))
            s.run(QStringLiteral("GRANT USAGE, SELECT ON SEQUENCE %1 TO %2").arg(sequence, ws));
    }
    if (!passwordColumns.isEmpty()) grantPasswordColumns(s, ws, passwordColumns);
}

namespace {

// A right held on a view or on one of its columns.
struct HeldRight {
    QString privilege, column, grantee;  // column empty: on the view; grantee empty: PUBLIC
    bool grantable = false;
    QString key() const { return privilege + u'\x1f' + column + u'\x1f' + grantee; }
};

struct ViewRights {
    QString owner;
    QHash<QString, HeldRight> rights;  // by key()
    QSet<QString> columns;
};

// What is held on the view schema.name, the owner's own rights included; nothing when it is not there.
std::optional<ViewRights> viewRights(const GrantSession& s, const QString& schema, const QString& name) {
    const QStringList rows = s.column(
        QStringLiteral("WITH v AS (SELECT c.oid, c.relowner, c.relacl FROM pg_class c JOIN pg_namespace n ON n.oid = "
                       "c.relnamespace WHERE n.nspname = ? AND c.relname = ?) "
                       "SELECT json_build_array('owner', NULL, pg_get_userbyid(v.relowner), false)::text FROM v "
                       "UNION ALL SELECT json_build_array('column', t.attname, NULL, false)::text FROM v JOIN pg_attribute t "
                       "      ON t.attrelid = v.oid AND t.attnum > 0 AND NOT t.attisdropped "
                       "UNION ALL SELECT json_build_array(a.privilege_type, NULL, CASE WHEN a.grantee = 0 THEN NULL ELSE "
                       "      pg_get_userbyid(a.grantee) END, a.is_grantable)::text "
                       "      FROM v, aclexplode(COALESCE(v.relacl, acldefault('r', v.relowner))) a "
                       "UNION ALL SELECT json_build_array(a.privilege_type, t.attname, CASE WHEN a.grantee = 0 THEN NULL ELSE "
                       "      pg_get_userbyid(a.grantee) END, a.is_grantable)::text "
                       "      FROM v JOIN pg_attribute t ON t.attrelid = v.oid AND t.attnum > 0 AND NOT t.attisdropped, "
                       "      aclexplode(t.attacl) a"),
        {schema, name});
    if (rows.isEmpty()) return std::nullopt;
    static const QRegularExpression privilege(QStringLiteral("^[A-Z]+$"));
    ViewRights out;
    for (const QString& row : rows) {
        const QJsonArray a = QJsonDocument::fromJson(row.toUtf8()).array();
        const QString kind = a.at(0).toString();
        if (kind == QStringLiteral("owner")) {
            out.owner = a.at(2).toString();
        } else if (kind == QStringLiteral("column")) {
            out.columns.insert(a.at(1).toString());
        } else {
            if (!privilege.match(kind).hasMatch()) throw AppError(QStringLiteral("Unknown right \"%1\" on %2.%3").arg(kind, schema, name));
            const HeldRight r{kind, a.at(1).toString(), a.at(2).toString(), a.at(3).toBool()};
            out.rights.insert(r.key(), r);
        }
    }
    return out;
}

}  // namespace

bool remakeViewKeepingRights(const std::function<void(const QString&)>& run,
                             const std::function<QStringList(const QString&, const QVariantList&)>& column,
                             const QString& schema, const QString& name, const std::function<void()>& remake) {
    const GrantSession s{run, column};
    const std::optional<ViewRights> old = viewRights(s, schema, name);
    remake();
    if (!old) return false;
    const std::optional<ViewRights> made = viewRights(s, schema, name);
    if (!made) throw AppError(QStringLiteral("The view %1.%2 was not made again.").arg(schema, name));
    const QString view = quotedIdentifier(schema) + u'.' + quotedIdentifier(name);
    const auto on = [&](const HeldRight& r) {
        return r.privilege + (r.column.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(quotedIdentifier(r.column))) +
               QStringLiteral(" ON ") + view;
    };
    const auto grantee = [](const HeldRight& r) { return r.grantee.isEmpty() ? QStringLiteral("PUBLIC") : quotedIdentifier(r.grantee); };
    // Taken back first: a right taken away on the view goes on each of its columns too.
    for (const HeldRight& r : made->rights) {
        if (r.grantee == made->owner) continue;
        const auto held = old->rights.constFind(r.key());
        if (held == old->rights.cend())
            s.run(QStringLiteral("REVOKE %1 FROM %2").arg(on(r), grantee(r)));
        else if (r.grantable && !held->grantable)
            s.run(QStringLiteral("REVOKE GRANT OPTION FOR %1 FROM %2").arg(on(r), grantee(r)));
    }
    for (const HeldRight& r : old->rights) {
        if (!r.column.isEmpty() && !made->columns.contains(r.column)) continue;
        const auto held = made->rights.constFind(r.key());
        // One held with more (the right to give it on) was taken back to it above.
        if (held != made->rights.cend() && (held->grantable || !r.grantable)) continue;
        s.run(QStringLiteral("GRANT %1 TO %2%3").arg(on(r), grantee(r), r.grantable ? QStringLiteral(" WITH GRANT OPTION") : QString()));
    }
    return true;
}

QStringList unreadableRelations(QSqlDatabase& db, const QString& sql) {
    // The words of the statement, by their lower-case form, as it spells them.
    static const QRegularExpression word(QStringLiteral(R"(\b[A-Za-z_][A-Za-z0-9_]*\b)"));
    QMap<QString, QString> spelling;
    auto it = word.globalMatch(sql);
    while (it.hasNext()) {
        const QString w = it.next().captured();
        if (!spelling.contains(w.toLower())) spelling.insert(w.toLower(), w);
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT upper(n.nspname), c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE n.nspname = ANY (string_to_array(?, ',')) AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                             "AND c.relname = ANY (string_to_array(?, ',')) AND NOT (has_schema_privilege(n.oid, 'USAGE') "
                             "AND has_any_column_privilege(c.oid, 'SELECT')) ORDER BY 1, 2"));
    q.addBindValue(kNamedDatabases.toLower().replace(u'|', u','));
    q.addBindValue(QStringList(spelling.keys()).join(u','));
    QStringList out;
    if (!q.exec()) return out;
    while (q.next()) {
        const QString relation = q.value(1).toString();
        out << q.value(0).toString() + QStringLiteral("..") + spelling.value(relation, relation);
    }
    return out;
}

void checkMayActAsOwner(const QString& cs, const HospitalRoles& roles) {
    ServerAddress a = parseAddress(cs);
    const auto check = [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        // Whether the log-in is a superuser or may act as the owner role (SET ROLE: a member, whether or not it
        // inherits the role's rights); the names as a statement writes them.
        q.prepare(QStringLiteral("SELECT u.rolsuper OR COALESCE(pg_has_role(u.oid, o.oid, 'MEMBER'), false), o.oid IS NOT NULL, "
                                 "quote_ident(?), quote_ident(u.rolname), u.rolname FROM pg_roles u LEFT JOIN pg_roles o "
                                 "ON o.rolname = ? WHERE u.rolname = current_user"));
        q.addBindValue(roles.owner);
        q.addBindValue(roles.owner);
        if (!q.exec() || !q.next()) throw AppError(queryError(q, QString()));
        if (q.value(0).toBool()) return 0;
        const bool ownerThere = q.value(1).toBool();
        const QString owner = q.value(2).toString(), login = q.value(3).toString(), user = q.value(4).toString();
        QStringList statements;
        if (!ownerThere) statements << QStringLiteral("CREATE ROLE %1 NOLOGIN;").arg(owner);
        statements << QStringLiteral("GRANT %1 TO %2;").arg(owner, login);
        throw AppError(QStringLiteral("User \"%1\" may not act as the hospital's owner role \"%2\", so nothing was changed. "
                                      "rivanta-createdb is run by a superuser, or by a member of \"%2\". To let \"%1\" run "
                                      "it, a superuser first runs:\n    %3")
                           .arg(user, roles.owner, statements.join(QStringLiteral("\n    "))));
    };
    // Asked in the hospital's database, or in the server's maintenance database where it is not there yet.
    bool opened = false;
    try {
        withDriver(a, [&](QSqlDatabase& db) {
            opened = true;
            return check(db);
        });
        return;
    } catch (const AppError& e) {
        if (opened || !e.Description.contains(QStringLiteral("does not exist"))) throw;
    }
    a.database = QStringLiteral("postgres");
    withDriver(a, check);
}

void grantDatabaseRights(const QString& cs, const HospitalRoles& roles) {
    const ServerAddress a = parseAddress(cs);
    withDriver(a, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        const QString owner = quotedIdentifier(roles.owner), ws = quotedIdentifier(roles.workstation),
                      database = quotedIdentifier(a.database);
        struct Grant {
            bool ofOwner;
            bool onDatabase;
            QString statement;
        };
        const QList<Grant> grants{
            {true, true, QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2").arg(database, owner)},
            {true, false, QStringLiteral("GRANT USAGE, CREATE ON SCHEMA public TO %1").arg(owner)},
            {false, true, QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2").arg(database, ws)},
            {false, false, QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(ws)}};
        // The grants whose right the role lacks. The workstation role's must be its own, not PUBLIC's, which
        // an administrator may take away.
        const auto lacking = [&] {
            q.prepare(QStringLiteral(
                "WITH w AS (SELECT oid FROM pg_roles WHERE rolname = ?) SELECT has_database_privilege(?, current_database(), "
                "'CREATE'), has_schema_privilege(?, 'public', 'USAGE') AND has_schema_privilege(?, 'public', 'CREATE'), "
                "(SELECT COUNT(DISTINCT x.privilege_type) = 2 FROM pg_database d CROSS JOIN LATERAL aclexplode(d.datacl) x "
                " WHERE d.datname = current_database() AND x.grantee = (SELECT oid FROM w) "
                " AND x.privilege_type IN ('CONNECT', 'TEMPORARY')), "
                "EXISTS (SELECT 1 FROM pg_namespace n CROSS JOIN LATERAL aclexplode(n.nspacl) x WHERE n.nspname = 'public' "
                " AND x.grantee = (SELECT oid FROM w) AND x.privilege_type = 'USAGE')"));
            q.addBindValue(roles.workstation);
            for (int i = 0; i < 3; ++i) q.addBindValue(roles.owner);
            if (!q.exec() || !q.next()) throw AppError(queryError(q, QString()));
            QList<Grant> out;
            for (int i = 0; i < grants.size(); ++i)
                if (!q.value(i).toBool()) out << grants.at(i);
            q.finish();
            return out;
        };
        execOrThrow(q, QStringLiteral("BEGIN"));
        ensureRole(q, roles.owner);
        const bool workstationMade = ensureRole(q, roles.workstation);
        QList<Grant> missing = lacking();
        if (!missing.isEmpty()) {
            // Given as the owner of the database or of the schema public where the user may act as it (its owner
            // that does not inherit, or a member of the owning role), otherwise as the user. A user who may not
            // give a right is answered with a warning or an error: either way it is looked at again, and the
            // server's words are not printed (the message below names what is lacking).
            execOrThrow(q, QStringLiteral("SET LOCAL client_min_messages = error"));
            const QStringList owners = sessionOf(q).column(QStringLiteral(
                "SELECT CASE WHEN pg_has_role(d.datdba, 'MEMBER') THEN quote_ident(pg_get_userbyid(d.datdba)) END || '|' || "
                "COALESCE(CASE WHEN pg_has_role(n.nspowner, 'MEMBER') THEN quote_ident(pg_get_userbyid(n.nspowner)) END, '') "
                "FROM pg_database d, pg_namespace n WHERE d.datname = current_database() AND n.nspname = 'public'"),
                {});
            const QStringList actAs = owners.value(0).split(u'|');
            for (const Grant& g : missing) {
                const QString as = actAs.value(g.onDatabase ? 0 : 1);
                execOrThrow(q, QStringLiteral("SAVEPOINT rivanta_grant"));
                if ((as.isEmpty() || q.exec(QStringLiteral("SET LOCAL ROLE %1").arg(as))) && q.exec(g.statement)) {
                    execOrThrow(q, QStringLiteral("RESET ROLE"));
                    execOrThrow(q, QStringLiteral("RELEASE SAVEPOINT rivanta_grant"));
                    continue;
                }
                execOrThrow(q, QStringLiteral("ROLLBACK TO SAVEPOINT rivanta_grant"));
            }
            missing = lacking();
        }
        if (missing.isEmpty()) {
            execOrThrow(q, QStringLiteral("COMMIT"));
            return 0;
        }
        q.exec(QStringLiteral("ROLLBACK"));
        q.exec(QStringLiteral("SELECT current_user"));
        const QString user = q.next() ? q.value(0).toString() : a.user;
        q.finish();
        bool ofOwner = false, ofWorkstation = false;
        QStringList statements;
        if (workstationMade && std::any_of(missing.begin(), missing.end(), [](const Grant& g) { return !g.ofOwner; }))
            statements << QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(ws);
        for (const Grant& g : missing) {
            (g.ofOwner ? ofOwner : ofWorkstation) = true;
            statements << g.statement;
        }
        const QString who = ofOwner && ofWorkstation
                                ? QStringLiteral("The owner role \"%1\" and the workstation role \"%2\" lack")
                                      .arg(roles.owner, roles.workstation)
                                : ofOwner ? QStringLiteral("The owner role \"%1\" lacks").arg(roles.owner)
                                          : QStringLiteral("The workstation role \"%1\" lacks").arg(roles.workstation);
        const bool one = missing.size() == 1;
        throw AppError(QStringLiteral("%1 %2 on the database \"%3\" that the set-up needs, and user \"%4\" may not give "
                                      "%5; nothing was changed. Run rivanta-createdb as the database's owner or a superuser, "
                                      "or have one of them give %5 first:\n    %6;")
                           .arg(who, one ? QStringLiteral("a right") : QStringLiteral("rights"), a.database, user,
                                one ? QStringLiteral("it") : QStringLiteral("them"), statements.join(QStringLiteral(";\n    "))));
    });
}

void withSetUpLock(const QString& cs, const std::function<void()>& body) {
    withDriver(parseAddress(cs), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT pg_advisory_lock(?)"));
        q.addBindValue(kSetUpLock);
        if (!q.exec()) throw AppError(queryError(q, QString()));
        q.finish();
        // Let go when the session closes, whatever `body` ends with.
        body();
        return 0;
    });
}

void installFunctions(const QString& cs, const QStringList& statements, const HospitalRoles& roles) {
    const ServerAddress a = parseAddress(cs);
    withDriver(a, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        execOrThrow(q, QStringLiteral("BEGIN"));
        ensureRole(q, roles.owner);
        execOrThrow(q, QStringLiteral("SET LOCAL ROLE %1").arg(quotedIdentifier(roles.owner)));
        for (const QString& stmt : statements) execOrThrow(q, stmt);
        execOrThrow(q, QStringLiteral("COMMIT"));
        return 0;
    });
}

void createHospital(const QString& cs, const std::function<QString(const QString&)>& script, const HospitalRoles& roles) {
    const ServerAddress a = parseAddress(cs);
    withDriver(a, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        execOrThrow(q, QStringLiteral("BEGIN"));
        ensureRole(q, roles.owner);
        ensureRole(q, roles.workstation);
        // Everything below is created as the owner role, which grantDatabaseRights let create schemas and
        // objects in public.
        execOrThrow(q, QStringLiteral("SET LOCAL ROLE %1").arg(quotedIdentifier(roles.owner)));
        // Text keys compare as on the hospital server: without regard to case (a collation that sees
        // letters only at their base and accent level) and trailing blanks (the blank-padded type).
        const QStringList server{
            QStringLiteral("CREATE COLLATION IF NOT EXISTS public.hosptext_ci "
                           "(provider = icu, locale = 'und-u-ks-level2', deterministic = false)"),
            QStringLiteral("DO $$ BEGIN IF to_regtype('public.hosptext') IS NULL THEN "
                           "CREATE DOMAIN public.hosptext AS bpchar COLLATE public.hosptext_ci; END IF; END $$"),
            // The server's clock as sortable text, or the clock a test put in its place.
            QStringLiteral("CREATE OR REPLACE FUNCTION public.getdate() RETURNS text LANGUAGE sql STABLE AS "
                           "$$ SELECT COALESCE(NULLIF(current_setting('rivanta.clock', true), ''), "
                           "to_char(statement_timestamp(), 'YYYY-MM-DD HH24:MI:SS')) $$"),
            // The workstation's host id, which every session reports when it connects.
            QStringLiteral("CREATE OR REPLACE FUNCTION public.host_id() RETURNS text LANGUAGE sql STABLE AS "
                           "$$ SELECT NULLIF(current_setting('rivanta.host_id', true), '') $$"),
        };
        for (const QString& stmt : server) execOrThrow(q, stmt);
        static const QStringList names = kNamedDatabases.split(u'|');
        for (const QString& name : names) {
            const QString schema = name.toLower();
            execOrThrow(q, QStringLiteral("CREATE SCHEMA %1").arg(schema));
            execOrThrow(q, QStringLiteral("SET LOCAL search_path = %1, public").arg(schema));
            for (const QString& stmt : splitSqlScript(script(name))) execOrThrow(q, schemaScript(stmt));
        }
        execOrThrow(q, QStringLiteral("SET LOCAL search_path = public"));
        execOrThrow(q, QStringLiteral("RESET ROLE"));
        installPasswordGuard(q, roles);
        grantRights(q, roles);
        execOrThrow(q, QStringLiteral("COMMIT"));
        return 0;
    });
}

void createDatabase(const QString& cs, const QString& templateName) {
    ServerAddress a = parseAddress(cs);
    // A database that is there already is found by connecting to it: the maintenance database (which a
    // hospital's server may not open to this user) is needed only to create one.
    if (templateName.isEmpty()) {
        try {
            withDriver(a, [](QSqlDatabase&) { return 0; });
            return;
        } catch (const AppError& e) {
            if (!e.Description.contains(QStringLiteral("does not exist"))) throw;
        }
    }
    const QString target = a.database;
    a.database = QStringLiteral("postgres");
    withDriver(a, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        q.addBindValue(target);
        if (!q.exec()) throw AppError(queryError(q, QString()));
        if (q.next()) return 0;
        // Byte order and ASCII case rules, as the embedded database sorts and compares plain text.
        const QString stmt = templateName.isEmpty()
                                 ? QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                                  "LC_COLLATE 'C' LC_CTYPE 'C'")
                                       .arg(quotedIdentifier(target))
                                 : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                                       .arg(quotedIdentifier(target), quotedIdentifier(templateName));
        execOrThrow(q, stmt);
        return 0;
    });
}

void dropDatabase(const QString& cs) {
    ServerAddress a = parseAddress(cs);
    const QString target = a.database;
    a.database = QStringLiteral("postgres");
    withDriver(a, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        execOrThrow(q, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedIdentifier(target)));
        return 0;
    });
}

QStringList describeSchema(QSqlDatabase& db, const QString& namedDatabase, bool server) {
    QStringList lines;
    QSqlQuery q(db);
    auto run = [&](const QString& sql, const QVariantList& params = {}) {
        q.prepare(sql);
        for (const QVariant& p : params) q.addBindValue(p);
        if (!q.exec()) throw AppError(queryError(q, sql));
    };
    if (server) {
        const QString schema = namedDatabase.toLower();
        run(QStringLiteral(
                "SELECT c.table_name, c.column_name, COALESCE(c.domain_name, c.data_type), c.is_nullable, "
                "c.is_identity, EXISTS (SELECT 1 FROM information_schema.table_constraints t "
                "JOIN information_schema.key_column_usage k ON k.constraint_name = t.constraint_name "
                "AND k.table_schema = t.table_schema AND k.table_name = t.table_name "
                "WHERE t.constraint_type = 'PRIMARY KEY' AND t.table_schema = c.table_schema "
                "AND t.table_name = c.table_name AND k.column_name = c.column_name), c.column_default "
                "FROM information_schema.columns c JOIN information_schema.tables b ON b.table_schema = c.table_schema "
                "AND b.table_name = c.table_name AND b.table_type = 'BASE TABLE' WHERE c.table_schema = ?"),
            {schema});
        while (q.next()) {
            static const QMap<QString, QString> kinds{
                {QStringLiteral("hosptext"), QStringLiteral("key text")}, {QStringLiteral("text"), QStringLiteral("text")},
                {QStringLiteral("bigint"), QStringLiteral("integer")}, {QStringLiteral("double precision"), QStringLiteral("real")},
                {QStringLiteral("numeric"), QStringLiteral("decimal")}, {QStringLiteral("bytea"), QStringLiteral("blob")}};
            const bool pk = q.value(5).toBool();
            QString def = q.value(6).toString();
            def = def.section(QStringLiteral("::"), 0, 0);
            lines << QStringLiteral("column %1.%2 %3%4%5%6%7")
                         .arg(q.value(0).toString().toLower(), q.value(1).toString().toLower(),
                              kinds.value(q.value(2).toString(), q.value(2).toString()),
                              q.value(3).toString() == QStringLiteral("NO") ? QStringLiteral(" not null") : QString(),
                              pk ? QStringLiteral(" key") : QString(),
                              q.value(4).toString() == QStringLiteral("YES") ? QStringLiteral(" numbered") : QString(),
                              def.isEmpty() ? QString() : QStringLiteral(" default ") + def);
        }
        run(QStringLiteral("SELECT i.relname, x.indisunique, pg_get_expr(x.indpred, x.indrelid) IS NOT NULL "
                           "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                           "JOIN pg_namespace n ON n.oid = i.relnamespace "
                           "WHERE n.nspname = ? AND NOT x.indisprimary"),
            {schema});
        while (q.next())
            lines << QStringLiteral("index %1%2%3").arg(q.value(0).toString().toLower(),
                                                       q.value(1).toBool() ? QStringLiteral(" unique") : QString(),
                                                       q.value(2).toBool() ? QStringLiteral(" partial") : QString());
        // A view by its name: its columns follow from the tables it reads.
        run(QStringLiteral("SELECT table_name FROM information_schema.views WHERE table_schema = ?"), {schema});
        while (q.next()) lines << QStringLiteral("view %1").arg(q.value(0).toString().toLower());
    } else {
        const QString schema = namedDatabase.compare(QStringLiteral("INVENTORY"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("main")
                                   : namedDatabase;
        run(QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'").arg(schema));
        QList<QPair<QString, QString>> tables;
        // The files' own mark of their set has no counterpart on a server.
        while (q.next())
            if (q.value(0).toString().compare(fileSetTable(), Qt::CaseInsensitive) != 0)
                tables << qMakePair(q.value(0).toString(), q.value(1).toString());
        for (const auto& [table, sql] : tables) {
            const bool autoNumber = sql.contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
            run(QStringLiteral("SELECT name, type, \"notnull\", pk, dflt_value FROM pragma_table_info(?, ?)"),
                {table, schema});
            while (q.next()) {
                const QString type = q.value(1).toString().toUpper();
                QString kind = type.startsWith(QStringLiteral("DECIMAL")) ? QStringLiteral("decimal")
                               : type == QStringLiteral("INTEGER")       ? QStringLiteral("integer")
                               : type == QStringLiteral("REAL")          ? QStringLiteral("real")
                               : type == QStringLiteral("BLOB")          ? QStringLiteral("blob")
                                                                         : QStringLiteral("text");
                const QString column = q.value(0).toString();
                static const QRegularExpression keyText(QStringLiteral(R"(\b(\w+)\s+TEXT\s+COLLATE\s+HOSPTEXT\b)"),
                                                        QRegularExpression::CaseInsensitiveOption);
                if (kind == QStringLiteral("text")) {
                    auto it = keyText.globalMatch(sql);
                    while (it.hasNext())
                        if (it.next().captured(1).compare(column, Qt::CaseInsensitive) == 0) kind = QStringLiteral("key text");
                }
                // ALTER TABLE ... ADD COLUMN keeps its own text in the table's statement.
                const bool pk = q.value(3).toInt() > 0;
                const bool notNull = q.value(2).toInt() != 0 || pk;
                const QString def = q.value(4).toString();
                lines << QStringLiteral("column %1.%2 %3%4%5%6%7")
                             .arg(table.toLower(), column.toLower(), kind, notNull ? QStringLiteral(" not null") : QString(),
                                  pk ? QStringLiteral(" key") : QString(),
                                  pk && autoNumber ? QStringLiteral(" numbered") : QString(),
                                  def.isEmpty() ? QString() : QStringLiteral(" default ") + def);
            }
        }
        run(QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'index' AND sql IS NOT NULL").arg(schema));
        while (q.next()) {
            const QString sql = q.value(1).toString();
            lines << QStringLiteral("index %1%2%3").arg(
                q.value(0).toString().toLower(),
                sql.startsWith(QStringLiteral("CREATE UNIQUE"), Qt::CaseInsensitive) ? QStringLiteral(" unique") : QString(),
                sql.contains(QStringLiteral(" WHERE "), Qt::CaseInsensitive) ? QStringLiteral(" partial") : QString());
        }
        run(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'view'").arg(schema));
        while (q.next()) lines << QStringLiteral("view %1").arg(q.value(0).toString().toLower());
    }
    lines.sort();
    return lines;
}

}  // namespace rv::db::pg
