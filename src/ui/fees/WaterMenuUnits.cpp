/*
 * Sets up two tabbed menus in their constructors, pairing each tab's caption with a frame number
 * that WaterFeeFrames() also lists with its creating function.
 */
#include "WaterMenuUnits.h"

#include "FrameNumbers.h"

TFeeSludgeMenuFrame::TFeeSludgeMenuFrame()
{
    AddTab(QStringLiteral("Punkty zrzutu ścieków"), fnFeeSludgeListFrame);
    AddTab(QStringLiteral("Ewidencja zrzutu ścieków"), fnFeeSludgeUseListFrame);
    AddTab(QStringLiteral("Wykaz opłat za emisję"), fnSludgeEwidenceFrame);
}

TFeeRainwaterMenuFrame::TFeeRainwaterMenuFrame()
{
    AddTab(QStringLiteral("Lista terenów"), fnFeeRainwaterAreaListFrame);
    AddTab(QStringLiteral("Wykaz opłat za emisję"), fnRainwaterFeeSummaryFrame);
}
