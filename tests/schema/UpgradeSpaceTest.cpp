// The update of an embedded database file on a disk without room for it.

#include "ApplicationSettingsUnit.h"
#include "FileSizeLimit.h"
#include "TestDatabase.h"
#include "TestDb.h"
#include "UpdateDBUtils.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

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
                                   work +
                                   QStringLiteral(": plik jest za duży.\n\nPlik bazy danych pozostał bez zmian.")))
        << failure.toStdString();
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_EQ(db.ScalarText(kVersionSql), "B.46");
}

// A data disk with room for the copy of the supplied database but not for
// the copy's growth (a tmpfs of that size, mounted for the program alone in a
// mount namespace of its own, with the engine's lock folder chosen as the
// program chooses it): the update is refused before anything is copied, and
// the program ends with its message and exit code, not killed by a signal
// (SIGBUS in the engine's lock table, memory-mapped from the full disk).
TEST(EmbeddedUpgradeSpace, ADiskWithoutRoomForTheGrowthRefusesTheUpdateBeforeItsCopy)
{
    TTestFolder folder;
    const QString source = TDatabaseTemplate::Supplied().CachedFile();
    const qint64 size = QFileInfo(source).size();
    const QString disk = folder.Path(QStringLiteral("disk"));
    const QString runtime = folder.Path(QStringLiteral("run"));
    QDir().mkpath(disk);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString script = QStringLiteral("mount -t tmpfs -o size=%1k tavorin-test \"$1\" || exit 77\n"
                                          "mkdir \"$1/data\" && cp \"$2\" \"$1/data/odpady.fdb\" || exit 78\n"
                                          "\"$3\" \"$1/data/odpady.fdb\" \"$1\" program\n"
                                          "echo \"exit $?\"\n"
                                          "ls -A \"$1\" \"$1/data\"\n")
                               .arg((2 * size + (2 << 20)) / 1024);
    QStringList arguments{QStringLiteral("--mount")};
    // Without root, a user namespace of its own lets the test mount.
    if (::geteuid() != 0)
        arguments << QStringLiteral("--map-root-user");
    arguments << QStringLiteral("sh") << QStringLiteral("-c") << script << QStringLiteral("sh") << disk << source
              << QStringLiteral(SCHEMA_UPGRADE_CHILD_PROGRAM);
    QProcess child;
    QProcessEnvironment environment = ChildEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("unshare"), arguments);
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QString errors = QString::fromUtf8(child.readAllStandardError());
    if (child.exitCode() == 77 || (child.exitCode() != 0 && errors.startsWith(QLatin1String("unshare")))) {
        // CI runs as root and must mount: a skip there would hide the test.
        ASSERT_NE(::geteuid(), 0u) << "no tmpfs could be mounted as root: " << errors.toStdString();
        GTEST_SKIP() << "No tmpfs can be mounted here (not root, no user namespaces): " << errors.toStdString();
    }
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString() << errors.toStdString();

    EXPECT_TRUE(output.contains(QStringLiteral("exit 1\n"))) << "ended by itself: " << output.toStdString();
    const QString data = disk + QStringLiteral("/data");
    EXPECT_TRUE(errors.startsWith(QStringLiteral("Za mało miejsca na dysku, aby zaktualizować bazę danych: "
                                                 "aktualizacja potrzebuje %1 MB wolnego miejsca w folderze ")
                                      .arg((size + size / 2 + (1 << 20) - 1) >> 20) +
                                  data +
                                  QStringLiteral(" (na kopię pliku bazy danych i jej przyrost), a wolnych jest ")))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral(" MB.\n\nPlik bazy danych pozostał bez zmian. Zwolnij miejsce na dysku "
                                               "i uruchom program ponownie.")))
        << errors.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("version 6.00\n"))) << output.toStdString();
    // Nothing copied, and the engine's lock files are not on the full disk.
    EXPECT_FALSE(output.contains(QStringLiteral(".aktualizacja"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("firebird-lock"))) << output.toStdString();
}
