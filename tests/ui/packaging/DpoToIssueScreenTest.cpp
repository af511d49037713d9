// "Ewidencja" -> "DPR/DPO" -> "Do wystawienia" of "Sortownia Swarzędz": the
// quarters whose received cards wait for a document, the editor each row
// opens, and a BDO-era document made from a row, its lines and its save.
#include "ScreenFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BeanElementsUnit.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "DialogCodes.h"
#include "Dpo18Unit.h"
#include "DpoBdoUnit.h"
#include "DpoListUnit.h"
#include "DpoToBeSetListUnit.h"
#include "FrameNumbers.h"
#include "GridUtils.h"
#include "TestText.h"
#include "UserInput.h"
#include "WasteCodeChoiseUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

// Here the quarter matters as well as the year: 2018 gives version 1 for quarter 1 and version 3
// for quarter 2, counted from 0, so the form changes with July. Products give version 2 in both
// years tried.
TEST(DpoToBeSetForms, TheRowsFormFollowsYearAndQuarter)
{
    const struct
    {
        int year, quarter;
        bool products;
        int version, panel;
    } cases[] = {
        {2015, 3, false, 1, fnDpo15Frame},    {2017, 0, false, 1, fnDpo15Frame},    {2018, 1, false, 1, fnDpo15Frame},
        {2018, 2, false, 3, fnDpo18Frame},    {2019, 0, false, 3, fnDpo18Frame},    {2022, 0, false, 3, fnDpoBdoFrame},
        {2017, 2, true, 2, fnDpo15ProdFrame}, {2019, 3, true, 2, fnDpo15ProdFrame},
    };
    for (const auto &c : cases) {
        const int version = DpoToBeSetFormVersion(c.year, c.quarter, c.products);
        EXPECT_EQ(version, c.version) << c.year << " " << c.quarter;
        // The version just computed is passed on, not the expected one, so the two functions are
        // checked as a chain from the row to its editor.
        EXPECT_EQ(DpoEditorPanel(version, c.year), c.panel) << c.year << " " << c.quarter;
    }
}

namespace {

// Received BDO cards of 2023 asking for a document: two of MPO Poznań in the
// second quarter, one of Huta Szkła Gniezno in the third.
const char *const kDpoBdoCards =
    R"(INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "number", "status", )"
    R"("wastecode_id", "mass", "corrected_mass", "transport_date", "sender_id", "issue_dpr", "is_ex", "commited", )"
    R"("service_produced", "deleted") SELECT %1, 199998, 200003, "id", 2, '%2', %3, (SELECT "id" FROM "wastecode" )"
    R"(WHERE "code"='%4'), %5, %5, '%6', %7, -1, 0, 0, 0, 0 FROM "period" WHERE "period_name"='2023')";

// Each test puts its cards into the database, starts the program in a year and works through real
// clicks. The helpers take rows and columns counted from 0 and find the frame on top again where a
// step may have changed it.
class DpoToIssueScreen : public ScreenTest
{
protected:
    // Takes the year's name and looks its id up in the database before the program runs. `options`
    // is appended as it stands, so it must bring its own section header and line ends.
    void StartIn(const QString &year, const QString &options = {})
    {
        const QString period = Text(S(R"(SELECT "id" FROM "period" WHERE "period_name"='%1')").arg(year));
        WriteSettings(S("[DefaultCDP]\r\nCompany=199998\r\nDepartment=200003\r\nPeriod=%1\r\n").arg(period) + options);
        Start();
    }
    // The dates sit on both sides of a quarter's end, 2023-06-30 and 2023-07-03, and the statuses
    // 4 and 7 are both expected to count. The two cards of sender 300010 add up to 1.5 + 0.75 =
    // 2.25.
    void AddBdoCards()
    {
        // Every arg() fills the lowest placeholder left, so the order of the calls is the order %1
        // to %7; %5 stands twice and gives mass and corrected_mass the same value.
        Execute({S(kDpoBdoCards)
                     .arg(290101)
                     .arg(S("KPO/2023/101"))
                     .arg(4)
                     .arg(S("15 01 02"))
                     .arg(1.5)
                     .arg(S("2023-04-12 08:00:00"))
                     .arg(300010),
                 S(kDpoBdoCards)
                     .arg(290102)
                     .arg(S("KPO/2023/102"))
                     .arg(7)
                     .arg(S("15 01 01"))
                     .arg(0.75)
                     .arg(S("2023-06-30 08:00:00"))
                     .arg(300010),
                 S(kDpoBdoCards)
                     .arg(290103)
                     .arg(S("KPO/2023/103"))
                     .arg(4)
                     .arg(S("15 01 07"))
                     .arg(3)
                     .arg(S("2023-07-03 08:00:00"))
                     .arg(300015)});
    }
    TDpoToBeSetListFrame *OpenToIssue()
    {
        auto *menu = dynamic_cast<TDpoListMenuFrame *>(OpenFromMenu(S("Ewidencja"), S("DPR/DPO")));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        QTabBar *tabs = menu->MenuPager->tabBar();
        // The tab is clicked where the tab bar draws it, so the page is turned as a user turns it
        // before its frame is fetched.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        return dynamic_cast<TDpoToBeSetListFrame *>(menu->MadePageFrame(1));
    }
    // Joins columns 1 to 4, the quarter, contractor, number of cards and mass, into one text per
    // row, such as "II|MPO Poznań|2|2,2500", so that a whole list is compared at once.
    static QStringList Rows(const TDpoToBeSetListFrame &list)
    {
        QStringList rows;
        const TBeanGridModel &model = *list.BeanGrid->Model;
        for (int r = 0; r < model.ShownCount(); ++r)
            rows << S("%1|%2|%3|%4")
                        .arg(model.CellText(r, 1), model.CellText(r, 2), model.CellText(r, 3), model.CellText(r, 4));
        return rows;
    }
    static void ClickRow(TBeanGrid *grid, int row)
    {
        const QModelIndex index = grid->Model->index(row, 1);
        // visualRect is in the viewport's coordinates, so the click must go to the viewport and
        // not to the view itself.
        const QPoint at = grid->View->visualRect(index).center();
        QTest::mouseClick(grid->View->viewport(), Qt::LeftButton, {}, at);
    }
    static void ClickRadio(QButtonGroup *group, int index)
    {
        QAbstractButton *button = group->buttons().at(index);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    static void ClickCell(QTableWidget *grid, int row, int column)
    {
        // The cell must hold an item, since its rectangle is taken from the item and not from the
        // row and column.
        const QPoint at = grid->visualItemRect(grid->item(row, column)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    // Column 4 is the card's number and column 3 the mass still offered, which shows both which
    // cards are left and how much of each.
    static QStringList OfferedNumbers(const TDpoBdoFrame &editor)
    {
        QStringList numbers;
        for (int r = 0; r < editor.OfferedGrid->rowCount(); ++r)
            numbers << editor.OfferedGrid->item(r, 4)->text() + S(" ") + editor.OfferedGrid->item(r, 3)->text();
        return numbers;
    }
    // The message shown last, without its kind.
    QString LastMessage() const { return messages.isEmpty() ? QString() : messages.last().section(S(": "), 1); }
    QString LastToast() const
    {
        // Toasts are found by object name. Earlier ones can still be among the children, so the
        // last one found is taken.
        const QList<QLabel *> toasts = form->findChildren<QLabel *>(S("ToastLabel"));
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }
    // Method, packaging and recycling chosen in the line editor on top, then "Zatwierdź".
    void CompleteLine(const QString &method, const QString &packaging, const QString &recycling)
    {
        auto *line = TopFrameAs<TDpoBdoElementFrame>();
        // A failure here ends the helper and not the test, so callers look at the top frame or the
        // grid afterwards.
        ASSERT_NE(line, nullptr);
        // Holds for a line made from a card, whose number comes with it; a line added by its code
        // has an editable number and must not be completed through this helper.
        EXPECT_TRUE(line->FKpoNumber->isReadOnly());
        // The method's item holds its code and its description.
        const int item = line->FRecyclingMethod->findText(method, Qt::MatchStartsWith);
        ASSERT_GE(item, 0) << method.toStdString();
        line->FRecyclingMethod->setCurrentIndex(item);
        // Setting the index in code does not emit activated, which Qt sends for a user's choice,
        // so it is emitted by hand for the handlers that wait for it.
        Q_EMIT line->FRecyclingMethod->activated(item);
        ChooseInCombo(line->FPackagingType, packaging);
        ChooseInCombo(line->FRecyclingType, recycling);
        QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    }
};

} // namespace

// Follows one card through the whole path: the row, the refusals before a kind is chosen, the
// move, its undoing, the checks of the save one after another, the stored rows, and the return to
// the list. Later steps rest on the state left by the earlier ones, so the order cannot be changed
// freely.
TEST_F(DpoToIssueScreen, ARowOfTheBdoEraBecomesADocumentAndLeavesTheList)
{
    AddBdoCards();
    StartIn(S("2023"));
    TDpoToBeSetListFrame *list = OpenToIssue();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->AddDpoProductBtn->isVisibleTo(list));
    // Cards are grouped by quarter and sender: 1.5 + 0.75 gives 2,2500 in the second quarter, and
    // the single card of July gives 3,0000 in the third.
    ASSERT_EQ(Rows(*list), (QStringList{S("II|MPO Poznań|2|2,2500"), S("III|Huta Szkła Gniezno|1|3,0000")}));

    // Nothing chosen: nothing is made.
    QTest::mouseClick(list->AddDpoPackageBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć pozycję na liście"));
    ClickRow(list->BeanGrid, 0);
    QTest::mouseClick(list->AddDpoPackageBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TDpoBdoFrame>();
    ASSERT_NE(editor, nullptr);
    // The quarter comes from the row; counted from 0, 1 is the second.
    EXPECT_EQ(RadioGroupValue(editor->FQuarter), 1);
    // The document is offered the cards of its own row; KPO/2023/103, of another sender and
    // quarter, is not among them.
    EXPECT_EQ(OfferedNumbers(*editor), (QStringList{S("KPO/2023/101 1,5000"), S("KPO/2023/102 0,7500")}));

    // No kind yet: neither moving cards nor adding a line.
    ClickCell(editor->OfferedGrid, 0, 5);
    QTest::mouseClick(editor->MoveToDocumentBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać rodzaj dokumentu"));
    QTest::mouseClick(editor->Lines->AddBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy wybrać rodzaj dokumentu"));
    // The refused "Dodaj" must not have opened the code chooser, so the document is still on top.
    EXPECT_EQ(TopFrameAs<TDpoBdoFrame>(), editor);

    // Kind 0 is the DPO: its print button appears and the DPR number stays hidden.
    ClickRadio(editor->FKind, 0);
    EXPECT_TRUE(editor->PrintDpoBtn->isVisibleTo(editor));
    EXPECT_FALSE(editor->FDprNumber->isVisibleTo(editor));
    // The card ticked before the refusal is still ticked, so this click moves it without another
    // tick.
    QTest::mouseClick(editor->MoveToDocumentBtn, Qt::LeftButton);
    ASSERT_EQ(editor->Lines->ShownElements().size(), 1u);
    // One document a card: the card moved is no longer offered, until its line goes.
    EXPECT_EQ(OfferedNumbers(*editor), QStringList{S("KPO/2023/102 0,7500")});
    ClickRow(editor->Lines->Grid, 0);
    // Set before the click, because deleting a line asks for confirmation while the click is
    // handled.
    answers = {mrYes};
    QTest::mouseClick(editor->Lines->DeleteBtn, Qt::LeftButton);
    EXPECT_TRUE(editor->Lines->ShownElements().empty());
    EXPECT_EQ(OfferedNumbers(*editor), (QStringList{S("KPO/2023/101 1,5000"), S("KPO/2023/102 0,7500")}));
    // The card came back to the offered grid when its line was deleted, and it has to be ticked
    // anew.
    ClickCell(editor->OfferedGrid, 0, 5);
    QTest::mouseClick(editor->MoveToDocumentBtn, Qt::LeftButton);
    ASSERT_EQ(editor->Lines->ShownElements().size(), 1u);

    // A line from a card has no method yet, then no kind of recovery.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy uzupełnić metodę recyklingu w pozycjach dokumentu"));
    ClickRow(editor->Lines->Grid, 0);
    QTest::mouseClick(editor->Lines->EditBtn, Qt::LeftButton);
    // These names are checked further down as numbers: the packaging is stored as 3 and the
    // recycling as 4.
    CompleteLine(S("R3"), S("papier i tektura"), S("innych sposobów odzysku"));
    ASSERT_EQ(TopFrameAs<TDpoBdoFrame>(), editor);
    EXPECT_EQ(editor->Lines->Grid->Model->CellText(0, 4), S("KPO/2023/101"));

    // The contractor found by its name also stands for the cards offered.
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    // With the method filled in, the save gets past its earlier refusal and stops at the missing
    // contractor.
    EXPECT_EQ(LastMessage(), S("Należy wybrać wprowadzającego lub wnioskującego"));
    ChooseInLookup(editor->Contrahent.Search, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    ASSERT_NE(editor->Contrahent.Chosen, nullptr);
    EXPECT_EQ(editor->Contrahent.Chosen->Id, 300010);

    // The DPO and DPR numbers are one series: a DPR number another document
    // carries is refused as a DPO number; a number of a document received
    // from a recycler is its issuer's and may be typed.
    Execute({S(R"(INSERT INTO "dpo" ("id", "dpo_number", "dpr_number", "department_id", "period_id", "kind", )"
               R"("deleted") SELECT 290201, NULL, 'DPR/3/2023', 200003, "id", 2, 0 FROM "period" )"
               R"(WHERE "period_name"='2023')"),
             S(R"(INSERT INTO "pack_dpo" ("id", "dpo_number", "department_id", "period_id", "deleted") )"
               R"(SELECT 290202, 'DPO/4/2023', 200003, "id", 0 FROM "period" WHERE "period_name"='2023')")});
    // Typed in small letters against the stored 'DPR/3/2023', so the comparison has to ignore
    // case; the message repeats the number as typed.
    QTest::mouseClick(editor->FDpoNumber, Qt::LeftButton);
    QTest::keyClicks(editor->FDpoNumber, S("dpr/3/2023"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Numer dpr/3/2023 ma już inny dokument tego rodzaju. Numer dokumentu musi być "
                               "niepowtarzalny: podaj inny."));
    // The refusal also points at the field to correct.
    EXPECT_EQ(editor->ErrorControl(), editor->FDpoNumber);
    editor->FDpoNumber->selectAll();
    // This number stands in pack_dpo, the table of received documents, and is accepted; the one
    // refused before stands in dpo.
    QTest::keyClicks(editor->FDpoNumber, S("DPO/4/2023"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastToast(), S("Dokument DPO został zapisany"));
    // CommittedText reads what has been committed, so an id found here shows that the save ended
    // its transaction.
    const QString id = CommittedText(S(R"(SELECT MAX("id") FROM "dpo" WHERE "dpo_number"='DPO/4/2023')"));
    // The stored kind is one above the radio value: button 0 is stored as 1. The quarter is stored
    // as the radio shows it, 1 for the second.
    EXPECT_EQ(
        CommittedText(S(R"(SELECT "kind" || '|' || "quarter" || '|' || "contrahent_id" || '|' || "document_version" )"
                        R"(|| '|' || IIF("dpo_number" > '', 'N', '-') || '|' || IIF("dpr_number" > '', 'N', '-') )"
                        R"(FROM "dpo" WHERE "id"=%1)")
                          .arg(id)),
        S("1|1|300010|3|N|-"));
    // bdo_kpo_id ties the line to its card, which is what takes the card off the list. The cast
    // fixes the number of decimals, so that 1.5 reads as 1.500.
    EXPECT_EQ(CommittedText(S(R"(SELECT "bdo_kpo_id" || '|' || CAST("received_mass" AS NUMERIC(9,3)) || '|' || )"
                              R"("packaging_type" || '|' || "recycling_type" FROM "dpo_element" WHERE "dpo_id"=%1)")
                                .arg(id)),
              S("290101|1.500|3|4"));
    // The totals of section 2: row 3 ("innych sposobów odzysku"), column 4 (paper), and their sums.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("v_54" AS NUMERIC(9,3)) || '|' || CAST("v_74" AS NUMERIC(9,3)) || '|' || )"
                              R"(CAST("v_79" AS NUMERIC(9,3)) FROM "dpo_summary" WHERE "dpo_id"=%1)")
                                .arg(id)),
              S("1.500|1.500|1.500"));
    // The kinds of recovery begin at table row 4, so row 3 of the section is at 4 + 3. A row
    // without mass stays empty instead of showing zero, which the next check expects.
    EXPECT_EQ(editor->DpoTable->item(4 + 3, 1)->text(), S("1,5000"));
    EXPECT_TRUE(editor->DpoTable->item(4, 1)->text().isEmpty());

    // The line weighed again at 0,0001 Mg: shown whole in the line and the
    // table, its recycled mass following the received one; confirming it
    // into the document says nothing of a save, the document's save does.
    ClickRow(editor->Lines->Grid, 0);
    QTest::mouseClick(editor->Lines->EditBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TDpoBdoElementFrame>();
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line->FReceivedMass, Qt::LeftButton);
    // The old mass is selected so that the typing replaces it and does not add to it.
    line->FReceivedMass->selectAll();
    QTest::keyClicks(line->FReceivedMass, S("0,0001"));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TDpoBdoFrame>(), editor);
    // All toasts still among the children are looked at, not just the last, as an earlier one
    // could carry the text.
    for (const QLabel *toast : form->findChildren<QLabel *>(S("ToastLabel")))
        EXPECT_NE(toast->text(), S("Dane zostały zapisane"));
    EXPECT_EQ(editor->Lines->Grid->Model->CellText(0, 2), S("0,0001"));
    EXPECT_EQ(editor->DpoTable->item(4 + 3, 1)->text(), S("0,0001"));
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastToast(), S("Dokument DPO został zapisany"));
    // Four decimals are needed here: cast to three, 0.0001 would read as 0.000. The recycled mass
    // was not typed; it followed the received one.
    EXPECT_EQ(CommittedText(S(R"(SELECT CAST("received_mass" AS NUMERIC(9,4)) || '|' || )"
                              R"(CAST("recycled_mass" AS NUMERIC(9,4)) FROM "dpo_element" WHERE "dpo_id"=%1)")
                                .arg(id)),
              S("0.0001|0.0001"));

    // Back on the list the quarter shows only the card left.
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    // In this mode a card used once is gone as a whole: 0.0001 of its 1.5 was confirmed, yet the
    // row loses all of it, 2.25 - 1.5 = 0.75.
    EXPECT_EQ(Rows(*list), (QStringList{S("II|MPO Poznań|1|0,7500"), S("III|Huta Szkła Gniezno|1|3,0000")}));

    // "Wystawione" opens the stored document in this editor again, unchanged.
    auto *menu = TopFrameAs<TDpoListMenuFrame>();
    ASSERT_NE(menu, nullptr);
    QTabBar *tabs = menu->MenuPager->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    auto *issued = dynamic_cast<TDpoListFrame *>(menu->MadePageFrame(0));
    ASSERT_NE(issued, nullptr);
    const int row = GridRowOfId(*issued->BeanGrid, id.toInt());
    // GridRowOfId counts rows from 1, so the row must be above 0 to be used, and the model and
    // ClickRow, which count from 0, get row - 1.
    ASSERT_GT(row, 0);
    EXPECT_EQ(issued->BeanGrid->Model->CellText(row - 1, 6), S("MPO Poznań"));
    ClickRow(issued->BeanGrid, row - 1);
    QTest::mouseClick(issued->EditBeanBtn, Qt::LeftButton);
    // The earlier editor was closed, so the pointer is taken again from the top before it is used.
    editor = TopFrameAs<TDpoBdoFrame>();
    ASSERT_NE(editor, nullptr);
    // The stored kind 1 must come back as radio value 0, the reverse of what the save did.
    EXPECT_EQ(RadioGroupValue(editor->FKind), 0);
    EXPECT_EQ(editor->Lines->ShownElements().size(), 1u);
    EXPECT_EQ(IdOf(editor->Contrahent.Chosen), 300010);
    EXPECT_TRUE(editor->PrintDpoBtn->isEnabled());
    EXPECT_EQ(editor->SaveButtonStyle(), 1);
    EXPECT_FALSE(editor->FDpoNumber->text().isEmpty());
}

// With KpoMassOnDpo=1 a card can be shared among documents: what is offered is its mass less what
// the lines have taken. The same cards as in the test above are used, so the difference comes from
// the option.
TEST_F(DpoToIssueScreen, SplitCardsStayListedWithWhatIsLeft)
{
    AddBdoCards();
    StartIn(S("2023"), S("[Options]\r\nKpoMassOnDpo=1\r\n"));
    // Shows that the option was read from the settings; without it the rest of the test would be
    // checking the other mode.
    ASSERT_EQ(Settings().KpoMassOnDpo, 1);
    TDpoToBeSetListFrame *list = OpenToIssue();
    ASSERT_NE(list, nullptr);
    // Row 1 is the third quarter with its single card of 3.
    ClickRow(list->BeanGrid, 1);
    QTest::mouseClick(list->AddDpoPackageBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TDpoBdoFrame>();
    ASSERT_NE(editor, nullptr);
    // Kind 1 is the DPR, which changes the recycling list, the contractor field and the number
    // used below.
    ClickRadio(editor->FKind, 1);
    ClickCell(editor->OfferedGrid, 0, 5);
    QTest::mouseClick(editor->MoveToDocumentBtn, Qt::LeftButton);
    // The card stays offered with nothing left; ticked again it moves no line.
    EXPECT_EQ(OfferedNumbers(*editor), QStringList{S("KPO/2023/103 0,0000")});
    ClickCell(editor->OfferedGrid, 0, 5);
    QTest::mouseClick(editor->MoveToDocumentBtn, Qt::LeftButton);
    // Still one line: the second move found 0,0000 left on the card and added nothing.
    ASSERT_EQ(editor->Lines->ShownElements().size(), 1u);

    // Half the card confirmed: the row keeps the other half.
    ClickRow(editor->Lines->Grid, 0);
    QTest::mouseClick(editor->Lines->EditBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TDpoBdoElementFrame>();
    ASSERT_NE(line, nullptr);
    // A DPR offers only the two kinds of recycling.
    EXPECT_EQ(line->FRecyclingType->count(), 2);
    line->FReceivedMass->selectAll();
    QTest::keyClicks(line->FReceivedMass, S("1,2"));
    CompleteLine(S("R3"), S("szkło"), S("recyklingu materiału"));
    // The line now takes 1.2 of the 3, so 1.8 goes back to the offer at once, before the document
    // is saved.
    EXPECT_EQ(OfferedNumbers(*editor), QStringList{S("KPO/2023/103 1,8000")});
    // A DPR is saved with the contractor of the Ripok field, where the DPO above needed
    // Contrahent. This choice is made with the keyboard, the other was made with the mouse.
    ChooseInLookup(editor->Ripok.Search, S("Huta"), S("Huta Szkła Gniezno"), TListChoice::DownReturn);
    QTest::mouseClick(editor->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastToast(), S("Dokument DPR został zapisany"));
    // No number was typed, so the one found here was given by the save.
    EXPECT_FALSE(CommittedText(S(R"(SELECT "dpr_number" FROM "dpo" WHERE "ripok_id"=300015)")).isEmpty());
    QTest::mouseClick(editor->CloseBeanBtn, Qt::LeftButton);
    // The row keeps its card count of 1 and shows 3 - 1.2 = 1.8, while the row of the other sender
    // is unchanged.
    EXPECT_EQ(Rows(*list), (QStringList{S("II|MPO Poznań|2|2,2500"), S("III|Huta Szkła Gniezno|1|1,8000")}));
}

TEST_F(DpoToIssueScreen, EachYearOpensTheEditorOfItsForm)
{
    // A local card received in March of each year.
    const struct
    {
        const char *year;
        // Counted from 0; -1 means that no row is expected and no editor is opened.
        int quarter;
        bool products;
        int panel;
    } cases[] = {
        {"2017", 0, false, fnDpo15Frame}, {"2017", 0, true, fnDpo15ProdFrame},
        {"2018", 0, false, fnDpo15Frame}, {"2018", 2, false, fnDpo18Frame},
        {"2020", -1, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(S("%1 %2").arg(QLatin1String(c.year)).arg(c.quarter).toStdString());
        // August falls in quarter 2 and March in quarter 0, so the date makes the list show the
        // quarter of the case.
        const QString month = c.quarter == 2 ? S("08") : S("03");
        // The year fills both the date and the period's name, as in '2018-08-12' under 2018. The
        // id comes from the generator, so repeated inserts do not clash.
        Execute({S(R"(INSERT INTO "kpo" ("id", "number", "date", "contrahent_id", "department_id", "period_id", )"
                   R"("kpo_type", "receipt", "mass", "deleted") SELECT GEN_ID("GUID", 1), 'KPO/L/1', '%1-%2-12', )"
                   R"(300011, 200003, "id", 1, -1, 2.5, 0 FROM "period" WHERE "period_name"='%1')")
                     .arg(QLatin1String(c.year), month)});
        StartIn(QLatin1String(c.year));
        TDpoToBeSetListFrame *list = OpenToIssue();
        ASSERT_NE(list, nullptr);
        // This way out skips the DELETE at the end of the loop. The 2020 case is the last one, so
        // no later case meets the card left behind.
        if (c.quarter < 0) {
            EXPECT_TRUE(Rows(*list).isEmpty());
            Stop();
            continue;
        }
        // One card makes one row, which also shows that the card of the case before is gone.
        ASSERT_EQ(Rows(*list).size(), 1);
        EXPECT_TRUE(list->AddDpoProductBtn->isVisibleTo(list));
        ClickRow(list->BeanGrid, 0);
        QTest::mouseClick(c.products ? list->AddDpoProductBtn : list->AddDpoPackageBtn, Qt::LeftButton);
        ASSERT_NE(list->Document, nullptr);
        EXPECT_EQ(list->EditorKind, c.panel);
        EXPECT_EQ(list->Document->quarter, c.quarter);
        EXPECT_EQ(list->Document->dpo_type, c.products ? 1 : 0);
        // A product document keeps the row's contractor in contrahent, a packaging document in
        // received_from.
        EXPECT_EQ(IdOf(c.products ? list->Document->contrahent : list->Document->received_from), 300011);
        // The packaging editor shows the row's contractor and offers its card.
        auto *editor = TopFrameAs<TDpoDocumentFrame>();
        ASSERT_NE(editor, nullptr);
        if (!c.products) {
            EXPECT_FALSE(editor->FReceivedFrom->NameEdit->text().isEmpty());
            EXPECT_EQ(editor->KpoAvaiableGrid->Model->ShownCount(), 1);
        }
        // The program is stopped before the card is removed, and the next case starts it again.
        // 2018 comes twice: a March card left over would stand as a second row beside the one of
        // August.
        Stop();
        Execute({S(R"(DELETE FROM "kpo" WHERE "number"='KPO/L/1')")});
    }
}

// Covers the extra code asked of a group 19 waste and, at the end, a line of group 15 added by its
// code, which does not ask for it.
TEST_F(DpoToIssueScreen, AWasteOfGroup19NamesThePackagingItWasMadeFrom)
{
    Execute({S(kDpoBdoCards)
                 .arg(290104)
                 .arg(S("KPO/2023/104"))
                 .arg(4)
                 .arg(S("19 12 04"))
                 .arg(2)
                 .arg(S("2023-02-10 08:00:00"))
                 .arg(300011)});
    StartIn(S("2023"));
    TDpoToBeSetListFrame *list = OpenToIssue();
    ASSERT_NE(list, nullptr);
    // A card of February falls in the first quarter and makes the single row.
    ASSERT_EQ(Rows(*list), QStringList{S("I|EKO-SORT|1|2,0000")});
    ClickRow(list->BeanGrid, 0);
    QTest::mouseClick(list->AddDpoPackageBtn, Qt::LeftButton);
    auto *editor = TopFrameAs<TDpoBdoFrame>();
    ASSERT_NE(editor, nullptr);
    ClickRadio(editor->FKind, 0);
    ClickCell(editor->OfferedGrid, 0, 5);
    QTest::mouseClick(editor->MoveToDocumentBtn, Qt::LeftButton);
    ClickRow(editor->Lines->Grid, 0);
    QTest::mouseClick(editor->Lines->EditBtn, Qt::LeftButton);
    auto *line = TopFrameAs<TDpoBdoElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->FAdditionalGroup->isVisibleTo(line));
    // All three choices are made, so the missing 15 01 code is what the save refuses, and the line
    // editor stays open for it.
    CompleteLine(S("R3"), S("tworzywo sztuczne"), S("innych sposobów odzysku"));
    EXPECT_EQ(LastMessage(), S("Należy podać kod odpadu z grupy 15 01, z jakiego został wytworzony."));
    ASSERT_EQ(TopFrameAs<TDpoBdoElementFrame>(), line);

    // A code outside 15 01 is refused and the chooser stays; one of 15 01 is taken.
    const auto choose = [this](const QString &code) {
        auto *chooser = TopFrameAs<TWasteCodeChoiseFrame>();
        // A failure here ends the lambda alone; the checks after the calls find the frame that is
        // then on top.
        ASSERT_NE(chooser, nullptr);
        // The code typed whole into the filter, as a paste does.
        chooser->WasteCodeFilter->setText(code);
        QTest::mouseClick(chooser->SelectWasteCodeButton, Qt::LeftButton);
    };
    QTest::mouseClick(line->ChooseAdditionalBtn, Qt::LeftButton);
    choose(S("17 01 01"));
    // The beginning of the message is compared, and the whole text is printed if it differs.
    EXPECT_TRUE(LastMessage().startsWith(S("W przypadku odpadu o kodzie z grupy 19"))) << LastMessage().toStdString();
    EXPECT_NE(TopFrameAs<TWasteCodeChoiseFrame>(), nullptr);
    // The refusal left the chooser open, so the second code goes into the same one without another
    // click on the button.
    choose(S("15 01 02"));
    ASSERT_EQ(TopFrameAs<TDpoBdoElementFrame>(), line);
    // The field shows more than the bare code, so its beginning is compared.
    EXPECT_TRUE(line->FAdditionalCode->text().startsWith(S("15 01 02"))) << line->FAdditionalCode->text().toStdString();
    // The choices made before the refusal are still in the editor, so this save needs no second
    // CompleteLine.
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TDpoBdoFrame>(), editor);

    // A line added by its code has its own KPO number to type.
    QTest::mouseClick(editor->Lines->AddBtn, Qt::LeftButton);
    // The same chooser serves new lines: with 15 01 01 taken, the line editor opens without the
    // additional group.
    choose(S("15 01 01"));
    line = TopFrameAs<TDpoBdoElementFrame>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->FKpoNumber->isReadOnly());
    EXPECT_FALSE(line->FAdditionalGroup->isVisibleTo(line));
    QTest::mouseClick(line->SaveBeanBtn, Qt::LeftButton);
    EXPECT_EQ(LastMessage(), S("Należy podać masę przyjętych odpadów"));
    QTest::mouseClick(line->CloseBeanBtn, Qt::LeftButton);
    ASSERT_EQ(TopFrameAs<TDpoBdoFrame>(), editor);
    // Closing the unfinished line leaves no trace in the document; the line made from the card is
    // the one counted.
    EXPECT_EQ(editor->Lines->ShownElements().size(), 1u);
}
