#include "TestSupport.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/db/Connection.h"
#include "platform/db/Postgres.h"
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rv;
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

// A workstation that finds another one writing waits for it, at most the command time-out, and then
// fails with nothing written.
TEST(ServerDialect, WritersWaitForEachOtherUpToTheCommandTimeout) {
    TempHospital h;
    auto other = db::Connection::open(h.connectionString() + u';');
    ASSERT_NE(other.get(), &h.conn());
    other->setCommandTimeout(1);
    {
        db::Transaction first(h.conn());
        h.exec(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('1', 'A')"));
        QString told;
        try {
            db::Transaction second(*other);
            other->execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('2', 'B')"));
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
