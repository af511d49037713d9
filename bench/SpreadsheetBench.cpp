// Export of a large grid into a workbook, with and without merged cells,
// against a minimal libxlsxwriter writer of the same cells; and reading the
// file back. Each bound is a ratio of wall times, both sides in turns over
// several rounds (the median of the rounds' ratios); the program exits
// non-zero when one misses.
//   scripts/bench spreadsheet_bench
// With --write-sample FILE it only writes the sample statistics workbook shown
// in docs/ and ends.
#include "BenchBounds.h"
#include "ExcelExportUnit.h"
#include "MainServicesUnit.h"
#include "ProgramStartSettings.h"
#include "SpreadsheetReader.h"
#include "XlsxFileWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <xlsxwriter.h>

namespace {

const QLocale kPolish(QLocale::Polish);

QString Mass(double value)
{
    return kPolish.toString(value, 'f', 4);
}

// Rows as a statistics table shows them: running number, code, eight masses.
TExportTable LargeGrid(int rows)
{
    TExportTable grid(10, 1);
    grid.AddRow({});
    for (int i = 1; i <= rows; ++i) {
        QStringList cells{QString::number(i), QStringLiteral("%1 %2 %3")
                                                  .arg(i % 20 + 1, 2, 10, QLatin1Char('0'))
                                                  .arg(i % 9 + 1, 2, 10, QLatin1Char('0'))
                                                  .arg(i % 13 + 1, 2, 10, QLatin1Char('0'))};
        for (int c = 0; c < 8; ++c)
            cells << Mass(i * 1.2345 + c * 1000.5);
        grid.AddRow(cells);
    }
    return grid;
}

// One sheet of the general statistics template, from row 3.
TExcelExportParametersList Parameters(const TExportGrid &grid, const QList<int> &numericColumns)
{
    TExcelExportParameters sheet;
    sheet.Grid = &grid;
    sheet.SheetName = QStringLiteral("Statystyki ogólne");
    sheet.NumericColumns = numericColumns;
    sheet.FirstRow = 3;
    sheet.FirstColumn = 1;
    return {sheet};
}

const QList<int> kLargeGridNumbers{0, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr int kRows = 100000;

// One export of the grid into a file, timed.
TRunTimes ExportOnce(const TExportTable &grid, const QString &fileName)
{
    return TimeRun([&] {
        ExportGridsToSpreadsheet(Parameters(grid, kLargeGridNumbers), fileName,
                                 QStringLiteral("statystyki_odpadow_ogolne.xls"), false);
    });
}

// The same grid with the code and the first mass merged on every tenth row.
TExportTable LargeGridWithMerges()
{
    TExportTable grid = LargeGrid(kRows);
    for (int row = 1; row < grid.RowCount(); row += 10)
        grid.Merge({row, 1, row, 2});
    return grid;
}

// Merges must cost next to nothing: the grid with merges against the same
// grid without.
void ExportWithMerges(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("eksport.xlsx"));
    MainServices().AskYesNo = [](const QString &) { return 6; };
    const TExportTable plain = LargeGrid(kRows);
    const TExportTable merged = LargeGridWithMerges();
    // The first export of the process also grows the heap.
    ExportOnce(plain, fileName);
    RunPairedRounds(
        state, [&] { return ExportOnce(merged, fileName); }, [&] { return ExportOnce(plain, fileName); });
}

// The floor: libxlsxwriter writing the same data cells from values that are
// already typed, one format per kind of column, nothing else.
struct TMinimalRow
{
    double number;
    std::string code;
    double masses[8];
};

std::vector<TMinimalRow> MinimalRows()
{
    std::vector<TMinimalRow> rows;
    for (int i = 1; i <= kRows; ++i) {
        TMinimalRow row{static_cast<double>(i),
                        QString::asprintf("%02d %02d %02d", i % 20 + 1, i % 9 + 1, i % 13 + 1).toStdString(),
                        {}};
        for (int c = 0; c < 8; ++c)
            row.masses[c] = kPolish.toDouble(Mass(i * 1.2345 + c * 1000.5));
        rows.push_back(std::move(row));
    }
    return rows;
}

bool MinimalWriter(const std::vector<TMinimalRow> &rows, const QByteArray &fileName)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(fileName.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Statystyki ogólne");
    lxw_format *ordinal = workbook_add_format(workbook);
    format_set_num_format(ordinal, "0");
    lxw_format *text = workbook_add_format(workbook);
    lxw_format *mass = workbook_add_format(workbook);
    format_set_num_format(mass, "#,##0.0000");
    for (lxw_row_t r = 0; r < rows.size(); ++r) {
        const TMinimalRow &row = rows[r];
        worksheet_write_number(sheet, r + 2, 0, row.number, ordinal);
        worksheet_write_string(sheet, r + 2, 1, row.code.c_str(), text);
        for (lxw_col_t c = 0; c < 8; ++c)
            worksheet_write_number(sheet, r + 2, c + 2, row.masses[c], mass);
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// The export against the minimal writer: both spend most of their time in
// libxlsxwriter (number printing, compression); the export measured 1.06-1.43
// times the minimal writer on a machine busy with other builds (processor
// time, best of five), 1.16-1.29 by the wall clock in turns; 30 % slower it
// measured 1.41-1.60, which 1.5 passed once. Nine rounds, bound 1.38.
void ExportAgainstMinimalWriter(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("eksport.xlsx"));
    const QByteArray minimalName = QFile::encodeName(folder.filePath(QStringLiteral("minimalny.xlsx")));
    MainServices().AskYesNo = [](const QString &) { return 6; };
    const TExportTable grid = LargeGrid(kRows);
    const std::vector<TMinimalRow> rows = MinimalRows();
    ExportOnce(grid, fileName);
    RunPairedRounds(
        state, [&] { return ExportOnce(grid, fileName); },
        [&] {
            bool written = false;
            const TRunTimes times = TimeRun([&] { written = MinimalWriter(rows, minimalName); });
            if (!written)
                state.SkipWithError("libxlsxwriter failed");
            return times;
        });
}

BENCHMARK(ExportWithMerges)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(ExportAgainstMinimalWriter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

void ReadRows(benchmark::State &state)
{
    const TExportTable grid = LargeGrid(static_cast<int>(state.range(0)));
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("eksport.xlsx"));
    SaveWorkbookAsXlsx(
        BuildExportWorkbook(Parameters(grid, kLargeGridNumbers), QStringLiteral("statystyki_odpadow_ogolne.xls")),
        fileName);
    for (auto _ : state) {
        const auto reader = OpenSpreadsheet(fileName);
        benchmark::DoNotOptimize(reader->CellNumber(reader->RowCount(), 10));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 10);
}
BENCHMARK(ReadRows)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The general waste statistics of one department, as the screen exports them.
void WriteSample(const QString &fileName)
{
    const char *codes[] = {"15 01 01",  "15 01 02", "15 01 03", "15 01 04", "15 01 06", "15 01 07", "16 01 03",
                           "16 06 01*", "17 01 01", "17 02 01", "17 04 05", "19 12 04", "20 01 01", "20 03 01"};
    TExportTable grid(13, 1);
    grid.AddRow({});
    double totals[5] = {};
    int n = 0;
    for (const char *code : codes) {
        ++n;
        const double produced = n * 3.1375, received = n % 3 ? n * 1.75 : 0, given = n * 2.5,
                     recovered = n % 2 ? n * 0.8125 : 0, disposed = n % 4 ? 0 : n * 0.125;
        const double row[5] = {produced, received, given, recovered, disposed};
        for (int i = 0; i < 5; ++i)
            totals[i] += row[i];
        grid.AddRow({QString::number(n), QString::fromUtf8(code), QString(), QStringLiteral("Nie"), Mass(produced),
                     QStringLiteral("Nie"), Mass(received), Mass(given), QString(), Mass(recovered), QString(),
                     Mass(disposed), QString::number(n)});
    }
    grid.AddRow({QStringLiteral("Suma"), QString(), QString(), QString(), Mass(totals[0]), QString(), Mass(totals[1]),
                 Mass(totals[2]), QString(), Mass(totals[3]), QString(), Mass(totals[4]), QStringLiteral("-1")});
    for (const int hidden : {2, 3, 5, 8, 10, 12})
        grid.SetColumnHidden(hidden, true);
    SaveWorkbookAsXlsx(BuildExportWorkbook(Parameters(grid, {0, 2, 4, 6, 7, 8, 9, 10, 11}),
                                           QStringLiteral("statystyki_odpadow_ogolne.xls")),
                       fileName);
}

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-sample") == 0) {
        WriteSample(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("100 000 rows with merges / without [ratio]", "ExportWithMerges", 1.2);
    bounds.CheckRatio("100 000 rows / the minimal writer [ratio]", "ExportAgainstMinimalWriter", 1.38);
    return bounds.ExitCode();
}
