/*
 * Takes the schema from 9.70 to 9.80, and its main work is turning electrical-waste KPO entries
 * from 2020 on into plain receipts. ReadZseieKpoElements gathers the old entries into memory,
 * Step974 inserts one receipt for each gathered row, and Step975 then marks the old entries and
 * their cards as deleted. That order is essential, because the reader accepts only entries that
 * are not yet deleted. The other steps fill an invoice column, correct address data and extend the
 * country, waste code and product tables.
 */
#include "UpdateBlocks.h"
#include "UpdateCatalogues.h"
#include "UpdateSchemaUtils.h"

#include "DataUtils.h"
#include "FbQuery.h"

#include <QDate>
#include <QDateTime>
#include <vector>

namespace {

// From 2020 on electrical waste is received without a KPO card.
const QDate kZseieReceiptsFrom(2020, 1, 1);

// One ZSEiE row of a KEO entry of an electrical-waste KPO card.
struct TConvertElement
{
    int id = 0; // the KEO entry
    // Comes from the KPO card, not from the entry.
    int contrahent_id = 0;
    // Comes from the KEO card that the entry belongs to. Step974 passes it on only when it is
    // above zero.
    int commune_id = 0;
    int kpo_id = 0;
    int keo_id = 0;
    int zseie_id = 0;
    // Date of the entry. The 2020 limit is tested on the date of the KPO card, which is a separate
    // column.
    QDateTime date;
    // Mass of this one ZSEiE row, not of the whole entry.
    double mass = 0;
};

void Step971()
{
    // The same update as in 9.59. Rows confirmed then no longer match, so it reaches only entries
    // that have status 0 at this point.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "keo_element" SET "entry_status"=1 WHERE "type" IN (7,9,10) AND "entry_status"=0 AND "bdo_keok_element_id">0;)"));
}

void Step972()
{
    ExecuteUpdateSql(QStringLiteral(R"(ALTER TABLE "invoice" ADD "make_out_person" VARCHAR(50);)"));
}

void Step973()
{
    // Joins first name and surname with a space, so the result must fit the 50 characters that
    // 9.72 gave the column. In SQL a NULL in either part makes the whole text NULL. Invoices
    // without a person are not touched.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "invoice" AS inv SET inv."make_out_person"=(SELECT p."name" || ' ' || p."surname" FROM "invoice" i LEFT JOIN "person" p ON p."id"=i."person_id" WHERE i."id"=inv."id") WHERE inv."person_id">0;)"));
}

std::vector<TConvertElement> ReadZseieKpoElements()
{
    TFbQuery &query = UpdateSql();
    // The WHERE tests on the entry and the ZSEiE row drop cards that lack either, so those two
    // LEFT JOINs act as inner joins. Only the join to "keo" can leave NULLs, in "commune_id". An
    // entry with two ZSEiE rows of 10 and 2.5 comes back twice, with the same entry id but its own
    // "zseie_id" and mass each time.
    query.SetSQL(QStringLiteral(
        R"(SELECT e."id", e."keo_id", z."zseie_id", e."kpo_id", keo."commune_id", k."contrahent_id", e."date", z."mass" FROM "kpo" k LEFT JOIN "keo_element" e ON k."id"=e."kpo_id" LEFT JOIN "zseie_element" z ON z."keo_element_id"=e."id" LEFT JOIN "keo" AS keo ON e."keo_id"=keo."id" WHERE k."kpo_origin"=14 AND k."date">=:date_from AND e."deleted"=0 AND z."id">0;)"));
    query.ParamByName("date_from").SetDate(kZseieReceiptsFrom);
    query.Open();
    std::vector<TConvertElement> elements;
    while (!query.Eof()) {
        TConvertElement element;
        element.id = query.FieldByName("id").AsInteger();
        element.keo_id = query.FieldByName("keo_id").AsInteger();
        element.zseie_id = query.FieldByName("zseie_id").AsInteger();
        element.kpo_id = query.FieldByName("kpo_id").AsInteger();
        element.commune_id = query.FieldByName("commune_id").AsInteger();
        element.contrahent_id = query.FieldByName("contrahent_id").AsInteger();
        element.date = query.FieldByName("date").AsDateTime();
        element.mass = query.FieldByName("mass").AsDouble();
        elements.push_back(element);
        query.Next();
    }
    query.Close();
    return elements;
}

// Each ZSEiE row of an electrical-waste KPO card from 2020 on becomes a plain
// receipt of its KEO card.
void Step974()
{
    // The whole result is in memory before the first insert, so the new rows cannot affect what is
    // being read. The old entries stay live until 9.75, so a second completed run of this step
    // would insert the receipts again under fresh ids.
    const std::vector<TConvertElement> elements = ReadZseieKpoElements();
    TFbQuery &query = UpdateSql();
    for (const TConvertElement &element : elements) {
        const int id = NewId();
        // The column list has no "kpo_id", so the receipt is not tied to the old card and Step975,
        // which finds entries through that column, passes it by. A new column has to be added to
        // the column list, to the VALUES list and, if it needs a value, to the bindings below.
        // Parameters such as :plant_id and :bdo_keo_element_id are not given a value here.
        query.SetSQL(QStringLiteral(
            R"(INSERT INTO "keo_element"("id", "keo_id", "date", "type", "produced_mass", "dry_produced_mass", "given_mass","dry_given_mass", "received_mass", "dry_received_mass","manage_mass","dry_manage_mass", "community_mass", "produced_type", "method_type", "plant_id", "part_nr_id", "recycling_method_id","disposal_method_id", "decree_id", "scheme_id", "fpom_id","pszok_collect_id", "commune_id", "pgo_voivodship_id", "pgo_poviat_id", "pgo_commune_id", "zseie_id", "moved_to_id", "contrahent_id", "contrahent_dep_id", "comment", "connected", "connected_type", "percent", "dry_percent", "has_warehouse_document_element", "deleted", "created_by", "bdo_synchronized", "bdo_keo_element_id", "bdo_keok_element_id", "entry_status", "dry_community_mass", "received_card", "parts_mass", "purpose", "commune_type", "pgo", "bio", "landfill", "include_in_ook", "moved_to_zseie", "waste_value", "waste_origin", "commune_kind", "month", "monthly", "part", "communal_stored", "collected_from", "own_processing", "car_battery", "battery_from_owner") VALUES(:id, :keo_id, :date, :type ,:produced_mass, :dry_produced_mass, :given_mass, :dry_given_mass, :received_mass, :dry_received_mass, :manage_mass,:dry_manage_mass, :community_mass, :produced_type, :method_type, :plant_id, :part_nr_id, :recycling_method_id, :disposal_method_id, :decree_id, :scheme_id, :fpom_id,:pszok_collect_id, :commune_id, :pgo_voivodship_id, :pgo_poviat_id, :pgo_commune_id, :zseie_id, :moved_to_id, :contrahent_id, :contrahent_dep_id, :comment, :connected, :connected_type, :percent, :dry_percent, :has_warehouse_document_element, 0, :created_by, :bdo_synchronized, :bdo_keo_element_id, :bdo_keok_element_id, :entry_status, :dry_community_mass, :received_card, :parts_mass, :purpose, :commune_type, :pgo, :bio, :landfill, :include_in_ook, :moved_to_zseie, :waste_value, :waste_origin, :commune_kind, :month, :monthly, :part, :communal_stored, :collected_from, :own_processing, :car_battery, :battery_from_owner);)"));
        query.ParamByName("id").SetInteger(id);
        query.ParamByName("keo_id").SetInteger(element.keo_id);
        query.ParamByName("date").SetDateTime(element.date);
        // Type 2 with entry status 1 is the same combination that 9.43 gives to PSZOK receipts.
        query.ParamByName("type").SetInteger(2);
        query.ParamByName("received_mass").SetDouble(element.mass);
        // The full mass goes into "received_mass" alone. The other amounts listed here are stored
        // as explicit zeros, and each name must match a parameter in the SQL above.
        for (const char *zero :
             {"produced_mass", "dry_produced_mass", "given_mass", "dry_given_mass", "dry_received_mass", "manage_mass",
              "dry_manage_mass", "community_mass", "percent", "dry_percent", "parts_mass", "waste_value"})
            query.ParamByName(QLatin1StringView(zero)).SetDouble(0);
        for (const char *zero : {"produced_type", "method_type", "connected_type", "purpose", "commune_type",
                                 "commune_kind", "collected_from"})
            query.ParamByName(QLatin1StringView(zero)).SetInteger(0);
        // An id of zero or below stands for no commune and must not be written as a reference. The
        // contractor below is treated the same way.
        if (element.commune_id > 0)
            query.ParamByName("commune_id").SetInteger(element.commune_id);
        query.ParamByName("zseie_id").SetInteger(element.zseie_id);
        if (element.contrahent_id > 0)
            query.ParamByName("contrahent_id").SetInteger(element.contrahent_id);
        for (const char *no : {"bdo_synchronized", "connected", "moved_to_zseie", "own_processing", "pgo",
                               "communal_stored", "include_in_ook", "bio", "monthly", "has_warehouse_document_element",
                               "car_battery", "battery_from_owner"})
            query.ParamByName(QLatin1StringView(no)).SetBoolean(false);
        query.ParamByName("entry_status").SetInteger(1);
        query.ParamByName("created_by").SetInteger(2);
        for (const char *empty : {"comment", "received_card", "month", "part", "waste_origin"})
            query.ParamByName(QLatin1StringView(empty)).SetString(QString());
        query.ExecSQL();
    }
}

// The entries converted by 9.74, and their cards, are no longer live.
void Step975()
{
    TFbQuery &query = UpdateSql();
    // Uses the same origin and the same date limit as ReadZseieKpoElements, and the three uses
    // must stay in step. Otherwise entries could be retired without a receipt, or stay live beside
    // one. The test on k."id" drops entries for which the join found no such card.
    query.SetSQL(QStringLiteral(
        R"(UPDATE "keo_element" ke SET ke."deleted"=-1 WHERE ke."id" IN(SELECT e."id" FROM "keo_element" e LEFT JOIN "kpo" k ON k."id"=e."kpo_id" AND k."kpo_origin"=14 AND k."date">=:date_from WHERE e."deleted"=0 AND k."id">0);)"));
    query.ParamByName("date_from").SetDate(kZseieReceiptsFrom);
    query.ExecSQL();
    // The cards are chosen by origin and date alone, so this statement does not depend on the
    // entries just marked. It is a new statement and gets its own date binding.
    query.SetSQL(
        QStringLiteral(R"(UPDATE "kpo" AS k SET k."deleted"=-1 WHERE k."kpo_origin"=14 AND k."date">=:date_from;)"));
    query.ParamByName("date_from").SetDate(kZseieReceiptsFrom);
    query.ExecSQL();
}

// The country that the first country list missed.
void Step976()
{
    InsertBdoCountry(3546, QStringLiteral("Austria"));
}

void Step979()
{
    // All three old ids must match, so rows already corrected, or belonging to another commune,
    // are left alone.
    ExecuteUpdateSql(QStringLiteral(
        R"(UPDATE "adm_pna" SET "poviat_id"=139, "commune_id"=2884 WHERE "voivodship_id"=11 AND "poviat_id"=169 AND "commune_id"=1340;)"));
}

// Sludge codes of on-site effluent treatment, each under its catalogue code,
// with a hidden product of its own.
void Step980()
{
    const QString resource = QStringLiteral("BR_WASTECODE");
    // Each line holds five comma-separated fields, in this order: waste code id, parent id, code,
    // description and BDO id. Both loops below split the same lines again.
    const QStringList lines = ReadResourceLines(resource);
    TFbQuery &query = UpdateSql();
    for (const QString &line : lines) {
        const QStringList fields = CatalogueLineFields(resource, line, u',', 5);
        // The codes are stored at level 2 under the parent given in the line. Of the flags, only
        // "dry_mass" is set to -1; the others are 0. The one description fills both description
        // columns.
        query.SetSQL(QStringLiteral(
            R"(INSERT INTO "wastecode"("id", "code", "parent_id", "level", "description", "dry_mass", "battery", "zseie", "dangerous", "dismantling", "communal", "bio", "construction_waste", "package_waste", "infectious", "description_2015", "has_decree_type_0", "has_decree_type_1", "has_decree_type_2", "has_decree_type_3", "has_decree_type_4", "has_decree_type_5", "has_decree_type_6", "has_decree_type_7", "bio_2016", "construction_waste_2016", "package_waste_2016", "bio_2018", "bdo_id") VALUES(:id, :code, :parent_id, 2, :description,-1,0,0,0,0,0,0,0,0,0,:description_2015, 0,0,0,0,0,0,0,0,0,0,0,0,:bdo_id) ;)"));
        query.ParamByName("id").SetInteger(ResourceInteger(fields.at(0), resource));
        query.ParamByName("parent_id").SetInteger(ResourceInteger(fields.at(1), resource));
        query.ParamByName("code").SetString(fields.at(2));
        query.ParamByName("description").SetString(fields.at(3));
        query.ParamByName("description_2015").SetString(fields.at(3));
        query.ParamByName("bdo_id").SetInteger(ResourceInteger(fields.at(4), resource));
        query.ExecSQL();
    }
    // Products are inserted in a second pass, when all the waste codes they refer to are present.
    for (const QString &line : lines) {
        const QStringList fields = CatalogueLineFields(resource, line, u',', 5);
        const int wastecodeId = ResourceInteger(fields.at(0), resource);
        query.SetSQL(QStringLiteral(
            R"(INSERT INTO "product"("id", "wastecode_id", "name", "deleted", "external_id", "to_weight", "to_invoice", "is_car_part", "is_metal", "is_pack", "is_hidden", "product_type", "is_material", "unit_price", "article_name", "price_type", "invoice_unit_price") VALUES(:id, :wastecode_id, :name, 0, 0, 0,0,0,0,0,-1,1,0,0,'',0,0);)"));
        // The product id is derived from the waste code id, so 2500 gives product 3500. The ids
        // 1000 above the new codes must therefore be free in "product".
        query.ParamByName("id").SetInteger(wastecodeId + 1000);
        query.ParamByName("wastecode_id").SetInteger(wastecodeId);
        query.ParamByName("name").SetString(QStringLiteral("automatyczny ") + fields.at(2));
        query.ExecSQL();
    }
}

} // namespace

void TUpdate97x::RunSteps()
{
    RunUpdateStepWithRetry(QStringLiteral("9.70"), QStringLiteral("9.71"), 3, [] { Step971(); });
    RunUpdateStepWithRetry(QStringLiteral("9.71"), QStringLiteral("9.72"), 3, [] { Step972(); });
    RunUpdateStepWithRetry(QStringLiteral("9.72"), QStringLiteral("9.73"), 3, [] { Step973(); });
    RunUpdateStepWithRetry(QStringLiteral("9.73"), QStringLiteral("9.74"), 3, [] { Step974(); });
    RunUpdateStepWithRetry(QStringLiteral("9.74"), QStringLiteral("9.75"), 3, [] { Step975(); });
    RunUpdateStepWithRetry(QStringLiteral("9.75"), QStringLiteral("9.76"), 3, [] { Step976(); });
    // The next two steps change nothing but keep the version chain unbroken. Without them no step
    // would lead from 9.76 to 9.78, where Step979 starts.
    RunUpdateStepWithRetry(QStringLiteral("9.76"), QStringLiteral("9.77"), 3, [] {});
    RunUpdateStepWithRetry(QStringLiteral("9.77"), QStringLiteral("9.78"), 3, [] {});
    RunUpdateStepWithRetry(QStringLiteral("9.78"), QStringLiteral("9.79"), 3, [] { Step979(); });
    RunUpdateStepWithRetry(QStringLiteral("9.79"), QStringLiteral("9.80"), 3, [] { Step980(); });
}
