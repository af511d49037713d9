// The register entry downloads (panels 468, 522 and 575) in the running
// program against the sandbox: the kind switches and options, entries BDO no
// longer holds after a complete and a short search, a transfer card missing
// here, the stop question, a store that fails, and the KEOK and KEZSEiE
// twins with their own kinds.
#include "BdoKeoScreenFixture.h"

#include "BdoEntryState.h"
#include "BdoKpoPlannedUnit.h"
#include "BeanGridUnit.h"
#include "BeansPlain.h"
#include "DialogCodes.h"
#include "SynchronizeCardsWithBdoUnit.h"
#include "SynchronizeElementsWithBdoUnit.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The kind letter and eleven digits fill the last group of the id: 'a' and 1 give a00000000001.
// Generated entries use 'a' and forwarded ones 'b'. The 'z' ids are not added to the sandbox, so
// they stand for entries that BDO no longer lists.
QString EntryBdoId(char kind, int n)
{
    return S("e0000000-0000-4000-8000-%1%2").arg(QLatin1Char(kind)).arg(n, 11, 10, QLatin1Char('0'));
}

// A day in March of the current year at midnight, in the form BDO sends: day 2 gives
// "03-02T00:00:00" after the year. The entries thus fall into the year of the cards.
QString BdoDay(int day)
{
    return QDate(QDate::currentDate().year(), 3, day).toString(Qt::ISODate) + S("T00:00:00");
}

// Prepares linked cards and BDO entries, and opens the download screen from the list or from a
// card. The entries go into the sandbox alone, so whatever is found in the local table was stored
// by a download, unless the test put it there itself.
class EntryDownload : public BdoKeoScreenTest
{
protected:
    // A local KEO card of 15 01 01 linked to BDO's card of the place.
    QString LinkedKeoCard(int id, int n)
    {
        // Three records make up one linked card: BDO's card in the sandbox, the local card under
        // id, and the program's copy of BDO's card under id + 100. Two cards of one test must
        // therefore not be 100 apart. The number n is padded to five digits in the BDO number, so
        // 1 becomes 00001. The returned BDO id is what the entry helpers take as their card.
        const QString bdoId = AddBdoKeoCard(n, BdoCardRows::SandboxCode("15 01 01"));
        InsertKeo(id, S("%1/K").arg(n), 3722);
        InsertBdoKeo(id + 100, bdoId, S("%1/%2/KEO/").arg(n, 5, 10, QLatin1Char('0')).arg(Year()) + PoznanNumber(),
                     3722);
        LinkInDatabase(id, id + 100);
        return bdoId;
    }
    QString Generated(const QString &card, int n, double mass = 1.5)
    {
        // Returns the entry's BDO id, so a test can store a local entry that refers to it. n must
        // be different for each entry, even across cards, as the id is made from n alone.
        return sandbox.AddRegisterEntry(S("KeoGenerated"), {{S("keoId"), card},
                                                            {S("keoGeneratedId"), EntryBdoId('a', n)},
                                                            {S("installationName"), S("Sortownia")},
                                                            {S("wasteMassInstallation"), mass},
                                                            {S("wasteMassExcludingInstallation"), 0},
                                                            {S("wasteFromServices"), false},
                                                            {S("manufactureDate"), BdoDay(2)}});
    }
    QString Forwarded(const QString &card, int n, const QString &way, const QString &kpoId = {},
                      const QString &info = {})
    {
        // Without a kpoId the entry carries null and an empty card number. With one, the number is
        // "KPO/" and the last four characters of the id; the test of the missing card expects the
        // log to name it in this form. The mass grows with n: entry 1 has 1.5.
        return sandbox.AddRegisterEntry(S("KeoForwarded"),
                                        {{S("keoId"), card},
                                         {S("keoForwardedId"), EntryBdoId('b', n)},
                                         {S("transferWay"), way},
                                         {S("wasteMass"), 0.5 + n},
                                         {S("wasteCollectionDate"), BdoDay(3)},
                                         {S("transportDate"), BdoDay(3)},
                                         {S("kpoId"), kpoId.isEmpty() ? QJsonValue() : QJsonValue(kpoId)},
                                         {S("kpoCardNumber"), kpoId.isEmpty() ? QString() : S("KPO/") + kpoId.right(4)},
                                         {S("additionalInfo"), info}});
    }
    QString EntryColumn(int id, const char *column)
    {
        return Text(S(R"(SELECT "%1" FROM "keo_element" WHERE "id"=%2)").arg(QString::fromLatin1(column)).arg(id));
    }
    qint64 LiveEntriesOf(int cardId)
    {
        // Deleted rows stay in the table with -1 in "deleted", so they have to be left out of the
        // count.
        return Number(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=%1 AND "deleted"=0)").arg(cardId));
    }

    // The cards ticked in the KEO list, "Synchronizuj z BDO" › "Pobierz wpisy z KEO".
    TSynchronizeKeoElementWithBdoFrame *OpenScreen(const QList<int> &ids)
    {
        // Starting from closed frames makes sure that the screen found on top is the one opened by
        // this click. The result is null when the list or the screen did not open.
        form->CloseAllChildFrames();
        TBdoKeoListFrame *list = OpenKeoList();
        if (!list)
            return nullptr;
        TickOnly(*list, ids);
        list->SyncKeoElementsMenu->trigger();
        auto *screen = TopFrameAs<TSynchronizeKeoElementWithBdoFrame>();
        EXPECT_NE(screen, nullptr) << Shown().join('\n').toStdString();
        return screen;
    }
    // The card's "Synchronizuj z BDO..." › "Pobierz z BDO".
    TSynchronizeKeoElementWithBdoFrame *OpenFromCard(int id, TBdoKeoFrame *&card)
    {
        // card is an output: it is set to the card's frame, which stays open under the screen, so
        // that the test can look at it after the run.
        form->CloseAllChildFrames();
        card = OpenKeoCard(id);
        if (!card)
            return nullptr;
        card->RefreshBdoKpoMenu->trigger();
        auto *screen = TopFrameAs<TSynchronizeKeoElementWithBdoFrame>();
        EXPECT_NE(screen, nullptr) << Shown().join('\n').toStdString();
        return screen;
    }
    static void OnlyKinds(TSynchronizeElementsWithBdoFrame &screen, const QList<int> &kinds)
    {
        // Each box carries its kind in the property "entryKind", so the choice does not depend on
        // the order of the boxes. An empty list unticks them all.
        for (QCheckBox *box : screen.KindBoxes)
            box->setChecked(kinds.contains(box->property("entryKind").toInt()));
    }
    static QStringList Log(const TSynchronizeElementsWithBdoFrame &screen)
    {
        // An empty log still gives one empty line, so first() and last() have something to read.
        return screen.FLog->toPlainText().split('\n');
    }

    // How often the opener's callback ran. GoogleTest builds a new fixture for each test, so it
    // starts from 0.
    int callbacks = 0;
};

// ================================================================ kinds and options

TEST_F(EntryDownload, EveryKindSwitchedOffLogsOnlyEachCardsStartAndEnd)
{
    // The first card has an entry waiting in BDO. If a switched-off kind were run after all, the
    // count of live entries would show it.
    const QString first = LinkedKeoCard(761, 1);
    LinkedKeoCard(762, 2);
    Generated(first, 1);
    StartAsAdmin();
    TSynchronizeKeoElementWithBdoFrame *screen = OpenScreen({761, 762});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->CaptionLabel->text(), S("Pobieranie danych z BDO"));
    QStringList captions;
    // Caption and state are joined into one text, "+" for ticked, so that a single comparison
    // covers the order, the names and the defaults.
    for (QCheckBox *box : screen->KindBoxes)
        captions << box->text() + (box->isChecked() ? S("+") : S("-"));
    EXPECT_EQ(captions, (QStringList{S("wytworzone+"), S("przyjęte+"), S("przetwarzane+"), S("przekazane+")}));
    // By default new entries are fetched, while updating and the handling of deleted ones must be
    // asked for.
    EXPECT_TRUE(screen->FNew->isChecked());
    EXPECT_FALSE(screen->FUpdate->isChecked());
    EXPECT_FALSE(screen->FDelete->isChecked());
    EXPECT_EQ(screen->KeoProgress->text(), S("0/2"));
    EXPECT_EQ(screen->KindProgress->text(), S("0/4"));

    OnlyKinds(*screen, {});
    screen->SynchronizeBtn->click();

    const QString number = S("/%1/KEO/").arg(Year()) + PoznanNumber();
    EXPECT_EQ(Log(*screen), (QStringList{S("Start synchronizacji KEO: 00001") + number, S("Zakończono"),
                                         S("Start synchronizacji KEO: 00002") + number, S("Zakończono")}));
    EXPECT_TRUE(screen->FLog->isVisibleTo(screen));
    // The log could look right even if BDO were asked in vain, so the requests are counted as
    // well.
    EXPECT_EQ(Sent(kKeoSandboxPath + S("KeoGenerated/search")), 0);
    EXPECT_EQ(LiveEntriesOf(761), 0);
    // Kinds that are switched off still count as done: both bars reach their end, 2/2 cards and
    // 4/4 kinds.
    EXPECT_EQ(screen->KeoProgress->text(), S("2/2 KEO:00002"));
    EXPECT_EQ(screen->KindProgress->text(), S("4/4 przyjęcie"));
}

// An entry may be taken as gone only when the search has returned as many entries as BDO reported.
// The same screen runs three times: complete, one entry short, and complete again with FDelete
// ticked.
TEST_F(EntryDownload, GoneEntriesLeaveAfterACompleteSearchOnlyWhateverTheOtherOptions)
{
    const QString card = LinkedKeoCard(771, 1);
    QStringList held;
    for (int n = 1; n <= 60; ++n)
        held << Generated(card, n);
    StartAsAdmin();
    LocalCards();
    // Both entries are stored as present in BDO. The first refers to the last of the 60 and the
    // second to an id BDO does not have, so only the latter may be removed.
    const int kept = StoredGeneratedEntry(771, 1.5, besInBdo, held.last());
    const int goneFirst = StoredGeneratedEntry(771, 2.0, besInBdo, EntryBdoId('z', 1));
    TSynchronizeKeoElementWithBdoFrame *screen = OpenScreen({771});
    ASSERT_NE(screen, nullptr);
    OnlyKinds(*screen, {1});
    // With new entries off, the other 59 must not be stored, which leaves one live entry. Gone
    // entries are handled regardless of this box.
    screen->FNew->setChecked(false);

    // 1. Nothing new is fetched, but the entry BDO no longer lists goes.
    screen->SynchronizeBtn->click();
    EXPECT_EQ(EntryColumn(goneFirst, "deleted"), S("-1")) << Log(*screen).join('\n').toStdString();
    EXPECT_EQ(EntryColumn(kept, "deleted"), S("0"));
    EXPECT_EQ(LiveEntriesOf(771), 1) << "nothing new";
    // The details of an entry are asked for one by one, so no such request means that nothing was
    // fetched beyond the search.
    EXPECT_TRUE(sandbox.Requests(kKeoSandboxPath + S("KeoGenerated/card")).isEmpty());

    // 2. BDO's pages never show one of its 60 entries: the search stays
    //    short, and nothing is taken as gone.
    const int goneSecond = StoredGeneratedEntry(771, 2.0, besInBdo, EntryBdoId('z', 2));
    // Runs before a search page is answered and moves the last entry to wherever that page does
    // not reach: to place 59 while the first page is served, and to the front for later pages. The
    // total stays 60, but 59 are found.
    sandbox.BeforeRequest(
        kKeoSandboxPath + S("KeoGenerated/search"),
        [&](const TSandboxRequest &request) {
            // The page's number is nested three objects deep in the request. A missing member
            // would give 0 and be treated as a later page.
            const int page = request.Json()
                                 .value(S("paginationParameters"))
                                 .toObject()
                                 .value(S("page"))
                                 .toObject()
                                 .value(S("index"))
                                 .toInt();
            sandbox.MoveRegisterEntry(held.last(), page == 1 ? 59 : 0);
        },
        -1);
    screen->SynchronizeBtn->click();
    EXPECT_TRUE(Log(*screen).contains(
        S("Błąd!!! : Nie udało się wyszukać 1 z 60 wpisów z wytworzeniem odpadów. Pozostałe wpisy zostaną pobrane.")))
        << Log(*screen).join('\n').toStdString();
    // The one entry not found could be this very one, so neither its deleted flag nor its status
    // may change.
    EXPECT_EQ(EntryColumn(goneSecond, "deleted"), S("0"));
    EXPECT_EQ(EntryColumn(goneSecond, "entry_status").toInt(), int(besInBdo));
    // Takes the moving of the entry away again, so that the third search is complete.
    sandbox.ClearScripts();

    // 3. Complete again, kept and marked deleted in BDO.
    screen->FDelete->setChecked(true);
    // FDelete decides what happens to a gone entry. Unticked, as in the first run, its row is
    // marked deleted here; ticked, the row stays live and its status says that it is deleted in
    // BDO.
    screen->SynchronizeBtn->click();
    EXPECT_EQ(EntryColumn(goneSecond, "deleted"), S("0"));
    EXPECT_EQ(EntryColumn(goneSecond, "entry_status").toInt(), int(besDeletedInBdo));
    EXPECT_EQ(EntryColumn(kept, "entry_status").toInt(), int(besInBdo));
}

// An entry that refers to a KPO card cannot be stored before that card is in the program. The test
// goes through the whole remedy named in the log: download the cards, then the entries again.
TEST_F(EntryDownload, AnEntryOfAMissingKpoCardComesAfterTheKpoCardsAreDownloaded)
{
    const QString card = LinkedKeoCard(781, 1);
    StartAsAdmin();
    // A card planned in BDO that the program does not hold (yet).
    TBdoKpoPtr kpo = NewPlannedKpo(0);
    FillCard(*kpo, 3722, 1.5);
    // Planning puts the card into BDO and gives the bean its bdo_id, which the next lines need, so
    // it has to succeed before the test goes on.
    ASSERT_TRUE(BdoApiKpoBFInstance().PlanKpoInBdo(kpo).Success);
    // The row is really removed and not just marked deleted, so the card is left in BDO alone.
    Execute({S(R"(DELETE FROM "bdo_kpo" WHERE "bdo_id"='%1')").arg(kpo->bdo_id)});
    const QString onKpo = Forwarded(card, 1, S("BASED_ON_KPO_CARD"), kpo->bdo_id);

    TSynchronizeKeoElementWithBdoFrame *screen = OpenScreen({781});
    ASSERT_NE(screen, nullptr);
    screen->SynchronizeBtn->click();
    const QStringList log = Log(*screen);
    EXPECT_TRUE(log.contains(S("Brak KPO KPO/%1 w programie.").arg(kpo->bdo_id.right(4))))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(S("Błąd: Nie znaleziono KPO/KPOK wprowadzonych na ewidencję. Należy pobrać KPO/KPOK z "
                               "BDO i ponownie pobrać dane dla KEO")));
    // Nothing is stored for the entry, not even without its link to the card.
    EXPECT_EQ(LiveEntriesOf(781), 0);

    // The KPO cards downloaded, the entries again: the entry comes.
    TSynchronizeKpoWithBdoFrame *kpoScreen = OpenKpoDownload(0, {});
    ASSERT_NE(kpoScreen, nullptr);
    kpoScreen->SynchronizeBtn->click();
    // An ASSERT, because a second download of the entries tells nothing if the card has not
    // arrived.
    ASSERT_EQ(Number(S(R"(SELECT COUNT(*) FROM "bdo_kpo" WHERE "bdo_id"='%1')").arg(kpo->bdo_id)), 1)
        << kpoScreen->FLog->toPlainText().toStdString();
    screen = OpenScreen({781});
    ASSERT_NE(screen, nullptr);
    screen->SynchronizeBtn->click();
    EXPECT_EQ(LiveEntriesOf(781), 1) << Log(*screen).join('\n').toStdString();
    // The entry is counted twice over: as the local entry above and as the stored copy of BDO's
    // entry here.
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "bdo_keo_element" WHERE "bdo_id"='%1')").arg(onKpo)), 1);
}

// ================================================================ the running download

TEST_F(EntryDownload, LeavingDuringARunAsksAndOnlyTakStopsIt)
{
    // Three runs: one left with "Anuluj", which goes on, one stopped with "Tak", and one stopped
    // with a callback given. Each question is asked from within the run.
    const QString first = LinkedKeoCard(791, 1);
    const QString second = LinkedKeoCard(792, 2);
    for (int n = 1; n <= 8; ++n) {
        Generated(first, n);
        // 100 is added because the entry ids are made from the number alone and must not meet
        // those of the first card.
        Generated(second, 100 + n);
    }
    StartAsAdmin();
    // Slows the sandbox's answers, so that the run is still under way when the click on closing
    // arrives.
    sandbox.SetAnswerDelay(20);

    // From the card: "Anuluj" and the run goes on to its end. Meanwhile the
    // screen counts as changed and its inputs and the context selectors are
    // locked. The card under it shows the entries.
    TBdoKeoFrame *card = nullptr;
    TSynchronizeKeoElementWithBdoFrame *screen = OpenFromCard(791, card);
    ASSERT_NE(screen, nullptr);
    OnlyKinds(*screen, {1});
    bool lockedDuringRun = false;
    // The click on SynchronizeBtn below returns only when the run is over, so whatever has to
    // happen during it is set up beforehand. The timer fires as soon as the run lets events
    // through.
    QTimer::singleShot(0, screen, [&] {
        lockedDuringRun = screen->HasChanges() && !screen->SynchronizeBtn->isEnabled() &&
                          !screen->KindBoxes[0]->isEnabled() && !screen->FNew->isEnabled() &&
                          !form->Selectors()->PeriodComboBox->isEnabled();
        // Set before the click on closing, because the question is answered while that click is
        // being handled.
        answers = {mrCancel};
        screen->CloseBeanBtn->click();
    });
    screen->SynchronizeBtn->click();
    EXPECT_TRUE(lockedDuringRun);
    ASSERT_EQ(Shown(), QStringList{S("Czy przerwać synchronizację?")});
    // The entries of messages begin with the dialog's kind, which Shown() leaves out, so the
    // buttons offered are checked here and the text above.
    EXPECT_TRUE(messages.value(0).startsWith(S("%1: ").arg(DialogKindYesCancel))) << "\"Tak\" and \"Anuluj\" only";
    EXPECT_EQ(TopFrameAs<TSynchronizeKeoElementWithBdoFrame>(), screen);
    // All eight entries arrived, so the question did not cost the run any of its work.
    EXPECT_EQ(LiveEntriesOf(791), 8);
    EXPECT_EQ(card->KeoElementListGrid->Model->ShownCount(), 8) << "the card read its entries again";
    EXPECT_FALSE(screen->HasChanges());
    EXPECT_TRUE(form->Selectors()->PeriodComboBox->isEnabled());

    // Leaving an idle screen asks nothing.
    messages.clear();
    screen->CloseBeanBtn->click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(TopFrameAs<TBdoKeoFrame>(), card);

    // From the list, both cards: "Tak" stops the run at its next report and
    // leaves; the second card is never begun.
    Execute({S(R"(UPDATE "keo_element" SET "deleted"=-1 WHERE "keo_id" IN (791, 792))")});
    // The entries of the first run have just been marked deleted, so the live entries counted
    // below come from this run.
    screen = OpenScreen({791, 792});
    ASSERT_NE(screen, nullptr);
    OnlyKinds(*screen, {1});
    // Cleared so that the searches counted below belong to this run alone.
    sandbox.ClearRequests();
    QTimer::singleShot(0, screen, [&] {
        answers = {mrYes};
        screen->CloseBeanBtn->click();
    });
    screen->SynchronizeBtn->click();
    // The screen has left after "Tak", so its pointer is only compared here. The checks that
    // follow use the database, the sandbox and the form.
    EXPECT_NE(TopFrameAs<TSynchronizeKeoElementWithBdoFrame>(), screen);
    // No exact number is expected: how many entries were stored before the stop depends on when
    // the run made its next report.
    EXPECT_LT(LiveEntriesOf(791), 8);
    EXPECT_EQ(LiveEntriesOf(792), 0);
    int secondCardSearches = 0;
    // The searches of both cards go to the same address, so the card is told from the keoId in the
    // request.
    for (const TSandboxRequest &request : sandbox.Requests(kKeoSandboxPath + S("KeoGenerated/search")))
        secondCardSearches += request.Json().value(S("keoId")).toString() == second ? 1 : 0;
    EXPECT_EQ(secondCardSearches, 0);
    EXPECT_TRUE(form->Selectors()->PeriodComboBox->isEnabled()) << "the run has ended";

    // The opener's callback (the card's reload) is not called after a stop.
    form->CloseAllChildFrames();
    // Opened directly and not through the list, so that the test can pass its own callback. A run
    // that reaches its end does call it, as the test of the twins shows.
    screen = OpenKeoEntryDownload({LocalCard(792)}, [this] { ++callbacks; });
    ASSERT_NE(screen, nullptr);
    QTimer::singleShot(0, screen, [&] {
        answers = {mrYes};
        screen->CloseBeanBtn->click();
    });
    screen->SynchronizeBtn->click();
    EXPECT_EQ(callbacks, 0);
    sandbox.SetAnswerDelay(0);
}

// The entries are stored one by one: the first stays when the second fails. The run stops there,
// and the screen must be usable again.
TEST_F(EntryDownload, AStoreThatFailsEndsTheRunWithItsMessageAndTheScreenIdle)
{
    const QString card = LinkedKeoCard(801, 1);
    Forwarded(card, 1, S("NOT_OBLIGATED_WASTE_HOLDER"));
    // A text the database's character set cannot hold.
    Forwarded(card, 2, S("NOT_OBLIGATED_WASTE_HOLDER"), {}, S("Odbiorca 漢"));
    StartAsAdmin();
    TSynchronizeKeoElementWithBdoFrame *screen = OpenScreen({801});
    ASSERT_NE(screen, nullptr);
    // Kind 2 is the forwarded entries, the kind of both entries prepared above.
    OnlyKinds(*screen, {2});
    screen->SynchronizeBtn->click();

    // An ASSERT, since last() below may not be called on an empty list.
    ASSERT_FALSE(Shown().isEmpty());
    EXPECT_TRUE(Shown().last().startsWith(S("Błąd zapisu danych"))) << Shown().join('\n').toStdString();
    // Running and the selectors must be reset on the way out through the failure too. Otherwise
    // the screen would stay locked and would ask about a run that no longer exists.
    EXPECT_FALSE(screen->Running);
    EXPECT_FALSE(screen->HasChanges());
    EXPECT_TRUE(screen->SynchronizeBtn->isEnabled());
    EXPECT_TRUE(form->Selectors()->PeriodComboBox->isEnabled());
    EXPECT_TRUE(screen->FLog->isVisibleTo(screen));
    EXPECT_TRUE(Log(*screen).first().startsWith(S("Start synchronizacji KEO")));
    // The message appears twice, in a dialog and as the last line of the log, so it can still be
    // read after the dialog is closed.
    EXPECT_TRUE(Log(*screen).last().startsWith(S("Błąd zapisu danych")));
    EXPECT_EQ(LiveEntriesOf(801), 1) << "the entry before it is stored";
    messages.clear();
    screen->CloseBeanBtn->click();
    EXPECT_TRUE(messages.isEmpty()) << "nothing runs any more";
}

// ================================================================ the twins

TEST_F(EntryDownload, TheKeokAndKezseieScreensRunTheirOwnKindsInTheirOrder)
{
    // The cards get no entries in BDO, since the test is about which searches are made and in
    // which order. BDO's cards are registered first, and the local rows then refer to them by the
    // same ids.
    const QString keokId = S("c0c0c0c0-0000-4000-8000-00000000a001");
    sandbox.AddRegisterCard(S("keok"), {{S("keokId"), keokId},
                                        {S("eupId"), BdoCardRows::PoznanEup},
                                        {S("year"), Year()},
                                        {S("cardNumber"), S("00001/%1/KEOK").arg(Year())},
                                        {S("wasteCodeId"), BdoCardRows::SandboxCode("20 03 01")}});
    // The equipment card has one group card for each of seven groups. Their ids end in the group's
    // number with two digits, 01 to 07, and are repeated in the local row below.
    QJsonArray groups;
    for (int group = 1; group <= 7; ++group)
        groups.append(QJsonObject{{S("kezsEquipmentGroupCardId"),
                                   S("c0c0c0c0-0000-4000-8000-0000000b00%1").arg(group, 2, 10, QLatin1Char('0'))},
                                  {S("kezsEquipmentGroupId"), QString::number(group)},
                                  {S("stockMass"), 0}});
    const QString kezId = S("c0c0c0c0-0000-4000-8000-00000000b001");
    sandbox.AddRegisterCard(S("kezs"), {{S("kezsId"), kezId},
                                        {S("eupId"), BdoCardRows::PoznanEup},
                                        {S("year"), Year()},
                                        {S("cardNumber"), S("00001/%1/KEZS").arg(Year())},
                                        {S("wasteCodeId"), BdoCardRows::SandboxCode("16 02 14")},
                                        {S("kezsEquipmentGroupCard"), groups}});
    // Columns and values are built in the same loop, so each group's id lands in its own column.
    QString groupColumns;
    QString groupValues;
    for (int group = 1; group <= 7; ++group) {
        groupColumns += S(", \"bdo_id_group_%1\"").arg(group);
        groupValues += S(", 'c0c0c0c0-0000-4000-8000-0000000b00%1'").arg(group, 2, 10, QLatin1Char('0'));
    }
    // Each local card points to the stored copy of its BDO card: 902 to 901 for KEOK and 904 to
    // 903 for KEZSEiE, so the copies are inserted first. The group columns and values go in with
    // one two-argument arg(), which fills %3 and %4 together.
    Execute(
        {S(R"(INSERT INTO "bdo_keok" ("id", "company_id", "department_id", "period_id", "commune_id", "bdo_id", )"
           R"("number", "wastecode_id", "keo_connected", "deleted") SELECT 901, 199998, 199999, "id", 2860, '%1', )"
           R"('00001/%2/KEOK', 4049, -1, 0 FROM "period" WHERE "period_name"='%2')")
             .arg(keokId)
             .arg(Year()),
         S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
           R"("communal_keo_type", "commune_id", "community", "bdo_keok_id", "bdo_synchronized", "bdo_id", "deleted") )"
           R"(SELECT 902, '1/KEOK', 199999, "id", 4049, -1, 2, 2860, -1, 901, -1, '%1', 0 FROM "period" WHERE )"
           R"("period_name"='%2')")
             .arg(keokId)
             .arg(Year()),
         S(R"(INSERT INTO "bdo_kez" ("id", "company_id", "department_id", "period_id", "bdo_id", "number", )"
           R"("wastecode_id", "kez_connected", "deleted"%3) SELECT 903, 199998, 199999, "id", '%1', '00001/%2/KEZS', )"
           R"(3763, -1, 0%4 FROM "period" WHERE "period_name"='%2')")
             .arg(kezId)
             .arg(Year())
             .arg(groupColumns, groupValues),
         S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "wastecode_id", "collect", )"
           R"("bdo_kez_id", "bdo_synchronized", "bdo_id", "deleted") SELECT 904, '1/KEZS', 199999, "id", 3763, -1, )"
           R"(903, -1, '%1', 0 FROM "period" WHERE "period_name"='%2')")
             .arg(kezId)
             .arg(Year())});
    StartAsAdmin();

    struct TTwin
    {
        // Besides labelling failures, this picks the branch in the loop that opens the screen.
        const char *Name;
        QStringList Switches;
        QString Start;
        // The last text of the bar, which names the kind that is run last.
        QString KindBar;
        QStringList Searches; // the searches of one card (of one group card), in order
        int Rounds;           // KEZSEiE: once for each equipment group
    };
    // The order of the searches is not that of the switches. For KEOK "przyjęte" is the second
    // switch, but received is searched last, and so the bar ends on "przyjęcie".
    const QList<TTwin> twins{
        {"KEOK",
         {S("odebrane"), S("przyjęte"), S("przetwarzane"), S("przekazane")},
         S("Start synchronizacji KEOK: 00001/%1/KEOK").arg(Year()),
         S("4/4 przyjęcie"),
         {S("collectedFromRealEstateOwner"), S("transferred"), S("processed"), S("received")},
         1},
        {"KEZSEiE",
         {S("wytworzone"), S("przekazane ZSEiE"), S("przetworzone ZSEiE"), S("zebrane ZSEiE"), S("przekazane")},
         S("Start synchronizacji KEZ: 00001/%1/KEZS").arg(Year()),
         S("5/5 przekazanie"),
         {S("KezsEquipmentCollectingEntry"), S("KezsEquipmentManagementForwarded"), S("KezsEquipmentManagementOwn"),
          S("KezsUsedEquipmentWasteGeneration"), S("KezsWasteManagementHandedOver")},
         6},
    };
    for (const TTwin &twin : twins) {
        SCOPED_TRACE(twin.Name);
        form->CloseAllChildFrames();
        // The sandbox keeps its requests from round to round, so without this the second screen
        // would be compared with the searches of both.
        sandbox.ClearRequests();
        TSynchronizeElementsWithBdoFrame *screen = nullptr;
        if (QString::fromLatin1(twin.Name) == S("KEOK")) {
            // The list is read again before the lookup, so that it holds the card inserted by SQL
            // above.
            ReloadCachedList(clkCommunalKeoCards2);
            screen =
                OpenKeokEntryDownload({LookupCachedBean<TKeo>(clkCommunalKeoCards2, 902)}, [this] { ++callbacks; });
        } else {
            ReloadCachedList(clkKezseieCards);
            screen = OpenKezEntryDownload({LookupCachedBean<TKezseie>(clkKezseieCards, 904)}, [this] { ++callbacks; });
        }
        ASSERT_NE(screen, nullptr) << Shown().join('\n').toStdString();
        QStringList switches;
        for (QCheckBox *box : screen->KindBoxes)
            switches << box->text();
        EXPECT_EQ(switches, twin.Switches);
        screen->SynchronizeBtn->click();
        // With no entries in BDO the log has nothing between its first and last line. An error in
        // any of the searches would add one.
        EXPECT_EQ(Log(*screen), (QStringList{twin.Start, S("Zakończono")}));
        EXPECT_EQ(screen->KindProgress->text(), twin.KindBar);
        QStringList searches;
        // Searches end in "/search" or "/items". The part before that names the kind, so
        // ".../received/search" gives "received"; other requests are left out.
        for (const TSandboxRequest &request : sandbox.Requests())
            if (request.endpoint.endsWith(S("/search")) || request.endpoint.endsWith(S("/items")))
                searches << request.endpoint.section('/', -2, -2);
        QStringList expected;
        // The whole order is repeated for each round: six rounds of five searches make 30 names
        // for KEZSEiE.
        for (int round = 0; round < twin.Rounds; ++round)
            expected << twin.Searches;
        EXPECT_EQ(searches, expected);
    }
    // Each of the two runs reached its end and called its opener once.
    EXPECT_EQ(callbacks, 2);
}

} // namespace
