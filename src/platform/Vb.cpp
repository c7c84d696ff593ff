/*
 * Runtime helpers that behave like the procedures' built-in functions: decimal rounding,
 * text-to-number readings, integer and boolean conversions, number and date formatting, date
 * parsing, hex reading and trimming. Rounding works on the shortest decimal text of a double, so
 * 2.675 rounds as it is written, not by its binary value. Round, CInt and CLng round half to even;
 * Format rounds half away from zero and then lays the digits out through NumberPattern and
 * shapeNumber. Stored date text is read by its shape, falling back to the month-first parser.
 */
#include "platform/Vb.h"
#include "platform/Currency.h"
#include "platform/AppError.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace rv::vb {

namespace {
struct Digits {
    bool neg = false;
    QString ip;  // integer digits
    QString fp;  // fraction digits
};

// Splits the shortest round-trip text into sign, integer digits and fraction digits; -0.5 gives
// neg, "0" and "5", and the integer part is never empty.
Digits decimalDigits(double v) {
    Digits d;
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    if (s.startsWith(u'-')) {
        d.neg = true;
        s.remove(0, 1);
    }
    const int dot = s.indexOf(u'.');
    d.ip = dot < 0 ? s : s.left(dot);
    d.fp = dot < 0 ? QString() : s.mid(dot + 1);
    if (d.ip.isEmpty()) d.ip = QStringLiteral("0");
    return d;
}

// Adds one unit to the last digit of a digit string, carrying left.
QString incrementDigits(QString s) {
    // Carries through trailing nines: "199" gives "200", and "999" gives "1000" through the
    // prepended 1.
    int i = s.size() - 1;
    while (i >= 0) {
        if (s[i] == u'9') {
            s[i] = u'0';
            --i;
        } else {
            s[i] = QChar(s[i].unicode() + 1);
            return s;
        }
    }
    return u'1' + s;
}
}  // namespace

// Only the characters 1 to 9 count, so signs, dots and zeros are ignored: "-0.00" has none.
bool hasNonZeroDigit(QStringView digits) {
    for (const QChar c : digits)
        if (c >= u'1' && c <= u'9') return true;
    return false;
}

QString roundDecimal(double v, int decimals, Rounding mode) {
    if (!std::isfinite(v)) return QStringLiteral("0");
    Digits d = decimalDigits(v);
    QString frac = d.fp;
    QString keep = frac.left(decimals).leftJustified(decimals, u'0');
    QString rest = frac.mid(decimals);
    QString all = d.ip + keep;
    bool up = false;
    if (!rest.isEmpty()) {
        const int first = rest[0].digitValue();
        const bool beyond = hasNonZeroDigit(QStringView(rest).mid(1));
        if (first > 5 || (first == 5 && beyond)) up = true;
        else if (first == 5) {
            if (mode == Rounding::HalfAwayFromZero) up = true;
            else up = (all.back().digitValue() % 2) != 0;
        }
    }
    if (up) all = incrementDigits(all);
    // The carry can lengthen `all`: 9.96 to 1 place turns "99" into "100", which splits into "10"
    // and "0" to give "10.0".
    QString ip = all.left(all.size() - decimals);
    QString fp = all.right(decimals);
    while (ip.size() > 1 && ip.startsWith(u'0')) ip.remove(0, 1);
    if (ip.isEmpty()) ip = QStringLiteral("0");
    QString out = decimals > 0 ? ip + u'.' + fp : ip;
    // A result with only zero digits drops the minus sign, so -0.004 to 2 places gives "0.00".
    const bool zero = !hasNonZeroDigit(out);
    return (d.neg && !zero) ? u'-' + out : out;
}

// Removes every space, tab and line break anywhere in the text, then reads a leading optional
// sign, ASCII digits with at most one dot, and an exponent introduced by e or d. "1 2.5x" reads
// 12.5, "1d3" reads 1000, and text with no leading digit, such as "abc", reads 0.
double Val(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') s += c;
    int i = 0;
    QString num;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) num += s[i++];
    bool digits = false, dot = false;
    while (i < s.size()) {
        if (s[i].isDigit() && s[i].unicode() < 128) {
            num += s[i++];
            digits = true;
        } else if (s[i] == u'.' && !dot) {
            num += s[i++];
            dot = true;
        } else
            break;
    }
    if (!digits) return 0.0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+')) exp += s[j++];
        bool ed = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            exp += s[j++];
            ed = true;
        }
        // An exponent marker with no digits after it is left out, so "5e" reads 5.
        if (ed) num += exp;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

namespace {
// Reads trimmed text in the current QLocale. If that fails, it retries with the locale's group
// separators removed, so separators in odd places are accepted. An infinite or NaN result counts
// as not a number.
bool parseRegional(const QString& text, double* out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    const QLocale loc;
    bool ok = false;
    double v = loc.toDouble(t, &ok);
    if (!ok) {
        // The regional reading rejects misplaced group separators; the runtime does not.
        QString stripped = t;
        stripped.remove(loc.groupSeparator());
        v = loc.toDouble(stripped, &ok);
    }
    // The regional reading also takes "nan" and "inf"; typed text never means those.
    if (ok && !std::isfinite(v)) ok = false;
    if (ok && out) *out = v;
    return ok;
}
}  // namespace

// IsNumeric and NumericValue share parseRegional, so any text IsNumeric accepts is exactly what
// NumericValue reads; other text reads 0.
bool IsNumeric(const QString& text) { return parseRegional(text, nullptr); }

double NumericValue(const QString& text) {
    double v = 0;
    return parseRegional(text, &v) ? v : 0.0;
}

// Rounds half to even through the decimal text: Round(0.125, 2) keeps "012" with an even last
// digit, so it gives 0.12.
double Round(double v, int decimals) { return roundDecimal(v, decimals, Rounding::HalfEven).toDouble(); }

// Rounding comes first, so CInt(2.5) is 2 and CInt(3.5) is 4; CInt(32767.5) rounds to 32768 and
// raises error 6.
qint16 CInt(double v) {
    const double r = Round(v, 0);
    if (!std::isfinite(r) || r < -32768.0 || r > 32767.0) throw AppError(6, QString(), QStringLiteral("Overflow"));
    return static_cast<qint16>(r);
}

// Rounds half to even like CInt, then checks the 32-bit range and raises error 6 outside it.
qint32 CLng(double v) {
    const double r = Round(v, 0);
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0)
        throw AppError(6, QString(), QStringLiteral("Overflow"));
    return static_cast<qint32>(r);
}

bool CBool(const QVariant& v, bool nullValue) {
    if (!v.isValid() || v.isNull()) return nullValue;
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok) throw AppError(13, QString(), QStringLiteral("Type mismatch"));
        return d != 0.0;
    }
    default: return v.toDouble() != 0.0;
    }
}

namespace {

// A numeric pattern the program uses: optional '#' and '0' integer part (commas group), optional '.'
// followed by decimal places.
struct NumberPattern {
    // Every '0' or '#' after the dot counts as a decimal: "#,##0.00#" gives ipat "#,##0", fpat
    // "00#" and 3 decimals.
    explicit NumberPattern(const QString& pattern) {
        const int dot = pattern.indexOf(u'.');
        ipat = dot < 0 ? pattern : pattern.left(dot);
        fpat = dot < 0 ? QString() : pattern.mid(dot + 1);
        decimals = static_cast<int>(fpat.count(u'0') + fpat.count(u'#'));
    }
    QString ipat, fpat;
    int decimals = 0;
};

// Lays out a value already rounded to the pattern's decimals ("-12.50") in the pattern.
QString shapeNumber(QString r, const NumberPattern& p) {
    // Example: pattern "#,##0.0#" with rounded text "1234.50" drops the optional trailing zero to
    // "5", groups "1234" into "1,234", and gives "1,234.5".
    const QString& ipat = p.ipat;
    const QString& fpat = p.fpat;
    const int decimals = p.decimals;
    const int minInt = static_cast<int>(ipat.count(u'0'));
    const bool group = ipat.contains(u',');
    bool neg = r.startsWith(u'-');
    if (neg) r.remove(0, 1);
    const int rd = r.indexOf(u'.');
    QString ip = rd < 0 ? r : r.left(rd);
    QString fp = rd < 0 ? QString() : r.mid(rd + 1);
    // Optional decimals ('#') drop trailing zeros beyond the required ones.
    const int required = static_cast<int>(fpat.count(u'0'));
    while (fp.size() > required && fp.endsWith(u'0')) fp.chop(1);
    // With no '0' in the integer pattern, a zero integer part disappears: 0.5 under "#.00" gives
    // ".50".
    if (ip == QStringLiteral("0") && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend(u'0');
    if (group) {
        for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, u',');
    }
    // When all decimals are optional and all were zeros, no dot is printed: 3 under "#.##" gives
    // "3".
    QString out = fp.isEmpty() ? ip : ip + u'.' + fp;
    if (decimals > 0 && fp.isEmpty() && required == 0) out = ip;
    return neg ? u'-' + out : out;
}

}  // namespace

// Rounds half away from zero, unlike Round: 0.125 under "0.00" gives "0.13", and 2.5 under "0"
// gives "3".
QString Format(double v, const QString& pattern) {
    const NumberPattern p(pattern);
    return shapeNumber(roundDecimal(v, p.decimals, Rounding::HalfAwayFromZero), p);
}

QString moneyText(const Currency& v, const QString& pattern) { return pattern.isEmpty() ? v.toString() : Format(v, pattern); }

// Prints up to 15 significant digits, hiding binary noise: 0.1 + 0.2 prints "0.3".
QString plain(double v) { return QString::number(v, 'g', 15); }

// Rounds inside Currency and prints at most four places; when the pattern asks for more, zeros are
// appended so shapeNumber receives as many decimals as the pattern has.
QString Format(const Currency& v, const QString& pattern) {
    const NumberPattern p(pattern);
    const Currency r = v.roundedHalfAwayFromZero(p.decimals);
    QString text = r.toFixed(std::min(p.decimals, 4));
    if (p.decimals > 4) text += QString(p.decimals - 4, u'0');  // money holds four places
    return shapeNumber(text, p);
}

// Walks the pattern in runs of one letter. The letters y, m, d, h, n and s become date or time
// fields, an AMPM marker prints AM or PM, and any other character is copied. An "m" run after an
// "h" run, even across copied separators, prints minutes. Example: "hh:mm AM/PM" at 14:05 gives
// "02:05 PM".
QString FormatDate(const QDateTime& dt, const QString& pattern) {
    // Patterns write months as "mm" and minutes as "mm" after hours; hours are 24-hour.
    QString out;
    const QString p = pattern;
    bool lastWasHour = false;
    // An "AMPM" or "AM/PM" marker turns the hours to the 12-hour clock and prints AM or PM.
    const bool twelveHour = p.contains(QStringLiteral("AMPM"), Qt::CaseInsensitive) ||
                            p.contains(QStringLiteral("AM/PM"), Qt::CaseInsensitive);
    for (int i = 0; i < p.size();) {
        if (p.mid(i, 5).compare(QStringLiteral("AM/PM"), Qt::CaseInsensitive) == 0 ||
            p.mid(i, 4).compare(QStringLiteral("AMPM"), Qt::CaseInsensitive) == 0) {
            const QString marker = dt.time().hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += p[i].isLower() ? marker.toLower() : marker;
            // Skips the five characters of "AM/PM" or the four of "AMPM"; a lower-case first
            // letter prints "am" or "pm".
            i += p[i + 2] == u'/' ? 5 : 4;
            lastWasHour = false;
            continue;
        }
        auto run = [&](QChar c) {
            int n = 0;
            while (i + n < p.size() && p[i + n].toLower() == c) ++n;
            return n;
        };
        const QChar c = p[i].toLower();
        if (c == u'y') {
            int n = run(u'y');
            // One or two y give the two-digit year; three or more give four digits.
            out += n <= 2 ? dt.toString(QStringLiteral("yy")) : dt.toString(QStringLiteral("yyyy"));
            i += n;
            lastWasHour = false;
        } else if (c == u'm') {
            int n = run(u'm');
            if (lastWasHour) out += dt.toString(n >= 2 ? QStringLiteral("mm") : QStringLiteral("m"));
            else out += dt.toString(n >= 4 ? QStringLiteral("MMMM") : n == 3 ? QStringLiteral("MMM")
                                     : n == 2 ? QStringLiteral("MM") : QStringLiteral("M"));
            i += n;
            lastWasHour = false;
        } else if (c == u'd') {
            int n = run(u'd');
            out += dt.toString(n >= 2 ? QStringLiteral("dd") : QStringLiteral("d"));
            i += n;
            lastWasHour = false;
        } else if (c == u'h') {
            int n = run(u'h');
            if (twelveHour) {
                const int h = dt.time().hour() % 12 == 0 ? 12 : dt.time().hour() % 12;
                out += n >= 2 ? QStringLiteral("%1").arg(h, 2, 10, QChar(u'0')) : QString::number(h);
            } else {
                out += dt.toString(n >= 2 ? QStringLiteral("HH") : QStringLiteral("H"));
            }
            i += n;
            lastWasHour = true;
        } else if (c == u'n') {
            // An n run always prints minutes and leaves lastWasHour as it was.
            int n = run(u'n');
            out += dt.toString(n >= 2 ? QStringLiteral("mm") : QStringLiteral("m"));
            i += n;
        } else if (c == u's') {
            int n = run(u's');
            out += dt.toString(n >= 2 ? QStringLiteral("ss") : QStringLiteral("s"));
            i += n;
            lastWasHour = false;
        } else {
            // Separators keep the reading of a following "mm" as minutes.
            out += p[i++];
        }
    }
    return out;
}

QString toIso(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Reads month/day/four-digit year, optionally followed by h:mm, optional seconds and AM or PM. PM
// adds 12 to hours below 12, and "12:30 AM" becomes hour 0. Text that does not match gives a null
// QDateTime.
QDateTime parseUsDateTime(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
    const QString ampm = m.captured(7).toUpper();
    if (ampm == QStringLiteral("PM") && h < 12) h += 12;
    if (ampm == QStringLiteral("AM") && h == 12) h = 0;
    return QDateTime(QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()), QTime(h, mi, s));
}

namespace {
// Digits at [pos, pos + n) as a number; -1 unless they are all ASCII digits.
int digitsAt(QStringView s, int pos, int n) {
    int v = 0;
    for (int i = pos; i < pos + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}
}  // namespace

QDateTime parseStoredDateTime(QStringView s) {
    // The shape of the text picks the reading: ISO date, ISO date and time (space or T, optional
    // milliseconds), else the month-first text some procedures are fed.
    const qsizetype n = s.size();
    // The ISO branch is taken whenever positions 4 and 7 hold dashes; inside it, any malformed
    // part returns null rather than trying the month-first reading.
    if (n >= 10 && s[4] == u'-' && s[7] == u'-') {
        const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
        const QDate date(y, mo, d);
        // A day the month lacks, such as a 30th of February, fails QDate's check and gives null.
        if (y < 0 || mo < 0 || d < 0 || !date.isValid()) return {};
        if (n == 10) return QDateTime(date, QTime(0, 0));
        // After a 10-character date, only 19 characters (seconds) or 23 (milliseconds) are
        // accepted, with a space or T at 10 and colons at 13 and 16.
        if ((n != 19 && n != 23) || (s[10] != u' ' && s[10] != u'T') || s[13] != u':' || s[16] != u':') return {};
        const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2);
        int ms = 0;
        if (n == 23) {
            if (s[19] != u'.' || (ms = digitsAt(s, 20, 3)) < 0) return {};
        }
        const QTime time(h, mi, sec, ms);
        if (h < 0 || mi < 0 || sec < 0 || !time.isValid()) return {};
        return QDateTime(date, time);
    }
    if (s.contains(u'/')) return parseUsDateTime(s.toString());
    return {};
}

// A date-only value comes back at midnight; a string is trimmed and read by its shape; a null or
// invalid value gives a null QDateTime.
QDateTime fromDbValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return parseStoredDateTime(QStringView(v.toString()).trimmed());
}

// Reads leading hex digits in either case and stops at the first other character: "1Fz" gives 31,
// "0x1F" gives 0, and the empty text gives 0.
int HexVal(const QString& text) {
    int v = 0;
    for (QChar c : text) {
        const int d = c.isDigit() ? c.digitValue()
                      : (c.toUpper() >= u'A' && c.toUpper() <= u'F') ? c.toUpper().unicode() - 'A' + 10 : -1;
        if (d < 0 || c.unicode() > 127) break;
        v = v * 16 + d;
    }
    return v;
}

// Removes only U+0020 spaces at both ends; tabs and line breaks stay, unlike QString::trimmed.
QString Trim(const QString& s) {
    int b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

}  // namespace rv::vb
