// Opening a KPO list by status of 10 000 cards (frame 449, the sender's
// transported cards): the mirror read through the facade, the grid filled
// and the "Suma" row totalled, against the bare client fetching the same rows
// of the same table into a bare table model (BareGrid.h) whose mass columns
// are totalled from their texts: none of the program's code. At most
// 1.27 times that (measured 1.08-1.13 since the benchmark starts as the
// program does, time zone pinned, 1.59-1.63 before; the list's read or reset
// 30 % slower: 1.42-1.45), by the wall clock, the
// two in turns, the median of the rounds' ratios (the program exits with 1
// when it misses).

#include "BareGrid.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoStatusListUnits.h"
#include "BeanEditUnit.h"
#include "BeanGridUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "SampleDepartment.h"
#include "StatementReplay.h"
#include "TestDatabase.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCards = 10000;
constexpr double kOpenBound = 1.27;
// The cards' read against the replay of its statements: 1.35 (the beans made
// of the rows against the rows decoded), 1.78 with the read 30 % slower.
constexpr double kCardListBound = 1.55;
// The read's statements through the program's query against the bare
// replay, three turns a round: their runs and their rows' fetch.
constexpr int kQueryTurns = 3;
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;

// The sender's transported cards of 2024, every text and date filled.
void StoreCards()
{
    const TWasteCodePtr wasteCode = FirstWasteCode();
    const TWorkingContext &context = WorkingContext();
    TBdoKpoList cards;
    for (int n = 0; n < kCards; ++n) {
        auto card = std::make_shared<TBdoKpo>();
        card->company = context.CurrentCompany;
        card->department = context.CurrentDepartment;
        card->period = context.CurrentPeriod;
        card->wastecode = wasteCode;
        card->status = 4;
        card->version = 2;
        card->number = QStringLiteral("KPO/%1/2024").arg(n, 8, 10, QLatin1Char('0'));
        card->bdo_id = QStringLiteral("3f2c6a10-%1-4000-8000-0000000000aa").arg(n, 4, 16, QLatin1Char('0'));
        card->mass = 1.0 + n % 100 / 10.0;
        card->corrected_mass = card->mass - 0.1;
        const QDateTime planned(QDate(2024, 1 + n % 12, 1 + n % 28), QTime(8, 0).addSecs(n % 3600));
        card->planned_date = planned;
        card->transport_date = planned.addSecs(3600);
        card->accepted_date = planned.addDays(1);
        card->car_number = QStringLiteral("PO %1").arg(n % 500);
        card->additional_info = QStringLiteral("Odbiór z placu %1").arg(n % 7);
        cards.push_back(card);
    }
    ServiceInstance<TBdoKpoBF>()->StoreBdoKpoCards(cards);
}

struct TBench
{
    std::unique_ptr<TBenchSession> session;
    std::unique_ptr<TBdoKpoTransportedListFrame> list;
};

TBench &Bench()
{
    static TBench bench;
    return bench;
}

// The bare client: the same rows of the table, every column decoded, in the
// engine's order (the list orders its cards after the read, not the engine).
std::vector<std::vector<QVariant>> RawFetch()
{
    const TWorkingContext &context = WorkingContext();
    return FetchDecodedValues(*Bench().session->connection,
                              QStringLiteral(R"(SELECT * FROM "bdo_kpo" WHERE "department_id"=%1 AND "period_id"=%2 )"
                                             R"(AND "deleted"=0 AND "role"=0 AND "status"=4)")
                                  .arg(context.CurrentDepartment->Id)
                                  .arg(context.CurrentPeriod->Id)
                                  .toUtf8());
}

// The list opened against the bare fetch and fill, in turns.
void BM_OpenList(benchmark::State &state)
{
    TBdoKpoTransportedListFrame &list = *Bench().list;
    TBareGridModel grid;
    RunPairedRounds(
        state,
        [&] {
            const TRunTimes times = TimeRun([&] {
                list.ResetFrame();
                TBeanGridModel &model = *list.BeanGrid->Model;
                benchmark::DoNotOptimize(model.SumText(10));
                benchmark::DoNotOptimize(model.SumText(11));
            });
            if (list.BeanGrid->Model->ShownCount() != kCards)
                state.SkipWithError("the list does not show every card");
            return times;
        },
        [&] {
            std::size_t rows = 0;
            const TRunTimes times = TimeRun([&] {
                std::vector<std::vector<QVariant>> fetched = RawFetch();
                rows = fetched.size();
                const int columns = fetched.empty() ? 0 : int(fetched.front().size());
                grid.SetRows(std::move(fetched), columns);
                benchmark::DoNotOptimize(grid.SumOfFractions());
            });
            if (rows != kCards)
                state.SkipWithError("the bare fetch does not read every card");
            return times;
        });
}

BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The list's cards read alone, against the bare client replaying the
// statements they send (their rows decoded): the read is most of the
// opening, whose rounds swing too much to tell it 30 % slower every time.
void BM_CardList(benchmark::State &state)
{
    TBdoKpoBF &kpo = *ServiceInstance<TBdoKpoBF>();
    std::size_t listed = 0;
    const auto list = [&] { listed = kpo.ListBdoKpo(0, 4, 0).size(); };
    RunReadAgainstReplay(state, *Bench().session->connection, list, 3);
    if (listed != std::size_t(kCards))
        state.SkipWithError("the list's cards were not all read");
}

BENCHMARK(BM_CardList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The opening's statements run again through the program's query against the
// bare replay (QueryReplay.h): the query's fetch is half the opening.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    RunQueryAgainstReplay(
        state, *Bench().session->connection, [] { Bench().list->ResetFrame(); }, kQueryTurns);
}

BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBench &bench = Bench();
    bench.session = std::make_unique<TBenchSession>(TDatabaseTemplate::UpgradedAsBuilt());
    EnterSampleDepartment();
    StoreCards();
    bench.list = std::make_unique<TBdoKpoTransportedListFrame>();
    bench.list->SetRole(0);
    SetupFrame(*bench.list);
    bench.list->resize(1300, 700);

    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("KPO list of 10 000 cards opened / bare fetch and grid fill [ratio]", "BM_OpenList", kOpenBound);
    bounds.CheckRatio("  its cards read / the replay of their statements [ratio]", "BM_CardList", kCardListBound);
    CheckQueryRatios(bounds, "the list's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    bench.list.reset();
    WorkingContext() = TWorkingContext{};
    bench.session.reset();
    return bounds.ExitCode();
}
