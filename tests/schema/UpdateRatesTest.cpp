/*
 * Checks the yearly rate tables at two levels: as resource lines without a database, and through
 * the steps that load them and derive further rates from them. The database tests bring the schema
 * to a chosen version with At, insert rows that steer a case, then upgrade and read the tables
 * back. That order matters, since a step works on the rows it finds when it runs. Where a function
 * is tested by itself, it is wrapped in a one-step chain that starts at the version the database
 * has at that moment.
 */
#include "UpdateRates.h"
#include "AppErrors.h"
#include "SchemaAtVersion.h"
#include "SchemaTestChain.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Splits at every comma, also one inside a quoted text, so only the fields in front can be relied
// on: the id, the keys and the period. Trimming makes keys compare equal whatever the spacing
// between the values.
QStringList Fields(const QString &line)
{
    QStringList fields = line.split(u',');
    for (QString &field : fields)
        field = field.trimmed();
    return fields;
}

using UpdateRatesTest = TSchemaStepsTest;

} // namespace

// Every year's resource of a table holds one block of ids and the same keys as the other years.
TEST(RateResources, EachYearHoldsItsIdBlockAndTheSameKeys)
{
    // Ids are kept apart within a table only: 103477 opens the 2025 block of both MobileFuel and
    // EmissionSubstance. A new year needs a further block at the end of its table's list. The
    // highest id here, 110453, is the bound that generated ids are compared with in a later test.
    const struct
    {
        TRateTable table;
        int keyColumns;                            // columns after the id that name the row's kind, before the period
        std::vector<std::pair<int, int>> idBlocks; // first and last id, 2021 on
    } tables[] = {
        {TRateTable::MobileFuel,
         2,
         {{92420, 92536}, {92537, 92653}, {92654, 92770}, {92771, 92887}, {103477, 103593}, {103600, 103716}}},
        {TRateTable::Cauldron,
         1,
         {{91761, 91779}, {91780, 91798}, {91799, 91817}, {91818, 91836}, {91837, 91855}, {91856, 91874}}},
        {TRateTable::EmissionSubstance,
         1,
         {{103200, 103266}, {103267, 103333}, {103340, 103406}, {103410, 103476}, {103477, 103543}, {104000, 104066}}},
        {TRateTable::FuelHandling,
         1,
         {{110087, 110093}, {110094, 110100}, {110101, 110107}, {110108, 110114}, {110115, 110121}, {110122, 110128}}},
        {TRateTable::Poultry,
         1,
         {{110340, 110358}, {110359, 110377}, {110378, 110396}, {110397, 110415}, {110416, 110434}, {110435, 110453}}},
        {TRateTable::Packaging, 1, {{97, 104}, {105, 112}}},
    };
    for (const auto &t : tables) {
        QStringList keysOfFirstYear;
        for (int i = 0; i < int(t.idBlocks.size()); ++i) {
            // The position in the list gives the year: six blocks cover 2021 to 2026, the two of
            // Packaging 2021 and 2022.
            const int year = 2021 + i;
            const QString name = RateTableResourceName(t.table, QString::number(year));
            const QStringList lines = ReadResourceLines(name);
            // An assertion, because the code below reads the last line and counts ids by row,
            // which needs the full set of lines.
            ASSERT_EQ(lines.size(), RateTableRowsPerYear(t.table)) << name.toStdString();
            QStringList keys;
            for (int row = 0; row < lines.size(); ++row) {
                const QStringList fields = Fields(lines.at(row));
                // Ids rise by one without a gap: in the first MobileFuel block row 0 has 92420 and
                // row 116 has 92536.
                EXPECT_EQ(fields.at(0).toInt(), t.idBlocks[i].first + row) << name.toStdString() << " line " << row;
                // The period is a placeholder and not a number, so the resource does not depend on
                // the period ids of a database. It follows the keys: field 3 for MobileFuel with
                // two key columns, field 2 for the others.
                EXPECT_EQ(fields.at(1 + t.keyColumns), ":period_id") << name.toStdString();
                keys << fields.mid(1, t.keyColumns).join(u',');
            }
            // Ties the block to the number of rows: 92420 to 92536 is 117 ids, so a wrong row
            // count or a wrong block end fails here.
            EXPECT_EQ(Fields(lines.constLast()).at(0).toInt(), t.idBlocks[i].second) << name.toStdString();
            // The set drops repeated keys, so equal sizes mean that no key occurs twice in a year.
            EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << name.toStdString();
            // The first year sets the standard. Lists are compared, so later years must have the
            // same keys in the same order.
            if (i == 0)
                keysOfFirstYear = keys;
            else
                EXPECT_EQ(keys, keysOfFirstYear) << name.toStdString();
        }
    }
}

// One row of 2021 is already there when the step loads its own, so the count is one too high and
// the step must fail as a whole.
TEST_F(UpdateRatesTest, RateStepFailsItsCheckWhenTheYearAlreadyHasRows)
{
    At(QStringLiteral("9.10"));
    // The id 1 lies outside the id blocks of the rate tables, so the insert of the step's rows
    // does not clash with it and the count check is what fails.
    Execute(QStringLiteral("INSERT INTO \"mobile_fuel_fees\" (\"id\", \"period_id\", \"fee\") VALUES (1, %1, 9.99)")
                .arg(PeriodId(2021)));
    try {
        UpgradeSchemaTo(QStringLiteral("9.20"));
        ADD_FAILURE() << "no error";
    } catch (const EAppError &e) {
        EXPECT_EQ(e.Message(), "Błąd aktualizacji bazy danych: weryfikacja danych 7.24:1");
    }
    // The steps up to 9.12 are kept. The failing one starts there and is undone.
    EXPECT_EQ(Version(), "9.12");
    // Only the row inserted above is left; the rows loaded by the failed step are gone.
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT COUNT(*) FROM \"mobile_fuel_fees\" WHERE \"period_id\"=%1").arg(PeriodId(2021))),
        1);
}

// A rate is copied from the parent when the substance has level 1 and group 1 and the parent has a
// rate for the year. Four made-up substances test these conditions, and the last query then counts
// offenders over the whole table and expects none.
TEST_F(UpdateRatesTest, LevelOneAirSubstancesTakeTheRateOfTheirParent)
{
    At(QStringLiteral("9.10"));
    // The first row meets every condition. Each of the others breaks just one: the group, the
    // parent's rate, the level.
    const struct
    {
        int id;
        int parent;
        int level;
        int group;
        bool copied;
    } substances[] = {
        {99001, 92000, 1, 1, true},  // an air substance under a top entry with rates
        {99002, 92000, 1, 2, false}, // a wastewater substance
        {99003, 99999, 1, 1, false}, // under an entry without rates
        {99004, 92000, 2, 1, false}, // a sub-entry
    };
    // The code is built from the id by using the first placeholder twice, giving T99001 for the
    // first row.
    for (const auto &s : substances)
        Execute(QStringLiteral("INSERT INTO \"fee_emission_tech_sub\" (\"id\", \"parent_id\", \"level\", \"group\", "
                               "\"code\") VALUES (%1, %2, %3, %4, 'T%1')")
                    .arg(s.id)
                    .arg(s.parent)
                    .arg(s.level)
                    .arg(s.group));
    UpgradeSchemaTo(QStringLiteral("9.20"));
    const qint64 p2021 = PeriodId(2021);
    // The parent's rate is read from the database, so the test does not depend on the amount
    // itself.
    const QString parentFee = Text(QStringLiteral("SELECT \"fee\" FROM \"fee_emission_tech_sub_fees\" WHERE "
                                                  "\"fee_emission_tech_sub_id\"=92000 AND \"period_id\"=%1")
                                       .arg(p2021));
    // Without this a missing parent rate would equal a missing copy and the comparison below would
    // pass for the wrong reason.
    ASSERT_FALSE(parentFee.isEmpty());
    // Counting also catches a rate copied twice, which reading the fee alone would not show.
    for (const auto &s : substances) {
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fee_emission_tech_sub_fees\" WHERE "
                                        "\"fee_emission_tech_sub_id\"=%1 AND \"period_id\"=%2")
                             .arg(s.id)
                             .arg(p2021)),
                  s.copied ? 1 : 0)
            << s.id;
    }
    EXPECT_EQ(Text(QStringLiteral("SELECT \"fee\" FROM \"fee_emission_tech_sub_fees\" WHERE "
                                  "\"fee_emission_tech_sub_id\"=99001 AND \"period_id\"=%1")
                       .arg(p2021)),
              parentFee);
    // Derived rows take generated ids, above every fixed id of the rate tables.
    EXPECT_GT(Scalar(QStringLiteral("SELECT \"id\" FROM \"fee_emission_tech_sub_fees\" WHERE "
                                    "\"fee_emission_tech_sub_id\"=99001")),
              110453);
    // Every level-1 air substance whose parent has a 2021 rate got exactly one.
    EXPECT_EQ(
        Scalar(QStringLiteral(
                   "SELECT COUNT(*) FROM \"fee_emission_tech_sub\" s WHERE s.\"level\"=1 AND s.\"group\"=1 AND "
                   "EXISTS (SELECT 1 FROM \"fee_emission_tech_sub_fees\" f WHERE f.\"fee_emission_tech_sub_id\"="
                   "s.\"parent_id\" AND f.\"period_id\"=%1) AND (SELECT COUNT(*) FROM \"fee_emission_tech_sub_fees\" "
                   "f WHERE f.\"fee_emission_tech_sub_id\"=s.\"id\" AND f.\"period_id\"=%1)<>1")
                   .arg(p2021)),
        0);
}

// Removes the derived rates of one year, checks that the others were left alone, and derives them
// again to reach the same number.
TEST_F(UpdateRatesTest, DerivedRatesOfAYearCanBeRemovedAndCopiedAgain)
{
    At(QStringLiteral("9.50"));
    const qint64 p2021 = PeriodId(2021);
    // Derived rates are those of group 1 above level 0. The same query is run before, between and
    // after the two steps.
    const QString derived = QStringLiteral("SELECT COUNT(*) FROM \"fee_emission_tech_sub_fees\" f JOIN "
                                           "\"fee_emission_tech_sub\" s ON s.\"id\"=f.\"fee_emission_tech_sub_id\" "
                                           "WHERE s.\"level\">0 AND s.\"group\"=1 AND f.\"period_id\"=%1")
                                .arg(p2021);
    // Both counts must be taken before the first step, as they are the measure for what it
    // removes.
    const qint64 derivedRows = Scalar(derived);
    const qint64 allRows =
        Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fee_emission_tech_sub_fees\" WHERE \"period_id\"=%1").arg(p2021));
    // The versions only serve to run the function inside a step. The driver stores 9.51
    // afterwards, so the next chain has to start there.
    UpgradeDatabaseSchema({TestBlock({{QStringLiteral("9.50"), QStringLiteral("9.51"), 1,
                                       [] { DeleteDerivedSubstanceFees(QStringLiteral("2021")); }}})});
    EXPECT_EQ(Scalar(derived), 0);
    // The total falls by exactly the derived rows, so the rates of the top entries are still
    // there.
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fee_emission_tech_sub_fees\" WHERE \"period_id\"=%1").arg(p2021)),
        allRows - derivedRows);
    // Copy and check share one step, so copies that fail the check would be undone with it.
    UpgradeDatabaseSchema({TestBlock({{QStringLiteral("9.51"), QStringLiteral("9.52"), 1, [] {
                                           CopyParentSubstanceFees(QStringLiteral("2021"));
                                           CheckParentSubstanceFees(QStringLiteral("2021"), QStringLiteral("7.26:2"));
                                       }}})});
    EXPECT_EQ(Scalar(derived), derivedRows);
}

// Loads five pairs of resources, groups and their factors, and checks for each that its whole id
// range is filled and how many of its rows are not marked deleted.
TEST_F(UpdateRatesTest, EmissionFactorGroupsLoadWithTheRowsNotSuppliedHidden)
{
    At(QStringLiteral("9.50"));
    const struct
    {
        const char *groups;
        const char *factors;
        // The rows take consecutive ids from the first one on. The first pair fills groups 130133
        // to 130142, and the second goes on at 130143.
        int firstGroup, groupRows, liveGroups;
        // Factors are numbered likewise: 132280 and 48 rows end at 132327, and the next pair
        // starts at 132328.
        int firstFactor, factorRows, liveFactors;
    } pairs[] = {
        {"CAULDRON_KOBIZE_2020_GROUP", "CAULDRON_KOBIZE_2020_SUBS", 130133, 10, 1, 132280, 48, 0},
        {"CAULDRON_KOBIZE_2020_GROUP_2", "CAULDRON_KOBIZE_2020_SUBS_2", 130143, 2, 0, 132328, 6, 0},
        {"CAULDRON_KOBIZE_2020_GROUP_3", "CAULDRON_KOBIZE_2020_SUBS_3", 130155, 23, 0, 132334, 114, 0},
        {"CAULDRON_KOBIZE_2020_GROUP_4", "CAULDRON_KOBIZE_2020_SUBS_4", 130178, 3, 0, 132448, 12, 0},
        {"CAULDRON_KOBIZE_2022_GROUP", "CAULDRON_KOBIZE_2022_SUBS", 132500, 39, 2, 132500, 192, 1},
    };
    // All pairs are loaded in one step, so a pair that fails would take the others back with it.
    UpgradeDatabaseSchema({TestBlock({{QStringLiteral("9.50"), QStringLiteral("9.51"), 1, [&] {
                                           for (const auto &p : pairs)
                                               LoadEmissionFactorGroups(QLatin1StringView(p.groups),
                                                                        QLatin1StringView(p.factors));
                                       }}})});
    // BETWEEN includes both ends, hence the minus one: 10 rows from 130133 end at 130142. The
    // condition is plain SQL, and 1=1 counts all rows of the range.
    const auto count = [&](const char *table, int first, int rows, const char *condition) {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"id\" BETWEEN %2 AND %3 AND %4")
                          .arg(QLatin1StringView(table))
                          .arg(first)
                          .arg(first + rows - 1)
                          .arg(QLatin1StringView(condition)));
    };
    for (const auto &p : pairs) {
        EXPECT_EQ(count("fee_emission_tech_sub_group", p.firstGroup, p.groupRows, "1=1"), p.groupRows) << p.groups;
        EXPECT_EQ(count("fee_emission_tech_sub_group", p.firstGroup, p.groupRows, "\"deleted\"=0"), p.liveGroups)
            << p.groups;
        EXPECT_EQ(count("fee_emission_tech_sub_to_source", p.firstFactor, p.factorRows, "1=1"), p.factorRows)
            << p.factors;
        EXPECT_EQ(count("fee_emission_tech_sub_to_source", p.firstFactor, p.factorRows, "\"deleted\"=0"), p.liveFactors)
            << p.factors;
        // A row not supplied carries no factor that a fee could use.
        EXPECT_EQ(count("fee_emission_tech_sub_to_source", p.firstFactor, p.factorRows,
                        "\"deleted\"<>0 AND \"rate\" IS NOT NULL"),
                  0)
            << p.factors;
    }
    // The 2020 groups hang under the 2020 source (130145-130154 are groups of other steps).
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM \"fee_emission_tech_sub_group\" WHERE (\"id\" BETWEEN 130134 "
                                    "AND 130144 OR \"id\" BETWEEN 130155 AND 130180) AND \"parent_id\"<>130133")),
              0);
    EXPECT_EQ(Text(QStringLiteral("SELECT \"name\" FROM \"fee_emission_tech_sub_group\" WHERE \"id\"=130133")),
              "Opracowanie KOBIZE 2020 - kotły do 5 MW");
    // Joins three columns to compare them at once. A NULL in one of them would make the whole text
    // NULL and fail the comparison.
    EXPECT_EQ(Text(QStringLiteral("SELECT \"substance_group_id\" || ' ' || \"fee_emission_tech_sub_id\" || ' ' || "
                                  "\"calorific\" FROM \"fee_emission_tech_sub_to_source\" WHERE \"id\"=132500")),
              "132502 93350 -1");
}
