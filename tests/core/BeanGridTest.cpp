/*
 * Runs a seven-column grid of six sample beans through filtering, sorting, summing, searching and
 * header layout. The fixture owns the beans and hands the model raw pointers, so a test that
 * changes the list calls Fill before it looks at the grid again. Filter writes texts into the
 * filter row and builds the conditions from them, and ShownIds reads back which beans are left and
 * in what order. Expected results are written as bean ids. Row numbers passed to and from the grid
 * helpers start at 1, those of the model at 0.
 */
#include "AppErrors.h"
#include "BeanGridUnit.h"
#include "CheckListEditLinkUnit.h"
#include "GridUtils.h"
#include "SampleScreens.h"
#include "TestText.h"

#include <gtest/gtest.h>

namespace {
QDateTime At(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Columns: 0 "Lp.", 1 name (text), 2 code (value list), 3 mass (number typed
// in, summed), 4 date (date range), 5 confirmed (yes/no), 6 mass (number range).
class BeanGridTest : public ::testing::Test
{
protected:
    // The values sit on the edges the tests probe. Masses 12.5 and 12.500009 differ by less than
    // 0.00001 while 12.5002 does not, "KPO " has a trailing blank, bean 1 is dated in the
    // afternoon of a month's last day, and bean 5 has no date.
    void SetUp() override
    {
        beans = {SampleBean(1, S("Łódź Kaliska"), S("KPO"), 12.5, At(2024, 1, 31, 14), true),
                 SampleBean(2, S("łódka"), QString(), 12.500009, At(2024, 2, 1), false),
                 SampleBean(3, S("Gdańsk"), S("kpo"), 12.5002, At(2024, 1, 1), true),
                 SampleBean(4, S("Abc"), S("KEO"), 3.0, At(2023, 12, 31, 23, 59), false),
                 SampleBean(5, S("abecadło"), S("KPO "), 20.0, QDateTime(), true),
                 SampleBean(6, S("Zabłocie"), S("KEO"), 0.0, At(2024, 1, 15), false)};
        // Shared by columns 3 and 6, which show the same number but filter it in two ways.
        auto mass = [](const TSampleBean &b) { return b.mass; };
        grid.SetColumns({RowNumberColumn(), TextColumn<TSampleBean>(S("Nazwa"), 150, [](auto &b) { return b.name; }),
                         TextColumn<TSampleBean>(S("Kod"), 80, [](auto &b) { return b.code; }).Filter(edCustom),
                         NumberColumn<TSampleBean>(S("Masa"), 90, 4, mass).Sum(),
                         DateColumn<TSampleBean>(
                             S("Data"), 110, [](auto &b) { return b.date; }, true)
                             .Filter(edCustom),
                         FlagColumn<TSampleBean>(S("Potw."), 50, [](auto &b) { return b.confirmed; }).Filter(edCustom),
                         NumberColumn<TSampleBean>(S("Masa"), 90, 4, mass).Filter(edCustom)});
        Fill();
    }

    // Rows in list order unless `resortLimit` lets the current sort apply.
    void Fill(int resortLimit = 0)
    {
        // The model gets bare pointers; ownership stays with `beans`.
        std::vector<TBean *> rows;
        for (const auto &bean : beans)
            rows.push_back(bean.get());
        grid.Model->SetBeans(rows, resortLimit);
    }

    int Kind(int column) const { return grid.Model->Columns()[std::size_t(column)].EditorType; }

    // Returns whether any condition is in force. The texts must be in the filter row before the
    // call, because the builder reads them from the grid.
    bool Filter(const QStringList &texts, const TExtraSearchColumns &linked = {}, const TFilterCallback &after = {})
    {
        grid.FilterRow->Texts = texts;
        return BuildGridFilterFromRow(
            grid, 0, linked, after, [this](int c) { return Kind(c); }, QString());
    }

    QList<int> ShownIds() const
    {
        QList<int> ids;
        for (int row = 0; row < grid.Model->ShownCount(); ++row)
            ids << grid.Model->ShownId(row);
        return ids;
    }

    // Declared before the grid, so the grid that points at these beans is destroyed first.
    TBeanListOf<TSampleBean> beans;
    TBeanGrid grid;
};
} // namespace

TEST_F(BeanGridTest, FilterConditions)
{
    // The number range 12,5 to 12,5 takes in 12.500009 but not 12.5002, and 0 to 2,9999 still
    // takes in 3.0. The value list matches whole values with case ignored: KPO finds "kpo" but not
    // "KPO " with its blank.
    struct
    {
        const char *name;
        QStringList row; // texts of columns 0 .. 6
        QList<int> shown;
    } cases[] = {
        {"nothing set", {}, {1, 2, 3, 4, 5, 6}},
        {"contains, case ignored", {"", S("łÓd")}, {1, 2}},
        {"trimmed", {"", S("  abc ")}, {4}},
        {"False sets nothing", {"", S("False")}, {1, 2, 3, 4, 5, 6}},
        {"number within 0.00001 of the cell", {"", "", "", S("12,5")}, {1, 2}},
        {"date range up to the end of its last day", {"", "", "", "", S("elDate;2024-1-1;2024-1-31")}, {1, 3, 6}},
        {"yes", {"", "", "", "", "", S("elBoolean;1")}, {1, 3, 5}},
        {"no", {"", "", "", "", "", S("elBoolean;0")}, {2, 4, 6}},
        {"number range", {"", "", "", "", "", "", S("elNumber;12,5;12,5")}, {1, 2}},
        {"number range: upper end with 0.0001 to spare", {"", "", "", "", "", "", S("elNumber;0;2,9999")}, {4, 6}},
        {"value list with the empty cell", {"", "", S("elCheckList;Puste|KPO")}, {1, 2, 3}},
        {"value list with nothing checked", {"", "", S("elCheckList;puste...")}, {}},
        {"columns together", {"", S("ab"), "", "", "", S("elBoolean;0")}, {4, 6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList row = c.row;
        // Pads the short rows of the table with empty texts up to the id column.
        row.resize(grid.Model->IdColumn() + 1);
        const bool on = Filter(row);
        EXPECT_EQ(ShownIds(), c.shown);
        // A filter counts as active when some cell holds text other than "False"; joining the
        // texts tells both cases at once.
        EXPECT_EQ(on, c.row.join(QString()) != QString() && c.row.join(QString()) != S("False"));
        EXPECT_EQ(grid.Model->FilterActive(), on);
    }
}

TEST_F(BeanGridTest, LinkedColumnsAndTheListsOwnConditions)
{
    // Text typed into the name's cell also matches the code column.
    Filter({"", S("keo")}, {1, 2});
    EXPECT_EQ(ShownIds(), (QList<int>{4, 6}));

    const bool on = Filter({}, {}, [](TGridFilter &filter, bool &active) {
        TGridCondition heavy;
        heavy.Kind = TGridCondition::RowTest;
        // The cast is valid because the fixture fills the grid with TSampleBean objects alone.
        heavy.Test = [](const TBean &bean) { return static_cast<const TSampleBean &>(bean).mass > 10; };
        filter.Conditions.push_back(heavy);
        // The filter row is empty here, so the callback has to report its own condition as active.
        active = true;
    });
    EXPECT_TRUE(on);
    EXPECT_EQ(ShownIds(), (QList<int>{1, 2, 3, 5}));
}

TEST_F(BeanGridTest, SumRowStaysAndSumsTheRowsShown)
{
    const TBeanGridModel &model = *grid.Model;
    EXPECT_TRUE(model.HasSumRow());
    // 12,5 + 12,5 (shown with four decimals) + 12,5002 + 3 + 20 + 0
    EXPECT_EQ(model.SumText(3), S("60,5002"));
    EXPECT_EQ(model.SumText(0), S("Suma"));
    EXPECT_EQ(model.SumText(1), QString());

    Filter({"", S("łód")});
    EXPECT_EQ(model.SumText(3), S("25,0000"));
    // The total adds the masses as rounded for display. Adding the raw 12.5 and 12.500009 would
    // give 25.000009 and fail this check.
    EXPECT_DOUBLE_EQ(GridColumnTotal(grid, 3), 25.0);
    EXPECT_FALSE(grid.Footer->isHidden());

    // The sum row depends on the beans loaded, not on those shown: with every row filtered out it
    // stays and reads zero.
    Filter({"", "", S("elCheckList;puste...")});
    EXPECT_TRUE(model.HasSumRow());
    EXPECT_EQ(model.SumText(3), S("0,0000"));

    // The row is sorted neither in nor out.
    Filter({});
    grid.Model->Sort(3, false);
    EXPECT_EQ(model.ShownCount(), 6);
    EXPECT_EQ(model.SumText(3), S("60,5002"));

    // The model still points at the beans dropped here, so the refill has to follow before
    // anything reads the grid.
    beans.clear();
    Fill();
    EXPECT_FALSE(model.HasSumRow());
    EXPECT_TRUE(grid.Footer->isHidden());
}

TEST_F(BeanGridTest, SortingIsStableByTheColumnsKind)
{
    TBeanGridModel &model = *grid.Model;
    // Beans 1 and 2 count as equal by mass although 12.500009 is larger; compared raw, descending
    // order would put 2 before 1. Bean 3 with 12.5002 does differ.
    struct
    {
        int column;
        bool ascending;
        QList<int> order;
    } cases[] = {
        {3, true, {6, 4, 1, 2, 3, 5}},  // equal masses keep their order
        {3, false, {5, 3, 1, 2, 4, 6}}, // in either direction
        {1, true, {4, 5, 3, 2, 1, 6}},  // Polish order: ł after l, łódka before Łódź
        {4, true, {5, 4, 3, 6, 1, 2}},  // no date first
        {5, true, {2, 4, 6, 1, 3, 5}},  // "Nie" before "Tak"
    };
    for (const auto &c : cases) {
        // Back to list order first, since a stable sort would otherwise carry over the order of
        // the case before.
        Fill();
        model.Sort(c.column, c.ascending);
        EXPECT_EQ(ShownIds(), c.order) << c.column << " " << c.ascending;
        // "Lp." counts the rows in the order shown.
        EXPECT_EQ(model.CellText(0, 0), S("1"));
        EXPECT_EQ(model.CellText(5, 0), S("6"));
    }

    // Sorting keeps the filter; filtering keeps the order.
    Filter({"", "", "", "", "", S("elBoolean;1")});
    model.Sort(3, false);
    EXPECT_EQ(ShownIds(), (QList<int>{5, 3, 1}));
}

TEST_F(BeanGridTest, ListsOfDistinctValuesForTheCheckListEditor)
{
    TCheckListEditLink link;
    FillFilterCheckList(grid, 2, 0, link);
    // "kpo" folds into "KPO", whose spelling came first, while "KPO " stays a value of its own.
    // The entry for empty cells leads the list.
    EXPECT_EQ(link.CheckItems, (QStringList{S("Puste"), S("KEO"), S("KPO"), S("KPO ")}));
    EXPECT_EQ(link.PopupSize.height(), 4 * 26 + 57);

    // Fifteen more names make 21 distinct ones. The popup grows by 26 for each item only up to ten
    // items.
    for (int i = 0; i < 15; ++i)
        beans.push_back(SampleBean(100 + i, S("Nazwa %1").arg(i, 2, 10, QLatin1Char('0'))));
    Fill();
    FillFilterCheckList(grid, 1, 0, link);
    EXPECT_EQ(link.CheckItems.size(), 21);
    EXPECT_EQ(link.PopupSize.height(), 10 * 26 + 57);

    beans = {SampleBean(1, S("marzec")), SampleBean(2, S("styczeń")), SampleBean(3, QString()),
             SampleBean(4, S("luty"))};
    Fill();
    // With 2 as the last argument month names come in calendar order, where the alphabet would
    // start with "luty", and the empty cell adds no entry.
    EXPECT_EQ(FilterCheckListItems(grid, 1, 2), (QStringList{S("styczeń"), S("luty"), S("marzec")}));
}

TEST_F(BeanGridTest, RowsFoundByIdAndKeyboardMovement)
{
    grid.Model->Sort(3, true); // ids 6, 4, 1, 2, 3, 5
    EXPECT_EQ(GridRowOfId(grid, 1), 3);
    // Row 0 means not found, as data rows start at 1.
    EXPECT_EQ(GridRowOfId(grid, 99), 0);
    int remembered = 2; // the row of id 4, still valid
    EXPECT_EQ(FindGridRowById(grid, 4, remembered), 2);
    // A wrong remembered row leads to a search, and the row found is written back for the next
    // call.
    remembered = 1; // stale
    EXPECT_EQ(FindGridRowById(grid, 5, remembered), 6);
    EXPECT_EQ(remembered, 6);
    EXPECT_EQ(FindGridRowById(grid, -1, remembered), 0);

    struct
    {
        int key;
        int fromId;
        int toRow; // 0: no move
    } cases[] = {{40, 6, 2}, {40, 5, 0}, {38, 4, 1}, {38, 6, 0}, {35, 4, 6}, {35, 5, 0}, {36, 3, 1}, {36, 6, 0}};
    for (const auto &c : cases) {
        int moved = 0;
        EXPECT_TRUE(HandleGridNavigationKey(c.key, grid, c.fromId, [&moved](int row) { moved = row; }));
        EXPECT_EQ(moved, c.toRow) << c.key << " from " << c.fromId;
    }
    EXPECT_FALSE(HandleGridNavigationKey(65, grid, 6, {}));
}

TEST_F(BeanGridTest, ColumnTotalsAndExtremes)
{
    EXPECT_DOUBLE_EQ(GridColumnMaximum(grid, 3), 20.0);
    Filter({"", S("Gdańsk")});
    // The extremes see the rows the filter hides.
    EXPECT_DOUBLE_EQ(GridColumnMaximum(grid, 3), 20.0);
    // The zero belongs to bean 6, which the filter hides.
    EXPECT_DOUBLE_EQ(GridColumnMinimum(grid, 3), 0.0);

    beans = {SampleBean(1, S("-")), SampleBean(2, QString()), SampleBean(3, S("1 234,5"))};
    Fill();
    // In a text column "-" and an empty cell add nothing, and "1 234,5" is read with its blank
    // between the thousands.
    EXPECT_DOUBLE_EQ(GridColumnTotal(grid, 1), 1234.5);
    beans.push_back(SampleBean(4, S("abc")));
    Fill();
    EXPECT_THROW(GridColumnTotal(grid, 1), EConvertError);
    // Text that is no number stops the total with an exception, but the maximum passes over it.
    EXPECT_DOUBLE_EQ(GridColumnMaximum(grid, 1), 1234.5);
}

TEST_F(BeanGridTest, HeaderCellsSpanRowsAndColumns)
{
    grid.SetHeaderRows(2, 22);
    // One row high and two columns wide, above the separate captions of columns 3 and 4.
    grid.SetHeaderCell(0, 3, S("Przetwarzanie"), 1, 2);
    grid.SetHeaderCell(1, 3, S("masa"));
    grid.SetHeaderCell(1, 4, S("data"));
    const QList<THeaderCell> cells = grid.Header->VisibleCells();
    // Columns 0-2, 5 and 6 keep their captions over both rows.
    EXPECT_EQ(cells.size(), 3 + 5);
    // For a column under a spanning cell this gives the lower cell, not the group caption above
    // it.
    EXPECT_EQ(grid.Header->CellOfColumn(4).Text, S("data"));
    EXPECT_EQ(grid.Header->CellOfColumn(1).RowSpan, 2);
    EXPECT_EQ(grid.Header->height(), 2 * 22 + 1);

    // One width for header, filter row, data and sum row.
    grid.SetColumnWidth(2, 0);
    EXPECT_EQ(grid.ColumnWidth(2), 0);
    EXPECT_EQ(grid.View->columnWidth(2), 0);
}
