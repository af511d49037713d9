#pragma once

#include "CompanyDBUnit.h"

// The user's companies, departments and persons. Reads go to the data class
// without a transaction.
class TCompanyBF
{
public:
    void LoadCompany(TCompany &company) { m_db.LoadCompany(company); }
    void LoadDepartment(TDepartment &department) { m_db.LoadDepartment(department); }
    // Merged with the cached company list (kind 0).
    void ListCompanies(TCompanyList &result);
    // Merged with the cached department list (kind 1) when `merge` is set.
    void ListDepartments(const TCompany &company, bool merge, TDepartmentList &result);

private:
    TCompanyDB m_db;
};
