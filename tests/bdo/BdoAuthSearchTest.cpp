/*
 * Checks the BDO token and search classes against a sandbox service that records requests and can
 * be told to delay, break or script its replies. TBdoRestAuth and TBdoRestSearch are tested for
 * the requests they send and the reply objects they return. TBdoAuthBF and TBdoApiSearchBF are
 * tested for what they add: choosing the credentials, keeping and renewing tokens, resending after
 * time-outs, and turning failures into messages or EBdoRequestError. A fake store supplies the
 * company, department, keys and permission records the token service works from. Many tests count
 * the recorded requests, since that is what tells a kept token from a newly fetched one.
 */
#include "BdoApiAuthBFUnit.h"
#include "BdoApiSearchBFUnit.h"
#include "BdoSandboxFixture.h"
#include "BeansCompanies.h"

#include <QJsonArray>

namespace {

// These paths select the sandbox's requests, scripts and faults by endpoint. They leave out the
// leading "/api/" that the request targets carry.
const QString kTokenEndpoint = QStringLiteral("WasteRegister/v1/Auth/generateEupAccessToken");
const QString kEupListEndpoint = QStringLiteral("WasteRegister/v1/Auth/getEupList");
const QString kCompanyByIdEndpoint = QStringLiteral("WasteRegister/v1/Search/getcompanybyid");
const QString kSearchCompanyEndpoint = QStringLiteral("WasteRegister/v1/Search/searchcompany");
const QString kMissingCredentials =
    QStringLiteral("Należy uzupełnić dane dostępowe dla użytkownika w <br>Opcje -> Ustawiania -> BDO");

// Answers the token service from plain fields. A test may change a field between two calls on the
// same service, for example to switch the company, and the next call of the store returns the new
// value.
class TFakeAuthStore : public IBdoAuthStore
{
public:
    int companyId = 1;
    // Empty when no department is chosen.
    std::optional<TBdoPlace> department;
    bool allUnits = false;
    std::vector<TBdoCredentials> credentials;
    std::vector<TBdoPermissionRecord> permissions;

    int CurrentCompanyId() override { return companyId; }
    std::optional<TBdoPlace> CurrentDepartment() override { return department; }
    bool UserHasAllUnitPermission() override { return allUnits; }
    std::vector<TBdoCredentials> ListUserBdoCredentials() override { return credentials; }
    std::vector<TBdoPermissionRecord> ListUserPermissions() override { return permissions; }
};

const TBdoPlace kMainPlace{10, demo::Eup1, QStringLiteral("Zakład główny")};
const TBdoPlace kStorePlace{11, demo::Eup2, QStringLiteral("Magazyn odpadów")};

// Uses company 1, the same as the store's default companyId, so the record belongs to the current
// company unless a test changes it.
TBdoPermissionRecord Permission(int id, const TBdoPlace &place)
{
    TBdoPermissionRecord record;
    record.id = id;
    record.company_id = 1;
    record.department = place;
    return record;
}

class BdoAuthSearchTest : public TBdoSandboxTest
{
protected:
    // Only the main place has a permission record. Tests that need the token of the second place
    // to be kept add a record for it themselves.
    void SetUp() override
    {
        TBdoSandboxTest::SetUp();
        store.department = kMainPlace;
        store.credentials = {{1, demo::ClientId, demo::ClientSecret}};
        store.permissions = {Permission(1, kMainPlace)};
    }

    // Counts since the last ClearRequests, or since the start of the test.
    int TokenRequests() const { return int(sandbox.Requests(kTokenEndpoint).size()); }

    // The services get a pointer to this store. As a member of the fixture it outlives the
    // services, which are local to the tests.
    TFakeAuthStore store;
};

} // namespace

TEST_F(BdoAuthSearchTest, RequestsCarryTheirMethodPathHeadersAndBody)
{
    TBdoRestAuth auth;
    TBdoRestSearch search;
    const QString token = auth.GenerateEupAccessToken(demo::Eup1, demo::ClientId, demo::ClientSecret)->Value;
    ASSERT_FALSE(token.isEmpty());
    TKeoSearchParam paging;
    // Page 2 and size 7 are unlike an ordinary first page, so a body with fixed paging values
    // would not match.
    paging.PageIndex = 2;
    paging.PageSize = 7;
    auth.GetEupList(demo::ClientId, demo::ClientSecret, paging);
    search.GetCompanyById(demo::CompanyId, token);
    search.GetEupById(demo::Eup2, token);
    // The texts hold Polish letters, spaces, quotes and an ampersand. An unescaped ampersand would
    // end the query parameter early.
    search.SearchCompany(QStringLiteral("Firma Żółw & syn"), token);
    search.SearchCompanyEups(QStringLiteral("Zakład \"A\" & B"), demo::CompanyId, token);

    struct TExpected
    {
        QByteArray method;
        QString target;
        // Whether the request must carry the token. The two Auth calls carry the client's id and
        // secret in the body instead.
        bool bearer;
        QString body;
    };
    // The rows stand in the order of the calls above, because they are compared by index. The two
    // searches escape differently: a space goes out as "%20" in searchcompany but as "+" in
    // searcheupsbycompanyid.
    const TExpected expected[] = {
        {"POST", QStringLiteral("/api/WasteRegister/v1/Auth/generateEupAccessToken"), false,
         QStringLiteral(R"({"eupId":"%1","clientId":"demo-client-id","clientSecret":"demo-client-secret"})")
             .arg(demo::Eup1)},
        {"POST", QStringLiteral("/api/WasteRegister/v1/Auth/getEupList"), false,
         QStringLiteral(R"({"paginationParameters":{"order":{"isAscending":true},"page":{"index":2,"size":7}},)"
                        R"("clientId":"demo-client-id","clientSecret":"demo-client-secret"})")},
        {"GET", QStringLiteral("/api/WasteRegister/v1/Search/getcompanybyid?companyId=") + demo::CompanyId, true, {}},
        {"GET", QStringLiteral("/api/WasteRegister/v1/Search/geteupbyid?eupId=") + demo::Eup2, true, {}},
        {"GET",
         QStringLiteral("/api/WasteRegister/v1/Search/searchcompany?query=Firma%20%C5%BB%C3%B3%C5%82w%20%26%20syn"),
         true,
         {}},
        {"GET",
         // Qt writes the hexadecimal digits of the escapes in upper case; BDO reads both.
         QStringLiteral("/api/WasteRegister/v1/Search/searcheupsbycompanyid?query=Zak%C5%82ad+%5C%22A%5C%22+%26+B"
                        "&companyId=") +
             demo::CompanyId,
         true,
         {}},
    };
    const auto requests = sandbox.Requests();
    // Stops the test on a wrong count, since the loop would otherwise read past the end of
    // expected.
    ASSERT_EQ(requests.size(), std::size(expected));
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const TSandboxRequest &r = requests[i];
        const TExpected &e = expected[i];
        EXPECT_EQ(r.method, e.method) << i;
        EXPECT_EQ(QString::fromUtf8(r.target), e.target) << i;
        EXPECT_EQ(r.Header("Accept"), "application/json") << i;
        EXPECT_EQ(r.Header("Content-Type"), "application/json") << i;
        // A header that was not sent reads as empty, so for the Auth calls this checks that no
        // Authorization header with a value goes out.
        EXPECT_EQ(r.Header("Authorization"), e.bearer ? "Bearer " + token.toUtf8() : QByteArray()) << i;
        EXPECT_EQ(QString::fromUtf8(r.body), e.body) << i;
    }
}

TEST_F(BdoAuthSearchTest, RepliesAreReadIntoTheirObjects)
{
    TBdoRestAuth auth;
    TBdoRestSearch search;
    const auto tokenResponse = auth.GenerateEupAccessToken(demo::Eup1, demo::ClientId, demo::ClientSecret);
    EXPECT_EQ(tokenResponse->Status, 1);
    EXPECT_TRUE(tokenResponse->Value.startsWith(QStringLiteral("sandbox-")));
    EXPECT_EQ(tokenResponse->ExpiresIn, 3600);
    const QString token = tokenResponse->Value;

    const auto page = auth.GetEupList(demo::ClientId, demo::ClientSecret, TKeoSearchParam{});
    EXPECT_EQ(page->Error, 0);
    ASSERT_EQ(page->Items.size(), 2u);
    EXPECT_EQ(page->Items[1]->eupId, demo::Eup2);
    EXPECT_EQ(page->Items[1]->name, "Magazyn odpadów");
    EXPECT_EQ(page->Items[1]->identificationNumber, "000012345");
    EXPECT_EQ(page->totalResultNumber, 2);
    // The flag is kept as text, not as a bool, so a caller has to compare it with "False".
    EXPECT_EQ(page->hasNextPage, "False");

    const auto company = search.GetCompanyById(demo::CompanyId, token);
    ASSERT_EQ(company->Status, 1);
    EXPECT_EQ(company->Company->name, "Przykładowa Firma Odpadowa Sp. z o.o.");
    EXPECT_EQ(company->Company->postalCode, "00-950");

    const auto known = search.GetEupById(demo::Eup2, token);
    ASSERT_EQ(known->Status, 1);
    EXPECT_EQ(known->Department->address, "ul. Składowa");
    // An unknown place is not a failure: the status is still 1, and the record carries the
    // requested id with a name saying that BDO lacks it. Only the log shows the error.
    const auto unknown = search.GetEupById(QStringLiteral("no-such-eup"), token);
    ASSERT_EQ(unknown->Status, 1);
    EXPECT_EQ(unknown->Department->eupId, "no-such-eup");
    EXPECT_EQ(unknown->Department->name, "Niedostępny w BDO");
    EXPECT_TRUE(LogMessages().contains(QStringLiteral("ERROR:  Niedostępny w BDO")));

    const auto places = search.SearchCompanyEups(QStringLiteral("Magazyn"), demo::CompanyId, token);
    ASSERT_EQ(places->Departments.size(), 1u);
    EXPECT_EQ(places->Departments[0]->eupId, demo::Eup2);

    // A page without "items" has no items but its paging.
    sandbox.Script(kEupListEndpoint, {200,
                                      R"({"pageSize":50,"pageNumber":1,"totalPagesNumber":0,"totalResultNumber":0,)"
                                      R"("hasPreviousPage":false,"hasNextPage":false})",
                                      {}});
    // The page size comes from the reply itself, and missing items leave Error at 0, so an empty
    // page is not taken for a broken one.
    const auto empty = auth.GetEupList(demo::ClientId, demo::ClientSecret, TKeoSearchParam{});
    EXPECT_EQ(empty->Error, 0);
    EXPECT_TRUE(empty->Items.empty());
    EXPECT_EQ(empty->pageSize, 50);
}

TEST_F(BdoAuthSearchTest, PolishAndMultiLineTextsSurviveTheRoundTrip)
{
    // Out: a key typed into a memo field goes as valid JSON.
    const QString typed = QStringLiteral("Klient \"ąę\"\\ż\nlinia\r\nkoniec\t");
    TBdoRestAuth auth;
    // The sandbox does not know this key and the call fails, which does not matter here: the
    // request has been recorded and its body is what the test reads.
    EXPECT_EQ(auth.GenerateEupAccessToken(demo::Eup1, typed, QStringLiteral("sekret"))->Status, 6);
    const auto sent = sandbox.Requests(kTokenEndpoint);
    ASSERT_EQ(sent.size(), 1);
    ASSERT_TRUE(sent[0].BodyIsValidJson()) << sent[0].body.toStdString();
    // Only the CR LF pair has changed, to a single line feed. The quotes, the backslash, the lone
    // line feed and the tab come back as typed.
    EXPECT_EQ(sent[0].Json().value(u"clientId").toString(), QStringLiteral("Klient \"ąę\"\\ż\nlinia\nkoniec\t"));

    // In: BDO's line feeds become the program's CR LF.
    QJsonObject company = TBdoSandbox::DemoState()[u"companies"].toArray()[0].toObject();
    company[u"companyId"] = QStringLiteral("c-2");
    company[u"name"] = QStringLiteral("Przedsiębiorstwo \"Żuraw\"\nOddział Łódź");
    sandbox.AddCompany(company);
    TBdoAuthBF tokens(&store);
    TBdoApiSearchBF search;
    const auto row = search.FetchCompany(QStringLiteral("c-2"), tokens.GetGeneralToken());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "Przedsiębiorstwo \"Żuraw\"\r\nOddział Łódź");
}

TEST_F(BdoAuthSearchTest, TokenRequestLogsNeitherSecretNorToken)
{
    TBdoAuthBF auth(&store);
    const QString token = auth.GetContextToken();
    ASSERT_FALSE(token.isEmpty());
    std::vector<std::shared_ptr<TBdoDepartment>> places;
    // A second kind of request that carries the secret in its body, so the log checks below cover
    // both.
    auth.GetAccountEups(demo::ClientId, demo::ClientSecret, places);

    const QStringList log = LogMessages();
    EXPECT_TRUE(log.contains(QStringLiteral("BDO CONTEXT: Zakład główny")));
    // The place and the client id stay readable in the log, while the secret is replaced by
    // asterisks.
    EXPECT_TRUE(log.contains(QStringLiteral("API: WasteRegister/v1/Auth/generateEupAccessToken; REQUEST: "
                                            R"({"eupId":"%1","clientId":"demo-client-id","clientSecret":"***"})")
                                 .arg(demo::Eup1)));
    EXPECT_TRUE(log.contains(QStringLiteral("RESPONSE: OK")));
    EXPECT_FALSE(Log().contains(demo::ClientSecret));
    EXPECT_FALSE(Log().contains(token));
}

TEST_F(BdoAuthSearchTest, AccountPlacesAreReadPageByPage)
{
    QStringList ids{demo::Eup1, demo::Eup2};
    // With the two demo places this makes 53, too many for one page of the list.
    for (int i = 0; i < 51; ++i) {
        // The number is padded to two digits, so the ids run from extra-00 to extra-50.
        const QString id = QStringLiteral("extra-%1").arg(i, 2, 10, QLatin1Char('0'));
        ids << id;
        sandbox.AddEup(QJsonObject{{QStringLiteral("eupId"), id},
                                   {QStringLiteral("companyId"), demo::CompanyId},
                                   {QStringLiteral("name"), QStringLiteral("Punkt\n%1").arg(i)},
                                   {QStringLiteral("registrationNumber"), QString()},
                                   {QStringLiteral("addressHtml"),
                                    QStringLiteral("ul. Polna 1<br/><b>Kod pocztowy</b>: 11-%1 Wieś").arg(100 + i)}});
    }
    sandbox.AddAccount(QStringLiteral("big"), QStringLiteral("big-secret"), ids);

    TBdoAuthBF auth(&store);
    std::vector<std::shared_ptr<TBdoDepartment>> places;
    auth.GetAccountEups(QStringLiteral("big"), QStringLiteral("big-secret"), places);
    // The order of the account is kept across the pages: index 52 is the last extra place, with i
    // = 50. Its postal code 11-150 is cut out of the HTML address, where it was written as 100 +
    // 50.
    ASSERT_EQ(places.size(), 53u);
    EXPECT_EQ(places[0]->eup_id, demo::Eup1);
    EXPECT_EQ(places[0]->postal_code, "00-950");
    EXPECT_EQ(places[52]->eup_id, "extra-50");
    EXPECT_EQ(places[52]->name, "Punkt\r\n50");
    EXPECT_EQ(places[52]->postal_code, "11-150");
    EXPECT_EQ(places[52]->registration_number, "");
    const auto pages = sandbox.Requests(kEupListEndpoint);
    ASSERT_EQ(pages.size(), 2);
    // Pages count from 1, so the second request asks for index 2.
    EXPECT_EQ(pages[1].Json()[u"paginationParameters"][u"page"][u"index"].toInt(), 2);

    // A key BDO rejects: page 1 asked four times, nothing kept, the refusal told.
    sandbox.ClearRequests();
    EXPECT_THROW(auth.GetAccountEups(QStringLiteral("big"), QStringLiteral("wrong"), places), EBdoRequestError);
    // The vector still held the 53 places of the first call, so this also shows that a failed call
    // does not leave old results behind.
    EXPECT_TRUE(places.empty());
    EXPECT_EQ(sandbox.Requests(kEupListEndpoint).size(), 4);
}

TEST_F(BdoAuthSearchTest, ContextTokenIsKeptPerDepartment)
{
    struct TCase
    {
        bool allUnits;
        int requests; // for two calls for each of the two departments
    };
    // Without a permission record for the second department its token
    // cannot be kept, unless the user may work everywhere.
    for (const TCase c : {TCase{false, 3}, TCase{true, 2}}) {
        sandbox.ClearRequests();
        store.allUnits = c.allUnits;
        // A new service for each round, so that no token kept in the round before lowers the
        // count.
        TBdoAuthBF auth(&store);
        const QString main = auth.GetContextToken();
        EXPECT_EQ(auth.GetContextToken(kMainPlace), main);
        // The main place costs one request in both rounds. Without a record the second place is
        // asked for twice, 1 + 2 = 3; with permission for all units its token is kept as well, 1 +
        // 1 = 2.
        const QString second = auth.GetContextToken(kStorePlace);
        EXPECT_FALSE(second.isEmpty());
        EXPECT_NE(second, main);
        auth.GetContextToken(kStorePlace);
        EXPECT_EQ(TokenRequests(), c.requests) << c.allUnits;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BdoAuthSearchTest, ContextTokenFailuresAreToldToTheUser)
{
    const TBdoCredentials good{1, demo::ClientId, demo::ClientSecret};
    const TBdoCredentials wrong{1, demo::ClientId, QStringLiteral("wrong")};
    // The sandbox's own status and reason stand inside the service's general wording, so the user
    // sees why BDO refused.
    const QString refused = QStringLiteral("Wystąpił błąd dostępu do BDO: <br><sel>401 Nieprawidłowy identyfikator lub "
                                           "klucz klienta<sel>");
    struct TCase
    {
        const char *name;
        std::vector<TBdoCredentials> credentials;
        TBdoPlace place;
        // The number of token requests; 0 means the service gave up before asking BDO.
        int requests;
        QString message; // empty: a token is had
    };
    // A key counts only if it belongs to the current company and has a secret, and the last such
    // key in the list is used. In the fourth case the third key lacks its secret, so the second
    // one is taken. In the fifth the wrong key comes last, and after one refusal the good one is
    // not tried.
    const TCase cases[] = {
        {"no key", {}, kMainPlace, 0, kMissingCredentials},
        {"key of another company", {{2, demo::ClientId, demo::ClientSecret}}, kMainPlace, 0, kMissingCredentials},
        {"key without secret", {{1, demo::ClientId, QString()}}, kMainPlace, 0, kMissingCredentials},
        {"the later complete key wins", {wrong, good, {1, QStringLiteral("x"), QString()}}, kMainPlace, 1, {}},
        {"the later complete key loses", {good, wrong}, kMainPlace, 1, refused},
        {"department without BDO id",
         {good},
         TBdoPlace{12, QString(), QStringLiteral("Bez BDO")},
         1,
         QStringLiteral("Wystąpił błąd dostępu do BDO: <br><sel>400 Brak uprawnień do miejsca prowadzenia "
                        "działalności<sel>")},
    };
    for (const TCase &c : cases) {
        sandbox.ClearRequests();
        messages.clear();
        store.credentials = c.credentials;
        // Made anew for each case, since a token kept from the successful one would hide the
        // refusal in the next.
        TBdoAuthBF auth(&store);
        const QString token = auth.GetContextToken(c.place);
        // Exactly one of the two has to come out: a token without a message, or an empty token
        // with one message.
        EXPECT_EQ(token.isEmpty(), !c.message.isEmpty()) << c.name;
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        EXPECT_EQ(TokenRequests(), c.requests) << c.name;
    }
}

TEST_F(BdoAuthSearchTest, TokenRequestsAreResentOnTimeOutsOnly)
{
    // The fault stays in force for the whole test, so no attempt below gets its answer in time.
    sandbox.Fault(kTokenEndpoint, TSandboxFault::Delay, -1, 1000);
    TBdoAuthBF auth(&store);
    // Makes the client give up before the delayed reply comes.
    QuickTimeouts(auth.Rest());
    EXPECT_EQ(auth.GetContextToken(), "");
    EXPECT_EQ(TokenRequests(), 4);
    // Four requests time out, but the user is told once, after the last of them.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Wystąpił błąd dostępu do BDO: <br><sel>Przekroczono czas "
                                                   "oczekiwania na odpowiedź BDO.<sel>")});

    sandbox.ClearRequests();
    // Called directly, this stops after three requests, one fewer than GetContextToken makes.
    EXPECT_EQ(auth.RequestEupToken(demo::Eup1, demo::ClientId, demo::ClientSecret), "");
    EXPECT_EQ(TokenRequests(), 3);
}

TEST_F(BdoAuthSearchTest, GeneralTokensOfTheSampleCompanyAndOthersAreKeptApart)
{
    // The fallback account names the second place, so the eupId in a request tells whether the
    // fallback or the department's own key was used.
    Settings().BdoFallbackEupId = demo::Eup2;
    Settings().BdoFallbackClientId = demo::ClientId;
    Settings().BdoFallbackClientSecret = demo::ClientSecret;
    TBdoAuthBF auth(&store);

    const QString own = auth.GetGeneralToken();
    EXPECT_FALSE(own.isEmpty());
    EXPECT_EQ(sandbox.Requests(kTokenEndpoint)[0].Json()[u"eupId"].toString(), demo::Eup1);
    // Kept on the department's record too.
    EXPECT_EQ(auth.GetContextToken(), own);

    // From here on there is no department to take a token from, and the sample company falls back
    // to the account in the settings.
    store.companyId = TBdoAuthBF::SampleCompanyId;
    store.department.reset();
    const QString sample = auth.GetGeneralToken();
    EXPECT_FALSE(sample.isEmpty());
    EXPECT_NE(sample, own);
    // The requests are not cleared in this test, so index 1 is the second token request overall.
    EXPECT_EQ(sandbox.Requests(kTokenEndpoint)[1].Json()[u"eupId"].toString(), demo::Eup2);

    // Goes back and forth between the companies: each gets its earlier token again, and the count
    // stays at 2.
    store.companyId = 1;
    EXPECT_EQ(auth.GetGeneralToken(), own);
    store.companyId = TBdoAuthBF::SampleCompanyId;
    EXPECT_EQ(auth.GetGeneralToken(), sample);
    EXPECT_EQ(TokenRequests(), 2);

    // Without a fallback account in the settings nothing is asked for.
    Settings().BdoFallbackClientSecret.clear();
    // A new service is needed here, as the first one still keeps the sample company's token and
    // would return it.
    TBdoAuthBF bare(&store);
    EXPECT_EQ(bare.GetGeneralToken(), "");
    EXPECT_EQ(TokenRequests(), 2);
}

TEST_F(BdoAuthSearchTest, TokenIsRenewedAfterUnauthorised)
{
    // With this record the token of the second place is kept, which lets the service recognise it
    // when it has to be renewed.
    store.permissions.push_back(Permission(2, kStorePlace));
    TBdoAuthBF auth(&store);
    TBdoApiSearchBF search;
    // The search service has no link to the token service. It hands the refused token to this
    // callback and gets the replacement back.
    search.RenewToken = [&auth](const QString &token) { return auth.RenewToken(token); };

    // The same steps run once for the general token and once for the token of a department, as the
    // two are kept in different places.
    for (const bool general : {true, false}) {
        sandbox.ClearRequests();
        const QString old = general ? auth.GetGeneralToken() : auth.GetContextToken(kStorePlace);
        ASSERT_TRUE(search.FetchCompany(demo::CompanyId, old));
        sandbox.ExpireTokens();

        // Passes the old token on purpose: the caller does not know that it has expired, and the
        // renewal has to happen inside the call.
        const auto row = search.FetchCompany(demo::CompanyId, old);
        ASSERT_TRUE(row) << general;
        EXPECT_EQ(row->company_id, demo::CompanyId);
        const auto fetches = sandbox.Requests(kCompanyByIdEndpoint);
        // At least three fetches: the one that worked, the one refused, and the one sent again
        // with the new token. The last of them shows which token was used in the end.
        ASSERT_GE(fetches.size(), 3);
        // Cuts off "Bearer ", which is 7 characters long.
        const QByteArray renewed = fetches.last().Header("Authorization").mid(7);
        EXPECT_NE(renewed, old.toUtf8());
        // The new token is kept where the old one was.
        const QString now = general ? auth.GetGeneralToken() : auth.GetContextToken(kStorePlace);
        EXPECT_EQ(now.toUtf8(), renewed);
    }
    // A token the service never gave cannot be renewed: the search fails once.
    sandbox.ClearRequests();
    // The callback finds nothing to renew, so the refusal goes to the caller after a single fetch
    // and no token is asked for.
    EXPECT_THROW(search.FetchCompany(demo::CompanyId, QStringLiteral("foreign")), EBdoRequestError);
    EXPECT_EQ(sandbox.Requests(kCompanyByIdEndpoint).size(), 1);
    EXPECT_EQ(TokenRequests(), 0);
}

TEST_F(BdoAuthSearchTest, SearchServiceResults)
{
    TBdoAuthBF auth(&store);
    TBdoApiSearchBF search;
    const QString token = auth.GetGeneralToken();

    // The two fetches treat an unknown id differently. For a place a record with a telling name
    // comes back, so it tests as true; for a company, further down, the result is empty.
    const auto unknownEup = search.FetchEup(QStringLiteral("no-such-eup"), token);
    ASSERT_TRUE(unknownEup);
    EXPECT_EQ(unknownEup->name, "Niedostępny w BDO");
    EXPECT_EQ(unknownEup->eup_id, "no-such-eup");
    const auto eup = search.FetchEup(demo::Eup1, token);
    ASSERT_TRUE(eup);
    EXPECT_EQ(eup->name, "Zakład główny");
    EXPECT_EQ(eup->company_id, demo::CompanyId);
    EXPECT_FALSE(search.FetchCompany(QStringLiteral("no-such-company"), token));

    EXPECT_TRUE(search.FindCompanyByRegistrationNumber(QStringLiteral("000012345"), token));
    // Found by the search, but not with exactly that number.
    EXPECT_FALSE(search.FindCompanyByRegistrationNumber(QStringLiteral("0000123"), token));
    const auto byNip = search.FindCompanyByNip(QStringLiteral("5250000000"), token);
    ASSERT_TRUE(byNip);
    EXPECT_EQ(byNip->registration_number, "000012345");

    std::vector<std::shared_ptr<TBdoCompany>> companies;
    search.SearchCompanies(QStringLiteral("przykładowa"), token, companies);
    ASSERT_EQ(companies.size(), 1u);
    EXPECT_EQ(companies[0]->nip, "5250000000");
    std::vector<std::shared_ptr<TBdoDepartment>> places;
    // With an empty search text the places are not narrowed down, and both places of the company
    // come back.
    search.LoadCompanyEups(QString(), demo::CompanyId, token, places);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1]->postal_code, "05-800");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BdoAuthSearchTest, SearchesResendTimeOutsThreeTimes)
{
    TBdoApiSearchBF search;
    QuickTimeouts(search.Rest());
    sandbox.Fault(kSearchCompanyEndpoint, TSandboxFault::Delay, -1, 1000);
    // Starts with one entry, so that the check for emptiness shows the list was cleared and not
    // merely left alone.
    std::vector<std::shared_ptr<TBdoCompany>> companies{std::make_shared<TBdoCompany>()};
    search.SearchCompanies(QStringLiteral("x"), QStringLiteral("t"), companies);
    EXPECT_TRUE(companies.empty());
    // The first request and three repeats.
    EXPECT_EQ(sandbox.Requests(kSearchCompanyEndpoint).size(), 4);
    const QString timeOut =
        QStringLiteral("Błąd pobierania danych z BDO:Przekroczono czas oczekiwania na odpowiedź BDO.");
    // A list search reports the time-out to the user in a message and returns normally. The fetch
    // by id below throws the same text instead.
    EXPECT_EQ(messages, QStringList{timeOut});

    // A fetch by id that times out is an error, not a record BDO lacks.
    messages.clear();
    sandbox.Fault(kCompanyByIdEndpoint, TSandboxFault::Delay, -1, 1000);
    try {
        search.FetchCompany(demo::CompanyId, QStringLiteral("t"));
        // Reached only if the call returns without throwing.
        ADD_FAILURE() << "a time-out read as a missing company";
    } catch (const EBdoRequestError &error) {
        EXPECT_EQ(error.Message(), timeOut);
        EXPECT_EQ(error.Status(), 2);
    }
    EXPECT_EQ(sandbox.Requests(kCompanyByIdEndpoint).size(), 4);
}

TEST_F(BdoAuthSearchTest, TokenReplyIsReadInEitherSpelling)
{
    const QString noToken = QStringLiteral("Nieprawidłowa odpowiedź BDO: brak pola \"accessToken\".");
    struct TCase
    {
        const char *name;
        QByteArray body;
        // In these cases 1 stands for a reply that was read and 7 for one that could not be used.
        quint8 status;
        QString value;
        // Stays 0 when the lifetime is absent or null, which does not count as a failure.
        int expiresIn;
        QString message;
    };
    // Members the program does not need may be absent.
    const TCase cases[] = {
        {"published model", R"({"accessToken":"t-1","tokenType":"Bearer","expiresIn":3600})", 1, "t-1", 3600, {}},
        {"capital A", R"({"AccessToken":"t-2"})", 1, "t-2", 0, {}},
        {"lifetime as text", R"({"accessToken":"t-3","expiresIn":"1800"})", 1, "t-3", 1800, {}},
        {"nulls where not needed", R"({"accessToken":"t-4","tokenType":null,"expiresIn":null})", 1, "t-4", 0, {}},
        {"no token", R"({"tokenType":"Bearer","expiresIn":3600})", 7, {}, 0, noToken},
        {"lifetime no number",
         R"({"accessToken":"t-5","expiresIn":"soon"})",
         7,
         {},
         0,
         QStringLiteral("Nieprawidłowa odpowiedź BDO: pole \"expiresIn\" nie jest liczbą sekund.")},
    };
    TBdoRestAuth auth;
    for (const TCase &c : cases) {
        // The HTTP status is 200 in all the cases, so the outcome depends on the body alone. A
        // script serves one request, and after the loop the sandbox gives its own replies again.
        sandbox.Script(kTokenEndpoint, {200, c.body, {}});
        std::unique_ptr<TBdoTokenResponse> response;
        ASSERT_NO_THROW(response = auth.GenerateEupAccessToken(demo::Eup1, demo::ClientId, demo::ClientSecret))
            << c.name;
        EXPECT_EQ(response->Status, c.status) << c.name;
        EXPECT_EQ(response->Value, c.value) << c.name;
        EXPECT_EQ(response->ExpiresIn, c.expiresIn) << c.name;
        // An unreadable lifetime makes the whole reply fail: "soon" leaves the value empty
        // although the token t-5 was there, while the text "1800" is read as the number 1800.
        EXPECT_EQ(response->Message, c.message) << c.name;
    }

    // The services take the sandbox's published reply as it comes.
    TBdoAuthBF service(&store);
    const QString token = service.GetContextToken();
    EXPECT_TRUE(token.startsWith(QStringLiteral("sandbox-")));
    TBdoApiSearchBF search;
    EXPECT_TRUE(search.FetchCompany(demo::CompanyId, token));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BdoAuthSearchTest, TokenIsRenewedBeforeItExpires)
{
    // The sums below rest on this: 600 seconds, counted from the moment a token is given.
    sandbox.SetTokenLifetime(600);
    store.permissions.push_back(Permission(2, kStorePlace));
    QDateTime now = QDateTime::currentDateTime();
    TBdoAuthBF auth(&store);
    // The service reads the time from the test's variable, so moving it forward ages the tokens
    // without any waiting.
    auth.Clock = [&now] { return now; };
    TBdoApiSearchBF search;
    search.RenewToken = [&auth](const QString &token) { return auth.RenewToken(token); };
    // FreshToken is the check made before a request goes out, RenewToken the one made after BDO
    // has refused a token.
    search.FreshToken = [&auth](const QString &token) { return auth.FreshToken(token); };
    // The token that the last company fetch really carried, which need not be the one passed to
    // FetchCompany.
    const auto sentWith = [this] {
        return sandbox.Requests(kCompanyByIdEndpoint).last().Header("Authorization").mid(7);
    };

    for (const bool general : {true, false}) {
        // Asks the token service again at each call, so it shows which token is kept at that
        // moment.
        const auto current = [&] { return general ? auth.GetGeneralToken() : auth.GetContextToken(kStorePlace); };
        sandbox.ClearRequests();
        const QString first = current();
        ASSERT_FALSE(first.isEmpty());
        // 100 seconds left: kept.
        now = now.addSecs(500);
        EXPECT_EQ(current(), first) << general;
        ASSERT_TRUE(search.FetchCompany(demo::CompanyId, first));
        EXPECT_EQ(sentWith(), first.toUtf8()) << general;
        EXPECT_EQ(TokenRequests(), 1) << general;

        // 50 seconds left: a new one goes out, before BDO would refuse the old one.
        now = now.addSecs(50);
        ASSERT_TRUE(search.FetchCompany(demo::CompanyId, first));
        const QByteArray second = sentWith();
        EXPECT_NE(second, first.toUtf8()) << general;
        // 500 + 50 seconds have passed and 50 are left. With 100 left the token was still used, so
        // the limit lies somewhere between the two.
        EXPECT_EQ(TokenRequests(), 2) << general;
        EXPECT_EQ(current().toUtf8(), second) << general;
        EXPECT_EQ(TokenRequests(), 2) << general;
        // Two fetches made two requests, so no refused attempt came in between.
        EXPECT_EQ(sandbox.Requests(kCompanyByIdEndpoint).size(), 2) << general;

        // Asked for after its lifetime, the token service gets a new one itself.
        now = now.addSecs(600);
        EXPECT_NE(current().toUtf8(), second) << general;
        // The second token was given at second 550 and is 600 seconds older by now, so it has run
        // out. This time the renewal comes from asking for the token, without a search.
        EXPECT_EQ(TokenRequests(), 3) << general;
    }

    // A token stored without its lifetime (the zero date) is used until BDO refuses it.
    store.permissions = {Permission(1, kMainPlace)};
    store.permissions[0].access_token = QStringLiteral("stored");
    store.permissions[0].expires = BdoZeroDateTime();
    // A new service, so that the stored record is read from the store and no token kept earlier
    // gets in the way.
    TBdoAuthBF stored(&store);
    // Thirty days ahead, any real lifetime of this size would be long over. The zero date must not
    // be taken for one that has passed.
    stored.Clock = [&now] { return now.addDays(30); };
    sandbox.ClearRequests();
    EXPECT_EQ(stored.GetContextToken(kMainPlace), "stored");
    EXPECT_EQ(stored.FreshToken(QStringLiteral("stored")), "stored");
    EXPECT_EQ(TokenRequests(), 0);
}

TEST_F(BdoAuthSearchTest, TokenReplyFaultsAreFailuresWithoutTheTokenInTheLog)
{
    Settings().LogBdoLimit = true;
    const QString emptyToken = QStringLiteral("Nieprawidłowa odpowiedź BDO: pusty token dostępu.");
    struct TCase
    {
        const char *name;
        TSandboxReply reply;
        quint8 status;
        QString message; // empty: any reason the reader gives
    };
    // A token that is empty, blank or null fails like a reply that cannot be read, with status 7.
    // Only the time-out has a status of its own, 2.
    const TCase cases[] = {
        {"truncated", TBdoSandbox::FaultReply(TSandboxFault::Truncated), 7, {}},
        {"empty token", {200, R"({"accessToken":"","tokenType":"Bearer","expiresIn":3600})", {}}, 7, emptyToken},
        {"blank token", {200, R"({"accessToken":"  "})", {}}, 7, emptyToken},
        {"null token", {200, R"({"accessToken":null,"tokenType":"Bearer"})", {}}, 7, emptyToken},
        {"empty reply", TBdoSandbox::FaultReply(TSandboxFault::Empty), 7,
         QStringLiteral("Nieprawidłowa odpowiedź BDO: brak danych")},
        {"time-out", TBdoSandbox::FaultReply(TSandboxFault::Delay, 1000), 2,
         QStringLiteral("Przekroczono czas oczekiwania na odpowiedź BDO.")},
    };
    TBdoRestAuth auth;
    QuickTimeouts(auth);
    for (const TCase &c : cases) {
        // The script replaces one reply, so each case meets its own fault and the request after
        // the loop gets a good token.
        sandbox.Script(kTokenEndpoint, c.reply);
        const auto response = auth.GenerateEupAccessToken(demo::Eup1, demo::ClientId, demo::ClientSecret);
        EXPECT_EQ(response->Status, c.status) << c.name;
        EXPECT_EQ(response->Value, "") << c.name;
        EXPECT_FALSE(response->Message.isEmpty()) << c.name;
        // The reason given for a truncated reply is left open; it only must not be empty, which
        // the line above checks.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(response->Message, c.message) << c.name;
        }
        // The sandbox's tokens start with this text, so finding it in the log would mean that a
        // token or a part of one was written there.
        EXPECT_FALSE(Log().contains(QStringLiteral("sandbox-"))) << c.name;
    }
    // "OK" stands only for a token that was read.
    EXPECT_FALSE(LogMessages().contains(QStringLiteral("RESPONSE: OK")));
    const QString token = auth.GenerateEupAccessToken(demo::Eup1, demo::ClientId, demo::ClientSecret)->Value;
    EXPECT_TRUE(LogMessages().contains(QStringLiteral("RESPONSE: OK")));
    // The successful reply is logged as "OK" alone, without the token it brought.
    EXPECT_FALSE(Log().contains(token));

    // The token service tells the user instead of handing out nothing.
    sandbox.Script(kTokenEndpoint, {200, R"({"accessToken":null})", {}});
    TBdoAuthBF service(&store);
    // The caller gets an empty token as with other failures, and the reason reaches the user in
    // the message compared below.
    EXPECT_EQ(service.GetContextToken(), "");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Wystąpił błąd dostępu do BDO: <br><sel>") + emptyToken +
                                    QStringLiteral("<sel>")});
}

TEST_F(BdoAuthSearchTest, ErrorsAreNeverShownAsAnEmptyResult)
{
    struct TCase
    {
        const char *name;
        TSandboxFault fault;
        QString reason;
    };
    const TCase cases[] = {
        {"server error", TSandboxFault::Http500, QStringLiteral("500 Internal server error")},
        // Told when to try again (a time: the start of the text is compared).
        {"rate limit", TSandboxFault::Http429,
         QStringLiteral("BDO ogranicza liczbę zapytań z tego konta i chwilowo ich nie przyjmuje. Należy spróbować "
                        "ponownie po godzinie ")},
        {"refused", TSandboxFault::Http401, QStringLiteral("401 Unauthorized")},
        {"dropped", TSandboxFault::Drop, QStringLiteral("-1 12030 (-1)")},
    };
    TBdoAuthBF auth(&store);
    // RenewToken is not set here, so the refused case ends in an error instead of a renewal.
    TBdoApiSearchBF search;
    for (TBdoRestBase *rest :
         {static_cast<TBdoRestBase *>(&auth.Rest()), static_cast<TBdoRestBase *>(&search.Rest())}) {
        QuickTimeouts(*rest);
        // Without this the client could hold back and resend after a rate-limit reply; with 0 the
        // refusal comes out at once.
        rest->Client().RateLimitMaxResends = 0;
    }
    const QString token = auth.GetGeneralToken();
    ASSERT_FALSE(token.isEmpty());
    // Runs a call that has to throw and compares only the start of the message, because the
    // rate-limit text ends with a time that changes from run to run.
    const auto expectError = [](const char *name, const QString &reason, const std::function<void()> &call) {
        try {
            call();
            ADD_FAILURE() << name << ": the error read as an empty result";
        } catch (const EBdoRequestError &error) {
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Błąd pobierania danych z BDO:") + reason))
                << name << ": " << error.Message().toStdString();
        }
    };
    for (const TCase &c : cases) {
        // Removes the faults of the case before, so that each case meets only its own.
        sandbox.ClearScripts();
        // The fault stays until it is cleared, so a repeated request cannot succeed and hide it.
        sandbox.Fault(kEupListEndpoint, c.fault, -1);
        sandbox.Fault(kCompanyByIdEndpoint, c.fault, -1);
        std::vector<std::shared_ptr<TBdoDepartment>> places;
        expectError(c.name, c.reason, [&] { auth.GetAccountEups(demo::ClientId, demo::ClientSecret, places); });
        EXPECT_TRUE(places.empty()) << c.name;
        expectError(c.name, c.reason, [&] { search.FetchCompany(demo::CompanyId, token); });
    }
    // The calls below need the sandbox's normal answers again.
    sandbox.ClearScripts();

    // What BDO answers as absent stays "nothing".
    EXPECT_FALSE(search.FetchCompany(QStringLiteral("no-such-company"), token));
    // An account that BDO accepts but that has no places: the right outcome is an empty list
    // without an exception.
    sandbox.AddAccount(QStringLiteral("bare"), QStringLiteral("bare-secret"), {});
    // Holds one entry beforehand, so an empty list afterwards was really emptied by the call.
    std::vector<std::shared_ptr<TBdoDepartment>> places{std::make_shared<TBdoDepartment>()};
    auth.GetAccountEups(QStringLiteral("bare"), QStringLiteral("bare-secret"), places);
    EXPECT_TRUE(places.empty());
    // The errors above reached the caller as exceptions only; none was shown to the user as well.
    EXPECT_TRUE(messages.isEmpty());
}
