/*
 * Runs a local HTTP server on its own thread that answers as the BDO web service does, from
 * accounts, companies and places held in memory. Bytes read from a socket are cut into requests by
 * Parse, each request goes to TBdoSandbox::Answer, and Send writes the reply, at once or after a
 * delay. Answer records the request, applies refusals and scripted faults, and otherwise lets
 * NormalAnswer pick the handler. Test code adds data and scripts from other threads, so that state
 * is shared under one mutex, which Answer holds while handlers run; a handler must therefore not
 * call a function that locks it again. Start has to succeed before the base address is of use.
 */
#include "BdoSandbox.h"
#include "BdoSandboxReplies.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QUuid>

#if defined(__unix__)
#include <pthread.h>
#include <time.h>
#endif

// ================================================================ requests

QString TSandboxRequest::Query(const QString &name) const
{
    // Gives the first parameter with this name, compared without case; a missing parameter and one
    // without a value both come back empty. The name is compared as sent, only the value is
    // percent-decoded.
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return {};
    for (const QByteArray &pair : target.mid(mark + 1).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = eq < 0 ? pair : pair.left(eq);
        if (QString::fromUtf8(key).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Plus signs become blanks before the percent-decoding, so an encoded plus survives:
        // "a%2Bb+c" gives "a+b c". In the other order both would end as blanks.
        value.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return {};
}

// A body that is not JSON, or is JSON but not an object, gives an empty object, so handlers can
// read members without checking. Where the difference matters, BodyIsValidJson has to be asked.
QJsonObject TSandboxRequest::Json() const
{
    return QJsonDocument::fromJson(body).object();
}

// Tests syntax alone: an array passes although Json() gives an empty object for it. An empty body
// does not pass.
bool TSandboxRequest::BodyIsValidJson() const
{
    QJsonParseError error;
    QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError;
}

// ================================================================ the server thread

namespace {

// An unlisted status still gets a word, so that the status line keeps its three parts; clients go
// by the number.
QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The length is not set here: Send counts the body when it writes, so a caller may still change or
// cut the body afterwards.
TSandboxReply JsonReply(const QJsonDocument &document, int status = 200)
{
    TSandboxReply reply;
    reply.status = status;
    reply.body = document.toJson(QJsonDocument::Compact);
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return reply;
}

// The charset is stated because some of the messages are Polish and hold letters outside ASCII.
TSandboxReply TextReply(int status, const QByteArray &text)
{
    TSandboxReply reply;
    reply.status = status;
    reply.body = text;
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")));
    return reply;
}

// The members of one object, in the order given; missing ones as "".
QJsonObject Pick(const QJsonObject &source, const QStringList &keys)
{
    // Only an absent member becomes an empty string; one that is present with the value null is
    // copied as null.
    QJsonObject result;
    for (const QString &key : keys)
        result.insert(key, source.contains(key) ? source.value(key) : QJsonValue(QString()));
    return result;
}

// The form in which the search endpoints give a place. The stored province, district, commune,
// locality and street are left out; EupListItem gives those.
QJsonObject EupSearchObject(const QJsonObject &eup)
{
    return Pick(eup, {QStringLiteral("eupId"), QStringLiteral("companyId"), QStringLiteral("registrationNumber"),
                      QStringLiteral("name"), QStringLiteral("address"), QStringLiteral("buildingNumber"),
                      QStringLiteral("localNumber"), QStringLiteral("postalCode"), QStringLiteral("teryt")});
}

// The form in which the place list gives a place. The address is built as HTML unless the record
// brings its own: the first demo place gives "ul. Zielona 7<br/><b>Kod pocztowy</b>: 00-950
// Warszawa".
QJsonObject EupListItem(const QJsonObject &eup)
{
    QJsonObject item = Pick(eup, {QStringLiteral("eupId"), QStringLiteral("companyId"), QStringLiteral("name"),
                                  QStringLiteral("province"), QStringLiteral("district"), QStringLiteral("commune"),
                                  QStringLiteral("locality"), QStringLiteral("street"),
                                  QStringLiteral("buildingNumber"), QStringLiteral("localNumber")});
    // The same stored number goes out under another name here than in the search objects, so it
    // cannot be taken over by Pick.
    item.insert(QStringLiteral("identificationNumber"), eup.value(QStringLiteral("registrationNumber")).toString());
    const QString html = eup.contains(QStringLiteral("addressHtml"))
                             ? eup.value(QStringLiteral("addressHtml")).toString()
                             : eup.value(QStringLiteral("street")).toString() + QLatin1Char(' ') +
                                   eup.value(QStringLiteral("buildingNumber")).toString() +
                                   QStringLiteral("<br/><b>Kod pocztowy</b>: ") +
                                   eup.value(QStringLiteral("postalCode")).toString() + QLatin1Char(' ') +
                                   eup.value(QStringLiteral("locality")).toString();
    item.insert(QStringLiteral("addressHtml"), html);
    return item;
}

// The one method each endpoint answers; empty for an endpoint the sandbox does not serve.
QByteArray AllowedMethod(const QString &endpoint)
{
    // The comparisons are with lower-case text, so the caller must pass the endpoint in lower
    // case. This path keeps an "api/" because EndpointOf strips only one: the client asks for
    // "/api/api/...".
    if (endpoint == QLatin1String("api/wasteregister/wastetransfercard/v1/healthcheck"))
        return "GET";
    if (endpoint == QLatin1String("wasteregister/v1/auth/geteuplist") ||
        endpoint == QLatin1String("wasteregister/v1/auth/generateeupaccesstoken"))
        return "POST";
    static const QStringList searches = {QStringLiteral("getcompanybyid"), QStringLiteral("geteupbyid"),
                                         QStringLiteral("searchcompany"), QStringLiteral("searcheupsbycompanyid")};
    const QString search = QStringLiteral("wasteregister/v1/search/");
    // The rest of the path must equal one of the names; anything longer is no endpoint here and
    // falls through to the questions below.
    if (endpoint.startsWith(search) && searches.contains(endpoint.mid(search.size())))
        return "GET";
    // Each group of endpoints is asked in turn and the first that knows the path decides. The
    // result may name several methods separated by commas without blanks, as Answer splits it at
    // the comma and compares the parts exactly.
    if (const QByteArray kpok = TBdoSandbox::KpokAllowedMethod(endpoint); !kpok.isEmpty())
        return kpok;
    if (const QByteArray cards = TBdoSandbox::RegisterAllowedMethods(endpoint); !cards.isEmpty())
        return cards;
    if (const QByteArray report = TBdoSandbox::WasteReportAllowedMethods(endpoint); !report.isEmpty())
        return report;
    return TBdoSandbox::KpoAllowedMethod(endpoint);
}

} // namespace

// JsonReply has internal linkage; this wrapper and the next one make the two reply builders
// callable from other source files.
TSandboxReply SandboxJsonReply(const QJsonDocument &document, int status)
{
    return JsonReply(document, status);
}

TSandboxReply SandboxTextReply(int status, const QByteArray &text)
{
    return TextReply(status, text);
}

// Has neither headers nor body; Send leaves out the length for this status.
TSandboxReply SandboxNoContent()
{
    TSandboxReply reply;
    reply.status = 204;
    return reply;
}

// Returns a refusal, or nothing when the page can be served. Both outputs are written before the
// check, so after a refusal they may hold values out of range and must not be used.
std::optional<TSandboxReply> SandboxPageRequest(const QJsonObject &body, int &index, int &size)
{
    const QJsonObject page = body.value(QStringLiteral("paginationParameters"))[QStringLiteral("page")].toObject();
    const QJsonValue indexValue = page.value(QStringLiteral("index"));
    const QJsonValue sizeValue = page.value(QStringLiteral("size"));
    // A number that is not whole, such as 1.5, gives the default 0 and is then refused by the
    // range check. A missing object on the way gives undefined values, which the type check
    // refuses, as it does a number sent as text.
    index = indexValue.toInt(0);
    size = sizeValue.toInt(0);
    // BDO pages hold 1 to 50 items and are counted from 1.
    if (!indexValue.isDouble() || !sizeValue.isDouble() || index < 1 || size < 1 || size > 50)
        return TextReply(400, "Nieprawidłowe parametry stronicowania");
    return std::nullopt;
}

// Needs an index and a size of at least 1, which SandboxPageRequest ensures; a size of 0 would
// divide by zero.
QJsonObject SandboxPageObject(const QList<QJsonObject> &rows, int index, int size,
                              const std::function<QJsonObject(const QJsonObject &)> &item)
{
    const int total = int(rows.size());
    // Rounds up: 23 rows in pages of 10 give (23 + 9) / 10 = 3 pages, and no rows give 0 pages.
    const int pages = (total + size - 1) / size;
    QJsonArray items;
    // Page 3 of those 23 rows runs from 20 to 22. A page past the end starts beyond the total, so
    // it has no items but is still a valid answer with the true totals.
    for (int i = (index - 1) * size; i < qMin(total, index * size); ++i)
        items.append(item(rows[i]));
    return QJsonObject{{QStringLiteral("items"), items},
                       {QStringLiteral("pageSize"), size},
                       {QStringLiteral("pageNumber"), index},
                       {QStringLiteral("totalPagesNumber"), pages},
                       {QStringLiteral("totalResultNumber"), total},
                       {QStringLiteral("hasPreviousPage"), index > 1},
                       {QStringLiteral("hasNextPage"), index < pages}};
}

TSandboxReply SandboxPage(const QList<QJsonObject> &rows, int index, int size,
                          const std::function<QJsonObject(const QJsonObject &)> &item)
{
    return JsonReply(QJsonDocument(SandboxPageObject(rows, index, size, item)));
}

namespace {

// An empty query matches everything, so a search without a query lists all candidates. One key
// containing the text is enough.
bool Matches(const QJsonObject &object, const QStringList &keys, const QString &query)
{
    if (query.isEmpty())
        return true;
    for (const QString &key : keys)
        if (object.value(key).toString().contains(query, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// Lives on the server thread, where its sockets, timers and the busy counter are used, so these
// need no lock. What it shares with the test's thread goes through the sandbox object.
class TSandboxServer : public QObject
{
public:
    explicit TSandboxServer(TBdoSandbox *sandbox) : m_sandbox(sandbox) {}

    // Called on the server thread.
    quint16 Listen(quint16 port)
    {
        // Made here and not in the constructor, which runs on the thread that called Start: the
        // listening socket must belong to the thread whose event loop serves it.
        m_server = new QTcpServer(this);
        // Only connections from this machine are accepted. The result 0 stands for failure; a
        // requested port 0 lets the system choose a free one, which serverPort then tells.
        if (!m_server->listen(QHostAddress::LocalHost, port))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // More than one connection can be pending when the signal is handled, so the loop
            // takes them until none is left.
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                Serve(socket);
        });
        return m_server->serverPort();
    }

private:
    // One connection: requests are answered in order, and the connection
    // stays open for the next one (HTTP/1.1, as BDO does) unless the client
    // asked to close it or the answer is a dropped connection.
    struct TConnection
    {
        // Bytes received but not yet used: part of a request, or several requests sent without
        // waiting for answers.
        QByteArray buffer;
        // A delayed answer is on its way: what follows waits for it.
        bool waiting = false;
        // Set with the last answer and not taken back; input that comes later is thrown away.
        bool closing = false;
    };

    void Serve(QTcpSocket *socket)
    {
        // Shared between the read handler and the timer of a delayed answer, since the timer can
        // outlast the socket and its handlers.
        auto connection = std::make_shared<TConnection>();
        // The socket is a child of the listening server, so without this each finished connection
        // would stay in memory until the server goes.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, connection] {
            // The input is still read, so that it does not pile up in the socket, but no request
            // in it is answered.
            if (connection->closing) {
                socket->readAll();
                return;
            }
            // The sandbox's own time: from the read that completes the request
            // to the reply handed to the socket (a scripted delay not counted).
            QElapsedTimer answering;
            answering.start();
            connection->buffer.append(socket->readAll());
            AnswerWaiting(socket, connection, answering);
        });
    }

    // Answers the whole requests in the buffer, one after the other; the
    // first one's time runs from `answering`.
    void AnswerWaiting(QTcpSocket *socket, const std::shared_ptr<TConnection> &connection, QElapsedTimer answering)
    {
        // Stops at the first incomplete request, at a delayed answer or at the last answer of the
        // connection. Two requests in one read are thus both answered here, the second with its
        // own time.
        for (bool first = true; !connection->waiting && !connection->closing; first = false) {
            if (!first)
                answering.start();
            // A new object for each round, because Parse only adds headers and would otherwise
            // leave those of the previous request in place.
            TSandboxRequest request;
            qsizetype used = 0;
            const TParse parsed = Parse(connection->buffer, request, used);
            if (parsed == TParse::Incomplete)
                return;
            // A bad request leaves the used length at 0 and so removes nothing; that does no harm,
            // as the connection is closing and the buffer is not parsed again.
            connection->buffer.remove(0, used);
            // Must be matched by exactly one EndBusy: in the timer for a delayed answer, directly
            // after Send for the others.
            BeginBusy();
            TSandboxReply reply = parsed == TParse::Bad ? TextReply(400, "Bad Request") : m_sandbox->Answer(request);
            // Control requests get no general delay and their replies are not kept. For the others
            // the general delay is added to the scripted one: 200 ms and 50 ms make 250 ms.
            if (parsed != TParse::Bad && !request.endpoint.startsWith(QLatin1String("sandbox/"), Qt::CaseInsensitive)) {
                reply.delayMs += m_sandbox->m_answerDelayMs.load();
                m_sandbox->KeepReply(reply.body);
            }
            // After a request that cannot be read nothing on the connection can be.
            const bool close = reply.drop || parsed == TParse::Bad || ClosesConnection(request);
            if (close)
                connection->closing = true;
            if (reply.delayMs > 0) {
                // Holds back later requests on this connection, since HTTP/1.1 wants answers in
                // the order of the requests. Other connections go on meanwhile, because the thread
                // does not sleep.
                connection->waiting = true;
                // The server, not the socket, holds the timer: the answer's
                // time ends also when the client closed the connection meanwhile.
                QTimer::singleShot(reply.delayMs, this,
                                   [this, socket = QPointer<QTcpSocket>(socket), connection, reply, close] {
                                       // The guarded pointer is null once the socket has been
                                       // deleted, which can happen during the delay.
                                       if (socket)
                                           Send(socket, reply, close);
                                       // Runs also without a socket; otherwise the count would not
                                       // return to 0 and the busy time would not be added again.
                                       EndBusy();
                                       if (!socket)
                                           return;
                                       connection->waiting = false;
                                       QElapsedTimer next;
                                       next.start();
                                       // Takes up what arrived during the delay: the read handler
                                       // only added it to the buffer. If this was the last answer,
                                       // the loop ends at once.
                                       AnswerWaiting(socket, connection, next);
                                   });
            } else {
                Send(socket, reply, close);
                EndBusy();
            }
            // For a delayed answer this counts only the time up to setting the timer. A read that
            // leaves the request incomplete returned above and adds nothing.
            m_sandbox->m_answerNanoseconds += answering.nsecsElapsed();
        }
    }

    // The wall time while any request is being answered: from the first
    // that starts to the last that ends (a socket closed during a delayed
    // answer counts until then).
    void BeginBusy()
    {
        // Overlapping answers count once: one from 0 to 100 ms and another from 50 to 120 ms add
        // 120 ms, not 170.
        if (m_busy++ == 0)
            m_busySince.start();
    }
    void EndBusy()
    {
        // The sum grows only when the last open answer ends, so a reader in the middle of a busy
        // period does not yet see that period.
        if (--m_busy == 0)
            m_sandbox->m_busyNanoseconds += m_busySince.nsecsElapsed();
    }

    // "Connection: close", or HTTP/1.0 without "Connection: keep-alive".
    static bool ClosesConnection(const TSandboxRequest &request)
    {
        // "close" wins when the header names both. Without the header HTTP/1.1 connections stay
        // open and HTTP/1.0 ones are closed.
        const QByteArray connection = request.Header("connection").toLower();
        if (connection.contains("close"))
            return true;
        return request.version == "HTTP/1.0" && !connection.contains("keep-alive");
    }

    // Incomplete means wait for more bytes and parse again from the start; Bad means the end of
    // the request cannot be found, so the connection has to end.
    enum class TParse { Incomplete, Complete, Bad };

    // Complete once the whole request (headers and body) has arrived.
    // `used`: the length of the request, so that the next one may follow it.
    static TParse Parse(const QByteArray &buffer, TSandboxRequest &request, qsizetype &used)
    {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return TParse::Incomplete;
        // Lines are split at the line feed alone; the carriage return left at their ends goes with
        // the trimming below.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        // value() gives an empty text for a missing part, so a short request line is not Bad here
        // but goes on to Answer, which treats it like any other path.
        request.method = first.value(0);
        request.target = first.value(1);
        request.version = first.value(2).toUpper();
        request.endpoint = TBdoSandbox::EndpointOf(request.target);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Names are stored in lower case, which is how the lookups here ask for them. Only the
            // first colon separates, so "x: a:b" keeps the value "a:b"; a line without a name is
            // skipped.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Decided before the length is looked at: for a chunked body the chunks alone tell where
        // the request ends.
        if (request.headers.value("transfer-encoding").toLower().contains("chunked"))
            return ParseChunks(buffer, headerEnd + 4, request.body, used);
        // Without the header the length is 0 and the request ends with its headers, as for a plain
        // GET.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (length < 0)
            return TParse::Bad;
        // The 4 is the blank line's CR LF CR LF. With the headers ending at 100 and a length of
        // 20, 124 bytes are needed, and the next request starts at 124.
        if (buffer.size() < headerEnd + 4 + length)
            return TParse::Incomplete;
        request.body = buffer.mid(headerEnd + 4, length);
        used = headerEnd + 4 + length;
        return TParse::Complete;
    }

    // A chunked body: hexadecimal sizes (extensions after ";" ignored), each
    // chunk followed by CR LF, a last chunk of size 0 and optional trailers.
    static TParse ParseChunks(const QByteArray &buffer, qsizetype at, QByteArray &body, qsizetype &used)
    {
        // Nothing is remembered between reads: each call starts again at the first chunk, so a
        // body built by an earlier pass would be doubled without this.
        body.clear();
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", at);
            if (lineEnd < 0)
                return TParse::Incomplete;
            QByteArray sizeText = buffer.mid(at, lineEnd - at);
            if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
                sizeText.truncate(semicolon);
            bool ok = false;
            // The size is hexadecimal: "1a;x=1" is cut to "1a" and means 26 bytes. Text that is no
            // number leaves no way to find the next chunk.
            const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return TParse::Bad;
            at = lineEnd + 2;
            if (size == 0) {
                // Trailers up to an empty line.
                for (;;) {
                    const qsizetype end = buffer.indexOf("\r\n", at);
                    if (end < 0)
                        return TParse::Incomplete;
                    // An empty line ends the request. Without trailers it follows the size line
                    // directly, as in "0", CR LF, CR LF; trailers are passed over and not kept.
                    if (end == at) {
                        used = end + 2;
                        return TParse::Complete;
                    }
                    at = end + 2;
                }
            }
            // Waits for the chunk and the CR LF after it, so that the check below does not take a
            // half-arrived ending for a wrong one.
            if (buffer.size() < at + size + 2)
                return TParse::Incomplete;
            // If the line end is not where the size says, the size was wrong and the following
            // bytes cannot be read as a size line.
            if (buffer.mid(at + size, 2) != "\r\n")
                return TParse::Bad;
            body += buffer.mid(at, size);
            at += size + 2;
        }
    }

    static void Send(QTcpSocket *socket, const TSandboxReply &reply, bool close)
    {
        // The client may have gone while the answer was waiting; then there is nobody to write to.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        // Ends the connection at once without a status line, so the client sees a broken
        // connection and not an HTTP error.
        if (reply.drop) {
            socket->abort();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + ReasonPhrase(reply.status) + "\r\n";
        for (const auto &[name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        // A 204 carries no body, so no length either.
        if (reply.status != 204)
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (close)
            head += "Connection: close\r\n";
        socket->write(head + "\r\n" + reply.body);
        // Unlike abort, this closes only after the written bytes have gone out, so the client
        // still gets the whole answer.
        if (close)
            socket->disconnectFromHost();
    }

    // Not owned. It outlives the use made of it here, because the sandbox's destructor waits for
    // the server thread to end.
    TBdoSandbox *m_sandbox;
    QTcpServer *m_server = nullptr;
    // Requests now being answered, over all connections.
    int m_busy = 0;
    QElapsedTimer m_busySince;
};

// ================================================================ the sandbox

TBdoSandbox::TBdoSandbox() = default;

// Waiting for the thread guarantees that no request still uses the members when they are
// destroyed. Delayed answers not yet due are not sent.
TBdoSandbox::~TBdoSandbox()
{
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

// Starts once: a later call ignores its port and only tells whether the first one got a port.
bool TBdoSandbox::Start(quint16 port)
{
    if (m_thread)
        return m_port != 0;
    m_thread = std::make_unique<QThread>();
    // Has no parent, since an object with a parent cannot be moved to another thread. It is
    // deleted through the finished signal connected below.
    m_server = new TSandboxServer(this);
    m_server->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_server, &QObject::deleteLater);
    m_thread->start();
    // The blocking call makes Start return only when the port is known, so the base address can be
    // used right after it. The caller must not be the server thread, which would wait for itself.
    QMetaObject::invokeMethod(
        m_server,
        [this, port] {
            m_port = m_server->Listen(port);
#if defined(__unix__)
            // Asked here because pthread_self must name the server thread, and this code runs on
            // it.
            clockid_t clock{};
            if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
                m_threadClock = int(clock);
                m_threadClockKnown = true;
            }
#endif
        },
        Qt::BlockingQueuedConnection);
    return m_port != 0;
}

// CPU time used by the server thread alone; 2 s and 500000000 ns give 2500. Gives 0 where the
// thread's clock is not known, so also before Start.
double TBdoSandbox::ThreadCpuMilliseconds() const
{
#if defined(__unix__)
    timespec now{};
    if (m_threadClockKnown && clock_gettime(clockid_t(m_threadClock.load()), &now) == 0)
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
#endif
    return 0;
}

QString TBdoSandbox::BaseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// For endpoint names given by test code: "//a///b" becomes "a/b". An "api/" in front is not
// removed, and the case stays, so callers lower it or compare without case.
QString TBdoSandbox::Normalised(const QString &endpoint)
{
    QString path = endpoint;
    while (path.contains(QStringLiteral("//")))
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

// "/api/WasteRegister/v1/x?y=1" gives "WasteRegister/v1/x", with its case kept. Only one "api/"
// goes, and the prefix may also be missing.
QString TBdoSandbox::EndpointOf(const QByteArray &target)
{
    // As sent: a doubled slash stays, so that it is answered as BDO does.
    QString path = QString::fromUtf8(PathOf(target));
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.startsWith(QLatin1String("api/"), Qt::CaseInsensitive))
        path.remove(0, 4);
    return path;
}

QByteArray TBdoSandbox::PathOf(const QByteArray &target)
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

// The place ids are only compared when a request comes, so the places may be added later. An id
// without a place still gets a token but does not show in the place list.
void TBdoSandbox::AddAccount(const QString &clientId, const QString &clientSecret, const QStringList &eupIds)
{
    QMutexLocker lock(&m_mutex);
    m_accounts.append({clientId, clientSecret, eupIds});
}

// Duplicates are not looked for; a lookup by id gives the one added first.
void TBdoSandbox::AddCompany(const QJsonObject &company)
{
    QMutexLocker lock(&m_mutex);
    m_companies.append(company);
}

void TBdoSandbox::AddEup(const QJsonObject &eup)
{
    QMutexLocker lock(&m_mutex);
    m_eups.append(eup);
}

// Adds to what is already held and replaces nothing; missing lists count as empty. Accounts,
// companies and places each go in under a lock of their own, so a request answered meanwhile can
// see part of the state.
void TBdoSandbox::LoadState(const QJsonObject &state)
{
    for (const QJsonValue &account : state.value(QStringLiteral("accounts")).toArray()) {
        QStringList eups;
        for (const QJsonValue &eup : account[QStringLiteral("eupIds")].toArray())
            eups << eup.toString();
        AddAccount(account[QStringLiteral("clientId")].toString(), account[QStringLiteral("clientSecret")].toString(),
                   eups);
    }
    for (const QJsonValue &company : state.value(QStringLiteral("companies")).toArray())
        AddCompany(company.toObject());
    for (const QJsonValue &eup : state.value(QStringLiteral("eups")).toArray())
        AddEup(eup.toObject());
    for (const QJsonValue &card : state.value(QStringLiteral("kpoCards")).toArray())
        AddKpoCard(card.toObject());
    // The kind also makes the key: "keo" reads "keoCards", and so on for the other two.
    for (const QString &kind : {QStringLiteral("keo"), QStringLiteral("keok"), QStringLiteral("kezs")})
        for (const QJsonValue &card : state.value(kind + QStringLiteral("Cards")).toArray())
            AddRegisterCard(kind, card.toObject());
    // Entries of different kinds share one list, so each names its kind itself.
    for (const QJsonValue &entry : state.value(QStringLiteral("registerEntries")).toArray())
        AddRegisterEntry(entry[QStringLiteral("kind")].toString(), entry.toObject());
}

// Only builds the data, in the form LoadState reads; nothing is added here. The account names both
// places by id and both name the company, so these ids must stay the same throughout or the place
// list comes out empty.
QJsonObject TBdoSandbox::DemoState()
{
    const QString &company = BdoSandboxDemo::CompanyId;
    const QString &eup1 = BdoSandboxDemo::Eup1;
    const QString &eup2 = BdoSandboxDemo::Eup2;
    QJsonObject account{{QStringLiteral("clientId"), BdoSandboxDemo::ClientId},
                        {QStringLiteral("clientSecret"), BdoSandboxDemo::ClientSecret},
                        {QStringLiteral("eupIds"), QJsonArray{eup1, eup2}}};
    QJsonObject firm{{QStringLiteral("companyId"), company},
                     {QStringLiteral("registrationNumber"), QStringLiteral("000012345")},
                     {QStringLiteral("name"), QStringLiteral("Przykładowa Firma Odpadowa Sp. z o.o.")},
                     {QStringLiteral("nip"), QStringLiteral("5250000000")},
                     {QStringLiteral("nipEu"), QString()},
                     {QStringLiteral("pesel"), QString()},
                     {QStringLiteral("country"), QStringLiteral("Polska")},
                     {QStringLiteral("address"), QStringLiteral("ul. Zielona")},
                     {QStringLiteral("buildingNumber"), QStringLiteral("7")},
                     {QStringLiteral("localNumber"), QString()},
                     {QStringLiteral("postalCode"), QStringLiteral("00-950")},
                     {QStringLiteral("teryt"), QStringLiteral("1465011")}};
    // The street is stored twice because the search object reads "address" while the list item
    // reads "street".
    const auto place = [&](const QString &id, const QString &name, const QString &street, const QString &code,
                           const QString &locality) {
        return QJsonObject{{QStringLiteral("eupId"), id},
                           {QStringLiteral("companyId"), company},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("registrationNumber"), QStringLiteral("000012345")},
                           {QStringLiteral("address"), street},
                           {QStringLiteral("buildingNumber"), QStringLiteral("7")},
                           {QStringLiteral("localNumber"), QString()},
                           {QStringLiteral("postalCode"), code},
                           {QStringLiteral("teryt"), QStringLiteral("1465011")},
                           {QStringLiteral("province"), QStringLiteral("MAZOWIECKIE")},
                           {QStringLiteral("district"), QStringLiteral("Warszawa")},
                           {QStringLiteral("commune"), QStringLiteral("Warszawa")},
                           {QStringLiteral("locality"), locality},
                           {QStringLiteral("street"), street}};
    };
    return {{QStringLiteral("accounts"), QJsonArray{account}},
            {QStringLiteral("companies"), QJsonArray{firm}},
            {QStringLiteral("eups"),
             QJsonArray{place(eup1, QStringLiteral("Zakład główny"), QStringLiteral("ul. Zielona"),
                              QStringLiteral("00-950"), QStringLiteral("Warszawa")),
                        place(eup2, QStringLiteral("Magazyn odpadów"), QStringLiteral("ul. Składowa"),
                              QStringLiteral("05-800"), QStringLiteral("Pruszków"))}}};
}

// The next request with an old token is refused, and the client has to fetch a new one. The count
// of issued tokens is not touched.
void TBdoSandbox::ExpireTokens()
{
    QMutexLocker lock(&m_mutex);
    m_tokens.clear();
    m_reportTokens.clear();
}

// Holds for tokens issued from now on; earlier ones keep their expiry. With 0 a token has expired
// as soon as it is issued.
void TBdoSandbox::SetTokenLifetime(int seconds)
{
    QMutexLocker lock(&m_mutex);
    m_tokenLifetime = seconds;
}

int TBdoSandbox::TokensIssued() const
{
    QMutexLocker lock(&m_mutex);
    return m_tokensIssued;
}

// Replies for one endpoint queue up: a 500 for 2 times and then a 404 for 1 time give 500, 500,
// 404 and after that normal answers. With 0 or less a reply does not run out, and those behind it
// are not reached.
void TBdoSandbox::Script(const QString &endpoint, const TSandboxReply &reply, int times)
{
    QMutexLocker lock(&m_mutex);
    m_scripts[Normalised(endpoint).toLower()].append({reply, times});
}

void TBdoSandbox::Fault(const QString &endpoint, TSandboxFault fault, int times, int delayMs)
{
    Script(endpoint, FaultReply(fault, delayMs), times);
}

// Removes the actions set by BeforeRequest too, but leaves recorded requests and stored data
// alone.
void TBdoSandbox::ClearScripts()
{
    QMutexLocker lock(&m_mutex);
    m_scripts.clear();
    m_beforeRequests.clear();
}

// Queued and counted like scripted replies, but the action does not replace the answer: it changes
// the data the answer is then made from.
void TBdoSandbox::BeforeRequest(const QString &endpoint, const TRequestAction &action, int times)
{
    QMutexLocker lock(&m_mutex);
    m_beforeRequests[Normalised(endpoint).toLower()].append({action, times});
}

// Makes two kinds of reply: a finished one that stands in for the handler's, and one marked
// normal, for which Answer runs the handler and then delays, cuts or drops its result.
TSandboxReply TBdoSandbox::FaultReply(TSandboxFault fault, int delayMs)
{
    TSandboxReply reply;
    switch (fault) {
    case TSandboxFault::Delay:
        reply.normal = true;
        reply.delayMs = delayMs;
        return reply;
    case TSandboxFault::Http400:
        reply = TextReply(400, "Bad request");
        break;
    case TSandboxFault::Http401:
        reply = TextReply(401, "Unauthorized");
        break;
    case TSandboxFault::Http403:
        reply = TextReply(403, "Forbidden");
        break;
    case TSandboxFault::Http404:
        reply = TextReply(404, "Not found\n");
        break;
    case TSandboxFault::Http429:
        reply = TextReply(429, "Too many requests");
        reply.headers.append(qMakePair(QByteArray("x-rate-limit-remaining"), QByteArray("0")));
        reply.headers.append(qMakePair(QByteArray("x-rate-limit-reset"), QByteArray("1")));
        break;
    case TSandboxFault::Http500:
        reply = TextReply(500, "Internal server error");
        break;
    case TSandboxFault::NotFoundText:
        // The status says success and only the text says otherwise, for clients that go by the
        // status alone.
        reply = TextReply(200, "Not found\n");
        break;
    case TSandboxFault::Malformed:
        reply = JsonReply({});
        // JsonReply supplies the JSON content type; the body is then replaced by text no JSON
        // parser accepts, as a value is missing after the colon.
        reply.body = "{\"items\": [ {\"eupId\": }";
        break;
    case TSandboxFault::Truncated:
        reply.normal = true;
        // Answer cuts the body before Send counts it, so the length header fits: the client gets a
        // complete response with half a document, not a short read.
        reply.truncate = true;
        break;
    case TSandboxFault::Empty:
        reply = TextReply(200, QByteArray());
        break;
    case TSandboxFault::Drop:
        // The handler does not run, so nothing is changed by the request.
        reply.drop = true;
        break;
    case TSandboxFault::LostAfterWrite:
        // The handler does run, so its changes stay, and only then is the connection broken. The
        // client cannot tell this from Drop, where repeating the request is harmless.
        reply.normal = true;
        reply.drop = true;
        break;
    }
    // Applies to every kind, also to a drop: the connection then breaks after the delay.
    reply.delayMs = delayMs;
    return reply;
}

bool TBdoSandbox::FaultFromName(const QString &name, TSandboxFault &fault)
{
    // The names must be in lower case here, because the given name is lowered before the lookup.
    static const QHash<QString, TSandboxFault> kNames = {
        {QStringLiteral("delay"), TSandboxFault::Delay},
        {QStringLiteral("http400"), TSandboxFault::Http400},
        {QStringLiteral("http401"), TSandboxFault::Http401},
        {QStringLiteral("http403"), TSandboxFault::Http403},
        {QStringLiteral("http404"), TSandboxFault::Http404},
        {QStringLiteral("http429"), TSandboxFault::Http429},
        {QStringLiteral("http500"), TSandboxFault::Http500},
        {QStringLiteral("notfoundtext"), TSandboxFault::NotFoundText},
        {QStringLiteral("malformed"), TSandboxFault::Malformed},
        {QStringLiteral("truncated"), TSandboxFault::Truncated},
        {QStringLiteral("empty"), TSandboxFault::Empty},
        {QStringLiteral("drop"), TSandboxFault::Drop},
        {QStringLiteral("lostafterwrite"), TSandboxFault::LostAfterWrite},
    };
    const auto it = kNames.constFind(name.toLower());
    // An unknown name leaves the output as it was; the caller must look at the result first.
    if (it == kNames.constEnd())
        return false;
    fault = *it;
    return true;
}

QList<TSandboxRequest> TBdoSandbox::Requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

// Takes its copy through the other overload, which locks, so it must not be called with the mutex
// held. A request sent with a doubled slash inside its path keeps it and is not found under the
// tidied name.
QList<TSandboxRequest> TBdoSandbox::Requests(const QString &endpoint) const
{
    const QString wanted = Normalised(endpoint);
    QList<TSandboxRequest> result;
    for (const TSandboxRequest &request : Requests())
        if (request.endpoint.compare(wanted, Qt::CaseInsensitive) == 0)
            result << request;
    return result;
}

void TBdoSandbox::ClearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// Empties the list either way, so switching on again starts a new recording.
void TBdoSandbox::KeepReplies(bool keep)
{
    QMutexLocker lock(&m_mutex);
    m_keepReplies = keep;
    m_keptReplies.clear();
}

QList<QByteArray> TBdoSandbox::KeptReplies() const
{
    QMutexLocker lock(&m_mutex);
    return m_keptReplies;
}

// Called by the server after Answer has released the mutex. The body is kept even if the reply is
// then dropped and does not reach the client.
void TBdoSandbox::KeepReply(const QByteArray &body)
{
    QMutexLocker lock(&m_mutex);
    if (m_keepReplies)
        m_keptReplies.append(body);
}

TSandboxReply TBdoSandbox::Answer(const TSandboxRequest &request)
{
    // Comes before the lock, because the control functions take it themselves. Control requests
    // are not recorded either, so they do not show among the client's.
    if (request.endpoint.startsWith(QLatin1String("sandbox/"), Qt::CaseInsensitive))
        return Control(request);
    QMutexLocker lock(&m_mutex);
    // A test's change of what BDO holds comes first, outside the lock: it
    // uses the data functions, which take it.
    if (auto before = m_beforeRequests.find(request.endpoint.toLower());
        before != m_beforeRequests.end() && !before->isEmpty()) {
        // Copied before the entry may be removed, and called without the iterator, since the
        // action may itself change the table once the lock is released.
        const TRequestAction action = before->first().action;
        if (before->first().times > 0 && --before->first().times == 0)
            before->removeFirst();
        lock.unlock();
        action(request);
        lock.relock();
    }
    // Recorded after the action, which therefore does not see its own request in the list, and
    // before the refusals, so requests answered with 404 or 405 are listed as well.
    m_requests.append(request);
    if (Verbose)
        QTextStream(stdout) << request.method << ' ' << request.target << ' ' << request.body << Qt::endl;
    // BDO finds no path with a doubled slash ("api//WasteRegister/..."), and
    // no scripted reply hides that.
    if (PathOf(request.target).contains("//"))
        return TextReply(404, "Not found\n");
    const QString key = request.endpoint.toLower();
    // BDO refuses a wrong method before anything else, so no scripted reply hides it.
    const QByteArray allowed = AllowedMethod(key);
    // An empty list means an unknown endpoint: no method is refused and a script may still answer
    // it. Methods are compared with case.
    if (!allowed.isEmpty() && !allowed.split(',').contains(request.method)) {
        TSandboxReply refusal = TextReply(405, "Method Not Allowed");
        refusal.headers.append(qMakePair(QByteArray("Allow"), allowed));
        return refusal;
    }
    // Comes before the scripts, so a request that ends here uses up none of their counts.
    if (const auto dropped = DroppedByCount(key))
        return *dropped;
    auto script = m_scripts.find(key);
    if (script == m_scripts.end() || script->isEmpty())
        return NormalAnswer(request);
    // A copy, because the entry may be removed on the next lines. The count goes down at once,
    // even if the reply is later lost.
    TSandboxReply reply = script->first().reply;
    if (script->first().times > 0 && --script->first().times == 0)
        script->removeFirst();
    if (reply.normal) {
        // The assignment below overwrites the whole reply, so the script's own settings are put
        // aside first and then laid over the handler's answer.
        const bool truncate = reply.truncate;
        const bool drop = reply.drop;
        const int delay = reply.delayMs;
        reply = NormalAnswer(request);
        reply.delayMs = delay;
        reply.drop = drop;
        // Half, rounded down: 101 bytes leave 50.
        if (truncate)
            reply.body.truncate(reply.body.size() / 2);
    }
    return reply;
}

TSandboxReply TBdoSandbox::Control(const TSandboxRequest &request)
{
    // The 8 is the length of "sandbox/", which Answer has already checked.
    const QString what = request.endpoint.mid(8).toLower();
    if (what == QLatin1String("fault")) {
        const QJsonObject o = request.Json();
        TSandboxFault fault;
        if (!FaultFromName(o.value(QStringLiteral("fault")).toString(), fault))
            return TextReply(400, "unknown fault");
        // Without a count the fault happens once, and without a delay it comes at once. A count of
        // 0 keeps it until the scripts are cleared.
        Fault(o.value(QStringLiteral("endpoint")).toString(), fault, o.value(QStringLiteral("times")).toInt(1),
              o.value(QStringLiteral("delayMs")).toInt(0));
        return TextReply(200, "OK");
    }
    if (what == QLatin1String("requests")) {
        QJsonArray list;
        // Gives the recorded requests in the order they came, and does not clear them.
        for (const TSandboxRequest &r : Requests())
            list.append(QJsonObject{{QStringLiteral("method"), QString::fromLatin1(r.method)},
                                    {QStringLiteral("target"), QString::fromUtf8(r.target)},
                                    {QStringLiteral("body"), QString::fromUtf8(r.body)}});
        return JsonReply(QJsonDocument(list));
    }
    return TextReply(404, "Not found\n");
}

// ---------------------------------------------------------------- normal answers (the mutex is held)

TSandboxReply TBdoSandbox::NormalAnswer(const TSandboxRequest &request)
{
    // The order matters: the general checks come before the handlers, and the handlers for the
    // card and report groups are reached without the token check further down.
    const QString endpoint = request.endpoint.toLower();
    if (endpoint == QLatin1String("api/wasteregister/wastetransfercard/v1/healthcheck"))
        return TextReply(200, "Healthy");
    if (endpoint == QLatin1String("wasteregister/v1/auth/geteuplist"))
        return EupList(request);
    if (endpoint == QLatin1String("wasteregister/v1/auth/generateeupaccesstoken"))
        return AccessToken(request);
    if (IsDictionaryEndpoint(endpoint))
        return DictionaryAnswer(request);
    // Like BDO, no record names a waste code, process or country it does not know.
    if (auto refusal = UnknownIdRefusal(request))
        return *refusal;
    if (endpoint.startsWith(QLatin1String("wasteregister/wastetransfercard/v1/kpo/")) ||
        endpoint.startsWith(QLatin1String("wasteregister/documentservice/v1/")))
        return KpoAnswer(request);
    if (endpoint.startsWith(QLatin1String("wasteregister/wastetransfercard/v1/kpok/")))
        return KpokAnswer(request);
    if (!RegisterAllowedMethods(endpoint).isEmpty())
        return RegisterAnswer(request);
    if (!WasteReportAllowedMethods(endpoint).isEmpty())
        return WasteReportAnswer(request);
    // Unknown paths are answered before the token is looked at, so they give 404 and not 401
    // without one.
    if (!endpoint.startsWith(QLatin1String("wasteregister/v1/search/")))
        return TextReply(404, "Not found\n");
    // Guards the search endpoints only; the list and token endpoints above identify the client by
    // the account in the body instead.
    if (!Authorised(request))
        return TextReply(401, "Unauthorized");
    if (endpoint.endsWith(QLatin1String("/getcompanybyid")))
        return CompanyById(request);
    if (endpoint.endsWith(QLatin1String("/geteupbyid")))
        return EupById(request);
    if (endpoint.endsWith(QLatin1String("/searchcompany")))
        return SearchCompanies(request);
    if (endpoint.endsWith(QLatin1String("/searcheupsbycompanyid")))
        return SearchEups(request);
    return TextReply(404, "Not found\n");
}

// The pointer leads into the account list, so it holds only while the mutex is held and no account
// is added. Both texts must match with case.
const TBdoSandbox::TAccount *TBdoSandbox::FindAccount(const QString &clientId, const QString &clientSecret) const
{
    for (const TAccount &account : m_accounts)
        if (account.clientId == clientId && account.clientSecret == clientSecret)
            return &account;
    return nullptr;
}

// Nothing returned means the account is set and not null. Unreadable JSON gives 400 before the
// credentials are tried, unknown credentials give 401.
std::optional<TSandboxReply> TBdoSandbox::CheckAccount(const TSandboxRequest &request, const TAccount *&account) const
{
    if (!request.BodyIsValidJson())
        return TextReply(400, "Nieprawidłowy format danych");
    const QJsonObject body = request.Json();
    account = FindAccount(body.value(QStringLiteral("clientId")).toString(),
                          body.value(QStringLiteral("clientSecret")).toString());
    if (!account)
        return TextReply(401, "Nieprawidłowy identyfikator lub klucz klienta");
    return std::nullopt;
}

bool TBdoSandbox::Authorised(const TSandboxRequest &request) const
{
    // "Bearer" is an authentication scheme, which HTTP compares without case.
    const QByteArray header = request.Header("authorization").trimmed();
    const qsizetype blank = header.indexOf(' ');
    if (blank < 0 || header.left(blank).compare("Bearer", Qt::CaseInsensitive) != 0)
        return false;
    // The part after the first blank is the token, trimmed, so extra blanks do no harm.
    const auto token = m_tokens.constFind(QString::fromUtf8(header.mid(blank + 1).trimmed()));
    // At its expiry time a token no longer counts. Expired ones stay in the table and are told
    // apart here by the time alone.
    return token != m_tokens.constEnd() && QDateTime::currentDateTimeUtc() < token->expires;
}

TSandboxReply TBdoSandbox::EupList(const TSandboxRequest &request)
{
    const QJsonObject body = request.Json();
    const TAccount *account = nullptr;
    if (const auto refusal = CheckAccount(request, account))
        return *refusal;
    // Follows the account check, so wrong credentials give 401 even when the paging is wrong too.
    int index = 0;
    int size = 0;
    if (const auto refusal = SandboxPageRequest(body, index, size))
        return *refusal;
    QList<QJsonObject> places;
    // Walks the places and not the account's ids, so the order is that in which places were added
    // and the pages stay stable.
    for (const QJsonObject &eup : m_eups)
        if (account->eupIds.contains(eup.value(QStringLiteral("eupId")).toString()))
            places << eup;
    return SandboxPage(places, index, size, EupListItem);
}

TSandboxReply TBdoSandbox::AccessToken(const TSandboxRequest &request)
{
    const QJsonObject body = request.Json();
    const TAccount *account = nullptr;
    if (const auto refusal = CheckAccount(request, account))
        return *refusal;
    const QString eupId = body.value(QStringLiteral("eupId")).toString();
    // Any place the account does not name, a missing id included, is refused with 400 and not 401:
    // the credentials themselves were right.
    if (!account->eupIds.contains(eupId))
        return TextReply(400, "Brak uprawnień do miejsca prowadzenia działalności");
    const QString token = QStringLiteral("sandbox-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The expiry is fixed at issue. Earlier tokens for the same place stay valid, since each token
    // is its own key.
    m_tokens.insert(token, {eupId, QDateTime::currentDateTimeUtc().addSecs(m_tokenLifetime)});
    ++m_tokensIssued;
    // The API's published token model.
    return JsonReply(QJsonDocument(QJsonObject{{QStringLiteral("accessToken"), token},
                                               {QStringLiteral("tokenType"), QStringLiteral("Bearer")},
                                               {QStringLiteral("expiresIn"), m_tokenLifetime}}));
}

// Gives the company with every member it was added with, not a selection. An unknown id gives 404
// here, while EupById gives an empty 200.
TSandboxReply TBdoSandbox::CompanyById(const TSandboxRequest &request) const
{
    const QString id = request.Query(QStringLiteral("companyId"));
    for (const QJsonObject &company : m_companies)
        if (company.value(QStringLiteral("companyId")).toString() == id)
            return JsonReply(QJsonDocument(company));
    return TextReply(404, "Not found\n");
}

TSandboxReply TBdoSandbox::EupById(const TSandboxRequest &request) const
{
    const QString id = request.Query(QStringLiteral("eupId"));
    for (const QJsonObject &eup : m_eups)
        if (eup.value(QStringLiteral("eupId")).toString() == id)
            return JsonReply(QJsonDocument(EupSearchObject(eup)));
    // BDO answers an id it does not know with nothing.
    return TextReply(200, QByteArray());
}

// Gives all hits in one plain array without pages. In the demo data "525" finds the company by its
// nip.
TSandboxReply TBdoSandbox::SearchCompanies(const TSandboxRequest &request) const
{
    const QString query = request.Query(QStringLiteral("query"));
    QJsonArray list;
    for (const QJsonObject &company : m_companies)
        if (Matches(company, {QStringLiteral("name"), QStringLiteral("nip"), QStringLiteral("registrationNumber")},
                    query))
            list.append(company);
    return JsonReply(QJsonDocument(list));
}

// The company id must match exactly; the query then narrows the places by name or address, and an
// empty one lists all places of that company.
TSandboxReply TBdoSandbox::SearchEups(const TSandboxRequest &request) const
{
    const QString query = request.Query(QStringLiteral("query"));
    const QString companyId = request.Query(QStringLiteral("companyId"));
    QJsonArray list;
    for (const QJsonObject &eup : m_eups)
        if (eup.value(QStringLiteral("companyId")).toString() == companyId &&
            Matches(eup, {QStringLiteral("name"), QStringLiteral("address")}, query))
            list.append(EupSearchObject(eup));
    return JsonReply(QJsonDocument(list));
}
