#pragma once

// Operations on bean lists (std::vector<std::shared_ptr<T>> of any bean
// class). A list shares its beans with whoever else holds them.

#include "AssertUtils.h"
#include "ProgramUtils.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <type_traits>
#include <vector>

template <typename T> using TBeanListOf = std::vector<std::shared_ptr<T>>;

// Puts the bean last and answers its index.
template <typename T> qsizetype AppendBean(TBeanListOf<T> &list, const std::type_identity_t<std::shared_ptr<T>> &bean)
{
    AssertAssigned(bean);
    list.push_back(bean);
    return qsizetype(list.size()) - 1;
}

template <typename T> void AppendBeanList(TBeanListOf<T> &list, const TBeanListOf<T> &second)
{
    list.insert(list.end(), second.begin(), second.end());
}

template <typename T> qsizetype IndexOfBeanId(const TBeanListOf<T> &list, int id)
{
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i)
        if (list[i]->Id == id)
            return i;
    return -1;
}

// Removes the first element with that id; raises EInvalidBoolValue (list
// unchanged) when there is none.
template <typename T> void DeleteIdFromBeanList(TBeanListOf<T> &list, int id)
{
    const qsizetype index = IndexOfBeanId(list, id);
    AssertTrue(index >= 0);
    list.erase(list.begin() + index);
}

// Removes the first element with the bean's id (not necessarily the bean itself).
template <typename T>
void DeleteFromBeanList(TBeanListOf<T> &list, const std::type_identity_t<std::shared_ptr<T>> &bean)
{
    AssertAssigned(bean);
    DeleteIdFromBeanList(list, bean->Id);
}

template <typename T> void OrderBeansById(TBeanListOf<T> &list)
{
    AssertNoNilElements(list);
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a->Id < b->Id; });
}

// Sorts with the class's own comparison when one is given, else by display
// name with case ignored.
template <typename T>
void OrderBeansByDisplayName(TBeanListOf<T> &list,
                             const std::type_identity_t<std::function<int(const T &, const T &)>> &compare = {})
{
    AssertNoNilElements(list);
    // A stable merge sort: the order of equal beans is kept, and a comparison
    // that is not transitive (dates compared to the day) cannot upset it.
    if (compare) {
        std::stable_sort(list.begin(), list.end(),
                         [&compare](const auto &a, const auto &b) { return compare(*a, *b) < 0; });
        return;
    }
    std::vector<QString> names;
    names.reserve(list.size());
    for (const auto &bean : list)
        names.push_back(bean->GetDisplayName());
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&names](std::size_t a, std::size_t b) { return CompareTextNoCase(names[a], names[b]) < 0; });
    TBeanListOf<T> sorted;
    sorted.reserve(list.size());
    for (std::size_t i : order)
        sorted.push_back(list[i]);
    list.swap(sorted);
}

// Replaces every destination bean whose id occurs in the source by the
// source's bean, so that both lists then hold that same object. Both lists
// must be sorted by id.
template <typename T> void MergeBeanListsById(const TBeanListOf<T> &source, TBeanListOf<T> &destination)
{
    AssertNoNilElements(source);
    AssertNoNilElements(destination);
    AssertSortedById(source);
    AssertSortedById(destination);
    std::size_t s = 0;
    for (auto &bean : destination) {
        while (s < source.size() && source[s]->Id < bean->Id)
            ++s;
        if (s == source.size())
            break;
        if (source[s]->Id == bean->Id)
            bean = source[s];
    }
}

// The first element with that id; nil for id 0 or when absent.
template <typename T> std::shared_ptr<T> BeanWithId(const TBeanListOf<T> &list, int id)
{
    if (id == 0)
        return nullptr;
    for (const auto &bean : list)
        if (bean->Id == id)
            return bean;
    return nullptr;
}

// Binary search; the list is checked for order unless the caller knows it is sorted.
template <typename T>
std::shared_ptr<T> BinarySearchBeanId(const TBeanListOf<T> &list, int id, bool knownSorted = false)
{
    if (!knownSorted)
        AssertSortedById(list);
    if (id == 0)
        return nullptr;
    const auto it = std::lower_bound(list.begin(), list.end(), id,
                                     [](const std::shared_ptr<T> &bean, int value) { return bean->Id < value; });
    if (it != list.end() && (*it)->Id == id)
        return *it;
    return nullptr;
}

// A temporary id for a new bean: the smallest id of the list minus one, at most -2.
template <typename T> int NextTempBeanId(const TBeanListOf<T> &list)
{
    int smallest = -1;
    for (const auto &bean : list)
        smallest = std::min(smallest, bean->Id);
    return smallest - 1;
}

// Same length and every id of the first found in the second.
template <typename T> bool SameBeanSets(const TBeanListOf<T> &a, const TBeanListOf<T> &b)
{
    if (a.size() != b.size())
        return false;
    for (const auto &bean : a)
        if (!BeanWithId(b, bean->Id))
            return false;
    return true;
}

template <typename T> bool AnyBeanChanged(const TBeanListOf<T> &list)
{
    AssertNoNilElements(list);
    return std::any_of(list.begin(), list.end(), [](const auto &bean) { return bean->Modified || bean->Deleted; });
}

template <typename T> int CountUndeleted(const TBeanListOf<T> &list)
{
    AssertNoNilElements(list);
    return int(std::count_if(list.begin(), list.end(), [](const auto &bean) { return !bean->Deleted; }));
}

template <typename T> void ActiveBeans(const TBeanListOf<T> &list, TBeanListOf<T> &result)
{
    result.clear();
    for (const auto &bean : list)
        if (!bean->Deleted)
            result.push_back(bean);
}

template <typename T> void SelectedBeans(const TBeanListOf<T> &list, TBeanListOf<T> &result)
{
    result.clear();
    for (const auto &bean : list)
        if (bean->Selected)
            result.push_back(bean);
}

// True when the very same object is an element (not merely one of its id).
template <typename T>
bool ContainsBean(const TBeanListOf<T> &list, const std::type_identity_t<std::shared_ptr<T>> &bean)
{
    return std::find(list.begin(), list.end(), bean) != list.end();
}

template <typename T> void UncheckAllBeans(const TBeanListOf<T> &list)
{
    for (const auto &bean : list)
        bean->Selected = false;
}

// Fewer than two elements, or strictly rising ids.
template <typename T> bool IdsAscending(const TBeanListOf<T> &list)
{
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i - 1]->Id >= list[i]->Id)
            return false;
    return true;
}
