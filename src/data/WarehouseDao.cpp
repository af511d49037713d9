#include "WarehouseDao.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"

#include "DataUnit.h"
#include "DataUtils.h"

namespace {

// The origin of the element a ZSEiE line gets when it is moved in from
// another department.
constexpr int OriginDepMoveInZseie = 13;

} // namespace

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
    if (test != TOriginTest::Any)
        q->ParamByName("origin").SetInteger(origin);
    q->Open();
    return q->Eof() ? 0 : q->FieldByName("id").AsInteger();
}

int TWarehouseDao::GetWarehouseElementIdsOfKeoElement(int keoElementId, int origin)
{
    return ElementIdOf(QLatin1StringView("keo_element_id"), keoElementId,
                       origin ? TOriginTest::Equal : TOriginTest::Any, origin);
}

int TWarehouseDao::GetWarehouseElementIdsOfKpo(int kpoId)
{
    return ElementIdOf(QLatin1StringView("kpo_id"), kpoId);
}

int TWarehouseDao::GetWarehouseElementIdsOfKpoElement(int kpoElementId)
{
    return ElementIdOf(QLatin1StringView("kpo_element_id"), kpoElementId);
}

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

TProductPtr TWarehouseDao::LookupProductByExternalId(int externalId)
{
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
