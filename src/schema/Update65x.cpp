/*
 * Takes the database from version 6.50 to 6.60. It fills missing values in "communal_report",
 * supplies 2017 rates where they are absent, creates a table that links register entries with a
 * company and a period, and adds columns to several tables. Columns that need a start value are
 * added in one step and filled in a later one, as with Step654 and Step655.
 */
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step651()
{
    // The NULL condition is given twice here, so rows that already hold a value keep it; after
    // Step650 there is normally little left to fill. "demography" is not touched.
    FillAndVerify(QStringLiteral("communal_report"), QStringLiteral(R"("selective_in_bio"=0)"),
                  QStringLiteral(R"("selective_in_bio" IS NULL)"), QStringLiteral("6.50:1"),
                  QStringLiteral(R"("selective_in_bio" IS NULL)"));
}

// Emission rates without a fee go; a database without the 2017 vehicle rates
// gets every 2017 table.
void Step652()
{
    // Stands before the early return, so it runs in either case, and it covers the rates of all
    // years.
    ExecuteUpdateSql(QStringLiteral(R"(DELETE FROM "fee_emission_tech_sub_fees" WHERE "fee" IS NULL)"));
    const QString year = QStringLiteral("2017");
    // The vehicle rates stand for the whole year: with 117 rows found nothing is loaded, even if
    // another 2017 table is empty; with 0 the eight loads below run.
    if (ReadUpdateCount(RateRowsOfYearSql(QStringLiteral("mobile_fuel_fees"), year)) != 0)
        return;
    LoadYearRates(year, kMobileFuelFeesInsert, QStringLiteral("mobile_fuel_fees"),
                  QStringLiteral("MOBILE_FUEL_FEES_2017"), 117, QStringLiteral("6.51:1"));
    LoadYearRates(year, kCauldronFeesInsert, QStringLiteral("cauldron_fees"), QStringLiteral("CAULDRON_FEES_2017"), 19,
                  QStringLiteral("6.51:2"));
    LoadYearRates(year, kEmissionFeesInsert, QStringLiteral("fee_emission_tech_sub_fees"),
                  QStringLiteral("FEE_EMISSION_TECH_SUB_FEES_2017R"), 67, QStringLiteral("6.51:3"));
    // Needs the 2017 emission rates loaded just above. The tags 6.51:1 to 6.51:9 tell the checks
    // of this step apart.
    CopyParentSubstanceFees(year);
    CheckParentSubstanceFees(year, QStringLiteral("6.51:4"));
    LoadYearRates(year, kFuelHandlingFeesInsert, QStringLiteral("fee_fuel_handling_fees"),
                  QStringLiteral("FEE_FUEL_HANDLING_FEES_2017"), 7, QStringLiteral("6.51:5"));
    LoadYearRates(year, kPoultryFeesInsert, QStringLiteral("fee_poultry_fees"), QStringLiteral("POULTRY_FEES_2017"), 19,
                  QStringLiteral("6.51:6"));
    LoadYearRates(year, kRainwaterFeesInsert, QStringLiteral("fee_rainwater_fees"),
                  QStringLiteral("RAINWATER_FEES_2017"), 5, QStringLiteral("6.51:7"));
    LoadYearRates(year, kSludgeFeesInsert, QStringLiteral("fee_sludge_fees"), QStringLiteral("FEE_SLUDGE_FEES_2017"),
                  kSludgeFeeRows, QStringLiteral("6.51:8"));
    LoadYearRates(year, kWatersourceFeesInsert, QStringLiteral("fee_watersource_fees"),
                  QStringLiteral("FEE_WATERSOURCE_FEES_2017"), 7, QStringLiteral("6.51:9"));
}

void Step653()
{
    // "given_id" is required and "produced_id" may be NULL, so a row can exist with the given side
    // alone. New rows count as not deleted unless told otherwise.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_ld_direct_kpo" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "given_id" INTEGER NOT NULL,
        "produced_id" INTEGER,
        "company_id" INTEGER NOT NULL,
        "period_id" INTEGER NOT NULL,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("ct_ld_direct_kpo");
    // Both entry columns point to "keo_element" and need a constraint each; Firebird wants
    // constraint names unique in the whole database.
    AddForeignKey(table, QStringLiteral("ct_ld_direct_kpo_given"), QStringLiteral("given_id"),
                  QStringLiteral("keo_element"));
    AddForeignKey(table, QStringLiteral("ct_ld_direct_kpo_produced"), QStringLiteral("produced_id"),
                  QStringLiteral("keo_element"));
    AddForeignKey(table, QStringLiteral("ct_ld_direct_kpo_company"), QStringLiteral("company_id"),
                  QStringLiteral("company"));
    AddForeignKey(table, QStringLiteral("ct_ld_direct_kpo_period"), QStringLiteral("period_id"),
                  QStringLiteral("period"));
}

void Step654()
{
    // The default reaches rows inserted from now on; rows already there keep NULL, since the
    // column is nullable, and Step655 sets them to 0.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "keo_element" ADD "movement_status" INTEGER DEFAULT 0)"));
}

void Step655()
{
    FillAndVerify(QStringLiteral("keo_element"), QStringLiteral(R"("movement_status"=0)"),
                  QStringLiteral(R"("movement_status" IS NULL)"), QStringLiteral("6.54:1"));
}

void Step656()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "company" ADD "bdo_number" VARCHAR(100))"));
}

void Step657()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "contrahent" ADD "bdo_number" VARCHAR(100))"));
}

void Step658()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "decision_element" ADD "dispose" SMALLINT, ADD "recycle" SMALLINT)"));
}

void Step659()
{
    // The OR catches a row in which just one of the two flags is missing, such as "dispose" 0 with
    // "recycle" NULL.
    FillAndVerify(QStringLiteral("decision_element"), QStringLiteral(R"("dispose"=0, "recycle"=0)"),
                  QStringLiteral(R"("dispose" IS NULL OR "recycle" IS NULL)"), QStringLiteral("6.58:1"));
}

void Step660()
{
    // Existing reports hold NULL in both columns until Step661, the first step of the next class,
    // fills them.
    ExecuteUpdateSql(QStringLiteral(
        R"(ALTER TABLE "communal_report" ADD "recycling_formula" INTEGER, ADD "communal_mass_gus" DOUBLE PRECISION)"));
}

} // namespace

void TUpdate65x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("6.50"), QStringLiteral("6.51"), 2, Step651);
    RunUpdateStepWithRetry(QStringLiteral("6.51"), QStringLiteral("6.52"), 2, Step652);
    RunUpdateStepWithRetry(QStringLiteral("6.52"), QStringLiteral("6.53"), 2, Step653);
    RunUpdateStepWithRetry(QStringLiteral("6.53"), QStringLiteral("6.54"), 1, Step654);
    RunUpdateStepWithRetry(QStringLiteral("6.54"), QStringLiteral("6.55"), 2, Step655);
    RunUpdateStepWithRetry(QStringLiteral("6.55"), QStringLiteral("6.56"), 1, Step656);
    RunUpdateStepWithRetry(QStringLiteral("6.56"), QStringLiteral("6.57"), 1, Step657);
    RunUpdateStepWithRetry(QStringLiteral("6.57"), QStringLiteral("6.58"), 1, Step658);
    RunUpdateStepWithRetry(QStringLiteral("6.58"), QStringLiteral("6.59"), 3, Step659);
    RunUpdateStepWithRetry(QStringLiteral("6.59"), QStringLiteral("6.60"), 1, Step660);
}
