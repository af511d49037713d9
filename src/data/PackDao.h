#pragma once

#include "AreaDao.h"

// Packaging cards, statements, recovery documents and settings.
class TPackDao : public TAreaDao
{
};
