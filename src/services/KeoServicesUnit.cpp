#include "KeoServicesUnit.h"

#include "BeansRegisters.h"
#include "ContextServicesUnit.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"

void InstallKeoServices()
{
    TContextServices &services = ContextServices();
    services.HasLocalKpoCards = [] { return KeoDBInstance()->HasKpoCards(); };
    services.HasTransportKpoCards = [] { return KeoDBInstance()->HasTransportKpoCards(); };
    services.CountLocalCommunalCards = [] { return KeoBFInstance()->CountCommunalKeoCards(); };
    RegisterCachedListLoader<TNewPartNr>(
        clkNewPartNrs, [](const TWorkingContext &context, int, const TNewPartNrList &) {
            if (!context.CurrentDepartment || !context.CurrentPeriod)
                return TNewPartNrList();
            return KeoBFInstance()->ListPartNumbers(*context.CurrentDepartment, *context.CurrentPeriod);
        });
}

void UninstallKeoServices()
{
    const TContextServices defaults;
    TContextServices &services = ContextServices();
    services.HasLocalKpoCards = defaults.HasLocalKpoCards;
    services.HasTransportKpoCards = defaults.HasTransportKpoCards;
    services.CountLocalCommunalCards = defaults.CountLocalCommunalCards;
    RegisterCachedListLoader<TNewPartNr>(clkNewPartNrs, nullptr);
}
