#include "TestSupport.h"
#include "charging/ReturnPosting.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "platform/AppError.h"
#include "platform/db/Postgres.h"
#include "session/CurrentSession.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

using namespace rv;
using rvtest::failInserts;
using rvtest::stopFailingInserts;

namespace {

// One admission with two slips: S1 issued 10 of A1 (charged 100.00 after a 25.00 discount) and 4 of B1,
// of which 3 of A1 came back on an earlier credit memo and 1 of B1 on an adjustment slip; S2 issued
// 2 more of A1. A discharged admission whose account was opened for late charges, and an out-patient.
const char* kHospital = R"SQL(
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc) VALUES ('A1', 'ITEM A', 'TAB'), ('B1', 'ITEM B', 'CAP');
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn) VALUES ('A1', '20', 50, 12.5), ('B1', '20', 20, 3);
INSERT INTO PATIENT_DATA..tbPatient (IDNum, HospNum, RoomID, DoctorID) VALUES ('1001', 'H1', '201', 'D1');
INSERT INTO PATIENT_DATA..tbPatient (IDNum, HospNum, RoomID, DCRDate, LateCharges) VALUES ('1002', 'H2', '202', '2026-01-02 10:00:00', 1);
INSERT INTO PATIENT_DATA..tbOutPatient (IDNum, HospNum, LateCharges) VALUES ('900A', 'H3', 1);
INSERT INTO tbPharmaUserSettings (EmployeeID, canReturned, canCorrection) VALUES ('1001', 1, 1);
INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, Discount, PostOrReturn, CreditMemoNum, LocationID)
VALUES ('PH', 'H1', '1001', 'A1', '2026-01-01 08:00:00', 'S1', 10, 125, 25, 1, '', '20'),
       ('PH', 'H1', '1001', 'B1', '2026-01-01 08:00:00', 'S1', 4, 12, 0, 1, '', '20'),
       ('PC', 'H1', '1001', 'A1', '2026-01-01 09:00:00', 'S1', 3, 30, 0, 2, 'CM-OLD', '20'),
       (NULL, 'H1', '1001', 'B1', '2026-01-01 09:30:00', 'S1', 1, 3, 0, 3, 'AS-OLD', '20'),
       ('PH', 'H1', '1001', 'A1', '2026-01-01 10:00:00', 'S2', 2, 25, 0, 1, '', '20'),
       ('PH', 'H2', '1002', 'A1', '2026-01-01 10:00:00', 'S3', 5, 50, 0, 1, '', '20'),
       ('PH', 'H3', '900A', 'B1', '2026-01-01 10:00:00', 'S4', 2, 6, 0, 1, '', '20');
INSERT INTO tbPharmaCommunication (IDNum, HospNum, ChargeSlip, ItemID, RevenueID, CreditMemo, QtyIssued, QtyReturned, Amount, isPosted, RecordStatus, RequestBy, Remarks)
VALUES ('1001', 'H1', 'S1', 'A1', 'PC', 'R-77', 10, 2, 20, 0, NULL, '1001', 'UNUSED'),
       ('1001', 'H1', 'S2', 'A1', 'PC', 'R-77', 2, 1, 12.5, 0, '', '1001', 'UNUSED'),
       ('1001', 'H1', 'S1', 'B1', 'PC', 'R-77', 4, 1, 3, 0, '', '1001', 'UNUSED');
)SQL";

class Returns : public rvtest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        openHospital(QString::fromUtf8(kHospital));
        mdlMain.gDrug = std::make_shared<libDrug::clsDrug>();
        ASSERT_TRUE(mdlMain.gDrug->InitConnection(hospital->connectionString()));
        mdlMain.gHostID = QStringLiteral("WS-1");
    }
    ReturnDocumentInput doc(ReturnMode mode, std::vector<ReturnLine> lines, const QString& id = QStringLiteral("1001")) {
        ReturnDocumentInput d;
        d.mode = mode;
        d.patientId = id;
        d.hospitalNumber = QStringLiteral("H1");
        d.roomId = QStringLiteral("201");
        d.doctorCode = QStringLiteral("D1");
        d.remarks = QStringLiteral("PATIENT'S REQUEST");
        d.locationId = QStringLiteral("20");
        d.session = currentSession();
        d.session.shift = 2;
        d.lines = std::move(lines);
        return d;
    }
    static ReturnLine line(const char* slip, const char* item, double qty) {
        return {QString::fromLatin1(slip), QString::fromLatin1(item), QString(), qty};
    }
    double onHand(const char* item) {
        return conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '20'"), {QString::fromLatin1(item)})
            .toDouble();
    }
    int count(const QString& sql, const QVariantList& p = {}) { return conn().scalar(sql, p).toInt(); }
    QString fingerprint() {
        QStringList parts;
        for (const char* t : {"tbInvStockCard", "tbInvent", "tbPharmaCMPrint", "tbPharmaIssuedNumber", "tbPharmaDocumentCounter",
                              "tbPharmaCommunication", "PATIENT_DATA..tbPatient"})
            parts << QString::number(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t))).toInt());
        parts << QString::number(onHand("A1")) << QString::number(onHand("B1"));
        return parts.join(u',');
    }
};

TEST_F(Returns, IssuedLinesNetEarlierCreditsAndPriceWhatTheSlipCharged) {
    const auto lines = IssuedLines(QStringLiteral("1001"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].chargeSlip, QStringLiteral("S1"));
    EXPECT_EQ(lines[0].itemId, QStringLiteral("A1"));
    EXPECT_EQ(lines[0].description, QStringLiteral("ITEM A TAB"));
    EXPECT_DOUBLE_EQ(lines[0].returnable(), 7);
    EXPECT_EQ(lines[0].unitAmount().toString(), QStringLiteral("10"));  // 125 less its 25 discount, over 10 units
    EXPECT_DOUBLE_EQ(lines[1].returnable(), 3);                         // an adjustment counts against the slip too
    EXPECT_DOUBLE_EQ(lines[2].returnable(), 2);
    EXPECT_EQ(IssuedLines(QStringLiteral("1001"), QStringLiteral("S2")).size(), 1u);
    EXPECT_EQ(IssuedChargeSlips(QStringLiteral("1001")), (std::vector<QString>{"S1", "S2"}));
    EXPECT_FALSE(IssuedLineOf(QStringLiteral("1001"), QStringLiteral("S2"), QStringLiteral("B1")));
    EXPECT_FALSE(IssuedLineOf(QStringLiteral("1002"), QStringLiteral("S1"), QStringLiteral("A1")));  // another patient's slip
}

TEST_F(Returns, TypedQuantitiesAreCheckedAgainstTheirLimit) {
    struct Case {
        const char* typed;
        double limit;
        QuantityVerdict verdict;
    } cases[] = {
        {"7", 7, QuantityVerdict::Accepted},  {"007", 7, QuantityVerdict::Accepted}, {"8", 7, QuantityVerdict::OverLimit},
        {"2.5", 7, QuantityVerdict::Decimal}, {"0", 7, QuantityVerdict::Zero},       {"", 7, QuantityVerdict::Zero},
        {"1", 0, QuantityVerdict::OverLimit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckReturnQuantity(QString::fromLatin1(c.typed), c.limit), c.verdict) << c.typed << " of " << c.limit;
}

TEST_F(Returns, NeverMoreThanIssuedLessReturnedBefore) {
    struct Case {
        const char* slip;
        const char* item;
        double qty;
        bool posts;
    } cases[] = {
        {"S1", "A1", 7, true},   // exactly what is left after the earlier credit memo
        {"S1", "A1", 8, false},  // one more than is left
        {"S1", "B1", 3, true},   // what the adjustment left
        {"S1", "B1", 4, false},  // the whole issue, as if the adjustment had not been
        {"S2", "A1", 2, true},   // the same item on its other slip has its own limit
        {"S2", "B1", 1, false},  // never issued on that slip
        {"S1", "A1", 0, false},
        {"S1", "A1", 1.5, false},
    };
    for (const Case& c : cases) {
        const QString before = fingerprint();
        bool posted = false;
        try {
            posted = PostReturnDocument(doc(ReturnMode::Return, {line(c.slip, c.item, c.qty)})).posted;
        } catch (const AppError&) {
        }
        EXPECT_EQ(posted, c.posts) << c.slip << "/" << c.item << " x" << c.qty;
        if (!c.posts) {
            EXPECT_EQ(fingerprint(), before) << c.slip << "/" << c.item;
        }
        if (posted) {
            // Back out, so each case starts from the fixture's credits.
            conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE CreditMemoNum LIKE 'CM0%'"));
        }
    }
    // Two lines of one document together may not pass what is left.
    EXPECT_THROW(PostReturnDocument(doc(ReturnMode::Return, {line("S1", "A1", 4), line("S1", "A1", 4)})), AppError);
}

TEST_F(Returns, AReturnCreditsTheSlipRestoresStockAndStagesItsCreditMemo) {
    const QString shown = mdlMain.gDrug->Drug().Chargeslip().CurrentCreditMemo();
    ReturnDocumentInput d = doc(ReturnMode::Return, {line("S1", "A1", 2), line("S2", "A1", 1)});
    d.approver = QStringLiteral("9001");
    const ReturnPostResult r = PostReturnDocument(d);
    ASSERT_TRUE(r.posted);
    EXPECT_EQ(r.number, shown);
    EXPECT_EQ(r.total.toString(), QStringLiteral("32.5"));  // 2 x 10.00 + 1 x 12.50
    EXPECT_DOUBLE_EQ(onHand("A1"), 53);
    EXPECT_NE(mdlMain.gDrug->Drug().Chargeslip().CurrentCreditMemo(), shown);  // the series moved past it

    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT RefNum, Quantity, QuantityRec, Amount, SummaryCode, RevenueID, ItemType, PostOrReturn, InOut, RoomID, "
                       "Shift, Remarks, VerifyID, Sequence, RequestByID FROM tbInvStockCard WHERE CreditMemoNum = ? ORDER BY SequenceNumber"),
        {r.number});
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.text(QStringLiteral("RefNum")), QStringLiteral("S1"));
    EXPECT_EQ(rs.text(QStringLiteral("Amount")).toDouble(), 20);
    EXPECT_EQ(rs.number(QStringLiteral("QuantityRec")), 10);
    EXPECT_EQ(rs.text(QStringLiteral("SummaryCode")), QStringLiteral("PC"));
    EXPECT_EQ(rs.text(QStringLiteral("ItemType")), QStringLiteral("C"));
    EXPECT_EQ(rs.number(QStringLiteral("PostOrReturn")), 2);
    EXPECT_EQ(rs.text(QStringLiteral("InOut")), QString());
    EXPECT_EQ(rs.text(QStringLiteral("RoomID")), QStringLiteral("201"));
    EXPECT_EQ(rs.number(QStringLiteral("Shift")), 2);
    EXPECT_EQ(rs.text(QStringLiteral("Remarks")), QStringLiteral("PATIENT'S REQUEST"));
    EXPECT_EQ(rs.text(QStringLiteral("VerifyID")), QStringLiteral("9001"));
    EXPECT_EQ(rs.text(QStringLiteral("Sequence")), QStringLiteral("WS-1"));
    // The approver goes on the credits only, never on the slip's issue rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE VerifyID = '9001'")), 2);
    // The credit memo's printed lines, under this workstation's key.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCMPrint WHERE UserID = 'WS-1' AND IdNum = '1001' AND RefNum = ?"), {r.number}), 2);
    // What is left to return went down.
    EXPECT_DOUBLE_EQ(IssuedLineOf(QStringLiteral("1001"), QStringLiteral("S1"), QStringLiteral("A1"))->returnable(), 5);
}

TEST_F(Returns, AnAdjustmentCorrectsTheChargeWithoutMovingStock) {
    const QString shown = mdlMain.gDrug->Drug().Chargeslip().CurrentAdjustmentSlip();
    const ReturnPostResult r = PostReturnDocument(doc(ReturnMode::Adjustment, {line("S1", "B1", 2)}));
    ASSERT_TRUE(r.posted);
    EXPECT_EQ(r.number, shown);
    EXPECT_TRUE(r.number.startsWith(QStringLiteral("AS")));
    EXPECT_DOUBLE_EQ(onHand("B1"), 20);
    const db::Recordset rs = conn().query(
        QStringLiteral("SELECT COALESCE(SummaryCode, '') AS S, COALESCE(RevenueID, '') AS R, COALESCE(ItemType, '') AS T, PostOrReturn, Amount "
                       "FROM tbInvStockCard WHERE CreditMemoNum = ?"),
        {r.number});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("S")) + rs.text(QStringLiteral("R")) + rs.text(QStringLiteral("T")), QString());
    EXPECT_EQ(rs.number(QStringLiteral("PostOrReturn")), 3);
    EXPECT_EQ(rs.number(QStringLiteral("Amount")), 6);
    EXPECT_DOUBLE_EQ(IssuedLineOf(QStringLiteral("1001"), QStringLiteral("S1"), QStringLiteral("B1"))->returnable(), 1);
}

TEST_F(Returns, NumbersAreDrawnInsideTheSaveAndSkipUsedOnes) {
    // Another workstation already posted under the number the window shows.
    const QString shown = mdlMain.gDrug->Drug().Chargeslip().CurrentCreditMemo();
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (IdNum, ItemID, RefNum, CreditMemoNum, PostOrReturn, SummaryCode, Quantity) "
                                  "VALUES ('9999', 'B1', 'SX', ?, 2, 'PC', 0)"),
                   {shown});
    const ReturnPostResult a = PostReturnDocument(doc(ReturnMode::Return, {line("S1", "A1", 1)}));
    const ReturnPostResult b = PostReturnDocument(doc(ReturnMode::Return, {line("S1", "A1", 1)}));
    EXPECT_NE(a.number, shown);
    EXPECT_NE(a.number, b.number);
    // Credit memos and adjustment slips share the in-use test.
    const ReturnPostResult c = PostReturnDocument(doc(ReturnMode::Adjustment, {line("S1", "B1", 1)}));
    EXPECT_NE(c.number, a.number);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT CreditMemoNum) FROM tbInvStockCard WHERE CreditMemoNum IN (?, ?, ?)"),
                    {a.number, b.number, c.number}),
              3);
}

TEST_F(Returns, ASaveFailingMidwayLeavesNothing) {
    const QString before = fingerprint();
    const QString shown = mdlMain.gDrug->Drug().Chargeslip().CurrentCreditMemo();
    failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbPharmaCMPrint"), QStringLiteral("disk full"));
    EXPECT_THROW(PostReturnDocument(doc(ReturnMode::Return, {line("S1", "A1", 2), line("S2", "A1", 1)}, QStringLiteral("1002"))),
                 std::exception);
    EXPECT_THROW(PostReturnDocument(doc(ReturnMode::Return, {line("S1", "A1", 2), line("S2", "A1", 1)})), std::exception);
    stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbPharmaCMPrint"));
    EXPECT_EQ(fingerprint(), before);
    EXPECT_EQ(mdlMain.gDrug->Drug().Chargeslip().CurrentCreditMemo(), shown);
    // Save again: it posts once, under the same number.
    EXPECT_EQ(PostReturnDocument(doc(ReturnMode::Return, {line("S1", "A1", 2), line("S2", "A1", 1)})).number, shown);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE CreditMemoNum = ?"), {shown}), 2);
}

TEST_F(Returns, LateChargesCloseWithTheDocumentAndRightsAreChecked) {
    ReturnDocumentInput d = doc(ReturnMode::Return, {line("S3", "A1", 1)}, QStringLiteral("1002"));
    ASSERT_TRUE(PostReturnDocument(d).posted);
    EXPECT_EQ(count(QStringLiteral("SELECT LateCharges FROM PATIENT_DATA..tbPatient WHERE IDNum = '1002'")), 0);
    ReturnDocumentInput op = doc(ReturnMode::Adjustment, {line("S4", "B1", 1)}, QStringLiteral("900A"));
    op.outPatient = true;
    ASSERT_TRUE(PostReturnDocument(op).posted);
    EXPECT_EQ(count(QStringLiteral("SELECT LateCharges FROM PATIENT_DATA..tbOutPatient WHERE IDNum = '900A'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '900A' AND InOut = 'O' AND RoomID = 'OPD'")), 1);

    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canReturned = 0"));
    const QString before = fingerprint();
    EXPECT_THROW(PostReturnDocument(doc(ReturnMode::Return, {line("S1", "A1", 1)})), AppError);
    EXPECT_TRUE(PostReturnDocument(doc(ReturnMode::Adjustment, {line("S1", "A1", 1)})).posted);  // the other right
    conn().execute(QStringLiteral("UPDATE tbPharmaUserSettings SET canCorrection = 0"));
    EXPECT_THROW(PostReturnDocument(doc(ReturnMode::Adjustment, {line("S1", "A1", 1)})), AppError);
    RequestPostingInput req;
    req.idNum = QStringLiteral("1001");
    req.requestNumber = QStringLiteral("R-77");
    req.session = currentSession();
    EXPECT_THROW(PostReturnRequest(req), AppError);
    EXPECT_THROW(CancelReturnRequest(QStringLiteral("R-77"), currentSession()), AppError);
    EXPECT_NE(fingerprint(), before);  // only the adjustment landed
}

// --- Station return requests

class ReturnRequests : public Returns {
protected:
    RequestPostingInput request(std::vector<ReturnLine> lines) {
        RequestPostingInput in;
        in.idNum = QStringLiteral("1001");
        in.hospitalNumber = QStringLiteral("H1");
        in.requestNumber = QStringLiteral("R-77");
        in.roomId = QStringLiteral("201");
        in.doctorCode = QStringLiteral("D1");
        in.remarks = QStringLiteral("DISCHARGE");
        in.session = currentSession();
        in.session.shift = 3;
        in.lines = std::move(lines);
        return in;
    }
};

TEST_F(ReturnRequests, EveryPendingRowIsListed) {
    // Rows of a Null status are pending too; rows closed ("R") or posted are not.
    conn().execute(QStringLiteral("INSERT INTO tbPharmaCommunication (IDNum, HospNum, ChargeSlip, ItemID, RevenueID, CreditMemo, QtyIssued, "
                                  "QtyReturned, isPosted, RecordStatus) VALUES ('1001', 'H1', 'S9', 'A1', 'PC', 'R-77', 1, 1, 0, 'R'), "
                                  "('1001', 'H1', 'S8', 'A1', 'PC', 'R-77', 1, 1, 1, 'C')"));
    const auto lines = ReturnRequestLines(QStringLiteral("H1"), QStringLiteral("1001"), QStringLiteral("R-77"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].itemId, QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(lines[0].onHand, 50);
    EXPECT_EQ(ReturnRequestHeader(QStringLiteral("1001"), QStringLiteral("R-77")).remarks, QStringLiteral("UNUSED"));
}

TEST_F(ReturnRequests, AFreeRequestNumberBecomesTheCreditMemoAndItsRowsAreStampedWithIt) {
    const QString series = mdlMain.gDrug->Drug().Chargeslip().CurrentCreditMemo();
    // S1/B1 is taken out of the list by the pharmacist.
    const RequestPostResult r = PostReturnRequest(request({line("S1", "A1", 2), line("S2", "A1", 1)}));
    ASSERT_TRUE(r.posted);
    EXPECT_EQ(r.number, QStringLiteral("R-77"));
    EXPECT_EQ(r.removed, 1);
    EXPECT_TRUE(r.alreadyReturned.isEmpty());
    EXPECT_NE(mdlMain.gDrug->Drug().Chargeslip().CurrentCreditMemo(), series);  // advanced once after the first line
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE CreditMemo = 'R-77' AND isPosted = 1 AND "
                                   "RecordStatus = 'C' AND ProcessBy = '1001' AND ProcessDate IS NOT NULL")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE CreditMemoNum = 'R-77' AND SummaryCode = 'PC' AND "
                                   "LocationID = '20' AND Remarks = 'DISCHARGE' AND Shift = 3")),
              2);
    EXPECT_DOUBLE_EQ(onHand("A1"), 53);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCMPrint WHERE RefNum = 'R-77' AND UserID = 'WS-1'")), 2);
}

TEST_F(ReturnRequests, AUsedRequestNumberTakesTheSeriesAndFullyReturnedLinesLeaveTheRequest) {
    // Some document already carries the request's number, and S1/B1 has nothing left to return.
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (IdNum, ItemID, RefNum, CreditMemoNum, PostOrReturn, SummaryCode, Quantity) "
                                  "VALUES ('9999', 'B1', 'SX', 'R-77', 2, 'PC', 1), ('1001', 'B1', 'S1', 'CM-X', 2, 'PC', 3)"));
    const QString series = mdlMain.gDrug->Drug().Chargeslip().CurrentCreditMemo();
    const RequestPostResult r = PostReturnRequest(request({line("S1", "A1", 2), line("S1", "B1", 1)}));
    ASSERT_TRUE(r.posted);
    EXPECT_EQ(r.number, series);
    EXPECT_EQ(r.alreadyReturned, QStringList{QStringLiteral("S1/B1")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE CreditMemo = ? AND isPosted = 1"), {series}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbPharmaCommunication WHERE CreditMemo = 'R-77'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE CreditMemoNum = ?"), {series}), 1);
}

TEST_F(ReturnRequests, ARequestFailingMidwayOrPostedElsewhereLeavesItPending) {
    const QString before = fingerprint();
    failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbPharmaCMPrint"), QStringLiteral("disk full"));
    EXPECT_THROW(PostReturnRequest(request({line("S1", "A1", 2), line("S2", "A1", 1)})), std::exception);
    stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbPharmaCMPrint"));
    EXPECT_EQ(fingerprint(), before);
    // More than is left on the slip.
    EXPECT_THROW(PostReturnRequest(request({line("S1", "A1", 8)})), AppError);
    EXPECT_EQ(fingerprint(), before);
    // Cancelling takes the whole pending request away.
    EXPECT_EQ(CancelReturnRequest(QStringLiteral(" R-77 "), currentSession()), 3);
    const int cards = count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard"));
    // A request cancelled (or posted) meanwhile elsewhere is not posted again.
    EXPECT_THROW(PostReturnRequest(request({line("S1", "A1", 2)})), AppError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")), cards);
}

// --- What each road credits: the window's return and adjustment, and a station's request

enum class Road { Return, Adjustment, Request };

class ReturnRoads : public ReturnRequests {
protected:
    // A slip of one line for patient 1001 (H1, whose visit is charged to C-VISIT), as a charge window posts it.
    void issue(const char* slip, double quantity, double amount, const char* account) {
        conn().execute(QStringLiteral("UPDATE PATIENT_DATA..tbPatient SET AccountNum = 'C-VISIT' WHERE IDNum = '1001'"));
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, RevenueID, HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, "
                                      "Amount, Discount, AcctNum, PostOrReturn, CreditMemoNum, LocationID) "
                                      "VALUES ('PH', 'PH', 'H1', '1001', 'A1', '2026-01-02 08:00:00', ?, ?, ?, 0, ?, 1, '', '20')"),
                       {QString::fromLatin1(slip), quantity, amount, *account ? QVariant(QString::fromLatin1(account)) : QVariant()});
    }
    // One document of the road crediting the slip's A1 in the quantities given (a request holds each
    // line as the station sent it).
    QString credit(Road road, const char* slip, const std::vector<double>& quantities) {
        std::vector<ReturnLine> lines;
        for (const double q : quantities) lines.push_back(line(slip, "A1", q));
        if (road != Road::Request)
            return PostReturnDocument(doc(road == Road::Return ? ReturnMode::Return : ReturnMode::Adjustment, lines)).number;
        const QString number = QStringLiteral("R-%1").arg(++requests_);
        for (const double q : quantities)
            conn().execute(QStringLiteral("INSERT INTO tbPharmaCommunication (IDNum, HospNum, ChargeSlip, ItemID, RevenueID, CreditMemo, QtyIssued, "
                                          "QtyReturned, Amount, isPosted, RecordStatus, RequestBy, Remarks) "
                                          "VALUES ('1001', 'H1', ?, 'A1', 'PC', ?, 0, ?, 0, 0, '', '1001', 'UNUSED')"),
                           {QString::fromLatin1(slip), number, q});
        RequestPostingInput in = request(lines);
        in.requestNumber = number;
        return PostReturnRequest(in).number;
    }
    int requests_ = 0;
};

const char* roadName(Road r) { return r == Road::Return ? "return" : r == Road::Adjustment ? "adjustment" : "station's request"; }

// A line of 7 charged 80.33 (11.4757 a unit) credited in parts, on every road: each part at what the slip
// charged per unit, rounded as always, never more than is left of the line, and the part that takes the
// last units at what is left, so that the parts give back exactly what was charged. Parts of one document
// count as earlier parts of the next.
TEST_F(ReturnRoads, ALineCreditedInPartsGivesBackExactlyWhatItCharged) {
    struct Case {
        Road road;
        std::vector<std::vector<double>> documents;  // the quantities of each document, in turn
        std::vector<const char*> credits;            // what each credit row gives back, in turn
        double charged = 80.33;
    };
    const std::vector<std::vector<double>> units(7, std::vector<double>{1});
    const std::vector<const char*> unitCredits{"11.48", "11.48", "11.48", "11.48", "11.48", "11.48", "11.45"};
    const Case cases[] = {
        {Road::Return, units, unitCredits},
        {Road::Adjustment, units, unitCredits},
        {Road::Request, units, unitCredits},
        // The last part of several units: 80.33 less 2 x 11.48 is 57.37 (5 x 11.4757 would be 57.38).
        {Road::Return, {{1}, {1}, {5}}, {"11.48", "11.48", "57.37"}},
        {Road::Request, {{1}, {1}, {5}}, {"11.48", "11.48", "57.37"}},
        {Road::Return, {{1, 1, 5}}, {"11.48", "11.48", "57.37"}},
        {Road::Adjustment, {{1, 1}, {5}}, {"11.48", "11.48", "57.37"}},
        // 0.05 for 7 (0.0071 a unit, 0.01 in cents): once the 0.05 is given back, nothing more is.
        {Road::Return, units, {"0.01", "0.01", "0.01", "0.01", "0.01", "0", "0"}, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(roadName(c.road)) + ", " + std::to_string(c.documents.size()) + " documents of " + Currency::fromDouble(c.charged).toString().toStdString());
        issue("S5", 7, c.charged, "");
        for (const auto& quantities : c.documents) ASSERT_FALSE(credit(c.road, "S5", quantities).isEmpty());
        const db::Recordset rs = conn().query(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE RefNum = 'S5' AND PostOrReturn IN (2, 3) "
                                                             "ORDER BY SequenceNumber"));
        QStringList got, expected;
        Currency total;
        for (const QVariantList& row : rs.rows()) {
            got << Currency::fromVariant(row.value(0)).toString();
            total += Currency::fromVariant(row.value(0));
        }
        for (const char* e : c.credits) expected << Currency::fromString(QString::fromLatin1(e)).toString();
        EXPECT_EQ(got, expected);
        EXPECT_EQ(total.toString(), Currency::fromDouble(c.charged).toString());
        EXPECT_DOUBLE_EQ(IssuedLineOf(QStringLiteral("1001"), QStringLiteral("S5"), QStringLiteral("A1"))->returnable(), 0);
        conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE RefNum = 'S5'"));
    }
}

// The visit is charged to C-VISIT and the line to E001: the credit carries the line's account on every
// road, and a line of no account leaves its credit without one (the reports then take the visit's).
TEST_F(ReturnRoads, ACreditCarriesItsLinesAccountNeverTheVisits) {
    for (const Road road : {Road::Return, Road::Adjustment, Road::Request}) {
        for (const char* account : {"E001", ""}) {
            SCOPED_TRACE(std::string(roadName(road)) + ", line account '" + account + "'");
            issue("S6", 3, 30, account);
            const QString number = credit(road, "S6", {1});
            ASSERT_FALSE(number.isEmpty());
            const QVariant credited = conn().scalar(QStringLiteral("SELECT AcctNum FROM tbInvStockCard WHERE CreditMemoNum = ? AND RefNum = 'S6'"), {number});
            if (*account) EXPECT_EQ(credited.toString(), QString::fromLatin1(account));
            else EXPECT_TRUE(credited.isNull()) << credited.toString().toStdString();
            conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE RefNum = 'S6'"));
        }
    }
}

// Rows an older version wrote gave back more than the line charged (40.00 for one unit of a 3-unit line of
// 30.00, as it stored it, with or without its sign): a further credit on any road gives back 0.00, never a
// negative amount, whether it takes part of what is left or the last units.
TEST_F(ReturnRoads, ALineWhoseEarlierCreditsExceedItsChargeGivesBackNothingMore) {
    struct Case {
        Road road;
        double units;                // this credit's: one of the two left, or both
        double oldUnits, oldAmount;  // the older version's credit row
    };
    const Case cases[] = {
        {Road::Return, 1, 1, 40},       {Road::Return, 2, 1, 40},   {Road::Adjustment, 1, 1, 40},
        {Road::Adjustment, 2, -1, -40}, {Road::Request, 1, -1, -40}, {Road::Request, 2, 1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(roadName(c.road)) + " of " + std::to_string(int(c.units)) + ", older credit " + std::to_string(int(c.oldAmount)));
        issue("S7", 3, 30, "");
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RefNum, Quantity, Amount, "
                                      "PostOrReturn, CreditMemoNum, LocationID) "
                                      "VALUES ('PC', 'H1', '1001', 'A1', '2026-01-02 09:00:00', 'S7', ?, ?, 2, 'CM-OLDER', '20')"),
                       {c.oldUnits, c.oldAmount});
        const QString number = credit(c.road, "S7", {c.units});
        ASSERT_FALSE(number.isEmpty());
        EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE CreditMemoNum = ? AND RefNum = 'S7'"),
                                                      {number}))
                      .toString(),
                  Currency().toString());
        conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE RefNum = 'S7'"));
    }
}

namespace {

// Another workstation's session on the server, holding a transaction open until it commits.
struct OtherWorkstation {
    explicit OtherWorkstation(const QString& connectionString) {
        db::pg::openDriver(session, QStringLiteral("other-workstation"), db::pg::parseAddress(connectionString));
    }
    ~OtherWorkstation() {
        if (open) QSqlQuery(session).exec(QStringLiteral("ROLLBACK"));
        session.close();
        session = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other-workstation"));
    }
    bool exec(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q(session);
        bool ok = q.prepare(sql);
        for (const QVariant& p : params) q.addBindValue(p);
        ok = ok && q.exec();
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }
    // BEGIN and COMMIT, which cannot be prepared.
    bool begin() { return open = QSqlQuery(session).exec(QStringLiteral("BEGIN")); }
    bool commit() {
        open = false;
        return QSqlQuery(session).exec(QStringLiteral("COMMIT"));
    }
    // Whether the server session `pid` waits for a lock this session holds.
    bool blocks(qint64 pid) {
        QSqlQuery q(session);
        q.prepare(QStringLiteral("SELECT pg_backend_pid() = ANY(pg_blocking_pids(?))"));
        q.addBindValue(pid);
        return q.exec() && q.next() && q.value(0).toBool();
    }
    QSqlDatabase session;
    bool open = false;  // a transaction
};

}  // namespace

// On a server, the last unit of the 7-unit line of 80.33 is returned while another workstation's credit of
// other units, holding the item's stock row, commits during this return's wait for that row: the return
// credits what that credit left, read after the wait (11.45), never the whole line or a unit's share; and
// when the other credit took every unit, the return is refused and writes nothing.
TEST_F(ReturnRoads, TheLastUnitReturnedWhileAnotherCreditCommitsCreditsWhatThatCreditLeft) {
    if (!rvtest::onServer()) GTEST_SKIP() << "the embedded files take one writer at a time";
    struct Case {
        double otherUnits;
        double otherAmount;
        const char* credited;  // this return's; none: refused
    };
    const Case cases[] = {{6, 68.88, "11.45"}, {7, 80.33, nullptr}};
    conn().setCommandTimeout(120);  // far beyond any load: the other commits as soon as the wait shows
    const qint64 self = conn().serverProcessId();
    for (const Case& c : cases) {
        SCOPED_TRACE("the other workstation credits " + std::to_string(int(c.otherUnits)) + " of 7");
        issue("S5", 7, 80.33, "");
        {
            OtherWorkstation other(hospital->connectionString());
            ASSERT_TRUE(other.begin());
            ASSERT_TRUE(other.exec(QStringLiteral("UPDATE inventory.tbinvent SET onhand = onhand + ? WHERE itemid = 'A1' AND locationid = '20'"),
                                   {c.otherUnits}));
            ASSERT_TRUE(other.exec(QStringLiteral("INSERT INTO inventory.tbinvstockcard (summarycode, revenueid, hospnum, idnum, itemid, transdate, "
                                                  "refnum, quantity, amount, postorreturn, creditmemonum, locationid) VALUES "
                                                  "('PC', 'PC', 'H1', '1001', 'A1', '2026-01-02 09:00:00', 'S5', ?, ?, 2, 'CM-OTHER', '20')"),
                                   {c.otherUnits, c.otherAmount}));
            bool waited = false, committed = false;
            QObject scope;
            rvtest::onceReady(&scope, [&] { return other.blocks(self); }, [&] {
                waited = true;
                committed = other.commit();
            });
            std::optional<ReturnPostResult> posted;
            QString refusal;
            try {
                posted = PostReturnDocument(doc(ReturnMode::Return, {line("S5", "A1", 1)}));
            } catch (const AppError& e) {
                refusal = e.Description;
            }
            EXPECT_TRUE(waited);
            EXPECT_TRUE(committed);
            if (c.credited) {
                ASSERT_TRUE(posted && posted->posted) << refusal.toStdString();
                EXPECT_EQ(posted->total.toString(), Currency::fromString(QString::fromLatin1(c.credited)).toString());
                EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE CreditMemoNum = ?"),
                                                              {posted->number}))
                              .toString(),
                          Currency::fromString(QString::fromLatin1(c.credited)).toString());
            } else {
                EXPECT_FALSE(posted) << posted->number.toStdString();
                EXPECT_TRUE(refusal.startsWith(QStringLiteral("Only 0 of item A1"))) << refusal.toStdString();
            }
        }
        // Between them the line gave back exactly what it charged, once.
        EXPECT_EQ(Currency::fromVariant(conn().scalar(QStringLiteral("SELECT SUM(Amount) FROM tbInvStockCard WHERE RefNum = 'S5' AND PostOrReturn = 2")))
                      .toString(),
                  Currency::fromDouble(80.33).toString());
        EXPECT_DOUBLE_EQ(IssuedLineOf(QStringLiteral("1001"), QStringLiteral("S5"), QStringLiteral("A1"))->returnable(), 0);
        conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE RefNum = 'S5'"));
    }
}

TEST_F(ReturnRequests, LateChargeAccountsAreReadSafely) {
    conn().execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbPatient (IDNum, HospNum, DCRDate, LateCharges) VALUES "
                                  "('1003', 'H4', '2026-01-02 10:00:00', NULL), ('1004', 'H5', '2026-01-02 10:00:00', 0), "
                                  "('1005', 'H6', '1900-01-01 00:00:00', 0)"));
    EXPECT_TRUE(IsOpenForLateCharges(QStringLiteral("1001"), true));    // not discharged
    EXPECT_TRUE(IsOpenForLateCharges(QStringLiteral("1002"), true));    // opened for late charges
    EXPECT_FALSE(IsOpenForLateCharges(QStringLiteral("1003"), true));   // a Null flag counts as closed
    EXPECT_FALSE(IsOpenForLateCharges(QStringLiteral("1004"), true));
    EXPECT_TRUE(IsOpenForLateCharges(QStringLiteral("1005"), true));    // the no-date value is no discharge
    EXPECT_TRUE(IsOpenForLateCharges(QStringLiteral("NOBODY"), true));
    EXPECT_TRUE(IsOpenForLateCharges(QStringLiteral("900A"), false));
}

}  // namespace
