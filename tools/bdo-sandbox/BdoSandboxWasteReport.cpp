// The annual waste report of the sandbox: BDO's report API beside the main
// one, "manufacturingreportapi/" (the years up to 2020) or
// "manufacturingreportapi" + year + "/". The reports of the API keys are held
// in memory with their places of business (section I), the waste produced
// (section XI, with its entries outside and in installations) and collected
// (section XII, with its entries); a report's access token opens them. Every
// body is checked member by member (names, JSON types, masses, no member BDO
// does not know; "wasteStreamFood" from the service of 2022 on) and a wrong
// one refused with 400; lists page by up to 50 (index 0 is the first page,
// as 1 is); an unknown record answers 404, a token that opens no report 401.

#include "BdoSandbox.h"
#include "BdoSandboxReplies.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <cmath>

namespace {

using TWrMembers = QList<TSandboxMember>;
using TWrRefusal = std::optional<TSandboxReply>;

// The kind names do more than label records: WrIdKey builds "woSection11T1" + kind + "Id" from the
// two section XI entry kinds, and WasteReportSectionAnswer makes their routes from kind.toLower().
// Respelling one of these therefore changes JSON keys and URLs as well as the "__kind" mark kept
// in each record.
const QString kWrAssignedEup = QStringLiteral("AssignedEup");
const QString kWrSectionXI = QStringLiteral("ProducedWasteInformation");
const QString kWrOutside = QStringLiteral("WasteProducedOutsideInstallation");
const QString kWrInside = QStringLiteral("WasteProducedInInstallation");
const QString kWrSectionXII = QStringLiteral("CollectedWasteGeneralInformation");
const QString kWrCollected = QStringLiteral("CollectedWasteInformation");

// Written in lower case because WrRoute lowers the path before it is compared; a capital letter
// here would keep the route from matching.
const QString kWrRoute11 = QStringLiteral("woreport/v1/wosection11t1/producedwasteinformation");
const QString kWrRoute12 = QStringLiteral("woreport/v1/wosection12t1/collectedwastegeneralinformation");

// Polish texts leave as UTF-8 bytes, since SandboxTextReply takes a QByteArray and does no
// conversion from QString for the caller.
TSandboxReply WrRefusal(int status, const QString &text)
{
    return SandboxTextReply(status, text.toUtf8());
}

// Ids of reports, records and the random part of report tokens come from here, as UUID text
// without the braces Qt would put around it.
QString WrNewId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The route after the API's base and the year of the service ("…api2021/");
// empty for an endpoint of another API.
QString WrRoute(const QString &endpoint, int *year = nullptr)
{
    // Group 1 is the optional year, group 2 the rest of the path.
    // "manufacturingreportapi2021/WoReport/v1/WoReport" gives year 2021 and the route
    // "woreport/v1/woreport"; static, so the pattern is compiled once.
    static const QRegularExpression base(QStringLiteral("^manufacturingreportapi(\\d{4})?/(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = base.match(endpoint);
    if (!match.hasMatch())
        return {};
    // Without a year in the path the captured text is empty and toInt() gives 0, which puts the
    // service for the years up to 2020 below every year comparison, such as the one for the food
    // stream. When nothing matches, *year keeps the caller's value.
    if (year)
        *year = match.captured(1).toInt();
    return match.captured(2).toLower();
}

// A mass in Mg: a JSON number of 0 or more with at most 4 decimals (a dry
// mass may be 0, a mass may not).
TWrRefusal WrCheckMass(const QJsonObject &body, const char *key, bool mayBeZero)
{
    // A member that is missing or not a number would read as 0 here, so the type check of
    // SandboxCheckExactly has to come first, as it does in WrCheckEntry.
    const double mass = body.value(QLatin1String(key)).toDouble();
    const double scaled = mass * 10000;
    // Scaled by 10000, a mass with 4 decimals is a whole number but for rounding in the double,
    // hence the small tolerance. 0.1234 becomes 1234 and passes; 0.12345 becomes 1234.5, which is
    // 0.5 from a whole number, and is refused. From 1e9 on there would be 10 digits before the
    // point.
    if (mass < 0 || (mass == 0 && !mayBeZero) || mass >= 1e9 || std::fabs(scaled - std::round(scaled)) > 1e-6)
        return WrRefusal(400, QStringLiteral("Nieprawidłowa masa, maksymalnie 4 miejsca po przecinku i 9 przed"));
    return std::nullopt;
}

// Exactly one of the three streams.
TWrRefusal WrCheckStream(const QJsonObject &body)
{
    // Counting the flags catches both errors at once: none set gives 0, two set give 2, and both
    // are refused. "wasteStreamFood" is not among the three, so it can be true beside any of them.
    int set = 0;
    for (const char *flag :
         {"wasteStreamMunicipalGroup20", "wasteStreamFromMunicipalWasteStreamOtherThanGroup20", "wasteStreamOther"})
        set += body.value(QLatin1String(flag)).toBool() ? 1 : 0;
    if (set != 1)
        return WrRefusal(400, QStringLiteral("Nieprawidłowe dane: należy wskazać jeden strumień odpadów"));
    return std::nullopt;
}

// The members of an entry of waste produced or collected after its first
// (the record it goes on, or the entry itself).
TWrMembers WrEntryMembers(const char *first, bool withFood)
{
    // TSandboxMember keeps only the pointer, so the text behind `first` must live for as long as
    // the returned list is used. The code id is 'I' here, which means a JSON number and not a text
    // of digits.
    TWrMembers members{{first, 's'},
                       {"wasteCodeId", 'I'},
                       {"isExCode", 'b'},
                       {"changedOtherTypeToHazardous", 'b'},
                       {"wasteStreamMunicipalGroup20", 'b'},
                       {"wasteStreamFromMunicipalWasteStreamOtherThanGroup20", 'b'},
                       {"wasteStreamOther", 'b'},
                       {"municipalWasteMassInMgUnit", 'n'},
                       {"dryMunicipalWasteMassInMgUnit", 'n'}};
    // The list is also the whitelist of SandboxCheckExactly: with the food stream appended a body
    // must carry it, without it a body that does is refused as having an unknown member.
    if (withFood)
        members.append({"wasteStreamFood", 'b'});
    return members;
}

TWrRefusal WrCheckEntry(const QJsonObject &body, const char *first, bool withFood)
{
    if (auto refusal = SandboxCheckExactly(body, WrEntryMembers(first, withFood)))
        return refusal;
    if (auto refusal = WrCheckStream(body))
        return refusal;
    if (auto refusal = WrCheckMass(body, "municipalWasteMassInMgUnit", false))
        return refusal;
    return WrCheckMass(body, "dryMunicipalWasteMassInMgUnit", true);
}

// One list serves the body check, the defaults and the copying into a stored record, so a way
// added here is at once required in requests, false by default and kept when sent.
const char *const kWrWays[] = {
    "wasteManagementWayManufacturing",
    "wasteManagementWayCollecting",
    "wasteManagementWayRecovering",
    "wasteManagementWayRecoveringPreparingToReuse",
    "wasteManagementWayRecoveringRecycling",
    "wasteManagementWayRecoveringGroundworks",
    "wasteManagementWayRecoveringOtherRecoveringProcesses",
    "wasteManagementWayDisposal",
    "wasteManagementWayDisposalStorage",
    "wasteManagementWayDisposalOtherDisposalProcess",
};

// A change names the record it changes, a new record names the place of business it is for. The
// launch time is left out because its type letter depends on the body; the caller inserts it.
TWrMembers WrAssignedEupMembers(bool update)
{
    TWrMembers members{update ? TSandboxMember{"woSection1T1AssignedEupId", 's'} : TSandboxMember{"eupId", 's'}};
    for (const char *way : kWrWays)
        members.append({way, 'b'});
    members.append({"pkdIds", 'a'});
    return members;
}

// What a record or entry of a kind holds when the test gives nothing else,
// in the order its details show it; its own id first but for the produced
// entries, which start with their commune.
QJsonObject WrDefaults(const QString &kind)
{
    // A kind none of the branches knows gives an empty object, so its record would hold just what
    // the test or request supplied plus the id and the sandbox's own members.
    QJsonObject record;
    if (kind == kWrAssignedEup) {
        for (const char *key : {"woSection1T1AssignedEupId", "eupId", "eupName", "identificationNumber", "htmlAddress",
                                "formattedAddress"})
            record.insert(QLatin1String(key), QString());
        record.insert(QStringLiteral("wasteActivitiesLaunchTime"), QJsonValue());
        for (const char *way : kWrWays)
            record.insert(QLatin1String(way), false);
        record.insert(QStringLiteral("woEupPkd"), QJsonArray());
    } else if (kind == kWrSectionXI) {
        for (const char *key :
             {"woSection11T1ProducedWasteInformationId", "eupName", "eupIdentificationNumber",
              "wasteProducesInCommuneTercPk", "wasteProducesInCommuneDistrict", "wasteProducesInCommuneProvince",
              "wasteProducesInCommuneCommune", "wasteProducesInCommuneType"})
            record.insert(QLatin1String(key), QString());
        record.insert(QStringLiteral("operateInTheFieldOfLinearFacility"), false);
    } else if (kind == kWrOutside || kind == kWrInside || kind == kWrCollected) {
        // The values form an entry WrCheckEntry would not object to: one stream set, a municipal
        // mass of 1 and a dry mass of 0. A test that gives only the member it cares about still
        // gets a plausible entry.
        record.insert(QStringLiteral("wasteProducesInCommuneCommune"), QString());
        record.insert(QStringLiteral("wasteCodeId"), TBdoSandbox::WasteCodeId(QStringLiteral("15 01 01")));
        record.insert(QStringLiteral("isExCode"), false);
        record.insert(QStringLiteral("exCode"), QJsonValue());
        record.insert(QStringLiteral("wasteStreamMunicipalGroup20"), false);
        record.insert(QStringLiteral("wasteStreamFromMunicipalWasteStreamOtherThanGroup20"), false);
        record.insert(QStringLiteral("wasteStreamOther"), true);
        record.insert(QStringLiteral("municipalWasteMassInMgUnit"), 1.0);
        record.insert(QStringLiteral("dryMunicipalWasteMassInMgUnit"), 0.0);
    } else if (kind == kWrSectionXII) {
        for (const char *key :
             {"woSection12T1CollectedWasteGeneralInformationId", "eupName", "eupIdentificationNumber"})
            record.insert(QLatin1String(key), QString());
    }
    return record;
}

// The id member of a kind.
QString WrIdKey(const QString &kind)
{
    if (kind == kWrAssignedEup)
        return QStringLiteral("woSection1T1AssignedEupId");
    if (kind == kWrSectionXI)
        return QStringLiteral("woSection11T1ProducedWasteInformationId");
    if (kind == kWrSectionXII)
        return QStringLiteral("woSection12T1CollectedWasteGeneralInformationId");
    if (kind == kWrCollected)
        return QStringLiteral("woSection12T1CollectedWasteInformationId");
    // The two produced kinds follow one pattern: "WasteProducedInInstallation" gives
    // "woSection11T1WasteProducedInInstallationId". An unknown kind would get a key of the same
    // form.
    return QStringLiteral("woSection11T1") + kind + QStringLiteral("Id");
}

// The record as BDO's details show it: the sandbox's own members left out.
QJsonObject WrShown(const QJsonObject &record)
{
    // The loop walks the keys of `record` while removing from the copy, so the iteration is not
    // disturbed. Members starting with "__", such as "__parent" or "__clientId", carry the links
    // between records and owners and must not reach a client.
    QJsonObject shown = record;
    for (const QString &key : record.keys())
        if (key.startsWith(QLatin1String("__")))
            shown.remove(key);
    return shown;
}

// A key the record lacks does not appear in the result: value() then gives an undefined
// QJsonValue, and inserting that into a QJsonObject leaves the key out. A key holding null is kept
// as null.
QJsonObject WrPick(const QJsonObject &record, std::initializer_list<const char *> keys)
{
    QJsonObject item;
    for (const char *key : keys)
        item.insert(QLatin1String(key), record.value(QLatin1String(key)));
    return item;
}

// Pairs of "reportStatus" and the "reportStatusName" HoldWasteReport derives from it. The second
// column has Polish letters and is read with fromUtf8; the first is plain ASCII and is compared as
// Latin-1.
const char *const kWrStatusNames[][2] = {
    {"Draft", "Robocze"},          {"Submitted", "Złożone"},
    {"Corrected", "Skorygowane"},  {"ForCorrection", "Do korekty"},
    {"Confirmed", "Zatwierdzone"}, {"WithoutRecognition", "Pozostawione bez rozpoznania"},
};

// Passed to SandboxPageObject as the shape of one list row. Naming the keys to show also keeps the
// "__" members out, so WrShown is not needed on top.
QJsonObject WrReportItem(const QJsonObject &report)
{
    return WrPick(report, {"reportId", "businessId", "year", "publicAdministrationUnitName", "submittedAt",
                           "reportStatusName", "reportStatus", "reportTypeName"});
}

// The page a GET list asks for in its query; index 0 is the first page as 1 is.
TWrRefusal WrQueryPage(const TSandboxRequest &request, int &index, int &size)
{
    // toInt() reports an absent or non-numeric query value through the flag, so a missing page
    // index is refused instead of passing as 0. The order must be the text "true", because query
    // values are strings, unlike the JSON Boolean that getreportlist takes.
    bool indexOk = false;
    bool sizeOk = false;
    index = request.Query(QStringLiteral("PaginationParameters.Page.Index")).toInt(&indexOk);
    size = request.Query(QStringLiteral("PaginationParameters.Page.Size")).toInt(&sizeOk);
    if (!indexOk || !sizeOk || index < 0 || size < 1 || size > 50 ||
        request.Query(QStringLiteral("PaginationParameters.Order.IsAscending")) != QLatin1String("true"))
        return WrRefusal(400, QStringLiteral("Nieprawidłowe parametry stronicowania"));
    // Done after the range check, so that -1 is refused while 0 and 1 both end as page 1, the
    // first page SandboxPageObject counts from.
    index = qMax(index, 1);
    return std::nullopt;
}

// The reply to a POST that made a record: 201 with the new id under the key of its kind, which the
// client sends back in later queries and bodies.
TSandboxReply WrCreated(const QString &idKey, const QString &id)
{
    return SandboxJsonReply(QJsonDocument(QJsonObject{{idKey, id}}), 201);
}

} // namespace

// Needed members are checked before unknown ones, so a misspelt required member is reported as
// missing under its right name. Only a body with everything required gets as far as the search for
// extra keys.
std::optional<TSandboxReply> SandboxCheckExactly(const QJsonObject &body, const QList<TSandboxMember> &members)
{
    // SandboxCheckMembers takes an initializer_list, which cannot be made from a QList at run
    // time, hence one call for each member. The first refusal in list order is the one returned.
    for (const TSandboxMember &member : members)
        if (auto refusal = SandboxCheckMembers(body, {member}))
            return refusal;
    for (auto it = body.constBegin(); it != body.constEnd(); ++it) {
        // A linear search is enough for lists this short. The comparison is exact, so a member
        // differing only in upper or lower case counts as unknown.
        const bool known = std::any_of(members.cbegin(), members.cend(), [&](const TSandboxMember &member) {
            return it.key() == QLatin1String(member.key);
        });
        if (!known)
            return WrRefusal(400, QStringLiteral("Nieznane pole: %1").arg(it.key()));
    }
    return std::nullopt;
}

// ================================================================ data

QString TBdoSandbox::WasteReportEndpoint(int year, const QString &path)
{
    // The inverse of WrRoute's pattern: 2023 gives "manufacturingreportapi2023/" and 2020 or
    // earlier gives the base without a year, from which WrRoute reads year 0.
    const QString base = year >= 2021 ? QStringLiteral("manufacturingreportapi%1/").arg(year)
                                      : QStringLiteral("manufacturingreportapi/");
    return base + Normalised(path);
}

// The entry for tests, which takes the mutex. Code answering a request already holds it and calls
// HoldWasteReport directly; calling this method from there would lock the same mutex twice.
QString TBdoSandbox::AddWasteReport(const QString &clientId, const QJsonObject &report)
{
    QMutexLocker lock(&m_mutex);
    return HoldWasteReport(clientId, report);
}

// Expects the mutex to be held. Defaults come first, then the given members over them, then what
// is derived from the result, so that the number and the status name follow a given year or
// status. An id already held replaces that report.
QString TBdoSandbox::HoldWasteReport(const QString &clientId, const QJsonObject &given)
{
    QJsonObject report{{QStringLiteral("reportId"), WrNewId()},
                       {QStringLiteral("businessId"), QString()},
                       {QStringLiteral("year"), QDate::currentDate().year()},
                       {QStringLiteral("publicAdministrationUnitName"), QString()},
                       {QStringLiteral("submittedAt"), QJsonValue()},
                       {QStringLiteral("reportStatus"), QStringLiteral("Draft")},
                       {QStringLiteral("reportTypeName"), QStringLiteral("Sprawozdanie o wytwarzanych odpadach")}};
    for (auto it = given.constBegin(); it != given.constEnd(); ++it)
        report[it.key()] = it.value();
    // The counter moves only when a number has to be made, so reports with a given businessId
    // leave no gap. The first one made for 2024 is "SP/2024/000001"; the count runs on across
    // years and accounts.
    if (report.value(QStringLiteral("businessId")).toString().isEmpty())
        report[QStringLiteral("businessId")] = QStringLiteral("SP/%1/%2")
                                                   .arg(report.value(QStringLiteral("year")).toVariant().toString())
                                                   .arg(++m_wasteReportNumbers, 6, 10, QLatin1Char('0'));
    // An explicitly given name stays, even one that does not fit the status. Otherwise it is
    // looked up in kWrStatusNames, and a status not listed there leaves the name empty.
    if (!given.contains(QStringLiteral("reportStatusName"))) {
        QString name;
        for (const auto &status : kWrStatusNames)
            if (report.value(QStringLiteral("reportStatus")).toString() == QLatin1String(status[0]))
                name = QString::fromUtf8(status[1]);
        report[QStringLiteral("reportStatusName")] = name;
    }
    // Set after the merge so that `given` cannot override the owner. The report list and the token
    // for an existing report compare it with the account that asks.
    report[QStringLiteral("__clientId")] = clientId;
    const QString id = report.value(QStringLiteral("reportId")).toString();
    // Must run before the insert below, after which the id would be found every time and a new
    // report would not get into the order. A replaced report keeps its place in the list.
    if (!m_wasteReports.contains(id))
        m_wasteReportOrder.append(id);
    m_wasteReports.insert(id, report);
    return id;
}

// Returns a copy, so the caller can read it after the mutex is released; an unknown id gives an
// empty object. The result still has the "__" members, which lets a test check, for instance, the
// e-mail a client sent.
QJsonObject TBdoSandbox::WasteReport(const QString &reportId) const
{
    QMutexLocker lock(&m_mutex);
    return m_wasteReports.value(reportId);
}

// In the order the reports were first added, taken from m_wasteReportOrder, which is kept beside
// m_wasteReports for the sake of stable lists and pages.
QList<QJsonObject> TBdoSandbox::WasteReports() const
{
    QMutexLocker lock(&m_mutex);
    QList<QJsonObject> reports;
    for (const QString &id : m_wasteReportOrder)
        reports << m_wasteReports.value(id);
    return reports;
}

// `parentId` is the report's id for the records of sections I, XI and XII and the section record's
// id for their entries. It is not checked here: with a wrong parent the record is stored, but
// requests made with the report's token will not find it.
QString TBdoSandbox::AddWasteReportRecord(const QString &kind, const QString &parentId, const QJsonObject &record)
{
    QMutexLocker lock(&m_mutex);
    return HoldWasteReportRecord(kind, parentId, record);
}

// Creates or replaces, with the mutex held. The record is built from the defaults and `given`
// alone and nothing is merged from a stored one, so a caller changing a few members must pass the
// whole record, as the PUT of an assigned place of business does.
QString TBdoSandbox::HoldWasteReportRecord(const QString &kind, const QString &parentId, const QJsonObject &given)
{
    QJsonObject record = WrDefaults(kind);
    for (auto it = given.constBegin(); it != given.constEnd(); ++it)
        record[it.key()] = it.value();
    const QString idKey = WrIdKey(kind);
    // An id in `given` makes this a replacement when it is already held; the defaults have an
    // empty id or none, so a record without one gets a fresh UUID.
    QString id = record.value(idKey).toString();
    if (id.isEmpty())
        id = WrNewId();
    record[idKey] = id;
    // Written after the merge, so `given` cannot alter them. held() in WasteReportSectionAnswer
    // relies on both: the kind must match and the chain of parents must end at the token's report.
    record[QStringLiteral("__kind")] = kind;
    record[QStringLiteral("__parent")] = parentId;
    const QString key = kind + QLatin1Char('|') + parentId;
    // Checked before the insert, so a replaced record is not listed twice and keeps its position.
    // The child list is not moved either, so a replacement has to come with the same kind and
    // parent as before.
    if (!m_woRecords.contains(id))
        m_woChildren[key].append(id);
    m_woRecords.insert(id, record);
    return id;
}

// Reads any kind of record by id alone, since all kinds share one map; it gives an empty object
// for an unknown id and leaves the "__" members in.
QJsonObject TBdoSandbox::WasteReportRecord(const QString &id) const
{
    QMutexLocker lock(&m_mutex);
    return m_woRecords.value(id);
}

// Locks for tests and passes on to HeldWasteReportRecords, which the paging of the section answers
// calls while the mutex is already held.
QList<QJsonObject> TBdoSandbox::WasteReportRecords(const QString &kind, const QString &parentId) const
{
    QMutexLocker lock(&m_mutex);
    return HeldWasteReportRecords(kind, parentId);
}

// Looks the ids up under "kind|parent" and fetches each record, in the order they were added. A
// parent without records of the kind gives an empty list and, through value(), leaves no empty
// entry in the map.
QList<QJsonObject> TBdoSandbox::HeldWasteReportRecords(const QString &kind, const QString &parentId) const
{
    QList<QJsonObject> records;
    for (const QString &id : m_woChildren.value(kind + QLatin1Char('|') + parentId))
        records << m_woRecords.value(id);
    return records;
}

// The object needs "pkd_id" as a number and "symbol" and "description" as texts: the dictionary
// search looks in the two texts, and saving a place of business looks up its "pkdIds" by the
// number.
void TBdoSandbox::AddPkd(const QJsonObject &pkd)
{
    QMutexLocker lock(&m_mutex);
    m_pkds.append(pkd);
}

// The name appears in reports made through a new-report token for this unit; a unit not added here
// shows its id as the name instead.
void TBdoSandbox::AddAdministrationUnit(const QString &unitId, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_administrationUnits.insert(unitId, name);
}

// Gives the methods of a route as one comma-separated text, empty both for another API's endpoint
// and for a route not listed. The answer methods mostly branch on the route and take what is not
// GET, PUT or DELETE for a POST, so a new route needs its methods entered here as well.
QByteArray TBdoSandbox::WasteReportAllowedMethods(const QString &endpoint)
{
    const QString route = WrRoute(endpoint);
    if (route.isEmpty())
        return {};
    // Keys are full routes in lower case, compared whole and not by prefix. Of the two produced
    // kinds only the entries outside an installation list DELETE.
    static const QHash<QString, QByteArray> methods = {
        {QStringLiteral("reporting/v1/auth/getreportlist"), "POST"},
        {QStringLiteral("reporting/v1/auth/generateexistingreportaccesstoken"), "POST"},
        {QStringLiteral("reporting/v1/auth/generatenewreportaccesstoken"), "POST"},
        {QStringLiteral("woreport/v1/woreport/header"), "GET"},
        {QStringLiteral("woreport/v1/woreport"), "DELETE"},
        {QStringLiteral("woreport/v1/wosection1t1/assignedeuppagedlist"), "GET"},
        {QStringLiteral("woreport/v1/wosection1t1/assignedeup"), "GET,POST,PUT"},
        {QStringLiteral("woreport/v1/wosection11t1"), "GET"},
        {kWrRoute11, "GET,POST"},
        {kWrRoute11 + QStringLiteral("/wasteproducedoutsideinstallation/info"), "PUT"},
        {kWrRoute11 + QStringLiteral("/wasteproducedininstallation/info"), "PUT"},
        {kWrRoute11 + QStringLiteral("/wasteproducedoutsideinstallationlist"), "GET"},
        {kWrRoute11 + QStringLiteral("/wasteproducedininstallationlist"), "GET"},
        {kWrRoute11 + QStringLiteral("/wasteproducedoutsideinstallation"), "GET,POST,PUT,DELETE"},
        {kWrRoute11 + QStringLiteral("/wasteproducedininstallation"), "GET,POST,PUT"},
        {QStringLiteral("woreport/v1/wosection12t1"), "GET"},
        {kWrRoute12, "GET,POST"},
        {kWrRoute12 + QStringLiteral("/collectedwasteinformation"), "POST"},
        {QStringLiteral("woreport/dictionary/v1/pkd/search"), "GET"},
    };
    return methods.value(route);
}

// ================================================================ answers (the mutex is held)

QString TBdoSandbox::WasteReportOfToken(const TSandboxRequest &request) const
{
    // Expects "Bearer", a blank and the token; the scheme's case does not matter and extra blanks
    // around the token are trimmed. Another scheme or a header without a blank counts as no token.
    const QByteArray header = request.Header("authorization").trimmed();
    const qsizetype blank = header.indexOf(' ');
    if (blank < 0 || header.left(blank).compare("Bearer", Qt::CaseInsensitive) != 0)
        return {};
    // An unknown token gives an empty id. The report is looked up as well, so a token is worth
    // nothing once its report is no longer held, and the caller can take an empty result as the
    // sign to answer 401.
    const QString reportId = m_reportTokens.value(QString::fromUtf8(header.mid(blank + 1).trimmed()));
    return m_wasteReports.contains(reportId) ? reportId : QString();
}

TSandboxReply TBdoSandbox::WasteReportAnswer(const TSandboxRequest &request)
{
    int year = 0;
    const QString route = WrRoute(request.endpoint, &year);
    // Must precede the token check: these are the calls by which a client gets its report token,
    // so it cannot have one yet. The prefix is 18 characters long and mid(18) leaves the action,
    // such as "getreportlist".
    if (route.startsWith(QLatin1String("reporting/v1/auth/")))
        return WasteReportAuthAnswer(request, route.mid(18));
    // From here on the token alone decides which report is meant; the section and head answers get
    // this id and do not take a report from the request unchecked.
    const QString reportId = WasteReportOfToken(request);
    if (reportId.isEmpty())
        return WrRefusal(401, QStringLiteral("Unauthorized"));
    if (route == QLatin1String("woreport/dictionary/v1/pkd/search")) {
        // Matches part of the symbol or of the description, without regard to case. An empty query
        // is contained in every text and so returns the whole dictionary; the answer is a bare
        // array without paging.
        const QString query = request.Query(QStringLiteral("query"));
        QJsonArray found;
        for (const QJsonObject &pkd : m_pkds)
            if (pkd.value(QStringLiteral("symbol")).toString().contains(query, Qt::CaseInsensitive) ||
                pkd.value(QStringLiteral("description")).toString().contains(query, Qt::CaseInsensitive))
                found.append(pkd);
        return SandboxJsonReply(QJsonDocument(found));
    }
    if (route.startsWith(QLatin1String("woreport/v1/woreport")))
        return WasteReportHeadAnswer(request, reportId, route);
    return WasteReportSectionAnswer(request, reportId, route, year);
}

TSandboxReply TBdoSandbox::WasteReportAuthAnswer(const TSandboxRequest &request, const QString &action)
{
    // CheckAccount fills the pointer when it accepts the client's credentials and returns a
    // refusal otherwise, so `account` may be read only after this check.
    const TAccount *account = nullptr;
    if (const auto refusal = CheckAccount(request, account))
        return *refusal;
    const QJsonObject body = request.Json();
    if (action == QLatin1String("getreportlist")) {
        if (auto refusal = SandboxCheckExactly(
                body, {{"paginationParameters", 'o'}, {"clientId", 's'}, {"clientSecret", 's'}, {"year", 's'}}))
            return *refusal;
        const QJsonObject page = body.value(QStringLiteral("paginationParameters"))[QStringLiteral("page")].toObject();
        const QJsonValue indexValue = page.value(QStringLiteral("index"));
        const QJsonValue sizeValue = page.value(QStringLiteral("size"));
        // A JSON number that is not whole makes toInt() return its default: index 1.5 reads as -1
        // and size 10.5 as 0, and the test below refuses both. Raising the index to 1 here hides a
        // negative one, which is why the test reads indexValue again.
        const int index = qMax(indexValue.toInt(-1), 1);
        const int size = sizeValue.toInt(0);
        if (!indexValue.isDouble() || indexValue.toInt(-1) < 0 || !sizeValue.isDouble() || size < 1 || size > 50 ||
            !body.value(QStringLiteral("paginationParameters"))[QStringLiteral("order")][QStringLiteral("isAscending")]
                 .isBool())
            return WrRefusal(400, QStringLiteral("Nieprawidłowe parametry stronicowania"));
        // The request names the year as text while a report may hold it as a number; going through
        // QVariant turns 2023 into "2023", so that both forms compare as texts.
        const QString wanted = body.value(QStringLiteral("year")).toString();
        QList<QJsonObject> reports;
        for (const QString &id : m_wasteReportOrder) {
            const QJsonObject &report = m_wasteReports[id];
            if (report.value(QStringLiteral("__clientId")).toString() == account->clientId &&
                report.value(QStringLiteral("year")).toVariant().toString() == wanted)
                reports << report;
        }
        return SandboxJsonReply(QJsonDocument(
            QJsonObject{{QStringLiteral("reports"), SandboxPageObject(reports, index, size, WrReportItem)}}));
    }
    QString reportId;
    if (action == QLatin1String("generateexistingreportaccesstoken")) {
        if (auto refusal = SandboxCheckExactly(body, {{"reportId", 's'}, {"clientId", 's'}, {"clientSecret", 's'}}))
            return *refusal;
        reportId = body.value(QStringLiteral("reportId")).toString();
        // One answer for an unknown report and for another account's: looking up an unknown id
        // gives an empty object, whose owner does not match the account. A client cannot tell from
        // the 404 that the report exists.
        if (m_wasteReports.value(reportId).value(QStringLiteral("__clientId")).toString() != account->clientId)
            return WrRefusal(404, QStringLiteral("Nie znaleziono sprawozdania"));
    } else if (action == QLatin1String("generatenewreportaccesstoken")) {
        if (auto refusal = SandboxCheckExactly(body, {{"clientId", 's'},
                                                      {"clientSecret", 's'},
                                                      {"year", 's'},
                                                      {"publicAdministrationUnitId", 's'},
                                                      {"businessEmail", 's'},
                                                      {"businessPhone", 's'}}))
            return *refusal;
        const QString year = body.value(QStringLiteral("year")).toString();
        const QString unit = body.value(QStringLiteral("publicAdministrationUnitId")).toString();
        // The length test turns away texts like "02024", which toInt() would read as 2024; a text
        // of four letters reads as 0 and fails the lower bound. "2019" is the earliest year
        // accepted.
        if (year.size() != 4 || year.toInt() < 2019 || unit.isEmpty())
            return WrRefusal(400, QStringLiteral("Nieprawidłowe dane: rok lub urząd marszałkowski"));
        // Asking for this token creates the report, a draft by HoldWasteReport's default, so each
        // successful call adds one. The unit id and the contact data go under "__" names: tests
        // can read them, clients do not see them.
        reportId =
            HoldWasteReport(account->clientId,
                            {{QStringLiteral("year"), year.toInt()},
                             {QStringLiteral("publicAdministrationUnitName"), m_administrationUnits.value(unit, unit)},
                             {QStringLiteral("__unitId"), unit},
                             {QStringLiteral("__businessEmail"), body.value(QStringLiteral("businessEmail"))},
                             {QStringLiteral("__businessPhone"), body.value(QStringLiteral("businessPhone"))}});
    } else {
        return WrRefusal(404, QStringLiteral("Not found\n"));
    }
    // Shared by both token actions. Earlier tokens stay valid, so several may open one report at
    // the same time; deleting the report removes them all.
    const QString token = QStringLiteral("report-") + WrNewId();
    m_reportTokens.insert(token, reportId);
    ++m_tokensIssued;
    return SandboxJsonReply(QJsonDocument(QJsonObject{{QStringLiteral("AccessToken"), token}}));
}

TSandboxReply TBdoSandbox::WasteReportHeadAnswer(const TSandboxRequest &request, const QString &reportId,
                                                 const QString &route)
{
    // A copy and not a reference, because the report is removed further down. Only two routes come
    // here: the one ending in "/header" is read, and the bare one is taken as the request to
    // delete.
    const QJsonObject report = m_wasteReports.value(reportId);
    if (route.endsWith(QLatin1String("/header")))
        return SandboxJsonReply(
            QJsonDocument(QJsonObject{{QStringLiteral("woReportId"), reportId},
                                      {QStringLiteral("businessId"), report.value(QStringLiteral("businessId"))},
                                      {QStringLiteral("year"), report.value(QStringLiteral("year"))},
                                      {QStringLiteral("reportStatus"), report.value(QStringLiteral("reportStatus"))}}));
    // Only a draft can be deleted; its records go with it.
    if (report.value(QStringLiteral("reportStatus")).toString() != QLatin1String("Draft"))
        return WrRefusal(403, QStringLiteral("Nie można usunąć sprawozdania o statusie: ") +
                                  report.value(QStringLiteral("reportStatusName")).toString());
    m_wasteReports.remove(reportId);
    m_wasteReportOrder.removeAll(reportId);
    // Every token of the report is dropped, not only the one used for this call. erase() returns
    // the next iterator, so the loop must not step on by itself after a removal.
    for (auto it = m_reportTokens.begin(); it != m_reportTokens.end();)
        it = it.value() == reportId ? m_reportTokens.erase(it) : std::next(it);
    return SandboxNoContent();
}

TSandboxReply TBdoSandbox::WasteReportSectionAnswer(const TSandboxRequest &request, const QString &reportId,
                                                    const QString &route, int year)
{
    const QByteArray &method = request.method;
    // A record of this report of the kind, by the id a query or body names.
    const auto held = [&](const QString &kind, const QString &id) -> const QJsonObject * {
        // The result points into m_woRecords and may dangle once a record is inserted or removed.
        // Callers therefore copy what they need before they change the map.
        const auto found = m_woRecords.constFind(id);
        if (found == m_woRecords.constEnd() || found->value(QStringLiteral("__kind")).toString() != kind)
            return nullptr;
        // A section record has the report as its parent and passes at once. An entry's parent is a
        // section record and not a report, so one more step up finds the report: entry, then
        // produced-waste record, then report. An id belonging to another report gives nullptr, the
        // same as an unknown one.
        QString owner = found->value(QStringLiteral("__parent")).toString();
        // Entries hang on a section record, which hangs on the report.
        if (!m_wasteReports.contains(owner))
            owner = m_woRecords.value(owner).value(QStringLiteral("__parent")).toString();
        return owner == reportId ? &*found : nullptr;
    };
    const auto notFound = [] { return WrRefusal(404, QStringLiteral("Nie znaleziono rekordu")); };
    const auto page = [&](const QString &kind, const QString &parent, const QString &container,
                          const std::function<QJsonObject(const QJsonObject &)> &item) {
        int index = 0;
        int size = 0;
        // `page` answers completely, refusal included, so a route can return its result as it
        // stands. A caller that needs a parent must check it with held() first, otherwise an
        // unknown parent would look like an empty list.
        if (auto refusal = WrQueryPage(request, index, size))
            return *refusal;
        const QJsonObject paged = SandboxPageObject(HeldWasteReportRecords(kind, parent), index, size, item);
        // An empty container name sends the page object bare, as the list of places of business
        // does; the other lists wrap it under a key of their own.
        return SandboxJsonReply(QJsonDocument(container.isEmpty() ? paged : QJsonObject{{container, paged}}));
    };
    // Parsed for every method, though only the POST and PUT branches read it.
    const QJsonObject body = request.Json();

    // ---- section I
    if (route == QLatin1String("woreport/v1/wosection1t1/assignedeuppagedlist"))
        return page(kWrAssignedEup, reportId, {}, [](const QJsonObject &r) {
            return WrPick(
                r, {"woSection1T1AssignedEupId", "eupName", "identificationNumber", "htmlAddress", "formattedAddress"});
        });
    if (route == QLatin1String("woreport/v1/wosection1t1/assignedeup")) {
        if (method == "GET") {
            const QJsonObject *record = held(kWrAssignedEup, request.Query(QStringLiteral("woAssignedEupId")));
            return record ? SandboxJsonReply(QJsonDocument(WrShown(*record))) : notFound();
        }
        const bool update = method == "PUT";
        // The launch time goes in after the id. A null is checked as 'N' and so passes; any other
        // value, a number included, is checked as a date-time text. A missing member is undefined
        // rather than null, so it gets 'd' and is refused as missing.
        TWrMembers members = WrAssignedEupMembers(update);
        members.insert(1, {"wasteActivitiesLaunchTime",
                           body.value(QStringLiteral("wasteActivitiesLaunchTime")).isNull() ? 'N' : 'd'});
        if (auto refusal = SandboxCheckExactly(body, members))
            return *refusal;
        // Resolved before anything is stored, so one unknown code refuses the whole request and
        // leaves the record as it was. Stored are the full dictionary entries, with "pkd_id"
        // renamed to "pkdId", since the details show symbol and description too.
        QJsonArray pkds;
        for (const QJsonValue &id : body.value(QStringLiteral("pkdIds")).toArray()) {
            const auto pkd = std::find_if(m_pkds.cbegin(), m_pkds.cend(), [&](const QJsonObject &p) {
                // Only a JSON number can match. A text would make toInt() return 0, hence the
                // isDouble() test before the comparison.
                return id.isDouble() && p.value(QStringLiteral("pkd_id")).toInt() == id.toInt();
            });
            if (pkd == m_pkds.cend())
                return WrRefusal(400, QStringLiteral("Nieznany kod PKD: %1").arg(id.toVariant().toString()));
            pkds.append(QJsonObject{{QStringLiteral("pkdId"), pkd->value(QStringLiteral("pkd_id"))},
                                    {QStringLiteral("symbol"), pkd->value(QStringLiteral("symbol"))},
                                    {QStringLiteral("description"), pkd->value(QStringLiteral("description"))}});
        }
        QJsonObject record;
        if (update) {
            const QJsonObject *stored =
                held(kWrAssignedEup, body.value(QStringLiteral("woSection1T1AssignedEupId")).toString());
            if (!stored)
                return notFound();
            // Starting from the stored record keeps its own id, its place of business and the
            // address, none of which the PUT body carries. The id in it is what makes
            // HoldWasteReportRecord replace the record instead of adding one.
            record = *stored;
        } else {
            const QString eupId = body.value(QStringLiteral("eupId")).toString();
            const auto eup = std::find_if(m_eups.cbegin(), m_eups.cend(), [&](const QJsonObject &e) {
                return e.value(QStringLiteral("eupId")).toString() == eupId;
            });
            if (eup == m_eups.cend())
                return WrRefusal(400, QStringLiteral("Nieznane miejsce prowadzenia działalności"));
            // Built from the place of business the sandbox holds: street and number, a comma, then
            // postal code and locality. The same text serves the plain and the HTML address.
            const QString address = eup->value(QStringLiteral("street")).toString() + QLatin1Char(' ') +
                                    eup->value(QStringLiteral("buildingNumber")).toString() + QStringLiteral(", ") +
                                    eup->value(QStringLiteral("postalCode")).toString() + QLatin1Char(' ') +
                                    eup->value(QStringLiteral("locality")).toString();
            record = {{QStringLiteral("eupId"), eupId},
                      {QStringLiteral("eupName"), eup->value(QStringLiteral("name"))},
                      {QStringLiteral("identificationNumber"), eup->value(QStringLiteral("registrationNumber"))},
                      {QStringLiteral("htmlAddress"), address},
                      {QStringLiteral("formattedAddress"), address}};
        }
        // Common to new and changed records: the members a body carries in both cases.
        // SandboxCheckExactly has required every one of them, so no way is left undefined here.
        record[QStringLiteral("wasteActivitiesLaunchTime")] = body.value(QStringLiteral("wasteActivitiesLaunchTime"));
        for (const char *way : kWrWays)
            record[QLatin1String(way)] = body.value(QLatin1String(way));
        record[QStringLiteral("woEupPkd")] = pkds;
        const QString id = HoldWasteReportRecord(kWrAssignedEup, reportId, record);
        return update ? SandboxNoContent() : WrCreated(WrIdKey(kWrAssignedEup), id);
    }

    // ---- section XI
    if (route == QLatin1String("woreport/v1/wosection11t1"))
        return page(kWrSectionXI, reportId, QStringLiteral("woSection11T1ProducedWasteInformation"),
                    [](const QJsonObject &r) {
                        return WrPick(r, {"woSection11T1ProducedWasteInformationId", "eupIdentificationNumber"});
                    });
    if (route == kWrRoute11) {
        if (method == "GET") {
            const QJsonObject *record =
                held(kWrSectionXI, request.Query(QStringLiteral("woSection11T1ProducedWasteInformationId")));
            if (!record)
                return notFound();
            // The two flags are set by the "/info" routes and are part of the stored record, where
            // tests can read them, but the details a client gets do not show them.
            QJsonObject shown = WrShown(*record);
            shown.remove(QStringLiteral("areWasteProducedOutsideInstallation"));
            shown.remove(QStringLiteral("areWasteProducedInInstallation"));
            return SandboxJsonReply(QJsonDocument(shown));
        }
        if (auto refusal = SandboxCheckExactly(body, {{"woSection1T1AssignedEupId", 's'},
                                                      {"operateInTheFieldOfLinearFacility", 'b'},
                                                      {"wasteProducesInCommuneTercPk", 's'}}))
            return *refusal;
        const QJsonObject *place =
            held(kWrAssignedEup, body.value(QStringLiteral("woSection1T1AssignedEupId")).toString());
        if (!place)
            return WrRefusal(400, QStringLiteral("Nieprawidłowe dane: pole woSection1T1AssignedEupId"));
        // A commune only for waste from services, then always.
        const bool services = body.value(QStringLiteral("operateInTheFieldOfLinearFacility")).toBool();
        const QString teryt = body.value(QStringLiteral("wasteProducesInCommuneTercPk")).toString();
        // With the services flag set the commune code must have 7 characters, without it the text
        // must be empty. The member itself has to be there in both cases, because
        // SandboxCheckExactly requires it.
        if (services ? teryt.size() != 7 : !teryt.isEmpty())
            return WrRefusal(400, QStringLiteral("Nieprawidłowe dane: pole wasteProducesInCommuneTercPk"));
        // Name and number are copied, so a later change of the place of business does not alter
        // this record; "__place" keeps the link to it. The braces are evaluated before the call
        // stores anything, so `place` is still valid while it is read.
        const QString id = HoldWasteReportRecord(
            kWrSectionXI, reportId,
            {{QStringLiteral("eupName"), place->value(QStringLiteral("eupName"))},
             {QStringLiteral("eupIdentificationNumber"), place->value(QStringLiteral("identificationNumber"))},
             {QStringLiteral("operateInTheFieldOfLinearFacility"), services},
             {QStringLiteral("wasteProducesInCommuneTercPk"), teryt},
             {QStringLiteral("__place"), place->value(WrIdKey(kWrAssignedEup))}});
        return WrCreated(WrIdKey(kWrSectionXI), id);
    }
    // Both kinds have the same routes and bodies and differ in names only, so the loop tries one
    // and then the other. A route of neither falls through to section XII.
    for (const QString &kind : {kWrOutside, kWrInside}) {
        const QString kindRoute = kWrRoute11 + QLatin1Char('/') + kind.toLower();
        const QString idKey = WrIdKey(kind);
        if (route == kindRoute + QStringLiteral("/info")) {
            const QString flag = kind == kWrOutside ? QStringLiteral("areWasteProducedOutsideInstallation")
                                                    : QStringLiteral("areWasteProducedInInstallation");
            // The key is written out again instead of taken from `flag`, because TSandboxMember
            // needs a const char * and the QString does not offer one.
            if (auto refusal = SandboxCheckExactly(body, {{"woSection11T1ProducedWasteInformationId", 's'},
                                                          {kind == kWrOutside ? "areWasteProducedOutsideInstallation"
                                                                              : "areWasteProducedInInstallation",
                                                           'b'}}))
                return *refusal;
            const QJsonObject *record =
                held(kWrSectionXI, body.value(QStringLiteral("woSection11T1ProducedWasteInformationId")).toString());
            if (!record)
                return notFound();
            // Changed in a copy and put back under the same id. Kind, parent and list position
            // stay as they are, so HoldWasteReportRecord with its defaults is not needed.
            QJsonObject changed = *record;
            changed[flag] = body.value(flag);
            m_woRecords.insert(changed.value(WrIdKey(kWrSectionXI)).toString(), changed);
            return SandboxNoContent();
        }
        if (route == kindRoute + QStringLiteral("list")) {
            const QString parent = request.Query(QStringLiteral("WoSection11T1ProducedWasteInformationId"));
            // Checked before the page parameters, so an unknown parent gives 404 even when the
            // paging is wrong as well.
            if (!held(kWrSectionXI, parent))
                return notFound();
            // Rows carry the id alone; a client gets the rest with one GET for each entry. The
            // list goes under a key built from the kind, such as
            // "woSection11T1WasteProducedInInstallationList".
            return page(kind, parent, QStringLiteral("woSection11T1") + kind + QStringLiteral("List"),
                        [idKey](const QJsonObject &r) {
                            return QJsonObject{{idKey, r.value(idKey)}};
                        });
        }
        if (route != kindRoute)
            continue;
        if (method == "GET" || method == "DELETE") {
            const QString id = request.Query(idKey);
            const QJsonObject *entry = held(kind, id);
            if (!entry)
                return notFound();
            if (method == "GET")
                return SandboxJsonReply(QJsonDocument(WrShown(*entry)));
            // The parent is read while `entry` still points to the record. Both containers have to
            // be cleaned: an id left in m_woChildren would show up as an empty row in the list.
            const QString parent = entry->value(QStringLiteral("__parent")).toString();
            m_woChildren[kind + QLatin1Char('|') + parent].removeAll(id);
            m_woRecords.remove(id);
            return SandboxNoContent();
        }
        // The food stream is asked for by the service of 2022 and later.
        const bool update = method == "PUT";
        // Kept in a variable of its own because the member list stores only the pointer. The id a
        // body starts with is the entry's own when it is changed and the section record's when it
        // is new.
        const QByteArray first = (update ? idKey : WrIdKey(kWrSectionXI)).toLatin1();
        if (auto refusal = WrCheckEntry(body, first.constData(), year >= 2022))
            return *refusal;
        // The stored entry is the body without its id. A new entry has its parent in "__parent"
        // instead, and a changed one gets its own id back below, which makes HoldWasteReportRecord
        // replace it.
        QJsonObject entry = body;
        entry.remove(QString::fromLatin1(first));
        QString parent;
        if (update) {
            const QJsonObject *stored = held(kind, body.value(idKey).toString());
            if (!stored)
                return notFound();
            // The body of a PUT does not name the section record, so the parent comes from the
            // stored entry; it is copied before the store below touches the map.
            parent = stored->value(QStringLiteral("__parent")).toString();
            entry[idKey] = body.value(idKey);
        } else {
            parent = body.value(WrIdKey(kWrSectionXI)).toString();
            if (!held(kWrSectionXI, parent))
                return notFound();
        }
        const QString id = HoldWasteReportRecord(kind, parent, entry);
        return update ? SandboxNoContent() : WrCreated(idKey, id);
    }

    // ---- section XII
    if (route == QLatin1String("woreport/v1/wosection12t1"))
        return page(
            kWrSectionXII, reportId, QStringLiteral("collectedWasteGeneralInformationList"), [](const QJsonObject &r) {
                return WrPick(r, {"woSection12T1CollectedWasteGeneralInformationId", "eupIdentificationNumber"});
            });
    if (route == kWrRoute12) {
        if (method == "GET") {
            const QJsonObject *record =
                held(kWrSectionXII, request.Query(QStringLiteral("woSection12T1CollectedWasteGeneralInformationId")));
            return record ? SandboxJsonReply(QJsonDocument(WrShown(*record))) : notFound();
        }
        if (auto refusal = SandboxCheckExactly(body, {{"woReportId", 's'}, {"woSection1T1AssignedEupId", 's'}}))
            return *refusal;
        // The report is named twice, by the token and in the body, and the two must agree; the
        // token decides where the record goes.
        if (body.value(QStringLiteral("woReportId")).toString() != reportId)
            return WrRefusal(400, QStringLiteral("Nieprawidłowe dane: pole woReportId"));
        const QJsonObject *place =
            held(kWrAssignedEup, body.value(QStringLiteral("woSection1T1AssignedEupId")).toString());
        if (!place)
            return WrRefusal(400, QStringLiteral("Nieprawidłowe dane: pole woSection1T1AssignedEupId"));
        // Like the record of section XI, it copies the name and number as they are now and keeps
        // the link in "__place". It does not check whether the place already has such a record, so
        // a second POST adds another.
        const QString id = HoldWasteReportRecord(
            kWrSectionXII, reportId,
            {{QStringLiteral("eupName"), place->value(QStringLiteral("eupName"))},
             {QStringLiteral("eupIdentificationNumber"), place->value(QStringLiteral("identificationNumber"))},
             {QStringLiteral("__place"), place->value(WrIdKey(kWrAssignedEup))}});
        return WrCreated(WrIdKey(kWrSectionXII), id);
    }
    if (route == kWrRoute12 + QStringLiteral("/collectedwasteinformation")) {
        const QByteArray first = WrIdKey(kWrSectionXII).toLatin1();
        // `false` holds for every year: an entry of collected waste with "wasteStreamFood" is
        // refused as having an unknown member.
        if (auto refusal = WrCheckEntry(body, first.constData(), false))
            return *refusal;
        const QString parent = body.value(WrIdKey(kWrSectionXII)).toString();
        if (!held(kWrSectionXII, parent))
            return notFound();
        // The section record's id moves from the body to "__parent". No route here reads the
        // entries back; a test gets them with WasteReportRecords under the id of the section
        // record.
        QJsonObject entry = body;
        entry.remove(WrIdKey(kWrSectionXII));
        return WrCreated(WrIdKey(kWrCollected), HoldWasteReportRecord(kWrCollected, parent, entry));
    }
    // Reached by a report route that none of the sections took, after the token was already
    // accepted; without a valid token the same route gives 401.
    return WrRefusal(404, QStringLiteral("Not found\n"));
}
