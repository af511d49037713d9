// The KPOK register as the user reaches it: "Komunalne" › "Ewidencja KPOK",
// its four pages, "Wczytaj", the record status of each card, the checks
// before cards are put on KEOK and KEO cards, a save BDO refuses, and the
// move of ZSEiE entries from KEO to KEZSEiE cards. The sample rows are those
// of KpokRegisterRows.sql (2024), added for these tests only.
#include "BdoApiKeoBFUnit.h"
#include "BdoApiKeokBFUnit.h"
#include "BdoCardMenuFixture.h"
#include "BdoKpokEvidenceElementListUnit.h"
#include "BdoKpokEvidenceEntryUnits.h"
#include "BdoKpokEvidenceListUnit.h"
#include "BdoKpokEvidenceSaveUnit.h"
#include "BdoKpokViewUnits.h"
#include "BdoRestKeoUnit.h"
#include "BdoRestKeokUnit.h"
#include "BeansRegisters.h"
#include "SampleRows.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Positions handed to CellText by Cell(). They follow the list's own column order, so a column
// inserted before them shifts both.
constexpr int kKpokColumnStatus = 21;
constexpr int kKpokColumnRecorded = 22;
// Both prefixes end with a slash, since the tests append the name of the call, such as
// "transferred".
const QString kKeokApi = QStringLiteral("WasteRegister/MunicipalWasteRecordCard/v1/Keok/");
const QString kKeoApi = QStringLiteral("WasteRegister/WasteRecordCard/v1/Keo/");

// Every test here works on the 2024 rows: SetUp adds them before the program starts, and the test
// then calls StartIn2024 before it opens anything.
class BdoKpokRegister : public BdoCardMenuTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first and the register rows after it. As the program is started
        // later still, lists it reads at the start already include these rows.
        BdoCardMenuTest::SetUp();
        bool read = false;
        const QStringList statements = SqlFileStatements(QStringLiteral(TAVORIN_KPOK_REGISTER_ROWS), &read);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so an unreadable SQL file
        // is reported once here and not as a series of missing cards.
        ASSERT_TRUE(read);
        Execute(statements);
    }
    void StartIn2024()
    {
        StartAsAdmin(2024);
        // Short waits keep a refused or unanswered call from holding up the test. The element type
        // of the list is spelled out so that both pointers convert to the common base; a bare
        // braced list needs elements of one type.
        for (TBdoRestBase *rest :
             std::initializer_list<TBdoRestBase *>{&BdoApiKeoBFInstance().Rest(), &BdoApiKeokBFInstance().Rest()}) {
            rest->Client().ReceiveTimeout = 2000;
            rest->Client().RateLimitWait = 1;
        }
    }
    // The expectation records the failure but does not stop the test, so callers still assert on
    // the pointer before using it.
    TBdoKpokEvidenceMenuFrame *OpenRegister()
    {
        auto *menu = dynamic_cast<TBdoKpokEvidenceMenuFrame *>(OpenFromMenu(S("Komunalne"), S("Ewidencja KPOK")));
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // The page's list after "Wczytaj" for the whole period.
    TBdoKpokEvidenceListFrame *Loaded(TBdoKpokEvidenceMenuFrame &menu, int page)
    {
        // The order counts: ActiveList belongs to the page chosen here, and changing the month
        // empties the list, so the load has to come last.
        menu.MenuPager->setCurrentIndex(page);
        ChooseInCombo(menu.FMonth, S("Wszystkie"));
        menu.LoadDataBtn->click();
        return menu.ActiveList();
    }
    static QString Cell(const TBdoKpokEvidenceListFrame &list, int id, int column)
    {
        // A negative row means that the card is not shown. The failure is recorded with its id and
        // an empty text returned, so the model is never asked for a row that does not exist.
        const int row = list.BeanGrid->Model->ShownRowOfId(id);
        EXPECT_GE(row, 0) << id;
        return row >= 0 ? list.BeanGrid->Model->CellText(row, column) : QString();
    }
    // Each call reads the row into a new bean, so a change made with Execute just before is seen,
    // and beans from earlier calls are left alone.
    TBdoKpokPtr Card(int id)
    {
        auto card = std::make_shared<TBdoKpok>();
        card->Id = id;
        ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*card);
        return card;
    }
    // A text that is not a number also turns into 0, so an expected 0 cannot be told from a query
    // that returned nothing.
    int Count(const QString &sql) { return CommittedText(sql).toInt(); }
    // The list's put frame opened on the ticked cards with the button.
    template <typename F> F *Put(TBdoKpokEvidenceListFrame &list, QPushButton *button, const QList<int> &ids)
    {
        // Ticking a card that is already ticked clears it, and the selection lasts between calls.
        // The ids are therefore the change to the selection, which may be empty, and not the whole
        // of it.
        Tick(list, ids);
        button->click();
        return TopFrameAs<F>();
    }
};

} // namespace

TEST_F(BdoKpokRegister, EachPageListsItsRoleAndModeWithTheRecordStatus)
{
    StartIn2024();
    TBdoKpokEvidenceMenuFrame *menu = OpenRegister();
    ASSERT_NE(menu, nullptr);
    // Month stays at -1 until a load has been done, which tells "not loaded yet" from a month that
    // holds no cards.
    EXPECT_EQ(menu->Month, -1);
    EXPECT_EQ(menu->MenuPager->count(), 4);
    TBdoKpokEvidenceListFrame *list = menu->ActiveList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(ShownIds(*list).isEmpty()) << "nothing is read before \"Wczytaj\"";

    const struct
    {
        int page;
        // Compared in order, not as a set. On page 0 the completed card 751103 comes after 751105
        // in spite of its lower id, because the cards with confirmed transport go first.
        QList<int> cards;
        QList<int> hidden; // the columns the page leaves out
    } pages[] = {
        {0, {751101, 751102, 751104, 751105, 751103}, {7, 9, 12, 13}},
        {1, {751151}, {7, 9, 14, 15, 25, 26}},
        {2, {751201, 751202, 751203}, {12, 13, 25, 26}},
        {3, {751251, 751252}, {14, 15, 25, 26}},
    };
    for (const auto &p : pages) {
        list = Loaded(*menu, p.page);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ShownIds(*list), p.cards) << p.page << ": transport confirmed first, then completed";
        // A column left out is still in the list with width 0, so the column indexes are the same
        // on each page.
        for (int column : p.hidden)
            EXPECT_EQ(list->Columns[std::size_t(column)].Width, 0) << p.page << " " << column;
        EXPECT_EQ(list->Columns[23].Width, p.page == 0 ? 0 : 80) << p.page;
    }

    // The same kind of difference is judged by the card: 80 on the receive card asks for a
    // correction, while 120 on the transfer card passes as declared. For a cancelled card the
    // judgement turns round: no record is right, and 40 recorded has to be corrected.
    const struct
    {
        int page;
        int card;
        const char *status;
        const char *recorded;
    } cases[] = {
        {0, 751101, "Do korekty", "80"},  // a receive card recorded with its declared mass
        {0, 751102, "Brak", "0"},         // nothing recorded
        {0, 751104, "OK", "-"},           // cancelled, nothing recorded
        {0, 751105, "Do korekty", "40"},  // cancelled, yet recorded
        {2, 751201, "OK (dekl.)", "120"}, // a transfer card recorded with its declared mass
        {2, 751202, "OK", "100"},         // recorded exactly
        {3, 751251, "OK", "100"},         // recorded on a KEO card
    };
    for (const auto &c : cases) {
        // Loaded again for every case, since the cases move between pages and Cell reads only the
        // list it is given.
        list = Loaded(*menu, c.page);
        EXPECT_EQ(Cell(*list, c.card, kKpokColumnStatus), S(c.status)) << c.card;
        EXPECT_EQ(Cell(*list, c.card, kKpokColumnRecorded), S(c.recorded)) << c.card;
    }

    // Another month empties the list until "Wczytaj"; April holds no card.
    list = Loaded(*menu, 0);
    // The item's index is the number of the month: item 4 gives Month 4 after the load, and item 5
    // brings back the five cards of the page. Choosing an item alone only resets Month to -1.
    ChooseInCombo(menu->FMonth, menu->FMonth->itemText(4));
    EXPECT_EQ(menu->Month, -1);
    EXPECT_TRUE(ShownIds(*list).isEmpty());
    menu->LoadDataBtn->click();
    EXPECT_EQ(menu->Month, 4);
    EXPECT_TRUE(ShownIds(*list).isEmpty());
    ChooseInCombo(menu->FMonth, menu->FMonth->itemText(5));
    menu->LoadDataBtn->click();
    EXPECT_EQ(ShownIds(*list).size(), 5);
}

TEST_F(BdoKpokRegister, CardsArePutOnKeokOnlyWhenTheBatchPassesItsChecks)
{
    StartIn2024();
    TBdoKpokEvidenceMenuFrame *menu = OpenRegister();
    ASSERT_NE(menu, nullptr);
    TBdoKpokEvidenceListFrame *list = Loaded(*menu, 0);
    EXPECT_TRUE(list->KpokReceivedBtn->isVisible());
    EXPECT_FALSE(list->KpokGivenBtn->isVisible());
    EXPECT_FALSE(list->MoveZseieFromKeoToKezBtn->isVisible());

    // With nothing ticked the button stops at a message. The selection checks come before any
    // frame is opened.
    list->KpokReceivedBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć karty KPOK"));
    // One recorded card blocks the whole selection, named.
    Tick(*list, {751101, 751102});
    list->KpokReceivedBtn->click();
    EXPECT_EQ(Shown().last(), S("Karta KPOK KPOK/00751000/2024/101 ma już uzupełnioną ewidencję."));
    EXPECT_EQ(TopFrameAs<TBdoKpokEvidenceReceivedFrame>(), nullptr);
    // This second tick clears 751101 and leaves 751102 as the only card selected. That is why Put
    // is given no ids below and the frame counts 1.
    Tick(*list, {751101});

    auto *put = Put<TBdoKpokEvidenceReceivedFrame>(*list, list->KpokReceivedBtn, {});
    EXPECT_TRUE(Shown().last().startsWith(S("Przed umieszczeniem odbioru KPOK na KEOK")))
        << Shown().last().toStdString();
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put->FKpoCountL->text(), S("1"));
    // Counts the live entries of the KEOK card 751010, the one the batch would go to. Each refused
    // save has to leave this number unchanged.
    const QString entries = S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=751010 AND "deleted"=0)");
    const int before = Count(entries);

    // The checks share one database and must keep their order, since a later statement also
    // repairs what an earlier one broke: the second sets the status back to 4 and the fourth
    // restores commune 2860. The fourth needs two updates in one statement, hence the EXECUTE
    // BLOCK.
    const struct
    {
        const char *what;
        QList<int> batch;
        const char *sql; // run before the save
        // Chooses the button: true saves only in the program, false also sends to BDO. The paper
        // card and the KEOK card that is not linked are refused only on the way to BDO, so they
        // use false.
        bool local;
        const char *message;
    } checks[] = {
        {"a paper card first",
         {751102},
         R"(UPDATE "bdo_kpok" SET "status"=0 WHERE "id"=751102)",
         false,
         "KPO papierowe można zapisać tylko lokalnie"},
        {"no commune",
         {751102, 751103},
         R"(UPDATE "bdo_kpok" SET "status"=4 WHERE "id"=751102)",
         true,
         "KPOK bez wybranej gminy należy umieścić na KEOK osobno w edycji danej KPOK"},
        {"no KEOK of the commune",
         {751102},
         R"(UPDATE "bdo_kpok" SET "commune_id"=2791 WHERE "id"=751102)",
         true,
         "Nie znaleziono KEOK o kodzie odpadu 20 03 01 dla gminy "},
        {"a KEOK card not linked",
         {751102},
         R"(EXECUTE BLOCK AS BEGIN UPDATE "bdo_kpok" SET "commune_id"=2860 WHERE "id"=751102; )"
         R"(UPDATE "keo" SET "bdo_synchronized"=0 WHERE "id"=751010; END)",
         false,
         "KEOK KK/1/2024 nie jest zsynchronizowana z BDO"},
    };
    for (const auto &c : checks) {
        Execute({S(c.sql)});
        TBdoKpokList batch;
        for (int id : c.batch)
            batch.push_back(Card(id));
        // The open frame is given the new batch directly, with cards read after the statement has
        // run. Ticking them in the list again is not needed.
        put->SetKpokList(batch);
        if (c.local)
            put->SaveLocalBtn->trigger();
        else
            put->SaveBeanBtn->click();
        // Only the beginning is compared, because the message about a missing KEOK goes on with
        // the name of the commune.
        EXPECT_TRUE(Shown().last().startsWith(S(c.message))) << c.what << ": " << Shown().last().toStdString();
        EXPECT_EQ(Count(entries), before) << c.what;
    }
    // The card that is not linked takes the batch locally.
    put->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Dane zostały zapisane"));
    EXPECT_EQ(Count(entries), before + 1);
    // The cast fixes the mass at four decimals so that it can be compared as text. The row reads
    // type 10, community mass 1.0000 and entry status 1, the status of an entry stored in the
    // program but not sent.
    EXPECT_EQ(CommittedText(
                  S(R"(SELECT e."type" || '|' || CAST(e."community_mass" AS NUMERIC(9, 4)) || '|' || e."entry_status" )"
                    R"(FROM "keo_element" e JOIN "bdo_keok_element" b ON b."id"=e."bdo_keok_element_id" )"
                    R"(WHERE b."bdo_kpok_id"=751102 AND e."deleted"=0)")),
              S("10|1.0000|1"));
    EXPECT_FALSE(put->SaveBeanBtn->isEnabled()) << "the frame waits for the next batch";
}

TEST_F(BdoKpokRegister, TheKeoItemChecksTheKeoCardOfTheCode)
{
    StartIn2024();
    TBdoKpokEvidenceMenuFrame *menu = OpenRegister();
    ASSERT_NE(menu, nullptr);
    TBdoKpokEvidenceListFrame *list = Loaded(*menu, 2);
    auto *put = Put<TBdoKpokEvidenceGivenFrame>(*list, list->KpokGivenBtn, {751203});
    ASSERT_NE(put, nullptr);
    EXPECT_FALSE(put->FKeoType->button(2)->isEnabled()) << "ZSEiE is never offered";
    EXPECT_TRUE(put->FBdoPlantName->isHidden());
    put->FKeoType->button(1)->setChecked(true);
    // The KEO card is changed after the frame is open and its type chosen, so the message can come
    // only from a lookup made at the save.
    Execute({S(R"(UPDATE "keo" SET "bdo_synchronized"=0 WHERE "id"=751011)")});
    put->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("KEO R/1/2024 nie jest zsynchronizowana z BDO"));
    // With another waste code, card 751011 no longer matches 20 03 01. Unlike the missing link to
    // BDO, this stops a local save as well.
    Execute({S(R"(UPDATE "keo" SET "wastecode_id"=4024 WHERE "id"=751011)")});
    put->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Nie znaleziono KEO o kodzie odpadu 20 03 01"));
}

TEST_F(BdoKpokRegister, ASaveBdoRefusesNamesTheCardAndIsNotReportedAsSaved)
{
    StartIn2024();
    TBdoKpokEvidenceMenuFrame *menu = OpenRegister();
    ASSERT_NE(menu, nullptr);
    TBdoKpokEvidenceListFrame *list = Loaded(*menu, 2);
    auto *put = Put<TBdoKpokEvidenceGivenFrame>(*list, list->KpokGivenBtn, {751203});
    ASSERT_NE(put, nullptr);
    // Set after the frame is open, so that only the save meets the refusal.
    sandbox.Fault(kKeokApi + S("transferred"), TSandboxFault::Http400, -1);
    put->SaveBeanBtn->click();
    const QString shown = Shown().last();
    EXPECT_FALSE(shown.contains(S("Dane zostały zapisane"))) << shown.toStdString();
    // The entry is kept in the program although BDO refused it, so the message has to name the
    // card and tell both facts; a plain failure would invite entering it a second time.
    EXPECT_EQ(shown, S("Nie wszystkie karty zostały zapisane:<br>KPOK KPOK/00751000/2024/203: wpis zapisano w "
                       "programie, BDO go nie przyjęło (BD - błąd dodawania do BDO)"))
        << shown.toStdString();
}

TEST_F(BdoKpokRegister, TheZseieMoveAddsOnlyAfterARemovalAndSkipsOtherCodes)
{
    StartIn2024();
    // Two counters for the two ends of the move: the entry still live on the KEO card, and the
    // live entries on the KEZSEiE card added below.
    const QString liveKeo = S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=751651 AND "deleted"=0)");
    const QString onKez = S(R"(SELECT COUNT(*) FROM "kezseie_collected" WHERE "deleted"=0 AND "kezseie_id"=751020)");
    // The period is found by its name, so the row gets whatever id 2024 has in this database. The
    // card is stored as linked to BDO (-1), and its code is 4024.
    Execute({S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "wastecode_id", )"
               R"("bdo_synchronized", "bdo_id", "deleted") SELECT 751020, 'Z/1/2024', 199999, "id", 4024, -1, )"
               R"('c0de7510-0000-4000-8000-000000000020', 0 FROM "period" WHERE "period_name"='2024')")});
    // The program has already started and keeps these cards in a cached list, so the row just
    // inserted would not be found without a reload.
    ReloadCachedList(clkKezseieCards);

    // A code of neither group: nothing is done, and the card counts as done.
    TActionResult moved = TBdoKpokEvidenceListFrame::MoveZseieStep(Card(751252));
    EXPECT_TRUE(moved.Success);
    // An empty list of requests shows that the card was skipped before BDO was called, and not
    // that a call happened to succeed.
    EXPECT_TRUE(sandbox.Requests().isEmpty());

    // BDO refuses the removal: nothing is added on the KEZSEiE card.
    sandbox.Fault(kKeoApi + S("KeoCollected/delete"), TSandboxFault::Http400);
    // Both the delete and the update call are made to fail, so the removal is refused whichever of
    // them it uses.
    sandbox.Fault(kKeoApi + S("KeoCollected/update"), TSandboxFault::Http400);
    moved = TBdoKpokEvidenceListFrame::MoveZseieStep(Card(751251));
    EXPECT_FALSE(moved.Success);
    EXPECT_EQ(moved.Message, S("Błąd usuwania wpisu dla KPO KPOK/00751000/2024/251"));
    // The old entry is still there and no new one was made. Adding before the removal had
    // succeeded would leave the same mass on two registers.
    EXPECT_EQ(Count(liveKeo), 1);
    EXPECT_EQ(Count(onKez), 0);
}

TEST_F(BdoKpokRegister, RemovingTheRecordFailsACardWhenOneOfItsRemovalsFails)
{
    StartIn2024();
    TBdoKpokEvidenceMenuFrame *menu = OpenRegister();
    ASSERT_NE(menu, nullptr);
    TBdoKpokEvidenceListFrame *list = Loaded(*menu, 0);
    // A second entry of the card that BDO never had goes; the one BDO holds is refused.
    Execute(
        {S(R"(INSERT INTO "bdo_keok_element" ("id", "keok_id", "bdo_kpok_id", "kpok_id", "date", "mass", )"
           R"("element_type", "deleted") VALUES (751599, 'c0de7510-0000-4000-8000-000000000010', 751105, )"
           R"('c0de7511-0000-4000-8000-000000751105', '2024-05-15', 0.1, 0, 0))"),
         S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "community_mass", )"
           R"("bdo_keok_element_id", "bdo_synchronized", "entry_status", "deleted") VALUES (751699, 751010, 10, 0, )"
           R"('2024-05-15', 0.1, 751599, 0, 1, 0))")});
    // Only an entry that BDO holds needs this call for its removal. The inserted one has
    // bdo_synchronized 0 and can go without it.
    sandbox.Fault(kKeokApi + S("collectedFromRealEstateOwner"), TSandboxFault::Http400, -1);
    // The step reports the card as a whole: one refused removal makes it false, even though the
    // other entry of the card was removed.
    EXPECT_FALSE(TBdoKpokEvidenceListFrame::RemoveKpokEvidenceStep(Card(751105)));
    // The two removals stand on their own: entry 751699 stays deleted, and the failure on 751605
    // does not bring it back.
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=751699 AND "deleted"=0)")), 0);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=751605 AND "deleted"=0)")), 1);

    // Reached from "Usuń": "Usuń ewidencję" asks for ticked cards first.
    list->DeleteEvidenceMenuItem->trigger();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć KPOK do usunięcia ewidencji"));
}

TEST_F(BdoKpokRegister, TheContractKindAndSettledStatusAreSetInBulk)
{
    StartIn2024();
    TBdoKpokEvidenceMenuFrame *menu = OpenRegister();
    ASSERT_NE(menu, nullptr);
    TBdoKpokEvidenceListFrame *list = Loaded(*menu, 0);
    list->MarkContractCommuneMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć KPOK na liście"));
    // The order of the rows matters: the contract kind goes 1, 2 and then 0, so the clearing
    // starts from a value that is set and its effect can be seen.
    const struct
    {
        QAction *item;
        const char *field;
        const char *value;
    } cases[] = {
        {list->MarkContractCommuneMenu, "contract_kind", "1"},
        {list->MarkContractCompanyMenu, "contract_kind", "2"},
        {list->ClearContractCompanyMenu, "contract_kind", "0"},
        {list->MarkNotSettledMenu, "settled_status", "2"},
    };
    for (const auto &c : cases) {
        Tick(*list, {751102, 751104});
        c.item->trigger();
        TBaseProgressFrame *progress = Progress();
        ASSERT_NE(progress, nullptr);
        // The item only opens the progress frame; its save button starts the work, and the frame
        // is closed before the list is used again.
        progress->SaveBeanBtn->click();
        progress->CloseBeanBtn->click();
        // LIST joins the field of both cards, so the value 2 is expected as "2,2". A card that was
        // left out would show its old value in the text.
        EXPECT_EQ(CommittedText(
                      S(R"(SELECT LIST("%1", ',') FROM "bdo_kpok" WHERE "id" IN (751102, 751104))").arg(S(c.field))),
                  S(c.value) + S(",") + S(c.value))
            << c.field;
        // Ticking again clears both cards. Otherwise the tick at the start of the next case would
        // switch them off and leave nothing selected.
        Tick(*list, {751102, 751104});
    }
}

// ================================================================ the entries of one KPOK

namespace {

// Reaches the entries through the view of a card, so that a test can also check the sums kept by
// the view and by the list behind it.
class KpokEntries : public BdoKpokRegister
{
protected:
    // The card's "Ewidencja" page as the user reaches it: "Komunalne" ›
    // "BDO - KPOK", the role, mode and status page, the card, "Edytuj".
    TBdoKpokEvidenceElementListFrame *Entries(int card, int role, int mode, int status)
    {
        // Closes the view and the editors of an earlier call, so pointers obtained from that call
        // must not be used any more.
        form->CloseAllChildFrames();
        TBdoKpokMenuFrame *menu = OpenKpokMenu();
        if (!menu)
            return nullptr;
        // Taken as the base list type because the actual list depends on the role. Status 4
        // chooses the page of confirmed transport, and any other value, such as 7, the page of
        // completed cards.
        auto *list = ListOf<TBeanListFrame>(
            *menu, status == 4 ? S("Potwierdzony transport") : S("Zrealizowane przejęcie"), role, mode);
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        Select(*list, card);
        list->EditBeanBtn->click();
        view = TopFrameAs<TBdoKpokRoleViewFrame>();
        EXPECT_NE(view, nullptr) << Shown().join('\n').toStdString();
        if (!view)
            return nullptr;
        // The index is looked up from the page itself, so the test does not depend on which other
        // tabs come before it.
        view->CardPager->setCurrentIndex(view->PageIndex(view->EvidencePage));
        EXPECT_EQ(view->CardPager->currentIndex(), view->PageIndex(view->EvidencePage));
        EXPECT_TRUE(view->Evidence->isVisible());
        return view->Evidence;
    }
    // A null item means the button itself, as for a receive card, which has no menu of editors.
    // The new editor is then the frame on top, or null if a message stopped it.
    template <class E> E *Add(TBdoKpokEvidenceElementListFrame &entries, QAction *item)
    {
        if (item)
            item->trigger();
        else
            entries.AddBeanBtn->click();
        auto *editor = TopFrameAs<E>();
        EXPECT_NE(editor, nullptr) << Shown().join('\n').toStdString();
        return editor;
    }
    // The display name of the commune with the local id 2860, read from the program so that it
    // matches the text of the combos exactly.
    QString Poznan() { return ServiceInstance<TBdoKpokBF>()->FindCommuneById(2860)->GetDisplayName(); }
    // Set by Entries to the view it opened last, and good only until the next call closes that
    // view.
    TBdoKpokRoleViewFrame *view = nullptr;
};

} // namespace

TEST_F(KpokEntries, TheProposalFollowsTheRoleTheModeAndTheEditor)
{
    StartIn2024();
    const QString commune = Poznan();
    // A sender's receive card: "Dodaj" opens the received-on-KEOK editor at once.
    TBdoKpokEvidenceElementListFrame *entries = Entries(751102, 0, 0, 4);
    ASSERT_NE(entries, nullptr);
    EXPECT_TRUE(entries->AddArrow->isHidden());
    auto *received = Add<TBdoKpokEvidenceKeokReceivedFrame>(*entries, nullptr);
    ASSERT_NE(received, nullptr);
    TNewKeoElementPtr proposed = received->Bean();
    EXPECT_EQ(proposed->type, 10);
    EXPECT_DOUBLE_EQ(proposed->community_mass, 1.0);
    ASSERT_NE(proposed->bdo_keok_element, nullptr);
    EXPECT_EQ(proposed->bdo_keok_element->element_type, 0);
    // The record refers to the KPOK by its BDO id, not by the local 751102.
    EXPECT_EQ(proposed->bdo_keok_element->kpok_id, S("c0de7511-0000-4000-8000-000000751102"));
    EXPECT_EQ(received->CaptionLabel->text(), S("Odebrane KPOK na KEOK"));
    EXPECT_EQ(received->FKpoNumber->text(), S("KPOK/00751000/2024/102"));
    EXPECT_EQ(received->FCommune->currentText(), commune);
    EXPECT_EQ(received->FKeo->currentText(), S("KK/1/2024"));
    EXPECT_TRUE(received->ZseieGB->isHidden());
    EXPECT_TRUE(received->FBdoPlantName->isHidden());

    // The other cards offer the three editors; each proposal by role and editor.
    const struct
    {
        // Role 0 is the sender and role 2 the receiver. The status only leads to the list page on
        // which the card is found.
        int card, role, mode, status;
        TKpoEntryKind kind;
        const char *header;
        int type;            // of the entry: 7 given, 9 received; 3 and 2 equipment
        // The proposal stops at zero: 751201, which the register shows as 120 recorded, is offered
        // 0.0 and not a negative mass.
        double mass;         // still to record
        int elementType;     // of the BDO record
        int wayType;         // its given or collected type
        const char *offered; // the card proposed
    } cases[] = {
        {751203, 0, 1, 7, keKeok, "Przekazane KPOK na KEOK", 7, 1.5, 1, 1, "KK/1/2024"},
        {751203, 0, 1, 7, keKeo, "Przekazane KPOK na KEO", 7, 1.5, 1, 5, "R/1/2024"},
        {751203, 0, 1, 7, keKezZseie, "Przekazane KPOK na KEZ(ZSEiE)", 3, 1.5, 1, 2, ""},
        {751201, 0, 1, 4, keKeok, "Przekazane KPOK na KEOK", 7, 0.0, 1, 1, "KK/1/2024"},
        {751252, 2, 1, 4, keKeok, "Przejęte KPOK na KEOK", 9, 0.7, 3, 1, "KK/1/2024"},
        {751252, 2, 1, 4, keKeo, "Przejęte KPOK na KEO", 9, 0.7, 3, 4, "R/1/2024"},
        {751252, 2, 1, 4, keKezZseie, "Przejęte KPOK na KEZ(ZSEiE)", 2, 0.7, 0, 3, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.card);
        SCOPED_TRACE(c.header);
        // Opened anew for every case, even for the same card, so that an editor left from the case
        // before cannot be taken for the new one.
        entries = Entries(c.card, c.role, c.mode, c.status);
        ASSERT_NE(entries, nullptr);
        EXPECT_FALSE(entries->AddArrow->isHidden());
        EXPECT_FALSE(entries->AddKezWasteBtn->isVisible());
        // The equipment editor has a bean of its own type, with a single mass and another BDO
        // record, so it is checked here and the case ends with continue.
        if (c.kind == keKezZseie) {
            auto *editor = Add<TBdoKpokEvidenceKezZseieElementFrame>(*entries, entries->AddKezZseieBtn);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->CaptionLabel->text(), S(c.header));
            const TNewKezZseieElementPtr entry = editor->Bean();
            EXPECT_EQ(entry->type, c.type);
            EXPECT_DOUBLE_EQ(entry->mass, c.mass);
            const TBdoKezZseieElement &record = *entry->bdo_kez_zseie_element;
            EXPECT_EQ(record.element_type, c.elementType);
            EXPECT_EQ(c.role == 0 ? record.given_type : record.collected_type, c.wayType);
            EXPECT_EQ(record.card_number.text(), QString()) << "no card number on an equipment record";
            EXPECT_EQ(RadioGroupBox(editor->FZseieSource)->isVisible(), c.role == 2)
                << "\"Przyjęte od*\" of a receiver only";
            continue;
        }
        // The two editors are different types, and a conditional expression needs one. Casting the
        // first to the shared base lets the second convert to it.
        TBdoKpoEvidenceKeoElementFrame *editor =
            c.kind == keKeok ? static_cast<TBdoKpoEvidenceKeoElementFrame *>(
                                   Add<TBdoKpokEvidenceKeokElementFrame>(*entries, entries->AddKeokBtn))
                             : Add<TBdoKpokEvidenceKeoElementFrame>(*entries, entries->AddKeoBtn);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->CaptionLabel->text(), S(c.header));
        EXPECT_EQ(editor->FKeo->currentText(), S(c.offered));
        const TNewKeoElementPtr entry = editor->Bean();
        EXPECT_EQ(entry->type, c.type);
        // The type decides which field carries the mass: 7 uses the given mass and 9 the received
        // one. For 751203 the 1.5 is therefore looked for in given_mass.
        EXPECT_DOUBLE_EQ(c.type == 7 ? entry->given_mass : entry->received_mass, c.mass);
        // Each entry carries its BDO record under the pointer of its own register. Both are read
        // through the common base, so the checks below serve either kind.
        const TBdoRegisterEntry *record = c.kind == keKeok
                                              ? static_cast<const TBdoRegisterEntry *>(entry->bdo_keok_element.get())
                                              : entry->bdo_keo_element.get();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->element_type, c.elementType);
        EXPECT_EQ(c.role == 0 ? record->given_type : record->collected_type, c.wayType);
        // The sample numbers end with the last three digits of the id: 751203 - 751000 = 203 gives
        // KPOK/00751000/2024/203.
        EXPECT_EQ(record->card_number.text(), S("KPOK/00751000/2024/") + QString::number(c.card - 751000));
        if (c.kind == keKeok) {
            EXPECT_EQ(editor->FCommune->currentText(), commune) << "the KPOK's commune preset";
            EXPECT_TRUE(editor->CommuneGB->isEnabled());
        }
    }
}

TEST_F(KpokEntries, AReceiveCardWithoutACommuneOffersNoKeokUntilOneIsChosen)
{
    StartIn2024();
    TBdoKpokEvidenceElementListFrame *entries = Entries(751103, 0, 0, 7);
    ASSERT_NE(entries, nullptr);
    auto *editor = Add<TBdoKpokEvidenceKeokReceivedFrame>(*entries, nullptr);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FCommune->currentText(), S("Brak"));
    // The combo is not empty: it holds one text saying that no KEOK fits. The save has to treat
    // that item as no choice at all.
    EXPECT_EQ(ComboItems(editor->FKeo), QStringList{S("Brak KEOK o danym kodzie i gminie")});
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Brak KEOK dla podanego kodu odpadu i gminy"));
    // Deleted rows are counted too, so the refused save may not even leave behind a record that
    // was written and then withdrawn.
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "bdo_keok_element" WHERE "bdo_kpok_id"=751103)")), 0);

    ChooseInCombo(editor->FCommune, Poznan());
    // Choosing the commune fills the list and selects its KEOK card at once, so the next save
    // works without another step.
    EXPECT_EQ(editor->FKeo->currentText(), S("KK/1/2024"));
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(toasts.last(), S("Pozycja została zapisana"));
    // The commune only chose the card.
    EXPECT_EQ(CommittedText(S(R"(SELECT e."type" || '|' || COALESCE(e."commune_id", 0) || '|' || b."element_type" )"
                              R"(FROM "keo_element" e JOIN "bdo_keok_element" b ON b."id"=e."bdo_keok_element_id" )"
                              R"(WHERE b."bdo_kpok_id"=751103 AND e."deleted"=0)")),
              S("10|0|0"));
    // Compared as a number, because the text form of the mass depends on the scale of the column.
    EXPECT_DOUBLE_EQ(CommittedText(S(R"(SELECT e."community_mass" FROM "keo_element" e JOIN "bdo_keok_element" b )"
                                     R"(ON b."id"=e."bdo_keok_element_id" WHERE b."bdo_kpok_id"=751103)"))
                         .toDouble(),
                     1.0);
}

TEST_F(KpokEntries, AReceivedEntrySavedLocallyIsSentByTheNextSaveAndKeepsItsCard)
{
    // The sandbox has to know the KEOK card under the id that the local card is linked to. This
    // test does send the entry, and it would have no card to go on otherwise.
    sandbox.AddRegisterCard(S("keok"), {{S("keokId"), S("c0de7510-0000-4000-8000-000000000010")},
                                        {S("eupId"), BdoCardRows::PoznanEup},
                                        {S("year"), 2024},
                                        {S("cardNumber"), S("1/2024/KEOK")},
                                        {S("wasteCodeId"), BdoCardRows::SandboxCode("20 03 01")},
                                        {S("initialWasteMass"), 0}});
    StartIn2024();
    TBdoKpokEvidenceElementListFrame *entries = Entries(751102, 0, 0, 4);
    ASSERT_NE(entries, nullptr);
    ASSERT_NE(view->ListBean, nullptr);
    // A sum the list would show is stale until the entries change.
    view->ListBean->RecordedMass = -1;
    const TBeanGridModel &model = *entries->BeanGrid->Model;
    EXPECT_EQ(model.ShownCount(), 0);
    entries->EditBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć wpis na liście"));

    auto *editor = Add<TBdoKpokEvidenceKeokReceivedFrame>(*entries, nullptr);
    ASSERT_NE(editor, nullptr);
    // The call expected at the BDO save; after the local save its list of requests must still be
    // empty.
    const QString sent = kKeokApi + S("collectedFromRealEstateOwner");
    // Read before and after sending, so both states can be compared: 1|0 for an entry kept in the
    // program, 2|-1 for one BDO has accepted. The KEOK id at the end must be the same in both.
    const QString stored = S(R"(SELECT e."entry_status" || '|' || e."bdo_synchronized" || '|' || b."keok_id" )"
                             R"(FROM "keo_element" e JOIN "bdo_keok_element" b ON b."id"=e."bdo_keok_element_id" )"
                             R"(WHERE b."bdo_kpok_id"=751102 AND e."deleted"=0)");
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(toasts.last(), S("Pozycja została zapisana"));
    EXPECT_TRUE(sandbox.Requests(sent).isEmpty());
    EXPECT_EQ(CommittedText(stored), S("1|0|c0de7510-0000-4000-8000-000000000010"));
    for (const QWidget *box : {editor->WastecodeGB, editor->CommuneGB, editor->KeoGB})
        EXPECT_FALSE(box->isEnabled()) << "the card, commune and code are fixed once stored";

    // "Zapisz w BDO" in the same editor sends the entry the local save stored.
    editor->SaveBeanBtn->click();
    EXPECT_EQ(sandbox.Requests(sent).size(), 1) << Shown().join('\n').toStdString();
    EXPECT_EQ(CommittedText(stored), S("2|-1|c0de7510-0000-4000-8000-000000000010"));
    EXPECT_FALSE(editor->FBdoId->text().isEmpty());
    // The second save must go on with the entry already stored. If it made a new one, the card
    // would have two entries and its mass would be recorded twice.
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" e JOIN "bdo_keok_element" b )"
                      R"(ON b."id"=e."bdo_keok_element_id" WHERE b."bdo_kpok_id"=751102 AND e."deleted"=0)")),
              1)
        << "one entry, sent";
    editor->CloseBeanBtn->click();

    // Back on the card: the entry listed, the card and the list behind summed again.
    ASSERT_EQ(TopFrameAs<TBdoKpokRoleViewFrame>(), view);
    ASSERT_EQ(model.ShownCount(), 1);
    EXPECT_EQ(model.CellText(0, 1), S("1,0000"));
    EXPECT_EQ(model.CellText(0, 2), S("KEOK"));
    EXPECT_EQ(model.CellText(0, 3), S("KK/1/2024"));
    // The view's own bean and the bean of the list behind it are separate objects, and each has to
    // receive the new sum.
    EXPECT_DOUBLE_EQ(view->Bean()->RecordedMass, 1.0);
    EXPECT_DOUBLE_EQ(view->ListBean->RecordedMass, 1.0);

    // "Edytuj" opens the KEOK editor on the stored entry: its own card only.
    entries->BeanGridClickCell(1, 1);
    entries->EditBeanBtn->click();
    auto *stored537 = TopFrameAs<TBdoKpokEvidenceKeokElementFrame>();
    ASSERT_NE(stored537, nullptr);
    // The editor for received cards is derived from this one, so finding the base type alone would
    // accept both. The cast shows that a stored entry opens in the plain KEOK editor.
    EXPECT_EQ(dynamic_cast<TBdoKpokEvidenceKeokReceivedFrame *>(stored537), nullptr);
    EXPECT_EQ(stored537->CaptionLabel->text(), S("Odebrane KPOK na KEOK"));
    // A stored entry cannot move to another card, so the combo offers the one it is on and nothing
    // else.
    EXPECT_EQ(ComboItems(stored537->FKeo), QStringList{S("KK/1/2024")});
    EXPECT_EQ(stored537->FCommune->currentText(), Poznan());
    EXPECT_FALSE(stored537->WastecodeGB->isEnabled());
    EXPECT_FALSE(stored537->CommuneGB->isEnabled());
    EXPECT_DOUBLE_EQ(NumberEditValue(stored537->FMass), 1.0);
}

// Unlike a receive card, where the commune only helps to find the KEOK, a transfer card keeps the
// commune in the entry itself.
TEST_F(KpokEntries, AKeokEntryOfATransferCardRecordsItsCommune)
{
    StartIn2024();
    TBdoKpokEvidenceElementListFrame *entries = Entries(751203, 0, 1, 7);
    ASSERT_NE(entries, nullptr);
    auto *editor = Add<TBdoKpokEvidenceKeokElementFrame>(*entries, entries->AddKeokBtn);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FKeo->currentText(), S("KK/1/2024")) << "the KPOK's commune offers its cards at once";
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(toasts.last(), S("Pozycja została zapisana"));
    // Reads as type 7 (given), commune 2860 and given type 1, where the entry of a receive card
    // has 0 for its commune.
    EXPECT_EQ(CommittedText(S(R"(SELECT e."type" || '|' || COALESCE(e."commune_id", 0) || '|' || b."given_type" )"
                              R"(FROM "keo_element" e JOIN "bdo_keok_element" b ON b."id"=e."bdo_keok_element_id" )"
                              R"(WHERE b."bdo_kpok_id"=751203 AND e."deleted"=0)")),
              S("7|2860|1"));
    editor->CloseBeanBtn->click();
    EXPECT_EQ(entries->BeanGrid->Model->ShownCount(), 1);
    // The entry was saved with the proposed 1.5 untouched, so the sum on the card has to come to
    // the same 1.5 once the editor is closed.
    EXPECT_DOUBLE_EQ(view->Bean()->RecordedMass, 1.5);
}
