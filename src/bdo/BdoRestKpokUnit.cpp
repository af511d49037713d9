/*
 * Builds and sends the requests of the KPOK cards, which come in a receive and a transfer mode.
 * Two file-local builders take the mode as a flag, the public body methods fix that flag, and the
 * create and update methods pair each body with the sub-path of the same mode. Approval,
 * confirmation, rejection, withdrawal, revision and deletion are the same for both modes. The
 * search and the status read take the mode from their parameter. Sending is left to the helpers of
 * TBdoRestCardBase, and a search or details request can be started ahead of the read that takes
 * its reply.
 */
#include "BdoRestKpokUnit.h"

#include "BdoJsonWriter.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

namespace {

// As with the KPO cards, the bodies spell the id "kpokId" and the details query "KpokId". The
// builders below repeat the body spelling as a literal.
const TBdoRecordKind kKpok{.prefix = QStringLiteral("WasteRegister/WasteTransferCard/v1/Kpok"),
                           .idMember = QStringLiteral("kpokId"),
                           .deleteMember = QStringLiteral("kpokId"),
                           .detailsQuery = QStringLiteral("KpokId")};

QString KpokCommuneTeryt(const TBdoKpok &card)
{
    // The commune is optional: without one the result is an empty text, and communeId is still
    // written.
    return card.commune ? card.commune->teryt.text() : QString();
}

// The members from "communeId" to the end, shared by the planned and the
// approved bodies of both modes.
void WriteKpokCardTail(TBdoJsonWriter &body, const TBdoKpok &card)
{
    // The commune goes out with every card, while the KPO tail writes it only for waste produced
    // by a service. The reclassification pair is fixed at false and an empty text.
    body.Text(u"communeId", KpokCommuneTeryt(card))
        .Text(u"communeArea", card.commune_area)
        .Text(u"additionalInfo", card.additional_info)
        .Boolean(u"wasteCodeExtended", card.is_ex)
        .Text(u"wasteCodeExtendedDescription", card.ex_description)
        .Boolean(u"hazardousWasteReclassification", false)
        .Text(u"hazardousWasteReclassificationDescription", QString());
}

// The transfer flag decides one thing only, whether wasteMass is written. A receive body lacks
// that member entirely, so a mass set on such a card is not sent. No process id is written in
// either mode.
QString KpokPlannedBody(const TBdoKpok &card, bool transfer)
{
    TBdoJsonWriter body;
    body.BeginObject();
    // A stored card is updated under its id; a new one gets one from BDO.
    if (card.Id > 0)
        body.Text(u"kpokId", card.bdo_id);
    // The id and waste code helpers are static members of the card class; this is a free function,
    // so they are reached through the class name.
    body.Text(u"carrierCompanyId", TBdoRestKpok::CarrierCompanyId(card))
        .Text(u"receiverCompanyId", TBdoRestKpok::ReceiverCompanyId(card))
        .Text(u"receiverEupId", TBdoRestKpok::ReceiverEupId(card))
        .Text(u"wasteCodeId", TBdoRestKpok::WasteCodeText(card))
        .Text(u"vehicleRegNumber", card.car_number)
        .Text(u"plannedTransportTime", FormatBdoUtcDateTime(card.planned_date));
    // The receive card's mass is known only when the waste is received.
    if (transfer)
        body.Number(u"wasteMass", card.mass);
    WriteKpokCardTail(body, card);
    body.End();
    return body.Json();
}

// Writes kpokId whatever card.Id is, so bdo_id must be filled beforehand. Carrier and receiver are
// left out, and the real transport time follows the planned one.
QString KpokApprovedBody(const TBdoKpok &card, bool transfer)
{
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(u"kpokId", card.bdo_id)
        .Text(u"wasteCodeId", TBdoRestKpok::WasteCodeText(card))
        .Text(u"vehicleRegNumber", card.car_number)
        .Text(u"plannedTransportTime", FormatBdoUtcDateTime(card.planned_date))
        .Text(u"realTransportTime", FormatBdoUtcDateTime(card.transport_date));
    // Same rule as in the planned body: only a transfer card states its mass, and the member comes
    // after the times and before the commune.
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
    // The flag here and the sub-path in the create and update methods must name the same mode;
    // nothing checks one against the other.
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
    return CardReviseBody(kKpok, revision);
}

QString TBdoRestKpok::TransportConfirmationBody(const QString &kpokId, const QDateTime &receiptEndingTime)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(u"kpokId", kpokId);
    // An invalid time, such as a default QDateTime, leaves the member out instead of sending it
    // empty, so a caller without an end time can pass QDateTime().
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
    // Mode 0 searches for "RECEIVE" cards and mode 1 for "TRANSFER" cards. Unlike the KPO search
    // there is no choice of a single status: the filter is "PLANNED" or an empty text.
    body.Text(u"cardSubtype", TextByIndex(param.Mode, {QStringLiteral("RECEIVE"), QStringLiteral("TRANSFER")}))
        .Text(u"cardStatusCodeNames", param.PlannedOnly ? QStringLiteral("PLANNED") : QString())
        .End();
    return body.Json();
}

// ================================================================ card and status requests

TBdoResponse TBdoRestKpok::CreatePlannedReceiveCard(TBdoKpok &card, const QString &token)
{
    // A new card has Id 0, so its body carries no kpokId, and card.bdo_id is passed along to take
    // the one BDO gives. The lambda reads the card when the helper calls it.
    return CreateRecord(
        kKpok, [&] { return PlannedReceiveCardBody(card); }, token, card.bdo_id,
        kKpok.Path(u"create/plannedreceivecard"));
}

TBdoResponse TBdoRestKpok::CreatePlannedTransferCard(TBdoKpok &card, const QString &token)
{
    return CreateRecord(
        kKpok, [&] { return PlannedTransferCardBody(card); }, token, card.bdo_id,
        kKpok.Path(u"create/plannedtransfercard"));
}

TBdoResponse TBdoRestKpok::UpdatePlannedReceiveCard(const TBdoKpok &card, const QString &token)
{
    // The planned body names the card only when card.Id is above 0, so an update needs a stored
    // card with its bdo_id filled. The same holds for the transfer variant below.
    return UpdateRecord(
        kKpok, [&] { return PlannedReceiveCardBody(card); }, token, kKpok.Path(u"update/plannedreceivecard"));
}

TBdoResponse TBdoRestKpok::UpdatePlannedTransferCard(const TBdoKpok &card, const QString &token)
{
    return UpdateRecord(
        kKpok, [&] { return PlannedTransferCardBody(card); }, token, kKpok.Path(u"update/plannedtransfercard"));
}

TBdoResponse TBdoRestKpok::UpdateApprovedReceiveCard(const TBdoKpok &card, const QString &token)
{
    // The approved body carries the id unconditionally, so this update depends on bdo_id alone and
    // not on card.Id.
    return UpdateRecord(
        kKpok, [&] { return ApprovedReceiveCardBody(card); }, token, kKpok.Path(u"update/approvedreceivecard"));
}

TBdoResponse TBdoRestKpok::UpdateApprovedTransferCard(const TBdoKpok &card, const QString &token)
{
    return UpdateRecord(
        kKpok, [&] { return ApprovedTransferCardBody(card); }, token, kKpok.Path(u"update/approvedtransfercard"));
}

TBdoResponse TBdoRestKpok::ApproveCard(const QString &kpokId, const QString &token)
{
    // The action sub-paths differ from those of the KPO cards, "approve/card" here against
    // "approve" there, so they can't be copied from one class to the other.
    return SendIdStep(kKpok, u"approve/card", kpokId, token);
}

TBdoResponse TBdoRestKpok::PromoteToConfirmationGenerated(const QString &kpokId, const QString &token)
{
    return SendIdStep(kKpok, u"promote/confirmationgenerated", kpokId, token);
}

TBdoResponse TBdoRestKpok::ConfirmTransport(const QString &kpokId, const QDateTime &receiptEndingTime,
                                            const QString &token)
{
    // Goes through SendCardStep with its own body, because the optional receipt end has no place
    // in the id-only step that the KPO confirmation uses.
    return SendCardStep("PUT", kKpok.Path(u"status/transportconfirmation"),
                        TransportConfirmationBody(kpokId, receiptEndingTime), token);
}

TBdoResponse TBdoRestKpok::ConfirmReceive(const QString &kpokId, const QString &comment, double correctedMass,
                                          const QString &token)
{
    return SendReceiveConfirmation(kKpok, kpokId, comment, correctedMass, token);
}

TBdoResponse TBdoRestKpok::RejectCard(const QString &kpokId, const QString &comment, const QString &token)
{
    return SendRemarksStep(kKpok, u"reject/card", kpokId, comment, token);
}

TBdoResponse TBdoRestKpok::WithdrawCard(const QString &kpokId, const QString &comment, const QString &token)
{
    // The word order is reversed compared with the rejection: "card/withdrawn" here, "reject/card"
    // there.
    return SendRemarksStep(kKpok, u"card/withdrawn", kpokId, comment, token);
}

TBdoResponse TBdoRestKpok::ReviseCard(const TBdoKpok &revision, const QString &token)
{
    return UpdateRecord(
        kKpok, [&] { return ReviseBody(revision); }, token, kKpok.Path(u"revise"));
}

TBdoResponse TBdoRestKpok::DeleteCard(const TBdoKpok &card, const QString &token)
{
    // Only the card's bdo_id is used, so the mode and the other fields don't matter for a
    // deletion.
    return DeleteRecord(kKpok, card.bdo_id, token);
}

// ================================================================ search and queries

void TBdoRestKpok::StartSearchCards(const TKpokSearchParam &param, const QString &token)
{
    // Repeats the path and body of SearchCards; the two must stay alike for the later search to
    // take this reply.
    StartAhead("POST", kKpok.Path(RolePath(param.Role)), SearchBody(param), token);
}

std::unique_ptr<TKpokSearchDTO> TBdoRestKpok::SearchCards(const TKpokSearchParam &param, const QString &token)
{
    // The role's sub-path is not part of the log line.
    auto page = SearchCardPage<TKpokSearchDTO>(kKpok.Path(RolePath(param.Role)), kKpok.prefix + QLatin1Char('/'),
                                               SearchBody(param), KpokSearchItemFromJson, token);
    // A page read only in part is no page: its items cannot be trusted.
    if (page->Error)
        page->Items.clear();
    // The page is returned even after a failure, with no items. An empty list can thus mean no
    // matches or a failed request, and the caller has to look at Error to tell them apart.
    return page;
}

std::unique_ptr<TBdoKpokResponse> TBdoRestKpok::GetCardDetails(const TKpokParam &param, const QString &token)
{
    auto response = std::make_unique<TBdoKpokResponse>();
    // param.Status takes part in choosing the path and also steers how the reply is converted, so
    // one value must serve both. Card stays null unless this callback runs.
    QueryCard(*response, CardDetailsPath(kKpok, param.Status, param.KpokId, param.CompanyType), token,
              [&](const QJsonObject &reply) { response->Card = KpokCardDtoFromJson(reply, param.Status); });
    return response;
}

void TBdoRestKpok::StartCardDetails(const TKpokParam &param, const QString &token)
{
    // Has to pass the same status, id and company type as GetCardDetails for the reply to be
    // taken.
    StartAhead("GET", CardDetailsPath(kKpok, param.Status, param.KpokId, param.CompanyType), {}, token);
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoRestKpok::GetReceiveCardStatus(const TKpokParam &param, const QString &token)
{
    // The mode is fixed by the sub-path; param.Mode is not consulted here or in the transfer
    // variant, so a direct caller chooses by the method.
    return ReadCardStatus(kKpok, u"printingpage/receive", param.KpokId, token);
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoRestKpok::GetTransferCardStatus(const TKpokParam &param,
                                                                           const QString &token)
{
    return ReadCardStatus(kKpok, u"printingpage/transfer", param.KpokId, token);
}

std::unique_ptr<TBdoKpoStatusResponse> TBdoRestKpok::GetCardStatus(const TKpokParam &param, const QString &token)
{
    // Mode 1 reads the transfer page; any other value, 0 or 2 alike, reads the receive page.
    return param.Mode == 1 ? GetTransferCardStatus(param, token) : GetReceiveCardStatus(param, token);
}
