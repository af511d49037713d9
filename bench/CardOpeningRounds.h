#pragma once

// A register card screen opened as its list opens it (the card's content
// read, the screen reset and painted), in turns with a bare reference, for
// the benches of the card screens.
#include "BareGrid.h"
#include "BenchBounds.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QVariant>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// Makes the allocator sort the blocks freed so far into its bins now. glibc
// leaves a part's freed blocks (the card's former entries, freed by its load)
// for the next large allocation to sort, so without this the reset paid for
// the load's frees, the more the longer the gap after them (a load 30 %
// slower raised the reset part from 0.44 to 0.73).
inline void SettleFreedMemory()
{
    // Above the small bins, below the mmap threshold: served from the bins.
    void *block = std::malloc(70 * 1024);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// The bare side of a card with two entry grids: the rows fetched for each
// (`rows`, filled by the caller's read), given to a bare table model each
// with their values totalled, and painted.
struct TBareCardGrids
{
    TBareGrid grids[2];
    std::vector<std::vector<QVariant>> rows[2];
    // The reads the screen's reset makes besides its grids (cached lists read
    // again), done by the bare client at the start of the bare reset.
    std::function<void()> lists;
    // The rows' values totalled as the grids are painted, not as they are
    // given the rows: where the screen's grids total their sum rows.
    bool totalsWhenPainted = false;

    TBareCardGrids(const QSize &first, const QSize &second) : grids{TBareGrid(first), TBareGrid(second)} {}

    // The last round's rows freed, as the card's load frees its former entries.
    void Free()
    {
        for (TBareGrid &grid : grids)
            grid.model.SetRows({});
    }
    void Reset()
    {
        if (lists)
            lists();
        for (int i = 0; i < 2; ++i)
            grids[i].model.SetRows(std::move(rows[i]));
        if (!totalsWhenPainted)
            Total();
    }
    void Paint()
    {
        if (totalsWhenPainted)
            Total();
        for (TBareGrid &grid : grids)
            benchmark::DoNotOptimize(grid.view.grab().toImage().width());
    }
    void Total()
    {
        double sum = 0;
        for (const TBareGrid &grid : grids)
            sum += grid.model.SumOfValues();
        benchmark::DoNotOptimize(sum);
    }
};

// The card opened, timed in three parts, each against its bare counterpart:
// "content", `load` (the card's read) against `bareRead` (the bare fetch of
// its rows into `bare.rows`), each side's freed blocks settled
// (SettleFreedMemory); "reset", `reset` (the screen reset with the
// card read: its lists, grids and sum rows) against bare table models given
// the fetched rows and their values totalled; "paint", the screen painted
// against the bare grids' views painted. The reset, a small share of the
// open, gets a bound of its own: 30 % more of it is lost in the whole open's
// swing under load, and in its painting's. The whole open against the bare
// read alone sets the benchmark's own counters ("ratio", "cpu_ratio", "ms",
// "reference_ms"), as RunPairedRounds does. `turns` opens a side a round, in
// turns, as RunPairedRoundsOfParts runs them: the reset takes a few
// milliseconds, a round's one reset swung by half.
template <typename Load, typename Reset, typename Close, typename BareRead>
void RunCardOpeningParts(benchmark::State &state, QWidget &screen, Load &&load, Reset &&reset, Close &&close,
                         TBareCardGrids &bare, BareRead &&bareRead, int turns)
{
    const std::vector<TPairedRound> rounds = RunPairedRoundsOfParts(
        state, {"content", "reset", "paint"},
        [&] {
            TPartTimes times{TimeRun([&] {
                                 load();
                                 SettleFreedMemory();
                             }),
                             TimeRun(reset),
                             TimeRun([&] { benchmark::DoNotOptimize(screen.grab().toImage().width()); })};
            close();
            return times;
        },
        [&] {
            return TPartTimes{TimeRun([&] {
                                  bare.Free();
                                  bareRead();
                                  SettleFreedMemory();
                              }),
                              TimeRun([&] { bare.Reset(); }), TimeRun([&] { bare.Paint(); })};
        },
        turns);
    std::vector<double> ratios, cpuRatios, ms, referenceMs;
    for (const TPairedRound &round : rounds) {
        const TRunTimes &content = round.reference.front();
        TRunTimes open;
        for (const TRunTimes &part : round.measured)
            open += part;
        ratios.push_back(open.wall / content.wall);
        cpuRatios.push_back(open.cpu / content.cpu);
        ms.push_back(open.wall);
        referenceMs.push_back(content.wall);
    }
    state.counters["ratio"] = Median(ratios);
    state.counters["cpu_ratio"] = Median(cpuRatios);
    state.counters["ms"] = Median(ms);
    state.counters["reference_ms"] = Median(referenceMs);
}

// The bench's one screen, made at its first use.
template <typename T> T &BenchScreen(std::unique_ptr<T> &screen)
{
    if (!screen)
        screen = std::make_unique<T>();
    return *screen;
}
