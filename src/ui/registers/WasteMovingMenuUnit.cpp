/*
 * Gathers the export, import and document lists as pages of one menu and resets a page's frame
 * whenever it is shown, so that its data is fresh.
 */
#include "WasteMovingMenuUnit.h"

#include "FrameNumbers.h"

#include <QTabWidget>

TWasteMovingMenuFrame::TWasteMovingMenuFrame()
{
    AddMenuPage(QStringLiteral("Przekazanie"), fnWasteExportListFrame);
    AddMenuPage(QStringLiteral("Przyjęcie"), fnWasteImportListFrame);
    AddMenuPage(QStringLiteral("Dokumenty"), fnWasteMovingListFrame);
}

void TWasteMovingMenuFrame::InitFrame()
{
    TPageMenuFrame::InitFrame();
    MenuPager->setCurrentIndex(0);
}

void TWasteMovingMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    // PageFrame can give null, so the reset is skipped then.
    if (TBaseFrame *frame = PageFrame(MenuPager->currentIndex()))
        frame->ResetFrame();
}

void TWasteMovingMenuFrame::MenuPagerChange(int index)
{
    if (TBaseFrame *frame = PageFrame(index))
        frame->ResetFrame();
}
