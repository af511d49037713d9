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

TAVORIN_STATS_BEAN(TWasteStats)
TAVORIN_STATS_BEAN(TProducedStats)
TAVORIN_STATS_BEAN(TRecycledStats)
TAVORIN_STATS_BEAN(TDisposedStats)
TAVORIN_STATS_BEAN(TCollectedStats)
TAVORIN_STATS_BEAN(TGivenStats)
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
