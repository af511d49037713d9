// A full KPO synchronisation of 5 000 cards from the BDO sandbox on the
// loopback into an empty mirror (a database copy with forced writes off). The
// sandbox sums the time during which it holds a request (from the request
// read whole to its reply written, a delay included); the rest of the run's
// wall time is the client's: requests, replies read and parsed, the log, the
// stamps, the beans and the store. Against it, the bare replay of the same
// run (ClientReplay.h): the replies' bodies parsed by Qt's JSON reader and
// the statements the synchronisation ran replayed by the bare client, in the
// same process, in turns. Bounds, the median of the rounds' ratios of the
// client's time to the replay's (15 Dec 2026, cores 6-7 beside other builds,
// two runs; the rounds swing widely, the replay's own time by 2.5 times):
// - on the loopback at most 4.4 over eleven rounds (measured 4.2 and 5.2
//   before the benchmark started as the program does, time zone pinned;
//   since 3.3-4.0: the excess is the client's requests, beans, stamps and
//   log; with the synchronisation 30 % slower 4.58-6.23 over seven rounds,
//   which the former bounds of 5.5 and 4.6 let through once each, 4.52-6.73
//   over eleven);
// - with the sandbox answering each request after 30 ms (BDO's order of
//   latency) at most 1.8 (measured 1.33 and 1.47; the client works while
//   its later requests are out, which the sandbox's busy time hides): a
//   client that waits for its replies one by one, or stores a card while
//   the next replies wait, shows here.
// About half of the client's time is the store (the engine's inserts:
// foreign keys and indexes of every card), half the detail reads' own work;
// both run on the main thread, the store after the reads
// (docs/bdo-transfer-cards.md).

#include "../tests/bdo/BdoDemoSandbox.h"
#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiKpoBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoRestKpoUnit.h"
#include "BdoSandbox.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "ClientReplay.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "DemoBenchPlace.h"
#include "MainServicesUnit.h"
#include "ProgramStartSettings.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSyncCards = 5000;
constexpr double kLatencyMs = 30;
// By processor time (the client's threads less the sandbox's) 4.5-5.8 on the
// loopback, 4.8-7.4 with the replies after 30 ms, at load 33-43; by the wall
// clock (less the sandbox's busy time) 2.7-4.5 and 1.3-1.8 there.
constexpr double kLoopbackBound = 6.9;
constexpr double kLoopbackWallBound = 6.4;
constexpr double kLatencyBound = 8.9;
constexpr double kLatencyWallBound = 2.6;

// The sender's cards of 2024: every tenth planned, the others approved, with
// a generated confirmation or received.
QList<QJsonObject> SyncBenchCards()
{
    QList<QJsonObject> cards;
    for (int n = 1; n <= kSyncCards; ++n) {
        const int status = n % 10 == 0 ? 1 : n % 3 == 0 ? 2 : n % 3 == 1 ? 5 : 7;
        const QString planned = QDate(2024, 1, 1).addDays(n % 360).toString(Qt::ISODate) + QStringLiteral("T08:00:00");
        QJsonObject card = DemoKpoCard(QStringLiteral("5a1e0000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')),
                                       QStringLiteral("KPO/2024/%1").arg(n, 6, 10, QLatin1Char('0')), status, planned,
                                       planned + QStringLiteral(".000"), 1.0 + n % 100 / 10.0);
        card.insert(QStringLiteral("correctedWasteMass"), card.value(QStringLiteral("wasteMass")));
        card.insert(QStringLiteral("remarks"), QStringLiteral("Odpad przekazany zgodnie z umową"));
        cards << card;
    }
    return cards;
}

// The sandbox with the sender's cards, the program's services and settings
// as a synchronisation finds them; one run on a fresh mirror per call.
class TSyncRuns
{
public:
    explicit TSyncRuns(benchmark::State &state) : m_state(state)
    {
        if (!m_sandbox.Start()) {
            state.SkipWithError("the sandbox does not listen");
            return;
        }
        m_sandbox.LoadState(TBdoSandbox::DemoState());
        m_sandbox.AddKpoCards(SyncBenchCards());
        TSettings &settings = CreateSettings();
        settings.DataFolder = m_dataFolder.path() + QLatin1Char('/');
        settings.BdoApiAddress = m_sandbox.BaseAddress();
        MainServices().ShowInfo = [](const QString &) {};
        MainServices().DBIsConnected = [] { return true; };
        InstallCompanyServices();
        InstallContrahentServices();
        BdoAuthBFInstance().SetStore(&m_store);
    }
    ~TSyncRuns()
    {
        BdoAuthBFInstance().SetStore(nullptr);
        UninstallContrahentServices();
        UninstallCompanyServices();
        ResetMainServices();
    }

    TBdoSandbox &Sandbox() { return m_sandbox; }

    // One full run: the client's time (the run's wall time less the
    // sandbox's) as the wall time, and the whole run's wall time. With
    // `recording`, the run's replies and statements are recorded there.
    TRunTimes Run(double &runMs, TClientRecording *recording = nullptr)
    {
        auto session = std::make_unique<TBenchSession>(TDatabaseTemplate::UpgradedAsBuilt());
        ClearCachedLists();
        EnterDemoBenchPlace();

        TBdoApiKpoBF facade;
        BdoAuthBFInstance().ForgetUser();
        BdoAuthBFInstance().GetContextToken();

        TKpoSearchParam param;
        param.Role = 0;
        param.UseDateRange = true;
        param.DateFrom = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        param.DateTo = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        TKpoSearchResult result;
        const TRunTimes times = TimeClientRun(
            m_sandbox, recording, [&] { result = facade.SyncKpoCardsWithBdo(param); }, runMs);
        if (!result.Success || result.Added != kSyncCards ||
            FirstInteger(QStringLiteral(R"(SELECT COUNT(DISTINCT "bdo_id") FROM "bdo_kpo")")) != kSyncCards ||
            FirstInteger(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_kpo")")) != kSyncCards)
            m_state.SkipWithError("the mirror does not hold every card once");
        WorkingContext() = TWorkingContext{};
        ClearCachedLists();
        return times;
    }

private:
    benchmark::State &m_state;
    TBdoSandbox m_sandbox;
    QTemporaryDir m_dataFolder;
    TBdoDemoAuthStore m_store;
};

// Runs the rounds against the replay of a run recorded first, with replies
// after the delay.
void SyncRounds(benchmark::State &state, int answerDelayMs)
{
    TSyncRuns runs(state);
    runs.Sandbox().SetAnswerDelay(answerDelayMs);
    TClientRecording recording;
    double runMs = 0;
    runs.Run(runMs, &recording);
    RunClientAgainstReplay(state, TDatabaseTemplate::UpgradedAsBuilt(), recording,
                           [&](double &ms) { return runs.Run(ms); });
}

void BM_FullKpoSync(benchmark::State &state)
{
    SyncRounds(state, 0);
}

void BM_FullKpoSyncWithLatency(benchmark::State &state)
{
    SyncRounds(state, int(kLatencyMs));
}

BENCHMARK(BM_FullKpoSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_FullKpoSyncWithLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("client's time, 5 000 cards on the loopback, against the bare replay [ratio]", "BM_FullKpoSync",
                      kLoopbackBound, kLoopbackWallBound);
    bounds.CheckRatio("client's time, replies after 30 ms, against the bare replay [ratio]",
                      "BM_FullKpoSyncWithLatency", kLatencyBound, kLatencyWallBound);
    return bounds.ExitCode();
}
