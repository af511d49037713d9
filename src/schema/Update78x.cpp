/*
 * Takes the schema from 7.80 to 7.90, mainly by linking contrahents and their departments to BDO
 * and by giving both transfer card tables the columns for their state in BDO. AddBdoCardState
 * serves both tables and is called twice, for "bdo_kpo" in Step784 and for "bdo_kpok" in Step790.
 * It needs the card tables to exist, along with "bdo_company" and "bdo_department", to which its
 * foreign keys point. The links are cleared once soon after they are added and again near the end,
 * that time with a condition.
 */
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step781()
{
    // Belongs to Step780, which adds the link for "contrahent" at the end of the previous group.
    ClearBdoLink(QStringLiteral("contrahent"), QStringLiteral("7.80:1"));
}

void Step782()
{
    AddBdoLink(QStringLiteral("contrah_dep"), QStringLiteral("bdo_department_id"),
               QStringLiteral("contrah_dep_bdo_department"), QStringLiteral("bdo_department"));
}

void Step783()
{
    // Follows Step782 directly, because the link it clears is added there.
    ClearBdoLink(QStringLiteral("contrah_dep"), QStringLiteral("7.65:1"));
}

// The state of a transfer card in BDO: its parties as BDO knows them and who
// did what when.
void AddBdoCardState(bool communal)
{
    const QString table = communal ? QStringLiteral("bdo_kpok") : QStringLiteral("bdo_kpo");
    // All columns go into one ALTER TABLE and have no default, so existing cards hold NULL in
    // them. The names are quoted, and the database matches quoted names letter for letter, so
    // queries must spell them exactly as they stand here.
    QString ddl =
        QStringLiteral(
            R"(ALTER TABLE "%1" ADD "status" INTEGER, ADD "bdo_id" VARCHAR(50), ADD "sender_company_id" VARCHAR(50), )"
            R"(ADD "sender_eup_id" VARCHAR(50), ADD "carrier_company_id" VARCHAR(50), ADD "receiver_company_id" VARCHAR(50), )"
            R"(ADD "receiver_eup_id" VARCHAR(50), ADD "sender_bdo_company_id" INTEGER, ADD "sender_bdo_eup_id" INTEGER, )"
            R"(ADD "carrier_bdo_company_id" INTEGER, ADD "receiver_bdo_company_id" INTEGER, ADD "receiver_bdo_eup_id" INTEGER, )"
            R"(ADD "confirmation_user" VARCHAR(100), ADD "confirmation_date" TIMESTAMP, ADD "approval_user" VARCHAR(100), )"
            R"(ADD "accepted_date" TIMESTAMP, ADD "acceptance_user" VARCHAR(100), ADD "is_revised" SMALLINT, )"
            R"(ADD "revised_at" TIMESTAMP, ADD "revision_number" INTEGER, ADD "revised_by" VARCHAR(100), )"
            R"(ADD "revised_mass" DOUBLE PRECISION, ADD "revised_wastecode_id" INTEGER, ADD "rejected_user" VARCHAR(100), )"
            R"(ADD "rejection_date" TIMESTAMP, ADD "withdrown_user" VARCHAR(100), ADD "withdrowal_date" TIMESTAMP, )"
            R"(ADD "transport_confiration_user" VARCHAR(100), ADD "transport_confiration_date" TIMESTAMP, )"
            R"(ADD "previous_status" INTEGER, ADD "last_modification_time" TIMESTAMP, )")
            .arg(table);
    // The common part ends with a comma, so each branch must add at least one column and must not
    // end with a comma itself. The two reclassification columns are in both branches; the others
    // belong to one table only.
    if (communal)
        ddl += QStringLiteral(R"(ADD "commune_area" VARCHAR(100), ADD "receipt_ending_time" TIMESTAMP, )"
                              R"(ADD "hazard_waste_reclass" SMALLINT, ADD "hazard_waste_reclass_desc" VARCHAR(255), )"
                              R"(ADD "corrected_mass" DOUBLE PRECISION)");
    else
        ddl += QStringLiteral(R"(ADD "disposal_method_id" INTEGER, ADD "certificate_number" VARCHAR(255), )"
                              R"(ADD "hazard_waste_reclass" SMALLINT, ADD "hazard_waste_reclass_desc" VARCHAR(255))");
    ExecuteUpdateSql(ddl);

    // Built as in CreateBdoTransferCards. The "bdo_" that follows the prefix keeps these names
    // apart from earlier ones: "bdo_kpo_bdo_carrier_id" here, "bdo_kpo_carrier_id" there.
    const QString prefix = table + QLatin1Char('_');
    AddForeignKey(table, prefix + QStringLiteral("bdo_sender_id"), QStringLiteral("sender_bdo_company_id"),
                  QStringLiteral("bdo_company"));
    AddForeignKey(table, prefix + QStringLiteral("bdo_sender_eup_id"), QStringLiteral("sender_bdo_eup_id"),
                  QStringLiteral("bdo_department"));
    AddForeignKey(table, prefix + QStringLiteral("bdo_carrier_id"), QStringLiteral("carrier_bdo_company_id"),
                  QStringLiteral("bdo_company"));
    AddForeignKey(table, prefix + QStringLiteral("bdo_receiver_id"), QStringLiteral("receiver_bdo_company_id"),
                  QStringLiteral("bdo_company"));
    AddForeignKey(table, prefix + QStringLiteral("bdo_receiver_eup_id"), QStringLiteral("receiver_bdo_eup_id"),
                  QStringLiteral("bdo_department"));
    // "disposal_method_id" is added only in the branch for "bdo_kpo", so on "bdo_kpok" this key
    // would name a column that does not exist.
    if (!communal)
        AddForeignKey(table, prefix + QStringLiteral("disposal_id"), QStringLiteral("disposal_method_id"),
                      QStringLiteral("disposal_method"));
    AddForeignKey(table, prefix + QStringLiteral("revised_wastecode_id"), QStringLiteral("revised_wastecode_id"),
                  QStringLiteral("wastecode"));
}

void Step784()
{
    AddBdoCardState(false);
}

void Step785()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_department" ADD "eup_id" VARCHAR(255))"));
}

void Step786()
{
    // Step761 created this column as the link from a department to its BDO company. From 7.86 on,
    // queries on "bdo_department" can no longer read it.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_department" DROP "bdo_company_id")"));
}

void Step787()
{
    // Step781 made this call without a condition; here one on "bdo_synchronized" is passed as
    // well. It has to be written with IS NULL, since a comparison with = NULL is never true in
    // SQL.
    ClearBdoLink(QStringLiteral("contrahent"), QStringLiteral("7.86:1"),
                 QStringLiteral(R"("bdo_synchronized" IS NULL)"));
}

void Step788()
{
    // The same call for "contrah_dep", which Step783 cleared without a condition.
    ClearBdoLink(QStringLiteral("contrah_dep"), QStringLiteral("7.87:1"),
                 QStringLiteral(R"("bdo_synchronized" IS NULL)"));
}

void Step789()
{
    // Gives "bdo_kpok" what Step777 gave "bdo_kpo"; the table itself dates from Step773.
    AddBdoSender(QStringLiteral("bdo_kpok"));
}

void Step790()
{
    AddBdoCardState(true);
}

} // namespace

void TUpdate78x::RunSteps()
{
    // Steps 784 and 790 run the same builder with opposite flags. A column added to the common
    // part of AddBdoCardState therefore reaches both tables, but only in databases that have not
    // yet passed these versions.
    RunUpdateStepWithRetry(QStringLiteral("7.80"), QStringLiteral("7.81"), 1, Step781);
    RunUpdateStepWithRetry(QStringLiteral("7.81"), QStringLiteral("7.82"), 1, Step782);
    RunUpdateStepWithRetry(QStringLiteral("7.82"), QStringLiteral("7.83"), 1, Step783);
    RunUpdateStepWithRetry(QStringLiteral("7.83"), QStringLiteral("7.84"), 1, Step784);
    RunUpdateStepWithRetry(QStringLiteral("7.84"), QStringLiteral("7.85"), 1, Step785);
    RunUpdateStepWithRetry(QStringLiteral("7.85"), QStringLiteral("7.86"), 1, Step786);
    RunUpdateStepWithRetry(QStringLiteral("7.86"), QStringLiteral("7.87"), 1, Step787);
    RunUpdateStepWithRetry(QStringLiteral("7.87"), QStringLiteral("7.88"), 1, Step788);
    RunUpdateStepWithRetry(QStringLiteral("7.88"), QStringLiteral("7.89"), 1, Step789);
    RunUpdateStepWithRetry(QStringLiteral("7.89"), QStringLiteral("7.90"), 1, Step790);
}
