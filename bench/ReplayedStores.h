#pragma once

// Records stored one by one through the program, each in a write of its own
// as a synchronisation or an editor stores them, against the bare client
// replaying the statements each store sent (StatementReplay.h), each record in
// a transaction of its own. The store of each record is recorded first on a
// copy of its own; then the program's session and the replay's, each on a
// copy of the source, store the next records of a round in turns.

#include "BenchBounds.h"
#include "BenchSession.h"
#include "StatementReplay.h"
#include "TestDatabase.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

struct TReplayedStores
{
    // Run on an open session of the program before its stores (the working
    // context the stores need).
    std::function<void()> enter = [] {};
    // The store of record n, its bean made when called (untimed).
    std::function<std::function<void()>(int n)> store;
    // Whether the program's session holds the records stored.
    std::function<bool(int stored)> holds;
    // Set, only the statements are timed: each store runs inside this write,
    // begun and committed untimed, and the replay runs its statements without
    // their transaction. Beside a commit a store's statements weigh too little
    // for a slower statement to show in the whole.
    std::function<void(const std::function<void()> &body)> write;
};

// `count` records in the benchmark's rounds (its iterations), each round the
// two sides in `turns` turns; the counters as RunPairedRounds sets them.
inline void RunReplayedStores(benchmark::State &state, const TDatabaseTemplate &source, int count,
                              const TReplayedStores &stores, int turns = 1)
{
    const int perRound = count / int(state.max_iterations) / turns;
    // Record n's statements are [starts[n], starts[n + 1]).
    TRecording recording;
    std::vector<std::size_t> starts;
    {
        TBenchSession scratch(source);
        stores.enter();
        for (int n = 0; n < count; ++n) {
            std::function<void()> store = stores.store(n);
            if (stores.write)
                store = [&stores, inner = std::move(store)] { stores.write(inner); };
            starts.push_back(recording.size());
            for (TRecordedStatement &statement : RecordStatements(store))
                recording.push_back(std::move(statement));
        }
        starts.push_back(recording.size());
    }
    TBareSession bare(source);
    TStatementReplay replay(bare.connection, recording);

    TBenchSession session(source);
    stores.enter();
    int stored = 0, replayed = 0;
    RunPairedRounds(
        state,
        [&] {
            std::vector<std::function<void()>> round;
            for (int n = 0; n < perRound; ++n)
                round.push_back(stores.store(stored + n));
            stored += perRound;
            if (stores.write) {
                TRunTimes times;
                for (const std::function<void()> &store : round)
                    stores.write([&] { times += TimeRun(store); });
                return times;
            }
            return TimeRun([&] {
                for (const std::function<void()> &store : round)
                    store();
            });
        },
        [&] {
            const int first = replayed;
            replayed += perRound;
            if (stores.write) {
                TRunTimes times;
                for (int n = first; n < replayed; ++n) {
                    replay.Begin();
                    times += TimeRun([&] { replay.Run(starts[std::size_t(n)], starts[std::size_t(n) + 1]); });
                    replay.Commit();
                }
                return times;
            }
            return TimeRun([&] {
                for (int n = first; n < replayed; ++n) {
                    replay.Begin();
                    replay.Run(starts[std::size_t(n)], starts[std::size_t(n) + 1]);
                    replay.Commit();
                }
            });
        },
        turns);
    if (!stores.holds(stored))
        state.SkipWithError("the program's copy does not hold every record stored");
}
