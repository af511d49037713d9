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
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "SampleDataServices.h"
#include "StoredCommunalReport.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace storedreport;

// Measured 1.02-1.13 (release, cores 4-5 beside other sessions' builds, load
// 3-8); 1.35, 1.38 with the load 30 % slower, which the former bound of twice
// the fetch let through.
constexpr double kLoadBound = 1.25;
// The statements through the program's query against the bare replay
// (QueryReplay.h): their runs and their rows' fetch, 1.00 unchanged; the runs
// 1.25 with TFbQuery::Run 30 % slower (load 22).
constexpr double kQueryRunBound = 1.15;
constexpr double kQueryFetchBound = 1.2;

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
    const TRunTimes times = TimeRun([&] { rows = FetchReportRows(connection).Count(); });
    if (rows != kReportRows)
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

// The read's statements run again through the program's query against the
// bare replay: their runs take half of the read, their fetch a third, which
// would hide in the read's figure.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Stored()};
    const TSampleDataServices services(db.Dao());
    RunQueryAgainstReplay(state, db.Connection(), [&] {
        auto report = std::make_shared<TCommunalReport>();
        report->Id = kReport;
        db.Dao().GetCommunalReport(report);
    });
}

BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("Annual communal report of 1 000 lines read for its editor / bare fetch of its rows [ratio]",
                      "BM_LoadReport", kLoadBound);
    CheckQueryRatios(bounds, "the read's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
