/*
 * Takes the schema from 9.00 to 9.10. The first steps build linked transport tables, each later
 * one pointing to the one before it, so they can be created only in this order. A message table
 * and the change of BDO cards from 2020 to 2021 follow. The last steps carry card numbers into
 * received entries, change the type of some entries and then carry the numbers again, because the
 * copying selects by type.
 */
#include "UpdateBlocks.h"
#include "UpdateKeoSync.h"
#include "UpdateRates.h"
#include "UpdateStepSql.h"

namespace {

void Step901()
{
    // DATE is a reserved word in Firebird, so the "date" column can be named only in double
    // quotes.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_ld_tpp" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "company_id" INTEGER,
  "department_id" INTEGER,
  "carrier_id" INTEGER,
  "number" VARCHAR(20),
  "used" SMALLINT DEFAULT 0 NOT NULL,
  "car_number" VARCHAR(255),
  "shop_list" VARCHAR(100),
  "date" DATE,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    AddStepForeignKeys("ct_ld_tpp", {{"ct_ld_tpp_comapny", "company_id", "company"},
                                     {"ct_ld_tpp_department", "department_id", "department"},
                                     {"ct_ld_tpp_carrier_id", "carrier_id", "contrahent"}});
}

void Step902()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_ld_transport" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "department_id" INTEGER,
  "carrier_id" INTEGER,
  "ld_tpp_id" INTEGER,
  "period_id" INTEGER,
  "car_number" VARCHAR(255),
  "date" TIMESTAMP,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // Links to the table of Step901. The transport has a car_number and carrier of its own, so
    // these can differ from those of the linked ct_ld_tpp row.
    AddStepForeignKeys("ct_ld_transport", {{"ct_ld_transport_department", "department_id", "department"},
                                           {"ct_ld_transport_carrier_id", "carrier_id", "contrahent"},
                                           {"ct_ld_tpp_id", "ld_tpp_id", "ct_ld_tpp"},
                                           {"ct_ld_transport_period_id", "period_id", "period"}});
}

void Step903()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_ld_transfer" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "department_id" INTEGER,
  "transport_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    AddStepForeignKeys("ct_ld_transfer", {{"ct_ld_transfer_department", "department_id", "department"},
                                          {"ct_ld_transfer_transport", "transport_id", "ct_ld_transport"}});
}

void Step904()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "ct_ld_wastecode_transfer" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "bdo_kpo_id" INTEGER,
  "transfer_id" INTEGER,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // Joins bdo_kpo to ct_ld_transfer, so one transfer can have several cards through several
    // rows.
    AddStepForeignKeys("ct_ld_wastecode_transfer", {{"ct_ld_transfer_wsc_bdo_kpo", "bdo_kpo_id", "bdo_kpo"},
                                                    {"ct_ld_transfer__wsc_transfer", "transfer_id", "ct_ld_transfer"}});
}

void Step905()
{
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "news" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "date" TIMESTAMP,
  "subject" VARCHAR(100),
  "message" VARCHAR(500),
  "message_id" INTEGER,
  "user_id" INTEGER,
  "readed" SMALLINT DEFAULT 0 NOT NULL,
  "deleted" SMALLINT DEFAULT 0 NOT NULL);)"));
    // The "readed" mark sits in the same row as user_id, so a message for two users needs two rows
    // if each is to be marked separately.
    AddStepForeignKeys("news", {{"news_to_user", "user_id", "user"}});
}

void Step906()
{
    // Step934 makes the same call with the same pair of years for the Keo cards.
    RollOverBdoCards(TBdoCardTable::Kpo, QStringLiteral("2020"), QStringLiteral("2021"));
    RollOverBdoCards(TBdoCardTable::Kpok, QStringLiteral("2020"), QStringLiteral("2021"));
}

// Card numbers of received BDO entries, then of the KEO receipts taken from them.
void CopyReceivedCardNumbers()
{
    // This update must come first, because the next one reads card_number from these rows. Only an
    // empty text is filled: a number already present is kept, and NULL does not match ''. Where
    // bdo_kpo has no row with the linked id, the subquery yields NULL.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "bdo_keo_element" bke SET bke."card_number"=(SELECT bk."number" FROM "bdo_kpo" bk WHERE bk."id"=bke."bdo_kpo_id") WHERE bke."element_type"=3 AND bke."collected_type"=1 AND bke."card_number"='';)"));
    // If the update above set card_number to "A1", a type 9 entry linked to that row and holding
    // an empty received_card now gets "A1" as well.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" ke SET ke."received_card"=(SELECT bke."card_number" FROM "bdo_keo_element" bke WHERE bke."id"=ke."bdo_keo_element_id") WHERE ke."type"=9 AND ke."bdo_keo_element_id">0 AND ke."received_card"='';)"));
}

void Step907()
{
    // In keo_element this first pass reaches only the entries that already have type 9.
    CopyReceivedCardNumbers();
}

// Transfer-card entries that BDO knows as receipts become receipts from a card (type 9).
void Step908()
{
    // The pair element_type 3 and collected_type 1 is the one CopyReceivedCardNumbers also tests.
    // A type 7 entry linked to any other pair, or to no BDO entry, keeps its type.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" k SET k."type"=9 WHERE k."type"=7 AND k."id" IN (SELECT ke."id" FROM "keo_element" ke LEFT JOIN "bdo_keo_element" be ON ke."bdo_keo_element_id"=be."id" WHERE be."element_type"=3 AND be."collected_type"=1);)"));
}

void Step909()
{
    // Entries changed by Step908 were still type 7 during the first pass and were passed over; now
    // they match type 9 and can get their number. Entries that received a number before are no
    // longer empty and are skipped, so repeating the copy does not overwrite them.
    CopyReceivedCardNumbers();
}

void Step910()
{
    MarkSyncOfEntriesWithBdoId(0, -1);
}

} // namespace

// Step907 to Step909 must stay in this order, since the second copy has a purpose only after the
// change of type.
void TUpdate90x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("9.00"), QStringLiteral("9.01"), 1, Step901);
    RunUpdateStepWithRetry(QStringLiteral("9.01"), QStringLiteral("9.02"), 1, Step902);
    RunUpdateStepWithRetry(QStringLiteral("9.02"), QStringLiteral("9.03"), 1, Step903);
    RunUpdateStepWithRetry(QStringLiteral("9.03"), QStringLiteral("9.04"), 1, Step904);
    RunUpdateStepWithRetry(QStringLiteral("9.04"), QStringLiteral("9.05"), 1, Step905);
    RunUpdateStepWithRetry(QStringLiteral("9.05"), QStringLiteral("9.06"), 1, Step906);
    RunUpdateStepWithRetry(QStringLiteral("9.06"), QStringLiteral("9.07"), 1, Step907);
    RunUpdateStepWithRetry(QStringLiteral("9.07"), QStringLiteral("9.08"), 1, Step908);
    RunUpdateStepWithRetry(QStringLiteral("9.08"), QStringLiteral("9.09"), 1, Step909);
    RunUpdateStepWithRetry(QStringLiteral("9.09"), QStringLiteral("9.10"), 1, Step910);
}
