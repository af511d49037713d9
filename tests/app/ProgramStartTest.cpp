#include "ProgramStart.h"
#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "FileVersionInfo.h"
#include "MainUnit.h"
#include "TestDatabase.h"
#include "TestFolders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A program folder, two application-data folders and everything the main
// block does recorded instead of done.
class MainBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.Path(QStringLiteral("run"))));
        QDir().mkpath(folder.Path(QStringLiteral("run")));
        QFile::setPermissions(folder.Path(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        programFile = folder.WriteFile(QStringLiteral("program/tavorin"),
                                       "binary" + FileVersionRecord(QStringLiteral("5.9.6.2")));
        services.ShowMessage = [this](const QString &text) { messages << text; };
        services.StartProgram = [this](const QString &program, const QStringList &arguments, const QString &) {
            started << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
            return startSucceeds;
        };
        services.UserAppDataFolder = [this] { return folder.Path(QStringLiteral("user/")); };
        services.CommonAppDataFolder = [this] { return folder.Path(QStringLiteral("common/")); };
        services.ProgramFile = programFile;
        services.CreateMainWindow = [this] {
            ++windowsCreated;
            if (!creationError.isEmpty())
                throw EAppError(creationError, 5);
            return std::make_unique<QWidget>();
        };
        services.RunMessageLoop = [] { return 0; };
    }

    void PrepareUpdate(const QByteArray &version, bool withPackage)
    {
        folder.WriteFile(QStringLiteral("user/Veltrano/TavorinM/tavorin.ini"), "");
        folder.WriteFile(QStringLiteral("user/Veltrano/TavorinM/update/update.inf"),
                         "[update]\r\nnewversion=" + version + "\r\n");
        if (withPackage)
            folder.WriteFile(QStringLiteral("user/Veltrano/TavorinM/update/update.cab"), "cab");
    }

    int Run() { return RunMainBlock(*qApp, services); }

    TTestFolder folder;
    QString programFile;
    TStartServices services;
    QStringList messages;
    QStringList started;
    bool startSucceeds = true;
    int windowsCreated = 0;
    QString creationError;
};

} // namespace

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
    EXPECT_EQ(Settings().DatabaseFolder, folder.Path(QStringLiteral("common/Veltrano/TavorinM/data/")));
}

TEST_F(MainBlockTest, NewerPendingUpdateStartsTheUpdaterInstead)
{
    PrepareUpdate("5.9.6.3", true);
    EXPECT_EQ(Run(), 0);
    const QString data = folder.Path(QStringLiteral("user/Veltrano/TavorinM/"));
    EXPECT_EQ(started, QStringList{folder.Path(QStringLiteral("program/update")) + QLatin1Char(' ') + data});
    EXPECT_EQ(windowsCreated, 0);
}

TEST_F(MainBlockTest, UpdateThatIsNotNewerOrIncompleteIsLeftAlone)
{
    const std::pair<QByteArray, bool> cases[] = {{"5.9.6.2", true}, {"5.9.6.3", false}, {"bad", true}};
    for (const auto &[version, withPackage] : cases) {
        TTestFolder fresh;
        services.UserAppDataFolder = [&] { return fresh.Path(QStringLiteral("user/")); };
        fresh.WriteFile(QStringLiteral("user/Veltrano/TavorinM/tavorin.ini"), "");
        fresh.WriteFile(QStringLiteral("user/Veltrano/TavorinM/update/update.inf"),
                        "[update]\r\nnewversion=" + version + "\r\n");
        if (withPackage)
            fresh.WriteFile(QStringLiteral("user/Veltrano/TavorinM/update/update.cab"), "cab");
        windowsCreated = 0;
        Run();
        EXPECT_TRUE(started.isEmpty()) << version.toStdString();
        EXPECT_EQ(windowsCreated, 1) << version.toStdString();
        EXPECT_TRUE(QFile::exists(fresh.Path(QStringLiteral("user/Veltrano/TavorinM/update/update.inf"))));
    }
}

TEST_F(MainBlockTest, UpdaterThatCannotStartLetsTheProgramStart)
{
    PrepareUpdate("5.9.6.3", true);
    startSucceeds = false;
    Run();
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
    EXPECT_EQ(messages[0],
              QStringLiteral("Wystąpił błąd podczas uruchamiania aplikacji i zostanie ona zamknięta. Prosimy o "
                             "zrobienie zrzutu ekranu z tego komunikatu i przesłanie go na adres ") +
                  kSupportEmail + QStringLiteral(": Brak pliku bazy 5"));

    messages.clear();
    creationError = QStringLiteral("Unable to load gds32.dll");
    Run();
    EXPECT_EQ(messages, QStringList{kMissingClientLibraryMessage});
}

TEST_F(MainBlockTest, MainWindowWithoutDataFolderWarnsAndLogsInWorkingFolder)
{
    CreateSettings();
    const QString previous = QDir::currentPath();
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
    services.CreateMainWindow = [] { return std::unique_ptr<QWidget>(new TMainForm); };
    EXPECT_NE(Run(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Wystąpił błąd podczas uruchamiania aplikacji")));
}

TEST_F(MainBlockTest, SecondCopyShowsTheMessageAndEnds)
{
    QProcess first;
    QProcessEnvironment environment = ChildEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.Path(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.Path(QStringLiteral("user")));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), folder.Path(QStringLiteral("common")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    first.setProcessEnvironment(environment);
    first.setWorkingDirectory(folder.Path());
    first.start(ProgramExecutable(), {});
    ASSERT_TRUE(first.waitForStarted()) << ProgramExecutable().toStdString();

    // The first copy has taken the lock once its log exists.
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(folder.Path(QStringLiteral("tavorin.log"))) && timer.elapsed() < 20000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(folder.Path(QStringLiteral("tavorin.log"))));

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Jest już uruchomiona inna kopia programu ")});
    EXPECT_EQ(windowsCreated, 0);
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy is left alone";

    first.kill();
    first.waitForFinished();
    // Once the first copy is gone the next one starts.
    messages.clear();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(windowsCreated, 1);
    EXPECT_TRUE(messages.isEmpty());
}
