#pragma once

#include "AreaDao.h"

// Companies and departments: fee objects, links and the default selection.
class TCompanyDao : public TAreaDao
{
};
