/*
 * Stores, finds and reloads warehouse movement lines, each tied to an owning entry through one of
 * several id columns. Saving inserts, updates or flags a line as deleted, and a separate step
 * marks the owner as having such a line. Reading works in two stages: raw values and foreign ids
 * are copied from a pooled query, then, once that query is released, ResolveElement turns the ids
 * into product, warehouse and part number objects. Writes share UpdateQuery and run inside
 * RunInRunningOrOwnWrite. Deleted lines stay in the table, so the finders and list reads filter on
 * "deleted" = 0.
 */
#include "WarehouseDao.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"

#include "AppErrors.h"
#include "BeanTable.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"

#include <array>

namespace {

// The origin of the element a ZSEiE line gets when it is moved in from
// another department.
constexpr int OriginDepMoveInZseie = 13;

// Origins whose warehouse may be one of another department (moves in).
bool MayUseOtherDepartmentsWarehouse(int origin)
{
    // ResolveElement asks this when a warehouse is not in the cached list: with origin 13 it
    // builds one from the joined row, with origin 14 it leaves the line without a warehouse.
    static constexpr std::array<int, 6> origins{12, 13, 18, 19, 43, 45};
    return std::find(origins.begin(), origins.end(), origin) != origins.end();
}

// An id of 0 or below means no link and is stored as NULL instead of a number. The statement with
// a parameter of this name must already be set on the query.
void BindOwner(TFbQuery &q, const char *column, int id)
{
    if (id > 0)
        q.ParamByName(QLatin1StringView(column)).SetInteger(id);
    else
        q.ParamByName(QLatin1StringView(column)).SetNull();
}

} // namespace

// Gives the id of one live line of the owner, or 0 when there is none. The statement has no ORDER
// BY, so callers must not count on which line they get when several match. The test picks the
// origin condition: Equal with 13 accepts only origin 13, Other with 13 accepts the rest, and Any
// leaves the origin out.
int TWarehouseDao::ElementIdOf(QLatin1StringView ownerColumn, int ownerId, TOriginTest test, int origin)
{
    // The column name comes from this class only; the values are bound.
    QString sql = QStringLiteral("SELECT FIRST 1 \"id\" FROM \"warehouse_document_element\" WHERE \"") + ownerColumn +
                  QStringLiteral("\" = :owner AND \"deleted\" = 0");
    if (test == TOriginTest::Equal)
        sql += QStringLiteral(" AND \"origin\" = :origin");
    else if (test == TOriginTest::Other)
        sql += QStringLiteral(" AND \"origin\" <> :origin");
    TPooledQuery q;
    q->SetSQL(sql);
    q->ParamByName("owner").SetInteger(ownerId);
    // The :origin parameter exists in the statement only when one of the two conditions was added,
    // so it is bound under the same test.
    if (test != TOriginTest::Any)
        q->ParamByName("origin").SetInteger(origin);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("id").AsInteger();
}

// Origin 0 stands for any origin, so a line can't be searched by origin 0 itself. Only lines
// linked straight to the entry are found; those of its equipment or communal lines are covered by
// ReadWarehouseElementsOfKeoElement.
int TWarehouseDao::GetWarehouseElementIdsOfKeoElement(int keoElementId, int origin)
{
    return ElementIdOf(QLatin1StringView("keo_element_id"), keoElementId,
                       origin ? TOriginTest::Equal : TOriginTest::Any, origin);
}

// Looks at kpo_id alone; a line tied to one of the card's elements is found by
// GetWarehouseElementIdsOfKpoElement instead.
int TWarehouseDao::GetWarehouseElementIdsOfKpo(int kpoId)
{
    return ElementIdOf(QLatin1StringView("kpo_id"), kpoId);
}

int TWarehouseDao::GetWarehouseElementIdsOfKpoElement(int kpoElementId)
{
    return ElementIdOf(QLatin1StringView("kpo_element_id"), kpoElementId);
}

// Together with GetWarehouseElementIdsOfZseieElement this splits the lines of one equipment entry:
// origin 13 belongs there, other origins here. In SQL a NULL origin satisfies neither comparison,
// so such a line is found by neither method.
int TWarehouseDao::GetWarehouseElementIdsOfZseieElementOtherOrigin(int zseieElementId)
{
    return ElementIdOf(QLatin1StringView("zseie_element_id"), zseieElementId, TOriginTest::Other, OriginDepMoveInZseie);
}

int TWarehouseDao::GetWarehouseElementIdsOfZseieElement(int zseieElementId)
{
    return ElementIdOf(QLatin1StringView("zseie_element_id"), zseieElementId, TOriginTest::Equal, OriginDepMoveInZseie);
}

int TWarehouseDao::GetWarehouseElementIdsOfCommunalElement(int communalElementId)
{
    return ElementIdOf(QLatin1StringView("communal_element_id"), communalElementId);
}

int TWarehouseDao::GetWarehouseElementIdsOfKepManaged(int kepManagedId)
{
    return ElementIdOf(QLatin1StringView("kep_managed_id"), kepManagedId);
}

int TWarehouseDao::GetWarehouseElementIdsOfKezseieManaged(int kezseieManagedId)
{
    return ElementIdOf(QLatin1StringView("kezseie_managed_id"), kezseieManagedId);
}

int TWarehouseDao::GetWarehouseElementIdsOfKezseieCollected(int kezseieCollectedId)
{
    return ElementIdOf(QLatin1StringView("kezseie_collected_id"), kezseieCollectedId);
}

// A null department gives an empty list without touching the database. A NULL is_hidden counts as
// visible through COALESCE. The warehouses are new objects that share the passed department
// pointer, and their order is whatever the database returns.
TWarehouseList TWarehouseDao::GetDepartmentWarehouses(const TDepartmentPtr &department)
{
    TWarehouseList list;
    if (!department)
        return list;
    TPooledQuery q;
    q->SetSQL(QStringLiteral("SELECT \"id\", \"name\" FROM \"warehouse\" WHERE \"department_id\" = "
                             ":department_id AND \"deleted\" = 0 AND COALESCE(\"is_hidden\", 0) = 0"));
    q->ParamByName("department_id").SetInteger(department->Id);
    for (q->Open(); !q->Eof(); q->Next()) {
        auto warehouse = std::make_shared<TWarehouse>();
        warehouse->Id = q->FieldByName("id").AsInteger();
        warehouse->name = q->FieldByName("name").AsString();
        warehouse->department = department;
        list.push_back(warehouse);
    }
    return list;
}

// Ids of 0 or below give null. The products attached to waste codes are tried first, then the
// cached product list, so a match among the waste codes returns the very object the code holds.
TProductPtr TWarehouseDao::LookupProduct(int id)
{
    if (id <= 0)
        return nullptr;
    // The hidden product of a waste code needs no read.
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->product && code->product->Id == id)
            return code->product;
    return LookupCachedBean<TProduct>(clkProducts, id);
}

// A miss reloads the product list once and searches again; a second miss gives null. Since each
// call with an unknown external id costs a reload, avoid calling this in a loop over ids that may
// not exist.
TProductPtr TWarehouseDao::LookupProductByExternalId(int externalId)
{
    // Fetches the cached list anew on each call, so the search after the reload works on the fresh
    // entries and not on the old list.
    const auto find = [externalId]() -> TProductPtr {
        for (const TProductPtr &product : CachedList<TProduct>(clkProducts))
            if (product->external_id == externalId)
                return product;
        return nullptr;
    };
    if (auto product = find())
        return product;
    ReloadCachedList(clkProducts);
    return find();
}

// ================================================================ elements

namespace {

// Every column of a line with its warehouse's name and department, as "e"
// and "w" of the statements below.
constexpr const char *kElementColumns =
    "e.\"id\", e.\"product_id\", e.\"unit_count\", e.\"unit_mass\", e.\"mass\", e.\"origin\", e.\"date\", "
    "e.\"warehouse_id\", e.\"part_nr_id\", e.\"keo_element_id\", e.\"kpo_id\", e.\"kpo_element_id\", "
    "e.\"zseie_element_id\", e.\"communal_element_id\", e.\"kep_managed_id\", e.\"kezseie_managed_id\", "
    "e.\"kezseie_collected_id\", e.\"car_id\", w.\"name\" AS w_name, w.\"department_id\" AS w_dep_id";

// What a line's save writes, checked against the entry's read.
const TRowCheck &ElementCheck()
{
    // These names have to stay in step with the columns set by the UPDATE in
    // SaveWarehouseDocumentElement and with those in kElementColumns. The check is built once, at
    // the first call.
    static const TRowCheck check("warehouse_document_element",
                                 {"date", "product_id", "unit_count", "unit_mass", "mass", "origin", "keo_element_id",
                                  "kpo_id", "kpo_element_id", "zseie_element_id", "communal_element_id",
                                  "kep_managed_id", "kezseie_managed_id", "kezseie_collected_id", "car_id",
                                  "part_nr_id", "warehouse_id"});
    return check;
}

// The from text must bring in the element table under the alias e, because the columns, the join
// and the deleted filter refer to it. The where text follows an AND, so a condition with OR needs
// its own parentheses. Each call selects the same columns in the same order, which is what lets
// the results be joined by UNION ALL.
QString ElementSelect(const char *from, const char *where)
{
    return QStringLiteral("SELECT ") + QLatin1StringView(kElementColumns) + QStringLiteral(", ") +
           TRowCheck::VersionColumn(QLatin1StringView("e")) + QStringLiteral(" FROM ") + QLatin1StringView(from) +
           QStringLiteral(" LEFT JOIN \"warehouse\" w ON w.\"id\" = e.\"warehouse_id\" WHERE e.\"deleted\" = 0 AND ") +
           QLatin1StringView(where);
}

} // namespace

// Turns the foreign ids of a read row into objects. The element's origin must be filled in
// beforehand, since it decides whether a warehouse outside the cached list is accepted.
void TWarehouseDao::ResolveElement(TWarehouseDocumentElement &element, int productId, int warehouseId, int partNrId,
                                   const QString &warehouseName, int warehouseDepartmentId)
{
    element.product = LookupProduct(productId);
    element.warehouse = LookupCachedBean<TWarehouse>(clkWarehouses, warehouseId);
    // For example, warehouse 70 missing from the cache with origin 12 becomes a new object with
    // the name and department from the join. With an origin outside the list the warehouse stays
    // null, and SaveWarehouseDocumentElement refuses the line until one is chosen.
    if (!element.warehouse && warehouseId > 0 && MayUseOtherDepartmentsWarehouse(element.origin)) {
        auto warehouse = std::make_shared<TWarehouse>();
        warehouse->Id = warehouseId;
        warehouse->name = warehouseName;
        warehouse->department = BeanWithId(CachedCompanyDepartments(), warehouseDepartmentId);
        element.warehouse = warehouse;
    }
    element.part_nr = partNrId > 0 ? General()->LookupPartNr(partNrId) : nullptr;
}

// Refreshes the element in place, by its Id. The owner ids and car_id are not copied, so they keep
// the values the caller's object already has. Unlike the list reads, this one has no deleted
// filter and also loads a flagged line.
void TWarehouseDao::GetWarehouseDocumentElement(TWarehouseDocumentElement &element)
{
    // The foreign ids wait in locals because the lookups that need them run after the query's
    // block has ended.
    int productId = 0, warehouseId = 0, warehouseDepartment = 0, partNr = 0;
    QString warehouseName;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT ") + QLatin1StringView(kElementColumns) + QStringLiteral(", ") +
                  TRowCheck::VersionColumn(QLatin1StringView("e")) +
                  QStringLiteral(" FROM \"warehouse_document_element\" e LEFT JOIN \"warehouse\" w ON w.\"id\" = "
                                 "e.\"warehouse_id\" WHERE e.\"id\" = :id"));
        q->ParamByName("id").SetInteger(element.Id);
        q->Open();
        // Without a row the element is left exactly as it came in, and no error is raised.
        if (q->Eof())
            return;
        productId = q->FieldByName("product_id").AsInteger();
        element.unit_count = q->FieldByName("unit_count").AsDouble();
        element.unit_mass = q->FieldByName("unit_mass").AsDouble();
        element.mass = q->FieldByName("mass").AsDouble();
        element.origin = q->FieldByName("origin").AsInteger();
        element.date = q->FieldByName("date").AsDate();
        warehouseId = q->FieldByName("warehouse_id").AsInteger();
        partNr = q->FieldByName("part_nr_id").AsInteger();
        warehouseName = q->FieldByName("w_name").AsString();
        warehouseDepartment = q->FieldByName("w_dep_id").AsInteger();
        // Has to happen while the query still stands on this row; a later save of the element goes
        // through the same ElementCheck.
        ElementCheck().Stamp(*q, element);
    }
    // Lookups after the query is given back: they may reload their lists.
    ResolveElement(element, productId, warehouseId, partNr, warehouseName, warehouseDepartment);
}

// The statement must deliver the columns of ElementSelect and name its parameter :owner. In a
// union :owner occurs once per part, and the single value set here has to serve them all.
TWarehouseDocumentElementList TWarehouseDao::ReadElements(const QString &sql, int ownerId)
{
    struct TRow
    {
        TWarehouseDocumentElementPtr element;
        int product = 0, warehouse = 0, partNr = 0, warehouseDepartment = 0;
        QString warehouseName;
    };
    // Rows are gathered completely before any lookup, so the pooled query is free again when a
    // lookup needs to reload a list.
    std::vector<TRow> rows;
    {
        TPooledQuery q;
        q->SetSQL(sql);
        q->ParamByName("owner").SetInteger(ownerId);
        for (q->Open(); !q->Eof(); q->Next()) {
            TRow row;
            row.element = std::make_shared<TWarehouseDocumentElement>();
            TWarehouseDocumentElement &e = *row.element;
            e.Id = q->FieldByName("id").AsInteger();
            e.unit_count = q->FieldByName("unit_count").AsDouble();
            e.unit_mass = q->FieldByName("unit_mass").AsDouble();
            e.mass = q->FieldByName("mass").AsDouble();
            e.origin = q->FieldByName("origin").AsInteger();
            e.date = q->FieldByName("date").AsDate();
            e.keo_element_id = q->FieldByName("keo_element_id").AsInteger();
            e.kpo_id = q->FieldByName("kpo_id").AsInteger();
            e.kpo_element_id = q->FieldByName("kpo_element_id").AsInteger();
            e.zseie_element_id = q->FieldByName("zseie_element_id").AsInteger();
            e.communal_element_id = q->FieldByName("communal_element_id").AsInteger();
            e.kep_managed_id = q->FieldByName("kep_managed_id").AsInteger();
            e.kezseie_managed_id = q->FieldByName("kezseie_managed_id").AsInteger();
            e.kezseie_collected_id = q->FieldByName("kezseie_collected_id").AsInteger();
            e.car_id = q->FieldByName("car_id").AsInteger();
            ElementCheck().Stamp(*q, e);
            row.product = q->FieldByName("product_id").AsInteger();
            row.warehouse = q->FieldByName("warehouse_id").AsInteger();
            row.partNr = q->FieldByName("part_nr_id").AsInteger();
            row.warehouseName = q->FieldByName("w_name").AsString();
            row.warehouseDepartment = q->FieldByName("w_dep_id").AsInteger();
            rows.push_back(std::move(row));
        }
    }
    TWarehouseDocumentElementList elements;
    for (TRow &row : rows) {
        ResolveElement(*row.element, row.product, row.warehouse, row.partNr, row.warehouseName,
                       row.warehouseDepartment);
        elements.push_back(row.element);
    }
    // UNION ALL promises no order across its parts, so the final order is set here.
    OrderBeansById(elements);
    return elements;
}

// The text is built once and only the id changes between calls. UNION ALL does not remove
// duplicates, so this counts on a line being reachable through just one of the three paths; one
// reachable through two would be listed twice.
TWarehouseDocumentElementList TWarehouseDao::ReadWarehouseElementsOfKeoElement(int keoElementId)
{
    // Each part through its own index: the entry's lines, then those of its
    // equipment lines and of its communal lines.
    static const QString sql =
        ElementSelect("\"warehouse_document_element\" e", "e.\"keo_element_id\" = :owner") +
        QStringLiteral(" UNION ALL ") +
        ElementSelect("\"zseie_element\" l JOIN \"warehouse_document_element\" e ON e.\"zseie_element_id\" = l.\"id\"",
                      "l.\"keo_element_id\" = :owner") +
        QStringLiteral(" UNION ALL ") +
        ElementSelect(
            "\"communal_element\" l JOIN \"warehouse_document_element\" e ON e.\"communal_element_id\" = l.\"id\"",
            "l.\"keo_element_id\" = :owner");
    return ReadElements(sql, keoElementId);
}

// Collects the lines tied to the card itself through kpo_id and those tied to its elements through
// kpo_element_id, again without removing duplicates.
TWarehouseDocumentElementList TWarehouseDao::ReadWarehouseElementsOfKpo(int kpoId)
{
    static const QString sql =
        ElementSelect("\"warehouse_document_element\" e", "e.\"kpo_id\" = :owner") + QStringLiteral(" UNION ALL ") +
        ElementSelect("\"kpo_element\" l JOIN \"warehouse_document_element\" e ON e.\"kpo_element_id\" = l.\"id\"",
                      "l.\"kpo_id\" = :owner");
    return ReadElements(sql, kpoId);
}

// Takes one of three paths: a line marked Deleted is flagged in the table, one with an Id above 0
// is updated, and any other gets a new id and is inserted. The owner's flag is not touched here;
// MarkHasWarehouseDocumentElement does that.
void TWarehouseDao::SaveWarehouseDocumentElement(const TWarehouseDocumentElementPtr &element)
{
    // Comes before the product and warehouse test, so a line that has lost either can still be
    // deleted.
    if (element->Deleted) {
        // A line never stored has no row to flag.
        if (element->Id > 0)
            SetWarehouseDocumentElementDeleted(*element);
        return;
    }
    // Past this point both pointers are set, which the bind function below relies on when it reads
    // their ids.
    if (!element->product || !element->warehouse)
        throw EAppError(QStringLiteral("Błąd zapisu danych: ruch magazynowy musi mieć wybrany magazyn i towar."));
    // Serves both the UPDATE and the INSERT, so both statements must name the same parameters. It
    // reads element->Id when it is called, not when it is defined.
    const auto bind = [&](TFbQuery &q) {
        q.ParamByName("id").SetInteger(element->Id);
        // A line without a valid date is stored with NULL.
        if (element->date.isValid())
            q.ParamByName("date").SetDate(element->date);
        else
            q.ParamByName("date").SetNull();
        q.ParamByName("product_id").SetInteger(element->product->Id);
        q.ParamByName("unit_count").SetDouble(element->unit_count);
        q.ParamByName("unit_mass").SetDouble(element->unit_mass);
        q.ParamByName("mass").SetDouble(element->mass);
        q.ParamByName("origin").SetInteger(element->origin);
        BindOwner(q, "keo_element_id", element->keo_element_id);
        BindOwner(q, "kpo_id", element->kpo_id);
        BindOwner(q, "kpo_element_id", element->kpo_element_id);
        BindOwner(q, "zseie_element_id", element->zseie_element_id);
        BindOwner(q, "communal_element_id", element->communal_element_id);
        BindOwner(q, "kep_managed_id", element->kep_managed_id);
        BindOwner(q, "kezseie_managed_id", element->kezseie_managed_id);
        BindOwner(q, "kezseie_collected_id", element->kezseie_collected_id);
        BindOwner(q, "car_id", element->car_id);
        // Without a part number the 0 makes BindOwner write NULL.
        BindOwner(q, "part_nr_id", element->part_nr ? element->part_nr->Id : 0);
        q.ParamByName("warehouse_id").SetInteger(element->warehouse->Id);
    };
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        if (element->Id > 0) {
            // The check receives the statement, the element and the bind function together, so
            // nothing is bound on the query before this call.
            ElementCheck().Update(
                q,
                QStringLiteral(
                    "UPDATE \"warehouse_document_element\" SET \"date\" = :date, \"product_id\" = :product_id, "
                    "\"unit_count\" = :unit_count, \"unit_mass\" = :unit_mass, \"mass\" = :mass, \"origin\" = "
                    ":origin, \"keo_element_id\" = :keo_element_id, \"kpo_id\" = :kpo_id, \"kpo_element_id\" = "
                    ":kpo_element_id, \"zseie_element_id\" = :zseie_element_id, \"communal_element_id\" = "
                    ":communal_element_id, \"kep_managed_id\" = :kep_managed_id, \"kezseie_managed_id\" = "
                    ":kezseie_managed_id, \"kezseie_collected_id\" = :kezseie_collected_id, \"car_id\" = :car_id, "
                    "\"part_nr_id\" = :part_nr_id, \"warehouse_id\" = :warehouse_id WHERE \"id\" = :id"),
                *element, bind);
            // Leaves only the lambda, which skips the insert below.
            return;
        }
        // The id must be assigned before bind runs, or the row would be inserted with the
        // element's old id of 0 or below.
        AssignNewId(element);
        q.SetSQL(QStringLiteral(
            "INSERT INTO \"warehouse_document_element\" (\"id\", \"date\", \"product_id\", \"unit_count\", "
            "\"unit_mass\", \"mass\", \"origin\", \"keo_element_id\", \"kpo_id\", \"kpo_element_id\", "
            "\"zseie_element_id\", \"communal_element_id\", \"kep_managed_id\", \"kezseie_managed_id\", "
            "\"kezseie_collected_id\", \"car_id\", \"part_nr_id\", \"warehouse_id\", \"deleted\") VALUES (:id, "
            ":date, :product_id, :unit_count, :unit_mass, :mass, :origin, :keo_element_id, :kpo_id, "
            ":kpo_element_id, :zseie_element_id, :communal_element_id, :kep_managed_id, :kezseie_managed_id, "
            ":kezseie_collected_id, :car_id, :part_nr_id, :warehouse_id, 0)"));
        bind(q);
        ExecSQLExpectingRow(q);
    });
}

// The row stays in the table with "deleted" at -1, which hides it from the finders and list reads.
// The statement doesn't go through ElementCheck, so it flags the row whatever its current
// contents. The passed object is const and keeps its own state.
void TWarehouseDao::SetWarehouseDocumentElementDeleted(const TWarehouseDocumentElement &element)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(QStringLiteral("UPDATE \"warehouse_document_element\" SET \"deleted\" = -1 WHERE \"id\" = :id"));
        q.ParamByName("id").SetInteger(element.Id);
        q.ExecSQL();
    });
}

// Flags all lines of the part number in one statement. A part number without lines changes nothing
// and is no error, as the plain ExecSQL doesn't ask for a row.
void TWarehouseDao::DeleteWarehouseElementsOfPartNr(int partNrId)
{
    RunInRunningOrOwnWrite([&] {
        TFbQuery &q = *UpdateQuery();
        q.SetSQL(QStringLiteral(
            "UPDATE \"warehouse_document_element\" SET \"deleted\" = -1 WHERE \"part_nr_id\" = :part_nr_id"));
        q.ParamByName("part_nr_id").SetInteger(partNrId);
        q.ExecSQL();
    });
}

// Sets the flag on one owner only, the first in the list with an id above 0. With keo_element_id
// 0, kpo_id 12 and kpo_element_id 30, the row 12 of "kpo" is marked and the "kpo_element" row is
// left alone. The order of the list therefore matters when a line carries several ids.
void TWarehouseDao::MarkHasWarehouseDocumentElement(const TWarehouseDocumentElement &element)
{
    // The owners in the order they are tried; the table names are this list's own.
    const std::pair<const char *, int> owners[] = {
        {"keo_element", element.keo_element_id},           {"kpo", element.kpo_id},
        {"kpo_element", element.kpo_element_id},           {"zseie_element", element.zseie_element_id},
        {"communal_element", element.communal_element_id}, {"kep_managed", element.kep_managed_id},
        {"kezseie_managed", element.kezseie_managed_id},   {"kezseie_collected", element.kezseie_collected_id},
    };
    for (const auto &[table, id] : owners) {
        if (id <= 0)
            continue;
        // The names of a structured binding can't be captured by a lambda in C++17, so both are
        // copied into captures of their own.
        RunInRunningOrOwnWrite([&, table = table, id = id] {
            TFbQuery &q = *UpdateQuery();
            q.SetSQL(QStringLiteral("UPDATE \"") + QLatin1StringView(table) +
                     QStringLiteral("\" SET \"has_warehouse_document_element\" = -1 WHERE \"id\" = :id"));
            q.ParamByName("id").SetInteger(id);
            ExecSQLExpectingRow(q);
        });
        return;
    }
    // Reached when all eight ids are 0 or below. A car or part number alone doesn't count as an
    // owner.
    throw EAppError(QStringLiteral("Błąd zapisu danych: ruch magazynowy nie jest przypisany do żadnego wpisu."));
}
