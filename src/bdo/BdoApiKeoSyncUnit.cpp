// The entry download of the KEO facade: the four kinds of a linked card's
// entries brought in line with BDO through the shared steps of
// BdoEntrySyncSteps.h, with KEO's own pairing, new entries and refreshes.

#include "BdoApiKeoBFUnit.h"

#include "BdoEntryStateUnit.h"
#include "BdoEntrySyncSteps.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoDTOUnit.h"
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

#include <QHash>

namespace {

// The groups of BDO's entry kinds: generated, forwarded, treated, collected.
enum TKeoGroup { kgGenerated = 0, kgForwarded = 1, kgTreated = 2, kgCollected = 3 };

// Two masses are the same to BDO's 4 decimals: a stored mass read back is
// no exact double.
bool SameMass(double a, double b)
{
    return qAbs(a - b) < 0.00005;
}

template <typename T> int IdOfLink(const std::shared_ptr<T> &link)
{
    return link ? link->Id : 0;
}

bool AbroadDiffers(const TBdoKeoElementAbroadPtr &a, const TBdoKeoElementAbroadPtr &b)
{
    if (!a || !b)
        return bool(a) != bool(b);
    return IdOfLink(a->country) != IdOfLink(b->country) || a->city.text() != b->city.text() ||
           a->street.text() != b->street.text() || a->postal_code.text() != b->postal_code.text() ||
           a->house_nr.text() != b->house_nr.text() || a->flt_nr.text() != b->flt_nr.text() ||
           a->transport_type != b->transport_type || a->is_recycling != b->is_recycling;
}

// The local entry's abroad part from the BDO copy's; none when the copy has none.
void CopyAbroadToEntry(TNewKeoElement &entry, const TBdoKeoElementAbroadPtr &abroad)
{
    if (!abroad) {
        entry.abroad = nullptr;
        return;
    }
    if (!entry.abroad)
        entry.abroad = std::make_shared<TNewKeoElementAbroad>();
    TNewKeoElementAbroad &local = *entry.abroad;
    local.country = abroad->country;
    local.city = abroad->city.text();
    local.postal_code = abroad->postal_code.text();
    local.street = abroad->street.text();
    local.house_nr = abroad->house_nr.text();
    local.flat_nr = abroad->flt_nr.text();
    local.transport_type = abroad->transport_type;
    local.is_recycling = abroad->is_recycling;
}

// The place where generated waste arose, when BDO names one.
void CopyCommuneToEntry(TNewKeoElement &entry, const TBdoKeoElement &bdo)
{
    if (!bdo.commune)
        return;
    entry.pgo_commune = bdo.commune;
    entry.pgo_poviat = bdo.poviat;
    entry.pgo_voivodship = bdo.voivodship;
}

QDateTime EntryDate(const QDate &day)
{
    return day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
}

// A new part number of a treated entry on the card's department and period.
TNewPartNrPtr NewPartNumber(const TKeo &card)
{
    auto partNr = std::make_shared<TNewPartNr>();
    partNr->department = card.department;
    partNr->period = card.period;
    return partNr;
}

void CopyProcessToPartNumber(TNewPartNr &partNr, const TBdoKeoElement &bdo)
{
    partNr.date = EntryDate(bdo.date);
    partNr.processing_type = bdo.processing_type;
    partNr.recycling_method = bdo.recycling_method;
    partNr.disposal_method = bdo.disposal_method;
}

void CopyLossOfWasteStatus(TNewKeoElement &entry, const TBdoKeoElement &bdo)
{
    entry.loss_of_waste_status = bdo.loss_of_waste_status;
    entry.loss_of_waste_status_mass = bdo.loss_of_waste_status_mass;
    entry.loss_of_waste_status_type = bdo.loss_of_waste_status_type.text();
}

// The BDO copy (its abroad part first), then the entry, in one write.
void StoreCopyAndEntry(const TBdoKeoElementPtr &copy, const TNewKeoElementPtr &entry)
{
    RunInWriteTransaction([&] {
        TBdoKeoDB().StoreBdoKeoElement(copy);
        KeoDBInstance()->StoreKeoElement(entry);
    });
}

// The local entries of a group that may be the downloaded entry BDO made of
// an earlier send whose reply was lost, or that was saved but never sent.
bool IsPairingCandidate(const TNewKeoElement &entry, int group)
{
    const int type = entry.type;
    const bool addError = entry.entry_status == besAddError;
    const bool unsent = entry.entry_status == besToSend;
    switch (group) {
    case kgGenerated:
        return type == 1 && addError;
    case kgForwarded:
        return ((type == 7 || type == 8 || type == 18 || type == 22) && addError) || (type == 7 && unsent);
    case kgTreated:
        return (type == 3 || type == 4) && addError;
    case kgCollected:
        return ((type == 2 || type == 9 || type == 21) && addError) || (type == 9 && unsent);
    default:
        return false;
    }
}

// What the download of one kind stores, over the card's entries.
class TKeoEntryStore
{
public:
    TKeoEntryStore(TKeoElementSearchParam &param, int group) : m_param(param), m_group(group)
    {
        for (const TNewKeoElementPtr &entry : param.CardEntries) {
            const QString id = entry->bdo_ids;
            if (!id.isEmpty() && !m_linked.contains(BdoEntryIdKey(id)))
                m_linked.insert(BdoEntryIdKey(id), entry);
        }
        TKeoBF &keo = *ServiceInstance<TKeoBF>();
        for (const TNewKeoElementPtr &entry : param.CardEntries) {
            if (!IsPairingCandidate(*entry, group))
                continue;
            keo.LoadKeoElement(*entry);
            if (entry->bdo_keo_element && entry->bdo_keo_element->Id > 0)
                ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*entry->bdo_keo_element);
            m_candidates.push_back(entry);
        }
    }

    TBdoEntryStoreSteps<TBdoKeoElement> Steps()
    {
        return {[this](const TBdoKeoElementPtr &bdo) { return UpdateLinked(bdo); },
                [this](const TBdoKeoElementPtr &bdo) { return Pair(bdo); },
                [this](const TBdoKeoElementPtr &bdo) { return AddNew(bdo); }, [this] { Flush(); }};
    }

private:
    const TKeo &Card() const { return *m_param.Card; }
    bool WithTransferCards() const { return m_group == kgForwarded || m_group == kgCollected; }
    // Forwarded entries name the cards of the sender, collected ones of the receiver.
    int TransferRole() const { return m_group == kgForwarded ? 0 : 2; }

    bool UpdateLinked(const TBdoKeoElementPtr &downloaded)
    {
        const TNewKeoElementPtr entry = m_linked.value(BdoEntryIdKey(downloaded->bdo_id));
        if (!entry)
            return false;
        ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
        const TBdoKeoElementPtr stored = entry->bdo_keo_element;
        if (!stored || stored->Id <= 0)
            return false;
        ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*stored);
        if (stored->element_type == 0) {
            stored->waste_from_services = entry->produced_type == 2 || entry->produced_type == 5;
            stored->commune = entry->pgo_commune;
            stored->poviat = entry->pgo_poviat;
            stored->voivodship = entry->pgo_voivodship;
        }
        if (!TBdoApiKeoBF::BdoEntryDiffers(*stored, *downloaded))
            return true;
        TBdoApiKeoBF::CopyBdoEntryFields(*stored, *downloaded);
        TBdoApiKeoBF::UpdateEntryFromBdo(*entry, *stored, Card());
        if (WithTransferCards()) {
            stored->bdo_kpo = ServiceInstance<TBdoKpoBF>()->FindBdoKpoByBdoId(stored->kpo_id, TransferRole());
            stored->bdo_kpok = ServiceInstance<TBdoKpokBF>()->FindBdoKpokByBdoId(stored->kpok_id, TransferRole());
        }
        StoreCopyAndEntry(stored, entry);
        return true;
    }

    bool Pair(const TBdoKeoElementPtr &downloaded)
    {
        for (auto it = m_candidates.begin(); it != m_candidates.end(); ++it) {
            if (!TBdoApiKeoBF::MatchesBdoEntry(**it, *downloaded, m_group))
                continue;
            // Taken: it pairs with no other downloaded entry.
            const TNewKeoElementPtr entry = *it;
            m_candidates.erase(it);
            const TBdoKeoElementPtr stored = entry->bdo_keo_element;
            TBdoApiKeoBF::CopyBdoEntryFields(*stored, *downloaded);
            stored->bdo_id = downloaded->bdo_id;
            TBdoApiKeoBF::UpdateEntryFromBdo(*entry, *stored, Card());
            entry->entry_status = besInBdo;
            entry->bdo_synchronized = true;
            entry->bdo_ids = stored->bdo_id;
            StoreCopyAndEntry(stored, entry);
            m_linked.insert(BdoEntryIdKey(stored->bdo_id), entry);
            return true;
        }
        return false;
    }

    QString AddNew(const TBdoKeoElementPtr &downloaded)
    {
        auto entry = std::make_shared<TNewKeoElement>();
        if (!TBdoApiKeoBF::NewEntryFromBdo(*entry, downloaded, m_param.Card)) {
            m_param.Log << QStringLiteral("Pominięto pobranie nieobsługiwanego wpisu.");
            return {};
        }
        if (!downloaded->kpo_id.isEmpty()) {
            downloaded->bdo_kpo = ServiceInstance<TBdoKpoBF>()->FindBdoKpoByBdoId(downloaded->kpo_id, TransferRole());
            if (!downloaded->bdo_kpo)
                return QStringLiteral("Brak KPO ") + downloaded->card_number.text() + QStringLiteral(" w programie.");
        }
        if (!downloaded->kpok_id.isEmpty()) {
            downloaded->bdo_kpok =
                ServiceInstance<TBdoKpokBF>()->FindBdoKpokByBdoId(downloaded->kpok_id, TransferRole());
            if (!downloaded->bdo_kpok)
                return QStringLiteral("Brak KPOK ") + downloaded->card_number.text() + QStringLiteral(" w programie.");
        }
        if (downloaded->bdo_keo_element_abroad && !downloaded->bdo_keo_element_abroad->country) {
            const QString day = DateTimeToStr(EntryDate(downloaded->date));
            m_param.Log << (m_group == kgForwarded ? QStringLiteral("Brak kraju we wpisie wywozu poza RP z dnia ")
                                                   : QStringLiteral("Brak kraju we wpisie przywozu do RP z dnia ")) +
                               day + QStringLiteral(". Należy uzupełnić dane w BDO.");
            return {};
        }
        m_new.emplace_back(downloaded, entry);
        m_linked.insert(BdoEntryIdKey(downloaded->bdo_id), entry);
        if (m_new.size() >= kNewEntriesAWrite)
            Flush();
        return {};
    }

    // The new entries with their copies, many a write: a commit for each
    // would cost more than the entry. A write that fails is rolled back
    // whole and its entries stored one by one, so the one that cannot be
    // stored raises its own error and those before it are kept.
    void Flush()
    {
        if (m_new.empty())
            return;
        const std::vector<std::pair<TBdoKeoElementPtr, TNewKeoElementPtr>> batch = std::move(m_new);
        m_new.clear();
        try {
            RunInWriteTransaction([&] {
                for (const auto &[copy, entry] : batch) {
                    TBdoKeoDB().StoreBdoKeoElement(copy);
                    KeoDBInstance()->StoreKeoElement(entry);
                }
            });
        } catch (const EAppError &error) {
            AppendLogLine(QStringLiteral("KEO ENTRIES BATCH STORE FAILED: ") + error.Message());
            for (const auto &[copy, entry] : batch)
                StoreCopyAndEntry(copy, entry);
        }
    }

    static constexpr size_t kNewEntriesAWrite = 50;

    TKeoElementSearchParam &m_param;
    int m_group;
    QHash<QString, TNewKeoElementPtr> m_linked;
    TNewKeoElementList m_candidates;
    std::vector<std::pair<TBdoKeoElementPtr, TNewKeoElementPtr>> m_new;
};

// The linked entries BDO no longer holds: kept as 9, no longer linked, or
// deleted, each BDO id's entries in one write.
void GoneFromBdo(const QString &bdoId, bool keepDeleted)
{
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    const TNewKeoElementList entries = keo.FindEntriesByBdoKeoEntry(bdoId);
    if (entries.empty())
        return;
    if (keepDeleted)
        for (const TNewKeoElementPtr &entry : entries)
            keo.LoadKeoElement(*entry);
    RunInWriteTransaction([&] {
        for (const TNewKeoElementPtr &entry : entries) {
            if (!keepDeleted) {
                KeoDBInstance()->DeleteKeoElement(*entry);
                continue;
            }
            entry->entry_status = besDeletedInBdo;
            entry->bdo_synchronized = false;
            KeoDBInstance()->StoreKeoElement(entry);
        }
    });
}

// One kind's step, as the shared steps take it.
template <typename Page, typename Detail>
TBdoEntryKindSync<TBdoPageItem<Page>, Detail, TBdoKeoElement>
KeoKind(TBdoRestKeo &rest, TKeoElementSearchParam &param, int group, bool enabled, const QString &word,
        std::unique_ptr<Page> (TBdoRestKeo::*search)(const TKeoElementSearchParam &, const QString &),
        std::shared_ptr<Detail> (TBdoRestKeo::*details)(const TKeoElementParam &, const QString &),
        TBdoKeoElementPtr (*convert)(const Detail &), bool stopOnFailedDetail)
{
    using TItem = TBdoPageItem<Page>;
    TBdoEntryKindSync<TItem, Detail, TBdoKeoElement> kind;
    kind.step = quint8(group + 1);
    kind.enabled = enabled;
    kind.searchFailedText =
        QStringLiteral("Błąd!!! : Nie udało się pobrać wpisów z ") + word + QStringLiteral(" odpadów.");
    kind.shortTail = QStringLiteral(" wpisów z ") + word + QStringLiteral(" odpadów. Pozostałe wpisy zostaną pobrane.");
    kind.stopOnFailedDetail = stopOnFailedDetail;
    kind.readPage =
        BdoEntryPages<Page>([&rest, &param, search](const QString &token) { return (rest.*search)(param, token); });
    kind.syncedIds = [&param, group] {
        return ServiceInstance<TBdoKeoBF>()->ListSyncedEntryBdoIds(*param.Card, group);
    };
    kind.readDetail = [&rest, details](const TItem &item, const QString &token) {
        return (rest.*details)(TKeoElementParam{item.BdoEntryId()}, token);
    };
    kind.startAhead = [&rest, group](const TItem &item, const QString &token) {
        rest.StartEntryAhead(group, item.BdoEntryId(), token);
    };
    kind.dropAhead = [&rest] { rest.DropStartedAhead(); };
    kind.convert = convert;
    kind.store = [&param, group](const std::vector<TBdoKeoElementPtr> &mirrors) {
        TKeoEntryStore store(param, group);
        StoreBdoEntries(param, mirrors, store.Steps());
    };
    kind.gone = [&param](const QString &bdoId) { GoneFromBdo(bdoId, param.KeepDeleted); };
    return kind;
}

} // namespace

// ================================================================ the download

void TBdoApiKeoBF::SyncKeoEntriesWithBdo(TKeoElementSearchParam &param, TBdoKeoElementList &list)
{
    list.clear();
    if (param.BdoCardId.isEmpty() && param.Card)
        param.BdoCardId = param.Card->bdo_id;
    TBdoRestKeo &rest = *m_rest;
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
    const QString number = param.Card ? param.Card->EffectiveNumber() : QString();
    RunBdoEntrySync(param.Log, QStringLiteral("Start synchronizacji KEO: ") + number,
                    [&param] { return BdoEntrySyncCancelled(param); },
                    {[&](QString &token) { RunBdoEntryStep(param, token, generated); },
                     [&](QString &token) { RunBdoEntryStep(param, token, forwarded); },
                     [&](QString &token) { RunBdoEntryStep(param, token, treated); },
                     [&](QString &token) { RunBdoEntryStep(param, token, collected); }});
    param.CardEntries.clear();
}

// ================================================================ comparing and copying

bool TBdoApiKeoBF::BdoEntryDiffers(const TBdoKeoElement &stored, const TBdoKeoElement &downloaded)
{
    return stored.kpo_id != downloaded.kpo_id || stored.kpok_id != downloaded.kpok_id ||
           stored.date != downloaded.date || !SameMass(stored.mass, downloaded.mass) ||
           !SameMass(stored.mass_in, downloaded.mass_in) || !SameMass(stored.mass_out, downloaded.mass_out) ||
           stored.waste_from_services != downloaded.waste_from_services ||
           IdOfLink(stored.commune) != IdOfLink(downloaded.commune) ||
           stored.additional_info.text() != downloaded.additional_info.text() ||
           stored.plant.text() != downloaded.plant.text() ||
           IdOfLink(stored.recycling_method) != IdOfLink(downloaded.recycling_method) ||
           IdOfLink(stored.disposal_method) != IdOfLink(downloaded.disposal_method) ||
           stored.management_type != downloaded.management_type ||
           stored.loss_of_waste_status != downloaded.loss_of_waste_status ||
           !SameMass(stored.loss_of_waste_status_mass, downloaded.loss_of_waste_status_mass) ||
           stored.loss_of_waste_status_type.text() != downloaded.loss_of_waste_status_type.text() ||
           stored.collected_type != downloaded.collected_type || stored.given_type != downloaded.given_type ||
           AbroadDiffers(stored.bdo_keo_element_abroad, downloaded.bdo_keo_element_abroad);
}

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
    const TBdoKeoElementAbroadPtr &abroad = downloaded.bdo_keo_element_abroad;
    if (!abroad) {
        stored.bdo_keo_element_abroad = nullptr;
        return;
    }
    if (!stored.bdo_keo_element_abroad)
        stored.bdo_keo_element_abroad = std::make_shared<TBdoKeoElementAbroad>();
    TBdoKeoElementAbroad &part = *stored.bdo_keo_element_abroad;
    part.country = abroad->country;
    part.city = abroad->city.text();
    part.street = abroad->street.text();
    part.postal_code = abroad->postal_code.text();
    part.house_nr = abroad->house_nr.text();
    part.flt_nr = abroad->flt_nr.text();
    part.transport_type = abroad->transport_type;
    part.is_recycling = abroad->is_recycling;
}

bool TBdoApiKeoBF::SameTransferCards(const TBdoKeoElement &candidate, const TBdoKeoElement &downloaded)
{
    if (candidate.bdo_kpo && candidate.bdo_kpo->Id > 0 && candidate.bdo_kpo->bdo_id != downloaded.kpo_id)
        return false;
    if (candidate.bdo_kpok && candidate.bdo_kpok->Id > 0 && candidate.bdo_kpok->bdo_id != downloaded.kpok_id)
        return false;
    return true;
}

bool TBdoApiKeoBF::MatchesBdoEntry(const TNewKeoElement &candidate, const TBdoKeoElement &downloaded, int group)
{
    const TBdoKeoElementPtr &copy = candidate.bdo_keo_element;
    if (!copy)
        return false;
    const bool sameDay = copy->date == downloaded.date;
    switch (group) {
    case kgGenerated:
        return sameDay && SameMass(copy->mass_in, downloaded.mass_in) && SameMass(copy->mass_out, downloaded.mass_out);
    case kgForwarded:
        return copy->given_type == downloaded.given_type && sameDay && SameMass(copy->mass, downloaded.mass) &&
               candidate.entry_status != besInBdo && SameTransferCards(*copy, downloaded);
    case kgTreated:
        return sameDay && SameMass(copy->mass, downloaded.mass);
    case kgCollected:
        return copy->collected_type == downloaded.collected_type && sameDay && SameMass(copy->mass, downloaded.mass) &&
               candidate.entry_status != besInBdo && SameTransferCards(*copy, downloaded);
    default:
        return false;
    }
}

// ================================================================ local entries of BDO's

bool TBdoApiKeoBF::NewEntryFromBdo(TNewKeoElement &entry, const TBdoKeoElementPtr &bdo, const TKeoPtr &card)
{
    switch (bdo->element_type) {
    case kgGenerated: {
        entry.type = 1;
        entry.entry_status = besToComplete;
        const bool inInstallation = bdo->mass_in > 0;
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
        entry.entry_status = entry.type == 8 ? besToComplete : besInBdo;
        entry.given_mass = bdo->mass;
        entry.given_card = bdo->card_number.text();
        entry.comment = bdo->additional_info.text();
        entry.recycling_method = bdo->recycling_method;
        entry.disposal_method = bdo->disposal_method;
        CopyAbroadToEntry(entry, bdo->bdo_keo_element_abroad);
        break;
    case kgTreated: {
        if (bdo->processing_type != 0 && bdo->processing_type != 1)
            return false;
        entry.type = bdo->processing_type == 0 ? 4 : 3;
        entry.entry_status = besToComplete;
        TNewPartNrPtr partNr = NewPartNumber(*card);
        CopyProcessToPartNumber(*partNr, *bdo);
        entry.part_nr = partNr;
        entry.management_type = bdo->management_type;
        entry.plant_name = bdo->plant.text();
        entry.manage_mass = bdo->mass;
        CopyLossOfWasteStatus(entry, *bdo);
        break;
    }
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
        CopyAbroadToEntry(entry, bdo->bdo_keo_element_abroad);
        break;
    default:
        return false;
    }
    entry.keo = card;
    entry.bdo_synchronized = true;
    entry.date = EntryDate(bdo->date);
    entry.bdo_keo_element = bdo;
    entry.bdo_ids = bdo->bdo_id;
    return true;
}

void TBdoApiKeoBF::UpdateEntryFromBdo(TNewKeoElement &entry, const TBdoKeoElement &bdo, const TKeo &card)
{
    entry.date = EntryDate(bdo.date);
    switch (bdo.element_type) {
    case kgGenerated: {
        entry.produced_mass = bdo.mass_in + bdo.mass_out;
        entry.plant_name = bdo.plant.text();
        const bool inInstallation = bdo.mass_in > 0;
        bool clearInstallation = false;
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
        CopyAbroadToEntry(entry, bdo.bdo_keo_element_abroad);
        break;
    case kgTreated:
        entry.manage_mass = bdo.mass;
        // The refresh writes the process into the part number: an entry
        // without one gets one.
        if (!entry.part_nr)
            entry.part_nr = NewPartNumber(card);
        CopyProcessToPartNumber(*entry.part_nr, bdo);
        entry.type = bdo.recycling_method ? 4 : 3;
        CopyLossOfWasteStatus(entry, bdo);
        entry.plant_name = bdo.plant.text();
        entry.management_type = bdo.management_type;
        break;
    case kgCollected:
        switch (bdo.collected_type) {
        case 1:
        case 2:
        case 3:
            entry.type = bdo.collected_type == 1 ? 9 : bdo.collected_type == 2 ? 21 : 2;
            entry.entry_status = besInBdo;
            break;
        default:
            break;
        }
        entry.received_mass = bdo.mass;
        entry.comment = bdo.additional_info.text();
        entry.plant_name = bdo.plant.text();
        CopyAbroadToEntry(entry, bdo.bdo_keo_element_abroad);
        break;
    default:
        break;
    }
}
