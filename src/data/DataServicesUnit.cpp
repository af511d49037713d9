/*
 * Fills the program's service hooks with stores and loaders that read through one TDataDao, and
 * empties them again. Attaching installs the settings and numbering stores first, then the list
 * loaders, then the catalogue, document, communal, weighing and fee services. The installed
 * lambdas keep only a pointer to the access object, so it must live until DetachDataServices has
 * replaced them.
 */
#include "DataServicesUnit.h"
#include "BeansCatalogues.h"
#include "BeansRegisters.h"

#include "ApplicationSettingsUnit.h"
#include "CatalogueServicesUnit.h"
#include "CommunalServicesUnit.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DbNumberingStore.h"
#include "DbSettingsStore.h"
#include "DocumentServicesUnit.h"
#include "FeeServicesUnit.h"
#include "PaymentsDao.h"
#include "WeighingServicesUnit.h"

#include <memory>

namespace {
// Owns the store; Settings().DbStore holds only a raw pointer to it, which therefore has to be
// cleared before this is reset.
std::unique_ptr<TDbSettingsStore> g_settingsStore;
} // namespace

void AttachDataServices(TDataDao &dao)
{
    g_settingsStore = std::make_unique<TDbSettingsStore>(dao);
    Settings().DbStore = g_settingsStore.get();
    SetNumberingStore(std::make_shared<TDbNumberingStore>(dao));

    TDataDao *source = &dao;
    RegisterCachedListLoader<TSoil>(clkSoils, [source](const TWorkingContext &context, int, const TSoilList &) {
        TSoilList list;
        // Without a current company no query runs and the list comes back empty.
        if (context.CurrentCompany)
            source->GetSoilList(*context.CurrentCompany, list);
        return list;
    });
    RegisterCachedListLoader<TDecree>(clkDecrees, [source](const TWorkingContext &, int, const TDecreeList &) {
        TDecreeList list;
        source->GetDecreeList(list);
        return list;
    });
    // The KEZSEiE cards of the department and period, with their BDO cards.
    RegisterCachedListLoader<TKezseie>(
        clkKezseieCards, [source](const TWorkingContext &context, int, const TKezseieList &) {
            TKezseieList list;
            // Both the department and the period must be set; with either missing the result is an
            // empty list.
            if (context.CurrentDepartment && context.CurrentPeriod)
                source->GetKezseieCards(context.CurrentDepartment, context.CurrentPeriod, list);
            return list;
        });
    AdministrativeLoaders().poviats = [source](TVoivodship &voivodship) { source->GetPoviats(voivodship); };
    AdministrativeLoaders().communes = [source](TPoviat &poviat) { source->GetCommunes(poviat); };
    AdministrativeLoaders().postalCode = [source](const QString &postalCode, TPnaList &rows) {
        source->GetPnaByPostalCode(postalCode, rows);
    };
    // The GTU codes of the invoices' VAT lines, read afresh at every start.
    ContextServices().LoadGtuCodes = [] {
        CachedVatGtuList().clear();
        TPaymentsDao().ListGtuCodes();
    };
    AttachCatalogueServices(dao);
    AttachDocumentListLoaders(dao);
    AttachCommunalServices(dao);
    AttachWeighingServices(dao);
    AttachFeeServices(dao);
}

void DetachDataServices()
{
    ContextServices().LoadGtuCodes = TUninstalledHook{"ContextServices.LoadGtuCodes"};
    DetachDocumentListLoaders();
    DetachCatalogueServices();
    DetachCommunalServices();
    DetachWeighingServices();
    DetachFeeServices();
    RegisterCachedListLoader<TSoil>(clkSoils, nullptr);
    RegisterCachedListLoader<TDecree>(clkDecrees, nullptr);
    RegisterCachedListLoader<TKezseie>(clkKezseieCards, nullptr);
    // Assigning a fresh object drops all three loaders at once, and with them their copies of the
    // access-object pointer.
    AdministrativeLoaders() = TAdministrativeLoaders();
    SetNumberingStore(nullptr);
    // The comparison must precede the reset: afterwards get() is null, would no longer match, and
    // DbStore would keep pointing at the destroyed store. A different store set meanwhile is left
    // in place.
    if (Settings().DbStore == g_settingsStore.get())
        Settings().DbStore = nullptr;
    g_settingsStore.reset();
}
