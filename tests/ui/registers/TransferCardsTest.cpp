// The transfer card an entry carries: monthly cards with their partial
// transfers (panel 83), the warehouse lines, the transport with its carriers,
// the product chooser, the printout and the DPU receipt's processing.
#include "TransferEntryFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BeansPlain.h"
#include "FramesUtils.h"
#include "KeoElementProcessingUnit.h"
#include "MainServicesUnit.h"
#include "PrintReportUnit.h"
#include "ProductChooserUnit.h"
#include "ProductListUnit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Puts a recording routine in place of the card printout and adds the queries and editor steps the
// tests share. Screens are driven through the editors, while the committed tables are read to see
// what a save really wrote.
class TransferCards : public TransferEntryTest
{
protected:
    void SetUp() override
    {
        TransferEntryTest::SetUp();
        // The routine in place is kept before it is replaced. The replacement captures this
        // fixture, so it must not stay registered once the fixture is gone.
        m_print = PrintRoutines().Kpo;
        PrintRoutines().Kpo = [this](TKpoReportParameter &parameter, IReportHost &) {
            for (const TKpoPtr &card : parameter.Kpos)
                if (card->Selected)
                    printed << card->number.text();
        };
    }
    void TearDown() override
    {
        // Restored before the base class tears down, while both the fixture and the application it
        // set up still exist.
        PrintRoutines().Kpo = m_print;
        TransferEntryTest::TearDown();
    }
    // Numbers of the selected cards in the order they were printed. It grows through the whole
    // test, so its size also shows that a refused printout never reached the routine.
    QStringList printed;

    // "origin|warehouse|product|deleted" of the live lines of the owner column's id.
    QString Lines(const char *ownerColumn, int owner)
    {
        // The deleted flag is the last part of each line and not a condition, so a removed line is
        // still listed, ending in -1. The owner column, "kpo_id" or "kpo_element_id", is put in as
        // a name. The lines are not sorted, which is enough as the tests expect one line or none.
        return CommittedText(S(R"(SELECT LIST("origin" || '|' || "warehouse_id" || '|' || "product_id" || '|' || )"
                               R"("deleted", ', ') FROM "warehouse_document_element" WHERE "%1"=%2)")
                                 .arg(QLatin1StringView(ownerColumn))
                                 .arg(owner));
    }
    int FirstTransferId(int kpo)
    {
        return CommittedText(S(R"(SELECT MIN("id") FROM "kpo_element" WHERE "kpo_id"=%1)").arg(kpo)).toInt();
    }
    // Counts rows without looking at a flag. It works because saving removes deleted deliveries
    // from the table, unlike warehouse lines, which stay marked.
    qint64 TransferCount(int kpo)
    {
        return CommittedText(S(R"(SELECT COUNT(*) FROM "kpo_element" WHERE "kpo_id"=%1)").arg(kpo)).toLongLong();
    }
    // A delivery confirmed into the monthly card, out of the main warehouse.
    void AddDelivery(TKeoElementWithKpoFrame &editor, const QDate &date, double mass, const QString &product = {})
    {
        TKpoEditMassFrame *transfer = AddTransfer(editor, date, mass);
        ASSERT_NE(transfer, nullptr);
        // Without a product the stock part is left untouched and the delivery gets no warehouse
        // line.
        if (!product.isEmpty()) {
            Search(transfer->Stock->FSearchProduct, product);
            ChooseInCombo(transfer->Stock->FWarehouse, S("Magazyn główny"));
        }
        transfer->SaveBeanBtn->click();
        // A refused delivery keeps its own editor on top, so this check fails and prints the
        // reason the editor gave.
        ASSERT_EQ(TopFrameAs<TKeoElementWithKpoFrame>(), &editor) << LastMessage().toStdString();
    }
    void Monthly(TKeoElementWithKpoFrame &editor)
    {
        // The month list counts from 0, so index 4 is May. Deliveries added after this call are
        // dated in May to match.
        editor.FMonthly->click();
        editor.FMonth->setCurrentIndex(4);
    }

private:
    // The printout routine found at set-up, held only to be put back.
    TPrintRoutine<TKpoReportParameter> m_print;
};

// Opens three stored entries of different kinds and one new entry. The save button has style 1
// when there is nothing to save and 2 when there is; merely loading an entry must leave it at 1.
TEST_F(TransferCards, AStoredEntryShowsItsCardAndHasNothingToSave)
{
    StartIn(2017);
    auto *receipt = OpenEntry<TKeoElementReceivedFrame>(Card2017, 207410);
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->FNumber->text(), S("KPO/9/2017"));
    EXPECT_EQ(receipt->ContrahentNameLabel->text(), S("BUDMEX"));
    EXPECT_EQ(receipt->FMass->value(), 5.0);
    EXPECT_EQ(receipt->SaveButtonStyle(), 1);
    receipt->FMass->setValue(6);
    EXPECT_EQ(receipt->SaveButtonStyle(), 2);
    receipt->FMass->setValue(5);
    EXPECT_EQ(receipt->SaveButtonStyle(), 1) << "typed back: nothing to save";
    EXPECT_TRUE(receipt->PrintKeoElement->isEnabled());
    Close(*receipt);

    auto *transfer = OpenEntry<TKeoElementKpoFrame>(Card2016, 219222);
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->FWarehouse->currentText(), S("Magazyn główny"));
    EXPECT_EQ(transfer->FProductL->text(), S("Folia stretch"));
    EXPECT_EQ(CheckedIndex(transfer->FTransport), 1);
    EXPECT_EQ(transfer->FContrahentCarNumber->currentText(), S("PZ 7730E"));
    // The box is editable, so it could show a number that is not among its items. Looking the text
    // up proves that the vehicle is really offered.
    EXPECT_GE(transfer->FContrahentCarNumber->findText(S("PZ 7730E")), 0) << "the receiver's vehicles are offered";
    EXPECT_EQ(transfer->SaveButtonStyle(), 1);
    Close(*transfer);

    auto *monthly = OpenEntry<TKeoElementReceivedFrame>(Card2016, 219221);
    ASSERT_NE(monthly, nullptr);
    EXPECT_TRUE(monthly->FMonthly->isChecked());
    EXPECT_EQ(monthly->FMonth->currentText(), S("maj"));
    // The label shows the sum of the card's two deliveries, 0.5 and 0.7, not a mass typed by the
    // user.
    EXPECT_EQ(monthly->FMassL->text(), S("1,2000"));
    EXPECT_EQ(monthly->SaveButtonStyle(), 1);
    // A new entry is there to be saved, and its card has nothing to print yet.
    Close(*monthly);
    TKeoElementReceivedFrame *added = NewReceived(Card2016);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->SaveButtonStyle(), 2);
    EXPECT_FALSE(added->PrintKeoElement->isEnabled());
}

// Follows one monthly card from adding and deleting deliveries to turning it back into a single
// card, then saves a DPU receipt whose deliveries lack a bag date. After each save the tables are
// read as well as the screen.
TEST_F(TransferCards, AMonthlyCardIsTheSumOfItsLiveDeliveries)
{
    // A monthly DPU receipt whose deliveries have no bag date yet.
    Execute(
        {S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "kpo_type", "kpo_origin", )"
           R"("contrahent_id", "mass", "date", "monthly", "month", "transport_type", "deleted") )"
           R"(VALUES (219531, 'KPO/M/4/2016', 200003, 107, 1, 1, 300010, 0.6, '2016-04-01', -1, 'kwiecień', 0, 0))"),
         S(R"(INSERT INTO "kpo_element" ("id", "kpo_id", "date", "mass") VALUES (219532, 219531, '2016-04-05', 0.2))"),
         S(R"(INSERT INTO "kpo_element" ("id", "kpo_id", "date", "mass") VALUES (219533, 219531, '2016-04-12', 0.4))"),
         S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", )"
           R"("received_card", "purpose", "monthly", "month", "kpo_id", "deleted") VALUES (219534, 219102, 9, 0, )"
           R"('2016-04-01 00:00:00', 0.6, 'KPO/M/4/2016', 1, -1, 'kwiecień', 219531, 0))")});
    StartIn(2016);
    auto *editor = OpenEntry<TKeoElementReceivedFrame>(Card2016, 219221);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Pager->isTabVisible(2));
    EXPECT_EQ(editor->PartialTransferRows(), (QStringList{S("04.05.2016|0,5000"), S("18.05.2016|0,7000")}));
    // The total follows at once, before any save: 0.5 + 0.7 + 0.3 = 1.5.
    AddDelivery(*editor, QDate(2016, 5, 25), 0.3);
    EXPECT_EQ(editor->FMassL->text(), S("1,5000"));
    EXPECT_EQ(editor->FBilans->text(), S("1,5000 Mg"));
    // A delivery added since the save goes at once; a stored one waits for the save.
    const int added = editor->Kpo().elements.back()->Id;
    // Negative ids belong to deliveries not stored yet. The id is copied as a number because the
    // delivery itself is dropped in the loop below.
    EXPECT_LT(added, 0);
    for (const int id : {added, 219211}) {
        editor->SelectPartialTransfer(id);
        answers << mrYes;
        editor->DeleteKpoMassBtn->click();
    }
    EXPECT_EQ(editor->PartialTransferRows(), QStringList{S("18.05.2016|0,7000")});
    // Two elements remain though one row is shown: the stored 219211 is kept with its flag so that
    // the save can delete its row. The unsaved one needed no such trace.
    ASSERT_EQ(editor->Kpo().elements.size(), 2u);
    EXPECT_TRUE(BeanWithId(editor->Kpo().elements, 219211)->Deleted);
    // 1.5 less 0.3 and 0.5 leaves 0.7: a delivery marked deleted no longer counts, even before the
    // save.
    EXPECT_EQ(editor->FMassL->text(), S("0,7000"));
    // An empty text means the save raised no message, that is, it was accepted.
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(TransferCount(219201), 1);
    EXPECT_EQ(KpoText(219201, S(R"(CAST("mass" AS NUMERIC(9, 4)))")), S("0.7000"));
    // The sum is written twice, as the mass of the card and as the received mass of the entry, and
    // the two have to agree.
    EXPECT_EQ(EntryText(219221, S(R"(CAST("received_mass" AS NUMERIC(9, 4)))")), S("0.7000"));
    // A single card again: its deliveries go with the save.
    editor->FMonthly->click();
    EXPECT_FALSE(editor->Pager->isTabVisible(2));
    // With the deliveries gone there is no sum to show, so the mass is entered in the field again.
    editor->FMass->setValue(0.7);
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(TransferCount(219201), 0);
    // An SQL text joined with NULL is NULL as a whole, so the month goes through COALESCE. "0|"
    // means not monthly and without a month.
    EXPECT_EQ(KpoText(219201, S(R"("monthly" || '|' || COALESCE("month", ''))")), S("0|"));
    Close(*editor);

    // A monthly DPU receipt: each delivery without a bag date gets its own date, the card none.
    auto *dpu = OpenEntry<TKeoElementReceivedFrame>(Medical2016, 219534);
    ASSERT_NE(dpu, nullptr);
    dpu->FDpuReceipt->click();
    EXPECT_EQ(SaveMessage(*dpu), QString());
    // Each delivery gets the day it was made, 5 and 12 April. The inner query sorts by id, which
    // fixes the order of the joined text.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("dpu_bag_date", ', ') FROM (SELECT "dpu_bag_date" FROM "kpo_element" )"
                              R"(WHERE "kpo_id"=219531 ORDER BY "id"))")),
              S("2016-04-05 00:00:00.0000, 2016-04-12 00:00:00.0000"));
    EXPECT_EQ(KpoText(219531, S(R"(COALESCE(CAST("dpu_bag_date" AS VARCHAR(30)), 'brak') || '|' || "dpu_receipt")")),
              S("brak|-1"));
}

// Runs each case through the same path: new entry, save, check of the stored line, then reopening.
// The origin in the line depends on which editor made it, whether the card is monthly and, for
// receipts, the origin of the card.
TEST_F(TransferCards, WarehouseLinesTakeTheirOriginFromTheEditorAndTheCard)
{
    // Concrete on stock for the transfers to natural persons.
    Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", )"
               R"("deleted") VALUES (219541, 207123, 9, 0, '2017-01-02 10:00:00', 50, 0))")});
    StartIn(2017);
    struct TCase
    {
        const char *name;
        TKeoEntryButton button;
        int card;
        bool monthly;
        int kpoOrigin; // as a card of another owner has it; -1: the editor's own
        int origin;
        const char *product;
    };
    // A single transfer to a natural person shares origin 7 with an ordinary transfer, yet their
    // monthly deliveries differ, 37 and 34. The concrete card needs a product of its own code,
    // hence the other product name.
    const TCase cases[] = {
        {"receipt", kebReceived, Card2017, false, -1, 5, "Folia"},
        {"transfer", kebKpo, Card2017, false, -1, 7, "Folia"},
        {"natural person", kebKpoOrg, Concrete2017, false, -1, 7, "Kruszywo"},
        {"monthly receipt", kebReceived, Card2017, true, -1, 35, "Folia"},
        {"monthly transfer", kebKpo, Card2017, true, -1, 34, "Folia"},
        {"monthly natural person", kebKpoOrg, Concrete2017, true, -1, 37, "Kruszywo"},
        {"monthly communal receipt", kebReceived, Card2017, true, 5, 36, "Folia"},
        {"monthly sewage sludge receipt", kebReceived, Card2017, true, 8, 41, "Folia"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto *editor = NewEntry<TKeoElementWithKpoFrame>(c.card, c.button);
        ASSERT_NE(editor, nullptr);
        if (auto *receipt = dynamic_cast<TKeoElementReceivedFrame *>(editor))
            FillReceipt(*receipt);
        else
            FillTransfer(*static_cast<TKeoElementKpoBaseFrame *>(editor));
        // Changed on the card behind the editor before anything is saved, so the delivery's line
        // is derived from this origin: 5 gives 36 and 8 gives 41, where the editor's own gives 35.
        if (c.kpoOrigin >= 0)
            editor->Kpo().kpo_origin = c.kpoOrigin;
        // For a monthly card the product and warehouse belong to the delivery, for a single one to
        // the card itself. The check after the save follows the same split.
        if (c.monthly) {
            Monthly(*editor);
            AddDelivery(*editor, QDate(2017, 5, 8), 0.5, S(c.product));
        } else {
            Search(editor->FSearchProduct, S(c.product));
            ChooseInCombo(editor->FWarehouse, S("Magazyn główny"));
        }
        EXPECT_EQ(SaveMessage(*editor), QString());
        // A shared pointer of our own: the entry's id is still needed after its editor is closed.
        const TKeoElementPtr entry = editor->Bean();
        ASSERT_GT(entry->Id, 0);
        const int kpo = entry->kpo->Id;
        // The filled pattern ends in percent signs, so "Folia" finds the product by the start of
        // its name.
        const QString product =
            CommittedText(S(R"(SELECT "id" FROM "product" WHERE "name" LIKE '%1%%')").arg(S(c.product)));
        // For the first case this reads 5, the main warehouse, the foil's id and 0 for not
        // deleted.
        const QString line = S("%1|%2|%3|0").arg(c.origin).arg(MainWarehouse).arg(product);
        if (c.monthly) {
            EXPECT_EQ(Lines("kpo_element_id", FirstTransferId(kpo)), line);
            // No line may hang on the monthly card itself, or the mass would be booked twice, once
            // for the card and once for its delivery.
            EXPECT_EQ(Lines("kpo_id", kpo), QString());
        } else {
            EXPECT_EQ(Lines("kpo_id", kpo), line);
            EXPECT_EQ(KpoText(kpo, S(R"("has_warehouse_document_element")")), S("-1"));
        }
        // Read back with the entry.
        Close(*editor);
        auto *again = OpenEntry<TKeoElementWithKpoFrame>(c.card, entry->Id);
        ASSERT_NE(again, nullptr);
        if (c.monthly) {
            ASSERT_EQ(again->Kpo().elements.size(), 1u);
            const TWarehouseDocumentElementPtr &read = again->Kpo().elements.front()->warehouse_element;
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->warehouse->Id, MainWarehouse);
        } else {
            EXPECT_EQ(again->FWarehouse->currentText(), S("Magazyn główny"));
        }
        // Filling the editor from stored data must not count as a change, or each opened entry
        // would ask to be saved.
        EXPECT_EQ(again->SaveButtonStyle(), 1);
        Close(*again);
    }
}

// A line can go in three ways: with a delivery that was never stored, with a stored one, and with
// a single card that becomes monthly. Only the first leaves nothing behind; the other two keep the
// row and mark it.
TEST_F(TransferCards, ALineLeavesWithItsWarehouseOrItsSingleCard)
{
    StartIn(2017);
    // A delivery not stored yet drops its line.
    TKeoElementKpoFrame *editor = NewTransfer(Card2017);
    ASSERT_NE(editor, nullptr);
    FillTransfer(*editor);
    Monthly(*editor);
    AddDelivery(*editor, QDate(2017, 5, 8), 0.5, S("Folia"));
    // The delivery has to be selected first, as the edit button works on the selected one. The
    // returned editor may be null, so each caller asserts it.
    const auto editDelivery = [&](TKeoElementWithKpoFrame &owner) {
        owner.SelectPartialTransfer(owner.Kpo().elements.front()->Id);
        owner.EditKpoMassBtn->click();
        auto *transfer = TopFrameAs<TKpoEditMassFrame>();
        EXPECT_NE(transfer, nullptr);
        return transfer;
    };
    TKpoEditMassFrame *transfer = editDelivery(*editor);
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->Stock->FWarehouse->currentText(), S("Magazyn główny"));
    ChooseInCombo(transfer->Stock->FWarehouse, S("Brak"));
    transfer->Stock->ClearProduct->click();
    transfer->SaveBeanBtn->click();
    // Nothing of this line is in the database, so the pointer is simply emptied when both
    // warehouse and product are cleared.
    EXPECT_EQ(editor->Kpo().elements.front()->warehouse_element, nullptr);
    // Stored, then removed: written deleted.
    transfer = editDelivery(*editor);
    ASSERT_NE(transfer, nullptr);
    Search(transfer->Stock->FSearchProduct, S("Folia"));
    ChooseInCombo(transfer->Stock->FWarehouse, S("Magazyn główny"));
    transfer->SaveBeanBtn->click();
    EXPECT_EQ(SaveMessage(*editor), QString());
    // Read after the save, as the delivery had a provisional id until then. The lines are looked
    // up by this stored id.
    const int delivery = editor->Kpo().elements.front()->Id;
    ASSERT_GT(delivery, 0);
    transfer = editDelivery(*editor);
    ASSERT_NE(transfer, nullptr);
    ChooseInCombo(transfer->Stock->FWarehouse, S("Brak"));
    transfer->Stock->ClearProduct->click();
    transfer->SaveBeanBtn->click();
    // This time the line stays attached with its flag set, because the save needs it to mark the
    // stored row. Emptying the pointer would leave that row live.
    ASSERT_NE(editor->Kpo().elements.front()->warehouse_element, nullptr);
    EXPECT_TRUE(editor->Kpo().elements.front()->warehouse_element->Deleted);
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(Lines("kpo_element_id", delivery), S("34|%1|%2|-1").arg(MainWarehouse).arg(Foil));
    Close(*editor);

    // A card made monthly: its own line is written deleted.
    auto *stored = OpenEntry<TKeoElementKpoFrame>(Card2016, 219222);
    ASSERT_NE(stored, nullptr);
    stored->FMonthly->click();
    stored->FMonth->setCurrentIndex(5);
    AddDelivery(*stored, QDate(2016, 6, 7), 0.3);
    EXPECT_EQ(SaveMessage(*stored), QString());
    // The line keeps its origin 7 from the time of the single card and is only marked. The
    // delivery was added without a product, so no line takes its place, and the card's own flag
    // goes to 0.
    EXPECT_EQ(Lines("kpo_id", 219202), S("7|%1|%2|-1").arg(MainWarehouse).arg(Foil));
    EXPECT_EQ(KpoText(219202, S(R"("has_warehouse_document_element")")), S("0"));
}

// Covers the checks of one delivery: its mass, the battery flags, the bag date and the product,
// first on a battery transfer and then on a DPU receipt.
TEST_F(TransferCards, ThePartialTransferEditorChecksItsDelivery)
{
    // Batteries on stock.
    Execute({S(R"(INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "received_mass", )"
               R"("deleted") VALUES (219551, 207121, 9, 0, '2017-01-02 10:00:00', 50, 0))")});
    StartIn(2017);
    TKeoElementKpoFrame *battery = NewTransfer(Battery2017);
    ASSERT_NE(battery, nullptr);
    FillTransfer(*battery);
    Monthly(*battery);
    TKpoEditMassFrame *transfer = AddTransfer(*battery, QDate(2017, 5, 2), 0);
    ASSERT_NE(transfer, nullptr);
    // The field cuts the value to its range, so the save below is refused for a mass of 0 and not
    // for a negative one.
    transfer->FMass->setValue(-2);
    EXPECT_EQ(transfer->FMass->value(), 0.0) << "a negative mass becomes 0";
    EXPECT_EQ(SaveMessage(*transfer), S("Masa musi być większa niż 0"));
    // The setting is shared by the application, so it is switched on for a single save and off
    // again. Left on, it would let later deliveries without mass through.
    Settings().KpoZeroMass = true;
    EXPECT_EQ(SaveMessage(*transfer), QString());
    Settings().KpoZeroMass = false;
    // A battery card handed over asks for the car-battery flags.
    transfer = AddTransfer(*battery, QDate(2017, 5, 3), 1);
    ASSERT_NE(transfer, nullptr);
    ASSERT_FALSE(transfer->FCarBattery->isHidden());
    transfer->FBatteryFromOwner->click();
    // The two flags exclude each other: ticking the car battery clears the owner flag and locks
    // it.
    transfer->FCarBattery->click();
    EXPECT_FALSE(transfer->FBatteryFromOwner->isChecked());
    EXPECT_FALSE(transfer->FBatteryFromOwner->isEnabled());
    EXPECT_TRUE(transfer->StockPanel->isVisibleTo(transfer));
    EXPECT_TRUE(transfer->DpuProducerPanel->isHidden());
    Close(*transfer);
    Close(*battery);

    // A DPU receipt: the bag closed the month before passes, two months before not.
    TKeoElementReceivedFrame *receipt = NewReceived(Medical2016);
    ASSERT_NE(receipt, nullptr);
    FillReceipt(*receipt);
    receipt->FDpuReceipt->click();
    receipt->FReceivedFromDpuCollector->click();
    receipt->FMonthly->click();
    receipt->FMonth->setCurrentIndex(3);
    transfer = AddTransfer(*receipt, QDate(2016, 4, 12), 0.2);
    ASSERT_NE(transfer, nullptr);
    EXPECT_FALSE(transfer->DpuProducerPanel->isHidden());
    EXPECT_FALSE(transfer->DpuProducerGB->isHidden()) << "a collector's delivery names its producer";
    // The delivery is of 12 April. 29 February is one day too early, while 1 March, the first day
    // of the preceding month, is still accepted.
    transfer->FBagDate->setDate(QDate(2016, 2, 29));
    EXPECT_EQ(SaveMessage(*transfer), S("Data zamknięcia worka jest poza dopuszczalnym terminem. Musi być z miesiąca "
                                        "przyjęcia odpadów lub go poprzedzającego."));
    transfer->FBagDate->setDate(QDate(2016, 3, 1));
    // A real product needs a warehouse; without the product it is not asked.
    EXPECT_FALSE(transfer->Stock->FSearchProduct->ChooseFirstMatch(S("Folia"))) << "only products of the card's code";
    EXPECT_EQ(SaveMessage(*transfer), QString());
    transfer = AddTransfer(*receipt, QDate(2016, 4, 13), 0.2);
    ASSERT_NE(transfer, nullptr);
    // The search offers only products of the card's code, so the foil is handed over directly to
    // reach the check behind it. It is refused, and the delivery can still be saved without a
    // product.
    transfer->ChooseProduct(BeanWithId(CachedList<TProduct>(clkProducts), Foil));
    EXPECT_EQ(LastMessage(), S("Wybierz produkt, którego kod odpadu jest taki, jak kod karty ewidencji odpadu"));
    Search(transfer->DpuProducer->Search, S("Huta Szkła"));
    EXPECT_EQ(transfer->DpuProducer->NameLabel->text(), S("Huta Szkła Gniezno"));
    EXPECT_EQ(SaveMessage(*transfer), QString());
    EXPECT_EQ(receipt->Kpo().elements.back()->dpu_producer->Id, 300015);
    // The test never set this date: for a delivery of 13 April the editor itself filled in the
    // first day of that month.
    EXPECT_EQ(receipt->Kpo().elements.back()->dpu_bag_date.date(), QDate(2016, 4, 1)) << "as the editor proposed it";
}

// The chooser opens filtered to the card's code, but the filter can be cleared by the user, so the
// code is checked again when the product is taken.
TEST_F(TransferCards, AProductIsChosenOfTheCardsCodeOnly)
{
    StartIn(2017);
    TKeoElementReceivedFrame *editor = NewReceived(Card2017);
    ASSERT_NE(editor, nullptr);
    // The product list as the chooser, showing the card's code only.
    editor->ChooseProductBtn->click();
    auto *chooser = TopFrameAs<TProductListFrame>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->BeanGrid->FilterText(TProductListFrame::ColWasteCode), S("15 01 01"));
    // Row 0 stands for not found, as data rows begin at 1.
    EXPECT_EQ(GridRowOfId(*chooser->BeanGrid, 219022), 0) << "concrete is of another code";
    // Shown again, a product of another code is refused and the chooser stays.
    chooser->BeanGrid->SetFilterText(TProductListFrame::ColWasteCode, QString());
    chooser->ApplyFilter(TProductListFrame::ColWasteCode, QString());
    ClickRowOf(*chooser, 219022);
    chooser->ChoseProductBtn->click();
    EXPECT_EQ(LastMessage(), S("Wybierz produkt, którego kod odpadu jest taki, jak kod karty ewidencji odpadu"));
    EXPECT_EQ(TopFrameAs<TProductListFrame>(), chooser) << "the chooser stays";
    ClickRowOf(*chooser, Foil);
    chooser->ChoseProductBtn->click();
    // An accepted product closes the chooser and brings back the editor it was opened from; the
    // clear button appears only while there is a product to clear.
    EXPECT_EQ(TopFrameAs<TKeoElementReceivedFrame>(), editor);
    EXPECT_EQ(editor->FProductL->text(), S("Folia stretch"));
    EXPECT_FALSE(editor->ClearProduct->isHidden());
    editor->ClearProduct->click();
    EXPECT_EQ(editor->FProductL->text(), S("-"));
    EXPECT_TRUE(editor->ClearProduct->isHidden());
}

// Printing needs a stored card, a contractor and a carrier. The transfer has them all, the first
// receipt lacks the carrier, the second both.
TEST_F(TransferCards, TheCardIsPrintedOnceItHasAContractorAndACarrier)
{
    StartIn(2017);
    TKeoElementKpoFrame *transfer = NewTransfer(Card2017);
    ASSERT_NE(transfer, nullptr);
    EXPECT_FALSE(transfer->PrintKeoElement->isEnabled());
    FillTransfer(*transfer);
    EXPECT_EQ(SaveMessage(*transfer), QString());
    ASSERT_TRUE(transfer->PrintKeoElement->isEnabled());
    transfer->PrintKeoElement->click();
    EXPECT_EQ(printed, QStringList{S("PT/1")});
    Close(*transfer);

    TKeoElementReceivedFrame *receipt = NewReceived(Card2017);
    ASSERT_NE(receipt, nullptr);
    FillReceipt(*receipt);
    EXPECT_EQ(SaveMessage(*receipt), QString());
    receipt->PrintKeoElement->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać transportującego i zapisać kartę"));
    Close(*receipt);
    receipt = NewReceived(Card2017);
    ASSERT_NE(receipt, nullptr);
    // Filled by hand instead of through FillReceipt, so that no contractor is set. The message
    // names the contractor although the carrier is missing too, which shows the contractor is
    // checked first.
    receipt->FNumber->setText(S("PR/2"));
    receipt->FMass->setValue(1);
    Choose(receipt->FPurpose, 1);
    EXPECT_EQ(SaveMessage(*receipt), QString());
    receipt->PrintKeoElement->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać kontrahenta i zapisać kartę"));
    EXPECT_EQ(printed.size(), 1);
}

// Follows a receipt into its processing entry and back to the card's list, where the link between
// the two entries protects the receipt from deletion.
TEST_F(TransferCards, ADpuReceiptIsHandedToItsProcessing)
{
    StartIn(2016);
    TKeoElementReceivedFrame *receipt = NewReceived(Medical2016);
    ASSERT_NE(receipt, nullptr);
    FillReceipt(*receipt, 0.8);
    receipt->FDpuReceipt->click();
    EXPECT_FALSE(receipt->DpuProcessBtn->isHidden());
    EXPECT_FALSE(receipt->DpuProcessBtn->isEnabled()) << "not before the receipt is stored";
    EXPECT_EQ(SaveMessage(*receipt), QString());
    ASSERT_TRUE(receipt->DpuProcessBtn->isEnabled());
    // Copied now because the processing editor takes the receipt's place on the next click, while
    // the id is needed to the end of the test.
    const int id = receipt->Bean()->Id;
    receipt->DpuProcessBtn->click();
    // The processing editor in the receipt's place, with the received masses
    // and the next free batch.
    auto *processing = TopFrameAs<TKeoElementProcessingFrame>();
    ASSERT_NE(processing, nullptr);
    EXPECT_EQ(NumberEditValue(processing->FMass), 0.8);
    EXPECT_EQ(processing->FPartNr->text(), S("Partia 001"));
    EXPECT_EQ(processing->Kind(), 0);
    EXPECT_EQ(processing->Method(), 0);
    // Incinerated in the installation.
    Choose(processing->FProcessingType, 1);
    ChooseInCombo(processing->FPlant, S("Spalarnia"));
    // The combo is chosen by its full item text, so that text is first looked up by its beginning,
    // D10.
    ChooseInCombo(
        processing->FDisposedMethod,
        processing->FDisposedMethod->itemText(processing->FDisposedMethod->findText(S("D10"), Qt::MatchStartsWith)));
    EXPECT_EQ(SaveMessage(*processing), QString());
    const int made = processing->Bean()->Id;
    ASSERT_GT(made, 0);
    EXPECT_EQ(EntryText(made, S(R"("type" || '|' || "keo_id" || '|' || CAST("manage_mass" AS NUMERIC(9, 4)) || '|' || )"
                                R"("plant_id")")),
              S("3|%1|0.8000|216003").arg(Medical2016));
    // The receipt points to its processing entry, and this link is what the refused deletion at
    // the end rests on.
    EXPECT_EQ(EntryText(id, S(R"("cfsg_processing_element_id")")), QString::number(made));
    EXPECT_EQ(Toasts().last(), S("Pozycja została zapisana"));

    // The receipt is now held by its processing.
    Close(*processing);
    TKeoFrame *card = TopFrameAs<TKeoFrame>();
    ASSERT_NE(card, nullptr);
    EXPECT_GT(GridRowOfId(*card->KeoElementListGrid, made), 0);
    ClickEntry(*card, id);
    card->DeleteKeoElementBtn->click();
    EXPECT_EQ(LastMessage(), S("Nie można usunąć przyjęcia, dla którego jest przetworzenie"));
    // The refusal must leave the row unmarked as well; the message alone would not prove that.
    EXPECT_EQ(Deleted(S("keo_element"), id), 0);
}

// Goes through the company's own vehicles, a single outside carrier and a list of carriers on the
// same card, saving in between to see how each is stored.
TEST_F(TransferCards, TransportKindsKeepTheirCarriersAndVehicles)
{
    StartIn(2017);
    TKeoElementKpoFrame *editor = NewTransfer(Card2017);
    ASSERT_NE(editor, nullptr);
    FillTransfer(*editor);
    // Own vehicles chained with ";".
    editor->FOwnCarNumber->setEditText(S("PO 1111S;"));
    QStringList offered;
    for (int i = 0; i < editor->FOwnCarNumber->count(); ++i)
        offered << editor->FOwnCarNumber->itemText(i);
    // Each offer repeats what was typed and adds one vehicle, so picking one keeps the numbers
    // entered before the semicolon.
    EXPECT_EQ(offered, (QStringList{S("PO 1111S;PO 1111S"), S("PO 1111S;Hakowiec Scania(PO 2222S)")}));
    editor->FOwnCarNumber->setEditText(S("PO 1111S;Hakowiec Scania(PO 2222S)"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int kpo = editor->Bean()->kpo->Id;
    // Two forms are stored: the plain numbers joined with commas, with "Hakowiec Scania(PO 2222S)"
    // cut down to PO 2222S, and the text exactly as entered.
    EXPECT_EQ(KpoText(kpo, S(R"("transport_type" || '|' || "car_number" || '|' || "car_number_names")")),
              S("0|PO 1111S, PO 2222S|PO 1111S;Hakowiec Scania(PO 2222S)"));

    // Outside carriers: one in its panel, more in the grid.
    Choose(editor->FTransport, 2);
    // Visibility is asked in relation to the page, so the answer does not depend on which tab is
    // in front.
    EXPECT_TRUE(editor->ForeignTransportPanel->isVisibleTo(editor->ContrahentPage));
    Search(editor->FSearchTransport, S("TRANS-POL"));
    EXPECT_EQ(editor->FForeignContrahentL->text(), S("TRANS-POL"));
    editor->FForeignCarNumber->setEditText(S("PO 4521K"));
    editor->FMoreTransport->click();
    EXPECT_TRUE(editor->TransportGridPanel->isVisibleTo(editor->ContrahentPage));
    Search(editor->FSearchTransport, S("BUDMEX"));
    // The second carrier is row 1, and its vehicle sits in column 2 as a combo box placed in the
    // cell. The first carrier, entered in the single panel, has become row 0.
    auto *vehicle = qobject_cast<QComboBox *>(editor->TransportGrid->cellWidget(1, 2));
    ASSERT_NE(vehicle, nullptr);
    vehicle->setEditText(S("PZ 5050B"));
    EXPECT_EQ(editor->CarrierRows(), (QStringList{S("TRANS-POL|PO 4521K"), S("BUDMEX|PZ 5050B")}));
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("contrahent_id" || ':' || "car_number", ', ') FROM (SELECT * FROM )"
                              R"("contrah_to_kpo" WHERE "kpo_id"=%1 ORDER BY "contrahent_id" DESC))")
                                .arg(kpo)),
              S("300012:PO 4521K, 207050:PZ 5050B"));
    EXPECT_TRUE(editor->FMoreTransport->isHidden()) << "two carriers are a list";
    // A carrier removed from the list.
    editor->TransportGrid->selectRow(0);
    // selectRow marks the row but sends no click, so the signal a user's click would cause is
    // emitted by hand before the deletion.
    Q_EMIT editor->TransportGrid->cellClicked(0, 1);
    answers << mrYes;
    editor->DeleteTransportBtn->click();
    EXPECT_EQ(editor->CarrierRows(), QStringList{S("BUDMEX|PZ 5050B")});
}

} // namespace
