/*
 * Puts three stock panels on the pages of one pager. The panel in view is reset both when the page
 * changes and when the whole menu is reset.
 */
#include "DepartmentStockMenuUnit.h"

#include "FrameNumbers.h"

#include <QTabWidget>

TDepartmentStockMenuFrame::TDepartmentStockMenuFrame()
{
    AddMenuPage(QStringLiteral("Stany\nmagazynowe"), fnDepartmentStockListFrame);
    AddMenuPage(QStringLiteral("Aktualizacja\nstanów"), fnDepartmentInventoryListFrame);
    AddMenuPage(QStringLiteral("Bilans otwarcia\nkart ewidencji"), fnInitialCardStockListFrame);
}

void TDepartmentStockMenuFrame::InitFrame()
{
    TPageMenuFrame::InitFrame();
    MenuPager->setCurrentIndex(0);
}

void TDepartmentStockMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    // A page without a frame gives null and is skipped.
    if (TBaseFrame *frame = PageFrame(MenuPager->currentIndex()))
        frame->ResetFrame();
}

void TDepartmentStockMenuFrame::MenuPagerChange(int index)
{
    if (TBaseFrame *frame = PageFrame(index))
        frame->ResetFrame();
}
