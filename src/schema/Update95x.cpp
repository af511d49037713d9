/*
 * Takes the schema from 9.50 to 9.60, mainly by correcting values in "keo_element" and in the BDO
 * mirror tables it points to. Repaired dates flow from "bdo_kpok" to "bdo_keok_element" and from
 * there to "keo_element", so the two date helpers have to run in that order. They run once as the
 * separate steps 9.55 and 9.56, and once more together in 9.60.
 */
#include "UpdateBlocks.h"

namespace {

void Step951()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "ct_ld_tpp" ADD "letter_modified" SMALLINT;)"));
}

void Step952()
{
    // The column added by 9.51 has no default, so existing rows hold NULL until this gives them 0.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "ct_ld_tpp" SET "letter_modified"=0;)"));
}

// Receipts from BDO entries that BDO counts as collected from a person are
// plain receipts.
void Step953()
{
    // An entry of type 9 whose BDO row is missing or has another collected type stays type 9.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" ke SET ke."type"=2 WHERE ke."type"=9 AND EXISTS (SELECT 1 FROM "bdo_keo_element" bk WHERE bk."id"=ke."bdo_keo_element_id" AND bk."collected_type"=3);)"));
}

void Step954()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(UPDATE "keo_element" SET "community_mass"=0 WHERE "type"=7 AND "community_mass">0;)"));
}

// KPOK mirror entries without a real date take the card's acceptance date.
void RepairBdoKeokElementDates(const QString &before)
{
    // The cutoff replaces %1 inside the SQL quotes, so it must be a plain date literal such as
    // 2000-01-01. Entries with a NULL date fail the comparison and are left alone. If the card has
    // no acceptance date, the subquery yields NULL.
    ExecuteUpdateSql(
        QStringLiteral(
            R"(UPDATE "bdo_keok_element" e SET e."date"=(SELECT k."accepted_date" FROM "bdo_kpok" k WHERE k."id"=e."bdo_kpok_id") WHERE e."date"<'%1' AND e."bdo_kpok_id">0;)")
            .arg(before));
}

// Register entries taken from those mirror entries follow them.
void RepairKeoElementDatesFromKeok()
{
    // The cutoff here is fixed at 2000, whatever cutoff the mirror repair was given.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" e SET e."date"=(SELECT b."date" FROM "bdo_keok_element" b WHERE b."id"=e."bdo_keok_element_id") WHERE e."date"<'2000-01-01' AND e."bdo_keok_element_id">0;)"));
}

void Step955()
{
    RepairBdoKeokElementDates(QStringLiteral("2000-01-01"));
}

void Step956()
{
    RepairKeoElementDatesFromKeok();
}

// The sample company and department are not the user's BDO records.
void Step957()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(UPDATE "company" SET "bdo_synchronized"=0, "bdo_company_id"=NULL WHERE "id"=199998;)"));
}

void Step958()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(UPDATE "department" SET "bdo_synchronized"=0, "bdo_department_id"=NULL WHERE "id"=199999;)"));
}

// Communal entries taken from BDO are confirmed entries.
void Step959()
{
    // A changed row no longer has status 0, so repeating this update affects only entries that
    // still have it.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" SET "entry_status"=1 WHERE "type" IN (7,9,10) AND "entry_status"=0 AND "bdo_keok_element_id">0;)"));
}

void Step960()
{
    // The mirror goes first so that the register copies dates already repaired. The cutoff is
    // earlier than in 9.55: a mirror entry dated 1899-12-30 is repaired here, one dated 1950-05-01
    // is not.
    RepairBdoKeokElementDates(QStringLiteral("1900-01-01"));
    RepairKeoElementDatesFromKeok();
}

} // namespace

void TUpdate95x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("9.50"), QStringLiteral("9.51"), 3, [] { Step951(); });
    RunUpdateStepWithRetry(QStringLiteral("9.51"), QStringLiteral("9.52"), 3, [] { Step952(); });
    RunUpdateStepWithRetry(QStringLiteral("9.52"), QStringLiteral("9.53"), 3, [] { Step953(); });
    RunUpdateStepWithRetry(QStringLiteral("9.53"), QStringLiteral("9.54"), 3, [] { Step954(); });
    RunUpdateStepWithRetry(QStringLiteral("9.54"), QStringLiteral("9.55"), 3, [] { Step955(); });
    RunUpdateStepWithRetry(QStringLiteral("9.55"), QStringLiteral("9.56"), 3, [] { Step956(); });
    RunUpdateStepWithRetry(QStringLiteral("9.56"), QStringLiteral("9.57"), 3, [] { Step957(); });
    RunUpdateStepWithRetry(QStringLiteral("9.57"), QStringLiteral("9.58"), 3, [] { Step958(); });
    RunUpdateStepWithRetry(QStringLiteral("9.58"), QStringLiteral("9.59"), 3, [] { Step959(); });
    RunUpdateStepWithRetry(QStringLiteral("9.59"), QStringLiteral("9.60"), 3, [] { Step960(); });
}
