#pragma once

// The reference of a BDO client's requests: the requests the sandbox received
// in one run of the client, sent again to the same sandbox with Qt's network
// access alone (no code of the program's client), several on their way at
// once as the client sends them, each reply read whole and parsed by Qt's
// JSON reader.
//
// Both sides are timed by the calling thread's processor time, where all of
// the client's own code runs (requests made, replies read, records
// converted): Qt's network thread and the kernel's loopback do the same work
// for both, about two thirds of the process's time, and hid the client's own
// (the HTTP client's request start 30 % slower moved the process's ratio by
// 7 %, the calling thread's by 19 %). The wall time is the sandbox client's
// (ClientReplay.h, TimeClientRun): the run's less the sandbox's busy time.

#include "BdoSandbox.h"
#include "BenchBounds.h"
#include "BenchSession.h"
#include "ClientReplay.h"
#include "StatementReplay.h"
#include "TestDatabase.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QJsonDocument>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <time.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

struct TRecordedRequest
{
    QByteArray verb;
    // The target as sent: path and query, still encoded.
    QByteArray target;
    QByteArray authorization;
    QByteArray body;
};

// The requests the sandbox received since its requests were last cleared.
inline QList<TRecordedRequest> RecordedRequests(const TBdoSandbox &sandbox)
{
    QList<TRecordedRequest> requests;
    for (const TSandboxRequest &request : sandbox.Requests())
        requests.append({request.method, request.target, request.Header("authorization"), request.body});
    return requests;
}

inline double CallingThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times a client's work against the sandbox: the calling thread's processor
// time; the wall time less the sandbox's busy time, no run queue's waits
// (as TimeClientRun).
template <typename F> TRunTimes TimeOnCallingThread(TBdoSandbox &sandbox, F &&work)
{
    sandbox.ResetAnswerTime();
    const double cpuStarted = CallingThreadCpuMilliseconds();
    TRunTimes times = TimeRun(work);
    times.cpu = CallingThreadCpuMilliseconds() - cpuStarted;
    times.wall -= double(sandbox.BusyNanoseconds()) / 1e6;
    times.queued = 0;
    return times;
}

// What a side left posted to the calling thread (replies to delete, their
// signals), done untimed before the other side runs: else the other side's
// event loop does it in its own time, which moved the rounds' ratios by a
// fifth.
inline void FinishPostedWork()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Sends recorded requests on a network access manager of its own, which
// keeps its connections from one send to the next as a client does.
class TRequestReplay
{
public:
    TRequestReplay(TBdoSandbox &sandbox, int inFlight)
        : m_sandbox(sandbox), m_base(sandbox.BaseAddress().toUtf8()), m_inFlight(inFlight)
    {
        m_manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    // Sends the requests in their order, at most `inFlight` on their way at
    // once, each reply read and parsed; answers the times.
    TRunTimes Send(const QList<TRecordedRequest> &requests)
    {
        return TimeOnCallingThread(m_sandbox, [&] {
            std::deque<std::unique_ptr<QNetworkReply>> onTheirWay;
            qsizetype next = 0;
            while (next < requests.size() || !onTheirWay.empty()) {
                for (; next < requests.size() && int(onTheirWay.size()) < m_inFlight; ++next)
                    onTheirWay.push_back(Start(requests.at(next)));
                const std::unique_ptr<QNetworkReply> reply = std::move(onTheirWay.front());
                onTheirWay.pop_front();
                if (!reply->isFinished()) {
                    QEventLoop loop;
                    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
                    loop.exec();
                }
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                benchmark::DoNotOptimize(QJsonDocument::fromJson(reply->readAll()));
                if (status <= 0 || status >= 400)
                    ++m_refused;
            }
        });
    }

    // The replies sent so far with no status or one of 400 or more.
    int Refused() const { return m_refused; }

private:
    std::unique_ptr<QNetworkReply> Start(const TRecordedRequest &request)
    {
        QNetworkRequest netRequest(QUrl::fromEncoded(m_base + request.target));
        netRequest.setRawHeader("Accept", "application/json");
        netRequest.setRawHeader("Content-Type", "application/json");
        if (!request.authorization.isEmpty())
            netRequest.setRawHeader("Authorization", request.authorization);
        return std::unique_ptr<QNetworkReply>(
            request.verb == "GET" ? m_manager.get(netRequest)
                                  : m_manager.sendCustomRequest(netRequest, request.verb, request.body));
    }

    TBdoSandbox &m_sandbox;
    QNetworkAccessManager m_manager;
    QByteArray m_base;
    int m_inFlight;
    int m_refused = 0;
};

// The statements replayed by the bare client in one transaction
// (StatementReplay.h), by the calling thread's processor time, where the
// embedded engine runs them.
inline TRunTimes ReplayOnCallingThread(TStatementReplay &statements)
{
    const double cpuStarted = CallingThreadCpuMilliseconds();
    TRunTimes times = TimeRun([&] {
        statements.Begin();
        statements.Run(0, statements.Size());
        statements.Commit();
    });
    times.cpu = CallingThreadCpuMilliseconds() - cpuStarted;
    times.queued = 0;
    return times;
}

// A download part by part (a card's entry kinds, its equipment groups)
// against each part's requests sent with Qt's network access alone and its
// statements replayed by the bare client on a fresh copy, both by the calling
// thread's processor time. `download(setup, eachPart)` runs the whole
// download once, handing each part's run to eachPart; with `setup` it records
// the statements sent before the first part. The sides alternate part by
// part, which goes first alternating too: whole downloads in turns moved a
// round's ratio by a fifth with the load.
using TPartRuns = std::function<void(int part, const std::function<void()> &run)>;
using TPartedDownload = std::function<void(TClientRecording *setup, const TPartRuns &eachPart)>;

inline void RunPartsAgainstRequests(benchmark::State &state, TBdoSandbox &sandbox, int parts, int turns,
                                    int readsInFlight, const TPartedDownload &download)
{
    struct TPartRecording
    {
        TRecording statements;
        QList<TRecordedRequest> requests;
    };
    TClientRecording setup;
    std::vector<TPartRecording> recorded(static_cast<size_t>(parts));
    download(&setup, [&](int part, const std::function<void()> &run) {
        sandbox.ClearRequests();
        recorded[size_t(part)].statements = RecordStatements(run);
        recorded[size_t(part)].requests = RecordedRequests(sandbox);
        sandbox.ClearRequests();
    });

    // Both sides' times of a round are taken at once; the reference's are
    // handed over after.
    TRunTimes referenceTimes;
    int refused = 0;
    bool measuredFirst = true;
    const auto round = [&] {
        TRunTimes measured;
        referenceTimes = TRunTimes{};
        const bool measuring = InMeasuredSide();
        for (int turn = 0; turn < turns; ++turn) {
            TBareSession bare(TDatabaseTemplate::UpgradedAsBuilt());
            {
                TStatementReplay replay(bare.connection, setup.setup);
                replay.Begin();
                replay.Run(0, replay.Size());
                replay.Commit();
            }
            std::vector<std::unique_ptr<TStatementReplay>> statements;
            for (const TPartRecording &part : recorded)
                statements.push_back(std::make_unique<TStatementReplay>(bare.connection, part.statements));
            TRequestReplay requests(sandbox, readsInFlight);
            const auto reference = [&](int part) {
                InMeasuredSide() = false;
                referenceTimes += requests.Send(recorded[size_t(part)].requests);
                FinishPostedWork();
                referenceTimes += ReplayOnCallingThread(*statements[size_t(part)]);
                InMeasuredSide() = measuring;
            };
            download(nullptr, [&](int part, const std::function<void()> &run) {
                if (!measuredFirst)
                    reference(part);
                measured += TimeOnCallingThread(sandbox, run);
                FinishPostedWork();
                if (measuredFirst)
                    reference(part);
                measuredFirst = !measuredFirst;
            });
            refused += requests.Refused();
            sandbox.ClearRequests();
        }
        return measured;
    };
    RunPairedRounds(state, round, [&] { return referenceTimes; });
    if (refused > 0)
        state.SkipWithError("a request sent again was refused");
}
