/*
 * Tests how charge-slip, credit-memo and adjustment-slip numbers are built and issued. The
 * per-employee series is kept in tbChargeSlipTerminal, and the drug component's series is reached
 * through mdlMain.gDrug. Numbers count as in use when they appear on tbInvStockCard or are
 * registered in tbPharmaIssuedNumber. The Issue functions skip every number in use, register the
 * one they take and move the series on. Which series applies depends on the global employee code,
 * the client code and pharmacy switch 22, all set per test.
 */
#include "TestSupport.h"
#include "common/ChargeSlipNumbers.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "database/procedures/AllProcedures.h"
#include "platform/AppError.h"
#include "platform/db/Procedures.h"

using namespace rv;

namespace {

class SlipNumbers : public rvtest::SessionTest {
protected:
    // Every test must call this first, because it creates the drug component that series() and the
    // Issue functions use. An ASSERT failure here returns only from this helper.
    void open(const QString& fixture = {}) {
        openHospital(fixture);
        mdlMain.gDrug = std::make_shared<libDrug::clsDrug>();
        ASSERT_TRUE(mdlMain.gDrug->InitConnection(hospital->connectionString()));
    }
    void usedAsRefNum(const QString& n) {
        // Marks a number as used by giving it as the RefNum of a stock-card row.
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum, IdNum, ItemID) VALUES (?, '1', 'X')"), {n});
    }
    // Hands back the counters of the component that open() created.
    libDrug::clsChargeslip& series() { return mdlMain.gDrug->Drug().Chargeslip(); }
};

TEST_F(SlipNumbers, PerEmployeeSeriesText) {
    open(QStringLiteral("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES ('1001', 41), ('2002', NULL), "
                        "('3003', 1234567);"));
    const struct {
        const char* employee;
        const char* next;
        const char* counter;
    } cases[] = {{"1001", "C000041M", "000041"}, {"2002", "C000001M", "000001"},
                 {"3003", "C1234567M", "1234567"}, {"4004", "0", "000001"}};
    for (const auto& c : cases) {
        mdlMain.gEmployeeCode = QString::fromLatin1(c.employee);
        EXPECT_EQ(NextChargeSlipNumber(), QString::fromLatin1(c.next)) << c.employee;
        EXPECT_EQ(GetChargeSlipCounter(), QString::fromLatin1(c.counter)) << c.employee;
    }
    mdlMain.gEmployeeCode = QStringLiteral("2002");
    UpdateChargeSlipPerUser();  // Null counts as 1
    // The Null counter was taken as 1, so one update leaves it at 2.
    EXPECT_EQ(NextChargeSlipNumber(), QStringLiteral("C000002M"));
}

TEST_F(SlipNumbers, InUseChecksTrimAndFollowTheClient) {
    open();
    usedAsRefNum(QStringLiteral("0000005"));
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum, CreditMemoNum, ItemID) VALUES ('0000009', 'CM000003', 'X')"));
    // Surrounding spaces are trimmed before the lookup.
    EXPECT_TRUE(IsChargeSlipUsed(QStringLiteral("  0000005 ")));
    EXPECT_FALSE(IsChargeSlipUsed(QStringLiteral("0000006")));
    EXPECT_TRUE(IsCreditMemoUsed(QStringLiteral(" CM000003")));
    // Credit memos are checked only against CreditMemoNum, so "0000009", a RefNum there, counts as
    // free.
    EXPECT_FALSE(IsCreditMemoUsed(QStringLiteral("0000009")));
    mdlMain.gClientCode = QStringLiteral("KQV");
    EXPECT_TRUE(IsChargeSlipUsed(QStringLiteral("0000005")));
    EXPECT_FALSE(IsChargeSlipUsed(QStringLiteral("0000006")));
}

TEST_F(SlipNumbers, DrugComponentSeries) {
    open();
    EXPECT_EQ(series().CurrentDispensingChargeSlip(), QStringLiteral("0000001"));
    series().UpdateDispensingChargeSlip();
    series().UpdateDispensingChargeSlip();
    // A fresh series starts at 0000001, and each update moves it by one.
    EXPECT_EQ(series().CurrentDispensingChargeSlip(), QStringLiteral("0000003"));
    // With a patient key, the key is trimmed and numbered by its own four-digit counter.
    EXPECT_EQ(series().CurrentDispensingChargeSlip(QStringLiteral(" 1001 ")), QStringLiteral("1001-0001"));
    series().UpdateCreditMemo();
    EXPECT_EQ(series().CurrentCreditMemo(), QStringLiteral("CM000002"));
    // Updating the credit memo does not move the adjustment-slip series.
    EXPECT_EQ(series().CurrentAdjustmentSlip(), QStringLiteral("AS000001"));
}

TEST_F(SlipNumbers, IssuingSkipsNumbersInUseAndRegistersTheOneTaken) {
    open();
    usedAsRefNum(QStringLiteral("0000001"));
    usedAsRefNum(QStringLiteral("0000002"));
    EXPECT_EQ(IssueChargeSlipNumber(QStringLiteral("1001")), QStringLiteral("0000003"));
    // The series moved past the number issued.
    EXPECT_EQ(series().CurrentDispensingChargeSlip(), QStringLiteral("0000004"));
    EXPECT_EQ(IssueChargeSlipNumber(QStringLiteral("1001")), QStringLiteral("0000004"));
    // The register rejects a second entry of the same number in one series.
    EXPECT_THROW(conn().execute(QStringLiteral("INSERT INTO tbPharmaIssuedNumber (Series, Number) VALUES ('CS', '0000003')")), AppError);
    // A number registered by a document that is not on the stock card yet is not issued again.
    conn().execute(QStringLiteral("INSERT INTO tbPharmaIssuedNumber (Series, Number) VALUES ('CS', '0000005')"));
    // 0000004 was issued and 0000005 is registered, so the draw lands on 0000006.
    EXPECT_EQ(IssueDispensingSlipNumber(), QStringLiteral("0000006"));
}

TEST_F(SlipNumbers, IssuingUsesThePatientSeriesUnderSwitch22) {
    open(QStringLiteral("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('22', 1);"));
    EXPECT_EQ(IssueChargeSlipNumber(QStringLiteral(" 1001")), QStringLiteral("1001-0001"));
    EXPECT_EQ(IssueChargeSlipNumber(QStringLiteral("1001")), QStringLiteral("1001-0002"));
    // With switch 22 on, patient numbers leave the hospital-wide series unmoved.
    EXPECT_EQ(series().CurrentDispensingChargeSlip(), QStringLiteral("0000001"));
    // The unit-dose slip keeps the series without a patient key.
    EXPECT_EQ(IssueDispensingSlipNumber(), QStringLiteral("0000001"));
}

TEST_F(SlipNumbers, KqvEmployeeWithoutCounterGetsARealNumber) {
    open();
    mdlMain.gClientCode = QStringLiteral("KQV");
    usedAsRefNum(QStringLiteral("0"));  // a slip "0" posted long ago must not stall the draw
    // The KQV client with an employee that has no counter row draws from the per-employee series,
    // and creates the row at 2.
    EXPECT_EQ(IssueChargeSlipNumber(QStringLiteral("1001")), QStringLiteral("C000001M"));
    EXPECT_EQ(NextChargeSlipNumber(), QStringLiteral("C000002M"));
}

TEST_F(SlipNumbers, TheSearchForAFreeNumberIsBounded) {
    open();
    mdlMain.gClientCode = QStringLiteral("KQV");
    // A validation that calls every number used: the draw must give up rather than spin.
    db::Procedures::instance().add({QStringLiteral("sp_Pharma_Validate_Chargeslip"), {{QStringLiteral("@s"), db::ParamType::Text, 30, false}},
                                    [](db::Connection&, db::ProcArgs&) { return db::Recordset({QStringLiteral("x")}, {{1}}); }});
    // The draw throws AppError once its bounded attempts are spent.
    EXPECT_THROW(IssueChargeSlipNumber(QStringLiteral("1001")), AppError);
    // Re-registers the posting procedures before the checks below run.
    database::procedures::registerPostingProcedures();
    // Nothing of the failed draw stays behind.
    EXPECT_EQ(GetChargeSlipCounter(), QStringLiteral("000001"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbChargeSlipTerminal")).toInt(), 0);
}

TEST_F(SlipNumbers, ReturnNumbersShareTheInUseColumn) {
    open();
    conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (RefNum, CreditMemoNum, ItemID) VALUES ('1', 'CM000001', 'X'), "
                                  "('1', 'AS000001', 'X')"));
    // CM000001 and AS000001 already appear in CreditMemoNum, so each series skips its first
    // number.
    EXPECT_EQ(IssueReturnNumber(ReturnDocument::CreditMemo), QStringLiteral("CM000002"));
    EXPECT_EQ(IssueReturnNumber(ReturnDocument::AdjustmentSlip), QStringLiteral("AS000002"));
    EXPECT_EQ(series().CurrentCreditMemo(), QStringLiteral("CM000003"));
}

// A free preferred number (a station's request number) is taken as it is; a used one falls back to the
// series. Either way the series moves on once.
TEST_F(SlipNumbers, APreferredReturnNumberIsTakenWhileFree) {
    open();
    // The preferred number is trimmed before use, and the series still moves from CM000001 to
    // CM000002.
    EXPECT_EQ(IssueReturnNumber(ReturnDocument::CreditMemo, QStringLiteral(" RQ-0101 ")), QStringLiteral("RQ-0101"));
    EXPECT_EQ(series().CurrentCreditMemo(), QStringLiteral("CM000002"));
    EXPECT_EQ(IssueReturnNumber(ReturnDocument::CreditMemo, QStringLiteral("RQ-0101")), QStringLiteral("CM000002"));
    EXPECT_EQ(series().CurrentCreditMemo(), QStringLiteral("CM000003"));
}

}  // namespace
