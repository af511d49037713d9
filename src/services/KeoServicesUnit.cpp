/*
 * Connects the register layer's functions to three shared hook points: the context services, the
 * cached-list loaders and the numbered-card stores. Each lambda captures nothing and asks for its
 * facade or DAO instance when it runs, so no instance is held from the time of the install.
 * Installing and uninstalling cover the same set of hooks, so a hook added to one function needs
 * its counterpart in the other.
 */
#include "KeoServicesUnit.h"

#include "BdoKeoBFUnit.h"
#include "BdoKeokBFUnit.h"
#include "BdoKezBFUnit.h"
#include "BeansBdo.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "KeoBFUnit.h"
#include "ServicesDao.h"

void InstallKeoServices()
{
    // Held by reference, because the assignments below must change the shared object and not a
    // copy.
    TContextServices &services = ContextServices();
    services.HasLocalKpoCards = [] { return KeoDBInstance()->HasKpoCards(); };
    services.HasTransportKpoCards = [] { return KeoDBInstance()->HasTransportKpoCards(); };
    services.CountLocalCommunalCards = [] { return KeoBFInstance()->CountCommunalKeoCards(); };
    RegisterCachedListLoader<TNewPartNr>(
        clkNewPartNrs, [](const TWorkingContext &context, int, const TNewPartNrList &) {
            // Both are dereferenced in the call below, so with either one unset the list is empty
            // and the facade is not asked.
            if (!context.CurrentDepartment || !context.CurrentPeriod)
                return TNewPartNrList();
            return KeoBFInstance()->ListPartNumbers(*context.CurrentDepartment, *context.CurrentPeriod);
        });
    // The BDO register-card mirrors the local cards link to, and the BDO countries.
    RegisterCachedListLoader<TBdoKeo>(
        clkBdoKeos, [](const TWorkingContext &, int, const TBdoKeoList &) { return BdoKeoBFInstance()->ListBdoKeo(); });
    RegisterCachedListLoader<TBdoKeok>(clkBdoKeoks, [](const TWorkingContext &, int, const TBdoKeokList &) {
        return BdoKeokBFInstance()->ListBdoKeok();
    });
    RegisterCachedListLoader<TBdoKez>(
        clkBdoKezs, [](const TWorkingContext &, int, const TBdoKezList &) { return BdoKezBFInstance()->ListBdoKez(); });
    RegisterCachedListLoader<TBdoCountry>(clkBdoCountries, [](const TWorkingContext &, int, const TBdoCountryList &) {
        return BdoKeoBFInstance()->ListBdoCountries();
    });
    // How the register screens' new numbered cards are stored.
    SetNumberedCardStores({[](const TKeoPtr &card) { KeoBFInstance()->StoreKeo(card); },
                           [](const TKepPtr &card) { ConnectedDao().SaveKep(card); },
                           [](const TKezseiePtr &card) { ConnectedDao().SaveKezseie(card); }});
}

void UninstallKeoServices()
{
    // A freshly built object supplies the initial values, so they stay defined in the struct and
    // are not repeated here.
    const TContextServices defaults;
    TContextServices &services = ContextServices();
    services.HasLocalKpoCards = defaults.HasLocalKpoCards;
    services.HasTransportKpoCards = defaults.HasTransportKpoCards;
    services.CountLocalCommunalCards = defaults.CountLocalCommunalCards;
    RegisterCachedListLoader<TNewPartNr>(clkNewPartNrs, nullptr);
    RegisterCachedListLoader<TBdoKeo>(clkBdoKeos, nullptr);
    RegisterCachedListLoader<TBdoKeok>(clkBdoKeoks, nullptr);
    RegisterCachedListLoader<TBdoKez>(clkBdoKezs, nullptr);
    RegisterCachedListLoader<TBdoCountry>(clkBdoCountries, nullptr);
    SetNumberedCardStores({});
}
