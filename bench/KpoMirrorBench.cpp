// Transfer cards stored into the local mirror one by one through the facade's
// store, each in a transaction of its own as a synchronisation stores them,
// on the embedded engine, against the bare client replaying the statements
// the store sent (StatementReplay.h), each card in a transaction of its own.
// Both sides store the next cards of a round on a copy of their own, in turns;
// the bound holds the median of the rounds' ratios of wall times:
// - 5 000 cards on a copy with forced writes off (the engine's work): at most
//   1.3 times the replay (measured 0.83-0.98);
// - 300 cards on a copy with the supplied file's settings (forced writes on,
//   every commit waits for the disk): at most 1.3 times, so that a second
//   synced write per card shows.

#include "BdoKpoBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "ShippedDatabase.h"
#include "StatementReplay.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCards = 5000;
constexpr int kRounds = 10;
constexpr int kShippedCards = 300;
constexpr int kShippedRounds = 15;
constexpr double kBound = 1.3;
constexpr double kShippedBound = 1.3;

int FirstId(const QString &sql)
{
    TPooledQuery q;
    q->SetSQL(sql);
    q->Open();
    return q->Fields(0).AsInteger();
}

// A card as a synchronisation stores it: every text and date of BDO filled.
TBdoKpoPtr SampleCard(int n, const TWasteCodePtr &wasteCode)
{
    auto card = std::make_shared<TBdoKpo>();
    const TWorkingContext &context = WorkingContext();
    card->company = context.CurrentCompany;
    card->department = context.CurrentDepartment;
    card->period = context.CurrentPeriod;
    card->wastecode = wasteCode;
    card->role = n % 3;
    card->status = 1 + n % 7;
    card->version = 2;
    card->number = QStringLiteral("KPO/%1/2024").arg(n, 8, 10, QLatin1Char('0'));
    card->bdo_id = QStringLiteral("3f2c6a10-%1-4000-8000-0000000000aa").arg(n, 4, 16, QLatin1Char('0'));
    card->mass = 1.0 + n % 100 / 10.0;
    card->corrected_mass = card->mass;
    const QDateTime planned(QDate(2024, 1 + n % 12, 1 + n % 28), QTime(8, 0));
    card->planned_date = planned;
    card->transport_date = planned.addSecs(3600);
    card->accepted_date = planned.addDays(1);
    card->last_modification_time = planned.addDays(1);
    card->sender_company_id = QStringLiteral("c6d2f1b0-0000-4000-8000-000000000001");
    card->receiver_company_id = QStringLiteral("c6d2f1b0-0000-4000-8000-000000000002");
    card->carrier_company_id = card->receiver_company_id;
    card->car_number = QStringLiteral("PO 12345");
    card->remarks = QStringLiteral("Odpad przekazany zgodnie z umową");
    card->acceptance_user = QStringLiteral("Jan Kowalski");
    return card;
}

// The working context of the sample department in 2024, on the open session.
TWasteCodePtr EnterSampleDepartment()
{
    auto company = std::make_shared<TCompany>();
    company->Id = 199998;
    auto department = std::make_shared<TDepartment>();
    department->Id = 199999;
    auto period = std::make_shared<TPeriod>();
    period->Id = FirstId(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='2024')"));
    WorkingContext() = TWorkingContext{company, department, period, 0};
    auto wasteCode = std::make_shared<TWasteCode>();
    wasteCode->Id = FirstId(QStringLiteral(R"(SELECT FIRST 1 "id" FROM "wastecode" ORDER BY "id")"));
    return wasteCode;
}

void StoreCards(benchmark::State &state, const TDatabaseTemplate &source, int count)
{
    const int perRound = count / int(state.max_iterations);
    // What the store sends for each card, recorded on a copy of its own:
    // card n's statements are [starts[n], starts[n + 1]).
    TRecording recording;
    std::vector<std::size_t> starts;
    {
        TBenchSession scratch(source);
        const TWasteCodePtr wasteCode = EnterSampleDepartment();
        TBdoKpoBF &facade = *ServiceInstance<TBdoKpoBF>();
        for (int n = 0; n < count; ++n) {
            const TBdoKpoPtr card = SampleCard(n, wasteCode);
            starts.push_back(recording.size());
            for (TRecordedStatement &statement : RecordStatements([&] { facade.StoreBdoKpo(card); }))
                recording.push_back(std::move(statement));
        }
        starts.push_back(recording.size());
        WorkingContext() = TWorkingContext{};
    }
    TBareSession bare(source);
    TStatementReplay replay(bare.connection, recording);

    TBenchSession session(source);
    const TWasteCodePtr wasteCode = EnterSampleDepartment();
    TBdoKpoBF &facade = *ServiceInstance<TBdoKpoBF>();
    int stored = 0, replayed = 0;
    RunPairedRounds(
        state,
        [&] {
            TBdoKpoList cards;
            for (int n = 0; n < perRound; ++n)
                cards.push_back(SampleCard(stored + n, wasteCode));
            stored += perRound;
            return TimeRun([&] {
                for (const TBdoKpoPtr &card : cards)
                    facade.StoreBdoKpo(card);
            });
        },
        [&] {
            const int first = replayed;
            replayed += perRound;
            return TimeRun([&] {
                for (int n = first; n < replayed; ++n) {
                    replay.Begin();
                    replay.Run(starts[std::size_t(n)], starts[std::size_t(n) + 1]);
                    replay.Commit();
                }
            });
        });
    if (FirstId(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_kpo")")) < stored)
        state.SkipWithError("the mirror does not hold every card");
    WorkingContext() = TWorkingContext{};
}

void BM_StoreCards(benchmark::State &state)
{
    StoreCards(state, TDatabaseTemplate::Upgraded(), kCards);
}

void BM_StoreCardsShipped(benchmark::State &state)
{
    StoreCards(state, UpgradedDatabaseAsShipped(), kShippedCards);
}

BENCHMARK(BM_StoreCards)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
BENCHMARK(BM_StoreCardsShipped)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kShippedRounds);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("5 000 cards stored one by one, forced writes off [ratio]", "BM_StoreCards", kBound);
    bounds.CheckRatio("300 cards stored one by one, forced writes on [ratio]", "BM_StoreCardsShipped", kShippedBound);
    return bounds.ExitCode();
}
