#include "BdoKeokBFUnit.h"

#include "BusinessServices.h"

TBdoKeokBF *BdoKeokBFInstance()
{
    return ServiceInstance<TBdoKeokBF>();
}
