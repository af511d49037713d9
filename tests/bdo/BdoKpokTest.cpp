/*
 * Exercises the KPOK client TBdoRestKpok against the sandbox that stands in for BDO: card bodies,
 * status actions, reads, searches and failures. A typical test builds a card in memory, sends it
 * through the client, and then checks three places: the request the sandbox received, the card the
 * sandbox now holds, and the log. Tests of the static body builders skip the sandbox and parse the
 * text directly. Planning must come first wherever a card is acted on, because it gives the card
 * the id that later calls use, and the status actions then have to follow BDO's order. Member
 * names are compared as ordered lists, so moving a member in a body breaks these tests even when
 * the values stay right.
 */
#include "BdoJsonKeys.h"
#include "BdoRestKpokUnit.h"
#include "BdoSandboxFixture.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Expected endpoints are this prefix plus an action path, for example "approve/card"; its closing
// slash means the action must not start with one.
const QString kKpok = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpok/");

// The members of the card bodies after the parties.
const QStringList kCardTail =
    Keys({"communeId", "communeArea", "additionalInfo", "wasteCodeExtended", "wasteCodeExtendedDescription",
          "hazardousWasteReclassification", "hazardousWasteReclassificationDescription"});

// Text that is not a JSON object yields an empty object, whose members all read as undefined.
// QJsonObject does not keep the written order of members, so order checks work on the raw text
// instead.
QJsonObject JsonOf(const QString &body)
{
    return QJsonDocument::fromJson(body.toUtf8()).object();
}

// The sender is the demo company's first place of business, the receiver its
// second; the company carries the waste itself.
class BdoKpokTest : public TBdoSandboxTest
{
protected:
    // Builds the objects every card of a test shares. A failed ASSERT here is fatal, so GoogleTest
    // does not run the test body with half-built data.
    void SetUp() override
    {
        // The base fixture is set up before anything here asks for a token or sends a request.
        TBdoSandboxTest::SetUp();
        senderToken = DemoSandboxToken(demo::Eup1);
        receiverToken = DemoSandboxToken(demo::Eup2);
        ASSERT_FALSE(senderToken.isEmpty());
        ASSERT_FALSE(receiverToken.isEmpty());

        company = std::make_shared<TCompany>();
        company->bdo_id = demo::CompanyId;
        receiverPlace = std::make_shared<TDepartment>();
        receiverPlace->bdo_id = demo::Eup2;
        wasteCode = std::make_shared<TWasteCode>();
        wasteCode->code = QStringLiteral("20 03 01");
        // The id is looked up with the sender's token, so this has to follow the token checks
        // above.
        wasteCode->bdo_id = FetchedWasteCodeId(senderToken, wasteCode->code);
        // The tests compare sent ids with the constant, so a differing lookup stops here rather
        // than as a confusing body mismatch later.
        ASSERT_EQ(wasteCode->bdo_id, kSandboxCode200301);
        commune = std::make_shared<TCommune>();
        commune->teryt = QStringLiteral("1465011");
    }

    // Returns a card without a BDO id; mode 1 is a transfer card and mode 0 a receive card. The
    // company, place, waste code and commune are shared pointers to the fixture's objects, so
    // replace a pointer on the card to vary it: changing the object behind it would change every
    // card of the test.
    TBdoKpok NewCard(int mode) const
    {
        TBdoKpok kpok;
        kpok.mode = mode;
        kpok.company = company;
        // Receiver type 1 takes the receiver from receiver_department and the card's own company;
        // transport type 0 below makes that company the carrier as well.
        kpok.receiver_type = 1;
        kpok.receiver_department = receiverPlace;
        kpok.transport_type = 0;
        kpok.wastecode = wasteCode;
        kpok.car_number = QStringLiteral("KR 4R001");
        kpok.mass = 3.125;
        // A local time whose digits are sent unshifted with a Z: 07:45 must appear as
        // "2026-12-15T07:45:00.000Z" whatever the machine's time zone.
        kpok.planned_date = QDateTime(QDate(2026, 12, 15), QTime(7, 45));
        kpok.commune = commune;
        kpok.commune_area = QStringLiteral("zamieszkały");
        // Holds a quote, a line break and a backslash, the characters JSON must escape, so each
        // card sent from here also tests the escaping.
        kpok.additional_info = QStringLiteral("Rejon \"Północ\"\nul. Długa\\2");
        return kpok;
    }

    // Picks the create call by the card's mode, always as the sender. The call writes the new id
    // into the card, which is why the card is taken by reference and the id is returned from it.
    QString Plan(TBdoKpok &kpok)
    {
        const TBdoResponse response = kpok.mode == 1 ? rest.CreatePlannedTransferCard(kpok, senderToken)
                                                     : rest.CreatePlannedReceiveCard(kpok, senderToken);
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function
        // returning void. After a failure the caller goes on with whatever id the card has.
        EXPECT_EQ(response.Status, bsDone) << response.Message.toStdString();
        return kpok.bdo_id;
    }

    // Reads the status from the sandbox's own card, not through the client, so a client error
    // cannot hide a wrong state. A card without a numeric status gives 0.
    int SandboxStatus(const QString &kpokId) const
    {
        return sandbox.KpokCard(kpokId).value(QStringLiteral("cardStatusId")).toInt();
    }

    // Needs at least one recorded request, since last() on an empty list is not allowed. Any
    // further call, a status read included, replaces the answer, so keep a copy when several
    // checks concern one request.
    TSandboxRequest LastRequest() const { return sandbox.Requests().last(); }

    // GoogleTest builds a new fixture for each test, so changes to this client, such as shortened
    // time-outs, end with the test.
    TBdoRestKpok rest;
    QString senderToken;
    QString receiverToken;
    TCompanyPtr company;
    TDepartmentPtr receiverPlace;
    TWasteCodePtr wasteCode;
    TCommunePtr commune;
};

} // namespace

// ================================================================ card bodies

TEST_F(BdoKpokTest, PlanningAndUpdatingGoToTheRequestsOfTheCardsMode)
{
    // The names are in sending order. The mass, where there is one, comes between these and the
    // common tail.
    const QStringList parties = Keys({"carrierCompanyId", "receiverCompanyId", "receiverEupId", "wasteCodeId",
                                      "vehicleRegNumber", "plannedTransportTime"});
    const QStringList approved =
        Keys({"kpokId", "wasteCodeId", "vehicleRegNumber", "plannedTransportTime", "realTransportTime"});
    // One row for each mode; the word completes both the create and the update paths, so mode 0
    // gives "create/plannedreceivecard" and "update/plannedreceivecard".
    const struct
    {
        int mode;
        const char *word;
        QStringList massMember;
    } cases[] = {
        {0, "receivecard", {}},
        {1, "transfercard", Keys({"wasteMass"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        TBdoKpok card = NewCard(c.mode);
        const QString kpokId = Plan(card);
        // Everything below addresses the card by this id, so the test cannot usefully go on
        // without it.
        ASSERT_FALSE(kpokId.isEmpty());
        // A copy, because the update and approval below add requests of their own.
        TSandboxRequest sent = LastRequest();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.endpoint, kKpok + QStringLiteral("create/planned") + QLatin1String(c.word));
        EXPECT_EQ(sent.Header("authorization"), "Bearer " + senderToken.toUtf8());
        // A card new locally sends no id; a receive card no mass.
        EXPECT_EQ(TopLevelKeys(sent.body), parties + c.massMember + kCardTail);
        const QJsonObject body = sent.Json();
        EXPECT_EQ(body.value("carrierCompanyId").toString(), demo::CompanyId);
        EXPECT_EQ(body.value("receiverEupId").toString(), demo::Eup2);
        // QJsonValue compares type as well as value, so the id must be sent as text here; the
        // number itself would fail.
        EXPECT_EQ(body.value("wasteCodeId"), QJsonValue(QString::number(kSandboxCode200301)));
        EXPECT_EQ(body.value("plannedTransportTime").toString(), QStringLiteral("2026-12-15T07:45:00.000Z"));
        EXPECT_EQ(body.value("communeId").toString(), QStringLiteral("1465011"));
        EXPECT_EQ(body.value("communeArea").toString(), QStringLiteral("zamieszkały"));
        EXPECT_EQ(body.value("hazardousWasteReclassification"), QJsonValue(false));
        const QJsonObject held = sandbox.KpokCard(kpokId);
        EXPECT_EQ(held.value("cardSubtype").toString(),
                  c.mode == 1 ? QStringLiteral("TRANSFER") : QStringLiteral("RECEIVE"));
        // Quotes, a line break and a backslash reach BDO as typed.
        EXPECT_EQ(held.value("additionalInfo").toString(), QStringLiteral("Rejon \"Północ\"\nul. Długa\\2"));
        EXPECT_TRUE(Log().contains(QStringLiteral("API: ") + kKpok + QStringLiteral("create/planned") +
                                   QLatin1String(c.word) + QStringLiteral("; REQUEST: {")));
        // BDO answers with the card it created.
        EXPECT_TRUE(Log().contains(QStringLiteral("\"kpokId\":\"") + kpokId));

        // Stored locally, the card is updated under its id, sent first.
        card.Id = 11;
        // A changed registration number lets the sandbox's card show that the update was applied
        // and not merely accepted.
        card.car_number = QStringLiteral("KR 4R002");
        const TBdoResponse update = c.mode == 1 ? rest.UpdatePlannedTransferCard(card, senderToken)
                                                : rest.UpdatePlannedReceiveCard(card, senderToken);
        ASSERT_EQ(update.Status, bsDone) << update.Message.toStdString();
        sent = LastRequest();
        EXPECT_EQ(sent.method, "PUT");
        EXPECT_EQ(sent.endpoint, kKpok + QStringLiteral("update/planned") + QLatin1String(c.word));
        EXPECT_EQ(TopLevelKeys(sent.body), Keys({"kpokId"}) + parties + c.massMember + kCardTail);
        EXPECT_EQ(sandbox.KpokCard(kpokId).value("vehicleRegNumber").toString(), QStringLiteral("KR 4R002"));

        // The approved update is a separate request that applies only after approval, so the order
        // of these calls matters.
        ASSERT_EQ(rest.ApproveCard(kpokId, senderToken).Status, bsDone);
        // Only the approved bodies carry the real transport time; 09:05 differs from the planned
        // 07:45, so a mix-up of the two fields would show.
        card.transport_date = QDateTime(QDate(2026, 12, 15), QTime(9, 5));
        const TBdoResponse approvedUpdate = c.mode == 1 ? rest.UpdateApprovedTransferCard(card, senderToken)
                                                        : rest.UpdateApprovedReceiveCard(card, senderToken);
        ASSERT_EQ(approvedUpdate.Status, bsDone) << approvedUpdate.Message.toStdString();
        sent = LastRequest();
        EXPECT_EQ(sent.endpoint, kKpok + QStringLiteral("update/approved") + QLatin1String(c.word));
        // An approved card names no parties.
        EXPECT_EQ(TopLevelKeys(sent.body), approved + c.massMember + kCardTail);
        EXPECT_EQ(sent.Json().value("realTransportTime").toString(), QStringLiteral("2026-12-15T09:05:00.000Z"));

        // The other mode's request is refused: the mode is BDO's, not ours to change.
        const TBdoResponse wrongMode = c.mode == 1 ? rest.UpdateApprovedReceiveCard(card, senderToken)
                                                   : rest.UpdateApprovedTransferCard(card, senderToken);
        EXPECT_EQ(wrongMode.Status, bsBadRequest);
    }
}

TEST_F(BdoKpokTest, CommuneWasteCodeAndPartiesInTheBodies)
{
    // A transfer card may go without a commune; a receive card may not.
    TBdoKpok transfer = NewCard(1);
    transfer.commune = nullptr;
    // The member must be present with an empty text; a body that left it out would give undefined,
    // which is not equal to an empty string value.
    EXPECT_EQ(JsonOf(TBdoRestKpok::PlannedTransferCardBody(transfer)).value("communeId"), QJsonValue(QString()));
    EXPECT_FALSE(Plan(transfer).isEmpty());
    TBdoKpok receive = NewCard(0);
    receive.commune = nullptr;
    EXPECT_EQ(rest.CreatePlannedReceiveCard(receive, senderToken).Status, bsBadRequest);
    // A refused create must leave the id empty, or the card would look as if BDO held it.
    EXPECT_TRUE(receive.bdo_id.isEmpty());

    // The waste code is a text in the card bodies and a number in the revision.
    TBdoKpok revision;
    // The id is made up, as the revision body is only built and never sent.
    revision.bdo_id = QStringLiteral("k-1");
    revision.wastecode = wasteCode;
    revision.mass = 2.5;
    revision.ex_description = QStringLiteral("opis \"ex\"");
    EXPECT_EQ(TopLevelKeys(TBdoRestKpok::ReviseBody(revision).toUtf8()),
              Keys({"kpokId", "wasteCodeId", "wasteMass", "wasteCodeExtended", "wasteCodeExtendedDescription",
                    "hazardousWasteReclassification"}));
    const QJsonObject revised = JsonOf(TBdoRestKpok::ReviseBody(revision));
    // The comparison is with a number value, so the text form used in the card bodies would fail
    // here.
    EXPECT_EQ(revised.value("wasteCodeId"), QJsonValue(kSandboxCode200301));
    EXPECT_EQ(revised.value("wasteMass"), QJsonValue(2.5));
    EXPECT_EQ(revised.value("wasteCodeExtendedDescription").toString(), QStringLiteral("opis \"ex\""));

    auto contractor = std::make_shared<TContrahent>();
    contractor->bdo_id = QStringLiteral("contractor-company");
    auto contractorPlace = std::make_shared<TContrahentDep>();
    contractorPlace->bdo_id = QStringLiteral("contractor-eup");
    auto carrier = std::make_shared<TContrahent>();
    carrier->bdo_id = QStringLiteral("carrier-company");
    // Each row pairs a receiver type with a transport type. Type 0 receives at the contractor and
    // type 1 at the own place. Transport 0 is the own company, 1 the receiving contractor and 2
    // the separate carrier: row 1, 2 therefore expects the demo company as receiver and
    // "carrier-company" as carrier.
    const struct
    {
        int receiverType;
        int transportType;
        QString receiverCompany;
        QString receiverEup;
        QString carrier;
    } cases[] = {
        {0, 0, QStringLiteral("contractor-company"), QStringLiteral("contractor-eup"), demo::CompanyId},
        {0, 1, QStringLiteral("contractor-company"), QStringLiteral("contractor-eup"),
         QStringLiteral("contractor-company")},
        {1, 2, demo::CompanyId, demo::Eup2, QStringLiteral("carrier-company")},
        // Unresolved kinds send empty ids, never another party's.
        {255, 3, QString(), QString(), QString()},
    };
    TBdoKpok card = NewCard(1);
    // All three outside parties are set for every row, so a body that picks the wrong one shows
    // another party's id instead of an empty one.
    card.contrahent = contractor;
    card.contrahent_department = contractorPlace;
    card.carrier = carrier;
    // BDO's view of the parties stored on the card is not what is sent.
    card.receiver_company_id = QStringLiteral("stale");
    card.carrier_company_id = QStringLiteral("stale");
    for (const auto &c : cases) {
        // Gives each row its own number in a failure message: types 1 and 2 print 12, types 255
        // and 3 print 2553.
        SCOPED_TRACE(c.receiverType * 10 + c.transportType);
        card.receiver_type = c.receiverType;
        card.transport_type = c.transportType;
        const QJsonObject body = JsonOf(TBdoRestKpok::PlannedTransferCardBody(card));
        EXPECT_EQ(body.value("receiverCompanyId").toString(), c.receiverCompany);
        EXPECT_EQ(body.value("receiverEupId").toString(), c.receiverEup);
        EXPECT_EQ(body.value("carrierCompanyId").toString(), c.carrier);
    }
}

// ================================================================ status actions and reads

TEST_F(BdoKpokTest, ACardLivesThroughApprovalReceiptAndTransport)
{
    TBdoKpok card = NewCard(0);
    const QString id = Plan(card);
    // The rows are one continuous life of a single card and cannot be reordered: its status goes
    // from 1 when planned to 2, 5, 7 and 4. The lambdas run only in the loop, so each request is
    // sent when its turn comes. The receipt is confirmed with the receiver's token, the other
    // steps with the sender's.
    const struct
    {
        std::function<TBdoResponse()> send;
        const char *path;
        QStringList members;
        int status;
    } steps[] = {
        {[&] { return rest.ApproveCard(id, senderToken); }, "approve/card", Keys({"kpokId"}), 2},
        {[&] { return rest.PromoteToConfirmationGenerated(id, senderToken); }, "promote/confirmationgenerated",
         Keys({"kpokId"}), 5},
        {[&] { return rest.ConfirmReceive(id, QStringLiteral("Zważono \"na bramie\""), 2.75, receiverToken); },
         "assign/receiveconfirmation", Keys({"kpokId", "correctedWasteMass", "remarks"}), 7},
        {[&] { return rest.ConfirmTransport(id, QDateTime(QDate(2026, 12, 16), QTime(14, 0)), senderToken); },
         "status/transportconfirmation", Keys({"kpokId", "receiptEndingTime"}), 4},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.path);
        const TBdoResponse response = step.send();
        // Fatal, since a step that failed leaves the card in a status from which the following
        // steps make no sense.
        ASSERT_EQ(response.Status, bsDone) << response.Message.toStdString();
        // Taken before the status and details reads below, which would otherwise become the last
        // request.
        const TSandboxRequest sent = LastRequest();
        EXPECT_EQ(sent.method, "PUT");
        EXPECT_EQ(sent.endpoint, kKpok + QLatin1String(step.path));
        EXPECT_EQ(TopLevelKeys(sent.body), step.members);
        EXPECT_EQ(sent.Json().value("kpokId").toString(), id);
        EXPECT_EQ(SandboxStatus(id), step.status);

        // The status from the receive card's printing page, the details
        // under the status's path word.
        TKpokParam param{id, 0, 0, step.status};
        // The parameter holds the id, the role, the mode and the status, in that order. Mode 0 is
        // what leads this call to the receive page.
        const auto status = rest.GetCardStatus(param, senderToken);
        ASSERT_EQ(status->Status, bsDone) << status->Message.toStdString();
        EXPECT_EQ(status->CardStatus, step.status);
        EXPECT_EQ(LastRequest().endpoint, kKpok + QStringLiteral("printingpage/receive"));
        const auto details = rest.GetCardDetails(param, senderToken);
        ASSERT_EQ(details->Status, bsDone) << details->Message.toStdString();
        EXPECT_EQ(details->Card->kpokId, id);
        EXPECT_EQ(details->Card->cardSubtype, QStringLiteral("RECEIVE"));
        // The details carry the status as text, while the status read above gives a number.
        EXPECT_EQ(details->Card->cardStatusId, QString::number(step.status));
    }
    const QJsonObject held = sandbox.KpokCard(id);
    EXPECT_EQ(held.value("correctedWasteMass"), QJsonValue(2.75));
    EXPECT_EQ(held.value("remarks").toString(), QStringLiteral("Zważono \"na bramie\""));
    EXPECT_EQ(held.value("receiptEndingTime").toString(), QStringLiteral("2026-12-16T14:00:00.000Z"));
    // Role 2 becomes CompanyType=Receiver and status 4 the path word "transportconfirmation", so a
    // wrong status in the parameter would ask a different address.
    const auto details = rest.GetCardDetails({id, 2, 0, 4}, receiverToken);
    ASSERT_EQ(details->Status, bsDone) << details->Message.toStdString();
    EXPECT_EQ(details->Card->receiptEndingTime, QStringLiteral("2026-12-16T14:00:00.000Z"));
    EXPECT_EQ(
        LastRequest().target.contains("transportconfirmation/card?KpokId=" + id.toUtf8() + "&CompanyType=Receiver"),
        true);
    EXPECT_TRUE(
        Log().contains(QStringLiteral("API REQUEST: ") + kKpok + QStringLiteral("transportconfirmation/card?KpokId=")));

    // A transfer card's status is on the transfer page only.
    TBdoKpok transfer = NewCard(1);
    const QString transferId = Plan(transfer);
    // The parameter says status 0 and the answer is 1, so the result comes from BDO's reply and
    // not from what was passed in.
    EXPECT_EQ(rest.GetTransferCardStatus({transferId, 0, 1, 0}, senderToken)->CardStatus, 1);
    EXPECT_EQ(LastRequest().endpoint, kKpok + QStringLiteral("printingpage/transfer"));
    EXPECT_EQ(rest.GetReceiveCardStatus({transferId, 0, 1, 0}, senderToken)->Status, bsNotFound);
}

TEST_F(BdoKpokTest, RejectionRevisionWithdrawalAndDelete)
{
    TBdoKpok card = NewCard(1);
    const QString id = Plan(card);
    // Approval and promotion bring the card to status 5, the stage at which the receiver answers
    // it. From there this test takes it to 6 by rejection, back to 5 by revision and to 3 by
    // withdrawal.
    ASSERT_EQ(rest.ApproveCard(id, senderToken).Status, bsDone);
    ASSERT_EQ(rest.PromoteToConfirmationGenerated(id, senderToken).Status, bsDone);

    // Rejecting is the receiver's action, hence the other token.
    ASSERT_EQ(rest.RejectCard(id, QStringLiteral("Zła masa"), receiverToken).Status, bsDone);
    EXPECT_EQ(LastRequest().endpoint, kKpok + QStringLiteral("reject/card"));
    EXPECT_EQ(TopLevelKeys(LastRequest().body), Keys({"kpokId", "remarks"}));
    EXPECT_EQ(SandboxStatus(id), 6);

    // A fresh card with just the id, waste code and mass is enough, as the revision body names no
    // parties, vehicle or times.
    TBdoKpok revision;
    revision.bdo_id = id;
    revision.wastecode = wasteCode;
    revision.mass = 2.5;
    ASSERT_EQ(rest.ReviseCard(revision, senderToken).Status, bsDone);
    EXPECT_EQ(LastRequest().endpoint, kKpok + QStringLiteral("revise"));
    EXPECT_EQ(SandboxStatus(id), 5);
    // The sandbox keeps the revised mass in a member of its own, apart from the planned 3.125.
    EXPECT_EQ(sandbox.KpokCard(id).value("revisedWasteMass"), QJsonValue(2.5));

    ASSERT_EQ(rest.WithdrawCard(id, QStringLiteral("Pomyłka"), senderToken).Status, bsDone);
    EXPECT_EQ(LastRequest().endpoint, kKpok + QStringLiteral("card/withdrawn"));
    EXPECT_EQ(LastRequest().Json().value("remarks").toString(), QStringLiteral("Pomyłka"));
    EXPECT_EQ(SandboxStatus(id), 3);
    // A withdrawn card is refused another withdrawal with BDO's text.
    const TBdoResponse again = rest.WithdrawCard(id, QStringLiteral("Pomyłka"), senderToken);
    EXPECT_EQ(again.Status, bsForbidden);
    EXPECT_TRUE(again.Message.contains(QStringLiteral("Operacja niedozwolona"))) << again.Message.toStdString();

    // Only a planned card can be deleted; the id goes in the body.
    TBdoKpok planned = NewCard(0);
    const QString plannedId = Plan(planned);
    ASSERT_EQ(rest.DeleteCard(planned, senderToken).Status, bsDone);
    EXPECT_EQ(LastRequest().method, "DELETE");
    // Compares the whole object, so any member besides the id would fail.
    EXPECT_EQ(LastRequest().Json(), QJsonObject({{"kpokId", plannedId}}));
    EXPECT_TRUE(sandbox.KpokCard(plannedId).isEmpty());
    // This card was withdrawn above and stands at status 3, so BDO refuses to delete it.
    EXPECT_EQ(rest.DeleteCard(card, senderToken).Status, bsForbidden);
}

TEST_F(BdoKpokTest, TransportConfirmationWithoutAnEndOfReceiptSendsTheIdAlone)
{
    // A null date leaves the member out altogether instead of sending an empty text.
    EXPECT_EQ(TopLevelKeys(TBdoRestKpok::TransportConfirmationBody(QStringLiteral("k-1"), QDateTime()).toUtf8()),
              Keys({"kpokId"}));
    EXPECT_EQ(JsonOf(TBdoRestKpok::TransportConfirmationBody(QStringLiteral("k-1"),
                                                             QDateTime(QDate(2026, 1, 2), QTime(3, 4))))
                  .value("receiptEndingTime")
                  .toString(),
              QStringLiteral("2026-01-02T03:04:00.000Z"));
}

// ================================================================ search

TEST_F(BdoKpokTest, SearchBodyByRoleModeFilterAndOrder)
{
    // The two switches sent are those of the other roles: role 0 omits the senders, 1 the carriers
    // and 2 the receivers. Mode 2 stands for both kinds and sends an empty subtype. Order 1 sorts
    // by the time of change, while 0 and 2 both sort by card number.
    const struct
    {
        int role;
        int mode;
        bool plannedOnly;
        int order;
        QStringList switches;
        QString subtype;
        QString status;
        QString column;
    } cases[] = {
        {0, 0, false, 0, Keys({"searchInCarriers", "searchInReceivers"}), "RECEIVE", "", "Kpok_CardNumber"},
        {1, 1, false, 1, Keys({"searchInReceivers", "searchInSenders"}), "TRANSFER", "", "kpoLastModifiedAt"},
        {2, 0, true, 2, Keys({"searchInCarriers", "searchInSenders"}), "RECEIVE", "PLANNED", "Kpok_CardNumber"},
        {0, 2, true, 0, Keys({"searchInCarriers", "searchInReceivers"}), "", "PLANNED", "Kpok_CardNumber"},
    };
    for (const auto &c : cases) {
        // Role, mode and order become the digits of the trace: the second row prints 111, the
        // third 202 and the last 20.
        SCOPED_TRACE(c.role * 100 + c.mode * 10 + c.order);
        TKpokSearchParam param;
        param.Role = c.role;
        param.Mode = quint8(c.mode);
        param.PlannedOnly = c.plannedOnly;
        param.OrderColumn = c.order;
        param.PageIndex = 3;
        // Deliberately not the size expected below: the body carries 50 whatever is asked for
        // here.
        param.PageSize = 10;
        param.UseDateRange = true;
        param.DateFrom = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        param.DateTo = QDateTime(QDate(2026, 12, 31), QTime(23, 59));
        const QString text = TBdoRestKpok::SearchBody(param);
        EXPECT_EQ(TopLevelKeys(text.toUtf8()),
                  Keys({"paginationParameters"}) + c.switches +
                      Keys({"vehicleRegNumber", "identificationNumber", "transportDateRange", "transportDateFrom",
                            "transportDateTo", "receiveConfirmationDateRange", "cardSubtype", "cardStatusCodeNames"}));
        const QJsonObject body = JsonOf(text);
        const QJsonObject paging = body.value("paginationParameters").toObject();
        EXPECT_EQ(paging.value("order").toObject().value("orderColumn").toString(), c.column);
        // The newest or highest comes first for each order column tried here.
        EXPECT_EQ(paging.value("order").toObject().value("isAscending"), QJsonValue(false));
        EXPECT_EQ(paging.value("page").toObject().value("index"), QJsonValue(3));
        EXPECT_EQ(paging.value("page").toObject().value("size"), QJsonValue(50));
        EXPECT_EQ(body.value("cardSubtype").toString(), c.subtype);
        // A text, not a list.
        EXPECT_EQ(body.value("cardStatusCodeNames"), QJsonValue(c.status));
        EXPECT_EQ(body.value("transportDateFrom").toString(), QStringLiteral("2026-01-01T00:00:00.000Z"));
    }
}

TEST_F(BdoKpokTest, SearchPagesThroughTheCardsOfTheRoleModeAndStatus)
{
    // 120 receive cards, every third planned, and 7 transfer cards; the
    // newest changed card is the last added.
    for (int i = 0; i < 127; ++i) {
        // The last seven cards, 120 to 126, are transfers. Card numbers fall while change times
        // rise: card 119 is KPOK/881 changed at 09:59, card 0 is KPOK/1000 changed at 08:00.
        // Sorting by the wrong column therefore cannot give the expected first card.
        const bool transfer = i >= 120;
        sandbox.AddKpokCard(
            {{"kpokId", QStringLiteral("k-%1").arg(i, 3, 10, QLatin1Char('0'))},
             {"cardSubtype", transfer ? "TRANSFER" : "RECEIVE"},
             {"cardStatusId", i % 3 == 0 ? 1 : 2},
             {"cardNumber", QStringLiteral("KPOK/%1").arg(1000 - i)},
             {"senderEupId", demo::Eup1},
             {"senderCompanyId", demo::CompanyId},
             {"receiverEupId", demo::Eup2},
             {"carrierCompanyId", demo::CompanyId},
             {"plannedTransportTime", "2026-06-01T08:00:00"},
             {"kpokLastModifiedAt", QDateTime(QDate(2026, 6, 1), QTime(8, 0)).addSecs(i * 60).toString(Qt::ISODate)}});
    }
    TKpokSearchParam param;
    param.Role = 0;
    param.Mode = 0;
    // Selects the order by time of change, on which the checks of the first and last id depend.
    param.OrderColumn = 1;
    QStringList ids;
    int pages = 0;
    // With 50 cards a page, the 120 receive cards fill pages of 50, 50 and 20; page numbers start
    // at 1.
    for (param.PageIndex = 1; param.PageIndex <= 3; ++param.PageIndex) {
        const auto page = rest.SearchCards(param, senderToken);
        ASSERT_EQ(page->Error, 0) << page->Response.Message.toStdString();
        EXPECT_EQ(page->totalResultNumber, 120);
        pages = page->totalPagesNumber;
        for (const auto &item : page->Items) {
            ids << item->kpokId;
            EXPECT_EQ(item->cardSubtype, QStringLiteral("RECEIVE"));
        }
    }
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(ids.size(), 120);
    // The quick order: the last changed first.
    EXPECT_EQ(ids.first(), QStringLiteral("k-119"));
    EXPECT_EQ(ids.last(), QStringLiteral("k-000"));
    // A set drops repeats, so 120 distinct ids show that no card came on two pages and none was
    // skipped.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 120);
    EXPECT_TRUE(Log().contains(QStringLiteral("API: ") + kKpok + QStringLiteral("; REQUEST: {")));
    EXPECT_EQ(LastRequest().endpoint, kKpok + QStringLiteral("sender/search"));

    // A page asked for ahead is the page read when its turn comes: one
    // request, to the role's search.
    sandbox.ClearRequests();
    param.PageIndex = 2;
    rest.StartSearchCards(param, senderToken);
    // The same parameters and token as the call before, so the reply already under way can be
    // used; page 2 of 3 is a full one.
    EXPECT_EQ(rest.SearchCards(param, senderToken)->Items.size(), 50u);
    ASSERT_EQ(sandbox.Requests().size(), 1);
    EXPECT_EQ(LastRequest().endpoint, kKpok + QStringLiteral("sender/search"));

    param.PageIndex = 1;
    param.PlannedOnly = true;
    param.Mode = 1;
    const auto planned = rest.SearchCards(param, senderToken);
    // Of the transfer cards 120 to 126, those divisible by three are planned: 120, 123 and 126.
    ASSERT_EQ(planned->Items.size(), 3u);
    for (const auto &item : planned->Items)
        EXPECT_EQ(item->cardStatusCodeName, QStringLiteral("PLANNED"));

    // The receiver's place sees the cards sent to it; the sender role of it none.
    param.PlannedOnly = false;
    param.Mode = 1;
    param.Role = 2;
    // The filter on planned cards is off again, so all seven transfer cards count.
    EXPECT_EQ(rest.SearchCards(param, receiverToken)->totalResultNumber, 7);
    param.Role = 0;
    // Every card was added with the first place as its sender, so the second place finds nothing
    // in the sender role.
    EXPECT_EQ(rest.SearchCards(param, receiverToken)->totalResultNumber, 0);
}

// ================================================================ failures

TEST_F(BdoKpokTest, FailuresAndEmptyRepliesBecomeCodes)
{
    TBdoKpok card = NewCard(1);
    const QString id = Plan(card);
    const QString details = kKpok + QStringLiteral("planned/card");
    const QString approve = kKpok + QStringLiteral("approve/card");
    const QString status = kKpok + QStringLiteral("printingpage/transfer");
    // An empty reply to a read counts as not found, but a malformed one as failed, so a caller can
    // tell a missing card from a broken answer. Refusals by HTTP status keep their own codes,
    // while a server error or a dropped connection is a plain failure.
    const struct
    {
        QString endpoint;
        TSandboxFault fault;
        quint8 code;
    } cases[] = {
        {details, TSandboxFault::Empty, bsNotFound},       {details, TSandboxFault::Http404, bsNotFound},
        {details, TSandboxFault::Malformed, bsFailed},     {status, TSandboxFault::Empty, bsNotFound},
        {status, TSandboxFault::Http500, bsFailed},        {approve, TSandboxFault::Http400, bsBadRequest},
        {approve, TSandboxFault::Http401, bsUnauthorised}, {approve, TSandboxFault::Http403, bsForbidden},
        {approve, TSandboxFault::Malformed, bsFailed},     {approve, TSandboxFault::Drop, bsFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.endpoint.toStdString() + " " + std::to_string(int(c.fault)));
        // Clears what the previous row set up, so each row meets only its own fault.
        sandbox.ClearScripts();
        sandbox.Fault(c.endpoint, c.fault, 2);
        quint8 code = 0;
        // The endpoint decides which call is made. Mode 1 and status 1 in the parameters make the
        // reads go to "printingpage/transfer" and "planned/card", the very endpoints the faults
        // are set on.
        if (c.endpoint == details)
            code = rest.GetCardDetails({id, 0, 1, 1}, senderToken)->Status;
        else if (c.endpoint == status)
            code = rest.GetCardStatus({id, 0, 1, 1}, senderToken)->Status;
        else
            code = rest.ApproveCard(id, senderToken).Status;
        EXPECT_EQ(code, c.code);
    }
    EXPECT_TRUE(Log().contains(QStringLiteral("EMPTY RESPONSE ERROR")));
    sandbox.ClearScripts();
    // With the faults gone, the card is still planned: none of the failed approvals changed it.
    EXPECT_EQ(SandboxStatus(id), 1);

    // A time-out is code 2.
    QuickTimeouts(rest);
    // The delay has to outlast the shortened time-out, otherwise the approval would be answered
    // and the code would differ.
    sandbox.Fault(approve, TSandboxFault::Delay, 1, 1000);
    EXPECT_EQ(rest.ApproveCard(id, senderToken).Status, bsTimeOut);

    // A failed search page keeps no items and says why in the log.
    sandbox.Fault(kKpok + QStringLiteral("sender/search"), TSandboxFault::Truncated);
    // The role keeps its default, which has to lead to the sender's search for the fault to be
    // met.
    TKpokSearchParam param;
    param.Mode = 1;
    const auto page = rest.SearchCards(param, senderToken);
    EXPECT_EQ(page->Error, 1);
    EXPECT_TRUE(page->Items.empty());
    EXPECT_EQ(page->Response.Status, bsFailed);
    EXPECT_TRUE(Log().contains(QStringLiteral("Error:")));

    // A create answered without an id fails and leaves the card without one.
    TSandboxReply noId;
    // Valid JSON without a kpokId, so the create fails for the missing id and not for an
    // unreadable reply.
    noId.body = "{}";
    sandbox.Script(kKpok + QStringLiteral("create/plannedtransfercard"), noId);
    TBdoKpok other = NewCard(1);
    EXPECT_EQ(rest.CreatePlannedTransferCard(other, senderToken).Status, bsFailed);
    EXPECT_TRUE(other.bdo_id.isEmpty());
}

TEST_F(BdoKpokTest, IdsCannotAddParametersOrMembers)
{
    // The quote would end a JSON text and the ampersand would start a new query parameter if the
    // id were pasted in unescaped.
    const QString odd = QStringLiteral("x\"&CompanyType=Carrier");
    rest.GetCardDetails({odd, 0, 0, 0}, senderToken);
    // Status 0 has no path word: it is left out, never a doubled slash.
    EXPECT_TRUE(LastRequest().target.endsWith("/Kpok/card?KpokId=x%22%26CompanyType%3DCarrier&CompanyType=Sender"))
        << LastRequest().target.toStdString();
    rest.GetCardStatus({odd, 0, 1, 0}, senderToken);
    // Reads the parameter back decoded, so the whole odd text must have travelled as one value.
    EXPECT_EQ(LastRequest().Query(QStringLiteral("KpokId")), odd);
    // Pasted in raw, this remark would close its own text and add a second kpokId naming another
    // card. The comparison of the whole body below allows exactly the two members, each with its
    // text intact.
    rest.RejectCard(odd, QStringLiteral("\",\"kpokId\":\"other"), senderToken);
    EXPECT_EQ(LastRequest().Json(),
              QJsonObject({{"kpokId", odd}, {"remarks", QStringLiteral("\",\"kpokId\":\"other")}}));
}
