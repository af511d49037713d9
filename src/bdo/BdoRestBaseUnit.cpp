/*
 * Carries the common path of a BDO request: the settings are applied to the client, the address is
 * joined, the request is sent, and the reply's status is checked before its body is read. Failures
 * travel up as exceptions to RunRequest, whose handlers here turn them into a status code and a
 * message. BdoReplyJson and BdoReplyNode hold the reply rules for two different JSON readers, so a
 * change to the reply kinds concerns both.
 */
#include "BdoRestBaseUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BdoApiRestDTOUnit.h"
#include "BdoJsonReader.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

#include <QJsonValue>

void AppendBdoLogLine(const QString &text)
{
    // Masking happens here, before the text reaches the general log, so BDO lines have to be
    // logged through this function and not by AppendLogLine directly.
    AppendLogLine(RedactBdoSecrets(text));
}

QString BdoFetchErrorText(const TBdoResponse &response)
{
    return QStringLiteral("Błąd pobierania danych z BDO:") + response.Message;
}

TBdoRestBase::TBdoRestBase()
{
    ApplySettings(m_client);
}

void TBdoRestBase::ApplySettings(TBdoHttpClient &client)
{
    const TSettings &settings = Settings();
    client.SetProxy(settings.UseCustomProxy, settings.CustomProxyUrl);
    client.LogLimits = settings.LogBdoLimit;
}

QString TBdoRestBase::BaseAddress()
{
    QString address = Settings().BdoApiAddress.trimmed();
    // Drops several slashes too, "host//" becoming "host", because ApiUrl puts its own slash after
    // the address.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString TBdoRestBase::ApiUrl(const QString &path) const
{
    // Only the path is joined: a query value may hold anything.
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    // The route is a view into path, without a copy, and is used up before path goes out of scope.
    const QStringView route = query < 0 ? QStringView(path) : QStringView(path).left(query);
    // A path "/a//b?x=1//2" becomes the address + "/api/a/b?x=1//2": the route is normalised,
    // while mid() keeps the query from its "?" on untouched.
    return BaseAddress() + QLatin1Char('/') + BdoApiPath({u"api", route}) + (query < 0 ? QString() : path.mid(query));
}

QString BdoApiPath(std::initializer_list<QStringView> parts)
{
    QString path;
    for (const QStringView part : parts) {
        // Parts may hold slashes themselves, so each is split again: {"api/", "/a//b"} gives
        // "api/a/b".
        for (const QStringView piece : part.split(u'/', Qt::SkipEmptyParts)) {
            // The slash goes in front of a piece only when something precedes it, so the result
            // neither starts nor ends with one.
            if (!path.isEmpty())
                path += QLatin1Char('/');
            path += piece;
        }
    }
    return path;
}

// Returns a reference into the reply, so the reply has to outlive its use.
const QString &BdoReplyBody(const TBdoReply &reply)
{
    // A redirect the client would not follow (to plain HTTP) is no answer
    // of BDO's: taken for one, it would report a step that never ran as done.
    if (reply.status < 200 || reply.status > 299)
        throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: HTTP %1.").arg(reply.status));
    return reply.text;
}

namespace {

// BDO answers a step it carried out with 204 and no body, and a record it
// does not show with nothing.
bool MayComeWithoutBody(TBdoReplyKind kind)
{
    return kind == TBdoReplyKind::Step || kind == TBdoReplyKind::Record;
}

} // namespace

QJsonValue BdoReplyJson(const TBdoReply &reply, TBdoReplyKind kind)
{
    // The status is checked before the empty-body rule; the other way round, a redirect without a
    // body would pass for a finished Step.
    const QString &body = BdoReplyBody(reply);
    if (MayComeWithoutBody(kind) && body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    if (kind == TBdoReplyKind::List)
        return BdoJsonArray(body);
    return BdoJsonObject(body);
}

TBdoJsonNode BdoReplyNode(const TBdoReply &reply, TBdoReplyKind kind)
{
    SLOWDOWN_PROBE("BdoReplyNode");
    const QString &body = BdoReplyBody(reply);
    const TBdoJsonNode node = TBdoJsonNode::Parse(body);
    // An undefined node here means the reply had no body; whether that is an error depends on the
    // kind alone.
    if (node.IsUndefined()) {
        if (MayComeWithoutBody(kind))
            return node;
        throw EBdoReplyError(QStringLiteral("Nieprawidłowa odpowiedź BDO: brak danych"));
    }
    // Both shapes of a page are let through, so the caller has to ask the node which one it got.
    if (kind == TBdoReplyKind::Page && (node.IsArray() || node.IsObject()))
        return node;
    // A list needs an array and the remaining kinds an object; a Page that is neither, a bare
    // number for example, is refused here as well.
    if (kind == TBdoReplyKind::List ? !node.IsArray() : !node.IsObject())
        throw EBdoReplyError(kind == TBdoReplyKind::List
                                 ? QStringLiteral("Nieprawidłowa odpowiedź BDO: oczekiwano listy.")
                                 : QStringLiteral("Nieprawidłowa odpowiedź BDO: oczekiwano obiektu."));
    return node;
}

namespace {

TBdoHttpRequest BdoRestRequest(const QByteArray &verb, const QString &url, const QString &body, const QString &token)
{
    TBdoHttpRequest request;
    request.verb = verb;
    request.url = url;
    request.body = body;
    request.bearerToken = token;
    return request;
}

} // namespace

TBdoReply TBdoRestBase::Send(const QByteArray &verb, const QString &path, const QString &body, const QString &token)
{
    SLOWDOWN_PROBE("TBdoRestBase::Send");
    // Virtual, so a derived builder with its own client gets the settings applied to that one and
    // not to m_client.
    TBdoHttpClient &client = RequestClient();
    ApplySettings(client);
    return client.Execute(BdoRestRequest(verb, RequestUrl(path), body, token));
}

void TBdoRestBase::StartAhead(const QByteArray &verb, const QString &path, const QString &body, const QString &token)
{
    TBdoHttpClient &client = RequestClient();
    ApplySettings(client);
    // The request is put together from the same parts as in Send, which has to stay so for the
    // later Send to be the same request and take this reply.
    client.StartAhead(BdoRestRequest(verb, RequestUrl(path), body, token));
}

bool TBdoRestBase::CheckApiHealth()
{
    try {
        // The reply itself is not looked at: it is enough that Send returns without throwing.
        // Exceptions other than the two caught below pass on to the caller.
        Send("GET", QStringLiteral("api/WasteRegister/WasteTransferCard/v1/HealthCheck"));
        return true;
    } catch (const EBdoHttpError &) {
        return false;
    } catch (const EBdoConnectionError &) {
        return false;
    }
}

void TBdoRestBase::HandleHttpError(TBdoResponse &response, const EBdoHttpError &error) const
{
    const QString text = QString::number(error.StatusCode()) + QLatin1Char(' ') + error.ReplyText();
    // BDO's rate limit: the user is told so and when to try again.
    if (dynamic_cast<const EBdoRateLimitError *>(&error)) {
        response.Status = bsFailed;
        response.Message = error.Message();
        AppendBdoLogLine(QStringLiteral("Error:") + text + QStringLiteral(" (") + error.Message() + QLatin1Char(')'));
        return;
    }
    switch (error.StatusCode()) {
    case 400:
        response.Status = bsBadRequest;
        break;
    case 401:
        response.Status = bsUnauthorised;
        break;
    case 403:
        response.Status = bsForbidden;
        break;
    case 404:
        response.Status = bsNotFound;
        break;
    default:
        response.Status = bsFailed;
        break;
    }
    // The raw text is logged first, since the message below may replace it with a wording for the
    // user.
    AppendBdoLogLine(QStringLiteral("Error:") + text);
    if (text.contains(QStringLiteral("Nieprawidłowa masa, maksymalnie 4 miejsca po przecinku i 9 przed")))
        response.Message = QStringLiteral("Niepoprawna liczba w BDO - należy podać inną masę");
    else
        response.Message = text;
}

void TBdoRestBase::HandleConnectionError(TBdoResponse &response, const EBdoConnectionError &error) const
{
    const QString text = QString::number(error.Code()) + QLatin1Char(' ') + error.Message();
    if (error.IsLost(12002)) {
        response.Status = bsTimeOut;
        response.Message = QStringLiteral("Przekroczono czas oczekiwania na odpowiedź BDO.");
        // Tells the caller that this failure does not prove a write was left undone.
        response.Unanswered = true;
    } else {
        response.Status = bsFailed;
        response.Message = text;
        // A connection closed after the request went out (not one that
        // could not be made) leaves the request's outcome open.
        response.Unanswered = error.IsLost(12030);
    }
    AppendBdoLogLine(QStringLiteral("Error:") + text);
}

// Takes the common base class, because RunRequest passes both EBdoReplyError and EConvertError
// here. Unanswered is left alone: an answer did arrive, only its content was unusable.
void TBdoRestBase::HandleReplyError(TBdoResponse &response, const EAppError &error) const
{
    response.Status = bsFailed;
    response.Message = error.Message();
    AppendBdoLogLine(QStringLiteral("Error:") + error.Message());
}
