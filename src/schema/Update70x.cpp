/*
 * Takes the database from version 7.00 to 7.10. The largest part is Step704, which turns communal
 * receipts into transfer cards: it reads the rows into TCommunalReceipt records, inserts a card
 * for each, then links the register entries to the cards. Step701 and Step702 must come before it,
 * since its query joins "pszok_collect" through "pszok_collect_id". The later steps add columns
 * and keys, mainly for waste movements, and maintain VAT rates.
 */
#include "FbQuery.h"
#include "UpdateBlocks.h"
#include "UpdateSchemaUtils.h"

#include <vector>

namespace {

void Step701()
{
    // Department, contrahent and period are required, while the commune may be missing, so Step704
    // has to cope with an empty commune.
    ExecuteUpdateSql(QStringLiteral(R"(CREATE TABLE "pszok_collect" (
        "id" INTEGER NOT NULL PRIMARY KEY,
        "department_id" INTEGER NOT NULL,
        "commune_id" INTEGER,
        "contrahent_id" INTEGER NOT NULL,
        "period_id" INTEGER NOT NULL,
        "number" VARCHAR(100),
        "date" DATE,
        "mass" DOUBLE PRECISION,
        "comment" VARCHAR(255),
        "deleted" SMALLINT DEFAULT 0 NOT NULL))"));
    const QString table = QStringLiteral("pszok_collect");
    AddForeignKey(table, QStringLiteral("pszok_collect_department"), QStringLiteral("department_id"),
                  QStringLiteral("department"));
    AddForeignKey(table, QStringLiteral("pszok_collect_commune"), QStringLiteral("commune_id"),
                  QStringLiteral("adm_commune"));
    AddForeignKey(table, QStringLiteral("pszok_collect_contrahent"), QStringLiteral("contrahent_id"),
                  QStringLiteral("contrahent"));
    AddForeignKey(table, QStringLiteral("pszok_collect_period"), QStringLiteral("period_id"), QStringLiteral("period"));
}

void Step702()
{
    // Old entries keep NULL here, which the foreign key accepts and which makes the LEFT JOIN in
    // Step704 necessary.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "keo_element" ADD "pszok_collect_id" INTEGER)"));
    AddForeignKey(QStringLiteral("keo_element"), QStringLiteral("fk_pszok_collect_keo_element"),
                  QStringLiteral("pszok_collect_id"), QStringLiteral("pszok_collect"));
}

void Step703()
{
    ExecuteUpdateSql(QStringLiteral(R"(UPDATE "wastecode" SET "communal"=-1 WHERE "id"=3685)"));
    // An UPDATE on a missing id changes nothing and reports no error; the count of 1 proves that
    // row 3685 exists and is marked.
    VerifyRateTableRows(QStringLiteral(R"(SELECT COUNT(*) AS c FROM "wastecode" WHERE "id"=3685 AND "communal"=-1)"), 1,
                        QStringLiteral("7.02:1"));
}

// One communal receipt entry and the card it becomes.
struct TCommunalReceipt
{
    // In the ids of this record 0 stands for NULL in the database. This one is the "keo_element"
    // row that is updated at the end.
    int entryId = 0;
    QString receiptNumber;
    QDateTime date;
    double receivedMass = 0;
    int wastecodeId = 0;
    int departmentId = 0;
    int periodId = 0;
    // Not an existing card: a fresh number drawn from the generator by the SELECT, used for the
    // insert and again for the link.
    int kpoId = 0;
    // Contrahent and commune, like the receipt number, come from "pszok_collect" and are missing
    // when the entry has no such row.
    int contrahentId = 0;
    int communeId = 0;
};

// Counterpart of the reading side, where NULL becomes 0: an id of 17 is bound, an id of 0 leaves
// the parameter unset.
void SetReference(TFbQuery &query, const char *name, int id)
{
    // A reference the receipt does not hold stays NULL.
    if (id > 0)
        query.ParamByName(QLatin1String(name)).SetInteger(id);
}

// Receipts of type 2 on communal register cards become receipts on local
// transfer cards (type 9), one new card each, dated and numbered like the
// receipt.
void Step704()
{
    TFbQuery &query = UpdateSql();
    // gen_id raises the generator by 1 for a returned row, so a receipt has its card id before
    // anything is written. Generators stand outside transactions, so a failed run leaves a gap in
    // the numbers rather than a duplicate. The test on "keo" in WHERE drops entries without a
    // register card despite the LEFT JOIN; entries without "pszok_collect" stay in.
    query.SetSQL(QStringLiteral(
        R"(SELECT ke."id" AS ke_id, ke."date" AS ke_date, ke."received_mass" AS ke_received_mass, )"
        R"(keo."wastecode_id" AS keo_wastecode_id, dep."id" AS dep_id, keo."period_id" AS period_id, )"
        R"(gen_id("GUID",1) AS kpo_id, pc."contrahent_id" AS contrahent_id, pc."number" AS received_card, )"
        R"(pc."commune_id" FROM "keo_element" AS ke LEFT JOIN "keo" AS keo ON ke."keo_id" = keo."id" )"
        R"(LEFT JOIN "department" AS dep ON keo."department_id" = dep."id" )"
        R"(LEFT JOIN "pszok_collect" AS pc ON ke."pszok_collect_id" = pc."id" )"
        R"(WHERE ke."type"=2 AND keo."communal_keo_type"=1;)"));
    query.Open();
    std::vector<TCommunalReceipt> receipts;
    // Reads the current row of the query, which it holds by reference; the 0 it returns for NULL
    // is what SetReference later skips.
    const auto integer = [&query](const char *field) {
        const TFbField value = query.FieldByName(QLatin1String(field));
        return value.IsNull() ? 0 : value.AsInteger();
    };
    while (!query.Eof()) {
        TCommunalReceipt receipt;
        receipt.entryId = integer("ke_id");
        receipt.receiptNumber = query.FieldByName("received_card").AsString();
        const TFbField date = query.FieldByName("ke_date");
        // A missing date becomes the schema's zero date at midnight, since the value is bound
        // without a test below.
        receipt.date = date.IsNull() ? QDateTime(SchemaZeroDate(), QTime(0, 0)) : date.AsDateTime();
        const TFbField mass = query.FieldByName("ke_received_mass");
        receipt.receivedMass = mass.IsNull() ? 0.0 : mass.AsDouble();
        receipt.wastecodeId = integer("keo_wastecode_id");
        receipt.departmentId = integer("dep_id");
        receipt.periodId = integer("period_id");
        receipt.kpoId = integer("kpo_id");
        receipt.contrahentId = integer("contrahent_id");
        receipt.communeId = integer("commune_id");
        receipts.push_back(receipt);
        query.Next();
    }
    // The same query object runs the inserts, so the result is read to the end and closed first.
    query.Close();
    if (receipts.empty())
        return;

    // The commune settings of the card: the first when a department keeps
    // several for one commune (a sub-select of more rows would stop the
    // upgrade for good).
    const QString insert = QStringLiteral(
        R"(INSERT INTO "kpo" ("id", "number", "department_id", "wastecode_id", "period_id", "date", "signature_date", )"
        R"("mass", "dry_mass", "transport_type", "deleted", "kpo_type", "receipt", "contrahent_id", "dest", "commited", )"
        R"("monthly", "month", "print_comment", "zseie", "no_obligation", "custom_owner", )"
        R"("has_warehouse_document_element", "car_number", "car_number_names", "own_number", "comment", )"
        R"("custom_owner_address", "dpu_bag_date", "cf_price", "print_sum", "communal", "dpu_receipt", "kpo_origin", )"
        R"("received_from_dpu_collector", "car_battery", "battery_from_owner", "owner_data_type", "commune_info_id") )"
        R"(VALUES (:id, :number, :department_id, :wastecode_id, :period_id,  :date, :signature_date, :mass, :dry_mass, )"
        R"(:transport_type, :deleted, :kpo_type,  0, :contrahent_id, :dest, 0, :monthly, :month, 0, :zseie, -1, 0, 0, )"
        R"('', '', '', '', '', :dpu_bag_date, 0, 0, 0, 0, :kpo_origin, 0, 0, 0, 0, )"
        R"((SELECT MIN("id") FROM "commune_info" WHERE "commune_id"=:ci_commune_id AND "department_id"=:ci_dep_id )"
        R"(AND "deleted"=0)))");
    // The values are matched to the 39 columns by position: the -1, for instance, lands on
    // "no_obligation". The sub-select gives NULL when no commune settings fit or the receipt has
    // no commune; with settings 12 and 15 it takes 12.
    for (const TCommunalReceipt &receipt : receipts) {
        // Set again for each receipt, because a parameter that SetReference skips must not carry
        // the value of the receipt before.
        query.SetSQL(insert);
        query.ParamByName("id").SetInteger(receipt.kpoId);
        query.ParamByName("number").SetString(receipt.receiptNumber);
        SetReference(query, "department_id", receipt.departmentId);
        // The department is bound a second time under another name for the sub-select that finds
        // the commune settings.
        SetReference(query, "ci_dep_id", receipt.departmentId);
        SetReference(query, "wastecode_id", receipt.wastecodeId);
        SetReference(query, "period_id", receipt.periodId);
        query.ParamByName("date").SetDateTime(receipt.date);
        query.ParamByName("signature_date").SetDateTime(receipt.date);
        query.ParamByName("mass").SetDouble(receipt.receivedMass);
        query.ParamByName("dry_mass").SetDouble(0);
        query.ParamByName("transport_type").SetInteger(1);
        query.ParamByName("deleted").SetBoolean(false);
        query.ParamByName("monthly").SetBoolean(false);
        query.ParamByName("zseie").SetBoolean(false);
        query.ParamByName("kpo_type").SetInteger(1);
        query.ParamByName("dest").SetString(QString());
        query.ParamByName("month").SetString(QString());
        SetReference(query, "contrahent_id", receipt.contrahentId);
        SetReference(query, "ci_commune_id", receipt.communeId);
        query.ParamByName("dpu_bag_date").SetDateTime(QDateTime(SchemaZeroDate(), QTime(0, 0)));
        query.ParamByName("kpo_origin").SetInteger(5);
        query.ExecSQL();
    }
    // The cards are inserted by now, so no entry is pointed to a missing one. The new type 9 takes
    // the entry out of the type 2 filter, so a later run of the query would not pick it up again.
    for (const TCommunalReceipt &receipt : receipts) {
        query.SetSQL(QStringLiteral(R"(UPDATE "keo_element" SET "kpo_id"=:kpo_id, "type"=9 WHERE "id"=:id)"));
        query.ParamByName("kpo_id").SetInteger(receipt.kpoId);
        query.ParamByName("id").SetInteger(receipt.entryId);
        query.ExecSQL();
    }
}

void Step705()
{
    // The two id columns come without foreign keys; Step710 adds those and therefore has to run
    // later.
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "waste_moving_element" ADD "element_type" INTEGER, )"
                                    R"(ADD "kep_managed_id" INTEGER, ADD "kezseie_managed_id" INTEGER)"));
}

void Step706()
{
    FillAndVerify(QStringLiteral("waste_moving_element"), QStringLiteral(R"("element_type"=0)"),
                  QStringLiteral(R"("element_type" IS NULL)"), QStringLiteral("7.05:1"));
}

// The reverse-charge VAT rate and its exemption.
void Step707()
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(R"(INSERT INTO "vat_rate" ("id", "rate", "description", "period_scope", "deleted") )"
                                R"(VALUES (:id, :rate, :description, :period_scope, 0))"));
    query.ParamByName("id").SetInteger(9012);
    query.ParamByName("rate").SetDouble(0);
    query.ParamByName("description").SetString(QStringLiteral("o.o."));
    query.ParamByName("period_scope").SetInteger(1);
    query.ExecSQL();
    // The exemption refers to rate 9012 through "vat_rate_id", so the rate is inserted first.
    query.SetSQL(QStringLiteral(R"(INSERT INTO "vat_ex" ("id", "short_name", "description", "vat_rate_id", "deleted") )"
                                R"(VALUES (:id, :short_name, :description, :vat_rate_id, 0))"));
    query.ParamByName("id").SetInteger(10005);
    query.ParamByName("short_name").SetString(QStringLiteral("o.o."));
    query.ParamByName("description").SetString(QStringLiteral("odwrotne obciążenie"));
    query.ParamByName("vat_rate_id").SetInteger(9012);
    query.ExecSQL();
}

// An id that is not in the table is passed over without an error, as the UPDATE then matches no
// row.
void SetVatRateDescription(int id, const QString &description)
{
    TFbQuery &query = UpdateSql();
    query.SetSQL(QStringLiteral(R"(UPDATE "vat_rate" SET "description"=:description WHERE "id"=:id)"));
    query.ParamByName("description").SetString(description);
    query.ParamByName("id").SetInteger(id);
    query.ExecSQL();
}

void Step708()
{
    SetVatRateDescription(9010, QStringLiteral("zw."));
    SetVatRateDescription(9011, QStringLiteral("nd."));
}

void Step709()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "dpo_element" ADD "additional_wastecode_id" INTEGER)"));
}

void Step710()
{
    // Adding a key makes Firebird test the existing rows: NULL passes, but an id without its row
    // in the other table would make the statement fail.
    AddForeignKey(QStringLiteral("waste_moving_element"), QStringLiteral("fk_wme_kep_managed_id"),
                  QStringLiteral("kep_managed_id"), QStringLiteral("kep_managed"));
    AddForeignKey(QStringLiteral("waste_moving_element"), QStringLiteral("fk_wme_kezseie_managed_id"),
                  QStringLiteral("kezseie_managed_id"), QStringLiteral("kezseie_managed"));
}

} // namespace

void TUpdate70x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("7.00"), QStringLiteral("7.01"), 1, Step701);
    RunUpdateStepWithRetry(QStringLiteral("7.01"), QStringLiteral("7.02"), 1, Step702);
    RunUpdateStepWithRetry(QStringLiteral("7.02"), QStringLiteral("7.03"), 1, Step703);
    RunUpdateStepWithRetry(QStringLiteral("7.03"), QStringLiteral("7.04"), 1, Step704);
    RunUpdateStepWithRetry(QStringLiteral("7.04"), QStringLiteral("7.05"), 1, Step705);
    RunUpdateStepWithRetry(QStringLiteral("7.05"), QStringLiteral("7.06"), 1, Step706);
    RunUpdateStepWithRetry(QStringLiteral("7.06"), QStringLiteral("7.07"), 1, Step707);
    RunUpdateStepWithRetry(QStringLiteral("7.07"), QStringLiteral("7.08"), 1, Step708);
    RunUpdateStepWithRetry(QStringLiteral("7.08"), QStringLiteral("7.09"), 1, Step709);
    RunUpdateStepWithRetry(QStringLiteral("7.09"), QStringLiteral("7.10"), 1, Step710);
}
