// The communal card screen (panel 107) opening a collection card of 20 000
// entries as its list opens it: the card's content read, the screen reset
// (the commune settings and the cached lists read again, the grid filled, the
// card's, the stock's and the commune's balances read) and painted. The
// commune's cards of 2018 and 2019 hold 20 000 more entries, which the
// commune's balance counts. The reference is the bare client (RawClient.h)
// and a bare grid (BareGrid.h), nothing of the program's read or screen. A
// round times three parts on each side, the two sides in turns:
// - the content: the program's load against the bare fetch of the card's
//   entries and their references (printed; its bound holds BM_CardContent,
//   the same two right after each other, three turns a round);
// - the screen's reset against a bare table model filled with the entries'
//   rows and the bare fetch of the card's and the commune's balances;
// - its painting against the bare grid's view painted with those rows;
// - the commune's balance: the facade's against the bare fetch of its
//   statement (three times each, a short read).
// Each part's bound holds the median of 21 rounds' ratios, about 1.25 times
// its figure, so that one part 30 % slower misses while the load, which
// lands on both sides of a round, does not (a single ratio of the whole
// open swung by 20 % between rounds at a load of 15-17; the reset and the
// painting timed as one part moved by 5 % with the reset 30 % slower).
// Checks of their own, below: the content alone, the reset and its balances
// against the bare replay of their statements, the sum row's painting, the
// card's statements through the program's query. The program exits with 1
// when one misses.

#include "BareGrid.h"
#include "BeanGridModel.h"
#include "BeanGridUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansPlain.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "BusinessServices.h"
#include "CardOpeningRounds.h"
#include "CommunalKeoUnit.h"
#include "DataDao.h"
#include "DataDaoImplIBX.h"
#include "DataUnit.h"
#include "DbConnection.h"
#include "IsqlScript.h"
#include "KeoBFUnit.h"
#include "KeoUnit.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "RegisterScreenContext.h"
#include "StatementReplay.h"
#include "TestDatabase.h"
#include "TestDb.h"
#include "WarehouseBFUnit.h"

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kCompanyId = 199998;
constexpr int kDepartmentId = 199999;
constexpr int kCommune = 2791;
constexpr int kCard = 7980001;
constexpr int kEntries = 20000;
// About 1.25 times the figures measured in four runs on two cores beside
// other builds (15 Dec 2026, load 14-21), each part's own when another was
// slowed: content 1.07-1.23, reset 1.66-1.75, painting 1.25-1.77, the
// commune's balance 0.89-0.97. Each part 30 % slower: content 1.41, 1.53;
// reset 2.17; the commune's balance 1.21, 1.24. The content timed alone,
// three turns a round (load 31-35): 1.08, 1.15; 30 % slower 1.47, 1.49.
constexpr double kContentBound = 1.4;
// The reset 1.68-1.72 by processor time (load 21-27); its balances
// (TCommunalKeoFrame::UpdateBalance, 98 % of it) 30 % slower 2.16.
constexpr double kScreenBound = 1.95;
constexpr double kPaintBound = 2.2;
constexpr double kCommuneBound = 1.2;
constexpr int kCommuneReads = 3;
constexpr int kContentTurns = 3;
// The reset's two balances, each against the bare replay of its statements,
// five turns a round: the card's (a third of the reset) and the stock of its
// code (half of it).
constexpr double kBalancesBound = 1.2;
constexpr int kBalanceTurns = 5;
// The reset and the card's balances against the bare replay of their
// statements, three turns a round: 1.005-1.035 and 1.03-1.06 (load 19-23);
// 30 % slower: the reset 1.30-1.34 (TKeoFrame::ResetFrame,
// TCommunalKeoFrame::UpdateBalance), 1.27-1.28 with TKeoFrame::UpdateBalance,
// which the balances' part tells at 1.35-1.36.
constexpr double kResetReplayBound = 1.2;
constexpr double kBalanceReplayBound = 1.2;
constexpr int kResetTurns = 3;
// The sum row painted with its totals made afresh against Qt's painting of
// the plain sums: 1.86-2.12 (load 19-38; 2.14-2.23 in the probe's build with
// nothing slowed); 2.71-3.48 with the painting or the sum texts 30 % slower
// in the probe's build. Keeping each column's masses in the reference, as
// the grid does, brought in the allocator's page faults on both sides, which
// swung the ratio by a fifth and hid the cells' numbers.
constexpr double kSumRowBound = 2.4;
// Its texts alone: 1.87-1.98 (load 21; 2.07-2.39 in the probe's build, whose
// probe in the cells' numbers costs a little at each of their 160 000 calls);
// 2.64-2.82 with the sum texts 30 % slower in the probe's build.
constexpr double kSumTextsBound = 2.3;
constexpr int kSumRowRuns = 10;
constexpr int kSumRowTurns = 5;
// The statements through the program's query against the bare replay
// (QueryReplay.h): their runs and their rows' fetch.
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;

// The commune's collection cards of 20 03 01 of 2019 (opened) and 2018, each
// with 20 000 entries of the kinds a collection card holds: collected,
// handed over, to a natural person, moved for processing and for collection,
// every tenth with a transfer card.
const char *const kFillBlock = R"SQL(  DECLARE code INTEGER;
  DECLARE period INTEGER;
  DECLARE earlier INTEGER;
  DECLARE n INTEGER = 0;
  DECLARE kind INTEGER;
  DECLARE kpo INTEGER;
BEGIN
  SELECT "id" FROM "wastecode" WHERE "code" = '20 03 01' INTO :code;
  SELECT MIN("id") FROM "period" WHERE "period_name" = '2019' INTO :period;
  SELECT MIN("id") FROM "period" WHERE "period_name" = '2018' INTO :earlier;
  INSERT INTO "commune_info" ("id", "voivodship_id", "poviat_id", "commune_id", "department_id", "period_id",
    "commune_type", "deleted") VALUES (7980100, 7, 443, %2, 199999, :period, 2, 0);
  INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal",
    "communal_keo_type", "commune_id", "is_ex", "deleted")
    VALUES (%1, 'KEOK/1/2019', 199999, :period, :code, -1, 0, %2, 0, 0);
  INSERT INTO "keo" ("id", "number", "department_id", "period_id", "wastecode_id", "communal",
    "communal_keo_type", "commune_id", "is_ex", "deleted")
    VALUES (%1 + 1, 'KEOK/1/2018', 199999, :earlier, :code, -1, 0, %2, 0, 0);
  WHILE (n < 2 * %3) DO
  BEGIN
    kind = CASE MOD(:n, 10) WHEN 3 THEN 7 WHEN 5 THEN 8 WHEN 7 THEN 19 WHEN 9 THEN 14 ELSE 10 END;
    kpo = NULL;
    IF (MOD(:n, 10) = 3) THEN
    BEGIN
      kpo = 7990000 + :n;
      INSERT INTO "kpo" ("id", "number", "kpo_type", "kpo_origin", "communal", "mass", "deleted")
        VALUES (:kpo, 'KPO/' || :n, 0, 6, -1, 0.125, 0);
    END
    INSERT INTO "keo_element" ("id", "keo_id", "type", "connected_type", "date", "community_mass", "given_mass",
      "department_id", "kpo_id", "commune_kind", "deleted")
      VALUES (8000000 + :n, IIF(:n < %3, %1, %1 + 1), :kind, 0,
        DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2019-01-01 08:00:00'), IIF(:kind = 10, 0.25, 0),
        IIF(:kind = 10, 0, 0.125), IIF(:kind IN (14, 19), 199999, NULL), :kpo, MOD(:n / 3, 2), 0);
    n = n + 1;
  END
END)SQL";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-communal-keo-card-1"), [](const QString &file) {
        FillUpgradedCopy(file, ExecuteBlockScript(kFillBlock).arg(kCard).arg(kCommune).arg(kEntries));
    });
    return source;
}

// The statement with the card's id and the year's dates written in.
QByteArray CardStatement(const char *sql)
{
    return QString::fromLatin1(sql)
        .replace(QStringLiteral(":keo_id"), QString::number(kCard))
        .replace(QStringLiteral(":date_from"), QStringLiteral("'2019-01-01'"))
        .replace(QStringLiteral(":date_after"), QStringLiteral("'2020-01-01'"))
        .toUtf8();
}

// The commune's collected less given mass over its live collection cards from 2017.
QByteArray CommuneBalanceStatement()
{
    return QStringLiteral("SELECT SUM(COALESCE(e.\"community_mass\", 0) - COALESCE(e.\"given_mass\", 0)) FROM "
                          "\"keo\" k JOIN \"period\" p ON p.\"id\" = k.\"period_id\" JOIN \"keo_element\" e ON "
                          "e.\"keo_id\" = k.\"id\" WHERE k.\"department_id\" = %1 AND k.\"commune_id\" = %2 AND "
                          "k.\"communal\" <> 0 AND k.\"communal_keo_type\" = 0 AND k.\"deleted\" = 0 AND "
                          "e.\"deleted\" = 0 AND p.\"date_from\" >= '2017-01-01' AND k.\"wastecode_id\" = (SELECT "
                          "\"wastecode_id\" FROM \"keo\" WHERE \"id\" = %3)")
        .arg(kDepartmentId)
        .arg(kCommune)
        .arg(kCard)
        .toUtf8();
}

// The program's layers and working context, and the card screen.
struct TScreen
{
    TTestDb db{TDbMode::Embedded, Filled()};
    TRegisterScreenContext context{kCompanyId, kDepartmentId, QStringLiteral("2019")};
    std::unique_ptr<TCommunalKeoFrame> frame;

    TScreen()
    {
        frame = std::make_unique<TCommunalKeoFrame>();
        SetupFrame(*frame);
        frame->resize(1080, 900);
    }

    // The card as the list holds it before it opens it.
    TKeoPtr Card() const
    {
        TKeoList cards;
        DataDao()->GetKeoCards(*WorkingContext().CurrentDepartment, *WorkingContext().CurrentPeriod, true, 0, cards);
        for (const TKeoPtr &card : cards)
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

// The card from the list, or none with the benchmark failed.
TKeoPtr ListedCard(const TScreen &screen, benchmark::State &state)
{
    TKeoPtr card = screen.Card();
    if (!card)
        state.SkipWithError("the card is not listed");
    return card;
}

void BM_OpenCommunalCard(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = ListedCard(screen, state);
    if (!card)
        return;
    TDbConnection &connection = screen.db.Connection();
    TBareGrid grid(screen.frame->size());
    double balance = 0;
    RunPairedRoundsOfParts(
        state, {"content", "reset", "paint", "commune"},
        [&] {
            TPartTimes times;
            times.push_back(TimeRun([&] { DataDao()->LoadKeoCardContent(card, true); }));
            times.push_back(TimeRun([&] {
                EditedCommunalKeoCard() = card;
                screen.frame->ResetFrame();
            }));
            times.push_back(TimeRun([&] { benchmark::DoNotOptimize(screen.frame->grab().toImage().width()); }));
            EditedCommunalKeoCard() = nullptr;
            times.push_back(TimeRun([&] {
                for (int n = 0; n < kCommuneReads; ++n)
                    balance += ServiceInstance<TKeoBF>()->CommuneBalance(*card);
            }));
            return times;
        },
        [&] {
            TPartTimes times;
            std::vector<std::vector<QVariant>> entries;
            times.push_back(TimeRun([&] {
                entries = FetchDecodedValues(connection, CardStatement(KeoCardEntryListSql()));
                benchmark::DoNotOptimize(FetchDecodedRows(connection, CardStatement(KeoCardEntryReferencesSql())));
            }));
            times.push_back(TimeRun([&] {
                const int columns = entries.empty() ? 0 : int(entries.front().size());
                grid.model.SetRows(std::move(entries), columns);
                benchmark::DoNotOptimize(FetchDecodedRows(connection, CardStatement(KeoCardBalanceSql())));
                benchmark::DoNotOptimize(FetchDecodedRows(connection, CommuneBalanceStatement()));
            }));
            times.push_back(TimeRun([&] { benchmark::DoNotOptimize(grid.view.grab().toImage().width()); }));
            times.push_back(TimeRun([&] {
                for (int n = 0; n < kCommuneReads; ++n)
                    benchmark::DoNotOptimize(FetchDecodedValues(connection, CommuneBalanceStatement()));
            }));
            return times;
        });
    if (int(card->entries.size()) != kEntries)
        state.SkipWithError("the card's entries were not all read");
    if (screen.frame->CommuneBilans->text().startsWith(QStringLiteral("0,0000")) || balance == 0)
        state.SkipWithError("the commune's balance was not read");
}

BENCHMARK(BM_OpenCommunalCard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The content alone against the bare fetch of the card's entries and their
// references, the two right after each other, three turns a round: as a part
// of the whole open, the two ran a second apart and the load between them
// moved the figure by as much as a 30 % slower load.
void BM_CardContent(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = ListedCard(screen, state);
    if (!card)
        return;
    TDbConnection &connection = screen.db.Connection();
    // The fetched entries are kept until the next fetch replaces them, as the
    // card keeps its entries: rows freed as soon as fetched gave the memory
    // back to the system, and each fetch faulted it in again (twice the time
    // when this benchmark ran alone).
    std::vector<std::vector<QVariant>> entries;
    RunPairedRounds(
        state, [&] { return TimeRun([&] { DataDao()->LoadKeoCardContent(card, true); }); },
        [&] {
            return TimeRun([&] {
                entries = FetchDecodedValues(connection, CardStatement(KeoCardEntryListSql()));
                benchmark::DoNotOptimize(FetchDecodedRows(connection, CardStatement(KeoCardEntryReferencesSql())));
            });
        },
        kContentTurns);
    if (int(card->entries.size()) != kEntries)
        state.SkipWithError("the card's entries were not all read");
}

BENCHMARK(BM_CardContent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The two balances of the reset, each alone against the bare replay of the
// statements it sent: their time is nearly all the engine's, and 30 % more of
// the stock's moved the reset by less than its spread.
const std::vector<std::string> kBalanceParts{"card", "stock"};

void BM_BalancesAgainstReplay(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = ListedCard(screen, state);
    if (!card || !card->period) {
        state.SkipWithError("the card has no period");
        return;
    }
    const std::vector<std::function<void()>> balances{
        [&] {
            TKeoBilansData sums;
            DataDao()->GetKeoBilansData(*card, card->period->date_from, card->period->date_to, sums);
            benchmark::DoNotOptimize(sums.Balance());
        },
        [&] {
            benchmark::DoNotOptimize(ServiceInstance<TWarehouseBF>()->WasteCodeStockAt(
                WorkingContext().CurrentDepartment, card->wastecode, QDateTime::currentDateTime()));
        }};
    RunPartsAgainstReplays(state, kBalanceParts, screen.db.Connection(), balances, kBalanceTurns);
}

BENCHMARK(BM_BalancesAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The reset against the bare replay of the statements it sent (their rows
// decoded) and a bare model given the card's rows; the card's part of the
// balances (TKeoFrame::UpdateBalance: the card's balance and the stock of its
// code, four fifths of the reset) alone against the bare replay of its
// statements. Nearly all of both is the engine's work on the same
// statements, which the load slows alike on both sides: against the bare
// model and two of the balances' statements (BM_OpenCommunalCard) the reset's
// ratio swung by a fifth, as much as the whole reset 30 % slower.
const std::vector<std::string> kResetParts{"reset", "balance"};

void BM_ResetAgainstReplay(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = ListedCard(screen, state);
    if (!card)
        return;
    TDbConnection &connection = screen.db.Connection();
    DataDao()->LoadKeoCardContent(card, true);
    const auto reset = [&] {
        EditedCommunalKeoCard() = card;
        screen.frame->ResetFrame();
        EditedCommunalKeoCard() = nullptr;
    };
    const auto balance = [&] { screen.frame->TKeoFrame::UpdateBalance(); };
    TStatementReplay resetReplay(connection, RecordStatements(reset));
    TStatementReplay balanceReplay(connection, RecordStatements(balance));
    resetReplay.DecodeRows(true);
    balanceReplay.DecodeRows(true);
    const std::vector<std::vector<QVariant>> rows =
        FetchDecodedValues(connection, CardStatement(KeoCardEntryListSql()));
    TBareGridModel model;
    RunPairedRoundsOfParts(
        state, kResetParts,
        [&] {
            return TPartTimes{TimeRun(reset), TimeRun(balance)};
        },
        [&] {
            // The rows given are copied untimed, as the program's are read.
            std::vector<std::vector<QVariant>> copy = rows;
            TPartTimes times;
            times.push_back(TimeRun([&] {
                model.SetRows(std::move(copy));
                resetReplay.RunAll();
            }));
            times.push_back(TimeRun([&] { balanceReplay.RunAll(); }));
            return times;
        },
        kResetTurns);
    state.counters["statements"] = double(resetReplay.Size());
    if (screen.frame->KeoElementListGrid->Model->BeanCount() != kEntries || model.rowCount() != kEntries)
        state.SkipWithError("the grids do not hold every entry");
}

BENCHMARK(BM_ResetAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The reference of the card's sum row: Qt's own painting of the same texts,
// each total the plain sum of the masses its column shows (each rounded to
// the grid's four decimals), made afresh at each painting as after a reset,
// in a widget of the sum row's size and font.
using TMassOf = double (*)(const TKeoElement &);

bool Among(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

constexpr double kNoMass = std::numeric_limits<double>::quiet_NaN();

// The mass columns of a card of 2019 and the masses they show.
const std::vector<std::pair<int, TMassOf>> kMassColumns{
    {kecProducedInPlant,
     [](const TKeoElement &e) {
         return e.type == 1 && (e.produced_type == 1 || e.produced_type == 3) ? e.produced_mass : kNoMass;
     }},
    {kecProducedOutside,
     [](const TKeoElement &e) {
         return e.type == 1 && e.produced_type != 1 && e.produced_type != 3 ? e.produced_mass : kNoMass;
     }},
    {kecProduced, [](const TKeoElement &) { return kNoMass; }},
    {kecCommunity, [](const TKeoElement &e) { return e.type == 10 ? e.community_mass : kNoMass; }},
    {kecReceived,
     [](const TKeoElement &e) {
         if ((e.type == 3 || e.type == 4) && e.connected && e.connected_type == 1)
             return e.manage_mass;
         return Among(e.type, {2, 6, 9, 11, 12, 15, 17, 20, 21}) ? e.received_mass : kNoMass;
     }},
    {kecManaged, [](const TKeoElement &e) { return e.type == 3 || e.type == 4 ? e.manage_mass : kNoMass; }},
    {kecParts, [](const TKeoElement &e) { return e.type == 5 ? e.parts_mass : kNoMass; }},
    {kecGiven, [](const TKeoElement &e) {
         return Among(e.type, {7, 8, 13, 14, 18}) ? e.given_mass : kNoMass;
     }}};

class TBareSumRow : public QWidget
{
public:
    TBareSumRow(const TBeanGrid &grid, const TKeo &card) : m_font(grid.Footer->font())
    {
        resize(grid.Footer->size());
        m_font.setBold(true);
        for (const TKeoElementPtr &entry : card.entries)
            m_entries.push_back(entry.get());
        int x = 0;
        for (int column = 0; column < grid.Model->IdColumn(); ++column) {
            const int width = grid.ColumnWidth(column);
            m_areas.push_back(QRect(x, 0, width, height()));
            x += width;
        }
        Totals.assign(m_areas.size(), 0);
    }

    std::vector<double> Totals;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xDD, 0xE3, 0xEC));
        painter.setFont(m_font);
        painter.setPen(QColor(0xC8, 0xCE, 0xD6));
        for (const QRect &area : m_areas)
            if (!area.isEmpty())
                painter.drawRect(area.adjusted(0, 0, -1, 0));
        painter.setPen(QColor(0x20, 0x20, 0x20));
        painter.drawText(m_areas.front().adjusted(4, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Suma"));
        const std::vector<QString> texts = SumTexts();
        for (std::size_t column = 0; column < texts.size(); ++column)
            if (!texts[column].isEmpty() && !m_areas[column].isEmpty())
                painter.drawText(m_areas[column].adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                                 texts[column]);
    }

public:
    // Each mass column's total above 0 as the sum row shows it.
    std::vector<QString> SumTexts()
    {
        std::vector<QString> texts(m_areas.size());
        for (const auto &[column, massOf] : kMassColumns) {
            double total = 0;
            for (const TKeoElement *entry : m_entries) {
                const double mass = massOf(*entry);
                if (!std::isnan(mass))
                    total += std::round(mass * 1e4) / 1e4;
            }
            Totals[std::size_t(column)] = total;
            if (total > 0)
                texts[std::size_t(column)] = m_locale.toString(total, 'f', 4);
        }
        return texts;
    }

private:
    QFont m_font;
    QLocale m_locale{QLocale::Polish};
    std::vector<const TKeoElement *> m_entries;
    std::vector<QRect> m_areas;
};

// The sum row painted; its texts alone (every column's, the totals made
// afresh) against the bare sums made into texts: the painting's part swung
// by a tenth between runs, about as much as the texts 30 % slower.
const std::vector<std::string> kSumRowParts{"paint", "texts"};

// The grid's sum row painted with its totals made afresh (the first painting
// after a reset: a quarter of the screen's), against the bare sum row;
// kSumRowRuns paintings a turn, the model's totals dropped untimed before
// each. A part of the screen's painting, its share hid in the painting's
// spread.
void BM_SumRow(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = ListedCard(screen, state);
    if (!card)
        return;
    DataDao()->LoadKeoCardContent(card, true);
    EditedCommunalKeoCard() = card;
    screen.frame->ResetFrame();
    EditedCommunalKeoCard() = nullptr;
    const TBeanGrid &grid = *screen.frame->KeoElementListGrid;
    TBareSumRow bare(grid, *card);
    const TBeanGridModel &model = *grid.Model;
    RunPairedRoundsOfParts(
        state, kSumRowParts,
        [&] {
            TPartTimes times(2);
            for (int run = 0; run < kSumRowRuns; ++run) {
                grid.Model->Refresh();
                times[0] += TimeRun([&] { benchmark::DoNotOptimize(grid.Footer->grab().width()); });
                grid.Model->Refresh();
                times[1] += TimeRun([&] {
                    for (int column = 0; column < model.IdColumn(); ++column)
                        benchmark::DoNotOptimize(model.SumText(column));
                });
            }
            return times;
        },
        [&] {
            TPartTimes times(2);
            for (int run = 0; run < kSumRowRuns; ++run) {
                times[0] += TimeRun([&] { benchmark::DoNotOptimize(bare.grab().width()); });
                times[1] += TimeRun([&] { benchmark::DoNotOptimize(bare.SumTexts()); });
            }
            return times;
        },
        kSumRowTurns);
    for (const auto &[column, massOf] : kMassColumns)
        if (std::abs(grid.Model->ColumnTotal(column) - bare.Totals[std::size_t(column)]) > 1e-6)
            state.SkipWithError("the bare sum row's totals differ from the grid's");
    if (bare.Totals[kecCommunity] <= 0 || bare.Totals[kecGiven] <= 0)
        state.SkipWithError("the card's masses were not summed");
}

BENCHMARK(BM_SumRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The statements of the content, the reset and the commune's balance run
// again through the program's query against the bare replay: the fetch takes
// two thirds of the content and the runs nearly all of the reset and the
// balance, where a slower query would hide in the parts' figures.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKeoPtr card = ListedCard(screen, state);
    if (!card)
        return;
    RunQueryAgainstReplay(state, screen.db.Connection(), [&] {
        DataDao()->LoadKeoCardContent(card, true);
        EditedCommunalKeoCard() = card;
        screen.frame->ResetFrame();
        EditedCommunalKeoCard() = nullptr;
        benchmark::DoNotOptimize(ServiceInstance<TKeoBF>()->CommuneBalance(*card));
    });
}

BENCHMARK(BM_QueryAgainstReplay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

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
    bounds.CheckRatio("communal card of 20 000 entries: content against the bare fetch [ratio]", "BM_CardContent",
                      kContentBound);
    bounds.CheckRatio("  screen reset against a bare model and balances [ratio]", "BM_OpenCommunalCard", kScreenBound,
                      "reset");
    bounds.CheckRatio("  screen painted against the bare grid's view [ratio]", "BM_OpenCommunalCard", kPaintBound,
                      "paint");
    bounds.CheckRatio("  the commune's balance against the bare fetch [ratio]", "BM_OpenCommunalCard", kCommuneBound,
                      "commune");
    for (const std::string &part : kBalanceParts)
        bounds.CheckRatio("  the " + part + " balance / the bare replay of its statements [ratio]",
                          "BM_BalancesAgainstReplay", kBalancesBound, part);
    bounds.CheckRatio("  screen reset / the bare replay of its statements and a bare model [ratio]",
                      "BM_ResetAgainstReplay", kResetReplayBound, "reset");
    bounds.CheckRatio("  the card's balance and stock / the bare replay of their statements [ratio]",
                      "BM_ResetAgainstReplay", kBalanceReplayBound, "balance");
    bounds.CheckRatio("  the sum row painted / Qt's painting of the plain sums [ratio]", "BM_SumRow", kSumRowBound,
                      "paint");
    bounds.CheckRatio("  its texts / the plain sums made texts [ratio]", "BM_SumRow", kSumTextsBound, "texts");
    CheckQueryRatios(bounds, "the card's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
