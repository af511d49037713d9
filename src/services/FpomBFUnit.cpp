/*
 * Computes the amounts of a form in memory and stores or deletes the form through the facade.
 * Before storing, ShareNewFpomCards gives the waiting items their cards, and the list it returns
 * goes to StoreFpom as newCards.
 */
#include "FpomBFUnit.h"

#include "BeansCatalogues.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "DataUtils.h"
#include "KeoDBUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"

double FpomItemValue(double massKg, double unitPrice)
{
    return RoundHalfEven(2, massKg * unitPrice);
}

double FpomItemUnitPrice(double value, double massKg)
{
    // Rounding keeps this from exactly undoing FpomItemValue: a value of 10 at 3 kg gives 3.33,
    // which multiplies back to 9.99.
    return massKg > 0 ? RoundHalfEven(2, value / massKg) : 0;
}

void SumFpomItems(TFpom &form)
{
    double mass = 0, value = 0;
    for (const TKeoElementPtr &item : form.elements) {
        if (item->Deleted)
            continue;
        mass += item->received_mass;
        value += item->waste_value;
    }
    form.mass = mass;
    form.waste_value = value;
}

TKeoList ShareNewFpomCards(TFpom &form, const std::function<TKeoPtr(const TWasteCodePtr &)> &makeCard)
{
    TKeoList made;
    const TKeoElementList &items = form.elements;
    for (std::size_t i = 0; i < items.size(); ++i) {
        TKeoElement &item = *items[i];
        if (!item.NeedsNewCard)
            continue;
        TKeoPtr card;
        // Earlier items already hold their cards, and the last match wins. An item without a code
        // matches nothing, so it gets its own card.
        for (std::size_t j = 0; j < i; ++j) {
            const TKeoElement &earlier = *items[j];
            if (!earlier.Deleted && earlier.keo && earlier.WasteCode && item.WasteCode &&
                IdOf(earlier.WasteCode) == IdOf(item.WasteCode))
                card = TKeoPtr(earlier.keo);
        }
        // A removed item makes no card; without a match its keo becomes null.
        if (!card && !item.Deleted) {
            card = makeCard(item.WasteCode);
            made.push_back(card);
        }
        item.keo = card;
        // Cleared so that a repeated call makes no second card.
        item.NeedsNewCard = false;
    }
    return made;
}

void TFpomBF::StoreFpom(const TFpomPtr &form, const TKeoList &newCards)
{
    Write([&] {
        for (const TKeoPtr &card : newCards)
            KeoDBInstance()->StoreKeo(card);
        ConnectedDao().SaveFpom(form);
    });
}

void TFpomBF::DeleteFpom(int formId)
{
    Write([&] { ConnectedDao().DeleteFpom(formId); });
}

TFpomBF *FpomBFInstance()
{
    return ServiceInstance<TFpomBF>();
}
