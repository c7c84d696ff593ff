/*
 * Tests the sales-invoice windows against a database seeded with two invoices of cashier 1001 and
 * the stock they drew. The fixture loads that data and sets the location, and two helpers read
 * on-hand stock and count negative stock-card rows, which are what a cancel writes. The sequence
 * tests check which typed numbers are confirmed and how the number skips used ones; the cancel
 * tests drive the invoice list through queued modal handlers and check that a cancel writes all of
 * its reversals or none.
 */
#include "TestSupport.h"
#include "cash/frmSICancellation.h"
#include "cash/frmSIList.h"
#include "cash/frmSISequence.h"
#include "charging/Counters.h"
#include "common/mdlMain.h"
#include "platform/FlexGrid.h"
#include "platform/WindowRegistry.h"
#include <QLineEdit>
#include <QPushButton>

using namespace rv;

namespace {

// Two invoices of cashier 1001: SI000012 (two items, one of 2.5 units) and SI000020; stock 100 each.
const char* kInvoices = R"SQL(
INSERT INTO tbInvMaster (ItemID, ItemName) VALUES ('A1', 'PARACETAMOL 500MG'), ('B1', 'AMOXICILLIN 500MG');
INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES ('A1', '20', 100), ('B1', '20', 100);
INSERT INTO tbInvSalesInvoice (SINumber, Payee, Amount, Discount, TransDate, UserID)
VALUES ('SI000012', 'DELA CRUZ, JUAN', 45.5, 2, '2026-03-01 09:00:00', '1001'),
       ('SI000020', 'O''BRIEN, ANNE', 10, 0, '2026-03-01 10:00:00', '1001');
INSERT INTO tbInvStockCard (SummaryCode, IdNum, ItemID, RefNum, Quantity, QuantityRec, Amount, Discount, LocationID, RevenueID, PostOrReturn)
VALUES ('PH', 'CASH', 'A1', 'SI000012', 2.5, 2.5, 12.5, 2, '20', 'PH', 1),
       ('PH', 'CASH', 'B1', 'SI000012', 3, 3, 33, 0, '20', 'PH', 1),
       ('PH', 'CASH', 'A1', 'SI000020', 1, 1, 10, 0, '20', 'PH', 1);
INSERT INTO tbInvSISequence (EmployeeCode, SequenceNumber) VALUES ('1001', 20);
)SQL";

class SalesInvoice : public rvtest::SessionTest {
protected:
    // Location 20 matches the seeded tbInvent rows, so stock moves land on the rows onHand reads.
    void SetUp() override {
        SessionTest::SetUp();
        openHospital(QString::fromLatin1(kInvoices));
        mdlMain.gLocationID = QStringLiteral("20");
    }
    double onHand(const char* item) {
        return conn().scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = ?"), {QString::fromLatin1(item)}).toDouble();
    }
    // The seed has no negative rows, so this stays zero until a cancel writes its reversals.
    int reversals() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE Quantity < 0")).toInt(); }
};

TEST_F(SalesInvoice, SequenceWindowConfirmsOnlyUnusedNumbersAndOpensTheAssessment) {
    int opened = 0;
    // The cash-entry window is replaced by a counter, so the test sees whether OK opens it; it is
    // unregistered at the end so other tests get the real one.
    registerWindow(QStringLiteral("frmCashEntry"), [&](const QVariantMap&) { ++opened; return WindowResult{}; });
    frmSISequence w;
    w.Load();
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtORNumber"));
    EXPECT_EQ(box->text(), QStringLiteral("000020"));  // the stored number, the last one used
    // 20 is already used, so OK refuses it and opens nothing.
    w.cmdOK_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("SI Sequence Number already used.")));
    // Emptying the box shows the numbers-only message at once, without OK.
    box->setText(QString());
    EXPECT_TRUE(messages->shown(QStringLiteral("This entry can only contain numbers.")));
    messages->clear();
    // Letters, a sign, a decimal point and zero are each refused on OK.
    for (const char* typed : {"12a", "-3", "1.5", "0"}) {
        box->setText(QString::fromLatin1(typed));
        w.cmdOK_Click();
        EXPECT_TRUE(messages->shown(QStringLiteral("This entry can only contain numbers."))) << typed;
        messages->clear();
    }
    EXPECT_EQ(opened, 0);
    // No seeded invoice uses 13, so it is confirmed as typed, unpadded, and the assessment opens
    // once.
    box->setText(QStringLiteral("13"));
    w.cmdOK_Click();
    EXPECT_EQ(frmSISequence::SISequenceNumber(), QStringLiteral("13"));
    EXPECT_EQ(opened, 1);
    unregisterWindow(QStringLiteral("frmCashEntry"));
}

TEST_F(SalesInvoice, AdvanceSkipsUsedNumbersAndATakeOverReadsTheNewCashiersNumber) {
    frmSISequence::setSISequenceNumber(QStringLiteral("12"));
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum, ItemID) VALUES ('SI000021', 'X'), ('SI000022', 'X')"));
    // The search starts after 20: 21 and 22 are taken by the rows just inserted, so the number
    // becomes 23.
    frmSISequence::advanceAfterSave(QStringLiteral("20"));
    EXPECT_EQ(frmSISequence::SISequenceNumber(), QStringLiteral("23"));
    mdlMain.gEmployeeCode = QStringLiteral("2002");  // another cashier unlocked the session
    // Cashier 2002 has no stored sequence in the seed, so the number reads as zeros.
    EXPECT_EQ(frmSISequence::SISequenceNumber(), QStringLiteral("000000"));
}

TEST_F(SalesInvoice, CancellationReversesEachItemExactlyOnceInOneTransaction) {
    frmSICancellation w;
    w.Load();
    // The handler answers the next modal, the invoice list: SI000020 (10:00) comes before SI000012
    // (09:00), so choosing row 2 loads SI000012.
    modals->next([](QDialog& d) {
        auto& list = dynamic_cast<frmSIList&>(d);
        EXPECT_EQ(list.grid()->TextMatrix(1, 0), QStringLiteral("SI000020"));  // newest first
        list.grid()->setRow(2);
        list.cmdSelect_Click();
        return 0;
    });
    w.cmdFind_Click();
    EXPECT_EQ(w.loadedInvoice(), QStringLiteral("SI000012"));
    // "3" gives 45.50, the sum of the loaded lines' amounts 12.5 + 33; "4" gives 2.00, their
    // discounts 2 + 0.
    EXPECT_EQ(w.computeTotal(QStringLiteral("3")), QStringLiteral("45.50"));
    EXPECT_EQ(w.computeTotal(QStringLiteral("4")), QStringLiteral("2.00"));
    // The box may be edited; the cancel still acts on the invoice loaded.
    w.findChild<QLineEdit*>(QStringLiteral("txtSINumber"))->setText(QStringLiteral("SI000020"));
    // Declining the confirmation writes nothing.
    messages->answer(vbNo);
    w.cmdCancelSI_Click();
    EXPECT_EQ(reversals(), 0);
    messages->answer(vbYes);
    w.cmdCancelSI_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Sales invoice cancelled.")));
    const db::Recordset rows = conn().query(QStringLiteral("SELECT ItemID, RefNum, Quantity, Amount, SummaryCode, PostOrReturn FROM tbInvStockCard "
                                                           "WHERE Quantity < 0 ORDER BY SequenceNumber"));
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(rows.at(0, QStringLiteral("ItemID")).toString(), QStringLiteral("A1"));
    EXPECT_EQ(rows.at(0, QStringLiteral("Quantity")).toDouble(), -2.5);  // exact, not rounded to -2
    EXPECT_EQ(rows.at(0, QStringLiteral("Amount")).toDouble(), -12.5);
    EXPECT_EQ(rows.at(1, QStringLiteral("RefNum")).toString(), QStringLiteral("SI000012"));
    EXPECT_EQ(rows.at(1, QStringLiteral("PostOrReturn")).toInt(), 1);
    // Each reversal puts its quantity back: 100 + 2.5 and 100 + 3.
    EXPECT_EQ(onHand("A1"), 102.5);
    EXPECT_EQ(onHand("B1"), 103);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Cancelled FROM tbInvSalesInvoice WHERE SINumber = 'SI000012'")).toInt(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Cancelled FROM tbInvSalesInvoice WHERE SINumber = 'SI000020'")).toInt(), 0);
    // A second cancel (the invoice loaded again by number) is refused and writes nothing.
    w.loadInvoice(QStringLiteral("SI000012"), QString());
    messages->answer(vbYes);
    w.cmdCancelSI_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Sales invoice SI000012 is already cancelled.")));
    EXPECT_EQ(reversals(), 2);
}

TEST_F(SalesInvoice, AFailedReversalLeavesNothingWrittenAndTheInvoiceOpen) {
    // Stock-card inserts for B1 now fail, so the cancel fails partway and anything it wrote before
    // that row must be undone.
    rvtest::failInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"), QStringLiteral("disk full"), QStringLiteral("B1"));
    frmSICancellation w;
    w.Load();
    w.loadInvoice(QStringLiteral("SI000012"), QStringLiteral("DELA CRUZ, JUAN"));
    messages->answer(vbYes);
    w.cmdCancelSI_Click();
    // Failing is turned off right after the cancel, so it reaches nothing but the cancel under
    // test.
    rvtest::stopFailingInserts(conn(), QStringLiteral("INVENTORY"), QStringLiteral("tbInvStockCard"));
    EXPECT_EQ(messages->boxes().back().icon(), int(vbCritical));
    EXPECT_EQ(reversals(), 0);
    EXPECT_EQ(onHand("A1"), 100);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Cancelled FROM tbInvSalesInvoice WHERE SINumber = 'SI000012'")).toInt(), 0);
    EXPECT_EQ(w.loadedInvoice(), QStringLiteral("SI000012"));
}

TEST_F(SalesInvoice, ClosingTheListChoosesNothing) {
    frmSICancellation w;
    w.Load();
    // Returning 0 without selecting stands for closing the list.
    modals->next([](QDialog&) { return 0; });
    w.cmdFind_Click();
    EXPECT_TRUE(w.loadedInvoice().isEmpty());
    EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdCancelSI"))->isEnabled());
}

}  // namespace
