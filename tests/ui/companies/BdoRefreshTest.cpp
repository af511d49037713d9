/*
 * Drives the company and contractor screens against a sandboxed BDO and checks what arrives in the
 * local tables. The first group fetches names again for rows already kept in bdo_company and
 * bdo_department; the second turns BDO's places and firms into a contractor's departments or an
 * editor opened on a search result. A test logs in, opens a screen, clicks its buttons, then
 * compares the messages or log lines with the rows in the database. Rows, faults and queued
 * answers have to be in place before the click that uses them. Both sides are joined by the ids in
 * BdoRows.
 */
#include "BdoLinkTestFixture.h"

#include "BaseProgressUnit.h"
#include "BeanEditUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "CompanyListUnit.h"
#include "ContrahentBFUnit.h"
#include "ContrahentBdoSearchUnit.h"
#include "ContrahentDepBdoSearchUnit.h"
#include "ContrahentDepartmentListUnit.h"
#include "ContrahentDepartmentUnit.h"
#include "ContrahentListUnit.h"
#include "ContrahentUnit.h"
#include "DialogCodes.h"
#include "TestText.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Names of BDO firms and places kept here, fetched again from the sandbox.
class BdoNameRefresh : public BdoLinkTest
{
protected:
    // The first firm and the place carry ids that SandboxState also holds, but under old names, so
    // a successful refresh shows as a changed name. The id ending in 404 belongs to none of the
    // sandbox's firms, which gives one lookup that must fail.
    void SetUp() override
    {
        BdoLinkTest::SetUp();
        Execute({S(R"(INSERT INTO "bdo_company" ("id", "company_id", "registration_number", "name", "deleted") )"
                   R"(VALUES (250001, '%1', '000098765', 'RECYKL-POL (dawna nazwa)', 0))")
                     .arg(BdoRows::RecyklPolId),
                 S(R"(INSERT INTO "bdo_company" ("id", "company_id", "registration_number", "name", "deleted") )"
                   R"(VALUES (250002, 'f0000000-0000-4000-8000-000000000404', '000000404', 'Firma wykreślona', 0))"),
                 S(R"(INSERT INTO "bdo_department" ("id", "company_id", "eup_id", )"
                   R"("registration_number", "name", "deleted") VALUES (250011, '%1', '%2', '000098765', )"
                   R"('Kalisz (dawna nazwa)', 0))")
                     .arg(BdoRows::RecyklPolId, BdoRows::KaliszEup)});
    }
    // Null when the menu opens a frame of another type, so the tests assert the pointer before
    // using it.
    TCompanyListFrame *OpenList()
    {
        StartAsAdmin();
        return dynamic_cast<TCompanyListFrame *>(OpenFromMenu(S("Firma"), S("Firmy")));
    }
};

TEST_F(BdoNameRefresh, TheFirmsNamesAreFetchedAgainAndAFirmBdoDoesNotKnowIsLogged)
{
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->RefreshNamesBtn->isEnabled());
    // The action only gathers the tasks: the two live rows from SetUp give two beans. The names
    // are compared after the click on SaveBeanBtn, which sets the run going.
    list->Firm1->trigger();
    auto *progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->TaskBeans().size(), 2u);
    progress->SaveBeanBtn->click();
    EXPECT_EQ(Text(S(R"(SELECT "name" FROM "bdo_company" WHERE "id"=250001)")),
              S("RECYKL-POL Odzysk Surowców Sp. z o.o."));
    EXPECT_EQ(Text(S(R"(SELECT "name" FROM "bdo_company" WHERE "id"=250002)")), S("Firma wykreślona"));
    // The whole list is compared, so this also proves that the refreshed firm leaves no line of
    // its own. The firm that failed is named by its registration number, 000000404, not by its id
    // or name.
    EXPECT_EQ(progress->LogLines(),
              (QStringList{S("Błąd pobierania danych firmy 000000404"), S("Zadanie zostało zakończone")}));
}

TEST_F(BdoNameRefresh, AFailedCallIsLoggedAsAnErrorAndChangesNothing)
{
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    // The last argument limits the fault to one call. That is why the second run below succeeds
    // although nothing takes the fault away.
    sandbox.Fault(S("WasteRegister/v1/Search/geteupbyid"), TSandboxFault::Http500, 1);
    list->LdCheckKeoMenu->trigger();
    auto *progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    progress->SaveBeanBtn->click();
    EXPECT_EQ(Text(S(R"(SELECT "name" FROM "bdo_department" WHERE "id"=250011)")), S("Kalisz (dawna nazwa)"));
    // Must stop the test when the count differs, as LogLines()[0] is read next. Only the beginning
    // of that line is compared, because the cause reported after the colon is free to vary.
    ASSERT_EQ(progress->LogLines().size(), 2);
    EXPECT_TRUE(
        progress->LogLines()[0].startsWith(S("Błąd pobierania danych MPD 000098765: Błąd pobierania danych z BDO:")))
        << progress->LogLines()[0].toStdString();

    // Run again without a failure, the place takes BDO's name.
    progress->CloseBeanBtn->click();
    // The panel was closed, so the action has to open another one and the pointer is taken anew;
    // the old one must not be used again.
    list->LdCheckKeoMenu->trigger();
    progress = TopFrameAs<TBaseProgressFrame>();
    ASSERT_NE(progress, nullptr);
    progress->SaveBeanBtn->click();
    EXPECT_EQ(Text(S(R"(SELECT "name" FROM "bdo_department" WHERE "id"=250011)")), S("Zakład przetwarzania Kalisz"));
}

TEST_F(BdoNameRefresh, NothingMirroredOpensNothing)
{
    // Live rows have 0 in "deleted"; with -1 in all of them the refresh finds no firm to put in a
    // task list. The change is made before the program starts.
    Execute({S(R"(UPDATE "bdo_company" SET "deleted"=-1)")});
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    list->Firm1->trigger();
    // value(0) gives an empty text instead of an invalid access if no message came. The "4: " in
    // front is the kind of the message box, followed by its text.
    EXPECT_EQ(messages.value(0), S("4: Brak firm do aktualizacji"));
    EXPECT_EQ(TopFrameAs<TBaseProgressFrame>(), nullptr);
}

TEST_F(BdoNameRefresh, WithoutTheCompanyRightTheRefreshIsDisabledAndRefused)
{
    // OpenList can't be used here because it logs in as the administrator, who has the right under
    // test. The services are pointed at the sandbox by hand after the login.
    StartAs(S("jan"), S("Jan-2026!"));
    PointBdoServicesAt(sandbox);
    auto *list = dynamic_cast<TCompanyListFrame *>(OpenFromMenu(S("Firma"), S("Firmy")));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->RefreshNamesBtn->isEnabled());
    // A click on a disabled button does nothing, so the handler is called directly. This checks
    // that it refuses by itself and doesn't rely on the button's state.
    RunButtonHandler([list] { list->Firm1Click(); });
    EXPECT_EQ(messages, QStringList{S("4: Nie masz uprawnień aby zmieniać dane firm i oddziałów.")});
    EXPECT_EQ(TopFrameAs<TBaseProgressFrame>(), nullptr);
}

// A contractor's department list adding the places of its BDO firm.
class ContrahentPlacesFromBdo : public BdoLinkTest
{
protected:
    // The page is opened by its frame number, not from a contractor's screen, so the contractor is
    // handed over here. If the page didn't open, null is returned and the caller's assertion
    // reports it.
    TContrahentDepartmentListFrame *OpenDepartments(int contrahentId)
    {
        StartAsAdmin();
        auto *list = OpenPage<TContrahentDepartmentListFrame>(fnContrahentDepartmentListFrame);
        if (list)
            list->SetContrahent(Loaded(contrahentId));
        return list;
    }
    // Only the id is set beforehand; LoadContrahent fills the same object in place. Each call
    // reads again, so a test can use it after a save to see what was stored.
    static TContrahentPtr Loaded(int contrahentId)
    {
        auto contrahent = std::make_shared<TContrahent>();
        contrahent->Id = contrahentId;
        ServiceInstance<TContrahentBF>()->LoadContrahent(contrahent);
        return contrahent;
    }
    // "Dodaj" > the item, as the user picks it.
    static void AddFromMenu(TBeanListFrame &list, const QString &item)
    {
        // A failed ASSERT_NE leaves only this helper, and ADD_FAILURE below stops nothing either.
        // The calling test runs on, which is why it checks the top frame afterwards.
        ASSERT_NE(list.AddBeanMenuBtn, nullptr);
        for (QAction *action : list.AddBeanMenuBtn->menu()->actions())
            if (action->text() == item) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no item " << item.toStdString();
    }
    // Reads the table and not the grid. The tests compare it with the count taken before the
    // click, so they don't depend on how many departments the sample rows have.
    qint64 Departments(int contrahentId)
    {
        return Number(
            S(R"(SELECT COUNT(*) FROM "contrah_dep" WHERE "deleted"=0 AND "contrahent_id"=%1)").arg(contrahentId));
    }
};

// The sandbox holds two places for this firm, TransBazaEup and TransSortowniaEup. One is added and
// the other is not, and a second run adds none, so pressing the button again makes no duplicates.
TEST_F(ContrahentPlacesFromBdo, ThePlacesNoDepartmentHoldsAreAddedOnce)
{
    TContrahentDepartmentListFrame *list = OpenDepartments(240011);
    ASSERT_NE(list, nullptr);
    const qint64 before = Departments(240011);
    // The answer is queued before the click, since the question comes up during it. The question
    // is message 0 and the outcome message 1; clearing the list before the second run keeps these
    // positions.
    answers = {mrYes};
    list->GetMpdFromBdoBtn->click();
    EXPECT_EQ(messages.value(1), S("4: Dodano 1 oddział")) << messages.join('\n').toStdString();
    EXPECT_EQ(Departments(240011), before + 1);
    // Joining the columns checks three values in one comparison; a NULL in one of them would make
    // the whole text NULL. A true "bdo_synchronized" is stored as -1.
    EXPECT_EQ(Text(S(R"(SELECT "name" || '|' || "city" || '|' || "bdo_synchronized" FROM "contrah_dep" )"
                     R"(WHERE "bdo_id"='%1')")
                       .arg(BdoRows::TransSortowniaEup)),
              S("Sortownia Pleszew|Pleszew|-1"));
    // The open list must show the added department without being opened again.
    EXPECT_EQ(list->BeanGrid->Model->ShownCount(), int(before + 1));

    messages.clear();
    answers = {mrYes};
    list->GetMpdFromBdoBtn->click();
    EXPECT_EQ(messages.value(1), S("4: Dodano 0 oddziałów"));
    EXPECT_EQ(Departments(240011), before + 1);
}

TEST_F(ContrahentPlacesFromBdo, AFailedCallIsAnErrorNeverACountOfNothing)
{
    TContrahentDepartmentListFrame *list = OpenDepartments(240011);
    ASSERT_NE(list, nullptr);
    sandbox.Fault(S("WasteRegister/v1/Search/searcheupsbycompanyid"), TSandboxFault::Http500, -1);
    const qint64 before = Departments(240011);
    answers = {mrYes};
    list->GetMpdFromBdoBtn->click();
    // Exactly two messages, the question and the error: no "Dodano 0 oddziałów" may follow a
    // failed call, or it would look like a firm with nothing left to add.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(S("4: Błąd pobierania danych z BDO:"))) << messages[1].toStdString();
    EXPECT_EQ(Departments(240011), before);
}

TEST_F(ContrahentPlacesFromBdo, SearchingInBdoNeedsALinkedContractorAndOpensTheEditorOnThePlace)
{
    // The contractor 240010 has no link to BDO, so the menu item answers with a message and opens
    // no panel. The same list is then given 240011, which is linked.
    TContrahentDepartmentListFrame *list = OpenDepartments(240010);
    ASSERT_NE(list, nullptr);
    AddFromMenu(*list, S("Szukaj w BDO"));
    EXPECT_EQ(messages, QStringList{S("4: Wyszukiwanie oddziałów w BDO jest dostępne tylko dla "
                                      "zsynchronizowanych kontrahentów")});
    EXPECT_EQ(TopFrameAs<TContrahentDepBdoSearchFrame>(), nullptr);

    list->SetContrahent(Loaded(240011));
    AddFromMenu(*list, S("Szukaj w BDO"));
    auto *panel = TopFrameAs<TContrahentDepBdoSearchFrame>();
    ASSERT_NE(panel, nullptr);
    // In the search panels AddBeanBtn runs the search and EditBeanBtn opens the editor on the
    // chosen row.
    panel->AddBeanBtn->click();
    ASSERT_GE(panel->BeanGrid->Model->ShownCount(), 1);
    int row = 0;
    // Looks for the place by its eup_id, so the order of the results doesn't matter. When none
    // matches, row ends equal to ShownCount and the assertion below stops the test. Beans count
    // from 0 but grid rows from 1: a place at bean 1 is clicked in row 2.
    while (row < panel->BeanGrid->Model->ShownCount() &&
           dynamic_cast<const TBdoDepartment &>(*panel->BeanGrid->Model->ShownBean(row)).eup_id !=
               BdoRows::TransSortowniaEup)
        ++row;
    ASSERT_LT(row, panel->BeanGrid->Model->ShownCount());
    panel->BeanGridClickCell(row + 1, 1);
    panel->EditBeanBtn->click();
    auto *editor = TopFrameAs<TContrahentDepartmentFrame>();
    ASSERT_NE(editor, nullptr) << "the editor takes the search panel's place";
    // Both places of this firm carry 000055555, so this check alone can't tell which one was
    // picked. The mirror row found by eup_id after the save does.
    EXPECT_EQ(editor->FBdoNumber->text(), S("000055555"));

    // Saved, the department points at the local mirror of its place.
    editor->FShortName->setText(S("Pleszew"));
    editor->SaveBeanBtn->click();
    const QString mirror =
        Text(S(R"(SELECT "id" FROM "bdo_department" WHERE "eup_id"='%1')").arg(BdoRows::TransSortowniaEup));
    // Without this check, two empty results would pass as equal in the comparison that follows.
    ASSERT_FALSE(mirror.isEmpty());
    EXPECT_EQ(Text(S(R"(SELECT "bdo_department_id" FROM "contrah_dep" WHERE "contrahent_id"=240011 AND )"
                     R"("name"='Pleszew')")),
              mirror);
    // Reads the contractor back through the service as well, which shows that loading also
    // restores the bdo_department object and not just the column.
    const TContrahentPtr read = Loaded(240011);
    const auto stored = std::find_if(read->departments.begin(), read->departments.end(),
                                     [](const TContrahentDepPtr &d) { return d->name.text() == S("Pleszew"); });
    ASSERT_NE(stored, read->departments.end());
    ASSERT_TRUE((*stored)->bdo_department);
    EXPECT_EQ(QString::number((*stored)->bdo_department->Id), mirror);
}

TEST_F(ContrahentPlacesFromBdo, AFirmFoundInBdoOpensInTheContractorEditor)
{
    StartAsAdmin();
    OpenFromMenu(S("Firma"), S("Kontrahenci"));
    auto *list = TopFrameAs<TContrahentListFrame>();
    ASSERT_NE(list, nullptr);
    AddFromMenu(*list, S("Szukaj w BDO"));
    auto *panel = TopFrameAs<TContrahentBdoSearchFrame>();
    ASSERT_NE(panel, nullptr);
    // One firm in the sandbox has this number, hence exactly one result, in grid row 1. Nothing is
    // saved here: the test ends with an editor filled from BDO and ready to be stored.
    panel->FSearchNumber->setText(S("000077777"));
    panel->AddBeanBtn->click();
    ASSERT_EQ(panel->BeanGrid->Model->ShownCount(), 1);
    panel->BeanGridClickCell(1, 1);
    panel->EditBeanBtn->click();
    auto *editor = TopFrameAs<TContrahentFrame>();
    ASSERT_NE(editor, nullptr) << "the editor takes the search panel's place";
    EXPECT_EQ(editor->FName->toPlainText(), S("EKO-SKUP Skup Złomu Jan Kowalczyk"));
    EXPECT_TRUE(editor->SaveBeanBtn->isEnabled());
}

} // namespace
