#pragma once

#include "PageMenuFrameUnit.h"

// Panel 68, "Komunalne" -> "Sprawozdania" from 2016: the commune reports
// (290), the PSZOK reports (299) and the liquid-waste report (298). Each
// page's frame is made when first shown and reset whenever its page becomes
// the active one.
class TCommunalReportMenuFrame : public TPageMenuFrame
{
public:
    TCommunalReportMenuFrame();

    void InitFrame() override;
    void ResetFrame() override;

protected:
    void MenuPagerChange(int index) override;
};
