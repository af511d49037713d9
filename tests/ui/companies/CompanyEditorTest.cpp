/*
 * Drives the company list and the company editor through their own widgets, then compares what the
 * widgets show with rows read back by SQL and with the texts collected in messages and reports.
 * Apart from the account-splitting test, a test first adds the user it logs in as, starts the
 * program, opens the list from the menu and goes on from there. Edits stay in the open editor
 * until its save button is pressed, so the database is queried only after that. messages and
 * answers outlive a single step: they are cleared or filled just before the action they belong to.
 */
#include "ScreenFixture.h"

#include "AdministrativeSelevtionUnit.h"
#include "BeanElementsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CompanyListUnit.h"
#include "CompanyScreenHelpers.h"
#include "CompanyUnit.h"
#include "DataUnit.h"
#include "DialogCodes.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "NavigationUnit.h"
#include "PersonUnit.h"
#include "TestServer.h"
#include "TestText.h"
#include "UserClicks.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class CompanyEditorTest : public ScreenTest
{
protected:
    // The account has to exist before the login, so AddUser comes first.
    void StartAsAdmin()
    {
        AddUser(6001, S("admin"), S("Adm1n!"), true);
        StartAs(S("admin"), S("Adm1n!"));
    }
    // The cast yields null when the menu opened no frame or one of another type, so callers assert
    // the result before using it.
    TCompanyListFrame *OpenList() { return dynamic_cast<TCompanyListFrame *>(OpenFromMenu(S("Firma"), S("Firmy"))); }
    // "Dodaj" on the list: the editor of a new company.
    TCompanyFrame *AddCompany(TCompanyListFrame &list)
    {
        list.AddBeanBtn->click();
        return TopFrameAs<TCompanyFrame>();
    }
    static void Fill(TCompanyFrame &editor, const char *name, const char *shortName)
    {
        editor.FName->setPlainText(S(name));
        editor.FShortName->setText(S(shortName));
    }
    // Counts the rows whatever their "deleted" value, so a refused save that still left a row
    // behind would show.
    qint64 Companies() { return Number(S(R"(SELECT COUNT(*) FROM "company")")); }
};

// Follows one company through its whole life: typed in, given a contact person, saved, compared
// column by column, then opened again from the list and compared with what was typed.
TEST_F(CompanyEditorTest, ANewCompanyIsStoredWithItsMainDepartmentPersonAndAreaAndOpensAgain)
{
    StartAsAdmin();
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    TCompanyFrame *editor = AddCompany(*list);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->TitleLabel->text(), S("Nowa firma"));

    Fill(*editor, "Zielony Punkt\nRecykling Sp. z o.o.", "ZIELONY PUNKT");
    // Typed characters go in at the cursor, so it is put at the start first. The digits 61001 end
    // up stored as 61-001.
    editor->Area->PostalCodeEdit->setCursorPosition(0);
    TypeInto(editor->Area->PostalCodeEdit, S("61001"));
    EXPECT_EQ(editor->Area->CityEdit->text(), S("Poznań")) << "the one town of the code";
    editor->FStreet->setText(S("Garbary"));
    editor->FNip->setText(S("778-000-11-22"));
    editor->FAccountPrefix->setText(S("PL"));
    editor->FAccountNumber->setText(S("61 1090 1014 0000 0712 1981 2874"));
    editor->FSwiftCode->setText(S("WBKPPLPP"));
    editor->FTaxOfficeCode->setText(S("3021"));

    // A contact person through the person editor (frame 265).
    editor->PersonGrid->AddBtn->click();
    // The person editor now lies on top of the company editor. Saving the person returns to the
    // same company frame and marks it as changed; the person's row is looked up only after the
    // company itself is saved.
    auto *person = TopFrameAs<TPersonFrame>();
    ASSERT_NE(person, nullptr);
    person->FName->setText(S("Marta"));
    person->FSurname->setText(S("Wiśniewska"));
    person->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCompanyFrame>(), editor);
    EXPECT_TRUE(editor->HasChanges());

    editor->SaveBeanBtn->click();
    // value(0) gives an empty list when there is no report, so the failure text can be built in
    // either case.
    EXPECT_TRUE(reports.isEmpty()) << reports.value(0).join('\n').toStdString();
    // The outer brackets make this a subquery that can be appended directly after "id"= or
    // "company_id"= in the queries below.
    const QString company = S(R"((SELECT "id" FROM "company" WHERE "shortname"='ZIELONY PUNKT'))");
    // The line break of the name is stored as \r, and prefix and number are joined by a space into
    // one account: "PL" and "61 1090..." become "PL 61 1090...". The three area ids were never
    // typed; they follow from the postal code. One NULL column would make the whole joined text
    // NULL, so this also proves that each of them is filled.
    EXPECT_EQ(
        Text(S(R"(SELECT "longname" || '|' || "postal_code" || '|' || "city" || '|' || "voivodship_id" || '|' || )"
               R"("poviat_id" || '|' || "commune_id" || '|' || "account_number" || '|' || "swift_code" )"
               R"(|| '|' || "tax_office_code" FROM "company" WHERE "id"=)") +
             company),
        S("Zielony Punkt\rRecykling Sp. z o.o.|61-001|Poznań|7|455|2860|PL 61 1090 1014 0000 0712 1981 2874|"
          "WBKPPLPP|3021"));
    // The test never entered a department, so saving the new company created this one. LIST joins
    // all names with commas, and a second department would therefore break the equality.
    EXPECT_EQ(Text(S(R"(SELECT LIST("name", ',') FROM "department" WHERE "company_id"=)") + company),
              S("Siedziba główna"));
    EXPECT_EQ(Text(S(R"(SELECT LIST("surname", ',') FROM "person" WHERE "deleted"=0 AND "company_id"=)") + company),
              S("Wiśniewska"));
    EXPECT_EQ(editor->TitleLabel->text(), S("ZIELONY PUNKT"));

    // Open again from the list: everything shows as stored.
    editor->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCompanyListFrame>(), list);
    // The editor was closed, so the row is found by the id the database gave it.
    const int id = int(Number(S(R"(SELECT "id" FROM "company" WHERE "shortname"='ZIELONY PUNKT')")));
    ASSERT_TRUE(ClickRowOf(*list, id));
    list->EditBeanBtn->click();
    editor = TopFrameAs<TCompanyFrame>();
    ASSERT_NE(editor, nullptr);
    // The stored \r comes back as \n, which makes the text equal to what was typed.
    EXPECT_EQ(editor->FName->toPlainText(), S("Zielony Punkt\nRecykling Sp. z o.o."));
    EXPECT_EQ(editor->FAccountPrefix->text(), S("PL"));
    EXPECT_EQ(editor->FAccountNumber->text(), S("61 1090 1014 0000 0712 1981 2874"));
    EXPECT_EQ(editor->Area->CommuneCombo->currentText().contains(S("Poznań")), true);
    EXPECT_EQ(editor->PersonGrid->ShownElements().size(), 1u);
    // Filling the widgets from the stored row must not count as a change by the user.
    EXPECT_FALSE(editor->HasChanges());

    // The BDO link wants the company saved and a 9-digit BDO number.
    editor->FPhone->setText(S("61 111 22 33"));
    messages.clear();
    // The new phone makes the company differ from its stored state, so the first press asks for a
    // save. Emptying the phone again restores that state, and the second press gets as far as the
    // BDO number, which was never entered.
    editor->SynchronizeBdoBtn->click();
    editor->FPhone->setText(QString());
    editor->SynchronizeBdoBtn->click();
    EXPECT_EQ(messages, (QStringList{S("4: Należy zapisać firmę przed synchronizacją"),
                                     S("4: Należy wprowadzić poprawny numer BDO")}));
}

// The person editor opened on a person of the company's page walks the
// page's persons with "<<", ">>", Page Up and Page Down; a new person has
// no navigation. Changes are confirmed into the page first when asked.
// 62-020 serves nine towns of the commune Swarzędz: the area is known from
// the code before the town is chosen, and the fees report's voivodships
// follow the company's.
TEST_F(CompanyEditorTest, ACodeOfTownsOfOneCommuneSetsTheAreaAtOnce)
{
    StartAsAdmin();
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    TCompanyFrame *editor = AddCompany(*list);
    ASSERT_NE(editor, nullptr);
    Fill(*editor, "Kompostownia Swarzędz Sp. z o.o.", "KOMPOST");
    editor->Area->PostalCodeEdit->setCursorPosition(0);
    TypeInto(editor->Area->PostalCodeEdit, S("62020"));
    EXPECT_EQ(editor->Area->CityEdit->text(), S("")) << "the town is the user's to choose";
    // An assertion that stops the test, because the next line reads through this pointer.
    ASSERT_NE(editor->Area->Commune, nullptr);
    EXPECT_EQ(editor->Area->Commune->name.text(), S("Swarzędz"));
    EXPECT_EQ(editor->Area->VoivodshipCombo->currentText(), S("wielkopolskie"));
    editor->SaveBeanBtn->click();
    const QString company = S(R"((SELECT "id" FROM "company" WHERE "shortname"='KOMPOST'))");
    // Any row of the code serves as the expected value, since its towns share one commune; FIRST 1
    // keeps the query to a single row.
    EXPECT_EQ(
        Text(S(R"(SELECT "voivodship_id" || '|' || "commune_id" FROM "company" WHERE "id"=)") + company),
        Text(
            S(R"(SELECT FIRST 1 "voivodship_id" || '|' || "commune_id" FROM "adm_pna" WHERE "postal_code"='62-020')")));
}

// The towns of the code offered while the town is typed: a click on the next
// box closes the list and lands there; it is not spent on closing the list.
TEST_F(CompanyEditorTest, AClickBesideTheTownsListClosesItAndLandsWhereItWasAimed)
{
    AddUser(6001, S("admin"), S("Adm1n!"), true);
    StartAsProgramAs(S("admin"), S("Adm1n!"));
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    ClickButton(list->AddBeanBtn);
    auto *editor = TopFrameAs<TCompanyFrame>();
    ASSERT_NE(editor, nullptr);
    // The click gives the box the focus, and its place near the left edge puts the cursor at the
    // start before the digits are typed.
    QTest::mouseClick(editor->Area->PostalCodeEdit, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClicks(editor->Area->PostalCodeEdit, S("62020"));
    QTest::mouseClick(editor->Area->CityEdit, Qt::LeftButton);
    QTest::keyClicks(editor->Area->CityEdit, S("Jas"));
    QAbstractItemView *towns = editor->Area->CityEdit->completer()->popup();
    ASSERT_TRUE(towns->isVisible());
    // Its part the list does not cover.
    const QPoint aim(editor->FStreet->width() - 5, editor->FStreet->height() / 2);
    // The popup is a window of its own with its geometry in screen coordinates, so the aim is
    // mapped to the screen before comparing. If the list covered that point, the click would
    // choose a town instead of landing beside the list.
    ASSERT_FALSE(towns->geometry().contains(editor->FStreet->mapToGlobal(aim)));
    ClickThroughWindow(editor->FStreet, aim);
    EXPECT_FALSE(towns->isVisible());
    EXPECT_TRUE(editor->FStreet->hasFocus());
    // Sending keys after the click shows that the street box takes input at once. The city must
    // still read "Jas", so closing the list chose no town.
    QTest::keyClicks(editor->FStreet, S("Polna"));
    EXPECT_EQ(editor->FStreet->text(), S("Polna"));
    EXPECT_EQ(editor->Area->CityEdit->text(), S("Jas"));
}

// Sample company 199998 starts with one person, Nowicka. The test adds Wiśniewska behind her, so
// that there are two persons to step between.
TEST_F(CompanyEditorTest, ThePersonEditorWalksThePersonsOfTheCompanysPage)
{
    StartAsAdmin();
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, 199998));
    list->EditBeanBtn->click();
    auto *editor = TopFrameAs<TCompanyFrame>();
    ASSERT_NE(editor, nullptr);
    // The "<<" and ">>" buttons belong to the main form's navigator and not to the person editor,
    // so their visibility has to follow the frame on top.
    TPanelNavigator &nav = form->Navigator();
    // Sends only the key release, and sends it to the main form: that is the event the paging
    // answers to.
    const auto key = [this](Qt::Key pressed) {
        QKeyEvent release(QEvent::KeyRelease, pressed, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &release);
    };

    editor->PersonGrid->AddBtn->click();
    auto *person = TopFrameAs<TPersonFrame>();
    ASSERT_NE(person, nullptr);
    EXPECT_FALSE(nav.NextBtn->isVisible()) << "a new person";
    person->FName->setText(S("Marta"));
    person->FSurname->setText(S("Wiśniewska"));
    person->SaveBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCompanyFrame>(), editor);

    // The added person is on the page but not yet saved with the company, and walking has to
    // include her all the same. Element 0 is Nowicka.
    editor->PersonGrid->SelectElement(editor->PersonGrid->ShownElements()[0]);
    editor->PersonGrid->EditBtn->click();
    // The same frame object shows the next person, so the pointer taken above stays in use for the
    // rest of the test.
    ASSERT_EQ(TopFrameAs<TPersonFrame>(), person);
    EXPECT_EQ(person->FSurname->text(), S("Nowicka"));
    EXPECT_TRUE(nav.NextBtn->isVisible() && nav.PreviousBtn->isVisible());

    key(Qt::Key_PageDown);
    EXPECT_EQ(person->FSurname->text(), S("Wiśniewska"));
    nav.NextBtn->click(); // the last person stays
    EXPECT_EQ(person->FSurname->text(), S("Wiśniewska"));
    nav.PreviousBtn->click();
    EXPECT_EQ(person->FSurname->text(), S("Nowicka"));

    // A change is confirmed into the page before the next person shows.
    person->FPhone->setText(S("61 852 40 99"));
    // The reply is queued before the step, because moving on from a changed person asks whether to
    // confirm the change.
    answers = {mrYes};
    nav.NextBtn->click();
    EXPECT_EQ(person->FSurname->text(), S("Wiśniewska"));
    key(Qt::Key_PageUp);
    EXPECT_EQ(person->FPhone->text(), S("61 852 40 99"));
    person->CloseBeanBtn->click();
    ASSERT_EQ(TopFrameAs<TCompanyFrame>(), editor);
    // Confirming a person changes only the company's page. The phone reaches the "person" table
    // with the company's own save below.
    EXPECT_TRUE(editor->HasChanges());
    editor->SaveBeanBtn->click();
    EXPECT_TRUE(reports.isEmpty()) << reports.value(0).join('\n').toStdString();
    EXPECT_EQ(Text(S(R"(SELECT "phone" FROM "person" WHERE "id"=200011)")), S("61 852 40 99"));
    // Nowicka and the added Wiśniewska make two; a person stored twice or lost while walking would
    // change the count.
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "person" WHERE "company_id"=199998 AND "deleted"=0)")), 2);
}

// "Zapisz" while the server is gone: the editor stays with what the user typed,
// the user learns that nothing was saved and that the program must be
// started again, and the log keeps the server's error.
TEST_F(CompanyEditorTest, ZapiszWithTheServerGoneKeepsTheEditorAndSaysNothingWasSaved)
{
    TTestServer &server = TTestServer::Shared();
    // The test works on its own copy of the sample database in the server's folder. The connection
    // fields and WriteSettings must come before StartAsAdmin, or the program would start with
    // other settings.
    databaseFile = SampleRowsDatabase(SampleRows()).CopyTo(server.Folder(), S("lost-editor.fdb"));
    host = server.Host();
    port = QString::number(server.Port());
    password = server.Password();
    WriteSettings();
    StartAsAdmin();
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(ClickRowOf(*list, 199998));
    list->EditBeanBtn->click();
    TCompanyFrame *editor = TopFrameAs<TCompanyFrame>();
    ASSERT_NE(editor, nullptr);
    editor->FPhone->setText(S("61 999 88 77"));

    // The server stops only once the company is loaded and changed, so the save is the first step
    // that meets the lost connection.
    server.Stop();
    messages.clear();
    editor->SaveBeanBtn->click();

    EXPECT_EQ(TopFrameAs<TCompanyFrame>(), editor);
    EXPECT_EQ(editor->FPhone->text(), S("61 999 88 77"));
    EXPECT_TRUE(editor->HasChanges());
    // The lost connection reaches the user as one plain message and not as an error report.
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(messages, QStringList({S("4: Utracono połączenie z bazą danych na serwerze 127.0.0.1. Dane nie zostały "
                                       "zapisane. Program nie może dalej pracować na bazie danych: zamknij go i "
                                       "uruchom ponownie, gdy serwer będzie znów dostępny.")}));
    EXPECT_FALSE(form->DatabaseReady());
    // The log entry names the failed operation, which the user's message leaves out, and it must
    // appear exactly once.
    EXPECT_EQ(
        LogMessages().filter(S("Utracono połączenie z bazą danych na serwerze 127.0.0.1: Błąd zapisu danych: ")).size(),
        1);
    EXPECT_NE(Text(S(R"(SELECT "phone" FROM "company" WHERE "id"=199998)")), S("61 999 88 77"));
}

// Every refusal must give one message, keep the number of companies and leave the list usable for
// the next case.
TEST_F(CompanyEditorTest, BadInputIsRefusedInRuleOrderAndWritesNothing)
{
    StartAsAdmin();
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    struct Case
    {
        const char *name, *shortName, *email, *bdo, *nip, *message;
    };
    // Each case passes the rules before its own and breaks as many later ones as it can, so the
    // single message proves the order. The first breaks them all and hears only about the name. In
    // the last, an empty e-mail passes and "000 123457" counts as nine digits despite the space,
    // so the nine-digit NIP is what is refused.
    const Case cases[] = {
        {"  ", "", "x", "1", "1", "Należy wprowadzić nazwę firmy"},
        {"Firma", " ", "x", "1", "1", "Należy wprowadzić skróconą nazwę firmy"},
        // Only a to z compare without case: "eko-trans" is the sample company.
        {"Firma", "eko-trans", "x", "1", "1", "Istnieje już firma o podanej nazwie skróconej"},
        {"Firma", "NOWA", "biuro@", "1", "1", "Podano niepoprawny format adresu e-mail"},
        {"Firma", "NOWA", "biuro@nowa.pl", "12345678", "1", "Numer BDO powinien składać się z 9 cyfr"},
        {"Firma", "NOWA", "", "000 123457", "778123456", "Numer NIP powinien składać się z 10 cyfr"},
    };
    const qint64 before = Companies();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TCompanyFrame *editor = AddCompany(*list);
        ASSERT_NE(editor, nullptr);
        Fill(*editor, c.name, c.shortName);
        editor->FEmail->setText(S(c.email));
        editor->FBdoNumber->setText(S(c.bdo));
        editor->FNip->setText(S(c.nip));
        messages.clear();
        editor->SaveBeanBtn->click();
        EXPECT_EQ(messages, QStringList{S("4: ") + S(c.message)});
        EXPECT_EQ(Companies(), before);
        // Clears the change mark so that closing the refused editor does not count as leaving
        // unsaved work. The next case then starts from the list with a new editor.
        editor->Modified = false;
        MainServices().CloseChildFrame();
    }
    // A Polish letter is no a-to-z letter: "EKO-TRANŚ" and "eko-tranś" differ.
    TCompanyFrame *editor = AddCompany(*list);
    // The second argument is the id of the company that may hold the name itself: 0 excludes none,
    // while 199998 lets the sample company keep its own.
    EXPECT_TRUE(editor->IsShortNameFree(S("EKO-TRANŚ"), 0));
    EXPECT_FALSE(editor->IsShortNameFree(S("Eko-Trans"), 0));
    EXPECT_TRUE(editor->IsShortNameFree(S("EKO-TRANS"), 199998)) << "its own name";
}

TEST_F(CompanyEditorTest, TheAccountIsSplitAndComposedAsStored)
{
    struct Case
    {
        const char *stored, *prefix, *number;
    };
    // Leading letters form the prefix with or without a space after them, so "PL 61..." and
    // "PL61..." split alike. Without letters the prefix stays empty and the whole text is the
    // number.
    const Case cases[] = {{"PL 61 1090 1014", "PL", "61 1090 1014"},
                          {"PL61 1090 1014", "PL", "61 1090 1014"},
                          {"61 1090 1014", "", "61 1090 1014"},
                          {"", "", ""}};
    for (const Case &c : cases) {
        QString prefix, number;
        SplitAccountNumber(S(c.stored), prefix, number);
        EXPECT_EQ(prefix, S(c.prefix)) << c.stored;
        EXPECT_EQ(number, S(c.number)) << c.stored;
    }
}

// Checks the right twice for each action: the button is disabled, and its handler refuses even
// when it is called directly.
TEST_F(CompanyEditorTest, AUserWithoutTheCompanyRightCannotAddSaveOrDelete)
{
    AddUser(6002, S("referent"), S("Ref3rent!"), false, S(R"("company_permission"=0)"));
    StartAs(S("referent"), S("Ref3rent!"));
    TCompanyListFrame *list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->AddBeanBtn->isEnabled());
    EXPECT_FALSE(list->DeleteBeanBtn->isEnabled());

    // click() on a disabled button does nothing, so the handler is called directly to reach its
    // own check.
    list->AddBeanBtnClick();
    EXPECT_EQ(messages, QStringList{S("4: Nie masz uprawnień aby dodawać firmy.")});

    messages.clear();
    // A "yes" is waiting, so a deletion that did ask would go ahead and be caught by the count
    // below.
    answers = {mrYes};
    ClickRowOf(*list, 199998);
    RunButtonHandler([list] { list->DeleteBeanBtnClick(); });
    EXPECT_EQ(messages, QStringList{S("4: Nie masz uprawnień aby usuwać firmy.")}) << "refused before any question";
    EXPECT_EQ(Number(S(R"(SELECT COUNT(*) FROM "company" WHERE "deleted"<>0)")), 0);

    // The editor opens for reading; "Zapisz" is off and refuses when pressed anyway.
    const auto company = std::make_shared<TCompany>();
    // The bean carries nothing but its id, and the frame has to be opened before ShowBean can be
    // called on it.
    company->Id = 199998;
    MainServices().OpenChildFrame(fnCompanyFrame);
    auto *editor = TopFrameAs<TCompanyFrame>();
    ASSERT_NE(editor, nullptr);
    editor->ShowBean(company);
    EXPECT_FALSE(editor->SaveBeanBtn->isEnabled());
    editor->FPhone->setText(S("61 000 00 00"));
    messages.clear();
    RunButtonHandler([editor] { editor->SaveBeanBtnClick(); });
    EXPECT_EQ(messages, QStringList{S("4: Nie masz uprawnień aby zmieniać dane firm i oddziałów.")});
    // Still the sample phone: the text set in the box never reached the row.
    EXPECT_EQ(Text(S(R"(SELECT "phone" FROM "company" WHERE "id"=199998)")), S("61 852 40 10"));
}

} // namespace
