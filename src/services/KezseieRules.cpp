/*
 * Deletes KEZSEiE entries and cards together with the records hanging on them, stores waste
 * processings and keeps the typed masses consistent. The three deletes check the user's right
 * before they read or write anything, then do their work in one write transaction. Dependants are
 * found through the pointers and lists held in the entry beans: the card delete loads these
 * itself, while the two entry deletes rely on what the caller has loaded. The frame lookups only
 * map an entry kind to a panel number.
 */
#include "KezseieRules.h"

#include "AppErrors.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataUtils.h"
#include "FrameNumbers.h"
#include "KeoDBUnit.h"
#include "KepRules.h"
#include "ServicesDao.h"

#include <algorithm>
#include <utility>

namespace {

void RequireKezseieDeleteRight()
{
    // The register right, as the vehicle cards ask it.
    if (!MayDeleteKepRecords())
        throw EAppError(QStringLiteral("Nie masz uprawnień aby usuwać wpisy kart ewidencji."));
}

void DeleteKpoOf(const TKpoPtr &kpo)
{
    // Waste entries and equipment entries may have no transfer card, and one with an id of 0 or
    // below has no row to delete.
    if (kpo && kpo->Id > 0)
        ConnectedDao().DeleteKpo(kpo->Id);
}

// Takes the produced waste entries, the two optional reuse entries and the warehouse lines, but
// not the processing entry itself, which the caller deletes afterwards. Must run inside the
// caller's write transaction.
void DeleteProcessingDependants(const TKezseieElement &entry)
{
    TDataDao &dao = ConnectedDao();
    for (const TKezseieManagedPtr &produced : entry.produced_entries)
        if (produced && produced->Id > 0)
            dao.DeleteKezseieManaged(*produced);
    for (const TKezseieManagedPtr &reused : {entry.reused_equipment, entry.reused_parts})
        if (reused && reused->Id > 0)
            dao.DeleteKezseieManaged(*reused);
    if (entry.part_nr && entry.part_nr->Id > 0)
        dao.DeleteWarehouseElementsOfPartNr(entry.part_nr->Id);
}

void DeleteKeoEntriesOf(const TKezseieManaged &entry)
{
    for (const TKeoElementPtr &keo : entry.keo_entries)
        if (keo && keo->Id > 0)
            ConnectedDao().DeleteKeoElement(keo->Id);
}

} // namespace

// Kinds 1 and 2 share one panel. A waste kind such as 5 falls to the default and gives 0, so
// callers must handle 0 before opening a frame.
int KezseieEquipmentEntryFrame(int kind)
{
    switch (kind) {
    case kKezReceived:
    case kKezReceivedKpo:
        return fnKezseieReceivedZseieFrame;
    case kKezTransferred:
        return fnKezseieKpoZseieFrame;
    case kKezProcessed:
        return fnKezseieProcessingZseieFrame;
    case kKezMovedIn:
        return fnKezseieElementDepMoveInFrame;
    default:
        return 0;
    }
}

int KezseieWasteEntryFrame(int kind)
{
    switch (kind) {
    case kKezProduced:
        return fnKezseieProducedFrame;
    case kKezRecovery:
    case kKezDisposal:
        return fnKezseieProcessingFrame;
    case kKezReusedEquipment:
    case kKezReusedParts:
        return fnKezseieManagedPartsFrame;
    case kKezWasteTransferred:
        return fnKezseieManagedKpoFrame;
    case kKezAbroad:
        return fnKezseieWasteMovingFrame;
    default:
        return 0;
    }
}

void DeleteKezseieCard(const TKezseiePtr &card)
{
    RequireKezseieDeleteRight();
    TDataDao &dao = ConnectedDao();
    // All reading is done before the write starts: the switch below decides from the loaded beans,
    // and a dependant that was not loaded would stay behind.
    dao.LoadKezseieActivities(card, true);
    for (const TKezseieElementPtr &entry : card->collected_entries)
        dao.LoadKezseieCollected(*entry);
    // Only kinds 6, 7 and 10 have dependants that the loop over waste entries follows, so the
    // other kinds are not read in full.
    for (const TKezseieManagedPtr &entry : card->managed_entries)
        if (entry->type == kKezRecovery || entry->type == kKezDisposal || entry->type == kKezWasteTransferred)
            dao.LoadKezseieManaged(*entry);
    // Everything or nothing: a failure half-way leaves the card and its dependants as they were.
    RunInWriteTransaction(
        [&] {
            for (const TKezseieElementPtr &entry : card->collected_entries) {
                switch (entry->type) {
                case kKezReceivedKpo:
                case kKezTransferred:
                    DeleteKpoOf(entry->kpo);
                    break;
                case kKezProcessed:
                    if (entry->part_nr && entry->part_nr->Id > 0)
                        dao.DeleteWarehouseElementsOfPartNr(entry->part_nr->Id);
                    break;
                case kKezMovedIn:
                    // Kind 11 is the one equipment kind whose entry is deleted here by itself,
                    // followed by the KEO elements tied to its id.
                    dao.DeleteKezseieCollected(*entry);
                    dao.DeleteKeoElementsMovedToKezseie(entry->Id);
                    break;
                default:
                    break;
                }
            }
            for (const TKezseieManagedPtr &entry : card->managed_entries) {
                if (entry->type == kKezRecovery || entry->type == kKezDisposal)
                    DeleteKeoEntriesOf(*entry);
                else if (entry->type == kKezWasteTransferred)
                    DeleteKpoOf(entry->kpo);
            }
            // The card goes last, once the dependants reached through its entries are gone.
            dao.DeleteKezseie(card->Id);
        },
        TWriteStart::InsideGuard);
}

void DeleteKezseieEquipmentEntry(const TKezseieElement &entry)
{
    RequireKezseieDeleteRight();
    // A move-in is left untouched without an error, but a user lacking the right still gets the
    // exception, as that check comes first.
    if (entry.type == kKezMovedIn)
        return;
    RunInWriteTransaction(
        [&] {
            if (entry.type == kKezProcessed)
                DeleteProcessingDependants(entry);
            // The order matters to readers of this code: a processing's dependants go before the
            // entry, a transfer card after it.
            ConnectedDao().DeleteKezseieCollected(entry);
            if (entry.type == kKezReceivedKpo || entry.type == kKezTransferred)
                DeleteKpoOf(entry.kpo);
        },
        TWriteStart::InsideGuard);
}

void DeleteKezseieWasteEntry(const TKezseieManaged &entry)
{
    RequireKezseieDeleteRight();
    RunInWriteTransaction(
        [&] {
            if (entry.type == kKezRecovery || entry.type == kKezDisposal)
                DeleteKeoEntriesOf(entry);
            ConnectedDao().DeleteKezseieManaged(entry);
            if (entry.type == kKezWasteTransferred)
                DeleteKpoOf(entry.kpo);
        },
        TWriteStart::InsideGuard);
}

void KeepZseieMassesInRange(TZseieProcessingMasses &masses, TZseieMassInput changed)
{
    // A reference to the field just changed, so that the lower bound applies to that one alone;
    // the other two are expected to be 0 or more already.
    double &changedMass = changed == TZseieMassInput::Parts       ? masses.Parts
                          : changed == TZseieMassInput::Equipment ? masses.Equipment
                                                                  : masses.Processed;
    changedMass = std::max(0.0, changedMass);
    // With 100 processed and 30 as parts, typing 80 as equipment gives min(80, 100 - 30) = 70. The
    // inner max keeps the limit at 0 when the other share alone exceeds the processed mass.
    if (changed == TZseieMassInput::Parts)
        masses.Parts = std::min(masses.Parts, std::max(0.0, masses.Processed - masses.Equipment));
    else if (changed == TZseieMassInput::Equipment)
        masses.Equipment = std::min(masses.Equipment, std::max(0.0, masses.Processed - masses.Parts));
    // Lowering the processed mass to 50 with parts 30 and equipment 40 raises it back to 70, so
    // Remaining() does not fall below 0.
    masses.Processed = std::max(masses.Processed, masses.Parts + masses.Equipment);
}

void StoreKezseieWasteProcessing(const TKezseieManagedPtr &entry, const TKeoList &newCards)
{
    RunInWriteTransaction(
        [&] {
            TDataDao &dao = ConnectedDao();
            // The new cards are stored before the entry, because the produced entries saved with
            // it sit on them.
            for (const TKeoPtr &card : newCards)
                TKeoDB().StoreKeo(card);
            TKeoElementList kept;
            // A removed entry with a stored id is deleted from the database; a removed one never
            // stored is simply dropped; the rest are kept for the save.
            for (const TKeoElementPtr &produced : entry->keo_entries) {
                if (produced->Deleted && produced->Id > 0)
                    dao.DeleteKeoElement(produced->Id);
                else if (!produced->Deleted)
                    kept.push_back(produced);
            }
            // New entries are inserted: the temporary ids go.
            for (const TKeoElementPtr &produced : kept)
                produced->Id = std::max(0, produced->Id);
            // The save must see the kept entries only, so the full list is set aside meanwhile.
            const TKeoElementList all = std::exchange(entry->keo_entries, kept);
            try {
                dao.SaveKezseieManaged(entry);
            } catch (...) {
                // If the save fails, the bean gets its full list back, including entries marked
                // Deleted, so a retry can still delete them; the rethrow passes the failure on to
                // the transaction.
                entry->keo_entries = all;
                throw;
            }
        },
        TWriteStart::InsideGuard);
    std::erase_if(entry->keo_entries, [](const TKeoElementPtr &produced) { return produced->Deleted; });
}
