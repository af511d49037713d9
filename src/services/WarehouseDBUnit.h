#pragma once

#include "BeanBase.h"

#include <QString>

// The warehouses of a department (table "warehouse"). Reads take a pooled
// query; writes run on the update query inside the caller's transaction.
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
};
