// The KEO card synchronisation (panel 463) in the running program against the
// sandbox: the pairing of "Powiąż KEO", the department's BDO cards, "«",
// "»", "Utwórz z KPO" and the download of BDO's cards in the progress panel.
#include "BdoKeoScreenFixture.h"

#include "BaseProgressUnit.h"
#include "DialogCodes.h"
#include "SynchronizeKeoWithBdoUnit.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Drives the synchronisation screen of local and BDO KEO cards through its own buttons and checks
// the outcome in the database, in the screen's two grids and in the KEO list beneath it. A test
// inserts its rows first, then starts the program, opens the screen, ticks cards, queues the
// answers to the questions that will come and clicks a button. What the program told the user is
// read back through Shown(). The helpers that read links and columns query the database, while
// LocalCard and the grids show what the program holds in memory, so the two can be compared.
// OpenScreen also sets the list pointer, which the checks of the list rely on.
class KeoCardSync : public BdoKeoScreenTest
{
protected:
    // "Synchronizuj z BDO" › "Synchronizacja listy KEO" of the KEO list.
    TSynchronizeKeoWithBdoFrame *OpenScreen()
    {
        // Every call starts from a closed set of screens, so a test may call it repeatedly. The
        // screen pointer and the list of an earlier call must be replaced by the new ones.
        form->CloseAllChildFrames();
        list = OpenKeoList();
        if (!list)
            return nullptr;
        list->SyncKeoListMenu->trigger();
        auto *screen = TopFrameAs<TSynchronizeKeoWithBdoFrame>();
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer. A caller therefore has to stop on null itself.
        EXPECT_NE(screen, nullptr) << Shown().join('\n').toStdString();
        return screen;
    }
    QString KeoColumn(int id, const char *column)
    {
        // The column name is put into the SQL as it stands, so pass only the literal name of a
        // column.
        return Text(S(R"(SELECT "%1" FROM "keo" WHERE "id"=%2)").arg(QString::fromLatin1(column)).arg(id));
    }
    // The local card's linked mirror (0: none) and its flag.
    int LinkOf(int keoId)
    {
        // The flag is part of the condition: a card with a mirror id but without the flag gives no
        // row. InsertKeo stores the flag as 0, so for an unlinked card the tests count on an empty
        // result reading as 0.
        return int(Number(
            S(R"(SELECT COALESCE("bdo_keo_id", 0) FROM "keo" WHERE "id"=%1 AND "bdo_synchronized"=-1)").arg(keoId)));
    }
    bool Connected(int bdoKeoId)
    {
        // True is stored as -1 in these tables, hence the comparison with 0 and not with 1.
        return Number(S(R"(SELECT "keo_connected" FROM "bdo_keo" WHERE "id"=%1)").arg(bdoKeoId)) != 0;
    }
    // A live KPO card of the department in the period, of the role and status.
    void InsertKpoOfCode(int id, int wasteCode, int role, int status)
    {
        // The period id comes from the period named after the current year, so that row must exist
        // or nothing is inserted. The id fills every %1: 9701 gives the number KPO/9701 and also
        // ends the bdo_id, so different ids keep both distinct.
        Execute(
            {S(R"(INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "number", )"
               R"("bdo_id", "status", "version", "wastecode_id", "is_ex", "mass", "planned_date", "receiver_type", )"
               R"("sender_type", "service_produced", "commited", "deleted") SELECT %1, 199998, 199999, "id", %2, )"
               R"('KPO/%1', 'c0de0000-0000-4000-8000-0000000%1', %3, 2, %4, 0, 1, '%5-03-01 08:00:00', 0, 255, 0, 0, )"
               R"(0 FROM "period" WHERE "period_name"='%5')")
                 .arg(id)
                 .arg(role)
                 .arg(status)
                 .arg(wasteCode)
                 .arg(Year())});
    }

    // The list under the screen.
    TBdoKeoListFrame *list = nullptr;
};

// ================================================================ "Powiąż KEO"

struct TPairingCase
{
    // Shown by SCOPED_TRACE when a check inside the case fails.
    const char *Name;
    // Cards are ticked in the order given here, but the expected links follow the waste codes and
    // ex flags, not the positions in the two lists.
    QList<int> Local;
    QList<int> Bdo;
    // Local card id -> the mirror it is linked to afterwards (0: none).
    QList<std::pair<int, int>> Links;
    // The last message shown, compared whole, including the number of pairs made.
    QString Message;
};

// All cases share one database and one run of the program, so a link made by one case is still
// there for the next. Their order therefore matters.
TEST_F(KeoCardSync, LinkingPairsChosenCardsOfOneCodeAndExCardsOnlyAsTheFirstPair)
{
    // Codes: 3722 15 01 01, 3763 16 02 14, 4049 20 03 01.
    InsertKeo(701, S("1/K"), 3722);
    // Holds 12.5 against the 7.5 of mirror 802, while 701 holds 0 against the 7.5 of 801. Only the
    // 0 may be replaced.
    InsertKeo(702, S("2/K"), 3722, false, 12.5);
    InsertKeo(703, S("3/K"), 3763, true);
    InsertKeo(704, S("4/K"), 3763, true);
    InsertKeo(705, S("5/K"), 3763, true);
    InsertKeo(706, S("6/K"), 3722);
    InsertKeo(707, S("7/K"), 4049);
    InsertKeo(708, S("8/K"), 4049, true);
    const QString ending = S("/KEO/") + PoznanNumber();
    InsertBdoKeo(801, S("b-801"), S("00801") + ending, 3722, false, 7.5);
    InsertBdoKeo(802, S("b-802"), S("00802") + ending, 3722, false, 7.5);
    InsertBdoKeo(803, S("b-803"), S("00803") + ending, 3763, true);
    InsertBdoKeo(804, S("b-804"), S("00804") + ending, 3763, true);
    InsertBdoKeo(805, S("b-805"), S("00805") + ending, 3763, true);
    // The codes on the BDO side are in the other order than on the local side: 806 is 20 03 01
    // while 706 is 15 01 01. Pairing by position would join 706 with 806; by code it is 706 with
    // 807 and 707 with 806.
    InsertBdoKeo(806, S("b-806"), S("00806") + ending, 4049);
    InsertBdoKeo(807, S("b-807"), S("00807") + ending, 3722);
    InsertBdoKeo(808, S("b-808"), S("00808") + ending, 4049);
    StartAsAdmin();

    // Cards 701 and 801 appear first in cases that must be refused and are linked only in the
    // fourth, so a refusal that linked them anyway would show up. With nothing ticked on either
    // side the message about the BDO side is the one expected.
    const QList<TPairingCase> cases{
        {"nothing chosen on either side", {}, {}, {}, S("Należy zaznaczyć przynajmniej jedną KEO z BDO")},
        {"nothing chosen on the BDO side", {701}, {}, {{701, 0}}, S("Należy zaznaczyć przynajmniej jedną KEO z BDO")},
        {"nothing chosen locally", {}, {801}, {}, S("Należy zaznaczyć przynajmniej jedną lokalną KEO")},
        {"same code, opening stock 0 takes BDO's", {701}, {801}, {{701, 801}}, S("Połączono 1 kart")},
        {"an opening stock of 12.5 stays", {702}, {802}, {{702, 802}}, S("Połączono 1 kart")},
        {"one ex card of each, alone", {703}, {803}, {{703, 803}}, S("Połączono 1 kart")},
        {"two ex cards of each: the first pair only",
         {704, 705},
         {804, 805},
         {{704, 804}, {705, 0}},
         S("Połączono 1 kart")},
        {"the first pair of different codes; the others non-ex only",
         {706, 707, 708},
         {806, 807, 808},
         {{706, 807}, {707, 806}, {708, 0}},
         S("Połączono 2 kart")},
    };
    for (const TPairingCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Opening the screen anew unticks what the case before had ticked, so each case acts only
        // on its own cards.
        TSynchronizeKeoWithBdoFrame *screen = OpenScreen();
        ASSERT_NE(screen, nullptr);
        Tick(*screen->KeoGrid, c.Local);
        Tick(*screen->BdoKeoGrid, c.Bdo);
        messages.clear();
        // Answers the question before linking. The answers are emptied after the click because a
        // refused case may leave this one unused, and it must not reach the next case.
        answers = {mrYes};
        screen->ConnectBtn->click();
        answers.clear();
        // value() gives an empty string when no message was shown, where last() on an empty list
        // would not be allowed. The check then fails with a readable text.
        EXPECT_EQ(Shown().value(Shown().size() - 1), c.Message) << Shown().join('\n').toStdString();
        for (const auto &[local, bdo] : c.Links) {
            EXPECT_EQ(LinkOf(local), bdo) << "card " << local;
            EXPECT_EQ(ListCell(*list, local, 8), bdo != 0 ? S("Tak") : S("Nie")) << "the list under the screen";
            if (bdo != 0) {
                EXPECT_TRUE(Connected(bdo)) << bdo;
                EXPECT_EQ(Cell(*screen->KeoGrid, local, 4), S("Tak")) << "the grid shows the link";
                EXPECT_EQ(Cell(*screen->BdoKeoGrid, bdo, 4), S("Tak"));
            }
        }
    }
    // These two were ticked but stand in no Links entry, so the loop did not look at them: 805 was
    // the second ex pair, and 808 is not ex while 708, the only card left for it, is.
    EXPECT_FALSE(Connected(805));
    EXPECT_FALSE(Connected(808));
    EXPECT_EQ(KeoColumn(701, "initial_mass").toDouble(), 7.5) << "an opening stock of 0 takes BDO's";
    EXPECT_EQ(KeoColumn(702, "initial_mass").toDouble(), 12.5);
    EXPECT_EQ(KeoColumn(701, "bdo_id"), S("b-801"));
}

TEST_F(KeoCardSync, ALinkThatCannotBeStoredLeavesBothCardsAsTheyWere)
{
    InsertKeo(709, S("9/K"), 3722);
    InsertBdoKeo(809, S("b-809"), S("00809/KEO/") + PoznanNumber(), 3722, false, 5.5);
    StartAsAdmin();
    TSynchronizeKeoWithBdoFrame *screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // Another workstation deleted the local card meanwhile.
    Execute({S(R"(DELETE FROM "keo" WHERE "id"=709)")});
    // The grid still shows card 709 from memory, so it can be ticked although its record is gone.
    // The loss comes to light only when the link is stored.
    Tick(*screen->KeoGrid, {709});
    Tick(*screen->BdoKeoGrid, {809});
    answers = {mrYes};
    screen->ConnectBtn->click();

    // Refused as a card deleted elsewhere, named by the number it was to take.
    EXPECT_EQ(Shown().last(), S("Zmiany nie zostały zapisane: rekord „00809” (karta ewidencji odpadów, id 709) został "
                                "usunięty na innym stanowisku po tym, jak go tu wczytano."))
        << Shown().join('\n').toStdString();
    EXPECT_FALSE(Connected(809)) << "the BDO card is not marked connected to a card that was not linked";
    EXPECT_EQ(Cell(*screen->BdoKeoGrid, 809, 4), S("Nie"));
    EXPECT_EQ(Cell(*screen->KeoGrid, 709, 4), S("Nie"));
    // The card in memory must not keep the 5.5 of the mirror either, since nothing was stored.
    EXPECT_DOUBLE_EQ(LocalCard(709)->initial_mass, 0);
}

TEST_F(KeoCardSync, TheScreenShowsTheDepartmentsBdoCardsUnlessTheDepartmentHasNoNumber)
{
    InsertBdoKeo(811, S("b-811"), S("00811/%1/KEO/").arg(Year()) + PoznanNumber(), 3722);
    // Belongs to the same company, but both its department and the ending of its number differ
    // from those of the department shown.
    InsertBdoKeo(812, S("b-812"), S("00812/%1/KEO/E/0023456/2020").arg(Year()), 3722, false, 0, 200003);
    // Marked connected, but no local card links to it.
    InsertBdoKeo(813, S("b-813"), S("00813/%1/KEO/").arg(Year()) + PoznanNumber(), 4049);
    // The flag alone must not count: the screen is expected to show "Nie" for 813, so that column
    // has to follow the links of the local cards.
    Execute({S(R"(UPDATE "bdo_keo" SET "keo_connected"=-1 WHERE "id"=813)")});
    InsertKeo(711, S("1/K"), 3722);
    InsertKeo(712, S("2/K"), 4049);
    StartAsAdmin();

    TSynchronizeKeoWithBdoFrame *screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->CaptionLabel->text(), S("Synchronizacja KEO"));
    EXPECT_EQ(screen->TitleLabel->text(), S("%1 Zakład Poznań").arg(Year()));
    EXPECT_EQ(ShownIds(*screen->BdoKeoGrid), (QList<int>{811, 813})) << "another department's card is not shown";
    EXPECT_EQ(Cell(*screen->BdoKeoGrid, 811, 1), S("00811")) << "the first five characters of the number";
    EXPECT_EQ(Cell(*screen->BdoKeoGrid, 813, 4), S("Nie")) << "no local card links to it";

    // The header's check box ticks the rows the filter shows, no others
    // (720013 of 20 03 01 is a card of the sample rows).
    screen->KeoGrid->Grid->SetFilterText(2, S("20 03"));
    screen->KeoGrid->Grid->FilterEdited(2, S("20 03"));
    EXPECT_EQ(ShownIds(*screen->KeoGrid), (QList<int>{712, 720013}));
    screen->KeoGrid->ClickHeader(screen->KeoGrid->CheckColumn());
    EXPECT_TRUE(LocalCard(712)->Selected);
    EXPECT_TRUE(LocalCard(720013)->Selected);
    EXPECT_FALSE(LocalCard(711)->Selected);

    // A department without a BDO number sees every card of the company.
    WorkingContext().CurrentDepartment->bdo_number = QString();
    screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // (and the card of BdoKeoCardFixture.h's rows)
    EXPECT_EQ(ShownIds(*screen->BdoKeoGrid), (QList<int>{811, 812, 813, 720001}));
    EXPECT_FALSE(LocalCard(712)->Selected) << "showing the screen again unticks everything";
}

// ================================================================ "«" and "»"

TEST_F(KeoCardSync, TakingOverABdoCardLinksOneUnlinkedCardOfItsCodePreferringItsExFlagOrMakesOne)
{
    // Three local cards share the code of mirror 821, and only 722 is ex like it. 723 is of a code
    // neither ticked BDO card has, so it must stay untouched.
    InsertKeo(721, S("1/K"), 4049);
    InsertKeo(722, S("2/K"), 4049, true);
    InsertKeo(723, S("3/K"), 3722);
    InsertKeo(724, S("4/K"), 4049);
    const QString ending = S("/%1/KEO/").arg(Year()) + PoznanNumber();
    InsertBdoKeo(821, S("b-821"), S("00821") + ending, 4049, true, 3.5);
    // No local card has this code, which leads to the other outcome, a newly made card.
    InsertBdoKeo(822, S("b-822"), S("00822") + ending, 3763, false, 4.25);
    StartAsAdmin();

    TSynchronizeKeoWithBdoFrame *screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    Tick(*screen->BdoKeoGrid, {821, 822});
    screen->CreateLocalKeoFromKeoBtn->click();

    // One local card feeds one BDO card: of the three of 20 03 01 the ex one
    // goes with the ex BDO card, though another comes first; the others stay free.
    EXPECT_EQ(LinkOf(722), 821);
    EXPECT_EQ(LinkOf(721), 0);
    EXPECT_EQ(LinkOf(724), 0);
    // Linking with ConnectBtn replaces an opening stock of 0 by BDO's, as for card 701. Here 722
    // keeps its 0 although mirror 821 holds 3.5.
    EXPECT_EQ(KeoColumn(722, "initial_mass").toDouble(), 0) << "no opening stock is taken over";
    EXPECT_EQ(LinkOf(723), 0);
    // 16 02 14 had no local card: one is made, numbered, with BDO's opening stock.
    const int made = int(Number(S(R"(SELECT "id" FROM "keo" WHERE "bdo_keo_id"=822)")));
    // The new card's id is not known beforehand and is found through its link. Without a card the
    // checks below would query a meaningless id, so the test stops here.
    ASSERT_GT(made, 0);
    EXPECT_FALSE(KeoColumn(made, "number").isEmpty());
    EXPECT_EQ(KeoColumn(made, "initial_mass").toDouble(), 4.25);
    EXPECT_TRUE(ShownIds(*screen->KeoGrid).contains(made));
    // The user learns which local card went with which BDO card and which were left.
    ASSERT_FALSE(Shown().isEmpty());
    const QString told = Shown().last();
    EXPECT_TRUE(told.contains(S("00821")) && told.contains(S("powiązano 2/K, bez powiązania pozostały 1/K, 4/K")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(S("utworzono ") + KeoColumn(made, "number"))) << told.toStdString();
    EXPECT_TRUE(ShownIds(*list).contains(made)) << "the list under the screen shows the card made";
    EXPECT_EQ(ListCell(*list, 722, 8), S("Tak"));
    EXPECT_EQ(ListCell(*list, 721, 8), S("Nie"));
}

TEST_F(KeoCardSync, CreatingInBdoIsRefusedInAnotherYearAndForACardWithoutAnActivity)
{
    InsertKeo(731, S("1/K"), 3722, false, 0, true, Year() - 1);
    InsertKeo(741, S("1/K"), 3722);
    // InsertKeo writes 0 for every other activity, so with produce false this card has none at
    // all.
    InsertKeo(742, S("2/K"), 4049, false, 0, false);
    // The program starts in last year's period, where only card 731 was put in.
    StartAsAdmin(Year() - 1);

    TSynchronizeKeoWithBdoFrame *screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    Tick(*screen->KeoGrid, {731});
    screen->SendToKeoBtn->click();
    EXPECT_EQ(Shown().value(0), S("Karty można zakładać tylko w bieżącym roku.<br>BDO nie pozwala na zakładanie "
                                  "kart na poprzednie lub przyszłe lata."));
    // The refusal has to come before any request, so the sandbox must have seen no create call.
    EXPECT_EQ(Sent(kKeoSandboxPath + S("create")), 0);

    form->CloseAllChildFrames();
    TContextComboBox *periods = form->Selectors()->PeriodComboBox;
    // The other year is picked while no screen is open, and OpenScreen then builds the list and
    // the grids for the new period.
    periods->Pick(periods->findText(QString::number(Year())));
    screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    Tick(*screen->KeoGrid, {741, 742});
    messages.clear();
    screen->SendToKeoBtn->click();
    // The message names 742 by its number, although 741, ticked before it, could have been sent.
    EXPECT_EQ(Shown().value(0), S("Karta 2/K musi mieć ustawiony rodzaj działalności."));
    EXPECT_EQ(Sent(kKeoSandboxPath + S("create")), 0) << "one card without an activity stops the whole send";

    // With an activity both go; each is linked to its new BDO card.
    LocalCard(742)->collect = true;
    screen->SendToKeoBtn->click();
    // Both earlier attempts left the count at 0, so the 2 are the two cards of this click.
    EXPECT_EQ(Sent(kKeoSandboxPath + S("create")), 2);
    EXPECT_GT(LinkOf(741), 0);
    EXPECT_GT(LinkOf(742), 0);
    EXPECT_EQ(Cell(*screen->KeoGrid, 741, 4), S("Tak"));
}

// ================================================================ "Utwórz z KPO"

TEST_F(KeoCardSync, CardsAreMadeForTheCodesOfTheTransferCardsThatHaveNone)
{
    // The period's cards: 15 01 01 (720010 and this one) and 20 03 01 (720013).
    InsertKeo(751, S("1/K"), 3722);
    // Of these six only two codes need a card: 3724 from 9702 and 3763 from 9703. 3722 and 4049
    // have cards already, 9704 does not count because it is planned, and 9705 does not because of
    // role 1.
    InsertKpoOfCode(9701, 3722, 0, 7);
    InsertKpoOfCode(9702, 3724, 2, 4);
    InsertKpoOfCode(9703, 3763, 0, 0);
    InsertKpoOfCode(9704, 3763, 0, 1); // planned, so 16 02 14 comes only from the card above
    InsertKpoOfCode(9705, 3725, 1, 7); // the company carried it
    InsertKpoOfCode(9706, 4049, 0, 4);
    StartAsAdmin();
    // Counts the cards of a code in the department and the current year's period straight from the
    // database, leaving out deleted ones.
    const auto cardsOf = [&](int code) {
        return Number(S(R"(SELECT COUNT(*) FROM "keo" WHERE "department_id"=199999 AND "wastecode_id"=%1 AND )"
                        R"("deleted"=0 AND "period_id"=(SELECT "id" FROM "period" WHERE "period_name"='%2'))")
                          .arg(code)
                          .arg(Year()));
    };

    TSynchronizeKeoWithBdoFrame *screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    const int before = int(ShownIds(*screen->KeoGrid).size());
    // The question is refused first, to show that the number is worked out and asked before any
    // card is made.
    answers = {mrNo};
    screen->CreateLocalKeFromKpoBtn->click();
    EXPECT_EQ(Shown().value(0), S("Czy utworzyć 2 KEO dla kodów, które<br>występują na KPO?"));
    EXPECT_EQ(cardsOf(3724) + cardsOf(3763), 0);

    answers = {mrYes};
    screen->CreateLocalKeFromKpoBtn->click();
    // The messages were not cleared in between: index 0 is the question answered with no, 1 the
    // same question asked again, and 2 the report.
    EXPECT_EQ(Shown().value(2),
              S("Utworzono 2 KEO. Należy ustawić rodzaje<br>działalności i stan magazynowy na 1 stycznia."));
    // The new cards have a number but no link and neither of the two activities checked, which is
    // why the report asks the user to set them.
    for (int code : {3724, 3763})
        EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo" WHERE "department_id"=199999 AND "wastecode_id"=%1 AND )"
                           R"("bdo_synchronized"=0 AND "produce"=0 AND "collect"=0 AND "number"<>'')")
                             .arg(code)),
                  1)
            << code;
    // The two are 720010 of the sample rows and 751.
    EXPECT_EQ(cardsOf(3722), 2) << "no second card of a code that has one";
    EXPECT_EQ(cardsOf(4049), 1);
    EXPECT_EQ(cardsOf(3725), 0) << "the carrier's card";
    EXPECT_EQ(int(ShownIds(*screen->KeoGrid).size()), before + 2);
    EXPECT_EQ(int(ShownIds(*list).size()), before + 2) << "the list under the screen shows them";

    // Every code has its card now: the question still comes, with 0.
    messages.clear();
    answers = {mrYes};
    screen->CreateLocalKeFromKpoBtn->click();
    // The whole list of messages is compared, so an extra one would fail the test too.
    EXPECT_EQ(Shown(), (QStringList{S("Czy utworzyć 0 KEO dla kodów, które<br>występują na KPO?"),
                                    S("Utworzono 0 KEO. Należy ustawić rodzaje<br>działalności i stan magazynowy na "
                                      "1 stycznia.")}));
}

// ================================================================ "Pobierz KEO z BDO"

TEST_F(KeoCardSync, TheDownloadRunsInTheProgressPanelAndShowsTheDepartmentsNewCards)
{
    // These cards exist only in the sandbox, not in the database, so the grid has to be empty
    // until the download has run.
    AddBdoKeoCard(1, BdoCardRows::SandboxCode("15 01 01"), 2.5);
    AddBdoKeoCard(2, BdoCardRows::SandboxCode("20 03 01"));
    StartAsAdmin();
    TSynchronizeKeoWithBdoFrame *screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(ShownIds(*screen->BdoKeoGrid).isEmpty());

    screen->SynchronizeBtn->click();
    auto *progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->LCaption->text(), S("Pobieranie KEO z BDO"));
    // The first button only opens the progress panel; this one starts the job. The log is read
    // right after the click, so the job has to be finished when click returns.
    progress->SaveBeanBtn->click();
    const QStringList log = progress->LogLines();
    // contains() on a string list compares whole lines, so the space at the end belongs to the
    // expected text.
    EXPECT_TRUE(log.contains(S("Pobrano: 2 KEO "))) << log.join('\n').toStdString();
    EXPECT_EQ(log.last(), S("Zadanie zostało zakończone"));
    progress->CloseBeanBtn->click();

    // Compares the pointers: it must be the same screen as before, not a new one. The grid checked
    // next therefore has to be refreshed in place.
    ASSERT_EQ(TopFrameAs<TSynchronizeKeoWithBdoFrame>(), screen) << "closing the panel returns to the screen";
    EXPECT_EQ(ShownIds(*screen->BdoKeoGrid).size(), 2);
    // The download gives the stored card its id, so the test finds it by the waste code instead.
    const int mirror = int(Number(S(R"(SELECT "id" FROM "bdo_keo" WHERE "wastecode_id"=3722)")));
    EXPECT_EQ(Cell(*screen->BdoKeoGrid, mirror, 2), S("15 01 01"));
}

} // namespace
