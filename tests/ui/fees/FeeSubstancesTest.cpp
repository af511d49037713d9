// The substance catalogue: the chooser's tree filtered by the opener's flags
// and the name typed, the entries it refuses, and an own substance added in
// "Katalog substancji" with its base substance chosen in the tree.
#include "FeeScreenFixture.h"

#include "FeeMenuUnits.h"
#include "FeePlantDeviceUnit.h"
#include "FeePlantSubstanceUnit.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FeeSubstanceGroupChoiseUnit.h"
#include "FeeSubstanceListUnit.h"
#include "FrameNumbers.h"
#include "FramesUtils.h"
#include "MainServicesUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A base substance with three variants (one of them the entry that air
// conditioning may not take) and an entry of the level below one variant.
constexpr int Base = 990100;
// These ids lie far above that of the refused entry. The own substance list shows them as the
// user's entries and leaves the low one out.
constexpr int Freon = 990101;
constexpr int Dust = 990102;
constexpr int Pollen = 990103;
// The program itself refuses this id for air conditioning, so it cannot be swapped for a free
// number as the others could.
constexpr int Refused = 93514;

// SetUp writes a small branch of substances and starts the program, and the tests then reach the
// choosers and editors from "Katalog substancji". OpenChooser passes its flags through the
// settings object that SubstanceChoise() shares with the chooser, and a choice comes back as
// ChosenSubstance there and as a step of the counter `chosen`. NodeOf finds an entry whether shown
// or hidden, and Seen tells which of the test's entries a user could see.
class FeeSubstances : public FeeScreenTest
{
protected:
    void SetUp() override
    {
        FeeScreenTest::SetUp();
        // The row is matched by id, so an entry the catalogue already has, such as the refused
        // one, is overwritten instead of clashing. Flags are stored as -1 for true and 0 for
        // false. The markers are filled one call after another, so a description must not contain
        // a percent sign with a digit.
        const auto row = [](int id, int parent, int level, const char *description, bool air, bool combustion) {
            return S(R"(UPDATE OR INSERT INTO "fee_emission_tech_sub" ("id", "parent_id", "level", "group", )"
                     R"("sludge_group", "code", "description", "air_condition", "mg", "combustion", "deleted") )"
                     R"(VALUES (%1, %2, %3, 1, 0, '990', '%4', %5, 0, %6, 0) MATCHING ("id"))")
                .arg(id)
                .arg(parent)
                .arg(level)
                .arg(S(description))
                .arg(air ? -1 : 0)
                .arg(combustion ? -1 : 0);
        };
        // Parents come before their children. The flags are mixed on purpose for the filter: Base
        // has none, Freon and Refused have air conditioning, Dust has combustion, and Pollen has
        // air conditioning although Dust above it does not.
        Execute({row(Base, 0, 0, "Testowa baza", false, false), row(Freon, Base, 1, "Freon testowy", true, false),
                 row(Refused, Base, 1, "Czynnik wyłączony", true, false),
                 row(Dust, Base, 1, "Pył testowy", false, true),
                 row(Pollen, Dust, 2, "Pyłek drugiego poziomu", true, false)});
        // The program starts after the rows are written, so the catalogue it reads already has
        // them.
        StartIn(2025);
    }

    TFeeSubstanceListFrame *OpenOwnSubstances()
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Katalog substancji")));
        if (!menu)
            return nullptr;
        // MadePageFrame gives only a frame that has been made, and a page's frame is made when the
        // user turns to its tab, hence the click first.
        ClickTab(menu->MenuPager, S("Substancje"));
        return dynamic_cast<TFeeSubstanceListFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }

    // The chooser opened over the own substance list with an opener's flags,
    // in the order every opener follows.
    TEmissionTechSubstanceChoiseFrame *OpenChooser(bool airCondition, bool combustion,
                                                   std::vector<TFeeSubstancePtr> excluded = {})
    {
        if (!OpenOwnSubstances())
            return nullptr;
        // The settings outlive one opening of the chooser, so every flag is assigned here, the
        // false ones too. Otherwise a flag from an earlier opening would still filter the tree.
        TSubstanceChoiseSettings &settings = SubstanceChoise();
        settings.ExcludedSubstances = std::move(excluded);
        settings.AirConditionOnly = airCondition;
        settings.CombustionOnly = combustion;
        settings.UseSewageSubstances = false;
        settings.TopLevelOnly = false;
        MainServices().OpenChildFrame(fnEmissionTechSubstanceChoiseFrame);
        // The message and the callback come into play when the user selects a substance, so they
        // can follow the opening, unlike the flags and exclusions above.
        settings.AlreadyAddedMessage = S("Wybrana substancja została już dodana");
        settings.OnSubstanceChosen = [this] { ++chosen; };
        return TopFrameAs<TEmissionTechSubstanceChoiseFrame>();
    }

    // The iterator visits hidden and collapsed items too, so null means the entry is not in the
    // tree at all. Items that stand for no substance are passed over.
    static QTreeWidgetItem *NodeOf(TEmissionTechSubstanceChoiseFrame &chooser, int id)
    {
        for (QTreeWidgetItemIterator it(chooser.ElementTree); *it; ++it)
            if (const TFeeSubstancePtr substance = chooser.SubstanceOf(*it); substance && substance->Id == id)
                return *it;
        return nullptr;
    }
    // The test's entries a user sees: the node and all above it shown.
    static QList<int> Seen(TEmissionTechSubstanceChoiseFrame &chooser)
    {
        // The ids are tried in a fixed order, so the result can be compared with a list written in
        // that order, wherever the tree puts the nodes.
        QList<int> seen;
        for (int id : {Base, Freon, Refused, Dust, Pollen}) {
            bool shown = true;
            // An item under a hidden parent does not report itself as hidden, so every level above
            // has to be asked as well.
            for (QTreeWidgetItem *node = NodeOf(chooser, id); node; node = node->parent())
                shown = shown && !node->isHidden();
            // For an entry missing from the tree the loop above does not run and leaves `shown`
            // true, so its presence is checked separately.
            if (NodeOf(chooser, id) && shown)
                seen << id;
        }
        return seen;
    }
    // A node clicked with the mouse, its branch opened first as a user does.
    static void ClickNode(TEmissionTechSubstanceChoiseFrame &chooser, int id)
    {
        QTreeWidgetItem *node = NodeOf(chooser, id);
        ASSERT_NE(node, nullptr) << id;
        // An item in a closed branch has no rectangle on the screen, and the click at its centre
        // would miss.
        for (QTreeWidgetItem *above = node->parent(); above; above = above->parent())
            above->setExpanded(true);
        chooser.ElementTree->scrollToItem(node);
        QTest::mouseClick(chooser.ElementTree->viewport(), Qt::LeftButton, {},
                          chooser.ElementTree->visualItemRect(node).center());
        // Proves that the click landed on the node meant. A failed ASSERT leaves only this helper
        // and the calling test goes on, so a later failure there may stem from here.
        ASSERT_EQ(chooser.ElementTree->currentItem(), node);
    }

    // Counts the calls of the choosers' callbacks. GoogleTest makes a new fixture object for each
    // test, so it starts from 0 every time.
    int chosen = 0;
};

TEST_F(FeeSubstances, TheChooserShowsWhatTheOpenersFlagsAndTheNameTypedLetThrough)
{
    struct TCase
    {
        bool airCondition;
        bool combustion;
        const char *typed;
        QList<int> seen;
    };
    // Take the last case: "TESTOWY" is found in "Freon testowy" and "Pył testowy" whatever the
    // letter case, but the dust lacks the air conditioning flag. Freon remains and brings Base
    // with it, although "Testowa baza" does not match.
    const TCase cases[] = {
        {false, false, "", {Base, Freon, Refused, Dust, Pollen}},
        // A variant shown brings its base substance, hidden by the flag itself.
        {true, false, "", {Base, Freon, Refused}},
        {false, true, "", {Base, Dust}},
        {false, false, "FREON", {Base, Freon}},
        // A match on the level below alone stays under its hidden variant.
        {false, false, "drugiego", {}},
        // Matching the name does not let a substance without the flag through.
        {true, false, "TESTOWY", {Base, Freon}},
    };
    for (const TCase &c : cases) {
        auto *chooser = OpenChooser(c.airCondition, c.combustion);
        ASSERT_NE(chooser, nullptr);
        QTest::keyClicks(chooser->SubDescFilter, S(c.typed));
        EXPECT_EQ(Seen(*chooser), c.seen) << c.typed << c.airCondition << c.combustion;
        // The clearing button is offered just while there is something to clear.
        EXPECT_EQ(chooser->ClearWasteCodeFilter3->isVisibleTo(chooser), !S(c.typed).isEmpty());
        // Clearing brings back what the flags allow, not the whole catalogue.
        if (!S(c.typed).isEmpty()) {
            QTest::mouseClick(chooser->ClearWasteCodeFilter3, Qt::LeftButton);
            EXPECT_EQ(chooser->SubDescFilter->text(), QString());
            // The cases with a typed name all have the combustion flag off, so air conditioning
            // alone decides what must come back.
            const QList<int> flagsOnly =
                c.airCondition ? QList<int>{Base, Freon, Refused} : QList<int>{Base, Freon, Refused, Dust, Pollen};
            EXPECT_EQ(Seen(*chooser), flagsOnly) << c.typed;
        }
        QTest::mouseClick(chooser->BackButton, Qt::LeftButton);
        // The chooser has to be gone before the next pass opens it with other flags.
        EXPECT_EQ(TopFrameAs<TEmissionTechSubstanceChoiseFrame>(), nullptr);
    }
}

TEST_F(FeeSubstances, TheChooserRefusesTheEntryAirConditioningMayNotTakeAndOneAlreadyAdded)
{
    // With the air conditioning flag on, the refused entry is still shown and can be clicked. The
    // refusal comes when it is selected.
    auto *chooser = OpenChooser(true, false);
    ASSERT_NE(chooser, nullptr);
    ClickNode(*chooser, Refused);
    QTest::mouseClick(chooser->SelectButton, Qt::LeftButton);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(SubstanceChoise().ChosenSubstance, nullptr);
    // After a refusal the chooser stays on top, so the user can pick another entry.
    EXPECT_EQ(TopFrameAs<TEmissionTechSubstanceChoiseFrame>(), chooser);
    QTest::mouseClick(chooser->BackButton, Qt::LeftButton);

    // Any other opener may take it.
    chooser = OpenChooser(false, false);
    ASSERT_NE(chooser, nullptr);
    ClickNode(*chooser, Refused);
    // Return on the tree must choose the current node just as "Wybierz" does.
    QTest::keyClick(chooser->ElementTree, Qt::Key_Return);
    EXPECT_EQ(chosen, 1);
    ASSERT_NE(SubstanceChoise().ChosenSubstance, nullptr);
    EXPECT_EQ(SubstanceChoise().ChosenSubstance->Id, Refused);
    // The callback set by OpenChooser counts the choice and closes nothing, so the test closes a
    // child frame itself before the next opening.
    MainServices().CloseChildFrame();

    // A fresh object with nothing but the id filled in. The chooser must recognise it as Freon by
    // that id, since it is not the object the tree holds.
    auto onRecord = std::make_shared<TFeeSubstance>();
    onRecord->Id = Freon;
    chooser = OpenChooser(false, false, {onRecord});
    ASSERT_NE(chooser, nullptr);
    ClickNode(*chooser, Freon);
    QTest::mouseClick(chooser->SelectButton, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Wybrana substancja została już dodana"));
    // Still the 1 from the choice before: an entry already added must not reach the callback.
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(TopFrameAs<TEmissionTechSubstanceChoiseFrame>(), chooser);
}

// Blanks alone count as no name, but the check does not trim what it lets through. The editor
// works on the device object passed to it and reports through OnSaved.
TEST_F(FeeSubstances, ADeviceNameOfBlanksIsRefusedAndOneTypedIsConfirmedAsTyped)
{
    ASSERT_NE(OpenOwnSubstances(), nullptr);
    // As a source's editor opens it for a device of its own.
    auto device = std::make_shared<TFeePlantDevice>();
    device->name = S("Filtr");
    MainServices().OpenChildFrame(fnFeePlantDeviceFrame);
    auto *editor = TopFrameAs<TFeePlantDeviceFrame>();
    ASSERT_NE(editor, nullptr);
    int confirmed = 0;
    // The flag and the callback are set before ShowBean, which fills the fields. The button then
    // reads "Zatwierdź", as the device is handed back to its opener.
    editor->EditExisting = true;
    editor->OnSaved = [&confirmed] { ++confirmed; };
    editor->ShowBean(device);
    EXPECT_EQ(editor->FName->text(), S("Filtr"));
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zatwierdź"));

    Type(editor->FName, S("   "));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wprowadzić nazwę urządzenia ochronnego"));
    EXPECT_EQ(confirmed, 0);
    // A refused name must not reach the object: the device keeps "Filtr" while the field holds
    // three blanks.
    EXPECT_EQ(device->name.text(), S("Filtr"));

    Type(editor->FName, S("  Cyklon"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(confirmed, 1);
    // The two leading blanks are kept, so the name is stored exactly as typed.
    EXPECT_EQ(device->name.text(), S("  Cyklon"));
}

TEST_F(FeeSubstances, AnEmittedSubstanceRefusesABadFactorAndConfirmsTheKindTheDeviceAndTheDescription)
{
    ASSERT_NE(OpenOwnSubstances(), nullptr);
    // As the large combustion plant editor opens it: factor kinds and devices shown.
    auto cyclone = std::make_shared<TFeePlantDevice>();
    cyclone->Id = 990301;
    cyclone->name = S("Cyklon");
    // The accessor hands out the list itself, and the editor offers its entries in the device box.
    // It has to be filled before the editor shows the line.
    EmittedSubstanceDevices() = {cyclone};
    auto line = std::make_shared<TFeeEmittedSubstance>();
    line->substance = std::make_shared<TFeeSubstance>();
    line->substance->description = S("Pył testowy");
    // Both rates are filled with different numbers, so the field tells which was read: with
    // `calorific` set it must show 120 and not this 3.
    line->rate = 3;
    line->calorific = true;
    line->calorific_rate = 120;
    line->rate_description = S("Z pomiaru");
    MainServices().OpenChildFrame(fnFeePlantSubstanceFrame);
    auto *editor = TopFrameAs<TFeePlantSubstanceFrame>();
    ASSERT_NE(editor, nullptr);
    // What the editor shows and the unit it names are settled before ShowBean builds the fields
    // from them.
    editor->ShowCalculation = true;
    editor->ShowDevices = true;
    editor->UnitText = S("Mg");
    int confirmed = 0;
    editor->EditExisting = true;
    editor->OnSaved = [&confirmed] { ++confirmed; };
    editor->ShowBean(line);
    EXPECT_EQ(editor->FSubstance->text(), S("Pył testowy"));
    // The unit follows the kind of factor: g/GJ for "*Q", and kg per UnitText, here kg/Mg, once
    // the kind is set back to none.
    EXPECT_EQ(editor->LRate->text(), S("Wskaźnik emisji [g/GJ]"));
    EXPECT_EQ(editor->FCalculate->currentText(), S("*Q"));
    // Factors are shown with nine decimals, so a very small one does not turn into zero on the
    // screen.
    EXPECT_EQ(editor->FRate->text(), S("120,000000000"));
    EXPECT_EQ(editor->FDevice->currentText(), S("Brak"));
    // An efficiency has no meaning without a device, so the field stays hidden while the box says
    // "Brak".
    EXPECT_FALSE(editor->FEfficacy->isVisibleTo(editor));
    EXPECT_TRUE(editor->FRateDescription->isVisibleTo(editor));

    struct TCase
    {
        const char *typed;
        const char *message;
    };
    // Three different reasons to refuse: no number at all, a point where a comma belongs, and a
    // proper number that is zero. The message for "1.5" repeats the value with its comma, as 1,5.
    const TCase refused[] = {
        {"abc", "Pole <sel>Wskaźnik emisji</sel> musi zawierać liczbę, np. 12,5"},
        {"1.5", "W polu <sel>Wskaźnik emisji</sel> część dziesiętną oddziela się przecinkiem, np. 1,5"},
        {"0", "Należy podać wartość wskaźnika"},
    };
    for (const TCase &c : refused) {
        // Type replaces the whole text, so nothing of the case before is left in the field.
        Type(editor->FRate, S(c.typed));
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(c.message)) << c.typed;
        EXPECT_EQ(confirmed, 0) << c.typed;
    }
    // None of the refused attempts may have written into the line.
    EXPECT_EQ(line->calorific_rate, 120);

    // The kind back to none, a device with its efficiency, a description on two lines.
    editor->FCalculate->setFocus();
    // Home takes the first entry of the box, which stands for no special kind.
    QTest::keyClick(editor->FCalculate, Qt::Key_Home);
    EXPECT_EQ(editor->LRate->text(), S("Wskaźnik emisji [kg/Mg]"));
    Type(editor->FRate, S("2,5"));
    editor->FDevice->setFocus();
    // One step down from "Brak" is the cyclone, the one device in the list.
    QTest::keyClick(editor->FDevice, Qt::Key_Down);
    // Asserted and not just expected, because the next step types into this field.
    ASSERT_TRUE(editor->FEfficacy->isVisibleTo(editor));
    Type(editor->FEfficacy, S("80"));
    editor->FRateDescription->setFocus();
    // Selects the old "Z pomiaru", so the first key typed replaces it.
    editor->FRateDescription->selectAll();
    QTest::keyClicks(editor->FRateDescription, S("Pomiar "));
    // Return makes a second line in the field, but the saved description is a single line. "Pomiar
    // " with its blank, the break and "2024" become "Pomiar 2024", with no second blank for the
    // break.
    QTest::keyClick(editor->FRateDescription, Qt::Key_Return);
    QTest::keyClicks(editor->FRateDescription, S("2024"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(line->calorific);
    EXPECT_EQ(line->rate, 2.5);
    // With the kind set to none, the 2,5 belongs in `rate`, and the 120 of the old kind must not
    // linger beside it.
    EXPECT_EQ(line->calorific_rate, 0);
    // Compares pointers: the line refers to the very device from the list, not to a copy.
    EXPECT_EQ(line->device, cyclone);
    EXPECT_EQ(line->efficacy, 80);
    EXPECT_EQ(line->rate_description.text(), S("Pomiar 2024"));
}

// The form checks the name first and the base substance second, and writes nothing until both are
// there. The new entry then goes one level below its base and takes over the base's code.
TEST_F(FeeSubstances, AnOwnSubstanceNeedsANameAndABaseSubstanceAndTakesTheBasesCode)
{
    TFeeSubstanceListFrame *list = OpenOwnSubstances();
    ASSERT_NE(list, nullptr);
    // Neither the top entry nor a catalogue entry of a low id is the user's own.
    EXPECT_EQ(Rows(*list), (QList<int>{Freon, Dust, Pollen}));
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeSubstanceFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Nowa substancja"));

    Type(editor->FName, S("   "));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wprowadzić nazwę substancji"));
    Type(editor->FName, S("Lakier akrylowy"));
    // The box is ticked before the refused attempts are over, so the saved row also shows that a
    // refusal does not reset the form.
    editor->FAir->setFocus();
    QTest::keyClick(editor->FAir, Qt::Key_Space);
    ASSERT_TRUE(editor->FAir->isChecked());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wprowadzić grupę substancji"));
    // Asks the database and not the screen, to be sure that neither refusal left a row behind.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "fee_emission_tech_sub" WHERE "description"='Lakier akrylowy')")),
              S("0"));

    // The base substance from the tree, which holds top entries only.
    QTest::mouseClick(editor->FSubstanceL->ChooseBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TEmissionTechSubstanceChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    // NodeOf finds hidden nodes too, so null means that Freon was left out of this tree and not
    // merely filtered away.
    EXPECT_EQ(NodeOf(*chooser, Freon), nullptr);
    QTest::keyClicks(chooser->SubDescFilter, S("testowa"));
    ClickNode(*chooser, Base);
    QTest::mouseClick(chooser->SelectButton, Qt::LeftButton);
    // The chooser must return to the same editor, with the name typed earlier still in it.
    ASSERT_EQ(TopFrameAs<TFeeSubstanceFrame>(), editor);
    EXPECT_FALSE(editor->FSubstanceL->NameEdit->text().isEmpty());

    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The expected text reads: parent 990100, level 1 as one below Base's 0, code 990 from Base,
    // air conditioning -1, combustion 0. Base has neither flag set, so the -1 can only come from
    // the ticked box. TRIM removes any padding around the code.
    EXPECT_EQ(CommittedText(S(R"(SELECT "parent_id" || '/' || "level" || '/' || TRIM("code") || '/' || )"
                              R"("air_condition" || '/' || "combustion" FROM "fee_emission_tech_sub" )"
                              R"(WHERE "description"='Lakier akrylowy')")),
              S("990100/1/990/-1/0"));
    // Saving leaves the editor open and changes its caption from that of a new entry to the saved
    // name.
    EXPECT_EQ(editor->CaptionLabel->text(), S("Lakier akrylowy"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    const QList<int> rows = Rows(*list);
    ASSERT_EQ(rows.size(), 4);
    // The program gives the new entry its id, so it is found as the one that is none of the three
    // known. The check on four rows comes first because the result is dereferenced without a test
    // for the end.
    const int added =
        *std::find_if(rows.begin(), rows.end(), [](int id) { return id != Freon && id != Dust && id != Pollen; });
    EXPECT_EQ(Cell(*list, added, 1), S("Lakier akrylowy"));
    EXPECT_EQ(Cell(*list, added, 2), S("990"));
}

// Substance groups: a heading not burning fuels with a group burning them
// (three lines) and one that does not.
constexpr int GroupsTop = 990200;
constexpr int Heading = 990201;
constexpr int BoilerGroup = 990202;
constexpr int PaintGroup = 990203;
// Written with "defined_by" 2 where the other groups have 1, which is what makes it the user's own
// in the group list.
constexpr int OwnGroup = 990204;

// Builds on FeeSubstances because the lines of the boiler group refer to its Freon and the group
// screens are reached over the same menu. It adds a tree of groups with one own group, and shares
// the counter `chosen`.
class FeeSubstanceGroups : public FeeSubstances
{
protected:
    void SetUp() override
    {
        FeeSubstances::SetUp();
        // Marker %6 stands fourth in the statement but is filled last, since markers are replaced
        // by number and not by place. These are plain inserts, so the ids must not be in use
        // already.
        const auto group = [](int id, int parent, int level, const char *name, bool combustion, int by = 1) {
            return S(R"(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", "defined_by", "name", )"
                     R"("entity", "combustion", "fuel_type", "deleted") VALUES (%1, %2, %3, %6, '%4', 'Mg', %5, 0, 0))")
                .arg(id)
                .arg(parent)
                .arg(level)
                .arg(S(name))
                .arg(combustion ? -1 : 0)
                .arg(by);
        };
        // The rate is passed as text and goes into the statement digit for digit, so 0.1234567 is
        // not rounded before the database gets it.
        const auto line = [](int id, const char *rate, bool ash, bool sulfur) {
            return S(R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id", "rate", "fee_emission_tech_sub_id", )"
                     R"("substance_group_id", "deleted", "efficacy", "ash", "sulfur", "calorific") )"
                     R"(VALUES (%1, %2, %3, %4, 0, 0, %5, %6, 0))")
                .arg(id)
                .arg(S(rate))
                .arg(Freon)
                .arg(BoilerGroup)
                .arg(ash ? -1 : 0)
                .arg(sulfur ? -1 : 0);
        };
        // A group comes after its parent, and the lines come last as they refer to BoilerGroup.
        // The program is already running here, because the inherited SetUp started it.
        Execute({group(GroupsTop, 0, 0, "Testowe wskaźniki", false), group(Heading, GroupsTop, 1, "Testowe", false),
                 group(BoilerGroup, Heading, 2, "Kocioł testowy", true),
                 group(PaintGroup, Heading, 2, "Malarnia testowa", false),
                 group(OwnGroup, Heading, 2, "Suszarnia", false, 2), line(990211, "0.5", true, false),
                 line(990212, "19", false, true), line(990213, "0.1234567", false, false)});
    }

    // Opened over the own substance list as its openers do: the flag on the
    // frame first, then the panel, then the routine.
    TFeeSubstanceGroupChoiseFrame *OpenGroupChooser(bool combustion)
    {
        if (!OpenOwnSubstances())
            return nullptr;
        // The flag lives on the frame itself and not in shared settings, so the frame is fetched
        // first, given its flag and then opened.
        auto *chooser =
            dynamic_cast<TFeeSubstanceGroupChoiseFrame *>(form->Frames().ChildFrame(fnFeeSubstanceGroupChoiseFrame));
        if (!chooser)
            return nullptr;
        chooser->Combustion = combustion;
        MainServices().OpenChildFrame(fnFeeSubstanceGroupChoiseFrame);
        // Set once the panel is open, and it counts into the same `chosen` as the substance
        // chooser's callback.
        chooser->OnGroupChosen = [this] { ++chosen; };
        return TopFrameAs<TFeeSubstanceGroupChoiseFrame>();
    }
    static QTreeWidgetItem *GroupNode(TFeeSubstanceGroupChoiseFrame &chooser, int id)
    {
        // The tree mixes groups with their lines, and nodes that give no group are skipped. Null
        // means the group is not in the tree.
        for (QTreeWidgetItemIterator it(chooser.ElementTree); *it; ++it)
            if (const TFeeSubstanceGroupPtr group = chooser.GroupOf(*it); group && group->Id == id)
                return *it;
        return nullptr;
    }
    // Walks up to the root, since a hidden heading hides all below it. A null node gives true
    // because there is nothing to check, so a node that may be missing needs its own null check
    // first.
    static bool Seen(const QTreeWidgetItem *node)
    {
        for (; node; node = node->parent())
            if (node->isHidden())
                return false;
        return true;
    }
};

TEST_F(FeeSubstanceGroups, TheGroupChooserShowsTheGroupsOfTheOpenersKindWithTheirLines)
{
    auto *chooser = OpenGroupChooser(false);
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(Seen(GroupNode(*chooser, PaintGroup)));
    EXPECT_TRUE(Seen(GroupNode(*chooser, Heading)));
    // The boiler group stays in the tree and is merely hidden, so its lines can be read even with
    // the flag off.
    QTreeWidgetItem *boiler = GroupNode(*chooser, BoilerGroup);
    ASSERT_NE(boiler, nullptr);
    EXPECT_FALSE(Seen(boiler));
    ASSERT_EQ(boiler->childCount(), 3);
    EXPECT_FALSE(Seen(boiler->child(0)));
    // An ash line gets "*A" after its rate and a sulphur line "*s", followed by the group's unit
    // and the substance's name.
    EXPECT_EQ(boiler->child(0)->text(0), S("0.5*A kg/Mg: Freon testowy"));
    EXPECT_EQ(boiler->child(1)->text(0), S("19*s kg/Mg: Freon testowy"));
    // The stored 0.1234567 is shown rounded, as 0.123457.
    EXPECT_EQ(boiler->child(2)->text(0), S("0.123457 kg/Mg: Freon testowy"));
    QTest::mouseClick(chooser->BackButton, Qt::LeftButton);

    // Burning fuels: the group brings its heading, which burns none itself.
    chooser = OpenGroupChooser(true);
    ASSERT_NE(chooser, nullptr);
    boiler = GroupNode(*chooser, BoilerGroup);
    ASSERT_NE(boiler, nullptr);
    EXPECT_TRUE(Seen(boiler));
    EXPECT_TRUE(Seen(boiler->child(0)));
    EXPECT_FALSE(Seen(GroupNode(*chooser, PaintGroup)));

    // A line is no group: nothing is chosen; the group is.
    boiler->setExpanded(true);
    // The branch is opened just before, as a line in a closed group has no place on the screen to
    // click.
    chooser->ElementTree->scrollToItem(boiler->child(0));
    QTest::mouseClick(chooser->ElementTree->viewport(), Qt::LeftButton, {},
                      chooser->ElementTree->visualItemRect(boiler->child(0)).center());
    QTest::mouseClick(chooser->SelectButton, Qt::LeftButton);
    EXPECT_EQ(chosen, 0);
    // The selected line belongs to a group, yet that group must not be taken on the user's behalf.
    EXPECT_EQ(chooser->ChosenGroup, nullptr);
    QTest::mouseClick(chooser->ElementTree->viewport(), Qt::LeftButton, {},
                      chooser->ElementTree->visualItemRect(boiler).center());
    QTest::mouseClick(chooser->SelectButton, Qt::LeftButton);
    EXPECT_EQ(chosen, 1);
    ASSERT_NE(chooser->ChosenGroup, nullptr);
    EXPECT_EQ(chooser->ChosenGroup->Id, BoilerGroup);
}

TEST_F(FeeSubstanceGroups, TheOwnGroupListShowsTheUsersGroupsAndDeletesOneAfterAskingByName)
{
    auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Katalog substancji")));
    ASSERT_NE(menu, nullptr);
    ClickTab(menu->MenuPager, S("Grupy substancji"));
    auto *list = dynamic_cast<TFeeSubstanceGroupListFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    ASSERT_NE(list, nullptr);
    // The three groups with "defined_by" 1 come from the catalogue and must stay out of the user's
    // list.
    EXPECT_EQ(Rows(*list), QList<int>{OwnGroup});
    EXPECT_EQ(Cell(*list, OwnGroup, 1), S("Suszarnia"));

    // With no row marked the user is told to mark one, and no question is asked.
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć grupę na liście"));
    // Grid rows count from 1 here, as Cell in the fixture also shows by taking one off. The list's
    // own click handler is called directly with that row.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, OwnGroup), 1);
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    answers << mrNo;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć grupę: <sel>Suszarnia</sel>?"));
    // After "no" the group has to stay listed, and still marked, since the next click on delete
    // asks for no new marking.
    EXPECT_EQ(Rows(*list), QList<int>{OwnGroup});
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Rows(*list), QList<int>());
    // The row stays in the table and is only flagged with -1, so deleting a group hides it from
    // the list without removing its record.
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "fee_emission_tech_sub_group" WHERE "id"=%1)").arg(OwnGroup)),
              S("-1"));
}

} // namespace
