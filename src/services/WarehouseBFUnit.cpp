/*
 * Answers the warehouse questions that depend on the current department or company, and registers
 * the loaders that fill the cached lists. AttachWarehouseServices has to run before those lists or
 * ZseieStockAt are asked for; from then on each loader receives the working context with the list
 * cached so far and passes both to the shared facade.
 */
#include "WarehouseBFUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansInvoices.h"

#include "BusinessServices.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"

bool TWarehouseBF::IsWarehouseNameTaken(const TWarehouse &warehouse, const QString &name)
{
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    // Without a current department the answer is false, so no name counts as taken.
    return department && m_db.IsWarehouseNameTaken(warehouse, *department, name);
}

double TWarehouseBF::CompanyWasteCodeStockAt(const TWasteCodePtr &wastecode, const QDateTime &at)
{
    // Stocks of 1.5 and 2.25 in two departments give 3.75; a company without cached departments
    // gives 0.
    double stock = 0;
    for (const TDepartmentPtr &department : CachedCompanyDepartments())
        stock += m_db.WasteCodeStockAt(department, wastecode, at);
    return stock;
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
    RegisterCachedListLoader<TProduct>(clkProducts, [](const TWorkingContext &context, int,
                                                       const TProductList &cached) {
        return context.CurrentCompany ? WarehouseBF().ListProducts(*context.CurrentCompany, cached) : TProductList{};
    });
    RegisterCachedListLoader<TWastecodeInventory>(
        clkWastecodeInventory, [](const TWorkingContext &context, int, const TWastecodeInventoryList &cached) {
            return context.CurrentDepartment ? WarehouseBF().ListOpeningBalances(context.CurrentDepartment, cached)
                                             : TWastecodeInventoryList{};
        });
    RegisterCachedListLoader<TVatRate>(clkVatRates,
                                       [](const TWorkingContext &context, int, const TVatRateList &cached) {
                                           // The period may be null and is passed on as it is,
                                           // whereas the loaders above return an empty list when
                                           // their department or company is not set.
                                           return WarehouseBF().ListVatRates(context.CurrentPeriod.get(), cached);
                                       });
    // The stock line of the equipment-group chooser: the whole day asked.
    ContextServices().ZseieStockAt = [](const TDepartment &department, const TWasteCode &wastecode, const QDate &date,
                                        const TZseie &zseie) {
        // The screens hand over references but the facade takes shared pointers, so the beans are
        // copied for the call. The last millisecond of the day is asked, so a movement at 14:30 on
        // that date lies before the moment.
        return WarehouseBF().ZseieStockAt(std::make_shared<TDepartment>(department),
                                          std::make_shared<TWasteCode>(wastecode),
                                          QDateTime(date, QTime(23, 59, 59, 999)), std::make_shared<TZseie>(zseie));
    };
}
