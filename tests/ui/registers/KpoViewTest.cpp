// The card view (panel 143) opened with "Podgląd" of the transfer-card
// list, the number editor (panel 106), and a card issued from the list
// through the waste-code chooser and panel 234.
#include "LocalKpoFixture.h"

#include "BeanGridUnit.h"
#include "BeansTransfers.h"
#include "KepManagedKpoUnit.h"
#include "KpoAddUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Fixture for the two ways that start from the transfer-card list: Open() leads to the view of a
// stored card, Issue() through the waste-code chooser to the panel that issues a new one. The
// tests go on from there into the editors, and check that the view, the list and the database
// agree after a save.
class KpoView : public LocalKpoTest
{
protected:
    // The card of 2017 opened from the list with "Podgląd".
    TKpoFrame *Open(int id)
    {
        // The form is started only when the test has none yet, so Open() can be called for one
        // card after another in the same test.
        if (!form)
            StartIn(2017);
        TKpoListFrame *list = OpenKpoList();
        EXPECT_NE(list, nullptr);
        // Null goes on to the caller, which asserts on it; an ASSERT could not be used here, as
        // the method returns a value.
        return list ? View(*list, id) : nullptr;
    }
    // Joins columns 1 and 2 of each row, for example "05.01.2017|0,5000". Both cells must hold an
    // item, since item() gives null for a cell without one.
    static QStringList GridRows(const QTableWidget *grid)
    {
        QStringList rows;
        for (int row = 0; row < grid->rowCount(); ++row)
            rows << grid->item(row, 1)->text() + QLatin1Char('|') + grid->item(row, 2)->text();
        return rows;
    }
    // Panel 234 for the code, over the list of "Ewidencja".
    TKpoAddFrame *Issue(const QString &code)
    {
        if (!form)
            StartIn(2017);
        TKpoListFrame *list = OpenKpoList();
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        // The kind is chosen before the button is clicked, as the panel is to be opened over the
        // list of "Ewidencja".
        ChooseListKind(*list, S("Ewidencja"));
        list->AddKpoButton->click();
        ChooseCode(code);
        // Null when the code did not lead to the panel, so the tests assert on the result before
        // they use it.
        return TopFrameAs<TKpoAddFrame>();
    }
    // The captions come in the order of the group's buttons, and the tests compare them in that
    // order too.
    static QStringList Kinds(const TKpoAddFrame &frame)
    {
        QStringList kinds;
        for (QAbstractButton *button : frame.FKpoType->buttons())
            kinds << button->text();
        return kinds;
    }
    static QStringList Items(const QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};

TEST_F(KpoView, TheHeadingFollowsTheTypeAndOrigin)
{
    struct TCase
    {
        int type, origin;
        const char *heading;
    };
    // The type and the origin are read together. A pair that does not belong together, such as a
    // transfer with origin 1 or a receipt with origin 0, gives an empty heading, and so does
    // origin 16. For type 2 the origins 0 and 7 give the same heading.
    const TCase cases[] = {{0, 0, "KPO - przekazanie"},
                           {0, 2, "KPO - przekazanie ZSEiE"},
                           {0, 4, "KPO - przekazanie osobie fiz. lub org."},
                           {0, 6, "KPO - przekazanie komunalnych do RIPOK"},
                           {0, 8, "KPO - zastosowane komunalne osady ściekowe"},
                           {0, 10, "KPO - przekazanie ZSEiE (KEZSEiE)"},
                           {0, 11, "KPO - przekazanie (KEZSEiE)"},
                           {0, 12, "KPO - przekazanie - stacja demontażu"},
                           {0, 13, "KPO - przekazanie ZSEiE (komunalne)"},
                           {0, 15, "KPO - przekazanie osobie fiz. lub org. (komunalne)"},
                           {1, 1, "KPO - przyjęcie"},
                           {1, 3, "KPO - przyjęcie ZSEiE"},
                           {1, 5, "KPO - przyjęcie komunalnych na PSZOK"},
                           {1, 7, "KPO - odbiór komunalnych"},
                           {1, 9, "KPO - przyjęcie ZSEiE (KEZSEiE)"},
                           {1, 14, "KPO - przyjęcie ZSEiE (komunalne)"},
                           {2, 0, "KPO - transport"},
                           {2, 7, "KPO - transport"},
                           {0, 1, ""},
                           {1, 0, ""},
                           {0, 16, ""}};
    for (const TCase &c : cases)
        EXPECT_EQ(KpoHeading(c.type, c.origin), QString::fromUtf8(c.heading)) << c.type << " " << c.origin;
    // One stored card shows that the view takes its caption from the same rule: it carries the
    // heading of type 1 and origin 7.
    TKpoFrame *view = Open(Communal);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CaptionLabel->text(), "KPO - odbiór komunalnych");
}

TEST_F(KpoView, AMonthlyCardShowsItsMonthItsDeliveriesAndTheEntrysRegisterCard)
{
    TKpoFrame *view = Open(Monthly);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CaptionLabel->text(), "KPO - przyjęcie");
    EXPECT_EQ(view->FNumber->text(), "KPO/2/2017");
    // A monthly card shows its month and year in place of a day. Its mass is the sum of the
    // deliveries, 0,5000 and 0,7000, written as "1,2" without the closing zeros that the grid
    // keeps.
    EXPECT_EQ(view->FDate->text(), "styczeń 2017");
    EXPECT_EQ(view->FMass->text(), "1,2");
    EXPECT_EQ(view->FContrahent->toPlainText(), "BUDMEX Roboty Budowlane Sp. z o.o.");
    EXPECT_FALSE(view->KpoGrid->isHidden());
    EXPECT_EQ(GridRows(view->KpoGrid), (QStringList{S("05.01.2017|0,5000"), S("19.01.2017|0,7000")}));
    // The grid of deliveries and the ZSEiE grid are separate; this card has only the first.
    EXPECT_TRUE(view->ZseieGrid->isHidden());
    EXPECT_EQ(view->LRegister->text(), "Numer KEO");
    EXPECT_EQ(view->FRegister->text(), "1/2017/BK");
    EXPECT_FALSE(view->FCreatedAt->isHidden());
    // A dash stands where no author is known.
    EXPECT_EQ(view->FCreatedBy->text(), "-");
    // A receipt: the holder is the department itself.
    EXPECT_EQ(view->LDest->text(), "Posiadacz odpadów, któremu należy przekazać odpad:");
    EXPECT_EQ(view->FDest->toPlainText(), "EKO-TRANS Gospodarka Odpadami Sp. z o.o.\nPolna 5/2\n62-052 Komorniki");
    EXPECT_TRUE(view->PrintBtn->isEnabled());
    EXPECT_FALSE(view->EditBtn->isHidden());
}

TEST_F(KpoView, TheTransportNamesTheCompanyOneCarrierOrListsSeveral)
{
    // One card and what its transport part must show: the text of the memo, or the rows of the
    // grid when several carriers take part.
    struct TCase
    {
        int card;
        QString memo;
        QStringList grid;
    };
    // An empty grid means that the memo is expected. The four cases are the company's own
    // transport, an outside transport with no carrier, with one, and with two; only the last fills
    // the grid, with the vehicle beside each carrier.
    const TCase cases[] = {
        {Transfer, S("EKO-TRANS Gospodarka Odpadami Sp. z o.o."), {}},
        {NoCarrier, S("-"), {}},
        {OneCarrier, S("TRANS-POL Usługi Transportowe Piotr Wiśniewski"), {}},
        {TwoCarriers, {}, {S("TRANS-POL|PO 4521K"), S("ZIELONY PUNKT|PZ 1234A")}},
    };
    for (const TCase &c : cases) {
        // Adds the card's id to any failure inside the loop, which would otherwise not tell which
        // case it came from.
        SCOPED_TRACE(c.card);
        TKpoFrame *view = Open(c.card);
        ASSERT_NE(view, nullptr);
        // The memo and the grid replace each other, so exactly one of them is shown.
        EXPECT_EQ(view->FTransport->isHidden(), !c.grid.isEmpty());
        EXPECT_EQ(view->TransportGrid->isHidden(), c.grid.isEmpty());
        if (c.grid.isEmpty())
            EXPECT_EQ(view->FTransport->toPlainText(), c.memo);
        else
            EXPECT_EQ(GridRows(view->TransportGrid), c.grid);
        // The view is closed before the next turn, as Open() starts again from the menu.
        MainServices().CloseChildFrame();
    }
    // The holder of a transfer: the contractor at its named department.
    TKpoFrame *view = Open(Transfer);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->FDest->toPlainText(), "Miejskie Przedsiębiorstwo Oczyszczania Sp. z o.o.\nGajowa 4\n60-815 Poznań");
}

TEST_F(KpoView, TheEntriesOfOtherRegistersNameTheirCards)
{
    struct TCase
    {
        int card;
        const char *caption, *number;
        bool zseieLines;
    };
    // The caption follows the register that the card's entry belongs to. The first two cards share
    // KZ/1/2017, but only the receipt has ZSEiE lines, so the grid cannot be decided by the
    // register alone.
    const TCase cases[] = {{ZseieReceipt, "Numer KEZSEiE", "KZ/1/2017", true},
                           {ZseieManaged, "Numer KEZSEiE", "KZ/1/2017", false},
                           {Dismantling, "Numer KEP", "KEP/1/2017", false},
                           {Sewage, "Numer KOŚ", "KOS/1/2017", false},
                           {ZseieTransfer, "Numer KEO", "3/2017/BK", true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.card);
        TKpoFrame *view = Open(c.card);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->LRegister->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(view->FRegister->text(), QString::fromUtf8(c.number));
        // The creation date is shown only for an entry of the "Numer KEO" register and is hidden
        // for the other registers here.
        EXPECT_EQ(view->FCreatedAt->isHidden(), QString::fromUtf8(c.caption) != S("Numer KEO"));
        EXPECT_EQ(view->ZseieGrid->isHidden(), !c.zseieLines);
        if (c.zseieLines)
            EXPECT_EQ(view->ZseieGrid->rowCount(), 1);
        EXPECT_FALSE(view->EditBtn->isHidden());
        MainServices().CloseChildFrame();
    }
    // The vehicle-waste entry opens in its editor, which keeps no vehicle card's hooks from before.
    TKpoFrame *view = Open(Dismantling);
    ASSERT_NE(view, nullptr);
    view->EditBtn->click();
    auto *editor = TopFrameAs<TKepManagedKpoFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FNumber->text(), view->FNumber->text());
    EXPECT_FALSE(editor->EditExisting) << "no previous and next here";
    // A hook is planted that fails the test if it is ever called. The editor is then closed and
    // opened again from the view, and must come up with all three hooks empty, so that nothing
    // left from an earlier opening is called for another card.
    editor->Hooks.Changed = [](const TKepManagedPtr &) { ADD_FAILURE() << "a card's hook called"; };
    Close(*editor);
    view->EditBtn->click();
    editor = TopFrameAs<TKepManagedKpoFrame>();
    ASSERT_NE(editor, nullptr);
    // An unset function counts as false, so one hook left set is enough to fail here.
    EXPECT_FALSE(editor->Hooks.Changed || editor->Hooks.Added || editor->Hooks.Navigate);
}

TEST_F(KpoView, ACardWhoseEntryIsGoneShowsItsOwnDataWithoutEdit)
{
    TKpoFrame *view = Open(NoCarrier);
    ASSERT_NE(view, nullptr);
    // The number and date belong to the card itself and are still shown. What needs the entry is
    // gone: editing, the move to another register card, and the register's number, which is a
    // dash.
    EXPECT_EQ(view->FNumber->text(), "KPO/5/2017");
    EXPECT_EQ(view->FDate->text(), "01.06.2017");
    EXPECT_TRUE(view->EditBtn->isHidden());
    EXPECT_TRUE(view->ChangeKeBtn->isHidden());
    EXPECT_EQ(view->FRegister->text(), "-");
    EXPECT_FALSE(view->PrintBtn->isEnabled()) << "outside transport without a carrier";
}

TEST_F(KpoView, TheEntriesMoveToAnotherCardOfTheCodeOnlyWhereThereIsOne)
{
    TKpoFrame *view = Open(OneCarrier);
    ASSERT_NE(view, nullptr);
    // With one register card for the code there is nowhere to move the entry, so the button is not
    // offered at all.
    EXPECT_TRUE(view->ChangeKeBtn->isHidden()) << "16 06 01* has one card";
    MainServices().CloseChildFrame();

    view = Open(Transfer);
    ASSERT_NE(view, nullptr);
    // An ASSERT, since the steps below all depend on the button being there.
    ASSERT_FALSE(view->ChangeKeBtn->isHidden());
    EXPECT_TRUE(view->FKe->isHidden());
    view->ChangeKeBtn->click();
    EXPECT_FALSE(view->FKe->isHidden());
    EXPECT_EQ(Items(view->FKe), (QStringList{S("1/2017/BK"), S("2/2017/BK")}));
    EXPECT_EQ(view->FKe->currentText(), "1/2017/BK");
    // Choosing the card the entry is already on is no change and leaves the save button's
    // glowStyle at 1. Another card raises it to 2.
    ChooseInCombo(view->FKe, S("1/2017/BK"));
    EXPECT_EQ(view->SaveChangedKEBtn->property("glowStyle").toInt(), 1);
    ChooseInCombo(view->FKe, S("2/2017/BK"));
    EXPECT_EQ(view->SaveChangedKEBtn->property("glowStyle").toInt(), 2);
    // The save closes the choice and shows the new number at once, and the entry 262301 is
    // committed with the register card 262102, which is 2/2017/BK.
    view->SaveChangedKEBtn->click();
    EXPECT_EQ(view->FRegister->text(), "2/2017/BK");
    EXPECT_TRUE(view->FKe->isHidden());
    EXPECT_EQ(CommittedText(S(R"(SELECT "keo_id" FROM "keo_element" WHERE "id"=262301)")), "262102");
}

TEST_F(KpoView, AfterTheEntrysEditorSavesTheViewAndTheListShowTheNewValues)
{
    // The steps of Open() are written out here because the list itself is needed later, to see
    // that its row has changed under the view.
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    TKpoFrame *view = View(*list, Transfer);
    ASSERT_NE(view, nullptr);
    view->EditBtn->click();
    auto *editor = TopFrameAs<TKeoElementKpoFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->EditExisting) << "no previous and next here";
    EXPECT_EQ(editor->FNumber->text(), "KPO/1/2017");
    // One mass is read back in three forms: "2.5" from the database, "2,5" in the view and
    // "2,5000" in the list. The view and the list are checked while the editor is still open, so
    // they have to be refreshed by the save and not by the closing.
    editor->FMass->setValue(2.5);
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(KpoText(Transfer, S(R"("mass")")), "2.5");
    EXPECT_EQ(view->FMass->text(), "2,5");
    const TBeanGridModel &model = *list->BeanGrid->Model;
    EXPECT_EQ(model.CellText(model.ShownRowOfId(Transfer), TKpoListFrame::kcMass), "2,5000");
    Close(*editor);
    // Closing the editor leads back to the same view, not to a new one.
    EXPECT_EQ(TopFrameAs<TKpoFrame>(), view);
}

TEST_F(KpoView, DrukujPrintsTheCardAlone)
{
    TKpoFrame *view = Open(ZseieTransfer);
    ASSERT_NE(view, nullptr);
    view->PrintBtn->click();
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints.front().numbers, QStringList{S("KPO/6/2017")});
    // Printing from the view must not leave the card ticked, or it would be taken along by what
    // the list does with its ticked cards.
    EXPECT_FALSE(view->Bean()->Selected);
    EXPECT_TRUE(view->PrintBtn->isEnabled());
}

TEST_F(KpoView, TheKeysMoveInTheListOpenTheViewAndCloseIt)
{
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    const TBeanGridModel &model = *list->BeanGrid->Model;
    // Starts from a known place, the first row shown, so that one step down has to reach the row
    // with index 1.
    ClickRowOf(*list, model.ShownId(0));
    // sendEvent delivers the event before it returns and does not take it over, so the event may
    // live on the stack. With postEvent it would have to be created on the heap.
    const auto press = [](QWidget *target, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    // The keys go to the view inside the grid, the widget that would have the focus. Down moves to
    // the second row and Return opens its card.
    press(list->BeanGrid->View, Qt::Key_Down);
    press(list->BeanGrid->View, Qt::Key_Return);
    TKpoFrame *view = TopFrameAs<TKpoFrame>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Bean()->Id, model.ShownId(1));
    // Escape is sent to the card's frame itself, and the list below must come back on top.
    press(view, Qt::Key_Escape);
    EXPECT_EQ(TopFrameAs<TKpoListFrame>(), list);
}

TEST_F(KpoView, TheNumberEditorHandsItsTextToItsOwner)
{
    StartIn(2017);
    // The editor is opened by itself, without a card. Setup has to come before the typing: it
    // gives the caption, the first text and the function that takes the result.
    MainServices().OpenChildFrame(fnEditNumberFrame);
    auto *editor = TopFrameAs<TEditNumberFrame>();
    ASSERT_NE(editor, nullptr);
    QString confirmed;
    // The function keeps a reference to the local text, which is declared before it and lives
    // until the end of the test.
    editor->Setup(S("Numer karty"), S("A/1"), [&](const QString &number) { confirmed = number; });
    EXPECT_EQ(editor->CaptionLabel->text(), "Numer karty");
    EXPECT_EQ(editor->FNumber->text(), "A/1");
    Retype(editor->FNumber, S("A/2"));
    // Confirming passes the typed text on in two ways, through the function given to Setup and
    // through Result.
    editor->ConfirmBtn->click();
    EXPECT_EQ(confirmed, "A/2");
    EXPECT_EQ(editor->Result, "A/2");
    editor->CancelBtn->click();
    EXPECT_EQ(TopFrameAs<TEditNumberFrame>(), nullptr);
}

TEST_F(KpoView, TheKindsOfCardFollowTheCode)
{
    struct TCase
    {
        const char *code;
        QStringList kinds;
    };
    // Every code allows the plain transfer and the plain receipt. On top of these, 17 01 01 allows
    // a transfer to a private person, 16 02 13* the two ZSEiE kinds, and 16 02 11* all three.
    const TCase cases[] = {
        {"15 01 01", {S("Przekazanie odpadów"), S("Przyjęcie odpadów (KPO za kontrahenta)")}},
        {"17 01 01",
         {S("Przekazanie odpadów"), S("Przekazanie osobie fizycznej"), S("Przyjęcie odpadów (KPO za kontrahenta)")}},
        {"16 02 13*",
         {S("Przekazanie odpadów"), S("Przekazanie ZSEiE"), S("Przyjęcie odpadów (KPO za kontrahenta)"),
          S("Przyjęcie ZSEiE (KPO za kontrahenta)")}},
        {"16 02 11*",
         {S("Przekazanie odpadów"), S("Przekazanie osobie fizycznej"), S("Przekazanie ZSEiE"),
          S("Przyjęcie odpadów (KPO za kontrahenta)"), S("Przyjęcie ZSEiE (KPO za kontrahenta)")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.code);
        TKpoAddFrame *frame = Issue(S(c.code));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Kinds(*frame), c.kinds);
        // No kind is chosen beforehand: checkedId is -1 until the user clicks one.
        EXPECT_EQ(frame->FKpoType->checkedId(), -1);
        // The panel is left before the next code, as Issue() begins again from the menu.
        frame->BackBtn->click();
    }
}

TEST_F(KpoView, ACodeWithoutACardIssuesOnANewNumberedCard)
{
    TKpoAddFrame *frame = Issue(S("15 01 02"));
    ASSERT_NE(frame, nullptr);
    // Without a register card for the code, the only choice is a new one, and it is already
    // selected. That leaves the kind as the one thing missing at the first click below.
    EXPECT_EQ(Items(frame->FKeo), QStringList{S("Nowa karta")});
    EXPECT_EQ(frame->FKeo->currentIndex(), 0);
    frame->AddKpoBtn->click();
    EXPECT_EQ(LastMessage(), "Należy wybrać rodzaj KPO");
    // Button 1 is the receipt and leads to the editor for received waste, while button 0, used in
    // the next test, leads to the editor for a transfer.
    frame->FKpoType->button(1)->click();
    frame->AddKpoBtn->click();
    auto *editor = TopFrameAs<TKeoElementReceivedFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->EditExisting);
    // Reads the committed register card before the editor has saved anything, so an empty text
    // would mean that the card waits for the entry. The two adjoining literals form one query.
    const QString card = CommittedText(S(R"(SELECT "number" FROM "keo" WHERE "department_id"=262001 AND )"
                                         R"("wastecode_id"=(SELECT "id" FROM "wastecode" WHERE "code"='15 01 02'))"));
    EXPECT_FALSE(card.isEmpty()) << "the new card is stored at once, numbered";
    EXPECT_EQ(editor->Bean()->keo->number.text(), card);
    // The new entry is prepared by the panel: its type is 9 and its card has origin 1, the pair
    // that is headed "KPO - przyjęcie" for a receipt.
    EXPECT_EQ(editor->Bean()->type, 9);
    EXPECT_EQ(editor->Bean()->kpo->kpo_origin, 1);
}

TEST_F(KpoView, ACodeOfTwoCardsAsksForOneAndTheSavedCardJoinsTheList)
{
    TKpoAddFrame *frame = Issue(S("15 01 01"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Items(frame->FKeo), (QStringList{S("1/2017/BK"), S("2/2017/BK")}));
    // With two register cards neither is selected beforehand, unlike the single "Nowa karta"
    // above, so the user has to choose.
    EXPECT_EQ(frame->FKeo->currentIndex(), -1);
    // The kind is set first, so that the refusal below can only be about the register card.
    frame->FKpoType->button(0)->click();
    frame->AddKpoBtn->click();
    EXPECT_EQ(LastMessage(), "Należy wybrać kartę ewidencji odpadu");
    ChooseInCombo(frame->FKeo, S("2/2017/BK"));
    frame->AddKpoBtn->click();
    auto *editor = TopFrameAs<TKeoElementKpoFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Bean()->keo->Id, Keo2);
    FillTransfer(*editor, 0.75);
    // A number of its own lets the query below find the new card without knowing its id.
    Retype(editor->FNumber, S("KPO/NOWA/2017"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    // toInt gives 0 when no row was found, which the ASSERT below catches.
    const int card = CommittedText(S(R"(SELECT "id" FROM "kpo" WHERE "number"='KPO/NOWA/2017')")).toInt();
    ASSERT_GT(card, 0);
    EXPECT_EQ(CommittedText(S(R"(SELECT "keo_id" FROM "keo_element" WHERE "kpo_id"=%1)").arg(card)), "262102");
    // Closing the editor leads straight to the list; the issuing panel does not come back in
    // between.
    Close(*editor);
    auto *list = TopFrameAs<TKpoListFrame>();
    ASSERT_NE(list, nullptr);
    const TBeanGridModel &model = *list->BeanGrid->Model;
    // The row must exist before its cells are read. The list has taken in the new card by itself,
    // shows 0.75 as "0,7500" and has the card selected.
    ASSERT_GE(model.ShownRowOfId(card), 0);
    EXPECT_EQ(model.CellText(model.ShownRowOfId(card), TKpoListFrame::kcMass), "0,7500");
    EXPECT_EQ(list->SelectedId, card);

    // The next save of the same editor changes the card listed.
    ClickRowOf(*list, card);
    TKpoFrame *view = View(*list, card);
    ASSERT_NE(view, nullptr);
    // The view of the new card names the register card chosen in the panel, so the choice has gone
    // all the way from the box to the stored entry.
    EXPECT_EQ(view->FRegister->text(), "2/2017/BK");
}

} // namespace
