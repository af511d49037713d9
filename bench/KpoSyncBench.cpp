// A full KPO synchronisation of 5 000 cards from the BDO sandbox on the
// loopback into an empty mirror (a database copy with forced writes off, as
// in the mirror benchmark). The sandbox sums its own time to answer, from a
// request read whole to its reply written; the rest of the run's wall time
// is the client's: requests, replies read and parsed, the log, the stamps,
// the beans and the store. The bound: the client's time at most a tenth of
// the run.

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
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DataUnit.h"
#include "DemoBenchPlace.h"
#include "LocalTimeZone.h"
#include "MainServicesUnit.h"
#include "UnsyncedDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSyncCards = 5000;
constexpr double kClientShareBound = 10.0; // per cent of the run's wall time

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

void BM_FullKpoSync(benchmark::State &state)
{
    TBdoSandbox sandbox;
    if (!sandbox.Start()) {
        state.SkipWithError("the sandbox does not listen");
        return;
    }
    sandbox.LoadState(TBdoSandbox::DemoState());
    sandbox.AddKpoCards(SyncBenchCards());
    QTemporaryDir dataFolder;
    TSettings &settings = CreateSettings();
    settings.DataFolder = dataFolder.path() + QLatin1Char('/');
    settings.BdoApiAddress = sandbox.BaseAddress();
    int warnings = 0;
    MainServices().ShowInfo = [&warnings](const QString &) { ++warnings; };
    MainServices().DBIsConnected = [] { return true; };
    InstallCompanyServices();
    InstallContrahentServices();
    TBdoDemoAuthStore store;
    BdoAuthBFInstance().SetStore(&store);
    const TDatabaseTemplate source = UnsyncedUpgradedDatabase(QStringLiteral("bench-kpo-unsynced"));

    for (auto _ : state) {
        auto session = std::make_unique<TBenchSession>(source);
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
        sandbox.ResetAnswerTime();
        QElapsedTimer run;
        run.start();
        const TKpoSearchResult result = facade.SyncKpoCardsWithBdo(param);
        const qint64 total = run.nsecsElapsed();
        const qint64 answering = sandbox.AnswerNanoseconds();
        state.SetIterationTime(double(total) / 1e9);

        state.counters["sandbox_ms"] = double(answering) / 1e6;
        state.counters["client_ms"] = double(total - answering) / 1e6;
        state.counters["client_share_pct"] = 100.0 * double(total - answering) / double(total);
        if (!result.Success || result.Added != kSyncCards ||
            BenchScalar(QStringLiteral(R"(SELECT COUNT(DISTINCT "bdo_id") FROM "bdo_kpo")")) != kSyncCards ||
            BenchScalar(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_kpo")")) != kSyncCards)
            state.SkipWithError("the mirror does not hold every card once");
        WorkingContext() = TWorkingContext{};
        ClearCachedLists();
        session.reset();
    }
    BdoAuthBFInstance().SetStore(nullptr);
    UninstallContrahentServices();
    UninstallCompanyServices();
    ResetMainServices();
}

BENCHMARK(BM_FullKpoSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts: the zone read once, not on every logged line.
    PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarksInterleaved(argc, argv, bounds);
    bounds.CheckAtMost("client's share of a full run of 5 000 cards [%]",
                       bounds.Counter("BM_FullKpoSync", "client_share_pct"), kClientShareBound);
    return bounds.ExitCode();
}
