#pragma once

// The reference of a benchmark that times the program's statements on a
// database: the bare client replaying them (StatementReplay.h) on a fresh
// copy in the same process, in one transaction; the copy and the
// statements' preparation untimed.
#include "BenchBounds.h"
#include "BenchSession.h"
#include "StatementReplay.h"

inline TRunTimes ReplayOnCopy(const TDatabaseTemplate &source, const TRecording &recording)
{
    TBareSession bare(source);
    TStatementReplay replay(bare.connection, recording);
    return TimeRun([&] {
        replay.Begin();
        replay.Run(0, replay.Size());
        replay.Commit();
    });
}
