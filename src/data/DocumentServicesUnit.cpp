#include "DocumentServicesUnit.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"

#include "DataDao.h"
#include "DataUnit.h"

namespace {

// A list of the working department and period; empty while either is missing.
template <typename T, typename Read> void RegisterDocumentListLoader(int kind, Read read)
{
    RegisterCachedListLoader<T>(kind,
                                [read](const TWorkingContext &context, int, const std::vector<std::shared_ptr<T>> &) {
                                    std::vector<std::shared_ptr<T>> list;
                                    if (context.CurrentDepartment && context.CurrentPeriod)
                                        read(context, list);
                                    return list;
                                });
}

} // namespace

void AttachDocumentListLoaders(TDataDao &dao)
{
    TDataDao *source = &dao;
    RegisterDocumentListLoader<TFpom>(clkFpoms, [source](const TWorkingContext &context, TFpomList &list) {
        source->GetFpomList(*context.CurrentDepartment, *context.CurrentPeriod, list);
    });
    RegisterDocumentListLoader<TDpu>(clkDpus, [source](const TWorkingContext &context, TDpuList &list) {
        source->GetDpuList(*context.CurrentDepartment, *context.CurrentPeriod, list);
    });
    RegisterDocumentListLoader<TOzb>(clkOzbs, [source](const TWorkingContext &context, TOzbList &list) {
        source->GetOzbs(context.CurrentDepartment, context.CurrentPeriod, list);
    });
    RegisterDocumentListLoader<TKekos>(clkKekosCards, [source](const TWorkingContext &context, TKekosList &list) {
        source->GetKekosList(*context.CurrentDepartment, *context.CurrentPeriod, list);
    });
}

void DetachDocumentListLoaders()
{
    RegisterCachedListLoader<TFpom>(clkFpoms, nullptr);
    RegisterCachedListLoader<TDpu>(clkDpus, nullptr);
    RegisterCachedListLoader<TOzb>(clkOzbs, nullptr);
    RegisterCachedListLoader<TKekos>(clkKekosCards, nullptr);
}
