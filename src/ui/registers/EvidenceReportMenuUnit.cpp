/*
 * Resets the report pages lazily: a showing of the menu clears the page marks and resets the page
 * in front, and another page is reset when the pager first turns to it.
 */
#include "EvidenceReportMenuUnit.h"

#include "BeansDictionaries.h"
#include "DataUnit.h"
#include "FrameNumbers.h"

#include <QTabWidget>

TEvidenceReportMenuFrame::TEvidenceReportMenuFrame()
{
    AddMenuPage(QStringLiteral("Odpady-BDO"), fnBdoWasteReportListFrame);
    AddMenuPage(QStringLiteral("Odpady"), fnZZReportFrame);
    AddMenuPage(QStringLiteral("ZSEiE"), fnZSEiEReportFrame);
    AddMenuPage(QStringLiteral("Baterie"), fnBatteryReportFrame);
}

void TEvidenceReportMenuFrame::InitFrame()
{
    MenuPager->setCurrentIndex(BdoWastePage);
    TPageMenuFrame::InitFrame();
}

void TEvidenceReportMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const bool bdo = period && PeriodYear(*period) > 2018;
    // Hiding or leaving the first page can turn the pager while the marks are still those of the
    // last showing; the flag makes MenuPagerChange ignore such a turn until they are cleared.
    m_resetting = true;
    MenuPager->setTabVisible(BdoWastePage, bdo);
    if (!bdo && MenuPager->currentIndex() == BdoWastePage)
        MenuPager->setCurrentIndex(WastePage);
    m_resetting = false;
    m_reset.fill(false);
    ResetPage(MenuPager->currentIndex());
}

void TEvidenceReportMenuFrame::MenuPagerChange(int index)
{
    if (!m_resetting && index >= 0 && index < PageCount && !m_reset[std::size_t(index)])
        ResetPage(index);
}

void TEvidenceReportMenuFrame::ResetPage(int page)
{
    if (TBaseFrame *frame = PageFrame(page))
        frame->ResetFrame();
    m_reset[std::size_t(page)] = true;
}
