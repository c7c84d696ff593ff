/*
 * Exact decimal arithmetic and the pricing rules of the cash assessment, the pharmacy cash sale
 * and the replacement. Amount is held in hundred-thousandths and Currency in ten-thousandths, both
 * as integers. The exact divisions go through divRounded on 128-bit integers, so products of two
 * raw values cannot overflow before they are rounded. assessRow chooses the VAT road or the plain
 * road from the discount choice and the rounding rule, and reads its senior and VAT rates from one
 * process-wide value that setAssessmentRates replaces. The sale and replacement functions round as
 * the grids show values: two decimals half away from zero, and replacements go up to quarters.
 */
#include "charging/CashPricing.h"
#include <QRegularExpression>
#include <cmath>

namespace rv::cash {

namespace {
using i128 = __int128;

// Returns 1 for a zero or negative count, so a decimals argument above the type's places acts as
// no scaling.
i128 pow10(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Division of exact values with the tie going to the even quotient, or away from zero.
i128 divRounded(i128 num, i128 den, bool halfEven) {
    // The divisor is made positive so that the remainder's sign follows the numerator alone.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 q = num / den;
    i128 r = num % den;
    if (r == 0) return q;
    const i128 twice = 2 * (r < 0 ? -r : r);
    const int sign = num < 0 ? -1 : 1;
    // Ties are detected as twice the remainder equalling the divisor. For example, 5/2 gives q=2,
    // r=1: it stays 2 under half-even and becomes 3 away from zero; -5/2 gives -2 or -3.
    if (twice > den || (twice == den && (!halfEven || q % 2 != 0))) q += sign;
    return q;
}

// num / den, counted in hundred-thousandths, rounded to `decimals` places.
Amount ratio(i128 num, i128 den, int decimals, bool halfEven = true) {
    // Divides to the wanted places and scales back, so the result keeps five places with trailing
    // zeros. For example, raw 1234567 (12.34567) to two places uses step 1000: 1234.567 becomes
    // 1235, giving 12.35.
    const i128 step = pow10(5 - decimals);
    return Amount::fromRaw(static_cast<int64_t>(divRounded(num, den * step, halfEven) * step));
}

// The same for Currency (ten-thousandths).
Currency ratioCurrency(i128 num, i128 den, int decimals, bool halfEven) {
    const i128 step = pow10(4 - decimals);
    return Currency::fromRaw(static_cast<int64_t>(divRounded(num, den * step, halfEven) * step));
}

QString twoLetters(const QString& s) { return s.trimmed().left(2).toUpper(); }

// The 1e12 bound keeps the cast to int64 in range, so callers can multiply exactly by a whole
// quantity.
bool isWhole(double q) { return std::isfinite(q) && std::floor(q) == q && std::fabs(q) < 1e12; }

QString decimalText(int64_t raw, int places, bool trimZeros) {
    const bool neg = raw < 0;
    // The magnitude is taken as unsigned so the most negative int64 does not overflow on negation.
    const uint64_t mag = neg ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    const uint64_t unit = static_cast<uint64_t>(pow10(places));
    QString frac = QString::number(mag % unit).rightJustified(places, u'0');
    if (trimZeros)
        while (frac.endsWith(u'0')) frac.chop(1);
    QString s = QString::number(mag / unit);
    if (!frac.isEmpty()) s += u'.' + frac;
    // A value that prints as "0" gets no minus sign.
    return (neg && s != QStringLiteral("0")) ? u'-' + s : s;
}
}  // namespace

Amount Amount::fromText(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    QString t = text.trimmed();
    t.remove(u',');
    const auto m = number.match(t);
    // Text without a digit, or text the pattern rejects, reads as zero rather than failing.
    if (t.isEmpty() || !m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return {};
    const QString whole = m.captured(2), frac = m.captured(3);
    // Thirteen whole digits times 100000 stays below the int64 limit.
    if (whole.size() > 13) return {};
    i128 num = whole.isEmpty() ? 0 : whole.toLongLong();
    num = num * pow10(frac.size()) + (frac.isEmpty() ? 0 : QStringView(frac).left(18).toLongLong());
    i128 den = pow10(std::min<qsizetype>(frac.size(), 18));
    if (m.captured(1) == QStringLiteral("-")) num = -num;
    // The read text is rounded half to even at five places. "1,000.50" becomes num 100050 over den
    // 100, which gives raw 100050000.
    return ratio(num * 100000, den, 5);
}

// Drops the fifth place: raw 25 (0.00025) gives 2.5 ten-thousandths, which goes to 2.
Currency Amount::toCurrency() const { return Currency::fromRaw(static_cast<int64_t>(divRounded(raw_, 10, true))); }

Amount Amount::roundedHalfEven(int decimals) const { return ratio(raw_, 1, decimals, true); }
Amount Amount::roundedHalfAwayFromZero(int decimals) const { return ratio(raw_, 1, decimals, false); }

QString Amount::plain() const { return decimalText(raw_, 5, true); }

QString Amount::fixed(int decimals) const {
    const Amount r = roundedHalfEven(decimals);
    // Once rounded, the raw value divides exactly, and the fraction is padded: 2.345 gives "2.34".
    return decimalText(static_cast<int64_t>(r.raw_ / pow10(5 - decimals)), decimals, false);
}

Rate Rate::fromText(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QString t = QString(text).remove(u'%').trimmed();
    const auto m = leading.match(t);
    // Only the leading number counts: "12.5% VAT" reads 12.5 and "abc" reads 0.
    return {m.hasMatch() ? Currency::fromString(m.captured(0).trimmed()) : Currency()};
}

std::optional<Rate> Rate::fromTyped(const QString& text) {
    const TypedAmount typed = readTypedAmount(QString(text).remove(u'%'), 4);
    if (!typed.ok()) return std::nullopt;
    return Rate{typed.value};
}

Amount percentOf(Amount value, Rate rate, int decimals) {
    // The raw value times the raw rate, over 100 x 10000, stays in hundred-thousandths. For
    // example, 80.00 at 20% gives 8000000 x 200000 / 1000000 = 1600000, which is 16.00.
    return ratio(i128(value.raw()) * rate.value.raw(), i128(100) * 10000, decimals);
}

// --- Cash assessment ---------------------------------------------------------------------------

bool AssessmentDiscount::isSenior() const {
    if (layout == DiscountLayout::Options) {
        if (option == DiscountOption::None) return false;
        if (option == DiscountOption::Senior) return true;
        if (option == DiscountOption::Others) {
            const QString code = twoLetters(others);
            // In the option layout, the "Others" codes PW, YD and CF take the senior road as well
            // as the Senior option.
            return code == u"PW" || code == u"YD" || code == u"CF";
        }
        return false;
    }
    if (!typeATicked) return false;
    const QString code = twoLetters(classText);
    return code == u"PW" || code == u"CF" || twoLetters(others) == u"YD";
}

Rate AssessmentDiscount::otherRate() const {
    if (layout == DiscountLayout::CheckBoxes && !typeATicked) return {};
    // The class text decides the source of the zero test: the rate box when it is empty, else the
    // percent list. The check-box layout then always returns the percent list's rate.
    const Rate rate = Rate::fromText(classText.isEmpty() ? rateBox : percentList);
    if (rate.isZero()) return {};
    if (layout == DiscountLayout::CheckBoxes) return Rate::fromText(percentList);
    // For client XEB, every option except None takes the tested rate, including Unchosen.
    if (clientCode == u"XEB") return option == DiscountOption::None ? Rate{} : rate;
    switch (option) {
    case DiscountOption::Others: return rate;
    case DiscountOption::None: return {};
    case DiscountOption::Unchosen: return Rate::fromText(percentList);
    case DiscountOption::Senior: break;
    }
    return rate;
}

Amount otherDiscount(Amount amount, Currency rowCost, const AssessmentDiscount& d, const CashRounding& rounding) {
    // At cost, the discount is whatever the amount stands above the row cost: 100.00 against a
    // cost of 80.00 gives 20.00. It is zero when the amount is not above the cost.
    if (d.chargeAtCost) {
        const Amount cost = Amount::fromCurrency(rowCost);
        if (amount <= cost) return {};
        // Computed as money: four decimals, then Round2.
        return rounding.round(Amount::fromCurrency((amount - cost).toCurrency()));
    }
    return percentOf(amount, d.otherRate(), rounding.decimals());
}

bool showsVatColumns(const AssessmentDiscount& d, const CashRounding& rounding) {
    return rounding.regularVat || d.isSenior();
}

namespace {
AssessmentRates& ratesInForce() {
    // A function-local static, so it is created on first use with the defaults of 20 and 12.
    static AssessmentRates rates;
    return rates;
}
}  // namespace

AssessmentRates assessmentRates() { return ratesInForce(); }
void setAssessmentRates(const AssessmentRates& rates) { ratesInForce() = rates; }

AssessedRow assessRow(const AssessmentRow& row, const AssessmentDiscount& d, const CashRounding& rounding, bool vatDivisor106) {
    return assessRow(row, d, rounding, vatDivisor106, ratesInForce());
}

AssessedRow assessRow(const AssessmentRow& row, const AssessmentDiscount& d, const CashRounding& rounding,
                      bool vatDivisor106, const AssessmentRates& rates) {
    const int places = rounding.decimals();
    const Amount g = row.gross;
    // The row cost: unit cost x quantity as money.
    const Currency cost = isWhole(row.quantity) ? row.unitCost * static_cast<int64_t>(row.quantity)
                                                : row.unitCost * row.quantity;
    AssessedRow r;
    // Without VAT removal, or for a VAT-exempt row on the VAT road, the taxable value is the
    // rounded gross and the VAT stays zero.
    r.taxable = rounding.round(g);
    const bool senior = d.isSenior();
    if (rounding.regularVat || senior) {
        r.vatRoad = true;
        if (!row.vatExempt) {
            // G / k with k = 1 + the VAT rate (1.12 for 12%), or 1; k is kept as ten-thousandths of a percent.
            const i128 kNum = vatDivisor106 ? i128(100) * 10000 + rates.vat.value.raw() : i128(100) * 10000;
            // For example, a gross of 112.00 at 12%: 11200000 x 1000000 / 1120000 gives 100.00
            // taxable and 12.00 VAT.
            r.taxable = ratio(i128(g.raw()) * 100 * 10000, kNum, places);
            r.vat = rounding.round(g - r.taxable);
            // A row without a quantity keeps its unit price (no division by zero).
            if (row.quantity != 0) {
                if (isWhole(row.quantity))
                    r.netUnitPrice = ratioCurrency(i128(g.raw()) * 100 * 10000,
                                                   i128(10) * static_cast<int64_t>(row.quantity) * kNum, 4, true);
                else
                    r.netUnitPrice = Currency::fromDouble(g.toDouble() / row.quantity / (double(kNum) / 1000000));
            }
        }
        if (!senior) {
            // The other discount is figured on the taxable value but taken off the gross.
            r.discount = otherDiscount(r.taxable, cost, d, rounding);
            r.amount = rounding.round(g - r.discount);
        } else {
            r.discount = row.seniorEligible ? percentOf(r.taxable, rates.senior, places) : Amount();
            // The senior amount starts from the taxable value: 112.00 eligible gives 100.00 -
            // 20.00 = 80.00. An ineligible row keeps the taxable value.
            r.amount = rounding.round(r.taxable - r.discount);
        }
        return r;
    }
    if (d.noDiscount()) {
        r.amount = rounding.round(g);
        return r;
    }
    r.discount = otherDiscount(g, cost, d, rounding);
    r.amount = rounding.round(g - r.discount);
    return r;
}

Amount totalOf(const std::vector<Amount>& cells) {
    Amount sum;
    for (const Amount& a : cells) sum += a;
    // Rounded half to even at two places even under the five-place rule, and only once, after
    // summing.
    return sum.roundedHalfEven(2);
}

RefundCheck checkRefund(const QString& text, Amount netTotal, const QString& totalText) {
    RefundCheck c;
    const TypedAmount typed = readTypedAmount(text, 2);
    // Empty text sets no message and leaves the refund at zero.
    if (typed.kind == TypedAmount::Empty) {
        c.keepFocusSilently = true;
        return c;
    }
    if (typed.kind == TypedAmount::NotAmount) {
        c.message = QStringLiteral("<%1> is not a valid number.").arg(text);
        return c;
    }
    if (typed.negative) {
        c.message = QStringLiteral("Refund must not be negative.");
        return c;
    }
    c.refund = Amount::fromCurrency(typed.value);
    // An amount that typed.ok() rejects, such as one too large, ends with the above-total message.
    if (typed.ok() && netTotal >= c.refund) {
        c.accepted = true;
        return c;
    }
    // A refused refund is reset to zero.
    c.refund = Amount();
    c.message = QStringLiteral("Refund must be less than or equal to the current net amount (%1).").arg(totalText);
    return c;
}

// --- Pharmacy cash sale and replacement --------------------------------------------------------

Currency discountedShown(Currency amount, Rate rate) {
    // For example, 10.10 at 5%: 10.10 x 95 / 100 = 9.595, which is shown as 9.60.
    return ratioCurrency(i128(amount.raw()) * (i128(100) * 10000 - rate.value.raw()), i128(100) * 10000, 2, false);
}

namespace {
Currency shown2(Currency v) { return v.roundedHalfAwayFromZero(2); }
Currency times(Currency price, double quantity) {
    return isWhole(quantity) ? price * static_cast<int64_t>(quantity) : price * quantity;
}
}  // namespace

CashSalePrice priceCashSaleLine(const CashSaleLine& line, const CashSaleOptions& o, bool typed) {
    // At cost, both the in-patient base and the sale price are the unit cost.
    const Currency base = o.atCost ? line.unitCost : line.priceIn;
    const Currency sale = o.atCost ? line.unitCost : line.priceOut;
    CashSalePrice p{shown2(sale), shown2(times(sale, line.quantity)), false};
    const Rate rate = typed ? o.typedRate : o.senior ? o.seniorRate : o.employee ? o.employeeRate : Rate{};
    // The typed rate only chooses the percentage. A line is discounted only when the senior or
    // employee option is on: the senior discount comes from the in-patient price and the employee
    // discount from the out-patient price.
    if (typed ? line.selected : line.discountable) {
        if (o.senior) {
            p = {discountedShown(base, rate), discountedShown(times(base, line.quantity), rate), true};
        } else if (o.employee) {
            p = {discountedShown(sale, rate), discountedShown(times(sale, line.quantity), rate), true};
        }
    }
    // A rate above 100 would give a negative price, so the price is held at zero instead.
    if (p.unit < Currency()) p.unit = Currency();
    if (p.amount < Currency()) p.amount = Currency();
    return p;
}

TypeDiscounted applyTypeDiscount(Currency undiscounted, const TypeDiscount& d) {
    // Rates are whole numbers: the discount is amount x factor / 10000 exactly.
    const i128 factor = [&]() -> i128 {
        const i128 a = d.a.whole().value.raw() / 10000;
        if (d.typeA) return a * 100;
        const i128 b1 = d.b1.whole().value.raw() / 10000, b2 = d.b2.whole().value.raw() / 10000;
        // The factor is in hundredths of a percent. Type B chains the two rates: 10% then 5% gives
        // 1000 + 90 x 5 = 1450, which is 14.5%.
        return 100 * b1 + (100 - b1) * b2;
    }();
    const i128 raw = undiscounted.raw();
    TypeDiscounted r;
    r.discount = ratioCurrency(raw * factor, 10000, 2, false);
    // The net is rounded from the exact difference rather than from the rounded discount, so the
    // two may not add back. For example, 10.10 at 5% gives a discount of 0.51 and a net of 9.60.
    r.net = ratioCurrency(raw * 10000 - raw * factor, 10000, 2, false);
    return r;
}

Currency roundUpToQuarter(Currency p) {
    const int64_t raw = p.raw();
    int64_t whole = raw / 10000;
    int64_t frac = raw % 10000;
    // The fraction is made non-negative, so negatives go up toward zero: -0.10 becomes 0.00.
    if (frac < 0) {
        frac += 10000;
        whole -= 1;
    }
    if (frac == 0) return p;
    // A fraction of 0.7600 goes up to 10000, which carries into the next whole: 12.76 becomes
    // 13.00.
    const int64_t up = (frac + 2499) / 2500 * 2500;
    return Currency::fromRaw(whole * 10000 + up);
}

Currency replacementAmount(Currency unitPrice, double quantity) {
    return roundUpToQuarter(shown2(times(unitPrice, quantity)));
}

TypeDiscounted replacementTypeA(Currency undiscounted, Rate a) {
    TypeDiscounted r;
    // The exact percentage is cut to four places before it goes up to the quarter.
    const Amount exact = percentOf(Amount::fromCurrency(undiscounted), a.whole(), 5);
    r.discount = roundUpToQuarter(exact.toCurrency());
    // Rounding order matters: discount is taken at two decimals before the net goes up to the quarter.
    r.net = roundUpToQuarter(undiscounted - r.discount.roundedHalfAwayFromZero(2));
    return r;
}

Change changeFor(Currency tendered, Currency total) {
    Change c;
    c.change = tendered - total;
    // Coverage is judged after rounding to two places, so a shortfall of up to half a cent (change
    // -0.0040) still counts as covered while the change stays negative.
    c.covered = c.change.roundedHalfEven(2) >= Currency();
    return c;
}

}  // namespace rv::cash
