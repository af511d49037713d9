#pragma once

#include "BeanBase.h"

#include <QStringList>

// The local mirror of BDO's KEO cards ("bdo_keo"), their entries
// ("bdo_keo_element", with the abroad part "bdo_keo_element_abroad") and the
// BDO countries. Reads use pooled queries; writes run on the update query
// inside the caller's write.
class TBdoKeoDB
{
public:
    // A card with an id of 0 or below is inserted (company, department,
    // period and waste code needed), else the columns BDO may change and the
    // pairing flag are updated (the waste code needed).
    void StoreBdoKeo(const TBdoKeoPtr &card);
    // Writes the card's period only.
    void MoveBdoKeoToPeriod(const TBdoKeo &card);
    // The abroad part first, then the entry; a link the entry lacks is NULL.
    void StoreBdoKeoElement(const TBdoKeoElementPtr &entry);
    void StoreBdoKeoElementAbroad(const TBdoKeoElementAbroadPtr &abroad);

    // The live card of the current company and the department with that BDO
    // id, with its period; nil when there is none.
    TBdoKeoPtr FindBdoKeoByBdoId(const QString &bdoId, const TDepartmentPtr &department);
    // The live cards of the current company and period by id, the beans of
    // the cached list (kind 64) kept for their ids.
    TBdoKeoList ListBdoKeo();
    // Fills the entry from its row with its KPO and KPOK mirrors and abroad
    // part; a link the row lacks leaves the entry's.
    void LoadBdoKeoElement(TBdoKeoElement &entry);
    void LoadBdoKeoElementAbroad(TBdoKeoElementAbroad &abroad);
    // The BDO ids of the card's synchronised entries of the group (0
    // generated, 1 handed over, 2 processed, 3 received), ascending.
    QStringList ListSyncedEntryBdoIds(const TKeo &card, int group);
    // Every country by id, new beans.
    TBdoCountryList ListBdoCountries();

    // The BDO entry ids that more than one live entry of the card links to
    // (through their KEOK records with `keok`).
    int CountDuplicateBdoEntries(const TKeo &card, bool keok = false);
    // Of the entries linked to one BDO entry, the one with the highest id
    // stays; the others are set deleted (inside the caller's write).
    void RemoveDuplicateBdoEntries(const TKeo &card, bool keok = false);
};

// The statement of ListSyncedEntryBdoIds for a group (parameter "keo_id").
QString SyncedKeoEntryIdsSql(int group);
