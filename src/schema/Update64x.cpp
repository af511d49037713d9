/*
 * Takes the database from version 6.40 to 6.50. The first five steps load 2018 fee rates from
 * resources; the others add columns to the register and communal report tables. Work passes from
 * step to step through the database, so a column has to be added in an earlier step than the one
 * that fills it, as with Step649 and Step650.
 */
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step641()
{
    LoadYearRates(QStringLiteral("2018"), kFuelHandlingFeesInsert, QStringLiteral("fee_fuel_handling_fees"),
                  QStringLiteral("FEE_FUEL_HANDLING_FEES_2018"), 7, QStringLiteral("6.40:1"));
}

void Step642()
{
    LoadYearRates(QStringLiteral("2018"), kPoultryFeesInsert, QStringLiteral("fee_poultry_fees"),
                  QStringLiteral("POULTRY_FEES_2018"), 19, QStringLiteral("6.41:1"));
}

void Step643()
{
    LoadYearRates(QStringLiteral("2018"), kRainwaterFeesInsert, QStringLiteral("fee_rainwater_fees"),
                  QStringLiteral("RAINWATER_FEES_2018"), 5, QStringLiteral("6.42:1"));
}

void Step644()
{
    // The row count is a shared constant, as Step652 loads the 2017 sludge rates with the same
    // one.
    LoadYearRates(QStringLiteral("2018"), kSludgeFeesInsert, QStringLiteral("fee_sludge_fees"),
                  QStringLiteral("FEE_SLUDGE_FEES_2018"), kSludgeFeeRows, QStringLiteral("6.43:1"));
}

void Step645()
{
    LoadYearRates(QStringLiteral("2018"), kWatersourceFeesInsert, QStringLiteral("fee_watersource_fees"),
                  QStringLiteral("FEE_WATERSOURCE_FEES_2018"), 7, QStringLiteral("6.44:1"));
}

// Who created and last changed a register entry, and when.
void Step646()
{
    // Firebird does not apply the default of a nullable new column to rows already there: old
    // entries keep NULL in "created_at", new ones get the time of insertion. "modified_at" has no
    // default and must be written by whoever changes an entry.
    ExecuteUpdateSql(QStringLiteral(
        R"(ALTER TABLE "keo_element" ADD "created_at" TIMESTAMP DEFAULT CURRENT_TIMESTAMP, ADD "created_by" INTEGER, )"
        R"(ADD "modified_at" TIMESTAMP, ADD "modified_by" INTEGER)"));
    // The key columns are NULL in old rows, and a foreign key accepts NULL, so the keys can be
    // added to a filled table.
    AddForeignKey(QStringLiteral("keo_element"), QStringLiteral("fk_created_by_keo_element"),
                  QStringLiteral("created_by"), QStringLiteral("user"), QStringLiteral("CASCADE"));
    AddForeignKey(QStringLiteral("keo_element"), QStringLiteral("fk_modified_by_keo_element"),
                  QStringLiteral("modified_by"), QStringLiteral("user"), QStringLiteral("CASCADE"));
}

void Step647()
{
    // The adjacent literals are joined with nothing between them, so the space after a comma must
    // stand inside the piece.
    ExecuteUpdateSql(QStringLiteral(
        R"(ALTER TABLE "communal_report_sorting_rest" ADD "mixed_small" DOUBLE PRECISION, )"
        R"(ADD "mixed_big" DOUBLE PRECISION, ADD "selective_small" DOUBLE PRECISION, )"
        R"(ADD "selective_big" DOUBLE PRECISION, ADD "rate_small" DOUBLE PRECISION, ADD "rate_big" DOUBLE PRECISION)"));
}

void Step648()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "communal_report_sorting" ADD "bio_mass" DOUBLE PRECISION)"));
}

void Step649()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "communal_report" ADD "selective_in_bio" SMALLINT, )"
                                    R"(ADD "inhabitant_count" INTEGER, ADD "demography" DOUBLE PRECISION)"));
}

void Step650()
{
    // One UPDATE sets both columns, so the NULL test on the first speaks for the second too;
    // "inhabitant_count" gets no value here.
    FillAndVerify(QStringLiteral("communal_report"), QStringLiteral(R"("selective_in_bio"=0, "demography"=1)"),
                  QStringLiteral(R"("selective_in_bio" IS NULL)"), QStringLiteral("6.49:1"));
}

} // namespace

void TUpdate64x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("6.40"), QStringLiteral("6.41"), 2, Step641);
    RunUpdateStepWithRetry(QStringLiteral("6.41"), QStringLiteral("6.42"), 2, Step642);
    RunUpdateStepWithRetry(QStringLiteral("6.42"), QStringLiteral("6.43"), 2, Step643);
    RunUpdateStepWithRetry(QStringLiteral("6.43"), QStringLiteral("6.44"), 2, Step644);
    RunUpdateStepWithRetry(QStringLiteral("6.44"), QStringLiteral("6.45"), 2, Step645);
    RunUpdateStepWithRetry(QStringLiteral("6.45"), QStringLiteral("6.46"), 2, Step646);
    RunUpdateStepWithRetry(QStringLiteral("6.46"), QStringLiteral("6.47"), 1, Step647);
    RunUpdateStepWithRetry(QStringLiteral("6.47"), QStringLiteral("6.48"), 3, Step648);
    RunUpdateStepWithRetry(QStringLiteral("6.48"), QStringLiteral("6.49"), 1, Step649);
    RunUpdateStepWithRetry(QStringLiteral("6.49"), QStringLiteral("6.50"), 3, Step650);
}
