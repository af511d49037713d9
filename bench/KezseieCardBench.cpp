// The local KEZSEiE card (panel 208) opening a card of 10 000 entries as its
// list opens it: the card's content read (activity flags, equipment entries,
// waste entries with their transfer cards), the screen reset (the cached
// lists read again, both entry grids filled with their sum rows, the balance,
// the stock and the statistics) and painted. The reference is the bare
// client (RawClient.h) running the statements of the content load alone, and
// bare grids (BareGrid.h) given the fetched rows. By the wall clock, the two
// in turns (five opens a side a round), the median of the rounds' ratios;
// the program exits with 1 when the card opens in more than its bound times
// the bare read, or its reset alone in more than its bound times the bare
// models given the same rows with their values totalled.

#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "CardOpeningRounds.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DbConnection.h"
#include "IsqlScript.h"
#include "KezseieUnit.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "RegisterScreenContext.h"
#include "TestDatabase.h"
#include "TestDb.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCompanyId = 199998;
constexpr int kDepartmentId = 199999;
constexpr int kCard = 7970501;
constexpr int kEntries = 10000;
// Release, cores 6-7: 0.94 and 1.59 with 11 rounds, 1.075 with 21 (load
// 34-36, rounds 0.53-3.98 under it); 1.00, 1.01 (load 15, the probe's build,
// no function slowed), 1.26 with the content's load 30 % slower, 1.09 with
// the screen's reset so (about a quarter of the open); 1.70 in a debug build.
// The bound sits under 1.25 times the quieter figure.
// The reset, about a quarter of the open (the whole open 1.09 with it 30 %
// slower, against 1.00): measured 3.52, 3.72, 3.86 (cores 4-5 beside other
// sessions' builds, load 4-10); 4.42, 4.59, 4.73 with it 30 % slower. With
// the load's freed blocks settled in the content part (CardOpeningRounds.h),
// the reset no longer pays for them: 3.21, 3.28, 3.51, 3.54; 4.06, 4.22,
// 4.39 with it 30 % slower (cores 6-7, load 1-2.5). Measured again after the
// editors' number boxes changed: 3.72, 3.75, 3.96, 3.99; 4.46, 5.09 with it
// 30 % slower (cores 0-3, load 2-3).
constexpr double kResetBound = 4.3;
constexpr int kOpeningTurns = 5;
constexpr double kOpenBound = 1.22;
// Each entry list read against the bare fetch of its rows, processor time at
// load 19-36: equipment 0.88-0.93 (1.15-1.18 with its read 30 % slower),
// waste 0.96-1.00 (1.21-1.24).
constexpr double kCollectedListBound = 1.07;
constexpr double kManagedListBound = 1.12;
// The read's statements through the program's query against the bare
// replay, three turns a round: their runs and their rows' fetch.
constexpr int kQueryTurns = 3;
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;

// A card of 16 02 14 of 2019 with 10 000 entries: half of them equipment
// (received, transferred on a transfer card of its own, processed), half waste
// (produced, recovered, transferred on a transfer card of its own).
const char *const kFillBlock = R"SQL(  DECLARE code INTEGER;
  DECLARE period INTEGER;
  DECLARE n INTEGER = 0;
  DECLARE kind INTEGER;
  DECLARE kpo INTEGER;
BEGIN
  SELECT "id" FROM "wastecode" WHERE "code" = '16 02 14' INTO :code;
  SELECT MIN("id") FROM "period" WHERE "period_name" = '2019' INTO :period;
  INSERT INTO "kezseie" ("id", "number", "department_id", "period_id", "wastecode_id", "produce", "collect",
    "recycle", "dispose", "deleted") VALUES (%1, 'ZS/1/2019', 199999, :period, :code, 0, -1, 0, 0, 0);
  WHILE (n < %2) DO
  BEGIN
    kpo = NULL;
    IF (MOD(:n, 2) = 0) THEN
    BEGIN
      kind = CASE MOD(:n, 6) WHEN 0 THEN 1 WHEN 2 THEN 3 ELSE 4 END;
      IF (kind = 3) THEN
      BEGIN
        kpo = 7992000 + :n;
        INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "wastecode_id", "kpo_type",
          "kpo_origin", "zseie", "mass", "monthly", "month", "date", "deleted")
          VALUES (:kpo, 'KPO/' || :n, 199999, :period, :code, 0, 10, -1, 0.5, IIF(MOD(:n, 7) = 0, -1, 0),
            IIF(MOD(:n, 7) = 0, 'marzec', ''), DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2019-01-01'), 0);
      END
      INSERT INTO "kezseie_collected" ("id", "kezseie_id", "type", "date", "mass", "zseie_type", "purpose",
        "received_card", "kpo_id", "deleted")
        VALUES (7972000 + :n, %1, :kind, DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2019-01-01'), 0.75,
          MOD(:n, 4) / 2, 0, 'KPO/Z/' || :n, :kpo, 0);
    END
    ELSE
    BEGIN
      kind = CASE MOD(:n, 6) WHEN 1 THEN 5 WHEN 3 THEN 6 ELSE 10 END;
      IF (kind = 10) THEN
      BEGIN
        kpo = 7992000 + :n;
        INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "wastecode_id", "kpo_type",
          "kpo_origin", "zseie", "mass", "date", "deleted")
          VALUES (:kpo, 'KPO/' || :n, 199999, :period, :code, 0, 11, -1, 0.25,
            DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2019-01-01'), 0);
      END
      INSERT INTO "kezseie_managed" ("id", "kezseie_id", "type", "date", "wastecode_id", "produced_mass",
        "managed_mass", "given_mass", "recycling_method_id", "kpo_id", "deleted")
        VALUES (7982000 + :n, %1, :kind, DATEADD(MOD(:n, 360) DAY TO DATE '2019-01-01'), :code,
          IIF(:kind = 5, 0.25, 0), IIF(:kind = 6, 0.125, 0), IIF(:kind = 10, 0.25, 0),
          IIF(:kind = 6, 4104, NULL), :kpo, 0);
    END
    n = n + 1;
  END
END)SQL";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-kezseie-card-1"), [](const QString &file) {
        FillUpgradedCopy(file, ExecuteBlockScript(kFillBlock).arg(kCard).arg(kEntries));
    });
    return source;
}

// The statements of the card's content: its own row (the activity flags of
// the card's mode), the equipment entries and the waste entries with their
// transfer cards.
QByteArray KezseieStatement(const char *sql)
{
    return QString::fromLatin1(sql).replace(QStringLiteral(":kezseie_id"), QString::number(kCard)).toUtf8();
}

const char *const kCardRowSql = R"(SELECT * FROM "kezseie" WHERE "id" = :kezseie_id)";
const char *const kCollectedSql =
    R"(SELECT kc.*, kpo."number", kpo."monthly", kpo."month", kpo."mass" FROM "kezseie_collected" kc )"
    R"(LEFT JOIN "kpo" kpo ON kpo."id" = kc."kpo_id" WHERE kc."kezseie_id" = :kezseie_id AND kc."deleted" = 0 )"
    R"(ORDER BY kc."date", kc."id")";
const char *const kManagedSql =
    R"(SELECT km.*, kpo."number", kpo."monthly", kpo."month", kpo."mass" FROM "kezseie_managed" km )"
    R"(LEFT JOIN "kpo" kpo ON kpo."id" = km."kpo_id" WHERE km."kezseie_id" = :kezseie_id AND km."deleted" = 0 )"
    R"(ORDER BY km."date", km."id")";

// The program's layers and working context, and the card screen.
struct TScreen
{
    TTestDb db{TDbMode::Embedded, Filled()};
    TRegisterScreenContext context{kCompanyId, kDepartmentId, QStringLiteral("2019")};
    std::unique_ptr<TKezseieEditFrame> frame;

    TScreen()
    {
        // The card's own flags (activity mode 3), as the reference reads them.
        DataDao()->SetKeoActivityMode(3);
        frame = std::make_unique<TKezseieEditFrame>();
        SetupFrame(*frame);
        frame->resize(960, 900);
    }

    // The card as the list holds it before it opens it.
    TKezseiePtr Card() const
    {
        TKezseieList cards;
        DataDao()->GetKezseieCards(WorkingContext().CurrentDepartment, WorkingContext().CurrentPeriod, cards);
        for (const TKezseiePtr &card : cards)
            if (card->Id == kCard)
                return card;
        return nullptr;
    }
};

std::unique_ptr<TScreen> g_screen;

TScreen &Screen()
{
    return BenchScreen(g_screen);
}

void BM_OpenKezseieCard(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKezseiePtr card = screen.Card();
    if (!card) {
        state.SkipWithError("the card is not listed");
        return;
    }
    TDbConnection &connection = screen.db.Connection();
    // The reference's grids, as large as the screen's.
    TBareCardGrids bare(screen.frame->EquipmentGrid->size(), screen.frame->WasteGrid->size());
    RunCardOpeningParts(
        state, *screen.frame, [&] { DataDao()->LoadKezseieActivities(card, true); },
        [&] {
            EditedKezseieCard() = card;
            screen.frame->ResetFrame();
        },
        [&] { EditedKezseieCard() = nullptr; }, bare,
        [&] {
            benchmark::DoNotOptimize(FetchDecodedRows(connection, KezseieStatement(kCardRowSql)));
            bare.rows[0] = FetchDecodedValues(connection, KezseieStatement(kCollectedSql));
            bare.rows[1] = FetchDecodedValues(connection, KezseieStatement(kManagedSql));
        },
        kOpeningTurns);
    if (int(card->collected_entries.size() + card->managed_entries.size()) != kEntries)
        state.SkipWithError("the card's entries were not all read");
    if (screen.frame->WasteGrid->Model->ShownCount() != int(card->managed_entries.size()))
        state.SkipWithError("the waste grid does not show every entry");
}

BENCHMARK(BM_OpenKezseieCard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The two entry lists read alone, each against the bare fetch of its rows:
// the equipment entries are half the content's read, the waste entries a
// third, too little of the whole opening for its bound to tell either 30 %
// slower.
void BM_EntryLists(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKezseiePtr card = screen.Card();
    TDbConnection &connection = screen.db.Connection();
    std::size_t collected = 0, managed = 0;
    RunPairedRoundsOfParts(
        state, {"collected", "managed"},
        [&] {
            TKezseieElementList collectedList;
            TKezseieManagedList managedList;
            TPartTimes times{TimeRun([&] { DataDao()->GetKezseieCollectedList(card, collectedList); }),
                             TimeRun([&] { DataDao()->GetKezseieManagedList(card, managedList); })};
            collected = collectedList.size();
            managed = managedList.size();
            return times;
        },
        [&] {
            std::vector<std::vector<QVariant>> collectedRows, managedRows;
            return TPartTimes{
                TimeRun([&] { collectedRows = FetchDecodedValues(connection, KezseieStatement(kCollectedSql)); }),
                TimeRun([&] { managedRows = FetchDecodedValues(connection, KezseieStatement(kManagedSql)); })};
        },
        3);
    if (int(collected + managed) != kEntries)
        state.SkipWithError("the card's entries were not all read");
}

BENCHMARK(BM_EntryLists)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The content's statements run again through the program's query against
// the bare replay (QueryReplay.h): the query's run (the sorts of the entries)
// and its fetch are a fifth or more of the read each.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKezseiePtr card = screen.Card();
    RunQueryAgainstReplay(
        state, screen.db.Connection(), [&] { DataDao()->LoadKezseieActivities(card, true); }, kQueryTurns);
}

BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    QApplication app(argc, argv);
    PrepareTestEngine();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    g_screen.reset();
    bounds.CheckRatio("KEZSEiE card of 10 000 entries opened, against the bare read of its content [ratio]",
                      "BM_OpenKezseieCard", kOpenBound);
    bounds.CheckRatio("  screen reset, against bare models of the card's rows and their totals [ratio]",
                      "BM_OpenKezseieCard", kResetBound, "reset");
    bounds.CheckRatio("  equipment entries read, against the bare fetch of their rows [ratio]", "BM_EntryLists",
                      kCollectedListBound, "collected");
    bounds.CheckRatio("  waste entries read, against the bare fetch of their rows [ratio]", "BM_EntryLists",
                      kManagedListBound, "managed");
    CheckQueryRatios(bounds, "the content's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
