#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "SchemaAtVersion.h"
#include "TestDb.h"
#include "UpdateDBUtils.h"
#include "UpdateGuard.h"

#include <QFile>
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
