/*
 * Checks how installations are saved, copied, listed and charged through the fee data access,
 * against a Firebird database. A test builds beans with Permit, Plant, Source and Use, saves them,
 * and then compares both the beans and the stored rows, which Masses, Rows and Snapshot read by
 * SQL around the caches. New sources and devices carry negative ids until SaveFeePlant stores
 * them, so uses are booked after that save. A use's mass lands in the covered or the not-covered
 * sum by the permit's dates, and the statistics turn those sums into emissions and fees.
 */
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "FeeFixture.h"

#include "ChargesDao.h"
#include "DataServicesUnit.h"

#include <QDateTime>
#include <cmath>

namespace {

// Ids of rows in the substance table, not the codes: a line is linked by id, while the code is a
// column of its own.
constexpr int Acrylonitrile = 92000; // code 1
constexpr int Arsenic = 92228;       // code 8

// Installations of the sample company with their sources, devices,
// substance lines, permits and uses.
class FeePlants : public FeeTest
{
protected:
    FeePlants()
    {
        // The services go first: ReloadCachedList takes just the key of a list, so it can reach
        // this test's data access solely through what was attached.
        AttachDataServices(Dao());
        ReloadCachedList(clkAirSubstances);
    }

    // Saves a permit and returns the bean found by its id once the permit list is reloaded, not
    // the one built here, so a test that changes the returned permit works on the listed object.
    // Without a valid expires the end date stays unset, which counts as open-ended.
    TFeeDecisionPtr Permit(const QDate &from, const QDate &expires = {})
    {
        auto decision = std::make_shared<TFeeDecision>();
        decision->company = company;
        // The sign is derived from the first day, 2024-01-01 giving PZ-2024-01-01, so permits with
        // different starts differ by sign as well.
        decision->sign = QStringLiteral("PZ-%1").arg(from.toString(Qt::ISODate));
        decision->kind = 1;
        decision->from_date = from.startOfDay();
        if (expires.isValid())
            decision->expire_date = expires.startOfDay();
        Fees().SaveFeeDecision(decision);
        ReloadCachedList(clkFeeDecisions);
        return Fees().LookupFeeDecision(decision->Id);
    }

    // Builds an installation without saving it, so a test can still add permits and sources and
    // store all of it in one call. Tests pass useType 0 where they read the masses from the
    // installation's own row and 1 where they read them from its source rows.
    TFeePlantPtr Plant(int useType, const TPeriodPtr &period, bool permitRequired = true)
    {
        auto plant = std::make_shared<TFeePlant>();
        plant->name = QStringLiteral("Lakiernia");
        plant->company = company;
        plant->period = period;
        plant->use_type = useType;
        plant->decision_required = permitRequired;
        plant->entity = QStringLiteral("Mg");
        return plant;
    }

    // A source with a device (temporary id) and a line for each substance, the first on the device.
    TFeePlantSourcePtr Source(const QString &name, int temporaryId, std::vector<int> substances)
    {
        // The device takes the id just below its source's: source -2 gets device -3. Two sources
        // of one installation are given ids two apart, -2 and -4, which keeps their four temporary
        // ids distinct.
        auto source = std::make_shared<TFeePlantSource>();
        source->Id = temporaryId;
        source->name = name;
        auto device = std::make_shared<TFeePlantDevice>();
        device->Id = temporaryId - 1;
        device->name = name + QStringLiteral(" - filtr");
        source->devices.push_back(device);
        for (int substance : substances) {
            auto line = std::make_shared<TFeeEmittedSubstance>();
            line->substance = Fees().LookupFeeSubstance(substance);
            // Rate 2 at 50 % efficacy makes the emission equal to the mass by number: 3 Mg x 2 x
            // 0.5 = 3 kg. Tests with their own arithmetic overwrite both.
            line->rate = 2;
            line->efficacy = 50;
            // The list is still empty while the first line is built, since the line is pushed
            // after this, so that line gets the device and later ones get none.
            line->device = source->substances.empty() ? device : nullptr;
            source->substances.push_back(line);
        }
        return source;
    }

    // Saves the use at once. Pass a source of an installation already saved: SaveFeePlant writes
    // the new ids into the same beans, so the source then has its stored id. The use is returned
    // because some tests delete it or store it again.
    TFeePlantUsePtr Use(const TFeePlantPtr &plant, const QDate &date, double mass,
                        const TFeePlantSourcePtr &source = nullptr)
    {
        auto use = std::make_shared<TFeePlantUse>();
        use->plant = plant;
        use->source = source;
        use->date = date;
        use->mass = mass;
        Fees().SaveFeePlantUse(use);
        return use;
    }

    // Gives covered and not-covered mass as text, 5 and 2 becoming 5.000/2.000. The cast to three
    // decimals fixes the format, and a not-covered mass of NULL reads as 0. The row is read by
    // SQL, so the answer does not depend on a bean in memory.
    QString Masses(const char *table, int id)
    {
        return db.ScalarText(
            QStringLiteral(R"(SELECT CAST("mass" AS NUMERIC(18,3)) || '/' || )"
                           R"(CAST(COALESCE("mass_no_decision", 0) AS NUMERIC(18,3)) FROM "%1" WHERE "id"=%2)")
                .arg(QLatin1StringView(table))
                .arg(id));
    }
    qint64 Rows(const char *table, const QString &where)
    {
        // Table and condition go into one arg call, which fills both at once, so a percent sign
        // inside the condition is not taken for a placeholder.
        return Count(QStringLiteral(R"(SELECT COUNT(*) FROM "%1" WHERE %2)").arg(QLatin1StringView(table), where));
    }
    // Every row of the installation's tables, to compare before and after.
    QString Snapshot(int plantId)
    {
        // Joins five parts with colons: the installation's source count, the device count, the
        // count of lines on sources, source names with their deleted flag, and line rates with
        // theirs. E10 is thus source E1 with flag 0, and 2-1 a rate of 2 with flag -1. Devices and
        // lines are counted over all installations, so an expected text holds for a test with one
        // installation. RDB$DATABASE is Firebird's one-row table, used to select a single value.
        return db.ScalarText(
            QStringLiteral(
                R"(SELECT (SELECT COUNT(*) FROM "fee_emission_tech_sources" WHERE "fee_emission_tech_plant_id"=%1) || )"
                R"(':' || (SELECT COUNT(*) FROM "fee_emission_tech_device") || ':' || (SELECT COUNT(*) FROM )"
                R"("fee_emission_tech_sub_to_source" WHERE "fee_emission_tech_source_id" IS NOT NULL) || ':' || )"
                R"((SELECT LIST("name" || "deleted") FROM "fee_emission_tech_sources" WHERE )"
                R"("fee_emission_tech_plant_id"=%1) || ':' || (SELECT LIST(CAST("rate" AS INTEGER) || "deleted") FROM )"
                R"("fee_emission_tech_sub_to_source" WHERE "fee_emission_tech_source_id" IS NOT NULL) FROM RDB$DATABASE)")
                .arg(plantId));
    }
};

} // namespace

// Takes one installation through its life on the same rows: insert, read back, change with
// removals, a failed save, the check for substances in use, and deletion. The steps build on one
// another, so their order matters.
TEST_F(FeePlants, AnInstallationIsSavedWithItsSourcesDevicesAndLinesInOneWrite)
{
    const auto permit = Permit(QDate(2024, 1, 1));
    auto plant = Plant(1, Year(2024));
    plant->decisions = {permit};
    plant->sources = {Source(QStringLiteral("E1"), -2, {Acrylonitrile, Arsenic}),
                      Source(QStringLiteral("E2"), -4, {Arsenic})};
    Fees().SaveFeePlant(plant);

    // The save must replace the temporary ids in the caller's own beans, since later steps use
    // these objects without reading them again.
    ASSERT_GT(plant->Id, 0);
    for (const auto &source : plant->sources) {
        EXPECT_GT(source->Id, 0);
        EXPECT_GT(source->devices[0]->Id, 0);
        EXPECT_GT(source->substances[0]->Id, 0);
    }
    // A line on a new device names the device's new id.
    EXPECT_EQ(Count(QStringLiteral(R"(SELECT "fee_emission_tech_device_id" FROM "fee_emission_tech_sub_to_source" )"
                                   R"(WHERE "id"=%1)")
                        .arg(plant->sources[0]->substances[0]->Id)),
              plant->sources[0]->devices[0]->Id);

    // Read back and saved again: the same rows; a removed source and line are flagged.
    ReloadCachedList(clkFeePlantsKind0);
    // The second argument is the kind, which picks the cached list. Plant leaves kind at its
    // default, so the installation is looked for in the list just reloaded.
    auto read = Fees().LookupFeePlant(plant->Id, 0);
    ASSERT_TRUE(read);
    Fees().LoadFeePlantDecisionsAndUses(read);
    ASSERT_EQ(read->sources.size(), 2u);
    EXPECT_EQ(IdsOf(read->decisions), std::vector<int>{permit->Id});
    ASSERT_EQ(read->sources[0]->substances.size(), 2u);
    // Compares pointers: the line has to share the device object its source holds, not carry a
    // second one with the same id.
    EXPECT_EQ(read->sources[0]->substances[0]->device, read->sources[0]->devices[0]);
    // Deleted is the request set by the caller; Removed is the answer the save gives back once the
    // row is flagged.
    read->sources[0]->substances[1]->Deleted = true;
    read->sources[1]->Deleted = true;
    read->sources[0]->substances[0]->rate = 3;
    Fees().SaveFeePlant(read);
    EXPECT_TRUE(read->sources[1]->Removed);
    EXPECT_TRUE(read->sources[0]->substances[1]->Removed);
    EXPECT_EQ(Rows("fee_emission_tech_sources", QStringLiteral(R"("fee_emission_tech_plant_id"=%1)").arg(plant->Id)),
              2);
    // Two sources, two devices, three lines: E1 is live and E2 flagged, the rate of E1's first
    // line is now 3 and its second line is flagged. The last line belongs to E2 and keeps flag 0,
    // so deleting a source does not flag its lines.
    EXPECT_EQ(Snapshot(plant->Id), QStringLiteral("2:2:3:E10,E2-1:30,2-1,20"));
    // The second save must not add the permit's link again.
    EXPECT_EQ(Rows("fee_emission_tech_plant_to_dec", QStringLiteral(R"("plant_id"=%1)").arg(plant->Id)), 1);

    // A line that cannot be written, the last of the save: nothing of the save is kept.
    const QString before = Snapshot(plant->Id);
    // The rename belongs to the same save as the failing line, so an unchanged snapshot shows that
    // it was rolled back as well.
    read->sources[0]->name = QStringLiteral("E1 nowe");
    auto bad = std::make_shared<TFeeEmittedSubstance>();
    bad->substance = Fees().LookupFeeSubstance(Arsenic);
    bad->rate_description = QStringLiteral("漢");
    read->sources[0]->substances.push_back(bad);
    EXPECT_TRUE(ErrorOf([&] { Fees().SaveFeePlant(read); }).startsWith(QStringLiteral("Błąd zapisu danych:")));
    EXPECT_EQ(Snapshot(plant->Id), before);
    // No id may stay on the bean: with one, a later save could take the line for a stored row.
    EXPECT_EQ(bad->Id, 0);

    // A substance on a live source of a live installation cannot be deleted.
    const auto acrylonitrile = Fees().LookupFeeSubstance(Acrylonitrile);
    // The message names E1 although the bean was renamed to E1 nowe, because the rename was never
    // stored. An empty answer, as after the deletion below, means that nothing live holds the
    // substance.
    EXPECT_EQ(Fees().CheckSubstanceUsed(*acrylonitrile),
              QStringLiteral("Substancja <sel>Akrylonitryl (aerozol)</sel> nie może być usunięta. Została użyta w "
                             "źródle <sel>E1</sel> w instalacji <sel>Lakiernia</sel>"));
    Fees().DeleteFeePlant(read);
    EXPECT_EQ(Fees().CheckSubstanceUsed(*acrylonitrile), QString());
}

// Both installations use the same temporary ids and source name, which need to be unique within
// one save but not across installations. Copying must give new rows for installation, source and
// device, link the same permit, and start with zero masses and no uses.
TEST_F(FeePlants, TwoInstallationsAreCopiedToTheNextYearWithoutMassesOrUses)
{
    const auto permit = Permit(QDate(2014, 1, 1));
    for (const char *name : {"Suszarnia", "Malarnia"}) {
        auto plant = Plant(1, Year(2014));
        plant->name = QString::fromUtf8(name);
        plant->decisions = {permit};
        plant->sources = {Source(QStringLiteral("E1"), -2, {Acrylonitrile, Arsenic})};
        Fees().SaveFeePlant(plant);
        Use(plant, QDate(2014, 5, 1), 7, plant->sources[0]);
    }
    TFeePlantList from;
    Fees().GetFeePlantList(company, Year(2014), 0, 0, from);
    ASSERT_EQ(from.size(), 2u);
    for (const auto &plant : from) {
        Fees().LoadFeePlantDecisionsAndUses(plant);
        ASSERT_EQ(plant->sources.size(), 1u);
    }

    Fees().CopyTechPlantsToPeriod(company, 0, 0, Year(2014), Year(2015), 0);

    TFeePlantList copies;
    Fees().GetFeePlantList(company, Year(2015), 0, 0, copies);
    ASSERT_EQ(copies.size(), 2u);
    // Pairs copy and original by position, which relies on both lists coming in the same order;
    // the name check would fail otherwise.
    for (std::size_t i = 0; i < 2; ++i) {
        const auto &copy = copies[i];
        EXPECT_NE(copy->Id, from[i]->Id);
        EXPECT_EQ(copy->name.text(), from[i]->name.text());
        Fees().LoadFeePlantDecisionsAndUses(copy);
        EXPECT_EQ(IdsOf(copy->decisions), std::vector<int>{permit->Id});
        ASSERT_EQ(copy->sources.size(), 1u);
        EXPECT_NE(copy->sources[0]->Id, from[i]->sources[0]->Id);
        EXPECT_EQ(Masses("fee_emission_tech_sources", copy->sources[0]->Id), QStringLiteral("0.000/0.000"));
        EXPECT_TRUE(copy->sources[0]->uses.empty());
        ASSERT_EQ(copy->sources[0]->substances.size(), 2u);
        // The copied line has to point to the copy's own device. Keeping the old reference would
        // tie the new year to a device of the year before.
        EXPECT_EQ(copy->sources[0]->substances[0]->device, copy->sources[0]->devices[0]);
        EXPECT_NE(copy->sources[0]->devices[0]->Id, from[i]->sources[0]->devices[0]->Id);
    }
    // The originals keep their masses.
    EXPECT_EQ(Masses("fee_emission_tech_sources", from[0]->sources[0]->Id), QStringLiteral("7.000/0.000"));
}

// The uses' list reads the permits, uses and sources of every installation
// of its kind: each installation gets its own rows, in their order, and the
// list's uses name the sources it holds.
TEST_F(FeePlants, TheUsesListGivesEachInstallationItsOwnPermitsUsesAndSources)
{
    // Both installations get the current period and semester, the same values the uses' list is
    // later asked for.
    const TPeriodPtr period = Context().CurrentPeriod;
    const int semester = Context().CurrentSemester;
    const auto first = Permit(QDate(2024, 1, 1));
    const auto second = Permit(QDate(2024, 2, 1));
    auto boiler = Plant(0, period);
    boiler->kind = 2;
    boiler->semester = semester;
    boiler->decisions = {first};
    boiler->sources = {Source(QStringLiteral("E1"), -2, {Acrylonitrile, Arsenic}),
                       Source(QStringLiteral("E2"), -4, {Arsenic})};
    Fees().SaveFeePlant(boiler);
    auto other = Plant(0, period);
    other->name = QStringLiteral("Kotłownia");
    other->kind = 2;
    other->semester = semester;
    // The later permit comes first here, against the order of ids, so that the check below can
    // tell the stored order of the links from an order by id.
    other->decisions = {second, first};
    Fees().SaveFeePlant(other);
    // Entered as March, January, February to show that reading sorts by date. The last one names a
    // source and so belongs to that source's uses, leaving two on the installation itself.
    Use(boiler, QDate(2024, 3, 1), 5);
    Use(boiler, QDate(2024, 1, 15), 3);
    Use(boiler, QDate(2024, 2, 1), 2, boiler->sources[0]);
    Fees().DeleteFeePlantUse(Use(other, QDate(2024, 4, 1), 9));

    ReloadCachedList(clkFeePlantsKind2);
    // Deleted (at another workstation) after the list was cached: read alone.
    Fees().DeleteFeePlant(other);
    TFeePlantUseList list;
    Fees().GetFeePlantUseList(company, period, semester, 2, list);

    // Looked up after the list was read: that call fills the cached installations, and these are
    // the objects its uses refer to. The deleted installation is still found, since the cache was
    // filled before its deletion.
    const auto readBoiler = Fees().LookupFeePlant(boiler->Id, 2);
    const auto readOther = Fees().LookupFeePlant(other->Id, 2);
    ASSERT_TRUE(readBoiler && readOther);
    EXPECT_EQ(IdsOf(readBoiler->decisions), std::vector<int>{first->Id});
    EXPECT_EQ(IdsOf(readOther->decisions), (std::vector<int>{second->Id, first->Id}));
    ASSERT_EQ(readBoiler->uses.size(), 2u);
    EXPECT_EQ(readBoiler->uses[0]->date, QDate(2024, 1, 15));
    EXPECT_EQ(readBoiler->uses[1]->date, QDate(2024, 3, 1));
    EXPECT_EQ(readBoiler->uses[0]->plant, readBoiler);
    EXPECT_TRUE(readOther->uses.empty());
    EXPECT_TRUE(readOther->sources.empty());
    ASSERT_EQ(readBoiler->sources.size(), 2u);
    const auto &e1 = readBoiler->sources[0];
    const auto &e2 = readBoiler->sources[1];
    EXPECT_EQ(e1->name.text(), QStringLiteral("E1"));
    // A source refers back to its installation by a weak pointer, hence lock, so the two do not
    // keep each other alive. A device refers to its source in the same way.
    EXPECT_EQ(e2->plant.lock(), readBoiler);
    ASSERT_EQ(e1->uses.size(), 1u);
    EXPECT_EQ(e1->uses[0]->mass, 2);
    EXPECT_EQ(e1->uses[0]->plant, readBoiler);
    EXPECT_TRUE(e2->uses.empty());
    ASSERT_EQ(e1->devices.size(), 1u);
    ASSERT_EQ(e2->devices.size(), 1u);
    EXPECT_EQ(e2->devices[0]->name.text(), QStringLiteral("E2 - filtr"));
    EXPECT_EQ(e2->devices[0]->source.lock(), e2);
    ASSERT_EQ(e1->substances.size(), 2u);
    ASSERT_EQ(e2->substances.size(), 1u);
    EXPECT_EQ(e1->substances[0]->device, e1->devices[0]);
    EXPECT_EQ(e2->substances[0]->device, e2->devices[0]);
    EXPECT_EQ(IdOf(e2->substances[0]->substance), Arsenic);

    // The deleted use is not listed; the source's use names the source read.
    ASSERT_EQ(list.size(), 3u);
    // Masses 5, 3 and 2 remain of the four saved uses, and 2 marks the one booked on a source.
    for (const auto &use : list) {
        EXPECT_EQ(use->plant, readBoiler);
        if (use->mass == 2)
            EXPECT_EQ(use->source, e1);
        else
            EXPECT_FALSE(use->source);
    }
}

// A second copy from the same period adds nothing twice: an installation whose
// name the period holds already (in any case, spaces around it aside) is
// skipped and named; the others are copied.
TEST_F(FeePlants, CopyingTwiceSkipsAndNamesTheInstallationsThePeriodHolds)
{
    for (const char *name : {"Suszarnia", "Malarnia"}) {
        auto plant = Plant(1, Year(2014));
        plant->name = QString::fromUtf8(name);
        plant->sources = {Source(QStringLiteral("E1"), -2, {Arsenic})};
        Fees().SaveFeePlant(plant);
    }
    // The target year already has Malarnia in lower case with blanks around it, which has to count
    // as the same name.
    auto own = Plant(1, Year(2015));
    own->name = QStringLiteral(" malarnia ");
    Fees().SaveFeePlant(own);

    // The answer lists the skipped installations by their names in the year copied from, so
    // Malarnia is reported and not the stored form with blanks. On the second call Suszarnia is
    // skipped too, because the first one created it.
    EXPECT_EQ(Fees().CopyTechPlantsToPeriod(company, 0, 0, Year(2014), Year(2015), 0),
              QStringList{QStringLiteral("Malarnia")});
    EXPECT_EQ(Fees().CopyTechPlantsToPeriod(company, 0, 0, Year(2014), Year(2015), 0),
              (QStringList{QStringLiteral("Suszarnia"), QStringLiteral("Malarnia")}));
    TFeePlantList copies;
    Fees().GetFeePlantList(company, Year(2015), 0, 0, copies);
    QStringList names;
    for (const auto &plant : copies)
        names << plant->name.text();
    // Sorted to make the comparison independent of list order; a blank sorts before the letter S.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral(" malarnia "), QStringLiteral("Suszarnia")}));
}

TEST_F(FeePlants, APermitCoversUsesFromItsFirstToItsLastDay)
{
    // One permit and one use per row. The first day and the last day both count; 29 February 2024
    // is the day before the start, and a permit without an end still covers 2030.
    struct TCase
    {
        QDate from, expires; // of the one permit
        QDate use;
        bool covered;
    };
    const TCase cases[] = {
        {{2024, 3, 1}, {}, {2024, 3, 1}, true},
        {{2024, 3, 1}, {}, {2024, 2, 29}, false},
        {{2024, 3, 1}, {}, {2030, 1, 1}, true},
        {{2024, 3, 1}, {2024, 5, 31}, {2024, 5, 31}, true},
        {{2024, 3, 1}, {2024, 5, 31}, {2024, 6, 1}, false},
    };
    for (const TCase &c : cases) {
        TFeePlant plant;
        auto permit = std::make_shared<TFeeDecision>();
        permit->from_date = c.from.startOfDay();
        if (c.expires.isValid())
            permit->expire_date = c.expires.startOfDay();
        // The null entry stands before the permit, so the check has to step over it and still find
        // the permit.
        plant.decisions = {nullptr, permit};
        TFeePlantUse use;
        use.date = c.use;
        EXPECT_EQ(TChargesDao::IsUseCoveredByDecision(plant, use), c.covered) << c.use.toString().toStdString();
    }
    TFeePlant withoutPermits;
    TFeePlantUse use;
    use.date = QDate(2024, 4, 1);
    EXPECT_FALSE(TChargesDao::IsUseCoveredByDecision(withoutPermits, use));
}

TEST_F(FeePlants, UsesSplitIntoCoveredAndUncoveredMassesAndTheStatisticsChargeThem)
{
    const auto permit = Permit(QDate(2024, 3, 1));
    auto plant = Plant(0, Year(2024));
    plant->decisions = {permit};
    plant->sources = {Source(QStringLiteral("E1"), -2, {Arsenic})};
    // With efficacy 0 nothing is held back, so the emission is mass x 100: 5 Mg covered gives 500
    // and 2 Mg not covered gives 200.
    plant->sources[0]->substances[0]->efficacy = 0;
    plant->sources[0]->substances[0]->rate = 100;
    Fees().SaveFeePlant(plant);
    Use(plant, QDate(2024, 2, 15), 2);
    const auto march = Use(plant, QDate(2024, 3, 15), 5);
    EXPECT_EQ(Masses("fee_emission_tech_plant", plant->Id), QStringLiteral("5.000/2.000"));
    // Saving a use also updates the sum in the installation bean it names, not just the row.
    EXPECT_EQ(plant->mass, 5);

    // Emission = mass x factor; arsenic's rate of 2024 is 502.64 (x 6 without permit).
    TFeeTechPlantStatsList stats;
    Fees().GetTechPlantStats(*plant, stats);
    ASSERT_EQ(stats.size(), 2u);
    // The covered part comes first, then the not-covered one at six times the rate: 502.64 x 6 =
    // 3015.84.
    EXPECT_DOUBLE_EQ(stats[0]->fee, 502.64);
    EXPECT_DOUBLE_EQ(stats[0]->massAll, 500);
    EXPECT_DOUBLE_EQ(stats[0]->feeAll, 502.64 * 500);
    EXPECT_DOUBLE_EQ(stats[1]->fee, 502.64 * 6);
    EXPECT_DOUBLE_EQ(stats[1]->massAll, 200);

    // A rate per megagram: 2500 kg at 100 is 250.
    db.Execute(QStringLiteral(R"(UPDATE "fee_emission_tech_sub" SET "mg"=-1 WHERE "id"=%1)").arg(Arsenic));
    db.Execute(
        QStringLiteral(R"(UPDATE "fee_emission_tech_sub_fees" SET "fee"=100 WHERE "fee_emission_tech_sub_id"=%1)")
            .arg(Arsenic));
    // The use is replaced rather than edited: deleted, then given id 0 so that the save inserts a
    // new row. The covered mass becomes 25, and 25 x 100 = 2500 kg.
    Fees().DeleteFeePlantUse(march);
    march->Id = 0;
    march->mass = 25;
    Fees().SaveFeePlantUse(march);
    Fees().GetTechPlantStats(*plant, stats);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_TRUE(stats[0]->mg);
    EXPECT_DOUBLE_EQ(stats[0]->massAll, 2500);
    EXPECT_DOUBLE_EQ(stats[0]->feeAll, 250);
    EXPECT_DOUBLE_EQ(stats[1]->fee, 600);
    // The 200 kg not covered at 600 per megagram come to 120.
    EXPECT_DOUBLE_EQ(stats[1]->feeAll, 600 * 200 / 1000.0);
    // The year's statistics of every installation hold the same rows.
    TFeeTechPlantStatsList year;
    Fees().GetTechPlantStatsOfPeriod(*company, *Year(2024), 0, 0, year);
    ASSERT_EQ(year.size(), 2u);
    EXPECT_EQ(year[1]->plant_id, plant->Id);
    EXPECT_DOUBLE_EQ(year[1]->feeAll, stats[1]->feeAll);

    // Without a permit required every use is covered.
    plant->decision_required = false;
    // The flag is saved first, then the sums are recounted. Both uses now count as covered, 2 + 25
    // = 27, and the other sum drops to zero.
    Fees().SaveFeePlant(plant);
    Fees().RecalcTechPlantMass(plant);
    EXPECT_EQ(Masses("fee_emission_tech_plant", plant->Id), QStringLiteral("27.000/0.000"));
}

TEST_F(FeePlants, BurningSourcesEmitByTheirFuelsAshAndSulphur)
{
    // One source per row. Emission is mass x rate x 0.6, the 0.6 being what 40 % efficacy lets
    // through, multiplied further by ash 20 or sulphur 0.5 where the flag is set and the fuel
    // takes it into account. Solid fuel per ash thus gives 10 x 3 x 20 x 0.6 = 360, the liquid one
    // 10 x 4 x 0.6 = 24.
    struct TCase
    {
        bool combustion;
        int fuelType;
        bool perAsh, perSulfur;
        double rate;     // tells the rows apart
        double emission; // of 10 Mg, ash 20 %, sulphur 0.5 %, efficacy 40 %; -1: none
    };
    const TCase cases[] = {
        {false, 0, true, true, 1, 10 * 1 * 0.6},       // no burning: the factor alone
        {true, 1, false, true, 2, 10 * 2 * 0.5 * 0.6}, // solid fuel per sulphur
        {true, 1, true, false, 3, 10 * 3 * 20 * 0.6},  // solid fuel per ash
        {true, 2, true, false, 4, 10 * 4 * 0.6},       // liquid fuel: ash does not count
        {true, 3, false, true, 5, 10 * 5 * 0.5 * 0.6}, // gas per sulphur
        {true, 0, false, false, 6, -1},                // burning an unknown fuel: none
    };
    // No permit is required, so the whole mass counts as covered and a source yields one
    // statistics row.
    auto plant = Plant(1, Year(2024), false);
    for (const TCase &c : cases) {
        auto source = Source(QStringLiteral("E%1").arg(c.rate), 0, {Arsenic});
        // The helper's device is dropped, so the line's reference to it has to go as well before
        // the save.
        source->devices.clear();
        source->combustion = c.combustion;
        source->fuel_type = c.fuelType;
        source->ash = 20;
        source->sulfur = 0.5;
        const auto &line = source->substances[0];
        line->device = nullptr;
        line->rate = c.rate;
        line->efficacy = 40;
        line->ash = c.perAsh;
        line->sulfur = c.perSulfur;
        plant->sources.push_back(source);
    }
    Fees().SaveFeePlant(plant);
    // The masses are set by SQL instead of booking uses, so the statistics have to work from the
    // stored sums.
    db.Execute(
        QStringLiteral(R"(UPDATE "fee_emission_tech_sources" SET "mass"=10 WHERE "fee_emission_tech_plant_id"=%1)")
            .arg(plant->Id));
    TFeeTechPlantStatsList stats;
    Fees().GetTechPlantStats(*plant, stats);
    ASSERT_EQ(stats.size(), std::size(cases));
    for (std::size_t i = 0; i < stats.size(); ++i) {
        EXPECT_DOUBLE_EQ(stats[i]->rate, cases[i].rate);
        // An expected -1 stands for no emission and is raised to 0: the row of the unknown fuel is
        // still listed, with mass 0.
        EXPECT_NEAR(stats[i]->massAll, std::max(cases[i].emission, 0.0), 1e-9) << cases[i].rate;
    }
}

// The use of 1 April stays unchanged throughout while the permit changes, so the 3 Mg have to
// change sides on the permit's save or delete, without another save of the installation.
TEST_F(FeePlants, ADeletedPermitsMassesMoveToNotCoveredInTheSameWrite)
{
    const auto permit = Permit(QDate(2024, 1, 1));
    auto plant = Plant(1, Year(2024));
    plant->decisions = {permit};
    plant->sources = {Source(QStringLiteral("E1"), -2, {Arsenic})};
    Fees().SaveFeePlant(plant);
    Use(plant, QDate(2024, 4, 1), 3, plant->sources[0]);
    EXPECT_EQ(Masses("fee_emission_tech_sources", plant->sources[0]->Id), QStringLiteral("3.000/0.000"));

    // A later start moves the use out of the permit, on the permit's save.
    permit->from_date = QDate(2024, 6, 1).startOfDay();
    Fees().SaveFeeDecision(permit);
    EXPECT_EQ(Masses("fee_emission_tech_sources", plant->sources[0]->Id), QStringLiteral("0.000/3.000"));
    permit->from_date = QDate(2024, 1, 1).startOfDay();
    Fees().SaveFeeDecision(permit);
    EXPECT_EQ(Masses("fee_emission_tech_sources", plant->sources[0]->Id), QStringLiteral("3.000/0.000"));

    EXPECT_TRUE(Fees().DeleteFeeDecision(permit));
    EXPECT_EQ(Masses("fee_emission_tech_sources", plant->sources[0]->Id), QStringLiteral("0.000/3.000"));
    // The links to installations are really deleted, while the permit's own row stays with the
    // deleted flag -1.
    EXPECT_EQ(Rows("fee_emission_tech_plant_to_dec", QStringLiteral(R"("decision_id"=%1)").arg(permit->Id)), 0);
    EXPECT_EQ(Rows("fee_decision", QStringLiteral(R"("id"=%1 AND "deleted"=-1)").arg(permit->Id)), 1);
    EXPECT_TRUE(permit->Removed);
}

// The permit editor saves a copy of the listed permit: the recalculation must
// count its new dates, not those of the permit the cache held. Arsenic in
// 2024: 502.64 zł/kg (M.P. 2023 poz. 914, table A); 3 Mg used x 2 kg/Mg x
// (1 - 50 %) = 3 kg. Covered: 3 x 502.64 = 1507.92 zł; after the start moves
// past the use: 3 x 502.64 x 6 = 9047.52 zł.
TEST_F(FeePlants, APermitSavedAsACopyRecountsItsInstallationByTheNewDates)
{
    const auto listed = Permit(QDate(2024, 1, 1));
    auto plant = Plant(1, Year(2024));
    plant->decisions = {listed};
    plant->sources = {Source(QStringLiteral("E1"), -2, {Arsenic})};
    Fees().SaveFeePlant(plant);
    Use(plant, QDate(2024, 4, 1), 3, plant->sources[0]);
    // Sums the covered and not-covered rows and rounds to two decimals, because products of
    // doubles may miss the expected amounts by a tiny fraction.
    const auto fee = [&] {
        TFeeTechPlantStatsList stats;
        Fees().GetTechPlantStats(*plant, stats);
        double sum = 0;
        for (const auto &line : stats)
            sum += line->feeAll;
        return std::round(sum * 100) / 100;
    };
    EXPECT_EQ(Masses("fee_emission_tech_sources", plant->sources[0]->Id), QStringLiteral("3.000/0.000"));
    EXPECT_DOUBLE_EQ(fee(), 1507.92);

    // The copy keeps the id, so the save updates the stored permit. The installation still refers
    // to the listed object, whose date is the old one at the moment of the save.
    auto edited = std::make_shared<TFeeDecision>(*listed);
    edited->from_date = QDate(2024, 6, 1).startOfDay();
    Fees().SaveFeeDecision(edited);
    EXPECT_EQ(Masses("fee_emission_tech_sources", plant->sources[0]->Id), QStringLiteral("0.000/3.000"));
    EXPECT_DOUBLE_EQ(fee(), 9047.52);
    // The listed permit shows what was saved.
    EXPECT_EQ(listed->from_date.date(), QDate(2024, 6, 1));
}

TEST_F(FeePlants, SubstancesAreOrderedByCodeAsANumberAndGroupsWithDieselOilBeforeItsFollower)
{
    // The strings hold id, code and parent. As text 10 would come before 2; by number it comes
    // last. The two with code 2 follow their parents, 900 before 901, which is against the order
    // of their ids.
    for (const char *row : {"800001, '10', 900", "800002, '2', 901", "800003, '2', 900"})
        db.Execute(
            QStringLiteral(R"(INSERT INTO "fee_emission_tech_sub" ("id", "code", "parent_id", "level", "group", )"
                           R"("description", "deleted") VALUES (%1, 1, 1, 'S', 0))")
                .arg(QLatin1StringView(row)));
    TFeeSubstanceList substances;
    Fees().GetAirSubstances(substances);
    std::vector<int> ours;
    for (const auto &substance : substances)
        if (substance->Id >= 800001 && substance->Id <= 800003)
            ours.push_back(substance->Id);
    EXPECT_EQ(ours, (std::vector<int>{800003, 800002, 800001}));

    // Diesel oil (130153) is listed directly before 130122; the headings of
    // the user's groups (130150 to 130154) after the other groups.
    for (int id : {130122, 130151, 130153, 130140})
        db.Execute(QStringLiteral(R"(UPDATE OR INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", )"
                                  R"("name", "deleted") VALUES (%1, 130101, 2, 'G', 0) MATCHING ("id"))")
                       .arg(id));
    // The four rows share parent, level and name, so the order found depends on their ids. UPDATE
    // OR INSERT lets the setup work whether or not a row with the id is there already.
    TFeeSubstanceGroupList groups;
    Fees().GetSubstanceGroups(groups);
    std::vector<int> order;
    for (const auto &group : groups)
        if (group->Id == 130122 || group->Id == 130153 || group->Id == 130140 || group->Id == 130151)
            order.push_back(group->Id);
    EXPECT_EQ(order, (std::vector<int>{130153, 130122, 130140, 130151}));
}

TEST_F(FeePlants, AnOwnSubstanceTakesItsParentsRates)
{
    auto substance = std::make_shared<TFeeSubstance>();
    // The parent is named by id; the save gives the new substance rate rows of its own, equal to
    // the parent's, which the count of 18 below confirms.
    substance->parent_id = Arsenic;
    substance->code = QStringLiteral("8");
    substance->description = QStringLiteral("Arsen własny");
    substance->mg = true;
    Fees().SaveSubstance(substance);
    ASSERT_GT(substance->Id, 0);
    TFeeSubstance arsenic;
    arsenic.Id = Arsenic;
    for (int year : {2017, 2024})
        EXPECT_DOUBLE_EQ(Fees().GetSubstanceFee(*substance, *Year(year)), Fees().GetSubstanceFee(arsenic, *Year(year)))
            << year;
    EXPECT_EQ(Rows("fee_emission_tech_sub_fees", QStringLiteral(R"("fee_emission_tech_sub_id"=%1)").arg(substance->Id)),
              18);

    // The second save sends a new name and mg turned off, yet the stored mg is expected to stay
    // -1, the value of the first save.
    substance->description = QStringLiteral("Arsen – nowa nazwa");
    substance->mg = false;
    Fees().SaveSubstance(substance);
    EXPECT_EQ(Rows("fee_emission_tech_sub", QStringLiteral(R"("id"=%1 AND "mg"=-1)").arg(substance->Id)), 1);
    EXPECT_EQ(Fees().CheckSubstanceUsed(*substance), QString());
}
