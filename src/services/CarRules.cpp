/*
 * Decides which card a vehicle's certificate goes on, and stores or deletes the certificate and
 * its dismantling entries. The dry flag picks the waste code, while the recycling obligation or
 * the special flag sends the vehicle to a kep card and their absence to a keo card. The refusal
 * functions only answer a text, empty when nothing is wrong; the storing functions do not call
 * them, so a caller has to ask first. Each storing function makes its changes in one write
 * transaction, and the cached card lists and the lists of deleted rows are touched only after it
 * succeeds.
 */
#include "CarRules.h"

#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DocumentNumberUnit.h"
#include "KeoDBUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

#include <QDate>
#include <algorithm>

namespace {

const QString &DrainedVehicleCode()
{
    static const QString code = QStringLiteral("16 01 06");
    return code;
}

// The asterisk is part of the compared text: VehicleWasteCode matches whole strings, so the code
// without it would be another code.
const QString &VehicleCode()
{
    static const QString code = QStringLiteral("16 01 04*");
    return code;
}

// The kep entry is looked at first and the keo entry only when there is no kep card. A vehicle
// with no entry, card or code counts as not drained.
bool OnDrainedCode(const TCar &car)
{
    TWasteCodePtr code;
    if (car.kep_collected && car.kep_collected->kep)
        code = car.kep_collected->kep->wastecode;
    else if (car.keo_element && car.keo_element->keo)
        code = car.keo_element->keo->wastecode;
    return code && code->code.text() == DrainedVehicleCode();
}

} // namespace

// The second value is true for a kep card. A dry vehicle with only specialOrLe2 set gives "16 01
// 06" and true.
TCarCardChoice CarCardChoice(bool dry, bool recyclingObligation, bool specialOrLe2)
{
    return {dry ? DrainedVehicleCode() : VehicleCode(), recyclingObligation || specialOrLe2};
}

// The obligation wins when both flags are set, giving 0. Types 0 and 1 belong on a kep card and 2
// on a keo card, which StoreCarCertificate relies on, so this must stay in step with
// CarCardChoice.
int CarTypeOf(bool recyclingObligation, bool specialOrLe2)
{
    return recyclingObligation ? 0 : specialOrLe2 ? 1 : 2;
}

// Answers null when the cached list lacks the code.
TWasteCodePtr VehicleWasteCode(bool dry)
{
    const QString &text = dry ? DrainedVehicleCode() : VehicleCode();
    for (const auto &code : CachedWasteCodeList())
        if (code->code.text() == text)
            return code;
    return nullptr;
}

int LatestProductionYear()
{
    return QDate::currentDate().year();
}

// The first problem found is answered. A number of blanks alone is refused even for a new
// certificate, since only a truly empty one is left for the save to fill.
QString CarCertificateRefusal(const TCar &stored, const TCarCertificateInput &input)
{
    if (input.vin.trimmed().isEmpty())
        return QStringLiteral("Należy podać numer VIN");
    if (!input.cardChosen)
        return QStringLiteral("Należy wybrać kartę ewidencji");
    // Once dismantling has begun, both the kind of card and the waste code are fixed. A vehicle on
    // a kep card whose two flags are now false stops at the first check; one that keeps its kind
    // but changes dry stops at the last.
    if (stored.Id > 0 && stored.DismantlingStarted()) {
        const bool toKep = input.recyclingObligation || input.specialOrLe2;
        const QString prefix = QStringLiteral("Samochód, dla którego rozpoczęto demontaż, nie może być przeniesiony ");
        if (stored.kep_collected && !toKep)
            return prefix + QStringLiteral("na kartę ewidencji odpadu");
        if (toKep && !stored.kep_collected)
            return prefix + QStringLiteral("na kartę ewidencji pojazdu");
        if (OnDrainedCode(stored) != input.dry)
            return prefix + QStringLiteral("na kartę ewidencji o innym kodzie odpadu");
    }
    // A new certificate's empty number is given at the save.
    if (input.number.trimmed().isEmpty() && (stored.Id > 0 || !input.number.isEmpty()))
        return QStringLiteral("Należy wprowadzić numer zaświadczenia");
    return {};
}

// Owners marked deleted keep their old lp and leave no gap: with the second of three deleted, the
// others get 0 and 1.
void RenumberCarOwners(TCarPersonList &owners)
{
    int lp = 0;
    for (const auto &owner : owners)
        if (!owner->Deleted)
            owner->lp = lp++;
}

// The car's type decides which of the two given cards is used; the other is ignored. An existing
// entry of the right kind is updated in place, and a stored entry of the other kind is deleted in
// the same write.
void StoreCarCertificate(const TCarPtr &car, const TKeoPtr &keo, const TKepPtr &kep)
{
    const bool onKep = car->car_type != 2;
    RenumberCarOwners(car->owners);
    TKepCollectedPtr kepEntry = car->kep_collected;
    TKeoElementPtr keoEntry = car->keo_element;
    // A card the code lacks is numbered first (its number stays taken) and
    // stored in the write of the certificate.
    TKeoPtr newKeo;
    TKepPtr newKep;
    if (onKep && !kep) {
        const TWasteCodePtr code = VehicleWasteCode(car->dry);
        newKep = std::make_shared<TKep>();
        newKep->department = WorkingContext().CurrentDepartment;
        newKep->period = WorkingContext().CurrentPeriod;
        newKep->wastecode = code;
        newKep->number = TakeDocumentNumber(dkKep, code);
    } else if (!onKep && !keo) {
        newKeo = NumberedKeoCardForDepartment(VehicleWasteCode(car->dry), WorkingContext().CurrentDepartment);
    }
    // The old entry, the new card, the entry and the vehicle: all or nothing;
    // a failed write leaves the vehicle on the entry it stood on, so that the
    // next save still deletes that one.
    const TKepCollectedPtr heldKep = car->kep_collected;
    const TKeoElementPtr heldKeo = car->keo_element;
    try {
        RunInWriteTransaction(
            [&] {
                TDataDao &dao = ConnectedDao();
                if (onKep) {
                    if (!kepEntry) {
                        kepEntry = std::make_shared<TKepCollected>();
                        kepEntry->type = 3;
                    }
                    // The new card is stored before the entry that points at it.
                    if (newKep)
                        dao.SaveKep(newKep);
                    kepEntry->kep = kep ? kep : newKep;
                    kepEntry->cars = {car};
                    kepEntry->date = car->date;
                    kepEntry->mass = car->mass;
                    kepEntry->car_count = 1;
                    if (keoEntry && keoEntry->Id > 0)
                        dao.DeleteKeoElement(keoEntry->Id);
                    car->keo_element = nullptr;
                    dao.SaveKepCollected(kepEntry);
                    car->kep_collected = kepEntry;
                    return;
                }
                if (!keoEntry) {
                    keoEntry = std::make_shared<TKeoElement>();
                    keoEntry->type = 17;
                }
                if (newKeo)
                    TKeoDB().StoreKeo(newKeo);
                const TKeoPtr card = keo ? keo : newKeo;
                keoEntry->keo = card;
                keoEntry->car = car;
                keoEntry->date = car->date;
                keoEntry->received_mass = car->mass;
                if (kepEntry && kepEntry->Id > 0)
                    dao.DeleteKepCollected(kepEntry->Id);
                car->kep_collected = nullptr;
                // Its dismantling follows the entry onto another card.
                if (IdOf(keoEntry->car_processing) > 0) {
                    TKeoElementPtr processing = keoEntry->car_processing;
                    if (!processing->Loaded)
                        dao.LoadKeoElementDetails(processing, true);
                    // The dismantling entry is written again only when its card really changes.
                    if (IdOf(processing->keo) != card->Id) {
                        processing->keo = card;
                        dao.StoreKeoElement(processing);
                    }
                }
                dao.StoreKeoElement(keoEntry);
                car->keo_element = keoEntry;
                // The entry writes the vehicle; its persons go with it.
                dao.SaveCar(car);
            },
            TWriteStart::InsideGuard);
    } catch (...) {
        // The rollback covers the database only, so the pointers in memory are put back by hand.
        car->kep_collected = heldKep;
        car->keo_element = heldKeo;
        throw;
    }
    // The cache gets the card only after the commit, so a card that was rolled back is never
    // offered from it.
    if (newKep)
        CachedList<TKep>(clkKepCards).push_back(newKep);
    if (newKeo)
        CachedList<TKeo>(clkKeoCards).push_back(newKeo);
    // Deleted persons stay in memory until the write has succeeded, so a failed save can be
    // repeated with their marks intact.
    std::erase_if(car->owners, [](const TCarPersonPtr &person) { return person->Deleted; });
    if (car->authorised_person && car->authorised_person->Deleted)
        car->authorised_person = nullptr;
}

QString CarDeleteRefusal(const TCar &car)
{
    if (car.DismantlingStarted())
        return QStringLiteral("Nie można usunąć pojazdu, dla którego rozpoczęto proces demontażu");
    return {};
}

void DeleteCarCertificate(const TCar &car)
{
    // The entry and the vehicle go together: a vehicle never stays without its entry.
    RunInWriteTransaction(
        [&] {
            TDataDao &dao = ConnectedDao();
            // Entries go before the vehicle they refer to, and those without a positive id were
            // never stored, so there is nothing to delete.
            if (car.keo_element && car.keo_element->Id > 0)
                dao.DeleteKeoElement(car.keo_element->Id);
            if (car.kep_collected && car.kep_collected->Id > 0)
                dao.DeleteKepCollected(car.kep_collected->Id);
            dao.DeleteCar(car);
        },
        TWriteStart::InsideGuard);
}

// The dry mass is taken from the already rounded mass, so the two stored figures agree. Mass 1 at
// 33.336 percent gives 0.3334, and 90 percent of that gives 0.3001; the unrounded share would have
// given 0.3000.
TDismantlingShare DismantlingShare(double mass, double percent, double dryPercent)
{
    TDismantlingShare share;
    share.mass = RoundHalfEven(4, mass * percent / 100);
    share.dryMass = RoundHalfEven(4, share.mass * dryPercent / 100);
    return share;
}

// Lines with the same waste code share one card: codes A, B, A yield two cards, the third line
// taking the first one's. Only the newly numbered cards are answered, still unstored;
// StoreKeoDismantling takes them as newCards.
TKeoList CardsForNewCodes(const TKeoElementList &lines)
{
    TKeoList cards;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TKeoElement &line = *lines[i];
        if (!line.NeedsNewCard || line.Deleted)
            continue;
        TKeoPtr card;
        // Only earlier lines are searched, including those that had a card from the start; deleted
        // ones do not lend theirs.
        for (std::size_t j = 0; j < i && !card; ++j)
            if (lines[j]->keo && !lines[j]->Deleted && IdOf(lines[j]->WasteCode) == IdOf(line.WasteCode))
                card = lines[j]->keo;
        if (!card) {
            card = NumberedKeoCardForDepartment(line.WasteCode, WorkingContext().CurrentDepartment);
            cards.push_back(card);
        }
        line.keo = card;
        // With the flag cleared, a second call does not number another card for this line.
        line.NeedsNewCard = false;
    }
    return cards;
}

// Answers whether any produced line remains. With none left, a stored dismantling is removed and
// unlinked from the acceptance; one never stored leaves only the new cards and the vehicle to
// write.
bool StoreKeoDismantling(const TCarPtr &car, const TKeoElementPtr &acceptance, const TKeoElementPtr &processing,
                         const TKeoList &newCards)
{
    const bool kept = std::any_of(processing->produced_entries.begin(), processing->produced_entries.end(),
                                  [](const TKeoElementPtr &line) { return !line->Deleted; });
    RunInWriteTransaction(
        [&] {
            TDataDao &dao = ConnectedDao();
            for (const TKeoPtr &card : newCards)
                TKeoDB().StoreKeo(card);
            if (kept) {
                // A positive id means a stored row here, so negative ids are set to 0 before the
                // lines are stored.
                for (const TKeoElementPtr &line : processing->produced_entries)
                    if (line->Id < 0)
                        line->Id = 0;
                // The dismantling is stored before the acceptance entry that links to it.
                dao.StoreKeoElement(processing);
                acceptance->car_processing = processing;
                acceptance->car = car;
                dao.StoreKeoElement(acceptance);
            } else if (processing->Id > 0) {
                for (const TKeoElementPtr &line : processing->produced_entries)
                    if (line->Id > 0)
                        dao.DeleteKeoElement(line->Id);
                dao.DeleteKeoElement(processing->Id);
                acceptance->car_processing = nullptr;
                acceptance->car = car;
                dao.StoreKeoElement(acceptance);
            }
            dao.SaveCar(car);
        },
        TWriteStart::InsideGuard);
    // Deleted lines leave the list only after the commit, because the write still needs them to
    // remove their rows.
    std::erase_if(processing->produced_entries, [](const TKeoElementPtr &line) { return line->Deleted; });
    return kept;
}
