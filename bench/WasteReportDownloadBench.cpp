// The download of an annual report's sections I, XI (with the waste produced
// outside and in installations) and XII from the BDO sandbox, which takes
// 30 ms to answer every request, as the report screens run it: a report of
// 200 places of business, each with a record of each section, and 2 000
// entries of waste produced (6 outside and 4 in installations a record),
// about 3 000 requests.
//
// The sandbox counts the wall time during which it was answering at least
// one request (its 30 ms included): the rest of the run's wall time is the
// client's own (requests made, replies read, records converted, PKD codes
// stored), the time no request of the run was out; its processor time is
// the process's less the sandbox thread's. Against it, the bare replay of the
// run (ClientReplay.h): the replies' bodies parsed by Qt's JSON reader and
// the statements replayed by the bare client, 20 times a round. Nearly all
// of the client's time is its 3 000 requests' own work on the loopback,
// which the replay does not do. Bound: the median of five rounds' ratios of
// processor time at most 14.5 (9.6-12.8 at load 9-23, 17 Dec 2026: the
// replay's processor time grows with the load, 194 ms at 23, 138 ms at 16),
// and of the wall clock at most 1.45 times that (4.5-11.9). A 30 % slower
// function that waits for replies (the entries' downloads, a request's send
// or wait) measured 34-77. A single replay (6-35 ms) moved a round's ratio
// by half with the load; the old bound, 350 times it by the wall clock, was
// set at 264-302 and let a slower client through at 75-105.

#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiWasteReportBFUnit.h"
#include "BdoRestWasteReportUnit.h"
#include "BdoSandbox.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "ClientReplay.h"
#include "CompanyServicesUnit.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "ProgramStartSettings.h"
#include "WasteReportBFUnit.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

namespace demo = BdoSandboxDemo;

constexpr int kPlaces = 200;
constexpr int kOutsidePerRecord = 6;
constexpr int kInsidePerRecord = 4;
constexpr int kAnswerMs = 30;
constexpr int kReplayTurns = 20;
constexpr double kReplayBound = 14.5;

QString BenchId(const char *kind, int n)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(n, 5, 10, QLatin1Char('0'));
}

// The report in BDO with its records and entries; its id.
QString FillReport(TBdoSandbox &sandbox)
{
    sandbox.AddPkd({{"pkd_id", 381}, {"symbol", "38.11.Z"}, {"description", "Zbieranie odpadów"}});
    sandbox.AddPkd({{"pkd_id", 382}, {"symbol", "38.21.Z"}, {"description", "Obróbka i usuwanie odpadów"}});
    const QString report = sandbox.AddWasteReport(demo::ClientId, {{"reportId", "rep-bench"}, {"year", 2024}});
    for (int n = 1; n <= kPlaces; ++n) {
        const QString number = BenchId("nr", n);
        sandbox.AddWasteReportRecord(
            QStringLiteral("AssignedEup"), report,
            {{"woSection1T1AssignedEupId", BenchId("eup", n)},
             {"eupId", n == 1 ? demo::Eup1 : BenchId("bdo-eup", n)},
             {"eupName", QStringLiteral("Miejsce prowadzenia działalności nr %1").arg(n)},
             {"identificationNumber", number},
             {"htmlAddress", QStringLiteral("ul. Zielona %1<br/>00-950 Warszawa").arg(n)},
             {"formattedAddress", QStringLiteral("ul. Zielona %1, 00-950 Warszawa").arg(n)},
             {"wasteActivitiesLaunchTime", "2019-05-06T00:00:00"},
             {"wasteManagementWayManufacturing", true},
             {"woEupPkd", QJsonArray{QJsonObject{{"pkdId", 381}, {"symbol", "38.11.Z"}, {"description", "Zbieranie"}},
                                     QJsonObject{{"pkdId", 382}, {"symbol", "38.21.Z"}, {"description", "Obróbka"}}}}});
        const QString xi = sandbox.AddWasteReportRecord(
            QStringLiteral("ProducedWasteInformation"), report,
            {{"woSection11T1ProducedWasteInformationId", BenchId("xi", n)}, {"eupIdentificationNumber", number}});
        for (int e = 1; e <= kOutsidePerRecord + kInsidePerRecord; ++e) {
            const bool outside = e <= kOutsidePerRecord;
            const QString kind = outside ? QStringLiteral("WasteProducedOutsideInstallation")
                                         : QStringLiteral("WasteProducedInInstallation");
            sandbox.AddWasteReportRecord(kind, xi,
                                         {{QStringLiteral("woSection11T1") + kind + QStringLiteral("Id"),
                                           BenchId(outside ? "out" : "in", n * 100 + e)},
                                          {"wasteCodeId", 150101},
                                          {"municipalWasteMassInMgUnit", 1.25 + e},
                                          {"dryMunicipalWasteMassInMgUnit", 0.5}});
        }
        sandbox.AddWasteReportRecord(QStringLiteral("CollectedWasteGeneralInformation"), report,
                                     {{"woSection12T1CollectedWasteGeneralInformationId", BenchId("xii", n)},
                                      {"eupIdentificationNumber", number}});
    }
    return report;
}

void BM_WasteReportDownload(benchmark::State &state)
{
    TBdoSandbox sandbox;
    if (!sandbox.Start()) {
        state.SkipWithError("the sandbox does not listen");
        return;
    }
    sandbox.LoadState(TBdoSandbox::DemoState());
    const QString reportId = FillReport(sandbox);
    sandbox.SetAnswerDelay(kAnswerMs);
    QTemporaryDir dataFolder;
    TSettings &settings = CreateSettings();
    settings.DataFolder = dataFolder.path() + QLatin1Char('/');
    settings.BdoApiAddress = sandbox.BaseAddress();
    MainServices().ShowInfo = [](const QString &) {};
    MainServices().DBIsConnected = [] { return true; };
    InstallCompanyServices();
    InstallWasteReportServices();

    // One download into a fresh copy: the client's own time as the wall time,
    // the run's in `runMs`; with `recording`, the run recorded there
    // (ClientReplay.h).
    const auto download = [&](double &runMs, TClientRecording *recording) {
        auto session = std::make_unique<TBenchSession>(TDatabaseTemplate::UpgradedAsBuilt());
        ClearCachedLists();
        auto company = std::make_shared<TCompany>();
        company->Id = 199998;
        auto department = std::make_shared<TDepartment>();
        department->Id = 199999;
        department->company = company;
        auto year = std::make_shared<TPeriod>();
        year->Id = FirstInteger(QStringLiteral(R"(SELECT "id" FROM "period" WHERE "period_name"='2024')"));
        year->period_name = QStringLiteral("2024");
        CachedPeriodList().push_back(year);
        WorkingContext() = TWorkingContext{company, department, year, 0};
        auto wasteCode = std::make_shared<TWasteCode>();
        wasteCode->Id = 1;
        wasteCode->bdo_id = 150101;
        CachedWasteCodeList().push_back(wasteCode);

        auto report = std::make_shared<TBdoWasteReport>();
        report->company = company;
        report->period = year;
        report->bdo_id = reportId;
        TBdoApiWasteReportBF facade;
        // The token the report screen asks for when it opens the report.
        const QString token =
            facade.Rest().GenerateExistingReportToken(demo::ClientId, demo::ClientSecret, reportId)->Value;
        report->report_access_token = token;

        TBdoWasteReportDepartmentList places;
        TBdoWasteReportDepartmentSection11List produced;
        TBdoWasteReportDepartmentSection12List collected;
        size_t entries = 0;
        bool whole = false;
        const auto work = [&] {
            whole = facade.DownloadSectionIDepartments(report, places).Success;
            // The report's places as the screens hold them: each with its
            // department, which has the place's registry number.
            for (size_t at = 0; at < places.size(); ++at) {
                auto place = std::make_shared<TDepartment>();
                place->Id = int(at) + 1;
                place->bdo_number = BenchId("nr", int(at) + 1);
                places[at]->department = place;
            }
            report->departments = places;
            whole = whole && facade.DownloadSectionXIDepartments(*report, produced).Success;
            for (const TBdoWasteReportDepartmentSection11Ptr &record : produced) {
                TBdoWasteReportSection11ProducedList outside;
                TBdoWasteReportSection11ProducedList inside;
                whole = whole && facade.DownloadProducedOutsideEntries(record, outside).Success &&
                        facade.DownloadProducedInsideEntries(record, inside).Success;
                entries += outside.size() + inside.size();
            }
            whole = whole && facade.DownloadSectionXIIDepartments(*report, collected).Success;
        };
        const TRunTimes times = TimeClientRun(sandbox, recording, work, runMs);
        state.counters["requests"] = double(sandbox.Requests().size());
        sandbox.ClearRequests();
        if (!whole || places.size() != size_t(kPlaces) || produced.size() != size_t(kPlaces) ||
            collected.size() != size_t(kPlaces) || entries != size_t(kPlaces * (kOutsidePerRecord + kInsidePerRecord)))
            state.SkipWithError("the report was not downloaded whole");
        WorkingContext() = TWorkingContext{};
        ClearCachedLists();
        return times;
    };

    TClientRecording recording;
    double runMs = 0;
    download(runMs, &recording);
    // The replay, a few milliseconds, run several times a round (each on a
    // fresh copy): once, a round's ratio moved by half with the load.
    RunPairedRounds(
        state, [&] { return download(runMs, nullptr); },
        [&] {
            TRunTimes sum;
            for (int turn = 0; turn < kReplayTurns; ++turn)
                sum += ReplayClientRun(TDatabaseTemplate::UpgradedAsBuilt(), recording);
            return sum;
        });
    UninstallWasteReportServices();
    UninstallCompanyServices();
    ResetMainServices();
}

BENCHMARK(BM_WasteReportDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("client's time, sections I, XI and XII, against the bare replay run 20 times [ratio]",
                      "BM_WasteReportDownload", kReplayBound);
    return bounds.ExitCode();
}
