// The waste-code tree of the chooser and the catalogue screen over a
// catalogue of the real size (20 chapters, 1 080 codes with descriptions as
// long as the real ones): built and shown, then filtered by code, by a
// category switch and by a word of the description, each drawn once. The
// user types into the filter, so each step is timed by the wall clock
// against a bare QTreeWidget doing the same visible work (the same items
// built, or the same rows hidden, expanded and made current, as the filter
// left them) and drawn the same way, in turns over 21 rounds: at most
// 1.5, 1.2, 1.35 and 1.5 times. The build alone, the items made, against the
// bare loop's: at most 1.85 times (measured 1.49; the build is the whole
// timed work, so that a build 30 % slower misses). Each filter alone, not
// drawn, against the bare tree given its states, for the same reason (the
// drawing outweighs the filter).

#include "BenchBounds.h"

#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "ProgramStartSettings.h"
#include "WasteCodeChoiseUnit.h"

#include <QApplication>
#include <QTreeWidget>

#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr double kBuildBound = 1.85;

void FillCatalogue()
{
    TWasteCodeList &list = CachedWasteCodeList();
    list.clear();
    int id = 1;
    const QString words = QStringLiteral("Odpady z przetwórstwa i oczyszczania ścieków, zawierające substancje "
                                         "niebezpieczne, inne niż wymienione w grupie powyżej");
    const auto add = [&](int level, const QString &code, int n) {
        auto entry = std::make_shared<TWasteCode>();
        entry->Id = id++;
        entry->level = level;
        entry->code = code;
        entry->description = entry->description_2015 = words.left(40 + (n * 37) % 80) + QString::number(n);
        entry->communal = code.startsWith(QLatin1String("20"));
        entry->dangerous = n % 7 == 0;
        list.push_back(entry);
    };
    const auto pair = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    int n = 0;
    for (int chapter = 1; chapter <= 20; ++chapter) {
        add(0, pair(chapter), n++);
        for (int group = 1; group <= 6; ++group) {
            add(1, pair(chapter) + QLatin1Char(' ') + pair(group), n++);
            for (int code = 1; code <= 9; ++code)
                add(2,
                    pair(chapter) + QLatin1Char(' ') + pair(group) + QLatin1Char(' ') + pair(code) +
                        (code % 7 == 0 ? QStringLiteral("*") : QString()),
                    n++);
        }
    }
    auto period = std::make_shared<TPeriod>();
    period->period_name = QStringLiteral("2024");
    period->date_from = QDate(2024, 1, 1);
    period->date_to = QDate(2024, 12, 31);
    WorkingContext().CurrentPeriod = period;
}

struct TShownTree
{
    TShownTree()
    {
        tree.resize(700, 440);
        tree.setColumnCount(2);
        tree.setColumnWidth(0, 150);
        tree.setWordWrap(true);
        tree.show();
    }
    // What the user sees: the rows laid out and drawn.
    void Draw() { benchmark::DoNotOptimize(tree.grab()); }
    QTreeWidget tree;
};

// The same tree built by a bare loop: the items and their texts, nothing else.
void BuildBareTree(QTreeWidget &tree)
{
    QTreeWidgetItem *chapter = nullptr;
    QTreeWidgetItem *group = nullptr;
    for (const TWasteCodePtr &code : CachedWasteCodeList()) {
        auto *item = new QTreeWidgetItem({code->code, code->description});
        if (code->level == 0) {
            tree.addTopLevelItem(item);
            chapter = item;
        } else if (code->level == 1) {
            chapter->addChild(item);
            group = item;
        } else {
            group->addChild(item);
        }
    }
}

void BM_BuildAndShow(benchmark::State &state)
{
    RunPairedRounds(
        state,
        [] {
            TShownTree shown;
            return TimeRun([&] {
                BuildWasteCodeTree(shown.tree);
                TWastecodeFilt::Apply(shown.tree, TWasteCodeSearchFilter());
                shown.Draw();
            });
        },
        [] {
            TShownTree shown;
            return TimeRun([&] {
                BuildBareTree(shown.tree);
                shown.Draw();
            });
        });
}

// The tree's build alone, neither filtered nor drawn, against the bare loop:
// the build is the whole timed work, so that a slower build misses.
void BM_Build(benchmark::State &state)
{
    RunPairedRounds(
        state,
        [] {
            TShownTree shown;
            return TimeRun([&] { BuildWasteCodeTree(shown.tree); });
        },
        [] {
            TShownTree shown;
            return TimeRun([&] { BuildBareTree(shown.tree); });
        });
}

// What a filter left visible: each item's state, in the tree's order.
struct TTreeState
{
    std::vector<std::pair<bool, bool>> hiddenExpanded;
    int current = -1;
};

template <typename F> void EachItem(QTreeWidget &tree, F &&f)
{
    int n = 0;
    std::function<void(QTreeWidgetItem *)> visit = [&](QTreeWidgetItem *item) {
        f(*item, n++);
        for (int i = 0; i < item->childCount(); ++i)
            visit(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        visit(tree.topLevelItem(i));
}

TTreeState StateOf(QTreeWidget &tree)
{
    TTreeState state;
    EachItem(tree, [&](QTreeWidgetItem &item, int n) {
        state.hiddenExpanded.emplace_back(item.isHidden(), item.isExpanded());
        if (&item == tree.currentItem())
            state.current = n;
    });
    return state;
}

enum class TTimed { FilteredAndDrawn, FilterAlone };

// The program's filter against the bare tree given the states it left; alone,
// neither side drawn: the drawing outweighs the filter, so that a slower
// filter would not show in the whole.
void Filtered(benchmark::State &state, const TWasteCodeSearchFilter &filter, TTimed timed = TTimed::FilteredAndDrawn)
{
    TShownTree shown;
    BuildWasteCodeTree(shown.tree);
    TShownTree bare;
    BuildBareTree(bare.tree);
    TWastecodeFilt::Apply(shown.tree, filter);
    const TTreeState filtered = StateOf(shown.tree);
    TWastecodeFilt::Apply(shown.tree, TWasteCodeSearchFilter());
    const TTreeState unfiltered = StateOf(shown.tree);
    const auto apply = [](QTreeWidget &tree, const TTreeState &target) {
        EachItem(tree, [&](QTreeWidgetItem &item, int n) {
            item.setHidden(target.hiddenExpanded[std::size_t(n)].first);
            item.setExpanded(target.hiddenExpanded[std::size_t(n)].second);
            if (n == target.current) {
                tree.setCurrentItem(&item);
                tree.scrollToItem(&item);
                tree.setFocus();
            }
        });
    };
    apply(bare.tree, unfiltered);
    // Alone, a filter takes well under a millisecond: twenty turns a round,
    // the sides alternating, so that a stretch of the machine's load falls on
    // both alike.
    const int turns = timed == TTimed::FilterAlone ? 20 : 1;
    RunPairedRounds(
        state,
        [&] {
            const TRunTimes times = TimeRun([&] {
                TWastecodeFilt::Apply(shown.tree, filter);
                if (timed == TTimed::FilteredAndDrawn)
                    shown.Draw();
            });
            TWastecodeFilt::Apply(shown.tree, TWasteCodeSearchFilter());
            return times;
        },
        [&] {
            const TRunTimes times = TimeRun([&] {
                apply(bare.tree, filtered);
                if (timed == TTimed::FilteredAndDrawn)
                    bare.Draw();
            });
            apply(bare.tree, unfiltered);
            return times;
        },
        turns);
}

TWasteCodeSearchFilter CodeFilter()
{
    TWasteCodeSearchFilter filter;
    filter.Code = QStringLiteral("15 01");
    return filter;
}

// Every hazardous code shown: its groups and chapters too.
TWasteCodeSearchFilter SwitchFilter()
{
    TWasteCodeSearchFilter filter;
    filter.Switches[wsHazardous] = true;
    return filter;
}

TWasteCodeSearchFilter KindFilter()
{
    TWasteCodeSearchFilter filter;
    filter.Kind = QStringLiteral("ścieków");
    return filter;
}

void BM_FilterByCode(benchmark::State &state)
{
    Filtered(state, CodeFilter());
}

void BM_FilterBySwitch(benchmark::State &state)
{
    Filtered(state, SwitchFilter());
}

void BM_FilterByKind(benchmark::State &state)
{
    Filtered(state, KindFilter());
}

void BM_ApplyByCode(benchmark::State &state)
{
    Filtered(state, CodeFilter(), TTimed::FilterAlone);
}

void BM_ApplyBySwitch(benchmark::State &state)
{
    Filtered(state, SwitchFilter(), TTimed::FilterAlone);
}

void BM_ApplyByKind(benchmark::State &state)
{
    Filtered(state, KindFilter(), TTimed::FilterAlone);
}

} // namespace

BENCHMARK(BM_BuildAndShow)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterByCode)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterBySwitch)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterByKind)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyByCode)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyBySwitch)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyByKind)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // As the program starts.
    StartAsTheProgram();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FillCatalogue();
    TBenchBounds bounds;
    RunBenchmarks(argc, argv, bounds);
    // At most 1.25 times the figures measured (1.27, 0.99, 1.11, 1.21).
    const std::pair<const char *, double> steps[] = {
        {"BM_BuildAndShow", 1.5}, {"BM_FilterByCode", 1.2}, {"BM_FilterBySwitch", 1.35}, {"BM_FilterByKind", 1.5}};
    for (const auto &[name, bound] : steps)
        bounds.CheckRatio(std::string(name) + " against the bare tree [ratio]", name, bound);
    bounds.CheckRatio("BM_Build against the bare tree's build [ratio]", "BM_Build", kBuildBound);
    // The filters alone: measured 0.69-0.71, 1.66-1.73 and 4.18-4.38 at load
    // 17 (the code's 0.76-0.90 at load 20-39 while each side ran its twenty
    // turns at once); with the filter 30 % slower 0.92, 2.19 and 5.70.
    const std::pair<const char *, double> filters[] = {
        {"BM_ApplyByCode", 0.83}, {"BM_ApplyBySwitch", 1.95}, {"BM_ApplyByKind", 5.1}};
    for (const auto &[name, bound] : filters)
        bounds.CheckRatio(std::string(name) + ", the filter alone, against the bare tree's states [ratio]", name,
                          bound);
    return bounds.ExitCode();
}
