// The schema steps from the supplied database at 6.00 to 8.50, on the
// embedded engine: once as the program meets the file (forced writes on, one
// disk flush per step) and once with forced writes off, which shows what the
// flushes cost. Each iteration upgrades a fresh copy; the copy is not timed.
// It only prints: the two runs differ by the disk's speed, which is no bound
// of the program's (schema_chain_bench holds the update to its bound).

#include "ApplicationSettingsUnit.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "ProgramStartSettings.h"
#include "TestDatabase.h"
#include "UpdateBlocks.h"
#include "UpdateDBUtils.h"
#include "UpdateDao.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <iostream>

namespace {

std::vector<TUpdateBlockFactory> BlocksTo850()
{
    const std::vector<TUpdateBlockFactory> &all = ProgramUpdateBlocks();
    return std::vector<TUpdateBlockFactory>(all.begin(), all.begin() + 25); // TUpdate60x ... TUpdate84x
}

bool SetAsyncWrites(const QString &file)
{
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), QStringLiteral("-user"),
                                        QStringLiteral("SYSDBA"), file});
    return gfix.waitForFinished(60000) && gfix.exitCode() == 0;
}

void UpgradeTo850(benchmark::State &state, bool forcedWrites)
{
    QTemporaryDir folder;
    Settings().DataFolder = folder.path() + QLatin1Char('/');
    const QString supplied = TDatabaseTemplate::Supplied().CachedFile();
    const QString file = folder.filePath(QStringLiteral("bench.fdb"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        QFile::copy(supplied, file);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!forcedWrites && !SetAsyncWrites(file)) {
            state.SkipWithError("gfix could not turn forced writes off");
            break;
        }
        TDbConnection connection;
        connection.ApplySettings(QString(), QString(), file, QStringLiteral("SYSDBA"), QString());
        TDataDaoImpl dao;
        SetDataDao(&dao);
        dao.Connect(connection);
        FillQueryPool(connection);
        state.ResumeTiming();

        UpgradeDatabaseSchema(BlocksTo850());

        state.PauseTiming();
        if (CurrentSchemaVersion() != QStringLiteral("8.50"))
            state.SkipWithError("the upgrade did not reach 8.50");
        ClearQueryPool();
        SetDataDao(nullptr);
        SetUpdateDaoObject(nullptr);
        connection.IBDatabase1.Close();
        state.ResumeTiming();
    }
}

void BM_UpgradeSuppliedTo850(benchmark::State &state)
{
    UpgradeTo850(state, true);
}

void BM_UpgradeSuppliedTo850ForcedWritesOff(benchmark::State &state)
{
    UpgradeTo850(state, false);
}

BENCHMARK(BM_UpgradeSuppliedTo850)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpgradeSuppliedTo850ForcedWritesOff)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
