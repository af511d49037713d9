// The list of local transfer cards (panel 10): list kinds and the origin
// filter, the optional columns and sorting, deleting ticked cards with their
// entries, committing, printing and PDF files, the spreadsheet exchange.
#include "LocalKpoFixture.h"

#include "BeanGridUnit.h"
#include "BeansTransfers.h"
#include "KpoAddUnit.h"
#include "UserClicks.h"
#include "WasteCodeChoiseUnit.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The tests click through a list from OpenKpoList and check both what it shows and what the
// database holds. An answer to a question has to be put in answers before the click that raises
// the question, and messages and prints collect results until a test clears them.
class KpoList : public LocalKpoTest
{
protected:
    // The visible items of the origin filter, in their order.
    static QStringList OriginItemsShown(const TKpoListFrame &list)
    {
        // Items of other list kinds stay in the menu but are hidden, so visibility decides what
        // counts as offered.
        QStringList captions;
        for (const QAction *item : list.KpoOriginFilter->menu()->actions())
            if (item->isVisible())
                captions << item->text();
        return captions;
    }
    // The origin is the index into OriginItems. trigger() flips a checkable item, so a second call
    // for the same origin would untick it.
    static void TickOrigin(TKpoListFrame &list, int origin) { list.OriginItems[std::size_t(origin)]->trigger(); }
    // `count` cards of "Ewidencja" more in 2018, numbered "M/n".
    void AddCards2018(int count)
    {
        // Joining the waste codes with themselves gives enough rows from a small table. The ids
        // stay distinct as long as a code id is below 10000: codes 3 and 17 give card 30017 with
        // the number M/3/17.
        Execute({S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "kpo_type", "kpo_origin", )"
                   R"("mass", "date", "deleted") SELECT FIRST %1 a."id" * 10000 + b."id", 'M/' || a."id" || '/' || )"
                   R"(b."id", 262001, 1000001, 0, 0, 1, '2018-02-01', 0 FROM "wastecode" a, "wastecode" b)")
                     .arg(count)});
    }
};

// Goes through the kinds one by one, then shows that together they make up the whole list, and at
// the end filters it by single origins.
TEST_F(KpoList, EachListKindListsTheCardsOfItsOriginsAndOffersOnlyTheirFilterItems)
{
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FKpoListType->currentText(), "Wszystkie");
    struct TCase
    {
        const char *kind;
        QList<int> cards;
        QStringList items;
    };
    const TCase cases[] = {
        {"Ewidencja",
         {Monthly, MonthlyNoContrahent, Transfer, TwoCarriers, OneCarrier, NoCarrier, ZseieTransfer, Committed, Person},
         {S("przyjęcie (KEO)"), S("przyjęcie ZSEiE (KEO)"), S("przekazanie (KEO)"), S("przekazanie ZSEiE (KEO)"),
          S("przekazanie os. fiz. (KEO)")}},
        {"Komunalne",
         {Communal},
         {S("przyjęcie (KEO kom.)"), S("przyjęcie ZSEiE (KEO kom.)"), S("odebrane (KEO kom.)"),
          S("przekazanie os. fiz. (KEO kom.)"), S("przekazanie ZSEiE (KEO kom.)"),
          S("przekazanie do RIPOK (KEO kom.)")}},
        {"Zakład ZSEiE",
         {ZseieReceipt, ZseieManaged, ZseieTransferKez},
         {S("przyjęcie ZSEiE (zakład ZSEiE)"), S("przekazanie ZSEiE (zakład ZSEiE)"), S("przekazanie (zakład ZSEiE)")}},
        {"Stacja demontażu", {Dismantling}, {S("przekazanie (stacja demontażu)")}},
        {"Oczyszczalnia", {Sewage}, {S("przekazanie osadów ściekowych")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.kind);
        ChooseListKind(*list, S(c.kind));
        QList<int> shown = ShownIds(*list);
        // The order of the rows is not the matter here, so both sides are sorted. The captions
        // below are compared unsorted, because their order in the menu does matter.
        std::sort(shown.begin(), shown.end());
        QList<int> expected = c.cards;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(OriginItemsShown(*list), c.items);
    }
    // Every origin under "Wszystkie", the carrier's own cards never.
    ChooseListKind(*list, S("Wszystkie"));
    // The sum of the five kinds above: 9 + 1 + 3 + 1 + 1 cards. The filter items add up in the
    // same way, 5 + 6 + 3 + 1 + 1 = 16.
    EXPECT_EQ(ShownIds(*list).size(), 15);
    EXPECT_EQ(OriginItemsShown(*list).size(), 16);
    EXPECT_FALSE(ShownIds(*list).contains(Carrier1));

    // Ticking origins filters the rows; "Wyczyść filtr" unticks them.
    TickOrigin(*list, 9);
    // Two ticked origins widen the filter: a card is shown if it has either of them.
    TickOrigin(*list, 12);
    QList<int> shown = ShownIds(*list);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (QList<int>{ZseieReceipt, Dismantling}));
    // The button for clearing is visible while an origin is ticked; clicking it brings back all 15
    // cards.
    EXPECT_TRUE(list->ClearBeanFilter->isVisible());
    list->ClearBeanFilter->click();
    EXPECT_EQ(ShownIds(*list).size(), 15);
    // A kind that lacks a ticked origin unticks it.
    TickOrigin(*list, 12);
    // Origin 12 belongs to "Stacja demontażu". Left ticked behind a hidden item, it would filter
    // "Ewidencja" down to nothing; the 9 cards below show that it no longer counts.
    ChooseListKind(*list, S("Ewidencja"));
    EXPECT_FALSE(list->OriginItems[12]->isChecked());
    EXPECT_EQ(ShownIds(*list).size(), 9);
}

TEST_F(KpoList, OwnNumbersOnlyWithTheirSettingAndCommunesOnlyOnTheCommunalList)
{
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    // This reference belongs to the list opened first. After the list is opened again below, the
    // grid is reached through the new pointer instead.
    const TBeanGrid &grid = *list->BeanGrid;
    // A column that is not offered keeps its place and index but has width 0.
    EXPECT_EQ(grid.ColumnWidth(TKpoListFrame::kcOwnNumber), 0);
    EXPECT_EQ(grid.ColumnWidth(TKpoListFrame::kcCommune), 0);
    ChooseListKind(*list, S("Komunalne"));
    EXPECT_EQ(grid.ColumnWidth(TKpoListFrame::kcCommune), 100);
    // Row 0 is enough, as "Komunalne" lists a single card in 2017.
    EXPECT_EQ(grid.Model->CellText(0, TKpoListFrame::kcCommune), "Swarzędz (miejsko-wiejska)");
    EXPECT_EQ(grid.Model->CellText(0, TKpoListFrame::kcType), "Przyj.");
    ChooseListKind(*list, S("Ewidencja"));
    EXPECT_EQ(grid.ColumnWidth(TKpoListFrame::kcCommune), 0);

    // Shown again: the kind chosen stays, the own numbers follow their setting.
    Settings().KpoShowOwnNumber = true;
    // Going to another screen and back makes the list show itself anew, which is when the changed
    // setting has to take effect.
    OpenFromMenu(S("Ewidencja"), S("Transport odpadów"));
    list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->FKpoListType->currentText(), "Ewidencja");
    EXPECT_EQ(list->BeanGrid->ColumnWidth(TKpoListFrame::kcOwnNumber), 120);
    // GridRowOfId counts the header row and the model does not, hence the minus 1.
    const int row = GridRowOfId(*list->BeanGrid, Committed) - 1;
    EXPECT_EQ(list->BeanGrid->Model->CellText(row, TKpoListFrame::kcOwnNumber), "W/10");
    EXPECT_EQ(list->BeanGrid->Model->CellText(row, TKpoListFrame::kcContrahent), "MPO Poznań");
}

TEST_F(KpoList, AMonthlyCardShowsItsMonthAndSortsByItsDate)
{
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    ChooseListKind(*list, S("Ewidencja"));
    const TBeanGridModel &model = *list->BeanGrid->Model;
    // The cell shows a month's name, yet sorting must go by the date beneath it. As text,
    // "styczeń" would come after "10.03.2017" in ascending order, although January is before
    // March.
    EXPECT_EQ(model.CellText(model.ShownRowOfId(Monthly), TKpoListFrame::kcDate), "styczeń");
    EXPECT_EQ(model.CellText(model.ShownRowOfId(Transfer), TKpoListFrame::kcDate), "10.03.2017");
    // The first click sorts descending, the second ascending: January first.
    list->BeanGridHeaderClickCell(TKpoListFrame::kcDate);
    // Called twice in all, because one call alone leaves the newest cards first.
    list->BeanGridHeaderClickCell(TKpoListFrame::kcDate);
    const QList<int> ids = ShownIds(*list);
    EXPECT_TRUE(ids.indexOf(Monthly) < 2 && ids.indexOf(MonthlyNoContrahent) < 2) << "January";
    EXPECT_EQ(ids.last(), Person) << "October";
    EXPECT_LT(ids.indexOf(Transfer), ids.indexOf(TwoCarriers));
}

TEST_F(KpoList, TickedCardsAreDeletedWithTheEntriesTheirOriginsMadeThem)
{
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    // With nothing ticked the button gives a hint and asks no question, so no answer is queued for
    // it.
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Należy zaznaczyć KPO do usunięcia na liście");

    TickAll(*list, {Transfer, ZseieReceipt, Dismantling});
    // The refusal is tried first. It must leave both the cards and their ticks alone, since the
    // second click below deletes the same three cards without ticking them again.
    answers << mrNo;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Czy na pewno usunąć 3 karty?");
    // Deleting only marks a row: "deleted" is 0 for a live one and -1 for a deleted one. The rows
    // stay in the tables and can still be queried.
    EXPECT_EQ(KpoDeleted(Transfer), "0");
    answers << mrYes;
    list->DeleteBeanBtn->click();
    for (int card : {Transfer, ZseieReceipt, Dismantling})
        EXPECT_EQ(KpoDeleted(card), "-1") << card;
    // Each origin keeps its entry in a table of its own, so one card of each of the three is
    // ticked to see that the deletion reaches the right table.
    EXPECT_EQ(RowDeleted(S("keo_element"), 262301), "-1");
    EXPECT_EQ(RowDeleted(S("kezseie_collected"), 262511), "-1");
    EXPECT_EQ(RowDeleted(S("kep_managed"), 262611), "-1");
    EXPECT_EQ(Toasts().last(), "3 karty zostały usunięte");
    EXPECT_FALSE(ShownIds(*list).contains(Transfer));
    // 15 cards less the 3 deleted.
    EXPECT_EQ(ShownIds(*list).size(), 12);
    // The others stay, with their entries.
    EXPECT_EQ(KpoDeleted(Monthly), "0");
    EXPECT_EQ(RowDeleted(S("keo_element"), 262302), "0");

    // One card is named.
    Tick(*list, Sewage);
    answers << mrYes;
    // The question for a single card gives its number instead of a count. This card has its entry
    // in a fourth table, kekos_element.
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Czy na pewno usunąć kartę <sel>KPO/12/2017</sel>?");
    EXPECT_EQ(RowDeleted(S("kekos_element"), 262811), "-1");
    EXPECT_EQ(Toasts().last(), "Karta została usunięta");
}

TEST_F(KpoList, ADeletionFailingAtTheSecondCardLeavesTheFirstDeletedAndTheSecondWithItsEntry)
{
    // The cards go from the end of the list: Committed (August) first, then
    // Transfer (March), whose card the database refuses to delete.
    Execute({S(R"(CREATE EXCEPTION "test_kpo_kept" 'kept')"),
             S(R"(CREATE TRIGGER "test_keep_kpo" FOR "kpo" BEFORE UPDATE AS BEGIN IF (NEW."id" = %1 AND )"
               R"(NEW."deleted" <> 0) THEN EXCEPTION "test_kpo_kept"; END)")
                 .arg(Transfer)});
    // The trigger is in the database before the program starts. It stops just the updates that
    // leave Transfer with "deleted" other than 0, so other changes to this card and the deletion
    // of other cards still pass.
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    TickAll(*list, {Transfer, Committed});
    answers << mrYes;
    list->DeleteBeanBtn->click();
    // Just the beginning is compared, because the rest of the message may carry the database's own
    // text.
    EXPECT_TRUE(LastMessage().startsWith(S("Błąd zapisu danych"))) << LastMessage().toStdString();
    // Each card is deleted together with its entry as one unit. Committed was finished before the
    // error, so it stays deleted; one transaction around both cards would have brought it back
    // too.
    EXPECT_EQ(KpoDeleted(Committed), "-1");
    EXPECT_EQ(RowDeleted(S("keo_element"), 262310), "-1");
    EXPECT_EQ(KpoDeleted(Transfer), "0");
    EXPECT_EQ(RowDeleted(S("keo_element"), 262301), "0") << "the entry's deletion went back with the card's";
    // The list has to agree with the database after the failure: the card that was deleted is gone
    // and the refused one is still there.
    EXPECT_FALSE(ShownIds(*list).contains(Committed));
    EXPECT_TRUE(ShownIds(*list).contains(Transfer));
}

TEST_F(KpoList, AtMostAHundredTickedCardsAreDeletedAtOnce)
{
    // One card above the limit, so that a single untick below brings the number down to exactly
    // 100.
    AddCards2018(101);
    StartIn(2018);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ShownIds(*list).size(), 101);
    // A click on the header of the selection column ticks all the rows at once.
    list->BeanGridHeaderClickCell(list->SelectionColumn);
    list->DeleteBeanBtn->click();
    // The limit is checked before the question: no answer is queued, and the count below proves
    // that not even the first hundred were deleted.
    EXPECT_EQ(LastMessage(), "Wybrano zbyt wiele kart. Jednocześnie można usuwać do 100 kart");
    EXPECT_EQ(
        CommittedText(
            S(R"(SELECT COUNT(*) FROM "kpo" WHERE "department_id"=262001 AND "period_id"=1000001 AND "deleted"=0)")),
        "101");
    // One unticked: a hundred go.
    Tick(*list, ShownIds(*list).first());
    // 101 - 1 = 100, the largest number still accepted, so this time the question is asked.
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Czy na pewno usunąć 100 kart?");
    EXPECT_EQ(
        CommittedText(
            S(R"(SELECT COUNT(*) FROM "kpo" WHERE "department_id"=262001 AND "period_id"=1000001 AND "deleted"=0)")),
        "1");
    EXPECT_EQ(Toasts().last(), "100 kart zostało usuniętych");
}

TEST_F(KpoList, CommittingTakesOnlyCardsOfOneState)
{
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    // "commited" may be null on a card, which COALESCE reads as 0, not committed. A committed card
    // has -1.
    const auto committed = [this](int id) {
        return CommittedText(S(R"(SELECT COALESCE("commited", 0) FROM "kpo" WHERE "id"=%1)").arg(id));
    };
    // Each case holds what is ticked, the answer, the expected message and toast, and the state of
    // both cards afterwards. The cases share one list and one database, so their order matters:
    // "uncommitted" turns Transfer to -1, and the two cases after it need both cards committed.
    struct TCase
    {
        const char *what;
        QList<int> ticked;
        int answer;
        QString message;
        QString toast;
        QString transfer, committedCard;
    };
    const TCase cases[] = {
        {"none ticked", {}, mrYes, S("Należy zaznaczyć KPO do zatwierdzenia na liście"), {}, S("0"), S("-1")},
        {"mixed",
         {Transfer, Committed},
         mrYes,
         S("Aby zatwierdzić KPO, należy zaznaczyć tylko dokumenty nie zatwierdzone"),
         {},
         S("0"),
         S("-1")},
        {"uncommitted", {Transfer}, mrYes, {}, S("Dokumenty KPO zostały zatwierdzone"), S("-1"), S("-1")},
        {"committed, no",
         {Transfer, Committed},
         mrNo,
         S("Czy na pewno chcesz oznaczyć dokumenty jako nie zatwierdzone?"),
         {},
         S("-1"),
         S("-1")},
        {"committed, yes",
         {Transfer, Committed},
         mrYes,
         S("Czy na pewno chcesz oznaczyć dokumenty jako nie zatwierdzone?"),
         S("Dokumenty KPO zostały oznaczone jako nie zatwierdzone"),
         S("0"),
         S("0")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        TickAll(*list, c.ticked);
        // An answer is queued even where no question is expected. One left unused is dropped at
        // the end of the loop, or it would answer a question of a later case.
        answers << c.answer;
        // Toasts pile up over the cases, so "no toast" is checked by the count staying the same.
        const int toasts = int(Toasts().size());
        list->CommitBtn->click();
        // An empty expected message means that nothing was asked or reported: committing goes
        // ahead without a question, while taking it back needs a yes.
        EXPECT_EQ(messages.isEmpty() ? QString() : LastMessage(), c.message);
        if (!c.toast.isEmpty())
            EXPECT_EQ(Toasts().last(), c.toast);
        else
            EXPECT_EQ(int(Toasts().size()), toasts);
        EXPECT_EQ(committed(Transfer), c.transfer);
        EXPECT_EQ(committed(Committed), c.committedCard);
        // Whatever was refused or asked: nothing stays ticked for the next case.
        for (const TKpoPtr &card : list->Beans)
            card->Selected = false;
        answers.clear();
    }
}

TEST_F(KpoList, CardsOfBothFormsAreNotPrintedTogether)
{
    // The setting decides which date of a card is compared with 1 May. The third and fourth cases
    // tick the same pair and differ in the setting alone, which turns a print into a refusal.
    struct TCase
    {
        bool signatureDate;
        QList<int> ticked;
        bool printed;
    };
    // By the date: 29 and 30 April are the old form, 2 May the new one; by the
    // date of issue 29 April (signed on 6 May) is the new form.
    const TCase cases[] = {{false, {April30, May2}, false},
                           {true, {April30, May2}, false},
                           {false, {April30, SignedInMay}, true},
                           {true, {April30, SignedInMay}, false},
                           {true, {May2, SignedInMay}, true}};
    StartIn(2019);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.signatureDate << " " << c.ticked.first() << " " << c.ticked.last());
        // Changed while the list is open, so the choice of date has to be made at the click and
        // not when the list is loaded.
        Settings().KpoPrintSignatureDate = c.signatureDate;
        messages.clear();
        prints.clear();
        for (const TKpoPtr &card : list->Beans)
            card->Selected = false;
        TickAll(*list, c.ticked);
        list->PrintAllBtn->click();
        if (c.printed) {
            // Both cards go into one print job; two jobs of one card each would fail here.
            ASSERT_EQ(prints.size(), 1u) << LastMessage().toStdString();
            EXPECT_EQ(prints.front().numbers.size(), 2);
        } else {
            EXPECT_TRUE(prints.empty());
            EXPECT_EQ(LastMessage(), "Nie można drukować razem KPO na dwóch różnych wzorach (wystawionych przed 1 maja "
                                     "oraz późniejszych).");
        }
        // The button must be usable again after a refusal as well as after a print.
        EXPECT_TRUE(list->PrintAllBtn->isEnabled());
    }
}

TEST_F(KpoList, ACardLackingDataIsNamedByItsMonthOrDay)
{
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    list->PrintAllBtn->click();
    EXPECT_EQ(LastMessage(), "Należy zaznaczyć KPO na liście");

    // One incomplete card stops the whole print: Transfer has its data, yet nothing is printed,
    // and the message names the card at fault.
    TickAll(*list, {Transfer, MonthlyNoContrahent});
    list->PrintAllBtn->click();
    EXPECT_EQ(LastMessage(), "KPO nr <sel>KPO/15/2017</sel> ze <sel>stycznia</sel> nie może być wydrukowana ze "
                             "względu na brakujące dane.");
    EXPECT_TRUE(prints.empty());
    // A second Tick unticks the January card. Transfer stays ticked, so the next message has to
    // pass over it and name NoCarrier.
    Tick(*list, MonthlyNoContrahent);
    // A single card without its contractor.
    Tick(*list, NoCarrier);
    // Saving to files makes the same check as printing and refuses with the same words. A card
    // that is not monthly is named by its full date.
    list->SaveAllBtn->click();
    EXPECT_EQ(LastMessage(),
              "KPO nr <sel>KPO/5/2017</sel> z dnia <sel>01.06.2017</sel> nie może być wydrukowana ze względu na "
              "brakujące dane.");
    EXPECT_TRUE(prints.empty());
    // The message is also built directly from a card made on the spot, because the preposition
    // changes with the month: "ze stycznia" but "z marca".
    EXPECT_EQ(KpoMissingDataMessage([] {
                  TKpo card;
                  card.number = S("K/3");
                  card.monthly = true;
                  card.date = QDateTime(QDate(2017, 3, 1), QTime(0, 0));
                  return card;
              }()),
              "KPO nr <sel>K/3</sel> z <sel>marca</sel> nie może być wydrukowana ze względu na brakujące dane.");
}

TEST_F(KpoList, TheTickedCardsArePrintedTogetherOrEachIntoAFile)
{
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    TickAll(*list, {Transfer, Monthly, TwoCarriers});
    list->PrintAllBtn->click();
    ASSERT_EQ(prints.size(), 1u) << LastMessage().toStdString();
    // One job holds all three cards. The comparison is exact, so their order counts too, and it is
    // not the order of the numbers.
    EXPECT_EQ(prints.front().numbers, (QStringList{S("KPO/2/2017"), S("KPO/1/2017"), S("KPO/3/2017")}));
    EXPECT_TRUE(prints.front().file.isEmpty());

    prints.clear();
    pdfFolder = std::nullopt; // cancelled
    list->SaveAllBtn->click();
    EXPECT_TRUE(prints.empty());
    // An empty folder name differs from a cancelled choice: cancelling ends without a file, while
    // an empty name also brings a message.
    pdfFolder = QString();
    list->SaveAllBtn->click();
    EXPECT_EQ(LastMessage(), "Należy wybrać folder do zapisu");
    pdfFolder = S("/tmp/kpo");
    list->SaveAllBtn->click();
    // The same three cards now make three jobs, one for each file.
    ASSERT_EQ(prints.size(), 3u);
    EXPECT_EQ(prints[0].numbers, QStringList{S("KPO/2/2017")});
    // The slashes of a card number would split the path, so they become spaces: KPO/2/2017 gives
    // "kpo KPO 2 2017.pdf".
    EXPECT_EQ(prints[0].file, "/tmp/kpo/kpo KPO 2 2017.pdf");
    EXPECT_FALSE(prints[0].transport);
    EXPECT_EQ(LastMessage(), "Zapisano 3 karty w folderze /tmp/kpo");
}

TEST_F(KpoList, TheExportWritesTheGridOfAllCardsAndTheIdsOfTheTickedOnes)
{
    // The number is chosen to need more than one full line of ids in the export below.
    AddCards2018(3000);
    QString gridFile;
    int gridColumns = 0;
    QList<std::pair<int, QStringList>> idExports;
    // These functions take the place of the file dialog and of the writers, so the test sees what
    // would be exported without a workbook being made. They hold references to the locals above,
    // so the export has to be clicked while this test runs.
    KpoListExchange().SaveFile = [](const QString &name) { return S("/tmp/") + name; };
    KpoListExchange().ExportGrid = [&](const TBeanGrid &grid, int selection, const QString &file) {
        gridFile = file;
        gridColumns = selection;
        (void)grid;
        return true;
    };
    KpoListExchange().ExportIds = [&](const QString &, int kind, const QStringList &lines) {
        idExports << std::pair{kind, lines};
        return true;
    };
    StartIn(2018);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    // The list is still on "Wszystkie", for which the grid itself is exported rather than ids.
    list->ExcelExportBtn->click();
    EXPECT_EQ(gridFile, "/tmp/lista_kpo.xlsx");
    EXPECT_EQ(gridColumns, TKpoListFrame::kcOrigin + 1) << "the selection column stays out";

    ChooseListKind(*list, S("Zakład ZSEiE"));
    list->ExcelExportBtn->click();
    // The other kinds are refused before any writer is called; that is why a single export of ids
    // is counted below.
    EXPECT_EQ(LastMessage(), "Eksport jest dostępny dla wybranej listy KPO \"Ewidencja\" lub \"Komunalne\"");
    ChooseListKind(*list, S("Ewidencja"));
    list->BeanGridHeaderClickCell(list->SelectionColumn);
    list->ExcelExportBtn->click();
    ASSERT_EQ(idExports.size(), 1);
    EXPECT_EQ(idExports[0].first, klkRegister);
    const QStringList &lines = idExports[0].second;
    // The ids are cut into lines of at most 1400: 3000 = 1400 + 1400 + 200. Each line starts with
    // -1, which adds one field, hence 1401, 1401 and 201.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].split(QLatin1Char(',')).size(), 1401);
    EXPECT_EQ(lines[1].split(QLatin1Char(',')).size(), 1401);
    EXPECT_EQ(lines[2].split(QLatin1Char(',')).size(), 201);
    for (const QString &line : lines)
        EXPECT_TRUE(line.startsWith(S("-1,")));
    // Field 0 is the -1, so the first real id is field 1. It is that of the first card in the
    // list, so the export keeps the list's order.
    EXPECT_EQ(lines[0].split(QLatin1Char(','))[1].toInt(), list->Beans.front()->Id);
}

// The user ticks cards of "Ewidencja", exports them with the list's button,
// and imports the workbook back: the cards stored already are passed over
// when the user agrees; deleted, they come back from the workbook.
TEST_F(KpoList, TheTickedCardsGoToAWorkbookAndComeBackFromIt)
{
    // A real workbook is written here. The folder is removed with its contents when the test ends.
    QTemporaryDir folder;
    const QString file = folder.filePath(S("lista_kpo.xlsx"));
    QStringList opened;
    // Both dialogs give the same path, so the import reads exactly what the export wrote.
    KpoListExchange().SaveFile = [&](const QString &) { return file; };
    KpoListExchange().OpenFile = [&] { return file; };
    KpoListExchange().OpenExported = [&](const QString &name) {
        opened << name;
        return true;
    };
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    // The list opens on "Wszystkie", where an import is refused before a file is chosen.
    list->ImportKpoListBtn->click();
    EXPECT_EQ(LastMessage(), "Import jest dostępny dla wybranej listy KPO \"Ewidencja\" lub \"Komunalne\"");
    ChooseListKind(*list, S("Ewidencja"));
    Tick(*list, Transfer);
    Tick(*list, Monthly);
    QTest::mouseClick(list->ExcelExportBtn, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{file});
    ASSERT_TRUE(QFileInfo::exists(file));
    // The numbers and masses are joined into one text, ordered by number, so that a single
    // comparison at the end covers both cards.
    const QString before = CommittedText(S(R"(SELECT LIST("number" || ':' || "mass", ',') FROM (SELECT "number", )"
                                           R"("mass" FROM "kpo" WHERE "id" IN (%1, %2) ORDER BY "number"))")
                                             .arg(Transfer)
                                             .arg(Monthly));

    // Imported at once, both cards are the period's already.
    messages.clear();
    answers = {mrOk, mrYes}; // the template note, then "pass them over"
    QTest::mouseClick(list->ImportKpoListBtn, Qt::LeftButton);
    EXPECT_TRUE(messages[0].contains(S("Importu KPO należy dokonać na szablonie")));
    // Both cards are still live, so none is added and both are passed over.
    EXPECT_TRUE(LastMessage().startsWith(S("Dodano 0 KPO, pominięto 2 KPO"))) << LastMessage().toStdString();

    // Deleted, they come back with their numbers and masses.
    Execute({S(R"(UPDATE "kpo" SET "deleted"=-1 WHERE "id" IN (%1, %2))").arg(Transfer).arg(Monthly)});
    messages.clear();
    QTest::mouseClick(list->ImportKpoListBtn, Qt::LeftButton);
    EXPECT_TRUE(LastMessage().startsWith(S("Dodano 2 KPO"))) << LastMessage().toStdString();
    // The imported cards are new rows with new ids. The query therefore looks for live cards that
    // carry the numbers of the two old ones but not their ids, and so it cannot find the deleted
    // originals.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("number" || ':' || "mass", ',') FROM (SELECT "number", "mass" FROM )"
                              R"("kpo" WHERE "deleted"=0 AND "id" NOT IN (%1, %2) AND "number" IN (SELECT "number" )"
                              R"(FROM "kpo" WHERE "id" IN (%1, %2)) ORDER BY "number"))")
                                .arg(Transfer)
                                .arg(Monthly)),
              before);
    // The two imported cards replace the two deleted ones, so "Ewidencja" again has 9.
    EXPECT_EQ(ShownIds(*list).size(), 9);
}

// "Eksport" names the file it wrote: the grid of "Wszystkie", and the ticked
// cards of "Ewidencja", also when no program opens the workbook.
TEST_F(KpoList, TheExportSaysWhereItWroteTheFileAlsoWhenNothingOpensIt)
{
    QTemporaryDir folder;
    QString file;
    // Captured by reference, so the loop below changes how opening ends without setting the
    // function again.
    bool opens = true;
    QStringList opened;
    // The assignment keeps the path for the checks below and returns it to the export at once. The
    // file gets the name that the program suggests.
    KpoListExchange().SaveFile = [&](const QString &name) { return file = folder.filePath(name); };
    KpoListExchange().OpenExported = [&](const QString &name) {
        opened << name;
        return opens;
    };
    StartAsProgramIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    const QString saved = S("Lista KPO została zapisana w pliku <sel>%1</sel>.");

    messages.clear();
    ClickButton(list->ExcelExportBtn);
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(messages, QStringList{S("4: ") + saved.arg(file)});

    PickInCombo(list->FKpoListType, S("Ewidencja"));
    // Ticked once before the loop, as the tick outlasts the export; a second click inside the loop
    // would take it away.
    ClickGridRow(*list->BeanGrid, Transfer, list->SelectionColumn);
    for (const bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "opened" : "not opened");
        opens = opening;
        // Without this the workbook of the previous export would still be there and the check for
        // it below would prove nothing.
        QFile::remove(file);
        messages.clear();
        opened.clear();
        ClickButton(list->ExcelExportBtn);
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(opened, QStringList{file});
        ASSERT_EQ(messages.size(), 1);
        // The place of the file comes first in either case; a failure to open adds its note after
        // it, so the beginning is compared.
        EXPECT_TRUE(messages[0].startsWith(S("4: ") + saved.arg(file))) << messages[0].toStdString();
        // Checked in both directions: the note must be there when opening failed and must be
        // absent when it worked.
        EXPECT_EQ(messages[0].contains(S("Nie udało się otworzyć pliku")), !opening) << messages[0].toStdString();
    }
}

// The same on "Komunalne": the collection ticked, exported, deleted and
// imported comes back on the commune's register card.
TEST_F(KpoList, TheCommunalListsCardsComeBackFromItsWorkbook)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(S("komunalne.xlsx"));
    KpoListExchange().SaveFile = [&](const QString &) { return file; };
    KpoListExchange().OpenFile = [&] { return file; };
    KpoListExchange().OpenExported = [](const QString &) { return true; };
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    ChooseListKind(*list, S("Komunalne"));
    Tick(*list, Communal);
    QTest::mouseClick(list->ExcelExportBtn, Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(file));
    // The query joins the card with its entry and takes the register card, the commune's mass and
    // the date along. An import that made the card without its entry would give no row, and an
    // entry on another register card a different text.
    const char *const card = R"(SELECT LIST(kpo."number" || ':' || kpo."mass" || ':' || k_e."keo_id" || ':' || )"
                             R"(k_e."community_mass" || ':' || CAST(kpo."date" AS DATE), ',') FROM "kpo" AS kpo )"
                             R"(JOIN "keo_element" AS k_e ON k_e."kpo_id"=kpo."id" WHERE kpo."deleted"=0 AND )"
                             R"(kpo."kpo_origin"=7)";
    const QString before = CommittedText(S(card));

    // Marked as deleted straight in the database, so the same query no longer sees this card, and
    // what it finds after the import is the new one.
    Execute({S(R"(UPDATE "kpo" SET "deleted"=-1 WHERE "id"=%1)").arg(Communal)});
    messages.clear();
    // One answer, for the note about the template: the old card is deleted, so there is no
    // question about cards already stored.
    answers = {mrOk};
    QTest::mouseClick(list->ImportKpoListBtn, Qt::LeftButton);
    EXPECT_TRUE(messages[0].contains(S("Importu KPO należy dokonać na szablonie")));
    EXPECT_TRUE(LastMessage().startsWith(S("Dodano 1 KPO"))) << LastMessage().toStdString();
    EXPECT_EQ(CommittedText(S(card)), before);
    EXPECT_EQ(ShownIds(*list).size(), 1);
}

TEST_F(KpoList, ACardIsIssuedOnlyFromTheRegisterList)
{
    StartIn(2017);
    TKpoListFrame *list = OpenKpoList();
    ASSERT_NE(list, nullptr);
    ChooseListKind(*list, S("Komunalne"));
    // Refused with a message, and the check of the top frame shows that the choice of a waste code
    // was not opened.
    list->AddKpoButton->click();
    EXPECT_EQ(LastMessage(), "Wystawianie KPO możliwe tylko po wybraniu listy \"Ewidencja\"");
    EXPECT_EQ(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    ChooseListKind(*list, S("Ewidencja"));
    list->AddKpoButton->click();
    ASSERT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    // A chapter or group issues nothing.
    ChooseCode(S("15 01"));
    // "15 01" has four digits and so is a group, not a single waste code. The choice stays on top,
    // which shows that no card was started.
    EXPECT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
}

} // namespace
