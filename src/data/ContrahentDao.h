#pragma once

#include "AreaDao.h"

// Uses of contractors' departments, installations and codes; soils.
class TContrahentDao : public TAreaDao
{
};
