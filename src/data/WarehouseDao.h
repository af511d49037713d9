#pragma once

#include "AreaDao.h"

// Warehouse documents and products.
class TWarehouseDao : public TAreaDao
{
};
