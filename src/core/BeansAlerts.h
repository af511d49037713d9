#pragma once

// Beans: alerts.

#include "BeanBase.h"

// ================================================================ alerts

class TAlert : public TBean
{
public:
    QString Text; // the alert's one-line text
};
TAVORIN_BEAN_TYPES(TAlert)

class TKeoElemAlert : public TAlert
{
};
TAVORIN_BEAN_TYPES(TKeoElemAlert)

class TStockAlert : public TAlert
{
};
TAVORIN_BEAN_TYPES(TStockAlert)

class TKpoContrahentAlert : public TAlert
{
};
TAVORIN_BEAN_TYPES(TKpoContrahentAlert)
