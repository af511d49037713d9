// Transfer cards stored into the local mirror one by one through the facade's
// store, each in a transaction of its own as a synchronisation stores them,
// on the embedded engine, against the bare client replaying the statements
// the store sent (StatementReplay.h), each card in a transaction of its own.
// Both sides store the next cards of a round on a copy of their own, in turns;
// the bound holds the median of the rounds' ratios of wall times:
// - 5 000 cards on a copy with forced writes off (the engine's work): at most
//   1.25 times the replay (measured 0.83-1.00);
// - 300 cards on a copy with the supplied file's settings (forced writes on,
//   every commit waits for the disk): at most 1.25 times, so that a second
//   synced write per card shows;
// - 5 000 cards with forced writes off, the store's statements alone timed
//   on both sides (each card's write begun and committed untimed): a slower
//   insert is a third of a card's whole store, which the commit outweighs.

#include "BdoKpoBFUnit.h"
#include "BdoKpoDBUnit.h"
#include "BeansBdo.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "ProgramStartSettings.h"
#include "ReplayedStores.h"
#include "SampleDepartment.h"
#include "ShippedDatabase.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCards = 5000;
constexpr int kRounds = 10;
constexpr int kShippedCards = 300;
constexpr int kShippedRounds = 15;
// About 1.25 times the figures (1.00 / 0.99, 15 Dec 2026, cores 6-7 under load).
constexpr double kBound = 1.25;
constexpr double kShippedBound = 1.25;
// By processor time 1.05-1.23 at load 38-42 (the engine's own threads work
// beside the stores), 1.33-1.36 with a store 30 % slower on a quiet machine.
constexpr double kStatementsBound = 1.28;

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

enum class TTimed { WholeStore, Statements };

void StoreCards(benchmark::State &state, const TDatabaseTemplate &source, int count, TTimed timed)
{
    TWasteCodePtr wasteCode;
    TReplayedStores stores;
    stores.enter = [&] {
        EnterSampleDepartment();
        wasteCode = FirstWasteCode();
    };
    if (timed == TTimed::WholeStore) {
        stores.store = [&](int n) {
            const TBdoKpoPtr card = SampleCard(n, wasteCode);
            return [card] { ServiceInstance<TBdoKpoBF>()->StoreBdoKpo(card); };
        };
    } else {
        // What the facade runs inside its write.
        stores.store = [&](int n) {
            const TBdoKpoPtr card = SampleCard(n, wasteCode);
            return [card] { TBdoKpoDB().StoreBdoKpo(card); };
        };
        stores.write = [](const std::function<void()> &body) { RunWritePassingErrors(body); };
    }
    stores.holds = [](int stored) {
        return FirstInteger(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_kpo")")) >= stored;
    };
    RunReplayedStores(state, source, count, stores);
    WorkingContext() = TWorkingContext{};
}

void BM_StoreCards(benchmark::State &state)
{
    StoreCards(state, TDatabaseTemplate::UpgradedAsBuilt(), kCards, TTimed::WholeStore);
}

void BM_StoreCardsShipped(benchmark::State &state)
{
    StoreCards(state, UpgradedDatabaseAsShipped(), kShippedCards, TTimed::WholeStore);
}

void BM_StoreStatements(benchmark::State &state)
{
    StoreCards(state, TDatabaseTemplate::UpgradedAsBuilt(), kCards, TTimed::Statements);
}

BENCHMARK(BM_StoreCards)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRounds);
BENCHMARK(BM_StoreCardsShipped)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kShippedRounds);
// More rounds: the engine's own threads work beside the statements, by
// turns more on one side, and swing a round's processor time.
BENCHMARK(BM_StoreStatements)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2 * kRounds + 1);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("5 000 cards stored one by one, forced writes off [ratio]", "BM_StoreCards", kBound);
    bounds.CheckWallRatio("300 cards stored one by one, forced writes on [ratio]", "BM_StoreCardsShipped",
                          kShippedBound);
    bounds.CheckRatio("5 000 cards' statements, forced writes off [ratio]", "BM_StoreStatements", kStatementsBound);
    return bounds.ExitCode();
}
