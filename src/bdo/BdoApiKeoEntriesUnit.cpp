// The entry side of the KEO facade: one entry saved and sent to BDO or
// removed from it, transfer cards recorded on the KEO card of their waste
// code, and the clean-up of the entries made from transfer cards. An entry's
// state moves by the rules of BdoEntryStateUnit; its BDO copy is always
// stored first, then the entry, in one write.

#include "BdoApiKeoBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoCardActions.h"
#include "BdoEntryRequests.h"
#include "BdoEntryStateUnit.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoEntrySteps.h"
#include "BdoKeokBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoKpoDTOUnit.h"
#include "BdoKpokBFUnit.h"
#include "BdoRestKeoUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"
#include "KeoDBUnit.h"
#include "ProgramUtils.h"

namespace {

// A new BDO copy of the element type, without a process until one is named
// (0 would read as recovery).
TBdoKeoElementPtr NewBdoCopy(int elementType)
{
    auto copy = std::make_shared<TBdoKeoElement>();
    copy->element_type = elementType;
    copy->processing_type = -1;
    return copy;
}

TKeoPtr RequireKeoCard(const TKeoPtr &card, const TWasteCodePtr &wasteCode)
{
    if (!card)
        throw EAppError(QStringLiteral("Nie znaleziono KEO o kodzie odpadu ") +
                        (wasteCode ? wasteCode->code.text() : QString()));
    return card;
}

bool IsOfWasteCode(const TKeo &card, const TWasteCodePtr &wasteCode)
{
    return wasteCode && card.wastecode && card.wastecode->Id == wasteCode->Id;
}

// The first (or last) KEO card of the current department and period with
// the waste code, the cached list read again first.
TKeoPtr KeoCardOfWasteCode(const TWasteCodePtr &wasteCode, bool last)
{
    ReloadCachedList(clkKeoCards);
    const TKeoList &cards = CachedList<TKeo>(clkKeoCards);
    TKeoPtr found;
    for (const TKeoPtr &card : cards)
        if (IsOfWasteCode(*card, wasteCode)) {
            found = card;
            if (!last)
                break;
        }
    return found;
}

// What a generated entry's BDO copy does not store, from the local entry:
// whether the waste came from services, and where it arose.
void FillUnstoredGenerated(TBdoKeoElement &copy, const TNewKeoElement &entry)
{
    copy.waste_from_services = entry.produced_type == 2 || entry.produced_type == 5;
    copy.commune = entry.pgo_commune;
    copy.poviat = entry.pgo_poviat;
    copy.voivodship = entry.pgo_voivodship;
}

// A generated entry's BDO copy from the local entry: the mass in the
// installation for produced types 1, 3 and 5, else outside it.
void FillGeneratedCopy(TBdoKeoElement &copy, const TNewKeoElement &entry)
{
    const bool inInstallation = entry.produced_type == 1 || entry.produced_type == 3 || entry.produced_type == 5;
    copy.mass_in = inInstallation ? entry.produced_mass : 0;
    copy.mass_out = inInstallation ? 0 : entry.produced_mass;
    copy.date = entry.date.date();
    copy.plant = entry.plant_name.text();
    FillUnstoredGenerated(copy, entry);
}

// The BDO copy of a local entry that has none, by its type; nil for a type
// no BDO entry is made of.
TBdoKeoElementPtr CopyOfLocalEntry(const TNewKeoElement &entry)
{
    TBdoKeoElementPtr copy;
    switch (entry.type) {
    case 1:
        copy = NewBdoCopy(0);
        FillGeneratedCopy(*copy, entry);
        break;
    case 2:
        copy = NewBdoCopy(3);
        copy->collected_type = 3; // NOT_OBLIGATED_WASTE_HOLDER
        copy->mass = entry.received_mass;
        copy->additional_info = entry.comment.text();
        break;
    case 3:
    case 4:
        copy = NewBdoCopy(2);
        copy->mass = entry.manage_mass;
        copy->plant = entry.plant_name.text();
        if (entry.part_nr) {
            copy->processing_type = entry.part_nr->processing_type;
            copy->recycling_method = entry.part_nr->recycling_method;
            copy->disposal_method = entry.part_nr->disposal_method;
        }
        copy->management_type = entry.management_type;
        break;
    case 8:
    case 22:
        copy = NewBdoCopy(1);
        copy->given_type = entry.type == 8 ? 4 : 3; // TO_PHISICAL_PERSONS, NOT_OBLIGATED_WASTE_HOLDER
        copy->mass = entry.given_mass;
        copy->additional_info = entry.comment.text();
        break;
    default:
        return nullptr;
    }
    copy->date = entry.date.date();
    return copy;
}

// A transfer card's entry on a KEO card with its BDO copy: the sender's is
// waste handed over (type 7), the receiver's waste received (type 9).
TNewKeoElementPtr TransferEntry(const TBdoKpoBase &transfer, const TKeoPtr &card, int givenWay, int collectedWay,
                                const QString &additionalInfo, int state)
{
    const bool sender = transfer.role == 0;
    TBdoKeoElementPtr copy = NewBdoCopy(sender ? 1 : 3);
    copy->keo_id = card->bdo_id;
    copy->card_number = transfer.number.text();
    copy->additional_info = additionalInfo;
    copy->mass = transfer.EffectiveMass();
    copy->date = transfer.accepted_date.date();
    if (sender)
        copy->given_type = givenWay;
    else
        copy->collected_type = collectedWay;

    auto entry = std::make_shared<TNewKeoElement>();
    entry->keo = card;
    entry->type = sender ? 7 : 9;
    entry->SetTypeMass(copy->mass);
    entry->given_card = entry->received_card = transfer.number.text();
    entry->bdo_synchronized = false;
    entry->entry_status = state;
    entry->date = BdoEntryDay(copy->date);
    entry->bdo_keo_element = copy;
    return entry;
}

// A paper card goes on the register with its declared mass and its planned
// date where the card has none of its own.
void ApplyPaperCardRules(TBdoKpoBase &transfer)
{
    if (transfer.status != ksPaper)
        return;
    if (transfer.corrected_mass == 0)
        transfer.corrected_mass = transfer.mass;
    if (IsZeroBdoDate(transfer.accepted_date))
        transfer.accepted_date = transfer.planned_date;
}

TActionResult EntryTypeRefusal(int type)
{
    TActionResult result;
    result.Message = QStringLiteral("Błąd tworzenia wpisu (") + QString::number(type) + QLatin1Char(')');
    return result;
}

} // namespace

// ================================================================ requests

namespace {

// By element type: generated, forwarded (both created with the token of the
// department asked for), treated, collected.
using TKeoEntryRequests = TBdoEntryRequests<TBdoRestKeo, TBdoKeoElement>;
const TKeoEntryRequests kKeoEntryRequests[] = {
    {&TBdoRestKeo::CreateGeneratedEntry, &TBdoRestKeo::UpdateGeneratedEntry, &TBdoRestKeo::DeleteGeneratedEntry, true},
    {&TBdoRestKeo::CreateForwardedEntry, &TBdoRestKeo::UpdateForwardedEntry, &TBdoRestKeo::DeleteForwardedEntry, true},
    {&TBdoRestKeo::CreateTreatedEntry, &TBdoRestKeo::UpdateTreatedEntry, &TBdoRestKeo::DeleteTreatedEntry},
    {&TBdoRestKeo::CreateCollectedEntry, &TBdoRestKeo::UpdateCollectedEntry, &TBdoRestKeo::DeleteCollectedEntry},
};

} // namespace

TBdoResponse TBdoApiKeoBF::CreateEntryInBdo(TBdoKeoElement &entry, const TDepartmentPtr &department)
{
    return SendBdoEntryRequest(*m_rest, kKeoEntryRequests, &TKeoEntryRequests::create, entry, department);
}

TBdoResponse TBdoApiKeoBF::UpdateEntryInBdo(const TBdoKeoElement &entry)
{
    return SendBdoEntryRequest(*m_rest, kKeoEntryRequests, &TKeoEntryRequests::update, entry);
}

TBdoResponse TBdoApiKeoBF::DeleteEntryInBdo(const TBdoKeoElement &entry)
{
    return SendBdoEntryRequest(*m_rest, kKeoEntryRequests, &TKeoEntryRequests::remove, entry);
}

// ================================================================ one entry

TActionResult TBdoApiKeoBF::SaveAndSendEntry(const TNewKeoElementPtr &entry, const TDepartmentPtr &department)
{
    const TBdoKeoElementPtr copy = entry->bdo_keo_element;
    if (!copy)
        return EntryTypeRefusal(entry->type);
    TBdoEntrySendSteps steps;
    steps.hasBdoId = !copy->bdo_id.isEmpty();
    steps.create = [&] { return CreateEntryInBdo(*copy, department); };
    steps.update = [&] { return UpdateEntryInBdo(*copy); };
    steps.find = [&] { return FindEntryOfUnansweredCreate(*entry); };
    steps.link = [&](const QString &bdoId) { copy->bdo_id = entry->bdo_ids = bdoId; };
    steps.storeBoth = [&] { StoreEntryWithCopy(entry); };
    steps.storeEntry = [&] { ServiceInstance<TKeoBF>()->StoreKeoElement(entry); };
    TActionResult result = SaveAndSendBdoEntry({entry->entry_status, entry->bdo_synchronized}, steps, {3, true});
    entry->bdo_ids = copy->bdo_id;
    return result;
}

TActionResult TBdoApiKeoBF::SendEntry(const TNewKeoElementPtr &entry)
{
    ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
    const QString cardBdoId = entry->keo ? entry->keo->bdo_id : QString();
    if (entry->bdo_keo_element && entry->bdo_keo_element->Id > 0) {
        TBdoKeoElement &copy = *entry->bdo_keo_element;
        ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(copy);
        copy.keo_id = cardBdoId;
        if (entry->type == 1)
            FillGeneratedCopy(copy, *entry);
    } else {
        const TBdoKeoElementPtr copy = CopyOfLocalEntry(*entry);
        if (!copy)
            return EntryTypeRefusal(entry->type);
        copy->keo_id = cardBdoId;
        entry->bdo_keo_element = copy;
    }
    return SaveAndSendEntry(entry);
}

TActionResult TBdoApiKeoBF::RemoveEntry(const TNewKeoElementPtr &entry)
{
    ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
    const TBdoKeoElementPtr copy = entry->bdo_keo_element;
    // BDO can only be asked about an entry it gave its id to.
    if (!copy || copy->Id <= 0)
        return {};
    ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*copy);
    if (copy->bdo_id.isEmpty())
        return {};
    // The update that finds out whether BDO still holds the entry sends
    // what the entry is, so that it changes nothing where BDO does.
    if (copy->element_type == 0)
        FillUnstoredGenerated(*copy, *entry);
    TBdoEntryRemoveSteps steps;
    steps.remove = [&] { return DeleteEntryInBdo(*copy); };
    steps.probe = [&] { return UpdateEntryInBdo(*copy); };
    steps.deleteLocally = [&] { ServiceInstance<TKeoBF>()->DeleteKeoElement(*entry); };
    steps.storeEntry = [&] { ServiceInstance<TKeoBF>()->StoreKeoElement(entry); };
    return RemoveBdoEntry({entry->entry_status, entry->bdo_synchronized}, steps);
}

// ================================================================ transfer cards on KEO cards

TKeoPtr TBdoApiKeoBF::FindKeoCardForKpo(const TBdoKpo &kpo)
{
    ReloadCachedList(clkKeoCards);
    const TKeoList &cards = CachedList<TKeo>(clkKeoCards);
    const auto first = [&](const std::function<bool(const TKeo &)> &test) -> TKeoPtr {
        for (const TKeoPtr &card : cards)
            if (IsOfWasteCode(*card, kpo.wastecode) && test(*card))
                return card;
        return nullptr;
    };
    // A card the user gave the KPO priority comes first.
    if (TKeoPtr card = first([](const TKeo &c) { return c.bdo_keo && c.bdo_keo->kpo_priority; }))
        return card;
    if (kpo.is_ex)
        if (TKeoPtr card = first([&](const TKeo &c) {
                return c.EffectiveIsEx() && c.EffectiveExDescription().trimmed() == kpo.ex_description.trimmed();
            }))
            return card;
    if (TKeoPtr card = first([](const TKeo &c) { return !c.EffectiveIsEx(); }))
        return card;
    return first([](const TKeo &) { return true; });
}

void TBdoApiKeoBF::PutKpoOnKeoLocally(const TBdoKpoPtr &kpo, const QString &additionalInfo)
{
    ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*kpo);
    if (kpo->role != 0 && kpo->role != 2)
        return;
    const TKeoPtr card = RequireKeoCard(FindKeoCardForKpo(*kpo), kpo->wastecode);
    const double correctedMass = kpo->corrected_mass;
    const QDateTime acceptedDate = kpo->accepted_date;
    ApplyPaperCardRules(*kpo);
    const TNewKeoElementPtr entry =
        TransferEntry(*kpo, card, 1, 1, additionalInfo, kpo->status == ksPaper ? besNotHandled : besToSend);
    entry->bdo_keo_element->kpo_id = kpo->bdo_id;
    entry->bdo_keo_element->bdo_kpo = kpo;
    try {
        StoreEntryWithCopy(entry, [&] {
            AddBdoRecordedMass(kpo->RecordedMass, entry->bdo_keo_element->mass);
            TBdoKpoDB().StoreBdoKpo(kpo);
        });
    } catch (...) {
        // The card as it was read: the paper rules are stored with the entry or not at all.
        kpo->corrected_mass = correctedMass;
        kpo->accepted_date = acceptedDate;
        throw;
    }
}

void TBdoApiKeoBF::PutKpokOnKeoLocally(const TBdoKpokPtr &kpok, const QString &additionalInfo)
{
    ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*kpok);
    if (kpok->role != 0 && kpok->role != 2)
        return;
    const TKeoPtr card = RequireKeoCard(KeoCardOfWasteCode(kpok->wastecode, false), kpok->wastecode);
    const double correctedMass = kpok->corrected_mass;
    const QDateTime acceptedDate = kpok->accepted_date;
    ApplyPaperCardRules(*kpok);
    const TNewKeoElementPtr entry =
        TransferEntry(*kpok, card, 5, 4, additionalInfo, kpok->status == ksPaper ? besNotHandled : besToSend);
    entry->bdo_keo_element->kpok_id = kpok->bdo_id;
    entry->bdo_keo_element->bdo_kpok = kpok;
    try {
        StoreEntryWithCopy(entry, [&] {
            AddBdoRecordedMass(kpok->RecordedMass, entry->bdo_keo_element->mass);
            TBdoKpokDB().StoreBdoKpok(kpok);
        });
    } catch (...) {
        // The card as it was read: the paper rules are stored with the entry or not at all.
        kpok->corrected_mass = correctedMass;
        kpok->accepted_date = acceptedDate;
        throw;
    }
}

namespace {

// The sending variants: the entry and its BDO copy stored with the
// transfer card's recorded mass, then created in BDO once; the outcome
// goes into the entry's state (no text is returned).
template <typename Card>
void StoreAndCreateTransferEntry(TBdoApiKeoBF &facade, const TNewKeoElementPtr &entry, Card &transfer,
                                 const std::function<void()> &storeTransfer)
{
    StoreEntryWithCopy(entry, [&] {
        AddBdoRecordedMass(transfer.RecordedMass, entry->bdo_keo_element->mass);
        storeTransfer();
    });
    TBdoKeoElement &copy = *entry->bdo_keo_element;
    // The copy is of the card's role: forwarded by the sender, collected by the receiver.
    const TBdoResponse response = facade.CreateEntryInBdo(copy);
    ApplyBdoCreateOutcome(response, {entry->entry_status, entry->bdo_synchronized});
    if (response.Status == bsDone) {
        entry->bdo_ids = copy.bdo_id;
        StoreEntryWithCopy(entry);
    } else {
        ServiceInstance<TKeoBF>()->StoreKeoElement(entry);
    }
}

} // namespace

void TBdoApiKeoBF::PutKpoOnKeoAndSend(const TBdoKpoPtr &kpo, const QString &additionalInfo,
                                      const QString &installationName)
{
    if (BdoAuthBFInstance().GetContextToken().isEmpty())
        return;
    ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*kpo);
    if (kpo->role != 0 && kpo->role != 2)
        return;
    const TKeoPtr card = RequireKeoCard(FindKeoCardForKpo(*kpo), kpo->wastecode);
    const TNewKeoElementPtr entry = TransferEntry(*kpo, card, 1, 1, additionalInfo, besToSend);
    TBdoKeoElement &copy = *entry->bdo_keo_element;
    copy.plant = installationName;
    copy.kpo_id = kpo->bdo_id;
    copy.bdo_kpo = kpo;
    StoreAndCreateTransferEntry(*this, entry, *kpo, [&] { TBdoKpoDB().StoreBdoKpo(kpo); });
}

void TBdoApiKeoBF::PutKpokOnKeoAndSend(const TBdoKpokPtr &kpok, const QString &additionalInfo,
                                       const QString &installationName)
{
    if (BdoAuthBFInstance().GetContextToken().isEmpty())
        return;
    ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*kpok);
    if (kpok->role != 0 && kpok->role != 2)
        return;
    const TKeoPtr card = RequireKeoCard(KeoCardOfWasteCode(kpok->wastecode, true), kpok->wastecode);
    const TNewKeoElementPtr entry = TransferEntry(*kpok, card, 5, 4, additionalInfo, besToSend);
    TBdoKeoElement &copy = *entry->bdo_keo_element;
    copy.plant = installationName;
    copy.kpok_id = kpok->bdo_id;
    copy.bdo_kpok = kpok;
    StoreAndCreateTransferEntry(*this, entry, *kpok, [&] { TBdoKpokDB().StoreBdoKpok(kpok); });
}

namespace {

// The generated entry of a KPO card's waste with its BDO copy: produced
// types 1, 3 and 5 in the installation, the others outside it; 2 and 5 from
// services, where the card says the waste arose.
TNewKeoElementPtr ProducedEntry(const TBdoKpo &kpo, const TKeoPtr &card, int producedType, double mass,
                                const TPlantPtr &installation)
{
    TBdoKeoElementPtr copy = NewBdoCopy(0);
    copy->keo_id = card->bdo_id;
    if (producedType == 1 || producedType == 3 || producedType == 5) {
        copy->mass_in = mass;
        if (installation)
            copy->plant = installation->name.text();
    } else {
        copy->mass_out = mass;
    }
    copy->card_number = kpo.number.text();
    if (producedType == 2 || producedType == 5) {
        copy->waste_from_services = true;
        copy->commune = kpo.commune;
        copy->poviat = kpo.poviat;
        copy->voivodship = kpo.voivodship;
    }
    copy->date = kpo.transport_date.date();

    auto entry = std::make_shared<TNewKeoElement>();
    entry->keo = card;
    entry->type = 1;
    entry->produced_type = producedType;
    entry->plant = installation;
    entry->produced_mass = copy->mass_in + copy->mass_out;
    entry->bdo_synchronized = false;
    entry->entry_status = besToSend;
    entry->date = BdoEntryDay(copy->date);
    entry->pgo_commune = kpo.commune;
    entry->pgo_poviat = kpo.poviat;
    entry->pgo_voivodship = kpo.voivodship;
    entry->bdo_keo_element = copy;
    return entry;
}

} // namespace

void TBdoApiKeoBF::PutProducedKpoOnKeoAndSend(const TBdoKpoList &kpos, int producedType, double factor,
                                              const TPlantPtr &installation)
{
    if (BdoAuthBFInstance().GetContextToken().isEmpty())
        return;
    for (const TBdoKpoPtr &kpo : kpos) {
        ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*kpo);
        const TKeoPtr card = RequireKeoCard(FindKeoCardForKpo(*kpo), kpo->wastecode);
        const double mass = RoundHalfEven(4, kpo->EffectiveMass() * factor);
        const TNewKeoElementPtr entry = ProducedEntry(*kpo, card, producedType, mass, installation);
        entry->plant_name = entry->bdo_keo_element->plant.text();
        entry->bdo_keo_element->bdo_kpo = kpo;
        SaveAndSendEntry(entry);
    }
}

void TBdoApiKeoBF::PutProducedKpoOnKeoLocally(const TBdoKpoList &kpos, int producedType, const TPlantPtr &installation)
{
    for (const TBdoKpoPtr &kpo : kpos) {
        ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*kpo);
        const TKeoPtr card = RequireKeoCard(KeoCardOfWasteCode(kpo->wastecode, true), kpo->wastecode);
        const TNewKeoElementPtr entry = ProducedEntry(*kpo, card, producedType, kpo->EffectiveMass(), installation);
        entry->bdo_keo_element->bdo_kpo = kpo;
        StoreEntryWithCopy(entry);
    }
}

// ================================================================ clean-up

namespace {

TNewKeoElementList EntriesOfKpo(const TBdoKpo &kpo, int role)
{
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    if (role == 0)
        return keo.FindTransferEntriesOfKpo(kpo.bdo_id);
    if (role == 2)
        return keo.FindCollectedEntriesOfKpo(kpo.bdo_id);
    return {};
}

} // namespace

void TBdoApiKeoBF::DeleteLocalKpoEntries(const TBdoKpoList &kpos, int role)
{
    for (const TBdoKpoPtr &kpo : kpos) {
        TNewKeoElementList unsent;
        for (const TNewKeoElementPtr &entry : EntriesOfKpo(*kpo, role))
            if (entry->entry_status == besToSend)
                unsent.push_back(entry);
        DeleteKeoEntriesLocally(unsent);
    }
}

void TBdoApiKeoBF::DeleteDuplicatedKpoEntries(const TBdoKpoList &kpos, int role)
{
    for (const TBdoKpoPtr &kpo : kpos) {
        const TNewKeoElementList entries = EntriesOfKpo(*kpo, role);
        // The first entry made from the card (the lowest id) stays.
        for (size_t at = 1; at < entries.size(); ++at) {
            const TNewKeoElementPtr &entry = entries[at];
            if (RemovedOnlyLocally(*entry)) {
                DeleteKeoEntriesLocally({entry});
            } else if (entry->bdo_keo_element) {
                RemoveEntry(entry);
            } else if (entry->bdo_keok_element) {
                if (RemoveKeokEntry)
                    RemoveKeokEntry(entry);
                else
                    AppendBdoLogLine(QStringLiteral("KEOK ENTRY NOT REMOVED %1: no KEOK service").arg(entry->Id));
            }
        }
    }
}

void TBdoApiKeoBF::DeleteDuplicatedGeneratedEntries(const TBdoKpoList &kpos)
{
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    for (const TBdoKpoPtr &kpo : kpos) {
        const TNewKeoElementList entries = keo.FindGeneratedEntriesOfKpoRow(*kpo);
        for (size_t at = 1; at < entries.size(); ++at) {
            const TNewKeoElementPtr &entry = entries[at];
            keo.LoadKeoElement(*entry);
            if (RemovedOnlyLocally(*entry))
                DeleteKeoEntriesLocally({entry});
            else
                RemoveEntry(entry);
        }
    }
}
