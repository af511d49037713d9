// The entry download of the KEO facade: the four kinds of a linked card's
// entries brought in line with BDO through the shared steps of
// BdoEntrySyncSteps.h, with KEO's own pairing, new entries and refreshes.

#include "BdoApiKeoBFUnit.h"

#include "BdoEntryStateUnit.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoDTOUnit.h"
#include "BdoKeoEntryRules.h"
#include "BdoKeoEntrySteps.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoRestKeoUnit.h"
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
#include "SlowdownProbe.h"

namespace {

// The groups of BDO's entry kinds: generated, forwarded, treated, collected.
enum TKeoGroup { kgGenerated = 0, kgForwarded = 1, kgTreated = 2, kgCollected = 3 };

// The place where generated waste arose, when BDO names one.
void CopyCommuneToEntry(TNewKeoElement &entry, const TBdoKeoElement &bdo)
{
    // Without a commune the entry keeps the place it already has, because BDO's missing value must
    // not erase one stored locally during a refresh. With a commune all three levels are taken
    // together, so the poviat and voivodship cannot be left over from another place.
    if (!bdo.commune)
        return;
    entry.pgo_commune = bdo.commune;
    entry.pgo_poviat = bdo.poviat;
    entry.pgo_voivodship = bdo.voivodship;
}

// Pairing candidates by group: generated, forwarded, treated, collected.
const TBdoPairingTypes kKeoPairingTypes[] = {{{1}, {}}, {{7, 8, 18, 22}, {7}}, {{3, 4}, {}}, {{2, 9, 21}, {9}}};

// What the download of a group stores is KEO's own (TBdoKeoFamilyRules).
struct TKeoEntryKind
{
    using TMirror = TBdoKeoElement;
    using TApi = TBdoApiKeoBF;
    using TRest = TBdoRestKeo;
    // The shared steps reach an entry's BDO copy through this member pointer, so the same template
    // code can serve entry kinds whose copy is kept in another field.
    static constexpr auto Mirror = &TNewKeoElement::bdo_keo_element;

    static QString Name() { return QStringLiteral("KEO"); }
    static bool Candidate(const TNewKeoElement &entry, int group)
    {
        // The group number is the index into kKeoPairingTypes, so the order of that table and the
        // values of TKeoGroup have to change together.
        return IsBdoPairingCandidate(entry, kKeoPairingTypes, group);
    }
    static bool Matches(const TNewKeoElement &entry, const TBdoKeoElement &downloaded, int group)
    {
        // The download and FindEntryOfUnansweredCreate both decide by MatchesBdoEntry, so a change
        // to that rule affects pairing and the search for a lost create alike.
        return TBdoApiKeoBF::MatchesBdoEntry(entry, downloaded, group);
    }
    static void LoadMirror(TBdoKeoElement &copy) { ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(copy); }
    static void StoreMirror(const TBdoKeoElementPtr &copy) { TBdoKeoDB().StoreBdoKeoElement(copy); }
    // What the local entry says of generated waste and BDO's copy does not keep.
    static void BeforeCompare(const TNewKeoElement &entry, TBdoKeoElement &stored, int)
    {
        // Only generated entries (element type 0) are filled in here; the other kinds go into the
        // comparison as they were loaded.
        if (stored.element_type != 0)
            return;
        // Types 2 and 5 are the two that NewEntryFromBdo gives to waste from services, without and
        // with mass in an installation. BdoEntryDiffers compares this flag and the commune, so
        // without values taken from the entry a copy that does not keep them would look changed at
        // each download.
        stored.waste_from_services = entry.produced_type == 2 || entry.produced_type == 5;
        stored.commune = entry.pgo_commune;
        stored.poviat = entry.pgo_poviat;
        stored.voivodship = entry.pgo_voivodship;
    }
    // Forwarded entries name the cards of the sender, collected ones of the receiver.
    static int TransferRole(int group) { return group == kgForwarded ? 0 : 2; }
    // Generated and treated entries name no transfer card, so just groups 1 and 3 answer true;
    // NamesKpo follows the same rule for KPO cards.
    static bool NamesKpok(int group) { return group == kgForwarded || group == kgCollected; }
    static bool NamesKpo(int group) { return NamesKpok(group); }
    static bool LooksUpKpo(int) { return true; }
    // Turns away a downloaded entry that has data from abroad but no country there, and logs its
    // day so that the user can find it in BDO. An entry without any data from abroad passes at
    // once.
    static bool Admit(TKeoElementSearchParam &param, int group, const TBdoKeoElement &downloaded)
    {
        if (!downloaded.bdo_keo_element_abroad || downloaded.bdo_keo_element_abroad->country)
            return true;
        const QString day = DateTimeToStr(BdoEntryDay(downloaded.date));
        // The wording follows the group: forwarded waste is reported as an export, anything else
        // as an import. The day goes through BdoEntryDay, as the date of a local entry does, so
        // the log names the day the entry would show here.
        param.Log << (group == kgForwarded ? QStringLiteral("Brak kraju we wpisie wywozu poza RP z dnia ")
                                           : QStringLiteral("Brak kraju we wpisie przywozu do RP z dnia ")) +
                         day + QStringLiteral(". Należy uzupełnić dane w BDO.");
        return false;
    }
    static const TBdoKeoElementList &Known(TKeoElementSearchParam &, const TBdoKeoElementList &mirrors, int)
    {
        // KEO narrows nothing here: the mirrors come back by reference, exactly as they were
        // passed in, so the result is valid only while the caller's list lives.
        return mirrors;
    }
    static QStringList SyncedIds(const TKeo &card, int group)
    {
        // The BDO ids are asked for one group of the card at a time, so an entry of another kind
        // is not taken into account.
        return ServiceInstance<TBdoKeoBF>()->ListSyncedEntryBdoIds(card, group);
    }
    static TNewKeoElementList EntriesOf(const QString &bdoId)
    {
        return ServiceInstance<TKeoBF>()->FindEntriesByBdoKeoEntry(bdoId);
    }
};

// One group's step, as the shared steps take it.
template <typename Page, typename Detail>
TBdoEntryKindSync<TBdoPageItem<Page>, Detail, TBdoKeoElement>
KeoKind(TBdoRestKeo &rest, TKeoElementSearchParam &param, int group, bool enabled, const QString &word,
        std::unique_ptr<Page> (TBdoRestKeo::*search)(const TKeoElementSearchParam &, const QString &),
        std::shared_ptr<Detail> (TBdoRestKeo::*details)(const TKeoElementParam &, const QString &),
        TBdoKeoElementPtr (*convert)(const Detail &), bool stopOnFailedDetail)
{
    // Page is named by the caller, while Detail is deduced from the two function pointers, so a
    // details request and a converter of different kinds do not compile together. The group is
    // also passed on raised by one: generated goes as 1 and collected as 4.
    return BdoKeoFamilyKind<TKeoEntryKind>(rest, param, group, quint8(group + 1), enabled, word, search, details,
                                           convert, stopOnFailedDetail);
}

} // namespace

// ================================================================ the download

void TBdoApiKeoBF::SyncKeoEntriesWithBdo(TKeoElementSearchParam &param, TBdoKeoElementList &list)
{
    SLOWDOWN_PROBE("SyncKeoEntriesWithBdo");
    list.clear();
    // The card id has to be settled in the parameters before the four kinds are built and run,
    // since their searches all work from this same param.
    SetBdoKeoFamilyCardId(param);
    TBdoRestKeo &rest = *m_rest;
    // Each kind ties its own fetch option, search, details request and converter together. The
    // last argument, stopOnFailedDetail, is true for generated and treated entries and false for
    // forwarded and collected ones.
    auto generated = KeoKind<TKeoProducedSearchDTO>(
        rest, param, kgGenerated, param.FetchGenerated, QStringLiteral("wytworzeniem"),
        &TBdoRestKeo::SearchGeneratedEntries, &TBdoRestKeo::GetGeneratedEntry, BdoKeoProducedEntryFromDto, true);
    auto forwarded = KeoKind<TKeoGivenSearchDTO>(rest, param, kgForwarded, param.FetchForwarded,
                                                 QStringLiteral("przekazaniem"), &TBdoRestKeo::SearchForwardedEntries,
                                                 &TBdoRestKeo::GetForwardedEntry, BdoKeoGivenEntryFromDto, false);
    auto treated = KeoKind<TKeoProcessingSearchDTO>(
        rest, param, kgTreated, param.FetchTreated, QStringLiteral("przetworzeniem"),
        &TBdoRestKeo::SearchTreatedEntries, &TBdoRestKeo::GetTreatedEntry, BdoKeoProcessingEntryFromDto, true);
    auto collected = KeoKind<TKeoCollectedSearchDTO>(
        rest, param, kgCollected, param.FetchCollected, QStringLiteral("przyjęciem"),
        &TBdoRestKeo::SearchCollectedEntries, &TBdoRestKeo::GetCollectedEntry, BdoKeoCollectedEntryFromDto, false);
    // No details reply fills the first part of a collected entry's card number.
    collected.carry = [](const TBdoKeoElementCollectedSearchDTO &item, TBdoKeoElementCollectedDTO &detail) {
        detail.kpoCardNumber = item.kpoCardNumber;
    };
    // The kinds are handed over in the order of TKeoGroup, all sharing one param, through which
    // the options come in and the log goes out.
    RunBdoKeoFamilySync(param, QStringLiteral("KEO"), generated, forwarded, treated, collected);
}

// ================================================================ an unanswered create

TBdoEntryLookup TBdoApiKeoBF::FindEntryOfUnansweredCreate(const TNewKeoElement &entry)
{
    // Builds a search from the entry alone, with no download running. The entry must already have
    // its BDO copy, because the card id and the element type are both read from it without a
    // check.
    TKeoElementSearchParam param;
    param.Card = entry.keo;
    param.BdoCardId = entry.bdo_keo_element->keo_id;
    SetBdoKeoFamilyCardId(param);
    const int group = entry.bdo_keo_element->element_type;
    // A generic lambda, because each kind has its own search and detail types; the switch below
    // instantiates it once per case, while the matching rule stays in one place.
    const auto find = [&](auto kind) {
        kind.syncedIds = [&param, group] {
            // Ids that local entries of this group are already linked to are supplied to the
            // lookup, so that a BDO record belonging to another entry can be told from the one the
            // lost create made. An entry without a card gives an empty list.
            return param.Card ? ServiceInstance<TBdoKeoBF>()->ListSyncedEntryBdoIds(*param.Card, group) : QStringList();
        };
        return FindBdoEntryOfUnansweredCreate(
            param, kind, std::function<bool(const TBdoKeoElement &)>([&](const TBdoKeoElement &downloaded) {
                // The comparison uses the entry's own copy, which holds the values that were to be
                // sent. For forwarded and collected entries MatchesBdoEntry also refuses one
                // already in state besInBdo.
                return MatchesBdoEntry(entry, downloaded, group);
            }));
    };
    TBdoRestKeo &rest = *m_rest;
    // The element type of the copy uses the same numbers as TKeoGroup, so it selects the requests
    // directly.
    switch (group) {
    case kgGenerated:
        return find(BdoEntryKindRequests(rest, param, &TBdoRestKeo::SearchGeneratedEntries,
                                         &TBdoRestKeo::GetGeneratedEntry, BdoKeoProducedEntryFromDto, group));
    case kgForwarded:
        return find(BdoEntryKindRequests(rest, param, &TBdoRestKeo::SearchForwardedEntries,
                                         &TBdoRestKeo::GetForwardedEntry, BdoKeoGivenEntryFromDto, group));
    case kgTreated:
        return find(BdoEntryKindRequests(rest, param, &TBdoRestKeo::SearchTreatedEntries, &TBdoRestKeo::GetTreatedEntry,
                                         BdoKeoProcessingEntryFromDto, group));
    case kgCollected: {
        auto kind = BdoEntryKindRequests(rest, param, &TBdoRestKeo::SearchCollectedEntries,
                                         &TBdoRestKeo::GetCollectedEntry, BdoKeoCollectedEntryFromDto, group);
        kind.carry = [](const TBdoKeoElementCollectedSearchDTO &item, TBdoKeoElementCollectedDTO &detail) {
            // The same carry as in the download: without it the converted entry would lack a part
            // of the card number here too.
            detail.kpoCardNumber = item.kpoCardNumber;
        };
        return find(kind);
    }
    default:
        // An element type outside the four groups has no search to run, so an empty lookup is
        // returned.
        return {};
    }
}

// ================================================================ comparing and copying

bool TBdoApiKeoBF::BdoEntryDiffers(const TBdoKeoElement &stored, const TBdoKeoElement &downloaded)
{
    // Decides whether a stored copy has to be rewritten. Masses go through SameBdoMass instead of
    // a plain comparison of doubles, and dictionary values are compared by id, since two
    // separately loaded objects can stand for the same row. A difference only in poviat,
    // voivodship, processing_type or card_number does not count, although CopyBdoEntryFields
    // copies them.
    return stored.kpo_id != downloaded.kpo_id || stored.kpok_id != downloaded.kpok_id ||
           stored.date != downloaded.date || !SameBdoMass(stored.mass, downloaded.mass) ||
           !SameBdoMass(stored.mass_in, downloaded.mass_in) || !SameBdoMass(stored.mass_out, downloaded.mass_out) ||
           stored.waste_from_services != downloaded.waste_from_services ||
           IdOf(stored.commune) != IdOf(downloaded.commune) ||
           stored.additional_info.text() != downloaded.additional_info.text() ||
           stored.plant.text() != downloaded.plant.text() ||
           IdOf(stored.recycling_method) != IdOf(downloaded.recycling_method) ||
           IdOf(stored.disposal_method) != IdOf(downloaded.disposal_method) ||
           stored.management_type != downloaded.management_type ||
           stored.loss_of_waste_status != downloaded.loss_of_waste_status ||
           !SameBdoMass(stored.loss_of_waste_status_mass, downloaded.loss_of_waste_status_mass) ||
           stored.loss_of_waste_status_type.text() != downloaded.loss_of_waste_status_type.text() ||
           stored.collected_type != downloaded.collected_type || stored.given_type != downloaded.given_type ||
           BdoAbroadDiffers(stored.bdo_keo_element_abroad, downloaded.bdo_keo_element_abroad);
}

// Takes over BDO's values but leaves bdo_id, keo_id and element_type alone, so the stored copy
// stays the same record of the same card and kind. A field compared in BdoEntryDiffers must be
// copied here as well, or the copy would be found different again at the next download.
void TBdoApiKeoBF::CopyBdoEntryFields(TBdoKeoElement &stored, const TBdoKeoElement &downloaded)
{
    stored.kpo_id = downloaded.kpo_id;
    stored.kpok_id = downloaded.kpok_id;
    stored.date = downloaded.date;
    stored.mass = downloaded.mass;
    stored.mass_in = downloaded.mass_in;
    stored.mass_out = downloaded.mass_out;
    stored.waste_from_services = downloaded.waste_from_services;
    stored.commune = downloaded.commune;
    stored.poviat = downloaded.poviat;
    stored.voivodship = downloaded.voivodship;
    stored.additional_info = downloaded.additional_info.text();
    stored.plant = downloaded.plant.text();
    stored.recycling_method = downloaded.recycling_method;
    stored.disposal_method = downloaded.disposal_method;
    stored.processing_type = downloaded.processing_type;
    stored.management_type = downloaded.management_type;
    stored.loss_of_waste_status = downloaded.loss_of_waste_status;
    stored.loss_of_waste_status_mass = downloaded.loss_of_waste_status_mass;
    stored.loss_of_waste_status_type = downloaded.loss_of_waste_status_type.text();
    stored.collected_type = downloaded.collected_type;
    stored.given_type = downloaded.given_type;
    stored.card_number = downloaded.card_number.text();
    CopyBdoAbroad(stored.bdo_keo_element_abroad, downloaded.bdo_keo_element_abroad);
}

bool TBdoApiKeoBF::SameTransferCards(const TBdoKeoElement &candidate, const TBdoKeoElement &downloaded)
{
    return SameBdoTransferCards(candidate, downloaded);
}

// Says whether a local entry is the one BDO describes, by the day, the masses and, for transfers,
// the cards. An entry without a BDO copy has nothing to compare and never matches.
bool TBdoApiKeoBF::MatchesBdoEntry(const TNewKeoElement &candidate, const TBdoKeoElement &downloaded, int group)
{
    const TBdoKeoElementPtr &copy = candidate.bdo_keo_element;
    if (!copy)
        return false;
    const bool sameDay = copy->date == downloaded.date;
    switch (group) {
    case kgGenerated:
        // Both masses must agree separately: 2 in and 3 out of an installation does not match 3 in
        // and 2 out, though both add up to 5.
        return sameDay && SameBdoMass(copy->mass_in, downloaded.mass_in) &&
               SameBdoMass(copy->mass_out, downloaded.mass_out);
    case kgForwarded:
        // Several transfers of the same mass on one day are possible, so the way of transfer and
        // the cards must agree too. An entry already in state besInBdo is left out, which keeps it
        // from being paired a second time.
        return copy->given_type == downloaded.given_type && sameDay && SameBdoMass(copy->mass, downloaded.mass) &&
               candidate.entry_status != besInBdo && SameTransferCards(*copy, downloaded);
    case kgTreated:
        return sameDay && SameBdoMass(copy->mass, downloaded.mass);
    case kgCollected:
        return copy->collected_type == downloaded.collected_type && sameDay &&
               SameBdoMass(copy->mass, downloaded.mass) && candidate.entry_status != besInBdo &&
               SameTransferCards(*copy, downloaded);
    default:
        return false;
    }
}

// ================================================================ local entries of BDO's

bool TBdoApiKeoBF::NewEntryFromBdo(TNewKeoElement &entry, const TBdoKeoElementPtr &bdo, const TKeoPtr &card)
{
    // Fills an empty entry from a downloaded copy. Both bdo and card must be set: the copy is read
    // at once and the card is dereferenced for treated waste. False means that the kind or way has
    // no local counterpart, and then the card and the BDO link below are not set.
    switch (bdo->element_type) {
    case kgGenerated: {
        entry.type = 1;
        entry.entry_status = besToComplete;
        const bool inInstallation = bdo->mass_in > 0;
        // Two facts give four types. With mass_in 2.5 and mass_out 1 the type is 1 and the
        // produced mass 3.5; the same masses from services give type 5. With mass_in 0 the types
        // are 0 and 2.
        entry.produced_type = bdo->waste_from_services ? (inInstallation ? 5 : 2) : (inInstallation ? 1 : 0);
        entry.plant_name = bdo->plant.text();
        entry.produced_mass = bdo->mass_in + bdo->mass_out;
        CopyCommuneToEntry(entry, *bdo);
        break;
    }
    case kgForwarded:
        switch (bdo->given_type) {
        case 1: // BASED_ON_KPO_CARD
        case 5: // BASED_ON_KPOK_CARD
            entry.type = 7;
            break;
        case 2: // EXPORT
            entry.type = 18;
            break;
        case 3: // NOT_OBLIGATED_WASTE_HOLDER
            entry.type = 22;
            break;
        case 4: // TO_PHISICAL_PERSONS: the person's data is the user's to add
            entry.type = 8;
            break;
        default:
            return false;
        }
        // Type 8 is the one forwarded type that still waits for the user, so it alone is not
        // marked as finished in BDO.
        entry.entry_status = entry.type == 8 ? besToComplete : besInBdo;
        entry.given_mass = bdo->mass;
        entry.given_card = bdo->card_number.text();
        entry.comment = bdo->additional_info.text();
        entry.recycling_method = bdo->recycling_method;
        entry.disposal_method = bdo->disposal_method;
        CopyBdoAbroadToEntry(entry, bdo->bdo_keo_element_abroad);
        break;
    case kgTreated:
        // The type and masses of treated waste are worked out by NewProcessingEntryFromBdo, which
        // can also refuse the entry; the refusal is passed on.
        if (!NewProcessingEntryFromBdo(entry, *bdo, *card))
            return false;
        break;
    case kgCollected:
        switch (bdo->collected_type) {
        case 1: // BASED_ON_KPO_CARD
        case 4: // BASED_ON_KPOK_CARD
            entry.type = 9;
            break;
        case 2: // IMPORT
            entry.type = 21;
            break;
        case 3: // NOT_OBLIGATED_WASTE_HOLDER
            entry.type = 2;
            break;
        default:
            return false;
        }
        entry.entry_status = besInBdo;
        entry.received_mass = bdo->mass;
        entry.received_card = bdo->card_number.text();
        CopyBdoAbroadToEntry(entry, bdo->bdo_keo_element_abroad);
        break;
    default:
        return false;
    }
    // These fields are common to the four groups and are set last, once the entry is known to be
    // accepted.
    entry.keo = card;
    entry.bdo_synchronized = true;
    entry.date = BdoEntryDay(bdo->date);
    // The entry points to the very copy that was passed in, so a later change to that copy is seen
    // through the entry as well.
    entry.bdo_keo_element = bdo;
    entry.bdo_ids = bdo->bdo_id;
    return true;
}

// Refreshes an existing entry in place. Unlike NewEntryFromBdo it does not set the card, the
// synchronized flag or the BDO ids, so the entry must already be linked.
void TBdoApiKeoBF::UpdateEntryFromBdo(TNewKeoElement &entry, const TBdoKeoElement &bdo, const TKeo &card)
{
    entry.date = BdoEntryDay(bdo.date);
    switch (bdo.element_type) {
    case kgGenerated: {
        entry.produced_mass = bdo.mass_in + bdo.mass_out;
        entry.plant_name = bdo.plant.text();
        const bool inInstallation = bdo.mass_in > 0;
        bool clearInstallation = false;
        // Types 3 and 4 are local variants of 1 and 0 that BDO's values cannot express, so they
        // are kept while they still agree with mass_in. A type 3 entry with mass_in 2 stays 3;
        // when mass_in drops to 0 it becomes 0 and loses its installation.
        if (bdo.waste_from_services) {
            entry.produced_type = inInstallation ? 5 : 2;
            clearInstallation = true;
        } else if (inInstallation) {
            if (entry.produced_type != 1 && entry.produced_type != 3)
                entry.produced_type = 1;
        } else if (entry.produced_type != 0 && entry.produced_type != 4) {
            entry.produced_type = 0;
            clearInstallation = true;
        }
        // The installation and its part are dropped for waste from services and for a change to
        // type 0, where they no longer apply. A change to type 1 keeps them.
        if (clearInstallation) {
            entry.plant = nullptr;
            entry.part_nr = nullptr;
        }
        CopyCommuneToEntry(entry, bdo);
        break;
    }
    case kgForwarded:
        switch (bdo.given_type) {
        case 1:
        case 2:
        case 3:
            // Ways 1, 2 and 3 become types 7, 18 and 22, the same mapping as for a new entry, so a
            // way changed in BDO changes the local type too.
            entry.type = bdo.given_type == 1 ? 7 : bdo.given_type == 2 ? 18 : 22;
            entry.entry_status = besInBdo;
            break;
        case 4:
            entry.type = 8;
            entry.entry_status = besToComplete;
            break;
        default:
            break;
        }
        entry.given_mass = bdo.mass;
        entry.comment = bdo.additional_info.text();
        entry.recycling_method = bdo.recycling_method;
        entry.disposal_method = bdo.disposal_method;
        CopyBdoAbroadToEntry(entry, bdo.bdo_keo_element_abroad);
        break;
    case kgTreated:
        UpdateProcessingEntryFromBdo(entry, bdo, card);
        // Set after UpdateProcessingEntryFromBdo so that this choice is the final one: a recycling
        // method makes the type 4, its absence 3.
        entry.type = bdo.recycling_method ? 4 : 3;
        break;
    case kgCollected:
        switch (bdo.collected_type) {
        case 1:
        case 2:
        case 3:
            // Ways 1, 2 and 3 become types 9, 21 and 2. The state is set along with the type, as
            // the entry now shows what BDO holds.
            entry.type = bdo.collected_type == 1 ? 9 : bdo.collected_type == 2 ? 21 : 2;
            entry.entry_status = besInBdo;
            break;
        default:
            break;
        }
        entry.received_mass = bdo.mass;
        entry.comment = bdo.additional_info.text();
        entry.plant_name = bdo.plant.text();
        CopyBdoAbroadToEntry(entry, bdo.bdo_keo_element_abroad);
        break;
    default:
        break;
    }
}
