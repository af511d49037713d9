#pragma once

#include "BeanBase.h"

// The user's companies and departments with their persons (tables
// "company", "department", "person"): the reads of the working context.
class TCompanyDB
{
public:
    // Fills the company from its row by id, with its own persons and its
    // administrative units.
    void LoadCompany(TCompany &company);
    // Fills the department from its row by id, with its persons and units.
    void LoadDepartment(TDepartment &department);
    // The live companies ordered by short name; beans of `cached` with an id
    // still listed are refreshed in place and listed instead of new ones.
    void ListCompanies(const TCompanyList &cached, TCompanyList &result);
    // The company's live departments ordered by name; with `merge` the beans
    // of `cached` are reused as for the companies.
    void ListDepartments(const TCompany &company, bool merge, const TDepartmentList &cached, TDepartmentList &result);
};
