/*
 * Computes line discounts for two discount types and reads typed discount rates and mark-ups into
 * values or refusal messages. For a line's amount, discountOf gives the unrounded discount, and
 * applyDiscount rounds it and derives the net.
 */
#include "charging/Discounts.h"
#include "platform/Vb.h"

namespace rv {

Currency discountOf(Currency a, const LineDiscount& d) {
    if (d.type == LineDiscount::Type::A) {
        // Rate 20 is a plain percentage: 50.00 gives 10.00.
        if (d.rate == 20) return a * (d.rate / 100);
        if (d.rate == 0) return Currency();  // the division rule has no answer for a zero rate
        // Any other nonzero rate divides: 120.00 at rate 1.2 gives 120 - 100 = 20.00.
        return a - a / d.rate;
    }
    // Other types chain two percentages, the second taken on what the first leaves: 100 at 10 and
    // 5 gives 10 + 4.50 = 14.50.
    const Currency first = a * (d.rate / 100);
    const Currency second = (a - first) * (vb::Round(d.secondRate) / 100);
    return second + first;
}

DiscountedAmount applyDiscount(Currency gross, const LineDiscount& d) {
    DiscountedAmount r;
    r.gross = r.net = gross;
    // A zero or negative gross gets no discount: net equals gross and applied stays false.
    if (gross <= Currency()) return r;
    r.discount = discountOf(gross, d).roundedHalfAwayFromZero(2);
    r.net = gross - r.discount;
    r.applied = true;
    return r;
}

// Val reads the leading number once the percent sign is removed, so "12.5%" gives 12.5.
double rateFromText(const QString& listText) { return vb::Val(QString(listText).remove(u'%')); }

TypedRate readTypedRate(const QString& text, int decimals) {
    const TypedAmount typed = readTypedAmount(text, decimals);
    // Empty is not an error for a discount: there is no value and no message, and the text is kept
    // as typed.
    if (typed.kind == TypedAmount::Empty) return {{}, {}, text};
    if (typed.okNotNegative() && typed.value <= Currency::fromRaw(100 * 10000)) return {typed.value, {}, typed.shown(text, decimals)};
    // A non-negative value over 100, or one too large for Currency, gets the upper-limit message.
    // Any other invalid input, negatives included, gets the range message.
    if (typed.okNotNegative() || typed.kind == TypedAmount::BeyondMoney) return {{}, QStringLiteral("Sorry, discount must not exceed 100%."), {}};
    return {{}, QStringLiteral("Please enter the discount as a number from 0 to 100."), {}};
}

TypedRate readTypedMarkUp(const QString& text) {
    const TypedAmount typed = readTypedAmount(text, 4);
    // Unlike a discount rate, an empty mark-up is refused, and a mark-up has no upper bound.
    if (typed.kind == TypedAmount::Empty) return {{}, QStringLiteral("Please enter the mark-up percentage."), {}};
    if (!typed.ok()) return {{}, QStringLiteral("The mark-up percentage must be a number."), {}};
    if (typed.negative) return {{}, QStringLiteral("The mark-up percentage must not be below 0."), {}};
    return {typed.value, {}, typed.shown(text, 4)};
}

// Unrounded: 200.00 at 12.5 gives 175.00.
Currency amountLessDiscount(Currency amount, double percent) { return amount - amount * (percent / 100); }

}  // namespace rv
