// Opening "Kontenery" › "Lista zleceń" in a year of 10 000 container orders
// of 2 000 contractors with 4 000 places: the orders read with their
// contractors and places resolved, and the grid filled, against the bare
// client fetching and decoding the same rows of the same table, on one
// attachment, the two in turns; the read's reuse of the cached orders
// (`ReuseCachedBeans`) alone against a bare hash of the same orders. The list
// may take at most its bound times as long (the median of the rounds' ratios
// of processor times); the program exits with 1 when one misses.

#include "BeansContainers.h"
#include "BenchBounds.h"
#include "ContainerBFUnit.h"
#include "ContainerOrderUnit.h"
#include "ContrahentBFUnit.h"
#include "DataDaoImpl.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "IsqlScript.h"
#include "ListFrameBench.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "TestDb.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>

namespace {

constexpr int kOrders = 10000;
constexpr int kContrahents = 2000;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kPeriod = 1000007; // 2024
constexpr double kBound = 2.3;
// The list's statements through the program's query against the bare
// replay, five turns a round: their runs and their rows' fetch.
constexpr int kQueryTurns = 5;
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;
// Measured 1.14-1.41 (load 33-40), 1.73-1.93 with the reuse 30 % slower.
constexpr double kReuseBound = 1.55;
// A round's turns share out the load's bursts over a reuse of a few
// milliseconds.
constexpr int kReuseTurns = 10;

// The company's contractors with two places each; orders of every month,
// kind and state, each at one of the places; as many again in another
// department, which the list does not read.
const char *kOrderFill = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
BEGIN
  WHILE (n < %2) DO
  BEGIN
    INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "code", "kind", "city", "deleted")
      VALUES (400000 + :n, %3, 'Firma ' || :n, 'Firma ' || :n || ' Sp. z o.o.', LPAD(:n, 5, '0'), 0, 'Gniezno', 0);
    INSERT INTO "contrah_dep" ("id", "contrahent_id", "name", "city", "street", "deleted")
      VALUES (700000 + 2 * :n, 400000 + :n, 'Baza', 'Gniezno', 'Magazynowa ' || :n, 0);
    INSERT INTO "contrah_dep" ("id", "contrahent_id", "name", "city", "street", "deleted")
      VALUES (700001 + 2 * :n, 400000 + :n, 'Plac budowy', 'Konin', 'Polna ' || :n, 0);
    n = n + 1;
  END
  INSERT INTO "department" ("id", "company_id", "name", "deleted") VALUES (%4 + 1, %3, 'Filia', 0);
  n = 0;
  WHILE (n < 2 * %1) DO
  BEGIN
    INSERT INTO "ct_mt_container_order" ("id", "department_id", "period_id", "contrahent_id", "contrahent_dep_id",
      "wastecode_id", "number", "date", "price_netto", "order_type", "order_status", "month", "required_action",
      "deleted")
      VALUES (800000 + :n, IIF(:n < %1, %4, %4 + 1), %5, 400000 + MOD(:n * 7, %2),
        700000 + 2 * MOD(:n * 7, %2) + MOD(:n, 2), 3722, 'ZL/' || :n || '/2024',
        DATEADD(MOD(:n, 360) DAY TO DATE '2024-01-01'), 150 + MOD(:n, 100), MOD(:n, 2), MOD(:n, 4),
        1 + MOD(:n / 30, 12), MOD(:n, 3), IIF(MOD(:n, 50) = 49, 1, 0));
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

// Every 50th order is deleted.
constexpr int kListed = kOrders - kOrders / 50;

const char *kBareOrderSql =
    R"(SELECT "id", "department_id", "period_id", "contrahent_id", "contrahent_dep_id", "wastecode_id", )"
    R"("invoice_id", "number", "date", "price_netto", "order_type", "order_status", "month", "required_action" )"
    R"(FROM "ct_mt_container_order" WHERE "department_id"=199999 AND "period_id"=1000007 AND "deleted"=0 )"
    R"(ORDER BY "id")";

const TDatabaseTemplate &FilledOrders()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-container-orders-3"), [](const QString &file) {
        FillUpgradedCopy(
            file,
            QString::fromLatin1(kOrderFill).arg(kOrders).arg(kContrahents).arg(kCompany).arg(kDepartment).arg(kPeriod));
    });
    return source;
}

using TOrderListSession = TListFrameSession<TContainerOrderListFrame>;

std::unique_ptr<TOrderListSession> g_orders;

void BM_OpenContainerOrderList(benchmark::State &state)
{
    RunListAgainstBareFetch(state, *g_orders->list, g_orders->db.Connection(), QByteArray(kBareOrderSql), kListed,
                            "order");
}

BENCHMARK(BM_OpenContainerOrderList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

// The rows of a read given the cached orders of their ids, as the list's
// read does, against a bare hash of the cached orders by id asked for the
// same rows, a new order made for none, the row's stamp taken.
void BM_ReuseCachedOrders(benchmark::State &state)
{
    const TContainerOrderList cache = CachedList<TContainerOrder>(clkContainerOrders);
    TContainerOrderList rows;
    for (const TContainerOrderPtr &order : cache)
        rows.push_back(std::make_shared<TContainerOrder>(*order));
    RunPairedRounds(
        state,
        [&] {
            TContainerOrderList list;
            const TRunTimes times = TimeRun([&] { list = ReuseCachedBeans(rows, cache); });
            if (list.size() != std::size_t(kListed) || list.back() != cache.back())
                state.SkipWithError("the reuse does not give every order its cached one");
            return times;
        },
        [&] {
            TContainerOrderList list;
            const TRunTimes times = TimeRun([&] {
                std::unordered_map<int, TContainerOrderPtr> cached;
                for (const TContainerOrderPtr &order : cache)
                    cached.emplace(order->Id, order);
                list.reserve(rows.size());
                for (const TContainerOrderPtr &row : rows) {
                    const auto found = cached.find(row->Id);
                    TContainerOrderPtr order = found == cached.end() ? nullptr : found->second;
                    if (!order) {
                        order = std::make_shared<TContainerOrder>();
                        order->Id = row->Id;
                    }
                    if (row->RowStamp.columns)
                        order->RowStamp = row->RowStamp;
                    list.push_back(std::move(order));
                }
            });
            if (list.size() != std::size_t(kListed) || list.back() != cache.back())
                state.SkipWithError("the bare hash does not give every order its cached one");
            return times;
        },
        kReuseTurns);
}

BENCHMARK(BM_ReuseCachedOrders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

// The list's statements run again through the program's query against the
// bare replay (QueryReplay.h): its fetch, a third of the opening, would hide
// in the opening's figure.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    RunQueryAgainstReplay(
        state, g_orders->db.Connection(), [] { g_orders->list->ResetFrame(); }, kQueryTurns);
}

BENCHMARK(BM_QueryAgainstReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(31);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    g_orders = std::make_unique<TOrderListSession>(FilledOrders(), kCompany, kDepartment, kPeriod);
    InstallContrahentServices();
    AttachContainerServices();
    // The program reads the company's contractors and their places with the
    // company; both sides start from statements prepared and pages read once.
    ReloadCachedList(clkContrahents);
    ReloadCachedList(clkContrahentDeps);
    g_orders->list->ResetFrame();
    FetchDecodedRows(g_orders->db.Connection(), QByteArray(kBareOrderSql));
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_orders.reset();
    UninstallContrahentServices();
    bounds.CheckRatio("container orders list of 10 000 orders opened / bare fetch [ratio]", "BM_OpenContainerOrderList",
                      kBound);
    bounds.CheckRatio("  the read's rows given their cached orders / a bare hash of them [ratio]",
                      "BM_ReuseCachedOrders", kReuseBound);
    CheckQueryRatios(bounds, "the list's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
