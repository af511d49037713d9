#pragma once

// The entry download of a register card, shared by the KEO, KEOK and KEZSEiE
// facades (docs/bdo-register-cards.md, "Entry download"): one step per kind
// of entry searches every page, again in the other two orders while BDO's
// list falls short of its total, reads the details of the new and the
// linked entries, stores them and, only after a complete search, deals with
// the linked entries BDO no longer holds. Downloaded entries are told from
// the card's own by their BDO ids, never by their place in a list, so that a
// detail that could not be read moves nothing. Each facade gives its
// requests, readers and stores as the callables of TBdoEntryKindSync and
// TBdoEntryStoreSteps.

#include "BdoEntryStateUnit.h"
#include "BdoRestCardUnit.h"
#include "BeansPlain.h"
#include "SlowdownProbe.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// How often a failed page or details read is sent again.
constexpr int kEntryReadResends = 5;
// Details reads on their way at once: while one entry is read, BDO answers
// the next ones.
constexpr int kEntryDetailsInFlight = 6;
// Missing transfer cards named in the log of a step; the rest are counted.
constexpr int kEntryMissingCardLines = 9;

// An entry's BDO id as the download compares it: BDO's 36-character GUID,
// letter case aside.
QString BdoEntryIdKey(const QString &id);
// done x 100 / total, halves to the even neighbour; 100 when there is
// nothing to count.
int BdoEntryPercent(qint64 done, qint64 total);
// The token to send now: renewed shortly before it runs out.
QString FreshBdoEntryToken(const QString &token);
// A new token for one BDO refused; empty when none could be had.
QString RenewBdoEntryToken(const QString &rejected);

// The texts of the download that every kind shares.
QString BdoEntrySearchShortText(int missing, int total, const QString &tail);
QString BdoEntryDetailLogText(const QString &bdoId);
QString BdoEntryDetailInfoText(const QString &bdoId);
QString BdoEntryMissingCardsText();
// Shows a text to the user (MainServices().ShowInfo).
void ShowBdoEntryInfo(const QString &text);
// One line of the program's log.
void LogBdoEntryLine(const QString &text);

// ================================================================ progress

template <typename Param> TBdoUpdateProgres &BdoEntryProgress(Param &param)
{
    if (!param.Progress)
        param.Progress = std::make_shared<TBdoUpdateProgres>();
    return *param.Progress;
}

template <typename Param> void ReportBdoEntryProgress(Param &param)
{
    if (param.OnProgress)
        param.OnProgress(BdoEntryProgress(param));
}

template <typename Param> bool BdoEntrySyncCancelled(const Param &param)
{
    return param.Progress && param.Progress->Cancel;
}

// The step ends: its three bars full.
template <typename Param> void FinishBdoEntryStep(Param &param)
{
    TBdoUpdateProgres &progress = BdoEntryProgress(param);
    progress.SearchPercent = progress.DetailsPercent = progress.StorePercent = 100;
    ReportBdoEntryProgress(param);
}

// ================================================================ search

template <typename Item>
using TBdoEntryPageReader = std::function<std::unique_ptr<TBdoRecordPage<Item>>(const QString &token)>;

// The item type of a kind's page class (TKeoProducedSearchDTO ...).
template <typename Page>
using TBdoPageItem = typename std::remove_reference_t<decltype(std::declval<Page &>().Items)>::value_type::element_type;

// A request of a kind's pages as the steps read them: `read` answers the
// kind's page class for a token.
template <typename Page, typename Read> TBdoEntryPageReader<TBdoPageItem<Page>> BdoEntryPages(Read read)
{
    return [read](const QString &token) -> std::unique_ptr<TBdoRecordPage<TBdoPageItem<Page>>> { return read(token); };
}

// Every page of one search of a kind.
template <typename Item> struct TBdoEntrySearch
{
    std::vector<std::shared_ptr<Item>> items;
    // "totalResultNumber" of the first page.
    int total = 0;
    // The kind's sums of the first page.
    QStringList sums;
    // The first page could not be read.
    bool failed = false;
};

// The page param.PageIndex, sent again while it fails, up to
// kEntryReadResends more times; a token BDO refused is renewed once.
template <typename Param, typename Item>
std::unique_ptr<TBdoRecordPage<Item>> ReadBdoEntryPage(Param &, QString &token, const TBdoEntryPageReader<Item> &read)
{
    token = FreshBdoEntryToken(token);
    std::unique_ptr<TBdoRecordPage<Item>> page = read(token);
    bool renewed = false;
    for (int again = 0; again < kEntryReadResends && page->Error; ++again) {
        if (page->Response.Status == bsUnauthorised && !renewed) {
            renewed = true;
            const QString fresh = RenewBdoEntryToken(token);
            if (!fresh.isEmpty())
                token = fresh;
        }
        page = read(token);
    }
    return page;
}

// The search of a kind sorted by param.OrderColumn: page 1 (failed: the
// result says so), then the pages it counts; a later page that cannot be
// read ends the paging with what was read. With SumsOnly only the total and
// the sums of page 1. The paging leaves a stop for the steps after it.
template <typename Param, typename Item>
TBdoEntrySearch<Item> SearchAllBdoEntries(Param &param, QString &token, const TBdoEntryPageReader<Item> &read)
{
    TBdoEntrySearch<Item> search;
    param.PageIndex = 1;
    std::unique_ptr<TBdoRecordPage<Item>> page = ReadBdoEntryPage(param, token, read);
    if (page->Error) {
        search.failed = true;
        return search;
    }
    search.total = page->totalResultNumber;
    if constexpr (requires { param.SumsOnly; }) {
        if (param.SumsOnly) {
            search.sums = page->Sums;
            return search;
        }
    }
    const int pages = page->totalPagesNumber;
    search.items = std::move(page->Items);
    for (int index = 1;;) {
        BdoEntryProgress(param).SearchPercent = pages > 0 ? BdoEntryPercent(index, pages) : 100;
        ReportBdoEntryProgress(param);
        if (++index > pages)
            break;
        param.PageIndex = index;
        page = ReadBdoEntryPage(param, token, read);
        if (page->Error)
            break;
        search.items.insert(search.items.end(), std::make_move_iterator(page->Items.begin()),
                            std::make_move_iterator(page->Items.end()));
    }
    param.PageIndex = 1;
    return search;
}

// Of items with the same BDO id one stays, in the order found; each one
// dropped writes "SearchResult duplicated value " + id to the program log,
// and a line of the count follows.
template <typename Item> void DropDuplicateBdoEntryItems(std::vector<std::shared_ptr<Item>> &items)
{
    QSet<QString> seen;
    seen.reserve(qsizetype(items.size()));
    std::vector<std::shared_ptr<Item>> kept;
    kept.reserve(items.size());
    int dropped = 0;
    for (std::shared_ptr<Item> &item : items) {
        const QString id = item->BdoEntryId();
        const QString key = BdoEntryIdKey(id);
        if (seen.contains(key)) {
            LogBdoEntryLine(QStringLiteral("SearchResult duplicated value ") + id);
            ++dropped;
            continue;
        }
        seen.insert(key);
        kept.push_back(std::move(item));
    }
    items.swap(kept);
    if (dropped > 0)
        LogBdoEntryLine(QStringLiteral("KEO search: Missing %1 from %2").arg(dropped).arg(items.size()));
}

// ================================================================ one kind

// One kind of entry of a card's download, as its facade gives it.
template <typename Item, typename Detail, typename Mirror> struct TBdoEntryKindSync
{
    using TItems = std::vector<std::shared_ptr<Item>>;
    using TMirrors = std::vector<std::shared_ptr<Mirror>>;

    // The progress step of the kind and its switch.
    quint8 step = 0;
    bool enabled = false;
    // The log line of a search whose first page cannot be read, and the end
    // of the line of a search that stays short (BdoEntrySearchShortText).
    QString searchFailedText;
    QString shortTail;
    // A detail that cannot be had ends the reading with a message to the
    // user; otherwise it is logged and the reading goes on.
    bool stopOnFailedDetail = false;

    // The page param.PageIndex sorted by param.OrderColumn.
    TBdoEntryPageReader<Item> readPage;
    // The BDO ids of the card's entries of the kind that BDO holds.
    std::function<QStringList()> syncedIds;
    // One details read; nothing when it failed.
    std::function<std::shared_ptr<Detail>(const Item &, const QString &token)> readDetail;
    // Starts the read of an item before its turn, and forgets those never
    // taken; both optional.
    std::function<void(const Item &, const QString &token)> startAhead;
    std::function<void()> dropAhead;
    // The log line of an item that is passed over, not read (optional;
    // empty: the item is read).
    std::function<QString(const Item &)> passOver;
    // What the search item adds to the details (optional).
    std::function<void(const Item &, Detail &)> carry;
    // The BDO copy of the details; throws EConvertError for details that
    // cannot be read.
    std::function<std::shared_ptr<Mirror>(const Detail &)> convert;
    // Stores the downloaded copies (StoreBdoEntries).
    std::function<void(const TMirrors &)> store;
    // A linked entry BDO no longer holds: kept as 9 or deleted.
    std::function<void(const QString &bdoId)> gone;
};

// A kind's requests as the steps take them: its page search sorted by
// param.OrderColumn, its details (started ahead as kind `aheadKind` of the
// requests' StartEntryAhead) and its converter. The facade adds the kind's
// step, switch, texts and stores.
template <typename Param, typename Rest, typename Page, typename DetailParam, typename Detail, typename Mirror>
TBdoEntryKindSync<TBdoPageItem<Page>, Detail, Mirror>
BdoEntryKindRequests(Rest &rest, Param &param, std::unique_ptr<Page> (Rest::*search)(const Param &, const QString &),
                     std::shared_ptr<Detail> (Rest::*details)(const DetailParam &, const QString &),
                     std::shared_ptr<Mirror> (*convert)(const Detail &), int aheadKind)
{
    using TItem = TBdoPageItem<Page>;
    TBdoEntryKindSync<TItem, Detail, Mirror> kind;
    kind.readPage =
        BdoEntryPages<Page>([&rest, &param, search](const QString &token) { return (rest.*search)(param, token); });
    kind.readDetail = [&rest, details](const TItem &item, const QString &token) {
        return (rest.*details)(DetailParam{item.BdoEntryId()}, token);
    };
    kind.startAhead = [&rest, aheadKind](const TItem &item, const QString &token) {
        rest.StartEntryAhead(aheadKind, item.BdoEntryId(), token);
    };
    kind.dropAhead = [&rest] { rest.DropStartedAhead(); };
    kind.convert = convert;
    return kind;
}

// The log lines of a kind's search by the word of its waste ("wytworzeniem"
// ...): its first page cannot be read, or it stays short of its total.
template <typename Kind> void SetBdoEntryKindWords(Kind &kind, const QString &failedWord, const QString &shortWord)
{
    kind.searchFailedText =
        QStringLiteral("Błąd!!! : Nie udało się pobrać wpisów z ") + failedWord + QStringLiteral(" odpadów.");
    kind.shortTail =
        QStringLiteral(" wpisów z ") + shortWord + QStringLiteral(" odpadów. Pozostałe wpisy zostaną pobrane.");
}

// The slowdown probe's names of a download's steps and their details
// (SlowdownProbe.h), told apart by the step's number: "RunBdoEntryStep1",
// "FetchBdoEntryDetails1" for the first step.
inline const char *BdoEntryStepProbe(int step, bool details)
{
    static const char *const steps[] = {"RunBdoEntryStep0", "RunBdoEntryStep1", "RunBdoEntryStep2", "RunBdoEntryStep3",
                                        "RunBdoEntryStep4", "RunBdoEntryStep5", "RunBdoEntryStep6", "RunBdoEntryStep7"};
    static const char *const fetches[] = {"FetchBdoEntryDetails0", "FetchBdoEntryDetails1", "FetchBdoEntryDetails2",
                                          "FetchBdoEntryDetails3", "FetchBdoEntryDetails4", "FetchBdoEntryDetails5",
                                          "FetchBdoEntryDetails6", "FetchBdoEntryDetails7"};
    const int at = step >= 0 && step < 8 ? step : 0;
    return details ? fetches[at] : steps[at];
}

// The details of the items in order, each read again while it fails up to
// kEntryReadResends more times, and converted. A detail that cannot be had
// or read is logged, or ends the reading (stopOnFailedDetail); the user's
// stop ends it too.
template <typename Param, typename Item, typename Detail, typename Mirror>
std::vector<std::shared_ptr<Mirror>> FetchBdoEntryDetails(Param &param, QString &token,
                                                          const TBdoEntryKindSync<Item, Detail, Mirror> &kind,
                                                          const std::vector<std::shared_ptr<Item>> &items)
{
    SLOWDOWN_PROBE_EACH_CALL(BdoEntryStepProbe(kind.step, true));
    std::vector<std::shared_ptr<Mirror>> mirrors;
    mirrors.reserve(items.size());
    // The reads started ahead end with the fetch, however it ends.
    struct TDropAhead
    {
        const std::function<void()> &drop;
        ~TDropAhead()
        {
            if (drop)
                drop();
        }
    } dropAtEnd{kind.dropAhead};
    const size_t total = items.size();
    size_t started = 0;
    for (size_t at = 0; at < total; ++at) {
        const Item &item = *items[at];
        token = FreshBdoEntryToken(token);
        if (kind.startAhead)
            for (started = std::max(started, at + 1); started < total && started < at + kEntryDetailsInFlight;
                 ++started)
                kind.startAhead(*items[started], token);
        std::shared_ptr<Detail> detail = kind.readDetail(item, token);
        for (int again = 0; again < kEntryReadResends && !detail; ++again)
            detail = kind.readDetail(item, token);
        const QString id = item.BdoEntryId();
        if (!detail && kind.stopOnFailedDetail) {
            ShowBdoEntryInfo(BdoEntryDetailInfoText(id));
            break;
        }
        if (!detail) {
            param.Log << BdoEntryDetailLogText(id);
        } else {
            if (kind.carry)
                kind.carry(item, *detail);
            try {
                mirrors.push_back(kind.convert(*detail));
            } catch (const EConvertError &error) {
                param.Log << BdoEntryDetailLogText(id) + QLatin1Char(' ') + error.Message();
            }
        }
        BdoEntryProgress(param).DetailsPercent = BdoEntryPercent(qint64(at) + 1, qint64(total));
        ReportBdoEntryProgress(param);
        if (BdoEntrySyncCancelled(param))
            break;
    }
    return mirrors;
}

// One step of the download: the kind's search (in up to three orders), the
// selection of new and linked entries by the options, their details, their
// store and, after a complete search only, the linked entries gone from BDO.
template <typename Param, typename Item, typename Detail, typename Mirror>
void RunBdoEntryStep(Param &param, QString &token, const TBdoEntryKindSync<Item, Detail, Mirror> &kind)
{
    SLOWDOWN_PROBE_EACH_CALL(BdoEntryStepProbe(kind.step, false));
    TBdoUpdateProgres &progress = BdoEntryProgress(param);
    progress.Step = kind.step;
    progress.SearchPercent = progress.DetailsPercent = progress.StorePercent = 0;
    ReportBdoEntryProgress(param);
    if (!kind.enabled) {
        FinishBdoEntryStep(param);
        return;
    }

    param.OrderColumn = 0;
    TBdoEntrySearch<Item> search = SearchAllBdoEntries(param, token, kind.readPage);
    if (search.failed) {
        param.Log << kind.searchFailedText;
        FinishBdoEntryStep(param);
        return;
    }
    const int total = search.total;
    std::vector<std::shared_ptr<Item>> items = std::move(search.items);
    DropDuplicateBdoEntryItems(items);
    // BDO's pages shift while they are read: the other orders find what one missed.
    while (int(items.size()) < total && param.OrderColumn <= 1) {
        ++param.OrderColumn;
        TBdoEntrySearch<Item> again = SearchAllBdoEntries(param, token, kind.readPage);
        items.insert(items.end(), std::make_move_iterator(again.items.begin()),
                     std::make_move_iterator(again.items.end()));
        DropDuplicateBdoEntryItems(items);
    }
    param.OrderColumn = 0;
    // More than the total: BDO changed meanwhile, and what the first page
    // counted may still be missing. Either way nothing is taken as gone.
    const bool complete = int(items.size()) == total;
    if (int(items.size()) < total)
        param.Log << BdoEntrySearchShortText(total - int(items.size()), total, kind.shortTail);

    const QStringList synced = kind.syncedIds();
    QSet<QString> syncedKeys;
    syncedKeys.reserve(synced.size());
    for (const QString &id : synced)
        syncedKeys.insert(BdoEntryIdKey(id));
    QSet<QString> found;
    found.reserve(qsizetype(items.size()));
    std::vector<std::shared_ptr<Item>> selected;
    std::vector<std::shared_ptr<Item>> linked;
    for (std::shared_ptr<Item> &item : items) {
        const QString key = BdoEntryIdKey(item->BdoEntryId());
        found.insert(key);
        if (kind.passOver) {
            const QString line = kind.passOver(*item);
            if (!line.isEmpty()) {
                param.Log << line;
                continue;
            }
        }
        if (!syncedKeys.contains(key)) {
            if (param.FetchNew)
                selected.push_back(std::move(item));
        } else if (param.UpdateExisting) {
            linked.push_back(std::move(item));
        }
    }
    items.clear();
    selected.insert(selected.end(), std::make_move_iterator(linked.begin()), std::make_move_iterator(linked.end()));
    linked.clear();

    const std::vector<std::shared_ptr<Mirror>> mirrors = FetchBdoEntryDetails(param, token, kind, selected);
    selected.clear();
    if (BdoEntrySyncCancelled(param))
        return;
    kind.store(mirrors);
    if (BdoEntrySyncCancelled(param) || !complete)
        return;
    for (const QString &id : synced)
        if (!found.contains(BdoEntryIdKey(id)))
            kind.gone(id);
}

// ================================================================ an unanswered create

// The context's token for a lookup (empty without access to BDO).
QString BdoEntryContextToken();

// The entry BDO may have made of a create whose answer was lost: the kind's
// search of the card, read whole, then the details of the items no local
// entry links to, until one `matches` the entry sent. A search that fails,
// stays short of its total or a detail that cannot be had decides nothing.
template <typename Param, typename Item, typename Detail, typename Mirror>
TBdoEntryLookup FindBdoEntryOfUnansweredCreate(Param &param, const TBdoEntryKindSync<Item, Detail, Mirror> &kind,
                                               const std::function<bool(const Mirror &)> &matches)
{
    TBdoEntryLookup lookup;
    const auto fail = [&](const QString &reason) {
        lookup.failed = true;
        lookup.message = BdoEntryLookupFailure(reason);
        return lookup;
    };
    QString token = BdoEntryContextToken();
    if (token.isEmpty())
        return fail({});
    param.OrderColumn = 0;
    TBdoEntrySearch<Item> search = SearchAllBdoEntries(param, token, kind.readPage);
    if (search.failed || int(search.items.size()) < search.total)
        return fail({});
    QSet<QString> linked;
    for (const QString &id : kind.syncedIds())
        linked.insert(BdoEntryIdKey(id));
    for (const std::shared_ptr<Item> &item : search.items) {
        const QString id = item->BdoEntryId();
        if (linked.contains(BdoEntryIdKey(id)))
            continue;
        std::shared_ptr<Detail> detail = kind.readDetail(*item, token);
        for (int again = 0; again < kEntryReadResends && !detail; ++again)
            detail = kind.readDetail(*item, token);
        if (!detail)
            return fail(BdoEntryDetailInfoText(id));
        if (kind.carry)
            kind.carry(*item, *detail);
        try {
            if (matches(*kind.convert(*detail))) {
                lookup.bdoId = id;
                return lookup;
            }
        } catch (const EConvertError &) {
            // Details that cannot be converted are no entry this program sent.
        }
    }
    return lookup;
}

// ================================================================ the store

// What a facade gives for the store of the downloaded copies.
template <typename Mirror> struct TBdoEntryStoreSteps
{
    // Refreshes the card's entry linked to the copy's BDO id from it; false
    // when the card has no such entry.
    std::function<bool(const std::shared_ptr<Mirror> &)> updateLinked;
    // Pairs the copy with an entry of the card that never reached BDO;
    // false when none pairs.
    std::function<bool(const std::shared_ptr<Mirror> &)> pair;
    // A new entry of the card from the copy, stored with it (or kept for
    // `flush`). Answers the log line of a transfer card the program lacks
    // ("Brak KPO ..."), when nothing is stored for it.
    std::function<QString(const std::shared_ptr<Mirror> &)> addNew;
    // Stores the new entries kept so far (optional).
    std::function<void()> flush;
};

// Each downloaded copy, in order: the card's entry linked to its BDO id is
// refreshed, else an entry never sent pairs with it, else a new entry is
// made. The store progress follows each but a paired one; the user's stop
// ends the store at once. Missing transfer cards are named (the first
// kEntryMissingCardLines) and end the step with the final advice.
template <typename Param, typename Mirror>
void StoreBdoEntries(Param &param, const std::vector<std::shared_ptr<Mirror>> &mirrors,
                     const TBdoEntryStoreSteps<Mirror> &steps)
{
    SLOWDOWN_PROBE("StoreBdoEntries");
    int missing = 0;
    const size_t total = mirrors.size();
    bool stopped = false;
    for (size_t at = 0; at < total && !stopped; ++at) {
        const std::shared_ptr<Mirror> &mirror = mirrors[at];
        if (!steps.updateLinked(mirror)) {
            if (steps.pair(mirror))
                continue;
            const QString missingCard = steps.addNew(mirror);
            if (!missingCard.isEmpty() && ++missing <= kEntryMissingCardLines)
                param.Log << missingCard;
        }
        BdoEntryProgress(param).StorePercent = BdoEntryPercent(qint64(at) + 1, qint64(total));
        ReportBdoEntryProgress(param);
        stopped = BdoEntrySyncCancelled(param);
    }
    // What was taken before a stop is stored all the same.
    if (steps.flush)
        steps.flush();
    if (missing > 0 && !stopped)
        param.Log << BdoEntryMissingCardsText();
}

// ================================================================ the run

// The whole download of one card with the token of the current department
// (without one nothing is done: the token service told the user): the
// start line, the steps in order until the user stops the run, "Zakończono".
// BDO's rate limit is waited for once for the whole run.
void RunBdoEntrySync(QStringList &log, const QString &startLine, const std::function<bool()> &cancelled,
                     const std::vector<std::function<void(QString &token)>> &steps);
