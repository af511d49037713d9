// The weighbridge synchronisation's import on the embedded engine: 50 000 new
// weighings handed over as the weighbridge reader builds them, stored through
// the data-access object into a fresh copy of the database as shipped; at
// least 2 000 weighings a second (the program exits with 1 when it is
// slower). The import is one write, so the shipped file's forced writes cost
// one synced commit, not one per weighing.

#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWeighings = 50000;
constexpr double kWeighingsPerSecond = 2000;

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

void BM_ImportWeighings(benchmark::State &state)
{
    double wallMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<TBenchSession>(TDatabaseTemplate::Upgraded());
        auto dao = std::make_unique<TDataDaoImplIBX>(UpdateQuery());
        const TWeightList weighings = WeighbridgeWeighings();
        const std::vector<int> unfinished = dao->GetUnfinishedWeightIds();
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        dao->ImportExternalWeights(weighings, unfinished);
        wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        state.PauseTiming();
        if (dao->GetMaxExternalWeightId() != kWeighings)
            state.SkipWithError("not every weighing was stored");
        dao.reset();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["wall_ms"] = wallMs;
}

BENCHMARK(BM_ImportWeighings)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    benchmark::Initialize(&argc, argv);
    TBenchBounds bounds;
    benchmark::RunSpecifiedBenchmarks(&bounds);
    benchmark::Shutdown();

    const double imported = bounds.Milliseconds("BM_ImportWeighings");
    bounds.CheckAtMost("50 000 weighings imported [ms per 1 000]", imported / (kWeighings / 1000.0),
                       1000.0 * 1000.0 / kWeighingsPerSecond);
    const double wall = bounds.Counter("BM_ImportWeighings", "wall_ms");
    if (!std::isnan(wall))
        std::printf("info   the same run by the wall clock: %.0f ms, %.0f weighings a second\n", wall,
                    kWeighings / (wall / 1000.0));
    return bounds.ExitCode();
}
