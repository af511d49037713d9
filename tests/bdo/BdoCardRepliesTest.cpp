// BDO's replies and paths as BDO sends and names them: the one rule of what
// a reply means, the whole address of every transfer-card request, and the
// card details of every status, whatever members BDO leaves out there.

#include "BdoRestKpoUnit.h"
#include "BdoRestKpokUnit.h"
#include "BdoSandboxFixture.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>

namespace {

// Without a leading slash, because both Raw and the address table put "/api/" in front; one more
// slash would give "/api//WasteRegister", which the sandbox answers with 404.
const QString kRepliesKpo = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpo/");
const QString kRepliesKpok = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpok/");

// Both card kinds' builders pointed at the sandbox, with the demo sender's
// and receiver's tokens.
class BdoCardRepliesTest : public TBdoSandboxTest
{
protected:
    // The base fixture comes first because the tokens are fetched from its sandbox, and the
    // sender's token comes before the card because looking up the waste code's id needs it. A
    // failed ASSERT here makes GoogleTest skip the test body, so no test runs with an empty sender
    // token. The card is left without Id and bdo_id; a test that addresses an existing card sets
    // them itself.
    void SetUp() override
    {
        TBdoSandboxTest::SetUp();
        senderToken = DemoSandboxToken(demo::Eup1);
        receiverToken = DemoSandboxToken(demo::Eup2);
        ASSERT_FALSE(senderToken.isEmpty());

        card.company = std::make_shared<TCompany>();
        card.company->bdo_id = demo::CompanyId;
        card.receiver_type = 1;
        card.receiver_department = std::make_shared<TDepartment>();
        card.receiver_department->bdo_id = demo::Eup2;
        card.transport_type = 0;
        card.wastecode = std::make_shared<TWasteCode>();
        card.wastecode->code = QStringLiteral("15 01 01");
        card.wastecode->bdo_id = FetchedWasteCodeId(senderToken, card.wastecode->code);
        card.car_number = QStringLiteral("WA 12345");
        card.mass = 1.5;
        card.planned_date = QDateTime(QDate(2026, 12, 15), QTime(8, 30));
    }

    // The whole address of the last request the sandbox received.
    QString LastUrl() const { return sandbox.BaseAddress() + QString::fromUtf8(sandbox.Requests().last().target); }

    // A reply the client got straight, without a builder reading it.
    TBdoReply Raw(const QByteArray &verb, const QString &path, const QString &body = {})
    {
        // Goes through the KPO builder's own client, so the address and token are handled as in a
        // normal call, but the status and text come back untouched. The sender's token is used for
        // each request. A refusal does not come back as a reply: the client throws EBdoHttpError,
        // which the tests below catch or expect.
        TBdoHttpRequest request;
        request.verb = verb;
        request.url = sandbox.BaseAddress() + QStringLiteral("/api/") + path;
        request.body = body;
        request.bearerToken = senderToken;
        return kpo.Client().Execute(request);
    }

    TBdoRestKpo kpo;
    TBdoRestKpok kpok;
    QString senderToken;
    QString receiverToken;
    TBdoKpo card;
};

} // namespace

TEST(BdoReplyRule, WhatAReplysStatusAndBodyMeanForEachKind)
{
    using K = TBdoReplyKind;
    const QString notRead;
    const struct
    {
        K kind;
        int status;
        const char *body;
        // "" for a reply read, else the start of the error.
        const char *error;
        // Whether a reply that was read gives an undefined JSON value, as a step with an empty
        // body does, rather than an object or list. Rows that expect an error do not reach this
        // check.
        bool undefined;
    } cases[] = {
        // A step BDO carried out: 204 without a body, or any 2xx with a JSON object.
        {K::Step, 204, "", "", true},
        {K::Step, 200, "", "", true},
        {K::Step, 200, " \r\n", "", true},
        {K::Step, 200, "{}", "", false},
        {K::Step, 201, "{\"kpoId\":\"k\"}", "", false},
        {K::Step, 200, "Operacja wykonana", "Nieprawidłowa odpowiedź BDO: ", false},
        {K::Step, 200, "[1]", "Nieprawidłowa odpowiedź BDO: oczekiwano obiektu.", false},
        // A redirect the client did not follow is no answer at all.
        {K::Step, 302, "", "Nieprawidłowa odpowiedź BDO: HTTP 302.", false},
        {K::Step, 100, "{}", "Nieprawidłowa odpowiedź BDO: HTTP 100.", false},
        // What BDO makes or gives needs its object.
        {K::Object, 201, "{\"kpoId\":\"k\"}", "", false},
        {K::Object, 204, "", "Nieprawidłowa odpowiedź BDO: brak danych", false},
        {K::Object, 200, "  ", "Nieprawidłowa odpowiedź BDO: brak danych", false},
        {K::Object, 200, "<html>", "Nieprawidłowa odpowiedź BDO: ", false},
        // A record BDO does not show comes without a body.
        {K::Record, 200, "", "", true},
        {K::Record, 200, "{\"cardStatus\":\"Planowana\"}", "", false},
        {K::Record, 200, "{\"cardStatus\":", "Nieprawidłowa odpowiedź BDO: ", false},
        {K::Record, 301, "{}", "Nieprawidłowa odpowiedź BDO: HTTP 301.", false},
        {K::List, 200, "[]", "", false},
        {K::List, 200, "", "Nieprawidłowa odpowiedź BDO: brak danych", false},
        {K::List, 200, "{}", "Nieprawidłowa odpowiedź BDO: oczekiwano listy.", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + " " + std::to_string(c.status) + " " + c.body);
        const TBdoReply reply{c.status, QString::fromUtf8(c.body)};
        // Stays empty unless BdoReplyJson throws, so one string tells a reply that was read from
        // one that was refused.
        QString error;
        QJsonValue json;
        try {
            json = BdoReplyJson(reply, c.kind);
        } catch (const EBdoReplyError &e) {
            error = e.Message();
        }
        // Looks at the first character, so "" means the reply should be read. A prefix is compared
        // because some messages end in details the table leaves open: for the body "<html>" just
        // the part up to the colon is fixed. If nothing was thrown where an error is expected, the
        // empty string fails the prefix check as well.
        if (*c.error) {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
            continue;
        }
        EXPECT_EQ(error, notRead);
        // For example, a step answered 204 with no body gives undefined, while 200 with "{}" gives
        // an empty object, which is defined.
        EXPECT_EQ(json.isUndefined(), c.undefined);
    }
    // A document's body is taken as it is, on success only.
    EXPECT_EQ(BdoReplyBody(TBdoReply{200, QStringLiteral("JVBER")}), QStringLiteral("JVBER"));
    // 304 is neither a success nor a client or server error, yet it is refused too: a body counts
    // on a 2xx status alone.
    EXPECT_THROW(BdoReplyBody(TBdoReply{304, QString()}), EBdoReplyError);
}

TEST_F(BdoCardRepliesTest, EveryRequestGoesToTheAddressBdoNamesIt)
{
    // The expected addresses are put together here from literals, not taken from the builders, so
    // a changed path in a builder shows up as a difference.
    const QString api = sandbox.BaseAddress() + QStringLiteral("/api/");
    const QString kpoApi = api + kRepliesKpo;
    const QString kpokApi = api + kRepliesKpok;
    const QString id = QStringLiteral("6f1c2a4e-2222-4000-8000-000000000001");
    // The updates, deletes and revisions take the whole card, so it needs both its local Id and
    // its BDO id. No such card is added to the sandbox: this test compares addresses and ignores
    // what the requests achieve.
    card.Id = 5;
    card.bdo_id = id;
    TBdoKpok kpokCard;
    kpokCard.bdo_id = id;
    const QDateTime when(QDate(2026, 12, 16), QTime(6, 5));
    const struct
    {
        const char *name;
        // Captures the locals above by reference, which is fine as long as the table is used
        // within this test.
        std::function<void()> send;
        QString url;
    } requests[] = {
        {"KPO plan", [&] { kpo.CreatePlannedCard(card, senderToken); }, kpoApi + QStringLiteral("create/plannedcard")},
        {"KPO planned update", [&] { kpo.UpdatePlannedCard(card, senderToken); },
         kpoApi + QStringLiteral("update/plannedcard")},
        {"KPO approved update", [&] { kpo.UpdateApprovedCard(card, senderToken); },
         kpoApi + QStringLiteral("update/approvedcard")},
        {"KPO delete", [&] { kpo.DeleteCard(card, senderToken); }, kpoApi + QStringLiteral("delete")},
        {"KPO approve", [&] { kpo.ApproveCard(id, senderToken); }, kpoApi + QStringLiteral("approve")},
        {"KPO confirmation", [&] { kpo.GenerateConfirmation(id, senderToken); },
         kpoApi + QStringLiteral("generateconfirmation")},
        // Named with a leading slash where the card requests are listed:
        // BDO knows it with one slash after "api".
        {"KPO carrier's confirmation",
         [&] { kpo.CarrierGenerateConfirmation(id, QStringLiteral("WZ 1"), when, senderToken); },
         kpoApi + QStringLiteral("carrier/update/approved/generateconfirmation")},
        {"KPO transport", [&] { kpo.ConfirmTransport(id, senderToken); },
         kpoApi + QStringLiteral("status/transportconfirmation")},
        {"KPO receipt", [&] { kpo.ConfirmReceive(id, QString(), 1.5, receiverToken); },
         kpoApi + QStringLiteral("assign/receiveconfirmation")},
        {"KPO reject", [&] { kpo.RejectCard(id, QString(), receiverToken); }, kpoApi + QStringLiteral("reject")},
        {"KPO withdraw", [&] { kpo.WithdrawCard(id, QString(), senderToken); }, kpoApi + QStringLiteral("withdrawn")},
        {"KPO revise", [&] { kpo.ReviseCard(card, senderToken); }, kpoApi + QStringLiteral("revise")},
        {"KPO carrier's search",
         [&] {
             TKpoSearchParam param;
             // The role picks the path word of the search: 1 gives "carrier/search" here, and 2
             // gives "receiver/search" in the KPOK row further down.
             param.Role = 1;
             kpo.SearchCards(param, senderToken);
         },
         kpoApi + QStringLiteral("carrier/search")},
        {"KPO details",
         [&] {
             // The second value is the role and the third the card's status: role 2 becomes
             // CompanyType=Receiver and status 7 becomes the path word "receiveconfirmed". Role 0
             // in the next row becomes Sender.
             kpo.GetCardDetails(TKpoParam{id, 2, 7}, receiverToken);
         },
         kpoApi + QStringLiteral("receiveconfirmed/card?KpoId=") + id + QStringLiteral("&CompanyType=Receiver")},
        // A status without a path word leaves the word out.
        {"KPO details of no status",
         [&] {
             kpo.GetCardDetails(TKpoParam{id, 0, 0}, senderToken);
         },
         kpoApi + QStringLiteral("card?KpoId=") + id + QStringLiteral("&CompanyType=Sender")},
        {"KPO status",
         [&] {
             // The status request names the card alone; unlike the details, it sends no
             // CompanyType.
             kpo.GetCardStatus(TKpoParam{id, 0, 0}, senderToken);
         },
         kpoApi + QStringLiteral("printingpage?KpoId=") + id},
        {"KPOK receive plan", [&] { kpok.CreatePlannedReceiveCard(kpokCard, senderToken); },
         kpokApi + QStringLiteral("create/plannedreceivecard")},
        {"KPOK transfer plan", [&] { kpok.CreatePlannedTransferCard(kpokCard, senderToken); },
         kpokApi + QStringLiteral("create/plannedtransfercard")},
        {"KPOK planned receive update", [&] { kpok.UpdatePlannedReceiveCard(kpokCard, senderToken); },
         kpokApi + QStringLiteral("update/plannedreceivecard")},
        {"KPOK planned transfer update", [&] { kpok.UpdatePlannedTransferCard(kpokCard, senderToken); },
         kpokApi + QStringLiteral("update/plannedtransfercard")},
        {"KPOK approved receive update", [&] { kpok.UpdateApprovedReceiveCard(kpokCard, senderToken); },
         kpokApi + QStringLiteral("update/approvedreceivecard")},
        {"KPOK approved transfer update", [&] { kpok.UpdateApprovedTransferCard(kpokCard, senderToken); },
         kpokApi + QStringLiteral("update/approvedtransfercard")},
        {"KPOK approve", [&] { kpok.ApproveCard(id, senderToken); }, kpokApi + QStringLiteral("approve/card")},
        {"KPOK confirmation", [&] { kpok.PromoteToConfirmationGenerated(id, senderToken); },
         kpokApi + QStringLiteral("promote/confirmationgenerated")},
        {"KPOK transport", [&] { kpok.ConfirmTransport(id, when, senderToken); },
         kpokApi + QStringLiteral("status/transportconfirmation")},
        {"KPOK receipt", [&] { kpok.ConfirmReceive(id, QString(), 2, receiverToken); },
         kpokApi + QStringLiteral("assign/receiveconfirmation")},
        {"KPOK reject", [&] { kpok.RejectCard(id, QString(), receiverToken); },
         kpokApi + QStringLiteral("reject/card")},
        {"KPOK withdraw", [&] { kpok.WithdrawCard(id, QString(), senderToken); },
         kpokApi + QStringLiteral("card/withdrawn")},
        {"KPOK revise", [&] { kpok.ReviseCard(kpokCard, senderToken); }, kpokApi + QStringLiteral("revise")},
        {"KPOK delete", [&] { kpok.DeleteCard(kpokCard, senderToken); }, kpokApi + QStringLiteral("delete")},
        {"KPOK receiver's search",
         [&] {
             TKpokSearchParam param;
             param.Role = 2;
             kpok.SearchCards(param, receiverToken);
         },
         kpokApi + QStringLiteral("receiver/search")},
        {"KPOK details",
         [&] {
             // KPOK parameters have one value more than KPO ones: after the id come the role, the
             // card kind and the status. Here role 1 gives CompanyType=Carrier and status 4 gives
             // the path word "transportconfirmation". The card kind does not show in this address,
             // but it decides the path of the two status requests below.
             kpok.GetCardDetails(TKpokParam{id, 1, 1, 4}, senderToken);
         },
         kpokApi + QStringLiteral("transportconfirmation/card?KpokId=") + id + QStringLiteral("&CompanyType=Carrier")},
        {"KPOK receive card's status",
         [&] {
             // The third value is the card kind: 0 asks for the receive card's page, and 1 in the
             // next row for the transfer card's.
             kpok.GetCardStatus(TKpokParam{id, 0, 0, 0}, senderToken);
         },
         kpokApi + QStringLiteral("printingpage/receive?KpokId=") + id},
        {"KPOK transfer card's status",
         [&] {
             kpok.GetCardStatus(TKpokParam{id, 0, 1, 0}, senderToken);
         },
         kpokApi + QStringLiteral("printingpage/transfer?KpokId=") + id},
    };
    for (const auto &r : requests) {
        SCOPED_TRACE(r.name);
        // The call has to return without throwing even when the sandbox refuses the request, since
        // nothing here catches an exception. Neighbouring rows expect different addresses, so a
        // builder that sent nothing would leave the previous row's address as the last one and
        // fail the comparison.
        r.send();
        EXPECT_EQ(LastUrl(), r.url);
    }
}

// Checks the sandbox itself, because the other tests are worth only as much as its likeness to
// BDO. Requests go through Raw, so the statuses and bodies are seen before a builder interprets
// them. The steps share one held card and depend on order: it is updated while planned, then
// approved, and its status is read again at the end.
TEST_F(BdoCardRepliesTest, TheSandboxAnswersAsBdoDoes)
{
    const QString planned = QStringLiteral("6f1c2a4e-2222-4000-8000-00000000000a");
    // Status 1 is a planned card. The update and the approve below act on this one; the card made
    // by the create request gets an id of its own.
    sandbox.AddKpoCard({{"kpoId", planned},
                        {"cardStatusId", 1},
                        {"senderEupId", demo::Eup1},
                        {"senderCompanyId", demo::CompanyId},
                        {"plannedTransportTime", "2026-12-15T08:30:00"}});

    // A plan: 201 with the card it created.
    const TBdoReply created =
        Raw("POST", kRepliesKpo + QStringLiteral("create/plannedcard"), TBdoRestKpo::PlannedCardBody(card));
    EXPECT_EQ(created.status, 201);
    const QJsonObject createdCard = BdoReplyJson(created, TBdoReplyKind::Object).toObject();
    EXPECT_FALSE(createdCard.value("kpoId").toString().isEmpty());
    EXPECT_EQ(createdCard.value("cardStatusCodeName").toString(), QStringLiteral("PLANNED"));

    // The approve: 204 without a body; the planned card's update: 200 with an object.
    const QString idBody = QStringLiteral("{\"kpoId\":\"%1\"}").arg(planned);
    // A copy, so that the fixture's card stays without a BDO id: the create bodies further down
    // are built from it again.
    TBdoKpo update = card;
    update.Id = 1;
    update.bdo_id = planned;
    const TBdoReply updated =
        Raw("PUT", kRepliesKpo + QStringLiteral("update/plannedcard"), TBdoRestKpo::PlannedCardBody(update));
    EXPECT_EQ(updated.status, 200);
    EXPECT_EQ(updated.text, QStringLiteral("{}"));
    const TBdoReply approved = Raw("PUT", kRepliesKpo + QStringLiteral("approve"), idBody);
    EXPECT_EQ(approved.status, 204);
    EXPECT_TRUE(approved.text.isEmpty());

    // The waste code id as a number as well as a text.
    QJsonObject numbered = QJsonDocument::fromJson(TBdoRestKpo::PlannedCardBody(card).toUtf8()).object();
    // The builder's body is parsed and this one member replaced, so the waste code id is the sole
    // difference from the request accepted above.
    numbered["wasteCodeId"] = kSandboxCode150101;
    const TBdoReply byNumber = Raw("POST", kRepliesKpo + QStringLiteral("create/plannedcard"),
                                   QString::fromUtf8(QJsonDocument(numbered).toJson()));
    EXPECT_EQ(byNumber.status, 201);
    // The printed code is not its id. The sandbox refuses it, so a builder that sent the code in
    // place of the id would be noticed.
    numbered["wasteCodeId"] = QStringLiteral("15 01 01");
    EXPECT_THROW(Raw("POST", kRepliesKpo + QStringLiteral("create/plannedcard"),
                     QString::fromUtf8(QJsonDocument(numbered).toJson())),
                 EBdoHttpError);

    // A doubled slash or a slash before the query finds nothing.
    const std::pair<const char *, const char *> unknown[] = {
        {"PUT", "/WasteRegister/WasteTransferCard/v1/Kpo/approve"},
        {"GET", "WasteRegister/WasteTransferCard/v1/Kpo//card?KpoId=x&CompanyType=Sender"},
        {"GET", "WasteRegister/WasteTransferCard/v1/Kpo/printingpage/?KpoId=x"},
        {"GET", "WasteRegister/WasteTransferCard/v1/Kpok/printingpage/receive/?KpokId=x"},
    };
    for (const auto &[verb, path] : unknown) {
        SCOPED_TRACE(path);
        try {
            // Raw adds "/api/", so the first path, with its own leading slash, goes out as
            // "/api//WasteRegister/...". The body matters to the PUT row; the GET rows just carry
            // it along.
            Raw(verb, QString::fromLatin1(path), idBody);
            // Reached when the request was answered after all. ADD_FAILURE records the failure
            // without throwing, so the loop goes on to the remaining paths.
            ADD_FAILURE() << "answered";
        } catch (const EBdoHttpError &error) {
            EXPECT_EQ(error.StatusCode(), 404);
        }
    }
    // The refused requests left the card approved.
    EXPECT_EQ(sandbox.KpoCard(planned).value("cardStatusId").toInt(), 2);
}

// Puts one card of each kind into the sandbox for each status from 1 to 7, fourteen in all, and
// reads it back through the builder and then through the conversion to the program's own card.
// Both kinds must keep their status; KPO cards are also checked for the service-waste members,
// which BDO does not send in each status.
TEST_F(BdoCardRepliesTest, EveryStatusOfBothKindsIsReadWithTheMembersBdoSendsThere)
{
    const QString teryt = QStringLiteral("1465011");
    // The place's code finds no commune here.
    struct TPlaceLookup
    {
        // Filled before the constructor's body runs, so it holds the hook as it was before being
        // replaced.
        std::function<TKpoPlace(const QString &)> saved = KpoPlaceByTerytHook();
        TPlaceLookup()
        {
            KpoPlaceByTerytHook() = [](const QString &) { return TKpoPlace(); };
        }
        // Puts the old hook back on every way out, including the early return of a failed
        // ASSERT_EQ, so that later tests do not inherit the empty lookup.
        ~TPlaceLookup() { KpoPlaceByTerytHook() = saved; }
    } lookup;
    for (int status = 1; status <= 7; ++status) {
        for (const bool kpokCard : {false, true}) {
            SCOPED_TRACE(std::string(kpokCard ? "KPOK " : "KPO ") + std::to_string(status));
            // The last group is one digit for the kind and eleven for the status, padded with
            // zeros, which makes the twelve digits of an id and keeps the cards apart. A KPOK card
            // in status 3 ends in "100000000003", the KPO card in the same status in
            // "000000000003".
            const QString id = QStringLiteral("6f1c2a4e-3333-4000-8000-%1%2")
                                   .arg(kpokCard ? 1 : 0)
                                   .arg(status, 11, 10, QLatin1Char('0'));
            // The members both kinds share; the id is added below under the kind's own name,
            // "kpokId" or "kpoId". The empty texts and the null wasteProcessId are deliberate
            // parts of the reply: reading has to accept them without reporting an error.
            QJsonObject held{{"cardStatusId", status},
                             {"cardNumber", QStringLiteral("KP/2026/%1").arg(status)},
                             {"year", 2026},
                             {"senderEupId", demo::Eup1},
                             {"senderCompanyId", demo::CompanyId},
                             {"carrierCompanyId", demo::CompanyId},
                             {"receiverEupId", demo::Eup2},
                             {"receiverCompanyId", demo::CompanyId},
                             {"wasteCodeId", kSandboxCode150101},
                             {"wasteMass", 1.5},
                             {"vehicleRegNumber", "WA 12345"},
                             {"plannedTransportTime", "2026-12-15T08:30:00"},
                             {"additionalInfo", ""},
                             {"wasteCodeExtended", false},
                             {"wasteCodeExtendedDescription", ""},
                             {"hazardousWasteReclassification", false},
                             {"hazardousWasteReclassificationDescription", ""},
                             {"wasteProcessId", QJsonValue()},
                             {"certificateNumberAndBoxNumbers", ""}};
            if (kpokCard) {
                held.insert("kpokId", id);
                sandbox.AddKpokCard(held);
                // The status passed here matches the held card's, because it selects the path word
                // of the details request.
                const auto read = kpok.GetCardDetails(TKpokParam{id, 0, 0, status}, senderToken);
                // Has to stop the test on failure, as the next line dereferences the card that a
                // failed read need not have filled.
                ASSERT_EQ(read->Status, bsDone) << read->Message.toStdString();
                EXPECT_EQ(BdoKpokFromDto(*read->Card)->status, status);
                // The service-waste checks below concern KPO cards, so a KPOK card is finished
                // here.
                continue;
            }
            // Service waste with the place's code: BDO leaves the code out of the
            // cards that can no longer change.
            held.insert("kpoId", id);
            held.insert("isWasteGenerating", true);
            held.insert("wasteGeneratedTerytPk", teryt);
            sandbox.AddKpoCard(held);
            const auto read = kpo.GetCardDetails(TKpoParam{id, 0, status}, senderToken);
            ASSERT_EQ(read->Status, bsDone) << read->Message.toStdString();
            // Statuses 3, 4, 6 and 7 come without the place's code, while 1, 2 and 5 keep it. So a
            // card in status 5 must give "1465011" and one in status 6 an empty text, although the
            // sandbox was handed the code for both.
            const bool leftOut = status == 3 || status == 4 || status == 6 || status == 7;
            EXPECT_EQ(read->Card->wasteGeneratedTerytPk, leftOut ? QString() : teryt);
            const TBdoKpoPtr mirror = BdoKpoFromDto(*read->Card);
            EXPECT_EQ(mirror->status, status);
            // Holds in the statuses without the place's code too, so the mark must not be derived
            // from that code being present.
            EXPECT_TRUE(mirror->service_produced);
        }
    }
}
