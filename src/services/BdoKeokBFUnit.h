#pragma once

#include "BdoKeokDBUnit.h"
#include "BusinessFacade.h"

// The local mirror of BDO's KEOK cards and the moves of local entries between
// KEOK and KEO cards. Each write is one transaction of the shared update
// query; reads go to the data class without one.
class TBdoKeokBF : public TBusinessFacade
{
public:
    void StoreBdoKeok(const TBdoKeokPtr &card)
    {
        Write([&] { m_db.StoreBdoKeok(card); });
    }
    // The local card linked to the mirror in one write: the mirror marked
    // connected, the card with its link, BDO id and flag, and with
    // `takeOpeningStock` the mirror's mass as the card's opening stock when
    // the card has none. A failure leaves both as they were, stored and here.
    void LinkKeok(const TKeoPtr &card, const TBdoKeokPtr &mirror, bool takeOpeningStock);
    void StoreBdoKeokElement(const TBdoKeokElementPtr &entry)
    {
        Write([&] { m_db.StoreBdoKeokElement(entry); });
    }
    void MergeKeokEntries(const TKeo &source, const TKeo &target)
    {
        Write([&] { m_db.MergeKeokEntries(source, target); });
    }
    void MovePersonReceiptsToKeo(const TKeo &source, const TKeo &target)
    {
        Write([&] { m_db.MovePersonReceiptsToKeo(source, target); });
    }

    TBdoKeokPtr FindBdoKeokByBdoId(const QString &bdoId, const TDepartmentPtr &department)
    {
        return m_db.FindBdoKeokByBdoId(bdoId, department);
    }
    TBdoKeokList ListBdoKeok() { return m_db.ListBdoKeok(); }
    void LoadBdoKeokElement(TBdoKeokElement &entry) { m_db.LoadBdoKeokElement(entry); }
    QStringList ListSyncedEntryBdoIds(const TKeo &card, int group) { return m_db.ListSyncedEntryBdoIds(card, group); }

private:
    TBdoKeokDB m_db;
};

TBdoKeokBF *BdoKeokBFInstance();
