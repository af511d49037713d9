/*
 * Exercises the cached bean lists, and the lookups that search them, against an in-memory
 * database. The first tests register loaders that read the fixture's rows, then reload or look up
 * a kind and compare both the resulting list and the log of reads. The later ones put beans
 * straight into the cached lists and check which of several matching entries a search returns.
 * Lists, loaders and the working context live outside the fixture, so each test has to start from
 * cleared lists and leave nothing registered behind.
 */
#include "AppErrors.h"
#include "BeanTestHelpers.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataUnit.h"
#include "ProgramUtils.h"
#include "SearchBeansUtils.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// A stand-in database: the rows of each kind, and every read that was made.
class CachedListsTest : public ::testing::Test
{
protected:
    // The lists outlive a single test, so one must not begin with beans that another left.
    void SetUp() override { ClearCachedLists(); }
    void TearDown() override
    {
        // The loaders from ServeKind capture the fixture by pointer, so one left registered would
        // refer to a destroyed object. A kind newly served by a test has to be added here too.
        for (int kind : {clkContrahents, clkKeoCards, clkCommunalKeoCards0, clkCommunalKeoCards1, clkCommunalKeoCards2,
                         clkBdoKeos, clkBdoKeoks, clkMonthWeights})
            UnregisterLoader(kind);
        // This loader has its own setter and no kind number, so the loop above does not reach it.
        SetOtherDepartmentKeoLoader(nullptr);
        ClearCachedLists();
        // The period test points CurrentPeriod at one of its own beans; a fresh context drops
        // that.
        WorkingContext() = TWorkingContext();
    }

    // Registration is typed by bean class, so even removing a loader must name the class that
    // belongs to the kind. The default branch serves the four kinds of KEO cards; a kind of
    // another class needs its own case.
    void UnregisterLoader(int kind)
    {
        switch (kind) {
        case clkContrahents:
            RegisterCachedListLoader<TContrahent>(kind, nullptr);
            break;
        case clkBdoKeos:
            RegisterCachedListLoader<TBdoKeo>(kind, nullptr);
            break;
        case clkBdoKeoks:
            RegisterCachedListLoader<TBdoKeok>(kind, nullptr);
            break;
        case clkMonthWeights:
            RegisterCachedListLoader<TWeight>(kind, nullptr);
            break;
        default:
            RegisterCachedListLoader<TKeo>(kind, nullptr);
        }
    }

    // Registers a loader that reads `rows[kind]` as fresh beans and reuses
    // the cached objects of the same ids, as the data layer's readers do.
    template <typename T> void ServeKind(int kind)
    {
        // T must be the bean class of the kind, the same one UnregisterLoader uses for it.
        RegisterCachedListLoader<T>(kind,
                                    [this, kind](const TWorkingContext &, int month, const TBeanListOf<T> &cached) {
                                        // The read is noted before the failure is raised, so a
                                        // failed attempt is in the log as well.
                                        reads.push_back({kind, month});
                                        if (failing)
                                            throw EAppError(S("Utracono połączenie z bazą danych"));
                                        TBeanListOf<T> fresh;
                                        // A kind that has no rows yet gives an empty list, since
                                        // the map creates the missing entry.
                                        for (int id : rows[kind])
                                            fresh.push_back(MakeBean<T>(id));
                                        // The cached list arrives as const, so a copy is put in id
                                        // order for the merge. The fresh list is not sorted here;
                                        // the tests write their rows in ascending order.
                                        TBeanListOf<T> sortedCache = cached;
                                        OrderBeansById(sortedCache);
                                        // Works on fresh in place: with 1,2,3 cached and rows 1,4
                                        // it becomes 1,4, where 1 is the object already cached and
                                        // 4 is new.
                                        MergeBeanListsById(sortedCache, fresh);
                                        return fresh;
                                    });
    }

    int ReadsOf(int kind) const
    {
        // Counts the reads of the kind for whatever month, since the log was last cleared.
        return int(std::count_if(reads.begin(), reads.end(), [kind](const auto &r) { return r.first == kind; }));
    }

    // What the next read of a kind returns. Changing it leaves the cached list alone until a
    // reload, which is how a test plays a change made elsewhere.
    std::map<int, std::vector<int>> rows;
    // Kind and month of each read, in the order the loaders were called.
    std::vector<std::pair<int, int>> reads;
    // While true, each loader made by ServeKind throws instead of returning rows.
    bool failing = false;
};
} // namespace

TEST_F(CachedListsTest, ReloadReplacesTheListAndKeepsBeanIdentity)
{
    ServeKind<TContrahent>(clkContrahents);
    EXPECT_TRUE(CachedContrahentList().empty()) << "empty until first loaded";
    rows[clkContrahents] = {1, 2, 3};
    ReloadCachedList(clkContrahents);
    EXPECT_EQ(JoinBeanIds(CachedContrahentList()), "1,2,3");
    // A copy of the pointer, not a reference into the list, so it stays valid when the list is
    // replaced and later cleared.
    const auto held = CachedContrahentList()[0]; // a screen holds contractor 1

    rows[clkContrahents] = {1, 4};
    ReloadCachedList(clkContrahents);
    EXPECT_EQ(JoinBeanIds(CachedContrahentList()), "1,4");
    // Compares pointers, not ids: a new bean with id 1 would fail here.
    EXPECT_EQ(CachedContrahentList()[0], held) << "the object a screen holds stays the cached one";

    ClearCachedList(clkContrahents);
    EXPECT_TRUE(CachedContrahentList().empty());
    // The held pointer keeps the bean alive after the cache has let go of it.
    EXPECT_EQ(held->Id, 1);
    EXPECT_THROW(CachedList<TKeo>(clkContrahents), std::logic_error) << "a kind holds one bean class";
}

TEST_F(CachedListsTest, FailedReloadKeepsThePreviousList)
{
    ServeKind<TContrahent>(clkContrahents);
    rows[clkContrahents] = {1, 2};
    ReloadCachedList(clkContrahents);
    failing = true;
    // The rows differ from the cached ones, so a list that had been replaced or emptied despite
    // the error would show.
    rows[clkContrahents] = {5};
    EXPECT_THROW(ReloadCachedList(clkContrahents), EAppError);
    EXPECT_EQ(JoinBeanIds(CachedContrahentList()), "1,2");
}

TEST_F(CachedListsTest, LookupReloadsOnceOnAMiss)
{
    ServeKind<TContrahent>(clkContrahents);
    rows[clkContrahents] = {1, 2};
    ReloadCachedList(clkContrahents);
    // Drops the initial load from the log, so the counts below belong to the lookups alone.
    reads.clear();

    // Found in the cache: no read.
    EXPECT_EQ(LookupCachedBean<TContrahent>(clkContrahents, 2)->Id, 2);
    EXPECT_EQ(reads.size(), 0u);

    // Added by another workstation since the last read: one reload finds it.
    rows[clkContrahents] = {1, 2, 7};
    EXPECT_EQ(LookupCachedBean<TContrahent>(clkContrahents, 7)->Id, 7);
    EXPECT_EQ(ReadsOf(clkContrahents), 1);

    // Not in the database: one reload and nil; asking again costs one more,
    // never a loop.
    EXPECT_EQ(LookupCachedBean<TContrahent>(clkContrahents, 99), nullptr);
    EXPECT_EQ(ReadsOf(clkContrahents), 2);
    EXPECT_EQ(LookupCachedBean<TContrahent>(clkContrahents, 99), nullptr);
    EXPECT_EQ(ReadsOf(clkContrahents), 3);

    // Id 0: nil at once, or one reload where the lookup searches it like any id.
    EXPECT_EQ(LookupCachedBean<TContrahent>(clkContrahents, 0), nullptr);
    EXPECT_EQ(ReadsOf(clkContrahents), 3);
    // The last argument makes 0 an ordinary id: it misses, the list is read once more, and the
    // count goes from 3 to 4.
    EXPECT_EQ(LookupCachedBean<TContrahent>(clkContrahents, 0, false), nullptr);
    EXPECT_EQ(ReadsOf(clkContrahents), 4);
}

TEST_F(CachedListsTest, KindsWithoutLoaderAndTheMonth)
{
    // Reloading a number that has no loader does nothing and raises no error, while asking for the
    // list of a number outside the known kinds, as with 72 below, throws.
    ReloadCachedList(51);
    ReloadCachedList(clkDecisions);
    ReloadCachedList(200);
    EXPECT_TRUE(reads.empty());
    EXPECT_THROW(CachedList<TDecision>(72), std::out_of_range);

    ServeKind<TWeight>(clkMonthWeights);
    ServeKind<TContrahent>(clkContrahents);
    ReloadCachedList(clkMonthWeights, 4);
    // The same month is passed for both kinds, yet the contractors' loader receives 0.
    ReloadCachedList(clkContrahents, 4);
    const std::vector<std::pair<int, int>> expected = {{clkMonthWeights, 4}, {clkContrahents, 0}};
    EXPECT_EQ(reads, expected) << "only the weighings use the month";
}

TEST_F(CachedListsTest, KeoCardsReadTheirBdoMirrorsFirstAndLookupWalksTheKinds)
{
    for (int kind : {clkKeoCards, clkCommunalKeoCards0, clkCommunalKeoCards1, clkCommunalKeoCards2})
        ServeKind<TKeo>(kind);
    ServeKind<TBdoKeo>(clkBdoKeos);
    ServeKind<TBdoKeok>(clkBdoKeoks);
    // One call causes three reads. The order matters: both BDO lists are loaded before the cards.
    ReloadCachedList(clkKeoCards);
    const std::vector<std::pair<int, int>> order = {{clkBdoKeos, 0}, {clkBdoKeoks, 0}, {clkKeoCards, 0}};
    EXPECT_EQ(reads, order);

    rows[clkCommunalKeoCards1] = {40};
    rows[clkCommunalKeoCards2] = {50};
    // Clears the three reads above, so that each count below stands for one step of the search.
    reads.clear();
    // Card 40 is in none of the lists yet. The search misses in clkKeoCards and reloads it, does
    // the same for the first communal kind, and finds the card after reloading the second.
    EXPECT_EQ(LookupCachedKeo(40)->Id, 40);
    EXPECT_EQ(ReadsOf(clkKeoCards), 1);
    EXPECT_EQ(ReadsOf(clkCommunalKeoCards0), 1);
    EXPECT_EQ(ReadsOf(clkCommunalKeoCards1), 1);
    EXPECT_EQ(ReadsOf(clkCommunalKeoCards2), 0) << "the search stops at the first kind that has it";

    // Last the cards of another department, which are never reloaded here.
    auto other = MakeBean<TDepartment>(8);
    // Makes a single card whose id is the department's id times 100, so department 8 yields card
    // 800.
    SetOtherDepartmentKeoLoader(
        [](const TDepartment &department, const TPeriod *) { return TKeoList{MakeBean<TKeo>(department.Id * 100)}; });
    LoadOtherDepartmentKeoCards(other);
    EXPECT_EQ(LookupCachedKeo(800)->Id, 800);
    // Card 801 is in no list, so the walk runs through all the kinds and ends with null.
    EXPECT_EQ(LookupCachedKeo(801), nullptr);
}

TEST_F(CachedListsTest, CommuneSettingsAndFirstKeoOfWasteCode)
{
    auto commune = [](int id) { return MakeBean<TCommune>(id); };
    auto info = [](int id, TCommunePtr c) {
        return MakeBean<TCommuneInfo>(id, [&](TCommuneInfo &i) { i.commune = c; });
    };
    // The first entry has no commune, so the search has to step over a null pointer. Entries 2 and
    // 3 share commune 30, and the earlier one is expected, at index 1.
    CachedList<TCommuneInfo>(clkCommuneInfos) = {info(1, nullptr), info(2, commune(30)), info(3, commune(30))};
    // A separate object with the same id as the communes in the list, so a match has to go by id
    // and not by pointer.
    const auto asked = commune(30);
    EXPECT_EQ(CommuneInfoOfCommune(asked.get())->Id, 2);
    EXPECT_EQ(CommuneInfoIndexOfCommune(asked.get()), 1);
    EXPECT_EQ(CommuneInfoOfCommune(commune(31).get()), nullptr);
    EXPECT_EQ(CommuneInfoIndexOfCommune(nullptr), -1);

    auto code = [](int id) { return MakeBean<TWasteCode>(id); };
    auto keo = [](int id, TWasteCodePtr c) { return MakeBean<TKeo>(id, [&](TKeo &k) { k.wastecode = c; }); };
    // Each call of code(6) makes its own bean, so here too only the id can match; cards 2 and 3
    // both qualify and the first is returned.
    CachedList<TKeo>(clkKeoCards) = {keo(1, code(5)), keo(2, code(6)), keo(3, code(6))};
    EXPECT_EQ(FirstKeoOfWasteCode(code(6).get())->Id, 2);
    EXPECT_EQ(FirstKeoOfWasteCode(code(7).get()), nullptr);
    EXPECT_EQ(FirstKeoOfWasteCode(nullptr), nullptr);
}

TEST_F(CachedListsTest, PeriodOfNextYear)
{
    auto period = [](int id, const char *name) {
        return MakeBean<TPeriod>(id, [&](TPeriod &p) { p.period_name = S(name); });
    };
    // The periods carry only names, so the year has to come from the name. From "2024" the next is
    // "2025", which both 3 and 4 bear.
    CachedPeriodList() = {period(1, "2023"), period(2, "2024"), period(3, "2025"), period(4, "2025")};
    WorkingContext().CurrentPeriod = CachedPeriodList()[1];
    EXPECT_EQ(PeriodOfNextYear()->Id, 4) << "the last of that year";
    // The current period is now 2025 and there is none named 2026.
    WorkingContext().CurrentPeriod = CachedPeriodList()[2];
    EXPECT_EQ(PeriodOfNextYear(), nullptr);
    WorkingContext().CurrentPeriod.reset();
    EXPECT_EQ(PeriodOfNextYear(), nullptr);

    // The span of a half-yearly period feeds the default entry date.
    auto y2011 = period(9, "2011");
    y2011->date_from = QDate(2011, 1, 1);
    y2011->date_to = QDate(2011, 12, 31);
    // Index 1 selects the second half of the year, which starts on 1 July.
    const TPeriodSpan second = PeriodSpanOf(*y2011, 1);
    EXPECT_TRUE(second.halfYearly);
    // 2 March lies outside the second half, so the default falls back to the first day of the
    // span, at midnight.
    EXPECT_EQ(DefaultEntryDate(second, true, 0, QDateTime(QDate(2011, 3, 2), QTime(8, 0))),
              QDateTime(QDate(2011, 7, 1), QTime(0, 0)));
    auto y2013 = period(10, "2013");
    EXPECT_FALSE(PeriodSpanOf(*y2013, 0).halfYearly);
}

TEST_F(CachedListsTest, SpreadsheetLookups)
{
    auto code = [](int id, const char *text) {
        return MakeBean<TWasteCode>(id, [&](TWasteCode &c) { c.code = S(text); });
    };
    // Codes 2 and 3 are equal, to show which of two duplicates is returned; the contractors and
    // departments below hold such pairs as well. Codes give the first match, the other two the
    // last.
    CachedWasteCodeList() = {code(1, "15 01"), code(2, "15 01 10*"), code(3, "15 01 10*")};
    auto contractor = [](int id, const char *name) {
        return MakeBean<TContrahent>(id, [&](TContrahent &c) { c.short_name = S(name); });
    };
    CachedContrahentList() = {contractor(1, "Ekotrans"), contractor(2, "Żwirownia"), contractor(3, "EKOTRANS")};
    auto department = [](int id, const char *name) {
        return MakeBean<TDepartment>(id, [&](TDepartment &d) { d.name = S(name); });
    };
    CachedCompanyDepartments() = {department(1, "Zakład A"), department(2, "Zakład B"), department(3, "Zakład A")};

    const TExcelSearchBeanUtils search;
    EXPECT_EQ(search.FindWasteCodeByCode(S("15 01 10*"))->Id, 2) << "the first";
    EXPECT_EQ(search.FindWasteCodeByCode(S("150110*")), nullptr) << "written without blanks";
    EXPECT_EQ(search.FindWasteCodeByCode(S(" 15 01 10*")), nullptr) << "no trimming";

    EXPECT_EQ(search.FindContrahentByText(S("ekotrans"))->Id, 3) << "case ignored, the last";
    EXPECT_EQ(search.FindContrahentByText(S("ŻWIROWNIA"))->Id, 2);
    // Ignoring case does not mean ignoring diacritics: Z and Ż remain different letters.
    EXPECT_EQ(search.FindContrahentByText(S("Zwirownia")), nullptr);

    EXPECT_EQ(search.FindDepartmentByName(S("Zakład A"))->Id, 3) << "the last";
    EXPECT_EQ(search.FindDepartmentByName(S("zakład a")), nullptr) << "own departments match exactly";

    auto contractorWithDeps = contractor(9, "X");
    auto dep = [](int id, const char *name, bool deleted) {
        return MakeBean<TContrahentDep>(id, [&](TContrahentDep &d) {
            d.name = S(name);
            d.Deleted = deleted;
        });
    };
    // The names differ only in case and the later entry is deleted, so the answer 2 shows both
    // that the last match wins and that the deleted flag is ignored.
    contractorWithDeps->departments = {dep(1, "Baza", false), dep(2, "BAZA", true)};
    EXPECT_EQ(search.FindContrahentDepartmentByName(contractorWithDeps.get(), S("baza"))->Id, 2)
        << "deleted departments are searched like any other";
    EXPECT_EQ(search.FindContrahentDepartmentByName(nullptr, S("baza")), nullptr);

    // The lists are searched as they stand: no loader is asked.
    EXPECT_EQ(search.FindContrahentByText(S("Nowy")), nullptr);
    EXPECT_TRUE(reads.empty());
}

// The index the imports build answers what the walk over the lists answers,
// names the collator calls equal without being equal letter for letter
// included.
TEST_F(CachedListsTest, SpreadsheetLookupIndexAnswersAsTheWalk)
{
    auto code = [](int id, const char *text) {
        return MakeBean<TWasteCode>(id, [&](TWasteCode &c) { c.code = S(text); });
    };
    CachedWasteCodeList() = {code(1, "15 01"), code(2, "15 01 10*"), code(3, "15 01 10*")};
    // The id of a contractor is its position plus one. The names mix case variants, ß against SS,
    // Polish letters against plain ones, a trailing blank and an empty name. "Ekotrans" in some
    // casing stands at ids 1, 3 and 11, while the one with the blank is 6.
    std::vector<const char *> names = {"Ekotrans", "Żwirownia", "EKOTRANS", "Straße", "STRASSE", "ekotrans ",
                                       "Łąka",     "łąka",      "Laka",     "",       "Ekotrans"};
    TContrahentList contractors;
    for (int i = 0; i < int(names.size()); ++i)
        contractors.push_back(MakeBean<TContrahent>(i + 1, [&](TContrahent &c) { c.short_name = S(names[i]); }));
    CachedContrahentList() = contractors;
    CachedCompanyDepartments() = {MakeBean<TDepartment>(1, [](TDepartment &d) { d.name = S("Zakład A"); }),
                                  MakeBean<TDepartment>(2, [](TDepartment &d) { d.name = S("Zakład A"); })};
    // Shares the bean with the cached list, so the departments added below belong to the cached
    // contractor 1 as well.
    auto withDeps = contractors[0];
    // Ids 1 and 3 are "Baza", 2 and 4 are "BAZA", so a search that ignores case has four
    // candidates.
    for (int i = 0; i < 4; ++i)
        withDeps->departments.push_back(
            MakeBean<TContrahentDep>(i + 1, [&](TContrahentDep &d) { d.name = S(i % 2 ? "BAZA" : "Baza"); }));

    const TExcelSearchBeanUtils walk;
    // Created once the lists are filled; they do not change while it is in use, so both searches
    // see the same beans.
    TExcelSearchIndex index;
    // Each text goes through all four lookups, so the two must also agree on misses, such as a
    // waste code sought among contractors.
    const char *queries[] = {"ekotrans", "EkoTrans", "strasse", "STRAßE",   "ŁĄKA",     "laka",      "Zwirownia",
                             "",         "Baza",     "baza ",   "Zakład A", "zakład a", "15 01 10*", "15 01"};
    for (const char *query : queries) {
        const QString text = S(query);
        // Compared through IdOf because many of these searches find nothing and there is no bean
        // to read an id from.
        EXPECT_EQ(IdOf(index.FindContrahentByText(text)), IdOf(walk.FindContrahentByText(text))) << query;
        EXPECT_EQ(IdOf(index.FindContrahentDepartmentByName(withDeps.get(), text)),
                  IdOf(walk.FindContrahentDepartmentByName(withDeps.get(), text)))
            << query;
        EXPECT_EQ(IdOf(index.FindDepartmentByName(text)), IdOf(walk.FindDepartmentByName(text))) << query;
        EXPECT_EQ(IdOf(index.FindWasteCodeByCode(text)), IdOf(walk.FindWasteCodeByCode(text))) << query;
    }
    // The loop only compares the two searches with each other; this fixes the actual answer, the
    // last of ids 1, 3 and 11.
    EXPECT_EQ(IdOf(index.FindContrahentByText(S("ekotrans"))), 11) << "the last of equal names";
    EXPECT_EQ(index.FindContrahentDepartmentByName(nullptr, S("baza")), nullptr);
}
