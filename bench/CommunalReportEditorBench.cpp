// The annual communal report opened in its editor (frame 557) as the report
// list opens it, on the stored report of StoredCommunalReport.h (1 000
// evidence lines of 10 items, 5 000 elements, 500 residues, 500 sorting
// lines). The reference is the bare client fetching the same rows with every
// column decoded (RawClient.h) and bare table models given the rows of the
// editor's grids (BareGrid.h): nothing of the program's read or screen. A
// round times four parts on each side, the two sides in turns, three turns a
// round:
// - the read: `GetCommunalReport` of the listed report against the bare
//   fetch of its rows;
// - the showing: the editor placed, reset and shown the report read (its
//   copy for editing, its pages, the evidence list docked on page 1 and the
//   sorting lines' grid filled) and painted, against the bare grid of the
//   lines filled and painted and the bare model of the sorting lines filled;
// - the evidence list's reset and the two grids' models given their lines,
//   each timed over 20 runs, against the bare models given the same rows:
//   small parts of the opening, timed apart so that a slower one shows.
// The whole opening, the read and the showing, against the whole reference
// is checked too. Each bound holds the median of the rounds' ratios; the
// program exits with 1 when one misses.

#include "BareGrid.h"
#include "BdoCommunalReportSections.h"
#include "BdoCommunalReportUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansCommunal.h"
#include "BenchBounds.h"
#include "CommunalFrames.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "LocalTimeZone.h"
#include "MainServicesUnit.h"
#include "RegisterScreenContext.h"
#include "StoredCommunalReport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace storedreport;

constexpr int kCompanyId = 199998;
constexpr int kDepartmentId = 199999;
constexpr int kTurns = 3;
constexpr int kGridRuns = 20;
constexpr double kOpenBound = 1.4;
constexpr double kReadBound = 1.3;
constexpr double kShowBound = 0.125;
constexpr double kListBound = 5.2;
constexpr double kModelsBound = 0.26;
// The columns the evidence list and the sorting grid show.
constexpr int kLineColumns = 7;
constexpr int kSortingColumns = 4;

using TRows = std::vector<std::vector<QVariant>>;

// The program's layers in the report's department of 2024, the main window's
// frames for the editor's pages, and the editor as the navigator keeps it.
struct TEditorSession
{
    TTestDb db{TDbMode::Embedded, Stored()};
    TRegisterScreenContext context{kCompanyId, kDepartmentId, QStringLiteral("2024")};
    std::unique_ptr<TBdoCommunalReportFrame> editor;

    TEditorSession()
    {
        MainServices().NewStandaloneFrame = [](int number) -> TBaseFrame * {
            for (const TAreaFrame &frame : CommunalFrames())
                if (frame.first == number) {
                    TBaseFrame *made = frame.second();
                    made->PlacementMode = PlacementStandalone;
                    SetupFrame(*made);
                    return made;
                }
            return nullptr;
        };
        MainServices().UpdateRecordNavigation = [] {};
        editor = std::make_unique<TBdoCommunalReportFrame>();
        editor->PlacementMode = PlacementChild;
        SetupFrame(*editor);
        editor->AfterPlaced();
        editor->resize(1100, 700);
        editor->show();
    }
    ~TEditorSession()
    {
        editor.reset();
        ResetMainServices();
    }

    // The report as the list holds it before it opens it.
    static TCommunalReportPtr Listed()
    {
        ReloadCachedList(clkCommunalReports0);
        for (const TCommunalReportPtr &report : CachedList<TCommunalReport>(clkCommunalReports0))
            if (report->Id == kReport)
                return report;
        return nullptr;
    }
};

std::size_t ItemCount(const TCommunalReport &report)
{
    std::size_t items = 0;
    for (const auto &line : report.evidences)
        items += line->elements.size();
    return items;
}

template <typename T> std::vector<TBean *> BeansOf(const std::vector<std::shared_ptr<T>> &lines)
{
    std::vector<TBean *> beans;
    for (const auto &line : lines)
        beans.push_back(line.get());
    return beans;
}

// The medians of the rounds' ratios of the measured side's parts `measured`
// against the reference's parts `reference`, as the counters of `name`.
void CountSums(benchmark::State &state, const std::vector<TPairedRound> &rounds, const std::string &name,
               std::initializer_list<std::size_t> measured, std::initializer_list<std::size_t> reference)
{
    std::vector<double> ratios, cpuRatios, ms, referenceMs;
    for (const TPairedRound &round : rounds) {
        TRunTimes a, b;
        for (std::size_t part : measured)
            a += round.measured[part];
        for (std::size_t part : reference)
            b += round.reference[part];
        ratios.push_back(a.wall / b.wall);
        cpuRatios.push_back(a.cpu / b.cpu);
        ms.push_back(a.wall);
        referenceMs.push_back(b.wall);
    }
    state.counters[PartCounter("ratio", name)] = Median(ratios);
    state.counters[PartCounter("cpu_ratio", name)] = Median(cpuRatios);
    state.counters[PartCounter("ms", name)] = Median(ms);
    state.counters[PartCounter("reference_ms", name)] = Median(referenceMs);
}

void BM_OpenReport(benchmark::State &state)
{
    TEditorSession session;
    TBdoCommunalReportFrame &editor = *session.editor;
    const TCommunalReportPtr listed = TEditorSession::Listed();
    if (!listed) {
        state.SkipWithError("the report is not listed");
        return;
    }
    // The first opening makes the page's list, as the program's first does.
    editor.ShowBean(listed);
    if (!editor.EvidenceList()) {
        state.SkipWithError("the editor has no evidence list");
        return;
    }
    TBeanGrid &lineGrid = *editor.EvidenceList()->BeanGrid;
    TBareGrid lines(lineGrid.size());
    TBareGrid sortings(editor.SortingGrid->size());
    // Grids emptied before their models are given rows: a model given rows
    // again frees the rows it held, which the program's models, holding the
    // report's lines, do not.
    std::vector<std::unique_ptr<TBareGrid>> emptyLines, emptySortings;
    for (int run = 0; run < kGridRuns; ++run) {
        emptyLines.push_back(std::make_unique<TBareGrid>(lineGrid.size()));
        emptySortings.push_back(std::make_unique<TBareGrid>(editor.SortingGrid->size()));
    }
    TDbConnection &connection = session.db.Connection();
    TReportRows rows;
    std::size_t fetched = 0;
    // The rows the bare models are given in the grid parts, copied untimed.
    std::vector<TRows> lineCopies, sortingCopies;
    const std::vector<TPairedRound> rounds = RunPairedRoundsOfParts(
        state, {"read", "show", "paint", "list", "models"},
        [&] {
            TPartTimes times;
            times.push_back(TimeRun([&] { DataDao()->GetCommunalReport(listed); }));
            times.push_back(TimeRun([&] {
                editor.AdjustWidth();
                editor.ResetFrame();
                editor.ShowReadReport(listed);
            }));
            times.push_back(TimeRun([&] { benchmark::DoNotOptimize(editor.grab().toImage().width()); }));
            times.push_back(TimeRun([&] {
                for (int run = 0; run < kGridRuns; ++run)
                    editor.EvidenceList()->ResetFrame();
            }));
            const TCommunalReportPtr shown = editor.Bean();
            const std::vector<TBean *> lineBeans = BeansOf(shown->evidences);
            const std::vector<TBean *> sortingBeans = BeansOf(shown->sortings);
            times.push_back(TimeRun([&] {
                for (int run = 0; run < kGridRuns; ++run) {
                    lineGrid.Model->SetBeans(lineBeans);
                    editor.SortingGrid->Model->SetBeans(sortingBeans);
                }
            }));
            return times;
        },
        [&] {
            TPartTimes times;
            times.push_back(TimeRun([&] { rows = FetchReportRows(connection); }));
            fetched = rows.Count();
            lineCopies.assign(2 * kGridRuns, rows.lines);
            sortingCopies.assign(kGridRuns, rows.sortings);
            times.push_back(TimeRun([&] {
                lines.model.SetRows(std::move(rows.lines), kLineColumns);
                sortings.model.SetRows(std::move(rows.sortings), kSortingColumns);
            }));
            times.push_back(TimeRun([&] { benchmark::DoNotOptimize(lines.view.grab().toImage().width()); }));
            for (int run = 0; run < kGridRuns; ++run) {
                emptyLines[std::size_t(run)]->model.SetRows({}, kLineColumns);
                emptySortings[std::size_t(run)]->model.SetRows({}, kSortingColumns);
            }
            times.push_back(TimeRun([&] {
                for (int run = 0; run < kGridRuns; ++run)
                    lines.model.SetRows(std::move(lineCopies[std::size_t(run)]), kLineColumns);
            }));
            times.push_back(TimeRun([&] {
                for (int run = 0; run < kGridRuns; ++run) {
                    emptyLines[std::size_t(run)]->model.SetRows(std::move(lineCopies[std::size_t(kGridRuns + run)]),
                                                                kLineColumns);
                    emptySortings[std::size_t(run)]->model.SetRows(std::move(sortingCopies[std::size_t(run)]),
                                                                   kSortingColumns);
                }
            }));
            return times;
        },
        kTurns);
    // The opening: the read, the showing and the painting; the showing alone
    // against the whole reference, which its bare models alone (a move of
    // the rows) are too small to be.
    CountSums(state, rounds, "open", {0, 1, 2}, {0, 1, 2});
    CountSums(state, rounds, "showing", {1}, {0, 1, 2});
    const TCommunalReportPtr shown = editor.Bean();
    if (!shown || shown->evidences.size() != std::size_t(kLines) ||
        ItemCount(*shown) != std::size_t(kLines * kItemsPerLine) || shown->elements.size() != std::size_t(kElements) ||
        shown->sorting_rests.size() != std::size_t(kRests) || shown->sortings.size() != std::size_t(kRests))
        state.SkipWithError("the editor does not hold every row of the report");
    if (lineGrid.Model->ShownCount() != kLines || editor.SortingGrid->Model->ShownCount() != kRests)
        state.SkipWithError("the editor does not show every line");
    if (fetched != kReportRows || lines.model.rowCount() != kLines ||
        sortings.model.rowCount() != kRests)
        state.SkipWithError("the bare fetch does not read every row");
}

BENCHMARK(BM_OpenReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    PinLocalTimeZone();
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("Annual communal report of 1 000 lines opened in its editor / bare fetch and grid [ratio]",
                      "BM_OpenReport", kOpenBound, "open");
    bounds.CheckRatio("  its read / the bare fetch of its rows [ratio]", "BM_OpenReport", kReadBound, "read");
    bounds.CheckRatio("  the editor's showing of the read report / the whole reference [ratio]", "BM_OpenReport",
                      kShowBound, "showing");
    bounds.CheckRatio("  the evidence list's reset / a bare model given its rows [ratio]", "BM_OpenReport", kListBound,
                      "list");
    bounds.CheckRatio("  the grids' models given their lines / bare models given the rows [ratio]", "BM_OpenReport",
                      kModelsBound, "models");
    return bounds.ExitCode();
}
