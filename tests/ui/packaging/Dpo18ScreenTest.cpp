// "Ewidencja" -> "DPR/DPO" in 2019 in "Sortownia Swarzędz": a DPO of the 2018
// form made from the received transfer cards of a quarter, its lines given
// their kinds in the line editor, totalled and numbered at the save; a DPR
// line of group 19 that needs the packaging code it came from.
#include "../fees/FeeScreenFixture.h"

#include "../UserInput.h"
#include "BeansCatalogues.h"
#include "ComboUtils.h"
#include "DataUnit.h"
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

// Drives the document editor through the real menu, list and code chooser by mouse and keyboard.
// The helpers hold the steps both tests share. A new document is opened first, then its kind is
// chosen, and only then can lines be added.
class Dpo18Screen : public FeeScreenTest
{
protected:
    // Received cards of "MPO Poznań" in the third quarter of 2019.
    void AddReceivedCard(int id, const char *date, const char *code, const char *mass)
    {
        // The card takes its waste code id from a SELECT on "wastecode", so a code absent from
        // that table inserts no row and raises no SQL error. The mass goes in unquoted and must be
        // a plain number with a dot. The last arg call fills %4, %5 and %6 together, and the one
        // date serves as both card date and signature date.
        Execute({S(R"(INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "wastecode_id", "kpo_type", )"
                   R"("kpo_origin", "contrahent_id", "mass", "date", "signature_date", "transport_type", "receipt", )"
                   R"("deleted") SELECT %1, 'KPO/%1', %2, %3, "id", 1, 0, 300010, %4, '%5', '%5', 0, -1, 0 )"
                   R"(FROM "wastecode" WHERE "code"='%6')")
                     .arg(id)
                     .arg(Department)
                     .arg(PeriodId(2019))
                     .arg(S(mass), S(date), S(code))});
    }
    TDpo18Frame *OpenNewDocument()
    {
        auto *menu = dynamic_cast<TDpoListMenuFrame *>(OpenFromMenu(S("Ewidencja"), S("DPR/DPO")));
        // These are EXPECT and not ASSERT because a fatal assertion can't be used in a function
        // that returns a value. A failed step therefore leads to a null result, and callers must
        // test the result before using it.
        EXPECT_NE(menu, nullptr);
        auto *list = menu ? dynamic_cast<TDpoListFrame *>(menu->MadePageFrame(0)) : nullptr;
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        QTest::mouseClick(list->AddDpoPackageBtn, Qt::LeftButton);
        return TopFrameAs<TDpo18Frame>();
    }
    static void ClickRadio(QButtonGroup *group, int index)
    {
        // The index is the position in the group's button list, not a button id. The click lands
        // eight pixels from the left edge, at the indicator, because a radio button stretched
        // wider than its text ignores clicks in the empty space beyond it.
        QAbstractButton *button = group->buttons().at(index);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    static void TypeMass(QDoubleSpinBox *spin, const QString &text)
    {
        QTest::mouseClick(spin, Qt::LeftButton);
        // The old value is selected so that the typed digits replace it and are not inserted into
        // it.
        spin->selectAll();
        QTest::keyClicks(spin, text);
    }
    static QStringList OfferRows(const TDpo18Frame &editor)
    {
        QStringList rows;
        const TBeanGridModel &model = *editor.KpoAvaiableGrid->Model;
        // Rows are read in the order shown, as code and card number, so comparing the list checks
        // the order of the offer as well as its content.
        for (int row = 0; row < model.ShownCount(); ++row)
            rows << model.CellText(row, 2) + S(" ") + model.CellText(row, 4);
        return rows;
    }
    static void ClickOfferTick(TDpo18Frame &editor, int row)
    {
        QTableView *view = editor.KpoAvaiableGrid->View;
        // An item view takes its mouse events on the viewport, and visualRect answers in viewport
        // coordinates, so the click goes there and not to the view itself.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 5)).center());
    }
    static QString SummaryCell(QTableWidget *table, int row, int column)
    {
        QTableWidgetItem *item = table->item(row, column);
        // A cell that was never given an item reads the same as one with empty text, so an
        // expected QString() means blank in either sense.
        return item ? item->text() : QString();
    }
    void ChooseCode(const QString &code)
    {
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        // A failure here leaves only this helper, and the test goes on. The chooser may also stay
        // open when it refuses a code, so callers check the top frame or the message afterwards.
        ASSERT_NE(chooser, nullptr);
        // The filter is a masked box: the digits are typed from its start.
        QTest::mouseClick(chooser->WasteCodeFilter, Qt::LeftButton);
        chooser->WasteCodeFilter->selectAll();
        QTest::keyClick(chooser->WasteCodeFilter, Qt::Key_Delete);
        // Clearing a masked box can leave the cursor away from the first position, and digits
        // typed there would fill the wrong places. The spaces are dropped from the code for the
        // same reason: "15 01 02" is typed as 150102.
        chooser->WasteCodeFilter->home(false);
        QTest::keyClicks(chooser->WasteCodeFilter, QString(code).remove(QLatin1Char(' ')));
        QTest::mouseClick(chooser->SelectWasteCodeButton, Qt::LeftButton);
    }
};

} // namespace

TEST_F(Dpo18Screen, DpoFromTheQuartersCardsTotalledAndNumbered)
{
    // All four cards belong to the 2019 period, so only their dates tell the quarters apart. Of
    // the four, 283011 and 283012 should be offered: 283013 is taken below and 283014 is dated
    // October.
    AddReceivedCard(283011, "2019-07-10", "15 01 02", "1.5");
    AddReceivedCard(283012, "2019-08-20", "15 01 01", "0.75");
    AddReceivedCard(283013, "2019-09-05", "15 01 01", "2");
    AddReceivedCard(283014, "2019-10-02", "15 01 01", "3"); // the fourth quarter
    StartIn(2019);
    // The third card is on another live document already.
    {
        auto other = std::make_shared<TDpo>();
        other->dpo_number = S("DPO/9/2019");
        other->kind = 1;
        other->document_version = 3;
        // Quarters count from zero, so 2 is July to September, the same quarter the test picks in
        // the editor later.
        other->quarter = 2;
        auto line = std::make_shared<TDpoElement>();
        // The line's code is simply the first in the catalogue and the card object is given
        // nothing but its Id, so it is the card id that ties card 283013 to this document.
        line->wastecode = CachedWasteCodeList().front();
        line->kpo = std::make_shared<TKpo>();
        line->kpo->Id = 283013;
        line->received_mass = 2;
        other->elements.push_back(line);
        // Stored before the editor opens, so that the card is already taken when the offer is
        // built.
        DpoBFInstance()->StoreDpo(other);
    }
    TDpo18Frame *editor = OpenNewDocument();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->CaptionLabel->text(), S("Dokument potwierdzający odzysk i recykling"));
    // No kind yet: no number, no summary page, no print button, no line.
    EXPECT_FALSE(editor->FDpoNumber->isVisibleTo(editor));
    EXPECT_FALSE(editor->FDprNumber->isVisibleTo(editor));
    EXPECT_FALSE(editor->Pager->isTabVisible(1));
    EXPECT_FALSE(editor->Pager->isTabVisible(2));
    EXPECT_FALSE(editor->PrintDpoBtn->isVisibleTo(editor));
    // Both ways of adding a line, by hand and from the offered cards, are refused with the same
    // message until a kind is chosen.
    QTest::mouseClick(editor->DpoElementGrid->AddBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać rodzaj dokumentu"));
    QTest::mouseClick(editor->AddToListBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać rodzaj dokumentu"));

    // The first button is the DPO, saved below as kind 1: the button's position is not the stored
    // value.
    ClickRadio(editor->FKind, 0);
    EXPECT_TRUE(editor->FDpoNumber->isVisibleTo(editor));
    EXPECT_EQ(editor->FDpoNumber->placeholderText(), S("{automatyczne}"));
    EXPECT_TRUE(editor->Pager->isTabVisible(1));
    EXPECT_FALSE(editor->Pager->isTabVisible(2));
    EXPECT_TRUE(editor->PrintDpoBtn->isVisibleTo(editor));
    EXPECT_FALSE(editor->PrintDpoBtn->isEnabled());
    ClickRadio(editor->FQuarter, 2);
    // The contractor fills the received-from filter: the quarter's cards not on another document.
    ChooseInLookup(editor->FSearchContrahent, S("MPO Poz"), S("MPO Poznań"), TListChoice::DownReturn);
    EXPECT_EQ(editor->FContrahent->NameEdit->text(), S("MPO Poznań"));
    EXPECT_EQ(editor->FReceivedFrom->NameEdit->text(), S("MPO Poznań"));
    EXPECT_EQ(OfferRows(*editor), QStringList({S("15 01 02 KPO/283011"), S("15 01 01 KPO/283012")}));

    // Ticking only marks the card; the button then moves it to the lines, and it leaves the offer
    // at once, before any save.
    ClickOfferTick(*editor, 0);
    QTest::mouseClick(editor->AddToListBtn, Qt::LeftButton);
    EXPECT_EQ(ElementRows(*editor->DpoElementGrid, {1, 2, 3, 4}), QStringList({S("15 01 02 1,5000 - KPO/283011")}));
    EXPECT_EQ(OfferRows(*editor), QStringList({S("15 01 01 KPO/283012")}));
    // A line from a card has neither kinds nor method yet.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy uzupełnić metodę recyklingu w pozycjach dokumentu"));
    // The refused line has no packaging kind, so its 1.5 is not in the total row either.
    EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, 12, 1), QString());

    ClickElement(*editor->DpoElementGrid, 4, S("KPO/283011"));
    QTest::mouseClick(editor->DpoElementGrid->EditBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TDpoElementPackage2018Frame>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FKpoNumber->text(), S("KPO/283011"));
    EXPECT_DOUBLE_EQ(line->FRecieivedMass->value(), 1.5);
    // An index of -1 means nothing is chosen, so the editor must not preselect a kind for a line
    // that came from a card.
    EXPECT_EQ(line->FPackagingTypeCB->currentIndex(), -1);
    EXPECT_EQ(line->FRecyclingTypeCB->currentIndex(), -1);
    EXPECT_FALSE(line->WastecodeGB->isVisibleTo(line));
    // A DPO line chooses among the three kinds of other recovery.
    ASSERT_EQ(line->FRecyclingTypeCB->count(), 3);
    EXPECT_EQ(line->FRecyclingTypeCB->itemText(0), S("przekształcania we współspalarniach"));
    PickItem(line->FPackagingTypeCB, 4);
    // The list position is not the stored number. A DPO line's second item is saved as recycling
    // type 3, while the first item of a DPR line is saved as 0.
    PickItem(line->FRecyclingTypeCB, 1);
    PickItem(line->RMethodCB, 0);
    EXPECT_EQ(line->FPackagingTypeCB->currentText(), S("szkło"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TDpo18Frame>(), editor);
    // Glass incinerated: its row and "Razem", received and in the incineration column.
    for (int row : {8, 12})
        for (int column : {1, 3})
            EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, row, column), S("1,500")) << row << "," << column;
    EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, 8, 2), QString());

    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(Toasts().last(), S("Dokument DPO został zapisany"));
    const int id = editor->Bean()->Id;
    // Fatal, because the queries below look the document up by this id.
    ASSERT_GT(id, 0);
    // A DPO takes a DPO number only.
    EXPECT_FALSE(editor->FDpoNumber->text().isEmpty());
    // Joining with || gives NULL as soon as one part is NULL, so the closing bar with nothing
    // after it also shows that the unused DPR number is stored as an empty string.
    EXPECT_EQ(CommittedText(S(R"(SELECT "kind" || '|' || "quarter" || '|' || "document_version" || '|' || )"
                              R"("department_id" || '|' || "period_id" || '|' || "dpo_number" || '|' || "dpr_number" )"
                              R"(FROM "dpo" WHERE "id"=%1)")
                                .arg(id)),
              S("1|2|3|%1|%2|%3|").arg(Department).arg(PeriodId(2019)).arg(editor->FDpoNumber->text()));
    // Multiplying by 1000 and casting to an integer keeps decimal formatting out of the
    // comparison: 1.5 becomes 1500.
    EXPECT_EQ(CommittedText(S(R"(SELECT "kpo_id" || '|' || "packaging_type" || '|' || "recycling_type" || '|' || )"
                              R"(CAST("received_mass" * 1000 AS INTEGER) FROM "dpo_element" WHERE "dpo_id"=%1)")
                                .arg(id)),
              S("283011|4|3|1500"));
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("v_45" * 1000 AS INTEGER) || '|' || CAST("v_75" * 1000 AS INTEGER) )"
                              R"(|| '|' || CAST("v_79" * 1000 AS INTEGER) || '|' || CAST("v_65" * 1000 AS INTEGER) )"
                              R"(FROM "dpo_summary" WHERE "dpo_id"=%1)")
                                .arg(id)),
              S("1500|1500|1500|0"));
    // The button has been visible since the kind was chosen, but becomes enabled only once the
    // document is saved.
    EXPECT_TRUE(editor->PrintDpoBtn->isEnabled());
    EXPECT_FALSE(editor->HasChanges());

    // Removed, the card is offered again.
    ClickElement(*editor->DpoElementGrid, 4, S("KPO/283011"));
    // The answer is queued before the click because the question is asked and answered while the
    // click is being handled.
    answers << mrYes;
    QTest::mouseClick(editor->DpoElementGrid->DeleteBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Czy na pewno chcesz usunąć odpad?"));
    EXPECT_EQ(Toasts().last(), S("Odpad został usunięty"));
    EXPECT_EQ(OfferRows(*editor), QStringList({S("15 01 02 KPO/283011"), S("15 01 01 KPO/283012")}));
    EXPECT_EQ(SummaryCell(editor->DpoSummaryGrid, 12, 1), QString());
    // The removal is so far only in the editor, so the document saved a moment ago counts as
    // changed again.
    EXPECT_TRUE(editor->HasChanges());
    form->CloseAllChildFrames();
}

TEST_F(Dpo18Screen, ADprLineOfGroup19NamesItsPackagingCode)
{
    // No cards are needed here: the line is entered by hand, and the result is read from the
    // editor's grid and not from the database.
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
    ChooseCode(S("19 12 04"));
    auto *line = TopFrameAs<TDpoElementPackage2018Frame>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->WastecodeGB->isVisibleTo(line));
    // A DPR line: the two kinds of recycling, and no R1 among the methods.
    ASSERT_EQ(line->FRecyclingTypeCB->count(), 2);
    EXPECT_EQ(line->FRecyclingTypeCB->itemText(1), S("innych form recyklingu"));
    // The combo omits a method, so its own indexes don't match the catalogue. Each item carries
    // its catalogue position in ComboListPositionRole, and position 0 must not appear.
    const TRecyclingMethodList &methods = CachedRecyclingMethodList();
    ASSERT_FALSE(methods.empty());
    for (int index = 0; index < line->RMethodCB->count(); ++index)
        EXPECT_NE(line->RMethodCB->itemData(index, ComboListPositionRole).toInt(), 0) << index;

    // Mass, kinds and method are filled in first, so the missing source code is the only thing
    // left for the save to refuse.
    TypeMass(line->FRecieivedMass, S("2"));
    PickItem(line->FPackagingTypeCB, 1);
    PickItem(line->FRecyclingTypeCB, 0);
    PickItem(line->RMethodCB, 0);
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy podać kod odpadu z grupy 15 01, z jakiego został wytworzony."));
    QTest::mouseClick(line->ChooseWasteCodeBtn, Qt::LeftButton);
    // A full code of the wrong group is refused in the chooser itself, which stays open for
    // another try.
    ChooseCode(S("17 01 01"));
    EXPECT_EQ(LastMessage(), S("W przypadku odpadu o kodzie z grupy 19 należy podać kod odpadu, z jakiego został on "
                               "wytworzony (kod z grupy 15 01 odpadów opakowaniowych)"));
    EXPECT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    ChooseCode(S("15 01 02"));
    ASSERT_EQ(TopFrameAs<TDpoElementPackage2018Frame>(), line);
    EXPECT_EQ(line->FAdditionalCodeL->text(), S("15 01 02"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TDpo18Frame>(), editor);
    // Fatal, since front() on an empty list is undefined.
    ASSERT_EQ(editor->DpoElementGrid->ShownElements().size(), 1u);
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
