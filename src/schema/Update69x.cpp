/*
 * Takes the database from version 6.90 to 7.00. It loads further 2019 rates, adds two columns, and
 * builds a pair of import tables in which element rows point to a parent row. The keys fix the
 * order: Step698 creates the parent table, Step699 the elements that refer to it, and Step700
 * widens those elements.
 */
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step691()
{
    LoadYearRates(QStringLiteral("2019"), kEmissionFeesInsert, QStringLiteral("fee_emission_tech_sub_fees"),
                  QStringLiteral("FEE_EMISSION_TECH_SUB_FEES_2019"), 67, QStringLiteral("6.89:1"));
    // Works on the 2019 emission rates, so it cannot run before the load; the check then looks at
    // the result.
    CopyParentSubstanceFees(QStringLiteral("2019"));
    CheckParentSubstanceFees(QStringLiteral("2019"), QStringLiteral("6.39:2"));
}

void Step692()
{
    LoadYearRates(QStringLiteral("2019"), kFuelHandlingFeesInsert, QStringLiteral("fee_fuel_handling_fees"),
                  QStringLiteral("FEE_FUEL_HANDLING_FEES_2019"), 7, QStringLiteral("6.91:1"));
}

void Step693()
{
    LoadYearRates(QStringLiteral("2019"), kPoultryFeesInsert, QStringLiteral("fee_poultry_fees"),
                  QStringLiteral("POULTRY_FEES_2019"), 19, QStringLiteral("6.92:1"));
}

void Step694()
{
    LoadYearRates(QStringLiteral("2019"), kPackFeesInsert, QStringLiteral("pack_fee"), QStringLiteral("PACK_FEES_2019"),
                  8, QStringLiteral("6.93:1"));
}

void Step695()
{
    // Rows already there hold NULL in the new column, so readers must allow for a missing
    // description.
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "fee_emission_tech_sub_to_source" ADD "rate_description" VARCHAR(255))"));
}

void Step696()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "department" ADD "zseie_processing" SMALLINT)"));
}

void Step697()
{
    // Gives departments from before Step696 a definite 0, as the new column has no default.
    FillAndVerify(QStringLiteral("department"), QStringLiteral(R"("zseie_processing"=0)"),
                  QStringLiteral(R"("zseie_processing" IS NULL)"), QStringLiteral("6.71:1"));
}

void Step698()
{
    // "date" is a reserved word in Firebird and works as a column name only in quotes. Quoting
    // also makes names case-sensitive, so the lower-case spelling has to be kept in later SQL.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_import_contrahent_kpo" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "company_id" INTEGER NOT NULL,
        "period_id" INTEGER NOT NULL,
        "contrahent_id" INTEGER,
        "name" VARCHAR(100),
        "date" DATE,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("ct_import_contrahent_kpo");
    AddForeignKey(table, QStringLiteral("import_con_kpo_com"), QStringLiteral("company_id"), QStringLiteral("company"));
    AddForeignKey(table, QStringLiteral("import_con_kpo_per"), QStringLiteral("period_id"), QStringLiteral("period"));
    // "contrahent_id" may be NULL, and the key then checks nothing, so an import row can stand
    // without a contrahent.
    AddForeignKey(table, QStringLiteral("import_con_kpo_con"), QStringLiteral("contrahent_id"),
                  QStringLiteral("contrahent"));
}

void Step699()
{
    // The table name has 29 characters; with "contrahent" written out it would have 32, and
    // Firebird 3 allows 31.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_import_contrah_kpo_element" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "ct_import_contrahent_kpo_id" INTEGER NOT NULL,
        "produced_id" INTEGER,
        "given_id" INTEGER,
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("ct_import_contrah_kpo_element");
    // Ties an element to its import row, so the table from Step698 must exist. The produced and
    // given entries are both optional.
    AddForeignKey(table, QStringLiteral("import_con_kpo_elem_import"), QStringLiteral("ct_import_contrahent_kpo_id"),
                  QStringLiteral("ct_import_contrahent_kpo"));
    AddForeignKey(table, QStringLiteral("import_con_kpo_elem_prod"), QStringLiteral("produced_id"),
                  QStringLiteral("keo_element"));
    AddForeignKey(table, QStringLiteral("import_con_kpo_elem_giv"), QStringLiteral("given_id"),
                  QStringLiteral("keo_element"));
}

void Step700()
{
    const QString table = QStringLiteral("ct_import_contrah_kpo_element");
    // The statement spells the table name itself while the keys take it from the constant, so a
    // rename has to change both.
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "ct_import_contrah_kpo_element" ADD "department_id" INTEGER, )"
                       R"(ADD "wastecode_id" INTEGER, ADD "month" INTEGER, ADD "kpo_number" VARCHAR(100), )"
                       R"(ADD "mass" DOUBLE PRECISION)"));
    // The two id columns must exist before their keys. They are NULL in rows already there, which
    // a foreign key accepts.
    AddForeignKey(table, QStringLiteral("import_con_kpo_elem_dep"), QStringLiteral("department_id"),
                  QStringLiteral("department"));
    AddForeignKey(table, QStringLiteral("import_con_kpo_elem_wsc"), QStringLiteral("wastecode_id"),
                  QStringLiteral("wastecode"));
}

} // namespace

void TUpdate69x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("6.90"), QStringLiteral("6.91"), 1, Step691);
    RunUpdateStepWithRetry(QStringLiteral("6.91"), QStringLiteral("6.92"), 1, Step692);
    RunUpdateStepWithRetry(QStringLiteral("6.92"), QStringLiteral("6.93"), 1, Step693);
    RunUpdateStepWithRetry(QStringLiteral("6.93"), QStringLiteral("6.94"), 1, Step694);
    RunUpdateStepWithRetry(QStringLiteral("6.94"), QStringLiteral("6.95"), 1, Step695);
    RunUpdateStepWithRetry(QStringLiteral("6.95"), QStringLiteral("6.96"), 1, Step696);
    RunUpdateStepWithRetry(QStringLiteral("6.96"), QStringLiteral("6.97"), 1, Step697);
    RunUpdateStepWithRetry(QStringLiteral("6.97"), QStringLiteral("6.98"), 1, Step698);
    RunUpdateStepWithRetry(QStringLiteral("6.98"), QStringLiteral("6.99"), 1, Step699);
    RunUpdateStepWithRetry(QStringLiteral("6.99"), QStringLiteral("7.00"), 1, Step700);
}
