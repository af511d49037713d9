#pragma once

#include "AppErrors.h"
#include "BdoJsonReader.h"
#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

// ================================================================ values written for BDO

// BDO's date-times are local wall-clock time; the zero date-time (30 December
// 1899) or a null QDateTime stands for no date.
QDateTime BdoZeroDateTime();
bool IsBdoZeroDateTime(const QDateTime &value);

// "yyyy-mm-ddThh:nn:00.000Z": seconds dropped, local time with the letter Z.
QString FormatBdoUtcDateTime(const QDateTime &value);
// A day in that form, at midnight; an invalid day is the zero date-time.
QString FormatBdoUtcDate(const QDate &day);
// null for no date, else the UTC form in double quotes.
QString BdoUtcDateTimeOrNull(const QDateTime &value);
// "yyyy-mm-ddThh:nn:00", compared as text with BDO's modification times.
QString FormatBdoSearchDateTime(const QDateTime &value);
QString BdoBooleanText(bool value);
// At most 10 significant digits with a decimal point; exponent form
// ("5E-0005") outside 0.0001 .. 10 000 000 000.
QString FormatBdoNumber(double value);
// The text with JSON escapes, without quotes: backslash, quote, every line
// break and every other control character.
QString EscapeForJson(const QString &text);
// "null" without a bean, else its id.
template <typename Bean> QString BeanIdJsonValue(const Bean &bean)
{
    return bean ? QString::number(bean->Id) : QStringLiteral("null");
}

// ================================================================ values read from BDO

// Empty text: no date (a null QDateTime). Zones are ignored: the clock time
// is taken as local time. Throws EConvertError for anything else than year,
// month, day, hour, minute and second.
QDateTime ParseBdoDateTime(const QString &text);
// Year, month and day; the rest is ignored. Throws EConvertError.
QDateTime ParseBdoDate(const QString &text);
// The same day as a date (null for empty text), without the local clock's
// midnight: a register entry's date read by the thousand.
QDate ParseBdoDay(const QString &text);
// True only for "true" and "True".
bool ParseBdoBoolean(const QString &text);
QString LfToCrLf(const QString &text);
QString BdoReplyText(const QString &text);

// The reply as a JSON object or list; throws EBdoReplyError.
QJsonObject BdoJsonObject(const QString &reply);
QJsonArray BdoJsonArray(const QString &reply);
// A reply a JSON reader refused: the reader's own words (`readerError`, at
// byte `offset`) go to the BDO log, where they help the help desk; the
// EBdoReplyError thrown tells the user whether the reply was cut on its way
// or is no JSON at all.
[[noreturn]] void RefuseUnreadableBdoReply(const QByteArray &reply, const QString &readerError, qsizetype offset);
// A value as the transfer objects hold it: strings as they are, null as the
// empty text, numbers in the Polish form, booleans as "True" or "False".
QString BdoJsonValueText(const QJsonValue &value);
// A number in that Polish form: general, up to 15 significant digits.
QString BdoNumberText(double value);
// A number written with a decimal point, as JSON writes it; false for a
// text that is no such number.
bool ReadBdoDecimal(QStringView text, double &value);
// The member as text; a missing member throws EBdoReplyError. With lf set
// line feeds become CR LF.
QString BdoJsonText(const QJsonObject &object, const QString &key, bool lf = false);
QString BdoJsonText(const QJsonObject &object, QLatin1StringView key, bool lf = false);
// The member as a whole number (paging members).
int BdoJsonInteger(const QJsonObject &object, const QString &key);

// One member of a transfer object: its JSON key, its field and whether line
// feeds become CR LF.
template <typename T> struct TBdoJsonMember
{
    const char *key;
    QString T::*field;
    bool lf = false;
};

// Reads the members in the order given; a missing one throws EBdoReplyError.
template <typename T, std::size_t N>
void ReadBdoJsonMembers(const QJsonObject &object, T &target, const TBdoJsonMember<T> (&members)[N])
{
    for (const TBdoJsonMember<T> &m : members)
        target.*m.field = BdoJsonText(object, QLatin1StringView(m.key), m.lf);
}

// The same from a reply read by TBdoJsonNode.
[[noreturn]] void ThrowMissingBdoMember(const char *key);
template <typename T, std::size_t N>
void ReadBdoJsonMembers(const TBdoJsonNode &object, T &target, const TBdoJsonMember<T> (&members)[N])
{
    bool found = false;
    for (const TBdoJsonMember<T> &m : members) {
        const QString text = object.MemberText(QLatin1StringView(m.key), found);
        if (!found)
            ThrowMissingBdoMember(m.key);
        target.*m.field = m.lf ? LfToCrLf(text) : text;
    }
}

// The same for BDO's published models, which carry many members only at
// times: a member left out keeps its default (empty, as a null one), except
// those the program cannot store a record without (`required`: its id, mass,
// the date it keys on).
template <typename T, std::size_t N>
void ReadBdoJsonMembers(const TBdoJsonNode &object, T &target, const TBdoJsonMember<T> (&members)[N],
                        std::initializer_list<std::string_view> required)
{
    bool found = false;
    for (const TBdoJsonMember<T> &m : members) {
        const QString text = object.MemberText(QLatin1StringView(m.key), found);
        if (!found) {
            if (std::find(required.begin(), required.end(), std::string_view(m.key)) != required.end())
                ThrowMissingBdoMember(m.key);
            continue;
        }
        target.*m.field = m.lf ? LfToCrLf(text) : text;
    }
}

// A new record of the reply's members, each of them needed.
template <typename T, std::size_t N>
std::shared_ptr<T> BdoRecordFromJson(const TBdoJsonNode &object, const TBdoJsonMember<T> (&members)[N])
{
    auto record = std::make_shared<T>();
    ReadBdoJsonMembers(object, *record, members);
    return record;
}

// A new record of the reply's members, only the `required` ones needed.
template <typename T, std::size_t N>
std::shared_ptr<T> BdoRecordFromJson(const TBdoJsonNode &object, const TBdoJsonMember<T> (&members)[N],
                                     std::initializer_list<std::string_view> required)
{
    auto record = std::make_shared<T>();
    ReadBdoJsonMembers(object, *record, members, required);
    return record;
}

// A whole number of a reply's member `key`; throws EConvertError.
int BdoWholeNumber(const QString &text, const char *key);
// A mass of a reply's member `key`: in the Polish form (a JSON number read as
// text) or with a decimal point (a text member); an empty or null member is 0.
// Anything else, and a mass that is no finite number of 0 or more ("NaN",
// "inf", a negative one), throws EConvertError: stored, it would spoil every
// sum. -0 is 0.
double BdoMass(const QString &text, const char *key);

// ================================================================ tokens

// The reply of a token request. BDO's published model spells the members
// "accessToken", "tokenType" and "expiresIn"; older replies wrote
// "AccessToken". Either spelling is read.
struct TBdoAccessToken
{
    QString accessToken;
    // Seconds the token lives; 0 when the reply does not say.
    int expiresIn = 0;
};

// Throws EBdoReplyError when the token is missing, null or empty, or when
// "expiresIn" is there but no number of seconds. "tokenType" is not needed.
TBdoAccessToken BdoAccessTokenFromJson(const QJsonObject &object);

// ================================================================ pages

// Paging members of every list BDO returns.
class IPageDTO
{
public:
    virtual ~IPageDTO() = default;

    int pageSize = 0;
    int pageNumber = 0;
    int totalPagesNumber = 0;
    int totalResultNumber = 0;
    QString hasPreviousPage;
    QString hasNextPage;
};

// A page of items. Error is 1 when the request or the reading of the reply
// failed; what was filled before stays.
template <typename TItem> class TBdoPageDTO : public IPageDTO
{
public:
    quint8 Error = 0;
    // The page's sum members as texts, in the order the page kind names them.
    QStringList Sums;
    std::vector<std::shared_ptr<TItem>> Items;
};

// Reads the paging members from `container` (the top level when empty).
void ReadBdoPaging(const QJsonObject &reply, IPageDTO &page, const QString &container = {});
void ReadBdoPaging(const TBdoJsonNode &source, IPageDTO &page);

// Reads a page: the items when "items" is a list, then the paging members,
// both from `container` (the top level when empty), and the sum members from
// `sumsContainer` (the top level when empty).
template <typename TItem>
void ReadBdoPage(const QJsonObject &reply, TBdoPageDTO<TItem> &page,
                 const std::function<std::shared_ptr<TItem>(const QJsonObject &)> &readItem,
                 const QString &container = {}, const QStringList &sumKeys = {}, const QString &sumsContainer = {})
{
    const QJsonObject source = container.isEmpty() ? reply : reply.value(container).toObject();
    const QJsonValue items = source.value(QStringLiteral("items"));
    if (items.isArray())
        for (const QJsonValue &item : items.toArray())
            page.Items.push_back(readItem(item.toObject()));
    ReadBdoPaging(reply, page, container);
    const QJsonObject sums = sumsContainer.isEmpty() ? reply : reply.value(sumsContainer).toObject();
    for (const QString &key : sumKeys)
        page.Sums << BdoJsonText(sums, key);
}

// The paging of a list sent whole: one page of all its items.
void SetBdoWholeListPaging(IPageDTO &page, int count);

// The same from a reply read by TBdoJsonNode.
template <typename TItem>
void ReadBdoPage(const TBdoJsonNode &reply, TBdoPageDTO<TItem> &page,
                 std::shared_ptr<TItem> (*readItem)(const TBdoJsonNode &), const QString &container = {},
                 const QStringList &sumKeys = {}, const QString &sumsContainer = {})
{
    // BDO sends a list as a page object, or as the bare list of its items
    // (the whole list, on one page, without sums).
    const TBdoJsonNode source = container.isEmpty() || reply.IsArray() ? reply : reply.Member(QStringView(container));
    const bool bare = source.IsArray();
    const std::vector<TBdoJsonNode> items =
        bare ? source.Elements() : source.Member(QLatin1StringView("items")).Elements();
    page.Items.reserve(items.size());
    for (const TBdoJsonNode &item : items)
        page.Items.push_back(readItem(item));
    if (bare)
        SetBdoWholeListPaging(page, int(items.size()));
    else
        ReadBdoPaging(source, page);
    const TBdoJsonNode sums = sumsContainer.isEmpty() ? reply : reply.Member(QStringView(sumsContainer));
    for (const QString &key : sumKeys) {
        const TBdoJsonNode sum = reply.IsArray() ? TBdoJsonNode() : sums.Member(QStringView(key));
        if (sum.IsUndefined() && !reply.IsArray())
            ThrowMissingBdoMember(key.toLatin1().constData());
        page.Sums << sum.Text();
    }
}

// ================================================================ parameters

// Paging of the card lists and of the account's places of business.
struct TKeoSearchParam
{
    int PageIndex = 1;
    int PageSize = 50;
    int Year = 0;
};
using TKeokSearchParam = TKeoSearchParam;

// ================================================================ companies and places of business

struct TCompanyDTO
{
    QString companyId;
    QString registrationNumber;
    QString name;
    QString nip;
    QString nipEu;
    QString pesel;
    QString country;
    QString address;
    QString buildingNumber;
    QString localNumber;
    QString postalCode;
    QString teryt;
};

struct TDepartmentDTO
{
    QString eupId;
    QString companyId;
    QString registrationNumber;
    QString name;
    QString address;
    QString buildingNumber;
    QString localNumber;
    QString postalCode;
    QString teryt;
};

// A place of business from the list of those an API key may act for.
struct TEup
{
    QString eupId;
    QString companyId;
    QString name;
    QString identificationNumber;
    QString province;
    QString district;
    QString commune;
    QString locality;
    QString street;
    QString buildingNumber;
    QString localNumber;
    QString addressHtml;
};

class TEupDTO : public TBdoPageDTO<TEup>
{
public:
    // How the request ended: its code and, after a failure, the text.
    TBdoResponse Response;
};

std::shared_ptr<TCompanyDTO> CompanyDtoFromJson(const QJsonObject &object);
std::shared_ptr<TDepartmentDTO> DepartmentDtoFromJson(const QJsonObject &object);
std::shared_ptr<TEup> EupFromJson(const QJsonObject &object);

std::shared_ptr<TBdoCompany> BdoCompanyFromDto(const TCompanyDTO &dto);
std::shared_ptr<TBdoDepartment> BdoDepartmentFromDto(const TDepartmentDTO &dto);
std::shared_ptr<TBdoDepartment> BdoDepartmentFromEupDto(const TEup &eup);

// ================================================================ responses

// Value holds the token.
class TBdoTokenResponse : public TBdoResponse
{
public:
    // Seconds the token lives; 0 when BDO did not say.
    int ExpiresIn = 0;
};

class TBdoCompanyResponse : public TBdoResponse
{
public:
    std::shared_ptr<TCompanyDTO> Company;
};

class TBdoDepartmentResponse : public TBdoResponse
{
public:
    std::shared_ptr<TDepartmentDTO> Department;
};

class TBdoCompanyListResponse : public TBdoResponse
{
public:
    std::vector<std::shared_ptr<TCompanyDTO>> Companies;
};

class TBdoDepartmentListResponse : public TBdoResponse
{
public:
    std::vector<std::shared_ptr<TDepartmentDTO>> Departments;
};
