#include "ApplicationSettingsUnit.h"
#include "DbConnection.h"
#include "SchemaMetadata.h"
#include "SchemaStepsChain.h"
#include "TestDb.h"
#include "TestFolders.h"
#include "UpdateDBUtils.h"
#include "UpdateGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <random>

namespace {

struct TRun
{
    bool killed = false;
    int exitCode = 0;
    QString output;
    qint64 milliseconds = 0;
};

// One start of the program's schema update on the file (schema_upgrade_child).
TRun StartUpgrade(const QStringList &arguments)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QStringLiteral(SCHEMA_UPGRADE_CHILD_PROGRAM), arguments);
    child.waitForFinished(300000);
    TRun run;
    run.milliseconds = timer.elapsed();
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError()).trimmed();
    return run;
}

} // namespace

// A start killed at any moment of its schema update, also while a step that
// creates a table commits, leaves a database that the next start brings to
// the last version, with the schema an uninterrupted update makes.
TEST(InterruptedUpgrade, EveryStartAfterAKillReachesTheLastVersionWithTheRecordedMetadata)
{
    TTestFolder folder;
    const QString log = folder.Path(QStringLiteral("log"));
    QDir().mkpath(log);
    const QString file = folder.Path(QStringLiteral("data/odpady.fdb"));
    const QString finished = QStringLiteral("version ") + kLastSchemaVersion;
    const auto freshCopy = [&] {
        SuppliedForSteps().CopyTo(folder.Path(QStringLiteral("data")), QStringLiteral("odpady.fdb"));
    };

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Steps that create tables (to-versions 6.26 ... 7.44); the last of them
    // is reached after about a quarter of the steps.
    const QStringList tableSteps = {QStringLiteral("6.25"), QStringLiteral("6.26"), QStringLiteral("6.27"),
                                    QStringLiteral("6.28"), QStringLiteral("7.00"), QStringLiteral("7.43")};
    constexpr int killsInCommits = 18;
    constexpr int killsAnyTime = 6;
    freshCopy();
    int kills = 0;
    qint64 wholeRun = 0; // estimated from the kills at the last table step
    for (int start = 0; kills < killsInCommits + killsAnyTime && start < 80; ++start) {
        QStringList arguments{file, log};
        const QString step = tableSteps.at(kills % tableSteps.size());
        if (kills < killsInCommits)
            arguments << QStringLiteral("commit") << step
                      << QString::number(std::uniform_int_distribution<int>(0, 20000)(random));
        else // one kill in each sixth of the whole update
            arguments << QStringLiteral("after")
                      << QString::number((kills - killsInCommits) * wholeRun / killsAnyTime +
                                         std::uniform_int_distribution<qint64>(0, wholeRun / killsAnyTime)(random));
        const TRun run = StartUpgrade(arguments);
        if (run.killed) {
            if (kills < killsInCommits && step == tableSteps.last())
                wholeRun = std::max(wholeRun, run.milliseconds * 4);
            ++kills;
            continue;
        }
        // The start was quicker than its kill: it must have finished the update.
        ASSERT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << ": " << run.output.toStdString();
        ASSERT_EQ(run.output, finished) << arguments.join(' ').toStdString();
        wholeRun = run.milliseconds;
        freshCopy();
    }
    EXPECT_EQ(kills, killsInCommits + killsAnyTime);

    const TRun last = StartUpgrade({file, log});
    ASSERT_EQ(last.exitCode, 0) << last.output.toStdString();
    EXPECT_EQ(last.output, finished);
    EXPECT_FALSE(QFile::exists(UpgradeWorkFile(file))) << "the work copy of a killed start is gone";
    EXPECT_EQ(CompareWithRecordedMetadata(ExtractSchemaMetadata(file),
                                          QStringLiteral("metadata-") + kLastSchemaVersion + QStringLiteral(".sql")),
              QString());
}

// The update runs its steps on a copy without waiting for the disk at each
// commit; the file it replaces keeps the forced writes the installer gave it.
TEST(EmbeddedUpgrade, TheUpdatedFileKeepsItsForcedWrites)
{
    TTestFolder folder;
    CreateSettings().DataFolder = folder.Path();
    TTestDb db(TDbMode::Embedded);
    // The last steps again (they find their work done).
    db.Execute(QStringLiteral(R"(UPDATE "version_info" SET "version"='B.76')"));
    TFbDatabase &database = db.Connection().IBDatabase1;
    database.OpenSettingForcedWrites(true);
    const QString forcedWrites = QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE");
    ASSERT_EQ(db.ScalarText(forcedWrites), QStringLiteral("1"));
    UpgradeConnectedDatabase(db.Connection());
    EXPECT_EQ(db.ScalarText(QStringLiteral(R"(SELECT "version" FROM "version_info")")), kLastSchemaVersion);
    EXPECT_FALSE(QFile::exists(UpgradeWorkFile(db.FilePath())));
    EXPECT_EQ(db.ScalarText(forcedWrites), QStringLiteral("1"));
}
