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
// (docs/bdo-transfer-cards.md). Each has a check of its own, as 30 % more
// of either is lost in the whole run's swing: the changed cards' details
// fetched alone against the same requests sent with Qt's network access
// alone, their replies parsed by Qt's JSON reader; the cards stored alone
// into an empty mirror against the bare replay of the store's statements.

#include "../tests/bdo/BdoDemoSandbox.h"
#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiKpoBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoBenchWorld.h"
#include "BdoCardSyncSteps.h"
#include "BdoHttpClient.h"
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
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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
// The run's parts alone, by processor time at load 24-47: the changed
// cards' details fetched against Qt's network access alone 1.08-1.23 (1.44
// and more with FetchChangedKpoDetails or FetchKpoDetails 30 % slower); the
// cards stored against the bare replay 1.15-1.19 (1.48 and more with
// StoreSyncedKpoCards, the batches' store or TFbQuery::Run 30 % slower).
constexpr double kDetailsBound = 1.33;
constexpr double kStoreBound = 1.33;
constexpr int kDetailsTurns = 5;
constexpr int kStoreTurns = 3;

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

// The sender's cards of 2024.
TKpoSearchParam SyncBenchParam()
{
    TKpoSearchParam param;
    param.Role = 0;
    param.UseDateRange = true;
    param.DateFrom = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    param.DateTo = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
    return param;
}

// The sandbox with the sender's cards, the program's services and settings
// as a synchronisation finds them; one run on a fresh mirror per call.
class TSyncRuns
{
public:
    explicit TSyncRuns(benchmark::State &state) : m_state(state)
    {
        if (!StartDemoSandbox(m_sandbox, m_dataFolder)) {
            state.SkipWithError("the sandbox does not listen");
            return;
        }
        m_sandbox.AddKpoCards(SyncBenchCards());
        MainServices().ShowInfo = [](const QString &) {};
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

        TKpoSearchParam param = SyncBenchParam();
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

// A run's place without the run: a fresh mirror, the demo place entered and
// a token, for the run's steps called one by one on the facade.
struct TSyncPlace
{
    std::unique_ptr<TBenchSession> session = std::make_unique<TBenchSession>(TDatabaseTemplate::UpgradedAsBuilt());
    TBdoApiKpoBF facade;
    TKpoSearchParam param = SyncBenchParam();
    QString token;
    // One patience with BDO's rate limit for the steps, as for a run.
    TBdoRateLimitRun rateLimit;

    TSyncPlace()
    {
        ClearCachedLists();
        EnterDemoBenchPlace();
        BdoAuthBFInstance().ForgetUser();
        token = BdoAuthBFInstance().GetContextToken();
        EnsureSyncProgress(param);
    }
    ~TSyncPlace()
    {
        WorkingContext() = TWorkingContext{};
        ClearCachedLists();
    }
    TSyncPlace(const TSyncPlace &) = delete;
    TSyncPlace &operator=(const TSyncPlace &) = delete;

    // The run's search: the cards whose details it fetches.
    TBdoApiKpoBF::TKpoSearchItems Search(benchmark::State &state)
    {
        TBdoApiKpoBF::TKpoSearchItems items;
        QString error;
        if (!facade.SearchKpoCards(param, token, items, error))
            state.SkipWithError("the search failed");
        facade.FilterKpoSearchResults(items, param);
        return items;
    }
};

// The same requests sent with Qt's network access alone, each reply's body
// parsed by Qt's JSON reader; the next request is out while a reply is read,
// as the client starts the next card's details ahead. The client's time as
// TimeClientRun takes it.
TRunTimes SendWithQtAlone(TBdoSandbox &sandbox, const QList<TSandboxRequest> &requests)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    const QByteArray origin = sandbox.BaseAddress().toUtf8();
    const auto send = [&](const TSandboxRequest &sent) {
        QNetworkRequest request(QUrl::fromEncoded(origin + sent.target));
        for (const QByteArray &name :
             {QByteArray("accept"), QByteArray("content-type"), QByteArray("authorization"), QByteArray("user-agent")})
            if (sent.headers.contains(name))
                request.setRawHeader(name, sent.headers.value(name));
        return sent.method == "GET" ? manager.get(request) : manager.sendCustomRequest(request, sent.method, sent.body);
    };
    double runMs = 0;
    return TimeClientRun(
        sandbox, nullptr,
        [&] {
            std::unique_ptr<QNetworkReply> ahead(requests.isEmpty() ? nullptr : send(requests.front()));
            for (qsizetype i = 0; i < requests.size(); ++i) {
                const std::unique_ptr<QNetworkReply> reply = std::move(ahead);
                if (i + 1 < requests.size())
                    ahead.reset(send(requests[i + 1]));
                if (!reply->isFinished()) {
                    QEventLoop wait;
                    QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
                    wait.exec();
                }
                benchmark::DoNotOptimize(QJsonDocument::fromJson(reply->readAll()));
            }
        },
        runMs);
}

// The changed cards' details fetched alone (the search made once, untimed;
// the mirror empty, so every card's) against the same requests sent and
// their replies parsed with Qt alone: the client's requests, replies read,
// cards made and log over Qt's network access.
void BM_DetailsAgainstQtAlone(benchmark::State &state)
{
    TSyncRuns runs(state);
    TBdoSandbox &sandbox = runs.Sandbox();
    TSyncPlace place;
    const TBdoApiKpoBF::TKpoSearchItems found = place.Search(state);
    // The cards in parts, a part a turn on each side: a burst of the
    // machine's load falls on both sides of a round alike.
    const std::size_t partCount = kDetailsTurns;
    std::vector<TBdoApiKpoBF::TKpoSearchItems> parts(partCount);
    for (std::size_t i = 0; i < found.size(); ++i)
        parts[i * partCount / found.size()].push_back(found[i]);
    std::vector<QList<TSandboxRequest>> requests(partCount);
    std::size_t fetched = 0, sent = 0;
    const auto fetch = [&] {
        const TBdoApiKpoBF::TKpoSearchItems &items = parts[fetched++ % partCount];
        TBdoApiKpoBF::TKpoDetailsList details;
        int failures = 0;
        double runMs = 0;
        sandbox.ClearRequests();
        const TRunTimes times = TimeClientRun(
            sandbox, nullptr,
            [&] { failures = place.facade.FetchChangedKpoDetails(items, place.param, place.token, details); }, runMs);
        if (failures > 0 || details.size() != items.size())
            state.SkipWithError("not every card's details were read");
        return times;
    };
    for (QList<TSandboxRequest> &partRequests : requests) {
        fetch();
        partRequests = sandbox.Requests();
    }
    RunPairedRounds(
        state, fetch,
        [&] {
            sandbox.ClearRequests();
            return SendWithQtAlone(sandbox, requests[sent++ % partCount]);
        },
        kDetailsTurns);
    state.counters["cards"] = double(found.size());
}

// The fetched cards stored alone into an empty mirror (their beans made
// untimed on a fresh copy each round) against the bare replay of the store's
// statements on a fresh copy (ClientReplay.h): the store's look-ups, beans,
// batches and the program's queries over the engine's work.
void BM_StoreAgainstReplay(benchmark::State &state)
{
    TSyncRuns runs(state);
    TBdoSandbox &sandbox = runs.Sandbox();
    TBdoApiKpoBF::TKpoDetailsList details;
    {
        TSyncPlace place;
        const TBdoApiKpoBF::TKpoSearchItems items = place.Search(state);
        place.facade.FetchChangedKpoDetails(items, place.param, place.token, details);
    }
    TClientRecording recording;
    const auto store = [&](bool record) {
        TSyncPlace place;
        const TBdoKpoList beans = place.facade.KpoBeansFromDetails(details, place.param);
        TKpoSearchResult result;
        const auto work = [&] { place.facade.StoreSyncedKpoCards(beans, place.param, result, place.token); };
        double runMs = 0;
        const TRunTimes times = TimeClientRun(
            sandbox, nullptr,
            [&] {
                if (record)
                    recording.statements = RecordStatements(work);
                else
                    work();
            },
            runMs);
        if (result.Added != kSyncCards)
            state.SkipWithError("not every card was stored");
        return times;
    };
    store(true);
    RunPairedRounds(
        state, [&] { return store(false); },
        [&] { return ReplayClientRun(TDatabaseTemplate::UpgradedAsBuilt(), recording); }, kStoreTurns);
    state.counters["statements"] = double(recording.statements.size());
}

BENCHMARK(BM_DetailsAgainstQtAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
BENCHMARK(BM_StoreAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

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
    bounds.CheckRatio("  the changed cards' details fetched, against Qt's network access alone [ratio]",
                      "BM_DetailsAgainstQtAlone", kDetailsBound);
    bounds.CheckRatio("  the cards stored, against the bare replay of their statements [ratio]",
                      "BM_StoreAgainstReplay", kStoreBound);
    return bounds.ExitCode();
}
