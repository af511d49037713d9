// "Ewidencja" -> "DPR/DPO" in "Sortownia Swarzędz": a DPO of the 2018 form
// (2019) made from the received transfer cards of a quarter, its lines given
// their kinds in the line editor, totalled and numbered at the save; a DPR
// line of group 19 that needs the packaging code it came from; a document of
// the 2015 form and one of the product form (2017) in kilograms; one of the
// older form (2013) with a packaging and a product line.
#include "../fees/FeeScreenFixture.h"

#include "../UserInput.h"
#include "../communal/PreviewTexts.h"
#include "BeansCatalogues.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "Dpo15Unit.h"
#include "Dpo18Unit.h"
#include "DpoBFUnit.h"
#include "DpoListUnit.h"
#include "LookupEditUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Drives the packaging document editors through mouse clicks and typed keys, then compares grids,
// messages and committed rows with worked figures. A test inserts any received cards it needs,
// starts the program in a year, opens a new document from the menu, adds lines from cards or
// through the code chooser, completes them in the line editor and, in most tests, saves. Helpers
// act on whichever frame is on top, so the order of clicks matters and a pointer to a line editor
// is fetched anew after each opening. Contractor 300010 owns the inserted cards, and the tests
// reach them by choosing "MPO Poznań".
class DpoEditorsScreen : public FeeScreenTest
{
protected:
    // Received cards of "MPO Poznań" in the third quarter of 2019.
    void AddReceivedCard(int id, const char *date, const char *code, const char *mass, int year = 2019)
    {
        // The row is built by INSERT ... SELECT, so the waste code must exist in the catalogue: an
        // unknown code selects nothing and inserts no card, without an SQL error. The mass is
        // spliced in unquoted, hence a decimal point as in 1.5. The period follows the year
        // argument and not the date, so a card dated outside 2019 needs its year passed as well.
        Execute({S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "wastecode_id", "kpo_type", )"
                   R"("kpo_origin", "contrahent_id", "mass", "date", "signature_date", "transport_type", "receipt", )"
                   R"("deleted") SELECT %1, 'KPO/%1', %2, %3, "id", 1, 0, 300010, %4, '%5', '%5', 0, -1, 0 )"
                   R"(FROM "wastecode" WHERE "code"='%6')")
                     .arg(id)
                     .arg(Department)
                     .arg(PeriodId(year))
                     .arg(S(mass), S(date), S(code))});
    }
    // Returns null when the menu or list cannot be reached, so callers assert on the result before
    // using it. The template argument is not passed to the program; it just names the frame type
    // expected on top for the year started and the button clicked.
    template <class Editor = TDpo18Frame> Editor *OpenNewDocument(bool products = false)
    {
        auto *menu = dynamic_cast<TDpoListMenuFrame *>(OpenFromMenu(S("Ewidencja"), S("DPR/DPO")));
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer; the null checks do the stopping instead.
        EXPECT_NE(menu, nullptr);
        auto *list = menu ? dynamic_cast<TDpoListFrame *>(menu->MadePageFrame(0)) : nullptr;
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        QTest::mouseClick(products ? list->AddDpoProductBtn : list->AddDpoPackageBtn, Qt::LeftButton);
        return TopFrameAs<Editor>();
    }
    // The index is the button's place in the group's list, counted from 0, and not its id. The
    // click lands 8 pixels from the left edge, on the indicator, because the middle of a stretched
    // radio button can lie beyond its label, where Qt ignores the click.
    static void ClickRadio(QButtonGroup *group, int index)
    {
        QAbstractButton *button = group->buttons().at(index);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // Selecting the whole text first makes the typed digits replace the old value instead of being
    // inserted into it. The tests type whole numbers, so the decimal separator of the locale plays
    // no part.
    static void TypeMass(QDoubleSpinBox *spin, const QString &text)
    {
        QTest::mouseClick(spin, Qt::LeftButton);
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }
    // Gives one string for each shown row, in the order shown: waste code, then mass if asked for,
    // then card number. The mass argument works as a switch, since any nonzero value reads column
    // 3. With 3 a row reads "15 01 02 1500 KPO/283021", with 0 "15 01 02 KPO/283021".
    static QStringList OfferRows(const TDpoDocumentFrame &editor, int massColumn = 0)
    {
        QStringList rows;
        const TBeanGridModel &model = *editor.KpoAvaiableGrid->Model;
        for (int row = 0; row < model.ShownCount(); ++row)
            rows << model.CellText(row, 2) + S(" ") + (massColumn ? model.CellText(row, 3) + S(" ") : QString()) +
                        model.CellText(row, 4);
        return rows;
    }
    // The row counts from the top of the view, as in OfferRows, and column 5 holds the tick. The
    // cell's rectangle is in viewport coordinates, so the click must go to the viewport and not to
    // the table view itself.
    static void ClickOfferTick(TDpoDocumentFrame &editor, int row)
    {
        QTableView *view = editor.KpoAvaiableGrid->View;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 5)).center());
    }
    // A cell that was never filled has no item, and a null QString compares equal to an empty one.
    // Comparing with QString() therefore accepts both a missing item and a blank text.
    static QString SummaryCell(QTableWidget *table, int row, int column)
    {
        QTableWidgetItem *item = table->item(row, column);
        return item ? item->text() : QString();
    }
    // May be called again while the chooser stays open after a refusal, because it clears the
    // earlier code first. A failed assertion leaves just this helper, so callers check the frame
    // on top afterwards.
    void ChooseCode(const QString &code)
    {
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        ASSERT_NE(chooser, nullptr);
        // The filter is a masked box: the digits are typed from its start.
        QTest::mouseClick(chooser->WasteCodeFilter, Qt::LeftButton);
        // The click puts the cursor wherever it landed inside the mask, so after clearing it is
        // moved to the start; otherwise the first digit could go into a middle position. The
        // blanks are dropped from a copy of the code, and "15 01 02" is typed as 150102.
        chooser->WasteCodeFilter->selectAll();
        QTest::keyClick(chooser->WasteCodeFilter, Qt::Key_Delete);
        chooser->WasteCodeFilter->home(false);
        QTest::keyClicks(chooser->WasteCodeFilter, QString(code).remove(QLatin1Char(' ')));
        QTest::mouseClick(chooser->SelectWasteCodeButton, Qt::LeftButton);
    }
};

} // namespace

// Four cards test the offer: one falls outside the quarter and one is held by another document,
// which leaves two. One of these is carried through the line editor, the save, the preview and the
// removal, while the other must stay on offer throughout.
TEST_F(DpoEditorsScreen, DpoFromTheQuartersCardsTotalledAndNumbered)
{
    AddReceivedCard(283011, "2019-07-10", "15 01 02", "1.5");
    AddReceivedCard(283012, "2019-08-20", "15 01 01", "0.75");
    AddReceivedCard(283013, "2019-09-05", "15 01 01", "2");
    AddReceivedCard(283014, "2019-10-02", "15 01 01", "3"); // the fourth quarter
    StartIn(2019);
    // The third card is on another live document already.
    {
        // This document serves two checks. Its line holds card 283013, which must drop out of the
        // offer, and its number and kind 1 must collide with the number typed later. Kind 1 is
        // what the first radio button stores, so both documents are of one kind.
        auto other = std::make_shared<TDpo>();
        other->dpo_number = S("DPO/9/2019");
        other->kind = 1;
        other->document_version = 3;
        other->quarter = 2;
        auto line = std::make_shared<TDpoElement>();
        line->wastecode = CachedWasteCodeList().front();
        line->kpo = std::make_shared<TKpo>();
        line->kpo->Id = 283013;
        line->received_mass = 2;
        other->elements.push_back(line);
        DpoBFInstance()->StoreDpo(other);
    }
    TDpo18Frame *editor = OpenNewDocument();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Dokument potwierdzający odzysk i recykling"));
    // No kind yet: no number, no summary page, no print button, no line.
    EXPECT_FALSE(editor->FDpoNumber->isVisibleTo(editor));
    // isVisibleTo asks whether the control would show if the editor did, so the result does not
    // depend on the window being on screen.
    EXPECT_FALSE(editor->FDprNumber->isVisibleTo(editor));
    EXPECT_FALSE(editor->Pager->isTabVisible(1));
    EXPECT_FALSE(editor->Pager->isTabVisible(2));
    EXPECT_FALSE(editor->PrintDpoBtn->isVisibleTo(editor));
    QTest::mouseClick(editor->DpoElementGrid->AddBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać rodzaj dokumentu"));
    QTest::mouseClick(editor->AddToListBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać rodzaj dokumentu"));

    ClickRadio(editor->FKind, 0);
    EXPECT_TRUE(editor->FDpoNumber->isVisibleTo(editor));
    EXPECT_EQ(editor->FDpoNumber->placeholderText(), S("{automatyczne}"));
    EXPECT_TRUE(editor->Pager->isTabVisible(1));
    EXPECT_FALSE(editor->Pager->isTabVisible(2));
    EXPECT_TRUE(editor->PrintDpoBtn->isVisibleTo(editor));
    // Printing shows as soon as the document is a DPO but stays disabled until a save has
    // succeeded, which is checked further down.
    EXPECT_FALSE(editor->PrintDpoBtn->isEnabled());
    // Quarters count from 0, so index 2 is July to September: the cards of July and August qualify
    // and the one of 2 October does not. The saved row below holds the same 2.
    ClickRadio(editor->FQuarter, 2);
    // The contractor fills the received-from filter: the quarter's cards not on another document.
    ChooseInLookup(editor->FSearchContrahent, S("MPO Poz"), S("MPO Poznań"), TListChoice::DownReturn);
    EXPECT_EQ(editor->FContrahent->NameEdit->text(), S("MPO Poznań"));
    EXPECT_EQ(editor->FReceivedFrom->NameEdit->text(), S("MPO Poznań"));
    EXPECT_EQ(OfferRows(*editor), QStringList({S("15 01 02 KPO/283011"), S("15 01 01 KPO/283012")}));

    ClickOfferTick(*editor, 0);
    QTest::mouseClick(editor->AddToListBtn, Qt::LeftButton);
    EXPECT_EQ(ElementRows(*editor->DpoElementGrid, {1, 2, 3, 4}), QStringList({S("15 01 02 1,5000 - KPO/283011")}));
    EXPECT_EQ(OfferRows(*editor), QStringList({S("15 01 01 KPO/283012")}));
    // A line from a card has neither kinds nor method yet.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy uzupełnić metodę recyklingu w pozycjach dokumentu"));
    // A line without its kinds belongs to no row or column, so even the total row stays blank
    // although 1.5 tonnes are already listed.
    EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, 12, 1), QString());

    ClickElement(*editor->DpoElementGrid, 4, S("KPO/283011"));
    QTest::mouseClick(editor->DpoElementGrid->EditBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TDpoElementPackage2018Frame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FKpoNumber->text(), S("KPO/283011"));
    EXPECT_DOUBLE_EQ(line->FRecieivedMass->value(), 1.5);
    // Index -1 means nothing is chosen. Both kinds must start unset on a card's line, or a default
    // could be saved without the user having decided.
    EXPECT_EQ(line->FPackagingTypeCB->currentIndex(), -1);
    EXPECT_EQ(line->FRecyclingTypeCB->currentIndex(), -1);
    EXPECT_FALSE(line->WastecodeGB->isVisibleTo(line));
    // A DPO line chooses among the three kinds of other recovery.
    ASSERT_EQ(line->FRecyclingTypeCB->count(), 3);
    EXPECT_EQ(line->FRecyclingTypeCB->itemText(0), S("przekształcania we współspalarniach"));
    // Item 4 is glass and lands in summary row 8; in the next test item 1, aluminium, lands in row
    // 5. On this form the row is thus the item's index plus 4.
    PickItem(line->FPackagingTypeCB, 4);
    // The index in this list is not the value stored. A DPR line stores 0 for its first kind,
    // while a DPO line's second item, index 1, is stored as 3, as the committed line below shows.
    PickItem(line->FRecyclingTypeCB, 1);
    PickItem(line->RMethodCB, 0);
    EXPECT_EQ(line->FPackagingTypeCB->currentText(), S("szkło"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    // Comparing pointers proves that the save returned to the same document editor, so the pointer
    // taken at the start may still be used.
    ASSERT_EQ(TopFrameAs<TDpo18Frame>(), editor);
    // Glass incinerated: its row and "Razem", received and in the incineration column.
    for (int row : {8, 12})
        for (int column : {1, 3})
            EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, row, column), S("1,500")) << row << "," << column;
    EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, 8, 2), QString());

    // The other document's number typed, in another letter case and with a
    // blank after it, is refused; left empty, the box takes the next one.
    QTest::mouseClick(editor->FDpoNumber, Qt::LeftButton);
    QTest::keyClicks(editor->FDpoNumber, S("dpo/9/2019 "));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Numer dpo/9/2019 ma już inny dokument tego rodzaju. Numer dokumentu musi być "
                               "niepowtarzalny: podaj inny."));
    EXPECT_EQ(editor->ErrorControl(), editor->FDpoNumber);
    // An Id of 0 marks a document not yet stored, so the refusal came before anything was written.
    // Clearing the box afterwards brings back automatic numbering.
    EXPECT_EQ(editor->Bean()->Id, 0);
    editor->FDpoNumber->selectAll();
    QTest::keyClick(editor->FDpoNumber, Qt::Key_Delete);

    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Dokument DPO został zapisany"));
    const int id = editor->Bean()->Id;
    ASSERT_GT(id, 0);
    // A DPO takes a DPO number only.
    EXPECT_FALSE(editor->FDpoNumber->text().isEmpty());
    // In SQL, joining text with NULL gives NULL. The match with a trailing empty part therefore
    // also proves that the unused DPR number is stored as an empty string and not as NULL.
    EXPECT_EQ(CommittedText(S(R"(SELECT "kind" || '|' || "quarter" || '|' || "document_version" || '|' || )"
                              R"("department_id" || '|' || "period_id" || '|' || "dpo_number" || '|' || "dpr_number" )"
                              R"(FROM "dpo" WHERE "id"=%1)")
                                .arg(id)),
              S("1|2|3|%1|%2|%3|").arg(Department).arg(PeriodId(2019)).arg(editor->FDpoNumber->text()));
    // Masses are multiplied by 1000 and cast to integers to keep decimal formatting out of the
    // comparison: 1.5 becomes 1500.
    EXPECT_EQ(CommittedText(S(R"(SELECT "kpo_id" || '|' || "packaging_type" || '|' || "recycling_type" || '|' || )"
                              R"(CAST("received_mass" * 1000 AS INTEGER) FROM "dpo_element" WHERE "dpo_id"=%1)")
                                .arg(id)),
              S("283011|4|3|1500"));
    // The expected 0 at the end is a stored zero; a NULL there would have made the whole joined
    // text NULL.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("v_45" * 1000 AS INTEGER) || '|' || CAST("v_75" * 1000 AS INTEGER) )"
                              R"(|| '|' || CAST("v_79" * 1000 AS INTEGER) || '|' || CAST("v_65" * 1000 AS INTEGER) )"
                              R"(FROM "dpo_summary" WHERE "dpo_id"=%1)")
                                .arg(id)),
              S("1500|1500|1500|0"));
    EXPECT_TRUE(editor->PrintDpoBtn->isEnabled());
    EXPECT_FALSE(editor->HasChanges());
    {
        // "Drukuj" previews the saved document's confirmation, one page a copy
        QStringList shown;
        // The guard needs a name to live until the end of this block; a temporary would be
        // destroyed at once, before the print button is clicked.
        const std::shared_ptr<void> restore = CapturePreviewTexts(shown);
        QTest::mouseClick(editor->PrintDpoBtn, Qt::LeftButton);
        // Asserted before shown[0] is read. The last message is printed on failure, since a
        // refusal to print would explain an empty list.
        ASSERT_EQ(shown.size(), 1) << LastMessage().toStdString();
        for (const QString &expected :
             {S("DOKUMENT POTWIERDZAJĄCY INNY NIŻ RECYKLING PROCES ODZYSKU ODPADÓW OPAKOWANIOWYCH"),
              editor->FDpoNumber->text() + S(" egz. C"), S("Miejskie Przedsiębiorstwo Oczyszczania Sp. z o.o."),
              S("KPO/283011"), S("1,5000"), S("III")})
            EXPECT_TRUE(shown[0].contains(expected)) << expected.toStdString() << "\n" << shown[0].toStdString();
        EXPECT_TRUE(editor->PrintDpoBtn->isEnabled());
    }

    // Removed, the card is offered again.
    ClickElement(*editor->DpoElementGrid, 4, S("KPO/283011"));
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    answers << mrYes;
    QTest::mouseClick(editor->DpoElementGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno chcesz usunąć odpad?"));
    EXPECT_EQ(Toasts().last(), S("Odpad został usunięty"));
    EXPECT_EQ(OfferRows(*editor), QStringList({S("15 01 02 KPO/283011"), S("15 01 01 KPO/283012")}));
    EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, 12, 1), QString());
    // The removal has so far changed just the document in memory. The committed row still names
    // the card, yet it is offered again, so the offer follows the lines on screen.
    EXPECT_TRUE(editor->HasChanges());
    form->CloseAllChildFrames();
}

// Walks through the refusals in turn: a bare group as the line's code, a missing origin code, then
// an origin outside group 15 01. Nothing is saved, so the results are read from the line in memory
// and from the summary page.
TEST_F(DpoEditorsScreen, ADprLineOfGroup19NamesItsPackagingCode)
{
    StartIn(2019);
    TDpo18Frame *editor = OpenNewDocument();
    ASSERT_NE(editor, nullptr);
    ClickRadio(editor->FKind, 1);
    EXPECT_TRUE(editor->FDprNumber->isVisibleTo(editor));
    EXPECT_FALSE(editor->FDpoNumber->isVisibleTo(editor));
    EXPECT_TRUE(editor->Pager->isTabVisible(2));
    EXPECT_FALSE(editor->Pager->isTabVisible(1));

    QTest::mouseClick(editor->DpoElementGrid->AddBtn, Qt::LeftButton);
    // A group is no line's code: the chooser stays.
    ChooseCode(S("19 12"));
    EXPECT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    // A full code closes the chooser and opens the line editor, which shows its origin box because
    // the code is of group 19; the line of 15 01 02 in the test before had it hidden.
    ChooseCode(S("19 12 04"));
    auto *line = TopFrameAs<TDpoElementPackage2018Frame>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->WastecodeGB->isVisibleTo(line));
    // A DPR line: the two kinds of recycling, and no R1 among the methods.
    ASSERT_EQ(line->FRecyclingTypeCB->count(), 2);
    EXPECT_EQ(line->FRecyclingTypeCB->itemText(1), S("innych form recyklingu"));
    const TRecyclingMethodList &methods = CachedRecyclingMethodList();
    ASSERT_FALSE(methods.empty());
    // The list leaves methods out, so an item's index no longer equals its position in the cached
    // list. That position is kept as item data, and R1 is the one at 0.
    for (int index = 0; index < line->RMethodCB->count(); ++index)
        EXPECT_NE(line->RMethodCB->itemData(index, ComboListPositionRole).toInt(), 0) << index;

    TypeMass(line->FRecieivedMass, S("2"));
    PickItem(line->FPackagingTypeCB, 1);
    PickItem(line->FRecyclingTypeCB, 0);
    PickItem(line->RMethodCB, 0);
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy podać kod odpadu z grupy 15 01, z jakiego został wytworzony."));
    // The same chooser now picks the origin code, with a stricter rule: 17 01 01 is a full code
    // but is refused, and the chooser stays open for another try.
    QTest::mouseClick(line->ChooseWasteCodeBtn, Qt::LeftButton);
    ChooseCode(S("17 01 01"));
    EXPECT_EQ(LastMessage(), S("W przypadku odpadu o kodzie z grupy 19 należy podać kod odpadu, z jakiego został on "
                               "wytworzony (kod z grupy 15 01 odpadów opakowaniowych)"));
    EXPECT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    ChooseCode(S("15 01 02"));
    ASSERT_EQ(TopFrameAs<TDpoElementPackage2018Frame>(), line);
    EXPECT_EQ(line->FAdditionalCodeL->text(), S("15 01 02"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TDpo18Frame>(), editor);
    ASSERT_EQ(editor->DpoElementGrid->ShownElements().size(), 1u);
    // The grid hands out its elements by a base type, hence the cast. The size is asserted first
    // because front() on an empty list is undefined.
    const auto stored = std::static_pointer_cast<TDpoElement>(editor->DpoElementGrid->ShownElements().front());
    ASSERT_NE(stored->additional_wastecode, nullptr);
    EXPECT_EQ(stored->additional_wastecode->code.text(), S("15 01 02"));
    EXPECT_EQ(stored->recycling_type, 0);
    // Aluminium recycled: received for recycling and in material recycling.
    EXPECT_EQ(SummaryCell(editor->DprSummaryGrid, 5, 1), S("2,000"));
    EXPECT_EQ(SummaryCell(editor->DprSummaryGrid, 5, 2), S("2,000"));
    EXPECT_EQ(SummaryCell(editor->DprSummaryGrid, 12, 3), QString());
    form->CloseAllChildFrames();
}

// Unlike the 2018 form, this one holds recovery and recycling lines together, so it has no kind to
// choose and shows both numbers and both summary pages from the start. One line is typed by hand
// and one comes from a card, and each must reach its own page.
TEST_F(DpoEditorsScreen, The2015FormInKilogramsWithAMultiMaterialLine)
{
    // The year is passed because the default would put the card in the period of 2019.
    AddReceivedCard(283021, "2017-07-10", "15 01 02", "1.5", 2017);
    StartIn(2017);
    auto *editor = OpenNewDocument<TDpo15Frame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->FKind, nullptr);
    EXPECT_TRUE(editor->FDpoNumber->isVisibleTo(editor));
    EXPECT_TRUE(editor->FDprNumber->isVisibleTo(editor));
    EXPECT_TRUE(editor->Pager->isTabVisible(1));
    EXPECT_TRUE(editor->Pager->isTabVisible(2));
    EXPECT_TRUE(editor->FQuarter->button(3)->isEnabled());
    ClickRadio(editor->FQuarter, 2);
    ChooseInLookup(editor->FSearchContrahent, S("MPO Poz"), S("MPO Poznań"), TListChoice::DownReturn);
    // Cards are kept in tonnes and this form counts in kilograms, so 1.5 is offered as 1500.
    EXPECT_EQ(OfferRows(*editor, 3), QStringList({S("15 01 02 1500 KPO/283021")}));
    ClickOfferTick(*editor, 0);
    QTest::mouseClick(editor->AddToListBtn, Qt::LeftButton);
    EXPECT_EQ(ElementRows(*editor->DpoElementGrid, {1, 2, 3, 5}), QStringList({S("15 01 02 1500 - KPO/283021")}));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Uzupełnij dane w pozycji dotyczącej KPO KPO/283021"));

    // Waste of group 19 has no line on this form.
    QTest::mouseClick(editor->DpoElementGrid->AddBtn, Qt::LeftButton);
    ChooseCode(S("19 12 04"));
    EXPECT_EQ(LastMessage(), S("W przypadku odpadu o kodzie z grupy 19 należy podać kod odpadu, z jakiego został on "
                               "wytworzony (kod z grupy 15 01 odpadów opakowaniowych)"));
    ChooseCode(S("15 01 05"));
    auto *line = TopFrameAs<TDpoElementPackageFrame>();
    ASSERT_NE(line, nullptr);
    // A new line starts at glass and material recycling; the 2015 fields show.
    EXPECT_EQ(line->FPackagingTypeCB->currentText(), S("ze szkła"));
    EXPECT_EQ(line->FRecyclingTypeCB->currentText(), S("recyklingu materiału"));
    EXPECT_TRUE(line->FKpoNumber->isVisibleTo(line));
    EXPECT_EQ(line->FPackagingTypeCB->count(), 7);
    TypeMass(line->FRecieivedMass, S("300"));
    TypeMass(line->FRecycledMass, S("250"));
    PickItem(line->RMethodCB, 3);
    // Ticked before the packaging type is picked, because the tick changes that list from seven
    // entries to six. The click aims at the box near the left edge.
    QTest::mouseClick(line->FMultiMaterial, Qt::LeftButton, {}, QPoint(6, line->FMultiMaterial->height() / 2));
    // Multi-material: the predominant material, "pozostałe" gone.
    EXPECT_EQ(line->FPackagingTypeCB->count(), 6);
    PickItem(line->FPackagingTypeCB, 3);
    PickItem(line->FRecyclingTypeCB, 0);
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy podać numer KPO"));
    // A typed line has no card to take a number from, so the user must give one; the card's line
    // below arrives with its number filled in.
    Type(line->FKpoNumber, S("KPO/55/2017"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TDpo15Frame>(), editor);

    // The card's line: no kinds yet; burnt with energy recovery.
    ClickElement(*editor->DpoElementGrid, 5, S("KPO/283021"));
    QTest::mouseClick(editor->DpoElementGrid->EditBtn, Qt::LeftButton);
    line = TopFrameAs<TDpoElementPackageFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FPackagingTypeCB->currentIndex(), -1);
    EXPECT_EQ(line->FKpoNumber->text(), S("KPO/283021"));
    // The method is picked before the kind of recovery because it bears on which kinds fit: three
    // are offered after this one, and the second of them sends the mass to the DPO page.
    PickItem(line->RMethodCB, 0);
    PickItem(line->FPackagingTypeCB, 1);
    EXPECT_EQ(line->FRecyclingTypeCB->count(), 3);
    PickItem(line->FRecyclingTypeCB, 1);
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TDpo15Frame>(), editor);
    // Plastics incinerated (row 4) and the aluminium-led multi-material row (12), recycled.
    EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, 4, 2), S("1500"));
    EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, 4, 7), S("1500"));
    // A multi-material row stays hidden while it has no mass. Row 12 is therefore hidden on the
    // DPO page and shown on the DPR page, where row 11 is still hidden.
    EXPECT_TRUE(editor->DpoSummaryGrid->isRowHidden(12));
    EXPECT_EQ(SummaryCell(editor->DprSummaryGrid, 12, 2), S("300"));
    EXPECT_FALSE(editor->DprSummaryGrid->isRowHidden(12));
    EXPECT_TRUE(editor->DprSummaryGrid->isRowHidden(11));
    // The 300 kilograms are counted in the multi-material row and again in row 18, but must not
    // appear in row 5 as well.
    EXPECT_EQ(SummaryCell(editor->DprSummaryGrid, 5, 2), QString());
    EXPECT_EQ(SummaryCell(editor->DprSummaryGrid, 18, 2), S("300"));

    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Dokument DPO został zapisany"));
    // Lines of both classes: one number in both.
    EXPECT_FALSE(editor->FDpoNumber->text().isEmpty());
    EXPECT_EQ(editor->FDprNumber->text(), editor->FDpoNumber->text());
    const int id = editor->Bean()->Id;
    // LIST joins rows in the order it reads them, so the inner query sorts by mass to make the
    // text predictable: 300 before 1500. A ticked multi-material box is stored as -1, an unticked
    // one as 0.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST(CAST("received_mass" AS INTEGER) || '/' || "multimaterial", ' ') FROM )"
                              R"((SELECT * FROM "dpo_element" WHERE "dpo_id"=%1 ORDER BY "received_mass"))")
                                .arg(id)),
              S("300/-1 1500/0"));
    form->CloseAllChildFrames();
}

// The true argument opens the product form, which has a single page and no summaries. No quarter
// is clicked, yet the February card is offered once the contractor is chosen.
TEST_F(DpoEditorsScreen, AProductDocumentCountsACardInKilogramsAndNumbersByTheMethod)
{
    AddReceivedCard(283031, "2017-02-14", "15 01 02", "1.25", 2017);
    StartIn(2017);
    auto *editor = OpenNewDocument<TDpo15ProdFrame>(true);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Pager->count(), 1);
    ChooseInLookup(editor->FSearchContrahent, S("MPO Poz"), S("MPO Poznań"), TListChoice::DownReturn);
    EXPECT_EQ(OfferRows(*editor, 3), QStringList({S("15 01 02 1250 KPO/283031")}));
    ClickOfferTick(*editor, 0);
    QTest::mouseClick(editor->AddToListBtn, Qt::LeftButton);
    // The mass goes from 1.25 tonnes to 1250 kilograms. The line is identified by its waste code
    // here, and the refusal below names that code too, where the 2015 packaging form names the
    // card.
    EXPECT_EQ(ElementRows(*editor->DpoElementGrid, {1, 2, 3}), QStringList({S("15 01 02 1250 -")}));
    EXPECT_TRUE(OfferRows(*editor).isEmpty());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Uzupełnij metodę odzysku w pozycji dotyczącej kodu odpadu 15 01 02"));

    ClickElement(*editor->DpoElementGrid, 1, S("15 01 02"));
    QTest::mouseClick(editor->DpoElementGrid->EditBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TDpoElementProductFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->CaptionLabel->text(), S("Odpad poużytkowy"));
    PickItem(line->RMethodCB, 0);
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TDpo15ProdFrame>(), editor);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Dokument DPO został zapisany"));
    // R1 recovers energy: a DPO number only.
    EXPECT_FALSE(editor->FDpoNumber->text().isEmpty());
    EXPECT_TRUE(editor->FDprNumber->text().isEmpty());
    // The line keeps its link to the card in kpo_id. The document version is 2 here, against 3 on
    // the 2018 form and 0 on the older one.
    EXPECT_EQ(CommittedText(S(R"(SELECT d."dpo_type" || '|' || d."document_version" || '|' || e."type" || '|' || )"
                              R"(CAST(e."received_mass" AS INTEGER) || '|' || e."kpo_id" FROM "dpo" d JOIN )"
                              R"("dpo_element" e ON e."dpo_id"=d."id" WHERE d."id"=%1)")
                                .arg(editor->Bean()->Id)),
              S("1|2|1|1250|283031"));

    // Removed, the card is offered again.
    ClickElement(*editor->DpoElementGrid, 1, S("15 01 02"));
    answers << mrYes;
    QTest::mouseClick(editor->DpoElementGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(OfferRows(*editor), QStringList({S("15 01 02 KPO/283031")}));
    form->CloseAllChildFrames();
}

// Lines of both types go into one document through two buttons, and just the packaging line may
// change the summaries. The form has neither a card offer nor a quarter, so everything is typed by
// hand.
TEST_F(DpoEditorsScreen, TheOlderFormHoldsPackagingAndProductLines)
{
    StartIn(2013);
    auto *editor = OpenNewDocument<TDpoFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->KpoAvaiableGrid, nullptr);
    EXPECT_EQ(editor->FQuarter, nullptr);
    // The empty hint goes with the saved result: where the 2018 form promises an automatic number,
    // this form leaves both numbers blank.
    EXPECT_TRUE(editor->FDpoNumber->placeholderText().isEmpty());
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać kontrahenta"));

    QTest::mouseClick(editor->DpoElementGrid->AddBtn, Qt::LeftButton);
    ChooseCode(S("15 01 07"));
    auto *line = TopFrameAs<TDpoElementPackageFrame>();
    ASSERT_NE(line, nullptr);
    // The older form asks no card number, origin or multi-material.
    EXPECT_FALSE(line->FKpoNumber->isVisibleTo(line));
    EXPECT_FALSE(line->FMultiMaterial->isVisibleTo(line));
    EXPECT_EQ(line->FPackagingTypeCB->count(), 6);
    TypeMass(line->FRecieivedMass, S("100"));
    TypeMass(line->FRecycledMass, S("80"));
    // R1 (passed on the way) is no recycling: material recycling is cleared.
    PickItem(line->RMethodCB, 4);
    // Changing the method can undo a kind chosen earlier, so the kind has to be picked again after
    // the method and not before it.
    EXPECT_EQ(line->FRecyclingTypeCB->currentIndex(), -1);
    PickItem(line->FRecyclingTypeCB, 0);
    EXPECT_EQ(line->FRecyclingTypeCB->currentText(), S("recyklingu materiału"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TDpoFrame>(), editor);

    QTest::mouseClick(editor->AddProductElementBtn, Qt::LeftButton);
    ChooseCode(S("16 01 03"));
    auto *product = TopFrameAs<TDpoElementProductFrame>();
    ASSERT_NE(product, nullptr);
    // Saved while still empty to show that the received mass is demanded first; the line is
    // accepted once a mass and a method are given.
    QTest::mouseClick(product->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy podać masę przyjętych odpadów"));
    TypeMass(product->FRecieivedMass, S("500"));
    PickItem(product->RMethodCB, 2);
    QTest::mouseClick(product->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TDpoFrame>(), editor);
    EXPECT_EQ(ElementRows(*editor->DpoElementGrid, {1, 2}), QStringList({S("15 01 07 100"), S("16 01 03 500")}));
    // Glass recycled; the product line adds nothing.
    EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, 4, 2), S("100"));
    // The packaging line gives 100 received and 80 recycled, and the 80 returns in row 11. Had the
    // product's 500 been counted, these figures would differ. The 100 also shows on the DPR page,
    // as this form does not split its lines by kind.
    EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, 4, 3), S("80"));
    EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, 11, 9), S("80"));
    EXPECT_EQ(SummaryCell(editor->DprSummaryGrid, 4, 2), S("100"));

    // The contractor was left out until now so that the first save could be refused for it; with
    // it chosen the same button succeeds.
    ChooseInLookup(editor->FSearchContrahent, S("MPO Poz"), S("MPO Poznań"), TListChoice::DownReturn);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Dokument DPO został zapisany"));
    // No number is given on this form.
    EXPECT_EQ(CommittedText(S(R"(SELECT "dpo_number" || '|' || "dpr_number" || '|' || "document_version" || '|' || )"
                              R"((SELECT CAST("v_11" AS INTEGER) || '/' || CAST("v_81" AS INTEGER) FROM )"
                              R"("dpo_summary" WHERE "dpo_id"=%1) FROM "dpo" WHERE "id"=%1)")
                                .arg(editor->Bean()->Id)),
              S("||0|100/80"));
    form->CloseAllChildFrames();
}
