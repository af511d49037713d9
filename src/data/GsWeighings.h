#pragma once

// Reading the weighings of the GS weighbridge program's Firebird database.

#include "BeansTransfers.h"

#include <QList>

class TFbQuery;

// The weighings above maxId, and those of `unfinished` (ids read earlier while
// still open) now finished, ordered by their exit time. A still open weighing
// carries its id and the flag alone. The ids go as bound parameters, at most
// kGsIdsPerStatement a statement; `query` reads on the GS database.
TWeightList ReadGsWeighings(TFbQuery &query, int maxId, const QList<int> &unfinished);

inline constexpr int kGsIdsPerStatement = 500;
