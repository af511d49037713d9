#pragma once

// The steps the KPO and KPOK synchronisations share: the date split, the
// search passes with their page re-reads and drops, the role filter, the
// duplicate count, the look-up of the local stamps and the detail fetch with
// its error limit. The card kinds differ only in their requests, their
// search items' id and modification members and the beans they store; those
// come in as the item overloads below and as callables.

#include "BdoKpoDTOUnit.h"
#include "BdoRestBaseUnit.h"
#include "BeansPlain.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// ================================================================ search items

inline const QString &SyncItemId(const TBdoKpoSearchDTO &item)
{
    return item.kpoId;
}
inline const QString &SyncItemId(const TBdoKpokSearchDTO &item)
{
    return item.kpokId;
}
inline const QString &SyncItemModified(const TBdoKpoSearchDTO &item)
{
    return item.kpoLastModifiedAt;
}
inline const QString &SyncItemModified(const TBdoKpokSearchDTO &item)
{
    return item.kpokLastModifiedAt;
}
// The status byte of "cardStatusCodeName" (0 for a name BDO does not use).
int SyncItemStatus(const TBdoKpoSearchBaseDTO &item);

// ================================================================ run state

// How often a page is read: the probe of the expected total reads page 1
// five times with 5 repetitions of failed reads shared by all five, a page
// is read again up to 10 more times while it failed or fell short of that
// total, and the tenth failed detail read ends a run.
constexpr int kSyncProbeReads = 5;
constexpr int kSyncProbeRepeats = 5;
constexpr int kSyncPageRereads = 10;
constexpr int kSyncDetailErrorLimit = 10;

// BDO's rate limit ended the run (the TBdoRateLimitRun its facade holds):
// nothing more is asked, not even a page read again, and the user is told
// why and when to try again.
bool SyncRateLimited();
QString SyncRateLimitText();
// The user's stop ended a wait of the run (BDO's rate limit): it counts as
// the run's cancel, which it sets. Checked where a failed read would be
// made again.
bool SyncStoppedByUser(TKpoBaseSearchParam &param);

// done x 100 / total, rounded; 100 when there is nothing to count.
int SyncPercent(qint64 done, qint64 total);
// Gives the run a progress record when it has none.
void EnsureSyncProgress(TKpoBaseSearchParam &param);
// The user asked the run to stop (through the callback).
bool SyncCancelled(const TKpoBaseSearchParam &param);
void SetSyncSearchPercent(TKpoBaseSearchParam &param, int percent);
void SetSyncDetailsPercent(TKpoBaseSearchParam &param, int percent);
void SetSyncStorePercent(TKpoBaseSearchParam &param, int percent);
// Calls the run's callback with its progress record.
void ReportSyncProgress(TKpoBaseSearchParam &param);
// One line of the program's log.
void LogSyncLine(const QString &text);

// ================================================================ dates

struct TSyncDateRange
{
    QDateTime from;
    QDateTime to;
};

// A range that holds today (after `from`, not after `to`) is searched in two
// parts split at today's midnight: up to yesterday's midnight, then from
// today's; any other range in one part.
std::vector<TSyncDateRange> SplitSyncRange(const QDateTime &from, const QDateTime &to, const QDateTime &todayMidnight);

// ================================================================ paging

// The largest "totalResultNumber" of kSyncProbeReads reads of page 1; 0 when
// a read still fails once the shared repetitions are used up. `readTotal`
// answers nothing for a failed read.
int ExpectedSearchTotal(TKpoBaseSearchParam &param, const std::function<std::optional<int>()> &readTotal);

// Reads a page again while it failed or counts fewer cards than expected,
// at most kSyncPageRereads more times; the last read is answered. A page
// type has `Error`, `totalResultNumber`, `totalPagesNumber`, `Items` and the
// request's `Response`.
template <typename Page>
std::unique_ptr<Page> ReadSyncPage(TKpoBaseSearchParam &param, const std::function<std::unique_ptr<Page>()> &read,
                                   int expectedTotal)
{
    std::unique_ptr<Page> page = read();
    for (int again = 0; again < kSyncPageRereads && (page->Error || page->totalResultNumber < expectedTotal) &&
                        !SyncRateLimited() && !SyncStoppedByUser(param);
         ++again)
        page = read();
    return page;
}

// Drops the planned items but the one of the card refreshed alone.
template <typename Item>
void DropPlannedSyncItems(std::vector<std::shared_ptr<Item>> &items, const QString &singleCardId)
{
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const std::shared_ptr<Item> &item) {
                                   return item->cardStatusCodeName == QLatin1String("PLANNED") &&
                                          (singleCardId.isEmpty() || SyncItemId(*item) != singleCardId);
                               }),
                items.end());
}

// Drops the items changed before the quick run's start (BDO's texts compare
// as the times they write).
template <typename Item> void DropOlderSyncItems(std::vector<std::shared_ptr<Item>> &items, const QString &quickStart)
{
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const std::shared_ptr<Item> &item) { return SyncItemModified(*item) < quickStart; }),
                items.end());
}

// A quick run's pages come newest change first: a page whose last kept item
// is not newer than the start ends the paging.
template <typename Item>
bool QuickSyncStopReached(const std::vector<std::shared_ptr<Item>> &pageItems, const QString &quickStart)
{
    return !pageItems.empty() && !(SyncItemModified(*pageItems.back()) > quickStart);
}

// What one search pass needs besides the parameters.
struct TSyncPassOptions
{
    // "KPO" or "KPOK": the log lines and messages name it.
    QString kind;
    // The quick run's start as BDO's text (FormatBdoSearchDateTime).
    QString quickStart;
    // The BDO id of the card refreshed alone; empty for an ordinary run.
    QString singleCardId;
};

// How a search ended: a page that could not be read fails the whole run,
// which then says so instead of storing a partial list as complete.
struct TSyncSearchOutcome
{
    bool ok = true;
    QString errorText;
};

// The Polish text of a page that could not be read.
QString SyncPageErrorText(const QString &kind, int pageIndex, const QString &reason);

// Pages of an ordinary run's search asked for before their turn: while one
// page is read, BDO searches the next ones.
constexpr int kSyncPagesInFlight = 6;

// Starting the read of the page param.PageIndex ahead, and forgetting those
// never taken (the pass ended early). Either may be empty.
struct TSyncPageAhead
{
    std::function<void()> start;
    std::function<void()> drop;
};

// One pass over the pages of the search for the parameters as they stand
// (dates, planned-only switch), appended to `items`. `readPage` reads the
// page param.PageIndex. A cancel ends the pass before its next page. With
// `ahead`, an ordinary run asks for up to kSyncPagesInFlight pages at once
// once the first page told how many there are; a quick run, which may stop
// at any page, asks for one at a time.
template <typename Item, typename Page>
TSyncSearchOutcome SearchSyncPages(TKpoBaseSearchParam &param, const TSyncPassOptions &options,
                                   const std::function<std::unique_ptr<Page>()> &readPage,
                                   std::vector<std::shared_ptr<Item>> &items, const TSyncPageAhead &ahead = {})
{
    // The reads started ahead end with the pass, however it ends.
    struct TDropAhead
    {
        const TSyncPageAhead &ahead;
        ~TDropAhead()
        {
            if (ahead.drop)
                ahead.drop();
        }
    } dropAtEnd{ahead};
    param.PageIndex = 1;
    const int expected = ExpectedSearchTotal(param, [&]() -> std::optional<int> {
        param.PageIndex = 1;
        const std::unique_ptr<Page> probe = readPage();
        if (probe->Error)
            return std::nullopt;
        return probe->totalResultNumber;
    });
    LogSyncLine(options.kind + QStringLiteral(" SEARCH EXPECTED totalResultNumber: ") + QString::number(expected));
    const bool quick = param.OrderColumn == 1;
    int pages = 1;
    int started = 1; // the pages up to here were asked for
    for (int index = 1; index <= pages; ++index) {
        // Page 1 too: the user's stop may have ended the probe's wait.
        if (SyncCancelled(param))
            break;
        if (ahead.start && !quick) {
            for (; started < pages && started < index + kSyncPagesInFlight - 1; ++started) {
                param.PageIndex = started + 1;
                ahead.start();
            }
        }
        param.PageIndex = index;
        std::unique_ptr<Page> page = ReadSyncPage(param, readPage, expected);
        if (page->Error && SyncStoppedByUser(param))
            break;
        if (page->Error)
            return {false, SyncRateLimited() ? SyncRateLimitText()
                                             : SyncPageErrorText(options.kind, index, page->Response.Message)};
        if (index == 1)
            pages = page->totalPagesNumber;
        std::vector<std::shared_ptr<Item>> &kept = page->Items;
        if (!param.PlannedOnly) {
            DropPlannedSyncItems(kept, options.singleCardId);
            if (quick)
                DropOlderSyncItems(kept, options.quickStart);
        }
        SetSyncSearchPercent(param, pages > 0 ? SyncPercent(index, pages) : 100);
        ReportSyncProgress(param);
        const bool stop = !param.PlannedOnly && quick && QuickSyncStopReached(kept, options.quickStart);
        items.insert(items.end(), kept.begin(), kept.end());
        if (stop) {
            SetSyncSearchPercent(param, 100);
            ReportSyncProgress(param);
            break;
        }
    }
    return {};
}

// The search over the run's dates: split at today's midnight, each part
// read by `pass` once and, for the sender of an ordinary run, once more for
// the planned cards only. The parameters' dates and switch are restored.
template <typename Item>
TSyncSearchOutcome SearchSyncRange(TKpoBaseSearchParam &param, bool singleCard, const QDateTime &todayMidnight,
                                   const std::function<TSyncSearchOutcome(std::vector<std::shared_ptr<Item>> &)> &pass,
                                   std::vector<std::shared_ptr<Item>> &items)
{
    const QDateTime from = param.DateFrom;
    const QDateTime to = param.DateTo;
    TSyncSearchOutcome outcome;
    for (const TSyncDateRange &part : SplitSyncRange(from, to, todayMidnight)) {
        param.DateFrom = part.from;
        param.DateTo = part.to;
        outcome = pass(items);
        if (outcome.ok && param.Role == 0 && !singleCard && !SyncCancelled(param)) {
            param.PlannedOnly = true;
            outcome = pass(items);
            param.PlannedOnly = false;
        }
        if (!outcome.ok || SyncCancelled(param))
            break;
    }
    param.DateFrom = from;
    param.DateTo = to;
    return outcome;
}

// ================================================================ role filter and duplicates

// Whether the role keeps a card of this status: carrier and receiver never
// see planned cards, the receiver no approved ones either.
bool SyncRoleKeepsStatus(int role, int status);

// Keeps, in order, what the role keeps ("Skipped <kind> " + id in the log
// for the others) and, for a single card, only its item.
template <typename Item>
void FilterSyncItems(std::vector<std::shared_ptr<Item>> &items, int role, const QString &singleCardId,
                     const QString &kind)
{
    std::vector<std::shared_ptr<Item>> kept;
    kept.reserve(items.size());
    for (const std::shared_ptr<Item> &item : items) {
        if (!SyncRoleKeepsStatus(role, SyncItemStatus(*item))) {
            LogSyncLine(QStringLiteral("Skipped ") + kind + QLatin1Char(' ') + SyncItemId(*item));
            continue;
        }
        if (!singleCardId.isEmpty() && SyncItemId(*item) != singleCardId)
            continue;
        kept.push_back(item);
    }
    items.swap(kept);
}

// Every id equal to the one before it in sorted order is logged with the
// prefix ("KPO search duplicated value ") and counted. Ids are BDO's
// 36-character GUIDs; what follows is not compared.
int CountDuplicateSyncIds(QStringList ids, const QString &logPrefix);

template <typename Item>
int CountDuplicateSyncItems(const std::vector<std::shared_ptr<Item>> &items, const QString &logPrefix)
{
    QStringList ids;
    ids.reserve(qsizetype(items.size()));
    for (const std::shared_ptr<Item> &item : items)
        ids << SyncItemId(*item);
    return CountDuplicateSyncIds(ids, logPrefix);
}

// ================================================================ local stamps

// The stamps of the local cards, looked up by BDO id without regard to
// letter case. Sorted here the way they are searched, whatever order the
// database gave them in.
class TSyncStampIndex
{
public:
    TSyncStampIndex() = default;
    template <typename List> explicit TSyncStampIndex(const List &stamps)
    {
        m_stamps.reserve(stamps.size());
        for (const auto &stamp : stamps)
            m_stamps.push_back(stamp);
        Sort();
    }
    // Null when no stamp carries the id.
    const TBdoKpoBasicData *Find(const QString &bdoId) const;
    bool IsEmpty() const { return m_stamps.empty(); }

private:
    void Sort();
    // Shared with the list read, which the caller need not keep.
    std::vector<std::shared_ptr<const TBdoKpoBasicData>> m_stamps;
};

// Two of BDO's times are the same: compared as dates and clock times, which
// asks the system for no zone (a check of the zone file on every call).
inline bool SameSyncTime(const QDateTime &a, const QDateTime &b)
{
    return a.date() == b.date() && a.time() == b.time();
}

// Two masses are the same to BDO's 4 decimals: a stored mass read back is
// no exact double.
inline bool SameSyncMass(double a, double b)
{
    return std::fabs(a - b) < 0.00005;
}

// The card must be read again: BDO's modification time (as a time) or its
// status differ from the stamp, or the local copy is not complete (version
// other than 2). An unreadable time counts as changed.
bool SyncItemChanged(const QString &modified, int status, const TBdoKpoBasicData &stamp);

// ================================================================ details

// One detail read: the card, or nothing and the reason.
template <typename Dto> struct TSyncDetail
{
    std::shared_ptr<Dto> card;
    QString message;
};

// BDO refused the run's token on a card's read (it ran out during the run):
// `renew` gives a new one, which the card is read with again and the rest of
// the run goes on with, as the search and the card actions renew theirs.
// False when no new token could be had.
bool RenewSyncToken(QString &token, const std::function<QString(const QString &rejected)> &renew);

// The details of a searched card under the status the search gave. A token
// BDO refuses is renewed in `token` (RenewSyncToken) and the card read again
// with it; a card BDO no longer shows there (it moved on since the search) is
// read again under the status BDO shows now, twice at most. `query` is the
// details request of the item (with its Status); `details` and `status` read
// it with a token, with their resends.
template <typename Query, typename Details, typename Status>
auto FetchSyncDetailFollowingStatus(Query query, QString &token,
                                    const std::function<QString(const QString &rejected)> &renew,
                                    const Details &details, const Status &status)
{
    using TDto = typename decltype(details(query, token)->Card)::element_type;
    auto response = details(query, token);
    if (response->Status == bsUnauthorised && RenewSyncToken(token, renew))
        response = details(query, token);
    for (int again = 0; again < 2 && response->Status == bsNotFound; ++again) {
        const auto now = status(query, token);
        if (now->Status != bsDone)
            break;
        query.Status = now->CardStatus;
        response = details(query, token);
    }
    TSyncDetail<TDto> detail;
    if (response->Status == bsDone && response->Card)
        detail.card = response->Card;
    else
        detail.message = response->Message;
    return detail;
}

// The messages of the detail fetch: a card passed over, and the limit.
QString SyncDetailErrorText(const QString &kind, const QString &cardNumber, const QString &reason);
QString SyncDetailLimitText();
// A run that passed cards over is incomplete: its time must not be stored.
QString SyncSkippedCardsText(const QString &kind, int count);
// How a new card left out of the store is named to the user: its number, or
// its planned transport day while it has none.
QString SyncLeftOutCardName(const QString &number, const QDateTime &planned);
// The cards a run left out for a waste code without a BDO id here, and that
// fetching BDO's dictionaries mends it.
QString SyncWithoutCodeText(const QString &kind, const QStringList &cards);

// Detail reads started before their turn: while one card is parsed the
// sandbox or BDO answers the next ones. Two for each of the six connections
// the network layer keeps to a server: a connection that answered sends its
// next request without waiting for the parse, and a request queued behind
// one other still goes out within its connect time-out.
constexpr int kSyncDetailsInFlight = 12;

// Starting a detail read ahead and forgetting those never taken (the fetch
// ended early: a stop request or the error limit). Either may be empty.
template <typename Item> struct TSyncReadAhead
{
    std::function<void(const Item &)> start;
    std::function<void()> drop;
};

// Reads the details of the items without a stamp or changed against theirs,
// in order, until cancelled. A read card takes the item's modification time
// and revision number. A failed read adds its message to param.Log; the
// kSyncDetailErrorLimit-th also adds the limit message, sets param.Aborted
// and ends the fetch. Returns the number of failed reads. With `ahead`, up to
// kSyncDetailsInFlight reads are on their way at once; their results are
// still taken in order, so the counts, the limit and a stop come as without.
template <typename Item, typename Dto>
int FetchChangedSyncDetails(TKpoBaseSearchParam &param, const QString &kind,
                            const std::vector<std::shared_ptr<Item>> &items, const TSyncStampIndex &stamps,
                            const std::function<TSyncDetail<Dto>(const Item &)> &fetch,
                            std::vector<std::shared_ptr<Dto>> &details, const TSyncReadAhead<Item> &ahead = {})
{
    const size_t total = items.size();
    std::vector<char> wanted(total);
    for (size_t at = 0; at < total; ++at) {
        const Item &item = *items[at];
        const TBdoKpoBasicData *stamp = stamps.Find(SyncItemId(item));
        wanted[at] = !stamp || SyncItemChanged(SyncItemModified(item), SyncItemStatus(item), *stamp);
    }
    // The reads started ahead end with the fetch, however it ends.
    struct TDropAhead
    {
        const TSyncReadAhead<Item> &ahead;
        ~TDropAhead()
        {
            if (ahead.drop)
                ahead.drop();
        }
    } dropAtEnd{ahead};
    size_t started = 0; // the items up to here were started ahead, when wanted
    int inFlight = 0;
    int failures = 0;
    for (size_t done = 0; done < total; ++done) {
        if (SyncCancelled(param))
            return failures;
        const Item &item = *items[done];
        if (wanted[done]) {
            if (ahead.start) {
                if (started <= done) {
                    started = done + 1;
                    inFlight = 0;
                } else {
                    --inFlight;
                }
                for (; started < total && inFlight < kSyncDetailsInFlight - 1; ++started)
                    if (wanted[started]) {
                        ahead.start(*items[started]);
                        ++inFlight;
                    }
            }
            TSyncDetail<Dto> detail = fetch(item);
            if (!detail.card && SyncStoppedByUser(param))
                return failures;
            if (!detail.card && SyncRateLimited()) {
                param.Log << SyncRateLimitText();
                param.Aborted = true;
                return failures;
            }
            if (!detail.card) {
                param.Log << SyncDetailErrorText(kind, item.cardNumber, detail.message);
                if (++failures >= kSyncDetailErrorLimit) {
                    param.Log << SyncDetailLimitText();
                    param.Aborted = true;
                    return failures;
                }
                continue;
            }
            detail.card->lastModificationTime = SyncItemModified(item);
            detail.card->revisionNumber = item.revisionNumber;
            details.push_back(detail.card);
        }
        SetSyncDetailsPercent(param, SyncPercent(qint64(done) + 1, qint64(total)));
        ReportSyncProgress(param);
    }
    return failures;
}

// The beans of the read cards, in order, until cancelled: a card that cannot
// be converted is passed over with its message in param.Log; `complete`
// gives each bean what the run knows (role, company, department).
template <typename Bean, typename Dto>
std::vector<std::shared_ptr<Bean>>
SyncBeansFromDetails(TKpoBaseSearchParam &param, const QString &kind, const std::vector<std::shared_ptr<Dto>> &details,
                     std::shared_ptr<Bean> (*convert)(const Dto &), const std::function<void(Bean &)> &complete)
{
    std::vector<std::shared_ptr<Bean>> beans;
    beans.reserve(details.size());
    for (const std::shared_ptr<Dto> &dto : details) {
        if (SyncCancelled(param))
            break;
        std::shared_ptr<Bean> bean;
        try {
            bean = convert(*dto);
        } catch (const EConvertError &error) {
            param.Log << SyncDetailErrorText(kind, dto->cardNumber, error.Message());
            continue;
        }
        complete(*bean);
        beans.push_back(bean);
    }
    return beans;
}

// The steps of one run that differ between the card kinds, given to RunCardSync.
template <typename Item, typename Dto, typename Bean> struct TSyncRunSteps
{
    using TItems = std::vector<std::shared_ptr<Item>>;
    using TDetails = std::vector<std::shared_ptr<Dto>>;
    using TBeans = std::vector<std::shared_ptr<Bean>>;

    std::function<bool(TItems &, QString &errorText)> search;
    std::function<void(TItems &)> filter;
    std::function<int(const TItems &)> countDuplicates;
    // Returns the number of cards whose details could not be read.
    std::function<int(const TItems &, TDetails &)> fetchDetails;
    std::function<TBeans(const TDetails &)> makeBeans;
    std::function<void(const TBeans &, TKpoSearchResult &)> store;
};

// A run after its token: search, filter, duplicates, details, beans, store.
// A run that could not read a page or passed cards over is no complete run:
// the screen would store its time and the next quick run would never ask for
// the missing cards again.
template <typename Item, typename Dto, typename Bean>
void RunCardSync(TKpoBaseSearchParam &param, const QString &kind, const TSyncRunSteps<Item, Dto, Bean> &steps,
                 TKpoSearchResult &result)
{
    EnsureSyncProgress(param);
    typename TSyncRunSteps<Item, Dto, Bean>::TItems items;
    QString searchError;
    if (!steps.search(items, searchError)) {
        result.ErrorText = searchError;
        param.Log << searchError;
        LogSyncLine(QStringLiteral("Error:") + searchError);
        return;
    }
    steps.filter(items);
    result.Found = int(items.size());
    if (SyncCancelled(param))
        return;
    result.Duplicates = steps.countDuplicates(items);

    typename TSyncRunSteps<Item, Dto, Bean>::TDetails details;
    const int failures = steps.fetchDetails(items, details);
    items.clear();
    if (param.Aborted) {
        result.ErrorText = SyncRateLimited() ? SyncRateLimitText() : SyncDetailLimitText();
        return;
    }
    if (SyncCancelled(param))
        return;

    const auto beans = steps.makeBeans(details);
    const int unreadable = int(details.size() - beans.size());
    details.clear();
    if (SyncCancelled(param))
        return;

    steps.store(beans, result);
    result.Success = !SyncCancelled(param);
    if (result.Success && failures + unreadable > 0) {
        result.Success = false;
        result.ErrorText = SyncSkippedCardsText(kind, failures + unreadable);
        param.Log << result.ErrorText;
    }
    // Cards left out wait for the dictionaries: the next quick run must ask
    // for them again, so the run is no complete one.
    if (!result.WithoutCode.isEmpty()) {
        result.Success = false;
        result.ErrorText = SyncWithoutCodeText(kind, result.WithoutCode);
        param.Log << result.ErrorText;
        LogSyncLine(result.ErrorText);
    }
}
