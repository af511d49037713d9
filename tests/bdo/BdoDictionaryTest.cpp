#include "BdoDictionaryUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoRestCardUnit.h"
#include "BdoRestKpoUnit.h"
#include "BdoSandboxFixture.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kKpoCreate = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpo/create/plannedcard");

class BdoDictionaryTest : public TBdoSandboxTest
{
protected:
    void SetUp() override
    {
        TBdoSandboxTest::SetUp();
        token = DemoSandboxToken(demo::Eup1);
        ASSERT_FALSE(token.isEmpty());
    }
    void TearDown() override
    {
        CachedWasteCodeList().clear();
        CachedRecyclingMethodList().clear();
        CachedDisposalMethodList().clear();
        TBdoSandboxTest::TearDown();
    }

    // A card of the demo sender to its other place, carried by itself.
    static TBdoKpo Card(const TWasteCodePtr &wasteCode)
    {
        TBdoKpo card;
        card.company = std::make_shared<TCompany>();
        card.company->bdo_id = demo::CompanyId;
        card.receiver_type = 1;
        card.receiver_department = std::make_shared<TDepartment>();
        card.receiver_department->bdo_id = demo::Eup2;
        card.transport_type = 0;
        card.wastecode = wasteCode;
        card.car_number = QStringLiteral("WA 12345");
        card.mass = 1.5;
        card.planned_date = QDateTime(QDate(2026, 12, 15), QTime(8, 30));
        return card;
    }
    static TWasteCodePtr Code(int id, const char *code, int bdoId = 0)
    {
        auto row = std::make_shared<TWasteCode>();
        row->Id = id;
        row->code = QString::fromUtf8(code);
        row->bdo_id = bdoId;
        return row;
    }
    qsizetype Creates() const { return sandbox.Requests(kKpoCreate).size(); }

    QString token;
};

// ================================================================ the sandbox's dictionaries

// The three lists come whole, with ids of BDO's own: none is the catalogue's
// row id, the old made-up number of a code, a process's row id less its
// offset or a country's place in the alphabet.
TEST_F(BdoDictionaryTest, TheDictionariesComeWithIdsUnlikeTheCataloguesOwn)
{
    TBdoRestDictionary rest;
    QString failure;
    const std::optional<TBdoDictionaries> bdo = ReadBdoDictionaries(token, failure);
    ASSERT_TRUE(bdo.has_value()) << failure.toStdString();
    // 20 chapters, 116 groups, 924 codes of the 2020 catalogue and the six "br" codes.
    EXPECT_EQ(bdo->wasteCodes.size(), 1066u);
    EXPECT_EQ(bdo->processes.size(), 28u); // R1 .. R13, D1 .. D15
    EXPECT_EQ(bdo->countries.size(), 249u);

    const auto idOf = [](const std::vector<TBdoDictionaryItem> &items, const QString &text, bool byName) {
        for (const TBdoDictionaryItem &item : items)
            if ((byName ? item.name : item.code) == text)
                return item.id;
        return 0;
    };
    const int code150101 = idOf(bdo->wasteCodes, QStringLiteral("15 01 01"), false);
    EXPECT_EQ(code150101, TBdoSandbox::WasteCodeId(QStringLiteral("15 01 01")));
    for (const int unlike : {0, 3722, 150101})
        EXPECT_NE(code150101, unlike);
    const int r1 = idOf(bdo->processes, QStringLiteral("R1"), false);
    for (const int unlike : {0, 4101, 3799})
        EXPECT_NE(r1, unlike);
    const int austria = idOf(bdo->countries, QStringLiteral("Austria"), true);
    for (const int unlike : {0, 3546})
        EXPECT_NE(austria, unlike);

    // Without a token BDO gives nothing.
    const TBdoDictionaryResponse refused = rest.WasteCodes(QStringLiteral("not-a-token"));
    EXPECT_EQ(refused.Status, bsUnauthorised);
    EXPECT_TRUE(refused.Items.empty());
}

// A row BDO marks deleted is no row: beside a live row of the same code it
// would leave the code without an id. The catalogue's two countries named
// "Kongo" (its load cut one name at the comma) are told apart by BDO's code.
TEST_F(BdoDictionaryTest, ADeletedCodeIsNoRowAndTheTwoCongosAreToldApartByBdosCode)
{
    TSandboxReply codes;
    codes.body = R"([{"wasteCodeId": 901, "code": "15 01 01", "description": "stary", "deleted": true},
                     {"wasteCodeId": 902, "code": "15 01 01", "description": "Opakowania", "deleted": false},
                     {"wasteCodeId": 903, "code": "15 01 02", "description": "wycofany", "deleted": "True"}])";
    sandbox.Script(TBdoRestDictionary::WasteCodePath, codes);
    QString failure;
    std::optional<TBdoDictionaries> bdo = ReadBdoDictionaries(token, failure);
    ASSERT_TRUE(bdo.has_value()) << failure.toStdString();
    ASSERT_EQ(bdo->wasteCodes.size(), 1u);
    EXPECT_EQ(bdo->wasteCodes[0].id, 902);

    const TWasteCodeList catalogue{Code(1, "15 01 01"), Code(2, "15 01 02")};
    TBdoCountryList countries;
    for (const int id : {3639, 3640}) {
        countries.push_back(std::make_shared<TBdoCountry>());
        countries.back()->Id = id;
        countries.back()->name = QStringLiteral("Kongo");
    }
    TBdoDictionaryMatch match = MatchBdoDictionaries(*bdo, catalogue, {}, {}, countries);
    ApplyBdoDictionaryMatch(match);
    EXPECT_EQ(catalogue[0]->bdo_id, 902);
    EXPECT_EQ(catalogue[1]->bdo_id, 0);
    EXPECT_EQ(countries[0]->bdo_id, TBdoSandbox::CountryId(QStringLiteral("Kongo")));
    EXPECT_EQ(countries[1]->bdo_id, TBdoSandbox::CountryId(QStringLiteral("Kongo, Demokratyczna Republika Konga")));
    EXPECT_NE(countries[0]->bdo_id, countries[1]->bdo_id);
    for (const QString &line : match.onlyInCatalogue + match.onlyInBdo)
        EXPECT_FALSE(line.startsWith(QStringLiteral("kraj Kongo"))) << line.toStdString();

    // BDO's code naming neither leaves them both without an id, as their name does.
    for (TBdoDictionaryItem &item : bdo->countries)
        item.code.clear();
    match = MatchBdoDictionaries(*bdo, catalogue, {}, {}, countries);
    EXPECT_EQ(match.countries[0].second, 0);
    EXPECT_EQ(match.countries[1].second, 0);
}

// BDO refuses a record naming an id it does not hold, 0 above all: the card
// would otherwise be filed under another code.
TEST_F(BdoDictionaryTest, TheSandboxRefusesAnIdItsDictionariesDoNotHold)
{
    TBdoKpo card = Card(Code(3722, "15 01 01", kSandboxCode150101));
    const QJsonObject good = QJsonDocument::fromJson(TBdoRestKpo::PlannedCardBody(card).toUtf8()).object();
    const struct
    {
        const char *member;
        QJsonValue value;
        const char *message;
    } cases[] = {
        {"wasteCodeId", QStringLiteral("0"), "Nie znaleziono kodu odpadu o identyfikatorze 0"},
        {"wasteCodeId", 150101, "Nie znaleziono kodu odpadu o identyfikatorze 150101"},
        {"wasteProcessId", 3799, "Nie znaleziono procesu przetwarzania odpadów o identyfikatorze 3799"},
    };
    TBdoRestKpo rest;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        QJsonObject body = good;
        body[QLatin1String(c.member)] = c.value;
        TBdoHttpRequest request;
        request.verb = "POST";
        request.url = sandbox.BaseAddress() + QStringLiteral("/api/") + kKpoCreate;
        request.body = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
        request.bearerToken = token;
        TBdoReply reply;
        try {
            reply = rest.Client().Execute(request);
        } catch (const EBdoHttpError &error) {
            reply.status = error.StatusCode();
            reply.text = error.ReplyText();
        }
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.text, QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(sandbox.KpoCards().isEmpty());
}

// ================================================================ matching

// Codes match without blanks, processes by symbol and kind, countries by
// name or by BDO's name up to its comma; a key BDO gives twice, a row BDO
// lacks and a row only BDO lists are reported and given no id.
TEST(BdoDictionaryMatch, RowsMatchByCodeOrNameAndTheRestIsReported)
{
    TBdoDictionaries bdo;
    bdo.wasteCodes = {{11, QStringLiteral("15 01 01"), {}}, {12, QStringLiteral("15 01 10 *"), {}},
                      {13, QStringLiteral("16 01 03"), {}}, {14, QStringLiteral("16 01 03"), {}},
                      {15, QStringLiteral("99 99 99"), {}}, {0, QStringLiteral("17 01 01"), {}}};
    bdo.processes = {{21, QStringLiteral("R1"), {}}, {22, QStringLiteral("D1"), {}}, {23, QStringLiteral("R14"), {}}};
    bdo.countries = {{31, {}, QStringLiteral("Austria")},
                     {32, {}, QStringLiteral("Bonaire, Sint Eustatius i Saba")},
                     {33, {}, QStringLiteral("Polska")},
                     {34, {}, QStringLiteral("Kongo")},
                     {35, {}, QStringLiteral("Kongo, Demokratyczna Republika Konga")}};

    TWasteCodeList codes;
    for (const auto &[id, code] : {std::pair{1, "15 01 01"}, std::pair{2, "15 01 10*"}, std::pair{3, "15 01 09 bio"},
                                   std::pair{4, "16 01 03"}, std::pair{5, "17 01 01"}}) {
        codes.push_back(std::make_shared<TWasteCode>());
        codes.back()->Id = id;
        codes.back()->code = QString::fromUtf8(code);
        codes.back()->bdo_id = 777; // of an older fetch
    }
    TRecyclingMethodList recovery{std::make_shared<TRecyclingMethod>()};
    recovery[0]->Id = 4101;
    recovery[0]->symbol = QStringLiteral("R1");
    TDisposalMethodList disposal{std::make_shared<TDisposalMethod>()};
    disposal[0]->Id = 4201;
    disposal[0]->symbol = QStringLiteral("D1");
    TBdoCountryList countries;
    // Both Congos are "Kongo" in the catalogue, which keeps names up to their
    // comma; a row of another case is the same country.
    for (const char *name : {"Austria", "Bonaire", "Niemcy", "Kongo", "Kongo", "AUSTRIA"}) {
        countries.push_back(std::make_shared<TBdoCountry>());
        countries.back()->Id = int(countries.size());
        countries.back()->name = QString::fromUtf8(name);
    }

    const TBdoDictionaryMatch match = MatchBdoDictionaries(bdo, codes, recovery, disposal, countries);
    ApplyBdoDictionaryMatch(match);
    const struct
    {
        int held;
        int expected;
    } ids[] = {{codes[0]->bdo_id, 11},    {codes[1]->bdo_id, 12},     {codes[2]->bdo_id, 0},
               {codes[3]->bdo_id, 0},     {codes[4]->bdo_id, 0},      {recovery[0]->bdo_id, 21},
               {disposal[0]->bdo_id, 22}, {countries[0]->bdo_id, 31}, {countries[1]->bdo_id, 32},
               {countries[2]->bdo_id, 0}, {countries[3]->bdo_id, 0},  {countries[4]->bdo_id, 0},
               {countries[5]->bdo_id, 31}};
    for (std::size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(ids[i].held, ids[i].expected) << i;
    EXPECT_EQ(match.Matched(), 7);
    EXPECT_EQ(match.onlyInCatalogue,
              (QStringList{QStringLiteral("kod odpadu 15 01 09 bio"),
                           QStringLiteral("kod odpadu 16 01 03 (BDO podaje kilka pozycji o tej nazwie)"),
                           QStringLiteral("kod odpadu 17 01 01"), QStringLiteral("kraj Niemcy"),
                           QStringLiteral("kraj Kongo (BDO podaje kilka pozycji o tej nazwie)"),
                           QStringLiteral("kraj Kongo (BDO podaje kilka pozycji o tej nazwie)")}));
    EXPECT_EQ(
        match.onlyInBdo,
        (QStringList{QStringLiteral("kod odpadu 16 01 03"), QStringLiteral("kod odpadu 16 01 03"),
                     QStringLiteral("kod odpadu 99 99 99"), QStringLiteral("proces R14"), QStringLiteral("kraj Polska"),
                     QStringLiteral("kraj Kongo"), QStringLiteral("kraj Kongo, Demokratyczna Republika Konga")}));
}

// ================================================================ sending and reading

// A card naming a row without BDO's id is not sent: the user reads which
// code and what to do, and BDO never sees id 0. Updates and revisions too.
TEST_F(BdoDictionaryTest, ACardWhoseCodeOrProcessLacksBdosIdIsRefusedBeforeSending)
{
    TBdoRestKpo rest;
    QuickTimeouts(rest);
    const auto r5 = std::make_shared<TRecyclingMethod>();
    r5->Id = 4105;
    r5->symbol = QStringLiteral("R5");
    const struct
    {
        const char *name;
        TBdoKpo card;
        const char *named;
    } cases[] = {
        {"a code without an id", Card(Code(3722, "15 01 01")), "Kod odpadu 15 01 01"},
        {"a process without an id",
         [&] {
             TBdoKpo card = Card(Code(3722, "15 01 01", kSandboxCode150101));
             card.recycling_method = r5;
             return card;
         }(),
         "Proces R5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.ClearRequests();
        TBdoKpo card = c.card;
        const QString expected =
            QString::fromUtf8(c.named) +
            QStringLiteral(
                " nie ma identyfikatora BDO. Pobierz słowniki z BDO (Ustawienia, "
                "strona „BDO”, kliknij firmę na liście, potem przycisk „Pobierz słowniki z BDO”) i wyślij ponownie.");
        TBdoResponse response = rest.CreatePlannedCard(card, token);
        EXPECT_EQ(response.Status, bsNotSent);
        EXPECT_EQ(response.Message, expected);
        EXPECT_TRUE(card.bdo_id.isEmpty());
        card.Id = 5;
        card.bdo_id = QStringLiteral("00000000-0000-4000-8000-0000000000aa");
        response = rest.UpdatePlannedCard(card, token);
        EXPECT_EQ(response.Status, bsNotSent);
        EXPECT_EQ(response.Message, expected);
        // A revision names the code alone.
        if (!card.recycling_method) {
            response = rest.ReviseCard(card, token);
            EXPECT_EQ(response.Status, bsNotSent);
            EXPECT_EQ(response.Message, expected);
        }
        EXPECT_TRUE(sandbox.Requests().isEmpty()) << "nothing reached BDO";
    }
    EXPECT_TRUE(sandbox.KpoCards().isEmpty());
}

// A row read before the dictionaries came is sent with the id the catalogue
// holds now.
TEST_F(BdoDictionaryTest, ACodeReadBeforeTheFetchSendsTheIdTheCatalogueHoldsNow)
{
    const TWasteCodePtr cached = Code(3722, "15 01 01");
    CachedWasteCodeList().push_back(cached);
    const TWasteCodePtr readBefore = std::make_shared<TWasteCode>(*cached);
    SeedSandboxDictionaryIds(token);
    ASSERT_EQ(cached->bdo_id, kSandboxCode150101);
    EXPECT_EQ(readBefore->bdo_id, 0);
    EXPECT_EQ(BdoWasteCodeId(readBefore), kSandboxCode150101);
}

// BDO's id 0 or an id no row holds names no code: before, the catalogue's
// first row ("01") held 0 like every row without an id and was taken.
TEST_F(BdoDictionaryTest, AReplysIdNoRowHoldsNamesNoCode)
{
    CachedWasteCodeList() = {Code(3001, "01"), Code(3722, "15 01 01", kSandboxCode150101), Code(3723, "15 01 02")};
    EXPECT_EQ(CachedWasteCodeByBdoId(0), nullptr);
    EXPECT_EQ(CachedWasteCodeByBdoId(150101), nullptr);
    const TWasteCodePtr found = CachedWasteCodeByBdoId(kSandboxCode150101);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->code.text(), QStringLiteral("15 01 01"));
}

} // namespace
