// Contracts with property owners (58), the contract editor (146) and its
// address editor (147), driven from the communal menu as a user does.
#include "CommunalScreenFixture.h"

#include "BeanElementsUnit.h"
#include "ContractUnit.h"
#include "LookupEditUnit.h"
#include "UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// Follows one contract from an empty editor, through the checks at its save and the editing of its
// addresses, to the stored rows and back into the editor. The order of the steps matters: each
// refused save is followed by filling just the field it named, so the next save meets the next
// check. Addresses are edited in a frame of their own and wait in the contract's grid until the
// contract is saved. Replies to questions are queued in answers before the click that asks them.
class Contracts : public CommunalScreenTest
{
protected:
    // Kórnik served in 2018 too: a new address then has no commune chosen.
    void AddKornik()
    {
        Execute({S(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", )"
                   R"("period_id", "deleted") VALUES (950001, 7, 443, 2784, 200003, 1000001, 0))")});
    }
};

TEST_F(Contracts, ANewContractWithItsAddressesIsSavedAndReadBack)
{
    AddKornik();
    StartIn(2018);
    auto *list = dynamic_cast<TContractListFrame *>(OpenFromMenu(S("Komunalne"), S("Rejestr umów")));
    ASSERT_NE(list, nullptr);
    Click(list->AddBeanBtn);
    auto *editor = TopFrameAs<TContractFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowa umowa"));

    // The checks in their order, each met as the user fills the form.
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać kontrahenta"));
    ChooseInLookup(editor->FSearchContrahent, S("MPO"), S("MPO Poznań"), TListChoice::Mouse);
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wpisać numer umowy"));
    editor->FNumber->setFocus();
    // The blanks around the number are typed on purpose; it is stored and shown later as
    // "U/7/2018".
    QTest::keyClicks(editor->FNumber, S("  U/7/2018 "));
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy zaznaczyć rodzaj umowy"));
    // The click is aimed near the left edge, at the box's mark, because the middle of a wide check
    // box may lie outside the part that reacts.
    QTest::mouseClick(editor->OzbCheckBox, Qt::LeftButton, {}, QPoint(6, editor->OzbCheckBox->height() / 2));
    // Dates are typed as bare digits, day, month, year: 15032018 is stored as 2018-03-15.
    TypeDate(editor->FCreated, S("15032018"));
    TypeDate(editor->FExpires, S("31122020"));
    EXPECT_TRUE(editor->ClearExpires->isVisible());
    // It cannot end before it starts.
    TypeDate(editor->FTerminated, S("01032018"));
    Click(editor->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Data rozwiązania umowy nie może być wcześniejsza niż data jej rozpoczęcia"));
    // With the date cleared the contract has no day of termination, which the query below shows as
    // "-".
    Click(editor->ClearTerminated);

    // The first address starts from the owner's; a commune must be chosen.
    ClickTab(editor->Pager, 1);
    TElementGrid *grid = editor->AddressGrid;
    Click(grid->AddBtn);
    auto *address = TopFrameAs<TContractAddressFrame>();
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->FCity->text(), S("Poznań"));
    EXPECT_EQ(address->FCommune->currentIndex(), -1);
    Click(address->SaveBeanBtn);
    EXPECT_EQ(LastMessage(), S("Należy wybrać gminę"));
    // The first letters typed are enough to pick the commune; an address without an agglomeration
    // then shows "Brak".
    TypeIntoCombo(address->FCommune, S("Swa"));
    ASSERT_TRUE(address->FCommune->currentText().startsWith(S("Swarzędz")));
    EXPECT_EQ(address->FAgglomeration->currentText(), S("Brak"));
    Click(address->SaveBeanBtn);
    // Saving the address returns to the same contract editor, where the grid gains one line; the
    // contract itself has not been stored yet.
    EXPECT_EQ(TopFrameAs<TContractFrame>(), editor);
    ASSERT_EQ(grid->Grid->Model->ShownCount(), 1);
    EXPECT_EQ(grid->Grid->Model->CellText(0, 1), S("Gajowa 4 60-815 Poznań"));

    // A second one starts empty; removed before the save, it leaves no row.
    Click(grid->AddBtn);
    address = TopFrameAs<TContractAddressFrame>();
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->FCity->text().isEmpty());
    TypeIntoCombo(address->FCommune, S("K"));
    EXPECT_TRUE(address->FCommune->currentText().startsWith(S("Kórnik")))
        << address->FCommune->currentText().toStdString();
    Click(address->SaveBeanBtn);
    ASSERT_EQ(grid->Grid->Model->ShownCount(), 2) << LastMessage().toStdString();
    ClickElementRow(*grid, 1);
    // Queued before the delete button is clicked, so that the question finds its answer.
    answers << mrYes;
    Click(grid->DeleteBtn);
    EXPECT_EQ(LastMessage(), S("Czy na pewno usunąć adres?"));
    EXPECT_EQ(grid->Grid->Model->ShownCount(), 1);

    Click(editor->SaveBeanBtn);
    EXPECT_TRUE(Toasts().contains(S("Dane zostały zapisane")));
    // The contract just saved is taken to be the one with the highest id in the department.
    const QString contract = CommittedText(S(R"(SELECT MAX("id") FROM "contract" WHERE "department_id"=200003)"));
    // The missing date of termination is NULL and would make the whole joined text NULL, so
    // COALESCE replaces it with "-". The dates are cast to text to give a fixed form, and the
    // ticked kind is stored as -1.
    EXPECT_EQ(CommittedText(S(R"(SELECT "number" || '|' || CAST("created" AS VARCHAR(10)) || '|' || )"
                              R"(CAST("expires" AS VARCHAR(10)) || '|' || COALESCE(CAST("termineted" AS )"
                              R"(VARCHAR(10)), '-') || '|' || "kind_ozb" || '|' || "contrahent_id" FROM )"
                              R"("contract" WHERE "id"=%1)")
                                .arg(contract)),
              S("U/7/2018|2018-03-15|2020-12-31|-|-1|300010"));
    // No filter on the deleted flag here: a single entry proves that the address removed before
    // the save was never written, not even as a deleted row.
    EXPECT_EQ(CommittedText(S(R"(SELECT LIST("street" || '/' || "commune_id" || '/' || "deleted") FROM "address" )"
                              R"(WHERE "contract_id"=%1)")
                                .arg(contract)),
              S("Gajowa/2791/0"));

    // Read back from the list.
    Click(editor->CloseBeanBtn);
    // The list is opened again from the menu and the contract found by its id, so the values
    // checked below have gone through the database.
    auto *shown = dynamic_cast<TContractListFrame *>(OpenFromMenu(S("Komunalne"), S("Rejestr umów")));
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(ClickRowOf(*shown, contract.toInt()));
    Click(shown->EditBeanBtn);
    editor = TopFrameAs<TContractFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("U/7/2018"));
    EXPECT_EQ(editor->FExpires->date(), QDate(2020, 12, 31));
    EXPECT_EQ(editor->AddressGrid->Grid->Model->ShownCount(), 1);
    EXPECT_EQ(editor->SaveButtonStyle(), 1);
}

} // namespace
