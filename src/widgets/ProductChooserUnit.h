#pragma once

// The product chooser (panel 219, the product list): the caller sets its
// criteria and routine and opens the panel; the list puts the product picked
// into ChosenProduct() and runs the routine, which closes the chooser when it
// takes the product (and keeps it open when it refuses it).

#include "BeanBase.h"

#include <functional>

TProductFilter &ProductChooserFilter();
TProductPtr &ChosenProduct();
std::function<void()> &OnProductChosen();

// The chooser of the waste code's products; `take` gets each product picked.
void OpenProductChooser(const TWasteCodePtr &wasteCode, std::function<void(const TProductPtr &)> take);
// The chooser with its criteria cleared and then the product kind set (255: any).
void OpenProductChooserOfType(int productType, std::function<void(const TProductPtr &)> take);
