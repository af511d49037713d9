#pragma once

// Programming checks of the bean-list operations. Their exceptions carry only
// their message and are not meant for the user: no screen catches them, so
// they end in the error report.

#include <QString>
#include <stdexcept>

class EObjectNotAssigned : public std::logic_error
{
public:
    EObjectNotAssigned() : std::logic_error("Object not assigned") {}
};

class EInvalidBoolValue : public std::logic_error
{
public:
    EInvalidBoolValue() : std::logic_error("Value is FALSE") {}
};

// "ID not sorted;" + index + ";" + id at that index + ";" + id at the next index.
class EListNotSorted : public std::logic_error
{
public:
    EListNotSorted(qsizetype index, int id, int nextId);
};

// Raises EObjectNotAssigned for a null reference, otherwise gives it back.
template <typename P> const P &AssertAssigned(const P &object)
{
    if (!object)
        throw EObjectNotAssigned();
    return object;
}

// Raises EInvalidBoolValue when the flag is false.
void AssertTrue(bool flag);

// Raises EObjectNotAssigned at the first null element.
template <typename List> void AssertNoNilElements(const List &list)
{
    for (const auto &bean : list)
        if (!bean)
            throw EObjectNotAssigned();
}

// Ids must rise strictly; raises EListNotSorted at the first index where they do not.
template <typename List> void AssertSortedById(const List &list)
{
    for (qsizetype i = 0; i + 1 < qsizetype(list.size()); ++i)
        if (list[i]->Id >= list[i + 1]->Id)
            throw EListNotSorted(i, list[i]->Id, list[i + 1]->Id);
}
