#pragma once

// A check of their own for the program's query (TFbQuery::Run and
// TFbQuery::Next), which take much of every read's time and hide in a whole
// path against a bare fetch: the statements a read sent (StatementReplay.h),
// run again through the program's pooled query, each in two timed parts (the
// statement run and its first row fetched; the rest of its rows fetched),
// against the bare client replaying the same statements in the same two
// parts. Each part's ratio is the query's own work over the engine's. A
// write's statements run the same way through the update query, each side's
// transaction rolled back (RunWritesAgainstReplay); the new keys alone
// against their replay (RunNewIdsAgainstReplay).
//
//   RunQueryAgainstReplay(state, connection, [&] { ...the program's read...; }, turns);
//   CheckQueryRatios(bounds, "the card's", "BM_QueryAgainstReplay", 1.15, 1.2);
#include "BenchBounds.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "FbClient.h"
#include "FbQuery.h"
#include "StatementReplay.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <variant>
#include <vector>

inline const std::vector<std::string> kQueryParts{"run", "fetch"};

inline void SetRecordedValue(TFbParam &param, const TFbParam::TValue &value)
{
    if (const auto *number = std::get_if<qint64>(&value))
        param.SetInt64(*number);
    else if (const auto *real = std::get_if<double>(&value))
        param.SetDouble(*real);
    else if (const auto *text = std::get_if<QString>(&value))
        param.SetString(*text);
    else if (const auto *date = std::get_if<QDate>(&value))
        param.SetDate(*date);
    else if (const auto *time = std::get_if<QTime>(&value))
        param.SetTime(*time);
    else if (const auto *stamp = std::get_if<QDateTime>(&value))
        param.SetDateTime(*stamp);
    else if (const auto *flag = std::get_if<bool>(&value))
        param.SetBoolean(*flag);
    else if (const auto *bytes = std::get_if<QByteArray>(&value))
        param.SetBytes(*bytes);
    else
        param.SetNull();
}

// Sets the query's text and the recorded values of its parameters.
inline void SetRecordedStatement(TFbQuery &q, const TRecordedStatement &statement)
{
    q.ParamCheck = !statement.values.empty();
    q.SetSQL(statement.sql);
    if (q.ParamCheck) {
        QStringList names;
        ParseNamedParams(statement.sql, names);
        for (int i = 0; i < names.size(); ++i)
            SetRecordedValue(q.ParamByName(names[i]), statement.values[std::size_t(i)]);
    }
}

// The recorded statements run through the program's pooled query, every row
// fetched: the times of the runs and of the fetches after the first row.
inline TPartTimes RunThroughQuery(const TRecording &recording)
{
    TPartTimes times(2);
    TPooledQuery q;
    for (const TRecordedStatement &statement : recording) {
        SetRecordedStatement(*q, statement);
        times[0] += TimeRun([&] { q->Open(); });
        times[1] += TimeRun([&] {
            while (q->Active() && !q->Eof())
                q->Next();
        });
        q->Close();
    }
    return times;
}

// The bare replay of the same statements in the same two parts.
inline TPartTimes ReplayInParts(TStatementReplay &replay)
{
    TPartTimes times(2);
    replay.Begin();
    for (std::size_t i = 0; i < replay.Size(); ++i)
        replay.RunInParts(i, times[0], times[1]);
    replay.Commit();
    return times;
}

// The statements `read` sends, recorded once, then run through the program's
// query against the bare replay, in turns.
inline void RunQueryAgainstReplay(benchmark::State &state, TDbConnection &connection, const std::function<void()> &read,
                                  int turns = 1)
{
    const TRecording recording = RecordStatements(read);
    TStatementReplay replay(connection, recording);
    RunPairedRoundsOfParts(
        state, kQueryParts, [&] { return RunThroughQuery(recording); }, [&] { return ReplayInParts(replay); }, turns);
    state.counters["statements"] = double(recording.size());
}

// The recorded statements of a write with their parameters' names, parsed
// once, as the program's code names them.
struct TWriteStatements
{
    explicit TWriteStatements(const TRecording &recording) : recording(recording)
    {
        for (const TRecordedStatement &statement : recording) {
            QStringList parsed;
            if (!statement.values.empty())
                ParseNamedParams(statement.sql, parsed);
            names.push_back(parsed);
        }
    }
    const TRecording &recording;
    std::vector<QStringList> names;
};

// The statements of a write run through the program's update query in its
// write transaction, a SELECT's rows fetched, timed as a whole (a timing per
// statement would weigh as much as a short insert). The transaction is begun
// and rolled back untimed, so that the same statements run again on the same
// rows.
inline TRunTimes RunWritesThroughQuery(const TWriteStatements &statements)
{
    TFbQuery &q = *UpdateQuery();
    TFbTransaction &transaction = q.Transaction();
    transaction.StartTransaction();
    const TRunTimes times = TimeRun([&] {
        for (std::size_t i = 0; i < statements.recording.size(); ++i) {
            const TRecordedStatement &statement = statements.recording[i];
            const QStringList &names = statements.names[i];
            q.ParamCheck = !names.isEmpty();
            q.SetSQL(statement.sql);
            for (int n = 0; n < names.size(); ++n)
                SetRecordedValue(q.ParamByName(names[n]), statement.values[std::size_t(n)]);
            q.ExecSQL();
            while (q.Active() && !q.Eof())
                q.Next();
        }
    });
    q.Close();
    transaction.Rollback();
    return times;
}

// The bare replay of the same statements in a transaction rolled back untimed.
inline TRunTimes ReplayWrites(TStatementReplay &replay)
{
    replay.Begin();
    const TRunTimes times = TimeRun([&] { replay.Run(0, replay.Size()); });
    replay.Rollback();
    return times;
}

// The statements of a write, recorded once, run through the program's update
// query against the bare replay on the same database, each rolled back, in
// turns: the query's own work over the engine's, which hides in a whole
// import or store beside its other work.
inline void RunWritesAgainstReplay(benchmark::State &state, TDbConnection &connection, const TRecording &recording,
                                   int turns = 1)
{
    const TWriteStatements statements(recording);
    TStatementReplay replay(connection, recording);
    RunPairedRounds(
        state, [&] { return RunWritesThroughQuery(statements); }, [&] { return ReplayWrites(replay); }, turns);
    state.counters["statements"] = double(recording.size());
}

// The program's new keys (NewId, a generator's statement on the update
// query) `count` times in a write of their own, against the bare replay of
// the same statements in a transaction of its own, on the same database, in
// turns: a store's keys, too small a part of it for the store's bound to tell
// them 30 % slower.
inline void RunNewIdsAgainstReplay(benchmark::State &state, TDbConnection &connection, int count, int turns = 1)
{
    const auto newIds = [count] {
        RunInWriteTransaction([count] {
            for (int n = 0; n < count; ++n)
                benchmark::DoNotOptimize(NewId());
        });
    };
    TStatementReplay replay(connection, RecordStatements(newIds));
    RunPairedRounds(
        state, [&] { return TimeRun(newIds); }, [&] { return TimeRun([&] { replay.RunAll(); }); }, turns);
}

// The two parts' checks: `what` names the statements ("the list's").
inline void CheckQueryRatios(TBenchBounds &bounds, const std::string &what, const std::string &name, double runBound,
                             double fetchBound)
{
    bounds.CheckRatio("  " + what + " statements run by the program's query / by the bare replay [ratio]", name,
                      runBound, "run");
    bounds.CheckRatio("  their rows fetched by the program's query / by the bare replay [ratio]", name, fetchBound,
                      "fetch");
}
