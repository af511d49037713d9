#include "WasteMovingBFUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "DocumentNumberUnit.h"
#include "ServicesDao.h"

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

void BookKeoEntry(const TWasteMoving &moving, TWasteMovingElement &line)
{
    TKeoElement &entry = *line.keo_element;
    if (entry.NeedsNewCard) {
        TKeoPtr card = CardOfEarlierLine(moving, line);
        if (!card)
            card = NewKeoCard(line.wastecode);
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
                BookKeoEntry(moving, *line);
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
    // New cards are numbered and stored by the numbering service, each in a
    // write of its own, before the shipment's write starts.
    BookElements(*moving);
    Write([&] { ConnectedDao().SaveWasteMoving(moving); });
}

void TWasteMovingBF::DeleteWasteMoving(const TWasteMovingPtr &moving)
{
    ConnectedDao().DeleteWasteMoving(moving);
}

TWasteMovingBF &WasteMovingBF()
{
    return *ServiceInstance<TWasteMovingBF>();
}
