/*
 * Runs the BDO REST classes against a scripted sandbox on this machine and judges each call by
 * four traces: the response's status, its message, the requests the sandbox recorded and the lines
 * written to the log. A test queues replies or faults for an endpoint, makes the call, then reads
 * those traces. Sandbox scripts, recorded requests and the log outlive a single call, so loops
 * over rows clear the first two where a count or a lasting fault matters and compare the log with
 * care. Tests of plain functions, such as masking, query encoding and reading a reset time, use no
 * sandbox at all.
 */
#include "BdoRestAuthUnit.h"
#include "BdoRestSearchUnit.h"
#include "BdoSandboxFixture.h"
#include "MainThreadPump.h"

#include <QTcpServer>
#include <QTimer>

namespace {

// Written without the leading "api/", which ApiUrl adds. The sandbox finds scripts and recorded
// requests by this path alone, although the requests themselves carry a "?query=" part.
const QString kSearchCompany = QStringLiteral("WasteRegister/v1/Search/searchcompany");

class BdoTransportTest : public TBdoSandboxTest
{
protected:
    // A token the sandbox accepts.
    QString Token()
    {
        // Only a reply the sandbox makes by itself needs a real token; tests whose replies are all
        // scripted get by with "t".
        TBdoRestAuth auth;
        return auth.GenerateEupAccessToken(demo::Eup1, demo::ClientId, demo::ClientSecret)->Value;
    }
};

TSandboxReply Reply(int status, const QByteArray &body)
{
    TSandboxReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// BDO's rate limit, and the time it asks to wait.
TSandboxReply RateLimitReply(const QByteArray &reset)
{
    // The client logs these two headers after the status, so a reset of "0" shows up as "HTTP 429
    // 0 0". The reset also decides how long the client waits before it resends.
    TSandboxReply reply = Reply(429, "Too many requests");
    reply.headers = {{"x-rate-limit-remaining", "0"}, {"x-rate-limit-reset", reset}};
    return reply;
}

} // namespace

TEST(BdoRestBase, PathsHaveExactlyOneSlashBetweenTheirParts)
{
    // The address ends in a slash on purpose: joined carelessly with "/api/", it would give the
    // doubled slash that the rows below rule out.
    CreateSettings().BdoApiAddress = QStringLiteral("https://bdo.example/");
    TBdoRestBase rest;
    // Slashes are tidied only before the question mark. In the third row "a//b/" becomes "a/b",
    // while the query "q=1//2&r=/" must arrive unchanged, since there a slash is data.
    const std::pair<const char *, const char *> urls[] = {
        {"WasteRegister/v1/Auth/getEupList", "https://bdo.example/api/WasteRegister/v1/Auth/getEupList"},
        // BDO answers a doubled slash with 404.
        {"/WasteRegister/WasteTransferCard/v1/Kpo/x",
         "https://bdo.example/api/WasteRegister/WasteTransferCard/v1/Kpo/x"},
        {"a//b/?q=1//2&r=/", "https://bdo.example/api/a/b?q=1//2&r=/"},
        // The health check's path names "api" itself.
        {"api/WasteRegister/WasteTransferCard/v1/HealthCheck",
         "https://bdo.example/api/api/WasteRegister/WasteTransferCard/v1/HealthCheck"},
    };
    for (const auto &[path, url] : urls)
        EXPECT_EQ(rest.ApiUrl(QString::fromLatin1(path)), QString::fromLatin1(url)) << path;
    // An empty part adds no slash of its own, and slashes at the ends of neighbouring parts merge,
    // so three parts give a path with one slash before "card" and none at the end.
    EXPECT_EQ(BdoApiPath({u"WasteRegister/WasteTransferCard/v1/Kpo/", u"", u"/card/"}),
              QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpo/card"));
}

TEST(BdoHttpClient, PlainHttpIsRefusedForOtherMachines)
{
    TBdoHttpClient client;
    // The first two are refused because plain HTTP would leave this machine. The third names this
    // machine but is refused for its scheme, so a loopback host alone is not enough.
    for (const char *url : {"http://bdo.example.com/api/x", "http://10.1.2.3:8080/api/x", "ftp://127.0.0.1/x"}) {
        TBdoHttpRequest request;
        request.url = QString::fromLatin1(url);
        EXPECT_THROW(client.Execute(request), EAppError) << url;
    }
    for (const char *host : {"127.0.0.1", "127.5.0.1", "::1", "localhost", "LOCALHOST"})
        EXPECT_TRUE(IsLoopbackHost(QString::fromLatin1(host))) << host;
    // The host must match as a whole: "localhost.example.com" merely begins with the right word
    // and belongs to another machine.
    for (const char *host : {"10.0.0.1", "bdo.example", "localhost.example.com", ""})
        EXPECT_FALSE(IsLoopbackHost(QString::fromLatin1(host))) << host;
}

TEST(BdoRestSearch, PlaceQueryIsFormEncodedWithLowerCaseEscapes)
{
    // The letter "ł" is the UTF-8 bytes C5 82 and so becomes "%c5%82". A space turns into "+", the
    // quote and "&" are escaped, "~" becomes "%7e", and the rest of the punctuation here stays as
    // it is.
    EXPECT_EQ(FormEncodeQuery(QStringLiteral("Zakład \"A\" & B!$'()*-.@_~")), "Zak%c5%82ad+%22A%22+%26+B!$'()*-.@_%7e");
}

TEST(BdoHttpClient, SecretsAndTokensAreMaskedForTheLog)
{
    // Only the value that follows a secret's name is masked. An escaped quote does not end that
    // value, so the tail of s3cr\"et cannot leak, and "clientSecret" standing as a value itself is
    // left alone. The client id stays readable.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"eupId":"e","clientId":"id","clientSecret":"s3cr\"et"})",
         R"({"eupId":"e","clientId":"id","clientSecret":"***"})"},
        {R"({"AccessToken": "abc.def"})", R"({"AccessToken": "***"})"},
        {"Authorization=Bearer abc.def", "Authorization=Bearer ***"},
        {R"({"name":"clientSecret"})", R"({"name":"clientSecret"})"},
        // A reply cut short: no closing quote, the value is masked to the end.
        {R"(API limit: 0 1 {"accessToken":"abc.de)", R"(API limit: 0 1 {"accessToken":"***)"},
        {R"({"accessToken": "abc\)", R"({"accessToken": "***)"},
        {R"({"clientSecret":"s3\"cr)", R"({"clientSecret":"***)"},
    };
    for (const auto &[text, masked] : cases)
        EXPECT_EQ(RedactBdoSecrets(QString::fromLatin1(text)), QString::fromLatin1(masked)) << text;
}

TEST_F(BdoTransportTest, AddressAndFallbackAccountComeFromTheSettingsFile)
{
    // The proxy is not used for this machine, so the sandbox is still reached.
    folder.WriteFile(QStringLiteral("tavorin.ini"),
                     QStringLiteral("[Proxy]\r\nUseCustomProxy=1\r\nCustomProxyUrl=http://10.255.255.1:9\r\n"
                                    "[BDO]\r\nBdoApiAddress=%1/\r\n")
                         .arg(sandbox.BaseAddress())
                         .toLatin1());
    TSettings &settings = CreateSettings();
    // The folder has to be set before LoadSettings, which looks there for the tavorin.ini written
    // above.
    settings.DataFolder = folder.Path();
    settings.LoadSettings();
    EXPECT_EQ(settings.BdoFallbackEupId, "");
    EXPECT_EQ(settings.BdoFallbackClientId, "");
    EXPECT_EQ(settings.BdoFallbackClientSecret, "");

    TBdoRestBase rest;
    // The file gives the address with a slash at its end, yet the URL has just one before "api".
    EXPECT_EQ(rest.ApiUrl(QStringLiteral("x")), sandbox.BaseAddress() + QStringLiteral("/api/x"));
    EXPECT_TRUE(rest.CheckApiHealth());
    EXPECT_EQ(sandbox.Requests().size(), 1);

    // New settings, for which the test sets no data folder, fall back to the built-in address;
    // nothing read from the file above may linger.
    CreateSettings().LoadSettings();
    EXPECT_EQ(Settings().BdoApiAddress, "https://rejestr-bdo.mos.gov.pl");
}

TEST_F(BdoTransportTest, EveryFaultGivesItsResponseCode)
{
    struct TCase
    {
        TSandboxFault fault;
        // How many requests meet the fault; -1 keeps it in force until ClearScripts.
        int times;
        quint8 status;
        const char *message;
        int requests; // -1: the network layer may resend a dropped GET itself
    };
    // Codes 3 to 6 each stand for one HTTP status, 2 for a timeout, and 7 for what has no code of
    // its own, a lost connection included. The message is the status followed by the reply's text
    // untrimmed, hence the line break kept in the 404 row.
    const TCase cases[] = {
        {TSandboxFault::Http400, 1, 3, "400 Bad request", 1},
        {TSandboxFault::Http401, 1, 6, "401 Unauthorized", 1},
        {TSandboxFault::Http403, 1, 4, "403 Forbidden", 1},
        {TSandboxFault::Http404, 1, 5, "404 Not found\n", 1},
        {TSandboxFault::Http500, 1, 7, "500 Internal server error", 1},
        {TSandboxFault::Drop, -1, 7, "-1 12030 (-1)", -1},
        {TSandboxFault::Delay, 1, 2, "Przekroczono czas oczekiwania na odpowiedź BDO.", 1},
    };
    TBdoRestSearch rest;
    // The shortened timeouts must stay below the 1000 ms of the Delay row, or that row would get
    // an ordinary answer instead of status 2.
    QuickTimeouts(rest);
    for (const TCase &c : cases) {
        sandbox.ClearRequests();
        sandbox.Fault(kSearchCompany, c.fault, c.times, c.fault == TSandboxFault::Delay ? 1000 : 0);
        const auto response = rest.SearchCompany(QStringLiteral("x"), QStringLiteral("t"));
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(response->Status, c.status) << c.message;
        EXPECT_EQ(response->Message, message);
        EXPECT_TRUE(response->Companies.empty());
        if (c.requests >= 0) {
            EXPECT_EQ(sandbox.Requests(kSearchCompany).size(), c.requests) << c.message;
        }
        // The Drop row's fault has no end, so without this it would still be answering when the
        // Delay row runs.
        sandbox.ClearScripts();
        // On a timeout the user reads a Polish sentence while the log keeps the raw error numbers;
        // for the other rows both texts are the same.
        const QString logged = c.fault == TSandboxFault::Delay ? QStringLiteral("Error:-1 12002 (-1)")
                                                               : QStringLiteral("Error:") + message;
        EXPECT_TRUE(Log().contains(QStringLiteral(": ") + logged)) << c.message;
    }
}

TEST_F(BdoTransportTest, OtherStatusesAndTheMassMessage)
{
    // This text replaces the message whatever the HTTP status, but the response code still follows
    // the status: 3 for 400 and 7 for 500.
    const QByteArray mass = "{\"errors\":[\"Nieprawidłowa masa, maksymalnie 4 miejsca po przecinku i 9 przed\"]}";
    struct TCase
    {
        int httpStatus;
        QByteArray body;
        quint8 status;
        QString message;
    };
    const TCase cases[] = {
        {400, mass, 3, QStringLiteral("Niepoprawna liczba w BDO - należy podać inną masę")},
        {500, mass, 7, QStringLiteral("Niepoprawna liczba w BDO - należy podać inną masę")},
        {402, "Payment Required", 7, QStringLiteral("402 Payment Required")},
    };
    TBdoRestSearch rest;
    for (const TCase &c : cases) {
        sandbox.Script(kSearchCompany, Reply(c.httpStatus, c.body));
        const auto response = rest.SearchCompany(QStringLiteral("x"), QStringLiteral("t"));
        EXPECT_EQ(response->Status, c.status) << c.httpStatus;
        EXPECT_EQ(response->Message, c.message) << c.httpStatus;
    }
    EXPECT_TRUE(LogMessages().contains(QStringLiteral("Error:402 Payment Required")));
}

TEST_F(BdoTransportTest, RefusedConnectionIsALostConnection)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Read before close, because a server that no longer listens reports port 0. Closing frees the
    // port the system picked, so the connection below finds nobody there and is refused.
    const quint16 port = probe.serverPort();
    probe.close();
    Settings().BdoApiAddress = QStringLiteral("http://127.0.0.1:%1").arg(port);
    TBdoRestSearch rest;
    const auto response = rest.SearchCompany(QStringLiteral("x"), QStringLiteral("t"));
    EXPECT_EQ(response->Status, 7);
    // The code 7 is shared with a dropped connection; only the number in the message, 12029 here
    // against 12030 there, tells the two apart.
    EXPECT_EQ(response->Message, "-1 12029 (-1)");
}

TEST_F(BdoTransportTest, RateLimitIsResentAndLoggedWithoutTheToken)
{
    // The last of the four requests is answered by the sandbox itself, not by a script, so it
    // needs a token that is really accepted.
    const QString token = Token();
    Settings().LogBdoLimit = true;
    TBdoRestSearch rest;
    QuickTimeouts(rest);
    // Scripts are used up in order: two 429 replies, then one "Not found" text that the client
    // also takes for a rate limit, then the sandbox's own answer. That makes the four requests
    // counted below.
    sandbox.Script(kSearchCompany, RateLimitReply("0"), 2);
    sandbox.Fault(kSearchCompany, TSandboxFault::NotFoundText, 1);

    const auto response = rest.SearchCompany(QStringLiteral("Przykładowa"), token);
    EXPECT_EQ(response->Status, 1);
    ASSERT_EQ(response->Companies.size(), 1u);
    const auto requests = sandbox.Requests(kSearchCompany);
    ASSERT_EQ(requests.size(), 4);
    // A resend must repeat the same target; encoding the query a second time, for instance, would
    // turn each "%" into "%25".
    for (const TSandboxRequest &request : requests)
        EXPECT_EQ(request.target, requests[0].target);

    const QStringList log = LogMessages();
    EXPECT_EQ(log.count(QStringLiteral("HTTP 429 0 0")), 2);
    EXPECT_EQ(log.count(QStringLiteral("API 123")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Authorization=Bearer ***")));
    EXPECT_TRUE(log.contains(QStringLiteral("API limit: 0 0 Too many requests")));
    // Searches the whole log, not single lines, so the token may not turn up inside a longer
    // message either.
    EXPECT_FALSE(Log().contains(token));
}

TEST_F(BdoTransportTest, LimitLinesOnlyWithTheSetting)
{
    // The order matters: the log keeps growing, so with true first its limit line would still be
    // there when the false round checks that none was written.
    for (const bool logLimits : {false, true}) {
        Settings().LogBdoLimit = logLimits;
        TBdoRestSearch rest;
        sandbox.Script(kSearchCompany, Reply(200, "[]"));
        EXPECT_EQ(rest.SearchCompany(QStringLiteral("x"), QStringLiteral("t"))->Status, 1);
        const QStringList log = LogMessages();
        // The three spaces come from the two limit values, both empty because this reply has no
        // such headers: a space before each and one before the body.
        EXPECT_EQ(log.contains(QStringLiteral("API limit:   []")), logLimits);
        EXPECT_TRUE(log.contains(QStringLiteral("API: WasteRegister/v1/Search/searchcompany?query=; REQUEST: x")));
        EXPECT_TRUE(log.contains(QStringLiteral("RESPONSE: []")));
    }
}

// The wait is the one BDO asks for, as long as the request's patience
// lasts; then, and when BDO asks for longer than that, the request fails with
// a Polish text saying so and when to try again.
TEST_F(BdoTransportTest, RateLimitWaitsAsBdoSaysWithinItsPatience)
{
    const QString prefix = QStringLiteral("BDO ogranicza liczbę zapytań z tego konta i chwilowo ich nie przyjmuje. ");
    const struct
    {
        const char *name;
        TSandboxReply reply;
        // Counts the first request too, so the number of waits is one less.
        int requests;
        QString wait;     // the log line of each wait
        QString tryAgain; // the end of the message
    } cases[] = {
        // 2.5 s of patience: two waits of a second, the third not begun.
        {"429 for good", TBdoSandbox::FaultReply(TSandboxFault::Http429), 3,
         QStringLiteral("Limit zapytań BDO: ponowienie za 1000 ms"),
         QStringLiteral("Należy spróbować ponownie po godzinie ")},
        // Longer than the patience: not waited for at all.
        {"a minute", RateLimitReply("60"), 1, QString(), QStringLiteral("Należy spróbować ponownie po godzinie ")},
        // Without a time: the short wait, up to the cap of resends (3 here).
        {"Not found text", TBdoSandbox::FaultReply(TSandboxFault::NotFoundText), 4,
         QStringLiteral("Limit zapytań BDO: ponowienie za 200 ms"),
         QStringLiteral("Należy spróbować ponownie za kilka minut.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.ClearScripts();
        sandbox.ClearRequests();
        // The reply is repeated for as long as the row runs, so it is the client that has to give
        // up.
        sandbox.Script(kSearchCompany, c.reply, -1);
        TBdoRestSearch rest;
        // Each limit ends a different row. Waits of 1000 ms reach 2000 after two, and a third
        // would pass 2500, before the cap of three resends matters. Waits of 200 ms add up to just
        // 600 after three, so there the cap ends it.
        rest.Client().RateLimitPatience = 2500;
        rest.Client().RateLimitMaxResends = 3;
        const QStringList logBefore = LogMessages();
        const auto response = rest.SearchCompany(QStringLiteral("x"), QStringLiteral("t"));
        EXPECT_EQ(response->Status, 7);
        // Only the beginning is compared, because in two rows a time of day follows that depends
        // on when the test runs.
        EXPECT_TRUE(response->Message.startsWith(prefix + c.tryAgain)) << response->Message.toStdString();
        EXPECT_EQ(sandbox.Requests(kSearchCompany).size(), c.requests);
        // The log still holds the waits of earlier rows, so only the lines added since logBefore
        // are looked at.
        const QStringList waits = LogMessages().mid(logBefore.size()).filter(QStringLiteral("Limit zapytań BDO"));
        // The list holds the same line once for each wait. With a single request it is empty,
        // which is why the row of a minute can leave its wait line blank.
        EXPECT_EQ(waits, QStringList(c.requests - 1, c.wait));
    }
}

TEST(BdoHttpClient, RateLimitResetIsReadAsSecondsOrAsAMoment)
{
    // A fixed moment is passed in as the present, so times written as dates give the same result
    // on every run.
    const QDateTime now(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    const struct
    {
        QByteArray value;
        // No value means the header could not be read as a time, which differs from 0, meaning a
        // resend at once. Negative seconds and moments already past give 0. A number as large as
        // the present Unix time is taken as a moment, so now plus 30 gives 30000 and not decades.
        std::optional<qint64> ms;
    } cases[] = {
        {"1", 1000},
        {" 0.25 ", 250},
        {"0", 0},
        {"-5", 0},
        {QByteArray::number(now.toSecsSinceEpoch() + 30), 30000},
        {"2026-03-02T10:00:45Z", 45000},
        {"2026-03-02T10:00:00.5000000Z", 500},
        {"Mon, 02 Mar 2026 10:01:00 GMT", 60000},
        {"2026-03-02T09:00:00Z", 0},
        {"", std::nullopt},
        {"jutro", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BdoRateLimitResetMs(c.value, now), c.ms) << c.value.constData();
}

TEST_F(BdoTransportTest, StopRequestEndsTheRateLimitResend)
{
    TBdoRestSearch rest;
    rest.Client().RateLimitWait = 60000;
    // The patience is long enough not to end the call by itself; the stop must do that. The
    // sandbox's 429 asks for a second, so a stop after 50 ms falls within the first wait.
    rest.Client().RateLimitPatience = 120000;
    sandbox.Fault(kSearchCompany, TSandboxFault::Http429, -1);
    TLongRun run;
    // The timer can fire only because the client handles events while it waits; no second thread
    // is involved.
    QTimer::singleShot(50, [] { TMainThreadPump::RequestStop(); });
    const auto response = rest.SearchCompany(QStringLiteral("x"), QStringLiteral("t"));
    EXPECT_EQ(response->Status, 7);
    // Stopped, not refused for good.
    EXPECT_EQ(response->Message, QStringLiteral("429 Too many requests"));
    EXPECT_EQ(sandbox.Requests(kSearchCompany).size(), 1);
}

TEST_F(BdoTransportTest, ReplyTextLosesTheStrayCharacter)
{
    // The four bytes after "Firma " are one UTF-8 character above U+FFFF, which a QString holds as
    // two units. Both have to go, while the space before them and the Polish letters after them
    // stay.
    sandbox.Script(kSearchCompany,
                   Reply(200, "[{\"companyId\":\"c\",\"registrationNumber\":\"1\",\"name\":\"Firma \xF0\x9F\x9F\xA0"
                              "Łódź\",\"nip\":\"\",\"nipEu\":\"\",\"pesel\":\"\",\"country\":\"\",\"address\":\"\","
                              "\"buildingNumber\":\"\",\"localNumber\":\"\",\"postalCode\":\"\",\"teryt\":\"\"}]"));
    TBdoRestSearch rest;
    const auto response = rest.SearchCompany(QStringLiteral("x"), QStringLiteral("t"));
    ASSERT_EQ(response->Companies.size(), 1u);
    EXPECT_EQ(response->Companies[0]->name, "Firma Łódź");
}

TEST_F(BdoTransportTest, RepliesThatCannotBeReadAreFailuresWithTheirReason)
{
    const QString token = Token();
    const QString company = QStringLiteral("WasteRegister/v1/Search/getcompanybyid");
    // The smallest object these tests read successfully. One row takes "teryt" out of it to show
    // that a missing member is reported by name, though its value here is blank.
    const QByteArray complete = R"({"companyId":"c","registrationNumber":"1","name":"Firma","nip":"","nipEu":"",)"
                                R"("pesel":"","country":"","address":"","buildingNumber":"","localNumber":"",)"
                                R"("postalCode":"","teryt":""})";
    struct TCase
    {
        const char *name;
        TSandboxReply reply;
        QString message;
    };
    // The parser's English text goes to the log only.
    const TCase cases[] = {
        // The sandbox's malformed body never closes its list and object.
        {"malformed", TBdoSandbox::FaultReply(TSandboxFault::Malformed),
         QStringLiteral("Nieprawidłowa odpowiedź BDO: odpowiedź jest niepełna (została ucięta).")},
        {"a value missing", Reply(200, R"({"companyId": })"),
         QStringLiteral("Nieprawidłowa odpowiedź BDO: odpowiedź nie jest poprawnym dokumentem JSON.")},
        {"truncated", TBdoSandbox::FaultReply(TSandboxFault::Truncated),
         QStringLiteral("Nieprawidłowa odpowiedź BDO: odpowiedź jest niepełna (została ucięta).")},
        {"cut after a comma", Reply(200, R"({"companyId":"c",)"),
         QStringLiteral("Nieprawidłowa odpowiedź BDO: odpowiedź jest niepełna (została ucięta).")},
        {"a page of HTML", Reply(200, "<html><body>Błąd</body></html>"),
         QStringLiteral("Nieprawidłowa odpowiedź BDO: odpowiedź nie jest poprawnym dokumentem JSON.")},
        // Quotes and brackets left open in a text that was never JSON.
        {"a page with an open quote", Reply(200, R"(<html><p>Usługa "BDO</p><script>if (a) {</script>)"),
         QStringLiteral("Nieprawidłowa odpowiedź BDO: odpowiedź nie jest poprawnym dokumentem JSON.")},
        {"a text with an open bracket", Reply(200, "Service unavailable [maintenance"),
         QStringLiteral("Nieprawidłowa odpowiedź BDO: odpowiedź nie jest poprawnym dokumentem JSON.")},
        {"empty", TBdoSandbox::FaultReply(TSandboxFault::Empty),
         QStringLiteral("Nieprawidłowa odpowiedź BDO: brak danych")},
        {"a list for an object", Reply(200, "[]"), QStringLiteral("Nieprawidłowa odpowiedź BDO: oczekiwano obiektu.")},
        {"a member missing", Reply(200, QByteArray(complete).replace(R"(,"teryt":"")", "")),
         QStringLiteral("Nieprawidłowa odpowiedź BDO: brak pola \"teryt\".")},
    };
    TBdoRestSearch rest;
    for (const TCase &c : cases) {
        sandbox.Script(company, c.reply);
        std::unique_ptr<TBdoCompanyResponse> response;
        // An unreadable reply must come back as a response with status 7, not as an exception. The
        // check is an ASSERT because the lines below use the pointer, which would still be null
        // after a throw.
        ASSERT_NO_THROW(response = rest.GetCompanyById(demo::CompanyId, token)) << c.name;
        EXPECT_EQ(response->Status, 7) << c.name;
        EXPECT_EQ(response->Message, c.message) << c.name;
        EXPECT_TRUE(LogMessages().contains(QStringLiteral("Error:") + response->Message)) << c.name;
    }
    EXPECT_FALSE(LogMessages().filter(QStringLiteral("BDO reply not read: unterminated")).isEmpty());
    // The complete object is read.
    sandbox.Script(company, Reply(200, complete));
    // The same object that has just failed on each row reads this reply, so a failure leaves
    // nothing behind that spoils the next call.
    EXPECT_EQ(rest.GetCompanyById(demo::CompanyId, token)->Status, 1);
}

TEST_F(BdoTransportTest, HealthCheckAsksTwiceApiWithoutToken)
{
    const QString health = QStringLiteral("api/WasteRegister/WasteTransferCard/v1/HealthCheck");
    TBdoRestBase rest;
    EXPECT_TRUE(rest.CheckApiHealth());
    const auto requests = sandbox.Requests(health);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    // ApiUrl puts "/api/" before a path that already begins with "api/", and both must be kept.
    EXPECT_EQ(requests[0].target, "/api/api/WasteRegister/WasteTransferCard/v1/HealthCheck");
    EXPECT_EQ(requests[0].Header("Accept"), "application/json");
    EXPECT_TRUE(requests[0].Header("Authorization").isEmpty());

    for (const TSandboxFault fault : {TSandboxFault::Http500, TSandboxFault::Drop}) {
        // The fault is lasting because a dropped GET is sent again; a single drop would end in a
        // good answer. Either fault gives false, not an exception.
        sandbox.Fault(health, fault, -1);
        EXPECT_FALSE(rest.CheckApiHealth()) << int(fault);
        sandbox.ClearScripts();
    }
}

// A read whose connection is closed without an answer is sent again on a
// new one, a few times, not for ever.
TEST_F(BdoTransportTest, AReadWhoseConnectionIsDroppedIsSentAgainAFewTimes)
{
    const QString health = QStringLiteral("api/WasteRegister/WasteTransferCard/v1/HealthCheck");
    // Three drops in a row must still end in an answer, so at least four attempts are needed.
    const struct
    {
        int drops; // -1: every time
        bool answered;
    } cases[] = {{1, true}, {2, true}, {3, true}, {-1, false}};
    TBdoRestBase rest;
    for (const auto &c : cases) {
        sandbox.ClearScripts();
        sandbox.ClearRequests();
        sandbox.Fault(health, TSandboxFault::Drop, c.drops);
        EXPECT_EQ(rest.CheckApiHealth(), c.answered) << c.drops;
        // An upper bound and not an exact number, since the network layer may add resends of its
        // own; it shows that a connection dropped every time does not loop endlessly.
        EXPECT_LE(sandbox.Requests(health).size(), 6) << c.drops;
    }
}

TEST_F(BdoTransportTest, ASecondRequestDuringAWaitIsRefused)
{
    TBdoRestSearch rest;
    sandbox.Script(kSearchCompany, [] {
        TSandboxReply reply = Reply(200, "[]");
        // The answer is held back for 300 ms so that the first request is still waiting when the
        // timer fires at 50 ms.
        reply.delayMs = 300;
        return reply;
    }());
    QString refused;
    // This runs inside the first SearchCompany, while that call handles events, and so makes a
    // nested request on the same object. The exception is caught here because it must not travel
    // through Qt's event loop.
    QTimer::singleShot(50, [&] {
        try {
            rest.SearchCompany(QStringLiteral("inny"), QStringLiteral("t"));
        } catch (const EAppError &error) {
            refused = error.Message();
        }
    });
    // The refused call must not disturb the one in progress, which still gets its answer.
    EXPECT_EQ(rest.SearchCompany(QStringLiteral("x"), QStringLiteral("t"))->Status, 1);
    EXPECT_EQ(refused, TMainThreadPump::BusyText());
    // The second search was turned away before anything was sent.
    EXPECT_EQ(sandbox.Requests(kSearchCompany).size(), 1);
}
