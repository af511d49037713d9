#pragma once

#include "AreaDao.h"

// Environmental fees: emission sources, boilers, vehicles, water, sewage.
class TChargesDao : public TAreaDao
{
};
