/*
 * Drives the pop-up filter editors through their own controls and checks the value they hand back.
 * Limits, list items and precision are set on the editor first, then Popup opens it with a
 * starting value, and changes arrive through OnValueChanged. A value is one string, a prefix for
 * its kind followed by parts after semicolons, and an empty string means no filter. The last test
 * joins an editor to a grid, where the string goes into a filter cell and from there into the
 * model's filter.
 */
#include "BeanGridUnit.h"
#include "BooleanEditLinkUnit.h"
#include "CheckListEditLinkUnit.h"
#include "CustomDateFromToEditLinkUnit.h"
#include "DateFromToEditLinkUnit.h"
#include "GridUtils.h"
#include "NumberFromToEditLinkUnit.h"
#include "SampleScreens.h"
#include "TestText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {
// Opens an editor as the grid does and records the values it hands back.
struct TOpened
{
    // The handler is set before Popup so that a value handed back during opening is recorded as
    // well. It captures this object, and the editor is held by reference, so the editor has to be
    // declared first and outlive it.
    explicit TOpened(TGridEditLink &link, const QString &value = {}) : link(link)
    {
        link.OnValueChanged = [this](const QString &v) { values << v; };
        link.Popup(QPoint(10, 10), value);
    }
    // Closing in the destructor body means that the list of values still exists if closing hands
    // back one more.
    ~TOpened() { link.ClosePopup(); }
    // "(none)" tells an editor that handed back nothing from one that handed back an empty string
    // to clear the filter.
    QString Last() const { return values.isEmpty() ? S("(none)") : values.last(); }
    TGridEditLink &link;
    QStringList values;
};
// A choice from a drop-down list as the user makes it.
void Choose(QComboBox *list, int index)
{
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand. The index goes first, so that a handler reading the current index sees the new
    // one.
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}
} // namespace

TEST(FilterEditors, DateRangeWithMonthAndQuarterPresets)
{
    TDateFromToEditLink link;
    link.MinDate = QDate(2024, 1, 1);
    link.MaxDate = QDate(2024, 12, 31);
    TOpened opened(link);
    EXPECT_TRUE(link.ShowAllBox->isChecked());

    // Presets count from 0, so index 1 is the second quarter, April to June. Months and days are
    // written without leading zeros.
    Choose(link.QuarterBox, 1);
    EXPECT_EQ(opened.Last(), S("elDate;2024-4-1;2024-6-30"));
    EXPECT_FALSE(link.ShowAllBox->isChecked());
    // Index 1 is February, which has 29 days in 2024. Choosing a month takes over from the
    // quarter, whose list goes back to -1.
    Choose(link.MonthBox, 1);
    EXPECT_EQ(opened.Last(), S("elDate;2024-2-1;2024-2-29"));
    EXPECT_EQ(link.QuarterBox->currentIndex(), -1);

    link.ShowAllBox->click();
    EXPECT_EQ(opened.Last(), QString());
    EXPECT_EQ(link.MonthBox->currentIndex(), -1);

    // A picker changed by hand: the presets no longer apply.
    Choose(link.QuarterBox, 0);
    link.ToPicker->setDate(QDate(2024, 3, 15));
    EXPECT_EQ(opened.Last(), S("elDate;2024-1-1;2024-3-15"));
    EXPECT_EQ(link.QuarterBox->currentIndex(), -1);

    // Values set from a cell show their presets.
    struct
    {
        const char *value;
        // Expected list positions, with -1 for no preset. 1 to 31 March is a whole month, index 2;
        // 1 January to 31 March is quarter 0; a start on 2 January fits neither.
        int month;
        int quarter;
    } cases[] = {{"elDate;2024-3-1;2024-3-31", 2, -1},
                 {"elDate;2024-1-1;2024-3-31", -1, 0},
                 {"elDate;2024-1-2;2024-3-31", -1, -1}};
    for (const auto &c : cases) {
        link.SetEditorValue(S(c.value));
        EXPECT_EQ(link.MonthBox->currentIndex(), c.month) << c.value;
        EXPECT_EQ(link.QuarterBox->currentIndex(), c.quarter) << c.value;
        // Showing a preset must not alter the value it was derived from.
        EXPECT_EQ(link.GetEditorValue(), S(c.value));
        EXPECT_FALSE(link.ShowAllBox->isChecked());
    }
}

TEST(FilterEditors, PresetYearFollowsTheWorkingPeriod)
{
    TDateFromToEditLink link;
    link.MinDate = QDate(2024, 1, 1);
    link.MaxDate = QDate(2024, 12, 31);
    {
        // Opened and closed at once so that the editor has already worked with 2024. The same
        // editor must then take its year from the new limits, not from the first opening.
        TOpened opened(link);
    }
    link.MinDate = QDate(2025, 1, 1);
    link.MaxDate = QDate(2025, 12, 31);
    TOpened opened(link);
    Choose(link.QuarterBox, 3);
    EXPECT_EQ(opened.Last(), S("elDate;2025-10-1;2025-12-31"));
}

TEST(FilterEditors, DateRangeWithAYearPreset)
{
    TCustomDateFromToEditLink link;
    link.MinDate = QDate(2022, 1, 1);
    link.MaxDate = QDate(2024, 12, 31);
    TOpened opened(link);
    // The limits touch 2022, 2023 and 2024, hence three entries. With several years on offer a
    // month alone does not fix a range, so months stay disabled until a year is chosen.
    EXPECT_EQ(link.YearBox->count(), 3);
    EXPECT_FALSE(link.MonthBox->isEnabled());

    Choose(link.YearBox, 1);
    EXPECT_EQ(opened.Last(), S("elDate;2023-1-1;2023-12-31"));
    EXPECT_TRUE(link.MonthBox->isEnabled());
    Choose(link.MonthBox, 4);
    EXPECT_EQ(opened.Last(), S("elDate;2023-5-1;2023-5-31"));
    // Another year keeps the month.
    Choose(link.YearBox, 2);
    EXPECT_EQ(opened.Last(), S("elDate;2024-5-1;2024-5-31"));

    // Both ends lie in 2022, so that year is shown, and July to September is quarter index 2. The
    // next value runs from 2022 into 2023, so no single year fits and the months are disabled
    // again.
    link.SetEditorValue(S("elDate;2022-7-1;2022-9-30"));
    EXPECT_EQ(link.YearBox->currentText(), S("2022"));
    EXPECT_EQ(link.QuarterBox->currentIndex(), 2);
    link.SetEditorValue(S("elDate;2022-7-1;2023-9-30"));
    EXPECT_EQ(link.YearBox->currentIndex(), -1);
    EXPECT_FALSE(link.MonthBox->isEnabled());
}

TEST(FilterEditors, NumberRangeKeepsToItsLimits)
{
    TNumberFromToEditLink link;
    link.MinValue = 0;
    link.MaxValue = 12.5;
    TOpened opened(link);
    EXPECT_TRUE(link.ShowAllBox->isChecked());
    // The spin box cuts 20 down to its maximum of 12.5. That is still the end of the full range,
    // so the value stays empty.
    link.ToEdit->setValue(20);
    EXPECT_EQ(link.ToEdit->value(), 12.5);
    EXPECT_EQ(link.GetEditorValue(), QString());
    link.FromEdit->setValue(2.25);
    // Numbers use a decimal comma, which cannot be mistaken for the semicolon between the parts.
    EXPECT_EQ(opened.Last(), S("elNumber;2,25;12,5"));
    EXPECT_FALSE(link.ShowAllBox->isChecked());
    link.ShowAllBox->click();
    EXPECT_EQ(opened.Last(), QString());

    // The precision serves one opening.
    link.CustomPrecision = 2;
    {
        TOpened again(link, S("elNumber;1;3"));
        EXPECT_EQ(link.FromEdit->decimals(), 2);
        // Two decimals in the control do not pad the value: 1 stays "1" and not "1,00".
        EXPECT_EQ(link.GetEditorValue(), S("elNumber;1;3"));
    }
    TOpened third(link);
    EXPECT_EQ(link.FromEdit->decimals(), 4);
}

TEST(FilterEditors, YesNoAndValueLists)
{
    TBooleanEditLink yesNo;
    TOpened answers(yesNo, S("elBoolean;0"));
    EXPECT_TRUE(yesNo.NoBtn->isChecked());
    yesNo.YesBtn->click();
    EXPECT_EQ(answers.Last(), S("elBoolean;1"));
    yesNo.ShowAllBox->click();
    EXPECT_EQ(answers.Last(), QString());
    // The answer has to be cleared too, or the editor would show Yes while its value is empty.
    EXPECT_FALSE(yesNo.YesBtn->isChecked());

    TCheckListEditLink list;
    list.CheckItems = {S("A"), S("B"), S("C")};
    TOpened values(list);
    EXPECT_TRUE(list.ShowAllBox->isChecked());
    // With B unticked the value names the items left, A and C. A fully ticked list gives an empty
    // string instead, as nothing is filtered out.
    list.SetItemChecked(1, false);
    EXPECT_EQ(values.Last(), S("elCheckList;A|C"));
    EXPECT_EQ(GetFilterGridDisplText(values.Last()), S("więcej..."));
    EXPECT_FALSE(list.ShowAllBox->isChecked());
    list.SetEditorValue(S("elCheckList;B"));
    EXPECT_EQ(list.GetEditorValue(), S("elCheckList;B"));
    list.ShowAllBox->click();
    EXPECT_EQ(values.Last(), QString());
    // The first click ticked the whole list and this one unticks it. Nothing chosen has a value of
    // its own, because an empty string already means no filter.
    list.ShowAllBox->click();
    EXPECT_EQ(values.Last(), S("elCheckList;puste..."));
    list.SetEditorValue(QString());
    EXPECT_TRUE(list.ShowAllBox->isChecked());
}

// A pop-up opened from the filter row writes its value into the cell, and the
// grid filters at once.
TEST(FilterEditors, FilterRowCellsTakeTheEditorsValue)
{
    TBeanGrid grid;
    TBooleanEditLink yesNo;
    // The row number column counts as 0, so the confirmation flag is column 2, the number used
    // below.
    grid.SetColumns({RowNumberColumn(), TextColumn<TSampleBean>(S("Nazwa"), 150, [](auto &b) { return b.name; }),
                     FlagColumn<TSampleBean>(S("Potw."), 50, [](auto &b) {
                         return b.confirmed;
                     }).Filter(edCustom, [&yesNo] { return &yesNo; })});
    // Editor type and editor both come from the model's column, and the same type function goes to
    // the filter builder, so cell and filter agree on how to read the text.
    grid.FilterEditorType = [&grid](int column) { return grid.Model->Columns()[std::size_t(column)].EditorType; };
    grid.FilterEditLink = [&grid](int column) { return grid.Model->Columns()[std::size_t(column)].FilterLink(); };
    // This connection turns an edited cell into a filter; without it the text would change but the
    // rows would not.
    QObject::connect(&grid, &TBeanGrid::FilterEdited, &grid, [&grid](int column, const QString &text) {
        BuildGridFilterFromRow(grid, column, {}, {}, grid.FilterEditorType, text);
    });
    const TBeanListOf<TSampleBean> beans = {SampleBean(1, S("A"), {}, 0, {}, true), SampleBean(2, S("B")),
                                            SampleBean(3, S("C"), {}, 0, {}, true)};
    // The model receives bare pointers while the list keeps ownership, so the list must stay alive
    // as long as rows are read.
    grid.Model->SetBeans({beans[0].get(), beans[1].get(), beans[2].get()});

    grid.FilterRow->EditCell(2);
    ASSERT_TRUE(yesNo.PopupWindow() && yesNo.PopupWindow()->isVisible());
    yesNo.NoBtn->click();
    EXPECT_EQ(grid.FilterText(2), S("elBoolean;0"));
    // Beans 1 and 3 are created as confirmed, so "No" leaves the one with id 2.
    ASSERT_EQ(grid.Model->ShownCount(), 1);
    EXPECT_EQ(grid.Model->ShownId(0), 2);
    yesNo.ShowAllBox->click();
    EXPECT_EQ(grid.Model->ShownCount(), 3);
    // Clearing the cell must remove the filter itself, not leave one that happens to match all
    // three rows.
    EXPECT_FALSE(grid.Model->FilterActive());
    yesNo.ClosePopup();
}
