// The KEOK list (119) reached from the menu: its cards and columns, new
// cards, the deletions and the unlinking, the clean-up of wrong entries, the
// copy into the next year, the send of the entries; the card
// synchronisation (467) opened from it.
#include "BdoKeokCardFixture.h"

#include "SyncCardGrid.h"
#include "SynchronizeKeokWithBdoUnit.h"

namespace {

using namespace BdoKeokRows;

const QString kReceivedPath = S("WasteRegister/MunicipalWasteRecordCard/v1/Keok/received");

class BdoKeokList : public BdoKeokCardTest
{
protected:
    // A KEOK card of 2023 of "Zakład Poznań": the code, the commune, linked
    // to the BDO card of that id when one is given (0: not linked).
    void InsertCard(int id, const char *number, int wastecode, int commune, int bdoCard = 0, int year = 2023)
    {
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("communal_keo_type", "commune_id", "produce", "collect", "recycle", "dispose", "community", )"
                   R"("bdo_keok_id", "bdo_synchronized", "bdo_id", "is_ex", "initial_mass", "deleted") SELECT %1, )"
                   R"('%2', 199999, "id", %3, -1, 2, %4, 0, -1, 0, 0, 0, %5, %6, %7, 0, 0, 0 FROM "period" )"
                   R"(WHERE "period_name"='%8')")
                     .arg(id)
                     .arg(QString::fromUtf8(number))
                     .arg(wastecode)
                     .arg(commune)
                     .arg(bdoCard > 0 ? QString::number(bdoCard) : S("NULL"))
                     .arg(bdoCard > 0 ? -1 : 0)
                     .arg(bdoCard > 0 ? S("'c0de7700-0000-4000-8000-0000000%1'").arg(bdoCard) : S("''"))
                     .arg(year)});
    }
    // A BDO KEOK card's mirror of 2023, connected or not.
    void InsertBdoCard(int id, const char *number, int wastecode, int commune, bool connected)
    {
        Execute({S(R"(INSERT INTO "bdo_keok" ("id", "company_id", "department_id", "period_id", "commune_id", )"
                   R"("bdo_id", "number", "wastecode_id", "is_ex", "mass", "community", "collect", "recycle", )"
                   R"("dispose", "keo_connected", "deleted") SELECT %1, 199998, 199999, "id", %2, )"
                   R"('c0de7700-0000-4000-8000-0000000%1', '%3', %4, 0, 1.25, -1, 0, 0, 0, %5, 0 FROM "period" )"
                   R"(WHERE "period_name"='2023')")
                     .arg(id)
                     .arg(commune)
                     .arg(QString::fromUtf8(number))
                     .arg(wastecode)
                     .arg(connected ? -1 : 0)});
    }
    // An entry of the sample card with its KEOK record of that BDO id
    // (empty: never created in BDO).
    void InsertEntry(int id, int type, int state, bool synchronized, int elementType, int collectedType,
                     const QString &bdoId, const char *kpokId = "")
    {
        Execute({S(R"(INSERT INTO "bdo_keok_element" ("id", "bdo_id", "keok_id", "kpok_id", "date", "mass", )"
                   R"("element_type", "collected_type", "deleted") VALUES (%1, '%2', '%3', '%4', '2023-04-01', 1.25, )"
                   R"(%5, %6, 0))")
                     .arg(id + 100)
                     .arg(bdoId, CardId(), QString::fromUtf8(kpokId))
                     .arg(elementType)
                     .arg(collectedType),
                 S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", )"
                   R"("bdo_keok_element_id", "bdo_synchronized", "entry_status", "created_at", "deleted") VALUES )"
                   R"((%1, %2, %3, 0, '2023-04-01', 1.25, %4, %5, %6, '2023-04-01 08:00:00', 0))")
                     .arg(id)
                     .arg(kCard)
                     .arg(type)
                     .arg(id + 100)
                     .arg(synchronized ? -1 : 0)
                     .arg(state)});
    }
    static QString CardId() { return S("c0de7700-0000-4000-8000-00000000c001"); }
    static QString EntryBdoId(int number) { return S("c0de7710-0000-4000-8000-000000000%1").arg(number); }
    qint64 Live(int entry)
    {
        return Number(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=%1 AND "deleted"=0)").arg(entry));
    }
    // The list's "Synchronizacja listy KEOK".
    TSynchronizeKeokWithBdoFrame *OpenSynchronization()
    {
        TBdoKeokListFrame *list = OpenKeokList();
        if (!list)
            return nullptr;
        list->SyncKeoListMenu->trigger();
        auto *screen = TopFrameAs<TSynchronizeKeokWithBdoFrame>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    static void TickRow(TSyncCardGrid &grid, int id)
    {
        const int row = grid.Grid->Model->ShownRowOfId(id);
        ASSERT_GE(row, 0) << id;
        grid.ClickCell(row + 1, grid.CheckColumn());
    }
    static int RowOf(const TSyncCardGrid &grid, const QString &number)
    {
        for (int row = 0; row < grid.Grid->Model->ShownCount(); ++row)
            if (grid.Grid->Model->CellText(row, 1) == number)
                return row;
        return -1;
    }
};

} // namespace

// The menu opens the list of the year's KEOK cards; a card opens from it,
// a new one is made for a communal code only.
TEST_F(BdoKeokList, TheMenuOpensTheListWhichOpensAndMakesCards)
{
    StartKeokIn(2023);
    TBdoKeokListFrame *list = OpenKeokList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CaptionLabel->text(), S("Lista KEOK w oddziale"));
    const int row = list->BeanGrid->Model->ShownRowOfId(kCard);
    ASSERT_GE(row, 0);
    const TBeanGridModel &model = *list->BeanGrid->Model;
    EXPECT_EQ(model.CellText(row, 1), S("00077"));
    EXPECT_EQ(model.CellText(row, 2), S("Poznań (miejska)"));
    EXPECT_EQ(model.CellText(row, 3), S("20 03 07"));
    // Ok and Zb from the BDO card, Od and Un not set, linked.
    const QStringList flags{S("Nie"), S("Tak"), S("Tak"), S("Nie"), S("Nie"), S("Tak")};
    for (int column = 4; column <= 9; ++column)
        EXPECT_EQ(model.CellText(row, column), flags[column - 4]) << "column " << column;

    list->EditBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć kartę na liście"));
    TBdoKeokFrame *card = OpenStored();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Card->Id, kCard);
    card->KeoBackButton->click();
    list = TopFrameAs<TBdoKeokListFrame>();
    ASSERT_NE(list, nullptr);

    list->AddBeanBtn->click();
    auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
    ASSERT_NE(chooser, nullptr);
    // A group is no code: the chooser stays, nothing said.
    const qsizetype told = Shown().size();
    chooser->WasteCodeFilter->setText(S("20 03"));
    chooser->SelectWasteCodeButton->click();
    EXPECT_EQ(TopFrameAs<TWasteCodeChoiseFrame>(), chooser);
    EXPECT_EQ(Shown().size(), told);
    chooser->WasteCodeFilter->setText(S("16 02 14"));
    chooser->SelectWasteCodeButton->click();
    EXPECT_EQ(Shown().last(), S("Wybrany kod nie jest odpadem komunalnym. Użyj filtra pod tabelą, aby pokazać "
                                "właściwe kody"));
    chooser->WasteCodeFilter->setText(S("20 03 07"));
    chooser->SelectWasteCodeButton->click();
    card = TopFrameAs<TBdoKeokFrame>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Card->Id, 0);
    EXPECT_EQ(card->Card->communal_keo_type, 2);
    EXPECT_TRUE(card->Card->communal);
    EXPECT_EQ(card->Card->wastecode->code.text(), S("20 03 07"));
}

// Cards with entries are neither deleted nor unlinked; "Usuń zaznaczone"
// with one of them ticked deletes none.
TEST_F(BdoKeokList, OnlyEmptyCardsAreDeletedOrUnlinked)
{
    InsertBdoCard(770002, "00078/2023/KEOK", 4049, 2860, true);
    InsertCard(770020, "79/2023/KEOK", 4049, 2791);
    InsertCard(770021, "78/2023/KEOK", 4049, 2860, 770002);
    StartKeokIn(2023);
    TBdoKeokListFrame *list = OpenKeokList();
    ASSERT_NE(list, nullptr);

    struct TCase
    {
        int card;
        QAction *TBdoKeokListFrame::*action; // nullptr: the delete button
        const char *told;
    };
    const TCase refusals[] = {
        {kCard, nullptr, "Można usuwać tylko puste karty"},
        {770021, nullptr, "Tymczasowo nie można usuwać KEOK połączonych z BDO"},
        {kCard, &TBdoKeokListFrame::DeleteBdoSyncMenu, "Można usuwać synchronizację tylko z pustych kart"},
        {770020, &TBdoKeokListFrame::DeleteBdoSyncMenu, "Karta nie jest powiązana z BDO"},
    };
    for (const TCase &c : refusals) {
        SCOPED_TRACE(c.told);
        Select(*list, c.card);
        if (c.action)
            (list->*c.action)->trigger();
        else
            list->DeleteBeanBtn->click();
        EXPECT_EQ(Shown().last(), QString::fromUtf8(c.told));
    }
    Tick(*list, {770020, kCard});
    list->DeleteAllLocalMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Można usuwać tylko puste karty"));
    EXPECT_EQ(CardColumn(770020, "deleted"), S("0"));

    // Unlinked after the question; BDO's card stays.
    Select(*list, 770021);
    answers << mrYes;
    list->DeleteBdoSyncMenu->trigger();
    EXPECT_EQ(toasts.last(), S("Powiązanie zostało usunięte"));
    EXPECT_EQ(CardColumn(770021, "bdo_synchronized"), S("0"));
    EXPECT_EQ(CardColumn(770021, "bdo_id"), S(""));
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "bdo_keok" WHERE "id"=770002 AND "deleted"=0)")), 1);

    Select(*list, 770020);
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(toasts.last(), S("Karta została usunięta"));
    EXPECT_EQ(CardColumn(770020, "deleted"), S("-1"));
    EXPECT_EQ(list->BeanGrid->Model->ShownRowOfId(770020), -1);
}

// Entries made from a transfer card that is gone, and receipts without a
// transfer way, go: through BDO when BDO holds them, else here; each is
// counted and named. Entries without a BDO record stay.
TEST_F(BdoKeokList, WrongEntriesLeaveBdoToo)
{
    sandbox.AddRegisterCard(S("keok"), {{S("keokId"), CardId()},
                                        {S("eupId"), BdoCardRows::PoznanEup},
                                        {S("year"), 2023},
                                        {S("cardNumber"), S("00077/2023/KEOK")},
                                        {S("wasteCodeId"), 200307}});
    sandbox.AddRegisterEntry(S("KeokOwnerCollected"),
                             {{S("keokCollectedFromRealEstateOwnerId"), EntryBdoId(201)}, {S("keokId"), CardId()}});
    sandbox.AddRegisterEntry(S("KeokReceived"), {{S("keokReceivedId"), EntryBdoId(202)}, {S("keokId"), CardId()}});
    sandbox.AddRegisterEntry(S("KeokTransferred"),
                             {{S("keokTransferredId"), EntryBdoId(203)}, {S("keokId"), CardId()}});
    // A collected entry stored here only, without its KPOK card.
    InsertEntry(770110, 10, 1, false, 0, 0, {});
    StartKeokIn(2023);
    TBdoKeokListFrame *list = OpenKeokList();
    ASSERT_NE(list, nullptr);
    list->DeleteWrongEntryMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć KEOK na liście"));
    Tick(*list, {kCard});
    list->DeleteWrongEntryMenu->trigger();
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->LCaption->text(), S("Usuwanie błędnych wpisów"));
    const QStringList log = RunProgress();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().startsWith(S("KEOK 00077/2023/KEOK: usunięto 4 ("))) << log.first().toStdString();
    for (int entry : {770101, 770103, 770105, 770110})
        EXPECT_EQ(Live(entry), 0) << entry;
    for (int number : {201, 202, 203})
        EXPECT_TRUE(sandbox.RegisterEntry(EntryBdoId(number)).isEmpty()) << number;
    for (int entry : {770102, 770104, 770106})
        EXPECT_EQ(Live(entry), 1) << entry;
}

// Entries in state 0, 1 or 3 with a record go to BDO: one BDO holds is
// updated, never created again; one in BDO (state 2) is not sent.
TEST_F(BdoKeokList, SendingEntriesCreatesOnlyWhatBdoLacks)
{
    sandbox.AddRegisterCard(S("keok"), {{S("keokId"), CardId()},
                                        {S("eupId"), BdoCardRows::PoznanEup},
                                        {S("year"), 2023},
                                        {S("cardNumber"), S("00077/2023/KEOK")},
                                        {S("wasteCodeId"), 200307}});
    sandbox.AddRegisterEntry(S("KeokReceived"), {{S("keokReceivedId"), EntryBdoId(303)}, {S("keokId"), CardId()}});
    const char *kpok = "c0de7720-0000-4000-8000-000000000001";
    InsertEntry(770301, 9, 0, false, 3, 1, {}, kpok);
    InsertEntry(770302, 9, 2, true, 3, 1, {}, kpok);
    InsertEntry(770303, 9, 3, true, 3, 1, EntryBdoId(303), kpok);
    StartKeokIn(2023);
    TBdoKeokListFrame *list = OpenKeokList();
    ASSERT_NE(list, nullptr);
    list->SendKeoElementsMenu->trigger();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć KEOK"));
    Tick(*list, {kCard});
    list->SendKeoElementsMenu->trigger();
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->LCaption->text(), S("Wyślij dane z KEOK do BDO"));
    const QStringList log = RunProgress();
    EXPECT_EQ(log.first(), S("KEOK 00077/2023/KEOK: wysłano wpisów: 2"));
    EXPECT_EQ(sandbox.RegisterEntries(S("KeokReceived")).size(), 2);
    EXPECT_EQ(EntryColumn(770301, "entry_status"), S("2"));
    EXPECT_EQ(EntryColumn(770303, "entry_status"), S("2"));
    EXPECT_EQ(EntryColumn(770302, "entry_status"), S("2"));
    EXPECT_EQ(Text(S(R"(SELECT "bdo_id" FROM "bdo_keok_element" WHERE "id"=770402)")), S(""));

    // A refusal is counted and fails the card.
    Execute({S(R"(UPDATE "keo_element" SET "entry_status"=1 WHERE "id"=770303)")});
    sandbox.Fault(kReceivedPath, TSandboxFault::Http400, -1);
    list->SendKeoElementsMenu->trigger();
    EXPECT_EQ(RunProgress().first(), S("KEOK 00077/2023/KEOK: wysłano wpisów: 0, nie wysłano: 1"));
    EXPECT_EQ(sandbox.RegisterEntries(S("KeokReceived")).size(), 2);
}

// The copy into the next year: a card the year has fails with its number,
// as does a commune the year does not serve or a year the program lacks;
// only the first occurrence of the year in the number changes.
TEST_F(BdoKeokList, CardsAreCopiedIntoTheNextYearWhereItServesTheirCommune)
{
    InsertCard(770020, "2023/20/2023", 4049, 2860);
    InsertCard(770021, "21/2023/KEOK", 4049, 2791);
    // 2024 has 20 03 07 in Poznań, and no longer serves commune 2791.
    InsertCard(770030, "1/2024/KEOK", 4054, 2860, 0, 2024);
    Execute({S(R"(UPDATE "commune_info" SET "deleted"=-1 WHERE "commune_id"=2791 AND "department_id"=199999 AND )"
               R"("period_id"=(SELECT "id" FROM "period" WHERE "period_name"='2024'))")});
    StartKeokIn(2023);
    TBdoKeokListFrame *list = OpenKeokList();
    ASSERT_NE(list, nullptr);
    list->MoveKeoToNextYearBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć KEOK na liście"));
    Tick(*list, {kCard, 770020, 770021});
    list->MoveKeoToNextYearBtn->click();
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->LCaption->text(), S("Przenieś KEOK na kolejny rok"));
    EXPECT_EQ(RunProgress(), (QStringList{S("Nie przeniesiono KEOK 00077/2023/KEOK - istnieje już odpowiednie KEOK "),
                                          S("Przeniesiono KEOK 2023/20/2023 jako 2024/20/2023"),
                                          S("Nie przeniesiono KEOK 21/2023/KEOK brak obsługiwanej gminy"),
                                          S("Zadanie zostało zakończone")}));
    EXPECT_EQ(Text(S(R"(SELECT LIST(k."wastecode_id" || ':' || k."commune_id" || ':' || k."communal_keo_type") FROM )"
                     R"("keo" k JOIN "period" p ON p."id"=k."period_id" WHERE p."period_name"='2024' AND )"
                     R"(k."number"='2024/20/2023' AND k."deleted"=0)")),
              S("4049:2860:2"));

    // Without the next year's period nothing is stored.
    const qint64 cards = Number(S(R"(SELECT COUNT(*) FROM "keo" WHERE "deleted"=0)"));
    std::erase_if(CachedPeriodList(), [](const TPeriodPtr &period) { return PeriodYear(*period) == 2024; });
    list->MoveKeoToNextYearBtn->click();
    EXPECT_EQ(RunProgress().first(), S("Nie przeniesiono KEOK 00077/2023/KEOK - w programie brak okresu 2024"));
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo" WHERE "deleted"=0)")), cards);
}

// 467: a local card and a BDO card of one code but different communes are
// never linked; "«" makes a card of BDO's commune, with its setting.
TEST_F(BdoKeokList, SynchronisationPairsByCodeAndCommune)
{
    InsertBdoCard(770003, "00079/2023/KEOK", 4054, 2791, false);
    InsertCard(770022, "79/2023/KEOK", 4054, 2860);
    // The department serves commune 2791 no longer.
    Execute({S(R"(UPDATE "commune_info" SET "deleted"=-1 WHERE "commune_id"=2791 AND "department_id"=199999)")});
    StartKeokIn(2023);
    TSynchronizeKeokWithBdoFrame *screen = OpenSynchronization();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->KeokGrid->Caption->text(), S("Keok lokalne"));
    EXPECT_EQ(screen->BdoKeokGrid->Caption->text(), S("Keok BDO"));
    TickRow(*screen->KeokGrid, 770022);
    TickRow(*screen->BdoKeokGrid, 770003);
    answers << mrYes;
    screen->ConnectBtn->click();
    EXPECT_EQ(Shown().last(), S("Połączono 0 kart"));
    EXPECT_EQ(CardColumn(770022, "bdo_synchronized"), S("0"));

    screen->CreateLocalKeokFromKeokBtn->click();
    EXPECT_EQ(CardColumn(770022, "bdo_synchronized"), S("0"));
    EXPECT_TRUE(Shown().last().contains(S("utworzono"))) << Shown().last().toStdString();
    EXPECT_EQ(Text(S(R"(SELECT LIST(k."wastecode_id" || ':' || k."communal_keo_type" || ':' || k."initial_mass" )"
                     R"(|| ':' || k."bdo_keok_id") FROM "keo" k WHERE k."commune_id"=2791 AND k."deleted"=0 AND )"
                     R"(k."department_id"=199999)")),
              S("4054:2:1.250000000000000:770003"));
    EXPECT_EQ(Text(S(R"(SELECT LIST("pszok_keo_type") FROM "commune_info" WHERE "commune_id"=2791 AND )"
                     R"("department_id"=199999 AND "deleted"=0)")),
              S("2"));
    EXPECT_EQ(Text(S(R"(SELECT "keo_connected" FROM "bdo_keok" WHERE "id"=770003)")), S("-1"));
}

// "Utwórz z KPOK-BDO" makes a card for each code and commune of the KPOK
// cards the department sees that has none, and says how many.
TEST_F(BdoKeokList, CardsFromKpokPairsAreCountedInTheirPlural)
{
    StartKeokIn(2023);
    TSynchronizeKeokWithBdoFrame *screen = OpenSynchronization();
    ASSERT_NE(screen, nullptr);
    // What the sample cards bring is made first.
    screen->CreateLocalKeFromKpoBtn->click();
    // Nine codes of no KEOK card in the commune, each on a KPOK card of its own.
    const QStringList codes =
        Text(S(R"(SELECT LIST("id") FROM (SELECT FIRST 9 w."id" FROM "wastecode" w WHERE w."level"=2 AND w."id" NOT )"
               R"(IN (SELECT "wastecode_id" FROM "keo" WHERE "commune_id"=2860 AND "communal_keo_type"=2 AND )"
               R"("deleted"=0) ORDER BY w."id"))"))
            .split(QLatin1Char(','));
    ASSERT_EQ(codes.size(), 9);
    const auto addPairs = [&](int first, int count) {
        for (const QString &code : codes.mid(first, count))
            Execute({S(R"(INSERT INTO "bdo_kpok" ("id", "company_id", "department_id", "period_id", "role", "mode", )"
                       R"("number", "bdo_id", "status", "version", "wastecode_id", "commune_id", "mass", "commited", )"
                       R"("deleted") SELECT 770500 + %1, 199998, 199999, "id", 2, 0, 'KPOK/77', 'c0de7730-%1', 4, 2, )"
                       R"(%1, 2860, 1, 0, 0 FROM "period" WHERE "period_name"='2023')")
                         .arg(code)});
    };
    const struct
    {
        int first;
        int count;
        const char *told;
    } cases[] = {{0, 1, "Utworzono 1 kartę ewidencji"},
                 {1, 3, "Utworzono 3 karty ewidencji"},
                 {4, 5, "Utworzono 5 kart ewidencji"},
                 {0, 0, "Utworzono 0 kart ewidencji"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told);
        if (c.count > 0)
            addPairs(c.first, c.count);
        screen->CreateLocalKeFromKpoBtn->click();
        EXPECT_EQ(Shown().last(), QString::fromUtf8(c.told));
    }
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "keo" WHERE "communal_keo_type"=2 AND "commune_id"=2860 AND )"
                       R"("deleted"=0 AND "wastecode_id" IN (SELECT "wastecode_id" FROM "bdo_kpok" WHERE )"
                       R"("id" BETWEEN 770500 AND 779999))")),
              9);
}
