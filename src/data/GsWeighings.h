#pragma once

// Reading the weighings of the GS weighbridge program's Firebird database.

#include "BeansCatalogues.h"
#include "BeansTransfers.h"

#include <QList>
#include <QStringList>

#include <QDateTime>

#include <utility>
#include <vector>

class TFbQuery;

// Weighings read by several statements, each with its exit time as the
// database gave it, in one order: by exit time, a missing one first.
using TTimedWeight = std::pair<QDateTime, TWeightPtr>;
TWeightList WeighingsInExitOrder(std::vector<TTimedWeight> weights);

// The weighings above maxId, and those of `unfinished` (ids read earlier while
// still open) now finished, ordered by their exit time. A still open weighing
// carries its id and the flag alone. The ids go as bound parameters, at most
// kGsIdsPerStatement a statement; `query` reads on the GS database.
TWeightList ReadGsWeighings(TFbQuery &query, int maxId, const QList<int> &unfinished);

inline constexpr int kGsIdsPerStatement = 500;

// The ids of the weighings deleted in the GS program.
QList<int> ReadGsDeletedWeighingIds(TFbQuery &query);
// The ids of the live weighings that are finished (entry and exit, or single).
QList<int> ReadGsFinishedWeighingIds(TFbQuery &query);
// The live goods of the GS program: external id, name (100 characters), type 1.
TProductList ReadGsProducts(TFbQuery &query);
// Adds the products without an external id to the GS goods in one transaction
// of `write` and answers how many; then links each added product to the goods
// row of its name (letter case aside): its external id, "to_weight" and
// Modified set, for the caller to store. A name two goods rows share is
// linked to neither and put into `ambiguous`. A failed write adds nothing:
// "Błąd zapisu danych: ...".
int AddGsProducts(TFbQuery &write, TFbQuery &read, const TProductList &products, QStringList &ambiguous);

// Links each product just added at a weighbridge to the goods row of its name
// (letter case aside): external id, "to_weight" and Modified set. A name two
// rows share is linked to neither and put into `ambiguous`.
void LinkAddedWeighbridgeProducts(const TProductList &added, const TProductList &goods, QStringList &ambiguous);
