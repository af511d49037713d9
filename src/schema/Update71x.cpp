/*
 * Takes the database from schema 7.10 to 7.20 through small functions that TUpdate71x::RunSteps
 * hands over together with a start and an end version. What one step leaves for the next is in the
 * database: a step adds columns, and the following one fills them in the rows that already exist,
 * so the order matters. Two steps change data alone, one correcting a waste code and one inserting
 * the factors for diesel oil.
 */
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step711()
{
    // Columns added without a default are NULL in existing rows. Step712 fills the two type
    // columns, while receiver_plant_id stays NULL, which a foreign key accepts.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "waste_moving" ADD "element_type" INTEGER, )"
                                    R"(ADD "importer_type" INTEGER, ADD "receiver_plant_id" INTEGER)"));
    AddForeignKey(QStringLiteral("waste_moving"), QStringLiteral("fk_wm_plant_id"), QStringLiteral("receiver_plant_id"),
                  QStringLiteral("plant"));
}

void Step712()
{
    FillAndVerify(QStringLiteral("waste_moving"), QStringLiteral(R"("element_type"=0, "importer_type"=1)"),
                  QStringLiteral(R"("element_type" IS NULL OR "importer_type" IS NULL)"), QStringLiteral("7.11:1"));
}

void Step713()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "weights" ADD "db_instance" VARCHAR(255))"));
}

void Step714()
{
    // The condition tests IS NULL explicitly because a comparison with = is never true for NULL,
    // the state in which Step713 leaves existing rows.
    FillAndVerify(QStringLiteral("weights"), QStringLiteral(R"("db_instance"='Default')"),
                  QStringLiteral(R"("db_instance" IS NULL OR "db_instance"='')"), QStringLiteral("7.13:1"));
}

void Step715()
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "wastecode" SET "communal"=-1 WHERE "id"=3042)"));
    // The count covers only id 3042 with communal at 0. A database without that waste code gives a
    // count of 0 too, as the update then changes nothing.
    VerifyNoRows(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "wastecode" WHERE "id"=3042 AND "communal"=0)"),
                 QStringLiteral("7.14:1"));
}

void Step716()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "fee_emission_tech_plant" ADD "cf_merge_sources" SMALLINT, )"
                                    R"(ADD "cf_merged_source_name" VARCHAR(255))"));
}

void Step717()
{
    FillAndVerify(QStringLiteral("fee_emission_tech_plant"), QStringLiteral(R"("cf_merge_sources"=0)"),
                  QStringLiteral(R"("cf_merge_sources" IS NULL)"), QStringLiteral("7.16:1"));
}

// Emission factors of boilers burning diesel oil.
void Step718()
{
    // The group goes in first because the factor rows below carry its id, 130153, in
    // substance_group_id.
    ExecuteUpdateSql(QStringLiteral(
        R"(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", "description", "defined_by", "name", )"
        R"("entity", "combustion", "fuel_type", "deleted") VALUES (130153, 130117, 2, 'paliwa płynne', 1, )"
        R"('olej napędowy', 'm^3', -1, 2, 0))"));
    const struct
    {
        int id;
        int substance;
        double rate;
        int sulfur;
    } factors[] = {
        {132261, 92551, 19, -1},  {132262, 93477, 4.999995, 0}, {132263, 93456, 0.4, 0},
        {132264, 92572, 1650, 0}, {132265, 93350, 0.999999, 0},
    };
    TFbQuery &query = UpdateSql();
    for (const auto &factor : factors) {
        // The calorific columns are not listed since Step719 adds them later; Step720 then gives
        // these rows 0 in both. The first pass writes id 132261 with rate 19 and sulfur -1.
        query.SetSQL(QStringLiteral(
            R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id","deleted","substance_group_id", )"
            R"("fee_emission_tech_sub_id","rate","efficacy","ash","sulfur") VALUES (:id,0,130153,:sub_id,:rate,0,0,:sulfur))"));
        query.ParamByName("id").SetInteger(factor.id);
        query.ParamByName("sub_id").SetInteger(factor.substance);
        query.ParamByName("rate").SetDouble(factor.rate);
        query.ParamByName("sulfur").SetInteger(factor.sulfur);
        query.ExecSQL();
    }
}

void Step719()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "fee_emission_tech_sub_to_source" ADD "calorific" SMALLINT, )"
                                    R"(ADD "calorific_rate" DOUBLE PRECISION)"));
}

void Step720()
{
    FillAndVerify(QStringLiteral("fee_emission_tech_sub_to_source"),
                  QStringLiteral(R"("calorific"=0, "calorific_rate"=0)"),
                  QStringLiteral(R"("calorific" IS NULL OR "calorific_rate" IS NULL)"), QStringLiteral("7.19:1"));
}

} // namespace

void TUpdate71x::RunSteps()
{
    // The end version of each call is the start version of the next. A step put in between has to
    // keep this chain unbroken.
    RunUpdateStepWithRetry(QStringLiteral("7.10"), QStringLiteral("7.11"), 1, Step711);
    RunUpdateStepWithRetry(QStringLiteral("7.11"), QStringLiteral("7.12"), 1, Step712);
    RunUpdateStepWithRetry(QStringLiteral("7.12"), QStringLiteral("7.13"), 1, Step713);
    RunUpdateStepWithRetry(QStringLiteral("7.13"), QStringLiteral("7.14"), 3, Step714);
    RunUpdateStepWithRetry(QStringLiteral("7.14"), QStringLiteral("7.15"), 1, Step715);
    RunUpdateStepWithRetry(QStringLiteral("7.15"), QStringLiteral("7.16"), 1, Step716);
    RunUpdateStepWithRetry(QStringLiteral("7.16"), QStringLiteral("7.17"), 2, Step717);
    RunUpdateStepWithRetry(QStringLiteral("7.17"), QStringLiteral("7.18"), 2, Step718);
    RunUpdateStepWithRetry(QStringLiteral("7.18"), QStringLiteral("7.19"), 1, Step719);
    RunUpdateStepWithRetry(QStringLiteral("7.19"), QStringLiteral("7.20"), 2, Step720);
}
