// The rules the communal report printouts share: the period rule, the pair of
// property kinds, the decimals of a mass and the levels without a divisor.

#include "CommunalPrintRules.h"

#include <gtest/gtest.h>

namespace {

// A mistyped date gives an invalid QDate instead of an error, so a wrong table entry shows up only
// as a failed comparison with a valid date.
QDate Day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

TEST(CommunalPrintRules, PeriodsAndTheirDates)
{
    const struct
    {
        // Parts 0 and 3 are quarters, 4 and 5 half-years, 6 the year. from2 to to2 is the month
        // after the period, and prev the last day of its first month: part 3 of 2024 runs on into
        // January 2025 and has prev 2024-10-31.
        int part;
        const char *label, *from, *to, *from2, *to2, *prev;
    } cases[] = {
        {0, "I KWARTAŁ", "2024-01-01", "2024-03-31", "2024-04-01", "2024-04-30", "2024-01-31"},
        {3, "IV KWARTAŁ", "2024-10-01", "2024-12-31", "2025-01-01", "2025-01-31", "2024-10-31"},
        {4, "I PÓŁROCZE", "2024-01-01", "2024-06-30", "2024-07-01", "2024-07-31", "2024-01-31"},
        {5, "II PÓŁROCZE", "2024-07-01", "2024-12-31", "2025-01-01", "2025-01-31", "2024-07-31"},
        {6, "ROK", "2024-01-01", "2024-12-31", "2025-01-01", "2025-01-31", "2024-01-31"},
    };
    for (const auto &c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the part streamed into each check
        // tells which row failed.
        const TOokPeriod period = OokPeriod(c.part, 2024);
        EXPECT_EQ(period.Label, QString::fromUtf8(c.label)) << c.part;
        EXPECT_EQ(period.From, Day(c.from)) << c.part;
        EXPECT_EQ(period.To, Day(c.to)) << c.part;
        EXPECT_EQ(period.From2, Day(c.from2)) << c.part;
        EXPECT_EQ(period.To2, Day(c.to2)) << c.part;
        EXPECT_EQ(period.Prev, Day(c.prev)) << c.part;
    }
}

// The fourth quarter takes January's entries marked for the previous quarter
// and leaves October's so marked to the third.
TEST(CommunalPrintRules, EntriesMarkedForThePreviousPeriod)
{
    const TOokPeriod fourth = OokPeriod(3, 2024);
    const struct
    {
        // The mark matters only in the first month and the month after: November's marked entry
        // still counts, while 2025-02-01 is past To2 and is left out even when marked.
        const char *date;
        bool marked, counts;
    } cases[] = {{"2024-10-10", false, true}, {"2024-10-10", true, false}, {"2024-11-05", true, true},
                 {"2024-12-31", false, true}, {"2025-01-15", true, true},  {"2025-01-15", false, false},
                 {"2025-02-01", true, false}, {"2024-09-30", false, false}};
    for (const auto &c : cases)
        EXPECT_EQ(OokEntryCounts(fourth, Day(c.date), c.marked), c.counts) << c.date << " " << c.marked;
}

TEST(CommunalPrintRules, PropertyKindPairs)
{
    // Choice 0 keeps both kinds; the others put -1 in the place of the kind left out.
    EXPECT_EQ(OokCommuneKindPair(0), std::make_pair(0, 1));
    EXPECT_EQ(OokCommuneKindPair(1), std::make_pair(0, -1));
    EXPECT_EQ(OokCommuneKindPair(2), std::make_pair(-1, 1));
}

TEST(CommunalPrintRules, MassDecimals)
{
    const struct
    {
        // The decimals follow the size as well as the digits: 12.345 is cut to one, 0.012 keeps
        // three, and 0.005 and the negative -2 get four.
        double mass;
        int decimals;
        const char *text;
    } cases[] = {{12.345, 1, "12,3"},  {0, 1, "0,0"},      {0.5, 1, "0,5"},      {0.25, 2, "0,25"},
                 {0.1, 1, "0,1"},      {0.05, 2, "0,05"},  {0.012, 3, "0,012"},  {0.01, 2, "0,01"},
                 {0.005, 4, "0,0050"}, {-2, 4, "-2,0000"}, {0.0001, 4, "0,0001"}};
    for (const auto &c : cases) {
        EXPECT_EQ(OokMassDecimals(c.mass), c.decimals) << c.mass;
        EXPECT_EQ(OokMassText(c.mass), QString::fromUtf8(c.text)) << c.mass;
    }
}

// A level whose divisor is 0 has no value: "-", never "inf" or "nan".
TEST(CommunalPrintRules, LevelsWithoutADivisorPrintADash)
{
    EXPECT_EQ(CommunalLevelText(12, 48), QStringLiteral("25,00"));
    EXPECT_EQ(CommunalLevelText(12, 0), QStringLiteral("-"));
    EXPECT_EQ(CommunalLevelText(0, 0), QStringLiteral("-"));
    // The third argument sets the decimals, two by default: 1 / 3 is 33.33 %, printed with one.
    EXPECT_EQ(CommunalLevelText(1, 3, 1), QStringLiteral("33,3"));
}

} // namespace
