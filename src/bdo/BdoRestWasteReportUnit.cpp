#include "BdoRestWasteReportUnit.h"

#include "BdoDictionaryUnit.h"
#include "BdoJsonWriter.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"

namespace {

// The records of the report API: where their requests go and how their
// replies name them.
TBdoRecordKind ReportKind(const char *prefix, const char *word, const char *idMember, const char *detailsQuery,
                          const char *listWord, const char *pageContainer)
{
    // The arguments are read as Latin-1, so the words and member names given here must stay plain
    // ASCII. An empty text means the kind has no such word, and the matching request must not be
    // made for it.
    TBdoRecordKind kind;
    kind.prefix = QString::fromLatin1(prefix);
    // One word serves creating, updating, deleting and reading details, so those four cannot
    // differ in address here. Listing has its own word. FlagPath also relies on createWord.
    kind.createWord = kind.updateWord = kind.deleteWord = kind.detailsWord = QString::fromLatin1(word);
    kind.searchWord = QString::fromLatin1(listWord);
    kind.idMember = QString::fromLatin1(idMember);
    kind.detailsQuery = QString::fromLatin1(detailsQuery);
    kind.pageContainer = QString::fromLatin1(pageContainer);
    return kind;
}

// A plain pointer constant is set before the kinds below are built at start-up, so they can use it
// without regard to the order of initialisation.
const char *const kWrProducedPrefix = "WoReport/v1/WoSection11T1/ProducedWasteInformation";

// Meant for searching alone: with no word, id member or details query it cannot serve the other
// record requests.
const TBdoRecordKind kWrReportList = ReportKind("Reporting/v1/Auth", "", "", "", "getReportList", "reports");
// The query parameter "woAssignedEupId" differs from the member "woSection1T1AssignedEupId" that
// holds the same id in replies. In the other kinds with a details query the two are equal, so do
// not align this one with them.
const TBdoRecordKind kWrSectionI = ReportKind("WoReport/v1/WoSection1T1", "AssignedEup", "woSection1T1AssignedEupId",
                                              "woAssignedEupId", "AssignedEupPagedList", "");
// There is no list word here, but the reply's page has a named container, the reverse of section
// I.
const TBdoRecordKind kWrSectionXI =
    ReportKind("WoReport/v1/WoSection11T1", "ProducedWasteInformation", "woSection11T1ProducedWasteInformationId",
               "woSection11T1ProducedWasteInformationId", "", "woSection11T1ProducedWasteInformation");
// The prefix already ends with the section XI word, so the entries' addresses lie below that of
// their record.
const TBdoRecordKind kWrProducedOutside =
    ReportKind(kWrProducedPrefix, "WasteProducedOutsideInstallation", "woSection11T1WasteProducedOutsideInstallationId",
               "woSection11T1WasteProducedOutsideInstallationId", "WasteProducedOutsideInstallationList",
               "woSection11T1WasteProducedOutsideInstallationList");
const TBdoRecordKind kWrProducedInside =
    ReportKind(kWrProducedPrefix, "WasteProducedInInstallation", "woSection11T1WasteProducedInInstallationId",
               "woSection11T1WasteProducedInInstallationId", "WasteProducedInInstallationList",
               "woSection11T1WasteProducedInInstallationList");
// The container's name lacks the "woSection12T1" beginning that the id member has. It has to be
// written out as it is and cannot be derived from the other names.
const TBdoRecordKind kWrSectionXII = ReportKind(
    "WoReport/v1/WoSection12T1", "CollectedWasteGeneralInformation", "woSection12T1CollectedWasteGeneralInformationId",
    "woSection12T1CollectedWasteGeneralInformationId", "", "collectedWasteGeneralInformationList");
// Used just for creating entries. Reading, listing or starting one ahead would first need a
// details query, a list word and a container here.
const TBdoRecordKind kWrCollected =
    ReportKind("WoReport/v1/WoSection12T1/CollectedWasteGeneralInformation", "CollectedWasteInformation",
               "woSection12T1CollectedWasteInformationId", "", "", "");

const QString kWrReportPath = QStringLiteral("WoReport/v1/WoReport");
// An address, not a text: no spelling check.
const QString kWrPkdSearchPath = QString::fromLatin1("WoReport/Dictionary/v1/Pkd/search?query=");

// Returns a reference to a constant of this unit, so it stays valid for the whole run.
const TBdoRecordKind &RecordKind(TWasteReportRecordKind kind)
{
    // With no default branch, a compiler can warn when the enumeration grows. ProducedInside
    // leaves the switch so that the function ends in a return; a new kind without its own case
    // would silently get the same record kind.
    switch (kind) {
    case TWasteReportRecordKind::SectionI:
        return kWrSectionI;
    case TWasteReportRecordKind::SectionXI:
        return kWrSectionXI;
    case TWasteReportRecordKind::SectionXII:
        return kWrSectionXII;
    case TWasteReportRecordKind::ProducedOutside:
        return kWrProducedOutside;
    case TWasteReportRecordKind::ProducedInside:
        break;
    }
    return kWrProducedInside;
}

// "wasteStreamFood" came with the report for 2022.
bool ActiveYearHasFoodStream()
{
    // With no active period the answer is no. For 2021 the member is left out of the body
    // altogether, from 2022 on it is written.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period && PeriodYear(*period) >= 2022;
}

// The answer whether waste of the kind was produced: "…/<kind's word>/Info".
QString FlagPath(const TBdoRecordKind &kind)
{
    // For the entries outside installations the address ends in
    // "WasteProducedOutsideInstallation/Info". It belongs to the section XI record's answer, not
    // to an entry, so no entry id is part of it.
    return BdoApiPath({kind.prefix, kind.createWord, u"Info"});
}

void WriteReportWasteCode(TBdoJsonWriter &body, const TWasteCodePtr &wasteCode)
{
    // The check stands before BdoWasteCodeId, which must not be handed an empty pointer. The body
    // builders call this early, so a refused entry never becomes a finished JSON text.
    if (!wasteCode)
        RefuseBdoEntry(QStringLiteral("brak kodu odpadu."));
    body.Integer(u"wasteCodeId", BdoWasteCodeId(wasteCode));
}

QString BdoIdOf(const TBdoWasteReportDepartmentPtr &place)
{
    // A missing place gives an empty text and not an exception, so the body is still built and the
    // member is sent empty.
    return place ? place->bdo_id : QString();
}

} // namespace

TBdoRestWasteReport::TBdoRestWasteReport()
{
    ApplySettings(m_reportClient);
}

QString TBdoRestWasteReport::ReportApiUrl()
{
    // The year of the active period, not of the report asked about: BDO keeps
    // one service a year from 2021 on.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // No active period counts as year 0 and gets the address without a year. 2020 gives
    // "/manufacturingreportapi/", 2023 gives "/manufacturingreportapi2023/".
    const int year = period ? PeriodYear(*period) : 0;
    QString url = BaseAddress() + QLatin1String("/manufacturingreportapi");
    if (year >= 2021)
        url += QString::number(year);
    return url + QLatin1Char('/');
}

QString TBdoRestWasteReport::RequestUrl(const QString &path) const
{
    // Only the path is joined: a query value may hold anything.
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    // The split is at the first question mark, so a later one stays inside the query's value. The
    // view points into path and needs no copy, as path outlives it.
    const QStringView route = query < 0 ? QStringView(path) : QStringView(path).left(query);
    // The query is appended with its question mark, exactly as given. Values in it must therefore
    // be encoded before they get here, as SearchPkd does.
    return ReportApiUrl() + BdoApiPath({route}) + (query < 0 ? QString() : path.mid(query));
}

// ================================================================ the report a record belongs to

TBdoWasteReportPtr TBdoRestWasteReport::ReportOf(const TBdoWasteReportDepartment &record)
{
    return record.report.lock();
}

TBdoWasteReportPtr TBdoRestWasteReport::ReportOf(const TBdoWasteReportDepartmentSection11 &record)
{
    return record.report_department ? ReportOf(*record.report_department) : nullptr;
}

TBdoWasteReportPtr TBdoRestWasteReport::ReportOf(const TBdoWasteReportDepartmentSection12 &record)
{
    return record.report_department ? ReportOf(*record.report_department) : nullptr;
}

TBdoWasteReportPtr TBdoRestWasteReport::ReportOf(const TBdoWasteReportSection11Produced &entry)
{
    // Climbs from the entry to its section XI record, then to section I, then to the report. A
    // missing link at any step gives null instead of a crash.
    return entry.section_xi_department ? ReportOf(*entry.section_xi_department) : nullptr;
}

TBdoWasteReportPtr TBdoRestWasteReport::ReportOf(const TBdoWasteReportSection12Collected &entry)
{
    return entry.section_xii_department ? ReportOf(*entry.section_xii_department) : nullptr;
}

QString TBdoRestWasteReport::ReportToken(const TBdoWasteReport &report)
{
    // The token is kept with its report, not in this object, so two reports can be worked on
    // without mixing their tokens. A report converted from the list has it empty until one is
    // requested.
    return report.report_access_token;
}

// ================================================================ queries and bodies

QString TBdoRestWasteReport::PagingQuery(const TKeoSearchParam &paging)
{
    // The index goes out as given, without shifting: PageIndex 2 and PageSize 50 end in "Index=2"
    // and "Size=50". The text has no leading question mark, and further parameters can follow it
    // with an ampersand.
    return QStringLiteral("PaginationParameters.Order.IsAscending=true&PaginationParameters.Page.Index=") +
           QString::number(paging.PageIndex) + QStringLiteral("&PaginationParameters.Page.Size=") +
           QString::number(paging.PageSize);
}

QString TBdoRestWasteReport::ProducedListQuery(const TKeoSearchParam &paging,
                                               const TBdoWasteReportDepartmentSection11 &record)
{
    // Narrows the list to the entries of one section XI record, which must already have its BDO
    // id. This parameter begins with a capital letter, unlike the same name in the JSON bodies.
    return PagingQuery(paging) + QStringLiteral("&WoSection11T1ProducedWasteInformationId=") + IdInUrl(record.bdo_id);
}

QString TBdoRestWasteReport::ReportListBody(const QString &clientId, const QString &clientSecret, const TPeriod &period,
                                            int pageIndex)
{
    TBdoJsonWriter body;
    body.BeginObject();
    // The paging members are written into the object opened just above, so this call must stay
    // between BeginObject and End.
    WriteRegisterPaging(body, pageIndex);
    // The year is sent as the period's name. PeriodByName compares the year that comes back with
    // the same name, so the two have to be spelled alike.
    body.Text(u"clientId", clientId).Text(u"clientSecret", clientSecret).Text(u"year", period.period_name).End();
    return body.Json();
}

QString TBdoRestWasteReport::ExistingReportTokenBody(const QString &clientId, const QString &clientSecret,
                                                     const QString &reportBdoId)
{
    TBdoJsonWriter body;
    // The report is named by its BDO id alone; year and office are sent just when a report is new.
    body.BeginObject()
        .Text(u"reportId", reportBdoId)
        .Text(u"clientId", clientId)
        .Text(u"clientSecret", clientSecret)
        .End();
    return body.Json();
}

// Throws before any JSON is written. RequestReportToken catches the refusal and turns it into a
// response that was not sent, so the text of the exception is what its caller finds in Message.
QString TBdoRestWasteReport::NewReportTokenBody(const TBdoWasteReport &report, const QString &clientId,
                                                const QString &clientSecret)
{
    // BDO makes the report for a year and an office: without them it could
    // only refuse, or make a report nobody asked for.
    if (!report.period || report.period->period_name.isEmpty())
        throw EBdoEntryRefused(QStringLiteral("Sprawozdanie nie zostało utworzone w BDO: brak roku sprawozdania."));
    // The office needs its BDO id, not just a name: one entered locally without that id is refused
    // here as well. E-mail and phone are not checked and may go out empty.
    if (!report.administration || report.administration->bdo_id.isEmpty())
        throw EBdoEntryRefused(QStringLiteral("Sprawozdanie nie zostało utworzone w BDO: brak urzędu marszałkowskiego, "
                                              "do którego jest składane."));
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(u"clientId", clientId)
        .Text(u"clientSecret", clientSecret)
        .Text(u"year", report.period->period_name)
        .Text(u"publicAdministrationUnitId", report.administration->bdo_id)
        .Text(u"businessEmail", report.email)
        .Text(u"businessPhone", report.phone)
        .End();
    return body.Json();
}

namespace {

// Section I from the launch of waste activities on: the same in the create
// and the update.
void WriteAssignedEupRest(TBdoJsonWriter &body, const TBdoWasteReportDepartment &record)
{
    // The caller has already opened the object and written the id; this adds the rest and leaves
    // the object open. An invalid start date becomes an invalid QDateTime and goes out as null,
    // while a valid one goes out as midnight of that day.
    body.DateTimeOrNull(u"wasteActivitiesLaunchTime",
                        record.start_date.isValid() ? QDateTime(record.start_date, QTime(0, 0)) : QDateTime())
        .Boolean(u"wasteManagementWayManufacturing", record.manufacturing)
        .Boolean(u"wasteManagementWayCollecting", record.collecting)
        .Boolean(u"wasteManagementWayRecovering", record.recovering)
        .Boolean(u"wasteManagementWayRecoveringPreparingToReuse", record.preparing_to_reuse)
        .Boolean(u"wasteManagementWayRecoveringRecycling", record.recycling)
        .Boolean(u"wasteManagementWayRecoveringGroundworks", record.groundworks)
        .Boolean(u"wasteManagementWayRecoveringOtherRecoveringProcesses", record.other_recovering_processes)
        .Boolean(u"wasteManagementWayDisposal", record.disposal)
        .Boolean(u"wasteManagementWayDisposalStorage", record.storage)
        .Boolean(u"wasteManagementWayDisposalOtherDisposalProcess", record.other_disposal_process)
        .BeginArray(u"pkdIds");
    // The numbers are written raw because the array holds numbers, not texts. Empty pointers are
    // skipped, and with no codes at all the array is still sent, empty.
    for (const TBdoPkdPtr &pkd : record.pkds)
        if (pkd)
            body.RawElement(QString::number(pkd->Id));
    // Closes the array of PKD codes, not the object. The object is closed by the create or update
    // body that opened it.
    body.End();
}

} // namespace

QString TBdoRestWasteReport::AssignedEupCreateBody(const TBdoWasteReportDepartment &record)
{
    TBdoJsonWriter body;
    // A new record names the place of business by the department's BDO id. Without a department
    // the id goes out as an empty text.
    body.BeginObject().Text(u"eupId", record.department ? record.department->bdo_id : QString());
    WriteAssignedEupRest(body, record);
    body.End();
    return body.Json();
}

QString TBdoRestWasteReport::AssignedEupUpdateBody(const TBdoWasteReportDepartment &record)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(u"woSection1T1AssignedEupId", record.bdo_id);
    WriteAssignedEupRest(body, record);
    body.End();
    return body.Json();
}

// A commune left on a record that is not about services is held back: service_produced false gives
// an empty text even when commune is set. The member itself is always written.
QString TBdoRestWasteReport::SectionXIDepartmentBody(const TBdoWasteReportDepartmentSection11 &record)
{
    // The commune is named only for waste produced by services.
    const QString teryt = record.service_produced && record.commune ? record.commune->teryt.text() : QString();
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(u"woSection1T1AssignedEupId", BdoIdOf(record.report_department))
        .Boolean(u"operateInTheFieldOfLinearFacility", record.service_produced)
        .Text(u"wasteProducesInCommuneTercPk", teryt)
        .End();
    return body.Json();
}

// Creating and updating differ in the first member alone: the parent's id for a new entry, the
// entry's own id for a change. Sharing the rest keeps the two bodies from drifting apart.
QString TBdoRestWasteReport::ProducedEntryBody(const TBdoWasteReportSection11Produced &entry, QStringView firstMember,
                                               const QString &firstValue)
{
    TBdoJsonWriter body;
    body.BeginObject().Text(firstMember, firstValue);
    WriteReportWasteCode(body, entry.wastecode);
    // Every entry is declared as other waste: the local stream is not sent.
    body.Boolean(u"isExCode", false)
        .Boolean(u"changedOtherTypeToHazardous", false)
        .Boolean(u"wasteStreamMunicipalGroup20", false)
        .Boolean(u"wasteStreamFromMunicipalWasteStreamOtherThanGroup20", false)
        .Boolean(u"wasteStreamOther", true);
    // Before 2022 the member is absent, which is not the same as sending false. The test uses the
    // active period, as ReportApiUrl does, so body and address speak of the same year.
    if (ActiveYearHasFoodStream())
        body.Boolean(u"wasteStreamFood", false);
    body.Number(u"municipalWasteMassInMgUnit", entry.mass)
        .Number(u"dryMunicipalWasteMassInMgUnit", entry.dry_mass)
        .End();
    return body.Json();
}

QString TBdoRestWasteReport::ProducedEntryCreateBody(const TBdoWasteReportSection11Produced &entry)
{
    const auto &record = entry.section_xi_department;
    // Serves entries outside and inside installations alike, since both name the same section XI
    // record. Which of the two is created depends on the record kind chosen by the caller.
    return ProducedEntryBody(entry, u"woSection11T1ProducedWasteInformationId", record ? record->bdo_id : QString());
}

// Takes entry.bdo_id as the id of an entry outside installations without looking at produced_type.
// The caller must pick between this and ProducedInsideUpdateBody by the entry's type.
QString TBdoRestWasteReport::ProducedOutsideUpdateBody(const TBdoWasteReportSection11Produced &entry)
{
    return ProducedEntryBody(entry, u"woSection11T1WasteProducedOutsideInstallationId", entry.bdo_id);
}

QString TBdoRestWasteReport::ProducedInsideUpdateBody(const TBdoWasteReportSection11Produced &entry)
{
    return ProducedEntryBody(entry, u"woSection11T1WasteProducedInInstallationId", entry.bdo_id);
}

QString TBdoRestWasteReport::ProducedFlagBody(const TBdoWasteReportDepartmentSection11 &record, bool inside)
{
    // Only "Tak" (1) answers yes; "Nie" and an answer not given send no.
    TBdoJsonWriter body;
    body.BeginObject().Text(u"woSection11T1ProducedWasteInformationId", record.bdo_id);
    // The body holds just the answer that was asked for, as the two answers go to different
    // addresses. The flag must therefore match the address used by the caller.
    if (inside)
        body.Boolean(u"areWasteProducedInInstallation", record.produced_in == 1);
    else
        body.Boolean(u"areWasteProducedOutsideInstallation", record.produced_out == 1);
    body.End();
    return body.Json();
}

QString TBdoRestWasteReport::SectionXIIDepartmentBody(const TBdoWasteReportDepartmentSection12 &record)
{
    const TBdoWasteReportPtr report = ReportOf(record);
    TBdoJsonWriter body;
    body.BeginObject()
        .Text(u"woReportId", report ? report->bdo_id : QString())
        .Text(u"woSection1T1AssignedEupId", BdoIdOf(record.report_department))
        .End();
    return body.Json();
}

QString TBdoRestWasteReport::CollectedEntryBody(const TBdoWasteReportSection12Collected &entry)
{
    // Section XII knows three streams: an entry of none would be refused.
    if (entry.stream_type < 0 || entry.stream_type > 2)
        RefuseBdoEntry(QStringLiteral("nieznany strumień odpadów (%1).").arg(entry.stream_type));
    const auto &record = entry.section_xii_department;
    TBdoJsonWriter body;
    // The section XII record must have been created first, since its BDO id is what ties the entry
    // to it. Without a record the id goes out empty.
    body.BeginObject().Text(u"woSection12T1CollectedWasteGeneralInformationId", record ? record->bdo_id : QString());
    WriteReportWasteCode(body, entry.wastecode);
    // Thanks to the range check above exactly one of the three stream answers is true: stream_type
    // 1 gives false, true, false. No "wasteStreamFood" is written here, whatever the year.
    body.Boolean(u"isExCode", false)
        .Boolean(u"changedOtherTypeToHazardous", false)
        .Boolean(u"wasteStreamMunicipalGroup20", entry.stream_type == 0)
        .Boolean(u"wasteStreamFromMunicipalWasteStreamOtherThanGroup20", entry.stream_type == 1)
        .Boolean(u"wasteStreamOther", entry.stream_type == 2)
        .Number(u"municipalWasteMassInMgUnit", entry.mass)
        .Number(u"dryMunicipalWasteMassInMgUnit", entry.dry_mass)
        .End();
    return body.Json();
}

// ================================================================ the report

std::unique_ptr<TBdoWasteReportSearchDTO> TBdoRestWasteReport::GetReportList(const QString &clientId,
                                                                             const QString &clientSecret,
                                                                             const TPeriod &period, int pageIndex)
{
    // The key goes in the body, no token; the log masks the secret.
    return SearchRecords<TBdoWasteReportSearchDTO>(
        kWrReportList, ReportListBody(clientId, clientSecret, period, pageIndex), WasteReportDtoFromJson, QString());
}

// The body comes as a function and not as a finished text, so that a refusal thrown while building
// it falls inside the try below and ends up in the response.
std::unique_ptr<TBdoTokenResponse> TBdoRestWasteReport::RequestReportToken(const QString &path,
                                                                           const std::function<QString()> &body)
{
    auto response = std::make_unique<TBdoTokenResponse>();
    QString json;
    try {
        json = body();
    } catch (const EBdoEntryRefused &refusal) {
        // Nothing has gone to BDO at this point. The status tells a local refusal apart from a
        // request that was sent and failed.
        response->Status = bsNotSent;
        response->Message = refusal.Message();
        AppendBdoLogLine(QStringLiteral("Error:") + refusal.Message());
        return response;
    }
    // The JSON holds the client secret, so it goes to the log through LogBody and not as a raw
    // line.
    LogBody(path, json);
    // Sending and reading the reply both happen inside RunRequest, which gets the response to
    // record the outcome in. Moving the parsing out would let its exceptions bypass that.
    RunRequest(*response, [&] {
        const TBdoAccessToken token =
            BdoAccessTokenFromJson(BdoReplyJson(Send("POST", path, json), TBdoReplyKind::Object).toObject());
        // The token itself never goes to the log.
        AppendBdoLogLine(QStringLiteral("RESPONSE: OK"));
        response->Value = token.accessToken;
        response->ExpiresIn = token.expiresIn;
        // Set last on purpose: if sending or parsing throws, this line is not reached and the
        // response never says done without a token.
        response->Status = bsDone;
    });
    return response;
}

std::unique_ptr<TBdoTokenResponse> TBdoRestWasteReport::GenerateExistingReportToken(const QString &clientId,
                                                                                    const QString &clientSecret,
                                                                                    const QString &reportBdoId)
{
    // The function captures the arguments by reference. That holds because RequestReportToken
    // calls it before returning and does not keep it.
    return RequestReportToken(QStringLiteral("Reporting/v1/Auth/generateExistingReportAccessToken"),
                              [&] { return ExistingReportTokenBody(clientId, clientSecret, reportBdoId); });
}

std::unique_ptr<TBdoTokenResponse> TBdoRestWasteReport::GenerateNewReportToken(const TBdoWasteReport &report,
                                                                               const QString &clientId,
                                                                               const QString &clientSecret)
{
    // The report has to carry its period and its office's BDO id, otherwise the response comes
    // back with bsNotSent and the reason in Message.
    return RequestReportToken(QStringLiteral("Reporting/v1/Auth/generateNewReportAccessToken"),
                              [&] { return NewReportTokenBody(report, clientId, clientSecret); });
}

TBdoResponse TBdoRestWasteReport::GetReportBusinessId(const QString &token)
{
    // No id is part of the address: the token alone tells BDO which report's header is wanted.
    const QString path = kWrReportPath + QStringLiteral("/header");
    TBdoResponse response;
    AppendBdoLogLine(QStringLiteral("API REQUEST: ") + path);
    RunRequest(response, [&] {
        const TBdoReply reply = Send("GET", path, {}, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        const TBdoJsonNode member = BdoReplyNode(reply, TBdoReplyKind::Object).Member(QLatin1StringView("businessId"));
        // Without this test a reply lacking the member would end as done with an empty number.
        // Throwing inside RunRequest makes it count as a failed request.
        if (member.IsUndefined())
            ThrowMissingBdoMember("businessId");
        response.Value = member.Text();
        response.Status = bsDone;
    });
    return response;
}

TBdoResponse TBdoRestWasteReport::DeleteReport(const QString &token)
{
    // The address carries no id, so the report deleted is the one the token was issued for.
    // Passing the token of another report deletes that other report.
    return SendCardStep("DELETE", kWrReportPath, {}, token);
}

// ================================================================ section I

namespace {

template <typename Response, typename Dto>
std::unique_ptr<Response> RecordResponse(const TBdoResponse &ended, std::shared_ptr<Dto> record)
{
    auto response = std::make_unique<Response>();
    // Assigning through the base class copies just the common outcome, such as status and message,
    // and leaves the Record of the larger response untouched until the next line.
    static_cast<TBdoResponse &>(*response) = ended;
    response->Record = std::move(record);
    return response;
}

} // namespace

std::unique_ptr<TBdoWasteReportDepartmentSearchDTO> TBdoRestWasteReport::ListAssignedEups(const TKeoSearchParam &paging,
                                                                                          const QString &token)
{
    // Gives short items. Their ids lead to the full records through GetAssignedEup.
    return ListRecords<TBdoWasteReportDepartmentSearchDTO>(kWrSectionI, PagingQuery(paging),
                                                           WasteReportDepartmentShortDtoFromJson, token);
}

std::unique_ptr<TBdoWasteReportDepartmentResponse> TBdoRestWasteReport::GetAssignedEup(const QString &id,
                                                                                       const QString &token)
{
    TBdoResponse ended;
    // GetRecord returns the record and reports how the request ended through the last argument.
    // Both are needed, since an empty record alone would not tell the caller why it is missing.
    auto record = GetRecord(kWrSectionI, id, WasteReportDepartmentDtoFromJson, token, &ended);
    return RecordResponse<TBdoWasteReportDepartmentResponse>(ended, std::move(record));
}

TBdoResponse TBdoRestWasteReport::CreateAssignedEup(TBdoWasteReportDepartment &record)
{
    // This has to succeed before section XI and XII records of the same place are created, because
    // their bodies send this record's bdo_id.
    return CreateRecord(
        kWrSectionI, [&] { return AssignedEupCreateBody(record); }, TokenOf(record), record.bdo_id);
}

TBdoResponse TBdoRestWasteReport::UpdateAssignedEup(const TBdoWasteReportDepartment &record)
{
    // The record must already have its BDO id, as the body names it by nothing else.
    return UpdateRecord(
        kWrSectionI, [&] { return AssignedEupUpdateBody(record); }, TokenOf(record));
}

// ================================================================ section XI

std::unique_ptr<TBdoWasteReportSectionXIDepartmentSearchDTO>
TBdoRestWasteReport::ListSectionXIDepartments(const TKeoSearchParam &paging, const QString &token)
{
    return ListRecords<TBdoWasteReportSectionXIDepartmentSearchDTO>(kWrSectionXI, PagingQuery(paging),
                                                                    SectionXIDepartmentShortDtoFromJson, token);
}

std::unique_ptr<TBdoWasteReportSectionXIDepartmentResponse>
TBdoRestWasteReport::GetSectionXIDepartment(const QString &id, const QString &token)
{
    TBdoResponse ended;
    auto record = GetRecord(kWrSectionXI, id, SectionXIDepartmentDtoFromJson, token, &ended);
    return RecordResponse<TBdoWasteReportSectionXIDepartmentResponse>(ended, std::move(record));
}

TBdoResponse TBdoRestWasteReport::CreateSectionXIDepartment(TBdoWasteReportDepartmentSection11 &record)
{
    return CreateRecord(
        kWrSectionXI, [&] { return SectionXIDepartmentBody(record); }, TokenOf(record), record.bdo_id);
}

TBdoResponse TBdoRestWasteReport::SetProducedOutsideFlag(const TBdoWasteReportDepartmentSection11 &record)
{
    // The body is built right away and not through a function, since ProducedFlagBody has no check
    // that refuses a record. The kind and the false must agree: both mean outside installations.
    return SendCardStep("PUT", FlagPath(kWrProducedOutside), ProducedFlagBody(record, false), TokenOf(record));
}

TBdoResponse TBdoRestWasteReport::SetProducedInsideFlag(const TBdoWasteReportDepartmentSection11 &record)
{
    // The counterpart for waste inside installations: the other address together with true, so
    // that the body holds "areWasteProducedInInstallation".
    return SendCardStep("PUT", FlagPath(kWrProducedInside), ProducedFlagBody(record, true), TokenOf(record));
}

template <typename Dto>
std::shared_ptr<Dto> TBdoRestWasteReport::GetProducedEntry(const TBdoRecordKind &kind, const QString &id,
                                                           std::shared_ptr<Dto> (*read)(const TBdoJsonNode &),
                                                           const QString &token)
{
    // No outcome is asked for here, so the reason for a failure does not reach the caller through
    // the result, unlike with GetAssignedEup.
    std::shared_ptr<Dto> entry = GetRecord(kind, id, read, token);
    if (!entry) {
        // The caller always gets an object, with Error 1 and empty texts when the entry could not
        // be read. It must test Error before converting, since an empty waste code is no whole
        // number and would throw.
        entry = std::make_shared<Dto>();
        entry->Error = 1;
    }
    return entry;
}

std::unique_ptr<TBdoWasteReportSectionXIProducedOutSearchDTO>
TBdoRestWasteReport::ListProducedOutsideEntries(const TKeoSearchParam &paging,
                                                const TBdoWasteReportDepartmentSection11 &record)
{
    return ListRecords<TBdoWasteReportSectionXIProducedOutSearchDTO>(
        kWrProducedOutside, ProducedListQuery(paging, record), ProducedOutsideShortDtoFromJson, TokenOf(record));
}

std::shared_ptr<TBdoWasteReportSectionXIProducedOutDTO>
TBdoRestWasteReport::GetProducedOutsideEntry(const QString &id, const QString &token)
{
    return GetProducedEntry(kWrProducedOutside, id, ProducedOutsideDtoFromJson, token);
}

TBdoResponse TBdoRestWasteReport::CreateProducedOutsideEntry(TBdoWasteReportSection11Produced &entry)
{
    // The entry's section XI record needs its BDO id by now, because the body names it as the
    // parent.
    return CreateRecord(
        kWrProducedOutside, [&] { return ProducedEntryCreateBody(entry); }, TokenOf(entry), entry.bdo_id);
}

TBdoResponse TBdoRestWasteReport::UpdateProducedOutsideEntry(const TBdoWasteReportSection11Produced &entry)
{
    return UpdateRecord(
        kWrProducedOutside, [&] { return ProducedOutsideUpdateBody(entry); }, TokenOf(entry));
}

TBdoResponse TBdoRestWasteReport::DeleteProducedOutsideEntry(const TBdoWasteReportSection11Produced &entry)
{
    // BDO names the entry in the address, not in a body.
    return SendCardStep("DELETE", RecordDetailsPath(kWrProducedOutside, entry.bdo_id), {}, TokenOf(entry));
}

std::unique_ptr<TBdoWasteReportSectionXIProducedInSearchDTO>
TBdoRestWasteReport::ListProducedInsideEntries(const TKeoSearchParam &paging,
                                               const TBdoWasteReportDepartmentSection11 &record)
{
    return ListRecords<TBdoWasteReportSectionXIProducedInSearchDTO>(
        kWrProducedInside, ProducedListQuery(paging, record), ProducedInsideShortDtoFromJson, TokenOf(record));
}

std::shared_ptr<TBdoWasteReportSectionXIProducedInDTO> TBdoRestWasteReport::GetProducedInsideEntry(const QString &id,
                                                                                                   const QString &token)
{
    return GetProducedEntry(kWrProducedInside, id, ProducedInsideDtoFromJson, token);
}

TBdoResponse TBdoRestWasteReport::CreateProducedInsideEntry(TBdoWasteReportSection11Produced &entry)
{
    // The body is the same as for an entry outside installations. The record kind alone, through
    // its address, makes this an entry inside them.
    return CreateRecord(
        kWrProducedInside, [&] { return ProducedEntryCreateBody(entry); }, TokenOf(entry), entry.bdo_id);
}

TBdoResponse TBdoRestWasteReport::UpdateProducedInsideEntry(const TBdoWasteReportSection11Produced &entry)
{
    // Both the kind and the body builder must be the ones for inside installations; the builder
    // writes the id under that kind's own member name.
    return UpdateRecord(
        kWrProducedInside, [&] { return ProducedInsideUpdateBody(entry); }, TokenOf(entry));
}

// ================================================================ section XII

std::unique_ptr<TBdoWasteReportSectionXIIDepartmentSearchDTO>
TBdoRestWasteReport::ListSectionXIIDepartments(const TKeoSearchParam &paging, const QString &token)
{
    return ListRecords<TBdoWasteReportSectionXIIDepartmentSearchDTO>(kWrSectionXII, PagingQuery(paging),
                                                                     SectionXIIDepartmentShortDtoFromJson, token);
}

std::unique_ptr<TBdoWasteReportSectionXIIDepartmentResponse>
TBdoRestWasteReport::GetSectionXIIDepartment(const QString &id, const QString &token)
{
    TBdoResponse ended;
    // Here too the outcome travels separately, so a failed request gives a response with its
    // status filled in beside the record.
    auto record = GetRecord(kWrSectionXII, id, SectionXIIDepartmentDtoFromJson, token, &ended);
    return RecordResponse<TBdoWasteReportSectionXIIDepartmentResponse>(ended, std::move(record));
}

TBdoResponse TBdoRestWasteReport::CreateSectionXIIDepartment(TBdoWasteReportDepartmentSection12 &record)
{
    return CreateRecord(
        kWrSectionXII, [&] { return SectionXIIDepartmentBody(record); }, TokenOf(record), record.bdo_id);
}

TBdoResponse TBdoRestWasteReport::CreateCollectedWasteEntry(TBdoWasteReportSection12Collected &entry)
{
    // An entry without a waste code or with a stream outside 0 to 2 is refused while its body is
    // built, hence the function instead of a ready text.
    return CreateRecord(
        kWrCollected, [&] { return CollectedEntryBody(entry); }, TokenOf(entry), entry.bdo_id);
}

// ================================================================ PKD codes

std::unique_ptr<TBdoPkdListResponse> TBdoRestWasteReport::SearchPkd(const QString &query, const QString &token)
{
    auto response = std::make_unique<TBdoPkdListResponse>();
    // The log shows the query as typed; BDO gets it encoded.
    LogBody(kWrPkdSearchPath, query);
    RunRequest(*response, [&] {
        // Encoding is needed because RequestUrl leaves the text after the question mark as it is.
        // An ampersand typed by the user would otherwise begin a new parameter.
        const TBdoReply reply = Send("GET", kWrPkdSearchPath + PercentEncodeUtf8(query), {}, token);
        AppendBdoLogLine(QStringLiteral("RESPONSE: ") + reply.text);
        for (const TBdoJsonNode &item : BdoReplyNode(reply, TBdoReplyKind::List).Elements())
            response->Items.push_back(PkdDtoFromJson(item));
        // Reached after the last item. If one item lacks a member its reader throws, and Items may
        // already hold the codes before it, so callers should go by Status and not by the number
        // of items.
        response->Status = bsDone;
    });
    return response;
}

void TBdoRestWasteReport::StartRecordAhead(TWasteReportRecordKind kind, const QString &id, const QString &token)
{
    SLOWDOWN_PROBE("TBdoRestWasteReport::StartRecordAhead");
    // The address comes from the same record kind that the matching Get call uses, for example
    // SectionI for GetAssignedEup. A changed kind or details query thus affects both the early
    // request and the later one.
    StartAhead("GET", RecordDetailsPath(RecordKind(kind), id), {}, token);
}
