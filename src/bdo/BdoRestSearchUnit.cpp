/*
 * Runs four register lookups as GET requests and turns their JSON replies into DTOs. Each method
 * creates its response, logs the query, and then, inside RunRequest, sends the request, logs the
 * raw reply and converts it. Status becomes bsDone as the last step, so it marks a reply converted
 * to the end. Ids, company queries and place queries are each encoded in their own way before they
 * join the address.
 */
#include "BdoRestSearchUnit.h"

#include "ProgramUtils.h"

#include <QUrl>

namespace {

// Each address ends with an open parameter, so the encoded argument is appended directly. The same
// constants serve as the path in the log.
const QString kCompanyById = QStringLiteral("WasteRegister/v1/Search/getcompanybyid?companyId=");
const QString kEupById = QStringLiteral("WasteRegister/v1/Search/geteupbyid?eupId=");
const QString kSearchCompany = QStringLiteral("WasteRegister/v1/Search/searchcompany?query=");
const QString kSearchEups = QStringLiteral("WasteRegister/v1/Search/searcheupsbycompanyid?query=");

// BDO's ids are GUIDs, which this leaves as they are; anything else cannot
// add parameters to the address.
QString IdInUrl(const QString &id)
{
    // A hyphen and hexadecimal digits pass unchanged, while "&" becomes "%26" and "=" becomes
    // "%3D". The result is plain ASCII, so Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

void LogRequest(const QString &path, const QString &argument)
{
    // Logs the argument as the caller gave it, before any encoding.
    AppendBdoLogLine(QStringLiteral("API: ") + path + QStringLiteral("; REQUEST: ") + argument);
}

} // namespace

QString FormEncodeQuery(const QString &text)
{
    static const char kHex[] = "0123456789abcdef";
    QString result;
    for (const char c : text.toUtf8()) {
        // The byte must be unsigned: where char is signed, a byte above 127 would be negative and
        // b >> 4 would index outside kHex.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            QByteArrayView("!$'()*-.@_").contains(c)) {
            result += QLatin1Char(c);
        } else if (b == ' ') {
            // A real plus sign is not in the list above, so it becomes "%2b" and can't be mistaken
            // for a blank.
            result += QLatin1Char('+');
        } else {
            result += QLatin1Char('%');
            // High half first, then the low one: the letter "ś" is the bytes C5 9B in UTF-8, and
            // C5 gives 12 and 5, so the text is "%c5%9b".
            result += QLatin1Char(kHex[b >> 4]);
            result += QLatin1Char(kHex[b & 15]);
        }
    }
    return result;
}

std::unique_ptr<TBdoCompanyResponse> TBdoRestSearch::GetCompanyById(const QString &companyId, const QString &token)
{
    auto response = std::make_unique<TBdoCompanyResponse>();
    LogRequest(kCompanyById, companyId);
    RunRequest(*response, [&] {
        const TBdoReply reply = Send("GET", kCompanyById + IdInUrl(companyId), {}, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        // Company stays null if the request or the conversion fails before this assignment.
        response->Company = CompanyDtoFromJson(BdoReplyJson(reply, TBdoReplyKind::Object).toObject());
        response->Status = bsDone;
    });
    return response;
}

std::unique_ptr<TBdoDepartmentResponse> TBdoRestSearch::GetEupById(const QString &eupId, const QString &token)
{
    auto response = std::make_unique<TBdoDepartmentResponse>();
    LogRequest(kEupById, eupId);
    RunRequest(*response, [&] {
        const TBdoReply reply = Send("GET", kEupById + IdInUrl(eupId), {}, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        const QJsonValue place = BdoReplyJson(reply, TBdoReplyKind::Record);
        // BDO answers a place it does not know with nothing.
        if (place.isUndefined()) {
            // An unknown place still ends as bsDone, so callers can recognise it only by the name
            // set here. The log line does mark it as an error.
            response->Department = std::make_shared<TDepartmentDTO>();
            response->Department->eupId = eupId;
            response->Department->name = QStringLiteral("Niedostępny w BDO");
            AppendBdoLogLine(QStringLiteral("ERROR:  Niedostępny w BDO"));
        } else {
            response->Department = DepartmentDtoFromJson(place.toObject());
        }
        response->Status = bsDone;
    });
    return response;
}

std::unique_ptr<TBdoCompanyListResponse> TBdoRestSearch::SearchCompany(const QString &query, const QString &token)
{
    auto response = std::make_unique<TBdoCompanyListResponse>();
    LogRequest(kSearchCompany, query);
    RunRequest(*response, [&] {
        const TBdoReply reply = Send("GET", kSearchCompany + PercentEncodeUtf8(query), {}, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        // Companies are added one by one, so a conversion that fails midway leaves the earlier
        // ones in the list without bsDone being set here.
        for (const QJsonValue &item : BdoReplyJson(reply, TBdoReplyKind::List).toArray())
            response->Companies.push_back(CompanyDtoFromJson(item.toObject()));
        response->Status = bsDone;
    });
    return response;
}

std::unique_ptr<TBdoDepartmentListResponse>
TBdoRestSearch::SearchCompanyEups(const QString &query, const QString &companyId, const QString &token)
{
    auto response = std::make_unique<TBdoDepartmentListResponse>();
    LogRequest(kSearchEups, query);
    RunRequest(*response, [&] {
        // JSON escaping comes first and URL encoding second, so the backslashes it adds travel as
        // "%5c". An "&" in the query becomes "%26" and can't end the parameter before companyId.
        // The log line above shows the query without the company id.
        const QString path =
            kSearchEups + FormEncodeQuery(EscapeForJson(query)) + QStringLiteral("&companyId=") + IdInUrl(companyId);
        const TBdoReply reply = Send("GET", path, {}, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        for (const QJsonValue &item : BdoReplyJson(reply, TBdoReplyKind::List).toArray())
            response->Departments.push_back(DepartmentDtoFromJson(item.toObject()));
        response->Status = bsDone;
    });
    return response;
}
