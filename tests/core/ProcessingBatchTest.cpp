// What the processing editors work out alike: the masses of a scheme's
// shares and how they follow the processed mass, the "% partii" texts, the
// card of a scheme's produced waste, the checks of the process and of a
// produced date, the three coupled fields of a produced waste, and the
// `ProducedType` of a produced entry.
#include "ProcessingBatch.h"
#include "ProducedTypeRules.h"
#include "TestText.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessingBatch, ASchemesShareFollowsTheProcessedMassUnlessSetByHand)
{
    const struct
    {
        double processed, percent, dryPercent;
        bool follows;
        double mass, dryMass;
    } cases[] = {
        {2.5, 25, 0, true, 0.625, 0},     // 25 % of 2.5
        {4, 25, 0, true, 1.0, 0},         // the mass changed to 4
        {10, 20, 40, true, 2.0, 0.8},     // the dry mass at the content of the new mass
        {0, 25, 0, true, 0, 0},           // nothing processed
        {0.0005, 50, 0, true, 0.0002, 0}, // an exact half to the even digit
        {4, 0, 0, false, 0.3, 0.1},       // set by hand: kept
    };
    for (const auto &c : cases) {
        double mass = 0.3, dryMass = 0.1;
        EXPECT_EQ(FollowProcessedMass(c.processed, c.percent, c.dryPercent, mass, dryMass), c.follows)
            << c.processed << " " << c.percent;
        EXPECT_DOUBLE_EQ(mass, c.mass) << c.processed << " " << c.percent;
        EXPECT_DOUBLE_EQ(dryMass, c.dryMass) << c.processed << " " << c.percent;
    }
}

TEST(ProcessingBatch, ShareTextsShowADashWhileNothingIsProcessed)
{
    EXPECT_EQ(BatchShareText(0.625, 2.5), S("25,00"));
    EXPECT_EQ(BatchShareText(1, 3), S("33,33"));
    EXPECT_EQ(BatchShareText(1, 0), S("-"));
    EXPECT_EQ(BatchSumText(1.25, 2.5), S("50,00 %"));
    EXPECT_EQ(BatchSumText(1.25, 0), S("-"));
}

TEST(ProcessingBatch, AProducedWasteGoesOnTheOnlyCardOfItsCodeOrANewOne)
{
    EXPECT_EQ(SchemeCardOf(0), TSchemeCard::NewCard);
    EXPECT_EQ(SchemeCardOf(1), TSchemeCard::TheOnlyCard);
    EXPECT_EQ(SchemeCardOf(2), TSchemeCard::UserChooses);
}

TEST(ProcessingBatch, TheProcessNeedsItsMethodItsDecreeOutsideAndItsInstallation)
{
    const struct
    {
        int processing, method;
        bool methodChosen, decreeChosen, plantChosen;
        const char *refusal;
    } cases[] = {
        {0, 0, true, false, true, ""},
        {0, 0, false, false, true, "Należy wybrać metodę odzysku"},
        {1, 0, false, true, true, "Należy wybrać metodę unieszkodliwiania"},
        {0, 0, true, false, false, "Należy wybrać instalację"},
        // Outside an installation the decree entry gives the method.
        {0, 1, true, false, false, "Należy wybrać metodę odzysku"},
        {1, 1, false, false, false, "Należy wybrać metodę unieszkodliwiania"},
        {0, 1, false, true, false, ""},
    };
    for (const auto &c : cases) {
        TBatchProcess process;
        process.ProcessingType = c.processing;
        process.MethodType = c.method;
        process.MethodChosen = c.methodChosen;
        process.DecreeChosen = c.decreeChosen;
        process.PlantChosen = c.plantChosen;
        EXPECT_EQ(BatchProcessRefusal(process), S(c.refusal)) << c.processing << c.method;
    }
}

TEST(ProcessingBatch, AProducedWasteDatedBeforeItsProcessingIsRefusedWithBothDates)
{
    EXPECT_EQ(ProducedBeforeProcessingRefusal(QDate(2026, 3, 1), QDate(2026, 3, 2)),
              S("Data wytworzenia odpadu (<sel>01.03.2026</sel>) nie może być wcześniejsza od daty przetwarzania "
                "(<sel>02.03.2026</sel>)"));
    EXPECT_TRUE(ProducedBeforeProcessingRefusal(QDate(2026, 3, 2), QDate(2026, 3, 2)).isEmpty());
    EXPECT_TRUE(ProducedBeforeProcessingRefusal(QDate(2026, 3, 5), QDate(2026, 3, 2)).isEmpty());
}

// Each row: the field the user is in, the value typed there, and the three
// values then shown (starting from mass 10, content 40 %, dry mass 4).
TEST(ProcessingBatch, TheFieldTheUserIsInDecidesTheCoupledValues)
{
    using F = TDryMassCoupling;
    const struct
    {
        F::TField field;
        double typed;
        double mass, content, dryMass;
    } cases[] = {
        {F::fMass, 10, 10, 40, 4},                                       // 10 x 40 % -> 4
        {F::fMass, 5, 5, 40, 2},        {F::fMass, -3, 0, 40, 0},        // a negative mass becomes 0
        {F::fContent, 25, 10, 25, 2.5}, {F::fContent, 150, 10, 100, 10}, // content cut to 100
        {F::fContent, -5, 10, 0, 0},    {F::fDryMass, 2, 10, 20, 2},     // dry 2 of 10 -> 20 %
        {F::fDryMass, 12, 10, 100, 10},                                  // cut to the mass
        {F::fDryMass, -1, 10, 0, 0},
    };
    for (const auto &c : cases) {
        TDryMassCoupling coupling;
        coupling.Set(10, 40, 4);
        coupling.Enter(c.field);
        if (c.field == F::fMass)
            coupling.MassChanged(c.typed);
        else if (c.field == F::fContent)
            coupling.ContentChanged(c.typed);
        else
            coupling.DryMassChanged(c.typed);
        EXPECT_DOUBLE_EQ(coupling.Mass, c.mass) << c.field << " " << c.typed;
        EXPECT_DOUBLE_EQ(coupling.Content, c.content) << c.field << " " << c.typed;
        EXPECT_DOUBLE_EQ(coupling.DryMass, c.dryMass) << c.field << " " << c.typed;
    }
    // The content shown as the dry mass's result, and a dry mass shown as
    // the content's, change nothing of their own.
    TDryMassCoupling coupling;
    coupling.Set(10, 40, 4);
    coupling.Enter(F::fDryMass);
    coupling.ContentChanged(90);
    EXPECT_DOUBLE_EQ(coupling.Content, 40);
    coupling.Enter(F::fContent);
    coupling.DryMassChanged(1);
    EXPECT_DOUBLE_EQ(coupling.DryMass, 4);
    // Without a mass the content stays as it was.
    coupling.Set(0, 40, 0);
    coupling.Enter(F::fDryMass);
    coupling.DryMassChanged(3);
    EXPECT_DOUBLE_EQ(coupling.DryMass, 0);
    EXPECT_DOUBLE_EQ(coupling.Content, 40);
}

TEST(ProducedType, TheTwoChoicesGiveTheTypeAndBack)
{
    const struct
    {
        int arose, result, type;
        bool inInstallation;
    } cases[] = {
        {1, 0, 0, false}, {0, 0, 1, true}, {1, 2, 2, false}, {0, 1, 3, true}, {1, 1, 4, false}, {0, 2, 5, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ProducedTypeOf(c.arose, c.result), c.type);
        EXPECT_EQ(ProducedInInstallation(c.type), c.inInstallation) << c.type;
        int arose = -1, result = -1;
        ASSERT_TRUE(ProducedTypeChoices(c.type, arose, result));
        EXPECT_EQ(arose, c.arose) << c.type;
        EXPECT_EQ(result, c.result) << c.type;
    }
    EXPECT_EQ(ProducedTypeOf(-1, 0), -1);
    int arose = 7, result = 7;
    EXPECT_FALSE(ProducedTypeChoices(6, arose, result));
    EXPECT_EQ(arose, 7) << "a type outside 0 to 5 leaves the choices";
}

TEST(ProducedType, AStoredEntryKeepsItsInstallationNameInBdo)
{
    EXPECT_EQ(InstallationNameAfterChoice(false, S("Stara"), S("Linia")), S("Linia"));
    EXPECT_EQ(InstallationNameAfterChoice(true, S("Stara"), S("Linia")), S("Stara"));
    EXPECT_EQ(InstallationNameAfterChoice(true, S("  "), S("Linia")), S("Linia"));
}

} // namespace
