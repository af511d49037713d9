// The checks of a move of communal waste for processing, in their order, and
// where the waste and its warehouse lines go; the checks of a collection with
// its transfer card.
#include "CommunalMoveRules.h"

#include "TestText.h"

#include <gtest/gtest.h>

namespace {

// The accepted baseline of the move table: a fault seen in a case comes from that case's change
// alone. The warehouse flags, realProduct and departmentChosen keep their defaults, so a new check
// in CommunalMoveRefusal that those defaults fail would also break the first case, which changes
// nothing.
TCommunalMoveChoice Complete()
{
    TCommunalMoveChoice choice;
    choice.mass = 1.5;
    choice.inInstallation = true;
    choice.plantChosen = true;
    choice.cardsListed = true;
    choice.cardChosen = true;
    return choice;
}

} // namespace

TEST(CommunalMove, ChecksComeInTheirOrder)
{
    struct TCase
    {
        const char *name;
        // A plain function pointer, so the lambdas of the table must not capture anything; a
        // capturing one would not convert.
        void (*change)(TCommunalMoveChoice &);
        const char *refusal;
    };
    // Order is pinned where a case carries two faults at once. The mass limit is pinned by
    // 0.00004: it is above zero, yet at four decimals it is 0.0000, so it is refused just as a
    // zero is.
    const TCase cases[] = {
        {"complete, no warehouses", [](TCommunalMoveChoice &) {}, ""},
        {"no mass, no installation: the mass first",
         [](TCommunalMoveChoice &c) {
             c.mass = 0;
             c.plantChosen = false;
         },
         "Należy podać masę"},
        {"a mass below 0,0001 Mg", [](TCommunalMoveChoice &c) { c.mass = 0.00004; }, "Należy podać masę"},
        {"in an installation, none chosen", [](TCommunalMoveChoice &c) { c.plantChosen = false; },
         "Należy wybrać instalację, w której przetwarzamy odpady"},
        {"outside, no department",
         [](TCommunalMoveChoice &c) {
             // With inInstallation off the department is asked for instead of the installation.
             // plantChosen is cleared as well, to show by the expected text that the missing
             // installation is no longer looked at.
             c.inInstallation = false;
             c.plantChosen = false;
         },
         "Należy wybrać oddział, w którym przetwarzamy odpady"},
        {"outside with a department, the installation not needed",
         [](TCommunalMoveChoice &c) {
             c.inInstallation = false;
             c.plantChosen = false;
             c.departmentChosen = true;
         },
         ""},
        {"cards but none chosen", [](TCommunalMoveChoice &c) { c.cardChosen = false; },
         "Należy wybrać kartę ewidencji"},
        {"no cards: a new one is made",
         [](TCommunalMoveChoice &c) {
             // cardChosen is false here as in the case above, which is refused. The difference is
             // cardsListed: a choice is demanded when there is something to choose from.
             c.cardsListed = false;
             c.cardChosen = false;
         },
         ""},
        {"a product without warehouses", [](TCommunalMoveChoice &c) { c.realProduct = true; },
         "Należy wybrać magazyn źródłowy"},
        {"a product without the target",
         [](TCommunalMoveChoice &c) {
             // Together with the case before it this fixes the order of the two warehouses: with
             // neither chosen the source is named, and once the source is there the target is.
             c.realProduct = true;
             c.sourceWarehouse = true;
         },
         "Należy wybrać magazyn docelowy"},
        {"the waste itself out of a warehouse only", [](TCommunalMoveChoice &c) { c.sourceWarehouse = true; },
         "Należy wybrać oba magazyny albo nie wybierać żadnego"},
        {"the waste itself into a warehouse only", [](TCommunalMoveChoice &c) { c.targetWarehouse = true; },
         "Należy wybrać oba magazyny albo nie wybierać żadnego"},
        {"both warehouses",
         [](TCommunalMoveChoice &c) {
             // A real product needs both warehouses. For the waste itself the rule is both or
             // neither, so one warehouse alone is refused whichever it is, while the baseline with
             // none passes.
             c.realProduct = true;
             c.sourceWarehouse = true;
             c.targetWarehouse = true;
         },
         ""},
    };
    for (const TCase &c : cases) {
        // A fresh choice for each case, since the change edits it in place and would otherwise
        // carry over to the next one.
        TCommunalMoveChoice choice = Complete();
        c.change(choice);
        EXPECT_EQ(CommunalMoveRefusal(choice), QString::fromUtf8(c.refusal)) << c.name;
    }
}

TEST(CommunalMove, TheWasteGoesToTheInstallationsOrTheChosenDepartment)
{
    EXPECT_EQ(CommunalMoveReceivingDepartment(true, 7, 9), 7);
    EXPECT_EQ(CommunalMoveReceivingDepartment(false, 7, 9), 9);
    // The missing installation's 0 comes back as it is. It must not fall back to department 9,
    // which belongs to the other way of moving.
    EXPECT_EQ(CommunalMoveReceivingDepartment(true, 0, 9), 0) << "no installation yet";
    // Warehouse lines by the kind of the sending card: collection, PSZOK or receiving.
    EXPECT_EQ(CommunalMoveOutOrigin(0), 42);
    // The two lines of one move carry different origins, 42 out and 43 in for kind 0, 44 and 45
    // for kind 1, so both functions have to be changed together when a kind is added.
    EXPECT_EQ(CommunalMoveInOrigin(0), 43);
    EXPECT_EQ(CommunalMoveOutOrigin(1), 44);
    EXPECT_EQ(CommunalMoveInOrigin(1), 45);
}

TEST(CommunalCollection, ChecksComeInTheirOrderAndACardNeedsItsNumberFromTheFirstSave)
{
    struct TCase
    {
        const char *name;
        void (*change)(TCommunalCollectionChoice &);
        const char *refusal;
    };
    const TCase cases[] = {
        {"no card", [](TCommunalCollectionChoice &) {}, ""},
        {"no mass", [](TCommunalCollectionChoice &c) { c.mass = 0; }, "Masa musi być większa niż 0"},
        {"no mass with KpoZeroMass",
         [](TCommunalCollectionChoice &c) {
             c.mass = 0;
             c.zeroMassAllowed = true;
         },
         ""},
        {"the area asked, none chosen",
         [](TCommunalCollectionChoice &c) {
             // The loop below sets areaChosen to true, so it has to be cleared here. areaShown is
             // what makes the area required.
             c.areaShown = true;
             c.areaChosen = false;
         },
         "Należy wybrać pochodzenie odpadów"},
        {"a card without its contractor, up to 2016",
         [](TCommunalCollectionChoice &c) {
             // The number is still empty in this case too, yet the contractor is asked for: the
             // contractor is checked before the number. The next case sets contrahentRequired
             // without withKpo and passes, so the requirement depends on the card.
             c.withKpo = true;
             c.contrahentRequired = true;
         },
         "Należy wybrać kontrahenta"},
        {"no card: no contractor needed", [](TCommunalCollectionChoice &c) { c.contrahentRequired = true; }, ""},
        {"a new card with an empty number",
         [](TCommunalCollectionChoice &c) {
             c.withKpo = true;
             c.newKpo = true;
         },
         "Należy wpisać numer KPO"},
        {"a new card whose empty number will be proposed",
         [](TCommunalCollectionChoice &c) {
             c.withKpo = true;
             c.newKpo = true;
             // An empty number is let through when the card is new and a number will be proposed.
             // Both flags are needed: the previous case lacks the proposal and the stored card
             // below is not new.
             c.numberProposed = true;
         },
         ""},
        {"a new card of blanks, though numbers are proposed",
         [](TCommunalCollectionChoice &c) {
             c.withKpo = true;
             c.newKpo = true;
             c.numberProposed = true;
             // Two blanks are neither a number nor an empty field, so the coming proposal does not
             // excuse them. A check for emptiness alone would let this card through.
             c.number = QStringLiteral("  ");
         },
         "Należy wpisać numer KPO"},
        {"a stored card whose number was emptied",
         [](TCommunalCollectionChoice &c) {
             c.withKpo = true;
             c.numberProposed = true;
         },
         "Należy wpisać numer KPO"},
        {"the date of issue before the date",
         [](TCommunalCollectionChoice &c) {
             c.withKpo = true;
             // A number is given so that the check of the number passes and the one of the dates
             // is reached. The comparison counts while the date of issue is shown; the next case
             // leaves signatureDateShown off and is accepted with the same dates.
             c.number = QStringLiteral("K/1");
             c.signatureDateShown = true;
             c.signatureBeforeDate = true;
         },
         "Data wystawienia nie może być wcześniejsza od daty przekazania"},
        {"the date of issue not shown",
         [](TCommunalCollectionChoice &c) {
             c.withKpo = true;
             c.number = QStringLiteral("K/1");
             c.signatureBeforeDate = true;
         },
         ""},
        {"a product without a warehouse, after the number",
         [](TCommunalCollectionChoice &c) {
             // Two faults, the empty number and the missing warehouse. The number is reported,
             // which puts the warehouse after the checks of the card.
             c.realProduct = true;
             c.withKpo = true;
             c.newKpo = true;
         },
         "Należy wpisać numer KPO"},
        {"a product without a warehouse", [](TCommunalCollectionChoice &c) { c.realProduct = true; },
         "Należy wybrać magazyn"},
    };
    for (const TCase &c : cases) {
        TCommunalCollectionChoice choice;
        // The baseline for a collection: 2 Mg, the area chosen, no card and no real product. The
        // first case leaves it unchanged and must pass.
        choice.mass = 2;
        choice.areaChosen = true;
        c.change(choice);
        EXPECT_EQ(CommunalCollectionRefusal(choice), QString::fromUtf8(c.refusal)) << c.name;
    }
}

// A scheme line scales the processed mass; the dry mass always comes from the
// produced mass and the produced waste's dry-mass content, whatever the
// processed dry mass was, so that re-scaling after a change of the mass keeps it.
TEST(CommunalProcessing, TheProducedDryMassIsTheProducedMassTimesItsContent)
{
    struct TCase
    {
        double processed, percent, dryPercent, mass, dryMass;
    };
    // Both results are rounded to 0.0001 Mg. For 2 Mg at 50 % the produced mass is 1, and 30 % of
    // that gives a dry mass of 0.3. The first two rows split 1.2345 into 0.7407 and 0.4938, which
    // add up to the whole again.
    const TCase cases[] = {
        {1.2345, 60, 0, 0.7407, 0},
        {1.2345, 40, 100, 0.4938, 0.4938},
        {10, 25, 80, 2.5, 2},
        {2, 50, 30, 1, 0.3},
        {3, 0, 50, 0, 0},
        {0, 60, 50, 0, 0},
        {0.0003, 50, 100, 0.0002, 0.0002}, // 0.00015 to the even 0.0002
    };
    for (const TCase &c : cases) {
        const TCommunalProducedMasses masses = CommunalProducedMasses(c.processed, c.percent, c.dryPercent);
        // EXPECT_DOUBLE_EQ tolerates a few units in the last place of a double, far less than
        // 0.0001, so a result left unrounded, such as 0.00015 in the last row, fails.
        EXPECT_DOUBLE_EQ(masses.mass, c.mass) << c.processed << " at " << c.percent << " %";
        EXPECT_DOUBLE_EQ(masses.dryMass, c.dryMass) << c.processed << " at " << c.percent << " %";
    }
}

TEST(CommunalProcessing, ChecksComeInTheirOrder)
{
    // recovery is not set here, and the case of a missing recovery method relies on its default
    // being true; the disposal case has to turn it off.
    const auto complete = [] {
        TCommunalProcessingChoice choice;
        choice.mass = 2;
        choice.methodChosen = choice.plantChosen = choice.cardChosen = true;
        return choice;
    };
    struct TCase
    {
        const char *name;
        void (*change)(TCommunalProcessingChoice &);
        const char *refusal;
    };
    const TCase cases[] = {
        {"complete", [](TCommunalProcessingChoice &) {}, ""},
        {"a produced entry without a card, before all else",
         [](TCommunalProcessingChoice &c) {
             // Three faults at once, of which the card of the produced entry must win. The next
             // case drops this one and keeps the other two, so the pair gives the order: produced
             // card, produced mass, processed mass.
             c.producedWithoutCard = S("19 12 04");
             c.producedWithoutMass = true;
             c.mass = 0;
         },
         "Należy wybrać kartę ewidencji dla odpadu o kodzie19 12 04"},
        {"a produced entry without mass, then the mass",
         [](TCommunalProcessingChoice &c) {
             c.producedWithoutMass = true;
             c.mass = 0;
         },
         "Masa wytworzonych odpadów musi być większa od 0"},
        {"below 0.0001 Mg is no mass", [](TCommunalProcessingChoice &c) { c.mass = 0.00004; },
         "Masa musi być większa od 0"},
        {"recovery without its method",
         [](TCommunalProcessingChoice &c) {
             c.methodChosen = false;
             c.plantChosen = false;
         },
         "Należy wybrać metodę odzysku"},
        {"disposal without its method",
         [](TCommunalProcessingChoice &c) {
             // The same flag methodChosen serves both kinds of processing; recovery decides which
             // of the two texts is returned.
             c.recovery = false;
             c.methodChosen = false;
         },
         "Należy wybrać metodę unieszkodliwiania"},
        {"no installation, then the card",
         [](TCommunalProcessingChoice &c) {
             // The installation is missing along with the card and is named first. In the recovery
             // case above the method came before the installation, so the order runs method,
             // installation, card.
             c.plantChosen = false;
             c.cardChosen = false;
         },
         "Należy wybrać instalację"},
        {"no card", [](TCommunalProcessingChoice &c) { c.cardChosen = false; }, "Należy wybrać kartę ewidencji odpadu"},
        {"a real product without a warehouse", [](TCommunalProcessingChoice &c) { c.realProduct = true; },
         "Należy wybrać magazyn"},
        {"the code's own product needs none",
         [](TCommunalProcessingChoice &c) {
             c.realProduct = false;
             c.warehouseChosen = false;
         },
         ""},
    };
    for (const TCase &c : cases) {
        TCommunalProcessingChoice choice = complete();
        c.change(choice);
        EXPECT_EQ(CommunalProcessingRefusal(choice), QString::fromUtf8(c.refusal)) << c.name;
    }
}
