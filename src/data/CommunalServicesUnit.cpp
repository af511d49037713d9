/*
 * Connects five cached-list kinds to the reads of one data-access object and disconnects them
 * again. Attaching registers a loader for each kind; when a loader runs, it fills the list it is
 * handed, taking the department from the working context where the read needs one. Detaching
 * registers null for the same five kinds.
 */
#include "CommunalServicesUnit.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"

#include "DataDao.h"
#include "DataUnit.h"
#include "DepartmentLoader.h"

void AttachCommunalServices(TDataDao &dao)
{
    // The loaders copy this pointer and use it after the function has returned, so the object must
    // stay alive until they are detached.
    TDataDao *source = &dao;
    RegisterDepartmentLoader<TCommuneInfo>(clkCommuneInfos, true,
                                           [source](const TWorkingContext &context, TCommuneInfoList &list) {
                                               source->GetCommuneInfoList(*context.CurrentDepartment, list);
                                           });
    RegisterDepartmentLoader<TContract>(clkContracts, false,
                                        [source](const TWorkingContext &context, TContractList &list) {
                                            source->GetContractList(*context.CurrentDepartment, list);
                                        });
    RegisterDepartmentLoader<TCommunalReport>(
        clkCommunalReports0, true,
        [source](const TWorkingContext &, TCommunalReportList &list) { source->GetCommunalReportList(0, list); });
    // The report type is fixed in the lambda, so types 0 and 1 fill separate lists.
    RegisterDepartmentLoader<TCommunalReport>(
        clkCommunalReports1, true,
        [source](const TWorkingContext &, TCommunalReportList &list) { source->GetCommunalReportList(1, list); });
    RegisterDepartmentLoader<TContractAddress>(
        clkFreeContractAddresses, false, [source](const TWorkingContext &context, TContractAddressList &list) {
            source->GetDepartmentContractAddressList(*context.CurrentDepartment, list);
        });
}

void DetachCommunalServices()
{
    RegisterCachedListLoader<TCommuneInfo>(clkCommuneInfos, nullptr);
    RegisterCachedListLoader<TContract>(clkContracts, nullptr);
    RegisterCachedListLoader<TCommunalReport>(clkCommunalReports0, nullptr);
    RegisterCachedListLoader<TCommunalReport>(clkCommunalReports1, nullptr);
    RegisterCachedListLoader<TContractAddress>(clkFreeContractAddresses, nullptr);
}
