// The vehicle register card (panel 101) opening a card of 10 000 entries as
// its list opens it: the card's content read (activity flags, vehicles taken
// in, waste managed with the transfer cards' numbers), the screen reset (the
// cached lists read again, both grids given the entries) and painted (the
// sum rows totalled). The reference is the bare client (RawClient.h) running the
// statements of the content load alone, with Qt's values, and bare grids
// (BareGrid.h) given the fetched rows: nothing of the program's read or
// screen. By the wall clock, the two in turns (ten opens a side a round),
// the median of the rounds' ratios; the program exits with 1 when it misses
// a bound:
// - the card opens in at most 1.6 times the bare read (the issue allows
//   twice; measured 1.21, 1.29 and 1.46 in the release build on cores 0-5
//   beside other sessions' builds, load 16-20, the rounds swinging from 0.8
//   to 1.4: at most 1.25 times the middle figure, so that 30 % more misses
//   it; the measured side waiting as long again as it took measured 2.19);
// - the screen's reset (about 0.5 ms, too small a share of the open for
//   the open's bound to tell it 30 % slower: 1.29 held) in at most 0.6
//   times the bare models given the same rows, the bare client replaying
//   every statement the reset sends (plants, products, a setting); the rows
//   are totalled as painted on both sides. By processor time 0.37-0.39 at
//   load 18, 0.43-0.51 at load 18-39 (0.48-0.52 with the reset 30 % slower):
//   the two sides do different work (the bare views' row sections, the
//   screen's widgets and statements) and do not move together from run to
//   run, so this bound only guards against a gross change; the reset's
//   check of its own is BM_ResetAgainstBareScreen below;
// - the content's read alone in at most 1.4 times the bare read (measured
//   1.15-1.24 in eight runs; 1.47, 1.55, 1.62 with it 30 % slower, when the
//   whole open measured 1.51 and 1.52 against its 1.6).

#include "BeanGridUnit.h"
#include "BeansRegisters.h"
#include "BenchBounds.h"
#include "CardOpeningRounds.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DbConnection.h"
#include "IsqlScript.h"
#include "KepUnit.h"
#include "ProgramStartSettings.h"
#include "QueryReplay.h"
#include "RawClient.h"
#include "RegisterScreenContext.h"
#include "StatementReplay.h"
#include "TestDatabase.h"
#include "TestDb.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kCompanyId = 199998;
constexpr int kDepartmentId = 199999;
constexpr int kCard = 7970001;
constexpr int kEntries = 10000;
// By processor time 0.37-0.51 at load 18-39 (above).
constexpr double kResetBound = 0.6;
// The reset alone against the bare screen's, by processor time: 0.97-1.06 at
// load 31-37 in whole runs; with the reset 30 % slower 1.30-1.54 there.
constexpr double kBareScreenResetBound = 1.14;
constexpr int kResetTurns = 10;
// The read's statements through the program's query against the bare
// replay, three turns a round: their runs and their rows' fetch.
constexpr int kQueryTurns = 3;
constexpr double kQueryRunBound = 1.2;
constexpr double kQueryFetchBound = 1.2;
constexpr double kContentBound = 1.4;
constexpr int kOpeningTurns = 10;
constexpr double kOpenBound = 1.6;

// A card of 16 01 04* of 2019 with 10 000 entries: a fifth of them vehicles
// taken in (from a collection point and from owners), the rest waste produced,
// parts and transfers, every transfer on a transfer card of its own.
const char *const kFillBlock = R"SQL(  DECLARE code INTEGER;
  DECLARE period INTEGER;
  DECLARE n INTEGER = 0;
  DECLARE kind INTEGER;
  DECLARE kpo INTEGER;
BEGIN
  SELECT "id" FROM "wastecode" WHERE "code" = '16 01 04*' INTO :code;
  SELECT MIN("id") FROM "period" WHERE "period_name" = '2019' INTO :period;
  INSERT INTO "kep" ("id", "number", "department_id", "period_id", "wastecode_id", "produce", "collect",
    "recycle", "dispose", "deleted") VALUES (%1, 'KEP/1/2019', 199999, :period, :code, 0, -1, 0, 0, 0);
  WHILE (n < %2) DO
  BEGIN
    IF (MOD(:n, 5) = 0) THEN
      INSERT INTO "kep_collected" ("id", "kep_id", "type", "date", "mass", "car_count", "kpo_number", "deleted")
        VALUES (7971000 + :n, %1, IIF(MOD(:n, 10) = 0, 2, 3), DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2019-01-01'),
          1.125, 1, 'KPO/Z/' || :n, 0);
    ELSE
    BEGIN
      kind = CASE MOD(:n, 5) WHEN 1 THEN 4 WHEN 2 THEN 7 ELSE 8 END;
      kpo = NULL;
      IF (kind = 8) THEN
      BEGIN
        kpo = 7991000 + :n;
        INSERT INTO "kpo" ("id", "number", "department_id", "period_id", "wastecode_id", "kpo_type",
          "kpo_origin", "mass", "monthly", "month", "date", "deleted")
          VALUES (:kpo, 'KPO/' || :n, 199999, :period, :code, 0, 12, 0.5, IIF(MOD(:n, 7) = 0, -1, 0),
            IIF(MOD(:n, 7) = 0, 'marzec', ''), DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2019-01-01'), 0);
      END
      INSERT INTO "kep_managed" ("id", "kep_id", "type", "date", "wastecode_id", "produced_mass", "parts_mass",
        "given_mass", "kpo_id", "processing_type", "recycling_type", "deleted")
        VALUES (7981000 + :n, %1, :kind, DATEADD(MOD(:n, 360) DAY TO TIMESTAMP '2019-01-01'),
          IIF(:kind = 7, NULL, :code), IIF(:kind = 4, 0.25, 0), IIF(:kind = 7, 0.125, 0),
          IIF(:kind = 8, 0.5, 0), :kpo, IIF(MOD(:n, 3) = 0, 1, 0), IIF(:kind = 8, MOD(:n, 4), -1), 0);
    END
    n = n + 1;
  END
END)SQL";

const TDatabaseTemplate &Filled()
{
    static const TDatabaseTemplate source(QStringLiteral("bench-kep-card-1"), [](const QString &file) {
        FillUpgradedCopy(file, ExecuteBlockScript(kFillBlock).arg(kCard).arg(kEntries));
    });
    return source;
}

// The statements of the card's content: its own row (the activity flags of
// the card's mode), the vehicles taken in and the waste managed.
QByteArray KepStatement(const char *sql)
{
    return QString::fromLatin1(sql).replace(QStringLiteral(":kep_id"), QString::number(kCard)).toUtf8();
}

const char *const kCardRowSql = R"(SELECT * FROM "kep" WHERE "id" = :kep_id)";
const char *const kCollectedSql =
    R"(SELECT "id", "date", "type", "mass", "car_count", "kpo_number", "kep_id" FROM "kep_collected" )"
    R"(WHERE "kep_id" = :kep_id AND "deleted" = 0 ORDER BY "date", "id")";
const char *const kManagedSql =
    R"(SELECT km."id", km."date", km."type", km."wastecode_id", km."produced_mass", km."parts_mass", )"
    R"(kpo."monthly", kpo."month", km."recycling_type", km."processing_type", km."given_mass", )"
    R"(kpo."number" AS kpo_number, km."kpo_id" FROM "kep_managed" AS km LEFT JOIN "kpo" AS kpo ON )"
    R"(kpo."id" = km."kpo_id" WHERE km."kep_id" = :kep_id AND km."deleted" = 0 ORDER BY km."date", km."id")";

// The program's layers and working context, and the card screen.
struct TScreen
{
    TTestDb db{TDbMode::Embedded, Filled()};
    TRegisterScreenContext context{kCompanyId, kDepartmentId, QStringLiteral("2019")};
    std::unique_ptr<TKepFrame> frame;

    TScreen()
    {
        // The card's own flags (activity mode 3), as the reference reads them.
        DataDao()->SetKeoActivityMode(3);
        frame = std::make_unique<TKepFrame>();
        SetupFrame(*frame);
        frame->resize(960, 900);
    }

    // The card as the list holds it before it opens it.
    TKepPtr Card() const
    {
        TKepList cards;
        DataDao()->GetKepCards(*WorkingContext().CurrentDepartment, *WorkingContext().CurrentPeriod, cards);
        for (const TKepPtr &card : cards)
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

void BM_OpenKepCard(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKepPtr card = screen.Card();
    if (!card) {
        state.SkipWithError("the card is not listed");
        return;
    }
    TDbConnection &connection = screen.db.Connection();
    // The reference's grids, as large as the screen's.
    TBareCardGrids bare(screen.frame->CollectedGrid->size(), screen.frame->ManagedGrid->size());
    // The reset reads the plants, the products and a setting again: the bare
    // reset replays every statement it sends, so both sides meet the engine
    // alike. The screen totals its sum rows as it paints them.
    const TRecording listReads = RecordStatements([&] {
        EditedKepCard() = card;
        screen.frame->ResetFrame();
        EditedKepCard() = nullptr;
    });
    bare.totalsWhenPainted = true;
    TStatementReplay lists(connection, listReads);
    bare.lists = [&] { lists.RunAll(); };
    RunCardOpeningParts(
        state, *screen.frame, [&] { DataDao()->LoadKepCardContent(card, true); },
        [&] {
            EditedKepCard() = card;
            screen.frame->ResetFrame();
        },
        [&] { EditedKepCard() = nullptr; }, bare,
        [&] {
            benchmark::DoNotOptimize(FetchDecodedRows(connection, KepStatement(kCardRowSql)));
            bare.rows[0] = FetchDecodedValues(connection, KepStatement(kCollectedSql));
            bare.rows[1] = FetchDecodedValues(connection, KepStatement(kManagedSql));
        },
        kOpeningTurns);
    state.counters["list_reads"] = double(lists.Size());
    if (int(card->collected.size() + card->managed.size()) != kEntries)
        state.SkipWithError("the card's entries were not all read");
    if (screen.frame->ManagedGrid->Model->ShownCount() != int(card->managed.size()))
        state.SkipWithError("the managed grid does not show every entry");
}

// A table model of Qt alone over the card's entries as the screen's grids
// hold them (a pointer a row), its cells never asked for.
class TBareEntryModel : public QAbstractTableModel
{
public:
    void SetEntries(std::vector<const void *> entries, int columns)
    {
        beginResetModel();
        m_entries = std::move(entries);
        m_columns = columns;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex &, int) const override { return {}; }

private:
    std::vector<const void *> m_entries;
    int m_columns = 0;
};

// The reset's screen work done with Qt alone on widgets set up as the
// screen's: the statements the reset sends replayed by the bare client, the
// heading's waste description elided to its label, both combos filled with
// their texts again and fitted, the flags set, and table views as the
// screen's grids set them given the card's entries.
struct TBareResetScreen
{
    QWidget window;
    QLineEdit number{&window};
    QLabel caption{&window};
    QLabel description{&window};
    QComboBox combos[2]{QComboBox(&window), QComboBox(&window)};
    QCheckBox flags[4]{QCheckBox(&window), QCheckBox(&window), QCheckBox(&window), QCheckBox(&window)};
    TBareEntryModel models[2];
    QTableView views[2]{QTableView(&window), QTableView(&window)};
    int columns[2] = {0, 0};
    QString numberText, codeText, descriptionText;
    QStringList comboTexts[2];
    std::function<void()> lists;

    // The screen's widgets' sizes and texts, read once it has shown the card.
    explicit TBareResetScreen(const TKepFrame &screen)
    {
        window.resize(screen.size());
        description.setFont(screen.KepWasteDescription->font());
        description.resize(screen.KepWasteDescription->size());
        descriptionText = screen.KepWasteDescription->toolTip();
        codeText = screen.FCaption->text();
        numberText = screen.FNumber->text();
        const QComboBox *const shown[2] = {screen.FPlant, screen.FRecycledMethod};
        const TBeanGrid *const grids[2] = {screen.CollectedGrid, screen.ManagedGrid};
        for (int i = 0; i < 2; ++i) {
            combos[i].resize(shown[i]->size());
            for (int item = 0; item < shown[i]->count(); ++item)
                comboTexts[i] << shown[i]->itemText(item);
            QTableView &view = views[i];
            view.setModel(&models[i]);
            view.resize(grids[i]->View->size());
            view.horizontalHeader()->hide();
            view.verticalHeader()->hide();
            view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
            view.setSelectionMode(QAbstractItemView::NoSelection);
            columns[i] = grids[i]->Model->columnCount();
        }
    }

    void Reset(const TKep &card)
    {
        lists();
        number.setText(numberText);
        number.setPlaceholderText(QString());
        description.setText(description.fontMetrics().elidedText(descriptionText, Qt::ElideRight, description.width()));
        description.setToolTip(descriptionText);
        caption.setText(codeText);
        for (int i = 0; i < 2; ++i) {
            QComboBox &combo = combos[i];
            combo.clear();
            for (int item = 0; item < comboTexts[i].size(); ++item)
                combo.addItem(comboTexts[i][item], item);
            combo.setCurrentIndex(-1);
            const QFontMetrics metrics(combo.font());
            int widest = 0;
            for (int item = 0; item < combo.count(); ++item)
                widest = std::max(widest, metrics.horizontalAdvance(combo.itemText(item)));
            combo.setProperty("dropDownWidth", widest);
        }
        for (QCheckBox &flag : flags) {
            flag.setChecked(false);
            flag.setEnabled(true);
        }
        std::vector<const void *> entries[2];
        entries[0].reserve(card.collected.size());
        for (const auto &entry : card.collected)
            entries[0].push_back(entry.get());
        entries[1].reserve(card.managed.size());
        for (const auto &entry : card.managed)
            entries[1].push_back(entry.get());
        for (int i = 0; i < 2; ++i)
            models[i].SetEntries(std::move(entries[i]), columns[i]);
    }
};

// The screen's reset alone, each after the card's content read again
// (untimed, as the list opens it), against the bare screen's reset after the
// same read: both take the card's entries just made and do the same kind of
// work with the toolkit.
void BM_ResetAgainstBareScreen(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKepPtr card = screen.Card();
    const auto reset = [&] {
        EditedKepCard() = card;
        screen.frame->ResetFrame();
    };
    const auto load = [&] {
        DataDao()->LoadKepCardContent(card, true);
        SettleFreedMemory();
    };
    load();
    const TRecording listReads = RecordStatements(reset);
    EditedKepCard() = nullptr;
    TStatementReplay lists(screen.db.Connection(), listReads);
    TBareResetScreen bare(*screen.frame);
    bare.lists = [&] { lists.RunAll(); };
    // Each side painted after its reset, untimed, as the open paints it.
    const auto paint = [](QWidget &widget) { benchmark::DoNotOptimize(widget.grab().toImage().width()); };
    paint(*screen.frame);
    paint(bare.window);
    RunPairedRounds(
        state,
        [&] {
            load();
            const TRunTimes times = TimeRun(reset);
            paint(*screen.frame);
            EditedKepCard() = nullptr;
            return times;
        },
        [&] {
            load();
            const TRunTimes times = TimeRun([&] { bare.Reset(*card); });
            paint(bare.window);
            return times;
        },
        kResetTurns);
}

// The reset alone runs first, on the heap as the screen's first opening
// finds it: after the open's benchmark (its bare rows and the card's entries
// made and freed some four hundred times) the screen's reset took 1.4-1.6
// times the bare screen's, against 1.0 run first; the bare screen's reset
// stayed as it was.
BENCHMARK(BM_ResetAgainstBareScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(31);
BENCHMARK(BM_OpenKepCard)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The content's statements run again through the program's query against
// the bare replay (QueryReplay.h): the query's run (the sorts of the entries)
// and its fetch are a fifth or more of the read each.
void BM_QueryAgainstReplay(benchmark::State &state)
{
    TScreen &screen = Screen();
    const TKepPtr card = screen.Card();
    RunQueryAgainstReplay(
        state, screen.db.Connection(), [&] { DataDao()->LoadKepCardContent(card, true); }, kQueryTurns);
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
    bounds.CheckRatio("vehicle card of 10 000 entries opened, against the bare read of its content [ratio]",
                      "BM_OpenKepCard", kOpenBound);
    bounds.CheckRatio("  content read, against the bare read [ratio]", "BM_OpenKepCard", kContentBound, "content");
    bounds.CheckRatio("  screen reset, against bare models given the card's rows [ratio]", "BM_OpenKepCard",
                      kResetBound, "reset");
    bounds.CheckRatio("  screen reset alone, against the bare screen's reset [ratio]", "BM_ResetAgainstBareScreen",
                      kBareScreenResetBound);
    CheckQueryRatios(bounds, "the content's", "BM_QueryAgainstReplay", kQueryRunBound, kQueryFetchBound);
    return bounds.ExitCode();
}
