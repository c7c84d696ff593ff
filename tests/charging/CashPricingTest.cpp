// The cash windows' money: the assessment's VAT and discounts, the cash sale's discounts, change.
#include "charging/CashPricing.h"
#include "TestSupport.h"

using namespace rv;
using namespace rv::cash;

namespace {

// Reads text as an Amount; the cases below show a thousands comma accepted, "abc" read as zero and
// a blank adding nothing to a total.
Amount amt(const char* text) { return Amount::fromText(QString::fromLatin1(text)); }
// Currency's toString drops trailing zeros, so expected values read like "8", "30" and "30.5".
Currency cur(const char* text) { return Currency::fromString(QString::fromLatin1(text)); }

AssessmentDiscount senior() {
    AssessmentDiscount d;
    d.option = DiscountOption::Senior;
    return d;
}
// atCost sets chargeAtCost, which the cases pair with the "At Cost" rate box.
AssessmentDiscount others(const char* name, const char* rateBox, bool atCost = false) {
    AssessmentDiscount d;
    d.option = DiscountOption::Others;
    d.others = QString::fromLatin1(name);
    d.rateBox = QString::fromLatin1(rateBox);
    d.chargeAtCost = atCost;
    return d;
}
AssessmentDiscount none() { return AssessmentDiscount{}; }

// Expected cells are formatted with the row's own CashRounding: exactly two decimals with
// regularVat off, bare values such as "100" with it on.
struct AssessCase {
    const char* name;
    AssessmentDiscount discount;
    bool regularVat, switch106;
    const char* gross;
    double quantity;
    const char* unitCost;
    bool eligible, vatExempt;
    const char *taxable, *vat, *discountCell, *amount, *netUnitPrice;  // as the cells show them; "" = untouched
};

}  // namespace

// The worked example: unit price 56, quantity 2, unit cost 40 (gross 112, cost 80); and its VAT-rule twin.
TEST(CashAssessment, RowsFollowTheirRoadAndRoundAsTheRuleSays) {
    // Senior with switch106: 112 / 1.12 gives taxable 100 and VAT 12, 20% of that is 20 off,
    // amount 80, net unit price 100 / 2 = 50. Without switch106 the 20% comes off 112 (22.40,
    // 89.60). An ineligible item keeps 100 as its amount, a VAT-exempt one gets no VAT and no net
    // unit price, a PW class under Others takes this same road, and quantity 0 leaves the net unit
    // price unset.
    const AssessCase cases[] = {
        {"senior, eligible, VAT out", senior(), false, true, "112", 2, "40", true, false,
         "100.00", "12.00", "20.00", "80.00", "50"},
        {"others 10% on the gross", others("CZ-CASH DISCOUNT", "10"), false, true, "112", 2, "40", true, false,
         "112.00", "0.00", "11.20", "100.80", ""},
        {"others at cost", others("AC-AT COST", "At Cost", true), false, true, "112", 2, "40", true, false,
         "112.00", "0.00", "32.00", "80.00", ""},
        {"others 10% under the VAT rule", others("CZ-CASH DISCOUNT", "10"), true, true, "100", 1, "0", true, false,
         "89.28571", "10.71429", "8.92857", "91.07143", "89.2857"},
        {"none, VAT rule off", none(), false, true, "112", 2, "40", true, false, "112.00", "0.00", "0.00", "112.00", ""},
        {"none, VAT rule on keeps the gross", none(), true, true, "112", 1, "0", false, false,
         "100", "12", "0", "112", "100"},
        {"senior without switch 106: no VAT", senior(), false, false, "112", 2, "40", true, false,
         "112.00", "0.00", "22.40", "89.60", "56"},
        {"senior, item not eligible keeps its taxable", senior(), false, true, "112", 2, "40", false, false,
         "100.00", "12.00", "0.00", "100.00", "50"},
        {"senior, VAT-exempt item", senior(), false, true, "112", 2, "40", true, true,
         "112.00", "0.00", "22.40", "89.60", ""},
        {"a PW code among the others is the senior road", others("PW-PWD DISCOUNT", "20"), false, true, "112", 2, "40",
         true, false, "100.00", "12.00", "20.00", "80.00", "50"},
        {"at cost not above the cost takes nothing", others("AC-AT COST", "At Cost", true), false, true, "80", 2, "40",
         true, false, "80.00", "0.00", "0.00", "80.00", ""},
        {"quantity 0 leaves the unit price", senior(), false, true, "112", 0, "40", true, false,
         "100.00", "12.00", "20.00", "80.00", ""},
    };
    // Others: 10% of 112 is 11.20; at cost the discount is gross minus quantity times unit cost,
    // 112 - 80 = 32, or 0 when the gross is 80. With regularVat, 100 / 1.12 = 89.28571 taxable and
    // 10.71429 VAT, 10% of the taxable is 8.92857 off and the amount is 100 - 8.92857 = 91.07143.
    // With no discount, regularVat on splits 112 into 100 and 12 yet the amount stays 112.
    for (const AssessCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CashRounding rounding{c.regularVat};
        const AssessmentRow row{amt(c.gross), c.quantity, cur(c.unitCost), c.eligible, c.vatExempt};
        // Default AssessmentRates give the same cells as a senior rate of 20 and a VAT of 12 in
        // the next test.
        const AssessedRow r = assessRow(row, c.discount, rounding, c.switch106, AssessmentRates{});
        EXPECT_EQ(rounding.format(r.taxable), QString::fromLatin1(c.taxable));
        EXPECT_EQ(rounding.format(r.vat), QString::fromLatin1(c.vat));
        EXPECT_EQ(rounding.format(r.discount), QString::fromLatin1(c.discountCell));
        EXPECT_EQ(rounding.format(r.amount), QString::fromLatin1(c.amount));
        EXPECT_EQ(r.netUnitPrice ? r.netUnitPrice->toString() : QString(), QString::fromLatin1(c.netUnitPrice));
    }
}

// The senior road takes the hospital's rates: 112.00 with a VAT of 10% and a senior discount of 5% gives
// 101.82 taxable, 10.18 VAT, 5.09 off and 96.73; without switch 106 no VAT is taken out whatever the rate.
TEST(CashAssessment, SeniorRoadTakesTheHospitalsRates) {
    const struct {
        const char* senior;
        const char* vat;
        bool switch106;
        const char* taxable;
        const char* vatCell;
        const char* discount;
        const char* amount;
        const char* netUnitPrice;
    } cases[] = {
        {"20", "12", true, "100.00", "12.00", "20.00", "80.00", "50"},
        {"5", "10", true, "101.82", "10.18", "5.09", "96.73", "50.9091"},
        {"5", "10", false, "112.00", "0.00", "5.60", "106.40", "56"},
        {"0", "0", true, "112.00", "0.00", "0.00", "112.00", "56"},
    };
    // The net unit price 50.9091 is 101.81818 / 2, taken from the taxable before its two-decimal
    // rounding; 101.82 / 2 would be 50.91.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.senior) + "/" + c.vat);
        // Senior rate first, VAT rate second.
        const AssessmentRates rates{Rate::fromText(QString::fromLatin1(c.senior)), Rate::fromText(QString::fromLatin1(c.vat))};
        const AssessedRow r = assessRow({amt("112"), 2, cur("40"), true, false}, senior(), CashRounding{false}, c.switch106, rates);
        EXPECT_EQ(QStringList({r.taxable.fixed(2), r.vat.fixed(2), r.discount.fixed(2), r.amount.fixed(2),
                               r.netUnitPrice ? r.netUnitPrice->toString() : QString()}),
                  QStringList({c.taxable, c.vatCell, c.discount, c.amount, c.netUnitPrice}));
    }
}

TEST(CashAssessment, RoundingIsHalfEvenAtTwoOrFiveDecimals) {
    const struct {
        const char* in;
        bool regularVat;
        const char* out;
    } cases[] = {
        {"0.125", false, "0.12"}, {"0.375", false, "0.38"}, {"2.5", false, "2.50"},
        {"0.000125", true, "0.00012"}, {"0.000135", true, "0.00014"}, {"80", true, "80"},
        {"1,234.505", false, "1234.50"}, {"abc", false, "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const CashRounding r{c.regularVat};
        EXPECT_EQ(r.format(r.round(amt(c.in))), QString::fromLatin1(c.out));
    }
    // totalOf gives 0.125 + 0.25 = 0.375 as 0.38, and a blank amount counts as zero.
    EXPECT_EQ(totalOf({amt("0.125"), amt("0.25")}).plain(), QStringLiteral("0.38"));
    EXPECT_EQ(totalOf({amt("80"), amt("")}).plain(), QStringLiteral("80"));
}

// While the option is Others the rate box is read, percent sign or not; None gives zero whatever
// the box holds; Unchosen takes the percent list, yet a blank rate box still gives zero.
TEST(CashAssessment, OtherRateComesFromTheLayoutAndOption) {
    AssessmentDiscount d = others("CZ-CASH DISCOUNT", "12.5%");
    EXPECT_EQ(d.otherRate().value, cur("12.5"));
    d.option = DiscountOption::None;
    EXPECT_TRUE(d.otherRate().isZero());
    d.option = DiscountOption::Unchosen;
    d.percentList = QStringLiteral("5%");
    EXPECT_EQ(d.otherRate().value, cur("5"));
    d.rateBox.clear();  // a blank rate box is rate 0 whatever the list says
    EXPECT_TRUE(d.otherRate().isZero());

    // In the check-box layout the percent list gives the rate and the class text decides isSenior.
    AssessmentDiscount boxes;
    boxes.layout = DiscountLayout::CheckBoxes;
    boxes.classText = QStringLiteral("CZ-CASH DISCOUNT");
    boxes.percentList = QStringLiteral("10.00");
    EXPECT_EQ(boxes.otherRate().value, cur("10"));
    EXPECT_FALSE(boxes.isSenior());
    boxes.classText = QStringLiteral("CF-SENIOR CITIZENS DISCOUNT");
    EXPECT_TRUE(boxes.isSenior());

    // For client XEB with the option unchosen and no percent list, the rate box's 10 is used.
    AssessmentDiscount xeb = others("CZ-CASH DISCOUNT", "10");
    xeb.clientCode = QStringLiteral("XEB");
    xeb.option = DiscountOption::Unchosen;
    EXPECT_EQ(xeb.otherRate().value, cur("10"));
}

// The third argument is the total's text, quoted in the message. Blank input only asks to keep
// focus silently; non-numeric and negative input is refused; a refund equal to the total is
// accepted, one cent above it is not.
TEST(CashAssessment, RefundIsNumericNotNegativeAndNotAboveTheTotal) {
    const Amount total = amt("100");
    EXPECT_TRUE(checkRefund(QStringLiteral(""), total, QStringLiteral("100")).keepFocusSilently);
    EXPECT_EQ(checkRefund(QStringLiteral("12abc"), total, QStringLiteral("100")).message,
              QStringLiteral("<12abc> is not a valid number."));
    EXPECT_FALSE(checkRefund(QStringLiteral("-5"), total, QStringLiteral("100")).accepted);
    EXPECT_EQ(checkRefund(QStringLiteral("100.01"), total, QStringLiteral("100")).message,
              QStringLiteral("Refund must be less than or equal to the current net amount (100)."));
    const RefundCheck ok = checkRefund(QStringLiteral("1,000.50"), amt("2000"), QStringLiteral("2000"));
    EXPECT_TRUE(ok.accepted);
    EXPECT_EQ(ok.refund.plain(), QStringLiteral("1000.5"));
    EXPECT_TRUE(checkRefund(QStringLiteral("100"), total, QStringLiteral("100")).accepted);
}

TEST(CashSale, LinesAreDiscountedFromTheRightPrice) {
    // Reading the cases: in-patient price 10.00, cash price 12.35, cost 8.00, quantity 3; the
    // options run at-cost, senior, employee, senior rate, employee rate, typed rate.
    const CashSaleLine line{cur("10.00"), cur("12.35"), cur("8.00"), 3, true, false};
    const struct {
        const char* name;
        CashSaleOptions options;
        bool typed;
        const char *unit, *amount;
        bool discounted;
    } cases[] = {
        {"no discount: the cash price", {}, false, "12.35", "37.05", false},
        {"senior: off the in-patient price", {false, true, false, Rate::of(20), Rate::of(10), {}}, false, "8", "24", true},
        {"employee: off the cash price", {false, false, true, Rate::of(20), Rate::of(10), {}}, false, "11.12", "33.35",
         true},
        {"senior wins over employee", {false, true, true, Rate::of(20), Rate::of(10), {}}, false, "8", "24", true},
        {"at cost with senior", {true, true, false, Rate::of(20), {}, {}}, false, "6.4", "19.2", true},
        {"typed rate on an unselected row resets it", {false, true, false, {}, {}, Rate::of(50)}, true, "12.35",
         "37.05", false},
    };
    // No discount: 3 x 12.35 = 37.05. Senior takes 20% off 10.00, giving 8 and 24, and beats
    // employee. Employee takes 10% off the cash price: unit 11.115 shows as 11.12, but the amount
    // is 37.05 x 0.9 = 33.345, giving 33.35, not 3 x 11.12. At cost with senior takes 20% off the
    // cost, giving 6.4 and 19.2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CashSalePrice p = priceCashSaleLine(line, c.options, c.typed);
        EXPECT_EQ(p.unit.toString(), QString::fromLatin1(c.unit));
        EXPECT_EQ(p.amount.toString(), QString::fromLatin1(c.amount));
        EXPECT_EQ(p.discounted, c.discounted);
    }
    CashSaleLine picked = line;
    picked.selected = true;
    // The typed rate that was reset on the unselected row applies once the row is selected.
    const CashSalePrice typed = priceCashSaleLine(picked, {false, false, true, {}, {}, Rate::fromText("50%")}, true);
    EXPECT_EQ(typed.amount.toString(), QStringLiteral("18.53"));  // 37.05 / 2 = 18.525, half away from zero
}

TEST(CashSale, TypeDiscountsTakeWholeRatesAndNeverCompound) {
    const struct {
        const char* name;
        TypeDiscount d;
        const char *amount, *discount, *net;
    } cases[] = {
        {"type B 10 then 5", {false, {}, Rate::of(10), Rate::of(5)}, "200", "29", "171"},
        {"type A 20", {true, Rate::of(20), {}, {}}, "200", "40", "160"},
        {"a rate of 2.5 is 2", {true, Rate::of(2.5), {}, {}}, "100", "2", "98"},
        {"a rate of 3.5 is 4", {true, Rate::of(3.5), {}, {}}, "100", "4", "96"},
        {"shown with two decimals", {true, Rate::of(7), {}, {}}, "12.35", "0.86", "11.49"},
    };
    // The first field picks type A with the second as its rate, else type B applies the third then
    // the fourth. Rates round half-even to whole percents. Type B: 10% of 200 is 20, then 5% of
    // the remaining 180 is 9, so 29 off and 171 net; 7% of 12.35 = 0.8645 shows as 0.86.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TypeDiscounted r = applyTypeDiscount(cur(c.amount), c.d);
        EXPECT_EQ(r.discount.toString(), QString::fromLatin1(c.discount));
        EXPECT_EQ(r.net.toString(), QString::fromLatin1(c.net));
    }
}

TEST(CashSale, QuarterRoundingChangeAndRates) {
    const struct {
        const char *in, *out;
    } quarters[] = {{"12.10", "12.25"}, {"12.26", "12.5"}, {"12.80", "13"}, {"12", "12"}, {"30.30", "30.5"}};
    // Rounds up to the next quarter and leaves whole quarters unchanged: 12.10 to 12.25, 12.26 to
    // 12.5, 12.80 to 13.
    for (const auto& q : quarters) EXPECT_EQ(roundUpToQuarter(cur(q.in)).toString(), QString::fromLatin1(q.out)) << q.in;

    // Change is tendered minus due, 1500 - 1234.50 = 265.5; covered holds when the tendered sum
    // reaches the due one, an exact payment included.
    EXPECT_EQ(changeFor(cur("1500"), cur("1234.50")).change.toString(), QStringLiteral("265.5"));
    EXPECT_TRUE(changeFor(cur("1234.50"), cur("1234.50")).covered);
    EXPECT_FALSE(changeFor(cur("1000"), cur("1234.50")).covered);

    // 99.99% is acceptable, 100 and -1 are not; unreadable text is rate zero.
    EXPECT_TRUE(Rate::fromText("99.99%").acceptable());
    EXPECT_FALSE(Rate::fromText("100").acceptable());
    EXPECT_FALSE(Rate::fromText("-1").acceptable());
    EXPECT_TRUE(Rate::fromText("abc").isZero());
}

// The replacement's amounts: quantity x price read at two decimals and taken up to the quarter; its type A
// discount and net each up to the quarter (a 2.5% rate taken as 2%).
TEST(CashReplacement, AmountsAndTypeAGoUpToTheQuarter) {
    const struct {
        const char* price;
        double quantity;
        const char* amount;
    } amounts[] = {{"10.10", 3, "30.5"}, {"10.00", 3, "30"}, {"10.01", 1, "10.25"}, {"3.25", 3, "9.75"}, {"0.333", 3, "1"}};
    // The price is read at two decimals before multiplying: 0.333 becomes 0.33, times 3 is 0.99,
    // up to 1.
    for (const auto& a : amounts)
        EXPECT_EQ(replacementAmount(cur(a.price), a.quantity).toString(), QString::fromLatin1(a.amount)) << a.price << " x " << a.quantity;

    const struct {
        const char* amount;
        double rate;
        const char *discount, *net;
    } typeA[] = {{"10.10", 5, "0.75", "9.5"}, {"100", 10, "10", "90"}, {"200", 20, "40", "160"}, {"9.75", 2.5, "0.25", "9.5"}};
    // The discount goes up to the quarter, then the net is the amount minus it, again up to the
    // quarter: 5% of 10.10 = 0.505 becomes 0.75, and 10.10 - 0.75 = 9.35 becomes 9.5; 2% of 9.75 =
    // 0.195 becomes 0.25.
    for (const auto& t : typeA) {
        SCOPED_TRACE(t.amount);
        const TypeDiscounted once = replacementTypeA(cur(t.amount), Rate::of(t.rate));
        EXPECT_EQ(once.discount.toString(), QString::fromLatin1(t.discount));
        EXPECT_EQ(once.net.toString(), QString::fromLatin1(t.net));
    }
}
