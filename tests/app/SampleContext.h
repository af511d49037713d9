#pragma once

#include "LeftMenuTable.h"

// Everything the shell knows of the context: a department of a company in
// that year, a user with both permissions, the database ready, and no local,
// transport or communal cards.
inline TMenuContext FullContext(int year)
{
    TMenuContext context;
    context.year = year;
    context.databaseUnusable = false;
    context.databaseReady = true;
    context.loginSatisfied = true;
    context.companyCurrent = true;
    context.companyHasDepartments = true;
    context.departmentCurrent = true;
    context.keoPermission = true;
    context.kpoPermission = true;
    context.hasLocalKpoCards = [] { return false; };
    context.hasTransportKpoCards = [] { return false; };
    context.hasLocalCommunalKeoCards = [] { return false; };
    return context;
}
