// The entry side of the KEZSEiE facade: one equipment or waste entry saved
// and sent to BDO or removed from it, and the parts of a KPO card recorded on
// the KEZSEiE card of its waste code. An entry's state moves by the rules of
// BdoEntryStateUnit; its BDO copy is always stored first, then the entry, in
// one write.

#include "BdoApiKezBFUnit.h"

#include "BdoCardActions.h"
#include "BdoEntryRequests.h"
#include "BdoEntryStateUnit.h"
#include "BdoKeoEntrySteps.h"
#include "BdoKezBFUnit.h"
#include "BdoKpoBFUnit.h"
#include "BdoRestKezUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "KezBFUnit.h"
#include "KezDBUnit.h"
#include "ServicesDao.h"

namespace {

// The element types the requests serve.
bool KnownEquipmentKind(int elementType)
{
    return elementType >= 0 && elementType <= 4;
}

bool KnownWasteKind(int elementType)
{
    return elementType == 0 || elementType == 1;
}

TActionResult RefusedKezEntry(const TBdoResponse &refusal)
{
    TActionResult result;
    result.Message = refusal.Message;
    return result;
}

// An entry the editor gave no BDO copy.
TActionResult KezEntryWithoutCopy(int type)
{
    TActionResult result;
    result.Message = QStringLiteral("Błąd tworzenia wpisu (") + QString::number(type) + QLatin1Char(')');
    return result;
}

} // namespace

// ================================================================ requests

namespace {

// By element type: collected, then handed over, used, recycled, recycled in parts.
using TKezEquipmentRequests = TBdoEntryRequests<TBdoRestKez, TBdoKezZseieElement>;
constexpr TKezEquipmentRequests kKezManagementRequests = {
    &TBdoRestKez::CreateManagementEntry, &TBdoRestKez::UpdateManagementEntry, &TBdoRestKez::DeleteManagementEntry};
const TKezEquipmentRequests kKezEquipmentRequests[] = {
    {&TBdoRestKez::CreateCollectingEntry, &TBdoRestKez::UpdateCollectingEntry, &TBdoRestKez::DeleteCollectingEntry},
    kKezManagementRequests,
    kKezManagementRequests,
    kKezManagementRequests,
    kKezManagementRequests,
};
// By element type: generated, handed over.
using TKezWasteRequests = TBdoEntryRequests<TBdoRestKez, TBdoKezManagedElement>;
const TKezWasteRequests kKezWasteRequests[] = {
    {&TBdoRestKez::CreateWasteGenerationEntry, &TBdoRestKez::UpdateWasteGenerationEntry,
     &TBdoRestKez::DeleteWasteGenerationEntry},
    {&TBdoRestKez::CreateHandedOverEntry, &TBdoRestKez::UpdateHandedOverEntry, &TBdoRestKez::DeleteHandedOverEntry},
};

} // namespace

TBdoResponse TBdoApiKezBF::CreateEquipmentEntryInBdo(TBdoKezZseieElement &entry)
{
    return SendBdoEntryRequest(*m_rest, kKezEquipmentRequests, &TKezEquipmentRequests::create, entry);
}

TBdoResponse TBdoApiKezBF::UpdateEquipmentEntryInBdo(const TBdoKezZseieElement &entry)
{
    return SendBdoEntryRequest(*m_rest, kKezEquipmentRequests, &TKezEquipmentRequests::update, entry);
}

TBdoResponse TBdoApiKezBF::DeleteEquipmentEntryInBdo(const TBdoKezZseieElement &entry)
{
    return SendBdoEntryRequest(*m_rest, kKezEquipmentRequests, &TKezEquipmentRequests::remove, entry);
}

TBdoResponse TBdoApiKezBF::CreateWasteEntryInBdo(TBdoKezManagedElement &entry)
{
    return SendBdoEntryRequest(*m_rest, kKezWasteRequests, &TKezWasteRequests::create, entry);
}

TBdoResponse TBdoApiKezBF::UpdateWasteEntryInBdo(const TBdoKezManagedElement &entry)
{
    return SendBdoEntryRequest(*m_rest, kKezWasteRequests, &TKezWasteRequests::update, entry);
}

TBdoResponse TBdoApiKezBF::DeleteWasteEntryInBdo(const TBdoKezManagedElement &entry)
{
    return SendBdoEntryRequest(*m_rest, kKezWasteRequests, &TKezWasteRequests::remove, entry);
}

// ================================================================ one entry

// No request is sent again, not even after a time-out; a failure carries
// BDO's text, which the editors show after their own words.

TActionResult TBdoApiKezBF::SaveAndSendEquipmentEntry(const TNewKezZseieElementPtr &entry)
{
    const TBdoKezZseieElementPtr copy = entry->bdo_kez_zseie_element;
    if (!copy)
        return KezEntryWithoutCopy(entry->type);
    if (!KnownEquipmentKind(copy->element_type))
        return RefusedKezEntry(BdoUnknownEntryKind(copy->element_type));
    TBdoEntrySendSteps steps;
    steps.hasBdoId = !copy->bdo_id.isEmpty();
    steps.create = [&] { return CreateEquipmentEntryInBdo(*copy); };
    steps.update = [&] { return UpdateEquipmentEntryInBdo(*copy); };
    steps.find = [&] { return FindEquipmentEntryOfUnansweredCreate(*entry); };
    steps.link = [&](const QString &bdoId) { copy->bdo_id = entry->bdo_id_ke = bdoId; };
    steps.storeBoth = [&] {
        RunInWriteTransaction([&] {
            TBdoKezDB().StoreBdoKezZseieElement(copy);
            TKezDB().StoreCollectedEntry(entry);
        });
    };
    steps.storeEntry = [&] { ServiceInstance<TKezBF>()->StoreCollectedEntry(entry); };
    TActionResult result = SaveAndSendBdoEntry({entry->entry_status, entry->bdo_synchronized}, steps, {0, true});
    entry->bdo_id_ke = copy->bdo_id;
    return result;
}

TActionResult TBdoApiKezBF::SaveAndSendWasteEntry(const TNewKezManagedElementPtr &entry)
{
    const TBdoKezManagedElementPtr copy = entry->bdo_kez_managed_element;
    if (!copy)
        return KezEntryWithoutCopy(entry->type);
    if (!KnownWasteKind(copy->element_type))
        return RefusedKezEntry(BdoUnknownEntryKind(copy->element_type));
    TBdoEntrySendSteps steps;
    steps.hasBdoId = !copy->bdo_id.isEmpty();
    steps.create = [&] { return CreateWasteEntryInBdo(*copy); };
    steps.update = [&] { return UpdateWasteEntryInBdo(*copy); };
    steps.find = [&] { return FindWasteEntryOfUnansweredCreate(*entry); };
    steps.link = [&](const QString &bdoId) { copy->bdo_id = entry->bdo_id_ke = bdoId; };
    steps.storeBoth = [&] {
        RunInWriteTransaction([&] {
            TBdoKezDB().StoreBdoKezManagedElement(copy);
            TKezDB().StoreManagedEntry(entry);
        });
    };
    steps.storeEntry = [&] { ServiceInstance<TKezBF>()->StoreManagedEntry(entry); };
    TActionResult result = SaveAndSendBdoEntry({entry->entry_status, entry->bdo_synchronized}, steps, {0, true});
    entry->bdo_id_ke = copy->bdo_id;
    return result;
}

TActionResult TBdoApiKezBF::RemoveEquipmentEntry(const TNewKezZseieElementPtr &entry)
{
    ServiceInstance<TKezBF>()->LoadCollectedEntry(*entry);
    const TBdoKezZseieElementPtr copy = entry->bdo_kez_zseie_element;
    // BDO can only be asked about an entry it gave its id to.
    if (!copy || copy->Id <= 0)
        return {};
    ServiceInstance<TBdoKezBF>()->LoadBdoKezZseieElement(*copy);
    if (copy->bdo_id.isEmpty() || !KnownEquipmentKind(copy->element_type))
        return {};
    TBdoEntryRemoveSteps steps;
    steps.remove = [&] { return DeleteEquipmentEntryInBdo(*copy); };
    steps.probe = [&] { return UpdateEquipmentEntryInBdo(*copy); };
    steps.deleteLocally = [&] { ServiceInstance<TKezBF>()->DeleteCollectedEntry(*entry); };
    steps.storeEntry = [&] { ServiceInstance<TKezBF>()->StoreCollectedEntry(entry); };
    return RemoveBdoEntry({entry->entry_status, entry->bdo_synchronized}, steps);
}

TActionResult TBdoApiKezBF::RemoveWasteEntry(const TNewKezManagedElementPtr &entry)
{
    ServiceInstance<TKezBF>()->LoadManagedEntry(*entry);
    const TBdoKezManagedElementPtr copy = entry->bdo_kez_managed_element;
    if (!copy || copy->Id <= 0)
        return {};
    ServiceInstance<TBdoKezBF>()->LoadBdoKezManagedElement(*copy);
    if (copy->bdo_id.isEmpty() || !KnownWasteKind(copy->element_type))
        return {};
    // A failed delete is probed as the equipment's: only "not found" proves
    // the entry gone from BDO.
    TBdoEntryRemoveSteps steps;
    steps.remove = [&] { return DeleteWasteEntryInBdo(*copy); };
    steps.probe = [&] { return UpdateWasteEntryInBdo(*copy); };
    steps.deleteLocally = [&] { ServiceInstance<TKezBF>()->DeleteManagedEntry(*entry); };
    steps.storeEntry = [&] { ServiceInstance<TKezBF>()->StoreManagedEntry(entry); };
    return RemoveBdoEntry({entry->entry_status, entry->bdo_synchronized}, steps);
}

// ================================================================ KPO parts

TKezseiePtr TBdoApiKezBF::FindKezCardForKpo(const TBdoKpo &kpo)
{
    ReloadCachedList(clkKezseieCards);
    for (const TKezseiePtr &card : CachedList<TKezseie>(clkKezseieCards))
        if (kpo.wastecode && IdOf(card->wastecode) == kpo.wastecode->Id)
            return card;
    return nullptr;
}

void TBdoApiKezBF::AddKpoPartsToKez(const TBdoKpoPtr &kpo, bool byParts)
{
    ServiceInstance<TBdoKpoBF>()->LoadBdoKpo(*kpo);
    // Recorded only on the screen's choice; a carrier's card records nothing.
    if (!byParts || (kpo->role != 0 && kpo->role != 2))
        return;
    const TKezseiePtr card = FindKezCardForKpo(*kpo);
    if (!card)
        throw EAppError(QStringLiteral("Nie znaleziono KEZSEiE o kodzie odpadu ") +
                        (kpo->wastecode ? kpo->wastecode->code.text() : QString()));
    // The download pairs BDO's entries of the card by its BDO id.
    const QString part = kpo->bdo_id.isEmpty() ? QString::number(kpo->Id) : kpo->bdo_id.left(40);
    for (const TBdoKpoPartPtr &kpoPart : ServiceInstance<TBdoKpoBF>()->ListKpoParts(kpo)) {
        auto entry = std::make_shared<TKezseieElement>();
        entry->kezseie = card;
        entry->zseie_type = 1;
        entry->date = kpo->confirmation_date;
        entry->mass = kpoPart->mass;
        entry->type = kpo->role == 0 ? 3 : 2;
        entry->part = part;
        auto line = std::make_shared<TZseieElement>();
        line->zseie = kpoPart->zseie;
        line->mass = kpoPart->mass;
        entry->zseie_elements.push_back(line);
        RunInWriteTransaction([&] {
            ConnectedDao().SaveKezseieCollected(entry);
            // Listed by the BDO screens and the download under the part's group.
            TKezDB().SetCollectedEntryGroup(entry->Id, kpoPart->zseie);
            AddBdoRecordedMass(kpo->RecordedMass, kpoPart->mass);
        });
    }
}
