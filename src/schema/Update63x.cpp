/*
 * Takes the database from version 6.30 to 6.40: first column, role and group changes, then the
 * 2018 period and fee rates. RunSteps hands the step functions in order to RunUpdateStepWithRetry
 * with the version before and after. The functions share no variables; what one needs from another
 * is left in the database.
 */
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step631()
{
    // Firebird refuses a length shorter than the column has now, so this can widen the text but
    // not cut it.
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "kpo" ALTER COLUMN "own_number" TYPE VARCHAR(100) CHARACTER SET WIN1250)"));
}

// The engine's administrator role. Firebird 3 keeps its system tables
// read-only and has the role in every database; should it be missing, it is
// created by DDL instead of a row written into RDB$ROLES.
void Step632()
{
    const QString count = QStringLiteral(R"(SELECT COUNT(*) AS c FROM "RDB$ROLES" WHERE "RDB$ROLE_NAME"='RDB$ADMIN';)");
    // One count serves as test and as proof: 1 ends the step, 0 creates the role and must then
    // read 1.
    if (ReadUpdateCount(count) != 0)
        return;
    ExecuteUpdateSql(QStringLiteral(R"(CREATE ROLE "RDB$ADMIN")"));
    VerifyRateTableRows(count, 1, QStringLiteral("6.31:1"));
}

void Step633()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "zseie" ADD "zseie_type" INTEGER)"));
}

void Step634()
{
    // Old rows get type 0, which keeps them out of the type 1 count in Step635.
    FillAndVerify(QStringLiteral("zseie"), QStringLiteral(R"("zseie_type"=0)"),
                  QStringLiteral(R"("zseie_type" IS NULL)"), QStringLiteral("6.33:1"));
}

// The electrical-equipment groups of 2018.
void Step635()
{
    const QString prefix =
        QStringLiteral(R"(INSERT INTO "zseie"("id", "level", "parent_id", "zseie_type", "description") VALUES )");
    // A resource line is appended right after VALUES, so it must be a complete bracketed tuple of
    // the five columns, in their order.
    for (const QString &line : ReadResourceLines(QStringLiteral("ZSEIE_GROUP_2018")))
        ExecuteUpdateSql(prefix + line);
    VerifyRateTableRows(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "zseie" WHERE "zseie_type"=1)"), 6,
                        QStringLiteral("6.34:1"));
}

void Step636()
{
    CreatePeriodOfYear(QStringLiteral("2018"), QStringLiteral("6.35:1"));
}

void Step637()
{
    LoadYearRates(QStringLiteral("2018"), kPackFeesInsert, QStringLiteral("pack_fee"), QStringLiteral("PACK_FEES_2018"),
                  8, QStringLiteral("6.36:1"));
}

void Step638()
{
    LoadYearRates(QStringLiteral("2018"), kMobileFuelFeesInsert, QStringLiteral("mobile_fuel_fees"),
                  QStringLiteral("MOBILE_FUEL_FEES_2018"), 117, QStringLiteral("6.37:1"));
}

void Step639()
{
    LoadYearRates(QStringLiteral("2018"), kCauldronFeesInsert, QStringLiteral("cauldron_fees"),
                  QStringLiteral("CAULDRON_FEES_2018"), 19, QStringLiteral("6.38:1"));
}

void Step640()
{
    LoadYearRates(QStringLiteral("2018"), kEmissionFeesInsert, QStringLiteral("fee_emission_tech_sub_fees"),
                  QStringLiteral("FEE_EMISSION_TECH_SUB_FEES_2018"), 67, QStringLiteral("6.39:1"));
    // The copy works on the rates just loaded, so it follows the load and precedes its own check.
    CopyParentSubstanceFees(QStringLiteral("2018"));
    CheckParentSubstanceFees(QStringLiteral("2018"), QStringLiteral("6.39:2"));
}

} // namespace

void TUpdate63x::RunSteps()
{
    // Step633 adds the column that Step634 fills and Step635 writes, so these three cannot change
    // places.
    RunUpdateStepWithRetry(QStringLiteral("6.30"), QStringLiteral("6.31"), 1, Step631);
    RunUpdateStepWithRetry(QStringLiteral("6.31"), QStringLiteral("6.32"), 1, Step632);
    RunUpdateStepWithRetry(QStringLiteral("6.32"), QStringLiteral("6.33"), 1, Step633);
    RunUpdateStepWithRetry(QStringLiteral("6.33"), QStringLiteral("6.34"), 2, Step634);
    RunUpdateStepWithRetry(QStringLiteral("6.34"), QStringLiteral("6.35"), 2, Step635);
    RunUpdateStepWithRetry(QStringLiteral("6.35"), QStringLiteral("6.36"), 2, Step636);
    RunUpdateStepWithRetry(QStringLiteral("6.36"), QStringLiteral("6.37"), 2, Step637);
    RunUpdateStepWithRetry(QStringLiteral("6.37"), QStringLiteral("6.38"), 2, Step638);
    RunUpdateStepWithRetry(QStringLiteral("6.38"), QStringLiteral("6.39"), 2, Step639);
    RunUpdateStepWithRetry(QStringLiteral("6.39"), QStringLiteral("6.40"), 3, Step640);
}
