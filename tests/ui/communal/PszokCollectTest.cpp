// The PSZOK receipt of 2018 (406) and its line editor (407), opened from the
// receipt list of the communal menu and filled as a user does.
#include "CommunalScreenFixture.h"

#include "BeanElementsUnit.h"
#include "CommunalFields.h"
#include "KpoEntryParts.h"
#include "LookupEditUnit.h"
#include "PszokCollectListUnit.h"
#include "PszokCollectUnit.h"
#include "UserInput.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// Drives the receipt editor and its line editor through the widgets and compares what they show
// with what is committed to the database. A test seeds cards by SQL, starts the application in
// 2018, opens a new receipt from the list, adds lines, saves, and then reads receipt, lines, cards
// and warehouse rows back. Lines are confirmed into the receipt's editor first and reach the
// database with the receipt's own save, so the order is line, then receipt, then query. The id
// needed by the later queries is cut out of the text that the receipt query returns.
class PszokCollect : public CommunalScreenTest
{
protected:
    // Swarzędz's collection card of 20 03 01 in 2018.
    void AddCardOf2018()
    {
        // The card is found by waste code and commune: choosing 20 03 01 for Swarzędz in a line
        // must offer KEOK/18. A test that needs a line without a card uses another code or leaves
        // this call out.
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("communal_keo_type", "commune_id", "is_ex", "deleted") VALUES (950400, 'KEOK/18', 200003, )"
                   R"(1000001, 4049, -1, 1, 2791, 0, 0))")});
    }
    // Gives null both when the list did not open and when the frame on top after the click is not
    // the receipt editor, so callers assert the result before they use it.
    TPszokCollectFrame *NewReceipt()
    {
        auto *list = dynamic_cast<TPszokCollectListFrame *>(OpenFromMenu(S("Komunalne"), S("Przyjęcie do PSZOK")));
        if (!list)
            return nullptr;
        Click(list->AddBeanBtn);
        return TopFrameAs<TPszokCollectFrame>();
    }
    // A line of the code found by `typed`, with its mass, confirmed.
    void AddLine(TPszokCollectFrame &editor, const QString &typed, const QString &mass)
    {
        Click(editor.WasteGrid->AddBtn);
        auto *line = TopFrameAs<TPszokCollectElementFrame>();
        // An ASSERT leaves this helper alone, not the test that called it; the test goes on with
        // its next step, which then fails on the missing line.
        ASSERT_NE(line, nullptr);
        ChooseInLookup(line->FSearchWastecode, typed, typed, TListChoice::Mouse);
        Retype(line->FReceivedMass, mass);
        Click(line->SaveBeanBtn);
        // The same receipt editor on top again shows that the line was accepted. After a refusal
        // the line editor would still be there, and the message printed tells why.
        ASSERT_EQ(TopFrameAs<TPszokCollectFrame>(), &editor) << LastMessage().toStdString();
    }
    static void ClickLine(TElementGrid &grid, int row)
    {
        QTableView *view = grid.Grid->View;
        // The cells are drawn on the view's viewport, and visualRect answers in the viewport's
        // coordinates, so the click has to go there and not to the view itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 1)).center());
    }
    QString Receipt()
    {
        // Selects by department and not by id, because the id of a new receipt is not known
        // beforehand. The query therefore counts on a single live receipt in the department; a
        // second one has to be marked deleted before this is read.
        return CommittedText(S(R"(SELECT "id" || '|' || CAST("mass" AS NUMERIC(9, 4)) || '|' || "contrahent_id" )"
                               R"(FROM "pszok_collect" WHERE "department_id"=200003 AND "deleted"=0)"));
    }
};

TEST_F(PszokCollect, ANewReceiptTakesItsLinesWithOneNewCardPerCodeAndIsSavedAgain)
{
    AddCardOf2018();
    StartIn(2018);
    TPszokCollectFrame *editor = NewReceipt();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FCommune->currentText().startsWith(S("Swarzędz")));
    // Saving the empty receipt meets the mass check first. The missing contractor is reported
    // further down, once the lines have given the receipt a mass, which fixes the order of the two
    // checks.
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Masa musi być większa niż 0"));

    // The search box runs the chooser's checks: a code that is not communal is refused.
    Click(editor->WasteGrid->AddBtn);
    auto *line = TopFrameAs<TPszokCollectElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FNoObligation->isChecked(), true);
    EXPECT_EQ(line->FKpoNumber->text(), S("Z"));
    ChooseInLookup(line->FSearchWastecode, S("191212"), S("191212"), TListChoice::Mouse);
    EXPECT_EQ(LastMessage(),
              S("Wybrany kod nie jest odpadem komunalnym. Użyj filtra pod tabelą, aby pokazać właściwe kody"));
    // The refusal must also leave the line without the code; a message alone would not show that
    // the choice was undone.
    EXPECT_FALSE(line->FWastecodeL->text().contains(S("19 12 12")));
    ChooseInLookup(line->FSearchWastecode, S("200301"), S("200301"), TListChoice::Mouse);
    // The seeded card has this code and the receipt's commune, so it is proposed without being
    // picked by hand.
    EXPECT_EQ(line->FKeo->currentText(), S("KEOK/18"));
    Retype(line->FReceivedMass, S("1"));
    Click(line->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TPszokCollectFrame>(), editor);

    // Two lines of a code without a card: one card is made for both.
    AddLine(*editor, S("200101"), S("2"));
    AddLine(*editor, S("200101"), S("3"));
    ASSERT_EQ(editor->WasteGrid->Grid->Model->ShownCount(), 3);
    // 1 + 2 + 3 = 6: the total follows the lines as they are confirmed, before anything is saved.
    EXPECT_TRUE(editor->FMassL->text().startsWith(S("6,0000")));

    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać kontrahenta lub posesję"));
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    // A live receipt's number typed in another letter case is refused; left
    // empty, the box takes the next number.
    Execute({S(R"(INSERT INTO "pszok_collect" ("id", "department_id", "contrahent_id", "period_id", "number", )"
               R"("date", "mass", "deleted") VALUES (950701, 200003, 300010, %1, 'PSZOK/5/2018', '2018-03-01', 1, 0))")
                 .arg(PeriodId(2018))});
    QTest::mouseClick(editor->FNumber, Qt::LeftButton);
    QTest::keyClicks(editor->FNumber, S("pszok/5/2018"));
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Numer pszok/5/2018 ma już inny dokument tego rodzaju. Numer dokumentu musi być "
                               "niepowtarzalny: podaj inny."));
    // Besides the message, the editor has to point at the box that caused the refusal.
    EXPECT_EQ(editor->ErrorControl(), editor->FNumber);
    // With this row deleted the test's own receipt is the one live receipt of the department,
    // which the Receipt() query depends on from here on.
    Execute({S(R"(UPDATE "pszok_collect" SET "deleted"=-1 WHERE "id"=950701)")});
    // Select all and Delete empty the box as a user would, so the save has to supply a number
    // itself.
    editor->FNumber->selectAll();
    QTest::keyClick(editor->FNumber, Qt::Key_Delete);
    Click(editor->SaveBeanBtn);
    ASSERT_TRUE(Toasts().contains(S("Pozycja została zapisana"))) << LastMessage().toStdString();
    // The first field is the id the save gave to the receipt; the queries below take it as their
    // argument.
    const QString receipt = Receipt().section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(Receipt(), receipt + S("|6.0000|300010"));
    EXPECT_FALSE(editor->FNumber->text().isEmpty());
    // The print button is highlighted while what it prints is what is stored.
    const auto highlighted = [](const QPushButton *button) {
        // Either sign counts: the property or the colour in the style sheet. A button on which the
        // property was never set reads as 0, so it does not pass by the first test.
        return button->property("glowStyle").toInt() == 2 || button->styleSheet().contains(S("#f6c15b"));
    };
    EXPECT_TRUE(editor->PrintBtn->isEnabled());
    EXPECT_TRUE(highlighted(editor->PrintBtn));
    // Shared tail of two queries, put after a select list that ends in a space. The inner joins
    // drop a line that has no card or no "kpo" row, so a count of 3 also proves that the three
    // lines have both.
    const QString lines = S(R"(FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" JOIN "kpo" p ON )"
                            R"(p."id"=e."kpo_id" WHERE e."pszok_collect_id"=%1 AND e."deleted"=0)")
                              .arg(receipt);
    // Three lines on two cards: the line of 20 03 01 on KEOK/18, the two of 20 01 01 together on
    // the new one. The smallest and the largest "kpo" number are both Z, so all three carry it.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) || '|' || COUNT(DISTINCT k."id") || '|' || MIN(p."number") || )"
                              R"('|' || MAX(p."number") || '|' || MIN(e."type") || '|' || MIN(k."commune_id") )") +
                            lines),
              S("3|2|Z|Z|9|2791"));
    // Leaving out code 4049, that of KEOK/18, leaves the cards the save made itself. One is
    // expected although two lines needed it, and it must carry the communal type and the commune
    // of the receipt.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "keo" WHERE "department_id"=200003 AND "wastecode_id"<>4049 )"
                              R"(AND "communal"<>0 AND "communal_keo_type"=1 AND "commune_id"=2791 AND "id" IN )"
                              R"((SELECT "keo_id" FROM "keo_element" WHERE "pszok_collect_id"=%1))")
                                .arg(receipt)),
              S("1"));

    // The lines the save inserted are read anew: a change to one is saved at once.
    ClickLine(*editor->WasteGrid, 0);
    Click(editor->WasteGrid->EditBtn);
    // The pointer is taken anew, since the earlier one belongs to the line editor that was
    // confirmed and left above.
    line = TopFrameAs<TPszokCollectElementFrame>();
    ASSERT_NE(line, nullptr);
    // The first row is the line of mass 1, so the total goes from 6 to 6 - 1 + 4 = 9. Changing one
    // of the other lines would give 8 or 7 and fail below.
    Retype(line->FReceivedMass, S("4"));
    Click(line->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TPszokCollectFrame>(), editor);
    // The changed line is not stored yet, so the highlight has to go until the next save brings it
    // back.
    EXPECT_FALSE(highlighted(editor->PrintBtn));
    messages.clear();
    Click(editor->SaveBeanBtn);
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane"))) << LastMessage().toStdString();
    EXPECT_TRUE(highlighted(editor->PrintBtn));
    EXPECT_EQ(Receipt(), receipt + S("|9.0000|300010"));
    // The line masses and the masses of their "kpo" rows are summed side by side: both must reach
    // 9, so the edit has to arrive in the joined row as well as in the line.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST(SUM(e."received_mass") AS NUMERIC(9, 4)) || '|' || )"
                              R"(CAST(SUM(p."mass") AS NUMERIC(9, 4)) )") +
                            lines),
              S("9.0000|9.0000"));
}

// A line on a card of another commune blocks the save; once that line is
// removed, the removed line no longer counts.
TEST_F(PszokCollect, ALineOnACardOfAnotherCommuneBlocksTheSaveUntilItIsRemoved)
{
    AddCardOf2018();
    // Gives the department a second commune in the same period, and that commune a card of the
    // same waste code. The two cards differ in the commune, so the code alone cannot decide which
    // one a line belongs to.
    Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
               R"("period_id", "deleted") VALUES (950401, 7, 443, 2784, 200003, 1000001, 0))"),
             S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("communal_keo_type", "commune_id", "is_ex", "deleted") VALUES (950402, 'KEOK/K', 200003, )"
               R"(1000001, 4049, -1, 1, 2784, 0, 0))")});
    StartIn(2018);
    TPszokCollectFrame *editor = NewReceipt();
    ASSERT_NE(editor, nullptr);
    Click(editor->WasteGrid->AddBtn);
    // With two communes to choose from none is preset, unlike in the test above, and a line cannot
    // be added until one is chosen.
    EXPECT_EQ(LastMessage(), S("Należy wybrać PSZOK"));
    TypeIntoCombo(editor->FCommune, S("Swa"));
    ASSERT_TRUE(editor->FCommune->currentText().startsWith(S("Swarzędz")));
    AddLine(*editor, S("200301"), S("2"));
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    Click(editor->SaveBeanBtn);
    ASSERT_TRUE(Toasts().contains(S("Pozycja została zapisana"))) << LastMessage().toStdString();
    const QString receipt = Receipt().section(QLatin1Char('|'), 0, 0);

    // Changing the commune leaves the stored line on KEOK/18, a card of Swarzędz. The save has to
    // notice that mismatch and name the line by its code.
    TypeIntoCombo(editor->FCommune, S("K"));
    ASSERT_TRUE(editor->FCommune->currentText().startsWith(S("Kórnik")));
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać KEO dla pozycji o kodzie <sel>20 03 01</sel>"));

    ClickLine(*editor->WasteGrid, 0);
    answers << mrYes;
    Click(editor->WasteGrid->DeleteBtn);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć kod <sel>20 03 01</sel>?"));
    Click(editor->WasteGrid->AddBtn);
    auto *line = TopFrameAs<TPszokCollectElementFrame>();
    ASSERT_NE(line, nullptr);
    ChooseInLookup(line->FSearchWastecode, S("200301"), S("200301"), TListChoice::Mouse);
    // The same code now leads to the other card, because the receipt's commune has changed.
    EXPECT_EQ(line->FKeo->currentText(), S("KEOK/K"));
    Retype(line->FReceivedMass, S("3"));
    Click(line->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TPszokCollectFrame>(), editor);
    Click(editor->SaveBeanBtn);
    EXPECT_TRUE(Toasts().contains(S("Zmiany zostały zapisane"))) << LastMessage().toStdString();
    // In id order the old line comes first: it stays on its card 950400 but is flagged -1, and the
    // new line is live on 950402. Removing a line marks its row and does not erase it.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("keo_id" || '/' || "deleted") FROM (SELECT "keo_id", "deleted" FROM )"
                              R"("keo_element" WHERE "pszok_collect_id"=%1 ORDER BY "id"))")
                                .arg(receipt)),
              S("950400/-1,950402/0"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "commune_id" FROM "pszok_collect" WHERE "id"=%1)").arg(receipt)), S("2784"));
}

TEST_F(PszokCollect, AReceiptDatedBeforeTheDepartmentsLockIsRefused)
{
    AddCardOf2018();
    // The lock begins a year after the period worked in, so a date within 2018 falls before it.
    Execute({S(R"(UPDATE "department" SET "cf_fc_modification_allowed_from"='2019-01-01' WHERE "id"=200003)")});
    StartIn(2018);
    TPszokCollectFrame *editor = NewReceipt();
    ASSERT_NE(editor, nullptr);
    AddLine(*editor, S("200301"), S("1"));
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    Click(editor->SaveBeanBtn);
    EXPECT_TRUE(LastMessage().startsWith(S("Wprowadzanie danych w ewidencji jest dostępne od dnia ")))
        << LastMessage().toStdString();
    EXPECT_EQ(Receipt(), QString());
    // Rows flagged as deleted would be counted too, so 0 means that the refused save wrote no line
    // at all.
    EXPECT_EQ(CommittedText(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=950400)")), S("0"));
}

// An article of a communal code names the line's code and goes into a
// warehouse: its warehouse line is stored with the receipt, follows the
// line's mass and leaves with the warehouse.
TEST_F(PszokCollect, AnArticleTakenIntoAWarehouseIsStoredWithTheReceipt)
{
    // No card is seeded here, which is why the line announces a new card ("Nowa karta") once the
    // article has named the code.
    StartIn(2018);
    TPszokCollectFrame *editor = NewReceipt();
    ASSERT_NE(editor, nullptr);
    Click(editor->WasteGrid->AddBtn);
    auto *line = TopFrameAs<TPszokCollectElementFrame>();
    ASSERT_NE(line, nullptr);
    // The communal check also applies to a code that comes by way of an article, not just to one
    // chosen directly.
    ChooseInLookup(line->Stock->FSearchProduct, S("Granulat"), S("Granulat LDPE"), TListChoice::Mouse);
    EXPECT_EQ(LastMessage(), S("Wybrany kod odpadu dla towaru nie jest odpadem komunalnym. Użyj filtra pod tabelą, "
                               "aby pokazać właściwe kody"));
    ChooseInLookup(line->Stock->FSearchProduct, S("Makul"), S("Makulatura mieszana"), TListChoice::Mouse);
    EXPECT_TRUE(line->FWastecodeL->text().contains(S("20 01 01"))) << line->FWastecodeL->text().toStdString();
    EXPECT_EQ(line->Stock->FProductL->text(), S("Makulatura mieszana"));
    // While an article is chosen the code follows from it, so the button that clears the code is
    // hidden.
    EXPECT_FALSE(line->ClearWasteCode->isVisibleTo(line)) << "an article names the code";
    EXPECT_EQ(line->FKeo->currentText(), S("Nowa karta"));
    Retype(line->FReceivedMass, S("2"));
    Click(line->SaveBeanBtn);
    // An article without a warehouse is refused; the line can be confirmed once both are given.
    EXPECT_EQ(LastMessage(), S("Należy wybrać magazyn"));
    TypeIntoCombo(line->Stock->FWarehouse, S("Mag"));
    ASSERT_EQ(line->Stock->FWarehouse->currentText(), S("Magazyn główny"));
    Click(line->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TPszokCollectFrame>(), editor) << LastMessage().toStdString();
    EXPECT_EQ(editor->WasteGrid->Grid->Model->CellText(0, 1), S("Makulatura mieszana"));
    ChooseInLookup(editor->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    Click(editor->SaveBeanBtn);
    ASSERT_TRUE(Toasts().contains(S("Pozycja została zapisana"))) << LastMessage().toStdString();
    const QString receipt = Receipt().section(QLatin1Char('|'), 0, 0);
    // Finds the warehouse row through the line it belongs to. There is no condition on "deleted":
    // the flag is the last field instead, so the row can still be read after the line has left the
    // warehouse.
    const QString stock =
        S(R"(SELECT w."origin" || '|' || w."warehouse_id" || '|' || w."product_id" || '|' || )"
          R"(CAST(w."mass" AS NUMERIC(9, 4)) || '|' || w."deleted" FROM "warehouse_document_element" )"
          R"(w JOIN "keo_element" e ON e."id"=w."keo_element_id" WHERE e."pszok_collect_id"=%1)")
            .arg(receipt);
    EXPECT_EQ(CommittedText(stock), S("16|219011|216103|2.0000|0"));

    // The mass changed follows into the warehouse; "Brak" takes the line out of it.
    ClickLine(*editor->WasteGrid, 0);
    Click(editor->WasteGrid->EditBtn);
    line = TopFrameAs<TPszokCollectElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Stock->FWarehouse->currentText(), S("Magazyn główny"));
    Retype(line->FReceivedMass, S("3"));
    Click(line->SaveBeanBtn);
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(CommittedText(stock), S("16|219011|216103|3.0000|0"));
    ClickLine(*editor->WasteGrid, 0);
    Click(editor->WasteGrid->EditBtn);
    line = TopFrameAs<TPszokCollectElementFrame>();
    ASSERT_NE(line, nullptr);
    // Both have to go: with the article still chosen, a line without a warehouse would be refused
    // as it was above.
    TypeIntoCombo(line->Stock->FWarehouse, S("Brak"));
    ASSERT_EQ(line->Stock->FWarehouse->currentText(), S("Brak"));
    line->Stock->ClearProduct->click();
    Click(line->SaveBeanBtn);
    ASSERT_EQ(TopFrameAs<TPszokCollectFrame>(), editor) << LastMessage().toStdString();
    Click(editor->SaveBeanBtn);
    // The row keeps its warehouse, article and last mass of 3 and is merely flagged -1.
    EXPECT_EQ(CommittedText(stock), S("16|219011|216103|3.0000|-1"));
    // With the article gone the column that named it falls back to the waste code.
    EXPECT_TRUE(editor->WasteGrid->Grid->Model->CellText(0, 1).startsWith(S("20 01 01")));
}

} // namespace
