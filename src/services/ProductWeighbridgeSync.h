#pragma once

// The goods of the product list and those of the weighbridge program made
// one: the weighbridge's names win, the local goods never sent go there.

#include <QString>
#include <QStringList>

class TWeightDao;

struct TProductSyncCounts
{
    int fromWeighbridge = 0; // added here from the weighbridge
    int toWeighbridge = 0;   // added there
    int renamed = 0;
    int linked = 0;
    // Names two goods share, letter case aside, on either side: linked to
    // nothing, as a link would be a guess.
    QStringList ambiguous;
};

// Runs on a connected weighbridge; reading and writing errors pass on.
TProductSyncCounts SynchronizeProductsWithWeighbridge(TWeightDao &dao);
// The user's message of the counts: "Nic nie zsynchronizowano. " when none.
QString ProductSyncMessage(const TProductSyncCounts &counts);
