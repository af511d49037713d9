// Fill, sort and filter of 100 000 rows in the list grid's model (and the
// fill of the whole grid widget, whose view lays out every row). Checks that
// a text sort with one text holding a character beyond the quick sort keys
// (★, №, ǅ) takes at most 1.3 times the same sort without it, three turns a
// round over eleven rounds: a single such text must not send the
// whole column to the collator. Both sides of that run the grid's sort, so a
// slower sort does not move it: the text sort is also held to a bare sort of
// the same names by Qt and the standard library alone.

#include "BeanGridUnit.h"
#include "BenchBounds.h"
#include "GridSortKeys.h"
#include "GridUtils.h"
#include "ProgramStartSettings.h"

#include <QApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

// A sort with a rare character against one without: measured 1.01-1.05;
// 0.90-1.35 at load 40-48 with one sort a side a round over seven rounds (a
// sort is 30 ms of processor time), 0.95-1.03 at load 33-35 since.
constexpr double kRareCharacterBound = 1.3;
// Three sorts and three references a round: measured 0.81-0.84; 0.92-0.96
// with the model's sort 30 % slower.
constexpr double kSortAgainstBareBound = 0.88;
// Sorts and references a round, in turns.
constexpr int kSortTurns = 3;

constexpr int kRows = 100000;

class TBenchBean : public TBean
{
public:
    TFixedText<60> name;
    QString code;
    double mass = 0;
    QDateTime date;
};

const std::vector<std::shared_ptr<TBenchBean>> &Beans()
{
    static const auto beans = [] {
        const QString letters = QString::fromUtf8("aąbcćdeęfghijklłmnńoóprsśtuwyzźżAĄBCĆDEŁŃÓŚŹŻ ");
        const QStringList codes = {QStringLiteral("15 01 01"), QStringLiteral("15 01 02"), QStringLiteral("17 04 05"),
                                   QStringLiteral("20 03 01"), QString()};
        QRandomGenerator random(7);
        std::vector<std::shared_ptr<TBenchBean>> list;
        list.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            auto bean = std::make_shared<TBenchBean>();
            bean->Id = i + 1;
            QString name;
            const int length = 8 + random.bounded(20);
            for (int k = 0; k < length; ++k)
                name += letters[random.bounded(int(letters.size()))];
            bean->name = name;
            bean->code = codes[random.bounded(int(codes.size()))];
            bean->mass = random.bounded(100000) / 10000.0;
            bean->date = QDateTime(QDate(2024, 1, 1).addDays(random.bounded(366)), QTime(random.bounded(24), 0));
            list.push_back(bean);
        }
        return list;
    }();
    return beans;
}

std::vector<TBean *> Rows()
{
    std::vector<TBean *> rows;
    rows.reserve(Beans().size());
    for (const auto &bean : Beans())
        rows.push_back(bean.get());
    return rows;
}

const char *const kRareCharacters[] = {"★", "№", "ǅ"};

// The rows with one name in the middle holding a rare character.
std::vector<TBean *> RowsWithRareCharacter(int which)
{
    static std::vector<std::shared_ptr<TBenchBean>> rare;
    if (rare.empty()) {
        for (const char *character : kRareCharacters) {
            auto bean = std::make_shared<TBenchBean>(*Beans()[kRows / 2]);
            bean->name = QString::fromUtf8(character) + QStringLiteral(" ") + bean->name.text();
            rare.push_back(bean);
        }
    }
    std::vector<TBean *> rows = Rows();
    rows[kRows / 2] = rare[std::size_t(which)].get();
    return rows;
}

TColumnConfigArray Columns()
{
    return {
        RowNumberColumn(),
        TextColumn<TBenchBean>(QStringLiteral("Nazwa"), 200, [](const TBenchBean &b) { return b.name; }),
        TextColumn<TBenchBean>(QStringLiteral("Kod"), 80, [](const TBenchBean &b) { return b.code; }).Filter(edCustom),
        NumberColumn<TBenchBean>(QStringLiteral("Masa [Mg]"), 90, 4, [](const TBenchBean &b) { return b.mass; }).Sum(),
        DateColumn<TBenchBean>(
            QStringLiteral("Data"), 110, [](const TBenchBean &b) { return b.date; }, true)
            .Filter(edCustom)};
}

int KindOf(int column)
{
    static const TColumnConfigArray columns = Columns();
    return column < int(columns.size()) ? columns[std::size_t(column)].EditorType : edNone;
}

// A filled grid whose cells are not made yet, as after FillGrid.
void Refill(TBeanGrid &grid)
{
    grid.Model->SetBeans(Rows(), 1000);
}

// What FillGrid does: the rows, the (empty) filter row applied, the sum row.
void BM_Fill(benchmark::State &state)
{
    TBeanGrid grid;
    grid.SetColumns(Columns());
    for (auto _ : state) {
        Refill(grid);
        BuildGridFilterFromRow(grid, 0, {}, {}, KindOf, QString());
        benchmark::DoNotOptimize(grid.Model->SumText(3));
    }
    state.counters["rows"] = grid.Model->ShownCount();
}

void Sort(benchmark::State &state, int column, const std::vector<TBean *> &rows = Rows())
{
    TBeanGrid grid;
    grid.SetColumns(Columns());
    for (auto _ : state) {
        state.PauseTiming();
        grid.Model->SetBeans(rows, 1000);
        state.ResumeTiming();
        grid.Model->Sort(column, false);
    }
}

void BM_SortText(benchmark::State &state)
{
    Sort(state, 1);
}

// Argument: which of kRareCharacters. The sort with the rare character
// against the same sort without it, in turns.
void BM_SortTextRareCharacter(benchmark::State &state)
{
    TBeanGrid grid;
    grid.SetColumns(Columns());
    const std::vector<TBean *> rare = RowsWithRareCharacter(int(state.range(0)));
    const std::vector<TBean *> plain = Rows();
    const auto sort = [&](const std::vector<TBean *> &rows) {
        grid.Model->SetBeans(rows, 1000);
        return TimeRun([&] { grid.Model->Sort(1, false); });
    };
    RunPairedRounds(
        state, [&] { return sort(rare); }, [&] { return sort(plain); }, kSortTurns);
}

// The rows' order by their names, case ignored, made by Qt and the standard
// library alone: each name read off its row and case-folded into one array,
// the rows sorted by their first four characters and then by the rest.
void BareSortByFoldedNames(const std::vector<std::shared_ptr<TBenchBean>> &beans)
{
    std::vector<char16_t> units;
    std::vector<std::size_t> offsets{0};
    std::vector<std::pair<quint64, int>> keyed;
    offsets.reserve(beans.size() + 1);
    keyed.reserve(beans.size());
    for (std::size_t i = 0; i < beans.size(); ++i) {
        const QString folded = beans[i]->name.text().toCaseFolded();
        quint64 prefix = 0;
        for (int k = 0; k < 4; ++k)
            prefix = prefix << 16 | (k < folded.size() ? folded[k].unicode() : 0u);
        for (QChar c : folded)
            units.push_back(c.unicode());
        offsets.push_back(units.size());
        keyed.emplace_back(prefix, int(i));
    }
    const auto tailLess = [&](int a, int b) {
        const auto tail = [&](int i) {
            const std::size_t from = std::min(offsets[std::size_t(i)] + 4, offsets[std::size_t(i) + 1]);
            return std::pair(units.begin() + std::ptrdiff_t(from),
                             units.begin() + std::ptrdiff_t(offsets[std::size_t(i) + 1]));
        };
        const auto [af, at] = tail(a);
        const auto [bf, bt] = tail(b);
        return std::lexicographical_compare(af, at, bf, bt);
    };
    // Descending, as the grid's sort below.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first > b.first;
        return tailLess(b.second, a.second);
    });
    benchmark::DoNotOptimize(keyed.front());
}

// The text sort of the rows against the bare sort above, in turns. A
// reference of the same make (read, keys, a sort of pairs) moves with the
// process as the grid's sort does; the collator's own keys did not.
void BM_SortTextAgainstBare(benchmark::State &state)
{
    TBeanGrid grid;
    grid.SetColumns(Columns());
    RunPairedRounds(
        state,
        [&] {
            grid.Model->SetBeans(Rows(), 1000);
            return TimeRun([&] { grid.Model->Sort(1, false); });
        },
        [&] { return TimeRun([&] { BareSortByFoldedNames(Beans()); }); }, kSortTurns);
}

void BM_SortNumber(benchmark::State &state)
{
    Sort(state, 3);
}

void BM_SortDate(benchmark::State &state)
{
    Sort(state, 4);
}

// One filter cell typed or chosen on a fresh fill (every cell it reads made anew).
void Filter(benchmark::State &state, int column, const QString &text)
{
    TBeanGrid grid;
    grid.SetColumns(Columns());
    for (auto _ : state) {
        state.PauseTiming();
        Refill(grid);
        grid.FilterRow->Texts = QStringList(6);
        state.ResumeTiming();
        BuildGridFilterFromRow(grid, column, {}, {}, KindOf, text);
        benchmark::DoNotOptimize(grid.Model->SumText(3));
    }
    state.counters["shown"] = grid.Model->ShownCount();
}

void BM_FilterText(benchmark::State &state)
{
    Filter(state, 1, QStringLiteral("ab"));
}

void BM_FilterNumber(benchmark::State &state)
{
    Filter(state, 3, QStringLiteral("5,5"));
}

void BM_FilterCheckList(benchmark::State &state)
{
    Filter(state, 2, QStringLiteral("elCheckList;Puste|15 01 02"));
}

void BM_FilterDateRange(benchmark::State &state)
{
    Filter(state, 4, QStringLiteral("elDate;2024-3-1;2024-3-31"));
}

// The sort keys of a text column alone (part of the first sort by it).
void BM_TextSortKeys(benchmark::State &state)
{
    std::vector<QString> texts;
    for (const auto &bean : Beans())
        texts.push_back(bean->name);
    for (auto _ : state) {
        TTextSortKeys keys;
        benchmark::DoNotOptimize(keys.Build(texts));
    }
}

// The whole grid widget: the view takes the new rows too.
void BM_FillGridWidget(benchmark::State &state)
{
    TBeanGrid grid;
    grid.SetColumns(Columns());
    grid.resize(800, 600);
    grid.show();
    for (auto _ : state) {
        Refill(grid);
        BuildGridFilterFromRow(grid, 0, {}, {}, KindOf, QString());
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillGridWidget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTextRareCharacter)->DenseRange(0, 2)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortTextAgainstBare)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSortKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterCheckList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterDateRange)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Beans();
    // The collation weights are read once per program run; not part of a sort.
    std::vector<quint16> key;
    TextSortKey(QStringLiteral("a"), key);
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    for (int i = 0; i < int(std::size(kRareCharacters)); ++i)
        bounds.CheckRatio(std::string("text sort, one ") + kRareCharacters[i] + ", against none [ratio]",
                          "BM_SortTextRareCharacter/" + std::to_string(i), kRareCharacterBound);
    bounds.CheckRatio("text sort against a bare sort of the folded names [ratio]", "BM_SortTextAgainstBare",
                      kSortAgainstBareBound);
    return bounds.ExitCode();
}
