// The KEO entry download screen (panel 468) over 20 linked cards of 200
// entries each, from the BDO sandbox on the loopback answering every request
// after 30 ms as BDO takes its time, into empty cards (a database copy with
// forced writes off): "Pobierz dane" clicked, every kind, new entries.
//
// The screen's own time (the run's wall time less the time the sandbox was
// busy answering) against the bare replay of the same run (ClientReplay.h):
// the replies' bodies parsed by Qt's JSON reader and the statements the
// program sent replayed by the bare client, in turns, round by round. Bounds:
// the median of the rounds' ratios, about 1.25 times its figure; the event
// loop's longest pause during a run of the screen (a timer ticking every 5 ms
// records the gaps between its ticks, less the waits for a core), the median
// of the runs', under 100 ms, what a click on the screen waits for at most.
// The longest of all runs was one stray pause of a busy machine (119-167 ms
// once, 40-95 ms otherwise); a pause the screen makes is in every run.

#include "ApplicationSettingsUnit.h"
#include "BaseFrameUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoBenchWorld.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoDTOUnit.h"
#include "BdoSandbox.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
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
#include "SynchronizeElementsWithBdoUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace {

constexpr int kCards = 20;
constexpr int kEntriesPerCard = 200;
constexpr int kBdoAnswerMs = 30;
constexpr int kRounds = 9;              // a round swings from 3.4 to 6.5: five left the median at 3.8-5.9
constexpr double kScreenBound = 5.3;    // the screen's own time against the bare replay: 4.23
constexpr double kLongestPauseMs = 100; // what a click waits for at most
constexpr int kTickMs = 5;

QString CardId(int card)
{
    return QStringLiteral("00000000-0000-4000-8000-0000000d%1").arg(card, 4, 10, QLatin1Char('0'));
}

// The 20 empty local cards of a fresh database copy, each linked to its BDO card.
TKeoList LinkedCards()
{
    const auto [company, department, period, wasteCode] = EnterDemoBenchPlace();
    CachedPeriodList().push_back(period);
    TKeoList cards;
    for (int card = 1; card <= kCards; ++card) {
        auto mirror = std::make_shared<TBdoKeo>();
        mirror->company = company;
        mirror->department = department;
        mirror->period = period;
        mirror->wastecode = wasteCode;
        mirror->bdo_id = CardId(card);
        mirror->number = QStringLiteral("%1/2024/KEO").arg(card);
        mirror->keo_connected = true;
        ServiceInstance<TBdoKeoBF>()->StoreBdoKeo(mirror);
        auto local = std::make_shared<TKeo>();
        local->number = QStringLiteral("K/%1").arg(card);
        local->department = department;
        local->period = period;
        local->wastecode = wasteCode;
        local->bdo_keo = mirror;
        local->bdo_id = mirror->bdo_id;
        local->bdo_synchronized = true;
        ServiceInstance<TKeoBF>()->StoreKeo(local);
        cards.push_back(local);
    }
    return cards;
}

struct TBenchWorld : TBdoBenchWorld
{
    TSynchronizeKeoElementWithBdoFrame *screen = nullptr;
    // Each run's longest pause of the event loop.
    std::vector<double> longestPausesMs;
};

TBenchWorld *g_world = nullptr;

void CheckStored(benchmark::State &state)
{
    if (FirstInteger(QStringLiteral(R"(SELECT COUNT(*) FROM "keo_element" WHERE "deleted"=0)")) !=
        kCards * kEntriesPerCard)
        state.SkipWithError("the cards do not hold every entry of BDO's once");
}

// "Pobierz dane" on fresh cards: a database copy with the 20 linked cards, a
// token at hand, the screen's own time answered (the run's wall time in
// `runMs`), the event loop's longest pause recorded; with `recording`, the
// run recorded there.
TRunTimes ScreenRun(benchmark::State &state, double &runMs, TClientRecording *recording = nullptr)
{
    TBenchSession session(TDatabaseTemplate::UpgradedAsBuilt());
    ClearCachedLists();
    TKeoList cards;
    RunClientSetup(recording, [&] { cards = LinkedCards(); });
    BdoAuthBFInstance().ForgetUser();
    BdoAuthBFInstance().GetContextToken();
    TSynchronizeKeoElementWithBdoFrame &screen = *g_world->screen;
    qint64 longestPause = 0;
    const TRunTimes times = TimeClientRun(
        g_world->sandbox, recording,
        [&] {
            screen.ResetFrame();
            screen.SetCards(cards);
            // A gap less the thread's waits for a core meanwhile: what other
            // processes add on a busy machine is not the screen's pause.
            QElapsedTimer sinceTick;
            double queuedAtTick = 0;
            const auto endGap = [&] {
                const double queued = QueuedMilliseconds();
                const double gap = double(sinceTick.elapsed()) - (queued - queuedAtTick);
                longestPause = std::max(longestPause, qint64(gap));
                sinceTick.restart();
                queuedAtTick = queued;
            };
            QTimer ticks;
            ticks.setInterval(kTickMs);
            QObject::connect(&ticks, &QTimer::timeout, endGap);
            sinceTick.start();
            queuedAtTick = QueuedMilliseconds();
            ticks.start();
            screen.SynchronizeBtnClick();
            ticks.stop();
            endGap();
        },
        runMs);
    g_world->longestPausesMs.push_back(double(longestPause));
    CheckStored(state);
    WorkingContext() = TWorkingContext{};
    ClearCachedLists();
    return times;
}

void BM_KeoEntryDownloadScreen(benchmark::State &state)
{
    TBenchWorld &world = *g_world;
    world.sandbox.SetAnswerDelay(kBdoAnswerMs);
    TClientRecording recording;
    double runMs = 0;
    ScreenRun(state, runMs, &recording);
    world.longestPausesMs.clear();
    RunClientAgainstReplay(state, TDatabaseTemplate::UpgradedAsBuilt(), recording,
                           [&](double &ms) { return ScreenRun(state, ms); });
    world.sandbox.SetAnswerDelay(0);
    state.counters["longest_pause_ms"] = Median(world.longestPausesMs);
}

BENCHMARK(BM_KeoEntryDownloadScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRounds);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBenchWorld world;
    g_world = &world;
    if (!world.Start())
        return 1;
    for (int card = 1; card <= kCards; ++card)
        AddKeoBenchCard(world.sandbox, CardId(card), card, kEntriesPerCard);
    MainServices().DisableContextSelectors = [] {};
    MainServices().EnableContextSelectors = [] {};
    InstallKeoServices();
    auto screen = std::make_unique<TSynchronizeKeoElementWithBdoFrame>();
    SetupFrame(*screen);
    screen->resize(520, 500);
    screen->show();
    world.screen = screen.get();

    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckWallRatio("the screen's own time, 20 cards of 200 entries, against the bare replay [ratio]",
                          "BM_KeoEntryDownloadScreen", kScreenBound);
    bounds.CheckAtMost("the event loop's longest pause during a run of the screen, median of the runs [ms]",
                       bounds.Counter("BM_KeoEntryDownloadScreen", "longest_pause_ms"), kLongestPauseMs);

    screen.reset();
    UninstallKeoServices();
    ResetMainServices();
    g_world = nullptr;
    return bounds.ExitCode();
}
