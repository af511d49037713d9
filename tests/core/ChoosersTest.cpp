/*
 * Tests the tree in which a ZSEIE category is picked, and a date picker with an optional check
 * box. The fixture fills shared state (the cached category list, the working context and the
 * choice callback) before it sets up the frame. The tests then change that state and call
 * ResetFrame, which builds the tree for the current period or keeps the one it has. Choices are
 * made by clicking the frame's button, and they show up both in the ids gathered by the callback
 * and in ChosenZseie.
 */
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"
#include "FixedDateTimePickerUnit.h"
#include "ZseieChoiseUnit.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TZseiePtr NewZseie(int id, int level, int type, const QString &description)
{
    auto zseie = std::make_shared<TZseie>();
    zseie->Id = id;
    zseie->level = level;
    zseie->zseie_type = type;
    zseie->description = description;
    return zseie;
}

// Only the id and the name carry the year; the period's dates stay unset, so code reached from
// these tests cannot rely on them.
TPeriodPtr NewChooserPeriod(int year)
{
    auto period = std::make_shared<TPeriod>();
    period->Id = year;
    period->period_name = QString::number(year);
    return period;
}

// Two catalogues: the one of 2018 on (type 1) and the older one (type 0).
class ZseieChoiseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list is flat: a level 0 entry opens a group and the level 1 entries after it belong
        // to it. "3A. Lampy różne" and "3A.1 Świetlówki" share level 1 although one heads the
        // other, so the level alone cannot tell which of them may be chosen.
        CachedZseieList() = {NewZseie(90001, 0, 1, QStringLiteral("1. Sprzęt wymiany temperatury")),
                             NewZseie(90002, 1, 1, QStringLiteral("1.1 Chłodziarki")),
                             NewZseie(90003, 0, 1, QStringLiteral("3. Lampy")),
                             NewZseie(90034, 1, 1, QStringLiteral("3A. Lampy różne")),
                             NewZseie(90035, 1, 1, QStringLiteral("3A.1 Świetlówki")),
                             NewZseie(90100, 0, 0, QStringLiteral("1. Wielkogabarytowe AGD")),
                             NewZseie(90101, 1, 0, QStringLiteral("1.1 Pralki")),
                             NewZseie(90114, 1, 0, QStringLiteral("1.14 Inne"))};
        WorkingContext().CurrentPeriod = NewChooserPeriod(2020);
        ZseieChoiceCallback() = [this](const TZseiePtr &zseie) { chosen << zseie->Id; };
        SetupFrame(frame);
    }
    // All of this state outlives the fixture, and the callback holds a pointer to it, so anything
    // left set would reach the next test.
    void TearDown() override
    {
        ClearCachedLists();
        WorkingContext() = TWorkingContext();
        ZseieChoiceCallback() = nullptr;
        AssignZseieChoiseStockCode(nullptr);
        ResetContextServices();
    }

    // Checks the row's own hidden flag and its parent's, which is enough for a tree of two levels.
    // Rows of a collapsed group still count as shown.
    QStringList Shown() const
    {
        QStringList texts;
        QTreeWidgetItemIterator it(frame.ZseieTree);
        for (; *it; ++it)
            if (!(*it)->isHidden() && (!(*it)->parent() || !(*it)->parent()->isHidden()))
                texts << (*it)->text(0);
        return texts;
    }
    QTreeWidgetItem *Item(const QString &text) const
    {
        const auto found = frame.ZseieTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void Choose(const QString &text)
    {
        frame.ZseieTree->setCurrentItem(Item(text));
        frame.SelectZseieButton->click();
    }

    TZseieChoiseFrame frame;
    QList<int> chosen;
};

} // namespace

TEST_F(ZseieChoiseTest, TheTreeFollowsTheCatalogueOfTheYear)
{
    frame.ResetFrame();
    EXPECT_EQ(Shown(), QStringList({"1. Sprzęt wymiany temperatury", "1.1 Chłodziarki", "3. Lampy", "3A. Lampy różne",
                                    "3A.1 Świetlówki"}));
    EXPECT_EQ(frame.ZseieTree->topLevelItemCount(), 2);

    // The same year again: the tree is kept as it was built.
    CachedZseieList().push_back(NewZseie(90004, 0, 1, QStringLiteral("4. Duże")));
    frame.ResetFrame();
    EXPECT_EQ(frame.ZseieTree->topLevelItemCount(), 2);

    // Both years use the type 0 entries, yet 1.14 is offered for 2017 and left out for 2015, so
    // the year matters even within one catalogue.
    const struct
    {
        int year;
        QStringList shown;
    } cases[] = {
        {2017, {"1. Wielkogabarytowe AGD", "1.1 Pralki", "1.14 Inne"}},
        {2015, {"1. Wielkogabarytowe AGD", "1.1 Pralki"}},
    };
    for (const auto &c : cases) {
        WorkingContext().CurrentPeriod = NewChooserPeriod(c.year);
        frame.ResetFrame();
        EXPECT_EQ(frame.CatalogueYear, c.year);
        EXPECT_EQ(Shown(), c.shown) << c.year;
    }
}

TEST_F(ZseieChoiseTest, GroupsAndTheCategoriesOfCategoriesCannotBeChosen)
{
    frame.ResetFrame();
    Choose(QStringLiteral("1. Sprzęt wymiany temperatury"));
    // This entry sits on level 1 like an ordinary category, but it heads 3A.1 and so must be
    // refused as well.
    Choose(QStringLiteral("3A. Lampy różne"));
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(ChosenZseie(), nullptr);
    Choose(QStringLiteral("3A.1 Świetlówki"));
    EXPECT_EQ(chosen, QList<int>({90035}));
    ASSERT_NE(ChosenZseie(), nullptr);
    EXPECT_EQ(ChosenZseie()->Id, 90035);
    frame.ResetFrame();
    EXPECT_EQ(ChosenZseie(), nullptr) << "each showing starts without a choice";
}

TEST_F(ZseieChoiseTest, AGroupWithoutSubgroupsIsChosenItself)
{
    // The catalogue from 2018 holds groups only.
    CachedZseieList().push_back(NewZseie(90004, 0, 1, QStringLiteral("4. Duże")));
    // The new group has to be in the list before this first call, because a tree already built for
    // 2020 would be kept without it.
    frame.ResetFrame();
    Choose(QStringLiteral("3. Lampy"));
    EXPECT_TRUE(chosen.isEmpty()) << "a group of sub-groups";
    Choose(QStringLiteral("4. Duże"));
    EXPECT_EQ(chosen, QList<int>({90004}));
    ASSERT_NE(ChosenZseie(), nullptr);
    EXPECT_EQ(ChosenZseie()->Id, 90004);
}

TEST_F(ZseieChoiseTest, TheFilterShowsMatchingCategoriesWithTheirGroups)
{
    frame.ResetFrame();
    // The upper-case text must match "Chłodziarki", Polish letter included. The group stays
    // visible for its child's sake, as its own text does not match.
    frame.ZseieDescriptionFilter->setText(QStringLiteral("CHŁODZ"));
    EXPECT_EQ(Shown(), QStringList({"1. Sprzęt wymiany temperatury", "1.1 Chłodziarki"}));
    EXPECT_FALSE(frame.ClearZseieFilterBtn->isHidden());

    // Everything is expanded first so that the collapse checked below can be seen.
    frame.ZseieTree->expandAll();
    frame.ClearZseieFilterBtn->click();
    EXPECT_EQ(frame.ZseieDescriptionFilter->text(), "");
    EXPECT_TRUE(frame.ClearZseieFilterBtn->isHidden());
    EXPECT_EQ(Shown().size(), 5);
    EXPECT_FALSE(Item(QStringLiteral("3. Lampy"))->isExpanded()) << "clearing collapses the tree";
}

TEST_F(ZseieChoiseTest, AStockCodeAddsTheStockColumn)
{
    auto department = std::make_shared<TDepartment>();
    department->Id = 7;
    WorkingContext().CurrentDepartment = department;
    // The stub answers for one category and one code only, so a figure put in the wrong row or
    // asked for with another code fails the checks.
    ContextServices().ZseieStockAt = [](const TDepartment &, const TWasteCode &code, const QDate &,
                                        const TZseie &zseie) {
        return zseie.Id == 90002 && code.code == QStringLiteral("16 02 14") ? 12345.5 : 0.0;
    };
    auto code = std::make_shared<TWasteCode>();
    code->code = QStringLiteral("16 02 14");
    AssignZseieChoiseStockCode(code);
    frame.ResetFrame();

    EXPECT_FALSE(frame.ZseieTree->isColumnHidden(1));
    EXPECT_EQ(frame.ZseieTree->headerItem()->text(1), "16 02 14");
    // The first column gives up 110 pixels while the stock column is shown: 589 - 110 = 479.
    EXPECT_EQ(frame.ZseieTree->columnWidth(0), 479);
    // 12345.5 appears with a no-break space between the thousands, a decimal comma and four
    // decimals.
    EXPECT_EQ(Item(QStringLiteral("1.1 Chłodziarki"))->text(1), QStringLiteral("12\u00a0345,5000"));
    EXPECT_EQ(Item(QStringLiteral("3. Lampy"))->text(1), "0,0000");

    // The year is unchanged here, so the column must be updated even when the tree itself is kept.
    AssignZseieChoiseStockCode(nullptr);
    frame.ResetFrame();
    EXPECT_TRUE(frame.ZseieTree->isColumnHidden(1));
    EXPECT_EQ(frame.ZseieTree->columnWidth(0), 589);
}

TEST(FixedDateTimePickerTest, TheCheckedStateFollowsTheBoxAtOnce)
{
    TFixedDateTimePicker picker;
    EXPECT_TRUE(picker.Checked()) << "without a box a date is always set";
    picker.SetShowCheckbox(true);
    QList<bool> changes;
    QObject::connect(&picker, &TFixedDateTimePicker::CheckedChanged, [&](bool checked) { changes << checked; });
    // The box starts out checked, so the first click reports false and the second true, with one
    // signal for each click.
    picker.CheckBox->click();
    EXPECT_FALSE(picker.Checked());
    picker.CheckBox->click();
    EXPECT_TRUE(picker.Checked());
    EXPECT_EQ(changes, QList<bool>({false, true}));
}
