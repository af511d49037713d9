#pragma once

// The program's layers on the open database and the working context of a
// company, its department and a year, as the main window sets them before a
// register screen opens; undone with the object.
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DataDao.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "WarehouseBFUnit.h"

struct TRegisterScreenContext
{
    TRegisterScreenContext(int companyId, int departmentId, const QString &year)
    {
        AttachDataServices(*DataDao());
        InstallCompanyServices();
        InstallContrahentServices();
        AttachWarehouseServices();
        DataDao()->LoadPeriods(CachedPeriodList());
        DataDao()->GetWasteCodes(CachedWasteCodeList());
        TWorkingContext &context = WorkingContext();
        ReloadCachedList(clkCompanies);
        context.CurrentCompany = BeanWithId(CachedList<TCompany>(clkCompanies), companyId);
        ReloadCachedList(clkDepartments);
        context.CurrentDepartment = BeanWithId(CachedList<TDepartment>(clkDepartments), departmentId);
        for (const TPeriodPtr &period : CachedPeriodList())
            if (period->period_name == year)
                context.CurrentPeriod = period;
        ReloadCachedList(clkContrahents);
    }
    ~TRegisterScreenContext()
    {
        DetachDataServices();
        ClearCachedLists();
        WorkingContext() = TWorkingContext{};
    }
    TRegisterScreenContext(const TRegisterScreenContext &) = delete;
    TRegisterScreenContext &operator=(const TRegisterScreenContext &) = delete;
};
