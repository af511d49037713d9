// The annual communal report opened in its editor (frame 557) as the report
// list opens it, on the stored report of StoredCommunalReport.h (1 000
// evidence lines of 10 items, 5 000 elements, 500 residues, 500 sorting
// lines). The reference is the bare client fetching the same rows with every
// column decoded (RawClient.h) and bare grids given the rows of the editor's
// grids (BareGrid.h): nothing of the program's read or screen. By the wall
// clock, the two sides in turns, the median of the rounds' ratios:
// - BM_OpenReport, three turns a round, in parts: the read
//   (`GetCommunalReport` of the listed report) against the bare fetch; the
//   showing (the editor placed, reset and shown the report read: its copy
//   for editing, its pages, the evidence list docked on page 1, the sorting
//   lines' grid) against the bare models given the grids' rows; the painting
//   against the bare grid's view painted. Checked: the three together, and
//   the read;
// - BM_ShowReport, the showing alone against the bare grids filled and
//   painted, 15 turns a round: a tenth of the opening, which a check of the
//   whole cannot tell 30 % slower;
// - BM_ListReset, the evidence list's reset 20 times against the bare grid
//   of the lines filled and painted as often, 15 turns a round.
// - BM_ChangeCheck, the editor's check for changes (a third of the list's
//   reset) against a bare walk of the report's lines, ten turns a round.
// Measured (16 Dec 2026, release, cores 4-7, load 3, three runs): opening
// 1.18-1.21, read 1.10-1.11, showing 0.99-1.01, list 0.23-0.24. With
// `GetCommunalReport` 30 % slower: 1.48-1.55, 1.41-1.47; `ShowReadReport`:
// showing 1.29-1.31; the list's reset: 0.30-0.33. The program exits with 1
// when a check misses.

#include "BareGrid.h"
#include "BdoCommunalReportSections.h"
#include "BdoCommunalReportUnit.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansCommunal.h"
#include "BenchBounds.h"
#include "CardOpeningRounds.h"
#include "CommunalFrames.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RegisterScreenContext.h"
#include "StoredCommunalReport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace storedreport;

constexpr int kCompanyId = 199998;
constexpr int kDepartmentId = 199999;
constexpr int kOpenTurns = 3;
constexpr int kShortTurns = 15;
constexpr int kGridRuns = 20;
constexpr double kOpenBound = 1.4;
constexpr double kReadBound = 1.3;
// The showing measured 1.07-1.17 by processor time at load 30-35 (1.1 missed
// it), 1.45 with its refresh 30 % slower.
constexpr double kShowBound = 1.25;
constexpr double kListBound = 0.275;
// The editor's check for changes against the bare walk of the report's
// lines: 0.996-1.044 (load 31-40); 1.53-1.90 with the check, the editor's
// answer or the lines' walk 30 % slower (load 32-36).
constexpr double kChangeCheckBound = 1.2;
constexpr int kChecks = 100;
constexpr int kCheckTurns = 10;
// The read's statements through the program's query against the bare replay
// (QueryReplay.h): their runs and their rows' fetch.
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;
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
    TCommunalReportPtr listed;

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
        // The navigator shows the editor before it resets it.
        editor->show();
        listed = Listed();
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

std::unique_ptr<TEditorSession> g_session;

std::size_t ItemCount(const TCommunalReport &report)
{
    std::size_t items = 0;
    for (const auto &line : report.evidences)
        items += line->elements.size();
    return items;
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

// The editor with the report read and shown once, as after its first
// opening (which made the page's list); nullptr with the benchmark failed.
TEditorSession *OpenedOnce(benchmark::State &state)
{
    TEditorSession &session = BenchScreen(g_session);
    if (!session.listed) {
        state.SkipWithError("the report is not listed");
        return nullptr;
    }
    session.editor->ShowBean(session.listed);
    if (!session.editor->EvidenceList()) {
        state.SkipWithError("the editor has no evidence list");
        return nullptr;
    }
    return &session;
}

// The editor holds and shows every line of the report.
void CheckShown(benchmark::State &state, const TBdoCommunalReportFrame &editor)
{
    const TCommunalReportPtr shown = editor.Bean();
    if (!shown || shown->evidences.size() != std::size_t(kLines) ||
        ItemCount(*shown) != std::size_t(kLines * kItemsPerLine) || shown->elements.size() != std::size_t(kElements) ||
        shown->sorting_rests.size() != std::size_t(kRests) || shown->sortings.size() != std::size_t(kRests))
        state.SkipWithError("the editor does not hold every row of the report");
    if (editor.EvidenceList()->BeanGrid->Model->ShownCount() != kLines ||
        editor.SortingGrid->Model->ShownCount() != kRests)
        state.SkipWithError("the editor does not show every line");
}

// Shows the report in the editor as the navigator brings it up.
void ShowInEditor(TBdoCommunalReportFrame &editor, const TCommunalReportPtr &report)
{
    editor.AdjustWidth();
    editor.ResetFrame();
    editor.ShowReadReport(report);
}

// The whole opening in parts: the read, the showing, the painting.
void BM_OpenReport(benchmark::State &state)
{
    TEditorSession *session = OpenedOnce(state);
    if (!session)
        return;
    TBdoCommunalReportFrame &editor = *session->editor;
    const TCommunalReportPtr &listed = session->listed;
    TBareGrid lines(editor.EvidenceList()->BeanGrid->size());
    TBareGridModel sortings;
    TReportRows rows;
    std::size_t fetched = 0;
    const std::vector<TPairedRound> rounds = RunPairedRoundsOfParts(
        state, {"read", "show", "paint"},
        [&] {
            TPartTimes times;
            times.push_back(TimeRun([&] { DataDao()->GetCommunalReport(listed); }));
            times.push_back(TimeRun([&] { ShowInEditor(editor, listed); }));
            times.push_back(TimeRun([&] { benchmark::DoNotOptimize(editor.grab().toImage().width()); }));
            return times;
        },
        [&] {
            TPartTimes times;
            times.push_back(TimeRun([&] { rows = FetchReportRows(session->db.Connection()); }));
            fetched = rows.Count();
            times.push_back(TimeRun([&] {
                lines.model.SetRows(std::move(rows.lines), kLineColumns);
                sortings.SetRows(std::move(rows.sortings), kSortingColumns);
            }));
            times.push_back(TimeRun([&] { benchmark::DoNotOptimize(lines.view.grab().toImage().width()); }));
            return times;
        },
        kOpenTurns);
    CountSums(state, rounds, "open", {0, 1, 2}, {0, 1, 2});
    CheckShown(state, editor);
    if (fetched != kReportRows || lines.model.rowCount() != kLines || sortings.rowCount() != kRests)
        state.SkipWithError("the bare fetch does not read every row");
}

BENCHMARK(BM_OpenReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The showing of the report read, alone, 15 turns a round: a tenth of the
// opening, whose share moved with the load between the read and the fetch.
void BM_ShowReport(benchmark::State &state)
{
    TEditorSession *session = OpenedOnce(state);
    if (!session)
        return;
    TBdoCommunalReportFrame &editor = *session->editor;
    const TReportRows rows = FetchReportRows(session->db.Connection());
    TBareGrid lines(editor.EvidenceList()->BeanGrid->size());
    TBareGrid sortings(editor.SortingGrid->size());
    RunPairedRounds(
        state, [&] { return TimeRun([&] { ShowInEditor(editor, session->listed); }); },
        [&] {
            // The rows given are copied untimed, as the program's are read.
            TRows lineRows = rows.lines, sortingRows = rows.sortings;
            return TimeRun([&] {
                benchmark::DoNotOptimize(lines.Fill(std::move(lineRows), kLineColumns));
                benchmark::DoNotOptimize(sortings.Fill(std::move(sortingRows), kSortingColumns));
            });
        },
        kShortTurns);
    CheckShown(state, editor);
}

BENCHMARK(BM_ShowReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The evidence list's reset 20 times against the bare grid of the lines
// filled and painted as often, 15 turns a round.
void BM_ListReset(benchmark::State &state)
{
    TEditorSession *session = OpenedOnce(state);
    if (!session)
        return;
    TBdoCommunalReportFrame &editor = *session->editor;
    const TReportRows rows = FetchReportRows(session->db.Connection());
    TBareGrid lines(editor.EvidenceList()->BeanGrid->size());
    RunPairedRounds(
        state,
        [&] {
            return TimeRun([&] {
                for (int run = 0; run < kGridRuns; ++run)
                    editor.EvidenceList()->ResetFrame();
            });
        },
        [&] {
            // The rows given are copied untimed, as the program's are read.
            std::vector<TRows> copies(kGridRuns, rows.lines);
            return TimeRun([&] {
                for (TRows &copy : copies)
                    benchmark::DoNotOptimize(lines.Fill(std::move(copy), kLineColumns));
            });
        },
        kShortTurns);
    CheckShown(state, editor);
}

BENCHMARK(BM_ListReset)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// Whether a line of the report was changed or deleted, by a bare walk of its
// lines: the reference of the editor's check for changes.
bool AnyLineChanged(const TCommunalReport &report)
{
    const auto changed = [](const auto &line) { return line->Modified || line->Deleted; };
    const auto anyChanged = [&](const auto &lines) { return std::any_of(lines.begin(), lines.end(), changed); };
    for (const auto &line : report.evidences)
        if (changed(line) || anyChanged(line->elements))
            return true;
    return anyChanged(report.elements) || anyChanged(report.sortings) || anyChanged(report.sorting_rests);
}

// The editor's check for changes, which the evidence list's fill calls (a
// third of the list's reset: it walks every line of the report, the list's
// thousand lines and their 10 000 items, the elements and the sorting
// lines), kChecks times against the bare walk of the same lines as often,
// ten turns a round. A third of the list's reset 30 % slower moved its ratio
// by less than its spread.
void BM_ChangeCheck(benchmark::State &state)
{
    TEditorSession *session = OpenedOnce(state);
    if (!session)
        return;
    TBdoCommunalReportFrame &editor = *session->editor;
    const TCommunalReportPtr report = editor.Bean();
    // The check answers for itself: no change, the Save button plain.
    editor.Modified = true;
    editor.CheckModified();
    if (editor.Modified) {
        state.SkipWithError("the editor's check did not run or found a change");
        return;
    }
    bool changed = false;
    RunPairedRounds(
        state,
        [&] {
            return TimeRun([&] {
                for (int check = 0; check < kChecks; ++check)
                    editor.CheckModified();
            });
        },
        [&] {
            return TimeRun([&] {
                for (int check = 0; check < kChecks; ++check)
                    changed = AnyLineChanged(*report) || changed;
            });
        },
        kCheckTurns);
    if (editor.Modified || changed)
        state.SkipWithError("a change was found in the report shown");
    CheckShown(state, editor);
}

BENCHMARK(BM_ChangeCheck)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The read's statements run again through the program's query against the
// bare replay: their runs take half of the read, their fetch a quarter.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TEditorSession *session = OpenedOnce(state);
    if (!session)
        return;
    RunQueryAgainstReplay(state, session->db.Connection(), [&] { DataDao()->GetCommunalReport(session->listed); });
}

BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_session.reset();
    bounds.CheckRatio("Annual communal report of 1 000 lines opened in its editor / bare fetch and grid [ratio]",
                      "BM_OpenReport", kOpenBound, "open");
    bounds.CheckRatio("  its read / the bare fetch of its rows [ratio]", "BM_OpenReport", kReadBound, "read");
    bounds.CheckRatio("  the editor's showing of the read report / bare grids filled and painted [ratio]",
                      "BM_ShowReport", kShowBound);
    bounds.CheckRatio("  the evidence list's reset / the bare grid filled and painted [ratio]", "BM_ListReset",
                      kListBound);
    bounds.CheckRatio("  the editor's check for changes / a bare walk of the report's lines [ratio]", "BM_ChangeCheck",
                      kChangeCheckBound);
    CheckQueryRatios(bounds, "the read's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
