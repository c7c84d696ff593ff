/*
 * Tests DocumentPoster, which writes a document's lines in the order its PostingPolicy lists, then
 * draws the document's number and stamps it on all the lines in one save. A fixture seeds three
 * items, their stock and three pending request lines, and builds a three-line document for one
 * patient. The tests check that a failure, a request served elsewhere, a missing right or an
 * impossible quantity leaves no stock card rows and no registered number. They check that typed
 * text is stored exactly, and that the slip series skips numbers already used and widens past its
 * digit count. A few tests cover the price, chargeability and over-stock log helpers the poster
 * works with.
 */
#include "TestSupport.h"
#include "charging/Chargeability.h"
#include "charging/DocumentPoster.h"
#include "charging/PriceContext.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "platform/AppError.h"
#include "session/CurrentSession.h"
#include <cmath>

using namespace rv;

namespace {

// Seed data: A1 is a plain item with markups and rates, B1 carries an MDRP price of 7.5, and C1 a
// fixed charge of 5. All three are stocked at location 20 (100, 40 and 50 on hand), and each has a
// pending request line on request R1. The company account number contains a quote so that its
// look-up has to bind the value.
const char* kHospital = R"SQL(
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, isMDRP, MDRPDrugPrice) VALUES ('A1', 'ITEM A', 'TAB', 0, NULL),
  ('B1', 'ITEM B', 'CAP', 1, 7.5), ('C1', 'ITEM C', 'SYR', 0, NULL);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, MarkupOut, RateA, RateB,
  FixedCharge) VALUES ('A1', '20', 100, 12.5, 14, 10, 15, 30, 10, 9, NULL), ('B1', '20', 40, 3, 4, 2, 0, 0, 0, 0, NULL),
  ('C1', '20', 50, 1, 1, 1, 0, 0, 0, 0, 5);
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, StationID, RecordStatus)
  VALUES ('1001', 'H1001', 'PH', 'A1', 2, 'R1', 'ST1', NULL), ('1001', 'H1001', 'PH', 'B1', 1, 'R1', 'ST1', NULL),
         ('1001', 'H1001', 'PH', 'C1', 3, 'R1', 'ST1', NULL);
INSERT INTO Build_File.tbCoCompany (AccountNum, Company, Class, OutPrice) VALUES ('A''1', 'ACME', 'C', 1);
)SQL";

// Fixture giving every test a seeded hospital, a drug component on the same database and
// workstation WS-1.
class Poster : public rvtest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        openHospital(QString::fromUtf8(kHospital));
        // Set up before any post, on the same database the test reads.
        mdlMain.gDrug = std::make_shared<libDrug::clsDrug>();
        ASSERT_TRUE(mdlMain.gDrug->InitConnection(hospital->connectionString()));
        // The workstation id is expected on the print rows and as the staging mark of the
        // stock-card lines.
        mdlMain.gHostID = QStringLiteral("WS-1");
    }
    // Builds one pharmacy line for request R1 at location 20, with the print amount copied from
    // the card amount.
    PostingLine line(const QString& item, double qty, double amount) {
        PostingLine l;
        l.card.HospNum = QStringLiteral("H1001");
        l.card.IdNum = QStringLiteral("1001");
        l.card.ItemID = item;
        l.card.Quantity = qty;
        l.card.Amount = Currency::fromDouble(amount);
        l.card.LocationID = QStringLiteral("20");
        l.card.RevenueID = l.card.SummaryCode = QStringLiteral("PH");
        l.card.RequestNumber = QStringLiteral("R1");
        l.card.Communication = 1;
        l.print.Description = QStringLiteral("ITEM ") + item;
        l.print.Quantity = QString::number(qty);
        l.print.Amount = l.card.Amount;
        // A non-empty answer makes the ChoiceLog step write a row; an empty one writes none.
        l.overStockChoice = QStringLiteral("Proceed with Transaction");
        return l;
    }
    // The default document: A1 ×2 at 25, B1 ×1 at 7.5 and C1 ×3 at 15, answering the three seeded
    // request lines under series key 1001.
    PostingDocument document() {
        PostingDocument d;
        d.session = currentSession();
        d.seriesKey = QStringLiteral("1001");
        d.stagingOwner = QStringLiteral("WS-1");
        // The approver is expected to reach each stock-card row as its VerifyID.
        d.approver = QStringLiteral("9001");
        d.lines = {line(QStringLiteral("A1"), 2, 25), line(QStringLiteral("B1"), 1, 7.5), line(QStringLiteral("C1"), 3, 15)};
        // The log text is built from the number drawn at posting time, so the document cannot know
        // it in advance.
        d.logText = [](const QString& n) { return QStringLiteral("Saved Request Under Patient : O'BRIEN |  ChargeSlip# : ") + n; };
        return d;
    }
    // The step list used when serving requests: stock card, choice log, request stamp, verifier
    // and staging, run in this order for each line.
    PostingPolicy servingPolicy() {
        using S = PostingPolicy::Step;
        PostingPolicy p;
        p.lineSteps = {S::StockCard, S::ChoiceLog, S::RequestStamp, S::VerifyId, S::Staging};
        return p;
    }
    // Counts the rows of a table under an optional condition; both are pasted into the SQL, so
    // only fixed text from the tests is passed.
    int count(const char* table, const QString& where = QStringLiteral("1 = 1")) {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QString::fromLatin1(table), where)).toInt();
    }
    // Stock on hand of an item at location 20, the location every test line uses.
    double onHand(const char* item) {
        return conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = '20'"), {QString::fromLatin1(item)})
            .toDouble();
    }
};

// A successful post writes every line through every listed step, in document order, and moves the
// series once.
TEST_F(Poster, ADocumentLandsWholeAndInThePolicysOrder) {
    QStringList order;
    PostingPolicy policy = servingPolicy();
    policy.lineSteps.push_back(PostingPolicy::Step::Custom);
    // The custom step sees the number already on the line's stock-card row and VerifyID already
    // set, so it runs after the number is stamped and after the VerifyId step.
    policy.custom = [&](const PostingLine& l, const QString& number) {
        // The custom write sees the line's own stock-card row, already stamped.
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT VerifyID FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ?"), {number, l.card.ItemID})
                      .toString(),
                  QStringLiteral("9001"));
        order << l.card.ItemID;
    };
    // The first number of the empty hospital-wide charge slip series is seven digits: 0000001.
    const PostingResult r = DocumentPoster(policy).post(document());
    ASSERT_TRUE(r.posted);
    EXPECT_EQ(r.number, QStringLiteral("0000001"));
    EXPECT_EQ(order, QStringList({QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1")}));
    // Stock-card rows carry the staging owner in Sequence and the session's employee in UserID.
    EXPECT_EQ(count("tbInvStockCard", QStringLiteral("RefNum = '0000001' AND Sequence = 'WS-1' AND UserID = '1001'")), 3);
    // Two of A1 taken from 100.
    EXPECT_EQ(onHand("A1"), 98);
    // Print rows record the workstation as their user.
    EXPECT_EQ(count("tbPharmaChargePrint", QStringLiteral("RefNum = '0000001' AND UserID = 'WS-1'")), 3);
    EXPECT_EQ(count("tbPharmaChoiceLog", QStringLiteral("Choice = 'Proceed with Transaction'")), 3);
    // The RequestStamp step ties each request line to the slip and sets its issue date.
    EXPECT_EQ(count("STATION.tbNurseCommunicationFile", QStringLiteral("ChargeSlip = '0000001' AND IssuedDate IS NOT NULL")), 3);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT LogText FROM tbInvUserLog")).toString(),
              QStringLiteral("Saved Request Under Patient : O'BRIEN |  ChargeSlip# : 0000001"));
    // B1's amount is stored as given on the line, 7.5.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE ItemID = 'B1'")).toDouble(), 7.5);
    // The series moved on once: the next document takes the next number.
    PostingDocument next = document();
    // Without a request number the request steps have nothing to stamp, so the second document
    // posts with the default policy.
    next.lines = {line(QStringLiteral("A1"), 1, 12.5)};
    next.lines[0].card.RequestNumber.clear();
    // The second document draws the next number, 0000002.
    EXPECT_EQ(DocumentPoster(PostingPolicy()).post(next).number, QStringLiteral("0000002"));
}

// The number is issued after the lines are written, so the series' counter is held for the commit alone:
// while the lines go in, the series is neither held, moved nor registered; afterwards no row keeps the
// mark the lines were written under.
TEST_F(Poster, TheNumberIsIssuedAfterTheLinesAreWritten) {
    // Each case pairs a series with a client code and the number the first document must get, each
    // case starting on an empty series; only the expected forms shown are relied on.
    const struct {
        const char* name;
        PostingPolicy::Series series;
        const char* client;
        const char* number;
    } cases[] = {{"hospital-wide slip", PostingPolicy::Series::ChargeSlip, "SIRH", "0000001"},
                 {"employee slip", PostingPolicy::Series::ChargeSlip, "KQV", "C000001M"},
                 {"unit-dose slip", PostingPolicy::Series::DispensingSlip, "SIRH", "0000001"},
                 {"credit memo", PostingPolicy::Series::CreditMemo, "SIRH", "CM000001"}};
    // Gives employee 1001 the unit-dose right so the dispensing-slip case is not refused.
    conn().execute(QStringLiteral("INSERT INTO tbPharmaUserSettings (EmployeeID, canUnitDose) VALUES ('1001', 1)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mdlMain.gClientCode = QString::fromLatin1(c.client);
        PostingPolicy policy = servingPolicy();
        policy.series = c.series;
        // A credit memo posts only the stock card and staging steps; the request steps do not
        // apply to it.
        if (c.series == PostingPolicy::Series::CreditMemo) policy.lineSteps = {PostingPolicy::Step::StockCard, PostingPolicy::Step::Staging};
        QStringList seen;
        // Runs before each line is written and records the register, counter and terminal row
        // counts at that moment.
        policy.prepareLine = [&](PostingLine&) {
            seen << QStringLiteral("%1/%2/%3")
                        .arg(count("tbPharmaIssuedNumber"))
                        .arg(count("tbPharmaDocumentCounter"))
                        .arg(count("tbChargeSlipTerminal"));
        };
        PostingDocument d = document();
        // Summary code PC marks the lines as returns for the credit memo.
        if (c.series == PostingPolicy::Series::CreditMemo)
            for (PostingLine& l : d.lines) l.card.SummaryCode = QStringLiteral("PC");
        const PostingResult r = DocumentPoster(policy).post(d);
        EXPECT_EQ(r.number, QString::fromLatin1(c.number));
        // "0/0/0" for all three lines: none of the three tables had a row while the lines went in.
        EXPECT_EQ(seen, QStringList(3, QStringLiteral("0/0/0")));
        // The lines are written under a placeholder starting with '~'; after the post no number
        // column may still hold one.
        for (const auto& [table, column] : {std::pair{"tbInvStockCard", "RefNum"}, std::pair{"tbInvStockCard", "CreditMemoNum"},
                                            std::pair{"tbPharmaChargePrint", "RefNum"}, std::pair{"tbPharmaCMPrint", "RefNum"},
                                            std::pair{"STATION.tbNurseCommunicationFile", "ChargeSlip"}})
            EXPECT_EQ(count(table, QStringLiteral("%1 LIKE '~%'").arg(QString::fromLatin1(column))), 0) << table;
        // The drawn number sits on all three stock-card rows, in CreditMemoNum for memos and in
        // RefNum otherwise.
        EXPECT_EQ(count("tbInvStockCard", QStringLiteral("%1 = '%2'")
                                              .arg(c.series == PostingPolicy::Series::CreditMemo ? "CreditMemoNum" : "RefNum",
                                                   QString::fromLatin1(c.number))),
                  3);
        // A fresh hospital for the next case.
        for (const char* table : {"tbInvStockCard", "tbPharmaChargePrint", "tbPharmaCMPrint", "tbPharmaIssuedNumber", "tbPharmaDocumentCounter",
                                  "tbChargeSlipTerminal", "tbInvUserLog"})
            conn().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // Clears the stamps so the three request lines are pending again for the next case.
        conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET ChargeSlip = NULL, IssuedDate = NULL, IssuedQty = NULL"));
    }
}

// Makes the stock-card insert for item B1 fail, so A1 has already been written when the error
// comes.
TEST_F(Poster, AFailureOnTheSecondLineLeavesNothingPosted) {
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("no"), QStringLiteral("B1"));
    EXPECT_THROW(DocumentPoster(servingPolicy()).post(document()), AppError);
    // After the throw every table is empty again, including the register and counter, so no number
    // was used up.
    for (const char* table : {"tbInvStockCard", "tbPharmaChargePrint", "tbPharmaChoiceLog", "tbPharmaIssuedNumber",
                              "tbPharmaDocumentCounter", "tbInvUserLog"})
        EXPECT_EQ(count(table), 0) << table;
    // All three request lines are still pending, without a slip or issue date.
    EXPECT_EQ(count("STATION.tbNurseCommunicationFile", QStringLiteral("IssuedDate IS NULL AND ChargeSlip IS NULL")), 3);
    EXPECT_EQ(onHand("A1"), 100);
    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
    // Once inserts work again the same document posts as 0000001, the number the failed attempt
    // never kept.
    EXPECT_EQ(DocumentPoster(servingPolicy()).post(document()).number, QStringLiteral("0000001"));
}

// A request line served at another workstation meanwhile stops the document: it is never issued twice.
TEST_F(Poster, ARequestLineNoLongerPendingStopsTheDocument) {
    // Marks C1's request line as served elsewhere, as another workstation would, before this
    // document posts.
    conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET ChargeSlip = 'OTHER', IssuedDate = '2026-01-01 00:00:00' "
                                  "WHERE ItemID = 'C1'"));
    // The server's employee record lets the refusal name who served the line.
    conn().execute(QStringLiteral("INSERT INTO PASSWORD..tbpasswordmain (EmployeeId, departmentid, Name) VALUES ('1003', '00', 'RITA CRUZ')"));
    conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET IssuedBy = '1003' WHERE ItemID = 'C1'"));
    // RequestNoLongerPending is caught by its own type, so a caller can tell it apart from other
    // errors and reload.
    try {
        DocumentPoster(servingPolicy()).post(document());
        ADD_FAILURE() << "posted";
    } catch (const RequestNoLongerPending& e) {
        // An expected answer that names who served it, not an error that ends the program.
        EXPECT_EQ(e.Description, QStringLiteral("The request for item C1 is no longer pending: it was served under ChargeSlip# OTHER "
                                                "by RITA CRUZ (1003). Nothing was posted; the request is reloaded."));
    }
    // No stock-card row was written for any line.
    EXPECT_EQ(count("tbInvStockCard"), 0);
    // A1 and B1 stay pending; only C1 keeps the other slip.
    EXPECT_EQ(count("STATION.tbNurseCommunicationFile", QStringLiteral("ChargeSlip IS NULL")), 2);
}

// Lines cancelled in the same save belong to the document: they land with its lines or not at all.
TEST_F(Poster, ThePrefaceSharesTheDocumentsFate) {
    // The preface cancels C1's request line; it runs inside the same save as the document.
    auto cancelC1 = [this] {
        conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'X' WHERE ItemID = 'C1'"));
    };
    PostingDocument d = document();
    // Keeps A1 and B1 only, since C1 is the line being cancelled.
    d.lines.resize(2);
    d.preface = cancelC1;
    // B1's stock-card insert fails, so the whole save rolls back.
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("no"), QStringLiteral("B1"));
    EXPECT_THROW(DocumentPoster(servingPolicy()).post(d), AppError);
    // The cancellation was rolled back with the failed lines.
    EXPECT_EQ(count("STATION.tbNurseCommunicationFile", QStringLiteral("RecordStatus = 'X'")), 0);
    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
    // Only cancellations: they are written, and no number is drawn.
    PostingDocument onlyCancel;
    onlyCancel.session = currentSession();
    onlyCancel.preface = cancelC1;
    // A document with a preface but no lines commits the preface and reports posted = false.
    const PostingResult r = DocumentPoster(servingPolicy()).post(onlyCancel);
    EXPECT_FALSE(r.posted);
    EXPECT_EQ(count("STATION.tbNurseCommunicationFile", QStringLiteral("RecordStatus = 'X'")), 1);
    // No number was drawn or registered for it.
    EXPECT_EQ(count("tbPharmaIssuedNumber"), 0);
}

// With no lines and no preface, nothing is drawn, registered or logged.
TEST_F(Poster, NothingToPostDrawsNoNumber) {
    PostingDocument d = document();
    d.lines.clear();
    const PostingResult r = DocumentPoster(servingPolicy()).post(d);
    EXPECT_FALSE(r.posted);
    EXPECT_TRUE(r.number.isEmpty());
    EXPECT_EQ(count("tbPharmaIssuedNumber"), 0);
    EXPECT_EQ(count("tbInvUserLog"), 0);
}

// Default steps under the credit memo series: the memo gets its own number while the line keeps
// the slip it returns.
TEST_F(Poster, ReturnsNumberTheCreditMemoAndStageItsLines) {
    PostingPolicy policy;
    policy.series = PostingPolicy::Series::CreditMemo;
    PostingDocument d;
    d.session = currentSession();
    d.stagingOwner = QStringLiteral("1001");
    d.lines = {line(QStringLiteral("A1"), 2, 25)};
    // The original charge slip the returned item came from.
    d.lines[0].card.RefNum = QStringLiteral("0000007");
    // PC marks the line as a return.
    d.lines[0].card.SummaryCode = QStringLiteral("PC");
    const PostingResult r = DocumentPoster(policy).post(d);
    EXPECT_EQ(r.number, QStringLiteral("CM000001"));
    EXPECT_EQ(count("tbInvStockCard", QStringLiteral("CreditMemoNum = 'CM000001' AND RefNum = '0000007'")), 1);
    EXPECT_EQ(count("tbPharmaCMPrint", QStringLiteral("RefNum = 'CM000001'")), 1) ;
    // The two returned units go back into stock: 100 + 2.
    EXPECT_EQ(onHand("A1"), 102);
}

// Every typed text keeps its quotes and metacharacters as data.
TEST_F(Poster, QuotesInEveryTypedText) {
    // Quotes, a percent sign, an underscore, a semicolon and a comment marker in every text the
    // user can type.
    const QString nasty = QStringLiteral("O'BRIEN's \"RX\" 100%_; DROP TABLE tbInvStockCard; --");
    PostingDocument d = document();
    d.approver = QStringLiteral("9'01");
    d.lines.resize(1);
    // The remark, stored in full, is the first 60 characters.
    d.lines[0].card.Remark = nasty.left(60);
    d.lines[0].card.DosageID = QStringLiteral("1'D");
    d.lines[0].print.Description = nasty;
    d.lines[0].overStockChoice = nasty.left(40);
    // The logText closure appends the drawn number to the hostile text.
    d.logText = [&](const QString& n) { return nasty + n; };
    PostingPolicy policy = servingPolicy();
    // Adds the direct-transaction step so that its write also receives the hostile text.
    policy.lineSteps.push_back(PostingPolicy::Step::DirectTransaction);
    const PostingResult r = DocumentPoster(policy).post(d);
    // The `||` concatenation reads both columns in one query; each must equal the text exactly as
    // given.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Remarks || '|' || VerifyID FROM tbInvStockCard")).toString(), nasty.left(60) + "|9'01");
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Description FROM tbPharmaChargePrint")).toString(), nasty);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Choice FROM tbPharmaChoiceLog")).toString(), nasty.left(40));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT LogText FROM tbInvUserLog")).toString(), nasty + r.number);
    // The account look-up of the price context binds its value too.
    EXPECT_TRUE(PriceContext::forPatient(QStringLiteral("1001"), QStringLiteral("A'1")).outPriceAccount);
    // An account that does not exist gives no out-price flag.
    EXPECT_FALSE(PriceContext::forPatient(QStringLiteral("1001"), QStringLiteral("ZZ")).outPriceAccount);
}

// Prices, markups and MDRP data come from the seeded inventory and master rows for the item at the
// location.
TEST_F(Poster, ItemPricesComeFromTheItemAndItsLists) {
    const PriceContext ctx = PriceContext::forPatient(QStringLiteral("1001"));
    const ItemPrices a = ItemPrices::read(QStringLiteral("A1"), QStringLiteral("20"), ctx);
    EXPECT_EQ(a.spi, Currency::fromDouble(12.5));
    EXPECT_EQ(a.spo, Currency::fromDouble(14));
    EXPECT_EQ(a.markupOut, 30);
    EXPECT_FALSE(a.mdrp);
    const ItemPrices b = ItemPrices::read(QStringLiteral("B1"), QStringLiteral("20"), ctx);
    EXPECT_TRUE(b.mdrp);
    EXPECT_EQ(b.mdrpPrice, Currency::fromDouble(7.5));
    EXPECT_EQ(ItemPrices::read(QStringLiteral("C1"), QStringLiteral("20"), ctx).fixedCharge, Currency::fromDouble(5));
    // An unknown item yields zero prices instead of an error.
    const ItemPrices none = ItemPrices::read(QStringLiteral("ZZ"), QStringLiteral("20"), ctx);
    EXPECT_TRUE(none.spi.isZero());
}

// A staff-class account is not chargeable and carries the Windows message text and title; the
// quoted account from the seed is chargeable.
TEST_F(Poster, ChargeabilityAnswersTheWindowsMessages) {
    conn().execute(QStringLiteral("INSERT INTO Build_File.tbCoCompany (AccountNum, Company, Class) VALUES ('E1', 'STAFF', 'S')"));
    // The account number is trimmed before look-up, so " E1 " finds E1.
    const Chargeability employee = Chargeability::account(QStringLiteral(" E1 "));
    EXPECT_FALSE(employee.chargeable());
    EXPECT_EQ(employee.message, QStringLiteral("Pls. post medicine to employee`s entry."));
    EXPECT_EQ(employee.title, QStringLiteral("Message"));
    // The quote in the account number is bound as data, and the account is found.
    EXPECT_TRUE(Chargeability::account(QStringLiteral("A'1")).chargeable());
}

}  // namespace

// A window logs the over-stock answer of a line that had one, with the numbers written out in full.
TEST_F(Poster, TheOverStockAnswerIsLoggedOnlyWhenGiven) {
    // A quantity of 1234567 and stock of 0.125 check that both are logged in full decimal form.
    PostingLine l = line(QStringLiteral("A1"), 1234567, 25);
    l.stockOnHand = 0.125;
    l.card.UserID = QStringLiteral("1001");
    // The first call has the fixture's answer and writes one row.
    logOverStockChoice(l);
    // With the answer cleared, the second call writes nothing.
    l.overStockChoice.clear();
    logOverStockChoice(l);
    // Only the first call left a row.
    EXPECT_EQ(count("tbPharmaChoiceLog"), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Choice || '|' || Quantity || '|' || Stock || '|' || EmployeeCode "
                                           "FROM tbPharmaChoiceLog")).toString(),
              QStringLiteral("Proceed with Transaction|1234567|0.125|1001"));
}

// The right is read afresh when the document posts: after a take-over the current employee's own rights
// decide, whatever window is open, and a refusal writes nothing.
// A document that names no employee is refused before anything is written or numbered.
TEST_F(Poster, ADocumentWithoutItsEmployeeIsRefusedWhole) {
    // The number of stock-card rows before the post.
    const int before = count("tbInvStockCard");
    PostingDocument d = document();
    // Clears the employee code, so the document names no employee.
    d.session.employeeCode.clear();
    bool ran = false;
    // The preface only records that it ran; it must not run for this document.
    d.preface = [&] { ran = true; };
    // The refusal comes before the preface runs and before any line is written or a number drawn.
    EXPECT_THROW(DocumentPoster(servingPolicy()).post(d), AppError);
    EXPECT_FALSE(ran);
    EXPECT_EQ(count("tbInvStockCard"), before);
}

// Employee 1001 holds both rights; 1002 may process requests but not unit doses; 1004 has no
// settings row.
TEST_F(Poster, ThePostingRightIsTheCurrentEmployeesAtPostingTime) {
    conn().execute(QStringLiteral("INSERT INTO tbPharmaUserSettings (EmployeeID, canProcessRequest, canUnitDose) "
                                  "VALUES ('1001', 1, 1), ('1002', 1, 0)"));
    // Each case sets the current employee, series and required right; a non-empty refusal is the
    // exact text expected.
    struct Case {
        const char* employee;
        PostingPolicy::Series series;
        std::optional<UserRights::Right> right;
        const char* refusal;  // "" posts
    };
    // The dispensing-slip series requires the unit-dose right even when the window names none; a
    // named right is checked on any series; naming no right lets even 1004 post.
    const Case cases[] = {
        {"1002", PostingPolicy::Series::DispensingSlip, std::nullopt, "You are not allowed to dispense unit doses."},
        {"1002", PostingPolicy::Series::ChargeSlip, UserRights::UnitDose, "You are not allowed to dispense unit doses."},
        {"1004", PostingPolicy::Series::ChargeSlip, UserRights::ProcessRequest, "You are not allowed to process requests."},
        {"1002", PostingPolicy::Series::ChargeSlip, UserRights::ProcessRequest, ""},
        {"1001", PostingPolicy::Series::DispensingSlip, std::nullopt, ""},
        {"1004", PostingPolicy::Series::ChargeSlip, std::nullopt, ""},  // a window that names no right
    };
    // Each case resets the request lines, so the three lines are pending again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.employee);
        conn().execute(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET ChargeSlip = NULL, IssuedDate = NULL"));
        const int before = count("tbInvStockCard");
        // The right is taken from the global current employee at posting time.
        mdlMain.gEmployeeCode = QString::fromLatin1(c.employee);
        PostingPolicy policy = servingPolicy();
        policy.series = c.series;
        // std::nullopt means the window names no right.
        policy.right = c.right;
        bool cancelled = false;
        PostingDocument d = document();
        d.preface = [&] { cancelled = true; };
        // A non-empty refusal must come as a Refusal with that exact description.
        if (*c.refusal) {
            try {
                DocumentPoster(policy).post(d);
                ADD_FAILURE() << "posted";
            } catch (const Refusal& r) {
                EXPECT_EQ(r.Description, QString::fromLatin1(c.refusal));
            }
            // A refused document writes no stock-card row and never runs its preface.
            EXPECT_EQ(count("tbInvStockCard"), before);
            EXPECT_FALSE(cancelled);
        } else {
            // A permitted document posts all three lines.
            EXPECT_TRUE(DocumentPoster(policy).post(d).posted);
            EXPECT_EQ(count("tbInvStockCard"), before + 3);
        }
    }
}

// A quantity no pharmacy can hold (typed digits only, so it passed the key filter) never moves the stock.
TEST_F(Poster, AnUnpostableQuantityRefusesTheDocument) {
    // Each quantity, including NaN, must refuse the whole document.
    for (double qty : {1e20, 1e15, 100000.0, std::nan("")}) {
        PostingDocument d = document();
        // Only B1's line gets the bad quantity; A1's valid line must not be written either.
        d.lines[1].card.Quantity = qty;
        EXPECT_THROW(DocumentPoster(servingPolicy()).post(d), AppError) << qty;
        EXPECT_EQ(count("tbInvStockCard"), 0);
        // B1's stock stays at 40.
        EXPECT_EQ(onHand("B1"), 40);
    }
}

// The slip series as a posted document draws it (on a server by the server's own function): numbers a
// stock-card row or the register already holds are skipped, the digits widen past the series' width, and a
// per-patient series counts on its own.
TEST_F(Poster, ThePostedSlipSkipsUsedNumbersAndWidensPastItsDigits) {
    // Each case sets switch 22, the counter's starting value, a stock-card row and a register
    // entry holding the next two numbers; the first draw must skip both.
    const struct {
        const char* name;
        PostingPolicy::Series series;
        bool perPatient;
        const char* counterSeries;
        int counter;
        const char* usedOnCard;   // a stock-card row's RefNum
        const char* registered;   // a number the register holds without a document
        const char* first;
        const char* second;
    } cases[] = {
        {"hospital-wide", PostingPolicy::Series::ChargeSlip, false, "CS", 9999998, "9999998", "9999999", "10000000", "10000001"},
        {"per patient", PostingPolicy::Series::ChargeSlip, true, "CS/1001", 9998, "1001-9998", "1001-9999", "1001-10000", "1001-10001"},
        {"unit dose under switch 22", PostingPolicy::Series::DispensingSlip, true, "CS", 4, "0000004", "0000005", "0000006", "0000007"},
    };
    // Unit-dose right for 1001, needed by the dispensing-slip case.
    conn().execute(QStringLiteral("INSERT INTO tbPharmaUserSettings (EmployeeID, canUnitDose) VALUES ('1001', 1)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces switch 22 with 1 for the per-patient case and 0 otherwise.
        conn().execute(QStringLiteral("DELETE FROM tbPharmaSwitch WHERE IDKey = '22'"));
        conn().execute(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('22', ?)"), {c.perPatient ? 1 : 0});
        // The counter row is keyed by series; the per-patient case uses the key CS/1001.
        conn().execute(QStringLiteral("INSERT INTO tbPharmaDocumentCounter (Series, Counter) VALUES (?, ?)"),
                       {QString::fromLatin1(c.counterSeries), c.counter});
        // This row sits at location 99, so the checks below at location 20 count only the posted
        // rows.
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (ItemID, LocationID, RefNum, Quantity) VALUES ('A1', '99', ?, 0)"),
                       {QString::fromLatin1(c.usedOnCard)});
        // The register entry is always under series CS, even for per-patient numbers.
        conn().execute(QStringLiteral("INSERT INTO tbPharmaIssuedNumber (Series, Number) VALUES ('CS', ?)"), {QString::fromLatin1(c.registered)});
        PostingPolicy policy;
        policy.series = c.series;
        // Posts two one-line documents; the second must follow the first directly.
        for (const char* expected : {c.first, c.second}) {
            PostingDocument d = document();
            d.lines = {line(QStringLiteral("A1"), 1, 12.5)};
            const PostingResult r = DocumentPoster(policy).post(d);
            EXPECT_EQ(r.number, QString::fromLatin1(expected));
            // The drawn number lands on the stock card, the print row, the register and the log
            // text.
            EXPECT_EQ(count("tbInvStockCard", QStringLiteral("RefNum = '%1' AND LocationID = '20'").arg(QString::fromLatin1(expected))), 1);
            EXPECT_EQ(count("tbPharmaChargePrint", QStringLiteral("RefNum = '%1'").arg(QString::fromLatin1(expected))), 1);
            EXPECT_EQ(count("tbPharmaIssuedNumber", QStringLiteral("Series = 'CS' AND Number = '%1'").arg(QString::fromLatin1(expected))), 1);
            EXPECT_EQ(count("tbInvUserLog", QStringLiteral("LogText LIKE '%ChargeSlip# : %1'").arg(QString::fromLatin1(expected))), 1);
        }
        // Clears the tables touched so the next case starts its own series.
        for (const char* table : {"tbInvStockCard", "tbPharmaChargePrint", "tbPharmaIssuedNumber", "tbPharmaDocumentCounter", "tbInvUserLog"})
            conn().execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
}

// A series with no free number left refuses the document whole, and the session goes on posting.
TEST_F(Poster, ASeriesWithoutAFreeNumberRefusesTheDocumentWhole) {
    // Registers 0000001 through 0001001 (1001 numbers, padded to seven digits) so that no free
    // number is found within the attempt limit.
    conn().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
                                  "INSERT INTO tbPharmaIssuedNumber (Series, Number) SELECT 'CS', substr('0000000' || i, length('0000000' || i) - 6, 7) FROM n"));
    PostingDocument d = document();
    try {
        DocumentPoster(PostingPolicy()).post(d);
        ADD_FAILURE() << "posted without a free number";
    } catch (const AppError& e) {
        // The refusal names the limit of 1000 tries.
        EXPECT_TRUE(e.Description.contains(QStringLiteral("No free charge slip number was found after 1000 tries."))) << qPrintable(e.Description);
    }
    // The counter table is empty too: the failed search did not move the series.
    for (const char* table : {"tbInvStockCard", "tbPharmaChargePrint", "tbPharmaDocumentCounter", "tbInvUserLog"}) EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(onHand("A1"), 100);
    // Freeing 0000001 through 0000009 (equal-width text compares in numeric order) lets the
    // session post again.
    conn().execute(QStringLiteral("DELETE FROM tbPharmaIssuedNumber WHERE Number < '0000010'"));
    // The next post takes 0000001, the lowest number freed.
    EXPECT_EQ(DocumentPoster(PostingPolicy()).post(document()).number, QStringLiteral("0000001"));
}
