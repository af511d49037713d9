#pragma once

#include "BeanBase.h"

#include <QString>

// The warehouses of a department (table "warehouse"), the company's products,
// the opening balances of waste codes and the stocks computed from the
// register cards. Reads take a pooled query; writes run on the update query
// inside the caller's transaction.
class TWarehouseDB
{
public:
    // Live warehouses of the department, hidden ones too, by id; beans of
    // `cached` with the same ids are refilled and kept.
    TWarehouseList ListWarehouses(const TDepartment &department, const TWarehouseList &cached);
    // Inserts (a new id from "GUID") or updates name and department.
    void StoreWarehouse(const TWarehousePtr &warehouse);
    void DeleteWarehouse(int id);
    // Another live warehouse of the department has exactly this name.
    bool IsWarehouseNameTaken(const TWarehouse &warehouse, const TDepartment &department, const QString &name);
    // The refusal when a live warehouse document element names the warehouse; empty otherwise.
    QString CanDeleteWarehouse(int id);

    // ---------------------------------------------------------------- products, balances, stocks

    // Live, not hidden products of the company, by id; beans of `cached` with
    // the same ids are refilled and kept.
    TProductList ListProducts(const TCompany &company, const TProductList &cached);
    void DeleteProduct(int id);
    // The refusal when a live warehouse document element names the product; empty otherwise.
    QString CanDeleteProduct(int id);
    // Fills the product in place from its row by its id, the invoice data
    // too; nothing happens for an id not above 0.
    void LoadProduct(TProduct &product);
    // Inserts a new product (a new id from "GUID") or updates every column
    // but whether it stands for a waste code; references not set are NULL.
    void StoreProduct(const TProductPtr &product);

    // The live VAT rates of the rate set of the period (up to 2010, or from
    // 2011), by id, each with its live exemption reasons; beans of `cached`
    // with the same ids are refilled and kept.
    TVatRateList ListVatRates(const TPeriod *period, const TVatRateList &cached);
    // The cached rate of that id (kind 49, read again once when missing); nil without it.
    TVatRatePtr LookupVatRate(int id);

    // Live waste-code balances (element type 0) of the department, by id;
    // beans of `cached` with the same ids are refilled and kept.
    TWastecodeInventoryList ListOpeningBalances(const TDepartmentPtr &department,
                                                const TWastecodeInventoryList &cached);
    // Reads the balance's product parts, then its group parts.
    void LoadBalanceDetails(const TWastecodeInventoryPtr &balance);
    void LoadProductBalances(const TWastecodeInventoryPtr &balance);
    void LoadZseieBalances(const TWastecodeInventoryPtr &balance);
    // Inserts or updates the balance, then stores each of its parts:
    // inserted, updated or marked deleted as each one is flagged.
    void StoreOpeningBalance(const TWastecodeInventoryPtr &balance);
    void DeleteOpeningBalance(int id);
    // Another live balance of the department and waste code has that date.
    bool IsOpeningBalanceDateTaken(const TWastecodeInventory &balance, const QDate &date);
    // The live balance of the department and waste code on exactly that date
    // (any element type); nil when there is none.
    TWastecodeInventoryPtr FindOpeningBalance(const TDepartmentPtr &department, const TWasteCodePtr &wastecode,
                                              const QDate &date);
    // The live waste-code balance with the latest date on or before `date`.
    TWastecodeInventoryPtr FindLatestOpeningBalance(const TDepartmentPtr &department, const TWasteCodePtr &wastecode,
                                                    const QDate &date);

    // The stock in Mg of a waste code in the department at the moment given:
    // the latest balance up to then plus every movement after its date.
    double WasteCodeStockAt(const TDepartmentPtr &department, const TWasteCodePtr &wastecode, const QDateTime &at);
    // The same for the whole day `date`.
    double WasteCodeStockAt(const TDepartmentPtr &department, const TWasteCodePtr &wastecode, const QDate &date);
    // The stock of one electrical-equipment group of a waste code; from the
    // reporting year 2020 on it counts from 1 January 2020 at the earliest.
    double ZseieStockAt(const TDepartmentPtr &department, const TWasteCodePtr &wastecode, const QDateTime &at,
                        const TZseiePtr &zseie);
    // Every waste code the department uses (cards, balances, BDO transfer
    // cards), ascending by id; ids the catalogue lacks are left out.
    TWasteCodeList ListDepartmentWasteCodes(const TDepartmentPtr &department);
    // The stock of each of those codes at the end of `date`, numbered 1, 2, 3 ...
    TWastecodeStockList ListWasteCodeStocks(const TDepartmentPtr &department, const QDate &date);
    // The net mass of the period's KEO entries of the code dated after its end.
    double SumKeoMassAfterPeriodEnd(const TDepartmentPtr &department, const TWasteCodePtr &wastecode,
                                    const TPeriodPtr &period);
};

// The statement of the stock movements of a waste code in a department
// (":dep_id", ":wastecode_id", ":date_from", ":date_to"; one column "stock").
const QString &WasteCodeStockStatement();
