/*
 * Connects the cached document lists to the database. Attaching registers one loader per list
 * kind, and each loader reads the rows of the working context's department and period through the
 * data object; detaching puts null in place of the same loaders. The loaders hold a bare pointer
 * to the data object, so they have to be detached before that object is destroyed.
 */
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
                                    // Both are checked before the read because most readers
                                    // registered below dereference the two pointers without a test
                                    // of their own.
                                    if (context.CurrentDepartment && context.CurrentPeriod)
                                        read(context, list);
                                    return list;
                                });
}

} // namespace

void AttachDocumentListLoaders(TDataDao &dao)
{
    // The pointer is copied into each loader, so the loaders outlive this call.
    TDataDao *source = &dao;
    RegisterDocumentListLoader<TFpom>(clkFpoms, [source](const TWorkingContext &context, TFpomList &list) {
        source->GetFpomList(*context.CurrentDepartment, *context.CurrentPeriod, list);
    });
    RegisterDocumentListLoader<TDpu>(clkDpus, [source](const TWorkingContext &context, TDpuList &list) {
        source->GetDpuList(*context.CurrentDepartment, *context.CurrentPeriod, list);
    });
    RegisterDocumentListLoader<TOzb>(clkOzbs, [source](const TWorkingContext &context, TOzbList &list) {
        // This reader takes the pointers themselves, not the objects behind them.
        source->GetOzbs(context.CurrentDepartment, context.CurrentPeriod, list);
    });
    RegisterDocumentListLoader<TKekos>(clkKekosCards, [source](const TWorkingContext &context, TKekosList &list) {
        source->GetKekosList(*context.CurrentDepartment, *context.CurrentPeriod, list);
    });
    // The register cards: KEO cards and the communal cards of each kind; a
    // card read again is the bean the list held, refreshed.
    const std::pair<int, int> communalKinds[] = {
        {clkCommunalKeoCards0, 0}, {clkCommunalKeoCards1, 1}, {clkCommunalKeoCards2, 2}};
    RegisterDocumentListLoader<TKeo>(clkKeoCards, [source](const TWorkingContext &context, TKeoList &list) {
        source->GetKeoCards(*context.CurrentDepartment, *context.CurrentPeriod, false, 0, list);
    });
    // Each pass gives its loader a copy of its own type, so the list clkCommunalKeoCards2 is read
    // with type 2.
    for (const auto &[kind, communalKeoType] : communalKinds)
        RegisterDocumentListLoader<TKeo>(
            kind, [source, type = communalKeoType](const TWorkingContext &context, TKeoList &list) {
                source->GetKeoCards(*context.CurrentDepartment, *context.CurrentPeriod, true, type, list);
            });
    // The local transfer cards of the register entries.
    RegisterDocumentListLoader<TKpo>(clkKpos, [source](const TWorkingContext &context, TKpoList &list) {
        source->GetKpoList(*context.CurrentDepartment, *context.CurrentPeriod, list);
    });
}

void DetachDocumentListLoaders()
{
    // The kinds here must match those attached above: one left out would keep calling through the
    // old pointer.
    RegisterCachedListLoader<TFpom>(clkFpoms, nullptr);
    RegisterCachedListLoader<TDpu>(clkDpus, nullptr);
    RegisterCachedListLoader<TOzb>(clkOzbs, nullptr);
    RegisterCachedListLoader<TKekos>(clkKekosCards, nullptr);
    for (int kind : {clkKeoCards, clkCommunalKeoCards0, clkCommunalKeoCards1, clkCommunalKeoCards2})
        RegisterCachedListLoader<TKeo>(kind, nullptr);
    RegisterCachedListLoader<TKpo>(clkKpos, nullptr);
}
