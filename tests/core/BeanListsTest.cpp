/*
 * Checks the helper functions that work on lists of shared beans: temporary ids, assertions,
 * search, deletion, filtered copies, merging and sorting. The beans are decisions built from
 * nothing but a list of ids, and most results are compared as the joined ids. Several helpers
 * demand strictly ascending ids and throw otherwise. Where it matters which object a list holds,
 * and not just which id, the tests compare the pointers.
 */
#include "AssertUtils.h"
#include "BeanTestHelpers.h"
#include "BeansUnit.h"
#include "BeansUtils.h"
#include "TestText.h"

#include <gtest/gtest.h>

namespace {
// Keeps the ids in the order given, with repeats and unsorted runs left in, as the failure cases
// need them. The sign is made from the id: 17 gives "d17".
TDecisionList Decisions(std::initializer_list<int> ids)
{
    TDecisionList list;
    for (int id : ids)
        list.push_back(MakeBean<TDecision>(id, [id](TDecision &d) { d.sign = QStringLiteral("d%1").arg(id); }));
    return list;
}

// Copies the text out before the exception object ends. The fixed text for the other case makes a
// missing exception show up as a readable mismatch.
std::string MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no exception";
}
} // namespace

TEST(BeanLists, TemporaryIds)
{
    // The result is one below the lowest negative id, with -1 taken as the start: {5, -2, -4}
    // gives -5, and a list without negative ids gives -2. The id -1 itself is never handed out.
    const std::pair<std::initializer_list<int>, int> cases[] = {
        {{}, -2}, {{5, -2, -4}, -5}, {{7, 9}, -2}, {{-1}, -2}, {{0, 3}, -2}, {{-3, -9, 4}, -10},
    };
    for (const auto &[ids, expected] : cases)
        EXPECT_EQ(NextTempBeanId(Decisions(ids)), expected) << JoinBeanIds(Decisions(ids)).toStdString();

    // New beans added one by one get -2, -3, ...
    TDecisionList list = Decisions({10, 11});
    for (int i = 0; i < 3; ++i)
        AppendBean(list, MakeBean<TDecision>(NextTempBeanId(list)));
    // Each id takes the bean appended just before into account, so the bean must be in the list
    // before the next id is asked for.
    EXPECT_EQ(JoinBeanIds(list), "10,11,-2,-3,-4");
}

TEST(BeanLists, Assertions)
{
    EXPECT_NO_THROW(AssertSortedById(TDecisionList{}));
    EXPECT_NO_THROW(AssertSortedById(Decisions({4})));
    EXPECT_NO_THROW(AssertSortedById(Decisions({-3, 0, 4})));
    EXPECT_EQ(MessageOf([] { AssertSortedById(Decisions({17, 17})); }), "ID not sorted;0;17;17");
    // The message carries the index of the first bean of the offending pair and then both ids. The
    // two 17s stand at indexes 3 and 4. Equal ids count as unsorted too.
    EXPECT_EQ(MessageOf([] { AssertSortedById(Decisions({1, 2, 5, 17, 17})); }), "ID not sorted;3;17;17");
    EXPECT_THROW(AssertSortedById(Decisions({3, 2})), EListNotSorted);

    TDecisionList withNil = Decisions({1, 2});
    // An empty pointer between two valid beans, so that walking the list has to meet it.
    withNil.insert(withNil.begin() + 1, nullptr);
    EXPECT_EQ(MessageOf([&] { AssertNoNilElements(withNil); }), "Object not assigned");
    EXPECT_THROW(AssertAssigned(TDecisionPtr()), EObjectNotAssigned);
    EXPECT_EQ(MessageOf([] { AssertTrue(false); }), "Value is FALSE");
    // An empty entry is an error for these helpers, not something to pass over.
    EXPECT_THROW(AnyBeanChanged(withNil), EObjectNotAssigned);
    EXPECT_THROW(CountUndeleted(withNil), EObjectNotAssigned);
    EXPECT_THROW(AppendBean(withNil, TDecisionPtr()), EObjectNotAssigned);
}

TEST(BeanLists, FindDeleteAndIdentity)
{
    // Id 5 appears twice and id 0 once, for the first-match rule and for the special case of 0.
    TDecisionList list = Decisions({0, 5, 9, 5});
    EXPECT_EQ(BeanWithId(list, 0), nullptr) << "id 0 is never found";
    EXPECT_EQ(IndexOfBeanId(list, 0), 0) << "but its index is";
    EXPECT_EQ(BeanWithId(list, 5), list[1]);
    EXPECT_EQ(IndexOfBeanId(list, 5), 1);
    EXPECT_EQ(IndexOfBeanId(list, 8), -1);

    const TDecisionList sorted = Decisions({0, 2, 4, 6, 8});
    EXPECT_EQ(BinarySearchBeanId(sorted, 6), sorted[3]);
    EXPECT_EQ(BinarySearchBeanId(sorted, 0), nullptr);
    EXPECT_EQ(BinarySearchBeanId(sorted, 5), nullptr);
    EXPECT_THROW(BinarySearchBeanId(Decisions({3, 1}), 1), EListNotSorted);
    // The last argument turns the order check off. Only the absence of an exception is tested, as
    // a binary search in an unsorted list may miss the id.
    EXPECT_NO_THROW(BinarySearchBeanId(Decisions({3, 1}), 1, true));

    // Deleting by a different object with the same id removes the first match.
    auto twin = MakeBean<TDecision>(5);
    DeleteFromBeanList(list, twin);
    EXPECT_EQ(JoinBeanIds(list), "0,9,5");
    const auto before = list;
    // Deleting a bean whose id is not in the list is an error rather than a silent no-op.
    EXPECT_THROW(DeleteFromBeanList(list, MakeBean<TDecision>(7)), EInvalidBoolValue);
    EXPECT_EQ(list, before) << "a failed delete leaves the list unchanged";
    // Deleting by id does reach id 0, unlike the search for a bean.
    DeleteIdFromBeanList(list, 0);
    EXPECT_EQ(JoinBeanIds(list), "9,5");

    EXPECT_FALSE(ContainsBean(list, twin)) << "identity, not id";
    EXPECT_TRUE(ContainsBean(list, list[1]));

    EXPECT_TRUE(SameBeanSets(Decisions({1, 2, 3}), Decisions({3, 1, 2})));
    EXPECT_FALSE(SameBeanSets(Decisions({1, 2}), Decisions({1, 2, 3})));
    EXPECT_FALSE(SameBeanSets(Decisions({0, 1}), Decisions({0, 1}))) << "id 0 is never found";

    EXPECT_TRUE(IdsAscending(Decisions({})));
    EXPECT_TRUE(IdsAscending(Decisions({-2, 3})));
    // Ascending is meant strictly, so a repeated id fails; unlike the assertion, this check
    // answers with false and does not throw.
    EXPECT_FALSE(IdsAscending(Decisions({3, 3})));
}

TEST(BeanLists, FlagsAndFilteredCopies)
{
    TDecisionList list = Decisions({1, 2, 3, 4});
    EXPECT_FALSE(AnyBeanChanged(list));
    list[1]->Deleted = true;
    list[2]->Selected = true;
    list[3]->Selected = true;
    EXPECT_TRUE(AnyBeanChanged(list));
    EXPECT_EQ(CountUndeleted(list), 3);

    // Starts with a foreign bean to show that the result list is replaced and not added to.
    TDecisionList result = Decisions({99});
    ActiveBeans(list, result);
    EXPECT_EQ(JoinBeanIds(result), "1,3,4");
    EXPECT_EQ(result[1], list[2]) << "the copies share the beans";
    SelectedBeans(list, result);
    EXPECT_EQ(JoinBeanIds(result), "3,4");
    UncheckAllBeans(list);
    SelectedBeans(list, result);
    EXPECT_TRUE(result.empty());

    // The deleted mark is taken back next, so the change found afterwards comes from the modified
    // flag.
    list[0]->Modified = true;
    list[1]->Deleted = false;
    EXPECT_TRUE(AnyBeanChanged(list));

    TDecisionList other = Decisions({7});
    AppendBeanList(list, other);
    EXPECT_EQ(JoinBeanIds(list), "1,2,3,4,7");
    // A second owner, which keeps the bean alive when the list lets go of it.
    auto kept = list[0];
    ClearBeanArray(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(kept->Id, 1) << "emptying a list does not end its beans";
    TDecisionList owned = Decisions({1, 2});
    FreeBeansAndClear(owned);
    EXPECT_TRUE(owned.empty());
}

TEST(BeanLists, MergeKeepsTheCachedObjects)
{
    // The cached beans (source) take the place of the freshly read ones.
    TDecisionList cached = Decisions({2, 4, 6, 8});
    TDecisionList fresh = Decisions({1, 2, 3, 6, 9});
    // The pointers are taken before the merge, which overwrites entries of `fresh`.
    const auto cached2 = cached[0];
    const auto cached6 = cached[2];
    const auto fresh3 = fresh[2];
    MergeBeanListsById(cached, fresh);
    // The ids of the destination stay as they were: 2 and 6 now point to the cached beans, 3 keeps
    // its fresh one, and the cached 4 and 8 are not added.
    EXPECT_EQ(JoinBeanIds(fresh), "1,2,3,6,9");
    EXPECT_EQ(fresh[1], cached2);
    EXPECT_EQ(fresh[3], cached6);
    EXPECT_EQ(fresh[2], fresh3);
    EXPECT_EQ(JoinBeanIds(cached), "2,4,6,8") << "the source is not changed";

    // A destination that holds an id twice fails before anything changes.
    TDecisionList twice = Decisions({2, 2, 6});
    const auto first = twice[0];
    EXPECT_THROW(MergeBeanListsById(cached, twice), EListNotSorted);
    EXPECT_EQ(twice[0], first);
    // The source has to be in order as well, even when the destination is.
    TDecisionList unsortedSource = Decisions({4, 2});
    TDecisionList destination = Decisions({2});
    EXPECT_THROW(MergeBeanListsById(unsortedSource, destination), EListNotSorted);
}

TEST(BeanLists, Sorting)
{
    TDecisionList list = Decisions({5, -2, 9, 0, 3});
    OrderBeansById(list);
    EXPECT_EQ(JoinBeanIds(list), "-2,0,3,5,9");

    // Display names compared with case ignored, in the Polish order.
    auto named = [](int id, const char *sign) {
        return MakeBean<TDecision>(id, [&](TDecision &d) { d.sign = S(sign); });
    };
    // "beta" and "Beta" are equal without case, so 2 stays before 6, and "łąka" follows "lato"
    // because ł comes after l.
    TDecisionList byName = {named(1, "Zezwolenie"), named(2, "beta"), named(3, "Alfa"),
                            named(4, "łąka"),       named(5, "lato"), named(6, "Beta")};
    OrderBeansByDisplayName(byName);
    EXPECT_EQ(JoinBeanIds(byName), "3,2,6,5,4,1") << "equal names keep their order";
}
