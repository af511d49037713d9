/*
 * Gives callers the KEO mirror facade through the shared service lookup.
 */
#include "BdoKeoBFUnit.h"

#include "BusinessServices.h"

TBdoKeoBF *BdoKeoBFInstance()
{
    return ServiceInstance<TBdoKeoBF>();
}
