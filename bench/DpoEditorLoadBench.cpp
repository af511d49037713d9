// A DPO document of 2 000 lines opened in its editor (`TDpoDB::LoadDpo`: the
// document, its totals and its lines, each line's waste code, method and
// transfer card found among the cached ones) in a year of 20 000 received
// transfer cards, against the bare client fetching the same rows with every
// column decoded; the look-up of the lines' cards among the cached ones
// (`CachedKposOfIds`) alone against a bare hash of the same cards. By
// processor time, the two in turns, the median of the rounds' ratios; exits
// with 1 when one misses its bound.
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansTransfers.h"
#include "BenchBounds.h"
#include "DataDaoImpl.h"
#include "DataUnit.h"
#include "DpoBFUnit.h"
#include "IsqlScript.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "SampleDataServices.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <unordered_map>

namespace {

constexpr int kDocument = 7980000;
constexpr int kCards = 20000;
constexpr int kLines = 2000;
constexpr double kBound = 2.05;
// Measured 0.97 (load 36-40); a look-up 30 % slower adds as much.
constexpr double kLookupBound = 1.15;
// A round's turns share out the load's bursts over a look-up of a few
// milliseconds.
constexpr int kLookupTurns = 10;
// The statements through the program's query against the bare replay
// (QueryReplay.h): their runs and their rows' fetch.
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;

// The department's received cards of 2024, and the document confirming every
// tenth of them, a line each.
const char *kFill = R"SQL(SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE n INTEGER = 0;
  DECLARE period INTEGER;
BEGIN
  SELECT MIN("id") FROM "period" WHERE "period_name"='2024' INTO :period;
  INSERT INTO "dpo" ("id", "dpo_number", "dpr_number", "department_id", "period_id", "dpo_type", "kind",
    "document_version", "quarter", "communal", "date", "deleted")
    VALUES (%1, 'DPO/1/2024', 'DPR/1/2024', 199999, :period, 1, 0, 3, 0, 0, DATE '2024-03-31', 0);
  INSERT INTO "dpo_summary" ("id", "dpo_id", "v_11", "v_12") VALUES (%1, %1, 1, 2);
  WHILE (n < %2) DO
  BEGIN
    INSERT INTO "kpo" ("id", "number", "date", "department_id", "period_id", "kpo_type", "receipt", "mass",
      "wastecode_id", "deleted")
      VALUES (6000000 + :n, 'KPO/' || :n, DATEADD(MOD(:n, 360) DAY TO DATE '2024-01-01'), 199999, :period, 1, -1,
        1 + MOD(:n, 7), 3722, 0);
    IF (MOD(:n, 10) = 3) THEN
      INSERT INTO "dpo_element" ("id", "dpo_id", "wastecode_id", "packaging_type", "recycling_type",
        "recycling_method_id", "received_mass", "recycled_mass", "type", "kpo_number", "communal", "multimaterial",
        "kpo_id", "deleted")
        VALUES (6000000 + :n, %1, 3722, 1, 0, 4103, 1 + MOD(:n, 7), 1 + MOD(:n, 7), 0, 'KPO/' || :n, 0, 0,
          6000000 + :n, 0);
    n = n + 1;
  END
END^
SET TERM ; ^
COMMIT;
)SQL";

const TDatabaseTemplate &Stored()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-dpo-editor-1"), [](const QString &file) {
        FillUpgradedCopy(file, QString::fromLatin1(kFill).arg(kDocument).arg(kCards));
    });
    return source;
}

TRunTimes Load(TDpoDB &documents, benchmark::State &state)
{
    TDpo document;
    document.Id = kDocument;
    const TRunTimes times = TimeRun([&] { documents.LoadDpo(document); });
    if (document.elements.size() != std::size_t(kLines) || !document.elements.back()->kpo)
        state.SkipWithError("the load does not read every line with its card");
    return times;
}

// The bare client: the document, its totals and its lines, every column.
TRunTimes Fetch(TDbConnection &connection, benchmark::State &state)
{
    std::size_t rows = 0;
    const QString id = QString::number(kDocument);
    const TRunTimes times = TimeRun([&] {
        for (const QString &sql : {QStringLiteral(R"(SELECT * FROM "dpo" WHERE "id"=%1)"),
                                   QStringLiteral(R"(SELECT * FROM "dpo_summary" WHERE "dpo_id"=%1)"),
                                   QStringLiteral(R"(SELECT * FROM "dpo_element" WHERE "dpo_id"=%1 AND "deleted"=0 )"
                                                  R"(ORDER BY "id")")})
            rows += FetchDecodedRows(connection, sql.arg(id).toUtf8());
    });
    if (rows != std::size_t(2 + kLines))
        state.SkipWithError("the bare fetch does not read every row");
    return times;
}

void BM_LoadDpo(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Stored()};
    const TSampleDataServices services(db.Dao());
    // The program reads the codes, methods and the year's cards before a
    // document is opened.
    db.Dao().GetWasteCodes(CachedWasteCodeList());
    ReloadCachedList(clkKpos);
    TDpoDB documents;
    Load(documents, state);
    Fetch(db.Connection(), state);
    RunPairedRounds(
        state, [&] { return Load(documents, state); }, [&] { return Fetch(db.Connection(), state); });
}

BENCHMARK(BM_LoadDpo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(41);

// The document's cards looked up among the year's 20 000 cached ones, as the
// load does for its lines, against a bare hash of the same cards by id
// built and asked for the same ids.
void BM_CardLookup(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Stored()};
    const TSampleDataServices services(db.Dao());
    ReloadCachedList(clkKpos);
    std::vector<int> ids;
    for (int n = 3; n < kCards; n += 10)
        ids.push_back(6000000 + n);
    const TKpoList cards = CachedList<TKpo>(clkKpos);
    RunPairedRounds(
        state,
        [&] {
            TKpoList found;
            const TRunTimes times = TimeRun([&] { found = CachedKposOfIds(ids); });
            if (found.size() != ids.size() || !found.back() || found.back()->Id != ids.back())
                state.SkipWithError("the look-up does not find every card");
            return times;
        },
        [&] {
            std::vector<TKpoPtr> found(ids.size());
            const TRunTimes times = TimeRun([&] {
                std::unordered_map<int, TKpoPtr> byId;
                for (const TKpoPtr &card : cards)
                    byId.emplace(card->Id, card);
                for (std::size_t i = 0; i < ids.size(); ++i) {
                    const auto card = byId.find(ids[i]);
                    found[i] = card == byId.end() ? nullptr : card->second;
                }
            });
            if (!found.back())
                state.SkipWithError("the bare look-up does not find every card");
            return times;
        },
        kLookupTurns);
}

BENCHMARK(BM_CardLookup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(41);

// The load's statements run again through the program's query against the
// bare replay, five turns a round: their fetch, a third of the load, would
// hide in the load's figure.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TTestDb db{TDbMode::Embedded, Stored()};
    const TSampleDataServices services(db.Dao());
    db.Dao().GetWasteCodes(CachedWasteCodeList());
    ReloadCachedList(clkKpos);
    TDpoDB documents;
    RunQueryAgainstReplay(
        state, db.Connection(),
        [&] {
            TDpo document;
            document.Id = kDocument;
            documents.LoadDpo(document);
        },
        5);
}

BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(41);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QCoreApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    bounds.CheckRatio("DPO document of 2 000 lines read for its editor / bare fetch of its rows [ratio]", "BM_LoadDpo",
                      kBound);
    bounds.CheckRatio("its 2 000 lines' cards looked up among 20 000 cached / a bare hash of them [ratio]",
                      "BM_CardLookup", kLookupBound);
    CheckQueryRatios(bounds, "the load's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
