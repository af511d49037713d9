// Products, opening balances and the stocks of waste codes (TWarehouseDB).
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansInvoices.h"
#include "SlowdownProbe.h"
#include "WarehouseDBUnit.h"

#include "BeanTables.h"

#include "BeanTable.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "ServicesDao.h"

namespace {

// A balance states the stock at the end of its date; without one every
// record counts (the date scale starts on 31 December 1899).
const QDate EarliestStockDate(1899, 12, 31);
// From the reporting year 2020 on electrical-equipment stocks start afresh.
const QDate ZseieRestartDate(2019, 12, 31);

// Movements of a waste code in a department: every kind of card, each branch
// over the live cards and entries of the live department. Entries dated from
// :date_from (the day after the start) up to :date_to count. The register's
// entries are reached through their card alone: "+ 0" keeps the engine from
// also reading the date and deletion indexes, whose ranges hold every
// department's entries, for each card; a card's transfer card is read only
// for the one kind of entry its origin decides.
const QString StockSql = QStringLiteral(R"SQL(SELECT
 COALESCE((SELECT SUM(CASE
     WHEN e."type" = 1 THEN e."produced_mass"
     WHEN e."type" IN (6, 11, 12, 15, 17, 20, 21)
       OR (e."type" IN (2, 9) AND COALESCE(e."monthly", 0) = 0) THEN e."received_mass"
     WHEN e."type" = 10 AND EXTRACT(YEAR FROM e."date") < 2020 THEN e."community_mass"
     WHEN e."type" IN (13, 14, 18, 19, 22)
       OR (e."type" IN (7, 8) AND (COALESCE(e."monthly", 0) = 0
           OR EXISTS (SELECT 1 FROM "kpo" p WHERE p."id" = e."kpo_id" AND p."kpo_origin" = 6))) THEN -e."given_mass"
     WHEN e."type" IN (3, 4) THEN -e."manage_mass" END)
   FROM "keo" k JOIN "keo_element" e ON e."keo_id" = k."id"
   WHERE k."department_id" = d."id" AND k."wastecode_id" = :wastecode_id AND k."deleted" = 0
     AND e."deleted" + 0 = 0 AND e."date" + 0 >= :date_from AND e."date" + 0 <= :date_to), 0)
 + COALESCE((SELECT SUM(CASE WHEN e."type" IN (2, 9) THEN t."mass" ELSE -t."mass" END)
   FROM "keo" k JOIN "keo_element" e ON e."keo_id" = k."id" JOIN "kpo" p ON p."id" = e."kpo_id"
     JOIN "kpo_element" t ON t."kpo_id" = p."id"
   WHERE k."department_id" = d."id" AND k."wastecode_id" = :wastecode_id AND k."deleted" = 0
     AND e."deleted" = 0 AND COALESCE(e."monthly", 0) <> 0
     AND (e."type" IN (2, 9) OR (e."type" IN (7, 8) AND COALESCE(p."kpo_origin", 0) <> 6))
     AND t."date" >= :date_from AND t."date" <= :date_to), 0)
 + COALESCE((SELECT SUM(CASE WHEN m."type" = 4 THEN m."produced_mass" ELSE -m."given_mass" END)
   FROM "kep" c JOIN "kep_managed" m ON m."kep_id" = c."id"
   WHERE c."department_id" = d."id" AND m."wastecode_id" = :wastecode_id AND c."deleted" = 0
     AND m."deleted" = 0 AND m."type" IN (4, 8, 10) AND m."date" >= :date_from AND m."date" <= :date_to), 0)
 - COALESCE((SELECT SUM(COALESCE(m."produced_mass", 0) + COALESCE(m."parts_mass", 0))
   FROM "kep" c JOIN "kep_managed" m ON m."kep_id" = c."id"
   WHERE c."department_id" = d."id" AND c."wastecode_id" = :wastecode_id AND c."deleted" = 0
     AND m."deleted" = 0 AND m."type" IN (4, 7) AND m."date" >= :date_from AND m."date" <= :date_to), 0)
 + COALESCE((SELECT SUM(m."mass")
   FROM "kep" c JOIN "kep_collected" m ON m."kep_id" = c."id"
   WHERE c."department_id" = d."id" AND c."wastecode_id" = :wastecode_id AND c."deleted" = 0
     AND m."deleted" = 0 AND m."type" IN (2, 3) AND m."date" >= :date_from AND m."date" <= :date_to), 0)
 + COALESCE((SELECT SUM(CASE WHEN m."type" = 5 THEN m."produced_mass"
                             WHEN m."type" IN (10, 12) THEN -m."given_mass" ELSE -m."managed_mass" END)
   FROM "kezseie" c JOIN "kezseie_managed" m ON m."kezseie_id" = c."id"
   WHERE c."department_id" = d."id" AND m."wastecode_id" = :wastecode_id AND c."deleted" = 0
     AND m."deleted" = 0 AND m."type" IN (5, 6, 7, 10, 12) AND m."date" >= :date_from
     AND m."date" <= :date_to), 0)
 + COALESCE((SELECT SUM(CASE WHEN m."type" IN (1, 2, 11) THEN m."mass" ELSE -m."mass" END)
   FROM "kezseie" c JOIN "kezseie_collected" m ON m."kezseie_id" = c."id"
   WHERE c."department_id" = d."id" AND c."wastecode_id" = :wastecode_id AND c."deleted" = 0
     AND m."deleted" = 0 AND m."type" IN (1, 2, 3, 4, 5, 6, 11) AND m."date" >= :date_from
     AND m."date" <= :date_to), 0)
 + COALESCE((SELECT SUM(CASE WHEN m."type" = 1 THEN m."produced_mass" ELSE -m."manage_mass" END)
   FROM "kekos" c JOIN "kekos_element" m ON m."kekos_id" = c."id"
   WHERE c."department_id" = d."id" AND c."wastecode_id" = :wastecode_id AND c."deleted" = 0
     AND m."deleted" = 0 AND (m."type" = 1 OR (m."type" = 2 AND COALESCE(m."monthly", 0) = 0))
     AND m."date" >= :date_from AND m."date" <= :date_to), 0)
 - COALESCE((SELECT SUM(t."mass")
   FROM "kekos" c JOIN "kekos_element" m ON m."kekos_id" = c."id" JOIN "kpo" p ON p."id" = m."kpo_id"
     JOIN "kpo_element" t ON t."kpo_id" = p."id"
   WHERE c."department_id" = d."id" AND c."wastecode_id" = :wastecode_id AND c."deleted" = 0
     AND m."deleted" = 0 AND m."type" = 2 AND COALESCE(m."monthly", 0) <> 0
     AND t."date" >= :date_from AND t."date" <= :date_to), 0) AS "stock"
FROM "department" d WHERE d."id" = :dep_id AND d."deleted" = 0)SQL");

// Movements of one electrical-equipment group (waste code 0: any code).
const QString ZseieStockSql = QStringLiteral(R"SQL(SELECT
 COALESCE((SELECT SUM(CASE WHEN e."type" = 12 THEN z."mass" ELSE -z."mass" END)
   FROM "keo" k JOIN "keo_element" e ON e."keo_id" = k."id" JOIN "zseie_element" z ON z."keo_element_id" = e."id"
   WHERE k."department_id" = d."id" AND (:wastecode_id = 0 OR k."wastecode_id" = :wastecode_id)
     AND k."deleted" = 0 AND e."deleted" = 0 AND e."type" IN (12, 13) AND z."zseie_id" = :zseie_id
     AND e."date" >= :date_from AND e."date" <= :date_to), 0)
 + COALESCE((SELECT SUM(z."mass")
   FROM "keo" k JOIN "keo_element" e ON e."keo_id" = k."id" JOIN "keo_element" o ON o."moved_to_id" = e."id"
     JOIN "zseie_element" z ON z."keo_element_id" = o."id"
   WHERE k."department_id" = d."id" AND (:wastecode_id = 0 OR k."wastecode_id" = :wastecode_id)
     AND k."deleted" = 0 AND e."deleted" = 0 AND o."deleted" = 0 AND e."type" = 15 AND z."zseie_id" = :zseie_id
     AND e."date" >= :date_from AND e."date" <= :date_to), 0)
 - COALESCE((SELECT SUM(z."mass")
   FROM "keo" k JOIN "keo_element" e ON e."keo_id" = k."id"
     JOIN "zseie_element" z ON z."kezseie_collected_id" = e."moved_to_kezseie_coll_id"
   WHERE k."department_id" = d."id" AND (:wastecode_id = 0 OR k."wastecode_id" = :wastecode_id)
     AND k."deleted" = 0 AND e."deleted" = 0 AND e."type" = 14 AND COALESCE(e."moved_to_zseie", 0) <> 0
     AND z."zseie_id" = :zseie_id AND e."date" >= :date_from AND e."date" <= :date_to), 0)
 + COALESCE((SELECT SUM(CASE WHEN m."type" IN (1, 2, 11) THEN m."mass" ELSE -m."mass" END)
   FROM "kezseie" c JOIN "kezseie_collected" m ON m."kezseie_id" = c."id"
   WHERE c."department_id" = d."id" AND (:wastecode_id = 0 OR c."wastecode_id" = :wastecode_id)
     AND c."deleted" = 0 AND m."deleted" = 0 AND m."type" IN (1, 2, 3, 4, 5, 6, 11) AND m."zseie_id" = :zseie_id
     AND m."date" >= :date_from AND m."date" <= :date_to), 0) AS "stock"
FROM "department" d WHERE d."id" = :dep_id AND d."deleted" = 0)SQL");

// The waste codes a department uses, without NULLs.
const QString DepartmentWasteCodesSql = QStringLiteral(R"SQL(SELECT DISTINCT u."wsc_id" FROM (
 SELECT c."wastecode_id" AS "wsc_id" FROM "keo" c WHERE c."department_id" = :dep_id AND c."deleted" = 0
 UNION ALL SELECT c."wastecode_id" FROM "kep" c WHERE c."department_id" = :dep_id AND c."deleted" = 0
 UNION ALL SELECT m."wastecode_id" FROM "kep" c JOIN "kep_managed" m ON m."kep_id" = c."id"
   WHERE c."department_id" = :dep_id AND c."deleted" = 0 AND m."deleted" = 0
 UNION ALL SELECT c."wastecode_id" FROM "kezseie" c WHERE c."department_id" = :dep_id AND c."deleted" = 0
 UNION ALL SELECT m."wastecode_id" FROM "kezseie" c JOIN "kezseie_managed" m ON m."kezseie_id" = c."id"
   WHERE c."department_id" = :dep_id AND c."deleted" = 0 AND m."deleted" = 0
 UNION ALL SELECT c."wastecode_id" FROM "kekos" c WHERE c."department_id" = :dep_id AND c."deleted" = 0
 UNION ALL SELECT b."wastecode_id" FROM "balance" b WHERE b."department_id" = :dep_id
   AND b."element_type" = (SELECT FIRST 1 s."waste_bilans_type" FROM "settings" s)
 UNION ALL SELECT c."wastecode_id" FROM "bdo_kpo" c WHERE c."department_id" = :dep_id AND c."deleted" = 0
   AND c."role" IN (0, 2) AND c."status" IN (0, 4, 7)
) u WHERE u."wsc_id" IS NOT NULL ORDER BY 1)SQL");

// Movements from :date_from on (the day after `start`) up to `end`.
void BindStockRange(TFbQuery &q, const QDate &start, const QDateTime &end)
{
    // A balance already holds everything of its own date, so counting begins at midnight of the
    // following day. With a balance of 31 December 2022 the first entry counted is one dated 1
    // January 2023 00:00; starting on the balance's date would count that day twice.
    q.ParamByName("date_from").SetDateTime(start.addDays(1).startOfDay());
    q.ParamByName("date_to").SetDateTime(end);
}

// The column "stock" of the one row; 0 for a deleted department.
double StockOf(TFbQuery &q)
{
    // Each part of the stock statements is wrapped in COALESCE, so a live department yields one
    // row with a number even when no card matches. The missing row, for an unknown or deleted
    // department, is the one case left to test.
    q.Open();
    return q.Eof() ? 0 : q.FieldByName("stock").AsDouble();
}

// Binds the bean's id as a foreign key. A null bean and one without a stored id (0 or below) both
// become NULL, so that no row is made to point at an id 0.
template <typename T> void BindReference(TFbQuery &q, QLatin1StringView name, const std::shared_ptr<T> &bean)
{
    if (bean && bean->Id > 0)
        q.ParamByName(name).SetInteger(bean->Id);
    else
        q.ParamByName(name).SetNull();
}

// A live warehouse document element names the id in that column (one of
// this file's own names).
bool UsedByLiveElement(QLatin1StringView column, int id)
{
    // A column name cannot be a bound parameter, so it is put into the text, while the id is
    // bound. One hit is enough for the answer, hence FIRST 1 in place of a count.
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT FIRST 1 \"id\" FROM \"warehouse_document_element\" WHERE \"") + column +
              QStringLiteral("\" = :id AND \"deleted\" = 0"));
    q->ParamByName("id").SetInteger(id);
    q->Open();
    return !q->Eof();
}

// A balance read by the finders: its department and waste code as asked.
TWastecodeInventoryPtr BalanceRow(TFbQuery &q, const TDepartmentPtr &department, const TWasteCodePtr &wastecode)
{
    // The finders read neither the version column nor the parts, so RowStamp and the part lists
    // stay as constructed; ZseieStockAt loads the group parts itself. Department and waste code
    // are the caller's own beans, which fits because the finders filter on exactly those ids.
    auto balance = std::make_shared<TWastecodeInventory>();
    balance->Id = q.FieldByName("id").AsInteger();
    balance->department = department;
    balance->wastecode = wastecode;
    balance->date = q.FieldByName("date").AsDate();
    balance->opening_balance = q.FieldByName("opening_balance").AsDouble();
    balance->element_type = q.FieldByName("element_type").AsInteger();
    return balance;
}

} // namespace

// Gives out a reference to this file's constant. C++ does not fix the order in which globals of
// different source files are set up, so it must not be called from another file's static
// initialiser.
const QString &WasteCodeStockStatement()
{
    return StockSql;
}

// ================================================================ products

TProductList TWarehouseDB::ListProducts(const TCompany &company, const TProductList &cached)
{
    // Holds one row's values until the merge is done. They cannot go straight into the fresh
    // beans, because the merge may put a cached bean in a fresh one's place and the values would
    // be lost with it.
    struct TRow
    {
        int wastecode = 0, zseie = 0, external_id = 0, product_type = 0;
        QString name;
        bool to_weight = false, to_invoice = false, is_car_part = false, is_metal = false, is_material = false,
             is_pack = false;
        double unit_price = 0;
    };
    TProductList list;
    std::vector<TRow> rows;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"id\", \"wastecode_id\", \"name\", \"external_id\", \"to_weight\", "
                                 "\"to_invoice\", \"zseie_id\", \"is_car_part\", \"is_metal\", \"is_material\", "
                                 "\"unit_price\", \"is_pack\", \"product_type\" FROM \"product\" WHERE "
                                 "\"company_id\" = :company_id AND \"deleted\" = 0 AND COALESCE(\"is_hidden\", 0) = 0 "
                                 "ORDER BY \"id\""));
        q->ParamByName("company_id").SetInteger(company.Id);
        for (q->Open(); !q->Eof(); q->Next()) {
            // A flag counts as set for any value but 0. The services write -1 for a set flag, so a
            // test for 1 would miss it.
            const auto flag = [&q](const char *name) {
                return q->FieldByName(QLatin1StringView(name)).AsInteger() != 0;
            };
            TRow row;
            row.wastecode = q->FieldByName("wastecode_id").AsInteger();
            row.zseie = q->FieldByName("zseie_id").AsInteger();
            row.external_id = q->FieldByName("external_id").AsInteger();
            row.product_type = q->FieldByName("product_type").AsInteger();
            row.name = q->FieldByName("name").AsString();
            row.to_weight = flag("to_weight");
            row.to_invoice = flag("to_invoice");
            row.is_car_part = flag("is_car_part");
            row.is_metal = flag("is_metal");
            row.is_material = flag("is_material");
            row.is_pack = flag("is_pack");
            row.unit_price = q->FieldByName("unit_price").AsDouble();
            rows.push_back(row);
            auto bean = std::make_shared<TProduct>();
            bean->Id = q->FieldByName("id").AsInteger();
            list.push_back(bean);
        }
    }
    // The list passed in is const and OrderBeansById sorts in place, so a copy is sorted. Only
    // pointers are copied: the beans are the caller's, which is how a product held elsewhere gets
    // the new values.
    TProductList source = cached;
    OrderBeansById(source);
    MergeBeanListsById(source, list);
    // rows[i] belongs to list[i] as long as both follow ORDER BY id and the merge changes neither
    // length nor order. Say ids 3 and 8 are read and 8 is cached: the list becomes the new bean 3
    // and the cached bean 8, and rows[1] refills the latter.
    for (std::size_t i = 0; i < list.size(); ++i) {
        TProduct &product = *list[i];
        const TRow &row = rows[i];
        product.name = row.name;
        // A column without a positive id clears the reference, so a kept bean loses a waste code
        // that was removed from its row.
        product.wastecode = row.wastecode > 0 ? CachedWasteCode(row.wastecode) : nullptr;
        product.zseie = row.zseie > 0 ? CachedZseie(row.zseie) : nullptr;
        product.external_id = row.external_id;
        product.product_type = row.product_type;
        product.to_weight = row.to_weight;
        product.to_invoice = row.to_invoice;
        product.is_car_part = row.is_car_part;
        product.is_metal = row.is_metal;
        product.is_material = row.is_material;
        product.is_pack = row.is_pack;
        product.unit_price = row.unit_price;
        // Hidden rows are filtered out by the SELECT, so a kept bean that was hidden before must
        // be set back here. VAT rate and exemption are not selected and stay as the bean has them;
        // LoadProduct sets them.
        product.is_hidden = false;
        // The company bean is replaced only when it is missing or another company's. The argument
        // is a plain reference that cannot be shared, which is why a copy is made.
        if (!product.company || product.company->Id != company.Id)
            product.company = std::make_shared<TCompany>(company);
    }
    return list;
}

void TWarehouseDB::DeleteProduct(int id)
{
    // The row stays in the table with its mark, so ids pointing at it still resolve.
    // CanDeleteProduct is not asked here; the caller has to do that first.
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(QStringLiteral("UPDATE \"product\" SET \"deleted\" = -1 WHERE \"id\" = :id"));
    q.ParamByName("id").SetInteger(id);
    ExecSQLExpectingRow(q);
}

QString TWarehouseDB::CanDeleteProduct(int id)
{
    return UsedByLiveElement(QLatin1StringView("product_id"), id)
               ? QStringLiteral("Nie można usunąć towaru, który został użyty w ewidencji")
               : QString();
}

void TWarehouseDB::LoadProduct(TProduct &product)
{
    if (product.Id <= 0)
        return;
    {
        TPooledQuery q;
        // Only the id is asked for, so a hidden or deleted product is loaded too, unlike in
        // ListProducts. Without a row the product keeps all it had.
        q->SetSQL(ProductTable().SelectSql() + QStringLiteral(" WHERE \"id\" = :id"));
        q->ParamByName("id").SetInteger(product.Id);
        q->Open();
        if (q->Eof())
            return;
        ProductTable().Read(*q, product);
    }
    // The references from the caches, after the query is given back.
    if (product.wastecode)
        product.wastecode = CachedWasteCode(product.wastecode->Id);
    if (product.zseie)
        product.zseie = CachedZseie(product.zseie->Id);
    // A product without a company, or of the current one, gets the context's own bean so that both
    // share one object; a product of another company keeps what was read.
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    if (company && (!product.company || product.company->Id == company->Id))
        product.company = company;
    // Only the id is carried over, because the exemption bean is exchanged below for the one in
    // the rate's own list. If the row names rate 3 and exemption 7 but rate 3 does not list
    // exemption 7, vat_ex ends up null; without a rate it is null as well.
    const int exemptionId = product.vat_ex ? product.vat_ex->Id : 0;
    product.vat_rate = product.vat_rate ? LookupVatRate(product.vat_rate->Id) : nullptr;
    // An exemption reason counts only as one of its rate's.
    product.vat_ex =
        exemptionId > 0 && product.vat_rate ? BeanWithId(product.vat_rate->Exemptions, exemptionId) : nullptr;
}

void TWarehouseDB::StoreProduct(const TProductPtr &product)
{
    TFbQuery &q = *UpdateQuery();
    // ProductTable also serves LoadProduct, so load and save share one description of the table.
    // ListProducts names its columns by hand, and a new column has to be added there separately.
    if (product->Id <= 0)
        InsertBean(ProductTable(), q, product);
    else
        UpdateBean(ProductTable(), q, *product);
}

TVatRateList TWarehouseDB::ListVatRates(const TPeriod *period, const TVatRateList &cached)
{
    struct TRow
    {
        double rate = 0;
        QString description;
        int period_scope = 0;
    };
    TVatRateList list;
    std::vector<TRow> rows;
    // Pairs of rate id and exemption, for all rates at once. The vector also keeps the freshly
    // read beans alive until the end of the method, which the raw pointers below depend on.
    std::vector<std::pair<int, TVatExPtr>> exemptions;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"id\", \"rate\", \"description\", \"period_scope\" FROM \"vat_rate\" WHERE "
                                 "\"deleted\" = 0 AND COALESCE(\"period_scope\", 0) = :period_scope ORDER BY \"id\""));
        // A period of 2010 gives scope 0, one of 2011 gives 1, and no period at all gives 1 as
        // well. Rows with NULL in the column count as scope 0 through the COALESCE.
        q->ParamByName("period_scope").SetInteger(period && PeriodYear(*period) <= 2010 ? 0 : 1);
        for (q->Open(); !q->Eof(); q->Next()) {
            rows.push_back({q->FieldByName("rate").AsDouble(), q->FieldByName("description").AsString(),
                            q->FieldByName("period_scope").AsInteger()});
            auto bean = std::make_shared<TVatRate>();
            bean->Id = q->FieldByName("id").AsInteger();
            list.push_back(bean);
        }
        // The same pooled query runs this second statement once the first is read to its end. It
        // also takes exemptions of rates outside the scope; they match no rate in the loop below
        // and drop out. Ordering by rate and id leaves each rate's share in id order for the
        // merge.
        q->SetSQL(QStringLiteral("SELECT \"id\", \"vat_rate_id\", \"short_name\", \"description\" FROM \"vat_ex\" "
                                 "WHERE \"deleted\" = 0 ORDER BY \"vat_rate_id\", \"id\""));
        for (q->Open(); !q->Eof(); q->Next()) {
            auto exemption = std::make_shared<TVatEx>();
            exemption->Id = q->FieldByName("id").AsInteger();
            exemption->short_name = q->FieldByName("short_name").AsString();
            exemption->description = q->FieldByName("description").AsString();
            exemptions.emplace_back(q->FieldByName("vat_rate_id").AsInteger(), exemption);
        }
    }
    TVatRateList source = cached;
    OrderBeansById(source);
    MergeBeanListsById(source, list);
    for (std::size_t i = 0; i < list.size(); ++i) {
        TVatRate &rate = *list[i];
        rate.rate = rows[i].rate;
        rate.description = rows[i].description;
        rate.period_scope = rows[i].period_scope;
        // The reasons a product already names stay the same beans (the rate
        // holds them; they do not hold the rate back).
        TVatExList reasons;
        // The merge may replace entries of reasons with beans the rate already had, so the fresh
        // beans are remembered here as the source of the new texts. Both vectors grow together,
        // and reasons[r] and read[r] must keep naming the same id.
        std::vector<const TVatEx *> read;
        for (const auto &[rateId, exemption] : exemptions)
            if (rateId == rate.Id) {
                reasons.push_back(exemption);
                read.push_back(exemption.get());
            }
        TVatExList kept = rate.Exemptions;
        OrderBeansById(kept);
        MergeBeanListsById(kept, reasons);
        // For a reason the rate did not have yet, both sides are the same bean and the assignment
        // changes nothing; for a kept one it brings in the texts just read.
        for (std::size_t r = 0; r < reasons.size(); ++r) {
            reasons[r]->short_name = read[r]->short_name;
            reasons[r]->description = read[r]->description;
        }
        // An exemption no longer live is absent from reasons and so leaves the rate here, though a
        // product may still hold its bean.
        rate.Exemptions = reasons;
    }
    return list;
}

TVatRatePtr TWarehouseDB::LookupVatRate(int id)
{
    if (id <= 0)
        return nullptr;
    if (auto rate = BeanWithId(CachedList<TVatRate>(clkVatRates), id))
        return rate;
    // A rate added after the cache was filled is found by this second look. If it is still missing
    // the answer is null, so an unknown id costs a reload on each call.
    ReloadCachedList(clkVatRates);
    return BeanWithId(CachedList<TVatRate>(clkVatRates), id);
}

QString TWarehouseDB::CanDeleteWarehouse(int id)
{
    // Any live document element counts, whatever its origin or period.
    return UsedByLiveElement(QLatin1StringView("warehouse_id"), id)
               ? QStringLiteral("Nie można usunąć magazynu, który został użyty w ewidencji")
               : QString();
}

// ================================================================ opening balances

namespace {

// What the balance's save writes, checked against the read of the list or
// of the balance's parts.
const TRowCheck &BalanceCheck()
{
    // These are the columns the UPDATE in StoreOpeningBalance sets. Waste code, department and
    // element type are written on insert alone. A column added to that UPDATE belongs here and in
    // the SELECT of ListOpeningBalances too.
    static const TRowCheck check("balance", {"opening_balance", "date"});
    return check;
}
const TRowCheck &ProductBalanceCheck()
{
    // Here the matching read is the one in LoadProductBalances. The product of a part is not among
    // the columns because the UPDATE does not set it, while the group parts below do rewrite their
    // group and waste code.
    static const TRowCheck check("product_balance", {"opening_balance", "date"});
    return check;
}
const TRowCheck &ZseieBalanceCheck()
{
    static const TRowCheck check("zseie_balance", {"opening_balance", "date", "wastecode_id", "zseie_id"});
    return check;
}

} // namespace

TWastecodeInventoryList TWarehouseDB::ListOpeningBalances(const TDepartmentPtr &department,
                                                          const TWastecodeInventoryList &cached)
{
    struct TRow
    {
        int wastecode = 0;
        QDate date;
        double opening_balance = 0;
        TRowStamp stamp;
    };
    TWastecodeInventoryList list;
    std::vector<TRow> rows;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"id\", \"wastecode_id\", \"date\", \"opening_balance\", ") +
                  TRowCheck::VersionColumn() +
                  QStringLiteral(" FROM \"balance\" WHERE \"department_id\" = :department_id AND "
                                 "COALESCE(\"element_type\", 0) = 0 AND \"deleted\" = 0 ORDER BY \"id\""));
        q->ParamByName("department_id").SetInteger(IdOf(department));
        for (q->Open(); !q->Eof(); q->Next()) {
            rows.push_back({q->FieldByName("wastecode_id").AsInteger(),
                            q->FieldByName("date").AsDate(),
                            q->FieldByName("opening_balance").AsDouble(),
                            {}});
            auto bean = std::make_shared<TWastecodeInventory>();
            bean->Id = q->FieldByName("id").AsInteger();
            // Stamp writes into a bean, so the fresh one takes it first and the row gets a copy,
            // because the merge may drop that bean. The row has to be pushed before this, as
            // rows.back() is meant to be the row just read.
            BalanceCheck().Stamp(*q, *bean);
            rows.back().stamp = bean->RowStamp;
            list.push_back(bean);
        }
    }
    TWastecodeInventoryList source = cached;
    OrderBeansById(source);
    MergeBeanListsById(source, list);
    // The parts of a kept balance are not touched by this loop; they stay as last loaded until
    // LoadBalanceDetails reads them again.
    for (std::size_t i = 0; i < list.size(); ++i) {
        TWastecodeInventory &balance = *list[i];
        balance.department = department;
        balance.wastecode = CachedWasteCode(rows[i].wastecode);
        balance.date = rows[i].date;
        balance.opening_balance = rows[i].opening_balance;
        balance.element_type = 0;
        // Values and stamp must come from the same read. A kept bean with new values and its old
        // stamp would be checked against a row state it no longer shows.
        balance.RowStamp = rows[i].stamp;
    }
    return list;
}

void TWarehouseDB::LoadBalanceDetails(const TWastecodeInventoryPtr &balance)
{
    // Both calls put a new list in place of the old one, so parts edited or added but not yet
    // stored are lost.
    LoadProductBalances(balance);
    LoadZseieBalances(balance);
}

void TWarehouseDB::LoadProductBalances(const TWastecodeInventoryPtr &balance)
{
    // The products of the current company, as they are now.
    ReloadCachedList(clkProducts);
    std::vector<std::pair<int, int>> productOf; // row id, product id
    std::vector<double> masses;
    std::vector<QDate> dates;
    std::vector<TRowStamp> stamps;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"id\", \"product_id\", \"opening_balance\", \"date\", ") +
                  TRowCheck::VersionColumn() +
                  QStringLiteral(" FROM \"product_balance\" WHERE \"balance_id\" = :balance_id AND \"deleted\" = 0 "
                                 "ORDER BY \"id\""));
        q->ParamByName("balance_id").SetInteger(balance->Id);
        for (q->Open(); !q->Eof(); q->Next()) {
            productOf.emplace_back(q->FieldByName("id").AsInteger(), q->FieldByName("product_id").AsInteger());
            masses.push_back(q->FieldByName("opening_balance").AsDouble());
            dates.push_back(q->FieldByName("date").AsDate());
            // A throwaway bean that only receives the stamp: the real part is made after the query
            // is given back, from the vectors, which hold one entry per row in the same order.
            TProductInventory stamped;
            ProductBalanceCheck().Stamp(*q, stamped);
            stamps.push_back(stamped.RowStamp);
        }
    }
    // Products are looked up after the query is given back: a lookup may reload.
    TProductInventoryList parts;
    for (std::size_t i = 0; i < productOf.size(); ++i) {
        auto part = std::make_shared<TProductInventory>();
        part->Id = productOf[i].first;
        part->product = ConnectedDao().LookupProduct(productOf[i].second);
        part->opening_balance = masses[i];
        part->date = dates[i];
        part->RowStamp = stamps[i];
        // The SELECT reads neither department nor waste code for a product part; both come from
        // the balance, which must have them set before its parts are loaded.
        part->department = balance->department;
        part->wastecode = balance->wastecode;
        part->balance = balance;
        parts.push_back(part);
    }
    balance->product_balances = std::move(parts);
}

void TWarehouseDB::LoadZseieBalances(const TWastecodeInventoryPtr &balance)
{
    TZseieInventoryList parts;
    TPooledQuery q;
    // Parts come sorted by group. Should a group occur twice, the higher id comes last, and that
    // is the one ZseieStockAt takes.
    q->SetSQL(QStringLiteral("SELECT \"id\", \"zseie_id\", \"opening_balance\", \"date\", \"wastecode_id\", ") +
              TRowCheck::VersionColumn() +
              QStringLiteral(" FROM \"zseie_balance\" WHERE \"balance_id\" = :balance_id AND \"deleted\" = 0 "
                             "ORDER BY \"zseie_id\", \"id\""));
    q->ParamByName("balance_id").SetInteger(balance->Id);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto part = std::make_shared<TZseieInventory>();
        part->Id = q->FieldByName("id").AsInteger();
        part->zseie = CachedZseie(q->FieldByName("zseie_id").AsInteger());
        part->opening_balance = q->FieldByName("opening_balance").AsDouble();
        part->date = q->FieldByName("date").AsDate();
        // wastecode_id is selected because ZseieBalanceCheck names it; the part itself takes the
        // balance's waste code below, whatever the row holds.
        ZseieBalanceCheck().Stamp(*q, *part);
        part->department = balance->department;
        part->wastecode = balance->wastecode;
        part->balance = balance;
        parts.push_back(part);
    }
    balance->zseie_balances = std::move(parts);
}

void TWarehouseDB::StoreOpeningBalance(const TWastecodeInventoryPtr &balance)
{
    // One update query serves the whole save, with its statement replaced for each row. The
    // balance goes first because its parts store its id, and for a new balance that id is known
    // only after AssignNewId.
    TFbQuery &q = *UpdateQuery();
    // Reads balance->Id at the moment it is called, not here, so the INSERT branch may assign the
    // id after this line. INSERT and UPDATE share these three parameters, and both statements must
    // keep them.
    const auto bindBalance = [&](TFbQuery &query) {
        query.ParamByName("id").SetInteger(balance->Id);
        query.ParamByName("opening_balance").SetDouble(balance->opening_balance);
        query.ParamByName("date").SetDate(balance->date);
    };
    if (balance->Id <= 0) {
        AssignNewId(balance);
        q.SetSQL(QStringLiteral("INSERT INTO \"balance\" (\"id\", \"wastecode_id\", \"department_id\", "
                                "\"opening_balance\", \"date\", \"element_type\", \"deleted\") VALUES (:id, "
                                ":wastecode_id, :department_id, :opening_balance, :date, :element_type, 0)"));
        BindReference(q, QLatin1StringView("wastecode_id"), balance->wastecode);
        BindReference(q, QLatin1StringView("department_id"), balance->department);
        q.ParamByName("element_type").SetInteger(balance->element_type);
        bindBalance(q);
        ExecSQLExpectingRow(q);
    } else {
        BalanceCheck().Update(q,
                              QStringLiteral("UPDATE \"balance\" SET \"opening_balance\" = :opening_balance, "
                                             "\"date\" = :date WHERE \"id\" = :id"),
                              *balance, bindBalance);
    }

    // Each part is written whether or not it is flagged Modified; the flag is not consulted here,
    // only cleared.
    for (const TProductInventoryPtr &part : balance->product_balances) {
        const auto bindPart = [&](TFbQuery &query) {
            query.ParamByName("id").SetInteger(part->Id);
            query.ParamByName("opening_balance").SetDouble(part->opening_balance);
            query.ParamByName("date").SetDate(part->date);
        };
        // Deleted is tested first because a stored part that is to go also has an id above 0 and
        // would otherwise be updated. The part stays in the list here; the next load leaves it
        // out.
        if (part->Deleted) {
            q.SetSQL(QStringLiteral("UPDATE \"product_balance\" SET \"deleted\" = -1 WHERE \"id\" = :id"));
            q.ParamByName("id").SetInteger(part->Id);
            ExecSQLExpectingRow(q);
        } else if (part->Id > 0) {
            ProductBalanceCheck().Update(q,
                                         QStringLiteral("UPDATE \"product_balance\" SET \"opening_balance\" = "
                                                        ":opening_balance, \"date\" = :date WHERE \"id\" = :id"),
                                         *part, bindPart);
        } else {
            AssignNewId(part);
            q.SetSQL(QStringLiteral("INSERT INTO \"product_balance\" (\"id\", \"balance_id\", \"product_id\", "
                                    "\"opening_balance\", \"date\", \"deleted\") VALUES (:id, :balance_id, "
                                    ":product_id, :opening_balance, :date, 0)"));
            q.ParamByName("balance_id").SetInteger(balance->Id);
            BindReference(q, QLatin1StringView("product_id"), part->product);
            bindPart(q);
            ExecSQLExpectingRow(q);
        }
        part->Modified = false;
    }
    for (const TZseieInventoryPtr &part : balance->zseie_balances) {
        const auto bindPart = [&](TFbQuery &query) {
            query.ParamByName("id").SetInteger(part->Id);
            query.ParamByName("opening_balance").SetDouble(part->opening_balance);
            query.ParamByName("date").SetDate(part->date);
            // A part without a waste code of its own is stored with the balance's.
            BindReference(query, QLatin1StringView("wastecode_id"),
                          part->wastecode ? part->wastecode : balance->wastecode);
            BindReference(query, QLatin1StringView("zseie_id"), part->zseie);
        };
        if (part->Deleted) {
            q.SetSQL(QStringLiteral("UPDATE \"zseie_balance\" SET \"deleted\" = -1 WHERE \"id\" = :id"));
            q.ParamByName("id").SetInteger(part->Id);
            ExecSQLExpectingRow(q);
        } else if (part->Id > 0) {
            ZseieBalanceCheck().Update(q,
                                       QStringLiteral("UPDATE \"zseie_balance\" SET \"opening_balance\" = "
                                                      ":opening_balance, \"date\" = :date, \"wastecode_id\" = "
                                                      ":wastecode_id, \"zseie_id\" = :zseie_id WHERE \"id\" = :id"),
                                       *part, bindPart);
        } else {
            // The id has to come before bindPart, which reads part->Id when called; the other way
            // round the INSERT would carry the old id.
            AssignNewId(part);
            q.SetSQL(QStringLiteral("INSERT INTO \"zseie_balance\" (\"id\", \"zseie_id\", \"department_id\", "
                                    "\"opening_balance\", \"date\", \"wastecode_id\", \"balance_id\", \"deleted\") "
                                    "VALUES (:id, :zseie_id, :department_id, :opening_balance, :date, "
                                    ":wastecode_id, :balance_id, 0)"));
            // The parent's department: it is the one the balance belongs to.
            BindReference(q, QLatin1StringView("department_id"), balance->department);
            q.ParamByName("balance_id").SetInteger(balance->Id);
            bindPart(q);
            ExecSQLExpectingRow(q);
        }
        part->Modified = false;
    }
}

void TWarehouseDB::DeleteOpeningBalance(int id)
{
    TFbQuery &q = *UpdateQuery();
    // Marks the balance row alone. Its product and group parts keep their own marks; the loaders
    // above reach them through balance_id, so they go out of sight with the balance.
    q.SetSQL(QStringLiteral("UPDATE \"balance\" SET \"deleted\" = -1 WHERE \"id\" = :id"));
    q.ParamByName("id").SetInteger(id);
    ExecSQLExpectingRow(q);
}

bool TWarehouseDB::IsOpeningBalanceDateTaken(const TWastecodeInventory &balance, const QDate &date)
{
    TPooledQuery q;
    // Counts balances of any element type, the same set FindOpeningBalance looks at. The balance's
    // own id is excluded, so number 12 can be saved again with its present date. COUNT returns one
    // row even without a match, so no Eof test is needed.
    q->SetSQL(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"balance\" WHERE \"department_id\" = :department_id "
                             "AND \"wastecode_id\" = :wastecode_id AND \"date\" = :date AND \"id\" <> :id AND "
                             "\"deleted\" = 0"));
    q->ParamByName("department_id").SetInteger(IdOf(balance.department));
    q->ParamByName("wastecode_id").SetInteger(IdOf(balance.wastecode));
    q->ParamByName("date").SetDate(date);
    q->ParamByName("id").SetInteger(balance.Id);
    q->Open();
    return q->FieldByName("n").AsInteger() > 0;
}

TWastecodeInventoryPtr TWarehouseDB::FindOpeningBalance(const TDepartmentPtr &department,
                                                        const TWasteCodePtr &wastecode, const QDate &date)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT FIRST 1 \"id\", \"date\", \"opening_balance\", \"element_type\" FROM "
                             "\"balance\" WHERE \"deleted\" = 0 AND \"department_id\" = :department_id AND "
                             "\"wastecode_id\" = :wastecode_id AND \"date\" = :date"));
    q->ParamByName("department_id").SetInteger(IdOf(department));
    q->ParamByName("wastecode_id").SetInteger(IdOf(wastecode));
    q->ParamByName("date").SetDate(date);
    q->Open();
    return q->Eof() ? nullptr : BalanceRow(*q, department, wastecode);
}

TWastecodeInventoryPtr TWarehouseDB::FindLatestOpeningBalance(const TDepartmentPtr &department,
                                                              const TWasteCodePtr &wastecode, const QDate &date)
{
    TPooledQuery q;
    // Only type 0 balances count, with NULL taken as 0. The newest date comes first and, among
    // equal dates, the lowest id. With balances of 31 December 2021 and 31 December 2022, asking
    // for 30 December 2022 finds the first and asking for 31 December 2022 the second.
    q->SetSQL(QStringLiteral("SELECT FIRST 1 \"id\", \"date\", \"opening_balance\", \"element_type\" FROM "
                             "\"balance\" WHERE \"department_id\" = :department_id AND \"wastecode_id\" = "
                             ":wastecode_id AND COALESCE(\"element_type\", 0) = 0 AND \"deleted\" = 0 AND "
                             "\"date\" <= :date ORDER BY \"date\" DESC, \"id\""));
    q->ParamByName("department_id").SetInteger(IdOf(department));
    q->ParamByName("wastecode_id").SetInteger(IdOf(wastecode));
    q->ParamByName("date").SetDate(date);
    q->Open();
    return q->Eof() ? nullptr : BalanceRow(*q, department, wastecode);
}

// ================================================================ stocks

double TWarehouseDB::WasteCodeStockAt(const TDepartmentPtr &department, const TWasteCodePtr &wastecode,
                                      const QDateTime &at)
{
    SLOWDOWN_PROBE("TWarehouseDB::WasteCodeStockAt");
    if (!department || !wastecode)
        return 0;
    // The finder takes its own pooled query and gives it back before the one below is taken. It
    // looks at the date alone: a balance dated on the day asked for is used even when the moment
    // is earlier than that day's end.
    const TWastecodeInventoryPtr balance = FindLatestOpeningBalance(department, wastecode, at.date());
    TPooledQuery q;
    q->SetSQL(StockSql);
    q->ParamByName("dep_id").SetInteger(department->Id);
    q->ParamByName("wastecode_id").SetInteger(wastecode->Id);
    // Example: a balance of 10 Mg dated 31 December 2022, 5 Mg received on 3 January and 2 Mg
    // given on 4 February 2023. For 31 January the sum is 5 and the result 15; for 31 March they
    // are 3 and 13. When the balance is of the very day asked for, the range is empty, the sum is
    // 0 and the balance alone is returned.
    BindStockRange(*q, balance ? balance->date : EarliestStockDate, at);
    const double stock = StockOf(*q);
    return balance ? stock + balance->opening_balance : stock;
}

double TWarehouseDB::WasteCodeStockAt(const TDepartmentPtr &department, const TWasteCodePtr &wastecode,
                                      const QDate &date)
{
    // The upper limit is compared with <=, so the last millisecond of the day brings in entries at
    // any time of that date. Midnight at its start would drop all that happened later in the day.
    return WasteCodeStockAt(department, wastecode, QDateTime(date, QTime(23, 59, 59, 999)));
}

double TWarehouseDB::ZseieStockAt(const TDepartmentPtr &department, const TWasteCodePtr &wastecode, const QDateTime &at,
                                  const TZseiePtr &zseie)
{
    // The waste code may be missing here, unlike in WasteCodeStockAt: the statement counts all
    // codes when it is given 0.
    if (!department || !zseie)
        return 0;
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // The year is that of the working period, not of the moment asked for, so the same moment can
    // give different stocks under a 2019 and a 2020 period. Without a period the count goes back
    // to the earliest date.
    const bool from2020 = period && PeriodYear(*period) >= 2020;
    QDate start = from2020 ? ZseieRestartDate : EarliestStockDate;
    double opening = 0;
    TWastecodeInventoryPtr balance = FindLatestOpeningBalance(department, wastecode, at.date());
    // A balance from before the restart would bring back the old stock, so it is dropped. One of
    // 31 December 2018 is ignored and counting begins at 0 on 1 January 2020; one of 31 December
    // 2019 is kept, since its date is the very start of the new count.
    if (balance && from2020 && balance->date < ZseieRestartDate)
        balance.reset();
    if (balance) {
        LoadZseieBalances(balance);
        // The balance may have no part for this group. The opening then stays 0, yet counting
        // still starts after the balance's date. With several parts of one group the last in the
        // list counts.
        for (const TZseieInventoryPtr &part : balance->zseie_balances)
            if (part->zseie && part->zseie->Id == zseie->Id)
                opening = part->opening_balance;
        start = balance->date;
    }
    TPooledQuery q;
    q->SetSQL(ZseieStockSql);
    q->ParamByName("dep_id").SetInteger(department->Id);
    q->ParamByName("wastecode_id").SetInteger(IdOf(wastecode));
    q->ParamByName("zseie_id").SetInteger(zseie->Id);
    BindStockRange(*q, start, at);
    return StockOf(*q) + opening;
}

TWasteCodeList TWarehouseDB::ListDepartmentWasteCodes(const TDepartmentPtr &department)
{
    // The ids are gathered first so that the query is given back before the cache is asked for
    // each code. They arrive distinct and ascending, so the codes need no sorting.
    std::vector<int> ids;
    {
        TPooledQuery q;
        q->SetSQL(DepartmentWasteCodesSql);
        q->ParamByName("dep_id").SetInteger(IdOf(department));
        for (q->Open(); !q->Eof(); q->Next())
            ids.push_back(q->Fields(0).AsInteger());
    }
    TWasteCodeList codes;
    for (int id : ids)
        if (TWasteCodePtr code = CachedWasteCode(id))
            codes.push_back(code);
    return codes;
}

TWastecodeStockList TWarehouseDB::ListWasteCodeStocks(const TDepartmentPtr &department, const QDate &date)
{
    SLOWDOWN_PROBE("ListWasteCodeStocks");
    TWastecodeStockList list;
    // Codes with a stock of 0 are listed too. Each code costs two reads, one for its latest
    // balance and one for its movements, so 40 codes mean 80 statements on top of the one that
    // lists them.
    for (const TWasteCodePtr &code : ListDepartmentWasteCodes(department)) {
        auto row = std::make_shared<TWastecodeStock>();
        // A running number, not a database id: the row is not yet in the list here, so the first
        // one gets 1.
        row->Id = int(list.size()) + 1;
        row->wastecode = code;
        row->mass = WasteCodeStockAt(department, code, date);
        list.push_back(row);
    }
    return list;
}

double TWarehouseDB::SumKeoMassAfterPeriodEnd(const TDepartmentPtr &department, const TWasteCodePtr &wastecode,
                                              const TPeriodPtr &period)
{
    if (!department || !wastecode || !period)
        return 0;
    TPooledQuery q;
    // Each mass falls back to 0 on its own, because one NULL would make the whole expression NULL
    // and SUM would skip the entry. An entry with 5 received and the other three NULL adds 5. The
    // entry's type plays no part here, unlike in the stock statement.
    q->SetSQL(QStringLiteral(
        "SELECT SUM(COALESCE(e.\"produced_mass\", 0) + COALESCE(e.\"received_mass\", 0) - "
        "COALESCE(e.\"given_mass\", 0) - COALESCE(e.\"manage_mass\", 0)) AS \"mass\" FROM \"keo\" k JOIN "
        "\"keo_element\" e ON e.\"keo_id\" = k.\"id\" WHERE k.\"department_id\" = :dep_id AND k.\"period_id\" = "
        ":period_id AND k.\"wastecode_id\" = :wastecode_id AND k.\"deleted\" = 0 AND e.\"deleted\" = 0 AND "
        "e.\"date\" >= :after"));
    q->ParamByName("dep_id").SetInteger(department->Id);
    // The entries are found through the cards of the period, so an entry counts for the period its
    // card belongs to even though its own date lies after it.
    q->ParamByName("period_id").SetInteger(period->Id);
    q->ParamByName("wastecode_id").SetInteger(wastecode->Id);
    // date_to is the last day of the period and still belongs to it. For 31 December 2023 the sum
    // starts with entries of 1 January 2024 00:00, and one dated the 31st at 18:00 is left out.
    q->ParamByName("after").SetDateTime(period->date_to.addDays(1).startOfDay());
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("mass").AsDouble();
}
