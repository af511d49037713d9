#pragma once

// Beans: statistics rows.

#include "BeanBase.h"

// ================================================================ statistics rows

TAVORIN_PLAIN_BEAN(TPlantStats3)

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

// What reached a commune's cards of one waste code (Mg): collected from
// properties or received by transfer card, by the entry's commune kind (0
// inhabited, 1 uninhabited) on ordinary cards, and all of it on the cards of
// the selective collection point.
class TCommuneStats : public TStats
{
public:
    double mass0 = 0;
    double mass1 = 0;
    double total = 0; // mass0 + mass1
    double pszok_mass = 0;
};
TAVORIN_BEAN_TYPES(TCommuneStats)

// Liquid waste received from and given to one contractor (Mg).
class TOZBStats : public TBean
{
public:
    TContrahentPtr contrahent; // nullptr: not in the contractor list
    double given = 0;
    double received = 0;
};
TAVORIN_BEAN_TYPES(TOZBStats)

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
// What an installation processed or produced (Mg); no installation (nil)
// for the production outside any.
class TAllPlantStats : public TBean
{
public:
    TPlantPtr plant;
    double mass = 0;
};
TAVORIN_BEAN_TYPES(TAllPlantStats)

// Processing of a waste code by one recovery or disposal method, with what
// the permits allow the installation (Mg).
class TPlantStats : public TStats
{
public:
    TDisposalMethodPtr disposal_method;
    TRecyclingMethodPtr recycling_method;
    double mass = 0;
    double permitted_recovery = 0;
    double permitted_disposal = 0;
};
TAVORIN_BEAN_TYPES(TPlantStats)

// Waste produced, with what the permits allow (Mg).
class TPlantStats2 : public TStats
{
public:
    double produced = 0;
    double permitted = 0;
};
TAVORIN_BEAN_TYPES(TPlantStats2)

// One line of a batch: what went in, what came out (Mg); a batch with more
// outputs than inputs has lines with the output only.
class TPlantStats4 : public TBean
{
public:
    TPartNrPtr part_nr;
    int part_type = 0; // 0 part number, 1 vehicle, 2 KEP card
    TWasteCodePtr input_code;
    double managed = 0;
    TWasteCodePtr output_code;
    double produced = 0;
};
TAVORIN_BEAN_TYPES(TPlantStats4)

// Mass, dry mass and number of cards of one kind of dealings with a contractor.
struct TContrahMasses
{
    double mass = 0;
    double dry_mass = 0;
    int count = 0;
};

// The dealings with a contractor: handed over and received on transfer
// cards, produced as a service, carried on handed-over and received cards.
struct TContrahDealings
{
    TContrahMasses given;
    TContrahMasses received;
    TContrahMasses produced;
    TContrahMasses carried_given;
    TContrahMasses carried_received;
};

class TAllContrahStats : public TBean, public TContrahDealings
{
public:
    TContrahentPtr contrahent;
};
TAVORIN_BEAN_TYPES(TAllContrahStats)

class TContrahStats : public TStats, public TContrahDealings
{
};
TAVORIN_BEAN_TYPES(TContrahStats)

// What a person delivered to a collection point, by waste code (Mg).
class TContrahentPszokStats : public TBean
{
public:
    TFixedText<20> short_name;
    TFixedText<50> city;
    TFixedText<6> postal_code;
    TFixedText<50> street;
    TFixedText<10> house_nr;
    TFixedText<10> flat_nr;
    TWasteCodePtr wastecode;
    double mass = 0;
};
TAVORIN_BEAN_TYPES(TContrahentPszokStats)

// One line of a contractor's permit.
class TContrahentDecisionStats : public TBean
{
public:
    TFixedText<20> short_name;
    TWasteCodePtr wastecode;
    bool collect = false;
    bool dispose = false;
    bool recycle = false;
    bool transport = false;
    TRecyclingMethodPtr recycling_method;
    TDisposalMethodPtr disposal_method;
    QDate valid_from; // none when unset
    QDate expires;    // none when unset
};
TAVORIN_BEAN_TYPES(TContrahentDecisionStats)

// Communal cards of a commune (or of all) between two dates (Mg).
// Ordinary collection cards: collected, moved to other departments, given
// away on transfer cards.
class TCommunalComMainStats : public TStats
{
public:
    double collected = 0;
    double moved = 0;
    double given = 0;
    double Rest() const { return collected - moved - given; }
};
TAVORIN_BEAN_TYPES(TCommunalComMainStats)
// Collection-point cards, entries of transfer cards only.
class TCommunalPszokMainStats : public TStats
{
public:
    double received = 0;
    double moved = 0;
    double given = 0;
    double Rest() const { return received - moved - given; }
};
TAVORIN_BEAN_TYPES(TCommunalPszokMainStats)
// Collected from settled (inhabited) and not settled properties; received
// on transfer cards.
class TCommunalReceivedStats : public TStats
{
public:
    double collected_settled = 0;
    double collected_not_settled = 0;
    double received = 0;
    double Collected() const { return collected_settled + collected_not_settled; }
};
TAVORIN_BEAN_TYPES(TCommunalReceivedStats)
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
// Moved out for processing, to an installation of the department or not.
class TCommunalMovedForProcessingInStats : public TStats
{
public:
    QString plant_name; // the installation's short name
    double mass = 0;
};
TAVORIN_BEAN_TYPES(TCommunalMovedForProcessingInStats)
class TCommunalMovedForProcessingOutStats : public TStats
{
public:
    double mass = 0;
};
TAVORIN_BEAN_TYPES(TCommunalMovedForProcessingOutStats)
// Mixed municipal waste 20 03 01 of the town (Id and kind 0) or village
// (1) part, from settled and not settled properties.
class TCommunal200301Stats : public TStats
{
public:
    int kind = 0;
    double settled = 0;
    double not_settled = 0;
    double Total() const { return settled + not_settled; }
};
class TCommunalCollected200301Stats : public TCommunal200301Stats
{
};
TAVORIN_BEAN_TYPES(TCommunalCollected200301Stats)
class TCommunalGiven200301Stats : public TCommunal200301Stats
{
};
TAVORIN_BEAN_TYPES(TCommunalGiven200301Stats)
// Given away from collection cards by the origin of each part of an
// entry, and given away from the collection point.
class TCommunalGivenStats : public TStats
{
public:
    double given_settled = 0;
    double given_not_settled = 0;
    double given_pszok = 0;
    double Given() const { return given_settled + given_not_settled; }
};
TAVORIN_BEAN_TYPES(TCommunalGivenStats)

// What the electrical-equipment statistics cover: the scope (0 every live
// department of the company, 1 the department alone), the period of the
// cards and the entries' days, both included.
struct TZseieStatsRange
{
    int scope = 1;
    int company = 0;
    int department = 0;
    TPeriodPtr period;
    QDate dateFrom;
    QDate dateTo;
};

// A row of the electrical-equipment statistics: a waste code, a ZSEiE group
// or kind (none when the entries name one the catalogue lacks) and up to four
// masses (Mg), whose meaning each row type names.
class TZseieStats : public TStats
{
public:
    TZseiePtr zseie;
    double mass1 = 0;
    double mass2 = 0;
    double mass3 = 0;
    double mass4 = 0;
};
TAVORIN_BEAN_TYPES(TZseieStats)

#define TAVORIN_ZSEIE_STATS_BEAN(T)                                                                                    \
    class T : public TZseieStats                                                                                       \
    {                                                                                                                  \
    };                                                                                                                 \
    TAVORIN_BEAN_TYPES(T)

// received, given, processed, rest = received - given - processed
TAVORIN_ZSEIE_STATS_BEAN(TZseieGlobalStats)
// received from households, from other users; given, households, other users
TAVORIN_ZSEIE_STATS_BEAN(TZseieEvidenceStats)
// received, given, processed
TAVORIN_ZSEIE_STATS_BEAN(TZseieZpZseieGlobalStats)
// households from a collector, households from a user, other users from a
// collector, other users from a user
TAVORIN_ZSEIE_STATS_BEAN(TZseieZpZseieReceivedStats)
// households, other users
TAVORIN_ZSEIE_STATS_BEAN(TZseieZpZseieProcessedStats)
// the produced mass; the waste code is the produced waste's
TAVORIN_ZSEIE_STATS_BEAN(TZseieZpZseieProducedStats)
// households, other users
TAVORIN_ZSEIE_STATS_BEAN(TZseieZpZseieGivenStats)
// collected from households, from other users; given, households, other users
TAVORIN_ZSEIE_STATS_BEAN(TZseieCommunalStats)
