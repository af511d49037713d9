// The import of paper KPO cards from a sheet of 5 000 rows (read, checked
// and converted into unsaved cards) against 2 000 and against 20 000 cached
// contractors. The rows name the same 500 contractors in both databases, so
// the runs differ only by the length of the contractor list; the look-ups
// must not grow with it: the import against 20 000 may take at most twice
// as long as against 2 000 (wall time, the two in turns, the median of seven
// rounds' ratios). The import reads the contractors again and sorts their
// names' collation keys for its look-ups (in n log n of the list, each of the
// 10 000 look-ups in log n), so the list's length is a share of the import
// that the load moves: 1.20, 1.45, 1.60 on unchanged code; a look-up
// scanning the list would make it about ten. Both sides of that run the import, so a slower
// import does not move it; a second bound holds the import against 20 000 to a bare reader of the same sheet: minizip
// and Qt's XML reader taking out the cells, the contractors fetched by the bare client (untimed, as the program holds
// them after its login) and each row's receiver and carrier looked up by name, none of the program's code. The program
// exits with 1 when one misses.

#include "BareSheet.h"
#include "BdoKpoBFUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "BusinessServices.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DataDaoImpl.h"
#include "DataUnit.h"
#include "IsqlScript.h"
#include "ProgramStartSettings.h"
#include "RawClient.h"
#include "SheetImportRowsUnit.h"
#include "TestDb.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr int kRows = 5000;
constexpr int kNamed = 500; // contractors the rows name
constexpr int kFew = 2000;
constexpr int kMany = 20000;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr double kBound = 2.0;
// Measured 4.09-4.31, 3.38-3.58 since the benchmark starts as the program does (time
// zone pinned, freed heap kept); with the import 30 % slower 4.36-4.90, fifteen rounds.
constexpr double kBareBound = 4.0;
// The rows read alone: 1.12-1.24 (load 35-41); 1.52-1.57 with the reader 30 %
// slower.
constexpr double kReadBound = 1.35;

// N contractors of the company, "Firma 1" .. "Firma N", each with its
// department "Baza".
const char *kFillScript = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 1;
BEGIN
  WHILE (n <= %1) DO
  BEGIN
    INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "code", "kind", "city", "deleted")
      VALUES (400000 + :n, %2, 'Firma ' || :n, 'Firma ' || :n || ' Sp. z o.o.', LPAD(:n, 5, '0'), 0, 'Poznań', 0);
    INSERT INTO "contrah_dep" ("id", "contrahent_id", "name", "deleted") VALUES (700000 + :n, 400000 + :n, 'Baza', 0);
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

const TDatabaseTemplate &WithContractors(int count)
{
    static std::map<int, TDatabaseTemplate> sources;
    auto found = sources.find(count);
    if (found == sources.end()) {
        const QString key = QStringLiteral("bench-kpo-sheet-contractors-%1-1").arg(count);
        found = sources
                    .emplace(count, TDatabaseTemplate(key,
                                                      [count](const QString &file) {
                                                          FillUpgradedCopy(
                                                              file,
                                                              QString::fromUtf8(kFillScript).arg(count).arg(kCompany));
                                                      }))
                    .first;
    }
    return found->second;
}

// The sheet: card numbers, waste codes, masses, text or typed dates, the
// receiver among 500 contractors (every tenth row an own department), every
// fourth row an external carrier, every fifth produced while providing a
// service in a commune.
QString WriteSheet(const QString &folder)
{
    TWorkbookModel model;
    model.sheets.resize(1);
    TSheetModel &sheet = model.sheets[0];
    sheet.name = QStringLiteral("KPO");
    TCellFormat dateFormat, timeFormat;
    dateFormat.numberFormat = QStringLiteral("yyyy-mm-dd");
    timeFormat.numberFormat = QStringLiteral("hh:mm");
    const int dateIndex = model.AddFormat(dateFormat), timeIndex = model.AddFormat(timeFormat);
    const auto text = [&](int row, int column, const QString &value) {
        TModelCell &cell = sheet.At(row, column);
        cell.kind = TSheetCellKind::Text;
        cell.text = value;
    };
    const auto typed = [&](int row, int column, double serial, int format) {
        TModelCell &cell = sheet.At(row, column);
        cell.kind = TSheetCellKind::Date;
        cell.number = serial;
        cell.format = format;
    };
    const char *codes[] = {"20 01 34", "15 01 01", "15 01 02", "17 04 05"};
    text(1, 1, QStringLiteral("Lista kart KPO"));
    for (int i = 0; i < kRows; ++i) {
        const int row = 3 + i;
        const QDate day = QDate(2024, 1, 1).addDays(i % 360);
        text(row, 2, QStringLiteral("KPO/%1/2024").arg(i + 1));
        text(row, 3, QString::fromLatin1(codes[i % 4]));
        text(row, 4, QStringLiteral("1,%1").arg(i % 1000));
        text(row, 5, QStringLiteral("0,%1").arg(i % 997));
        if (i % 2 == 0) {
            text(row, 6, day.toString(QStringLiteral("yyyy-MM-dd")));
            text(row, 7, QStringLiteral("10:30"));
            text(row, 10, day.toString(QStringLiteral("yyyy-MM-dd")));
            text(row, 11, QStringLiteral("12:00"));
        } else {
            const double serial = DateTimeToSerial(QDateTime(day, QTime(0, 0)));
            typed(row, 6, serial, dateIndex);
            typed(row, 7, 10.5 / 24, timeIndex);
            typed(row, 10, serial, dateIndex);
            typed(row, 11, 0.5, timeIndex);
        }
        text(row, 12, QStringLiteral("Anna Nowak"));
        text(row, 16, QStringLiteral("Odpady z produkcji"));
        if (i % 4 == 0) {
            text(row, 20, QStringLiteral("zewnętrzny"));
            text(row, 21, QStringLiteral("FIRMA %1").arg((i * 7) % kNamed * 4 + 2));
        } else {
            text(row, 20, QStringLiteral("własny"));
        }
        text(row, 22, QStringLiteral("PO 12345"));
        if (i % 10 == 0) {
            text(row, 23, QStringLiteral("Oddział firmy"));
            text(row, 25, QStringLiteral("Oddział"));
        } else {
            text(row, 23, QStringLiteral("Kontrahent"));
            text(row, 24, QStringLiteral("Firma %1").arg(i % kNamed * 4 + 1));
            text(row, 25, QStringLiteral("Baza"));
        }
        if (i % 5 == 0) {
            text(row, 28, QStringLiteral("Tak"));
            text(row, 29, QStringLiteral("mazowieckie"));
            text(row, 30, QStringLiteral("miński"));
            text(row, 31, QStringLiteral("Mrozy"));
        }
    }
    const QString file = folder + QStringLiteral("/kpo.xlsx");
    SaveWorkbookAsXlsx(model, file);
    return file;
}

const QString &SheetFile()
{
    static QTemporaryDir folder;
    static const QString file = WriteSheet(folder.path());
    return file;
}

// One import against the database of that many contractors, from the
// program's state after its login; the cards it handed out, or the error.
TRunTimes ImportAgainst(benchmark::State &state, int contractors)
{
    ClearCachedLists();
    TTestDb db(TDbMode::Embedded, WithContractors(contractors));
    TPeriodList periods;
    db.Dao().LoadPeriods(periods);
    TPeriodPtr year;
    for (const TPeriodPtr &period : periods)
        if (period->period_name == QStringLiteral("2024"))
            year = period;
    auto company = std::make_shared<TCompany>();
    company->Id = kCompany;
    auto department = std::make_shared<TDepartment>();
    department->Id = kDepartment;
    WorkingContext() = TWorkingContext{company, department, year, 0};
    db.Dao().GetVoivodships(CachedVoivodshipList());
    db.Dao().GetWasteCodes(CachedWasteCodeList());
    // What the program holds after its login.
    ReloadCachedList(clkDepartments);
    ReloadCachedList(clkContrahents);

    TBdoKpoList imported;
    QString error;
    const TRunTimes times =
        TimeRun([&] { ServiceInstance<TBdoKpoBF>()->ImportKpoSheet(0, SheetFile(), imported, error); });
    if (imported.size() != std::size_t(kRows))
        state.SkipWithError(("the import handed out no cards: " + error.toStdString()).c_str());
    imported.clear();
    WorkingContext() = TWorkingContext{};
    ClearCachedLists();
    return times;
}

// Against 20 000 contractors and against 2 000, in turns.
void BM_ImportKpoSheet(benchmark::State &state)
{
    RunPairedRounds(
        state, [&] { return ImportAgainst(state, kMany); }, [&] { return ImportAgainst(state, kFew); });
}

// The bare reader against the database of that many contractors: their
// rows fetched untimed, the sheet read and each row's receiver and carrier
// looked up by name; answers the times.
TRunTimes BareReadAgainst(benchmark::State &state, int contractors)
{
    TTestDb db(TDbMode::Embedded, WithContractors(contractors));
    const std::vector<std::vector<QVariant>> fetched = FetchDecodedValues(
        db.Connection(), QStringLiteral(R"(SELECT c."id", c."short_name", c."longname", d."id", d."name" )"
                                        R"(FROM "contrahent" c LEFT JOIN "contrah_dep" d ON d."contrahent_id"=c."id" )"
                                        R"(WHERE c."company_id"=%1 AND c."deleted"=0)")
                             .arg(kCompany)
                             .toUtf8());
    std::size_t found = 0, rows = 0;
    const TRunTimes times = TimeRun([&] {
        QHash<QString, int> byName;
        for (const std::vector<QVariant> &row : fetched)
            byName.insert(row[1].toString().toUpper(), row[0].toInt());
        for (const std::vector<QString> &row : BareSheetRows(SheetFile())) {
            // The sheet's columns from 1: the number in 2, the carrier in 21,
            // the receiver in 24.
            if (row.size() < 2 || !row[1].startsWith(QLatin1String("KPO/")))
                continue;
            ++rows;
            for (const std::size_t column : {std::size_t(21), std::size_t(24)})
                if (row.size() >= column && !row[column - 1].isEmpty())
                    found += byName.contains(row[column - 1].toUpper()) ? 1 : 0;
        }
    });
    if (rows != std::size_t(kRows) || found == 0)
        state.SkipWithError("the bare reader does not find the sheet's rows");
    return times;
}

// The import against 20 000 contractors and the bare reader against as many,
// in turns.
void BM_ImportAgainstBareReader(benchmark::State &state)
{
    RunPairedRounds(
        state, [&] { return ImportAgainst(state, kMany); }, [&] { return BareReadAgainst(state, kMany); });
}

// The sheet's rows read as the import reads them (the cells' texts, dates
// and times written as the layout asks) against the bare reader taking out
// the same cells.
void BM_ReadSheet(benchmark::State &state)
{
    RunPairedRounds(
        state,
        [&] {
            TRawBdoKpoDataList rows;
            const TRunTimes times =
                TimeRun([&] { rows = ServiceInstance<TBdoKpoBF>()->ReadKpoSheetRows(SheetFile()); });
            if (rows.size() != std::size_t(kRows))
                state.SkipWithError("the reader does not read every row");
            return times;
        },
        [&] {
            std::size_t rows = 0;
            const TRunTimes times = TimeRun([&] {
                for (const std::vector<QString> &row : BareSheetRows(SheetFile()))
                    rows += row.size() >= 2 && row[1].startsWith(QLatin1String("KPO/")) ? 1 : 0;
            });
            if (rows != std::size_t(kRows))
                state.SkipWithError("the bare reader does not read every row");
            return times;
        });
}

BENCHMARK(BM_ReadSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ImportKpoSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ImportAgainstBareReader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    InstallCompanyServices();
    InstallContrahentServices();
    InstallSheetImportReader();
    // The databases and the sheet are made before anything is timed.
    WithContractors(kFew).CachedFile();
    WithContractors(kMany).CachedFile();
    SheetFile();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("5 000 rows against 20 000 contractors / against 2 000 [ratio]", "BM_ImportKpoSheet", kBound);
    bounds.CheckRatio("5 000 rows against 20 000 contractors / the bare reader [ratio]", "BM_ImportAgainstBareReader",
                      kBareBound);
    bounds.CheckRatio("  its rows read / the bare reader [ratio]", "BM_ReadSheet", kReadBound);
    return bounds.ExitCode();
}
