// The KPO register as the user reaches it: "Ewidencja" › "Ewidencja KPO",
// "Wczytaj", the record status of each card, the checks before cards are put
// on register cards, the move of ZSEiE entries from KEO to KEZSEiE cards and
// the entries of one card with the proposal of a new one. The sample rows
// are those of KpoRegisterRows.sql (2025), added for these tests only.
#include "BdoApiKeoBFUnit.h"
#include "BdoCardMenuFixture.h"
#include "BdoKpoEvidenceElementListUnit.h"
#include "BdoKpoEvidenceKeoElementUnit.h"
#include "BdoKpoEvidenceKeokElementUnit.h"
#include "BdoKpoEvidenceKezWasteElementUnit.h"
#include "BdoKpoEvidenceKezZseieElementUnit.h"
#include "BdoKpoEvidenceListUnit.h"
#include "BdoKpoEvidenceSaveUnit.h"
#include "BdoKpoViewUnits.h"
#include "BdoRestKeoUnit.h"
#include "BeansRegisters.h"

#include "BdoListExportUnit.h"
#include "FramesUtils.h"
#include "LookupEditUnit.h"
#include "SampleRows.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonObject>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Positions of two columns in the list's grid model, as Cell takes them: the status text and the
// recorded share in percent. They are plain indexes, so a column put in before them would make the
// status checks read a neighbour.
constexpr int kColumnStatus = 23;
constexpr int kColumnRecorded = 24;
// Common start of the sandbox paths for entries on KEO cards. The same text serves to script a
// refusal and to look up the requests sent, so both speak of the same operation.
const QString kKeoApi = QStringLiteral("WasteRegister/WasteRecordCard/v1/Keo/");
// Identifier under which the test of the ZSEiE move gives the sandbox a collected entry, on a KEO
// card it adds just before.
const QString kReceivedEntry = QStringLiteral("c0de7402-0000-4000-8000-000000000250");

// Fixture of the register tests. A test may change rows with Execute before StartIn2025, so that
// the program starts on them, or afterwards, where a screen already open or a cached list has to
// be read again. Checks go two ways: Cell and ShownIds look at the grid, Count and CommittedText
// look at the database.
class BdoKpoRegister : public BdoCardMenuTest
{
protected:
    void SetUp() override
    {
        // The base class goes first: the register rows are added on top of the database and
        // sandbox it prepares.
        BdoCardMenuTest::SetUp();
        bool read = false;
        const QStringList statements = SqlFileStatements(QStringLiteral(TAVORIN_KPO_REGISTER_ROWS), &read);
        // A fatal failure in SetUp keeps the test body from running, so an unreadable SQL file is
        // reported here and not as a row of puzzling failures on an empty register.
        ASSERT_TRUE(read);
        Execute(statements);
    }
    // Starts the program in the year of the sample rows and then shortens the waits of the REST
    // client. The limits are set after the start and on the shared instance of the service, so
    // they hold for the requests the test causes later.
    void StartIn2025()
    {
        StartAsAdmin(2025);
        TBdoRestBase &rest = BdoApiKeoBFInstance().Rest();
        rest.Client().ReceiveTimeout = 2000;
        rest.Client().RateLimitWait = 1;
    }
    // Returns null when the menu does not lead to the register. ASSERT cannot be used in a
    // function that returns a value, so the failure is only noted here and the caller must stop on
    // null itself.
    TBdoKpoEvidenceMenuFrame *OpenRegister()
    {
        auto *menu = dynamic_cast<TBdoKpoEvidenceMenuFrame *>(OpenFromMenu(S("Ewidencja"), S("Ewidencja KPO")));
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // The page's list after "Wczytaj" for the whole period.
    TBdoKpoEvidenceListFrame *Loaded(TBdoKpoEvidenceMenuFrame &menu, int page)
    {
        // The page comes first because ActiveList answers for the page shown at the moment of the
        // call. The month is chosen before the button is pressed, since a change of the month
        // empties the list again.
        menu.MenuPager->setCurrentIndex(page);
        ChooseInCombo(menu.FMonth, S("Wszystkie"));
        menu.LoadDataBtn->click();
        return menu.ActiveList();
    }
    // Text of one cell, found by the card's id and not by its place, so the order of the rows does
    // not matter. A card that is not shown is reported with its id and gives an empty text instead
    // of a read at row -1.
    static QString Cell(const TBdoKpoEvidenceListFrame &list, int id, int column)
    {
        const int row = list.BeanGrid->Model->ShownRowOfId(id);
        EXPECT_GE(row, 0) << id;
        return row >= 0 ? list.BeanGrid->Model->CellText(row, column) : QString();
    }
    // Loads the card into a new object at each call. A test that changes the row with Execute
    // therefore calls it again after the change, as the fixed mass and the paper card do.
    TBdoKpoPtr Card(int id)
    {
        auto card = std::make_shared<TBdoKpo>();
        card->Id = id;
        ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*card);
        return card;
    }
    // Asks the database and not a screen, so a check with it shows what was stored, whatever the
    // grid or an editor displays.
    int Count(const QString &sql) { return CommittedText(sql).toInt(); }
    // KEZSEiE card 16 02 14 of 2025 linked with BDO.
    void AddKezCard()
    {
        // The period's id is looked up by its name inside the INSERT, so no id of a period is
        // fixed here; without a period named 2025 the statement would add no row. When the program
        // is already running, the cached list of KEZSEiE cards has to be reloaded for the move to
        // find this card.
        Execute({S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                   R"("bdo_synchronized", "bdo_id", "deleted") SELECT 740500, 'Z/1/2025', 199999, "id", 3763, -1, )"
                   R"('c0de7405-0000-4000-8000-000000000500', 0 FROM "period" WHERE "period_name"='2025')")});
    }
};

} // namespace

// Follows the list from its opening to a load, a change of month and the other page. The status
// compares the mass recorded for a card with its final mass: card 740103 has 1.0 recorded of 2.0,
// hence 50 and "Do korekty".
TEST_F(BdoKpoRegister, NothingIsReadBeforeWczytajAndEachCardShowsItsRecordStatus)
{
    StartIn2025();
    TBdoKpoEvidenceMenuFrame *menu = OpenRegister();
    ASSERT_NE(menu, nullptr);
    // Month is -1 for the whole period, which is the item "Wszystkie" in the combo.
    EXPECT_EQ(menu->Month, -1);
    EXPECT_EQ(menu->FMonth->currentText(), S("Wszystkie")) << "few cards: the whole period";
    TBdoKpoEvidenceListFrame *list = menu->ActiveList();
    ASSERT_NE(list, nullptr);
    // Opening the register must not read cards by itself; the rows come with the button pressed in
    // Loaded.
    EXPECT_TRUE(ShownIds(*list).isEmpty());

    list = Loaded(*menu, 0);
    EXPECT_EQ(ShownIds(*list), (QList<int>{740101, 740102, 740103, 740104, 740105, 740106, 740107}));
    // Expected status and percent of the seven sender's cards. The percent alone does not decide:
    // 120 is accepted on card 740102 because the declared mass matches, and 50 needs a correction
    // even on a cancelled card. The dash stands where no share is given, among others for a final
    // mass of 0, by which nothing can be divided.
    const struct
    {
        int card;
        const char *status;
        const char *recorded;
    } cases[] = {
        {740101, "OK", "100"},         // recorded exactly
        {740102, "OK (dekl.)", "120"}, // its declared mass, the confirmed one differs
        {740103, "Do korekty", "50"},  // short
        {740104, "Brak", "0"},         // nothing recorded
        {740105, "OK", "-"},           // cancelled, nothing recorded
        {740106, "Do korekty", "50"},  // cancelled, yet recorded
        {740107, "Brak", "-"},         // a final mass of 0
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Cell(*list, c.card, kColumnStatus), S(c.status)) << c.card;
        EXPECT_EQ(Cell(*list, c.card, kColumnRecorded), S(c.recorded)) << c.card;
    }

    // Another month empties the list until "Wczytaj" again.
    ChooseInCombo(menu->FMonth, menu->FMonth->itemText(3));
    // Choosing a month does not change Month by itself, though the rows are dropped at once, so
    // the list cannot show cards under a month they were not loaded for.
    EXPECT_EQ(menu->Month, -1);
    EXPECT_TRUE(ShownIds(*list).isEmpty());
    menu->LoadDataBtn->click();
    EXPECT_EQ(ShownIds(*list).size(), 7);

    // The receiver's page lists the received card.
    list = Loaded(*menu, 1);
    EXPECT_EQ(ShownIds(*list), QList<int>{740150});
    EXPECT_EQ(Cell(*list, 740150, kColumnStatus), S("OK"));
}

// Goes through the refusals in the order a user meets them: first those of the list, which keep
// the frame from opening, then those of the opened frame, which keep it from saving. A later
// message also proves that the earlier checks were passed.
TEST_F(BdoKpoRegister, CardsArePutOnKeoOnlyWhenTheBatchPassesItsChecks)
{
    StartIn2025();
    TBdoKpoEvidenceMenuFrame *menu = OpenRegister();
    ASSERT_NE(menu, nullptr);
    TBdoKpoEvidenceListFrame *list = Loaded(*menu, 0);

    // Pressed with nothing ticked: the batch is empty and is refused before the cards are looked
    // at.
    list->KpoGivenBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć karty KPO"));
    // One recorded card blocks the whole selection.
    Tick(*list, {740101, 740104});
    list->KpoGivenBtn->click();
    EXPECT_EQ(Shown().last(), S("Karta KPO KPO/00740000/2025/1 ma już uzupełnioną ewidencję."));
    // The refusal has to come before the frame is opened, so the selection can still be changed in
    // the list.
    EXPECT_EQ(TopFrameAs<TBdoKpoEvidenceGivenFrame>(), nullptr);

    // Service and other cards mixed: asked once; "Nie" opens nothing.
    Tick(*list, {740101, 740103});
    // The answer has to be queued before the click, because the question is asked and answered
    // inside click().
    answers << mrNo;
    list->KpoProducedBtn->click();
    EXPECT_TRUE(Shown().last().startsWith(S("Zaznaczone KPO mają różną wartość"))) << Shown().last().toStdString();
    EXPECT_EQ(TopFrameAs<TBdoKpoEvidenceProducedFrame>(), nullptr);
    answers << mrYes;
    list->KpoProducedBtn->click();
    auto *produced = TopFrameAs<TBdoKpoEvidenceProducedFrame>();
    ASSERT_NE(produced, nullptr);
    // The buttons of the group are taken by their ids. Ids 0 and 1 can be chosen for the mixed
    // batch, id 2 is for services and stays disabled, and 0 is the choice made beforehand.
    EXPECT_TRUE(produced->FProducedType->button(0)->isEnabled());
    EXPECT_TRUE(produced->FProducedType->button(1)->isEnabled());
    EXPECT_FALSE(produced->FProducedType->button(2)->isEnabled()) << "a mixed batch is not of services";
    EXPECT_EQ(produced->ChosenProducedKind(), 0);
    // Closed so that the next TopFrameAs finds the frame of the next button and not this one.
    produced->CloseBeanBtn->click();

    Tick(*list, {740103});
    list->KpoGivenBtn->click();
    auto *given = TopFrameAs<TBdoKpoEvidenceGivenFrame>();
    ASSERT_NE(given, nullptr);
    // The frame has taken over the batch from the list: one card.
    EXPECT_EQ(given->FKpoCountL->text(), S("1"));
    // The ZSEiE card is written locally only, and by parts.
    given->FKeoTypeZseie->setChecked(true);
    given->SaveBeanBtn->click();
    // Two refusals in a row for the ZSEiE card: the ordinary save is turned away first, and the
    // local save then meets the demand to work by parts. Neither of them stores anything, so the
    // frame can go on with a KEO card below.
    EXPECT_EQ(Shown().last(), S("Zapisując na karcie ZSEiE należy wybrać opcję \"Zapisz lokalnie\""));
    given->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Zapisując na karcie ZSEiE należy wybrać opcję \"Na podstawie partii\""));

    // A KEO card not linked with BDO takes the card only locally.
    given->FKeoTypeKeo->setChecked(true);
    // The link is taken off while the frame is already open. The refusal that follows therefore
    // rests on the state of the card at the time of saving, not on the state when the frame was
    // opened.
    Execute({S(R"(UPDATE "keo" SET "bdo_synchronized"=0 WHERE "id"=740010)")});
    given->SaveBeanBtn->click();
    EXPECT_TRUE(Shown().last().endsWith(S("nie jest zsynchronizowana z BDO"))) << Shown().last().toStdString();
    // Counted after the refusals, so the one additional row belongs to the local save. A
    // difference is used because the card already holds entries from the sample rows.
    const int before = Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=740010 AND "deleted"=0)"));
    given->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Dane zostały zapisane"));
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=740010 AND "deleted"=0)")), before + 1);
    EXPECT_FALSE(given->SaveBeanBtn->isEnabled()) << "the frame waits for the next batch";

    // A batch starting with a paper card is saved only locally.
    Execute({S(R"(UPDATE "bdo_kpo" SET "status"=0 WHERE "id"=740104)")});
    // The paper card stands first on purpose, and both cards are loaded after the UPDATE so that
    // the new status is in the object. A new batch also wakes the frame: click() does nothing on a
    // disabled button, so the message below shows that the save button works again.
    given->SetKpoList({Card(740104), Card(740103)});
    given->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("KPO papierowe można zapisać tylko lokalnie"));
}

// Calls the step for one card directly, without the list, and stops it at three points: at the
// search for a target card, at the removal from BDO and at the creation on the KEZSEiE card. The
// order matters, since an entry taken off the KEO card before a target is found would be lost from
// the records.
TEST_F(BdoKpoRegister, ZseieEntriesMoveOnlyWhereTheirReplacementCanStand)
{
    StartIn2025();
    // The sandbox needs the KEO card and its entry, joined by the same keoId, so that the removal
    // can succeed in the last part of the test.
    sandbox.AddRegisterCard(S("keo"), {{S("keoId"), S("c0de7400-0000-4000-8000-00000000c002")},
                                       {S("eupId"), BdoCardRows::PoznanEup},
                                       {S("year"), 2025},
                                       {S("cardNumber"), S("2/2025/KEO")},
                                       {S("wasteCodeId"), BdoCardRows::SandboxCode("16 02 14")}});
    sandbox.AddRegisterEntry(S("KeoCollected"), {{S("keoCollectedId"), kReceivedEntry},
                                                 {S("keoId"), S("c0de7400-0000-4000-8000-00000000c002")}});
    // The two counts tell where the mass stands after each attempt: 1 and 0 while the move has not
    // begun, 0 and 1 once the entry has changed registers.
    const QString liveKeo = S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=740350 AND "deleted"=0)");
    const QString onKez = S(R"(SELECT COUNT(*) FROM "kezseie_collected" WHERE "kezseie_id"=740500 AND "deleted"=0)");

    // No KEZSEiE card of the code: nothing is taken off the KEO card.
    ReloadCachedList(clkKezseieCards);
    // The step reports through Success and Message instead of a dialog; run from the list, its
    // message is found among the lines of the progress panel.
    TActionResult moved = TBdoKpoEvidenceListFrame::MoveZseieEntriesStep(Card(740150));
    EXPECT_FALSE(moved.Success);
    EXPECT_EQ(moved.Message, S("Brak KEZSEiE o kodzie odpadu 16 02 14 dla KPO KPO/00650000/2025/9"));
    EXPECT_EQ(Count(liveKeo), 1);
    // No removal was even asked for, so the search for the target card comes before any request to
    // delete.
    EXPECT_TRUE(sandbox.Requests(kKeoApi + S("KeoCollected/delete")).isEmpty());

    // BDO refuses the removal: nothing is created on the KEZSEiE card.
    AddKezCard();
    // The card was inserted past the program, so the cached list does not know it yet. Without the
    // reload this attempt would end with the message of the first one.
    ReloadCachedList(clkKezseieCards);
    // Both the delete and the update of the entry are answered with 400, so neither request can
    // take it out of BDO.
    sandbox.Fault(kKeoApi + S("KeoCollected/delete"), TSandboxFault::Http400);
    sandbox.Fault(kKeoApi + S("KeoCollected/update"), TSandboxFault::Http400);
    moved = TBdoKpoEvidenceListFrame::MoveZseieEntriesStep(Card(740150));
    EXPECT_FALSE(moved.Success);
    EXPECT_EQ(moved.Message, S("Błąd usuwania wpisu dla KPO KPO/00650000/2025/9"));
    // The entry stays live on the KEO card and the KEZSEiE card is still empty: a failed removal
    // must not leave the same mass on two registers.
    EXPECT_EQ(Count(liveKeo), 1);
    EXPECT_EQ(Count(onKez), 0);

    // Removed, but the creation is refused: told with the card's number, and
    // the replacement stays on the KEZSEiE card to be sent again.
    sandbox.ClearScripts();
    // With the earlier refusals cleared, the removal goes through and this is the one request that
    // fails. It comes last in the move, when the KEO entry is already gone.
    sandbox.Fault(S("WasteRegister/ElectronicWasteRecordCard/v1/Kezs/KezsEquipmentGroupCard/KezsCollecting/create"),
                  TSandboxFault::Http400, -1);
    moved = TBdoKpoEvidenceListFrame::MoveZseieEntriesStep(Card(740150));
    EXPECT_FALSE(moved.Success);
    EXPECT_TRUE(moved.Message.startsWith(S("Błąd dodawania wpisu dla KPO KPO/00650000/2025/9")))
        << moved.Message.toStdString();
    // The move is not turned back after this failure. The old entry is removed, the new one is
    // kept locally, and so the mass remains recorded in one place.
    EXPECT_EQ(Count(liveKeo), 0);
    EXPECT_EQ(Count(onKez), 1);
    // The whole mass of the card has moved. Exact comparison works here, because the decimal text
    // of the database and the literal 0.8 are read as the same double.
    EXPECT_EQ(CommittedText(S(R"(SELECT "mass" FROM "kezseie_collected" WHERE "kezseie_id"=740500)")).toDouble(), 0.8);
}

// Tests ProposeKpoEntry without an editor. The card decides the direction, the kind decides the
// type of the object returned, and the mass is the final mass less what is already listed, but not
// below 0.
TEST_F(BdoKpoRegister, TheProposalFollowsTheRoleTheAddItemAndTheMassStillToRecord)
{
    StartIn2025();
    AddKezCard();
    // Cases by card, kind and listed mass. Card 740103 has a final mass of 2.0: with 1.0 listed
    // 1.0 is left, with 0.5 listed 1.5, and with 2.5 listed the result is held at 0 instead of
    // -0.5. Card 740150 has 0.8, so 0.3 listed leaves 0.5. In this table the sender's KEO entries
    // have type 7 and the receiver's type 9.
    const struct
    {
        int card;
        TKpoEntryKind kind;
        double listed;
        int entryType;
        int elementType;
        int subType; // given type (sender) or collected type (receiver)
        double mass;
    } cases[] = {
        {740103, keKeo, 1.0, 7, 1, 1, 1.0},  // the sender's forwarded entry, half still to record
        {740103, keKeo, 2.5, 7, 1, 1, 0},    // already over the final mass
        {740103, keKeok, 0, 7, 1, 2, 2.0},   // KEOK: transferred, given type 2
        {740150, keKeo, 0, 9, 3, 1, 0.8},    // the receiver's collected entry
        {740150, keKeok, 0.3, 9, 3, 3, 0.5}, // KEOK: received, collected type 3
        {740150, keKezZseie, 0, 2, 0, 1, 0.8},    {740103, keKezZseie, 0, 3, 1, 1, 2.0},
        {740103, keKezWaste, 0.5, 10, 1, 0, 1.5},
    };
    for (const auto &c : cases) {
        // Adds the case to the failures below, since the same checks run for several rows of the
        // table.
        SCOPED_TRACE(testing::Message() << c.card << " kind " << c.kind << " listed " << c.listed);
        const TBeanPtr proposal = ProposeKpoEntry(Card(c.card), c.kind, c.listed);
        if (c.kind == keKeo || c.kind == keKeok) {
            // The proposal comes back as a plain bean and its real type follows from the kind, so
            // the kind has to be tested before the cast. KEO and KEOK share one type and differ in
            // which of the two BDO parts is filled.
            const auto &entry = static_cast<const TNewKeoElement &>(*proposal);
            EXPECT_EQ(entry.type, c.entryType);
            // A given entry carries its mass in one field and a received entry in another, chosen
            // here by the type. The comparison allows for rounding, because a difference such as
            // 0.8 less 0.3 need not be an exact double.
            EXPECT_DOUBLE_EQ(c.entryType == 7 ? entry.given_mass : entry.received_mass, c.mass);
            // A proposal begins as a local entry. The KEOK editor test below finds the same status
            // 1 after a local save and 2 after the entry was sent.
            EXPECT_EQ(entry.entry_status, 1);
            EXPECT_FALSE(entry.bdo_synchronized);
            if (c.kind == keKeo) {
                // Stops before the part is read through a null pointer, should it not have been
                // filled.
                ASSERT_TRUE(entry.bdo_keo_element);
                EXPECT_EQ(entry.bdo_keo_element->element_type, c.elementType);
                EXPECT_EQ(c.entryType == 7 ? entry.bdo_keo_element->given_type : entry.bdo_keo_element->collected_type,
                          c.subType);
                ASSERT_TRUE(entry.keo);
                // On KEO the proposal already brings a card: 740010 for the sender's transfer card
                // and 740011 for the receiver's.
                EXPECT_EQ(entry.keo->Id, c.card == 740103 ? 740010 : 740011);
                // The BDO part refers to the transfer card by its BDO identifier, not by the local
                // id.
                EXPECT_EQ(entry.bdo_keo_element->kpo_id, Card(c.card)->bdo_id);
            } else {
                ASSERT_TRUE(entry.bdo_keok_element);
                EXPECT_EQ(entry.bdo_keok_element->element_type, c.elementType);
                EXPECT_EQ(c.entryType == 7 ? entry.bdo_keok_element->given_type
                                           : entry.bdo_keok_element->collected_type,
                          c.subType);
                EXPECT_FALSE(entry.keo) << "the KEOK card is chosen in the editor";
            }
        } else if (c.kind == keKezZseie) {
            const auto &entry = static_cast<const TNewKezZseieElement &>(*proposal);
            EXPECT_EQ(entry.type, c.entryType);
            EXPECT_DOUBLE_EQ(entry.mass, c.mass);
            EXPECT_EQ(entry.bdo_kez_zseie_element->element_type, c.elementType);
            // The card of the code: only the receiver's 16 02 14 has one.
            EXPECT_EQ(entry.kezseie != nullptr, c.card == 740150);
        } else {
            // On KEZSEiE the waste entry is a third type, with its own given_mass. The subType of
            // the table is not compared for the two KEZSEiE kinds, so its value in those rows has
            // no effect.
            const auto &entry = static_cast<const TNewKezManagedElement &>(*proposal);
            EXPECT_EQ(entry.type, c.entryType);
            EXPECT_DOUBLE_EQ(entry.given_mass, c.mass);
            EXPECT_EQ(entry.bdo_kez_managed_element->element_type, c.elementType);
        }
    }

    // A fixed mass wins over the confirmed one.
    Execute({S(R"(UPDATE "bdo_kpo" SET "use_fixed_mass"=-1, "fixed_mass"=1.25 WHERE "id"=740103)")});
    // Nothing is listed, so the proposal is the fixed 1.25 itself and not the 2.0 of the same card
    // in the table. The card is loaded again, because the UPDATE came after the earlier loads.
    const TBeanPtr fixed = ProposeKpoEntry(Card(740103), keKeo, 0);
    EXPECT_DOUBLE_EQ(static_cast<const TNewKeoElement &>(*fixed).given_mass, 1.25);
}

// Opens the list of entries on its own, without the view of the card around it, and deletes an
// entry that is not in BDO.
TEST_F(BdoKpoRegister, TheEntriesOfOneCardAreListedAndDeletedLocally)
{
    StartIn2025();
    // Makes the sample entry a local one before it is listed, so that its deletion needs no answer
    // from BDO. The test of a failed removal leaves the same entry linked.
    Execute({S(R"(UPDATE "keo_element" SET "bdo_synchronized"=0, "entry_status"=1 WHERE "id"=740303)")});
    form->CloseAllChildFrames();
    MainServices().OpenChildFrame(fnBdoKpoEvidenceElementListFrame);
    auto *entries = TopFrameAs<TBdoKpoEvidenceElementListFrame>();
    ASSERT_NE(entries, nullptr);
    // The card has to be set before ResetFrame, which then fills the grid with the entries of that
    // card.
    entries->SetKpo(Card(740103));
    entries->ResetFrame();
    // The cells of row 0 are read next, so the test must not go on with an empty list.
    ASSERT_EQ(entries->BeanGrid->Model->ShownCount(), 1);
    EXPECT_EQ(entries->BeanGrid->Model->CellText(0, 1), S("1,0000"));
    EXPECT_EQ(entries->BeanGrid->Model->CellText(0, 2), S("KEO"));
    EXPECT_EQ(entries->BeanGrid->Model->CellText(0, 3), S("1/2025/KEO")) << "a linked card by its BDO number";
    EXPECT_TRUE(entries->AddKezWasteBtn->isVisible() || entries->isHidden()) << "offered to the sender";
    // ListedMass is the 1.0 shown in the grid; 2.0 less 1.0 leaves 1.0, the same figure the first
    // case of the proposal test gives.
    EXPECT_DOUBLE_EQ(KpoMassToRecord(*Card(740103), entries->ListedMass()), 1.0);

    // The grid counts its heading as row 0, so the first entry is clicked at row 1, while the
    // model counts it as 0.
    entries->BeanGridClickCell(1, 1);
    answers << mrYes;
    entries->DeleteBeanBtn->click();
    EXPECT_EQ(toasts.last(), S("Wpis został usunięty"));
    EXPECT_EQ(entries->BeanGrid->Model->ShownCount(), 0);
    // Deleting marks the row, so the check counts entries whose mark is still 0.
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=740303 AND "deleted"=0)")), 0);
}

// ================================================================ the entries of one card and their editors

namespace {

// Adds the way through the entries of one card: Entries opens the list, Add and Edit open an
// editor above it, and closing the editor leads back to the same list. Entries closes the frames
// opened before, so a test takes new pointers after each call.
class KpoEntryEditors : public BdoKpoRegister
{
protected:
    // The entries of the card as the card's view shows them.
    TBdoKpoEvidenceElementListFrame *Entries(int card)
    {
        // Earlier frames are closed first, so the frame found on top afterwards is the list opened
        // here.
        form->CloseAllChildFrames();
        MainServices().OpenChildFrame(fnBdoKpoEvidenceElementListFrame);
        auto *entries = TopFrameAs<TBdoKpoEvidenceElementListFrame>();
        EXPECT_NE(entries, nullptr);
        if (entries) {
            entries->SetKpo(Card(card));
            entries->ResetFrame();
        }
        return entries;
    }
    // One of "Dodaj"'s items: its editor on the proposal.
    template <class E> E *Add(TBdoKpoEvidenceElementListFrame &entries, QAction *item)
    {
        // An item has to be offered for the role of the card before it is used. The template
        // argument names the editor expected, and an editor of another type gives null and a
        // failure.
        EXPECT_TRUE(item->isVisible());
        item->trigger();
        auto *editor = TopFrameAs<E>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    // The row is counted from 0 as in the model; one is added for the heading of the grid. The
    // click makes the entry the current one before the edit button is pressed.
    template <class E> E *Edit(TBdoKpoEvidenceElementListFrame &entries, int row)
    {
        entries.BeanGridClickCell(row + 1, 1);
        entries.EditBeanBtn->click();
        auto *editor = TopFrameAs<E>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    // A KEO card of 2025 (or another year) of the department.
    void AddKeoCard(int id, const QString &number, int code, bool linked, const QString &year = S("2025"))
    {
        // For a linked card the BDO identifier is built from the id, padded with zeros to 12
        // digits: 740013 ends in 000000740013. An unlinked card gets an empty identifier and the
        // flag 0. The year is matched by the name of the period, so a year without a period would
        // add nothing.
        Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
                   R"("communal_keo_type", "bdo_synchronized", "bdo_id", "is_ex", "deleted") SELECT %1, '%2', 199999, )"
                   R"("id", %3, 0, 0, %4, '%5', 0, 0 FROM "period" WHERE "period_name"='%6')")
                     .arg(id)
                     .arg(number)
                     .arg(code)
                     .arg(linked ? -1 : 0)
                     .arg(linked ? S("c0de7406-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')) : QString())
                     .arg(year)});
    }
};

} // namespace

// Follows one entry through the KEO editor: the cards offered, the refusals, the local save and
// the return to the list. The last part repeats the opening for a card accepted in the following
// year.
TEST_F(KpoEntryEditors, TheKeoEditorOffersTheCardsOfTheCodeAndChecksBeforeItSaves)
{
    // Two cards of 15 01 01 besides the linked one: the first "ex" card is
    // passed over, the second is not linked; and one of 2026.
    Execute({S(R"(UPDATE "bdo_keo" SET "is_ex"=-1 WHERE "id"=740001)"),
             S(R"(UPDATE "keo" SET "is_ex"=-1 WHERE "id"=740010)")});
    // Added before the start, so that lists of cards read at the start or later contain them.
    AddKeoCard(740012, S("R/12/2025"), 3722, false);
    AddKeoCard(740013, S("R/13/2026"), 3722, true, S("2026"));
    StartIn2025();
    TBdoKpoEvidenceElementListFrame *entries = Entries(740104);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->BeanGrid->Model->ShownCount(), 0);
    // "Dodaj" only opens its items.
    entries->AddBeanBtn->click();
    // The button opens a menu and no editor yet, so the list is still the top frame. The menu is
    // hidden again before the test triggers one of its items directly.
    EXPECT_TRUE(entries->AddMenu->isVisible());
    EXPECT_EQ(TopFrameAs<TBdoKpoEvidenceElementListFrame>(), entries);
    entries->AddMenu->hide();
    auto *editor = Add<TBdoKpoEvidenceKeoElementFrame>(*entries, entries->AddKeoBtn);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Przekazane KPO na KEO"));
    EXPECT_EQ(editor->FKpoNumber->text(), S("KPO/00740000/2025/4"));
    EXPECT_TRUE(editor->FBdoPlantName->isHidden()) << "a forwarded entry names no installation";
    // The linked card appears under its BDO number and the local one under its own. The "ex" card
    // is still offered and can be chosen by hand; it is merely not the one chosen beforehand.
    EXPECT_EQ(ComboItems(editor->FKeo), (QStringList{S("1/2025/KEO"), S("R/12/2025")})) << "this year's cards only";
    EXPECT_EQ(editor->FKeo->currentText(), S("R/12/2025")) << "the card that is not \"ex\"";
    EXPECT_DOUBLE_EQ(NumberEditValue(editor->FMass), 1.0);
    EXPECT_FALSE(editor->ZseieGB->isEnabled()) << "15 01 01 is no equipment code";
    // Visibility is asked relative to the editor, so the answer does not depend on whether the
    // window itself is on the screen.
    EXPECT_FALSE(editor->FWarnImage->isVisibleTo(editor));

    // The checks, in their order.
    const struct
    {
        // Each row is refused by the first check it fails. The unlinked card stops an ordinary
        // save even with a valid mass; a local save passes that point and stops at the mass 0; the
        // linked card passes it as well and stops at the same mass.
        const char *keo;
        double mass;
        bool local;
        const char *refusal;
    } checks[] = {
        {"R/12/2025", 1.0, false, "Karta ewidencji nie jest zsynchronizowana z BDO, można zapisać tylko lokalnie."},
        {"R/12/2025", 0, true, "Należy podać masę"},
        {"1/2025/KEO", 0, false, "Należy podać masę"},
    };
    for (const auto &c : checks) {
        ChooseInCombo(editor->FKeo, S(c.keo));
        SetNumberEditValue(editor->FMass, c.mass);
        if (c.local)
            editor->SaveLocalBtn->trigger();
        else
            editor->SaveBeanBtn->click();
        EXPECT_EQ(Shown().last(), S(c.refusal)) << c.keo;
    }
    const QString liveEntries = S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id" IN (740010, 740012) )"
                                  R"(AND "deleted"=0)");
    // The two cards hold the same four entries as before the refused saves.
    EXPECT_EQ(Count(liveEntries), 4) << "nothing stored by a refused save";

    // A code without cards offers none.
    ASSERT_TRUE(editor->FSearchWastecode->ChooseFirstMatch(S("170101")));
    // The combo shows a text in place of a card, so it is not empty although there is nothing to
    // choose. The save must take that text as no card, as the next message shows.
    EXPECT_EQ(ComboItems(editor->FKeo), QStringList{S("Brak KEO o danym kodzie")});
    editor->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Brak KEO dla podanego kodu odpadu"));
    // Going back to the first code fills the combo with its cards again; without this the choice
    // below would find no R/12/2025.
    ASSERT_TRUE(editor->FSearchWastecode->ChooseFirstMatch(S("150101")));

    // A local date apart from the acceptance warns, and stays the entry's own.
    ChooseInCombo(editor->FKeo, S("R/12/2025"));
    SetNumberEditValue(editor->FMass, 0.75);
    SetDateEditValue(editor->FKeoDate, QDate(2025, 3, 20));
    EXPECT_TRUE(editor->FWarnImage->isVisibleTo(editor));
    editor->FAdditionalInfo->setPlainText(S("Część partii"));
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(toasts.last(), S("Pozycja została zapisana"));
    // Once stored, the entry is tied to its code and card, so both groups are locked even though
    // the editor stays open.
    EXPECT_FALSE(editor->WastecodeGB->isEnabled());
    EXPECT_FALSE(editor->KeoGB->isEnabled());
    // One text for all values: type 7, mass 0.75, local status 1, then the two dates, which differ
    // on purpose. The entry keeps the local 20 March, the BDO part the acceptance of 4 March. In
    // SQL a null in any of the joined columns would make the whole text null, so a value not
    // stored shows up too.
    EXPECT_EQ(CommittedText(S(R"(SELECT e."type" || '|' || e."given_mass" || '|' || e."entry_status" || '|' || )"
                              R"(CAST(e."date" AS DATE) || '|' || b."date" || '|' || b."additional_info" || '|' || )"
                              R"(b."kpo_id" FROM "keo_element" e JOIN "bdo_keo_element" b ON )"
                              R"(b."id"=e."bdo_keo_element_id" WHERE e."keo_id"=740012)")),
              S("7|0.7500000000000000|1|2025-03-20|2025-03-04|Część partii|c0de7401-0000-4000-8000-000000000104"));
    editor->CloseBeanBtn->click();
    // The same list frame comes back instead of a new one, so the pointer taken before the editor
    // was opened can still be used.
    ASSERT_EQ(TopFrameAs<TBdoKpoEvidenceElementListFrame>(), entries);
    EXPECT_EQ(entries->BeanGrid->Model->ShownCount(), 1) << "the list read again";
    EXPECT_EQ(entries->BeanGrid->Model->CellText(0, 3), S("R/12/2025"));

    // An acceptance in the next year offers that year's cards after this year's.
    Execute({S(R"(UPDATE "bdo_kpo" SET "accepted_date"='2026-01-05 12:00:00' WHERE "id"=740105)")});
    // The list is opened again after the UPDATE, so the editor works with the new date of
    // acceptance.
    entries = Entries(740105);
    editor = Add<TBdoKpoEvidenceKeoElementFrame>(*entries, entries->AddKeoBtn);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ComboItems(editor->FKeo),
              (QStringList{S("1/2025/KEO"), S("R/12/2025"), S("1/2026/KEO"), S("R/13/2026")}));
}

// Changes the mass of an entry that BDO already knows and tries to keep the change local. That
// would leave two different masses for one entry, so the save is refused and the stored 1.0 stays.
TEST_F(KpoEntryEditors, AnEntryInBdoIsChangedOnlyInBdo)
{
    StartIn2025();
    TBdoKpoEvidenceElementListFrame *entries = Entries(740103);
    ASSERT_NE(entries, nullptr);
    auto *editor = Edit<TBdoKpoEvidenceKeoElementFrame>(*entries, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->WastecodeGB->isEnabled()) << "a stored entry keeps its code and card";
    // The combo holds the card of the entry alone, so a stored entry cannot be moved to another
    // card here.
    EXPECT_EQ(ComboItems(editor->FKeo), QStringList{S("1/2025/KEO")});
    SetNumberEditValue(editor->FMass, 2.0);
    // Shows that the new mass was taken as a change, so the refusal below is not about an
    // unchanged entry.
    EXPECT_TRUE(editor->HasChanges());
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Wpis istnieje w BDO, zmian nie można zapisać tylko lokalnie"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "given_mass" FROM "keo_element" WHERE "id"=740303)")).toDouble(), 1.0);
}

// Takes a KEOK entry through its life: chosen by commune, saved locally, opened again, sent and
// then changed in BDO. The name of the installation is followed through each of these steps.
TEST_F(KpoEntryEditors, TheKeokEditorKeepsTheInstallationNameAndSendsItOnUpdate)
{
    // A linked KEOK card of 16 02 14 of the department's first commune.
    Execute({S(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", )"
               R"("communal_keo_type", "commune_id", "bdo_synchronized", "bdo_id", "is_ex", "deleted") SELECT 740020, )"
               R"('KK/1/2025', 199999, "id", 3763, -1, 2, 2860, -1, 'c0de7406-0000-4000-8000-000000000020', 0, 0 )"
               R"(FROM "period" WHERE "period_name"='2025')")});
    // The identifier equals the bdo_id of the row above, so the requests of the editor meet a card
    // the sandbox knows.
    sandbox.AddRegisterCard(S("keok"), {{S("keokId"), S("c0de7406-0000-4000-8000-000000000020")},
                                        {S("eupId"), BdoCardRows::PoznanEup},
                                        {S("year"), 2025},
                                        {S("cardNumber"), S("1/2025/KEOK")},
                                        {S("wasteCodeId"), BdoCardRows::SandboxCode("16 02 14")},
                                        {S("initialWasteMass"), 0}});
    StartIn2025();
    // The name is taken from the service as the program displays it, so the choice in the combo
    // does not depend on a spelling written here.
    const QString commune = ServiceInstance<TBdoKpokBF>()->FindCommuneById(2860)->GetDisplayName();
    TBdoKpoEvidenceElementListFrame *entries = Entries(740150);
    ASSERT_NE(entries, nullptr);
    EXPECT_FALSE(entries->AddKezWasteBtn->isVisible()) << "not offered to the receiver";
    auto *editor = Add<TBdoKpoEvidenceKeokElementFrame>(*entries, entries->AddKeokBtn);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Przejęte KPO na KEOK"));
    EXPECT_EQ(ComboItems(editor->FKeo), QStringList{S("Brak KEO o danym kodzie")}) << "no commune chosen yet";
    EXPECT_TRUE(editor->CommuneGB->isEnabled());
    ChooseInCombo(editor->FCommune, commune);
    // The commune narrows the KEOK cards, and the one card it leaves is chosen at once.
    EXPECT_EQ(editor->FKeo->currentText(), S("KK/1/2025"));
    EXPECT_FALSE(editor->FBdoPlantName->isHidden());
    SetNumberEditValue(editor->FMass, 0.5);
    editor->FBdoPlantName->setText(S("Sortownia Północ"));
    editor->SaveLocalBtn->trigger();
    EXPECT_EQ(toasts.last(), S("Pozycja została zapisana"));
    // The local save already writes the installation name and the BDO identifier of the KEOK card
    // into the BDO part, so the later send can take both from there.
    EXPECT_EQ(CommittedText(S(R"(SELECT b."plant" || '|' || e."entry_status" || '|' || b."keok_id" )"
                              R"(FROM "keo_element" e JOIN "bdo_keok_element" b ON b."id"=e."bdo_keok_element_id" )"
                              R"(WHERE e."keo_id"=740020)")),
              S("Sortownia Północ|1|c0de7406-0000-4000-8000-000000000020"));
    EXPECT_EQ(CommittedText(S(R"(SELECT COALESCE("commune_id", 0) FROM "keo_element" WHERE "keo_id"=740020)")), S("0"))
        << "the commune only chose the card";
    editor->CloseBeanBtn->click();

    // Shown again: the name is there, the card's commune fixed.
    ASSERT_EQ(entries->BeanGrid->Model->ShownCount(), 2);
    // The card now has its sample entry and the new one. Their order is not assumed; the KEOK row
    // is looked for by the text of its register.
    const int row = entries->BeanGrid->Model->CellText(0, 2) == S("KEOK") ? 0 : 1;
    EXPECT_EQ(entries->BeanGrid->Model->CellText(row, 2), S("KEOK"));
    editor = Edit<TBdoKpoEvidenceKeokElementFrame>(*entries, row);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FBdoPlantName->text(), S("Sortownia Północ"));
    EXPECT_EQ(editor->FCommune->currentText(), commune);
    EXPECT_FALSE(editor->CommuneGB->isEnabled());
    // The date is set to another day than the acceptance, yet the editor reports no change.
    SetDateEditValue(editor->FKeoDate, QDate(2025, 4, 9));
    EXPECT_FALSE(editor->HasChanges()) << "the local date is no change of a KEOK entry";

    // Sent, then changed: the update carries the name.
    const int shownBefore = int(Shown().size());
    // A refused send would show a message, so an unchanged number of messages means it went
    // through. The messages are printed in case of a failure.
    editor->SaveBeanBtn->click();
    EXPECT_EQ(int(Shown().size()), shownBefore) << Shown().join('|').toStdString();
    // The entry is known to BDO after the first send, so the second one has to change it there and
    // not create another.
    SetNumberEditValue(editor->FMass, 0.6);
    editor->SaveBeanBtn->click();
    const QList<TSandboxRequest> sent = sandbox.Requests(S("WasteRegister/MunicipalWasteRecordCard/v1/Keok/received"));
    // Both requests go to one path and differ in their method. The count is asserted first, since
    // the list is then read by index.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].method, QByteArray("POST"));
    EXPECT_EQ(sent[1].method, QByteArray("PUT")) << "the second send updates";
    const QJsonObject update = sent[1].Json();
    EXPECT_EQ(update.value(S("installationName")).toString(), S("Sortownia Północ"));
    EXPECT_EQ(CommittedText(S(R"(SELECT "entry_status" FROM "keo_element" WHERE "keo_id"=740020)")), S("2"));
}

// Leads both KEZSEiE editors through their refusals. Each save is repeated after one more value is
// given, so the messages appear in the order of the checks: the card, its link with BDO, the mass
// and the group.
TEST_F(KpoEntryEditors, TheKezseieEditorsNeedACardAMassAndAGroup)
{
    AddKezCard();
    StartIn2025();
    TBdoKpoEvidenceElementListFrame *entries = Entries(740150);
    ASSERT_NE(entries, nullptr);
    auto *equipment = Add<TBdoKpoEvidenceKezZseieElementFrame>(*entries, entries->AddKezZseieBtn);
    ASSERT_NE(equipment, nullptr);
    EXPECT_EQ(equipment->CaptionLabel->text(), S("Przejęte Kpo na KEZ(ZSEiE)"));
    // The receiver's card has the code 16 02 14, and the KEZSEiE card of that code is chosen
    // without the user.
    EXPECT_EQ(equipment->FKeo->currentText(), S("Z/1/2025"));
    EXPECT_TRUE(equipment->FZseieSource->button(0)->isVisibleTo(equipment)) << "the receiver says from whom";
    // All of the card is on the KEO card already: a mass first, then a group.
    EXPECT_DOUBLE_EQ(NumberEditValue(equipment->FMass), 0);
    equipment->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Należy podać masę"));
    // The mass only has to be given: 0.3 comes on top of the 0.8 already recorded on KEO, and the
    // save does not stop for that.
    SetNumberEditValue(equipment->FMass, 0.3);
    equipment->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Należy wybrać grupę ZSEiE"));
    // front() must not be called on an empty list, hence the fatal check. Searching for the text
    // of the first group is then certain to have a match to choose.
    ASSERT_FALSE(equipment->FSearchZseie->Beans().empty());
    ASSERT_TRUE(equipment->FSearchZseie->ChooseFirstMatch(equipment->FSearchZseie->Beans().front()->GetLookupText()));
    ClickRadio(equipment->FZseieSource, 1);
    equipment->SaveLocalBtn->trigger();
    EXPECT_EQ(toasts.last(), S("Pozycja została zapisana"));
    EXPECT_FALSE(equipment->ZseieGB->isEnabled());
    // The radio button clicked, id 1, is found again as zseie_source. Type 2 is the type the
    // proposal has for a receiver's KEZSEiE entry.
    EXPECT_EQ(CommittedText(S(R"(SELECT c."type" || '|' || c."mass" || '|' || c."zseie_type" || '|' || )"
                              R"(b."zseie_source" || '|' || c."entry_status" || '|' || b."kpo_id" FROM )"
                              R"("kezseie_collected" c JOIN "bdo_kez_zseie_element" b ON )"
                              R"(b."id"=c."bdo_kez_zseie_element_id" WHERE c."kezseie_id"=740500)")),
              S("2|0.3000000000000000|1|1|1|c0de7401-0000-4000-8000-000000000150"));

    // The waste editor offers every KEZSEiE card: with two, neither of the
    // transfer card's code, none is chosen.
    Execute({S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "wastecode_id", )"
               R"("bdo_synchronized", "deleted") SELECT 740501, 'Z/2/2025', 199999, "id", 3763, 0, 0 )"
               R"(FROM "period" WHERE "period_name"='2025')")});
    // Opened again after the second card was inserted, so the new editor offers both.
    entries = Entries(740103);
    auto *waste = Add<TBdoKpoEvidenceKezWasteElementFrame>(*entries, entries->AddKezWasteBtn);
    ASSERT_NE(waste, nullptr);
    EXPECT_EQ(waste->CaptionLabel->text(), S("Przekazane KPO na KEZ(Odpady)"));
    EXPECT_EQ(ComboItems(waste->FKeo), (QStringList{S("Z/1/2025"), S("Z/2/2025")}));
    EXPECT_EQ(waste->FKeo->currentIndex(), -1);
    // Three refusals, each after the previous one is settled: no card, then a card that is not
    // linked, then a local save without a group. The mass is no obstacle, since 1.0 of the 2.0 is
    // still to be recorded and is proposed.
    waste->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Należy wybrać KEZSEiE"));
    ChooseInCombo(waste->FKeo, S("Z/2/2025"));
    waste->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Karta ewidencji nie jest zsynchronizowana z BDO, można zapisać tylko lokalnie."));
    waste->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Należy wybrać grupę ZSEiE"));
}

// The stock shown in the waste editor is what was produced less what was given, counted up to the
// acceptance of the transfer card. Of the rows below, the first adds 2.0, the third takes 0.5, and
// the second is dated 10 March and left out.
TEST_F(KpoEntryEditors, TheWasteStockCountsOnlyWhatCameBeforeTheAcceptance)
{
    AddKezCard();
    // Waste of 15 01 01 produced on the KEZSEiE card before and after the
    // acceptance of card 3 (3 March 2025), and given before it.
    Execute({S(R"(INSERT INTO "kezseie_managed" ("id", "kezseie_id", "wastecode_id", "type", "date", )"
               R"("produced_mass", "given_mass", "zseie_id", "deleted") SELECT 740600 + "n", 740500, 3722, "t", "d", )"
               R"("p", "g", (SELECT MIN("id") FROM "zseie"), 0 FROM (SELECT 1 AS "n", 5 AS "t", )"
               R"(DATE '2025-03-01' AS "d", 2.0 AS "p", 0.0 AS "g" FROM RDB$DATABASE UNION ALL )"
               R"(SELECT 2, 5, DATE '2025-03-10', 5.0, 0.0 FROM RDB$DATABASE UNION ALL )"
               R"(SELECT 3, 10, DATE '2025-03-02', 0.0, 0.5 FROM RDB$DATABASE))")});
    StartIn2025();
    TBdoKpoEvidenceElementListFrame *entries = Entries(740103);
    ASSERT_NE(entries, nullptr);
    auto *editor = Add<TBdoKpoEvidenceKezWasteElementFrame>(*entries, entries->AddKezWasteBtn);
    ASSERT_NE(editor, nullptr);
    // A reference to the editor's own grid, so the check after the change of the code sees the
    // same grid filled anew.
    const QTableWidget &grid = *editor->ContrahentCarNumberGrid;
    // The rows share the code, the group and the KEZSEiE card, and so they are shown as one line
    // of stock.
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.item(0, 2)->text(), S("15 01 01"));
    EXPECT_EQ(grid.item(0, 4)->text(), S("1,5000")) << "2 produced less 0,5 given; not the 5 after the acceptance";
    EXPECT_EQ(editor->FKeo->currentText(), S("Z/1/2025")) << "the only card";
    // Another code: its stock, none here.
    ASSERT_TRUE(editor->FSearchWastecode->ChooseFirstMatch(S("160214")));
    EXPECT_EQ(grid.rowCount(), 0);
}

// The counterpart of the local deletion: the entry is linked, so BDO has to agree before it may
// go. When it refuses, the entry must stay, or BDO would hold an entry the register no longer
// shows.
TEST_F(KpoEntryEditors, AFailedRemovalInBdoLeavesTheEntryListedWithItsState)
{
    StartIn2025();
    // Delete and update are both refused, so the removal cannot succeed by either request.
    sandbox.Fault(kKeoApi + S("KeoForwarded/delete"), TSandboxFault::Http400);
    sandbox.Fault(kKeoApi + S("KeoForwarded/update"), TSandboxFault::Http400);
    TBdoKpoEvidenceElementListFrame *entries = Entries(740103);
    ASSERT_NE(entries, nullptr);
    const int toastsBefore = int(toasts.size());
    entries->BeanGridClickCell(1, 1);
    answers << mrYes;
    entries->DeleteBeanBtn->click();
    // The question is still the last message, so the failure is told neither in a dialog nor, as
    // the next check shows, in a toast. It can be read from the status column of the entry.
    EXPECT_EQ(Shown().last(), S("Czy na pewno usunąć wpis w ewidencji?"));
    EXPECT_EQ(int(toasts.size()), toastsBefore) << "no toast";
    ASSERT_EQ(entries->BeanGrid->Model->ShownCount(), 1);
    EXPECT_TRUE(entries->BeanGrid->Model->CellText(0, 4).startsWith(S("BU"))) << "the failed removal shown";
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=740303 AND "deleted"=0)")), 1);
}

// One long walk through the buttons and menus of the list, first on the receiver's page and then
// on the sender's. The parts build on each other: the rows changed in one part are the starting
// point of the next, so their order cannot be changed freely.
TEST_F(BdoKpoRegister, EveryActionOfTheListReachesItsScreen)
{
    // Makes the entry of card 740103 local, which the deletion of local entries near the end
    // relies on.
    Execute({S(R"(UPDATE "keo_element" SET "bdo_synchronized"=0, "entry_status"=1 WHERE "id"=740303)")});
    StartIn2025();
    TBdoKpoEvidenceMenuFrame *menu = OpenRegister();
    ASSERT_NE(menu, nullptr);
    TBdoKpoEvidenceListFrame *list = Loaded(*menu, 1);
    ASSERT_EQ(ShownIds(*list), QList<int>{740150});
    EXPECT_TRUE(list->KpoGivenBtn->isHidden());

    // The ZSEiE move of the receiver's page runs in the progress panel;
    // without a KEZSEiE card of the code nothing leaves the KEO card.
    Tick(*list, {740150});
    list->MoveZseieFromKeoToKezBtn->click();
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->LCaption->text(), S("Przenieś wpisy z KPO na KEZ"));
    // Opening the panel does not start the work; this button does. The log is read before the
    // panel is closed.
    Progress()->SaveBeanBtn->click();
    EXPECT_TRUE(Progress()->LogLines().join('\n').contains(S("Brak KEZSEiE o kodzie odpadu 16 02 14")))
        << Progress()->LogLines().join('\n').toStdString();
    Progress()->CloseBeanBtn->click();
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=740350 AND "deleted"=0)")), 1);

    // "Umieść na KEO" of the receiver, once the card's entry is gone: frame
    // 485, left with Escape, then saved locally.
    Execute({S(R"(UPDATE "keo_element" SET "deleted"=-1 WHERE "id"=740350)")});
    // The list has to be loaded again to learn that the entry is gone, because the row was changed
    // past the program.
    menu->LoadDataBtn->click();
    Tick(*list, {740150});
    list->KpoReceivedBtn->click();
    auto *received = TopFrameAs<TBdoKpoEvidenceReceivedFrame>();
    ASSERT_NE(received, nullptr);
    // The first steps floating over the window take the first Escape.
    PressKey(received->FBdoPlantName, Qt::Key_Escape);
    PressKey(received->FBdoPlantName, Qt::Key_Escape);
    EXPECT_EQ(TopFrameAs<TBdoKpoEvidenceReceivedFrame>(), nullptr);
    list->KpoReceivedBtn->click();
    // The first frame was left with Escape, so the pointer is taken anew from the second opening.
    received = TopFrameAs<TBdoKpoEvidenceReceivedFrame>();
    ASSERT_NE(received, nullptr);
    received->FBdoPlantName->setText(S("Demontaż"));
    received->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Dane zostały zapisane"));
    // One live entry of type 9 on the receiver's KEO card, the type the proposal also gives to
    // collected entries.
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=740011 AND "type"=9 AND "deleted"=0)")), 1);
    received->CloseBeanBtn->click();
    EXPECT_EQ(Cell(*list, 740150, kColumnStatus), S("OK")) << "the grid refilled after the save";

    // "Edytuj" opens the receiver's view of the card.
    Select(*list, 740150);
    list->EditBeanBtn->click();
    EXPECT_NE(dynamic_cast<TBdoKpoReceiverConfirmedFrame *>(form->Navigator().TopFrame()), nullptr);
    form->Navigator().CloseChildFrame();

    // Marking for a DPO/DPR and clearing it run in the progress panel.
    list = Loaded(*menu, 0);
    // Both menu items are checked on the same column: the first sets it to -1 and the second back
    // to 0. Marking goes first, so that the 0 afterwards proves the clearing and not the original
    // state.
    const QString dpr = S(R"(SELECT "issue_dpr" FROM "bdo_kpo" WHERE "id"=740102)");
    Tick(*list, {740102});
    for (const auto &[item, value] :
         {std::pair{list->MarkContractCommuneMenu, S("-1")}, std::pair{list->ClearContractCompanyMenu, S("0")}}) {
        item->trigger();
        ASSERT_NE(Progress(), nullptr) << item->text().toStdString();
        Progress()->SaveBeanBtn->click();
        EXPECT_EQ(Progress()->LogLines().last(), S("Zadanie zostało zakończone"));
        Progress()->CloseBeanBtn->click();
        EXPECT_EQ(CommittedText(dpr), value) << item->text().toStdString();
    }

    // The deletions: the local entry of card 3 goes, BDO's entries stay.
    Tick(*list, {740102});
    list->DeleteEvidenceMenuItem->trigger();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć KPO do usunięcia ewidencji"));
    Tick(*list, {740101, 740103});
    list->DeleteAllLocal->trigger();
    EXPECT_EQ(Shown().last(), S("Operacja została zakończona"));
    // Of the two entries the linked 740301 stays and the local 740303 goes, hence 1. Card 740103
    // has no entry left and turns from "Do korekty" to "Brak".
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id" IN (740301, 740303) AND "deleted"=0)")), 1);
    EXPECT_EQ(Cell(*list, 740103, kColumnStatus), S("Brak"));
    // A second entry of card 1 made locally: the duplicate goes, the first stays.
    Execute({S(R"(INSERT INTO "bdo_keo_element" ("id", "keo_id", "bdo_kpo_id", "kpo_id", "date", "mass", )"
               R"("element_type", "given_type", "deleted") VALUES (740290, 'c0de7400-0000-4000-8000-00000000c001', )"
               R"(740101, 'c0de7401-0000-4000-8000-000000000101', '2025-03-01', 2.0, 1, 1, 0))"),
             S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "given_mass", )"
               R"("bdo_keo_element_id", "bdo_synchronized", "entry_status", "deleted") VALUES (740390, 740010, 7, 0, )"
               R"('2025-03-01 12:00:00', 2.0, 740290, 0, 1, 0))")});
    menu->LoadDataBtn->click();
    Tick(*list, {740101});
    // Card 740101 now has 2.0 recorded twice. After the deletion one of the two entries is live
    // and the percent is back at 100, which it would not be with both or with neither.
    list->DeleteDuplicatedKpo->trigger();
    EXPECT_EQ(Shown().last(), S("Operacja została zakończona"));
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id" IN (740301, 740390) AND "deleted"=0)")), 1);
    EXPECT_EQ(Cell(*list, 740101, kColumnRecorded), S("100"));
    EXPECT_TRUE(list->DeleteDuplicatedProduced->isVisible());

    // The export of the rows shown.
    QTemporaryDir folder;
    const QString file = folder.path() + S("/ewidencja.xlsx");
    // The chooser is a shared hook, replaced so that no file dialog opens. The old one is put back
    // after the export, because the lambda refers to variables of this test and would outlive
    // them.
    const auto chooser = BdoListFileChooser();
    BdoListFileChooser() = [&](const QString &name) {
        EXPECT_EQ(name, S("ewidencja_kpo.xlsx"));
        return file;
    };
    list->ExcellExportBtn->click();
    BdoListFileChooser() = chooser;
    EXPECT_EQ(toasts.last(), S("Eksport zakończony powodzeniem"));
    // Checked while the temporary folder still exists; it is removed with its files when the test
    // ends.
    EXPECT_GT(QFileInfo(file).size(), 0);
}
