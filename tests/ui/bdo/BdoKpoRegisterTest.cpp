// The KPO register as the user reaches it: "Ewidencja" › "Ewidencja KPO",
// "Wczytaj", the record status of each card, the checks before cards are put
// on register cards, the move of ZSEiE entries from KEO to KEZSEiE cards and
// the entries of one card with the proposal of a new one. The sample rows
// are those of KpoRegisterRows.sql (2025), added for these tests only.
#include "BdoApiKeoBFUnit.h"
#include "BdoCardMenuFixture.h"
#include "BdoKpoEvidenceElementListUnit.h"
#include "BdoKpoEvidenceListUnit.h"
#include "BdoKpoEvidenceSaveUnit.h"
#include "BdoRestKeoUnit.h"
#include "BeansRegisters.h"

#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QRadioButton>

namespace {

constexpr int kColumnStatus = 23;
constexpr int kColumnRecorded = 24;
const QString kKeoApi = QStringLiteral("WasteRegister/WasteRecordCard/v1/Keo/");
const QString kReceivedEntry = QStringLiteral("c0de7402-0000-4000-8000-000000000250");

class BdoKpoRegister : public BdoCardMenuTest
{
protected:
    void SetUp() override
    {
        BdoCardMenuTest::SetUp();
        QFile rows(QStringLiteral(TAVORIN_KPO_REGISTER_ROWS));
        ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
        // The statements without their comment lines.
        QStringList lines;
        for (const QString &line : QString::fromUtf8(rows.readAll()).split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QStringLiteral("--")))
                lines << line;
        QStringList statements;
        for (const QString &statement : lines.join(QLatin1Char('\n')).split(QLatin1Char(';')))
            if (!statement.trimmed().isEmpty())
                statements << statement;
        Execute(statements);
    }
    void StartIn2025()
    {
        StartAsAdmin(2025);
        TBdoRestBase &rest = BdoApiKeoBFInstance().Rest();
        rest.Client().ReceiveTimeout = 2000;
        rest.Client().RateLimitWait = 1;
    }
    TBdoKpoEvidenceMenuFrame *OpenRegister()
    {
        auto *menu = dynamic_cast<TBdoKpoEvidenceMenuFrame *>(OpenFromMenu(S("Ewidencja"), S("Ewidencja KPO")));
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // The page's list after "Wczytaj" for the whole period.
    TBdoKpoEvidenceListFrame *Loaded(TBdoKpoEvidenceMenuFrame &menu, int page)
    {
        menu.MenuPager->setCurrentIndex(page);
        ChooseInCombo(menu.FMonth, S("Wszystkie"));
        menu.LoadDataBtn->click();
        return menu.ActiveList();
    }
    static QString Cell(const TBdoKpoEvidenceListFrame &list, int id, int column)
    {
        const int row = list.BeanGrid->Model->ShownRowOfId(id);
        EXPECT_GE(row, 0) << id;
        return row >= 0 ? list.BeanGrid->Model->CellText(row, column) : QString();
    }
    TBdoKpoPtr Card(int id)
    {
        auto card = std::make_shared<TBdoKpo>();
        card->Id = id;
        ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*card);
        return card;
    }
    int Count(const QString &sql) { return CommittedText(sql).toInt(); }
    // KEZSEiE card 16 02 14 of 2025 linked with BDO.
    void AddKezCard()
    {
        Execute({S(R"(INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                   R"("bdo_synchronized", "bdo_id", "deleted") SELECT 740500, 'Z/1/2025', 199999, "id", 3763, -1, )"
                   R"('c0de7405-0000-4000-8000-000000000500', 0 FROM "period" WHERE "period_name"='2025')")});
    }
};

} // namespace

TEST_F(BdoKpoRegister, NothingIsReadBeforeWczytajAndEachCardShowsItsRecordStatus)
{
    StartIn2025();
    TBdoKpoEvidenceMenuFrame *menu = OpenRegister();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Month, -1);
    EXPECT_EQ(menu->FMonth->currentText(), S("Wszystkie")) << "few cards: the whole period";
    TBdoKpoEvidenceListFrame *list = menu->ActiveList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(ShownIds(*list).isEmpty());

    list = Loaded(*menu, 0);
    EXPECT_EQ(ShownIds(*list), (QList<int>{740101, 740102, 740103, 740104, 740105, 740106, 740107}));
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
    EXPECT_EQ(menu->Month, -1);
    EXPECT_TRUE(ShownIds(*list).isEmpty());
    menu->LoadDataBtn->click();
    EXPECT_EQ(ShownIds(*list).size(), 7);

    // The receiver's page lists the received card.
    list = Loaded(*menu, 1);
    EXPECT_EQ(ShownIds(*list), QList<int>{740150});
    EXPECT_EQ(Cell(*list, 740150, kColumnStatus), S("OK"));
}

TEST_F(BdoKpoRegister, CardsArePutOnKeoOnlyWhenTheBatchPassesItsChecks)
{
    StartIn2025();
    TBdoKpoEvidenceMenuFrame *menu = OpenRegister();
    ASSERT_NE(menu, nullptr);
    TBdoKpoEvidenceListFrame *list = Loaded(*menu, 0);

    list->KpoGivenBtn->click();
    EXPECT_EQ(Shown().last(), S("Należy zaznaczyć karty KPO"));
    // One recorded card blocks the whole selection.
    Tick(*list, {740101, 740104});
    list->KpoGivenBtn->click();
    EXPECT_EQ(Shown().last(), S("Karta KPO KPO/00740000/2025/1 ma już uzupełnioną ewidencję."));
    EXPECT_EQ(TopFrameAs<TBdoKpoEvidenceGivenFrame>(), nullptr);

    // Service and other cards mixed: asked once; "Nie" opens nothing.
    Tick(*list, {740101, 740103});
    answers << mrNo;
    list->KpoProducedBtn->click();
    EXPECT_TRUE(Shown().last().startsWith(S("Zaznaczone KPO mają różną wartość"))) << Shown().last().toStdString();
    EXPECT_EQ(TopFrameAs<TBdoKpoEvidenceProducedFrame>(), nullptr);
    answers << mrYes;
    list->KpoProducedBtn->click();
    auto *produced = TopFrameAs<TBdoKpoEvidenceProducedFrame>();
    ASSERT_NE(produced, nullptr);
    EXPECT_TRUE(produced->FProducedType->button(0)->isEnabled());
    EXPECT_TRUE(produced->FProducedType->button(1)->isEnabled());
    EXPECT_FALSE(produced->FProducedType->button(2)->isEnabled()) << "a mixed batch is not of services";
    EXPECT_EQ(produced->ChosenProducedKind(), 0);
    produced->CloseBeanBtn->click();

    Tick(*list, {740103});
    list->KpoGivenBtn->click();
    auto *given = TopFrameAs<TBdoKpoEvidenceGivenFrame>();
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->FKpoCountL->text(), S("1"));
    // The ZSEiE card is written locally only, and by parts.
    given->FKeoTypeZseie->setChecked(true);
    given->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("Zapisując na karcie ZSEiE należy wybrać opcję \"Zapisz lokalnie\""));
    given->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Zapisując na karcie ZSEiE należy wybrać opcję \"Na podstawie partii\""));

    // A KEO card not linked with BDO takes the card only locally.
    given->FKeoTypeKeo->setChecked(true);
    Execute({S(R"(UPDATE "keo" SET "bdo_synchronized"=0 WHERE "id"=740010)")});
    given->SaveBeanBtn->click();
    EXPECT_TRUE(Shown().last().endsWith(S("nie jest zsynchronizowana z BDO"))) << Shown().last().toStdString();
    const int before = Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=740010 AND "deleted"=0)"));
    given->SaveLocalBtn->trigger();
    EXPECT_EQ(Shown().last(), S("Dane zostały zapisane"));
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "keo_id"=740010 AND "deleted"=0)")), before + 1);
    EXPECT_FALSE(given->SaveBeanBtn->isEnabled()) << "the frame waits for the next batch";

    // A batch starting with a paper card is saved only locally.
    Execute({S(R"(UPDATE "bdo_kpo" SET "status"=0 WHERE "id"=740104)")});
    given->SetKpoList({Card(740104), Card(740103)});
    given->SaveBeanBtn->click();
    EXPECT_EQ(Shown().last(), S("KPO papierowe można zapisać tylko lokalnie"));
}

TEST_F(BdoKpoRegister, ZseieEntriesMoveOnlyWhereTheirReplacementCanStand)
{
    StartIn2025();
    sandbox.AddRegisterCard(S("keo"), {{S("keoId"), S("c0de7400-0000-4000-8000-00000000c002")},
                                       {S("eupId"), BdoCardRows::PoznanEup},
                                       {S("year"), 2025},
                                       {S("cardNumber"), S("2/2025/KEO")},
                                       {S("wasteCodeId"), 160214}});
    sandbox.AddRegisterEntry(S("KeoCollected"), {{S("keoCollectedId"), kReceivedEntry},
                                                 {S("keoId"), S("c0de7400-0000-4000-8000-00000000c002")}});
    const QString liveKeo = S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=740350 AND "deleted"=0)");
    const QString onKez = S(R"(SELECT COUNT(*) FROM "kezseie_collected" WHERE "kezseie_id"=740500 AND "deleted"=0)");

    // No KEZSEiE card of the code: nothing is taken off the KEO card.
    ReloadCachedList(clkKezseieCards);
    TActionResult moved = TBdoKpoEvidenceListFrame::MoveZseieEntriesStep(Card(740150));
    EXPECT_FALSE(moved.Success);
    EXPECT_EQ(moved.Message, S("Brak KEZSEiE o kodzie odpadu 16 02 14 dla KPO KPO/00650000/2025/9"));
    EXPECT_EQ(Count(liveKeo), 1);
    EXPECT_TRUE(sandbox.Requests(kKeoApi + S("KeoCollected/delete")).isEmpty());

    // BDO refuses the removal: nothing is created on the KEZSEiE card.
    AddKezCard();
    ReloadCachedList(clkKezseieCards);
    sandbox.Fault(kKeoApi + S("KeoCollected/delete"), TSandboxFault::Http400);
    sandbox.Fault(kKeoApi + S("KeoCollected/update"), TSandboxFault::Http400);
    moved = TBdoKpoEvidenceListFrame::MoveZseieEntriesStep(Card(740150));
    EXPECT_FALSE(moved.Success);
    EXPECT_EQ(moved.Message, S("Błąd usuwania wpisu dla KPO KPO/00650000/2025/9"));
    EXPECT_EQ(Count(liveKeo), 1);
    EXPECT_EQ(Count(onKez), 0);

    // Removed, but the creation is refused: told with the card's number, and
    // the replacement stays on the KEZSEiE card to be sent again.
    sandbox.ClearScripts();
    sandbox.Fault(S("WasteRegister/ElectronicWasteRecordCard/v1/Kezs/KezsEquipmentGroupCard/KezsCollecting/create"),
                  TSandboxFault::Http400, -1);
    moved = TBdoKpoEvidenceListFrame::MoveZseieEntriesStep(Card(740150));
    EXPECT_FALSE(moved.Success);
    EXPECT_TRUE(moved.Message.startsWith(S("Błąd dodawania wpisu dla KPO KPO/00650000/2025/9")))
        << moved.Message.toStdString();
    EXPECT_EQ(Count(liveKeo), 0);
    EXPECT_EQ(Count(onKez), 1);
    EXPECT_EQ(CommittedText(S(R"(SELECT "mass" FROM "kezseie_collected" WHERE "kezseie_id"=740500)")).toDouble(), 0.8);
}

TEST_F(BdoKpoRegister, TheProposalFollowsTheRoleTheAddItemAndTheMassStillToRecord)
{
    StartIn2025();
    AddKezCard();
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
        SCOPED_TRACE(testing::Message() << c.card << " kind " << c.kind << " listed " << c.listed);
        const TBeanPtr proposal = ProposeKpoEntry(Card(c.card), c.kind, c.listed);
        if (c.kind == keKeo || c.kind == keKeok) {
            const auto &entry = static_cast<const TNewKeoElement &>(*proposal);
            EXPECT_EQ(entry.type, c.entryType);
            EXPECT_DOUBLE_EQ(c.entryType == 7 ? entry.given_mass : entry.received_mass, c.mass);
            EXPECT_EQ(entry.entry_status, 1);
            EXPECT_FALSE(entry.bdo_synchronized);
            if (c.kind == keKeo) {
                ASSERT_TRUE(entry.bdo_keo_element);
                EXPECT_EQ(entry.bdo_keo_element->element_type, c.elementType);
                EXPECT_EQ(c.entryType == 7 ? entry.bdo_keo_element->given_type : entry.bdo_keo_element->collected_type,
                          c.subType);
                ASSERT_TRUE(entry.keo);
                EXPECT_EQ(entry.keo->Id, c.card == 740103 ? 740010 : 740011);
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
            const auto &entry = static_cast<const TNewKezManagedElement &>(*proposal);
            EXPECT_EQ(entry.type, c.entryType);
            EXPECT_DOUBLE_EQ(entry.given_mass, c.mass);
            EXPECT_EQ(entry.bdo_kez_managed_element->element_type, c.elementType);
        }
    }

    // A fixed mass wins over the confirmed one.
    Execute({S(R"(UPDATE "bdo_kpo" SET "use_fixed_mass"=-1, "fixed_mass"=1.25 WHERE "id"=740103)")});
    const TBeanPtr fixed = ProposeKpoEntry(Card(740103), keKeo, 0);
    EXPECT_DOUBLE_EQ(static_cast<const TNewKeoElement &>(*fixed).given_mass, 1.25);
}

TEST_F(BdoKpoRegister, TheEntriesOfOneCardAreListedAndDeletedLocally)
{
    StartIn2025();
    Execute({S(R"(UPDATE "keo_element" SET "bdo_synchronized"=0, "entry_status"=1 WHERE "id"=740303)")});
    form->CloseAllChildFrames();
    MainServices().OpenChildFrame(fnBdoKpoEvidenceElementListFrame);
    auto *entries = TopFrameAs<TBdoKpoEvidenceElementListFrame>();
    ASSERT_NE(entries, nullptr);
    entries->SetKpo(Card(740103));
    entries->ResetFrame();
    ASSERT_EQ(entries->BeanGrid->Model->ShownCount(), 1);
    EXPECT_EQ(entries->BeanGrid->Model->CellText(0, 1), S("1,0000"));
    EXPECT_EQ(entries->BeanGrid->Model->CellText(0, 2), S("KEO"));
    EXPECT_TRUE(entries->AddKezWasteBtn->isVisible() || entries->isHidden()) << "offered to the sender";
    EXPECT_DOUBLE_EQ(KpoMassToRecord(*Card(740103), entries->ListedMass()), 1.0);

    entries->BeanGridClickCell(1, 1);
    answers << mrYes;
    entries->DeleteBeanBtn->click();
    EXPECT_EQ(toasts.last(), S("Wpis został usunięty"));
    EXPECT_EQ(entries->BeanGrid->Model->ShownCount(), 0);
    EXPECT_EQ(Count(S(R"(SELECT COUNT(*) FROM "keo_element" WHERE "id"=740303 AND "deleted"=0)")), 0);
}
