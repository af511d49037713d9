// The environmental fees report's data of one company-year
// (`BuildOplatyReportData`: the boilers per commune, the poultry farms and the
// section charges) for a voivodship with 1 000 places, 500 boilers and 500
// poultry farms, each with 50 data rows of 2024 (50 000 records), against the
// bare client fetching and decoding those rows, on one attachment, the two
// in turns. The report's data may take at most 1.7 times as long (the median
// of the rounds' ratios of wall times); the program exits with 1 when it
// misses. Measured 1.34-1.38 on this shared machine under load (18-21, other
// builds running), so not quietly: the bound is 1.25 times that figure. The
// read once grouped and sorted the boilers' rows in SQL and ran a query per
// section sum: 2.2. With BuildOplatyReportData 30 % slower (the slowdown
// probe) it measured 1.72, missed. The boilers' and the farms' rows, each
// about half of it, are also held alone against the bare fetch of their rows
// (measured 1.11-1.16 and 1.64-1.67 by processor time at load 21-31; 1.57 and
// 2.12 with each 30 % slower): bounds 1.3 and 1.9.
//
//   scripts/bench oplaty_report_bench

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "IsqlScript.h"
#include "MainReportHost.h"
#include "PrintOplatyReportUnit.h"
#include "ProgramStartSettings.h"
#include "RawClient.h"
#include "TestDb.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPlaces = 500; // of each kind
constexpr int kRowsPerPlace = 50;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kPeriod = 1000007; // 2024
constexpr int kVoivodship = 2;
constexpr double kBound = 1.7;
constexpr double kBoilersBound = 1.3;
constexpr double kPoultryBound = 1.9;
// Each part and its bare fetch, in turns, once a round.
constexpr int kDataSetTurns = 1;

// Every data row of a place of another selectable kind, a tenth of the farms
// without their permit; the rates of 2024 as the rates screen keeps them.
const char *kOplatyFillScript = R"SQL(UPDATE "department" SET "voivodship_id" = 2, "poviat_id" = 208,
  "commune_id" = 810 WHERE "id" = %4;
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE r INTEGER;
  DECLARE k INTEGER;
BEGIN
  WHILE (n < %1) DO
  BEGIN
    INSERT INTO "cauldron" ("id", "company_id", "department_id", "name", "quantity", "deleted")
      VALUES (700000 + :n, %3, %4, 'Kociol ' || :n, 1 + MOD(:n, 3), 0);
    INSERT INTO "fee_poultry" ("id", "company_id", "department_id", "name", "no_decision", "deleted")
      VALUES (710000 + :n, %3, %4, 'Ferma ' || :n, IIF(MOD(:n, 10) = 0, -1, 0), 0);
    r = 0;
    WHILE (r < %2) DO
    BEGIN
      k = MOD(:n + :r, 19);
      INSERT INTO "cauldron_data" ("id", "cauldron_id", "kind_id", "period_id", "semester", "expend", "fee",
        "deleted") VALUES (720000 + :n * %2 + :r, 700000 + :n,
        (SELECT "id" FROM "cauldron_kind" WHERE "selectable" = 1 ORDER BY "id" ROWS :k + 1 TO :k + 1),
        %5, 0, 3.5, 12.25, 0);
      INSERT INTO "fee_poultry_data" ("id", "poultry_id", "kind_id", "period_id", "semester", "roost_count",
        "breed_time", "deleted") VALUES (760000 + :n * %2 + :r, 710000 + :n,
        (SELECT "id" FROM "fee_poultry_kind" WHERE "selectable" = 1 ORDER BY "id" ROWS :k + 1 TO :k + 1),
        %5, 0, 100 * (1 + MOD(:r, 7)), 50, 0);
      r = r + 1;
    END
    n = n + 1;
  END
END^
SET TERM ; ^
DELETE FROM "fee_poultry_fees" WHERE "period_id" = %5;
DELETE FROM "cauldron_fees" WHERE "period_id" = %5;
INSERT INTO "fee_poultry_fees" ("id", "kind_id", "period_id", "fee")
  SELECT 790000 + "id" - 110000, "id", %5, 10 FROM "fee_poultry_kind" WHERE "selectable" = 1;
INSERT INTO "cauldron_fees" ("id", "kind_id", "period_id", "fee")
  SELECT 795000 + "id" - 91000, "id", %5, 3.5 FROM "cauldron_kind" WHERE "selectable" = 1;
COMMIT;
)SQL";

// The rows the report reads, as the bare client asks for them.
const char *kBareBoilersSql =
    R"(SELECT d."commune_id", cd."kind_id", c."quantity", cd."expend", f."fee", cd."fee" FROM "cauldron_data" cd )"
    R"(JOIN "cauldron" c ON c."id" = cd."cauldron_id" JOIN "department" d ON d."id" = c."department_id" )"
    R"(LEFT JOIN "cauldron_fees" f ON f."kind_id" = cd."kind_id" AND f."period_id" = cd."period_id" )"
    R"(WHERE c."company_id" = 199998 AND cd."period_id" = 1000007 AND cd."semester" = 0 AND cd."deleted" = 0)";
const char *kBarePoultrySql =
    R"(SELECT pd."poultry_id", p."no_decision", pd."kind_id", pd."roost_count", pd."breed_time", r."fee" )"
    R"(FROM "fee_poultry_data" pd JOIN "fee_poultry" p ON p."id" = pd."poultry_id" LEFT JOIN "fee_poultry_fees" r )"
    R"(ON r."kind_id" = pd."kind_id" AND r."period_id" = pd."period_id" WHERE p."company_id" = 199998 AND )"
    R"(pd."period_id" = 1000007 AND pd."semester" = 0 AND pd."deleted" = 0)";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-oplaty-report-1"), [](const QString &file) {
        FillUpgradedCopy(file, QString::fromLatin1(kOplatyFillScript)
                                   .arg(kPlaces)
                                   .arg(kRowsPerPlace)
                                   .arg(kCompany)
                                   .arg(kDepartment)
                                   .arg(kPeriod));
    });
    return source;
}

struct TOplatySession
{
    TTestDb db{TDbMode::Embedded, Filled()};
    std::unique_ptr<TMainReportHost> host;

    TOplatySession()
    {
        ClearCachedLists();
        AttachDataServices(db.Dao());
        host = std::make_unique<TMainReportHost>(db.Connection());
        TWorkingContext &context = WorkingContext();
        context.CurrentCompany = std::make_shared<TCompany>();
        context.CurrentCompany->Id = kCompany;
        context.CurrentPeriod = std::make_shared<TPeriod>();
        context.CurrentPeriod->Id = kPeriod;
        context.CurrentPeriod->period_name = QStringLiteral("2024");
        context.CurrentSemester = 0;
    }
    ~TOplatySession()
    {
        host.reset();
        WorkingContext() = TWorkingContext();
        DetachDataServices();
        ClearCachedLists();
    }
};

std::unique_ptr<TOplatySession> g_session;
int g_boilerRows = 0;
int g_farmRows = 0;
double g_charge = 0;
std::size_t g_read = 0;

void BM_OplatyReportData(benchmark::State &state)
{
    RunPairedRounds(
        state,
        [] {
            return TimeRun([] {
                const TOplatyReportData data = BuildOplatyReportData(*g_session->host, kVoivodship);
                g_boilerRows = data.boilers->RecordCount();
                g_farmRows = data.poultry->RecordCount();
                g_charge = data.charges.SumI();
            });
        },
        [] {
            return TimeRun([] {
                g_read = FetchDecodedRows(g_session->db.Connection(), QByteArray(kBareBoilersSql)) +
                         FetchDecodedRows(g_session->db.Connection(), QByteArray(kBarePoultrySql));
            });
        });
}

BENCHMARK(BM_OplatyReportData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

// The boilers' and the farms' rows alone, each against the bare fetch of its
// rows: each takes about half of the report's data, too small a part for the
// whole to tell it 30 % slower.
void BM_OplatyDataSets(benchmark::State &state)
{
    RunPairedRoundsOfParts(
        state, {"boilers", "poultry"},
        [] {
            return TPartTimes{
                TimeRun([] { g_boilerRows = BuildOplatyBoilerDataSet(*g_session->host, kVoivodship)->RecordCount(); }),
                TimeRun([] { g_farmRows = BuildOplatyPoultryDataSet(*g_session->host, kVoivodship)->RecordCount(); })};
        },
        [] {
            return TPartTimes{
                TimeRun([] { g_read = FetchDecodedRows(g_session->db.Connection(), QByteArray(kBareBoilersSql)); }),
                TimeRun([] { g_read = FetchDecodedRows(g_session->db.Connection(), QByteArray(kBarePoultrySql)); })};
        },
        kDataSetTurns);
}

BENCHMARK(BM_OplatyDataSets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    g_session = std::make_unique<TOplatySession>();
    // Both sides start from statements prepared and pages read once.
    BuildOplatyReportData(*g_session->host, kVoivodship);
    FetchDecodedRows(g_session->db.Connection(), QByteArray(kBareBoilersSql));
    FetchDecodedRows(g_session->db.Connection(), QByteArray(kBarePoultrySql));
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_session.reset();
    std::printf("info   %d commune rows, %d farm rows, section I %.2f zł from %zu rows read\n", g_boilerRows,
                g_farmRows, g_charge, g_read);
    bounds.CheckRatio("environmental fees report data of a company-year against the bare client [ratio]",
                      "BM_OplatyReportData", kBound);
    bounds.CheckRatio("  the boilers' rows alone against their bare fetch [ratio]", "BM_OplatyDataSets", kBoilersBound,
                      "boilers");
    bounds.CheckRatio("  the farms' rows alone against their bare fetch [ratio]", "BM_OplatyDataSets", kPoultryBound,
                      "poultry");
    return bounds.ExitCode();
}
