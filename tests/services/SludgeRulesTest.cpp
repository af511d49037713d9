#include "SludgeRules.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

enum TMetal { Cd, Cu, Ni, Pb, Zn, Hg, Cr };

TSludgeDoseInput Input(int purpose, int soilType = 0)
{
    TSludgeDoseInput input;
    EXPECT_TRUE(SludgePurposeLimits(purpose, input.limits));
    input.soilType = soilType;
    input.area = 2;
    input.density = 3000;
    return input;
}

TEST(SludgeDose, PurposesTakeTheirLimitGroupAndThreeYearMaximum)
{
    const struct
    {
        int purpose;
        TSludgeLimitGroup group;
        double d3;
        int parasites;
    } cases[] = {{0, slgA, 9, 0},    {1, slgA, 9, 0},    {2, slgC, 45, 300},
                 {3, slgC, 45, 300}, {4, slgC, 45, 300}, {5, slgB, 45, 300}};
    for (const auto &c : cases) {
        TSludgePurposeLimits limits;
        ASSERT_TRUE(SludgePurposeLimits(c.purpose, limits));
        EXPECT_EQ(limits.group, c.group) << c.purpose;
        EXPECT_EQ(limits.d3, c.d3) << c.purpose;
        EXPECT_EQ(limits.parasites, c.parasites) << c.purpose;
        EXPECT_EQ(limits.needsPh, c.purpose <= 1) << c.purpose;
    }
    // An unknown purpose keeps what the caller had.
    TSludgePurposeLimits kept;
    kept.group = slgB;
    EXPECT_FALSE(SludgePurposeLimits(6, kept));
    EXPECT_FALSE(SludgePurposeLimits(-1, kept));
    EXPECT_EQ(kept.group, slgB);

    EXPECT_EQ(SludgeMetalLimits(slgA)[Hg], 16);
    EXPECT_EQ(SludgeMetalLimits(slgB)[Cr], 1000);
    EXPECT_EQ(SludgeMetalLimits(slgC)[Zn], 5000);
    EXPECT_EQ(SoilMetalLimits(slgA, 0)[Cd], 1);
    EXPECT_EQ(SoilMetalLimits(slgA, 1)[Hg], 1.2);
    EXPECT_EQ(SoilMetalLimits(slgA, 2)[Cr], 100);
    EXPECT_EQ(SoilMetalLimits(slgB, 0)[Cu], 50);
    EXPECT_EQ(SoilMetalLimits(slgC, 1)[Zn], 220);
    EXPECT_EQ(SoilMetalLimits(slgB, 2)[Pb], 100);
}

// Any limit exceeded makes every dose 0; values at the limit pass.
TEST(SludgeDose, ExceededLimitsStopTheDose)
{
    const struct
    {
        const char *name;
        int purpose;
        void (*set)(TSludgeDoseInput &);
        double d;
    } cases[] = {
        {"no probes", 0, [](TSludgeDoseInput &) {}, 9},
        {"no probes, group C", 2, [](TSludgeDoseInput &) {}, 45},
        {"sludge metal above", 0, [](TSludgeDoseInput &i) { i.sludge[Hg] = 16.01; }, 0},
        {"sludge metal at the limit", 1, [](TSludgeDoseInput &i) { i.sludge[Hg] = 16; }, 9},
        {"salmonella in group A", 1,
         [](TSludgeDoseInput &i) {
             i.hasSludgeProbe = true;
             i.salmonella = 0;
         },
         0},
        {"salmonella in group C", 2,
         [](TSludgeDoseInput &i) {
             i.hasSludgeProbe = true;
             i.salmonella = 0;
         },
         45},
        {"salmonella of no probe", 1, [](TSludgeDoseInput &i) { i.salmonella = 0; }, 9},
        // the regulation on municipal sewage sludge: no parasite eggs in farming
        // and in reclaiming land for farming, 300 per kg of dry matter elsewhere
        {"parasites for crops", 0, [](TSludgeDoseInput &i) { i.parasites = 1; }, 0},
        {"parasites for reclaiming land for farming", 1, [](TSludgeDoseInput &i) { i.parasites = 1; }, 0},
        {"parasites for reclaiming land for farming, at 300", 1, [](TSludgeDoseInput &i) { i.parasites = 300; }, 0},
        {"no parasites for reclaiming land for farming", 1, [](TSludgeDoseInput &i) { i.parasites = 0; }, 9},
        {"parasites at 300", 2, [](TSludgeDoseInput &i) { i.parasites = 300; }, 45},
        {"parasites above 300", 5, [](TSludgeDoseInput &i) { i.parasites = 301; }, 0},
        {"soil metal above", 2, [](TSludgeDoseInput &i) { i.soil[Cu] = 50.5; }, 0},
        {"soil pH low for crops", 0,
         [](TSludgeDoseInput &i) {
             i.hasSoilProbe = true;
             i.soilPh = 5.5;
         },
         0},
        {"soil pH low for reclaiming land for farming", 1,
         [](TSludgeDoseInput &i) {
             i.hasSoilProbe = true;
             i.soilPh = 5.5;
         },
         0},
        {"soil pH low for reclamation for other purposes", 2,
         [](TSludgeDoseInput &i) {
             i.hasSoilProbe = true;
             i.soilPh = 5.5;
         },
         45},
        {"no soil probe", 0, [](TSludgeDoseInput &i) { i.soilPh = 0; }, 9},
        {"soil at its limit", 0,
         [](TSludgeDoseInput &i) {
             i.soil[Cd] = 1;
             i.sludge[Cd] = 2;
         },
         0},
        {"no soil mass", 2, [](TSludgeDoseInput &i) { i.density = 0; }, 0},
    };
    for (const auto &c : cases) {
        TSludgeDoseInput input = Input(c.purpose);
        c.set(input);
        const TSludgeDose dose = ComputeSludgeDose(input);
        EXPECT_DOUBLE_EQ(dose.d, c.d) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(c.d > 0 || dose.perHectare[k] == 0) << c.name;
        for (double after : dose.after)
            EXPECT_TRUE(std::isfinite(after)) << c.name;
    }
}

// The eggs are what stops the dose of both farming purposes: the cause shown.
TEST(SludgeDose, ParasitesAreTheCauseForBothFarmingPurposes)
{
    for (int purpose : {0, 1}) {
        TSludgeDoseInput input = Input(purpose);
        input.hasSludgeProbe = true;
        input.salmonella = 1;
        input.parasites = 12;
        const TSludgeDose dose = ComputeSludgeDose(input);
        EXPECT_TRUE(dose.parasitesOver) << purpose;
        EXPECT_TRUE(dose.sludgeExceeded) << purpose;
        EXPECT_FALSE(dose.salmonellaOver || dose.soilExceeded) << purpose;
        EXPECT_EQ(dose.d, 0) << purpose;
    }
}

TEST(SludgeDose, MetalsLimitTheDoseWhichSplitsIntoYears)
{
    // 0.99 mg Cd in the soil of 3000 Mg, 7.5 mg in the sludge: room for 4 Mg per hectare.
    TSludgeDoseInput input = Input(0);
    input.soil[Cd] = 0.99;
    input.sludge[Cd] = 7.5;
    input.sludge[Zn] = 100;
    input.dryMatter = 25;
    TSludgeDose dose = ComputeSludgeDose(input);
    EXPECT_NEAR(dose.d, 4, 1e-9);
    EXPECT_NEAR(dose.perHectare[0], 3, 1e-9);
    EXPECT_NEAR(dose.perHectare[1], 4, 1e-9);
    EXPECT_EQ(dose.perHectare[2], 0);
    EXPECT_NEAR(dose.wet[1], 16, 1e-9);
    EXPECT_NEAR(dose.after[Cd], 1, 1e-9);
    EXPECT_NEAR(dose.after[Zn], 4000.0 * 100 / 3e6, 1e-12);
    EXPECT_FALSE(dose.sludgeExceeded || dose.soilExceeded);

    // Nothing limits: the whole three-year maximum; no dry matter gives no wet masses.
    input = Input(1);
    dose = ComputeSludgeDose(input);
    EXPECT_EQ(dose.perHectare, (std::array<double, 3>{3, 6, 9}));
    EXPECT_EQ(dose.wet, (std::array<double, 3>{0, 0, 0}));
}

TEST(SludgeDose, ParcelWithoutSoilMassGetsNoDoseAndKeepsItsContents)
{
    TSludgeDoseInput input = Input(2);
    input.density = 0;
    input.sludge[Cd] = 3;
    input.soil[Cd] = 0.5;
    const TSludgeDose dose = ComputeSludgeDose(input);
    EXPECT_TRUE(dose.noDensity);
    EXPECT_EQ(dose.d, 0);
    EXPECT_EQ(dose.after[Cd], 0.5);
}

TEST(SludgeUsageHistory, ApplicationsFallIntoYearWindowsUpToTheEntry)
{
    const QDateTime entry(QDate(2024, 6, 10), QTime(12, 0));
    TSoilUsageList usages;
    const int daysBack[] = {0, 1, 365, 366, 730, 731, 1095, 1096, -1};
    double mass = 1;
    for (int days : daysBack) {
        auto usage = std::make_shared<TSoilUsage>();
        usage->date = QDateTime(entry.date().addDays(-days), QTime(8, 0));
        usage->dry_manage_mass = mass;
        mass *= 2;
        usages.push_back(usage);
    }
    // The same day is on the parcel already; the day after is not yet.
    const TSludgeUsageHistory history = SludgeUsageHistory(usages, entry, 2);
    EXPECT_EQ(history.perParcel, (std::array<double, 3>{1 + 2 + 4, 8 + 16, 32 + 64}));
    EXPECT_EQ(history.perHectare, (std::array<double, 3>{3.5, 12, 48}));
    // The entry's own stored application is left out.
    usages.front()->Id = 5;
    EXPECT_EQ(SludgeUsageHistory(usages, entry, 2, 5).perParcel, (std::array<double, 3>{2 + 4, 8 + 16, 32 + 64}));
    // No area: no per-hectare figure rather than a division by zero.
    EXPECT_EQ(SludgeUsageHistory(usages, entry, 0).perHectare, (std::array<double, 3>{0, 0, 0}));
}

// A parcel of 1.5 ha of light soil for crops (group A, D3 = 9 Mg per ha, a
// year's share Y = 3), soil mercury 0.778 of its 0.8 mg/kg, sludge mercury
// 10 mg/kg, 3,000 Mg of soil per ha:
//   D = (0.8 - 0.778) x 3,000,000 kg / 10 = 6,600 kg = 6.6 Mg per ha.
// Shares on the parcel: one year 3 x 1.5 = 4.5, two years min(6.6, 6) x 1.5
// = 9.0, three years and the metals min(6.6, 9) x 1.5 = 9.9 Mg of dry matter.
// A dose of k years at once: each span of j years holds the share of
// max(j, k) years; the best k is what is left.
TEST(SludgeDoseLeft, EarlierApplicationsOfTheSpansAreSubtracted)
{
    TSludgeDoseInput input;
    SludgePurposeLimits(0, input.limits);
    input.area = 1.5;
    input.density = 3000;
    input.hasSludgeProbe = true;
    input.sludge[5] = 10;
    input.dryMatter = 20;
    input.hasSoilProbe = true;
    input.soil[5] = 0.778;
    input.soilPh = 6.5;
    const TSludgeDose dose = ComputeSludgeDose(input);
    ASSERT_NEAR(dose.d, 6.6, 1e-9);

    const QDateTime entry(QDate(2024, 6, 10), QTime(10, 0));
    const QDateTime soilTest(QDate(2024, 1, 10), QTime());
    struct Application
    {
        QDate date;
        double dry;
        int id;
    };
    const struct
    {
        const char *name;
        std::vector<Application> earlier;
        QDateTime soilTest;
        double left, allowed, earlierSum;
    } cases[] = {
        // A three years' dose at once: 9.9.
        {"nothing before", {}, soilTest, 9.9, 9.9, 0},
        // As one year's dose 4.5 - 4 = 0.5, as two years' 9.0 - 4 = 5.0, as
        // three years' 9.9 - 4 = 5.9: a second 9.9 is past every limit.
        {"4 Mg the same day", {{QDate(2024, 6, 10), 4, 0}}, soilTest, 5.9, 9.9, 4},
        {"4 Mg the day before", {{QDate(2024, 6, 9), 4, 0}}, soilTest, 5.9, 9.9, 4},
        {"the entry's own application", {{QDate(2024, 6, 10), 4, 7}}, soilTest, 9.9, 9.9, 0},
        {"4 Mg the day after", {{QDate(2024, 6, 11), 4, 0}}, soilTest, 9.9, 9.9, 0},
        // 400 days back, before the soil test: one year's dose 4.5, two
        // years' 9.0 - 9.9 < 0: the three years' dose given leaves nothing,
        // though the metals measured after it would allow 9.9.
        {"three years' dose 400 days back", {{QDate(2023, 5, 6), 9.9, 0}}, soilTest, 0, 9.9, 9.9},
        // 406 days back: one year's 4.5 (two years' 9.0 - 4 = 5.0), two
        // years' 5.0, three years' 9.9 - 4 = 5.9.
        {"4 Mg in the second year", {{QDate(2023, 5, 1), 4, 0}}, soilTest, 5.9, 9.9, 4},
        // 740 and 375 days back, both after a test of 2022: three years and
        // the metals 9.9 - 7 = 2.9.
        {"7 Mg in the second and third years",
         {{QDate(2022, 6, 1), 4, 0}, {QDate(2023, 6, 1), 3, 0}},
         QDateTime(QDate(2022, 1, 1), QTime()),
         2.9,
         9.9,
         7},
        // Four years back: in no span, only in the metals: 9.9 - 6 = 3.9.
        {"6 Mg four years back after the soil test",
         {{QDate(2020, 6, 1), 6, 0}},
         QDateTime(QDate(2020, 1, 1), QTime()),
         3.9,
         9.9,
         6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSoilUsageList usages;
        for (const Application &a : c.earlier) {
            auto usage = std::make_shared<TSoilUsage>();
            usage->Id = a.id;
            usage->date = QDateTime(a.date, QTime(8, 0));
            usage->dry_manage_mass = a.dry;
            usages.push_back(usage);
        }
        const TSludgeDoseLeft left = SludgeDoseLeft(dose, input.limits, usages, entry, c.soilTest, 1.5, 7);
        EXPECT_NEAR(left.left, c.left, 1e-9);
        EXPECT_NEAR(left.allowed, c.allowed, 1e-9);
        EXPECT_NEAR(left.earlier, c.earlierSum, 1e-9);
    }
    // Past its limit the parcel takes nothing, never a negative dose.
    TSoilUsageList full{std::make_shared<TSoilUsage>()};
    full.front()->date = entry;
    full.front()->dry_manage_mass = 10;
    EXPECT_EQ(SludgeDoseLeft(dose, input.limits, full, entry, soilTest, 1.5).left, 0);
}

TEST(SoilRefusal, FirstFailedCheckInOrderAndNoParcelWithoutSoilMass)
{
    TSoil soil;
    soil.soil_number = QStringLiteral("12/3");
    soil.soil_geodetic = QStringLiteral("Obręb 7");
    soil.area = 2.5;
    soil.density = 3000;
    soil.voivodship = std::make_shared<TVoivodship>();
    soil.poviat = std::make_shared<TPoviat>();
    soil.commune = std::make_shared<TCommune>();
    soil.contrahent = std::make_shared<TContrahent>();
    EXPECT_EQ(SoilRefusal(soil), QString());

    const struct
    {
        void (*spoil)(TSoil &);
        const char *text;
    } cases[] = {
        {[](TSoil &s) { s.contrahent = nullptr; }, "Musisz wybrać kontrahenta"},
        {[](TSoil &s) { s.commune = nullptr; }, "Musisz wybrać gminę"},
        {[](TSoil &s) { s.density = 0; }, "Masa 1 ha suchej gleby musi być większa od zera"},
        {[](TSoil &s) { s.area = 0; }, "Powierzchnia zastosowania musi być większa od zera"},
        {[](TSoil &s) { s.soil_geodetic = QStringLiteral("  "); }, "Musisz wprowadzić numer obrębu geodezyjnego"},
        {[](TSoil &s) { s.soil_number = QStringLiteral(" "); }, "Musisz wprowadzić numer działki"},
    };
    // Each spoils one more field: the earliest check in order is reported.
    for (const auto &c : cases) {
        c.spoil(soil);
        EXPECT_EQ(SoilRefusal(soil), QString::fromUtf8(c.text));
    }
}

TEST(KekosCard, CompositionIsTheMeanOfItsTests)
{
    const auto probe = [](double ph, int parasites, int salmonella) {
        auto p = std::make_shared<TKekosProbe>();
        p->ph = ph;
        p->cadmium = ph * 2;
        p->parasites = parasites;
        p->salmonella = salmonella;
        return p;
    };
    TKekos card;
    card.waste_form = 2;
    card.magnesium = 5;
    EXPECT_FALSE(AverageKekosProbes({}, card));
    EXPECT_EQ(card.magnesium, 5);

    ASSERT_TRUE(AverageKekosProbes({probe(6, 2, 1), probe(8, 3, 1)}, card));
    EXPECT_DOUBLE_EQ(card.ph, 7);
    EXPECT_DOUBLE_EQ(card.cadmium, 14);
    EXPECT_EQ(card.magnesium, 0);
    EXPECT_EQ(card.parasites, 3); // 2.5 up
    EXPECT_EQ(card.salmonella, 1);
    EXPECT_EQ(card.waste_form, 2);

    ASSERT_TRUE(AverageKekosProbes({probe(6, 3, 1), probe(6, 4, 0), probe(6, 3, 1), probe(6, 4, 1)}, card));
    EXPECT_EQ(card.parasites, 4);  // 3.5 up
    EXPECT_EQ(card.salmonella, 0); // one isolated result isolates the card
}

TEST(KekosCard, FromTwoThousandElevenAndTrimmedNumbersUnique)
{
    EXPECT_FALSE(KekosCardAllowed(2010));
    EXPECT_TRUE(KekosCardAllowed(2011));

    TKekosList cards;
    for (const char *number : {"KOS/1", "KOS/2 "}) {
        auto card = std::make_shared<TKekos>();
        card->Id = int(cards.size()) + 1;
        card->number = QString::fromLatin1(number);
        cards.push_back(card);
    }
    const struct
    {
        const char *number;
        int ownId;
        bool taken;
    } cases[] = {{"KOS/1 ", 3, true}, {"KOS/1", 1, false}, {" KOS/2", 3, true},
                 {"KOS/3", 3, false}, {"KOS/2", 2, false}, {"kos/1\n", 3, true}};
    for (const auto &c : cases)
        EXPECT_EQ(KekosNumberTaken(cards, c.ownId, QString::fromLatin1(c.number)), c.taken) << c.number;
}

} // namespace
