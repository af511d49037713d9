/*
 * Takes the schema from 9.80 to 9.90 with a further country list, a link from BDO entries to KPOK
 * cards, corrected entry and address data, and a wider name column for emission groups. Some
 * changes span several steps: 9.83 to 9.85 together bring the produced type in line with the part
 * number, and 9.88 adds the temporary column that 9.89 turns into the new name.
 */
#include "UpdateBlocks.h"
#include "UpdateCatalogues.h"
#include "UpdateRates.h"
#include "UpdateStepSql.h"

#include "FbQuery.h"

#include <QDate>

namespace {

void Step981()
{
    LoadBdoCountries(QStringLiteral("BDO_COUNTRY_BIS"));
}

void Step982()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "bdo_keo_element" ADD "bdo_kpok_id" INTEGER, ADD "kpok_id" VARCHAR(50);)"));
    // The key needs the "bdo_kpok_id" column added just above. The "kpok_id" text column gets no
    // key.
    AddStepForeignKeys("bdo_keo_element", {{"bdo_keo_element_bdo_kpok", "bdo_kpok_id", "bdo_kpok"}});
}

// Produced types 3 and 4 (produced by processing) need a part number; the
// entries with one are produced by processing.
void Step983()
{
    // Type 4 without a part number falls back to 0, and in the next step type 3 without one falls
    // back to 1.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" SET "produced_type"=0 WHERE "produced_type"=4 AND "part_nr_id" IS NULL;)"));
}

void Step984()
{
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" SET "produced_type"=1 WHERE "produced_type"=3 AND "part_nr_id" IS NULL;)"));
}

void Step985()
{
    // Works in the opposite direction: type 1 with a part number becomes 3. The rows that 9.84 has
    // just set to 1 have no part number, so they are not turned back.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" SET "produced_type"=3 WHERE "produced_type"=1 AND "part_nr_id" IS NOT NULL;)"));
}

void Step986()
{
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "adm_pna" SET "poviat_id"=149, "commune_id"=2948 WHERE "voivodship_id"=9 AND "poviat_id"=342 AND "commune_id"=815;)"));
}

void Step987()
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(
        R"(UPDATE "ct_ld_tpp" SET "deleted"=-1 WHERE "tpp_id" IN (1226427, 1226429) AND "date">:tpp_date;)"));
    // The comparison is strict, so rows dated 30 November 2021 stay and those from 1 December on
    // are marked.
    query.ParamByName("tpp_date").SetDate(QDate(2021, 11, 30));
    query.ExecSQL();
}

void Step988()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "fee_emission_tech_sub_group" ADD "temp_name" VARCHAR(250);)"));
}

// The names take up to 250 characters and keep their values.
void Step989()
{
    // Double quotes mark a column here, so each row copies its own name. The copy must come before
    // the drop, or the names would be lost, and the rename must come last, because "name" is free
    // only after the drop. The new column stands at the end of the table, so code should address
    // it by name and not by position.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "fee_emission_tech_sub_group" SET "temp_name"="name";)"));
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "fee_emission_tech_sub_group" DROP "name";)"));
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "fee_emission_tech_sub_group" ALTER COLUMN "temp_name" TO "name";)"));
}

void Step990()
{
    LoadEmissionFactorGroups(QStringLiteral("CAULDRON_KOBIZE_2020_GROUP"), QStringLiteral("CAULDRON_KOBIZE_2020_SUBS"));
}

} // namespace

void TUpdate98x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("9.80"), QStringLiteral("9.81"), 3, [] { Step981(); });
    RunUpdateStepWithRetry(QStringLiteral("9.81"), QStringLiteral("9.82"), 3, [] { Step982(); });
    RunUpdateStepWithRetry(QStringLiteral("9.82"), QStringLiteral("9.83"), 3, [] { Step983(); });
    RunUpdateStepWithRetry(QStringLiteral("9.83"), QStringLiteral("9.84"), 3, [] { Step984(); });
    RunUpdateStepWithRetry(QStringLiteral("9.84"), QStringLiteral("9.85"), 3, [] { Step985(); });
    RunUpdateStepWithRetry(QStringLiteral("9.85"), QStringLiteral("9.86"), 3, [] { Step986(); });
    RunUpdateStepWithRetry(QStringLiteral("9.86"), QStringLiteral("9.87"), 3, [] { Step987(); });
    RunUpdateStepWithRetry(QStringLiteral("9.87"), QStringLiteral("9.88"), 3, [] { Step988(); });
    RunUpdateStepWithRetry(QStringLiteral("9.88"), QStringLiteral("9.89"), 3, [] { Step989(); });
    RunUpdateStepWithRetry(QStringLiteral("9.89"), QStringLiteral("9.90"), 3, [] { Step990(); });
}
