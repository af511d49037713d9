/*
 * Keeps three combos in step with the chosen VAT rate, exemption reason and GTU code. Show writes
 * Rate, Ex and Gtu into the combos, the Picked methods read the user's choice back into them, and
 * Differs compares them with a bean's values by id. The reasons listed come from the chosen rate,
 * so a new rate rebuilds that combo through Show.
 */
#include "VatChoiceUnit.h"

#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataUnit.h"

using BeanEditDetail::IdOf;

namespace {

const TVatRateList &PeriodRates()
{
    return CachedList<TVatRate>(clkVatRates);
}

} // namespace

void TVatChoice::Fill()
{
    PopulateVatRateCombo(RateCombo);
    PopulateVatGtuCombo(GtuCombo);
}

void TVatChoice::Show(TBeanEditFrame &editor)
{
    RateCombo->setCurrentIndex(
        ComboIndexOfListPosition(RateCombo, Rate ? int(IndexOfBeanId(PeriodRates(), Rate->Id)) : -1));
    const bool reasons = Rate && !Rate->Exemptions.empty();
    editor.SetFieldVisible(ExCombo, reasons);
    if (reasons) {
        PopulateVatExemptionCombo(ExCombo, Rate->Exemptions);
        // A reason the rate does not hold shows no choice.
        ExCombo->setCurrentIndex(Ex ? ComboIndexOfListPosition(ExCombo, int(IndexOfBeanId(Rate->Exemptions, Ex->Id)))
                                    : 0);
    }
    GtuCombo->setCurrentIndex(Gtu ? ComboIndexOfListPosition(GtuCombo, int(IndexOfBeanId(CachedVatGtuList(), Gtu->Id)))
                                  : 0);
}

bool TVatChoice::RateChosen() const
{
    return ComboBean(RateCombo, PeriodRates()) != nullptr;
}

void TVatChoice::RatePicked(TBeanEditFrame &editor)
{
    Rate = ComboBean(RateCombo, PeriodRates());
    // The old reason belonged to the former rate, so it is replaced here: a rate with one reason
    // takes it, one with two or none leaves Ex empty.
    if (TakeOnlyReason)
        Ex = Rate && Rate->Exemptions.size() == 1 ? Rate->Exemptions.front() : nullptr;
    Show(editor);
    editor.CheckModified();
}

void TVatChoice::ExPicked()
{
    Ex = Rate ? ComboBean(ExCombo, Rate->Exemptions) : nullptr;
}

void TVatChoice::GtuPicked()
{
    Gtu = ComboBean(GtuCombo, CachedVatGtuList());
}

bool TVatChoice::Differs(const TVatRatePtr &rate, const TVatExPtr &ex, const TVatGtuPtr &gtu) const
{
    return IdOf(Rate.get()) != IdOf(rate.get()) || IdOf(Ex.get()) != IdOf(ex.get()) ||
           IdOf(Gtu.get()) != IdOf(gtu.get());
}
