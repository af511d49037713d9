// The annual communal report of a commune whose KEOK cards of 2024 hold
// 100 000 entries over five waste codes, each linked to the mirror of its BDO
// register entry on one of 1 000 KPOK cards: four of five collected, one
// handed over. By the wall clock, the program and the bare client in turns,
// the median of the rounds' ratios; exits with 1 when one misses its bound:
// - "Przelicz z ewidencji": the program's recount (the grouped reads of the
//   register and the merge into a report recounted once before) against the
//   bare client fetching the same entries with the columns of their cards and
//   transfer cards the reads take;
// - the printout's queries: "Generuj" (the report's stored lines, 2 000
//   processing lines, sortings and residues read by the statements of the
//   form and of its levels) and "Załącznik" (the commune's contracts signed
//   and ended in the half-year, of 20 000 properties), each the time the
//   print routine's statements took on the program's connection, with the
//   functions that read statements for several tables and shape their rows
//   (the BDO form's installations and recovered codes, the annex's sorted
//   lists) timed whole, against the bare client fetching the rows they read,
//   once each; and the BDO form's function of the installations and
//   recovered codes alone against the bare fetch of the processing lines.

#include "ApplicationSettingsUnit.h"
#include "BdoCommunalReportRules.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "IsqlScript.h"
#include "KeoBFUnit.h"
#include "MainReportHost.h"
#include "PrintCommunalReportUnit.h"
#include "ProgramStartSettings.h"
#include "RawClient.h"
#include "ReportPreview.h"
#include "SampleDataServices.h"
#include "TestDb.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 100000;
constexpr int kCommune = 2860;
// The issue's ceiling is twice the fetch; 1.19 measured at first (release,
// cores 6-7, rounds 1.14-1.66 under load), 1.00 and 1.01 since (load 29-35),
// where 1.45 held the recount 30 % slower (1.37): the bound sits at 1.25.
// With one recount a round and nine rounds, the recount 30 % slower gave
// 1.14 once; two turns a round, 15 rounds: 0.96, and 1.33 slower. With the
// program's heap (the freed blocks kept) the fetch gains a quarter and the
// recount nothing: 1.44-1.50, and 1.94-1.95 slower, so 1.7.
constexpr double kRecountBound = 1.7;
// Recounts and fetches a round, in turns.
constexpr int kRecountTurns = 2;
// The printout's statements (release, cores 6-7, load 2.3-3.2): "Generuj"
// 1.06, 1.06, 1.03, 1.05, "Załącznik" 1.33, 1.32, 1.34, 1.32 (1.05 and 1.32
// with the whole program at load 7-9) since the form reads its processing
// lines for the installations' lists in one statement and for the recovered
// codes in another, summing and splitting them in the program (1.65-1.85 at load 1-11 with nine statements; 2.35-2.56
// at load 26-41), and the annex sorts its lists by the owners' names in the program (1.88-2.06 while the engine sorted
// them; 2.70-3.11 at load 26-41). The bounds sit under 1.25 times those figures and under the figures with
// `TDbReportQueryRunner::RunQuery` 30 % slower (1.33-1.39 and 1.66-1.67),
// `ShapeBdoOokTables` (1.26-1.29) and `SortedOokzRows` (1.72-1.80); under
// heavy load the figures rise (the former ones by about 1.45 times).
// Since, the installations' statement names who took the waste (the final
// receiver, the own department and its company, the BDO place: the lines
// summed by 16 ids in place of 8, seven more tables), 111 million
// instructions of the engine in place of 78, rows absent from these data
// and so not read by the reference; the recovered codes and the level count
// no line disposed of or burnt for energy, summed before their joins since.
// "Generuj" at load 23-32: 1.15-1.19 alone, 1.19-1.30 after the recount;
// 1.41 with `ShapeBdoOokTables` 30 % slower, 1.49 with `RunQuery`: 1.35.
constexpr double kGenerateBound = 1.35;
constexpr double kAnnexBound = 1.5;
// `ShapeBdoOokTables` (the installations' and recovered codes' statements and
// their tables) takes three fifths of "Generuj", which held it 30 % slower
// (1.33): it is also held alone, against the bare fetch of the processing
// lines (load 20-24): 0.875, 0.912 (1.007 in the probe's build), 1.188 and
// 1.250 slowed.
constexpr double kShapeBound = 1.1;
// The printouts and bare fetches a round, in turns (three swung by a third
// from round to round under load).
constexpr int kPrintoutTurns = 8;

// Five KEOK cards of the commune, 800 KPOK cards of collection (contract kind
// 1, no receiver) and 200 handed over; every entry has its own BDO entry.
const char *kRecountBlock = R"SQL(  DECLARE period INTEGER;
  DECLARE code INTEGER;
  DECLARE c INTEGER = 0;
  DECLARE j INTEGER = 0;
  DECLARE n INTEGER = 0;
  DECLARE kind INTEGER;
BEGIN
  SELECT "id" FROM "period" WHERE "period_name" = '2024' INTO :period;
  FOR SELECT "id" FROM "wastecode" WHERE "code" IN ('20 03 01', '20 01 01', '20 01 02', '20 01 39', '20 02 01')
    ORDER BY "id" INTO :code DO
  BEGIN
    INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal",
      "communal_keo_type", "commune_id", "is_ex", "deleted")
      VALUES (7960001 + :c, 'KEOK ' || :c, 199999, :period, :code, -1, 2, %1, 0, 0);
    c = c + 1;
  END
  WHILE (j < 1000) DO
  BEGIN
    INSERT INTO "bdo_kpok" ("id", "company_id", "department_id", "period_id", "role", "mode", "contract_kind")
      VALUES (7990000 + :j, 199998, 199999, :period, 0, IIF(:j < 800, 0, 1), 1);
    j = j + 1;
  END
  WHILE (n < %2) DO
  BEGIN
    kind = IIF(MOD(:n, 5) = 4, 7, 10);
    INSERT INTO "bdo_keok_element" ("id", "bdo_kpok_id")
      VALUES (8000000 + :n, IIF(:kind = 10, 7990000 + MOD(:n / 5, 800), 7990800 + MOD(:n / 5, 200)));
    INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "community_mass", "given_mass",
      "bdo_keok_element_id", "deleted")
      VALUES (7970000 + :n, 7960001 + MOD(:n / 5, :c), :kind, 0,
        DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2024-01-01 08:00:00'), IIF(:kind = 10, 0.25, 0),
        IIF(:kind = 7, 0.125, 0), 8000000 + :n, 0);
    n = n + 1;
  END
END)SQL";

constexpr int kReportId = 7995001;
// The report's year, which tells how its recycled waste is counted.
constexpr int kReportYear = 2024;
constexpr int kProcessingLines = 2000;
constexpr int kProperties = 20000;

// The commune's stored report of 2024 (the BDO's form) over the same codes:
// its five lines, 2 000 processing lines at 200 contractors' installations
// (recovered, every fourth landfilled), 50 sorting rows and 100 residues; and
// the department's contracts for 20 000 properties of the commune, each
// owner a contractor of his own, signed through 2023 and 2024, every tenth
// ending in the first half of 2024.
const char *kPrintoutBlock = R"SQL(  DECLARE period INTEGER;
  DECLARE code INTEGER;
  DECLARE r3 INTEGER;
  DECLARE d5 INTEGER;
  DECLARE k INTEGER = 0;
  DECLARE n INTEGER = 0;
BEGIN
  SELECT "id" FROM "period" WHERE "period_name" = '2024' INTO :period;
  SELECT MIN("id") FROM "recycling_method" WHERE "symbol" = 'R3' INTO :r3;
  SELECT MIN("id") FROM "disposal_method" WHERE "symbol" = 'D5' INTO :d5;
  INSERT INTO "commune_info" ("id", "commune_id", "department_id", "commune_type", "register_number", "recipient",
    "deleted") VALUES (7995000, %1, 199999, 3, 'RDR/1/2024', 'Wójt Gminy', 0);
  INSERT INTO "communal_report" ("id", "department_id", "commune_info_id", "period_id", "semester", "commune_kind",
    "zero_report", "date", "property_nr", "report_type", "report_version", "contract_kind", "calculate_recycling",
    "citizens_count", "villagers_count", "market_share", "recycling_type", "recycling_kpg", "demography",
    "inhabitant_count", "show_collectors", "deleted")
    VALUES (7995001, 199999, 7995000, :period, 0, 2, 0, '2025-01-20 10:00:00', %2, 0, 3, 1, -1, 10000, 2345, 100, 0,
      0, 1, 12345, 0, 0);
  FOR SELECT "id" FROM "wastecode" WHERE "code" IN ('20 03 01', '20 01 01', '20 01 02', '20 01 39', '20 02 01')
    ORDER BY "id" INTO :code DO
  BEGIN
    INSERT INTO "communal_report_evidence" ("id", "communal_report_id", "wastecode_id", "collected_mass",
      "stored_mass", "construction_mass", "commune_type", "deleted") VALUES (7995100 + :k, 7995001, :code, 4000,
      IIF(:k = 0, 12.5, 0), 0, 0, 0);
    k = k + 1;
  END
  WHILE (n < 200) DO
  BEGIN
    INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "street", "house_nr", "postal_code",
      "city", "bdo_number", "kind", "deleted") VALUES (7996000 + :n, 199998, 'ODZ ' || :n,
      'Zakład Odzysku Odpadów nr ' || :n, 'Przemysłowa', :n, '20-001', 'Lublin', 100000 + :n, 0, 0);
    INSERT INTO "contrahent_plant" ("id", "contrahent_id", "name", "deleted")
      VALUES (7996000 + :n, 7996000 + :n, 'Instalacja ' || :n, 0);
    n = n + 1;
  END
  n = 0;
  WHILE (n < %3) DO
  BEGIN
    SELECT "id" FROM "wastecode" WHERE "code" = DECODE(MOD(:n, 5), 0, '20 03 01', 1, '20 01 01', 2, '20 01 02',
      3, '20 01 39', '20 02 01') INTO :code;
    INSERT INTO "communal_report_element" ("id", "communal_report_id", "contrahent_id", "contrahent_plant_id",
      "wastecode_id", "mass", "manage_mass", "processing_type", "recycling_method_id", "disposal_method_id",
      "processing_info", "commune_type", "type", "bio", "package", "construction", "manage_type",
      "has_processing_info", "deleted")
      VALUES (7997000 + :n, 7995001, 7996000 + MOD(:n, 200), 7996000 + MOD(:n, 200), :code, 2 + MOD(:n, 7) * 0.125,
        2 + MOD(:n, 7) * 0.125, IIF(MOD(:n, 4) = 3, 1, 0), IIF(MOD(:n, 4) = 3, NULL, :r3),
        IIF(MOD(:n, 4) = 3, :d5, NULL), 1 + MOD(:n, 5), MOD(:n, 2), 1, IIF(MOD(:n, 3) = 0, -1, 0),
        IIF(MOD(:n, 5) IN (1, 3), -1, 0), 0, 1, 0, 0);
    n = n + 1;
  END
  n = 0;
  WHILE (n < 100) DO
  BEGIN
    IF (n < 50) THEN
      INSERT INTO "communal_report_sorting" ("id", "communal_report_id", "wastecode_id", "mass", "deleted")
        VALUES (7999000 + :n, 7995001, (SELECT "id" FROM "wastecode" WHERE "code" = IIF(MOD(:n, 2) = 0,
          '15 01 01', '15 01 02')), 1.5, 0);
    INSERT INTO "communal_report_sorting_rest" ("id", "communal_report_id", "contrahent_plant_id", "wastecode_id",
      "source_type", "selective_mass", "mixed_mass", "selective_small", "selective_big", "mixed_small", "mixed_big",
      "at4", "not_bio_mass", "landfill", "deleted")
      VALUES (7999500 + :n, 7995001, 7996000 + MOD(:n, 200), (SELECT "id" FROM "wastecode" WHERE "code" =
        IIF(MOD(:n, 2) = 0, '19 12 12', '19 12 01')), 1 + MOD(:n, 2), 3, 4, 1, 2, 1.5, 2.5, 0.5, 0.75,
        'Składowisko odpadów ' || :n, 0);
    n = n + 1;
  END
  n = 0;
  WHILE (n < %4) DO
  BEGIN
    INSERT INTO "contrahent" ("id", "company_id", "short_name", "longname", "street", "house_nr", "postal_code",
      "city", "kind", "deleted") VALUES (8200000 + :n, 199998, 'WŁ ' || :n, 'Jan Kowalski ' || :n, 'Polna', :n,
      '21-100', 'Lubartów', 1, 0);
    INSERT INTO "contract" ("id", "department_id", "number", "contrahent_id", "created", "expires", "termineted",
      "breake_rules", "kind_keo", "kind_ozb", "deleted")
      VALUES (8200000 + :n, 199999, 'UM/' || :n, 8200000 + :n, DATEADD(MOD(:n, 730) DAY TO DATE '2023-01-01'),
        IIF(MOD(:n, 10) = 0, DATEADD(MOD(:n, 180) DAY TO DATE '2024-01-01'), NULL), NULL, 0, -1, 0, 0);
    INSERT INTO "address" ("id", "contract_id", "street", "house_nr", "flat_nr", "postal_code", "city", "commune_id",
      "deleted") VALUES (8200000 + :n, 8200000 + :n, 'Ogrodowa', MOD(:n, 300), IIF(MOD(:n, 3) = 0, MOD(:n, 40), NULL),
      '21-100', 'Lubartów', %1, 0);
    n = n + 1;
  END
END)SQL";

const TDatabaseTemplate &Seeded()
{
    static const TDatabaseTemplate source(
        QStringLiteral("bench-bdo-communal-report-recount-2"), [](const QString &file) {
            FillUpgradedCopy(file, ExecuteBlockScript(kRecountBlock).arg(kCommune).arg(kEntries) +
                                       ExecuteBlockScript(kPrintoutBlock)
                                           .arg(kCommune)
                                           .arg(kProperties)
                                           .arg(kProcessingLines)
                                           .arg(kProperties));
        });
    return source;
}

// The commune's report of 2024 in the BDO's form, contract kind 1.
TCommunalReportPtr NewReport()
{
    auto report = std::make_shared<TCommunalReport>();
    report->commune_info = std::make_shared<TCommuneInfo>();
    report->commune_info->commune = std::make_shared<TCommune>();
    report->commune_info->commune->Id = kCommune;
    report->commune_info->commune->kind = 1;
    report->contract_kind = 1;
    report->report_version = 3;
    return report;
}

void Recount(const TCommunalReportPtr &report)
{
    RecountBdoCommunalReport(report, KeoBFInstance()->ListCommunalReportEvidence(report));
}

TRunTimes RecountOnce(benchmark::State &state)
{
    const TCommunalReportPtr report = NewReport();
    Recount(report);
    const TRunTimes times = TimeRun([&] { Recount(report); });
    // 80 000 collected entries of 0.25 Mg, 20 000 handed over of 0.125 Mg.
    double collected = 0;
    double handedOver = 0;
    for (const auto &line : report->evidences) {
        collected += line->collected_mass;
        for (const auto &item : line->elements)
            handedOver += item->max_mass;
    }
    if (report->evidences.size() != 5 || collected != 20000 || handedOver != 2500)
        state.SkipWithError("the recount does not read every entry");
    return times;
}

// The bare client: the commune's entries of the company in the year, with the
// columns the recount's reads take from them, their cards and transfer cards.
TRunTimes Fetch(TDbConnection &connection, benchmark::State &state)
{
    std::size_t rows = 0;
    const TRunTimes times = TimeRun([&] {
        rows = FetchDecodedRows(
            connection,
            QStringLiteral(R"(SELECT k."department_id", k."wastecode_id", e."type", e."community_mass", )"
                           R"(e."given_mass", p."contract_kind", p."role", p."mode", p."receiver_company_id", )"
                           R"(p."receiver_eup_id" FROM "keo_element" e JOIN "keo" k ON k."id"=e."keo_id" JOIN )"
                           R"("department" d ON d."id"=k."department_id" JOIN "bdo_keok_element" b ON )"
                           R"(b."id"=e."bdo_keok_element_id" JOIN "bdo_kpok" p ON p."id"=b."bdo_kpok_id" WHERE )"
                           R"(e."deleted"=0 AND k."deleted"=0 AND d."deleted"=0 AND d."company_id"=199998 AND )"
                           R"(k."period_id"=(SELECT "id" FROM "period" WHERE "period_name"='2024') AND )"
                           R"(k."communal_keo_type"=2 AND k."commune_id"=%1)")
                .arg(kCommune)
                .toUtf8());
    });
    if (rows != std::size_t(kEntries))
        state.SkipWithError("the bare fetch does not read every entry");
    return times;
}

void BM_RecountReport(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Seeded()};
    const TSampleDataServices services(db.Dao());
    RunPairedRounds(
        state, [&] { return RecountOnce(state); }, [&] { return Fetch(db.Connection(), state); }, kRecountTurns);
}

BENCHMARK(BM_RecountReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The main window's report host whose statements are timed: what the print
// routine's queries took on the program's connection (the statement, its
// fetch and the values), the template and the pages left out. The statements
// of a function that reads them and shapes their rows for several tables are
// left out there: that function is timed whole, run again on the same
// statements with the values the printout gave them.
class TTimedReportHost : public TMainReportHost
{
public:
    using TMainReportHost::TMainReportHost;

    TRunTimes spent;
    std::size_t rows = 0;

    // Resets the times and the rows; the statements of these resources are
    // timed apart.
    void Start(std::initializer_list<const char *> apart)
    {
        spent = {};
        rows = 0;
        m_apart.clear();
        for (const char *resource : apart)
            m_apart.insert(CreateResourceQuery(QLatin1String(resource))->Sql());
    }

    // The resource's statement with the values the printout gave it last.
    std::shared_ptr<TReportQuery> Again(const char *resource)
    {
        auto query = CreateResourceQuery(QLatin1String(resource));
        const QVariantMap values = m_values.value(query->Sql());
        for (auto value = values.begin(); value != values.end(); ++value)
            query->SetParamValue(value.key(), value.value());
        return query;
    }

    // The whole time of work that runs statements apart.
    template <typename F> void TimeApart(F &&work)
    {
        m_counting = false;
        spent += TimeRun(std::forward<F>(work));
        m_counting = true;
    }

protected:
    IReportQueryRunner *QueryRunner() override
    {
        m_timed.host = this;
        m_timed.inner = TMainReportHost::QueryRunner();
        return &m_timed;
    }

private:
    struct TTimedRunner : IReportQueryRunner
    {
        TTimedReportHost *host = nullptr;
        IReportQueryRunner *inner = nullptr;

        TQueryResult RunQuery(const QString &sql, const QVariantMap &params) override
        {
            TQueryResult result;
            const TRunTimes times = TimeRun([&] { result = inner->RunQuery(sql, params); });
            if (host->m_counting) {
                if (!host->m_apart.contains(sql))
                    host->spent += times;
                host->rows += result.rows.size();
                host->m_values[sql] = params;
            }
            return result;
        }
    } m_timed;

    bool m_counting = true;
    QSet<QString> m_apart;
    QHash<QString, QVariantMap> m_values;
};

// "Generuj" and "Załącznik" of the report, each printed to the preview (a
// preview that shows nothing); answers the time of each one's statements and
// of the functions that shape the rows of several tables.
TPartTimes PrintoutQueries(TTimedReportHost &host, benchmark::State &state)
{
    TPartTimes times;
    host.Start({"SQL_BDO_OOK_2", "SQL_BDO_OOK_7"});
    TOOK16ReportParameter report;
    report.CommunalReport = std::make_shared<TCommunalReport>();
    report.CommunalReport->Id = kReportId;
    PrintBdoOokForm(report, host);
    const auto installations = host.Again("SQL_BDO_OOK_2");
    const auto recovered = host.Again("SQL_BDO_OOK_7");
    TBdoOokTables tables;
    const TRunTimes before = host.spent;
    host.TimeApart([&] { tables = ShapeBdoOokTables(*installations, *recovered, kReportYear); });
    TRunTimes shaped = host.spent;
    shaped.wall -= before.wall;
    shaped.cpu -= before.cpu;
    shaped.queued -= before.queued;
    times.push_back(host.spent);
    // 2 000 processing lines are read by several statements, grouped.
    if (host.rows < 100 || tables.installations->RecordCount() == 0)
        state.SkipWithError("the form reads no processing lines");
    host.Start({"SQL_OOKZ1", "SQL_OOKZ2"});
    TOOKZReportParameter annex;
    annex.PeriodPart = 4;
    annex.Keo = true;
    annex.CommuneInfo = std::make_shared<TCommune>();
    annex.CommuneInfo->Id = kCommune;
    PrintOokzForm(annex, host);
    const auto signedList = host.Again("SQL_OOKZ1");
    const auto endedList = host.Again("SQL_OOKZ2");
    std::size_t sorted = 0;
    host.TimeApart(
        [&] { sorted = SortedOokzRows(*signedList)->RecordCount() + SortedOokzRows(*endedList)->RecordCount(); });
    times.push_back(host.spent);
    // The lists, signed and ended, which the preview and the document share.
    if (host.rows < std::size_t(kProperties / 4) || sorted != host.rows)
        state.SkipWithError("the annex reads no contracts");
    times.push_back(shaped);
    return times;
}

// The bare client: the rows the printout's statements read, each once: the
// report with its company, person and commune; its lines, processing lines
// with their codes, contractors, installations and methods, sortings and
// residues; the contracts signed or ended in the half-year with their
// addresses (each by its contract: "+ 0" keeps the engine from the indexes of
// the address's "deleted" and commune, read whole for each contract) and
// owners.
TPartTimes PrintoutRows(TDbConnection &connection, benchmark::State &state)
{
    const QString report = QString::number(kReportId);
    std::size_t rows = 0;
    auto fetch = [&](const QString &sql) { rows += FetchDecodedRows(connection, sql.arg(report).toUtf8()); };
    TPartTimes times;
    TRunTimes lines;
    times.push_back(TimeRun([&] {
        fetch(QStringLiteral(R"(SELECT r.*, c."longname", c."street", c."house_nr", c."flat_nr", c."postal_code", )"
                             R"(c."city", c."bdo_number", p."period_name", ci."register_number", ci."recipient", )"
                             R"(ci."commune_type" FROM "communal_report" r LEFT JOIN "department" d ON )"
                             R"(d."id"=r."department_id" LEFT JOIN "company" c ON c."id"=d."company_id" LEFT JOIN )"
                             R"("period" p ON p."id"=r."period_id" LEFT JOIN "commune_info" ci ON )"
                             R"(ci."id"=r."commune_info_id" WHERE r."id"=%1)"));
        fetch(QStringLiteral(R"(SELECT v."wastecode_id", w."code", w."description", v."collected_mass", )"
                             R"(v."stored_mass", v."construction_mass", v."commune_type" FROM )"
                             R"("communal_report_evidence" v JOIN "wastecode" w ON w."id"=v."wastecode_id" WHERE )"
                             R"(v."communal_report_id"=%1 AND v."deleted"=0)"));
        lines = TimeRun([&] {
            fetch(QStringLiteral(
                R"(SELECT e."wastecode_id", w."code", w."description", e."mass", e."manage_mass", )"
                R"(e."type", e."bio", e."package", e."construction", e."manage_type", )"
                R"(e."processing_info", e."commune_type", e."has_processing_info", ct."longname", )"
                R"(ct."street", ct."house_nr", ct."postal_code", ct."city", ct."bdo_number", cp."name", )"
                R"(rm."symbol", dm."symbol" FROM "communal_report_element" e LEFT JOIN "wastecode" w )"
                R"(ON w."id"=e."wastecode_id" LEFT JOIN "contrahent" ct ON ct."id"=e."contrahent_id" )"
                R"(LEFT JOIN "contrahent_plant" cp ON cp."id"=e."contrahent_plant_id" LEFT JOIN )"
                R"("recycling_method" rm ON rm."id"=e."recycling_method_id" LEFT JOIN )"
                R"("disposal_method" dm ON dm."id"=e."disposal_method_id" WHERE )"
                R"(e."communal_report_id"=%1 AND e."deleted"=0)"));
        });
        fetch(QStringLiteral(R"(SELECT w."code", w."description", s."mass" FROM "communal_report_sorting" s JOIN )"
                             R"("wastecode" w ON w."id"=s."wastecode_id" WHERE s."communal_report_id"=%1 AND )"
                             R"(s."deleted"=0)"));
        fetch(QStringLiteral(R"(SELECT cp."name", w."code", t."source_type", t."selective_mass", t."mixed_mass", )"
                             R"(t."selective_small", t."selective_big", t."mixed_small", t."mixed_big", t."at4", )"
                             R"(t."not_bio_mass", t."landfill" FROM "communal_report_sorting_rest" t LEFT JOIN )"
                             R"("contrahent_plant" cp ON cp."id"=t."contrahent_plant_id" LEFT JOIN "wastecode" w )"
                             R"(ON w."id"=t."wastecode_id" WHERE t."communal_report_id"=%1 AND t."deleted"=0)"));
    }));
    if (rows < std::size_t(kProcessingLines))
        state.SkipWithError("the bare fetch reads no processing lines");
    rows = 0;
    times.push_back(TimeRun([&] {
        rows += FetchDecodedRows(
            connection,
            QStringLiteral(R"(SELECT o."longname", a."street", a."house_nr", a."flat_nr", a."postal_code", )"
                           R"(a."city", c."created", c."expires", c."termineted" FROM "contract" c JOIN "address" )"
                           R"(a ON a."contract_id"=c."id" AND a."deleted"+0=0 LEFT JOIN "contrahent" o ON )"
                           R"(o."id"=c."contrahent_id" WHERE c."department_id"=199999 AND c."deleted"=0 AND )"
                           R"(a."commune_id"+0=%1 AND c."kind_keo"=-1 AND (c."created" BETWEEN '2024-01-01' AND )"
                           R"('2024-06-30' OR c."expires" BETWEEN '2024-01-01' AND '2024-06-30' OR )"
                           R"(c."termineted" BETWEEN '2024-01-01' AND '2024-06-30'))")
                .arg(kCommune)
                .toUtf8());
    }));
    if (rows < std::size_t(kProperties / 8))
        state.SkipWithError("the bare fetch reads no contracts");
    times.push_back(lines);
    return times;
}

void BM_PrintoutQueries(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Seeded()};
    const TSampleDataServices services(db.Dao());
    CreateSettings();
    TTimedReportHost host(db.Connection());
    ReportPreviewHook = [](TReport &) {};
    RunPairedRoundsOfParts(
        state, {"generuj", "zalacznik", "ksztalt"}, [&] { return PrintoutQueries(host, state); },
        [&] { return PrintoutRows(db.Connection(), state); }, kPrintoutTurns);
    ReportPreviewHook = nullptr;
}

BENCHMARK(BM_PrintoutQueries)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("Communal report recounted from 100 000 register entries / bare fetch of the entries [ratio]",
                      "BM_RecountReport", kRecountBound);
    bounds.CheckRatio("\"Generuj\": the form's statements / bare fetch of the rows they read [ratio]",
                      "BM_PrintoutQueries", kGenerateBound, "generuj");
    bounds.CheckRatio("\"Załącznik\": the annex's statements / bare fetch of the contracts [ratio]",
                      "BM_PrintoutQueries", kAnnexBound, "zalacznik");
    bounds.CheckRatio("\"Generuj\": its installations and recovered codes read and shaped / bare fetch of the "
                      "processing lines [ratio]",
                      "BM_PrintoutQueries", kShapeBound, "ksztalt");
    return bounds.ExitCode();
}
