// The user's substance groups of "Katalog substancji" › "Grupy substancji":
// a group made anew and one changed in the group editor, their lines chosen
// in the catalogue and their factors typed in the line editor, stored by the
// group's one save.
#include "FeeScreenFixture.h"

#include "FeeMenuUnits.h"
#include "FeeSubstanceGroupUnit.h"
#include "FeeSubstanceListUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

// Two substances of a base entry, and a group of the user's (not burning
// fuels, per Mg) with a line of each.
constexpr int GroupBase = 990500;
constexpr int Toluene = 990501;
constexpr int Xylene = 990502;
constexpr int DryerGroup = 990510;
// This id is lower than the xylene line's, and the last query of the second test sorts by id, so
// its expected text puts toluene first.
constexpr int TolueneLine = 990511;
constexpr int XyleneLine = 990512;

// Gives each test one stored group with two lines and a way to the list of groups. The tests work
// through the visible controls and then read the tables, so both the screen and the stored rows
// are checked.
class FeeGroupEditor : public FeeScreenTest
{
protected:
    // The base fixture is set up first, then the rows are inserted, and the program is started in
    // 2025 last, so the group is already stored when a test opens the list.
    void SetUp() override
    {
        FeeScreenTest::SetUp();
        // Each arg() call fills the lowest marker still open, so the calls must stay in the order
        // of the VALUES list: id, rate, substance, group. The rate is passed as text with a
        // decimal point because it becomes an SQL literal. The five zeros leave the line
        // undeleted, with no efficacy and none of the three factor flags set.
        const auto line = [](int id, int substance, const char *rate) {
            return S(R"(INSERT INTO "fee_emission_tech_sub_to_source" ("id", "rate", "fee_emission_tech_sub_id", )"
                     R"("substance_group_id", "deleted", "efficacy", "ash", "sulfur", "calorific") )"
                     R"(VALUES (%1, %2, %3, %4, 0, 0, 0, 0, 0))")
                .arg(id)
                .arg(S(rate))
                .arg(substance)
                .arg(DryerGroup);
        };
        // The group gets fuel_type 2 although its combustion is 0. That odd pair is deliberate
        // data: the second test checks that a save keeps the fuel while its field is hidden.
        Execute({SubstanceRow(GroupBase, 0, 0, "Rozpuszczalniki testowe", "995"),
                 SubstanceRow(Toluene, GroupBase, 1, "Toluen", "995"),
                 SubstanceRow(Xylene, GroupBase, 1, "Ksylen", "995"),
                 S(R"(INSERT INTO "fee_emission_tech_sub_group" ("id", "parent_id", "level", "defined_by", "name", )"
                   R"("entity", "combustion", "fuel_type", "deleted") VALUES (%1, 130152, 2, 2, 'Suszarnia', 'Mg', )"
                   R"(0, 2, 0))")
                     .arg(DryerGroup),
                 line(TolueneLine, Toluene, "1.5"), line(XyleneLine, Xylene, "2")});
        StartIn(2025);
    }

    // Returns null when the menu page or the list is not of the expected type, so callers assert
    // on the result first. The tab has to be clicked before MadePageFrame, because the frame is
    // looked up by the pager's current index.
    TFeeSubstanceGroupListFrame *OpenGroups()
    {
        auto *menu = dynamic_cast<TFeeMenuFrame *>(OpenFromMenu(S("Opłaty (powietrze)"), S("Katalog substancji")));
        if (!menu)
            return nullptr;
        ClickTab(menu->MenuPager, S("Grupy substancji"));
        return dynamic_cast<TFeeSubstanceGroupListFrame *>(menu->MadePageFrame(menu->MenuPager->currentIndex()));
    }
};

// Runs from refused saves of the group, through refused factors of a line and a refused duplicate,
// to one save that stores both group and line. The same group editor stays open throughout, so
// values typed in an early step are still there later.
TEST_F(FeeGroupEditor, ANewGroupNeedsANameAndAUnitAndIsStoredWithItsLinesUnderTheBurningHeading)
{
    TFeeSubstanceGroupListFrame *list = OpenGroups();
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeSubstanceGroupFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Nowa grupa"));
    EXPECT_FALSE(editor->FFuelType->isVisibleTo(editor));

    // Also used for the factor table below, where name holds the typed factor and entity stays
    // empty and unread.
    struct TCase
    {
        const char *name;
        const char *entity;
        const char *message;
    };
    // Each case breaks one rule and keeps the other field valid, so the message shows which rule
    // refused the save. Two spaces count as no text.
    const TCase refused[] = {
        {"  ", "Mg", "Należy wprowadzić nazwę grupy"},
        {"Kotlownia gazowa", "  ", "Należy wprowadzić jednostkę zużycia"},
    };
    for (const TCase &c : refused) {
        Type(editor->FName, S(c.name));
        Type(editor->FEntity, S(c.entity));
        QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(c.message)) << c.name;
    }
    // Counted by the name of the second case, which passed the name check and failed on the unit,
    // so this shows that a refused save leaves no row behind.
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "fee_emission_tech_sub_group" WHERE "name"='Kotlownia gazowa')")), 0);

    // The blanks around the unit are there to be trimmed: the label, the grid and the stored row
    // below all show "tys. m3". The name is not typed again and stays "Kotlownia gazowa" from the
    // last refused case.
    Type(editor->FEntity, S(" tys. m3 "));
    editor->FCombustion->setFocus();
    QTest::keyClick(editor->FCombustion, Qt::Key_Space);
    ASSERT_TRUE(editor->FFuelType->isVisibleTo(editor));
    // The picked position is one less than the stored number: position 2 is gas, and the row read
    // after the save holds fuel_type 3.
    PickItem(editor->FFuelType, 2);
    ASSERT_EQ(editor->FFuelType->currentText(), S("gazowe"));

    // The line editor of a group burning fuels offers the factor's kind.
    QTest::mouseClick(editor->SubstanceListGrid->AddBtn, Qt::LeftButton);
    ChooseSubstanceTyped(S("tolu"), Toluene);
    auto *line = TopFrameAs<TFeeSubstanceGroupElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FSubstance->text(), S("Toluen"));
    // The label follows the unit typed in the group editor, even though the group has not been
    // saved yet.
    EXPECT_EQ(line->LRate->text(), S("Wskaźnik emisji [kg/tys. m3]"));
    EXPECT_TRUE(line->FCalculate->isVisibleTo(line));
    EXPECT_EQ(line->SaveBeanBtn->text(), S("Zatwierdź"));
    // A factor needs a decimal comma, a value other than zero and at most six decimals. Zero and
    // an empty field get the same message, while "0,1234567" fails for its seven decimals.
    const TCase factors[] = {
        {"abc", "", "Pole <sel>Wskaźnik emisji</sel> musi zawierać liczbę, np. 12,5"},
        {"1.5", "", "W polu <sel>Wskaźnik emisji</sel> część dziesiętną oddziela się przecinkiem, np. 1,5"},
        {"0", "", "Należy wprowadzić współczynnik"},
        {"", "", "Należy wprowadzić współczynnik"},
        {"0,1234567", "", "Pole <sel>Wskaźnik emisji</sel> może mieć najwyżej 6 miejsc po przecinku"},
    };
    for (const TCase &c : factors) {
        Type(line->FRate, S(c.name));
        QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
        EXPECT_EQ(LastMessage(), S(c.message)) << c.name;
        // A refusal must leave this same line editor on top, or the next case would be typed into
        // a frame that is no longer open. ASSERT ends the test at once in that case.
        ASSERT_EQ(TopFrameAs<TFeeSubstanceGroupElementFrame>(), line) << c.name;
    }
    Type(line->FRate, S("0,5"));
    // Position 2 is "*A", which ends up as -1 in the line's "ash" column, with "sulfur" left at 0.
    PickItem(line->FCalculate, 2);
    ASSERT_EQ(line->FCalculate->currentText(), S("*A"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeeSubstanceGroupFrame>(), editor);
    // The unit of the column is the stored one: none yet.
    EXPECT_EQ(ElementRows(*editor->SubstanceListGrid, {1, 3, 4}), QStringList{S("Toluen 0,5000 kg/")});

    // The same substance again is refused and the chooser stays.
    QTest::mouseClick(editor->SubstanceListGrid->AddBtn, Qt::LeftButton);
    // The first toluene line is not stored yet, so the check for duplicates has to look at the
    // lines held by the editor and not at the table.
    ChooseSubstanceTyped(S("tolu"), Toluene);
    EXPECT_EQ(LastMessage(), S("Wybrana substancja została już dodana"));
    ASSERT_NE(TopFrameAs<TEmissionTechSubstanceChoiseFrame>(), nullptr);
    QTest::mouseClick(TopFrameAs<TEmissionTechSubstanceChoiseFrame>()->BackButton, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeeSubstanceGroupFrame>(), editor);

    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Kotlownia gazowa"));
    EXPECT_EQ(ElementRows(*editor->SubstanceListGrid, {1, 3, 4}), QStringList{S("Toluen 0,5000 kg/tys. m3")});
    // A group burning fuels is placed under parent 130151, whereas the seeded group that burns
    // none sits under 130152. The ticked box is stored as -1.
    EXPECT_EQ(CommittedText(S(R"(SELECT "parent_id" || '/' || "level" || '/' || "defined_by" || '/' || "entity" || )"
                              R"('/' || "combustion" || '/' || "fuel_type" || '/' || "deleted" FROM )"
                              R"("fee_emission_tech_sub_group" WHERE "name"='Kotlownia gazowa')")),
              S("130151/2/2/tys. m3/-1/3/0"));
    // The new group's id is not known to the test, so the line is reached by a join on the group's
    // name. The cast makes the rate's text fixed: 0,5 reads as 0.50.
    EXPECT_EQ(
        CommittedText(S(
            R"(SELECT l."fee_emission_tech_sub_id" || '/' || CAST(l."rate" AS NUMERIC(9, 2)) || '/' || l."ash" || '/' || )"
            R"(l."sulfur" || '/' || l."deleted" FROM "fee_emission_tech_sub_to_source" l JOIN )"
            R"("fee_emission_tech_sub_group" g ON g."id"=l."substance_group_id" WHERE )"
            R"(g."name"='Kotlownia gazowa')")),
        S("%1/0.50/-1/0/0").arg(Toluene));

    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    const QList<int> rows = Rows(*list);
    ASSERT_EQ(rows.size(), 2);
    // Rows gives ids, and the order of the two is not assumed: the one that is not DryerGroup must
    // be the new group.
    EXPECT_EQ(Cell(*list, rows[0] == DryerGroup ? rows[1] : rows[0], 1), S("Kotlownia gazowa"));
}

// Mixes a changed line, a deleted stored line and a line both added and deleted, all pending in
// the editor until the single save near the end.
TEST_F(FeeGroupEditor, AStoredGroupLosesADeletedLineKeepsItsHiddenFuelAndStoresAChangedFactor)
{
    TFeeSubstanceGroupListFrame *list = OpenGroups();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(Rows(*list), QList<int>{DryerGroup});
    // The row has to be clicked first, since the edit button works on the selected group.
    list->BeanGridClickCell(GridRowOfId(*list->BeanGrid, DryerGroup), 1);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TFeeSubstanceGroupFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Suszarnia"));
    EXPECT_FALSE(editor->FFuelType->isVisibleTo(editor));
    EXPECT_EQ(ElementRows(*editor->SubstanceListGrid, {1, 3, 4}),
              (QStringList{S("Toluen 1,5000 kg/Mg"), S("Ksylen 2,0000 kg/Mg")}));
    TElementGrid &grid = *editor->SubstanceListGrid;

    // No line is selected yet, so delete and edit must both refuse with the same message.
    QTest::mouseClick(grid.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć substancję na liście"));
    QTest::mouseClick(grid.EditBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć substancję na liście"));

    // A group not burning fuels: no kind of factor; the unit typed is shown.
    Type(editor->FEntity, S("m3"));
    ClickElement(grid, 1, S("Ksylen"));
    QTest::mouseClick(grid.EditBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TFeeSubstanceGroupElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->FCalculate->isVisibleTo(line));
    EXPECT_EQ(line->LRate->text(), S("Wskaźnik emisji [kg/m3]"));
    EXPECT_EQ(line->FRate->text(), S("2,000000"));
    Type(line->FRate, S("2,25"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TFeeSubstanceGroupFrame>(), editor);
    // The column keeps the stored unit until the save.
    EXPECT_EQ(ElementRows(grid, {1, 3, 4}), (QStringList{S("Toluen 1,5000 kg/Mg"), S("Ksylen 2,2500 kg/Mg")}));

    ClickElement(grid, 1, S("Toluen"));
    // The answer is supplied before the click that raises the question. "No" must leave both lines
    // in place, and the second click needs an answer of its own.
    answers << mrNo;
    QTest::mouseClick(grid.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy usunąć substancję <sel>Toluen</sel>?"));
    EXPECT_EQ(ElementRows(grid, {1, 3, 4}).size(), 2);
    answers << mrYes;
    QTest::mouseClick(grid.DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(ElementRows(grid, {1, 3, 4}), QStringList{S("Ksylen 2,2500 kg/Mg")});

    // A line added and deleted before the save leaves no trace.
    QTest::mouseClick(grid.AddBtn, Qt::LeftButton);
    // Toluene can be chosen again here because its deleted line no longer counts as a duplicate,
    // although that line's row is still in the table.
    ChooseSubstanceTyped(S("tolu"), Toluene);
    line = TopFrameAs<TFeeSubstanceGroupElementFrame>();
    ASSERT_NE(line, nullptr);
    Type(line->FRate, S("3"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(ElementRows(grid, {1, 3, 4}).size(), 2);
    ClickElement(grid, 1, S("Toluen"));
    answers << mrYes;
    QTest::mouseClick(grid.DeleteBtn, Qt::LeftButton);
    ASSERT_EQ(ElementRows(grid, {1, 3, 4}).size(), 1);

    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(ElementRows(grid, {1, 3, 4}), QStringList{S("Ksylen 2,2500 kg/m3")});
    // The unit is now m3, while fuel_type is still 2 and the parent still 130152, so saving with
    // the fuel field hidden did not clear it.
    EXPECT_EQ(CommittedText(S(R"(SELECT "entity" || '/' || "combustion" || '/' || "fuel_type" || '/' || "parent_id" )"
                              R"(FROM "fee_emission_tech_sub_group" WHERE "id"=%1)")
                                .arg(DryerGroup)),
              S("m3/0/2/130152"));
    // LIST joins the rows of the sorted subquery with blanks, giving "990511:1.50:-1
    // 990512:2.25:0". The deleted line stays as a flagged row with its old factor, and the absence
    // of a third entry shows that the line added and deleted was not written.
    EXPECT_EQ(
        CommittedText(S(R"(SELECT LIST("id" || ':' || CAST("rate" AS NUMERIC(9, 2)) || ':' || "deleted", ' ') FROM )"
                        R"((SELECT "id", "rate", "deleted" FROM "fee_emission_tech_sub_to_source" WHERE )"
                        R"("substance_group_id"=%1 ORDER BY "id"))")
                          .arg(DryerGroup)),
        S("%1:1.50:-1 %2:2.25:0").arg(TolueneLine).arg(XyleneLine));
}

} // namespace
