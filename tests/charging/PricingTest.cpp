/*
 * Table-driven tests for the charging rules. Each pricing case picks one rule cascade from
 * PricingRules, fills a PriceContext and an ItemPrices, runs priceLine, and checks the shown unit
 * text, the amount text, the kept amount and the MDRP flag. The four pricing tests cover the
 * in-patient and out-patient charge and request windows at several stages, including quantity
 * stages where the line's current unit price is passed in. checkQuantity is checked for the
 * message, title and questions it gives on typed quantity text under several QuantityOptions sets.
 * applyDiscount and its helpers are checked for type A and type B line discounts, with every
 * expected value exact to the cent.
 */
#include "TestSupport.h"
#include "charging/Discounts.h"
#include "charging/PricingRules.h"
#include "charging/QuantityCheck.h"
#include "platform/Vb.h"

using namespace rv;

namespace {

// Builds expected amounts and item prices as Currency, so the comparisons below are between
// Currency values, not doubles.
Currency money(double v) { return Currency::fromDouble(v); }

// One worked example: the hospital and patient, the item, the quantity, what the window shows.
struct PriceCase {
    // Printed with each failed expectation so the failing row can be found in the table.
    const char* name;
    // Returns the rule cascade for one window and stage, such as inPatientEntry or
    // outPatientRequestLookup; runCases calls it once per case.
    const pricing::RuleList& (*list)();
    // Runs after runCases sets its defaults, so it only changes the fields the case is about.
    std::function<void(PriceContext&, ItemPrices&)> setUp;
    double quantity;
    // Expected unit text; nullptr skips that check, which is how the quantity-stage cases leave
    // the unit alone.
    const char* unit;
    // Expected amount text; runCases also parses it back with vb::Val and compares it with the
    // kept amount.
    const char* amount;
    bool mdrp = false;
    // Unit price already on the line, passed to priceLine; only the quantity-stage cases set it,
    // and the others pass 0.
    double currentUnit = 0;
};

// Each case starts from fresh objects with client code SIRH and item A1, so no setting carries
// over from one case to the next.
void runCases(const std::vector<PriceCase>& cases) {
    for (const PriceCase& c : cases) {
        PriceContext ctx;
        ctx.clientCode = QStringLiteral("SIRH");
        ItemPrices item;
        item.itemId = QStringLiteral("A1");
        c.setUp(ctx, item);
        const PriceResult r = priceLine(c.list(), ctx, item, c.quantity, money(c.currentUnit));
        if (c.unit) {
            EXPECT_EQ(r.unitText, QString::fromLatin1(c.unit)) << c.name;
        }
        EXPECT_EQ(r.amountText, QString::fromLatin1(c.amount)) << c.name;
        // Keeps the text and the stored amount from drifting apart: a shown ".40" must parse to
        // exactly 0.40.
        EXPECT_EQ(r.amount, money(vb::Val(QString::fromLatin1(c.amount)))) << c.name << ": the shown amount is the kept one";
        EXPECT_EQ(r.mdrp, c.mdrp) << c.name;
    }
}

// In-patient charge window: the entry rules price the line as the quantity is typed, and the
// quantity-commit rules start from the line's current unit price.
TEST(Pricing, InPatientChargeWindow) {
    using namespace PricingRules;
    // Unit texts differ by rule. Standard, RateB, Torvena and MDRP prices appear as stored (80,
    // 12.5, 9, 7), while mark-up and HMO prices show two decimals (88.00, 9.50). At quantity
    // commit, 2.675 rounds half away from zero to 2.68.
    runCases({
        {"room mark-up on the average cost for ZOT", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("ZOT"); c.socializePricing = true; c.roomMarkup = 10;
                                               // For ZOT the 10% room mark-up works on the average
                                               // cost: 50 + 5 = 55.00, not 80 + 8. With quantity 0
                                               // the amount is 0.00.
                                               i.averageCost = money(50); i.spi = money(80); }, 0, "55.00", "0.00"},
        {"room mark-up on the selling price for others", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.socializePricing = true; c.roomMarkup = 10; i.averageCost = money(50); i.spi = money(80); },
         2, "88.00", "176.00"},
        {"no room mark-up skips the rule", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.socializePricing = true; i.spi = money(80); }, 1, "80", "80.00"},
        {"mark-up without socialized pricing skips it", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.roomMarkup = 10; i.spi = money(80); }, 1, "80", "80.00"},
        {"mark-up group", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.markUpGroup = true; i.rateA = money(100); i.markupIn = 25; }, 1, "125.00", "125.00"},
        // Both on: the socialized room mark-up comes first in the cascade.
        {"room mark-up before the mark-up group", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.socializePricing = true; c.roomMarkup = 10; c.markUpGroup = true; i.spi = money(80);
                                               i.rateA = money(100); i.markupIn = 25; }, 1, "88.00", "88.00"},
        // RateA plus mark-up has more than two decimals (11.26125): the unit price is rounded before the
        // quantity multiplies it (8 x 11.26, not 8 x 11.26125 = 90.09).
        {"mark-up group price rounded to the cent", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.markUpGroup = true; i.rateA = money(10.01); i.markupIn = 12.5; }, 8, "11.26", "90.08"},
        {"FAYR without a company falls through to Torvena and standard", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("FAYR"); c.torvenaPricing = true; i.spi = money(12.5);
                                               // Torvena pricing is on but the patient is not
                                               // flagged torvena, so the standard 12.5 is used and
                                               // 2 × 12.5 = 25.00.
                                               i.rateB = money(9); }, 2, "12.5", "25.00"},
        {"FAYR with a company takes RateB", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("FAYR"); c.company = true; i.spi = money(12.5);
                                               // With a company, FAYR takes RateB 9 over the
                                               // selling price 12.5: 2 × 9 = 18.00.
                                               i.rateB = money(9); }, 2, "9", "18.00"},
        {"Torvena patient", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.torvenaPricing = true; c.torvena = true; i.spi = money(12.5); i.torvenaPrice = money(3); },
         2, "3", "6.00"},
        {"fixed charge whatever the unit price", inPatientEntry,
         [](PriceContext&, ItemPrices& i) { i.spi = money(80); i.fixedCharge = money(12.5); }, 4, "80", "50.00"},
        {"HMO price goes into the amount as it is", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = true; i.spi = money(80); i.hmoPrice = money(9.5); }, 0, "9.50", "9.50"},
        {"VA wins over HMO", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = c.vaPrices = c.va = true; i.hmoPrice = money(9.5);
                                               // With both price options and both patient flags on,
                                               // VA 4.44 is expected over HMO 9.50.
                                               i.vaPrice = money(4.44); }, 0, "4.44", "4.44"},
        {"MDRP wins for an HMO patient", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = true; i.hmoPrice = money(9.5); i.mdrp = true; i.mdrpPrice = money(7); },
         2, "7", "14.00", true},
        {"room mark-up then HMO at entry", inPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.socializePricing = true; c.roomMarkup = 10; i.spi = money(80); c.hmoPrices = c.hmo = true;
                                               // HMO 9.50 replaces the 88.00 mark-up price. As in
                                               // the quantity-0 HMO case above, the amount is the
                                               // HMO price itself, not a product.
                                               i.hmoPrice = money(9.5); }, 0, "9.50", "9.50"},
        {"quantity commit: unit price, half a cent away from zero", inPatientQuantity,
         [](PriceContext&, ItemPrices&) {}, 1, nullptr, "2.68", false, 2.675},
        {"quantity commit: fixed charge over the unit price", inPatientQuantity,
         [](PriceContext&, ItemPrices& i) { i.fixedCharge = money(5); }, 3, nullptr, "15.00", false, 80},
        {"quantity commit: HMO over the fixed charge", inPatientQuantity,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = true; i.fixedCharge = money(5); i.hmoPrice = money(9.5); },
         2, nullptr, "19.00", false, 80},
    });
}

// In-patient request window: load rules price the requested line, and inPatientRequestQuantity
// reprices it at the issued quantity.
TEST(Pricing, InPatientRequestWindow) {
    using namespace PricingRules;
    // A fixed charge gives 4 × 5 = 20.00 while the unit stays 80, and MDRP 7 replaces it: 4 × 7 =
    // 28.00. The issued-quantity MDRP case passes 5 as the current unit yet expects 2 × 7 = 14.00
    // from the item's MDRP price.
    runCases({
        {"room mark-up, plain unit price", inPatientRequestLoad,
         [](PriceContext& c, ItemPrices& i) { c.socializePricing = true; c.roomMarkup = 10; i.spi = money(12.5); }, 3, "13.75", "41.25"},
        {"room mark-up on the average cost for ZOT", inPatientRequestLoad,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("ZOT"); c.socializePricing = true; c.roomMarkup = 10;
                                               // ZOT uses the average cost 10 plus 10% = 11, shown
                                               // "11", and 3 × 11 = 33.00. The plain case gets 12.5
                                               // + 10% = 13.75 and 41.25.
                                               i.spi = money(12.5); i.averageCost = money(10); }, 3, "11", "33.00"},
        {"mark-up group", inPatientRequestLoad,
         [](PriceContext& c, ItemPrices& i) { c.markUpGroup = true; i.rateA = money(10); i.markupIn = 15; }, 2, "11.50", "23.00"},
        {"fixed charge", inPatientRequestLoad, [](PriceContext&, ItemPrices& i) { i.spi = money(80); i.fixedCharge = money(5); }, 4, "80",
         "20.00"},
        {"MDRP over the fixed charge", inPatientRequestLoad,
         [](PriceContext&, ItemPrices& i) { i.fixedCharge = money(5); i.mdrp = true; i.mdrpPrice = money(7); }, 4, "7", "28.00", true},
        {"MDRP for an HMO and VA patient", inPatientRequestLoad,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = c.vaPrices = c.va = true; i.hmoPrice = money(9); i.vaPrice = money(8);
                                               // MDRP 7 is expected over HMO 9 and VA 8: 3 × 7 =
                                               // 21.00, with the MDRP flag set.
                                               i.mdrp = true; i.mdrpPrice = money(7); }, 3, "7", "21.00", true},
        {"no room-class row: the standard price", inPatientRequestLoad,
         [](PriceContext& c, ItemPrices& i) { c.socializePricing = true; i.spi = money(12.5); }, 2, "12.5", "25.00"},
        {"issued quantity: MDRP amount from the item's MDRP price after a substitution", inPatientRequestQuantity,
         [](PriceContext&, ItemPrices& i) { i.mdrp = true; i.mdrpPrice = money(7); }, 2, nullptr, "14.00", true, 5},
        {"issued quantity: no digit before the point", inPatientRequestQuantity, [](PriceContext&, ItemPrices&) {}, 1, nullptr, ".40",
         false, 0.4},
    });
}

// Out-patient charge window: spo is the default unit, and client-code, account-class and emergency
// cases switch to spi.
TEST(Pricing, OutPatientChargeWindow) {
    using namespace PricingRules;
    // For the VAT-exempt item the unit text stays 11.2 and the fixed charge 5 is ignored. The
    // amount 20.00 is 2 × 10, that is 11.2 divided by the 1.12 factor that the discount table
    // calls VAT. HMO 0.2 × 2 at quantity commit shows ".40" with no leading zero.
    runCases({
        {"out-patient price option", outPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.opdPrice = true; c.markUpGroup = true; i.spo = money(14); i.spi = money(12); }, 1, "14",
         "14.00"},
        {"account at the out-patient price", outPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.outPriceAccount = true; i.spo = money(14); i.spi = money(12); }, 1, "14", "14.00"},
        {"standard: selling price out", outPatientEntry, [](PriceContext&, ItemPrices& i) { i.spo = money(14); i.spi = money(12); }, 2,
         "14", "28.00"},
        {"Torvena option, patient not on the list: selling price out", outPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.torvenaPricing = true; i.spo = money(14); i.spi = money(12); }, 2, "14", "28.00"},
        {"TORVI class I: selling price in", outPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("TORVI"); c.accountClass = QStringLiteral("I");
                                               i.spo = money(14); i.spi = money(12); }, 1, "12", "12.00"},
        {"TORVI other class: selling price out", outPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("TORVI"); c.accountClass = QStringLiteral("C");
                                               i.spo = money(14); i.spi = money(12); }, 1, "14", "14.00"},
        {"TIRO with any class: selling price in", outPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("TIRO"); c.accountClass = QStringLiteral("C");
                                               i.spo = money(14); i.spi = money(12); }, 1, "12", "12.00"},
        {"QIVE emergency patient: selling price in", outPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("QIVE"); c.er = true; i.spo = money(14); i.spi = money(12); },
         3, "12", "36.00"},
        {"VAT-exempt item even with a fixed charge", outPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.vatExemptPrices = true; i.vatExempt = true; i.spo = money(11.2); i.fixedCharge = money(5); },
         2, "11.2", "20.00"},
        {"HMO price times the quantity", outPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = true; i.spo = money(14); i.hmoPrice = money(9.5); }, 2, "9.50", "19.00"},
        {"MDRP over everything", outPatientEntry,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = c.vaPrices = c.va = true; c.vatExemptPrices = i.vatExempt = true;
                                               // Even with every option set, MDRP 7 wins: 3 × 7 =
                                               // 21.00.
                                               i.fixedCharge = money(5); i.hmoPrice = money(9); i.vaPrice = money(8); i.mdrp = true;
                                               i.mdrpPrice = money(7); }, 3, "7", "21.00", true},
        {"quantity commit: VAT out", outPatientQuantity,
         [](PriceContext& c, ItemPrices& i) { c.vatExemptPrices = i.vatExempt = true; }, 2, nullptr, "20.00", false, 11.2},
        {"quantity commit: HMO without a digit before the point", outPatientQuantity,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = true; i.hmoPrice = money(0.2); }, 2, nullptr, ".40", false, 5},
    });
}

// Out-patient request window: load, look-up, issued-quantity and scanned-change stages are
// separate cascades, so the same item can price differently at each.
TEST(Pricing, OutPatientRequestWindow) {
    using namespace PricingRules;
    // At issued quantity the fixed charge 5 wins over HMO 9 (2 × 5 = 10.00), the reverse of load,
    // where HMO gives 18.00. A line with no prices and no current unit gives ".00". For 0.4, load
    // shows the amount "0.40" and look-up shows ".40".
    runCases({
        {"unknown account: the in-price cascade", outPatientRequestLoad,
         [](PriceContext&, ItemPrices& i) { i.spo = money(14); i.spi = money(12); }, 1, "14", "14.00"},
        {"mark-up group at the out-patient price: MarkupOut unit, MarkupIn amount", outPatientRequestLoad,
         [](PriceContext& c, ItemPrices& i) { c.markUpGroup = c.outPriceAccount = true; i.rateA = money(10); i.markupIn = 15;
                                               // The unit comes from MarkupOut, 10 + 30% = 13.00,
                                               // while the amount uses MarkupIn: 2 × 11.50 = 23.00.
                                               i.markupOut = 30; }, 2, "13.00", "23.00"},
        {"TORVI class I at load", outPatientRequestLoad,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("TORVI"); c.accountClass = QStringLiteral("I");
                                               i.spo = money(14); i.spi = money(12); }, 1, "12", "12.00"},
        {"FAYR company at the out-patient price", outPatientRequestLoad,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("FAYR"); c.company = c.outPriceAccount = true;
                                               // The FAYR company takes RateB 9 over spo 14 even at
                                               // the out-patient price: 2 × 9 = 18.00.
                                               i.rateB = money(9); i.spo = money(14); }, 2, "9", "18.00"},
        {"HMO over the fixed charge at load", outPatientRequestLoad,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = true; i.fixedCharge = money(5); i.hmoPrice = money(9); }, 2, "9",
         "18.00"},
        {"VA wins over HMO", outPatientRequestLoad,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = c.vaPrices = c.va = true; i.hmoPrice = money(9); i.vaPrice = money(8); },
         2, "8", "16.00"},
        {"0.4 at load shows a leading zero", outPatientRequestLoad, [](PriceContext&, ItemPrices& i) { i.spo = money(0.4); }, 1, "0.4",
         "0.40"},
        {"0.4 at look-up shows none", outPatientRequestLookup, [](PriceContext&, ItemPrices& i) { i.spo = money(0.4); }, 1, "0.4", ".40"},
        {"issued quantity: fixed charge after HMO", outPatientRequestQuantity,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = true; i.fixedCharge = money(5); i.hmoPrice = money(9); i.spo = money(14); },
         2, nullptr, "10.00", false, 9},
        {"issued quantity: MDRP over both", outPatientRequestQuantity,
         [](PriceContext& c, ItemPrices& i) { c.hmoPrices = c.hmo = true; i.fixedCharge = money(5); i.hmoPrice = money(9); i.mdrp = true; },
         2, nullptr, "14.00", true, 7},
        {"issued quantity on a line without a price", outPatientRequestQuantity, [](PriceContext&, ItemPrices&) {}, 3, nullptr, ".00"},
        {"issued quantity: selling price out even under the mark-up group", outPatientRequestQuantity,
         [](PriceContext& c, ItemPrices& i) { c.markUpGroup = true; i.rateA = money(10); i.markupIn = 15; i.spo = money(14); }, 2, nullptr,
         "28.00", false, 11.5},
        {"look-up: QIVE emergency patient at the selling price in", outPatientRequestLookup,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("QIVE"); c.er = true; i.spo = money(14); i.spi = money(12); },
         3, "12", "36.00"},
        {"look-up: fixed charge over the unit price", outPatientRequestLookup,
         [](PriceContext&, ItemPrices& i) { i.spo = money(14); i.fixedCharge = money(5); }, 3, "14", "15.00"},
        {"scanned change: selling price in where look-up gives out", outPatientRequestScanChange,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("TORVI"); c.accountClass = QStringLiteral("C");
                                               // A scanned change gives TORVI class C spi 12 (2 ×
                                               // 12 = 24.00), where outPatientEntry gives spo 14
                                               // for the same class.
                                               i.spo = money(14); i.spi = money(12); }, 2, "12", "24.00"},
        {"scanned change: the out-patient price account keeps the price out", outPatientRequestScanChange,
         [](PriceContext& c, ItemPrices& i) { c.outPriceAccount = true; i.spo = money(14); i.spi = money(12); }, 2, "14", "28.00"},
        {"scanned change: no QIVE price", outPatientRequestScanChange,
         [](PriceContext& c, ItemPrices& i) { c.clientCode = QStringLiteral("QIVE"); c.er = true; c.outPriceAccount = true;
                                               // On a scanned change, QIVE emergency with the
                                               // out-patient price account stays at spo 14, unlike
                                               // the look-up case that gives 12.
                                               i.spo = money(14); i.spi = money(12); }, 1, "14", "14.00"},
    });
}

// Each row feeds typed text to checkQuantity under one option set. It gives the expected message
// and title, where "" means accepted, and whether the over-stock and large-quantity questions are
// raised.
TEST(QuantityCheck, RefusalsInOrderAndQuestions) {
    struct Case {
        const char* text;
        QuantityOptions options;
        double requested, stock, unit;
        const char* message;  // "" accepted
        const char* title;
        // Both flags are questions on an accepted quantity: "5" against stock 3 is accepted under
        // plain with askOverStock set.
        bool overStock, large;
    };
    // Under plain, "2.5" is refused for its decimal. Under markup, fractions are allowed but need
    // mark-up text. Under request, the quantity cannot exceed the requested one. Under refuse,
    // short stock becomes a refusal instead of a question.
    QuantityOptions plain;
    QuantityOptions markup;
    markup.requireMarkup = markup.allowFraction = true;
    QuantityOptions request;
    request.limitToRequested = true;
    QuantityOptions refuse;
    refuse.refuseShortStock = true;
    // The large question is raised two ways. 100 × 50 = 5000 does not raise it, but 100 × 50.01 =
    // 5001 does. "101" at unit price 0 also raises it, so the quantity alone can. "99999" is
    // accepted with the question, and "100000" is refused.
    const Case cases[] = {
        {"0", plain, 0, 10, 1, "Quantity is invalid.", "", false, false},
        {"", plain, 0, 10, 1, "Quantity is invalid.", "", false, false},
        {"abc", plain, 0, 10, 1, "Quantity is invalid.", "", false, false},
        {"2.5", plain, 0, 10, 1, "Invalid quantity because of the decimal.", "", false, false},
        {"2.5", markup, 0, 10, 1, "Please enter the mark-up percentage.", "MARK-UP", false, false},
        {"6", request, 5, 10, 1, "Quantity issued is greater then quantity requested. Transaction terminated.", "", false, false},
        {"5", request, 5, 10, 1, "", "", false, false},
        {"5", refuse, 0, 3, 1, "Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.",
         "MESSAGE", false, false},
        {"5", plain, 0, 3, 1, "", "", true, false},
        {"100", plain, 0, 1000, 50, "", "", false, false},     // exactly 5000
        {"100", plain, 0, 1000, 50.01, "", "", false, true},
        {"101", plain, 0, 1000, 0, "", "", false, true},
        // Only a plain number that a line can hold: what is shown is what is posted.
        {"5abc", plain, 0, 10, 1, "Quantity is invalid.", "", false, false},
        {"1,000", plain, 0, 10000, 1, "Quantity is invalid.", "", false, false},
        {"99999999999999999999", plain, 0, 10, 1, "Quantity is invalid.", "", false, false},
        {"1000000000000000", plain, 0, 10, 1, "Quantity is invalid.", "", false, false},
        {"1e3", plain, 0, 10000, 1, "Quantity is invalid.", "", false, false},
        {"1 OR 1=1", plain, 0, 10, 1, "Quantity is invalid.", "", false, false},
        {"1\u200F0", plain, 0, 100, 1, "Quantity is invalid.", "", false, false},  // a right-to-left mark inside
        {"1\u0661", plain, 0, 100, 1, "Quantity is invalid.", "", false, false},   // an Arabic-Indic digit
        {"99999", plain, 0, 100000, 1, "", "", false, true},
        {"100000", plain, 0, 1000000, 1, "Quantity is invalid.", "", false, false},
        {"50000", plain, 0, 100000, 900000000, "Quantity is invalid.", "", false, false},  // amount past Currency's exact range
    };
    for (const Case& c : cases) {
        QuantityInput in;
        in.text = QString::fromUtf8(c.text);
        in.requested = c.requested;
        in.stockOnHand = c.stock;
        in.unitPrice = money(c.unit);
        const QuantityCheckResult r = checkQuantity(in, c.options);
        EXPECT_EQ(r.message, QString::fromLatin1(c.message)) << c.text;
        EXPECT_EQ(r.title, QString::fromLatin1(c.title)) << c.text;
        // An empty expected message, tested through its first character, means the quantity must
        // be accepted.
        EXPECT_EQ(r.accepted, !*c.message) << c.text;
        EXPECT_EQ(r.askOverStock, c.overStock) << c.text;
        EXPECT_EQ(r.askLarge, c.large) << c.text;
        // For an accepted quantity the returned text must parse with vb::Val to exactly the kept
        // quantity, so the shown and posted quantities cannot differ.
        if (r.accepted) {
            EXPECT_EQ(vb::Val(r.text), r.quantity) << c.text;
        }
    }
    // The same "2.5" that the markup row refuses for lack of a mark-up is accepted once markupText
    // is filled in.
    QuantityInput in;
    in.text = QStringLiteral("2.5");
    in.markupText = QStringLiteral("10");
    in.stockOnHand = 10;
    EXPECT_TRUE(checkQuantity(in, markup).accepted);
}

TEST(Discounts, TypeAAndTypeB) {
    using T = LineDiscount::Type;
    // The LineDiscount is brace-initialised as type, rate, then a second rate that only the type B
    // rows use.
    struct Case {
        LineDiscount d;
        double gross;
        double discount, net;
    };
    // Type A with rate 20 takes 20%: 150 gives 30. Any other nonzero rate r takes a − a/r, so 5 on
    // 150 takes 150 − 30 = 120, and 1.12 on 112 takes 12. In the rounding row, 20% of 61.728 is
    // 12.3456, kept as 12.35, and the net 61.728 − 12.35 = 49.378 keeps three decimals.
    const Case cases[] = {
        {{T::A, 20, 0}, 150, 30, 120},        // 20 takes 20%
        {{T::A, 5, 0}, 150, 120, 30},         // any other rate divides: a - a/r
        {{T::A, 1.12, 0}, 112, 12, 100},      // 1.12 takes the VAT out
        {{T::A, 0, 0}, 150, 0, 150},          // no answer for 0: nothing off
        {{T::A, 20, 0}, 61.728, 12.35, 49.378},  // the net uses the discount rounded to cents
        {{T::B, 10, 5}, 200, 29, 171},
        {{T::B, 10, 2.5}, 200, 23.6, 176.4},  // 2.5 counts as 2
        {{T::B, 10, 3.5}, 200, 27.2, 172.8},  // 3.5 counts as 4
        {{T::B, 12.5, 0}, 200, 25, 175},      // the first rate keeps its decimals
    };
    // Type B applies the rates in turn: 10% of 200 is 20, then 5% of the remaining 180 is 9, for a
    // total of 29 and a net of 171. The second rate rounds half to even, so 2.5 gives 2% of 180 =
    // 3.6 and 3.5 gives 4% = 7.2.
    for (const Case& c : cases) {
        const DiscountedAmount r = applyDiscount(money(c.gross), c.d);
        EXPECT_TRUE(r.applied);
        EXPECT_EQ(r.discount, money(c.discount)) << c.d.rate << " " << c.gross;
        EXPECT_EQ(r.net, money(c.net)) << c.d.rate << " " << c.gross;
    }
    // A zero gross (default Currency) is reported as not applied.
    EXPECT_FALSE(applyDiscount(Currency(), {T::A, 20, 0}).applied);
    // A negative gross of -5 comes back with the net unchanged.
    EXPECT_EQ(applyDiscount(money(-5), {T::A, 20, 0}).net, money(-5));
    // rateFromText accepts a trailing percent sign.
    EXPECT_EQ(rateFromText(QStringLiteral("12.5%")), 12.5);
    // amountLessDiscount takes a percentage off: 80 less 10 is 72, and 0 leaves 80.
    EXPECT_EQ(amountLessDiscount(money(80), 0), money(80));
    EXPECT_EQ(amountLessDiscount(money(80), 10), money(72));
}

}  // namespace
