#pragma once

// Small helpers the BDO screens share.
#include "BeanBase.h"

// The bean's id, 0 for none.
inline int BdoBeanId(const TBean *bean)
{
    return bean ? bean->Id : 0;
}
