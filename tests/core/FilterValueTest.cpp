/*
 * Checks the text form of filter values: what the writer functions produce, what ParseFilterValue
 * makes of it, and the short text shown in a filter cell. Parsing depends on the column's editor
 * type as well as on the text, so the same words can be a value in one column and no filter in
 * another. Written values must read back exactly, which is why range ends are compared without a
 * tolerance.
 */
#include "FilterValueUnit.h"
#include "TestText.h"

#include <gtest/gtest.h>

TEST(FilterValue, EditorValuesReadBackAsWritten)
{
    const QDate from(2024, 1, 5);
    const QDate to(2024, 12, 31);
    EXPECT_EQ(DateFilterValue(from, to), S("elDate;2024-1-5;2024-12-31"));
    const TFilterValue date = ParseFilterValue(DateFilterValue(from, to), edCustom);
    EXPECT_EQ(date.Kind, TFilterKind::Date);
    EXPECT_EQ(date.DateFrom, from);
    EXPECT_EQ(date.DateTo, to);

    struct
    {
        double from;
        double to;
        const char *text;
    } ranges[] = {{0, 12.5, "elNumber;0;12,5"},
                  {0.0001, 123456.789, "elNumber;0,0001;123456,789"},
                  {-3, 0.1 + 0.2, "elNumber;-3;0,30000000000000004"}};
    // 0.1 + 0.2 is not the double nearest to 0.3, and it takes 17 significant digits to read back
    // as the same number; a shorter text would fail the exact comparison.
    for (const auto &range : ranges) {
        SCOPED_TRACE(range.text);
        EXPECT_EQ(NumberFilterValue(range.from, range.to), S(range.text));
        const TFilterValue value = ParseFilterValue(S(range.text), edCustom);
        EXPECT_EQ(value.Kind, TFilterKind::Range);
        EXPECT_EQ(value.NumberFrom, range.from);
        EXPECT_EQ(value.NumberTo, range.to);
    }

    for (bool flag : {true, false}) {
        const TFilterValue value = ParseFilterValue(BooleanFilterValue(flag), edCustom);
        EXPECT_EQ(value.Kind, TFilterKind::Boolean);
        EXPECT_EQ(value.Flag, flag);
    }
    EXPECT_EQ(BooleanFilterValue(false), S("elBoolean;0"));

    EXPECT_EQ(CheckListFilterValue({S("A"), S("C")}, 3), S("elCheckList;A|C"));
    // The second argument is the number of items on offer. Three out of three filters nothing and
    // gives an empty string, while none out of three gets a value of its own.
    EXPECT_EQ(CheckListFilterValue({S("A"), S("B"), S("C")}, 3), QString());
    EXPECT_EQ(CheckListFilterValue({}, 3), S("elCheckList;puste..."));
    // "Puste" stands for the blank item and is read as an empty string. Items are split at the bar
    // alone, so the semicolon in "KPO;x" stays inside its item.
    const TFilterValue list = ParseFilterValue(S("elCheckList;Puste|KPO;x"), edCustom);
    EXPECT_EQ(list.Kind, TFilterKind::CheckList);
    EXPECT_EQ(list.Items, (QStringList{QString(), S("KPO;x")}));
    EXPECT_EQ(ParseFilterValue(S("elCheckList;puste..."), edCustom).Kind, TFilterKind::Nothing);
    // An item that only begins with "Puste" is an item like any other.
    EXPECT_EQ(ParseFilterValue(S("elCheckList;Pustelnia"), edCustom).Items, QStringList{S("Pustelnia")});
}

TEST(FilterValue, TypedTextsAndNumbers)
{
    // "False" and blanks count as no filter. An editor value is refused in a column of type
    // edNone, and month 13 makes the whole date range invalid, not just its start.
    struct
    {
        const char *text;
        int editorType;
        TFilterKind kind;
        // Compared for the Number kind alone; in the other rows it merely fills the column.
        double number;
    } cases[] = {
        {"  ab ", edNormal, TFilterKind::Text, 0},
        {"False", edNormal, TFilterKind::None, 0},
        {"   ", edNormal, TFilterKind::None, 0},
        {"12,5", edFloat, TFilterKind::Number, 12.5},
        {"1 234,5", edFloat, TFilterKind::Number, 1234.5},
        // A text that is no number counts 0.
        {"abc", edFloat, TFilterKind::Number, 0},
        {"False", edFloat, TFilterKind::None, 0},
        {"elDate;2024-1-1;2024-1-31", edNone, TFilterKind::None, 0},
        {"elDate;2024-13-1;2024-1-31", edCustom, TFilterKind::None, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const TFilterValue value = ParseFilterValue(S(c.text), c.editorType);
        EXPECT_EQ(value.Kind, c.kind);
        if (c.kind == TFilterKind::Number) {
            EXPECT_EQ(value.NumberFrom, c.number);
        }
        if (c.kind == TFilterKind::Text) {
            EXPECT_EQ(value.Text, S("ab"));
        }
    }
}

TEST(FilterValue, ShortDisplayOfAFilterCell)
{
    struct
    {
        const char *value;
        const char *shown;
    } cases[] = {{"elDate;2024-1-1;2024-3-31", "01.01-31.03"},
                 {"elNumber;0;12,5", "0-12,5"},
                 {"elBoolean;0", "Nie"},
                 {"elBoolean;1", "Tak"},
                 {"elCheckList;A|C", "więcej..."},
                 {"elCheckList;B", "B"},
                 {"abc", ""},
                 {"", ""}};
    // Dates are shortened to day and month, dropping the year. A list with one item shows that
    // item and a longer one shows "więcej...", while plain typed text has no short form and gives
    // an empty string.
    for (const auto &c : cases)
        EXPECT_EQ(GetFilterGridDisplText(S(c.value)), S(c.shown)) << c.value;
}
