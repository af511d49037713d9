// The KEO card list (panel 9): adding a card through the waste-code chooser,
// deleting a card with its entries, and copying the cards of another period
// (panel 349).
#include "KeoScreenFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "CommunalKeoRules.h"
#include "DataUnit.h"
#include "DecisionUnit.h"
#include "MoveEvidenceUnit.h"
#include "UserClicks.h"
#include "WasteCodeChoiseUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

// Drives the card list by its buttons and checks three things after each step: the message shown,
// the rows in the database and the frame left on top. Extra rows go into the database before the
// program starts. Answers to questions are queued before the click that asks them, and messages
// pile up until cleared, so a check for silence needs a clear first. A list has to be opened again
// after the year is changed, since each list belongs to the year it was opened in.
class KeoList : public KeoScreenTest
{
protected:
    // Counts deleted cards as well, since nothing here filters on "deleted"; a caller who wants
    // live ones says so in the condition. The condition is raw SQL and goes in last, so a percent
    // sign in it, as in LIKE '%/2018', is not taken for a place marker.
    qint64 Cards(int year, const QString &where = S("1=1"))
    {
        return Number(S(R"(SELECT COUNT(*) FROM "keo" WHERE "department_id"=200003 AND "period_id"=%1 AND %2)")
                          .arg(PeriodId(year))
                          .arg(where));
    }
    // "Kopiuj z okresu...": the year picked in the dialog and "Kopiuj".
    void CopyFrom(TKeoListFrame &list, int year)
    {
        list.MoveKeoFromOtherPeriodBtn->click();
        auto *dialog = TopFrameAs<TMoveEvidenceFrame>();
        // An ASSERT leaves only this helper, not the test that called it; the test goes on and its
        // next check of the message fails too.
        ASSERT_NE(dialog, nullptr);
        const int index = dialog->PeriodComboBox->findText(QString::number(year));
        ASSERT_GE(index, 0);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to let the dialog take the year as picked.
        dialog->PeriodComboBox->setCurrentIndex(index);
        Q_EMIT dialog->PeriodComboBox->activated(index);
        dialog->SaveElement->click();
    }
    // The sample permit covers the first `count` codes of chapter 01 from 2015 on.
    static QString PermitForChapter01(int count)
    {
        // Codes are taken in order of id, as in CardsOfChapter01, so a permit for 22 codes covers
        // the codes of up to 22 such cards. The row ids are 300000 plus the code's id.
        return S(R"(INSERT INTO "decision_code" ("id", "decision_id", "wastecode_id", "collect", "transport", )"
                 R"("community", "date_from", "date_to", "deleted") SELECT FIRST %1 300000 + "id", 207010, "id", -1, )"
                 R"(0, 0, '2015-01-01', '2026-12-31', 0 FROM "wastecode" WHERE "level"=2 AND "code" STARTING WITH )"
                 R"('01' ORDER BY "id")")
            .arg(count);
    }
    // Cards of the year for the first `count` codes of chapter 01, numbered id/year.
    static QString CardsOfChapter01(int year, int count, int firstId)
    {
        // The last argument is an offset, not the first id itself: with 310000, a code of id 50
        // gives card 310050 numbered 50/2015. Calls for different years therefore need offsets far
        // enough apart, or the ids would clash.
        return S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                 R"("is_ex", "deleted") SELECT FIRST %1 %4 + "id", "id" || '/%2', 200003, %3, "id", 0, 0, 0 )"
                 R"(FROM "wastecode" WHERE "level"=2 AND "code" STARTING WITH '01' ORDER BY "id")")
            .arg(count)
            .arg(year)
            .arg(PeriodId(year))
            .arg(firstId);
    }
};

TEST_F(KeoList, ACardIsMadeForAChosenCodeThePermitsCover)
{
    StartIn(2017);
    TKeoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), "Lista KEO w oddziale");

    // A second card of a code only with "MultiKeo".
    list->AddBeanBtn->click();
    // The sample database already has a 2017 card for this code, and MultiKeo is off at this
    // point. The refusal leaves the chooser open, and the next two choices are made in that same
    // chooser.
    ChooseCode(S("15 01 01"));
    EXPECT_EQ(LastMessage(), "Karta z wybranym kodem już istnieje");
    EXPECT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr) << "the chooser stays";
    // A group is no code.
    messages.clear();
    // The earlier refusal was cleared just above; otherwise the check that a group is passed over
    // without a message would fail on it.
    ChooseCode(S("15 01"));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    // No permit of the year covers the code.
    ChooseCode(S("02 01 02"));
    EXPECT_EQ(LastMessage(), "Nie można utworzyć KEO dla kodu <sel>02 01 02</sel> ponieważ nie ma dla niego "
                             "decyzji.\r\nW celu zmiany decyzji należy skontaktować się z administratorem.\r\nDecyzję "
                             "obejmującą ten kod można dodać w menu „Firma”, pozycja „Decyzje”.");
    EXPECT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    MainServices().CloseChildFrame();

    Settings().MultiKeo = true;
    list->AddBeanBtn->click();
    ChooseCode(S("15 01 01"));
    TKeoFrame *card = TopFrameAs<TKeoFrame>();
    ASSERT_NE(card, nullptr);
    // The card is still unsaved here and has id 0. Its row appears only with the save, under a
    // number made of a counter, the code without spaces and the year: 1/150101/2017.
    EXPECT_EQ(card->Card->Id, 0);
    EXPECT_EQ(card->FCaption->text(), "15 01 01");
    EXPECT_EQ(card->Card->department->Id, Department);
    card->SaveBeanBtn->click();
    EXPECT_EQ(Cards(2017, S(R"("number"='1/150101/2017' AND "wastecode_id"=3722)")), 1);
    Settings().MultiKeo = false;

    // Opening without a selection.
    list = OpenList();
    ASSERT_NE(list, nullptr);
    list->EditBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Należy zaznaczyć kartę na liście");
}

// On the database the program comes with (no permit yet), a card of 2019 is
// refused with the way to the permits, and that way leads to a new permit.
TEST_F(KeoList, ACardRefusedForLackOfAPermitShowsWhereThePermitIsAdded)
{
    // Replaces the fixture's sample database, whose permit covers 15 01 01, and has to come before
    // the program starts.
    InstallDatabase(TDatabaseTemplate::Upgraded());
    StartAsProgram();
    form->showNormal();
    form->resize(1366, 768);
    PickInCombo(form->Selectors()->PeriodComboBox, S("2019"));
    TKeoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    ClickButton(list->AddBeanBtn);
    auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->WasteCodeFilter, Qt::LeftButton);
    QTest::keyClicks(chooser->WasteCodeFilter, S("15 01 01"));
    messages.clear();
    ClickButton(chooser->SelectWasteCodeButton);
    // The whole list is compared, so exactly one message may have come. Its entries carry a
    // prefix, here "4: ", that LastMessage leaves out.
    EXPECT_EQ(messages, QStringList{S("4: Nie można utworzyć KEO dla kodu <sel>15 01 01</sel> ponieważ nie ma dla "
                                      "niego decyzji.\r\nW celu zmiany decyzji należy skontaktować się z "
                                      "administratorem.\r\nDecyzję obejmującą ten kod można dodać w menu „Firma”, "
                                      "pozycja „Decyzje”.")});

    // The chooser is not closed first: the menu path named in the message has to work from where
    // the refusal leaves the user. If another frame opened, the cast gives null and the test
    // stops.
    auto *permits = dynamic_cast<TDecisionListFrame *>(OpenFromMenu(S("Firma"), S("Decyzje")));
    ASSERT_NE(permits, nullptr);
    ClickButton(permits->AddBeanBtn);
    EXPECT_NE(TopFrameAs<TDecisionFrame>(), nullptr);
}

TEST_F(KeoList, ACardIsDeletedWithItsEntriesOrRefused)
{
    // Gives card 207123 one entry of each of the kinds 7, 1 and 10, none of which blocks deletion.
    // The first is tied to transfer card 208301, to show that deleting the card reaches that
    // record too.
    Execute({S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "kpo_type", "kpo_origin", )"
               R"("mass", "date", "deleted") VALUES (208301, 'KPO/1/10', 200003, 108, 0, 0, 1, '2017-09-01', 0))"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", )"
               R"("kpo_id", "deleted") VALUES (208302, 207123, 7, 0, '2017-09-01 10:00:00', 1, 208301, 0))"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "produced_mass", )"
               R"("deleted") VALUES (208303, 207123, 1, 0, '2017-08-01 10:00:00', 1, 0))"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "community_mass", )"
               R"("deleted") VALUES (208304, 207123, 10, 0, '2017-08-02 10:00:00', 1, 0))")});
    StartIn(2017);
    TKeoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Należy zaznaczyć kartę na liście");

    // A card with entries from a metal-scrap form, moves in, shipments...
    ClickRowOf(*list, 207120);
    // Card 207120 has entries of every kind. It is refused outright, without the question, so no
    // answer is queued for this click.
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Nie można usunąć karty, na której istnieją wpisy z formularza przyjęcia metali, \r\n"
                             "załącznika nr 7, wytworzone w procesie przetwarzania odpady, \r\n"
                             "przetworzone odpady komunalne lub dane pojazdu ze stacji demontażu.");
    EXPECT_EQ(Deleted(S("keo"), 207120), 0);

    ClickRowOf(*list, 207123);
    // The answer must be waiting before the click, because the question is asked during it. After
    // "no" the row stays selected, and the second click relies on that.
    answers << mrNo;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Czy na pewno usunąć kartę <sel>10/2017/KEO</sel>?");
    EXPECT_EQ(Deleted(S("keo"), 207123), 0);
    answers << mrYes;
    list->DeleteBeanBtn->click();
    // Deletion only marks rows: they stay in the table with "deleted" at -1, and the entries and
    // the transfer card are marked along with the card.
    EXPECT_EQ(Deleted(S("keo"), 207123), -1);
    for (int entry : {208302, 208303, 208304})
        EXPECT_EQ(Deleted(S("keo_element"), entry), -1) << entry;
    EXPECT_EQ(Deleted(S("kpo"), 208301), -1);
    // Row 0 means not found. The open list and the cached cards must both drop the card, without
    // the list being opened again.
    EXPECT_EQ(GridRowOfId(*list->BeanGrid, 207123), 0);
    EXPECT_EQ(BeanWithId(CachedList<TKeo>(clkKeoCards), 207123), nullptr);
    EXPECT_EQ(Toasts().last(), "Karta została usunięta");
}

TEST_F(KeoList, TheCardsOfAnotherPeriodAreCopiedOnce)
{
    StartIn(2019);
    TKeoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->MoveKeoFromOtherPeriodBtn->isHidden());
    list->MoveKeoFromOtherPeriodBtn->click();
    auto *dialog = TopFrameAs<TMoveEvidenceFrame>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->PeriodComboBox->currentIndex(), -1);
    // The cast is needed for isRowHidden, which QAbstractItemView does not offer; a combo box uses
    // a list view by default. The current year is hidden in the list, not removed, so findText
    // still gives its index.
    const auto *view = static_cast<QListView *>(dialog->PeriodComboBox->view());
    EXPECT_TRUE(view->isRowHidden(dialog->PeriodComboBox->findText(S("2019")))) << "never the current year";
    EXPECT_FALSE(view->isRowHidden(dialog->PeriodComboBox->findText(S("2018"))));
    dialog->SaveElement->click();
    EXPECT_EQ(LastMessage(), "Należy wybrać rok, z którego mają być skopiowane karty");
    EXPECT_EQ(TopFrameAs<TMoveEvidenceFrame>(), dialog);
    dialog->CancelElement->click();
    EXPECT_EQ(TopFrameAs<TKeoListFrame>(), list);

    // 1/2018/KEO comes over; 17 01 01 has a card, 16 06 01* a deleted one,
    // and no permit covers 02 01 02.
    CopyFrom(*list, 2018);
    EXPECT_EQ(LastMessage(), "Utworzono 1 kartę ewidencji");
    // Three because Cards counts deleted ones too: the card for 17 01 01, the deleted one for 16
    // 06 01* and the new copy.
    EXPECT_EQ(Cards(2019), 3);
    EXPECT_EQ(Cards(2019, S(R"("number"='1/2019/KEO' AND "deleted"=0 AND "produce"=-1 AND "collect"=-1)")), 1);
    EXPECT_GT(GridRowOfId(*list->BeanGrid, int(Number(S(R"(SELECT "id" FROM "keo" WHERE "number"='1/2019/KEO')")))), 0);
    // Counts the entries of all cards in the period, so the cards that were there before the copy
    // must have none either.
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" WHERE )"
                       R"(k."period_id"=1000002)")),
              0)
        << "headers only";
    // The card made by the first copy now stands in the way of a second, so repeating the copy
    // adds nothing.
    CopyFrom(*list, 2018);
    EXPECT_EQ(LastMessage(), "Utworzono 0 kart ewidencji");
    EXPECT_EQ(Cards(2019), 3);
}

// A card of the year carrying the copied number already (of another code
// here) keeps it alone: the copy is passed over and named.
TEST_F(KeoList, ACopyPassesOverANumberTheYearHasAlready)
{
    // The clash is in the number alone: 1/2018/KEO would become 1/2019/KEO, which this card of
    // code 01 01 01 already has. Without this row the same copy makes one card.
    Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("is_ex", "deleted") SELECT 330000, '1/2019/KEO', 200003, %1, "id", 0, 0, 0 FROM "wastecode" )"
               R"(WHERE "code"='01 01 01' AND "level"=2)")
                 .arg(PeriodId(2019))});
    StartIn(2019);
    TKeoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    CopyFrom(*list, 2018);
    EXPECT_EQ(LastMessage(), "Utworzono 0 kart ewidencji. Pominięto karty, których numer ma już karta tego okresu: "
                             "<sel>1/2019/KEO</sel>");
    EXPECT_EQ(Cards(2019, S(R"("number"='1/2019/KEO')")), 1);
}

TEST_F(KeoList, TheCopyCountsItsCardsAndIsNotOfferedIn2008)
{
    // The permit covers all 22 codes, so none of the copies is refused for lack of one. The 2008
    // period is added so that the year can be picked further down.
    Execute({PermitForChapter01(22), CardsOfChapter01(2015, 3, 310000), CardsOfChapter01(2016, 22, 320000),
             S(R"(INSERT INTO "period" ("id", "period_name", "date_from", "date_to", "default") )"
               R"(VALUES (208400, '2008', '2008-01-01', '2008-12-31', 0))")});
    StartIn(2017);
    TKeoListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    CopyFrom(*list, 2015);
    EXPECT_EQ(LastMessage(), "Utworzono 3 karty ewidencji");
    PickYear(2018);
    list = OpenList();
    ASSERT_NE(list, nullptr);
    CopyFrom(*list, 2016);
    EXPECT_EQ(LastMessage(), "Utworzono 22 kart ewidencji");
    // The copies keep their first part and change the year, so 50/2016 would become 50/2018. The
    // sample card 1/2018/KEO ends in /KEO and is not counted.
    EXPECT_EQ(Cards(2018, S(R"("number" LIKE '%/2018')")), 22);

    PickYear(2008);
    list = OpenList();
    ASSERT_NE(list, nullptr);
    // isHidden asks whether the button itself was hidden, whatever the state of its parents. The
    // years 2008 and 2009 are tried to pin the limit from both sides.
    EXPECT_TRUE(list->MoveKeoFromOtherPeriodBtn->isHidden());
    PickYear(2009);
    list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->MoveKeoFromOtherPeriodBtn->isHidden());

    struct TEnding
    {
        int count;
        const char *text;
    };
    // Calls the message function directly for counts the copies above do not reach: 4 is the
    // highest tried with "karty" and 5 the lowest above it with "kart", while 0 also takes "kart".
    for (const TEnding &e : {TEnding{0, "Utworzono 0 kart ewidencji"}, TEnding{1, "Utworzono 1 kartę ewidencji"},
                             TEnding{2, "Utworzono 2 karty ewidencji"}, TEnding{4, "Utworzono 4 karty ewidencji"},
                             TEnding{5, "Utworzono 5 kart ewidencji"}, TEnding{22, "Utworzono 22 kart ewidencji"}})
        EXPECT_EQ(CarriedOverCardsMessage(e.count), S(e.text));
}

} // namespace
