/*
 * Moves the database from schema 8.60 to 8.70 in ten steps, each a free function that sends SQL to
 * Firebird. RunSteps hands them over in version order, and later steps rely on earlier ones: a
 * column must be gone before another takes its name, and a table must exist before rows or foreign
 * keys refer to it. Columns added here start as NULL in existing rows, so where a value is wanted
 * a later step fills it in.
 */
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"
#include "UpdateStepSql.h"

#include "FbQuery.h"

namespace {

void Step861()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_kpo" DROP "car_number";)"));
}

void Step862()
{
    // The name is free only because Step861 has dropped the old column; run before it, the rename
    // would collide.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_kpo" ALTER "car_number_1" TO "car_number";)"));
}

void Step863()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_kpo_part" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "bdo_kpo_id" INTEGER,
  "product_id" INTEGER,
  "warehouse_id" INTEGER,
  "zseie_id" INTEGER,
  "use_in_stock" INTEGER,
  "mass" DOUBLE PRECISION,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // The four link columns are nullable, so a part may lack any of them, but a filled link must
    // match an existing row.
    AddStepForeignKeys("bdo_kpo_part", {{"bdo_kpo_part_kpo", "bdo_kpo_id", "bdo_kpo"},
                                        {"bdo_kpo_part_product", "product_id", "product"},
                                        {"bdo_kpo_part_warehouse", "warehouse_id", "warehouse"},
                                        {"bdo_kpo_part_zseie", "zseie_id", "zseie"}});
}

void Step864()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(CREATE TABLE "vat_gtu" ("id" INTEGER NOT NULL PRIMARY KEY, "name" VARCHAR(6));)"));
}

// The GTU codes of the VAT file: GTU 01 to GTU 13.
void Step865()
{
    TFbQuery &query = UpdateSql();
    for (int id = 1; id <= 13; ++id) {
        query.SetSQL(QStringLiteral(R"(INSERT INTO "vat_gtu"("id","name") VALUES(:id,:name);)"));
        // The id equals the number in the code, so a gtu_id of 7 means "GTU 07".
        query.ParamByName("id").SetInteger(id);
        // Pads the number to two digits: 1 gives "GTU 01" and 13 gives "GTU 13", six characters
        // each, which just fills the VARCHAR(6) of Step864.
        query.ParamByName("name").SetString(QStringLiteral("GTU %1").arg(id, 2, 10, QLatin1Char('0')));
        query.ExecSQL();
    }
}

void Step866()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "invoice_element" ADD "gtu_id" INTEGER;)"));
    // Existing elements hold NULL here, which a foreign key accepts.
    AddStepForeignKeys("invoice_element", {{"invoice_element_gtu", "gtu_id", "vat_gtu"}});
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "invoice_type" ADD "gtu_id" INTEGER;)"));
    AddStepForeignKeys("invoice_type", {{"invoice_type_gtu", "gtu_id", "vat_gtu"}});
}

void Step867()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "department" ADD "cf_ld_code" VARCHAR(30);)"));
}

void Step868()
{
    ExecuteUpdateSql(QStringLiteral(
        R"(ALTER TABLE "bdo_keo_element" ADD "mass_in" DOUBLE PRECISION, ADD "mass_out" DOUBLE PRECISION;)"));
}

void Step869()
{
    // Step868 left both masses NULL in existing rows. The condition needs IS NULL, because a
    // comparison with NULL is never true in SQL.
    FillAndVerify(QStringLiteral("bdo_keo_element"), QStringLiteral(R"("mass_in"=0, "mass_out"=0)"),
                  QStringLiteral(R"("mass_in" IS NULL OR "mass_out" IS NULL)"), QStringLiteral("8.56:1"));
}

void Step870()
{
    // Step871 fills the first two of these columns; it does not touch the two method ids.
    ExecuteUpdateSql(QStringLiteral(
        R"(ALTER TABLE "bdo_keo_element" ADD "management_type" INTEGER, ADD "processing_type" INTEGER, ADD "recycling_method_id" INTEGER, ADD "disposal_method_id" INTEGER;)"));
}

} // namespace

// The target version of each call is the start of the next, so the chain must stay without gaps.
void TUpdate86x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("8.60"), QStringLiteral("8.61"), 1, Step861);
    RunUpdateStepWithRetry(QStringLiteral("8.61"), QStringLiteral("8.62"), 1, Step862);
    RunUpdateStepWithRetry(QStringLiteral("8.62"), QStringLiteral("8.63"), 1, Step863);
    RunUpdateStepWithRetry(QStringLiteral("8.63"), QStringLiteral("8.64"), 1, Step864);
    RunUpdateStepWithRetry(QStringLiteral("8.64"), QStringLiteral("8.65"), 1, Step865);
    RunUpdateStepWithRetry(QStringLiteral("8.65"), QStringLiteral("8.66"), 1, Step866);
    RunUpdateStepWithRetry(QStringLiteral("8.66"), QStringLiteral("8.67"), 1, Step867);
    RunUpdateStepWithRetry(QStringLiteral("8.67"), QStringLiteral("8.68"), 1, Step868);
    RunUpdateStepWithRetry(QStringLiteral("8.68"), QStringLiteral("8.69"), 3, Step869);
    RunUpdateStepWithRetry(QStringLiteral("8.69"), QStringLiteral("8.70"), 1, Step870);
}
