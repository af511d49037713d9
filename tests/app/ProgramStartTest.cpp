/*
 * Checks which way a program start goes: the main window, the updater in its place, a refusal
 * beside a running copy, or a failure message. Most tests call RunMainBlock inside the test
 * process with services that record into the fixture, then look at started, messages and
 * windowsCreated. Where a test needs a lock held by another process or a real signal, it starts
 * the program through TProgramChild and waits for a text in its log before it acts. Which data
 * folder a start uses depends on where tavorin.ini lies, so the tests write that file first.
 */
#include "ProgramStart.h"
#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "FileVersionInfo.h"
#include "IniFile.h"
#include "MainUnit.h"
#include "ProgramChild.h"
#include "ProgramUtils.h"
#include "TestDatabase.h"
#include "TestDb.h"
#include "TestFolders.h"
#include "UpdateDBUtils.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// SHA-1 of the test package "cab".
const QByteArray kCabDigest = QCryptographicHash::hash("cab", QCryptographicHash::Sha1).toHex();

// A program folder, two application-data folders and everything the main
// block does recorded instead of done.
class MainBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The variable belongs to the whole process and one test changes it, so it is set anew for
        // each test.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.Path(QStringLiteral("run"))));
        QDir().mkpath(folder.Path(QStringLiteral("run")));
        // The XDG base directory rules want a runtime folder that only its owner can use, which is
        // mode 0700.
        QFile::setPermissions(folder.Path(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        programFile = folder.WriteFile(QStringLiteral("program/tavorin"),
                                       "binary" + FileVersionRecord(QStringLiteral("5.9.6.2")));
        services.ShowMessage = [this](const QString &text) { messages << text; };
        // The attempt is recorded before the answer is given, so started has an entry even when
        // startSucceeds is false.
        services.StartProgram = [this](const QString &program, const QStringList &arguments, const QString &) {
            started << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
            return startSucceeds;
        };
        services.UserAppDataFolder = [this] { return folder.Path(QStringLiteral("user/")); };
        services.CommonAppDataFolder = [this] { return folder.Path(QStringLiteral("common/")); };
        services.ProgramFile = programFile;
        // The count goes up before the throw, so windowsCreated counts attempts, failed ones
        // included. The code 5 shows up again at the end of the failure message.
        services.CreateMainWindow = [this] {
            ++windowsCreated;
            if (!creationError.isEmpty())
                throw EAppError(creationError, 5);
            return std::make_unique<QWidget>();
        };
        // Returns at once, as if the user had closed the window, so that Run comes back to the
        // test.
        services.RunMessageLoop = [] { return 0; };
    }

    // The settings file makes the user's folder the data folder; without it the update folder
    // below would not be looked at. The hash is that of the package text "cab", so such an update
    // passes the digest check.
    void PrepareUpdate(const QByteArray &version, bool withPackage)
    {
        folder.WriteFile(QStringLiteral("user/Veltrano/TavorinM/tavorin.ini"), "");
        folder.WriteFile(QStringLiteral("user/Veltrano/TavorinM/update/update.inf"),
                         "[update]\r\nnewversion=" + version + "\r\nhash=" + kCabDigest + "\r\n");
        if (withPackage)
            folder.WriteFile(QStringLiteral("user/Veltrano/TavorinM/update/update.cab"), "cab");
    }

    // The block gets the application object the tests already run with, as Qt allows just one in a
    // process.
    int Run() { return RunMainBlock(*qApp, services); }

    TTestFolder folder;
    QString programFile;
    // A test may replace single functions after SetUp, as long as it does so before Run.
    TStartServices services;
    QStringList messages;
    QStringList started;
    bool startSucceeds = true;
    int windowsCreated = 0;
    // When not empty, CreateMainWindow throws an EAppError with this text.
    QString creationError;
};

} // namespace

// The steps build on each other in one folder, each adding a file that outranks the ones before:
// settings in the common folder, then settings in the user's folder, then portable.inf beside the
// program. Changing their order would make the earlier expectations fail.
TEST_F(MainBlockTest, DataFolderChoice)
{
    const QString program = folder.Path(QStringLiteral("program/"));
    const QString user = folder.Path(QStringLiteral("user/"));
    const QString common = folder.Path(QStringLiteral("common/"));
    const QString sub = kDataSubfolder;

    EXPECT_EQ(DataFolderPath(user, common, sub, program), "") << "none holds the settings file";
    QDir().mkpath(user + sub);
    EXPECT_EQ(DataFolderPath(user, common, sub, program), "") << "a folder without tavorin.ini does not count";
    folder.WriteFile(QStringLiteral("common/") + sub + QStringLiteral("tavorin.ini"), "");
    EXPECT_EQ(DataFolderPath(user, common, sub, program), common + sub);
    folder.WriteFile(QStringLiteral("user/") + sub + QStringLiteral("tavorin.ini"), "");
    EXPECT_EQ(DataFolderPath(user, common, sub, program), user + sub) << "the user's folder wins";
    folder.WriteFile(QStringLiteral("program/portable.inf"), "");
    EXPECT_EQ(DataFolderPath(user, common, sub, program), program) << "the portable marker wins";
    // This program folder has no portable.inf, so with no other folders given there is nothing to
    // choose.
    EXPECT_EQ(DataFolderPath({}, {}, sub, folder.Path(QStringLiteral("other/"))), "");
}

TEST_F(MainBlockTest, StartsTheMainWindowWithItsFolders)
{
    folder.WriteFile(QStringLiteral("common/Veltrano/TavorinM/tavorin.ini"), "");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(windowsCreated, 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Settings().ProgramFolder, folder.Path(QStringLiteral("program/")));
    EXPECT_EQ(Settings().DataFolder, folder.Path(QStringLiteral("common/Veltrano/TavorinM/")));
    // The database folder is "data/" below whichever data folder was chosen.
    EXPECT_EQ(Settings().DatabaseFolder, folder.Path(QStringLiteral("common/Veltrano/TavorinM/data/")));
}

// The program's save dialog (Qt's own, as on a desktop without a native one):
// its buttons and labels in Polish while the program runs, not after it.
TEST_F(MainBlockTest, QtsOwnFileDialogSpeaksPolishWhileTheProgramRuns)
{
    folder.WriteFile(QStringLiteral("common/Veltrano/TavorinM/tavorin.ini"), "");
    // Builds a new dialog on each call, because its texts are fetched when its widgets are made.
    // The same lambda thus shows Polish inside the message loop and English after it.
    const auto dialogTexts = [] {
        QFileDialog dialog(nullptr, QStringLiteral("Zapisz plik JPK"));
        // The texts are read from child widgets, which a native dialog would not have.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList texts;
        for (const QPushButton *button : dialog.findChildren<QPushButton *>())
            texts << button->text();
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            texts << label->text();
        return texts;
    };
    QStringList running;
    // The message loop is the point where the program counts as running, so the texts are
    // collected there.
    services.RunMessageLoop = [&] {
        running = dialogTexts();
        return 0;
    };
    EXPECT_EQ(Run(), 0);
    for (const char *text : {"&Zachowaj", "Anuluj", "Szukaj w:", "Nazwa &pliku:", "Pliki rodzaju:"})
        EXPECT_TRUE(running.contains(QString::fromUtf8(text))) << text << " in " << running.join(" | ").toStdString();
    EXPECT_TRUE(dialogTexts().contains(QStringLiteral("&Save"))) << "the program's texts go with it";
}

TEST_F(MainBlockTest, NewerPendingUpdateStartsTheUpdaterInstead)
{
    PrepareUpdate("5.9.6.3", true);
    EXPECT_EQ(Run(), 0);
    const QString data = folder.Path(QStringLiteral("user/Veltrano/TavorinM/"));
    // The updater is the file "update" beside the program, and its argument is the data folder.
    // Comparing the whole list also proves that it was started just once.
    EXPECT_EQ(started, QStringList{folder.Path(QStringLiteral("program/update")) + QLatin1Char(' ') + data});
    EXPECT_EQ(windowsCreated, 0);
}

TEST_F(MainBlockTest, UpdateThatIsNotNewerOrIncompleteIsLeftAlone)
{
    // The first version equals the program's own, the second is newer but has no package, and the
    // third is not a version at all.
    const std::pair<QByteArray, bool> cases[] = {{"5.9.6.2", true}, {"5.9.6.3", false}, {"bad", true}};
    for (const auto &[version, withPackage] : cases) {
        TTestFolder fresh;
        // Refers to this round's folder, so it must be set again in each round before Run.
        services.UserAppDataFolder = [&] { return fresh.Path(QStringLiteral("user/")); };
        fresh.WriteFile(QStringLiteral("user/Veltrano/TavorinM/tavorin.ini"), "");
        fresh.WriteFile(QStringLiteral("user/Veltrano/TavorinM/update/update.inf"),
                        "[update]\r\nnewversion=" + version + "\r\n");
        if (withPackage)
            fresh.WriteFile(QStringLiteral("user/Veltrano/TavorinM/update/update.cab"), "cab");
        // Reset for each round, while started is left to collect because it has to stay empty
        // throughout.
        windowsCreated = 0;
        Run();
        EXPECT_TRUE(started.isEmpty()) << version.toStdString();
        EXPECT_EQ(windowsCreated, 1) << version.toStdString();
        EXPECT_TRUE(QFile::exists(fresh.Path(QStringLiteral("user/Veltrano/TavorinM/update/update.inf"))));
    }
}

TEST_F(MainBlockTest, PackageWithoutItsDigestIsDeletedAndNeverRun)
{
    // The version is newer and the package is there, so the digest alone decides: one that does
    // not match, no hash line, and a hash line without a value.
    const QByteArray infos[] = {
        "[update]\r\nnewversion=5.9.6.3\r\nhash=" + QByteArray(40, '0') + "\r\n",
        "[update]\r\nnewversion=5.9.6.3\r\n",
        "[update]\r\nnewversion=5.9.6.3\r\nhash=\r\n",
    };
    for (const QByteArray &info : infos) {
        TTestFolder fresh;
        services.UserAppDataFolder = [&] { return fresh.Path(QStringLiteral("user/")); };
        fresh.WriteFile(QStringLiteral("user/Veltrano/TavorinM/tavorin.ini"), "");
        fresh.WriteFile(QStringLiteral("user/Veltrano/TavorinM/update/update.inf"), info);
        fresh.WriteFile(QStringLiteral("user/Veltrano/TavorinM/update/update.cab"), "cab");
        windowsCreated = 0;
        Run();
        EXPECT_TRUE(started.isEmpty()) << info.toStdString();
        EXPECT_EQ(windowsCreated, 1) << info.toStdString();
        EXPECT_FALSE(QFile::exists(fresh.Path(QStringLiteral("user/Veltrano/TavorinM/update/update.cab"))));
    }
}

TEST_F(MainBlockTest, UpdaterThatCannotStartLetsTheProgramStart)
{
    PrepareUpdate("5.9.6.3", true);
    startSucceeds = false;
    Run();
    // One attempt, one message, and then the start goes on to the main window.
    EXPECT_EQ(started.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Nie można uruchomić programu aktualizacji ")));
    EXPECT_EQ(windowsCreated, 1);
}

TEST_F(MainBlockTest, StartFailuresShowTheirMessages)
{
    creationError = QStringLiteral("Brak pliku bazy");
    EXPECT_NE(Run(), 0);
    ASSERT_EQ(messages.size(), 1);
    // The error's text and code end the message: "Brak pliku bazy" with code 5 gives ": Brak pliku
    // bazy 5".
    EXPECT_EQ(messages[0],
              QStringLiteral("Wystąpił błąd podczas uruchamiania aplikacji i zostanie ona zamknięta. Prosimy o "
                             "zrobienie zrzutu ekranu z tego komunikatu i przesłanie go na adres ") +
                  kSupportEmail + QStringLiteral(": Brak pliku bazy 5"));

    messages.clear();
    // The code is 5 again, so it is the error's text that leads to the special message, which
    // replaces the general one completely.
    creationError = QStringLiteral("Unable to load gds32.dll");
    Run();
    EXPECT_EQ(messages, QStringList{kMissingClientLibraryMessage});
}

TEST_F(MainBlockTest, MainWindowWithoutDataFolderWarnsAndLogsInWorkingFolder)
{
    CreateSettings();
    const QString previous = QDir::currentPath();
    // Without a data folder the log goes to the working folder, so that is moved into the test's
    // folder and put back afterwards for the later tests.
    QDir::setCurrent(folder.Path());
    {
        TMainForm form;
        EXPECT_TRUE(
            form.WelcomeText().startsWith(QStringLiteral("UWAGA!<br><br>Nie znaleziono katalogu z danymi.<br>")));
        EXPECT_TRUE(form.WelcomeText().endsWith(QStringLiteral("\"Dla wszystkich użytkowników\"")));
    }
    QDir::setCurrent(previous);
    EXPECT_TRUE(folder.ReadFile(QStringLiteral("tavorin.log")).startsWith("Program start "));
}

TEST_F(MainBlockTest, MainWindowThatCannotWriteItsLogIsAStartFailure)
{
    folder.WriteFile(QStringLiteral("user/Veltrano/TavorinM/tavorin.ini"), "");
    // A folder where the log should be cannot be opened as a file, whoever runs the test.
    QDir().mkpath(folder.Path(QStringLiteral("user/Veltrano/TavorinM/tavorin.log")));
    // The real window is needed here, since it is the one that opens the log; the plain widget
    // from SetUp does not.
    services.CreateMainWindow = [] { return std::unique_ptr<QWidget>(new TMainForm); };
    EXPECT_NE(Run(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Wystąpił błąd podczas uruchamiania aplikacji")));
}

TEST_F(MainBlockTest, SecondCopyOnTheSameDataFolderIsRefusedWhoeverStartsIt)
{
    TProgramChild first(folder.Path(QStringLiteral("user/")), folder.Path(QStringLiteral("run")));
    // Even an empty settings file makes this the data folder, both for the child and for the later
    // Run in this process.
    first.WriteSettings("");
    first.Start();
    // The first copy has taken the lock once its start-up has tried the database.
    ASSERT_TRUE(first.WaitForLog("Błąd połączenia z bazą danych")) << first.Log().toStdString();
    // The first copy may go on writing, so later checks ask whether its log still starts with this
    // text, not whether it is equal.
    const QByteArray firstLog = first.Log();

    // Another login of the same user: another runtime folder, the same data folder.
    const QString otherRun = folder.Path(QStringLiteral("run-other"));
    QDir().mkpath(otherRun);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(otherRun));
    // A real window, so that a start wrongly let through would also touch the log checked below.
    services.CreateMainWindow = [this] {
        ++windowsCreated;
        return std::unique_ptr<QWidget>(new TMainForm);
    };
    // A refused second start shows its message but does not count as a failure.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Jest już uruchomiona inna kopia programu.")});
    EXPECT_EQ(windowsCreated, 0);
    EXPECT_EQ(first.Process().state(), QProcess::Running) << "the first copy is left alone";
    EXPECT_TRUE(first.Log().startsWith(firstLog)) << "the first copy's log is kept";

    // Whatever gets past the lock never wipes a log another copy writes.
    CreateSettings().DataFolder = first.DataFolder();
    // Called directly, without the lock that Run takes first, to show that opening the log appends
    // to it.
    StartLogFile();
    EXPECT_TRUE(first.Log().startsWith(firstLog)) << first.Log().toStdString();
    // Searches only behind the earlier text, since the first copy's own start may have written the
    // same words.
    EXPECT_TRUE(first.Log().mid(firstLog.size()).contains("Program start "));

    first.Process().kill();
    // Run must not come before the process is gone, or the lock could still be held. The process
    // was killed without any chance to tidy up, so this also shows that a lock left that way does
    // not block the next start.
    first.Process().waitForFinished();
    // Once the first copy is gone the next one starts.
    messages.clear();
    services.CreateMainWindow = [this] {
        ++windowsCreated;
        return std::make_unique<QWidget>();
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(windowsCreated, 1);
    EXPECT_TRUE(messages.isEmpty());
}

// SIGTERM (the session ends) and SIGINT (Ctrl+C) close the window as the user
// would: the placement is written and the program ends with the database closed.
// Also when the signal comes during the start-up, after the database client has
// been loaded (it brings handlers of its own).
TEST_F(MainBlockTest, TerminationSignalsCloseTheProgramLikeItsWindow)
{
    const struct
    {
        // The signal is sent once the log holds the text in after. "START DATA LOADING" puts the
        // third case in the middle of the start-up.
        int signal;
        QByteArray after;
    } cases[] = {
        {SIGTERM, "END ALERTS CHECK"},
        {SIGINT, "END ALERTS CHECK"},
        {SIGTERM, "START DATA LOADING"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.signal << " after " << c.after.constData());
        const int signal = c.signal;
        TTestFolder home;
        // Each case works on its own copy of an already upgraded database.
        const QString database = TDatabaseTemplate::Upgraded().CopyTo(home.Path(QStringLiteral("db")));
        TProgramChild program(home.Path(QStringLiteral("user/")), home.Path(QStringLiteral("run")));
        program.WriteSettings("[DB]\r\nPath=" + QFile::encodeName(database) + "\r\nHost=\r\n");
        program.Start();
        ASSERT_TRUE(program.WaitForLog(c.after)) << program.Log().toStdString();

        ::kill(pid_t(program.Process().processId()), signal);
        ASSERT_TRUE(program.Process().waitForFinished(30000)) << "the window stayed open";
        // A process ended by the signal itself would be reported as CrashExit, so a normal exit
        // with code 0 shows that the program handled it.
        EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.Process().exitCode(), 0);
        const TIniFile ini(program.DataFolder() + QStringLiteral("tavorin.ini"));
        // The settings written above have no Placement section, so a width can only come from the
        // program's closing.
        EXPECT_GT(ini.ReadInteger(QStringLiteral("Placement"), QStringLiteral("Width"), 0), 0);
        // Writing the placement must leave the other settings as they were.
        EXPECT_EQ(ini.ReadString(QStringLiteral("DB"), QStringLiteral("Path"), {}), database);
        // Opened only after the child has ended, to see the file as the program left it.
        TTestDb db(TDbMode::Embedded, TExistingDatabase{database});
        EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), kLastSchemaVersion)
            << "the database is whole";
    }
}

// A signal while the start-up shows a message box (here the failed schema
// update's) ends the box and the program as a close would.
TEST_F(MainBlockTest, TerminationSignalsEndAStartUpMessageBox)
{
    TTestFolder home;
    const QString database = TDatabaseTemplate::Upgraded().CopyTo(home.Path(QStringLiteral("db")));
    {
        // The step to B.47 cannot run again: its index is there.
        TTestDb db(TDbMode::Embedded, TExistingDatabase{database});
        // Setting the version back makes the start-up repeat the step to B.47, which then fails
        // and brings up the box. The block around it closes this connection before the child opens
        // the database.
        db.Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.46')"));
    }
    TProgramChild program(home.Path(QStringLiteral("user/")), home.Path(QStringLiteral("run")));
    program.WriteSettings("[DB]\r\nPath=" + QFile::encodeName(database) + "\r\nHost=\r\n");
    program.Start();
    // Logged just before the box opens.
    ASSERT_TRUE(program.WaitForLog("Nie udało się zaktualizować bazy danych")) << program.Log().toStdString();
    // Most likely inside the box by then; a signal just before it must end it too.
    QThread::msleep(300);

    ::kill(pid_t(program.Process().processId()), SIGTERM);
    // Nobody answers the box, so if the signal did not end it this wait would run out after 15
    // seconds.
    ASSERT_TRUE(program.Process().waitForFinished(15000)) << "the box stayed open";
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
    const TIniFile ini(program.DataFolder() + QStringLiteral("tavorin.ini"));
    EXPECT_GT(ini.ReadInteger(QStringLiteral("Placement"), QStringLiteral("Width"), 0), 0) << "closed as a close does";
    TTestDb db(TDbMode::Embedded, TExistingDatabase{database});
    // The failed step did not raise the version, so a later start would find the database still at
    // B.46.
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), "B.46");
}
