#pragma once

// Beans: statistics rows.

#include "BeanBase.h"

// ================================================================ statistics rows

TAVORIN_PLAIN_BEAN(TCommuneStats)
TAVORIN_PLAIN_BEAN(TAllPlantStats)
TAVORIN_PLAIN_BEAN(TPlantStats)
TAVORIN_PLAIN_BEAN(TPlantStats2)
TAVORIN_PLAIN_BEAN(TPlantStats3)
TAVORIN_PLAIN_BEAN(TPlantStats4)
TAVORIN_PLAIN_BEAN(TAllContrahStats)
TAVORIN_PLAIN_BEAN(TContrahStats)
TAVORIN_PLAIN_BEAN(TContrahentPszokStats)
TAVORIN_PLAIN_BEAN(TContrahentDecisionStats)
TAVORIN_PLAIN_BEAN(TOZBStats)

// One equipment group of a KEZSEiE card's statistics (Mg).
class TKezseieStats : public TBean
{
public:
    TZseiePtr zseie;
    double mass1 = 0; // received from other collectors
    double mass2 = 0; // received from users of the equipment
    double mass3 = 0; // transferred
    double mass4 = 0; // processed (the entries' own masses)
};
TAVORIN_BEAN_TYPES(TKezseieStats)

// A statistics row of one waste code.
class TStats : public TBean
{
public:
    TWasteCodePtr wastecode;
};
TAVORIN_BEAN_TYPES(TStats)

#define TAVORIN_STATS_BEAN(T)                                                                                          \
    class T : public TStats                                                                                            \
    {                                                                                                                  \
    };                                                                                                                 \
    TAVORIN_BEAN_TYPES(T)

// What a company or department did with a waste code between two dates and
// what its permits of the period allow (Mg).
class TWasteStats : public TStats
{
public:
    double permitted_produced = 0;
    double permitted_recovery = 0;
    double permitted_disposed = 0;
    bool collect_permitted = false;
    bool pgo_permitted = false;
    double produced = 0;
    double received = 0;
    double given = 0;
    double recovery = 0;
    double disposed = 0;
};
TAVORIN_BEAN_TYPES(TWasteStats)

// Waste produced, in installations and outside them (Mg).
class TProducedStats : public TStats
{
public:
    double produced_in = 0;
    double produced_out = 0;
    double produced_pgo = 0; // also counted in one of the two above
    double permitted_in = 0;
    double permitted_out = 0;
    double Total() const { return produced_in + produced_out; }
};
TAVORIN_BEAN_TYPES(TProducedStats)

// Waste received, by what it was received for (Mg).
class TCollectedStats : public TStats
{
public:
    double collected = 0;    // for collection
    double for_recovery = 0; // for recovery
    double fpom = 0;         // on metal receipt forms
    double communal = 0;     // communal waste collected
    double moved_in = 0;     // from other departments
    bool collect_permitted = false;
    double Total() const { return collected + for_recovery + fpom + communal + moved_in; }
};
TAVORIN_BEAN_TYPES(TCollectedStats)

// Waste put to recovery or disposed of, in installations and outside them,
// with what the permits allow (Mg).
class TProcessedStats : public TStats
{
public:
    double mass_in = 0;
    double permitted_in = 0;
    double mass_out = 0;
    double permitted_out = 0;
    double Total() const { return mass_in + mass_out; }
};
TAVORIN_BEAN_TYPES(TProcessedStats)
class TRecycledStats : public TProcessedStats
{
};
TAVORIN_BEAN_TYPES(TRecycledStats)
class TDisposedStats : public TProcessedStats
{
};
TAVORIN_BEAN_TYPES(TDisposedStats)

// Waste handed over, by receiver (Mg).
class TGivenStats : public TStats
{
public:
    double to_departments = 0;
    double to_firms = 0;
    double to_persons = 0;
    double Total() const { return to_departments + to_firms + to_persons; }
};
TAVORIN_BEAN_TYPES(TGivenStats)
TAVORIN_STATS_BEAN(TCommunalComMainStats)
TAVORIN_STATS_BEAN(TCommunalPszokMainStats)
TAVORIN_STATS_BEAN(TCommunalReceivedStats)
// Communal waste collected in a commune, by the kind of properties it came
// from (Mg).
class TCommunalBdoStats : public TStats
{
public:
    TCommunePtr commune; // none when the cards name none
    double InhabitedMass = 0;
    double UninhabitedMass = 0;
    double UnspecifiedMass = 0;
};
TAVORIN_STATS_BEAN(TCommunalMovedForProcessingInStats)
TAVORIN_STATS_BEAN(TCommunalMovedForProcessingOutStats)
TAVORIN_STATS_BEAN(TCommunalCollected200301Stats)
TAVORIN_STATS_BEAN(TCommunalGivenStats)
TAVORIN_STATS_BEAN(TCommunalGiven200301Stats)
TAVORIN_STATS_BEAN(TZseieGlobalStats)
TAVORIN_STATS_BEAN(TZseieEvidenceStats)
TAVORIN_STATS_BEAN(TZseieZpZseieGlobalStats)
TAVORIN_STATS_BEAN(TZseieZpZseieReceivedStats)
TAVORIN_STATS_BEAN(TZseieZpZseieProcessedStats)
TAVORIN_STATS_BEAN(TZseieZpZseieProducedStats)
TAVORIN_STATS_BEAN(TZseieZpZseieGivenStats)
TAVORIN_STATS_BEAN(TZseieCommunalStats)
