#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "SchemaAtVersion.h"
#include "TestDb.h"
#include "TestServer.h"
#include "UpdateDBUtils.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {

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

} // namespace

// A server database's update is backed up first; when a start cannot finish
// an update that an earlier start left unfinished, the restore of that copy
// is offered, and after it the update runs again from the start.
TEST(ServerUpgrade, AnUnfinishableUpdateOffersTheCopyTakenBeforeItAndFinishesAfterTheRestore)
{
    TTestFolder folder;
    CreateSettings().DataFolder = folder.Path();
    TTestDb db(TDbMode::Server, SuppliedDatabaseAt(QStringLiteral("9.90")));
    const QString backup = UpgradeBackupFile(ConnectionText());
    QStringList questions;
    const auto answer = [&](bool restore) {
        return [&questions, restore](const QString &question) {
            questions << question;
            return restore;
        };
    };

    // The first start stops half-way (as a kill would): the copy stays.
    SetUpdateStepHook([](const QString &from) {
        if (from == QStringLiteral("B.20"))
            throw EAppError(QStringLiteral("przerwano"));
    });
    const QString first = FailureOf(db, answer(true));
    SetUpdateStepHook({});
    EXPECT_TRUE(first.contains(QStringLiteral("(krok B.20 -> B.21):\nprzerwano"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Kopia bazy danych sprzed aktualizacji jest w pliku")))
        << first.toStdString();
    EXPECT_TRUE(questions.isEmpty()) << "nothing to restore from an earlier start";
    ASSERT_TRUE(QFile::exists(backup));
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), "B.20");

    // Left damaged: a later step cannot run any more.
    db.Execute(QStringLiteral(R"(CREATE TABLE "bdo_keok_element_abroad" ("id" INTEGER))"));

    // Declined: the database stays as it is, and so does the copy.
    const QString declined = FailureOf(db, answer(false));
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
    EXPECT_EQ(FailureOf(db, answer(true)), QString());
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), kLastSchemaVersion);
    EXPECT_GT(db.Scalar(QStringLiteral(
                  R"(SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='bdo_keok_element_abroad')")),
              1)
        << "the table as the step makes it";
    EXPECT_FALSE(QFile::exists(backup));
}

// Two workstations start the program on a database of 6.00 at the same
// moment: one updates it, the other is told that the update runs on another
// workstation, and it neither takes a copy nor offers a restore.
TEST(ServerUpgrade, TwoWorkstationsStartingTogetherUpdateOnce)
{
    TTestServer &server = TTestServer::Shared();
    TTestFolder folder;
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
                       QStringLiteral("Baza danych jest właśnie aktualizowana do nowej wersji na innym stanowisku"))) {
            EXPECT_TRUE(workstation->output.endsWith(
                QStringLiteral("Poczekaj, aż aktualizacja tam się zakończy, i uruchom program ponownie. To "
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
