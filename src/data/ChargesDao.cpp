/*
 * Reads and writes the fee data of vehicles, boilers and petrol tanks: the objects, their fuels or
 * kinds, period records and dated entries. The three areas share one table shape, so the common
 * queries are templates that AreaSql fills from a TFeeObjectArea. Period records and sums of
 * entries come from the same row query, which lets a sum carry the id of the record it belongs to.
 * Vehicles and boilers are resolved through the shared caches, while kinds, rates and places of
 * tanks are kept in the DAO itself and must be read before the rows that refer to them.
 */
#include "ChargesDao.h"
#include "AppErrors.h"
#include "BeanTable.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"
#include "BeansUtils.h"

#include "DataUnit.h"
#include "FeeConventions.h"
#include "FeeReadQuery.h"
#include "FeeTables.h"
#include "SlowdownProbe.h"

#include <QLatin1StringView>

// The tables of an object kept for its fees (vehicle, boiler, petrol tank):
// the object, the fuels or kinds it uses, its period records and its dated
// entries. The names are this file's own, never outside text.
struct TFeeObjectArea
{
    // The field names are also the placeholders in the SQL templates: AreaSql puts this value
    // where a template says %objects. The area constants are filled by position, so moving a field
    // here means moving its value in all three of them.
    const char *objects;
    const char *links;     // the fuels or kinds of an object
    const char *linkOwner; // in links
    const char *linkItem;  // in links
    const char *records;   // period records
    // In records: the column matched with the object's id.
    const char *recordOwner;
    // In records: the column matched with linkItem of a live link.
    const char *recordItem;
    const char *uses; // dated entries
    const char *useOwner;
    // In uses. It can differ from recordItem: a vehicle's records name the fuel in fuel_id, its
    // entries in mobile_fuel_id.
    const char *useItem;
};

namespace {

// What the objects' editors write, checked against the objects' lists.
const TRowCheck &MobileCheck()
{
    // Built once, on the first call. The list's SELECT has to contain these columns and the
    // version column, because StampOfRow takes the stamp from that row. The UPDATE in SaveMobile
    // sets the same five columns, so a new editable column belongs in all three places.
    static const TRowCheck check("mobile", {"name", "registration_number", "engine_id", "start_date", "end_date"});
    return check;
}

} // namespace

// Inside the write of a new object: a live object of the company with the
// same trimmed name, stored meanwhile on another workstation too, refuses it.
void RefuseTakenName(const QString &table, int companyId, const QString &name, const QString &message)
{
    TFeeReadQuery same;
    // A table name cannot be a query parameter, so it is put into the text, and the callers pass
    // literals. The name searched for is bound. Both sides are trimmed, so a stored "Kocioł 1 "
    // also blocks a new "Kocioł 1".
    same->SetSQL(QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "%1" WHERE "company_id"=:company AND "deleted"=0 )"
                                R"(AND TRIM("name")=:name)")
                     .arg(table));
    same->ParamByName("company").SetInteger(companyId);
    same->ParamByName("name").SetString(name.trimmed());
    same->Open();
    // The callers check before they assign an id, so a refused object still has none and its next
    // save takes the insert branch again.
    if (same->FieldByName("n").AsInteger() > 0)
        throw ERecordChanged(message);
}

namespace {

const TRowCheck &CauldronCheck()
{
    // Matches the columns that SaveCauldron updates and GetCauldronList selects; the three lists
    // have to change together.
    static const TRowCheck check("cauldron", {"name", "department_id", "start_date", "end_date", "quantity"});
    return check;
}

const TRowCheck &PlaceCheck()
{
    // Holds the company too, since the update of a tank also writes company_id.
    static const TRowCheck check("fee_fuel_handling_place",
                                 {"name", "company_id", "department_id", "start_date", "end_date"});
    return check;
}

// The stamp of the query's current row by the check.
TRowStamp StampOfRow(const TRowCheck &check, const TFbQuery &query)
{
    // A throwaway bean receives the stamp, so that it can be kept with the plain row values before
    // the real bean exists.
    TBean row;
    check.Stamp(query, row);
    return row.RowStamp;
}

// The values stand in the order of the fields of TFeeObjectArea: object table, three for the
// links, three for the records, three for the entries.
const TFeeObjectArea kMobileArea{
    "mobile",  "mobile_fuel_to_mobile", "mobile_id", "fuel_id",       "mobile_data", "mobile_id",
    "fuel_id", "mobile_fuel_used",      "mobile_id", "mobile_fuel_id"};
const TFeeObjectArea kCauldronArea{
    "cauldron", "cauldron_kind_to_cauldron", "cauldron_id", "kind_id",         "cauldron_data", "cauldron_id",
    "kind_id",  "cauldron_fuel_used",        "cauldron_id", "cauldron_kind_id"};
const TFeeObjectArea kPlaceArea{"fee_fuel_handling_place",
                                "fee_fuel_handling_kind_to_place",
                                "place_id",
                                "kind_id",
                                "fee_fuel_handling_data",
                                "place_id",
                                "kind_id",
                                "fee_fuel_handling_used",
                                "place_id",
                                "kind_id"};

QString Name(const char *name)
{
    return QLatin1StringView(name).toString();
}

// "<text>" with the area's names put for %objects, %links, ...
QString AreaSql(const TFeeObjectArea &area, QString sql)
{
    // No placeholder is the beginning of another, so the order of the replacements does not
    // matter. A new one such as %link would break this, as it would also match inside %links and
    // %linkOwner. For a boiler, "%useItem" becomes "cauldron_kind_id".
    sql.replace(QStringLiteral("%objects"), Name(area.objects));
    sql.replace(QStringLiteral("%links"), Name(area.links));
    sql.replace(QStringLiteral("%linkOwner"), Name(area.linkOwner));
    sql.replace(QStringLiteral("%linkItem"), Name(area.linkItem));
    sql.replace(QStringLiteral("%records"), Name(area.records));
    sql.replace(QStringLiteral("%recordOwner"), Name(area.recordOwner));
    sql.replace(QStringLiteral("%recordItem"), Name(area.recordItem));
    sql.replace(QStringLiteral("%uses"), Name(area.uses));
    sql.replace(QStringLiteral("%useOwner"), Name(area.useOwner));
    sql.replace(QStringLiteral("%useItem"), Name(area.useItem));
    return sql;
}

// The live objects of the company active in the window (:first, :last).
const QString kActiveObjects =
    QStringLiteral(R"(o."company_id"=:company AND o."deleted"=0 AND o."start_date"<=:last AND )"
                   R"((o."end_date" IS NULL OR o."end_date">=:first))");

// The rows of a period-record list or a sum: each live object of the company
// active in the window with each of its live fuels or kinds ("oid", "iid"),
// the live record of the period and half-year ("rid" and the record's
// columns as "r_..."), and, for a sum, the totals of the entries; ordered by
// object and item. `engineJoin` ties a vehicle's record to its engine class.
// The links and records are found by their owner's index alone ("+0"): with
// the item, period and flag indexes the engine joined their bitmaps, each
// holding every record of the year, once per row (2 000 boiler rows took
// 0.16 s instead of 0.014 s).
QString ObjectRowsSql(const TFeeObjectArea &area, const QString &recordColumns, const QString &sums,
                      const QString &engineJoin)
{
    // The conditions on the record, engineJoin included, stand in the ON part of the LEFT JOIN: an
    // item without a record still gives a row, with NULL in "rid" and the r_ columns. In the WHERE
    // part they would remove that row. The links are joined strictly, so an object without live
    // links gives no row. For a window of 1 January to 30 June, an object that started on 15 March
    // and has no end is included, one that ended on 31 December before is not. recordColumns and
    // sums must be empty or start with a comma.
    return AreaSql(area, QStringLiteral(R"(SELECT o."id" AS "oid", l."%linkItem" AS "iid", r."id" AS "rid")") +
                             recordColumns + sums +
                             QStringLiteral(R"( FROM "%objects" o JOIN "%links" l ON l."%linkOwner"=o."id" AND )"
                                            R"(l."deleted"+0=0 LEFT JOIN "%records" r ON r."%recordOwner"=o."id" AND )"
                                            R"(r."%recordItem"+0=l."%linkItem" AND r."period_id"+0=:period AND )"
                                            R"(r."semester"=:semester AND r."deleted"+0=0)") +
                             engineJoin + QStringLiteral(" WHERE ") + kActiveObjects +
                             QStringLiteral(R"( ORDER BY o."id", l."%linkItem")"));
}

// The total of an entry column of the object's item in the period; with
// `dated`, only entries within the window (:first to before :after). The
// entries are found by their owner's index alone ("+0" keeps the engine from
// joining the bitmaps of the period, item, date and flag indexes, which hold
// every entry of the year, once per object and item).
QString EntrySumSql(const TFeeObjectArea &area, const char *column, const char *alias, bool dated)
{
    // The fragment starts with a comma so that it can follow the selected columns, and it refers
    // to o and l of ObjectRowsSql, so it works only inside that query. COALESCE turns the NULL
    // that SUM gives without entries into 0. The upper limit is open: an entry dated exactly
    // :after is not counted.
    return AreaSql(area, QStringLiteral(R"(, COALESCE((SELECT SUM(u.")") + Name(column) +
                             QStringLiteral(R"(") FROM "%uses" u WHERE u."%useOwner"=o."id" AND )"
                                            R"(u."%useItem"+0=l."%linkItem" AND u."period_id"+0=:period AND )"
                                            R"(u."deleted"+0=0)") +
                             (dated ? QStringLiteral(R"( AND u."date"+0>=:first AND u."date"+0<:after)") : QString()) +
                             QStringLiteral("), 0) AS \"") + Name(alias) + QStringLiteral("\""));
}

void BindObjectRows(TFbQuery &q, const TCompany &company, const TPeriod &period, int semester, const TFeeWindow &window)
{
    q.ParamByName("company").SetInteger(company.Id);
    q.ParamByName("period").SetInteger(period.Id);
    q.ParamByName("semester").SetInteger(semester);
    // The queries use different parts of the window: the active objects need :first and :last,
    // while :after occurs only when a dated sum is included.
    BindFeeWindow(q, window);
}

// The object's start and end as stored (the end's stand-in for none).
void BindObjectDates(TFbQuery &q, const QDate &start, const QDate &end)
{
    q.ParamByName("start_date").SetDate(start);
    q.ParamByName("end_date").SetDate(EndDateForColumn(end));
}

} // namespace

// ================================================================ shared shapes

bool TChargesDao::CountObjectUses(const TFeeObjectArea &area, int objectId, int itemId)
{
    // The result is true when the object is not in use, that is, when no live record and no live
    // entry exists. With itemId 0 the condition is empty and the whole object is counted;
    // otherwise the count is limited to one fuel or kind, whose column can be named differently in
    // the two tables.
    const auto item = [itemId](const char *column) {
        return itemId ? QStringLiteral(R"( AND ")") + Name(column) + QStringLiteral(R"("=:item)") : QString();
    };
    TFeeReadQuery q;
    // RDB$DATABASE is Firebird's table with exactly one row, so the sum of the two counts comes
    // back as a single row.
    q->SetSQL(AreaSql(area, QStringLiteral(R"(SELECT (SELECT COUNT(*) FROM "%records" WHERE "%recordOwner"=:id AND )"
                                           R"("deleted"=0)") +
                                item(area.recordItem) +
                                QStringLiteral(R"() + (SELECT COUNT(*) FROM "%uses" WHERE "%useOwner"=:id AND )"
                                               R"("deleted"=0)") +
                                item(area.useItem) + QStringLiteral(R"() AS "n" FROM RDB$DATABASE)")));
    q->ParamByName("id").SetInteger(objectId);
    // :item is in the text only when an item was given, so it is bound under the same condition.
    if (itemId)
        q->ParamByName("item").SetInteger(itemId);
    q->Open();
    // Two records and no entries give n = 2 and the result false; only 0 gives true.
    return q->FieldByName("n").AsInteger() == 0;
}

// True when the dates from start to end leave out nothing live of the object, false as soon as one
// record or entry falls outside. The two are tested differently: a period record needs only to
// overlap the dates, an entry has to lie within them. With a start of 1 April, a record spanning 1
// January to 30 June still fits, an entry of 31 March does not.
bool TChargesDao::CountEntriesOutsideDates(const TFeeObjectArea &area, int objectId, const QDate &start,
                                           const QDate &end)
{
    const QDate last = EndDateForColumn(end);
    {
        TFeeReadQuery q;
        q->SetSQL(AreaSql(area, QStringLiteral(R"(SELECT r."semester", p."period_name", p."date_from", p."date_to" )"
                                               R"(FROM "%records" r JOIN "period" p ON p."id"=r."period_id" WHERE )"
                                               R"(r."%recordOwner"=:id AND r."deleted"=0)")));
        q->ParamByName("id").SetInteger(objectId);
        for (q->Open(); !q->Eof(); q->Next()) {
            // A temporary period made from the joined row, without an id; it serves only to work
            // out the span of the record.
            TPeriod period;
            period.period_name = q->FieldByName("period_name").AsString();
            period.date_from = q->FieldByName("date_from").AsDate();
            period.date_to = q->FieldByName("date_to").AsDate();
            const TFeeWindow span = PeriodRecordWindow(period, q->FieldByName("semester").AsInteger());
            // No overlap: the span begins after the last day or ends before the first. With dates
            // of 1 January to 30 June, a span from 1 July fails the first test.
            if (span.first > last || span.last < start)
                return false;
        }
    }
    TFeeReadQuery q;
    q->SetSQL(AreaSql(area, QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "%uses" WHERE "%useOwner"=:id AND )"
                                           R"("deleted"=0 AND ("date"<:first OR "date">=:after))")));
    q->ParamByName("id").SetInteger(objectId);
    // The last day itself is allowed, since the query counts dates from :after on as outside.
    BindFeeWindow(*q, {start, last});
    q->Open();
    return q->FieldByName("n").AsInteger() == 0;
}

// Replaces the links of an object: the old rows are really deleted, flagged ones too, and one live
// row is inserted for each id in itemIds, in that order. An id given twice gives two links. It
// works on the shared update query and starts no write itself; the save methods call it inside
// theirs. An engineId other than 0 adds the engine_id column, which only the vehicle's save uses.
void TChargesDao::RewriteLinks(const TFeeObjectArea &area, int objectId, const std::vector<int> &itemIds, int engineId)
{
    TFbQuery &q = *UpdateQuery();
    q.SetSQL(AreaSql(area, QStringLiteral(R"(DELETE FROM "%links" WHERE "%linkOwner"=:id)")));
    q.ParamByName("id").SetInteger(objectId);
    q.ExecSQL();
    const QString engine = engineId ? QStringLiteral(R"(, "engine_id")") : QString();
    const QString insert =
        AreaSql(area, QStringLiteral(R"(INSERT INTO "%links" ("id", "%linkOwner", "%linkItem", "deleted")") + engine +
                          QStringLiteral(") VALUES (:id, :owner, :item, 0") +
                          (engineId ? QStringLiteral(", :engine") : QString()) + QStringLiteral(")"));
    for (int item : itemIds) {
        // The generator is read on the same query.
        const int id = NewId();
        // NewId has put its own statement on this query, so the insert has to be set again on each
        // turn, and the id must be taken before it.
        q.SetSQL(insert);
        q.ParamByName("id").SetInteger(id);
        q.ParamByName("owner").SetInteger(objectId);
        q.ParamByName("item").SetInteger(item);
        if (engineId)
            q.ParamByName("engine").SetInteger(engineId);
        q.ExecSQL();
    }
}

void TChargesDao::SetObjectDeleted(const TFeeObjectArea &area, int objectId)
{
    // The object's row stays in the table with the flag -1. Its links, records and entries are not
    // touched; they drop out of the lists and sums because those queries ask for a live object.
    // The bean in memory is not marked either.
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(AreaSql(area, QStringLiteral(R"(UPDATE "%objects" SET "deleted"=-1 WHERE "id"=:id)")));
        q.ParamByName("id").SetInteger(objectId);
        ExecSQLExpectingRow(q);
    });
}

namespace {

// Deletes a row by flag in its own write (or the running one) and marks the bean.
template <typename Bean> void DeleteRowByFlag(const TBeanTable<Bean> &table, Bean &bean, bool &flag)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(QStringLiteral(R"(UPDATE ")") + table.Table() +
                 QStringLiteral(R"(" SET "deleted"=-1 WHERE "id"=:id)"));
        q.ParamByName("id").SetInteger(bean.Id);
        ExecSQLExpectingRow(q);
    });
    // Reached only when the write did not throw, so a failed delete leaves the bean unmarked. The
    // flag comes by reference because the beans name it differently, Removed or deleted.
    flag = true;
}

// The ids of a list's beans, in list order.
template <typename List> std::vector<int> ItemIds(const List &list)
{
    // Null pointers are skipped, so the result can be shorter than the list.
    std::vector<int> ids;
    for (const auto &bean : list)
        if (bean)
            ids.push_back(bean->Id);
    return ids;
}

// The live dated entries of the period whose object is a live object of the company, by id.
template <typename Bean>
std::vector<std::shared_ptr<Bean>> ReadCompanyEntries(const TBeanTable<Bean> &table, const TFeeObjectArea &area,
                                                      const TCompany &company, const TPeriod &period)
{
    std::vector<std::shared_ptr<Bean>> list;
    TFeeReadQuery q;
    // SelectSql has to end before any WHERE, as the condition is appended to it. The flag is
    // tested twice, on the entry and on its object: entries of a deleted vehicle stay live in
    // their own table but are left out here. The callers then resolve the object and item of each
    // entry.
    q->SetSQL(table.SelectSql() +
              AreaSql(area, QStringLiteral(R"( WHERE "period_id"=:period AND "deleted"=0 AND "%useOwner" IN (SELECT )"
                                           R"("id" FROM "%objects" WHERE "company_id"=:company AND "deleted"=0) )"
                                           R"(ORDER BY "id")")));
    q->ParamByName("period").SetInteger(period.Id);
    q->ParamByName("company").SetInteger(company.Id);
    q->Open();
    table.ReadAll(*q, list);
    return list;
}

} // namespace

// ================================================================ vehicles

void TChargesDao::GetMobileFuelList(TMobileFuelList &result)
{
    // The list is built apart and moved into the result at the end, so a read that throws leaves
    // the caller's list as it was. The other list readers here do the same.
    TMobileFuelList list;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "id", "description", "conversion" FROM "mobile_fuel")"));
    for (q->Open(); !q->Eof(); q->Next()) {
        auto fuel = std::make_shared<TMobileFuel>();
        fuel->Id = q->FieldByName("id").AsInteger();
        fuel->description = q->FieldByName("description").AsString();
        fuel->conversion = q->FieldByName("Conversion").AsDouble();
        list.push_back(fuel);
    }
    result = std::move(list);
}

// Reads the engine classes with the fuels permitted for them in one query, one row per class and
// fuel. The RIGHT JOIN keeps classes without a fuel. Rows (3, fuel 1), (3, fuel 2) and (4, NULL)
// give two beans, the first with two fuels and the second with none.
void TChargesDao::GetMobileEngineList(TMobileEngineList &result)
{
    TMobileEngineList list;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT e."id", e."level", e."parent_id", e."selectable", e."description", )"
                             R"(e."long_desc", e."number", e."annotation", f."fuel_id" FROM "mobile_fuel_to_engine" f )"
                             R"(RIGHT JOIN "mobile_engine" e ON e."id"=f."engine_id" ORDER BY e."id", f."fuel_id")"));
    for (q->Open(); !q->Eof(); q->Next()) {
        const int id = q->FieldByName("id").AsInteger();
        // A changed id begins a new class. This relies on ORDER BY e."id": if the rows of a class
        // were not adjacent, the class would be added more than once.
        if (list.empty() || list.back()->Id != id) {
            auto engine = std::make_shared<TMobileEngine>();
            engine->Id = id;
            engine->level = q->FieldByName("level").AsInteger();
            engine->parent_id = q->FieldByName("parent_id").AsInteger();
            engine->selectable = q->FieldByName("selectable").AsInteger() == 1;
            engine->name = q->FieldByName("description").AsString();
            engine->long_desc = q->FieldByName("long_desc").AsString();
            engine->number = q->FieldByName("number").AsString();
            engine->annotation = q->FieldByName("annotation").AsString();
            // Set before the fuels of the following rows are added, which does no harm because the
            // list is handed over only after the last row.
            engine->Loaded = true;
            list.push_back(engine);
        }
        // A fuel that the lookup does not find, as with the NULL of a class without fuels, is not
        // added.
        if (auto fuel = CachedMobileFuel(q->FieldByName("fuel_id").AsInteger()))
            list.back()->fuels.push_back(fuel);
    }
    result = std::move(list);
}

void TChargesDao::GetMobileList(const TCompany &company, TMobileList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetMobileList");
    // The values wait here until the beans have been merged with the cached ones. Written earlier,
    // they could end up in a bean that the merge does not keep.
    struct TRow
    {
        int id;
        QString name, registration;
        int engine;
        QDate start, end;
        TRowStamp stamp;
    };
    std::vector<TRow> rows;
    {
        TFeeReadQuery q;
        q->SetSQL(
            QStringLiteral(R"(SELECT "id", "name", "registration_number", "engine_id", "start_date", "end_date", )") +
            TRowCheck::VersionColumn() +
            QStringLiteral(R"( FROM "mobile" WHERE "company_id"=:company AND "deleted"=0 ORDER BY "id")"));
        q->ParamByName("company").SetInteger(company.Id);
        for (q->Open(); !q->Eof(); q->Next())
            rows.push_back({q->FieldByName("id").AsInteger(), q->FieldByName("name").AsString(),
                            q->FieldByName("registration_number").AsString(), q->FieldByName("engine_id").AsInteger(),
                            q->FieldByName("start_date").AsDate(), q->FieldByName("end_date").AsDate(),
                            StampOfRow(MobileCheck(), *q)});
    }
    TMobileList list;
    for (const TRow &row : rows) {
        // At first the beans carry just their ids, which is what the merge goes by.
        auto mobile = std::make_shared<TMobile>();
        mobile->Id = row.id;
        list.push_back(mobile);
    }
    TMobileList &cached = CachedList<TMobile>(clkMobiles);
    // Both lists are in id order for the merge: the new one through ORDER BY, the cached one
    // through this call.
    OrderBeansById(cached);
    MergeBeanListsById(cached, list);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The bean is taken from the list after the merge, so the fresh values reach the one that
        // is actually handed out. Row i and bean i belong together, which requires the merge to
        // keep the order and length of the list.
        TMobile &mobile = *list[i];
        mobile.name = rows[i].name;
        mobile.registration_number = rows[i].registration;
        mobile.engine = CachedMobileEngine(rows[i].engine);
        mobile.start_date = rows[i].start;
        mobile.end_date = EndDateFromColumn(rows[i].end);
        mobile.RowStamp = rows[i].stamp;
        // The fuels were not read here. The flag marks them as outstanding until
        // GetMobileFuelToMobileList fills them and sets it again.
        mobile.Loaded = false;
    }
    result = std::move(list);
}

// Fills the vehicle's fuels in place and returns the same pointer. Only links stored under the
// vehicle's present engine class count, so changing the engine in the bean before this call
// changes what is found. The list is replaced rather than extended, so a repeated call gives no
// duplicates.
TMobilePtr TChargesDao::GetMobileFuelToMobileList(const TMobilePtr &mobile)
{
    TMobileFuelList fuels;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "fuel_id" FROM "mobile_fuel_to_mobile" WHERE "mobile_id"=:id AND )"
                             R"("engine_id"=:engine AND "deleted"=0 ORDER BY "id")"));
    q->ParamByName("id").SetInteger(mobile->Id);
    q->ParamByName("engine").SetInteger(IdOf(mobile->engine));
    for (q->Open(); !q->Eof(); q->Next())
        if (auto fuel = CachedMobileFuel(q->FieldByName("fuel_id").AsInteger()))
            fuels.push_back(fuel);
    mobile->fuels = std::move(fuels);
    mobile->Loaded = true;
    return mobile;
}

// Stores the vehicle and its fuel links and, for an existing vehicle, moves its live period
// records to the present engine class and computes their fees again, all in one write. Returns an
// empty string, or a message for the user naming the periods and fuels for which the class has no
// rate. A missing rate does not stop the save.
QString TChargesDao::SaveMobile(const TMobilePtr &mobile)
{
    QStringList unrated;
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        // Has to be decided before AssignNewId: afterwards a new vehicle has an id above 0 too and
        // would pass for an existing one further down.
        const bool update = mobile->Id > 0;
        // Shared by the update and the insert. It reads the id when it is called, so for a new
        // vehicle it must run after AssignNewId. The company is not part of it, because the update
        // does not write that column.
        const auto bind = [&](TFbQuery &query) {
            query.ParamByName("id").SetInteger(mobile->Id);
            query.ParamByName("name").SetString(mobile->name);
            query.ParamByName("registration_number").SetString(mobile->registration_number);
            BindReferenceId(query.ParamByName("engine_id"), IdOf(mobile->engine));
            BindObjectDates(query, mobile->start_date, mobile->end_date);
        };
        if (update) {
            // The update goes through the check together with the bean, whose RowStamp was taken
            // when the list was read.
            MobileCheck().Update(
                q,
                QStringLiteral(R"(UPDATE "mobile" SET "name"=:name, )"
                               R"("registration_number"=:registration_number, "engine_id"=:engine_id, )"
                               R"("start_date"=:start_date, "end_date"=:end_date WHERE "id"=:id)"),
                *mobile, bind);
        } else {
            RefuseTakenName(QStringLiteral("mobile"), IdOf(mobile->company), mobile->name.text(),
                            QStringLiteral("Istnieje już pojazd o takiej nazwie"));
            // The id is taken before the insert is set on the query, in the same order as in
            // RewriteLinks.
            AssignNewId(mobile);
            q.SetSQL(QStringLiteral(R"(INSERT INTO "mobile" ("id", "name", "registration_number", "engine_id", )"
                                    R"("company_id", "start_date", "end_date", "deleted") VALUES (:id, :name, )"
                                    R"(:registration_number, :engine_id, :company_id, :start_date, :end_date, 0))"));
            q.ParamByName("company_id").SetInteger(IdOf(mobile->company));
            bind(q);
            q.ExecSQL();
        }
        // The links are written from the fuels in the bean and the old ones deleted, so the fuels
        // must have been loaded before a save; an unfilled list would remove the stored links. The
        // engine id goes with them because the reader filters by it.
        RewriteLinks(kMobileArea, mobile->Id, ItemIds(mobile->fuels), IdOf(mobile->engine));
        // A vehicle just inserted has no period records yet, so there is no fee to compute.
        if (!update)
            return;
        // The records of periods without a rate for the new class and fuel
        // are named; their fee becomes 0, never empty.
        {
            TFeeReadQuery r;
            // Compares the records with the rates of the new class, given as a parameter, and not
            // with the engine_id still stored in them; the UPDATE that changes it follows below. A
            // rate row whose fee is NULL counts as missing.
            r->SetSQL(QStringLiteral(
                R"(SELECT p."period_name", f."description" FROM "mobile_data" d JOIN "period" p ON p."id"=d."period_id" )"
                R"(LEFT JOIN "mobile_fuel" f ON f."id"=d."fuel_id" WHERE d."mobile_id"=:id AND d."deleted"=0 AND )"
                R"(NOT EXISTS (SELECT 1 FROM "mobile_fuel_fees" ff WHERE ff."period_id"=d."period_id" AND )"
                R"(ff."fuel_id"=d."fuel_id" AND ff."engine_id"=:engine AND ff."fee" IS NOT NULL) )"
                R"(ORDER BY p."period_name", d."semester", f."description")"));
            r->ParamByName("id").SetInteger(mobile->Id);
            BindReferenceId(r->ParamByName("engine"), IdOf(mobile->engine));
            for (r->Open(); !r->Eof(); r->Next())
                unrated << QStringLiteral("%1 (%2)").arg(r->FieldByName("period_name").AsString().trimmed(),
                                                         r->FieldByName("description").AsString());
        }
        // The fee is the stored converted amount times the rate, rounded: 2.5 at a rate of 10
        // gives 25. The amount itself is left alone. Without a rate the subselect is NULL, so is
        // the product, and COALESCE makes it 0. FIRST 1 keeps the subselect to one row, since a
        // second one would make the statement fail.
        q.SetSQL(QStringLiteral(R"(UPDATE "mobile_data" d SET d."engine_id"=:engine, d."fee"=COALESCE()") +
                 FeeRoundSql(QStringLiteral(R"(d."converted" * (SELECT FIRST 1 ff."fee" FROM "mobile_fuel_fees" ff )"
                                            R"(WHERE ff."period_id"=d."period_id" AND ff."fuel_id"=d."fuel_id" AND )"
                                            R"(ff."engine_id"=:engine))")) +
                 QStringLiteral(R"(, 0) WHERE d."mobile_id"=:id AND d."deleted"=0)"));
        q.ParamByName("id").SetInteger(mobile->Id);
        BindReferenceId(q.ParamByName("engine"), IdOf(mobile->engine));
        q.ExecSQL();
    });
    // Cleared after the write, so a save that throws leaves the vehicle marked as changed.
    mobile->Modified = false;
    if (unrated.isEmpty())
        return {};
    return QStringLiteral("Brak stawki opłaty dla klasy silnika pojazdu „%1” w okresach: %2. Opłata za te okresy "
                          "wynosi 0 zł; należy ją sprawdzić.")
        .arg(mobile->name.text(), unrated.join(QStringLiteral(", ")));
}

void TChargesDao::DeleteMobile(const TMobilePtr &mobile)
{
    SetObjectDeleted(kMobileArea, mobile->Id);
}

// True means that the vehicle is not used, as in CountObjectUses.
bool TChargesDao::CountMobileUses(const TMobile &mobile)
{
    return CountObjectUses(kMobileArea, mobile.Id);
}

// True when neither a live record nor a live entry of the vehicle uses this fuel; the engine class
// plays no part in the count.
bool TChargesDao::CountMobileFuelUses(const TMobile &mobile, const TMobileFuel &fuel)
{
    return CountObjectUses(kMobileArea, mobile.Id, fuel.Id);
}

bool TChargesDao::CountMobileEntriesOutsideDates(const TMobile &mobile, const QDate &start, const QDate &end)
{
    return CountEntriesOutsideDates(kMobileArea, mobile.Id, start, end);
}

// Reads the rates of one period, each for a pair of engine class and fuel. SaveMobile looks up the
// same table directly in SQL, so its fees do not depend on this list having been read.
void TChargesDao::GetMobileFuelFeeList(const TPeriodPtr &period, TMobileFuelFeeList &result)
{
    TMobileFuelFeeList list;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "id", "engine_id", "fuel_id", "fee" FROM "mobile_fuel_fees" WHERE )"
                             R"("period_id"=:period ORDER BY "id")"));
    q->ParamByName("period").SetInteger(period->Id);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto fee = std::make_shared<TMobileFuelFee>();
        fee->Id = q->FieldByName("id").AsInteger();
        fee->engine = CachedMobileEngine(q->FieldByName("engine_id").AsInteger());
        fee->fuel = CachedMobileFuel(q->FieldByName("fuel_id").AsInteger());
        fee->fee = q->FieldByName("fee").AsDouble();
        fee->period = period;
        list.push_back(fee);
    }
    result = std::move(list);
}

namespace {

// Begins with a comma because ObjectRowsSql puts it straight after "rid". The r_ aliases keep the
// record's columns apart from those of a sum.
const QString kMobileRecordColumns =
    QStringLiteral(R"(, r."expend" AS "r_expend", r."converted" AS "r_converted", r."fee" AS "r_fee")");
// A vehicle's record is the one of its fuel row's engine class.
const QString kMobileRecordEngine = QStringLiteral(R"( AND r."engine_id"+0=o."engine_id")");

// The part that record rows and sum rows have in common. Where the period has no record yet, "rid"
// is NULL; otherwise it gives the bean the id of the stored record.
TMobileDataPtr MobileDataOfRow(const TFbQuery &q, const TPeriodPtr &period, int semester)
{
    auto data = std::make_shared<TMobileData>();
    data->Id = q.FieldByName("rid").AsInteger();
    data->period = period;
    data->semester = semester;
    data->mobile = CachedMobile(q.FieldByName("oid").AsInteger());
    // The class comes from the cached vehicle, not from the row, and stays null when the vehicle
    // is not found.
    data->engine = data->mobile ? data->mobile->engine : nullptr;
    data->fuel = CachedMobileFuel(q.FieldByName("iid").AsInteger());
    return data;
}

} // namespace

void TChargesDao::GetMobileDataList(const TCompany &company, const TPeriodPtr &period, int semester,
                                    TMobileDataList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetMobileDataList");
    TMobileDataList list;
    TFeeReadQuery q;
    q->SetSQL(ObjectRowsSql(kMobileArea, kMobileRecordColumns, QString(), kMobileRecordEngine));
    // The window decides which vehicles appear: those active on at least one day of the record's
    // span, whether or not they have a record.
    BindObjectRows(*q, company, *period, semester, PeriodRecordWindow(*period, semester));
    for (q->Open(); !q->Eof(); q->Next()) {
        auto data = MobileDataOfRow(*q, period, semester);
        data->expend = q->FieldByName("r_expend").AsDouble();
        data->converted = q->FieldByName("r_converted").AsDouble();
        data->fee = q->FieldByName("r_fee").AsDouble();
        list.push_back(data);
    }
    result = std::move(list);
}

void TChargesDao::SaveMobileData(const TMobileDataPtr &data)
{
    StoreRow(MobileDataTable(), data);
}

void TChargesDao::DeleteMobileData(const TMobileDataPtr &data)
{
    DeleteRowByFlag(MobileDataTable(), *data, data->Removed);
}

void TChargesDao::GetMobileFuelUsedList(const TCompany &company, const TPeriodPtr &period, TMobileFuelUsedList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetMobileFuelUsedList");
    // The entries are limited by period and not by date, so those of both half-years come in one
    // list.
    TMobileFuelUsedList list = ReadCompanyEntries(MobileFuelUsedTable(), kMobileArea, company, *period);
    for (const auto &entry : list) {
        // Replaces the references read from the row by the beans of the caches. The period is the
        // caller's pointer, shared by the whole list.
        entry->mobile = ResolvedReference(entry->mobile, CachedMobile);
        entry->fuel = ResolvedReference(entry->fuel, CachedMobileFuel);
        entry->period = period;
    }
    result = std::move(list);
}

void TChargesDao::SaveMobileFuelUsed(const TMobileFuelUsedPtr &entry)
{
    StoreRow(MobileFuelUsedTable(), entry);
}

void TChargesDao::DeleteMobileFuelUsed(const TMobileFuelUsedPtr &entry)
{
    DeleteRowByFlag(MobileFuelUsedTable(), *entry, entry->deleted);
}

namespace {

// The litres of a vehicle's fuel in a sum, with the live record of its
// current engine class joined directly: a record is found also without
// entries in the window, so a save of the totals updates it.
void SumMobileFuel(const TCompany &company, const TPeriodPtr &period, int semester, const TFeeWindow &window,
                   bool dated, TMobileDataList &result)
{
    SLOWDOWN_PROBE("SumMobileFuel");
    // Only the amount is filled from the entries; converted and fee are not set here, so whoever
    // saves the totals has to work them out first.
    TMobileDataList list;
    TFeeReadQuery q;
    q->SetSQL(
        ObjectRowsSql(kMobileArea, QString(), EntrySumSql(kMobileArea, "expend", "total", dated), kMobileRecordEngine));
    BindObjectRows(*q, company, *period, semester, window);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto data = MobileDataOfRow(*q, period, semester);
        data->expend = q->FieldByName("total").AsDouble();
        list.push_back(data);
    }
    result = std::move(list);
}

} // namespace

void TChargesDao::SumMobileFuelUsedForSemester(const TCompany &company, const TPeriodPtr &period, int semester,
                                               TMobileDataList &result)
{
    // Counts only entries dated within the half-year's window and ties them to the record stored
    // under that semester.
    SumMobileFuel(company, period, semester, SemesterSumWindow(*period, semester), true, result);
}

void TChargesDao::SumMobileFuelUsedForYear(const TCompany &company, const TPeriodPtr &period, TMobileDataList &result)
{
    // Semester 0 selects the record of the whole year. The total is not limited by date: it takes
    // the live entries that belong to the period, and the window serves only to choose the active
    // vehicles.
    SumMobileFuel(company, period, 0, YearWindow(*period), false, result);
}

// ================================================================ boilers

void TChargesDao::GetCauldronKindList(TCauldronKindList &result)
{
    TCauldronKindList list;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "id", "level", "parent_id", "description", "short_desc", "selectable", "mg" )"
                             R"(FROM "cauldron_kind" ORDER BY "id")"));
    for (q->Open(); !q->Eof(); q->Next()) {
        auto kind = std::make_shared<TCauldronKind>();
        kind->Id = q->FieldByName("id").AsInteger();
        kind->level = q->FieldByName("level").AsInteger();
        kind->parent_id = q->FieldByName("parent_id").AsInteger();
        kind->description = q->FieldByName("description").AsString();
        kind->short_desc = q->FieldByName("short_desc").AsString();
        // Exactly 1 makes a kind selectable; another value or none does not.
        kind->selectable = q->FieldByName("selectable").AsInteger() == 1;
        kind->mg = q->FieldByName("mg").AsBoolean();
        list.push_back(kind);
    }
    result = std::move(list);
}

void TChargesDao::GetCauldronList(const TCompany &company, TCauldronList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetCauldronList");
    // Plain rows first, beans later: the query has ended before LookupDepartment is called for
    // them.
    struct TRow
    {
        int id, department, quantity;
        QString name;
        QDate start, end;
        TRowStamp stamp;
    };
    std::vector<TRow> rows;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "name", "department_id", "start_date", "end_date", "quantity", )") +
                  TRowCheck::VersionColumn() +
                  QStringLiteral(R"( FROM "cauldron" WHERE "company_id"=:company AND "deleted"=0 ORDER BY "id")"));
        q->ParamByName("company").SetInteger(company.Id);
        for (q->Open(); !q->Eof(); q->Next())
            rows.push_back({q->FieldByName("id").AsInteger(), q->FieldByName("department_id").AsInteger(),
                            q->FieldByName("quantity").AsInteger(), q->FieldByName("name").AsString(),
                            q->FieldByName("start_date").AsDate(), q->FieldByName("end_date").AsDate(),
                            StampOfRow(CauldronCheck(), *q)});
    }
    TCauldronList list;
    for (const TRow &row : rows) {
        auto cauldron = std::make_shared<TCauldron>();
        cauldron->Id = row.id;
        cauldron->name = row.name;
        cauldron->department = LookupDepartment(row.department);
        cauldron->start_date = row.start;
        cauldron->end_date = EndDateFromColumn(row.end);
        cauldron->quantity = row.quantity;
        cauldron->RowStamp = row.stamp;
        list.push_back(cauldron);
    }
    // Unlike the vehicles, boilers are not merged with the cached ones. New beans replace the
    // list, so a pointer obtained earlier stays valid but is no longer the one found in the cache.
    // Cache and result share the same beans.
    CachedCauldronList() = list;
    result = std::move(list);
}

// Replaces the boiler's kinds by its live links, in the order in which their ids were given. A
// kind that the lookup does not find is left out.
TCauldronPtr TChargesDao::GetCauldronKindToCauldronList(const TCauldronPtr &cauldron)
{
    TCauldronKindList kinds;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "kind_id" FROM "cauldron_kind_to_cauldron" WHERE "cauldron_id"=:id AND )"
                             R"("deleted"=0 ORDER BY "id")"));
    q->ParamByName("id").SetInteger(cauldron->Id);
    for (q->Open(); !q->Eof(); q->Next())
        if (auto kind = CachedCauldronKind(q->FieldByName("kind_id").AsInteger()))
            kinds.push_back(kind);
    cauldron->kinds = std::move(kinds);
    cauldron->Loaded = true;
    return cauldron;
}

// Stores the boiler and its links to kinds in one write. Period records are not recomputed here,
// unlike in SaveMobile. The kinds must have been loaded beforehand, since the links are rewritten
// from the bean.
void TChargesDao::SaveCauldron(const TCauldronPtr &cauldron)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        // Binds the values that update and insert have in common. The company is bound by the
        // insert alone, so an update leaves the boiler with its company.
        const auto bind = [&](TFbQuery &query) {
            query.ParamByName("id").SetInteger(cauldron->Id);
            query.ParamByName("name").SetString(cauldron->name);
            BindReferenceId(query.ParamByName("department_id"), IdOf(cauldron->department));
            BindObjectDates(query, cauldron->start_date, cauldron->end_date);
            query.ParamByName("quantity").SetInteger(cauldron->quantity);
        };
        if (cauldron->Id > 0) {
            CauldronCheck().Update(
                q,
                QStringLiteral(R"(UPDATE "cauldron" SET "name"=:name, "department_id"=:department_id, )"
                               R"("start_date"=:start_date, "end_date"=:end_date, )"
                               R"("quantity"=:quantity WHERE "id"=:id)"),
                *cauldron, bind);
        } else {
            // Checked for new boilers only; an update that changes the name does not pass through
            // here.
            RefuseTakenName(QStringLiteral("cauldron"), IdOf(cauldron->company), cauldron->name,
                            QStringLiteral("Istnieje już kocioł o podanej nazwie"));
            AssignNewId(cauldron);
            q.SetSQL(QStringLiteral(R"(INSERT INTO "cauldron" ("id", "name", "company_id", "department_id", )"
                                    R"("deleted", "start_date", "end_date", "quantity") VALUES (:id, :name, )"
                                    R"(:company_id, :department_id, 0, :start_date, :end_date, :quantity))"));
            q.ParamByName("company_id").SetInteger(IdOf(cauldron->company));
            bind(q);
            q.ExecSQL();
        }
        RewriteLinks(kCauldronArea, cauldron->Id, ItemIds(cauldron->kinds));
    });
    // Not reached when the write throws, so the boiler then remains marked as changed.
    cauldron->Modified = false;
}

void TChargesDao::DeleteCauldron(const TCauldronPtr &cauldron)
{
    SetObjectDeleted(kCauldronArea, cauldron->Id);
}

// True means that no live record or entry refers to the boiler.
bool TChargesDao::CountCauldronUses(const TCauldron &cauldron)
{
    return CountObjectUses(kCauldronArea, cauldron.Id);
}

bool TChargesDao::CountCauldronKindUses(const TCauldron &cauldron, const TCauldronKind &kind)
{
    return CountObjectUses(kCauldronArea, cauldron.Id, kind.Id);
}

bool TChargesDao::CountCauldronEntriesOutsideDates(const TCauldron &cauldron, const QDate &start, const QDate &end)
{
    return CountEntriesOutsideDates(kCauldronArea, cauldron.Id, start, end);
}

// Reads the rates of one period, one bean per row, by kind. Each bean holds the caller's period
// pointer.
void TChargesDao::GetCauldronKindFeeList(const TPeriodPtr &period, TCauldronKindFeeList &result)
{
    TCauldronKindFeeList list;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "id", "kind_id", "fee" FROM "cauldron_fees" WHERE "period_id"=:period )"
                             R"(ORDER BY "id")"));
    q->ParamByName("period").SetInteger(period->Id);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto fee = std::make_shared<TCauldronKindFee>();
        fee->Id = q->FieldByName("id").AsInteger();
        fee->kind = CachedCauldronKind(q->FieldByName("kind_id").AsInteger());
        fee->fee = q->FieldByName("fee").AsDouble();
        fee->period = period;
        list.push_back(fee);
    }
    result = std::move(list);
}

namespace {

// Serves both the stored records and the sums. An empty sums text means that the amounts and fees
// come from the records; otherwise the amounts come from the entries and the record gives just its
// id.
void ReadCauldronRows(const TCompany &company, const TPeriodPtr &period, int semester, const TFeeWindow &window,
                      const QString &sums, TCauldronDataList &result)
{
    TCauldronDataList list;
    TFeeReadQuery q;
    q->SetSQL(ObjectRowsSql(kCauldronArea, QStringLiteral(R"(, r."expend" AS "r_expend", r."fee" AS "r_fee")"), sums,
                            QString()));
    BindObjectRows(*q, company, *period, semester, window);
    // A non-empty sums text must name its column "total", since that is the name read below.
    const bool summed = !sums.isEmpty();
    for (q->Open(); !q->Eof(); q->Next()) {
        auto data = std::make_shared<TCauldronData>();
        data->Id = q->FieldByName("rid").AsInteger();
        data->period = period;
        data->semester = semester;
        data->cauldron = CachedCauldron(q->FieldByName("oid").AsInteger());
        data->kind = CachedCauldronKind(q->FieldByName("iid").AsInteger());
        data->expend = q->FieldByName(QLatin1StringView(summed ? "total" : "r_expend")).AsDouble();
        // The stored fee belongs to the stored amount, not to the new total, so a sum carries 0
        // until a fee is worked out for it.
        data->fee = summed ? 0 : q->FieldByName("r_fee").AsDouble();
        list.push_back(data);
    }
    result = std::move(list);
}

} // namespace

void TChargesDao::GetCauldronDataList(const TCompany &company, const TPeriodPtr &period, int semester,
                                      TCauldronDataList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetCauldronDataList");
    ReadCauldronRows(company, period, semester, PeriodRecordWindow(*period, semester), QString(), result);
}

void TChargesDao::SaveCauldronData(const TCauldronDataPtr &data)
{
    StoreRow(CauldronDataTable(), data);
}

void TChargesDao::DeleteCauldronData(const TCauldronDataPtr &data)
{
    DeleteRowByFlag(CauldronDataTable(), *data, data->Removed);
}

void TChargesDao::GetCauldronFuelUsedList(const TCompany &company, const TPeriodPtr &period,
                                          TCauldronFuelUsedList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetCauldronFuelUsedList");
    TCauldronFuelUsedList list = ReadCompanyEntries(CauldronFuelUsedTable(), kCauldronArea, company, *period);
    for (const auto &entry : list) {
        // Exchanges the references for the cached boiler and kind, so the entries point to the
        // same beans as the other lists.
        entry->cauldron = ResolvedReference(entry->cauldron, CachedCauldron);
        entry->kind = ResolvedReference(entry->kind, CachedCauldronKind);
        entry->period = period;
    }
    result = std::move(list);
}

void TChargesDao::SaveCauldronFuelUsed(const TCauldronFuelUsedPtr &entry)
{
    StoreRow(CauldronFuelUsedTable(), entry);
}

void TChargesDao::DeleteCauldronFuelUsed(const TCauldronFuelUsedPtr &entry)
{
    DeleteRowByFlag(CauldronFuelUsedTable(), *entry, entry->deleted);
}

void TChargesDao::SumCauldronFuelUsedForSemester(const TCompany &company, const TPeriodPtr &period, int semester,
                                                 TCauldronDataList &result)
{
    // The sum is restricted to the dates of the half-year, and the same window picks the active
    // boilers.
    ReadCauldronRows(company, period, semester, SemesterSumWindow(*period, semester),
                     EntrySumSql(kCauldronArea, "expend", "total", true), result);
}

void TChargesDao::SumCauldronFuelUsedForYear(const TCompany &company, const TPeriodPtr &period,
                                             TCauldronDataList &result)
{
    // Semester 0 stands for the record of the whole year. Unlike the yearly sum of vehicles, this
    // one also tests the date of the entries against the year's window.
    ReadCauldronRows(company, period, 0, YearWindow(*period), EntrySumSql(kCauldronArea, "expend", "total", true),
                     result);
}

// ================================================================ fuel handling

void TChargesDao::GetFeeFuelHandlingKindList(TFeeFuelHandlingKindList &result)
{
    TFeeFuelHandlingKindList list;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "description", "short_desc" FROM "fee_fuel_handling_kind" )"
                                 R"(ORDER BY "id")"));
        for (q->Open(); !q->Eof(); q->Next()) {
            auto kind = std::make_shared<TFeeFuelHandlingKind>();
            kind->Id = q->FieldByName("id").AsInteger();
            kind->description = q->FieldByName("description").AsString();
            kind->short_desc = q->FieldByName("short_desc").AsString();
            list.push_back(kind);
        }
    }
    // Kept for LookupFeeFuelHandlingKind. The rates, the links of a place and its records resolve
    // their kinds from this list, so it has to be read first.
    m_fuelHandlingKinds = list;
    result = std::move(list);
}

void TChargesDao::GetFeeFuelHandlingFeesList(const TPeriodPtr &period, TFeeFuelHandlingFeesList &result)
{
    TFeeFuelHandlingFeesList list;
    {
        TFeeReadQuery q;
        q->SetSQL(QStringLiteral(R"(SELECT "id", "kind_id", "fee" FROM "fee_fuel_handling_fees" WHERE )"
                                 R"("period_id"=:period ORDER BY "id")"));
        q->ParamByName("period").SetInteger(period->Id);
        for (q->Open(); !q->Eof(); q->Next()) {
            auto fee = std::make_shared<TFeeFuelHandlingFees>();
            fee->Id = q->FieldByName("id").AsInteger();
            // Resolved from the kinds read last. A rate whose kind is not found stays in the list
            // with a null kind, and LookupFeeFuelHandlingData passes over it.
            fee->kind = LookupFeeFuelHandlingKind(q->FieldByName("kind_id").AsInteger());
            fee->fee = q->FieldByName("fee").AsDouble();
            fee->period = period;
            list.push_back(fee);
        }
    }
    // Replaces the rates kept so far. After reading a second period, the lookup no longer finds
    // those of the first.
    m_fuelHandlingFees = list;
    result = std::move(list);
}

TFeeFuelHandlingKindPtr TChargesDao::LookupFeeFuelHandlingKind(int kindId) const
{
    return BeanWithId(m_fuelHandlingKinds, kindId);
}

// Searches the rates kept by the last GetFeeFuelHandlingFeesList and returns the first match, or
// null when there is none or another period was read last.
TFeeFuelHandlingFeesPtr TChargesDao::LookupFeeFuelHandlingData(int kindId, const TPeriod &period) const
{
    // The period by its id: a period read again is the same period.
    for (const auto &fee : m_fuelHandlingFees)
        if (fee->kind && fee->kind->Id == kindId && fee->period && fee->period->Id == period.Id)
            return fee;
    return nullptr;
}

void TChargesDao::GetFeeFuelHandlingPlaceList(const TCompanyPtr &company, TFeeFuelHandlingPlaceList &result)
{
    SLOWDOWN_PROBE("TChargesDao::GetFeeFuelHandlingPlaceList");
    struct TRow
    {
        int id, department;
        QString name;
        QDate start, end;
        TRowStamp stamp;
    };
    std::vector<TRow> rows;
    {
        TFeeReadQuery q;
        // The company is selected for the check of the editor's save.
        q->SetSQL(QStringLiteral(R"(SELECT "id", "name", "company_id", "department_id", "start_date", "end_date", )") +
                  TRowCheck::VersionColumn() +
                  QStringLiteral(R"( FROM "fee_fuel_handling_place" WHERE "company_id"=:company AND "deleted"=0 )"
                                 R"(ORDER BY "id")"));
        q->ParamByName("company").SetInteger(IdOf(company));
        for (q->Open(); !q->Eof(); q->Next())
            rows.push_back({q->FieldByName("id").AsInteger(), q->FieldByName("department_id").AsInteger(),
                            q->FieldByName("name").AsString(), q->FieldByName("start_date").AsDate(),
                            q->FieldByName("end_date").AsDate(), StampOfRow(PlaceCheck(), *q)});
    }
    TFeeFuelHandlingPlaceList list;
    for (const TRow &row : rows) {
        auto place = std::make_shared<TFeeFuelHandlingPlace>();
        place->Id = row.id;
        place->name = row.name;
        // The update of a tank writes company_id, so the bean must carry its company from here on.
        // The updates of vehicles and boilers do without it.
        place->company = company;
        place->department = LookupDepartment(row.department);
        place->start_date = row.start;
        place->end_date = EndDateFromColumn(row.end);
        place->RowStamp = row.stamp;
        list.push_back(place);
    }
    // Kept because the record, sum and entry readers find their tanks in this list. It holds the
    // tanks of one company, so it must be read for the same company as those.
    m_fuelHandlingPlaces = list;
    result = std::move(list);
}

// Fills the kinds of the tank in place. A kind missing from the kinds kept in the DAO is left out,
// and a later save, which rewrites the links from the bean, would then drop its link. The kinds
// must therefore be read before this.
void TChargesDao::GetFeeFuelHandlingKindToPlaceList(const TFeeFuelHandlingPlacePtr &place)
{
    TFeeFuelHandlingKindList kinds;
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT "kind_id" FROM "fee_fuel_handling_kind_to_place" WHERE "place_id"=:id AND )"
                             R"("deleted"=0 ORDER BY "id")"));
    q->ParamByName("id").SetInteger(place->Id);
    for (q->Open(); !q->Eof(); q->Next())
        if (auto kind = LookupFeeFuelHandlingKind(q->FieldByName("kind_id").AsInteger()))
            kinds.push_back(kind);
    place->kinds = std::move(kinds);
    place->Loaded = true;
}

// Stores the tank and its links to kinds in one write, as SaveCauldron does for a boiler. Here the
// company is among the shared values, so an update can change it as well.
void TChargesDao::SaveFeeFuelHandlingPlace(const TFeeFuelHandlingPlacePtr &place)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        const auto bind = [&](TFbQuery &query) {
            query.ParamByName("id").SetInteger(place->Id);
            query.ParamByName("name").SetString(place->name);
            BindReferenceId(query.ParamByName("company_id"), IdOf(place->company));
            BindReferenceId(query.ParamByName("department_id"), IdOf(place->department));
            BindObjectDates(query, place->start_date, place->end_date);
        };
        if (place->Id > 0) {
            PlaceCheck().Update(
                q,
                QStringLiteral(R"(UPDATE "fee_fuel_handling_place" SET "name"=:name, "company_id"=:company_id, )"
                               R"("department_id"=:department_id, "start_date"=:start_date, "end_date"=:end_date )"
                               R"(WHERE "id"=:id)"),
                *place, bind);
        } else {
            RefuseTakenName(QStringLiteral("fee_fuel_handling_place"), IdOf(place->company), place->name,
                            QStringLiteral("Istnieje już zbiornik o podanej nazwie"));
            // Comes before bind, which reads the id, and after the name check, so that a refused
            // tank keeps no id.
            AssignNewId(place);
            q.SetSQL(QStringLiteral(R"(INSERT INTO "fee_fuel_handling_place" ("id", "name", "company_id", )"
                                    R"("department_id", "start_date", "end_date", "deleted") VALUES (:id, :name, )"
                                    R"(:company_id, :department_id, :start_date, :end_date, 0))"));
            bind(q);
            q.ExecSQL();
        }
        // Inside the same write, so the tank and its links are stored together or not at all.
        RewriteLinks(kPlaceArea, place->Id, ItemIds(place->kinds));
    });
    place->Modified = false;
}

void TChargesDao::DeleteFeeFuelHandlingPlace(const TFeeFuelHandlingPlacePtr &place)
{
    SetObjectDeleted(kPlaceArea, place->Id);
}

bool TChargesDao::CountFeeFuelHandlingPlaceUses(const TFeeFuelHandlingPlace &place)
{
    return CountObjectUses(kPlaceArea, place.Id);
}

// Looks at the dated entries alone, while CountFeeFuelHandlingPlaceUses adds the period records. A
// tank with one record and no entries gives true here and false there.
bool TChargesDao::CountFuelHandlingUses(const TFeeFuelHandlingPlace &place)
{
    TFeeReadQuery q;
    q->SetSQL(QStringLiteral(R"(SELECT COUNT(*) AS "n" FROM "fee_fuel_handling_used" WHERE "place_id"=:id AND )"
                             R"("deleted"=0)"));
    q->ParamByName("id").SetInteger(place.Id);
    q->Open();
    return q->FieldByName("n").AsInteger() == 0;
}

bool TChargesDao::CountFeeFuelHandlingKindUses(const TFeeFuelHandlingPlace &place, const TFeeFuelHandlingKind &kind)
{
    return CountObjectUses(kPlaceArea, place.Id, kind.Id);
}

bool TChargesDao::CountFeeFuelHandlingEntriesOutsideDates(const TFeeFuelHandlingPlace &place, const QDate &start,
                                                          const QDate &end)
{
    return CountEntriesOutsideDates(kPlaceArea, place.Id, start, end);
}

namespace {

// Serves records and sums of tanks alike, chosen by the flag. It is a free function, so the tanks
// kept in the DAO are passed to it as a list, and the kinds are found through the DAO's lookup.
void ReadPlaceRows(const TChargesDao &dao, const TFeeFuelHandlingPlaceList &places, const TCompany &company,
                   const TPeriodPtr &period, int semester, const TFeeWindow &window, bool summed,
                   TFeeFuelHandlingDataList &result)
{
    TFeeFuelHandlingDataList list;
    TFeeReadQuery q;
    q->SetSQL(ObjectRowsSql(kPlaceArea,
                            QStringLiteral(R"(, r."expend" AS "r_expend", r."litre" AS "r_litre", r."fee" AS "r_fee", )"
                                           R"(r."efficacy" AS "r_efficacy")"),
                            summed ? EntrySumSql(kPlaceArea, "expend", "total", true) +
                                         EntrySumSql(kPlaceArea, "litre", "litres", true)
                                   : QString(),
                            QString()));
    BindObjectRows(*q, company, *period, semester, window);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto data = std::make_shared<TFeeFuelHandlingData>();
        data->Id = q->FieldByName("rid").AsInteger();
        data->period = period;
        data->semester = semester;
        // Searched among the tanks passed in, which are those of the last
        // GetFeeFuelHandlingPlaceList.
        data->place = CachedOrPlaceholder(places, q->FieldByName("oid").AsInteger());
        data->kind = dao.LookupFeeFuelHandlingKind(q->FieldByName("iid").AsInteger());
        data->expend = q->FieldByName(QLatin1StringView(summed ? "total" : "r_expend")).AsDouble();
        data->litre = q->FieldByName(QLatin1StringView(summed ? "litres" : "r_litre")).AsDouble();
        // Fee and efficacy exist only in a stored record. A sum leaves them as the new bean has
        // them, although its id may be that of a record that has both.
        if (!summed) {
            data->fee = q->FieldByName("r_fee").AsDouble();
            data->efficacy = q->FieldByName("r_efficacy").AsDouble();
        }
        list.push_back(data);
    }
    result = std::move(list);
}

} // namespace

void TChargesDao::GetFeeFuelHandlingDataList(const TCompany &company, const TPeriodPtr &period, int semester,
                                             TFeeFuelHandlingDataList &result)
{
    ReadPlaceRows(*this, m_fuelHandlingPlaces, company, period, semester, PeriodRecordWindow(*period, semester), false,
                  result);
}

void TChargesDao::SaveFeeFuelHandlingData(const TFeeFuelHandlingDataPtr &data)
{
    StoreRow(FuelHandlingDataTable(), data);
}

void TChargesDao::DeleteFeeFuelHandlingData(const TFeeFuelHandlingDataPtr &data)
{
    DeleteRowByFlag(FuelHandlingDataTable(), *data, data->Removed);
}

void TChargesDao::GetFeeFuelHandlingUsedList(const TCompany &company, const TPeriodPtr &period,
                                             TFeeFuelHandlingUsedList &result)
{
    TFeeFuelHandlingUsedList list = ReadCompanyEntries(FuelHandlingUsedTable(), kPlaceArea, company, *period);
    for (const auto &entry : list) {
        // Tanks and kinds have no shared cache function here, so the lambdas search the lists kept
        // in the DAO. Both must have been read before the entries.
        entry->place = ResolvedReference(entry->place, [this](int id) { return BeanWithId(m_fuelHandlingPlaces, id); });
        entry->kind = ResolvedReference(entry->kind, [this](int id) { return LookupFeeFuelHandlingKind(id); });
        entry->period = period;
    }
    result = std::move(list);
}

void TChargesDao::SaveFeeFuelHandlingUsed(const TFeeFuelHandlingUsedPtr &entry)
{
    StoreRow(FuelHandlingUsedTable(), entry);
}

void TChargesDao::DeleteFeeFuelHandlingUsed(const TFeeFuelHandlingUsedPtr &entry)
{
    // The flag is Removed here, whereas the entries of vehicles and boilers call it deleted.
    DeleteRowByFlag(FuelHandlingUsedTable(), *entry, entry->Removed);
}

void TChargesDao::SumFeeFuelHandlingUsedForSemester(const TCompany &company, const TPeriodPtr &period, int semester,
                                                    TFeeFuelHandlingDataList &result)
{
    // Both totals are limited to the dates of the half-year and tied to the record of that
    // semester.
    ReadPlaceRows(*this, m_fuelHandlingPlaces, company, period, semester, SemesterSumWindow(*period, semester), true,
                  result);
}

void TChargesDao::SumFeeFuelHandlingUsedForYear(const TCompany &company, const TPeriodPtr &period,
                                                TFeeFuelHandlingDataList &result)
{
    // Semester 0 again means the record of the whole year, and the entries are limited to the
    // year's window, as for boilers.
    ReadPlaceRows(*this, m_fuelHandlingPlaces, company, period, 0, YearWindow(*period), true, result);
}
