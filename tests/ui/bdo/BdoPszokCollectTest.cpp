// The PSZOK receipt of 2026 (539) and its line editor (540), opened from
// "Komunalne" › "Przyjęcie do PSZOK" of "Zakład Poznań" and filled as a user
// does: the lines go to the commune's KEOK card in the sandbox, one by one,
// and a line BDO refused is named, never told as saved; with KEO cards the
// receipt is saved locally.
#include "BdoKeoCardFixture.h"

#include "BdoApiKeokBFUnit.h"
#include "BdoEntryState.h"
#include "BdoPszokCollectUnit.h"
#include "BdoRestKeokUnit.h"
#include "BeanElementsUnit.h"
#include "CommunalFields.h"
#include "LookupEditUnit.h"
#include "PszokCollectListUnit.h"
#include "UserInput.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>

namespace {

// One id ties three records together: the local KEOK row, the KEO row linked to it and the
// sandbox's own card. If they differed, a line chosen on the local card would be sent for a card
// the sandbox does not hold.
const QString kPszokKeokCard = QStringLiteral("c0de7950-0000-4000-8000-00000000c001");
// The first test adds "received" to this path to make the sandbox refuse the sending of a line.
const QString kPszokKeokApi = QStringLiteral("WasteRegister/MunicipalWasteRecordCard/v1/Keok/");

// The fixture seeds one commune of each card type, and its helpers drive the frames as a user
// would: NewReceipt, then ChoosePszok, then AddLine, in that order, because a line cannot be added
// before the PSZOK is chosen. Receipt() and Lines() read the database back as plain text, so a
// test can compare what the screen tells, what was stored and what the sandbox was asked.
class BdoPszokCollect : public BdoKeoCardTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the statements below build on existing rows. An UPDATE that
        // matches no commune_info row, or an INSERT whose SELECT finds no period named 2026,
        // changes nothing and raises no error; the tests would then fail later, on the card type
        // or the offered card.
        BdoKeoCardTest::SetUp();
        // Poznań keeps KEOK cards (its card of 20 03 01 linked to BDO),
        // Swarzędz KEO cards (the department's card 3/2026/KEO of 20 03 01).
        Execute({S(R"(UPDATE "commune_info" SET "pszok_keo_type"=2 WHERE "department_id"=199999 AND )"
                   R"("commune_id"=2860)"),
                 S(R"(UPDATE "commune_info" SET "pszok_keo_type"=1 WHERE "department_id"=199999 AND )"
                   R"("commune_id"=2791)"),
                 S(R"(INSERT INTO "bdo_keok" ("id", "company_id", "department_id", "period_id", "commune_id", )"
                   R"("bdo_id", "number", "wastecode_id", "is_ex", "mass", "community", "collect", "recycle", )"
                   R"("dispose", "keo_connected", "deleted") SELECT 795001, 199998, 199999, "id", 2860, '%1', )"
                   R"('5/2026/KEOK', 4049, 0, 0, -1, -1, 0, 0, -1, 0 FROM "period" WHERE "period_name"='2026')")
                     .arg(kPszokKeokCard),
                 S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("communal_keo_type", "commune_id", "produce", "collect", "recycle", "dispose", "community", )"
                   R"("bdo_keok_id", "bdo_synchronized", "bdo_id", "is_ex", "initial_mass", "deleted") SELECT 795010, )"
                   R"('5/2026/KEOK', 199999, "id", 4049, -1, 2, 2860, 0, -1, 0, 0, -1, 795001, -1, '%1', 0, 0, 0 )"
                   R"(FROM "period" WHERE "period_name"='2026')")
                     .arg(kPszokKeokCard)});
        // The sandbox's copy of the card repeats the id, year and number of the local row. The
        // waste code is given by the sandbox's own id for 20 03 01, not by the local 4049.
        sandbox.AddRegisterCard(S("keok"), {{S("keokId"), kPszokKeokCard},
                                            {S("eupId"), BdoCardRows::PoznanEup},
                                            {S("year"), 2026},
                                            {S("cardNumber"), S("5/2026/KEOK")},
                                            {S("wasteCodeId"), BdoCardRows::SandboxCode("20 03 01")}});
    }
    TBdoPszokCollectFrame *NewReceipt()
    {
        // The client's timeout and rate-limit wait are set after the start and before the list is
        // opened, so they hold for all that the receipt sends.
        StartIn(2026);
        TBdoRestBase &rest = BdoApiKeokBFInstance().Rest();
        rest.Client().ReceiveTimeout = 2000;
        rest.Client().RateLimitWait = 1;
        auto *list = dynamic_cast<TBdoPszokCollectListFrame *>(OpenFromMenu(S("Komunalne"), S("Przyjęcie do PSZOK")));
        EXPECT_NE(list, nullptr);
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer. A failure is therefore recorded by EXPECT and passed on as null, which each
        // caller must check with its own ASSERT.
        if (!list)
            return nullptr;
        QTest::mouseClick(list->AddBeanBtn, Qt::LeftButton);
        auto *editor = TopFrameAs<TBdoPszokCollectFrame>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    // The commune chosen by typing its first letters into the focused combo.
    static void ChoosePszok(TBdoPszokCollectFrame &editor, const QString &typed)
    {
        QApplication::setActiveWindow(editor.FCommune->window());
        editor.FCommune->setFocus();
        // A combo joins keys typed within the keyboard input interval into one search text.
        // Waiting 50 ms longer than that makes the first letter start a new search instead of
        // adding to an earlier one.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(editor.FCommune, typed);
    }
    // A new line of the code found by `typed`, its card as offered and its mass, confirmed.
    void AddLine(TBdoPszokCollectFrame &editor, const QString &typed, const QString &mass, const QString &card)
    {
        // The PSZOK must be chosen already, otherwise the button only shows a message and no line
        // editor opens.
        QTest::mouseClick(editor.WasteGrid->AddBtn, Qt::LeftButton);
        auto *line = TopFrameAs<TBdoPszokCollectElementFrame>();
        ASSERT_NE(line, nullptr);
        ChooseInLookup(line->FSearchWastecode, typed, typed, TListChoice::Mouse);
        // The card is not chosen here: the editor offers it once the code is set, and the helper
        // only checks it.
        EXPECT_EQ(line->FKeo->currentText(), card);
        TypeNumber(line->FMass, mass);
        QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
        // A refused line leaves its editor on top, so finding the receipt on top again proves that
        // the line was accepted. An ASSERT here ends only this helper, not the test that called
        // it.
        ASSERT_EQ(TopFrameAs<TBdoPszokCollectFrame>(), &editor) << Last(Shown()).toStdString();
    }
    // Selects a row for the edit and delete buttons. The click goes to the viewport because the
    // view takes its mouse events there and visualRect gives viewport coordinates; the row must
    // exist, as an invalid index has an empty rectangle.
    static void ClickLine(TElementGrid &grid, int row)
    {
        QTableView *view = grid.Grid->View;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 1)).center());
    }
    // With nothing shown it gives an empty text, so a comparison fails normally instead of reading
    // past an empty list.
    static QString Last(const QStringList &texts) { return texts.isEmpty() ? QString() : texts.last(); }
    // The receipt's lines: card, mass, state and BDO mark, by id.
    QString Lines()
    {
        // The inner query sorts by id so that the lines come in the order they were added.
        // COALESCE is needed because a null commune would turn the whole joined text into null.
        // For example, "795010|2.0000|3|0|0" is card 795010, 2 Mg, state 3, no BDO mark and no
        // commune.
        return Text(
            S(R"(SELECT LIST(x, ';') FROM (SELECT e."keo_id" || '|' || CAST(e."received_mass" AS )"
              R"(NUMERIC(9, 4)) || '|' || e."entry_status" || '|' || e."bdo_synchronized" || '|' || )"
              R"(COALESCE(e."commune_id", 0) AS x FROM "keo_element" e JOIN "pszok_collect" p ON )"
              R"(p."id"=e."pszok_collect_id" WHERE p."department_id"=199999 AND e."deleted"=0 ORDER BY e."id"))"));
    }
    QString Receipt()
    {
        // Gives mass, card type, commune and contractor, such as "5.0000|2|2860|300010". The tests
        // read an empty text as no stored receipt.
        return Text(S(R"(SELECT CAST("mass" AS NUMERIC(9, 4)) || '|' || "keo_type" || '|' || "commune_id" || '|' || )"
                      R"("contrahent_id" FROM "pszok_collect" WHERE "department_id"=199999 AND "deleted"=0)"));
    }
};

// One receipt passes through refused input, a save BDO takes in part, a second sending, the guards
// on sent lines and reopening. Each stage starts from the state the one before left, so the steps
// cannot be reordered.
TEST_F(BdoPszokCollect, ALineBdoRefusedIsNamedAndKeepsItsFailedStateUntilItIsSentAgain)
{
    TBdoPszokCollectFrame *editor = NewReceipt();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->SaveBeanBtn->text(), S("Zapisz w BDO"));
    QTest::mouseClick(editor->WasteGrid->AddBtn, Qt::LeftButton);
    EXPECT_EQ(Last(Shown()), S("Należy wybrać PSZOK"));
    ChoosePszok(*editor, S("Pozn"));
    ASSERT_TRUE(editor->FCommune->currentText().startsWith(S("Poznań")));
    // The type follows from the chosen commune: 2 is the value SetUp stored for Poznań.
    EXPECT_EQ(editor->KeoType, 2);

    // The search box runs the chooser's checks: a code that is not communal is refused.
    QTest::mouseClick(editor->WasteGrid->AddBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TBdoPszokCollectElementFrame>();
    ASSERT_NE(line, nullptr);
    ChooseInLookup(line->FSearchWastecode, S("191212"), S("191212"), TListChoice::Mouse);
    EXPECT_EQ(Last(Shown()),
              S("Wybrany kod nie jest odpadem komunalnym. Użyj filtra pod tabelą, aby pokazać właściwe kody"));
    EXPECT_FALSE(line->FWastecodeL->text().contains(S("19 12 12")));
    // An electrical-waste code asks for its equipment group; another code drops it.
    ChooseInLookup(line->FSearchWastecode, S("200136"), S("200136"), TListChoice::Mouse);
    EXPECT_TRUE(line->ZseieGB->isVisibleTo(line));
    ASSERT_FALSE(line->FSearchZseie->Beans().empty());
    // The search text is taken from the first group in the list itself, so the test does not
    // depend on the name of a particular group.
    ASSERT_TRUE(line->FSearchZseie->ChooseFirstMatch(line->FSearchZseie->Beans().front()->GetLookupText()));
    EXPECT_FALSE(line->FZseieGroupLabel->text().isEmpty());
    // With the equipment group filled in, the card is what this line still lacks: none is offered
    // for 20 01 36.
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Last(Shown()), S("Brak KEO dla podanego kodu odpadu"));
    ChooseInLookup(line->FSearchWastecode, S("200301"), S("200301"), TListChoice::Mouse);
    EXPECT_EQ(line->FKeo->currentText(), S("5/2026/KEOK"));
    EXPECT_FALSE(line->ZseieGB->isVisibleTo(line));
    EXPECT_TRUE(line->FZseieGroupLabel->text().isEmpty() || line->FZseieGroupLabel->text() == S("-"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Last(Shown()), S("Należy podać masę"));
    // Each refusal leaves the line editor open with its data, so the same line is corrected step
    // by step: no mass, a mass over the limit, then 2.
    TypeNumber(line->FMass, S("999999999999"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Last(Shown()), S("Masa nie może przekraczać 999 999 Mg"));
    TypeNumber(line->FMass, S("2"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TBdoPszokCollectFrame>(), editor);
    EXPECT_FALSE(editor->FCommune->isEnabled()) << "the PSZOK is fixed while a line is shown";
    AddLine(*editor, S("200301"), S("3"), S("5/2026/KEOK"));
    // The label sums the lines: 2 + 3 = 5 Mg.
    EXPECT_TRUE(editor->FMassL->text().startsWith(S("5,0000")));
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    EXPECT_FALSE(editor->FContrahentAddressL->text().isEmpty());

    // BDO refuses the first line: the second is sent all the same, the first
    // is named and no success is told.
    sandbox.Fault(kPszokKeokApi + S("received"), TSandboxFault::Http400);
    // The fault is set without a count and hits one request. The first line uses it up, so the
    // second line of this save, and later the repeated one, get through.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_FALSE(toasts.contains(S("Pozycja została zapisana")));
    EXPECT_TRUE(Last(Shown()).startsWith(S("Przyjęcie zapisano w programie, ale BDO nie przyjęło pozycji:<br>"
                                           "<sel>20 03 01</sel> (2,0000 Mg): BD - błąd dodawania do BDO")))
        << Last(Shown()).toStdString();
    EXPECT_FALSE(Last(Shown()).contains(S("3,0000"))) << "the line BDO took is not named";
    EXPECT_EQ(Receipt(), S("5.0000|2|2860|300010"));
    // The refused line is stored with state 3 and mark 0, the accepted one with state 2 and mark
    // -1. The commune reads 0 on both, as lines on a KEOK card do not carry it.
    EXPECT_EQ(Lines(), S("795010|2.0000|3|0|0;795010|3.0000|2|-1|0"));
    ASSERT_EQ(editor->WasteGrid->Grid->Model->ShownCount(), 2);
    EXPECT_EQ(editor->WasteGrid->Grid->Model->CellText(0, 3), EntryStatusCodeCaption(besAddError));
    EXPECT_EQ(editor->WasteGrid->Grid->Model->CellText(1, 3), EntryStatusCodeCaption(besInBdo));
    EXPECT_FALSE(editor->FNumber->text().isEmpty()) << "a number of its own";

    // Sent again, BDO takes it: now the save is told.
    messages.clear();
    // The receipt is stored by now, so success is told in the words for changes, not in those for
    // a first save.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(toasts.contains(S("Zmiany zostały zapisane"))) << Last(Shown()).toStdString();
    // Only the first line changes, from 3|0 to 2|-1. Two rows remain, so sending again did not add
    // a duplicate.
    EXPECT_EQ(Lines(), S("795010|2.0000|2|-1|0;795010|3.0000|2|-1|0"));

    // Lines in BDO are neither saved locally nor removed.
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(Last(Shown()), S("Zapis lokalny nie jest dostępny dla wpisów już zapisanych w BDO"));
    // The delete button works on the selected line, so a row is clicked first.
    ClickLine(*editor->WasteGrid, 0);
    QTest::mouseClick(editor->WasteGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(Last(Shown()), S("Usuwanie wpisów z BDO nie jest jeszcze obsługiwane"));
    EXPECT_EQ(editor->WasteGrid->Grid->Model->ShownCount(), 2);

    // Opened again by "Edytuj" of the list: a line BDO holds keeps its code and card.
    const int receipt = int(Number(S(R"(SELECT "id" FROM "pszok_collect" WHERE "department_id"=199999)")));
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    auto *list = dynamic_cast<TBdoPszokCollectListFrame *>(OpenFromMenu(S("Komunalne"), S("Przyjęcie do PSZOK")));
    ASSERT_NE(list, nullptr);
    Select(*list, receipt);
    QTest::mouseClick(list->EditBeanBtn, Qt::LeftButton);
    // The earlier editor was closed, so its pointer must not be used any more; the receipt and the
    // line are both looked up again as the top frame.
    editor = TopFrameAs<TBdoPszokCollectFrame>();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->WasteGrid->Grid->Model->ShownCount(), 2);
    EXPECT_EQ(editor->WasteGrid->Grid->Model->CellText(0, 1), S("20 03 01"));
    EXPECT_FALSE(editor->FCommune->isEnabled());
    // Row 1 is the 3 Mg line, which the mass check at the end relies on.
    ClickLine(*editor->WasteGrid, 1);
    QTest::mouseClick(editor->WasteGrid->EditBtn, Qt::LeftButton);
    line = TopFrameAs<TBdoPszokCollectElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FKeo->currentText(), S("5/2026/KEOK"));
    EXPECT_FALSE(line->WasteCodeGB->isEnabled());
    EXPECT_FALSE(line->FKeo->isEnabled());
    EXPECT_EQ(line->FMass->value(), 3);
}

// A receipt dated before the department's data-entry lock is refused and
// nothing is stored or sent.
TEST_F(BdoPszokCollect, AReceiptDatedBeforeTheDepartmentsLockIsRefused)
{
    // The lock starts after the whole of 2026, so the receipt is too early without a date being
    // typed. It is written before NewReceipt starts the program.
    Execute({S(R"(UPDATE "department" SET "cf_fc_modification_allowed_from"='2027-01-01' WHERE "id"=199999)")});
    TBdoPszokCollectFrame *editor = NewReceipt();
    ASSERT_NE(editor, nullptr);
    ChoosePszok(*editor, S("Pozn"));
    AddLine(*editor, S("200301"), S("1"), S("5/2026/KEOK"));
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    // Requests made while the form was being filled are dropped, so the last check covers the save
    // alone.
    sandbox.ClearRequests();
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_TRUE(Last(Shown()).startsWith(S("Wprowadzanie danych w ewidencji jest dostępne od dnia ")))
        << Last(Shown()).toStdString();
    // Unlike a refusal by BDO, which leaves the receipt stored with a failed line, the lock stops
    // the save before anything is written.
    EXPECT_EQ(Receipt(), QString());
    EXPECT_EQ(Lines(), QString());
    EXPECT_TRUE(sandbox.Requests().empty());
}

// With KEO cards the line goes on the department's KEO card of the code and
// takes the receipt's commune; "Zapisz lokalnie" sends nothing.
TEST_F(BdoPszokCollect, AReceiptOnKeoCardsIsSavedLocallyWithTheCommuneOnItsLines)
{
    TBdoPszokCollectFrame *editor = NewReceipt();
    ASSERT_NE(editor, nullptr);
    ChoosePszok(*editor, S("Swa"));
    ASSERT_TRUE(editor->FCommune->currentText().startsWith(S("Swarzędz")));
    // SetUp stored 1 for Swarzędz, which makes the line editor offer the KEO card instead of a
    // KEOK one.
    EXPECT_EQ(editor->KeoType, 1);
    AddLine(*editor, S("200301"), S("1,5"), S("3/2026/KEO"));
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    sandbox.ClearRequests();
    editor->SaveLocalBtn->trigger();
    EXPECT_TRUE(toasts.contains(S("Pozycja została zapisana"))) << Last(Shown()).toStdString();
    EXPECT_EQ(Receipt(), S("1.5000|1|2791|300010"));
    // The line sits on KEO card 720013 with state 1 and mark 0, so it is stored but not sent. Its
    // last field is commune 2791, where a line on a KEOK card has 0.
    EXPECT_EQ(Lines(), S("720013|1.5000|1|0|2791"));
    EXPECT_TRUE(sandbox.Requests().empty());
}

} // namespace
