/*
 * Works out how much sewage sludge a parcel may take, and holds the checks and averages its forms
 * need. SludgePurposeLimits turns a purpose into limits, which ComputeSludgeDose combines with the
 * sludge and soil figures into a dose per hectare. SludgeDoseLeft then takes that dose, subtracts
 * what SludgeUsageHistory finds already applied and gives what is left for the whole parcel. The
 * functions keep no state and work on what they are passed; doses are in tonnes of dry mass, with
 * kilograms used inside ComputeSludgeDose.
 */
#include "SludgeRules.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "DocumentNumberUnit.h"

#include <algorithm>
#include <cmath>

namespace {

// The comparison is strict: soil of exactly 5.6 passes.
constexpr double kMinSoilPh = 5.6;

template <typename Probe> TSludgeMetals MetalsOf(const Probe &probe)
{
    return {probe.cadmium, probe.copper, probe.nickel, probe.lead, probe.zinc, probe.mercury, probe.chrome};
}

} // namespace

// Purposes run from 0 to 5; for another value the answer is false and limits stays as it was.
// Purpose 1 gives slgA, 9 t per hectare in three years, no parasite eggs and a pH check; purpose 5
// gives slgB, 45 t, 300 eggs and no pH check.
bool SludgePurposeLimits(int purpose, TSludgePurposeLimits &limits)
{
    static const TSludgeLimitGroup groups[] = {slgA, slgA, slgC, slgC, slgC, slgB};
    if (purpose < 0 || purpose > 5)
        return false;
    limits.group = groups[purpose];
    limits.d3 = limits.group == slgA ? 9 : 45;
    // Farming and reclaiming land for farming take sludge without parasite eggs
    // and on soil of pH 5.6 or more; the other purposes allow 300 eggs per kg.
    const bool farming = purpose <= 1;
    limits.parasites = farming ? 0 : 300;
    limits.needsPh = farming;
    return true;
}

TSludgeMetals SludgeMetalLimits(TSludgeLimitGroup group)
{
    // The group's value is the row index, so the rows must follow the order of the enumerators.
    // The columns follow the order of MetalsOf: cadmium, copper, nickel, lead, zinc, mercury,
    // chrome.
    static const TSludgeMetals limits[] = {{20, 1000, 300, 750, 2500, 16, 500},
                                           {25, 1200, 400, 1000, 3500, 20, 1000},
                                           {50, 2000, 500, 1500, 5000, 25, 2500}};
    return limits[group];
}

TSludgeMetals SoilMetalLimits(TSludgeLimitGroup group, int soilType)
{
    static const TSludgeMetals farmland[] = {
        {1, 25, 20, 40, 80, 0.8, 50}, {2, 50, 35, 60, 120, 1.2, 75}, {3, 75, 50, 80, 180, 1.5, 100}};
    static const TSludgeMetals other[] = {
        {3, 50, 30, 50, 150, 1.0, 100}, {4, 75, 45, 75, 220, 1.5, 150}, {5, 100, 60, 100, 300, 2.0, 200}};
    // Out-of-range soil types are clamped to the nearest row, so -1 reads row 0 and 7 reads row 2.
    // Groups other than slgA share the second table.
    const int type = soilType < 0 ? 0 : soilType > 2 ? 2 : soilType;
    return group == slgA ? farmland[type] : other[type];
}

TSludgeDose ComputeSludgeDose(const TSludgeDoseInput &input)
{
    TSludgeDose dose;
    const TSludgeMetals sludgeLimits = SludgeMetalLimits(input.limits.group);
    const TSludgeMetals soilLimits = SoilMetalLimits(input.limits.group, input.soilType);
    for (int m = 0; m < 7; ++m) {
        // A value equal to its limit is still allowed.
        dose.sludgeMetalOver[m] = input.sludge[m] > sludgeLimits[m];
        dose.soilMetalOver[m] = input.soil[m] > soilLimits[m];
        dose.sludgeExceeded = dose.sludgeExceeded || dose.sludgeMetalOver[m];
        dose.soilExceeded = dose.soilExceeded || dose.soilMetalOver[m];
    }
    // Here 0 is the failing result. The probe flag keeps a missing test, whose field may also be
    // 0, from counting as a finding.
    dose.salmonellaOver = input.hasSludgeProbe && input.salmonella == 0 && input.limits.group == slgA;
    dose.parasitesOver = input.parasites > input.limits.parasites;
    dose.sludgeExceeded = dose.sludgeExceeded || dose.salmonellaOver || dose.parasitesOver;
    dose.phUnder = input.limits.needsPh && input.hasSoilProbe && input.soilPh < kMinSoilPh;
    dose.soilExceeded = dose.soilExceeded || dose.phUnder;

    // kg of dry soil and of dry sludge per hectare.
    const double soilMass = input.density * 1000;
    // Written as a negation so that NaN is caught along with zero and negative values; soilMass is
    // a divisor further down.
    dose.noDensity = !(soilMass > 0);
    double d = input.limits.d3 * 1000;
    if (dose.sludgeExceeded || dose.soilExceeded || dose.noDensity)
        d = 0;
    // Each metal caps the dose at the room left in the soil. With 3,000,000 kg of soil, a cadmium
    // limit of 1, 0.97 in the soil and 15 in the sludge, 90,000 / 15 gives 6000 kg, below the 9000
    // of slgA. Metals absent from the sludge are skipped, as they would divide by zero.
    for (int m = 0; m < 7; ++m)
        if (input.sludge[m] > 0)
            d = std::min(d, (soilLimits[m] * soilMass - soilMass * input.soil[m]) / input.sludge[m]);
    // A soil already over a limit makes the room negative, which would turn into a negative dose.
    d = std::max(d, 0.0);
    // The same balance solved for the content after spreading: the example above ends at (90,000 +
    // 2,910,000) / 3,000,000 = 1, right on the limit.
    for (int m = 0; m < 7; ++m)
        dose.after[m] = dose.noDensity ? input.soil[m] : (d * input.sludge[m] + soilMass * input.soil[m]) / soilMass;
    dose.d = d / 1000;

    // The dose taken at once for one, two or three years, y tonnes a year. With d3 = 9, a dose of
    // 9 gives 3, 6, 9 and a dose of 5 gives 3, 5, 0: a span that adds nothing over the shorter one
    // shows 0.
    const double y = input.limits.d3 / 3;
    dose.perHectare[0] = dose.d > y ? y : dose.d;
    dose.perHectare[1] = dose.d <= y ? 0 : dose.d > 2 * y ? 2 * y : dose.d;
    dose.perHectare[2] = dose.d <= 2 * y ? 0 : dose.d > 3 * y ? 3 * y : dose.d;
    // Dry mass to wet mass by the dry matter percentage: 3 t at 20% is 15 t as spread.
    for (int k = 0; k < 3; ++k)
        dose.wet[k] = input.dryMatter > 0 ? dose.perHectare[k] / input.dryMatter * 100 : 0;
    return dose;
}

// Sorts earlier applications by age in days: 0 to 365, 366 to 730 and 731 to 1095. Older ones and
// those after entryDate are left out, as is the entry with ownId, so editing an application does
// not count it against itself.
TSludgeUsageHistory SludgeUsageHistory(const TSoilUsageList &usages, const QDateTime &entryDate, double area, int ownId)
{
    TSludgeUsageHistory history;
    for (const auto &usage : usages) {
        if (ownId > 0 && usage->Id == ownId)
            continue;
        // An application of the same day is on the parcel already.
        const qint64 days = usage->date.date().daysTo(entryDate.date());
        const int bucket = days < 0 ? -1 : days <= 365 ? 0 : days <= 730 ? 1 : days <= 1095 ? 2 : -1;
        if (bucket < 0)
            continue;
        // A parcel without an area has no per-hectare figure.
        if (area > 0)
            history.perHectare[bucket] += usage->dry_manage_mass / area;
        history.perParcel[bucket] += usage->dry_manage_mass;
    }
    return history;
}

TSludgeDoseLeft SludgeDoseLeft(const TSludgeDose &dose, const TSludgePurposeLimits &limits,
                               const TSoilUsageList &usages, const QDateTime &entryDate, const QDateTime &soilProbeDate,
                               double area, int ownId)
{
    const TSludgeUsageHistory history = SludgeUsageHistory(usages, entryDate, area, ownId);
    std::array<double, 3> within{}; // applied within the last one, two and three years
    double earlier = 0;
    // Turns separate years into running totals: 2, 3 and 1 t become 2, 5 and 6.
    for (int j = 0; j < 3; ++j)
        within[j] = earlier += history.perParcel[j];
    const auto share = [&](int years) { return std::min(dose.d, limits.d3 * years / 3) * area; };
    // A dose of k years may be applied at once: every span of j years then
    // holds at most the larger of the j and k years' shares.
    TSludgeDoseLeft result;
    bool any = false;
    // For each k the tightest span decides, and the best k wins. Take 2 ha, d3 = 9, a dose of 6
    // and 5 t applied in the second year back: k = 1 leaves min(6, 7, 7) = 6, k = 2 leaves min(12,
    // 7, 7) = 7, so 7 t remain.
    for (int k = 1; k <= 3; ++k) {
        TSludgeDoseLeft asDose;
        for (int j = 1; j <= 3; ++j) {
            const double allowed = share(std::max(j, k));
            if (j == 1 || allowed - within[j - 1] < asDose.left)
                asDose = {allowed - within[j - 1], allowed, within[j - 1]};
        }
        // The first k is taken unconditionally, so a negative remainder is not compared with the
        // default value.
        if (!any || asDose.left > result.left)
            result = asDose;
        any = true;
    }
    // The metals: what reached the parcel from the soil test's day on.
    double sinceTest = 0;
    for (const auto &usage : usages)
        if (!(ownId > 0 && usage->Id == ownId) && usage->date.date() >= soilProbeDate.date() &&
            usage->date.date() <= entryDate.date())
            sinceTest += usage->dry_manage_mass;
    // The dose rests on the soil as tested, so anything spread since then has used up part of it,
    // even if it is more than three years old.
    if (dose.d * area - sinceTest < result.left)
        result = {dose.d * area - sinceTest, dose.d * area, sinceTest};
    result.left = std::max(result.left, 0.0);
    return result;
}

// Answers false and leaves result alone when there are no probes. Otherwise result is replaced as
// a whole, with only its waste_form carried over.
bool AverageKekosProbes(const TKekosProbeList &probes, TKekosComposition &result)
{
    if (probes.empty())
        return false;
    const double n = double(probes.size());
    TKekosComposition mean;
    mean.waste_form = result.waste_form;
    // Starts at 1 and drops to 0 as soon as one probe has 0: a single bad finding is not averaged
    // away.
    mean.salmonella = 1;
    double parasites = 0;
    for (const auto &probe : probes) {
        // The two arrays are paired by position, so a field added to one must be added at the same
        // place in the other.
        double *to[] = {&mean.ph,
                        &mean.dry_mass,
                        &mean.organic_substances,
                        &mean.nitrogen_generic,
                        &mean.nitrogen_ammonium,
                        &mean.phosphorus_generic,
                        &mean.calcium,
                        &mean.magnesium,
                        &mean.cadmium,
                        &mean.copper,
                        &mean.nickel,
                        &mean.lead,
                        &mean.zinc,
                        &mean.mercury,
                        &mean.chrome};
        const double from[] = {probe->ph,
                               probe->dry_mass,
                               probe->organic_substances,
                               probe->nitrogen_generic,
                               probe->nitrogen_ammonium,
                               probe->phosphorus_generic,
                               probe->calcium,
                               probe->magnesium,
                               probe->cadmium,
                               probe->copper,
                               probe->nickel,
                               probe->lead,
                               probe->zinc,
                               probe->mercury,
                               probe->chrome};
        for (std::size_t i = 0; i < std::size(from); ++i)
            *to[i] += from[i] / n;
        if (probe->salmonella == 0)
            mean.salmonella = 0;
        parasites += probe->parasites;
    }
    // A mean of exactly x.5 goes up, whatever the parity of x.
    mean.parasites = int(std::nearbyint(parasites / n + 1e-11));
    result = mean;
    return true;
}

// Gives the message for the first missing or invalid field, in the order tested, and an empty
// string when the parcel may be stored.
QString SoilRefusal(const TSoil &soil)
{
    if (soil.soil_number.text().trimmed().isEmpty())
        return QStringLiteral("Musisz wprowadzić numer działki");
    if (soil.soil_geodetic.text().trimmed().isEmpty())
        return QStringLiteral("Musisz wprowadzić numer obrębu geodezyjnego");
    if (!(soil.area > 0))
        return QStringLiteral("Powierzchnia zastosowania musi być większa od zera");
    if (!(soil.density > 0))
        return QStringLiteral("Masa 1 ha suchej gleby musi być większa od zera");
    if (!soil.voivodship)
        return QStringLiteral("Musisz wybrać województwo");
    if (!soil.poviat)
        return QStringLiteral("Musisz wybrać powiat");
    if (!soil.commune)
        return QStringLiteral("Musisz wybrać gminę");
    if (!soil.contrahent)
        return QStringLiteral("Musisz wybrać kontrahenta");
    return {};
}

bool KekosCardAllowed(int year)
{
    // 2011 is the first year accepted.
    return year > 2010;
}

bool KekosNumberTaken(const TKekosList &cards, int ownId, const QString &number)
{
    // Both numbers are compared by their DocumentNumberKey, not as typed. The card with ownId is
    // skipped, so saving a card under its own number is no clash.
    const QString wanted = DocumentNumberKey(number);
    for (const auto &card : cards)
        if (card->Id != ownId && DocumentNumberKey(card->number.text()) == wanted)
            return true;
    return false;
}
