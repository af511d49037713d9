// The synchronisation steps both card kinds share, on lists and pages made
// here; the runs against the sandbox are in BdoKpoSyncTest.cpp.

#include "BdoCardSyncSteps.h"
#include "BdoRestBaseUnit.h"
#include "BeansBdo.h"
#include "BeansPlain.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Makes a list item with just the fields these tests read back. The card number is "KPO/" plus the
// id and the revision is a fixed "3"; the detail tests later look for both, in the log text and in
// the fetched card. Without a modification time the text stays empty.
std::shared_ptr<TBdoKpoSearchDTO> StepsItem(const QString &id, const QString &status, const QString &modified = {})
{
    auto item = std::make_shared<TBdoKpoSearchDTO>();
    item->kpoId = id;
    item->cardNumber = QStringLiteral("KPO/") + id;
    item->cardStatusCodeName = status;
    item->kpoLastModifiedAt = modified;
    item->revisionNumber = QStringLiteral("3");
    return item;
}

QStringList StepsIds(const std::vector<std::shared_ptr<TBdoKpoSearchDTO>> &items)
{
    QStringList ids;
    for (const auto &item : items)
        ids << item->kpoId;
    return ids;
}

// A page as the search answers it: failed, or with a total and items.
struct TStepsPage
{
    // Non-zero marks the page as failed. The totals below are set apart from Items, so a page can
    // report 60 results and carry none.
    quint8 Error = 0;
    int totalResultNumber = 0;
    int totalPagesNumber = 0;
    std::vector<std::shared_ptr<TBdoKpoSearchDTO>> Items;
    TBdoResponse Response;
};

// A page that failed: the totals stay 0, and the message is the one a failed pass must repeat in
// its error text.
TStepsPage StepsFailedPage()
{
    TStepsPage page;
    page.Error = 1;
    page.Response.Message = QStringLiteral("500 Internal server error");
    return page;
}

// Pages answered in the order scripted; counts the reads.
struct TStepsPages
{
    std::deque<TStepsPage> script;
    int reads = 0;
    // The page index each read was made for, the reads that only establish the expected total
    // included. They all ask for page 1, so they stand first in this list.
    QList<int> indexes;

    // The reader keeps references to this script and to the parameter, so both must outlive it.
    // PageIndex is looked up when the reader is called, not when it is made, which is how the
    // index set by the search for each read gets recorded.
    std::function<std::unique_ptr<TStepsPage>()> Reader(TKpoBaseSearchParam &param)
    {
        return [this, &param] {
            ++reads;
            indexes << param.PageIndex;
            // An exhausted script fails the test but still answers with a failed page, because
            // front() on an empty deque is undefined. The page is copied out before it is popped.
            if (script.empty())
                ADD_FAILURE() << "a page read more than scripted";
            auto page = std::make_unique<TStepsPage>(script.empty() ? StepsFailedPage() : script.front());
            if (!script.empty())
                script.pop_front();
            return page;
        };
    }
};

TStepsPage StepsPage(int total, int pages, std::vector<std::shared_ptr<TBdoKpoSearchDTO>> items)
{
    TStepsPage page;
    page.totalResultNumber = total;
    page.totalPagesNumber = pages;
    page.Items = std::move(items);
    return page;
}

} // namespace

TEST(BdoCardSyncSteps, RangeHoldingTodayIsSplitAtItsMidnight)
{
    // A fixed day handed to the split, so the result doesn't depend on the clock or on the hour of
    // the run.
    const QDateTime today(QDate(2026, 12, 14), QTime(0, 0));
    const struct
    {
        QDateTime from, to;
        int parts;
    } cases[] = {
        {today.addDays(-7), today.addDays(7), 2},
        // The range ends today: still split, today's part is that midnight alone.
        {today.addDays(-7), today, 2},
        // Starting today or later, or ending before it: one part.
        {today, today.addDays(7), 1},
        {today.addDays(-7), today.addSecs(-1), 1},
    };
    for (const auto &c : cases) {
        const std::vector<TSyncDateRange> parts = SplitSyncRange(c.from, c.to, today);
        // Stops here on a wrong count, since the lines below index into the parts.
        ASSERT_EQ(int(parts.size()), c.parts) << c.from.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(parts.front().from, c.from);
        EXPECT_EQ(parts.back().to, c.to);
        if (c.parts == 2) {
            // The first part ends at the midnight that begins the day before, not a second before
            // today. The range 7 to 21 December with today the 14th gives 7 to 13 and 14 to 21, so
            // no day falls into both parts.
            EXPECT_EQ(parts[0].to, today.addDays(-1));
            EXPECT_EQ(parts[1].from, today);
        }
    }
}

TEST(BdoCardSyncSteps, ExpectedTotalSharesFiveRepeatsAcrossItsFiveReads)
{
    const struct
    {
        const char *name;
        // An empty value is a failed read. In the second case five failures lie among the answers
        // 40 to 44, so ten reads are needed for five totals. In the third the sixth failure comes
        // at the eighth read and gives 0, although two reads had answered 40.
        std::vector<std::optional<int>> answers; // in order; the rest succeed with 7
        int total;
        int reads;
    } cases[] = {
        {"largest wins", {40, 50, 45, 50, 49}, 50, 5},
        {"five failures spread over the reads are repeated",
         {std::nullopt, 40, std::nullopt, std::nullopt, 41, std::nullopt, 42, 43, std::nullopt, 44},
         44,
         10},
        {"a sixth failure gives 0",
         {std::nullopt, std::nullopt, 40, std::nullopt, std::nullopt, 40, std::nullopt, std::nullopt},
         0,
         8},
    };
    TKpoBaseSearchParam param;
    for (const auto &c : cases) {
        size_t at = 0;
        const int total = ExpectedSearchTotal(param, [&]() -> std::optional<int> {
            // The position moves on past the scripted answers too, so it counts every read. The 7
            // lies below the scripted totals: a read too many would leave the largest value as it
            // was and show in the count alone.
            return at < c.answers.size() ? c.answers[at++] : (++at, std::optional<int>(7));
        });
        EXPECT_EQ(total, c.total) << c.name;
        EXPECT_EQ(int(at), c.reads) << c.name;
    }
}

TEST(BdoCardSyncSteps, PageIsReadAgainWhileFailedOrShortAtMostTenMoreTimes)
{
    TKpoBaseSearchParam param;
    TStepsPages pages;
    // Short of the expected 60 twice, then whole.
    pages.script = {StepsPage(55, 2, {}), StepsFailedPage(), StepsPage(60, 2, {})};
    // The first page answers 55 of the 60 expected and the second fails, so both are read again;
    // the third reaches 60 and is taken, three reads in all.
    EXPECT_EQ(ReadSyncPage(param, pages.Reader(param), 60)->totalResultNumber, 60);
    EXPECT_EQ(pages.reads, 3);

    pages.reads = 0;
    // Eleven failures are the first read and its ten repeats. With 0 expected no page can be
    // short, so failure is the one reason to repeat here. The last failed page is handed back to
    // the caller, not a null pointer.
    pages.script.assign(11, StepsFailedPage());
    EXPECT_TRUE(ReadSyncPage(param, pages.Reader(param), 0)->Error);
    EXPECT_EQ(pages.reads, 11);
}

TEST(BdoCardSyncSteps, PassDropsPlannedAndOlderItemsAndStopsAQuickRunAtItsStart)
{
    const QString start = QStringLiteral("2026-12-10T08:00:00");
    TKpoBaseSearchParam param;
    // Order column 1 makes this a quick run: newest change first, so the pass may stop once it
    // reaches items older than its start.
    param.OrderColumn = 1;
    TStepsPages pages;
    // The answer to the five reads that settle the expected total. The pages after it report the
    // same 150; one with a smaller total would count as short and be read again.
    const auto probe = StepsPage(150, 3, {});
    // Newest change first: page 2 ends with an item exactly at the start.
    pages.script = {
        probe,
        probe,
        probe,
        probe,
        probe,
        StepsPage(150, 3,
                  {StepsItem("a", "APPROVED", "2026-12-12T10:00:00"), StepsItem("b", "PLANNED", "2026-12-11T10:00:00"),
                   StepsItem("single", "PLANNED", "2026-12-11T09:00:00")}),
        StepsPage(150, 3,
                  {StepsItem("c", "REJECTED", "2026-12-10T09:00:00"), StepsItem("d", "APPROVED", "2026-12-10T08:00:00"),
                   StepsItem("e", "APPROVED", "2026-12-09T23:00:00")})};
    std::vector<std::shared_ptr<TBdoKpoSearchDTO>> items;
    int reports = 0;
    param.OnProgress = [&](TBdoUpdateProgres &) { ++reports; };
    // The braces hold the card kind for messages, the start of the run and the id of a single
    // card.
    const TSyncSearchOutcome outcome = SearchSyncPages<TBdoKpoSearchDTO, TStepsPage>(
        param, {QStringLiteral("KPO"), start, QStringLiteral("single")}, pages.Reader(param), items);
    EXPECT_TRUE(outcome.ok);
    // Of the two planned cards "b" is dropped, while "single" stays because it is the card named
    // in the call. "d", changed exactly at the start, is kept; "e", nine hours older, is not.
    EXPECT_EQ(StepsIds(items), (QStringList{"a", "single", "c", "d"}));
    // Page 3 is never asked for.
    EXPECT_EQ(pages.indexes, (QList<int>{1, 1, 1, 1, 1, 1, 2}));
    // The search counts as complete although only two of the three pages were read.
    EXPECT_EQ(param.Progress->SearchPercent, 100);
    EXPECT_EQ(reports, 3);
}

TEST(BdoCardSyncSteps, PageThatKeepsFailingFailsThePassAndSaysWhich)
{
    TKpoBaseSearchParam param;
    TStepsPages pages;
    const auto probe = StepsPage(120, 3, {});
    // Five answers for the total, then a good page 1. Page 2 gets the eleven failures pushed
    // below, its first read and ten repeats.
    pages.script = {probe, probe, probe, probe, probe, StepsPage(120, 3, {StepsItem("a", "APPROVED")})};
    for (int i = 0; i < 11; ++i)
        pages.script.push_back(StepsFailedPage());
    std::vector<std::shared_ptr<TBdoKpoSearchDTO>> items;
    const TSyncSearchOutcome outcome = SearchSyncPages<TBdoKpoSearchDTO, TStepsPage>(
        param, {QStringLiteral("KPO"), {}, {}}, pages.Reader(param), items);
    EXPECT_FALSE(outcome.ok);
    // The text must name the page that failed and the card kind passed in, and further down the
    // server's own message.
    EXPECT_TRUE(outcome.errorText.contains(QStringLiteral("strony 2 listy kart KPO")))
        << outcome.errorText.toStdString();
    EXPECT_TRUE(outcome.errorText.contains(QStringLiteral("500 Internal server error")))
        << outcome.errorText.toStdString();
    // All seventeen scripted pages were used, so page 2 was given up only after its last repeat.
    EXPECT_TRUE(pages.script.empty());
}

TEST(BdoCardSyncSteps, RoleFilterAndDuplicates)
{
    // Builds a fresh list for each case, because the filter removes items from the list it is
    // given.
    const auto all = [] {
        return std::vector<std::shared_ptr<TBdoKpoSearchDTO>>{StepsItem("p", "PLANNED"), StepsItem("a", "APPROVED"),
                                                              StepsItem("g", "CONFIRMATION_GENERATED"),
                                                              StepsItem("r", "RECEIVE_CONFIRMATION")};
    };
    const struct
    {
        // Role 0 keeps every status, 1 drops planned cards, and 2 keeps only the two confirmation
        // statuses.
        int role;
        QString single;
        QStringList kept;
    } cases[] = {
        {0, {}, {"p", "a", "g", "r"}},
        {1, {}, {"a", "g", "r"}},
        {2, {}, {"g", "r"}},
        {0, QStringLiteral("p"), {"p"}},
        // The single card of a receiver, approved in BDO: the role still drops it.
        {2, QStringLiteral("a"), {}},
    };
    for (const auto &c : cases) {
        auto items = all();
        FilterSyncItems(items, c.role, c.single, QStringLiteral("KPO"));
        EXPECT_EQ(StepsIds(items), c.kept) << c.role << ' ' << c.single.toStdString();
    }

    const std::vector<std::shared_ptr<TBdoKpoSearchDTO>> doubled = {
        StepsItem("b", "APPROVED"), StepsItem("a", "APPROVED"), StepsItem("b", "APPROVED"), StepsItem("b", "APPROVED")};
    // Counts the repeats after the first occurrence: "b" stands three times and gives 2, not 1 for
    // the one id concerned.
    EXPECT_EQ(CountDuplicateSyncItems(doubled, QStringLiteral("KPO search duplicated value ")), 2);
    EXPECT_EQ(CountDuplicateSyncIds({QStringLiteral("x"), QStringLiteral("y")}, {}), 0);
}

TEST(BdoCardSyncSteps, StampsAreFoundWhateverTheLetterCaseAndOrder)
{
    // Read for the index and not kept: the index holds the stamps itself.
    const auto read = [] {
        // Ignoring case, the order would be 0a-0, 0A-1, 0B-2, 0c-3. The list below is not in that
        // order, so a lookup that relied on the incoming order while ignoring case could miss a
        // stamp.
        TBdoKpoBasicDataList stamps;
        // The database's order puts capitals before small letters.
        for (const char *id : {"0A-1", "0B-2", "0a-0", "0c-3"}) {
            auto stamp = std::make_shared<TBdoKpoBasicData>();
            stamp->bdo_id = QString::fromLatin1(id);
            stamps.push_back(stamp);
        }
        return stamps;
    };
    const TSyncStampIndex index(read());
    for (const char *id : {"0a-1", "0b-2", "0A-0", "0C-3"}) {
        const TBdoKpoBasicData *found = index.Find(QString::fromLatin1(id));
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->bdo_id.toLower(), QString::fromLatin1(id).toLower());
    }
    EXPECT_EQ(index.Find(QStringLiteral("0d-4")), nullptr);
    // An index without stamps finds nothing and returns null. The detail tests use one to have
    // every card treated as not yet stored.
    EXPECT_EQ(TSyncStampIndex().Find(QStringLiteral("0a-1")), nullptr);
}

TEST(BdoCardSyncSteps, ItemChangedAgainstItsStamp)
{
    TBdoKpoBasicData stamp;
    stamp.status = ksApproved;
    stamp.version = 2;
    // Held to whole seconds. A fraction in the item's time, as .123 in the first case, is no
    // change, while one second more is.
    stamp.last_modification_time = QDateTime(QDate(2026, 12, 1), QTime(10, 20, 30));
    const struct
    {
        QString modified;
        int status;
        int version;
        bool changed;
    } cases[] = {
        {QStringLiteral("2026-12-01T10:20:30.123"), ksApproved, 2, false},
        {QStringLiteral("2026-12-01T10:20:31"), ksApproved, 2, true},
        {QStringLiteral("2026-12-01T10:20:30"), ksConfirmationGenerated, 2, true},
        {QStringLiteral("2026-12-01T10:20:30"), ksApproved, 1, true},
        {QStringLiteral("not a time"), ksApproved, 2, true},
    };
    for (const auto &c : cases) {
        // The item's own revision is not passed in. With time and status equal, a stamp of version
        // 1 still counts as changed and one of version 2 does not. An unreadable time also counts
        // as changed, so such a card is fetched and not skipped.
        stamp.version = c.version;
        EXPECT_EQ(SyncItemChanged(c.modified, c.status, stamp), c.changed)
            << c.modified.toStdString() << ' ' << c.status << ' ' << c.version;
    }
}

TEST(BdoCardSyncSteps, TenthFailedDetailReadAbortsNineDoNot)
{
    for (const int failing : {9, 10}) {
        TKpoBaseSearchParam param;
        std::vector<std::shared_ptr<TBdoKpoSearchDTO>> items;
        for (int i = 0; i < 12; ++i)
            items.push_back(StepsItem(QString::number(i), "APPROVED", "2026-12-01T10:00:00"));
        int fetched = 0;
        std::vector<std::shared_ptr<TBdoKpoDTO>> details;
        // The empty stamp index makes all twelve cards count as changed, so each is due for a read
        // unless the limit ends the fetch.
        FetchChangedSyncDetails<TBdoKpoSearchDTO, TBdoKpoDTO>(
            param, QStringLiteral("KPO"), items, TSyncStampIndex(),
            [&](const TBdoKpoSearchDTO &) {
                // A detail without a card is a failed read, and its message is the reason that
                // goes to the log.
                TSyncDetail<TBdoKpoDTO> detail;
                if (fetched++ < failing)
                    detail.message = QStringLiteral("500 Błąd");
                else
                    detail.card = std::make_shared<TBdoKpoDTO>();
                return detail;
            },
            details);
        if (failing == 9) {
            EXPECT_FALSE(param.Aborted);
            EXPECT_EQ(param.Log.size(), 9);
            EXPECT_EQ(param.Log.first(),
                      QStringLiteral("Błąd pobierania KPO KPO/0, karta zostanie pominięta: 500 Błąd"));
            ASSERT_EQ(details.size(), 3u);
            // The fetched card was made empty, so its modification time and revision can only have
            // come from the list item.
            EXPECT_EQ(details.front()->lastModificationTime, QStringLiteral("2026-12-01T10:00:00"));
            EXPECT_EQ(details.front()->revisionNumber, QStringLiteral("3"));
        } else {
            EXPECT_TRUE(param.Aborted);
            // Ten lines for the failed cards and one for the limit. The last two cards are never
            // read.
            EXPECT_EQ(param.Log.size(), 11);
            EXPECT_EQ(param.Log.last(), SyncDetailLimitText());
            EXPECT_EQ(fetched, 10);
        }
    }
}

// Reads started ahead: each changed card is started once before its turn
// (but the first), never more than the window at once, none of an unchanged
// card; the results still come in order, the error limit and a stop end the
// fetch as without, and what was started and not taken is dropped once.
TEST(BdoCardSyncSteps, DetailsReadAheadKeepTheOrderTheLimitAndTheStop)
{
    struct TCase
    {
        const char *name;
        int failing;  // the first reads that fail
        int cancelAt; // the read whose result asks to stop; -1 none
        int items;
        int aborted; // 1 when the limit ends the fetch
        int read;    // reads taken
        int stored;
    };
    // Of 40 cards, 5, 15, 25 and 35 are as stored, which leaves 36 to read; nine failures leave 27
    // of them. The stop is asked for during read 12, counted from 0, so 13 reads are made, and the
    // result that came with the stop is still kept.
    const TCase cases[] = {
        {"all read", 0, -1, 40, 0, 36, 36},      {"fewer than the window", 0, -1, 3, 0, 3, 3},
        {"nine failures", 9, -1, 40, 0, 36, 27}, {"tenth failure", 10, -1, 40, 1, 10, 0},
        {"stop", 0, 12, 40, 0, 13, 13},
    };
    for (const TCase &c : cases) {
        TKpoBaseSearchParam param;
        std::vector<std::shared_ptr<TBdoKpoSearchDTO>> items;
        for (int i = 0; i < c.items; ++i)
            items.push_back(StepsItem(QString::number(i), "APPROVED", "2026-12-01T10:00:00"));
        // Every tenth card is as stored: it is neither read nor started.
        std::vector<std::shared_ptr<TBdoKpoBasicData>> stored;
        for (int i = 5; i < c.items; i += 10) {
            auto stamp = std::make_shared<TBdoKpoBasicData>();
            stamp->bdo_id = QString::number(i);
            stamp->status = ksApproved;
            stamp->version = 2;
            // Time and status must equal the item's, or the card would count as changed and be
            // read.
            stamp->last_modification_time = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
            stored.push_back(stamp);
        }
        const TSyncStampIndex stamps(stored);

        QStringList started;
        QStringList fetched;
        int drops = 0;
        int widest = 0;
        TSyncReadAhead<TBdoKpoSearchDTO> ahead;
        ahead.start = [&](const TBdoKpoSearchDTO &item) {
            EXPECT_FALSE(started.contains(item.kpoId)) << c.name << " started twice: " << item.kpoId.toStdString();
            EXPECT_FALSE(fetched.contains(item.kpoId)) << c.name << " started after its read";
            started << item.kpoId;
        };
        ahead.drop = [&] { ++drops; };
        std::vector<std::shared_ptr<TBdoKpoDTO>> details;
        FetchChangedSyncDetails<TBdoKpoSearchDTO, TBdoKpoDTO>(
            param, QStringLiteral("KPO"), items, stamps,
            [&](const TBdoKpoSearchDTO &item) {
                // The first changed card is read at once, with nothing started for it, so the
                // check begins with the second.
                if (!fetched.isEmpty()) {
                    EXPECT_TRUE(started.contains(item.kpoId))
                        << c.name << " not started ahead: " << item.kpoId.toStdString();
                }
                fetched << item.kpoId;
                int open = 0;
                for (const QString &id : started)
                    open += fetched.contains(id) ? 0 : 1;
                // The card being read is already in the fetched list and no longer counts as open;
                // the 1 puts it back, since its read occupies a place in the window too.
                widest = std::max(widest, open + 1);
                TSyncDetail<TBdoKpoDTO> detail;
                if (fetched.size() <= c.failing)
                    detail.message = QStringLiteral("500 Błąd");
                else
                    detail.card = std::make_shared<TBdoKpoDTO>();
                // The size less one is this read's number from 0. It is never negative, so -1 asks
                // for no stop.
                if (fetched.size() - 1 == c.cancelAt) {
                    // Progress has to exist before the stop can be set on it.
                    EnsureSyncProgress(param);
                    param.Progress->Cancel = true;
                }
                return detail;
            },
            details, ahead);
        // A stop asked for by the user is not an abort: only the error limit sets the flag.
        EXPECT_EQ(param.Aborted, c.aborted == 1) << c.name;
        EXPECT_EQ(fetched.size(), c.read) << c.name;
        EXPECT_EQ(int(details.size()), c.stored) << c.name;
        // The drop comes once however the fetch ends, even when every started read was taken.
        EXPECT_EQ(drops, 1) << c.name;
        EXPECT_LE(widest, kSyncDetailsInFlight) << c.name;
        int wanted = 0;
        for (const auto &item : items)
            wanted += stamps.Find(item->kpoId) ? 0 : 1;
        // The window must also be filled, not just respected: three cards give a width of three,
        // and a longer list the full window.
        EXPECT_EQ(widest, std::min(kSyncDetailsInFlight, wanted)) << c.name;
        // In the items' order, the stored ones left out.
        QStringList expected;
        for (const auto &item : items)
            if (!stamps.Find(item->kpoId) && expected.size() < c.read)
                expected << item->kpoId;
        EXPECT_EQ(fetched, expected) << c.name;
        for (const auto &stamp : stored)
            EXPECT_FALSE(started.contains(stamp->bdo_id)) << c.name << ' ' << stamp->bdo_id.toStdString();
    }
}

// Pages asked for ahead: an ordinary pass asks for each page after the first
// once before its read, never more than the window at once, and still takes
// them in order; a failed page ends the pass and what was asked for and not
// taken is dropped once; a quick run, which may stop at any page, asks for
// none ahead.
TEST(BdoCardSyncSteps, PagesReadAheadKeepTheOrderAndEndWithThePass)
{
    struct TCase
    {
        const char *name;
        int pages;
        int failingPage; // 0 none
        bool quick;
        int read;    // pages read after the probe
        int started; // pages asked for ahead
    };
    // When page 4 fails, three good reads and its eleven attempts make 14. Pages 2 to 9 had been
    // asked for by then, hence 8, although 5 to 9 are never taken.
    const TCase cases[] = {
        {"nine pages", 9, 0, false, 9, 8},
        {"one page", 1, 0, false, 1, 0},
        {"page 4 fails", 9, 4, false, 4 + 10, 8},
        {"quick run", 3, 0, true, 3, 0},
    };
    for (const TCase &c : cases) {
        TKpoBaseSearchParam param;
        param.OrderColumn = c.quick ? 1 : 0;
        // Two items a page. The scripted pages report this same total, so none is read again as
        // short.
        const int total = c.pages * 2;
        TStepsPages pages;
        const auto probe = StepsPage(total, c.pages, {});
        pages.script = {probe, probe, probe, probe, probe};
        for (int index = 1; index <= c.pages; ++index) {
            if (index == c.failingPage) {
                for (int i = 0; i < 11; ++i)
                    pages.script.push_back(StepsFailedPage());
                // Nothing is scripted after the failing page, so a read beyond it would fail the
                // test.
                break;
            }
            const QString id = QString::number(index);
            pages.script.push_back(StepsPage(total, c.pages,
                                             {StepsItem(id + QStringLiteral("a"), "APPROVED", "2026-12-12T10:00:00"),
                                              StepsItem(id + QStringLiteral("b"), "APPROVED", "2026-12-12T09:00:00")}));
        }
        QList<int> started;
        int drops = 0;
        int widest = 0;
        TSyncPageAhead ahead;
        // The hook gets no argument: the page to ask for is the one in PageIndex at the moment of
        // the call.
        ahead.start = [&] {
            EXPECT_FALSE(started.contains(param.PageIndex)) << c.name << " page asked for twice";
            // The first five entries are the reads for the expected total and are skipped, as they
            // would make page 1 look already read.
            EXPECT_FALSE(pages.indexes.mid(5).contains(param.PageIndex)) << c.name << " page asked for after its read";
            started << param.PageIndex;
        };
        ahead.drop = [&] { ++drops; };
        const auto read = pages.Reader(param);
        std::vector<std::shared_ptr<TBdoKpoSearchDTO>> items;
        const TSyncSearchOutcome outcome = SearchSyncPages<TBdoKpoSearchDTO, TStepsPage>(
            param, {QStringLiteral("KPO"), QStringLiteral("2026-12-01T00:00:00"), {}},
            [&] {
                // Counted before the read is recorded, so a page asked for ahead still counts as
                // open while its first read is under way. Unlike the detail test, nothing is added
                // for it.
                int open = 0;
                for (const int page : started)
                    open += pages.indexes.mid(5).contains(page) ? 0 : 1;
                widest = std::max(widest, open);
                // Applies once the five total reads are done and only from page 2 on, since page 1
                // is read without being asked for ahead.
                if (!c.quick && pages.reads >= 5 && param.PageIndex > 1)
                    EXPECT_TRUE(started.contains(param.PageIndex)) << c.name << " page not asked for ahead";
                return read();
            },
            items, ahead);
        EXPECT_EQ(outcome.ok, c.failingPage == 0) << c.name;
        EXPECT_EQ(pages.reads - 5, c.read) << c.name;
        EXPECT_EQ(started.size(), c.started) << c.name;
        EXPECT_LE(widest, kSyncPagesInFlight) << c.name;
        // Dropped once even in a quick run, which asked for nothing ahead.
        EXPECT_EQ(drops, 1) << c.name;
        QStringList expected;
        // A failed pass still leaves the items of the pages before the failure in the list, here
        // 1a to 3b, so the caller must go by the outcome and not by the list being filled.
        for (int index = 1; index <= c.pages && index != c.failingPage; ++index)
            expected << QString::number(index) + QStringLiteral("a") << QString::number(index) + QStringLiteral("b");
        EXPECT_EQ(StepsIds(items), expected) << c.name;
        EXPECT_TRUE(pages.script.empty()) << c.name;
    }
}
