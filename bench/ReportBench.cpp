// A report of about 1,000 pages: the sample template over 30,500 register
// entries with 15,250 transfers, prepared (two passes, as it prints "Strona x
// z y") and written to PDF with the fonts embedded.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVORIN_BENCH=ON -DTAVORIN_TESTS=OFF
//   ninja -C build-bench report_bench && build-bench/bench/report_bench

#include "ReportDataSet.h"
#include "ReportEngine.h"
#include "ReportRenderer.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Entries = 30500;

class TPersonsRunner : public IReportQueryRunner
{
public:
    TQueryResult RunQuery(const QString &, const QVariantMap &) override
    {
        TQueryResult r;
        r.columns = {QStringLiteral("FIRST_NAME"), QStringLiteral("SURNAME")};
        r.rows.push_back({QStringLiteral("Anna"), QStringLiteral("Kowalska")});
        return r;
    }
};

std::shared_ptr<TMemoryDataSet> Table(std::initializer_list<std::pair<const char *, TReportFieldType>> fields)
{
    auto ds = std::make_shared<TMemoryDataSet>();
    for (const auto &[name, type] : fields)
        ds->AddField(QLatin1String(name), type);
    return ds;
}

// The sample report with its data; the runner must outlive it.
std::unique_ptr<TReport> SampleReport(TPersonsRunner &runner)
{
    using T = TReportFieldType;
    auto master = Table({{"id", T::Integer},
                         {"entry_date", T::Date},
                         {"code", T::String},
                         {"description", T::String},
                         {"mass", T::Float},
                         {"hazardous", T::Boolean},
                         {"note", T::String}});
    auto transfers =
        Table({{"entry_id", T::Integer}, {"transfer_date", T::Date}, {"carrier", T::String}, {"mass", T::Float}});
    const char *const codes[] = {"15 01 01", "15 01 02", "15 01 10*", "16 01 03"};
    for (int i = 0; i < Entries; ++i) {
        const int group = i * 40 / Entries;
        const double mass = 0.125 * (i % 7 + 1);
        const QDate date = QDate(2024, 1, 1).addDays(i % 360);
        master->AppendRow({i + 1, date, QString::fromLatin1(codes[group % 4]),
                           QStringLiteral("Opakowania z papieru i tektury, grupa %1").arg(group), mass, group % 4 == 2,
                           i % 5 == 2 ? QStringLiteral("odpad z remontu magazynu") : QString()});
        if (i % 4 == 1) {
            transfers->AppendRow({i + 1, date.addDays(1), QStringLiteral("Przewóz Sp. z o.o."), mass / 2});
            transfers->AppendRow({i + 1, date.addDays(2), QStringLiteral("Transport Ekolog"), mass / 2});
        }
    }
    auto report = std::make_unique<TReport>();
    report->SetQueryRunner(&runner);
    report->LoadFromResource(QStringLiteral("sample"));
    report->SetDataSet(QStringLiteral("frxDBDataset1"), master);
    report->SetDataSet(QStringLiteral("frxDBDataset2"), transfers);
    report->SetDataSet(QStringLiteral("frxDBDataset3"), Table({{"description", T::String}}));
    report->SetVariable(QStringLiteral("company_id"), 1);
    report->SetVariable(QStringLiteral("company_name"), QStringLiteral("Zakład Odzysku"));
    report->SetVariable(QStringLiteral("period_name"), QStringLiteral("2024"));
    report->SetVariable(QStringLiteral("show_notes"), true);
    report->SetVariable(QStringLiteral("limit"), 5.0);
    report->SetVariable(QStringLiteral("footer"), QStringLiteral("Wydruk z programu"));
    return report;
}

void BM_Prepare1000Pages(benchmark::State &state)
{
    TPersonsRunner runner;
    auto report = SampleReport(runner);
    for (auto _ : state)
        report->PrepareReport(true);
    state.counters["pages"] = report->Prepared().PageCount();
}
BENCHMARK(BM_Prepare1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
