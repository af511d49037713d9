#pragma once

// What the sewage-sludge screens decide without widgets: the permissible dose
// of sludge on a parcel, the parcel's application history, the card's
// composition averaged from its tests and the checks of a card's number.

#include "BeanBase.h"

#include <QDateTime>
#include <QString>
#include <array>

class TKekosComposition;

// Heavy metals in the order cadmium, copper, nickel, lead, zinc, mercury, chrome.
using TSludgeMetals = std::array<double, 7>;

enum TSludgeLimitGroup { slgA, slgB, slgC };

// What the dose of a purpose (0 to 5) is checked against.
struct TSludgePurposeLimits
{
    TSludgeLimitGroup group = slgA;
    double d3 = 9;        // three-year maximum, Mg of dry matter per hectare
    int parasites = 0;    // the most live eggs per kg of dry matter
    bool needsPh = false; // soil pH at least 5.6
};
// False for a purpose outside 0 to 5 (the caller keeps what it had).
bool SludgePurposeLimits(int purpose, TSludgePurposeLimits &limits);

TSludgeMetals SludgeMetalLimits(TSludgeLimitGroup group);
TSludgeMetals SoilMetalLimits(TSludgeLimitGroup group, int soilType);

// The inputs of one dose: a probe with Id 0 (or none) counts as all zeros.
struct TSludgeDoseInput
{
    TSludgePurposeLimits limits;
    int soilType = 0;
    double area = 0;    // ha
    double density = 0; // Mg of dry soil per hectare
    bool hasSludgeProbe = false;
    TSludgeMetals sludge{};
    int salmonella = 1; // 0 isolated
    int parasites = 0;
    double dryMatter = 0; // per cent
    bool hasSoilProbe = false;
    TSludgeMetals soil{};
    double soilPh = 0;
};

struct TSludgeDose
{
    std::array<bool, 7> sludgeMetalOver{};
    std::array<bool, 7> soilMetalOver{};
    bool salmonellaOver = false;
    bool parasitesOver = false;
    bool phUnder = false;
    bool sludgeExceeded = false;
    bool soilExceeded = false;
    bool noDensity = false;             // a parcel without a soil mass takes no sludge
    double d = 0;                       // the largest dose, Mg of dry matter per hectare
    std::array<double, 3> perHectare{}; // one-, two- and three-year doses
    std::array<double, 3> wet{};        // their wet masses
    TSludgeMetals after{};              // soil contents after the largest dose
};
TSludgeDose ComputeSludgeDose(const TSludgeDoseInput &input);

// The parcel's applications in the 365, 730 and 1095 days up to a date, that
// date included; the entry's own stored application (ownId) is left out.
struct TSludgeUsageHistory
{
    std::array<double, 3> perHectare{};
    std::array<double, 3> perParcel{};
};
TSludgeUsageHistory SludgeUsageHistory(const TSoilUsageList &usages, const QDateTime &entryDate, double area,
                                       int ownId = 0);

// What the parcel may still take on a date, in Mg of dry matter. Within one,
// two and three years a parcel takes at most those years' share of D3 per
// hectare, a dose of two or three years' share at once (as the dose frame's
// rows offer it) leaving nothing for the rest of its years; and since the
// soil test (which measured what came before it) at most the dose its metals
// allow. Earlier applications, the same day included, are subtracted; the
// entry's own stored application (ownId) is not.
struct TSludgeDoseLeft
{
    double left = 0;    // never below 0
    double allowed = 0; // the limit that leaves it
    double earlier = 0; // the applications subtracted from that limit
};
TSludgeDoseLeft SludgeDoseLeft(const TSludgeDose &dose, const TSludgePurposeLimits &limits,
                               const TSoilUsageList &usages, const QDateTime &entryDate, const QDateTime &soilProbeDate,
                               double area, int ownId = 0);

// The card's composition as the mean of its tests; false when it has none.
bool AverageKekosProbes(const TKekosProbeList &probes, TKekosComposition &result);

// The first refusal of the parcel editor's checks, empty when the parcel may
// be saved. A parcel without a soil mass could never take a dose.
QString SoilRefusal(const TSoil &soil);

// Cards exist from the 2011 period on.
bool KekosCardAllowed(int year);
// The trimmed number is held by another card of the list.
bool KekosNumberTaken(const TKekosList &cards, int ownId, const QString &number);
