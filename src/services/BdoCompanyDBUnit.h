#pragma once

#include "BeanBase.h"

// The local copies of the BDO firms and places of business met so far
// (tables "bdo_company" and "bdo_department"): rows are added and refreshed,
// never deleted. Writes run inside the caller's write transaction.
class TBdoCompanyDB
{
public:
    // A new row when the id is not positive; otherwise only the name changes.
    void StoreBdoCompany(const TBdoCompanyPtr &company);
    // A new row when the id is not positive; otherwise the name and the
    // address change, the BDO ids and the registration number stay.
    void StoreBdoDepartment(const TBdoDepartmentPtr &department);
    // Every live row ordered by display name; beans of `cached` with an id
    // still listed are refreshed in place and listed instead of new ones.
    void ListBdoCompanies(const TBdoCompanyList &cached, TBdoCompanyList &result);
    void ListBdoDepartments(const TBdoDepartmentList &cached, TBdoDepartmentList &result);
    // A live place of business read from its row: a new bean with only its id
    // and name; nil without one.
    TBdoDepartmentPtr ReadBdoDepartmentByEupId(const QString &eupId);
    TBdoDepartmentPtr ReadBdoDepartmentById(int id);
};
