#pragma once

#include "AreaDao.h"
#include "BeanBase.h"

#include <QLatin1StringView>

// Warehouse documents and products.
class TWarehouseDao : public TAreaDao
{
public:
    int GetWarehouseElementIdsOfKeoElement(int keoElementId, int origin);
    int GetWarehouseElementIdsOfKpo(int kpoId);
    int GetWarehouseElementIdsOfKpoElement(int kpoElementId);
    int GetWarehouseElementIdsOfZseieElementOtherOrigin(int zseieElementId);
    int GetWarehouseElementIdsOfZseieElement(int zseieElementId);
    int GetWarehouseElementIdsOfCommunalElement(int communalElementId);
    int GetWarehouseElementIdsOfKepManaged(int kepManagedId);
    int GetWarehouseElementIdsOfKezseieManaged(int kezseieManagedId);
    int GetWarehouseElementIdsOfKezseieCollected(int kezseieCollectedId);
    void GetWarehouseDocumentElement(TWarehouseDocumentElement &element);
    TWarehouseDocumentElementList ReadWarehouseElementsOfKeoElement(int keoElementId);
    TWarehouseDocumentElementList ReadWarehouseElementsOfKpo(int kpoId);
    void SaveWarehouseDocumentElement(const TWarehouseDocumentElementPtr &element);
    void SetWarehouseDocumentElementDeleted(const TWarehouseDocumentElement &element);
    void DeleteWarehouseElementsOfPartNr(int partNrId);
    void MarkHasWarehouseDocumentElement(const TWarehouseDocumentElement &element);
    TWarehouseList GetDepartmentWarehouses(const TDepartmentPtr &department);
    TProductPtr LookupProduct(int id);
    TProductPtr LookupProductByExternalId(int externalId);

private:
    // The rows of a statement selecting `ElementColumns` (the owner's id bound
    // as :owner), resolved after the query is given back, in id order.
    TWarehouseDocumentElementList ReadElements(const QString &sql, int ownerId);
    // The product, warehouse and batch of a line read.
    void ResolveElement(TWarehouseDocumentElement &element, int productId, int warehouseId, int partNrId,
                        const QString &warehouseName, int warehouseDepartmentId);

    enum class TOriginTest { Any, Equal, Other };
    // The first live element whose owner column holds the id (and whose
    // origin passes the test); 0 when none.
    static int ElementIdOf(QLatin1StringView ownerColumn, int ownerId, TOriginTest test = TOriginTest::Any,
                           int origin = 0);
};
