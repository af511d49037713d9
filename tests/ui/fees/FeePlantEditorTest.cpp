// The installations of "Emisja technologiczna" › "Instalacja/działalność":
// one added with a source typed in the source editor, the paint shop of
// FeeRows.h changed (a device its line names, a source deleted) and a source
// burning gas whose factor per energy becomes a factor per unit; each stored
// by the installation's one save.
#include "FeeScreenFixture.h"

#include "FeeMenuUnits.h"
#include "FeePlantDeviceUnit.h"
#include "FeePlantListUnit.h"
#include "FeePlantSourceUnit.h"
#include "FeePlantSubstanceUnit.h"
#include "FeePlantUnit.h"
#include "FeeRows.h"
#include "FeeSubstanceGroupChoiseUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

using namespace FeeRows;

constexpr int Styrene = 990601;
// Groups of fuels burnt under a heading of their own, each with a line of styrene.
constexpr int CoalGroup = 990632;
// Stored with fuel 3, the number a gas source also gets, whereas the coal group has 1. The last
// test depends on that match and mismatch.
constexpr int GasGroup = 990633;

// Holds the seeded installation and the fuel groups, with helpers for the steps several tests
// share. The editors are stacked as installation, source, then line or device. Confirming an inner
// one returns to the one below, and the tables change when the installation is saved.
class FeePlantEditor : public FeeScreenTest
{
protected:
    // The base fixture comes first and StartIn last, so every row is in place before the program
    // starts in 2025. The seeded installation is tied to that year's period, the company and the
    // department.
    void SetUp() override
    {
        FeeScreenTest::SetUp();
        QStringList rows = FeeRows::PlantsAndUses(PeriodId(2025), Company, Department);
        rows << SubstanceRow(Styrene, 0, 0, "Styren testowy", "996", true);
        // Builds a group that burns fuels (combustion -1) with the unit Mg. Its description is
        // copied to a source that takes the group, which the last test reads back from the
        // comment. The arg() calls must follow the order of the numbered markers.
        const auto group = [](int id, int parent, int level, const char *name, int fuel) {
            return S(R"(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", "defined_by", "name", )"
                     R"("description", "entity", "combustion", "fuel_type", "deleted") VALUES (%1, %2, %3, 1, '%4', )"
                     R"('Paliwo testowe', 'Mg', -1, %5, 0))")
                .arg(id)
                .arg(parent)
                .arg(level)
                .arg(S(name))
                .arg(fuel);
        };
        // The same kind of row as in the group editor's tests, with styrene as the fixed
        // substance, so only the rate tells the lines of the two groups apart.
        const auto line = [](int id, int group, const char *rate) {
            return S(R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id", "rate", "fee_emission_tech_sub_id", )"
                     R"("substance_group_id", "deleted", "efficacy", "ash", "sulfur", "calorific") )"
                     R"(VALUES (%1, %2, %3, %4, 0, 0, 0, 0, 0))")
                .arg(id)
                .arg(S(rate))
                .arg(Styrene)
                .arg(group);
        };
        // A tree of three levels: 990630 at the top, 990631 below it, and the coal and gas groups
        // at level 2. The rates 3 and 4 differ on purpose, so a line reading 4,0000 can only have
        // come from the gas group.
        rows << group(990630, 0, 0, "Testowe paliwa", 0) << group(990631, 990630, 1, "Testowe kotly", 0)
             << group(CoalGroup, 990631, 2, "Wegiel testowy", 1) << group(GasGroup, 990631, 2, "Gaz testowy", 3)
             << line(990641, CoalGroup, "3") << line(990642, GasGroup, "4");
        Execute(rows);
        StartIn(2025);
    }

    // Gives null when the menu or list is not of the expected type. The tab's caption holds a line
    // break, which has to be part of the text passed to ClickTab.
    TFeePlantListFrame *OpenPlants()
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Emisja technologiczna")));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, S("Instalacja/\ndziałalność"));
        return dynamic_cast<TFeePlantListFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
    // Opens the seeded installation through the list's edit button. Null means either that the
    // list did not open or that the editor is not on top, so the caller asserts before using it.
    TFeePlantFrame *EditPaintshop()
    {
        TFeePlantListFrame *list = OpenPlants();
        if (!list)
            return nullptr;
        list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, Paintshop), 1);
        QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
        return TopFrameAs<TFeePlantFrame>();
    }
    // A line of styrene added to the source with the factor typed and its kind picked.
    void AddStyrene(TFeePlantSourceFrame &source, const char *factor, int kind)
    {
        ClickTab(source.Pager, S("Emitowane\nsubstancje"));
        QTest::mouseClick(source.SubstanceGrid->AddBtn, Qt::LeftButton);
        ChooseSubstanceTyped(S("styren"), Styrene);
        auto *line = TopFrameAs<TFeePlantSubstanceFrame>();
        ASSERT_NE(line, nullptr);
        Type(line->FRate, S(factor));
        if (kind > 0)
            PickItem(line->FCalculate, kind);
        QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
        ASSERT_EQ(TopFrameAs<TFeePlantSourceFrame>(), &source);
    }
    // Asks whether the field would show if the frame did, so the frame itself need not be on
    // screen. A hidden parent between the two still makes the answer false.
    static bool Shown(QWidget *field, QWidget *frame) { return field->isVisibleTo(frame); }
    // In the group chooser on top: the group's node clicked and "Wybierz".
    void ChooseGroup(int id)
    {
        auto *chooser = TopFrameAs<TFeeSubstanceGroupChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItemIterator it(chooser->ElementTree); *it && !node; ++it)
            if (const TFeeSubstanceGroupPtr group = chooser->GroupOf(*it); group && group->Id == id)
                node = *it;
        ASSERT_NE(node, nullptr) << id;
        ClickNode(*chooser->ElementTree, node);
        QTest::mouseClick(chooser->SelectButton, Qt::LeftButton);
    }
    // A new installation burning fuels with a new source burning gas, the source editor on top.
    TFeePlantSourceFrame *NewGasSource(TFeePlantFrame **plant)
    {
        TFeePlantListFrame *list = OpenPlants();
        if (!list)
            return nullptr;
        QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
        auto *editor = TopFrameAs<TFeePlantFrame>();
        if (!editor)
            return nullptr;
        *plant = editor;
        Type(editor->FName, S("Kotlownia"));
        editor->FDepartment->setFocus();
        QTest::keyClick(editor->FDepartment, Qt::Key_Down);
        // The box for burning fuels is ticked before the power is typed, because the power field
        // is hidden until then.
        editor->FLargePlant->setFocus();
        QTest::keyClick(editor->FLargePlant, Qt::Key_Space);
        Type(editor->FPower, S("1,2"));
        ClickTab(editor->Pager, S("Źródła"));
        QTest::mouseClick(editor->SourceGrid->AddBtn, Qt::LeftButton);
        auto *source = TopFrameAs<TFeePlantSourceFrame>();
        if (!source)
            return nullptr;
        Type(source->FName, S("Kociol"));
        // The source's own fuel box comes before the choice of fuel, and position 2 stands for
        // gas, stored as 3.
        source->FCombustion->setFocus();
        QTest::keyClick(source->FCombustion, Qt::Key_Space);
        PickItem(source->FFuelType, 2);
        return source;
    }
};

// Each refused save is followed by a correction of just the field it named, so the next save
// reaches the next rule. The source, its device and its line are then confirmed inwards to
// outwards, and one save writes all four rows.
TEST_F(FeePlantEditor, ANewInstallationIsCheckedRuleByRuleAndStoredWithItsSourceDeviceAndLine)
{
    TFeePlantListFrame *list = OpenPlants();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeePlantFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Nowa instalacja"));
    // A new installation starts with its use counted as a whole: the group of use fields is shown,
    // while power and merging are not offered.
    EXPECT_FALSE(Shown(editor->FPower, editor));
    EXPECT_TRUE(Shown(editor->UseGroup, editor));
    EXPECT_FALSE(Shown(editor->FCfMergeSources, editor));

    // The name is checked before the department. With both empty the message is about the name,
    // and once it is typed the same click asks for the department.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy podać nazwę instalacji"));
    Type(editor->FName, S("Suszarnia"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać oddział"));
    editor->FDepartment->setFocus();
    QTest::keyClick(editor->FDepartment, Qt::Key_Down);

    // Fuels burnt: uses per source, the power asked, no merging offered.
    editor->FLargePlant->setFocus();
    // Ticking the box switches the use to "per source" and locks that choice, so the user cannot
    // pick a use that does not go with burning fuels.
    QTest::keyClick(editor->FLargePlant, Qt::Key_Space);
    EXPECT_EQ(editor->FUseType->currentText(), S("osobno dla źródeł"));
    EXPECT_FALSE(editor->FUseType->isEnabled());
    EXPECT_TRUE(Shown(editor->FPower, editor));
    EXPECT_FALSE(Shown(editor->FCfMergeSources, editor));
    EXPECT_FALSE(Shown(editor->UseGroup, editor));
    // A decimal point is refused here as in the factor fields. The message repeats the field's
    // label, including its line break.
    Type(editor->FPower, S("1.5"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("W polu <sel>Nominalna moc cieplna\nurządzenia [MW]</sel> część dziesiętną oddziela się "
                               "przecinkiem, np. 1,5"));
    // Unticking hides the power field while the refused "1.5" is still in it. The final save
    // succeeds and stores 0.00, so a hidden power is neither checked nor kept.
    QTest::keyClick(editor->FLargePlant, Qt::Key_Space);
    ASSERT_TRUE(editor->FUseType->isEnabled());
    // Merging is offered when use is counted per source and no fuels are burnt. Picking position
    // 0, the installation as a whole, takes the offer away and brings the use fields back.
    EXPECT_TRUE(Shown(editor->FCfMergeSources, editor));
    PickItem(editor->FUseType, 0);
    EXPECT_TRUE(Shown(editor->UseGroup, editor));
    EXPECT_FALSE(Shown(editor->FCfMergeSources, editor));
    Type(editor->FEntity, S("Mg"));

    // The source: a name required; what it emits counted in the installation's unit.
    ClickTab(editor->Pager, S("Źródła"));
    // With nothing selected, edit asks for a source to be marked and opens no editor, so the add
    // button can be used straight afterwards.
    QTest::mouseClick(editor->SourceGrid->EditBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć źródło na liście"));
    QTest::mouseClick(editor->SourceGrid->AddBtn, Qt::LeftButton);
    auto *source = TopFrameAs<TFeePlantSourceFrame>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->CaptionLabel->text(), S("Nowe źródło"));
    // As the installation burns no fuels the source has no fuel box, and as use is counted for the
    // whole installation the source has no use group either.
    EXPECT_FALSE(Shown(source->FCombustion, source));
    EXPECT_FALSE(Shown(source->AdvGroupBox2, source));
    QTest::mouseClick(source->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wprowadzić nazwę źródła"));
    Type(source->FName, S("Komora"));
    ClickTab(source->Pager, S("Urządzenia\nochronne"));
    QTest::mouseClick(source->DeviceListGrid->AddBtn, Qt::LeftButton);
    auto *device = TopFrameAs<TFeePlantDeviceFrame>();
    ASSERT_NE(device, nullptr);
    Type(device->FName, S("Filtr"));
    QTest::mouseClick(device->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeePlantSourceFrame>(), source);
    // Kind 0 leaves the plain factor in kg per unit, so the grid reads "2,5000 kg/Mg". The Mg
    // comes from the installation's field, which is typed but not saved yet.
    AddStyrene(*source, "2,5", 0);
    EXPECT_EQ(ElementRows(*source->SubstanceGrid, {1, 3, 4}), QStringList{S("Styren testowy 2,5000 kg/Mg")});
    QTest::mouseClick(source->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeePlantFrame>(), editor);
    EXPECT_EQ(ElementRows(*editor->SourceGrid, {1}), QStringList{S("Komora")});

    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Suszarnia"));
    // The id is given to the row when it is saved, so it is looked up by name and then used to
    // find the installation's columns and its sources.
    const QString plant =
        CommittedText(S(R"(SELECT "id" FROM "fee_emission_tech_plant" WHERE "name"='Suszarnia' AND "deleted"=0)"));
    // In order: kind 0, the company, the period of 2025, use_type 0 for the installation as a
    // whole, the unit, no fuels burnt, and a power of 0.00.
    EXPECT_EQ(CommittedText(S(R"(SELECT "kind" || '/' || "company_id" || '/' || "period_id" || '/' || "use_type" || )"
                              R"('/' || "entity" || '/' || "large_plant" || '/' || CAST("power" AS NUMERIC(9,2)) )"
                              R"(FROM "fee_emission_tech_plant" WHERE "id"=%1)")
                                .arg(plant)),
              S("0/%1/%2/0/Mg/0/0.00").arg(Company).arg(PeriodId(2025)));
    // The device and the line are both joined through the source's id, so the text comes out only
    // if each was linked to the source that was new in the same save. Styrene's 2,5 reads as 2.50.
    EXPECT_EQ(CommittedText(S(R"(SELECT s."name" || '/' || d."name" || '/' || CAST(l."rate" AS NUMERIC(9,2)) || '/' )"
                              R"(|| l."fee_emission_tech_sub_id" FROM "fee_emission_tech_sources" s JOIN )"
                              R"("fee_emission_tech_device" d ON d."fee_emission_tech_source_id"=s."id" JOIN )"
                              R"("fee_emission_tech_sub_to_source" l ON l."fee_emission_tech_source_id"=s."id" )"
                              R"(WHERE s."fee_emission_tech_plant_id"=%1)")
                                .arg(plant)),
              S("Komora/Filtr/2.50/%1").arg(Styrene));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    // The list holds the seeded paint shop and the new installation.
    EXPECT_EQ(Rows(*list).size(), 2);
}

// Links between rows that are still pending are the point here: a stored line is pointed at a
// device not yet stored, and the device is then protected from deletion. The second half checks
// that deleting a source changes nothing in the table before the save.
TEST_F(FeePlantEditor, ALineKeepsTheNewDeviceItNamesAndADeletedSourceIsFlaggedOnSave)
{
    TFeePlantFrame *editor = EditPaintshop();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Lakiernia"));
    EXPECT_EQ(editor->FUseType->currentText(), S("osobno dla źródeł"));
    // Use is counted per source in this installation, so its own use group is hidden and the
    // source's group, checked below, is shown instead.
    EXPECT_FALSE(Shown(editor->UseGroup, editor));
    ClickTab(editor->Pager, S("Źródła"));
    ClickElement(*editor->SourceGrid, 1, S("Kabina"));
    QTest::mouseClick(editor->SourceGrid->EditBtn, Qt::LeftButton);
    auto *source = TopFrameAs<TFeePlantSourceFrame>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->CaptionLabel->text(), S("Kabina"));
    EXPECT_TRUE(Shown(source->AdvGroupBox2, source));
    EXPECT_FALSE(source->FCombustion->isEnabled());

    ClickTab(source->Pager, S("Urządzenia\nochronne"));
    QTest::mouseClick(source->DeviceListGrid->AddBtn, Qt::LeftButton);
    auto *device = TopFrameAs<TFeePlantDeviceFrame>();
    ASSERT_NE(device, nullptr);
    Type(device->FName, S("Cyklon"));
    QTest::mouseClick(device->SaveBeanBtn, Qt::LeftButton);
    // The stored line now names the new device.
    ClickTab(source->Pager, S("Emitowane\nsubstancje"));
    // The line is picked by the text "1" in column 0, unlike the sources and devices, which are
    // picked by name in column 1. The count before it makes sure there is just one line to find.
    ASSERT_EQ(source->SubstanceGrid->ShownElements().size(), 1u);
    ClickElement(*source->SubstanceGrid, 0, S("1"));
    QTest::mouseClick(source->SubstanceGrid->EditBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TFeePlantSubstanceFrame>();
    ASSERT_NE(line, nullptr);
    // The device has only been confirmed in the source editor, yet the line must offer it at once,
    // at position 1.
    PickItem(line->FDevice, 1);
    ASSERT_EQ(line->FDevice->currentText(), S("Cyklon"));
    Type(line->FEfficacy, S("80"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeePlantSourceFrame>(), source);
    // Refused because the line just changed names this device. Deleting it would leave the line
    // pointing at a device that is gone, and the refusal works on pending data, before either is
    // stored.
    ClickTab(source->Pager, S("Urządzenia\nochronne"));
    ClickElement(*source->DeviceListGrid, 1, S("Cyklon"));
    QTest::mouseClick(source->DeviceListGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Nie można usunąć urządzenia przypisanego do substancji"));
    QTest::mouseClick(source->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeePlantFrame>(), editor);

    // Merged sources may have no devices.
    ClickTab(editor->Pager, S("Dane\npodstawowe"));
    // Ticking the merge box shows the name of the merged source and the use fields, since the
    // merged sources share one use. The save is then refused because of the new device, and
    // unticking lets the next save through.
    editor->FCfMergeSources->setFocus();
    QTest::keyClick(editor->FCfMergeSources, Qt::Key_Space);
    EXPECT_TRUE(Shown(editor->FCfMergedSourceName, editor));
    EXPECT_TRUE(Shown(editor->UseGroup, editor));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Instalacja ze scalonymi źródłami nie może posiadać urządzeń ochronnych"));
    QTest::keyClick(editor->FCfMergeSources, Qt::Key_Space);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(CommittedText(S(R"(SELECT d."name" || '/' || CAST(l."efficacy" AS NUMERIC(9,2)) FROM )"
                              R"("fee_emission_tech_sub_to_source" l JOIN "fee_emission_tech_device" d ON )"
                              R"(d."id"=l."fee_emission_tech_device_id" WHERE l."id"=940031)")),
              S("Cyklon/80.00"));
    // The booth's use still counts.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("mass" AS NUMERIC(9,2)) FROM "fee_emission_tech_sources" WHERE )"
                              R"("id"=%1)")
                                .arg(Booth)),
              S("2.00"));

    ClickTab(editor->Pager, S("Źródła"));
    ClickElement(*editor->SourceGrid, 1, S("Kabina"));
    // "Yes" is supplied before the click that asks. The source leaves the grid at once, but its
    // row still reads 0 for "deleted" until the installation is saved, and -1 afterwards.
    answers << mrYes;
    QTest::mouseClick(editor->SourceGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć źródło: <sel>Kabina</sel>?"));
    EXPECT_TRUE(ElementRows(*editor->SourceGrid, {1}).isEmpty());
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "fee_emission_tech_sources" WHERE "id"=%1)").arg(Booth)),
              S("0"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "fee_emission_tech_sources" WHERE "id"=%1)").arg(Booth)),
              S("-1"));
}

// Follows one factor from g/GJ, through a refused change of fuel, to the value in kg per unit that
// is stored.
TEST_F(FeePlantEditor, AGasSourcesFactorPerEnergyBecomesAFactorPerUnitAndALiquidFuelRefusesIt)
{
    TFeePlantFrame *editor = nullptr;
    TFeePlantSourceFrame *source = NewGasSource(&editor);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->AdvGroupBox2->title(), S("Dane o spalanym paliwie"));
    // Gas fixes the unit at 10^6 m3 and makes the field read-only, and the ash field is hidden.
    EXPECT_TRUE(source->FEntity->isReadOnly());
    EXPECT_EQ(source->FEntity->text(), S("10^6 m3"));
    EXPECT_FALSE(Shown(source->FAsh, source));
    // The calorific value is needed for the conversion on the way to the table. With 35000 kJ/m3,
    // 10^6 m3 of gas hold 35000 GJ, and at 2 g/GJ that gives 70000 g, or 70 kg per unit.
    Type(source->FCalorificValue, S("35000"));
    // Position 3 is the factor per energy. The grid still shows it as typed, 2,0000 g/GJ, and not
    // converted.
    AddStyrene(*source, "2", 3);
    EXPECT_EQ(ElementRows(*source->SubstanceGrid, {1, 3, 4}), QStringList{S("Styren testowy 2,0000 g/GJ")});

    // Liquid fuel takes no factor per energy.
    ClickTab(source->Pager, S("Dane\npodstawowe"));
    // The fuel is changed after the line was added, so the rule has to be checked again when the
    // source is confirmed. The source editor must stay open so that gas can be picked back.
    PickItem(source->FFuelType, 1);
    QTest::mouseClick(source->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Korzystanie z przeliczania emisji substancji z wartości opałowej (*Q) nie jest "
                               "dostępne dla paliwa płynnego"));
    ASSERT_EQ(TopFrameAs<TFeePlantSourceFrame>(), source);
    PickItem(source->FFuelType, 2);
    QTest::mouseClick(source->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeePlantFrame>(), editor);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The rate reads 70.00 and "calorific" is -1, so the row holds the converted factor and still
    // records that it came from energy. The use_type 1 follows from burning fuels, and the
    // calorific value typed before the change to liquid and back was not lost.
    EXPECT_EQ(CommittedText(S(R"(SELECT p."large_plant" || '/' || p."use_type" || '/' || )"
                              R"(CAST(p."power" AS NUMERIC(9,2)) || '/' || s."fuel_type" || '/' || s."entity" || '/' )"
                              R"(|| CAST(l."rate" AS NUMERIC(9,2)) || '/' || l."calorific" FROM )"
                              R"("fee_emission_tech_plant" p JOIN "fee_emission_tech_sources" s ON )"
                              R"(s."fee_emission_tech_plant_id"=p."id" JOIN "fee_emission_tech_sub_to_source" l ON )"
                              R"(l."fee_emission_tech_source_id"=s."id" WHERE p."name"='Kotlownia')")),
              S("-1/1/1.20/3/10^6 m3/70.00/-1"));
}

// Covers three clicks on the same button: with nothing selected, answered "No" and answered "Yes".
TEST_F(FeePlantEditor, DeletingAnInstallationAsksByItsNameAndFlagsIt)
{
    TFeePlantListFrame *list = OpenPlants();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć instalację na liście"));
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, Paintshop), 1);
    answers << mrNo;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć instalację <sel>Lakiernia</sel>?"));
    EXPECT_EQ(Rows(*list), QList<int>{Paintshop});
    // The installation is still selected after "No", so the row is not clicked again. "Yes" takes
    // it off the list without waiting for any save, and its row stays in the table flagged -1.
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Rows(*list), QList<int>());
    EXPECT_EQ(CommittedText(S(R"(SELECT "deleted" FROM "fee_emission_tech_plant" WHERE "id"=%1)").arg(Paintshop)),
              S("-1"));
}

// The source starts with a styrene line typed by hand at 9, and both fuel groups also hold
// styrene, so the factor shows whose line the source has at each step.
TEST_F(FeePlantEditor, AGroupOfAnotherFuelIsRefusedAndOneOfTheSourcesFuelReplacesItsLines)
{
    TFeePlantFrame *editor = nullptr;
    TFeePlantSourceFrame *source = NewGasSource(&editor);
    ASSERT_NE(source, nullptr);
    AddStyrene(*source, "9", 0);
    QTest::mouseClick(source->ChoseGroupBtn, Qt::LeftButton);
    // The group's fuel is 1 and the source's is 3. The refusal comes before the question about
    // replacing lines, so no answer is supplied for this click.
    ChooseGroup(CoalGroup);
    EXPECT_EQ(LastMessage(), S("Rodzaj paliwa w wybranej grupie wskaźników musi być taki sam jak w źródle"));
    ASSERT_NE(TopFrameAs<TFeeSubstanceGroupChoiseFrame>(), nullptr);
    answers << mrNo;
    ChooseGroup(GasGroup);
    EXPECT_EQ(LastMessage(), S("Istniejące emitowane substancje w źródle zostaną zastąpione. Kontynuować?"));
    // "Nie" keeps the lines and the chooser.
    ASSERT_NE(TopFrameAs<TFeeSubstanceGroupChoiseFrame>(), nullptr);
    EXPECT_EQ(ElementRows(*source->SubstanceGrid, {1, 3}), QStringList{S("Styren testowy 9,0000")});
    answers << mrYes;
    // The chooser stayed open after "No", so the same group can be chosen again without opening it
    // anew.
    ChooseGroup(GasGroup);
    ASSERT_EQ(TopFrameAs<TFeePlantSourceFrame>(), source);
    // The hand-typed 9 has given way to the group's 4. The unit is that of the source, 10^6 m3,
    // and not the Mg the group was stored with.
    EXPECT_EQ(ElementRows(*source->SubstanceGrid, {1, 3, 4}), QStringList{S("Styren testowy 4,0000 kg/10^6 m3")});
    EXPECT_EQ(source->FSubstanceGroup->text(), S("Gaz testowy"));
    EXPECT_EQ(source->FComment->text(), S("Paliwo testowe"));
    QTest::mouseClick(source->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeePlantFrame>(), editor);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The count takes undeleted lines of the source and must be 1, with 4.00 as the highest rate,
    // so the old line of 9 cannot still be in force. The row also keeps the group's id and the
    // comment taken from its description.
    EXPECT_EQ(
        CommittedText(S(R"(SELECT s."substance_group_id" || '/' || s."comment" || '/' || COUNT(l."id") || '/' || )"
                        R"(MAX(CAST(l."rate" AS NUMERIC(9,2))) FROM "fee_emission_tech_sources" s JOIN )"
                        R"("fee_emission_tech_plant" p ON p."id"=s."fee_emission_tech_plant_id" JOIN )"
                        R"("fee_emission_tech_sub_to_source" l ON l."fee_emission_tech_source_id"=s."id" AND )"
                        R"(l."deleted"=0 WHERE p."name"='Kotlownia' GROUP BY s."substance_group_id", s."comment")")),
        S("%1/Paliwo testowe/1/4.00").arg(GasGroup));
}

} // namespace
