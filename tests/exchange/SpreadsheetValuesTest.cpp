/*
 * Checks how spreadsheet cell values are recognised, converted and addressed, mostly through
 * tables of inputs and expected results. Text goes through DetectCellValue to a kind plus a number
 * or stored text, while dates travel as serial days, with the time of day as the fraction. The
 * conversion tests build TCellValue objects directly and read them back as text, number or date.
 * The tests share no state, so they can run in any order.
 */
#include "SpreadsheetValues.h"
#include "TestText.h"

#include <gtest/gtest.h>

// What a typed column makes of the text a grid shows.
TEST(SpreadsheetValues, TypeDetectionOfGridTexts)
{
    struct TCase
    {
        const char *text;
        TSheetCellKind kind;
        // Serial days for a date, 1 or 0 for a boolean, and 0 for Text and Empty rows.
        double number;
        // Filled only for Text rows, which keep their input unchanged; the other kinds must leave
        // the text empty.
        const char *storedText;
    };
    // Blanks count as thousands separators only before groups of exactly three digits. The leading
    // group may have four, so 1234 567 is a number, but 12345 678 stays text.
    const TCase cases[] = {
        {"12,5", TSheetCellKind::Number, 12.5, ""},
        {"1\u00A0234,5", TSheetCellKind::Number, 1234.5, ""},    // non-breaking blank between thousands
        {"1 234 567,0000", TSheetCellKind::Number, 1234567, ""}, // plain blank
        {"-0,0001", TSheetCellKind::Number, -0.0001, ""},
        {" 42 ", TSheetCellKind::Number, 42, ""},
        {"0012", TSheetCellKind::Number, 12, ""},
        {"12 34", TSheetCellKind::Text, 0, "12 34"},                   // a group of two is no thousands group
        {"1234\u00A0567,5000", TSheetCellKind::Number, 1234567.5, ""}, // as Qt writes it in Polish
        {"12345 678", TSheetCellKind::Text, 0, "12345 678"},
        {"12.5", TSheetCellKind::Text, 0, "12.5"}, // the point is no Polish decimal separator
        {"1,", TSheetCellKind::Text, 0, "1,"},
        {"-", TSheetCellKind::Text, 0, "-"},
        {"Suma", TSheetCellKind::Text, 0, "Suma"},
        {"20 03 01", TSheetCellKind::Text, 0, "20 03 01"},
        {"", TSheetCellKind::Empty, 0, ""},
        {"   ", TSheetCellKind::Empty, 0, ""},
        {"true", TSheetCellKind::Boolean, 1, ""},
        {"FALSE", TSheetCellKind::Boolean, 0, ""},
        {"15.03.2023", TSheetCellKind::Date, 45000, ""},
        {"2023-03-15", TSheetCellKind::Date, 45000, ""},
        {"15.03.2023 12:00", TSheetCellKind::Date, 45000.5, ""},
        {"06:00", TSheetCellKind::Date, 0.25, ""},
        {"31.02.2023", TSheetCellKind::Text, 0, "31.02.2023"}, // no such day
        {"styczeń", TSheetCellKind::Text, 0, "styczeń"},
    };
    for (const TCase &c : cases) {
        const TDetectedValue detected = DetectCellValue(S(c.text));
        EXPECT_EQ(detected.value.kind, c.kind) << c.text;
        EXPECT_DOUBLE_EQ(detected.value.number, c.number) << c.text;
        EXPECT_EQ(detected.value.text, S(c.storedText)) << c.text;
    }
    // The decimals are counted as written, trailing zeros included: the value is 1234.5, yet four
    // places are reported.
    const TDetectedValue grouped = DetectCellValue(S("1 234,5000"));
    EXPECT_TRUE(grouped.grouped);
    EXPECT_EQ(grouped.decimals, 4);
}

// Serial days: the 1900 system with its phantom 29 February.
TEST(SpreadsheetValues, SerialDays)
{
    const std::pair<double, QDateTime> cases[] = {
        {1, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {59, QDateTime(QDate(1900, 2, 28), QTime(0, 0))},
        {61, QDateTime(QDate(1900, 3, 1), QTime(0, 0))},
        {45000, QDateTime(QDate(2023, 3, 15), QTime(0, 0))},
        {45000.75, QDateTime(QDate(2023, 3, 15), QTime(18, 0))},
        {45000.999999999, QDateTime(QDate(2023, 3, 16), QTime(0, 0))}, // rounds to the next midnight
    };
    for (const auto &[serial, value] : cases) {
        EXPECT_EQ(SerialToDateTime(serial), value) << serial;
        // The way back is compared with the serial rounded to whole seconds, because
        // 45000.999999999 became midnight and returns as 45001.
        EXPECT_NEAR(DateTimeToSerial(value), std::round(serial * 86400) / 86400, 1e-9) << serial;
    }
    EXPECT_FALSE(SerialToDateTime(-1).isValid());
    // Serial 3000000 lies beyond the year 9999, which ends at 2958465.
    EXPECT_FALSE(SerialToDateTime(3e6).isValid());
}

// How a cell reads as text, number and date in the imports.
TEST(SpreadsheetValues, CellConversions)
{
    EXPECT_EQ(TCellValue::Number(12.5).ToText(), "12,5");
    EXPECT_EQ(TCellValue::Number(1234567890).ToText(), "1234567890");
    EXPECT_EQ(TCellValue::Number(-3).ToText(), "-3");
    // A zero part is left out: a whole serial prints no time, and one below 1 prints no day.
    EXPECT_EQ(TCellValue::Date(45000).ToText(), "15.03.2023");
    EXPECT_EQ(TCellValue::Date(45000.5).ToText(), "15.03.2023 12:00:00");
    EXPECT_EQ(TCellValue::Date(0.5).ToText(), "12:00:00");
    EXPECT_EQ(TCellValue::Boolean(true).ToText(), S("PRAWDA"));
    EXPECT_EQ(TCellValue::Error(S("#DIV/0!")).ToText(), "#DIV/0!");
    EXPECT_EQ(TCellValue().ToText(), "");

    // More lenient than DetectCellValue, which leaves "12.5" as text: here either point or comma
    // may mark decimals, but not both together. Unreadable text gives nullopt, so it can't be
    // mistaken for a real 0.
    const std::pair<const char *, std::optional<double>> numbers[] = {
        {"12,5", 12.5},
        {"12.5", 12.5},
        {"1 234,5", 1234.5},
        {"1E3", 1000},
        {"-2", -2},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1.234,5", std::nullopt},
        {"12,5 Mg", std::nullopt},
    };
    for (const auto &[text, number] : numbers)
        EXPECT_EQ(TCellValue::Text(S(text)).ToNumber(), number) << text;
    EXPECT_EQ(TCellValue::Date(45000).ToNumber(), 45000);
    EXPECT_FALSE(TCellValue().ToNumber());

    EXPECT_EQ(TCellValue::Text(S("5.1.2024")).ToDateTime(), QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
    EXPECT_EQ(TCellValue::Number(45000).ToDateTime(), QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
    EXPECT_FALSE(TCellValue::Text(S("nie data")).ToDateTime());
    // A boolean must not pass as serial 1, which would be 1 January 1900.
    EXPECT_FALSE(TCellValue::Boolean(true).ToDateTime());
}

TEST(SpreadsheetValues, DateFormatCodes)
{
    // Date letters inside quotes or a colour name don't count, so the d in "dni" and [Red] leaves
    // a number format, while the bracketed [h] does make a time.
    const std::pair<const char *, bool> cases[] = {
        {"dd.mm.yyyy", true},    {"yyyy-mm-dd hh:mm", true}, {"[$-415]d mmmm yyyy", true},
        {"[h]:mm", true},        {"hh:mm:ss", true},         {"General", false},
        {"0.00", false},         {"#,##0.0000", false},      {"0.00E+00", false},
        {"\"dni\" 0", false},    {"[Red]0.0", false},        {"@", false},
        {"#,##0 \\z\\ł", false},
    };
    for (const auto &[code, date] : cases)
        EXPECT_EQ(IsDateFormatCode(S(code)), date) << code;
    EXPECT_TRUE(IsBuiltInDateFormat(14));
    EXPECT_FALSE(IsBuiltInDateFormat(2));
}

TEST(SpreadsheetValues, ColumnLetters)
{
    // Base 26 without a zero digit: 26 is still Z, and 58 = 2 * 26 + 6 gives BF. XFD is the last
    // column of an xlsx sheet.
    const std::pair<int, const char *> cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {58, "BF"}, {16384, "XFD"}};
    for (const auto &[number, letters] : cases) {
        EXPECT_EQ(ColumnLetters(number), letters);
        EXPECT_EQ(ColumnNumber(S(letters)), number);
    }
    // Columns start at 1, which leaves 0 free to mean "not a column".
    EXPECT_EQ(ColumnNumber(S("A1")), 0);
    EXPECT_EQ(ColumnNumber(S("")), 0);
}
