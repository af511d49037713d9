#pragma once

#include "BdoKezDTOUnit.h"
#include "BdoRestCardUnit.h"

#include <memory>

// The pages of the KEZSEiE card search and of the five entry lists of a
// group card, each list with its mass sum (Sums).
class TKezSearchDTO : public TBdoRecordPage<TBdoKezSearchDTO>
{
};
// "receivedEquipmentMassSum".
class TKezCollectedSearchDTO : public TBdoRecordPage<TBdoKezElementCollectedSearchDTO>
{
};
// "handedOverEquipmentMassSum".
class TKezGivenZseieSearchDTO : public TBdoRecordPage<TBdoKezElementGivenZseieSearchDTO>
{
};
// "usedEquipmentMassSum".
class TKezProcessingSearchDTO : public TBdoRecordPage<TBdoKezElementProcessingSearchDTO>
{
};
// "wasteMassSum".
class TKezProducedSearchDTO : public TBdoRecordPage<TBdoKezElementProducedSearchDTO>
{
};
// "wasteMassSum".
class TKezGivenSearchDTO : public TBdoRecordPage<TBdoKezElementGivenSearchDTO>
{
};

// The requests of the KEZSEiE cards: the card with its equipment-group
// cards, and the entries of a group card: equipment collected, equipment
// managed (handed over, used, recycled, recycled in parts), waste generated
// from used equipment and waste handed over. Keeps no state and never
// resends: tokens, resends and storage belong to the KEZSEiE facade.
// Results as for TBdoRestKeo.
class TBdoRestKez : public TBdoRestCardBase
{
public:
    // The cards of the current department's place of business.
    std::unique_ptr<TKezSearchDTO> SearchCards(const TKeoSearchParam &param, const QString &token);
    std::shared_ptr<TBdoKezDTO> GetCard(const TKezParam &param, const QString &token);
    // A done create writes the card's id, number and the ids of its group
    // cards of groups 1 to 6.
    TBdoResponse CreateCard(TBdoKez &card, const QString &token);

    TBdoResponse CreateCollectingEntry(TBdoKezZseieElement &entry, const QString &token);
    TBdoResponse UpdateCollectingEntry(const TBdoKezZseieElement &entry, const QString &token);
    TBdoResponse DeleteCollectingEntry(const TBdoKezZseieElement &entry, const QString &token);
    TBdoResponse CreateManagementEntry(TBdoKezZseieElement &entry, const QString &token);
    TBdoResponse UpdateManagementEntry(const TBdoKezZseieElement &entry, const QString &token);
    TBdoResponse DeleteManagementEntry(const TBdoKezZseieElement &entry, const QString &token);
    TBdoResponse CreateWasteGenerationEntry(TBdoKezManagedElement &entry, const QString &token);
    TBdoResponse UpdateWasteGenerationEntry(const TBdoKezManagedElement &entry, const QString &token);
    TBdoResponse DeleteWasteGenerationEntry(const TBdoKezManagedElement &entry, const QString &token);
    TBdoResponse CreateHandedOverEntry(TBdoKezManagedElement &entry, const QString &token);
    TBdoResponse UpdateHandedOverEntry(const TBdoKezManagedElement &entry, const QString &token);
    TBdoResponse DeleteHandedOverEntry(const TBdoKezManagedElement &entry, const QString &token);

    std::unique_ptr<TKezCollectedSearchDTO> ListCollectingEntries(const TKezElementSearchParam &param,
                                                                  const QString &token);
    std::unique_ptr<TKezGivenZseieSearchDTO> ListForwardedManagementEntries(const TKezElementSearchParam &param,
                                                                            const QString &token);
    std::unique_ptr<TKezProcessingSearchDTO> ListOwnManagementEntries(const TKezElementSearchParam &param,
                                                                      const QString &token);
    std::unique_ptr<TKezProducedSearchDTO> ListWasteGenerationEntries(const TKezElementSearchParam &param,
                                                                      const QString &token);
    std::unique_ptr<TKezGivenSearchDTO> ListHandedOverEntries(const TKezElementSearchParam &param,
                                                              const QString &token);

    std::shared_ptr<TBdoKezElementCollectedDTO> GetCollectingEntry(const TKeoElementParam &param, const QString &token);
    // Both management lists' entries.
    std::shared_ptr<TBdoKezElementManagedDTO> GetManagementEntry(const TKeoElementParam &param, const QString &token);
    std::shared_ptr<TBdoKezElementProducedDTO> GetWasteGenerationEntry(const TKeoElementParam &param,
                                                                       const QString &token);
    std::shared_ptr<TBdoKezElementGivenDTO> GetHandedOverEntry(const TKeoElementParam &param, const QString &token);

    // Starts the details read of an entry that its Get...Entry sends next:
    // 0 collecting, 1 management, 2 waste generation, 3 waste handed over.
    void StartEntryAhead(int kind, const QString &entryId, const QString &token);

    // The bodies, member by member in BDO's order; an update names the entry
    // by its own id first. The management and waste bodies throw
    // EBdoEntryRefused for an entry BDO would not take.
    static QString CardSearchBody(const TKeoSearchParam &param);
    static QString CardBody(const TBdoKez &card);
    static QString CollectingEntryBody(const TBdoKezZseieElement &entry, bool update);
    static QString ManagementEntryBody(const TBdoKezZseieElement &entry, bool update);
    static QString WasteGenerationEntryBody(const TBdoKezManagedElement &entry, bool update);
    static QString HandedOverEntryBody(const TBdoKezManagedElement &entry, bool update);

private:
    // The group card's list page asked for: its id, the sort column, the page.
    static QString GroupListQuery(const TBdoRecordKind &kind, const TKezElementSearchParam &param);
};
