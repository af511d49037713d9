// The update of an embedded database file on a disk without room for it.

#include "ApplicationSettingsUnit.h"
#include "FileSizeLimit.h"
#include "TestDb.h"
#include "UpdateDBUtils.h"
#include "UpdateGuard.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kVersionSql = QStringLiteral(R"(SELECT "version" FROM "version_info")");

} // namespace

// A copy that cannot be written is told with its reason in Polish, never
// with the system's text in English, and the file stays as it was.
TEST(EmbeddedUpgradeSpace, ACopyThatCannotBeWrittenIsToldWithItsReason)
{
    TTestFolder folder;
    CreateSettings().DataFolder = folder.Path();
    TTestDb db(TDbMode::Embedded);
    db.Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.46')"));
    const QString work = UpgradeWorkFile(db.FilePath());
    QString failure;
    {
        // Writes past a megabyte fail as on a full disk.
        TFileSizeLimit diskFull(1 << 20);
        try {
            UpgradeConnectedDatabase(db.Connection());
        } catch (const ESchemaUpgradeFailed &error) {
            failure = error.Message();
        }
    }
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Nie udało się przygotować kopii bazy danych do aktualizacji: nie "
                                                  "można zapisać pliku ") +
                                   work + QStringLiteral(": plik jest za duży.\n\nPlik bazy danych pozostał bez zmian.")))
        << failure.toStdString();
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_EQ(db.ScalarText(kVersionSql), "B.46");
}
