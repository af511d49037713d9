/*
 * Works through the department screens: adding and editing with vehicles, persons and an
 * authority, refused input, deletion, the chooser with ticks, and fetching departments from BDO.
 * The tests start the program as an administrator or as a user without the company right, move by
 * menu and buttons, and compare the messages and stored rows. The tests that fetch from BDO use a
 * fixture of their own, which adds a local sandbox server that must be running, with its address
 * in the settings, before the program starts.
 */
#include "ScreenFixture.h"

#include "AdministrativeSelevtionUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoRestAuthUnit.h"
#include "BdoSandbox.h"
#include "BeanElementsUnit.h"
#include "BeansCompanies.h"
#include "BeansFees.h"
#include "CarNumberUnit.h"
#include "CompanyScreenHelpers.h"
#include "DataUnit.h"
#include "DepartmentListUnit.h"
#include "DepartmentUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "PersonUnit.h"
#include "SynchronizeDepartmentWithBdoUnit.h"
#include "TestText.h"
#include "UserClicks.h"

#include <QComboBox>
#include <QCompleter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class DepartmentScreensTest : public ScreenTest
{
protected:
    void StartAsAdmin()
    {
        AddUser(6001, S("admin"), S("Adm1n!"), true);
        StartAs(S("admin"), S("Adm1n!"));
    }
    // Null if the menu led to another frame; the tests assert the result before they use the list.
    TDepartmentListFrame *OpenList()
    {
        return dynamic_cast<TDepartmentListFrame *>(OpenFromMenu(S("Firma"), S("Oddziały")));
    }
    // Counts live departments, so a deleted one drops out of the number although its row stays.
    qint64 Departments() { return Number(S(R"(SELECT COUNT(*) FROM "department" WHERE "deleted"=0)")); }
};

TEST_F(DepartmentScreensTest, ANewDepartmentIsStoredWithItsVehiclePersonAndAuthorityAndOpensAgain)
{
    StartAsAdmin();
    // The authorities' dictionary numbers need not follow their places: a
    // dictionary of its own instead of the one the database comes with.
    CachedFeeRzgwList().clear();
    // Poznań is second in this list but has number 3, so a save that took the place for the number
    // would store a wrong value.
    for (const auto &[number, name] : {std::pair{1, "Gdańsk"}, std::pair{3, "Poznań"}, std::pair{7, "Wrocław"}}) {
        auto rzgw = std::make_shared<TFeeRzgw>();
        rzgw->rzgw_id = number;
        rzgw->name = S(name);
        CachedFeeRzgwList().push_back(rzgw);
    }
    TDepartmentListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    list->AddBeanBtn->click();
    auto *editor = TopFrameAs<TDepartmentFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowy oddział"));
    editor->FShortName->setText(S("Sortownia Jasin"));
    editor->FLongname->setPlainText(S("Sortownia odpadów komunalnych"));
    editor->Area->PostalCodeEdit->setCursorPosition(0);
    TypeInto(editor->Area->PostalCodeEdit, S("62020"));
    // One of the code's towns, chosen from the offered ones.
    editor->Area->CityEdit->setText(S("Jasin"));
    // The completer's signal is sent by hand, because setting the text alone does not count as
    // choosing a town.
    Q_EMIT editor->Area->CityEdit->completer()->activated(S("Jasin"));
    editor->FBdoNumber->setText(S("E/0001234/2024"));
    ASSERT_GT(editor->FRzgw->count(), 2);
    // Entry 2 is Poznań, the second authority, so the first authority is at 1 and entry 0 is none
    // of them.
    editor->FRzgw->setCurrentIndex(2);
    const QString rzgw = editor->FRzgw->currentText();
    EXPECT_EQ(rzgw, S("Poznań"));

    editor->CarNumberGrid->AddBtn->click();
    auto *car = TopFrameAs<TCarNumberFrame>();
    ASSERT_NE(car, nullptr);
    car->FEditNumber->setText(S("PO 4521K"));
    car->SaveBeanBtn->click();
    // A vehicle added and removed before the save leaves nothing.
    editor->CarNumberGrid->AddBtn->click();
    TopFrameAs<TCarNumberFrame>()->FEditNumber->setText(S("PO 0000X"));
    TopFrameAs<TCarNumberFrame>()->SaveBeanBtn->click();
    answers = {mrYes};
    // No vehicle is selected by hand first: the one just added must be the one removed, as "PO
    // 4521K" is expected alone in the database below.
    editor->CarNumberGrid->DeleteBtn->click();
    editor->PersonGrid->AddBtn->click();
    TopFrameAs<TPersonFrame>()->FSurname->setText(S("Kaczmarek"));
    TopFrameAs<TPersonFrame>()->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TDepartmentFrame>(), editor);

    editor->SaveBeanBtn->click();
    EXPECT_TRUE(reports.isEmpty()) << reports.value(0).join('\n').toStdString();
    // A subquery in brackets, so that it can stand both as the value in a WHERE and as the column
    // of a SELECT.
    const QString id = S(R"((SELECT "id" FROM "department" WHERE "name"='Sortownia Jasin'))");
    // Besides the typed values, this checks those nobody entered: the company, "default" as 0 and
    // the date 2008-01-01. The code typed as 62020 is stored with its dash.
    EXPECT_EQ(
        Text(S(R"(SELECT "company_id" || '|' || "default" || '|' || CAST("cf_fc_modification_allowed_from" )"
               R"(AS DATE) || '|' || "postal_code" || '|' || "city" || '|' || "commune_id" || '|' || "bdo_number" )"
               R"(FROM "department" WHERE "id"=)") +
             id),
        S("199998|0|2008-01-01|62-020|Jasin|2791|E/0001234/2024"));
    EXPECT_EQ(Text(S(R"(SELECT LIST("number", ',') FROM "car_number" WHERE "department_id"=)") + id), S("PO 4521K"));
    EXPECT_EQ(Text(S(R"(SELECT LIST("surname", ',') FROM "person" WHERE "department_id"=)") + id), S("Kaczmarek"));
    EXPECT_EQ(Number(S(R"(SELECT "rzgw_id" FROM "department" WHERE "id"=)") + id), 3) << "its number, not its place";

    editor->CloseBeanBtn->click();
    const int departmentId = int(Number(S("SELECT ") + id + S(" FROM RDB$DATABASE")));
    ASSERT_TRUE(ClickRowOf(*list, departmentId));
    list->EditBeanBtn->click();
    editor = TopFrameAs<TDepartmentFrame>();
    ASSERT_NE(editor, nullptr);
    // The stored number 3 has to lead back to the same entry of the box.
    EXPECT_EQ(editor->FRzgw->currentText(), rzgw);
    EXPECT_EQ(editor->CarNumberGrid->ShownElements().size(), 1u);
    EXPECT_EQ(editor->PersonGrid->ShownElements().size(), 1u);
    EXPECT_FALSE(editor->HasChanges());
    // The MPD number is a change like any other (leaving would lose it).
    editor->FBdoNumber->setText(S("E/0009999/2024"));
    EXPECT_TRUE(editor->HasChanges());
}

// The department the database comes with (no postal code), opened and left
// as it is, has nothing to save before its link to BDO.
TEST_F(DepartmentScreensTest, TheUntouchedSuppliedDepartmentGoesToItsBdoLinkWithoutASave)
{
    // Replaces the fixture's database with the upgraded template, which has to happen before the
    // user is added and the program started.
    InstallDatabase(TDatabaseTemplate::Upgraded());
    AddUser(6001, S("admin"), S("Adm1n!"), true);
    StartAsProgramAs(S("admin"), S("Adm1n!"));
    TDepartmentListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    ClickGridRow(*list->BeanGrid, 199999);
    ClickButton(list->EditBeanBtn);
    auto *editor = TopFrameAs<TDepartmentFrame>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->HasChanges());
    messages.clear();
    ClickButton(editor->SynchronizeBdoBtn);
    // An empty list shows that the button went on without a question or a refusal.
    EXPECT_EQ(messages, QStringList());
    EXPECT_NE(TopFrameAs<TSynchronizeDepartmentWithBdoFrame>(), nullptr);
}

TEST_F(DepartmentScreensTest, BadInputIsRefusedInRuleOrderAndWritesNothing)
{
    StartAsAdmin();
    TDepartmentListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    // The first two cases carry a bad e-mail too, yet the message is about the name, which shows
    // that the name is checked first. In "ZAKłAD POZNAń" the letters ł and ń stay small while the
    // others are capitals, and the name still counts as taken. The third name is free, so the
    // e-mail rule is reached.
    const struct
    {
        const char *name, *email, *message;
    } cases[] = {
        {"  ", "x", "Musisz wprowadzić skróconą nazwę oddziału"},
        {"ZAKłAD POZNAń", "x", "Istnieje już oddział o podanej nazwie"},
        {"Baza Luboń", "biuro(at)eko.pl", "Podano niepoprawny format adresu e-mail"},
    };
    const qint64 before = Departments();
    for (const auto &c : cases) {
        list->AddBeanBtn->click();
        auto *editor = TopFrameAs<TDepartmentFrame>();
        ASSERT_NE(editor, nullptr);
        editor->FShortName->setText(S(c.name));
        editor->FEmail->setText(S(c.email));
        messages.clear();
        editor->SaveBeanBtn->click();
        // Comparing the whole list also shows that a save stops at the first broken rule.
        EXPECT_EQ(messages, QStringList{S("4: ") + S(c.message)});
        // The refused input is still in the form; the mark of unsaved changes is taken off before
        // the frame is closed, and the next case starts from the list with a new editor.
        editor->Modified = false;
        MainServices().CloseChildFrame();
    }
    EXPECT_EQ(Departments(), before);
}

TEST_F(DepartmentScreensTest, ADepartmentInUseIsNotDeletedAndAFreeOneIs)
{
    // The "cauldron" row ties department 300101 to a place of use; 300103 has nothing that refers
    // to it.
    Execute({S(R"(INSERT INTO "department" ("id", "company_id", "name", "deleted") VALUES (300101, 199998, )"
               R"('Kotłownia', 0))"),
             S(R"(INSERT INTO "cauldron" ("id", "department_id", "deleted") VALUES (300102, 300101, 0))"),
             S(R"(INSERT INTO "department" ("id", "company_id", "name", "deleted") VALUES (300103, 199998, )"
               R"('Magazyn', 0))")});
    StartAsAdmin();
    TDepartmentListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, 300101));
    list->DeleteBeanBtn->click();
    // No answer was prepared: the refusal has to come without a question.
    EXPECT_EQ(messages, QStringList{S("4: Nie można usunąć oddziału, do którego są przypisane miejsca korzystania "
                                      "ze środowiska")});
    EXPECT_EQ(Number(S(R"(SELECT "deleted" FROM "department" WHERE "id"=300101)")), 0);

    messages.clear();
    answers = {mrYes};
    ASSERT_TRUE(ClickRowOf(*list, 300103));
    list->DeleteBeanBtn->click();
    EXPECT_EQ(messages.value(0), S("3: Czy na pewno usunąć oddział <sel>Magazyn</sel>?"));
    // The row is marked with -1, not removed.
    EXPECT_EQ(Number(S(R"(SELECT "deleted" FROM "department" WHERE "id"=300103)")), -1);
    EXPECT_FALSE(ClickRowOf(*list, 300103)) << "it left the list";
}

TEST_F(DepartmentScreensTest, WithoutTheCompanyRightDepartmentsAreNeitherAddedNorDeletedNorFetched)
{
    AddUser(6002, S("referent"), S("Ref3rent!"), false, S(R"("company_permission"=0)"));
    StartAs(S("referent"), S("Ref3rent!"));
    TDepartmentListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->AddBeanBtn->isEnabled());
    EXPECT_FALSE(list->DeleteBeanBtn->isEnabled());
    EXPECT_FALSE(list->GetMpdFromBdoBtn->isEnabled());
    // The buttons are disabled, and Qt ignores a click on them, so the handlers are called
    // directly to reach their own permission checks.
    RunButtonHandler([list] { list->DeleteBeanBtnClick(); });
    RunButtonHandler([list] { list->GetMpdFromBdoClick(); });
    EXPECT_EQ(messages, (QStringList{S("4: Nie masz uprawnień aby usuwać oddziały."),
                                     S("4: Nie masz uprawnień aby dodawać oddziały.")}));
}

TEST_F(DepartmentScreensTest, TheChooserTicksSeveralDepartments)
{
    StartAsAdmin();
    OpenList();
    // This frame is opened by its number, on top of the ordinary list.
    MainServices().OpenChildFrame(fnDepartmentChooseListFrame);
    auto *chooser = TopFrameAs<TDepartmentChooseListFrame>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->AddBeanBtn->isVisible());
    ASSERT_GE(chooser->SelectionColumn, 0);
    const int rows = chooser->BeanGrid->Model->ShownCount();
    ASSERT_GE(rows, 1);
    // Row 1 is the first department, which is why at least one row is asserted before.
    chooser->BeanGridClickCell(1, chooser->SelectionColumn);
    std::vector<int> ticked;
    // The tick is looked for in the cached departments, not in the grid: a click on the column has
    // to set Selected on exactly one of them.
    for (const TDepartmentPtr &department : CachedCompanyDepartments())
        if (department->Selected)
            ticked.push_back(department->Id);
    EXPECT_EQ(ticked.size(), 1u);
}

// "Pobierz z BDO" against the sandbox: the account's places become
// departments once; a failed call is an error, never "Dodano 0 oddziałów".
class DepartmentsFromBdo : public DepartmentScreensTest
{
protected:
    // The order matters: the sandbox must run before its address is written to the settings, and
    // the settings and the stored BDO credentials must be there when the program starts. If the
    // sandbox does not start, GoogleTest skips the test body.
    void SetUp() override
    {
        DepartmentScreensTest::SetUp();
        ASSERT_TRUE(sandbox.Start());
        sandbox.LoadState(TBdoSandbox::DemoState());
        WriteSettings(S("[BDO]\r\nBdoApiAddress=") + sandbox.BaseAddress() + S("\r\n"));
        AddUser(6001, S("admin"), S("Adm1n!"), true);
        Execute({S(R"(INSERT INTO "bdo_user_auth" ("id", "user_id", "company_id", "client_id", "client_secret", )"
                   R"("deleted") VALUES (300201, 6001, 199998, '%1', '%2', 0))")
                     .arg(BdoSandboxDemo::ClientId, BdoSandboxDemo::ClientSecret)});
        StartAs(S("admin"), S("Adm1n!"));
    }
    // GoogleTest builds a new fixture for each test, so a fault set in one does not carry over to
    // another.
    TBdoSandbox sandbox;
};

TEST_F(DepartmentsFromBdo, ThePlacesOfTheAccountAreAddedOnce)
{
    TDepartmentListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    const qint64 before = Departments();
    // Agrees to the first message, which warns about departments that already exist; the result
    // follows as the second.
    answers = {mrYes};
    list->GetMpdFromBdoBtn->click();
    EXPECT_TRUE(messages.value(0).contains(S("należy zsynchronizować istniejące oddziały ręcznie")))
        << messages.value(0).toStdString();
    EXPECT_EQ(messages.value(1), S("4: Dodano 2 oddziały")) << messages.join('\n').toStdString();
    EXPECT_EQ(Departments(), before + 2);
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "department" WHERE "bdo_id"='%1' AND )"
                                    R"("bdo_synchronized"<>0 AND "company_id"=199998 AND "voivodship_id"=3)")
                         .arg(BdoSandboxDemo::Eup1)),
              1)
        << "the voivodship found whatever the case of its name";

    messages.clear();
    answers = {mrYes};
    // The same places are fetched again and must be recognised as present, so the count stays at
    // two more than before.
    list->GetMpdFromBdoBtn->click();
    EXPECT_EQ(messages.value(1), S("4: Dodano 0 oddziałów"));
    EXPECT_EQ(Departments(), before + 2);
}

TEST_F(DepartmentsFromBdo, AFailedCallIsShownAsAnError)
{
    TDepartmentListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    // Set after the list is open, so that just the fetch of the places meets the server error.
    sandbox.Fault(S("WasteRegister/v1/Auth/getEupList"), TSandboxFault::Http500, -1);
    const qint64 before = Departments();
    answers = {mrYes};
    list->GetMpdFromBdoBtn->click();
    // Asserted because the second message is read by index next; the first is the question
    // answered with yes.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(S("4: Błąd pobierania danych z BDO:"))) << messages[1].toStdString();
    EXPECT_EQ(Departments(), before);
}

} // namespace
