// The entry download of the KEZSEiE facade: for each equipment group of a
// linked card its group card's five kinds of entries brought in line with
// BDO through the shared steps of BdoEntrySyncSteps.h and BdoEntryStore.h,
// with the KEZSEiE card's own pairing, new entries and refreshes.

#include "BdoApiKezBFUnit.h"

#include "BdoEntryStateUnit.h"
#include "BdoEntryStore.h"
#include "BdoKeoDTOUnit.h"
#include "BdoKeoEntrySteps.h"
#include "BdoKezBFUnit.h"
#include "BdoKezDTOUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoRestKezUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "KezBFUnit.h"
#include "KezDBUnit.h"
#include "SlowdownProbe.h"

namespace {

// The equipment kinds of a group card's entries (the kinds of the
// synchronised ids too) and the waste kinds.
enum TKezEquipmentKind { kekCollected = 0, kekHandedOver = 1, kekOwn = 2 };
// The values double as the element_type of a waste copy: UpdateWasteEntryFromBdo and
// NewWasteEntryFromBdo compare the two directly. Renumbering them would put a mass into the wrong
// field.
enum TKezWasteKind { kwkGenerated = 0, kwkHandedOver = 1 };

// The entry is of the equipment group (itself or one of its sub-groups).
bool InKezGroup(const TZseiePtr &zseie, const TZseiePtr &group)
{
    // A sub-group is known by its parent_id or by its loaded parent. With group 4, an entry of
    // group 4 or of a group whose parent is 4 passes, while a group two levels down does not. A
    // missing group on either side gives false.
    return zseie && group &&
           (zseie->Id == group->Id || zseie->parent_id == group->Id || IdOf(zseie->parent) == group->Id);
}

bool OfKezStates(int state, std::initializer_list<int> states)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

// A copy of the program's that links a transfer card names that card.
bool SameKezTransferCards(const TBdoKezZseieElement &candidate, const TBdoKezZseieElement &downloaded)
{
    // A link counts only when the transfer card is a stored one (Id above 0). Then its BDO id must
    // equal the downloaded one; a copy without a link is not held back here, whatever card BDO
    // names.
    if (candidate.bdo_kpo && candidate.bdo_kpo->Id > 0 && candidate.bdo_kpo->bdo_id != downloaded.kpo_id)
        return false;
    if (candidate.bdo_kpok && candidate.bdo_kpok->Id > 0 && candidate.bdo_kpok->bdo_id != downloaded.kpok_id)
        return false;
    return true;
}

// An entry made from a KPO card's parts carries the card's BDO id in its
// part: it is that card's entry only.
bool SameKpoOfReceipt(const TNewKezZseieElement &candidate, const TBdoKezZseieElement &downloaded)
{
    // The test binds received entries of type 2 with a filled part. AddKpoPartsToKez writes at
    // most 40 characters of the card's BDO id there, or the local Id when the card has none yet.
    // An empty part pairs with a copy of any card.
    return candidate.type != 2 || candidate.part.isEmpty() || candidate.part == downloaded.kpo_id;
}

// The equipment entry's copy when it has a stored one (read whole).
TBdoKezZseieElementPtr StoredEquipmentCopy(const TNewKezZseieElement &entry)
{
    const TBdoKezZseieElementPtr &copy = entry.bdo_kez_zseie_element;
    // Id above 0 tells a copy saved in the database from one merely built in memory. Callers treat
    // null as "no copy" and take BDO's copy or one made from the entry instead.
    return copy && copy->Id > 0 ? copy : nullptr;
}

TBdoKezManagedElementPtr StoredWasteCopy(const TNewKezManagedElement &entry)
{
    const TBdoKezManagedElementPtr &copy = entry.bdo_kez_managed_element;
    return copy && copy->Id > 0 ? copy : nullptr;
}

// What the download of an equipment kind stores is the KEZSEiE card's own
// (TBdoEntryStore).
class TKezEquipmentRules
{
public:
    using TEntry = TNewKezZseieElement;
    using TMirror = TBdoKezZseieElement;

    // Keeps a reference to the parameters, so they must outlive the object. Group and Card are
    // read when a method runs, which lets them change between steps.
    TKezEquipmentRules(TKezElementSearchParam &param, int kind) : m_param(param), m_kind(kind) {}

    QString Name() const { return QStringLiteral("KEZ"); }
    // bdo_id_ke is the entry's link to BDO; Pair and NewEquipmentEntryFromBdo both fill it from
    // the copy's bdo_id.
    QString LinkedId(const TNewKezZseieElement &entry) const { return entry.bdo_id_ke; }
    // Tells which local entries may be paired with a downloaded copy: first the equipment group,
    // then the local type and state that fit the kind. State 9, left by
    // KeepOrDeleteKezEntriesGone, is in none of the lists, so an entry kept after its deletion in
    // BDO is not paired anew.
    bool Candidate(const TNewKezZseieElement &entry) const
    {
        if (!InKezGroup(entry.zseie, m_param.Group))
            return false;
        const int state = entry.entry_status;
        switch (m_kind) {
        case kekCollected:
            // Both types that KezReceivedType can give belong here.
            return (entry.type == 1 || entry.type == 2) && OfKezStates(state, {0, 1, 3, 10});
        case kekHandedOver:
            // State 1 is left out for this kind alone: a type 3 entry in state 1 is no candidate,
            // while a type 4 entry in state 1 is.
            return entry.type == 3 && OfKezStates(state, {0, 3, 10});
        case kekOwn:
            return entry.type == 4 && OfKezStates(state, {0, 1, 3, 10});
        default:
            return false;
        }
    }
    void LoadCandidate(TNewKezZseieElement &entry)
    {
        // The entry is loaded first and its copy picked afterwards. Matches compares the copy's
        // day, mass and way, so a copy that was not read would be compared by unfilled fields.
        ServiceInstance<TKezBF>()->LoadCollectedEntry(entry);
        if (const TBdoKezZseieElementPtr copy = StoredEquipmentCopy(entry))
            ServiceInstance<TBdoKezBF>()->LoadBdoKezZseieElement(*copy);
    }
    bool Matches(const TNewKezZseieElement &entry, const TBdoKezZseieElement &downloaded) const
    {
        return TBdoApiKezBF::MatchesBdoEquipmentEntry(entry, downloaded, m_kind);
    }

    // Brings an entry that is already linked up to BDO's values. False means there is no saved
    // copy to refresh; true covers both an unchanged entry and one just written.
    bool Refresh(const TNewKezZseieElementPtr &entry, const TBdoKezZseieElementPtr &downloaded)
    {
        ServiceInstance<TKezBF>()->LoadCollectedEntry(*entry);
        const TBdoKezZseieElementPtr stored = StoredEquipmentCopy(*entry);
        if (!stored)
            return false;
        ServiceInstance<TBdoKezBF>()->LoadBdoKezZseieElement(*stored);
        if (!TBdoApiKezBF::BdoEquipmentEntryDiffers(*stored, *downloaded))
            return true;
        // The copy is updated before the entry because the entry takes its values from the stored
        // copy, not from the download.
        TBdoApiKezBF::CopyBdoEquipmentEntryFields(*stored, *downloaded);
        TBdoApiKezBF::UpdateEquipmentEntryFromBdo(*entry, *stored);
        // The card ids may just have changed, so the links are looked up again by the new ids. Own
        // management has no transfer card to look up.
        if (m_kind != kekOwn) {
            stored->bdo_kpo = ServiceInstance<TBdoKpoBF>()->FindBdoKpoByBdoId(stored->kpo_id, KpoRole());
            stored->bdo_kpok = ServiceInstance<TBdoKpokBF>()->FindBdoKpokByBdoId(stored->kpok_id, KpoRole());
        }
        // Both records change in one transaction; a failure in between must not leave the entry
        // and its copy with different values.
        RunInWriteTransaction([&] { StoreInWrite(stored, entry); });
        return true;
    }

    // Links a local entry to the BDO entry found to be the same. Both branches end with a copy
    // carrying BDO's id, and from it the entry is refreshed and marked as being in BDO.
    void Pair(const TNewKezZseieElementPtr &entry, const TBdoKezZseieElementPtr &downloaded)
    {
        TBdoKezZseieElementPtr stored = StoredEquipmentCopy(*entry);
        if (!stored) {
            // An entry never sent takes BDO's copy as its own.
            stored = downloaded;
            if (!stored->kpo_id.isEmpty())
                stored->bdo_kpo = ServiceInstance<TBdoKpoBF>()->FindBdoKpoByBdoId(stored->kpo_id, KpoRole());
            entry->bdo_kez_zseie_element = stored;
        } else {
            TBdoApiKezBF::CopyBdoEquipmentEntryFields(*stored, *downloaded);
            // The id is set apart because CopyBdoEquipmentEntryFields leaves bdo_id alone. Without
            // this line the entry would be marked as linked while its copy had no id.
            stored->bdo_id = downloaded->bdo_id;
        }
        TBdoApiKezBF::UpdateEquipmentEntryFromBdo(*entry, *stored);
        // Set after the refresh and without a condition, since UpdateEquipmentEntryFromBdo leaves
        // the state as it was for a way or element type it does not know.
        entry->entry_status = besInBdo;
        entry->bdo_synchronized = true;
        // The id is kept on the entry as well as on the copy; LinkedId reads the entry's.
        entry->bdo_id_ke = stored->bdo_id;
        RunInWriteTransaction([&] { StoreInWrite(stored, entry); });
    }

    // Builds a local entry for a copy that has none, but does not store it. Null comes in two
    // forms: an unsupported copy is logged here, while a missing transfer card is reported through
    // `missingCard` and leaves the logging to the caller.
    TNewKezZseieElementPtr NewEntry(const TBdoKezZseieElementPtr &downloaded, QString &missingCard)
    {
        auto entry = std::make_shared<TNewKezZseieElement>();
        if (!TBdoApiKezBF::NewEquipmentEntryFromBdo(*entry, downloaded, m_param.Card, m_param.Group)) {
            m_param.Log << QStringLiteral("Pominięto pobranie nieobsługiwanego wpisu.");
            return nullptr;
        }
        if (!downloaded->kpo_id.isEmpty()) {
            // The new entry already points to `downloaded`, so a link set on the copy here is seen
            // through the entry too.
            downloaded->bdo_kpo = ServiceInstance<TBdoKpoBF>()->FindBdoKpoByBdoId(downloaded->kpo_id, KpoRole());
            if (!downloaded->bdo_kpo) {
                // An entry is not created without its card: its copy would name a KPO card that
                // the program cannot show or follow.
                missingCard =
                    QStringLiteral("Brak KPO ") + downloaded->card_number.text() + QStringLiteral(" w programie.");
                return nullptr;
            }
        }
        if (!downloaded->kpok_id.isEmpty()) {
            // Looked up separately from the KPO card, because a copy names the two by different
            // ids.
            downloaded->bdo_kpok = ServiceInstance<TBdoKpokBF>()->FindBdoKpokByBdoId(downloaded->kpok_id, KpokRole());
            if (!downloaded->bdo_kpok) {
                missingCard =
                    QStringLiteral("Brak KPOK ") + downloaded->card_number.text() + QStringLiteral(" w programie.");
                return nullptr;
            }
        }
        return entry;
    }

    void StoreInWrite(const TBdoKezZseieElementPtr &copy, const TNewKezZseieElementPtr &entry)
    {
        // Opens no transaction itself: Refresh and Pair call it inside one. The copy goes first
        // because the entry refers to it.
        TBdoKezDB().StoreBdoKezZseieElement(copy);
        TKezDB().StoreCollectedEntry(entry);
    }

private:
    // Received equipment names the receiver's transfer cards, handed-over
    // equipment the sender's.
    int KpoRole() const { return m_kind == kekCollected ? 2 : 0; }
    // Equals KpoRole for collected (2) and handed-over equipment (0). The two differ for own
    // management alone, where this gives 2 and KpoRole 0.
    int KpokRole() const { return m_kind == kekHandedOver ? 0 : 2; }

    TKezElementSearchParam &m_param;
    int m_kind;
};

// What the download of a waste kind stores.
class TKezWasteRules
{
public:
    using TEntry = TNewKezManagedElement;
    using TMirror = TBdoKezManagedElement;

    // Holds the parameters by reference, as the equipment rules do, so the object must not outlive
    // them.
    TKezWasteRules(TKezElementSearchParam &param, int kind) : m_param(param), m_kind(kind) {}

    QString Name() const { return QStringLiteral("KEZ"); }
    QString LinkedId(const TNewKezManagedElement &entry) const { return entry.bdo_id_ke; }
    // Only generated waste pairs.
    bool Candidate(const TNewKezManagedElement &entry) const
    {
        // Type 5 is the local type NewWasteEntryFromBdo gives generated waste. For the handed-over
        // kind the answer is false for each entry, so such waste is either linked already by its
        // id or made new.
        return m_kind == kwkGenerated && entry.type == 5 && OfKezStates(entry.entry_status, {0, 1, 3}) &&
               InKezGroup(entry.zseie, m_param.Group);
    }
    void LoadCandidate(TNewKezManagedElement &entry)
    {
        // The copy is looked for after the load. Whether a saved one exists matters to the
        // pairing: MatchesBdoWasteEntry turns such an entry down.
        ServiceInstance<TKezBF>()->LoadManagedEntry(entry);
        if (const TBdoKezManagedElementPtr copy = StoredWasteCopy(entry))
            ServiceInstance<TBdoKezBF>()->LoadBdoKezManagedElement(*copy);
    }
    bool Matches(const TNewKezManagedElement &entry, const TBdoKezManagedElement &downloaded) const
    {
        return TBdoApiKezBF::MatchesBdoWasteEntry(entry, downloaded);
    }

    // Same outcome as for equipment: false when the entry has no saved copy, true when nothing
    // differs or the new values were written.
    bool Refresh(const TNewKezManagedElementPtr &entry, const TBdoKezManagedElementPtr &downloaded)
    {
        ServiceInstance<TKezBF>()->LoadManagedEntry(*entry);
        const TBdoKezManagedElementPtr stored = StoredWasteCopy(*entry);
        if (!stored)
            return false;
        ServiceInstance<TBdoKezBF>()->LoadBdoKezManagedElement(*stored);
        if (!TBdoApiKezBF::BdoWasteEntryDiffers(*stored, *downloaded))
            return true;
        // A download without a waste code leaves the stored code in place, and
        // UpdateWasteEntryFromBdo then gives the entry that same code.
        TBdoApiKezBF::CopyBdoWasteEntryFields(*stored, *downloaded);
        TBdoApiKezBF::UpdateWasteEntryFromBdo(*entry, *stored);
        // Generated waste has no KPO card. For handed-over waste the program is the sender, hence
        // role 0.
        if (m_kind == kwkHandedOver)
            stored->bdo_kpo = ServiceInstance<TBdoKpoBF>()->FindBdoKpoByBdoId(stored->kpo_id, 0);
        RunInWriteTransaction([&] { StoreInWrite(stored, entry); });
        return true;
    }

    void Pair(const TNewKezManagedElementPtr &entry, const TBdoKezManagedElementPtr &downloaded)
    {
        // A candidate has no copy of its own: it takes BDO's.
        entry->bdo_kez_managed_element = downloaded;
        // The refresh sets mass, day and code but not the state, so state and link flag have to
        // follow here.
        TBdoApiKezBF::UpdateWasteEntryFromBdo(*entry, *downloaded);
        entry->entry_status = besInBdo;
        entry->bdo_synchronized = true;
        entry->bdo_id_ke = downloaded->bdo_id;
        RunInWriteTransaction([&] { StoreInWrite(downloaded, entry); });
    }

    TNewKezManagedElementPtr NewEntry(const TBdoKezManagedElementPtr &downloaded, QString &missingCard)
    {
        // A waste code the catalogue lacks has no local entry.
        if (!downloaded->wastecode) {
            m_param.Log << QStringLiteral("Pominięto pobranie nieobsługiwanego wpisu.");
            return nullptr;
        }
        auto entry = std::make_shared<TNewKezManagedElement>();
        TBdoApiKezBF::NewWasteEntryFromBdo(*entry, downloaded, m_param.Card, m_param.Group);
        // Only handed-over waste depends on a KPO card. Generated waste goes straight to the
        // return, whatever its kpo_id holds.
        if (m_kind == kwkHandedOver) {
            downloaded->bdo_kpo = ServiceInstance<TBdoKpoBF>()->FindBdoKpoByBdoId(downloaded->kpo_id, 0);
            if (!downloaded->bdo_kpo) {
                // BDO's waste entry names its KPO card by the id alone.
                missingCard = QStringLiteral("Brak KPO ") + downloaded->kpo_id + QStringLiteral(" w programie.");
                return nullptr;
            }
        }
        return entry;
    }

    void StoreInWrite(const TBdoKezManagedElementPtr &copy, const TNewKezManagedElementPtr &entry)
    {
        // To be called within a write transaction, copy before entry, for the same reason as in
        // the equipment rules.
        TBdoKezDB().StoreBdoKezManagedElement(copy);
        TKezDB().StoreManagedEntry(entry);
    }

private:
    TKezElementSearchParam &m_param;
    int m_kind;
};

// The linked equipment (or waste) entries BDO no longer holds: kept as 9, no
// longer linked, or deleted, each BDO id's entries in one write.
template <typename Entry>
void KeepOrDeleteKezEntriesGone(const std::vector<std::shared_ptr<Entry>> &entries, bool keepDeleted,
                                void (TKezBF::*load)(Entry &), void (TKezDB::*store)(const std::shared_ptr<Entry> &),
                                void (TKezDB::*remove)(const Entry &))
{
    // No entries means no transaction is opened at all.
    if (entries.empty())
        return;
    // Entries to be kept are read whole before the transaction, because they are written back
    // below; those to be deleted need no reading.
    if (keepDeleted)
        for (const auto &entry : entries)
            (ServiceInstance<TKezBF>()->*load)(*entry);
    RunInWriteTransaction([&] {
        // One transaction covers all entries of the id: if two local entries share it, both change
        // or neither does.
        TKezDB db;
        for (const auto &entry : entries) {
            if (!keepDeleted) {
                (db.*remove)(*entry);
                continue;
            }
            // State and link flag are the only fields changed; bdo_id_ke stays, so the entry still
            // tells which BDO entry it stood for.
            entry->entry_status = besDeletedInBdo;
            entry->bdo_synchronized = false;
            (db.*store)(entry);
        }
    });
}

// One kind's step, as the shared steps take it.
template <typename Page, typename Detail, typename Mirror>
TBdoEntryKindSync<TBdoPageItem<Page>, Detail, Mirror>
KezKind(TBdoRestKez &rest, TKezElementSearchParam &param, quint8 step, bool enabled, const QString &word,
        std::unique_ptr<Page> (TBdoRestKez::*list)(const TKezElementSearchParam &, const QString &),
        std::shared_ptr<Detail> (TBdoRestKez::*details)(const TKeoElementParam &, const QString &),
        std::shared_ptr<Mirror> (*convert)(const Detail &), int aheadKind)
{
    // Requests, converter and `aheadKind` go through unchanged. The result still lacks its storing
    // side: syncedIds, store and gone are added by SetKezEquipmentStore or SetKezWasteStore before
    // it can be run.
    auto sync = BdoEntryKindRequests(rest, param, list, details, convert, aheadKind);
    sync.step = step;
    // Comes from the user-set Fetch flags of the parameters, one for each kind.
    sync.enabled = enabled;
    SetBdoEntryKindWords(sync, word, word);
    // A detail that cannot be had is logged and the reading goes on.
    sync.stopOnFailedDetail = false;
    return sync;
}

// Adds the database side to an equipment kind. The callbacks hold `param` by reference and `kind`
// by value, so one object serves every group: card and group card id are read when a callback
// runs, not when it is made. `param.Card` must be set by then.
template <typename Kind> void SetKezEquipmentStore(Kind &sync, TKezElementSearchParam &param, int kind)
{
    sync.syncedIds = [&param, kind] {
        return ServiceInstance<TBdoKezBF>()->ListSyncedZseieEntryBdoIds(*param.Card, param.BdoGroupCardId, kind);
    };
    sync.store = [&param, kind](const std::vector<TBdoKezZseieElementPtr> &mirrors) {
        // Rules and store live for one call. The entry list does not: param.CardEntries is handed
        // to all three equipment kinds and is emptied at the end of the download.
        TKezEquipmentRules rules(param, kind);
        TBdoEntryStore store(rules, param.CardEntries);
        StoreBdoEntries(param, mirrors, store.Steps());
    };
    sync.gone = [&param](const QString &bdoId) {
        // Looks up the local entries by the BDO id that is no longer listed; KeepDeleted then
        // chooses between marking and deleting them.
        KeepOrDeleteKezEntriesGone<TNewKezZseieElement>(ServiceInstance<TKezBF>()->FindCollectedEntriesByBdoId(bdoId),
                                                        param.KeepDeleted, &TKezBF::LoadCollectedEntry,
                                                        &TKezDB::StoreCollectedEntry, &TKezDB::DeleteCollectedEntry);
    };
}

// The waste counterpart, with its own list, param.CardWasteEntries, since waste entries are of
// another type. The same rule holds: `param` must outlive the callbacks and have its card set.
template <typename Kind> void SetKezWasteStore(Kind &sync, TKezElementSearchParam &param, int kind)
{
    sync.syncedIds = [&param, kind] {
        return ServiceInstance<TBdoKezBF>()->ListSyncedManagedEntryBdoIds(*param.Card, param.BdoGroupCardId, kind);
    };
    sync.store = [&param, kind](const std::vector<TBdoKezManagedElementPtr> &mirrors) {
        TKezWasteRules rules(param, kind);
        TBdoEntryStore store(rules, param.CardWasteEntries);
        StoreBdoEntries(param, mirrors, store.Steps());
    };
    sync.gone = [&param](const QString &bdoId) {
        KeepOrDeleteKezEntriesGone<TNewKezManagedElement>(ServiceInstance<TKezBF>()->FindManagedEntriesByBdoId(bdoId),
                                                          param.KeepDeleted, &TKezBF::LoadManagedEntry,
                                                          &TKezDB::StoreManagedEntry, &TKezDB::DeleteManagedEntry);
    };
}

} // namespace

// ================================================================ the download

void TBdoApiKezBF::SyncKezEntriesWithBdo(TKezElementSearchParam &param, TBdoKezZseieElementList &list)
{
    SLOWDOWN_PROBE("SyncKezEntriesWithBdo");
    list.clear();
    TBdoRestKez &rest = *m_rest;
    // Page is the one type named; the rest is deduced from the requests and the converter. The
    // step numbers (4, 2, 3, 1, 5 in the order of definition) do not set the running order, which
    // comes from the push_back calls below.
    auto collected = KezKind<TKezCollectedSearchDTO>(rest, param, 4, param.FetchCollected, QStringLiteral("przyjęciem"),
                                                     &TBdoRestKez::ListCollectingEntries,
                                                     &TBdoRestKez::GetCollectingEntry, BdoKezCollectedEntryFromDto, 0);
    SetKezEquipmentStore(collected, param, kekCollected);
    // Handed-over equipment and own management share the detail request and the converter. What
    // separates them is the list request, together with the kind given to the store.
    auto handedOver = KezKind<TKezGivenZseieSearchDTO>(
        rest, param, 2, param.FetchForwarded, QStringLiteral("przekazaniem"),
        &TBdoRestKez::ListForwardedManagementEntries, &TBdoRestKez::GetManagementEntry, BdoKezManagedEntryFromDto, 1);
    SetKezEquipmentStore(handedOver, param, kekHandedOver);
    auto own = KezKind<TKezProcessingSearchDTO>(rest, param, 3, param.FetchProcessed, QStringLiteral("przetworzeniem"),
                                                &TBdoRestKez::ListOwnManagementEntries,
                                                &TBdoRestKez::GetManagementEntry, BdoKezManagedEntryFromDto, 1);
    SetKezEquipmentStore(own, param, kekOwn);
    auto generated = KezKind<TKezProducedSearchDTO>(
        rest, param, 1, param.FetchProduced, QStringLiteral("wytworzeniem"), &TBdoRestKez::ListWasteGenerationEntries,
        &TBdoRestKez::GetWasteGenerationEntry, BdoKezProducedEntryFromDto, 2);
    SetKezWasteStore(generated, param, kwkGenerated);
    auto wasteHandedOver = KezKind<TKezGivenSearchDTO>(rest, param, 5, param.FetchGiven, QStringLiteral("przekazaniem"),
                                                       &TBdoRestKez::ListHandedOverEntries,
                                                       &TBdoRestKez::GetHandedOverEntry, BdoKezGivenEntryFromDto, 3);
    SetKezWasteStore(wasteHandedOver, param, kwkHandedOver);
    // Waste handed over on a KPO card only: the program has no other such entry.
    wasteHandedOver.passOver = [](const TBdoKezElementGivenSearchDTO &item) {
        // An empty text lets the item through; any other text is the reason for passing it over.
        // The answer depends only on the search item, so no detail is needed for it.
        return ParseBdoBoolean(item.isEntryBasedOnKpo)
                   ? QString()
                   : QStringLiteral("Nieobsługiwany wpis przekazania odpadu: ") + item.BdoEntryId() + QLatin1Char('.');
    };

    // Six steps a group: one that selects the group and five that download a kind. Two groups make
    // twelve steps, run group by group. The steps refer to the locals above, so they have to be
    // finished before this method returns.
    std::vector<std::function<void(QString &)>> steps;
    for (const TZseiePtr &group : param.Groups) {
        // The group is set in a step of its own, because the loop ends before the first step runs.
        // Set directly in the loop, `param` would hold the last group for all the downloads.
        // `group` is captured by value since the loop variable is gone by then.
        steps.push_back([&param, group](QString &) {
            // The group card's id limits the BDO side, while param.Group limits the local
            // candidates. Both have to move together, or entries of one group would be compared
            // with another's.
            param.BdoGroupCardId = param.Card ? param.Card->BdoGroupId(*group) : QString();
            param.Group = group;
        });
        // Received equipment comes first, then what was done with it, then the waste. A step does
        // not ask here whether its kind is enabled: the flag travels inside the sync object.
        steps.push_back([&](QString &token) { RunBdoEntryStep(param, token, collected); });
        steps.push_back([&](QString &token) { RunBdoEntryStep(param, token, handedOver); });
        steps.push_back([&](QString &token) { RunBdoEntryStep(param, token, own); });
        steps.push_back([&](QString &token) { RunBdoEntryStep(param, token, generated); });
        steps.push_back([&](QString &token) { RunBdoEntryStep(param, token, wasteHandedOver); });
    }
    const QString number = param.Card ? param.Card->EffectiveNumber() : QString();
    // The cancel check is handed over as a callback, so it sees the parameters as they are at that
    // moment and not as they were at the start.
    RunBdoEntrySync(
        param.Log, QStringLiteral("Start synchronizacji KEZ: ") + number,
        [&param] { return BdoEntrySyncCancelled(param); }, steps);
    // Dropped so that a later download with the same parameters does not work on entries read in
    // this one.
    param.CardEntries.clear();
    param.CardWasteEntries.clear();
}

// ================================================================ an unanswered create

TBdoEntryLookup TBdoApiKezBF::FindEquipmentEntryOfUnansweredCreate(const TNewKezZseieElement &entry)
{
    // A fresh set of parameters with just the card and the group card id. The rest, Group
    // included, keeps its defaults, as the comparison below does not look at the group.
    TKezElementSearchParam param;
    param.Card = entry.kezseie;
    // The entry must have its copy; SaveAndSendEquipmentEntry returns before any step when it has
    // none.
    param.BdoGroupCardId = entry.bdo_kez_zseie_element->kez_zseie_group_id;
    const int elementType = entry.bdo_kez_zseie_element->element_type;
    // Element type 0 gives collected and 1 handed over; 2, 3 and 4 all fall to own management.
    const int kind = elementType == 0 ? kekCollected : elementType == 1 ? kekHandedOver : kekOwn;
    // A generic lambda, because the sync object has a different type for each kind. It takes the
    // object by value and adds the ids already linked, so that an entry belonging to another local
    // one can be left out.
    const auto find = [&](auto sync) {
        sync.syncedIds = [&param, kind] {
            return param.Card ? ServiceInstance<TBdoKezBF>()->ListSyncedZseieEntryBdoIds(*param.Card,
                                                                                         param.BdoGroupCardId, kind)
                              : QStringList();
        };
        return FindBdoEntryOfUnansweredCreate(
            param, sync, std::function<bool(const TBdoKezZseieElement &)>([&](const TBdoKezZseieElement &downloaded) {
                // The element type is compared as well because own management spans three of them:
                // a used entry (2) must not be taken for a recycled one (3) of the same day and
                // mass.
                return downloaded.element_type == elementType && MatchesBdoEquipmentEntry(entry, downloaded, kind);
            }));
    };
    TBdoRestKez &rest = *m_rest;
    // Requests, converters and last numbers repeat those of SyncKezEntriesWithBdo for the same
    // kinds; a change there is needed here too.
    switch (kind) {
    case kekCollected:
        return find(BdoEntryKindRequests(rest, param, &TBdoRestKez::ListCollectingEntries,
                                         &TBdoRestKez::GetCollectingEntry, BdoKezCollectedEntryFromDto, 0));
    case kekHandedOver:
        return find(BdoEntryKindRequests(rest, param, &TBdoRestKez::ListForwardedManagementEntries,
                                         &TBdoRestKez::GetManagementEntry, BdoKezManagedEntryFromDto, 1));
    default:
        return find(BdoEntryKindRequests(rest, param, &TBdoRestKez::ListOwnManagementEntries,
                                         &TBdoRestKez::GetManagementEntry, BdoKezManagedEntryFromDto, 1));
    }
}

TBdoEntryLookup TBdoApiKezBF::FindWasteEntryOfUnansweredCreate(const TNewKezManagedElement &entry)
{
    TKezElementSearchParam param;
    param.Card = entry.kezseie;
    // Dereferenced without a check: the copy must exist, which SaveAndSendWasteEntry makes sure of
    // before it sends.
    const TBdoKezManagedElement &copy = *entry.bdo_kez_managed_element;
    param.BdoGroupCardId = copy.kez_zseie_group_id;
    // Type 0 is generated and everything else counts as handed over; the sending side lets only 0
    // and 1 get this far.
    const int kind = copy.element_type == 0 ? kwkGenerated : kwkHandedOver;
    const auto find = [&](auto sync) {
        sync.syncedIds = [&param, kind] {
            return param.Card ? ServiceInstance<TBdoKezBF>()->ListSyncedManagedEntryBdoIds(*param.Card,
                                                                                           param.BdoGroupCardId, kind)
                              : QStringList();
        };
        // The copy sent is stored: it is compared itself, by code, day and mass.
        return FindBdoEntryOfUnansweredCreate(
            param, sync,
            std::function<bool(const TBdoKezManagedElement &)>([&](const TBdoKezManagedElement &downloaded) {
                // MatchesBdoWasteEntry cannot serve here, since it refuses an entry with a saved
                // copy. The KPO id counts for handed-over waste only; on generated waste a
                // difference in it is ignored.
                return IdOf(copy.wastecode) == IdOf(downloaded.wastecode) && copy.date == downloaded.date &&
                       SameBdoMass(copy.mass, downloaded.mass) &&
                       (kind == kwkGenerated || copy.kpo_id == downloaded.kpo_id);
            }));
    };
    TBdoRestKez &rest = *m_rest;
    // The same requests and numbers (2 and 3) as in the download's waste kinds.
    if (kind == kwkGenerated)
        return find(BdoEntryKindRequests(rest, param, &TBdoRestKez::ListWasteGenerationEntries,
                                         &TBdoRestKez::GetWasteGenerationEntry, BdoKezProducedEntryFromDto, 2));
    return find(BdoEntryKindRequests(rest, param, &TBdoRestKez::ListHandedOverEntries, &TBdoRestKez::GetHandedOverEntry,
                                     BdoKezGivenEntryFromDto, 3));
}

// ================================================================ comparing and copying

bool TBdoApiKezBF::BdoEquipmentEntryDiffers(const TBdoKezZseieElement &stored, const TBdoKezZseieElement &downloaded)
{
    // Masses go through SameBdoMass instead of a plain comparison. Refresh skips the write when
    // this is false, so it decides which BDO changes reach the database.
    return stored.kpo_id != downloaded.kpo_id || stored.kpok_id != downloaded.kpok_id ||
           stored.date != downloaded.date || !SameBdoMass(stored.mass, downloaded.mass) ||
           stored.additional_info.text() != downloaded.additional_info.text() ||
           stored.card_number.text() != downloaded.card_number.text() ||
           stored.collected_type != downloaded.collected_type || stored.given_type != downloaded.given_type;
}

// Id, bdo_id, element_type and zseie_source are left alone, so the stored copy keeps its identity
// and kind; Pair sets bdo_id itself.
void TBdoApiKezBF::CopyBdoEquipmentEntryFields(TBdoKezZseieElement &stored, const TBdoKezZseieElement &downloaded)
{
    stored.kpo_id = downloaded.kpo_id;
    stored.kpok_id = downloaded.kpok_id;
    stored.date = downloaded.date;
    stored.mass = downloaded.mass;
    stored.additional_info = downloaded.additional_info.text();
    stored.card_number = downloaded.card_number.text();
    stored.collected_type = downloaded.collected_type;
    stored.given_type = downloaded.given_type;
    stored.plant = downloaded.plant.text();
    stored.recycling_method = downloaded.recycling_method;
}

bool TBdoApiKezBF::BdoWasteEntryDiffers(const TBdoKezManagedElement &stored, const TBdoKezManagedElement &downloaded)
{
    // A download without a waste code is no difference in the code. CopyBdoWasteEntryFields would
    // not take it over either, so counting it would cause a useless write at each download.
    return stored.date != downloaded.date || !SameBdoMass(stored.mass, downloaded.mass) ||
           stored.additional_info.text() != downloaded.additional_info.text() ||
           stored.plant_name.text() != downloaded.plant_name.text() ||
           (downloaded.wastecode && IdOf(stored.wastecode) != IdOf(downloaded.wastecode)) ||
           stored.kpo_id != downloaded.kpo_id;
}

void TBdoApiKezBF::CopyBdoWasteEntryFields(TBdoKezManagedElement &stored, const TBdoKezManagedElement &downloaded)
{
    stored.date = downloaded.date;
    stored.mass = downloaded.mass;
    stored.additional_info = downloaded.additional_info.text();
    stored.plant_name = downloaded.plant_name.text();
    // A code BDO names by an id the catalogue does not hold leaves the entry's own.
    if (downloaded.wastecode)
        stored.wastecode = downloaded.wastecode;
    stored.kpo_id = downloaded.kpo_id;
}

// ================================================================ pairing

TBdoKezZseieElementPtr TBdoApiKezBF::BdoEquipmentEntryFromLocal(const TNewKezZseieElement &entry)
{
    // The result is for comparison and is not saved here. It gets the way, day, mass and source;
    // ids and element_type are not set, so it cannot stand in for a copy to be sent.
    auto copy = std::make_shared<TBdoKezZseieElement>();
    // The numbers cross over: local 1 becomes way 2 and local 2 becomes way 1. Way 3 (KPOK) is not
    // produced, so a received entry of type 2 without a saved copy pairs with way 1 alone,
    // although a way 3 download is also given type 2.
    switch (entry.type) {
    case 1: // from a holder exempt from records
        copy->collected_type = 2;
        break;
    case 2: // on a KPO card
        copy->collected_type = 1;
        break;
    case 3: // handed over on a KPO card
        copy->given_type = 1;
        break;
    default:
        break;
    }
    // The time of day is dropped, as the copy's day is compared for equality with BDO's.
    copy->date = entry.date.date();
    copy->mass = entry.mass;
    copy->zseie_source = entry.zseie_type;
    return copy;
}

bool TBdoApiKezBF::MatchesBdoEquipmentEntry(const TNewKezZseieElement &candidate, const TBdoKezZseieElement &downloaded,
                                            int kind)
{
    // Compares the saved copy if there is one, otherwise a copy made up from the local entry.
    const TBdoKezZseieElementPtr stored = StoredEquipmentCopy(candidate);
    const TBdoKezZseieElementPtr copy = stored ? stored : BdoEquipmentEntryFromLocal(candidate);
    // Received equipment is told by its collected_type, the other two kinds by given_type.
    const bool sameWay = kind == kekCollected ? copy->collected_type == downloaded.collected_type
                                              : copy->given_type == downloaded.given_type;
    // Way, day and mass must all agree: an entry of the same day and mass but another way is a
    // different one.
    if (!sameWay || copy->date != downloaded.date || !SameBdoMass(copy->mass, downloaded.mass))
        return false;
    if (kind == kekOwn)
        return true;
    // The card check depends on what is known: a saved copy may link its transfer cards, while an
    // entry without one has just the part to go by.
    return stored ? SameKezTransferCards(*stored, downloaded) : SameKpoOfReceipt(candidate, downloaded);
}

bool TBdoApiKezBF::MatchesBdoWasteEntry(const TNewKezManagedElement &candidate, const TBdoKezManagedElement &downloaded)
{
    // The first condition is what TKezWasteRules::Pair relies on: it replaces the entry's copy
    // outright, which would cut off a saved one. Mass is the produced mass, since only generated
    // waste gets this far.
    return !StoredWasteCopy(candidate) && IdOf(candidate.wastecode) == IdOf(downloaded.wastecode) &&
           candidate.date == downloaded.date && SameBdoMass(candidate.produced_mass, downloaded.mass);
}

// ================================================================ local entries of BDO's

namespace {

// The local type of received equipment: on a KPO or KPOK card (1, 3) 2, from
// a holder exempt from records (2) 1; none for another way.
int KezReceivedType(int collectedType)
{
    // The ways 1, 2, 3 and 7 give 2, 1, 2 and 0. UpdateEquipmentEntryFromBdo reads 0 as "keep the
    // type", NewEquipmentEntryFromBdo as "no local entry".
    return collectedType == 1 || collectedType == 3 ? 2 : collectedType == 2 ? 1 : 0;
}

} // namespace

void TBdoApiKezBF::UpdateEquipmentEntryFromBdo(TNewKezZseieElement &entry, const TBdoKezZseieElement &bdo)
{
    switch (bdo.element_type) {
    case 0:
        // With an unknown way the block is skipped and the entry keeps its type and state; day and
        // mass are still taken over below.
        if (const int type = KezReceivedType(bdo.collected_type)) {
            entry.type = type;
            entry.entry_status = besInBdo;
        }
        break;
    case 1:
        // Both ways of handing over lead to the one local type 3; another way leaves type and
        // state as they are.
        if (bdo.given_type == 1 || bdo.given_type == 2) {
            entry.type = 3;
            entry.entry_status = besInBdo;
        }
        break;
    case 2:
        // The type is not touched for own management; the plant is the field that only this kind
        // takes over.
        entry.entry_status = besInBdo;
        entry.plant_name = bdo.plant.text();
        break;
    default:
        // Recycled equipment has no local form: nothing changes.
        return;
    }
    entry.date = BdoEntryDay(bdo.date);
    entry.mass = bdo.mass;
}

// Fills a new entry from BDO's copy. `entry` must be freshly made: element types without a case do
// not touch its type, and the check for 0 below relies on that. On false it may be partly filled
// and is to be thrown away.
bool TBdoApiKezBF::NewEquipmentEntryFromBdo(TNewKezZseieElement &entry, const TBdoKezZseieElementPtr &bdo,
                                            const TKezseiePtr &card, const TZseiePtr &group)
{
    switch (bdo->element_type) {
    case 0:
        // May give 0 for an unknown way; the check after the switch then refuses the entry.
        entry.type = KezReceivedType(bdo->collected_type);
        entry.zseie_type = bdo->zseie_source;
        break;
    case 1:
        entry.type = bdo->given_type == 1 || bdo->given_type == 2 ? 3 : 0;
        break;
    case 2: {
        entry.type = 4;
        entry.plant_name = bdo->plant.text();
        // An entry of own management gets a part number record of its own with the card's
        // department and period and the entry's day. Without a card the first two stay null.
        auto partNr = std::make_shared<TPartNr>();
        partNr->department = card ? card->department : nullptr;
        partNr->period = card ? card->period : nullptr;
        partNr->date = BdoEntryDay(bdo->date);
        entry.part_nr = partNr;
        break;
    }
    default:
        break;
    }
    // An entry without a local type would never be linked again, and every
    // download would make it once more.
    if (entry.type == 0)
        return false;
    entry.entry_status = besInBdo;
    entry.kezseie = card;
    // The entry is put under the group itself, not a sub-group, and InKezGroup accepts it there at
    // the next download.
    entry.zseie = group;
    entry.bdo_synchronized = true;
    entry.bdo_id_ke = bdo->bdo_id;
    entry.date = BdoEntryDay(bdo->date);
    entry.mass = bdo->mass;
    entry.comment = bdo->additional_info.text();
    // The copy is shared, not duplicated: card links that NewEntry sets on it afterwards belong to
    // this entry as well.
    entry.bdo_kez_zseie_element = bdo;
    return true;
}

void TBdoApiKezBF::UpdateWasteEntryFromBdo(TNewKezManagedElement &entry, const TBdoKezManagedElement &bdo)
{
    // Generated waste has its mass in produced_mass, handed-over waste in given_mass; the other
    // field is left as it was.
    if (bdo.element_type == kwkGenerated)
        entry.produced_mass = bdo.mass;
    else
        entry.given_mass = bdo.mass;
    entry.date = bdo.date;
    // Without a code from BDO the entry keeps its own. The state is not touched here, unlike for
    // equipment, so Pair sets it itself.
    if (bdo.wastecode)
        entry.wastecode = bdo.wastecode;
}

void TBdoApiKezBF::NewWasteEntryFromBdo(TNewKezManagedElement &entry, const TBdoKezManagedElementPtr &bdo,
                                        const TKezseiePtr &card, const TZseiePtr &group)
{
    // Type 5 is the one TKezWasteRules::Candidate looks for; type 10 entries are reached again
    // through their BDO id.
    if (bdo->element_type == kwkGenerated) {
        entry.type = 5;
        entry.produced_mass = bdo->mass;
    } else {
        entry.type = 10;
        entry.given_mass = bdo->mass;
    }
    entry.entry_status = besInBdo;
    entry.kezseie = card;
    entry.zseie = group;
    entry.bdo_synchronized = true;
    entry.bdo_id_ke = bdo->bdo_id;
    entry.date = bdo->date;
    // Taken without a check because NewEntry has already turned away a copy that has no code.
    entry.wastecode = bdo->wastecode;
    entry.comment = bdo->additional_info.text();
    entry.bdo_kez_managed_element = bdo;
}
