// The entry download of the KEOK facade: the four kinds of a linked card's
// entries brought in line with BDO through the shared steps of
// BdoEntrySyncSteps.h and BdoEntryStore.h, with KEOK's own pairing, new
// entries and refreshes.

#include "BdoApiKeokBFUnit.h"

#include "BdoEntryStateUnit.h"
#include "BdoEntryStore.h"
#include "BdoKeoDTOUnit.h"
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

// The local entries of a kind that may be the downloaded entry BDO made of
// an earlier send whose reply was lost, or that was saved but never sent.
bool IsKeokPairingCandidate(const TNewKeoElement &entry, int kind)
{
    const int type = entry.type;
    const bool addError = entry.entry_status == besAddError || entry.entry_status == besAddUnknown;
    const bool unsent = entry.entry_status == besToSend;
    switch (kind) {
    case kkOwnerCollected:
        return type == 10 && (unsent || addError);
    case kkTransferred:
        return ((type == 7 || type == 8 || type == 18 || type == 22) && addError) || (type == 7 && unsent);
    case kkProcessed:
        return (type == 3 || type == 4) && addError;
    case kkReceived:
        return ((type == 2 || type == 9) && addError) || (type == 9 && unsent);
    default:
        return false;
    }
}

// What the download of one kind stores is KEOK's own (TBdoEntryStore).
class TKeokEntryRules
{
public:
    using TEntry = TNewKeoElement;
    using TMirror = TBdoKeokElement;

    TKeokEntryRules(TKeoElementSearchParam &param, int kind) : m_param(param), m_kind(kind) {}

    QString Name() const { return QStringLiteral("KEOK"); }
    QString LinkedId(const TNewKeoElement &entry) const { return entry.bdo_ids; }
    bool Candidate(const TNewKeoElement &entry) const { return IsKeokPairingCandidate(entry, m_kind); }
    void LoadCandidate(TNewKeoElement &entry)
    {
        ServiceInstance<TKeoBF>()->LoadKeoElement(entry);
        if (entry.bdo_keok_element && entry.bdo_keok_element->Id > 0)
            ServiceInstance<TBdoKeokBF>()->LoadBdoKeokElement(*entry.bdo_keok_element);
    }
    bool Matches(const TNewKeoElement &entry, const TBdoKeokElement &downloaded) const
    {
        return TBdoApiKeokBF::MatchesBdoEntry(entry, downloaded);
    }

    bool Refresh(const TNewKeoElementPtr &entry, const TBdoKeokElementPtr &downloaded)
    {
        ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
        const TBdoKeokElementPtr stored = entry->bdo_keok_element;
        if (!stored || stored->Id <= 0)
            return false;
        ServiceInstance<TBdoKeokBF>()->LoadBdoKeokElement(*stored);
        if (!TBdoApiKeokBF::BdoEntryDiffers(*stored, *downloaded))
            return true;
        TBdoApiKeokBF::CopyBdoEntryFields(*stored, *downloaded);
        TBdoApiKeokBF::UpdateEntryFromBdo(*entry, *stored, *m_param.Card);
        if (m_kind != kkProcessed) {
            // Waste collected from property owners names no KPO card.
            stored->bdo_kpo = m_kind == kkOwnerCollected
                                  ? nullptr
                                  : ServiceInstance<TBdoKpoBF>()->FindBdoKpoByBdoId(stored->kpo_id, TransferRole());
            stored->bdo_kpok = ServiceInstance<TBdoKpokBF>()->FindBdoKpokByBdoId(stored->kpok_id, TransferRole());
        }
        RunInWriteTransaction([&] { StoreInWrite(stored, entry); });
        return true;
    }

    void Pair(const TNewKeoElementPtr &entry, const TBdoKeokElementPtr &downloaded)
    {
        const TBdoKeokElementPtr stored = entry->bdo_keok_element;
        TBdoApiKeokBF::CopyBdoEntryFields(*stored, *downloaded);
        stored->bdo_id = downloaded->bdo_id;
        TBdoApiKeokBF::UpdateEntryFromBdo(*entry, *stored, *m_param.Card);
        entry->entry_status = besInBdo;
        entry->bdo_synchronized = true;
        entry->bdo_ids = stored->bdo_id;
        RunInWriteTransaction([&] { StoreInWrite(stored, entry); });
    }

    TNewKeoElementPtr NewEntry(const TBdoKeokElementPtr &downloaded, QString &missingCard)
    {
        auto entry = std::make_shared<TNewKeoElement>();
        if (!TBdoApiKeokBF::NewEntryFromBdo(*entry, downloaded, m_param.Card)) {
            m_param.Log << QStringLiteral("Pominięto pobranie nieobsługiwanego wpisu.");
            return nullptr;
        }
        if (!downloaded->kpo_id.isEmpty() && (m_kind == kkTransferred || m_kind == kkReceived)) {
            downloaded->bdo_kpo = ServiceInstance<TBdoKpoBF>()->FindBdoKpoByBdoId(downloaded->kpo_id, TransferRole());
            if (!downloaded->bdo_kpo) {
                missingCard =
                    QStringLiteral("Brak KPO ") + downloaded->card_number.text() + QStringLiteral(" w programie.");
                return nullptr;
            }
        }
        if (!downloaded->kpok_id.isEmpty()) {
            downloaded->bdo_kpok =
                ServiceInstance<TBdoKpokBF>()->FindBdoKpokByBdoId(downloaded->kpok_id, TransferRole());
            if (!downloaded->bdo_kpok) {
                missingCard =
                    QStringLiteral("Brak KPOK ") + downloaded->card_number.text() + QStringLiteral(" w programie.");
                return nullptr;
            }
        }
        return entry;
    }

    void StoreInWrite(const TBdoKeokElementPtr &copy, const TNewKeoElementPtr &entry)
    {
        TBdoKeokDB().StoreBdoKeokElement(copy);
        KeoDBInstance()->StoreKeoElement(entry);
    }

private:
    // Collected and transferred waste names the cards of the sender, received
    // waste those of the receiver.
    int TransferRole() const { return m_kind == kkReceived ? 2 : 0; }

    TKeoElementSearchParam &m_param;
    int m_kind;
};

// A way the program has no entry of: kept out of the store, logged.
std::vector<TBdoKeokElementPtr> WithoutUnknownWays(TKeoElementSearchParam &param,
                                                   const std::vector<TBdoKeokElementPtr> &mirrors, int kind)
{
    std::vector<TBdoKeokElementPtr> known;
    known.reserve(mirrors.size());
    for (const TBdoKeokElementPtr &mirror : mirrors) {
        if ((kind == kkTransferred && mirror->given_type == 0) || (kind == kkReceived && mirror->collected_type == 0)) {
            param.Log << QStringLiteral("Pominięto pobranie nieobsługiwanego wpisu.");
            continue;
        }
        known.push_back(mirror);
    }
    return known;
}

// One kind's step, as the shared steps take it.
template <typename Page, typename Detail>
TBdoEntryKindSync<TBdoPageItem<Page>, Detail, TBdoKeokElement>
KeokKind(TBdoRestKeok &rest, TKeoElementSearchParam &param, int kind, quint8 step, bool enabled, const QString &word,
         std::unique_ptr<Page> (TBdoRestKeok::*search)(const TKeoElementSearchParam &, const QString &),
         std::shared_ptr<Detail> (TBdoRestKeok::*details)(const TKeoElementParam &, const QString &),
         TBdoKeokElementPtr (*convert)(const Detail &))
{
    auto sync = BdoEntryKindRequests(rest, param, search, details, convert, kind);
    sync.step = step;
    sync.enabled = enabled;
    SetBdoEntryKindWords(sync, word, word);
    // A transferred entry that cannot be read is logged; of the other kinds it
    // ends the reading.
    sync.stopOnFailedDetail = kind != kkTransferred;
    sync.syncedIds = [&param, kind] { return ServiceInstance<TBdoKeokBF>()->ListSyncedEntryBdoIds(*param.Card, kind); };
    sync.store = [&param, kind](const std::vector<TBdoKeokElementPtr> &mirrors) {
        TKeokEntryRules rules(param, kind);
        TBdoEntryStore store(rules, param.CardEntries);
        StoreBdoEntries(param, WithoutUnknownWays(param, mirrors, kind), store.Steps());
    };
    sync.gone = [&param](const QString &bdoId) {
        KeepOrDeleteBdoEntriesGone(ServiceInstance<TKeoBF>()->FindEntriesByBdoKeokEntry(bdoId), param.KeepDeleted);
    };
    return sync;
}

} // namespace

// ================================================================ the download

void TBdoApiKeokBF::SyncKeokEntriesWithBdo(TKeoElementSearchParam &param)
{
    if (param.BdoCardId.isEmpty() && param.Card)
        param.BdoCardId = param.Card->bdo_id;
    TBdoRestKeok &rest = *m_rest;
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
        if (!item.kpokCardNumber.isEmpty())
            detail.kpokCardNumber = item.kpokCardNumber;
    };
    received.carry = [](const TBdoKeokElementCollectedSearchDTO &item, TBdoKeokElementCollectedDTO &detail) {
        if (!item.kpokCardNumber.isEmpty())
            detail.kpokCardNumber = item.kpokCardNumber;
    };
    transferred.carry = [](const TBdoKeokElementGivenSearchDTO &item, TBdoKeokElementGivenDTO &detail) {
        if (detail.wasteCollectionDate.isEmpty())
            detail.wasteCollectionDate = item.transferDate;
    };
    const QString number = param.Card ? param.Card->EffectiveNumber() : QString();
    RunBdoEntrySync(param.Log, QStringLiteral("Start synchronizacji KEOK: ") + number,
                    [&param] { return BdoEntrySyncCancelled(param); },
                    {[&](QString &token) { RunBdoEntryStep(param, token, ownerCollected); },
                     [&](QString &token) { RunBdoEntryStep(param, token, transferred); },
                     [&](QString &token) { RunBdoEntryStep(param, token, processed); },
                     [&](QString &token) { RunBdoEntryStep(param, token, received); }});
    param.CardEntries.clear();
}

// ================================================================ an unanswered create

TBdoEntryLookup TBdoApiKeokBF::FindEntryOfUnansweredCreate(const TNewKeoElement &entry)
{
    TKeoElementSearchParam param;
    param.Card = entry.keo;
    param.BdoCardId = entry.bdo_keok_element->keok_id;
    if (param.BdoCardId.isEmpty() && param.Card)
        param.BdoCardId = param.Card->bdo_id;
    const TBdoKeokElement &copy = *entry.bdo_keok_element;
    const int kind = copy.element_type;
    const auto find = [&](auto sync) {
        sync.syncedIds = [&param, kind] {
            return param.Card ? ServiceInstance<TBdoKeokBF>()->ListSyncedEntryBdoIds(*param.Card, kind) : QStringList();
        };
        // A processed entry, which the download never pairs, is told by its day and mass.
        return FindBdoEntryOfUnansweredCreate(
            param, sync, std::function<bool(const TBdoKeokElement &)>([&](const TBdoKeokElement &downloaded) {
                return kind == kkProcessed ? copy.date == downloaded.date && SameBdoMass(copy.mass, downloaded.mass)
                                           : MatchesBdoEntry(entry, downloaded);
            }));
    };
    TBdoRestKeok &rest = *m_rest;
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
        return {};
    }
}

// ================================================================ comparing and copying

bool TBdoApiKeokBF::BdoEntryDiffers(const TBdoKeokElement &stored, const TBdoKeokElement &downloaded)
{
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

bool TBdoApiKeokBF::MatchesBdoEntry(const TNewKeoElement &candidate, const TBdoKeokElement &downloaded)
{
    const TBdoKeokElementPtr &copy = candidate.bdo_keok_element;
    // Processed entries never pair.
    if (!copy || downloaded.element_type == kkProcessed || copy->element_type != downloaded.element_type)
        return false;
    if (copy->date != downloaded.date || !SameBdoMass(copy->mass, downloaded.mass) ||
        candidate.entry_status == besInBdo || !SameBdoTransferCards(*copy, downloaded))
        return false;
    if (downloaded.element_type == kkTransferred)
        return copy->given_type == downloaded.given_type;
    if (downloaded.element_type == kkReceived)
        return copy->collected_type == downloaded.collected_type;
    return true;
}

// ================================================================ local entries of BDO's

namespace {

// Type 7 for a transfer on a KPOK (1) or KPO (2) card, 18 abroad (3); none
// for another way.
int KeokTransferredType(int givenType)
{
    return givenType == 1 || givenType == 2 ? 7 : givenType == 3 ? 18 : 0;
}

// Type 9 for a receipt on a KPOK (1) or KPO (3) card, 2 from a holder not
// obliged to keep records (2); none for another way.
int KeokReceivedType(int collectedType)
{
    return collectedType == 1 || collectedType == 3 ? 9 : collectedType == 2 ? 2 : 0;
}

} // namespace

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
    entry.keo = card;
    entry.bdo_card_number = bdo->card_number.text();
    entry.bdo_synchronized = true;
    entry.date = BdoEntryDay(bdo->date);
    entry.bdo_keok_element = bdo;
    entry.bdo_ids = bdo->bdo_id;
    return true;
}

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
        if (const int type = KeokTransferredType(bdo.given_type)) {
            entry.type = type;
            entry.entry_status = besInBdo;
        }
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
        if (const int type = KeokReceivedType(bdo.collected_type)) {
            entry.type = type;
            entry.entry_status = besInBdo;
        }
        entry.received_mass = bdo.mass;
        break;
    default:
        break;
    }
}
