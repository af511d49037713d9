/*
 * Drives the settings dialog of the running program and checks which pages appear, how they are
 * laid out, what "OK" and "Anuluj" leave in the ini file and the database, and what the connection
 * tests answer. The dialog tests start the program, open the dialog through the options menu,
 * reach a page by its caption or frame number, and then work on the named fields of its frame.
 * Message boxes are collected in the fixture's list, so a test clears the list just before the
 * click whose message it wants to count. Three table tests need no dialog and call plain functions
 * with inputs and expected results.
 */
#include "SettingsFixture.h"

#include "ApplicationSettingsUnit.h"
#include "BdoSettingsUnit.h"
#include "BeanEditUnit.h"
#include "CustomReportUnit.h"
#include "DBSettingsUnit.h"
#include "FrameNumbers.h"
#include "IniFile.h"
#include "InvoiceSettingsUnit.h"
#include "OdbcClient.h"
#include "SettingsPagesUnit.h"
#include "TemplateSettingsUnit.h"
#include "TestServer.h"
#include "UserUnit.h"
#include "WeightSettingsUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTcpServer>
#include <QTest>

namespace {

// The captions the administrator sees, in pager order. They are compared as a whole list, so a
// moved, added or renamed page fails the test as well as a lost one.
const QStringList kAllPages = {QStringLiteral("Ewidencja"),   QStringLiteral("Funkcje programu"),
                               QStringLiteral("Baza danych"), QStringLiteral("Użytkownicy"),
                               QStringLiteral("Uprawnienia"), QStringLiteral("Użytkownik"),
                               QStringLiteral("BDO"),         QStringLiteral("Raporty indywidualne")};

// Clicks the tab as the user does.
void ClickTab(QTabWidget *pager, int index)
{
    QTabBar *bar = pager->tabBar();
    // The rectangle is in the tab bar's own coordinates, so the events below go to the bar and not
    // to the pager, and the global position is mapped from the same point.
    const QPoint at = bar->tabRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    // The held buttons are already empty at the release, while the press counts its own button as
    // held. Both events are delivered before sendEvent returns, so the caller can check the
    // current tab right away.
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
}

// The visible controls of the page that are pressed below their size, that
// reach beyond the page's right edge or that overlap a sibling: what a user
// would find clipped.
QStringList ClippedControls(QWidget *page)
{
    // An empty list means the page fits. Each entry names the control and its measurements, so a
    // failed comparison prints what is wrong.
    QStringList clipped;
    QList<QWidget *> controls;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        // Visibility is asked relative to the page, so controls on an unselected inner tab are
        // skipped: they have no settled layout to measure.
        if (!w->isVisibleTo(page) ||
            !(qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) || qobject_cast<QPushButton *>(w) ||
              qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
              qobject_cast<QGroupBox *>(w)))
            continue;
        controls << w;
        // A control without an object name is reported by class and text, for example "QLabel
        // Port", so it can still be found from the test output.
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) +
                                                             QLatin1Char(' ') + w->property("text").toString()
                                                       : w->objectName();
        if (w->height() < w->minimumSizeHint().height())
            clipped << name + QStringLiteral(": %1 high of %2").arg(w->height()).arg(w->minimumSizeHint().height());
        // The right edge is mapped through the nested parents into page coordinates. A control
        // starting at 500 and 120 wide ends at 620, which is reported on a page 600 wide.
        const int right = w->mapTo(page, QPoint(w->width(), 0)).x();
        if (right > page->width())
            clipped << name + QStringLiteral(": ends at %1 of %2").arg(right).arg(page->width());
    }
    // Comparing the pointers takes each pair once and leaves out a control paired with itself. The
    // parents must be the same because geometry is relative to the parent. Only buttons, check
    // boxes and radio buttons are compared, so a group box around other controls does not count as
    // an overlap.
    for (QWidget *a : controls)
        for (QWidget *b : controls)
            if (a < b && a->parentWidget() == b->parentWidget() && qobject_cast<QAbstractButton *>(a) &&
                qobject_cast<QAbstractButton *>(b) && a->geometry().intersects(b->geometry()))
                clipped << a->objectName() + QStringLiteral(" overlaps ") + b->objectName();
    return clipped;
}

} // namespace

// Every page and every tab of "Ewidencja" shows its own screen when its tab
// is clicked, and nothing on it is clipped at the dialog's size.
TEST_F(SettingsTest, EveryPageHoldsItsScreenWithNothingClipped)
{
    // Written before the program starts, because the two "Archiwalne" tabs are among those that
    // must be visible below.
    WriteSettings(QStringLiteral("[Options]\r\nShowArchiveMenu=1\r\n"));
    StartAsAdmin();
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    using TIsFrame = std::function<bool(QWidget *)>;
    // The argument is a typed null pointer that only lets the compiler deduce T, and it is never
    // followed. The returned predicate asks with dynamic_cast whether a widget is such a frame, so
    // one table can hold predicates for different classes.
    const auto is = []<class T>(T *) { return TIsFrame([](QWidget *w) { return dynamic_cast<T *>(w) != nullptr; }); };
    const std::pair<QString, TIsFrame> pages[] = {
        {QStringLiteral("Ewidencja"), is((TEvidenceMenuFrame *)nullptr)},
        {QStringLiteral("Funkcje programu"), is((TFunctionFrame *)nullptr)},
        {QStringLiteral("Baza danych"), is((TDBSettingsFrame *)nullptr)},
        {QStringLiteral("Użytkownicy"), is((TUserFrame *)nullptr)},
        {QStringLiteral("Uprawnienia"), is((TPermissionFrame *)nullptr)},
        {QStringLiteral("Użytkownik"), is((TUserPasswordFrame *)nullptr)},
        {QStringLiteral("BDO"), is((TBdoSettingsFrame *)nullptr)},
        {QStringLiteral("Raporty indywidualne"), is((TCustomReportFrame *)nullptr)},
    };
    // These tabs sit in the inner pager of "Ewidencja" and go through the same check as the outer
    // pages.
    const std::pair<QString, TIsFrame> tabs[] = {
        {QStringLiteral("KEO"), is((TKeoSettingsFrame *)nullptr)},
        {QStringLiteral("Archiwalne 1"), is((TKpoSettingsFrame *)nullptr)},
        {QStringLiteral("Archiwalne 2"), is((TReportsFrame *)nullptr)},
        {QStringLiteral("Powiadomienia"), is((TAlertsSettingsFrame *)nullptr)},
        {QStringLiteral("Numeracja dokumentów"), is((TTemplateSettingsFrame *)nullptr)},
        {QStringLiteral("Faktury"), is((TInvoiceSettingsFrame *)nullptr)},
        {QStringLiteral("Pozostałe"), is((TEvidenceFrame *)nullptr)},
    };
    // The frame on the shown page of the pager.
    const auto shownFrame = [](QTabWidget *pager) -> QWidget * {
        // Only direct children count: the "Ewidencja" page holds further frames deeper down, in
        // its own tabs, and one of those must not be taken for the page's frame.
        for (QWidget *child : pager->currentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->inherits("TBaseFrame") && child->isVisible())
                return child;
        return nullptr;
    };
    // A failed ASSERT returns from this lambda only, so the remaining pages are still checked, and
    // the trace names the caption concerned.
    const auto check = [&](QTabWidget *pager, const std::pair<QString, TIsFrame> &expected) {
        SCOPED_TRACE(expected.first.toStdString());
        int index = -1;
        // Captions may be broken over two lines, so a line break is turned into a blank before
        // comparing. Hidden tabs are passed over, which makes a page that exists but is not shown
        // fail as "no tab".
        for (int i = 0; i < pager->count(); ++i)
            if (pager->isTabVisible(i) &&
                pager->tabText(i).replace(QLatin1Char('\n'), QLatin1Char(' ')) == expected.first)
                index = i;
        ASSERT_GE(index, 0) << "no tab";
        ClickTab(pager, index);
        ASSERT_EQ(pager->currentIndex(), index);
        // The layouts settle as the window would before painting.
        QCoreApplication::processEvents();
        QWidget *frame = shownFrame(pager);
        ASSERT_NE(frame, nullptr) << "the page is empty";
        EXPECT_TRUE(expected.second(frame)) << frame->metaObject()->className();
        // The frame must fill its page, with two pixels of tolerance.
        EXPECT_GE(frame->width(), pager->currentWidget()->width() - 2);
        EXPECT_EQ(ClippedControls(pager->currentWidget()), QStringList());
    };
    for (const auto &page : pages)
        check(dialog->SettingsPager, page);
    // The loop above ended on the last page. "Ewidencja" must be in front again, or the frames in
    // its tabs would not be visible and shownFrame would find none.
    ClickTab(dialog->SettingsPager, 0);
    auto *evidence = dynamic_cast<TEvidenceMenuFrame *>(dialog->Pages().Frame(fnEvidenceMenuFrame));
    ASSERT_NE(evidence, nullptr);
    auto *tabPager = evidence->findChild<QTabWidget *>(QStringLiteral("MenuPager"));
    ASSERT_NE(tabPager, nullptr);
    for (const auto &tab : tabs)
        check(tabPager, tab);
}

TEST_F(SettingsTest, PagesShownFollowTheUserAndTheDatabase)
{
    struct TCase
    {
        const char *who;
        QStringList pages;
    };
    // The empty name stands for nobody logged in, who may reach only the database page. The
    // administrator sees the full list and the ordinary user a part of it, in the same order.
    const TCase cases[] = {
        {"", {QStringLiteral("Baza danych")}},
        {"k.wisniewska", kAllPages},
        {"j.kowalczyk",
         {QStringLiteral("Ewidencja"), QStringLiteral("Baza danych"), QStringLiteral("Użytkownik"),
          QStringLiteral("BDO"), QStringLiteral("Raporty indywidualne")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.who);
        // Set again for each case and before the program starts, so that each user begins from the
        // same login rule.
        Execute({QStringLiteral(R"(UPDATE "version_info" SET "require_login"=-1)")});
        Start();
        if (*c.who)
            LogIn(QString::fromLatin1(c.who), QStringLiteral("Odpady2024"));
        TSettingsForm *dialog = OpenSettings();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(VisiblePages(*dialog), c.pages);
        // The page selected on opening follows from the list: "Ewidencja" comes first once
        // somebody is logged in, and without a login the database page is the only one there is.
        EXPECT_EQ(dialog->Pages().SelectedKind(), *c.who ? int(fnEvidenceMenuFrame) : int(fnDBSettingsFrame));
        dialog->CancelSettingsBtnClick();
        Stop();
    }
}

TEST_F(SettingsTest, OkWritesTheSettingsOfThePagesAndCancelNothing)
{
    // The starting values differ from those set later, so 75 in the file proves a write over 90.
    // OwnKey and GSHost are never touched by the test and must survive the saving.
    WriteSettings(QStringLiteral("[Options]\r\nPrintKeoNotes=0\r\nOwnKey=zostaje\r\n[Alerts]\r\nLimitProduced=90\r\n"
                                 "[GS]\r\nGSHost=waga.local\r\n"));
    StartAsAdmin();
    const QString ini = folder.Path(QStringLiteral("tavorin.ini"));

    // "Anuluj" after changes keeps the stored values, also on the next showing.
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    auto *evidence = ShowPage<TEvidenceMenuFrame>(*dialog, fnEvidenceMenuFrame);
    ASSERT_NE(evidence, nullptr);
    auto *keo = dynamic_cast<TOptionsFrame *>(evidence->Tabs().Frame(fnKeoSettingsFrame));
    ASSERT_NE(keo, nullptr);
    keo->findChild<QCheckBox *>(QStringLiteral("FPrintKeoNotes"))->setChecked(true);
    dialog->CancelSettingsBtnClick();
    EXPECT_FALSE(Settings().PrintKeoNotes);
    // keo still points to the frame of the first showing. The check therefore also covers that the
    // dialog keeps its frames between showings and fills them again from the stored settings.
    dialog = OpenSettings();
    EXPECT_FALSE(keo->findChild<QCheckBox *>(QStringLiteral("FPrintKeoNotes"))->isChecked());

    // "OK": every created page writes its settings; the file keeps what the
    // dialog does not edit.
    keo->findChild<QCheckBox *>(QStringLiteral("FPrintKeoNotes"))->setChecked(true);
    // The tab is selected before its frame is asked for, as saving concerns the pages that have
    // been created.
    evidence->Tabs().Select(fnAlertsSettingsFrame);
    auto *alerts = dynamic_cast<TOptionsFrame *>(evidence->Tabs().Frame(fnAlertsSettingsFrame));
    ASSERT_NE(alerts, nullptr);
    alerts->findChild<QSpinBox *>(QStringLiteral("FLimitPosProduced"))->setValue(75);
    auto *functions = ShowPage<TOptionsFrame>(*dialog, fnFunctionFrame);
    ASSERT_NE(functions, nullptr);
    // This choice ends up in the database and not in the ini file: the last check of the test
    // expects require_login to be 0.
    functions->findChild<QRadioButton *>(QStringLiteral("FRequireLogin1"))->setChecked(true);
    auto *database = ShowPage<TDBSettingsFrame>(*dialog, fnDBSettingsFrame);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->FPassword->echoMode(), QLineEdit::Password);
    // The blanks around the password show that it is trimmed, and the Polish letter shows that
    // sealing and reading back keep characters outside ASCII.
    database->FPassword->setText(QStringLiteral(" N0we-hasło "));
    database->FPort->setText(QStringLiteral("3050"));
    // Cleared here so that the count below holds only what "OK" itself shows.
    messages.clear();
    dialog->SaveSettingsBtn->click();

    // The restart notice once, though two values changed.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(LastMessage().startsWith(QStringLiteral("Ustawienia bazy danych zostały zmienione.")));
    // The file is read afresh from disk, so the checks do not depend on what the program holds in
    // memory.
    const TIniFile written(ini);
    EXPECT_TRUE(written.ReadBool(QStringLiteral("Options"), QStringLiteral("PrintKeoNotes"), false));
    EXPECT_EQ(written.ReadInteger(QStringLiteral("Alerts"), QStringLiteral("LimitProduced"), 0), 75);
    // The password is written sealed, never as typed, and read back trimmed.
    const QString password = written.ReadString(QStringLiteral("DB"), QStringLiteral("Password"), {});
    EXPECT_TRUE(password.startsWith(QLatin1String("sealed:1:"))) << password.toStdString();
    EXPECT_FALSE(password.contains(QLatin1String("N0we")));
    // A second settings object on the same data folder has to unseal the password from the file
    // alone. Comparing with the live settings would not prove that the stored form can be read
    // back.
    TSettings reread;
    reread.DataFolder = Settings().DataFolder;
    reread.LoadSettings();
    EXPECT_EQ(reread.Password, QStringLiteral("N0we-hasło"));
    EXPECT_EQ(written.ReadString(QStringLiteral("DB"), QStringLiteral("Port"), {}), QStringLiteral("3050"));
    EXPECT_EQ(written.ReadString(QStringLiteral("Options"), QStringLiteral("OwnKey"), {}), QStringLiteral("zostaje"));
    EXPECT_EQ(written.ReadString(QStringLiteral("GS"), QStringLiteral("GSHost"), {}), QStringLiteral("waga.local"));
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "require_login" FROM "version_info")")), 0);
}

TEST_F(SettingsTest, IsThisComputerKnowsLoopbackNamesAndOtherHosts)
{
    // The whole range beginning with 127 counts as local, and case and surrounding blanks do not
    // matter. An empty host is not taken for this computer.
    const std::pair<const char *, bool> cases[] = {
        {"127.0.0.1", true}, {"127.1.2.3", true},   {" LOCALHOST ", true},          {"localhost", true},
        {"", false},         {"192.0.2.10", false}, {"serwer-bazy.example", false},
    };
    for (const auto &[host, local] : cases)
        EXPECT_EQ(IsThisComputer(QString::fromLatin1(host)), local) << host;
}

TEST_F(SettingsTest, ConnectionTestsTellRightAndWrongPasswordAndNoServer)
{
    TTestServer &server = TTestServer::Shared();
    // The test connects to its own copy of the database, so the shared server's other databases
    // stay out of it.
    const QString database = TDatabaseTemplate::Upgraded().CopyTo(server.Folder(), QStringLiteral("ustawienia.fdb"));
    // A port nobody listens on.
    QTcpServer probe;
    // Listening without a port number lets the system pick a free one. Once the probe is closed
    // the number has no listener, which gives the "no server" case a port that refuses
    // connections.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString deadPort = QString::number(probe.serverPort());
    probe.close();

    StartAsAdmin();
    // Chosen before the dialog opens, because the weighing page used below belongs to this kind.
    Settings().WeightKind = 3;
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    auto *page = ShowPage<TDBSettingsFrame>(*dialog, fnDBSettingsFrame);
    auto *scale = ShowPage<TWeightSettingsGSFrame>(*dialog, fnWeightSettingsGSFrame);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->FGSWeightPassword->echoMode(), QLineEdit::Password);

    struct TCase
    {
        const char *what;
        QString port;
        QString password;
        QString databaseMessage; // the beginning of the database page's message
        QString scaleMessage;
    };
    // The database page begins both failures with the same text, so only its start is compared.
    // The weighing page tells a wrong password from a wrong address, and its whole message is
    // compared.
    const QString failed = QStringLiteral("Nie można nawiązać połączenia z bazą danych: <br>");
    const TCase cases[] = {
        {"right password", QString::number(server.Port()), server.Password(),
         QStringLiteral("Połączenie zakończone sukcesem"), QStringLiteral("Połączenie zakończone sukcesem")},
        {"wrong password", QString::number(server.Port()), QStringLiteral("zle-haslo"), failed,
         QStringLiteral("Błędny użytkownik/hasło")},
        {"no server", deadPort, server.Password(), failed, QStringLiteral("Błędny adres serwera/port")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The fields are filled completely in each round, as the dialog stays open and would
        // otherwise keep the values of the case before.
        page->FHost->setText(server.Host());
        page->FPort->setText(c.port);
        page->FDBName->setText(database);
        page->FUser->setText(server.User());
        page->FPassword->setText(c.password);
        messages.clear();
        page->ConectionTest->click();
        // Exactly one message must appear: none would leave LastMessage empty, and a second would
        // hide the first.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(LastMessage().startsWith(c.databaseMessage)) << LastMessage().toStdString();
        EXPECT_FALSE(LastMessage().contains(c.password)) << "the password is never shown";

        scale->FGSWeightHost->setText(server.Host());
        scale->FGSWeightPort->setText(c.port);
        scale->FGSWeightDBPath->setText(database);
        scale->FGSWeightUser->setText(server.User());
        scale->FGSWeightPassword->setText(c.password);
        messages.clear();
        scale->ConectionTestBtn->click();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(LastMessage(), c.scaleMessage);
    }
    // The weighing test checks its fields in order before it connects.
    scale->FGSWeightPort->clear();
    // Port and user are now both unusable while the host is still filled in. The answer about the
    // port shows that it is checked before the user.
    scale->FGSWeightUser->setText(QStringLiteral("  "));
    messages.clear();
    scale->ConectionTestBtn->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Wpisz port"));
    dialog->CancelSettingsBtnClick();
}

// The Jonkar page tests the values typed: the fields in order (user and
// password only without Windows authentication), then a real attempt through
// the SQL Server driver, whose failure shows the driver's codes, never the
// password.
TEST_F(SettingsTest, JonkarConnectionTestChecksTheTypedFieldsThenTheDriver)
{
    StartAsAdmin();
    // The kind is set before the dialog opens, so that the page looked for below is among the
    // tabs.
    Settings().WeightKind = 1;
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    // A page widget carries the object name "Page" and its frame number. If no such page exists
    // the index is -1, which the next check catches before the click.
    const int tab = dialog->SettingsPager->indexOf(
        dialog->SettingsPager->findChild<QWidget *>(QStringLiteral("Page%1").arg(fnWeightSettingsJonkarFrame)));
    ASSERT_GE(tab, 0);
    ClickTab(dialog->SettingsPager, tab);
    auto *page = dynamic_cast<TWeightSettingsJonkarFrame *>(dialog->Pages().Frame(fnWeightSettingsJonkarFrame));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->FJonkarWeightPassword->echoMode(), QLineEdit::Password);
    // Typing goes through real mouse and key events. The old text is selected and deleted first,
    // since typing an empty string sends no keys and would leave the former value in the field.
    const auto type = [](QLineEdit *edit, const char *text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    };
    // on the box itself: the check box is as wide as the fields beside it
    const auto tick = [page] {
        QCheckBox *box = page->FJonkarWeightWindowsAuthentication;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    };
    const bool driver = OdbcDriverInstalled(QStringLiteral("FreeTDS"));
    struct TCase
    {
        const char *host, *instance, *database, *user, *password;
        bool windows;
        const char *message; // or the beginning of a failure
    };
    // Only the beginning is fixed, as the codes after it come from the driver. The rows share this
    // very pointer, and the loop compares pointers to recognise the cases that need the driver.
    const char *const failed = "Nie udało się połączyć. Kod błędu: NE";
    // Each of the first five rows fills one field more than the row before, so the message must
    // move on to the next empty field. The single blank as instance shows that blanks count as
    // empty.
    const TCase cases[] = {
        {"", "", "", "", "", false, "Wpisz adres serwera"},
        {"waga", " ", "", "", "", false, "Wpisz nazwę instancji"},
        {"waga", "JONKAR", "", "", "", false, "Wpisz nazwę bazy danych"},
        {"waga", "JONKAR", "Waga", "", "", false, "Wpisz nazwę użytkownika"},
        {"waga", "JONKAR", "Waga", "sa", "", false, "Wpisz hasło"},
        // a reserved name nobody resolves: the driver fails at once
        {"brak.invalid", "JONKAR", "Waga", "sa", "Tajne-123", false, failed},
        {"brak.invalid", "JONKAR", "Waga", "", "", true, failed},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.host + std::string(" ") + c.user + (c.windows ? " windows" : ""));
        // Windows authentication is switched off before typing, because it disables the user and
        // password fields and a disabled field takes no input. It is switched on again only after
        // the typing, where the case asks for it.
        if (page->FJonkarWeightWindowsAuthentication->isChecked())
            tick();
        type(page->FJonkarWeightHost, c.host);
        type(page->FJonkarWeightInstance, c.instance);
        type(page->FJonkarWeightDatabase, c.database);
        type(page->FJonkarWeightUser, c.user);
        type(page->FJonkarWeightPassword, c.password);
        if (c.windows)
            tick();
        EXPECT_EQ(page->FJonkarWeightUser->isEnabled(), !c.windows);
        EXPECT_EQ(page->FJonkarWeightPassword->isEnabled(), !c.windows);
        // A missing driver is reported as a failure and not passed over in silence. The loop goes
        // on, so the cases that only check the fields run without it too.
        if (c.message == failed && !driver) {
            ADD_FAILURE() << "the FreeTDS ODBC driver is missing (Debian package tdsodbc, scripts/install-deps)";
            continue;
        }
        messages.clear();
        QTest::mouseClick(page->ConectionTestBtn, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8(c.message))) << LastMessage().toStdString();
        EXPECT_FALSE(LastMessage().contains(QStringLiteral("Tajne"))) << "the password is never shown";
    }
    // The test never changes the settings: only "OK" does.
    EXPECT_NE(Settings().JonkarHost, QStringLiteral("brak.invalid"));
    dialog->CancelSettingsBtnClick();
}

TEST(JonkarConnectionTest, FailureTextsFollowTheDriversFirstRecord)
{
    struct TCase
    {
        int native;
        const char *state;
        const char *text;
    };
    // Number and state decide together: 18456 with state 42000 speaks of user and password, but
    // with 28000 it falls back to the codes, NE18456SS28000. The driver's own text, passed in
    // every case, appears only when the state is empty.
    const TCase cases[] = {
        {18456, "42000", "Nie udało się połączyć. Sprawdź nazwę użytkownika i hasło."},
        {4060, "42000", "Nie udało się połączyć. Sprawdź nazwę bazy danych."},
        {17, "08001", "Nie udało się połączyć. Sprawdź adres serwera i nazwę instancji"},
        {18456, "28000", "Nie udało się połączyć. Kod błędu: NE18456SS28000"},
        {0, "S1000", "Nie udało się połączyć. Kod błędu: NE0SSS1000"},
        {0, "", "Nie udało się połączyć. Brak sterownika"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(
            JonkarConnectionTestFailure(c.native, QString::fromLatin1(c.state), QStringLiteral("Brak sterownika")),
            QString::fromUtf8(c.text))
            << c.native << ' ' << c.state;
}

TEST_F(SettingsTest, WeighingIntervalIsKeptWithinItsLimits)
{
    // Zero stays zero and a negative value becomes zero, not the minimum. The small values 3 and 4
    // are raised to 5, and 4000 is cut to 3600, while both limits themselves are kept.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 5}, {4, 5}, {5, 5}, {-7, 0}, {3600, 3600}, {4000, 3600}};
    for (const auto &[typed, kept] : cases)
        EXPECT_EQ(NormalizeWeighingInterval(typed), kept) << typed;
}
