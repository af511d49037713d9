#pragma once

// A register card screen opened as its list opens it (the card's content
// read, the screen reset and painted), in turns with a bare reference, for
// the benches of the card screens.
#include "BenchBounds.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// The card opened, timed in three parts, each against its bare counterpart:
// "content", `load` (the card's read) against `bareRead` (the bare fetch of
// its rows); "reset", `reset` (the screen reset with the card read: its
// lists, grids and sum rows) against `bareReset` (bare table models given
// the fetched rows and their values totalled); "paint", the screen
// painted against `barePaint` (the bare grids' views painted). The reset, a
// small share of the open, gets a bound of its own: 30 % more of it is lost
// in the whole open's swing under load, and in its painting's. The whole open
// against the bare read alone sets the benchmark's own counters ("ratio",
// "cpu_ratio", "ms", "reference_ms"), as RunPairedRounds does. `turns`
// opens a side a round, in turns, as RunPairedRoundsOfParts runs them: the
// reset takes a few milliseconds, a round's one reset swung by half.
template <typename Load, typename Reset, typename Close, typename BareRead, typename BareReset, typename BarePaint>
void RunCardOpeningParts(benchmark::State &state, QWidget &screen, Load &&load, Reset &&reset, Close &&close,
                         BareRead &&bareRead, BareReset &&bareReset, BarePaint &&barePaint, int turns)
{
    const std::vector<TPairedRound> rounds = RunPairedRoundsOfParts(
        state, {"content", "reset", "paint"},
        [&] {
            TPartTimes times{TimeRun(load), TimeRun(reset),
                             TimeRun([&] { benchmark::DoNotOptimize(screen.grab().toImage().width()); })};
            close();
            return times;
        },
        [&] {
            return TPartTimes{TimeRun(bareRead), TimeRun(bareReset), TimeRun(barePaint)};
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
