// The carrier's own transfer cards: the list (panel 14) opened from
// "Ewidencja" -> "Transport odpadów", the card editor (panel 103) with its
// partial transfers (panel 83), and the print selection (panel 104).
#include "LocalKpoFixture.h"

#include "BeanGridUnit.h"
#include "BeansTransfers.h"
#include "KpoEntryParts.h"
#include "KpoTransportPDFExportUnit.h"
#include "KpoTransportUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// Fixture for the carrier's cards. List() starts the form and opens the list, NewCard() and
// OpenCard() go on from there to the card editor, and the tests then save through SaveMessage,
// where an empty text means the save went through, and compare the screen with the rows committed
// to the database.
class KpoTransport : public LocalKpoTest
{
protected:
    TKpoTransportListFrame *List()
    {
        // The form is started once in a test. A later call, such as the second NewCard() of the
        // numbering test, opens the list again in the running form and so keeps what was done
        // before.
        if (!form)
            StartIn(2017);
        return OpenTransportList();
    }
    // A new card of the code through "Dodaj" and the waste-code chooser.
    TKpoTransportFrame *NewCard(const QString &code = S("15 01 01"))
    {
        TKpoTransportListFrame *list = List();
        // An EXPECT with an early return stands here because the ASSERT macros return without a
        // value and cannot be used in a method that returns a pointer. The caller asserts on the
        // null.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        // "Dodaj" leads to the waste-code chooser and ChooseCode answers it. The result is null
        // when the editor did not open, for example when the chooser stays on top after a group
        // such as "15 01".
        list->AddBeanBtn->click();
        ChooseCode(code);
        return TopFrameAs<TKpoTransportFrame>();
    }
    // A stored card opened with "Edytuj".
    TKpoTransportFrame *OpenCard(int id)
    {
        TKpoTransportListFrame *list = List();
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        // "Edytuj" works on the selected row, so the click on the row has to come first.
        ClickRowOf(*list, id);
        list->EditBeanBtn->click();
        return TopFrameAs<TKpoTransportFrame>();
    }
    // What a card needs besides its number: both contractors and a mass.
    static void FillParties(TKpoTransportFrame &editor, double mass = 1.5)
    {
        // Part of a contractor's name is enough to find it. After a save these two read back as
        // producer 300011 and receiver 300010.
        Search(editor.Producer->Search, S("EKO-SORT"));
        Search(editor.Receiver->Search, S("MPO Poznań"));
        editor.FMass->setValue(mass);
    }
    // Counts the committed rows that belong to a card, so changes still waiting in an editor do
    // not show. The table must have a "kpo_id" column, as "kpo_element" and "contrah_to_kpo" do.
    qint64 Rows(const QString &table, int kpo)
    {
        return CommittedText(S(R"(SELECT COUNT(*) FROM "%1" WHERE "kpo_id"=%2)").arg(table).arg(kpo)).toLongLong();
    }
    static QStringList ComboItems(const QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};

TEST_F(KpoTransport, TheListShowsTheCarriersCardsWithTheirParties)
{
    TKpoTransportListFrame *list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ShownIds(*list), (QList<int>{Carrier1, Carrier2, Carrier3}));
    const TBeanGridModel &model = *list->BeanGrid->Model;
    // The row is looked up by id, so the cell checks hold in any sorting. A monthly card shows its
    // month in column 1, and its mass of 1,1000 in column 4 is the sum of its transfers, 0,4000
    // and 0,7000.
    const int monthly = model.ShownRowOfId(Carrier2);
    EXPECT_EQ(model.CellText(monthly, 1), "marzec");
    EXPECT_EQ(model.CellText(monthly, 4), "1,1000");
    EXPECT_EQ(model.CellText(monthly, 5), "MPO Poznań");
    EXPECT_EQ(model.CellText(monthly, 6), "EKO-SORT");
    // A chapter or group starts no card.
    list->AddBeanBtn->click();
    ChooseCode(S("15 01"));
    EXPECT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
}

TEST_F(KpoTransport, ANewCardTakesTheNextNumberOfItsKindOrTheFreshOneWhenTakenMeanwhile)
{
    TKpoTransportFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), "Nowa karta");
    // The number field is left empty here; the number is given during the save.
    EXPECT_EQ(editor->FNumber->placeholderText(), "{automatyczne}");
    EXPECT_FALSE(editor->PrintBtn->isEnabled());
    FillParties(*editor);
    EXPECT_EQ(SaveMessage(*editor), QString());
    const int first = editor->Bean()->Id;
    ASSERT_GT(first, 0);
    // The number is built of the running number, the code without its spaces and the year: the
    // first card of 15 01 01 in 2017 becomes 1/150101/2017.
    EXPECT_EQ(KpoText(first, S(R"("number" || '|' || "kpo_type" || '|' || "producer_id" || '|' || "receiver_id")")),
              "1/150101/2017|2|300011|300010");
    EXPECT_EQ(editor->TitleLabel->text(), "1/150101/2017");
    EXPECT_EQ(Toasts().last(), "Pozycja została zapisana");
    EXPECT_TRUE(editor->PrintBtn->isEnabled());
    // The button's glowStyle is 2 while the stored card matches the editor and 1 once a change
    // waits to be saved, as the printing test shows.
    EXPECT_EQ(editor->PrintBtn->property("glowStyle").toInt(), 2);
    Close(*editor);
    auto *list = TopFrameAs<TKpoTransportListFrame>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(ShownIds(*list).contains(first));

    // The first card took number 1 and the one stored here from outside this form takes 2, so the
    // next card saved has to read 3/150101/2017 both on the screen and in the database.
    AnotherWorkstationNumbersFirst();
    editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillParties(*editor);
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(editor->FNumber->text(), "3/150101/2017") << "number 2 was taken meanwhile";
    EXPECT_EQ(KpoText(editor->Bean()->Id, S(R"("number")")), "3/150101/2017");
    // A later save is a change.
    editor->FMass->setValue(2);
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(Toasts().last(), "Zmiany zostały zapisane");
}

TEST_F(KpoTransport, TheChecksRefuseInTheirOrder)
{
    TKpoTransportFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    // Each step mends only what was refused last, so the next message shows which check follows:
    // mass, producer, receiver, carrier, number. Filling two fields at once would hide the order.
    EXPECT_EQ(SaveMessage(*editor), "Masa musi być większa niż 0");
    editor->FMass->setValue(1);
    EXPECT_EQ(SaveMessage(*editor), "Należy wybrać kontrahenta, od którego wykonywany jest transport");
    Search(editor->Producer->Search, S("EKO-SORT"));
    EXPECT_EQ(SaveMessage(*editor), "Należy wybrać kontrahenta, do którego wykonywany jest transport");
    Search(editor->Receiver->Search, S("MPO Poznań"));
    // Type 1 is transport by an outside carrier, which has to be named. Going back to type 0 below
    // lifts that demand and lets the number check be reached.
    Choose(editor->FTransportType, 1);
    EXPECT_EQ(SaveMessage(*editor), "Należy wybrać kontrahenta, który wykonuje transport");
    Choose(editor->FTransportType, 0);
    // Blanks are not the same as an untouched field: a new card with nothing entered gets an
    // automatic number, while one with only spaces is refused.
    editor->FNumber->setText(S("   "));
    EXPECT_EQ(SaveMessage(*editor), "Należy wpisać numer karty");
    editor->FNumber->setText(S("T/9/2017"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    // A stored card keeps a number.
    editor->FNumber->clear();
    EXPECT_EQ(SaveMessage(*editor), "Należy wpisać numer karty");
    EXPECT_EQ(KpoText(editor->Bean()->Id, S(R"("number")")), "T/9/2017");
}

TEST_F(KpoTransport, AMonthlyCardWithoutTransfersIsRefusedUnlessZeroMassesAreAllowed)
{
    TKpoTransportFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    FillParties(*editor, 2);
    // The mass of 2 entered before is dropped: a monthly card adds up its transfers, and with none
    // the sum is 0.
    editor->FMonthly->click();
    // isHidden is asked and not isVisible, since isVisible also depends on whether the parent
    // widgets are shown.
    EXPECT_TRUE(editor->FMass->isHidden());
    EXPECT_FALSE(editor->FMassL->isHidden());
    EXPECT_EQ(editor->FMass->value(), 0.0) << "the mass is the transfers' sum";
    EXPECT_EQ(SaveMessage(*editor), "Masa musi być większa niż 0");
    // The same editor is saved again without being opened anew, so the setting has to be read at
    // the time of the save.
    Settings().KpoZeroMass = true;
    EXPECT_EQ(SaveMessage(*editor), QString());
    // The flag is stored as -1 when set. The month is compared with the combo's own text, so the
    // test does not depend on which month stands there.
    EXPECT_EQ(KpoText(editor->Bean()->Id, S(R"("monthly" || '|' || "month")")),
              S("-1|%1").arg(editor->FMonth->currentText()));
    EXPECT_EQ(KpoText(editor->Bean()->Id, S(R"("mass")")).toDouble(), 0.0);
}

TEST_F(KpoTransport, TransfersOfAnotherMonthAreRefusedAndASingleCardLosesItsTransfers)
{
    TKpoTransportFrame *editor = OpenCard(Carrier2);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FMonthly->isChecked());
    EXPECT_EQ(editor->FMonth->currentText(), "marzec");
    EXPECT_EQ(editor->PartialTransferRows(), (QStringList{S("07.03.2017|0,4000"), S("21.03.2017|0,7000")}));
    // 0,4000 and 0,7000 give 1,1000.
    EXPECT_EQ(editor->FMassL->text(), "1,1000");
    EXPECT_EQ(editor->Carrier->Id, 300012);

    editor->AddKpoMassBtn->click();
    auto *transfer = TopFrameAs<TKpoEditMassFrame>();
    ASSERT_NE(transfer, nullptr);
    EXPECT_TRUE(transfer->StockPanel->isHidden()) << "no warehouse on a carrier's card";
    EXPECT_EQ(ComboItems(transfer->FCarNumber), QStringList{S("PO 4521K")}) << "the carrier's vehicles";
    // A date in April on a card of March. The transfer's own editor accepts it and the total grows
    // from 1,1000 to 1,3000; the refusal comes only when the card is saved, so the database still
    // holds two transfers.
    transfer->FDate->setDate(QDate(2017, 4, 3));
    transfer->FMass->setValue(0.2);
    transfer->SaveBeanBtn->click();
    // Compared by pointer: the card's editor below must be the same one, with its unsaved state
    // kept.
    ASSERT_EQ(TopFrameAs<TKpoTransportFrame>(), editor);
    EXPECT_EQ(editor->FMassL->text(), "1,3000");
    EXPECT_EQ(SaveMessage(*editor), "Daty na KPO muszą być z tego samego miesiąca");
    EXPECT_EQ(Rows(S("kpo_element"), Carrier2), 2);

    // Single again: the transfers go with the save.
    editor->FMonthly->click();
    EXPECT_FALSE(editor->FMass->isHidden());
    editor->FDate->setDate(QDate(2017, 3, 15));
    editor->FMass->setValue(1.1);
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(Rows(S("kpo_element"), Carrier2), 0);
    EXPECT_EQ(KpoText(Carrier2, S(R"("monthly" || '|' || "month")")), "0|");
    // Compared as floating-point numbers, since 1.1 has no exact binary form.
    EXPECT_DOUBLE_EQ(KpoText(Carrier2, S(R"("mass")")).toDouble(), 1.1);
}

TEST_F(KpoTransport, AnOutsideCarrierMustBeNamedAndOwnTransportDropsTheCarriers)
{
    TKpoTransportFrame *editor = OpenCard(Carrier2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Rows(S("contrah_to_kpo"), Carrier2), 1);
    // Type 0 is the company's own transport: the carrier search goes away, the company is named
    // and its vehicles are offered. The stored carrier stays until the save, which deletes its
    // row.
    Choose(editor->FTransportType, 0);
    EXPECT_TRUE(editor->FSearchTransporter->isHidden());
    EXPECT_EQ(editor->FTransport->text(), "EKO-TRANS");
    EXPECT_EQ(ComboItems(editor->FOwnCarNumber), (QStringList{S("PO 5151K"), S("PO 6262K")}));
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(Rows(S("contrah_to_kpo"), Carrier2), 0);
    EXPECT_EQ(KpoText(Carrier2, S(R"("transport_type")")), "0");

    // Back to an outside carrier. The earlier one was dropped by the save, so it is searched for
    // anew and stored as one row again.
    Choose(editor->FTransportType, 1);
    EXPECT_FALSE(editor->FSearchTransporter->isHidden());
    Search(editor->FSearchTransporter, S("TRANS-POL"));
    EXPECT_EQ(editor->FTransport->text(), "TRANS-POL");
    EXPECT_EQ(SaveMessage(*editor), QString());
    EXPECT_EQ(CommittedText(S(R"(SELECT "contrahent_id" FROM "contrah_to_kpo" WHERE "kpo_id"=%1)").arg(Carrier2)),
              "300012");
}

TEST_F(KpoTransport, PrintingWaitsForTheFirstSave)
{
    TKpoTransportFrame *editor = NewCard();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->PrintBtn->isEnabled());
    // The handler is called directly because click() does nothing on a disabled button. This
    // reaches the handler's own check, which gives the message and prints nothing.
    editor->PrintBtnClick();
    EXPECT_EQ(LastMessage(), "Przed wydrukowaniem nowej karty należy ją zapisać.");
    EXPECT_TRUE(prints.empty());
    FillParties(*editor);
    editor->FNumber->setText(S("T/P/2017"));
    EXPECT_EQ(SaveMessage(*editor), QString());
    editor->PrintBtn->click();
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints.front().numbers, QStringList{S("T/P/2017")});
    EXPECT_TRUE(prints.front().transport);
    // A change not saved: the printout is of the stored card.
    editor->FMass->setValue(4);
    EXPECT_EQ(editor->PrintBtn->property("glowStyle").toInt(), 1);
}

TEST_F(KpoTransport, ADeletionAsksWithTheCardsNumber)
{
    TKpoTransportListFrame *list = List();
    ASSERT_NE(list, nullptr);
    ClickRowOf(*list, Carrier3);
    // The answer is queued before the click, as the question is asked and answered while the click
    // is handled. After mrNo the deletion mark stays 0, after mrYes it becomes -1.
    answers << mrNo;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Czy na pewno usunąć KPO <sel>T/3/2017</sel>?");
    EXPECT_EQ(KpoDeleted(Carrier3), "0");
    answers << mrYes;
    list->DeleteBeanBtn->click();
    EXPECT_EQ(KpoDeleted(Carrier3), "-1");
    EXPECT_EQ(Toasts().last(), "KPO została usunięta");
    EXPECT_EQ(ShownIds(*list), (QList<int>{Carrier1, Carrier2}));
    // The deleted card leaves no row selected, so the next click asks for a selection and needs no
    // queued answer.
    list->DeleteBeanBtn->click();
    EXPECT_EQ(LastMessage(), "Należy zaznaczyć KPO na liście");
}

TEST_F(KpoTransport, TheSelectionPrintsOrSavesTheTickedCards)
{
    TKpoTransportListFrame *list = List();
    ASSERT_NE(list, nullptr);
    list->KpoPrintAllBtn->click();
    auto *selection = TopFrameAs<TKpoTransportPDFExportFrame>();
    ASSERT_NE(selection, nullptr);
    // The column stays in the grid with a width of 0; column 4 is where the carrier's list shows
    // the mass.
    EXPECT_EQ(selection->BeanGrid->ColumnWidth(4), 0) << "the mass is not shown";
    // Both buttons refuse while nothing is ticked, and nothing reaches the prints.
    selection->PrintAllBtn->click();
    EXPECT_EQ(LastMessage(), "Nie wybrano żadnych kart");
    selection->SaveAllBtn->click();
    EXPECT_EQ(LastMessage(), "Nie wybrano żadnych kart");
    EXPECT_TRUE(prints.empty());

    // The header's box ticks every card shown, and again unticks them.
    selection->BeanGridHeaderClickCell(selection->SelectionColumn);
    for (const TKpoPtr &card : selection->Beans)
        EXPECT_TRUE(card->Selected) << card->number.text().toStdString();
    selection->PrintAllBtn->click();
    // Printing joins the three ticked cards into one print.
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints.front().numbers.size(), 3);
    EXPECT_TRUE(prints.front().transport);

    // The earlier print is cleared so that the count below is of the saving alone. The ticks have
    // outlasted the printing, so saving takes the same three cards, now as one print and one file
    // for each.
    prints.clear();
    selection->SaveAllBtn->click();
    ASSERT_EQ(prints.size(), 3u);
    QStringList files;
    for (const TPrint &print : prints)
        files << print.file;
    // A file is named after the card's number with blanks for the slashes, which cannot stand in a
    // file name: T/3/2017 gives "kpo T 3 2017.pdf". The folder ends with the year.
    EXPECT_EQ(files, (QStringList{S("/tmp/kpo/2017/kpo T 1 2017.pdf"), S("/tmp/kpo/2017/kpo T 2 2017.pdf"),
                                  S("/tmp/kpo/2017/kpo T 3 2017.pdf")}));
    EXPECT_EQ(LastMessage(), "Zapisano 3 karty w folderze /tmp/kpo/2017");

    // The cards were still ticked after saving, so this click clears them all.
    selection->BeanGridHeaderClickCell(selection->SelectionColumn);
    for (const TKpoPtr &card : selection->Beans)
        EXPECT_FALSE(card->Selected);
    selection->CloseBtn->click();
    EXPECT_EQ(TopFrameAs<TKpoTransportListFrame>(), list);
}

} // namespace
