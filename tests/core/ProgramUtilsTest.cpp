/*
 * Checks, input by input, the exact results of common helpers: format checks, shortening and
 * encoding of text, three kinds of rounding, sort orders, default dates, captions and limits on
 * numbers. Many tests walk a table of cases and name the failing input in the message, so a new
 * rule often needs just a new row. The tests share no state and can run in any order, but those
 * that make widgets need a QApplication to exist first.
 */
#include "ProgramUtils.h"
#include "AppErrors.h"
#include "BeansUnit.h"
#include "TestText.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Brings a comparison result down to -1, 0 or 1, so a table can hold the expected sign and a
// swapped pair its negative.
int OrderSign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}
} // namespace

// The check drops a capital PL prefix, blanks and dashes, then wants ten ASCII digits. A small
// "pl" is not dropped, and full-width digits are refused. Empty or blank text passes, so a caller
// that requires the number must test for that separately.
TEST(FormatChecks, Nip)
{
    const std::pair<const char *, bool> cases[] = {
        {"PL 123-456-78-90", true},
        {"1234567890", true},
        {"123456789", false},
        {"", true},
        {"   ", true},
        {"pl1234567890", false},
        {"12345678901", false},
        {"12345678a0", false},
        {"１２３４５６７８９０", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(IsNipFormatValid(S(text)), valid) << text;
    EXPECT_EQ(StripNip(S("PL 12-3")), "123");
}

TEST(FormatChecks, BdoNumber)
{
    const std::pair<const char *, bool> cases[] = {
        {"000 123 456", true}, {"000-123-456", true}, {"00012345", false}, {"", true}, {"00012345x", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(IsBdoNumberFormatValid(S(text)), valid) << text;
}

// A loose check of shape: one "@" with something before it, even a blank, and a later dot that
// does not follow the "@" directly. Nothing has to stand after the dot, so "a@b." passes. Empty
// and blank texts pass too.
TEST(FormatChecks, Email)
{
    const std::pair<const char *, bool> cases[] = {
        {"a@b.cd", true}, {"@b.cd", false}, {"a@.cd", false}, {"a@b@c.d", false}, {"a@b.", true},
        {"a@bcd", false}, {"", true},       {"   ", true},    {" @b.c", true},    {"jan.kowalski@firma.com.pl", true},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(IsEmailFormatValid(S(text)), valid) << text;
}

TEST(FormatChecks, IpAddress)
{
    const std::pair<const char *, bool> cases[] = {
        {"192.168.1.1", true}, {" 10.0.0.1 ", true},  {"010.0.0.1", true},  {"192.168.1.256", false},
        {"192.168.1", false},  {"192..1.1", false},   {"1.2.3.4.5", false}, {"a.b.c.d", false},
        {"", false},           {"1234.1.1.1", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(IsIpAddress(S(text)), valid) << text;
    // Digits and three dots are enough here, so empty parts pass: "1..2." has three dots, "1.2.3"
    // has two.
    EXPECT_TRUE(IsDottedDigits(S("1..2.")));
    EXPECT_FALSE(IsDottedDigits(S("1.2.3")));
    EXPECT_TRUE(IsLocalIpAddress(S("127.0.0.1")));
    EXPECT_FALSE(IsLocalIpAddress(S("192.0.2.77")));
    EXPECT_FALSE(IsLocalIpAddress(S("not an address")));
}

TEST(TextTools, SanitizeAndTruncate)
{
    EXPECT_EQ(SanitizeFileName(S("a\"b*c/d:e<f>g?h\\i|j\tk")), S("a b c d e f g h i j\tk"));

    // 30 characters, the last blank among the first 17 at position 12.
    const QString text = S("Karta odpa, xxxxxxxxxxxxxxxxxx");
    ASSERT_EQ(text.size(), 30);
    ASSERT_EQ(text.lastIndexOf(u' ', 16), 11);
    // The dots take 3 of the 20 places, which leaves 17 characters to search for the last blank.
    // It stands at index 11, so the text is cut there and the comma left at the end is dropped
    // too.
    EXPECT_EQ(TruncateAtWordBoundary(text, 20), S("Karta odpa..."));
    EXPECT_EQ(TruncateAtWordBoundary(S("Karta, odpadu"), 9), S("Karta..."));
    EXPECT_EQ(TruncateAtWordBoundary(S("abcdefghijkl"), 8), S("abcde..."));
    EXPECT_EQ(TruncateAtWordBoundary(S("krótki"), 20), S("krótki"));
    // A limit below three still gives all three dots, so the result can be longer than the limit.
    EXPECT_EQ(TruncateAtWordBoundary(S("abcdef"), 2), S("..."));
}

// The encoding works on UTF-8 bytes, so ą gives two escapes. Separators such as "/" and "&" are
// escaped as well, which suits a single value but would spoil a whole address.
TEST(TextTools, PercentEncodingAndTags)
{
    EXPECT_EQ(PercentEncodeUtf8(S("a b")), "a%20b");
    EXPECT_EQ(PercentEncodeUtf8(S("ą")), "%C4%85");
    EXPECT_EQ(PercentEncodeUtf8(S("Az09!'()*-._~/&=")), "Az09!'()*-._~%2F%26%3D");
    EXPECT_EQ(WrapInSelTag(S("KEO 1")), "<sel>KEO 1</sel>");
}

TEST(TextTools, ListsAndRegistrationNumbers)
{
    QStringList list{S("old")};
    DelimitedTextToList(u';', S("a b;\"c;d\";;e"), list);
    // Quotes do not group: the ";" inside them splits too and the quote marks stay. Empty pieces
    // are kept, and the earlier content of the list is replaced.
    EXPECT_EQ(list, (QStringList{S("a b"), S("\"c"), S("d\""), S(""), S("e")}));
    DelimitedTextToList(u',', S(""), list);
    EXPECT_TRUE(list.isEmpty());

    // The text in brackets is taken from each entry, or the whole entry when it has none. Brackets
    // in the wrong order count as none.
    EXPECT_EQ(JoinRegistrationNumbers(S("Scania (WA 12345);DW 999;Volvo(KR1)")), S("WA 12345, DW 999, KR1"));
    EXPECT_EQ(JoinRegistrationNumbers(S("odwrotnie )x(")), S("odwrotnie )x("));
    EXPECT_EQ(JoinRegistrationNumbers(S("")), S(""));

    TDecisionList beans;
    for (int id : {5, -2, 17}) {
        beans.push_back(std::make_shared<TDecision>());
        beans.back()->Id = id;
    }
    EXPECT_EQ(JoinBeanIds(beans), "5,-2,17");
    EXPECT_EQ(DecisionIdsText(beans), "5,-2,17");
    EXPECT_EQ(JoinBeanIds(TDecisionList{}), "");
}

TEST(TextTools, PackMaterialShortNames)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Opakowania z tworzyw sztucznych", "tworzywa sztuczne"},
        {"Opakowania z aluminium", "aluminium"},
        {"Opakowania ze stali, w tym z blachy stalowej", "stal"},
        {"Opakowania z papieru i tektury", "papier i tektura"},
        {"Opakowania ze szkła", "szkło"},
        {"Opakowania z drewna", "drewno"},
        {"Pozostałe opakowania", "pozostałe"},
        {"opakowania z drewna", ""},
        {"", ""},
    };
    for (const auto &[name, shortName] : cases)
        EXPECT_EQ(PackMaterialShortName(S(name)), S(shortName)) << name;
}

// Rounds the number as written in decimal: 1.005 is held in binary slightly below the half, yet
// gives 1.01. Halves go away from zero on both sides, and a negative digit count rounds left of
// the point, so -2 turns 1250 into 1300.
TEST(TextTools, RoundHalfUpRoundsTheDecimalValueAwayFromZero)
{
    const struct
    {
        int digits;
        double value;
        double expected;
    } cases[] = {
        {2, 1.005, 1.01}, {2, 2.675, 2.68}, {1, 1.25, 1.3},  {1, -1.25, -1.3},     {1, -1.26, -1.3},
        {1, -1.24, -1.2}, {0, 0.5, 1.0},    {0, -0.5, -1.0}, {4, 0.12345, 0.1235}, {3, 1234567.8915, 1234567.892},
        {2, 0.0, 0.0},    {-2, 1250, 1300},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoundHalfUp(c.digits, c.value), c.expected) << c.value << " to " << c.digits;
}

TEST(TextTools, RoundBinaryHalfUpRoundsTheHeldValueSymmetricallyAroundZero)
{
    const struct
    {
        int digits;
        double value;
        double expected;
    } cases[] = {
        // 1.005 and 2.675 are held a hair below the half, 0.115 and 1.235 above it.
        {2, 1.005, 1.00},   {2, 2.675, 2.67},
        {2, 0.115, 0.12},   {2, 1.235, 1.24},
        {2, -1.235, -1.24}, {2, -1.236, -1.24},
        {2, -1.005, -1.00}, {2, 0.125, 0.13},
        {2, -0.125, -0.13}, {0, 0.5, 1.0},
        {0, -0.5, -1.0},    {2, 0.0, 0.0},
        {2, 0.069, 0.07},   {2, 123456789.005, 123456789.00},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoundBinaryHalfUp(c.digits, c.value), c.expected) << c.value << " to " << c.digits;
}

// Counted in ten-thousandths, 1.00005 is 10000.5 and goes down to the even 10000, while 1.00015 is
// 10001.5 and goes up to 10002. 1.000051 lies past the half, so it goes up to 1.0001.
TEST(TextTools, RoundHalfEvenSendsAnExactHalfToTheEvenNeighbour)
{
    const struct
    {
        double value;
        double expected;
    } cases[] = {
        {1.00005, 1.0},      {1.00015, 1.0002},  {2.12345, 2.1234}, {2.12355, 2.1236}, {-1.00015, -1.0002},
        {-1.00025, -1.0002}, {1.000051, 1.0001}, {0.33333, 0.3333}, {12.5, 12.5},      {0.0, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoundHalfEven(4, c.value), c.expected) << c.value;
}

// "abc" has the same bytes in both encodings, so it checks the algorithm and the small hex
// letters. The choice of encoding shows up just in the Polish letter.
TEST(TextTools, DigestsOfTheCodePageBytes)
{
    EXPECT_EQ(TextToSha1Hex(S("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(TextToSha512Hex(S("abc")), "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                                         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    // ł is one byte (0xB3) in Windows-1250, not two as in UTF-8.
    EXPECT_EQ(TextToSha1Hex(S("ł")), "d50591ff745cc83091f4ee12b2ee702cb24b0b45");
}

// The part before the "/" is compared first, as a number, so 2 comes before 10; then the rest as
// text, ignoring case. When that part is not a number, as in "x/1", the texts decide.
TEST(SortOrders, CardNumbers)
{
    const struct
    {
        const char *a;
        const char *b;
        int order;
    } cases[] = {
        {"2/KEO/2024", "10/KEO/2024", -1},
        {"10/A", "10/b", -1},
        {"10/B", "10/b", 0},
        {"abc", "ABD", -1},
        {"x/1", "2/1", 1},
        {"5", "10", 1}, // without "/" the texts are compared
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OrderSign(CardNumberOrder(S(c.a), S(c.b))), c.order) << c.a << " " << c.b;
        // The swapped pair must give the opposite sign, since sorting needs an order that agrees
        // with itself both ways.
        EXPECT_EQ(OrderSign(CardNumberOrder(S(c.b), S(c.a))), -c.order) << c.b << " " << c.a;
    }
}

TEST(SortOrders, NumbersDatesAndTexts)
{
    // With a non-breaking space for thousands and a comma for decimals the second value reads as
    // 1000.5. Compared as text, "999" would come after it.
    const QString nbsp(QChar(0xA0));
    EXPECT_LT(NumberTextOrder(S("999"), S("1") + nbsp + S("000,50")), 0);
    EXPECT_GT(NumberTextOrder(S("-1,5"), S("-2")), 0);
    EXPECT_EQ(NumberTextOrder(S("1,0"), S("1")), 0);
    EXPECT_LT(NumberTextOrder(S("abc"), S("ABD")), 0) << "no numbers: texts";

    EXPECT_LT(DateTextOrder(S("09.12.2023"), S("1.01.2024")), 0);
    EXPECT_EQ(DateTextOrder(S("01.02.2024"), S("1.2.2024")), 0);
    EXPECT_GT(DateTextOrder(S("brak"), S("01.02.2024")), 0);
    EXPECT_LT(DateTimeTextOrder(S("01.02.2024 09:00:00"), S("01.02.2024 10:00")), 0);
    EXPECT_GT(DateTimeTextOrder(S("02.02.2024"), S("01.02.2024 23:59:59")), 0);

    EXPECT_LT(CompareTextNoCase(S("łódź"), S("Mława")), 0) << "Polish letters sort by the alphabet";
    EXPECT_LT(CompareTextNoCase(S("Lublin"), S("łódź")), 0);
    EXPECT_EQ(CompareTextNoCase(S("ŻAGAŃ"), S("żagań")), 0);
}

TEST(SortOrders, Months)
{
    EXPECT_LT(MonthNameOrder(S(" Luty "), S("marzec")), 0);
    EXPECT_LT(MonthNameOrder(S("nic"), S("styczeń")), 0);
    EXPECT_EQ(MonthNameOrder(S("GRUDZIEŃ"), S("grudzień")), 0);

    const QStringList list{S("marzec"), S("Marzec"), S("styczeń"), S("")};
    EXPECT_GT(MonthListOrder(list, 0, 2), 0);
    EXPECT_LT(MonthListOrder(list, 1, 2), 0) << "not an exact name counts first";
    // The capital letter makes "Marzec" unknown to this function, unlike MonthNameOrder, and two
    // unknown texts count as equal.
    EXPECT_EQ(MonthListOrder(list, 1, 3), 0);
}

// The arguments are positions in the list. R codes come before D codes, against the alphabet; R3
// precedes R12 because the numbers are compared as numbers; an empty code comes before a filled
// one.
TEST(SortOrders, RecoveryAndDisposalCodes)
{
    const QStringList list{S("R3"), S("R12"), S("D5"), S(""), S(""), S("Rx"), S("Q1")};
    const struct
    {
        int i;
        int j;
        int order;
    } cases[] = {
        {0, 1, -1}, {1, 0, 1}, {0, 2, -1}, {2, 0, 1}, {3, 0, -1}, {0, 3, 1}, {3, 4, 0}, {0, 5, 0}, {6, 0, 1}, {0, 6, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrderSign(RdCodeListOrder(list, c.i, c.j)), c.order) << c.i << " " << c.j;
}

TEST(MonthsAndDates, MonthNames)
{
    EXPECT_EQ(MonthNameOfNumber(1), S("styczeń"));
    EXPECT_EQ(MonthNameOfNumber(10), S("październik"));
    EXPECT_EQ(MonthNameOfNumber(12), S("grudzień"));
    EXPECT_EQ(MonthNameOfNumber(0), S(""));
    EXPECT_EQ(MonthNameOfNumber(13), S(""));
    EXPECT_EQ(MonthNameOfDate(QDate(2024, 8, 31)), S("sierpień"));
}

// The result depends on whether now lies in the period and on the chosen month, 0 meaning none.
// Inside the period now is kept in full, down to the milliseconds; outside it the period's first
// day at midnight is used.
TEST(MonthsAndDates, DefaultEntryDate)
{
    const TPeriodSpan y2024{QDate(2024, 1, 1), QDate(2024, 12, 31)};
    const TPeriodSpan y2023{QDate(2023, 1, 1), QDate(2023, 12, 31)};
    const QDateTime now(QDate(2024, 3, 15), QTime(10, 20, 30, 400));

    EXPECT_EQ(DefaultEntryDate(y2024, false, 0, now), now);
    // A month other than the current one gives its first day at midnight; month 3 is the current
    // one, so now is kept.
    EXPECT_EQ(DefaultEntryDate(y2024, false, 5, now), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_EQ(DefaultEntryDate(y2024, false, 3, now), now);
    EXPECT_EQ(DefaultEntryDate(y2023, false, 0, now), QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
    // The month agrees with that of now but the year does not, so now is not kept.
    EXPECT_EQ(DefaultEntryDate(y2023, false, 3, now), QDateTime(QDate(2023, 3, 1), QTime(0, 0)));
    EXPECT_EQ(DefaultEntryDate(y2024, false, 13, now), now) << "an invalid month counts as none";
    // The day after the period's end still counts as within it.
    const QDateTime newYear(QDate(2025, 1, 1), QTime(0, 0));
    EXPECT_EQ(DefaultEntryDate(y2024, false, 0, newYear), newYear);

    // Kept by half-year: the chosen half narrows the range.
    const TPeriodSpan first2011{QDate(2011, 1, 1), QDate(2011, 12, 31), true, 1};
    const TPeriodSpan second2011{QDate(2011, 1, 1), QDate(2011, 12, 31), true, 2};
    const QDateTime inMarch2011(QDate(2011, 3, 2), QTime(8, 0));
    const QDateTime inAugust2011(QDate(2011, 8, 2), QTime(8, 0));
    EXPECT_EQ(DefaultEntryDate(first2011, true, 0, inMarch2011), inMarch2011);
    EXPECT_EQ(DefaultEntryDate(second2011, true, 0, inMarch2011), QDateTime(QDate(2011, 7, 1), QTime(0, 0)));
    EXPECT_EQ(DefaultEntryDate(first2011, true, 0, inAugust2011), QDateTime(QDate(2011, 1, 1), QTime(0, 0)));
    // With the flag false the half stored in the period is ignored, so August counts as inside it.
    EXPECT_EQ(DefaultEntryDate(first2011, false, 0, inAugust2011), inAugust2011);

    EXPECT_EQ(DefaultEntryDateToMinute(y2024, now), QDateTime(QDate(2024, 3, 15), QTime(10, 20)));
}

TEST(MonthsAndDates, TodayWithinPeriod)
{
    const TPeriodSpan y2024{QDate(2024, 1, 1), QDate(2024, 12, 31)};
    const QDateTime inside(QDate(2024, 6, 1), QTime(12, 0));
    EXPECT_EQ(TodayWithinPeriod(y2024, inside), inside);
    EXPECT_EQ(TodayWithinPeriod(y2024, QDateTime(QDate(2025, 2, 1), QTime(9, 0))),
              QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    // A day before the period gives 31 January, not the first day, and the time of day is lost.
    EXPECT_EQ(TodayWithinPeriod(y2024, QDateTime(QDate(2023, 2, 1), QTime(9, 0))),
              QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
    EXPECT_EQ(TodayAtMidnight(QDate(2024, 2, 29)), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

TEST(MonthsAndDates, IsoTextsAndCells)
{
    EXPECT_EQ(DateFromIsoText(S("2024-02-29")), QDate(2024, 2, 29));
    // Reading is strict: an impossible day, a missing part, another order or an added time throws
    // instead of giving a corrected date.
    const char *bad[] = {"2024-02-30", "2024-02", "", "29.02.2024", "2024-02-29T10:00"};
    for (const char *text : bad)
        EXPECT_THROW(DateFromIsoText(S(text)), EConvertError) << text;

    EXPECT_EQ(DateCellText(QDate(2024, 3, 5)), S("05.03.2024"));
    EXPECT_EQ(DateCellText(QDate()), S(""));
    EXPECT_EQ(DateCellText(QDate(1899, 12, 30)), S("")) << "the zero date of old records";
}

TEST(Captions, EntryStatus)
{
    const std::pair<int, const char *> cases[] = {
        {0, "Synchronizacja nie obsługiwana"},
        {1, "Do wysłania do BDO (nowy wpis)"},
        {2, "Wpis w BDO"},
        {3, "Błąd dodawania do BDO"},
        {4, "Błąd aktualizacji w BDO"},
        {5, "Błąd usuwania w BDO"},
        {6, "Pobrany z BDO, wymaga uzupełnienia"},
        {7, "Wpis lokalny do modyfikacji"},
        {8, "Do aktualizacji w BDO (zmiana lokalna)"},
        {9, "Usunięty w BDO"},
        {10, "Brak odpowiedzi BDO na dodanie (do sprawdzenia)"},
        {255, "Nowy wpis"},
        {11, ""},
        {-1, ""},
    };
    for (const auto &[status, caption] : cases)
        EXPECT_EQ(EntryStatusCaption(status), S(caption)) << status;

    QLineEdit edit;
    const QColor initial = edit.palette().color(QPalette::Base);
    ShowEntryStatusInEdit(1, &edit);
    EXPECT_EQ(edit.text(), S("Do wysłania do BDO (nowy wpis)"));
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
    ShowEntryStatusInEdit(4, &edit);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(0xFF, 0x80, 0x80));
    // Status 7 has to follow 4 here: the red left by 4 shows that 7 sets no colour of its own.
    ShowEntryStatusInEdit(7, &edit);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(0xFF, 0x80, 0x80)) << "7 leaves the colour";
    ShowEntryStatusInEdit(255, &edit);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(Qt::white));
    (void)initial;
}

TEST(Captions, Voivodships)
{
    EXPECT_EQ(VoivodshipGenitiveName(1), S("Pomorskiego"));
    EXPECT_EQ(VoivodshipGenitiveName(10), S("Śląskiego"));
    EXPECT_EQ(VoivodshipGenitiveName(16), S("Zachodniopomorskiego"));
    EXPECT_EQ(VoivodshipGenitiveName(17), S(""));
    EXPECT_EQ(InspectorateVoivodshipName(9), S("Łódzki"));
    EXPECT_EQ(InspectorateVoivodshipName(0), S(""));
    EXPECT_EQ(DefaultReceivedPurpose, -1);
}

// Mode 1 cuts to the limits, but 87878 as the maximum or -87878 as the minimum leaves that side
// open, so 1e9 comes back unchanged. Mode 2 gives whole numbers within the limits: for 0.6 to 5.4,
// 7.4 becomes 5 and 0.2 becomes 1. Mode 3 leaves 9 alone despite a maximum of 1.
TEST(ScreenHelpers, ClampValues)
{
    const struct
    {
        double value;
        int mode;
        double min;
        double max;
        double expected;
    } cases[] = {
        {5.5, 1, 0, 3, 3},          {-1.5, 1, 0, 3, 0},    {2.5, 1, 0, 3, 2.5},   {1e9, 1, 0, 87878, 1e9},
        {-1e9, 1, -87878, 5, -1e9}, {7.4, 2, 0.6, 5.4, 5}, {0.2, 2, 0.6, 5.4, 1}, {9, 3, 0, 1, 9},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ClampValue(c.value, c.mode, c.min, c.max), c.expected) << c.value << " mode " << c.mode;

    QDoubleSpinBox floating;
    // The box's own range is widened first; otherwise Qt would cut 500 to its default maximum and
    // leave the helper nothing to do.
    floating.setRange(-1000, 1000);
    floating.setValue(500);
    ClampSpinEditValue(&floating, 1, 0, 100);
    EXPECT_DOUBLE_EQ(floating.value(), 100);
    QSpinBox whole;
    whole.setRange(-1000, 1000);
    whole.setValue(-50);
    ClampSpinEditValue(&whole, 2, 1, 87878);
    EXPECT_EQ(whole.value(), 1);
}

TEST(ScreenHelpers, ResourcesAndMonitor)
{
    EXPECT_THROW(OpenRcDataStream(S("no_such_resource")), EAppError);
    EXPECT_FALSE(MonitorRectOf(QRect(10, 10, 100, 100)).isEmpty());
    EXPECT_FALSE(LocalComputerName().isEmpty());
}
