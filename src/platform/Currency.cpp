/*
 * Implements the four-decimal fixed-point money type and the reading of typed amounts. Text is
 * parsed exactly into ten-thousandths. A double is first turned into decimal text rounded half to
 * even at four places, and that text is parsed. Rounding to fewer decimals divides by a power of
 * ten with a half-even or half-away tie rule. readTypedAmount applies its own, stricter grammar
 * and rounds half away from zero at the box's decimals.
 */
#include "platform/Currency.h"
#include "platform/Vb.h"
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace rv {

namespace {
// n of zero or less gives 1; the callers here pass 0 to 4.
int64_t pow10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}
// Divide with a tie going to the even quotient.
int64_t divHalfEven(int64_t num, int64_t den) {
    // C++ division truncates toward zero, so q lies toward zero and r takes num's sign. Example
    // with den 10000: 25000 gives q 2, an exact tie with an even q, so the result stays 2; 35000
    // gives 4; -35000 gives -4.
    int64_t q = num / den;
    int64_t r = num % den;
    if (r == 0) return q;
    int64_t twice = 2 * (r < 0 ? -r : r);
    int sign = (num < 0) != (den < 0) ? -1 : 1;
    if (twice > den || (twice == den && (q % 2 != 0))) q += sign;
    return q;
}
// Ties move away from zero: 25000 / 10000 gives 3 and -25000 / 10000 gives -3.
int64_t divHalfAway(int64_t num, int64_t den) {
    int64_t q = num / den;
    int64_t r = num % den;
    if (r == 0) return q;
    int64_t twice = 2 * (r < 0 ? -r : r);
    int sign = (num < 0) != (den < 0) ? -1 : 1;
    if (twice >= den) q += sign;
    return q;
}
bool hasDigitAbove0(const QString& digits) { return vb::hasNonZeroDigit(digits); }
}  // namespace

Currency Currency::fromDouble(double v) {
    Currency c;
    // NaN and the infinities give 0.
    if (!std::isfinite(v)) return c;
    // Work on the decimal value the double stands for, as the runtime does.
    tryParse(vb::roundDecimal(v, 4, vb::Rounding::HalfEven), c);
    return c;
}

bool Currency::tryParse(const QString& text, Currency& out) {
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool neg = false;
    // Only one sign is taken off, so "--1" fails the digit check below.
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        neg = t.startsWith(u'-');
        t.remove(0, 1);
    }
    const int dot = t.indexOf(u'.');
    QString ip = dot < 0 ? t : t.left(dot);
    QString fp = dot < 0 ? QString() : t.mid(dot + 1);
    // A lone "." or sign is rejected, while "5." and ".5" are accepted.
    if (ip.isEmpty() && fp.isEmpty()) return false;
    // Only ASCII digits: another script's digit is no decimal text here.
    for (QChar ch : ip + fp)
        if (ch < u'0' || ch > u'9') return false;
    // 14 whole digits keep whole * 10000 below 10^18, inside int64.
    if (ip.size() > 14) return false;
    int64_t whole = ip.isEmpty() ? 0 : ip.toLongLong();
    // Digits beyond the fourth decimal round half to even.
    int64_t frac = 0;
    // "5" becomes "5000", so ".5" reads as 5000 ten-thousandths.
    QString f4 = fp.left(4).leftJustified(4, u'0');
    frac = f4.toLongLong();
    int64_t raw = whole * 10000 + frac;
    if (fp.size() > 4) {
        const QString rest = fp.mid(4);
        const int first = rest[0].digitValue();
        const bool beyond = vb::hasNonZeroDigit(QStringView(rest).mid(1));
        // Example: "0.00015" has raw 1, which is odd, and a bare 5 after it, so it rounds to 2.
        // "0.00005" stays 0. "0.000051" goes to 1 because of the digit after the 5.
        if (first > 5 || (first == 5 && (beyond || (raw % 2 != 0)))) raw += 1;
    }
    // "-0" gives raw 0.
    out.raw_ = neg ? -raw : raw;
    return true;
}

Currency Currency::fromString(const QString& text) {
    Currency c;
    if (!tryParse(text, c)) return Currency();
    return c;
}

Currency Currency::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return Currency();
    if (v.canConvert<Currency>() && v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    switch (v.metaType().id()) {
    case QMetaType::QString: {
        Currency c;
        if (tryParse(v.toString(), c)) return c;
        // Text that is not a plain decimal falls back to vb::Val and then fromDouble.
        return fromDouble(vb::Val(v.toString()));
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    // Whole numbers are scaled exactly, without passing through a double.
    case QMetaType::ULongLong: return fromRaw(v.toLongLong() * 10000);
    default: return fromDouble(v.toDouble());
    }
}

// Example: raw 125000 gives "12.5" and raw -1 gives "-0.0001", because trailing zero decimals are
// cut.
QString Currency::toString() const {
    int64_t a = raw_ < 0 ? -raw_ : raw_;
    QString s = QString::number(a / 10000);
    int64_t f = a % 10000;
    if (f) {
        QString fs = QStringLiteral("%1").arg(f, 4, 10, QChar(u'0'));
        while (fs.endsWith(u'0')) fs.chop(1);
        s += u'.' + fs;
    }
    return raw_ < 0 ? u'-' + s : s;
}

QString Currency::toFixed(int decimals) const {
    decimals = std::clamp(decimals, 0, 4);
    const Currency r = roundedHalfEven(decimals);
    int64_t a = r.raw_ < 0 ? -r.raw_ : r.raw_;
    QString s = QString::number(a / 10000);
    if (decimals > 0) {
        // Example: raw 123456 with 2 decimals rounds to 123500, and then "12" plus (3500 / 100) =
        // 35 gives "12.35".
        const int64_t f = (a % 10000) / pow10(4 - decimals);
        s += u'.' + QStringLiteral("%1").arg(f, decimals, 10, QChar(u'0'));
    }
    return r.raw_ < 0 ? u'-' + s : s;
}

Currency Currency::roundedHalfEven(int decimals) const {
    // 2 decimals give a unit of 100 ten-thousandths.
    const int64_t unit = pow10(4 - std::clamp(decimals, 0, 4));
    return fromRaw(divHalfEven(raw_, unit) * unit);
}

Currency Currency::roundedHalfAwayFromZero(int decimals) const {
    const int64_t unit = pow10(4 - std::clamp(decimals, 0, 4));
    return fromRaw(divHalfAway(raw_, unit) * unit);
}

TypedAmount readTypedAmount(const QString& text, int decimals) {
    // The whole part is either 1 to 3 digits followed by comma groups of exactly three, or plain
    // digits (possibly none).
    static const QRegularExpression amount(
        QStringLiteral("^([+-]?)([0-9]{1,3}(?:,[0-9]{3})+|[0-9]*)(?:\\.([0-9]*))?$"));
    TypedAmount r;
    const QString t = text.trimmed();
    if (t.isEmpty()) return r;
    // The text is not blank from here on, so every early return below reports NotAmount.
    r.kind = TypedAmount::NotAmount;
    const QRegularExpressionMatch m = amount.match(t);
    if (!m.hasMatch()) return r;
    QString whole = m.captured(2).remove(u',');
    const QString frac = m.captured(3);
    if (whole.isEmpty() && frac.isEmpty()) return r;
    while (whole.size() > 1 && whole.startsWith(u'0')) whole.remove(0, 1);
    if (whole.size() > 14) {
        r.kind = TypedAmount::BeyondMoney;
        return r;
    }
    decimals = std::clamp(decimals, 0, 4);
    int64_t units = whole.isEmpty() ? 0 : whole.toLongLong();
    // Example: "75.495" with 2 decimals builds 75, then 754, then 7549. Its third decimal is '5',
    // so the result is 7550 units, which scales to raw 755000.
    for (int i = 0; i < decimals; ++i) units = units * 10 + (i < frac.size() ? frac[i].digitValue() : 0);
    // Half away from zero on the magnitude: the next digit decides.
    r.rounded = frac.size() > decimals;
    // A character comparison is enough because the pattern lets only ASCII digits through.
    if (r.rounded && frac[decimals] >= u'5') ++units;
    int64_t raw = units * pow10(4 - decimals);
    const bool neg = m.captured(1) == QStringLiteral("-");
    // This reflects the typed digits, not the rounded value: "-0.001" in a box of 2 decimals is
    // negative with value 0, while "-0.00" is not negative.
    r.negative = neg && hasDigitAbove0(whole + frac);
    r.kind = TypedAmount::Amount;
    r.value = Currency::fromRaw(neg ? -raw : raw);
    return r;
}

QString TypedAmount::shown(const QString& typed, int decimals) const {
    return kind == Amount && rounded ? value.toFixed(decimals) : typed;
}

// Both operators go through a double, so results round as fromDouble does.
Currency Currency::operator*(double factor) const { return fromDouble(toDouble() * factor); }
Currency Currency::operator/(double divisor) const { return fromDouble(toDouble() / divisor); }

}  // namespace rv
