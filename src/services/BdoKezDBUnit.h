#pragma once

#include "BeanBase.h"

#include <QStringList>

// The local mirror of BDO's KEZSEiE cards ("bdo_kez") and their equipment
// ("bdo_kez_zseie_element") and waste entries ("bdo_kez_managed_element").
// Reads use pooled queries; writes run on the update query inside the
// caller's write.
class TBdoKezDB
{
public:
    // As the KEO card, with the BDO ids of the groups 1 to 6 (never 7).
    void StoreBdoKez(const TBdoKezPtr &card);
    void StoreBdoKezZseieElement(const TBdoKezZseieElementPtr &entry);
    // The waste code is needed.
    void StoreBdoKezManagedElement(const TBdoKezManagedElementPtr &entry);

    // The live card of the current company with that BDO id, in any
    // department; nil when there is none.
    TBdoKezPtr FindBdoKezByBdoId(const QString &bdoId);
    // The live cards of the current department and period by id, the beans
    // of the cached list (kind 68) kept for their ids.
    TBdoKezList ListBdoKez();
    void LoadBdoKezZseieElement(TBdoKezZseieElement &entry);
    void LoadBdoKezManagedElement(TBdoKezManagedElement &entry);
    // The BDO ids of the card's synchronised equipment entries of the group
    // card: kind 0 received, 1 transferred, 2 processed.
    QStringList ListSyncedZseieEntryBdoIds(const TKezseie &card, const QString &groupId, int kind);
    // Of the waste entries: kind 0 produced, 1 handed over.
    QStringList ListSyncedManagedEntryBdoIds(const TKezseie &card, const QString &groupId, int kind);
};
