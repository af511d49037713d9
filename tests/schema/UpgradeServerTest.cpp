#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "SchemaAtVersion.h"
#include "TerminationSignals.h"
#include "TestDb.h"
#include "TestServer.h"
#include "UpdateDBUtils.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace {

// The copy a start of the program takes before it updates the database of the
// server, with the data folder given.
QString UpgradeBackupFileIn(const QString &dataFolder, const QString &file, const TTestServer &server)
{
    const QString saved = Settings().DataFolder;
    Settings().DataFolder = dataFolder + QLatin1Char('/');
    const QString backup =
        UpgradeBackupFile(server.Host() + QLatin1Char('/') + QString::number(server.Port()) + QLatin1Char(':') + file);
    Settings().DataFolder = saved;
    return backup;
}

// The text of the ESchemaUpgradeFailed the update raises; empty when it ends well.
QString FailureOf(TTestDb &db, const TRestoreQuestion &ask)
{
    try {
        UpgradeConnectedDatabase(db.Connection(), ask);
    } catch (const ESchemaUpgradeFailed &e) {
        return e.Message();
    }
    return {};
}

// While it lives, gbak is found first in `folder` as a gbak whose restores
// are cut short after their first tables, as when the server goes down
// during one (the program cannot tell the two apart).
class TRestoresCutShort
{
public:
    explicit TRestoresCutShort(const QString &folder) : m_path(qgetenv("PATH"))
    {
        const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
        QDir().mkpath(folder);
        QFile script(folder + QStringLiteral("/gbak"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "case \" $* \" in\n"
                                    "*\" -c \"*|*\" -rep \"*) ;;\n"
                                    "*) exec '%1' \"$@\" ;;\n"
                                    "esac\n"
                                    "out=\"$(mktemp)\"\n"
                                    "'%1' -v \"$@\" >\"$out\" 2>&1 &\n"
                                    "while kill -0 $! 2>/dev/null; do\n"
                                    "    if [ \"$(grep -c 'gbak:restoring table ' \"$out\")\" -ge 3 ]; then\n"
                                    "        kill -9 $!\n"
                                    "        rm -f \"$out\"\n"
                                    "        echo 'gbak: Error reading data from the connection.'\n"
                                    "        exit 1\n"
                                    "    fi\n"
                                    "    sleep 0.02\n"
                                    "done\n"
                                    "rm -f \"$out\"\n"
                                    "echo 'the restore ended before it could be cut short'\n"
                                    "exit 1\n")
                         .arg(gbak)
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(folder) + ':' + m_path);
    }
    ~TRestoresCutShort() { qputenv("PATH", m_path); }
    TRestoresCutShort(const TRestoresCutShort &) = delete;
    TRestoresCutShort &operator=(const TRestoresCutShort &) = delete;

private:
    QByteArray m_path;
};

// The data folder of the copies, and the restore questions the starts ask,
// answered as the test says and recorded.
class ServerUpgrade : public ::testing::Test
{
protected:
    ServerUpgrade() { CreateSettings().DataFolder = folder.Path(); }

    TRestoreQuestion Answer(bool restore)
    {
        return [this, restore](const QString &question) {
            questions << question;
            return restore;
        };
    }
    // A start that stops half-way (as a kill would) in the update of the
    // database from 9.90: its copy stays.
    QString StartStoppedHalfWay(TTestDb &db)
    {
        SetUpdateStepHook([](const QString &from) {
            if (from == QStringLiteral("B.20"))
                throw EAppError(QStringLiteral("przerwano"));
        });
        const QString failure = FailureOf(db, Answer(true));
        SetUpdateStepHook({});
        return failure;
    }

    TTestFolder folder;
    QStringList questions;
};

} // namespace

// A server database's update is backed up first; when a start cannot finish
// an update that an earlier start left unfinished, the restore of that copy
// is offered, and after it the update runs again from the start.
TEST_F(ServerUpgrade, AnUnfinishableUpdateOffersTheCopyTakenBeforeItAndFinishesAfterTheRestore)
{
    TTestDb db(TDbMode::Server, SuppliedDatabaseAt(QStringLiteral("9.90")));
    const QString backup = UpgradeBackupFile(ConnectionText());

    const QString first = StartStoppedHalfWay(db);
    EXPECT_TRUE(first.contains(QStringLiteral("(krok B.20 -> B.21):\nprzerwano"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Kopia bazy danych sprzed aktualizacji jest w pliku")))
        << first.toStdString();
    EXPECT_TRUE(questions.isEmpty()) << "nothing to restore from an earlier start";
    ASSERT_TRUE(QFile::exists(backup));
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), "B.20");

    // Left damaged: a later step cannot run any more.
    db.Execute(QStringLiteral(R"(CREATE TABLE "bdo_keok_element_abroad" ("id" INTEGER))"));

    // Declined: the database stays as it is, and so does the copy.
    const QString declined = FailureOf(db, Answer(false));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().startsWith(
        QStringLiteral("Poprzednia aktualizacja bazy danych została przerwana, a tej nie da się dokończyć.\n"
                       "Nie udało się zaktualizować bazy danych do wersji ") +
        kLastSchemaVersion + QStringLiteral(" (krok B.27 -> B.28):")))
        << questions.first().toStdString();
    EXPECT_TRUE(questions.first().contains(QStringLiteral("Czy przywrócić bazę danych z kopii")));
    EXPECT_TRUE(declined.contains(QStringLiteral("Baza danych na serwerze ma wersję B.27."))) << declined.toStdString();
    EXPECT_TRUE(QFile::exists(backup));

    // Accepted: restored, updated from the start, the copy removed.
    EXPECT_EQ(FailureOf(db, Answer(true)), QString());
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), kLastSchemaVersion);
    EXPECT_GT(db.Scalar(QStringLiteral(
                  R"(SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='bdo_keok_element_abroad')")),
              1)
        << "the table as the step makes it";
    EXPECT_FALSE(QFile::exists(backup));
}

// A database the start finds without its version (a restore over it cut
// short leaves one) while the copy of an unfinished update is kept: the start
// names the copy and offers its restore. A restore cut short in its turn is
// offered again by the next start, before anything else, and that start ends
// with the updated database.
TEST_F(ServerUpgrade, ARestoreCutShortIsOfferedAgainAndEndsWithTheUpdatedDatabase)
{
    TTestDb first(TDbMode::Server, SuppliedDatabaseAt(QStringLiteral("9.90")));
    const QString backup = UpgradeBackupFile(ConnectionText());
    EXPECT_FALSE(StartStoppedHalfWay(first).isEmpty());
    ASSERT_TRUE(QFile::exists(backup));
    first.Disconnect();
    {
        TTestDb other(TDbMode::Server, TExistingDatabase{first.FilePath(), true});
        other.Execute(QStringLiteral(R"(DROP TABLE "version_info")"));
    }
    // The next starts, as the program's: its own attachment.
    TTestDb db(TDbMode::Server, TExistingDatabase{first.FilePath()});

    // Declined: the copy is named and kept.
    const QString declined = FailureOf(db, Answer(false));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Nie można otworzyć bazy danych na serwerze ani odczytać jej "
                                                       "wersji, a jej poprzednia aktualizacja nie została "
                                                       "dokończona:\n")))
        << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(QStringLiteral("version_info"))) << "the server's error";
    EXPECT_TRUE(questions[0].contains(QStringLiteral("Czy przywrócić bazę danych z kopii")));
    EXPECT_TRUE(declined.contains(QStringLiteral("Kopia bazy danych sprzed aktualizacji jest w pliku ") + backup))
        << declined.toStdString();
    EXPECT_TRUE(QFile::exists(backup));

    // Accepted, and the restore cut short.
    {
        TRestoresCutShort cut(folder.Path(QStringLiteral("bin")));
        const QString failure = FailureOf(db, Answer(true));
        EXPECT_TRUE(failure.contains(QStringLiteral("połączenie z serwerem bazy danych zostało przerwane")))
            << failure.toStdString();
        EXPECT_FALSE(failure.contains(QStringLiteral("Error reading"))) << "gbak's English goes to the log only";
        EXPECT_TRUE(failure.contains(QStringLiteral("Kopia bazy danych sprzed aktualizacji jest w pliku ")));
    }
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(QFile::exists(backup));

    // The next start offers it again and ends with the updated database.
    questions.clear();
    EXPECT_EQ(FailureOf(db, Answer(true)), QString());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Przywracanie bazy danych z kopii sprzed aktualizacji zostało "
                                                       "przerwane. Baza danych na serwerze jest cała")))
        << "restored into a new file, the database was never touched: " << questions[0].toStdString();
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), kLastSchemaVersion);
    EXPECT_EQ(QDir(folder.Path(QStringLiteral("kopie"))).entryList(QDir::Files), QStringList())
        << "the copy and the mark of its restore are gone";
    EXPECT_FALSE(QFile::exists(db.FilePath() + QStringLiteral(".przywracanie")));
}
// Two workstations start the program on a database of 6.00 at the same
// moment: one updates it, the other is told that the update runs on another
// workstation, and it neither takes a copy nor offers a restore.
TEST_F(ServerUpgrade, TwoWorkstationsStartingTogetherUpdateOnce)
{
    TTestServer &server = TTestServer::Shared();
    const QString file = TDatabaseTemplate::Supplied().CopyTo(
        server.Folder(), QStringLiteral("together-%1.fdb").arg(QFileInfo(folder.Path()).fileName()));
    QProcessEnvironment environment = ChildEnvironment();
    environment.insert(QStringLiteral("TAVORIN_TEST_DB_PASSWORD"), server.Password());

    struct TWorkstation
    {
        QString dataFolder;
        QProcess process;
        QString output;
    };
    std::vector<std::unique_ptr<TWorkstation>> workstations;
    for (int i = 1; i <= 2; ++i) {
        auto workstation = std::make_unique<TWorkstation>();
        workstation->dataFolder = folder.Path(QStringLiteral("stanowisko%1").arg(i));
        QDir().mkpath(workstation->dataFolder);
        workstation->process.setProcessEnvironment(environment);
        workstation->process.setProcessChannelMode(QProcess::MergedChannels);
        workstations.push_back(std::move(workstation));
    }
    for (const auto &workstation : workstations)
        workstation->process.start(
            QStringLiteral(SCHEMA_UPGRADE_CHILD_PROGRAM),
            {file, workstation->dataFolder, QStringLiteral("server"), server.Host(), QString::number(server.Port())});
    int updated = 0;
    int toldToWait = 0;
    for (const auto &workstation : workstations) {
        ASSERT_TRUE(workstation->process.waitForFinished(300000));
        workstation->output = QString::fromUtf8(workstation->process.readAll()).trimmed();
        SCOPED_TRACE(workstation->output.toStdString());
        EXPECT_FALSE(workstation->output.contains(QStringLiteral("restore offered")));
        if (workstation->process.exitCode() == 0) {
            EXPECT_EQ(workstation->output, QStringLiteral("version ") + kLastSchemaVersion);
            ++updated;
        } else if (workstation->output.startsWith(
                       QStringLiteral("Baza danych jest właśnie aktualizowana do nowej wersji przez inny program "
                                      "uruchomiony na tym komputerze (") +
                       QSysInfo::machineHostName() + QStringLiteral(", proces "))) {
            // Both workstations of the test run on this machine, the other one alive.
            EXPECT_TRUE(workstation->output.contains(
                QStringLiteral("Poczekaj, aż aktualizacja się zakończy, i uruchom program ponownie. To "
                               "uruchomienie niczego w bazie danych nie zmieniło.")));
            ++toldToWait;
        }
        // No copy is left: the one that updated removed its own, the other took none.
        EXPECT_TRUE(QDir(workstation->dataFolder + QStringLiteral("/kopie"))
                        .entryList(QDir::Files | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(toldToWait, 1);
    TTestDb check(TDbMode::Server, TExistingDatabase{file, true});
    EXPECT_EQ(check.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), kLastSchemaVersion);
}

namespace {

// True while the process runs (a zombie has ended).
bool ProcessRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line[close + 2] != 'Z';
}

} // namespace

// A start killed while gbak copies the database before the update takes its
// gbak with it, and the next start removes the unfinished copy and updates.
TEST_F(ServerUpgrade, AStartKilledDuringTheCopyEndsItsGbak)
{
    TTestServer &server = TTestServer::Shared();
    const QString file = TDatabaseTemplate::Supplied().CopyTo(
        server.Folder(), QStringLiteral("killed-%1.fdb").arg(QFileInfo(folder.Path()).fileName()));
    const QString data = folder.Path(QStringLiteral("dane"));
    QDir().mkpath(data);
    // A gbak that writes the beginning of its copy and then takes its time.
    const QString fakes = folder.Path(QStringLiteral("bin"));
    QDir().mkpath(fakes);
    const QString pidFile = folder.Path(QStringLiteral("gbak.pid"));
    folder.WriteFile(QStringLiteral("bin/gbak"), QByteArrayLiteral("#!/bin/sh\necho $$ > \"$TAVORIN_TEST_GBAK_PID\"\n"
                                                                   "echo kopia > \"$3\"\nexec sleep 120\n"));
    QFile::setPermissions(fakes + QStringLiteral("/gbak"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment environment = ChildEnvironment();
    environment.insert(QStringLiteral("TAVORIN_TEST_DB_PASSWORD"), server.Password());
    const QStringList arguments{file, data, QStringLiteral("server"), server.Host(), QString::number(server.Port())};
    QProcessEnvironment withFake = environment;
    withFake.insert(QStringLiteral("PATH"), fakes + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    withFake.insert(QStringLiteral("TAVORIN_TEST_GBAK_PID"), pidFile);
    QProcess start;
    start.setProcessEnvironment(withFake);
    start.start(QStringLiteral(SCHEMA_UPGRADE_CHILD_PROGRAM), arguments);
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(pidFile) && waited.elapsed() < 60000)
        QThread::msleep(20);
    QThread::msleep(100);
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly)) << "gbak did not start";
    const qint64 gbak = pid.readAll().trimmed().toLongLong();
    ASSERT_GT(gbak, 0);
    ASSERT_TRUE(ProcessRuns(gbak));
    start.kill();
    start.waitForFinished(10000);
    waited.restart();
    while (ProcessRuns(gbak) && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_FALSE(ProcessRuns(gbak)) << "gbak goes on after the program was killed";
    const QString partial = UpgradeBackupFileIn(data, file, server) + QStringLiteral(".partial");
    EXPECT_TRUE(QFile::exists(partial)) << partial.toStdString();

    QProcess next;
    next.setProcessEnvironment(environment);
    next.setProcessChannelMode(QProcess::MergedChannels);
    next.start(QStringLiteral(SCHEMA_UPGRADE_CHILD_PROGRAM), arguments);
    ASSERT_TRUE(next.waitForFinished(300000));
    EXPECT_EQ(QString::fromUtf8(next.readAll()).trimmed(), QStringLiteral("version ") + kLastSchemaVersion);
    EXPECT_TRUE(QDir(data + QStringLiteral("/kopie")).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

// A restore while another workstation has the database open is refused before
// anything is replaced: the other's saves stay, and both attachments and a
// new one see the same rows as before.
TEST_F(ServerUpgrade, ARestoreWhileAnotherWorkstationIsConnectedIsRefused)
{
    TTestDb db(TDbMode::Server, SuppliedDatabaseAt(QStringLiteral("9.90")));
    const QString backup = UpgradeBackupFile(ConnectionText());
    EXPECT_FALSE(StartStoppedHalfWay(db).isEmpty());
    ASSERT_TRUE(QFile::exists(backup));
    db.Execute(QStringLiteral(R"(CREATE TABLE "bdo_keok_element_abroad" ("id" INTEGER))"));
    TTestDb other(TDbMode::Server, TExistingDatabase{db.FilePath()});
    other.Execute(QStringLiteral(R"(CREATE TABLE "zapis_innego" ("id" INTEGER))"));
    other.Execute(QStringLiteral(R"(INSERT INTO "zapis_innego" VALUES (87))"));

    const QString failure = FailureOf(db, Answer(true));
    EXPECT_EQ(questions.size(), 1) << "the restore was offered";
    EXPECT_TRUE(failure.contains(QStringLiteral("bazę danych mają otwartą inne stanowiska: SYSDBA na komputerze")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("Baza danych pozostała bez zmian."))) << failure.toStdString();
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_FALSE(QFile::exists(backup + QStringLiteral(".przywracanie"))) << "no restore was begun";
    EXPECT_FALSE(QFile::exists(db.FilePath() + QStringLiteral(".przywracanie")));
    const QString rows = QStringLiteral(R"(SELECT "id" FROM "zapis_innego")");
    const QString version = QStringLiteral(R"(SELECT "version" FROM "version_info")");
    EXPECT_EQ(other.Scalar(rows), 87);
    EXPECT_EQ(db.Scalar(rows), 87);
    EXPECT_EQ(db.ScalarText(version), QStringLiteral("B.27"));
    other.Disconnect();
    db.Disconnect();
    TTestDb fresh(TDbMode::Server, TExistingDatabase{db.FilePath(), true});
    EXPECT_EQ(fresh.Scalar(rows), 87);
    EXPECT_EQ(fresh.ScalarText(version), QStringLiteral("B.27"));
}

namespace {

// A small file system of the test's own (tmpfs of `megabytes`), unmounted
// when it goes. Mounting needs the right to; without it Mounted() is false.
class TSmallDisk
{
public:
    TSmallDisk(const QString &folder, int megabytes) : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(megabytes) + "m,mode=0700";
        m_mounted =
            ::mount("tavorin-test", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TSmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;
    bool Mounted() const { return m_mounted; }

private:
    QString m_folder;
    bool m_mounted = false;
};

// Puts a gbak first on the PATH while it lives.
class TFakeGbak
{
public:
    TFakeGbak(const TTestFolder &folder, const QString &script) : m_path(qgetenv("PATH"))
    {
        const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
        folder.WriteFile(QStringLiteral("bin/gbak"), QString(script).replace(QStringLiteral("{gbak}"), gbak).toUtf8());
        QFile::setPermissions(folder.Path(QStringLiteral("bin/gbak")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(folder.Path(QStringLiteral("bin"))) + ':' + m_path);
    }
    ~TFakeGbak() { qputenv("PATH", m_path); }
    TFakeGbak(const TFakeGbak &) = delete;
    TFakeGbak &operator=(const TFakeGbak &) = delete;

private:
    QByteArray m_path;
};

} // namespace

// The copy before the update goes to a data folder on a small disk: one too
// small is refused before gbak starts, and one that fills up while the real
// gbak writes ends the copy with the cause; either way within its bound, the
// database untouched, and the next start is not told another one updates.
TEST_F(ServerUpgrade, ACopyOntoAFullDiskEndsWithItsCause)
{
    const QString small = folder.Path(QStringLiteral("maly"));
    struct TCase
    {
        const char *name;
        int megabytes;
        // A writer that fills the disk as gbak starts.
        bool filledMeanwhile;
        const char *cause;
    };
    const TCase cases[] = {
        {"too small", 2, false, "za mało miejsca na dysku: kopia potrzebuje do "},
        {"filled meanwhile", 96, true, "na dysku zabrakło miejsca na kopię bazy danych"},
    };
    for (const TCase &kind : cases) {
        SCOPED_TRACE(kind.name);
        const TSmallDisk disk(small, kind.megabytes);
        if (!disk.Mounted()) {
            // CI runs as root and must mount: a skip there would hide the test.
            ASSERT_NE(::geteuid(), 0u) << "no tmpfs could be mounted as root";
            GTEST_SKIP() << "No tmpfs can be mounted here (not root): gbak, a child of the test, must see it";
        }
        Settings().DataFolder = small + QLatin1Char('/');
        TTestDb db(TDbMode::Server, SuppliedDatabaseAt(QStringLiteral("9.90")));
        std::unique_ptr<TFakeGbak> filler;
        if (kind.filledMeanwhile)
            filler = std::make_unique<TFakeGbak>(
                folder, QStringLiteral("#!/bin/sh\ndd if=/dev/zero of='%1/zapelnienie' bs=64k 2>/dev/null\n"
                                       "exec '{gbak}' \"$@\"\n")
                            .arg(small));
        QElapsedTimer took;
        took.start();
        const QString failure = FailureOf(db, Answer(true));
        EXPECT_LT(took.elapsed(), 120000);
        EXPECT_TRUE(failure.startsWith(
            QStringLiteral("Nie udało się wykonać kopii bazy danych przed jej aktualizacją: ") + kind.cause))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(QStringLiteral("Baza danych pozostała bez zmian.")));
        filler.reset();
        EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), QStringLiteral("9.90"));
        EXPECT_EQ(QDir(small + QStringLiteral("/kopie")).entryList(QDir::Files), QStringList()) << "no copy left";
        QFile::remove(small + QStringLiteral("/zapelnienie"));
        // Released: another start finds no update going on.
        TTestDb next(TDbMode::Server, TExistingDatabase{db.FilePath()});
        const QString again = FailureOf(next, Answer(false));
        EXPECT_FALSE(again.contains(QStringLiteral("na innym stanowisku"))) << again.toStdString();
    }
}

// A program asked to end (SIGTERM) while gbak copies ends the copy at once
// instead of waiting for it, and leaves the database as it was.
TEST_F(ServerUpgrade, ATerminationRequestEndsTheCopy)
{
    TTestDb db(TDbMode::Server, SuppliedDatabaseAt(QStringLiteral("9.90")));
    const TFakeGbak stuck(folder, QStringLiteral("#!/bin/sh\nexec sleep 600\n"));
    const TTerminationSignals signals([](int) {});
    std::thread requester([] {
        QThread::msleep(1500);
        ::kill(::getpid(), SIGTERM);
    });
    QElapsedTimer took;
    took.start();
    const QString failure = FailureOf(db, Answer(true));
    requester.join();
    EXPECT_LT(took.elapsed(), 60000);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Nie udało się wykonać kopii bazy danych przed jej aktualizacją: "
                                                  "program został zamknięty w trakcie jej wykonywania")))
        << failure.toStdString();
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), QStringLiteral("9.90"));
}

// A start that finds the update mark of a program on this very machine says
// so, naming the process, instead of speaking of another workstation.
TEST_F(ServerUpgrade, AnUpdateMarkOfThisMachineIsToldAsSuch)
{
    TTestDb db(TDbMode::Server, SuppliedDatabaseAt(QStringLiteral("9.90")));
    TTestDb marking(TDbMode::Server, TExistingDatabase{db.FilePath(), true});
    marking.Scalar(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'TAVORIN_SCHEMA_UPDATE', 'update|%1') FROM "
                                  "RDB$DATABASE")
                       .arg(QSysInfo::machineHostName()));
    EXPECT_EQ(
        FailureOf(db, Answer(true)),
        QStringLiteral("Baza danych jest właśnie aktualizowana do nowej wersji przez inny program uruchomiony na "
                       "tym komputerze (%1, proces %2). Poczekaj, aż aktualizacja się zakończy, i uruchom program "
                       "ponownie. To uruchomienie niczego w bazie danych nie zmieniło.")
            .arg(QSysInfo::machineHostName())
            .arg(::getpid()));
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), QStringLiteral("9.90"));
}
