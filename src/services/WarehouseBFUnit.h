#pragma once

#include "BusinessFacade.h"
#include "WarehouseDBUnit.h"

// The warehouses of the current department; each write is one transaction.
class TWarehouseBF : public TBusinessFacade
{
public:
    TWarehouseList ListWarehouses(const TDepartment &department, const TWarehouseList &cached)
    {
        return m_db.ListWarehouses(department, cached);
    }
    void StoreWarehouse(const TWarehousePtr &warehouse)
    {
        Write([&] { m_db.StoreWarehouse(warehouse); });
    }
    void DeleteWarehouse(int id)
    {
        Write([&] { m_db.DeleteWarehouse(id); });
    }
    // Asked for the current department.
    bool IsWarehouseNameTaken(const TWarehouse &warehouse, const QString &name);
    QString CanDeleteWarehouse(int id) { return m_db.CanDeleteWarehouse(id); }

private:
    TWarehouseDB m_db;
};

TWarehouseBF &WarehouseBF();
// Registers the loader of the cached warehouse list (kind 43).
void AttachWarehouseServices();
