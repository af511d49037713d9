/*
 * Keeps the local waste reports and their section records in step with BDO: it downloads lists and
 * details, and sends creates, updates, flags and deletions. A download reads the pages and the
 * details of their items, and converts only when everything was read, so a partial read gives no
 * records. A send leaves its outcome in the record's entry_status and stores it. A create that got
 * no answer is marked wresAddUnanswered, and the next attempt first looks for the entry in a new
 * download of its section. Section downloads need the access token that CreateReportInBdo or
 * ObtainExistingReportToken puts into the report.
 */
#include "BdoApiWasteReportBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoCardActions.h"
#include "BdoRestWasteReportUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"
#include "WasteReportBFUnit.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Extra tries of a list page that failed and of a record read that timed
// out; of the token and PKD requests and the flags after a time-out.
constexpr int kWrPageResends = 5;
constexpr int kWrRecordResends = 5;
constexpr int kWrTokenResends = 3;
// Record reads on their way at once during a download.
constexpr int kWrReadsInFlight = 6;
// BDO's largest page.
constexpr int kWrPageSize = 50;

const QString kWrSearchError = QStringLiteral("Wystąpił błąd wyszukiwania danych, proszę spróbować ponownie");
const QString kWrNoCredentials = QStringLiteral("Należy uzupełnić dane dostępowe API dla firmy");

TWasteReportBF &ReportStore()
{
    return *WasteReportBFInstance();
}

// Reads the pages of a list from `firstIndex` on, each asked again while it
// fails (kWrPageResends more times), and hands each to `take`. False when a
// page still fails or `take` refuses it. The next page is the one after the
// page BDO says it answered, up to the number of pages it gives.
template <typename Page>
bool ReadEveryPage(int firstIndex, const std::function<std::unique_ptr<Page>(const TKeoSearchParam &)> &read,
                   const std::function<bool(const Page &)> &take)
{
    TKeoSearchParam paging;
    paging.PageIndex = firstIndex;
    paging.PageSize = kWrPageSize;
    for (;;) {
        std::unique_ptr<Page> page = read(paging);
        // Any error of a page is tried again, not just a time-out, so one page is asked for at
        // most six times.
        for (int again = 0; again < kWrPageResends && page->Error; ++again)
            page = read(paging);
        if (page->Error || !take(*page))
            return false;
        // Taking the larger index keeps the loop moving when BDO's page number is lower than the
        // index asked for. With three pages, index 0 answered as page 1 leads to 2 and then 3; the
        // next would be 4, which is past 3, so the read ends. An empty list with 0 pages ends
        // after its first answer.
        const int next = std::max(paging.PageIndex, page->pageNumber) + 1;
        if (next > page->totalPagesNumber)
            return true;
        paging.PageIndex = next;
    }
}

// The records of a list read in full: every page, then every item's details
// in order with several reads on their way at once. False at the first page
// or record that cannot be read; the reads started ahead are dropped.
template <typename Page, typename Item, typename Record, typename Read, typename Fetch>
bool ReadListedRecords(TBdoRestWasteReport &rest, TWasteReportRecordKind kind, int firstIndex, const QString &token,
                       const Read &read, QString Item::*id, const Fetch &fetch,
                       std::vector<std::shared_ptr<Record>> &records)
{
    // The destructor runs on every way out, also when an exception leaves the read, so
    // DropStartedAhead is called for a finished list and an abandoned one alike.
    struct TDropAhead
    {
        TBdoRestWasteReport &rest;
        ~TDropAhead() { rest.DropStartedAhead(); }
    } dropAtEnd{rest};
    return ReadEveryPage<Page>(firstIndex, read, [&](const Page &page) {
        const size_t count = page.Items.size();
        size_t started = 0;
        for (size_t at = 0; at < count; ++at) {
            // `started` is the next item to start ahead and never goes back within a page, so no
            // item is started twice. With 10 items and 6 reads at once, item 0 starts items 1 to 5
            // ahead, item 1 starts only item 6, and from item 5 on there is nothing left to start.
            // The item at `at` itself is left to `fetch`.
            for (started = std::max(started, at + 1); started < count && started < at + kWrReadsInFlight; ++started)
                rest.StartRecordAhead(kind, (*page.Items[started]).*id, token);
            // Details are taken strictly by index, so `records` keeps the order of BDO's list
            // whichever read ends first. A null record ends the whole list, not just this item.
            std::shared_ptr<Record> record = fetch((*page.Items[at]).*id);
            if (!record)
                return false;
            records.push_back(std::move(record));
        }
        return true;
    });
}

TActionResult WrSucceeded()
{
    TActionResult result;
    result.Success = true;
    return result;
}

TActionResult WrFailed(const QString &message)
{
    TActionResult result;
    result.Message = message;
    return result;
}

// A section download that failed: told to the user, nothing given.
template <typename List> TActionResult SectionDownloadFailed(List &list, const QString &reason)
{
    list.clear();
    // An empty reason means a page or record could not be read and adds no log line here; a
    // conversion error brings its text. The user sees the same general message in both cases.
    if (!reason.isEmpty())
        AppendBdoLogLine(QStringLiteral("Error:") + reason);
    MainServices().ShowInfo(kWrSearchError);
    return WrFailed(kWrSearchError);
}

// The report's own section I record for a record downloaded with a
// placeholder naming the place of business's registry number.
TBdoWasteReportDepartmentPtr ReportPlaceByRegistryNumber(const TBdoWasteReport &report,
                                                         const TBdoWasteReportDepartmentPtr &placeholder)
{
    if (!placeholder)
        return placeholder;
    // The placeholder's bdo_id holds a registry number, so it is compared with the department's
    // bdo_number and not with the place's own bdo_id. The report's departments must be loaded
    // before this is called; without a match the placeholder stays, and PlaceNumberOf can still
    // read the number from it.
    for (const TBdoWasteReportDepartmentPtr &place : report.departments)
        if (place && place->department && place->department->bdo_number == placeholder->bdo_id)
            return place;
    return placeholder;
}

// A send's outcome stored with the record: state 2 when BDO took it, else
// `failedState`; the result carries BDO's reason.
template <typename Bean>
TActionResult StoreSent(const std::shared_ptr<Bean> &bean, const TBdoResponse &response, int failedState,
                        void (TWasteReportBF::*store)(const std::shared_ptr<Bean> &))
{
    // The state is set before the store, and a failure is stored just like a success, so the
    // record keeps the mark of its last send. `store` is the method of the report store that saves
    // this kind of bean.
    const bool done = response.Status == bsDone;
    bean->entry_status = done ? wresInBdo : failedState;
    (ReportStore().*store)(bean);
    return done ? WrSucceeded() : WrFailed(response.Message);
}

const QString kWrUnanswered =
    QStringLiteral("Połączenie z BDO zostało przerwane po wysłaniu wpisu - BDO mogło go przyjąć. Przed ponownym "
                   "wysłaniem program sprawdzi, czy wpis jest w BDO.");
const QString kWrUnansweredNotChecked = QStringLiteral(
    "Nie udało się sprawdzić, czy BDO dodało wpis wysłany wcześniej bez odpowiedzi; wpis nie został wysłany ponownie.");
const QString kWrUnansweredNotListed =
    QStringLiteral("BDO nie udostępnia listy tych wpisów, więc nie można sprawdzić, czy dodało wpis wysłany wcześniej "
                   "bez odpowiedzi; wpis nie został wysłany ponownie. Sprawdź go w BDO.");

// A create sent once: a record whose earlier create went unanswered is
// looked for in BDO first (`find`; none given: it cannot be) and linked when
// BDO made it; a create that goes unanswered gives state 10.
template <typename Bean>
TActionResult
CreateOnce(const std::shared_ptr<Bean> &bean, const std::function<TBdoApiWasteReportBF::TUnansweredLookup()> &find,
           const std::function<TBdoResponse()> &create, void (TWasteReportBF::*store)(const std::shared_ptr<Bean> &))
{
    // Only a record left without an answer and still without a BDO id needs the look-up. A record
    // in another state, such as wresAddError after a refusal, goes straight to the create.
    if (bean->entry_status == wresAddUnanswered && bean->bdo_id.isEmpty()) {
        if (!find)
            return WrFailed(kWrUnansweredNotListed);
        // The look-up has three outcomes. Not checked stops the send, because a second create
        // could double the entry in BDO; an id found links the record without sending; checked
        // with an empty id means BDO holds no unlinked match, so the create goes ahead.
        const TBdoApiWasteReportBF::TUnansweredLookup found = find();
        if (!found.checked)
            return WrFailed(kWrUnansweredNotChecked);
        if (!found.bdoId.isEmpty()) {
            AppendBdoLogLine(QStringLiteral("WASTE REPORT CREATE FOUND IN BDO: ") + found.bdoId);
            bean->bdo_id = found.bdoId;
            bean->entry_status = wresInBdo;
            (ReportStore().*store)(bean);
            return WrSucceeded();
        }
    }
    const TBdoResponse response = create();
    // Only a failure flagged as Unanswered leaves it open whether BDO took the entry, so only that
    // one gets wresAddUnanswered. An answered refusal falls through to StoreSent and becomes
    // wresAddError.
    if (response.Status != bsDone && response.Unanswered) {
        bean->entry_status = wresAddUnanswered;
        (ReportStore().*store)(bean);
        return WrFailed(kWrUnanswered);
    }
    return StoreSent(bean, response, wresAddError, store);
}

// The registry number of a section's record's place of business: its
// section I record's, or the placeholder's of a downloaded record.
QString PlaceNumberOf(const TBdoWasteReportDepartmentPtr &place)
{
    if (!place)
        return {};
    return place->department ? QString(place->department->bdo_number) : place->bdo_id;
}

// A local record without a BDO id is linked to nothing and adds nothing to the set; the record
// being looked for is itself one of these.
template <typename Bean> QSet<QString> LinkedBdoIds(const std::vector<std::shared_ptr<Bean>> &beans)
{
    QSet<QString> ids;
    for (const auto &bean : beans)
        if (!bean->bdo_id.isEmpty())
            ids.insert(bean->bdo_id);
    return ids;
}

// The first record BDO holds that `same` pairs with the record and no local
// record is linked to.
template <typename Bean, typename Same>
QString UnlinkedMatch(const std::vector<std::shared_ptr<Bean>> &inBdo, const QSet<QString> &linked, const Same &same)
{
    // Leaving out linked ids keeps equal entries apart. Say BDO holds ids 7 and 9 with the same
    // content and a local entry is linked to 7: the unanswered one then gets 9, and two local
    // records never share an id through this look-up.
    for (const auto &fromBdo : inBdo)
        if (!fromBdo->bdo_id.isEmpty() && !linked.contains(fromBdo->bdo_id) && same(*fromBdo))
            return fromBdo->bdo_id;
    return {};
}

// The same code for BDO: its code id where both have one.
bool SameBdoWasteCode(const TWasteCodePtr &a, const TWasteCodePtr &b)
{
    // Two codes with different local ids count as equal when they carry the same BDO id. An id of
    // 0 counts as none, and the local ids then decide.
    if (a && b && a->bdo_id != 0 && b->bdo_id != 0)
        return a->bdo_id == b->bdo_id;
    return IdOf(a) == IdOf(b);
}

// A flag sent again after a time-out.
TBdoResponse SendFlagWithRetry(const std::function<TBdoResponse()> &send)
{
    // At most four sends, and only a time-out is repeated. Creates must not take this way, since
    // repeating one could add a second entry in BDO.
    TBdoResponse response = send();
    for (int again = 0; again < kWrTokenResends && response.Status == bsTimeOut; ++again)
        response = send();
    return response;
}

} // namespace

TBdoApiWasteReportBF::TBdoApiWasteReportBF() : m_rest(std::make_unique<TBdoRestWasteReport>()) {}

TBdoApiWasteReportBF::~TBdoApiWasteReportBF() = default;

TBdoApiWasteReportBF &BdoApiWasteReportBFInstance()
{
    static TBdoApiWasteReportBF instance;
    return instance;
}

std::optional<TBdoCredentials> TBdoApiWasteReportBF::Credentials() const
{
    // The current company is read at each call, so the credentials follow a change of company.
    // Callers must test the optional before they use it.
    return BdoAuthBFInstance().FindUserCredentials(IdOf(WorkingContext().CurrentCompany));
}

// ================================================================ the reports

TActionResult TBdoApiWasteReportBF::DownloadReportList(const TPeriod &period)
{
    // The steps run from checks to reading to conversion, and only then to the merge, because the
    // merge deletes local reports. Each early return therefore leaves the stored reports as they
    // were.
    const std::optional<TBdoCredentials> key = Credentials();
    if (!key)
        return WrFailed(kWrNoCredentials);
    // The merge compares with the local reports of the current year: those
    // of another year would all be taken for deleted in BDO.
    if (period.Id != IdOf(WorkingContext().CurrentPeriod))
        return WrFailed(QStringLiteral("Listę sprawozdań można pobrać tylko dla bieżącego roku."));
    TBdoRateLimitRun run;
    std::vector<std::shared_ptr<TBdoWasteReportDTO>> items;
    // BDO's first page of reports is asked for with index 0.
    const bool whole = ReadEveryPage<TBdoWasteReportSearchDTO>(
        0,
        [&](const TKeoSearchParam &paging) {
            // GetReportList takes only the page index, so the page size set by ReadEveryPage has
            // no effect on this list.
            return m_rest->GetReportList(key->client_id, key->client_secret, period, paging.PageIndex);
        },
        [&](const TBdoWasteReportSearchDTO &page) {
            items.insert(items.end(), page.Items.begin(), page.Items.end());
            return true;
        });
    // A list read in part would delete the reports it lacks.
    if (!whole)
        return WrFailed(kWrSearchError);
    TAddressList offices;
    ConnectedDao().GetAddressList(offices);
    TBdoWasteReportList downloaded;
    // All items are converted before the first is merged. If one that failed were merely skipped,
    // the merge would find its id missing from the download and delete the local report.
    try {
        for (const auto &item : items)
            downloaded.push_back(BdoWasteReportFromDto(*item, offices));
    } catch (const EConvertError &error) {
        AppendBdoLogLine(QStringLiteral("Error:") + error.Message());
        return WrFailed(kWrSearchError);
    }
    MergeReportList(downloaded);
    return WrSucceeded();
}

void TBdoApiWasteReportBF::MergeReportList(const TBdoWasteReportList &downloaded)
{
    TBdoWasteReportList local;
    ReportStore().ListReports(local);
    const auto listed = [&](const QString &bdoId) {
        return std::any_of(downloaded.begin(), downloaded.end(),
                           [&](const TBdoWasteReportPtr &report) { return report->bdo_id == bdoId; });
    };
    // A report never sent has no BDO id yet: BDO cannot list it.
    for (const TBdoWasteReportPtr &report : local)
        if (!report->bdo_id.isEmpty() && !listed(report->bdo_id))
            ReportStore().DeleteReport(*report);
    // `local` still holds the reports deleted above, but none of them can match here: they were
    // deleted because their id is not in `downloaded`.
    for (const TBdoWasteReportPtr &fromBdo : downloaded) {
        const auto match = std::find_if(local.begin(), local.end(), [&](const TBdoWasteReportPtr &report) {
            return !report->bdo_id.isEmpty() && report->bdo_id == fromBdo->bdo_id;
        });
        if (match != local.end()) {
            // Only the number, status and submit date are taken over and the state is set. The
            // other fields of the local report, its access token among them, keep their values,
            // which is why the local object is stored and not the downloaded one.
            TBdoWasteReport &report = **match;
            report.entry_status = wresInBdo;
            report.number = fromBdo->number;
            report.status = fromBdo->status;
            report.submit_date = fromBdo->submit_date;
            ReportStore().StoreReport(*match);
            continue;
        }
        // A report of a year the program has no period for could never be
        // listed, and would be stored again at every download.
        if (!fromBdo->period) {
            AppendBdoLogLine(QStringLiteral("WASTE REPORT WITHOUT PERIOD: ") + fromBdo->bdo_id);
            continue;
        }
        fromBdo->entry_status = wresInBdo;
        ReportStore().StoreReport(fromBdo);
    }
}

QString TBdoApiWasteReportBF::FindReportIdByNumber(const QString &number)
{
    // An empty result covers missing credentials, no current period, an empty number, a failed
    // page and a number BDO does not list; the caller cannot tell them apart.
    const std::optional<TBdoCredentials> key = Credentials();
    // The list is asked for the current period only, so the number of a report of another year is
    // not found.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    if (!key || !period || number.isEmpty())
        return {};
    TKeoSearchParam paging;
    paging.PageIndex = 0;
    // Sent once per page: the report is there already, a failed look-up
    // leaves only its BDO id to the next list download.
    for (;;) {
        const auto page = m_rest->GetReportList(key->client_id, key->client_secret, *period, paging.PageIndex);
        if (page->Error)
            return {};
        for (const auto &item : page->Items)
            if (item->businessId == number)
                return item->reportId;
        // The same step as in ReadEveryPage, which is not used for this look-up because it would
        // ask for a failed page again.
        const int next = std::max(paging.PageIndex, page->pageNumber) + 1;
        if (next > page->totalPagesNumber)
            return {};
        paging.PageIndex = next;
    }
}

TBdoResponse TBdoApiWasteReportBF::CreateReportInBdo(TBdoWasteReport &report)
{
    // Works in three steps: the request for a new token makes the report in BDO, the token gives
    // its number, and the number gives its BDO id. Only the first step decides the result, since
    // after it the report exists even when its number or id could not be read.
    const std::optional<TBdoCredentials> key = Credentials();
    if (!key)
        return {};
    // Never sent again: a lost reply would leave a second report in BDO.
    const TBdoResponse token = *m_rest->GenerateNewReportToken(report, key->client_id, key->client_secret);
    if (token.Status != bsDone)
        return token;
    report.report_access_token = token.Value;
    const TBdoResponse header = m_rest->GetReportBusinessId(token.Value);
    // A failed read of the number is told to the user but does not turn the create into a failure.
    // The report then keeps the number it had, and if that is empty, the look-up below returns an
    // empty id without a request.
    if (header.Status == bsDone)
        report.number = header.Value;
    else
        MainServices().ShowInfo(header.Message);
    report.bdo_id = FindReportIdByNumber(report.number);
    return token;
}

TBdoResponse TBdoApiWasteReportBF::ObtainExistingReportToken(TBdoWasteReport &report)
{
    const std::optional<TBdoCredentials> key = Credentials();
    if (!key) {
        MainServices().ShowInfo(kWrNoCredentials);
        return {};
    }
    // A token for a report that already exists adds nothing to BDO, so this request may be
    // repeated after a time-out, unlike the one in CreateReportInBdo.
    const auto response = ResendBdoRead<TBdoTokenResponse>(kWrTokenResends, [&] {
        return m_rest->GenerateExistingReportToken(key->client_id, key->client_secret, report.bdo_id);
    });
    // The token is put into the report object only; nothing is stored here. After a failure the
    // previous token stays.
    if (response->Status == bsDone)
        report.report_access_token = response->Value;
    return *response;
}

bool TBdoApiWasteReportBF::DeleteReportInBdo(const TBdoWasteReport &report)
{
    // The report must already carry its access token. Only BDO's copy is deleted, so removing the
    // local report is up to the caller, and on false the user has already seen the reason.
    const TBdoResponse response = m_rest->DeleteReport(report.report_access_token);
    if (response.Status == bsDone)
        return true;
    MainServices().ShowInfo(response.Message);
    return false;
}

// ================================================================ downloads

std::unique_ptr<TBdoWasteReportDepartmentResponse> TBdoApiWasteReportBF::FetchSectionIDepartment(const QString &id,
                                                                                                 const QString &token)
{
    return ResendBdoRead<TBdoWasteReportDepartmentResponse>(kWrRecordResends,
                                                            [&] { return m_rest->GetAssignedEup(id, token); });
}

std::unique_ptr<TBdoWasteReportSectionXIDepartmentResponse>
TBdoApiWasteReportBF::FetchSectionXIDepartment(const QString &id, const QString &token)
{
    return ResendBdoRead<TBdoWasteReportSectionXIDepartmentResponse>(
        kWrRecordResends, [&] { return m_rest->GetSectionXIDepartment(id, token); });
}

std::unique_ptr<TBdoWasteReportSectionXIIDepartmentResponse>
TBdoApiWasteReportBF::FetchSectionXIIDepartment(const QString &id, const QString &token)
{
    return ResendBdoRead<TBdoWasteReportSectionXIIDepartmentResponse>(
        kWrRecordResends, [&] { return m_rest->GetSectionXIIDepartment(id, token); });
}

namespace {

// The record of a done read; nothing for a failed one.
template <typename Response> auto ReadRecord(const std::unique_ptr<Response> &response) -> decltype(response->Record)
{
    // The null is what makes ReadListedRecords stop, so a single record that still fails after its
    // resends fails the whole section.
    return response->Status == bsDone ? response->Record : nullptr;
}

// A section of the report read whole (every page from the first, every
// record) and converted into `beans`; a failure is told and gives nothing.
template <typename Page, typename Item, typename Record, typename Bean, typename Fetch>
TActionResult DownloadSection(TBdoRestWasteReport &rest, TWasteReportRecordKind kind, const QString &token,
                              std::unique_ptr<Page> (TBdoRestWasteReport::*list)(const TKeoSearchParam &,
                                                                                 const QString &),
                              QString Item::*id, const Fetch &fetch, std::shared_ptr<Bean> (*convert)(const Record &),
                              std::vector<std::shared_ptr<Bean>> &beans)
{
    // `list` reads a page, `id` names the item field that holds the record's id, `fetch` reads one
    // record and `convert` makes the local bean. The caller's list is emptied first, so old
    // records never mix with new ones.
    beans.clear();
    TBdoRateLimitRun run;
    std::vector<std::shared_ptr<Record>> records;
    // Section lists are read from index 1, while the report list and the entries of waste produced
    // are read from index 0.
    if (!ReadListedRecords<Page>(
            rest, kind, 1, token, [&](const TKeoSearchParam &paging) { return (rest.*list)(paging, token); }, id, fetch,
            records))
        return SectionDownloadFailed(beans, {});
    // A record that does not convert also drops the beans made before it, as SectionDownloadFailed
    // clears the list. A caller thus gets the whole section or an empty list.
    try {
        for (const auto &record : records)
            beans.push_back(convert(*record));
    } catch (const EConvertError &error) {
        return SectionDownloadFailed(beans, error.Message());
    }
    return WrSucceeded();
}

} // namespace

TActionResult TBdoApiWasteReportBF::DownloadSectionIDepartments(const TBdoWasteReportPtr &report,
                                                                TBdoWasteReportDepartmentList &list)
{
    const QString token = report->report_access_token;
    const TActionResult result = DownloadSection(
        *m_rest, TWasteReportRecordKind::SectionI, token, &TBdoRestWasteReport::ListAssignedEups,
        &TBdoWasteReportDepartmentShortDTO::woSection1T1AssignedEupId,
        [&](const QString &id) { return ReadRecord(FetchSectionIDepartment(id, token)); },
        BdoWasteReportDepartmentFromDto, list);
    // After a failure the list is empty and the loop does nothing. StoreNewPkds may replace
    // pointers in the place's pkds with those of the shared dictionary. The link to the report is
    // weak, so a place does not keep its report alive; setting it is why this method takes the
    // shared pointer where the other sections take a reference.
    for (const TBdoWasteReportDepartmentPtr &place : list) {
        StoreNewPkds(place->pkds);
        place->report = report;
    }
    return result;
}

TActionResult TBdoApiWasteReportBF::DownloadSectionXIDepartments(const TBdoWasteReport &report,
                                                                 TBdoWasteReportDepartmentSection11List &list)
{
    const QString token = report.report_access_token;
    const TActionResult result = DownloadSection(
        *m_rest, TWasteReportRecordKind::SectionXI, token, &TBdoRestWasteReport::ListSectionXIDepartments,
        &TBdoWasteReportSectionXIDepartmentShortDTO::woSection11T1ProducedWasteInformationId,
        [&](const QString &id) { return ReadRecord(FetchSectionXIDepartment(id, token)); },
        BdoWasteReportSectionXIDepartmentFromDto, list);
    for (const TBdoWasteReportDepartmentSection11Ptr &record : list)
        record->report_department = ReportPlaceByRegistryNumber(report, record->report_department);
    return result;
}

TActionResult TBdoApiWasteReportBF::DownloadSectionXIIDepartments(const TBdoWasteReport &report,
                                                                  TBdoWasteReportDepartmentSection12List &list)
{
    const QString token = report.report_access_token;
    const TActionResult result = DownloadSection(
        *m_rest, TWasteReportRecordKind::SectionXII, token, &TBdoRestWasteReport::ListSectionXIIDepartments,
        &TBdoWasteReportSectionXIIDepartmentShortDTO::woSection12T1CollectedWasteGeneralInformationId,
        [&](const QString &id) { return ReadRecord(FetchSectionXIIDepartment(id, token)); },
        BdoWasteReportSectionXIIDepartmentFromDto, list);
    // The same exchange as in section XI: a record whose place is not among the report's
    // departments keeps its placeholder.
    for (const TBdoWasteReportDepartmentSection12Ptr &record : list)
        record->report_department = ReportPlaceByRegistryNumber(report, record->report_department);
    return result;
}

namespace {

// An entry of waste produced, read again while its read fails (5 more
// times); nothing when it still does.
template <typename Dto> std::shared_ptr<Dto> FetchProducedEntry(const std::function<std::shared_ptr<Dto>()> &read)
{
    // `read` must give an object even when it fails, with Error set, because Error is read
    // unchecked. The null returned after six failed reads ends the download of the whole list.
    std::shared_ptr<Dto> entry = read();
    for (int again = 0; again < kWrRecordResends && entry->Error; ++again)
        entry = read();
    return entry->Error ? nullptr : entry;
}

// The entries of a section XI record of one kind: every page (BDO's first
// asked for with index 0) and every entry, converted.
template <typename Page, typename Item, typename Dto>
TActionResult DownloadProduced(
    TBdoRestWasteReport &rest, TWasteReportRecordKind kind, const TBdoWasteReportDepartmentSection11Ptr &record,
    std::unique_ptr<Page> (TBdoRestWasteReport::*list)(const TKeoSearchParam &,
                                                       const TBdoWasteReportDepartmentSection11 &),
    QString Item::*id, std::shared_ptr<Dto> (TBdoRestWasteReport::*get)(const QString &, const QString &),
    TBdoWasteReportSection11ProducedPtr (*convert)(const Dto &), TBdoWasteReportSection11ProducedList &entries)
{
    // Unlike in DownloadSection, a failure is only returned and not shown to the user here, so
    // telling it is left to the caller.
    entries.clear();
    const QString token = TBdoRestWasteReport::TokenOf(*record);
    TBdoRateLimitRun run;
    std::vector<std::shared_ptr<Dto>> details;
    // The list is asked for by the section XI record, and the details by entry id and token. The
    // start index is 0 for this list.
    if (!ReadListedRecords<Page>(
            rest, kind, 0, token, [&](const TKeoSearchParam &paging) { return (rest.*list)(paging, *record); }, id,
            [&](const QString &entryId) {
                return FetchProducedEntry<Dto>([&] { return (rest.*get)(entryId, token); });
            },
            details))
        return WrFailed(kWrSearchError);
    try {
        for (const auto &detail : details) {
            TBdoWasteReportSection11ProducedPtr entry = convert(*detail);
            // The conversion sees only the entry's details, so the link to the record it was
            // listed under has to be set here.
            entry->section_xi_department = record;
            entries.push_back(entry);
        }
    } catch (const EConvertError &error) {
        // Entries converted before the failing one are dropped, so a failed result comes with an
        // empty list.
        entries.clear();
        AppendBdoLogLine(QStringLiteral("Error:") + error.Message());
        return WrFailed(kWrSearchError);
    }
    return WrSucceeded();
}

} // namespace

TActionResult TBdoApiWasteReportBF::DownloadProducedOutsideEntries(const TBdoWasteReportDepartmentSection11Ptr &record,
                                                                   TBdoWasteReportSection11ProducedList &list)
{
    SLOWDOWN_PROBE("DownloadProducedOutsideEntries");
    // The compiler checks that the DTO types of the list, the id field, the read and the
    // conversion fit each other, but not the record kind: that one has to be matched by hand when
    // this call is copied or changed.
    return DownloadProduced(
        *m_rest, TWasteReportRecordKind::ProducedOutside, record, &TBdoRestWasteReport::ListProducedOutsideEntries,
        &TBdoWasteReportSectionXIProducedOutShortDTO::woSection11T1WasteProducedOutsideInstallationId,
        &TBdoRestWasteReport::GetProducedOutsideEntry, BdoWasteReportProducedOutsideFromDto, list);
}

TActionResult TBdoApiWasteReportBF::DownloadProducedInsideEntries(const TBdoWasteReportDepartmentSection11Ptr &record,
                                                                  TBdoWasteReportSection11ProducedList &list)
{
    SLOWDOWN_PROBE("DownloadProducedInsideEntries");
    // Entries produced inside come from a list and DTOs of their own but end as the same bean type
    // as those produced outside.
    return DownloadProduced(*m_rest, TWasteReportRecordKind::ProducedInside, record,
                            &TBdoRestWasteReport::ListProducedInsideEntries,
                            &TBdoWasteReportSectionXIProducedInShortDTO::woSection11T1WasteProducedInInstallationId,
                            &TBdoRestWasteReport::GetProducedInsideEntry, BdoWasteReportProducedInsideFromDto, list);
}

// ================================================================ sending

TActionResult TBdoApiWasteReportBF::SendSectionICreate(const TBdoWasteReportDepartmentPtr &record)
{
    return CreateOnce<TBdoWasteReportDepartment>(
        record, [&] { return FindSectionIOfUnansweredCreate(*record); },
        [&] { return m_rest->CreateAssignedEup(*record); }, &TWasteReportBF::StoreReportDepartment);
}

TActionResult TBdoApiWasteReportBF::SendSectionIUpdate(const TBdoWasteReportDepartmentPtr &record)
{
    // An update does not go through CreateOnce, as the record already exists in BDO and nothing
    // has to be looked for. StoreSent judges by the status alone, so an update without an answer
    // ends as wresUpdateError, just like a refused one.
    return StoreSent(record, m_rest->UpdateAssignedEup(*record), wresUpdateError,
                     &TWasteReportBF::StoreReportDepartment);
}

TActionResult TBdoApiWasteReportBF::SendSectionXIDepartment(const TBdoWasteReportDepartmentSection11Ptr &record)
{
    return CreateOnce<TBdoWasteReportDepartmentSection11>(
        record, [&] { return FindSectionXIOfUnansweredCreate(*record); },
        [&] { return m_rest->CreateSectionXIDepartment(*record); }, &TWasteReportBF::StoreSectionXIDepartment);
}

TActionResult TBdoApiWasteReportBF::SendProducedOutsideEntry(const TBdoWasteReportSection11ProducedPtr &entry)
{
    // The look-up picks its list by the entry's produced_type and not by the method called. An
    // entry sent here must therefore not have type 1, and one given to SendProducedInsideEntry
    // must have it; otherwise the wrong list would be searched and the entry could be sent twice.
    return CreateOnce<TBdoWasteReportSection11Produced>(
        entry, [&] { return FindProducedOfUnansweredCreate(*entry); },
        [&] { return m_rest->CreateProducedOutsideEntry(*entry); }, &TWasteReportBF::StoreSectionXIProduced);
}

TActionResult TBdoApiWasteReportBF::SendProducedInsideEntry(const TBdoWasteReportSection11ProducedPtr &entry)
{
    return CreateOnce<TBdoWasteReportSection11Produced>(
        entry, [&] { return FindProducedOfUnansweredCreate(*entry); },
        [&] { return m_rest->CreateProducedInsideEntry(*entry); }, &TWasteReportBF::StoreSectionXIProduced);
}

TActionResult TBdoApiWasteReportBF::SendProducedOutsideUpdate(const TBdoWasteReportSection11ProducedPtr &entry)
{
    return StoreSent(entry, m_rest->UpdateProducedOutsideEntry(*entry), wresUpdateError,
                     &TWasteReportBF::StoreSectionXIProduced);
}

TActionResult TBdoApiWasteReportBF::SendProducedInsideUpdate(const TBdoWasteReportSection11ProducedPtr &entry)
{
    return StoreSent(entry, m_rest->UpdateProducedInsideEntry(*entry), wresUpdateError,
                     &TWasteReportBF::StoreSectionXIProduced);
}

TActionResult TBdoApiWasteReportBF::DeleteProducedOutsideEntry(const TBdoWasteReportSection11ProducedPtr &entry)
{
    // BDO goes first: the local entry is deleted only after BDO confirmed, and otherwise stays,
    // marked wresDeleteError. Deleting it locally first would lose the link to an entry BDO still
    // holds.
    const TBdoResponse response = m_rest->DeleteProducedOutsideEntry(*entry);
    if (response.Status != bsDone)
        return StoreSent(entry, response, wresDeleteError, &TWasteReportBF::StoreSectionXIProduced);
    entry->entry_status = wresInBdo;
    ReportStore().DeleteSectionXIProduced(*entry);
    return WrSucceeded();
}

TActionResult TBdoApiWasteReportBF::SendProducedOutsideFlag(const TBdoWasteReportDepartmentSection11Ptr &record)
{
    // The flag has no state of its own. Its outcome goes into the entry_status of the section XI
    // record, so a flag that fails marks the whole record with wresUpdateError.
    return StoreSent(record, SendFlagWithRetry([&] { return m_rest->SetProducedOutsideFlag(*record); }),
                     wresUpdateError, &TWasteReportBF::StoreSectionXIDepartment);
}

TActionResult TBdoApiWasteReportBF::SendProducedInsideFlag(const TBdoWasteReportDepartmentSection11Ptr &record)
{
    // Both flags write the same entry_status, so the last one sent decides: a flag that succeeds
    // sets wresInBdo even over an error left by the other.
    return StoreSent(record, SendFlagWithRetry([&] { return m_rest->SetProducedInsideFlag(*record); }), wresUpdateError,
                     &TWasteReportBF::StoreSectionXIDepartment);
}

TActionResult TBdoApiWasteReportBF::SendSectionXIIDepartment(const TBdoWasteReportDepartmentSection12Ptr &record)
{
    return CreateOnce<TBdoWasteReportDepartmentSection12>(
        record, [&] { return FindSectionXIIOfUnansweredCreate(*record); },
        [&] { return m_rest->CreateSectionXIIDepartment(*record); }, &TWasteReportBF::StoreSectionXIIDepartment);
}

TActionResult TBdoApiWasteReportBF::SendCollectedEntry(const TBdoWasteReportSection12CollectedPtr &entry)
{
    // BDO lists no collected entries: one sent without an answer is not sent again.
    return CreateOnce<TBdoWasteReportSection12Collected>(
        entry, nullptr, [&] { return m_rest->CreateCollectedWasteEntry(*entry); },
        &TWasteReportBF::StoreSectionXIICollected);
}

// ---------------------------------------------------------------- unanswered creates

TBdoApiWasteReportBF::TUnansweredLookup
TBdoApiWasteReportBF::FindSectionIOfUnansweredCreate(const TBdoWasteReportDepartment &place)
{
    // Without a live report there is nothing to download from. That case and a failed download
    // both give an unchecked result, on which CreateOnce does not send; after a failed download
    // the user has also seen the general search error.
    const TBdoWasteReportPtr report = place.report.lock();
    TBdoWasteReportDepartmentList inBdo, local;
    if (!report || !DownloadSectionIDepartments(report, inBdo).Success)
        return {};
    // The ids already linked are taken from the store and not from the records held in memory by
    // the caller.
    ReportStore().ListReportDepartments(report, local);
    // Places are paired by the local id of their department. A downloaded record whose department
    // is not set is passed over, so it is never taken for this one.
    return {true, UnlinkedMatch(inBdo, LinkedBdoIds(local), [&](const TBdoWasteReportDepartment &fromBdo) {
                return fromBdo.department && IdOf(fromBdo.department) == IdOf(place.department);
            })};
}

TBdoApiWasteReportBF::TUnansweredLookup
TBdoApiWasteReportBF::FindSectionXIOfUnansweredCreate(const TBdoWasteReportDepartmentSection11 &record)
{
    const TBdoWasteReportPtr report = record.report_department ? record.report_department->report.lock() : nullptr;
    TBdoWasteReportDepartmentSection11List inBdo, local;
    if (!report || !DownloadSectionXIDepartments(*report, inBdo).Success)
        return {};
    ReportStore().ListSectionXIDepartments(*report, local);
    const QString number = PlaceNumberOf(record.report_department);
    // The registry number alone would not tell apart two records of one place in different
    // communes, so both must agree. An empty number matches nothing; otherwise two records without
    // a known place would count as the same.
    return {true, UnlinkedMatch(inBdo, LinkedBdoIds(local), [&](const TBdoWasteReportDepartmentSection11 &fromBdo) {
                return !number.isEmpty() && PlaceNumberOf(fromBdo.report_department) == number &&
                       IdOf(fromBdo.commune) == IdOf(record.commune);
            })};
}

TBdoApiWasteReportBF::TUnansweredLookup
TBdoApiWasteReportBF::FindSectionXIIOfUnansweredCreate(const TBdoWasteReportDepartmentSection12 &record)
{
    const TBdoWasteReportPtr report = record.report_department ? record.report_department->report.lock() : nullptr;
    TBdoWasteReportDepartmentSection12List inBdo, local;
    if (!report || !DownloadSectionXIIDepartments(*report, inBdo).Success)
        return {};
    ReportStore().ListSectionXIIDepartments(*report, local);
    const QString number = PlaceNumberOf(record.report_department);
    // Section XII records are paired by the place's registry number alone, without the commune
    // that section XI adds. An empty number again matches nothing.
    return {true, UnlinkedMatch(inBdo, LinkedBdoIds(local), [&](const TBdoWasteReportDepartmentSection12 &fromBdo) {
                return !number.isEmpty() && PlaceNumberOf(fromBdo.report_department) == number;
            })};
}

TBdoApiWasteReportBF::TUnansweredLookup
TBdoApiWasteReportBF::FindProducedOfUnansweredCreate(const TBdoWasteReportSection11Produced &entry)
{
    const TBdoWasteReportDepartmentSection11Ptr &record = entry.section_xi_department;
    // BDO lists these entries under their section XI record, so while that record has no BDO id of
    // its own the check cannot be made and the entry is not sent again.
    if (!record || record->bdo_id.isEmpty())
        return {};
    TBdoWasteReportSection11ProducedList inBdo, local;
    // Type 1 means produced inside; any other value takes the list of waste produced outside.
    const bool inside = entry.produced_type == 1;
    if (!(inside ? DownloadProducedInsideEntries(record, inBdo) : DownloadProducedOutsideEntries(record, inBdo))
             .Success)
        return {};
    ReportStore().ListSectionXIProduced(record, local);
    // The tolerance is half of the fourth decimal. A local mass of 1.23456 kept by BDO as 1.2346
    // differs by 0.00004 and matches, while 1.2345 against 1.2346 differs by 0.0001 and does not.
    // The code, the mass and the dry mass must all agree.
    return {true, UnlinkedMatch(inBdo, LinkedBdoIds(local), [&](const TBdoWasteReportSection11Produced &fromBdo) {
                // Every entry goes as other waste, whatever its local stream;
                // BDO keeps masses to 4 decimals.
                return SameBdoWasteCode(fromBdo.wastecode, entry.wastecode) &&
                       std::abs(fromBdo.mass - entry.mass) < 0.00005 &&
                       std::abs(fromBdo.dry_mass - entry.dry_mass) < 0.00005;
            })};
}

// ================================================================ PKD codes

std::unique_ptr<TBdoPkdListResponse> TBdoApiWasteReportBF::SearchPkdWithRetry(const QString &query,
                                                                              const QString &token)
{
    return ResendBdoRead<TBdoPkdListResponse>(kWrTokenResends, [&] { return m_rest->SearchPkd(query, token); });
}

TActionResult TBdoApiWasteReportBF::SearchPkdInBdo(const QString &query, const QString &token, TBdoPkdList &list)
{
    list.clear();
    const auto response = SearchPkdWithRetry(query, token);
    if (response->Status != bsDone) {
        const QString message = BdoFetchErrorText(*response);
        MainServices().ShowInfo(message);
        return WrFailed(message);
    }
    for (const auto &item : response->Items)
        list.push_back(BdoPkdFromDto(*item));
    // Called once the list is full, because it may exchange items for the ones already in the
    // dictionary; the caller then holds the shared objects.
    StoreNewPkds(list);
    return WrSucceeded();
}

void TBdoApiWasteReportBF::StoreNewPkds(TBdoPkdList &list)
{
    // This is a reference to the shared list, not a copy. It is used again after the reload, so
    // the code counts on ReloadCachedList refilling that same list in place.
    TBdoPkdList &cached = CachedList<TBdoPkd>(clkBdoPkds);
    // A null code or one without an id counts as known, since no reload could ever find it and it
    // would only cause one for nothing.
    const auto known = [&](const TBdoPkdPtr &pkd) { return !pkd || pkd->Id <= 0 || BeanWithId(cached, pkd->Id); };
    // The dictionary is read again once, when a code is new to the list held.
    if (!std::all_of(list.begin(), list.end(), known))
        ReloadCachedList(clkBdoPkds);
    // Taken by reference, so that the assignment of `held` below changes the pointer in the
    // caller's list.
    for (TBdoPkdPtr &pkd : list) {
        // A code without BDO's id could never be told from another.
        if (!pkd || pkd->Id <= 0)
            continue;
        if (TBdoPkdPtr held = BeanWithId(cached, pkd->Id)) {
            pkd = held;
            continue;
        }
        // The new code joins the cached list right after it is stored, so a repeat within the same
        // list is found there. With id 5 twice and unknown, the first is stored and the second
        // becomes a pointer to the first.
        ReportStore().StorePkd(*pkd);
        cached.push_back(pkd);
    }
}
