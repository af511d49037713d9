// Liquid-waste cards (57, 155) with their receipts and hand-overs (228,
// 229), driven from the communal menu as a user does.
#include "CommunalScreenFixture.h"

#include "CommunalFields.h"
#include "LookupEditUnit.h"
#include "OzbUnit.h"
#include "UserInput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Follows a liquid-waste card from its creation through receipts, hand-overs, filters, a bulk
// change and an export to the refusal of a second card for the same commune. The long test is one
// chain: the card must be saved before entries can be added, and the later sums, filters and
// station changes rely on the three entries made by AddEntry. What the grid shows is compared with
// the stored rows. A short test covers the first year in which cards may be made.
class OzbCards : public CommunalScreenTest
{
protected:
    // Selecting the old value first makes the typed text replace it; otherwise the digits would be
    // mixed into the number already there.
    static void TypeMass(QDoubleSpinBox *spin, const QString &text)
    {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }
    // A table view takes mouse clicks on its viewport, and visualRect gives the cell's place in
    // the viewport's own coordinates, so the two have to be used together.
    static void ClickCell(TBeanGrid *grid, int row, int column)
    {
        QTableView *view = grid->View;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, column)).center());
    }
    // Triggers the menu item by its text without opening the menu. An unknown text fails the test
    // instead of passing as a click that did nothing.
    static void Pick(QPushButton *button, const QString &item)
    {
        for (QAction *action : button->menu()->actions())
            if (action->text() == item) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no item " << item.toStdString();
    }
    TOzbListFrame *OpenCards()
    {
        return dynamic_cast<TOzbListFrame *>(OpenFromMenu(S("Komunalne"), S("Nieczystości")));
    }
    // An entry typed in its editor: the volume, the first kind and, for a
    // hand-over, the contractor found by "szukaj...".
    void AddEntry(TOzbFrame *card, bool given, const QString &volume)
    {
        Click(given ? card->OzbElementGivenBtn : card->OzbElementReceivedBtn);
        auto *entry = TopFrameAs<TOzbElementFrame>();
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_NE(entry, nullptr);
        TypeMass(entry->FMass, volume);
        // Keyboard focus takes effect in the active window, so the entry's window is activated
        // before the combo box is focused. Down then moves from no choice to the first kind.
        QApplication::setActiveWindow(entry->window());
        entry->FKind->setFocus();
        QTest::keyClick(entry->FKind, Qt::Key_Down);
        // A hand-over is saved once without a contractor to see the refusal, then completed in the
        // same editor.
        if (given) {
            Click(entry->SaveBeanBtn);
            EXPECT_EQ(LastMessage(), S("Musisz wybrać Kontrahenta"));
            ChooseInLookup(entry->Contrahent->Search, S("MPO"), S("MPO Poznań"), TListChoice::DownReturn);
        }
        Click(entry->SaveBeanBtn);
        EXPECT_TRUE(Toasts().contains(S("Dane zostały zapisane")));
        Click(entry->CloseBeanBtn);
        // Compares pointers: closing the entry must lead back to the same card frame, since the
        // caller goes on using it.
        EXPECT_EQ(TopFrameAs<TOzbFrame>(), card);
    }
};

TEST_F(OzbCards, ACardKeepsItsEntriesInDateOrderWithSumsOfTheRowsShown)
{
    StartIn(2018);
    TOzbListFrame *list = OpenCards();
    ASSERT_NE(list, nullptr);
    Click(list->AddBeanBtn);
    auto *card = TopFrameAs<TOzbFrame>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->TitleLabel->text(), S("Nowa karta"));
    // Entries are refused until the card is stored, and storing it is refused until a commune is
    // chosen, so the two messages appear in this order.
    Click(card->OzbElementReceivedBtn);
    EXPECT_EQ(LastMessage(), S("Przed dodaniem wpisu w ewidencji należy zapisać kartę"));
    Click(card->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać gminę"));
    TypeIntoCombo(card->FCommune, S("Swa"));
    Click(card->SaveBeanBtn);
    EXPECT_TRUE(Toasts().contains(S("Karta została zapisana")));
    // The card just saved has the highest id in the department; the queries below use it to stay
    // with this card.
    const QString id = CommittedText(S(R"(SELECT MAX("id") FROM "ozb" WHERE "department_id"=200003)"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(CommittedText(S(R"(SELECT "commune_id" FROM "ozb" WHERE "id"=%1)").arg(id)), S("2791"));
    EXPECT_FALSE(card->NumberEdit->text().isEmpty());
    EXPECT_TRUE(card->FCommuneL->isVisible());

    // The receipt's checks, then three entries of one date: they keep the
    // order they were added in.
    Click(card->OzbElementReceivedBtn);
    auto *entry = TopFrameAs<TOzbElementFrame>();
    ASSERT_NE(entry, nullptr);
    // The checks run in a fixed order, volume before kind. Each step mends what the last message
    // named, so the next check can be reached.
    Click(entry->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Objętość nie może wynosić 0"));
    TypeMass(entry->FMass, S("999999999999"));
    Click(entry->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Objętość nie może przekraczać 999 999 m3"));
    TypeMass(entry->FMass, S("12,5"));
    Click(entry->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Musisz wybrać rodzaj"));
    Click(entry->CloseBeanBtn);
    answers << mrNo;
    // A hand-over between two receipts: the received column adds up to 12.5 + 2.5 = 15 and the
    // given one to 5, and the row order shows that the kinds are not grouped.
    AddEntry(card, false, S("12,5"));
    AddEntry(card, true, S("5"));
    AddEntry(card, false, S("2,5"));
    TBeanGrid *grid = card->OzbElementGrid;
    ASSERT_EQ(grid->Model->ShownCount(), 3);
    EXPECT_EQ(grid->Model->CellText(0, TOzbFrame::ocReceived), S("12,5000"));
    EXPECT_EQ(grid->Model->CellText(1, TOzbFrame::ocGiven), S("5,0000"));
    EXPECT_EQ(grid->Model->CellText(1, TOzbFrame::ocStation), S("MPO Poznań"));
    EXPECT_EQ(grid->Model->CellText(2, TOzbFrame::ocReceived), S("2,5000"));
    EXPECT_EQ(grid->Model->SumText(TOzbFrame::ocReceived), S("15,0000"));
    EXPECT_EQ(grid->Model->SumText(TOzbFrame::ocGiven), S("5,0000"));

    // The kind filter: hand-overs alone, then both kinds (every entry).
    Click(card->GivenFilter);
    EXPECT_EQ(grid->Model->ShownCount(), 1);
    // Sums cover the rows shown. With the receipts filtered out, their column has an empty sum,
    // not a zero.
    EXPECT_EQ(grid->Model->SumText(TOzbFrame::ocReceived), QString());
    EXPECT_EQ(grid->Model->SumText(TOzbFrame::ocGiven), S("5,0000"));
    // The second filter is added to the first and does not replace it, so receipts and hand-overs
    // are both shown again.
    Click(card->ReceivedFilter);
    EXPECT_EQ(grid->Model->ShownCount(), 3);
    EXPECT_EQ(grid->Model->SumText(TOzbFrame::ocReceived), S("15,0000"));

    // The station assigned to every entry marked: the hand-over keeps none.
    for (int row = 0; row < 3; ++row)
        ClickCell(grid, row, TOzbFrame::ocMark);
    Pick(card->SelectedActionBtn, S("Przypisz zlewnię"));
    auto *step = TopFrameAs<TContrahentParamFrame>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->HeaderLabel->text(), S("Ustaw zlewnię"));
    // Going on without a contractor is refused and the step stays open for the choice that
    // follows.
    Click(step->NextBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać kontrahenta"));
    ChooseInLookup(step->Contrahent->Search, S("EKO"), S("EKO-SORT"), TListChoice::Mouse);
    Click(step->NextBtn);
    EXPECT_EQ(TopFrameAs<TOzbFrame>(), card);
    // Yields one "type:station" pair per entry. Both receipts (type 0) get 300011, while the
    // hand-over (type 1) has no station, which COALESCE turns into 0. The inner query sorts by id
    // to give the pairs their order.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("type" || ':' || COALESCE("catchment_id", 0), ' ') )"
                              R"(FROM (SELECT * FROM "ozb_element" WHERE "ozb_id"=%1 ORDER BY "id"))")
                                .arg(id)),
              S("0:300011 1:0 0:300011"));
    EXPECT_EQ(grid->Model->CellText(0, TOzbFrame::ocStation), S("EKO-SORT"));

    // The export writes the sheet with the hidden kind column, hidden again after.
    QTemporaryDir folder;
    const QString file = folder.filePath(S("ozb.xlsx"));
    // Supplies the file name in place of a question to the user. The lambda holds its own copy of
    // the path.
    TOzbFrame::ExportFileName() = [file] { return file; };
    Click(card->ExportOzbBtn);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(grid->ColumnWidth(TOzbFrame::ocKind), 0);

    // A second card of Swarzędz is refused.
    Click(card->CloseBeanBtn);
    list = OpenCards();
    ASSERT_NE(list, nullptr);
    Click(list->AddBeanBtn);
    card = TopFrameAs<TOzbFrame>();
    ASSERT_NE(card, nullptr);
    TypeIntoCombo(card->FCommune, S("Swa"));
    // Makes sure that the commune was really picked, so that the refusal below is about the
    // existing card and not about a missing choice.
    EXPECT_EQ(card->FCommune->currentIndex(), 0) << card->FCommune->count();
    Click(card->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Karta dla wybranej gminy już istnieje")) << Toasts().join(S("|")).toStdString();
}

TEST_F(OzbCards, NoCardIsMadeBefore2013)
{
    // The year just before the first one allowed; the refusal must also leave no editor open.
    StartIn(2012);
    TOzbListFrame *list = OpenCards();
    ASSERT_NE(list, nullptr);
    Click(list->AddBeanBtn);
    EXPECT_EQ(LastMessage(), S("Karta nieczystości dla gmin można zakładać od 2013 roku"));
    EXPECT_EQ(TopFrameAs<TOzbFrame>(), nullptr);
}

} // namespace
