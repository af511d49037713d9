#include "WarehouseBFUnit.h"
#include "BeansCompanies.h"

#include "BusinessServices.h"
#include "DataUnit.h"

bool TWarehouseBF::IsWarehouseNameTaken(const TWarehouse &warehouse, const QString &name)
{
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    return department && m_db.IsWarehouseNameTaken(warehouse, *department, name);
}

TWarehouseBF &WarehouseBF()
{
    return *ServiceInstance<TWarehouseBF>();
}

void AttachWarehouseServices()
{
    RegisterCachedListLoader<TWarehouse>(
        clkWarehouses, [](const TWorkingContext &context, int, const TWarehouseList &cached) {
            return context.CurrentDepartment ? WarehouseBF().ListWarehouses(*context.CurrentDepartment, cached)
                                             : TWarehouseList{};
        });
}
