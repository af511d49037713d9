/*
 * Fills the reports menu with its three pages and resets the frame of the page in view, both when
 * the menu is reset and when the page changes. A page without a frame is passed over.
 */
#include "CommunalReportMenuUnit.h"

#include "FrameNumbers.h"

#include <QTabWidget>

TCommunalReportMenuFrame::TCommunalReportMenuFrame()
{
    AddMenuPage(QStringLiteral("Odebrane\nkomunalne"), fnCommunalReportListFrame);
    AddMenuPage(QStringLiteral("PSZOK"), fnPszokReportListFrame);
    AddMenuPage(QStringLiteral("Nieczystości\nciekłe"), fnOzbReportFrame);
}

void TCommunalReportMenuFrame::InitFrame()
{
    TPageMenuFrame::InitFrame();
    MenuPager->setCurrentIndex(0);
}

void TCommunalReportMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    if (TBaseFrame *frame = PageFrame(MenuPager->currentIndex()))
        frame->ResetFrame();
}

void TCommunalReportMenuFrame::MenuPagerChange(int index)
{
    if (TBaseFrame *frame = PageFrame(index))
        frame->ResetFrame();
}
