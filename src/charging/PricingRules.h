#pragma once
#include "charging/PriceContext.h"
#include <QString>
#include <vector>

namespace rv {

// A window's pricing as data. A rule list has two parts:
//  - the unit-price cascade: the first rule whose conditions hold gives the unit price (and the
//    window's reference price);
//  - the overrides: every override whose condition holds runs, in order, and replaces what it writes
//    (the unit price, the amount, or both); a later one wins.
// Each written value carries the pattern the window shows it with ("" = the plain number); the value
// kept is the one the pattern shows, so the amount that is displayed is the amount that is posted.
//
//   const PriceContext ctx = PriceContext::forPatient(admission, account, roomMarkup);
//   const ItemPrices item = ItemPrices::read(code, location, ctx);
//   PriceResult r = priceLine(PricingRules::inPatientEntry(), ctx, item, quantity);
//   // quantity commit: the line's unit price stays, the commit's list recomputes the amount
//   r = priceLine(PricingRules::inPatientQuantity(), ctx, item, newQuantity, r.unit);
namespace pricing {

enum class When {
    Always,
    RoomMarkup,      // socialized pricing and a room-class mark-up other than 0
    MarkupGroup,
    FayrCompany,     // client FAYR and the patient has a charge company
    TorvenaPricing,  // the Torvena option is on (whatever the patient)
    OutPrice,        // every out-patient at the out-patient price, or the account takes it
    OutPriceAccount, // the charged account takes out-patient prices
    InPriceAccount,  // it does not
    TorviClassI,     // client TORVI and the account class "I"
    TiroClassed,     // client TIRO and any account class
    FixedCharge,     // the item has a fixed charge
    Hmo,             // HMO prices on and an HMO patient
    Va,              // VA prices on and a VA patient
    Mdrp,            // the item is sold at its MDRP price
    VatExempt,       // VAT-exempt pricing on and a VAT-exempt item
    QiveHmoOrEr,     // client QIVE and an HMO or emergency-room patient
    FixedPrice,      // the item has a fixed selling price
    TorvenaCash,     // the Torvena option is on and the customer is on the plan or ticked Torvena
    HmoMarkup,       // the HMO mark-up option is on and an HMO patient
    HmoMarkupOn,     // the HMO mark-up option is on (whatever the patient)
    DialysisTicked,  // Dialysis Patient / Senior Citizen ticked
    InPatientTicked,
    VatExemptIn,     // VAT-exempt pricing and switch 25 on, and a VAT-exempt item
    Kqv,             // client KQV
    Tiro,            // client TIRO
    SeniorDiscounted,// the item takes the senior-citizen discount
    EmpOutPrice,     // employees pay the out-patient price
    FixedEmployee,   // the item has a fixed employee price
};

enum class Price {
    None,            // not written
    Unit,            // the unit price as it stands
    RoomMarkup,      // base + base x mark-up / 100, base the average cost for client ZOT, else the selling price in
    RateAMarkupIn,   // RateA + RateA x MarkupIn / 100, rounded to two decimals
    RateAMarkupOut,  // RateA + RateA x MarkupOut / 100, rounded to two decimals
    RateB,
    Spi,             // selling price in
    Spo,             // selling price out
    TorvenaOrSpi,    // the Torvena price for a Torvena patient, else the selling price in
    TorvenaOrSpo,    // the Torvena price for a Torvena patient, else the selling price out
    Fixed,
    Hmo,
    Va,
    Mdrp,
    UnitLessVat,     // the unit price without the 12% VAT (divided by 1.12)
    FixedPrice,      // the item's fixed selling price
    Torvena,         // the Torvena price
    RateAMarkupInExact,   // RateA + RateA x MarkupIn / 100, not rounded
    RateAMarkupOutExact,  // RateA + RateA x MarkupOut / 100, not rounded
    SpiLessRate,     // selling price in less the employee rate percent of it (unrounded)
    SpoLessRate,     // selling price out less the employee rate percent of it (unrounded)
    EmpOutOrIn,      // selling price out when employees pay it, else selling price in
    EmpOutOrInLessRate, // the same less the employee rate percent of it
    RateA,
    MarkupGroupUnit, // RateA without VAT, marked up by RateB percent, VAT added, rounded to two decimals
    FixedEmployee,
};

struct UnitRule {
    When when;
    When also;          // a second condition; Always when none
    Price unit;
    QString pattern;
    Price reference;    // the window's second price column; Unit means the same as the unit price
};

struct Override {
    When when;
    Price unit;              // None: the unit price is left alone
    QString unitPattern;
    Price amount;            // None: the amount is left alone
    bool timesQuantity;      // amount = quantity x price (false: the price itself)
    QString amountPattern;
};

struct RuleList {
    QString name;
    std::vector<UnitRule> cascade;  // empty: the caller's unit price stands
    std::vector<Override> overrides;
};

}  // namespace pricing

struct PriceResult {
    Currency unit, reference, amount;
    QString unitText, referenceText, amountText;
    bool fixedCharge = false;  // the fixed charge set the amount (shown light green)
    bool mdrp = false;         // the MDRP price set the price (shown pink)
    bool rateOff = false;      // the unit price is the employee rate off the reference price, and the amount follows it
};

// A price less a percent of itself, unrounded: the employee rate taken off a selling price.
Currency lessRate(Currency price, double percent);

// Prices one line. currentUnit is the line's unit price before the run (the price a quantity
// commit keeps, or what a cascade leaves when no rule gives a price).
PriceResult priceLine(const pricing::RuleList& rules, const PriceContext& context, const ItemPrices& item, double quantity,
                      Currency currentUnit = Currency());

// The rule lists of the windows. Each list is the window's own: order, conditions and patterns.
namespace PricingRules {
const pricing::RuleList& inPatientEntry();            // manual in-patient charge: item entered
const pricing::RuleList& inPatientQuantity();         // manual in-patient charge: quantity committed
const pricing::RuleList& inPatientRequestLoad();      // in-patient request serving: line loaded
const pricing::RuleList& inPatientRequestQuantity();  // in-patient request serving: issued quantity committed
const pricing::RuleList& outPatientEntry();           // manual out-patient charge: item entered
const pricing::RuleList& outPatientQuantity();        // manual out-patient charge: quantity committed
const pricing::RuleList& outPatientSubstitute();      // manual out-patient charge: substitute taken at the over-stock question
const pricing::RuleList& outPatientRequestLoad();     // out-patient request serving: line loaded
const pricing::RuleList& outPatientRequestLookup();   // out-patient request serving: item entered on a line
const pricing::RuleList& outPatientRequestScanChange(); // out-patient request serving: line changed to a scanned item
const pricing::RuleList& outPatientRequestQuantity(); // out-patient request serving: issued quantity committed
const pricing::RuleList& takeHomeLoad();              // take-home medicines: line loaded
const pricing::RuleList& takeHomeQuantity();          // take-home medicines: issued quantity committed or item entered
const pricing::RuleList& cashAssessmentEntry();       // cash assessment: item entered (unit price; reference = price in)
const pricing::RuleList& employeeEntry();             // employee charge: item entered
const pricing::RuleList& employeeQuantity();          // employee charge: quantity committed
const pricing::RuleList& employeeSubstitute();        // employee charge: substitute taken at the over-stock question
}  // namespace PricingRules

// An amount as the display patterns show it: two decimals, half away from zero; "" keeps it exact.
struct ShownMoney {
    Currency value;
    QString text;
};
ShownMoney showMoney(Currency value, const QString& pattern);

}  // namespace rv
