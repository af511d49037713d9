#pragma once

#include "PageMenuFrameUnit.h"

// Panel 431, "Stany magazynowe" of the statistics menu: the stock list (427),
// the opening stocks (428) and the openings of the register cards (487).
// Each page's frame is made when first shown and reset whenever its page
// becomes the active one.
class TDepartmentStockMenuFrame : public TPageMenuFrame
{
public:
    TDepartmentStockMenuFrame();

    void InitFrame() override;
    void ResetFrame() override;

protected:
    void MenuPagerChange(int index) override;
};
