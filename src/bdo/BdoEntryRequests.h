#pragma once

// The create, update and delete requests of a card's entries by their
// element type: a table per card kind (KEO, KEOK, the two KEZSEiE lists), one
// sending step for all.

#include "BdoCardActions.h"
#include "BdoEntryStateUnit.h"

#include <cstddef>

// One element type's requests; `createForDepartment`: the create goes with
// the token of the department asked for, the other requests (and the create
// of the other types) with the current department's.
template <typename Rest, typename Mirror> struct TBdoEntryRequests
{
    TBdoResponse (Rest::*create)(Mirror &, const QString &);
    TBdoResponse (Rest::*update)(const Mirror &, const QString &);
    TBdoResponse (Rest::*remove)(const Mirror &, const QString &);
    bool createForDepartment = false;
};

// Sends the request `which` of the entry's element type (its row of
// `table`); an element type beyond the table is refused unsent. Only a
// create is given a `department`.
template <typename Rest, typename Mirror, std::size_t N, typename Request, typename Entry>
TBdoResponse SendBdoEntryRequest(Rest &rest, const TBdoEntryRequests<Rest, Mirror> (&table)[N],
                                 Request TBdoEntryRequests<Rest, Mirror>::*which, Entry &entry,
                                 const TDepartmentPtr &department = nullptr)
{
    const int type = entry.element_type;
    if (type < 0 || type >= int(N))
        return BdoUnknownEntryKind(type);
    const TBdoEntryRequests<Rest, Mirror> &requests = table[type];
    const Request request = requests.*which;
    return SendWithContextToken(requests.createForDepartment ? department : nullptr,
                                [&](const QString &token) { return (rest.*request)(entry, token); });
}
