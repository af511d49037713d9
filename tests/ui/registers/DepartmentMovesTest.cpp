// Moves of waste between departments: the move-out editor (140) in both of
// its modes, saved in one write with what it makes in the receiving
// department, and the view of an entry moved in (141).
#include "ZseieScreenFixture.h"

#include "BeansRegisters.h"
#include "KeoElementCommunalDepMoveInUnit.h"
#include "KpoEntryParts.h"
#include "UserInput.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Drives the editor for moves of waste between departments, and the views of entries moved in, and
// compares the screen with the committed rows. A move is stored as a pair: the sending entry
// points to the entry made in the receiving department through "moved_to_id", or through
// "moved_to_kezseie_coll_id" when equipment is moved by lines. The tests therefore read both sides
// after a save. NewMoveToWrzesnia prepares a new move in either mode, and TargetRows sums up the
// receiving side so that a failed save can be compared before and after.
class DepartmentMoves : public ZseieScreenTest
{
protected:
    static constexpr int MovedInForCollection = 261209; // kind 15, purpose 0
    static constexpr int ConcreteCard2018 = 261106;     // 9/2018/ZS, 17 01 01
    static constexpr int StoredZseieMove = 261212;      // two lines onto W/1/2018/Z of "Zakład Września"

    // A new move of 7/2018/ZS to "Zakład Września", which has no card of its code.
    TKeoElementDepMoveOutFrame *NewMoveToWrzesnia(bool zseie = false)
    {
        auto *editor = NewEntry<TKeoElementDepMoveOutFrame>(Card2018, kebDepMove);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return nullptr;
        // The mode is set before the department is chosen, because it decides which departments
        // are offered and which of the two card combos is shown.
        if (zseie)
            editor->FMovedToZseie->click();
        ChooseInCombo(editor->FDepartment, S("Zakład Września"));
        return editor;
    }
    // Returns all the entries in their order, so a comparison also catches one too many or a
    // changed order. A combo without items gives an empty list.
    static QStringList Items(const QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    // The cards, entries, KEZSEiE cards and entries and lines "Zakład Września" holds now.
    QString TargetRows()
    {
        // RDB$DATABASE is Firebird's table with a single row, used here to put five counts into
        // one text. Only the cards are limited to rows not deleted. The last two counts cover
        // their whole tables and not just this department, so a row left anywhere in them changes
        // the text.
        return Committed(
            S(R"(SELECT (SELECT COUNT(*) FROM "keo" WHERE "department_id"=%1 AND "deleted"=0) || '|' || )"
              R"((SELECT COUNT(*) FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" WHERE k."department_id"=%1) )"
              R"(|| '|' || (SELECT COUNT(*) FROM "kezseie" WHERE "department_id"=%1) || '|' || )"
              R"((SELECT COUNT(*) FROM "kezseie_collected") || '|' || (SELECT COUNT(*) FROM "zseie_element") )"
              R"(FROM RDB$DATABASE)")
                .arg(Wrzesnia));
    }
};

} // namespace

// Follows a new move through two saves: the first makes the card and the receiving entry, the
// second may only change what is already there.
TEST_F(DepartmentMoves, AMoveToADepartmentWithoutACardMakesItsNumberedCardAndTheEntry)
{
    TKeoElementDepMoveOutFrame *editor = NewMoveToWrzesnia();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(Items(editor->FDepartment).contains(S("Punkt ZSEiE Swarzędz"))) << "not the own department";
    // The department has no card of this code, so a new card is all the combo can offer.
    EXPECT_EQ(Items(editor->FKeo), QStringList{S("Nowa karta")});
    EXPECT_EQ(editor->FKeo->currentIndex(), 0) << "a single item is chosen";
    EXPECT_TRUE(editor->FKeZseie->isHidden());
    EXPECT_TRUE(editor->Lines->Panel->isHidden());
    editor->FDate->setDate(QDate(2018, 7, 1));
    editor->FMass->setValue(2);
    editor->FPart->setText(S("Partia 009"));
    Choose(editor->FPurpose, 1);
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_TRUE(Toasts().contains(S("Dane zostały zapisane")));
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // The link to the receiving entry is read from the database, since the queries below need its
    // id.
    const int moved = EntryText(id, S(R"("moved_to_id")")).toInt();
    ASSERT_GT(moved, 0);
    // In each entry of the pair "department_id" names the other side: the sending entry (14) holds
    // 261002, the receiver, and the receiving entry (15) below holds 261001, the sender.
    EXPECT_EQ(EntryText(id, S(R"("type" || '|' || CAST("given_mass" AS NUMERIC(9, 4)) || '|' || "department_id" )"
                              R"(|| '|' || "part" || '|' || "moved_to_zseie")")),
              S("14|2.0000|261002|Partia 009|0"));
    // The receiving department's card, numbered in its own numbering, holds the entry of the same day.
    EXPECT_EQ(
        EntryText(moved, S(R"("type" || '|' || CAST("received_mass" AS NUMERIC(9, 4)) || '|' || )"
                           R"(CAST("date" AS DATE) || '|' || "department_id" || '|' || "purpose" || '|' || "part")")),
        S("15|2.0000|2018-07-01|261001|1|Partia 009"));
    // Reads the card through the receiving entry, which proves that the entry lies on it. The card
    // belongs to 261002 and has the waste code of the sending card.
    EXPECT_EQ(Committed(S(R"(SELECT k."number" || '|' || k."department_id" || '|' || w."code" FROM "keo_element" e )"
                          R"(JOIN "keo" k ON k."id"=e."keo_id" JOIN "wastecode" w ON w."id"=k."wastecode_id" )"
                          R"(WHERE e."id"=%1)")
                            .arg(moved)),
              S("1/160213/2018|261002|16 02 13*"));
    EXPECT_EQ(Items(editor->FKeo), QStringList{S("1/160213/2018")}) << "the combo shows the new card";
    for (QWidget *fixed : std::initializer_list<QWidget *>{editor->FDepartment, editor->FKeo, editor->FMovedToZseie})
        EXPECT_FALSE(fixed->isEnabled()) << "the target of a stored move stays";

    // A changed date and mass change both entries.
    editor->FDate->setDate(QDate(2018, 7, 2));
    // The mass is entered once but stored twice, as given mass in one entry and as received mass
    // in the other; both must follow.
    editor->FMass->setValue(2.5);
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(EntryText(id, S(R"(CAST("date" AS DATE) || '|' || CAST("given_mass" AS NUMERIC(9, 4)))")),
              S("2018-07-02|2.5000"));
    EXPECT_EQ(EntryText(moved, S(R"(CAST("date" AS DATE) || '|' || CAST("received_mass" AS NUMERIC(9, 4)))")),
              S("2018-07-02|2.5000"));
    EXPECT_EQ(Committed(S(R"(SELECT COUNT(*) FROM "keo" k JOIN "wastecode" w ON w."id"=k."wastecode_id" )"
                          R"(WHERE k."department_id"=%1 AND k."period_id"=1000001 AND w."code"='16 02 13*')")
                            .arg(Wrzesnia)),
              S("1"))
        << "the second save makes no second card";
}

// The register's mass boxes (NewMassEdit) used to put 0 in place of a negative
// mass as it was typed: now it stays as typed, marked, and neither entry of a
// stored move changes.
TEST_F(DepartmentMoves, AMassTheBoxCannotTakeStaysAsTypedAndBothEntriesKeepTheirs)
{
    // Opens a stored move, so that there are two entries a wrongly accepted mass could damage.
    auto *editor = OpenEntry<TKeoElementDepMoveOutFrame>(MoveCard, StoredMove);
    ASSERT_NE(editor, nullptr);
    // Each entry of the pair uses one of the two mass columns, so the sum, with NULL taken as 0,
    // gives the mass of either kind. The second id, 261205, is the entry in the receiving
    // department. Ordering by id keeps the text the same from one reading to the next.
    const QString masses =
        S(R"(SELECT LIST(CAST(COALESCE("given_mass", 0) + COALESCE("received_mass", 0) AS NUMERIC(9, 4)), ' ') )"
          R"(FROM (SELECT * FROM "keo_element" WHERE "id" IN (%1, 261205) ORDER BY "id"))")
            .arg(StoredMove);
    const QString stored = Committed(masses);
    // Kept as the box shows it, so that exactly this text can be typed back at the end.
    const QString shown = editor->FMass->text();
    // One case for each reason to refuse: below the minimum, five decimals where four are allowed,
    // and a notation with an exponent.
    const struct
    {
        const char *typed;
        const char *reason;
    } cases[] = {
        {"-1,5", "najmniejsza dopuszczalna wartość to 0,0000."},
        {"1,23456", "dopuszczalne jest najwyżej 4 miejsca po przecinku."},
        {"1e3", "wpisz liczbę samymi cyframi, z przecinkiem przed częścią ułamkową (np. 12,5)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString message = S("Wartości „%1” nie można tu wpisać: %2").arg(S(c.typed), S(c.reason));
        // The text stays in the box as typed, and the tooltip gives the same message that the save
        // will show.
        TypeOverNumber(editor->FMass, S(c.typed));
        EXPECT_EQ(editor->FMass->text(), S(c.typed));
        EXPECT_EQ(editor->FMass->toolTip(), message);
        // The date changed too: the save is asked for, and refused.
        editor->FDate->setDate(QDate(2018, 3, 7));
        EXPECT_EQ(SaveMessage(*editor), message);
        EXPECT_EQ(editor->FMass->text(), S(c.typed));
        EXPECT_EQ(Committed(masses), stored);
    }
    // A text the box can take removes the mark: the tooltip is empty again.
    TypeOverNumber(editor->FMass, shown);
    EXPECT_TRUE(editor->FMass->toolTip().isEmpty());
}

// Leaving the editor and answering "Tak" saves as its save button does: a mass
// the box cannot take keeps the editor open, says why and stores nothing.
TEST_F(DepartmentMoves, LeavingWithARefusedMassAndSavingKeepsTheEditor)
{
    // The leave question appears only for an editor with changes, so the test first makes some and
    // checks that they count.
    auto *editor = OpenEntry<TKeoElementDepMoveOutFrame>(MoveCard, StoredMove);
    ASSERT_NE(editor, nullptr);
    const QString masses =
        S(R"(SELECT LIST(CAST(COALESCE("given_mass", 0) + COALESCE("received_mass", 0) AS NUMERIC(9, 4)), ' ') )"
          R"(FROM (SELECT * FROM "keo_element" WHERE "id" IN (%1, 261205) ORDER BY "id"))")
            .arg(StoredMove);
    const QString stored = Committed(masses);
    // The dry mass is a change the editor can take, next to the mass it cannot.
    TypeOverNumber(editor->FDryMass, S("0,1"));
    TypeOverNumber(editor->FMass, S("-1,5"));
    ASSERT_TRUE(editor->IsModified());
    // Clears older messages, so that the last one checked below can only come from leaving the
    // editor.
    messages.clear();
    answers = {mrYes};
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    // The single queued answer is used up, which shows that the question was really asked.
    EXPECT_TRUE(answers.isEmpty()) << "the leave question was asked";
    EXPECT_EQ(TopFrameAs<TKeoElementDepMoveOutFrame>(), editor);
    EXPECT_EQ(editor->FMass->text(), S("-1,5"));
    EXPECT_EQ(LastMessage(), S("Wartości „-1,5” nie można tu wpisać: najmniejsza dopuszczalna wartość to 0,0000."));
    EXPECT_EQ(Committed(masses), stored);
}

// Changes a stored move and then takes it out of both warehouses. The lists and labels are checked
// first, because the later steps rely on the move having been loaded in full.
TEST_F(DepartmentMoves, AStoredMoveKeepsItsTargetAndChangesBothEntries)
{
    auto *editor = OpenEntry<TKeoElementDepMoveOutFrame>(MoveCard, StoredMove);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FDepartment->currentText(), S("Zakład Września"));
    EXPECT_EQ(Items(editor->FKeo), QStringList({"W/1/2018", "W/2/2018"}));
    EXPECT_EQ(editor->FKeo->currentText(), S("W/1/2018")) << "the card of the entry it made";
    for (QWidget *fixed : std::initializer_list<QWidget *>{editor->FDepartment, editor->FKeo, editor->FMovedToZseie})
        EXPECT_FALSE(fixed->isEnabled());
    EXPECT_EQ(editor->Stock->FProductL->text(), S("Monitor LCD"));
    EXPECT_EQ(editor->Stock->FWarehouse->currentText(), S("Magazyn ZSEiE"));
    EXPECT_EQ(editor->FWarehouseTo->currentText(), S("Magazyn Września"));
    EXPECT_EQ(CheckedIndex(editor->FPurpose), 0);
    // Filling the fields from the stored entry must not count as a change by the user.
    EXPECT_FALSE(editor->HasChanges());

    editor->FMass->setValue(1.75);
    editor->FDate->setDate(QDate(2018, 3, 6));
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_EQ(SaveMessage(*editor), QString());
    // Checks the sending entry and the one it made with the same query. Each is joined to its own
    // warehouse line, so one text shows the date, the entry's mass, the line's mass and that the
    // line is still live.
    for (const int entry : {StoredMove, 261205})
        // The mass the entry's kind does not use stays NULL, as the fixture stored it.
        EXPECT_EQ(Committed(S(R"(SELECT CAST(e."date" AS DATE) || '|' || CAST(COALESCE(e."given_mass", 0) + )"
                              R"(COALESCE(e."received_mass", 0) AS )"
                              R"(NUMERIC(9, 4)) || '|' || CAST(w."mass" AS NUMERIC(9, 4)) || '|' || w."deleted" FROM )"
                              R"("keo_element" e JOIN "warehouse_document_element" w ON w."keo_element_id"=e."id" )"
                              R"(WHERE e."id"=%1)")
                                .arg(entry)),
                  S("2018-03-06|1.7500|1.7500|0"))
            << entry;
    EXPECT_FALSE(editor->HasChanges());

    // Without the target warehouse the entry made there loses its line.
    ChooseInCombo(editor->FWarehouseTo, S("Brak"));
    Search(editor->Stock->FSearchProduct, S("16 02 14"));
    editor->Stock->ClearProduct->click();
    // The source is cleared together with the target: a move with a source warehouse only is
    // refused, as the case "the code from a warehouse only" shows.
    ChooseInCombo(editor->Stock->FWarehouse, S("Brak"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    // The warehouse lines are not removed but flagged with -1, on the receiving and on the sending
    // side.
    EXPECT_EQ(Deleted(S("warehouse_document_element"), 261503), -1);
    EXPECT_EQ(Deleted(S("warehouse_document_element"), 261502), -1);
}

// Starts each case from a valid move and spoils one thing, so the message tells which check
// refused it. Cases with an empty message must be saved.
TEST_F(DepartmentMoves, TheChecksComeInTheirOrder)
{
    StartIn(2018);
    struct TCase
    {
        const char *name;
        std::function<void(TKeoElementDepMoveOutFrame &)> change;
        const char *message;
    };
    // Makes a step that chooses a source warehouse. It keeps only the pointer to the name, which
    // is enough because the names passed are string literals.
    const auto warehouse = [](const char *name) {
        return [name](TKeoElementDepMoveOutFrame &e) { ChooseInCombo(e.Stock->FWarehouse, S(name)); };
    };
    const TCase cases[] = {
        {"valid", [](TKeoElementDepMoveOutFrame &) {}, ""},
        {"no mass", [](TKeoElementDepMoveOutFrame &e) { e.FMass->setValue(0); }, "Masa musi być większa niż 0"},
        {"no department",
         [](TKeoElementDepMoveOutFrame &e) {
             // Setting the index from code does not emit activated(), which a user's choice does,
             // so the signal is sent by hand for the editor to notice.
             e.FDepartment->setCurrentIndex(-1);
             Q_EMIT e.FDepartment->activated(-1);
         },
         "Należy wybrać oddział, do którego przekazano odpad"},
        {"no purpose",
         [](TKeoElementDepMoveOutFrame &e) {
             // An exclusive button group does not let its checked button be unchecked, so
             // exclusivity is switched off first.
             e.FPurpose->setExclusive(false), e.FPurpose->button(0)->setChecked(false);
         },
         "Należy wybrać przesunięte do"},
        {"a product from no warehouse",
         [](TKeoElementDepMoveOutFrame &e) { Search(e.Stock->FSearchProduct, S("Lodówka")); },
         "Należy wybrać magazyn źródłowy i docelowy"},
        {"a product into no warehouse",
         [=](TKeoElementDepMoveOutFrame &e) {
             // With an article, a source alone is not enough: the message is the same as with no
             // warehouse at all. Without an article, the cases below get a message naming just the
             // missing side.
             Search(e.Stock->FSearchProduct, S("Lodówka"));
             warehouse("Magazyn ZSEiE")(e);
         },
         "Należy wybrać magazyn źródłowy i docelowy"},
        {"the code from a warehouse only", warehouse("Magazyn ZSEiE"), "Należy wybrać magazyn docelowy"},
        {"the code into a warehouse only",
         [](TKeoElementDepMoveOutFrame &e) { ChooseInCombo(e.FWarehouseTo, S("Magazyn Września")); },
         "Należy wybrać magazyn źródłowy"},
        {"the code between warehouses",
         [=](TKeoElementDepMoveOutFrame &e) {
             warehouse("Magazyn ZSEiE")(e);
             ChooseInCombo(e.FWarehouseTo, S("Magazyn Września"));
         },
         ""},
        {"a product between warehouses",
         [=](TKeoElementDepMoveOutFrame &e) {
             Search(e.Stock->FSearchProduct, S("Lodówka"));
             warehouse("Magazyn ZSEiE")(e);
             ChooseInCombo(e.FWarehouseTo, S("Magazyn Września"));
         },
         ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TKeoElementDepMoveOutFrame *editor = NewMoveToWrzesnia();
        ASSERT_NE(editor, nullptr);
        // Mass and purpose are filled in before the change of the case, so a case can take either
        // of them away again.
        editor->FMass->setValue(1);
        Choose(editor->FPurpose, 0);
        c.change(*editor);
        EXPECT_EQ(SaveMessage(*editor), S(c.message));
        // A refused move must keep its editor open; an accepted one is recognised by the id it
        // got.
        if (*c.message)
            EXPECT_EQ(TopFrameAs<TKeoElementDepMoveOutFrame>(), editor) << "the editor stays with its input";
        else
            EXPECT_GT(editor->Bean()->Id, 0);
        // Closes the editor in every round, so the next case begins with a fresh one.
        Close(*editor);
    }

    // A department with several cards of the code: one must be chosen.
    auto *editor = NewEntry<TKeoElementDepMoveOutFrame>(MoveCard, kebDepMove);
    ASSERT_NE(editor, nullptr);
    ChooseInCombo(editor->FDepartment, S("Zakład Września"));
    // With more than one card of the code none is chosen in advance, unlike the single item of a
    // department without a card.
    EXPECT_EQ(editor->FKeo->currentIndex(), -1);
    editor->FMass->setValue(1);
    Choose(editor->FPurpose, 0);
    EXPECT_EQ(SaveMessage(*editor), S("Należy wybrać kartę ewidencji"));
    // The department stays chosen when the mode changes, and the choice of a card now concerns the
    // KEZSEiE cards instead.
    editor->FMovedToZseie->click();
    EXPECT_EQ(Items(editor->FKeZseie), QStringList({"W/1/2018/Z", "W/2/2018/Z"}));
    AddConfirmedLine(*editor->Lines, S("2. Ekrany"), 0.5);
    EXPECT_EQ(SaveMessage(*editor), S("Należy wybrać kartę ewidencji ZSEiE"));
    ChooseInCombo(editor->FKeZseie, S("W/2/2018/Z"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    // The chosen card is checked through the entry the move made: its id is taken from the sending
    // entry, and that row must lie on card 261702.
    EXPECT_EQ(Committed(S(R"(SELECT "kezseie_id" FROM "kezseie_collected" WHERE "id"=%1)")
                            .arg(EntryText(editor->Bean()->Id, S(R"("moved_to_kezseie_coll_id")")))),
              S("261702"));
}

// Moves equipment by lines. The mass box, the KEO card and the warehouse panel are hidden, since
// the mass is the sum of the lines and each line has its own warehouses.
TEST_F(DepartmentMoves, EquipmentMovedByLinesGoesOntoTheTargetsKezseieCard)
{
    TKeoElementDepMoveOutFrame *editor = NewMoveToWrzesnia(true);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FMass->isHidden());
    EXPECT_TRUE(editor->FKeo->isHidden());
    EXPECT_TRUE(editor->StockPanel->isHidden());
    EXPECT_EQ(Items(editor->FKeZseie), QStringList{S("Nowa karta ZSEiE")});
    // 0.5 + 0.25 + 0.25 gives the 1,0000 shown in the label; no mass is entered for the move
    // itself.
    for (const double mass : {0.5, 0.25, 0.25})
        AddConfirmedLine(*editor->Lines, S("1. Sprzęt"), mass);
    EXPECT_EQ(editor->FMassL->text(), S("1,0000"));
    Choose(editor->FPurpose, 0);
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // "moved_to_id" stays empty in this mode. The target is held in "moved_to_kezseie_coll_id",
    // which is read next.
    EXPECT_EQ(EntryText(id, S(R"(CAST("given_mass" AS NUMERIC(9, 4)) || '|' || "moved_to_zseie" || '|' || )"
                              R"(COALESCE("moved_to_id", 0))")),
              S("1.0000|-1|0"));
    const QString received = EntryText(id, S(R"("moved_to_kezseie_coll_id")"));
    // The entry made there carries the sum of the lines and the sender's department, 261001, while
    // its card belongs to the receiver, 261002.
    EXPECT_EQ(Committed(S(R"(SELECT c."type" || '|' || CAST(c."mass" AS NUMERIC(9, 4)) || '|' || c."department_id" )"
                          R"(|| '|' || c."purpose" || '|' || k."department_id" || '|' || k."period_id" FROM )"
                          R"("kezseie_collected" c JOIN "kezseie" k ON k."id"=c."kezseie_id" WHERE c."id"=%1)")
                            .arg(received)),
              S("11|1.0000|261001|0|261002|1000001"));
    // Three rows whose smallest and largest link are both the received entry: every line points to
    // it, not just one.
    EXPECT_EQ(
        Committed(S(R"(SELECT COUNT(*) || '|' || MIN("kezseie_collected_id") || '|' || MAX("kezseie_collected_id") )"
                    R"(FROM "zseie_element" WHERE "keo_element_id"=%1)")
                      .arg(id)),
        S("3|%1|%1").arg(received));
    EXPECT_EQ(Items(editor->FKeZseie).size(), 1);
    EXPECT_NE(editor->FKeZseie->currentText(), S("Nowa karta ZSEiE")) << "the combo shows the new card";

    // A stored line deleted leaves the sum and, with the save, the line goes.
    TZseieLinesPanel &lines = *editor->Lines;
    // Selecting a row from code does not emit cellClicked, so the signal is sent by hand to make
    // the panel take the line as the current one.
    lines.ZseieGrid->selectRow(0);
    Q_EMIT lines.ZseieGrid->cellClicked(0, 1);
    answers << mrYes;
    lines.DeleteZseieElementBtn->click();
    EXPECT_EQ(editor->FMassL->text(), S("0,5000"));
    // Until the save the line stays in the bean, only marked, while the sum already leaves it out:
    // 1.0 - 0.5 = 0.5.
    EXPECT_TRUE(editor->Bean()->zseie_elements.front()->Deleted);
    EXPECT_EQ(SaveMessage(*editor), QString());
    // The query has no condition on a deleted flag, so going from 3 to 2 means that the row itself
    // is gone.
    EXPECT_EQ(Committed(S(R"(SELECT COUNT(*) FROM "zseie_element" WHERE "keo_element_id"=%1)").arg(id)), S("2"));
    EXPECT_EQ(
        Committed(S(R"(SELECT CAST("mass" AS NUMERIC(9, 4)) FROM "kezseie_collected" WHERE "id"=%1)").arg(received)),
        S("0.5000"));
}

// Opens a stored move by lines, checks what it shows, then changes one line and follows the change
// into the received entry and the warehouse rows.
TEST_F(DepartmentMoves, AStoredEquipmentMoveShowsItsLinesAndChangesTheEntryItMade)
{
    auto *editor = OpenEntry<TKeoElementDepMoveOutFrame>(MoveCard, StoredZseieMove);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FMovedToZseie->isChecked());
    EXPECT_EQ(editor->FKeZseie->currentText(), S("W/1/2018/Z"));
    // The target of a stored move is fixed in this mode too; here it is the KEZSEiE card that is
    // locked.
    for (QWidget *fixed :
         std::initializer_list<QWidget *>{editor->FDepartment, editor->FKeZseie, editor->FMovedToZseie})
        EXPECT_FALSE(fixed->isEnabled());
    // Each row reads group|mass|source warehouse|target warehouse, with a dash where there is
    // none. The label below is the sum: 0.3 + 0.15 = 0.45.
    EXPECT_EQ(editor->Lines->Rows(), QStringList({"2.|0,3000|Magazyn ZSEiE|Magazyn Września", "3.|0,1500|-|-"}));
    EXPECT_EQ(editor->FMassL->text(), S("0,4500"));
    EXPECT_EQ(CheckedIndex(editor->FPurpose), 1) << "the purpose of the KEZSEiE entry it made";
    EXPECT_FALSE(editor->HasChanges());

    TZseieEditFrame *line = EditLine(*editor->Lines, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FProductL->text(), S("Monitor LCD"));
    EXPECT_EQ(line->FWarehouse->currentText(), S("Magazyn ZSEiE"));
    EXPECT_EQ(line->FWarehouseTo->currentText(), S("Magazyn Września"));
    EXPECT_EQ(line->FZseieGroupLabel->text(), S("2."));
    line->FMass->setValue(0.35);
    line->SaveBeanBtn->click();
    // If the line was refused, its editor is still on top and the printed message tells why.
    ASSERT_EQ(TopFrameAs<TKeoElementDepMoveOutFrame>(), editor) << LastMessage().toStdString();
    // The new sum is 0.35 + 0.15 = 0.5. It is in the label before the move is saved and in the
    // received entry afterwards.
    EXPECT_EQ(editor->FMassL->text(), S("0,5000"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(Committed(S(R"(SELECT CAST("mass" AS NUMERIC(9, 4)) FROM "kezseie_collected" WHERE "id"=261801)")),
              S("0.5000"));
    // The line has two warehouse rows, with the origins 11 and 13, and both must take the new
    // mass.
    EXPECT_EQ(Committed(S(R"(SELECT LIST(CAST("mass" AS NUMERIC(9, 4)) || '/' || "origin") FROM (SELECT "mass", )"
                          R"("origin" FROM "warehouse_document_element" WHERE "zseie_element_id"=261407 AND )"
                          R"("deleted"=0 ORDER BY "origin"))")),
              S("0.3500/11,0.3500/13"));
}

TEST_F(DepartmentMoves, TheOwnDepartmentTakesEquipmentWithTheSettingOnly)
{
    StartIn(2018);
    // All four combinations of setting and mode: the own department is offered only when both are
    // on.
    const struct
    {
        bool setting, zseie, offered;
    } cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.setting << c.zseie);
        // Set before the editor is opened. The last case leaves it switched on, and the steps
        // after the loop need that to choose the own department.
        Settings().AllowMovingZseieInDepartment = c.setting;
        auto *editor = NewEntry<TKeoElementDepMoveOutFrame>(Card2018, kebDepMove);
        ASSERT_NE(editor, nullptr);
        if (c.zseie)
            editor->FMovedToZseie->click();
        EXPECT_EQ(Items(editor->FDepartment).contains(S("Punkt ZSEiE Swarzędz")), c.offered);
        Close(*editor);
    }
    // Unticked while the own department is chosen: the choice goes.
    auto *editor = NewEntry<TKeoElementDepMoveOutFrame>(Card2018, kebDepMove);
    ASSERT_NE(editor, nullptr);
    editor->FMovedToZseie->click();
    ChooseInCombo(editor->FDepartment, S("Punkt ZSEiE Swarzędz"));
    EXPECT_EQ(Items(editor->FKeo), QStringList()) << "no KEO card of the own department";
    editor->FMovedToZseie->click();
    // The own department is no longer on offer without the switch, so both the combo and the
    // editor's Department have to be emptied; otherwise the editor would keep a target the user
    // cannot see.
    EXPECT_EQ(editor->FDepartment->currentIndex(), -1);
    EXPECT_EQ(editor->Department, nullptr);
    editor->FMovedToZseie->click();
    // A line cannot be added before a department is chosen: the click gives a message and opens no
    // line editor.
    editor->Lines->AddZseieElementBtn->click();
    EXPECT_EQ(LastMessage(), S("Wybierz najpierw oddział"));
    EXPECT_EQ(TopFrameAs<TKeoElementDepMoveOutFrame>(), editor);
    Close(*editor);

    // A code that is no equipment never offers the switch.
    editor = NewEntry<TKeoElementDepMoveOutFrame>(ConcreteCard2018, kebDepMove);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->FMovedToZseie->isVisible());
    EXPECT_FALSE(editor->FBatteryFromOwner->isVisible());
    EXPECT_FALSE(editor->FDryMass->isVisible());
}

// Makes the save fail late, then checks the database, the editor and the open card, and finally
// saves the same editor again.
TEST_F(DepartmentMoves, AFailedSaveLeavesNeitherTheNewCardNorTheEntryMadeThere)
{
    // The card stays open beneath the editor, so its list shows whether it was told of a save.
    TKeoFrame *card = Card(Card2018);
    ASSERT_NE(card, nullptr);
    // The database refuses the sending entry of a batch after everything else was written.
    Execute({S(R"(CREATE EXCEPTION "test_move_refused" 'the move is refused')"),
             S(R"(CREATE TRIGGER "test_refuse_move" FOR "keo_element" BEFORE INSERT AS BEGIN )"
               R"(IF (NEW."type" = 14 AND NEW."part" = 'ODMOWA') THEN EXCEPTION "test_move_refused"; END)")});
    for (const bool zseie : {false, true}) {
        SCOPED_TRACE(zseie);
        // Read anew in each round, because the successful save at the end of the first one adds
        // rows to the receiving department.
        const QString before = TargetRows();
        const QList<int> rows = RowIds(*card);
        TKeoElementDepMoveOutFrame *editor = NewMoveToWrzesnia(zseie);
        ASSERT_NE(editor, nullptr);
        if (zseie) {
            AddConfirmedLine(*editor->Lines, S("1. Sprzęt"), 0.5);
            AddConfirmedLine(*editor->Lines, S("2. Ekrany"), 0.25);
        } else {
            editor->FMass->setValue(2);
            ChooseInCombo(editor->Stock->FWarehouse, S("Magazyn ZSEiE"));
            ChooseInCombo(editor->FWarehouseTo, S("Magazyn Września"));
        }
        // This batch text is what the trigger looks for. Another text is enough to let the later
        // save through, and the trigger can stay for the second round.
        editor->FPart->setText(S("ODMOWA"));
        Choose(editor->FPurpose, 0);
        const QString message = SaveMessage(*editor);
        EXPECT_TRUE(message.startsWith(S("Błąd zapisu danych: "))) << message.toStdString();
        EXPECT_EQ(TopFrameAs<TKeoElementDepMoveOutFrame>(), editor);
        // The card and the entry for the receiving department were written before the refusal, so
        // equal counts show that the whole write was rolled back.
        EXPECT_EQ(TargetRows(), before);
        // The bean must not keep an id from the failed write, or the next save would take the move
        // for a stored one.
        EXPECT_EQ(editor->Bean()->Id, 0);
        for (const TZseieElementPtr &line : editor->Bean()->zseie_elements)
            EXPECT_LT(line->Id, 0) << "the lines wait with their temporary ids";
        EXPECT_TRUE(editor->FDepartment->isEnabled()) << "nothing was stored";
        EXPECT_EQ(RowIds(*card), rows) << "the card hears of nothing";

        // Saved again once the database takes it.
        editor->FPart->setText(S("Partia 010"));
        // The same editor and bean are saved again without entering the lines or warehouses a
        // second time.
        EXPECT_EQ(SaveMessage(*editor), QString());
        const int id = editor->Bean()->Id;
        EXPECT_GT(id, 0);
        // Now the card does hear of the entry and lists it.
        EXPECT_TRUE(RowIds(*card).contains(id));
        if (zseie) {
            // Both lines must belong to the new entry and point to the received one it made, which
            // also shows that their temporary ids were replaced properly.
            EXPECT_EQ(Committed(S(R"(SELECT COUNT(*) FROM "zseie_element" WHERE "keo_element_id"=%1 AND )"
                                  R"("kezseie_collected_id"=%2)")
                                    .arg(id)
                                    .arg(EntryText(id, S(R"("moved_to_kezseie_coll_id")")))),
                      S("2"));
        } else {
            // The card keeps the number the failed save took.
            EXPECT_EQ(Committed(S(R"(SELECT k."number" FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" )"
                                  R"(WHERE e."id"=%1)")
                                    .arg(EntryText(id, S(R"("moved_to_id")")))),
                      S("1/160213/2018"));
        }
        Close(*editor);
    }
}

// Opens two received entries, one that came with equipment lines and one without, and compares
// each label with the move behind it.
TEST_F(DepartmentMoves, AnEntryMovedInIsShownAsTheMoveMadeIt)
{
    struct TCase
    {
        int entry;
        QStringList labels; // date, mass, sending card, department, batch, purpose
        QStringList lines;
        const char *commune;
    };
    const TCase cases[] = {
        // The equipment of the move that made it, from a commune.
        {MovedIn, {"20.05.2018", "0,3000", "W/1/2018", "Zakład Września", "", "tak"}, {"2.|0,3000"}, "Swarzędz"},
        {MovedInForCollection, {"10.06.2018", "0,2000", "W/2/2018", "Zakład Września", "Partia 007", "nie"}, {}, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.entry);
        auto *view = OpenEntry<TKeoElementDepMoveInFrame>(MoveCard, c.entry);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(QStringList({view->FDate->text(), view->FMass->text(), view->FMovedFromKeo->text(),
                               view->FDepartment->text(), view->FPart->text(), view->FPurpose->text()}),
                  c.labels);
        // The entry can only be looked at here: it follows the move that made it, so there is no
        // save button.
        EXPECT_TRUE(view->SaveBeanBtn->isHidden());
        EXPECT_FALSE(view->FDryMass->isVisible()) << "16 02 14 has no dry mass";
        // The grid and the commune belong to the case with equipment lines and are hidden in the
        // other.
        EXPECT_EQ(view->ZseieGrid->isVisible(), !c.lines.isEmpty());
        EXPECT_EQ(view->FCommune->isVisible(), !c.lines.isEmpty());
        // Only group and mass are read, from columns 1 and 2. A grid without rows gives an empty
        // list, which matches the case without lines.
        QStringList lines;
        for (int row = 0; row < view->ZseieGrid->rowCount(); ++row)
            lines << view->ZseieGrid->item(row, 1)->text() + QLatin1Char('|') + view->ZseieGrid->item(row, 2)->text();
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(view->FCommune->text(), S(c.commune));
        Close(*view);
    }
}

// Communal waste moved in for processing (kind 20) by a communal card's move:
// the sending card and department, unless the move stayed in the department.
TEST_F(DepartmentMoves, CommunalWasteMovedInForProcessingIsShownAsTheMoveMadeIt)
{
    // The received entry 261291 is inserted before 261292, the sending entry that refers to it. No
    // sending entry points to 261293, and its department is the card's own, so it stands for a
    // move within the department.
    Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", )"
               R"("department_id", "commune_id", "deleted") VALUES (261291, %1, 20, 0, '2018-07-02 09:00:00', 0.75, )"
               R"(%2, 2791, 0))")
                 .arg(MoveCard)
                 .arg(Wrzesnia),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", )"
               R"("department_id", "moved_to_id", "method_type", "deleted") VALUES (261292, 261105, 19, 0, )"
               R"('2018-07-02 09:00:00', 0.75, %1, 261291, 0, 0))")
                 .arg(ZseieDepartment),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", )"
               R"("department_id", "deleted") VALUES (261293, %1, 20, 0, '2018-07-03 09:00:00', 0.5, %2, 0))")
                 .arg(MoveCard)
                 .arg(ZseieDepartment)});
    struct TCase
    {
        int entry;
        QStringList labels; // date, mass, sending card, commune
        // A null pointer means that the department must not be shown at all, which is different
        // from an empty label.
        const char *department;
    };
    const TCase cases[] = {
        {261291, {"02.07.2018", "0,7500", "W/2/2018", "Swarzędz"}, "Zakład Września"},
        {261293, {"03.07.2018", "0,5000", "", ""}, nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.entry);
        auto *view = OpenEntry<TKeoElementCommunalDepMoveInFrame>(MoveCard, c.entry);
        ASSERT_NE(view, nullptr);
        // For the entry without a sending one the card and the commune stay empty, while date and
        // mass come from the entry itself.
        EXPECT_EQ(QStringList({view->FDate->text(), view->FMass->text(), view->FKeo->text(), view->FCommune->text()}),
                  c.labels);
        EXPECT_EQ(view->FDepartment->isVisible(), c.department != nullptr);
        if (c.department)
            EXPECT_EQ(view->FDepartment->text(), S(c.department));
        EXPECT_FALSE(view->FDryMass->isVisible()) << "16 02 14 has no dry mass";
        EXPECT_TRUE(view->SaveBeanBtn->isHidden());
        Close(*view);
    }
}

// Checks how the two battery switches depend on each other, and then the stock check that comes
// before the save.
TEST_F(DepartmentMoves, ACarBatteryIsNoBatteryOfTheCollectedBatteriesReport)
{
    KeoScreenTest::StartIn(2017);                                            // in "Sortownia Swarzędz"
    auto *editor = NewEntry<TKeoElementDepMoveOutFrame>(207121, kebDepMove); // 16 06 01*
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->FMovedToZseie->isVisible());
    ASSERT_TRUE(editor->FCarBattery->isVisible());
    ASSERT_TRUE(editor->FBatteryFromOwner->isVisible());
    // The owner's switch is ticked first, so that ticking the car battery has something to clear.
    // It is also disabled, so the two cannot be set together.
    editor->FBatteryFromOwner->click();
    editor->FCarBattery->click();
    EXPECT_FALSE(editor->FBatteryFromOwner->isChecked());
    EXPECT_FALSE(editor->FBatteryFromOwner->isEnabled());
    ChooseInCombo(editor->FDepartment, S("Zakład Września"));
    editor->FMass->setValue(0.4);
    Choose(editor->FPurpose, 0);
    // The permits of 2015-2019 ask the stock first.
    EXPECT_EQ(SaveMessage(*editor), S("Nie można przekazać odpadu, którego nie ma na stanie magazynowym."));
    // Puts 1.0 produced on 2 January on the same card, enough for the 0.4 being moved. The row is
    // added while the editor is open and the next save succeeds, so the stock is asked for at each
    // save and not remembered.
    Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "produced_type", )"
               R"("produced_mass", "deleted") VALUES (261299, 207121, 1, 0, '2017-01-02 08:00:00', 0, 1, 0))")});
    EXPECT_EQ(SaveMessage(*editor), QString());
    // Of the two switches only the car battery is stored as set (-1); the owner's, cleared on the
    // screen, is stored as 0.
    EXPECT_EQ(EntryText(editor->Bean()->Id, S(R"("car_battery" || '|' || "battery_from_owner")")), S("-1|0"));
}
