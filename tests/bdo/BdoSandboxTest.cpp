/*
 * Checks the sandbox server itself, mostly by writing raw HTTP bytes to its port, so that methods,
 * headers, chunking and connection handling can be set exactly. The helpers cut whole answers out
 * of the byte stream by their Content-Length and reduce them to a status and a body. The tests
 * cover refusals, token expiry, connections kept open or closed, and answer delays. The sandbox
 * runs on its own thread, which lets the tests block on sockets while it answers.
 */
#include "BdoRestAuthUnit.h"
#include "BdoSandboxFixture.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>

namespace {

struct TRawAnswer
{
    // Stays 0 when no answer came, so a failed connection or a time-out never equals an expected
    // status.
    int status = 0;
    QByteArray body;
};

// The length of the first whole answer at the start of `bytes`; 0 while it
// has not all arrived.
qsizetype WholeAnswerLength(const QByteArray &bytes)
{
    // The blank line ends the head, and its four bytes count towards the length. With headEnd at
    // 40 and a Content-Length of 10 the answer is whole once 54 bytes are there; until then the
    // result is 0.
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return 0;
    // Lower-casing makes the header name match in whatever case it is sent and leaves positions
    // unchanged, so lengthAt is valid in the original bytes too. An answer without the header
    // counts as having no body.
    const qsizetype lengthAt = bytes.left(headEnd).toLower().indexOf("content-length:");
    // The 15 is the length of "content-length:". The value runs to the next line break, which is
    // the start of the blank line when this header is the last one.
    const qsizetype length =
        lengthAt < 0 ? 0
                     : bytes.mid(lengthAt + 15, bytes.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toLongLong();
    return bytes.size() >= headEnd + 4 + length ? headEnd + 4 + length : 0;
}

TRawAnswer RawAnswerOf(const QByteArray &reply)
{
    TRawAnswer answer;
    // "HTTP/1.1 " takes nine characters, so the three digits of the status start at index 9. Empty
    // input gives 0.
    answer.status = reply.mid(9, 3).toInt();
    answer.body = reply.mid(reply.indexOf("\r\n\r\n") + 4);
    return answer;
}

// Reads `count` whole answers from the socket, in the order they come.
QList<QByteArray> ReadAnswers(QTcpSocket &socket, int count)
{
    QList<QByteArray> answers;
    // Local to the call: bytes read past the last wanted answer are lost on return. Answers that
    // may arrive together therefore have to be asked for in one call.
    QByteArray bytes;
    while (answers.size() < count) {
        // The buffer is searched before waiting, because one read can bring several answers;
        // waiting first could time out with a whole answer already in hand.
        if (const qsizetype length = WholeAnswerLength(bytes)) {
            answers << bytes.left(length);
            bytes.remove(0, length);
            continue;
        }
        // A time-out or a closed connection ends the reading with fewer answers than asked for,
        // which the caller has to notice.
        if (!socket.waitForReadyRead(5000))
            break;
        bytes += socket.readAll();
    }
    return answers;
}

// Sends the bytes as they are and reads the answer; the sandbox runs on its
// own thread, so blocking is fine.
TRawAnswer SendRaw(quint16 port, const QList<QByteArray> &pieces)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    // Flushing after each piece hands the pieces over one by one, so the server can meet a request
    // that is still incomplete.
    for (const QByteArray &piece : pieces) {
        socket.write(piece);
        socket.waitForBytesWritten(5000);
    }
    // value(0) gives an empty array when nothing came, which turns into status 0 instead of an
    // index out of range.
    return RawAnswerOf(ReadAnswers(socket, 1).value(0));
}

// Writes the body as two chunks that use the less common parts of the format: an extension, hex
// sizes in lower and upper case, and a trailer after the closing chunk. A body of 90 bytes split
// at 30 gets the sizes "1e;ext=1" and "3C". The split has to fall strictly inside the body, since
// an empty chunk would end it early.
QByteArray Chunked(const QByteArray &body, qsizetype split)
{
    const QByteArray first = body.left(split);
    const QByteArray second = body.mid(split);
    return QByteArray::number(first.size(), 16) + ";ext=1\r\n" + first + "\r\n" +
           QByteArray::number(second.size(), 16).toUpper() + "\r\n" + second + "\r\n0\r\nX-Trailer: 1\r\n\r\n";
}

class BdoSandboxTest : public TBdoSandboxTest
{
};

} // namespace

TEST_F(BdoSandboxTest, RefusesWhatTheApiRefuses)
{
    TBdoRestAuth auth;
    // A valid token, so that the 401 cases below can fail on the authorization header alone.
    const QByteArray token =
        auth.GenerateEupAccessToken(demo::Eup1, demo::ClientId, demo::ClientSecret)->Value.toUtf8();
    ASSERT_FALSE(token.isEmpty());
    const QByteArray key = "\"clientId\":\"demo-client-id\",\"clientSecret\":\"demo-client-secret\"";
    const QByteArray tokenBody = "{\"eupId\":\"" + demo::Eup1.toUtf8() + "\"," + key + "}";
    // The key is valid whatever page is given, so a 400 can come from the paging alone.
    const auto eupList = [&](const QByteArray &page) {
        return "{\"paginationParameters\":{\"order\":{\"isAscending\":true},\"page\":" + page + "}," + key + "}";
    };
    const QByteArray company = "/api/WasteRegister/v1/Search/getcompanybyid?companyId=" + demo::CompanyId.toUtf8();
    const QByteArray tokenPath = "/api/WasteRegister/v1/Auth/generateEupAccessToken";
    const QByteArray listPath = "/api/WasteRegister/v1/Auth/getEupList";

    struct TCase
    {
        const char *name;
        QByteArray method;
        QByteArray target;
        QByteArray authorization; // empty: none
        QByteArray body;
        bool chunked;
        int status;
    };
    // The page cases sit on both sides of the limits: size 50 passes while 0 and 51 are refused,
    // as is index 0 or none. The scheme name is matched regardless of case and may be followed by
    // more than one blank, but it must be Bearer and a token must follow.
    const TCase cases[] = {
        {"token by GET", "GET", tokenPath, {}, {}, false, 405},
        {"token by PUT", "PUT", tokenPath, {}, tokenBody, false, 405},
        {"search by POST", "POST", company, "Bearer " + token, "{}", false, 405},
        {"health check by POST", "POST", "/api/api/WasteRegister/WasteTransferCard/v1/HealthCheck", {}, {}, false, 405},
        {"page of 50", "POST", listPath, {}, eupList(R"({"index":1,"size":50})"), false, 200},
        {"page of 0", "POST", listPath, {}, eupList(R"({"index":1,"size":0})"), false, 400},
        {"page of 51", "POST", listPath, {}, eupList(R"({"index":1,"size":51})"), false, 400},
        {"page index 0", "POST", listPath, {}, eupList(R"({"index":0,"size":50})"), false, 400},
        {"page without index", "POST", listPath, {}, eupList(R"({"size":50})"), false, 400},
        {"scheme in lower case", "GET", company, "bearer " + token, {}, false, 200},
        {"scheme in capitals, two blanks", "GET", company, "BEARER  " + token, {}, false, 200},
        {"another scheme", "GET", company, "Basic " + token, {}, false, 401},
        {"scheme without token", "GET", company, "Bearer", {}, false, 401},
        {"chunked token request", "POST", tokenPath, {}, tokenBody, true, 200},
        {"chunked page request", "POST", listPath, {}, eupList(R"({"index":1,"size":10})"), true, 200},
    };
    for (const TCase &c : cases) {
        QByteArray head = c.method + ' ' + c.target +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Accept: application/json\r\nContent-Type: application/json\r\n";
        if (!c.authorization.isEmpty())
            head += "Authorization: " + c.authorization + "\r\n";
        QList<QByteArray> pieces;
        if (c.chunked) {
            // With a third of the body in the first chunk, the halfway cut below falls in the data
            // of the second.
            const QByteArray body = Chunked(c.body, c.body.size() / 3);
            // The body arrives in two pieces, cut inside a chunk.
            pieces = {head + "Transfer-Encoding: chunked\r\n\r\n" + body.left(body.size() / 2),
                      body.mid(body.size() / 2)};
        } else {
            pieces = {head + "Content-Length: " + QByteArray::number(c.body.size()) + "\r\n\r\n" + c.body};
        }
        const TRawAnswer answer = SendRaw(sandbox.Port(), pieces);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body.toStdString();
        if (c.chunked && c.status == 200) {
            EXPECT_TRUE(QJsonDocument::fromJson(answer.body).isObject()) << c.name;
        }
    }
}

TEST_F(BdoSandboxTest, TokenReplyIsThePublishedModelAndTokensExpire)
{
    const QByteArray body = "{\"eupId\":\"" + demo::Eup1.toUtf8() +
                            "\",\"clientId\":\"demo-client-id\",\"clientSecret\":\"demo-client-secret\"}";
    // Sent raw rather than through the client, so that the members of the reply can be checked as
    // they are on the wire.
    const auto issue = [&] {
        const TRawAnswer answer =
            SendRaw(sandbox.Port(), {"POST /api/WasteRegister/v1/Auth/generateEupAccessToken HTTP/1.1\r\n"
                                     "Content-Type: application/json\r\nContent-Length: " +
                                     QByteArray::number(body.size()) + "\r\n\r\n" + body});
        EXPECT_EQ(answer.status, 200);
        return QJsonDocument::fromJson(answer.body).object();
    };
    const auto search = [&](const QJsonObject &token) {
        return SendRaw(sandbox.Port(),
                       {"GET /api/WasteRegister/v1/Search/getcompanybyid?companyId=" + demo::CompanyId.toUtf8() +
                        " HTTP/1.1\r\nAuthorization: Bearer " + token[u"accessToken"].toString().toUtf8() + "\r\n\r\n"})
            .status;
    };
    const QJsonObject lasting = issue();
    EXPECT_TRUE(lasting[u"accessToken"].toString().startsWith(QStringLiteral("sandbox-")));
    EXPECT_EQ(lasting[u"tokenType"].toString(), "Bearer");
    EXPECT_EQ(lasting[u"expiresIn"].toInt(), 3600);
    // Together with the three checks above, this rules out additional members.
    EXPECT_EQ(lasting.size(), 3);

    // Affects tokens issued from here on; the one already issued keeps its hour, as the last check
    // shows.
    sandbox.SetTokenLifetime(0);
    const QJsonObject expired = issue();
    // The default of -1 tells a missing member from a real 0.
    EXPECT_EQ(expired[u"expiresIn"].toInt(-1), 0);
    EXPECT_EQ(search(expired), 401);
    EXPECT_EQ(search(lasting), 200);
}

// BDO keeps a connection open for the next request: answers come in the
// order of the requests, a delayed one holding back those behind it, and the
// connection closes after the answer to a request that asks for it.
TEST_F(BdoSandboxTest, ConnectionStaysOpenForTheNextRequestUntilClosedOnRequest)
{
    // Left without the closing blank line so that a case can add headers before ending the head.
    // The second request is refused with 405, which makes a swapped order of answers visible in
    // the statuses.
    const QByteArray health = "GET /api/api/WasteRegister/WasteTransferCard/v1/HealthCheck HTTP/1.1\r\nHost: x\r\n";
    const QByteArray wrongMethod = "GET /api/WasteRegister/v1/Auth/generateEupAccessToken HTTP/1.1\r\n";
    struct TCase
    {
        const char *name;
        QList<QByteArray> writes; // each written at once: several requests in one write
        int delayedMs;            // the first health check answered this late
        QList<int> statuses;
        bool closed;
    };
    // In the case that asks for closing, a second request follows in the same write, yet one
    // status is expected: it must go unanswered. An HTTP/1.0 request closes the connection without
    // asking.
    const TCase cases[] = {
        {"one after the other", {health + "\r\n", wrongMethod + "\r\n", health + "\r\n"}, 0, {200, 405, 200}, false},
        {"two in one write", {health + "\r\n" + wrongMethod + "Content-Length: 0\r\n\r\n"}, 0, {200, 405}, false},
        {"the first delayed", {health + "\r\n" + wrongMethod + "\r\n"}, 300, {200, 405}, false},
        {"close asked for", {health + "Connection: close\r\n\r\n" + health + "\r\n"}, 0, {200}, true},
        {"HTTP/1.0", {"GET /api/api/WasteRegister/WasteTransferCard/v1/HealthCheck HTTP/1.0\r\n\r\n"}, 0, {200}, true},
    };
    for (const TCase &c : cases) {
        sandbox.ClearScripts();
        // The closing cases compare the number of recorded requests below, so the count has to
        // start from nothing.
        sandbox.ClearRequests();
        if (c.delayedMs > 0)
            sandbox.Fault(QStringLiteral("api/WasteRegister/WasteTransferCard/v1/HealthCheck"), TSandboxFault::Delay, 1,
                          c.delayedMs);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, sandbox.Port());
        ASSERT_TRUE(socket.waitForConnected(5000)) << c.name;
        QList<int> statuses;
        for (const QByteArray &write : c.writes) {
            socket.write(write);
            socket.waitForBytesWritten(5000);
            // A single write has to bring all the answers of its case, two for "two in one write";
            // with several writes each brings one. A case with several writes that hold more than
            // one request would not fit this.
            const int expected = c.writes.size() == 1 ? int(c.statuses.size()) : 1;
            for (const QByteArray &answer : ReadAnswers(socket, expected)) {
                statuses << RawAnswerOf(answer).status;
                // The status was appended just above, so the sizes are equal at the last answer:
                // the header must appear there in a closing case and nowhere else.
                EXPECT_EQ(answer.toLower().contains("connection: close"),
                          c.closed && statuses.size() == c.statuses.size())
                    << c.name;
            }
        }
        EXPECT_EQ(statuses, c.statuses) << c.name;
        if (c.closed) {
            socket.waitForDisconnected(5000);
            // The state is checked rather than the result of the wait, which is also false when
            // the socket had already disconnected.
            EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState) << c.name;
            // Nothing after the request that closed the connection was taken.
            EXPECT_EQ(sandbox.Requests().size(), c.statuses.size()) << c.name;
        } else {
            EXPECT_FALSE(socket.waitForDisconnected(100)) << c.name;
        }
    }
}

// BDO's latency for the benchmarks: every reply comes after the delay, and
// the time the sandbox is busy with requests counts once when several are held at
// once, so it is never more than the time that passed; a client that goes
// before its delayed answer does not leave the holding open.
TEST_F(BdoSandboxTest, AnswersComeAfterTheDelayAndHeldTimeCountsOnce)
{
    const QByteArray health = "GET /api/api/WasteRegister/WasteTransferCard/v1/HealthCheck HTTP/1.1\r\nHost: x\r\n\r\n";
    constexpr int delayMs = 200;
    sandbox.SetAnswerDelay(delayMs);
    const auto connected = [&](QTcpSocket &socket) {
        socket.connectToHost(QHostAddress::LocalHost, sandbox.Port());
        return socket.waitForConnected(5000);
    };

    // A client that goes before its answer: the holding ends with it.
    sandbox.ResetAnswerTime();
    {
        QTcpSocket leaving;
        ASSERT_TRUE(connected(leaving));
        leaving.write(health);
        leaving.waitForBytesWritten(5000);
        // Drops the connection at once, well within the 200 ms delay, so the answer has nowhere to
        // go.
        leaving.abort();
    }
    QElapsedTimer waited;
    waited.start();
    // The sandbox notices the loss on its own thread, so the time is polled for up to five
    // seconds.
    while (sandbox.BusyNanoseconds() == 0 && waited.elapsed() < 5000)
        QThread::msleep(5);
    EXPECT_GT(sandbox.BusyNanoseconds(), 0);

    // Clears the time of the departed client, which would otherwise add to that of the pair below.
    sandbox.ResetAnswerTime();
    QElapsedTimer passed;
    // Started before the connections are made, so that this span encloses all the time the sandbox
    // can be busy with the two requests; the upper bound below depends on it.
    passed.start();
    QTcpSocket first, second;
    ASSERT_TRUE(connected(first));
    ASSERT_TRUE(connected(second));
    // Both requests are written before either answer is read, so their delays overlap. Counted
    // separately they would make about 400 ms of busy time, against little more than 200 ms
    // passed.
    for (QTcpSocket *socket : {&first, &second}) {
        socket->write(health);
        socket->waitForBytesWritten(5000);
    }
    for (QTcpSocket *socket : {&first, &second}) {
        const QList<QByteArray> answers = ReadAnswers(*socket, 1);
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(RawAnswerOf(answers.front()).status, 200);
    }
    const qint64 passedNs = passed.nsecsElapsed();
    // 200 ms is 200,000,000 ns. The cast comes before the multiplication, as a delay above 2147 ms
    // would overflow an int.
    EXPECT_GE(passedNs, qint64(delayMs) * 1000000);
    EXPECT_GE(sandbox.BusyNanoseconds(), qint64(delayMs) * 1000000);
    EXPECT_LE(sandbox.BusyNanoseconds(), passedNs);
    sandbox.SetAnswerDelay(0);
}
