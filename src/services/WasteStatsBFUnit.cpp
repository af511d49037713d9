/*
 * Builds a two-level result, one company record holding a record for each department that
 * ListDepartments returns, with the company's flag folded from theirs.
 */
#include "WasteStatsBFUnit.h"

#include "BeansCompanies.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"

TVerifyCompanyBdoZvkPtr TWasteStatsBF::VerifyCompanyForZvk(const TCompany &company)
{
    auto result = std::make_shared<TVerifyCompanyBdoZvk>();
    TDepartmentList departments;
    ServiceInstance<TCompanyBF>()->ListDepartments(company, true, departments);
    for (const TDepartmentPtr &department : departments) {
        TVerifyDepartmentBdoZvkPtr check = VerifyDepartmentForZvk(department->Id);
        // One failed department is enough to keep the company failed, since later passes cannot
        // raise the flag again. With no departments the record's initial value stands.
        result->passed = result->passed && check->passed;
        result->departments.push_back(std::move(check));
    }
    return result;
}

TVerifyDepartmentBdoZvkPtr TWasteStatsBF::VerifyDepartmentForZvk(int departmentId)
{
    auto result = std::make_shared<TVerifyDepartmentBdoZvk>();
    result->department_id = departmentId;
    return result;
}

TWasteStatsBF *WasteStatsBFInstance()
{
    return ServiceInstance<TWasteStatsBF>();
}
