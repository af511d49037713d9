/*
 * Takes the schema from 7.50 to 7.60 in ten small steps: new columns and foreign keys, fills for
 * some of those columns, corrected movement origins, a default user and the table of BDO
 * companies. RunSteps hands each step function to RunUpdateStepWithRetry with the version it
 * starts from and the version it leads to. Later steps build on earlier ones, so "balance" gets
 * its primary key before a second table refers to it, and a "deleted" column is added one step
 * before it is filled.
 */
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step751()
{
    DateWarehouseMovementsFrom(QStringLiteral("kpo_element"), QStringLiteral("kpo_element_id"));
}

void Step752()
{
    ExecuteUpdateSql(QStringLiteral(
        R"(ALTER TABLE "balance" ADD "deleted" SMALLINT, ADD "element_type" INTEGER, ADD "warehouse_id" INTEGER)"));
    AddForeignKey(QStringLiteral("balance"), QStringLiteral("balance_warehouse"), QStringLiteral("warehouse_id"),
                  QStringLiteral("warehouse"));
}

void Step753()
{
    // Step752 adds these columns without a default, so rows that already exist hold NULL in them.
    // The tests are joined with OR, so a row counts as unfilled when either column is empty.
    // "warehouse_id" is left out of the fill.
    FillAndVerify(QStringLiteral("balance"), QStringLiteral(R"("deleted"=0, "element_type"=0)"),
                  QStringLiteral(R"("deleted" IS NULL OR "element_type" IS NULL)"), QStringLiteral("7.22:1"));
}

void Step754()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "product_balance" ADD "balance_id" INTEGER)"));
    // A foreign key can only point at a primary or unique key, so "balance" gets one before the
    // next call refers to it. Step756 relies on the same key. The statement fails if two balance
    // rows share an id.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "balance" ADD CONSTRAINT PK_BALANCE PRIMARY KEY ("id"))"));
    AddForeignKey(QStringLiteral("product_balance"), QStringLiteral("balance_product_balance"),
                  QStringLiteral("balance_id"), QStringLiteral("balance"));
}

// Warehouse movements of origin 1 that come from a receipt entry of type 2
// get origin 50.
void Step755()
{
    // The test on ke."type" drops movements without a receipt entry, because the LEFT JOIN gives
    // them a NULL type. Changed rows no longer have origin 1, so running the update again finds
    // nothing more to do.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "warehouse_document_element" AS wdo SET wdo."origin"=50 WHERE wdo."origin"=1 AND wdo."id" IN )"
        R"((SELECT w."id" FROM "warehouse_document_element" AS w LEFT JOIN "keo_element" ke )"
        R"(ON w."keo_element_id"=ke."id" WHERE ke."type"=2))"));
    // Uses the same join and the same two conditions as the update, so a movement the update
    // missed would be counted here.
    VerifyNoRows(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "warehouse_document_element" AS w LEFT JOIN )"
                                R"("keo_element" ke ON w."keo_element_id"=ke."id" WHERE ke."type"=2 AND w."origin"=1)"),
                 QStringLiteral("7.22:1"));
}

void Step756()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "zseie_balance" ADD "balance_id" INTEGER)"));
    AddForeignKey(QStringLiteral("zseie_balance"), QStringLiteral("balance_zseie_balance"),
                  QStringLiteral("balance_id"), QStringLiteral("balance"));
}

void Step757()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "zseie_balance" ADD "deleted" SMALLINT)"));
}

void Step758()
{
    // Existing rows get -1, the value Step759 writes for a deleted user, whereas Step753 gave
    // "balance" rows 0.
    FillAndVerify(QStringLiteral("zseie_balance"), QStringLiteral(R"("deleted"=-1)"),
                  QStringLiteral(R"("deleted" IS NULL)"), QStringLiteral("7.32:1"));
}

// The hidden default user: deleted, with every right and no password.
void Step759()
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(
        R"(INSERT INTO "user" ("id", "login", "name", "surname", "email", "phone", "fax", "password", )"
        R"("company_permission", "department_permission", "contrahent_permission", "decision_permission", )"
        R"("plant_permission", "processing_scheme_permission", "all_unit_permission", "deleted") VALUES )"
        R"((:id, :login, '', '', '', '', '', '', -1, -1, -1, -1, -1, -1, -1, -1))"));
    // The id is a constant and not drawn from NewId, which lets the check below look for exactly
    // one row with id 2.
    query.ParamByName("id").SetInteger(2);
    query.ParamByName("login").SetString(QStringLiteral("default"));
    query.ExecSQL();
    VerifyRateTableRows(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "user" WHERE "id"=2)"), 1,
                        QStringLiteral("7.33:1"));
}

void Step760()
{
    // "id" has no default, so each insert must supply it. The foreign key in Step761 needs this
    // table to exist.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "bdo_company" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "company_id" VARCHAR(255),
        "registration_number" VARCHAR(255),
        "name" VARCHAR(255),
        "nip" VARCHAR(255),
        "nip_eu" VARCHAR(255),
        "pesel" VARCHAR(255),
        "country" VARCHAR(255),
        "address" VARCHAR(255),
        "building_number" VARCHAR(255),
        "local_number" VARCHAR(255),
        "postal_code" VARCHAR(255),
        "teryt" VARCHAR(255),
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
}

} // namespace

void TUpdate75x::RunSteps()
{
    // The target of one step is the start of the next, and the function name follows the target:
    // Step751 leads to 7.51. A new step must keep this chain unbroken.
    RunUpdateStepWithRetry(QStringLiteral("7.50"), QStringLiteral("7.51"), 3, Step751);
    RunUpdateStepWithRetry(QStringLiteral("7.51"), QStringLiteral("7.52"), 1, Step752);
    RunUpdateStepWithRetry(QStringLiteral("7.52"), QStringLiteral("7.53"), 3, Step753);
    RunUpdateStepWithRetry(QStringLiteral("7.53"), QStringLiteral("7.54"), 1, Step754);
    RunUpdateStepWithRetry(QStringLiteral("7.54"), QStringLiteral("7.55"), 1, Step755);
    RunUpdateStepWithRetry(QStringLiteral("7.55"), QStringLiteral("7.56"), 1, Step756);
    RunUpdateStepWithRetry(QStringLiteral("7.56"), QStringLiteral("7.57"), 1, Step757);
    RunUpdateStepWithRetry(QStringLiteral("7.57"), QStringLiteral("7.58"), 1, Step758);
    RunUpdateStepWithRetry(QStringLiteral("7.58"), QStringLiteral("7.59"), 1, Step759);
    RunUpdateStepWithRetry(QStringLiteral("7.59"), QStringLiteral("7.60"), 1, Step760);
}
