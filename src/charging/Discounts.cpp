#include "charging/Discounts.h"
#include "platform/Vb.h"

namespace rv {

double discountOf(double a, const LineDiscount& d) {
    if (d.type == LineDiscount::Type::A) {
        if (d.rate == 20) return d.rate / 100 * a;
        if (d.rate == 0) return 0;  // the division rule has no answer for a zero rate
        return a - a / d.rate;
    }
    const double first = d.rate / 100 * a;
    const double second = (a - first) * (vb::Round(d.secondRate) / 100);
    return second + first;
}

DiscountedAmount applyDiscount(Currency gross, const LineDiscount& d) {
    DiscountedAmount r;
    r.gross = r.net = gross;
    if (gross <= Currency()) return r;
    const QString shown = vb::Format(discountOf(gross.toDouble(), d), QStringLiteral("#####0.00"));
    r.discount = Currency::fromDouble(vb::Val(shown));
    r.net = gross - r.discount;
    r.applied = true;
    return r;
}

double rateFromText(const QString& listText) { return vb::Val(QString(listText).remove(u'%')); }

Currency amountLessDiscount(double amount, double percent) { return Currency::fromDouble(amount - percent / 100 * amount); }

}  // namespace rv
