// The large combustion plants ("Kotły (wskaźniki)" › "Kotły") and the
// air-conditioning installations ("Klimatyzacja" › "Klimatyzacje"): the
// lists, the copy from another period and the editors, driven in the
// running program.
#include "FeeScreenFixture.h"

#include "FeeAirConditionListUnit.h"
#include "FeeAirConditionUnit.h"
#include "FeeBigCauldronListUnit.h"
#include "FeeBigCauldronUnit.h"
#include "FeeDecisionListUnit.h"
#include "FeeMenuUnits.h"
#include "FeePlantDeviceUnit.h"
#include "FeePlantSubstanceUnit.h"
#include "FeeRows.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FeeSubstanceGroupChoiseUnit.h"
#include "MoveFeePlaceUnit.h"

#include "BeanElementsUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using namespace FeeRows;

// Checks the fuel, unit and wording rules as plain functions first, then drives the plant lists,
// editors and choosers with mouse and key events. The fixture writes a boiler plant whose source
// 940012 carries one substance line; a test adds its own rows before StartIn(2025) and reaches its
// list through OpenTab. Frames are looked up as the one on top, so the steps must follow the order
// in which editors, choosers and dialogs open and close. Results are read both from messages and
// grids and from the database after a save.
constexpr int GasLine = 940032; // 5 g/GJ on the gas boiler

// The noun follows the Polish plural: 1 has a form of its own, 2 to 4 take "instalacje", 0 and 5
// take "instalacji". The last digit alone does not decide: 12 takes "instalacji", while 22 goes
// back to "instalacje".
TEST(FeeCombustionRules, CopyReportEndsByTheNumberCopied)
{
    const std::pair<int, const char *> cases[] = {
        {0, "Przeniesiono 0 instalacji"},   {1, "Przeniesiono 1 instalację"},  {2, "Przeniesiono 2 instalacje"},
        {3, "Przeniesiono 3 instalacje"},   {4, "Przeniesiono 4 instalacje"},  {5, "Przeniesiono 5 instalacji"},
        {12, "Przeniesiono 12 instalacji"}, {22, "Przeniesiono 22 instalacje"}};
    for (const auto &[count, text] : cases)
        EXPECT_EQ(CopiedPlantsMessage(count), QString::fromUtf8(text)) << count;
}

// A factor in g/GJ times the calorific value gives an emission per unit of fuel, and the divisor
// depends on the fuel type: 1000 for type 3, a million for types 1 and 4.
TEST(FeeCombustionRules, FactorsPerEnergyBecomeFactorsPerFuelUnit)
{
    struct TCase
    {
        int fuelType;
        double calorific, perEnergy, expected;
    };
    // Type 3: 35000 x 5 / 1000 = 175 kg per 10^6 m3. Type 1: 25000 x 5 / 1000000 = 0.125 kg per
    // Mg. Type 4, liquefied gas, is reckoned by mass like type 1: 46000 x 2 / 1000000 = 0.092. A
    // calorific value of zero gives a factor of zero.
    const TCase cases[] = {{3, 35000, 5, 175}, {1, 25000, 5, 0.125}, {4, 46000, 2, 0.092}, {3, 0, 5, 0}};
    for (const TCase &c : cases)
        EXPECT_NEAR(CalorificFactor(c.fuelType, c.calorific, c.perEnergy), c.expected, 1e-9) << c.fuelType;
}

// The group's fuel is counted from 1 and the index of the fuel box from 0, so they match when the
// group's number equals the index plus one.
TEST(FeeCombustionRules, AGroupFitsOnlyTheFuelChosenAndLiquefiedGasTakesGaseousGroups)
{
    struct TCase
    {
        int groupFuel, fuelIndex;
        bool fits;
    };
    // Index 3 also accepts group fuel 3, but index 2 does not accept group fuel 4: the exception
    // works one way. With no fuel chosen the index is -1, which makes 0, so a group without a fuel
    // fits and a group for fuel 1 does not.
    const TCase cases[] = {{1, 0, true}, {2, 0, false}, {2, 1, true},  {3, 2, true},  {4, 2, false},
                           {4, 3, true}, {3, 3, true},  {1, 3, false}, {0, -1, true}, {1, -1, false}};
    for (const TCase &c : cases)
        EXPECT_EQ(GroupFuelMatches(c.groupFuel, c.fuelIndex), c.fits) << c.groupFuel << " " << c.fuelIndex;
    // Spellings of one unit count as equal: the space, the asterisk and the caret make no
    // difference.
    EXPECT_TRUE(GroupUnitMatches(S("10^6 m3"), S("10^6*m^3"), 2, 3));
    EXPECT_TRUE(GroupUnitMatches(S("m3"), S("m^3"), 1, 2));
    // A mass against a volume is a real difference and is refused.
    EXPECT_FALSE(GroupUnitMatches(S("Mg"), S("10^6 m3"), 2, 3));
    // The same two units pass when the index is 3 and the group's fuel is 3, the pair the table
    // above lets through: liquefied gas is measured in Mg while a gaseous group may be given per
    // volume.
    EXPECT_TRUE(GroupUnitMatches(S("Mg"), S("10^6 m3"), 3, 3));
}

// Fixture shared by both kinds of plants, which live in one table and differ in "kind": 2 for the
// boilers, 1 for the air-conditioning installations. It keeps no state of its own; its helpers
// work on the frame on top or on the list passed to them.
class FeeCombustionPlants : public FeeScreenTest
{
protected:
    void SetUp() override
    {
        FeeScreenTest::SetUp();
        Execute(FeeRows::PlantsAndUses(PeriodId(2025), Company, Department));
        // The stored line agrees with its source from the start: 30000 x 5 / 1000 = 150, which is
        // its "rate", while "calorific_rate" keeps the 5 per GJ. A test that changes the calorific
        // value can therefore tell a recalculated rate from the old one.
        Execute({S(R"(UPDATE "fee_emission_tech_sources" SET "calorific_value"=30000 WHERE "id"=940012)"),
                 S(R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id", "rate", "fee_emission_tech_sub_id", )"
                   R"("deleted", "efficacy", "ash", "sulfur", "calorific", "calorific_rate", )"
                   R"("fee_emission_tech_source_id") VALUES (%1, 150, %2, 0, 0, 0, 0, -1, 5, 940012))")
                     .arg(GasLine)
                     .arg(Acrylonitrile)});
    }
    // Returns null when the menu gives another frame or the page is not a T, so a caller has to
    // assert the result before using it. The tab is clicked first because the page is then looked
    // up by the pager's current index.
    template <class T> T *OpenTab(const QString &button, const QString &tab)
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), button));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, tab);
        return dynamic_cast<T *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
    // Plants of a kind written into another year of the company.
    void PlantsIn(int year, int kind, int count, int firstId)
    {
        QStringList rows;
        // Ids run on from firstId, so PlantsIn(2024, 2, 3, 941001) writes 941001 to 941003; ranges
        // used in one test must not overlap. The marker %1 stands twice, and one arg call fills
        // both, giving names such as "Stara 941001". No source rows are written, so a test that
        // needs one inserts it itself.
        for (int i = 0; i < count; ++i)
            rows << S(R"(INSERT INTO "fee_emission_tech_plant" ("id", "name", "company_id", "department_id", )"
                      R"("period_id", "semester", "kind", "decision_required", "entity", "mass", )"
                      R"("mass_no_decision", "use_type", "deleted") VALUES (%1, 'Stara %1', %2, %3, %4, 0, %5, 0, )"
                      R"('kg', 0, 0, 1, 0))")
                        .arg(firstId + i)
                        .arg(Company)
                        .arg(Department)
                        .arg(PeriodId(year))
                        .arg(kind);
        Execute(rows);
    }
    // "Kopiuj z okresu...": the year typed into the dialog's list, then "Kopiuj".
    void CopyFrom(TFeePeriodPlantListFrame &list, const QString &year)
    {
        // When the copy is refused the dialog stays on top, and the caller has to finish or cancel
        // it. A failed ASSERT in here leaves only this helper, not the test that called it.
        QTest::mouseClick(list.MoveFromPreviousBtn, Qt::LeftButton);
        auto *dialog = TopFrameAs<TMoveFeePlaceFrame>();
        ASSERT_NE(dialog, nullptr);
        // An empty year leaves the box untouched, which is how a test reaches the message about no
        // year being chosen.
        if (!year.isEmpty()) {
            dialog->PeriodComboBox->setFocus();
            // A search typed a moment ago would go on with these keys.
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            QTest::keyClicks(dialog->PeriodComboBox, year);
            QStringList items;
            for (int i = 0; i < dialog->PeriodComboBox->count(); ++i)
                items << dialog->PeriodComboBox->itemText(i);
            // The box searches its entries by the keys typed, so a year missing from the list
            // would leave another entry current. This stops before copying from the wrong year and
            // prints the entries that were there.
            ASSERT_EQ(dialog->PeriodComboBox->currentText(), year) << items.join(',').toStdString();
        }
        QTest::mouseClick(dialog->SaveElement, Qt::LeftButton);
    }
    // Text with Polish letters typed key by key (QTest's own typing takes ASCII only).
    static void TypePolish(QLineEdit *edit, const QString &text)
    {
        // Typing an empty text first clears the field, so the new text replaces the old one
        // instead of being added to it.
        Type(edit, QString());
        // The line edit inserts the text carried by the event, not the letter of the key code, so
        // Key_A can serve for each character.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_A, QString(ch), Qt::NoModifier);
    }
    // The chooser's node of the substance clicked with the mouse, then "Wybierz".
    void ChooseSubstance(int id)
    {
        auto *chooser = TopFrameAs<TEmissionTechSubstanceChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        QTreeWidgetItem *node = nullptr;
        // The walk ends at the first match. SubstanceOf is tested for null before its id is read,
        // so a node that stands for no substance is passed over.
        for (QTreeWidgetItemIterator it(chooser->ElementTree); *it && !node; ++it)
            if (const TFeeSubstancePtr substance = chooser->SubstanceOf(*it); substance && substance->Id == id)
                node = *it;
        ASSERT_NE(node, nullptr) << id;
        // An item under a collapsed parent has no place on the screen to click. All its ancestors
        // are opened first, then the tree is scrolled, and only then is the rectangle asked for,
        // because both steps move the item.
        for (QTreeWidgetItem *above = node->parent(); above; above = above->parent())
            above->setExpanded(true);
        chooser->ElementTree->scrollToItem(node);
        QTest::mouseClick(chooser->ElementTree->viewport(), Qt::LeftButton, {},
                          chooser->ElementTree->visualItemRect(node).center());
        QTest::mouseClick(chooser->SelectButton, Qt::LeftButton);
    }
    // Selects by id without the mouse. An id that is not shown leaves the selection as it was and
    // reports nothing, so the mistake appears only in the expectations that follow.
    static void Select(TElementGrid &grid, int id)
    {
        for (const TBeanPtr &shown : grid.ShownElements())
            if (shown->Id == id)
                grid.SelectElement(shown);
    }
    qint64 PlantCount(int kind)
    {
        // Counts the rows of 2025 that are not marked deleted, so it shows what a copy added to
        // the current year and leaves out the plants written into the source years.
        return Number(S(R"(SELECT COUNT(*) FROM "fee_emission_tech_plant" WHERE "company_id"=%1 AND "period_id"=%2 )"
                        R"(AND "kind"=%3 AND "deleted"=0)")
                          .arg(Company)
                          .arg(PeriodId(2025))
                          .arg(kind));
    }
};

TEST_F(FeeCombustionPlants, PlantsOfAnotherYearAreCopiedAndTheReportCountsThem)
{
    // The ids of the two years are kept apart: 941001 to 941003 for 2024 and 941011 for 2011. The
    // fixture's boiler plant is the one row already present in 2025.
    PlantsIn(2024, 2, 3, 941001);
    PlantsIn(2011, 2, 1, 941011);
    StartIn(2025);
    auto *list = OpenTab<TFeeBigCauldronListFrame>(S("Kotły (wskaźniki)"), S("Kotły"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(*list), QList<int>{Boilerhouse});
    EXPECT_EQ(Cell(*list, Boilerhouse, 1), S("Kotłownia"));

    // No year chosen: the dialog says so and stays.
    CopyFrom(*list, QString());
    // The refused copy leaves the dialog open, so it is cancelled below; the next CopyFrom has to
    // click the button of the list again.
    EXPECT_EQ(LastMessage(), S("Należy wybrać rok, z którego mają być skopiowane instalacje"));
    auto *dialog = TopFrameAs<TMoveFeePlaceFrame>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->CancelElement, Qt::LeftButton);

    CopyFrom(*list, S("2024"));
    EXPECT_EQ(LastMessage(), S("Przeniesiono 3 instalacje"));
    // The fixture's plant and three copies make four, first in the grid and then in the table, so
    // the copies are stored and not just shown.
    EXPECT_EQ(Rows(*list).size(), 4);
    EXPECT_EQ(PlantCount(2), 4);

    // A year kept by half-years asks for one.
    CopyFrom(*list, S("2011"));
    EXPECT_EQ(LastMessage(), S("Należy wybrać półrocze, z którego mają być skopiowane instalacje"));
    // CopyFrom does not return the dialog, so it is fetched again from the top to be completed
    // here.
    dialog = TopFrameAs<TMoveFeePlaceFrame>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->SemesterComboBox->isVisible());
    dialog->SemesterComboBox->setFocus();
    // One Down moves from no choice to an entry of the half-year box. The plant of 2011 was
    // written with semester 0, and the message below shows that this choice reaches it.
    QTest::keyClick(dialog->SemesterComboBox, Qt::Key_Down);
    QTest::mouseClick(dialog->SaveElement, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Przeniesiono 1 instalację"));

    // An empty year copies nothing.
    CopyFrom(*list, S("2023"));
    EXPECT_EQ(LastMessage(), S("Przeniesiono 0 instalacji"));
    // Four plants from before and one from 2011 make five; the copy from the empty year leaves the
    // count alone.
    EXPECT_EQ(PlantCount(2), 5);
}

TEST_F(FeeCombustionPlants, TheEditorRefusesWhatIsNotANumberAndStoresFactorsPerFuelUnit)
{
    StartIn(2025);
    auto *list = OpenTab<TFeeBigCauldronListFrame>(S("Kotły (wskaźniki)"), S("Kotły"));
    ASSERT_NE(list, nullptr);
    // The cell is clicked first because the edit button works on the list's selected plant. The
    // row is looked up by id, so the order of the list does not matter.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, Boilerhouse), 1);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeBigCauldronFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FFuelType->currentText(), S("gazowe"));
    EXPECT_FALSE(editor->FFuelType->isEnabled()); // a stored plant keeps its fuel
    // Ash is asked for solid fuel and not for gas; the test of a new plant below sees the field
    // appear once "stałe" is chosen.
    EXPECT_TRUE(editor->FAsh->isHidden());

    struct TCase
    {
        QLineEdit *field;
        QString typed, message;
    };
    // The rows cover an empty name given as a blank, an empty source name, a text that is no
    // number, and a number with a point where the decimal comma is required. The last two have
    // different messages, so the user learns which mistake was made.
    const TCase refused[] = {
        {editor->FName, S(" "), S("Należy wprowadzić nazwę kotła")},
        {editor->FSourceName, S(""), S("Należy wprowadzić skróconą nazwę źródła")},
        {editor->FPower, S("abc"),
         S("Pole <sel>Nominalna moc cieplna urządzenia [MW]</sel> musi zawierać liczbę, np. 12,5")},
        {editor->FCalorificValue, S("1.5"),
         S("W polu <sel>Wartość opałowa</sel> część dziesiętną oddziela się przecinkiem, np. 1,5")},
    };
    for (const TCase &c : refused) {
        // The old text is kept and put back after each refusal, so that a save has just one wrong
        // field and the message can be tied to it. TypePolish restores it because the names hold
        // letters such as "ł".
        const QString was = c.field->text();
        Type(c.field, c.typed);
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), c.message) << c.typed.toStdString();
        TypePolish(c.field, was);
    }
    // After four refused saves the stored name is unchanged and the substance line is still there,
    // so a refusal leaves no partial write behind.
    EXPECT_EQ(CommittedText(S(R"(SELECT "name" FROM "fee_emission_tech_plant" WHERE "id"=%1)").arg(Boilerhouse)),
              S("Kotłownia"));
    EXPECT_EQ(
        Number(
            S(R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_to_source" WHERE "id"=%1 AND "deleted"=0)").arg(GasLine)),
        1);

    // 35000 kJ/m3 x 5 g/GJ: 175 kg per 10^6 m3.
    Type(editor->FCalorificValue, S("35000"));
    // The comma is the decimal mark on the screen; the value reaches the database as 1.25.
    Type(editor->FPower, S("1,25"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The line held 150 from a calorific value of 30000, so 175 shows that saving the source
    // recalculated its line too. The cast fixes the number of decimals, which lets the value be
    // compared as text.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("rate" AS NUMERIC(12,4)) FROM "fee_emission_tech_sub_to_source" )"
                              R"(WHERE "id"=%1)")
                                .arg(GasLine)),
              S("175.0000"));
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("power" AS NUMERIC(12,4)) FROM "fee_emission_tech_plant" WHERE "id"=%1)")
                                .arg(Boilerhouse)),
              S("1.2500"));
}

TEST_F(FeeCombustionPlants, ANewSolidFuelPlantTypedInIsStoredWithItsSource)
{
    StartIn(2025);
    auto *list = OpenTab<TFeeBigCauldronListFrame>(S("Kotły (wskaźniki)"), S("Kotły"));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeBigCauldronFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FFuelType->isEnabled());
    TypePolish(editor->FName, S("Kocioł węglowy"));
    Type(editor->FSourceName, S("K-2"));
    // Both names are filled in but no department, so this save gets past the checks of the names
    // and stops at the department.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać oddział"));
    editor->FDepartment->setFocus();
    QTest::keyClick(editor->FDepartment, Qt::Key_Down);
    editor->FFuelType->setFocus();
    // The fuel box starts with nothing chosen, so one Down lands on its first entry. That entry
    // has index 0 and is stored as fuel type 1.
    QTest::keyClick(editor->FFuelType, Qt::Key_Down); // "stałe"
    EXPECT_EQ(editor->FFuelType->currentText(), S("stałe"));
    EXPECT_FALSE(editor->FAsh->isHidden());
    // The unit was not typed: choosing the fuel set it, and it is stored with the source below.
    EXPECT_EQ(editor->FEntity->text(), S("Mg"));
    Type(editor->FCalorificValue, S("25000"));
    Type(editor->FAsh, S("12,5"));
    Type(editor->FSulfur, S("0,8"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The join proves that the plant and its source were stored together and linked. In the
    // expected text 2 is the kind of a boiler and 1 the fuel type, while "12,5" has become 12.50.
    EXPECT_EQ(CommittedText(S(R"(SELECT p."name" || '|' || p."kind" || '|' || s."name" || '|' || s."fuel_type" )"
                              R"(|| '|' || s."entity" || '|' || CAST(s."ash" AS NUMERIC(8,2)) || '|' || )"
                              R"(CAST(s."calorific_value" AS NUMERIC(12,1)) FROM "fee_emission_tech_plant" p JOIN )"
                              R"("fee_emission_tech_sources" s ON s."fee_emission_tech_plant_id"=p."id" WHERE )"
                              R"(p."company_id"=%1 AND p."name"='Kocioł węglowy')")
                                .arg(Company)),
              S("Kocioł węglowy|2|K-2|1|Mg|12.50|25000.0"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    // The list shows the new plant next to the fixture's one after the editor closes, without
    // being opened again.
    EXPECT_EQ(Rows(*list).size(), 2);
}

TEST_F(FeeCombustionPlants, PermitsAreTakenFromTheDecisionListAndOnlyTheirLinksGo)
{
    constexpr int Permit = 940051, Other = 940052;
    // Both permits belong to the company and have no expiry date. They are written before the
    // program starts and are linked to no plant yet.
    for (const auto &[id, sign] : {std::pair{Permit, "PE-1/2021"}, std::pair{Other, "PE-2/2023"}})
        Execute({S(R"(INSERT INTO "fee_decision" ("id", "company_id", "sign", "organization", "create_date", )"
                   R"("from_date", "expire_date", "kind") VALUES (%1, %2, '%3', 'Starosta', '2021-01-04 00:00:00', )"
                   R"('2021-02-01 00:00:00', NULL, 0))")
                     .arg(id)
                     .arg(Company)
                     .arg(S(sign))});
    StartIn(2025);
    auto *list = OpenTab<TFeeBigCauldronListFrame>(S("Kotły (wskaźniki)"), S("Kotły"));
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, Boilerhouse), 1);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeBigCauldronFrame>();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor->Pager, S("Pozwolenia"));
    TElementGrid *grid = editor->FeeDecisionGrid;
    EXPECT_TRUE(grid->isHidden()); // no permit required yet
    // The click is aimed at the mark near the left edge, because the middle of a wide check box
    // can lie outside its mark and text, where a click does nothing.
    QTest::mouseClick(editor->FDecisionRequired, Qt::LeftButton, {},
                      QPoint(6, editor->FDecisionRequired->height() / 2));
    ASSERT_FALSE(grid->isHidden());
    // In this grid a permit can be added or removed but not edited: the plant holds links to
    // permits, not the permits themselves.
    EXPECT_TRUE(grid->EditBtn->isHidden());
    // The inner select sorts the ids, so the text does not depend on the order in which the links
    // were made.
    const auto links = [this] {
        return CommittedText(S(R"(SELECT LIST("decision_id", ',') FROM (SELECT "decision_id" FROM )"
                               R"("fee_emission_tech_plant_to_dec" WHERE "plant_id"=%1 ORDER BY "decision_id"))")
                                 .arg(Boilerhouse));
    };
    // Adding opens the list of decisions as a chooser. The row is clicked before the choice
    // button, and the chosen permit returns to the editor, which is then on top again.
    const auto choose = [this, grid](int id) {
        QTest::mouseClick(grid->AddBtn, Qt::LeftButton);
        auto *chooser = TopFrameAs<TFeeDecisionListFrame>();
        ASSERT_NE(chooser, nullptr);
        chooser->BeanGridClickCell(GridRowOfId(*chooser->BeanGrid, id), 1);
        QTest::mouseClick(chooser->ChoseFeeDecisionBtn, Qt::LeftButton);
    };
    // The same permit chosen twice is listed once.
    for (int id : {Permit, Other, Permit})
        choose(id);
    ASSERT_EQ(TopFrameAs<TFeeBigCauldronFrame>(), editor);
    // Three choices leave two entries. The repeat is dropped in the grid, before any save, so the
    // link table cannot receive the same pair twice from it.
    EXPECT_EQ(grid->ShownElements().size(), 2u);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(links(), S("940051,940052"));
    EXPECT_EQ(
        CommittedText(S(R"(SELECT "decision_required" FROM "fee_emission_tech_plant" WHERE "id"=%1)").arg(Boilerhouse)),
        S("-1"));

    // "Usuń" asks, and the save drops the link while the permit stays.
    QTest::mouseClick(grid->DeleteBtn, Qt::LeftButton);
    // With nothing selected the button gives this message instead of the question, so no answer
    // has to be prepared for it.
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć decyzję na liście"));
    for (const TBeanPtr &shown : grid->ShownElements())
        if (shown->Id == Permit)
            grid->SelectElement(shown);
    // The answer is queued before the click, because the question is put and answered while the
    // click is being handled.
    answers << mrYes;
    QTest::mouseClick(grid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć decyzję?"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(links(), S("940052"));
    // Removing a permit here deletes its row in "fee_emission_tech_plant_to_dec"; the decision
    // itself stays and other plants can still use it.
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "fee_decision" WHERE "id"=%1)").arg(Permit)), 1);

    // No permit required: every link goes.
    QTest::mouseClick(editor->FDecisionRequired, Qt::LeftButton, {},
                      QPoint(6, editor->FDecisionRequired->height() / 2));
    EXPECT_TRUE(grid->isHidden());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The last link was not removed by hand: saving with the box unchecked dropped it. LIST over
    // no rows gives null, which is read here as an empty text.
    EXPECT_EQ(links(), QString());
}

TEST_F(FeeCombustionPlants, ADeviceTypedInServesALineAndBothAreStoredWithThePlant)
{
    StartIn(2025);
    auto *list = OpenTab<TFeeBigCauldronListFrame>(S("Kotły (wskaźniki)"), S("Kotły"));
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, Boilerhouse), 1);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeBigCauldronFrame>();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor->Pager, S("Urządzenia\nochronne"));
    QTest::mouseClick(editor->DeviceListGrid->AddBtn, Qt::LeftButton);
    auto *device = TopFrameAs<TFeePlantDeviceFrame>();
    ASSERT_NE(device, nullptr);
    TypePolish(device->FName, S("Cyklon"));
    QTest::mouseClick(device->SaveBeanBtn, Qt::LeftButton);
    // Saving the device closes its editor and returns to the plant's, where the device is listed.
    // This comes before the substance line, since the line's device box offers the devices of this
    // plant.
    ASSERT_EQ(TopFrameAs<TFeeBigCauldronFrame>(), editor);
    ASSERT_EQ(editor->DeviceListGrid->ShownElements().size(), 1u);

    ClickTab(editor->Pager, S("Emitowane\nsubstancje"));
    // The column shows the unit of the factor as it was entered, per energy, although the line
    // also keeps a rate per unit of fuel.
    EXPECT_EQ(editor->SubstanceGrid->Grid->Model->CellText(0, 4), S("g/GJ"));
    QTest::mouseClick(editor->SubstanceGrid->EditBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć źródło na liście"));
    Select(*editor->SubstanceGrid, GasLine);
    QTest::mouseClick(editor->SubstanceGrid->EditBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TFeePlantSubstanceFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->FCalculate->isHidden()); // a fuel's factor has its kind
    line->FDevice->setFocus();
    // The box starts without a device, and the only one it can offer is the one just typed in, so
    // one Down reaches it.
    QTest::keyClick(line->FDevice, Qt::Key_Down);
    ASSERT_EQ(line->FDevice->currentText(), S("Cyklon"));
    Type(line->FEfficacy, S("80"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeeBigCauldronFrame>(), editor);

    // The device a line uses cannot go.
    Select(*editor->DeviceListGrid, editor->DeviceListGrid->ShownElements().front()->Id);
    QTest::mouseClick(editor->DeviceListGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Nie można usunąć urządzenia przypisanego do substancji"));
    // The refusal keeps the device in the grid. Otherwise the line would point to a device that
    // the plant no longer has.
    ASSERT_EQ(editor->DeviceListGrid->ShownElements().size(), 1u);

    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The row comes back only if the line's device id equals the id under which the device was
    // stored, so the query checks the link as well as the two values.
    EXPECT_EQ(CommittedText(S(R"(SELECT d."name" || '|' || CAST(l."efficacy" AS NUMERIC(6,1)) FROM )"
                              R"("fee_emission_tech_sub_to_source" l JOIN "fee_emission_tech_device" d ON )"
                              R"(d."id"=l."fee_emission_tech_device_id" WHERE l."id"=%1)")
                                .arg(GasLine)),
              S("Cyklon|80.0"));
}

TEST_F(FeeCombustionPlants, AGroupOfTheSameFuelReplacesTheLinesAndIsStoredWithThePlant)
{
    // The heading is a level 1 node without a fuel, and the two groups hang under it at level 2.
    // One group is for fuel 3, like the fixture's boiler, the other for fuel 1.
    constexpr int Heading = 990301, GasGroup = 990302, CoalGroup = 990303;
    const auto group = [](int id, int parent, int level, const char *name, int fuel, const char *entity) {
        return S(R"(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", "defined_by", "name", )"
                 R"("description", "entity", "combustion", "fuel_type", "deleted") VALUES (%1, %2, %3, 1, '%4', )"
                 R"('Gaz ziemny', '%5', -1, %6, 0))")
            .arg(id)
            .arg(parent)
            .arg(level)
            .arg(S(name))
            .arg(S(entity))
            .arg(fuel);
    };
    // The line belongs to a group and to no source. Its rate and calorific rate start equal; the
    // flag, -1 for yes, tells that the figure is per energy and has to be converted when a source
    // takes it over.
    const auto line = [](int id, const char *rate, int groupId, bool calorific) {
        return S(R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id", "rate", "calorific_rate", )"
                 R"("fee_emission_tech_sub_id", "substance_group_id", "deleted", "efficacy", "ash", "sulfur", )"
                 R"("calorific") VALUES (%1, %2, %2, %3, %4, 0, 0, 0, 0, %5))")
            .arg(id)
            .arg(S(rate))
            .arg(Acrylonitrile)
            .arg(groupId)
            .arg(calorific ? -1 : 0);
    };
    // The gas group has "10^6*m3" and the update gives the source "10^6 m3": one unit in two
    // spellings, so the choice below also depends on the loose comparison of units.
    Execute({group(Heading, 0, 1, "Kotły testowe", 0, "Mg"), group(GasGroup, Heading, 2, "Gaz testowy", 3, "10^6*m3"),
             group(CoalGroup, Heading, 2, "Węgiel testowy", 1, "Mg"), line(990311, "5", GasGroup, true),
             line(990312, "7", CoalGroup, false),
             S(R"(UPDATE "fee_emission_tech_sources" SET "entity"='10^6 m3' WHERE "id"=940012)")});
    StartIn(2025);
    auto *list = OpenTab<TFeeBigCauldronListFrame>(S("Kotły (wskaźniki)"), S("Kotły"));
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, Boilerhouse), 1);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeBigCauldronFrame>();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor->Pager, S("Emitowane\nsubstancje"));
    EXPECT_EQ(editor->FSubstanceGroup->text(), S("-"));

    // A refused choice leaves the chooser on top, so the button is clicked only when the chooser
    // is not already there. That lets the three calls below follow each other whatever the
    // previous one ended with.
    const auto choose = [this, editor](int id) {
        if (!TopFrameAs<TFeeSubstanceGroupChoiseFrame>())
            QTest::mouseClick(editor->ChoseGroupBtn, Qt::LeftButton);
        auto *chooser = TopFrameAs<TFeeSubstanceGroupChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItemIterator it(chooser->ElementTree); *it && !node; ++it)
            if (const TFeeSubstanceGroupPtr g = chooser->GroupOf(*it); g && g->Id == id)
                node = *it;
        ASSERT_NE(node, nullptr);
        // The group sits under its heading, which has to be open before the item has a rectangle
        // to click.
        for (QTreeWidgetItem *above = node->parent(); above; above = above->parent())
            above->setExpanded(true);
        chooser->ElementTree->scrollToItem(node);
        QTest::mouseClick(chooser->ElementTree->viewport(), Qt::LeftButton, {},
                          chooser->ElementTree->visualItemRect(node).center());
        QTest::mouseClick(chooser->SelectButton, Qt::LeftButton);
    };
    // A coal group does not fit a gas boiler; the chooser stays.
    choose(CoalGroup);
    EXPECT_EQ(LastMessage(), S("Rodzaj paliwa w wybranej grupie wskaźników musi być taki sam jak w instalacji"));
    ASSERT_NE(TopFrameAs<TFeeSubstanceGroupChoiseFrame>(), nullptr);
    // Refusing the replacement keeps the lines and the chooser.
    answers << mrNo;
    choose(GasGroup);
    EXPECT_EQ(LastMessage(), S("Istniejące emitowane substancje w źródle zostaną zastąpione. Kontynuować?"));
    // The answer "no" goes back to the chooser, so another group can be taken; the lines are
    // replaced only after the "yes" that follows.
    ASSERT_NE(TopFrameAs<TFeeSubstanceGroupChoiseFrame>(), nullptr);
    answers << mrYes;
    choose(GasGroup);
    ASSERT_EQ(TopFrameAs<TFeeBigCauldronFrame>(), editor);
    EXPECT_EQ(editor->FSubstanceGroup->text(), S("Gaz testowy"));
    // The comment of the source is filled from the description of the group.
    EXPECT_EQ(editor->FComment->text(), S("Gaz ziemny"));
    ASSERT_EQ(editor->SubstanceGrid->ShownElements().size(), 1u);
    // A line taken from the group has a negative id until it is stored, which tells it from the
    // lines that already have a row.
    EXPECT_LT(editor->SubstanceGrid->ShownElements().front()->Id, 0);

    Type(editor->FCalorificValue, S("35000"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The old line is kept with "deleted" at -1 and its rate of 150, and sorts first because -1
    // comes before 0. The new line has 35000 x 5 / 1000 = 175, so it was converted with the
    // calorific value typed after the group was chosen. Its generated id is not known beforehand,
    // so the expected text takes the highest id in the table.
    EXPECT_EQ(
        CommittedText(S(R"(SELECT LIST("id" || ':' || "deleted" || ':' || CAST("rate" AS NUMERIC(12,2)), ' ') )"
                        R"(FROM (SELECT * FROM "fee_emission_tech_sub_to_source" WHERE )"
                        R"("fee_emission_tech_source_id"=940012 ORDER BY "deleted", "id"))")),
        CommittedText(S(R"(SELECT '%1:-1:150.00 ' || MAX("id") || ':0:175.00' FROM "fee_emission_tech_sub_to_source")")
                          .arg(GasLine)));
    EXPECT_EQ(CommittedText(S(R"(SELECT "substance_group_id" || '|' || "comment" FROM "fee_emission_tech_sources" )"
                              R"(WHERE "id"=940012)")),
              S("990302|Gaz ziemny"));
}

TEST_F(FeeCombustionPlants, AnAirConditioningLineIsChosenFromTheCatalogueTypedInAndRemoved)
{
    constexpr int Freon = 990201, Dust = 990202;
    // MATCHING on the id writes the row whether or not it exists already. The two flags are
    // opposites: a substance of air conditioning is not one of combustion, which gives the chooser
    // one to offer and one to leave out.
    const auto substance = [](int id, const char *description, bool air) {
        return S(R"(UPDATE OR INSERT INTO "fee_emission_tech_sub" ("id", "parent_id", "level", "group", )"
                 R"("sludge_group", "code", "description", "air_condition", "mg", "combustion", "deleted") )"
                 R"(VALUES (%1, 0, 0, 1, 0, '991', '%2', %3, 0, %4, 0) MATCHING ("id"))")
            .arg(id)
            .arg(S(description))
            .arg(air ? -1 : 0)
            .arg(air ? 0 : -1);
    };
    Execute({substance(Freon, "Freon testowy", true), substance(Dust, "Pył testowy", false)});
    PlantsIn(2025, 1, 1, 942101);
    // PlantsIn writes just the plant, so the source that the substance lines hang on is added here
    // by hand.
    Execute({S(R"(INSERT INTO "fee_emission_tech_sources" ("id", "fee_emission_tech_plant_id", "name", "entity", )"
               R"("mass", "mass_no_decision", "combustion", "fuel_type", "deleted") )"
               R"(VALUES (942111, 942101, 'Split', 'kg', 0, 0, 0, 0, 0))")});
    StartIn(2025);
    auto *list = OpenTab<TFeeAirConditionListFrame>(S("Klimatyzacja"), S("Klimatyzacje"));
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, 942101), 1);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeAirConditionFrame>();
    ASSERT_NE(editor, nullptr);
    ClickTab(editor->Pager, S("Emitowane\nsubstancje"));
    TElementGrid *grid = editor->SubstanceGrid;

    QTest::mouseClick(grid->AddBtn, Qt::LeftButton);
    auto *chooser = TopFrameAs<TEmissionTechSubstanceChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    // Only what occurs in air conditioning is offered.
    bool dustShown = false;
    // A node counts as offered only if it is not hidden, so the check holds whether the chooser
    // leaves the substance out of the tree or hides its node.
    for (QTreeWidgetItemIterator it(chooser->ElementTree); *it; ++it)
        if (const TFeeSubstancePtr s = chooser->SubstanceOf(*it); s && s->Id == Dust && !(*it)->isHidden())
            dustShown = true;
    EXPECT_FALSE(dustShown);
    ChooseSubstance(Freon);
    auto *line = TopFrameAs<TFeePlantSubstanceFrame>();
    ASSERT_NE(line, nullptr);
    // Without a fuel there is no choice between a factor per energy and one per unit, and no
    // protective device, so both fields are hidden; for the boiler's line they were used.
    EXPECT_TRUE(line->FCalculate->isHidden());
    EXPECT_TRUE(line->FDevice->isHidden());
    Type(line->FRate, S("0,75"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeeAirConditionFrame>(), editor);
    ASSERT_EQ(grid->Grid->Model->ShownCount(), 1);
    EXPECT_EQ(grid->Grid->Model->CellText(0, 1), S("Freon testowy"));
    // The unit is the emitted kilogram per kilogram used, in place of the g/GJ of the boiler's
    // line.
    EXPECT_EQ(grid->Grid->Model->CellText(0, 4), S("kg/kg"));

    // The same substance again is refused in the chooser.
    QTest::mouseClick(grid->AddBtn, Qt::LeftButton);
    ChooseSubstance(Freon);
    EXPECT_EQ(LastMessage(), S("Wybrana substancja została już dodana"));
    // The chooser stays after the refusal so that another substance can be picked; the test has to
    // go back itself to reach the editor.
    chooser = TopFrameAs<TEmissionTechSubstanceChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->BackButton, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeeAirConditionFrame>(), editor);

    // The rate and the deleted flag are read together, so one text tells a live line, "0.75/0",
    // from a removed one, "0.75/-1".
    const auto stored = [this] {
        return CommittedText(S(R"(SELECT LIST(CAST("rate" AS NUMERIC(8,2)) || '/' || "deleted") FROM )"
                               R"("fee_emission_tech_sub_to_source" WHERE "fee_emission_tech_source_id"=942111)"));
    };
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(stored(), S("0.75/0"));

    // The id is read from the grid after the save, not kept from before it, because storing the
    // line may have given it a new one.
    Select(*grid, grid->ShownElements().front()->Id);
    answers << mrYes;
    QTest::mouseClick(grid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć substancję?"));
    // The line leaves the grid at once, but its row changes only with the save that follows; then
    // it is marked and not erased.
    EXPECT_EQ(grid->Grid->Model->ShownCount(), 0);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(stored(), S("0.75/-1"));
}

TEST_F(FeeCombustionPlants, ARefusedSaveKeepsTheListsPlantAndDeletingAsksWithItsName)
{
    StartIn(2025);
    auto *list = OpenTab<TFeeBigCauldronListFrame>(S("Kotły (wskaźniki)"), S("Kotły"));
    ASSERT_NE(list, nullptr);
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, Boilerhouse), 1);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeBigCauldronFrame>();
    ASSERT_NE(editor, nullptr);
    // A new source name with a power that is no number: refused, and closing without saving.
    Type(editor->FSourceName, S("Kociol nowy"));
    // The point makes the power invalid, so the save is refused while the new source name, valid
    // by itself, is already in its field.
    Type(editor->FPower, S("1.5"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // Closing with changes that were not saved asks a question; "no" drops them and the editor
    // goes away.
    answers << mrNo;
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeeBigCauldronFrame>(), nullptr);
    // The list's own plant is looked at, not the database: values read from the fields before the
    // refusal must not have stayed in the object that the list shows. The cast is not checked at
    // run time and relies on this list holding fee plants.
    const TFeePlantPtr plant = std::static_pointer_cast<TFeePlant>(list->ListBeanWithId(Boilerhouse));
    ASSERT_TRUE(plant && !plant->sources.empty());
    EXPECT_EQ(plant->sources.front()->name.text(), S("Kocioł gazowy"));

    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, Boilerhouse), 1);
    answers << mrYes;
    QTest::mouseClick(list->DeleteBeanBtn, Qt::LeftButton);
    // The question is searched in all the messages, because it need not be the last one once the
    // deletion has gone through.
    EXPECT_TRUE(messages.join('\n').contains(S("Czy na pewno usunąć kocioł <sel>Kotłownia</sel>?")));
    EXPECT_TRUE(Rows(*list).isEmpty());
    // The plant is gone from the grid and from the count, which takes rows marked deleted as
    // absent.
    EXPECT_EQ(PlantCount(2), 0);
}

TEST_F(FeeCombustionPlants, AnAirConditioningInstallationIsTypedInCheckedAndCopied)
{
    PlantsIn(2024, 1, 3, 942001);
    StartIn(2025);
    auto *list = OpenTab<TFeeAirConditionListFrame>(S("Klimatyzacja"), S("Klimatyzacje"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Rows(*list).isEmpty());
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeAirConditionFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FEntity->text(), S("kg"));

    struct TCase
    {
        QLineEdit *field;
        QString typed, message;
    };
    // Unlike the refused values of the boiler test, these entries are right and stay in place.
    // Each save gets one check further: the name is there but the source's name is missing, then
    // both are there and the department is missing.
    const TCase steps[] = {
        {editor->FName, S("Klimatyzator biura"), S("Należy wprowadzić nazwę źródła")},
        {editor->FSourceName, S("Split 1"), S("Należy wybrać oddział")},
    };
    for (const TCase &c : steps) {
        Type(c.field, c.typed);
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), c.message);
    }
    editor->FDepartment->setFocus();
    QTest::keyClick(editor->FDepartment, Qt::Key_Down);
    // With the department chosen, the amount is the next thing checked. Three faults have three
    // messages: no number, a point instead of the comma, and a number that is well formed but
    // negative.
    const std::pair<QString, QString> masses[] = {
        {S("abc"), S("Pole <sel>Zużycie</sel> musi zawierać liczbę, np. 12,5")},
        {S("1.5"), S("W polu <sel>Zużycie</sel> część dziesiętną oddziela się przecinkiem, np. 1,5")},
        {S("-2"), S("Pole <sel>Zużycie</sel> nie może być ujemne")},
    };
    for (const auto &[typed, message] : masses) {
        Type(editor->FMass, typed);
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), message);
    }
    // Five saves were refused up to here, two for missing entries and three for the amount, and
    // none of them stored a plant.
    EXPECT_EQ(PlantCount(1), 0);
    Type(editor->FMass, S("2,5"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // The period in the condition keeps out the three plants of 2024, so the row found is the one
    // typed in, joined to its source.
    EXPECT_EQ(CommittedText(S(R"(SELECT p."name" || '|' || p."entity" || '|' || CAST(p."mass" AS NUMERIC(8,2)) || )"
                              R"('|' || s."name" FROM "fee_emission_tech_plant" p JOIN "fee_emission_tech_sources" s )"
                              R"(ON s."fee_emission_tech_plant_id"=p."id" WHERE p."kind"=1 AND p."period_id"=%1)")
                                .arg(PeriodId(2025))),
              S("Klimatyzator biura|kg|2.50|Split 1"));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);

    CopyFrom(*list, S("2024"));
    EXPECT_EQ(LastMessage(), S("Przeniesiono 3 instalacje"));
    // One installation typed in and three copied make four. The copy takes plants of the list's
    // own kind, here 1, just as the boilers' list copied those of kind 2.
    EXPECT_EQ(Rows(*list).size(), 4);
}

} // namespace
