/*
 * Connects the fee lists to one TDataDao: attaching fills hooks in the shared ContextServices()
 * object and registers loaders for the cached lists, and detaching replaces both. A hook runs its
 * DAO read when called, while a loader builds a new list from the working context and returns it.
 * Most of them hold a plain pointer to the DAO, so it has to outlive them or be detached first.
 * The rainwater kinds are kept here in a static list that one hook fills and an accessor hands
 * out.
 */
#include "FeeServicesUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansFees.h"

#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"

namespace {

TFeeRainwaterKindList &RainwaterKinds()
{
    // Created empty on the first call and kept until the program ends, so the load hook and
    // FeeRainwaterKinds() work on the same object.
    static TFeeRainwaterKindList kinds;
    return kinds;
}

// The installations of the context's company, period and half-year of one kind.
void RegisterFeePlantLoader(TDataDao *source, int listKind, int plantKind)
{
    // listKind only says under which list the loader is registered; plantKind is copied into the
    // lambda and goes to the DAO. With clkFeePlantsKind1 and 1, a load asks GetFeePlantList for
    // kind 1.
    RegisterCachedListLoader<TFeePlant>(
        listKind, [source, plantKind](const TWorkingContext &context, int, const TFeePlantList &) {
            // With no company or no period selected the DAO is not asked and the result is an
            // empty list.
            TFeePlantList list;
            if (context.CurrentCompany && context.CurrentPeriod)
                source->GetFeePlantList(context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester,
                                        plantKind, list);
            return list;
        });
}

} // namespace

// The lambdas copy only the address of dao, so it must stay alive until DetachFeeServices() has
// replaced them.
void AttachFeeServices(TDataDao &dao)
{
    TDataDao *source = &dao;
    TContextServices &services = ContextServices();
    // CachedMobileFuelList() is called inside the lambda, so the target list is looked up when the
    // hook runs and not at attach time. The engine and boiler hooks work the same way.
    services.LoadMobileFuels = [source] { source->GetMobileFuelList(CachedMobileFuelList()); };
    services.LoadMobileEngines = [source] { source->GetMobileEngineList(CachedMobileEngineList()); };
    services.LoadCauldronKinds = [source] { source->GetCauldronKindList(CachedCauldronKindList()); };
    services.LoadPoultryKinds = [source] {
        // Unlike the hooks above, this one fills no cached list: its list lives only for the call.
        TPoultryKindList list;
        source->GetPoultryKinds(list);
    };
    // Goes through the cache instead of the DAO, so it relies on the clkSubstanceGroups loader
    // registered further down and must not be run before that.
    services.LoadSubstanceGroups = [] { ReloadCachedList(clkSubstanceGroups); };
    services.LoadFeeRainwaterKinds = [source] { source->GetFeeRainwaterKindList(RainwaterKinds()); };
    services.LoadSludgeSubstances = [source] {
        TFeeSubstanceList list;
        source->GetSludgeSubstances(list);
    };
    RegisterCachedListLoader<TFeeDecision>(clkFeeDecisions,
                                           [source](const TWorkingContext &context, int, const TFeeDecisionList &) {
                                               // Permits depend on the company alone, so the period
                                               // and half-year of the context are not consulted.
                                               TFeeDecisionList list;
                                               if (context.CurrentCompany)
                                                   source->GetFeeDecisions(context.CurrentCompany, list);
                                               return list;
                                           });
    RegisterCachedListLoader<TMobile>(clkMobiles, [source](const TWorkingContext &context, int, const TMobileList &) {
        TMobileList list;
        // The company is passed on by dereferencing it, so this check has to come first.
        if (context.CurrentCompany)
            source->GetMobileList(*context.CurrentCompany, list);
        return list;
    });
    // Substance groups and air substances ignore the context, so they load even when no company is
    // selected.
    RegisterCachedListLoader<TFeeSubstanceGroup>(
        clkSubstanceGroups, [source](const TWorkingContext &, int, const TFeeSubstanceGroupList &) {
            TFeeSubstanceGroupList list;
            source->GetSubstanceGroups(list);
            return list;
        });
    RegisterCachedListLoader<TFeeSubstance>(clkAirSubstances,
                                            [source](const TWorkingContext &, int, const TFeeSubstanceList &) {
                                                TFeeSubstanceList list;
                                                source->GetAirSubstances(list);
                                                return list;
                                            });
    // The list constant and the plant kind must agree, as nothing checks the pair.
    RegisterFeePlantLoader(source, clkFeePlantsKind0, 0);
    RegisterFeePlantLoader(source, clkFeePlantsKind1, 1);
    RegisterFeePlantLoader(source, clkFeePlantsKind2, 2);
    // The water points and wastewater records of the context's period and half-year.
    RegisterCachedListLoader<TFeeWatersource>(clkFeeWatersources, [source](const TWorkingContext &context, int,
                                                                           const TFeeWatersourceList &) {
        TFeeWatersourceList list;
        if (context.CurrentCompany && context.CurrentPeriod)
            source->GetFeeWatersourceList(context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester, list);
        return list;
    });
    RegisterCachedListLoader<TFeeSludge>(
        clkFeeSludges, [source](const TWorkingContext &context, int, const TFeeSludgeList &) {
            TFeeSludgeList list;
            if (context.CurrentCompany && context.CurrentPeriod)
                source->GetFeeSludgeList(context.CurrentCompany, context.CurrentPeriod, context.CurrentSemester, list);
            return list;
        });
    RegisterCachedListLoader<TFeeReceiver>(clkFeeReceivers,
                                           [source](const TWorkingContext &context, int, const TFeeReceiverList &) {
                                               TFeeReceiverList list;
                                               if (context.CurrentCompany)
                                                   source->GetFeeReceiverList(context.CurrentCompany, list);
                                               return list;
                                           });
    RegisterCachedListLoader<TFeeRainwaterArea>(
        clkFeeRainwaterAreas, [source](const TWorkingContext &context, int, const TFeeRainwaterAreaList &) {
            // Areas need only a company, so they load without a selected period.
            TFeeRainwaterAreaList list;
            if (context.CurrentCompany)
                source->GetFeeRainwaterAreaList(context.CurrentCompany, list);
            return list;
        });
}

// Empty until LoadFeeRainwaterKinds has filled it. The caller gets a reference to the shared list,
// so a later load shows through it.
const std::vector<std::shared_ptr<TFeeRainwaterKind>> &FeeRainwaterKinds()
{
    return RainwaterKinds();
}

// Undoes AttachFeeServices() entry by entry: a hook or loader added there needs its counterpart
// here, or it would keep pointing at the old DAO. The rainwater kinds already read are left in
// place.
void DetachFeeServices()
{
    TContextServices &services = ContextServices();
    // Each replacement carries the name of its own hook, so the text has to follow if a hook is
    // renamed.
    services.LoadMobileFuels = TUninstalledHook{"ContextServices.LoadMobileFuels"};
    services.LoadMobileEngines = TUninstalledHook{"ContextServices.LoadMobileEngines"};
    services.LoadCauldronKinds = TUninstalledHook{"ContextServices.LoadCauldronKinds"};
    services.LoadPoultryKinds = TUninstalledHook{"ContextServices.LoadPoultryKinds"};
    services.LoadSubstanceGroups = TUninstalledHook{"ContextServices.LoadSubstanceGroups"};
    services.LoadSludgeSubstances = TUninstalledHook{"ContextServices.LoadSludgeSubstances"};
    services.LoadFeeRainwaterKinds = TUninstalledHook{"ContextServices.LoadFeeRainwaterKinds"};
    // The element type must be the one used when attaching, since it selects the template instance
    // that is called for this list kind.
    RegisterCachedListLoader<TFeeDecision>(clkFeeDecisions, nullptr);
    RegisterCachedListLoader<TMobile>(clkMobiles, nullptr);
    RegisterCachedListLoader<TFeeSubstanceGroup>(clkSubstanceGroups, nullptr);
    RegisterCachedListLoader<TFeeSubstance>(clkAirSubstances, nullptr);
    RegisterCachedListLoader<TFeePlant>(clkFeePlantsKind0, nullptr);
    RegisterCachedListLoader<TFeePlant>(clkFeePlantsKind1, nullptr);
    RegisterCachedListLoader<TFeePlant>(clkFeePlantsKind2, nullptr);
    RegisterCachedListLoader<TFeeWatersource>(clkFeeWatersources, nullptr);
    RegisterCachedListLoader<TFeeSludge>(clkFeeSludges, nullptr);
    RegisterCachedListLoader<TFeeReceiver>(clkFeeReceivers, nullptr);
    RegisterCachedListLoader<TFeeRainwaterArea>(clkFeeRainwaterAreas, nullptr);
}
