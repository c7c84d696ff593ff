#include "charging/PricingRules.h"
#include "platform/Vb.h"

namespace rv {

using namespace pricing;

ShownMoney showMoney(Currency value, const QString& pattern) {
    if (pattern.isEmpty()) return {value, vb::plain(value.toDouble())};
    const Currency shown = value.roundedHalfAwayFromZero(2);
    return {shown, vb::moneyText(value, pattern)};
}

namespace {

bool client(const PriceContext& c, const char* code) { return c.clientCode == QLatin1String(code); }

bool holds(When w, const PriceContext& c, const ItemPrices& item) {
    switch (w) {
    case When::Always: return true;
    case When::RoomMarkup: return c.socializePricing && c.roomMarkup != 0;
    case When::MarkupGroup: return c.markUpGroup;
    case When::FayrCompany: return client(c, "FAYR") && c.company;
    case When::TorvenaPricing: return c.torvenaPricing;
    case When::OutPrice: return c.opdPrice || c.outPriceAccount;
    case When::OutPriceAccount: return c.outPriceAccount;
    case When::InPriceAccount: return !c.outPriceAccount;
    case When::TorviClassI: return client(c, "TORVI") && c.accountClass == QStringLiteral("I");
    case When::TiroClassed: return client(c, "TIRO") && !c.accountClass.isEmpty();
    case When::FixedCharge: return !item.fixedCharge.isZero();
    case When::Hmo: return c.hmoPrices && c.hmo;
    case When::Va: return c.vaPrices && c.va;
    case When::Mdrp: return item.mdrp;
    case When::VatExempt: return c.vatExemptPrices && item.vatExempt;
    case When::QiveHmoOrEr: return client(c, "QIVE") && (c.hmo || c.er);
    case When::FixedPrice: return item.fixedPrice > Currency();
    case When::TorvenaCash: return c.torvenaPricing && (c.torvena || c.torvenaTicked);
    case When::HmoMarkup: return c.hmoMarkup && c.hmo;
    case When::HmoMarkupOn: return c.hmoMarkup;
    case When::DialysisTicked: return c.dialysisTicked;
    case When::InPatientTicked: return c.inPatientTicked;
    case When::VatExemptIn: return c.vatExemptPrices && c.vatExemptInPrice && item.vatExempt;
    case When::Kqv: return client(c, "KQV");
    case When::Tiro: return client(c, "TIRO");
    case When::SeniorDiscounted: return item.seniorDiscounted;
    case When::EmpOutPrice: return c.empOutPrice;
    case When::FixedEmployee: return !item.fixedEmployee.isZero();
    }
    return false;
}

bool takesRate(Price p) { return p == Price::SpiLessRate || p == Price::SpoLessRate || p == Price::EmpOutOrInLessRate; }

Currency markedUp(Currency base, double percent) { return (base + base * (percent / 100)).roundedHalfAwayFromZero(2); }

Currency valueOf(Price p, const PriceContext& c, const ItemPrices& item, Currency unit) {
    switch (p) {
    case Price::None:
    case Price::Unit: return unit;
    case Price::RoomMarkup: {
        const Currency base = client(c, "ZOT") ? item.averageCost : item.spi;
        return base * (c.roomMarkup / 100) + base;
    }
    case Price::RateAMarkupIn: return markedUp(item.rateA, item.markupIn);
    case Price::RateAMarkupOut: return markedUp(item.rateA, item.markupOut);
    case Price::RateB: return item.rateB;
    case Price::Spi: return item.spi;
    case Price::Spo: return item.spo;
    case Price::TorvenaOrSpi: return c.torvena ? item.torvenaPrice : item.spi;
    case Price::TorvenaOrSpo: return c.torvena ? item.torvenaPrice : item.spo;
    case Price::Fixed: return item.fixedCharge;
    case Price::Hmo: return item.hmoPrice;
    case Price::Va: return item.vaPrice;
    case Price::Mdrp: return item.mdrpPrice;
    case Price::UnitLessVat: return unit / 1.12;
    case Price::FixedPrice: return item.fixedPrice;
    case Price::Torvena: return item.torvenaPrice;
    case Price::RateAMarkupInExact: return item.rateA + item.rateA * (item.markupIn / 100);
    case Price::RateAMarkupOutExact: return item.rateA + item.rateA * (item.markupOut / 100);
    case Price::SpiLessRate: return lessRate(item.spi, c.employeeRate);
    case Price::SpoLessRate: return lessRate(item.spo, c.employeeRate);
    case Price::EmpOutOrIn: return c.empOutPrice ? item.spo : item.spi;
    case Price::EmpOutOrInLessRate: return lessRate(c.empOutPrice ? item.spo : item.spi, c.employeeRate);
    case Price::RateA: return item.rateA;
    case Price::MarkupGroupUnit: {
        // The base is read back from its text (15 significant digits), the result from "########0.00".
        const double base = QString::number(item.rateA.toDouble() / 1.12, 'g', 15).toDouble();
        const double marked = base + base * item.rateB.toDouble() / 100;
        return Currency::fromDouble(marked + marked * 0.12).roundedHalfAwayFromZero(2);
    }
    case Price::FixedEmployee: return item.fixedEmployee;
    }
    return unit;
}

}  // namespace

Currency lessRate(Currency price, double percent) { return price - price * (percent / 100); }

PriceResult priceLine(const RuleList& rules, const PriceContext& c, const ItemPrices& item, double quantity, Currency currentUnit) {
    PriceResult r;
    // The value later steps read is the one the window shows: a patterned price is read back rounded.
    Currency unit = currentUnit;
    r.unit = currentUnit;
    r.unitText = currentUnit.toString();
    for (const UnitRule& rule : rules.cascade) {
        if (!holds(rule.when, c, item) || !holds(rule.also, c, item)) continue;
        const ShownMoney u = showMoney(valueOf(rule.unit, c, item, unit), rule.pattern);
        unit = u.value;
        r.unit = u.value;
        r.unitText = u.text;
        const ShownMoney ref = rule.reference == Price::Unit ? u : showMoney(valueOf(rule.reference, c, item, unit), QString());
        r.reference = ref.value;
        r.referenceText = ref.text;
        r.rateOff = takesRate(rule.unit);
        break;
    }
    r.fixedCharge = !item.fixedCharge.isZero();
    for (const Override& o : rules.overrides) {
        if (!holds(o.when, c, item)) continue;
        if (o.unit != Price::None) {
            const ShownMoney u = showMoney(valueOf(o.unit, c, item, unit), o.unitPattern);
            unit = u.value;
            r.unit = u.value;
            r.unitText = u.text;
        }
        if (o.amount != Price::None) {
            const Currency v = valueOf(o.amount, c, item, unit);
            const ShownMoney a = showMoney(o.timesQuantity ? v * quantity : v, o.amountPattern);
            r.amount = a.value;
            r.amountText = a.text;
        }
        // Another price or amount put in place of the rate's: the line no longer carries the rate.
        if (o.unit != Price::None || (o.amount != Price::None && o.amount != Price::Unit)) r.rateOff = false;
        if (o.when == When::Mdrp) r.mdrp = true;
        if (o.when == When::FixedEmployee) r.fixedCharge = true;
    }
    return r;
}

namespace PricingRules {

namespace {
const QString plain;
const QString p0 = QStringLiteral("###0.00");
const QString p5 = QStringLiteral("#####0.00");
const QString p6 = QStringLiteral("######0.00");
const QString p7 = QStringLiteral("#######0.00");
const QString pDot = QStringLiteral("######.00");
constexpr When A = When::Always;
}  // namespace

// Item entered in the manual in-patient window. The HMO and VA prices go into the amount as they
// are: the quantity is still empty there, and its commit computes the amount again.
const RuleList& inPatientEntry() {
    static const RuleList l{
        QStringLiteral("inPatientEntry"),
        {{When::RoomMarkup, A, Price::RoomMarkup, p5, Price::Unit},
         {When::MarkupGroup, A, Price::RateAMarkupIn, p7, Price::Spi},
         {When::FayrCompany, A, Price::RateB, plain, Price::Spi},
         {When::TorvenaPricing, A, Price::TorvenaOrSpi, plain, Price::Spi},
         {A, A, Price::Spi, plain, Price::Spi}},
        {{A, Price::None, plain, Price::Unit, true, p6},
         {When::FixedCharge, Price::None, plain, Price::Fixed, true, p6},
         {When::Hmo, Price::Hmo, p6, Price::Hmo, false, p6},
         {When::Va, Price::Va, p6, Price::Va, false, p6},
         {When::Mdrp, Price::Mdrp, plain, Price::Unit, true, p6}},
    };
    return l;
}

// Quantity committed in the manual in-patient window: HMO and VA win over the fixed charge, which
// wins over the unit price; there is no MDRP step.
const RuleList& inPatientQuantity() {
    static const RuleList l{
        QStringLiteral("inPatientQuantity"),
        {},
        {{A, Price::None, plain, Price::Unit, true, p0},
         {When::FixedCharge, Price::None, plain, Price::Fixed, true, p0},
         {When::Hmo, Price::None, plain, Price::Hmo, true, p6},
         {When::Va, Price::None, plain, Price::Va, true, p6}},
    };
    return l;
}

// A request line loaded in the in-patient request window: no Torvena rule; the amount of a fixed-charge
// item is the fixed charge, and the MDRP price wins over everything.
const RuleList& inPatientRequestLoad() {
    static const RuleList l{
        QStringLiteral("inPatientRequestLoad"),
        {{When::RoomMarkup, A, Price::RoomMarkup, plain, Price::Spo},
         {When::MarkupGroup, A, Price::RateAMarkupIn, p7, Price::Spo},
         {When::FayrCompany, A, Price::RateB, plain, Price::Spo},
         {A, A, Price::Spi, plain, Price::Spo}},
        {{A, Price::None, plain, Price::Unit, true, p5},
         {When::FixedCharge, Price::None, plain, Price::Fixed, true, p5},
         {When::Hmo, Price::Hmo, plain, Price::Hmo, true, p6},
         {When::Va, Price::Va, plain, Price::Va, true, p6},
         {When::Mdrp, Price::Mdrp, plain, Price::Unit, true, p6}},
    };
    return l;
}

// A take-home line as loaded: the requested quantity at the cascade's price; a mark-up group's amount
// keeps one more digit before the point, and a fixed charge sets the amount whatever the unit price.
const RuleList& takeHomeLoad() {
    static const RuleList l{
        QStringLiteral("takeHomeLoad"),
        {{When::RoomMarkup, A, Price::RoomMarkup, plain, Price::Spo},
         {When::MarkupGroup, A, Price::RateAMarkupIn, p7, Price::Spo},
         {When::FayrCompany, A, Price::RateB, plain, Price::Spo},
         {A, A, Price::Spi, plain, Price::Spo}},
        {{A, Price::None, plain, Price::Unit, true, p5},
         {When::MarkupGroup, Price::None, plain, Price::Unit, true, p6},
         {When::FixedCharge, Price::None, plain, Price::Fixed, true, p5}},
    };
    return l;
}

// A take-home line's issued quantity committed, or an item entered on a line with a quantity.
const RuleList& takeHomeQuantity() {
    static const RuleList l{
        QStringLiteral("takeHomeQuantity"),
        {},
        {{A, Price::None, plain, Price::Unit, true, pDot}, {When::FixedCharge, Price::None, plain, Price::Fixed, true, p5}},
    };
    return l;
}

// Issued quantity committed on a request line. The MDRP amount uses the item's MDRP price, also after
// a substitution (the unit price then is the substitute's cascade price).
const RuleList& inPatientRequestQuantity() {
    static const RuleList l{
        QStringLiteral("inPatientRequestQuantity"),
        {},
        {{A, Price::None, plain, Price::Unit, true, pDot},
         {When::FixedCharge, Price::None, plain, Price::Fixed, true, p5},
         {When::Hmo, Price::None, plain, Price::Hmo, true, p6},
         {When::Va, Price::None, plain, Price::Va, true, p6},
         {When::Mdrp, Price::None, plain, Price::Mdrp, true, pDot}},
    };
    return l;
}

// Item entered in the manual out-patient window. A non-Torvena patient under the Torvena option gets
// the out-patient selling price (the line would otherwise carry no price at all).
const RuleList& outPatientEntry() {
    static const RuleList l{
        QStringLiteral("outPatientEntry"),
        {{When::OutPrice, A, Price::Spo, plain, Price::Spo},
         {When::MarkupGroup, A, Price::RateAMarkupIn, p7, Price::Spi},
         {When::FayrCompany, A, Price::RateB, plain, Price::Spi},
         {When::TorvenaPricing, A, Price::TorvenaOrSpo, plain, Price::Spi},
         {When::TorviClassI, A, Price::Spi, plain, Price::Spi},
         {When::TiroClassed, A, Price::Spi, plain, Price::Spi},
         {A, A, Price::Spo, plain, Price::Spi}},
        {{A, Price::None, plain, Price::Unit, true, p0},
         {When::QiveHmoOrEr, Price::Spi, plain, Price::Spi, true, p6},
         {When::FixedCharge, Price::None, plain, Price::Fixed, true, p0},
         {When::VatExempt, Price::None, plain, Price::UnitLessVat, true, p0},
         {When::Hmo, Price::Hmo, p6, Price::Hmo, true, p6},
         {When::Va, Price::Va, p6, Price::Va, true, p6},
         {When::Mdrp, Price::Mdrp, plain, Price::Unit, true, p6}},
    };
    return l;
}

// Quantity committed in the manual out-patient window: no QIVE and no MDRP step; an MDRP line keeps
// the MDRP unit price it got at entry.
const RuleList& outPatientQuantity() {
    static const RuleList l{
        QStringLiteral("outPatientQuantity"),
        {},
        {{A, Price::None, plain, Price::Unit, true, p0},
         {When::FixedCharge, Price::None, plain, Price::Fixed, true, p0},
         {When::VatExempt, Price::None, plain, Price::UnitLessVat, true, p0},
         {When::Hmo, Price::None, plain, Price::Hmo, true, pDot},
         {When::Va, Price::None, plain, Price::Va, true, pDot}},
    };
    return l;
}

// A substitute taken on a row at the over-stock question: the substitution's own order (the Torvena
// price before the mark-up group), the substitute's MDRP price as at entry; the quantity commit then
// computes the amount.
const RuleList& outPatientSubstitute() {
    static const RuleList l{
        QStringLiteral("outPatientSubstitute"),
        {{When::OutPrice, A, Price::Spo, plain, Price::Unit},
         {When::TorvenaPricing, A, Price::TorvenaOrSpo, plain, Price::Spi},
         {When::MarkupGroup, A, Price::RateAMarkupIn, p7, Price::Spi},
         {When::FayrCompany, A, Price::RateB, plain, Price::Spi},
         {When::TorviClassI, A, Price::Spi, plain, Price::Spi},
         {A, A, Price::Spo, plain, Price::Spi}},
        {{When::Mdrp, Price::Mdrp, plain, Price::None, false, plain}},
    };
    return l;
}

namespace {
// The out-patient request window's unit cascade; the scan-change path differs and is not here.
std::vector<UnitRule> outPatientRequestCascade(const QString& groupPattern) {
    return {{When::OutPriceAccount, When::MarkupGroup, Price::RateAMarkupOut, groupPattern, Price::Spi},
            {When::OutPriceAccount, When::FayrCompany, Price::RateB, plain, Price::Spi},
            {When::OutPriceAccount, A, Price::Spo, plain, Price::Spi},
            {When::MarkupGroup, A, Price::RateAMarkupIn, groupPattern, Price::Spi},
            {When::FayrCompany, A, Price::RateB, plain, Price::Spi},
            {When::TorviClassI, A, Price::Spi, plain, Price::Spi},
            {A, A, Price::Spo, plain, Price::Spi}};
}
}  // namespace

// A line loaded in the out-patient request window. Under the mark-up group the amount is the
// MarkupIn price even where the unit shows the MarkupOut price; a fixed charge comes first.
const RuleList& outPatientRequestLoad() {
    static const RuleList l{
        QStringLiteral("outPatientRequestLoad"),
        outPatientRequestCascade(p6),
        {{A, Price::None, plain, Price::Unit, true, p5},
         {When::MarkupGroup, Price::None, plain, Price::RateAMarkupIn, true, p5},
         {When::FixedCharge, Price::None, plain, Price::Fixed, true, p5},
         {When::QiveHmoOrEr, Price::Spi, plain, Price::Spi, true, p6},
         {When::Hmo, Price::Hmo, plain, Price::Hmo, true, p6},
         {When::Va, Price::Va, plain, Price::Va, true, p6},
         {When::Mdrp, Price::Mdrp, plain, Price::Unit, true, p6}},
    };
    return l;
}

const RuleList& outPatientRequestLookup() {
    static const RuleList l{
        QStringLiteral("outPatientRequestLookup"),
        outPatientRequestCascade(p7),
        {{A, Price::None, plain, Price::Unit, true, pDot},
         {When::QiveHmoOrEr, Price::Spi, plain, Price::Spi, true, p6},
         {When::FixedCharge, Price::None, plain, Price::Fixed, true, p5},
         {When::Hmo, Price::Hmo, plain, Price::Hmo, true, p6},
         {When::Va, Price::Va, plain, Price::Va, true, p6},
         {When::Mdrp, Price::Mdrp, plain, Price::Unit, true, p6}},
    };
    return l;
}

// A line changed to the item scanned for it: an account without the out-patient price pays the selling
// price in, whatever the client; no QIVE price.
const RuleList& outPatientRequestScanChange() {
    static const RuleList l{
        QStringLiteral("outPatientRequestScanChange"),
        {{When::OutPriceAccount, When::MarkupGroup, Price::RateAMarkupOut, p7, Price::Spi},
         {When::OutPriceAccount, When::FayrCompany, Price::RateB, plain, Price::Spi},
         {When::OutPriceAccount, A, Price::Spo, plain, Price::Spi},
         {When::MarkupGroup, A, Price::RateAMarkupIn, p7, Price::Spi},
         {When::FayrCompany, A, Price::RateB, plain, Price::Spi},
         {A, A, Price::Spi, plain, Price::Spi}},
        {{A, Price::None, plain, Price::Unit, true, pDot},
         {When::FixedCharge, Price::None, plain, Price::Fixed, true, p5},
         {When::Hmo, Price::Hmo, plain, Price::Hmo, true, p6},
         {When::Va, Price::Va, plain, Price::Va, true, p6},
         {When::Mdrp, Price::Mdrp, plain, Price::Unit, true, p6}},
    };
    return l;
}

// Issued quantity committed on an out-patient request line: the base is the selling price out; HMO
// and VA change the amount only, the fixed charge comes after them, and an MDRP line uses its price.
const RuleList& outPatientRequestQuantity() {
    static const RuleList l{
        QStringLiteral("outPatientRequestQuantity"),
        {},
        {{A, Price::None, plain, Price::Spo, true, pDot},
         {When::Hmo, Price::None, plain, Price::Hmo, true, p6},
         {When::Va, Price::None, plain, Price::Va, true, p6},
         {When::FixedCharge, Price::None, plain, Price::Fixed, true, p5},
         {When::Mdrp, Price::None, plain, Price::Unit, true, pDot}},
    };
    return l;
}

// An item entered in the cash assessment. The first rule decides; the reference is the row's price in.
// Torvena and HMO pricing, when on, decide alone: a customer not on the plan pays the price out.
const RuleList& cashAssessmentEntry() {
    static const RuleList l{
        QStringLiteral("cashAssessmentEntry"),
        {{When::FixedPrice, A, Price::FixedPrice, plain, Price::Unit},
         {When::Mdrp, A, Price::Mdrp, plain, Price::Unit},
         {When::RoomMarkup, A, Price::RoomMarkup, plain, Price::Unit},
         {When::TorvenaCash, A, Price::Torvena, plain, Price::Spi},
         {When::TorvenaPricing, A, Price::Spo, plain, Price::Spi},
         {When::HmoMarkup, A, Price::Hmo, plain, Price::Spi},
         {When::HmoMarkupOn, A, Price::Spo, plain, Price::Spi},
         {When::DialysisTicked, A, Price::Spi, plain, Price::Spi},
         {When::MarkupGroup, A, Price::RateAMarkupOutExact, plain, Price::RateAMarkupInExact},
         {When::InPatientTicked, A, Price::Spi, plain, Price::Spi},
         {When::VatExemptIn, A, Price::Spi, plain, Price::Spi},
         {A, A, Price::Spo, plain, Price::Spi}},
        {},
    };
    return l;
}


// Employee charge, item entered: client KQV, the mark-up group, the item's senior discount (the typed
// rate off its price), client TIRO's rate A, the employee out-patient price option. The reference price
// is the mark-up group price (RateA marked up by MarkupOut) or the senior item's undiscounted price.
// The fixed employee price sets the amount; the MDRP price wins over it, at entry and at every quantity.
namespace {
const std::vector<Override>& employeeAmounts() {
    static const std::vector<Override> o{{A, Price::None, plain, Price::Unit, true, p6},
                                         {When::FixedEmployee, Price::None, plain, Price::FixedEmployee, true, p6},
                                         {When::Mdrp, Price::Mdrp, plain, Price::Unit, true, p6}};
    return o;
}
}  // namespace

const RuleList& employeeEntry() {
    static const RuleList l{QStringLiteral("employeeEntry"),
                            {{When::Kqv, When::MarkupGroup, Price::MarkupGroupUnit, plain, Price::RateAMarkupOut},
                             {When::Kqv, When::SeniorDiscounted, Price::SpoLessRate, plain, Price::Spo},
                             {When::Kqv, A, Price::Spo, plain, Price::Unit},
                             {When::SeniorDiscounted, A, Price::SpiLessRate, plain, Price::Spi},
                             {When::Tiro, A, Price::RateA, plain, Price::Unit},
                             {When::EmpOutPrice, A, Price::Spo, plain, Price::Unit},
                             {A, A, Price::Spi, plain, Price::Unit}},
                            employeeAmounts()};
    return l;
}

// The quantity keeps the line's unit price; the amount follows it (or the fixed or MDRP price).
const RuleList& employeeQuantity() {
    static const RuleList l{QStringLiteral("employeeQuantity"), {}, employeeAmounts()};
    return l;
}

// A substitute looks at no client code: the mark-up group, else the employee price less the rate for a
// senior-discounted item, else the employee price.
const RuleList& employeeSubstitute() {
    static const RuleList l{QStringLiteral("employeeSubstitute"),
                            {{When::MarkupGroup, A, Price::MarkupGroupUnit, plain, Price::RateAMarkupOut},
                             {When::SeniorDiscounted, A, Price::EmpOutOrInLessRate, plain, Price::EmpOutOrIn},
                             {A, A, Price::EmpOutOrIn, plain, Price::Unit}},
                            employeeAmounts()};
    return l;
}
}  // namespace PricingRules

}  // namespace rv
