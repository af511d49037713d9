#pragma once

#include "ActionResultUnit.h"
#include "BdoRestBaseUnit.h"
#include "BeanBase.h"

#include <QString>
#include <memory>
#include <optional>

class TBdoRestWasteReport;
class TBdoTokenResponse;
class TBdoPkdListResponse;
class TBdoWasteReportDepartmentResponse;
class TBdoWasteReportSectionXIDepartmentResponse;
class TBdoWasteReportSectionXIIDepartmentResponse;
struct TBdoCredentials;

// The annual waste report in BDO for the report screens: the list of the
// company's reports merged into the local one, a report made in BDO or
// deleted there, its access token, the downloads of sections I, XI and XII
// and of the waste produced, the sending of records and entries (each stored
// afterwards with its new BDO state) and the PKD dictionary.
//
// A download reads every page and every record; one that fails says so in
// its result and gives nothing, so that a list read in part is never taken
// for the whole (a caller merging it would delete what it lacks).
class TBdoApiWasteReportBF
{
public:
    TBdoApiWasteReportBF();
    ~TBdoApiWasteReportBF();
    TBdoApiWasteReportBF(const TBdoApiWasteReportBF &) = delete;
    TBdoApiWasteReportBF &operator=(const TBdoApiWasteReportBF &) = delete;

    TBdoRestWasteReport &Rest() { return *m_rest; }

    // ---- the reports
    // The company's reports of the period's year, merged into the local list
    // of the current company and period (MergeReportList). Without the key,
    // or when a page cannot be read, nothing changes and the result says why.
    TActionResult DownloadReportList(const TPeriod &period);
    // Makes the report in BDO: with code 1 it holds its token, number and BDO
    // id (storing it is the caller's); code 0 without the company's key
    // (nothing sent, nothing shown).
    TBdoResponse CreateReportInBdo(TBdoWasteReport &report);
    // The token of a report BDO holds, asked again after a time-out (3 more
    // times); with code 1 the report holds it. Without the key the user is
    // told so and the code is 0; code 5: BDO no longer holds the report.
    TBdoResponse ObtainExistingReportToken(TBdoWasteReport &report);
    // Deletes the report in BDO with its token; a failure is shown.
    bool DeleteReportInBdo(const TBdoWasteReport &report);

    // ---- downloads: `list` gets the records (not stored); a failure is
    // shown ("Wystąpił błąd wyszukiwania danych, proszę spróbować ponownie"),
    // leaves `list` empty and the result not successful.
    // Section I of the report, each record with its report and PKD codes
    // (the codes new to the program stored).
    TActionResult DownloadSectionIDepartments(const TBdoWasteReportPtr &report, TBdoWasteReportDepartmentList &list);
    // Sections XI and XII, each record with its section I record among the
    // report's `departments` (filled by the caller) by the place of
    // business's registry number; a record of a place the list lacks keeps a
    // placeholder holding that number.
    TActionResult DownloadSectionXIDepartments(const TBdoWasteReport &report,
                                               TBdoWasteReportDepartmentSection11List &list);
    TActionResult DownloadSectionXIIDepartments(const TBdoWasteReport &report,
                                                TBdoWasteReportDepartmentSection12List &list);
    // The entries of waste produced outside or in installations of a section
    // XI record; a failure is not shown, only told by the result.
    TActionResult DownloadProducedOutsideEntries(const TBdoWasteReportDepartmentSection11Ptr &record,
                                                 TBdoWasteReportSection11ProducedList &list);
    TActionResult DownloadProducedInsideEntries(const TBdoWasteReportDepartmentSection11Ptr &record,
                                                TBdoWasteReportSection11ProducedList &list);

    // ---- sending: each request is sent once (the flags again after a
    // time-out, 3 more times) and the record or entry stored with its state:
    // 2 when BDO took it, else 3 for a create, 4 for an update or a flag, 5
    // for a delete. Message holds BDO's reason of a failure. A create left
    // without an answer gives 10; the next create of such a record first
    // reads what BDO holds and links the record it made, creating only when
    // there is none, and sends nothing when that cannot be read (collected
    // entries, which BDO does not list, are never sent again from 10).
    TActionResult SendSectionICreate(const TBdoWasteReportDepartmentPtr &record);
    TActionResult SendSectionIUpdate(const TBdoWasteReportDepartmentPtr &record);
    TActionResult SendSectionXIDepartment(const TBdoWasteReportDepartmentSection11Ptr &record);
    TActionResult SendProducedOutsideEntry(const TBdoWasteReportSection11ProducedPtr &entry);
    TActionResult SendProducedInsideEntry(const TBdoWasteReportSection11ProducedPtr &entry);
    TActionResult SendProducedOutsideUpdate(const TBdoWasteReportSection11ProducedPtr &entry);
    TActionResult SendProducedInsideUpdate(const TBdoWasteReportSection11ProducedPtr &entry);
    // Done: the entry is deleted here too.
    TActionResult DeleteProducedOutsideEntry(const TBdoWasteReportSection11ProducedPtr &entry);
    TActionResult SendProducedOutsideFlag(const TBdoWasteReportDepartmentSection11Ptr &record);
    TActionResult SendProducedInsideFlag(const TBdoWasteReportDepartmentSection11Ptr &record);
    TActionResult SendSectionXIIDepartment(const TBdoWasteReportDepartmentSection12Ptr &record);
    TActionResult SendCollectedEntry(const TBdoWasteReportSection12CollectedPtr &entry);

    // What BDO holds of a record whose create went unanswered: `checked`
    // when the lists could be read, `bdoId` of the record BDO made that no
    // local record is linked to (empty: none).
    struct TUnansweredLookup
    {
        bool checked = false;
        QString bdoId;
    };
    TUnansweredLookup FindSectionIOfUnansweredCreate(const TBdoWasteReportDepartment &place);
    TUnansweredLookup FindSectionXIOfUnansweredCreate(const TBdoWasteReportDepartmentSection11 &record);
    TUnansweredLookup FindSectionXIIOfUnansweredCreate(const TBdoWasteReportDepartmentSection12 &record);
    TUnansweredLookup FindProducedOfUnansweredCreate(const TBdoWasteReportSection11Produced &entry);

    // ---- BDO's PKD dictionary: `list` gets the codes found (those new to the
    // program stored); a failure is shown ("Błąd pobierania danych z BDO:"
    // and BDO's reason) and leaves `list` empty.
    TActionResult SearchPkdInBdo(const QString &query, const QString &token, TBdoPkdList &list);

    // ---- helpers
    // A complete list of BDO's reports of the current company and period:
    // a local report BDO no longer lists is deleted, one it lists takes its
    // number, status and submission date, a report new here is stored; each
    // gets entry state 2. A local report never sent (no BDO id) is kept.
    void MergeReportList(const TBdoWasteReportList &downloaded);
    // The BDO id of the report of the current period with this number; empty
    // when no page read shows it.
    QString FindReportIdByNumber(const QString &number);
    // A record's details, asked again after a time-out (5 more times).
    std::unique_ptr<TBdoWasteReportDepartmentResponse> FetchSectionIDepartment(const QString &id, const QString &token);
    std::unique_ptr<TBdoWasteReportSectionXIDepartmentResponse> FetchSectionXIDepartment(const QString &id,
                                                                                         const QString &token);
    std::unique_ptr<TBdoWasteReportSectionXIIDepartmentResponse> FetchSectionXIIDepartment(const QString &id,
                                                                                           const QString &token);
    // Asked again after a time-out (3 more times).
    std::unique_ptr<TBdoPkdListResponse> SearchPkdWithRetry(const QString &query, const QString &token);
    // Each code of the list the cached list (kind 71) lacks is stored and
    // added to it; the list then holds the cached beans, so a code is stored
    // once however often it comes.
    void StoreNewPkds(TBdoPkdList &list);

private:
    std::optional<TBdoCredentials> Credentials() const;

    std::unique_ptr<TBdoRestWasteReport> m_rest;
};

// The program's one annual report facade, made on first use.
TBdoApiWasteReportBF &BdoApiWasteReportBFInstance();
