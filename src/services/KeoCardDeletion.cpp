// The writes of a register entry with what hangs on it, of a register card
// with its entries, and the deletion of a transfer card with its entry, each
// one write: a failure half-way leaves the database as it was.
#include "KeoBFUnit.h"

#include "BeansCommunal.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataUtils.h"
#include "ServicesDao.h"
#include "SlowdownProbe.h"

#include <algorithm>

namespace {

// The entry another department's card (or KEZSEiE card) got from a move.
void DeleteMoveCounterpart(TDataDao &dao, const TKeoElement &entry, std::vector<int> &removed)
{
    // Equipment moved from a communal collection card stands on a KEO card
    // (its lines shown there), from elsewhere on a KEZSEiE card.
    if (entry.moved_to_zseie && entry.moved_to_kezseie_coll && entry.moved_to_kezseie_coll->Id > 0)
        dao.DeleteKezseieCollected(*entry.moved_to_kezseie_coll);
    if (entry.moved_to && entry.moved_to->Id > 0) {
        dao.DeleteKeoElement(entry.moved_to->Id);
        removed.push_back(entry.moved_to->Id);
    }
}

bool CarriesTransferCard(const TKeoElement &entry)
{
    return entry.kpo && entry.kpo->Id > 0;
}

// A processing entry's produced entries, its part number's warehouse
// elements and its links to the receipts it processed.
void DeleteProcessingParts(TDataDao &dao, const TKeoElement &entry, std::vector<int> &removed)
{
    for (const TKeoElementPtr &produced : entry.produced_entries) {
        dao.DeleteKeoElement(produced->Id);
        removed.push_back(produced->Id);
    }
    if (entry.part_nr && entry.part_nr->Id > 0)
        dao.DeleteWarehouseElementsOfPartNr(entry.part_nr->Id);
    dao.ClearCfsgProcessingLinks(entry.Id);
}

// The processing sub-entry of a communal processing entry (kind 16), read
// whole before the write.
TKeoElementPtr CommunalManagedOf(TDataDao &dao, const TKeoElement &entry)
{
    if (entry.type != 16 || entry.communal_managed.Id() <= 0)
        return nullptr;
    auto managed = std::make_shared<TKeoElement>();
    managed->Id = entry.communal_managed.Id();
    dao.LoadKeoElementDetails(managed, true);
    return managed;
}

} // namespace

std::vector<int> TKeoBF::DeleteKeoEntry(const TKeoElement &entry)
{
    std::vector<int> removed;
    const TKeoElementPtr managed = CommunalManagedOf(ConnectedDao(), entry);
    Write([&] {
        removed.clear();
        TDataDao &dao = ConnectedDao();
        dao.DeleteKeoElement(entry.Id);
        removed.push_back(entry.Id);
        // Whatever its kind, as the card's deletion does: a transfer card left
        // live would still be listed without its entry.
        if (CarriesTransferCard(entry))
            dao.DeleteKpo(entry.kpo->Id);
        switch (entry.type) {
        case 3:
        case 4:
            DeleteProcessingParts(dao, entry, removed);
            break;
        case 14:
        case 19:
            DeleteMoveCounterpart(dao, entry, removed);
            break;
        case 16:
            // The communal processing goes with its sub-entry and what that produced.
            if (managed) {
                DeleteProcessingParts(dao, *managed, removed);
                dao.DeleteKeoElement(managed->Id);
                removed.push_back(managed->Id);
            }
            break;
        default:
            break;
        }
    });
    return removed;
}

void TKeoBF::DeleteKeoCard(const TKeo &card)
{
    TDataDao &dao = ConnectedDao();
    // Each entry's row as stored, read before the write starts: the card's
    // list may lack those another workstation added since it was read.
    std::vector<int> ids;
    {
        TPooledQuery q;
        q->SetSQL(QStringLiteral("SELECT \"id\" FROM \"keo_element\" WHERE \"keo_id\"=:keo_id AND \"deleted\"=0 "
                                 "ORDER BY \"id\""));
        q->ParamByName("keo_id").SetInteger(card.Id);
        for (q->Open(); !q->Eof(); q->Next())
            ids.push_back(q->FieldByName("id").AsInteger());
    }
    TKeoElementList entries;
    entries.reserve(ids.size());
    for (const int id : ids) {
        auto entry = std::make_shared<TKeoElement>();
        entry->Id = id;
        dao.LoadKeoElementDetails(entry, false);
        entries.push_back(entry);
    }
    Write([&] {
        std::vector<int> removed;
        for (const TKeoElementPtr &entry : entries) {
            // Every entry goes with the card, whatever its kind: one left live
            // would still count where its card is not looked at.
            dao.DeleteKeoElement(entry->Id);
            if (CarriesTransferCard(*entry))
                dao.DeleteKpo(entry->kpo->Id);
            switch (entry->type) {
            case 3:
            case 4:
                if (entry->part_nr && entry->part_nr->Id > 0) {
                    dao.DeleteKeoElementsOfPartNr(entry->part_nr->Id);
                    dao.DeleteWarehouseElementsOfPartNr(entry->part_nr->Id);
                }
                break;
            case 14:
            case 19:
                DeleteMoveCounterpart(dao, *entry, removed);
                break;
            case 15:
                dao.DeleteKeoElementsMovedTo(entry->Id);
                break;
            default:
                break;
            }
        }
        // One stored after the read above goes too.
        dao.DeleteKeoElementsOfCard(card.Id);
        dao.DeleteKeo(card);
    });
    // And one whose write ran while this one did.
    if (!WriteRunning())
        dao.FlagEntriesLeftOnDeletedCard(card.Id);
}

void TKeoBF::DeleteKpoCard(const TKpo &card)
{
    SLOWDOWN_PROBE("DeleteKpoCard");
    TDataDao &dao = ConnectedDao();
    // The entry the card was made from, found before the write starts.
    const int origin = card.kpo_origin;
    int entryId = 0;
    switch (origin) {
    case 8:
        entryId = dao.GetKekosElementIdsByKpo(card.Id);
        break;
    case 9:
    case 10:
    case 11:
        entryId = dao.FindKezseieEntryIdByKpo(card.Id);
        break;
    case 12:
        entryId = dao.FindKepManagedIdByKpo(card.Id);
        break;
    default:
        // Origins above 15 name no entry.
        if (origin >= 0 && origin <= 15)
            entryId = dao.FindKeoElementIdByKpo(card.Id);
        break;
    }
    Write([&] {
        if (entryId > 0) {
            switch (origin) {
            case 8:
                dao.DeleteKekosElement(entryId);
                break;
            case 9:
            case 10: {
                TKezseieElement entry;
                entry.Id = entryId;
                dao.DeleteKezseieCollected(entry);
                break;
            }
            case 11: {
                TKezseieManaged entry;
                entry.Id = entryId;
                dao.DeleteKezseieManaged(entry);
                break;
            }
            case 12:
                dao.DeleteKepManaged(entryId);
                break;
            default:
                dao.DeleteKeoElement(entryId);
                break;
            }
        }
        dao.DeleteKpo(card.Id);
    });
}

void TKeoBF::DeleteKekosEntry(int entryId, int kpoId)
{
    TDataDao &dao = ConnectedDao();
    Write([&] {
        dao.DeleteKekosElement(entryId);
        if (kpoId > 0)
            dao.DeleteKpo(kpoId);
    });
}

void TKeoBF::StoreProcessingEntry(const TKeoElementPtr &entry, const TKeoList &newCards, const TKeoElementPtr &received)
{
    Write([&] {
        for (const TKeoPtr &card : newCards)
            m_db.StoreKeo(card, true);
        TDataDao &dao = ConnectedDao();
        dao.StoreKeoElement(entry);
        if (received) {
            // Stored after the entry, so that its link holds the entry's id.
            received->cfsg_processing_element = entry;
            dao.StoreKeoElement(received);
        }
    });
}

void TKeoBF::StoreCommunalProcessing(const TKeoElementPtr &entry, const TKeoList &newCards)
{
    Write([&] {
        for (const TKeoPtr &card : newCards)
            m_db.StoreKeo(card, true);
        TDataDao &dao = ConnectedDao();
        // A sub-entry known by its id alone keeps its row as it stands.
        const TKeoElementPtr managed = entry->communal_managed.Ptr();
        if (!managed || (managed->Id > 0 && !managed->Loaded)) {
            dao.StoreKeoElement(entry);
            return;
        }
        // A sorted fraction reported to the commune names the processing
        // entry: a new entry is stored before what its sub-entry produced.
        const bool sortedOfNewEntry =
            entry->Id <= 0 && std::any_of(managed->produced_entries.begin(), managed->produced_entries.end(),
                                          [](const TKeoElementPtr &produced) {
                                              return !produced->Deleted && produced->produced_from_sorting;
                                          });
        TKeoElementList produced;
        if (sortedOfNewEntry)
            std::swap(produced, managed->produced_entries);
        try {
            dao.StoreKeoElement(managed);
        } catch (...) {
            if (sortedOfNewEntry)
                std::swap(produced, managed->produced_entries);
            throw;
        }
        // Named by the entry once it has its id.
        entry->communal_managed = managed;
        dao.StoreKeoElement(entry);
        if (sortedOfNewEntry)
            std::swap(produced, managed->produced_entries);
        for (const TKeoElementPtr &made : managed->produced_entries)
            if (const TCommunalSortingPtr &sorting = made->produced_from_sorting; sorting && sorting->Id <= 0)
                sorting->keo_element = entry;
        if (sortedOfNewEntry) {
            // Inserted whole a moment ago.
            managed->Loaded = true;
            dao.StoreKeoElement(managed);
        }
    });
}
