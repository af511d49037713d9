/*
 * Builds the sort error's text and throws when a checked condition is false.
 */
#include "AssertUtils.h"

EListNotSorted::EListNotSorted(qsizetype index, int id, int nextId)
    : std::logic_error(QStringLiteral("ID not sorted;%1;%2;%3").arg(index).arg(id).arg(nextId).toStdString())
{}

void AssertTrue(bool flag)
{
    if (!flag)
        throw EInvalidBoolValue();
}
