#include "TestSupport.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include "platform/db/OpenHook.h"
#include "platform/db/PasswordVerifier.h"
#include "platform/db/Postgres.h"
#include "platform/modEncryption.h"
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <tuple>

using namespace rv;
using rvtest::SessionTest;
using rvtest::TempHospital;

TEST(ServerDialect, QualifiedNamesBecomeSchemasAndLikeIgnoresCase) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"SELECT * FROM PATIENT_DATA..tbPatient", "SELECT * FROM patient_data.tbPatient"},
        {"SELECT * FROM Billing.dbo.tbCashCommunication", "SELECT * FROM billing.tbCashCommunication"},
        {"SELECT * FROM INVENTORY..tbInvMaster m JOIN Build_File . . tbCoRoom r ON 1 = 1",
         "SELECT * FROM inventory.tbInvMaster m JOIN build_file.tbCoRoom r ON 1 = 1"},
        {"SELECT 'PATIENT_DATA..x LIKE y' FROM STATION..t", "SELECT 'PATIENT_DATA..x LIKE y' FROM station.t"},
        {"WHERE ItemName LIKE ? ESCAPE '\\'", "WHERE ItemName COLLATE \"C\" ILIKE ? ESCAPE '\\'"},
        {"WHERE COALESCE(a, '') not  like ?", "WHERE COALESCE(a, '') COLLATE \"C\" not  ILIKE ?"},
        {"SELECT Unlikely, LIKED FROM t", "SELECT Unlikely, LIKED FROM t"},
    };
    for (const auto& c : cases) EXPECT_EQ(db::pg::mapNames(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    EXPECT_EQ(db::pg::placeholderCount(QStringLiteral("SELECT ? , '?', \"a?\" WHERE x = ?")), 2);
}

TEST(ServerDialect, ConnectionStringsNeverCarryAPassword) {
    try {
        db::pg::parseAddress(QStringLiteral("Provider=PostgreSQL;Host=db;Database=h;User=u;Password=Sekrit9"));
        FAIL() << "a password in the string was taken";
    } catch (const AppError& e) {
        EXPECT_FALSE(e.Description.contains(QStringLiteral("Sekrit9")));
    }
    EXPECT_THROW(db::pg::parseAddress(QStringLiteral("Provider=PostgreSQL;Host=db;User=u;PWD=x;Database=h")), AppError);
    EXPECT_THROW(db::pg::parseAddress(QStringLiteral("Provider=PostgreSQL;Host=db;User=u")), AppError);
    const auto a = db::pg::parseAddress(QStringLiteral("provider=postgresql; host=/run/pg ;port=6543;DATABASE=hosp;user=ph"));
    EXPECT_EQ(a.host, QStringLiteral("/run/pg"));
    EXPECT_EQ(a.port, 6543);
    EXPECT_EQ(a.database, QStringLiteral("hosp"));
    EXPECT_EQ(a.user, QStringLiteral("ph"));
}

// Both backends come from the same schema scripts: the server's tables, columns, kinds of type, keys,
// defaults and indexes are the embedded files' own.
TEST(ServerDialect, ServerSchemaEqualsTheEmbeddedFiles) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital server;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    database::createHospital(dir.path(), false);
    auto embedded = db::Connection::open(db::Connection::sqliteConnectionString(dir.path()));
    for (const QString& name : db::namedDatabases()) {
        const QStringList files = db::pg::describeSchema(embedded->database(), name, false);
        const QStringList schema = db::pg::describeSchema(server.conn().database(), name, true);
        EXPECT_GT(files.size(), 1) << name.toStdString();
        EXPECT_EQ(schema.join(u'\n').toStdString(), files.join(u'\n').toStdString()) << name.toStdString();
    }
}

TEST(ServerDialect, NamesComeBackAsTheSchemaWritesThem) {
    TempHospital h(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName) VALUES ('1', 'X');\n"));
    const db::Recordset all = h.conn().query(QStringLiteral("SELECT * FROM tbInvMaster"));
    EXPECT_TRUE(all.columns().contains(QStringLiteral("ItemID")));
    EXPECT_TRUE(all.columns().contains(QStringLiteral("isSeniorDiscounted")));
    const db::Recordset some = h.conn().query(QStringLiteral("SELECT itemname AS theName, COUNT(*) AS N FROM tbInvMaster GROUP BY itemname"));
    EXPECT_EQ(some.columns(), (QStringList{QStringLiteral("theName"), QStringLiteral("N")}));
}

// A workstation that finds another one writing the same record waits for it, at most the command
// time-out, and then fails with nothing written.
TEST(ServerDialect, WritersWaitForEachOtherUpToTheCommandTimeout) {
    TempHospital h(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('1', 'A');\n"));
    auto other = db::Connection::open(h.connectionString() + u';');
    ASSERT_NE(other.get(), &h.conn());
    other->setCommandTimeout(1);
    {
        db::Transaction first(h.conn());
        h.exec(QStringLiteral("UPDATE tbInvLocation SET Location = 'A2' WHERE LocationID = '1'"));
        QString told;
        try {
            db::Transaction second(*other);
            other->execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('2', 'B')"));
            other->execute(QStringLiteral("UPDATE tbInvLocation SET Location = 'A3' WHERE LocationID = '1'"));
            second.commit();
        } catch (const AppError& e) {
            told = e.Description;
        }
        EXPECT_TRUE(told.startsWith(QStringLiteral("Another workstation kept the database busy"))) << told.toStdString();
        first.commit();
    }
    {
        db::Transaction second(*other);
        other->execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('3', 'C')"));
        second.commit();
    }
    EXPECT_EQ(h.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation")).toInt(), 2);
    other->close();
}

// A lost server connection is told in its own sentence, passes re-raises unchanged and leaves the
// program running; any other error still ends it.
TEST_F(SessionTest, ALostServerConnectionIsToldAndTheProgramGoesOn) {
    const AppError lost(kServerConnectionLost, QStringLiteral("Connection"),
                        QStringLiteral("The connection to the server was lost and nothing was saved; save again when the server is back."));
    EXPECT_FALSE(guardEvent(QStringLiteral("frmEntry"), QStringLiteral("cmdSave_Click"), [&] {
        try {
            throw lost;
        } catch (const std::exception& e) {
            reRaise(QStringLiteral("mdlMain"), QStringLiteral("Pharma_AppendCharge"), 100, e);
        }
    }));
    EXPECT_EQ(endRequests, 0);
    EXPECT_EQ(messages->texts(), QStringList{lost.Description});
    EXPECT_TRUE(rvtest::endsProgram([] {
        guardEvent(QStringLiteral("frmEntry"), QStringLiteral("cmdSave_Click"), [] { throw AppError(QStringLiteral("boom")); });
    }));
}

namespace {

// Ends a session from the server's side, as a restart or an administrator does, and waits until it is gone.
void endServerSession(db::Connection& admin, qint64 pid) {
    admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
    EXPECT_TRUE(rvtest::waitUntil(
        [&] { return admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt() == 0; }));
}

qint32 errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppError& e) {
        return e.Number;
    }
    return 0;
}

}  // namespace

// A session the server ended while it sat idle is opened again by the next statement, read or write,
// without an error.
TEST(ServerSession, ALostIdleSessionReopensOnTheNextStatement) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital h;
    auto admin = db::Connection::open(h.connectionString() + u';');
    for (const char* next : {"SELECT COUNT(*) FROM tbInvLocation", "INSERT INTO tbInvLocation (LocationID, Location) VALUES ('9', 'Z')"}) {
        const qint64 before = h.conn().serverProcessId();
        endServerSession(*admin, before);
        EXPECT_NO_THROW(h.conn().execute(QString::fromLatin1(next))) << next;
        EXPECT_NE(h.conn().serverProcessId(), before);
        EXPECT_EQ(h.conn().scalar(QStringLiteral("SHOW search_path")).toString(), QStringLiteral("inventory, public"));
    }
    EXPECT_EQ(admin->scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation WHERE LocationID = '9'")).toInt(), 1);
    // Lost under a transaction's first statement: the transaction begins on the reopened session.
    endServerSession(*admin, h.conn().serverProcessId());
    {
        db::Transaction t(h.conn());
        h.conn().execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('8', 'Y')"));
        t.commit();
    }
    EXPECT_EQ(admin->scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation WHERE LocationID = '8'")).toInt(), 1);
    admin->close();
}

// Lost inside a transaction: the document is rolled back whole, the error says so, every further
// statement of that transaction fails the same way, and the next transaction saves.
TEST(ServerSession, ALostTransactionSavesNothingAndTheNextOneSaves) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital h;
    auto& c = h.conn();
    auto admin = db::Connection::open(h.connectionString() + u';');
    QString told;
    try {
        db::Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('1', 'A')"));
        endServerSession(*admin, c.serverProcessId());
        EXPECT_EQ(errorNumber([&] { c.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('2', 'B')")); }),
                  kServerConnectionLost);
        c.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('3', 'C')"));
        t.commit();
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, kServerConnectionLost);
        told = e.Description;
    }
    EXPECT_EQ(told, QStringLiteral("The connection to the server was lost and nothing was saved; save again when the server is back."));
    EXPECT_FALSE(c.inTransaction());
    {
        db::Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('4', 'D')"));
        t.commit();
    }
    EXPECT_EQ(admin->query(QStringLiteral("SELECT LocationID FROM tbInvLocation ORDER BY LocationID")).rows().size(), 1u);
    EXPECT_EQ(admin->scalar(QStringLiteral("SELECT LocationID FROM tbInvLocation")).toString(), QStringLiteral("4"));
    admin->close();
}

// A statement sent with its transaction's commit in one exchange: its answer once committed; a failure
// rolls the transaction back whole and leaves the session working; a session lost in the exchange is told
// as a save whose outcome is unknown, and the next statement opens it again.
TEST(ServerSession, AStatementSentWithTheCommitAnswersFailsOrIsLostWhole) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital h;
    auto& c = h.conn();
    auto admin = db::Connection::open(h.connectionString() + u';');
    const auto location = [&](const char* id, const QString& sql) {
        db::Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES (?, 'X')"), {QString::fromLatin1(id)});
        return t.commitAfter(sql, {QString::fromLatin1(id)});
    };
    const auto saved = [&](const char* id) {
        return admin->scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation WHERE LocationID = ?"), {QString::fromLatin1(id)}).toInt();
    };
    EXPECT_EQ(location("1", QStringLiteral("SELECT Location || ? FROM tbInvLocation WHERE LocationID = '1'")).toString(), QStringLiteral("X1"));
    EXPECT_EQ(saved("1"), 1);
    EXPECT_FALSE(c.inTransaction());

    EXPECT_EQ(errorNumber([&] { location("2", QStringLiteral("SELECT CAST(? AS integer) / 0")); }), -2147217900);
    EXPECT_EQ(saved("2"), 0);
    EXPECT_FALSE(c.inTransaction());

    QString told;
    try {
        location("3", QStringLiteral("SELECT pg_terminate_backend(pg_backend_pid()) AND CAST(? AS text) IS NOT NULL"));
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, kServerConnectionLost);
        told = e.Description;
    }
    EXPECT_TRUE(told.contains(QStringLiteral("look in the posted list"))) << told.toStdString();
    EXPECT_EQ(saved("3"), 0);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(location("4", QStringLiteral("SELECT ?")).toString(), QStringLiteral("4"));
    EXPECT_EQ(saved("4"), 1);
    admin->close();
}

// Every session bounds how long the server keeps a silent transaction's locks, and a transaction left
// idle past it is ended by the server: another writer of the same row then goes on.
TEST(ServerSession, AnIdleTransactionIsEndedByTheServerWithinItsBound) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital h(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES ('A1', '20', 10);\n"));
    const QString bound = h.conn().scalar(QStringLiteral("SHOW idle_in_transaction_session_timeout")).toString();
    EXPECT_EQ(bound, QStringLiteral("20s"));
    const int before = db::idleTransactionTimeout();
    db::setIdleTransactionTimeout(1);
    auto frozen = db::Connection::open(h.connectionString() + u';');
    auto other = db::Connection::open(h.connectionString() + QStringLiteral(";;"));
    db::setIdleTransactionTimeout(before);
    EXPECT_EQ(frozen->scalar(QStringLiteral("SHOW idle_in_transaction_session_timeout")).toString(), QStringLiteral("1s"));
    // Far beyond the frozen session's bound: only the server's end of that session lets this one through.
    other->setCommandTimeout(120);
    auto t = std::make_unique<db::Transaction>(*frozen);
    frozen->execute(QStringLiteral("UPDATE tbInvent SET OnHand = OnHand - 1 WHERE ItemID = 'A1'"));
    {
        db::Transaction t2(*other);
        other->execute(QStringLiteral("UPDATE tbInvent SET OnHand = OnHand - 2 WHERE ItemID = 'A1'"));
        t2.commit();
    }
    EXPECT_EQ(errorNumber([&] { t->commit(); }), kServerConnectionLost);
    t.reset();
    EXPECT_EQ(h.conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = 'A1'")).toDouble(), 8);
    frozen->close();
    other->close();
}

using rvtest::WorkstationLogin;

// The workstation role reads and writes rows and runs the server functions, but cannot change, drop or
// truncate a table or create one.
TEST(ServerRoles, TheWorkstationRoleHasRowRightsOnly) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital h(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('1', 'A');\n"));
    WorkstationLogin login(h);
    ASSERT_TRUE(login.cs.contains(login.role));
    {
        auto ws = db::Connection::open(login.cs);
        EXPECT_EQ(ws->scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation")).toInt(), 1);
        EXPECT_NO_THROW(ws->execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('2', 'B')")));
        EXPECT_NO_THROW(ws->execute(QStringLiteral("UPDATE tbInvLocation SET Location = 'C' WHERE LocationID = '2'")));
        EXPECT_NO_THROW(ws->execute(QStringLiteral("INSERT INTO tbInvStockCard (ItemID, Balance) VALUES ('X', 1)")));
        EXPECT_FALSE(ws->scalar(QStringLiteral("SELECT GETDATE()")).toString().isEmpty());
        for (const char* ddl : {"ALTER TABLE tbInvLocation ADD COLUMN x INTEGER", "DROP TABLE tbInvLocation",
                                "TRUNCATE tbInvLocation", "CREATE TABLE inventory.tbNew (x INTEGER)",
                                "CREATE TABLE public.tbNew (x INTEGER)", "ALTER TABLE PASSWORD..tbpasswordmain OWNER TO CURRENT_USER"})
            EXPECT_THROW(ws->execute(QString::fromLatin1(ddl)), AppError) << ddl;
        ws->close();
    }
    EXPECT_EQ(h.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation")).toInt(), 2);
}

// As the workstation role the password hashes are out of reach and neither the password table nor the
// rights table can be written; the log-on, a password change and a change of rights go through the
// server's functions.
TEST(ServerRoles, PasswordsAndRightsAreReachedThroughTheServersFunctionsOnly) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital h;
    const QString insert = QStringLiteral("INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid, Name, "
                                          "CheckUserSettings) VALUES (?, '15', ?, ?)");
    for (const auto& [employee, name, password, rights] :
         {std::tuple{"1001", "ANNA", "Apple7", 1}, {"1002", "BEN", "Banana8", 0}, {"1003", "CORA", "Cherry9", 0}}) {
        h.conn().execute(insert, {QString::fromLatin1(employee), QString::fromLatin1(name), rights});
        db::storePassword(h.conn(), QString::fromLatin1(employee), QStringLiteral("15"), QString::fromLatin1(password));
    }
    WorkstationLogin login(h);
    auto ws = db::Connection::open(login.cs);

    for (const char* refused :
         {"SELECT Password FROM PASSWORD..tbpasswordmain", "SELECT * FROM PASSWORD..tbpasswordmain",
          "UPDATE PASSWORD..tbpasswordmain SET Rights = 'S', CheckUserSettings = 1 WHERE EmployeeId = '1002'",
          "INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid, Password) VALUES ('7', '15', 'x')",
          "DELETE FROM PASSWORD..tbpasswordmain WHERE EmployeeId = '1003'",
          "UPDATE tbPharmaUserSettings SET canManualPosting = 1",
          "INSERT INTO tbPharmaUserSettings (EmployeeID, canManualPosting) VALUES ('1002', 1)",
          "SELECT COUNT(*) FROM rivanta_private.logon_session", "SELECT rivanta_private.hash_password('x')",
          "SELECT rivanta_private.matching_department('1001', '15', 'Apple7')"})
        EXPECT_THROW(ws->execute(QString::fromLatin1(refused)), AppError) << refused;
    EXPECT_EQ(ws->scalar(QStringLiteral("SELECT Name FROM PASSWORD..tbpasswordmain WHERE EmployeeId = '1002'")).toString(),
              QStringLiteral("BEN"));

    const struct {
        const char* employee;
        const char* typed;
        bool accepted;
    } checks[] = {{"1001", "apple7", false}, {"1001", "Apple7", true},   {"1002", "BANANA8", false}, {"1002", "Banana8", true},
                  {"1003", "Cherry", false}, {"1003", "Cherry9", true},  {"1004", "Cherry9", false}, {"1001", "", false},
                  {"1001' OR '1'='1", "x", false}};
    for (const auto& c : checks)
        EXPECT_EQ(db::verifyPassword(*ws, QString::fromLatin1(c.employee), {QStringLiteral("15")}, QString::fromLatin1(c.typed)),
                  c.accepted)
            << c.employee << " / " << c.typed;

    // A password change needs the one the employee has, and changes that employee's alone.
    const QString before = h.conn().scalar(QStringLiteral("SELECT Password FROM PASSWORD..tbpasswordmain WHERE EmployeeId = '1002'")).toString();
    EXPECT_FALSE(db::changePassword(*ws, QStringLiteral("1001"), QStringLiteral("15"), QStringLiteral("Banana8"), QStringLiteral("Plum1")));
    EXPECT_TRUE(db::changePassword(*ws, QStringLiteral("1001"), QStringLiteral("15"), QStringLiteral("Apple7"), QStringLiteral("Plum1")));
    EXPECT_TRUE(db::verifyPassword(*ws, QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("Plum1")));
    EXPECT_FALSE(db::verifyPassword(*ws, QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("Apple7")));
    EXPECT_EQ(h.conn().scalar(QStringLiteral("SELECT Password FROM PASSWORD..tbpasswordmain WHERE EmployeeId = '1002'")).toString(), before);

    // Rights are changed by a logged-on employee who may change them, never by a forged key.
    const std::array<int, 9> rights{1, 0, 1, 0, 1, 0, 1, 0, 1};
    const QString row = QStringLiteral("SELECT '' || canManualPosting || canProcessRequest || canUnitDose || canReturned || canCorrection || "
                                       "canViewPostedMeds || canDrugInquiry || canVerification || canViewReport || "
                                       "canViewIncomeReport FROM tbPharmaUserSettings WHERE EmployeeID = '1003'");
    EXPECT_THROW(db::saveRightsOnServer(*ws, QStringLiteral("1003"), rights, 1, std::nullopt), AppError);  // nobody logged on
    ASSERT_TRUE(db::logOn(*ws, QStringLiteral("1002"), {QStringLiteral("15")}, QStringLiteral("Banana8")));
    EXPECT_THROW(db::saveRightsOnServer(*ws, QStringLiteral("1003"), rights, 1, std::nullopt), AppError);  // may not
    ws->setLogonKey(QString(64, u'0'));
    EXPECT_THROW(db::saveRightsOnServer(*ws, QStringLiteral("1003"), rights, 1, std::nullopt), AppError);
    EXPECT_TRUE(h.conn().query(row).empty());
    ASSERT_TRUE(db::logOn(*ws, QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("Plum1")));
    EXPECT_NO_THROW(db::saveRightsOnServer(*ws, QStringLiteral("1003"), rights, 1, std::nullopt));
    EXPECT_EQ(h.conn().scalar(row).toString(), QStringLiteral("1010101011"));
    ws->close();
}

// An entry of an earlier version (an Argon2id hash made on a workstation, the old cipher form) is one the
// server cannot check: neither the password it was made from nor the stored string itself opens it, it
// stays as it is, the log-on learns that the password has to be set again, and the set-up counts it.
TEST(ServerRoles, AnEntryOfAnEarlierVersionOpensNothing) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital h;
    const QString argon = db::hashPassword(QStringLiteral("Apple7"));
    const QString cipher = modEncryption::EncryptDecrypt(QStringLiteral("E"), modEncryption::PasswordKey(), QStringLiteral("Banana8"));
    const QString insert = QStringLiteral("INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid, Name, Password, "
                                          "CheckUserSettings) VALUES (?, '15', ?, ?, 1)");
    h.conn().execute(insert, {QStringLiteral("1001"), QStringLiteral("ANNA"), argon});
    h.conn().execute(insert, {QStringLiteral("1002"), QStringLiteral("BEN"), cipher});
    h.conn().execute(insert, {QStringLiteral("1003"), QStringLiteral("CORA"), QString()});
    db::storePassword(h.conn(), QStringLiteral("1003"), QStringLiteral("15"), QStringLiteral("Cherry9"));
    // The earlier version's function, which took a stored string as proof, goes when the set-up runs again.
    const QString earlier = QStringLiteral("SELECT to_regprocedure('password.check_password(text,text,text,text,text)') IS NULL");
    h.exec(QStringLiteral("CREATE FUNCTION password.check_password(text, text, text, text, text) RETURNS boolean "
                          "LANGUAGE sql AS 'SELECT true'"));
    h.exec(QStringLiteral("ALTER FUNCTION password.check_password(text, text, text, text, text) OWNER TO rivanta_owner"));
    ASSERT_FALSE(h.conn().scalar(earlier).toBool());
    // What the set-up gave the owner on the template, which a copied database does not take over.
    h.exec(QStringLiteral("DO $$ BEGIN EXECUTE format('GRANT CREATE ON DATABASE %I TO rivanta_owner', current_database()); END $$"));
    db::pg::grantWorkstationRights(h.connectionString());
    EXPECT_TRUE(h.conn().scalar(earlier).toBool());
    WorkstationLogin login(h);
    auto ws = db::Connection::open(login.cs);
    const QStringList pharmacy{QStringLiteral("15")};
    const struct {
        const char* employee;
        QString typed;
    } tries[] = {{"1001", QStringLiteral("Apple7")}, {"1001", argon}, {"1002", QStringLiteral("Banana8")}, {"1002", cipher}};
    for (const auto& t : tries) {
        const QString employee = QString::fromLatin1(t.employee);
        SCOPED_TRACE(employee.toStdString() + " / " + t.typed.toStdString());
        EXPECT_FALSE(db::verifyPassword(*ws, employee, pharmacy, t.typed));
        EXPECT_FALSE(db::logOn(*ws, employee, pharmacy, t.typed));
        EXPECT_FALSE(db::changePassword(*ws, employee, QStringLiteral("15"), t.typed, QStringLiteral("Mine1")));
        EXPECT_TRUE(db::passwordToSetAgain(*ws, employee, pharmacy));
        EXPECT_THROW(ws->scalar(QStringLiteral("SELECT password.check_password(?, '15', ?, NULL, ?)"), {employee, t.typed, t.typed}),
                     AppError);
    }
    EXPECT_TRUE(ws->logonKey().isEmpty());
    EXPECT_FALSE(db::passwordToSetAgain(*ws, QStringLiteral("1003"), pharmacy));
    EXPECT_FALSE(db::passwordToSetAgain(*ws, QStringLiteral("1009"), pharmacy));
    EXPECT_TRUE(db::verifyPassword(*ws, QStringLiteral("1003"), pharmacy, QStringLiteral("Cherry9")));
    const QString stored = QStringLiteral("SELECT Password FROM PASSWORD..tbpasswordmain WHERE EmployeeId = ?");
    EXPECT_EQ(h.conn().scalar(stored, {QStringLiteral("1001")}).toString(), argon);
    EXPECT_EQ(h.conn().scalar(stored, {QStringLiteral("1002")}).toString(), cipher);
    EXPECT_EQ(db::pg::passwordsToSetAgain(h.connectionString()), 2);
    // Set again (here as the administrator would), the password opens the entry.
    db::storePassword(h.conn(), QStringLiteral("1002"), QStringLiteral("15"), QStringLiteral("Banana8"));
    EXPECT_TRUE(db::logOn(*ws, QStringLiteral("1002"), pharmacy, QStringLiteral("Banana8")));
    EXPECT_FALSE(db::passwordToSetAgain(*ws, QStringLiteral("1002"), pharmacy));
    EXPECT_EQ(db::pg::passwordsToSetAgain(h.connectionString()), 1);
    ws->close();
}

// `rivanta-createdb --demo` builds the hospital of the program's first start: every table of every named
// database holds as many rows, and the rows the README's walk-through starts from are there.
TEST(ServerDemo, TheServerDemoIsTheFirstStartsHospital) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("db"));
    auto embedded = db::Connection::open(database::ensureDemoHospital(folder));
    const QString cs = qEnvironmentVariable("RIVANTA_TEST_PG_SERVER") +
                       QStringLiteral(";Database=rivanta_demo_%1").arg(QCoreApplication::applicationPid());
    db::pg::dropDatabase(cs);
    ASSERT_TRUE(database::createServerHospital(cs, true).created);
    auto server = db::Connection::open(cs);
    QStringList differ;
    int tables = 0;
    for (const QString& name : db::namedDatabases()) {
        const db::Recordset rs = embedded->query(
            QStringLiteral("SELECT name FROM %1..sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'").arg(name));
        for (const QVariantList& r : rs.rows()) {
            const QString table = r.at(0).toString();
            if (table == db::fileSetTable()) continue;  // the embedded files' own mark of their set
            const QString count = QStringLiteral("SELECT COUNT(*) FROM %1..%2").arg(name, table);
            const int here = embedded->scalar(count).toInt(), there = server->scalar(count).toInt();
            ++tables;
            if (here != there) differ << QStringLiteral("%1..%2 %3/%4").arg(name, table).arg(here).arg(there);
        }
    }
    EXPECT_GT(tables, 50);
    EXPECT_EQ(differ.join(QStringLiteral(", ")).toStdString(), "") << "embedded/server rows";
    const char* keyRows[] = {
        "SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = 'SI000001'",
        "SELECT COUNT(*) FROM tbPharmaCommunication WHERE CreditMemo = 'RQ-0101' AND isPosted = 0",
        "SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE RefNum = 'PH000001'",
        "SELECT SUM(OnHand) FROM tbInvent",
        "SELECT COUNT(*) FROM STATION..tbNurseCommOpenLines",
    };
    for (const char* sql : keyRows) {
        const double here = embedded->scalar(QString::fromLatin1(sql)).toDouble();
        EXPECT_GT(here, 0) << sql;
        EXPECT_EQ(server->scalar(QString::fromLatin1(sql)).toDouble(), here) << sql;
    }
    for (const auto& [employee, department, password] : {std::tuple{"1001", "15", "rivanta"}, {"1002", "15", "rivanta"},
                                                          {"9001", "00", "supervisor"}})
        EXPECT_TRUE(db::verifyPassword(*server, QString::fromLatin1(employee), {QString::fromLatin1(department)},
                                       QString::fromLatin1(password)))
            << employee;
    server->close();
    embedded->close();
    db::pg::dropDatabase(cs);
}

// ---- The set-up (rivanta-createdb) and the first opens of a hospital built by an earlier version.

namespace {

struct SetUpRun {
    int code = -1;
    QString out, err;
};

std::unique_ptr<QProcess> startSetUp(const QString& cs, const QStringList& options = {}) {
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(RIVANTA_CREATEDB), QStringList(options) << cs);
    return p;
}

// Run as a separate process by the race test below: opens the hospital RIVANTA_OPEN_CHILD names, as the
// first log-on of a workstation does.
std::unique_ptr<QProcess> startOpen(const QString& cs) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RIVANTA_OPEN_CHILD"), cs);
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ServerSetUpChild.Open")});
    return p;
}

SetUpRun finish(QProcess& p) {
    SetUpRun r;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the child did not end";
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// A log-in role of the test's own (a member of `memberOf` where one is named, with `attributes` such as
// "CREATEDB CREATEROLE"), dropped at the end.
struct LoginRole {
    LoginRole(TempHospital& hospital, const char* kind, const QString& memberOf, const char* attributes = "") : h(hospital) {
        static int counter = 0;
        role = QStringLiteral("rivanta_%1_%2_%3").arg(QLatin1String(kind)).arg(QCoreApplication::applicationPid()).arg(++counter);
        h.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        h.exec(QStringLiteral("CREATE ROLE %1 LOGIN %2 %3")
                   .arg(role, QLatin1String(attributes), memberOf.isEmpty() ? QString() : QStringLiteral("IN ROLE ") + memberOf));
        cs = h.connectionString().replace(QStringLiteral("User=postgres"), QStringLiteral("User=") + role);
    }
    ~LoginRole() { h.exec(QStringLiteral("DROP ROLE %1").arg(role)); }
    TempHospital& h;
    QString role, cs;
};

// A hospital as an earlier version left it: without the reports' view of the stock card.
void makeOlder(TempHospital& h) { h.exec(QStringLiteral("DROP VIEW INVENTORY..vwInvSaleLine")); }
bool hasView(TempHospital& h) {
    return h.conn().scalar(QStringLiteral("SELECT to_regclass('inventory.vwinvsaleline') IS NOT NULL")).toBool();
}
bool ownerMayCreate(TempHospital& h) {
    return h.conn().scalar(QStringLiteral("SELECT has_database_privilege('rivanta_owner', current_database(), 'CREATE')")).toBool();
}

// The rights the workstation role holds on the reports' view, as the server answers for each there is.
QString workstationRightsOnTheView(db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT string_agg(p, ',' ORDER BY p) FROM unnest(ARRAY['SELECT', 'INSERT', 'UPDATE', "
                                   "'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER']) p WHERE "
                                   "has_table_privilege('rivanta_workstation', 'inventory.vwinvsaleline', p)"))
        .toString();
}

// A workstation log-in reads the view, and the workstation role may read it only.
void expectWorkstationsReadTheViewOnly(TempHospital& h) {
    EXPECT_EQ(workstationRightsOnTheView(h.conn()), QStringLiteral("SELECT"));
    WorkstationLogin login(h);
    auto ws = db::Connection::open(login.cs);
    EXPECT_NO_THROW(ws->query(QStringLiteral("SELECT COUNT(*) FROM vwInvSaleLine")));
    ws->close();
}

// The connection string of the test's server for `database` and `user`.
QString onServerAs(TempHospital& h, const QString& database, const QString& user) {
    const QString hospital = db::pg::parseAddress(h.connectionString()).database;
    return h.connectionString()
        .replace(QStringLiteral("Database=") + hospital, QStringLiteral("Database=") + database)
        .replace(QStringLiteral("User=postgres"), QStringLiteral("User=") + user);
}

bool databaseExists(TempHospital& h, const QString& name) {
    return h.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {name}).toInt() == 1;
}

}  // namespace

TEST(ServerSetUpChild, Open) {
    const QString cs = qEnvironmentVariable("RIVANTA_OPEN_CHILD");
    if (cs.isEmpty()) return;
    database::registerProcedures();
    try {
        db::Connection::open(cs)->close();
    } catch (const std::exception& e) {
        ADD_FAILURE() << describe(e).toStdString();
    }
}

// Two first opens of an older hospital at the same moment, each of which adds what it lacks: two set-ups,
// or two log-ons of a role that may act as the owner. Both are let go only once each waits on the server
// (the first for a table the test holds, the second for the first), and both end well.
TEST(ServerSetUp, TwoFirstOpensOfAnOlderHospitalAtOnceBothEndWell) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    for (const bool setUps : {true, false}) {
        SCOPED_TRACE(setUps ? "two set-ups" : "two log-ons");
        TempHospital h;
        // What the set-up gave the owner on the template, which a copied database does not take over.
        h.exec(QStringLiteral("DO $$ BEGIN EXECUTE format('GRANT CREATE ON DATABASE %I TO rivanta_owner', current_database()); END $$"));
        makeOlder(h);
        LoginRole owner(h, "own", QStringLiteral("rivanta_owner"));
        const QString name = QStringLiteral("rivanta-race-%1").arg(setUps);
        {
            QSqlDatabase holder;
            db::pg::openDriver(holder, name, db::pg::parseAddress(h.connectionString()));
            QSqlQuery q(holder);
            ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
            ASSERT_TRUE(q.exec(QStringLiteral("LOCK TABLE inventory.tbinvstockcard IN ACCESS EXCLUSIVE MODE")));
            std::vector<std::unique_ptr<QProcess>> children;
            for (int i = 0; i < 2; ++i) children.push_back(setUps ? startSetUp(h.connectionString()) : startOpen(owner.cs));
            int waiting = 0;
            const auto bothWaitOrOneEnded = [&] {
                QSqlQuery w(holder);
                w.exec(QStringLiteral("SELECT COUNT(DISTINCT pid) FROM pg_locks WHERE NOT granted AND database = "
                                      "(SELECT oid FROM pg_database WHERE datname = current_database())"));
                waiting = w.next() ? w.value(0).toInt() : 0;
                for (auto& p : children)
                    if (p->waitForFinished(0) || p->state() == QProcess::NotRunning) return true;
                return waiting >= 2;
            };
            EXPECT_TRUE(rvtest::waitUntil(bothWaitOrOneEnded));
            EXPECT_EQ(waiting, 2);
            q.exec(QStringLiteral("COMMIT"));
            for (auto& p : children) {
                const SetUpRun r = finish(*p);
                EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
            }
            holder.close();
        }
        QSqlDatabase::removeDatabase(name);
        EXPECT_TRUE(hasView(h));
    }
}

// A ready hospital whose owner role lacks the right to create in the database (one made from a template,
// or restored by pg_restore without --create): the administrator's set-up gives it and brings the
// hospital up to date, the view readable by the workstations; a log-in that may act as the owner but may
// not give the right is refused before anything is changed.
TEST(ServerSetUp, TheSetUpGivesTheOwnerItsRightToCreateOrChangesNothing) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    for (const bool administrator : {true, false}) {
        SCOPED_TRACE(administrator ? "administrator" : "owner's member");
        TempHospital h;
        makeOlder(h);
        ASSERT_FALSE(ownerMayCreate(h));
        LoginRole member(h, "adm", QStringLiteral("rivanta_owner"));
        const SetUpRun r = finish(*startSetUp(administrator ? h.connectionString() : member.cs));
        if (administrator) {
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_EQ(r.out, QStringLiteral("The hospital database is already there and was left as it is; the rights of "
                                            "rivanta_workstation were given again.\nNo entry of the password table is in the "
                                            "form of an earlier version.\n"));
            EXPECT_TRUE(ownerMayCreate(h));
            EXPECT_TRUE(hasView(h));
            expectWorkstationsReadTheViewOnly(h);
        } else {
            const QString database = db::pg::parseAddress(h.connectionString()).database;
            EXPECT_EQ(r.code, 1) << r.out.toStdString();
            // A database copied from the template holds neither the owner's right nor the workstation role's own.
            EXPECT_EQ(r.err, QStringLiteral("The owner role \"rivanta_owner\" and the workstation role \"rivanta_workstation\" "
                                            "lack rights on the database \"%1\" that the set-up needs, and user \"%2\" may not "
                                            "give them; nothing was changed. Run rivanta-createdb as the database's owner or a "
                                            "superuser, or have one of them give them first:\n"
                                            "    GRANT CREATE ON DATABASE \"%1\" TO \"rivanta_owner\";\n"
                                            "    GRANT CONNECT, TEMPORARY ON DATABASE \"%1\" TO \"rivanta_workstation\";\n")
                                 .arg(database, member.role));
            EXPECT_FALSE(ownerMayCreate(h));
            EXPECT_FALSE(hasView(h));
        }
    }
}

// An older hospital first opened by a log-in that may act as the owner role (the server's administrator,
// or a member of the owner role): the open adds the reports' view and gives the workstation role its
// right to read it in the same transaction, so that the workstations then print their reports. A grant
// that fails takes the view back with it.
TEST(ServerSetUp, AnOpenThatAddsTheViewGivesTheWorkstationsTheRightToReadIt) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    for (const bool administrator : {true, false}) {
        SCOPED_TRACE(administrator ? "administrator" : "owner's member");
        TempHospital h;
        makeOlder(h);
        LoginRole member(h, "own", QStringLiteral("rivanta_owner"));
        db::Connection::open(administrator ? h.connectionString() + u';' : member.cs)->close();
        EXPECT_TRUE(hasView(h));
        expectWorkstationsReadTheViewOnly(h);
    }
    TempHospital h;
    makeOlder(h);
    h.exec(QStringLiteral("CREATE FUNCTION public.rvtest_no_grant() RETURNS event_trigger LANGUAGE plpgsql AS "
                          "$$ BEGIN RAISE EXCEPTION 'the test refuses every grant'; END $$"));
    h.exec(QStringLiteral("CREATE EVENT TRIGGER rvtest_no_grant ON ddl_command_end WHEN TAG IN ('GRANT') "
                          "EXECUTE FUNCTION public.rvtest_no_grant()"));
    EXPECT_THROW(db::Connection::open(h.connectionString() + u';'), db::OpenRefused);
    EXPECT_FALSE(hasView(h));
}

// rivanta-createdb run by a log-in that may not act as the owner role changes nothing, leaves no database
// behind and says who may run it, naming the statements that let this log-in, without the server's own
// words: an administrator with CREATEDB and CREATEROLE that is no member of the owner role (for a new
// database; for a new owner role, which such a log-in could create but not act as), and the owner of a
// restored hospital's database. A member of the owner role with CREATEDB and CREATEROLE builds the hospital.
TEST(ServerSetUp, TheSetUpRunByALogInThatMayNotActAsTheOwnerChangesNothingAndSaysWhoMay) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    enum class Kind { Administrator, NewOwnerRole, DatabaseOwner, OwnersMember };
    const struct {
        Kind kind;
        const char* name;
    } cases[] = {{Kind::Administrator, "administrator"},
                 {Kind::NewOwnerRole, "administrator, owner role not there yet"},
                 {Kind::DatabaseOwner, "restored database's owner"},
                 {Kind::OwnersMember, "owner's member"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHospital h;
        const QString hospital = db::pg::parseAddress(h.connectionString()).database;
        LoginRole login(h, "adm", c.kind == Kind::OwnersMember ? QStringLiteral("rivanta_owner") : QString(),
                        c.kind == Kind::DatabaseOwner ? "" : "CREATEDB CREATEROLE");
        const QString owner = c.kind == Kind::NewOwnerRole ? QStringLiteral("rivanta_new_owner_%1").arg(QCoreApplication::applicationPid())
                                                           : QStringLiteral("rivanta_owner");
        const QString database =
            c.kind == Kind::DatabaseOwner ? hospital : QStringLiteral("rivanta_setup_%1").arg(QCoreApplication::applicationPid());
        const auto as = [&](const QString& user) { return onServerAs(h, database, user); };
        const QString cs = as(login.role), administrator = as(QStringLiteral("postgres"));
        if (c.kind == Kind::DatabaseOwner) {
            makeOlder(h);
            h.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(hospital, login.role));
        } else {
            db::pg::dropDatabase(administrator);
        }
        const SetUpRun r = finish(*startSetUp(cs, c.kind == Kind::NewOwnerRole ? QStringList{QStringLiteral("--owner"), owner}
                                                                                 : QStringList{}));
        if (c.kind == Kind::OwnersMember) {
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_EQ(r.out, QStringLiteral("The hospital database is ready.\n"));
            EXPECT_EQ(r.err, QString());
            EXPECT_TRUE(databaseExists(h, database));
            auto made = db::Connection::open(administrator);
            EXPECT_EQ(workstationRightsOnTheView(*made), QStringLiteral("SELECT"));
            made->close();
        } else {
            EXPECT_EQ(r.code, 1) << r.out.toStdString();
            const QString grants = c.kind == Kind::NewOwnerRole
                                       ? QStringLiteral("    CREATE ROLE %1 NOLOGIN;\n    GRANT %1 TO %2;\n").arg(owner, login.role)
                                       : QStringLiteral("    GRANT %1 TO %2;\n").arg(owner, login.role);
            EXPECT_EQ(r.err, QStringLiteral("User \"%1\" may not act as the hospital's owner role \"%2\", so nothing was "
                                            "changed. rivanta-createdb is run by a superuser, or by a member of \"%2\". To let "
                                            "\"%1\" run it, a superuser first runs:\n")
                                     .arg(login.role, owner) +
                                 grants);
            EXPECT_EQ(h.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"), {owner}).toInt(),
                      c.kind == Kind::NewOwnerRole ? 0 : 1);
            if (c.kind == Kind::DatabaseOwner) {
                EXPECT_FALSE(ownerMayCreate(h));
                EXPECT_FALSE(hasView(h));
            } else {
                EXPECT_FALSE(databaseExists(h, database));
            }
        }
        if (c.kind == Kind::DatabaseOwner) h.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO postgres").arg(hospital));
        else db::pg::dropDatabase(administrator);
        if (c.kind == Kind::NewOwnerRole) h.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(owner));
    }
}

namespace {

// Every right `role` holds of its own in the hospital's database (on the database, schemas, tables, columns,
// sequences and functions), one "kind:object:right" each, sorted.
QString ownRights(TempHospital& h, const QString& role) {
    return h.conn()
        .scalar(QStringLiteral(
                    "WITH r AS (SELECT oid FROM pg_roles WHERE rolname = ?) SELECT COALESCE(string_agg(x, ',' ORDER BY x), '') "
                    "FROM (SELECT 'd:' || a.privilege_type AS x FROM pg_database d, aclexplode(d.datacl) a "
                    "      WHERE d.datname = current_database() AND a.grantee = (SELECT oid FROM r) "
                    "UNION ALL SELECT 'n:' || n.nspname || ':' || a.privilege_type FROM pg_namespace n, aclexplode(n.nspacl) a "
                    "      WHERE a.grantee = (SELECT oid FROM r) "
                    "UNION ALL SELECT 't:' || c.oid::regclass || ':' || a.privilege_type FROM pg_class c, aclexplode(c.relacl) a "
                    "      WHERE a.grantee = (SELECT oid FROM r) "
                    "UNION ALL SELECT 'c:' || t.attrelid::regclass || '.' || t.attname || ':' || a.privilege_type "
                    "      FROM pg_attribute t, aclexplode(t.attacl) a WHERE a.grantee = (SELECT oid FROM r) "
                    "UNION ALL SELECT 'f:' || p.oid::regprocedure || ':' || a.privilege_type FROM pg_proc p, aclexplode(p.proacl) a "
                    "      WHERE a.grantee = (SELECT oid FROM r)) s"),
                {role})
        .toString();
}

// Runs statements on the database `cs` names, as its user, through the driver (the database may hold no
// hospital yet); answers the first column of the last one's first row.
QString onDatabase(const QString& cs, const QStringList& statements) {
    const QString name = QStringLiteral("rivanta-admin-%1").arg(QCoreApplication::applicationPid());
    QString answer;
    {
        QSqlDatabase db;
        db::pg::openDriver(db, name, db::pg::parseAddress(cs));
        QSqlQuery q(db);
        for (const QString& stmt : statements) {
            EXPECT_TRUE(q.exec(stmt)) << stmt.toStdString() << ": " << q.lastError().text().toStdString();
            answer = q.next() ? q.value(0).toString() : QString();
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return answer;
}

// Whether `role` holds CONNECT and TEMPORARY on the hospital's database of its own, not only through PUBLIC.
bool connectsOfItsOwn(TempHospital& h, const QString& role) {
    const QString rights = ownRights(h, role);
    return rights.contains(QStringLiteral("d:CONNECT")) && rights.contains(QStringLiteral("d:TEMPORARY"));
}

}  // namespace

namespace {

// A role of the administrator's own (dropped at the end with its rights): a read-only reporting role that
// uses every schema and reads every table, a kiosk log-in that may run the log-on function alone, or a
// workstation role of another name, with no right until a set-up gives it its own.
struct OtherRole {
    enum Kind { Reporting, Kiosk, Workstation };
    OtherRole(TempHospital& hospital, Kind kind)
        : h(hospital), login(hospital, kind == Kiosk ? "kio" : kind == Workstation ? "wsr" : "rep", QString()) {
        const QString& role = login.role;
        if (kind == Workstation) return;
        if (kind == Kiosk) {
            h.exec(QStringLiteral("GRANT USAGE ON SCHEMA password TO %1").arg(role));
            h.exec(QStringLiteral("GRANT EXECUTE ON FUNCTION password.log_on(text, text, text) TO %1").arg(role));
            return;
        }
        for (const QString& schema : db::namedDatabases()) {
            h.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema.toLower(), role));
            h.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2").arg(schema.toLower(), role));
        }
    }
    // Its rights go before the role does.
    ~OtherRole() { h.exec(QStringLiteral("DROP OWNED BY %1").arg(login.role)); }
    TempHospital& h;
    LoginRole login;
};

bool holds(TempHospital& h, const QString& role, const char* table, const char* right) {
    return h.conn()
        .scalar(QStringLiteral("SELECT has_table_privilege(?, ?, ?)"), {role, QLatin1String(table), QLatin1String(right)})
        .toBool();
}

// What the set-up gave on the template, which a copied database does not take over.
void giveTheTemplatesDatabaseRights(TempHospital& h) {
    h.exec(QStringLiteral("DO $$ BEGIN EXECUTE format('GRANT CREATE ON DATABASE %1$I TO rivanta_owner; GRANT CONNECT, "
                          "TEMPORARY ON DATABASE %1$I TO rivanta_workstation', current_database()); END $$"));
}

// The workstation role the hospital's record names.
QString recordedRole(TempHospital& h) {
    return h.conn().scalar(QStringLiteral("SELECT workstation FROM rivanta_private.hospital_roles")).toString();
}

// Takes away every right `role` holds in the hospital's database, as an administrator who moved the hospital
// to a workstation role of another name does.
void takeAllRights(TempHospital& h, const QString& role) {
    QStringList schemas{QStringLiteral("public")};
    for (const QString& name : db::namedDatabases()) schemas << name.toLower();
    for (const QString& schema : schemas)
        for (const char* kind : {"TABLES", "SEQUENCES", "FUNCTIONS"})
            h.exec(QStringLiteral("REVOKE ALL ON ALL %1 IN SCHEMA %2 FROM %3").arg(QLatin1String(kind), schema, role));
    for (const QString& schema : schemas) h.exec(QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM %2").arg(schema, role));
    h.exec(QStringLiteral("DO $$ BEGIN EXECUTE format('REVOKE ALL ON DATABASE %I FROM %I', current_database(), '%1'); END $$")
               .arg(role));
    ASSERT_EQ(ownRights(h, role), QString());
}

// What `role` holds of its own on the relation "schema.name": its rights on the relation, "column:right" on
// each column, "sequence:right" on the sequences of its numbered columns; sorted.
QString rightsOn(TempHospital& h, const QString& role, const QString& relation) {
    return h.conn()
        .scalar(QStringLiteral(
                    "WITH r AS (SELECT oid FROM pg_roles WHERE rolname = ?), t AS (SELECT c.oid FROM pg_class c JOIN "
                    "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = ? AND c.relname = ?) "
                    "SELECT COALESCE(string_agg(x, ',' ORDER BY x), '') FROM ("
                    "      SELECT a.privilege_type AS x FROM pg_class c, aclexplode(c.relacl) a "
                    "      WHERE c.oid = (SELECT oid FROM t) AND a.grantee = (SELECT oid FROM r) "
                    "UNION ALL SELECT b.attname || ':' || a.privilege_type FROM pg_attribute b, aclexplode(b.attacl) a "
                    "      WHERE b.attrelid = (SELECT oid FROM t) AND a.grantee = (SELECT oid FROM r) "
                    "UNION ALL SELECT 'sequence:' || a.privilege_type FROM pg_depend d JOIN pg_class q ON q.oid = d.objid "
                    "      AND q.relkind = 'S', aclexplode(q.relacl) a WHERE d.refobjid = (SELECT oid FROM t) "
                    "      AND d.deptype IN ('a', 'i') AND a.grantee = (SELECT oid FROM r)) s"),
                {role, relation.section(u'.', 0, 0), relation.section(u'.', 1)})
        .toString();
}

// The workstation role's rights on the password table: every column but the password, for reading.
const QString kPasswordTableRights = QStringLiteral(
    "checkusersettings:SELECT,departmentid:SELECT,employeeid:SELECT,firstname:SELECT,lastname:SELECT,name:SELECT,"
    "position:SELECT,right_code1:SELECT,right_code2:SELECT,rights:SELECT,status:SELECT");

// A hospital as an earlier version's set-up left it, lacking what both roads of an open add: the reports'
// view, and the open lines per patient (their table and trigger).
void makeOlderStill(TempHospital& h) {
    giveTheTemplatesDatabaseRights(h);
    makeOlder(h);
    h.exec(QStringLiteral("DROP TRIGGER trnursecommopenlines ON station.tbnursecommunicationfile"));
    h.exec(QStringLiteral("DROP TABLE station.tbnursecommopenlines"));
}

// The reports' view as an earlier version left it: one column short (its last, which is answered) and with one
// this version no longer has ("retired"), made again from its own definition and given to the owner role.
QString makeTheViewAnEarlierVersions(TempHospital& h) {
    const QString last = h.conn()
                             .scalar(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = "
                                                    "'inventory.vwinvsaleline'::regclass AND attnum > 0 ORDER BY attnum DESC LIMIT 1"))
                             .toString();
    h.exec(QStringLiteral(
        "DO $$ DECLARE v regclass := 'inventory.vwinvsaleline'; d text := rtrim(pg_get_viewdef(v), ';'); k text; BEGIN "
        "SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO k FROM pg_attribute WHERE attrelid = v AND "
        "attnum > 0 AND attnum < (SELECT max(attnum) FROM pg_attribute WHERE attrelid = v); "
        "DROP VIEW inventory.vwinvsaleline; "
        "EXECUTE format('CREATE VIEW inventory.vwinvsaleline AS SELECT %s, 1 AS retired FROM (%s) v', k, d); "
        "ALTER VIEW inventory.vwinvsaleline OWNER TO rivanta_owner; END $$"));
    return last;
}

bool viewHasColumn(TempHospital& h, const QString& column) {
    return h.conn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_attribute WHERE attrelid = 'inventory.vwinvsaleline'::regclass AND "
                               "attname = ? AND NOT attisdropped"),
                {column})
        .toInt() == 1;
}

// Every right held on the reports' view and on its columns, the owner's own included, as
// "grantee:right[(column)][*]" (* where it may be given on), sorted; who gave it is left out.
QString everyRightOnTheView(TempHospital& h) {
    return h.conn()
        .scalar(QStringLiteral(
            "WITH v AS (SELECT oid, relowner, relacl FROM pg_class WHERE oid = 'inventory.vwinvsaleline'::regclass) "
            "SELECT string_agg(x, ',' ORDER BY x) FROM ("
            "      SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_get_userbyid(a.grantee) END || ':' || a.privilege_type "
            "             || CASE WHEN a.is_grantable THEN '*' ELSE '' END AS x "
            "      FROM v, aclexplode(COALESCE(v.relacl, acldefault('r', v.relowner))) a "
            "UNION ALL SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE pg_get_userbyid(a.grantee) END || ':' || a.privilege_type "
            "             || '(' || t.attname || ')' || CASE WHEN a.is_grantable THEN '*' ELSE '' END "
            "      FROM v JOIN pg_attribute t ON t.attrelid = v.oid, aclexplode(t.attacl) a) s"))
        .toString();
}

}  // namespace

// Roles the administrator made keep exactly their rights when an older hospital is brought up to date, by the
// set-up or by the first open of the program, run by a superuser or by a member of the owner role, whether or
// not the hospital's set-up kept which role is its workstation role: a read-only reporting role that uses
// every schema and reads every table, and a kiosk log-in given the log-on function alone. The workstation
// role gets its rights on what was added.
TEST(ServerSetUp, AnUpgradeGivesTheWorkstationRoleItsRightsAndNoOtherRoleAny) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    const struct {
        bool setUp, administrator, recorded;
    } cases[] = {{true, true, true},   {true, false, true},   {false, true, true},
                 {false, false, true}, {false, true, false}, {true, false, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.setUp ? "set-up" : "first open") + (k.administrator ? ", administrator" : ", owner's member") +
                     (k.recorded ? "" : ", no workstation role recorded"));
        TempHospital h;
        makeOlderStill(h);
        if (!k.recorded) h.exec(QStringLiteral("DROP TABLE rivanta_private.hospital_roles"));
        OtherRole reporting(h, OtherRole::Reporting), kiosk(h, OtherRole::Kiosk);
        const QString before = ownRights(h, reporting.login.role), kioskBefore = ownRights(h, kiosk.login.role);
        ASSERT_TRUE(before.contains(QStringLiteral("t:station.tbnurseunitdose:SELECT")));
        ASSERT_TRUE(kioskBefore.contains(QStringLiteral("log_on")));
        LoginRole member(h, "own", QStringLiteral("rivanta_owner"));
        const QString cs = k.administrator ? h.connectionString() + u';' : member.cs;
        if (k.setUp) {
            const SetUpRun r = finish(*startSetUp(cs));
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
        } else {
            db::Connection::open(cs)->close();
        }
        EXPECT_TRUE(hasView(h));
        EXPECT_EQ(ownRights(h, reporting.login.role), before);
        EXPECT_EQ(ownRights(h, kiosk.login.role), kioskBefore);
        for (const QString& role : {reporting.login.role, kiosk.login.role})
            for (const char* table : {"station.tbnurseunitdose", "station.tbnursecommopenlines"})
                EXPECT_FALSE(holds(h, role, table, "DELETE")) << role.toStdString() << " " << table;
        expectWorkstationsReadTheViewOnly(h);
        EXPECT_TRUE(holds(h, QStringLiteral("rivanta_workstation"), "station.tbnursecommopenlines", "DELETE"));
    }
}

// An earlier version's view that the set-up or an open makes again keeps every right given on it, and holds no
// more: a reporting role's (which may give it on), the workstation role's, a column's given to a kiosk log-in
// (that on a column the new view lacks goes with the column), and none of what the schema's default privileges
// would give a new view. The set-up says so. On a second
// hospital whose workstation role is its own, that role's are kept too.
TEST(ServerSetUp, AnEarlierVersionsViewMadeAgainKeepsEveryRightGivenOnIt) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    enum class Road { SetUp, SetUpOwnRole, OpenByAdministrator, OpenByOwnersMember };
    const struct {
        const char* name;
        Road road;
    } cases[] = {{"the set-up", Road::SetUp},
                 {"the set-up, the hospital's own workstation role", Road::SetUpOwnRole},
                 {"an open by the administrator", Road::OpenByAdministrator},
                 {"an open by a member of the owner role", Road::OpenByOwnersMember}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHospital h;
        giveTheTemplatesDatabaseRights(h);
        // The workstations log on as a member of the workstation role, or as the hospital's own role itself.
        std::unique_ptr<OtherRole> own;
        std::unique_ptr<WorkstationLogin> member;
        QString ws = QStringLiteral("rivanta_workstation"), wsLogin;
        if (c.road == Road::SetUpOwnRole) {
            own = std::make_unique<OtherRole>(h, OtherRole::Workstation);
            ws = own->login.role;
            const SetUpRun r = finish(*startSetUp(h.connectionString(), {QStringLiteral("--workstation-role"), ws}));
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            wsLogin = own->login.cs;
        } else {
            member = std::make_unique<WorkstationLogin>(h);
            wsLogin = member->cs;
        }
        const QString dropped = makeTheViewAnEarlierVersions(h);
        ASSERT_FALSE(viewHasColumn(h, dropped));
        const QString first = h.conn()
                                  .scalar(QStringLiteral("SELECT quote_ident(attname) FROM pg_attribute WHERE attrelid = "
                                                         "'inventory.vwinvsaleline'::regclass AND attnum = 1"))
                                  .toString();
        // As the earlier version's set-up gave it, and as the administrator gave the others theirs.
        h.exec(QStringLiteral("GRANT SELECT ON inventory.vwinvsaleline TO %1").arg(ws));
        OtherRole reporting(h, OtherRole::Reporting), kiosk(h, OtherRole::Kiosk);
        h.exec(QStringLiteral("GRANT SELECT ON inventory.vwinvsaleline TO %1 WITH GRANT OPTION").arg(reporting.login.role));
        h.exec(QStringLiteral("GRANT USAGE ON SCHEMA inventory TO %1").arg(kiosk.login.role));
        h.exec(QStringLiteral("GRANT SELECT (%1, retired) ON inventory.vwinvsaleline TO %2").arg(first, kiosk.login.role));
        h.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE rivanta_owner IN SCHEMA inventory GRANT INSERT, SELECT ON "
                              "TABLES TO %1")
                   .arg(kiosk.login.role));
        const QString before = everyRightOnTheView(h);
        ASSERT_TRUE(before.contains(reporting.login.role + QStringLiteral(":SELECT*"))) << before.toStdString();

        LoginRole owners(h, "own", QStringLiteral("rivanta_owner"));
        if (c.road == Road::SetUp || c.road == Road::SetUpOwnRole) {
            const SetUpRun r = finish(*startSetUp(h.connectionString()));
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_EQ(r.out, QStringLiteral("The hospital database is already there and was left as it is; the rights of %1 were "
                                            "given again.\nThe view inventory.vwinvsaleline of an earlier version was made "
                                            "again with this version's columns; every role keeps the rights it held on it.\n"
                                            "No entry of the password table is in the form of an earlier version.\n")
                                 .arg(ws));
        } else {
            db::Connection::open(c.road == Road::OpenByAdministrator ? h.connectionString() + u';' : owners.cs)->close();
        }
        EXPECT_TRUE(viewHasColumn(h, dropped));
        EXPECT_FALSE(viewHasColumn(h, QStringLiteral("retired")));
        // The rights on the column that is gone went with it.
        const QString retired = kiosk.login.role + QStringLiteral(":SELECT(retired),");
        ASSERT_TRUE(before.contains(retired)) << before.toStdString();
        EXPECT_EQ(everyRightOnTheView(h), QString(before).remove(retired));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM inventory.vwinvsaleline");
        EXPECT_EQ(onDatabase(reporting.login.cs, {count}), h.conn().scalar(count).toString());
        EXPECT_EQ(onDatabase(kiosk.login.cs, {QStringLiteral("SELECT COUNT(%1) FROM inventory.vwinvsaleline").arg(first)}),
                  h.conn().scalar(count).toString());
        EXPECT_EQ(onDatabase(wsLogin, {count}), h.conn().scalar(count).toString());
    }
}

// A right the hospital's policy took from the workstation role stays taken when an open adds what an older
// hospital lacks, whoever opens it: the open gives rights on what it added and on nothing else. The set-up,
// run again, gives the workstation role its rights again.
TEST(ServerSetUp, AnOpenGivesRightsOnWhatItAddedAndGivesNoRevokedRightBack) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    for (const bool administrator : {true, false}) {
        SCOPED_TRACE(administrator ? "administrator" : "owner's member");
        TempHospital h;
        makeOlderStill(h);
        h.exec(QStringLiteral("REVOKE DELETE ON inventory.tbinvstockcard FROM rivanta_workstation"));
        LoginRole member(h, "own", QStringLiteral("rivanta_owner"));
        db::Connection::open(administrator ? h.connectionString() + u';' : member.cs)->close();
        EXPECT_FALSE(holds(h, QStringLiteral("rivanta_workstation"), "inventory.tbinvstockcard", "DELETE"));
        EXPECT_TRUE(holds(h, QStringLiteral("rivanta_workstation"), "inventory.tbinvstockcard", "INSERT"));
        expectWorkstationsReadTheViewOnly(h);
        for (const char* right : {"SELECT", "INSERT", "UPDATE", "DELETE"})
            EXPECT_TRUE(holds(h, QStringLiteral("rivanta_workstation"), "station.tbnursecommopenlines", right)) << right;
        EXPECT_FALSE(holds(h, QStringLiteral("rivanta_workstation"), "station.tbnursecommopenlines", "TRUNCATE"));
        if (administrator) continue;
        const SetUpRun r = finish(*startSetUp(member.cs));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(holds(h, QStringLiteral("rivanta_workstation"), "inventory.tbinvstockcard", "DELETE"));
    }
}

// Each kind of piece an open adds to an older hospital gets the hospital's workstation role's rights as the
// set-up gives them, and no other role any: a table's numbered columns their sequences, the rights table
// for reading, the password table by column but the password. A column added to a table gets no right of
// its own: the table's stand, one the administrator took away included.
TEST(ServerSetUp, AnOpenGivesTheWorkstationRoleItsRightsOnEachKindOfPieceItAdds) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    const QString numbered = QStringLiteral("DELETE,INSERT,SELECT,UPDATE,sequence:SELECT,sequence:USAGE");
    const struct {
        const char* name;
        const char* relation;
        QStringList lack;  // what makes the hospital lack the piece, as the administrator
        bool otherName;    // the hospital's workstation role is not rivanta_workstation
        QString rights;
    } cases[] = {
        {"a table with numbered columns", "inventory.tbinvlotexpiry", {QStringLiteral("DROP TABLE inventory.tbinvlotexpiry")},
         false, numbered},
        {"the rights table", "inventory.tbpharmausersettings", {QStringLiteral("DROP TABLE inventory.tbpharmausersettings")},
         false, QStringLiteral("SELECT")},
        {"the password table", "password.tbpasswordmain", {QStringLiteral("DROP TABLE password.tbpasswordmain")}, false,
         kPasswordTableRights},
        {"a column of a table whose DELETE the administrator took away", "inventory.tbinvent",
         {QStringLiteral("REVOKE DELETE ON inventory.tbinvent FROM rivanta_workstation"),
          QStringLiteral("ALTER TABLE inventory.tbinvent DROP COLUMN macdiscpercent")},
         false, QStringLiteral("INSERT,SELECT,UPDATE")},
        {"a table with numbered columns, the workstation role of another name", "inventory.tbinvlotexpiry",
         {QStringLiteral("DROP TABLE inventory.tbinvlotexpiry")}, true, numbered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHospital h;
        giveTheTemplatesDatabaseRights(h);
        OtherRole other(h, OtherRole::Workstation);
        if (c.otherName) h.exec(QStringLiteral("UPDATE rivanta_private.hospital_roles SET workstation = ?"), {other.login.role});
        for (const QString& stmt : c.lack) h.exec(stmt);
        db::Connection::open(h.connectionString() + u';')->close();
        const QString ws = c.otherName ? other.login.role : QStringLiteral("rivanta_workstation");
        const QString bystander = c.otherName ? QStringLiteral("rivanta_workstation") : other.login.role;
        EXPECT_EQ(rightsOn(h, ws, QLatin1String(c.relation)), c.rights);
        EXPECT_EQ(rightsOn(h, bystander, QLatin1String(c.relation)), QString());
    }
}

// A column an open adds to the password table is the workstation role's to read, as the table's others; the
// password stays out of its reach.
TEST(ServerSetUp, AColumnAnOpenAddsToThePasswordTableIsReadable) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital h;
    {
        db::Transaction t(h.conn());
        h.exec(QStringLiteral("SET LOCAL ROLE rivanta_owner"));
        h.exec(QStringLiteral("ALTER TABLE password.tbpasswordmain ADD COLUMN badge TEXT"));
        db::pg::grantRightsOnAddedAtOpen([&](const QString& stmt) { h.exec(stmt); },
                                         [&](const QString& sql, const QVariantList& params) {
                                             const db::Recordset rs = h.conn().query(sql, params);
                                             QStringList out;
                                             for (const QVariantList& row : rs.rows()) out << row.value(0).toString();
                                             return out;
                                         },
                                         {{QStringLiteral("password"), QStringLiteral("tbpasswordmain"), QStringLiteral("badge")}});
        t.commit();
    }
    EXPECT_EQ(rightsOn(h, QStringLiteral("rivanta_workstation"), QStringLiteral("password.tbpasswordmain")),
              QStringLiteral("badge:SELECT,") + kPasswordTableRights);
}

// No function of the password schema or of rivanta_private may be run through PUBLIC: on a new hospital,
// and after a set-up that makes one again.
TEST(ServerRoles, NoPasswordFunctionIsEveryonesToRun) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital h;
    giveTheTemplatesDatabaseRights(h);
    const QString publicOnes = QStringLiteral(
        "SELECT COUNT(*) || ':' || COALESCE(string_agg(p.oid::regprocedure::text, ',') FILTER (WHERE EXISTS (SELECT 1 FROM "
        "aclexplode(COALESCE(p.proacl, acldefault('f', p.proowner))) a WHERE a.grantee = 0)), '') FROM pg_proc p "
        "WHERE p.pronamespace IN ('password'::regnamespace, 'rivanta_private'::regnamespace)");
    const QString before = h.conn().scalar(publicOnes).toString();
    EXPECT_TRUE(before.endsWith(u':')) << before.toStdString();
    EXPECT_GE(before.section(u':', 0, 0).toInt(), 7) << before.toStdString();
    h.exec(QStringLiteral("DROP FUNCTION password.change_password(text, text, text, text)"));
    h.exec(QStringLiteral("DROP FUNCTION rivanta_private.hash_password(text, integer)"));
    const SetUpRun r = finish(*startSetUp(h.connectionString()));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(h.conn().scalar(publicOnes).toString(), before);
}

// A hospital set up again for a workstation role of another name keeps it. The run that names it says which
// role it took over from and that that one keeps its rights (none is taken away); a later run that names none,
// as the README prints it, gives the recorded role its rights and names it, and gives none to
// rivanta_workstation, whose rights the administrator has taken away.
TEST(ServerSetUp, ASetUpThatNamesNoWorkstationRoleKeepsTheOneTheHospitalNames) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital h;
    giveTheTemplatesDatabaseRights(h);
    OtherRole other(h, OtherRole::Workstation);
    const QString ws = other.login.role;
    const QString kept = ownRights(h, QStringLiteral("rivanta_workstation"));
    const QString passwords = QStringLiteral("No entry of the password table is in the form of an earlier version.\n");
    SetUpRun r = finish(*startSetUp(h.connectionString(), {QStringLiteral("--workstation-role"), ws}));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("The hospital database is already there and was left as it is; its workstation role is "
                                    "now %1 in place of rivanta_workstation, and the rights of %1 were given. "
                                    "rivanta_workstation keeps every right it holds on this hospital: none was taken "
                                    "away.\n")
                             .arg(ws) +
                         passwords);
    EXPECT_EQ(recordedRole(h), ws);
    EXPECT_TRUE(holds(h, ws, "patient_data.tbpatient", "DELETE"));
    EXPECT_EQ(ownRights(h, QStringLiteral("rivanta_workstation")), kept);

    takeAllRights(h, QStringLiteral("rivanta_workstation"));
    makeOlder(h);
    r = finish(*startSetUp(h.connectionString()));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("The hospital database is already there and was left as it is; the rights of %1 were "
                                    "given again.\n")
                             .arg(ws) +
                         passwords);
    EXPECT_EQ(recordedRole(h), ws);
    EXPECT_EQ(ownRights(h, QStringLiteral("rivanta_workstation")), QString());
    EXPECT_EQ(rightsOn(h, ws, QStringLiteral("inventory.vwinvsaleline")), QStringLiteral("SELECT"));
}

// A hospital an earlier version set up for a workstation role of another name keeps no record of it: a set-up
// that names none is refused in words that name that role and --workstation-role, before anything is changed
// (the database's rights included). Run again naming the role, it brings the hospital up to date for it.
TEST(ServerSetUp, ASetUpThatNamesNoRoleIsRefusedWhereAnUnrecordedHospitalLogsOnThroughAnother) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    TempHospital h;
    OtherRole other(h, OtherRole::Workstation);
    const QString ws = other.login.role;
    SetUpRun r = finish(*startSetUp(h.connectionString(), {QStringLiteral("--workstation-role"), ws}));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // As the earlier version left it: no record, and rivanta_workstation holding nothing there.
    h.exec(QStringLiteral("DROP TABLE rivanta_private.hospital_roles"));
    takeAllRights(h, QStringLiteral("rivanta_workstation"));
    makeOlder(h);
    const QString wsRights = ownRights(h, ws);
    const QString record = QStringLiteral("SELECT to_regclass('rivanta_private.hospital_roles') IS NOT NULL");

    r = finish(*startSetUp(h.connectionString()));
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, QStringLiteral("The hospital in the database \"%1\" keeps no record of its workstation role, and its "
                                    "log-on function is given to \"%2\", not to \"rivanta_workstation\"; nothing was changed. "
                                    "Run rivanta-createdb again with --workstation-role and the role its workstations log on "
                                    "through, such as --workstation-role %2, the only one of them that holds the hospital's "
                                    "row rights.\n")
                         .arg(db::pg::parseAddress(h.connectionString()).database, ws));
    EXPECT_EQ(ownRights(h, QStringLiteral("rivanta_workstation")), QString());
    EXPECT_EQ(ownRights(h, ws), wsRights);
    EXPECT_FALSE(h.conn().scalar(record).toBool());
    EXPECT_FALSE(hasView(h));

    r = finish(*startSetUp(h.connectionString(), {QStringLiteral("--workstation-role"), ws}));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(recordedRole(h), ws);
    EXPECT_EQ(rightsOn(h, ws, QStringLiteral("inventory.vwinvsaleline")), QStringLiteral("SELECT"));
    EXPECT_EQ(ownRights(h, QStringLiteral("rivanta_workstation")), QString());
}

// A hospital an earlier version set up for workstation roles of other names keeps no record of them. A refused set-up
// that names none lists every role given the log-on function, and proposes the one that also holds the hospital's
// row rights (the role an earlier set-up gave the tables to) only where exactly one does: never a kiosk log-in given
// the log-on function alone, nor a reporting role that reads every table and may log on. Nothing is changed.
TEST(ServerSetUp, ARefusedSetUpProposesTheOneRoleThatHoldsTheRowRightsAsWellAsTheLogOn) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    const struct {
        const char* name;
        int workstationRoles;  // roles an earlier set-up gave the hospital to
    } cases[] = {{"one workstation role", 1}, {"two workstation roles", 2}, {"no workstation role", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHospital h;
        std::vector<std::unique_ptr<OtherRole>> workstations;
        QStringList holders;
        for (int i = 0; i < c.workstationRoles; ++i) {
            workstations.push_back(std::make_unique<OtherRole>(h, OtherRole::Workstation));
            holders << workstations.back()->login.role;
            const SetUpRun r = finish(*startSetUp(h.connectionString(), {QStringLiteral("--workstation-role"), holders.last()}));
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
        }
        // As the earlier version left it: no record, and rivanta_workstation holding nothing there.
        h.exec(QStringLiteral("DROP TABLE rivanta_private.hospital_roles"));
        takeAllRights(h, QStringLiteral("rivanta_workstation"));
        makeOlder(h);
        OtherRole kiosk(h, OtherRole::Kiosk), reporting(h, OtherRole::Reporting);
        h.exec(QStringLiteral("GRANT USAGE ON SCHEMA password TO %1").arg(reporting.login.role));
        h.exec(QStringLiteral("GRANT EXECUTE ON FUNCTION password.log_on(text, text, text) TO %1").arg(reporting.login.role));
        QStringList roles = QStringList(holders) << kiosk.login.role << reporting.login.role;
        roles.sort();
        const QStringList everyRole = QStringList(roles) << QStringLiteral("rivanta_workstation");
        QStringList before;
        for (const QString& role : everyRole) before << ownRights(h, role);

        const SetUpRun r = finish(*startSetUp(h.connectionString()));
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        EXPECT_EQ(r.out, QString());
        const QString refused =
            QStringLiteral("The hospital in the database \"%1\" keeps no record of its workstation role, and its log-on function is "
                           "given to \"%2\", not to \"rivanta_workstation\"; nothing was changed. Run rivanta-createdb again "
                           "with --workstation-role and the role its workstations log on through")
                .arg(db::pg::parseAddress(h.connectionString()).database, roles.join(QStringLiteral("\", \"")));
        const QString proposal =
            holders.size() == 1
                ? QStringLiteral(", such as --workstation-role %1, the only one of them that holds the hospital's row rights.\n")
                      .arg(holders.first())
            : holders.isEmpty() ? QStringLiteral("; none is proposed, as none of them holds the hospital's row rights.\n")
                                : QStringLiteral("; none is proposed, as more than one of them holds the hospital's row rights "
                                                 "(\"%1\").\n")
                                      .arg(holders.join(QStringLiteral("\", \"")));
        EXPECT_EQ(r.err, refused + proposal);
        QStringList after;
        for (const QString& role : everyRole) after << ownRights(h, role);
        EXPECT_EQ(after, before);
        EXPECT_FALSE(h.conn().scalar(QStringLiteral("SELECT to_regclass('rivanta_private.hospital_roles') IS NOT NULL")).toBool());
        EXPECT_FALSE(hasView(h));
    }
}

// The set-up's line says that the workstation role's rights were given again where the role held the hospital's row
// rights before the run, and that they were given where it did not: a role the administrator took every right from,
// one dropped that the run makes again, a kiosk log-in named for a hospital that keeps no record.
TEST(ServerSetUp, TheSetUpSaysGivenAgainOnlyForARoleThatHeldItsRights) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    enum class Kind { Holds, TookEveryRight, Dropped, KioskNamed };
    const struct {
        const char* name;
        Kind kind;
        const char* given;
    } cases[] = {{"the role holds its rights", Kind::Holds, "given again"},
                 {"every right taken from the role", Kind::TookEveryRight, "given"},
                 {"the role dropped", Kind::Dropped, "given"},
                 {"a kiosk log-in named", Kind::KioskNamed, "given"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHospital h;
        OtherRole other(h, c.kind == Kind::KioskNamed ? OtherRole::Kiosk : OtherRole::Workstation);
        QString ws = QStringLiteral("rivanta_workstation");
        QStringList options;
        if (c.kind == Kind::TookEveryRight) takeAllRights(h, ws);
        if (c.kind == Kind::Dropped) {
            ws = other.login.role;
            const SetUpRun r = finish(*startSetUp(h.connectionString(), {QStringLiteral("--workstation-role"), ws}));
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            // Made again by the run, which the role's guards then drop.
            h.exec(QStringLiteral("DROP OWNED BY %1").arg(ws));
            h.exec(QStringLiteral("DROP ROLE %1").arg(ws));
        }
        if (c.kind == Kind::KioskNamed) {
            h.exec(QStringLiteral("DROP TABLE rivanta_private.hospital_roles"));
            ws = other.login.role;
            options = QStringList{QStringLiteral("--workstation-role"), ws};
        }
        const SetUpRun r = finish(*startSetUp(h.connectionString(), options));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("The hospital database is already there and was left as it is; the rights of %1 were "
                                        "%2.\nNo entry of the password table is in the form of an earlier version.\n")
                             .arg(ws, QLatin1String(c.given)));
        EXPECT_TRUE(holds(h, ws, "patient_data.tbpatient", "DELETE"));
    }
}

// The set-up on a database the administrator made beforehand (owned by the administrator, the owner role
// given its rights there as the README says), run by a member of the owner role: it prints no server line,
// and either the workstation role holds CONNECT and TEMPORARY of its own, or nothing is changed and the
// statements for the database's owner are named. Run again once they are given, it builds the hospital.
// On a database the member owns, it gives them itself.
TEST(ServerSetUp, TheSetUpOnADatabaseMadeBeforehandGivesTheWorkstationsTheirRightsOrNamesThem) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    for (const bool memberOwnsIt : {false, true}) {
        SCOPED_TRACE(memberOwnsIt ? "the member owns the database" : "the administrator owns the database");
        TempHospital h;
        LoginRole member(h, "adm", QStringLiteral("rivanta_owner"), "CREATEDB CREATEROLE");
        const QString database = QStringLiteral("rivanta_made_%1").arg(QCoreApplication::applicationPid());
        const auto as = [&](const QString& user) { return onServerAs(h, database, user); };
        const QString administrator = as(QStringLiteral("postgres"));
        db::pg::dropDatabase(administrator);
        h.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' OWNER %2")
                   .arg(database, memberOwnsIt ? member.role : QStringLiteral("postgres")));
        onDatabase(administrator, {QStringLiteral("GRANT CREATE ON DATABASE %1 TO rivanta_owner").arg(database),
                                   QStringLiteral("GRANT USAGE, CREATE ON SCHEMA public TO rivanta_owner")});
        SetUpRun r = finish(*startSetUp(as(member.role)));
        for (const QString& printed : {r.out, r.err}) EXPECT_FALSE(printed.contains(QStringLiteral("WARNING"))) << printed.toStdString();
        if (!memberOwnsIt) {
            EXPECT_EQ(r.code, 1) << r.out.toStdString();
            EXPECT_EQ(r.err, QStringLiteral("The workstation role \"rivanta_workstation\" lacks rights on the database \"%1\" that "
                                            "the set-up needs, and user \"%2\" may not give them; nothing was changed. Run "
                                            "rivanta-createdb as the database's owner or a superuser, or have one of them give "
                                            "them first:\n    GRANT CONNECT, TEMPORARY ON DATABASE \"%1\" TO \"rivanta_workstation\";\n"
                                            "    GRANT USAGE ON SCHEMA public TO \"rivanta_workstation\";\n")
                                 .arg(database, member.role));
            EXPECT_EQ(onDatabase(administrator, {QStringLiteral("SELECT COUNT(*) FROM pg_namespace WHERE nspname = 'inventory'")}),
                      QStringLiteral("0"));
            onDatabase(administrator, {QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE \"%1\" TO \"rivanta_workstation\"").arg(database),
                                       QStringLiteral("GRANT USAGE ON SCHEMA public TO \"rivanta_workstation\"")});
            r = finish(*startSetUp(as(member.role)));
        }
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("The hospital database is ready.\n"));
        EXPECT_EQ(r.err, QString());
        EXPECT_EQ(onDatabase(administrator, {QStringLiteral("SELECT string_agg(a.privilege_type, ',' ORDER BY a.privilege_type) "
                                                            "FROM pg_database d, aclexplode(d.datacl) a WHERE d.datname = "
                                                            "current_database() AND a.grantee = 'rivanta_workstation'::regrole")}),
                  QStringLiteral("CONNECT,TEMPORARY"));
        db::pg::dropDatabase(administrator);
    }
}

// A member of the owner role that does not inherit its rights (NOINHERIT, with CREATEDB and CREATEROLE)
// may still act as it by SET ROLE: it builds a new hospital and brings an older one up to date, and is
// never told to run a GRANT it holds.
TEST(ServerSetUp, AMemberOfTheOwnerRoleThatDoesNotInheritItsRightsRunsTheSetUp) {
    if (!rvtest::onServer()) GTEST_SKIP() << "needs the server";
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older hospital" : "new hospital");
        TempHospital h;
        LoginRole member(h, "noinh", QStringLiteral("rivanta_owner"), "NOINHERIT CREATEDB CREATEROLE");
        const QString hospital = db::pg::parseAddress(h.connectionString()).database;
        const QString database = older ? hospital : QStringLiteral("rivanta_noinh_%1").arg(QCoreApplication::applicationPid());
        const auto as = [&](const QString& user) { return onServerAs(h, database, user); };
        if (older) {
            giveTheTemplatesDatabaseRights(h);
            makeOlder(h);
        } else {
            db::pg::dropDatabase(as(QStringLiteral("postgres")));
        }
        const SetUpRun r = finish(*startSetUp(as(member.role)));
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("GRANT"))) << r.err.toStdString();
        EXPECT_EQ(r.out, older ? QStringLiteral("The hospital database is already there and was left as it is; the rights of "
                                                "rivanta_workstation were given again.\nNo entry of the password table is in the "
                                                "form of an earlier version.\n")
                               : QStringLiteral("The hospital database is ready.\n"));
        if (older) {
            expectWorkstationsReadTheViewOnly(h);
            EXPECT_TRUE(connectsOfItsOwn(h, QStringLiteral("rivanta_workstation")));
        } else {
            auto made = db::Connection::open(as(QStringLiteral("postgres")));
            EXPECT_EQ(workstationRightsOnTheView(*made), QStringLiteral("SELECT"));
            made->close();
            db::pg::dropDatabase(as(QStringLiteral("postgres")));
        }
    }
}
