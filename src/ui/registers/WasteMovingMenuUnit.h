#pragma once

#include "PageMenuFrameUnit.h"

// Panel 545, "Ewidencja" -> "Załącznik VII": the waste sent abroad (404),
// the waste brought from abroad (403) and the shipment documents (63). Each
// page's frame is made when first shown and reset whenever its page becomes
// the active one.
class TWasteMovingMenuFrame : public TPageMenuFrame
{
public:
    TWasteMovingMenuFrame();

    void InitFrame() override;
    void ResetFrame() override;

protected:
    void MenuPagerChange(int index) override;
};
