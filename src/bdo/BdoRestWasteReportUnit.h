#pragma once

#include "BdoRestCardUnit.h"
#include "BdoRestWasteReportDtoUnit.h"

#include <memory>
#include <vector>

// ================================================================ pages and responses

class TBdoWasteReportSearchDTO : public TBdoRecordPage<TBdoWasteReportDTO>
{
};
class TBdoWasteReportDepartmentSearchDTO : public TBdoRecordPage<TBdoWasteReportDepartmentShortDTO>
{
};
class TBdoWasteReportSectionXIDepartmentSearchDTO : public TBdoRecordPage<TBdoWasteReportSectionXIDepartmentShortDTO>
{
};
class TBdoWasteReportSectionXIIDepartmentSearchDTO : public TBdoRecordPage<TBdoWasteReportSectionXIIDepartmentShortDTO>
{
};
class TBdoWasteReportSectionXIProducedOutSearchDTO : public TBdoRecordPage<TBdoWasteReportSectionXIProducedOutShortDTO>
{
};
class TBdoWasteReportSectionXIProducedInSearchDTO : public TBdoRecordPage<TBdoWasteReportSectionXIProducedInShortDTO>
{
};

// One record read: the record when Status is bsDone.
template <typename Dto> class TBdoWasteReportRecordResponse : public TBdoResponse
{
public:
    std::shared_ptr<Dto> Record;
};
class TBdoWasteReportDepartmentResponse : public TBdoWasteReportRecordResponse<TBdoWasteReportDepartmentDTO>
{
};
class TBdoWasteReportSectionXIDepartmentResponse
    : public TBdoWasteReportRecordResponse<TBdoWasteReportSectionXIDepartmentDTO>
{
};
class TBdoWasteReportSectionXIIDepartmentResponse
    : public TBdoWasteReportRecordResponse<TBdoWasteReportSectionXIIDepartmentDTO>
{
};

class TBdoPkdListResponse : public TBdoResponse
{
public:
    std::vector<std::shared_ptr<TBdoPkdDTO>> Items;
};

// The records whose details a download may ask for ahead.
enum class TWasteReportRecordKind : quint8 { SectionI, SectionXI, SectionXII, ProducedOutside, ProducedInside };

// ================================================================ requests

// The requests of the annual waste report: BDO's report API, beside the main
// API on the same host, at an address that depends on the year of the
// active period ("/manufacturingreportapi/" up to 2020,
// "/manufacturingreportapi2021/" and so on from 2021), through a client of
// its own. The report list and the two token requests carry the API key in
// their bodies; every other request the report's access token, taken from
// the record's report where a record is sent. Keeps no state and never
// resends: that is the report service's.
//
// Creates, updates, deletes and the token requests answer a TBdoResponse (a
// done create writes BDO's new id into the bean); a body that cannot be
// written (an entry without a waste code, ...) is not sent (code bsNotSent).
// Lists answer their page with the error flag set after a failure; record
// reads a response with the record, the produced entries the entry with its
// error flag set after a failure.
class TBdoRestWasteReport : public TBdoRestCardBase
{
public:
    TBdoRestWasteReport();

    // The base address of the report API for the active period, ending in "/".
    static QString ReportApiUrl();
    QString RequestUrl(const QString &path) const override;
    TBdoHttpClient &ReportClient() { return m_reportClient; }

    // ---- the report
    // The reports of the period's year, page by page (BDO's first page is
    // asked for with index 0).
    std::unique_ptr<TBdoWasteReportSearchDTO> GetReportList(const QString &clientId, const QString &clientSecret,
                                                            const TPeriod &period, int pageIndex = 0);
    // Value holds the token.
    std::unique_ptr<TBdoTokenResponse> GenerateExistingReportToken(const QString &clientId, const QString &clientSecret,
                                                                   const QString &reportBdoId);
    // A report made in BDO for the report's year and office, with its
    // contact; a report without a year or an office BDO knows is not sent.
    std::unique_ptr<TBdoTokenResponse> GenerateNewReportToken(const TBdoWasteReport &report, const QString &clientId,
                                                              const QString &clientSecret);
    // Value holds the report's number ("businessId").
    TBdoResponse GetReportBusinessId(const QString &token);
    TBdoResponse DeleteReport(const QString &token);

    // ---- section I: the places of business
    std::unique_ptr<TBdoWasteReportDepartmentSearchDTO> ListAssignedEups(const TKeoSearchParam &paging,
                                                                         const QString &token);
    std::unique_ptr<TBdoWasteReportDepartmentResponse> GetAssignedEup(const QString &id, const QString &token);
    TBdoResponse CreateAssignedEup(TBdoWasteReportDepartment &record);
    TBdoResponse UpdateAssignedEup(const TBdoWasteReportDepartment &record);

    // ---- section XI: the waste produced
    std::unique_ptr<TBdoWasteReportSectionXIDepartmentSearchDTO> ListSectionXIDepartments(const TKeoSearchParam &paging,
                                                                                          const QString &token);
    std::unique_ptr<TBdoWasteReportSectionXIDepartmentResponse> GetSectionXIDepartment(const QString &id,
                                                                                       const QString &token);
    TBdoResponse CreateSectionXIDepartment(TBdoWasteReportDepartmentSection11 &record);
    TBdoResponse SetProducedOutsideFlag(const TBdoWasteReportDepartmentSection11 &record);
    TBdoResponse SetProducedInsideFlag(const TBdoWasteReportDepartmentSection11 &record);

    std::unique_ptr<TBdoWasteReportSectionXIProducedOutSearchDTO>
    ListProducedOutsideEntries(const TKeoSearchParam &paging, const TBdoWasteReportDepartmentSection11 &record);
    std::shared_ptr<TBdoWasteReportSectionXIProducedOutDTO> GetProducedOutsideEntry(const QString &id,
                                                                                    const QString &token);
    TBdoResponse CreateProducedOutsideEntry(TBdoWasteReportSection11Produced &entry);
    TBdoResponse UpdateProducedOutsideEntry(const TBdoWasteReportSection11Produced &entry);
    TBdoResponse DeleteProducedOutsideEntry(const TBdoWasteReportSection11Produced &entry);

    std::unique_ptr<TBdoWasteReportSectionXIProducedInSearchDTO>
    ListProducedInsideEntries(const TKeoSearchParam &paging, const TBdoWasteReportDepartmentSection11 &record);
    std::shared_ptr<TBdoWasteReportSectionXIProducedInDTO> GetProducedInsideEntry(const QString &id,
                                                                                  const QString &token);
    TBdoResponse CreateProducedInsideEntry(TBdoWasteReportSection11Produced &entry);
    TBdoResponse UpdateProducedInsideEntry(const TBdoWasteReportSection11Produced &entry);

    // ---- section XII: the waste collected
    std::unique_ptr<TBdoWasteReportSectionXIIDepartmentSearchDTO>
    ListSectionXIIDepartments(const TKeoSearchParam &paging, const QString &token);
    std::unique_ptr<TBdoWasteReportSectionXIIDepartmentResponse> GetSectionXIIDepartment(const QString &id,
                                                                                         const QString &token);
    TBdoResponse CreateSectionXIIDepartment(TBdoWasteReportDepartmentSection12 &record);
    TBdoResponse CreateCollectedWasteEntry(TBdoWasteReportSection12Collected &entry);

    // ---- BDO's PKD dictionary: the query is sent percent-encoded as UTF-8.
    std::unique_ptr<TBdoPkdListResponse> SearchPkd(const QString &query, const QString &token);

    // Starts the read of a record's details (its Get… request) ahead, so
    // that several are on their way at once; DropStartedAhead forgets those
    // not taken.
    void StartRecordAhead(TWasteReportRecordKind kind, const QString &id, const QString &token);

    // ---- the queries and bodies, member by member in BDO's order
    static QString PagingQuery(const TKeoSearchParam &paging);
    static QString ProducedListQuery(const TKeoSearchParam &paging, const TBdoWasteReportDepartmentSection11 &record);
    static QString ReportListBody(const QString &clientId, const QString &clientSecret, const TPeriod &period,
                                  int pageIndex);
    static QString ExistingReportTokenBody(const QString &clientId, const QString &clientSecret,
                                           const QString &reportBdoId);
    // Throws EBdoEntryRefused for a report without a year or an office BDO knows.
    static QString NewReportTokenBody(const TBdoWasteReport &report, const QString &clientId,
                                      const QString &clientSecret);
    static QString AssignedEupCreateBody(const TBdoWasteReportDepartment &record);
    static QString AssignedEupUpdateBody(const TBdoWasteReportDepartment &record);
    static QString SectionXIDepartmentBody(const TBdoWasteReportDepartmentSection11 &record);
    // "wasteStreamFood" only when the active period is 2022 or later. Throws
    // EBdoEntryRefused for an entry without a waste code.
    static QString ProducedEntryCreateBody(const TBdoWasteReportSection11Produced &entry);
    static QString ProducedOutsideUpdateBody(const TBdoWasteReportSection11Produced &entry);
    static QString ProducedInsideUpdateBody(const TBdoWasteReportSection11Produced &entry);
    static QString ProducedFlagBody(const TBdoWasteReportDepartmentSection11 &record, bool inside);
    static QString SectionXIIDepartmentBody(const TBdoWasteReportDepartmentSection12 &record);
    // Throws EBdoEntryRefused for an entry without a waste code or of a stream
    // other than 0 to 2.
    static QString CollectedEntryBody(const TBdoWasteReportSection12Collected &entry);

    // ---- the report a record belongs to (through its parents), and its token
    static TBdoWasteReportPtr ReportOf(const TBdoWasteReportDepartment &record);
    static TBdoWasteReportPtr ReportOf(const TBdoWasteReportDepartmentSection11 &record);
    static TBdoWasteReportPtr ReportOf(const TBdoWasteReportDepartmentSection12 &record);
    static TBdoWasteReportPtr ReportOf(const TBdoWasteReportSection11Produced &entry);
    static TBdoWasteReportPtr ReportOf(const TBdoWasteReportSection12Collected &entry);
    template <typename Record> static QString TokenOf(const Record &record)
    {
        const TBdoWasteReportPtr report = ReportOf(record);
        return report ? ReportToken(*report) : QString();
    }

protected:
    TBdoHttpClient &RequestClient() override { return m_reportClient; }

private:
    static QString ReportToken(const TBdoWasteReport &report);
    static QString ProducedEntryBody(const TBdoWasteReportSection11Produced &entry, QStringView firstMember,
                                     const QString &firstValue);
    template <typename Dto>
    std::shared_ptr<Dto> GetProducedEntry(const TBdoRecordKind &kind, const QString &id,
                                          std::shared_ptr<Dto> (*read)(const TBdoJsonNode &), const QString &token);
    std::unique_ptr<TBdoTokenResponse> RequestReportToken(const QString &path, const std::function<QString()> &body);

    // A second client: the report API is another service of BDO's, whose
    // connections are kept apart from the main API's.
    TBdoHttpClient m_reportClient;
};
