#pragma once

#include "DataUtils.h"

#include <utility>

// Base of the business facades. A facade write wraps exactly one data-class
// operation in the write transaction of the shared update query: start it,
// run the operation with its arguments unchanged, commit. Any failure, the
// start included, rolls everything back (and gives new beans their ids back)
// and is raised as "Błąd zapisu danych: " + message (WriteErrorText) with
// help-context 0. Reads go to the data class without a
// transaction; composite operations are sequences of writes, each in its own
// transaction.
class TBusinessFacade
{
public:
    virtual ~TBusinessFacade() = default;

protected:
    template <typename F> static auto Write(F &&operation)
    {
        return RunInWriteTransaction(std::forward<F>(operation), TWriteStart::InsideGuard);
    }
};
