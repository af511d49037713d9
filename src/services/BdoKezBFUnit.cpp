#include "BdoKezBFUnit.h"

#include "BusinessServices.h"

TBdoKezBF *BdoKezBFInstance()
{
    return ServiceInstance<TBdoKezBF>();
}
