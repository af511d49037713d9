// "Statystyki" -> "Statystyki kontrahentów": the totals per contractor of
// the department or company, "Pokaż wszystkich", and the contractors'
// permits.
#include "StatisticsScreenFixture.h"

#include "ContrahentStatsUnits.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

class ContrahentStatisticsScreen : public StatisticsScreenTest
{
protected:
    static constexpr int kBudmex = 207050;

    void Kpo(int id, int department, int type, double mass)
    {
        Execute({S(R"(INSERT INTO "kpo" ("id", "department_id", "period_id", "kpo_type", "contrahent_id", "mass", )"
                   R"("dry_mass", "date", "wastecode_id", "deleted") VALUES (%1, %2, %3, %4, %5, %6, %7, )"
                   R"('2023-04-01', %8, 0))")
                     .arg(id)
                     .arg(department)
                     .arg(PeriodId(kYear))
                     .arg(type)
                     .arg(kBudmex)
                     .arg(mass)
                     .arg(mass / 2)
                     .arg(WasteCodeId(S("17 01 01")))});
    }
    TStatsMenuFrame *OpenContrahentStatistics()
    {
        return dynamic_cast<TStatsMenuFrame *>(OpenFromMenu(S("Statystyki"), S("Statystyki kontrahentów")));
    }
};

} // namespace

TEST_F(ContrahentStatisticsScreen, TotalsOfTheDepartmentTheCompanyAndEveryContractor)
{
    Kpo(234001, Department, 0, 2.5);
    Kpo(234002, Department, 1, 1.25);
    Kpo(234003, kOtherDepartment, 0, 4);
    StartIn(kYear);
    TStatsMenuFrame *menu = OpenContrahentStatistics();
    ASSERT_NE(menu, nullptr);
    auto *page = dynamic_cast<TAllContrahentStatsFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(page, nullptr);
    TBeanGrid &grid = *page->AllContrahStatsGrid;
    // received, its cards, given, its cards
    EXPECT_EQ(Shown(grid, {1, 2, 4, 5, 7}), QStringList({S("BUDMEX 1,2500 1 2,5000 1")}));
    EXPECT_EQ(grid.ColumnWidth(3), 0) << "dry masses out of sight";
    EXPECT_EQ(Sums(grid, {2, 4, 5, 8}), QStringList({S("1,2500"), QString(), S("2,5000"), QString()}))
        << "cards are not summed, a total of 0 stays empty";

    ClickRadio(menu->CompanyScope);
    EXPECT_EQ(Shown(grid, {1, 5, 7}), QStringList({S("BUDMEX 6,5000 2")}));

    // every live contractor of the company, those without figures too
    QTest::mouseClick(page->FShowAll, Qt::LeftButton, {}, QPoint(8, page->FShowAll->height() / 2));
    QTest::mouseClick(page->Filter->ApplyButton, Qt::LeftButton);
    const QStringList names = Shown(grid, {1});
    EXPECT_GT(names.size(), 1);
    EXPECT_TRUE(names.contains(S("ZIELONY PUNKT")));
}

TEST_F(ContrahentStatisticsScreen, PermitsOfTheContractors)
{
    Execute({S(R"(INSERT INTO "decision" ("id", "contrahent_id", "from_date", "expire_date", "produce", "collect", )"
               R"("recycle", "dispose", "community", "deleted") VALUES (234100, %1, '2020-01-01', '2091-08-25', )"
               R"(0, 0, 0, 0, 0, 0))")
                 .arg(kBudmex),
             S(R"(INSERT INTO "decision_element" ("id", "decision_id", "wastecode_id", "collect", "transport", )"
               R"("deleted") VALUES (234101, 234100, %1, -1, 0, 0))")
                 .arg(WasteCodeId(S("17 01 01")))});
    StartIn(kYear);
    TStatsMenuFrame *menu = OpenContrahentStatistics();
    ASSERT_NE(menu, nullptr);
    ClickTab(menu->MenuPager, S("Decyzje"));
    auto *page = dynamic_cast<TContrahentDecisionStatsFrame *>(menu->MadePageFrame(3));
    ASSERT_NE(page, nullptr);
    // contractor, code, collection, transport, from, to (no expiry)
    EXPECT_TRUE(Shown(*page->StatsGrid, {1, 2, 3, 4, 9, 10}).contains(S("BUDMEX 17 01 01 Tak Nie 01.01.2020 ")));
}
