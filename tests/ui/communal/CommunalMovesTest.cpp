// Communal waste moved to another department for processing (342), opened
// from the communal card of "Sortownia Swarzędz" as a user does: the move and
// the entry it makes in the receiving department stored in one write, the
// checks in their order, and the data-entry lock of the department.
#include "CommunalEntryFixture.h"

#include "BeansUtils.h"
#include "GridUtils.h"
#include "KeoCommunalDepMoveOutUnit.h"
#include "KpoEntryParts.h"
#include "MainServicesUnit.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>

namespace {

// Each test drives the editor through its widgets and then reads the database, so a form that only
// looks right still fails. A test starts the program, takes a saved collection card, opens the
// move editor from it and calls Save, whose result is the refusal message, or an empty string once
// the move is stored. Holdings serves as a before-and-after fingerprint: refused or failed saves
// must leave it unchanged. The baseline has to be taken after the collection card exists and
// before the first Save, or the setup itself would show up as a difference.
class CommunalMovesTest : public CommunalEntryTest
{
protected:
    // The id of the department the combo lists as "Zakład Września". The stored rows are compared
    // with this id, the widgets with the name, so the two must stay a pair.
    static constexpr int Wrzesnia = 261002;

    // "Przesunięcie do przetworzenia" on the card: the editor of a new move.
    TKeoCommunalDepMoveOutFrame *NewMove(TCommunalKeoFrame &card)
    {
        return NewEntry<TKeoCommunalDepMoveOutFrame>(card, cebDepMoveProcessing);
    }
    // What a department holds: its live cards of 20 03 01, the entries on its
    // cards and their warehouse lines.
    QString Holdings(int department)
    {
        // RDB$DATABASE has one row, so the three counts come back as one string joined with '|'.
        // The first two are limited to the department, the third takes the whole warehouse line
        // table, so a line written for either side of a move changes the string. These are counts:
        // a row changed in place goes unnoticed.
        return Row(S(R"(SELECT (SELECT COUNT(*) FROM "keo" k JOIN "wastecode" w ON w."id"=k."wastecode_id" )"
                     R"(WHERE k."department_id"=%1 AND k."communal"=0 AND w."code"='20 03 01') || '|' || )"
                     R"((SELECT COUNT(*) FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" )"
                     R"(WHERE k."department_id"=%1) || '|' || (SELECT COUNT(*) FROM "warehouse_document_element") )"
                     R"(FROM RDB$DATABASE)")
                       .arg(department));
    }
};

TEST_F(CommunalMovesTest, AMoveToAnotherDepartmentIsStoredWithTheEntryAndTheCardItMakesThere)
{
    StartUrbanRural();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr) << messages.join(S(" | ")).toStdString();
    // Września's state before the editor is opened; it is compared again after the refused saves
    // further down.
    const QString before = Holdings(Wrzesnia);
    TKeoCommunalDepMoveOutFrame *editor = NewMove(*card);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Odpady przesunięte do przetwarzania"));
    EXPECT_EQ(CheckedIndex(editor->FMethodType), 0) << "in an installation first";
    EXPECT_TRUE(editor->FPlant->isVisibleTo(editor));
    EXPECT_FALSE(editor->FDepartment->isVisibleTo(editor));
    EXPECT_EQ(editor->FPlant->currentIndex(), -1) << "several installations: none chosen";
    EXPECT_TRUE(editor->FCommuneKind->button(0)->isVisibleTo(editor));
    EXPECT_TRUE(editor->FCommuneType->button(0)->isVisibleTo(editor)) << "20 03 01 of an urban-rural commune";

    // The checks in their order, each shown until it is met.
    EXPECT_EQ(Save(*editor), S("Należy podać masę"));
    // Typed with a decimal comma, as the form expects it; the database queries below give the same
    // mass back with a point, 2.5000.
    Retype(editor->FMass, S("2,5"));
    EXPECT_EQ(Save(*editor), S("Należy wybrać instalację, w której przetwarzamy odpady"));
    // The second method replaces the installation by a department. The installation check that has
    // just refused the save no longer applies, so the test can go on without choosing one.
    Click(editor->FMethodType, 1);
    EXPECT_FALSE(editor->FPlant->isVisibleTo(editor));
    ASSERT_TRUE(editor->FDepartment->isVisibleTo(editor));
    PickByKeys(editor->FDepartment, S("Zakład Września"));
    EXPECT_EQ(Items(editor->FKeo), QStringList{S("Nowa karta")}) << "Września keeps no card of 20 03 01";
    PickByKeys(editor->Stock->FWarehouse, S("Magazyn główny"));
    // With one warehouse chosen a single line would be written and stock would leave without
    // arriving, so the form wants a pair or nothing.
    EXPECT_EQ(Save(*editor), S("Należy wybrać oba magazyny albo nie wybierać żadnego"));
    PickByKeys(editor->FWarehouseOut, S("Magazyn Września"));
    Click(editor->FCommuneKind, 1);
    Click(editor->FCommuneType, 1);
    // Three saves have been refused by now: for the mass, the installation and the lone warehouse.
    EXPECT_EQ(Holdings(Wrzesnia), before) << "nothing stored by a refused save";

    EXPECT_EQ(Save(*editor), QString());
    EXPECT_TRUE(Toasts().contains(S("Dane zostały zapisane")));
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // The plant is NULL for a move to a department, and in SQL a NULL operand turns the whole ||
    // chain into NULL; COALESCE makes it 0. The row reads type 19, 2.5 given, method 1, no plant,
    // the receiving department, then the two commune choices clicked above, both index 1.
    EXPECT_EQ(Row(S(R"(SELECT "type" || '|' || CAST("given_mass" AS NUMERIC(9, 4)) || '|' || "method_type" || '|' || )"
                    R"(COALESCE("plant_id", 0) || '|' || "department_id" || '|' || "commune_kind" || '|' || )"
                    R"("commune_type" FROM "keo_element" WHERE "id"=%1)")
                      .arg(id)),
              S("19|2.5000|1|0|%1|1|1").arg(Wrzesnia));
    // The move points at its counterpart through this column. The assertion below stops the test
    // if the link is missing, as the later queries put this id straight into their SQL.
    const QString moved = Row(S(R"(SELECT "moved_to_id" FROM "keo_element" WHERE "id"=%1)").arg(id));
    ASSERT_FALSE(moved.isEmpty());
    // The counterpart on Września's new ordinary card, from the sending department and its commune.
    EXPECT_EQ(Row(S(R"(SELECT e."type" || '|' || CAST(e."received_mass" AS NUMERIC(9, 4)) || '|' || )"
                    R"(e."department_id" || '|' || e."commune_id" || '|' || k."department_id" || '|' || k."communal" )"
                    R"(FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" WHERE e."id"=%1)")
                      .arg(moved)),
              S("20|2.5000|%1|2791|%2|0").arg(Department).arg(Wrzesnia));
    // Both warehouse lines: out of the collection card, into Września's warehouse.
    EXPECT_EQ(Row(S(R"(SELECT LIST(w."origin" || ':' || h."name" || ':' || CAST(w."mass" AS NUMERIC(9, 4)), ',') )"
                    R"(FROM (SELECT * FROM "warehouse_document_element" WHERE "keo_element_id" IN (%1, %2) )"
                    R"(ORDER BY "origin") w JOIN "warehouse" h ON h."id"=w."warehouse_id")")
                      .arg(id)
                      .arg(moved)),
              S("42:Magazyn główny:2.5000,43:Magazyn Września:2.5000"));
    EXPECT_EQ(Items(editor->FKeo).size(), 1);
    EXPECT_NE(editor->FKeo->currentText(), S("Nowa karta")) << "the combo shows the card made";
    for (QWidget *fixed : std::initializer_list<QWidget *>{editor->FDepartment, editor->FKeo})
        EXPECT_FALSE(fixed->isEnabled()) << "the target of a stored move stays";

    // Saved again: both entries change, no second card is made.
    Retype(editor->FMass, S("1,75"));
    EXPECT_EQ(Save(*editor), QString());
    // The mass sits in a different column on each side, so the COALESCE sum adds both: 1.75 + 1.75
    // = 3.5. A counterpart left at its old 2.5 would give 4.25.
    EXPECT_EQ(Row(S(R"(SELECT CAST(SUM(COALESCE("given_mass", 0) + COALESCE("received_mass", 0)) AS NUMERIC(9, 4)) )"
                    R"(FROM "keo_element" WHERE "id" IN (%1, %2))")
                      .arg(id)
                      .arg(moved)),
              S("3.5000"));
    // Communal and ordinary cards are both counted here, so a result of 1 means the second save
    // reused the card made by the first.
    EXPECT_EQ(Row(S(R"(SELECT COUNT(*) FROM "keo" k JOIN "wastecode" w ON w."id"=k."wastecode_id" )"
                    R"(WHERE k."department_id"=%1 AND k."period_id"=%2 AND w."code"='20 03 01')")
                      .arg(Wrzesnia)
                      .arg(PeriodId(2018))),
              S("1"));

    // The card lists the move with the receiving department's name.
    MainServices().CloseChildFrame();
    ASSERT_EQ(TopFrameAs<TCommunalKeoFrame>(), card);
    const TKeoElementPtr listed = BeanWithId(card->Card->entries, id);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->given_card.text(), S("Zakład Września"));

    // Opened again from the card's list: the stored pair as it was saved.
    const int row = GridRowOfId(*card->KeoElementListGrid, id);
    ASSERT_GT(row, 0);
    card->SelectEntryRow(row);
    QTest::mouseClick(card->EditKeoElementBtn, Qt::LeftButton);
    // The first editor has been closed, so the pointer is taken anew; the old one must not be used
    // past this point.
    editor = TopFrameAs<TKeoCommunalDepMoveOutFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(CheckedIndex(editor->FMethodType), 1);
    EXPECT_EQ(editor->FDepartment->currentText(), S("Zakład Września"));
    EXPECT_FALSE(editor->FDepartment->isEnabled());
    EXPECT_EQ(editor->FMass->value(), 1.75);
    EXPECT_EQ(CheckedIndex(editor->FCommuneType), 1);
    EXPECT_EQ(editor->Stock->FWarehouse->currentText(), S("Magazyn główny"));
    EXPECT_EQ(editor->FWarehouseOut->currentText(), S("Magazyn Września"));
    // Filling the widgets from the stored pair must not count as an edit.
    EXPECT_FALSE(editor->HasChanges());
    // Without warehouses both lines go.
    PickByKeys(editor->Stock->FWarehouse, S("Brak"));
    // The pair rule holds for removal too: clearing one of the two warehouses is refused just like
    // choosing one.
    EXPECT_EQ(Save(*editor), S("Należy wybrać oba magazyny albo nie wybierać żadnego"));
    PickByKeys(editor->FWarehouseOut, S("Brak"));
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_EQ(Save(*editor), QString());
    // The filter on "deleted" accepts lines that are kept but marked as deleted; what matters is
    // that neither entry has a live one.
    EXPECT_EQ(Row(S(R"(SELECT COUNT(*) FROM "warehouse_document_element" WHERE "keo_element_id" IN (%1, %2) )"
                    R"(AND "deleted"=0)")
                      .arg(id)
                      .arg(moved)),
              S("0"));
}

TEST_F(CommunalMovesTest, AMoveWhoseLastRowFailsLeavesNothingAndIsSavedOnceTheDatabaseTakesIt)
{
    StartUrbanRural();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    // The database refuses the move-out itself, the last row of the write.
    Execute({S(R"(CREATE EXCEPTION "test_move_refused" 'the move is refused')"),
             S(R"(CREATE TRIGGER "test_refuse_move" FOR "keo_element" BEFORE INSERT AS BEGIN )"
               R"(IF (NEW."type" = 19 AND NEW."given_mass" = 3) THEN EXCEPTION "test_move_refused"; END)")});
    // Taken for the own department this time, since the chosen installation belongs to it and the
    // new card would appear there.
    const QString own = Holdings(Department);
    TKeoCommunalDepMoveOutFrame *editor = NewMove(*card);
    ASSERT_NE(editor, nullptr);
    // Into the granulator of the own department, which keeps no ordinary card of 20 03 01.
    PickByKeys(editor->FPlant, S("Linia granulacji tworzyw sztucznych"));
    EXPECT_EQ(Items(editor->FKeo), QStringList{S("Nowa karta")});
    Retype(editor->FMass, S("3"));
    PickByKeys(editor->Stock->FWarehouse, S("Magazyn główny"));
    PickByKeys(editor->FWarehouseOut, S("Plac składowy"));
    // The text after the prefix comes from the failure itself, so just the beginning is compared.
    const QString message = Save(*editor);
    EXPECT_TRUE(message.startsWith(S("Błąd zapisu danych: "))) << message.toStdString();
    EXPECT_EQ(Holdings(Department), own) << "no card, counterpart or warehouse line left";
    // The bean must not keep an id from the undone write, or the next save would treat the move as
    // already stored. The editor also stays open, with its choices intact.
    EXPECT_EQ(editor->Bean()->Id, 0);
    EXPECT_EQ(TopFrameAs<TKeoCommunalDepMoveOutFrame>(), editor);

    // Nothing but the mass is typed again: installation and warehouses must have survived the
    // failure.
    Retype(editor->FMass, S("3,5"));
    EXPECT_EQ(Save(*editor), QString());
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // The inner joins return no row if the link or the counterpart's card is missing. Expected are
    // method 0, the installation, and the same department on both sides, as the move stays inside
    // it.
    EXPECT_EQ(Row(S(R"(SELECT e."method_type" || '|' || e."plant_id" || '|' || e."department_id" || '|' || )"
                    R"(m."type" || '|' || k."department_id" FROM "keo_element" e JOIN "keo_element" m ON )"
                    R"(m."id"=e."moved_to_id" JOIN "keo" k ON k."id"=m."keo_id" WHERE e."id"=%1)")
                      .arg(id)),
              S("0|216001|%1|20|%1").arg(Department));
}

TEST_F(CommunalMovesTest, AMoveDatedBeforeTheDepartmentsLockIsRefused)
{
    // The move falls in 2018, the day after which the lock begins being 2019-01-01, so its date is
    // too early.
    StartUrbanRural(S("2019-01-01"));
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    const QString own = Holdings(Department);
    TKeoCommunalDepMoveOutFrame *editor = NewMove(*card);
    ASSERT_NE(editor, nullptr);
    PickByKeys(editor->FPlant, S("Linia granulacji tworzyw sztucznych"));
    // Installation and mass are filled in so that the earlier checks pass and the lock alone can
    // refuse the save.
    Retype(editor->FMass, S("1"));
    EXPECT_TRUE(Save(*editor).startsWith(S("Wprowadzanie danych w ewidencji jest dostępne od dnia ")));
    EXPECT_EQ(Holdings(Department), own);
    EXPECT_EQ(editor->Bean()->Id, 0);
}

TEST_F(CommunalMovesTest, TheOnlyInstallationOfTheCompanyIsChosenForANewMove)
{
    // Done before the start, so that the program never sees the other installations. The subquery
    // keeps the change to this company's departments.
    Execute({S(R"(UPDATE "plant" SET "deleted"=-1 WHERE "id"<>216001 AND "department_id" IN )"
               R"((SELECT "id" FROM "department" WHERE "company_id"=%1))")
                 .arg(Company)});
    StartUrbanRural();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    TKeoCommunalDepMoveOutFrame *editor = NewMove(*card);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FPlant->currentText(), S("Linia granulacji tworzyw sztucznych"));
    EXPECT_EQ(Items(editor->FKeo), QStringList{S("Nowa karta")}) << "its department's cards follow";
    Retype(editor->FMass, S("0,5"));
    EXPECT_EQ(Save(*editor), QString());
    // The combo was never touched by the test; the stored id proves that the preselected
    // installation reaches the entry and is not merely displayed.
    EXPECT_EQ(Row(S(R"(SELECT "plant_id" FROM "keo_element" WHERE "id"=%1)").arg(editor->Bean()->Id)), S("216001"));
}

} // namespace
