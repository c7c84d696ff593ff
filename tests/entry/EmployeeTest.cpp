// The employee charge: the employee price table and mark-up group formula, the employee discounts,
// and the window from the look-up to the posted slip with its billing discount line.
#include "OutPatientFixture.h"
#include "charging/EmployeeDiscounts.h"
#include "charging/PricingRules.h"
#include "entry/frmEmployee.h"
#include "platform/db/Connection.h"
#include <QCheckBox>
#include <QComboBox>

using namespace rv;

namespace {

using EmployeeTest = OutPatientFixture;

Currency money(double v) { return Currency::fromDouble(v); }

}  // namespace

// The unit price of an entered item by client, senior discount, mark-up group and out-patient option.
TEST(EmployeePricing, PriceTable) {
    struct Case {
        const char* name;
        const char* client;
        bool senior, markUpGroup, empOut;
        double rate;
        double expectedUnit, expectedReference;
    };
    const Case cases[] = {
        {"KQV senior", "KQV", true, false, false, 20, 40, 50},
        {"KQV plain", "KQV", false, false, false, 20, 50, 50},
        {"KQV mark-up group", "KQV", false, true, false, 0, 140, 145.6},
        {"other senior", "SIRH", true, false, false, 20, 32, 40},
        {"TIRO", "TIRO", false, false, false, 0, 112, 112},
        {"out-patient price", "SIRH", false, false, true, 0, 50, 50},
        {"in-patient price", "SIRH", false, true, false, 0, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PriceContext ctx;
        ctx.clientCode = QString::fromLatin1(c.client);
        ctx.markUpGroup = c.markUpGroup;
        ctx.empOutPrice = c.empOut;
        ctx.employeeRate = c.rate;
        ItemPrices item;
        item.spi = money(40);
        item.spo = money(50);
        item.rateA = money(112);
        item.rateB = money(25);
        item.markupOut = 30;
        item.seniorDiscounted = c.senior;
        const PriceResult r = priceLine(PricingRules::employeeEntry(), ctx, item, 2);
        EXPECT_EQ(r.unit, money(c.expectedUnit));
        EXPECT_EQ(r.reference, money(c.expectedReference));
        EXPECT_EQ(r.amount, money(c.expectedUnit * 2));
    }
}

// The fixed employee price sets the amount; the MDRP price wins over it also when the quantity changes.
TEST(EmployeePricing, FixedAndMdrpAmounts) {
    PriceContext ctx;
    ctx.clientCode = QStringLiteral("SIRH");
    ItemPrices item;
    item.spi = money(20);
    item.fixedEmployee = money(15);
    PriceResult r = priceLine(PricingRules::employeeQuantity(), ctx, item, 3, money(20));
    EXPECT_EQ(r.amountText, QStringLiteral("45.00"));
    item.mdrp = true;
    item.mdrpPrice = money(12.5);
    r = priceLine(PricingRules::employeeQuantity(), ctx, item, 3, money(20));
    EXPECT_EQ(r.unit, money(12.5));
    EXPECT_EQ(r.amountText, QStringLiteral("37.50"));
    EXPECT_TRUE(r.mdrp);
}

TEST(EmployeeDiscounts, Cases) {
    EmployeeDiscount d = employeeTypeA(money(100), 10, false);
    EXPECT_EQ(d.discount, money(10));
    EXPECT_EQ(d.amount, money(90));
    d = employeeTypeA(money(112), 20, true);  // NOXEL: the discount of the amount without VAT
    EXPECT_EQ(d.discount, money(20));
    EXPECT_EQ(d.amount, money(92));
    d = employeeKqv(money(110), 10, 10, 12);
    EXPECT_EQ(d.discount, money(10));
    EXPECT_EQ(d.amount, money(112));
    EXPECT_FALSE(withinCreditLimit(money(100), money(60), money(40)));  // equal to the limit is refused
    EXPECT_TRUE(withinCreditLimit(money(100), money(60), money(39.99)));
    EXPECT_FALSE(withinCreditLimit(Currency(), Currency(), money(1)));
}

// From the look-up to the stock card: type A 10% on one line, the card carries the gross, billing gets
// the discount under the same slip; past the credit limit nothing is written.
TEST_F(EmployeeTest, ChargePostsWithBillingDiscountAndRefusesPastCreditLimit) {
    start(QStringLiteral("SIRH"));
    mdlMain.gEmpCreditLimit = true;
    db::Connection& c = SessionConnection();
    auto w = std::make_unique<frmEmployee>();
    w->Form_Load();
    w->show();
    messages->answer(vbNo);  // not a fringe benefit
    box(*w, "txtIDNum")->setText(QStringLiteral("500020B"));
    w->cmdHospNum_Click();
    ASSERT_EQ(box(*w, "txtAcctNum")->text(), QStringLiteral("E001"));
    addRow(*w, 1, QStringLiteral("10001"), QStringLiteral("BID"), QStringLiteral("10"));
    w->findChild<QCheckBox*>(QStringLiteral("chkTypeA"))->setChecked(true);
    w->chkTypeA_Click();
    auto* cmbA = w->findChild<QComboBox*>(QStringLiteral("cmbA"));
    cmbA->setCurrentIndex(cmbA->findText(QStringLiteral("10% | ED | EMPLOYEE DISCOUNT")));
    w->cmdApplyA_Click();
    const Currency gross = w->document().lines[0].gross;
    EXPECT_EQ(w->totalDiscount(), (gross * 0.10).roundedHalfAwayFromZero(2));
    ASSERT_TRUE(w->Save(0));
    const QString slip = w->lastSlip();
    EXPECT_EQ(Currency::fromVariant(c.scalar(QStringLiteral("SELECT Amount FROM tbInvStockCard WHERE RefNum = ?"), {slip})), gross);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT AcctNum FROM tbInvStockCard WHERE RefNum = ?"), {slip}).toString(), QStringLiteral("E001"));
    EXPECT_EQ(Currency::fromVariant(c.scalar(QStringLiteral("SELECT Amount FROM BILLING..tbBillingDiscount WHERE RefNum = ?"), {slip})),
              w->totalDiscount());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT RevenueID FROM BILLING..tbBillingDiscount WHERE RefNum = ?"), {slip}).toString(),
              QStringLiteral("ED"));
    w->ClearAll();

    // E002 allows 300: a charge past it is refused and writes nothing.
    const int cards = c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")).toInt();
    messages->answer(vbNo);
    box(*w, "txtIDNum")->setText(QStringLiteral("500021B"));
    w->cmdHospNum_Click();
    ASSERT_EQ(box(*w, "txtAcctNum")->text(), QStringLiteral("E002"));
    addRow(*w, 1, QStringLiteral("10002"), QStringLiteral("BID"), QStringLiteral("30"));
    messages->clear();
    EXPECT_FALSE(w->Save(0));
    EXPECT_TRUE(messages->texts().join(u'|').contains(QStringLiteral("exceeds the Total Credit Limit")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")).toInt(), cards);
}
