// The annual communal report opened in its editor: a stored report of 1 000
// evidence lines with 10 items each, 5 000 report elements, 500 sorting
// residues and 500 sorting lines read in full (`GetCommunalReport`, what the
// editor reads before it shows a report) against the bare client fetching
// the same rows with every column decoded. By the wall clock, the two in
// turns, the median of the rounds' ratios; exits with 1 when it misses its
// bound.

#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "IsqlScript.h"
#include "RawClient.h"
#include "SampleDataServices.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kReport = 7990000;
constexpr int kLines = 1000;
constexpr int kItemsPerLine = 10;
constexpr int kElements = 5000;
constexpr int kRests = 500;
// Measured 1.02-1.13 (release, cores 4-5 beside other sessions' builds, load
// 3-8); 1.35, 1.38 with the load 30 % slower, which the former bound of twice
// the fetch let through.
constexpr double kLoadBound = 1.25;

const char *kReportBlock = R"SQL(  DECLARE period INTEGER;
  DECLARE n INTEGER = 0;
  DECLARE i INTEGER;
BEGIN
  SELECT "id" FROM "period" WHERE "period_name" = '2024' INTO :period;
  INSERT INTO "communal_report" ("id", "department_id", "period_id", "semester", "commune_kind", "report_type",
    "report_version", "zero_report", "contract_kind", "date", "deleted")
    VALUES (%1, 199999, :period, 1, 255, 0, 3, 0, 1, '2025-01-20 10:00:00', 0);
  WHILE (n < %2) DO
  BEGIN
    INSERT INTO "communal_report_evidence" ("id", "communal_report_id", "wastecode_id", "collected_mass",
      "stored_mass", "construction_mass", "commune_type", "deleted")
      VALUES (%1 + 1 + :n, %1, 4049, 100, 1, 0, MOD(:n, 2), 0);
    i = 0;
    WHILE (i < %3) DO
    BEGIN
      INSERT INTO "communal_report_evidence_elem" ("id", "communal_report_ev_id", "mass", "from_store_mass",
        "max_mass", "evidence_kind", "department_id", "processing_type", "is_org", "dep_move_type", "deleted")
        VALUES (%1 + 100000 + :n * %3 + :i, %1 + 1 + :n, 5, 0.5, 6, 1 + MOD(:i, 5), 199999, 0, 0, 0, 0);
      i = i + 1;
    END
    n = n + 1;
  END
  n = 0;
  WHILE (n < %4) DO
  BEGIN
    INSERT INTO "communal_report_element" ("id", "communal_report_id", "wastecode_id", "mass", "manage_mass",
      "other_mass", "manage_type", "type", "evidence_kind", "commune_type", "department_id", "processing_type",
      "processing_info", "is_org", "dep_move_type", "plant_name", "deleted")
      VALUES (%1 + 300000 + :n, %1, 4049, 4, 1, 0, 1, 1, 1, MOD(:n, 2), 199999, 0, 4, 0, 0, 'Sortownia', 0);
    n = n + 1;
  END
  n = 0;
  WHILE (n < %5) DO
  BEGIN
    INSERT INTO "communal_report_sorting_rest" ("id", "communal_report_id", "wastecode_id", "source_type",
      "selective_mass", "mixed_mass", "selective_small", "selective_big", "mixed_small", "mixed_big", "rate_small",
      "rate_big", "at4", "not_bio_mass", "landfill", "deleted")
      VALUES (%1 + 400000 + :n, %1, 3999, 1, 20, 0, 8, 12, 0, 0, 0.59, 0.4, 0, 3, 'Składowisko w Suchym Lesie', 0);
    INSERT INTO "communal_report_sorting" ("id", "communal_report_id", "wastecode_id", "mass", "deleted")
      VALUES (%1 + 500000 + :n, %1, 3722, 2, 0);
    n = n + 1;
  END
END)SQL";

const TDatabaseTemplate &Stored()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-bdo-communal-report-load-1"), [](const QString &file) {
        FillUpgradedCopy(
            file,
            ExecuteBlockScript(kReportBlock).arg(kReport).arg(kLines).arg(kItemsPerLine).arg(kElements).arg(kRests));
    });
    return source;
}

std::size_t ItemCount(const TCommunalReport &report)
{
    std::size_t items = 0;
    for (const auto &line : report.evidences)
        items += line->elements.size();
    return items;
}

TRunTimes Load(TDataDao &dao, benchmark::State &state)
{
    auto report = std::make_shared<TCommunalReport>();
    report->Id = kReport;
    const TRunTimes times = TimeRun([&] { dao.GetCommunalReport(report); });
    if (report->evidences.size() != std::size_t(kLines) || ItemCount(*report) != std::size_t(kLines * kItemsPerLine) ||
        report->elements.size() != std::size_t(kElements) || report->sorting_rests.size() != std::size_t(kRests) ||
        report->sortings.size() != std::size_t(kRests))
        state.SkipWithError("the load does not read every row");
    return times;
}

// The bare client: the header and the rows of the four lists and of the
// lines' items, every column.
TRunTimes Fetch(TDbConnection &connection, benchmark::State &state)
{
    std::size_t rows = 0;
    const QString id = QString::number(kReport);
    const TRunTimes times = TimeRun([&] {
        for (const QString &sql :
             {QStringLiteral(R"(SELECT * FROM "communal_report" WHERE "id"=%1 AND "deleted"=0)"),
              QStringLiteral(R"(SELECT * FROM "communal_report_evidence" WHERE "communal_report_id"=%1 AND )"
                             R"("deleted"=0 ORDER BY "id")"),
              QStringLiteral(R"(SELECT i.* FROM "communal_report_evidence_elem" i JOIN "communal_report_evidence" e )"
                             R"(ON e."id"=i."communal_report_ev_id" WHERE e."communal_report_id"=%1 AND )"
                             R"(e."deleted"=0 AND i."deleted"=0 ORDER BY i."communal_report_ev_id", i."id")"),
              QStringLiteral(R"(SELECT * FROM "communal_report_element" WHERE "communal_report_id"=%1 AND )"
                             R"("deleted"=0 ORDER BY "id")"),
              QStringLiteral(R"(SELECT * FROM "communal_report_sorting" WHERE "communal_report_id"=%1 AND )"
                             R"("deleted"=0 ORDER BY "id")"),
              QStringLiteral(
                  R"(SELECT r.*, p."contrahent_id" FROM "communal_report_sorting_rest" r LEFT JOIN )"
                  R"("contrahent_plant" p ON p."id"=r."contrahent_plant_id" WHERE r."communal_report_id"=%1 )"
                  R"(AND r."deleted"=0 ORDER BY r."id")")})
            rows += FetchDecodedRows(connection, sql.arg(id).toUtf8());
    });
    if (rows != std::size_t(1 + kLines + kLines * kItemsPerLine + kElements + 2 * kRests))
        state.SkipWithError("the bare fetch does not read every row");
    return times;
}

void BM_LoadReport(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Stored()};
    const TSampleDataServices services(db.Dao());
    RunPairedRounds(
        state, [&] { return Load(db.Dao(), state); }, [&] { return Fetch(db.Connection(), state); });
}

BENCHMARK(BM_LoadReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("Annual communal report of 1 000 lines read for its editor / bare fetch of its rows [ratio]",
                      "BM_LoadReport", kLoadBound);
    return bounds.ExitCode();
}
