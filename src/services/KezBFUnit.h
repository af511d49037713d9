/*
 * Forwards calls to the TKezDB it owns, putting Write around the stores and deletes because the
 * data class works on the shared update query and opens no transaction itself. The data class
 * calls its own stores for dependent rows, so these join the transaction opened here.
 */
#pragma once

#include "BusinessFacade.h"
#include "KezDBUnit.h"

// The KEZSEiE card and its entries for the BDO screens and services. Each
// write is one transaction of the shared update query (a new part number and
// the type-5 waste entries of an equipment entry go with it); reads go to the
// data class without one.
class TKezBF : public TBusinessFacade
{
public:
    void StoreKezseie(const TKezseiePtr &card)
    {
        Write([&] { m_db.StoreKezseie(card); });
    }
    // Takes the shared pointer, not a reference, because the data class keeps a weak one to
    // restore the bean's fields after a rollback.
    void StoreCollectedEntry(const TNewKezZseieElementPtr &entry)
    {
        Write([&] { m_db.StoreCollectedEntry(entry); });
    }
    // Only the Id of the entry is used, so a bean carrying nothing else will do.
    void DeleteCollectedEntry(const TNewKezZseieElement &entry)
    {
        Write([&] { m_db.DeleteCollectedEntry(entry); });
    }
    void StoreManagedEntry(const TNewKezManagedElementPtr &entry)
    {
        Write([&] { m_db.StoreManagedEntry(entry); });
    }
    void DeleteManagedEntry(const TNewKezManagedElement &entry)
    {
        Write([&] { m_db.DeleteManagedEntry(entry); });
    }

    // The bean needs its Id set beforehand; the rest is filled in place, and an Id without a row
    // raises an error.
    void LoadCollectedEntry(TNewKezZseieElement &entry) { m_db.LoadCollectedEntry(entry); }
    void LoadManagedEntry(TNewKezManagedElement &entry) { m_db.LoadManagedEntry(entry); }
    TNewKezZseieElementList ListCollectedEntries(const TKezseiePtr &card) { return m_db.ListCollectedEntries(card); }
    TNewKezManagedElementList ListManagedEntries(const TKezseiePtr &card) { return m_db.ListManagedEntries(card); }
    TNewKezZseieElementList FindTransferredCollectedEntriesOfKpok(const QString &bdoCardId)
    {
        return m_db.FindTransferredCollectedEntriesOfKpok(bdoCardId);
    }
    TNewKezZseieElementList FindReceivedCollectedEntriesOfKpok(const QString &bdoCardId)
    {
        return m_db.FindReceivedCollectedEntriesOfKpok(bdoCardId);
    }
    TNewKezZseieElementList FindTransferredCollectedEntriesOfKpo(const QString &bdoCardId)
    {
        return m_db.FindTransferredCollectedEntriesOfKpo(bdoCardId);
    }
    TNewKezZseieElementList FindReceivedCollectedEntriesOfKpo(const QString &bdoCardId)
    {
        return m_db.FindReceivedCollectedEntriesOfKpo(bdoCardId);
    }
    TNewKezManagedElementList FindTransferredManagedEntriesOfKpo(const QString &bdoCardId)
    {
        return m_db.FindTransferredManagedEntriesOfKpo(bdoCardId);
    }
    // Unlike the finds by transfer card, the two finds by BDO entry id return beans holding
    // nothing but their Id. Call the matching load before reading any other field.
    TNewKezZseieElementList FindCollectedEntriesByBdoId(const QString &bdoEntryId)
    {
        return m_db.FindCollectedEntriesByBdoId(bdoEntryId);
    }
    TNewKezManagedElementList FindManagedEntriesByBdoId(const QString &bdoEntryId)
    {
        return m_db.FindManagedEntriesByBdoId(bdoEntryId);
    }
    TKezseieStockList ListProducedStock(const TDepartment &department, const TPeriod &period, const QDate &dateTo,
                                        const TWasteCode &wastecode)
    {
        return m_db.ListProducedStock(department, period, dateTo, wastecode);
    }

private:
    TKezDB m_db;
};

TKezBF *KezBFInstance();
