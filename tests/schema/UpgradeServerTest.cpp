#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "SchemaAtVersion.h"
#include "TestDb.h"
#include "UpdateDBUtils.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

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
        EXPECT_TRUE(failure.contains(QStringLiteral("Error reading data from the connection")))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(QStringLiteral("Kopia bazy danych sprzed aktualizacji jest w pliku ")));
    }
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(QFile::exists(backup));

    // The next start offers it again and ends with the updated database.
    questions.clear();
    EXPECT_EQ(FailureOf(db, Answer(true)), QString());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Przywracanie bazy danych z kopii sprzed aktualizacji zostało "
                                                       "przerwane")))
        << questions[0].toStdString();
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), kLastSchemaVersion);
    EXPECT_EQ(QDir(folder.Path(QStringLiteral("kopie"))).entryList(QDir::Files), QStringList())
        << "the copy and the mark of its restore are gone";
    EXPECT_FALSE(QFile::exists(db.FilePath() + QStringLiteral(".przywracanie")));
}
