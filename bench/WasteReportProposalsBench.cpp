// The annual report's fourteen proposals from the register on a department
// whose register holds 200 000 entries (and 40 000 KEZSEiE waste entries and
// 50 000 transfer cards), each against the bare client replaying the
// statements the proposal sent (StatementReplay.h: recorded once after a
// warm-up, with their values; every row fetched and its values decoded; no
// code of the program), on the program's attachment in the same process. The
// facade call (statement, rows and beans) and the replay in turns, two turns
// a round, 11 rounds, one proposal after another; a turn runs the proposal
// once (the quick department list, 0.1 ms a call, 100 times). Each proposal
// may take at most 1.2 times the replay (the quick list 1.25), the median of
// the rounds' ratios; the program exits with 1 when one misses. Measured
// 0.99-1.05, the quick list 1.05 (16 Dec 2026, cores 4-5, load 2.5-2.9),
// 0.99-1.05 and 1.05 again (load 2.8-3.0), 0.98-1.06 and 1.07 (load
// 1.1-2.5); 30 % slower (SlowdownProbe.h, load 2.8-3.1): `ReadCodeSums`
// 1.28-1.33 (the eight sums by code), `ListProposedDepartments` 1.29-1.36
// (the five department lists), the places of service production 1.29.
//
// The comparison with isql-fb running the same statements is gone: isql-fb
// is another process started afresh each round, which the machine's load
// moved apart from the program (1.40-1.74 at load 8-10 on unchanged code,
// 0.19-1.06 at load 1.2), and its five rounds on fresh copies of the
// database, printed without a bound, would add about two minutes to the
// five of the checks against the replay.

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "CompanyServicesUnit.h"
#include "DataDaoImpl.h"
#include "DataUnit.h"
#include "IsqlScript.h"
#include "ProgramStartSettings.h"
#include "StatementReplay.h"
#include "TestDb.h"
#include "WasteReportBFUnit.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kEntries = 200000;
constexpr int kKezseieEntries = 40000;
constexpr int kCards = 50000;
constexpr int kCompany = 199998;
constexpr int kDepartment = 199999;
constexpr int kPeriod = 1000007; // 2024
constexpr int kVoivodship = 3;
constexpr int kPoviat = 104;
constexpr int kCommune = 1550;
constexpr int kOffice = 4245; // the marshal's office of the voivodship
constexpr double kReplayBound = 1.2;
constexpr double kQuickBound = 1.25;
constexpr int kReplayTurns = 2;
constexpr int kReplayRounds = 11;

// The department in the voivodship, synchronised; twenty more departments
// of the company with a card each; 40 waste codes with a KEO and a KEOK card
// each in 2024 and a KEO card in 2023; entries cycling through produced
// (every produced type, service waste in the communes of one poviat),
// received, received on a card, received from abroad, processed and handed
// over; KEZSEiE waste produced and recycled; sender and receiver cards of
// every status, some paper cards accepted, some with a fixed mass.
const char *kFillScript = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE code INTEGER;
  DECLARE t INTEGER;
BEGIN
  UPDATE "department" SET "voivodship_id" = %4, "bdo_synchronized" = -1 WHERE "id" = %3;
  WHILE (n < 20) DO
  BEGIN
    INSERT INTO "department" ("id", "company_id", "name", "voivodship_id", "bdo_synchronized", "deleted")
      VALUES (300000 + :n, %5, 'Oddz ' || :n, MOD(:n, 16) + 1, IIF(MOD(:n, 3) = 0, 0, -1), 0);
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", "deleted")
      VALUES (880000 + :n, 'K' || :n, 300000 + :n, %6, 3003, 0, 0);
    INSERT INTO "keo_element" ("id", "keo_id", "type", "produced_type", "produced_mass", "pgo_voivodship_id",
      "connected_type", "deleted") VALUES (2900000 + :n, 880000 + :n, 1, MOD(:n, 6), 1, %4, 0, 0);
    INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "status", "wastecode_id",
      "corrected_mass", "is_ex", "commited", "service_produced", "deleted")
      VALUES (890000 + :n, %5, 300000 + :n, %6, 0, 4, 3003, 1, 0, 0, 0, 0);
    n = n + 1;
  END
  n = 0;
  FOR SELECT FIRST 40 "id" FROM "wastecode" WHERE "level" = 2 AND "id" >= 4000 ORDER BY "id" INTO :code DO
  BEGIN
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", "deleted")
      VALUES (900000 + :n, 'K' || (900000 + :n), %3, %6, :code, 0, 0);
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", "deleted")
      VALUES (900100 + :n, 'K' || (900100 + :n), %3, %6, :code, -1, 0);
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal", "deleted")
      VALUES (900200 + :n, 'K' || (900200 + :n), %3, %6 - 1, :code, 0, 0);
    INSERT INTO "kezseie" ("id", "department_id", "period_id", "wastecode_id", "deleted")
      VALUES (910000 + :n, %3, %6, :code, 0);
    n = n + 1;
  END
  n = 0;
  WHILE (n < %1) DO
  BEGIN
    t = MOD(n, 8);
    INSERT INTO "keo_element" ("id", "keo_id", "type", "produced_type", "produced_mass", "received_mass",
      "pgo_voivodship_id", "pgo_poviat_id", "pgo_commune_id", "connected_type", "deleted")
      VALUES (3000000 + :n,
        IIF(MOD(:n, 10) = 9, 900200, IIF(MOD(:n, 3) = 0, 900100, 900000)) + MOD(:n, 40),
        CASE :t WHEN 0 THEN 1 WHEN 1 THEN 1 WHEN 2 THEN 1 WHEN 3 THEN 2 WHEN 4 THEN 9 WHEN 5 THEN 21
          WHEN 6 THEN 4 ELSE 7 END,
        IIF(:t < 3, MOD(:n, 6), NULL), 0.125, 0.25,
        IIF(:t < 3, %4, NULL), IIF(:t < 3, %7, NULL),
        IIF(:t < 3, (SELECT FIRST 1 SKIP (MOD(:n, 5)) "id" FROM "adm_commune" WHERE "poviat_id" = %7 ORDER BY "id"),
          NULL),
        0, IIF(MOD(:n, 50) = 0, -1, 0));
    n = n + 1;
  END
  n = 0;
  WHILE (n < %2) DO
  BEGIN
    INSERT INTO "kezseie_managed" ("id", "kezseie_id", "type", "wastecode_id", "produced_mass", "deleted")
      VALUES (4000000 + :n, 910000 + MOD(:n, 40), IIF(MOD(:n, 2) = 0, 5, 6),
        (SELECT "wastecode_id" FROM "kezseie" WHERE "id" = 910000 + MOD(:n, 40)), 0.5, 0);
    n = n + 1;
  END
  n = 0;
  WHILE (n < %8) DO
  BEGIN
    t = MOD(n, 6);
    INSERT INTO "bdo_kpo" ("id", "company_id", "department_id", "period_id", "role", "status", "wastecode_id",
      "corrected_mass", "use_fixed_mass", "fixed_mass", "accepted_date", "is_ex", "commited", "service_produced",
      "deleted")
      VALUES (5000000 + :n, %5, %3, %6, IIF(MOD(:n, 2) = 0, 0, 2),
        CASE :t WHEN 0 THEN 0 WHEN 1 THEN 0 WHEN 2 THEN 4 WHEN 3 THEN 7 WHEN 4 THEN 0 ELSE 5 END,
        (SELECT "wastecode_id" FROM "keo" WHERE "id" = 900000 + MOD(:n, 40)), 0.3, IIF(MOD(:n, 7) = 0, -1, 0),
        0.2, IIF(:t = 1, TIMESTAMP '2024-06-01 10:00:00', NULL), 0, 0, 0, 0);
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-waste-report-proposals-1"), [](const QString &file) {
        FillUpgradedCopy(file, QString::fromLatin1(kFillScript)
                                   .arg(kEntries)
                                   .arg(kKezseieEntries)
                                   .arg(kDepartment)
                                   .arg(kVoivodship)
                                   .arg(kCompany)
                                   .arg(kPeriod)
                                   .arg(kPoviat)
                                   .arg(kCards));
    });
    return source;
}

// ---------------------------------------------------------------- the program's side

// The report to the office of the voivodship, its place of business with the
// department, and the section records the proposals fill.
struct TReportScope
{
    TBdoWasteReportPtr report = std::make_shared<TBdoWasteReport>();
    TBdoWasteReportDepartmentPtr place = std::make_shared<TBdoWasteReportDepartment>();
    TBdoWasteReportDepartmentSection11Ptr produced = std::make_shared<TBdoWasteReportDepartmentSection11>();
    TBdoWasteReportDepartmentSection11Ptr service = std::make_shared<TBdoWasteReportDepartmentSection11>();
    TBdoWasteReportDepartmentSection12Ptr collected = std::make_shared<TBdoWasteReportDepartmentSection12>();

    TReportScope()
    {
        report->company = WorkingContext().CurrentCompany;
        report->period = WorkingContext().CurrentPeriod;
        report->administration = std::make_shared<TAddress>();
        report->administration->Id = kOffice;
        report->administration->voivodship = CachedVoivodship(kVoivodship);
        place->report = report;
        place->department = BeanWithId(CachedCompanyDepartments(), kDepartment);
        produced->report_department = place;
        service->report_department = place;
        service->commune = std::make_shared<TCommune>();
        service->commune->Id = kCommune;
        collected->report_department = place;
    }
};

// The checks against the replay, one benchmark a function of the program that
// reads the proposals (for the slowdown check: bench/CMakeLists.txt).
constexpr const char *kDepartmentList = "BM_DepartmentListAgainstReplay";
constexpr const char *kPlaceList = "BM_PlaceListAgainstReplay";
constexpr const char *kCodeSum = "BM_CodeSumAgainstReplay";

// A proposal: its name, the benchmark of its check, the facade call, how many
// times a turn runs it and its bound against the replay.
struct TProposal
{
    const char *name;
    const char *benchmark;
    std::function<std::size_t(TWasteReportBF &, const TReportScope &)> run;
    int repeats = 1;
    double bound = kReplayBound;
};

// The facade call with the member of the scope it takes (a report is
// passed as the bean, a record as its pointer); answers the rows.
template <typename List, typename Arg, typename Held>
std::function<std::size_t(TWasteReportBF &, const TReportScope &)>
Call(void (TWasteReportBF::*operation)(const Arg &, List &), Held TReportScope::*member)
{
    return [operation, member](TWasteReportBF &bf, const TReportScope &scope) {
        List list;
        if constexpr (std::is_same_v<Held, Arg>)
            (bf.*operation)(scope.*member, list);
        else
            (bf.*operation)(*(scope.*member), list);
        return list.size();
    };
}

const std::vector<TProposal> &Proposals()
{
    using B = TWasteReportBF;
    using S = TReportScope;
    static const std::vector<TProposal> proposals = {
        // 0.1 ms a call: run 100 times a turn.
        {"departments with KEO", kDepartmentList, Call(&B::ListDepartmentsWithKeo, &S::report), 100, kQuickBound},
        {"departments with KPO", kDepartmentList, Call(&B::ListDepartmentsWithBdoKpo, &S::report)},
        {"departments with service waste", kDepartmentList, Call(&B::ListDepartmentsWithServiceProduction, &S::report)},
        {"departments with production", kDepartmentList, Call(&B::ListDepartmentsWithProduction, &S::report)},
        {"service production places", kPlaceList, Call(&B::ListServiceProductionPlaces, &S::report)},
        {"departments with collection", kDepartmentList, Call(&B::ListDepartmentsWithCollection, &S::report)},
        {"produced", kCodeSum, Call(&B::SumProducedByWasteCode, &S::produced)},
        {"produced in installations", kCodeSum, Call(&B::SumProducedInInstallationByWasteCode, &S::produced)},
        {"produced from KPO", kCodeSum, Call(&B::SumProducedFromKpoByWasteCode, &S::produced)},
        {"service produced", kCodeSum, Call(&B::SumServiceProducedByWasteCode, &S::service)},
        {"service produced in installations", kCodeSum,
         Call(&B::SumServiceProducedInInstallationByWasteCode, &S::service)},
        {"collected on KEO", kCodeSum, Call(&B::SumCollectedOnKeoByWasteCode, &S::collected)},
        {"collected on KEOK", kCodeSum, Call(&B::SumCollectedOnKeokByWasteCode, &S::collected)},
        {"received on KPO", kCodeSum, Call(&B::SumReceivedOnKpoByWasteCode, &S::collected)},
    };
    return proposals;
}

std::vector<std::size_t> g_rows(Proposals().size());

// The program's state after its login, on a fresh attachment to a copy.
struct TProposalsLogin
{
    TTestDb db{TDbMode::Embedded, Filled()};

    TProposalsLogin()
    {
        ClearCachedLists();
        TPeriodList periods;
        db.Dao().LoadPeriods(periods);
        auto company = std::make_shared<TCompany>();
        company->Id = kCompany;
        WorkingContext() = TWorkingContext{company, nullptr, BeanWithId(periods, kPeriod), 0};
        db.Dao().GetVoivodships(CachedVoivodshipList());
        ReloadCachedList(clkDepartments);
        db.Dao().GetWasteCodes(CachedWasteCodeList());
    }
    ~TProposalsLogin()
    {
        WorkingContext() = TWorkingContext{};
        ClearCachedLists();
    }
    TProposalsLogin(const TProposalsLogin &) = delete;
    TProposalsLogin &operator=(const TProposalsLogin &) = delete;
};

// The proposal's facade call as many times as a round runs it.
void RunProposal(std::size_t i, const TReportScope &scope)
{
    for (int r = 0; r < Proposals()[i].repeats; ++r)
        g_rows[i] = Proposals()[i].run(*WasteReportBFInstance(), scope);
}

// ---------------------------------------------------------------- the bare replay

// "BM_CodeSumAgainstReplay/6": the proposal's benchmark and its place.
std::string ReplayBenchmark(std::size_t i)
{
    return std::string(Proposals()[i].benchmark) + "/" + std::to_string(i);
}

// The login the rounds share, made by the first of them.
std::unique_ptr<TProposalsLogin> g_replayLogin;

// The proposal `i` against the bare client replaying the statements it sent,
// on the same attachment, in turns: both sides on the same pages, their
// statements prepared, after a warm-up.
void BM_ProposalAgainstReplay(benchmark::State &state, std::size_t i)
{
    if (!g_replayLogin)
        g_replayLogin = std::make_unique<TProposalsLogin>();
    const TReportScope scope;
    RunProposal(i, scope);
    const TRecording recording = RecordStatements([&] { RunProposal(i, scope); });
    TStatementReplay replay(g_replayLogin->db.Connection(), recording);
    replay.DecodeRows(true);
    replay.RunAll();
    if (replay.DecodedRows() != g_rows[i]) {
        state.SkipWithError("the replay read other rows than the proposal");
        return;
    }
    RunPairedRounds(
        state, [&] { return TimeRun([&] { RunProposal(i, scope); }); },
        [&] { return TimeRun([&] { replay.RunAll(); }); }, kReplayTurns);
}

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    InstallCompanyServices();
    InstallWasteReportServices();
    for (std::size_t i = 0; i < Proposals().size(); ++i)
        benchmark::RegisterBenchmark(ReplayBenchmark(i).c_str(), BM_ProposalAgainstReplay, i)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kReplayRounds);
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_replayLogin.reset();
    for (std::size_t i = 0; i < Proposals().size(); ++i)
        std::printf("info   %-34s %3zu rows, %d runs a round\n", Proposals()[i].name, g_rows[i],
                    Proposals()[i].repeats);
    for (std::size_t i = 0; i < Proposals().size(); ++i)
        bounds.CheckRatio(std::string(Proposals()[i].name) + " against the bare replay [ratio]", ReplayBenchmark(i),
                          Proposals()[i].bound);
    return bounds.ExitCode();
}
