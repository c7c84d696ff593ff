#pragma once
#include "platform/Currency.h"
#include <QString>

namespace rv {

// Type A (one rate) and type B (two successive rates) line discounts, and the window discount.
// Type A divides by its rate unless the rate is exactly 20 (a rate of 1.12 takes the VAT out);
// a rate of 0 takes nothing off.
struct LineDiscount {
    enum class Type { A, B } type = Type::A;
    double rate = 0;        // type A; type B's first rate, decimals kept
    double secondRate = 0;  // type B; taken to a whole number, a half going to the even neighbour
};

// The discount of an amount, to the ten-thousandth.
Currency discountOf(Currency amount, const LineDiscount& d);

// A gross amount with the discount applied as the windows show it: the discount rounded to two
// decimals ("#####0.00") and the net is the gross less that rounded discount. A gross of 0 or less
// takes no discount (applied is false).
struct DiscountedAmount {
    bool applied = false;
    Currency gross, discount, net;
};
DiscountedAmount applyDiscount(Currency gross, const LineDiscount& d);

// A rate as the rate lists show it ("12.5%").
double rateFromText(const QString& listText);

// A discount rate a person typed, read as every typed amount is: from 0 to 100, an empty box being 0.
// Anything else carries the words that refuse it and a value of 0. A rate taken comes with the text its
// box shows for it (the rate at the box's decimals where they rounded what was typed).
struct TypedRate {
    Currency value;
    QString refusal;
    QString shown;
    bool ok() const { return refusal.isEmpty(); }
};
TypedRate readTypedRate(const QString& text, int decimals);

// A mark-up percent a person typed, read as every typed amount is, to four decimals: a mark-up adds to the
// cost, so it is a number from 0 up. An empty box, a text that is no number and a mark-up below 0 carry
// the words that refuse them.
TypedRate readTypedMarkUp(const QString& text);

// The amount less the window discount percent (amount - percent/100 x amount), as money.
Currency amountLessDiscount(Currency amount, double percent);

}  // namespace rv
