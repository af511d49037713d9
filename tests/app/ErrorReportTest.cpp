/*
 * Checks how errors reach the user: as lines of a report, as a report dialog that locks the
 * window, or as a plain message. The first tests build report lines and the mail link without a
 * window; the others start the main window, let an error arise through DispatchGuarded or
 * RunButtonHandler and look at what the fixture gathered in reports and messages. A locked window
 * shows itself by DatabaseReady turning false and the menu buttons being disabled. Since the lock
 * lasts until the window is closed, whatever needs a usable window comes before it.
 */
#include "BeansCompanies.h"
#include "StartupFixture.h"

#include "AppErrors.h"
#include "AssertUtils.h"
#include "BeanEditUnit.h"
#include "ContextSelectorsUnit.h"
#include "DataDao.h"
#include "DataUtils.h"
#include "MailServices.h"
#include "MenuUtils.h"
#include "NavigationHistoryUnit.h"
#include "NavigationUnit.h"
#include "TestServer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrlQuery>

// The report's own lines need no window: a table of errors.
TEST(ErrorReportLinesTest, TheExceptionLinesFollowTheError)
{
    CreateSettings().DataFolder = QStringLiteral("/dane/");
    // The history is shared by the whole process; it is emptied first so that the two entries
    // added here give exactly "0,9" in the expected lines.
    ClearNavigationHistory();
    AppendNavigationHistory(QStringLiteral("0"));
    AppendNavigationHistory(QStringLiteral("9"));

    // The cases differ in which lines appear. A message without a full stop gets one and a message
    // that has one keeps it; the address is padded to sixteen hexadecimal digits. The last case
    // has no message or address line but names its thread, which leaves three lines instead of
    // four.
    const struct
    {
        TErrorInfo error;
        QStringList expected; // lines 5 to 8
    } cases[] = {
        {{QStringLiteral("EAppError"), QStringLiteral("Brak danych"), true, false, {}, 0x1234, {}},
         {"Exception class: EAppError", "Exception message: Brak danych.", "Exception address: 0000000000001234",
          "Custom Debug Data: 0,9"}},
        {{QStringLiteral("EFbError"), QStringLiteral("Brak danych."), true, false, {}, 0, {}},
         {"Exception class: EFbError", "Exception message: Brak danych.", "Exception address: 0000000000000000",
          "Custom Debug Data: 0,9"}},
        {{QStringLiteral("int"), QString(), false, false, QStringLiteral("Wiadomości"), 0, {}},
         {"Exception class: int", "Thread: Wiadomości", "Custom Debug Data: 0,9"}},
    };
    for (const auto &c : cases) {
        const QStringList lines = ErrorReportLines(c.error);
        EXPECT_EQ(lines.value(0), "Program version: Veltrano - Tavorin odpadów 5.9.6.2");
        EXPECT_EQ(lines.value(1), "Data path: /dane/");
        EXPECT_EQ(lines.value(3), QString(78, '-'));
        EXPECT_EQ(lines.mid(4, c.expected.size()), c.expected);
        // The positions after the error's own lines move with their number: with four lines the
        // closing rule is at index 8 and the Qt6Gui line at 9, with three lines at 7 and 8. A
        // report that is too short gives empty strings from value() and fails the expectation
        // without reading past the end.
        EXPECT_EQ(lines.value(4 + c.expected.size()), QString(78, '-'));
        EXPECT_TRUE(lines.value(5 + c.expected.size()).startsWith("Qt6Gui: "));
        EXPECT_TRUE(lines.contains("JSON:"));
    }
}

TEST(ErrorReportLinesTest, TheMailMessageCarriesTheWholeReport)
{
    // The body holds the characters that have a meaning in a query. Unencoded, the & would end the
    // body at "Łódź" and the rest would be read as another parameter. The line feed has to arrive
    // as a carriage return and a line feed.
    const QUrl url = MailtoUrl(QStringLiteral("pomoc@veltrano.pl"), QStringLiteral("Raport z programu"),
                               QStringLiteral("Raport z programu\nŁódź & 50% = ?"));
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "pomoc@veltrano.pl");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Raport z programu");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "Raport z programu\r\nŁódź & 50% = ?");
}

// A function of its own, exported like the program's, so that the report's
// stack can name it.
[[noreturn]] __attribute__((noinline)) void ReadCardForReportTest()
{
    // The throw stays in a stack frame of its own because the function is not inlined; otherwise
    // the line checked for its name would show the caller.
    throw EAppError(QStringLiteral("Nie można odczytać karty"));
}

TEST_F(StartupTest, AnErrorNobodyCaughtOpensTheReportAndLocksTheWindow)
{
    InstallDatabase(TDatabaseTemplate::Upgraded());
    Start();
    // An empty company is enough: it is made current so that the check for null at the end proves
    // that the lock cleared it. Panel 29 is opened for the same reason, to make the return to
    // panel 0 visible.
    WorkingContext().CurrentCompany = std::make_shared<TCompany>();
    ASSERT_TRUE(form->DatabaseReady());
    form->OpenMainPanel(29);
    QString clipboard;
    QString savedReport;
    // Stands in for the user while the dialog is open. The dialog is not used after this call, so
    // the copied and the saved text are kept in variables of the test.
    onReport = [&](TExceptionDialog &dialog) {
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(&dialog, &copy);
        clipboard = QGuiApplication::clipboard()->text();
        // The file chooser is replaced by a function that returns a path in the test's folder, so
        // that saving does not wait for a real dialog.
        ErrorReportFileDialog() = [&](QWidget *, const QString &) { return folder.Path("raport.txt"); };
        dialog.SaveToFileAction->trigger();
        savedReport = QString::fromUtf8(folder.ReadFile("raport.txt"));
        // An error while the report is open gets a plain message box.
        DispatchGuarded([]() -> bool { throw EAppError(QStringLiteral("Drugi błąd")); });
        EXPECT_EQ(dialog.DetailsBtn->text(), "Szczegóły >>");
        dialog.DetailsBtn->click();
        EXPECT_EQ(dialog.DetailsBtn->text(), "<< Szczegóły");
    };

    // The error arises in a button's handler, as the event loop delivers the click.
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { ReadCardForReportTest(); });
    // Taken before the click, because the lock moves the window to panel 0 and the report has to
    // show the history as it was when the error arose.
    const QString history = NavigationHistory();
    // The event's function would return true; false shows that the error was caught on the way and
    // the event counts as not handled.
    EXPECT_FALSE(DispatchGuarded([&] {
        button.click();
        return true;
    }));

    // One report, although a second error arose while it was open. The assertion also guards the
    // use of first() below.
    ASSERT_EQ(reports.size(), 1);
    const QStringList &lines = reports.first();
    EXPECT_TRUE(lines.contains("Exception class: EAppError"));
    EXPECT_TRUE(lines.contains("Exception message: Nie można odczytać karty."));
    EXPECT_TRUE(lines.contains("Data path: " + folder.Path()));
    EXPECT_TRUE(lines.contains("Custom Debug Data: " + history));
    // The heading is searched for because the number of lines before it varies. The line after it
    // opens the list and the next one is the innermost frame, the function that threw.
    const auto exceptionStack = lines.indexOf("Exception stack");
    ASSERT_GE(exceptionStack, 0);
    EXPECT_TRUE(lines.value(exceptionStack + 1).startsWith("Stack list, generated "));
    EXPECT_TRUE(lines.value(exceptionStack + 2).contains("ReadCardForReportTest"))
        << lines.value(exceptionStack + 2).toStdString();
    EXPECT_TRUE(lines.contains("Call stack for main thread"));
    EXPECT_FALSE(lines.filter(QRegularExpression("^System   : .*, Version: ")).isEmpty());
    EXPECT_EQ(lines.last(), QString(78, '-'));

    EXPECT_TRUE(clipboard.startsWith("Raport z programu\r\nProgram version: "));
    EXPECT_EQ(savedReport, clipboard);
    // The first error is missing here, as it went to the report alone.
    EXPECT_EQ(messages, QStringList({"4: Drugi błąd"}));

    // The program can only be closed now.
    EXPECT_FALSE(form->DatabaseReady());
    EXPECT_EQ(WorkingContext().CurrentCompany, nullptr);
    EXPECT_EQ(form->Navigator().CurrentMainPanel(), 0);
    for (QPushButton *button : form->Menus().AllButtons())
        EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(form->Selectors()->CompanyComboBox->isEnabled());
    EXPECT_FALSE(form->Selectors()->PeriodComboBox->isEnabled());
}

// The connection is lost in an event nobody caught, or in a list's or an
// editor's button, whose handler runs through RunButtonHandler; a read does
// not say that data was not saved (a failed write does: CompanyEditorTest).
TEST_F(StartupTest, ALostServerConnectionIsToldWithoutAReport)
{
    // The result is of no interest; the read serves to touch the connection, which fails once the
    // server is stopped.
    const auto read = [] {
        ReadFirstRowText(QStringLiteral(R"(SELECT "version" FROM "version_info")"), QLatin1StringView("version"));
    };
    const std::function<void()> loseIt[] = {
        [&] {
            DispatchGuarded([&] {
                read();
                return true;
            });
        },
        [&] {
            QPushButton button;
            // Here nothing outside the click catches errors, so RunButtonHandler must deal with
            // the loss itself; otherwise the exception would leave click() and end the test.
            QObject::connect(&button, &QPushButton::clicked, [&] { RunButtonHandler(read); });
            button.click();
        },
    };
    int way = 0;
    for (const std::function<void()> &lose : loseIt) {
        TTestServer &server = TTestServer::Shared();
        // The first round uses lost-1.fdb and the second lost-2.fdb. The connection data is read
        // again in both rounds, because the round before stopped the server.
        databaseFile = TDatabaseTemplate::Upgraded().CopyTo(server.Folder(), QStringLiteral("lost-%1.fdb").arg(++way));
        host = server.Host();
        port = QString::number(server.Port());
        password = server.Password();
        WriteSettings();
        Start();
        ASSERT_TRUE(form->DatabaseReady()) << form->StartMessage().toStdString();
        // Messages from the start are dropped, so that the comparison below covers the loss alone.
        messages.clear();

        server.Stop();
        lose();

        EXPECT_TRUE(reports.isEmpty()) << way;
        EXPECT_EQ(messages, QStringList({"4: Utracono połączenie z bazą danych na serwerze 127.0.0.1. Program nie może "
                                         "dalej pracować na bazie danych: zamknij go i uruchom ponownie, gdy serwer "
                                         "będzie znów dostępny."}))
            << way;
        // The log line carries a cause after the colon which the user's message does not have, and
        // it is written once.
        EXPECT_EQ(LogMessages()
                      .filter(QRegularExpression("^Utracono połączenie z bazą danych na serwerze "
                                                 "127\\.0\\.0\\.1: .+"))
                      .size(),
                  1)
            << way;
        EXPECT_FALSE(form->DatabaseReady()) << way;
        for (QPushButton *button : form->Menus().AllButtons())
            EXPECT_FALSE(button->isEnabled()) << way;
        Stop();
    }
}

// A list's or an editor's button runs its handler through RunButtonHandler:
// the user's own errors stay a message, a programming check opens the report
// and locks the window.
TEST_F(StartupTest, AButtonsProgrammingErrorReachesTheReport)
{
    InstallDatabase(TDatabaseTemplate::Upgraded());
    Start();
    WorkingContext().CurrentCompany = std::make_shared<TCompany>();
    ASSERT_TRUE(form->DatabaseReady());
    QPushButton button;
    std::function<void()> fault;
    // The handler holds the variable by reference, so a new function assigned to fault runs at the
    // next click without another connection.
    QObject::connect(&button, &QPushButton::clicked, [&] { RunButtonHandler(fault); });

    // The user's error comes first, since the programming error locks the window for the rest of
    // the test.
    fault = [] { throw EAppError(QStringLiteral("Należy wybrać oddział")); };
    button.click();
    EXPECT_EQ(messages, QStringList({"4: Należy wybrać oddział"}));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(form->DatabaseReady()) << "a user's error leaves the window usable";

    messages.clear();
    // A null pointer breaks the check made by AssertAssigned, which raises EObjectNotAssigned and
    // so takes the way of the report, with no message box.
    fault = [] { AssertAssigned(TCompanyPtr()); };
    button.click();
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains("Exception class: EObjectNotAssigned"));
    EXPECT_TRUE(reports.first().contains("Exception message: Object not assigned."));
    EXPECT_FALSE(form->DatabaseReady());
    EXPECT_EQ(WorkingContext().CurrentCompany, nullptr);
    for (QPushButton *menuButton : form->Menus().AllButtons())
        EXPECT_FALSE(menuButton->isEnabled());
}
