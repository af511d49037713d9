// "Przelicz z ewidencji" of an annual communal report: the commune's KEOK
// cards of 2024 hold 100 000 entries over five waste codes, each linked to
// the mirror of its BDO register entry on one of 1 000 KPOK cards: four of
// five collected, one handed over. The program's recount (the grouped reads
// of the register and the merge into a report recounted once before) against
// the bare client fetching the same entries with the columns of their cards
// and transfer cards the reads take. By the wall clock, the two in turns, the
// median of the rounds' ratios; exits with 1 when it misses its bound.

#include "BdoCommunalReportRules.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "IsqlScript.h"
#include "KeoBFUnit.h"
#include "RawClient.h"
#include "SampleDataServices.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 100000;
constexpr int kCommune = 2860;
// The issue's ceiling is twice the fetch; 1.19 measured (release, cores 6-7,
// rounds 1.14-1.66 under load), so the bound sits at 1.25 times that.
constexpr double kRecountBound = 1.45;

// Five KEOK cards of the commune, 800 KPOK cards of collection (contract kind
// 1, no receiver) and 200 handed over; every entry has its own BDO entry.
const char *kRecountBlock = R"SQL(  DECLARE period INTEGER;
  DECLARE code INTEGER;
  DECLARE c INTEGER = 0;
  DECLARE j INTEGER = 0;
  DECLARE n INTEGER = 0;
  DECLARE kind INTEGER;
BEGIN
  SELECT "id" FROM "period" WHERE "period_name" = '2024' INTO :period;
  FOR SELECT "id" FROM "wastecode" WHERE "code" IN ('20 03 01', '20 01 01', '20 01 02', '20 01 39', '20 02 01')
    ORDER BY "id" INTO :code DO
  BEGIN
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal",
      "communal_keo_type", "commune_id", "is_ex", "deleted")
      VALUES (7960001 + :c, 'KEOK ' || :c, 199999, :period, :code, -1, 2, %1, 0, 0);
    c = c + 1;
  END
  WHILE (j < 1000) DO
  BEGIN
    INSERT INTO "bdo_kpok" ("id", "company_id", "department_id", "period_id", "role", "mode", "contract_kind")
      VALUES (7990000 + :j, 199998, 199999, :period, 0, IIF(:j < 800, 0, 1), 1);
    j = j + 1;
  END
  WHILE (n < %2) DO
  BEGIN
    kind = IIF(MOD(:n, 5) = 4, 7, 10);
    INSERT INTO "bdo_keok_element" ("id", "bdo_kpok_id")
      VALUES (8000000 + :n, IIF(:kind = 10, 7990000 + MOD(:n / 5, 800), 7990800 + MOD(:n / 5, 200)));
    INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "community_mass", "given_mass",
      "bdo_keok_element_id", "deleted")
      VALUES (7970000 + :n, 7960001 + MOD(:n / 5, :c), :kind, 0,
        DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2024-01-01 08:00:00'), IIF(:kind = 10, 0.25, 0),
        IIF(:kind = 7, 0.125, 0), 8000000 + :n, 0);
    n = n + 1;
  END
END)SQL";

const TDatabaseTemplate &Seeded()
{
    static const TDatabaseTemplate source(
        QStringLiteral("bench-bdo-communal-report-recount-1"), [](const QString &file) {
            FillUpgradedCopy(file, ExecuteBlockScript(kRecountBlock).arg(kCommune).arg(kEntries));
        });
    return source;
}

// The commune's report of 2024 in the BDO's form, contract kind 1.
TCommunalReportPtr NewReport()
{
    auto report = std::make_shared<TCommunalReport>();
    report->commune_info = std::make_shared<TCommuneInfo>();
    report->commune_info->commune = std::make_shared<TCommune>();
    report->commune_info->commune->Id = kCommune;
    report->commune_info->commune->kind = 1;
    report->contract_kind = 1;
    report->report_version = 3;
    return report;
}

void Recount(const TCommunalReportPtr &report)
{
    RecountBdoCommunalReport(report, KeoBFInstance()->ListCommunalReportEvidence(report));
}

TRunTimes RecountOnce(benchmark::State &state)
{
    const TCommunalReportPtr report = NewReport();
    Recount(report);
    const TRunTimes times = TimeRun([&] { Recount(report); });
    // 80 000 collected entries of 0.25 Mg, 20 000 handed over of 0.125 Mg.
    double collected = 0;
    double handedOver = 0;
    for (const auto &line : report->evidences) {
        collected += line->collected_mass;
        for (const auto &item : line->elements)
            handedOver += item->max_mass;
    }
    if (report->evidences.size() != 5 || collected != 20000 || handedOver != 2500)
        state.SkipWithError("the recount does not read every entry");
    return times;
}

// The bare client: the commune's entries of the company in the year, with the
// columns the recount's reads take from them, their cards and transfer cards.
TRunTimes Fetch(TDbConnection &connection, benchmark::State &state)
{
    std::size_t rows = 0;
    const TRunTimes times = TimeRun([&] {
        rows = FetchDecodedRows(
            connection,
            QStringLiteral(R"(SELECT k."department_id", k."wastecode_id", e."type", e."community_mass", )"
                           R"(e."given_mass", p."contract_kind", p."role", p."mode", p."receiver_company_id", )"
                           R"(p."receiver_eup_id" FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" JOIN )"
                           R"("department" d ON d."id"=k."department_id" JOIN "bdo_keok_element" b ON )"
                           R"(b."id"=e."bdo_keok_element_id" JOIN "bdo_kpok" p ON p."id"=b."bdo_kpok_id" WHERE )"
                           R"(e."deleted"=0 AND k."deleted"=0 AND d."deleted"=0 AND d."company_id"=199998 AND )"
                           R"(k."period_id"=(SELECT "id" FROM "period" WHERE "period_name"='2024') AND )"
                           R"(k."communal_keo_type"=2 AND k."commune_id"=%1)")
                .arg(kCommune)
                .toUtf8());
    });
    if (rows != std::size_t(kEntries))
        state.SkipWithError("the bare fetch does not read every entry");
    return times;
}

void BM_RecountReport(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Seeded()};
    const TSampleDataServices services(db.Dao());
    RunPairedRounds(
        state, [&] { return RecountOnce(state); }, [&] { return Fetch(db.Connection(), state); });
}

BENCHMARK(BM_RecountReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("Communal report recounted from 100 000 register entries / bare fetch of the entries [ratio]",
                      "BM_RecountReport", kRecountBound);
    return bounds.ExitCode();
}
