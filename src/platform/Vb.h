#pragma once
#include "platform/Vb.h"
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace rv {
class Currency;
}

// The value conversions and formats, in one place so no window re-implements them.
namespace rv::vb {

enum class Rounding { HalfEven, HalfAwayFromZero };

// The decimal value of v (its shortest round-trip text) rounded to `decimals` places, as fixed text.
QString roundDecimal(double v, int decimals, Rounding mode);
// True when the digit text holds any digit 1-9.
bool hasNonZeroDigit(QStringView digits);

// Val: leading-number reading, independent of the regional settings. Blanks anywhere are skipped,
// then an optional sign, digits with at most one period and an optional exponent; 0 when no number.
double Val(const QString& text);

// IsNumeric under the regional settings: surrounding spaces, a sign, the regional decimal and
// thousands separators and an exponent are accepted. The empty text is not numeric.
bool IsNumeric(const QString& text);
// The value of text that passes IsNumeric; 0 for every other text.
double NumericValue(const QString& text);

// Round (banker's) on the decimal value.
double Round(double v, int decimals = 0);

// CInt / CLng: nearest whole number, a tie going to the even number; out of range raises "Overflow".
qint16 CInt(double v);
qint32 CLng(double v);

// CBool of a database value: Null gives false, numbers are true when non-zero, text "True"/"False"
// or a number.
bool CBool(const QVariant& v, bool nullValue = false);

// Number formats such as "0.00", "######0.00", "#,##0.00", "000000", "#####00.00": the value rounds
// half away from zero on its decimal value.
QString Format(double v, const QString& pattern);
// The same patterns for money: the exact amount rounds half away from zero to the pattern's decimals.
QString Format(const Currency& v, const QString& pattern);
// Money on screen: the amount in the window's pattern, or its shortest exact decimal text when the
// pattern is "" (the plain number a window shows without a pattern).
QString moneyText(const Currency& v, const QString& pattern = QString());
// A number as a window shows it without a pattern: up to 15 significant digits, no trailing zeros.
QString plain(double v);
// Date formats in the program's own pattern letters ("mm/dd/yyyy hh:mm:ss", "hh:mm", "yyyy.MM.dd.hh.mm.ss").
QString FormatDate(const QDateTime& dt, const QString& pattern);

// Storage form of timestamps in our own database, and its reading.
QString toIso(const QDateTime& dt);
QDateTime fromDbValue(const QVariant& v);  // ISO text, "mm/dd/yyyy hh:mm:ss" text, or a date-time
// Reads "mm/dd/yyyy hh:mm:ss" (also without the time) as the procedures receive it.
QDateTime parseUsDateTime(const QString& text);
// Stored date text read by its shape: "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" (or with T, or with
// ".zzz"), or month-first text; invalid when none fits.
QDateTime parseStoredDateTime(QStringView text);

// "&H" reading: the leading hexadecimal digits; none gives 0.
int HexVal(const QString& text);

// Trim: spaces only at both ends.
QString Trim(const QString& s);

}  // namespace rv::vb
