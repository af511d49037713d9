// 5 000 transfer cards stored into the local mirror one by one through the
// facade's store, each in a transaction of its own as a synchronisation
// stores them, on the embedded engine: at least 500 cards a second. As in the
// register benchmark the bound is checked on a copy with forced writes off,
// so that the disk's synced writes do not stand for the program's speed.

#include "BdoKpoBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "UnsyncedDatabase.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCards = 5000;
constexpr double kCardsPerSecond = 500;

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

void BM_StoreCards(benchmark::State &state)
{
    const TDatabaseTemplate source = UnsyncedUpgradedDatabase(QStringLiteral("bench-kpo-unsynced"));
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<TBenchSession>(source);
        auto company = std::make_shared<TCompany>();
        company->Id = 199998;
        auto department = std::make_shared<TDepartment>();
        department->Id = 199999;
        auto period = std::make_shared<TPeriod>();
        period->Id = FirstId(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='2024')"));
        WorkingContext() = TWorkingContext{company, department, period, 0};
        auto wasteCode = std::make_shared<TWasteCode>();
        wasteCode->Id = FirstId(QStringLiteral(R"(SELECT FIRST 1 "id" FROM "wastecode" ORDER BY "id")"));
        TBdoKpoList cards;
        for (int n = 0; n < kCards; ++n)
            cards.push_back(SampleCard(n, wasteCode));
        TBdoKpoBF &facade = *ServiceInstance<TBdoKpoBF>();
        state.ResumeTiming();
        for (const TBdoKpoPtr &card : cards)
            facade.StoreBdoKpo(card);
        state.PauseTiming();
        if (FirstId(QStringLiteral(R"(SELECT COUNT(*) FROM "bdo_kpo")")) != kCards)
            state.SkipWithError("the mirror does not hold every card once");
        WorkingContext() = TWorkingContext{};
        session.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_StoreCards)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    int count = argc;
    benchmark::Initialize(&count, argv);
    TBenchBounds bounds;
    benchmark::RunSpecifiedBenchmarks(&bounds);
    benchmark::Shutdown();
    bounds.CheckAtMost("5 000 cards stored one by one [ms per 1 000]", bounds.Milliseconds("BM_StoreCards") / 5.0,
                       1000.0 * 1000.0 / kCardsPerSecond);
    return bounds.ExitCode();
}
