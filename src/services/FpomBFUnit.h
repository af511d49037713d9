#pragma once

// Metal-scrap receipt forms (the forms of the periods before 2020) with their
// items, which are entries of the KEO register. A form and every item of it
// are stored in one write, with the new cards its items take.

#include "BeanBase.h"
#include "BusinessFacade.h"

#include <functional>

// The value of an item: mass in kg times the unit price, to the grosz, an
// exact half going to the even grosz.
double FpomItemValue(double massKg, double unitPrice);
// The unit price of an item of a mass above 0.
double FpomItemUnitPrice(double value, double massKg);
// The form's totals: the masses and values of the items not removed.
void SumFpomItems(TFpom &form);
// Items that wait for a new card (NeedsNewCard) take the card of an earlier
// live item of their code, else a card made by `makeCard`: new items of one
// code share one new card. Answers the cards made, to be stored with the form.
TKeoList ShareNewFpomCards(TFpom &form, const std::function<TKeoPtr(const TWasteCodePtr &)> &makeCard);

class TFpomBF : public TBusinessFacade
{
public:
    // The form, the new cards (stored first) and every item, in one write;
    // an item flagged Deleted is deleted by flag.
    void StoreFpom(const TFpomPtr &form, const TKeoList &newCards = {});
    // The form and its entries, deleted by flag in one write.
    void DeleteFpom(int formId);
};

TFpomBF *FpomBFInstance();
