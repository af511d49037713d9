#pragma once

#include "BeanBase.h"

#include <QDate>

// The KEZSEiE card and its entries as the BDO screens keep them ("kezseie",
// "kezseie_collected", "kezseie_managed"). Reads use pooled queries; writes
// run on the update query inside the caller's write.
class TKezDB
{
public:
    // A card with an id of 0 or below is inserted (waste code, department
    // and period needed), else its number, activities and BDO link are
    // updated; without a linked BDO card "bdo_kez_id" is NULL.
    void StoreKezseie(const TKezseiePtr &card);
    // A new part number of the entry first, then the entry (its card and ZSEiE
    // group needed), then its type-5 waste entries with its part number.
    void StoreCollectedEntry(const TNewKezZseieElementPtr &entry);
    void StoreManagedEntry(const TNewKezManagedElementPtr &entry);
    void DeleteCollectedEntry(const TNewKezZseieElement &entry);
    // The equipment group the BDO screens list an entry of the register
    // under, which the register's own store leaves as it is.
    void SetCollectedEntryGroup(int entryId, const TZseiePtr &group);
    void DeleteManagedEntry(const TNewKezManagedElement &entry);

    // Fill the entry in place from its row; the equipment entry with its
    // type-5 waste entries of the same part number, each loaded in full.
    void LoadCollectedEntry(TNewKezZseieElement &entry);
    void LoadManagedEntry(TNewKezManagedElement &entry);
    // The card's live entries by date and id (equipment entries only with a
    // ZSEiE group), with the texts of the BDO screens' lists.
    TNewKezZseieElementList ListCollectedEntries(const TKezseiePtr &card);
    TNewKezManagedElementList ListManagedEntries(const TKezseiePtr &card);

    // The entries of the current department's live cards linked to BDO
    // entries of a BDO transfer card (element type 1 handed over, 0
    // received), each loaded in full.
    TNewKezZseieElementList FindTransferredCollectedEntriesOfKpok(const QString &bdoCardId);
    TNewKezZseieElementList FindReceivedCollectedEntriesOfKpok(const QString &bdoCardId);
    TNewKezZseieElementList FindTransferredCollectedEntriesOfKpo(const QString &bdoCardId);
    TNewKezZseieElementList FindReceivedCollectedEntriesOfKpo(const QString &bdoCardId);
    TNewKezManagedElementList FindTransferredManagedEntriesOfKpo(const QString &bdoCardId);
    // The entries linked to that BDO entry, with their ids only.
    TNewKezZseieElementList FindCollectedEntriesByBdoId(const QString &bdoEntryId);
    TNewKezManagedElementList FindManagedEntriesByBdoId(const QString &bdoEntryId);

    // The produced waste of the code on the department's cards of the period
    // up to the date (entries) and from BDO's opening stocks, per BDO card
    // number and ZSEiE group.
    TKezseieStockList ListProducedStock(const TDepartment &department, const TPeriod &period, const QDate &dateTo,
                                        const TWasteCode &wastecode);

    // A new part number: stored and added to the cached list (kind 24); it
    // leaves the list again when the write is rolled back.
    void InsertPartNr(const TPartNrPtr &partNr);
    // The cached part number or processing-method entry (reloaded once on a
    // miss); a bean carrying the id when none is cached, nil for no id.
    TPartNrPtr FindPartNr(int id);
    TDecreePtr FindDecree(int id);
};
