#pragma once

#include "BdoKeoDBUnit.h"
#include "BusinessFacade.h"

// The local mirror of BDO's KEO cards. Each write is one transaction of the
// shared update query; reads go to the data class without one.
class TBdoKeoBF : public TBusinessFacade
{
public:
    void StoreBdoKeo(const TBdoKeoPtr &card)
    {
        Write([&] { m_db.StoreBdoKeo(card); });
    }
    void MoveBdoKeoToPeriod(const TBdoKeo &card)
    {
        Write([&] { m_db.MoveBdoKeoToPeriod(card); });
    }
    // The local card linked to the mirror in one write: the mirror marked
    // connected, the card with its link, BDO id and flag, and with
    // `takeOpeningStock` the mirror's mass as the card's opening stock when
    // the card has none. A failure leaves both as they were, stored and here.
    void LinkKeo(const TKeoPtr &card, const TBdoKeoPtr &mirror, bool takeOpeningStock);
    void StoreBdoKeoElement(const TBdoKeoElementPtr &entry)
    {
        Write([&] { m_db.StoreBdoKeoElement(entry); });
    }
    // Every duplicate goes, or none does.
    void RemoveDuplicateBdoEntries(const TKeo &card, bool keok = false)
    {
        Write([&] { m_db.RemoveDuplicateBdoEntries(card, keok); });
    }

    TBdoKeoPtr FindBdoKeoByBdoId(const QString &bdoId, const TDepartmentPtr &department)
    {
        return m_db.FindBdoKeoByBdoId(bdoId, department);
    }
    // The department is not used: the list is the current company's.
    TBdoKeoList ListBdoKeo(const TDepartmentPtr & = nullptr) { return m_db.ListBdoKeo(); }
    void LoadBdoKeoElement(TBdoKeoElement &entry) { m_db.LoadBdoKeoElement(entry); }
    QStringList ListSyncedEntryBdoIds(const TKeo &card, int group) { return m_db.ListSyncedEntryBdoIds(card, group); }
    TBdoCountryList ListBdoCountries() { return m_db.ListBdoCountries(); }
    int CountDuplicateBdoEntries(const TKeo &card, bool keok = false)
    {
        return m_db.CountDuplicateBdoEntries(card, keok);
    }

private:
    TBdoKeoDB m_db;
};

TBdoKeoBF *BdoKeoBFInstance();
