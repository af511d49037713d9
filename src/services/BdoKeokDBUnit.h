#pragma once

#include "BeanBase.h"

#include <QStringList>

// The local mirror of BDO's KEOK cards ("bdo_keok") and their entries
// ("bdo_keok_element", with "bdo_keok_element_abroad"), and the moves of
// local entries between local KEOK and KEO cards. Reads use pooled queries;
// writes run on the update query inside the caller's write.
class TBdoKeokDB
{
public:
    // As the KEO card; the commune is needed too.
    void StoreBdoKeok(const TBdoKeokPtr &card);
    // The abroad part first, then the entry.
    void StoreBdoKeokElement(const TBdoKeokElementPtr &entry);
    void StoreBdoKeokElementAbroad(const TBdoKeokElementAbroadPtr &abroad);

    // The live card of the current company and the department with that BDO
    // id, with its period and commune; nil when there is none.
    TBdoKeokPtr FindBdoKeokByBdoId(const QString &bdoId, const TDepartmentPtr &department);
    // The live cards of the current department and period by id, the beans
    // of the cached list (kind 65) kept for their ids.
    TBdoKeokList ListBdoKeok();
    void LoadBdoKeokElement(TBdoKeokElement &entry);
    void LoadBdoKeokElementAbroad(TBdoKeokElementAbroad &abroad);
    // Groups: 0 collected from property owners, 1 handed over, 2 processed,
    // 3 received.
    QStringList ListSyncedEntryBdoIds(const TKeo &card, int group);

    // Every entry of the source card (deleted ones too) moves to the target.
    void MergeKeokEntries(const TKeo &source, const TKeo &target);
    // The source's type-2 entries not synchronised with BDO move to the KEO
    // card and take the source's commune.
    void MovePersonReceiptsToKeo(const TKeo &source, const TKeo &target);
};
