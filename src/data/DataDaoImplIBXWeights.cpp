/*
 * Keeps weighings taken from an external weighbridge in the "weights" table and ties them to local
 * contractors, products, transfer cards (kpo) and register entries (keo_element). One row holds
 * both a weighing and a copy of its weighbridge customer, so two column maps over the same table
 * supply the SELECT, INSERT and UPDATE texts. Imports fill rows with action 0; month lists and
 * single loads swap the ids in a row for shared cached objects. Undoing an action loads the
 * weighing anew, corrects or deletes the card, entry or form it fed, then saves it as free again.
 * Lookups by weighbridge id are limited to the configured db_instance, as those ids are unique
 * only within one weighbridge database.
 */
#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeanTable.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbClient.h"
#include "MappedTables.h"
#include "SlowdownProbe.h"
#include "WarehouseDao.h"
#include "WeightRows.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

// ================================================================ weighings

namespace {

// Column map of the weighing's own half of the row, built on first call and shared afterwards.
// References such as company, product and kpo are stored as ids, so after a read they serve only
// as id carriers until CopyWeightValues, GetMonthWeights or LoadWeight resolves them.
const TBeanTable<TWeight> &WeightTable()
{
    using T = TBeanTable<TWeight>;
    static const T table("weights", {
                                        T::Key<&TWeight::Id>("id"),
                                        T::Column<&TWeight::weight_id>("weight_id"),
                                        T::Column<&TWeight::company>("company_id"),
                                        T::Column<&TWeight::date>("date"),
                                        T::Column<&TWeight::date_out>("date_out"),
                                        T::Column<&TWeight::contrahent>("contrahent_id"),
                                        T::Column<&TWeight::mass>("mass"),
                                        T::Column<&TWeight::car_number>("car_number"),
                                        T::Column<&TWeight::product>("product_id"),
                                        T::Column<&TWeight::external_product_id>("external_product_id"),
                                        T::Column<&TWeight::action>("action"),
                                        T::Column<&TWeight::kpo>("kpo_id"),
                                        T::Column<&TWeight::kpo_element>("kpo_element_id"),
                                        T::Column<&TWeight::additional_parameter_1>("additional_parameter_1"),
                                        T::Column<&TWeight::additional_parameter_2>("additional_parameter_2"),
                                        T::Column<&TWeight::additional_parameter_3>("additional_parameter_3"),
                                        T::Column<&TWeight::autoprocessed>("autoprocessed"),
                                        T::Column<&TWeight::keo_element>("keo_element_id"),
                                        T::Column<&TWeight::unfinished>("unfinished_in_external_database"),
                                    });
    return table;
}

// The weighbridge's customer as the weighing row keeps it.
const TBeanTable<TContrahent> &ExternalCustomerTable()
{
    using T = TBeanTable<TContrahent>;
    // The key here is the weighbridge's customer id, a plain column of "weights". It identifies
    // the customer, not the row, which is why the update statement still has to write it.
    static const T table("weights", {
                                        T::Key<&TContrahent::Id>("external_contrahent_id"),
                                        T::Column<&TContrahent::short_name>("external_contrahent_shortname"),
                                        T::Column<&TContrahent::longname>("external_contrahent_longname"),
                                        T::Column<&TContrahent::street>("external_contrahent_street"),
                                        T::Column<&TContrahent::postal_code>("external_contrahent_postal_code"),
                                        T::Column<&TContrahent::city>("external_contrahent_city"),
                                        T::Column<&TContrahent::nip>("external_contrahent_nip"),
                                        T::Column<&TContrahent::regon>("external_contrahent_regon"),
                                    });
    return table;
}

// Column names in map order. With withKey false, columns flagged bcfKey are left out, which the
// update needs for "id".
QStringList ColumnNames(const TBeanTableBase &table, bool withKey)
{
    QStringList names;
    for (const TBeanColumn &column : table.Columns())
        if (withKey || !(column.flags & bcfKey))
            names << column.name;
    return names;
}

// Both column lists come from one row of one table, so no join is needed. ReadWeightRow expects a
// query that selects these columns.
QString WeightSelectSql()
{
    return QStringLiteral("SELECT ") + WeightTable().SelectList() + QStringLiteral(", ") +
           ExternalCustomerTable().SelectList() + QStringLiteral(" FROM \"weights\"");
}

// The statements are made once: an import stores tens of thousands of
// weighings, and making the text again for each cost as much as its insert.
const QString &WeightInsertSql()
{
    static const QString sql = [] {
        // The customer's key is included because it is data in this table. Each parameter bears
        // the name of its column, for example "mass" and :mass, so the maps can bind by name;
        // :db_instance is outside both maps and SaveWeight sets it separately.
        const QStringList names = ColumnNames(WeightTable(), true) + ColumnNames(ExternalCustomerTable(), true);
        QStringList quoted, params;
        for (const QString &name : names) {
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
            params << QLatin1Char(':') + name;
        }
        return QStringLiteral("INSERT INTO \"weights\" (%1, \"deleted\", \"db_instance\") VALUES (%2, 0, :db_instance)")
            .arg(quoted.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
    }();
    return sql;
}

// Every pair has the form "mass"=:mass. The weighing's key appears only in the WHERE clause, while
// external_contrahent_id is set like other data.
const QString &WeightUpdateSql()
{
    static const QString sql = [] {
        // Every column but the key, the flag and the weighbridge database.
        const QStringList names = ColumnNames(WeightTable(), false) + ColumnNames(ExternalCustomerTable(), true);
        QStringList sets;
        for (const QString &name : names)
            sets << QLatin1Char('"') + name + QStringLiteral("\"=:") + name;
        return QStringLiteral("UPDATE \"weights\" SET %1 WHERE \"id\"=:id").arg(sets.join(QStringLiteral(", ")));
    }();
    return sql;
}

// Actions that made a register entry of the weighing.
bool ActionMakesEntry(int action)
{
    // Holds for 1 to 4 and 6 to 8, so 0 and 5 make no entry. LoadWeight uses it to decide whether
    // to load the entry, and SaveWeight to decide whether keo_element_id may be stored.
    return (action >= 1 && action <= 4) || (action >= 6 && action <= 8);
}

// The product of the weighbridge article (the cached product that carries its id).
TProductPtr ProductByExternalId(int externalId)
{
    // An article id of 0 means no article and must not reach the lookup, where it could match
    // products that have no weighbridge id.
    return externalId == 0 ? nullptr : TWarehouseDao().LookupProductByExternalId(externalId);
}

TProductPtr ProductById(int id)
{
    return LookupCachedBean<TProduct>(clkProducts, id);
}

// The plain values of a row read, and its product: by the local id, else
// (a weighing no company took over yet) by the weighbridge article. The
// company must be set first.
void CopyWeightValues(TWeight &target, const TWeight &row)
{
    target.weight_id = row.weight_id;
    target.date = row.date;
    target.date_out = row.date_out;
    target.mass = row.mass;
    target.car_number = row.car_number;
    target.external_product_id = row.external_product_id;
    // The row's product carries just an id, so it is exchanged for the cached object. If that
    // yields nothing and a company owns the weighing, the product stays null: the article fallback
    // below is for weighings without a company.
    target.product = IdOf(row.product) > 0 ? ProductById(row.product->Id) : nullptr;
    if (!target.product && !target.company)
        target.product = ProductByExternalId(row.external_product_id);
    target.action = row.action;
    target.additional_parameter_1 = row.additional_parameter_1;
    target.additional_parameter_2 = row.additional_parameter_2;
    target.additional_parameter_3 = row.additional_parameter_3;
    target.autoprocessed = row.autoprocessed;
    // The stamp of this read travels with the values, so a later checked update in SaveWeight
    // compares against the state these values came from.
    AdoptRowStamp(target, row);
}

} // namespace

// Selects the weighings of one month that are still free (no company) or belong to the given
// company, leaving out deleted and unfinished ones. The month is taken from "date", not
// "date_out". GetMonthWeights binds the parameters by these names.
QString MonthWeightsSql()
{
    return WeightSelectSql() +
           QStringLiteral(" WHERE ((\"company_id\" IS NULL) or (\"company_id\" = :company_id)) "
                          "AND \"deleted\" = 0 AND \"unfinished_in_external_database\" = 0 AND "
                          "EXTRACT(YEAR FROM \"date\")=:ayear AND EXTRACT(MONTH FROM \"date\")=:amonth AND "
                          "\"db_instance\" =:db_instance ORDER BY \"id\"");
}

void ReadWeightRow(TFbQuery &q, TWeightRow &row)
{
    SLOWDOWN_PROBE("ReadWeightRow");
    WeightTable().Read(q, row.values);
    // Each row gets its own customer object, even when the row names no customer. Callers
    // therefore test the customer's id, not the pointer.
    row.customer = std::make_shared<TContrahent>();
    ExternalCustomerTable().Read(q, *row.customer);
    // The Id read here is the weighbridge's number, not a local contractor id. Copying it to
    // external_id lets the object be matched with local contractors by that field.
    row.customer->external_id = row.customer->Id;
}

// Both maps describe parts of the same table, so both are needed to cover the columns this code
// reads and writes.
TMappedTables WeightMappedTables()
{
    return {MappedTable(WeightTable()), MappedTable(ExternalCustomerTable())};
}

// Turns a weighbridge id into the local row id, or 0 if this weighbridge database has no such row.
// Deleted and unfinished rows are found too, as the query does not filter them out.
int TDataDaoImplIBX::FindWeightIdByExternalId(int externalWeightId)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral(
        "SELECT \"id\" FROM \"weights\" WHERE \"weight_id\" = :external_weight_id AND \"db_instance\"=:db_instance"));
    q->ParamByName("external_weight_id").SetInteger(externalWeightId);
    q->ParamByName("db_instance").SetString(Settings().WeightDBInstance);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("id").AsInteger();
}

namespace {

// Finds the placeholder of a weighing that was still open on the weighbridge. Requiring action 0
// excludes a row already used locally; the result is then 0, which makes ImportExternalWeights
// pass over that weighing.
int FindUnfinishedWeightId(int externalWeightId)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"weights\" WHERE \"weight_id\" = :external_weight_id AND "
                             "\"db_instance\"=:db_instance AND \"unfinished_in_external_database\" <> 0 AND "
                             "\"action\" = 0"));
    q->ParamByName("external_weight_id").SetInteger(externalWeightId);
    q->ParamByName("db_instance").SetString(Settings().WeightDBInstance);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("id").AsInteger();
}

} // namespace

// Deleted and unfinished rows count as well, so a weighing removed locally still holds the highest
// id and does not look new to the next synchronisation.
int TDataDaoImplIBX::GetMaxExternalWeightId()
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT max(\"weight_id\") as max_external_weight_id FROM \"weights\" WHERE "
                             "\"db_instance\"=:db_instance"));
    q->ParamByName("db_instance").SetString(Settings().WeightDBInstance);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("max_external_weight_id").AsInteger();
}

// Returns the weighbridge's ids, not local row ids. ImportExternalWeights compares its
// unfinishedIds with weight_id, so the two fit together.
std::vector<int> TDataDaoImplIBX::GetUnfinishedWeightIds()
{
    std::vector<int> ids;
    TPooledQuery q;
    // This weighbridge database's only: another one's ids may match used
    // weighings of this one.
    q->SetSQL(QStringLiteral("SELECT \"weight_id\" FROM \"weights\" WHERE \"unfinished_in_external_database\" <> 0 "
                             "AND \"db_instance\"=:db_instance ORDER BY \"weight_id\""));
    q->ParamByName("db_instance").SetString(Settings().WeightDBInstance);
    q->Open();
    for (; !q->Eof(); q->Next())
        ids.push_back(q->FieldByName("weight_id").AsInteger());
    return ids;
}

// Lists one month of the current period's year. All rows are read first, then matched with the
// objects of the cached month list so that existing ones are refreshed in place, and only then are
// references resolved. Weighings without a local contractor get one through their weighbridge
// customer in a final pass.
void TDataDaoImplIBX::GetMonthWeights(int month, TWeightList &result)
{
    SLOWDOWN_PROBE("GetMonthWeights");
    const TWorkingContext &context = WorkingContext();
    std::vector<TWeightRow> rows;
    TWeightList ids;
    {
        TPooledQuery q;
        q->SetSQL(MonthWeightsSql());
        q->ParamByName("company_id").SetInteger(IdOf(context.CurrentCompany));
        // Without a current period the year is 0, which matches no weighing, so the list comes out
        // empty.
        q->ParamByName("ayear").SetInteger(context.CurrentPeriod ? PeriodYear(*context.CurrentPeriod) : 0);
        q->ParamByName("amonth").SetInteger(month);
        q->ParamByName("db_instance").SetString(Settings().WeightDBInstance);
        q->Open();
        for (; !q->Eof(); q->Next()) {
            TWeightRow row;
            ReadWeightRow(*q, row);
            // These objects carry nothing but the id; ReuseCachedBeans needs no more to pair a row
            // with an object already in the month list.
            auto id = std::make_shared<TWeight>();
            id->Id = row.values.Id;
            ids.push_back(id);
            rows.push_back(std::move(row));
        }
    }
    // The loop below joins list[i] to rows[i] by position, so list must keep the order and length
    // of ids.
    TWeightList list = ReuseCachedBeans(ids, CachedList<TWeight>(clkMonthWeights));
    bool withoutContrahent = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        TWeight &weight = *list[i];
        const TWeight &v = rows[i].values;
        // The query admits only rows with no company or the current one, so a company id above 0
        // can be replaced by the shared current company. It is set before CopyWeightValues, whose
        // product fallback depends on it.
        weight.company = IdOf(v.company) > 0 ? context.CurrentCompany : nullptr;
        CopyWeightValues(weight, v);
        weight.external_contrahent = rows[i].customer;
        // A weighbridge customer's contractor is looked up once for all below.
        weight.contrahent = IdOf(v.contrahent) > 0 ? LookupContrahent(v.contrahent->Id) : nullptr;
        withoutContrahent = withoutContrahent || !weight.contrahent;
        // The list does not resolve transfer cards; LoadWeight does that for a single weighing. A
        // card left on a reused object would be stale, so it is cleared.
        weight.kpo = nullptr;
        weight.unfinished = false;
    }
    if (withoutContrahent) {
        // The contractors of the weighbridge's customers, by external id: a
        // month of a busy weighbridge looks thousands of customers up.
        ReloadCachedList(clkContrahents);
        QHash<int, TContrahentPtr> byExternalId;
        // If several contractors share an external id, the first in the list is kept, the same
        // choice ImportExternalWeights makes. External id 0 means no link and is not indexed.
        for (const auto &contrahent : CachedContrahentList())
            if (contrahent->external_id != 0 && !byExternalId.contains(contrahent->external_id))
                byExternalId.insert(contrahent->external_id, contrahent);
        for (const auto &weight : list)
            if (!weight->contrahent && IdOf(weight->external_contrahent) != 0)
                weight->contrahent = byExternalId.value(weight->external_contrahent->Id);
    }
    result = std::move(list);
}

// Refreshes the given object in place, including its card and register entry, which the month list
// leaves out. If no row has this id, the object is left unchanged.
void TDataDaoImplIBX::LoadWeight(const TWeightPtr &weight)
{
    TWeightRow row;
    {
        TPooledQuery q;
        q->SetSQL(WeightSelectSql() + QStringLiteral(" WHERE \"id\" = :id"));
        q->ParamByName("id").SetInteger(weight->Id);
        q->Open();
        if (q->Eof())
            return;
        ReadWeightRow(*q, row);
    }
    TWeight &w = *weight;
    const TWeight &v = row.values;
    const TWorkingContext &context = WorkingContext();
    // When the ids agree, the shared current company object is used; otherwise the row's own
    // object stays, which still tells that another company owns the weighing.
    w.company = IdOf(v.company) > 0
                    ? (IdOf(context.CurrentCompany) == v.company->Id ? context.CurrentCompany : v.company)
                    : nullptr;
    CopyWeightValues(w, v);
    // A stored local contractor takes precedence; the weighbridge customer's id is tried only when
    // the row has none.
    w.contrahent = IdOf(v.contrahent) > 0 ? LookupContrahent(v.contrahent->Id)
                                          : LookupContrahentByExternalId(row.customer->Id, true);
    // A customer already on the object is kept, unlike in GetMonthWeights, which replaces it on
    // each refresh.
    if (!w.external_contrahent)
        w.external_contrahent = row.customer;
    w.unfinished = v.unfinished;
    w.keo_element = nullptr;
    // The entry is loaded only when the action is one that makes entries. An id left in the row
    // under action 0 or 5 is ignored.
    if (ActionMakesEntry(v.action) && IdOf(v.keo_element) > 0) {
        w.keo_element = std::make_shared<TKeoElement>();
        w.keo_element->Id = v.keo_element->Id;
        LoadKeoElementDetails(w.keo_element, true);
    }
    w.kpo = nullptr;
    w.kpo_element = nullptr;
    if (IdOf(v.kpo) > 0) {
        w.kpo = LookupKpo(v.kpo->Id);
        if (!w.kpo) // a card of another department or period keeps its id
            w.kpo = v.kpo;
        // The element must be taken from the card's own list, so GetKpo loads the card first. That
        // way a change such as marking the element deleted acts on the object SaveKpo will write.
        if (IdOf(v.kpo_element) > 0) {
            GetKpo(w.kpo);
            w.kpo_element = BeanWithId(w.kpo->elements, v.kpo_element->Id);
        }
    }
}

// Inserts a weighing whose Id is 0 or negative, and updates one with a positive Id. It joins a
// write that is already running, which is how an import stores all its weighings in one, and
// otherwise opens its own. A missing customer is replaced by an empty one because the customer
// columns are bound in both cases.
void TDataDaoImplIBX::SaveWeight(const TWeightPtr &weight)
{
    if (!weight->external_contrahent)
        weight->external_contrahent = std::make_shared<TContrahent>();
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        const bool insert = weight->Id <= 0;
        if (insert) {
            // The new id replaces the temporary one before binding, so it is already on the object
            // if the insert then fails. ImportExternalWeights resets it in that case.
            AssignNewId(weight);
            q.SetSQL(WeightInsertSql());
            q.ParamByName("db_instance").SetString(Settings().WeightDBInstance);
        }
        const auto bind = [&](TFbQuery &query) {
            WeightTable().Bind(query, *weight);
            ExternalCustomerTable().Bind(query, *weight->external_contrahent);
            // Runs after the map's binding to override it: under an action that makes no entry,
            // the column becomes null even if the object still refers to one.
            if (!ActionMakesEntry(weight->action))
                query.ParamByName("keo_element_id").SetNull();
        };
        if (insert) {
            bind(q);
            q.ExecSQL();
        } else {
            // Checked against the weighing's read (a weighing of an import is
            // not read: it is written as it comes).
            static const TCheckedUpdateSql update = WeightTable().CheckedUpdate(q, WeightUpdateSql());
            ExecCheckedUpdate(WeightTable(), q, update, *weight, bind);
        }
    });
    // Reached only when the write succeeded; after an exception the object still counts as
    // modified.
    weight->Modified = false;
}

// Stores weighings fetched from the weighbridge, either as new rows or by completing placeholders
// listed in unfinishedIds. The Id set in the first loop steers the write: negative means insert,
// positive means update that placeholder, 0 means skip. Afterwards an Id of 0 tells the caller
// that this call did not store the weighing.
void TDataDaoImplIBX::ImportExternalWeights(const TWeightList &weights, const std::vector<int> &unfinishedIds)
{
    SLOWDOWN_PROBE("ImportExternalWeights");
    // References first: the lookups may reload cached lists. The contractor
    // list is reloaded once for the whole import, not once per weighing of a
    // customer that has no contractor yet.
    QHash<int, TContrahentPtr> byExternalId;
    const auto indexContrahents = [&byExternalId] {
        byExternalId.clear();
        const TContrahentList &list = CachedContrahentList();
        // An insert into the hash replaces an earlier value, hence the backward walk. With
        // contractors A and B both under external id 7 and A first in the list, B goes in first
        // and A then replaces it.
        for (auto it = list.rbegin(); it != list.rend(); ++it) // the first one wins
            if ((*it)->external_id != 0)
                byExternalId.insert((*it)->external_id, *it);
    };
    indexContrahents();
    // Sorted in a copy because binary_search needs order and the caller's list is const.
    std::vector<int> formerlyUnfinished = unfinishedIds;
    std::sort(formerlyUnfinished.begin(), formerlyUnfinished.end());
    int tempId = NextTempBeanId(weights);
    QHash<int, TProductPtr> products;
    bool missing = false;
    for (const auto &weight : weights) {
        if (std::binary_search(formerlyUnfinished.begin(), formerlyUnfinished.end(), weight->weight_id)) {
            // Only the open placeholder is completed: a row in use is never
            // overwritten (it would turn free and be booked twice).
            weight->Id = FindUnfinishedWeightId(weight->weight_id);
            weight->unfinished = false;
        } else {
            // Counting down gives each new weighing a distinct temporary id, for example -1, -2,
            // -3. The write loop recognises inserts by the negative sign.
            weight->Id = tempId--;
        }
        const int customer = IdOf(weight->external_contrahent);
        weight->contrahent = byExternalId.value(customer);
        // Only a customer with a real id can justify the reload; weighings with customer 0 have
        // nothing to look up.
        missing = missing || (!weight->contrahent && customer != 0);
        // The weighbridge's article id names no local product: only the
        // product's weighbridge id does.
        const auto known = products.constFind(weight->external_product_id);
        // Null results are stored too, so an article without a local product is looked up once per
        // import, however many weighings carry it.
        weight->product =
            known != products.constEnd()
                ? *known
                : *products.insert(weight->external_product_id, ProductByExternalId(weight->external_product_id));
        // 0 marks the weighing as not yet used; FindUnfinishedWeightId, IsWeightProcessed and
        // UndoWeightAction all rely on that value.
        weight->action = 0;
    }
    if (missing) {
        ReloadCachedList(clkContrahents);
        indexContrahents();
        for (const auto &weight : weights)
            if (!weight->contrahent)
                weight->contrahent = byExternalId.value(IdOf(weight->external_contrahent));
    }
    // One write: a failure leaves nothing half imported, so the next
    // synchronisation starts again from the same highest id.
    RunInRunningOrOwnWrite([&] {
        for (const auto &weight : weights) {
            if (weight->Id == 0) // its placeholder is gone or in use
                continue;
            // Must be noted before the save, since SaveWeight replaces the negative id with a real
            // one and the handler below still needs to know which case it was.
            const bool insert = weight->Id < 0;
            try {
                SaveWeight(weight);
            } catch (const EFbError &error) {
                // Another workstation imported the same weighing meanwhile,
                // or completed the same open one: one weighing is one row
                // (the unique index waits for the other write and refuses
                // the second copy). The statement alone failed.
                if (!IsConcurrentUpdate(error) && !(insert && IsDuplicateKey(error)))
                    throw;
                // Clears the id of a row that was not written here. A failed insert has already
                // been given a new id, which would otherwise point to a row that does not exist.
                weight->Id = 0;
            }
        }
    });
}

// Collects the monthly transfer cards this weighing could be added to: same department,
// contractor, waste code, period and origin, dated near the month of date_out. The result stays
// empty if the weighing lacks a contractor, a product or a waste code.
void TDataDaoImplIBX::FindKposForWeight(const TWeight &weight, int kpoOrigin, TKpoList &result,
                                        const TCommuneInfo *communeInfo)
{
    result.clear();
    if (!weight.contrahent)
        return;
    // Without a product there is no waste code to match.
    if (!weight.product || !weight.product->wastecode)
        return;
    const TWorkingContext &context = WorkingContext();
    std::vector<int> ids;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"kpo\" WHERE \"department_id\"=:department_id AND "
                                 "\"contrahent_id\"=:contrahent_id AND \"wastecode_id\" =:wastecode_id AND "
                                 "\"period_id\" =:period_id AND EXTRACT(MONTH FROM \"date\")<=:month_to AND "
                                 "EXTRACT(MONTH FROM \"date\")>=:month_from AND \"monthly\" =:monthly AND "
                                 "\"kpo_origin\" =:kpo_origin AND ") +
                  (communeInfo ? QStringLiteral("\"commune_info_id\" =:commune_info_id AND ")
                               : QStringLiteral("\"commune_info_id\" IS NULL AND ")) +
                  QStringLiteral("\"deleted\"=0 ORDER BY \"date\""));
        q->ParamByName("department_id").SetInteger(IdOf(context.CurrentDepartment));
        q->ParamByName("contrahent_id").SetInteger(weight.contrahent->Id);
        q->ParamByName("wastecode_id").SetInteger(weight.product->wastecode->Id);
        q->ParamByName("period_id").SetInteger(IdOf(context.CurrentPeriod));
        // The window reaches one month to each side: a weighing that left in June accepts cards
        // from May to July.
        const int month = weight.date_out.date().month();
        q->ParamByName("month_from").SetInteger(month - 1);
        q->ParamByName("month_to").SetInteger(month + 1);
        q->ParamByName("monthly").SetBoolean(true);
        q->ParamByName("kpo_origin").SetInteger(kpoOrigin);
        if (communeInfo)
            q->ParamByName("commune_info_id").SetInteger(communeInfo->Id);
        q->Open();
        for (; !q->Eof(); q->Next())
            ids.push_back(q->FieldByName("id").AsInteger());
    }
    // The ids are gathered first, so the cards are loaded after the query block has ended. A card
    // the lookup does not find is created with its id alone and filled by GetKpo.
    for (int id : ids) {
        TKpoPtr card = LookupKpo(id);
        if (!card) {
            card = std::make_shared<TKpo>();
            card->Id = id;
        }
        GetKpo(card);
        result.push_back(card);
    }
    // Orders by the dates on the loaded cards; a stable sort leaves cards of equal date in the
    // order the query gave.
    std::stable_sort(result.begin(), result.end(),
                     [](const TKpoPtr &a, const TKpoPtr &b) { return a->date < b->date; });
}

// Asks the database rather than the object, so use by another workstation is noticed. The query
// looks for a row with action 0 and the answer is its absence, so a row that no longer exists also
// counts as processed.
bool TDataDaoImplIBX::IsWeightProcessed(const TWeight &weight)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"weights\" WHERE \"id\"=:weight_id and \"action\" = :action"));
    q->ParamByName("weight_id").SetInteger(weight.Id);
    q->ParamByName("action").SetInteger(0);
    q->Open();
    return q->Eof();
}

// True also when the row does not exist at all, because the query looks for a live row and finds
// none.
bool TDataDaoImplIBX::IsWeightDeleted(const TWeight &weight)
{
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"weights\" WHERE \"id\"=:weight_id and \"deleted\" = 0"));
    q->ParamByName("weight_id").SetInteger(weight.Id);
    q->Open();
    return q->Eof();
}

// The entry leaves its metal-scrap receipt form: a form of that entry alone
// goes with it, else the form keeps what its other entries received.
void TDataDaoImplIBX::UndoFpomEntry(int entryId)
{
    auto form = std::make_shared<TFpom>();
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"fpom_id\" FROM \"keo_element\" WHERE \"id\"=:id"));
        q->ParamByName("id").SetInteger(entryId);
        q->Open();
        form->Id = q->Eof() ? 0 : q->FieldByName("fpom_id").AsInteger();
    }
    // An entry without a form has no total to correct, so deleting the entry is enough.
    if (form->Id == 0) {
        DeleteKeoElement(entryId);
        return;
    }
    GetFpom(form);
    if (form->elements.size() <= 1) {
        DeleteFpom(form->Id);
        return;
    }
    double mass = 0;
    // The entry is only marked here and SaveFpom writes the change. With received masses 4, 6 and
    // 10, undoing the entry of 6 leaves the form a mass of 14.
    for (const auto &entry : form->elements) {
        if (entry->Id == entryId)
            entry->Deleted = true;
        else
            mass += entry->received_mass;
    }
    form->mass = mass;
    SaveFpom(form);
}

// Frees a weighing by reversing what its action created. With a transfer card, a monthly card that
// has other elements is reduced and its entry adjusted, while a card of this weighing alone is
// deleted with its entry. Without a card the action decides: 6 and 7 delete the entry, 2 goes
// through the receipt form, and any other action leaves the weighing as loaded, unsaved.
void TDataDaoImplIBX::UndoWeightAction(const TWeightPtr &weight)
{
    LoadWeight(weight);
    if (weight->kpo) {
        const TKpoPtr card = weight->kpo;
        GetKpo(card);
        const int origin = card->kpo_origin;
        // Covers origins 0, 1 and 4 to 7. A card of another origin, such as 2 or 3, is not deleted
        // here; the weighing is merely detached from it.
        const bool ownOrigin = origin == 0 || origin == 1 || (origin >= 4 && origin <= 7);
        // The entry is found through the card's id, so it is looked up and deleted before the
        // card.
        const auto deleteCardWithEntry = [&] {
            if (const int entryId = FindKeoElementIdByKpo(card->Id))
                DeleteKeoElement(entryId);
            DeleteKpo(card->Id);
        };
        if (card->monthly) {
            // The element is marked in the card's own list but stays in it, so elements.size()
            // below still counts it: a size of 1 means this was the last one.
            if (weight->kpo_element)
                if (auto element = BeanWithId(card->elements, weight->kpo_element->Id))
                    element->Deleted = true;
            if (card->elements.size() > 1) {
                // Totals are summed anew from the remaining elements. With masses 10, 5 and 2,
                // undoing the 5 gives the card 12.
                double mass = 0, dryMass = 0;
                for (const auto &element : card->elements)
                    if (!element->Deleted) {
                        mass += element->mass;
                        dryMass += element->dry_mass;
                    }
                card->mass = mass;
                card->dry_mass = dryMass;
                SaveKpo(card);
                if (const int entryId = FindKeoElementIdByKpo(card->Id)) {
                    auto entry = std::make_shared<TKeoElement>();
                    entry->Id = entryId;
                    LoadKeoElementDetails(entry, true);
                    // The entry's save writes its transfer card too: it must
                    // write the card just recomputed, not a copy read before.
                    if (entry->kpo && entry->kpo->Id == card->Id)
                        entry->kpo = card;
                    bool changed = true;
                    // The card's origin tells which mass of the entry mirrors the card: given for
                    // 0, 4 and 6, received for 1 and 5, community for 7, which takes no dry mass.
                    // For other origins the entry is not stored.
                    switch (origin) {
                    case 0:
                    case 4:
                    case 6:
                        entry->given_mass = mass;
                        entry->dry_given_mass = dryMass;
                        break;
                    case 1:
                    case 5:
                        entry->received_mass = mass;
                        entry->dry_received_mass = dryMass;
                        break;
                    case 7:
                        entry->community_mass = mass;
                        break;
                    default:
                        changed = false;
                    }
                    if (changed)
                        StoreKeoElement(entry);
                }
            } else if (card->elements.size() == 1 && ownOrigin) {
                // Saves the card with its element marked as deleted before the card itself goes.
                SaveKpo(card);
                deleteCardWithEntry();
            }
        } else if (ownOrigin) {
            deleteCardWithEntry();
        }
        weight->kpo = nullptr;
        weight->kpo_element = nullptr;
    } else {
        switch (weight->action) {
        case 6:
        case 7:
            if (weight->keo_element)
                DeleteKeoElement(weight->keo_element->Id);
            break;
        case 2:
            if (weight->keo_element)
                UndoFpomEntry(weight->keo_element->Id);
            break;
        default:
            return;
        }
    }
    // Without a company the row matches the free part of MonthWeightsSql again, whichever company
    // is current. The weighbridge customer is kept, so a contractor can be found for it later.
    weight->keo_element = nullptr;
    weight->company = nullptr;
    weight->contrahent = nullptr;
    weight->action = 0;
    // Read again above, then freed by the deletion of its entry or card (a
    // statement over every weighing of it): written from that fresh read,
    // whose check would refuse the program's own release.
    weight->RowStamp = {};
    SaveWeight(weight);
}

// Undoes the weighing's action first, so no card, entry or form keeps its mass, then flags the
// row. The row itself stays, which keeps its weighbridge id in the table for
// GetMaxExternalWeightId and FindWeightIdByExternalId.
void TDataDaoImplIBX::DeleteWeight(const TWeightPtr &weight)
{
    UndoWeightAction(weight);
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *m_updateQuery;
        q.SetSQL(QStringLiteral("UPDATE \"weights\" SET \"deleted\"=-1 WHERE \"id\"=:id"));
        q.ParamByName("id").SetInteger(weight->Id);
        ExecSQLExpectingRow(q);
    });
    weight->Removed = true;
}

// Adds _1, _2 and so on until no other contractor in the reloaded list has the name, ignoring
// case. The contractor itself is skipped in the comparison, so its own name does not count as
// taken.
void TDataDaoImplIBX::MakeContrahentShortNameUnique(TContrahent &contrahent)
{
    ReloadCachedList(clkContrahents);
    const QString given = contrahent.short_name.text();
    QString candidate = given;
    for (int n = 1;; ++n) {
        const QString upper = candidate.toUpper();
        const bool taken =
            std::any_of(CachedContrahentList().begin(), CachedContrahentList().end(), [&](const TContrahentPtr &other) {
                return other.get() != &contrahent && other->short_name.text().toUpper() == upper;
            });
        if (!taken)
            break;
        const QString suffix = QStringLiteral("_") + QString::number(n);
        // Built from the given name each time, so "SKLEP" leads to "SKLEP_1" and "SKLEP_2", not
        // "SKLEP_1_2". The base is cut to keep the result within 20 characters: 18 remain before
        // "_1", 17 before "_10". A given name that is free at once is not cut.
        candidate = given.left(20 - suffix.size()) + suffix;
    }
    contrahent.short_name = candidate;
}

// Gives the weighing a local contractor: the one linked to its weighbridge customer, or else a new
// one copied from that customer and stored. Without a customer nothing changes. The weighing
// itself is not saved here, so that is left to the caller.
void TDataDaoImplIBX::EnsureWeightContrahent(const TWeightPtr &weight)
{
    const TContrahentPtr customer = weight->external_contrahent;
    if (auto found = LookupContrahentByExternalId(IdOf(customer), true)) {
        weight->contrahent = found;
        return;
    }
    if (!customer)
        return;
    auto contrahent = std::make_shared<TContrahent>();
    contrahent->company = WorkingContext().CurrentCompany;
    contrahent->short_name = customer->short_name.text();
    contrahent->longname = customer->longname.text();
    contrahent->street = customer->street.text();
    contrahent->postal_code = customer->postal_code.text();
    contrahent->city = customer->city.text();
    contrahent->nip = customer->nip.text();
    contrahent->regon = customer->regon.text();
    // This link lets later lookups by external id find the new contractor instead of creating
    // another.
    contrahent->external_id = customer->Id;
    MakeContrahentShortNameUnique(*contrahent);
    // Storing comes before the assignment below, so if it throws, the weighing does not refer to
    // an unsaved contractor.
    NewContrahentStore()(contrahent);
    weight->contrahent = contrahent;
}

// Holds the function that stores a new contractor. It is returned by reference so the program can
// assign a real one; until then the default throws an error for the user, so a contractor cannot
// be lost silently.
TNewContrahentStore &NewContrahentStore()
{
    static TNewContrahentStore store = [](const TContrahentPtr &) {
        throw EAppError(QStringLiteral("Nie można zapisać nowego kontrahenta: brak usługi kontrahentów."));
    };
    return store;
}
