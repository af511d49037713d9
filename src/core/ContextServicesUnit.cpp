#include "ContextServicesUnit.h"

TContextServices &ContextServices()
{
    static TContextServices services;
    return services;
}

void ResetContextServices()
{
    ContextServices() = TContextServices();
}
