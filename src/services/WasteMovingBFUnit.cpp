#include "WasteMovingBFUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "BusinessServices.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "KeoDBUnit.h"
#include "ServicesDao.h"

// An entry booked on a card the shipment's write makes: what it held before,
// and the new card when this entry made it.
struct TBookedNewCard
{
    TKeoElementPtr entry;
    TKeoPtr previous;
    TKeoPtr made;
};

namespace {

// The warehouse line kinds of a shipment's KEO entry: waste sent abroad
// leaves the warehouse, waste brought in enters it.
constexpr int OriginExport = 14;
constexpr int OriginImport = 49;

// The card of an earlier live line of the code booked on a KEO card.
TKeoPtr CardOfEarlierLine(const TWasteMoving &moving, const TWasteMovingElement &line)
{
    for (const TWasteMovingElementPtr &earlier : moving.elements) {
        if (earlier.get() == &line)
            break;
        if (earlier->Deleted || earlier->element_type != 0 || !earlier->keo_element || !earlier->wastecode ||
            !line.wastecode || earlier->wastecode->Id != line.wastecode->Id)
            continue;
        const TKeoElement &entry = *earlier->keo_element;
        if (!entry.NeedsNewCard && entry.keo)
            return entry.keo;
    }
    return nullptr;
}

void BookKeoEntry(const TWasteMoving &moving, TWasteMovingElement &line, std::vector<TBookedNewCard> *booked)
{
    TKeoElement &entry = *line.keo_element;
    if (entry.NeedsNewCard) {
        TKeoPtr card = CardOfEarlierLine(moving, line);
        const bool made = !card;
        if (made) {
            // Numbered now, stored in the shipment's write when there is one.
            card = booked
                       ? NumberedKeoCardForDepartment(
                             line.wastecode, moving.department ? moving.department : WorkingContext().CurrentDepartment)
                       : NewKeoCard(line.wastecode);
        }
        if (booked)
            booked->push_back({line.keo_element, entry.keo, made ? card : nullptr});
        entry.keo = card;
        entry.NeedsNewCard = false;
    }
    entry.date = moving.date.startOfDay();
    const bool import = moving.element_type == 1;
    entry.type = import ? 21 : 18;
    entry.purpose = import ? 1 : 255;
    entry.given_mass = import ? 0 : line.mass;
    entry.received_mass = import ? line.mass : 0;
    if (const TWarehouseDocumentElementPtr &stock = entry.warehouse_element) {
        stock->origin = import ? OriginImport : OriginExport;
        stock->date = moving.date;
    }
}

} // namespace

void TWasteMovingBF::BookElements(TWasteMoving &moving)
{
    BookLines(moving, nullptr);
}

void TWasteMovingBF::BookLines(TWasteMoving &moving, std::vector<TBookedNewCard> *booked)
{
    for (const TWasteMovingElementPtr &line : moving.elements) {
        if (line->Deleted)
            continue;
        switch (line->element_type) {
        case 1:
            if (const TKezseieManagedPtr &entry = line->kezseie_managed) {
                entry->date = moving.date;
                if (entry->warehouse_element)
                    entry->warehouse_element->date = moving.date;
            }
            break;
        case 2:
            if (const TKepManagedPtr &entry = line->kep_managed) {
                entry->date = moving.date.startOfDay();
                if (entry->warehouse_element)
                    entry->warehouse_element->date = moving.date;
            }
            break;
        default:
            if (line->keo_element)
                BookKeoEntry(moving, *line, booked);
            break;
        }
    }
}

void TWasteMovingBF::StoreWasteMoving(const TWasteMovingPtr &moving)
{
    moving->mass = 0;
    moving->volume = 0;
    for (const TWasteMovingElementPtr &line : moving->elements)
        if (!line->Deleted) {
            moving->mass += line->mass;
            moving->volume += line->volume;
        }
    // New cards are numbered first and stored in the shipment's write: a
    // failed save leaves no card behind, and its lines wait for one again.
    std::vector<TBookedNewCard> booked;
    BookLines(*moving, &booked);
    try {
        Write([&] {
            for (const TBookedNewCard &line : booked)
                if (line.made)
                    KeoDBInstance()->StoreKeo(line.made);
            ConnectedDao().SaveWasteMoving(moving);
        });
    } catch (...) {
        for (const TBookedNewCard &line : booked) {
            line.entry->keo = line.previous;
            line.entry->NeedsNewCard = true;
        }
        throw;
    }
    for (const TBookedNewCard &line : booked)
        if (line.made)
            AppendBean(CachedList<TKeo>(clkKeoCards), line.made);
}

void TWasteMovingBF::DeleteWasteMoving(const TWasteMovingPtr &moving)
{
    ConnectedDao().DeleteWasteMoving(moving);
}

TWasteMovingBF &WasteMovingBF()
{
    return *ServiceInstance<TWasteMovingBF>();
}
