// The BDO linking panels and the BDO settings page in the running program,
// against the BDO sandbox holding the firms and places of the sample rows.
#include "BdoDictionaryUnit.h"
#include "BdoLinkTestFixture.h"

#include "BdoSettingsUnit.h"
#include "BeansCatalogues.h"
#include "CompanyListUnit.h"
#include "CompanyScreenHelpers.h"
#include "CompanyUnit.h"
#include "ContrahentBdoSearchUnit.h"
#include "ContrahentDepBdoSearchUnit.h"
#include "SynchronizeCompanyWithBdoUnit.h"
#include "SynchronizeContrahentDepWithBdoUnit.h"
#include "SynchronizeContrahentWithBdoUnit.h"
#include "SynchronizeDepartmentWithBdoUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>

#include "BeanGridUnit.h"

namespace {

// Counts the key rows of the company for all users together: 0 means nothing was stored, and 1
// after a second save means the row was changed in place.
const QString kOwnFirmRows = QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_user_auth" WHERE "company_id"=240001)");
// Joins the link's two columns into one text: "|0" for an unlinked company, the BDO id and "|-1"
// for a linked one. COALESCE is needed because joining a NULL in SQL makes the whole text NULL.
const QString kLinkOfFirm = QStringLiteral(
    R"(SELECT COALESCE("bdo_id", '') || '|' || COALESCE("bdo_synchronized", 0) FROM "company" WHERE "id"=240001)");

// The Base role is the background of an input field, which is where the result of a key check is
// shown.
QColor Base(const QWidget *edit)
{
    return edit->palette().color(QPalette::Base);
}

} // namespace

// ---------------------------------------------------------------- 435: the company's key and link

struct TKeyCase
{
    // Goes into the trace of a failing expectation, to tell which row of the table it came from.
    const char *name;
    QString clientId;
    QString clientSecret;
    // A fault of one endpoint ("" none), every request of it.
    QString faultEndpoint;
    // Read only when faultEndpoint is filled in. The rows without a fault carry Delay merely to
    // fill the place.
    TSandboxFault fault;
    // The colour expected on both fields. Failed stands for a key that could not be confirmed,
    // Neutral for one that works but belongs to another firm.
    TCredentialColour colour;
    QString message; // the start of the message shown ("" none)
};

// All the cases run on one open frame, one after another, so each has to clear what the last one
// left: the scripted fault, the messages and the two fields. The database is read once at the end.
TEST_F(BdoLinkTest, AKeyThatFailsTheCheckIsColouredAndToldAndNothingIsStored)
{
    StartAsAdmin();
    // The first case is the odd one: a key without places is coloured as failed, but no message is
    // shown. The last three use the right key and let one of the check's three requests fail, so
    // the fault alone decides the result.
    const TKeyCase cases[] = {
        {"no places",
         QStringLiteral("bez-miejsc-api"),
         QStringLiteral("Bm-Secret-2"),
         {},
         TSandboxFault::Delay,
         TCredentialColour::Failed,
         {}},
        {"key refused",
         BdoRows::ClientId,
         QStringLiteral("zly-klucz"),
         {},
         TSandboxFault::Delay,
         TCredentialColour::Failed,
         QStringLiteral("Błąd pobierania danych z BDO:")},
        {"another firm's key",
         QStringLiteral("inna-firma-api"),
         QStringLiteral("If-Secret-1"),
         {},
         TSandboxFault::Delay,
         TCredentialColour::Neutral,
         QStringLiteral("Dane dostępowe dotyczą innej firmy (nr BDO: 000011111) ")},
        {"BDO gives no firm",
         QStringLiteral("bez-firmy-api"),
         QStringLiteral("Bf-Secret-3"),
         {},
         TSandboxFault::Delay,
         TCredentialColour::Failed,
         QStringLiteral("BDO nie zwróciło danych firmy")},
        {"HTTP 500 on the places", BdoRows::ClientId, BdoRows::ClientSecret,
         QStringLiteral("WasteRegister/v1/Auth/getEupList"), TSandboxFault::Http500, TCredentialColour::Failed,
         QStringLiteral("Błąd pobierania danych z BDO:")},
        {"HTTP 500 on the token", BdoRows::ClientId, BdoRows::ClientSecret,
         QStringLiteral("WasteRegister/v1/Auth/generateEupAccessToken"), TSandboxFault::Http500,
         TCredentialColour::Failed, QStringLiteral("Błąd pobierania danych z BDO:")},
        {"time-out on the firm", BdoRows::ClientId, BdoRows::ClientSecret,
         QStringLiteral("WasteRegister/v1/Search/getcompanybyid"), TSandboxFault::Delay, TCredentialColour::Failed,
         QStringLiteral("Błąd pobierania danych z BDO:Przekroczono czas oczekiwania")},
    };
    auto *frame = OpenWithBean<TSynchronizeCompanyWithBdoFrame>(fnSynchronizeCompanyWithBdoFrame, Company(240001));
    for (const TKeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fault set with -1 holds for every later request, so without this the HTTP 500 of one
        // case would also fail the next.
        sandbox.ClearScripts();
        // Only the time-out case passes a delay, 1000, which has to be longer than the wait the
        // program allows. The HTTP 500 cases pass 0 and fail by their status.
        if (!c.faultEndpoint.isEmpty())
            sandbox.Fault(c.faultEndpoint, c.fault, -1, c.fault == TSandboxFault::Delay ? 1000 : 0);
        messages.clear();
        Retype(frame->FClientId, c.clientId);
        Retype(frame->FClientSecret->Edit, c.clientSecret);
        frame->CheckApiBtn->click();
        // The check judges the id and the secret as a pair, so both fields must show the same
        // colour even if only one of them is wrong.
        EXPECT_EQ(Base(frame->FClientId), CredentialColour(c.colour));
        EXPECT_EQ(Base(frame->FClientSecret->Edit), CredentialColour(c.colour));
        // Exactly one message is allowed, so an error told twice fails as well. The size is tested
        // first, which keeps messages[0] from being read on an empty list.
        if (c.message.isEmpty())
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        else
            EXPECT_TRUE(messages.size() == 1 && messages[0].contains(c.message)) << messages.join('\n').toStdString();
    }
    // One look after the loop covers all the cases: nothing in the test deletes a key or resets
    // the link, so a write made by any of them would still be seen.
    EXPECT_EQ(Number(kOwnFirmRows), 0);
    EXPECT_EQ(Text(kLinkOfFirm), QStringLiteral("|0"));
    // Typing in either field takes the colour back.
    TypeKey(frame->FClientId, Qt::Key_A, QStringLiteral("a"));
    // The last case left the field in the Failed colour, so finding Neutral here shows that the
    // keystroke changed it.
    EXPECT_EQ(Base(frame->FClientId), CredentialColour(TCredentialColour::Neutral));
}

// The same key is checked twice, answered first with No and then with Yes. The database is
// compared after both, which separates what the check does from what the user's consent does.
TEST_F(BdoLinkTest, AValidKeyLinksTheCompanyAndIsStoredOnlyWhenTheUserAgrees)
{
    StartAsAdmin();
    auto *frame = OpenWithBean<TSynchronizeCompanyWithBdoFrame>(fnSynchronizeCompanyWithBdoFrame, Company(240001));
    // The blanks before the id and after the secret stand for a careless paste. They must be
    // dropped: the check comes out Valid, and the stored client_id is compared without them.
    frame->FClientId->setText(QStringLiteral("  ") + BdoRows::ClientId);
    frame->FClientSecret->Edit->setText(BdoRows::ClientSecret + QStringLiteral(" "));
    // The secret is masked until the user asks to see it.
    EXPECT_EQ(frame->FClientSecret->Edit->echoMode(), QLineEdit::Password);
    frame->FClientSecret->RevealBtn->click();
    EXPECT_EQ(frame->FClientSecret->Edit->echoMode(), QLineEdit::Normal);

    // The question is asked while click() is still running, so its answer has to be queued
    // beforehand.
    answers << mrNo;
    frame->CheckApiBtn->click();
    EXPECT_EQ(Base(frame->FClientId), CredentialColour(TCredentialColour::Valid));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Czy zapisać dane dostępowe do BDO?")));
    // The firm BDO returned is shown even though the user said No; the refusal stops the writes,
    // not the display.
    EXPECT_EQ(frame->BdoCompany->FBdoBdoNumber->text(), QStringLiteral("000098765"));
    EXPECT_EQ(Number(kOwnFirmRows), 0);
    EXPECT_EQ(Text(kLinkOfFirm), QStringLiteral("|0"));

    answers << mrYes;
    frame->CheckApiBtn->click();
    // A true flag is kept as -1, so the linked company reads as its BDO id followed by "|-1".
    EXPECT_EQ(Text(kLinkOfFirm), BdoRows::RecyklPolId + QStringLiteral("|-1"));
    // The secret is sealed in the table, never in the clear.
    EXPECT_EQ(
        Text(QStringLiteral(
            R"(SELECT "client_id" || '|' || SUBSTRING("client_secret" FROM 1 FOR 9) || '|' || "user_id" FROM "bdo_user_auth" WHERE "company_id"=240001)")),
        BdoRows::ClientId + QStringLiteral("|sealed:1:|6001"));
    // The query above compares just the first nine characters of the secret, the length of
    // "sealed:1:". This one searches the whole stored text.
    EXPECT_FALSE(Text(QStringLiteral(R"(SELECT "client_secret" FROM "bdo_user_auth" WHERE "company_id"=240001)"))
                     .contains(BdoRows::ClientSecret));
    // The open frame shows the new link at once, without being opened again.
    EXPECT_EQ(frame->FBdoId->text(), BdoRows::RecyklPolId);
    // The company linked, BDO's dictionaries came with the key.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "bdo_id" FROM "wastecode" WHERE "code"='15 01 01')")),
              TBdoSandbox::WasteCodeId(QStringLiteral("15 01 01")));
    // The secret went to BDO and into the database, never into the log.
    EXPECT_FALSE(LogMessages().join('\n').contains(BdoRows::ClientSecret));

    // Shown again, the stored key is in the fields; a second save changes the row, adds none.
    frame = OpenWithBean<TSynchronizeCompanyWithBdoFrame>(fnSynchronizeCompanyWithBdoFrame, Company(240001));
    // The frame is a new one, so the secret is masked again although it was revealed on the
    // earlier frame.
    EXPECT_EQ(frame->FClientId->text(), BdoRows::ClientId);
    EXPECT_EQ(frame->FClientSecret->Edit->echoMode(), QLineEdit::Password);
    // Nothing is retyped before this check: it runs on the id and secret that the frame filled in
    // from the stored row.
    answers << mrYes;
    frame->CheckApiBtn->click();
    // The answer Yes has now been given twice for the same user and company, so a save that always
    // inserted would leave 2 rows here.
    EXPECT_EQ(Number(kOwnFirmRows), 1);
}

// The dictionaries' fetch right after the link fails: the company stays
// linked, and the user reads why and how to fetch them again (the button
// shows once the company's row is clicked on the settings page).
TEST_F(BdoLinkTest, AFailedFetchOfTheDictionariesAfterTheLinkSaysHowToTryAgain)
{
    StartAsAdmin();
    auto *frame = OpenWithBean<TSynchronizeCompanyWithBdoFrame>(fnSynchronizeCompanyWithBdoFrame, Company(240001));
    frame->FClientId->setText(BdoRows::ClientId);
    frame->FClientSecret->Edit->setText(BdoRows::ClientSecret);
    // Just the waste code list fails. The requests of the key check are answered as usual, so the
    // link is written before the fetch runs into the error.
    sandbox.Fault(TBdoRestDictionary::WasteCodePath, TSandboxFault::Http500, -1);
    answers << mrYes;
    frame->CheckApiBtn->click();
    // The failed fetch must not undo the link, which is a finished write of its own by then.
    EXPECT_EQ(Text(kLinkOfFirm), BdoRows::RecyklPolId + QStringLiteral("|-1"));
    ASSERT_FALSE(messages.isEmpty());
    // The question about storing the key was shown first, so the report on the dictionaries is the
    // last message.
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Słowniki nie zostały zapisane.")))
        << messages.last().toStdString();
    EXPECT_TRUE(messages.last().endsWith(
        QStringLiteral("Słowniki są potrzebne do wysyłania kart do BDO. Pobierz słowniki z BDO (Ustawienia, strona "
                       "„BDO”, kliknij firmę na liście, potem przycisk „Pobierz słowniki z BDO”).")))
        << messages.last().toStdString();
}

// A NIP in the program that is not BDO's is shown on both sides before the key is stored.
TEST_F(BdoLinkTest, ANipThatDiffersFromBdosIsShownBeforeTheLink)
{
    // The first case leaves the NIP of the sample row alone and expects no warning; the second
    // types a different one and expects the warning and the colours.
    const struct
    {
        const char *name;
        QString nip; // the program's, "" as stored by the sample rows
        bool differs;
    } cases[] = {{"as BDO has it", {}, false}, {"another NIP", QStringLiteral("111-111-11-11"), true}};
    StartAsAdmin();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame for each case, so neither the NIP typed nor the colours of one case reach
        // the next.
        auto *frame = OpenWithBean<TSynchronizeCompanyWithBdoFrame>(fnSynchronizeCompanyWithBdoFrame, Company(240001));
        if (!c.nip.isEmpty())
            Retype(frame->FNip, c.nip);
        Retype(frame->FClientId, BdoRows::ClientId);
        Retype(frame->FClientSecret->Edit, BdoRows::ClientSecret);
        messages.clear();
        answers << mrNo;
        frame->CheckApiBtn->click();
        ASSERT_FALSE(messages.isEmpty());
        // Compared with differs instead of just being looked for, so the test also fails when the
        // warning appears for NIPs that agree. The warning is part of the question itself, which
        // is the last message.
        EXPECT_EQ(messages.last().contains(QStringLiteral("różni się od NIP firmy w BDO")), c.differs)
            << messages.last().toStdString();
        // NIPs that agree stay Neutral, not Valid: these two fields are coloured to point out a
        // difference, never to confirm a match.
        const TCredentialColour colour = c.differs ? TCredentialColour::Failed : TCredentialColour::Neutral;
        EXPECT_EQ(Base(frame->FNip), CredentialColour(colour));
        EXPECT_EQ(Base(frame->BdoCompany->FBdoNip), CredentialColour(colour));
    }
    EXPECT_EQ(Text(kLinkOfFirm), QStringLiteral("|0")) << "the user answered no";
}

// The program as it starts for a user: the main block reads the settings
// file after the BDO services were made (InstallProgramLayers), and the
// address in the file is the one their requests go to. "Sprawdź" of the
// company's link asks for the key's places, a token and the firm.
TEST_F(BdoLinkTest, TheCompanyLinkChecksTheKeyAtTheAddressOfTheSettingsFile)
{
    // Written before RunMainBlock, which reads the file as it starts. The address ends with a
    // slash on purpose: the paths expected below begin with a single one, so it must not be
    // doubled when they are joined.
    WriteSettings(QStringLiteral("[BDO]\r\nBdoApiAddress=") + sandbox.BaseAddress() + QStringLiteral("/\r\n"));
    // The program folder is the data folder, as in a portable installation.
    folder.WriteFile(QStringLiteral("portable.inf"), "");
    // The real start is kept except for four things the test replaces: where messages go, the
    // program's path, the making of the window (wrapped, to get hold of it) and the message loop.
    TStartServices services = TStartServices::Default();
    services.ShowMessage = [this](const QString &text) { messages << text; };
    services.ProgramFile = folder.Path(QStringLiteral("tavorin"));
    TMainForm *window = nullptr;
    // The capture copies the default maker before the assignment replaces it. A lambda that called
    // services.CreateMainWindow itself would call itself without end.
    services.CreateMainWindow = [&window, create = services.CreateMainWindow] {
        std::unique_ptr<QWidget> made = create();
        // A plain pointer for the loop below to use. The window belongs to whoever receives made,
        // so the pointer must not be used once the main block has ended.
        window = dynamic_cast<TMainForm *>(made.get());
        return made;
    };
    QStringList endpoints;
    // Stands in for the user: it clicks through the screens instead of waiting for events. The
    // return value tells how far it came: 1 no main window, 2 no company list or row, 3 no editor,
    // 4 no link frame, 0 all done.
    services.RunMessageLoop = [&] {
        if (!window)
            return 1;
        // The leading :: picks the free function that takes a window. It is given the window made
        // by the main block, as this test does not use the fixture's own form.
        auto *list = dynamic_cast<TCompanyListFrame *>(
            ::OpenFromMenu(*window, QStringLiteral("Firma"), QStringLiteral("Firmy")));
        if (!list || !ClickRowOf(*list, 240001))
            return 2;
        list->EditBeanBtn->click();
        auto *editor = dynamic_cast<TCompanyFrame *>(window->Navigator().TopFrame());
        if (!editor)
            return 3;
        editor->SynchronizeBdoBtn->click();
        // The top frame is asked for again after each click that opens a screen, since the new one
        // lies above the one that was clicked.
        auto *link = dynamic_cast<TSynchronizeCompanyWithBdoFrame *>(window->Navigator().TopFrame());
        if (!link)
            return 4;
        link->FClientId->setText(BdoRows::ClientId);
        link->FClientSecret->Edit->setText(BdoRows::ClientSecret);
        // The answer No keeps the key out of the database. The requests this test looks at have
        // been sent by the time the question is asked.
        answers << mrNo;
        link->CheckApiBtn->click();
        EXPECT_EQ(Base(link->FClientId), CredentialColour(TCredentialColour::Valid));
        // Each target is cut at the question mark, so "/api/x?companyId=1" is kept as "/api/x".
        // All the sandbox's requests are taken, not just those of the check, so a further call
        // made while starting or opening the screens would break the comparison.
        for (const TSandboxRequest &request : sandbox.Requests())
            endpoints << QString::fromLatin1(request.target).section(QLatin1Char('?'), 0, 0);
        window->close();
        return 0;
    };
    EXPECT_EQ(RunMainBlock(*qApp, services), 0) << messages.join('\n').toStdString();
    EXPECT_EQ(endpoints, (QStringList{QStringLiteral("/api/WasteRegister/v1/Auth/getEupList"),
                                      QStringLiteral("/api/WasteRegister/v1/Auth/generateEupAccessToken"),
                                      QStringLiteral("/api/WasteRegister/v1/Search/getcompanybyid")}))
        << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Czy zapisać dane dostępowe do BDO?")))
        << messages.join('\n').toStdString();
}

TEST_F(BdoLinkTest, TheLinkAndTheKeyAreOneWriteSoAKeyTheDatabaseRefusesLeavesTheCompanyUnlinked)
{
    // A client id longer than its column: BDO takes it, the database does not.
    const QString longId = QString(300, QLatin1Char('k'));
    // The sandbox knows the long id and gives it a place, so the check passes and the write is the
    // first thing that can fail.
    sandbox.AddAccount(longId, BdoRows::ClientSecret, {BdoRows::KaliszEup});
    StartAsAdmin();
    auto *frame = OpenWithBean<TSynchronizeCompanyWithBdoFrame>(fnSynchronizeCompanyWithBdoFrame, Company(240001));
    frame->FClientId->setText(longId);
    frame->FClientSecret->Edit->setText(BdoRows::ClientSecret);
    answers << mrYes;
    frame->CheckApiBtn->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Błąd zapisu danych"))) << messages.last().toStdString();
    // The link alone would fit its columns. That it is missing shows it was taken back together
    // with the refused key.
    EXPECT_EQ(Text(kLinkOfFirm), QStringLiteral("|0"));
    EXPECT_EQ(Number(kOwnFirmRows), 0);
    // The bean on the screen has to agree with the database: left marked as linked, it would show
    // a link that was never stored.
    EXPECT_FALSE(frame->Bean()->bdo_synchronized);
}

TEST_F(BdoLinkTest, TheCompanysDataIsSavedAfterItsRuleAndStaysOnReopening)
{
    StartAsAdmin();
    auto *frame = OpenWithBean<TSynchronizeCompanyWithBdoFrame>(fnSynchronizeCompanyWithBdoFrame, Company(240001));
    // Blanks alone count as an empty name. The stored name is read afterwards to show that the
    // refusal came before the write.
    frame->FName->setPlainText(QStringLiteral("   "));
    frame->SaveRecordBtn->click();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Należy wprowadzić pole <sel>Nazwa firmy</sel>")));
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "longname" FROM "company" WHERE "id"=240001)")),
              QStringLiteral("RECYKL-POL Odzysk Surowców Sp. z o.o."));

    frame->FName->setPlainText(QStringLiteral("RECYKL-POL Odzysk i Recykling\nSp. z o.o."));
    frame->FCity->setText(QStringLiteral("Kalisz-Dobrzec"));
    frame->FNip->setText(QStringLiteral("6181234568"));
    frame->SaveRecordBtn->click();
    // The line break typed as "\n" is stored as a single "\r" and becomes "\n" again in the field
    // when the frame is reopened. Code that reads the column itself has to expect the "\r".
    EXPECT_EQ(
        Text(QStringLiteral(R"(SELECT "longname" || '|' || "city" || '|' || "nip" FROM "company" WHERE "id"=240001)")),
        QStringLiteral("RECYKL-POL Odzysk i Recykling\rSp. z o.o.|Kalisz-Dobrzec|6181234568"));
    frame = OpenWithBean<TSynchronizeCompanyWithBdoFrame>(fnSynchronizeCompanyWithBdoFrame, Company(240001));
    EXPECT_EQ(frame->FCity->text(), QStringLiteral("Kalisz-Dobrzec"));
    EXPECT_EQ(frame->FName->toPlainText(), QStringLiteral("RECYKL-POL Odzysk i Recykling\nSp. z o.o."));
}

// The right is tested at two levels: the buttons are disabled, and the code behind them refuses as
// well when it is reached in spite of that.
TEST_F(BdoLinkTest, AUserWithoutTheCompanyRightSeesTheWritesDisabledAndIsRefused)
{
    StartAs(QStringLiteral("jan"), QStringLiteral("Jan-2026!"));
    // The login is made through StartAs directly, so the services are pointed at the sandbox in a
    // step of their own, before the first frame opens.
    PointBdoServicesAt(sandbox);
    auto *company = OpenWithBean<TSynchronizeCompanyWithBdoFrame>(fnSynchronizeCompanyWithBdoFrame, Company(240001));
    EXPECT_FALSE(company->SaveRecordBtn->isEnabled());
    EXPECT_FALSE(company->CheckApiBtn->isEnabled());
    company->FClientId->setText(BdoRows::ClientId);
    company->FClientSecret->Edit->setText(BdoRows::ClientSecret);
    // Queued although no question should come. If the refusal were missing, this Yes would let the
    // key be stored and the row count below would show it.
    answers << mrYes;
    // Called directly because click() on a disabled button does nothing in Qt, and the refusal
    // inside the handler would never be reached.
    company->CheckApiBtnClick();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Nie masz uprawnień aby zmieniać dane firmy.")));
    EXPECT_EQ(Number(kOwnFirmRows), 0);

    auto *department =
        OpenWithBean<TSynchronizeDepartmentWithBdoFrame>(fnSynchronizeDepartmentWithBdoFrame, Department(240002));
    EXPECT_FALSE(department->Places->ConnectBtn->isEnabled());
    EXPECT_FALSE(department->SaveRecordBtn->isEnabled());
    // The place is set by hand, without a search, so that a missing choice cannot be the reason
    // for the refusal.
    department->Places->ChosenPlace = std::make_shared<TBdoDepartment>();
    department->Places->ChosenPlace->eup_id = BdoRows::KaliszEup;
    messages.clear();
    // The button is enabled by force for the same reason as the direct call above: a disabled one
    // would swallow the click.
    department->Places->ConnectBtn->setEnabled(true);
    department->Places->ConnectBtn->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Nie masz uprawnień aby zmieniać dane oddziałów.")));
    // A null QString equals an empty one in Qt, so this compares with the empty text that COALESCE
    // gives for a missing link.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT COALESCE("bdo_id", '') FROM "department" WHERE "id"=240002)")), QString());
}

// ---------------------------------------------------------------- 442: a department and its place

TEST_F(BdoLinkTest, ADepartmentIsLinkedToAFreePlaceOfItsCompanyOnly)
{
    // The places are searched by the BDO id of the company, so it must be linked first. The row is
    // changed before the program starts and loads it.
    Execute({QStringLiteral(R"(UPDATE "company" SET "bdo_id"='%1', "bdo_synchronized"=-1 WHERE "id"=240001)")
                 .arg(BdoRows::RecyklPolId)});
    StartAsAdmin();
    auto *frame =
        OpenWithBean<TSynchronizeDepartmentWithBdoFrame>(fnSynchronizeDepartmentWithBdoFrame, Department(240002));
    // Refers to the picker of this first frame. After the department is opened again below, the
    // picker is reached through the new frame instead.
    TBdoPlacePicker &places = *frame->Places;
    EXPECT_TRUE(places.ConnectBtn->isEnabled());
    // The button is enabled before a place is chosen, so the missing choice has to be caught by
    // the click itself.
    places.ConnectBtn->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Należy wyszukać i wybrać oddział z listy")));

    places.SearchDepartmentBtn->click();
    ASSERT_EQ(places.FDepartment->count(), 2);
    // The request must carry the id BDO knows the company by, not the program's own 240001.
    EXPECT_EQ(sandbox.Requests(QStringLiteral("WasteRegister/v1/Search/searcheupsbycompanyid"))
                  .last()
                  .Query(QStringLiteral("companyId")),
              BdoRows::RecyklPolId);
    // The store in Ostrów belongs to the other department already.
    ChooseInCombo(places.FDepartment, QStringLiteral("Magazyn odpadów Ostrów"));
    // Choosing a place fills in its details at once, before anything is linked.
    EXPECT_EQ(places.FBdoName->toPlainText(), QStringLiteral("Magazyn odpadów Ostrów"));
    places.ConnectBtn->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Wskazane MPD zostało już przypisane do innego oddziału")));
    // The refusal must come before the write: a place belongs to one department at most, and this
    // one still has none.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT COALESCE("bdo_id", '') FROM "department" WHERE "id"=240002)")), QString());

    ChooseInCombo(places.FDepartment, QStringLiteral("Zakład przetwarzania Kalisz"));
    places.ConnectBtn->click();
    // The department takes both the id of the place and the registration number of the firm,
    // 000098765, and is marked as linked in the same row.
    EXPECT_EQ(
        Text(QStringLiteral(
            R"(SELECT "bdo_id" || '|' || "bdo_number" || '|' || "bdo_synchronized" FROM "department" WHERE "id"=240002)")),
        BdoRows::KaliszEup + QStringLiteral("|000098765|-1"));
    // Once linked, the picker is locked: no second connect, no list to choose from and no new
    // search text, so the link cannot be changed here by accident.
    EXPECT_FALSE(places.ConnectBtn->isEnabled());
    EXPECT_TRUE(places.FDepartment->isHidden());
    EXPECT_TRUE(places.FSearchQuery->isReadOnly());
    EXPECT_EQ(frame->FBdoNumber->text(), QStringLiteral("000098765"));

    // Its data saved next on the same screen is checked against the link's own write, not refused.
    messages.clear();
    frame->FCity->setText(QStringLiteral("Kalisz"));
    frame->SaveRecordBtn->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // The city is saved and the BDO id is still there: saving the department's data must not
    // overwrite the link with an older value.
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "city" || '|' || "bdo_id" FROM "department" WHERE "id"=240002)")),
              QStringLiteral("Kalisz|") + BdoRows::KaliszEup);

    // Opened again, the linked department shows its place.
    frame = OpenWithBean<TSynchronizeDepartmentWithBdoFrame>(fnSynchronizeDepartmentWithBdoFrame, Department(240002));
    EXPECT_FALSE(frame->Places->ConnectBtn->isEnabled());
    // The search button still works on a linked department, and it brings up the linked place
    // without a choice from the list.
    frame->Places->SearchDepartmentBtn->click();
    EXPECT_EQ(frame->Places->FBdoName->toPlainText(), QStringLiteral("Zakład przetwarzania Kalisz"));
}

// There is no WHERE on purpose: one linked department left among the sample rows could supply the
// token and hide the case under test.
const QString kNoDepartmentLinked = QStringLiteral(R"(UPDATE "department" SET "bdo_id"=NULL, "bdo_synchronized"=0)");

// An installation as it is delivered: no account of the settings stands in for the user's key.
void WithoutFallbackAccount()
{
    // Changes the settings in memory, so the tests call it after the program has started.
    Settings().BdoFallbackEupId.clear();
    Settings().BdoFallbackClientId.clear();
    Settings().BdoFallbackClientSecret.clear();
    // A token already obtained would go on working without the account, so it is dropped too and
    // the next request needs a key of the user's.
    BdoAuthBFInstance().GeneralToken = {};
}

// The first department is linked right after its company: no department of the user is linked
// yet, so the search's token comes from the company's key.
TEST_F(BdoLinkTest, TheFirstDepartmentIsLinkedFromItsEditorRightAfterTheCompany)
{
    Execute({kNoDepartmentLinked});
    StartAsAdmin();
    WithoutFallbackAccount();
    // The company is linked through its own screen, not by SQL, because this also stores the key
    // that the department's search depends on.
    auto *company = OpenWithBean<TSynchronizeCompanyWithBdoFrame>(fnSynchronizeCompanyWithBdoFrame, Company(240001));
    Retype(company->FClientId, BdoRows::ClientId);
    Retype(company->FClientSecret->Edit, BdoRows::ClientSecret);
    answers << mrYes;
    company->CheckApiBtn->click();
    // An ASSERT, since without the link and its key the rest of the test would fail for a reason
    // that has nothing to do with the department.
    ASSERT_EQ(Text(kLinkOfFirm), BdoRows::RecyklPolId + QStringLiteral("|-1"));

    auto *frame =
        OpenWithBean<TSynchronizeDepartmentWithBdoFrame>(fnSynchronizeDepartmentWithBdoFrame, Department(240002));
    // Leaves out the messages of the company's link, so the list must stay empty for the search
    // alone.
    messages.clear();
    frame->Places->SearchDepartmentBtn->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(frame->Places->FDepartment->count(), 2);
    ChooseInCombo(frame->Places->FDepartment, QStringLiteral("Zakład przetwarzania Kalisz"));
    frame->Places->ConnectBtn->click();
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "bdo_id" FROM "department" WHERE "id"=240002)")), BdoRows::KaliszEup);
}

// Without a key of the company nothing is asked of BDO, and the user is told once why.
TEST_F(BdoLinkTest, ASearchWithoutAKeyTellsTheUserOnceAndAsksBdoNothing)
{
    // The company is marked as linked by SQL, which gives it a BDO id but no key. That is the
    // difference from the test before, where linking stored both.
    Execute({kNoDepartmentLinked,
             QStringLiteral(R"(UPDATE "company" SET "bdo_id"='%1', "bdo_synchronized"=-1 WHERE "id"=240001)")
                 .arg(BdoRows::RecyklPolId)});
    StartAsAdmin();
    WithoutFallbackAccount();
    auto *frame =
        OpenWithBean<TSynchronizeDepartmentWithBdoFrame>(fnSynchronizeDepartmentWithBdoFrame, Department(240002));
    messages.clear();
    // Counted before and after the click, so searches made earlier do not matter; the number just
    // must not grow.
    const int searches = int(sandbox.Requests(QStringLiteral("WasteRegister/v1/Search/searcheupsbycompanyid")).size());
    frame->Places->SearchDepartmentBtn->click();
    // Checked as a size, not by the last message, because the same complaint could otherwise come
    // from several steps of one search.
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Brak danych dostępowych do BDO"))) << messages[0].toStdString();
    EXPECT_EQ(int(sandbox.Requests(QStringLiteral("WasteRegister/v1/Search/searcheupsbycompanyid")).size()), searches);
}

TEST_F(BdoLinkTest, TheDepartmentsNameIsWrittenBackUnchangedWhenNotEdited)
{
    // Qt's text fields turn "\r\n" into "\n", so writing the field's text back would change a name
    // nobody edited. The row must keep both characters.
    const QString twoLines = QStringLiteral("Zakład przetwarzania\r\nw Kaliszu");
    Execute({QStringLiteral(R"(UPDATE "department" SET "longname"='%1' WHERE "id"=240002)").arg(twoLines)});
    StartAsAdmin();
    auto *frame =
        OpenWithBean<TSynchronizeDepartmentWithBdoFrame>(fnSynchronizeDepartmentWithBdoFrame, Department(240002));
    // Another field is edited, so the save has a real change to write while the name is left
    // alone.
    frame->FStreet->setText(QStringLiteral("Łódzka 47"));
    frame->SaveRecordBtn->click();
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "longname" || '|' || "street" FROM "department" WHERE "id"=240002)")),
              twoLines + QStringLiteral("|Łódzka 47"));
}

// ---------------------------------------------------------------- 499, 443: contractors

TEST_F(BdoLinkTest, ANineDigitNumberBdoDoesNotKnowIsSearchedAsText)
{
    StartAsAdmin();
    MainServices().OpenChildFrame(fnContrahentBdoSearchFrame);
    auto *frame = TopFrameAs<TContrahentBdoSearchFrame>();
    ASSERT_NE(frame, nullptr);
    TContrahentPtr chosen;
    // The frame hands its result over through this callback. The variable is captured by reference
    // and stays null as long as nothing has been chosen.
    frame->OnChosen = [&chosen](const TContrahentPtr &contrahent) { chosen = contrahent; };
    // On this frame EditBeanBtn takes over the marked firm; with no row marked it has to refuse.
    frame->EditBeanBtn->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Należy zaznaczyć firmę na liście.")));

    // Nine digits of a NIP: no firm has that registration number.
    frame->FSearchNumber->setText(QStringLiteral(" 951234567 "));
    frame->AddBeanBtn->click();
    const auto searches = sandbox.Requests(QStringLiteral("WasteRegister/v1/Search/searchcompany"));
    // The nine digits are first sent as a registration number. As no firm has it, the same digits
    // are sent once more as text, which finds the firm whose NIP 9512345678 begins with them. The
    // blanks around the input are gone in both.
    ASSERT_EQ(searches.size(), 2);
    EXPECT_EQ(searches[0].Query(QStringLiteral("query")), QStringLiteral("951234567"));
    EXPECT_EQ(searches[1].Query(QStringLiteral("query")), QStringLiteral("951234567"));
    ASSERT_EQ(frame->BeanGrid->Model->ShownCount(), 1);
    EXPECT_EQ(frame->BeanGrid->Model->CellText(0, 3), QStringLiteral("EKO-SKUP Skup Złomu Jan Kowalczyk"));

    // The grid counts rows from 1 and the model from 0, so this marks the firm read as row 0
    // above.
    frame->BeanGridClickCell(1, 1);
    frame->EditBeanBtn->click();
    // Must stop the test when it fails, since the lines below read through the pointer.
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->bdo_id, BdoRows::EkoSkupId);
    EXPECT_EQ(QString(chosen->bdo_number), QStringLiteral("000077777"));
    EXPECT_EQ(QString(chosen->city), QStringLiteral("Opatówek"));
    EXPECT_EQ(QString(chosen->street), QStringLiteral("Polna"));
    EXPECT_TRUE(chosen->bdo_synchronized);
}

TEST_F(BdoLinkTest, AFailedSearchIsShownAsABdoErrorWithAnEmptyResult)
{
    StartAsAdmin();
    MainServices().OpenChildFrame(fnContrahentBdoSearchFrame);
    auto *frame = TopFrameAs<TContrahentBdoSearchFrame>();
    ASSERT_NE(frame, nullptr);
    // With -1 the fault lasts, so a repeated attempt by the program would fail as well.
    sandbox.Fault(QStringLiteral("WasteRegister/v1/Search/searchcompany"), TSandboxFault::Http500, -1);
    frame->FSearchAll->setText(QStringLiteral("Zielony"));
    frame->AddBeanBtn->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Błąd pobierania danych z BDO:")));
    // A failed search must leave no rows that could be taken for its result.
    EXPECT_EQ(frame->BeanGrid->Model->ShownCount(), 0);
}

TEST_F(BdoLinkTest, AContractorIsFoundByItsNipAndLinked)
{
    StartAsAdmin();
    auto *frame =
        OpenWithBean<TSynchronizeContrahentWithBdoFrame>(fnSynchronizeContrahentWithBdoFrame, BdoRows::EkoSkup());
    // The contractor has no BDO number yet, so the search field is filled with its NIP.
    EXPECT_EQ(frame->FSearch->text(), QStringLiteral("9512345678"));
    // Connecting needs a firm found by a search; the NIP standing in the field is not enough.
    frame->ConnectBtn->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Należy wyszukać firmę w BDO")));
    // An empty text and five digits are turned down for their form. 000012399 has the nine digits
    // of a registration number, so the message is a different one: no such firm was found.
    const std::pair<QString, QString> refused[] = {
        {QString(), QStringLiteral("Należy wprowadzić poprawny numer BDO lub NIP")},
        {QStringLiteral("12345"), QStringLiteral("Należy wprowadzić poprawny numer BDO lub NIP")},
        {QStringLiteral("000012399"), QStringLiteral("Nie znaleziono firmy o podanym numerze BDO lub NIP")},
    };
    for (const auto &[text, message] : refused) {
        frame->FSearch->setText(text);
        frame->SearchBtn->click();
        EXPECT_TRUE(messages.last().contains(message)) << text.toStdString();
    }
    frame->FSearch->setText(QStringLiteral("9512345678"));
    frame->SearchBtn->click();
    // The firm found is shown before the link, so the user can compare it with the contractor.
    EXPECT_EQ(frame->BdoCompany->FBdoName->toPlainText(), QStringLiteral("EKO-SKUP Skup Złomu Jan Kowalczyk"));
    frame->ConnectBtn->click();
    EXPECT_EQ(
        Text(QStringLiteral(
            R"(SELECT "bdo_id" || '|' || "bdo_number" || '|' || "bdo_synchronized" FROM "contrahent" WHERE "id"=240010)")),
        BdoRows::EkoSkupId + QStringLiteral("|000077777|-1"));
    // A linked contractor cannot be connected a second time from this frame.
    EXPECT_FALSE(frame->ConnectBtn->isEnabled());
}

// ---------------------------------------------------------------- 444, 572: contractors' departments

TEST_F(BdoLinkTest, AContractorsDepartmentTakesOnlyAPlaceNoOtherOfItsDepartmentsCarries)
{
    StartAsAdmin();
    auto *frame = OpenWithBean<TSynchronizeContrahentDepWithBdoFrame>(fnSynchronizeContrahentDepWithBdoFrame,
                                                                      BdoRows::TransDepartment(240013));
    TBdoPlacePicker &places = *frame->Places;
    places.SearchDepartmentBtn->click();
    // The place already taken is listed too; it is refused when the user connects, not left out of
    // the list.
    ASSERT_EQ(places.FDepartment->count(), 2);
    ChooseInCombo(places.FDepartment, QStringLiteral("Baza transportowa Ostrów"));
    places.ConnectBtn->click();
    // The place belongs to another department of the same contractor, and the message says so. The
    // frame stays usable, so another choice can follow at once.
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Wskazane MPD zostało już przypisane do oddziału")));
    ChooseInCombo(places.FDepartment, QStringLiteral("Sortownia Pleszew"));
    places.ConnectBtn->click();
    EXPECT_EQ(
        Text(QStringLiteral(R"(SELECT "bdo_id" || '|' || "bdo_synchronized" FROM "contrah_dep" WHERE "id"=240013)")),
        BdoRows::TransSortowniaEup + QStringLiteral("|-1"));
    // The department's own data is saved beside its link.
    frame->FStreet->setText(QStringLiteral("Targowa 4a"));
    frame->FHouseNr->setText(QStringLiteral("6"));
    frame->SaveRecordBtn->click();
    // The BDO id is read along with the address to show that saving the department's data leaves
    // the link in place.
    EXPECT_EQ(Text(QStringLiteral(
                  R"(SELECT "street" || '|' || "house_nr" || '|' || "bdo_id" FROM "contrah_dep" WHERE "id"=240013)")),
              QStringLiteral("Targowa 4a|6|") + BdoRows::TransSortowniaEup);
    // Its house number is kept as a number.
    frame->FHouseNr->setText(QStringLiteral("6b"));
    // The street "4a" above is text and passes, while "6b" cannot become a number. The save is
    // refused as a whole and the stored 6 stays.
    frame->SaveRecordBtn->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("musi być liczbą"))) << messages.last().toStdString();
    EXPECT_EQ(Text(QStringLiteral(R"(SELECT "house_nr" FROM "contrah_dep" WHERE "id"=240013)")), QStringLiteral("6"));
}

TEST_F(BdoLinkTest, APlaceFoundForAContractorBecomesANewDepartmentUnlessItHasItAlready)
{
    StartAsAdmin();
    MainServices().OpenChildFrame(fnContrahentDepBdoSearchFrame);
    auto *frame = TopFrameAs<TContrahentDepBdoSearchFrame>();
    ASSERT_NE(frame, nullptr);
    // The contractor decides both which places are searched and which departments they are
    // compared with, so it is set before the search.
    frame->Contrahent = BdoRows::TransOdpad();
    TContrahentDepPtr chosen;
    frame->OnChosen = [&chosen](const TContrahentDepPtr &department) { chosen = department; };
    frame->AddBeanBtn->click();
    ASSERT_EQ(frame->BeanGrid->Model->ShownCount(), 2);
    // A double click takes over a place. The row is found by its name, so the order of the results
    // does not matter, and row + 1 turns the model's count from 0 into the grid's from 1.
    const auto choose = [&](const QString &name) {
        for (int row = 0; row < frame->BeanGrid->Model->ShownCount(); ++row)
            if (frame->BeanGrid->Model->CellText(row, 2) == name)
                frame->BeanGridDblClickCell(row + 1, 2);
    };
    choose(QStringLiteral("Baza transportowa Ostrów"));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Wybrany oddział istnieje już w bazie.")));
    // The callback must not run for a place the contractor already has, or the caller would add a
    // second department for it.
    EXPECT_EQ(chosen, nullptr);
    choose(QStringLiteral("Sortownia Pleszew"));
    ASSERT_NE(chosen, nullptr);
    // Id 0 marks a department that is not in the database yet; it is filled in from the place but
    // not saved here.
    EXPECT_EQ(chosen->Id, 0);
    EXPECT_EQ(chosen->bdo_id, BdoRows::TransSortowniaEup);
    EXPECT_EQ(QString(chosen->city), QStringLiteral("Pleszew"));
    // The place's name is not copied into the department's name, which stays empty.
    EXPECT_EQ(QString(chosen->name), QString());
    EXPECT_EQ(chosen->contrahent, frame->Contrahent);
    // The place itself is already stored, exactly once, although the department made from it is
    // not.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_department" WHERE "eup_id"='%1')")
                         .arg(BdoRows::TransSortowniaEup)),
              1);
}

// ---------------------------------------------------------------- 385: the settings page

TEST_F(BdoLinkTest, TheSettingsPageSavesAKeyOnlyRightAfterASuccessfulCheck)
{
    StartAsAdmin();
    auto *page = OpenPage<TBdoSettingsFrame>(fnBdoSettingsFrame);
    // The page is captured by reference, so the lambda goes on working after page is given a new
    // frame. It returns the grid's row, counted from 1, and 0 when the company is not listed.
    const auto rowOf = [&page](const QString &shortName) {
        for (int row = 0; row < page->BeanGrid->Model->ShownCount(); ++row)
            if (page->BeanGrid->Model->CellText(row, 1) == shortName)
                return row + 1;
        return 0;
    };
    ASSERT_GT(rowOf(QStringLiteral("RECYKL-POL")), 0);
    // The click takes two calls: the first marks the row, the second runs the page's handler,
    // which opens the edit panel and fills it for that company.
    page->BeanGridClickCell(rowOf(QStringLiteral("RECYKL-POL")), 1);
    page->CompanyListGridClickCell();
    EXPECT_FALSE(page->EditPanel->isHidden());
    page->FClientId->setText(BdoRows::ClientId);
    page->FClientSecret->Edit->setText(BdoRows::ClientSecret);
    page->CheckApiBtn->click();
    EXPECT_TRUE(messages.last().contains(
        QStringLiteral("Przed wprowadzeniem danych dostępowych należy zsynchronizować firmę z BDO w danych firmy")));
    // The key itself is right. Without the company's link there is no firm to compare it with, so
    // saving stays off.
    EXPECT_FALSE(page->SaveUserButton->isEnabled());

    // The program is stopped, the row changed and the program started again, so that it loads the
    // company as linked. The page of the first run is gone after this; page is set anew before it
    // is used.
    Stop();
    Execute({QStringLiteral(R"(UPDATE "company" SET "bdo_id"='%1', "bdo_synchronized"=-1 WHERE "id"=240001)")
                 .arg(BdoRows::RecyklPolId)});
    StartAsAdmin();
    page = OpenPage<TBdoSettingsFrame>(fnBdoSettingsFrame);
    page->BeanGridClickCell(rowOf(QStringLiteral("RECYKL-POL")), 1);
    page->CompanyListGridClickCell();
    page->FClientId->setText(QStringLiteral("inna-firma-api"));
    page->FClientSecret->Edit->setText(QStringLiteral("If-Secret-1"));
    page->CheckApiBtn->click();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Dane dostępowe dotyczą innej firmy (nr BDO 000011111) ")));
    // This key is accepted by BDO, but for another firm. Saving needs both a working key and the
    // right firm.
    EXPECT_FALSE(page->SaveUserButton->isEnabled());

    page->FClientId->setText(BdoRows::ClientId);
    page->FClientSecret->Edit->setText(BdoRows::ClientSecret);
    page->CheckApiBtn->click();
    EXPECT_TRUE(page->SaveUserButton->isEnabled());
    EXPECT_EQ(Base(page->FClientId), CredentialColour(TCredentialColour::Valid));
    // One character typed after the check: the key must be checked again.
    TypeKey(page->FClientSecret->Edit, Qt::Key_X, QStringLiteral("x"));
    EXPECT_FALSE(page->SaveUserButton->isEnabled());
    // Backspace brings back the right secret, but the page does not remember that it was checked
    // before, so the check is run again ahead of the save.
    TypeKey(page->FClientSecret->Edit, Qt::Key_Backspace);
    page->CheckApiBtn->click();
    page->SaveUserButton->click();
    // Limited to the logged-in user's row, because keys are kept for a user and a company
    // together.
    const QString stored = Text(QStringLiteral(
        R"(SELECT "client_id" || '|' || "client_secret" FROM "bdo_user_auth" WHERE "company_id"=240001 AND "user_id"=6001)"));
    EXPECT_TRUE(stored.startsWith(BdoRows::ClientId + QStringLiteral("|sealed:1:"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(BdoRows::ClientSecret));
    // The page shown again lists the stored key.
    page = OpenPage<TBdoSettingsFrame>(fnBdoSettingsFrame);
    page->BeanGridClickCell(rowOf(QStringLiteral("RECYKL-POL")), 1);
    page->CompanyListGridClickCell();
    EXPECT_EQ(page->FClientId->text(), BdoRows::ClientId);
    EXPECT_EQ(page->FClientSecret->Edit->text(), BdoRows::ClientSecret) << "opened with the key file";
}

// "Pobierz słowniki z BDO" with the key of a linked company: the bar goes
// through the steps, the catalogue holds BDO's ids of its rows, and what did
// not match is told, not guessed.
TEST_F(BdoLinkTest, TheSettingsPageFetchesBdosDictionariesWithProgress)
{
    Execute({QStringLiteral(R"(UPDATE "company" SET "bdo_id"='%1', "bdo_synchronized"=-1 WHERE "id"=240001)")
                 .arg(BdoRows::RecyklPolId)});
    StartAsAdmin();
    auto *page = OpenPage<TBdoSettingsFrame>(fnBdoSettingsFrame);
    int row = 0;
    // Stops at the first match, as row is then no longer 0. The value kept is the grid's row,
    // counted from 1.
    for (int i = 0; i < page->BeanGrid->Model->ShownCount() && row == 0; ++i)
        if (page->BeanGrid->Model->CellText(i, 1) == QStringLiteral("RECYKL-POL"))
            row = i + 1;
    ASSERT_GT(row, 0);
    page->BeanGridClickCell(row, 1);
    page->CompanyListGridClickCell();
    EXPECT_EQ(page->FetchDictionariesBtn->text(), QStringLiteral("Pobierz słowniki z BDO"));
    EXPECT_EQ(page->DictionaryProgress->value(), 0);
    QList<int> steps;
    // Collects the steps as they happen; after the fetch only the last value could be read. Qt
    // sends the signal just when the value changes, so a step set twice appears once.
    QObject::connect(page->DictionaryProgress, &QProgressBar::valueChanged, [&steps](int value) { steps << value; });

    // A wrong key fetches nothing and says why.
    page->FClientId->setText(QStringLiteral("nieznany-klucz"));
    page->FClientSecret->Edit->setText(QStringLiteral("x"));
    page->FetchDictionariesBtn->click();
    EXPECT_EQ(page->DictionaryStep->text(), QStringLiteral("Słowniki nie zostały pobrane"));
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "wastecode" WHERE "bdo_id" IS NOT NULL)")), 6)
        << "only the six \"br\" codes the catalogue came with";

    // Both lists are emptied after the failed attempt, so the comparisons below see the successful
    // fetch alone.
    steps.clear();
    messages.clear();
    page->FClientId->setText(BdoRows::ClientId);
    page->FClientSecret->Edit->setText(BdoRows::ClientSecret);
    page->FetchDictionariesBtn->click();
    // Compared in full: a step left out, repeated later or out of order fails the test.
    EXPECT_EQ(steps, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(page->DictionaryStep->text(), QStringLiteral("Zakończono"));
    // The totals and the rows without a match come in one message, not one for each dictionary.
    ASSERT_EQ(messages.size(), 1);
    const QString told = messages.first();
    EXPECT_TRUE(told.contains(QStringLiteral("Pobrano słowniki z BDO: 1066 kodów odpadów, 28 procesów, 249 krajów.")))
        << told.toStdString();
    // The catalogue names both Congos "Kongo": BDO's code tells them apart,
    // so both can be sent. The "bio" sub-codes are the program's own.
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "bdo_id" FROM "bdo_country" WHERE "id"=3639 AND "name"='Kongo')")),
              TBdoSandbox::CountryId(QStringLiteral("Kongo")));
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "bdo_id" FROM "bdo_country" WHERE "id"=3640 AND "name"='Kongo')")),
              TBdoSandbox::CountryId(QStringLiteral("Kongo, Demokratyczna Republika Konga")));
    // Both rows were matched by their code, so neither may appear among the unmatched ones,
    // although their names are the same.
    EXPECT_FALSE(told.contains(QStringLiteral("kraj Kongo"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("kod odpadu 15 01 09 bio"))) << told.toStdString();

    // One or two rows from each catalogue. The expected ids are looked up in the sandbox by BDO's
    // own names, which may be longer than the program's, as with Bonaire.
    const struct
    {
        QString sql;
        int id;
    } held[] = {
        {QStringLiteral(R"(SELECT "bdo_id" FROM "wastecode" WHERE "code"='15 01 01')"),
         TBdoSandbox::WasteCodeId(QStringLiteral("15 01 01"))},
        {QStringLiteral(R"(SELECT "bdo_id" FROM "wastecode" WHERE "code"='02 02 04 br')"),
         TBdoSandbox::WasteCodeId(QStringLiteral("02 02 04 br"))},
        {QStringLiteral(R"(SELECT "bdo_id" FROM "recycling_method" WHERE "symbol"='R3')"),
         TBdoSandbox::WasteProcessId(QStringLiteral("R3"))},
        {QStringLiteral(R"(SELECT "bdo_id" FROM "disposal_method" WHERE "symbol"='D10')"),
         TBdoSandbox::WasteProcessId(QStringLiteral("D10"))},
        {QStringLiteral(R"(SELECT "bdo_id" FROM "bdo_country" WHERE "name"='Austria')"),
         TBdoSandbox::CountryId(QStringLiteral("Austria"))},
        {QStringLiteral(R"(SELECT "bdo_id" FROM "bdo_country" WHERE "name"='Bonaire')"),
         TBdoSandbox::CountryId(QStringLiteral("Bonaire, Sint Eustatius i Saba"))},
    };
    for (const auto &h : held) {
        // Guards the comparison below: an entry the sandbox does not know must not pass by being
        // equal to an id that is missing in the database too.
        EXPECT_GT(h.id, 0) << h.sql.toStdString();
        EXPECT_EQ(Number(h.sql), h.id) << h.sql.toStdString();
    }
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT COUNT(*) FROM "wastecode" WHERE "code"='15 01 09 bio' )"
                                    R"(AND "bdo_id" IS NULL)")),
              1)
        << "a code BDO does not list holds none";
    // The program's own lists hold them as well: no restart is needed.
    for (const TWasteCodePtr &code : CachedWasteCodeList())
        if (code->code.text() == QStringLiteral("15 01 01"))
            EXPECT_EQ(code->bdo_id, TBdoSandbox::WasteCodeId(QStringLiteral("15 01 01")));
}

TEST_F(BdoLinkTest, TheSettingsPageOffersNewRowsForPermittedCompaniesAndListsEveryStoredKey)
{
    // Jan works in RECYKL-POL only, but kept a key for EKO-TRANS earlier.
    Execute(
        {QStringLiteral(R"(UPDATE "user" SET "all_unit_permission"=0 WHERE "id"=6002)"),
         QStringLiteral(R"(INSERT INTO "user_permission" ("id", "user_id", "company_id", "department_id", "deleted") )"
                        R"(VALUES (240090, 6002, 240001, 240002, 0))"),
         QStringLiteral(
             R"(INSERT INTO "bdo_user_auth" ("id", "user_id", "company_id", "client_id", "client_secret", "deleted") )"
             R"(VALUES (240091, 6002, 199998, 'eko-trans-api', 'Et-Secret-5', 0))")});
    // The rows are written before the login, so the user's permissions and the earlier key are in
    // place when the program starts.
    StartAs(QStringLiteral("jan"), QStringLiteral("Jan-2026!"));
    auto *page = OpenPage<TBdoSettingsFrame>(fnBdoSettingsFrame);
    QStringList names;
    for (int row = 0; row < page->BeanGrid->Model->ShownCount(); ++row)
        names << page->BeanGrid->Model->CellText(row, 1);
    // Sorted because the test is about which companies are listed, not about their order in the
    // grid.
    names.sort();
    // Both reasons for a row are covered: one company is permitted but has no key yet, the other
    // is no longer permitted but has a stored key. The whole list is compared, so a company with
    // neither, or one listed twice, fails the test.
    EXPECT_EQ(names, (QStringList{QStringLiteral("EKO-TRANS"), QStringLiteral("RECYKL-POL")}));
}
