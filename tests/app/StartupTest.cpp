/*
 * Starts the real main window on databases in many states (old, current, newer, damaged, missing,
 * held elsewhere, login required) and checks what the window, the log, the dialogs and the
 * database show afterwards. A test first puts a database or a settings file in place, then calls
 * Start, looks at the form, and calls Stop before it reads what the program left behind. Dialogs
 * and error reports do not block: the fixture collects them in `messages` and `reports`, and takes
 * replies from `answers`. Those lists last for a whole test, so a test that starts the program
 * more than once clears what it wants to count anew.
 */
#include "BeansDictionaries.h"
#include "StartupFixture.h"

#include "BaseMenuUnit.h"
#include "ContextSelectorsUnit.h"
#include "FileSizeLimit.h"
#include "FramesUtils.h"
#include "IniFile.h"
#include "LoginUnit.h"
#include "MainPeriphery.h"
#include "MainServicesUnit.h"
#include "MenuUtils.h"
#include "NavigationUnit.h"
#include "ProgramChild.h"
#include "SplashUtilUnit.h"
#include "TestServer.h"
#include "TopMenuUnit.h"
#include "TutorialPanel.h"
#include "UpdateDBUtils.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

namespace {

// Collects the buttons in section order through the top menu, so the login test can check them all
// as locked and later as unlocked.
QList<QPushButton *> SectionButtons(TMainForm &form)
{
    QList<QPushButton *> buttons;
    for (int section = 0; section < MenuSectionCount; ++section)
        buttons << form.TopMenu()->SectionButton(section);
    return buttons;
}

// Counts over all buttons of the left menus, whatever section they belong to. A result of 0 is how
// the tests recognise that the program refused to work with the database.
int EnabledLeftButtons(TMainForm &form)
{
    int count = 0;
    for (QPushButton *button : form.Menus().AllButtons())
        if (button->isEnabled())
            ++count;
    return count;
}

// Two separate values in the same table: the schema version, which the update steps move on, and
// the version of the program that last used the database. The tests change and check them
// independently.
const QString kVersionSql = QStringLiteral(R"(SELECT "version" FROM "version_info")");
const QString kProgramVersionSql = QStringLiteral(R"(SELECT "v_data" FROM "version_info")");

} // namespace

// ================================================================ the start on the supplied database

TEST_F(StartupTest, FirstStartUpgradesTheSuppliedDatabaseAndShowsTheWelcomePanel)
{
    InstallDatabase(TDatabaseTemplate::Supplied());
    Start();

    EXPECT_TRUE(form->DatabaseReady());
    EXPECT_EQ(form->Navigator().CurrentMainPanel(), 0);
    EXPECT_EQ(form->Navigator().FrameStack().size(), 1);
    EXPECT_EQ(form->StartMessage(), "");
    EXPECT_TRUE(reports.isEmpty()) << reports.value(0).join('\n').toStdString();
    EXPECT_EQ(form->SplashLines(),
              QStringList({"Wczytywanie ustawień...", "Ustawianie stylów...", "Trwa otwieranie bazy danych...",
                           "Aktualizacja bazy danych...", "Wczytywanie danych..."}));
    const QStringList log = LogMessages();
    EXPECT_TRUE(log.contains("Start aktualizacji 6.00"));
    // The last finishing line is compared with the start of the loading, so data is read after the
    // whole update and not between two steps. The pattern can be anchored at the line start
    // because LogMessages has removed the date and time.
    EXPECT_LT(log.lastIndexOf(QRegularExpression("^Koniec aktualizacji ")), log.indexOf("START DATA LOADING"));
    EXPECT_TRUE(log.contains("INIT WITH ALL DATA"));
    EXPECT_FALSE(CachedPeriodList().empty()) << "the periods are loaded";
    EXPECT_NE(WorkingContext().CurrentPeriod, nullptr) << "a period is current";
    EXPECT_EQ(form->Selectors()->PeriodComboBox->currentText(), WorkingContext().CurrentPeriod->period_name.text());
    EXPECT_EQ(CurrentUser()->login, "Domyślny");
    EXPECT_TRUE(form->UpdateTimer()->isActive());

    // From here the form is gone, so the two reads below share one attachment of the fixture and
    // see what the closed program left in the file.
    Stop();
    EXPECT_EQ(Text(kVersionSql), kLastSchemaVersion);
    EXPECT_EQ(Text(kProgramVersionSql), "5.9.6");
}

// A first start on an old database shows the splash with the update's progress while the steps run.
TEST_F(StartupTest, AFirstStartOnAnOldDatabaseShowsTheUpdatesProgressOnTheSplash)
{
    InstallDatabase(TDatabaseTemplate::Supplied());
    // The hook fills this list during Start. It holds the list by reference, so the hook has to be
    // cleared again before the test returns.
    QStringList seen;
    // The splash is not reachable through the fixture, so it is looked up among the application's
    // top-level windows each time a step reports. An entry joins the version the step starts from
    // and the label's text with a bar, as in "6.00|Aktualizacja ...".
    SetUpdateStepHook([&seen](const QString &fromVersion) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *splash = dynamic_cast<TSplashScreen *>(window)) {
                // A step reported while the splash or its label is hidden adds nothing, so the
                // list proves what could be seen and not merely that steps ran.
                if (splash->isVisible() && splash->ProgressLabel->isVisible())
                    seen << fromVersion + QLatin1Char('|') + splash->ProgressLabel->text();
            }
    });
    Start();
    SetUpdateStepHook({});
    ASSERT_GT(seen.size(), 1) << "every step is shown";
    EXPECT_EQ(seen.first(), QStringLiteral("6.00|Aktualizacja struktury z wersji 6.00 do ") + kLastSchemaVersion +
                                QStringLiteral("..."));
    EXPECT_TRUE(form->DatabaseReady());
}

TEST_F(StartupTest, AFailedSchemaUpdateIsLoggedAndTellsTheUserWhatToDo)
{
    // The step to B.47 fails on the server: its index is there already.
    InstallDatabase(TDatabaseTemplate::Upgraded());
    // Only the stored number goes back; the structure stays that of the finished update. The
    // program therefore runs the step from B.46 again on tables that already have its result.
    Execute({QStringLiteral(R"(UPDATE "version_info" SET "version"='B.46')")});
    Start();

    // An update failure takes the path of a message dialog. An entry in `reports` would mean that
    // the exception had escaped to the general error report.
    EXPECT_TRUE(reports.isEmpty()) << "no error report: " << reports.value(0).join('\n').toStdString();
    ASSERT_EQ(messages.size(), 1);
    const QString &message = messages.first();
    // The number and colon in front come from the fixture's dialog runner, which records the kind
    // of dialog before its text. The rest names both the final target version and the single step
    // that failed.
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("%1: Nie udało się zaktualizować bazy danych do wersji ").arg(DialogKindOk) +
                           kLastSchemaVersion + QStringLiteral(" (krok B.46 -> B.47):\n")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("IDX_CARD_NUMBER_KEY"))) << "the server's error";
    EXPECT_TRUE(message.contains(QStringLiteral("Plik bazy danych pozostał bez zmian, w wersji B.46")));
    EXPECT_TRUE(message.contains(folder.Path(QStringLiteral("tavorin.log")))) << "where the details are";
    EXPECT_FALSE(message.contains(QStringLiteral("Należy ponownie uruchomić program")));
    EXPECT_EQ(QStringLiteral("%1: ").arg(DialogKindOk) + form->StartMessage(), message)
        << "the welcome panel says it too";
    EXPECT_FALSE(form->DatabaseReady());
    EXPECT_EQ(EnabledLeftButtons(*form), 0);

    // The log names the step and the server's error of every attempt.
    const QStringList failures = LogMessages().filter(
        QRegularExpression("^Błąd aktualizacji B.46 -> B.47 \\(próba [123] z 3\\): .*IDX_CARD_NUMBER_KEY"));
    // One line for each of the three attempts: the pattern accepts attempt numbers 1 to 3, and the
    // count shows that the step was retried and then given up.
    EXPECT_EQ(failures.size(), 3) << LogMessages().join('\n').toStdString();
    EXPECT_FALSE(LogMessages().contains("START DATA LOADING"));
    Stop();
    // The stored version is still the one set above, which bears out the message's statement that
    // the file was left unchanged.
    EXPECT_EQ(Text(kVersionSql), "B.46");
    EXPECT_FALSE(QFile::exists(UpgradeWorkFile(databaseFile))) << "the work copy is gone";
}

// A start while another workstation updates the server database says so and
// waits for it: it takes no copy, offers no restore, changes nothing and lets
// go of the database, so that the other update is not in its way.
TEST_F(StartupTest, AStartWhileAnotherWorkstationUpdatesTheDatabaseTouchesNothing)
{
    TTestServer &server = TTestServer::Shared();
    // The copy lies in the server's folder instead of the test's data folder, because here the
    // server opens the file. The settings have to be written by hand afterwards, since
    // InstallDatabase is not used.
    databaseFile = TDatabaseTemplate::Upgraded().CopyTo(server.Folder(), QStringLiteral("elsewhere.fdb"));
    host = server.Host();
    port = QString::number(server.Port());
    password = server.Password();
    WriteSettings();
    // Plays the other workstation. A USER_SESSION variable lives as long as the attachment that
    // set it, so this object has to stay open until the program has been started and checked.
    TTestDb other(TDbMode::Server, TExistingDatabase{databaseFile, true});
    other.Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.46')"));
    other.Scalar(
        QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'TAVORIN_SCHEMA_UPDATE', 'update|KOMPUTER-2') FROM "
                       "RDB$DATABASE"));
    // The program's attachments while its message is shown.
    QList<qint64> attachedWhileShown;
    // The fixture's runner is kept and called from the replacement, so the message is still
    // recorded and answered in the usual way. TearDown puts the original runner back.
    const auto answer = MessageDialogRunner();
    MessageDialogRunner() = [&](int kind, const QString &text, const QPoint &at) {
        // Counts attachments other than the one asking and the engine's own system attachments.
        // The result is 0 when the program has already detached by the time its dialog opens.
        attachedWhileShown << other.Scalar(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE "
                                                          "MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND "
                                                          "COALESCE(MON$SYSTEM_FLAG, 0)=0"));
        return answer(kind, text, at);
    };
    Start();

    EXPECT_TRUE(reports.isEmpty());
    // The workstation's name in the text is the part after the bar in the variable set above:
    // "update|KOMPUTER-2" gives KOMPUTER-2.
    const QString text = QStringLiteral(
        "Baza danych jest właśnie aktualizowana do nowej wersji na innym stanowisku (KOMPUTER-2). Poczekaj, aż "
        "aktualizacja tam się zakończy, i uruchom program ponownie. To uruchomienie niczego w bazie danych nie "
        "zmieniło.");
    EXPECT_EQ(messages, QStringList({QStringLiteral("%1: ").arg(DialogKindOk) + text})) << "no restore offered";
    EXPECT_EQ(form->StartMessage(), text);
    EXPECT_FALSE(form->DatabaseReady());
    EXPECT_FALSE(MainServices().DBIsConnected()) << "the attachment is let go";
    EXPECT_EQ(attachedWhileShown, QList<qint64>({0})) << "let go before the message is shown";
    EXPECT_TRUE(QDir(folder.Path(QStringLiteral("kopie"))).entryList(QDir::Files).isEmpty()) << "no copy taken";
    EXPECT_FALSE(LogMessages()
                     .filter(QRegularExpression(
                         QStringLiteral("^Aktualizacja bazy danych trwa na innym stanowisku: update\\|KOMPUTER-2\\|")))
                     .isEmpty());
    EXPECT_EQ(other.ScalarText(kVersionSql), QStringLiteral("B.46"));
    // The form has to go while the locals are alive: the replaced dialog runner refers to them,
    // and TearDown destroys the form before it restores the original runner.
    Stop();
}

TEST_F(StartupTest, ADatabaseTooOldOrOfANewerSchemaIsRefusedWithItsMessage)
{
    // The text itself is checked with the schema update's own refusal.
    const struct
    {
        const char *stored;
        QString message;
    } cases[] = {
        {"5.00", QStringLiteral("Nieobsługiwana wersja bazy danych: 5.00")},
        {"B.99", NewerSchemaMessage(QStringLiteral("B.99"))},
        {"C.00", NewerSchemaMessage(QStringLiteral("C.00"))},
    };
    // Each case gets a fresh copy of the database and a complete start and stop, so nothing
    // written in one round can influence the next.
    for (const auto &c : cases) {
        InstallDatabase(TDatabaseTemplate::Upgraded());
        // The program version 5.0.0 serves as a marker: if the program stored its own version, the
        // marker would be replaced and the check at the end of the round would notice.
        Execute({QStringLiteral(R"(UPDATE "version_info" SET "version"='%1', "v_data"='5.0.0')")
                     .arg(QLatin1StringView(c.stored))});
        messages.clear();
        Start();
        EXPECT_FALSE(form->DatabaseReady()) << c.stored;
        EXPECT_EQ(form->StartMessage(), c.message) << c.stored;
        EXPECT_TRUE(reports.isEmpty()) << c.stored;
        EXPECT_EQ(EnabledLeftButtons(*form), 0) << c.stored;
        Stop();
        EXPECT_EQ(Text(kVersionSql), QString::fromLatin1(c.stored));
        // A newer schema is refused before the program writes its own version.
        if (c.message != cases[0].message) {
            EXPECT_EQ(Text(kProgramVersionSql), "5.0.0") << c.stored;
        }
    }
}

// ================================================================ the stored program version

struct TVersionCase
{
    // One stored program version with its expected outcome: whether the database may be used, and
    // which version it holds after the program has closed.
    const char *stored;
    bool usable;
    // Equal to `stored` when the database is refused. When it is accepted, this is the running
    // program's version, so both 5.9.5 and an empty value end as 5.9.6.
    const char *afterwards;
};

// GoogleTest finds this overload by argument lookup and uses it to show the parameter by its
// stored version, instead of as raw bytes.
void PrintTo(const TVersionCase &c, std::ostream *os)
{
    *os << '"' << c.stored << '"';
}

class VersionGuardTest : public StartupTest, public ::testing::WithParamInterface<TVersionCase>
{
};

// Covers both outcomes in one body: the block in the middle applies to refused databases, while
// the readiness check and the final check of the stored version apply to all cases.
TEST_P(VersionGuardTest, ADatabaseOfANewerProgramIsRefusedAndLeftAlone)
{
    const TVersionCase &c = GetParam();
    InstallDatabase(TDatabaseTemplate::Upgraded());
    Execute({QStringLiteral(R"(UPDATE "version_info" SET "v_data"='%1')").arg(QString::fromUtf8(c.stored))});
    Start();

    EXPECT_EQ(form->DatabaseReady(), c.usable);
    if (!c.usable) {
        // The stored version goes into the text unchanged and ".x" follows it, so 5.9.7 reads as
        // "5.9.7.x lub nowszej".
        const QString message = QStringLiteral("Baza danych, na której pracujesz wymaga nowszej wersji programu. "
                                               "Proszę wykonać aktualizację programu do wersji ") +
                                QString::fromUtf8(c.stored) + QStringLiteral(".x lub nowszej.");
        EXPECT_EQ(form->StartMessage(), message);
        EXPECT_TRUE(form->WelcomeText().startsWith("UWAGA!<br><br>Baza danych"));
        EXPECT_EQ(EnabledLeftButtons(*form), 0);
        EXPECT_FALSE(form->Selectors()->CompanyComboBox->isEnabled());
        EXPECT_FALSE(form->Selectors()->PeriodComboBox->isEnabled());
        EXPECT_TRUE(form->TopMenu()->OptionsButton()->isEnabled()) << "the settings can still be changed";
        EXPECT_FALSE(LogMessages().contains("START DATA LOADING"));
        EXPECT_FALSE(form->UpdateTimer()->isActive());
    }
    Stop();
    EXPECT_EQ(Text(kProgramVersionSql), QString::fromUtf8(c.afterwards));
}

// The values lie on both sides of the program's own 5.9.6. 5.10.0 shows that the parts are
// compared as numbers: as plain text it would sort before 5.9.6 and be accepted. An empty value
// counts as older.
INSTANTIATE_TEST_SUITE_P(Versions, VersionGuardTest,
                         ::testing::Values(TVersionCase{"5.10.0", false, "5.10.0"},
                                           TVersionCase{"5.9.7", false, "5.9.7"}, TVersionCase{"5.9.6", true, "5.9.6"},
                                           TVersionCase{"5.9.5", true, "5.9.6"}, TVersionCase{"", true, "5.9.6"}),
                         [](const ::testing::TestParamInfo<TVersionCase> &info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique within the suite. "5.10.0" becomes "Stored_5_10_0", and
                             // the empty version gets a name of its own.
                             const std::string stored = info.param.stored;
                             std::string name = stored.empty() ? "Empty" : "Stored_" + stored;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// ================================================================ a database that cannot be used

TEST_F(StartupTest, WithoutAConnectionTheWelcomePanelSaysWhyAndOnlyTheOptionsAreLeft)
{
    // The path is written to the settings but no file is created there. The host stays empty, so
    // the program looks for a local file and can tell that it is missing.
    databaseFile = folder.Path(QStringLiteral("data/brak.fdb"));
    WriteSettings();
    Start();

    EXPECT_FALSE(form->DatabaseReady());
    const QString message =
        kConnectionFailedMessage + QStringLiteral("<br><br>Plik bazy danych %1 nie istnieje.").arg(databaseFile);
    EXPECT_EQ(form->StartMessage(), message);
    EXPECT_EQ(form->WelcomeText(), "UWAGA!<br><br>" + message);
    EXPECT_EQ(EnabledLeftButtons(*form), 0);
    EXPECT_TRUE(form->TopMenu()->OptionsButton()->isEnabled());
    EXPECT_FALSE(form->Selectors()->CompanyComboBox->isEnabled());
    // Of the five lines of a complete start, the last two are absent: the start ends at the line
    // about opening the database.
    EXPECT_EQ(form->SplashLines().size(), 3) << "no update, no data loading";
}

// The welcome panel says why the file could not be opened; the rest of the
// error stays in the log.
TEST_F(StartupTest, ADatabaseFileThatCannotBeOpenedIsNamedWithItsCause)
{
    // The bytes of a sound database, from which the damaged files are made. A failed read gives an
    // empty array, which the size check below turns into a failed test.
    const QByteArray supplied = [] {
        QFile file(TDatabaseTemplate::Upgraded().CachedFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // More than 1 MiB (1048576 bytes), so that 8192 bytes are truly a cut and 4096 bytes are just
    // the beginning of the file.
    ASSERT_GT(supplied.size(), 1 << 20);
    QByteArray garbage(256 * 1024, '\0');
    // A fixed pattern, so each run tests the same bytes: 0, 138, 25 and so on. The largest
    // product, 262143 * 7919 = 2075910417, still fits a 32-bit int; a buffer of more than about
    // 271000 bytes would not.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) % 251);
    // The array is shared until it is changed, so the replacement below works on a copy and
    // `supplied` stays whole. The length is kept: only the first 4096 bytes become zero.
    QByteArray headerless = supplied;
    headerless.replace(0, 4096, QByteArray(4096, '\0'));
    const struct
    {
        const char *fault;
        QByteArray content;
        const char *cause;
    } cases[] = {
        {"cut short", supplied.left(8192), "jest uszkodzony lub nie jest plikiem bazy danych."},
        {"its header overwritten", headerless, "jest uszkodzony lub nie jest plikiem bazy danych."},
        {"no database at all", garbage, "jest uszkodzony lub nie jest plikiem bazy danych."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        databaseFile = folder.WriteFile(QStringLiteral("data/odpady.fdb"), c.content);
        WriteSettings();
        Start();
        EXPECT_FALSE(form->DatabaseReady());
        EXPECT_EQ(form->StartMessage(),
                  kConnectionFailedMessage +
                      QStringLiteral("<br><br>Plik bazy danych %1 %2").arg(databaseFile, QString::fromUtf8(c.cause)))
            << LogMessages().join(u'\n').toStdString();
        // The program is ended before the next round writes other content to the same path.
        Stop();
    }
}

// A server database that is gone (a restore over it cut short can leave it
// so) while the copy of its unfinished update is kept: the start names the
// copy and offers its restore. Declined, the copy stays for the next start;
// accepted, the program starts on the restored database, and the copy goes
// once the update has found it done.
TEST_F(StartupTest, AServerDatabaseThatIsGoneIsOfferedTheKeptCopyOfItsUpdate)
{
    InstallDatabase(TDatabaseTemplate::Upgraded());
    TTestServer &server = TTestServer::Shared();
    host = server.Host();
    port = QString::number(server.Port());
    user = server.User();
    password = server.Password();
    WriteSettings();
    // Start sets the data folder too, but only after UpgradeBackupFile has been asked for the
    // copy's name below.
    CreateSettings().DataFolder = folder.Path();
    // Host, port and path in the form Firebird's client tools accept. The same string names the
    // database for gbak and for the search of the backup file, so both speak of one database.
    const QString database = host + QLatin1Char('/') + port + QLatin1Char(':') + databaseFile;
    const QString backup = UpgradeBackupFile(database);
    QDir().mkpath(QFileInfo(backup).absolutePath());
    // The copy the update takes first.
    QProcess gbak;
    // gbak takes the login from these two variables, so it does not have to appear among the
    // command's arguments.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), user);
    environment.insert(QStringLiteral("ISC_PASSWORD"), password);
    gbak.setProcessEnvironment(environment);
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), database, backup});
    // Waits for up to 60 seconds. The result is also false when gbak could not be started, and the
    // test then stops before it deletes the database.
    ASSERT_TRUE(gbak.waitForFinished(60000));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::remove(databaseFile));

    // One answer for the restore question. The message that follows finds the list empty and gets
    // the fixture's safe result for its kind.
    answers = {mrNo};
    Start();
    EXPECT_FALSE(form->DatabaseReady());
    // First the question, then, after the refusal, the reason why the program cannot work; the
    // second text is also the one on the welcome panel.
    ASSERT_EQ(messages.size(), 2) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("%1: Nie można otworzyć bazy danych na serwerze ani odczytać jej "
                                                      "wersji")
                                           .arg(DialogKindYesNo)))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Czy przywrócić bazę danych z kopii")));
    EXPECT_EQ(messages[1], QStringLiteral("%1: ").arg(DialogKindOk) + form->StartMessage());
    EXPECT_TRUE(
        form->StartMessage().contains(QStringLiteral("Kopia bazy danych sprzed aktualizacji jest w pliku ") + backup))
        << form->StartMessage().toStdString();
    Stop();
    EXPECT_TRUE(QFile::exists(backup));

    // Without this the two messages of the first start would be counted again below, where the
    // question alone is expected.
    messages.clear();
    answers = {mrYes};
    Start();
    EXPECT_TRUE(form->DatabaseReady()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(LogMessages().contains(QStringLiteral("START DATA LOADING")));
    Stop();
    EXPECT_TRUE(QFile::exists(databaseFile));
    EXPECT_FALSE(QFile::exists(backup));
}

TEST_F(StartupTest, ADatabaseFileAnotherProgramHoldsIsNamedSo)
{
    InstallDatabase(TDatabaseTemplate::Upgraded());
    // The second program gets a folder of its own, so its settings and log stay apart from those
    // of the program under test. Only the database file is shared.
    TTestFolder otherHome;
    TProgramChild other(otherHome.Path(QStringLiteral("user/")), otherHome.Path(QStringLiteral("run")));
    other.WriteSettings("[DB]\r\nPath=" + QFile::encodeName(databaseFile) + "\r\nHost=\r\n");
    other.Start();
    // This line comes late in the child's start, after its data loading, so by then the child has
    // the file open. Starting earlier would make the outcome a matter of timing.
    ASSERT_TRUE(other.WaitForLog("END ALERTS CHECK")) << other.Log().toStdString();

    Start();
    EXPECT_FALSE(form->DatabaseReady());
    EXPECT_EQ(form->StartMessage(),
              kConnectionFailedMessage +
                  QStringLiteral("<br><br>Plik bazy danych %1 jest otwarty przez inny program.").arg(databaseFile));
}

TEST_F(StartupTest, SettingsThatCannotBeWrittenAtCloseStayWholeAndTheUserIsTold)
{
    InstallDatabase(TDatabaseTemplate::Upgraded());
    // A settings file bigger than the room left on the disk.
    WriteSettings(QStringLiteral("; ") + QString(40000, u'x') + QStringLiteral("\r\n"));
    // Read after the settings are written and before the program starts, so the later comparison
    // covers the whole run.
    const QByteArray before = folder.ReadFile(QStringLiteral("tavorin.ini"));
    Start();
    {
        // The limit of 20000 bytes is below the 40000 characters of the comment line alone, so
        // saving has to fail. The limit ends with this block, which keeps it to the closing of the
        // window.
        TFileSizeLimit diskFull(20000);
        form->close();
    }
    Stop();

    EXPECT_EQ(folder.ReadFile(QStringLiteral("tavorin.ini")), before);
    const QString error = QStringLiteral("Nie można zapisać pliku %1: plik jest za duży.")
                              .arg(folder.Path(QStringLiteral("tavorin.ini")));
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("%1: Nie udało się zapisać ustawień programu. ").arg(DialogKindOk) + error});
    EXPECT_TRUE(LogMessages().contains(error));
}

TEST_F(StartupTest, WithoutADataFolderTheProgramSaysSoAndWritesNoSettings)
{
    // Without a data folder the log is written in the working folder.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.Path());
    // The data folder is passed as an empty string, although the test folder itself exists.
    Start(false);

    EXPECT_TRUE(form->StartMessage().startsWith("Nie znaleziono katalogu z danymi."));
    EXPECT_FALSE(form->TopMenu()->OptionsButton()->isEnabled());
    Stop();
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("tavorin.ini"))));
    // The working folder belongs to the whole process, so later tests would inherit the change.
    // The checks above do not end the test when they fail, so this line is still reached.
    QDir::setCurrent(previous);
}

// ================================================================ placement

TEST(PlacementTest, AWindowOutsideTheWorkAreaReopensInsideIt)
{
    const QRect area(0, 0, 1280, 800);
    const struct
    {
        QRect placement;
        QRect expected;
    } cases[] = {
        {{50, 50, 600, 400}, {50, 50, 600, 400}},
        {{1000, 700, 600, 400}, {680, 400, 600, 400}},
        {{-30, -10, 600, 400}, {0, 0, 600, 400}},
        {{100, 100, 2000, 1000}, {0, 0, 1280, 800}},
    };
    // The size is kept where it fits and the position moves: 1000 + 600 exceeds 1280, so x becomes
    // 1280 - 600 = 680, and y becomes 800 - 400 = 400. Negative positions become 0. A window
    // larger than the area shrinks to it.
    for (const auto &c : cases)
        EXPECT_EQ(PlacementInWorkArea(c.placement, area), c.expected);
}

TEST_F(StartupTest, ClosingAMaximizedWindowWritesItsRestoredPlacement)
{
    InstallDatabase(TDatabaseTemplate::Upgraded());
    Start();
    const QRect normal = form->geometry();
    form->showMaximized();
    Stop();

    const TIniFile ini(folder.Path(QStringLiteral("tavorin.ini")));
    // State is 2 for a maximized window and 0 for a normal one, as the next test shows. The
    // default of -1 makes a missing entry fail the check.
    EXPECT_EQ(ini.ReadInteger("Placement", "State", -1), 2);
    EXPECT_EQ(ini.ReadInteger("Placement", "Width", -1), normal.width());
    EXPECT_EQ(ini.ReadInteger("Placement", "Height", -1), normal.height());
    EXPECT_EQ(ini.ReadString("MyTheme", "Name", ""), "ocean");
}

// The first start has no placement stored: the window takes the screen and
// the first steps stand in its middle, also as the window changes size;
// Escape closes them. The next start opens the window as it was left.
TEST_F(StartupTest, TheFirstStartTakesTheScreenWithTheFirstStepsInTheMiddle)
{
    InstallDatabase(TDatabaseTemplate::Upgraded());
    Start();
    EXPECT_TRUE(form->isMaximized());
    TTutorialPanel *steps = form->Periphery()->Tutorial;
    ASSERT_TRUE(steps->isVisible());
    // Pending events are handled first, because the panel may be moved only after a resize has
    // been delivered. A total difference of 2 pixels is allowed, since centres of even and odd
    // sizes are rounded to whole pixels.
    const auto centred = [&] {
        QCoreApplication::processEvents();
        return (steps->geometry().center() - form->rect().center()).manhattanLength() <= 2;
    };
    EXPECT_TRUE(centred()) << steps->geometry().center().x() << " " << form->rect().center().x();
    form->showNormal();
    form->resize(1000, 700);
    EXPECT_TRUE(centred()) << steps->geometry().center().x() << " " << form->rect().center().x();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the widget with the focus, as a real key press would, or to the form when
    // nothing has the focus.
    QApplication::sendEvent(form->focusWidget() ? form->focusWidget() : form.get(), &escape);
    EXPECT_FALSE(steps->isVisible());
    Stop();

    const TIniFile ini(folder.Path(QStringLiteral("tavorin.ini")));
    EXPECT_EQ(ini.ReadInteger("Placement", "State", -1), 0);
    EXPECT_EQ(ini.ReadInteger("Placement", "Width", -1), 1000);
    Start();
    EXPECT_FALSE(form->isMaximized());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The stored 1000 x 700 is first cut to the screen's work area and then raised to the form's
    // minimum size, so the expectation also holds on a small test screen.
    EXPECT_EQ(form->size(), PlacementInWorkArea(QRect(0, 0, 1000, 700), area).size().expandedTo(form->minimumSize()));
}

// ================================================================ login

namespace {

// Builds one row of the user table. Flags are stored as -1 for true and 0 for false, and the
// password as its digest, so the tests pass the plain text they later type. keo_permission is
// fixed at 0, which the login test reads back.
QString InsertUserSql(int id, const QString &login, const QString &password, bool deleted, bool allUnits)
{
    return QStringLiteral(R"(INSERT INTO "user" ("id", "login", "password", "deleted", "name", "surname", "admin", )"
                          R"("company_permission", "kpo_permission", "keo_permission", "all_unit_permission") )"
                          R"(VALUES (%1, '%2', '%3', %4, 'Jan', 'Kowalski', 0, -1, -1, 0, %5))")
        .arg(id)
        .arg(login, PasswordDigest(password))
        .arg(deleted ? -1 : 0)
        .arg(allUnits ? -1 : 0);
}

// The event is delivered directly and handled before the call returns, so the caller can check the
// result at once.
void PressEnter(QWidget *widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(widget, &press);
}

} // namespace

TEST_F(StartupTest, ARequiredLoginLocksTheWindowUntilAUserLogsIn)
{
    InstallDatabase(TDatabaseTemplate::Upgraded());
    Execute({QStringLiteral(R"(UPDATE "version_info" SET "require_login"=-1)"),
             InsertUserSql(5001, QStringLiteral("jan"), QStringLiteral(" tajne "), false, true),
             InsertUserSql(5002, QStringLiteral("ewa"), QStringLiteral("haslo"), true, true)});
    Start();

    auto *login = dynamic_cast<TLoginFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(login, nullptr) << "panel 77 is shown";
    for (QPushButton *button : SectionButtons(*form))
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_FALSE(form->Selectors()->isEnabled());
    EXPECT_TRUE(form->TopMenu()->OptionsButton()->isEnabled());
    EXPECT_FALSE(form->FooterPanel()->isEnabled());
    EXPECT_EQ(EnabledLeftButtons(*form), 0);
    // Until the login there is no user at all, unlike a start without required login, where the
    // default user is current.
    EXPECT_EQ(CurrentUser(), nullptr);
    EXPECT_FALSE(LogMessages().contains("START DATA LOADING"));

    // Refused: the password is taken as typed, the login exactly, deleted users never.
    const struct
    {
        const char *login;
        const char *password;
    } refused[] = {{"jan", "tajne"}, {"Jan", " tajne "}, {"ewa", "haslo"}, {"nikt", ""}};
    // Every attempt here goes through the button, which also accepts the empty password of the
    // last one as an attempt. That makes the four log lines counted below.
    for (const auto &attempt : refused) {
        login->FLogin->setText(QString::fromUtf8(attempt.login));
        login->FPassword->setText(QString::fromUtf8(attempt.password));
        login->LoginButton->click();
        EXPECT_FALSE(login->ErrorLabel->isHidden()) << attempt.login;
        EXPECT_EQ(login->FPassword->text(), "");
        EXPECT_EQ(login->FLogin->text(), QString::fromUtf8(attempt.login)) << "the login stays";
        EXPECT_TRUE(login->LoginButton->isEnabled());
        EXPECT_EQ(CurrentUser(), nullptr);
    }
    login->FPassword->setText(QStringLiteral("   "));
    PressEnter(login->FPassword);
    EXPECT_EQ(CurrentUser(), nullptr) << "Enter in a blank password field does nothing";
    EXPECT_EQ(LogMessages().filter("Lokalne logowanie").size(), 4);

    // Spaces around the login are dropped, as the label and the log line "Lokalne logowanie : jan"
    // show, while those of the password count.
    login->FLogin->setText(QStringLiteral(" jan "));
    login->FPassword->setText(QStringLiteral(" tajne "));
    PressEnter(login->FPassword);

    ASSERT_NE(CurrentUser(), nullptr);
    EXPECT_EQ(CurrentUser()->Id, 5001);
    EXPECT_FALSE(CurrentUser()->keo_permission);
    EXPECT_NE(form->Navigator().TopFrame(), login);
    EXPECT_EQ(form->Navigator().CurrentMainPanel(), 0);
    for (QPushButton *button : SectionButtons(*form))
        EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(form->FooterPanel()->isEnabled());
    EXPECT_EQ(form->Selectors()->LoginLabel->text(), "jan");
    EXPECT_FALSE(form->Selectors()->LoginLabel->isHidden());
    const QStringList log = LogMessages();
    EXPECT_TRUE(log.contains("Lokalne logowanie : jan"));
    const auto afterLogin = log.indexOf("START AFTER LOGIN");
    // A missing line gives -1, which would let the comparison below pass, so its presence is
    // required first.
    ASSERT_GE(afterLogin, 0);
    EXPECT_LT(afterLogin, log.indexOf("START DATA LOADING"));
    // Data loading begins after the login step has begun, and the alerts check ends before that
    // step does: the whole loading happens inside it.
    EXPECT_LT(log.indexOf("END ALERTS CHECK"), log.indexOf("END AFTER LOGIN"));
}

TEST_F(StartupTest, ZamknijOnTheLoginPanelEndsTheProgram)
{
    InstallDatabase(TDatabaseTemplate::Upgraded());
    Execute({QStringLiteral(R"(UPDATE "version_info" SET "require_login"=-1)")});
    Start();
    auto *login = dynamic_cast<TLoginFrame *>(form->Navigator().TopFrame());
    ASSERT_NE(login, nullptr);
    login->ExitButton->click();
    // The click closes the window but leaves the form object to the fixture, so its visibility can
    // still be asked.
    EXPECT_FALSE(form->isVisible());
}
