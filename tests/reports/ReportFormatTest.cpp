/*
 * Pins down the text that DelphiFormat, FormatFloat and ReportDisplayText print for Polish
 * reports, and the numbers that NumericValue reads back from such text. The larger tests are
 * tables: a loop feeds each row to the function and adds the format or pattern to a failure, so
 * the bad row can be told from the output. Expected texts pass through Polish(), which makes the
 * invisible no-break space visible in the source. The tests share no state.
 */
#include "ReportFormat.h"
#include "ReportErrors.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// "_" in an expectation stands for the no-break space between thousands.
QString Polish(const char *text)
{
    // Every underscore is replaced, so an expected text cannot hold a real one. A plain blank
    // stays a plain blank and does not match a thousands separator.
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QChar(0x00A0));
}

struct FormatCase
{
    const char *format;
    QVariantList args;
    const char *expected;
};

TEST(ReportFormatTest, DelphiFormatWritesNumbersThePolishWay)
{
    // Halves round away from zero on the decimal value: 1.005 is stored slightly below itself, yet
    // must give 1,01, and 2.5 gives 3. A value that rounds to zero loses its minus. A star takes
    // its number from the arguments, so {4, 7, 1, 2.25} reads as width 4, value 7, precision 1,
    // value 2.25. After an index, counting goes on from there: %1:s %0:s %s gives b a b.
    const FormatCase cases[] = {
        {"%d", {42}, "42"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%.4d %.4d", {42, -42}, "0042 -0042"},
        {"%x", {255}, "FF"},
        {"%u", {7}, "7"},
        {"%2.3f", {12.3456}, "12,346"},
        {"%2.3f", {1.0005}, "1,001"},
        {"%.2f", {1.005}, "1,01"},
        {"%.2f", {-1.005}, "-1,01"},
        {"%.0f", {2.5}, "3"},
        {"%.2f", {-0.001}, "0,00"},
        {"%f", {3}, "3,00"},
        {"%2.4f", {0.0}, "0,0000"},
        {"%n", {1234567.891}, "1_234_567,89"},
        {"%.0n", {999.5}, "1_000"},
        {"%.3n", {-1234.5}, "-1_234,500"},
        {"%m", {-1234.5}, "-1_234,50 zł"},
        {"%e", {12345.678}, "1,23456780000000E+004"},
        {"%.3e", {0.00012345}, "1,23E-004"},
        {"%g", {0.5}, "0,5"},
        {"%g", {1e20}, "1E+20"},
        {"%s", {QStringLiteral("abc")}, "abc"},
        {"%.2s|%6s|%-6s|", {QStringLiteral("abc"), QStringLiteral("ab"), QStringLiteral("ab")}, "ab|    ab|ab    |"},
        {"%s i %s", {QStringLiteral("a"), QStringLiteral("b")}, "a i b"},
        {"%1:s %0:s %s", {QStringLiteral("a"), QStringLiteral("b")}, "b a b"},
        {"%*d|%.*f", {4, 7, 1, 2.25}, "   7|2,3"},
        {"100%%", {}, "100%"},
        {"%s", {QDate(2024, 3, 5)}, "05.03.2024"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(DelphiFormat(QString::fromUtf8(c.format), c.args), Polish(c.expected)) << c.format;
}

TEST(ReportFormatTest, DelphiFormatRefusesArgumentsItCannotTake)
{
    // In turn: a fraction for an integer, text for a number, no argument, too few arguments, an
    // unknown letter, and a format that ends before its letter. The expected text is not read
    // here.
    const FormatCase cases[] = {
        {"%d", {1.5}, ""}, {"%f", {QStringLiteral("abc")}, ""},
        {"%d", {}, ""},    {"%s %s", {QStringLiteral("a")}, ""},
        {"%k", {1}, ""},   {"%.2", {1}, ""},
    };
    for (const FormatCase &c : cases)
        EXPECT_THROW(DelphiFormat(QString::fromUtf8(c.format), c.args), EReportError) << c.format;
}

TEST(ReportFormatTest, FormatFloatFollowsThePatternSections)
{
    // Sections are positive;negative;zero. 0.001 rounds to zero under 0.00 and so takes the zero
    // section, while an empty negative section falls back to the first one with a minus.
    const struct
    {
        const char *pattern;
        double value;
        const char *expected;
    } cases[] = {
        {"#,##0.00", 1234567.891, "1_234_567,89"},
        {"#,##0.00", -1234.5, "-1_234,50"},
        {"#,##0", 999999.5, "1_000_000"},
        {"#,##0.000", 0.0005, "0,001"},
        {"0.000", 0, "0,000"},
        {"0.00", 1.005, "1,01"},
        {"0.00", -0.001, "0,00"},
        {"0.###", 1.5, "1,5"},
        {"0.###", 2, "2"},
        {"0.0##", 2, "2,0"},
        {"0.0##", 2.12345, "2,123"},
        {"#.##", 0.5, ",5"},
        {"00000", 42, "00042"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.00;(0.00);'zero'", -2.5, "(2,50)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", 0.001, "zero"},
        {"0.00;;'zero'", -2.5, "-2,50"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.00E-00", 0.012, "1,20E-02"},
        {"0.##E+0", 1500, "1,5E+3"},
        {"\"Masa: \"0.0 'Mg'", 3, "Masa: 3,0 Mg"},
        {"", 1.5, "1,5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), Polish(c.expected))
            << c.pattern << " " << c.value;
}

TEST(ReportFormatTest, ValuesPrintWithoutAFormat)
{
    EXPECT_EQ(ReportDisplayText(42), QStringLiteral("42"));
    EXPECT_EQ(ReportDisplayText(1.5), QStringLiteral("1,5"));
    // Fifteen significant digits are kept, which is also why 0.1 + 0.2 prints as 0,3 below.
    EXPECT_EQ(ReportDisplayText(1.0 / 3), QStringLiteral("0,333333333333333"));
    EXPECT_EQ(ReportDisplayText(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(ReportDisplayText(1234567.0), QStringLiteral("1234567"));
    EXPECT_EQ(ReportDisplayText(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
    EXPECT_EQ(ReportDisplayText(QVariant()), QString());
}

TEST(ReportFormatTest, NumericValueReadsCommaAndPoint)
{
    EXPECT_DOUBLE_EQ(NumericValue(QStringLiteral("1,25")), 1.25);
    EXPECT_DOUBLE_EQ(NumericValue(QStringLiteral("1.25")), 1.25);
    EXPECT_DOUBLE_EQ(NumericValue(Polish("1_234,5")), 1234.5);
    // Two points cannot belong to one number, so a date has to throw instead of being read as
    // 12.03.
    EXPECT_THROW(NumericValue(QStringLiteral("12.03.2024")), EReportError);
}

} // namespace
