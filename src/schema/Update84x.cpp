/*
 * Takes the schema from 8.40 to 8.50, mainly to give register entries a consistent state towards
 * BDO. Wrong synchronised flags are reset first, and then linked entries that are not synchronised
 * are marked for sending, once for each link column. Later steps add bank code, VAT rate and
 * sender columns. The last two classify BDO entries by the type of the register entry that points
 * to them, which Step851 continues.
 */
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

// Entries flagged as synchronised whose BDO entry has no BDO id are not.
void Step841()
{
    const QString condition = QStringLiteral(
        R"("bdo_synchronized"=-1 AND "bdo_keo_element_id" IN (SELECT "id" FROM "bdo_keo_element" WHERE "bdo_id" = ''))");
    // The condition is passed twice, to select the rows and for the check. The update sets
    // bdo_synchronized to 0, so a corrected row no longer meets it.
    FillAndVerify(QStringLiteral("keo_element"), QStringLiteral(R"("bdo_synchronized"=0)"), condition,
                  QStringLiteral("8.15:1"), condition);
}

// Unsynchronised entries linked to a BDO entry wait for sending (state 1).
void MarkEntriesToSend(const QString &linkColumn)
{
    // Only entries in state 0 move to 1, so an entry that has already reached another state keeps
    // it. The column name replaces %1, as in "bdo_keo_element_id" IS NOT NULL.
    FillAndVerify(QStringLiteral("keo_element"), QStringLiteral(R"("entry_status"=1)"),
                  QStringLiteral(R"("entry_status"=0 AND "bdo_synchronized"=0 AND "%1" IS NOT NULL)").arg(linkColumn),
                  QStringLiteral("8.15:1"),
                  QStringLiteral(R"("bdo_synchronized"=0 AND "%1" IS NOT NULL)").arg(linkColumn));
}

// Has to follow Step841: an entry with flag -1 and state 0 that is reset to 0 there qualifies here
// and gets state 1. The other way round it would stay in state 0.
void Step842()
{
    MarkEntriesToSend(QStringLiteral("bdo_keo_element_id"));
}

// The same for entries of the communal register. An entry that Step842 has changed is no longer in
// state 0 and is not updated again.
void Step843()
{
    MarkEntriesToSend(QStringLiteral("bdo_keok_element_id"));
}

void Step844()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "company" ADD "swift_code" VARCHAR(20))"));
}

// The invoice has a swift_code column of its own beside that of the company from Step844. Neither
// is filled here, so existing rows keep NULL.
void Step845()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "invoice" ADD "swift_code" VARCHAR(20))"));
}

void Step846()
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(R"(INSERT INTO "vat_rate" ("id", "rate", "description", "period_scope", "deleted") )"
                                R"(VALUES (:id, :rate, :description, :period_scope, 0))"));
    // The id is fixed rather than generated, so 9013 must not be taken by another rate.
    query.ParamByName("id").SetInteger(9013);
    query.ParamByName("rate").SetDouble(0);
    query.ParamByName("description").SetString(QStringLiteral("np"));
    query.ParamByName("period_scope").SetInteger(1);
    query.ExecSQL();
}

void Step847()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "bdo_kpo" ADD "sender_type" INTEGER, ADD "source_department_id" INTEGER, )"
                       R"(ADD "use_fixed_mass" SMALLINT, ADD "fixed_mass" DOUBLE PRECISION)"));
    AddForeignKey(QStringLiteral("bdo_kpo"), QStringLiteral("bdo_kpo_source_dep_id"),
                  QStringLiteral("source_department_id"), QStringLiteral("department"));
}

// source_department_id from Step847 is left out and stays NULL, because a foreign key column
// cannot hold a made-up value such as 0 or -1 without a matching department.
void Step848()
{
    FillAndVerify(QStringLiteral("bdo_kpo"), QStringLiteral(R"("sender_type"=-1, "use_fixed_mass"=0, "fixed_mass"=0)"),
                  QStringLiteral(R"("sender_type" IS NULL OR "use_fixed_mass" IS NULL OR "fixed_mass" IS NULL)"),
                  QStringLiteral("7.65:1"));
}

// The three columns stay NULL except in the entries that Step850 and Step851 classify, so code
// that reads them has to allow for NULL.
void Step849()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_keo_element" ADD "element_type" INTEGER, )"
                                    R"(ADD "given_type" INTEGER, ADD "collected_type" INTEGER)"));
}

// BDO entries linked to transfer entries (type 7) are handed-over entries.
void Step850()
{
    // For each BDO entry that a type 7 entry links to, element_type and given_type become 1 and
    // collected_type 0. Step851 is the counterpart for type 9.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "bdo_keo_element" AS bke SET bke."element_type"=1, bke."given_type"=1, bke."collected_type"=0 )"
        R"(WHERE bke."id" IN (SELECT "bdo_keo_element_id" FROM "keo_element" WHERE "bdo_keo_element_id" IS NOT NULL )"
        R"(AND "type"=7))"));
}

} // namespace

// Step841 must stay ahead of Step842 and Step843, and Step849 ahead of Step850, which writes its
// columns.
void TUpdate84x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("8.40"), QStringLiteral("8.41"), 3, Step841);
    RunUpdateStepWithRetry(QStringLiteral("8.41"), QStringLiteral("8.42"), 3, Step842);
    RunUpdateStepWithRetry(QStringLiteral("8.42"), QStringLiteral("8.43"), 3, Step843);
    RunUpdateStepWithRetry(QStringLiteral("8.43"), QStringLiteral("8.44"), 1, Step844);
    RunUpdateStepWithRetry(QStringLiteral("8.44"), QStringLiteral("8.45"), 1, Step845);
    RunUpdateStepWithRetry(QStringLiteral("8.45"), QStringLiteral("8.46"), 1, Step846);
    RunUpdateStepWithRetry(QStringLiteral("8.46"), QStringLiteral("8.47"), 1, Step847);
    RunUpdateStepWithRetry(QStringLiteral("8.47"), QStringLiteral("8.48"), 1, Step848);
    RunUpdateStepWithRetry(QStringLiteral("8.48"), QStringLiteral("8.49"), 1, Step849);
    RunUpdateStepWithRetry(QStringLiteral("8.49"), QStringLiteral("8.50"), 1, Step850);
}
