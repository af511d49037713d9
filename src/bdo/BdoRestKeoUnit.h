#pragma once

#include "BdoKeoDTOUnit.h"
#include "BdoRestCardUnit.h"

#include <memory>

// The pages of the KEO card search and of the four entry searches, with the
// card's totals (Sums, in BDO's order).
class TKeoSearchDTO : public TBdoRecordPage<TBdoKeoSearchDTO>
{
};
// "wasteMassSum", "wasteMassServicesSum".
class TKeoProducedSearchDTO : public TBdoRecordPage<TBdoKeoElementProducedSearchDTO>
{
};
// "collectedSum".
class TKeoCollectedSearchDTO : public TBdoRecordPage<TBdoKeoElementCollectedSearchDTO>
{
};
// "countryWasteMass", "abroadWasteMass".
class TKeoGivenSearchDTO : public TBdoRecordPage<TBdoKeoElementGivenSearchDTO>
{
};
// "recycleSum", "preparationForReUseSum", "fillingUpDisadvantagedAreasSum",
// "anotherRecoveryProcessSum", "neutralizationSum".
class TKeoProcessingSearchDTO : public TBdoRecordPage<TBdoKeoElementProcessingSearchDTO>
{
};

// The requests of the waste record cards (KEO): the card and its entries of
// four kinds, generated, collected, forwarded and treated waste. Keeps no
// state and never resends: tokens, resends and storage belong to the KEO
// facade.
//
// Creates, updates and deletes answer a TBdoResponse (a done create writes
// BDO's new id into the bean); an entry that cannot be given a body BDO
// would take is not sent (code bsNotSent). Searches answer their page, with
// the error flag set after a failure; details answer nothing after one.
class TBdoRestKeo : public TBdoRestCardBase
{
public:
    // A done create also writes the card's number.
    TBdoResponse CreateCard(TBdoKeo &card, const QString &token);
    TBdoResponse UpdateCard(const TBdoKeo &card, const QString &token);
    std::unique_ptr<TKeoSearchDTO> SearchCards(const TKeoSearchParam &param, const QString &token);
    std::shared_ptr<TBdoKeoDTO> GetCard(const TKeoParam &param, const QString &token);

    TBdoResponse CreateGeneratedEntry(TBdoKeoElement &entry, const QString &token);
    TBdoResponse UpdateGeneratedEntry(const TBdoKeoElement &entry, const QString &token);
    TBdoResponse DeleteGeneratedEntry(const TBdoKeoElement &entry, const QString &token);
    std::unique_ptr<TKeoProducedSearchDTO> SearchGeneratedEntries(const TKeoElementSearchParam &param,
                                                                  const QString &token);
    std::shared_ptr<TBdoKeoElementProducedDTO> GetGeneratedEntry(const TKeoElementParam &param, const QString &token);

    TBdoResponse CreateCollectedEntry(TBdoKeoElement &entry, const QString &token);
    TBdoResponse UpdateCollectedEntry(const TBdoKeoElement &entry, const QString &token);
    TBdoResponse DeleteCollectedEntry(const TBdoKeoElement &entry, const QString &token);
    std::unique_ptr<TKeoCollectedSearchDTO> SearchCollectedEntries(const TKeoElementSearchParam &param,
                                                                   const QString &token);
    std::shared_ptr<TBdoKeoElementCollectedDTO> GetCollectedEntry(const TKeoElementParam &param, const QString &token);

    TBdoResponse CreateForwardedEntry(TBdoKeoElement &entry, const QString &token);
    TBdoResponse UpdateForwardedEntry(const TBdoKeoElement &entry, const QString &token);
    TBdoResponse DeleteForwardedEntry(const TBdoKeoElement &entry, const QString &token);
    std::unique_ptr<TKeoGivenSearchDTO> SearchForwardedEntries(const TKeoElementSearchParam &param,
                                                               const QString &token);
    std::shared_ptr<TBdoKeoElementGivenDTO> GetForwardedEntry(const TKeoElementParam &param, const QString &token);

    TBdoResponse CreateTreatedEntry(TBdoKeoElement &entry, const QString &token);
    TBdoResponse UpdateTreatedEntry(const TBdoKeoElement &entry, const QString &token);
    TBdoResponse DeleteTreatedEntry(const TBdoKeoElement &entry, const QString &token);
    std::unique_ptr<TKeoProcessingSearchDTO> SearchTreatedEntries(const TKeoElementSearchParam &param,
                                                                  const QString &token);
    std::shared_ptr<TBdoKeoElementProcessingDTO> GetTreatedEntry(const TKeoElementParam &param, const QString &token);

    // Starts the details read of an entry of the element type (0 generated,
    // 1 forwarded, 2 treated, 3 collected) that its Get...Entry sends next.
    void StartEntryAhead(int elementType, const QString &entryId, const QString &token);

    // The bodies, member by member in BDO's order; an update names the card
    // or entry by its own id first. The entry bodies throw EBdoEntryRefused
    // for an entry BDO would not take.
    static QString CardBody(const TBdoKeo &card, bool update);
    static QString CardSearchBody(const TKeoSearchParam &param);
    static QString GeneratedEntryBody(const TBdoKeoElement &entry, bool update);
    static QString CollectedEntryBody(const TBdoKeoElement &entry, bool update);
    static QString ForwardedEntryBody(const TBdoKeoElement &entry, bool update);
    static QString TreatedEntryBody(const TBdoKeoElement &entry, bool update);
};
