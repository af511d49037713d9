#pragma once

#include "AreaDao.h"

// Statistics of the register, installations, contractors and communes.
class TStatisticsDao : public TAreaDao
{
};
