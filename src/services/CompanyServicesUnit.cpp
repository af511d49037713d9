/*
 * Connects the cached lists and the context's callbacks to the business classes. Installing
 * registers one loader for each of four lists and sets three callbacks; the lambdas capture
 * nothing and fetch their service at each call. Uninstalling puts null loaders and the default
 * callbacks back.
 */
#include "CompanyServicesUnit.h"

#include "BdoCompanyBFUnit.h"
#include "BeansCompanies.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"
#include "ServicesDao.h"

void InstallCompanyServices()
{
    RegisterCachedListLoader<TCompany>(clkCompanies, [](const TWorkingContext &, int, const TCompanyList &) {
        TCompanyList list;
        ServiceInstance<TCompanyBF>()->ListCompanies(list);
        return list;
    });
    RegisterCachedListLoader<TDepartment>(
        clkDepartments, [](const TWorkingContext &context, int, const TDepartmentList &) {
            TDepartmentList list;
            // Departments belong to the current company, so without one the list is empty and no
            // query runs.
            if (context.CurrentCompany) {
                ServiceInstance<TCompanyBF>()->ListDepartments(*context.CurrentCompany, true, list);
                // The listing does not read the owner, so new and reused beans alike get the
                // context's company here.
                for (const TDepartmentPtr &department : list)
                    department->company = context.CurrentCompany;
            }
            return list;
        });
    RegisterCachedListLoader<TBdoCompany>(clkBdoCompanies, [](const TWorkingContext &, int, const TBdoCompanyList &) {
        TBdoCompanyList list;
        ServiceInstance<TBdoCompanyBF>()->ListBdoCompanies(list);
        return list;
    });
    RegisterCachedListLoader<TBdoDepartment>(clkBdoDepartments,
                                             [](const TWorkingContext &, int, const TBdoDepartmentList &) {
                                                 TBdoDepartmentList list;
                                                 ServiceInstance<TBdoCompanyBF>()->ListBdoDepartments(list);
                                                 return list;
                                             });
    TContextServices &services = ContextServices();
    services.LoadCompany = [](TCompany &company) { ServiceInstance<TCompanyBF>()->LoadCompany(company); };
    services.LoadDepartment = [](TDepartment &department) {
        ServiceInstance<TCompanyBF>()->LoadDepartment(department);
    };
    // The connection object is asked for when a selection is stored, not at installation.
    services.StoreDefaultSelection = [](int companyId, int departmentId, int periodId) {
        ConnectedDao().StoreDefaultSelection(companyId, departmentId, periodId);
    };
}

void UninstallCompanyServices()
{
    RegisterCachedListLoader<TCompany>(clkCompanies, nullptr);
    RegisterCachedListLoader<TDepartment>(clkDepartments, nullptr);
    RegisterCachedListLoader<TBdoCompany>(clkBdoCompanies, nullptr);
    RegisterCachedListLoader<TBdoDepartment>(clkBdoDepartments, nullptr);
    // A fresh object supplies the initial values. Only the three callbacks set above are put back,
    // so other members of the shared object keep what they hold.
    const TContextServices defaults;
    TContextServices &services = ContextServices();
    services.LoadCompany = defaults.LoadCompany;
    services.LoadDepartment = defaults.LoadDepartment;
    services.StoreDefaultSelection = defaults.StoreDefaultSelection;
}
