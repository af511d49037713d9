/*
 * Drives the KPO client against a sandbox that plays BDO, checking both the requests it sends and
 * the state the sandbox's card ends in. Planning a card writes its BDO id into the TBdoKpo, and
 * the later calls use that id with the token of the sender's or the receiver's place. The sandbox
 * refuses a step that does not fit the card's status or the caller's role, so the order of calls
 * inside a test matters. It also records requests and can be told to fail, and some tests read the
 * client's log.
 */
#include "BdoJsonKeys.h"
#include "BdoRestAuthUnit.h"
#include "BdoRestKpoUnit.h"
#include "BdoSandboxFixture.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The common start of the endpoints. A request's endpoint lacks the "/api/" prefix and the query,
// which are found in its target.
const QString kKpo = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpo/");

// Sender and receiver are the two places of business of the demo company,
// which carries the waste itself.
class BdoKpoTest : public TBdoSandboxTest
{
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can rely on valid
    // tokens and a known waste code.
    void SetUp() override
    {
        TBdoSandboxTest::SetUp();
        // Both tokens belong to the same company and differ by place of business. That is enough
        // for the sandbox to tell sender from receiver.
        senderToken = DemoSandboxToken(demo::Eup1);
        receiverToken = DemoSandboxToken(demo::Eup2);
        ASSERT_FALSE(senderToken.isEmpty());
        ASSERT_FALSE(receiverToken.isEmpty());

        company = std::make_shared<TCompany>();
        company->bdo_id = demo::CompanyId;
        receiverPlace = std::make_shared<TDepartment>();
        receiverPlace->bdo_id = demo::Eup2;
        contractor = std::make_shared<TContrahent>();
        // The contractor and the outside carrier have ids that are easy to spot in a body. With
        // the types NewCard sets they must not appear there.
        contractor->bdo_id = QStringLiteral("contractor-company");
        contractorPlace = std::make_shared<TContrahentDep>();
        contractorPlace->bdo_id = QStringLiteral("contractor-eup");
        outsideCarrier = std::make_shared<TContrahent>();
        outsideCarrier->bdo_id = QStringLiteral("carrier-company");
        wasteCode = std::make_shared<TWasteCode>();
        wasteCode->code = QStringLiteral("15 01 01");
        // The id is asked for over the interface, so the sender's token has to exist by now.
        wasteCode->bdo_id = FetchedWasteCodeId(senderToken, wasteCode->code);
        ASSERT_EQ(wasteCode->bdo_id, kSandboxCode150101);
        // Comes last, because NewCard copies the pointers set above.
        card = NewCard();
    }

    // Receiver type 1 picks the own department as receiver, and transport type 0 makes the own
    // company the carrier. The contractor and outside carrier are linked all the same, so that
    // changing a type is enough to switch parties.
    TBdoKpo NewCard() const
    {
        TBdoKpo kpo;
        kpo.company = company;
        kpo.receiver_type = 1;
        kpo.receiver_department = receiverPlace;
        kpo.contrahent = contractor;
        kpo.contrahent_department = contractorPlace;
        kpo.carrier = outsideCarrier;
        kpo.transport_type = 0;
        kpo.wastecode = wasteCode;
        kpo.car_number = QStringLiteral("WA 12345");
        kpo.mass = 1.5;
        kpo.planned_date = QDateTime(QDate(2026, 12, 15), QTime(8, 30));
        // The quotes, the line break and the backslash all need escaping in JSON.
        kpo.additional_info = QStringLiteral("Paleta \"B\"\nc:\\odpady");
        return kpo;
    }

    // Plans the card in the sandbox and answers its BDO id.
    QString Plan(TBdoKpo &kpo)
    {
        // The call writes the new BDO id into the card, which is why Plan takes it by reference. A
        // failure is reported with EXPECT, since ASSERT cannot be used in a function that returns
        // a value; callers may then get an empty id.
        const TBdoResponse response = rest.CreatePlannedCard(kpo, senderToken);
        EXPECT_EQ(response.Status, bsDone) << response.Message.toStdString();
        return kpo.bdo_id;
    }

    // Reads the sandbox's own card instead of asking through the client. A card that does not
    // exist gives 0, which is no BDO status.
    int SandboxStatus(const QString &kpoId) const
    {
        return sandbox.KpoCard(kpoId).value(QStringLiteral("cardStatusId")).toInt();
    }

    // Gives a copy, which later calls do not change. At least one request must have been made, and
    // the wanted one must be the latest.
    TSandboxRequest LastRequest() const { return sandbox.Requests().last(); }

    TBdoRestKpo rest;
    QString senderToken;
    QString receiverToken;
    TCompanyPtr company;
    TDepartmentPtr receiverPlace;
    TContrahentPtr contractor;
    TContrahentDepPtr contractorPlace;
    TContrahentPtr outsideCarrier;
    TWasteCodePtr wasteCode;
    // The card most tests work on. Once planned it carries its BDO id, so a test that needs
    // several cards makes them with NewCard.
    TBdoKpo card;
};

// The lists of keys are compared in order, so this is the sequence in which the body must name its
// members, not just the set of them.
const QStringList kPlannedMembers =
    Keys({"carrierCompanyId", "receiverCompanyId", "receiverEupId", "wasteCodeId", "vehicleRegNumber", "wasteMass",
          "plannedTransportTime", "wasteProcessId", "certificateNumberAndBoxNumbers", "additionalInfo",
          "wasteCodeExtended", "wasteCodeExtendedDescription", "hazardousWasteReclassification",
          "hazardousWasteReclassificationDescription", "isWasteGenerating"});

} // namespace

TEST_F(BdoKpoTest, PlanningANewCardAndUpdatingTheStoredOne)
{
    const QString kpoId = Plan(card);
    ASSERT_FALSE(kpoId.isEmpty());
    // Kept as a copy because the update below becomes the last request.
    const TSandboxRequest create = LastRequest();
    EXPECT_EQ(create.method, "POST");
    EXPECT_EQ(create.endpoint, kKpo + QStringLiteral("create/plannedcard"));
    EXPECT_EQ(create.Header("authorization"), "Bearer " + senderToken.toUtf8());
    // A card new locally has no "kpoId".
    EXPECT_EQ(TopLevelKeys(create.body), kPlannedMembers);
    const QJsonObject body = create.Json();
    EXPECT_EQ(body.value("carrierCompanyId").toString(), demo::CompanyId);
    EXPECT_EQ(body.value("receiverCompanyId").toString(), demo::CompanyId);
    EXPECT_EQ(body.value("receiverEupId").toString(), demo::Eup2);
    // The card body sends the waste code as a quoted number, whereas the mass below is a plain
    // JSON number.
    EXPECT_EQ(body.value("wasteCodeId"), QJsonValue(QString::number(kSandboxCode150101)));
    EXPECT_EQ(body.value("vehicleRegNumber").toString(), QStringLiteral("WA 12345"));
    EXPECT_EQ(body.value("wasteMass"), QJsonValue(1.5));
    // The time goes out with the digits of the card and a Z after them: 08:30 is sent as
    // 08:30:00.000Z.
    EXPECT_EQ(body.value("plannedTransportTime").toString(), QStringLiteral("2026-12-15T08:30:00.000Z"));
    // A member that is left out would be undefined, not null, so this also shows that
    // wasteProcessId is present.
    EXPECT_TRUE(body.value("wasteProcessId").isNull());
    EXPECT_EQ(body.value("certificateNumberAndBoxNumbers"), QJsonValue(QString()));
    EXPECT_EQ(body.value("wasteCodeExtended"), QJsonValue(false));
    EXPECT_EQ(body.value("hazardousWasteReclassification"), QJsonValue(false));
    EXPECT_EQ(body.value("hazardousWasteReclassificationDescription"), QJsonValue(QString()));
    EXPECT_EQ(body.value("isWasteGenerating"), QJsonValue(false));
    // A quote, a line break and a backslash reach BDO as typed.
    EXPECT_EQ(sandbox.KpoCard(kpoId).value("additionalInfo").toString(), QStringLiteral("Paleta \"B\"\nc:\\odpady"));
    EXPECT_EQ(SandboxStatus(kpoId), 1);
    // Planning logs the endpoint with the request, and the answer after it.
    EXPECT_TRUE(Log().contains(QStringLiteral("API: ") + kKpo + QStringLiteral("create/plannedcard; REQUEST: {")));
    // BDO answers with the card it created.
    EXPECT_TRUE(Log().contains(QStringLiteral("\"kpoId\":\"") + kpoId));
    EXPECT_TRUE(Log().contains(QStringLiteral("RESPONSE: {")));

    // Stored locally, the same card is updated under its BDO id, sent first.
    card.Id = 7;
    card.mass = 2.25;
    // Planning has left the BDO id in the card, so the update can name the card it means.
    ASSERT_EQ(rest.UpdatePlannedCard(card, senderToken).Status, bsDone);
    const TSandboxRequest update = LastRequest();
    EXPECT_EQ(update.method, "PUT");
    EXPECT_EQ(update.endpoint, kKpo + QStringLiteral("update/plannedcard"));
    EXPECT_EQ(TopLevelKeys(update.body), QStringList{QStringLiteral("kpoId")} + kPlannedMembers);
    EXPECT_EQ(update.Json().value("kpoId").toString(), kpoId);
    // Asks the sandbox for the stored mass, which shows that the update took effect and was not
    // merely accepted.
    EXPECT_EQ(sandbox.KpoCard(kpoId).value("wasteMass").toDouble(), 2.25);
}

// The process goes by the id BDO's dictionary gave it, never by the
// method's own row id.
TEST_F(BdoKpoTest, ProcessIdIsTheMethodsBdoIdOrNull)
{
    auto recovery = std::make_shared<TRecyclingMethod>();
    // The row id differs from the BDO id on purpose; if 4107 turned up in the body, the wrong one
    // was sent.
    recovery->Id = 4107;
    recovery->symbol = QStringLiteral("R7");
    recovery->bdo_id = TBdoSandbox::WasteProcessId(QStringLiteral("R7"));
    auto disposal = std::make_shared<TDisposalMethod>();
    disposal->Id = 4201;
    disposal->symbol = QStringLiteral("D1");
    disposal->bdo_id = TBdoSandbox::WasteProcessId(QStringLiteral("D1"));
    // With both methods set the recovery method wins, and with neither the process is null.
    const struct
    {
        TRecyclingMethodPtr recycling;
        TDisposalMethodPtr disposal;
        QJsonValue sent;
    } cases[] = {
        {recovery, nullptr, recovery->bdo_id},
        {nullptr, disposal, disposal->bdo_id},
        {recovery, disposal, recovery->bdo_id},
        {nullptr, nullptr, QJsonValue::Null},
    };
    for (const auto &c : cases) {
        card.recycling_method = c.recycling;
        card.disposal_method = c.disposal;
        // The body is built without sending it, so the card needs no counterpart in the sandbox.
        const QJsonObject body = QJsonDocument::fromJson(TBdoRestKpo::PlannedCardBody(card).toUtf8()).object();
        EXPECT_EQ(body.value("wasteProcessId"), c.sent);
    }
    // The approved card never names the process.
    EXPECT_TRUE(QJsonDocument::fromJson(TBdoRestKpo::ApprovedCardBody(card).toUtf8())
                    .object()
                    .value("wasteProcessId")
                    .isNull());
}

TEST_F(BdoKpoTest, ServiceWasteAddsThePlaceOfGeneration)
{
    // Without service waste the body ends at isWasteGenerating, and the three members of the place
    // are left out altogether.
    EXPECT_EQ(TopLevelKeys(TBdoRestKpo::PlannedCardBody(card).toUtf8()).last(), QStringLiteral("isWasteGenerating"));

    auto commune = std::make_shared<TCommune>();
    commune->teryt = QStringLiteral("1465011");
    card.service_produced = true;
    card.service_comment = QStringLiteral("Serwis \"klimatyzacji\"");
    card.commune = commune;
    const QString kpoId = Plan(card);
    const TSandboxRequest create = LastRequest();
    // The three members follow the usual ones, in this order.
    EXPECT_EQ(TopLevelKeys(create.body), kPlannedMembers + Keys({"wasteGeneratedTeryt", "wasteGeneratingAdditionalInfo",
                                                                 "wasteGeneratedTerytPk"}));
    const QJsonObject body = create.Json();
    EXPECT_EQ(body.value("isWasteGenerating"), QJsonValue(true));
    // The commune's code goes into wasteGeneratedTerytPk; this member is sent as well, but stays
    // empty.
    EXPECT_EQ(body.value("wasteGeneratedTeryt"), QJsonValue(QString()));
    EXPECT_EQ(body.value("wasteGeneratingAdditionalInfo").toString(), QStringLiteral("Serwis \"klimatyzacji\""));
    EXPECT_EQ(body.value("wasteGeneratedTerytPk").toString(), QStringLiteral("1465011"));

    // Without a commune the code is empty, never left out.
    card.commune = nullptr;
    // An empty string is expected exactly: a missing member would be undefined and would not
    // compare equal.
    EXPECT_EQ(
        QJsonDocument::fromJson(TBdoRestKpo::PlannedCardBody(card).toUtf8()).object().value("wasteGeneratedTerytPk"),
        QJsonValue(QString()));
    EXPECT_EQ(SandboxStatus(kpoId), 1);
}

TEST_F(BdoKpoTest, PartiesComeFromTheLinkedRecords)
{
    const QString own = demo::CompanyId;
    // Receiver type 0 takes the contractor and its place, 1 the own company and department.
    // Transport type 0 makes the own company the carrier, 1 the contractor and 2 the outside
    // carrier. Other values, such as 255 and 3, send empty ids.
    const struct
    {
        int receiverType;
        int transportType;
        QString receiverCompany;
        QString receiverEup;
        QString carrier;
    } cases[] = {
        {0, 0, QStringLiteral("contractor-company"), QStringLiteral("contractor-eup"), own},
        {0, 1, QStringLiteral("contractor-company"), QStringLiteral("contractor-eup"),
         QStringLiteral("contractor-company")},
        {1, 2, own, demo::Eup2, QStringLiteral("carrier-company")},
        {255, 3, QString(), QString(), QString()},
    };
    // Ids stored on the card itself are BDO's view, not what is sent.
    card.receiver_company_id = QStringLiteral("stale-receiver");
    // If one of these three texts shows up in a body, the sender read the stored ids instead of
    // the linked records.
    card.receiver_eup_id = QStringLiteral("stale-eup");
    card.carrier_company_id = QStringLiteral("stale-carrier");
    for (const auto &c : cases) {
        // Both types in one number: 12 is receiver type 1 with transport type 2.
        SCOPED_TRACE(c.receiverType * 10 + c.transportType);
        card.receiver_type = c.receiverType;
        card.transport_type = c.transportType;
        const QJsonObject body = QJsonDocument::fromJson(TBdoRestKpo::PlannedCardBody(card).toUtf8()).object();
        EXPECT_EQ(body.value("receiverCompanyId").toString(), c.receiverCompany);
        EXPECT_EQ(body.value("receiverEupId").toString(), c.receiverEup);
        EXPECT_EQ(body.value("carrierCompanyId").toString(), c.carrier);
    }
}

// Follows one card through the statuses 1, 2, 5, 7 and 4. Each step depends on the one before it,
// and the refusals in between must leave the card where it was.
TEST_F(BdoKpoTest, ACardLivesThroughApprovalReceiptAndTransport)
{
    const QString kpoId = Plan(card);
    // The status comes first here but last in TKpoParam. It chooses the word in the address, and
    // the company type says as which party the caller asks.
    const auto detailsOf = [&](int status, int companyType, const QString &token) {
        return rest.GetCardDetails(TKpoParam{kpoId, companyType, status}, token);
    };

    ASSERT_EQ(rest.ApproveCard(kpoId, senderToken).Status, bsDone);
    // Approved: the details are found under "approved" only, and BDO gave a number.
    const auto approved = detailsOf(2, 0, senderToken);
    ASSERT_EQ(approved->Status, bsDone) << approved->Message.toStdString();
    // The target is compared with its query: status 2 gives "approved/card" and company type 0
    // gives "Sender".
    EXPECT_EQ(LastRequest().target,
              "/api/" + kKpo.toUtf8() + "approved/card?KpoId=" + kpoId.toUtf8() + "&CompanyType=Sender");
    EXPECT_FALSE(approved->Card->cardNumber.isEmpty());
    EXPECT_EQ(approved->Card->cardApprovalTime.isEmpty(), false);
    // The card exists, but no longer under the planned status, and that counts as not found.
    EXPECT_EQ(detailsOf(1, 0, senderToken)->Status, bsNotFound);

    card.Id = 3;
    card.transport_date = QDateTime(QDate(2026, 12, 15), QTime(10, 15));
    card.car_number = QStringLiteral("WA 54321");
    ASSERT_EQ(rest.UpdateApprovedCard(card, senderToken).Status, bsDone);
    // The parties are no longer sent once the card is approved, and realTransportTime joins the
    // planned time.
    EXPECT_EQ(TopLevelKeys(LastRequest().body),
              Keys({"kpoId", "wasteCodeId", "vehicleRegNumber", "wasteMass", "plannedTransportTime",
                    "realTransportTime", "wasteProcessId", "certificateNumberAndBoxNumbers", "additionalInfo",
                    "wasteCodeExtended", "wasteCodeExtendedDescription", "hazardousWasteReclassification",
                    "hazardousWasteReclassificationDescription", "isWasteGenerating"}));
    EXPECT_EQ(LastRequest().Json().value("realTransportTime").toString(), QStringLiteral("2026-12-15T10:15:00.000Z"));

    // The receiver cannot confirm what has no confirmation yet: BDO's refusal reaches the caller.
    const TBdoResponse early = rest.ConfirmReceive(kpoId, QString(), 1.5, receiverToken);
    // The refusal comes back as a status and a message, not as an exception. The message starts
    // with the HTTP code and then carries BDO's own text.
    EXPECT_EQ(early.Status, bsForbidden);
    EXPECT_TRUE(
        early.Message.startsWith(QStringLiteral("403 Operacja niedozwolona dla karty o statusie: Zatwierdzona")))
        << early.Message.toStdString();
    // The refused call has changed nothing.
    EXPECT_EQ(SandboxStatus(kpoId), 2);

    // Moves the card from 2 to 5, the status in which the receiver may confirm the receipt.
    ASSERT_EQ(rest.GenerateConfirmation(kpoId, senderToken).Status, bsDone);
    EXPECT_EQ(SandboxStatus(kpoId), 5);

    // Only the receiver confirms the receipt.
    EXPECT_EQ(rest.ConfirmReceive(kpoId, QString(), 1.5, senderToken).Status, bsForbidden);
    // The accepted mass, 1.4, differs from the 1.5 on the card, so the checks below can tell the
    // corrected mass from the planned one.
    ASSERT_EQ(rest.ConfirmReceive(kpoId, QStringLiteral("Brak 0,1 Mg\nworki"), 1.4, receiverToken).Status, bsDone);
    TSandboxRequest receipt = LastRequest();
    EXPECT_EQ(receipt.method, "PUT");
    EXPECT_EQ(receipt.endpoint, kKpo + QStringLiteral("assign/receiveconfirmation"));
    EXPECT_EQ(TopLevelKeys(receipt.body), Keys({"kpoId", "correctedWasteMass", "remarks"}));
    EXPECT_EQ(receipt.Json().value("correctedWasteMass"), QJsonValue(1.4));
    EXPECT_EQ(receipt.Json().value("remarks").toString(), QStringLiteral("Brak 0,1 Mg\nworki"));
    EXPECT_EQ(SandboxStatus(kpoId), 7);

    // Comes after the receipt: the card goes from 7 to 4, although the number is lower.
    ASSERT_EQ(rest.ConfirmTransport(kpoId, senderToken).Status, bsDone);
    EXPECT_EQ(LastRequest().endpoint, kKpo + QStringLiteral("status/transportconfirmation"));
    EXPECT_EQ(TopLevelKeys(LastRequest().body), Keys({"kpoId"}));

    // Company type 2 asks as the receiver, so the receiver's token has to go with it.
    const auto transported = detailsOf(4, 2, receiverToken);
    ASSERT_EQ(transported->Status, bsDone) << transported->Message.toStdString();
    // Takes the reply through the converter as well, so this part covers the whole way from the
    // sent card back to a local one.
    const TBdoKpoPtr mirror = BdoKpoFromDto(*transported->Card);
    EXPECT_EQ(mirror->status, 4);
    EXPECT_DOUBLE_EQ(mirror->corrected_mass, 1.4);
    // Sent with a line feed, the remark is stored locally with CR LF.
    EXPECT_EQ(mirror->comment.text(), QStringLiteral("Brak 0,1 Mg\r\nworki"));
    // The number from the update of the approved card, not the one the card was planned with.
    EXPECT_EQ(mirror->car_number, QStringLiteral("WA 54321"));
    EXPECT_FALSE(mirror->transport_confiration_user.isEmpty());

    // The status query needs the id alone. The company type and status in the parameter are not
    // sent, as the target below shows.
    const auto status = rest.GetCardStatus(TKpoParam{kpoId, 0, 0}, senderToken);
    EXPECT_EQ(status->Status, bsDone);
    EXPECT_EQ(status->CardStatus, 4);
    EXPECT_EQ(status->Value, QStringLiteral("Potwierdzenie transportu"));
    EXPECT_EQ(LastRequest().target, "/api/" + kKpo.toUtf8() + "printingpage?KpoId=" + kpoId.toUtf8());
}

TEST_F(BdoKpoTest, RejectionRevisionWithdrawalAndTheCarriersConfirmation)
{
    const QString kpoId = Plan(card);
    ASSERT_EQ(rest.ApproveCard(kpoId, senderToken).Status, bsDone);
    // The sender's token serves for the carrier too, because the company carries the waste itself.
    ASSERT_EQ(rest.CarrierGenerateConfirmation(kpoId, QStringLiteral("WZ 777"),
                                               QDateTime(QDate(2026, 12, 16), QTime(6, 5)), senderToken)
                  .Status,
              bsDone);
    TSandboxRequest carrier = LastRequest();
    EXPECT_EQ(carrier.target, "/api/" + kKpo.toUtf8() + "carrier/update/approved/generateconfirmation");
    // The one date and time is split over two members: 06:05, with its leading zero, and
    // 2026-12-16.
    EXPECT_EQ(TopLevelKeys(carrier.body),
              Keys({"kpoId", "vehicleRegNumber", "realTransportTime", "realTransportDate"}));
    EXPECT_EQ(carrier.Json().value("realTransportTime").toString(), QStringLiteral("06:05"));
    EXPECT_EQ(carrier.Json().value("realTransportDate").toString(), QStringLiteral("2026-12-16"));
    EXPECT_EQ(SandboxStatus(kpoId), 5);

    // The receiver rejects a card whose confirmation has been generated, which takes it from 5 to
    // 6.
    ASSERT_EQ(rest.RejectCard(kpoId, QStringLiteral("Zła masa"), receiverToken).Status, bsDone);
    EXPECT_EQ(TopLevelKeys(LastRequest().body), Keys({"kpoId", "remarks"}));
    EXPECT_EQ(SandboxStatus(kpoId), 6);
    const auto rejected = rest.GetCardDetails(TKpoParam{kpoId, 0, 6}, senderToken);
    ASSERT_EQ(rejected->Status, bsDone) << rejected->Message.toStdString();
    // The rejected card remembers where it came from, here status 5.
    EXPECT_EQ(rejected->Card->previousStatusCodeName, QStringLiteral("CONFIRMATION_GENERATED"));
    EXPECT_EQ(rejected->Card->remarks, QStringLiteral("Zła masa"));

    // The revision sends the waste code as a number, where the card bodies quote it.
    card.mass = 1.75;
    // The revision is what brings a rejected card back to life: it returns to status 5 with
    // isRevised set.
    ASSERT_EQ(rest.ReviseCard(card, senderToken).Status, bsDone);
    const TSandboxRequest revise = LastRequest();
    EXPECT_EQ(revise.endpoint, kKpo + QStringLiteral("revise"));
    EXPECT_EQ(TopLevelKeys(revise.body), Keys({"kpoId", "wasteCodeId", "wasteMass", "wasteCodeExtended",
                                               "wasteCodeExtendedDescription", "hazardousWasteReclassification"}));
    // Compared with a JSON number, so a quoted code would fail here.
    EXPECT_EQ(revise.Json().value("wasteCodeId"), QJsonValue(kSandboxCode150101));
    EXPECT_EQ(SandboxStatus(kpoId), 5);
    EXPECT_TRUE(sandbox.KpoCard(kpoId).value("isRevised").toBool());

    // A revised card asked for again shows its revision.
    const auto revised = rest.GetCardDetails(TKpoParam{kpoId, 0, 5}, senderToken);
    ASSERT_EQ(revised->Status, bsDone) << revised->Message.toStdString();
    // The revision group is read at status 5, so the flag makes it through the parser and the
    // converter.
    EXPECT_TRUE(BdoKpoFromDto(*revised->Card)->is_revised);

    // Withdrawal is possible from status 5 too and leads to 3, where the card stays: the calls
    // below are refused.
    ASSERT_EQ(rest.WithdrawCard(kpoId, QStringLiteral("Pomyłka"), senderToken).Status, bsDone);
    EXPECT_EQ(LastRequest().endpoint, kKpo + QStringLiteral("withdrawn"));
    EXPECT_EQ(SandboxStatus(kpoId), 3);
    // A withdrawn card cannot be withdrawn or approved again.
    EXPECT_EQ(rest.WithdrawCard(kpoId, QString(), senderToken).Status, bsForbidden);
    EXPECT_EQ(rest.ApproveCard(kpoId, senderToken).Status, bsForbidden);
}

TEST_F(BdoKpoTest, DeletingAPlannedCardSendsItsIdAndWritesNoLog)
{
    const QString kpoId = Plan(card);
    // Taken after planning, which writes to the log itself.
    const QString logBefore = Log();
    ASSERT_EQ(rest.DeleteCard(card, senderToken).Status, bsDone);
    const TSandboxRequest removal = LastRequest();
    EXPECT_EQ(removal.method, "DELETE");
    EXPECT_EQ(removal.endpoint, kKpo + QStringLiteral("delete"));
    // The exact bytes are compared, so the body holds the id and nothing else.
    EXPECT_EQ(removal.body, "{\"kpoId\":\"" + kpoId.toUtf8() + "\"}");
    EXPECT_TRUE(sandbox.KpoCard(kpoId).isEmpty());
    // Has to be checked before the approval below, as that is another call of the client.
    EXPECT_EQ(Log(), logBefore);
    // A deleted card is not found, unlike a withdrawn one, which exists and is forbidden to
    // change.
    EXPECT_EQ(rest.ApproveCard(kpoId, senderToken).Status, bsNotFound);
}

TEST_F(BdoKpoTest, SearchBodyByRoleStatusAndOrder)
{
    // The role chooses the address, and the two switches name the other two roles.
    const struct
    {
        int role;
        const char *path;
        QStringList switches;
    } roles[] = {
        {0, "sender/search", Keys({"searchInCarriers", "searchInReceivers"})},
        {1, "carrier/search", Keys({"searchInReceivers", "searchInSenders"})},
        {2, "receiver/search", Keys({"searchInCarriers", "searchInSenders"})},
    };
    for (const auto &r : roles) {
        SCOPED_TRACE(r.path);
        TKpoSearchParam param;
        param.Role = r.role;
        const auto page = rest.SearchCards(param, senderToken);
        EXPECT_EQ(page->Error, 0) << page->Response.Message.toStdString();
        const TSandboxRequest search = LastRequest();
        EXPECT_EQ(search.method, "POST");
        EXPECT_EQ(search.endpoint, kKpo + QLatin1String(r.path));
        // The switches come right after the pagination, and the order of all the members is fixed.
        EXPECT_EQ(TopLevelKeys(search.body),
                  QStringList{QStringLiteral("paginationParameters")} + r.switches +
                      Keys({"vehicleRegNumber", "identificationNumber", "transportDateRange", "transportDateFrom",
                            "transportDateTo", "receiveConfirmationDateRange", "cardStatusCodeNames"}));
        for (const QString &key : r.switches)
            EXPECT_EQ(search.Json().value(key), QJsonValue(true));
    }

    // A status counts only with UseStatus set. Status 2 with PlannedOnly gives APPROVED, but with
    // UseStatus off the same status is ignored and PLANNED is sent. UseStatus with status 0 gives
    // an empty filter.
    const struct
    {
        bool useStatus;
        int status;
        bool plannedOnly;
        int orderColumn;
        const char *codes;
        // Column 1 sorts by the last modification; 0 and 2 both go by the card number.
        const char *order;
    } filters[] = {
        {true, 2, true, 0, "APPROVED", "Kpo_CardNumber"}, // the status wins over "PLANNED"
        {false, 2, true, 1, "PLANNED", "kpoLastModifiedAt"},
        {false, 0, false, 2, "", "Kpo_CardNumber"},
        {true, 7, false, 1, "RECEIVE_CONFIRMATION", "kpoLastModifiedAt"},
        {true, 0, false, 0, "", "Kpo_CardNumber"},
    };
    for (const auto &f : filters) {
        SCOPED_TRACE(f.codes);
        TKpoSearchParam param;
        param.UseStatus = f.useStatus;
        param.Status = f.status;
        param.PlannedOnly = f.plannedOnly;
        param.OrderColumn = f.orderColumn;
        param.PageIndex = 2;
        param.PageSize = 10; // never sent: BDO is asked for pages of 50
        param.UseDateRange = true;
        param.DateFrom = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
        param.DateTo = QDateTime(QDate(2026, 12, 31), QTime(23, 59));
        ASSERT_EQ(rest.SearchCards(param, senderToken)->Error, 0);
        const QJsonObject body = LastRequest().Json();
        EXPECT_EQ(body.value("cardStatusCodeNames").toString(), QString::fromLatin1(f.codes));
        const QJsonObject pagination = body.value("paginationParameters").toObject();
        EXPECT_EQ(pagination.value("order").toObject().value("orderColumn").toString(), QString::fromLatin1(f.order));
        // The order is descending for both columns.
        EXPECT_EQ(pagination.value("order").toObject().value("isAscending"), QJsonValue(false));
        EXPECT_EQ(pagination.value("page").toObject().value("index"), QJsonValue(2));
        EXPECT_EQ(pagination.value("page").toObject().value("size"), QJsonValue(50));
        EXPECT_EQ(body.value("transportDateRange"), QJsonValue(true));
        // As with the card's own times, the digits are sent unchanged with a Z after them.
        EXPECT_EQ(body.value("transportDateFrom").toString(), QStringLiteral("2026-12-01T00:00:00.000Z"));
        EXPECT_EQ(body.value("transportDateTo").toString(), QStringLiteral("2026-12-31T23:59:00.000Z"));
        // The date range of the search covers the transport; the one for the receipt stays off.
        EXPECT_EQ(body.value("receiveConfirmationDateRange"), QJsonValue(false));
        EXPECT_EQ(body.value("vehicleRegNumber"), QJsonValue(QString()));
    }
}

TEST_F(BdoKpoTest, SearchFindsTheCardsOfTheRoleAndStatus)
{
    // Two separate objects, because planning writes a different id into each.
    TBdoKpo first = NewCard();
    TBdoKpo second = NewCard();
    const QString planned = Plan(first);
    const QString approved = Plan(second);
    ASSERT_EQ(rest.ApproveCard(approved, senderToken).Status, bsDone);

    // A parameter left at its defaults searches as the sender, with no filter on the status.
    TKpoSearchParam sender;
    const auto all = rest.SearchCards(sender, senderToken);
    ASSERT_EQ(all->Error, 0);
    EXPECT_EQ(all->totalResultNumber, 2);
    EXPECT_EQ(all->pageSize, 50);
    ASSERT_EQ(all->Items.size(), 2u);

    // A page asked for ahead is the page read when its turn comes: one
    // request, to the role's search.
    sandbox.ClearRequests();
    // The search that follows must use up this request and not send one of its own, which the
    // count of one below confirms.
    rest.StartSearchCards(sender, senderToken);
    EXPECT_EQ(rest.SearchCards(sender, senderToken)->Items.size(), 2u);
    ASSERT_EQ(sandbox.Requests().size(), 1);
    EXPECT_EQ(LastRequest().endpoint, kKpo + QStringLiteral("sender/search"));

    // A changed filter is a different search, so it is answered afresh and finds just the card
    // still planned.
    sender.PlannedOnly = true;
    const auto plannedOnly = rest.SearchCards(sender, senderToken);
    ASSERT_EQ(plannedOnly->Items.size(), 1u);
    EXPECT_EQ(plannedOnly->Items[0]->kpoId, planned);
    EXPECT_EQ(plannedOnly->Items[0]->cardStatusCodeName, QStringLiteral("PLANNED"));

    // The receiving place sees both as receiver, none as sender.
    TKpoSearchParam receiver;
    // Role 2 is the receiver, and status 2 leaves out the card that is still planned.
    receiver.Role = 2;
    receiver.UseStatus = true;
    receiver.Status = 2;
    const auto received = rest.SearchCards(receiver, receiverToken);
    ASSERT_EQ(received->Items.size(), 1u);
    EXPECT_EQ(received->Items[0]->kpoId, approved);
    EXPECT_FALSE(received->Items[0]->cardNumber.isEmpty());
    // The same token finds nothing under the default role, because the receiving place is the
    // sender of neither card.
    EXPECT_EQ(rest.SearchCards(TKpoSearchParam{}, receiverToken)->Items.size(), 0u);
}

TEST_F(BdoKpoTest, FailuresAndEmptyRepliesBecomeCodes)
{
    // The card must exist, or a bsNotFound could come from its absence and not from the fault.
    const QString kpoId = Plan(card);
    const QString details = kKpo + QStringLiteral("planned/card");
    const QString approve = kKpo + QStringLiteral("approve");
    const QString search = kKpo + QStringLiteral("sender/search");
    const struct
    {
        QString endpoint;
        TSandboxFault fault;
        int status;
        // How many requests in a row the fault answers. One is enough except for Drop, where a
        // single fault would be used up before the repeated request.
        int times = 1;
    } cases[] = {
        {details, TSandboxFault::Empty, bsNotFound},
        {details, TSandboxFault::Http404, bsNotFound},
        {details, TSandboxFault::Malformed, bsFailed},
        {approve, TSandboxFault::Http500, bsFailed},
        {approve, TSandboxFault::Http401, bsUnauthorised},
        {approve, TSandboxFault::Malformed, bsFailed},
        // Qt sends an idempotent request once more on a closed connection.
        {approve, TSandboxFault::Drop, bsFailed, 2},
        {search, TSandboxFault::Http400, bsBadRequest},
        {search, TSandboxFault::Truncated, bsFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.endpoint.toStdString() + " " + std::to_string(int(c.fault)));
        // Each case sets as many faults as its call uses up, so the next case starts without any
        // left over.
        sandbox.Fault(c.endpoint, c.fault, c.times);
        int status = 0;
        if (c.endpoint == details)
            status = rest.GetCardDetails(TKpoParam{kpoId, 0, 1}, senderToken)->Status;
        else if (c.endpoint == approve)
            status = rest.ApproveCard(kpoId, senderToken).Status;
        else {
            // A failed search still gives a page: its Error is 1 and the reason is in its
            // Response.
            const auto page = rest.SearchCards(TKpoSearchParam{}, senderToken);
            EXPECT_EQ(page->Error, 1);
            status = page->Response.Status;
        }
        EXPECT_EQ(status, c.status);
    }
    // After the faults the card is still planned, and the status query of an
    // empty reply gives 5 as well.
    EXPECT_EQ(SandboxStatus(kpoId), 1);
    // An empty reply counts as not found for the status query, and is written to the log as an
    // error.
    sandbox.Fault(kKpo + QStringLiteral("printingpage"), TSandboxFault::Empty);
    EXPECT_EQ(rest.GetCardStatus(TKpoParam{kpoId, 0, 0}, senderToken)->Status, bsNotFound);
    EXPECT_TRUE(Log().contains(QStringLiteral("EMPTY RESPONSE ERROR")));

    // A planning reply without the new id is a failure, not a card without one.
    sandbox.Script(kKpo + QStringLiteral("create/plannedcard"), [] {
        TSandboxReply reply;
        reply.body = "{\"kpoId\":\"\"}";
        return reply;
    }());
    TBdoKpo other = NewCard();
    // The reply is well-formed JSON, so it is the empty id alone that makes the call fail. The
    // card keeps no id and is not taken for a planned one.
    EXPECT_EQ(rest.CreatePlannedCard(other, senderToken).Status, bsFailed);
    EXPECT_TRUE(other.bdo_id.isEmpty());
}

TEST_F(BdoKpoTest, SandboxRefusesWrongRequests)
{
    const QString kpoId = Plan(card);
    // A wrong mass is BDO's known refusal, with its own text for the user.
    card.mass = 1.23456;
    card.Id = 1;
    // The mass 1.23456 is refused, where the other tests get 2.25 accepted.
    const TBdoResponse mass = rest.UpdatePlannedCard(card, senderToken);
    EXPECT_EQ(mass.Status, bsBadRequest);
    EXPECT_EQ(mass.Message, QStringLiteral("Niepoprawna liczba w BDO - należy podać inną masę"));
    // The details of another status word, or with no word at all, are not found.
    EXPECT_EQ(rest.GetCardDetails(TKpoParam{kpoId, 0, 2}, senderToken)->Status, bsNotFound);
    // Status 0 has no path word, so the request goes to plain "card", which the sandbox does not
    // know.
    EXPECT_EQ(rest.GetCardDetails(TKpoParam{kpoId, 0, 0}, senderToken)->Status, bsNotFound);
    EXPECT_EQ(LastRequest().endpoint, kKpo + QStringLiteral("card"));
    // A party the card does not name.
    EXPECT_EQ(rest.GetCardDetails(TKpoParam{kpoId, 2, 1}, senderToken)->Status, bsForbidden);
    // Approving is for the sender, even though both places belong to one company.
    EXPECT_EQ(rest.ApproveCard(kpoId, receiverToken).Status, bsForbidden);
    // A wrong method is refused before anything else.
    sandbox.Fault(kKpo + QStringLiteral("approve"), TSandboxFault::Http500);
    // Built by hand, because ApproveCard chooses the verb itself and could not send a wrong one.
    TBdoHttpRequest wrong;
    wrong.verb = "POST";
    wrong.url = rest.ApiUrl(kKpo + QStringLiteral("approve"));
    wrong.body = QStringLiteral("{\"kpoId\":\"") + kpoId + QStringLiteral("\"}");
    wrong.bearerToken = senderToken;
    try {
        // The raw client throws on an HTTP error, where the card methods turn it into a status.
        rest.Client().Execute(wrong);
        ADD_FAILURE() << "POST accepted";
    } catch (const EBdoHttpError &error) {
        // 405 and not 500, although a fault is waiting at this endpoint: the method is checked
        // before the fault applies.
        EXPECT_EQ(error.StatusCode(), 405);
    }
    // None of the refused calls has moved the card from planned.
    EXPECT_EQ(SandboxStatus(kpoId), 1);
}
