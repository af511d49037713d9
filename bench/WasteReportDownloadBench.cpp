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
//
// The requests' own work, which that replay leaves out, has a check of its
// own: the entries of waste produced, record by record, against the same
// requests sent with Qt's network access alone (RequestReplay.h), by the
// calling thread's processor time, BDO answering at once. Bound: the median
// of 11 rounds at most 1.76 (1.69 at load 25-31, 17 Dec 2026); the request's
// start 30 % slower measured 1.97, the records' reads started ahead 1.82.

#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "BdoApiWasteReportBFUnit.h"
#include "BdoBenchWorld.h"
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
#include "RequestReplay.h"
#include "WasteReportBFUnit.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

namespace demo = BdoSandboxDemo;

constexpr int kPlaces = 200;
constexpr int kOutsidePerRecord = 6;
constexpr int kInsidePerRecord = 4;
constexpr int kAnswerMs = 30;
constexpr int kReplayTurns = 20;
constexpr double kReplayBound = 14.5;
// The client's reads of records, as many on their way at once.
constexpr int kReadsInFlight = 6;
constexpr int kRequestTurns = 2;
constexpr int kRequestRounds = 11;
constexpr double kRequestsBound = 1.76;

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

// The sandbox with the report and the program's services, as the report
// screens have them.
class TReportWorld
{
public:
    explicit TReportWorld(benchmark::State &state) : m_state(state)
    {
        if (!StartDemoSandbox(m_sandbox, m_dataFolder)) {
            state.SkipWithError("the sandbox does not listen");
            return;
        }
        m_reportId = FillReport(m_sandbox);
        MainServices().ShowInfo = [](const QString &) {};
        InstallCompanyServices();
        InstallWasteReportServices();
        m_started = true;
    }

    ~TReportWorld()
    {
        UninstallWasteReportServices();
        UninstallCompanyServices();
        ResetMainServices();
    }

    bool Started() const { return m_started; }
    TBdoSandbox &Sandbox() { return m_sandbox; }

    // A fresh copy of the database entered as the report screens enter it,
    // and the report opened with its token (asked through `facade`).
    struct TOpenedReport
    {
        std::unique_ptr<TBenchSession> session;
        std::shared_ptr<TBdoWasteReport> report;
        ~TOpenedReport()
        {
            WorkingContext() = TWorkingContext{};
            ClearCachedLists();
        }
    };
    std::unique_ptr<TOpenedReport> OpenReport(TBdoApiWasteReportBF &facade)
    {
        auto opened = std::make_unique<TOpenedReport>();
        opened->session = std::make_unique<TBenchSession>(TDatabaseTemplate::UpgradedAsBuilt());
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
        report->bdo_id = m_reportId;
        // The token the report screen asks for when it opens the report.
        report->report_access_token =
            facade.Rest().GenerateExistingReportToken(demo::ClientId, demo::ClientSecret, m_reportId)->Value;
        opened->report = report;
        return opened;
    }

    // Sections I and XI of the report: the places, each with its department
    // as the screens hold them (which has the place's registry number), and
    // the records of waste produced. False when a download failed.
    static bool DownloadPlacesAndProduced(TBdoApiWasteReportBF &facade, const std::shared_ptr<TBdoWasteReport> &report,
                                          TBdoWasteReportDepartmentSection11List &produced)
    {
        TBdoWasteReportDepartmentList places;
        const bool whole = facade.DownloadSectionIDepartments(report, places).Success;
        for (size_t at = 0; at < places.size(); ++at) {
            auto place = std::make_shared<TDepartment>();
            place->Id = int(at) + 1;
            place->bdo_number = BenchId("nr", int(at) + 1);
            places[at]->department = place;
        }
        report->departments = places;
        return whole && places.size() == size_t(kPlaces) &&
               facade.DownloadSectionXIDepartments(*report, produced).Success && produced.size() == size_t(kPlaces);
    }

    // The entries of waste produced of a section XI record, outside and in
    // installations: false when a download failed or an entry is missing.
    static bool DownloadEntries(TBdoApiWasteReportBF &facade, const TBdoWasteReportDepartmentSection11Ptr &record)
    {
        TBdoWasteReportSection11ProducedList outside;
        TBdoWasteReportSection11ProducedList inside;
        return facade.DownloadProducedOutsideEntries(record, outside).Success &&
               facade.DownloadProducedInsideEntries(record, inside).Success &&
               outside.size() == size_t(kOutsidePerRecord) && inside.size() == size_t(kInsidePerRecord);
    }

    // One download into a fresh copy: the client's own time as the wall
    // time, the run's in `runMs`; with `recording`, the run recorded there
    // (ClientReplay.h).
    TRunTimes Download(double &runMs, TClientRecording *recording)
    {
        TBdoApiWasteReportBF facade;
        const std::unique_ptr<TOpenedReport> opened = OpenReport(facade);
        const std::shared_ptr<TBdoWasteReport> &report = opened->report;
        TBdoWasteReportDepartmentSection11List produced;
        TBdoWasteReportDepartmentSection12List collected;
        bool whole = false;
        const auto work = [&] {
            whole = DownloadPlacesAndProduced(facade, report, produced);
            for (const TBdoWasteReportDepartmentSection11Ptr &record : produced)
                whole = whole && DownloadEntries(facade, record);
            whole = whole && facade.DownloadSectionXIIDepartments(*report, collected).Success;
        };
        const TRunTimes times = TimeClientRun(m_sandbox, recording, work, runMs);
        m_state.counters["requests"] = double(m_sandbox.Requests().size());
        m_sandbox.ClearRequests();
        if (!whole || collected.size() != size_t(kPlaces))
            m_state.SkipWithError("the report was not downloaded whole");
        return times;
    }

private:
    benchmark::State &m_state;
    TBdoSandbox m_sandbox;
    QTemporaryDir m_dataFolder;
    QString m_reportId;
    bool m_started = false;
};

void BM_WasteReportDownload(benchmark::State &state)
{
    TReportWorld world(state);
    if (!world.Started())
        return;
    world.Sandbox().SetAnswerDelay(kAnswerMs);
    TClientRecording recording;
    double runMs = 0;
    world.Download(runMs, &recording);
    // The replay, a few milliseconds, run several times a round (each on a
    // fresh copy): once, a round's ratio moved by half with the load.
    RunPairedRounds(
        state, [&] { return world.Download(runMs, nullptr); },
        [&] {
            TRunTimes sum;
            for (int turn = 0; turn < kReplayTurns; ++turn)
                sum += ReplayClientRun(TDatabaseTemplate::UpgradedAsBuilt(), recording);
            return sum;
        });
}

// The entries of waste produced, record by record, against their requests
// sent again with Qt's network access alone (RequestReplay.h), both by the
// calling thread's processor time: the requests' own work is nearly all of
// the client's time, which the bare replay above does not do. BDO answers at
// once here, so that the requests' work, not the waits, fills the run. The
// sides alternate record by record (which goes first alternating too), each
// record's downloads a few milliseconds: a stretch of the machine's load
// falls on both alike, where whole runs of each side differed by half in
// processor time at load 19.
void BM_RequestsAgainstQtNetwork(benchmark::State &state)
{
    TReportWorld world(state);
    if (!world.Started())
        return;
    TBdoSandbox &sandbox = world.Sandbox();
    TBdoApiWasteReportBF recordingFacade;
    const auto opened = world.OpenReport(recordingFacade);
    TBdoWasteReportDepartmentSection11List produced;
    if (!TReportWorld::DownloadPlacesAndProduced(recordingFacade, opened->report, produced)) {
        state.SkipWithError("the report's places were not downloaded whole");
        return;
    }
    // Each record's requests, as its downloads send them.
    std::vector<QList<TRecordedRequest>> requests;
    for (const TBdoWasteReportDepartmentSection11Ptr &record : produced) {
        sandbox.ClearRequests();
        TReportWorld::DownloadEntries(recordingFacade, record);
        requests.push_back(RecordedRequests(sandbox));
    }
    sandbox.ClearRequests();

    // Both sides' times of a round are taken at once, record by record; the
    // reference's are handed over after.
    TRunTimes referenceTimes;
    bool whole = true;
    const auto round = [&] {
        TBdoApiWasteReportBF facade;
        TRequestReplay replay(sandbox, kReadsInFlight);
        TRunTimes measured;
        referenceTimes = TRunTimes{};
        const bool measuring = InMeasuredSide();
        const auto reference = [&](size_t at) {
            InMeasuredSide() = false;
            referenceTimes += replay.Send(requests[at]);
            InMeasuredSide() = measuring;
            FinishPostedWork();
        };
        for (size_t at = 0; at < produced.size(); ++at) {
            if (at % 2)
                reference(at);
            measured += TimeOnCallingThread(
                sandbox, [&] { whole = TReportWorld::DownloadEntries(facade, produced[at]) && whole; });
            FinishPostedWork();
            if (at % 2 == 0)
                reference(at);
        }
        whole = whole && replay.Refused() == 0;
        sandbox.ClearRequests();
        return measured;
    };
    RunPairedRounds(
        state, round, [&] { return referenceTimes; }, kRequestTurns);
    if (!whole)
        state.SkipWithError("an entry was not downloaded, or a request sent again was refused");
}

BENCHMARK(BM_WasteReportDownload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RequestsAgainstQtNetwork)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kRequestRounds);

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
    bounds.CheckRatio("client's time, the same report, BDO answering at once, against its requests sent with Qt's "
                      "network access [ratio]",
                      "BM_RequestsAgainstQtNetwork", kRequestsBound);
    return bounds.ExitCode();
}
