#include "KeoServicesUnit.h"

#include "ContextServicesUnit.h"
#include "KeoBFUnit.h"

void InstallKeoServices()
{
    TContextServices &services = ContextServices();
    services.HasLocalKpoCards = [] { return KeoDBInstance()->HasKpoCards(); };
    services.HasTransportKpoCards = [] { return KeoDBInstance()->HasTransportKpoCards(); };
    services.CountLocalCommunalCards = [] { return KeoBFInstance()->CountCommunalKeoCards(); };
}

void UninstallKeoServices()
{
    const TContextServices defaults;
    TContextServices &services = ContextServices();
    services.HasLocalKpoCards = defaults.HasLocalKpoCards;
    services.HasTransportKpoCards = defaults.HasTransportKpoCards;
    services.CountLocalCommunalCards = defaults.CountLocalCommunalCards;
}
