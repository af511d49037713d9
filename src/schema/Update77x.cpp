/*
 * Takes the schema from 7.70 to 7.80: it completes the 2019 substance fees, creates the local
 * tables for both kinds of BDO transfer card and adds BDO numbers, ids and links to existing
 * tables. One builder, CreateBdoTransferCards, makes both card tables, and its flag selects the
 * few columns in which they differ. The remaining steps are small and depend on order, as a column
 * has to exist before a later step can fill it. RunSteps fixes that order through the version
 * pairs.
 */
#include "FbQuery.h"
#include "ProgramUtils.h"
#include "UpdateBlocks.h"
#include "UpdateRates.h"
#include "UpdateSchemaUtils.h"

namespace {

// Level-1 substances that still have no 2019 rate take their parent's.
void Step771()
{
    // The copy comes first and the check after it, both for the same year, so the check sees the
    // fees already filled in.
    CopyMissingParentSubstanceFees(QStringLiteral("2019"));
    CheckParentSubstanceFees(QStringLiteral("2019"), QStringLiteral("6.39:2"));
}

// The local copy of BDO transfer cards ("bdo_kpo") and of communal ones
// ("bdo_kpok"), which share most columns.
void CreateBdoTransferCards(bool communal)
{
    const QString table = communal ? QStringLiteral("bdo_kpok") : QStringLiteral("bdo_kpo");
    // The statement is put together from pieces, and only this first one holds the %1 for the
    // table name. Each piece except the last ends with a comma, so an optional piece can be left
    // out without breaking the list. A new piece must do the same.
    QString ddl = QStringLiteral(R"(CREATE TABLE "%1" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "company_id" INTEGER,
        "department_id" INTEGER,
        "receiver_department_id" INTEGER,
        "contrahent_id" INTEGER,
        "contrahent_department_id" INTEGER,
        "carrier_id" INTEGER,
        "period_id" INTEGER,
        "receiver_type" INTEGER,
        "role" INTEGER,)")
                      .arg(table);
    // "mode" exists only in "bdo_kpok". In turn, "service_produced" and "service_comment" exist
    // only in "bdo_kpo", so queries meant for both tables cannot name these three columns.
    if (communal)
        ddl += QStringLiteral(R"(
        "mode" INTEGER,)");
    ddl += QStringLiteral(R"(
        "number" VARCHAR(255),
        "planned_date" TIMESTAMP,
        "approved_date" TIMESTAMP,
        "transport_date" TIMESTAMP,
        "wastecode_id" INTEGER,
        "is_ex" SMALLINT DEFAULT 0 NOT NULL,
        "ex_description" VARCHAR(255),
        "mass" DOUBLE PRECISION,
        "car_number" VARCHAR(255),
        "transport_type" INTEGER,
        "commited" SMALLINT DEFAULT 0 NOT NULL,
        "recycling_method_id" INTEGER,
        "comment" VARCHAR(255),
        "additional_info" VARCHAR(255),)");
    if (!communal)
        ddl += QStringLiteral(R"(
        "service_produced" SMALLINT DEFAULT 0 NOT NULL,)");
    ddl += QStringLiteral(R"(
        "commune_id" INTEGER,
        "poviat_id" INTEGER,
        "voivodship_id" INTEGER,)");
    if (!communal)
        ddl += QStringLiteral(R"(
        "service_comment" VARCHAR(255),)");
    // The last piece has no trailing comma and closes the bracket opened in the first one.
    ddl += QStringLiteral(R"(
        "deleted" SMALLINT DEFAULT 0 NOT NULL))");
    ExecuteUpdateSql(ddl);

    // The table name goes in front of each key name to keep the two sets apart: "bdo_kpo_company"
    // for one table and "bdo_kpok_company" for the other.
    const QString prefix = table + QLatin1Char('_');
    AddForeignKey(table, prefix + QStringLiteral("company"), QStringLiteral("company_id"), QStringLiteral("company"));
    AddForeignKey(table, prefix + QStringLiteral("department"), QStringLiteral("department_id"),
                  QStringLiteral("department"));
    // "receiver_department_id" is a column of both tables, but only "bdo_kpo" ties it to
    // "department".
    if (!communal)
        AddForeignKey(table, prefix + QStringLiteral("department_rec"), QStringLiteral("receiver_department_id"),
                      QStringLiteral("department"));
    AddForeignKey(table, prefix + QStringLiteral("contrahent_id"), QStringLiteral("contrahent_id"),
                  QStringLiteral("contrahent"));
    AddForeignKey(table, prefix + QStringLiteral("contrahent_dep_id"), QStringLiteral("contrahent_department_id"),
                  QStringLiteral("contrah_dep"));
    // The carrier is a row of "contrahent" too, so a card can refer to that table twice, through
    // "contrahent_id" and "carrier_id".
    AddForeignKey(table, prefix + QStringLiteral("carrier_id"), QStringLiteral("carrier_id"),
                  QStringLiteral("contrahent"));
    AddForeignKey(table, prefix + QStringLiteral("period_id"), QStringLiteral("period_id"), QStringLiteral("period"));
    AddForeignKey(table, prefix + QStringLiteral("wastecode_id"), QStringLiteral("wastecode_id"),
                  QStringLiteral("wastecode"));
    AddForeignKey(table, prefix + QStringLiteral("rmethod_id"), QStringLiteral("recycling_method_id"),
                  QStringLiteral("recycling_method"));
    AddForeignKey(table, prefix + QStringLiteral("commune_id"), QStringLiteral("commune_id"),
                  QStringLiteral("adm_commune"));
    AddForeignKey(table, prefix + QStringLiteral("poviat_id"), QStringLiteral("poviat_id"),
                  QStringLiteral("adm_poviat"));
    AddForeignKey(table, prefix + QStringLiteral("voivodship_id"), QStringLiteral("voivodship_id"),
                  QStringLiteral("adm_voivodship"));
}

void Step772()
{
    CreateBdoTransferCards(false);
}

void Step773()
{
    CreateBdoTransferCards(true);
}

void Step774()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "department" ADD "bdo_number" VARCHAR(255))"));
}

void Step775()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "contrah_dep" ADD "bdo_number" VARCHAR(255))"));
}

void Step776()
{
    // "role" was created in Step772 without a default, so existing cards may hold NULL there. Only
    // "bdo_kpo" is filled.
    FillAndVerify(QStringLiteral("bdo_kpo"), QStringLiteral(R"("role"=0)"), QStringLiteral(R"("role" IS NULL)"),
                  QStringLiteral("7.75:1"));
}

void Step777()
{
    // Needs the table from Step772. "bdo_kpok" gets the same call later, in Step789.
    AddBdoSender(QStringLiteral("bdo_kpo"));
}

void Step778()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "wastecode" ADD "bdo_id" INTEGER)"));
}

// BDO's own id of each waste code, found by the code as printed ("01 03 04*").
void Step779()
{
    TFbQuery &query = UpdateSql();
    // The text is set once, and the loop only binds new values and executes again. "bdo_id" was
    // added one step earlier, in Step778.
    query.SetSQL(QStringLiteral(R"(UPDATE "wastecode" SET "bdo_id"=:bdo_id WHERE "code"=:code;)"));
    for (const QString &line : ReadResourceLines(QStringLiteral("BDO_WASTECODE"))) {
        // Declared inside the loop, so each line starts with an empty list and no field is carried
        // over from the line before.
        QStringList fields;
        DelimitedTextToList(QLatin1Char(','), line, fields);
        // The first field is BDO's id and the second the printed code. value() returns an empty
        // string when a field is absent, where indexing would go out of range.
        query.ParamByName("bdo_id").SetInteger(ResourceInteger(fields.value(0), QStringLiteral("BDO_WASTECODE")));
        query.ParamByName("code").SetString(fields.value(1));
        // A code that is not in "wastecode" updates no row and raises no error. Waste codes that
        // the resource does not list keep a NULL "bdo_id".
        query.ExecSQL();
    }
}

void Step780()
{
    // The new link is cleared by Step781, the first step of the next group.
    AddBdoLink(QStringLiteral("contrahent"), QStringLiteral("bdo_company_id"), QStringLiteral("contrahent_bdo_company"),
               QStringLiteral("bdo_company"));
}

} // namespace

void TUpdate77x::RunSteps()
{
    // Steps 772 and 773 create the card tables that the later card steps extend. Step779 must stay
    // behind Step778, whose column it fills.
    RunUpdateStepWithRetry(QStringLiteral("7.70"), QStringLiteral("7.71"), 1, Step771);
    RunUpdateStepWithRetry(QStringLiteral("7.71"), QStringLiteral("7.72"), 1, Step772);
    RunUpdateStepWithRetry(QStringLiteral("7.72"), QStringLiteral("7.73"), 1, Step773);
    RunUpdateStepWithRetry(QStringLiteral("7.73"), QStringLiteral("7.74"), 1, Step774);
    RunUpdateStepWithRetry(QStringLiteral("7.74"), QStringLiteral("7.75"), 1, Step775);
    RunUpdateStepWithRetry(QStringLiteral("7.75"), QStringLiteral("7.76"), 1, Step776);
    RunUpdateStepWithRetry(QStringLiteral("7.76"), QStringLiteral("7.77"), 1, Step777);
    RunUpdateStepWithRetry(QStringLiteral("7.77"), QStringLiteral("7.78"), 1, Step778);
    RunUpdateStepWithRetry(QStringLiteral("7.78"), QStringLiteral("7.79"), 3, Step779);
    RunUpdateStepWithRetry(QStringLiteral("7.79"), QStringLiteral("7.80"), 1, Step780);
}
