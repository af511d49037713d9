/*
 * Gives access to the facade through the shared service lookup.
 */
#include "KezBFUnit.h"

#include "BusinessServices.h"

TKezBF *KezBFInstance()
{
    return ServiceInstance<TKezBF>();
}
