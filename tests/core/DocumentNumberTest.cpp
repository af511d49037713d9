/*
 * Checks how document numbers are formed from patterns, proposed to the user and committed while
 * several workstations share the counters. Propose reads the current counter value and formats it
 * without moving the counter; Commit then takes a number from the store and returns an empty
 * string if the proposal stands, or the fresh number if it had to change. A locked in-memory store
 * plays the database and can let another workstation step in between the two calls. Department and
 * period come from a working context that must be filled before Propose. The closing test goes
 * through the global context, stores and cached lists, and has to reset them.
 */
#include "AppErrors.h"
#include "BeanTestHelpers.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

namespace {
// The counters and templates of a shared database, safe for several
// workstations (threads) at once, with the same rules as the real tables.
class TFakeNumberingStore : public TNumberingStore
{
public:
    TCardTemplatePtr GetCardTemplate(const TDepartment &department, int kind) override
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy, so a caller holding it neither sees nor causes changes to the shared
        // template outside the lock.
        return std::make_shared<TCardTemplate>(TemplateLocked(department.Id, kind));
    }

    TCardNumberPtr GetCardNumber(const TDepartment &department, const TPeriod &period, bool monthly, const QDate &date,
                                 int kind) override
    {
        std::lock_guard lock(m_mutex);
        // A counter is monthly if the caller asks for it, or if a valid date meets a template with
        // "[LM]". The template is consulted here, not a pattern override passed to Propose.
        const bool perMonth =
            monthly || (date.isValid() && TemplateLocked(department.Id, kind).pattern.text().contains("[LM]"));
        // An invalid QDate has month 0, the same value yearly counters use. An invoice of 5 March
        // 2024 gets a key ending in 3, an undated one a key ending in 0, so the two count apart.
        const auto key = std::make_tuple(department.Id, period.Id, kind, perMonth ? date.month() : 0);
        auto it = m_counterIds.find(key);
        // A counter comes into being at its first reading and starts at 1, the first number to be
        // handed out.
        if (it == m_counterIds.end()) {
            it = m_counterIds.emplace(key, m_nextId++).first;
            m_values[it->second] = 1;
        }
        // The caller gets a snapshot: actual_number is the next free number at this moment and
        // does not follow later takes.
        auto counter = std::make_shared<TCardNumber>();
        counter->Id = it->second;
        counter->card_type = kind;
        counter->actual_number = m_values[it->second];
        return counter;
    }

    std::optional<int> TakeCardNumber(int counterId) override
    {
        // The hook runs before the lock is taken, because it calls store methods that lock m_mutex
        // themselves, and std::mutex cannot be locked twice by one thread.
        if (beforeTake) {
            auto hook = std::move(beforeTake);
            // Cleared before the call, so a commit that takes several numbers in a row meets the
            // hook once.
            beforeTake = nullptr;
            hook();
        }
        std::lock_guard lock(m_mutex);
        const auto it = m_values.find(counterId);
        if (it == m_values.end())
            return std::nullopt;
        // Reading and advancing happen under one lock, so two threads cannot get the same value. A
        // counter at 7 yields 7 and is left at 8.
        return it->second++;
    }

    // Another workstation takes `count` numbers of the counter.
    void TakeNumbers(int counterId, int count)
    {
        std::lock_guard lock(m_mutex);
        // The counter must exist already, otherwise at() throws; the tests create it by asking for
        // it through Counter().
        m_values.at(counterId) += count;
    }

    int Value(int counterId)
    {
        std::lock_guard lock(m_mutex);
        return m_values.at(counterId);
    }

    // Lets a test prove that a refused proposal created no counter.
    int CounterCount()
    {
        std::lock_guard lock(m_mutex);
        return int(m_values.size());
    }

    void SetPattern(int departmentId, int kind, const QString &pattern)
    {
        std::lock_guard lock(m_mutex);
        TemplateLocked(departmentId, kind).pattern = pattern;
    }

    bool CardNumberInUse(int kind, int departmentId, int, const QString &number, int, bool) override
    {
        std::lock_guard lock(m_mutex);
        // Only kind, department and the exact text decide; the unnamed arguments play no part in
        // this store.
        return inUse.count({kind, departmentId, number}) > 0;
    }

    // Read without the lock, so it may be set only while no other thread is taking numbers.
    std::function<void()> beforeTake;              // runs once, between a proposal and its commit
    std::set<std::tuple<int, int, QString>> inUse; // numbers stored cards carry: kind, department, number

private:
    // Finds the template or creates it with the kind's default pattern. The caller must hold
    // m_mutex. The returned reference stays valid when more templates are added, since std::map
    // does not move its elements.
    TCardTemplate &TemplateLocked(int departmentId, int kind)
    {
        auto it = m_templates.find({departmentId, kind});
        if (it == m_templates.end()) {
            TCardTemplate created;
            created.Id = m_nextId++;
            created.card_type = kind;
            created.pattern = DefaultDocumentPattern(kind);
            it = m_templates.emplace(std::make_pair(departmentId, kind), created).first;
        }
        return it->second;
    }

    std::mutex m_mutex;
    // Templates and counters draw ids from the same sequence, so an id of one cannot be mistaken
    // for an id of the other.
    int m_nextId = 1000;
    std::map<std::pair<int, int>, TCardTemplate> m_templates;
    std::map<std::tuple<int, int, int, int>, int> m_counterIds;
    std::map<int, int> m_values;
};

class DocumentNumberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The numbering service holds a pointer to this context, so filling it after the service
        // was built is enough.
        context.CurrentDepartment = MakeBean<TDepartment>(10);
        context.CurrentPeriod = MakeBean<TPeriod>(20, [](TPeriod &p) { p.period_name = QStringLiteral("2024"); });
    }

    // Asks the store for a fresh snapshot, creating the counter if needed. The date matters for
    // "[LM]" templates: it selects the month's counter.
    TCardNumberPtr Counter(int kind, const QDate &date = {}, int departmentId = 10)
    {
        return store->GetCardNumber(*MakeBean<TDepartment>(departmentId), *context.CurrentPeriod, false, date, kind);
    }

    TWasteCodePtr Code(const char *text)
    {
        return MakeBean<TWasteCode>(77, [&](TWasteCode &c) { c.code = S(text); });
    }

    std::shared_ptr<TFakeNumberingStore> store = std::make_shared<TFakeNumberingStore>();
    TWorkingContext context;
    // Declared after the store and the context because its initializer uses both.
    TDocumentNumbering numbering{store, &context};
};
} // namespace

TEST(DocumentNumbers, FormatPatterns)
{
    auto contractor = MakeBean<TContrahent>(1, [](TContrahent &c) { c.code = QStringLiteral("00042"); });
    struct Case
    {
        const char *pattern;
        int counter;
        const char *digits;
        QDate date;
        bool withContractor;
        const char *expected;
    };
    // Tokens are case-sensitive and replaced wherever they occur. "[LM]/[M]/[R]" with counter 12
    // and 15 March 2024 gives "12/03/2024": the counter is not padded, the month has two digits.
    // Without a date "[M]" stays as text, while a missing contractor or waste code leaves an empty
    // place.
    const Case cases[] = {
        {"[L]/[K]/[R]", 7, "150110", {}, false, "7/150110/2024"},
        {"[LM]/[M]/[R]", 12, "", QDate(2024, 3, 15), false, "12/03/2024"},
        {"[LM]/[M]/[R]", 1, "", QDate(2024, 12, 1), false, "1/12/2024"},
        {"[M]/[L]", 5, "", {}, false, "[M]/5"},
        {"PL/0/[L]", 5, "", {}, false, "PL/0/5"},
        {"FV-STAŁY", 9, "", {}, false, "FV-STAŁY"},
        {"[C]-[L]", 1, "", {}, false, "-1"},
        {"[C]-[L]", 1, "", {}, true, "00042-1"},
        {"[l]/[L]/[r]", 3, "", {}, false, "[l]/3/[r]"},
        {"[K]/[L]", 3, "", {}, false, "/3"},
        {"[R]-[L]-[R]-[L]", 4, "", {}, false, "2024-4-2024-4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDocumentNumber(c.counter, S(c.pattern), S(c.digits), c.date,
                                       c.withContractor ? contractor.get() : nullptr, QStringLiteral("2024")),
                  S(c.expected))
            << c.pattern;

    TWasteCode code;
    // Blanks and the asterisk are dropped, so "15 01 10*" becomes "150110"; a null code gives an
    // empty text.
    code.code = QStringLiteral("15 01 10*");
    EXPECT_EQ(WasteCodeDigits(&code), "150110");
    code.code = QStringLiteral("20 03 01");
    EXPECT_EQ(WasteCodeDigits(&code), "200301");
    EXPECT_EQ(WasteCodeDigits(nullptr), "");
}

TEST(DocumentNumbers, KindsAndDefaultPatterns)
{
    // The last row is a kind outside the known ones: caption and pattern are both empty, with no
    // exception.
    const std::tuple<int, const char *, const char *> cases[] = {
        {0, "Karta ewidencji odpadu", "[L]/[K]/[R]"},
        {2, "Formularz przyjęcia odpadów metali (do 2013 r.)", "[L]/[K]/[R]"},
        {5, "Karta odebranych nieczystości", "[L]/[R]"},
        {7, "Zaświadczenie o demontażu kompletnego pojazdu", "PL/0/[L]"},
        {8, "Zaświadczenie o demontażu niekompletnego pojazdu", "PL/0/[L]"},
        {11, "Faktura", "[LM]/[M]/[R]"},
        {16, "Przyjecie PSZOK", "[L]/[R]"},
        {17, "Karta przekazania odpadu (transport)", "[L]/[K]/[R]"},
        {18, "Zlecenie - kontenery", "[L]/[R]"},
        {19, "List przewozowy - kontenery", "[L]/[R]"},
        {20, "", ""},
    };
    for (const auto &[kind, caption, pattern] : cases) {
        EXPECT_EQ(DocumentKindCaption(kind), S(caption)) << kind;
        EXPECT_EQ(DefaultDocumentPattern(kind), S(pattern)) << kind;
    }
}

TEST_F(DocumentNumberTest, ProposeAndCommit)
{
    store->TakeNumbers(Counter(dkKeo)->Id, 6); // the counter stands at 7
    EXPECT_EQ(numbering.Propose(dkKeo, Code("15 01 10*"), nullptr), S("7/150110/2024"));
    EXPECT_EQ(Counter(dkKeo)->actual_number, 7) << "a proposal does not advance the counter";
    EXPECT_EQ(numbering.Propose(dkKeo, Code("15 01 10*"), nullptr), S("7/150110/2024"))
        << "proposing twice hands out the same number";
    EXPECT_EQ(numbering.Commit(true), "") << "the proposed number stands";
    EXPECT_EQ(Counter(dkKeo)->actual_number, 8);
    // With no waste code "[K]" turns into nothing, and both slashes remain.
    EXPECT_EQ(numbering.Propose(dkKeo, nullptr, nullptr), S("8//2024"));

    // A pattern without tokens gives one number every time; the counter still advances.
    store->SetPattern(10, dkDpu, S("DPU"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(numbering.Propose(dkDpu, nullptr, nullptr), S("DPU"));
        numbering.Commit(true);
    }
    // Two commits move the counter from 1 to 3 although the text was the same both times.
    EXPECT_EQ(Counter(dkDpu)->actual_number, 3);

    // Another department has counters of its own, with its own template.
    store->SetPattern(11, dkKeo, S("B-[L]"));
    // Department 11 is passed in explicitly while the context still holds 10, so the last two
    // checks show that just the counter of 11 moved.
    EXPECT_EQ(numbering.ProposeFor(dkKeo, MakeBean<TDepartment>(11), nullptr), S("B-1"));
    numbering.Commit(false);
    EXPECT_EQ(Counter(dkKeo, {}, 11)->actual_number, 2);
    EXPECT_EQ(Counter(dkKeo)->actual_number, 8);
}

TEST_F(DocumentNumberTest, PatternCasesThroughTheService)
{
    auto contractor = MakeBean<TContrahent>(5, [](TContrahent &c) { c.code = QStringLiteral("00042"); });
    struct Case
    {
        int kind;
        const char *pattern; // "": the kind's default
        int counter;
        const char *wasteCode;
        bool withContractor;
        QDate date;
        const char *expected;
    };
    const Case cases[] = {
        {dkKeo, "", 7, "15 01 10*", false, {}, "7/150110/2024"},
        {dkInvoice, "", 12, nullptr, false, QDate(2024, 3, 20), "12/03/2024"},
        {dkDpu, "[L]-[M]", 3, nullptr, false, {}, "3-[M]"},
        {dkCompleteCarCertificate, "", 5, nullptr, false, {}, "PL/0/5"},
        {dkKpoReceipt, "[C]/[L]/[R]", 2, "20 03 01", false, {}, "/2/2024"},
        {dkKpoTransport, "[C]/[L]/[K]", 2, "20 03 01", true, {}, "00042/2/200301"},
        {dkContainerOrder, "", 4, nullptr, false, {}, "4/2024"},
        {dkContainerWaybill, "[LM]/[M]/[R]", 2, nullptr, false, QDate(2024, 5, 6), "2/05/2024"},
    };
    for (const auto &c : cases) {
        // The pattern must be set before the counter is read: for the waybill "[LM]" decides that
        // May's counter is used, and advancing the yearly one would leave the proposal at 1.
        if (*c.pattern)
            store->SetPattern(10, c.kind, S(c.pattern));
        // Counters start at 1, so taking `counter - 1` numbers brings this one to the wanted
        // value, for example 6 takes for 7. Every kind appears once in the table, so no row
        // inherits another's counter.
        store->TakeNumbers(Counter(c.kind, c.date)->Id, c.counter - 1);
        EXPECT_EQ(numbering.Propose(c.kind, c.wasteCode ? Code(c.wasteCode) : nullptr,
                                    c.withContractor ? contractor : nullptr, {}, c.date),
                  S(c.expected))
            << c.kind;
        EXPECT_EQ(numbering.Commit(true), "") << c.kind;
        EXPECT_EQ(Counter(c.kind, c.date)->actual_number, c.counter + 1) << c.kind;
    }
}

TEST_F(DocumentNumberTest, PatternOverrideAndMonthlyCounters)
{
    auto contractor = MakeBean<TContrahent>(5, [](TContrahent &c) { c.code = QStringLiteral("00007"); });
    // The override changes the text but draws on the same counter, so the next proposal from the
    // template continues with 2.
    EXPECT_EQ(numbering.Propose(dkKpo, Code("20 03 01"), contractor, S("GM/[C]/[L]")), S("GM/00007/1"));
    numbering.Commit(true);
    EXPECT_EQ(numbering.Propose(dkKpo, Code("20 03 01"), nullptr), S("2/200301/2024"))
        << "the override does not change the template";

    // Invoices: the default pattern holds "[LM]", so March and April count apart.
    const QDate march(2024, 3, 5);
    const QDate april(2024, 4, 2);
    EXPECT_EQ(numbering.Propose(dkInvoice, nullptr, nullptr, {}, march), S("1/03/2024"));
    numbering.Commit(true);
    EXPECT_EQ(numbering.Propose(dkInvoice, nullptr, nullptr, {}, march), S("2/03/2024"));
    numbering.Commit(true);
    // April starts at 1 again although March already stands at 3.
    EXPECT_EQ(numbering.Propose(dkInvoice, nullptr, nullptr, {}, april), S("1/04/2024"));
    numbering.Commit(true);
    EXPECT_NE(Counter(dkInvoice, march)->Id, Counter(dkInvoice, april)->Id);
    // Without a date the month stays a token and the yearly counter is used.
    EXPECT_EQ(numbering.Propose(dkInvoice, nullptr, nullptr), S("1/[M]/2024"));
}

TEST_F(DocumentNumberTest, CommitRenumbersWhenAnotherWorkstationTookTheNumber)
{
    // Creates the counter; six takes then bring it from 1 to 7.
    const int counterId = Counter(dkOzb)->Id;
    store->TakeNumbers(counterId, 6);
    EXPECT_EQ(numbering.Propose(dkOzb, nullptr, nullptr), S("7/2024"));
    // The hook moves the counter from 7 to 8 after the proposal, so the commit takes 8, reports it
    // and leaves 9.
    store->beforeTake = [&] { store->TakeNumbers(counterId, 1); }; // number 7 taken meanwhile
    EXPECT_EQ(numbering.Commit(true), S("8/2024"));
    EXPECT_EQ(store->Value(counterId), 9);

    // The fresh number keeps the pattern and the contractor that were asked for.
    auto contractor = MakeBean<TContrahent>(5, [](TContrahent &c) { c.code = QStringLiteral("00031"); });
    EXPECT_EQ(numbering.Propose(dkOzb, nullptr, contractor, S("[C]/[L]")), S("00031/9"));
    // Numbers 9 and 10 go to the other workstation, so the commit takes 11 and formats it with the
    // override and contractor remembered from Propose.
    store->beforeTake = [&] { store->TakeNumbers(counterId, 2); };
    EXPECT_EQ(numbering.Commit(true), S("00031/11"));
    EXPECT_EQ(store->Value(counterId), 12);

    // Without the re-check the counter is guarded all the same.
    numbering.Propose(dkOzb, nullptr, nullptr);
    store->beforeTake = [&] { store->TakeNumbers(counterId, 1); };
    EXPECT_EQ(numbering.Commit(false), S("13/2024"));
    EXPECT_EQ(store->Value(counterId), 14);
}

TEST_F(DocumentNumberTest, ServiceErrors)
{
    // Commit works on the last proposal, so calling it first is a programming error, not a message
    // for the user.
    EXPECT_THROW(numbering.Commit(true), std::logic_error) << "nothing was proposed";
    context.CurrentDepartment.reset();
    EXPECT_THROW(numbering.Propose(dkKeo, nullptr, nullptr), EAppError);
    // The missing department is noticed before the store is asked for a counter.
    EXPECT_EQ(store->CounterCount(), 0);
    TDocumentNumbering withoutStore(nullptr, &context);
    EXPECT_THROW(withoutStore.ProposeFor(dkKeo, MakeBean<TDepartment>(1), nullptr), std::logic_error);
}

TEST_F(DocumentNumberTest, TwoWorkstationsNeverIssueOneNumberTwice)
{
    constexpr int perWorkstation = 400;
    std::vector<QString> issued[2];
    // Each thread has a context and a service of its own, because the service remembers its
    // proposal between Propose and Commit. The store alone is shared.
    auto workstation = [&](int index) {
        TWorkingContext own = context;
        TDocumentNumbering service(store, &own);
        for (int i = 0; i < perWorkstation; ++i) {
            const QString proposed = service.Propose(dkDpo, nullptr, nullptr);
            // Gives the other thread a chance to run between proposal and commit, where the number
            // can be lost.
            std::this_thread::yield();
            const QString fresh = service.Commit(true);
            // An empty answer means the proposal was kept. Each thread writes to its own vector,
            // so no lock is needed here.
            issued[index].push_back(fresh.isEmpty() ? proposed : fresh);
        }
    };
    std::thread first(workstation, 0);
    std::thread second(workstation, 1);
    // Both threads must have ended before their vectors are read.
    first.join();
    second.join();

    std::set<QString> distinct;
    for (const auto &numbers : issued)
        distinct.insert(numbers.begin(), numbers.end());
    // 800 commits must give 800 different texts, and a counter that began at 1 must end at 801;
    // together they rule out both repeats and gaps.
    EXPECT_EQ(distinct.size(), std::size_t(2 * perWorkstation)) << "a number was issued twice";
    EXPECT_EQ(Counter(dkDpo)->actual_number, 2 * perWorkstation + 1) << "no number was skipped";
}

TEST_F(DocumentNumberTest, NumberChecksOverTheCachedCards)
{
    auto keo = [](int id, const char *number) { return MakeBean<TKeo>(id, [&](TKeo &k) { k.number = S(number); }); };
    // The cached lists are global, so the checks below see these cards until ClearCachedLists()
    // runs at the end.
    CachedList<TKeo>(clkKeoCards) = {keo(1, "1/KEO/2024")};
    CachedList<TKeo>(clkCommunalKeoCards1) = {keo(2, "2/KEO/2024")};
    CachedList<TKeo>(clkCommunalKeoCards2) = {keo(3, "3/KEO/2024")};
    EXPECT_FALSE(IsKeoNumberFree(S("1/KEO/2024"), nullptr));
    // A card passed as the second argument is left out of the search, so saving it under its
    // unchanged number is allowed.
    EXPECT_TRUE(IsKeoNumberFree(S("1/KEO/2024"), CachedList<TKeo>(clkKeoCards)[0].get())) << "its own number";
    // The communal list is searched too, and card 9 is not the one that carries the number.
    EXPECT_FALSE(IsKeoNumberFree(S("2/KEO/2024"), keo(9, "x").get()));
    EXPECT_FALSE(IsKeoNumberFree(S(" 1/keo/2024\n"), nullptr)) << "blanks, a line break, letter case: one number";
    EXPECT_TRUE(IsKeoNumberFree(S("3/KEO/2024"), nullptr)) << "kind 66 is not searched";

    CachedList<TKep>(clkKepCards) = {MakeBean<TKep>(4, [](TKep &k) { k.number = QStringLiteral("K1"); })};
    // Here the card to leave out is named by its id: 0 excludes none, 4 excludes the very card
    // that carries "K1".
    EXPECT_FALSE(IsKepNumberFree(S("K1"), 0));
    EXPECT_FALSE(IsKepNumberFree(S("k1 "), 0));
    EXPECT_TRUE(IsKepNumberFree(S("K1"), 4));
    // Leftover cards would change the answers in other tests.
    ClearCachedLists();
}

// A number a stored card carries already (typed, or copied) is passed over
// and the next free one taken; a pattern without a counter gives one text,
// which the commit refuses once a card carries it.
TEST_F(DocumentNumberTest, ANumberInUseIsPassedOver)
{
    // Numbers 1 and 2 are taken for this kind and department. The two entries for 3 belong to
    // another department and another kind and must not block it.
    store->inUse = {{dkKeo, 10, S("1/150110/2024")},
                    {dkKeo, 10, S("2/150110/2024")},
                    {dkKeo, 11, S("3/150110/2024")},
                    {dkKep, 10, S("3/150110/2024")}};
    // Propose hands out 1 although a card carries it; the check against stored cards comes with
    // the commit.
    EXPECT_EQ(numbering.Propose(dkKeo, Code("15 01 10*"), nullptr), S("1/150110/2024"));
    // The commit takes 1 and 2, finds both in use, and settles on 3, which leaves the counter at
    // 4.
    EXPECT_EQ(numbering.Commit(true), S("3/150110/2024"));
    EXPECT_EQ(store->Value(Counter(dkKeo)->Id), 4);
    EXPECT_EQ(numbering.Propose(dkKeo, Code("15 01 10*"), nullptr), S("4/150110/2024"));
    EXPECT_EQ(numbering.Commit(true), QString());

    store->SetPattern(10, dkKezseie, S("ZSEIE/[R]"));
    EXPECT_EQ(numbering.Propose(dkKezseie, Code("16 02 14"), nullptr), S("ZSEIE/2024"));
    EXPECT_EQ(numbering.Commit(true), QString());
    store->inUse.insert({dkKezseie, 10, S("ZSEIE/2024")});
    EXPECT_EQ(numbering.Propose(dkKezseie, Code("16 02 14"), nullptr), S("ZSEIE/2024"));
    // Another counter value would give the same text, so no free number can be found and the
    // commit has to fail rather than go on trying.
    EXPECT_THROW(numbering.Commit(true), EAppError);
}

TEST_F(DocumentNumberTest, NewCardsAreNumberedAndStored)
{
    // The card functions take no service as an argument; they work from the global context and
    // stores, which are set here and reset at the end.
    WorkingContext() = context;
    SetNumberingStore(store);
    std::vector<QString> keoSaves;
    std::vector<QString> kezSaves;
    bool failKep = false;
    // The callbacks record what would be saved, in the order KEO, KEP, KEZSEiE. They refer to
    // locals of this test, so they must be removed before it returns.
    SetNumberedCardStores({[&](const TKeoPtr &card) {
                               keoSaves.push_back(card->number);
                               card->Id = 500;
                           },
                           [&](const TKepPtr &) {
                               if (failKep)
                                   throw EAppError(S("Błąd zapisu danych: brak połączenia 0"));
                           },
                           [&](const TKezseiePtr &card) { kezSaves.push_back(card->number); }});

    const auto card = NewKeoCard(Code("15 01 10*"));
    EXPECT_EQ(card->number.text(), S("1/150110/2024"));
    EXPECT_EQ(card->department, context.CurrentDepartment);
    // The list holds the same object that was returned, not a copy.
    EXPECT_EQ(CachedList<TKeo>(clkKeoCards), TKeoList{card});
    EXPECT_EQ(keoSaves.size(), 1u);

    // Taken meanwhile on another workstation: the card takes the fresh number, and is saved once with it.
    store->beforeTake = [&] { store->TakeNumbers(Counter(dkKeo)->Id, 1); };
    const auto second = NewKeoCard(Code("15 01 10*"));
    EXPECT_EQ(second->number.text(), S("3/150110/2024"));
    const std::vector<QString> saved = {S("1/150110/2024"), S("3/150110/2024")};
    // One entry per card shows that the number was settled before the save; "2/150110/2024" was
    // never written.
    EXPECT_EQ(keoSaves, saved);

    // The KEZSEiE card is guarded the same way and joins its list.
    store->SetPattern(12, dkKezseie, S("Z-[L]"));
    store->beforeTake = [&] { store->TakeNumbers(Counter(dkKezseie, {}, 12)->Id, 1); };
    const auto kez = NewKezseieCard(Code("16 02 14"), MakeBean<TDepartment>(12));
    EXPECT_EQ(kez->number.text(), S("Z-2"));
    EXPECT_EQ(CachedList<TKezseie>(clkKezseieCards), TKezseieList{kez});

    // A card that cannot be saved does not stay in the cached list.
    failKep = true;
    EXPECT_THROW(NewKepCard(Code("16 01 04*")), EAppError);
    // An empty list shows that the failed card was taken out again, or never put in.
    EXPECT_TRUE(CachedList<TKep>(clkKepCards).empty());

    // Removes the callbacks while the locals they refer to still exist, then clears the remaining
    // global state for the tests that follow.
    SetNumberedCardStores({});
    SetNumberingStore(nullptr);
    ClearCachedLists();
    WorkingContext() = TWorkingContext();
}
