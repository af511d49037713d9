// The transfer-card list's workbook: the import of 10 000 cards (the
// workbook read, checked and stored in one write) against the bare client
// replaying the statements the import sent (StatementReplay.h) on a fresh
// copy of the same database; the communal layout's import in its two parts,
// the read against a bare reader of the sheet (BareSheet.h) and the store
// against the replay; and the export of the same 10 000 register cards
// against libxlsxwriter alone writing the same cells. Each side times its
// own work, the two in turns; the bounds hold the median of the rounds'
// ratios. The program exits with 1 when one misses.

#include "BareSheet.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "BenchBounds.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "KpoListSheetUnit.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "SpreadsheetReader.h"
#include "StatementReplay.h"
#include "TestDb.h"
#include "WorkbookModel.h"
#include "XlsxFileWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

constexpr int kCards = 10000;
constexpr int kContrahents = 50;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr double kImportBound = 1.6; // measured 1.34 to 1.51 (Release)
// Measured 4.40 (quiet) and 5.18 (loaded) before the benchmark started as the
// program does; since 3.50-4.01, and 4.35-4.68 with the writer 30 % slower.
constexpr double kExportBound = 4.2;
// measured 2.12-2.24 and 1.08-1.21 (Release, load 15-22 on 8 cores);
// 2.74-2.91 and 1.56 with the read or the store 30 % slower; since the
// benchmark starts as the program does the read 1.79-1.83, slower 2.00-2.09
constexpr double kCommunalReadBound = 1.9;
// The store measured 1.05-1.13 at load 31-39, 1.37 with StoreKpoSheetImport
// 30 % slower (the old bound, 1.4, let that pass).
constexpr double kCommunalStoreBound = 1.25;
constexpr double kModelBound = 1.25;
constexpr double kFileBound = 1.2;
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;
// The commune's data and its register card of mixed waste, which a communal
// card must find (the import makes none); the same ids on every copy.
constexpr int kCommuneInfo = 990001;
constexpr int kCommunalKeo = 990002;
constexpr int kCommune = 2860; // in poviat 455, voivodship 7

// The sample company's department in 2024, the lists the import reads.
void UseSampleDepartment(TDataDaoImpl &dao)
{
    ClearCachedLists();
    auto company = std::make_shared<TCompany>();
    company->Id = kCompany;
    auto department = std::make_shared<TDepartment>();
    department->Id = kDepartment;
    department->company = company;
    TPeriodList periods;
    dao.LoadPeriods(periods);
    TPeriodPtr year;
    for (const TPeriodPtr &period : periods)
        if (period->period_name == QLatin1String("2024"))
            year = period;
    WorkingContext() = TWorkingContext{company, department, year, 0};
    AttachDataServices(dao);
    dao.GetWasteCodes(CachedWasteCodeList());
    dao.GetZseieCategories(CachedZseieList());
    dao.GetVoivodships(CachedVoivodshipList());
}

void LeaveSampleDepartment()
{
    DetachDataServices();
    ClearCachedLists();
    WorkingContext() = TWorkingContext{};
}

void PutText(TSheetModel &sheet, int row, int column, const QString &value)
{
    TModelCell &cell = sheet.At(row, column);
    cell.kind = TSheetCellKind::Text;
    cell.text = value;
}

void PutNumber(TSheetModel &sheet, int row, int column, double value, TSheetCellKind kind)
{
    TModelCell &cell = sheet.At(row, column);
    cell.kind = kind;
    cell.number = value;
}

// 10 000 transfers of 2024 to 50 contractors new to the company, every
// tenth a monthly card of two parts.
QString WriteWorkbook(const QString &folder)
{
    TWorkbookModel model = KpoListWorkbook(kKpoSheetRegister, {});
    TSheetModel &cards = model.sheets[0];
    TSheetModel &parts = model.sheets[2];
    int partRow = 2;
    for (int n = 1; n <= kCards; ++n) {
        const int row = n + 2;
        const QDate date = QDate(2024, 1, 1).addDays(n % 360);
        PutNumber(cards, row, 1, n, TSheetCellKind::Number);
        PutText(cards, row, 2, QStringLiteral("Przekazanie"));
        PutText(cards, row, 3, QStringLiteral("KPO/%1/2024").arg(n));
        PutText(cards, row, 10, QStringLiteral("15 01 01"));
        PutNumber(cards, row, 11, 1.5, TSheetCellKind::Number);
        PutText(cards, row, 18, QStringLiteral("własny"));
        const int firm = n % kContrahents + 1;
        PutText(cards, row, 20, QStringLiteral("Firma %1 Sp. z o.o.").arg(firm));
        PutText(cards, row, 21, QStringLiteral("FIRMA%1").arg(firm));
        PutText(cards, row, 22, QStringLiteral("firma"));
        PutText(cards, row, 23, QStringLiteral("F%1").arg(firm));
        PutText(cards, row, 25, QStringLiteral("Poznań"));
        if (n % 10 == 0) {
            PutText(cards, row, 7, QStringLiteral("styczeń"));
            for (const int day : {3, 17}) {
                PutNumber(parts, partRow, 1, n, TSheetCellKind::Number);
                PutNumber(parts, partRow, 2, DateTimeToSerial(QDate(2024, 1, day).startOfDay()), TSheetCellKind::Date);
                PutNumber(parts, partRow, 3, 0.75, TSheetCellKind::Number);
                ++partRow;
            }
        } else {
            PutNumber(cards, row, 6, DateTimeToSerial(date.startOfDay()), TSheetCellKind::Date);
        }
    }
    const QString file = folder + QStringLiteral("/lista_kpo.xlsx");
    SaveWorkbookAsXlsx(model, file);
    return file;
}

// The commune's register card on a fresh copy, before either side runs.
void AddCommunalKeo(TTestDb &db)
{
    const qint64 period = db.Scalar(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='2024')"));
    db.Execute(QStringLiteral(R"(INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", )"
                              R"("department_id", "period_id", "deleted") VALUES (%1, 7, 455, %2, %3, %4, 0))")
                   .arg(kCommuneInfo)
                   .arg(kCommune)
                   .arg(kDepartment)
                   .arg(period));
    db.Execute(QStringLiteral(R"(INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", )"
                              R"("communal", "communal_keo_type", "commune_id", "is_ex", "deleted") )"
                              R"(VALUES (%1, 'G/1', %2, %3, (SELECT "id" FROM "wastecode" WHERE "level"=2 AND )"
                              R"("code"='20 03 01'), -1, 0, %4, 0, 0))")
                   .arg(kCommunalKeo)
                   .arg(kDepartment)
                   .arg(period)
                   .arg(kCommune));
}

// 10 000 cards of mixed waste of 2024 on the commune's register card, to 50
// contractors new to the company: collections from inhabited urban
// properties, every tenth a handover in two batches.
QString WriteCommunalWorkbook(const QString &folder, TTestDb &db)
{
    const auto name = [&](const char *table, int id) {
        return db.ScalarText(
            QStringLiteral(R"(SELECT "name" FROM "%1" WHERE "id"=%2)").arg(QLatin1String(table)).arg(id));
    };
    const QString voivodship = name("adm_voivodship", 7), poviat = name("adm_poviat", 455),
                  commune = name("adm_commune", kCommune);
    TWorkbookModel model = KpoListWorkbook(kKpoSheetCommunal, {});
    TSheetModel &cards = model.sheets[0];
    TSheetModel &batches = model.sheets[2];
    int batchRow = 2;
    for (int n = 1; n <= kCards; ++n) {
        const int row = n + 2;
        const QDate date = QDate(2024, 1, 1).addDays(n % 360);
        const bool handover = n % 10 == 0;
        PutNumber(cards, row, 1, n, TSheetCellKind::Number);
        PutText(cards, row, 2, handover ? QStringLiteral("Przekazanie") : QStringLiteral("Odbiór"));
        PutText(cards, row, 4, voivodship);
        PutText(cards, row, 5, poviat);
        PutText(cards, row, 6, commune);
        PutText(cards, row, 7, QStringLiteral("KPO/%1/2024").arg(n));
        PutNumber(cards, row, 10, DateTimeToSerial(date.startOfDay()), TSheetCellKind::Date);
        PutText(cards, row, 14, QStringLiteral("20 03 01"));
        PutNumber(cards, row, 15, 1.5, TSheetCellKind::Number);
        PutText(cards, row, 18, QStringLiteral("własny"));
        const int firm = n % kContrahents + 1;
        PutText(cards, row, 20, QStringLiteral("Firma %1 Sp. z o.o.").arg(firm));
        PutText(cards, row, 21, QStringLiteral("FIRMA%1").arg(firm));
        PutText(cards, row, 22, QStringLiteral("firma"));
        PutText(cards, row, 23, QStringLiteral("F%1").arg(firm));
        PutText(cards, row, 25, QStringLiteral("Poznań"));
        if (handover) {
            PutText(cards, row, 57, QStringLiteral("dane firmy"));
            for (const char *batch : {"A", "B"}) {
                PutNumber(batches, batchRow, 1, n, TSheetCellKind::Number);
                PutNumber(batches, batchRow, 2, DateTimeToSerial(date.startOfDay()), TSheetCellKind::Date);
                PutNumber(batches, batchRow, 3, 0.75, TSheetCellKind::Number);
                PutText(batches, batchRow, 6, QLatin1String(batch));
                PutText(batches, batchRow, 7, QStringLiteral("zamieszkałe"));
                PutText(batches, batchRow, 8, QStringLiteral("miejski"));
                ++batchRow;
            }
        } else {
            PutText(cards, row, 55, QStringLiteral("zamieszkałe"));
            PutText(cards, row, 56, QStringLiteral("miejski"));
            PutText(cards, row, 57, QStringLiteral("dane gminy"));
        }
    }
    const QString file = folder + QStringLiteral("/gmina_kpo.xlsx");
    SaveWorkbookAsXlsx(model, file);
    return file;
}

// One import on a fresh database (untimed); its time. With `recording`, the
// statements it sent.
TRunTimes ImportOnce(benchmark::State &state, const QString &file, TRecording *recording = nullptr)
{
    TTestDb db(TDbMode::Embedded, TDatabaseTemplate::UpgradedAsBuilt());
    UseSampleDepartment(db.Dao());
    QString report;
    const TRunTimes times = TimeRun([&] {
        const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(file);
        TKpoSheetImport import;
        report = ReadKpoListSheet(*reader, import);
        if (!report.isEmpty())
            return;
        const auto store = [&] { report = StoreKpoSheetImport(import, true, QStringLiteral("lista_kpo.xlsx")); };
        if (recording)
            *recording = RecordStatements(store);
        else
            store();
    });
    if (!report.startsWith(QStringLiteral("Dodano %1 KPO").arg(kCards)))
        state.SkipWithError(report.toStdString().c_str());
    LeaveSampleDepartment();
    return times;
}

void BM_ImportAgainstBareInserts(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString file = WriteWorkbook(folder.path());
    TRecording recording;
    ImportOnce(state, file, &recording);
    RunPairedRounds(
        state, [&] { return ImportOnce(state, file); },
        [&] {
            TTestDb db(TDbMode::Embedded, TDatabaseTemplate::UpgradedAsBuilt());
            TStatementReplay replay(db.Connection(), recording);
            return TimeRun([&] { replay.RunAll(); });
        });
}

// The communal import on a fresh database (untimed) in its two parts: the
// workbook read and checked, then the cards stored. With `recording`, the
// statements the store sent.
TPartTimes CommunalImportOnce(benchmark::State &state, const QString &file, TRecording *recording = nullptr)
{
    TTestDb db(TDbMode::Embedded, TDatabaseTemplate::UpgradedAsBuilt());
    AddCommunalKeo(db);
    UseSampleDepartment(db.Dao());
    TKpoSheetImport import;
    QString report;
    const TRunTimes read = TimeRun([&] {
        const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(file);
        report = ReadKpoListSheet(*reader, import, kKpoSheetCommunal);
    });
    TRunTimes stored;
    if (report.isEmpty())
        stored = TimeRun([&] {
            const auto store = [&] { report = StoreKpoSheetImport(import, true, QStringLiteral("gmina_kpo.xlsx")); };
            if (recording)
                *recording = RecordStatements(store);
            else
                store();
        });
    if (!report.startsWith(QStringLiteral("Dodano %1 KPO").arg(kCards)))
        state.SkipWithError(report.toStdString().c_str());
    LeaveSampleDepartment();
    return {read, stored};
}

// The read against the bare reader taking the first sheet's cells (its figure
// printed: the read's check is BM_CommunalReadAgainstBareReader); the store
// against the bare client replaying its statements on a fresh copy.
void BM_CommunalImportAgainstBareInserts(benchmark::State &state)
{
    QTemporaryDir folder;
    QString file;
    {
        TTestDb db(TDbMode::Embedded, TDatabaseTemplate::UpgradedAsBuilt());
        file = WriteCommunalWorkbook(folder.path(), db);
    }
    TRecording recording;
    CommunalImportOnce(state, file, &recording);
    RunPairedRoundsOfParts(
        state, {"read", "store"}, [&] { return CommunalImportOnce(state, file); },
        [&] {
            std::size_t cells = 0;
            const TRunTimes read = TimeRun([&] {
                for (const std::vector<QString> &row : BareSheetRows(file))
                    cells += row.size();
            });
            benchmark::DoNotOptimize(cells);
            TTestDb db(TDbMode::Embedded, TDatabaseTemplate::UpgradedAsBuilt());
            AddCommunalKeo(db);
            TStatementReplay replay(db.Connection(), recording);
            return TPartTimes{read, TimeRun([&] { replay.RunAll(); })};
        });
}

// The communal workbook read alone against the bare reader taking the first
// sheet's cells, three turns a round on one database: as the first part of
// the import, one read a round on a fresh database, its rounds ran 1.2-2.5.
void BM_CommunalReadAgainstBareReader(benchmark::State &state)
{
    QTemporaryDir folder;
    TTestDb db(TDbMode::Embedded, TDatabaseTemplate::UpgradedAsBuilt());
    const QString file = WriteCommunalWorkbook(folder.path(), db);
    AddCommunalKeo(db);
    UseSampleDepartment(db.Dao());
    QString fault;
    RunPairedRounds(
        state,
        [&] {
            TKpoSheetImport import;
            return TimeRun([&] {
                const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(file);
                fault = ReadKpoListSheet(*reader, import, kKpoSheetCommunal);
            });
        },
        [&] {
            std::size_t cells = 0;
            const TRunTimes times = TimeRun([&] {
                for (const std::vector<QString> &row : BareSheetRows(file))
                    cells += row.size();
            });
            benchmark::DoNotOptimize(cells);
            return times;
        },
        3);
    if (!fault.isEmpty())
        state.SkipWithError(fault.toStdString().c_str());
    LeaveSampleDepartment();
}

// The cells of a workbook as libxlsxwriter takes them.
struct TBareCell
{
    int sheet, row, column;
    bool isText;
    double number;
    QByteArray text;
};

bool BareWrite(const std::vector<TBareCell> &cells, const QStringList &sheets, const QByteArray &fileName)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *workbook = workbook_new_opt(fileName.constData(), &options);
    std::vector<lxw_worksheet *> worksheets;
    for (const QString &name : sheets)
        worksheets.push_back(workbook_add_worksheet(workbook, name.toUtf8().constData()));
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format(date, "dd.mm.yyyy");
    for (const TBareCell &cell : cells) {
        lxw_worksheet *sheet = worksheets[std::size_t(cell.sheet)];
        if (cell.isText)
            worksheet_write_string(sheet, lxw_row_t(cell.row - 1), lxw_col_t(cell.column - 1), cell.text.constData(),
                                   nullptr);
        else
            worksheet_write_number(sheet, lxw_row_t(cell.row - 1), lxw_col_t(cell.column - 1), cell.number, nullptr);
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// The register's 10 000 cards imported (untimed) into a database of their
// own, ready to be exported, and the same cells taken out for the bare
// writer.
struct TExportedCards
{
    QTemporaryDir folder;
    TTestDb db{TDbMode::Embedded, TDatabaseTemplate::UpgradedAsBuilt()};
    std::vector<int> ids;
    std::vector<TBareCell> cells;
    QStringList sheets;

    explicit TExportedCards(benchmark::State &state)
    {
        const QString workbook = WriteWorkbook(folder.path());
        UseSampleDepartment(db.Dao());
        {
            const std::unique_ptr<TSpreadsheetReader> reader = OpenSpreadsheet(workbook);
            TKpoSheetImport import;
            if (const QString fault = ReadKpoListSheet(*reader, import); !fault.isEmpty()) {
                state.SkipWithError(fault.toStdString().c_str());
                return;
            }
            StoreKpoSheetImport(import, true, QStringLiteral("lista_kpo.xlsx"));
        }
        for (const TKpoPtr &card : CachedList<TKpo>(clkKpos))
            ids.push_back(card->Id);
        if (ids.size() != std::size_t(kCards))
            state.SkipWithError("the cards were not stored");
        const TWorkbookModel model = KpoListWorkbook(kKpoSheetRegister, ids);
        for (int s = 0; s < int(model.sheets.size()); ++s) {
            const TSheetModel &sheet = model.sheets[std::size_t(s)];
            sheets << sheet.name;
            for (int r = 1; r <= sheet.RowCount(); ++r)
                for (int c = 1; c <= int(sheet.Row(r).size()); ++c) {
                    const TModelCell &cell = sheet.Row(r)[std::size_t(c - 1)];
                    if (cell.kind == TSheetCellKind::Empty)
                        continue;
                    cells.push_back({s, r, c, cell.kind == TSheetCellKind::Text, cell.number, cell.text.toUtf8()});
                }
        }
    }
    ~TExportedCards() { LeaveSampleDepartment(); }

    QString File(const char *name) const { return folder.filePath(QLatin1String(name)); }
    bool WriteBare(const QString &file) const { return BareWrite(cells, sheets, file.toLocal8Bit()); }
};

void BM_ExportAgainstBareWriter(benchmark::State &state)
{
    const TExportedCards exported(state);
    const QString file = exported.File("eksport.xlsx"), bare = exported.File("bare.xlsx");
    RunPairedRounds(
        state, [&] { return TimeRun([&] { SaveKpoListSheet(file, kKpoSheetRegister, exported.ids); }); },
        [&] { return TimeRun([&] { benchmark::DoNotOptimize(exported.WriteBare(bare)); }); });
}

// The export in its two parts: the cards read into the workbook's model
// against the bare replay of the statements the read sends (its rows
// decoded), and the model written to the file against libxlsxwriter alone
// writing the same cells.
void BM_ExportPartsAgainstBare(benchmark::State &state)
{
    TExportedCards exported(state);
    const auto read = [&] { return KpoListWorkbook(kKpoSheetRegister, exported.ids); };
    TStatementReplay replay(exported.db.Connection(), RecordStatements(read));
    replay.DecodeRows(true);
    const QString file = exported.File("eksport.xlsx"), bare = exported.File("bare.xlsx");
    RunPairedRoundsOfParts(
        state, {"model", "file"},
        [&] {
            TWorkbookModel model;
            const TRunTimes built = TimeRun([&] { model = read(); });
            return TPartTimes{built, TimeRun([&] { SaveWorkbookAsXlsx(model, file); })};
        },
        [&] {
            return TPartTimes{TimeRun([&] { replay.RunAll(); }),
                              TimeRun([&] { benchmark::DoNotOptimize(exported.WriteBare(bare)); })};
        },
        2);
}

// The export's read: its statements through the program's query against the
// bare replay.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TExportedCards exported(state);
    RunQueryAgainstReplay(
        state, exported.db.Connection(), [&] { KpoListWorkbook(kKpoSheetRegister, exported.ids); }, 3);
}

// Its rounds' ratios ran 0.88-2.11 at load 32-39, so that a median of five
// missed unchanged code once in three.
BENCHMARK(BM_ImportAgainstBareInserts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_ExportAgainstBareWriter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_CommunalImportAgainstBareInserts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_CommunalReadAgainstBareReader)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_ExportPartsAgainstBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    InstallCompanyServices();
    InstallContrahentServices();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("import of 10 000 cards against the bare inserts [ratio]", "BM_ImportAgainstBareInserts",
                      kImportBound);
    bounds.CheckRatio("export of 10 000 cards against libxlsxwriter alone [ratio]", "BM_ExportAgainstBareWriter",
                      kExportBound);
    bounds.CheckRatio("communal workbook of 10 000 cards read against the bare reader [ratio]",
                      "BM_CommunalReadAgainstBareReader", kCommunalReadBound);
    bounds.CheckRatio("communal cards stored against the bare inserts [ratio]", "BM_CommunalImportAgainstBareInserts",
                      kCommunalStoreBound, "store");
    bounds.CheckRatio("export's model of 10 000 cards against the bare replay [ratio]", "BM_ExportPartsAgainstBare",
                      kModelBound, "model");
    bounds.CheckRatio("export's model written against libxlsxwriter alone [ratio]", "BM_ExportPartsAgainstBare",
                      kFileBound, "file");
    CheckQueryRatios(bounds, "the export's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
