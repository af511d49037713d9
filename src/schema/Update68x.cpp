/*
 * Takes the database from version 6.80 to 6.90. The first seven steps extend the communal report
 * tables and set some of the new columns to 0; the last three create the 2019 period and load 2019
 * rates. The zeroing updates have no WHERE, so they rely on running soon after the column was
 * added, before real values are entered.
 */
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step681()
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "communal_report_element" SET "processing_info"=0)"));
}

void Step682()
{
    // The new "wastecode_id" is left NULL by Step683, which sets the other three columns to 0.
    ExecuteUpdateSql(QStringLiteral(
        R"(ALTER TABLE "communal_report_sorting_rest" ADD "wastecode_id" INTEGER, ADD "at4" DOUBLE PRECISION, )"
        R"(ADD "source_type" INTEGER, ADD "not_bio_mass" DOUBLE PRECISION)"));
}

void Step683()
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "communal_report_sorting_rest" SET "at4"=0)"));
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "communal_report_sorting_rest" SET "source_type"=0)"));
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "communal_report_sorting_rest" SET "not_bio_mass"=0)"));
}

void Step684()
{
    // The two processor ids get neither a foreign key nor a start value; Step685 fills
    // "other_mass" alone.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "communal_report_element" ADD "other_mass" DOUBLE PRECISION, )"
                                    R"(ADD "processor_id" INTEGER, ADD "processor_plant_id" INTEGER)"));
}

void Step685()
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "communal_report_element" SET "other_mass"=0)"));
}

void Step686()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "communal_report" ADD "show_collectors" SMALLINT)"));
}

void Step687()
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "communal_report" SET "show_collectors"=0)"));
}

void Step688()
{
    // The 2019 period comes before the 2019 rates, the same order as Step636 and the loads after
    // it.
    CreatePeriodOfYear(QStringLiteral("2019"), QStringLiteral("6.35:1"));
}

void Step689()
{
    // The count of 117 equals that of the 2017 and 2018 sets; a resource with another number of
    // rows needs it changed here.
    LoadYearRates(QStringLiteral("2019"), kMobileFuelFeesInsert, QStringLiteral("mobile_fuel_fees"),
                  QStringLiteral("MOBILE_FUEL_FEES_2019"), 117, QStringLiteral("6.87:1"));
}

void Step690()
{
    LoadYearRates(QStringLiteral("2019"), kCauldronFeesInsert, QStringLiteral("cauldron_fees"),
                  QStringLiteral("CAULDRON_FEES_2019"), 19, QStringLiteral("6.88:1"));
}

} // namespace

void TUpdate68x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("6.80"), QStringLiteral("6.81"), 1, Step681);
    RunUpdateStepWithRetry(QStringLiteral("6.81"), QStringLiteral("6.82"), 1, Step682);
    RunUpdateStepWithRetry(QStringLiteral("6.82"), QStringLiteral("6.83"), 1, Step683);
    RunUpdateStepWithRetry(QStringLiteral("6.83"), QStringLiteral("6.84"), 1, Step684);
    RunUpdateStepWithRetry(QStringLiteral("6.84"), QStringLiteral("6.85"), 1, Step685);
    RunUpdateStepWithRetry(QStringLiteral("6.85"), QStringLiteral("6.86"), 1, Step686);
    RunUpdateStepWithRetry(QStringLiteral("6.86"), QStringLiteral("6.87"), 1, Step687);
    RunUpdateStepWithRetry(QStringLiteral("6.87"), QStringLiteral("6.88"), 1, Step688);
    RunUpdateStepWithRetry(QStringLiteral("6.88"), QStringLiteral("6.89"), 1, Step689);
    RunUpdateStepWithRetry(QStringLiteral("6.89"), QStringLiteral("6.90"), 1, Step690);
}
