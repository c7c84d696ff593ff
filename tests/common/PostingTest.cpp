/*
 * Exercises the pharmacy posting routines against a seeded hospital database: stock-card appends
 * and their on-hand arithmetic, balance rechecks, the per-owner print staging tables, charge
 * checks, request cancellation, quoting of text, billing discounts and the all-or-nothing document
 * poster. Before each test the Posting fixture pins the server clock to its `now` member, seeds
 * items, stock and patients from kStock, and connects the drug component. A test builds entries
 * with `line`, calls the routine under test, and then reads back tbInvent through `onHand` or the
 * newest stock-card row through `lastRow`. Some tests move `now` or make inserts fail part-way
 * through, so their expectations depend on the order of steps.
 */
#include "PostingFixture.h"
#include "TestSupport.h"
#include "common/PatientChecks.h"
#include "common/RequestCancel.h"
#include "common/clsPharmaSwitches.h"
#include "components/libDrug.h"
#include "platform/AppError.h"

using namespace rv;

namespace {

// A1 has stock at two locations, so a test can show that the second one is left alone. B1 has no
// row at '109'. Patient 1002 is marked billed and 1001 is not, which is the difference OkeyCharge
// is checked against.
const char* kStock = R"SQL(
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc) VALUES ('A1', 'ITEM A', 'DESC A'), ('B1', 'ITEM B', NULL);
INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES ('A1', '20', 100), ('A1', '186', 7), ('B1', '20', 40);
INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, Billed) VALUES ('1001', 'H1001', 0), ('1002', 'H1002', 1);
)SQL";

class Posting : public rvtest::SessionTest {
protected:
    // The clock hook is installed before anything is posted so that stored dates come from `now`.
    // The drug component is created after the hospital opens because it connects with that
    // database's connection string.
    void SetUp() override {
        SessionTest::SetUp();
        // The lambda captures `this`, so a later change to `now`, as in ChargeChecks, changes what
        // the server clock reports from that point on.
        db::setServerClock([this] { return now; });
        openHospital(QString::fromUtf8(kStock));
        mdlMain.gDrug = std::make_shared<libDrug::clsDrug>();
        ASSERT_TRUE(mdlMain.gDrug->InitConnection(hospital->connectionString()));
    }
    // Builds a minimal entry for patient 1001 at location '20', with TransDate formatted from
    // `now`. The single `code` fills both SummaryCode and RevenueID. In the tests, 'PH' takes the
    // quantity out of stock and 'PC' puts it back.
    StockCardEntry line(const QString& item, double qty, const QString& code, const QString& ref) {
        StockCardEntry e;
        e.HospNum = QStringLiteral("H1001");
        e.IdNum = QStringLiteral("1001");
        e.ItemID = item;
        e.TransDate = vb::FormatDate(now, QStringLiteral("mm/dd/yyyy hh:mm:ss"));
        e.RefNum = ref;
        e.Quantity = qty;
        e.LocationID = QStringLiteral("20");
        e.SummaryCode = e.RevenueID = code;
        return e;
    }
    // Defaults to location '20', the location every `line` entry posts to.
    double onHand(const QString& item, const QString& loc = QStringLiteral("20")) {
        return conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = ?"), {item, loc}).toDouble();
    }
    // Ordering by SequenceNumber descending picks the row written by the most recent append.
    db::Recordset lastRow() { return conn().query(QStringLiteral("SELECT * FROM tbInvStockCard ORDER BY SequenceNumber DESC LIMIT 1")); }
    // The fixed instant the clock hook returns; tests move it to cross into the next day.
    QDateTime now{QDate(2026, 4, 2), QTime(10, 0)};
};

// Traces on-hand from 100: a 'PH' issue of 5 leaves 95 and the row's Balance matches, a 'PC'
// return of 2 gives 97, and a 'PH' issue of -3 brings it back to 100.
TEST_F(Posting, StockCardKeepsOnHandAndBalanceTogether) {
    Drug_AppendStockCard(line(QStringLiteral("A1"), 5, QStringLiteral("PH"), QStringLiteral("S1")));
    EXPECT_EQ(onHand(QStringLiteral("A1")), 95);
    EXPECT_EQ(lastRow().number(QStringLiteral("Balance")), 95);
    Drug_AppendStockCard(line(QStringLiteral("A1"), 2, QStringLiteral("PC"), QStringLiteral("S1")));
    EXPECT_EQ(onHand(QStringLiteral("A1")), 97);
    EXPECT_EQ(onHand(QStringLiteral("A1"), QStringLiteral("186")), 7);  // another location is untouched
    // A sales-invoice cancellation posts a negative issue, which puts stock back.
    Drug_AppendStockCard(line(QStringLiteral("A1"), -3, QStringLiteral("PH"), QStringLiteral("SI9")));
    EXPECT_EQ(onHand(QStringLiteral("A1")), 100);
    // An item without a stock row at the location starts from nothing.
    StockCardEntry e = line(QStringLiteral("B1"), 4, QStringLiteral("PH"), QStringLiteral("S2"));
    // Location '109' has no tbInvent row for B1, so the issue of 4 starts from zero and leaves -4.
    e.LocationID = QStringLiteral("109");
    Drug_AppendStockCard(e);
    EXPECT_EQ(onHand(QStringLiteral("B1"), QStringLiteral("109")), -4);
    // The date is stored in ISO form, even though the entry carried it as mm/dd/yyyy text.
    EXPECT_EQ(lastRow().text(QStringLiteral("TransDate")), QStringLiteral("2026-04-02 10:00:00"));
}

// Senior 1 is stored as 1, while -1 and 2 are both stored as 0. A valid mm/dd/yyyy ReportDate
// becomes an ISO date-time, and an empty or impossible one is stored as null.
TEST_F(Posting, WrappersConvertSeniorReportDateAndRoom) {
    const struct {
        qint16 senior;
        const char* reportDate;
        int storedSenior;
        const char* storedDate;  // nullptr: none
    } cases[] = {{1, "04/01/2026", 1, "2026-04-01 00:00:00"}, {-1, "", 0, nullptr}, {2, "13/45/2026", 0, nullptr}};
    for (const auto& c : cases) {
        StockCardEntry e = line(QStringLiteral("A1"), 1, QStringLiteral("PH"), QStringLiteral("S1"));
        e.Senior = c.senior;
        e.ReportDate = QString::fromLatin1(c.reportDate);
        Drug_AppendStockCard(e);
        const db::Recordset rs = lastRow();
        EXPECT_EQ(rs.number(QStringLiteral("Senior")), c.storedSenior) << c.senior;
        if (c.storedDate) EXPECT_EQ(rs.text(QStringLiteral("ReportDate")), QString::fromLatin1(c.storedDate));
        else EXPECT_TRUE(rs.value(QStringLiteral("ReportDate")).isNull()) << c.reportDate;
    }
    // AppendStockCard, without the Drug_ prefix, is expected to store room 'R101' as 'OP' and to
    // cut the 300-character remark to the column's 100.
    StockCardEntry cash = line(QStringLiteral("A1"), 1, QStringLiteral("PH"), QStringLiteral("OR1"));
    cash.RoomID = QStringLiteral("R101");
    cash.RevenueID = QStringLiteral("PH");
    cash.SummaryCode = QStringLiteral("PH");
    cash.Remark = QString(300, u'r');
    AppendStockCard(cash);
    const db::Recordset rs = lastRow();
    EXPECT_EQ(rs.text(QStringLiteral("RoomID")), QStringLiteral("OP"));
    EXPECT_EQ(rs.text(QStringLiteral("Remarks")).size(), 100);  // cut to the declared size
    // The drug component's member writes the same row through the same procedure.
    mdlMain.gDrug->Drug().AppendStockCard(line(QStringLiteral("A1"), 1, QStringLiteral("PH"), QStringLiteral("S5")));
    // Six issues of 1 since the seeded 100 leave 95: three table cases, the cash line and this
    // line.
    EXPECT_EQ(onHand(QStringLiteral("A1")), 95);
    EXPECT_EQ(lastRow().number(QStringLiteral("Balance")), 95);
}

// Every tbInvStockCard insert fails here. The append must re-raise with kReRaiseNumber, its
// description must name both the inner and the outer routine, and on-hand must stay at the seeded
// 100.
TEST_F(Posting, StockCardFailureRollsBackAndNamesBothLocations) {
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk full"));
    try {
        Drug_AppendStockCard(line(QStringLiteral("A1"), 5, QStringLiteral("PH"), QStringLiteral("S1")));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, kReRaiseNumber);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("in prjRivanta.mdlMain.Drug_AddStockCard at line 0")));
        EXPECT_TRUE(e.Description.contains(QStringLiteral("in prjRivanta.mdlMain.Drug_AppendStockCard")));
    }
    EXPECT_EQ(onHand(QStringLiteral("A1")), 100);
}

// The recheck takes the row with the given RefNum and checks its balance against the preceding row
// within 30 days. R0 left 100, so R1's issue of 5 should leave 95 rather than the stored 96, and
// both the row and on-hand become 95.
TEST_F(Posting, RecheckRepairsAWrongBalanceOnly) {
    auto row = [&](const char* ref, const char* code, double qty, double balance, int minutesAgo, const char* id = "1001") {
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, LocationID, RefNum, Quantity, "
                                      "Balance, TransDate) VALUES (?, 'H1001', ?, 'A1', '20', ?, ?, ?, ?)"),
                       {QString::fromLatin1(code), QString::fromLatin1(id), QString::fromLatin1(ref), qty, balance,
                        vb::toIso(now.addSecs(-60 * minutesAgo))});
    };
    row("OLD", "PH", 1, 100, 40 * 24 * 60);  // outside the 30 days
    row("R0", "PH", 1, 100, 60);
    row("R1", "PH", 5, 96, 30);
    RecheckStockBalance(QStringLiteral("A1"), QStringLiteral("20"), QStringLiteral("R1"), QStringLiteral("H1001"), QStringLiteral("1001"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE RefNum = 'R1'")).toDouble(), 95);
    EXPECT_EQ(onHand(QStringLiteral("A1")), 95);

    // Already right, another summary code, no match, no older row: nothing is written.
    conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 1234 WHERE ItemID = 'A1' AND LocationID = '20'"));
    row("R2", "XX", 5, 3, 20);
    row("R3", "PC", 2, 5, 10);
    for (const char* ref : {"R1", "R2", "R3", "NONE", "R0"})
        RecheckStockBalance(QStringLiteral("A1"), QStringLiteral("20"), QString::fromLatin1(ref), QStringLiteral("H1001"),
                            QStringLiteral("1001"));
    // 1234 is only a marker value: any recheck that wrote on-hand would have replaced it.
    EXPECT_EQ(onHand(QStringLiteral("A1")), 1234);
}

// Another patient's issue of the item lands between the posting and its recheck: the recheck must not
// set on-hand back from the older row's balance, which would undo that issue.
TEST_F(Posting, RecheckLeavesALaterMovementStanding) {
    auto row = [&](const char* ref, const char* id, double qty, double balance, int minutesAgo) {
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, LocationID, RefNum, Quantity, "
                                      "Balance, TransDate) VALUES ('PH', 'H1001', ?, 'A1', '20', ?, ?, ?, ?)"),
                       {QString::fromLatin1(id), QString::fromLatin1(ref), qty, balance, vb::toIso(now.addSecs(-60 * minutesAgo))});
    };
    row("R0", "1001", 1, 100, 60);
    row("R1", "1001", 5, 96, 30);  // off by one
    row("R2", "1002", 3, 93, 10);  // posted since
    // On-hand already includes R2's issue and stands at 93. Recomputing R1 as 95 and copying that
    // into on-hand would lose R2's 3.
    conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 93 WHERE ItemID = 'A1' AND LocationID = '20'"));
    RecheckStockBalance(QStringLiteral("A1"), QStringLiteral("20"), QStringLiteral("R1"), QStringLiteral("H1001"), QStringLiteral("1001"));
    EXPECT_EQ(onHand(QStringLiteral("A1")), 93);
    // Inside a document's transaction the recheck writes nothing and leaves the transaction usable.
    db::Transaction t(conn());
    RecheckStockBalance(QStringLiteral("A1"), QStringLiteral("20"), QStringLiteral("NONE"), QStringLiteral("H1001"), QStringLiteral("1001"));
    EXPECT_NO_THROW(t.commit());
}

// The test expects PostChargeLine to cut Description, Nurse and SCNumber to 200, 100 and 20
// characters and to store the non-numeric Quantity as 0. Another owner's row for the same slip and
// item must keep its own isMDRP.
TEST_F(Posting, StagingIsCutAndKeptToItsOwner) {
    ChargePrintLine l;
    l.OwnerKey = QStringLiteral("1001");
    l.RefNum = QStringLiteral("0000001");
    l.Description = QString(250, u'd');
    l.Quantity = QStringLiteral("abc");
    l.IdNum = QStringLiteral("1001");
    l.ItemID = QStringLiteral("A1");
    l.DiscountType = QStringLiteral("SC");
    l.Nurse = QString(150, u'n');
    l.SCNumber = QString(30, u's');
    l.MDRP = 1;
    // The same slip and item staged by another owner must keep its own marks.
    ChargePrintLine other = l;
    other.OwnerKey = QStringLiteral("WS-OTHER");
    other.MDRP = 0;
    // The other owner posts first, so posting `l` afterwards must neither overwrite nor remove
    // that row.
    PostChargeLine(other);
    PostChargeLine(l);
    db::Recordset rs = conn().query(QStringLiteral("SELECT * FROM tbPharmaChargePrint WHERE UserID = '1001'"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("Description")).size(), 200);
    EXPECT_EQ(rs.text(QStringLiteral("Nurse")).size(), 100);
    EXPECT_EQ(rs.text(QStringLiteral("SCNumber")).size(), 20);
    EXPECT_EQ(rs.number(QStringLiteral("Quantity")), 0);
    EXPECT_EQ(rs.text(QStringLiteral("DiscountType")), QStringLiteral("SC"));
    EXPECT_EQ(rs.number(QStringLiteral("isMDRP")), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT isMDRP FROM tbPharmaChargePrint WHERE UserID = 'WS-OTHER'")).toInt(), 0);

    ClearChargePrint(QStringLiteral("1001"), QStringLiteral("1001"), QStringLiteral("0000001"), true);  // preview only
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint")).toInt(), 2);
    // With preview off, only owner 1001's row for the slip is removed and the WS-OTHER row
    // remains.
    ClearChargePrint(QStringLiteral("1001"), QStringLiteral("1001"), QStringLiteral("0000001"), false);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaChargePrint")).toInt(), 1);

    // The 120-character description is stored as 90. The second memo belongs to owner 1002, so
    // erasing owner 1001's memo leaves it as the only row.
    AppendCreditMemo(QStringLiteral("1001"), QStringLiteral("CM000001"), QString(120, u'c'), 2, Currency::fromDouble(25.5), QStringLiteral("0000001"), 0,
                     QStringLiteral("1001"));
    AppendCreditMemo(QStringLiteral("1002"), QStringLiteral("CM000001"), QStringLiteral("x"), 1, Currency::fromDouble(1), QString(), 0, QStringLiteral("1001"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT LENGTH(Description) FROM tbPharmaCMPrint WHERE UserID = '1001'")).toInt(), 90);
    EraseCreditMemo(QStringLiteral("1001"), QStringLiteral("1001"), QStringLiteral("CM000001"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCMPrint")).toInt(), 1);
}

// Workstations keyed by host ids that share a long prefix: each finds its own rows under its full key
// and clearing one never touches the other's.
TEST_F(Posting, StagingKeepsLongHostIdsApart) {
    // The two keys differ only in their last character, so cutting either key to any shorter
    // length would make them equal.
    const QString north = QStringLiteral("PHARMACY-WORKSTATION-NORTH-01"), south = QStringLiteral("PHARMACY-WORKSTATION-NORTH-02");
    for (const QString& host : {north, south}) {
        ChargePrintLine l;
        l.OwnerKey = host;
        l.RefNum = QStringLiteral("0000001");
        l.IdNum = QStringLiteral("1001");
        l.ItemID = QStringLiteral("A1");
        l.MDRP = 1;
        PostChargeLine(l);
        AppendCreditMemo(host, QStringLiteral("CM000001"), QStringLiteral("x"), 1, Currency::fromDouble(1), QStringLiteral("0000001"), 0, QStringLiteral("1001"));
        // Cash staging rows are inserted directly so that DeleteCashPrint has one row per host to
        // clear.
        conn().execute(QStringLiteral("INSERT INTO tbPharmaCashPrint (UserID, RefNum) VALUES (?, 'OR1')"), {host});
    }
    ClearChargePrint(north, QStringLiteral("1001"), QStringLiteral("0000001"), false);
    EraseCreditMemo(north, QStringLiteral("1001"), QStringLiteral("CM000001"));
    DeleteCashPrint(north);
    for (const char* table : {"tbPharmaChargePrint", "tbPharmaCMPrint", "tbPharmaCashPrint"}) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ?").arg(QString::fromLatin1(table));
        EXPECT_EQ(conn().scalar(sql, {north}).toInt(), 0) << table;
        EXPECT_EQ(conn().scalar(sql, {south}).toInt(), 1) << table;
    }
}

// OkeyCharge allows 1001, which is not billed, refuses 1002, which is billed, and allows an id it
// cannot find.
TEST_F(Posting, ChargeChecks) {
    EXPECT_TRUE(OkeyCharge(QStringLiteral("1001")));
    EXPECT_FALSE(OkeyCharge(QStringLiteral("1002")));
    EXPECT_TRUE(OkeyCharge(QStringLiteral("unknown")));
    // An out-patient visit may be charged while it is open; a closed or unknown visit may not.
    conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IDNum, HospNum, RecordStatus) VALUES "
                                  "('OPEN1', 'H1', NULL), ('OPEN2', 'H1', ''), ('SHUT1', 'H1', 'X')"));
    // Both a null and an empty RecordStatus count as an open visit.
    const std::pair<const char*, bool> visits[] = {{"OPEN1", true}, {"OPEN2", true}, {"SHUT1", false}, {"NOPE", false}};
    for (const auto& [id, okay] : visits) EXPECT_EQ(OkeyChargeOPD(QString::fromLatin1(id)), okay) << id;
    EXPECT_FALSE(IsIssuedToday(QStringLiteral("1001"), QStringLiteral("A1")));
    // IsIssuedToday follows the pinned clock: it turns true after this issue, and moving `now` one
    // day ahead makes the same row no longer count as today's.
    Drug_AppendStockCard(line(QStringLiteral("A1"), 1, QStringLiteral("PH"), QStringLiteral("S1")));
    EXPECT_TRUE(IsIssuedToday(QStringLiteral("1001"), QStringLiteral("A1")));
    now = now.addDays(1);
    EXPECT_FALSE(IsIssuedToday(QStringLiteral("1001"), QStringLiteral("A1")));
    conn().execute(QStringLiteral("DROP TABLE PATIENT_DATA.tbPatient"));
    // When its table is missing, OkeyCharge shows a message box and returns false instead of
    // throwing.
    EXPECT_FALSE(OkeyCharge(QStringLiteral("1001")));
    EXPECT_EQ(messages->boxes().back().title, QStringLiteral("Rivanta"));
    // DeleteCashPrint behaves differently: with its table gone it raises an AppError whose Source
    // names the routine.
    conn().execute(QStringLiteral("DROP TABLE tbPharmaCashPrint"));
    try {
        DeleteCashPrint(QStringLiteral("WS-TEST"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.Source, QStringLiteral("mdlMain.DeleteCashPrint"));
    }
}

TEST_F(Posting, CancellingIsLimitedToTheRequestNumberWhenOneIsGiven) {
    conn().execute(QStringLiteral("INSERT INTO STATION.tbNurseCommunicationFile (IDNum, RevenueID, ItemID, RequestNum) VALUES "
                                  "('1001', 'PH', 'A1', 'RQ1'), ('1001', 'PH', 'A1', 'RQ2')"));
    auto cancelled = [&] {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM STATION.tbNurseCommunicationFile WHERE RecordStatus = 'X'")).toInt();
    };
    // The UPDATE covers an info row that already exists and the INSERT covers one that does not,
    // so Load sees Seafarer set either way before the switch is checked.
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET Seafarer = 1"));
    conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA.tbHospitalInfo (Seafarer) VALUES (1)"));
    mdlMain.gPharmaSwitches->Load(conn());
    ASSERT_TRUE(mdlMain.gPharmaSwitches->IsBrantleHospital());
    // With the switch on and RQ2 given, only the RQ2 line is marked 'X'.
    CancelNursingRequest(QStringLiteral("1001"), QStringLiteral("PH"), QStringLiteral("A1"), QStringLiteral("1001"), 0, QStringLiteral("RQ2"));
    EXPECT_EQ(cancelled(), 1);
    mdlMain.gPharmaSwitches.release();  // the flag off: still only the request's own line
    // RQ9 matches no line, so the count stays at 1.
    CancelNursingRequest(QStringLiteral("1001"), QStringLiteral("PH"), QStringLiteral("A1"), QStringLiteral("1001"), 0, QStringLiteral("RQ9"));
    EXPECT_EQ(cancelled(), 1);
    CancelNursingRequest(QStringLiteral("1001"), QStringLiteral("PH"), QStringLiteral("A1"), QStringLiteral("1001"), 0, QString());
    EXPECT_EQ(cancelled(), 2);  // no request number: every pending line of the item
}

// Every text these routines write keeps quotes and other SQL metacharacters as plain data.
TEST_F(Posting, NamesWithQuotesAreJustData) {
    // The string mixes single and double quotes, LIKE wildcards, a statement separator and a
    // comment marker. Every read-back below expects it unchanged, or cut only to its column size.
    const QString nasty = QStringLiteral("O'BRIEN's \"RX\" 100%_; DROP TABLE tbInvStockCard; --");
    mdlMain.gEmployeeCode = QStringLiteral("O'NEIL");
    StockCardEntry e = line(QStringLiteral("A1"), 1, QStringLiteral("PH"), QStringLiteral("S'1"));
    e.Remark = nasty.left(60);
    e.CashName = nasty;
    e.CashAddress = nasty;
    e.CashDoctor = nasty;
    e.IdNum = QStringLiteral("1'1");
    Drug_AppendStockCard(e);
    ChargePrintLine l;
    l.OwnerKey = QStringLiteral("O'NEIL");
    l.RefNum = QStringLiteral("S'1");
    l.Description = nasty;
    l.IdNum = QStringLiteral("1'1");
    l.ItemID = QStringLiteral("A1");
    l.SCPWDID = nasty.left(30);
    l.S2ID = QStringLiteral("S2'X");
    PostChargeLine(l);
    AppendCreditMemo(QStringLiteral("O'NEIL"), QStringLiteral("CM'1"), nasty, 1, Currency::fromDouble(1), QStringLiteral("S'1"), 0, QStringLiteral("1'1"));
    SaveUserLog(QStringLiteral("Saved Refill Request Under Patient : ") + nasty);
    CancelRemarks r;
    r.IdNum = QStringLiteral("1'1");
    r.Remarks = nasty;
    r.CancelRemarks = QStringLiteral("PATIENT'S REQUEST");
    SaveCancelRemarks(r);
    // Room 'OPD' gives PatientType 'O', so the concatenated read-back further down is 'O' followed
    // by the revenue id D'.
    SaveBillingDiscount(hospital->connectionString(), QStringLiteral("1'1"), QStringLiteral("H'1"), QStringLiteral("S'1"),
                        QStringLiteral("D'"), Currency::fromDouble(5), QStringLiteral("O'NEIL"), QStringLiteral("OPD"));
    EXPECT_EQ(lastRow().text(QStringLiteral("CashName")), nasty);
    EXPECT_EQ(lastRow().text(QStringLiteral("Remarks")), nasty.left(60));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SCPWDID FROM tbPharmaChargePrint WHERE RefNum = ?"), {QStringLiteral("S'1")}).toString(),
              nasty.left(30));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Description FROM tbPharmaCMPrint")).toString(), nasty.left(90));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT LogText FROM tbInvUserLog WHERE EmployeeID = ?"), {QStringLiteral("O'NEIL")}).toString(),
              QStringLiteral("Saved Refill Request Under Patient : ") + nasty);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CancelRemarks FROM tbPharmaCancelRemarks")).toString(), QStringLiteral("PATIENT'S REQUEST"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT PatientType || RevenueID FROM BILLING.tbBillingDiscount")).toString(), QStringLiteral("OD'"));
    // Looking up the quoted reference number returns the quoted id number written above.
    EXPECT_EQ(GetIdNumByRefNum(QStringLiteral("S'1")), QStringLiteral("1'1"));
}

// This long room gives PatientType 'I', where room 'OPD' gave 'O'. The room is cut to 10
// characters, and the row is a credit ('C') with quantity 1.
TEST_F(Posting, BillingDiscountTypeAndCuts) {
    SaveBillingDiscount(hospital->connectionString(), QStringLiteral("123456"), QStringLiteral("H1"), QStringLiteral("S1"),
                        QStringLiteral("DS"), Currency::fromDouble(12.5), QStringLiteral("1001"), QStringLiteral("OPD-ROOM-LONGER-THAN-TEN"));
    const db::Recordset rs = conn().query(QStringLiteral("SELECT * FROM BILLING.tbBillingDiscount"));
    EXPECT_EQ(rs.text(QStringLiteral("PatientType")), QStringLiteral("I"));
    EXPECT_EQ(rs.text(QStringLiteral("RoomID")), QStringLiteral("OPD-ROOM-L"));
    EXPECT_EQ(rs.text(QStringLiteral("DrCr")), QStringLiteral("C"));
    EXPECT_EQ(rs.number(QStringLiteral("Quantity")), 1);
}

TEST_F(Posting, AFailedDocumentLeavesNothingBehind) {
    // The second line fails: the stock card, on-hand, staging, counter, number register and log stay as they were.
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("no"), QStringLiteral("B1"));
    // The failure is limited to item B1, so the A1 line is written first and must then be undone
    // with the rest of the document.
    EXPECT_THROW(rvtest::postDocument(rvtest::Family::ChargeSlip, QStringLiteral("1001"),
                                      {{QStringLiteral("A1"), 2, 7}, {QStringLiteral("B1"), 1, 3}}, QStringLiteral("doc")),
                 AppError);
    for (const char* table : {"tbInvStockCard", "tbPharmaChargePrint", "tbPharmaIssuedNumber", "tbPharmaDocumentCounter", "tbInvUserLog"})
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt(), 0) << table;
    EXPECT_EQ(onHand(QStringLiteral("A1")), 100);
    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
    // The failed attempt used up no number, so the first successful charge slip still gets
    // 0000001.
    EXPECT_EQ(rvtest::postDocument(rvtest::Family::ChargeSlip, QStringLiteral("1001"), {{QStringLiteral("A1"), 2, 7}}, QStringLiteral("doc")),
              QStringLiteral("0000001"));
}

}  // namespace
