// A report of about 1,000 pages: the sample template over 30,500 register
// entries with 15,250 transfers, prepared (two passes, as it prints "Strona x
// z y") and written to PDF with the fonts embedded. Checks, after the runs:
// - preparing about 9,000 pages costs per page at most 1.2 times what 1,000
//   pages cost (a detail band must cost what it prints, not the size of its
//   table, for every master row); both are prepared in turns so that they
//   meet the same machine;
// - writing the PDF takes at most 3.5 times a plain QPdfWriter loop drawing
//   the same texts in the same fonts and boxes. Measured 1.8 to 2.4: the report
//   also draws every cell's frame and fill (its file is twice as large) and
//   lays its texts out in styled runs. Runs on a shared machine varied by up
//   to a third, hence the headroom; a renderer that slipped into drawing
//   something twice or re-measuring per glyph shows well above it.
//
//   scripts/bench report_bench

#include "BenchBounds.h"
#include "ReportDataSet.h"
#include "ReportEngine.h"
#include "ReportFonts.h"
#include "ReportRenderer.h"
#include "SampleReport.h"

#include <QApplication>
#include <QDate>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

// Entries that make about 9,000 pages.
constexpr int Entries9000Pages = 244000;
constexpr double PdfBound = 3.5;

void BM_Prepare1000Pages(benchmark::State &state)
{
    TPersonsRunner runner;
    auto report = SampleReport(runner);
    for (auto _ : state)
        report->PrepareReport(true);
    state.counters["pages"] = report->Prepared().PageCount();
}
BENCHMARK(BM_Prepare1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// Preparing about 1,000 and 9,000 pages in turns, so that both meet the same
// machine: the best processor time per page of each and their ratio.
void BM_PreparePerPage1000And9000(benchmark::State &state)
{
    TPersonsRunner runner;
    std::unique_ptr<TReport> reports[] = {SampleReport(runner), SampleReport(runner, Entries9000Pages)};
    double best[] = {1e300, 1e300};
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const std::clock_t start = std::clock();
            reports[k]->PrepareReport(true);
            const double ms = double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
            best[k] = std::min(best[k], ms / reports[k]->Prepared().PageCount());
        }
    }
    state.counters["pages"] = reports[1]->Prepared().PageCount();
    state.counters["ms_per_page_1000"] = best[0];
    state.counters["ms_per_page_9000"] = best[1];
    state.counters["growth"] = best[1] / best[0];
}
BENCHMARK(BM_PreparePerPage1000And9000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WritePdf1000Pages(benchmark::State &state)
{
    TPersonsRunner runner;
    auto report = SampleReport(runner);
    report->PrepareReport(true);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("raport.pdf"));
    for (auto _ : state)
        WriteReportPdf(report->Prepared(), file, QStringLiteral("Veltrano - Tavorin odpadów"));
    state.counters["pages"] = report->Prepared().PageCount();
    state.counters["MB"] = QFileInfo(file).size() / 1e6;
}
BENCHMARK(BM_WritePdf1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: the same texts in the same fonts and boxes, drawn by a bare
// QPdfWriter loop and written to a file.
void BM_PlainPdfWriter1000Pages(benchmark::State &state)
{
    TPersonsRunner runner;
    auto report = SampleReport(runner);
    report->PrepareReport(true);
    const TPreparedReport &prepared = report->Prepared();
    RegisterReportFonts();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(1200);
        const TPreparedPage &first = prepared.Page(0);
        writer.setPageSize(QPageSize(QSizeF(first.width / 100.0, first.height / 100.0), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.scale(1200 / 2540.0, 1200 / 2540.0);
        for (int i = 0; i < prepared.PageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            for (const TPreparedItem &item : prepared.Page(i).items) {
                if (item.kind != TObjectKind::Text || item.text.isEmpty())
                    continue;
                painter.setFont(ReportFont(item.fontFamily, item.fontSize, item.runs.front().style));
                painter.drawText(item.rect, int(item.hAlign | item.vAlign) | (item.wordWrap ? Qt::TextWordWrap : 0),
                                 item.text);
            }
        }
    }
    state.counters["pages"] = prepared.PageCount();
    state.counters["MB"] = QFileInfo(file).size() / 1e6;
}
BENCHMARK(BM_PlainPdfWriter1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchBounds bounds;
    benchmark::RunSpecifiedBenchmarks(&bounds);
    bounds.CheckAtMost("prepare per page, 9,000 / 1,000 pages",
                       bounds.Counter("BM_PreparePerPage1000And9000", "growth"), 1.2);
    bounds.CheckAtMost("PDF / plain QPdfWriter, 1,000 pages",
                       bounds.Milliseconds("BM_WritePdf1000Pages") / bounds.Milliseconds("BM_PlainPdfWriter1000Pages"),
                       PdfBound);
    benchmark::Shutdown();
    return bounds.ExitCode();
}
