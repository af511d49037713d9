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

// `open` reads the card and resets `screen`, which is then painted inside
// the timed part; `close` runs untimed after it; `reference` is the bare side.
template <typename Open, typename Close, typename Reference>
void RunCardOpeningRounds(benchmark::State &state, QWidget &screen, Open &&open, Close &&close, Reference &&reference)
{
    RunPairedRounds(
        state,
        [&] {
            const TRunTimes times = TimeRun([&] {
                open();
                benchmark::DoNotOptimize(screen.grab().toImage().width());
            });
            close();
            return times;
        },
        [&] { return TimeRun(reference); });
}

// The bench's one screen, made at its first use.
template <typename T> T &BenchScreen(std::unique_ptr<T> &screen)
{
    if (!screen)
        screen = std::make_unique<T>();
    return *screen;
}
