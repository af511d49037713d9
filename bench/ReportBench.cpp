// A report of about 1,000 pages: the sample template over 30,500 register
// entries with 15,250 transfers, prepared (two passes, as it prints "Strona x
// z y") and written to PDF with the fonts embedded. Checks, by the wall clock
// with both sides in turns over five rounds (the median of the rounds'
// ratios):
// - preparing about 9,000 pages costs per page at most 1.2 times what 1,000
//   pages cost (a detail band must cost what it prints, not the size of its
//   table, for every master row);
// - preparing 1,000 pages takes at most 2.35 times a bare layout of the same
//   texts (each measured in its font inside its box by Qt alone; measured
//   1.99-2.20, and 2.59-2.82 with the preparation 30 % slower);
// - writing the PDF takes at most 2.35 times a plain QPdfWriter loop drawing
//   the same texts in the same fonts and boxes. Measured 1.97-2.07 (1.8 to
//   2.4 on a busier machine before); 2.66-3.10 with the writer 30 % slower,
//   which came near the former bound of 2.5. The report also draws every
//   cell's frame and fill (its file is twice as large) and lays its texts out
//   in styled runs;
// - the renderer's text layouts of the first 100 pages take at most 1.2
//   times bare QTextLayouts of the same styled texts (by processor time,
//   three turns a round over 21 rounds): 1.055 at load 30-36, 2.44 with the
//   layout 30 % slower at load 38-43.
//
//   scripts/bench report_bench

#include "BenchBounds.h"
#include "ProgramStartSettings.h"
#include "ReportDataSet.h"
#include "ReportEngine.h"
#include "ReportFonts.h"
#include "ReportRenderer.h"
#include "ReportTextLayout.h"
#include "SampleReport.h"

#include <QApplication>
#include <QDate>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>
#include <benchmark/benchmark.h>

namespace {

// Entries that make about 9,000 pages.
constexpr int Entries9000Pages = 244000;
constexpr double PdfBound = 2.35;
constexpr double PrepareBound = 2.35;
constexpr double LayoutBound = 1.2;
// The pages whose texts the layouts' check lays out: enough for a turn of a
// few hundred milliseconds.
constexpr int LayoutPages = 100;

void BM_Prepare1000Pages(benchmark::State &state)
{
    TPersonsRunner runner;
    auto report = SampleReport(runner);
    for (auto _ : state)
        report->PrepareReport(true);
    state.counters["pages"] = report->Prepared().PageCount();
}
BENCHMARK(BM_Prepare1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// About 9,000 pages prepared against about 1,000 pages, the latter's time
// counted as many times over as the former has more pages: the ratio is the
// growth of the time per page.
void BM_PreparePerPage9000Against1000(benchmark::State &state)
{
    TPersonsRunner runner;
    std::unique_ptr<TReport> small = SampleReport(runner);
    std::unique_ptr<TReport> large = SampleReport(runner, Entries9000Pages);
    small->PrepareReport(true);
    large->PrepareReport(true);
    const double pages = double(large->Prepared().PageCount()) / small->Prepared().PageCount();
    RunPairedRounds(
        state, [&] { return TimeRun([&] { large->PrepareReport(true); }); },
        [&] {
            TRunTimes times = TimeRun([&] { small->PrepareReport(true); });
            times.wall *= pages;
            times.cpu *= pages;
            times.queued *= pages;
            return times;
        });
    state.counters["pages"] = large->Prepared().PageCount();
}
BENCHMARK(BM_PreparePerPage9000Against1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same pages laid out by bare Qt: each text of a prepared report measured
// in its font inside its box, as a layout measures it, and placed with its
// box and text on pages of its own. Answers the number of items placed.
std::size_t PlainLayout(const TPreparedReport &prepared)
{
    constexpr double kPointsPerUnit = 72 / 2540.0; // hundredths of a millimetre
    std::vector<std::vector<std::pair<QRectF, QString>>> pages;
    std::size_t placed = 0;
    for (const TPreparedPage &page : prepared.Pages()) {
        pages.emplace_back();
        for (const TPreparedItem &item : page.items) {
            if (item.kind != TObjectKind::Text || item.text.isEmpty())
                continue;
            const QFontMetricsF metrics(ReportFont(item.fontFamily, item.fontSize, item.runs.front().style));
            const QRectF box(item.rect.x() * kPointsPerUnit, item.rect.y() * kPointsPerUnit,
                             item.rect.width() * kPointsPerUnit, item.rect.height() * kPointsPerUnit);
            const QRectF used = metrics.boundingRect(
                box, int(item.hAlign | item.vAlign) | (item.wordWrap ? Qt::TextWordWrap : 0), item.text);
            pages.back().emplace_back(used, item.text);
            ++placed;
        }
    }
    return placed;
}

// About 1,000 pages prepared against the bare layout of the same texts: the
// preparation is the whole timed work, so that a slower one misses.
void BM_Prepare1000PagesAgainstLayout(benchmark::State &state)
{
    TPersonsRunner runner;
    auto report = SampleReport(runner);
    RegisterReportFonts();
    report->PrepareReport(true);
    RunPairedRounds(
        state, [&] { return TimeRun([&] { report->PrepareReport(true); }); },
        [&] { return TimeRun([&] { benchmark::DoNotOptimize(PlainLayout(report->Prepared())); }); });
}
BENCHMARK(BM_Prepare1000PagesAgainstLayout)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same texts in the same fonts and boxes, drawn by a bare QPdfWriter loop
// and written to a file.
void PlainPdfWriter(const TPreparedReport &prepared, const QString &file)
{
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

// The report's PDF against the plain writer's, in turns.
void BM_WritePdf1000Pages(benchmark::State &state)
{
    TPersonsRunner runner;
    auto report = SampleReport(runner);
    report->PrepareReport(true);
    RegisterReportFonts();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("raport.pdf"));
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    RunPairedRounds(
        state,
        [&] {
            return TimeRun(
                [&] { WriteReportPdf(report->Prepared(), file, QStringLiteral("Veltrano - Tavorin odpadów")); });
        },
        [&] { return TimeRun([&] { PlainPdfWriter(report->Prepared(), plain); }); });
    state.counters["pages"] = report->Prepared().PageCount();
    state.counters["MB"] = QFileInfo(file).size() / 1e6;
    state.counters["plain_MB"] = QFileInfo(plain).size() / 1e6;
}
BENCHMARK(BM_WritePdf1000Pages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The texts of the first pages laid out as the renderer lays out each text
// it draws, against bare QTextLayouts of the same texts with the same styled
// runs, fonts and widths on a device of the engine's unit (2540 dots an
// inch), the fonts made before. The layout is a quarter of the PDF's time, too little of it for the
// PDF's check to tell it 30 % slower.
void BM_TextLayoutsAgainstBare(benchmark::State &state)
{
    TPersonsRunner runner;
    auto report = SampleReport(runner);
    RegisterReportFonts();
    report->PrepareReport(true);
    std::vector<const TPreparedItem *> items;
    for (int i = 0; i < LayoutPages && i < report->Prepared().PageCount(); ++i)
        for (const TPreparedItem &item : report->Prepared().Page(i).items)
            if (item.kind == TObjectKind::Text && !item.text.isEmpty())
                items.push_back(&item);
    QImage unitDevice(1, 1, QImage::Format_ARGB32);
    unitDevice.setDotsPerMeterX(100000);
    unitDevice.setDotsPerMeterY(100000);
    QHash<QString, QFont> fonts;
    const auto fontKey = [](const TPreparedItem &item) {
        return item.fontFamily + QLatin1Char('|') + QString::number(item.fontSize);
    };
    for (const TPreparedItem *item : items)
        if (!fonts.contains(fontKey(*item)))
            fonts.insert(fontKey(*item), ReportFont(item->fontFamily, item->fontSize, 0));
    long long heights = 0;
    RunPairedRounds(
        state,
        [&] {
            return TimeRun([&] {
                for (const TPreparedItem *item : items)
                    heights += TReportTextLayout(*item, item->rect.width()).Height();
            });
        },
        [&] {
            return TimeRun([&] {
                for (const TPreparedItem *item : items) {
                    QString text = item->text;
                    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
                    QTextLayout layout(text, fonts.value(fontKey(*item)), &unitDevice);
                    QList<QTextLayout::FormatRange> formats;
                    for (const TTextRun &run : item->runs) {
                        QTextCharFormat format;
                        format.setFontWeight(run.style & StyleBold ? QFont::Bold : QFont::Normal);
                        format.setFontItalic(run.style & StyleItalic);
                        format.setFontUnderline(run.style & StyleUnderline);
                        format.setFontStrikeOut(run.style & StyleStrike);
                        if (run.style & StyleSuperscript)
                            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                        else if (run.style & StyleSubscript)
                            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
                        formats.append({run.start, run.length, format});
                    }
                    layout.setFormats(formats);
                    QTextOption option(item->hAlign);
                    option.setWrapMode(item->wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                      : QTextOption::NoWrap);
                    option.setUseDesignMetrics(true);
                    layout.setTextOption(option);
                    double y = 0;
                    layout.beginLayout();
                    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                        line.setLineWidth(qMax(1, item->rect.width() - 2 * TextPaddingX));
                        line.setPosition(QPointF(0, y));
                        y += line.height();
                    }
                    layout.endLayout();
                    heights += int(y);
                }
            });
        },
        3);
    benchmark::DoNotOptimize(heights);
    state.counters["texts"] = double(items.size());
}
BENCHMARK(BM_TextLayoutsAgainstBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("prepare per page, 9,000 / 1,000 pages [ratio]", "BM_PreparePerPage9000Against1000", 1.2);
    bounds.CheckRatio("prepare, 1,000 pages / bare layout of the same texts [ratio]",
                      "BM_Prepare1000PagesAgainstLayout", PrepareBound);
    bounds.CheckRatio("PDF / plain QPdfWriter, 1,000 pages [ratio]", "BM_WritePdf1000Pages", PdfBound);
    bounds.CheckRatio("the renderer's text layouts / bare QTextLayouts [ratio]", "BM_TextLayoutsAgainstBare",
                      LayoutBound);
    return bounds.ExitCode();
}
