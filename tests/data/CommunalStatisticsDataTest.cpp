/*
 * Checks the communal waste figures that Dao() computes from one small register of cards and
 * entries. The fixture looks up code and period ids once; each test then calls Register, asks for
 * one or more lists over March 2024 and compares them with sums worked out by hand. A null commune
 * asks for the whole department. The tests share the same rows, so changing one mass in Register
 * shifts expected figures in several of them. The masses are exact in binary, which lets whole
 * vectors be compared with ==.
 */
#include "BasicsFixture.h"

#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "BeansStatistics.h"
#include "ContextServicesUnit.h"

#include <QDate>
#include <algorithm>
#include <map>

namespace {

// The communal register of the sample department in March 2024: a town, a
// village and an urban-rural commune, a commune without its commune entry,
// ordinary collection cards and a collection point. Each mass is a power of
// two, so that every figure below tells which entries it holds.
class CommunalStatisticsData : public BasicsTest
{
protected:
    static constexpr int Town = 71, Village = 72, Mixed = 73, Unlisted = 74;

    CommunalStatisticsData()
    {
        AttachDataServices(Dao());
        ContextServices().LoadWasteCodes();
        m_mixed = CodeId("20 03 01");
        m_paper = CodeId("15 01 01");
        m_pszok = CodeId("20 01 01");
        m_2023 = int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='2023'")));
        m_otherDepartment = DepartmentRow();
    }

    // MIN keeps the answer to one id should a code text occur on several rows.
    int CodeId(const char *code)
    {
        return int(db.Scalar(
            QStringLiteral("SELECT MIN(\"id\") FROM \"wastecode\" WHERE \"code\"='%1'").arg(QLatin1String(code))));
    }
    int Period() const { return WorkingContext().CurrentPeriod->Id; }

    // Records a commune's type for a period: 0 town, 1 village, 2 urban-rural. The type decides
    // where the commune's 20 03 01 masses go in the town and village split. A period of 0 stands
    // for the current one.
    void CommuneEntry(int commune, int type, int period = 0)
    {
        InsertRow("commune_info",
                  QStringLiteral("department_id=%1;period_id=%2;commune_id=%3;commune_type=%4;deleted=0")
                      .arg(DepartmentId)
                      .arg(period ? period : Period())
                      .arg(commune)
                      .arg(type));
    }
    // Values for one card row. Register fills it by position, so the order of the members matters:
    // {Town, m_pszok, 1} is a collection point card, {Town, m_mixed, 0, -1, 1} a deleted
    // collection card.
    struct TCardRow
    {
        int commune;
        int code;
        int kind = 0; // "communal_keo_type": 0 collection, 1 collection point
        int communal = -1;
        int deleted = 0;
        // 0 stands for the current period, which Card fills in.
        int period = 0;
        int department = DepartmentId;
    };
    int Card(const TCardRow &c)
    {
        return InsertRow("keo", QStringLiteral("department_id=%1;period_id=%2;wastecode_id=%3;communal=%4;"
                                               "communal_keo_type=%5;commune_id=%6;deleted=%7")
                                    .arg(c.department)
                                    .arg(c.period ? c.period : Period())
                                    .arg(c.code)
                                    .arg(c.communal)
                                    .arg(c.kind)
                                    .arg(c.commune)
                                    .arg(c.deleted));
    }
    // Writes a live entry and returns its id for Part. On the collection cards below, type 10
    // feeds the collected mass, 14 and 19 the moved and 7 and 8 the given; at the collection point
    // 9 and 12 feed received, 19 moved, 7 and 13 given. `more` must carry the mass column that
    // suits the type.
    int Entry(int card, int type, const char *date, const QString &more)
    {
        return InsertRow("keo_element", QStringLiteral("keo_id=%1;type=%2;date='%3';deleted=0;connected_type=0;%4")
                                            .arg(card)
                                            .arg(type)
                                            .arg(QLatin1String(date), more));
    }
    // A part of a transfer entry: its commune type, property kind and mass.
    void Part(int entry, int communeType, int kind, double mass, int deleted = 0)
    {
        // The live parts of an entry add up to its given mass, as 1 + 2 do for the entry of 3.
        // Splits by property kind and by town or village follow the parts, so keep both sides
        // equal when changing a mass.
        InsertRow("communal_element",
                  QStringLiteral("keo_element_id=%1;commune_type=%2;commune_kind=%3;mass=%4;deleted=%5")
                      .arg(entry)
                      .arg(communeType)
                      .arg(kind)
                      .arg(mass)
                      .arg(deleted));
    }
    int Plant(const char *shortName)
    {
        return InsertRow("plant", QStringLiteral("shortname='%1';deleted=0").arg(QLatin1String(shortName)));
    }

    // Call it once, before the first query. Rows that must never count carry 1024 or more, far
    // above the 175 collected in total, so one that slips in stands out.
    void Register()
    {
        CommuneEntry(Town, 0);
        CommuneEntry(Village, 1);
        CommuneEntry(Mixed, 2);
        CommuneEntry(Town, 1, m_2023); // the town's entry of another year does not count
        // Created in this order although the names sort the other way, so the expected order of
        // the moves cannot come from insertion.
        const int sorting = Plant("Sortownia");
        const int biogas = Plant("Biogazownia");
        const int kpo = InsertRow("kpo", QStringLiteral("deleted=0"));

        // The urban-rural commune: town and village by each entry's own type.
        const int mixed = Card({Mixed, m_mixed});
        Entry(mixed, 10, "2024-03-05", QStringLiteral("community_mass=1;commune_type=0;commune_kind=0"));
        // Late on the last day: the 2 counts only if m_to covers the whole day and not just its
        // midnight.
        Entry(mixed, 10, "2024-03-31 23:00:00", QStringLiteral("community_mass=2;commune_type=1;commune_kind=0"));
        Entry(mixed, 10, "2024-03-10", QStringLiteral("community_mass=4;commune_type=1;commune_kind=1"));
        Entry(mixed, 10, "2024-04-01", QStringLiteral("community_mass=4096;commune_type=0;commune_kind=0"));
        // Written with InsertRow directly because Entry always stores deleted=0.
        InsertRow("keo_element", QStringLiteral("keo_id=%1;type=10;date='2024-03-05';deleted=1;connected_type=0;"
                                                "community_mass=8192;commune_type=0;commune_kind=0")
                                     .arg(mixed));
        const int given = Entry(mixed, 7, "2024-03-06", QStringLiteral("given_mass=3"));
        Part(given, 0, 0, 1);
        Part(given, 1, 1, 2);
        // A deleted part of a live entry: parts must be filtered by their own flag, or settled
        // given mass would grow by 16384.
        Part(given, 0, 0, 16384, 1);
        // These three moves make up the commune's 0.875. The type 19 with a plant also goes to the
        // list of moves into installations, the type 19 without one to the list of moves out, and
        // the type 14 to neither.
        Entry(mixed, 19, "2024-03-07", QStringLiteral("given_mass=0.5;plant_id=%1").arg(sorting));
        Entry(mixed, 14, "2024-03-08", QStringLiteral("given_mass=0.25"));
        Entry(mixed, 19, "2024-03-09", QStringLiteral("given_mass=0.125"));

        // The town: its entries' own commune type does not matter.
        const int town = Card({Town, m_mixed});
        Entry(town, 10, "2024-03-02", QStringLiteral("community_mass=8;commune_type=1;commune_kind=1"));
        // Type 8 counts as given in the figures per code, yet its 16 stays out of the town and
        // village split.
        Part(Entry(town, 8, "2024-03-03", QStringLiteral("given_mass=16")), 1, 0, 16);
        Card({Town, m_paper}); // no entries: its code with zeros

        const int village = Card({Village, m_mixed});
        Entry(village, 10, "2024-03-04", QStringLiteral("community_mass=32;commune_type=0;commune_kind=0"));
        // The part says town, but the commune is a village, so the 64 goes to the village.
        Part(Entry(village, 7, "2024-03-04", QStringLiteral("given_mass=64")), 0, 1, 64);
        Entry(village, 19, "2024-03-12", QStringLiteral("given_mass=2;plant_id=%1").arg(biogas));

        // A commune the department keeps no commune entry for.
        Entry(Card({Unlisted, m_mixed}), 10, "2024-03-04", QStringLiteral("community_mass=128;commune_kind=0"));

        // The town's collection point.
        const int point = Card({Town, m_pszok, 1});
        // The collection point's main list takes the two received entries with a transfer card,
        // 1.5 + 2.5 = 4; the received list takes all three, 14.
        Entry(point, 9, "2024-03-05", QStringLiteral("received_mass=1.5;kpo_id=%1").arg(kpo));
        Entry(point, 12, "2024-03-05", QStringLiteral("received_mass=2.5;kpo_id=%1").arg(kpo));
        Entry(point, 9, "2024-03-05", QStringLiteral("received_mass=10")); // without a transfer card
        Entry(point, 19, "2024-03-06", QStringLiteral("given_mass=0.75;kpo_id=%1").arg(kpo));
        // Two parts make up one mass of 0.5. Adding the entry's mass once per joined part would
        // turn the 1.5 given at the point into 2.
        const int equipment = Entry(point, 13, "2024-03-07", QStringLiteral("given_mass=0.5;kpo_id=%1").arg(kpo));
        Part(equipment, 0, 0, 0.25);
        Part(equipment, 0, 1, 0.25);
        const int transfer = Entry(point, 7, "2024-03-07", QStringLiteral("given_mass=1;kpo_id=%1").arg(kpo));
        Part(transfer, 0, 0, 0.375);
        Part(transfer, 0, 1, 0.625);
        // Shows as collected from not settled property and stays out of the received mass.
        Entry(point, 10, "2024-03-08", QStringLiteral("community_mass=6;commune_kind=1"));

        // Cards that never count: deleted, of 2023, of another department,
        // not communal.
        for (const TCardRow &c :
             {TCardRow{Town, m_mixed, 0, -1, 1}, TCardRow{Town, m_mixed, 0, -1, 0, m_2023},
              TCardRow{Town, m_mixed, 0, -1, 0, 0, m_otherDepartment}, TCardRow{Town, m_mixed, 0, 0}}) {
            const int card = Card(c);
            Entry(card, 10, "2024-03-05", QStringLiteral("community_mass=1024;commune_type=0;commune_kind=0"));
            Part(Entry(card, 7, "2024-03-05", QStringLiteral("given_mass=2048")), 0, 0, 2048);
            Entry(card, 19, "2024-03-05", QStringLiteral("given_mass=2048;plant_id=%1").arg(sorting));
        }
    }

    // 0 gives a null pointer, which the queries take as no limit by commune. Otherwise the bean
    // carries nothing but its id.
    static TCommunePtr Commune(int id)
    {
        if (!id)
            return nullptr;
        auto commune = std::make_shared<TCommune>();
        commune->Id = id;
        return commune;
    }
    // The waste code texts of a list, in its order.
    template <typename List> static std::vector<QString> Codes(const List &list)
    {
        std::vector<QString> codes;
        for (const auto &line : list)
            codes.push_back(line->wastecode ? QString(line->wastecode->code) : QString());
        return codes;
    }

    QDate m_from{2024, 3, 1};
    QDate m_to{2024, 3, 31};
    int m_mixed = 0, m_paper = 0, m_pszok = 0, m_2023 = 0, m_otherDepartment = 0;
};

using TMasses = std::vector<double>;

TEST_F(CommunalStatisticsData, CollectionCardsAndCollectionPointSumTheirEntriesPerCode)
{
    Register();
    struct TCase
    {
        int commune;
        std::map<QString, TMasses> collection; // collected, moved, given
        std::map<QString, TMasses> point;      // received, moved, given
    };
    // For 20 03 01 over the department, collected is 1 + 2 + 4 + 8 + 32 + 128 = 175, moved 0.5 +
    // 0.25 + 0.125 + 2 = 2.875 and given 3 + 16 + 64 = 83. Commune 99 has no cards, so both lists
    // must be empty.
    const TCase cases[] = {
        {0,
         {{QStringLiteral("15 01 01"), {0, 0, 0}}, {QStringLiteral("20 03 01"), {175, 2.875, 83}}},
         {{QStringLiteral("20 01 01"), {4, 0.75, 1.5}}}},
        {Town,
         {{QStringLiteral("15 01 01"), {0, 0, 0}}, {QStringLiteral("20 03 01"), {8, 0, 16}}},
         {{QStringLiteral("20 01 01"), {4, 0.75, 1.5}}}},
        {Mixed, {{QStringLiteral("20 03 01"), {7, 0.875, 3}}}, {}},
        {99, {}, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "commune " << c.commune);
        TCommunalComMainStatsList collection;
        Dao().GetCommunalComMainStatsList(Commune(c.commune), collection, m_from, m_to);
        std::map<QString, TMasses> got;
        for (const auto &line : collection) {
            got[QString(line->wastecode->code)] = {line->collected, line->moved, line->given};
            EXPECT_DOUBLE_EQ(line->Rest(), line->collected - line->moved - line->given);
        }
        EXPECT_EQ(got, c.collection);
        // The map sorts by itself and so hides the order of the lines; it is checked on the list.
        const std::vector<QString> order = Codes(collection);
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));

        TCommunalPszokMainStatsList point;
        Dao().GetCommunalPszokMainStatsList(Commune(c.commune), point, m_from, m_to);
        got.clear();
        for (const auto &line : point)
            got[QString(line->wastecode->code)] = {line->received, line->moved, line->given};
        EXPECT_EQ(got, c.point);
    }
}

// Kind 0 is a settled property, kind 1 a not settled one. Collected mass is split by the entry's
// own kind: for 20 03 01, 1 + 2 + 32 + 128 = 163 against 4 + 8 = 12.
TEST_F(CommunalStatisticsData, ReceivedAndGivenSplitBySettledProperties)
{
    Register();
    TCommunalReceivedStatsList received;
    Dao().GetCommunalReceivedStatsList(nullptr, received, m_from, m_to);
    std::map<QString, TMasses> got;
    for (const auto &line : received)
        got[QString(line->wastecode->code)] = {line->collected_settled, line->collected_not_settled, line->Collected(),
                                               line->received};
    EXPECT_EQ(got, (std::map<QString, TMasses>{{QStringLiteral("15 01 01"), {0, 0, 0, 0}},
                                               {QStringLiteral("20 01 01"), {0, 6, 6, 14}},
                                               {QStringLiteral("20 03 01"), {163, 12, 175, 0}}}));
    EXPECT_EQ(Codes(received), (std::vector<QString>{QStringLiteral("15 01 01"), QStringLiteral("20 01 01"),
                                                     QStringLiteral("20 03 01")}));

    // Each part of a transfer by its own kind of property; the collection
    // point's equipment transfer by its own mass, once.
    TCommunalGivenStatsList given;
    // For 20 03 01 the settled parts are 1 + 16 = 17 and the not settled ones 2 + 64 = 66. The
    // collection point's 0.5 + 1 = 1.5 has its own column and stays out of Given().
    Dao().GetCommunalGivenStatsList(nullptr, given, m_from, m_to);
    got.clear();
    for (const auto &line : given)
        got[QString(line->wastecode->code)] = {line->given_settled, line->given_not_settled, line->Given(),
                                               line->given_pszok};
    EXPECT_EQ(got, (std::map<QString, TMasses>{{QStringLiteral("15 01 01"), {0, 0, 0, 0}},
                                               {QStringLiteral("20 01 01"), {0, 0, 0, 1.5}},
                                               {QStringLiteral("20 03 01"), {17, 66, 83, 0}}}));
}

TEST_F(CommunalStatisticsData, MovesForProcessingGoInOrOutOfAnInstallation)
{
    Register();
    // Over the department both installations show, the village's 2 and the urban-rural commune's
    // 0.5; for that commune alone the village's line must vanish.
    for (int commune : {0, Mixed}) {
        SCOPED_TRACE(testing::Message() << "commune " << commune);
        TCommunalMovedForProcessingInStatsList in;
        Dao().GetCommunalMovedForProcessingInStatsList(Commune(commune), in, m_from, m_to);
        std::vector<std::pair<QString, double>> got;
        for (const auto &line : in) {
            EXPECT_EQ(QString(line->wastecode->code), QStringLiteral("20 03 01"));
            got.emplace_back(line->plant_name, line->mass);
        }
        // ordered by the installation's name within the code
        if (commune == 0)
            EXPECT_EQ(got, (std::vector<std::pair<QString, double>>{{QStringLiteral("Biogazownia"), 2},
                                                                    {QStringLiteral("Sortownia"), 0.5}}));
        else
            EXPECT_EQ(got, (std::vector<std::pair<QString, double>>{{QStringLiteral("Sortownia"), 0.5}}));
    }

    TCommunalMovedForProcessingOutStatsList out;
    Dao().GetCommunalMovedForProcessingOutStatsList(nullptr, out, m_from, m_to);
    // Ends the test if the lines differ, as out[0] and out[1] below need both to exist.
    ASSERT_EQ(Codes(out), (std::vector<QString>{QStringLiteral("20 01 01"), QStringLiteral("20 03 01")}));
    EXPECT_DOUBLE_EQ(out[0]->mass, 0.75);
    EXPECT_DOUBLE_EQ(out[1]->mass, 0.125);
}

// A town or a village overrides the type stored on its entries and parts; an urban-rural commune
// leaves the choice to them.
TEST_F(CommunalStatisticsData, MixedWasteSplitsIntoTownAndVillage)
{
    Register();
    struct TCase
    {
        int commune;
        TMasses collected; // town settled, not settled, village settled, not settled
        TMasses given;
    };
    // Over the department, settled village mass is 2 + 32 = 34 collected, and not settled village
    // mass 2 + 64 = 66 given. The 128 of the commune without a commune entry has no type to go by
    // and appears in neither line.
    const TCase cases[] = {
        // the urban-rural commune's entries (collected) and parts (given) by their own type
        {0, {1, 8, 34, 4}, {1, 0, 0, 66}},
        {Town, {0, 8, 0, 0}, {0, 0, 0, 0}},
        {Mixed, {1, 0, 2, 4}, {1, 0, 0, 2}},
        // no card: still the two lines
        {Unlisted, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "commune " << c.commune);
        TCommunalCollected200301StatsList collected;
        Dao().GetCommunalCollected200301StatsList(Commune(c.commune), collected, m_from, m_to);
        TCommunalGiven200301StatsList given;
        Dao().GetCommunalGiven200301StatsList(Commune(c.commune), given, m_from, m_to);
        ASSERT_EQ(collected.size(), 2u);
        ASSERT_EQ(given.size(), 2u);
        TMasses gotCollected, gotGiven;
        for (int kind : {0, 1}) {
            const TCommunal200301Stats *lines[] = {collected[kind].get(), given[kind].get()};
            for (const TCommunal200301Stats *line : lines) {
                EXPECT_EQ(line->Id, kind);
                EXPECT_EQ(line->kind, kind);
                EXPECT_EQ(IdOf(line->wastecode), m_mixed);
            }
            // Town is appended before village, the order in which the cases list their masses.
            gotCollected.insert(gotCollected.end(), {collected[kind]->settled, collected[kind]->not_settled});
            gotGiven.insert(gotGiven.end(), {given[kind]->settled, given[kind]->not_settled});
        }
        EXPECT_EQ(gotCollected, c.collected);
        EXPECT_EQ(gotGiven, c.given);
    }
}

} // namespace
