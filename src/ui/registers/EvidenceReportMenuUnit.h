#pragma once

#include "PageMenuFrameUnit.h"

#include <array>

// Panel 15, "Sprawozdania" of the register menu: the yearly reports of the
// department on four pages ("Odpady-BDO" from 2019 only). A page's frame is
// reset once per showing of the menu: turning back to a page keeps its state.
class TEvidenceReportMenuFrame : public TPageMenuFrame
{
public:
    TEvidenceReportMenuFrame();

    enum TPage { BdoWastePage, WastePage, ZseiePage, BatteryPage, PageCount };

    void InitFrame() override;
    void ResetFrame() override;
    // Whether the page was reset since the menu was last shown.
    bool PageReset(int page) const { return m_reset[std::size_t(page)]; }

protected:
    void MenuPagerChange(int index) override;

private:
    void ResetPage(int page);

    std::array<bool, PageCount> m_reset{};
    bool m_resetting = false;
};
