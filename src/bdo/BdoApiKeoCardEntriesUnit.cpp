// What the KEO card screens do with many entries of a card at once: the
// card's entries sent, an entry BDO lost created anew, the installation name
// set in BDO, and the card's data taken back out of BDO.

#include "BdoApiKeoBFUnit.h"

#include "BdoApiAuthBFUnit.h"
#include "BdoEntryStateUnit.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoDBUnit.h"
#include "BeansBdo.h"
#include "BeansRegisters.h"
#include "BusinessServices.h"
#include "DataUtils.h"
#include "KeoBFUnit.h"
#include "KeoDBUnit.h"

namespace {

// A card's send gives up after this many refused entries.
constexpr int kCardSendFailureLimit = 16;

QString EntryDayText(const TNewKeoElement &entry)
{
    return entry.date.date().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TActionResult TBdoApiKeoBF::SendCardEntries(const TKeo &card)
{
    TBdoCardEntrySend<TNewKeoElementPtr> kind;
    kind.Card = QStringLiteral("KEO ") + card.EffectiveNumber();
    kind.Sendable = BdoEntrySendable;
    kind.Send = [this](const TNewKeoElementPtr &entry) { return SendEntry(entry); };
    kind.FailureLimit = kCardSendFailureLimit;
    return SendBdoCardEntries(ServiceInstance<TKeoBF>()->ListCardEntries(card), kind);
}

TActionResult TBdoApiKeoBF::ResendEntryDeletedInBdo(const TNewKeoElementPtr &entry)
{
    ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
    if (entry->bdo_keo_element && entry->bdo_keo_element->Id > 0)
        ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*entry->bdo_keo_element);
    entry->bdo_synchronized = false;
    entry->entry_status = besToSend;
    // Without its id the copy is created anew (an entry without a copy is refused).
    if (entry->bdo_keo_element)
        entry->bdo_keo_element->bdo_id.clear();
    return SaveAndSendEntry(entry);
}

TActionResult TBdoApiKeoBF::SetEntryInstallationInBdo(const TNewKeoElementPtr &entry, const TKeo &card,
                                                      const QString &installationName)
{
    ServiceInstance<TKeoBF>()->LoadKeoElement(*entry);
    const TBdoKeoElementPtr copy = entry->bdo_keo_element;
    if (!copy || copy->Id <= 0)
        return {};
    ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*copy);
    if (entry->type == 1) {
        // What a generated entry's copy does not store.
        copy->waste_from_services = entry->produced_type == 2 || entry->produced_type == 5;
        copy->commune = entry->pgo_commune;
        copy->poviat = entry->pgo_poviat;
        copy->voivodship = entry->pgo_voivodship;
    }
    copy->keo_id = card.bdo_id;
    entry->plant_name = installationName;
    copy->plant = installationName;
    return SaveAndSendEntry(entry);
}

TActionResult TBdoApiKeoBF::RemoveCardDataFromBdo(const TKeoPtr &card)
{
    TActionResult result;
    if (BdoAuthBFInstance().GetContextToken().isEmpty())
        return result;
    TKeoBF &keo = *ServiceInstance<TKeoBF>();
    QStringList refusals;
    for (const TNewKeoElementPtr &entry : keo.ListCardEntries(*card)) {
        const int state = entry->entry_status;
        if (state != besInBdo && state != besUpdateError && state != besDeleteError && state != besToComplete)
            continue;
        keo.LoadKeoElement(*entry);
        const TBdoKeoElementPtr copy = entry->bdo_keo_element;
        if (!copy || copy->Id <= 0)
            continue;
        ServiceInstance<TBdoKeoBF>()->LoadBdoKeoElement(*copy);
        // Only generated and forwarded entries are taken back.
        if (copy->element_type != 0 && copy->element_type != 1)
            continue;
        const TBdoResponse response = DeleteEntryInBdo(*copy);
        // Not found: BDO holds it no longer either.
        if (response.Status != bsDone && response.Status != bsNotFound) {
            // BDO keeps the entry: so does the program, with the failed delete.
            entry->entry_status = besDeleteError;
            keo.StoreKeoElement(entry);
            QString line = QStringLiteral("Nie usunięto z BDO wpisu z dnia ") + EntryDayText(*entry);
            if (!response.Message.isEmpty())
                line += QStringLiteral(": ") + response.Message;
            refusals << line;
            continue;
        }
        entry->entry_status = besToSend;
        entry->bdo_synchronized = false;
        entry->bdo_ids.clear();
        RunInWriteTransaction([&] {
            if (copy->element_type == 0) {
                // The generated entry leaves its copy behind.
                entry->bdo_keo_element = nullptr;
                OnWriteRollback([entry, copy] { entry->bdo_keo_element = copy; });
            } else {
                // The copy's card is fixed at its insert; without its own id it is created anew.
                const QString bdoId = copy->bdo_id;
                OnWriteRollback([copy, bdoId] { copy->bdo_id = bdoId; });
                copy->bdo_id.clear();
                TBdoKeoDB().StoreBdoKeoElement(copy);
            }
            KeoDBInstance()->StoreKeoElement(entry);
        });
    }
    if (!refusals.isEmpty()) {
        refusals << QStringLiteral("KEO ") + card->EffectiveNumber() + QStringLiteral(" pozostaje powiązana z BDO.");
        result.Message = refusals.join(QLatin1Char('\n'));
        return result;
    }
    const TBdoKeoPtr linked = card->bdo_keo;
    const QString bdoId = card->bdo_id;
    const bool synchronized = card->bdo_synchronized;
    card->bdo_keo = nullptr;
    card->bdo_id.clear();
    card->bdo_synchronized = false;
    try {
        keo.StoreKeo(card);
    } catch (...) {
        card->bdo_keo = linked;
        card->bdo_id = bdoId;
        card->bdo_synchronized = synchronized;
        throw;
    }
    result.Success = true;
    return result;
}
