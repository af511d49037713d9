#include "CommunalServicesUnit.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"

#include "DataDao.h"
#include "DataUnit.h"

namespace {

// A loader of a kind of the context's department (and period); a list of
// nothing while none is chosen.
template <typename T, typename F> void RegisterCommunalLoader(int kind, bool needsPeriod, F read)
{
    RegisterCachedListLoader<T>(
        kind, [needsPeriod, read](const TWorkingContext &context, int, const std::vector<std::shared_ptr<T>> &) {
            std::vector<std::shared_ptr<T>> list;
            if (context.CurrentDepartment && (!needsPeriod || context.CurrentPeriod))
                read(context, list);
            return list;
        });
}

} // namespace

void AttachCommunalServices(TDataDao &dao)
{
    TDataDao *source = &dao;
    RegisterCommunalLoader<TCommuneInfo>(clkCommuneInfos, true,
                                         [source](const TWorkingContext &context, TCommuneInfoList &list) {
                                             source->GetCommuneInfoList(*context.CurrentDepartment, list);
                                         });
    RegisterCommunalLoader<TContract>(clkContracts, false,
                                      [source](const TWorkingContext &context, TContractList &list) {
                                          source->GetContractList(*context.CurrentDepartment, list);
                                      });
    RegisterCommunalLoader<TCommunalReport>(
        clkCommunalReports0, true,
        [source](const TWorkingContext &, TCommunalReportList &list) { source->GetCommunalReportList(0, list); });
    RegisterCommunalLoader<TCommunalReport>(
        clkCommunalReports1, true,
        [source](const TWorkingContext &, TCommunalReportList &list) { source->GetCommunalReportList(1, list); });
    RegisterCommunalLoader<TContractAddress>(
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
