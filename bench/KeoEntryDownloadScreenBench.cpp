// The KEO entry download screen (panel 468) over 20 linked cards of 200
// entries each, from the BDO sandbox on the loopback answering every request
// after 30 ms as BDO takes its time, into empty cards (a database copy with
// forced writes off): "Pobierz dane" clicked, every kind, new entries.
//
// The reference is the same download through the facade alone, card after
// card, without a screen: both sides interleaved in each round. The
// sandbox counts its own busy time, so each side's own time is its wall time
// less the sandbox's; what the screen adds (the bars, the log, the window's
// events) is the difference of the two own times. Bounds, each the median of
// the rounds:
// - the screen's own overhead at most 5 % of the screen's run;
// - the longest pause of the event loop during the screen's run under
//   100 ms (a timer ticking every 5 ms records the gaps between its ticks).

#include "../tests/bdo/BdoDemoSandbox.h"
#include "ApplicationSettingsUnit.h"
#include "BaseFrameUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiKeoBFUnit.h"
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
#include "DataUnit.h"
#include "DemoBenchPlace.h"
#include "KeoBFUnit.h"
#include "KeoBenchCard.h"
#include "KeoServicesUnit.h"
#include "LocalTimeZone.h"
#include "MainServicesUnit.h"
#include "SynchronizeElementsWithBdoUnit.h"
#include "UnsyncedDatabase.h"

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
constexpr int kRounds = 3;
constexpr double kOverheadBound = 5.0;  // per cent of the screen's run
constexpr double kLongestPauseMs = 100; // of the event loop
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

struct TRunTimes
{
    qint64 total = 0;
    qint64 answering = 0;
    qint64 longestPause = 0;
    qint64 Own() const { return total - answering; }
};

struct TBenchWorld
{
    TBdoSandbox sandbox;
    TBdoDemoAuthStore store;
    QTemporaryDir dataFolder;
    TDatabaseTemplate source = UnsyncedUpgradedDatabase(QStringLiteral("bench-keo-entry-screen"));
    TSynchronizeKeoElementWithBdoFrame *screen = nullptr;
};

TBenchWorld *g_world = nullptr;

void CheckStored(benchmark::State &state)
{
    if (BenchScalar(QStringLiteral(R"(SELECT COUNT(*) FROM "keo_element" WHERE "deleted"=0)")) !=
        kCards * kEntriesPerCard)
        state.SkipWithError("the cards do not hold every entry of BDO's once");
}

// One download of fresh cards: a database copy with the 20 linked cards, a
// token at hand, the run timed and checked.
TRunTimes TimedRun(benchmark::State &state, const std::function<void(const TKeoList &, TRunTimes &)> &download)
{
    TBenchWorld &world = *g_world;
    TBenchSession session(world.source);
    ClearCachedLists();
    const TKeoList cards = LinkedCards();
    BdoAuthBFInstance().ForgetUser();
    BdoAuthBFInstance().GetContextToken();
    TRunTimes times;
    world.sandbox.ResetAnswerTime();
    QElapsedTimer run;
    run.start();
    download(cards, times);
    times.total = run.nsecsElapsed();
    times.answering = world.sandbox.BusyNanoseconds();
    CheckStored(state);
    WorkingContext() = TWorkingContext{};
    ClearCachedLists();
    return times;
}

// "Pobierz dane" on the screen, with the event loop's pauses timed.
TRunTimes ScreenRun(benchmark::State &state)
{
    return TimedRun(state, [](const TKeoList &cards, TRunTimes &times) {
        TSynchronizeKeoElementWithBdoFrame &screen = *g_world->screen;
        screen.ResetFrame();
        screen.SetCards(cards);
        QElapsedTimer sinceTick;
        QTimer ticks;
        ticks.setInterval(kTickMs);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            times.longestPause = std::max(times.longestPause, sinceTick.elapsed());
            sinceTick.restart();
        });
        sinceTick.start();
        ticks.start();
        screen.SynchronizeBtnClick();
        ticks.stop();
        times.longestPause = std::max(times.longestPause, sinceTick.elapsed());
    });
}

// The same cards through the facade alone.
TRunTimes FacadeRun(benchmark::State &state)
{
    return TimedRun(state, [](const TKeoList &cards, TRunTimes &) {
        TKeoElementSearchParam param;
        param.FetchGenerated = param.FetchForwarded = param.FetchTreated = param.FetchCollected = true;
        param.FetchNew = true;
        TBdoKeoElementList downloaded;
        for (const TKeoPtr &card : cards) {
            param.Card = card;
            param.BdoCardId = card->bdo_id;
            param.CardEntries = ServiceInstance<TKeoBF>()->ListCardEntries(*card);
            BdoApiKeoBFInstance().SyncKeoEntriesWithBdo(param, downloaded);
        }
    });
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_KeoEntryDownloadScreen(benchmark::State &state)
{
    TBenchWorld &world = *g_world;
    std::vector<double> shares;
    std::vector<double> pauses;
    for (auto _ : state) {
        world.sandbox.SetAnswerDelay(kBdoAnswerMs);
        for (int round = 0; round < kRounds; ++round) {
            // The sides take turns, the first one changing from round to round.
            TRunTimes screen;
            TRunTimes facade;
            if (round % 2) {
                facade = FacadeRun(state);
                screen = ScreenRun(state);
            } else {
                screen = ScreenRun(state);
                facade = FacadeRun(state);
            }
            const double overhead = double(screen.Own() - facade.Own());
            shares.push_back(100.0 * overhead / double(screen.total));
            pauses.push_back(double(screen.longestPause));
            const std::string n = std::to_string(round);
            state.counters["screen_run_ms_" + n] = double(screen.total) / 1e6;
            state.counters["screen_own_ms_" + n] = double(screen.Own()) / 1e6;
            state.counters["facade_own_ms_" + n] = double(facade.Own()) / 1e6;
            state.counters["longest_pause_ms_" + n] = double(screen.longestPause);
        }
        world.sandbox.SetAnswerDelay(0);
    }
    state.counters["overhead_pct"] = Median(shares);
    state.counters["longest_pause_ms"] = Median(pauses);
}

BENCHMARK(BM_KeoEntryDownloadScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts: the zone read once, not on every logged line.
    PinLocalTimeZone();
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBenchWorld world;
    g_world = &world;
    if (!world.sandbox.Start())
        return 1;
    world.sandbox.LoadState(TBdoSandbox::DemoState());
    for (int card = 1; card <= kCards; ++card)
        AddKeoBenchCard(world.sandbox, CardId(card), card, kEntriesPerCard);
    TSettings &settings = CreateSettings();
    settings.DataFolder = world.dataFolder.path() + QLatin1Char('/');
    settings.BdoApiAddress = world.sandbox.BaseAddress();
    MainServices().ShowInfo = [](const QString &text) { qWarning("%s", qPrintable(text)); };
    MainServices().DBIsConnected = [] { return true; };
    MainServices().DisableContextSelectors = [] {};
    MainServices().EnableContextSelectors = [] {};
    InstallKeoServices();
    BdoAuthBFInstance().SetStore(&world.store);
    auto screen = std::make_unique<TSynchronizeKeoElementWithBdoFrame>();
    SetupFrame(*screen);
    screen->resize(520, 500);
    screen->show();
    world.screen = screen.get();

    TBenchBounds bounds;
    RunBenchmarksInterleaved(argc, argv, bounds);
    bounds.CheckAtMost("the screen's own overhead over 20 cards of 200 entries [% of the run]",
                       bounds.Counter("BM_KeoEntryDownloadScreen", "overhead_pct"), kOverheadBound);
    bounds.CheckAtMost("the event loop's longest pause during the run [ms]",
                       bounds.Counter("BM_KeoEntryDownloadScreen", "longest_pause_ms"), kLongestPauseMs);

    screen.reset();
    BdoAuthBFInstance().SetStore(nullptr);
    UninstallKeoServices();
    ResetMainServices();
    g_world = nullptr;
    return bounds.ExitCode();
}
