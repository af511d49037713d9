/*
 * Keeps the single program-wide table of hooks that upper layers fill and lower layers call. The
 * table starts with a named placeholder in every member, and a layer takes over an operation by
 * assigning to the member through the reference ContextServices() returns.
 * UninstalledContextHooks() reads the same object and reports the members still holding their
 * placeholder, so it tells the truth only after the layers have done their assignments. The reset
 * puts the placeholders back.
 */
#include "ContextServicesUnit.h"

// A member left out of this list would start as an empty std::function, and calling that throws
// std::bad_function_call instead of logging a name. A new hook therefore needs an entry here as
// well as in UninstalledContextHooks().
TContextServices::TContextServices()
    : LoadCompany(TUninstalledHook{"ContextServices.LoadCompany"}),
      LoadDepartment(TUninstalledHook{"ContextServices.LoadDepartment"}),
      StoreDefaultSelection(TUninstalledHook{"ContextServices.StoreDefaultSelection"}),
      RefreshAllAlerts(TUninstalledHook{"ContextServices.RefreshAllAlerts"}),
      ZseieStockAt(TUninstalledHook{"ContextServices.ZseieStockAt"}),
      HasLocalKpoCards(TUninstalledHook{"ContextServices.HasLocalKpoCards"}),
      HasTransportKpoCards(TUninstalledHook{"ContextServices.HasTransportKpoCards"}),
      CountLocalCommunalCards(TUninstalledHook{"ContextServices.CountLocalCommunalCards"}),
      LoadRecyclingMethods(TUninstalledHook{"ContextServices.LoadRecyclingMethods"}),
      LoadDisposalMethods(TUninstalledHook{"ContextServices.LoadDisposalMethods"}),
      LoadWasteCodes(TUninstalledHook{"ContextServices.LoadWasteCodes"}),
      LoadZseieCategories(TUninstalledHook{"ContextServices.LoadZseieCategories"}),
      LoadGtuCodes(TUninstalledHook{"ContextServices.LoadGtuCodes"}),
      LoadMobileFuels(TUninstalledHook{"ContextServices.LoadMobileFuels"}),
      LoadMobileEngines(TUninstalledHook{"ContextServices.LoadMobileEngines"}),
      LoadCauldronKinds(TUninstalledHook{"ContextServices.LoadCauldronKinds"}),
      LoadFeeRainwaterKinds(TUninstalledHook{"ContextServices.LoadFeeRainwaterKinds"}),
      LoadSubstanceGroups(TUninstalledHook{"ContextServices.LoadSubstanceGroups"}),
      LoadSludgeSubstances(TUninstalledHook{"ContextServices.LoadSludgeSubstances"}),
      LoadPoultryKinds(TUninstalledHook{"ContextServices.LoadPoultryKinds"}),
      LoadPlantProcessingTypes(TUninstalledHook{"ContextServices.LoadPlantProcessingTypes"}),
      LoadWasteCodeDecrees(TUninstalledHook{"ContextServices.LoadWasteCodeDecrees"})
{}

TContextServices &ContextServices()
{
    // Built on the first call, so a hook can be installed even from another file's static
    // initialisation.
    static TContextServices services;
    return services;
}

void ResetContextServices()
{
    // Assigns into the existing object, so references obtained earlier stay valid and see the
    // placeholders. Every installed hook is dropped and must be installed again.
    ContextServices() = TContextServices();
}

QStringList UninstalledContextHooks()
{
    const TContextServices &s = ContextServices();
    QStringList names;
    // Generic because the hooks have different signatures. The prefix makes a reported name equal
    // to the one given to the constructor, for example "ContextServices.LoadGtuCodes".
    const auto check = [&names](const auto &hook, const char *name) {
        if (IsUninstalledHook(hook))
            names << QStringLiteral("ContextServices.") + QLatin1String(name);
    };
    // Every member of TContextServices, in its order.
    check(s.LoadCompany, "LoadCompany");
    check(s.LoadDepartment, "LoadDepartment");
    check(s.StoreDefaultSelection, "StoreDefaultSelection");
    check(s.RefreshAllAlerts, "RefreshAllAlerts");
    check(s.ZseieStockAt, "ZseieStockAt");
    check(s.HasLocalKpoCards, "HasLocalKpoCards");
    check(s.HasTransportKpoCards, "HasTransportKpoCards");
    check(s.CountLocalCommunalCards, "CountLocalCommunalCards");
    check(s.LoadRecyclingMethods, "LoadRecyclingMethods");
    check(s.LoadDisposalMethods, "LoadDisposalMethods");
    check(s.LoadWasteCodes, "LoadWasteCodes");
    check(s.LoadZseieCategories, "LoadZseieCategories");
    check(s.LoadGtuCodes, "LoadGtuCodes");
    check(s.LoadMobileFuels, "LoadMobileFuels");
    check(s.LoadMobileEngines, "LoadMobileEngines");
    check(s.LoadCauldronKinds, "LoadCauldronKinds");
    check(s.LoadFeeRainwaterKinds, "LoadFeeRainwaterKinds");
    check(s.LoadSubstanceGroups, "LoadSubstanceGroups");
    check(s.LoadSludgeSubstances, "LoadSludgeSubstances");
    check(s.LoadPoultryKinds, "LoadPoultryKinds");
    check(s.LoadPlantProcessingTypes, "LoadPlantProcessingTypes");
    check(s.LoadWasteCodeDecrees, "LoadWasteCodeDecrees");
    return names;
}
