/*
 * Connects the catalogue hooks of the context services, the decree marker and the loaders of six
 * cached lists to one data-access object, and disconnects them again. Attaching installs lambdas
 * that read from that object when they are called, not at once. Detaching goes through the same
 * hooks and list keys, so a loader added to one function needs its counterpart in the other.
 */
#include "CatalogueServicesUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"

#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DepartmentLoader.h"

void AttachCatalogueServices(TDataDao &dao)
{
    // The lambdas copy this plain pointer and hold no ownership, so the object has to stay alive
    // until DetachCatalogueServices has replaced them.
    TDataDao *source = &dao;
    TContextServices &services = ContextServices();
    services.LoadRecyclingMethods = [source] { source->GetRecyclingMethods(CachedRecyclingMethodList()); };
    services.LoadDisposalMethods = [source] { source->GetDisposalMethods(CachedDisposalMethodList()); };
    services.LoadWasteCodes = [source] { source->GetWasteCodes(CachedWasteCodeList()); };
    services.LoadZseieCategories = [source] { source->GetZseieCategories(CachedZseieList()); };
    services.LoadPlantProcessingTypes = [source] {
        source->GetPlantProcessingTypeList(CachedPlantProcessingTypeList());
    };
    services.LoadWasteCodeDecrees = [source](TWasteCode &code) { source->LoadWasteCodeDecrees(code); };
    SetDecreeMarker([source](TWasteCode &code, const TPeriod *period) {
        // Types 8 and 9 depend on two settings of the database, and only from 2015 on.
        const bool settingsCount = period && PeriodYear(*period) >= 2015;
        // Without a period, or with one of 2014, settingsCount is false, the getters are not
        // called and both flags are passed as false. With a period of 2015 each flag is the value
        // of its setting.
        MarkDecreesByYear(code, period, settingsCount && source->GetAllowPpu(),
                          settingsCount && source->GetAllowLossStatus());
    });

    // The lambda dereferences CurrentDepartment unchecked, so a department must be set when it
    // runs. The loaders registered with true also dereference CurrentPeriod; those with false do
    // not use it.
    RegisterDepartmentLoader<TPlant>(clkPlants, false, [source](const TWorkingContext &context, TPlantList &list) {
        source->GetPlantList(*context.CurrentDepartment, list);
    });
    RegisterCachedListLoader<TPlantType>(clkPlantTypes, [source](const TWorkingContext &, int, const TPlantTypeList &) {
        TPlantTypeList list;
        source->GetPlantTypeList(list);
        return list;
    });
    RegisterDepartmentLoader<TPartNr>(clkPartNrs, true, [source](const TWorkingContext &context, TPartNrList &list) {
        source->GetPartNrs(*context.CurrentDepartment, *context.CurrentPeriod, list);
    });
    RegisterDepartmentLoader<TProcessingScheme>(
        clkProcessingSchemes, false, [source](const TWorkingContext &context, TProcessingSchemeList &list) {
            // Without a current company the list stays as it was handed in.
            if (context.CurrentCompany)
                source->GetProcessingSchemeList(*context.CurrentCompany, *context.CurrentDepartment, list);
        });
    RegisterCachedListLoader<TPlant>(clkCompanyPlants,
                                     [source](const TWorkingContext &context, int, const TPlantList &) {
                                         TPlantList list;
                                         // Without a current company the result is an empty list.
                                         if (context.CurrentCompany)
                                             source->GetCompanyPlantList(*context.CurrentCompany, list);
                                         return list;
                                     });
    RegisterDepartmentLoader<TKpo>(clkCarrierKpos, true, [source](const TWorkingContext &context, TKpoList &list) {
        source->GetKposOfType(*context.CurrentDepartment, *context.CurrentPeriod, list);
    });
}

void DetachCatalogueServices()
{
    TContextServices &services = ContextServices();
    services.LoadRecyclingMethods = TUninstalledHook{"ContextServices.LoadRecyclingMethods"};
    services.LoadDisposalMethods = TUninstalledHook{"ContextServices.LoadDisposalMethods"};
    services.LoadWasteCodes = TUninstalledHook{"ContextServices.LoadWasteCodes"};
    services.LoadZseieCategories = TUninstalledHook{"ContextServices.LoadZseieCategories"};
    services.LoadPlantProcessingTypes = TUninstalledHook{"ContextServices.LoadPlantProcessingTypes"};
    services.LoadWasteCodeDecrees = TUninstalledHook{"ContextServices.LoadWasteCodeDecrees"};
    SetDecreeMarker(nullptr);
    // Lists registered through RegisterDepartmentLoader are cleared here through
    // RegisterCachedListLoader as well, with the same bean type and list key.
    RegisterCachedListLoader<TPlant>(clkPlants, nullptr);
    RegisterCachedListLoader<TPlantType>(clkPlantTypes, nullptr);
    RegisterCachedListLoader<TPartNr>(clkPartNrs, nullptr);
    RegisterCachedListLoader<TProcessingScheme>(clkProcessingSchemes, nullptr);
    RegisterCachedListLoader<TPlant>(clkCompanyPlants, nullptr);
    RegisterCachedListLoader<TKpo>(clkCarrierKpos, nullptr);
}
