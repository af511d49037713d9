#pragma once

// Reading the weighings of the Jonkar weighbridge program's SQL Server
// database over ODBC (FreeTDS); the tests read an SQLite data source with the
// same statements.

#include "BeansCatalogues.h"
#include "BeansTransfers.h"

#include <QList>
#include <QStringList>

class TOdbcConnection;

// The weighed goods above maxId, and those of `unfinished` now finished,
// ordered by exit time; a still open weighing carries its id and the flag
// alone; a finished one without a customer is left out. Each read runs in a
// transaction of its own; a failure is "Błąd odczytu danych: ...". The ids
// go as bound parameters, at most kJonkarIdsPerStatement a statement.
TWeightList ReadJonkarWeighings(TOdbcConnection &db, int maxId, const QList<int> &unfinished);

inline constexpr int kJonkarIdsPerStatement = 500;

QList<int> ReadJonkarDeletedWeighingIds(TOdbcConnection &db);
QList<int> ReadJonkarFinishedWeighingIds(TOdbcConnection &db);
// The goods not deleted: external id, name (100 characters), type 1.
TProductList ReadJonkarProducts(TOdbcConnection &db);
// As AddGsProducts, into the "Towary" table in one transaction.
int AddJonkarProducts(TOdbcConnection &db, const TProductList &products, QStringList &ambiguous);
