// The list of KEO cards held in BDO (panel 462): opening and making cards,
// the copy into the next year, the entry dates of transfer cards, sending a
// card's entries, taking a card's data back out of BDO, unlinking and
// deleting, the kinds of activity, verification and the synchronisations.
#include "BdoKeoCardFixture.h"

#include "BdoEntryState.h"
#include "BdoKeoVerifyUnit.h"
#include "SynchronizeElementsWithBdoUnit.h"
#include "SynchronizeKeoWithBdoUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QRegularExpression>

namespace {

using BdoKeoRows::EntryEndpoint;

// Adds to the card fixture what the list's tests share: reading the list's grid by card id instead
// of row position, and building a card linked to BDO with a chosen number of entries waiting to be
// sent.
class BdoKeoList : public BdoKeoCardTest
{
protected:
    // The ids come back in the order the rows are shown, so comparing them with a literal list
    // checks the sorting as well as which cards are present.
    static QList<int> Ids(const TBdoKeoListFrame &list)
    {
        QList<int> ids;
        for (int row = 0; row < list.BeanGrid->Model->ShownCount(); ++row)
            ids << list.BeanGrid->Model->ShownId(row);
        return ids;
    }
    // Finds the row by id, so a test does not depend on the sorting. A card not shown is recorded
    // as a failure naming its id, and the empty text is returned instead of asking the model for a
    // negative row. EXPECT is used because gtest's ASSERT macros need a function returning void.
    static QString ListCell(const TBdoKeoListFrame &list, int id, int column)
    {
        const int row = list.BeanGrid->Model->ShownRowOfId(id);
        EXPECT_GE(row, 0) << id;
        return row >= 0 ? list.BeanGrid->Model->CellText(row, column) : QString();
    }
    // A linked card of 20 02 01 holding `entries` produced entries never sent.
    void LinkedCardWithUnsentEntries(int entries)
    {
        // One id ties three places together: the card in the sandbox, its copy in "bdo_keo" and
        // the register's card in "keo". All three must carry the same value for the card to count
        // as linked on both sides.
        const QString bdoId = S("c0de7000-0000-4000-8000-00000000c003");
        sandbox.AddRegisterCard(S("keo"), {{S("keoId"), bdoId},
                                           {S("eupId"), BdoCardRows::PoznanEup},
                                           {S("year"), 2026},
                                           {S("cardNumber"), S("3/2026/KEO")},
                                           {S("wasteCodeId"), BdoCardRows::SandboxCode("20 03 01")}});
        // The copy 720031 is inserted before the register's card 720030, which names it in
        // "bdo_keo_id", and the entries naming 720030 come last. The two cards carry different
        // numbers on purpose: 9/2026/KEO in the register and 3/2026/KEO in the copy, so a message
        // shows which of them it took its number from.
        QStringList sql{
            S(R"(INSERT INTO "bdo_keo" ("id", "company_id", "department_id", "period_id", "bdo_id", "number", )"
              R"("wastecode_id", "keo_connected", "produce", "deleted") SELECT 720031, 199998, 199999, "id", '%1', )"
              R"('3/2026/KEO', 4049, -1, -1, 0 FROM "period" WHERE "period_name"='2026')")
                .arg(bdoId),
            S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
              R"("produce", "bdo_keo_id", "bdo_synchronized", "bdo_id", "deleted") SELECT 720030, '9/2026/KEO', )"
              R"(199999, "id", 4049, 0, -1, 720031, -1, '%1', 0 FROM "period" WHERE "period_name"='2026')")
                .arg(bdoId)};
        // Each entry gets its own id and day: i = 0 gives 720800 on 2026-06-01, i = 19 gives
        // 720819 on 2026-06-20. The day is padded to two digits to keep the date valid, and June
        // allows at most 30 entries. Every entry starts unsynchronised with "entry_status" 1.
        for (int i = 0; i < entries; ++i)
            sql << S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", )"
                     R"("produced_type", "produced_mass", "bdo_synchronized", "entry_status", "deleted") VALUES ()"
                     R"(%1, 720030, 1, 0, '2026-06-%2', 1, 1, 0, 1, 0))")
                       .arg(720800 + i)
                       .arg(1 + i, 2, 10, QLatin1Char('0'));
        Execute(sql);
    }
};

} // namespace

TEST_F(BdoKeoList, TheListShowsTheYearsCardsAndOpensThem)
{
    StartIn(2026);
    TBdoKeoListFrame *list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Lista KEO"));
    EXPECT_EQ(Ids(*list), (QList<int>{BdoKeoRows::Card, 720013}));
    EXPECT_EQ(ListCell(*list, BdoKeoRows::Card, 1), S("1/202")) << "BDO's number, its first five characters";
    EXPECT_EQ(ListCell(*list, 720013, 1), S("3/2026/KEO"));
    EXPECT_EQ(ListCell(*list, BdoKeoRows::Card, 2), S("15 01 01"));
    // Column 8 tells whether the card is linked to BDO; it turns to "Nie" once a card's link is
    // taken away.
    EXPECT_EQ(ListCell(*list, BdoKeoRows::Card, 8), S("Tak"));
    EXPECT_EQ(ListCell(*list, 720013, 8), S("Nie"));
    EXPECT_EQ(list->Columns[4].Hidden, true) << "the kinds of activity are hidden at the start";

    // Pressed before any row is selected, so the button must answer with a message and open
    // nothing. The Return key on a selected row then opens the card.
    list->EditBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć kartę na liście"));
    Select(*list, BdoKeoRows::Card);
    PressKey(list->BeanGrid->View, Qt::Key_Return);
    auto *card = TopFrameAs<TBdoKeoFrame>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(CurrentBdoKeoCard()->Id, BdoKeoRows::Card);
    EXPECT_EQ(card->FCaption->text(), S("15 01 01"));

    // Before 2020 the menu opens the register's own list.
    card->KeoBackButton->click();
    // Leaving the card must bring the list back as the top frame.
    EXPECT_NE(TopFrameAs<TBdoKeoListFrame>(), nullptr);
}

// A card whose create BDO left unanswered is named so in the error colours;
// another card keeps its number and the list's colours.
TEST_F(BdoKeoList, ACardWhoseCreateWentUnansweredIsShownSo)
{
    // Flags in these tables hold -1 for set and 0 for clear. The flag is written before the list
    // is opened, so the list reads it when it first loads.
    Execute({S(R"(UPDATE "keo" SET "bdo_create_unanswered"=-1 WHERE "id"=720013)")});
    StartIn(2026);
    TBdoKeoListFrame *list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListCell(*list, 720013, 1), S("3/2026/KEO - brak odpowiedzi BDO na utworzenie (do sprawdzenia)"));
    EXPECT_EQ(ListCell(*list, BdoKeoRows::Card, 1), S("1/202"));
    const TBeanGridModel &model = *list->BeanGrid->Model;
    // Reads the text colour of the number column, looking the row up by id at each call. Asking
    // for both cards shows that the alert colour belongs to one row and not to the whole column.
    const auto colour = [&](int id) {
        return model.data(model.index(model.ShownRowOfId(id), 1), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(720013), GridColors().AlertText);
    EXPECT_EQ(colour(BdoKeoRows::Card), GridColors().ListText);

    // The card's screen says so by its "BDO" box.
    Select(*list, 720013);
    PressKey(list->BeanGrid->View, Qt::Key_Return);
    auto *card = TopFrameAs<TBdoKeoFrame>();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->FBdoSynchronized->isChecked());
    // An unchecked box alone would look the same as on a card that was never sent; the tooltip and
    // the alert colour make the difference.
    EXPECT_EQ(card->FBdoSynchronized->toolTip(), S("Brak odpowiedzi BDO na utworzenie karty (do sprawdzenia)"));
    EXPECT_EQ(card->FBdoSynchronized->palette().color(QPalette::WindowText), GridColors().AlertText);
}

// Follows one chooser through three answers: a group is ignored, a full code without a permit is
// refused with a message, and a covered code opens the new card. The same chooser is used after
// both refusals, so neither of them may close it.
TEST_F(BdoKeoList, ANewCardIsMadeOnlyForAWasteCodeTheDepartmentsPermitsCover)
{
    StartIn(2026);
    TBdoKeoListFrame *list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    // A group is no code: the chooser stays.
    chooser->WasteCodeFilter->setText(S("15 01"));
    chooser->SelectWasteCodeButton->click();
    EXPECT_EQ(TopFrameAs<TWasteCodeChoiseFrame>(), chooser);
    chooser->WasteCodeFilter->setText(S("16 02 14"));
    chooser->SelectWasteCodeButton->click();
    EXPECT_TRUE(Shown().last().startsWith(S("Nie można utworzyć KEO dla kodu"))) << Shown().last().toStdString();
    chooser->WasteCodeFilter->setText(S("15 01 01"));
    chooser->SelectWasteCodeButton->click();
    auto *card = TopFrameAs<TBdoKeoFrame>();
    ASSERT_NE(card, nullptr);
    // The new card has Id 0, unlike the stored cards of the list, and already carries the chosen
    // code and the year the list was opened in.
    EXPECT_EQ(card->Card->Id, 0);
    EXPECT_EQ(card->Card->wastecode->code.text(), S("15 01 01"));
    EXPECT_EQ(PeriodYear(*card->Card->period), 2026);
}

TEST_F(BdoKeoList, CardsAreCopiedIntoTheNextYearUnlessItHasThemOrIsMissing)
{
    // Cards of the year before: of a code the current year lacks, and of 15 01 01, which it has.
    const QString card = S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                           R"("communal", "produce", "bdo_synchronized", "bdo_id", "is_ex", "deleted") SELECT %1, )"
                           R"('%2', 199999, "id", %3, 0, -1, 0, '', 0, 0 FROM "period" WHERE "period_name"='2025')");
    // 720011 has waste code 3763, which no card of 2026 uses, so it can be copied. 720012 has
    // 3722, the code of the 2026 card for 15 01 01, so its copy would be a duplicate.
    Execute({card.arg(720011).arg(S("1/2025/KEO")).arg(3763), card.arg(720012).arg(S("2/2025/KEO")).arg(3722)});
    StartIn(2025);
    TBdoKeoListFrame *list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    list->MoveKeoToNextYearBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć KEO na liście"));
    // The copy works on ticked cards, not on the selected row. The click only opens the progress
    // panel; the work is done in RunProgress, which returns the log.
    Tick(*list, {720011, 720012});
    list->MoveKeoToNextYearBtn->click();
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->LCaption->text(), S("Przenieś KEO na kolejny rok"));
    const QStringList log = RunProgress();
    EXPECT_EQ(log, (QStringList{S("Przeniesiono KEO 1/2025/KEO jako 1/2026/KEO"),
                                S("Nie przeniesiono KEO 2/2025/KEO - istnieje już odpowiednie KEO "),
                                S("Zadanie zostało zakończone")}));
    // LIST joins every matching card into one text, so the exact comparison also proves that only
    // one card has this number. The copy keeps waste code 3763 and starts without a link to BDO.
    EXPECT_EQ(Text(S(R"(SELECT LIST(k."number" || ':' || k."wastecode_id" || ':' || k."bdo_synchronized") FROM "keo" )"
                     R"(k JOIN "period" p ON p."id"=k."period_id" WHERE p."period_name"='2026' AND )"
                     R"(k."number"='1/2026/KEO')")),
              S("1/2026/KEO:3763:0"));
    EXPECT_EQ(CardColumn(720011, "number"), S("1/2025/KEO")) << "the source stays";

    // A year without the next one: a failure, no crash.
    WorkIn(2026);
    // The list is opened again for the other year, so its pointer is taken anew instead of using
    // the one of the 2025 list.
    list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    // Only the cached period list loses 2027; the database is not touched. The target year is the
    // card's year plus one, so a card of 2026 finds no period and must be reported by name.
    std::erase_if(CachedPeriodList(), [](const TPeriodPtr &period) { return PeriodYear(*period) == 2027; });
    Tick(*list, {720013});
    list->MoveKeoToNextYearBtn->click();
    EXPECT_EQ(RunProgress().first(), S("Nie przeniesiono KEO 3/2026/KEO - w programie brak okresu 2027"));
}

// The entry dates of transfer cards change on the department's cards of the
// period only, after a question, with the count told.
TEST_F(BdoKeoList, EntryDatesTakeTheTransportDatesOnlyInTheDepartmentAndPeriod)
{
    // One transfer card, carried on 20 January, stands behind three entries through the copies
    // 720207, 720290 and 720291. An update that followed the transfer card alone would change all
    // three; only 720107 may change.
    Execute({S(R"(INSERT INTO "bdo_kpo" ("id", "company_id", "period_id", "role", "number", "bdo_id", "status", )"
               R"("version", "wastecode_id", "is_ex", "mass", "corrected_mass", "planned_date", "transport_date", )"
               R"("receiver_type", "sender_type", "service_produced", "commited", "deleted") SELECT 720401, 199998, )"
               R"("id", 0, 'KPO/00123456/2026/31', 'c0de0000-0000-4000-8000-000000000401', 7, 2, 3722, 0, 2.5, 2.5, )"
               R"('2026-01-20 09:00:00', '2026-01-20 09:00:00', 0, 255, 0, 0, 0 FROM "period" WHERE )"
               R"("period_name"='2026')"),
             S(R"(UPDATE "bdo_keo_element" SET "bdo_kpo_id"=720401 WHERE "id"=720207)"),
             S(R"(INSERT INTO "bdo_keo_element" ("id", "bdo_kpo_id", "element_type") VALUES (720290, 720401, 1))"),
             S(R"(INSERT INTO "bdo_keo_element" ("id", "bdo_kpo_id", "element_type") VALUES (720291, 720401, 1))"),
             // The same card's entry on a card of 2025 and on another department's card.
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", )"
               R"("bdo_keo_element_id", "deleted") VALUES (720190, 720012, 7, 0, '2025-12-30', 1, 720290, 0))"),
             S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("deleted") SELECT 720091, 'S/2026', 200003, "id", 3722, 0, 0 FROM "period" WHERE )"
               R"("period_name"='2026')"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", )"
               R"("bdo_keo_element_id", "deleted") VALUES (720191, 720091, 7, 0, '2026-03-04', 1, 720291, 0))")});
    StartIn(2026);
    TBdoKeoListFrame *list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    // The answer is queued before the click, because the question is asked and answered while the
    // click is handled. After "No" the entry must keep its date of 4 March.
    answers << mrNo;
    list->ChangeDateBtn->click();
    EXPECT_TRUE(Shown().last().contains(S("Zmiana obejmie karty bieżącego oddziału w roku 2026.")))
        << Shown().last().toStdString();
    EXPECT_TRUE(EntryColumn(720107, "date").startsWith(S("2026-03-04")));

    answers << mrYes;
    list->ChangeDateBtn->click();
    // The count covers the entries really changed: one of the three that share the transfer card.
    // The dates are compared by their beginning, so a time part after the day does not matter.
    EXPECT_EQ(Shown().last(), S("Liczba wpisów, których datę zmieniono: 1"));
    EXPECT_TRUE(EntryColumn(720107, "date").startsWith(S("2026-01-20")));
    EXPECT_TRUE(EntryColumn(720190, "date").startsWith(S("2025-12-30"))) << "another period";
    EXPECT_TRUE(EntryColumn(720191, "date").startsWith(S("2026-03-04"))) << "another department";
}

// The send of a card's entries gives up after 16 refused.
TEST_F(BdoKeoList, SendingACardsEntriesStopsAfterSixteenFailures)
{
    // Twenty entries are more than the limit of 16 failures, so four must be left untouched when
    // the run gives up.
    LinkedCardWithUnsentEntries(20);
    StartIn(2026);
    TBdoKeoListFrame *list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    list->SendKeoElementsMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć KEO"));
    Tick(*list, {720030});
    list->SendKeoElementsMenu->trigger();
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->LCaption->text(), S("Wyślij dane z KEO do BDO"));
    // The count of -1 keeps the fault in force for every create until the scripts are cleared,
    // while a fault set without a count hits a single request. It can be set after the menu was
    // triggered because the requests go out only in RunProgress.
    sandbox.Fault(EntryEndpoint("KeoGenerated", "create"), TSandboxFault::Http400, -1);
    const QStringList log = RunProgress();
    // Counted, each refused entry named with BDO's text, and the stop told.
    EXPECT_EQ(log.first(), S("KEO 3/2026/KEO: wysłano wpisów: 0, nie wysłano: 16"));
    EXPECT_EQ(
        log.filter(QRegularExpression(S(R"(^Nie wysłano wpisu z dnia \d\d\.\d\d\.2026: 400 Bad request$)"))).size(),
        16);
    EXPECT_TRUE(log.contains(S("Wysyłanie przerwane z powodu zbyt dużej ilości błędów.")));
    // Sixteen requests for sixteen failures: no entry is tried twice and nothing is sent after the
    // stop. In the register 16 entries have status 3 and the other 4 keep status 1, which makes up
    // the 20.
    EXPECT_EQ(Sent(EntryEndpoint("KeoGenerated", "create")), 16);
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=720030 AND "entry_status"=3)")), 16);
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=720030 AND "entry_status"=1)")), 4);

    // Taken by BDO, the rest goes (the card is still ticked).
    sandbox.ClearScripts();
    // The second run must take the refused entries as well as the untouched ones: 16 with status 3
    // and 4 with status 1 give the 20 sent, all ending with status 2.
    list->SendKeoElementsMenu->trigger();
    EXPECT_EQ(RunProgress(), (QStringList{S("KEO 3/2026/KEO: wysłano wpisów: 20"), S("Zadanie zostało zakończone")}));
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=720030 AND "entry_status"=2)")), 20);
}

// "Usuń dane z KEO w BDO": an entry whose delete BDO refused keeps its link
// in state 5 and the card stays linked; the next run finishes the job.
TEST_F(BdoKeoList, ACardsDataLeaveBdoOnlyAsFarAsBdoDeletedThem)
{
    StartIn(2026);
    TBdoKeoListFrame *list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    Tick(*list, {BdoKeoRows::Card});
    list->RemoveBdoDataMenu->trigger();
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->LCaption->text(), S("Usuń dane z KEO w BDO"));
    // A single refusal, aimed at the forwarded entry 720107. The generated entries use another
    // endpoint and are deleted normally, so one run shows both outcomes.
    sandbox.Fault(EntryEndpoint("KeoForwarded", "delete"), TSandboxFault::Http400);
    const QStringList log = RunProgress();
    // Stops the test on a short log, since the two lines below index into it.
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log[0].startsWith(S("Nie usunięto z BDO wpisu z dnia 04.03.2026"))) << log[0].toStdString();
    EXPECT_EQ(log[1], S("KEO 1/2026/KEO pozostaje powiązana z BDO."));

    // The generated entry BDO deleted is a local entry again, without its copy.
    EXPECT_FALSE(HeldInBdo(101));
    EXPECT_EQ(EntryColumn(720101, "entry_status"), QString::number(besToSend));
    EXPECT_EQ(EntryColumn(720101, "bdo_synchronized"), S("0"));
    EXPECT_EQ(EntryColumn(720101, "bdo_keo_element_id"), S("NULL"));
    // The one BDO kept stays linked, with the failed delete.
    EXPECT_TRUE(HeldInBdo(107));
    // The failed delete is kept in the entry's status while its link stays, so the next run can
    // find the entry and try again.
    EXPECT_EQ(EntryColumn(720107, "entry_status"), QString::number(besDeleteError));
    EXPECT_EQ(EntryColumn(720107, "bdo_synchronized"), S("-1"));
    // Treated and collected entries are not taken back; the card stays linked.
    EXPECT_TRUE(HeldInBdo(105));
    EXPECT_EQ(EntryColumn(720105, "entry_status"), QString::number(besInBdo));
    EXPECT_EQ(CardColumn(BdoKeoRows::Card, "bdo_synchronized"), S("-1"));

    // Again, the card still ticked.
    list->RemoveBdoDataMenu->trigger();
    // A run without refusals logs only its closing line. With no delete refused, the card loses
    // its own link as well: the flag goes to 0 and "bdo_keo_id" to NULL.
    EXPECT_EQ(RunProgress(), (QStringList{S("Zadanie zostało zakończone")}));
    EXPECT_FALSE(HeldInBdo(107));
    EXPECT_EQ(EntryColumn(720107, "entry_status"), QString::number(besToSend));
    EXPECT_EQ(Text(S(R"(SELECT "bdo_id" FROM "bdo_keo_element" WHERE "id"=720207)")), QString());
    EXPECT_EQ(CardColumn(BdoKeoRows::Card, "bdo_synchronized"), S("0"));
    EXPECT_EQ(CardColumn(BdoKeoRows::Card, "bdo_keo_id"), S("NULL"));
    EXPECT_EQ(ListCell(*list, BdoKeoRows::Card, 8), S("Nie"));
}

// A card with entries can be neither unlinked nor deleted, and an empty one cannot be deleted
// while it is linked. The refusals are tried first, so the cards are still unchanged when the
// permitted unlinking and deletion follow.
TEST_F(BdoKeoList, OnlyEmptyCardsAreUnlinkedOrDeleted)
{
    // An empty card linked to BDO.
    Execute({S(R"(INSERT INTO "bdo_keo" ("id", "company_id", "department_id", "period_id", "bdo_id", "number", )"
               R"("wastecode_id", "keo_connected", "deleted") SELECT 720032, 199998, 199999, "id", 'c0de-empty', )"
               R"('5/2026/KEO', 3763, -1, 0 FROM "period" WHERE "period_name"='2026')"),
             S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("bdo_keo_id", "bdo_synchronized", "bdo_id", "deleted") SELECT 720033, '5/2026/KEO', 199999, "id", )"
               R"(3763, 0, 720032, -1, 'c0de-empty', 0 FROM "period" WHERE "period_name"='2026')")});
    StartIn(2026);
    TBdoKeoListFrame *list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    struct TCase
    {
        int card;
        // A pointer to member lets the table name the menu action before it is applied to the
        // list; a null pointer sends the case to the delete button instead.
        QAction *TBdoKeoListFrame::*action; // nil: "Usuń"
        const char *message;
    };
    const TCase refusals[] = {
        {BdoKeoRows::Card, &TBdoKeoListFrame::DeleteBdoSyncMenu, "Można usuwać synchronizację tylko z pustych kart"},
        {720013, &TBdoKeoListFrame::DeleteBdoSyncMenu, "Karta nie jest powiązana z BDO"},
        {BdoKeoRows::Card, nullptr, "Można usuwać tylko puste karty"},
        {720033, nullptr, "Tymczasowo nie można usuwać KEO połączonych z BDO"},
    };
    for (const TCase &c : refusals) {
        Select(*list, c.card);
        if (c.action)
            (list->*c.action)->trigger();
        else
            list->DeleteBeanBtn->click();
        // The last message must be the refusal itself and not a confirmation question, so the
        // rules are checked before the user is asked.
        EXPECT_EQ(Shown().last(), QString::fromUtf8(c.message)) << c.card;
    }

    // The ticked cards go only when all may go.
    Tick(*list, {720013, BdoKeoRows::Card});
    list->DeleteAllLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Można usuwać tylko puste karty"));
    // 720013 is empty and could be deleted alone, as happens further down, but the card ticked
    // with it has entries, so neither may go.
    EXPECT_EQ(CardColumn(720013, "deleted"), S("0"));

    Select(*list, 720033);
    answers << mrYes;
    list->DeleteBdoSyncMenu->trigger();
    // The question is recorded with the shown messages, while the outcome arrives as a toast, so
    // the two are checked in different places.
    EXPECT_EQ(Shown().last(), S("Czy usunąć powiązanie KEO z BDO?"));
    EXPECT_EQ(toasts.last(), S("Powiązanie zostało usunięte"));
    EXPECT_EQ(CardColumn(720033, "bdo_synchronized"), S("0"));
    EXPECT_EQ(CardColumn(720033, "bdo_keo_id"), S("NULL"));

    Select(*list, 720013);
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(toasts.last(), S("Karta została usunięta"));
    // Deleting only sets the mark: the row stays in the table and can still be read, but the list
    // no longer shows it.
    EXPECT_EQ(CardColumn(720013, "deleted"), S("-1"));
    EXPECT_FALSE(Ids(*list).contains(720013));
}

// The first run meets a refusal from BDO and must leave both cards as they were; the second run,
// with the same cards still ticked, goes through.
TEST_F(BdoKeoList, KindsOfActivityAreSetInBdoFirstAndStopAtARefusal)
{
    StartIn(2026);
    TBdoKeoListFrame *list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    Tick(*list, {BdoKeoRows::Card, 720013});
    list->MarkRecyclingMenu->trigger();
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->LCaption->text(), S("Oznacz na KEO odzysk"));
    sandbox.Fault(BdoKeoRows::KeoApi + S("update"), TSandboxFault::Http400);
    const QStringList refused = RunProgress();
    EXPECT_EQ(refused.first(), S("Nie zaktualizowano KEO 1/2026/KEO w BDO"));
    // The register's card and its copy in "bdo_keo" must both be unchanged, because they are
    // written only after BDO has accepted the update.
    EXPECT_EQ(CardColumn(BdoKeoRows::Card, "recycle"), S("0"));
    EXPECT_EQ(Text(S(R"(SELECT "recycle" FROM "bdo_keo" WHERE "id"=720001)")), S("0"));
    EXPECT_EQ(CardColumn(720013, "recycle"), S("0")) << "the run stopped at the refusal";
    EXPECT_EQ(ListCell(*list, BdoKeoRows::Card, 6), S("Nie"));

    list->MarkRecyclingMenu->trigger();
    RunProgress();
    // After the accepted run the kind of activity agrees in BDO, in the copy and in the register's
    // card. 720013, which has no link to BDO, gets it in the register too.
    EXPECT_TRUE(sandbox.RegisterCard(BdoKeoRows::CardId).value(S("isSalvage")).toBool());
    EXPECT_EQ(Text(S(R"(SELECT "recycle" FROM "bdo_keo" WHERE "id"=720001)")), S("-1"));
    EXPECT_EQ(CardColumn(BdoKeoRows::Card, "recycle"), S("-1"));
    EXPECT_EQ(CardColumn(720013, "recycle"), S("-1"));
    EXPECT_EQ(ListCell(*list, BdoKeoRows::Card, 6), S("Tak"));
}

TEST_F(BdoKeoList, VerificationAndTheSynchronisationsOpenTheirPanels)
{
    StartIn(2026);
    TBdoKeoListFrame *list = OpenKeoList();
    ASSERT_NE(list, nullptr);
    list->VerifyBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć KEO na liście"));
    Tick(*list, {BdoKeoRows::Card});
    list->VerifyBtn->click();
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->LCaption->text(), S("Sprawdzanie ewidencji KEO"));
    // The run is started with the panel's own button here, because the panel is still needed
    // afterwards: its closing button has become "Wyniki" and opens the results.
    Progress()->SaveBeanBtn->click();
    EXPECT_EQ(Progress()->CloseBeanBtn->text(), S("Wyniki"));
    Progress()->CloseBeanBtn->click();
    auto *results = TopFrameAs<TBdoKeoVerifyListFrame>();
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->Beans.size(), 1u);
    EXPECT_TRUE(results->Beans[0]->success);
    MainServices().CloseChildFrame();

    list->SyncKeoListMenu->trigger();
    EXPECT_NE(TopFrameAs<TSynchronizeKeoWithBdoFrame>(), nullptr);
    MainServices().CloseChildFrame();
    EXPECT_FALSE(list->ListBeanWithId(BdoKeoRows::Card)->Selected) << "the synchronisation unticks the list's cards";

    // The cards have to be ticked again because the synchronisation cleared them. One card without
    // a link among those ticked is enough to refuse the whole download.
    Tick(*list, {BdoKeoRows::Card, 720013});
    list->SyncKeoElementsMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Można pobrać dane tylko dla KEO powiązanych z BDO"));
    // Ticking 720013 a second time clears it and leaves only the linked card ticked, which is why
    // the download now opens with one card.
    Tick(*list, {720013});
    list->SyncKeoElementsMenu->trigger();
    auto *download = TopFrameAs<TSynchronizeKeoElementWithBdoFrame>();
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->Cards().size(), 1u);
}

// In 2023 and 2024 the list offers to complete the commune of produced
// service entries from their KPO cards.
TEST_F(BdoKeoList, ServiceEntriesOf2024TakeTheCommuneOfTheirKpo)
{
    // %1 is used twice, as the row's id and inside "bdo_id", so both rows get distinct ids. The
    // three area ids stand without quotes, so that the text NULL becomes a real null in the second
    // KPO.
    const QString kpo =
        S(R"(INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "number", "bdo_id", )"
          R"("status", "version", "wastecode_id", "is_ex", "mass", "corrected_mass", "commune_id", "poviat_id", )"
          R"("voivodship_id", "receiver_type", "sender_type", "service_produced", "commited", "deleted") SELECT %1, )"
          R"(199998, 200003, "id", 0, '%2', 'c0de-kpo-%1', 7, 2, 3722, 0, 1, 1, %3, %4, %5, 0, 255, -1, 0, 0 FROM )"
          R"("period" WHERE "period_name"='2024')");
    // An entry reaches its KPO in two steps: "bdo_keo_element_id" names the copy, and the copy's
    // "bdo_kpo_id" names the KPO. The commune columns are left out and so start empty, which makes
    // the entry one to complete.
    const QString entry =
        S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "produced_type", )"
          R"("produced_mass", "bdo_keo_element_id", "deleted") VALUES (%1, 720040, 1, 0, '2024-05-05', 2, 1, %2, 0))");
    Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("deleted") SELECT 720040, '1/2024/KEO', 199999, "id", 3722, 0, 0 FROM "period" WHERE )"
               R"("period_name"='2024')"),
             kpo.arg(720410).arg(S("KPO/2024/10")).arg(2860).arg(455).arg(7),
             kpo.arg(720411).arg(S("KPO/2024/11")).arg(S("NULL"), S("NULL"), S("NULL")),
             S(R"(INSERT INTO "bdo_keo_element" ("id", "bdo_kpo_id", "element_type") VALUES (720240, 720410, 0))"),
             S(R"(INSERT INTO "bdo_keo_element" ("id", "bdo_kpo_id", "element_type") VALUES (720241, 720411, 0))"),
             entry.arg(720140).arg(720240), entry.arg(720141).arg(720241)});
    StartIn(2024);
    // Queued before the menu is used, because the question appears while the list is being opened.
    answers << mrYes;
    OpenFromMenu(S("Ewidencja"), S("Karty ewidencji odpadów"));
    // Both entries are counted because both lack a commune. Whether their KPO can supply one is
    // found out only during the run.
    EXPECT_EQ(Shown().last(), S("Znaleziono 2 wpisów wytworzeń w ramach usług bez zapisanej gminy.<br>Czy chcesz "
                                "uzupełnić gminę na podstawie KPO?"));
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->LCaption->text(), S("Aktualizacja gmin"));
    // Only the entry that could not be completed is named, by the number of its KPO; the completed
    // one leaves no line.
    EXPECT_EQ(RunProgress(),
              (QStringList{S("Brak gminy w powiązanym KPO KPO/2024/11"), S("Zadanie zostało zakończone")}));
    // The three ids are joined into one text, and in SQL joining with a null gives null, so a
    // single missing value would fail the comparison. They must equal those of KPO 720410.
    EXPECT_EQ(Text(S(R"(SELECT "pgo_commune_id" || '|' || "pgo_poviat_id" || '|' || "pgo_voivodship_id" FROM )"
                     R"("keo_element" WHERE "id"=720140)")),
              S("2860|455|7"));
    EXPECT_EQ(EntryColumn(720141, "pgo_commune_id"), S("NULL"));
}
