/*
 * Checks the VB-style value helpers in vb and the Currency money type by running tables of inputs
 * and comparing each result with the expected one. Most tests loop over a local array of structs
 * and stream the input into the failure message, so a failing row names itself. IsNumeric and
 * NumericValue read the default QLocale, so that test sets the locale itself and puts back the C
 * locale at the end. Money cases start from Currency::fromString, so they begin from exact decimal
 * text rather than from a double.
 */
#include "TestSupport.h"
#include "platform/Currency.h"
#include "platform/Vb.h"
#include <QLocale>
#include <gtest/gtest.h>

using namespace rv;

// Val reads digits from the front and skips blanks anywhere ("1 2" and "\t4\n2" give 12 and 42). A
// comma ends the number, so "1,234.50" gives 1. A second point ends it too ("1.2.3" gives 1.2). An
// exponent counts only with digits after it: "2.5e2" gives 250 but "3e" gives 3. Text with no
// digits gives 0.
TEST(Val, ReadsTheLeadingNumberIgnoringBlanksAndRegion) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"", 0},        {"abc", 0},     {"12abc", 12},  {"7x.5", 7},   {"1 2", 12},
                 {" -3.5", -3.5}, {"1,234.50", 1}, {"2.5e2", 250}, {"1.2.3", 1.2}, {"\t4\n2", 42},
                 {".5", 0.5},    {"+8", 8},      {"3e", 3},      {"-", 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(vb::Val(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Under US English, IsNumeric accepts grouping commas and surrounding spaces. It rejects "nan",
// "-inf" and "1e400", which is beyond a double. NumericValue gives 0 for every row IsNumeric
// rejects.
TEST(IsNumeric, FollowsTheRegionalSettings) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char* text;
        bool numeric;
        double value;
    } cases[] = {{"", false, 0},          {" ", false, 0},          {"abc", false, 0},        {"1,234.50", true, 1234.5},
                 {" 12 ", true, 12},      {"-1.5", true, -1.5},     {"1e3", true, 1000},      {"12345B", false, 0},
                 {"123456", true, 123456}, {"1.2.3", false, 0},    {"nan", false, 0},        {"-inf", false, 0},
                 {"1e400", false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(vb::IsNumeric(QString::fromLatin1(c.text)), c.numeric) << c.text;
        EXPECT_DOUBLE_EQ(vb::NumericValue(QString::fromLatin1(c.text)), c.value) << c.text;
    }
    // Switching to German turns the point into grouping and the comma into the decimal mark, so
    // "1.234,5" reads as 1234.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(vb::NumericValue(QStringLiteral("1.234,5")), 1234.5);
    // Puts back the C locale so tests run afterwards are not left with German separators.
    QLocale::setDefault(QLocale::c());
}

// CInt sends ties to the even neighbour: 12.5 gives 12, 13.5 gives 14, and -2.5 gives -2.
TEST(Rounding, WholeNumbersGoToTheEvenNeighbourOnTies) {
    const struct {
        double v;
        int whole;
    } cases[] = {{12.5, 12}, {13.5, 14}, {-2.5, -2}, {2.4999, 2}, {0.5, 0}, {1.5, 2}, {32767.4, 32767}};
    for (const auto& c : cases) EXPECT_EQ(vb::CInt(c.v), c.whole) << c.v;
    // 32767.5 ties to the even 32768, and CInt is expected to throw for it, while 32767.4 rounds
    // down to 32767 and is accepted.
    EXPECT_THROW(vb::CInt(32767.5), std::exception);
    EXPECT_THROW(vb::CInt(-40000), std::exception);
    EXPECT_EQ(vb::CLng(2147483647.0), 2147483647);
}

// roundDecimal returns text. With HalfEven, 2.675 rounds up because 7 is odd and 8 is the even
// neighbour. 0.125 stays at 0.12 because 2 is already even.
TEST(Rounding, WorksOnTheDecimalValueNotTheBinaryOne) {
    // 2.675 is stored as 2.67499999...; the decimal reading rounds it up when ties go away from zero.
    EXPECT_EQ(vb::roundDecimal(2.675, 2, vb::Rounding::HalfAwayFromZero), QStringLiteral("2.68"));
    EXPECT_EQ(vb::roundDecimal(2.675, 2, vb::Rounding::HalfEven), QStringLiteral("2.68"));
    EXPECT_EQ(vb::roundDecimal(0.125, 2, vb::Rounding::HalfEven), QStringLiteral("0.12"));
    EXPECT_EQ(vb::roundDecimal(0.125, 2, vb::Rounding::HalfAwayFromZero), QStringLiteral("0.13"));
    // -0.004 rounds to zero and is printed without a minus sign.
    EXPECT_EQ(vb::roundDecimal(-0.004, 2, vb::Rounding::HalfEven), QStringLiteral("0.00"));
    // The carry runs through every digit: 999.995 becomes 1000.00.
    EXPECT_EQ(vb::roundDecimal(999.995, 2, vb::Rounding::HalfAwayFromZero), QStringLiteral("1000.00"));
}

// In a pattern, '0' forces a digit and '#' only shows one if needed. Zero padding never truncates:
// 1234567 keeps all seven digits under "000000". With "#", 0.4 rounds to 0 and prints as an empty
// string. A double tie like 0.125 rounds away from zero, giving 0.13.
TEST(Format, DisplayPatterns) {
    const struct {
        double v;
        const char* pattern;
        const char* text;
    } cases[] = {{1234.5, "######0.00", "1234.50"}, {0.125, "######0.00", "0.13"},  {-0.5, "0.00", "-0.50"},
                 {5, "##000.00", "005.00"},          {12.3456, "#####00.00", "12.35"}, {7, "#####00.00", "07.00"},
                 {41, "000000", "000041"},            {1234567, "000000", "1234567"}, {1234567.891, "#,##0.00", "1,234,567.89"},
                 {0, "###0.00", "0.00"},              {0.4, "#", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(vb::Format(c.v, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text)) << c.v << " " << c.pattern;
}

// A sign survives only if a nonzero digit is left: -0.004 prints "0.00" but -0.005 prints "-0.01".
// Under pattern "0", 12.5 gives 13, unlike CInt's 12.
TEST(Format, MoneyInDisplayPatterns) {
    // Money is rounded on its exact amount, ties away from zero, then laid out as any number.
    const struct {
        const char* amount;
        const char* pattern;
        const char* text;
    } cases[] = {{"1234.5", "######0.00", "1234.50"}, {"0.125", "######0.00", "0.13"}, {"2.665", "0.00", "2.67"},
                 {"-2.665", "###0.00", "-2.67"},      {"-0.004", "0.00", "0.00"},      {"-0.005", "0.00", "-0.01"},
                 {"5", "##000.00", "005.00"},         {"1234567.895", "#,##0.00", "1,234,567.90"},
                 {"41", "000000", "000041"},          {"12.5", "0", "13"},             {"1.2345", "0.000000", "1.234500"},
                 {"0.4", "#", ""},                    {"999.995", "#####00.00", "1000.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(vb::Format(Currency::fromString(QString::fromLatin1(c.amount)), QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.text))
            << c.amount << " " << c.pattern;
}

// "mm" means month before any hour and minutes after "hh", so "mm/dd/yyyy hh:mm:ss" and
// "yyyy.MM.dd.hh.mm.ss" both print 14:05 as minutes 05. An AMPM marker switches "hh" to the
// 12-hour clock, so 14:05 prints as 02:05 PM.
TEST(Format, DatesWrittenTheOldWay) {
    const QDateTime dt(QDate(2026, 3, 7), QTime(14, 5, 9));
    EXPECT_EQ(vb::FormatDate(dt, QStringLiteral("mm/dd/yyyy hh:mm:ss")), QStringLiteral("03/07/2026 14:05:09"));
    EXPECT_EQ(vb::FormatDate(dt, QStringLiteral("hh:mm")), QStringLiteral("14:05"));
    EXPECT_EQ(vb::FormatDate(dt, QStringLiteral("yyyy.MM.dd.hh.mm.ss")), QStringLiteral("2026.03.07.14.05.09"));
    EXPECT_EQ(vb::FormatDate(dt, QStringLiteral("MM/dd/yyyy")), QStringLiteral("03/07/2026"));
    // A printed request date: 12-hour clock with its AM/PM marker.
    EXPECT_EQ(vb::FormatDate(dt, QStringLiteral("MM/dd/yyyy hh:mm AMPM")), QStringLiteral("03/07/2026 02:05 PM"));
    EXPECT_EQ(vb::FormatDate(QDateTime(QDate(2026, 3, 7), QTime(0, 30)), QStringLiteral("MM/dd/yyyy hh:mm AM/PM")),
              QStringLiteral("03/07/2026 12:30 AM"));
    // parseUsDateTime reads month first, with a 24-hour time.
    EXPECT_EQ(vb::parseUsDateTime(QStringLiteral("12/31/2026 23:59:58")), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
}

// Slips and lists print times on the 12-hour clock through the one date format: noon and midnight are 12,
// the marker follows the hour, and a pattern without a marker keeps the 24-hour clock.
TEST(Format, TwelveHourClockWithItsMarker) {
    // The marker keeps the letter case the pattern gives it ("am/pm" prints "pm"). A single "h" is
    // not padded ("9:05"), while "hh" pads to two digits ("09"). "nn" is read as minutes.
    const struct {
        QTime time;
        const char* pattern;
        const char* text;
    } cases[] = {
        {QTime(0, 0), "MM/dd/yyyy hh:mm AMPM", "03/07/2026 12:00 AM"},
        {QTime(0, 59), "MM/dd/yyyy hh:mm AMPM", "03/07/2026 12:59 AM"},
        {QTime(11, 59), "MM/dd/yyyy hh:mm AMPM", "03/07/2026 11:59 AM"},
        {QTime(12, 0), "MM/dd/yyyy hh:mm AMPM", "03/07/2026 12:00 PM"},
        {QTime(13, 5), "MM/dd/yyyy hh:mm AMPM", "03/07/2026 01:05 PM"},
        {QTime(23, 59), "MM/dd/yyyy hh:mm AMPM", "03/07/2026 11:59 PM"},
        {QTime(21, 5, 9), "MM/dd/yyyy hh:mm:ss AMPM", "03/07/2026 09:05:09 PM"},
        {QTime(9, 5), "h:nn AM/PM", "9:05 AM"},
        {QTime(21, 5), "hh:mm am/pm", "09:05 pm"},
        {QTime(21, 5), "MM/dd/yyyy hh:mm", "03/07/2026 21:05"},
        {QTime(0, 5), "hh:mm", "00:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::FormatDate(QDateTime(QDate(2026, 3, 7), c.time), QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.pattern << " at " << c.time.toString().toStdString();
}

// fromDbValue trims blanks and accepts ISO text with a space or 'T', optional milliseconds, and a
// bare date at midnight. It also accepts US text with unpadded month and day and an AM/PM marker.
// It rejects impossible dates, hour 24, ISO times without seconds, stray letters and empty text.
TEST(Format, StoredDatesReadByTheirShape) {
    const struct {
        const char* text;
        QDateTime expected;  // invalid: not a date
    } cases[] = {
        {"2026-01-02 03:04:05", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
        {" 2026-01-02T03:04:05 ", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
        {"2026-01-02 03:04:05.250", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 250))},
        {"2026-02-28", QDateTime(QDate(2026, 2, 28), QTime(0, 0))},
        {"12/31/2026 11:59 PM", QDateTime(QDate(2026, 12, 31), QTime(23, 59))},
        {"3/7/2026", QDateTime(QDate(2026, 3, 7), QTime(0, 0))},
        {"2026-02-30", {}},
        {"2026-01-02 24:00:00", {}},
        {"2026-01-02 03:04", {}},
        {"2026-0a-02", {}},
        {"", {}},
        {"PENDING", {}},
    };
    for (const auto& c : cases) {
        const QDateTime got = vb::fromDbValue(QString::fromLatin1(c.text));
        // Validity is compared first, so a rejected row only needs to be invalid; full equality is
        // checked only for rows meant to parse.
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected) << c.text;
        }
    }
    // Day-first order with trailing junk does not parse as a US date.
    EXPECT_FALSE(vb::parseUsDateTime(QStringLiteral("31/12/2026x")).isValid());
}

// HexVal reads leading hex digits and stops at the first other character: "5B" is 5*16+11 = 91,
// "1G" is 1, and "G1" has no leading digit and gives 0.
TEST(Values, HexAndBooleans) {
    EXPECT_EQ(vb::HexVal(QStringLiteral("A")), 10);
    EXPECT_EQ(vb::HexVal(QStringLiteral("5B")), 91);
    EXPECT_EQ(vb::HexVal(QStringLiteral("G1")), 0);
    EXPECT_EQ(vb::HexVal(QStringLiteral("1G")), 1);
    // A null variant gives the supplied default, false if none is given. "yes" is neither a number
    // nor True/False, and CBool throws for it.
    EXPECT_FALSE(vb::CBool(QVariant()));
    EXPECT_TRUE(vb::CBool(QVariant(), true));
    EXPECT_TRUE(vb::CBool(-1));
    EXPECT_TRUE(vb::CBool(QStringLiteral("True")));
    EXPECT_FALSE(vb::CBool(QStringLiteral("0")));
    EXPECT_THROW(vb::CBool(QStringLiteral("yes")), std::exception);
}

// Currency holds ten-thousandths as an integer, so 12.3456 is raw 123456 and -1.5 is -15000. A
// fifth decimal ties to even: 0.00005 gives 0 and 0.00015 gives 2. Text that does not parse gives
// 0.
TEST(Currency, ExactDecimalMoney) {
    EXPECT_EQ(Currency::fromString(QStringLiteral("12.3456")).raw(), 123456);
    EXPECT_EQ(Currency::fromString(QStringLiteral("0.00005")).raw(), 0);   // tie to even
    EXPECT_EQ(Currency::fromString(QStringLiteral("0.00015")).raw(), 2);   // tie to even
    EXPECT_EQ(Currency::fromString(QStringLiteral("-1.5")).raw(), -15000);
    EXPECT_EQ(Currency::fromString(QStringLiteral("abc")).raw(), 0);
    // fromDouble lands on the decimal 0.3 rather than the binary sum. toString drops trailing
    // zeros.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).toString(), QStringLiteral("0.3"));
    // Ten lines of 0.10 add to exactly 1.00, which doubles do not.
    Currency total;
    for (int i = 0; i < 10; ++i) total += Currency::fromString(QStringLiteral("0.10"));
    EXPECT_EQ(total, Currency::fromString(QStringLiteral("1")));
    // toFixed ties to even (0.125 gives 0.12, 0.135 gives 0.14). roundedHalfAwayFromZero gives the
    // away-from-zero reading, so -0.125 gives -0.13.
    EXPECT_EQ(Currency::fromString(QStringLiteral("0.125")).toFixed(2), QStringLiteral("0.12"));
    EXPECT_EQ(Currency::fromString(QStringLiteral("0.135")).toFixed(2), QStringLiteral("0.14"));
    EXPECT_EQ(Currency::fromString(QStringLiteral("-0.125")).roundedHalfAwayFromZero(2).toFixed(2), QStringLiteral("-0.13"));
    // Multiplying by a whole count keeps exact cents: 3.25 × 4 gives 13.
    EXPECT_EQ((Currency::fromString(QStringLiteral("3.25")) * int64_t(4)).toString(), QStringLiteral("13"));
    EXPECT_EQ(Currency::fromVariant(QVariant()).raw(), 0);
    EXPECT_EQ(Currency::fromVariant(QStringLiteral("96.0000")).toFixed(2), QStringLiteral("96.00"));
    // Another script's digits are no decimal text (they were read as 0).
    Currency c;
    EXPECT_FALSE(Currency::tryParse(QStringLiteral("\u0661\u0662"), c));
    EXPECT_FALSE(Currency::tryParse(QStringLiteral("\uFF11\uFF12"), c));
}

// One reading of a typed amount for every box that takes money or a rate, at the box's decimals.
TEST(Currency, TypedAmountsAreReadOneWay) {
    using K = TypedAmount;
    // readTypedAmount sorts text into Empty (blanks only), Amount, NotAmount or BeyondMoney, and
    // value stays 0 for every kind but Amount. Commas pass only as thousands groups of three after
    // a leading group. Exponents, hex, nan/inf, inner spaces and non-ASCII digits are rejected.
    // From 100000000000000 up the text is BeyondMoney, while 99999999999999.99 is still an Amount.
    const struct {
        const char* text;  // UTF-8
        int decimals;
        TypedAmount::Kind kind;
        // The value is rounded once, from the full typed text, to the box's decimals with ties
        // away from zero: 0.00499999 gives 0, not 0.005 and then 0.01.
        const char* value;  // at the box's decimals
        // Set for a minus sign in front of any nonzero digit, even if the value rounds to 0
        // ("-0.001"). Set for neither "-0" nor "-0.00".
        bool negative;
    } cases[] = {
        {"", 2, K::Empty, "0", false},
        {"   ", 2, K::Empty, "0", false},
        {" 1,250.00 ", 2, K::Amount, "1250", false},
        {"1,234,567.5", 2, K::Amount, "1234567.5", false},
        {"12,50", 2, K::NotAmount, "0", false},
        {"1,2345", 2, K::NotAmount, "0", false},
        {"1,,250", 2, K::NotAmount, "0", false},
        {",250", 2, K::NotAmount, "0", false},
        {"1250,", 2, K::NotAmount, "0", false},
        {"\u0661\u0662", 2, K::NotAmount, "0", false},
        {"\uFF11\uFF12", 2, K::NotAmount, "0", false},
        {"1e2", 2, K::NotAmount, "0", false},
        {"nan", 2, K::NotAmount, "0", false},
        {"inf", 2, K::NotAmount, "0", false},
        {"-inf", 2, K::NotAmount, "0", false},
        {"0x10", 2, K::NotAmount, "0", false},
        {"1.2.3", 2, K::NotAmount, "0", false},
        {".", 2, K::NotAmount, "0", false},
        {"-", 2, K::NotAmount, "0", false},
        {"1 000", 2, K::NotAmount, "0", false},
        {"922337203685477.5808", 2, K::BeyondMoney, "0", false},
        {"100000000000000", 2, K::BeyondMoney, "0", false},
        {"99999999999999.99", 2, K::Amount, "99999999999999.99", false},
        {"0099", 2, K::Amount, "99", false},
        {"75.495", 2, K::Amount, "75.5", false},
        {"75.494", 2, K::Amount, "75.49", false},
        {"0.005", 2, K::Amount, "0.01", false},
        {"0.00499999", 2, K::Amount, "0", false},  // one rounding, not two
        {"-0.125", 2, K::Amount, "-0.13", true},
        {"12.34567", 4, K::Amount, "12.3457", false},
        {"-0", 2, K::Amount, "0", false},
        {"-0.00", 2, K::Amount, "0", false},
        {"-0.001", 2, K::Amount, "0", true},
        {"+5", 2, K::Amount, "5", false},
        {".5", 2, K::Amount, "0.5", false},
        {"5.", 2, K::Amount, "5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TypedAmount r = readTypedAmount(QString::fromUtf8(c.text), c.decimals);
        EXPECT_EQ(r.kind, c.kind);
        // toString drops trailing zeros, so "1250" stands for 1250.00 and "75.5" for 75.50.
        EXPECT_EQ(r.value.toString(), QString::fromLatin1(c.value));
        EXPECT_EQ(r.negative, c.negative);
    }
}
