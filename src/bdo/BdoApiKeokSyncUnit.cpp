// The entry download of the KEOK facade: the four kinds of a linked card's
// entries brought in line with BDO through the shared steps of
// BdoEntrySyncSteps.h and BdoEntryStore.h, with KEOK's own pairing, new
// entries and refreshes.

#include "BdoApiKeokBFUnit.h"

#include "BdoEntryStateUnit.h"
#include "BdoKeoDTOUnit.h"
#include "BdoKeoEntryRules.h"
#include "BdoKeoEntrySteps.h"
#include "BdoKeokBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoRestKeokUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"
#include "KeoDBUnit.h"
#include "ProgramUtils.h"

namespace {

// The kinds of a KEOK card's entries, by their BDO element type (also the
// group of the synchronised ids).
enum TKeokKind { kkOwnerCollected = 0, kkTransferred = 1, kkProcessed = 2, kkReceived = 3 };

// Pairing candidates by kind: collected from property owners, transferred,
// processed, received.
const TBdoPairingTypes kKeokPairingTypes[] = {{{10}, {10}}, {{7, 8, 18, 22}, {7}}, {{3, 4}, {}}, {{2, 9}, {9}}};

// A way the program has no entry of: kept out of the store, logged.
std::vector<TBdoKeokElementPtr> WithoutUnknownWays(TKeoElementSearchParam &param,
                                                   const std::vector<TBdoKeokElementPtr> &mirrors, int kind)
{
    std::vector<TBdoKeokElementPtr> known;
    known.reserve(mirrors.size());
    for (const TBdoKeokElementPtr &mirror : mirrors) {
        // A way of 0 has no local type: KeokTransferredType(0) and KeokReceivedType(0) both give
        // 0. Another unlisted way, say given_type 5, passes here and is refused later by
        // NewEntryFromBdo. Owner-collected and processed records stay, whatever these two fields
        // hold.
        if ((kind == kkTransferred && mirror->given_type == 0) || (kind == kkReceived && mirror->collected_type == 0)) {
            param.Log << QStringLiteral("Pominięto pobranie nieobsługiwanego wpisu.");
            continue;
        }
        known.push_back(mirror);
    }
    return known;
}

// What the download of a kind stores is KEOK's own (TBdoKeoFamilyRules).
struct TKeokEntryKind
{
    using TMirror = TBdoKeokElement;
    using TApi = TBdoApiKeokBF;
    using TRest = TBdoRestKeok;
    // A pointer to member: it lets the shared template reach an entry's KEOK copy without knowing
    // the field's name.
    static constexpr auto Mirror = &TNewKeoElement::bdo_keok_element;

    static QString Name() { return QStringLiteral("KEOK"); }
    static bool Candidate(const TNewKeoElement &entry, int kind)
    {
        return IsBdoPairingCandidate(entry, kKeokPairingTypes, kind);
    }
    static bool Matches(const TNewKeoElement &entry, const TBdoKeokElement &downloaded, int)
    {
        // The kind is not passed on, since MatchesBdoEntry reads the element type from the
        // downloaded record itself.
        return TBdoApiKeokBF::MatchesBdoEntry(entry, downloaded);
    }
    static void LoadMirror(TBdoKeokElement &copy) { ServiceInstance<TBdoKeokBF>()->LoadBdoKeokElement(copy); }
    static void StoreMirror(const TBdoKeokElementPtr &copy) { TBdoKeokDB().StoreBdoKeokElement(copy); }
    static void BeforeCompare(const TNewKeoElement &, TBdoKeokElement &, int) {}
    // Collected and transferred waste names the cards of the sender, received
    // waste those of the receiver.
    static int TransferRole(int kind) { return kind == kkReceived ? 2 : 0; }
    static bool NamesKpok(int kind) { return kind != kkProcessed; }
    // Waste collected from property owners names no KPO card.
    static bool NamesKpo(int kind) { return kind != kkOwnerCollected; }
    // Narrower than NamesKpo: a processed record (2) may name a KPO card, yet none is looked up
    // for it. Only kinds 1 and 3 answer true here.
    static bool LooksUpKpo(int kind) { return kind == kkTransferred || kind == kkReceived; }
    // Nothing is turned away at this point; records of an unknown way are dropped by Known
    // instead.
    static bool Admit(TKeoElementSearchParam &, int, const TBdoKeokElement &) { return true; }
    static std::vector<TBdoKeokElementPtr> Known(TKeoElementSearchParam &param,
                                                 const std::vector<TBdoKeokElementPtr> &mirrors, int kind)
    {
        return WithoutUnknownWays(param, mirrors, kind);
    }
    static QStringList SyncedIds(const TKeo &card, int kind)
    {
        return ServiceInstance<TBdoKeokBF>()->ListSyncedEntryBdoIds(card, kind);
    }
    static TNewKeoElementList EntriesOf(const QString &bdoId)
    {
        return ServiceInstance<TKeoBF>()->FindEntriesByBdoKeokEntry(bdoId);
    }
};

// One kind's step, as the shared steps take it; a transferred entry that
// cannot be read is logged, of the other kinds it ends the reading.
template <typename Page, typename Detail>
TBdoEntryKindSync<TBdoPageItem<Page>, Detail, TBdoKeokElement>
KeokKind(TBdoRestKeok &rest, TKeoElementSearchParam &param, int kind, quint8 step, bool enabled, const QString &word,
         std::unique_ptr<Page> (TBdoRestKeok::*search)(const TKeoElementSearchParam &, const QString &),
         std::shared_ptr<Detail> (TBdoRestKeok::*details)(const TKeoElementParam &, const QString &),
         TBdoKeokElementPtr (*convert)(const Detail &))
{
    return BdoKeoFamilyKind<TKeokEntryKind>(rest, param, kind, step, enabled, word, search, details, convert,
                                            kind != kkTransferred);
}

} // namespace

// ================================================================ the download

void TBdoApiKeokBF::SyncKeokEntriesWithBdo(TKeoElementSearchParam &param)
{
    // Comes before the kinds are built and run: all four share this one param, and their searches
    // receive it.
    SetBdoKeoFamilyCardId(param);
    TBdoRestKeok &rest = *m_rest;
    // The DTO names run crosswise to the kinds: "Received" DTOs carry waste collected from
    // property owners (kind 0), "Collected" DTOs carry received waste (kind 3). Swapping them by
    // name would read one kind as the other. The number after the kind is a separate step number,
    // so kind 0 has step 5.
    auto ownerCollected = KeokKind<TKeokReceivedSearchDTO>(
        rest, param, kkOwnerCollected, 5, param.FetchOwnerCollected, QStringLiteral("odbiorem"),
        &TBdoRestKeok::SearchOwnerCollectedEntries, &TBdoRestKeok::GetOwnerCollectedEntry, BdoKeokReceivedEntryFromDto);
    auto transferred = KeokKind<TKeokGivenSearchDTO>(
        rest, param, kkTransferred, 2, param.FetchForwarded, QStringLiteral("przekazaniem"),
        &TBdoRestKeok::SearchTransferredEntries, &TBdoRestKeok::GetTransferredEntry, BdoKeokGivenEntryFromDto);
    auto processed = KeokKind<TKeokProcessingSearchDTO>(
        rest, param, kkProcessed, 3, param.FetchTreated, QStringLiteral("przetworzeniem"),
        &TBdoRestKeok::SearchProcessedEntries, &TBdoRestKeok::GetProcessedEntry, BdoKeokProcessingEntryFromDto);
    auto received = KeokKind<TKeokCollectedSearchDTO>(
        rest, param, kkReceived, 4, param.FetchCollected, QStringLiteral("przyjęciem"),
        &TBdoRestKeok::SearchReceivedEntries, &TBdoRestKeok::GetReceivedEntry, BdoKeokCollectedEntryFromDto);
    // The card numbers of the list items, where the details leave them out.
    ownerCollected.carry = [](const TBdoKeokElementReceivedSearchDTO &item, TBdoKeokElementReceivedDTO &detail) {
        // A number in the list item wins over the one in the detail; an empty one leaves the
        // detail's number alone. It is written into the detail because that is what the convert
        // function reads.
        if (!item.kpokCardNumber.isEmpty())
            detail.kpokCardNumber = item.kpokCardNumber;
    };
    received.carry = [](const TBdoKeokElementCollectedSearchDTO &item, TBdoKeokElementCollectedDTO &detail) {
        if (!item.kpokCardNumber.isEmpty())
            detail.kpokCardNumber = item.kpokCardNumber;
    };
    transferred.carry = [](const TBdoKeokElementGivenSearchDTO &item, TBdoKeokElementGivenDTO &detail) {
        // The preference is the reverse of the card numbers: the detail's own date stays, and the
        // list's transfer date only fills a gap. Pairing compares dates, so a record left without
        // one would not match its local entry.
        if (detail.wasteCollectionDate.isEmpty())
            detail.wasteCollectionDate = item.transferDate;
    };
    // The carry functions have to be set by now, as the kinds are handed over for the run here.
    // They go in the order of their numbers, 0 to 3.
    RunBdoKeoFamilySync(param, QStringLiteral("KEOK"), ownerCollected, transferred, processed, received);
}

// ================================================================ an unanswered create

TBdoEntryLookup TBdoApiKeokBF::FindEntryOfUnansweredCreate(const TNewKeoElement &entry)
{
    // Builds a search for this one entry's card. The entry must have its BDO copy, which is
    // dereferenced unchecked; SaveAndSendEntry refuses an entry without one before it can get
    // here.
    TKeoElementSearchParam param;
    param.Card = entry.keo;
    param.BdoCardId = entry.bdo_keok_element->keok_id;
    SetBdoKeoFamilyCardId(param);
    const TBdoKeokElement &copy = *entry.bdo_keok_element;
    const int kind = copy.element_type;
    // A generic lambda, because each kind's requests have their own DTO types. It takes them by
    // value, so that syncedIds can be set on its own copy; param is held by reference and must
    // outlive the search.
    const auto find = [&](auto sync) {
        sync.syncedIds = [&param, kind] {
            // An entry may have no local card; the list of known ids is then empty instead of
            // being read through a null pointer.
            return param.Card ? ServiceInstance<TBdoKeokBF>()->ListSyncedEntryBdoIds(*param.Card, kind) : QStringList();
        };
        // A processed entry, which the download never pairs, is told by its day and mass.
        return FindBdoEntryOfUnansweredCreate(
            param, sync, std::function<bool(const TBdoKeokElement &)>([&](const TBdoKeokElement &downloaded) {
                // MatchesBdoEntry answers false for every processed record, so asking it here
                // would never find one. The other kinds keep the full test with cards and way.
                return kind == kkProcessed ? copy.date == downloaded.date && SameBdoMass(copy.mass, downloaded.mass)
                                           : MatchesBdoEntry(entry, downloaded);
            }));
    };
    TBdoRestKeok &rest = *m_rest;
    // Each case names the same search, detail and convert functions as its kind in
    // SyncKeokEntriesWithBdo; a change to one list belongs in the other too.
    switch (kind) {
    case kkOwnerCollected:
        return find(BdoEntryKindRequests(rest, param, &TBdoRestKeok::SearchOwnerCollectedEntries,
                                         &TBdoRestKeok::GetOwnerCollectedEntry, BdoKeokReceivedEntryFromDto, kind));
    case kkTransferred:
        return find(BdoEntryKindRequests(rest, param, &TBdoRestKeok::SearchTransferredEntries,
                                         &TBdoRestKeok::GetTransferredEntry, BdoKeokGivenEntryFromDto, kind));
    case kkProcessed:
        return find(BdoEntryKindRequests(rest, param, &TBdoRestKeok::SearchProcessedEntries,
                                         &TBdoRestKeok::GetProcessedEntry, BdoKeokProcessingEntryFromDto, kind));
    case kkReceived:
        return find(BdoEntryKindRequests(rest, param, &TBdoRestKeok::SearchReceivedEntries,
                                         &TBdoRestKeok::GetReceivedEntry, BdoKeokCollectedEntryFromDto, kind));
    default:
        // An element type outside 0 to 3 has no requests, so BDO is not asked and an empty lookup
        // goes back.
        return {};
    }
}

// ================================================================ comparing and copying

bool TBdoApiKeokBF::BdoEntryDiffers(const TBdoKeokElement &stored, const TBdoKeokElement &downloaded)
{
    // Any one difference is enough. Masses go through SameBdoMass instead of a plain comparison of
    // doubles, and the recovery and disposal methods are compared by id, so two objects of the
    // same dictionary row count as equal. The element type, card number and processing type are
    // not compared.
    return stored.kpok_id != downloaded.kpok_id || stored.kpo_id != downloaded.kpo_id ||
           stored.date != downloaded.date || !SameBdoMass(stored.mass, downloaded.mass) ||
           stored.additional_info.text() != downloaded.additional_info.text() ||
           stored.plant.text() != downloaded.plant.text() || stored.collected_type != downloaded.collected_type ||
           stored.given_type != downloaded.given_type ||
           IdOf(stored.recycling_method) != IdOf(downloaded.recycling_method) ||
           IdOf(stored.disposal_method) != IdOf(downloaded.disposal_method) ||
           stored.management_type != downloaded.management_type ||
           stored.loss_of_waste_status != downloaded.loss_of_waste_status ||
           !SameBdoMass(stored.loss_of_waste_status_mass, downloaded.loss_of_waste_status_mass) ||
           stored.loss_of_waste_status_type.text() != downloaded.loss_of_waste_status_type.text() ||
           BdoAbroadDiffers(stored.bdo_keok_element_abroad, downloaded.bdo_keok_element_abroad);
}

// Overwrites what the record says but not what it is: Id, bdo_id, keok_id and element_type stay,
// so the stored row remains the same row, tied to the same card and BDO entry. A field added to
// BdoEntryDiffers has to be copied here as well, or the two records would go on differing after
// each copy.
void TBdoApiKeokBF::CopyBdoEntryFields(TBdoKeokElement &stored, const TBdoKeokElement &downloaded)
{
    stored.kpok_id = downloaded.kpok_id;
    stored.kpo_id = downloaded.kpo_id;
    stored.card_number = downloaded.card_number.text();
    stored.date = downloaded.date;
    stored.mass = downloaded.mass;
    stored.additional_info = downloaded.additional_info.text();
    stored.plant = downloaded.plant.text();
    stored.collected_type = downloaded.collected_type;
    stored.given_type = downloaded.given_type;
    stored.disposal_method = downloaded.disposal_method;
    stored.recycling_method = downloaded.recycling_method;
    stored.processing_type = downloaded.processing_type;
    stored.management_type = downloaded.management_type;
    stored.loss_of_waste_status = downloaded.loss_of_waste_status;
    stored.loss_of_waste_status_mass = downloaded.loss_of_waste_status_mass;
    stored.loss_of_waste_status_type = downloaded.loss_of_waste_status_type.text();
    CopyBdoAbroad(stored.bdo_keok_element_abroad, downloaded.bdo_keok_element_abroad);
}

// Tells whether a local entry and a downloaded record are the same event. For example, a transfer
// made by KpokEntry with mass 2.5 has element type 1 and given_type 1, so it pairs only with a
// record having both of these, the same date and mass, and matching transfer cards.
bool TBdoApiKeokBF::MatchesBdoEntry(const TNewKeoElement &candidate, const TBdoKeokElement &downloaded)
{
    const TBdoKeokElementPtr &copy = candidate.bdo_keok_element;
    // Processed entries never pair.
    if (!copy || downloaded.element_type == kkProcessed || copy->element_type != downloaded.element_type)
        return false;
    // An entry already in BDO is out of the running, so a second record with the same date, mass
    // and cards cannot claim it.
    if (copy->date != downloaded.date || !SameBdoMass(copy->mass, downloaded.mass) ||
        candidate.entry_status == besInBdo || !SameBdoTransferCards(*copy, downloaded))
        return false;
    // The local type would not be enough to tell transfers apart: a KPOK transfer (1) and a KPO
    // transfer (2) both become type 7, but must not pair with each other.
    if (downloaded.element_type == kkTransferred)
        return copy->given_type == downloaded.given_type;
    if (downloaded.element_type == kkReceived)
        return copy->collected_type == downloaded.collected_type;
    // Waste collected from property owners has no way to compare; date, mass and cards decide.
    return true;
}

// ================================================================ local entries of BDO's

namespace {

// Type 7 for a transfer on a KPOK (1) or KPO (2) card, 18 abroad (3); none
// for another way.
int KeokTransferredType(int givenType)
{
    // Reads as a chain: 1 or 2 gives 7, otherwise 3 gives 18, otherwise 0. Callers take 0 to mean
    // that there is no local type.
    return givenType == 1 || givenType == 2 ? 7 : givenType == 3 ? 18 : 0;
}

// Type 9 for a receipt on a KPOK (1) or KPO (3) card, 2 from a holder not
// obliged to keep records (2); none for another way.
int KeokReceivedType(int collectedType)
{
    // The codes do not line up with those of transfers: a KPO card is 3 here but 2 there, so the
    // two functions cannot be merged.
    return collectedType == 1 || collectedType == 3 ? 9 : collectedType == 2 ? 2 : 0;
}

} // namespace

// Fills a new local entry from a downloaded record without storing it. Each kind sets its own
// type, status and mass field, then the shared fields follow. On false the entry may be partly
// filled and should be dropped. Both pointers must be set: bdo is read at once and card is
// dereferenced for a processed record.
bool TBdoApiKeokBF::NewEntryFromBdo(TNewKeoElement &entry, const TBdoKeokElementPtr &bdo, const TKeoPtr &card)
{
    switch (bdo->element_type) {
    case kkOwnerCollected:
        entry.type = 10;
        entry.entry_status = besInBdo;
        entry.community_mass = bdo->mass;
        entry.comment = bdo->additional_info.text();
        break;
    case kkTransferred:
        entry.type = KeokTransferredType(bdo->given_type);
        // The type already holds 0 at this point, so a refused entry is not fit for storing.
        if (entry.type == 0)
            return false;
        entry.entry_status = besInBdo;
        entry.given_mass = bdo->mass;
        entry.comment = bdo->additional_info.text();
        entry.recycling_method = bdo->recycling_method;
        entry.disposal_method = bdo->disposal_method;
        CopyBdoAbroadToEntry(entry, bdo->bdo_keok_element_abroad);
        break;
    case kkProcessed:
        // Type, status and mass are not set here as for the other kinds; they are left to the
        // helper, which works with the card and may refuse the record.
        if (!NewProcessingEntryFromBdo(entry, *bdo, *card))
            return false;
        break;
    case kkReceived:
        entry.type = KeokReceivedType(bdo->collected_type);
        if (entry.type == 0)
            return false;
        entry.entry_status = besInBdo;
        entry.received_mass = bdo->mass;
        entry.comment = bdo->additional_info.text();
        break;
    default:
        return false;
    }
    // Reached only by accepted records, so a refused one is never linked to the card or to its
    // copy.
    entry.keo = card;
    entry.bdo_card_number = bdo->card_number.text();
    entry.bdo_synchronized = true;
    entry.date = BdoEntryDay(bdo->date);
    // The entry shares the downloaded object instead of duplicating it, so a later change to that
    // copy shows through the entry. The BDO id is then repeated on the entry, as SaveAndSendEntry
    // also does.
    entry.bdo_keok_element = bdo;
    entry.bdo_ids = bdo->bdo_id;
    return true;
}

// Brings an existing entry in line with its record. The links to the card and the copy, and
// bdo_ids, are not reassigned here, unlike in NewEntryFromBdo; storing is left to the caller.
void TBdoApiKeokBF::UpdateEntryFromBdo(TNewKeoElement &entry, const TBdoKeokElement &bdo, const TKeo &card)
{
    entry.date = BdoEntryDay(bdo.date);
    entry.bdo_card_number = bdo.card_number.text();
    switch (bdo.element_type) {
    case kkOwnerCollected:
        entry.type = 10;
        entry.community_mass = bdo.mass;
        break;
    case kkTransferred:
        // Unlike a new entry, an existing one is not refused for an unknown way: a type of 0 fails
        // the condition, and the old type and status stay. With given_type 1 an entry of type 8
        // becomes 7; with 3 it becomes 18.
        if (const int type = KeokTransferredType(bdo.given_type)) {
            entry.type = type;
            entry.entry_status = besInBdo;
        }
        // Outside the condition, so mass, comment, methods and the abroad part follow BDO even
        // when the way is unknown.
        entry.given_mass = bdo.mass;
        entry.comment = bdo.additional_info.text();
        entry.recycling_method = bdo.recycling_method;
        entry.disposal_method = bdo.disposal_method;
        CopyBdoAbroadToEntry(entry, bdo.bdo_keok_element_abroad);
        break;
    case kkProcessed:
        UpdateProcessingEntryFromBdo(entry, bdo, card);
        break;
    case kkReceived:
        // The same rule as for transfers: collected_type 2 turns the entry into type 2, 1 or 3
        // into type 9, and another value keeps type and status while the mass below is still
        // taken.
        if (const int type = KeokReceivedType(bdo.collected_type)) {
            entry.type = type;
            entry.entry_status = besInBdo;
        }
        entry.received_mass = bdo.mass;
        break;
    default:
        // For an unknown element type only the date and card number, set before the switch, have
        // changed.
        break;
    }
}
