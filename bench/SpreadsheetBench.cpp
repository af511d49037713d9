// Export of a large grid into a workbook, and reading it back.
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVORIN_BENCH=ON
//   ninja -C build-bench spreadsheet_bench && build-bench/bench/spreadsheet_bench
// With --write-sample FILE it only writes the sample statistics workbook shown
// in docs/ and ends.
#include "ExcelExportUnit.h"
#include "MainServicesUnit.h"
#include "SpreadsheetReader.h"
#include "XlsxFileWriter.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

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

void ExportRows(benchmark::State &state)
{
    const TExportTable grid = LargeGrid(static_cast<int>(state.range(0)));
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("eksport.xlsx"));
    MainServices().AskYesNo = [](const QString &) { return 6; };
    for (auto _ : state)
        ExportGridsToSpreadsheet(Parameters(grid, kLargeGridNumbers), fileName,
                                 QStringLiteral("statystyki_odpadow_ogolne.xls"), false);
    state.SetItemsProcessed(state.iterations() * state.range(0) * 10);
}
BENCHMARK(ExportRows)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
BENCHMARK(ReadRows)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-sample") == 0) {
        WriteSample(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
