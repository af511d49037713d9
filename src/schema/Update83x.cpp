/*
 * Takes the schema from 8.30 to 8.40. It links BDO register entries to their transfer cards, then
 * repairs stored data: entries with the zero date, records with the wrong commune and contractors
 * marked as deleted while still in use. The last steps add columns to contractors and products.
 * The commune repair looks for the values that Step805 wrote, so it depends on that step having
 * run.
 */
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

namespace {

void Step831()
{
    FillAndVerify(QStringLiteral("bdo_kpok"), QStringLiteral(R"("keok_mass"=0)"),
                  QStringLiteral(R"("keok_mass" IS NULL)"), QStringLiteral("7.65:1"));
}

// The link points at the local integer id of bdo_kpo, while the kpo_id column of the same table
// holds text.
void Step832()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_keo_element" ADD "bdo_kpo_id" INTEGER)"));
    AddForeignKey(QStringLiteral("bdo_keo_element"), QStringLiteral("bdo_keo_element_bdo_kpo"),
                  QStringLiteral("bdo_kpo_id"), QStringLiteral("bdo_kpo"));
}

void Step833()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "bdo_keok_element" ADD "bdo_kpok_id" INTEGER)"));
    AddForeignKey(QStringLiteral("bdo_keok_element"), QStringLiteral("bdo_keok_element_bdo_kpok"),
                  QStringLiteral("bdo_kpok_id"), QStringLiteral("bdo_kpok"));
}

// Register entries dated the zero date that are linked to a BDO entry are
// deleted together with that entry; other zero-dated entries stay.
void Step834()
{
    TFbQuery &query = UpdateSql();
    // Deleting means setting "deleted" to -1; the rows stay in the table. Both tables have a
    // "date" column, and the one in the subselect is that of keo_element, so the date of the BDO
    // entry plays no part.
    query.SetSQL(QStringLiteral(R"(UPDATE "bdo_keo_element" SET "deleted" = -1 WHERE "id" IN (SELECT )"
                                R"("bdo_keo_element_id" FROM "keo_element" WHERE "date"=:zero_date AND )"
                                R"("bdo_keo_element_id" IS NOT NULL))"));
    // The parameter is a date with time, so the zero date is passed as midnight.
    query.ParamByName("zero_date").SetDateTime(QDateTime(SchemaZeroDate(), QTime(0, 0)));
    query.ExecSQL();
    // Marks the register entries themselves, by the same date and link. Neither update changes
    // those columns, so the two select matching pairs and can be repeated with the same result.
    // The new statement needs its parameter set again.
    query.SetSQL(QStringLiteral(
        R"(UPDATE "keo_element" SET "deleted" = -1 WHERE "date"=:zero_date AND "bdo_keo_element_id" IS NOT NULL)"));
    query.ParamByName("zero_date").SetDateTime(QDateTime(SchemaZeroDate(), QTime(0, 0)));
    query.ExecSQL();
}

// The tables of Step805 except adm_pna. Each must have voivodship_id, poviat_id and commune_id,
// because the statements below use all three.
const char *const kCommuneTables[] = {"commune_info", "company", "department", "contrahent", "contrah_dep", "soil"};

// A commune stored with the wrong poviat becomes the commune of that name in
// the right one, in every table that stores a commune.
void MoveCommuneRecords(const char *templateSql)
{
    // The template must contain the word table_name, which is replaced wherever it occurs, so one
    // call runs six updates, from commune_info to soil. It is read as Latin-1, so other letters
    // would come out wrong.
    for (const char *table : kCommuneTables)
        ExecuteUpdateSql(QString::fromLatin1(templateSql).replace(QLatin1String("table_name"), QLatin1String(table)));
}

void Step835()
{
    // Step805 gave records of commune 1340 the poviat 169. Those in voivodship 11 now become
    // poviat 139 and commune 2884, while those in another voivodship stay as they are. A changed
    // row no longer matches, so a second run does nothing.
    MoveCommuneRecords(R"(UPDATE "table_name" SET "poviat_id"=139, "commune_id"=2884 WHERE "voivodship_id"=11 )"
                       R"(AND "poviat_id"=169 AND "commune_id"=1340;)");
}

// The same repair for the pair 342 and 815 from Step805, limited to voivodship 9.
void Step836()
{
    MoveCommuneRecords(R"(UPDATE "table_name" SET "poviat_id"=149, "commune_id"=2948 WHERE "voivodship_id"=9 )"
                       R"(AND "poviat_id"=342 AND "commune_id"=815;)");
}

// Contractors that an undeleted selective-collection receipt names are not
// deleted.
void Step837()
{
    // The "deleted" in the subselect belongs to pszok_collect, so only receipts that still count
    // bring a contractor back. Contractors without such a receipt keep -1.
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "contrahent" SET "deleted"=0 WHERE "deleted"=-1 AND "id" IN )"
                                    R"((SELECT "contrahent_id" FROM "pszok_collect" WHERE "deleted"=0))"));
}

void Step838()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "contrahent" ADD "nip_ue" VARCHAR(20))"));
}

void Step839()
{
    ExecuteUpdateSql(
        QStringLiteral(R"(ALTER TABLE "product" ADD "article_name" VARCHAR(250), ADD "vat_rate_id" INTEGER, )"
                       R"(ADD "vat_ex_id" INTEGER, ADD "price_type" INTEGER, )"
                       R"(ADD "invoice_unit_price" DOUBLE PRECISION)"));
}

// Fills three of the five columns from Step839; vat_rate_id and vat_ex_id stay NULL, meaning that
// no rate or exemption is chosen. A NULL in one of the three resets all of them.
void Step840()
{
    FillAndVerify(QStringLiteral("product"),
                  QStringLiteral(R"("article_name"='', "price_type"=0, "invoice_unit_price"=0)"),
                  QStringLiteral(R"("article_name" IS NULL OR "price_type" IS NULL OR "invoice_unit_price" IS NULL)"),
                  QStringLiteral("8.15:1"));
}

} // namespace

// Step831 has to stay first, since it fills the column that TUpdate82x added last.
void TUpdate83x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("8.30"), QStringLiteral("8.31"), 1, Step831);
    RunUpdateStepWithRetry(QStringLiteral("8.31"), QStringLiteral("8.32"), 1, Step832);
    RunUpdateStepWithRetry(QStringLiteral("8.32"), QStringLiteral("8.33"), 1, Step833);
    RunUpdateStepWithRetry(QStringLiteral("8.33"), QStringLiteral("8.34"), 1, Step834);
    RunUpdateStepWithRetry(QStringLiteral("8.34"), QStringLiteral("8.35"), 1, Step835);
    RunUpdateStepWithRetry(QStringLiteral("8.35"), QStringLiteral("8.36"), 1, Step836);
    RunUpdateStepWithRetry(QStringLiteral("8.36"), QStringLiteral("8.37"), 1, Step837);
    RunUpdateStepWithRetry(QStringLiteral("8.37"), QStringLiteral("8.38"), 1, Step838);
    RunUpdateStepWithRetry(QStringLiteral("8.38"), QStringLiteral("8.39"), 3, Step839);
    RunUpdateStepWithRetry(QStringLiteral("8.39"), QStringLiteral("8.40"), 3, Step840);
}
