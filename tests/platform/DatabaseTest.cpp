#include "TestSupport.h"
#include "database/HospitalDatabase.h"
#include "platform/AppError.h"
#include "platform/Currency.h"
#include "platform/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/PasswordVerifier.h"
#include "platform/db/Procedures.h"
#include "platform/modEncryption.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace rv;
using rvtest::TempHospital;

TEST(DataLayer, QualifiedNamesMapToTheAttachedFiles) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"SELECT * FROM PATIENT_DATA..tbPatient", "SELECT * FROM PATIENT_DATA.tbPatient"},
                 {"select * from patient_data..tbPatient", "select * from PATIENT_DATA.tbPatient"},
                 {"SELECT * FROM Billing.dbo.tbCashCommunication", "SELECT * FROM BILLING.tbCashCommunication"},
                 {"SELECT * FROM INVENTORY..tbInvMaster", "SELECT * FROM main.tbInvMaster"},
                 {"SELECT * FROM Inventory.dbo.tbInvent", "SELECT * FROM main.tbInvent"},
                 {"SELECT 'PATIENT_DATA..x' FROM Build_File..tbCoRoom", "SELECT 'PATIENT_DATA..x' FROM BUILD_FILE.tbCoRoom"},
                 {"SELECT a.Password FROM PASSWORD..tbpasswordmain a", "SELECT a.Password FROM PASSWORD.tbpasswordmain a"}};
    for (const auto& c : cases) EXPECT_EQ(db::Connection::mapNames(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
}

TEST(DataLayer, TextKeysCompareLikeTheHospitalServer) {
    TempHospital h(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('203 ', 1);\n"
                                  "INSERT INTO tbInvMaster (ItemID, ItemName) VALUES ('ab10', 'Paracetamol');\n"));
    EXPECT_EQ(h.conn().query(QStringLiteral("SELECT * FROM tbPharmaSwitch WHERE IDKey = ?"), {QStringLiteral("203")}).RecordCount(), 1);
    EXPECT_EQ(h.conn().query(QStringLiteral("SELECT * FROM tbPharmaSwitch WHERE IDKey = ?"), {QStringLiteral(" 203")}).RecordCount(), 0);
    EXPECT_EQ(h.conn().query(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemID = ?"), {QStringLiteral("AB10  ")}).RecordCount(), 1);
    EXPECT_EQ(h.conn().query(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemName LIKE ? ESCAPE '\\'"), {QStringLiteral("pARA%")}).RecordCount(), 1);
    EXPECT_EQ(h.conn().query(QStringLiteral("SELECT * FROM tbInvMaster WHERE ItemName NOT LIKE ?"), {QStringLiteral("%MOL")}).RecordCount(), 0);
    // Keys that differ only in case or trailing blanks are one key.
    EXPECT_THROW(h.exec(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName) VALUES ('AB10 ', 'Other')")), AppError);
    EXPECT_EQ(db::compareHospitalText(QStringLiteral("Ñandu "), QStringLiteral("ñANDU")), 0);
    EXPECT_LT(db::compareHospitalText(QStringLiteral("a"), QStringLiteral("B")), 0);
}

// Plain keys take a quick road and keys with accented letters the full comparison: both order alike, in
// either direction, whatever follows the first difference.
TEST(DataLayer, HospitalTextOrdersPlainAndAccentedKeysAlike) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"ABC  ", "abc", 0},  {"abc", "ABD", -1},    {"ab", "aBé", -1},  {"aXé", "ayé", -1},
                 {"É1", "é1 ", 0},     {"Z", "é", -1},        {"2025000001", "2025000001 ", 0},
                 {"", "  ", 0},        {"500001b", "500001B", 0}, {"10", "9", -1}};
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(db::compareHospitalText(a, b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(sign(db::compareHospitalText(b, a)), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(DataLayer, RecordsetsKeepNullApartAndFindColumnsInAnyCase) {
    TempHospital h(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, BrandName) VALUES ('1', '', NULL);\n"));
    db::Recordset rs = h.conn().query(QStringLiteral("SELECT ItemID, ItemName, BrandName FROM INVENTORY..tbInvMaster"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_FALSE(rs.value(QStringLiteral("itemname")).isNull());
    EXPECT_TRUE(rs.value(QStringLiteral("ITEMNAME")).toString().isEmpty());
    EXPECT_TRUE(rs.value(QStringLiteral("brandname")).isNull());
    EXPECT_EQ(rs.valueOr(QStringLiteral("BrandName"), QStringLiteral("none")).toString(), QStringLiteral("none"));
    EXPECT_EQ(rs.valueOr(QStringLiteral("NoSuchColumn"), 7).toInt(), 7);
    EXPECT_THROW(rs.value(QStringLiteral("NoSuchColumn")), AppError);
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
    EXPECT_THROW(rs.value(QStringLiteral("ItemID")), AppError);
}

TEST(DataLayer, AFirstRowLookUpReadsOneRowAndLeavesTheStatementReusable) {
    TempHospital h(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName) VALUES ('1', 'A');\n"
                                  "INSERT INTO tbInvMaster (ItemID, ItemName) VALUES ('2', 'B');\n"));
    const QString sql = QStringLiteral("SELECT ItemID, ItemName FROM tbInvMaster WHERE ItemID >= ? ORDER BY ItemID");
    const db::Recordset one = h.conn().first(sql, {QStringLiteral("1")});
    ASSERT_EQ(one.RecordCount(), 1);
    EXPECT_EQ(one.text(QStringLiteral("ItemName")), QStringLiteral("A"));
    EXPECT_EQ(one.columns().size(), 2);
    EXPECT_TRUE(h.conn().first(sql, {QStringLiteral("3")}).empty());
    // The statement cut short runs again from its start, and a write is not blocked by it.
    EXPECT_EQ(h.conn().query(sql, {QStringLiteral("1")}).RecordCount(), 2);
    EXPECT_EQ(h.conn().execute(QStringLiteral("DELETE FROM tbInvMaster")), 2);
}

TEST(DataLayer, QuotesAndMetacharactersAreJustData) {
    TempHospital h;
    const QStringList names{QStringLiteral("O'BRIEN"), QStringLiteral("PATIENT'S REQUEST"), QStringLiteral("x'; DROP TABLE tbInvMaster; --"),
                            QStringLiteral("100% _under_ \"quoted\" \\slash")};
    int i = 0;
    for (const QString& n : names)
        h.exec(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName) VALUES (?, ?)"), {QString::number(++i), n});
    for (const QString& n : names)
        EXPECT_EQ(h.conn().scalar(QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE ItemName = ?"), {n}).toString(),
                  QString::number(names.indexOf(n) + 1));
    EXPECT_EQ(h.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster")).toInt(), names.size());
}

TEST(DataLayer, ServerClockAndHostIdComeFromTheDatabaseAndCanBeReplaced) {
    TempHospital h;
    db::setServerClock([] { return QDateTime(QDate(2026, 5, 1), QTime(6, 59, 59)); });
    db::setHostIdSource([] { return QStringLiteral("PHARMA-07"); });
    EXPECT_EQ(h.conn().scalar(QStringLiteral("SELECT GETDATE()")).toString(), QStringLiteral("2026-05-01 06:59:59"));
    EXPECT_EQ(h.conn().scalar(QStringLiteral("SELECT Host_ID() AS HostID")).toString(), QStringLiteral("PHARMA-07"));
    db::setHostIdSource([] { return QString(); });
    EXPECT_TRUE(h.conn().scalar(QStringLiteral("SELECT Host_ID() AS HostID")).isNull());
    db::setServerClock({});
    db::setHostIdSource({});
}

TEST(DataLayer, NestedTransactionsCommitOnlyAtTheOuterLevel) {
    TempHospital h;
    auto& c = h.conn();
    {
        db::Transaction outer(c);
        c.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('1', 'A')"));
        {
            db::Transaction inner(c);
            c.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('2', 'B')"));
            inner.commit();
        }
        EXPECT_TRUE(c.inTransaction());
        // The outer scope ends without committing: nothing lands.
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation")).toInt(), 0);

    {
        db::Transaction outer(c);
        c.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('1', 'A')"));
        try {
            db::Transaction inner(c);
            c.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('1', 'dup')"));
            inner.commit();
        } catch (const AppError&) {
        }
        // The inner failure rolled the whole document back; nothing more runs in it.
        EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('3', 'C')")), AppError);
        EXPECT_THROW(outer.commit(), AppError);
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation")).toInt(), 0);
}

TEST(DataLayer, ATransactionReservesOnlyWhatItWritesAndWritersQueue) {
    SKIP_ON_SERVER();
    TempHospital h;
    auto& a = h.conn();
    // A second workstation on the same files.
    auto b = db::Connection::open(h.connectionString() + QStringLiteral(";Workstation=B"));
    b->setCommandTimeout(1);
    sqlite3* ha = *static_cast<sqlite3* const*>(a.database().driver()->handle().constData());
    const QString billing = QStringLiteral("INSERT INTO BILLING..tbCashCreditAdvise DEFAULT VALUES");
    {
        db::Transaction t(a);
        a.scalar(QStringLiteral("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile"));
        a.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('1', 'A')"));
        EXPECT_EQ(sqlite3_txn_state(ha, "main"), SQLITE_TXN_WRITE);
        EXPECT_EQ(sqlite3_txn_state(ha, "STATION"), SQLITE_TXN_READ);
        EXPECT_EQ(sqlite3_txn_state(ha, "BILLING"), SQLITE_TXN_NONE);
        // The other writer waits for this one, even for a file this one never touched, and is told when
        // its wait runs out; nothing of it is written. Reading goes on meanwhile.
        EXPECT_THROW(b->execute(billing), AppError);
        EXPECT_EQ(b->scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvLocation")).toInt(), 0);
        t.commit();
    }
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashCreditAdvise")).toInt(), 0);
    EXPECT_EQ(b->execute(billing), 1);
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT COUNT(*) FROM BILLING..tbCashCreditAdvise")).toInt(), 1);
    b->close();
}

TEST(DataLayer, ProceduresMatchParametersByNameAndCutStrings) {
    TempHospital h;
    QVariantList seen;
    db::Procedures::instance().add(db::Procedure{
        QStringLiteral("test_Echo"),
        {{QStringLiteral("@strName"), db::ParamType::Text, 5, false},
         {QStringLiteral("@intQty"), db::ParamType::Int, 0, false},
         {QStringLiteral("@monAmount"), db::ParamType::Money, 0, false},
         {QStringLiteral("@strOut"), db::ParamType::Text, 10, true}},
        [&](db::Connection&, db::ProcArgs& a) {
            seen = a.values();
            a.setOutput(QStringLiteral("@strOut"), QStringLiteral("done"));
            return db::Recordset({QStringLiteral("N")}, {{a.text(0)}});
        }});
    QVariantMap out;
    db::Recordset rs = h.conn().callNamed(QStringLiteral("INVENTORY..TEST_ECHO"),
                                          {{QStringLiteral("@STRNAME"), QStringLiteral("O'Brien-Long")},
                                           {QStringLiteral("intqty"), QStringLiteral("12.5")},
                                           {QStringLiteral("@notAParameter"), 1}},
                                          &out);
    EXPECT_EQ(rs.value(QStringLiteral("n")).toString(), QStringLiteral("O'Bri"));
    EXPECT_EQ(seen[1].toLongLong(), 12);  // converted as the server converts to an integer
    EXPECT_TRUE(seen[2].isNull());        // a parameter nobody named stays without a value
    EXPECT_EQ(out.value(QStringLiteral("@STROUT")).toString(), QStringLiteral("done"));

    h.conn().call(QStringLiteral("test_Echo"), {QStringLiteral("abc"), 3, QStringLiteral("1.23456")});
    EXPECT_DOUBLE_EQ(seen[2].toDouble(), 1.2346);
    EXPECT_THROW(h.conn().call(QStringLiteral("test_Echo"), {1, 2, 3, 4, 5}), AppError);
    EXPECT_THROW(h.conn().call(QStringLiteral("no_such_procedure")), AppError);

    // What the connection answers about a procedure, without a call.
    EXPECT_TRUE(h.conn().hasProcedure(QStringLiteral("Inventory..TEST_ECHO")));
    EXPECT_FALSE(h.conn().hasProcedure(QStringLiteral("no_such_procedure")));
    const std::vector<db::ParamDef> params = h.conn().procedureParams(QStringLiteral("test_echo"));
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0].name, QStringLiteral("@strName"));
    EXPECT_EQ(params[0].size, 5);
    EXPECT_TRUE(params[3].output);
    EXPECT_TRUE(h.conn().procedureParams(QStringLiteral("no_such_procedure")).empty());
}

// Statements bind and read on the embedded files without the driver's query object: each value must be
// stored with the type the driver would give it and read back the same way.
TEST(DataLayer, ValuesAreStoredAndReadBackWithTheDriversTypes) {
    SKIP_ON_SERVER();
    TempHospital h;
    h.conn().execute(QStringLiteral("CREATE TEMP TABLE scratch (k INTEGER, v)"));
    const struct {
        QVariant in;
        const char* storedAs;
        QVariant out;
    } cases[] = {
        {QVariant(), "null", QVariant()},
        {QVariant(QString()), "null", QVariant()},
        {QString(), "null", QVariant()},
        {QStringLiteral(""), "text", QStringLiteral("")},
        {QStringLiteral("Ñandu 'x'"), "text", QStringLiteral("Ñandu 'x'")},
        {7, "integer", qlonglong(7)},
        {qlonglong(1) << 40, "integer", qlonglong(1) << 40},
        {true, "integer", qlonglong(1)},
        {1.25, "real", 1.25},
        {QVariant::fromValue(Currency::fromDouble(12.5)), "real", 12.5},
        {QDateTime(QDate(2026, 12, 12), QTime(7, 30, 5)), "text", QStringLiteral("2026-12-12 07:30:05")},
        {QByteArray("a\0b", 3), "blob", QByteArray("a\0b", 3)},
    };
    int k = 0;
    for (const auto& c : cases) {
        ++k;
        EXPECT_EQ(h.conn().execute(QStringLiteral("INSERT INTO scratch (k, v) VALUES (?, ?)"), {k, c.in}), 1);
        const db::Recordset rs = h.conn().query(QStringLiteral("SELECT typeof(v) AS \"Stored As\", v FROM scratch WHERE k = ?"), {k});
        ASSERT_EQ(rs.RecordCount(), 1) << k;
        EXPECT_EQ(rs.text(QStringLiteral("Stored As")), QString::fromLatin1(c.storedAs)) << k;
        const QVariant got = rs.value(QStringLiteral("v"));
        EXPECT_EQ(got.isNull(), c.out.isNull()) << k;
        if (!c.out.isNull()) {
            EXPECT_EQ(got.metaType(), c.out.metaType()) << k;
            EXPECT_EQ(got, c.out) << k;
        }
    }
    EXPECT_EQ(h.conn().query(QStringLiteral("SELECT 1 AS \"Drug Name\"")).columns(), QStringList{QStringLiteral("Drug Name")});
    // A failing statement reports the database's reason and leaves the statement usable.
    h.conn().execute(QStringLiteral("CREATE TEMP TABLE once (k INTEGER PRIMARY KEY)"));
    h.conn().execute(QStringLiteral("INSERT INTO once (k) VALUES (?)"), {1});
    try {
        h.conn().execute(QStringLiteral("INSERT INTO once (k) VALUES (?)"), {1});
        ADD_FAILURE() << "a duplicate key was written";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.Description.contains(QStringLiteral("UNIQUE"))) << e.Description.toStdString();
    }
    EXPECT_EQ(h.conn().execute(QStringLiteral("INSERT INTO once (k) VALUES (?)"), {2}), 1);
    EXPECT_EQ(h.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM once")).toInt(), 2);
}

TEST(DataLayer, DatabaseFilesRunInRollbackJournalMode) {
    SKIP_ON_SERVER();
    TempHospital h;
    for (const char* schema : {"main", "PATIENT_DATA", "BILLING", "STATION"}) {
        QSqlQuery q(h.conn().database());
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA %1.journal_mode").arg(QString::fromLatin1(schema))));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().toLower(), QStringLiteral("delete")) << schema;
    }
    EXPECT_THROW(db::Connection::open(QStringLiteral("Provider=SQLite;Data Source=/nonexistent/folder")), AppError);
    EXPECT_THROW(db::Connection::open(QStringLiteral("Provider=SQLOLEDB;Data Source=x")), AppError);
}

TEST(DataLayer, AFirstStartCutOffWhileBuildingIsBuiltAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // What an interrupted first start left: its half-built folder beside the target, never the target.
    const QString leftover = dir.filePath(QStringLiteral("db.new-AbC123"));
    ASSERT_TRUE(QDir().mkpath(leftover));
    QFile stale(QDir(leftover).filePath(QStringLiteral("INVENTORY.db")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(4096, 'x'));
    stale.close();
    const QString folder = dir.filePath(QStringLiteral("db"));
    database::createHospital(folder, false);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("db")});
    auto c = db::Connection::open(db::Connection::sqliteConnectionString(folder));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster")).toInt(), 0);
}

// A first start's build tells each step as it is done, up to the last when the hospital is in place (the
// start shows it); opening the hospital afterwards tells nothing.
TEST(DataLayer, ANewHospitalsBuildIsToldStepByStep) {
    std::vector<std::pair<int, int>> told;
    database::setBuildProgress([&](int done, int total) { told.emplace_back(done, total); });
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("hospital"));
    database::ensureDemoHospital(folder);
    ASSERT_GT(told.size(), db::namedDatabases().size());
    for (size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, told.front().second);
        if (i > 0) {
            EXPECT_GT(told[i].first, told[i - 1].first);
        }
    }
    EXPECT_EQ(told.back().first, told.back().second);
    if (auto c = db::Connection::find(db::Connection::sqliteConnectionString(folder))) c->close();
    told.clear();
    auto c = db::Connection::open(database::ensureDemoHospital(folder));
    EXPECT_TRUE(told.empty());
    c->close();
    database::setBuildProgress({});
}

TEST(DataLayer, ADemoHospitalLeftUnfilledIsFilledAtTheNextStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    database::createHospital(dir.path(), false);  // the files are there, the demo fill never committed
    auto c = db::Connection::open(database::ensureDemoHospital(dir.path()));
    EXPECT_TRUE(db::verifyPassword(*c, QStringLiteral("1001"), {QStringLiteral("15")}, QStringLiteral("rivanta")));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM PASSWORD..tbpasswordmain");
    const int employees = c->scalar(count).toInt();
    database::ensureDemoHospital(dir.path());  // a filled hospital is left as it is
    EXPECT_EQ(c->scalar(count).toInt(), employees);
}

// The server takes no entry of an earlier version (ServerRoles tests).
TEST(Passwords, HashesVerifyExactlyAndLegacyEntriesAreRewritten) {
    SKIP_ON_SERVER();
    TempHospital h;
    h.exec(QStringLiteral("INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid, Password) VALUES (?, '15', ?)"),
           {QStringLiteral("E1"), db::hashPassword(QStringLiteral("Secret1"))});
    const QString legacy = modEncryption::EncryptDecrypt(QStringLiteral("E"), QStringLiteral("MOLDAVITECRUX"), QStringLiteral("OLDPASS"));
    h.exec(QStringLiteral("INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid, Password) VALUES ('E2', '15', ?)"), {legacy});

    const QStringList pharmacy{QStringLiteral("15")};
    EXPECT_TRUE(db::verifyPassword(h.conn(), QStringLiteral("E1"), pharmacy, QStringLiteral("Secret1")));
    EXPECT_FALSE(db::verifyPassword(h.conn(), QStringLiteral("E1"), pharmacy, QStringLiteral("secret1")));
    EXPECT_FALSE(db::verifyPassword(h.conn(), QStringLiteral("E1"), {QStringLiteral("00")}, QStringLiteral("Secret1")));
    EXPECT_FALSE(db::verifyPassword(h.conn(), QStringLiteral("E1' OR '1'='1"), pharmacy, QStringLiteral("x")));
    EXPECT_FALSE(db::verifyPassword(h.conn(), QStringLiteral("E2"), pharmacy, QStringLiteral("oldpass")));
    EXPECT_TRUE(db::verifyPassword(h.conn(), QStringLiteral("E2"), pharmacy, QStringLiteral("OLDPASS")));
    const QString stored = h.conn().scalar(QStringLiteral("SELECT Password FROM PASSWORD..tbpasswordmain WHERE EmployeeId = 'E2'")).toString();
    EXPECT_TRUE(stored.startsWith(QLatin1String("$argon2id$"))) << stored.toStdString();
    EXPECT_TRUE(db::verifyPassword(h.conn(), QStringLiteral("E2"), pharmacy, QStringLiteral("OLDPASS")));

    // A deactivated employee is refused everywhere a password is checked.
    h.exec(QStringLiteral("UPDATE PASSWORD..tbpasswordmain SET Status = 'I' WHERE EmployeeId = 'E1'"));
    EXPECT_FALSE(db::verifyPassword(h.conn(), QStringLiteral("E1"), pharmacy, QStringLiteral("Secret1")));
}

// Legacy entries are checked with the system-wide key only: a key a workstation user sets for
// themselves never makes a chosen text match another employee's entry.
TEST(Passwords, LegacyEntriesUseTheSystemWideKeyNeverThePerUserOne) {
    SKIP_ON_SERVER();
    QTemporaryDir settings;
    setSettingsFolder(settings.path());
    rvtest::TempHospital h;
    const QStringList pharmacy{QStringLiteral("15")};
    const auto legacy = [](const char* key, const char* text) {
        return modEncryption::EncryptDecrypt(QStringLiteral("E"), QString::fromLatin1(key), QString::fromLatin1(text));
    };
    h.exec(QStringLiteral("INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid, Password) VALUES ('E3', '15', ?)"),
           {legacy("CHOSENKEY", "MINE")});
    SaveSetting(QStringLiteral("Rivanta"), QStringLiteral("Security"), QStringLiteral("PasswordKey"), QStringLiteral("CHOSENKEY"));
    EXPECT_FALSE(db::verifyPassword(h.conn(), QStringLiteral("E3"), pharmacy, QStringLiteral("MINE")));
    EXPECT_FALSE(db::isPasswordHash(h.conn().scalar(QStringLiteral("SELECT Password FROM PASSWORD..tbpasswordmain WHERE EmployeeId = 'E3'")).toString()));

    {
        QSettings system(settings.filePath(QStringLiteral("system/Rivanta.ini")), QSettings::IniFormat);
        system.setValue(QStringLiteral("Security/PasswordKey"), QStringLiteral("HOSPITALKEY"));
    }
    h.exec(QStringLiteral("INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid, Password) VALUES ('E4', '15', ?)"),
           {legacy("HOSPITALKEY", "OLDPASS")});
    EXPECT_TRUE(db::verifyPassword(h.conn(), QStringLiteral("E4"), pharmacy, QStringLiteral("OLDPASS")));
    setSettingsFolder({});
}
