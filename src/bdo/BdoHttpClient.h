#pragma once

#include "AppErrors.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// An HTTP error status (400 or more) with the reply text.
class EBdoHttpError : public EAppError
{
public:
    EBdoHttpError(int status, const QString &replyText)
        : EAppError(QStringLiteral("HTTP Error: %1").arg(status)), m_status(status), m_replyText(replyText)
    {}
    int StatusCode() const { return m_status; }
    const QString &ReplyText() const { return m_replyText; }

protected:
    EBdoHttpError(int status, const QString &replyText, const QString &message)
        : EAppError(message), m_status(status), m_replyText(replyText)
    {}

private:
    int m_status;
    QString m_replyText;
};

// BDO kept refusing the request for its rate limit (HTTP 429, or 200 with
// "Not found") longer than the caller may wait; the message tells the user
// so in Polish and when to try again.
class EBdoRateLimitError : public EBdoHttpError
{
public:
    // `retryAt`: when BDO takes requests again; invalid when it did not say.
    EBdoRateLimitError(int status, const QString &replyText, const QDateTime &retryAt);
};

// A request that got no HTTP answer: a time-out, a lost or refused
// connection, an unknown host. Time-outs and lost connections carry the
// code -1 and the message "<number> (-1)" with the old Internet API's numbers.
class EBdoConnectionError : public EAppError
{
public:
    EBdoConnectionError(int code, const QString &message) : EAppError(message), m_code(code) {}
    int Code() const { return m_code; }
    // A time-out or lost connection with that number (12002 time-out, 12030
    // connection aborted).
    static EBdoConnectionError Lost(int number);
    bool IsLost(int number) const;

private:
    int m_code;
};

// A reply that is not what BDO answers: not JSON, or a member missing.
class EBdoReplyError : public EAppError
{
public:
    using EAppError::EAppError;
};

// BDO's answer to a request that got an HTTP status below 400 (the client
// throws the others): the status and the whole body. What it means for the
// operation is decided in one place (BdoReplyJson, BdoRestBaseUnit.h).
struct TBdoReply
{
    int status = 200;
    QString text;
};

// How long a request, or a run of requests, waits in a row for BDO's rate
// limit before it gives up (milliseconds).
inline constexpr int kBdoRateLimitPatience = 5000;

// A run of many requests (a synchronisation): the waits for BDO's rate limit
// of all its requests, through every client and every resend of the layers
// above, share one patience, given back by each answer that is not a
// refusal. Once it is spent, every further request of the run fails at once
// without being sent, so an account BDO keeps limiting is told within
// seconds. One run at a time on the main thread; a run inside another has a
// patience of its own.
class TBdoRateLimitRun
{
public:
    explicit TBdoRateLimitRun(int patience = kBdoRateLimitPatience);
    ~TBdoRateLimitRun();
    TBdoRateLimitRun(const TBdoRateLimitRun &) = delete;
    TBdoRateLimitRun &operator=(const TBdoRateLimitRun &) = delete;

    // The run of the requests sent now; null outside any.
    static TBdoRateLimitRun *Current();
    // BDO's limit ended the run; Message() tells the user why.
    bool Spent() const { return m_spent; }
    QString Message() const;

private:
    friend class TBdoHttpClient;

    TBdoRateLimitRun *m_outer;
    int m_patience;
    qint64 m_left;
    bool m_spent = false;
    QDateTime m_retryAt;
};

// The user's text of a request BDO keeps refusing for its rate limit.
QString BdoRateLimitText(const QDateTime &retryAt);

// The milliseconds BDO's "x-rate-limit-reset" asks to wait: seconds to
// wait, or the moment the limit resets (a Unix time in seconds, or a
// date-time text); nothing for a value it cannot be read from.
std::optional<qint64> BdoRateLimitResetMs(const QByteArray &value, const QDateTime &now);

// One request as the request builders describe it.
struct TBdoHttpRequest
{
    QByteArray verb = "GET";
    QString url;
    // Sent as UTF-8; empty for no body.
    QString body;
    // Sent as "Authorization: Bearer <token>" when not empty.
    QString bearerToken;
};

// The HTTP client of the BDO requests: HTTPS with certificate checks, the
// configured or the system proxy, per-request time-outs, the rate-limit
// resend and the clean-up of reply texts. Requests are synchronous: the
// caller waits through the main-thread pump, so the window stays alive.
class TBdoHttpClient
{
public:
    TBdoHttpClient();
    ~TBdoHttpClient();
    TBdoHttpClient(const TBdoHttpClient &) = delete;
    TBdoHttpClient &operator=(const TBdoHttpClient &) = delete;

    // The reply of a status below 400. Throws EBdoHttpError,
    // EBdoConnectionError, or EAppError for a certificate the client does not
    // trust and for an unencrypted address of another machine.
    TBdoReply Execute(const TBdoHttpRequest &request);

    // Sends the request now and keeps its reply for the Execute of the same
    // request (verb, address, body and token), so that several replies are
    // on their way while the caller works through the earlier ones. Nothing
    // is thrown here: Execute reports the reply as its own. An address
    // Execute would refuse is not sent.
    void StartAhead(const TBdoHttpRequest &request);
    // Ends and forgets the requests started ahead and not yet taken.
    void DropStartedAhead();
    int StartedAheadCount() const { return int(m_ahead.size()); }

    // Time-outs in milliseconds: until the connection is up, while sending,
    // and between two pieces of the reply.
    int ConnectTimeout = 20000;
    int SendTimeout = 10000;
    int ReceiveTimeout = 10000;
    // The rate-limit resend: the wait before it when BDO does not say how
    // long ("x-rate-limit-reset"; what it says, when longer), how often at
    // most, and how long a request may wait in all (milliseconds) before it
    // fails with EBdoRateLimitError. Inside a TBdoRateLimitRun, the run's
    // patience holds instead.
    int RateLimitWait = 200;
    int RateLimitMaxResends = 50;
    int RateLimitPatience = kBdoRateLimitPatience;
    // Writes the "API limit:" lines and the rate-limit lines to the log.
    bool LogLimits = false;

    // With the switch on the proxy of the address ("host:port", optionally
    // with a scheme and user), else the system's proxy settings.
    void SetProxy(bool useCustomProxy, const QString &customProxyUrl);
    QString UserAgent() const;

private:
    struct TRawReply
    {
        int status = 0;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray Header(const QByteArray &name) const;
    };

    // A reply on its way, with what its signals told before it was waited for.
    struct TPendingReply;

    TRawReply Send(const TBdoHttpRequest &request);
    // The request sent; null for an address that is refused (thrown by Send).
    std::unique_ptr<TPendingReply> StartReply(const TBdoHttpRequest &request);
    // Waits for the reply and reads it, or throws as Execute does.
    TRawReply AwaitReply(TPendingReply &pending);
    void LogRateLimit(const TBdoHttpRequest &request, const TRawReply &reply, bool notFoundText) const;
    // Waits before the resend of a refused request when patience is left
    // (the run's, else `left`), else throws EBdoRateLimitError.
    void WaitForRateLimit(const TRawReply &reply, const QString &text, int resends, qint64 &left);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::vector<std::unique_ptr<TPendingReply>> m_ahead;
    bool m_useCustomProxy = false;
    QNetworkProxy m_customProxy;
};

// The text with the values of client secrets and access tokens, and the
// token of a bearer authorisation, replaced by "***": for the log.
QString RedactBdoSecrets(const QString &text);

// True for an address that never leaves this machine (127.x.x.x, ::1, localhost).
bool IsLoopbackHost(const QString &host);
