#pragma once

// The reference of a BDO client's run against the sandbox in the same
// process: the same parses and stores without the client. One run of the
// client is recorded first: the bodies of the replies the sandbox sent and
// the statements the program ran (StatementReplay.h). The replay parses each
// body with Qt's JSON reader and runs the statements with the bare Firebird
// client, in one transaction, on a fresh copy of the run's database. The
// client's own time (its run less the time the sandbox was busy answering)
// against the replay's is the ratio: its requests, beans, look-ups, log and
// waits over the bare work.

#include "BdoSandbox.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "StatementReplay.h"
#include "TestDatabase.h"

#include <QJsonDocument>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

struct TClientRecording
{
    // What the run found in the database before it started (the local card
    // it downloads into), stored by the program; replayed untimed.
    TRecording setup;
    QList<QByteArray> replies;
    TRecording statements;
};

// Records the replies and statements of `run`.
inline TClientRecording RecordClientRun(TBdoSandbox &sandbox, const std::function<void()> &run)
{
    TClientRecording recording;
    sandbox.KeepReplies(true);
    recording.statements = RecordStatements(run);
    recording.replies = sandbox.KeptReplies();
    sandbox.KeepReplies(false);
    return recording;
}

// Runs the client's setup (what it finds in the database before its run),
// recorded into `recording` when there is one.
inline void RunClientSetup(TClientRecording *recording, const std::function<void()> &setup)
{
    if (recording)
        recording->setup = RecordStatements(setup);
    else
        setup();
}

// Times the client's run: answers the client's own time (the run's wall
// time less the sandbox's busy time, the process's processor time less the
// sandbox thread's) as its times, the run's wall time in `runMs`; with
// `recording`, records the run there (its setup kept).
inline TRunTimes TimeClientRun(TBdoSandbox &sandbox, TClientRecording *recording, const std::function<void()> &run,
                               double &runMs)
{
    sandbox.ResetAnswerTime();
    const double sandboxCpu = sandbox.ThreadCpuMilliseconds();
    TRunTimes times = TimeRun([&] {
        if (!recording) {
            run();
            return;
        }
        TRecording setup = std::move(recording->setup);
        *recording = RecordClientRun(sandbox, run);
        recording->setup = std::move(setup);
    });
    runMs = times.wall;
    times.wall -= double(sandbox.BusyNanoseconds()) / 1e6;
    times.cpu -= sandbox.ThreadCpuMilliseconds() - sandboxCpu;
    // The client's threads wait for a core also while the sandbox is busy,
    // which its time leaves out already: its wall time is taken whole, and
    // the replay's too (ReplayClientRun).
    times.queued = 0;
    return times;
}

// One replay on a fresh copy of `source` (the copy and the statements'
// preparation untimed); answers its times.
inline TRunTimes ReplayClientRun(const TDatabaseTemplate &source, const TClientRecording &recording)
{
    TBareSession bare(source);
    if (!recording.setup.empty()) {
        TStatementReplay setup(bare.connection, recording.setup);
        setup.Begin();
        setup.Run(0, setup.Size());
        setup.Commit();
    }
    TStatementReplay replay(bare.connection, recording.statements);
    TRunTimes times = TimeRun([&] {
        for (const QByteArray &reply : recording.replies)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(reply));
        replay.Begin();
        replay.Run(0, replay.Size());
        replay.Commit();
    });
    times.queued = 0;
    return times;
}

// Each iteration a round: the client's run (`run` answers the client's own
// time, the run's wall time less the sandbox's busy time, as its wall time,
// and the run's wall time in `runMs`), then the replay. The
// counters as RunPairedRounds sets them, and "run_ms", the median of the
// client's whole runs.
inline void RunClientAgainstReplay(benchmark::State &state, const TDatabaseTemplate &source,
                                   const TClientRecording &recording,
                                   const std::function<TRunTimes(double &runMs)> &run)
{
    std::vector<double> runs;
    RunPairedRounds(
        state,
        [&] {
            double runMs = 0;
            const TRunTimes times = run(runMs);
            runs.push_back(runMs);
            return times;
        },
        [&] { return ReplayClientRun(source, recording); });
    state.counters["run_ms"] = Median(runs);
}
