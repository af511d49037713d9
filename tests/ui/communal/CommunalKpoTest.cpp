// The transfers of communal waste with a transfer card from the communal
// card of "Sortownia Swarzędz", opened by the card's buttons as a user does:
// to a receiver (169) and to a natural person (358), each made of batches
// edited in the batch editor (151). The mass is the batches' sum, the entry,
// its card and its batches are one write, a new card needs its number from
// its first save, and the department's data-entry lock holds.
#include "CommunalEntryFixture.h"

#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "CommunalEditUnit.h"
#include "CommunalSortingUnit.h"
#include "GridUtils.h"
#include "KeoCommunalCollectedUnit.h"
#include "KeoCommunalKpoUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "UserInput.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableView>

namespace {

class CommunalKpoEditing : public CommunalEntryTest
{
protected:
    // The editor's page clicked on its tab.
    static void ShowPage(TBeanEditFrame &editor, QWidget *page)
    {
        QTabBar *tabs = editor.Pager->tabBar();
        for (int index = 0; index < editor.Pager->count(); ++index)
            if (static_cast<QScrollArea *>(editor.Pager->widget(index))->widget() == page)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // "Dodaj" on the batches' page: the batch typed and confirmed ("" when it was taken).
    template <class T> QString AddBatch(T &editor, const QString &mass, const QString &name = {}, int area = -1)
    {
        ShowPage(editor, editor.BatchesPage);
        QTest::mouseClick(editor.CommunalGrid->AddBtn, Qt::LeftButton);
        auto *batch = TopFrameAs<TCommunalEditFrame>();
        if (!batch)
            return S("no batch editor");
        Retype(batch->FMass, mass);
        if (!name.isEmpty()) {
            batch->FPartNr->setFocus();
            QTest::keyClicks(batch->FPartNr, name);
        }
        if (area >= 0)
            Click(batch->FCommuneType, area);
        const QString message = Save(*batch);
        return TopFrameAs<T>() == &editor ? QString() : message;
    }
    // The batch of the row opened with "Edytuj", its mass retyped and confirmed ("" when it was taken).
    template <class T> QString RetypeBatch(T &editor, int row, const QString &mass)
    {
        ShowPage(editor, editor.BatchesPage);
        ClickBatch(*editor.CommunalGrid, row);
        QTest::mouseClick(editor.CommunalGrid->EditBtn, Qt::LeftButton);
        auto *batch = TopFrameAs<TCommunalEditFrame>();
        if (!batch)
            return S("no batch editor");
        Retype(batch->FMass, mass);
        const QString message = Save(*batch);
        return TopFrameAs<T>() == &editor ? QString() : message;
    }
    static void ClickBatch(TElementGrid &grid, int row)
    {
        QTableView *view = grid.Grid->View;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 1)).center());
    }
    // The newest entry of the kind with its card and batches:
    // "mass|number|owner data|commune setting|batch mass name area, ...".
    QString Stored(int kind)
    {
        return Row(
            S(R"(SELECT CAST(e."given_mass" AS NUMERIC(9, 4)) || '|' || k."number" || '|' || )"
              R"(k."owner_data_type" || '|' || k."commune_info_id" || '|' || (SELECT LIST(x."b", ', ') FROM )"
              R"((SELECT CAST(c."mass" AS NUMERIC(9, 4)) || ' ' || COALESCE(NULLIF(c."part_nr", ''), '-') || ' ' || )"
              R"(c."commune_type" AS "b" FROM "communal_element" c WHERE c."keo_element_id"=e."id" AND )"
              R"(c."deleted"=0 ORDER BY c."id") x) FROM "keo_element" e JOIN "kpo" k ON k."id"=e."kpo_id" )"
              R"(WHERE e."type"=%1 AND e."deleted"=0 ORDER BY e."id" DESC ROWS 1)")
                .arg(kind));
    }
    // Swarzędz served in 2015 too: a new transfer of its collection card of 20 03 01.
    TKeoCommunalKpoFrame *TransferOf2015()
    {
        Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", )"
                   R"("department_id", "period_id", "commune_type", "deleted") VALUES (950431, 7, 443, 2791, %1, )"
                   R"(%2, 2, 0))")
                     .arg(Department)
                     .arg(PeriodId(2015))});
        StartUrbanRural({}, {}, 2015);
        TCommunalKeoFrame *card = SavedCollectionCard();
        return card ? NewEntry<TKeoCommunalKpoFrame>(*card, cebKpo) : nullptr;
    }
    // Every entry, transfer card and batch of the database.
    QString Holdings()
    {
        return Row(S(R"(SELECT (SELECT COUNT(*) FROM "kpo") || '|' || (SELECT COUNT(*) FROM "keo_element") || '|' || )"
                     R"((SELECT COUNT(*) FROM "communal_element") FROM RDB$DATABASE)"));
    }
};

// The department holds an opening stock of every code, so that no transfer
// lacks what it hands over.
class CommunalKpo : public CommunalKpoEditing
{
protected:
    void SetUp() override
    {
        CommunalKpoEditing::SetUp();
        Execute({S(R"(INSERT INTO "balance" ("id", "department_id", "wastecode_id", "date", "opening_balance", )"
                   R"("element_type", "deleted") SELECT 950500 + "id", %1, "id", '2000-01-01', 100, 0, 0 )"
                   R"(FROM "wastecode" WHERE "code" IN ('20 03 01', '20 01 01', '20 01 33*'))")
                     .arg(Department)});
    }
};

// Nothing held but what the communal card collected.
using CommunalKpoStock = CommunalKpoEditing;

TEST_F(CommunalKpo, ATransferIsTheSumOfItsBatchesAndNeedsItsNumberFromTheFirstSave)
{
    StartUrbanRural();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr) << messages.join(S(" | ")).toStdString();
    auto *editor = NewEntry<TKeoCommunalKpoFrame>(*card, cebKpo);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->FMass->isVisibleTo(editor)) << "the mass is the batches' sum";
    EXPECT_EQ(editor->CaptionPanelCommunity->text(), S("Lista przekazań"));

    // The batch editor: a mass is needed; the area of mixed waste of an urban-rural commune is asked.
    ShowPage(*editor, editor->BatchesPage);
    QTest::mouseClick(editor->CommunalGrid->AddBtn, Qt::LeftButton);
    auto *batch = TopFrameAs<TCommunalEditFrame>();
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(RadioRowWidget(batch->FCommuneType)->isVisibleTo(batch));
    EXPECT_FALSE(batch->FCarBattery->isVisibleTo(batch));
    EXPECT_EQ(Save(*batch), S("Masa musi być większa niż 0"));
    QTest::mouseClick(batch->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TKeoCommunalKpoFrame>(), editor);

    EXPECT_EQ(AddBatch(*editor, S("1,25"), S(" P/1 "), 1), QString());
    EXPECT_EQ(AddBatch(*editor, S("0,75")), QString());
    EXPECT_EQ(editor->FCommunalBilans->text(), S("2,0000 Mg"));
    EXPECT_EQ(editor->FMassL->text(), S("2,0000"));

    EXPECT_EQ(Save(*editor), S("Należy wybrać kontrahenta"));
    ASSERT_TRUE(editor->FSearchContrahent->ChooseFirstMatch(S("MPO Poznań")));
    // Without "KpoForeignNumber" nothing proposes a number: the first save already wants one.
    EXPECT_EQ(Save(*editor), S("Należy wpisać numer karty"));
    EXPECT_EQ(editor->Bean()->Id, 0);
    editor->FNumber->setFocus();
    QTest::keyClicks(editor->FNumber, S("KPO/7/2018"));
    messages.clear();
    Save(*editor);
    ASSERT_GT(editor->Bean()->Id, 0) << LastMessage().toStdString();
    EXPECT_EQ(Stored(7), S("2.0000|KPO/7/2018|0|%1|1.2500 P/1 1, 0.7500 - 0").arg(Swarzedz));

    // A stored batch removed and the entry saved again: the mass follows, the batch is gone.
    ShowPage(*editor, editor->BatchesPage);
    ClickBatch(*editor->CommunalGrid, 0);
    answers << mrYes;
    QTest::mouseClick(editor->CommunalGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(editor->FCommunalBilans->text(), S("0,7500 Mg"));
    EXPECT_TRUE(editor->HasChanges());
    Save(*editor);
    EXPECT_EQ(Stored(7), S("0.7500|KPO/7/2018|0|%1|0.7500 - 0").arg(Swarzedz));

    // Opened again from the card's list: the batch left, as it was stored.
    const int id = editor->Bean()->Id;
    MainServices().CloseChildFrame();
    ASSERT_EQ(TopFrameAs<TCommunalKeoFrame>(), card);
    const int row = GridRowOfId(*card->KeoElementListGrid, id);
    ASSERT_GT(row, 0);
    card->SelectEntryRow(row);
    QTest::mouseClick(card->EditKeoElementBtn, Qt::LeftButton);
    editor = TopFrameAs<TKeoCommunalKpoFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FCommunalBilans->text(), S("0,7500 Mg"));
    EXPECT_EQ(editor->CommunalGrid->ShownElements().size(), 1);
    EXPECT_EQ(editor->FNumber->text(), S("KPO/7/2018"));
    EXPECT_FALSE(editor->HasChanges());
}

TEST_F(CommunalKpo, WithTheSettingANewCardIsNumberedByTheCommunesOwnPattern)
{
    Execute({S(R"(UPDATE "commune_info" SET "custom_kpo_patterns"=1, "pattern_communal_given"='[L]/PK/[R]', )"
               R"("com_given_kpo_owner_d_type"=1 WHERE "id"=%1)")
                 .arg(Swarzedz)});
    StartUrbanRural({}, S("KpoForeignNumber=1\r\n"));
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    auto *editor = NewEntry<TKeoCommunalKpoFrame>(*card, cebKpo);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(CheckedIndex(editor->FOwnerDataType), 1) << "the commune's setting for its given cards";
    EXPECT_TRUE(editor->FOwnerDataType->button(2)->isHidden()) << "a collection card";
    EXPECT_EQ(AddBatch(*editor, S("3")), QString());
    ASSERT_TRUE(editor->FSearchContrahent->ChooseFirstMatch(S("MPO Poznań")));
    Save(*editor);
    ASSERT_GT(editor->Bean()->Id, 0) << LastMessage().toStdString();
    const QString number = editor->FNumber->text();
    EXPECT_TRUE(number.endsWith(S("/PK/2018"))) << number.toStdString();
    EXPECT_EQ(Stored(7), S("3.0000|%1|1|%2|3.0000 - 0").arg(number).arg(Swarzedz));
}

TEST_F(CommunalKpo, ATransferWhoseLastBatchFailsLeavesNothingAndIsSavedOnceTheDatabaseTakesIt)
{
    StartUrbanRural();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    // The database refuses the second batch, the last row of the write.
    Execute({S(R"(CREATE EXCEPTION "test_batch_refused" 'the batch is refused')"),
             S(R"(CREATE TRIGGER "test_refuse_batch" FOR "communal_element" BEFORE INSERT AS BEGIN )"
               R"(IF (NEW."mass" = 3) THEN EXCEPTION "test_batch_refused"; END)")});
    const QString before = Holdings();
    auto *editor = NewEntry<TKeoCommunalKpoFrame>(*card, cebKpo);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(AddBatch(*editor, S("1")), QString());
    EXPECT_EQ(AddBatch(*editor, S("3")), QString());
    ASSERT_TRUE(editor->FSearchContrahent->ChooseFirstMatch(S("MPO Poznań")));
    editor->FNumber->setFocus();
    QTest::keyClicks(editor->FNumber, S("KPO/8"));
    EXPECT_TRUE(Save(*editor).startsWith(S("Błąd zapisu danych: ")));
    EXPECT_EQ(Holdings(), before) << "no transfer card, entry or batch left";
    EXPECT_EQ(editor->Bean()->Id, 0);

    // The refused batch made lighter: the same editor saves the whole.
    ShowPage(*editor, editor->BatchesPage);
    ClickBatch(*editor->CommunalGrid, 1);
    QTest::mouseClick(editor->CommunalGrid->EditBtn, Qt::LeftButton);
    auto *batch = TopFrameAs<TCommunalEditFrame>();
    ASSERT_NE(batch, nullptr);
    Retype(batch->FMass, S("2"));
    EXPECT_EQ(Save(*batch), QString());
    ASSERT_EQ(TopFrameAs<TKeoCommunalKpoFrame>(), editor);
    messages.clear();
    Save(*editor);
    ASSERT_GT(editor->Bean()->Id, 0) << LastMessage().toStdString();
    EXPECT_EQ(Stored(7), S("3.0000|KPO/8|0|%1|1.0000 - 0, 2.0000 - 0").arg(Swarzedz));
}

TEST_F(CommunalKpo, ATransferDatedBeforeTheDepartmentsLockIsRefused)
{
    StartUrbanRural(S("2019-01-01"));
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    const QString before = Holdings();
    auto *editor = NewEntry<TKeoCommunalKpoFrame>(*card, cebKpo);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(AddBatch(*editor, S("1")), QString());
    ASSERT_TRUE(editor->FSearchContrahent->ChooseFirstMatch(S("MPO Poznań")));
    editor->FNumber->setFocus();
    QTest::keyClicks(editor->FNumber, S("KPO/9"));
    EXPECT_TRUE(Save(*editor).startsWith(S("Wprowadzanie danych w ewidencji jest dostępne od dnia ")));
    EXPECT_EQ(Holdings(), before);
    EXPECT_EQ(editor->Bean()->Id, 0);
}

// The transfer to a natural person of a collection card whose code the list
// of such wastes names for 2018, printed with the commune's data as its
// setting proposes.
TEST_F(CommunalKpo, ATransferToANaturalPersonIsTheSumOfItsBatchesWithTheCommunesPrintedData)
{
    Execute({S(R"(INSERT INTO "decree" ("id", "lp", "description", "decree_type", "wastecode_id", "r_method_id") )"
               R"(SELECT 950411, '7', 'Odpady przekazywane osobom fizycznym', 3, "id", 4103 FROM "wastecode" )"
               R"(WHERE "code"='20 03 01')"),
             S(R"(UPDATE "commune_info" SET "com_given_kpo_owner_d_type"=1 WHERE "id"=%1)").arg(Swarzedz)});
    StartUrbanRural();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    auto *editor = NewEntry<TKeoElementCommunalKpoOrgFrame>(*card, cebKpoOrg);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(CheckedIndex(editor->FOwnerDataType), 1);
    EXPECT_TRUE(editor->FOwnerDataType->button(2)->isHidden()) << "a collection card";
    EXPECT_FALSE(editor->FMass->isVisibleTo(editor));
    EXPECT_EQ(Save(*editor), S("Masa musi być większa niż 0")) << "no batch yet";

    EXPECT_EQ(AddBatch(*editor, S("1,25"), S("A")), QString());
    EXPECT_EQ(AddBatch(*editor, S("0,75"), S("B")), QString());
    EXPECT_EQ(editor->FCommunalBilans->text(), S("2,0000 Mg"));
    // A batch removed before the save: the sum follows and the entry is changed.
    ClickBatch(*editor->CommunalGrid, 1);
    answers << mrYes;
    QTest::mouseClick(editor->CommunalGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(editor->FCommunalBilans->text(), S("1,2500 Mg"));
    EXPECT_TRUE(editor->HasChanges());
    EXPECT_EQ(AddBatch(*editor, S("0,75"), S("C")), QString());

    messages.clear();
    Save(*editor);
    ASSERT_GT(editor->Bean()->Id, 0) << LastMessage().toStdString();
    EXPECT_EQ(Stored(8), S("2.0000|Z|1|%1|1.2500 A 0, 0.7500 C 0").arg(Swarzedz));
    EXPECT_EQ(Row(S(R"(SELECT k."kpo_origin" || '|' || k."no_obligation" || '|' || e."decree_id" FROM "keo_element" e )"
                    R"(JOIN "kpo" k ON k."id"=e."kpo_id" WHERE e."id"=%1)")
                      .arg(editor->Bean()->Id)),
              S("15|-1|950411"));
}

// Before 2016 a transfer of mixed waste lists the fractions sorted out of it:
// only codes of packaging or construction waste, each once, stored with the entry.
TEST_F(CommunalKpo, Before2016ATransferOfMixedWasteListsTheFractionsSortedOutOfIt)
{
    TKeoCommunalKpoFrame *editor = TransferOf2015();
    ASSERT_NE(editor, nullptr) << messages.join(S(" | ")).toStdString();
    EXPECT_EQ(editor->CaptionPanelCommunity->text(), S("Lista przekazań odpadów komunalnych"));
    ShowPage(*editor, editor->SortPage);
    ASSERT_EQ(static_cast<QScrollArea *>(editor->Pager->currentWidget())->widget(), editor->SortPage);
    EXPECT_EQ(editor->SortCaption->text(), S("Odpady wysortowane z 20 03 01"));

    const auto choose = [&](const char *code) {
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        ASSERT_NE(chooser, nullptr) << code;
        chooser->WasteCodeFilter->setText(S(code));
        QTest::mouseClick(chooser->SelectWasteCodeButton, Qt::LeftButton);
    };
    QTest::mouseClick(editor->SortGrid->AddBtn, Qt::LeftButton);
    choose("20 03 01");
    EXPECT_EQ(LastMessage(), S("Można wybierać tylko kody dostępne dla działu V i VI sprawozdania kwartalnego"));
    choose("15 01 01");
    auto *line = TopFrameAs<TCommunalSortingFrame>();
    ASSERT_NE(line, nullptr);
    Retype(line->FMass, S("2"));
    Retype(line->FRecyclingMass, S("1,5"));
    EXPECT_EQ(Save(*line), QString());
    ASSERT_EQ(TopFrameAs<TKeoCommunalKpoFrame>(), editor);
    EXPECT_EQ(editor->SortGrid->ShownElements().size(), 1);
    // The listed code is not taken twice.
    QTest::mouseClick(editor->SortGrid->AddBtn, Qt::LeftButton);
    choose("15 01 01");
    EXPECT_EQ(LastMessage(), S("Wybrany kod już jest na liście"));
    ASSERT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    QTest::mouseClick(TopFrameAs<TWasteCodeChoiseFrame>()->BackButton, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TKeoCommunalKpoFrame>(), editor);

    // A batch of those years is recovered by default: its method is needed.
    EXPECT_EQ(AddBatch(*editor, S("3")), S("Należy wybrać metodę odzysku"));
    auto *batch = TopFrameAs<TCommunalEditFrame>();
    ASSERT_NE(batch, nullptr);
    batch->FRecycledMethod->setFocus();
    QTest::keyClick(batch->FRecycledMethod, Qt::Key_Down);
    EXPECT_EQ(Save(*batch), QString());
    ASSERT_EQ(TopFrameAs<TKeoCommunalKpoFrame>(), editor);
    ASSERT_TRUE(editor->FSearchContrahent->ChooseFirstMatch(S("MPO Poznań")));
    editor->FNumber->setFocus();
    QTest::keyClicks(editor->FNumber, S("KPO/15"));
    messages.clear();
    Save(*editor);
    ASSERT_GT(editor->Bean()->Id, 0) << LastMessage().toStdString();
    EXPECT_EQ(Row(S(R"(SELECT LIST(w."code" || ' ' || CAST(s."mass" AS NUMERIC(9, 4)) || ' ' || )"
                    R"(CAST(s."recycling_mass" AS NUMERIC(9, 4)), ', ') FROM "communal_sorting" s JOIN "wastecode" w )"
                    R"(ON w."id"=s."wastecode_id" WHERE s."keo_element_id"=%1 AND s."deleted"=0)")
                      .arg(editor->Bean()->Id)),
              S("15 01 01 2.0000 1.5000"));
}

// What the batch editor asks follows the card's code: the area of mixed
// waste of an urban-rural commune, the collected-batteries report of a
// transfer of batteries (a car battery, 16 06 01*, is no communal code).
TEST_F(CommunalKpo, TheBatchAsksTheAreaOfMixedWasteAndTheBatteryReportOfBatteries)
{
    StartUrbanRural();
    const struct
    {
        const char *code;
        bool area, carBattery, fromOwner;
    } cases[] = {
        {"20 03 01", true, false, false}, {"20 01 01", false, false, false}, {"20 01 33*", false, false, true}};
    for (const auto &c : cases) {
        TCommunalKeoFrame *card = SavedCollectionCard(S(c.code));
        ASSERT_NE(card, nullptr) << c.code << " " << messages.join(S(" | ")).toStdString();
        auto *editor = NewEntry<TKeoCommunalKpoFrame>(*card, cebKpo);
        ASSERT_NE(editor, nullptr) << c.code;
        ShowPage(*editor, editor->BatchesPage);
        QTest::mouseClick(editor->CommunalGrid->AddBtn, Qt::LeftButton);
        auto *batch = TopFrameAs<TCommunalEditFrame>();
        ASSERT_NE(batch, nullptr) << c.code;
        EXPECT_EQ(RadioRowWidget(batch->FCommuneType)->isVisibleTo(batch), c.area) << c.code;
        EXPECT_TRUE(RadioRowWidget(batch->FCommuneKind)->isVisibleTo(batch)) << c.code;
        EXPECT_EQ(batch->FCarBattery->isVisibleTo(batch), c.carBattery) << c.code;
        EXPECT_EQ(batch->FBatteryFromOwner->isVisibleTo(batch), c.fromOwner) << c.code;
        if (c.fromOwner) {
            Tick(batch->FBatteryFromOwner);
            Retype(batch->FMass, S("0,5"));
            EXPECT_EQ(Save(*batch), QString());
            const TCommunalElementPtr taken =
                std::static_pointer_cast<TCommunalElement>(editor->CommunalGrid->ShownElements().front());
            EXPECT_TRUE(taken->battery_from_owner);
            EXPECT_FALSE(taken->car_battery);
        }
        editor->Modified = false;
        form->CloseAllChildFrames();
    }
}

// A batch enters the warehouse chosen (a line of origin 17 under a transfer
// with a KPO); the warehouse removed from the stored batch, its line leaves
// the stock with the entry's next save.
TEST_F(CommunalKpo, ABatchEntersTheWarehouseChosenAndLeavesItOnceTheWarehouseIsRemoved)
{
    StartUrbanRural();
    TCommunalKeoFrame *card = SavedCollectionCard();
    ASSERT_NE(card, nullptr);
    auto *editor = NewEntry<TKeoCommunalKpoFrame>(*card, cebKpo);
    ASSERT_NE(editor, nullptr);
    const auto editBatch = [&](bool added, const QString &warehouse) {
        ShowPage(*editor, editor->BatchesPage);
        if (added) {
            QTest::mouseClick(editor->CommunalGrid->AddBtn, Qt::LeftButton);
        } else {
            ClickBatch(*editor->CommunalGrid, 0);
            QTest::mouseClick(editor->CommunalGrid->EditBtn, Qt::LeftButton);
        }
        auto *batch = TopFrameAs<TCommunalEditFrame>();
        ASSERT_NE(batch, nullptr);
        if (added)
            Retype(batch->FMass, S("1,5"));
        PickByKeys(batch->Stock->FWarehouse, warehouse);
        EXPECT_EQ(Save(*batch), QString());
        ASSERT_EQ(TopFrameAs<TKeoCommunalKpoFrame>(), editor);
    };
    const auto stock = [&] {
        return Row(S(R"(SELECT LIST(w."origin" || ' ' || w."warehouse_id" || ' ' || CAST(w."mass" AS NUMERIC(9, 4)) )"
                     R"(|| ' ' || w."deleted" || ' ' || c."has_warehouse_document_element", ', ') FROM )"
                     R"("warehouse_document_element" w JOIN "communal_element" c ON c."id"=w."communal_element_id" )"
                     R"(WHERE c."keo_element_id"=%1)")
                       .arg(editor->Bean()->Id));
    };
    editBatch(true, S("Magazyn główny"));
    ASSERT_TRUE(editor->FSearchContrahent->ChooseFirstMatch(S("MPO Poznań")));
    editor->FNumber->setFocus();
    QTest::keyClicks(editor->FNumber, S("KPO/21"));
    Save(*editor);
    ASSERT_GT(editor->Bean()->Id, 0) << LastMessage().toStdString();
    EXPECT_EQ(stock(), S("17 219011 1.5000 0 -1"));

    editBatch(false, S("Brak"));
    EXPECT_TRUE(editor->HasChanges());
    messages.clear();
    Save(*editor);
    EXPECT_FALSE(editor->HasChanges()) << LastMessage().toStdString();
    EXPECT_EQ(stock(), S("17 219011 1.5000 -1 0"));
}

// Before 2016 a batch tells how it was managed: the method of the processing
// chosen is needed, and only that method is kept.
TEST_F(CommunalKpo, Before2016ABatchKeepsTheMethodOfItsProcessing)
{
    TKeoCommunalKpoFrame *editor = TransferOf2015();
    ASSERT_NE(editor, nullptr) << messages.join(S(" | ")).toStdString();
    ShowPage(*editor, editor->BatchesPage);
    QTest::mouseClick(editor->CommunalGrid->AddBtn, Qt::LeftButton);
    auto *batch = TopFrameAs<TCommunalEditFrame>();
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->InfoGB->isVisibleTo(batch));
    Retype(batch->FMass, S("2"));
    Click(batch->FProcessingType, 0);
    EXPECT_TRUE(batch->FRecycledMethod->isVisibleTo(batch));
    EXPECT_EQ(Save(*batch), S("Należy wybrać metodę odzysku"));
    batch->FRecycledMethod->setFocus();
    QTest::keyClick(batch->FRecycledMethod, Qt::Key_Down);
    // Disposal chosen after all: its own method is needed, mixed waste may go to a landfill.
    Click(batch->FProcessingType, 1);
    EXPECT_FALSE(batch->FRecycledMethod->isVisibleTo(batch));
    EXPECT_TRUE(batch->FLandfill->isVisibleTo(batch));
    EXPECT_EQ(Save(*batch), S("Należy wybrać metodę unieszkodliwiania"));
    batch->FDisposedMethod->setFocus();
    QTest::keyClick(batch->FDisposedMethod, Qt::Key_Down);
    Tick(batch->FLandfill);
    EXPECT_EQ(Save(*batch), QString());
    ASSERT_EQ(TopFrameAs<TKeoCommunalKpoFrame>(), editor);
    const auto taken = std::static_pointer_cast<TCommunalElement>(editor->CommunalGrid->ShownElements().front());
    EXPECT_EQ(taken->method_type, 1);
    EXPECT_NE(taken->disposal_method, nullptr);
    EXPECT_EQ(taken->recycling_method, nullptr) << "the recovery method chosen before goes";
    EXPECT_TRUE(taken->landfill);
}

// Whose data the printed card shows starts from the commune's setting for
// given cards of the card's kind; "dane firmy i gminy" only on a PSZOK card.
TEST_F(CommunalKpo, ThePrintedSenderDataStartFromTheCommunesSettingOfTheCardsKind)
{
    Execute({S(R"(UPDATE "commune_info" SET "com_given_kpo_owner_d_type"=1, "psz_given_kpo_owner_d_type"=2 )"
               R"(WHERE "id"=%1)")
                 .arg(Swarzedz)});
    StartUrbanRural();
    const struct
    {
        int page, chosen;
        bool third;
    } cases[] = {{1, 1, false}, {2, 2, true}};
    for (const auto &c : cases) {
        TCommunalKeoFrame *card = SavedCollectionCard(S("20 03 01"), c.page);
        ASSERT_NE(card, nullptr) << c.page << " " << messages.join(S(" | ")).toStdString();
        auto *editor = NewEntry<TKeoCommunalKpoFrame>(*card, cebKpo);
        ASSERT_NE(editor, nullptr) << c.page;
        EXPECT_EQ(CheckedIndex(editor->FOwnerDataType), c.chosen) << c.page;
        EXPECT_EQ(!editor->FOwnerDataType->button(2)->isHidden(), c.third) << c.page;
        editor->Modified = false;
        form->CloseAllChildFrames();
    }
}

// A transfer hands over no more than the department holds: here the 5 Mg the
// card collected from properties, 4 of them to a receiver, 1 to a natural person.
TEST_F(CommunalKpoStock, ATransferIsRefusedOverTheCollectedStockAndSavedWithinIt)
{
    Execute({S(R"(INSERT INTO "decree" ("id", "lp", "description", "decree_type", "wastecode_id", "r_method_id") )"
               R"(SELECT 950412, '3', 'Odpady przekazywane osobom fizycznym', 3, "id", 4103 FROM "wastecode" )"
               R"(WHERE "code"='20 01 01')")});
    StartUrbanRural();
    // A code the department has never held.
    TCommunalKeoFrame *card = SavedCollectionCard(S("20 01 01"));
    ASSERT_NE(card, nullptr) << messages.join(S(" | ")).toStdString();
    auto *collection = NewEntry<TKeoCommunalCollected2017Frame>(*card, cebCommunity);
    ASSERT_NE(collection, nullptr);
    Retype(collection->FCommunityMass, S("5"));
    ChooseInLookup(collection->Contrahent->Search, S("MPO"), S("MPO"), TListChoice::DownReturn);
    ASSERT_EQ(Save(*collection), QString());
    MainServices().CloseChildFrame();
    ASSERT_EQ(TopFrameAs<TCommunalKeoFrame>(), card);

    const QString before = Holdings();
    auto *editor = NewEntry<TKeoCommunalKpoFrame>(*card, cebKpo);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(AddBatch(*editor, S("6")), QString());
    ASSERT_TRUE(editor->FSearchContrahent->ChooseFirstMatch(S("MPO Poznań")));
    editor->FNumber->setFocus();
    QTest::keyClicks(editor->FNumber, S("KPO/31"));
    EXPECT_EQ(Save(*editor), S("Nie można przekazać odpadu, którego nie ma na stanie magazynowym."));
    EXPECT_EQ(editor->Bean()->Id, 0);
    EXPECT_EQ(Holdings(), before);

    ASSERT_EQ(RetypeBatch(*editor, 0, S("4")), QString());
    EXPECT_EQ(Save(*editor), QString());
    ASSERT_GT(editor->Bean()->Id, 0) << LastMessage().toStdString();
    EXPECT_EQ(Stored(7), S("4.0000|KPO/31|0|%1|4.0000 - 0").arg(Swarzedz));

    MainServices().CloseChildFrame();
    ASSERT_EQ(TopFrameAs<TCommunalKeoFrame>(), card);
    auto *toPerson = NewEntry<TKeoElementCommunalKpoOrgFrame>(*card, cebKpoOrg);
    ASSERT_NE(toPerson, nullptr);
    EXPECT_EQ(AddBatch(*toPerson, S("1,0001")), QString());
    EXPECT_EQ(Save(*toPerson), S("Nie można przekazać odpadu, którego nie ma na stanie magazynowym."));
    EXPECT_EQ(toPerson->Bean()->Id, 0);
    ASSERT_EQ(RetypeBatch(*toPerson, 0, S("1")), QString());
    EXPECT_EQ(Save(*toPerson), QString());
    EXPECT_GT(toPerson->Bean()->Id, 0);
}

} // namespace
