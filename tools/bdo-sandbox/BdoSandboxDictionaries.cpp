// BDO's dictionaries of waste codes, waste processes and countries, with ids
// of the sandbox's own (unlike any catalogue's), and BDO's refusal of a
// request naming an id none of them holds.
#include "BdoSandboxDictionaries.h"
#include "BdoSandbox.h"
#include "BdoSandboxReplies.h"

#include <QJsonArray>

namespace {

// The rows keep the source order, in which the dictionary answers list them, while the two hashes
// serve the look-ups by id and by text. MakeDictionary fills all three together, and afterwards
// they are only read.
struct TDictionary
{
    QList<QPair<int, QString>> rows;
    QHash<int, QString> byId;
    QHash<QString, int> byText;
};

// The rows in order, the n-th (from 0) with the id first + n * step.
TDictionary MakeDictionary(const char *rows, int first, int step)
{
    TDictionary dictionary;
    int id = first;
    // Skipping empty parts drops the piece after the closing ";", so "A;B;" makes two rows. With
    // first 50017 and step 3 these get the ids 50017 and 50020.
    for (const QString &text : QString::fromUtf8(rows).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        dictionary.rows.append({id, text});
        dictionary.byId.insert(id, text);
        // A text given twice would keep its later id here, as insert overwrites, though both rows
        // stay listed.
        dictionary.byText.insert(text, id);
        id += step;
    }
    return dictionary;
}

// Built from the text on the first call and shared by reference from then on, so the ids stay the
// same for the whole run.
const TDictionary &WasteCodes()
{
    static const TDictionary dictionary = MakeDictionary(kSandboxWasteCodes, 50017, 3);
    return dictionary;
}

const TDictionary &Processes()
{
    // Process ids are all even, and country ids, which start at the odd 7005 with the same step,
    // are all odd, so an id of one is never found in the other.
    static const TDictionary dictionary = MakeDictionary(kSandboxWasteProcesses, 9102, 2);
    return dictionary;
}

const TDictionary &Countries()
{
    static const TDictionary dictionary = MakeDictionary(kSandboxCountries, 7005, 2);
    return dictionary;
}

QString ProcessName(const QString &code)
{
    // "R3" becomes "Proces odzysku R3"; a code with another first letter, such as "D10", gets the
    // other wording.
    return (code.startsWith(QLatin1Char('R')) ? QStringLiteral("Proces odzysku ")
                                              : QStringLiteral("Proces unieszkodliwiania ")) +
           code;
}

// The id a member names: a JSON number or a text of digits; nullopt for a
// member missing, null or empty (the members' own checks judge those).
std::optional<qint64> NamedId(const QJsonObject &body, const char *member)
{
    const QJsonValue value = body.value(QLatin1String(member));
    if (value.isDouble())
        return qint64(value.toDouble());
    if (value.isString() && !value.toString().trimmed().isEmpty()) {
        bool whole = false;
        // Spaces around the digits are allowed. Other text, such as "12a", fails the conversion
        // and counts as no id, so UnknownIdRefusal does not report it as unknown.
        const qint64 id = value.toString().trimmed().toLongLong(&whole);
        return whole ? std::optional<qint64>(id) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

int TBdoSandbox::WasteCodeId(const QString &code)
{
    // 0 stands for an unknown code, as the ids start well above it.
    return WasteCodes().byText.value(code, 0);
}

QString TBdoSandbox::WasteCodeOfId(int id)
{
    return WasteCodes().byId.value(id);
}

int TBdoSandbox::WasteProcessId(const QString &code)
{
    return Processes().byText.value(code, 0);
}

QString TBdoSandbox::WasteProcessOfId(int id)
{
    return Processes().byId.value(id);
}

int TBdoSandbox::CountryId(const QString &name)
{
    return Countries().byText.value(name, 0);
}

TSandboxReply TBdoSandbox::DictionaryAnswer(const TSandboxRequest &request) const
{
    // The method is checked before the token, so a POST without a token gets 405, not 401. The
    // last branch below takes every other endpoint as the countries, so the endpoint must be one
    // that IsDictionaryEndpoint accepts.
    if (request.method != "GET")
        return SandboxTextReply(405, "Method Not Allowed");
    if (!Authorised(request))
        return SandboxTextReply(401, "Unauthorized");
    const QString endpoint = request.endpoint.toLower();
    QJsonArray items;
    if (endpoint == QLatin1String("wasteregister/v1/wastecode")) {
        for (const auto &[id, code] : WasteCodes().rows)
            items.append(QJsonObject{{QStringLiteral("wasteCodeId"), id},
                                     {QStringLiteral("code"), code},
                                     {QStringLiteral("description"), QStringLiteral("Odpady o kodzie ") + code},
                                     {QStringLiteral("deleted"), false}});
    } else if (endpoint == QLatin1String("wasteregister/v1/wasteprocess")) {
        for (const auto &[id, code] : Processes().rows)
            items.append(QJsonObject{{QStringLiteral("wasteProcessId"), id},
                                     {QStringLiteral("codeName"), code},
                                     {QStringLiteral("name"), ProcessName(code)},
                                     {QStringLiteral("dateCreated"), QStringLiteral("2018-01-01T00:00:00")},
                                     {QStringLiteral("parentId"), QJsonValue()}});
    } else {
        // The codes are matched to the countries by position alone, so both texts must keep the
        // same order; a code missing at the end gives an empty text.
        static const QStringList codes =
            QString::fromLatin1(kSandboxCountryCodes).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        qsizetype row = 0;
        for (const auto &[id, name] : Countries().rows)
            items.append(QJsonObject{{QStringLiteral("countryId"), id},
                                     {QStringLiteral("name"), name},
                                     {QStringLiteral("codeName"), codes.value(row++)},
                                     {QStringLiteral("dateCreated"), QStringLiteral("2018-01-01T00:00:00")},
                                     {QStringLiteral("deleted"), false}});
    }
    return SandboxJsonReply(QJsonDocument(items));
}

bool TBdoSandbox::IsDictionaryEndpoint(const QString &endpoint)
{
    const QString lower = endpoint.toLower();
    return lower == QLatin1String("wasteregister/v1/wastecode") ||
           lower == QLatin1String("wasteregister/v1/wasteprocess") ||
           lower == QLatin1String("generalresources/v1/country");
}

std::optional<TSandboxReply> TBdoSandbox::UnknownIdRefusal(const TSandboxRequest &request)
{
    if (request.method != "POST" && request.method != "PUT")
        return std::nullopt;
    const QJsonObject body = request.Json();
    if (body.isEmpty())
        return std::nullopt;
    // Each body member with the dictionary that must hold its id. A wasteCodeId of 50018 is
    // refused, since the ids go 50017, 50020 and on in threes. The first unknown id decides the
    // answer.
    const struct
    {
        const char *member;
        const TDictionary &(*dictionary)();
        const char *text;
    } named[] = {
        {"wasteCodeId", &WasteCodes, "Nie znaleziono kodu odpadu o identyfikatorze %1"},
        {"wasteProcessId", &Processes, "Nie znaleziono procesu przetwarzania odpadów o identyfikatorze %1"},
        {"countryId", &Countries, "Nie znaleziono kraju o identyfikatorze %1"},
    };
    for (const auto &n : named) {
        const std::optional<qint64> id = NamedId(body, n.member);
        if (id && !n.dictionary().byId.contains(int(*id)))
            return SandboxTextReply(400, QString::fromUtf8(n.text).arg(*id).toUtf8());
    }
    return std::nullopt;
}
