#include "charging/Discounts.h"
#include "platform/Vb.h"

namespace rv {

Currency discountOf(Currency a, const LineDiscount& d) {
    if (d.type == LineDiscount::Type::A) {
        if (d.rate == 20) return a * (d.rate / 100);
        if (d.rate == 0) return Currency();  // the division rule has no answer for a zero rate
        return a - a / d.rate;
    }
    const Currency first = a * (d.rate / 100);
    const Currency second = (a - first) * (vb::Round(d.secondRate) / 100);
    return second + first;
}

DiscountedAmount applyDiscount(Currency gross, const LineDiscount& d) {
    DiscountedAmount r;
    r.gross = r.net = gross;
    if (gross <= Currency()) return r;
    r.discount = discountOf(gross, d).roundedHalfAwayFromZero(2);
    r.net = gross - r.discount;
    r.applied = true;
    return r;
}

double rateFromText(const QString& listText) { return vb::Val(QString(listText).remove(u'%')); }

Currency amountLessDiscount(Currency amount, double percent) { return amount - amount * (percent / 100); }

}  // namespace rv
