#pragma once

// A check of their own for the program's query (TFbQuery::Run and
// TFbQuery::Next), which take much of every read's time and hide in a whole
// path against a bare fetch: the statements a read sent (StatementReplay.h),
// run again through the program's pooled query, each in two timed parts (the
// statement run and its first row fetched; the rest of its rows fetched),
// against the bare client replaying the same statements in the same two
// parts. Each part's ratio is the query's own work over the engine's.
//
//   RunQueryAgainstReplay(state, connection, [&] { ...the program's read...; }, turns);
//   CheckQueryRatios(bounds, "the card's", "BM_QueryAgainstReplay", 1.15, 1.2);
#include "BenchBounds.h"
#include "DataUtils.h"
#include "DbConnection.h"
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

// The recorded statements run through the program's pooled query, every row
// fetched: the times of the runs and of the fetches after the first row.
inline TPartTimes RunThroughQuery(const TRecording &recording)
{
    TPartTimes times(2);
    TPooledQuery q;
    for (const TRecordedStatement &statement : recording) {
        q->ParamCheck = !statement.values.empty();
        q->SetSQL(statement.sql);
        if (q->ParamCheck) {
            QStringList names;
            ParseNamedParams(statement.sql, names);
            for (int i = 0; i < names.size(); ++i)
                SetRecordedValue(q->ParamByName(names[i]), statement.values[std::size_t(i)]);
        }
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

// The two parts' checks: `what` names the statements ("the list's").
inline void CheckQueryRatios(TBenchBounds &bounds, const std::string &what, const std::string &name, double runBound,
                             double fetchBound)
{
    bounds.CheckRatio("  " + what + " statements run by the program's query / by the bare replay [ratio]", name,
                      runBound, "run");
    bounds.CheckRatio("  their rows fetched by the program's query / by the bare replay [ratio]", name, fetchBound,
                      "fetch");
}
