// The contractor import: a sheet of N contractors, half of them new and half
// stored already with a changed town, read and merged into a database that
// holds N contractors, for N = 2 500, 5 000 and 10 000. The program exits
// with 1 when the 10 000 take a minute or more, or when doubling N costs
// more than 2.6 times the time (the import must grow linearly).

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
#include "TestDb.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <iostream>

namespace {

constexpr int kCompany = 199998;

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
            q.ParamByName("code").SetString(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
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
        contrahent->code = QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
        contrahent->city = n <= count / 2 ? QStringLiteral("Luboń") : QStringLiteral("Poznań");
        contrahent->postal_code = QStringLiteral("61-001");
        sheet.push_back(contrahent);
    }
    const QString file = folder + QStringLiteral("/kontrahenci.xlsx");
    SaveContrahentsSheet(file, sheet);
    return file;
}

void BM_ImportContrahents(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir folder;
    const QString file = WriteSheet(folder.path(), count);
    for (auto _ : state) {
        state.PauseTiming();
        ClearCachedLists();
        TTestDb db(TDbMode::Embedded);
        auto company = std::make_shared<TCompany>();
        company->Id = kCompany;
        WorkingContext() = TWorkingContext{company, nullptr, nullptr, 0};
        db.Dao().GetVoivodships(CachedVoivodshipList());
        FillStored(count);
        ReloadCachedList(clkContrahents);
        state.ResumeTiming();

        TContrahentList read;
        const QString result = ReadContrahentsFromXls(file, read);
        const QString merged =
            ServiceInstance<TContrahentBF>()->ImportContrahents(read, QStringLiteral("kontrahenci.xlsx"));

        state.PauseTiming();
        const QString expected = QStringLiteral("Dodano %1 kontrahentów, zmieniono %1 kontrahentów z pliku "
                                                "<sel>kontrahenci.xlsx</sel>.")
                                     .arg(count / 2);
        if (result != QLatin1String("ok") || merged != expected)
            state.SkipWithError((result + QLatin1Char(' ') + merged).toStdString().c_str());
        DetachDataServices();
        ClearCachedLists();
        WorkingContext() = TWorkingContext{};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportContrahents)->Arg(2500)->Arg(5000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    InstallCompanyServices();
    InstallContrahentServices();
    benchmark::Initialize(&argc, argv);
    TBenchBounds bounds;
    benchmark::RunSpecifiedBenchmarks(&bounds);
    benchmark::Shutdown();
    const double small = bounds.Milliseconds("BM_ImportContrahents/2500");
    const double half = bounds.Milliseconds("BM_ImportContrahents/5000");
    const double full = bounds.Milliseconds("BM_ImportContrahents/10000");
    bounds.CheckAtMost("10 000 into 10 000 [ms]", full, 60000);
    bounds.CheckAtMost("5 000 against 2 500 [ratio]", half / small, 2.6);
    bounds.CheckAtMost("10 000 against 5 000 [ratio]", full / half, 2.6);
    return bounds.ExitCode();
}
