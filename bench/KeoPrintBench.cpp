// The KEO card printout on the program's road: the card's entries read on the
// main connection by the print routine, the card data set filled, the pages
// prepared and the PDF written (PrintKeoReport with a PDF file name). Checks,
// after the runs (the program exits with 1 when one misses its bound):
// - a card of 20,000 entries printed to PDF costs at most 1.5 times the
//   engine's sample report over 20,000 entries prepared and written to PDF:
//   the card's SQL, its data set and its wider lines may cost half again the
//   engine's own work for as many rows. The two run in turns, the best wall
//   time of each;
// - the time per page stays flat: a card of about 1,000 pages costs per page
//   at most 1.2 times a card of about 10 pages (whose fixed costs, the
//   template and the statements, weigh more per page), also in turns.
//
//   scripts/bench keo_print_bench

#include "ApplicationSettingsUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "DataDaoImpl.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "FbQuery.h"
#include "MainReportHost.h"
#include "PrintKeoReportUnit.h"
#include "ReportPreview.h"
#include "ReportRenderer.h"
#include "SampleReport.h"
#include "TestDb.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kEntries20000 = 20000;
// Lines of about 10 and 1,000 pages (22 on the first page under the card's
// head, 36 on every other).
constexpr int kEntries10Pages = 340;
constexpr int kEntries1000Pages = 36000;
constexpr int kCard20000 = 900001;
constexpr int kCard10Pages = 900002;
constexpr int kCard1000Pages = 900003;
constexpr double kSampleBound = 1.5;
constexpr double kFlatBound = 1.2;

// A year's entries of the kinds a card holds most, every tenth on a
// transfer card of its own.
void AddEntries(TFbQuery &q, int card, int entries, int &nextId)
{
    static const int kinds[] = {1, 2, 7, 4, 1, 10, 17, 2, 7, 1};
    for (int n = 0; n < entries; ++n) {
        int kpo = 0;
        if (n % 10 == 0) {
            kpo = nextId++;
            q.SetSQL(QStringLiteral("INSERT INTO \"kpo\" (\"id\", \"number\", \"mass\", \"no_obligation\", "
                                    "\"monthly\", \"deleted\") VALUES (:id, :number, :mass, 0, 0, 0)"));
            q.ParamByName("id").SetInteger(kpo);
            q.ParamByName("number").SetString(QStringLiteral("KPO/%1/2024").arg(n));
            q.ParamByName("mass").SetDouble(0.5 + n % 7);
            q.ExecSQL();
        }
        q.SetSQL(QStringLiteral(
            "INSERT INTO \"keo_element\" (\"id\", \"keo_id\", \"type\", \"produced_type\", \"date\", "
            "\"produced_mass\", \"received_mass\", \"given_mass\", \"manage_mass\", \"community_mass\", "
            "\"received_card\", \"kpo_id\", \"recycling_method_id\", \"connected_type\", \"deleted\") VALUES (:id, "
            ":keo, :type, :produced_type, :date, :produced, :received, :given, :managed, :community, :card, :kpo, "
            ":method, 0, 0)"));
        const int type = kinds[n % 10];
        q.ParamByName("id").SetInteger(nextId++);
        q.ParamByName("keo").SetInteger(card);
        q.ParamByName("type").SetInteger(type);
        q.ParamByName("produced_type").SetInteger(n % 5);
        q.ParamByName("date").SetDateTime(
            QDateTime(QDate(2024, 1, 1).addDays(n * 366 / entries), QTime(8, 0).addSecs(n % 36000)));
        q.ParamByName("produced").SetDouble(0.001 * (n % 997));
        q.ParamByName("received").SetDouble(0.002 * (n % 991));
        q.ParamByName("given").SetDouble(0.003 * (n % 983));
        q.ParamByName("managed").SetDouble(0.004 * (n % 977));
        q.ParamByName("community").SetDouble(0.005 * (n % 971));
        q.ParamByName("card").SetString(QStringLiteral("KPO/%1/24").arg(n));
        if (kpo)
            q.ParamByName("kpo").SetInteger(kpo);
        if (type == 4)
            q.ParamByName("method").SetInteger(4105);
        q.ExecSQL();
    }
}

// The database after the schema update with the three cards, built once per
// build tree.
TDatabaseTemplate CardsDatabase()
{
    return UpgradedDatabaseWith(QStringLiteral("bench-keo-print-%1").arg(kEntries1000Pages), [] {
        RunInWriteTransaction([] {
            TFbQuery &q = *UpdateQuery();
            int nextId = 1000;
            for (const auto &[card, entries] : {std::pair{kCard20000, kEntries20000},
                                                {kCard10Pages, kEntries10Pages},
                                                {kCard1000Pages, kEntries1000Pages}}) {
                q.SetSQL(QStringLiteral("INSERT INTO \"keo\" (\"id\", \"number\", \"department_id\", \"period_id\", "
                                        "\"wastecode_id\", \"communal\", \"deleted\") VALUES (:id, :number, 199999, "
                                        "(SELECT MIN(\"id\") FROM \"period\" WHERE \"period_name\" = '2024'), 3727, 0, "
                                        "0)"));
                q.ParamByName("id").SetInteger(card);
                q.ParamByName("number").SetString(QStringLiteral("KEO/%1").arg(card));
                q.ExecSQL();
                AddEntries(q, card, entries, nextId);
            }
        });
    });
}

// The program's state for a printout: the database, the working context of
// the sample company in 2024 and the main window's report host.
struct TPrintSession
{
    TTestDb db{TDbMode::Embedded, CardsDatabase()};
    TMainReportHost host{db.Connection()};
    QTemporaryDir folder;

    TPrintSession()
    {
        CreateSettings();
        auto company = std::make_shared<TCompany>();
        company->Id = 199998;
        auto department = std::make_shared<TDepartment>();
        department->Id = 199999;
        TPeriodList periods;
        db.Dao().LoadPeriods(periods);
        TPeriodPtr year;
        for (const auto &period : periods)
            if (period->period_name == QLatin1String("2024"))
                year = period;
        WorkingContext() = TWorkingContext{company, department, year, 0};
    }
    ~TPrintSession() { WorkingContext() = TWorkingContext{}; }

    TKeoReportParameter Parameter(int card, const QString &pdf = QString())
    {
        TKeoReportParameter parameter;
        auto keo = std::make_shared<TKeo>();
        keo->Id = card;
        keo->Selected = true;
        parameter.Keos.push_back(keo);
        parameter.DateFrom = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        parameter.DateTo = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        parameter.SumRow = true;
        parameter.PdfFileName = pdf;
        return parameter;
    }

    // Wall milliseconds of the card printed to a PDF file.
    double PrintToPdf(int card)
    {
        const QString file = folder.filePath(QStringLiteral("karta.pdf"));
        QFile::remove(file);
        TKeoReportParameter parameter = Parameter(card, file);
        const auto start = std::chrono::steady_clock::now();
        PrintKeoReport(parameter, host);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // The pages of the card, from its preview.
    int Pages(int card)
    {
        int pages = 0;
        ReportPreviewHook = [&pages](TReport &report) { pages = report.Prepared().PageCount(); };
        TKeoReportParameter parameter = Parameter(card);
        PrintKeoReport(parameter, host);
        ReportPreviewHook = nullptr;
        return pages;
    }
};

double SampleToPdf(TPersonsRunner &runner, const QString &file)
{
    const auto start = std::chrono::steady_clock::now();
    auto report = SampleReport(runner, kEntries20000);
    report->PrepareReport(true);
    WriteReportPdf(report->Prepared(), file, QStringLiteral("Veltrano - Tavorin odpadów"));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The card of 20,000 entries and the sample of 20,000 entries, in turns.
void BM_Card20000AgainstSample(benchmark::State &state)
{
    TPrintSession session;
    TPersonsRunner runner;
    const QString sample = session.folder.filePath(QStringLiteral("sample.pdf"));
    double best[] = {1e300, 1e300};
    for (auto _ : state) {
        best[0] = std::min(best[0], session.PrintToPdf(kCard20000));
        best[1] = std::min(best[1], SampleToPdf(runner, sample));
    }
    state.counters["card_pages"] = session.Pages(kCard20000);
    state.counters["card_ms"] = best[0];
    state.counters["sample_ms"] = best[1];
    state.counters["ratio"] = best[0] / best[1];
}
BENCHMARK(BM_Card20000AgainstSample)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cards of about 10 and 1,000 pages, in turns: the best wall time per page
// of each and their ratio.
void BM_CardPerPage10And1000(benchmark::State &state)
{
    TPrintSession session;
    const int pages[] = {session.Pages(kCard10Pages), session.Pages(kCard1000Pages)};
    const int cards[] = {kCard10Pages, kCard1000Pages};
    double best[] = {1e300, 1e300};
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k)
            best[k] = std::min(best[k], session.PrintToPdf(cards[k]) / std::max(1, pages[k]));
    }
    state.counters["pages_10"] = pages[0];
    state.counters["pages_1000"] = pages[1];
    state.counters["ms_per_page_10"] = best[0];
    state.counters["ms_per_page_1000"] = best[1];
    state.counters["growth"] = best[1] / best[0];
}
BENCHMARK(BM_CardPerPage10And1000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchBounds bounds;
    benchmark::RunSpecifiedBenchmarks(&bounds);
    bounds.CheckAtMost("KEO card / sample report to PDF, 20,000 entries",
                       bounds.Counter("BM_Card20000AgainstSample", "ratio"), kSampleBound);
    bounds.CheckAtMost("KEO card to PDF per page, 1,000 / 10 pages",
                       bounds.Counter("BM_CardPerPage10And1000", "growth"), kFlatBound);
    benchmark::Shutdown();
    return bounds.ExitCode();
}
