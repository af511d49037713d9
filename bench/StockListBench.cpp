// The stock list of the stock menu ("Wczytaj" of panel 427: the stocks of
// the department's 300 waste codes into the grid) against a bare reference
// on the same attachment, the two in turns: the statements the stock service
// ran for the list, recorded once and replayed by the bare client
// (StatementReplay.h), and a bare table model (BareGrid.h) filled with the
// codes, names and stocks the list shows, made beforehand. None of the
// program's code runs on the reference's side (it was the stock service
// itself, whose slowdown landed on both sides). The screen may take at most
// 1.2 times as long (the median of the rounds' ratios of wall times;
// measured 1.06, processor time 1.10, on cores 6-7 under a build, 15 Dec
// 2026: nearly all of the list is the engine's work); the program exits
// with 1 when it misses. Each code's latest opening balance, about a third
// of the list, is also held alone against the replay of its statements (at
// most 1.25; measured 1.10-1.12 at load 27-31).

#include "BareGrid.h"
#include "BaseFrameUnit.h"
#include "BeanEditUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "ContextServicesUnit.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DepartmentStockListUnit.h"
#include "IsqlScript.h"
#include "ProgramStartSettings.h"
#include "StatementReplay.h"
#include "TestDb.h"
#include "WarehouseBFUnit.h"
#include "WarehouseDBUnit.h"

#include <QApplication>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kCodes = 300;
constexpr int kEntriesPerCode = 40;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kPeriod = 1000007; // 2024
constexpr double kBound = 1.2;
constexpr double kBalanceBound = 1.25;
// The opening balances and their replay, in turns, three times a round.
constexpr int kBalanceTurns = 3;
const QDate kAt(2024, 12, 31);

// A card of each of 300 codes in 2024 with an opening stock at the end of
// 2023 and entries received, produced and handed over through the year.
const char *kFillScript = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE e INTEGER;
  DECLARE code INTEGER;
BEGIN
  FOR SELECT FIRST %1 "id" FROM "wastecode" WHERE "level" = 2 ORDER BY "id" INTO :code DO
  BEGIN
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", "deleted")
      VALUES (750000 + :n, 'K' || :n, %3, %4, :code, 0, 0);
    INSERT INTO "balance" ("id", "department_id", "wastecode_id", "date", "opening_balance", "element_type",
      "deleted") VALUES (751000 + :n, %3, :code, DATE '2023-12-31', 2, 0, 0);
    e = 0;
    WHILE (e < %2) DO
    BEGIN
      INSERT INTO "keo_element" ("id", "keo_id", "type", "date", "produced_mass", "received_mass", "given_mass",
        "connected_type", "deleted")
        VALUES (760000 + :n * %2 + :e, 750000 + :n, CASE MOD(:e, 3) WHEN 0 THEN 1 WHEN 1 THEN 9 ELSE 7 END,
          DATEADD(MOD(:e * 9, 365) DAY TO TIMESTAMP '2024-01-01 09:00:00'), 0.5, 0.5, 0.25, 0, 0);
      e = e + 1;
    END
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-stock-list-1"), [](const QString &file) {
        FillUpgradedCopy(
            file, QString::fromLatin1(kFillScript).arg(kCodes).arg(kEntriesPerCode).arg(kDepartment).arg(kPeriod));
    });
    return source;
}

// The department in 2024 on one attachment, with the list screen set up as
// the stock menu makes it.
struct TStockSession
{
    TTestDb db{TDbMode::Embedded, Filled()};
    std::unique_ptr<TDepartmentStockListFrame> frame = std::make_unique<TDepartmentStockListFrame>();

    TStockSession()
    {
        ClearCachedLists();
        AttachDataServices(db.Dao());
        AttachWarehouseServices();
        ContextServices().LoadWasteCodes();
        db.Dao().LoadPeriods(CachedPeriodList());
        auto company = std::make_shared<TCompany>();
        company->Id = kCompany;
        auto department = std::make_shared<TDepartment>();
        department->Id = kDepartment;
        department->company = company;
        WorkingContext() = TWorkingContext{company, department, BeanWithId(CachedPeriodList(), kPeriod), 0};
        frame->PlacementMode = PlacementStandalone;
        frame->resize(1000, 700);
        SetupFrame(*frame);
        frame->FDate->setDate(kAt);
    }
    ~TStockSession()
    {
        frame.reset();
        WorkingContext() = TWorkingContext{};
        DetachDataServices();
        ClearCachedLists();
    }
};

std::unique_ptr<TStockSession> g_session;
std::size_t g_rows = 0;

void BM_StockList(benchmark::State &state)
{
    // The list's statements and rows, from one run of the service untimed.
    TWastecodeStockList stocks;
    const TRecording recording =
        RecordStatements([&] { stocks = WarehouseBF().ListWasteCodeStocks(WorkingContext().CurrentDepartment, kAt); });
    std::vector<std::vector<QVariant>> rows;
    for (const TWastecodeStockPtr &stock : stocks)
        rows.push_back({stock->wastecode ? stock->wastecode->code.text() : QString(),
                        stock->wastecode ? stock->wastecode->description_2015 : QString(), stock->mass});
    TStatementReplay replay(g_session->db.Connection(), recording);
    TBareGridModel grid;
    RunPairedRounds(
        state,
        [] {
            const TRunTimes times = TimeRun([] { g_session->frame->LoadDataBtn->click(); });
            g_rows = g_session->frame->Beans.size();
            return times;
        },
        [&] {
            std::vector<std::vector<QVariant>> shown = rows;
            return TimeRun([&] {
                replay.RunAll();
                grid.SetRows(std::move(shown), 3);
                benchmark::DoNotOptimize(grid.SumOfFractions());
            });
        });
    if (stocks.empty() || g_rows != stocks.size())
        state.SkipWithError("the screen and the service list other codes");
}

BENCHMARK(BM_StockList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Each code's latest opening balance alone (a statement a code, about a
// third of the list's time, too small a part for the list's bound to tell it
// 30 % slower) against the bare client replaying the same statements.
void BM_OpeningBalances(benchmark::State &state)
{
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    std::vector<TWasteCodePtr> codes;
    for (const TWastecodeStockPtr &stock : WarehouseBF().ListWasteCodeStocks(department, kAt))
        if (stock->wastecode)
            codes.push_back(stock->wastecode);
    TWarehouseDB warehouse;
    std::size_t found = 0;
    const auto balances = [&] {
        found = 0;
        for (const TWasteCodePtr &code : codes)
            found += warehouse.FindLatestOpeningBalance(department, code, kAt) ? 1 : 0;
    };
    TStatementReplay replay(g_session->db.Connection(), RecordStatements(balances));
    RunPairedRounds(
        state, [&] { return TimeRun(balances); }, [&] { return TimeRun([&] { replay.RunAll(); }); }, kBalanceTurns);
    if (codes.empty() || found != codes.size())
        state.SkipWithError("a code has no opening balance");
}

BENCHMARK(BM_OpeningBalances)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrepareTestEngine();
    g_session = std::make_unique<TStockSession>();
    // Both sides start from statements prepared and pages read once.
    WarehouseBF().ListWasteCodeStocks(WorkingContext().CurrentDepartment, kAt);
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_session.reset();
    std::printf("info   %zu codes in the list\n", g_rows);
    bounds.CheckRatio("stock list screen against the replayed statements and a bare grid [ratio]", "BM_StockList",
                      kBound);
    bounds.CheckRatio("  the codes' opening balances alone against the replayed statements [ratio]",
                      "BM_OpeningBalances", kBalanceBound);
    return bounds.ExitCode();
}
