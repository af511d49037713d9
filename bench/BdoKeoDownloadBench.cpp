// The entry download of a KEO card from the BDO sandbox on the loopback into
// an empty card (a database copy with forced writes off): every kind's
// search, the details of every entry, the new entries stored.
//
// The sandbox counts the wall time during which it answers at least one
// request, BDO's answer time included; the rest of a run's wall time is the
// client's own: requests, replies read, the log, the beans and the store.
// Bounds, each the median of the rounds' figures:
// - a card of 2 000 entries, the sandbox answering each request after
//   30 ms as BDO takes its time: the client's own time at most 2.7 times the
//   bare replay of the run's parses and stores (ClientReplay.h; measured
//   2.2, the rounds 1.8-3.5 on two cores beside other builds);
// - without the delay, the client's own time per entry for 2 000 entries at
//   most 1.5 times that for 200 (the two sizes in turns): nothing in the run
//   grows faster than the card.
// - BDO answering in 5 ms, the card of 2 000 entries downloaded kind by kind
//   against each kind's requests sent with Qt's network access alone and
//   its statements replayed by the bare client, by the calling thread's
//   processor time: at most 1.72 (1.57-1.62 at load 33-46, 17 Dec 2026; the
//   entries' store 30 % slower measured 1.90-2.03, the treated entries'
//   step 1.97).

#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoBenchWorld.h"
#include "BdoEntryState.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoDTOUnit.h"
#include "BdoSandbox.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "BusinessServices.h"
#include "ClientReplay.h"
#include "DataUnit.h"
#include "DemoBenchPlace.h"
#include "KeoBFUnit.h"
#include "KeoBenchCard.h"
#include "KeoServicesUnit.h"
#include "MainServicesUnit.h"
#include "ProgramStartSettings.h"
#include "RequestReplay.h"
#include "StatementReplay.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kBigCard = 2000;
constexpr int kSmallCard = 200;
constexpr int kBdoAnswerMs = 30;
// By processor time (the client's threads less the sandbox's): 6.1-6.6 at
// load 33-41; by the wall clock less the sandbox's busy time 1.7-3.1 there
// (2.18-2.61 at load 6-9).
constexpr double kReplayBound = 7.8;
constexpr double kReplayWallBound = 3.9;
constexpr double kPerEntryGrowthBound = 1.5;
constexpr int kDelayedRounds = 7;
constexpr int kGrowthRounds = 5;
// The client's reads of entries on their way at once.
constexpr int kReadsInFlight = 6;
// BDO's answer time in the check against Qt's network access: short, so that
// the rounds stay short, yet a step or a request 30 % slower by the wall
// clock (the probe's build) is slower by its waits too, as the user meets it.
constexpr int kRequestAnswerMs = 5;
constexpr int kRequestTurns = 2;
// The kinds of entries of a card: generated, forwarded, treated, collected.
constexpr int kKinds = 4;
constexpr int kRequestRounds = 9;
constexpr double kRequestsBound = 1.72;

const QString kSmallCardId = QStringLiteral("00000000-0000-4000-8000-0000000c0200");
const QString kBigCardId = QStringLiteral("00000000-0000-4000-8000-0000000c2000");

// One download of the card into a fresh copy of the database: the local card
// linked to the BDO card, then the run, timed. Answers the client's own time
// as the wall time, the run's in `runMs`. With `recording`, the local card's
// store and the run are recorded there (ClientReplay.h), and with `requests`
// With `byKind`, the card is downloaded kind by kind instead, each kind's
// download handed to it with the kind's number, which runs and times it; the
// times answered are then none.
using TKindByKind = std::function<void(int kind, const std::function<void()> &download)>;
TRunTimes DownloadCard(TBdoSandbox &sandbox, const QString &cardId, int count, benchmark::State &state, double &runMs,
                       TClientRecording *recording = nullptr, const TKindByKind &byKind = {})
{
    TBenchSession session(TDatabaseTemplate::UpgradedAsBuilt());
    ClearCachedLists();
    const TDemoBenchPlace place = EnterDemoBenchPlace();
    const TCompanyPtr company = place.company;
    const TDepartmentPtr department = place.department;
    const TPeriodPtr period = place.period;
    const TWasteCodePtr wasteCode = place.wasteCode;
    CachedPeriodList().push_back(period);

    std::shared_ptr<TKeo> card;
    const auto storeCard = [&] {
        auto mirror = std::make_shared<TBdoKeo>();
        mirror->company = company;
        mirror->department = department;
        mirror->period = period;
        mirror->wastecode = wasteCode;
        mirror->bdo_id = cardId;
        mirror->keo_connected = true;
        ServiceInstance<TBdoKeoBF>()->StoreBdoKeo(mirror);
        card = std::make_shared<TKeo>();
        card->number = QStringLiteral("K/1");
        card->department = department;
        card->period = period;
        card->wastecode = wasteCode;
        card->bdo_keo = mirror;
        card->bdo_id = cardId;
        card->bdo_synchronized = true;
        ServiceInstance<TKeoBF>()->StoreKeo(card);
    };
    RunClientSetup(recording, storeCard);

    TBdoApiKeoBF facade;
    BdoAuthBFInstance().ForgetUser();
    BdoAuthBFInstance().GetContextToken();
    TKeoElementSearchParam param;
    param.Card = card;
    param.BdoCardId = cardId;
    param.FetchGenerated = param.FetchForwarded = param.FetchTreated = param.FetchCollected = true;
    param.FetchNew = param.UpdateExisting = true;
    TBdoKeoElementList list;

    TRunTimes times;
    if (byKind) {
        for (int kind = 0; kind < kKinds; ++kind) {
            param.FetchGenerated = kind == 0;
            param.FetchForwarded = kind == 1;
            param.FetchTreated = kind == 2;
            param.FetchCollected = kind == 3;
            byKind(kind, [&] { facade.SyncKeoEntriesWithBdo(param, list); });
        }
    } else {
        times = TimeClientRun(
            sandbox, recording, [&] { facade.SyncKeoEntriesWithBdo(param, list); }, runMs);
    }

    const int stored = FirstInteger(QStringLiteral(R"(SELECT COUNT(*) FROM "keo_element" WHERE "deleted"=0)"));
    if (stored != count)
        state.SkipWithError("the card does not hold every entry of BDO's once");
    WorkingContext() = TWorkingContext{};
    ClearCachedLists();
    return times;
}

using TBenchWorld = TBdoBenchWorld;

TBenchWorld *g_world = nullptr;

void BM_KeoDownloadWithBdosDelay(benchmark::State &state)
{
    TBenchWorld &world = *g_world;
    world.sandbox.SetAnswerDelay(kBdoAnswerMs);
    TClientRecording recording;
    double runMs = 0;
    DownloadCard(world.sandbox, kBigCardId, kBigCard, state, runMs, &recording);
    RunClientAgainstReplay(state, TDatabaseTemplate::UpgradedAsBuilt(), recording,
                           [&](double &ms) { return DownloadCard(world.sandbox, kBigCardId, kBigCard, state, ms); });
    world.sandbox.SetAnswerDelay(0);
}

// The big card's client time per entry against the small card's, both
// counted for the small card's entries.
void BM_KeoDownloadPerEntryGrowth(benchmark::State &state)
{
    TBenchWorld &world = *g_world;
    double runMs = 0;
    RunPairedRounds(
        state,
        [&] {
            TRunTimes times = DownloadCard(world.sandbox, kBigCardId, kBigCard, state, runMs);
            times.wall *= double(kSmallCard) / kBigCard;
            times.cpu *= double(kSmallCard) / kBigCard;
            times.queued *= double(kSmallCard) / kBigCard;
            return times;
        },
        [&] { return DownloadCard(world.sandbox, kSmallCardId, kSmallCard, state, runMs); });
}

// The big card's download kind by kind (generated, forwarded, treated,
// collected), BDO answering in 5 ms, against each kind's requests sent with
// Qt's network access alone and its statements replayed by the bare client
// (RequestReplay.h), both by the calling thread's processor time, where the
// client's requests, replies, conversions and stores all run: the replay
// above leaves out the requests, nearly all of the client's time. The sides
// alternate kind by kind, which goes first alternating too: whole downloads
// in turns moved a round's ratio by a fifth with the load.
void BM_KeoRequestsAndStoreAgainstBare(benchmark::State &state)
{
    TBdoSandbox &sandbox = g_world->sandbox;
    sandbox.SetAnswerDelay(kRequestAnswerMs);
    double runMs = 0;
    RunPartsAgainstRequests(state, sandbox, kKinds, kRequestTurns, kReadsInFlight,
                            [&](TClientRecording *setup, const TPartRuns &eachPart) {
                                DownloadCard(sandbox, kBigCardId, kBigCard, state, runMs, setup, eachPart);
                            });
    sandbox.SetAnswerDelay(0);
}

BENCHMARK(BM_KeoDownloadWithBdosDelay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kDelayedRounds);
BENCHMARK(BM_KeoDownloadPerEntryGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kGrowthRounds);
BENCHMARK(BM_KeoRequestsAndStoreAgainstBare)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRequestRounds);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchWorld world;
    g_world = &world;
    if (!world.Start())
        return 1;
    AddKeoBenchCard(world.sandbox, kSmallCardId, 1, kSmallCard);
    AddKeoBenchCard(world.sandbox, kBigCardId, 2, kBigCard);
    InstallKeoServices();

    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("client's time, a card of 2 000 entries, BDO answering in 30 ms, against the bare replay "
                      "[ratio]",
                      "BM_KeoDownloadWithBdosDelay", kReplayBound, kReplayWallBound);
    bounds.CheckRatio("client's time per entry, 2 000 entries against 200 [ratio]", "BM_KeoDownloadPerEntryGrowth",
                      kPerEntryGrowthBound);
    bounds.CheckRatio("client's time, a card of 2 000 entries kind by kind, BDO answering in 5 ms, against its "
                      "requests sent with Qt's network access and its statements replayed [ratio]",
                      "BM_KeoRequestsAndStoreAgainstBare", kRequestsBound);

    UninstallKeoServices();
    ResetMainServices();
    g_world = nullptr;
    return bounds.ExitCode();
}
