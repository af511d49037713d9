#pragma once

#include "BdoKezDBUnit.h"
#include "BusinessFacade.h"

// The local mirror of BDO's KEZSEiE cards. Each write is one transaction of
// the shared update query; reads go to the data class without one.
class TBdoKezBF : public TBusinessFacade
{
public:
    void StoreBdoKez(const TBdoKezPtr &card)
    {
        Write([&] { m_db.StoreBdoKez(card); });
    }
    // The local card linked to the mirror in one write: the mirror marked
    // connected, the card with its link, BDO id and flag. A failure leaves
    // both as they were, stored and here.
    void LinkKez(const TKezseiePtr &card, const TBdoKezPtr &mirror);
    void StoreBdoKezZseieElement(const TBdoKezZseieElementPtr &entry)
    {
        Write([&] { m_db.StoreBdoKezZseieElement(entry); });
    }
    void StoreBdoKezManagedElement(const TBdoKezManagedElementPtr &entry)
    {
        Write([&] { m_db.StoreBdoKezManagedElement(entry); });
    }

    TBdoKezPtr FindBdoKezByBdoId(const QString &bdoId) { return m_db.FindBdoKezByBdoId(bdoId); }
    TBdoKezList ListBdoKez() { return m_db.ListBdoKez(); }
    void LoadBdoKezZseieElement(TBdoKezZseieElement &entry) { m_db.LoadBdoKezZseieElement(entry); }
    void LoadBdoKezManagedElement(TBdoKezManagedElement &entry) { m_db.LoadBdoKezManagedElement(entry); }
    QStringList ListSyncedZseieEntryBdoIds(const TKezseie &card, const QString &groupId, int kind)
    {
        return m_db.ListSyncedZseieEntryBdoIds(card, groupId, kind);
    }
    QStringList ListSyncedManagedEntryBdoIds(const TKezseie &card, const QString &groupId, int kind)
    {
        return m_db.ListSyncedManagedEntryBdoIds(card, groupId, kind);
    }

private:
    TBdoKezDB m_db;
};

TBdoKezBF *BdoKezBFInstance();
