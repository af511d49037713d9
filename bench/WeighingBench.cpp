// The weighbridge synchronisation's import on the embedded engine: 50 000 new
// weighings handed over as the weighbridge reader builds them, stored through
// the data-access object into a fresh copy of the database with the supplied
// file's settings (forced writes on), against the bare client replaying the
// statements the import sent (StatementReplay.h) on a copy of its own. The
// import is one write, so the forced writes cost one synced commit, not one
// per weighing. Bound: at most 1.3 times the replay by the wall clock, the
// median of the rounds' ratios (the program exits with 1 when it misses).
// Measured 1.05-1.13; the insert's text made again for every weighing made it
// 1.3 to 1.9, which the former bound of 2 passed; the import 30 % slower (the
// slowdown probe) 1.39, which the former bound of 1.5 passed. The disk's
// synced commit swings more than 30 % on a busy machine: the import is also
// timed on a copy with forced writes off (the engine's work), 15 rounds, at
// most 1.25 times the replay (measured 1.01 on two cores beside other builds).
// The import's new keys (`NewId`, a generator's statement a weighing, a fifth
// of the import) are also held alone against the replay of their statements:
// at most 1.05 (measured 0.82-0.89 at load 24-27, 1.28-1.46 with them 30 %
// slower).

#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "ProgramStartSettings.h"
#include "ReplayOnCopy.h"
#include "ShippedDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWeighings = 50000;
constexpr double kBound = 1.3;
constexpr double kEngineBound = 1.25; // measured 1.01, the rounds 0.70-1.35
constexpr int kNewIds = 50000;
constexpr double kNewIdBound = 1.05;

// A month of a busy weighbridge: a few hundred customers and articles.
TWeightList WeighbridgeWeighings()
{
    TWeightList list;
    list.reserve(kWeighings);
    const QDateTime start(QDate(2024, 5, 1), QTime(6, 0));
    for (int n = 0; n < kWeighings; ++n) {
        auto weight = std::make_shared<TWeight>();
        weight->weight_id = n + 1;
        weight->date = start.addSecs(n * 50);
        weight->date_out = weight->date.addSecs(600);
        weight->mass = 0.5 + (n % 200) * 0.125;
        weight->car_number = QStringLiteral("WX %1").arg(1000 + n % 900);
        weight->external_product_id = 1 + n % 40;
        weight->external_contrahent = std::make_shared<TContrahent>();
        weight->external_contrahent->Id = 1 + n % 300;
        weight->external_contrahent->short_name = QStringLiteral("Klient %1").arg(n % 300);
        weight->external_contrahent->longname = QStringLiteral("Przedsiębiorstwo Usług Komunalnych nr %1").arg(n % 300);
        weight->external_contrahent->street = QStringLiteral("ul. Długa %1").arg(n % 300);
        weight->external_contrahent->postal_code = QStringLiteral("00-950");
        weight->external_contrahent->city = QStringLiteral("Łódź");
        weight->external_contrahent->nip = QStringLiteral("7250000000");
        weight->additional_parameter_1 = QStringLiteral("Gmina %1").arg(n % 12);
        list.push_back(weight);
    }
    return list;
}

void ImportAgainstReplay(benchmark::State &state, const TDatabaseTemplate &source)
{
    TRecording recording;
    {
        TBenchSession scratch(source);
        TDataDaoImplIBX dao(UpdateQuery());
        const TWeightList weighings = WeighbridgeWeighings();
        const std::vector<int> unfinished = dao.GetUnfinishedWeightIds();
        recording = RecordStatements([&] { dao.ImportExternalWeights(weighings, unfinished); });
    }
    RunPairedRounds(
        state,
        [&] {
            TBenchSession session(source);
            TDataDaoImplIBX dao(UpdateQuery());
            const TWeightList weighings = WeighbridgeWeighings();
            const std::vector<int> unfinished = dao.GetUnfinishedWeightIds();
            const TRunTimes times = TimeRun([&] { dao.ImportExternalWeights(weighings, unfinished); });
            if (dao.GetMaxExternalWeightId() != kWeighings)
                state.SkipWithError("not every weighing was stored");
            return times;
        },
        [&] { return ReplayOnCopy(source, recording); });
}

void BM_ImportWeighings(benchmark::State &state)
{
    ImportAgainstReplay(state, UpgradedDatabaseAsShipped());
}

// The same with forced writes off: the engine's work alone, without the
// disk's synced commit, whose time swings more than 30 % on a busy machine.
void BM_ImportWeighingsEngine(benchmark::State &state)
{
    ImportAgainstReplay(state, TDatabaseTemplate::UpgradedAsBuilt());
}

// The import's new keys alone (a generator's statement a weighing, about a
// fifth of the import: too small a part for the import's bound to tell it
// 30 % slower) in one write, against the replay of the same statements.
void BM_NewIds(benchmark::State &state)
{
    const TDatabaseTemplate &source = TDatabaseTemplate::UpgradedAsBuilt();
    const auto newIds = [] {
        RunInWriteTransaction([] {
            for (int n = 0; n < kNewIds; ++n)
                benchmark::DoNotOptimize(NewId());
        });
    };
    TRecording recording;
    {
        TBenchSession scratch(source);
        recording = RecordStatements(newIds);
    }
    RunPairedRounds(
        state,
        [&] {
            TBenchSession session(source);
            return TimeRun(newIds);
        },
        [&] { return ReplayOnCopy(source, recording); });
}

BENCHMARK(BM_ImportWeighings)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ImportWeighingsEngine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_NewIds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckWallRatio("50 000 weighings imported against the replay [ratio]", "BM_ImportWeighings", kBound);
    bounds.CheckRatio("  the same, forced writes off [ratio]", "BM_ImportWeighingsEngine", kEngineBound);
    bounds.CheckRatio("  its new keys alone against the replay [ratio]", "BM_NewIds", kNewIdBound);
    return bounds.ExitCode();
}
