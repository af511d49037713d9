/*
 * Connects the cached lists of weighings, cards, vehicles and waste movements to the data-access
 * object by registering a loader for each kind. A loader reads only when called, with the working
 * context of that moment. Lists bound to a department and period share one helper, the others
 * register directly. The loaders hold a plain pointer to the object, so detaching has to come
 * before its destruction.
 */
#include "WeighingServicesUnit.h"

#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataDao.h"
#include "DataUnit.h"

namespace {

// A list of the current department and period; empty while none is chosen.
template <typename T, typename F> void RegisterDepartmentList(int kind, F read)
{
    // The reader is captured by copy, because the loader runs long after this function has
    // returned. The other two loader arguments play no part in these lists.
    RegisterCachedListLoader<T>(kind,
                                [read](const TWorkingContext &context, int, const std::vector<std::shared_ptr<T>> &) {
                                    std::vector<std::shared_ptr<T>> list;
                                    if (context.CurrentDepartment && context.CurrentPeriod)
                                        read(*context.CurrentDepartment, *context.CurrentPeriod, list);
                                    return list;
                                });
}

} // namespace

void AttachWeighingServices(TDataDao &dao)
{
    // Captured by value in each loader, without ownership.
    TDataDao *source = &dao;
    // Depends on the period and the month asked for but not on the department, so it cannot go
    // through the helper.
    RegisterCachedListLoader<TWeight>(clkMonthWeights,
                                      [source](const TWorkingContext &context, int month, const TWeightList &) {
                                          TWeightList list;
                                          if (context.CurrentPeriod)
                                              source->GetMonthWeights(month, list);
                                          return list;
                                      });
    RegisterDepartmentList<TKep>(clkKepCards,
                                 [source](const TDepartment &department, const TPeriod &period, TKepList &list) {
                                     source->GetKepCards(department, period, list);
                                 });
    RegisterDepartmentList<TCar>(clkCars, [source](const TDepartment &department, const TPeriod &period,
                                                   TCarList &list) { source->GetCars(department, period, list); });
    // Both dismantling lists come from the same read; the third argument, 0 here and 1 for
    // clkKeoCars, tells them apart.
    RegisterDepartmentList<TCar>(clkKepCars,
                                 [source](const TDepartment &department, const TPeriod &period, TCarList &list) {
                                     source->GetDismantlingCars(department, period, 0, list);
                                 });
    RegisterDepartmentList<TCar>(clkKeoCars,
                                 [source](const TDepartment &department, const TPeriod &period, TCarList &list) {
                                     source->GetDismantlingCars(department, period, 1, list);
                                 });
    // Needs neither department nor period, so it is read even while none is chosen.
    RegisterCachedListLoader<TWasteMovingCatalog>(
        clkWasteMovingCatalog, [source](const TWorkingContext &, int, const TWasteMovingCatalogList &) {
            TWasteMovingCatalogList list;
            source->GetWasteMovingCatalogList(list);
            return list;
        });
    RegisterDepartmentList<TWasteMoving>(
        clkWasteMovings, [source](const TDepartment &department, const TPeriod &period, TWasteMovingList &list) {
            source->GetWasteMovingList(department, period, list);
        });
}

void DetachWeighingServices()
{
    // The type has to be spelled out, as nullptr gives nothing to deduce it from. A kind added to
    // AttachWeighingServices needs its line here too, or its loader would keep the pointer.
    RegisterCachedListLoader<TWeight>(clkMonthWeights, nullptr);
    RegisterCachedListLoader<TKep>(clkKepCards, nullptr);
    RegisterCachedListLoader<TCar>(clkCars, nullptr);
    RegisterCachedListLoader<TCar>(clkKepCars, nullptr);
    RegisterCachedListLoader<TCar>(clkKeoCars, nullptr);
    RegisterCachedListLoader<TWasteMovingCatalog>(clkWasteMovingCatalog, nullptr);
    RegisterCachedListLoader<TWasteMoving>(clkWasteMovings, nullptr);
}
