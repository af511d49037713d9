#include "BdoRestKpokUnit.h"

#include "BdoJsonWriter.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

namespace {

const QString kKpokPrefix = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpok");

QString KpokWasteCodeNumber(const TBdoKpok &card)
{
    return card.wastecode ? QString::number(card.wastecode->bdo_id) : QString();
}

QString KpokCommuneTeryt(const TBdoKpok &card)
{
    return card.commune ? card.commune->teryt.text() : QString();
}

QString KpokIdBody(const QString &kpokId)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(u"kpokId", kpokId).End();
    return body.Json();
}

QString KpokCommentBody(const QString &kpokId, const QString &comment)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(u"kpokId", kpokId).Text(u"remarks", comment).End();
    return body.Json();
}

// The members from "communeId" to the end, shared by the planned and the
// approved bodies of both modes.
void WriteKpokCardTail(TBdoJsonWriter &body, const TBdoKpok &card)
{
    body.Text(u"communeId", KpokCommuneTeryt(card))
        .Text(u"communeArea", card.commune_area)
        .Text(u"additionalInfo", card.additional_info)
        .Boolean(u"wasteCodeExtended", card.is_ex)
        .Text(u"wasteCodeExtendedDescription", card.ex_description)
        .Boolean(u"hazardousWasteReclassification", false)
        .Text(u"hazardousWasteReclassificationDescription", QString());
}

QString KpokPlannedBody(const TBdoKpok &card, bool transfer)
{
    TBdoJsonWriter body;
    body.BeginObject();
    // A stored card is updated under its id; a new one gets one from BDO.
    if (card.Id > 0)
        body.Text(u"kpokId", card.bdo_id);
    body.Text(u"carrierCompanyId", TBdoRestKpok::CarrierCompanyId(card))
        .Text(u"receiverCompanyId", TBdoRestKpok::ReceiverCompanyId(card))
        .Text(u"receiverEupId", TBdoRestKpok::ReceiverEupId(card))
        .Text(u"wasteCodeId", KpokWasteCodeNumber(card))
        .Text(u"vehicleRegNumber", card.car_number)
        .Text(u"plannedTransportTime", FormatBdoUtcDateTime(card.planned_date));
    // The receive card's mass is known only when the waste is received.
    if (transfer)
        body.Number(u"wasteMass", card.mass);
    WriteKpokCardTail(body, card);
    body.End();
    return body.Json();
}

QString KpokApprovedBody(const TBdoKpok &card, bool transfer)
{
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(u"kpokId", card.bdo_id)
        .Text(u"wasteCodeId", KpokWasteCodeNumber(card))
        .Text(u"vehicleRegNumber", card.car_number)
        .Text(u"plannedTransportTime", FormatBdoUtcDateTime(card.planned_date))
        .Text(u"realTransportTime", FormatBdoUtcDateTime(card.transport_date));
    if (transfer)
        body.Number(u"wasteMass", card.mass);
    WriteKpokCardTail(body, card);
    body.End();
    return body.Json();
}

} // namespace

// ================================================================ bodies

QString TBdoRestKpok::PlannedReceiveCardBody(const TBdoKpok &card)
{
    return KpokPlannedBody(card, false);
}

QString TBdoRestKpok::PlannedTransferCardBody(const TBdoKpok &card)
{
    return KpokPlannedBody(card, true);
}

QString TBdoRestKpok::ApprovedReceiveCardBody(const TBdoKpok &card)
{
    return KpokApprovedBody(card, false);
}

QString TBdoRestKpok::ApprovedTransferCardBody(const TBdoKpok &card)
{
    return KpokApprovedBody(card, true);
}

QString TBdoRestKpok::ReviseBody(const TBdoKpok &revision)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(u"kpokId", revision.bdo_id);
    // Here BDO takes the waste code as a number.
    if (revision.wastecode)
        body.Integer(u"wasteCodeId", revision.wastecode->bdo_id);
    else
        body.Null(u"wasteCodeId");
    body.Number(u"wasteMass", revision.mass)
        .Boolean(u"wasteCodeExtended", revision.is_ex)
        .Text(u"wasteCodeExtendedDescription", revision.ex_description)
        .Boolean(u"hazardousWasteReclassification", false)
        .End();
    return body.Json();
}

QString TBdoRestKpok::TransportConfirmationBody(const QString &kpokId, const QDateTime &receiptEndingTime)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(u"kpokId", kpokId);
    if (receiptEndingTime.isValid())
        body.Text(u"receiptEndingTime", FormatBdoUtcDateTime(receiptEndingTime));
    body.End();
    return body.Json();
}

QString TBdoRestKpok::SearchBody(const TKpokSearchParam &param)
{
    TBdoJsonWriter body;
    body.BeginObject();
    // BDO sorts the KPOK cards by the KPO cards' modification column.
    WriteSearchHead(body,
                    param.OrderColumn == 1 ? QStringLiteral("kpoLastModifiedAt") : QStringLiteral("Kpok_CardNumber"),
                    param.PageIndex, param.Role);
    WriteSearchFilters(body, param);
    body.Text(u"cardSubtype", TextByIndex(param.Mode, {QStringLiteral("RECEIVE"), QStringLiteral("TRANSFER")}))
        .Text(u"cardStatusCodeNames", param.PlannedOnly ? QStringLiteral("PLANNED") : QString())
        .End();
    return body.Json();
}

// ================================================================ card and status requests

TBdoResponse TBdoRestKpok::CreatePlannedReceiveCard(TBdoKpok &card, const QString &token)
{
    return SendCardCreate(BdoApiPath({kKpokPrefix, u"create/plannedreceivecard"}), PlannedReceiveCardBody(card), token,
                          QStringLiteral("kpokId"), card.bdo_id);
}

TBdoResponse TBdoRestKpok::CreatePlannedTransferCard(TBdoKpok &card, const QString &token)
{
    return SendCardCreate(BdoApiPath({kKpokPrefix, u"create/plannedtransfercard"}), PlannedTransferCardBody(card),
                          token, QStringLiteral("kpokId"), card.bdo_id);
}

TBdoResponse TBdoRestKpok::UpdatePlannedReceiveCard(const TBdoKpok &card, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpokPrefix, u"update/plannedreceivecard"}), PlannedReceiveCardBody(card),
                        token);
}

TBdoResponse TBdoRestKpok::UpdatePlannedTransferCard(const TBdoKpok &card, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpokPrefix, u"update/plannedtransfercard"}), PlannedTransferCardBody(card),
                        token);
}

TBdoResponse TBdoRestKpok::UpdateApprovedReceiveCard(const TBdoKpok &card, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpokPrefix, u"update/approvedreceivecard"}), ApprovedReceiveCardBody(card),
                        token);
}

TBdoResponse TBdoRestKpok::UpdateApprovedTransferCard(const TBdoKpok &card, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpokPrefix, u"update/approvedtransfercard"}),
                        ApprovedTransferCardBody(card), token);
}

TBdoResponse TBdoRestKpok::ApproveCard(const QString &kpokId, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpokPrefix, u"approve/card"}), KpokIdBody(kpokId), token);
}

TBdoResponse TBdoRestKpok::PromoteToConfirmationGenerated(const QString &kpokId, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpokPrefix, u"promote/confirmationgenerated"}), KpokIdBody(kpokId), token);
}

TBdoResponse TBdoRestKpok::ConfirmTransport(const QString &kpokId, const QDateTime &receiptEndingTime,
                                            const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpokPrefix, u"status/transportconfirmation"}),
                        TransportConfirmationBody(kpokId, receiptEndingTime), token);
}

TBdoResponse TBdoRestKpok::ConfirmReceive(const QString &kpokId, const QString &comment, double correctedMass,
                                          const QString &token)
{
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(u"kpokId", kpokId)
        .Number(u"correctedWasteMass", correctedMass)
        .Text(u"remarks", comment)
        .End();
    return SendCardStep("PUT", BdoApiPath({kKpokPrefix, u"assign/receiveconfirmation"}), body.Json(), token);
}

TBdoResponse TBdoRestKpok::RejectCard(const QString &kpokId, const QString &comment, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpokPrefix, u"reject/card"}), KpokCommentBody(kpokId, comment), token);
}

TBdoResponse TBdoRestKpok::WithdrawCard(const QString &kpokId, const QString &comment, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpokPrefix, u"card/withdrawn"}), KpokCommentBody(kpokId, comment), token);
}

TBdoResponse TBdoRestKpok::ReviseCard(const TBdoKpok &revision, const QString &token)
{
    return SendCardStep("PUT", BdoApiPath({kKpokPrefix, u"revise"}), ReviseBody(revision), token);
}

TBdoResponse TBdoRestKpok::DeleteCard(const TBdoKpok &card, const QString &token)
{
    return SendCardDelete(BdoApiPath({kKpokPrefix, u"delete"}), KpokIdBody(card.bdo_id), token);
}

// ================================================================ search and queries

void TBdoRestKpok::StartSearchCards(const TKpokSearchParam &param, const QString &token)
{
    StartAhead("POST", SearchPath(param.Role), SearchBody(param), token);
}

QString TBdoRestKpok::SearchPath(int role)
{
    return BdoApiPath({kKpokPrefix, RolePath(role)});
}

std::unique_ptr<TKpokSearchDTO> TBdoRestKpok::SearchCards(const TKpokSearchParam &param, const QString &token)
{
    auto page = std::make_unique<TKpokSearchDTO>();
    // The role's sub-path is not part of the log line.
    SearchPage<TKpokSearchDTO, TBdoKpokSearchDTO>(*page, SearchPath(param.Role), kKpokPrefix + QLatin1Char('/'),
                                                  SearchBody(param), token, KpokSearchItemFromJson);
    // A page read only in part is no page: its items cannot be trusted.
    if (page->Error)
        page->Items.clear();
    return page;
}

QString TBdoRestKpok::CardDetailsPath(const TKpokParam &param)
{
    // A status without a path word leaves the word out, never a doubled slash.
    return BdoApiPath({kKpokPrefix, KpoStatusPath(param.Status), u"card"}) + QStringLiteral("?KpokId=") +
           IdInUrl(param.KpokId) + QStringLiteral("&CompanyType=") + CompanyTypeName(param.CompanyType);
}

std::unique_ptr<TBdoKpokResponse> TBdoRestKpok::GetCardDetails(const TKpokParam &param, const QString &token)
{
    auto response = std::make_unique<TBdoKpokResponse>();
    QueryCard(*response, CardDetailsPath(param), token,
              [&](const QJsonObject &reply) { response->Card = KpokCardDtoFromJson(reply, param.Status); });
    return response;
}

void TBdoRestKpok::StartCardDetails(const TKpokParam &param, const QString &token)
{
    StartAhead("GET", CardDetailsPath(param), {}, token);
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoRestKpok::ReadStatus(const QString &page, const TKpokParam &param,
                                                                const QString &token)
{
    auto response = std::make_unique<TBdoKpoStatusResponse>();
    QueryCard(*response, BdoApiPath({kKpokPrefix, page}) + QStringLiteral("?KpokId=") + IdInUrl(param.KpokId), token,
              [&](const QJsonObject &reply) {
                  response->Value = LfToCrLf(BdoJsonText(reply, QStringLiteral("cardStatus")));
                  response->CardStatus = KpoStatusFromBdoName(response->Value);
              });
    return response;
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoRestKpok::GetReceiveCardStatus(const TKpokParam &param, const QString &token)
{
    return ReadStatus(QStringLiteral("printingpage/receive"), param, token);
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoRestKpok::GetTransferCardStatus(const TKpokParam &param,
                                                                           const QString &token)
{
    return ReadStatus(QStringLiteral("printingpage/transfer"), param, token);
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoRestKpok::GetCardStatus(const TKpokParam &param, const QString &token)
{
    return param.Mode == 1 ? GetTransferCardStatus(param, token) : GetReceiveCardStatus(param, token);
}
