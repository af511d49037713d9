#include "BdoRestCardUnit.h"

#include "BdoJsonWriter.h"
#include "BeansBdo.h"
#include "BeansCompanies.h"

#include <QUrl>

namespace {

template <typename Bean> QString CardPartyBdoId(const std::shared_ptr<Bean> &bean)
{
    return bean ? bean->bdo_id : QString();
}

} // namespace

QString TBdoRestCardBase::TextByIndex(int index, std::initializer_list<QString> texts)
{
    return index >= 0 && index < int(texts.size()) ? *(texts.begin() + index) : QString();
}

QString TBdoRestCardBase::ReceiverCompanyId(const TBdoKpoBase &card)
{
    // 0 a contractor, 1 the own company.
    return TextByIndex(card.receiver_type, {CardPartyBdoId(card.contrahent), CardPartyBdoId(card.company)});
}

QString TBdoRestCardBase::ReceiverEupId(const TBdoKpoBase &card)
{
    return TextByIndex(card.receiver_type,
                       {CardPartyBdoId(card.contrahent_department), CardPartyBdoId(card.receiver_department)});
}

QString TBdoRestCardBase::CarrierCompanyId(const TBdoKpoBase &card)
{
    // 0 own transport, 1 the receiver's, 2 an outside carrier.
    return TextByIndex(card.transport_type,
                       {CardPartyBdoId(card.company), CardPartyBdoId(card.contrahent), CardPartyBdoId(card.carrier)});
}

QString TBdoRestCardBase::IdInUrl(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString TBdoRestCardBase::CompanyTypeName(int companyType)
{
    return TextByIndex(companyType, {QStringLiteral("Sender"), QStringLiteral("Carrier"), QStringLiteral("Receiver")});
}

QString TBdoRestCardBase::RolePath(int role)
{
    return TextByIndex(
        role, {QStringLiteral("sender/search"), QStringLiteral("carrier/search"), QStringLiteral("receiver/search")});
}

void TBdoRestCardBase::LogBody(const QString &path, const QString &body)
{
    AppendBdoLogLine(QStringLiteral("API: ") + path + QStringLiteral("; REQUEST: ") + body);
}

void TBdoRestCardBase::WriteSearchHead(TBdoJsonWriter &body, const QString &orderColumn, int pageIndex, int role)
{
    body.BeginObject(u"paginationParameters")
        .BeginObject(u"order")
        .Boolean(u"isAscending", false)
        .Text(u"orderColumn", orderColumn)
        .End()
        .BeginObject(u"page")
        .Integer(u"index", pageIndex)
        // BDO's largest page, whatever the caller set.
        .Integer(u"size", 50)
        .End()
        .End();
    // Cards where the own party meets either of the other two.
    switch (role) {
    case 0:
        body.Boolean(u"searchInCarriers", true).Boolean(u"searchInReceivers", true);
        break;
    case 1:
        body.Boolean(u"searchInReceivers", true).Boolean(u"searchInSenders", true);
        break;
    case 2:
        body.Boolean(u"searchInCarriers", true).Boolean(u"searchInSenders", true);
        break;
    default:
        break;
    }
}

void TBdoRestCardBase::WriteSearchFilters(TBdoJsonWriter &body, const TKpoBaseSearchParam &param)
{
    body.Text(u"vehicleRegNumber", QString())
        .Text(u"identificationNumber", QString())
        .Boolean(u"transportDateRange", param.UseDateRange)
        .Text(u"transportDateFrom", FormatBdoUtcDateTime(param.DateFrom))
        .Text(u"transportDateTo", FormatBdoUtcDateTime(param.DateTo))
        .Boolean(u"receiveConfirmationDateRange", false);
}

TBdoResponse TBdoRestCardBase::SendCardStep(const QByteArray &verb, const QString &path, const QString &body,
                                            const QString &token)
{
    TBdoResponse response;
    LogBody(path, body);
    RunRequest(response, [&] {
        const TBdoReply reply = Send(verb, path, body, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        BdoReplyJson(reply, TBdoReplyKind::Step);
        response.Status = bsDone;
    });
    return response;
}

TBdoResponse TBdoRestCardBase::SendCardCreate(const QString &path, const QString &body, const QString &token,
                                              const QString &idKey, QString &newId)
{
    TBdoResponse response;
    LogBody(path, body);
    RunRequest(response, [&] {
        const TBdoReply reply = Send("POST", path, body, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        const QString id = BdoJsonText(BdoReplyJson(reply, TBdoReplyKind::Object).toObject(), idKey);
        if (id.trimmed().isEmpty())
            throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: brak identyfikatora karty."));
        newId = id;
        response.Status = bsDone;
    });
    return response;
}

TBdoResponse TBdoRestCardBase::SendCardDelete(const QString &path, const QString &body, const QString &token)
{
    TBdoResponse response;
    RunRequest(response, [&] {
        BdoReplyJson(Send("DELETE", path, body, token), TBdoReplyKind::Step);
        response.Status = bsDone;
    });
    return response;
}

void TBdoRestCardBase::QueryCard(TBdoResponse &response, const QString &path, const QString &token,
                                 const std::function<void(const QJsonObject &)> &read)
{
    AppendBdoLogLine(QStringLiteral("API REQUEST: ") + path);
    RunRequest(response, [&] {
        const TBdoReply reply = Send("GET", path, {}, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        const QJsonValue card = BdoReplyJson(reply, TBdoReplyKind::Record);
        // BDO answers a card it does not show with nothing.
        if (card.isUndefined()) {
            response.Status = bsNotFound;
            AppendBdoLogLine(QStringLiteral("EMPTY RESPONSE ERROR"));
            return;
        }
        read(card.toObject());
        response.Status = bsDone;
    });
}
