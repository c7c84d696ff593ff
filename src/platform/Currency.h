#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace rv {

// Money: fixed point with four decimal places (ten-thousandths in 64 bits), as the hospital's money type.
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t tenThousandths) { Currency c; c.raw_ = tenThousandths; return c; }
    // CCur: nearest ten-thousandth of the decimal value, a tie going to the even digit.
    static Currency fromDouble(double v);
    // Exact decimal text ("1234.5", "-0.0001"); returns false for anything else.
    static bool tryParse(const QString& text, Currency& out);
    static Currency fromString(const QString& text);  // 0 for text that is not a plain decimal
    // A database value: Null gives 0; text is read exactly; numbers through fromDouble.
    static Currency fromVariant(const QVariant& v);

    constexpr int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / 10000.0; }
    QString toString() const;            // shortest exact decimal text, e.g. "12.5"
    QString toFixed(int decimals) const;  // rounds half to even when cutting decimals
    // Round to n decimals (0..4), a tie going to the even digit.
    Currency roundedHalfEven(int decimals) const;
    Currency roundedHalfAwayFromZero(int decimals) const;

    constexpr Currency operator+(Currency o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Currency operator-() const { return fromRaw(-raw_); }
    Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
    Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }
    // Product with a plain number, rounded to the nearest ten-thousandth (tie to even).
    Currency operator*(double factor) const;
    Currency operator*(int64_t factor) const { return fromRaw(raw_ * factor); }
    Currency operator/(double divisor) const;
    constexpr auto operator<=>(const Currency&) const = default;
    bool isZero() const { return raw_ == 0; }

private:
    int64_t raw_ = 0;
};

// What a person typed into a box that takes money or a rate, read one way for every such box: blanks
// around it, a sign, ASCII digits with commas only between thousands ("1,250.00"), a point and decimals.
// Other scripts' digits, exponents, "nan" and "inf" are no amount; from 10^14 up is beyond what money
// holds. More decimals than the box keeps round half away from zero, as the box's display rounds them.
struct TypedAmount {
    enum Kind { Empty, NotAmount, BeyondMoney, Amount };
    Kind kind = Empty;
    Currency value;         // at the box's decimals; 0 unless kind is Amount
    bool negative = false;  // typed below zero ("-0" is not)
    bool rounded = false;   // typed with more decimals than the box keeps
    bool ok() const { return kind == Amount; }
    // An amount from 0 up: what a box that takes no negative number accepts.
    bool okNotNegative() const { return kind == Amount && !negative; }
    // What the box shows once it took the amount: the typed text, or the amount at the box's decimals
    // when it rounded what was typed ("75.495" in a box of two decimals shows "75.50").
    QString shown(const QString& typed, int decimals) const;
};
TypedAmount readTypedAmount(const QString& text, int decimals);

}  // namespace rv

Q_DECLARE_METATYPE(rv::Currency)
