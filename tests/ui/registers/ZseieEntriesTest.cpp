// The ZSEiE line editor (95) and the ZSEiE receipt and transfer editors (138,
// 139 and their communal variants 69 and 289): what a line's warehouse lines
// are made with, the group and product, the mass as the sum of the lines, and
// what a communal card's entry starts with.
#include "ZseieScreenFixture.h"

#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "FramesUtils.h"
#include "ProductChooserUnit.h"
#include "ProductListUnit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Opens the editors of a receipt and a transfer, fills them and adds lines, then reads the outcome
// from the widgets, the bean and the committed rows. The communal editors need more help than the
// others: NewEntry and OpenEntry reach the ordinary ones through their card, while here the entry
// is built or loaded by hand and shown in a frame opened by its number.
class ZseieEntries : public ZseieScreenTest
{
protected:
    // The tests rely on its stored state: one line of group 2 with 0.6 Mg, and owner data type 0,
    // which differs from the 1 that a new communal receipt starts with.
    static constexpr int StoredCommunalReceipt = 261210;
    static constexpr int Fridge = 261021;         // "Lodówka", group 1 of 16 02 13*
    static constexpr int LooseEquipment = 261024; // a ZSEiE product without a code
    static constexpr int Casings = 261025;        // a product of 16 02 13* of no group
    static constexpr int CommunalScreen = 261023; // "Telewizor" of 20 01 35*

    // The communal card of 2018 with its entries, as its own card will read it.
    TKeoPtr CommunalKeoCard()
    {
        // A test that changes settings first has already started the program, so it is started
        // here only when no main form exists yet.
        if (!form)
            StartIn(2018);
        TKeoList cards;
        // The list is read afresh on each call, so two entries made in one test do not share a
        // card object. The entries come only with the content loaded below.
        DataDao()->GetKeoCards(*WorkingContext().CurrentDepartment, *WorkingContext().CurrentPeriod, true, 0, cards);
        const TKeoPtr card = BeanWithId(cards, CommunalCard);
        EXPECT_NE(card, nullptr);
        // EXPECT_NE records the failure but does not leave the method, so the null card has to be
        // guarded here and again by the caller.
        if (card)
            DataDao()->LoadKeoCardContent(card, true);
        return card;
    }
    // An entry of the communal card in panel 69 or 289 (the card's own
    // editors of a ZSEiE receipt and transfer): a new one as that card makes
    // it (a receipt's transfer card of kpo_origin 14, a transfer's of 13), or
    // a stored one read whole.
    template <class T> T *CommunalEntry(int frame, int type, int id = 0)
    {
        const TKeoPtr card = CommunalKeoCard();
        if (!card)
            return nullptr;
        TKeoElementPtr entry;
        // A non-zero id selects the stored entry and type is then ignored; with id 0 the entry is
        // made from type alone.
        if (id) {
            entry = BeanWithId(card->entries, id);
            EXPECT_NE(entry, nullptr) << id;
            if (!entry)
                return nullptr;
            // The entry found in the card is completed in place, so the editor gets the same
            // object that the card holds. Its details are loaded before its kpo is passed on to be
            // read.
            DataDao()->LoadKeoElementDetails(entry, true);
            DataDao()->GetKpo(entry->kpo);
        } else {
            // No id is given, as this entry has not been saved. The fields below are what the
            // editor would otherwise receive from the card's button.
            entry = std::make_shared<TKeoElement>();
            entry->keo = card;
            entry->type = type;
            entry->date = QDateTime(QDate(2018, 6, 3), QTime(8, 0));
            entry->purpose = -1;
            entry->kpo = std::make_shared<TKpo>();
            // Type 12 is the receipt and 13 the transfer, and three fields follow from it: 12
            // gives kpo_type 1, kpo_origin 14 and transport_type -1; 13 gives 0, 13 and 0. A new
            // kind would fall into the transfer's branch of each.
            entry->kpo->kpo_type = type == 12 ? 1 : 0;
            entry->kpo->kpo_origin = type == 12 ? 14 : 13;
            entry->kpo->zseie = true;
            entry->kpo->date = entry->kpo->signature_date = entry->date;
            entry->kpo->transport_type = type == 12 ? -1 : 0;
            // Department and period are taken from the card, so the kpo belongs to the same
            // register as the entry even if the working context differs.
            entry->kpo->department = card->department;
            entry->kpo->period = card->period;
        }
        // The frame has to be opened first: the editor is then looked up as the top frame, and
        // only an editor of the expected type is given the entry.
        MainServices().OpenChildFrame(frame);
        T *editor = TopFrameAs<T>();
        EXPECT_NE(editor, nullptr);
        if (editor)
            editor->ShowBean(entry);
        return editor;
    }
    template <class T> T *NewCommunalEntry(int frame, int type) { return CommunalEntry<T>(frame, type); }
    // The 0 passed as type is never read, because a stored entry brings its own.
    template <class T> T *OpenCommunalEntry(int frame, int id) { return CommunalEntry<T>(frame, 0, id); }

    static TProductPtr Product(int id) { return BeanWithId(CachedList<TProduct>(clkProducts), id); }
    // Fills in what a save needs besides the lines, for transfers as well as receipts. Tests call
    // it before a save so that a refusal can only come from what they examine.
    static void FillReceipt(TKeoElementWithKpoFrame &editor)
    {
        editor.FNumber->setText(S("ZS/1"));
        // Only editors derived from the receipt base have a purpose to choose, hence the cast; for
        // a transfer it yields null and the step is skipped.
        if (auto *received = dynamic_cast<TKeoElementReceivedBaseFrame *>(&editor))
            Choose(received->FPurpose, 0);
        Search(editor.FSearchContrahent, S("MPO Poznań"));
        // Transport is chosen for transfers only, the counterpart of the purpose above.
        if (!editor.Received)
            Choose(editor.FTransport, 0);
    }
};

} // namespace

// Runs the same steps for five editors that share the lines panel and line editor. What differs is
// the caption, the fields shown and the origin number written into the warehouse lines, so the
// table holds just these. A move is the one case that makes two warehouse lines, one leaving and
// one arriving.
TEST_F(ZseieEntries, EachOwnerGivesTheLineItsCaptionAndTheOriginsOfItsWarehouseLines)
{
    StartIn(2018);
    struct TCase
    {
        const char *name;
        // Kept as a function so that each editor is opened only when its turn comes. Opened while
        // the table is built, the five would lie over one another and the top frame would be wrong
        // for all but the last.
        std::function<TZseieLinesPanel *()> open;
        const char *caption;
        bool originShown;
        int sourceOrigin;
        int targetOrigin; // 0: no target warehouse offered
    };
    const TCase cases[] = {
        {"receipt",
         [this] {
             auto *e = NewEntry<TKeoElementReceivedZseieFrame>(Card2018, kebReceivedZseie);
             return e ? e->Zseie->Lines.get() : nullptr;
         },
         "Przyjęcie ZSEiE", true, 6, 0},
        {"transfer",
         [this] {
             auto *e = NewEntry<TKeoElementKpoZseieFrame>(Card2018, kebKpoZseie);
             return e ? e->Zseie->Lines.get() : nullptr;
         },
         "Przekazanie ZSEiE", true, 8, 0},
        {"communal receipt",
         [this] {
             auto *e = NewCommunalEntry<TKeoCommunalReceivedZseieFrame>(69, 12);
             return e ? e->Zseie->Lines.get() : nullptr;
         },
         "Przyjęcie ZSEiE komunalne", true, 38, 0},
        {"communal transfer",
         [this] {
             auto *e = NewCommunalEntry<TKeoElementCommunalKpoZseieFrame>(289, 13);
             return e ? e->Zseie->Lines.get() : nullptr;
         },
         "Przekazanie ZSEiE komunalne", true, 39, 0},
        {"move to another department",
         [this] {
             auto *e = NewEntry<TKeoElementDepMoveOutFrame>(Card2018, kebDepMove);
             // The cast gives both returns of the lambda one type; a bare nullptr would clash with
             // the panel pointer returned below and not compile.
             if (!e)
                 return static_cast<TZseieLinesPanel *>(nullptr);
             // The move is switched to ZSEiE and given its destination before the panel is handed
             // over, as the line editor then has to offer "Magazyn Września" as the target.
             e->FMovedToZseie->click();
             ChooseInCombo(e->FDepartment, S("Zakład Września"));
             return e->Lines.get();
         },
         "Przesunięcie między oddziałami", false, 11, 13},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TZseieLinesPanel *lines = c.open();
        ASSERT_NE(lines, nullptr);
        // Taken before the line editor opens over it, so that the entry's editor can be recognised
        // after the save and closed at the end of the round.
        TBaseFrame *owner = form->Navigator().TopFrame();
        TZseieEditFrame *editor = AddLine(*lines);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->LCaption->text(), S(c.caption));
        // The first button stands for its whole group: if it is not visible, the choice is not
        // offered.
        EXPECT_EQ(editor->FType->button(0)->isVisible(), c.originShown);
        EXPECT_FALSE(editor->FProceeding->button(0)->isVisible()) << "only an entry of a KEZSEiE card asks it";
        EXPECT_EQ(editor->StockToGB->isVisible(), c.targetOrigin != 0);
        ChooseGroup(*editor, S("2. Ekrany"));
        editor->FMass->setValue(0.5);
        // Only the move checks warehouse names in its row, so it picks one by name. The others
        // take the item at index 1, whatever it is called.
        ChooseInCombo(editor->FWarehouse, c.targetOrigin ? S("Magazyn ZSEiE") : editor->FWarehouse->itemText(1));
        if (c.targetOrigin)
            ChooseInCombo(editor->FWarehouseTo, S("Magazyn Września"));
        editor->SaveBeanBtn->click();
        // The return to the entry's editor shows that the line was accepted. A refusal would leave
        // the line editor on top, and its message is printed with the failure.
        ASSERT_EQ(form->Navigator().TopFrame(), owner) << LastMessage().toStdString();
        // A move's row has two more columns, the source and the target warehouse; the other owners
        // show just the group and the mass.
        ASSERT_EQ(lines->Rows(),
                  QStringList{c.targetOrigin ? S("2.|0,5000|Magazyn ZSEiE|Magazyn Września") : S("2.|0,5000")});
        const TZseieElementPtr line = lines->EntryLines()->back();
        EXPECT_LT(line->Id, 0) << "a new line waits for the entry's save with a temporary id";
        ASSERT_NE(line->warehouse_element, nullptr);
        EXPECT_EQ(line->warehouse_element->origin, c.sourceOrigin);
        EXPECT_DOUBLE_EQ(line->warehouse_element->mass, 0.5);
        if (c.targetOrigin) {
            ASSERT_NE(line->warehouse_element_to, nullptr);
            EXPECT_EQ(line->warehouse_element_to->origin, c.targetOrigin);
            EXPECT_EQ(line->warehouse_element_to->warehouse->Id, TargetWarehouse);
        } else {
            EXPECT_EQ(line->warehouse_element_to, nullptr);
        }
        // Closing the editor uncovers the card again, so the next case does not open its entry
        // over this one.
        Close(*owner);
    }
}

// Follows one line editor through product, group and clearing. The group has its own clear button
// only while no product is chosen, because a product brings its group along.
TEST_F(ZseieEntries, TheGroupComesWithTheProductAndStaysWhenTheProductIsCleared)
{
    auto *receipt = NewEntry<TKeoElementReceivedZseieFrame>(Card2018, kebReceivedZseie);
    ASSERT_NE(receipt, nullptr);
    TZseieEditFrame *editor = AddLine(*receipt->Zseie->Lines);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FZseieGroupLabel->text(), S("-"));
    EXPECT_TRUE(editor->ClearZseie->isHidden());

    Search(editor->FSearchProduct, S("Lodówka"));
    EXPECT_EQ(editor->FProductL->text(), S("Lodówka"));
    EXPECT_EQ(editor->FZseieGroupLabel->text(), S("1."));
    EXPECT_TRUE(editor->ClearZseie->isHidden()) << "the group goes with its product";
    EXPECT_FALSE(editor->ClearProduct->isHidden());
    // A real product asks for its warehouse.
    editor->FMass->setValue(0.3);
    // The mass was set to 0.3 so that the save gets past the mass check and reaches the question
    // about the warehouse.
    editor->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy wybrać magazyn"));

    editor->ClearProduct->click();
    EXPECT_EQ(editor->FProductL->text(), S("-"));
    EXPECT_EQ(editor->FZseieGroupLabel->text(), S("1.")) << "the product's group stays";
    EXPECT_FALSE(editor->ClearZseie->isHidden());
    // A group chosen over a product of another group takes the code's product.
    Search(editor->FSearchProduct, S("Lodówka"));
    // "Lodówka" is of group 1, so choosing group 3 cannot keep it and the product label falls back
    // to "-".
    ChooseGroup(*editor, S("3. Lampy"));
    EXPECT_EQ(editor->FZseieGroupLabel->text(), S("3."));
    EXPECT_EQ(editor->FProductL->text(), S("-"));
    editor->ClearZseie->click();
    EXPECT_EQ(editor->FZseieGroupLabel->text(), S("-"));
    // The mass is still 0.3 and neither group nor warehouse is chosen, so this message shows the
    // group being asked before the warehouse. With the mass set to 0 next, the mass message wins;
    // the order is mass, group, warehouse.
    editor->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Wybierz grupę i rodzaj ZSEiE"));
    editor->FMass->setValue(0);
    editor->SaveBeanBtn->click();
    EXPECT_EQ(LastMessage(), S("Masa musi być większa niż 0")) << "the mass is asked first";
}

// The choice is made without clicking in the list: the product is put in the shared slot and the
// callback is run, so the editor's own checks are tested even for products that the filter would
// hide.
TEST_F(ZseieEntries, TheProductChooserTakesAZseieProductOfTheLinesCodeOnly)
{
    auto *receipt = NewEntry<TKeoElementReceivedZseieFrame>(Card2018, kebReceivedZseie);
    ASSERT_NE(receipt, nullptr);
    TZseieEditFrame *editor = AddLine(*receipt->Zseie->Lines);
    ASSERT_NE(editor, nullptr);
    // The product list opens as the chooser; the editor hears the choice as the list tells it.
    editor->ChooseProductBtn->click();
    auto *chooser = dynamic_cast<TProductListFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(chooser, nullptr);
    // The filter is set by the line editor when it opens the chooser. The code comes from the
    // entry's card, here 16 02 13*.
    EXPECT_TRUE(ProductChooserFilter().only_zseie);
    ASSERT_NE(ProductChooserFilter().wastecode, nullptr);
    EXPECT_EQ(ProductChooserFilter().wastecode->code, S("16 02 13*"));
    // Each product misses a different condition: the first has the right code but no group, the
    // second is ZSEiE but has no code, the third has a code that is not the card's.
    const struct
    {
        int product;
        const char *refusal;
    } refused[] = {
        {Casings, "Wybierz produkt, który jest ZSEiE"},
        {LooseEquipment, "Wybierz produkt, dla którego określono kod odpadu"},
        {CommunalScreen, "Wybierz produkt, którego kod odpadu to 16 02 13*"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.product);
        // The slot has to be filled before the callback runs, as the callback takes no argument
        // and reads the product from there.
        ChosenProduct() = Product(r.product);
        ASSERT_NE(ChosenProduct(), nullptr);
        OnProductChosen()();
        EXPECT_EQ(LastMessage(), S(r.refusal));
        EXPECT_EQ(form->Navigator().TopFrame(), chooser) << "the chooser stays";
    }
    ChosenProduct() = Product(Fridge);
    OnProductChosen()();
    // The same editor object is on top again, so the chooser has closed and the product went into
    // the line being edited, not a new one.
    EXPECT_EQ(TopFrameAs<TZseieEditFrame>(), editor);
    EXPECT_EQ(editor->FProductL->text(), S("Lodówka"));
    EXPECT_EQ(editor->FZseieGroupLabel->text(), S("1."));
}

// Follows one sum, 0.5 + 0.25 = 0.75, from the grid to the labels, then to the entry, its kpo and
// the separate lines in the database. A transfer is then checked for the column its sum goes to.
TEST_F(ZseieEntries, TheEntrysMassIsTheSumOfItsLinesOnTheEntryAndItsCard)
{
    auto *receipt = NewEntry<TKeoElementReceivedZseieFrame>(Card2018, kebReceivedZseie);
    ASSERT_NE(receipt, nullptr);
    EXPECT_TRUE(receipt->FMass->isHidden()) << "the mass is not typed";
    FillReceipt(*receipt);
    AddConfirmedLine(*receipt->Zseie->Lines, S("1. Sprzęt"), 0.5);
    AddConfirmedLine(*receipt->Zseie->Lines, S("2. Ekrany"), 0.25);
    EXPECT_EQ(receipt->Zseie->Lines->Rows(), QStringList({"1.|0,5000", "2.|0,2500"}));
    EXPECT_EQ(receipt->FMassL->text(), S("0,7500"));
    EXPECT_EQ(receipt->Zseie->FZSEiEBilans->text(), S("0,7500 Mg"));
    // An empty text means that the save raised no message, so it went through without a refusal or
    // a question.
    EXPECT_EQ(SaveMessage(*receipt), QString());
    const int id = receipt->Bean()->Id;
    // The id is read after the save because only then is it the positive one of the stored row,
    // needed by the queries below.
    ASSERT_GT(id, 0);
    // The cast to four decimals gives the text a fixed form, so 0.75 reads 0.7500 and can be
    // compared exactly.
    EXPECT_EQ(EntryText(id, S(R"("type" || '|' || CAST("received_mass" AS NUMERIC(9, 4)))")), S("12|0.7500"));
    // The kpo made with the receipt carries the sum as well. Its kpo_origin is 3 here, where the
    // communal receipt's is 14.
    EXPECT_EQ(
        Committed(
            S(R"(SELECT CAST(k."mass" AS NUMERIC(9, 4)) || '|' || k."zseie" || '|' || k."kpo_origin" FROM "kpo" k )"
              R"(JOIN "keo_element" e ON e."kpo_id"=k."id" WHERE e."id"=%1)")
                .arg(id)),
        S("0.7500|-1|3"));
    // The inner select puts the lines in id order before LIST joins them, so they read in the
    // order they were added.
    EXPECT_EQ(Committed(S(R"(SELECT LIST("zseie_id" || ':' || CAST("mass" AS NUMERIC(9, 4)), ' ') FROM )"
                          R"((SELECT "zseie_id", "mass" FROM "zseie_element" WHERE "keo_element_id"=%1 ORDER BY "id"))")
                            .arg(id)),
              S("90115:0.5000 90116:0.2500"));
    // The card lists the entry with the sum.
    Close(*receipt);
    TKeoFrame *card = TopFrameAs<TKeoFrame>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(RowIds(*card).contains(id));

    // The transfer likewise, with no "Zwolniony ".
    auto *transfer = NewEntry<TKeoElementKpoZseieFrame>(Card2018, kebKpoZseie);
    ASSERT_NE(transfer, nullptr);
    EXPECT_TRUE(transfer->FNoObligation->isHidden());
    FillReceipt(*transfer);
    AddConfirmedLine(*transfer->Zseie->Lines, S("3. Lampy"), 0.125);
    EXPECT_EQ(SaveMessage(*transfer), QString());
    // A transfer's sum is stored in given_mass, a receipt's in received_mass; 0.125 reads 0.1250.
    EXPECT_EQ(EntryText(transfer->Bean()->Id, S(R"("type" || '|' || CAST("given_mass" AS NUMERIC(9, 4)))")),
              S("13|0.1250"));
}

// The same empty entry is saved under both values of KpoZeroMass: refused when it is off, stored
// when it is on.
TEST_F(ZseieEntries, AnEntryWithoutLinesHasNoMass)
{
    StartIn(2018);
    for (const bool zeroMass : {false, true}) {
        SCOPED_TRACE(zeroMass);
        // The setting is shared by the whole program and outlives the test, so the fixture's
        // TearDown turns it off again.
        Settings().KpoZeroMass = zeroMass;
        auto *receipt = NewEntry<TKeoElementReceivedZseieFrame>(Card2018, kebReceivedZseie);
        ASSERT_NE(receipt, nullptr);
        // Everything but the lines is filled in, so the missing mass is the only thing left for
        // the save to refuse.
        FillReceipt(*receipt);
        EXPECT_EQ(SaveMessage(*receipt), zeroMass ? QString() : S("Masa musi być większa niż 0"));
        Close(*receipt);
    }
}

// A line that was never saved leaves the bean at once, while a stored one stays in it, flagged,
// until the entry's save removes its row. Code that walks zseie_elements between the two must
// therefore expect deleted lines.
TEST_F(ZseieEntries, ADeletedLineLeavesTheEntryWithItsSave)
{
    auto *receipt = OpenEntry<TKeoElementReceivedZseieFrame>(Card2018, Receipt);
    ASSERT_NE(receipt, nullptr);
    TZseieLinesPanel &lines = *receipt->Zseie->Lines;
    EXPECT_EQ(lines.Rows(), QStringList({"1.|0,5000", "2.|0,2500"}));
    EXPECT_EQ(receipt->FMassL->text(), S("0,7500"));
    EXPECT_FALSE(receipt->SaveBeanBtn->property("glow").toBool() && receipt->Modified);

    // A line added since the last save goes at once.
    AddConfirmedLine(lines, S("3. Lampy"), 0.1);
    ASSERT_EQ(lines.Rows().size(), 3);
    // Selecting a row in code does not emit cellClicked, so the signal is sent by hand as a click
    // would. The answer is queued before the button is pressed, because the question is asked
    // during that click.
    const auto deleteRow = [&](int row) {
        lines.ZseieGrid->selectRow(row);
        Q_EMIT lines.ZseieGrid->cellClicked(row, 1);
        answers << mrYes;
        lines.DeleteZseieElementBtn->click();
    };
    // Rows count from 0, so 2 is the line just added.
    deleteRow(2);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć pozycję?"));
    EXPECT_EQ(receipt->Bean()->zseie_elements.size(), 2u);
    EXPECT_TRUE(Toasts().contains(S("Pozycja została usunięta")));

    // A stored one stays flagged until the save.
    deleteRow(0);
    // Grid and mass leave the flagged line out: 0.75 - 0.5 = 0.25. The bean still holds both,
    // which is why its size stays 2.
    EXPECT_EQ(lines.Rows(), QStringList({"2.|0,2500"}));
    EXPECT_EQ(receipt->FMassL->text(), S("0,2500"));
    ASSERT_EQ(receipt->Bean()->zseie_elements.size(), 2u);
    EXPECT_TRUE(receipt->Bean()->zseie_elements.front()->Deleted);
    EXPECT_TRUE(receipt->Modified);
    EXPECT_EQ(Committed(S(R"(SELECT COUNT(*) FROM "zseie_element" WHERE "keo_element_id"=%1)").arg(Receipt)), S("2"));
    // The deletion left no row selected, so a second click has nothing to delete and asks no
    // question. No answer is queued for it.
    lines.DeleteZseieElementBtn->click();
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć pozycję na liście"));

    EXPECT_EQ(SaveMessage(*receipt), QString());
    EXPECT_EQ(Committed(S(R"(SELECT LIST("id") FROM "zseie_element" WHERE "keo_element_id"=%1)").arg(Receipt)),
              S("261402"));
    EXPECT_EQ(Deleted(S("warehouse_document_element"), 261501), -1) << "the deleted line's warehouse line goes";
    EXPECT_EQ(EntryText(Receipt, S(R"(CAST("received_mass" AS NUMERIC(9, 4)))")), S("0.2500"));
    // The save also drops the flagged line from the bean, so the open editor agrees with the
    // database and a further save would not meet it again.
    EXPECT_EQ(receipt->Bean()->zseie_elements.size(), 1u);
}

// The commune's setting is a starting value only: it fills a new entry, gives way to the user's
// choice and does not touch what a stored entry holds.
TEST_F(ZseieEntries, ACommunalEntryStartsWithItsCommunesOwnerDataType)
{
    // The commune's setting: receipts with the commune's data (1), the
    // communal card's transfers with the firm's and the commune's (2).
    auto *receipt = NewCommunalEntry<TKeoCommunalReceivedZseieFrame>(69, 12);
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(CheckedIndex(receipt->FOwnerDataType), 1);
    EXPECT_TRUE(receipt->FReceipt->isHidden());
    Close(*receipt);
    auto *transfer = NewCommunalEntry<TKeoElementCommunalKpoZseieFrame>(289, 13);
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(CheckedIndex(transfer->FOwnerDataType), 2);
    // Both are moved away from their starting state so that the stored text "1|0" can only come
    // from the choice; the commune's own setting would have given 2 at the end.
    Choose(transfer->FCommuneKind, 1);
    Choose(transfer->FOwnerDataType, 0);
    FillReceipt(*transfer);
    AddConfirmedLine(*transfer->Zseie->Lines, S("2. Ekrany"), 0.2);
    EXPECT_EQ(SaveMessage(*transfer), QString());
    EXPECT_EQ(Committed(S(R"(SELECT e."commune_kind" || '|' || k."owner_data_type" FROM "keo_element" e )"
                          R"(JOIN "kpo" k ON k."id"=e."kpo_id" WHERE e."id"=%1)")
                            .arg(transfer->Bean()->Id)),
              S("1|0"));
    Close(*transfer);

    // A stored receipt shows what it was stored with.
    receipt = OpenCommunalEntry<TKeoCommunalReceivedZseieFrame>(69, StoredCommunalReceipt);
    ASSERT_NE(receipt, nullptr);
    // A new receipt of this commune would show 1, so the 0 proves that the stored value is not
    // overwritten on opening.
    EXPECT_EQ(CheckedIndex(receipt->FOwnerDataType), 0);
    EXPECT_EQ(receipt->Zseie->Lines->Rows(), QStringList({"2.|0,6000"}));
    // Checked before the choice as well, so that the change reported afterwards can only come from
    // the choice.
    EXPECT_FALSE(receipt->HasChanges());
    Choose(receipt->FOwnerDataType, 1);
    EXPECT_TRUE(receipt->HasChanges());
}

// With KpoForeignNumber on and the number left empty, the save itself makes the number: here
// ZSEiE, 1 and the year 2018.
TEST_F(ZseieEntries, ACommunalReceiptIsNumberedByItsCommunesPattern)
{
    StartIn(2018);
    Settings().KpoForeignNumber = true;
    auto *receipt = NewCommunalEntry<TKeoCommunalReceivedZseieFrame>(69, 12);
    ASSERT_NE(receipt, nullptr);
    FillReceipt(*receipt);
    // FillReceipt has typed "ZS/1"; it is cleared here because the test needs the save to meet an
    // empty number.
    receipt->FNumber->clear();
    AddConfirmedLine(*receipt->Zseie->Lines, S("2. Ekrany"), 0.2);
    EXPECT_EQ(SaveMessage(*receipt), QString());
    EXPECT_EQ(receipt->Kpo().number.text(), S("ZSEiE/1/2018"));
    // TearDown resets this too, which covers the case of an assertion leaving the test early.
    Settings().KpoForeignNumber = false;
}
