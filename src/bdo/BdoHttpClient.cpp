#include "BdoHttpClient.h"

#include "MainThreadPump.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QDate>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#if QT_CONFIG(ssl)
#include <QSslError>
#endif
#include <algorithm>
#include <cmath>

namespace {

// The old Internet API's numbers, kept in the texts the log and the user see.
constexpr int kTimeoutError = 12002;
constexpr int kCannotConnectError = 12029;
constexpr int kConnectionAbortedError = 12030;
// How often a read whose connection was closed without an answer is sent again.
constexpr int kLostConnectionResends = 2;

// A request body the network layer can read only once. After the connection
// closed before the answer, the layer sends a request again by itself; BDO
// may have made the record by then, so the request fails instead (the body
// cannot be read a second time) and its outcome stays open for the caller.
class TOneTimeBody : public QIODevice
{
public:
    explicit TOneTimeBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_data.size() - m_at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 size = std::min<qint64>(maxSize, m_data.size() - m_at);
        std::copy_n(m_data.constData() + m_at, size, data);
        m_at += size;
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_at = 0;
};

QString CertificateErrorText(const QStringList &errors, const QString &fallback)
{
    return errors.isEmpty() ? fallback : errors.join(QLatin1Char(' '));
}

} // namespace

// ================================================================ rate limit

namespace {

// The run whose requests are sent now (main thread only).
TBdoRateLimitRun *g_rateLimitRun = nullptr;

} // namespace

EBdoRateLimitError::EBdoRateLimitError(int status, const QString &replyText, const QDateTime &retryAt)
    : EBdoHttpError(status, replyText, BdoRateLimitText(retryAt))
{}

QString BdoRateLimitText(const QDateTime &retryAt)
{
    QString text = QStringLiteral("BDO ogranicza liczbę zapytań z tego konta i chwilowo ich nie przyjmuje. ");
    if (!retryAt.isValid())
        return text + QStringLiteral("Należy spróbować ponownie za kilka minut.");
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    const QString format =
        retryAt.date() == QDate::currentDate() ? QStringLiteral("HH:mm:ss") : QStringLiteral("dd.MM.yyyy HH:mm:ss");
    return text + QStringLiteral("Należy spróbować ponownie po godzinie ") + polish.toString(retryAt, format) +
           QLatin1Char('.');
}

std::optional<qint64> BdoRateLimitResetMs(const QByteArray &value, const QDateTime &now)
{
    const QString text = QString::fromLatin1(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool number = false;
    const double seconds = text.toDouble(&number);
    if (number && std::isfinite(seconds)) {
        // A count of seconds is small; a Unix time is past 2001 by far.
        const qint64 ms = std::llround(seconds * 1000);
        return std::max<qint64>(0, seconds > 1e9 ? ms - now.toMSecsSinceEpoch() : ms);
    }
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    // An HTTP date names its zone GMT, which the RFC 2822 reader does not know.
    if (!at.isValid())
        at = QDateTime::fromString(QString(text).replace(QLatin1String(" GMT"), QLatin1String(" +0000")),
                                   Qt::RFC2822Date);
    if (!at.isValid())
        return std::nullopt;
    return std::max<qint64>(0, now.msecsTo(at));
}

TBdoRateLimitRun::TBdoRateLimitRun(int patience) : m_outer(g_rateLimitRun), m_patience(patience), m_left(patience)
{
    g_rateLimitRun = this;
}

TBdoRateLimitRun::~TBdoRateLimitRun()
{
    g_rateLimitRun = m_outer;
}

TBdoRateLimitRun *TBdoRateLimitRun::Current()
{
    return g_rateLimitRun;
}

QString TBdoRateLimitRun::Message() const
{
    return BdoRateLimitText(m_retryAt);
}

// ================================================================ errors

EBdoConnectionError EBdoConnectionError::Lost(int number)
{
    return EBdoConnectionError(-1, QStringLiteral("%1 (-1)").arg(number));
}

bool EBdoConnectionError::IsLost(int number) const
{
    return m_code == -1 && Message() == Lost(number).Message();
}

QString RedactBdoSecrets(const QString &text)
{
    // A reply cut short has no closing quote: the value is masked to the end.
    static const QRegularExpression secretMember(
        QStringLiteral(R"re(("(?:clientSecret|accessToken|access_token)"\s*:\s*")(?:[^"\\]|\\.)*+\\?("|\z))re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral(R"((Bearer\s+)\S+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Every masked text names one of these: most lines (a card's details) name
    // none and skip the expressions. One pass over the text finds them.
    const auto names = [](const QString &line) {
        static const QLatin1String words[] = {QLatin1String("secret"), QLatin1String("token"), QLatin1String("bearer")};
        const QChar *chars = line.constData();
        const qsizetype size = line.size();
        for (qsizetype at = 0; at < size; ++at) {
            const char16_t first = chars[at].unicode() | 0x20;
            if (first != u's' && first != u't' && first != u'b')
                continue;
            for (const QLatin1String &word : words)
                if (first == word[0].unicode() && size - at >= word.size() &&
                    QStringView(chars + at, word.size()).compare(word, Qt::CaseInsensitive) == 0)
                    return true;
        }
        return false;
    };
    if (!names(text))
        return text;
    QString result = text;
    result.replace(secretMember, QStringLiteral("\\1***\\2"));
    result.replace(bearer, QStringLiteral("\\1***"));
    return result;
}

bool IsLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QByteArray TBdoHttpClient::TRawReply::Header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

TBdoHttpClient::TBdoHttpClient() : m_manager(std::make_unique<QNetworkAccessManager>()) {}

TBdoHttpClient::~TBdoHttpClient() = default;

QString TBdoHttpClient::UserAgent() const
{
    return QStringLiteral("Tavorin BDO client");
}

void TBdoHttpClient::SetProxy(bool useCustomProxy, const QString &customProxyUrl)
{
    m_useCustomProxy = useCustomProxy;
    m_customProxy = QNetworkProxy(QNetworkProxy::NoProxy);
    if (!useCustomProxy || customProxyUrl.trimmed().isEmpty())
        return;
    QString text = customProxyUrl.trimmed();
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text);
    const auto type = url.scheme().startsWith(QLatin1String("socks"), Qt::CaseInsensitive) ? QNetworkProxy::Socks5Proxy
                                                                                           : QNetworkProxy::HttpProxy;
    m_customProxy = QNetworkProxy(type, url.host(), quint16(url.port(80)), url.userName(), url.password());
}

TBdoReply TBdoHttpClient::Execute(const TBdoHttpRequest &request)
{
    SLOWDOWN_PROBE("TBdoHttpClient::Execute");
    TBdoRateLimitRun *run = TBdoRateLimitRun::Current();
    // BDO's limit ended the run: nothing more of it is sent.
    if (run && run->m_spent)
        throw EBdoRateLimitError(429, QString(), run->m_retryAt);
    qint64 patience = RateLimitPatience;
    int resends = 0;
    int lostConnections = 0;
    for (;;) {
        TRawReply reply;
        try {
            reply = Send(request);
        } catch (const EBdoConnectionError &error) {
            // A connection kept open may be closed by the server as the request
            // goes out; a read is sent again on a new one, as the network layer
            // itself does once (with several requests in flight, once is not
            // enough for a server that drops now and then).
            if (request.verb == "GET" && error.IsLost(kConnectionAbortedError) &&
                lostConnections < kLostConnectionResends) {
                ++lostConnections;
                continue;
            }
            throw;
        }
        // BDO's replies carry this character (U+1F7E0) where no text needs it.
        reply.body.replace(QByteArrayLiteral("\xF0\x9F\x9F\xA0"), QByteArray());
        const QString text = QString::fromUtf8(reply.body);
        if (LogLimits)
            AppendLogLine(QStringLiteral("API limit: ") + QString::fromLatin1(reply.Header("x-rate-limit-remaining")) +
                          QLatin1Char(' ') + QString::fromLatin1(reply.Header("x-rate-limit-reset")) +
                          QLatin1Char(' ') + RedactBdoSecrets(text));
        const bool notFoundText = reply.status == 200 && reply.body == "Not found\n";
        if (reply.status == 429 || notFoundText) {
            LogRateLimit(request, reply, notFoundText);
            WaitForRateLimit(reply, text, resends, patience);
            ++resends;
            continue;
        }
        // An answer: the run may wait its whole patience again.
        if (run)
            run->m_left = run->m_patience;
        if (reply.status >= 400)
            throw EBdoHttpError(reply.status, text);
        return {reply.status, text};
    }
}

void TBdoHttpClient::WaitForRateLimit(const TRawReply &reply, const QString &text, int resends, qint64 &left)
{
    // The resend is bounded: a server or proxy that keeps answering so must
    // not hold the window for ever, and the layers above that read a page
    // again must not multiply the waits; the user may stop it too.
    TBdoRateLimitRun *run = TBdoRateLimitRun::Current();
    qint64 &patience = run ? run->m_left : left;
    const QDateTime now = QDateTime::currentDateTime();
    const std::optional<qint64> reset = BdoRateLimitResetMs(reply.Header("x-rate-limit-reset"), now);
    const qint64 wait = std::max<qint64>(RateLimitWait, reset.value_or(0));
    if (resends < RateLimitMaxResends && wait <= patience && !TMainThreadPump::StopRequested()) {
        AppendLogLine(QStringLiteral("Limit zapytań BDO: ponowienie za %1 ms").arg(wait));
        if (TMainThreadPump::Sleep(int(wait))) {
            patience -= wait;
            return;
        }
    }
    // Stopped by the user: the run ends as stopped, not as refused.
    if (TMainThreadPump::StopRequested())
        throw EBdoHttpError(reply.status, text);
    const QDateTime retryAt = reset ? now.addMSecs(*reset) : QDateTime();
    if (run) {
        run->m_spent = true;
        run->m_retryAt = retryAt;
    }
    throw EBdoRateLimitError(reply.status, text, retryAt);
}

void TBdoHttpClient::LogRateLimit(const TBdoHttpRequest &request, const TRawReply &reply, bool notFoundText) const
{
    if (!LogLimits)
        return;
    if (notFoundText)
        AppendLogLine(QStringLiteral("API 123"));
    AppendLogLine(QStringLiteral("Accept=application/json"));
    AppendLogLine(QStringLiteral("Content-Type=application/json"));
    if (!request.bearerToken.isEmpty())
        AppendLogLine(RedactBdoSecrets(QStringLiteral("Authorization=Bearer ") + request.bearerToken));
    AppendLogLine(QStringLiteral("HTTP 429 ") + QString::fromLatin1(reply.Header("x-rate-limit-remaining")) +
                  QLatin1Char(' ') + QString::fromLatin1(reply.Header("x-rate-limit-reset")));
}

struct TBdoHttpClient::TPendingReply
{
    TBdoHttpRequest request;
    QTimer timer;
    bool timedOut = false;
    QStringList certificateErrors;
    // The wait for this reply, while one runs.
    TMainThreadWait *wait = nullptr;
    // Last: goes first, with the connections to the members above.
    std::unique_ptr<QNetworkReply> reply;
};

namespace {

bool SameBdoHttpRequest(const TBdoHttpRequest &a, const TBdoHttpRequest &b)
{
    return a.verb == b.verb && a.url == b.url && a.body == b.body && a.bearerToken == b.bearerToken;
}

} // namespace

void TBdoHttpClient::StartAhead(const TBdoHttpRequest &request)
{
    const TBdoRateLimitRun *run = TBdoRateLimitRun::Current();
    if (TMainThreadPump::Busy() || (run && run->Spent()))
        return;
    try {
        m_ahead.push_back(StartReply(request));
    } catch (const EAppError &) {
        // Execute refuses the address when the request's turn comes.
    }
}

void TBdoHttpClient::DropStartedAhead()
{
    std::vector<std::unique_ptr<TPendingReply>> dropped;
    dropped.swap(m_ahead);
    for (const std::unique_ptr<TPendingReply> &pending : dropped) {
        pending->timer.stop();
        pending->reply->abort();
    }
}

TBdoHttpClient::TRawReply TBdoHttpClient::Send(const TBdoHttpRequest &request)
{
    // Nothing is sent from inside another wait.
    if (TMainThreadPump::Busy())
        throw EAppError(TMainThreadPump::BusyText());
    for (auto at = m_ahead.begin(); at != m_ahead.end(); ++at) {
        if (SameBdoHttpRequest((*at)->request, request)) {
            const std::unique_ptr<TPendingReply> pending = std::move(*at);
            m_ahead.erase(at);
            return AwaitReply(*pending);
        }
    }
    const std::unique_ptr<TPendingReply> pending = StartReply(request);
    return AwaitReply(*pending);
}

std::unique_ptr<TBdoHttpClient::TPendingReply> TBdoHttpClient::StartReply(const TBdoHttpRequest &request)
{
    SLOWDOWN_PROBE("TBdoHttpClient::StartReply");
    const QUrl url = QUrl::fromEncoded(request.url.toUtf8());
    const QString scheme = url.scheme().toLower();
    const bool loopback = IsLoopbackHost(url.host());
    // Secrets travel in the bodies: plain HTTP only where nothing leaves the machine.
    if (!url.isValid() || (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && loopback)))
        throw EAppError(QStringLiteral("Niedozwolony adres BDO: %1. Połączenie bez szyfrowania (http://) jest "
                                       "dozwolone tylko z tym komputerem.")
                            .arg(request.url));

    QNetworkRequest netRequest(url);
    netRequest.setRawHeader("Accept", "application/json");
    netRequest.setRawHeader("Content-Type", "application/json");
    if (!request.bearerToken.isEmpty())
        netRequest.setRawHeader("Authorization", "Bearer " + request.bearerToken.toUtf8());
    netRequest.setHeader(QNetworkRequest::UserAgentHeader, UserAgent());

    if (loopback)
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    else if (m_useCustomProxy)
        m_manager->setProxy(m_customProxy);
    else
        m_manager->setProxy(QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url)).value(0));

    auto pending = std::make_unique<TPendingReply>();
    pending->request = request;
    const QByteArray body = request.body.toUtf8();
    QNetworkReply *reply = nullptr;
    if (request.verb == "GET") {
        reply = m_manager->get(netRequest);
    } else if (request.verb == "POST") {
        // A POST may make a record: read as it goes, never kept for a second
        // send. PUT and DELETE may go twice (BDO takes the same twice alike).
        netRequest.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        netRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *upload = new TOneTimeBody(body);
        reply = m_manager->post(netRequest, upload);
        upload->setParent(reply);
    } else if (request.verb == "PUT") {
        reply = m_manager->put(netRequest, body);
    } else if (request.verb == "DELETE" && body.isEmpty()) {
        reply = m_manager->deleteResource(netRequest);
    } else {
        reply = m_manager->sendCustomRequest(netRequest, request.verb, body);
    }
    pending->reply.reset(reply);

    TPendingReply *state = pending.get();
    QTimer &timer = state->timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, [state] {
        state->timedOut = true;
        state->reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [state] {
        if (state->wait)
            state->wait->Finish();
    });
    // Connecting may take the connect time-out; from the first byte sent the
    // send time-out applies, and after the request the receive time-out
    // between two pieces of the reply. They run while other replies are
    // waited for: a reply started ahead times out as one waited for alone.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this, state](qint64 sent, qint64) {
        if (sent > 0)
            state->timer.start(SendTimeout);
    });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [this, state] { state->timer.start(ReceiveTimeout); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [this, state] { state->timer.start(ReceiveTimeout); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [this, state] { state->timer.start(ReceiveTimeout); });
#if QT_CONFIG(ssl)
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [this, state] { state->timer.start(SendTimeout); });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [state](const QList<QSslError> &errors) {
        for (const QSslError &error : errors) {
            if (error.error() == QSslError::CertificateExpired)
                state->certificateErrors << QStringLiteral(
                    "SSL certificate date that was received from the server is bad. The certificate is expired.");
            else if (error.error() == QSslError::HostNameMismatch)
                state->certificateErrors << QStringLiteral(
                    "SSL certificate common name (host name field) is incorrect.");
            else
                state->certificateErrors << error.errorString();
        }
    });
#endif
    timer.start(ConnectTimeout);
    return pending;
}

TBdoHttpClient::TRawReply TBdoHttpClient::AwaitReply(TPendingReply &pending)
{
    SLOWDOWN_PROBE("TBdoHttpClient::AwaitReply");
    QNetworkReply *reply = pending.reply.get();
    {
        TMainThreadWait wait;
        if (!reply->isFinished()) {
            pending.wait = &wait;
            wait.Run(false);
            pending.wait = nullptr;
        }
    }
    pending.timer.stop();

    if (pending.timedOut)
        throw EBdoConnectionError::Lost(kTimeoutError);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() > 0) {
        TRawReply raw;
        raw.status = status.toInt();
        raw.body = reply->readAll();
        for (const auto &pair : reply->rawHeaderPairs())
            raw.headers.append(pair);
        return raw;
    }
    switch (reply->error()) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        throw EBdoConnectionError::Lost(kTimeoutError);
    case QNetworkReply::ConnectionRefusedError:
        throw EBdoConnectionError::Lost(kCannotConnectError);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
        throw EBdoConnectionError::Lost(kConnectionAbortedError);
    case QNetworkReply::SslHandshakeFailedError:
        throw EAppError(CertificateErrorText(pending.certificateErrors, reply->errorString()));
    default: {
        const int code = int(reply->error());
        throw EBdoConnectionError(code, QStringLiteral("%1 (%2)").arg(reply->errorString()).arg(code));
    }
    }
}
