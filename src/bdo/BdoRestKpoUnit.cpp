#include "BdoRestKpoUnit.h"

#include "BdoJsonWriter.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

namespace {

const QString kKpo = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpo");

QString WasteCodeNumber(const TBdoKpo &card)
{
    return card.wastecode ? QString::number(card.wastecode->bdo_id) : QString();
}

QString IdBody(const QString &kpoId)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(u"kpoId", kpoId).End();
    return body.Json();
}

QString CommentBody(const QString &kpoId, const QString &comment)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(u"kpoId", kpoId).Text(u"remarks", comment).End();
    return body.Json();
}

// The members from "certificateNumberAndBoxNumbers" to the end, shared by
// the planned and the approved card.
void WriteCardTail(TBdoJsonWriter &body, const TBdoKpo &card)
{
    body.Text(u"certificateNumberAndBoxNumbers", QString())
        .Text(u"additionalInfo", card.additional_info)
        .Boolean(u"wasteCodeExtended", card.is_ex)
        .Text(u"wasteCodeExtendedDescription", card.ex_description)
        .Boolean(u"hazardousWasteReclassification", false)
        .Text(u"hazardousWasteReclassificationDescription", QString())
        .Boolean(u"isWasteGenerating", card.service_produced);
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
    body.Text(u"carrierCompanyId", CarrierCompanyId(card))
        .Text(u"receiverCompanyId", ReceiverCompanyId(card))
        .Text(u"receiverEupId", ReceiverEupId(card))
        .Text(u"wasteCodeId", WasteCodeNumber(card))
        .Text(u"vehicleRegNumber", card.car_number)
        .Number(u"wasteMass", card.mass)
        .Text(u"plannedTransportTime", FormatBdoUtcDateTime(card.planned_date));
    if (card.recycling_method)
        body.Integer(u"wasteProcessId", card.recycling_method->Id - kRecyclingProcessOffset);
    else if (card.disposal_method)
        body.Integer(u"wasteProcessId", card.disposal_method->Id - kDisposalProcessOffset);
    else
        body.Null(u"wasteProcessId");
    WriteCardTail(body, card);
    body.End();
    return body.Json();
}

QString TBdoRestKpo::ApprovedCardBody(const TBdoKpo &card)
{
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(u"kpoId", card.bdo_id)
        .Text(u"wasteCodeId", WasteCodeNumber(card))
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
    TBdoJsonWriter body;
    body.BeginObject().Text(u"kpoId", card.bdo_id);
    // Here BDO takes the waste code as a number.
    if (card.wastecode)
        body.Integer(u"wasteCodeId", card.wastecode->bdo_id);
    else
        body.Null(u"wasteCodeId");
    body.Number(u"wasteMass", card.mass)
        .Boolean(u"wasteCodeExtended", card.is_ex)
        .Text(u"wasteCodeExtendedDescription", card.ex_description)
        .Boolean(u"hazardousWasteReclassification", false)
        .End();
    return body.Json();
}

QString TBdoRestKpo::SearchBody(const TKpoSearchParam &param)
{
    TBdoJsonWriter body;
    body.BeginObject();
    WriteSearchHead(body,
                    param.OrderColumn == 1 ? QStringLiteral("kpoLastModifiedAt") : QStringLiteral("Kpo_CardNumber"),
                    param.PageIndex, param.Role);
    QString statusCode;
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
    return SendCardCreate(BdoApiPath({kKpo, u"create/plannedcard"}), PlannedCardBody(card), token,
                          QStringLiteral("kpoId"), card.bdo_id);
}

TBdoResponse TBdoRestKpo::UpdatePlannedCard(const TBdoKpo &card, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpo, u"update/plannedcard"}), PlannedCardBody(card), token);
}

TBdoResponse TBdoRestKpo::UpdateApprovedCard(const TBdoKpo &card, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpo, u"update/approvedcard"}), ApprovedCardBody(card), token);
}

TBdoResponse TBdoRestKpo::DeleteCard(const TBdoKpo &card, const QString &token)
{
    return SendCardDelete(BdoApiPath({kKpo, u"delete"}), IdBody(card.bdo_id), token);
}

TBdoResponse TBdoRestKpo::ApproveCard(const QString &kpoId, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpo, u"approve"}), IdBody(kpoId), token);
}

TBdoResponse TBdoRestKpo::GenerateConfirmation(const QString &kpoId, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpo, u"generateconfirmation"}), IdBody(kpoId), token);
}

TBdoResponse TBdoRestKpo::CarrierGenerateConfirmation(const QString &kpoId, const QString &vehicleRegNumber,
                                                      const QDateTime &realTransport, const QString &token)
{
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(u"kpoId", kpoId)
        .Text(u"vehicleRegNumber", vehicleRegNumber)
        .Text(u"realTransportTime", realTransport.time().toString(QStringLiteral("HH:mm")))
        .Text(u"realTransportDate", realTransport.date().toString(QStringLiteral("yyyy-MM-dd")))
        .End();
    return SendCardStep("PUT", BdoApiPath({kKpo, u"carrier/update/approved/generateconfirmation"}), body.Json(), token);
}

TBdoResponse TBdoRestKpo::ConfirmTransport(const QString &kpoId, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpo, u"status/transportconfirmation"}), IdBody(kpoId), token);
}

TBdoResponse TBdoRestKpo::ConfirmReceive(const QString &kpoId, const QString &comment, double correctedMass,
                                         const QString &token)
{
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(u"kpoId", kpoId)
        .Number(u"correctedWasteMass", correctedMass)
        .Text(u"remarks", comment)
        .End();
    return SendCardStep("PUT", BdoApiPath({kKpo, u"assign/receiveconfirmation"}), body.Json(), token);
}

TBdoResponse TBdoRestKpo::RejectCard(const QString &kpoId, const QString &comment, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpo, u"reject"}), CommentBody(kpoId, comment), token);
}

TBdoResponse TBdoRestKpo::WithdrawCard(const QString &kpoId, const QString &comment, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpo, u"withdrawn"}), CommentBody(kpoId, comment), token);
}

TBdoResponse TBdoRestKpo::ReviseCard(const TBdoKpo &card, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpo, u"revise"}), ReviseBody(card), token);
}

// ================================================================ search and queries

std::unique_ptr<TKpoSearchDTO> TBdoRestKpo::SearchCards(const TKpoSearchParam &param, const QString &token)
{
    auto page = std::make_unique<TKpoSearchDTO>();
    const QString path = SearchPath(param.Role);
    SearchPage<TKpoSearchDTO, TBdoKpoSearchDTO>(*page, path, path, SearchBody(param), token, KpoSearchItemFromJson);
    return page;
}

void TBdoRestKpo::StartSearchCards(const TKpoSearchParam &param, const QString &token)
{
    StartAhead("POST", SearchPath(param.Role), SearchBody(param), token);
}

QString TBdoRestKpo::SearchPath(int role)
{
    return BdoApiPath({kKpo, RolePath(role)});
}

QString TBdoRestKpo::CardDetailsPath(const TKpoParam &param)
{
    // A status without a path word leaves the word out, never a doubled slash.
    return BdoApiPath({kKpo, KpoStatusPath(param.Status), u"card"}) + QStringLiteral("?KpoId=") + IdInUrl(param.KpoId) +
           QStringLiteral("&CompanyType=") + CompanyTypeName(param.CompanyType);
}

std::unique_ptr<TBdoKpoResponse> TBdoRestKpo::GetCardDetails(const TKpoParam &param, const QString &token)
{
    auto response = std::make_unique<TBdoKpoResponse>();
    QueryCard(*response, CardDetailsPath(param), token,
              [&](const QJsonObject &reply) { response->Card = KpoCardDtoFromJson(reply, param.Status); });
    return response;
}

void TBdoRestKpo::StartCardDetails(const TKpoParam &param, const QString &token)
{
    StartAhead("GET", CardDetailsPath(param), {}, token);
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoRestKpo::GetCardStatus(const TKpoParam &param, const QString &token)
{
    auto response = std::make_unique<TBdoKpoStatusResponse>();
    QueryCard(*response, BdoApiPath({kKpo, u"printingpage"}) + QStringLiteral("?KpoId=") + IdInUrl(param.KpoId), token,
              [&](const QJsonObject &reply) {
                  response->Value = LfToCrLf(BdoJsonText(reply, QStringLiteral("cardStatus")));
                  response->CardStatus = KpoStatusFromBdoName(response->Value);
              });
    return response;
}
