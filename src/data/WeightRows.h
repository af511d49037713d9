#pragma once

// The weighings list's reading of its rows, declared for the benchmark that
// times it apart from the month's statement.

#include "BeansCompanies.h"
#include "BeansTransfers.h"

#include <QString>

class TFbQuery;

// A weighing's row as read, before its references are resolved.
struct TWeightRow
{
    TWeight values;
    TContrahentPtr customer;
};

// The month's weighings of the company (parameters company_id, ayear, amonth,
// db_instance), by id.
QString MonthWeightsSql();

// The current row of a weighings' select (MonthWeightsSql's columns).
void ReadWeightRow(TFbQuery &q, TWeightRow &row);
