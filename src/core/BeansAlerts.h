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

// A row of the register compared with a permit: references are the cached
// beans, empty where the id is not in its list; masses in Mg, NULL read as 0.
class TKeoElemAlert : public TAlert
{
public:
    TWasteCodePtr WasteCode;
    TPlantPtr Plant;
    TDecreePtr Decree; // processing outside installations
    TRecyclingMethodPtr RecyclingMethod;
    TDisposalMethodPtr DisposalMethod;
    double KeoMass = 0;      // from the register
    double DecisionMass = 0; // allowed
    double ManagedMass = 0;  // processed in an installation
    bool Hazardous = false;  // set by the production reader only
    TDecisionPtr Decision;   // the primary permit of the storage-limit checks
};
TAVORIN_BEAN_TYPES(TKeoElemAlert)

// The openings of a waste code's cards against the warehouse stock.
class TStockAlert : public TAlert
{
public:
    TWasteCodePtr WasteCode;
    double InitialMass = 0;
    double StockBefore = 0;
    double MassAfterPeriodEnd = 0;
};
TAVORIN_BEAN_TYPES(TStockAlert)

// A contractor given waste on a transfer card without a permit for its code.
class TKpoContrahentAlert : public TAlert
{
public:
    TContrahentPtr Contrahent;
    TWasteCodePtr WasteCode;
};
TAVORIN_BEAN_TYPES(TKpoContrahentAlert)
