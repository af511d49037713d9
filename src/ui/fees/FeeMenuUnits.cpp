/*
 * Sets up the fee menus, each a row of tabs bound to panel numbers, and decides when a tab's frame
 * is created and refreshed. Opening a menu or turning to a tab goes through RefreshTab, which gets
 * the frame from TabFrame and then resets it. A frame that depends on the plant kind receives it
 * in TabFrame, before its first reset.
 */
#include "FeeMenuUnits.h"

#include "FrameNumbers.h"

#include <QTabWidget>

void TFeeMenuFrame::AddTab(const QString &caption, int panel, bool withKind)
{
    AddMenuPage(caption, panel);
    // Keeps m_withKind in step with the pages: entry i belongs to tab i, so pages have to be added
    // through AddTab.
    m_withKind << withKind;
}

void TFeeMenuFrame::InitFrame()
{
    TPageMenuFrame::InitFrame();
    MenuPager->setCurrentIndex(0);
}

TBaseFrame *TFeeMenuFrame::TabFrame(int index)
{
    // Asked before PageFrame, which creates a missing frame; asked afterwards, the answer could no
    // longer tell a new frame from a kept one.
    const bool made = MadePageFrame(index) != nullptr;
    TBaseFrame *frame = PageFrame(index);
    // The kind is handed over just once, so a later change of PlantKind would not reach a frame
    // already made.
    if (frame && !made && index < m_withKind.size() && m_withKind[index])
        if (auto *target = dynamic_cast<TFeePlantKindFrame *>(frame))
            target->SetPlantKind(PlantKind);
    return frame;
}

void TFeeMenuFrame::RefreshTab(int index)
{
    // Again read before the frame is fetched. With ResetOnlyWhenMade the first visit finds false
    // and resets; the second finds true and leaves the frame alone.
    const bool made = MadePageFrame(index) != nullptr;
    TBaseFrame *frame = TabFrame(index);
    if (frame && (!ResetOnlyWhenMade || !made))
        frame->ResetFrame();
}

void TFeeMenuFrame::ResetFrame()
{
    TPageMenuFrame::ResetFrame();
    RefreshTab(MenuPager->currentIndex());
}

void TFeeMenuFrame::MenuPagerChange(int index)
{
    RefreshTab(index);
}

TMobileMenuFrame::TMobileMenuFrame()
{
    AddTab(QStringLiteral("Lista pojazdów"), fnMobileListFrame);
    AddTab(QStringLiteral("Zużycie paliwa"), fnMobileFuelUsedListFrame);
    AddTab(QStringLiteral("Dane do raportu"), fnMobileDataFrame);
}

TCauldronMenuFrame::TCauldronMenuFrame()
{
    AddTab(QStringLiteral("Lista kotłów"), fnCauldronListFrame);
    AddTab(QStringLiteral("Zużycie paliwa"), fnCauldronFuelUsedListFrame);
    AddTab(QStringLiteral("Dane do raportu"), fnCauldronDataFrame);
}

TFeeFuelHandlingMenuFrame::TFeeFuelHandlingMenuFrame()
{
    AddTab(QStringLiteral("Lista zbiorników"), fnFeeFuelHandlingPlaceListFrame);
    AddTab(QStringLiteral("Ewidencja przeładunku"), fnFeeFuelHandlingUsedListFrame);
    AddTab(QStringLiteral("Dane do raportu"), fnFeeFuelHandlingDataFrame);
}

TPoultryMenuFrame::TPoultryMenuFrame()
{
    AddTab(QStringLiteral("Lista ferm"), fnPoultryListFrame);
    AddTab(QStringLiteral("Dane do raportu"), fnPoultryDataFrame);
}

TFeeBigCauldronMenuFrame::TFeeBigCauldronMenuFrame()
{
    // The kind has to be set before a tab is first shown, as TabFrame passes on the value it finds
    // then.
    PlantKind = 2;
    AddTab(QStringLiteral("Kotły"), fnFeeBigCauldronListFrame);
    AddTab(QStringLiteral("Zużycie"), fnFeePlantUseListFrame, true);
    AddTab(QStringLiteral("Wykaz opłat"), fnEmissionTechEvidenceFrame, true);
}

TFeeAirConditionMenuFrame::TFeeAirConditionMenuFrame()
{
    PlantKind = 1;
    AddTab(QStringLiteral("Klimatyzacje"), fnFeeAirConditionListFrame);
    AddTab(QStringLiteral("Wykaz opłat"), fnEmissionTechEvidenceFrame, true);
}

TFeePlantMenuFrame::TFeePlantMenuFrame()
{
    PlantKind = 0;
    AddTab(QStringLiteral("Instalacja/\ndziałalność"), fnFeePlantListFrame);
    AddTab(QStringLiteral("Zużycie"), fnFeePlantUseListFrame, true);
    AddTab(QStringLiteral("Wykaz opłat"), fnEmissionTechEvidenceFrame, true);
}

TFeeSubstanceMenuFrame::TFeeSubstanceMenuFrame()
{
    ResetOnlyWhenMade = true;
    AddTab(QStringLiteral("Substancje"), fnFeeSubstanceListFrame);
    AddTab(QStringLiteral("Grupy substancji"), fnFeeSubstanceGroupListFrame);
}
