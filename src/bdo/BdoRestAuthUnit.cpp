/*
 * Builds the JSON bodies of the two requests that carry the API key itself and turns their replies
 * into result objects. Both go the same way: write the body, log it through the redacting logger,
 * then send and read inside RunRequest, which turns the known failures into a status and text. The
 * status becomes bsDone as the last step of that block, so a reply that fails half-way through
 * reading is not reported as done.
 */
#include "BdoRestAuthUnit.h"

#include "BdoJsonWriter.h"

std::unique_ptr<TEupDTO> TBdoRestAuth::GetEupList(const QString &clientId, const QString &clientSecret,
                                                  const TKeoSearchParam &param)
{
    auto page = std::make_unique<TEupDTO>();
    const QString path = QStringLiteral("WasteRegister/v1/Auth/getEupList");
    TBdoJsonWriter body;
    body.BeginObject()
        .BeginObject(u"paginationParameters")
        .BeginObject(u"order")
        .Boolean(u"isAscending", true)
        .End()
        .BeginObject(u"page")
        .Integer(u"index", param.PageIndex)
        .Integer(u"size", param.PageSize)
        .End()
        .End()
        .Text(u"clientId", clientId)
        .Text(u"clientSecret", clientSecret)
        .End();
    AppendBdoLogLine(QStringLiteral("API: ") + path + QStringLiteral("; REQUEST: ") + body.Json());
    RunRequest(page->Response, [&] {
        const TBdoReply reply = Send("POST", path, body.Json());
        // Logged before it is parsed, so a reply that cannot be read still leaves its text in the
        // log.
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        ReadBdoPage<TEup>(BdoReplyJson(reply, TBdoReplyKind::Object).toObject(), *page, EupFromJson);
        page->Response.Status = bsDone;
    });
    // Derived after RunRequest has settled the status: a 401, for example, gives bsUnauthorised
    // there and so 1 here.
    page->Error = page->Response.Status == bsDone ? 0 : 1;
    return page;
}

std::unique_ptr<TBdoTokenResponse> TBdoRestAuth::GenerateEupAccessToken(const QString &eupId, const QString &clientId,
                                                                        const QString &clientSecret)
{
    auto response = std::make_unique<TBdoTokenResponse>();
    const QString path = QStringLiteral("WasteRegister/v1/Auth/generateEupAccessToken");
    TBdoJsonWriter body;
    body.BeginObject().Text(u"eupId", eupId).Text(u"clientId", clientId).Text(u"clientSecret", clientSecret).End();
    AppendBdoLogLine(QStringLiteral("API: ") + path + QStringLiteral("; REQUEST: ") + body.Json());
    RunRequest(*response, [&] {
        // Kind Object makes an empty body an error, so a 204 reply ends as bsFailed instead of a
        // done response without a token.
        const TBdoAccessToken token =
            BdoAccessTokenFromJson(BdoReplyJson(Send("POST", path, body.Json()), TBdoReplyKind::Object).toObject());
        // The token itself never goes to the log; "OK" only for a token that was read.
        AppendBdoLogLine(QStringLiteral("RESPONSE: OK"));
        response->Value = token.accessToken;
        response->ExpiresIn = token.expiresIn;
        response->Status = bsDone;
    });
    return response;
}
