/*
 * Builds the JSON bodies and endpoint paths of the KPO card requests and hands them to the helpers
 * of TBdoRestCardBase, which do the sending. For a card change, a public method picks a sub-path
 * under kKpo, a static body builder turns the card into text, and the helper gives back the
 * response. The status steps take an id and plain values instead of a whole card. A search or a
 * details query can be started ahead; the later read then has to form the same request to pick up
 * that reply.
 */
#include "BdoRestKpoUnit.h"

#include "BdoDictionaryUnit.h"
#include "BdoJsonWriter.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

namespace {

// The id is spelled in two ways: the JSON bodies use "kpoId", while the details query uses
// "KpoId". The body builders below repeat "kpoId" as a literal, so a change here doesn't reach
// them.
const TBdoRecordKind kKpo{.prefix = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpo"),
                          .idMember = QStringLiteral("kpoId"),
                          .deleteMember = QStringLiteral("kpoId"),
                          .detailsQuery = QStringLiteral("KpoId")};

// The members from "certificateNumberAndBoxNumbers" to the end, shared by
// the planned and the approved card.
void WriteCardTail(TBdoJsonWriter &body, const TBdoKpo &card)
{
    // The certificate number and the reclassification pair don't come from the card: both kinds of
    // body send an empty text, false and an empty text for them.
    body.Text(u"certificateNumberAndBoxNumbers", QString())
        .Text(u"additionalInfo", card.additional_info)
        .Boolean(u"wasteCodeExtended", card.is_ex)
        .Text(u"wasteCodeExtendedDescription", card.ex_description)
        .Boolean(u"hazardousWasteReclassification", false)
        .Text(u"hazardousWasteReclassificationDescription", QString())
        .Boolean(u"isWasteGenerating", card.service_produced);
    // These three members are left out of the body altogether when service_produced is false. With
    // it true, a card without a commune still sends wasteGeneratedTerytPk, as an empty text, since
    // the commune pointer is tested before its teryt is read.
    if (card.service_produced)
        body.Text(u"wasteGeneratedTeryt", QString())
            .Text(u"wasteGeneratingAdditionalInfo", card.service_comment)
            .Text(u"wasteGeneratedTerytPk", card.commune ? card.commune->teryt.text() : QString());
}

} // namespace

// ================================================================ bodies

QString TBdoRestKpo::PlannedCardBody(const TBdoKpo &card)
{
    TBdoJsonWriter body;
    body.BeginObject();
    // A card BDO already has is updated under its id; a new one gets one.
    if (card.Id > 0)
        body.Text(u"kpoId", card.bdo_id);
    // Bodies keep BDO's member order, so a new member has to go in at its place in the chain, not
    // just anywhere between BeginObject and End.
    body.Text(u"carrierCompanyId", CarrierCompanyId(card))
        .Text(u"receiverCompanyId", ReceiverCompanyId(card))
        .Text(u"receiverEupId", ReceiverEupId(card))
        .Text(u"wasteCodeId", WasteCodeText(card))
        .Text(u"vehicleRegNumber", card.car_number)
        .Number(u"wasteMass", card.mass)
        .Text(u"plannedTransportTime", FormatBdoUtcDateTime(card.planned_date));
    // The recycling method wins: a card with both methods set sends the process id of that one and
    // the disposal method is ignored. With neither set the member is still present, as null.
    if (card.recycling_method)
        body.Integer(u"wasteProcessId", BdoProcessId(card.recycling_method));
    else if (card.disposal_method)
        body.Integer(u"wasteProcessId", BdoProcessId(card.disposal_method));
    else
        body.Null(u"wasteProcessId");
    WriteCardTail(body, card);
    body.End();
    return body.Json();
}

// Unlike the planned body, this one writes kpoId without looking at card.Id, so bdo_id must
// already be filled. The carrier and receiver ids are left out, the real transport time is added,
// and wasteProcessId is null even if the card has a recycling or disposal method.
QString TBdoRestKpo::ApprovedCardBody(const TBdoKpo &card)
{
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(u"kpoId", card.bdo_id)
        .Text(u"wasteCodeId", WasteCodeText(card))
        .Text(u"vehicleRegNumber", card.car_number)
        .Number(u"wasteMass", card.mass)
        .Text(u"plannedTransportTime", FormatBdoUtcDateTime(card.planned_date))
        .Text(u"realTransportTime", FormatBdoUtcDateTime(card.transport_date))
        .Null(u"wasteProcessId");
    WriteCardTail(body, card);
    body.End();
    return body.Json();
}

QString TBdoRestKpo::ReviseBody(const TBdoKpo &card)
{
    return CardReviseBody(kKpo, card);
}

QString TBdoRestKpo::SearchBody(const TKpoSearchParam &param)
{
    TBdoJsonWriter body;
    body.BeginObject();
    // Order column 1 sorts by the modification time; every other value, 0 or 2 alike, falls back
    // to the card number.
    WriteSearchHead(body,
                    param.OrderColumn == 1 ? QStringLiteral("kpoLastModifiedAt") : QStringLiteral("Kpo_CardNumber"),
                    param.PageIndex, param.Role);
    QString statusCode;
    // An explicit status takes precedence over PlannedOnly: with both flags set, the code of
    // param.Status is sent and "PLANNED" is not. With neither set, statusCode stays empty, and the
    // member is written all the same.
    if (param.UseStatus)
        statusCode = BdoCodeFromKpoStatus(param.Status);
    else if (param.PlannedOnly)
        statusCode = QStringLiteral("PLANNED");
    WriteSearchFilters(body, param);
    body.Text(u"cardStatusCodeNames", statusCode).End();
    return body.Json();
}

// ================================================================ card and status requests

TBdoResponse TBdoRestKpo::CreatePlannedCard(TBdoKpo &card, const QString &token)
{
    // The card is captured by reference, so the body shows its values at the moment the helper
    // calls the lambda. A card with Id 0 sends no kpoId; card.bdo_id is handed over separately to
    // receive the new one.
    return CreateRecord(
        kKpo, [&] { return PlannedCardBody(card); }, token, card.bdo_id, kKpo.Path(u"create/plannedcard"));
}

TBdoResponse TBdoRestKpo::UpdatePlannedCard(const TBdoKpo &card, const QString &token)
{
    // Uses the same body as the create request, which names the card only when card.Id is above 0.
    // An update therefore needs a stored card with its bdo_id filled.
    return UpdateRecord(
        kKpo, [&] { return PlannedCardBody(card); }, token, kKpo.Path(u"update/plannedcard"));
}

TBdoResponse TBdoRestKpo::UpdateApprovedCard(const TBdoKpo &card, const QString &token)
{
    return UpdateRecord(
        kKpo, [&] { return ApprovedCardBody(card); }, token, kKpo.Path(u"update/approvedcard"));
}

TBdoResponse TBdoRestKpo::DeleteCard(const TBdoKpo &card, const QString &token)
{
    return DeleteRecord(kKpo, card.bdo_id, token);
}

TBdoResponse TBdoRestKpo::ApproveCard(const QString &kpoId, const QString &token)
{
    return SendIdStep(kKpo, u"approve", kpoId, token);
}

TBdoResponse TBdoRestKpo::GenerateConfirmation(const QString &kpoId, const QString &token)
{
    return SendIdStep(kKpo, u"generateconfirmation", kpoId, token);
}

TBdoResponse TBdoRestKpo::CarrierGenerateConfirmation(const QString &kpoId, const QString &vehicleRegNumber,
                                                      const QDateTime &realTransport, const QString &token)
{
    // Date and time go out as two separate members, in the QDateTime's own time zone, whereas the
    // card bodies pass theirs through FormatBdoUtcDateTime. Seconds are dropped: 14:07:30 is sent
    // as "14:07". An invalid realTransport gives two empty texts.
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(u"kpoId", kpoId)
        .Text(u"vehicleRegNumber", vehicleRegNumber)
        .Text(u"realTransportTime", realTransport.time().toString(QStringLiteral("HH:mm")))
        .Text(u"realTransportDate", realTransport.date().toString(QStringLiteral("yyyy-MM-dd")))
        .End();
    return SendCardStep("PUT", kKpo.Path(u"carrier/update/approved/generateconfirmation"), body.Json(), token);
}

TBdoResponse TBdoRestKpo::ConfirmTransport(const QString &kpoId, const QString &token)
{
    return SendIdStep(kKpo, u"status/transportconfirmation", kpoId, token);
}

TBdoResponse TBdoRestKpo::ConfirmReceive(const QString &kpoId, const QString &comment, double correctedMass,
                                         const QString &token)
{
    return SendReceiveConfirmation(kKpo, kpoId, comment, correctedMass, token);
}

TBdoResponse TBdoRestKpo::RejectCard(const QString &kpoId, const QString &comment, const QString &token)
{
    return SendRemarksStep(kKpo, u"reject", kpoId, comment, token);
}

TBdoResponse TBdoRestKpo::WithdrawCard(const QString &kpoId, const QString &comment, const QString &token)
{
    return SendRemarksStep(kKpo, u"withdrawn", kpoId, comment, token);
}

TBdoResponse TBdoRestKpo::ReviseCard(const TBdoKpo &card, const QString &token)
{
    // A revision travels like an update, with its own body and sub-path.
    return UpdateRecord(
        kKpo, [&] { return ReviseBody(card); }, token, kKpo.Path(u"revise"));
}

// ================================================================ search and queries

std::unique_ptr<TKpoSearchDTO> TBdoRestKpo::SearchCards(const TKpoSearchParam &param, const QString &token)
{
    // The path is given twice, once for the request and once for the log line, so the log names
    // the role's sub-path too. The KPOK search logs the bare prefix instead.
    const QString path = kKpo.Path(RolePath(param.Role));
    return SearchCardPage<TKpoSearchDTO>(path, path, SearchBody(param), KpoSearchItemFromJson, token);
}

void TBdoRestKpo::StartSearchCards(const TKpoSearchParam &param, const QString &token)
{
    // Path and body come from the same expressions as in SearchCards. Change both methods
    // together, or the reply started here no longer belongs to the search that follows.
    StartAhead("POST", kKpo.Path(RolePath(param.Role)), SearchBody(param), token);
}

std::unique_ptr<TBdoKpoResponse> TBdoRestKpo::GetCardDetails(const TKpoParam &param, const QString &token)
{
    auto response = std::make_unique<TBdoKpoResponse>();
    // The status is used twice: it helps to choose the details path and tells KpoCardDtoFromJson
    // how to read the reply. Card is filled only inside this callback, so it stays null if the
    // callback doesn't run, and callers must test it.
    QueryCard(*response, CardDetailsPath(kKpo, param.Status, param.KpoId, param.CompanyType), token,
              [&](const QJsonObject &reply) { response->Card = KpoCardDtoFromJson(reply, param.Status); });
    return response;
}

void TBdoRestKpo::StartCardDetails(const TKpoParam &param, const QString &token)
{
    // Must build the same path as GetCardDetails, from the same three fields of param.
    StartAhead("GET", CardDetailsPath(kKpo, param.Status, param.KpoId, param.CompanyType), {}, token);
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoRestKpo::GetCardStatus(const TKpoParam &param, const QString &token)
{
    // Only KpoId is read from param here; its Status and CompanyType have no effect.
    return ReadCardStatus(kKpo, u"printingpage", param.KpoId, token);
}
