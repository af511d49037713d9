/*
 * Passes the screens' warehouse, product, VAT rate and stock requests on to one database object.
 * Reads go straight through, while stores and deletes run inside Write. The questions whether
 * something may be deleted or is already taken are separate calls that the writes do not make
 * themselves, so a caller that depends on the answer has to ask first.
 */
#pragma once

#include "BusinessFacade.h"
#include "WarehouseDBUnit.h"

// The warehouses of the current department; each write is one transaction.
class TWarehouseBF : public TBusinessFacade
{
public:
    // The list cached so far travels along to the database object, here and in the other list
    // methods that take one.
    TWarehouseList ListWarehouses(const TDepartment &department, const TWarehouseList &cached)
    {
        return m_db.ListWarehouses(department, cached);
    }
    void StoreWarehouse(const TWarehousePtr &warehouse)
    {
        Write([&] { m_db.StoreWarehouse(warehouse); });
    }
    // Does not consult CanDeleteWarehouse; the caller asks that beforehand.
    void DeleteWarehouse(int id)
    {
        Write([&] { m_db.DeleteWarehouse(id); });
    }
    // Asked for the current department.
    bool IsWarehouseNameTaken(const TWarehouse &warehouse, const QString &name);
    QString CanDeleteWarehouse(int id) { return m_db.CanDeleteWarehouse(id); }

    // Products, opening balances and stocks.
    TProductList ListProducts(const TCompany &company, const TProductList &cached)
    {
        return m_db.ListProducts(company, cached);
    }
    // As with warehouses, CanDeleteProduct is not asked here.
    void DeleteProduct(int id)
    {
        Write([&] { m_db.DeleteProduct(id); });
    }
    QString CanDeleteProduct(int id) { return m_db.CanDeleteProduct(id); }
    // Works on the caller's own bean through the reference and returns nothing.
    void LoadProduct(TProduct &product) { m_db.LoadProduct(product); }
    void StoreProduct(const TProductPtr &product)
    {
        Write([&] { m_db.StoreProduct(product); });
    }
    TVatRatePtr LookupVatRate(int id) { return m_db.LookupVatRate(id); }
    // The period is a raw pointer because it may be null: the loader of the cached rates passes
    // the current one even when none is set.
    TVatRateList ListVatRates(const TPeriod *period, const TVatRateList &cached)
    {
        return m_db.ListVatRates(period, cached);
    }
    TWastecodeInventoryList ListOpeningBalances(const TDepartmentPtr &department, const TWastecodeInventoryList &cached)
    {
        return m_db.ListOpeningBalances(department, cached);
    }
    // The pointer is const but the balance behind it is not, so the details can go into the
    // caller's bean.
    void LoadBalanceDetails(const TWastecodeInventoryPtr &balance) { m_db.LoadBalanceDetails(balance); }
    void StoreOpeningBalance(const TWastecodeInventoryPtr &balance)
    {
        Write([&] { m_db.StoreOpeningBalance(balance); });
    }
    void DeleteOpeningBalance(int id)
    {
        Write([&] { m_db.DeleteOpeningBalance(id); });
    }
    // Only answers; StoreOpeningBalance does not repeat the question.
    bool IsOpeningBalanceDateTaken(const TWastecodeInventory &balance, const QDate &date)
    {
        return m_db.IsOpeningBalanceDateTaken(balance, date);
    }
    TWastecodeInventoryPtr FindOpeningBalance(const TDepartmentPtr &department, const TWasteCodePtr &wastecode,
                                              const QDate &date)
    {
        return m_db.FindOpeningBalance(department, wastecode, date);
    }
    TWasteCodeList ListDepartmentWasteCodes(const TDepartmentPtr &department)
    {
        return m_db.ListDepartmentWasteCodes(department);
    }
    TWastecodeStockList ListWasteCodeStocks(const TDepartmentPtr &department, const QDate &date)
    {
        return m_db.ListWasteCodeStocks(department, date);
    }
    // Takes a moment, unlike ListWasteCodeStocks, which takes a day. To cover a whole day pass its
    // end, as AttachWarehouseServices does with 23:59:59.999 for the equipment groups.
    double WasteCodeStockAt(const TDepartmentPtr &department, const TWasteCodePtr &wastecode, const QDateTime &at)
    {
        return m_db.WasteCodeStockAt(department, wastecode, at);
    }
    double ZseieStockAt(const TDepartmentPtr &department, const TWasteCodePtr &wastecode, const QDateTime &at,
                        const TZseiePtr &zseie)
    {
        return m_db.ZseieStockAt(department, wastecode, at, zseie);
    }
    double SumKeoMassAfterPeriodEnd(const TDepartmentPtr &department, const TWasteCodePtr &wastecode,
                                    const TPeriodPtr &period)
    {
        return m_db.SumKeoMassAfterPeriodEnd(department, wastecode, period);
    }
    // The sum over the current company's cached departments.
    double CompanyWasteCodeStockAt(const TWasteCodePtr &wastecode, const QDateTime &at);

private:
    // Private, so that writes reach it only through the methods above. A new method that stores or
    // deletes must call it inside Write like the others, or it would run without the transaction.
    TWarehouseDB m_db;
};

// The single shared instance, which the registered loaders use as well.
TWarehouseBF &WarehouseBF();
// Registers the loaders of the cached warehouses (kind 43), products (21),
// opening balances (61) and VAT rates (49), and the stock of an equipment
// group for the screens.
void AttachWarehouseServices();
