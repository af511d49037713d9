#pragma once

#include "BdoKeoDTOUnit.h"
#include "BdoRestCardUnit.h"

#include <memory>

// The pages of the KEOK card search and of the four entry searches, with the
// card's totals (Sums). Their names follow BDO's words crosswise: the
// "received" page holds the waste collected from property owners, the
// "collected" page the waste received.
class TKeokSearchDTO : public TBdoRecordPage<TBdoKeokSearchDTO>
{
};
// "totalReceivedMunicipalWasteMass".
class TKeokReceivedSearchDTO : public TBdoRecordPage<TBdoKeokElementReceivedSearchDTO>
{
};
// "totalTransferredMunicipalWasteMass".
class TKeokGivenSearchDTO : public TBdoRecordPage<TBdoKeokElementGivenSearchDTO>
{
};
// "totalReceivedMunicipalWasteMass".
class TKeokCollectedSearchDTO : public TBdoRecordPage<TBdoKeokElementCollectedSearchDTO>
{
};
// Of "wasteMassSummary": "totalWasteMass", "recycleWasteMass",
// "preparationForReuseWasteMass", "fillingUpDisadvantagedAreasWasteMass",
// "anotherRecoveryProcessWasteMass", "neutralizationWasteMass".
class TKeokProcessingSearchDTO : public TBdoRecordPage<TBdoKeokElementProcessingSearchDTO>
{
};

// The requests of the communal-waste record cards (KEOK): the card and its
// entries of four kinds, waste collected from property owners, transferred,
// received and processed. Keeps no state and never resends: tokens, resends
// and storage belong to the KEOK facade. Results as for TBdoRestKeo.
class TBdoRestKeok : public TBdoRestCardBase
{
public:
    std::unique_ptr<TKeokSearchDTO> SearchCards(const TKeokSearchParam &param, const QString &token);
    std::shared_ptr<TBdoKeokDTO> GetCard(const TKeokParam &param, const QString &token);
    TBdoResponse CreateCard(TBdoKeok &card, const QString &token);
    TBdoResponse UpdateCard(const TBdoKeok &card, const QString &token);

    std::unique_ptr<TKeokReceivedSearchDTO> SearchOwnerCollectedEntries(const TKeoElementSearchParam &param,
                                                                        const QString &token);
    std::unique_ptr<TKeokGivenSearchDTO> SearchTransferredEntries(const TKeoElementSearchParam &param,
                                                                  const QString &token);
    std::unique_ptr<TKeokCollectedSearchDTO> SearchReceivedEntries(const TKeoElementSearchParam &param,
                                                                   const QString &token);
    std::unique_ptr<TKeokProcessingSearchDTO> SearchProcessedEntries(const TKeoElementSearchParam &param,
                                                                     const QString &token);

    std::shared_ptr<TBdoKeokElementReceivedDTO> GetOwnerCollectedEntry(const TKeoElementParam &param,
                                                                       const QString &token);
    std::shared_ptr<TBdoKeokElementGivenDTO> GetTransferredEntry(const TKeoElementParam &param, const QString &token);
    std::shared_ptr<TBdoKeokElementCollectedDTO> GetReceivedEntry(const TKeoElementParam &param, const QString &token);
    std::shared_ptr<TBdoKeokElementProcessingDTO> GetProcessedEntry(const TKeoElementParam &param,
                                                                    const QString &token);

    TBdoResponse CreateOwnerCollectedEntry(TBdoKeokElement &entry, const QString &token);
    TBdoResponse UpdateOwnerCollectedEntry(const TBdoKeokElement &entry, const QString &token);
    TBdoResponse CreateTransferredEntry(TBdoKeokElement &entry, const QString &token);
    TBdoResponse UpdateTransferredEntry(const TBdoKeokElement &entry, const QString &token);
    TBdoResponse CreateReceivedEntry(TBdoKeokElement &entry, const QString &token);
    TBdoResponse UpdateReceivedEntry(const TBdoKeokElement &entry, const QString &token);
    TBdoResponse CreateProcessedEntry(TBdoKeokElement &entry, const QString &token);
    TBdoResponse UpdateProcessedEntry(const TBdoKeokElement &entry, const QString &token);

    TBdoResponse DeleteOwnerCollectedEntry(const TBdoKeokElement &entry, const QString &token);
    TBdoResponse DeleteTransferredEntry(const TBdoKeokElement &entry, const QString &token);
    TBdoResponse DeleteReceivedEntry(const TBdoKeokElement &entry, const QString &token);
    TBdoResponse DeleteProcessedEntry(const TBdoKeokElement &entry, const QString &token);

    // Starts the details read of an entry of the element type (0 collected
    // from property owners, 1 transferred, 2 processed, 3 received) that its
    // Get...Entry sends next.
    void StartEntryAhead(int elementType, const QString &entryId, const QString &token);

    // The bodies, member by member in BDO's order; an update names the card
    // or entry by its own id first. The processed body throws
    // EBdoEntryRefused for an entry BDO would not take.
    static QString CardBody(const TBdoKeok &card, bool update);
    static QString CardSearchBody(const TKeokSearchParam &param);
    static QString OwnerCollectedEntryBody(const TBdoKeokElement &entry, bool update);
    static QString TransferredEntryBody(const TBdoKeokElement &entry, bool update);
    static QString ReceivedEntryBody(const TBdoKeokElement &entry, bool update);
    static QString ProcessedEntryBody(const TBdoKeokElement &entry, bool update);
};
