/*
 * Keeps one shared filter, chosen product and routine for the product list panel. Both openers
 * clear the filter, set a single criterion, store the routine and only then open the panel, so an
 * earlier caller's criteria do not linger.
 */
#include "ProductChooserUnit.h"

#include "BeansPlain.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"

TProductFilter &ProductChooserFilter()
{
    static TProductFilter filter;
    return filter;
}

TProductPtr &ChosenProduct()
{
    static TProductPtr chosen;
    return chosen;
}

std::function<void()> &OnProductChosen()
{
    static std::function<void()> routine;
    return routine;
}

void OpenProductChooser(const TWasteCodePtr &wasteCode, std::function<void(const TProductPtr &)> take)
{
    ProductChooserFilter().ClearCriteria();
    ProductChooserFilter().wastecode = wasteCode;
    // ChosenProduct() is read when the routine runs, not now, so `take` gets the product picked at
    // that moment.
    OnProductChosen() = [take = std::move(take)] { take(ChosenProduct()); };
    MainServices().OpenChildFrame(fnProductListFrame);
}

void OpenProductChooserOfType(int productType, std::function<void(const TProductPtr &)> take)
{
    ProductChooserFilter().ClearCriteria();
    ProductChooserFilter().product_type = productType;
    OnProductChosen() = [take = std::move(take)] { take(ChosenProduct()); };
    MainServices().OpenChildFrame(fnProductListFrame);
}
