#include "CompanyBFUnit.h"

#include "BeansCompanies.h"
#include "DataUnit.h"

void TCompanyBF::ListCompanies(TCompanyList &result)
{
    m_db.ListCompanies(CachedList<TCompany>(clkCompanies), result);
}

void TCompanyBF::ListDepartments(const TCompany &company, bool merge, TDepartmentList &result)
{
    m_db.ListDepartments(company, merge, CachedCompanyDepartments(), result);
}
