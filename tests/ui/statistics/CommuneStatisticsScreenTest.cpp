// "Komunalne" -> "Statystyki komunalne" up to 2016 (60) and "Statystyki
// nieczystości" (67): the figures per waste code of a commune and per
// contractor of the liquid-waste cards, chosen with the keys.
#include "StatisticsScreenFixture.h"

#include "CommuneStatisticsUnit.h"
#include "SpreadsheetReader.h"
#include "StatsPageUnit.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// These tests store commune entries, communal cards and liquid-waste cards for 2016, open one of
// the two older panels and check its grid for one commune, for all communes and after a change of
// dates or scope. A commune can be chosen only if CommuneEntry has listed it, while the cards
// supply the masses, so a test needs both. Rows and the export path are set before StartIn, and
// ChooseCommune then works the box with keys as a user would. The expected figures are sums of the
// masses given to the cards.
class CommuneStatisticsScreen : public StatisticsScreenTest
{
protected:
    // Both panels are tested in the last year in which the menu still opens the older communal
    // statistics.
    static constexpr int kStatsYear = 2016;
    static constexpr int kSwarzedz = 2791;
    static constexpr int kOther = 2860;
    static constexpr int kMpo = 300010;
    static constexpr int kEkoSort = 300011;

    void CommuneEntry(int id, int department, int commune)
    {
        // The poviat is derived from the commune and fits just the two commune constants above:
        // 443 for the first, 455 for anything else. A third commune would need its own case here.
        Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
                   R"("period_id", "deleted") VALUES (%1, 7, %2, %3, %4, %5, 0))")
                     .arg(id)
                     .arg(commune == kSwarzedz ? 443 : 455)
                     .arg(commune)
                     .arg(department)
                     .arg(PeriodId(kStatsYear))});
    }
    // A communal card of the commune (`point` 1: the collection point's)
    // with entries (type, date, mass column, mass, commune kind).
    void CommunalCard(int id, const QString &code, int commune, int point,
                      std::initializer_list<std::tuple<int, const char *, const char *, double, int>> entries)
    {
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("communal_keo_type", "commune_id", "deleted") VALUES (%1, 'K/%1', %2, %3, %4, -1, %5, %6, 0))")
                     .arg(id)
                     .arg(Department)
                     .arg(PeriodId(kStatsYear))
                     .arg(WasteCodeId(code))
                     .arg(point)
                     .arg(commune)});
        int n = 0;
        // Entry ids are the card's id times ten plus a counter, so 260110 gets 2601101 to 2601104.
        // Card ids in the tests are ten apart, which leaves plenty of room. An empty list stores a
        // card with no entries.
        for (const auto &[type, date, column, mass, kind] : entries)
            Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "%1", "commune_kind", )"
                       R"("connected_type", "deleted") VALUES (%2, %3, %4, '%5', %6, %7, 0, 0))")
                         .arg(QLatin1String(column))
                         .arg(id * 10 + ++n)
                         .arg(id)
                         .arg(type)
                         .arg(QLatin1String(date))
                         .arg(mass)
                         .arg(kind)});
    }
    // A liquid-waste card with entries (contractor, type 0 received / 1 given, mass).
    void OzbCard(int id, int department, int commune, std::initializer_list<std::tuple<int, int, double>> entries)
    {
        Execute({S(R"(INSERT INTO "ozb" ("id", "number", "department_id", "period_id", "commune_id", "deleted") )"
                   R"(VALUES (%1, 'N/%1', %2, %3, %4, 0))")
                     .arg(id)
                     .arg(department)
                     .arg(PeriodId(kStatsYear))
                     .arg(commune)});
        int n = 0;
        // The entries share one date in May, so these cards test contractors, communes and scope,
        // but not a range of dates.
        for (const auto &[contractor, type, mass] : entries)
            Execute({S(R"(INSERT INTO "ozb_element" ("id", "ozb_id", "contrahent_id", "type", "mass", "date", )"
                       R"("deleted") VALUES (%1, %2, %3, %4, %5, '2016-05-05', 0))")
                         .arg(id * 10 + ++n)
                         .arg(id)
                         .arg(contractor)
                         .arg(type)
                         .arg(mass)});
    }
    // The item whose caption starts with `text`, chosen with the keys.
    static void ChooseCommune(QComboBox *box, const QString &text)
    {
        // Matching by the start of the caption allows for a poviat in brackets after the name. The
        // loop stops at the first match.
        int index = -1;
        for (int i = 0; i < box->count() && index < 0; ++i)
            if (box->itemText(i).startsWith(text))
                index = i;
        // A failed assertion leaves only this helper, not the test that called it, so the checks
        // after the call still run and may fail as well.
        ASSERT_GE(index, 0) << "no item " << text.toStdString();
        box->setFocus();
        // Keys are used since they count as a user's choice. Home also gives a known start when
        // the box has no current item, index -1, as on opening.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        // Lets pending events run, so that the grid is read after the choice has taken effect.
        QCoreApplication::processEvents();
        ASSERT_EQ(box->currentIndex(), index);
    }
    static void TypeStatsDate(QDateEdit *box, int month, int day)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_Home);
        // Day and month are padded to two digits, so 1 April is typed as 01.04.2016.
        QTest::keyClicks(
            box, S("%1.%2.%3").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(kStatsYear));
    }
};

const QList<int> kCommuneMasses = {2, 3, 4, 5};

} // namespace

TEST_F(CommuneStatisticsScreen, CommuneFiguresByKindOfPropertyAndCollectionPoint)
{
    CommuneEntry(260101, Department, kSwarzedz);
    CommuneEntry(260102, Department, kOther);
    CommunalCard(260110, S("20 03 01"), kSwarzedz, 0,
                 {{10, "2016-03-01", "community_mass", 1.5, 0},
                  {10, "2016-03-02", "community_mass", 2.25, 1},
                  {9, "2016-09-01", "received_mass", 0.5, 0},
                  {7, "2016-09-02", "given_mass", 8, 0}});
    // Belongs to the collection point and is dated 1 April, the very first day of the range typed
    // later, so it also checks that the range includes its start.
    CommunalCard(260120, S("20 03 01"), kSwarzedz, 1, {{9, "2016-04-01", "received_mass", 0.75, 0}});
    CommunalCard(260130, S("20 01 01"), kOther, 0, {{10, "2016-05-01", "community_mass", 4, 1}});
    // A card without entries still has to give a row, made of zeros.
    CommunalCard(260140, S("15 01 01"), kSwarzedz, 0, {});
    QTemporaryDir folder;
    exportFile = folder.filePath(S("komunalne.xlsx"));
    StartIn(kStatsYear);
    auto *frame = dynamic_cast<TCommunalStatisticsFrame *>(OpenFromMenu(S("Komunalne"), S("Statystyki komunalne")));
    ASSERT_NE(frame, nullptr) << "up to 2016 the commune statistics";
    TBeanGrid &grid = *frame->CommuneStatsGrid;
    EXPECT_EQ(frame->FCommune->currentIndex(), -1);
    EXPECT_EQ(frame->FCommune->count(), 3);
    EXPECT_EQ(frame->FCommune->itemText(2), S("Wszystkie gminy"));
    EXPECT_EQ(grid.Model->ShownCount(), 0) << "nothing until a commune is chosen";

    ChooseCommune(frame->FCommune, S("Swarzędz"));
    // For 20 03 01 kind 0 adds the collected 1.5 and the received 0.5 to 2, kind 1 gives 2.25, and
    // together they make 4.25. The collection point's 0.75 has its own column outside that total,
    // and the 8 given away is not counted.
    EXPECT_EQ(Shown(grid, {1, 2, 3, 4, 5}),
              QStringList({S("15 01 01 0,0000 0,0000 0,0000 0,0000"), S("20 03 01 2,0000 2,2500 4,2500 0,7500")}));
    EXPECT_EQ(Sums(grid, kCommuneMasses), QStringList({S("2,0000"), S("2,2500"), S("4,2500"), S("0,7500")}));

    ChooseCommune(frame->FCommune, S("Wszystkie gminy"));
    EXPECT_EQ(Shown(grid, {1, 2, 3, 4, 5}),
              QStringList({S("15 01 01 0,0000 0,0000 0,0000 0,0000"), S("20 01 01 0,0000 4,0000 4,0000 0,0000"),
                           S("20 03 01 2,0000 2,2500 4,2500 0,7500")}));
    // The other commune adds 4 of kind 1, so the totals grow from 2.25 to 6.25 and from 4.25 to
    // 8.25.
    EXPECT_EQ(Sums(grid, kCommuneMasses), QStringList({S("2,0000"), S("6,2500"), S("8,2500"), S("0,7500")}));

    // the range from 1 April: the chosen commune stays chosen
    ChooseCommune(frame->FCommune, S("Swarzędz"));
    TypeStatsDate(frame->Filter->DateFrom, 4, 1);
    QTest::mouseClick(frame->Filter->ApplyButton, Qt::LeftButton);
    // Both March entries fall out, leaving the 0.5 of September and the 0.75 of 1 April. The card
    // with no entries keeps its row.
    EXPECT_EQ(Shown(grid, {1, 2, 3, 4, 5}),
              QStringList({S("15 01 01 0,0000 0,0000 0,0000 0,0000"), S("20 03 01 0,5000 0,0000 0,5000 0,7500")}));
    EXPECT_EQ(Sums(grid, kCommuneMasses), QStringList({S("0,5000"), QString(), S("0,5000"), S("0,7500")}))
        << "zeros make no total";

    QTest::mouseClick(frame->ExportButton12, Qt::LeftButton);
    auto book = OpenSpreadsheet(exportFile);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->SheetName(1), S("Statystyki odpadów komunlanych"));
    // The sheet has two lines above the data, so the codes are in rows 3 and 4 and the sum in row
    // 5.
    EXPECT_EQ(book->CellText(4, 2), S("20 03 01"));
    EXPECT_EQ(book->CellText(4, 3), S("0,5"));
    EXPECT_EQ(book->CellText(5, 1), S("Suma"));
}

TEST_F(CommuneStatisticsScreen, WithoutCommunesNothingCanBeChosen)
{
    // The card is there on purpose: the empty list and grid then come from the missing commune
    // entry and not from a lack of data.
    CommunalCard(260210, S("20 03 01"), kSwarzedz, 0, {{10, "2016-03-01", "community_mass", 1.5, 0}});
    StartIn(kStatsYear);
    auto *frame = dynamic_cast<TCommunalStatisticsFrame *>(OpenFromMenu(S("Komunalne"), S("Statystyki komunalne")));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->FCommune->count(), 0) << "no \"Wszystkie gminy\" either";
    QTest::mouseClick(frame->Filter->ApplyButton, Qt::LeftButton);
    EXPECT_EQ(frame->CommuneStatsGrid->Model->ShownCount(), 0);
}

TEST_F(CommuneStatisticsScreen, LiquidWastePerContractorOfTheDepartmentOrCompany)
{
    // The same commune is entered for both departments, so the company's list can show whether it
    // is repeated.
    CommuneEntry(260301, Department, kSwarzedz);
    CommuneEntry(260302, Department, kOther);
    CommuneEntry(260303, kOtherDepartment, kSwarzedz);
    // Contractor 399999 is not in the contractor list; its 0.25 has to be kept under an empty name
    // and counted in the sums.
    OzbCard(260310, Department, kSwarzedz, {{kMpo, 0, 3}, {kMpo, 1, 1}, {kEkoSort, 1, 2}, {399999, 0, 0.25}});
    OzbCard(260320, Department, kOther, {{kMpo, 0, 5}});
    OzbCard(260330, kOtherDepartment, kSwarzedz, {{kMpo, 0, 7}});
    QTemporaryDir folder;
    exportFile = folder.filePath(S("ozb.xlsx"));
    StartIn(kStatsYear);
    auto *frame = dynamic_cast<TOZBStatisticsFrame *>(OpenFromMenu(S("Komunalne"), S("Statystyki nieczystości")));
    ASSERT_NE(frame, nullptr);
    TBeanGrid &grid = *frame->OZBStatsGrid;
    EXPECT_TRUE(frame->DepartmentScope->isChecked());
    EXPECT_EQ(frame->FCommune->currentIndex(), -1);
    EXPECT_EQ(grid.Model->ShownCount(), 0);
    EXPECT_TRUE(frame->FCommune->itemText(0).endsWith(QLatin1Char(')'))) << "the poviat in brackets";

    ChooseCommune(frame->FCommune, S("Swarzędz"));
    // in contractor order; one missing from the contractor list has no name
    EXPECT_EQ(Shown(grid, {1, 2, 3}),
              QStringList({S("MPO Poznań 3,0000 1,0000"), S("EKO-SORT 0,0000 2,0000"), S(" 0,2500 0,0000")}));
    // Received is 3 + 0.25 = 3.25 and given is 1 + 2 = 3; the row without a name is part of the
    // total.
    EXPECT_EQ(Sums(grid, {2, 3}), QStringList({S("3,2500"), S("3,0000")}));

    // the company: the commune stays chosen and the other department counts
    ClickRadio(frame->CompanyScope);
    EXPECT_TRUE(frame->FCommune->currentText().startsWith(S("Swarzędz")));
    // The first contractor rises from 3 to 3 + 7 = 10 with the other department's card, while the
    // 5 of the other commune stays out until all communes are chosen.
    EXPECT_EQ(Shown(grid, {1, 2, 3}),
              QStringList({S("MPO Poznań 10,0000 1,0000"), S("EKO-SORT 0,0000 2,0000"), S(" 0,2500 0,0000")}));
    int swarzedzItems = 0;
    for (int i = 0; i < frame->FCommune->count(); ++i)
        swarzedzItems += frame->FCommune->itemText(i).startsWith(S("Swarzędz")) ? 1 : 0;
    EXPECT_EQ(swarzedzItems, 1) << "the company's communes, each once";

    ChooseCommune(frame->FCommune, S("Wszystkie gminy"));
    // All communes of the company give 3 + 7 + 5 = 15. Back in the department the 7 drops out and
    // 8 is left, with the choice of all communes kept.
    EXPECT_EQ(Shown(grid, {1, 2}), QStringList({S("MPO Poznań 15,0000"), S("EKO-SORT 0,0000"), S(" 0,2500")}));
    ClickRadio(frame->DepartmentScope);
    EXPECT_EQ(frame->FCommune->currentText(), S("Wszystkie gminy"));
    EXPECT_EQ(Shown(grid, {1, 2}), QStringList({S("MPO Poznań 8,0000"), S("EKO-SORT 0,0000"), S(" 0,2500")}));

    QTest::mouseClick(frame->ExportButton, Qt::LeftButton);
    auto book = OpenSpreadsheet(exportFile);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->SheetName(1), S("Statystyki nieczystości"));
    // One heading row precedes the data here. The mass is read back as 8, without the four
    // decimals of the grid.
    EXPECT_EQ(book->CellText(2, 2), S("MPO Poznań"));
    EXPECT_EQ(book->CellText(2, 3), S("8"));
}
