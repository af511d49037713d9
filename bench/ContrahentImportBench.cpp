// The contractor import: a sheet of N contractors, half of them new and half
// stored already with a changed town, read and merged into a database that
// holds N contractors, for N = 1 000, 10 000 and 100 000. The import must
// grow linearly: N = 10 000 against ten times N = 1 000, and N = 100 000
// against ten times N = 10 000, each timed by the wall clock in turns over
// three rounds; the bound holds the median of the rounds' ratios: at most
// 1.3 per tenfold size. Both sides of a growth run the import, so a slower
// import does not move it: the import of 10 000 is also held to a bare
// reference, the sheet read by minizip and Qt's XML reader (BareSheet.h)
// and the statements the import sent replayed by the bare client
// (StatementReplay.h) on a database of the same stored contractors. The
// program exits with 1 when one misses.

#include "BareSheet.h"
#include "BeansCompanies.h"
#include "BenchBounds.h"
#include "BusinessServices.h"
#include "CompanyServicesUnit.h"
#include "ContrahentBFUnit.h"
#include "ContrahentSheetUnit.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "StatementReplay.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <iostream>

namespace {

constexpr int kCompany = 199998;
constexpr double kGrowthBound = 1.3;
constexpr double kBareBound = 1.75; // measured 1.40
constexpr int kBareCount = 10000;
// The import's statements through the program's update query against the
// bare replay (QueryReplay.h), two turns a round: 1.17 (load 17); 1.49 with
// the query's run 30 % slower.
constexpr double kStatementsBound = 1.32;
constexpr int kStatementsTurns = 2;

// A contractor's code: the column holds five characters, so numbers are
// written in base 36 (up to 60 million).
QString Code(int number)
{
    return QString::number(number, 36).toUpper().rightJustified(5, QLatin1Char('0'));
}

// N stored contractors of the sample company, codes 00001.., names "Firma n".
void FillStored(int count)
{
    RunInWriteTransaction([count] {
        TFbQuery &q = *UpdateQuery();
        for (int i = 1; i <= count; ++i) {
            q.SetSQL(
                QStringLiteral("INSERT INTO \"contrahent\" (\"id\", \"company_id\", \"short_name\", \"longname\", "
                               "\"code\", \"kind\", \"city\", \"postal_code\", \"deleted\") VALUES (:id, :company_id, "
                               ":short_name, :longname, :code, 0, 'Poznań', '61-001', 0)"));
            q.ParamByName("id").SetInteger(400000 + i);
            q.ParamByName("company_id").SetInteger(kCompany);
            q.ParamByName("short_name").SetString(QStringLiteral("Firma %1").arg(i));
            q.ParamByName("longname").SetString(QStringLiteral("Firma %1 Sp. z o.o.").arg(i));
            q.ParamByName("code").SetString(Code(i));
            q.ExecSQL();
        }
    });
}

// The first half names stored contractors (their town changed), the second
// half new ones.
QString WriteSheet(const QString &folder, int count)
{
    TContrahentList sheet;
    for (int n = 1; n <= count; ++n) {
        auto contrahent = std::make_shared<TContrahent>();
        const int number = n <= count / 2 ? n : count + n;
        contrahent->short_name = QStringLiteral("Firma %1").arg(number);
        contrahent->longname = QStringLiteral("Firma %1 Sp. z o.o.").arg(number);
        contrahent->code = Code(number);
        contrahent->city = n <= count / 2 ? QStringLiteral("Luboń") : QStringLiteral("Poznań");
        contrahent->postal_code = QStringLiteral("61-001");
        sheet.push_back(contrahent);
    }
    const QString file = folder + QStringLiteral("/kontrahenci-%1.xlsx").arg(count);
    SaveContrahentsSheet(file, sheet);
    return file;
}

// One import of a sheet of `count` into as many stored contractors, on a
// fresh database (untimed); the times of the read and the merge. With
// `recording`, the statements the import sent recorded there.
TRunTimes ImportOnce(benchmark::State &state, const QString &file, int count, TRecording *recording = nullptr)
{
    ClearCachedLists();
    TTestDb db(TDbMode::Embedded, TDatabaseTemplate::UpgradedAsBuilt());
    auto company = std::make_shared<TCompany>();
    company->Id = kCompany;
    WorkingContext() = TWorkingContext{company, nullptr, nullptr, 0};
    db.Dao().GetVoivodships(CachedVoivodshipList());
    FillStored(count);
    ReloadCachedList(clkContrahents);
    QString result, merged;
    const TRunTimes times = TimeRun([&] {
        TContrahentList read;
        result = ReadContrahentsFromXls(file, read);
        const auto import = [&] {
            merged = ServiceInstance<TContrahentBF>()->ImportContrahents(
                read, QStringLiteral("kontrahenci-%1.xlsx").arg(count));
        };
        if (recording)
            *recording = RecordStatements(import);
        else
            import();
    });
    const QString expected = QStringLiteral("Dodano %1 kontrahentów, zmieniono %1 kontrahentów z pliku "
                                            "<sel>kontrahenci-%2.xlsx</sel>.")
                                 .arg(count / 2)
                                 .arg(count);
    if (result != QLatin1String("ok") || merged != expected)
        state.SkipWithError((result + QLatin1Char(' ') + merged).toStdString().c_str());
    DetachDataServices();
    ClearCachedLists();
    WorkingContext() = TWorkingContext{};
    return times;
}

// The import of `count` against ten times the import of a tenth of it.
void ImportGrowth(benchmark::State &state, int count)
{
    QTemporaryDir folder;
    const QString large = WriteSheet(folder.path(), count);
    const QString small = WriteSheet(folder.path(), count / 10);
    RunPairedRounds(
        state, [&] { return ImportOnce(state, large, count); },
        [&] {
            TRunTimes times = ImportOnce(state, small, count / 10);
            times.wall *= 10;
            times.cpu *= 10;
            times.queued *= 10;
            return times;
        });
}

void BM_ImportGrowthTo10000(benchmark::State &state)
{
    ImportGrowth(state, 10000);
}

void BM_ImportGrowthTo100000(benchmark::State &state)
{
    ImportGrowth(state, 100000);
}

// The import of 10 000 against the bare reader of the sheet and the bare
// client replaying the statements the import sent, on a database of the same
// stored contractors (filled untimed), in turns.
void BM_ImportAgainstBare(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString file = WriteSheet(folder.path(), kBareCount);
    TRecording recording;
    ImportOnce(state, file, kBareCount, &recording);
    RunPairedRounds(
        state, [&] { return ImportOnce(state, file, kBareCount); },
        [&] {
            ClearCachedLists();
            TTestDb db(TDbMode::Embedded, TDatabaseTemplate::UpgradedAsBuilt());
            FillStored(kBareCount);
            TStatementReplay replay(db.Connection(), recording);
            const TRunTimes times = TimeRun([&] {
                benchmark::DoNotOptimize(BareSheetRows(file).size());
                replay.RunAll();
            });
            DetachDataServices();
            ClearCachedLists();
            return times;
        });
}

// The statements the import of 10 000 sent (half of its time is their runs),
// run again through the program's query against the bare client, on a
// database of the same stored contractors, each run rolled back.
void BM_StatementsAgainstReplay(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString file = WriteSheet(folder.path(), kBareCount);
    TRecording recording;
    ImportOnce(state, file, kBareCount, &recording);
    ClearCachedLists();
    {
        TTestDb db(TDbMode::Embedded, TDatabaseTemplate::UpgradedAsBuilt());
        FillStored(kBareCount);
        RunWritesAgainstReplay(state, db.Connection(), recording, kStatementsTurns);
        DetachDataServices();
    }
    ClearCachedLists();
}

BENCHMARK(BM_ImportGrowthTo10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportGrowthTo100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportAgainstBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_StatementsAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);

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
    bounds.CheckRatio("10 000 against ten times 1 000 [ratio]", "BM_ImportGrowthTo10000", kGrowthBound);
    bounds.CheckRatio("100 000 against ten times 10 000 [ratio]", "BM_ImportGrowthTo100000", kGrowthBound);
    bounds.CheckRatio("10 000 against the bare reader and replay [ratio]", "BM_ImportAgainstBare", kBareBound);
    bounds.CheckRatio("  its statements run by the program's query / by the bare replay [ratio]",
                      "BM_StatementsAgainstReplay", kStatementsBound);
    return bounds.ExitCode();
}
