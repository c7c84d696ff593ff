/*
 * Exercises two cash windows against a test database. The discount-rate window parses typed rates,
 * refuses any out of range, and pushes saved rates into the session globals and assessment
 * pricing. The next-slip-number window normalises a typed number, refuses malformed, duplicate or
 * lower numbers, and stores the counter. Shown messages are checked through the shared message
 * recorder.
 */
#include "TestSupport.h"
#include "cash/frmBuildDiscount.h"
#include "cash/frmChangeInvoiceNumber.h"
#include "charging/CashAdmin.h"
#include "charging/CashAssessment.h"
#include "charging/Counters.h"
#include "common/mdlMain.h"
#include "platform/db/Connection.h"
#include <QLineEdit>

using namespace rv;

namespace {

class CashWindows : public rvtest::SessionTest {
protected:
    // Runs the base session set-up first, then opens the hospital, so every test starts with both
    // in place.
    void SetUp() override {
        SessionTest::SetUp();
        openHospital();
    }
};

TEST_F(CashWindows, RatesAreReadAsNumbersRefusedOutsideRangeAndApplyAtOnce) {
    const struct {
        const char* typed;
        double stored;  // -1: refused
    } cases[] = {{"12.5", 12.5}, {"12%", 12}, {"  20  ", 20}, {"0", 0}, {"100", 100}, {".5", 0.5},
                 {"abc", -1},    {"", -1},    {"101", -1},    {"-5", -1}, {"12x", -1}};
    for (const auto& c : cases) {
        // A trailing percent sign and surrounding blanks are accepted, and 0 and 100 are both in
        // range. A value of 101, a negative, or trailing letters are refused.
        const auto v = cashadmin::ReadRate(QString::fromLatin1(c.typed));
        if (c.stored < 0) {
            EXPECT_FALSE(v.has_value()) << c.typed;
        } else {
            ASSERT_TRUE(v.has_value()) << c.typed;
            EXPECT_EQ(*v, c.stored) << c.typed;
        }
    }
    // An empty table shows zeros; a refused VAT keeps the window open and stores nothing.
    frmBuildDiscount w;
    w.Load();
    // Looks up the window's text boxes by object name, so a renamed box fails here as a null
    // pointer.
    auto box = [&](const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    for (const char* name : {"txtCash", "txtEmployee", "txtSC", "txtVAT"}) EXPECT_EQ(box(name)->text(), QStringLiteral("0"));
    box("txtCash")->setText(QStringLiteral("5"));
    box("txtEmployee")->setText(QStringLiteral("10%"));
    box("txtSC")->setText(QStringLiteral("20"));
    box("txtVAT")->setText(QStringLiteral("abc"));
    // With VAT refused, none of the four rates is stored. The table stays empty even though the
    // other three were valid.
    w.cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("VAT rate must be a number from 0 to 100.")));
    EXPECT_TRUE(w.CancelledForm);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaDiscountType")).toInt(), 0);
    box("txtVAT")->setText(QStringLiteral("12"));
    w.cmdSave_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Data successfully saved.")));
    EXPECT_FALSE(w.CancelledForm);
    // Saving writes straight into the session globals, with the percent sign dropped from the
    // employee rate.
    EXPECT_EQ(mdlMain.gCashRate, 5);
    EXPECT_EQ(mdlMain.gEmployeeRate, 10);
    EXPECT_EQ(mdlMain.gSeniorCitizenRate, 20);
    EXPECT_EQ(mdlMain.gVATRate, 12);
    // Saved again: still one row.
    frmBuildDiscount again;
    again.Load();
    // Saving unchanged values a second time updates the existing row rather than adding another.
    // The reloaded employee rate shows as 10 without its percent sign.
    again.cmdSave_Click();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbPharmaDiscountType")).toInt(), 1);
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("txtEmployee"))->text(), QStringLiteral("10"));
    // New rates price the assessment's next senior row at once, and the line reports the rate it took.
    frmBuildDiscount changed;
    changed.Load();
    changed.findChild<QLineEdit*>(QStringLiteral("txtSC"))->setText(QStringLiteral("5"));
    changed.findChild<QLineEdit*>(QStringLiteral("txtVAT"))->setText(QStringLiteral("10"));
    // The senior rate drops from 20 to 5 and VAT from 12 to 10, and the assessment below must use
    // these without reloading.
    changed.cmdSave_Click();
    cash::AssessmentDiscount senior;
    senior.option = cash::DiscountOption::Senior;
    const cash::AssessedRow r =
        cash::assessRow({cash::Amount::fromText(QStringLiteral("112")), 2, Currency::fromString(QStringLiteral("40")), true, false},
                        senior, cash::CashRounding{false}, true);
    // 96.73 is what the row gives with the rates just saved, not with those saved earlier.
    EXPECT_EQ(r.amount.fixed(2), QStringLiteral("96.73"));
    cash::RowDiscountInput in;
    in.discount = senior;
    EXPECT_EQ(cash::GetRowDiscountInfo(in).rate, Currency::fromString(QStringLiteral("5")));
    // Clears the assessment rates set above so other tests are not priced with them.
    cash::setAssessmentRates({});
}

TEST_F(CashWindows, NextSlipNumberWindowNormalisesRefusesAndStores) {
    // Slip 90 exists under revenue PH and 91 only under OR, so 90 counts as taken while 91 is free
    // for PH.
    conn().execute(QStringLiteral("INSERT INTO BILLING..tbCashAssessment (RefNum, RevenueID) VALUES ('PH000090', 'PH'), ('PH00000091', 'OR')"));
    frmChangeInvoiceNumber w;
    w.SlipNumber = QStringLiteral(" PH00000001 ");
    w.Load();
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtCashNumber"));
    // Load trims the blanks around the slip number it is given.
    EXPECT_EQ(box->text(), QStringLiteral("PH00000001"));
    const struct {
        const char* typed;
        const char* message;
    } refused[] = {{"", "Cash slip number is not valid. Pls Check!"},
                   {"PHX1", "Cash slip number is not valid. Pls Check!"},
                   {"PH1234567890", "Cash slip number is not valid. Pls Check!"},
                   {"90", "Cash slip number already exists! Please check your series number."}};
    // Each refusal keeps the window open. The message log is cleared so the next case sees only
    // its own message.
    for (const auto& r : refused) {
        box->setText(QString::fromLatin1(r.typed));
        w.cmdOk_Click();
        EXPECT_TRUE(messages->shown(QString::fromLatin1(r.message))) << r.typed;
        EXPECT_TRUE(w.CancelledForm) << r.typed;
        messages->clear();
    }
    // None of the refusals moved the counter.
    EXPECT_EQ(counters::PeekPreNumberedSlip(), QStringLiteral("PH00000000"));
    box->setText(QStringLiteral("ph91"));  // used only under another revenue code
    w.cmdOk_Click();
    EXPECT_FALSE(w.CancelledForm);
    // The accepted number is upper-cased and padded to eight digits, and the counter stores its
    // numeric part.
    EXPECT_EQ(w.SlipNumber, QStringLiteral("PH00000091"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT PreNumberAssessment FROM BILLING..tbAssessmentNum")).toInt(), 91);
}

TEST_F(CashWindows, NextSlipNumberCannotGoBackBelowSlipsAlreadyIssued) {
    conn().execute(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET PreNumberAssessment = 50"));
    {
        db::Transaction t(conn());
        // Starting from 50, two draws issue slips above it, so 51 is no longer above the last slip
        // issued.
        counters::DrawPreNumberedSlip();
        counters::DrawPreNumberedSlip();
        t.commit();
    }
    frmChangeInvoiceNumber w;
    w.Load();
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtCashNumber"));
    box->setText(QStringLiteral("51"));
    w.cmdOk_Click();
    EXPECT_TRUE(messages->shown(QStringLiteral("Cash slip number is not above the last slip issued! Please check your series number.")));
    // The refusal leaves the counter where the two draws put it.
    EXPECT_EQ(counters::PeekPreNumberedSlip(), QStringLiteral("PH00000052"));
}

}  // namespace
