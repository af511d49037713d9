#include "MainServicesUnit.h"

TMainServices &MainServices()
{
    static TMainServices services;
    return services;
}

void ResetMainServices()
{
    MainServices() = TMainServices();
}
