// The entry side of the KEOK facade: one entry saved and sent to BDO or
// removed from it, KPOK cards recorded on the KEOK card of their waste code
// and commune, and the clean-up of the entries made from KPOK cards. An
// entry's state moves by the rules of BdoEntryStateUnit; its BDO copy is
// always stored first, then the entry, in one write.

#include "BdoApiKeokBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoApiKeoBFUnit.h"
#include "BdoCardActions.h"
#include "BdoEntryRequests.h"
#include "BdoEntryStateUnit.h"
#include "BdoKeoEntrySteps.h"
#include "BdoKeokBFUnit.h"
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

// The BDO copy, then the entry, then what the caller adds, in one write: a
// failure leaves none of them.
void StoreKeokEntryWithCopy(const TNewKeoElementPtr &entry, const std::function<void()> &more = {})
{
    RunInWriteTransaction([&] {
        if (entry->bdo_keok_element)
            TBdoKeokDB().StoreBdoKeokElement(entry->bdo_keok_element);
        KeoDBInstance()->StoreKeoElement(entry);
        if (more)
            more();
    });
}

// A KPOK card's entry on a KEOK card, with its BDO copy, in state 1: by the
// card's role and mode (a carrier's card makes none).
TNewKeoElementPtr KpokEntry(const TBdoKpok &kpok, const TKeoPtr &card, double mass)
{
    auto copy = std::make_shared<TBdoKeokElement>();
    // No process until one is named (0 would read as recovery).
    copy->processing_type = -1;
    copy->keok_id = card->bdo_id;
    copy->kpok_id = kpok.bdo_id;
    copy->card_number = kpok.number.text();
    copy->mass = mass;
    copy->date = kpok.accepted_date.date();

    auto entry = std::make_shared<TNewKeoElement>();
    if (kpok.role == 2) {
        copy->element_type = 3;
        copy->collected_type = 1; // BASED_ON_KPOK_CARD
        entry->type = 9;
        entry->received_mass = mass;
    } else if (kpok.mode == 0) {
        // The receive card of waste collected from property owners.
        copy->element_type = 0;
        entry->type = 10;
        entry->community_mass = mass;
    } else {
        copy->element_type = 1;
        // Read back so from BDO: the downloaded entry pairs with this one.
        copy->given_type = 1;
        entry->type = 7;
        entry->given_mass = mass;
    }
    entry->keo = card;
    entry->bdo_card_number = kpok.number.text();
    entry->bdo_synchronized = false;
    entry->entry_status = besToSend;
    entry->date = BdoEntryDay(copy->date);
    entry->bdo_keok_element = copy;
    return entry;
}

// The line of a KPOK card no KEOK card matches.
QString NoKeokCardLine(const TBdoKpok &kpok)
{
    return QStringLiteral("Nie znaleziono KEOK o kodzie odpadu ") +
           (kpok.wastecode ? kpok.wastecode->code.text() : QString()) + QStringLiteral(" dla gminy ") +
           (kpok.commune ? kpok.commune->GetDisplayName() : QString());
}

} // namespace

TNewKeoElementList TBdoApiKeokBF::EntriesOfKpok(const TBdoKpok &kpok, int role, int mode)
{
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    if (role == 0 && mode == 0)
        return keo.FindGeneratedEntriesOfKpok(kpok.bdo_id);
    if (role == 0 && mode == 1)
        return keo.FindTransferEntriesOfKpok(kpok.bdo_id);
    if (role == 2)
        return keo.FindCollectedEntriesOfKpok(kpok.bdo_id);
    return {};
}

// ================================================================ requests

namespace {

// By element type: collected from property owners, transferred, processed, received.
using TKeokEntryRequests = TBdoEntryRequests<TBdoRestKeok, TBdoKeokElement>;
const TKeokEntryRequests kKeokEntryRequests[] = {
    {&TBdoRestKeok::CreateOwnerCollectedEntry, &TBdoRestKeok::UpdateOwnerCollectedEntry,
     &TBdoRestKeok::DeleteOwnerCollectedEntry},
    {&TBdoRestKeok::CreateTransferredEntry, &TBdoRestKeok::UpdateTransferredEntry,
     &TBdoRestKeok::DeleteTransferredEntry},
    {&TBdoRestKeok::CreateProcessedEntry, &TBdoRestKeok::UpdateProcessedEntry, &TBdoRestKeok::DeleteProcessedEntry},
    {&TBdoRestKeok::CreateReceivedEntry, &TBdoRestKeok::UpdateReceivedEntry, &TBdoRestKeok::DeleteReceivedEntry},
};

} // namespace

TBdoResponse TBdoApiKeokBF::CreateEntryInBdo(TBdoKeokElement &entry)
{
    return SendBdoEntryRequest(*m_rest, kKeokEntryRequests, &TKeokEntryRequests::create, entry);
}

TBdoResponse TBdoApiKeokBF::UpdateEntryInBdo(const TBdoKeokElement &entry)
{
    return SendBdoEntryRequest(*m_rest, kKeokEntryRequests, &TKeokEntryRequests::update, entry);
}

TBdoResponse TBdoApiKeokBF::DeleteEntryInBdo(const TBdoKeokElement &entry)
{
    return SendBdoEntryRequest(*m_rest, kKeokEntryRequests, &TKeokEntryRequests::remove, entry);
}

// ================================================================ one entry

TActionResult TBdoApiKeokBF::SaveAndSendEntry(const TNewKeoElementPtr &entry)
{
    const TBdoKeokElementPtr copy = entry->bdo_keok_element;
    if (!copy) {
        TActionResult refused;
        refused.Message = QStringLiteral("Błąd tworzenia wpisu (") + QString::number(entry->type) + QLatin1Char(')');
        return refused;
    }
    TBdoEntrySendSteps steps;
    steps.hasBdoId = !copy->bdo_id.isEmpty();
    steps.create = [&] { return CreateEntryInBdo(*copy); };
    steps.update = [&] { return UpdateEntryInBdo(*copy); };
    steps.find = [&] { return FindEntryOfUnansweredCreate(*entry); };
    steps.link = [&](const QString &bdoId) { copy->bdo_id = entry->bdo_ids = bdoId; };
    steps.storeBoth = [&] { StoreKeokEntryWithCopy(entry); };
    steps.storeEntry = [&] { ServiceInstance<TKeoBF>()->StoreKeoElement(entry); };
    // Sent once each; the entry's state tells what failed.
    TActionResult result = SaveAndSendBdoEntry({entry->entry_status, entry->bdo_synchronized}, steps, {0, false});
    entry->bdo_ids = copy->bdo_id;
    return result;
}

TActionResult TBdoApiKeokBF::SendCardEntries(const TKeo &card)
{
    if (BdoAuthBFInstance().GetContextToken().isEmpty()) {
        TActionResult failed;
        failed.Message = QStringLiteral("Brak dostępu do BDO dla KEOK ") + card.EffectiveNumber();
        return failed;
    }
    TBdoCardEntrySend<TNewKeoElementPtr> kind;
    kind.Card = QStringLiteral("KEOK ") + card.EffectiveNumber();
    // Changed while in BDO (8, or a refused update 4): sent as an update; a
    // create left unanswered (10) is looked for in BDO first.
    kind.Sendable = [](int state) {
        return state == besNotHandled || state == besToSend || state == besAddError || state == besAddUnknown ||
               state == besToUpdate || state == besUpdateError;
    };
    kind.Ready = [&card](const TNewKeoElementPtr &entry) {
        ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
        const TBdoKeokElementPtr record = entry->bdo_keok_element;
        if (!record || record->Id <= 0)
            return false;
        ServiceInstance<TBdoKeokBF>()->LoadBdoKeokElement(*record);
        const bool sendable = record->element_type == 1 || record->element_type == 0 ||
                              (record->element_type == 3 && record->collected_type != 2);
        if (sendable)
            record->keok_id = card.bdo_id;
        return sendable;
    };
    // A record BDO gave its id to is updated, never created a second time.
    kind.Send = [this](const TNewKeoElementPtr &entry) { return SaveAndSendEntry(entry); };
    return SendBdoCardEntries(ServiceInstance<TKeoBF>()->ListCardEntries(card), kind);
}

TActionResult TBdoApiKeokBF::RemoveEntry(const TNewKeoElementPtr &entry)
{
    ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
    const TBdoKeokElementPtr copy = entry->bdo_keok_element;
    // BDO can only be asked about an entry it gave its id to.
    if (!copy || copy->Id <= 0)
        return {};
    ServiceInstance<TBdoKeokBF>()->LoadBdoKeokElement(*copy);
    if (copy->bdo_id.isEmpty())
        return {};
    TBdoEntryRemoveSteps steps;
    steps.remove = [&] { return DeleteEntryInBdo(*copy); };
    steps.probe = [&] { return UpdateEntryInBdo(*copy); };
    steps.deleteLocally = [&] { ServiceInstance<TKeoBF>()->DeleteKeoElement(*entry); };
    steps.storeEntry = [&] { ServiceInstance<TKeoBF>()->StoreKeoElement(entry); };
    return RemoveBdoEntry({entry->entry_status, entry->bdo_synchronized}, steps);
}

// ================================================================ KPOK cards on KEOK cards

TKeoPtr TBdoApiKeokBF::FindKeokCardForKpok(const TBdoKpok &kpok)
{
    ReloadCachedList(clkCommunalKeoCards2);
    TKeoPtr found;
    if (!kpok.wastecode || !kpok.commune)
        return found;
    for (const TKeoPtr &card : CachedList<TKeo>(clkCommunalKeoCards2))
        if (IdOf(card->wastecode) == kpok.wastecode->Id && IdOf(card->commune) == kpok.commune->Id)
            found = card;
    return found;
}

namespace {

// What a put of KPOK cards does with one card: on the card found, with the mass.
struct TKpokPut
{
    TBdoKpokPtr kpok;
    TKeoPtr card;
    double mass = 0;
};

// Each KPOK card read again and given its KEOK card and mass; a carrier's
// card is skipped, one without a card named in `missing`.
std::vector<TKpokPut> PlaceKpoks(const TBdoKpokList &kpoks, const std::function<TKeoPtr(const TBdoKpok &)> &cardOf,
                                 bool correctedMass, QStringList &missing)
{
    std::vector<TKpokPut> puts;
    for (const TBdoKpokPtr &kpok : kpoks) {
        ServiceInstance<TBdoKpokBF>()->LoadBdoKpok(*kpok);
        if (kpok->role != 0 && kpok->role != 2)
            continue;
        TKeoPtr card = cardOf(*kpok);
        if (!card) {
            missing << NoKeokCardLine(*kpok);
            continue;
        }
        puts.push_back({kpok, card, correctedMass ? kpok->corrected_mass : kpok->EffectiveMass()});
    }
    return puts;
}

// The entry, its copy and the card's recorded mass in one write.
TNewKeoElementPtr StoreKpokPut(const TKpokPut &put, const QString &additionalInfo, const QString &installationName)
{
    const TNewKeoElementPtr entry = KpokEntry(*put.kpok, put.card, put.mass);
    TBdoKeokElement &copy = *entry->bdo_keok_element;
    copy.additional_info = additionalInfo;
    copy.plant = installationName;
    copy.bdo_kpok = put.kpok;
    StoreKeokEntryWithCopy(entry, [&] {
        AddBdoRecordedMass(put.kpok->RecordedMass, put.mass);
        TBdoKpokDB().StoreBdoKpok(put.kpok);
    });
    return entry;
}

void ReportMissingKeokCards(const QStringList &missing)
{
    if (!missing.isEmpty())
        throw EAppError(missing.join(QLatin1Char('\n')));
}

} // namespace

void TBdoApiKeokBF::PutKpoksOnKeokLocally(const TBdoKpokList &kpoks)
{
    QStringList missing;
    for (const TKpokPut &put : PlaceKpoks(
             kpoks, [this](const TBdoKpok &kpok) { return FindKeokCardForKpok(kpok); }, false, missing))
        StoreKpokPut(put, {}, {});
    ReportMissingKeokCards(missing);
}

void TBdoApiKeokBF::PutKpoksOnKeokAndSend(const TBdoKpokList &kpoks, const QString &additionalInfo,
                                          const QString &installationName)
{
    if (BdoAuthBFInstance().GetContextToken().isEmpty())
        return;
    QStringList missing;
    for (const TKpokPut &put : PlaceKpoks(
             kpoks, [this](const TBdoKpok &kpok) { return FindKeokCardForKpok(kpok); }, false, missing)) {
        const TNewKeoElementPtr entry = StoreKpokPut(put, additionalInfo, installationName);
        // Sent once: a lost reply must not make a second entry in BDO.
        TBdoKeokElement &copy = *entry->bdo_keok_element;
        const TBdoResponse response = CreateEntryInBdo(copy);
        ApplyBdoCreateOutcome(response, {entry->entry_status, entry->bdo_synchronized});
        if (response.Status == bsDone) {
            entry->bdo_ids = copy.bdo_id;
            StoreKeokEntryWithCopy(entry);
        } else {
            ServiceInstance<TKeoBF>()->StoreKeoElement(entry);
        }
    }
    ReportMissingKeokCards(missing);
}

void TBdoApiKeokBF::PutKpoksOnChosenKeokLocally(const TBdoKpokList &kpoks, const TKeoPtr &card)
{
    QStringList missing;
    for (const TKpokPut &put : PlaceKpoks(
             kpoks, [&card](const TBdoKpok &) { return card; }, true, missing))
        StoreKpokPut(put, {}, {});
    ReportMissingKeokCards(missing);
}

// ================================================================ clean-up

void TBdoApiKeokBF::DeleteLocalKpokEntries(const TBdoKpokList &kpoks, int role, int mode)
{
    for (const TBdoKpokPtr &kpok : kpoks) {
        TNewKeoElementList unsent;
        for (const TNewKeoElementPtr &entry : EntriesOfKpok(*kpok, role, mode))
            if (entry->entry_status == besNotHandled || entry->entry_status == besToSend)
                unsent.push_back(entry);
        DeleteKeoEntriesLocally(unsent);
    }
}

void TBdoApiKeokBF::DeleteDuplicatedKpokEntries(const TBdoKpokList &kpoks, int role, int mode)
{
    for (const TBdoKpokPtr &kpok : kpoks) {
        const TNewKeoElementList entries = EntriesOfKpok(*kpok, role, mode);
        // The first entry made from the card (the lowest id) stays.
        for (size_t at = 1; at < entries.size(); ++at) {
            const TNewKeoElementPtr &entry = entries[at];
            if (RemovedOnlyLocally(*entry))
                DeleteKeoEntriesLocally({entry});
            else if (entry->bdo_keok_element)
                RemoveEntry(entry);
            else if (entry->bdo_keo_element)
                BdoApiKeoBFInstance().RemoveEntry(entry);
        }
    }
}
