// The first start on the supplied database as the program runs it: the file
// as the installer leaves it (schema 6.00, forced writes on), opened as the
// main window opens it, brought to the program's schema version by
// `UpgradeConnectedDatabase` (the work copy beside the file, every step on it,
// the copy flushed and renamed over the file) while the splash shows each
// step. Its floor is what the engine's own tools take for a database of the
// same content: a gbak backup of the result and a restore of that backup
// into a new file, both whole processes. Both sides from a file of their own
// each round, in turns (the program, then gbak on the program's result), over
// seven rounds; bound: the median of the rounds' wall-time ratios (less the
// timing thread's run queue) at most 0.7, well within 1.5 times the floor
// (the program exits with 1 when it misses). The processor times' ratio (the
// program's process, the engine's threads in it, against the two gbak
// processes) is printed beside it.
// Figures (17 Dec 2026, release build, load 32-39 of other sessions): with
// forced writes on during the steps, one flush per commit as before, the
// first start took 56-67 s against gbak's 13-15 s (ratio 3.9-5.0, debug
// build); with the work copy's forced writes off, medians 0.39 and 0.51 over
// two runs (rounds 0.35-0.54; processor times 0.92 and 1.14), 0.36 less the
// run queue at load 20 (the first start 5.1 s against 13.6 s); with a doubled
// wait (--bench_slowdown=wait) 1.04; with `UpgradeDatabaseSchema` 30 % slower
// (the slowdown probe, under a heavier load) 0.80. The processor times swung
// as much from run to run (0.84-1.22 a round) as the probe moved them, so no
// bound is put on them.

#include "ApplicationSettingsUnit.h"
#include "BenchBounds.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "ProgramStartSettings.h"
#include "SplashUtilUnit.h"
#include "TestDatabase.h"
#include "UpdateDBUtils.h"
#include "UpdateDao.h"
#include "UpdateGuard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr double kBound = 0.7;

// Runs one of the engine's tools; false when it failed.
bool RunTool(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess tool;
    tool.setProcessEnvironment(TestEngineEnvironment());
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    const bool done = tool.waitForFinished(-1) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!done && output)
        *output = QString::fromLocal8Bit(tool.readAll().left(2000));
    return done;
}

// The start from the connection to the database brought up to date, as the
// main window runs it; the splash shows the steps.
void FirstStart(const QString &file, TSplashUtil &splash)
{
    TDbConnection connection;
    connection.ApplySettings(QString(), QString(), file, QStringLiteral("SYSDBA"), QString());
    TDataDaoImpl dao;
    SetDataDao(&dao);
    splash.AddStatus(QStringLiteral("Trwa otwieranie bazy danych..."));
    dao.Connect(connection);
    FillQueryPool(connection);
    UpdateDaoObject()->ReadDbVersion();
    splash.AddStatus(QStringLiteral("Aktualizacja bazy danych..."));
    SetUpdateProgress([&splash](const QString &fromVersion) {
        splash.SetProgress(
            QStringLiteral("Aktualizacja struktury z wersji %1 do %2...").arg(fromVersion, kLastSchemaVersion));
    });
    UpgradeConnectedDatabase(connection);
    SetUpdateProgress({});
    splash.SetProgress({});
    if (CurrentSchemaVersion() != kLastSchemaVersion)
        throw std::runtime_error("the first start did not reach the program's schema version");
    ClearQueryPool();
    SetDataDao(nullptr);
    SetUpdateDaoObject(nullptr);
    connection.IBDatabase1.Close();
}

void BM_FirstStartAgainstGbak(benchmark::State &state)
{
    QTemporaryDir folder;
    Settings().DataFolder = folder.path() + QLatin1Char('/');
    const QString database = folder.filePath(QStringLiteral("odpady.fdb"));
    const QString backup = folder.filePath(QStringLiteral("odpady.fbk"));
    const QString restored = folder.filePath(QStringLiteral("restored.fdb"));
    const QStringList user{QStringLiteral("-user"), QStringLiteral("SYSDBA")};
    RunPairedRounds(
        state,
        [&] {
            // The file as the installer leaves it.
            QFile::remove(database);
            QFile::copy(QStringLiteral(TAVORIN_BASE_DATABASE), database);
            QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            TSplashUtil splash(new TSplashScreen);
            splash.ShowSplash();
            return TimeRun([&] {
                try {
                    FirstStart(database, splash);
                } catch (const std::exception &error) {
                    state.SkipWithError(error.what());
                }
            });
        },
        [&] {
            QFile::remove(backup);
            QFile::remove(restored);
            QString failure;
            const TRunTimes times = TimeRun([&] {
                if (RunTool(QStringLiteral("gbak"), user + QStringList{QStringLiteral("-b"), database, backup},
                            &failure))
                    RunTool(QStringLiteral("gbak"), user + QStringList{QStringLiteral("-c"), backup, restored},
                            &failure);
            });
            if (!failure.isEmpty())
                state.SkipWithError(("gbak failed: " + failure).toStdString().c_str());
            QFile::remove(backup);
            QFile::remove(restored);
            // Its processor time is the tools' processes' (TimeRun counts the children waited for).
            return times;
        });
    QFile::remove(database);
    QFile::remove(folder.filePath(QStringLiteral("tavorin.log")));
}

} // namespace

BENCHMARK(BM_FirstStartAgainstGbak)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    CreateSettings();
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    // The user's wait, the disk's synced writes in it, is what the bound is about.
    bounds.CheckWallRatio("first start on the supplied database against gbak backup and restore [ratio]",
                          "BM_FirstStartAgainstGbak", kBound);
    return bounds.ExitCode();
}
