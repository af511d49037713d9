/*
 * Integration tests that plant rows with raw SQL and then ask the data access object whether
 * records are in use, which units they mention, and how soils are saved, listed and deleted. The
 * first fixture supplies row builders for the chain company, department, card, entry; the second
 * derives from it and adds soils, their tests and sludge cards. Deletion is a flag in the row, -1
 * for deleted and 0 for live, so tests switch a record off and on without losing it. Keys returned
 * by the builders link child rows to parents, so parents are inserted first.
 */
#include "BasicsFixture.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "DataDaoImplIBX.h"
#include "TestText.h"

#include <set>

namespace {

// Row builders return the key of the new row, which the caller passes on as a foreign key or hands
// to SetDeleted. They write only the columns the queries under test depend on and go around the
// data access object, so a fault in its saving code cannot hide one in its queries.
class Uses : public BasicsTest
{
protected:
    // The deleted argument is written as it stands, so a deleted company needs -1, the value
    // SetDeleted also uses, and not 1.
    int Company(int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\", \"deleted\") VALUES ({id}, "
                                     "'Inna', %1)")
                          .arg(deleted));
    }
    int Department(int company, int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"department\" (\"id\", \"company_id\", \"name\", \"deleted\") "
                                     "VALUES ({id}, %1, 'Dział', %2)")
                          .arg(company)
                          .arg(deleted));
    }
    int Keo(int department, int period, int communal = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"department_id\", \"period_id\", \"communal\", "
                                     "\"deleted\") VALUES ({id}, %1, %2, %3, 0)")
                          .arg(department)
                          .arg(period)
                          .arg(communal));
    }
    // An entry of a KEO card; `columns` and `values` add further columns.
    int KeoEntry(int keo, int type, const QString &columns = {}, const QString &values = {})
    {
        // The last arg call takes both optional texts at once, so Qt fills %3 and %4 in a single
        // pass and a percent sign inside the added columns cannot be taken for a marker. For
        // "decree_id" and "7" the statement ends its column list with , "decree_id" and its values
        // with , 7. Both texts must list the same number of items.
        return Insert(QStringLiteral("INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"connected_type\", "
                                     "\"deleted\"%3) VALUES ({id}, %1, %2, 0, 0%4)")
                          .arg(keo)
                          .arg(type)
                          .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns,
                               values.isEmpty() ? QString() : QStringLiteral(", ") + values));
    }
    // The table name goes into the SQL between quotes, so it must match the case used in the
    // schema. Passing false brings the same row back, which lets one test check several links in
    // turn.
    void SetDeleted(const char *table, int id, bool deleted)
    {
        db.Execute(QStringLiteral("UPDATE \"%1\" SET \"deleted\"=%2 WHERE \"id\"=%3")
                       .arg(QLatin1String(table))
                       .arg(deleted ? -1 : 0)
                       .arg(id));
    }
    // Follows the period held by the context, so a current period must be set before any card is
    // planted with it.
    int PeriodId() { return Context().CurrentPeriod->Id; }
};

// A processing method counts as used when an entry points at its decree row and the whole chain
// above that entry is live. The answer depends on four rows at once, so the test breaks one link
// at a time.
TEST_F(Uses, ProcessingMethodItemsCountOnlyOnLiveEntriesOfLiveCards)
{
    const int reuse = Insert(QStringLiteral("INSERT INTO \"decree\" (\"id\", \"decree_type\") VALUES ({id}, 8)"));
    const int company = Company();
    const int department = Department(company);
    const int keo = Keo(department, PeriodId());
    const int entry = KeoEntry(keo, 3, QStringLiteral("\"decree_id\""), QString::number(reuse));

    // Ordered from the entry up to the company. Each row is restored before the next is deleted,
    // so a false answer can be put down to that single link.
    const struct
    {
        const char *table;
        int id;
    } chain[] = {{"keo_element", entry}, {"keo", keo}, {"department", department}, {"company", company}};
    EXPECT_TRUE(Dao().IsDecreeType8Used());
    EXPECT_FALSE(Dao().IsDecreeType9Used());
    for (const auto &link : chain) {
        SetDeleted(link.table, link.id, true);
        EXPECT_FALSE(Dao().IsDecreeType8Used()) << link.table << " deleted";
        SetDeleted(link.table, link.id, false);
    }
    // Entries of other kinds do not use the special lists.
    db.Execute(QStringLiteral("UPDATE \"keo_element\" SET \"type\"=1 WHERE \"id\"=%1").arg(entry));
    // The entry still points at the decree and its chain is live again, so only the change of type
    // from 3 to 1 can turn the answer to false.
    EXPECT_FALSE(Dao().IsDecreeType8Used());

    // The KEO entry has type 1 by now and no longer counts, so the true answer below can come only
    // from this second kind of card, through a managed row of type 6.
    const int kezseie = Insert(QStringLiteral("INSERT INTO \"kezseie\" (\"id\", \"department_id\", \"period_id\", "
                                              "\"deleted\") VALUES ({id}, %1, %2, 0)")
                                   .arg(department)
                                   .arg(PeriodId()));
    Insert(QStringLiteral("INSERT INTO \"kezseie_managed\" (\"id\", \"kezseie_id\", \"type\", \"decree_id\", "
                          "\"deleted\") VALUES ({id}, %1, 6, %2, 0)")
               .arg(kezseie)
               .arg(reuse));
    EXPECT_TRUE(Dao().IsDecreeType8Used());
}

// The two lookups treat deletion differently: the KEO one returns an entry even when it is
// deleted, the KEP one skips deleted rows. Both answer 0 when nothing matches.
TEST_F(Uses, EntriesMadeFromATransferCardAreFound)
{
    const int keo = Keo(DepartmentId, PeriodId());
    const int deletedEntry = KeoEntry(keo, 5, QStringLiteral("\"kpo_id\""), QStringLiteral("900001"));
    SetDeleted("keo_element", deletedEntry, true);
    EXPECT_EQ(Dao().FindKeoElementIdByKpo(900001), deletedEntry);
    EXPECT_EQ(Dao().FindKeoElementIdByKpo(900002), 0);

    Insert(QStringLiteral("INSERT INTO \"kep_managed\" (\"id\", \"kpo_id\", \"deleted\") VALUES ({id}, 900001, -1)"));
    EXPECT_EQ(Dao().FindKepManagedIdByKpo(900001), 0);
    // The deleted row with the same kpo_id stays in the table, so the lookup has to choose the
    // live one of two candidates.
    const int live = Insert(
        QStringLiteral("INSERT INTO \"kep_managed\" (\"id\", \"kpo_id\", \"deleted\") VALUES ({id}, 900001, 0)"));
    EXPECT_EQ(Dao().FindKepManagedIdByKpo(900001), live);
}

// Produced units are gathered from the current period's entries, community units from earlier
// periods too. Each unit should come back once however many entries name it, and a missing
// voivodship comes back as a null pointer.
TEST_F(Uses, UnitsOfProducedAndCommunityEntriesComeOncePerUnit)
{
    // Fills the shared voivodship list first, because the results are later compared with objects
    // taken from that cache.
    Dao().GetVoivodships(CachedVoivodshipList());
    const int poviat = Insert(QStringLiteral("INSERT INTO \"adm_poviat\" (\"id\", \"name\", \"voivodship_id\") "
                                             "VALUES ({id}, 'Powiat', 3)"));
    const int commune = Insert(
        QStringLiteral("INSERT INTO \"adm_commune\" (\"id\", \"name\", \"poviat_id\") VALUES ({id}, 'Gmina', %1)")
            .arg(poviat));
    TCompany company;
    company.Id = CompanyId;
    TVoivodshipList voivodships;
    Dao().GetPgoVoivodshipIds(company, voivodships);
    EXPECT_TRUE(voivodships.empty());

    const int keo = Keo(DepartmentId, PeriodId());
    const QString pgo = QStringLiteral("\"produced_type\", \"pgo_voivodship_id\", \"pgo_poviat_id\"");
    // The first two entries are identical, to show that 3 comes once. The next add 5 and an empty
    // voivodship. The entry with produced_type 1 must keep 7 out, and the one on last year's card
    // must keep 9 out.
    KeoEntry(keo, 1, pgo, QStringLiteral("2, 3, %1").arg(poviat));
    KeoEntry(keo, 1, pgo, QStringLiteral("2, 3, %1").arg(poviat));
    KeoEntry(keo, 1, pgo, QStringLiteral("2, 5, NULL"));
    KeoEntry(keo, 1, pgo, QStringLiteral("2, NULL, NULL"));
    KeoEntry(keo, 1, pgo, QStringLiteral("1, 7, NULL")); // not produced here
    const int lastYear = int(db.Scalar(QStringLiteral("SELECT \"id\" FROM \"period\" WHERE \"period_name\"='2023'")));
    KeoEntry(Keo(DepartmentId, lastYear), 1, pgo, QStringLiteral("2, 9, NULL"));

    Dao().GetPgoVoivodshipIds(company, voivodships);
    // A multiset keeps repeats, so a voivodship returned twice would fail the comparison, where a
    // plain set would hide it. The null pointer is counted as 0, giving 0, 3 and 5 in all.
    std::multiset<int> ids;
    for (const auto &voivodship : voivodships)
        ids.insert(voivodship ? voivodship->Id : 0);
    EXPECT_EQ(ids, (std::multiset<int>{0, 3, 5}));
    TPoviatList poviats;
    Dao().GetPgoPoviatIds(company, CachedVoivodship(3), poviats);
    ASSERT_EQ(poviats.size(), 1u);
    ASSERT_TRUE(poviats[0]);
    EXPECT_EQ(poviats[0]->Id, poviat);

    // Community entries of every period; the voivodships only of non-communal cards.
    KeoEntry(Keo(DepartmentId, lastYear), 10, QStringLiteral("\"commune_id\""), QString::number(commune));
    // The entry names only a commune, so voivodship 3 has to be reached through the commune's
    // poviat. The list still holds the three results from before; a size of one shows that the
    // call replaces the contents instead of appending.
    Dao().GetCommunityVoivodshipIds(company, voivodships);
    ASSERT_EQ(voivodships.size(), 1u);
    EXPECT_EQ(voivodships[0], CachedVoivodship(3));
    TCommuneList communes;
    Dao().GetCommunityCommuneIds(company, poviats[0], communes);
    ASSERT_EQ(communes.size(), 1u);
    ASSERT_TRUE(communes[0]);
    EXPECT_EQ(communes[0]->name.text(), QStringLiteral("Gmina"));
}

// ---------------------------------------------------------------- contractors

TEST_F(Uses, ContractorsDepartmentIsInUseOnlyThroughLiveRecords)
{
    struct TUse
    {
        const char *what;
        // Makes a live use of the contractor's department; answers the row
        // whose deletion ends the use.
        std::function<std::pair<const char *, int>(int dep)> make;
    };
    // Report lines refer to a plant and not to the department itself, so these uses are found one
    // step further away. A live plant alone is no use: the answer returns to true once the report
    // is deleted, though the plant stays.
    const auto plant = [&](int dep) {
        return Insert(QStringLiteral("INSERT INTO \"contrahent_plant\" (\"id\", \"contrahent_dep_id\", \"deleted\") "
                                     "VALUES ({id}, %1, 0)")
                          .arg(dep));
    };
    const auto report = [&] {
        return Insert(QStringLiteral("INSERT INTO \"communal_report\" (\"id\", \"department_id\", \"deleted\") VALUES "
                                     "({id}, %1, 0)")
                          .arg(DepartmentId));
    };
    // The column name is a parameter because a department can appear on a DPU as recycler or as
    // collector.
    const auto dpu = [&](const QString &column, int dep) {
        return Insert(QStringLiteral("INSERT INTO \"dpu\" (\"id\", \"department_id\", \"%1\", \"deleted\") VALUES "
                                     "({id}, %2, %3, 0)")
                          .arg(column)
                          .arg(DepartmentId)
                          .arg(dep));
    };
    const TUse uses[] = {
        {"DPU recycler", [&](int dep) { return std::make_pair("dpu", dpu(QStringLiteral("recycler_dep_id"), dep)); }},
        {"DPU collector", [&](int dep) { return std::make_pair("dpu", dpu(QStringLiteral("collector_dep_id"), dep)); }},
        {"KPO receiver",
         [&](int dep) {
             return std::make_pair(
                 "kpo", Insert(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"department_id\", \"receiver_dep_id\", "
                                              "\"deleted\") VALUES ({id}, %1, %2, 0)")
                                   .arg(DepartmentId)
                                   .arg(dep)));
         }},
        {"DPU line",
         [&](int dep) {
             // The document's own collector is set to 0, so the department is reached through the
             // line alone. The document is returned as the row to delete, which checks that a live
             // line under a deleted document no longer counts.
             const int document = dpu(QStringLiteral("collector_dep_id"), 0);
             Insert(QStringLiteral("INSERT INTO \"dpu_element\" (\"id\", \"dpu_id\", \"contrah_dep_id\", "
                                   "\"deleted\") VALUES ({id}, %1, %2, 0)")
                        .arg(document)
                        .arg(dep));
             return std::make_pair("dpu", document);
         }},
        {"KEO entry",
         [&](int dep) {
             const int keo = Keo(DepartmentId, PeriodId());
             KeoEntry(keo, 5, QStringLiteral("\"contrahent_dep_id\""), QString::number(dep));
             return std::make_pair("keo", keo);
         }},
        {"communal report line",
         [&](int dep) {
             const int r = report();
             Insert(QStringLiteral("INSERT INTO \"communal_report_element\" (\"id\", \"communal_report_id\", "
                                   "\"contrahent_plant_id\", \"deleted\") VALUES ({id}, %1, %2, 0)")
                        .arg(r)
                        .arg(plant(dep)));
             return std::make_pair("communal_report", r);
         }},
        {"communal report sorting rest",
         [&](int dep) {
             const int r = report();
             Insert(QStringLiteral("INSERT INTO \"communal_report_sorting_rest\" (\"id\", \"communal_report_id\", "
                                   "\"contrahent_plant_id\", \"deleted\") VALUES ({id}, %1, %2, 0)")
                        .arg(r)
                        .arg(plant(dep)));
             return std::make_pair("communal_report", r);
         }},
    };
    // Raised before each use, so the seven cases get 910001 to 910007. Every case leaves its
    // record live again at the end, and a number of its own keeps that record from affecting the
    // next case.
    int dep = 910000;
    for (const TUse &use : uses) {
        ++dep;
        EXPECT_TRUE(Dao().CountContrahentDepUses(dep)) << use.what;
        const auto [table, row] = use.make(dep);
        EXPECT_FALSE(Dao().CountContrahentDepUses(dep)) << use.what;
        SetDeleted(table, row, true);
        EXPECT_TRUE(Dao().CountContrahentDepUses(dep)) << use.what << ": only a deleted record uses it";
        SetDeleted(table, row, false);
    }

    TContrahentPlant contractorPlant;
    // After the loop dep is 910007, so this plant belongs to the unused 910008. The plant check
    // follows the same convention: true means that no live report refers to it.
    contractorPlant.Id = plant(dep + 1);
    EXPECT_TRUE(Dao().CountContrahentPlantUses(contractorPlant));
    const int r = report();
    Insert(QStringLiteral("INSERT INTO \"communal_report_element\" (\"id\", \"communal_report_id\", "
                          "\"contrahent_plant_id\", \"deleted\") VALUES ({id}, %1, %2, 0)")
               .arg(r)
               .arg(contractorPlant.Id));
    EXPECT_FALSE(Dao().CountContrahentPlantUses(contractorPlant));
    SetDeleted("communal_report", r, true);
    EXPECT_TRUE(Dao().CountContrahentPlantUses(contractorPlant));
}

// ExistsContrahentCode answers true when the code is free. The id passed in is that of the
// contractor being edited, or 0 for a new one, and its own code does not count against it.
TEST_F(Uses, ContractorCodeIsFreeWithinTheCompanyUnlessContractorsAreShared)
{
    const auto contractor = [&](int company, const char *code, int deleted = 0) {
        return Insert(
            QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"code\", \"deleted\") VALUES "
                           "({id}, %1, '%2', %3)")
                .arg(company)
                .arg(QLatin1String(code))
                .arg(deleted));
    };
    // K01 is live in the current company, K02 live in another one and K03 deleted in the current
    // one. So K02 is free for a new contractor until sharing is switched on, while K03 is free
    // even without sharing.
    const int own = contractor(CompanyId, "K01");
    contractor(Company(), "K02");
    contractor(CompanyId, "K03", -1);
    const struct
    {
        bool shared;
        int id;
        const char *code;
        bool free;
    } cases[] = {
        {false, 0, "K01", false}, {false, own, "K01", true}, {false, 0, "K02", true},
        {false, 0, "K03", true},  {true, 0, "K02", false},   {true, own, "K01", true},
    };
    for (const auto &c : cases) {
        // The setting is written to the database before each call, so the query has to see the new
        // value at once and the cases do not depend on their order.
        db.Execute(QStringLiteral("UPDATE \"settings\" SET \"multi_contrah\"=%1").arg(c.shared ? -1 : 0));
        EXPECT_EQ(Dao().ExistsContrahentCode(c.id, QLatin1String(c.code)), c.free)
            << c.code << (c.shared ? " shared" : "") << (c.id ? " own" : "");
    }
}

// ---------------------------------------------------------------- soils

class Soils : public Uses
{
protected:
    // GoogleTest runs constructors before SetUp, so the database, the data access object and
    // CompanyId must be ready once the base fixture is constructed.
    Soils()
    {
        Dao().GetVoivodships(CachedVoivodshipList());
        contractorId = Insert(QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"code\", "
                                             "\"deleted\") VALUES ({id}, %1, 'R1', 0)")
                                  .arg(CompanyId));
    }
    // Builds the test in memory only; it gets its key when the soil holding it is saved.
    TSoilProbePtr Probe(const QString &number, const QDate &date)
    {
        auto probe = std::make_shared<TSoilProbe>();
        probe->number = number;
        probe->date = QDateTime(date, QTime(0, 0));
        probe->ph = 6.5;
        return probe;
    }
    // The two tests are given with the later date first, so reading them back with B/1 in front
    // proves sorting by date and not mere insertion order. The poviat is left unset to check that
    // it is read back as null.
    TSoilPtr NewSoil()
    {
        auto soil = std::make_shared<TSoil>();
        soil->soil_number = QStringLiteral("12/3");
        soil->soil_geodetic = QStringLiteral("Obręb 7");
        soil->soil_type = 1;
        soil->area = 2.5;
        soil->voivodship = CachedVoivodship(3);
        soil->contrahent = std::make_shared<TContrahent>();
        soil->contrahent->Id = contractorId;
        soil->probes = {Probe(QStringLiteral("B/2"), QDate(2024, 5, 2)),
                        Probe(QStringLiteral("B/1"), QDate(2024, 4, 1))};
        return Dao().SaveSoil(soil);
    }
    int SludgeCard(int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"kekos\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                     "\"deleted\") VALUES ({id}, 'KOS/1', %1, %2, %3)")
                          .arg(DepartmentId)
                          .arg(PeriodId())
                          .arg(deleted));
    }
    // The column decides whether the entry uses a soil (soil_id) or a soil test (soil_probe_id).
    // The fixed date and mass reappear in expectations: 2024-06-10 as 10.06.2024 in the refusal
    // message, 4.5 as the mass of the soil's usage.
    int SludgeEntry(int card, const char *column, int id)
    {
        return Insert(QStringLiteral("INSERT INTO \"kekos_element\" (\"id\", \"kekos_id\", \"%1\", \"date\", "
                                     "\"manage_mass\", \"deleted\") VALUES ({id}, %2, %3, '2024-06-10', 4.5, 0)")
                          .arg(QLatin1String(column))
                          .arg(card)
                          .arg(id));
    }
    qint64 ProbeDeleted(int id)
    {
        return db.Scalar(QStringLiteral("SELECT \"deleted\" FROM \"soil_probe\" WHERE \"id\"=%1").arg(id));
    }

    int contractorId = 0;
};

TEST_F(Soils, SoilIsStoredWithItsTestsAndReadBackWhole)
{
    const TSoilPtr soil = NewSoil();
    ASSERT_GT(soil->Id, 0);
    EXPECT_FALSE(soil->Modified);
    SludgeEntry(SludgeCard(), "soil_id", soil->Id);

    // A fresh object with nothing but the key, so every value checked below must have come from
    // the database.
    auto read = std::make_shared<TSoil>();
    read->Id = soil->Id;
    Dao().GetSoil(read);
    EXPECT_TRUE(read->Loaded);
    EXPECT_EQ(read->soil_geodetic.text(), QStringLiteral("Obręb 7"));
    EXPECT_EQ(read->soil_type, 1);
    EXPECT_DOUBLE_EQ(read->area, 2.5);
    EXPECT_EQ(read->voivodship, CachedVoivodship(3));
    EXPECT_FALSE(read->poviat);
    ASSERT_EQ(read->probes.size(), 2u);
    EXPECT_EQ(read->probes[0]->number.text(), QStringLiteral("B/1")); // by date
    EXPECT_EQ(read->probes[0]->soil_id, soil->Id);
    ASSERT_EQ(read->usages.size(), 1u);
    EXPECT_DOUBLE_EQ(read->usages[0]->manage_mass, 4.5);

    read->area = 3;
    read->probes[0]->ph = 7.1;
    Dao().SaveSoil(read);
    // Still two rows after the second save: tests that already have a key are updated, not
    // inserted again, which would have given four.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"soil_probe\" WHERE \"soil_id\"=%1").arg(soil->Id)), 2);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"area\" FROM \"soil\" WHERE \"id\"=%1").arg(soil->Id)).toDouble(),
              3.0);
}

// Both tests are marked deleted, but saving carries that out only for the one no sludge entry
// uses. The save does not fail because of the other; its row simply stays live.
TEST_F(Soils, TestUsedBySludgeStaysWhenTheSoilIsSavedWithoutIt)
{
    const TSoilPtr soil = NewSoil();
    const TSoilProbePtr used = soil->probes[0];
    const TSoilProbePtr unused = soil->probes[1];
    SludgeEntry(SludgeCard(), "soil_probe_id", used->Id);
    used->Deleted = true;
    unused->Deleted = true;
    Dao().SaveSoil(soil);
    EXPECT_EQ(ProbeDeleted(used->Id), 0);
    EXPECT_EQ(ProbeDeleted(unused->Id), -1);
}

// An empty answer allows the deletion; otherwise the text names the card that stands in the way,
// and for a soil test also the date of the entry.
TEST_F(Soils, DeletionIsRefusedOnlyWhileALiveSludgeCardUsesIt)
{
    const TSoilPtr soil = NewSoil();
    EXPECT_EQ(Dao().CanDeleteSoil(*soil), QString());
    const int card = SludgeCard();
    SludgeEntry(card, "soil_id", soil->Id);
    SludgeEntry(card, "soil_probe_id", soil->probes[0]->Id);
    EXPECT_EQ(Dao().CanDeleteSoil(*soil),
              QStringLiteral("Nie można usunąć gruntu, został użyty w karcie ewidencji numer <sel>KOS/1</sel>."));
    EXPECT_EQ(Dao().CanDeleteSoilProbe(*soil->probes[0]),
              QStringLiteral("Nie można usunąć badania, zostało użyte w karcie ewidencji numer <sel>KOS/1</sel>, "
                             "wpis z dnia <sel>10.06.2024</sel>."));
    EXPECT_EQ(Dao().CanDeleteSoilProbe(*soil->probes[1]), QString());
    // Only the card is deleted here and its entries stay live, so the check must look at the
    // card's flag as well.
    SetDeleted("kekos", card, true);
    EXPECT_EQ(Dao().CanDeleteSoil(*soil), QString());
    EXPECT_EQ(Dao().CanDeleteSoilProbe(*soil->probes[0]), QString());
}

// The list must reuse objects already in the cache and refresh their fields, so that code holding
// such a pointer sees the new data.
TEST_F(Soils, ListHoldsTheCompanysLiveSoilsAndRefillsCachedOnes)
{
    AttachDataServices(Dao());
    const TSoilPtr kept = NewSoil();
    const TSoilPtr removed = NewSoil();
    ReloadCachedList(clkSoils);
    const TSoilPtr held = Dao().General()->LookupSoil(kept->Id);
    ASSERT_TRUE(held);
    // The cache has to hold an object of its own. If it were the one saved above, the identity
    // check further down would prove less.
    ASSERT_NE(held, kept);

    // Changed behind the cache's back, so 99/1 can reach the held object only if GetSoilList reads
    // the row again.
    db.Execute(QStringLiteral("UPDATE \"soil\" SET \"soil_number\"='99/1' WHERE \"id\"=%1").arg(kept->Id));
    Dao().DeleteSoil(*removed);
    TSoilList list;
    Dao().GetSoilList(*Context().CurrentCompany, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], held);
    EXPECT_EQ(held->soil_number.text(), QStringLiteral("99/1"));

    // Soils of another company's contractors are not listed.
    TCompany other;
    other.Id = Company();
    // The list still holds one soil from the previous call, so finding it empty also shows that
    // old contents are cleared.
    Dao().GetSoilList(other, list);
    EXPECT_TRUE(list.empty());
}

// Saving a soil and its tests is all or nothing. By the time the bad test fails, the earlier
// changes have been attempted, so the stored values must still be area 2.5, ph 6.5 and two tests.
TEST_F(Soils, FailedSaveKeepsNeitherTheSoilNorAnyOfItsTests)
{
    const TSoilPtr soil = NewSoil();
    soil->area = 9;
    soil->probes[0]->ph = 4;
    auto bad = Probe(S("漢"), QDate(2024, 6, 1)); // not storable, the last write of the save
    soil->probes.push_back(bad);
    EXPECT_TRUE(ErrorOf([&] { Dao().SaveSoil(soil); }).startsWith(S("Błąd zapisu danych:")));
    // The failed test must not keep a key, or a later save would take it for a stored row.
    EXPECT_EQ(bad->Id, 0);
    EXPECT_EQ(db.ScalarText(S("SELECT \"area\" FROM \"soil\" WHERE \"id\"=%1").arg(soil->Id)).toDouble(), 2.5);
    EXPECT_EQ(db.ScalarText(S("SELECT \"ph\" FROM \"soil_probe\" WHERE \"id\"=%1").arg(soil->probes[0]->Id)).toDouble(),
              6.5);
    EXPECT_EQ(db.Scalar(S("SELECT COUNT(*) FROM \"soil_probe\" WHERE \"soil_id\"=%1").arg(soil->Id)), 2);

    // A new soil whose test fails is not stored and keeps no key.
    auto fresh = std::make_shared<TSoil>(*soil);
    fresh->Id = 0;
    fresh->probes = {Probe(S("漢"), QDate(2024, 6, 1))};
    const auto before = db.Scalar(S("SELECT COUNT(*) FROM \"soil\""));
    EXPECT_FALSE(ErrorOf([&] { Dao().SaveSoil(fresh); }).isEmpty());
    EXPECT_EQ(fresh->Id, 0);
    EXPECT_EQ(db.Scalar(S("SELECT COUNT(*) FROM \"soil\"")), before);
}

} // namespace
