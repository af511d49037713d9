/*
 * Carries values from a downloaded BDO copy into the stored copy and the local entry, and judges
 * whether two copies differ or a local entry may be paired with a download. Most functions here
 * only change or compare objects in memory, so storing the result is left to the caller. The two
 * clean-ups for lists of entries are the exception: each opens its own write transaction.
 * AddBdoRecordedMass instead ties itself to a write that is already running.
 */
#include "BdoKeoEntrySteps.h"

#include "BdoDictionaryUnit.h"
#include "BdoEntryState.h"
#include "BeansBdo.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "DataUtils.h"
#include "KeoDBUnit.h"
#include "ProgramUtils.h"

#include <algorithm>

bool SameBdoMass(double a, double b)
{
    // The limit is half a unit of the fourth decimal: 1.2345 and 1.23450001 agree, while 1.2345
    // and 1.2346 are 0.0001 apart and differ.
    return qAbs(a - b) < 0.00005;
}

QDateTime BdoEntryDay(const QDate &day)
{
    return day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
}

bool IsZeroBdoDate(const QDateTime &date)
{
    // An invalid date is caught first; after that the year decides, so 1899-12-30 counts as no
    // date and 1900-01-01 as a real one.
    return !date.isValid() || date.date().year() < 1900;
}

bool BdoAbroadDiffers(const std::shared_ptr<TBdoElementAbroad> &a, const std::shared_ptr<TBdoElementAbroad> &b)
{
    // Two missing parts agree and one missing part is a difference; past this point both pointers
    // can be dereferenced.
    if (!a || !b)
        return bool(a) != bool(b);
    // These are the same eight values CopyBdoAbroadValues copies. A value compared here but not
    // copied there would show up as a difference again after every refresh.
    return IdOf(a->country) != IdOf(b->country) || a->city.text() != b->city.text() ||
           a->street.text() != b->street.text() || a->postal_code.text() != b->postal_code.text() ||
           a->house_nr.text() != b->house_nr.text() || a->flt_nr.text() != b->flt_nr.text() ||
           a->transport_type != b->transport_type || a->is_recycling != b->is_recycling;
}

QString BdoEntryWithoutIdText(const TBdoRegisterEntry &entry, const TBdoElementAbroad *abroad)
{
    const QString what = QStringLiteral("wpis z dnia ") + DateTimeToStr(BdoEntryDay(entry.date));
    // The process is checked before the country, so an entry lacking both is reported for its
    // process alone.
    if (entry.unknown_process_id > 0)
        return LeftOutWithoutBdoIdText(what, {QStringLiteral("proces nr %1 w BDO").arg(entry.unknown_process_id)},
                                       QStringLiteral("jego proces"));
    // An abroad part that names no country at all passes; only an id above 0 without a country
    // object is reported.
    if (abroad && !abroad->country && abroad->unknown_country_id > 0)
        return LeftOutWithoutBdoIdText(what, {QStringLiteral("kraj nr %1 w BDO").arg(abroad->unknown_country_id)},
                                       QStringLiteral("jego kraj"));
    return {};
}

void CopyBdoAbroadValues(TBdoElementAbroad &stored, const TBdoElementAbroad &downloaded)
{
    // Members not listed here keep what the stored part had, so it stays the same part with new
    // values.
    stored.country = downloaded.country;
    stored.city = downloaded.city.text();
    stored.street = downloaded.street.text();
    stored.postal_code = downloaded.postal_code.text();
    stored.house_nr = downloaded.house_nr.text();
    stored.flt_nr = downloaded.flt_nr.text();
    stored.transport_type = downloaded.transport_type;
    stored.is_recycling = downloaded.is_recycling;
}

void CopyBdoAbroadToEntry(TNewKeoElement &entry, const std::shared_ptr<TBdoElementAbroad> &abroad)
{
    if (!abroad) {
        entry.abroad = nullptr;
        return;
    }
    // A part the entry already has is filled in place, so its members not set below survive.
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

bool IsBdoPairingCandidate(const TNewKeoElement &entry, const TBdoPairingTypes *types, std::size_t groups, int group)
{
    // The range is checked before the table is indexed, as the plain pointer carries no bounds of
    // its own.
    if (group < 0 || std::size_t(group) >= groups)
        return false;
    const auto listed = [&entry](const std::vector<int> &list) {
        return std::find(list.begin(), list.end(), entry.type) != list.end();
    };
    // A failed and an unanswered create share one list, besToSend has the other, and an entry in
    // any other state is no candidate.
    const bool addError = entry.entry_status == besAddError || entry.entry_status == besAddUnknown;
    return (addError && listed(types[group].afterAddError)) ||
           (entry.entry_status == besToSend && listed(types[group].unsent));
}

bool SameBdoTransferCards(const TBdoRegisterEntry &candidate, const TBdoRegisterEntry &downloaded)
{
    // Only a card the candidate really holds, with an Id above 0, can disagree; a candidate
    // without one passes even when the download names a KPO.
    if (candidate.bdo_kpo && candidate.bdo_kpo->Id > 0 && candidate.bdo_kpo->bdo_id != downloaded.kpo_id)
        return false;
    if (candidate.bdo_kpok && candidate.bdo_kpok->Id > 0 && candidate.bdo_kpok->bdo_id != downloaded.kpok_id)
        return false;
    return true;
}

TNewPartNrPtr NewBdoPartNumber(const TKeo &card)
{
    auto partNr = std::make_shared<TNewPartNr>();
    partNr->department = card.department;
    partNr->period = card.period;
    return partNr;
}

void CopyBdoProcessToPartNumber(TNewPartNr &partNr, const TBdoRegisterEntry &bdo)
{
    // The part number's date follows the entry's day as well, so a refresh moves it when BDO's day
    // has changed.
    partNr.date = BdoEntryDay(bdo.date);
    partNr.processing_type = bdo.processing_type;
    partNr.recycling_method = bdo.recycling_method;
    partNr.disposal_method = bdo.disposal_method;
}

void CopyBdoLossOfWasteStatus(TNewKeoElement &entry, const TBdoRegisterEntry &bdo)
{
    entry.loss_of_waste_status = bdo.loss_of_waste_status;
    entry.loss_of_waste_status_mass = bdo.loss_of_waste_status_mass;
    entry.loss_of_waste_status_type = bdo.loss_of_waste_status_type.text();
}

bool NewProcessingEntryFromBdo(TNewKeoElement &entry, const TBdoRegisterEntry &bdo, const TKeo &card)
{
    // Refused before anything is written, so the caller's entry is still untouched when false
    // comes back.
    if (bdo.processing_type != 0 && bdo.processing_type != 1)
        return false;
    entry.type = bdo.processing_type == 0 ? 4 : 3;
    entry.entry_status = besToComplete;
    // The part number has to exist before the process is copied, since the next call dereferences
    // it.
    entry.part_nr = NewBdoPartNumber(card);
    CopyBdoProcessToPartNumber(*entry.part_nr, bdo);
    entry.management_type = bdo.management_type;
    entry.plant_name = bdo.plant.text();
    entry.manage_mass = bdo.mass;
    CopyBdoLossOfWasteStatus(entry, bdo);
    return true;
}

void UpdateProcessingEntryFromBdo(TNewKeoElement &entry, const TBdoRegisterEntry &bdo, const TKeo &card)
{
    entry.manage_mass = bdo.mass;
    // An existing part number keeps its department and period; only one made here takes them from
    // the card.
    if (!entry.part_nr)
        entry.part_nr = NewBdoPartNumber(card);
    CopyBdoProcessToPartNumber(*entry.part_nr, bdo);
    CopyBdoLossOfWasteStatus(entry, bdo);
    entry.plant_name = bdo.plant.text();
    entry.management_type = bdo.management_type;
}

void KeepOrDeleteBdoEntriesGone(const TNewKeoElementList &entries, bool keepDeleted)
{
    if (entries.empty())
        return;
    // Only entries that are kept get stored again, so only they are read whole first, before the
    // write transaction opens.
    if (keepDeleted)
        for (const TNewKeoElementPtr &entry : entries)
            KeoDBInstance()->LoadKeoElement(*entry);
    RunInWriteTransaction([&] {
        for (const TNewKeoElementPtr &entry : entries) {
            if (!keepDeleted) {
                KeoDBInstance()->DeleteKeoElement(*entry);
                continue;
            }
            // With the synchronized flag cleared, RemovedOnlyLocally holds for the entry from now
            // on; bdo_ids is left as it was.
            entry->entry_status = besDeletedInBdo;
            entry->bdo_synchronized = false;
            KeoDBInstance()->StoreKeoElement(entry);
        }
    });
}

void DeleteKeoEntriesLocally(const TNewKeoElementList &entries)
{
    if (entries.empty())
        return;
    RunInWriteTransaction([&] {
        for (const TNewKeoElementPtr &entry : entries)
            KeoDBInstance()->DeleteKeoElement(*entry);
    });
}

bool RemovedOnlyLocally(const TNewKeoElement &entry)
{
    // The state outweighs the flag: an entry marked synchronized still counts as local in
    // besToSend or besAddError. besAddUnknown is not listed, so there the flag alone decides.
    return !entry.bdo_synchronized || entry.entry_status == besToSend || entry.entry_status == besAddError;
}

void AddBdoRecordedMass(double &recordedMass, double mass)
{
    // The old value is put back rather than the mass subtracted, which leaves no rounding
    // remainder: 10 grown by 2.5 to 12.5 returns to exactly 10. The rollback step holds a
    // reference, so the caller's double must outlive the running write.
    const double before = recordedMass;
    recordedMass += mass;
    OnWriteRollback([&recordedMass, before] { recordedMass = before; });
}
