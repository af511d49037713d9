/*
 * Takes the database from version 6.60 to 6.70 with small changes to the report, product,
 * register, department, invoice and "dpo" tables. Where old rows need a value, the step that adds
 * a column is followed by one that fills it; Step664 and Step667 leave theirs NULL. Step666 sets
 * up its own query because its value is a date passed as a parameter.
 */
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step661()
{
    FillAndVerify(QStringLiteral("communal_report"), QStringLiteral(R"("recycling_formula"=0, "communal_mass_gus"=0)"),
                  QStringLiteral(R"("recycling_formula" IS NULL OR "communal_mass_gus" IS NULL)"),
                  QStringLiteral("6.60:1"));
}

void Step662()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "product" ADD "is_material" SMALLINT, ADD "unit_price" DOUBLE PRECISION)"));
}

void Step663()
{
    // The check looks at "is_material" alone, which is enough as long as one UPDATE sets both
    // columns.
    FillAndVerify(QStringLiteral("product"), QStringLiteral(R"("is_material"=0, "unit_price"=0)"),
                  QStringLiteral(R"("is_material" IS NULL)"), QStringLiteral("6.62:1"));
}

void Step664()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "keo_element" ADD "unit_price" DOUBLE PRECISION)"));
}

void Step665()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "department" ADD "cf_fc_modification_allowed_from" DATE)"));
}

void Step666()
{
    TFbQuery &query = UpdateSql();
    // There is no WHERE: the column is new from Step665, so no date entered earlier can be lost.
    // Passing the date as a parameter avoids depending on a text format.
    query.SetSQL(QStringLiteral(R"(UPDATE "department" SET "cf_fc_modification_allowed_from"=:date_from)"));
    query.ParamByName("date_from").SetDate(QDate(2008, 1, 1));
    query.ExecSQL();
    VerifyNoRows(
        QStringLiteral(R"(SELECT COUNT(*) AS c FROM "department" WHERE "cf_fc_modification_allowed_from" IS NULL)"),
        QStringLiteral("6.65:1"));
}

void Step667()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "invoice" ADD "com_bdo" VARCHAR(50))"));
}

void Step668()
{
    // Version 1 becomes 2 for type 1; a row of another type keeps its version. A second run finds
    // no such rows and changes nothing.
    ExecuteUpdateSql(
        QStringLiteral(R"(UPDATE "dpo" SET "document_version"=2 WHERE "document_version"=1 AND "dpo_type"=1)"));
}

void Step669()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "dpo" ADD "communal" SMALLINT)"));
}

void Step670()
{
    FillAndVerify(QStringLiteral("dpo"), QStringLiteral(R"("communal"=0)"), QStringLiteral(R"("communal" IS NULL)"),
                  QStringLiteral("6.69:1"));
}

} // namespace

void TUpdate66x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("6.60"), QStringLiteral("6.61"), 3, Step661);
    RunUpdateStepWithRetry(QStringLiteral("6.61"), QStringLiteral("6.62"), 1, Step662);
    RunUpdateStepWithRetry(QStringLiteral("6.62"), QStringLiteral("6.63"), 3, Step663);
    RunUpdateStepWithRetry(QStringLiteral("6.63"), QStringLiteral("6.64"), 1, Step664);
    RunUpdateStepWithRetry(QStringLiteral("6.64"), QStringLiteral("6.65"), 1, Step665);
    RunUpdateStepWithRetry(QStringLiteral("6.65"), QStringLiteral("6.66"), 3, Step666);
    RunUpdateStepWithRetry(QStringLiteral("6.66"), QStringLiteral("6.67"), 1, Step667);
    RunUpdateStepWithRetry(QStringLiteral("6.67"), QStringLiteral("6.68"), 1, Step668);
    RunUpdateStepWithRetry(QStringLiteral("6.68"), QStringLiteral("6.69"), 1, Step669);
    RunUpdateStepWithRetry(QStringLiteral("6.69"), QStringLiteral("6.70"), 3, Step670);
}
