/*
 * Ties each statistics panel number to a small factory that builds its frame. Nothing is
 * constructed while the list is made: a frame comes into being only when the function beside its
 * number is called, and each call gives a new one. The list keeps no frame, so reuse and lifetime
 * are the affair of whoever calls the factory. Several numbers can lead to the same class, with a
 * different constructor argument or with none at all.
 */
#include "StatisticsFrames.h"

#include "BilansUnit.h"
#include "CommunalStatisticsUnit.h"
#include "CommuneStatisticsUnit.h"
#include "ContrahentStatsUnit.h"
#include "ContrahentStatsUnits.h"
#include "FlowStatisticsUnit.h"
#include "FrameNumbers.h"
#include "PosPlantStatsUnits.h"
#include "ProcessingStatsUnits.h"
#include "WasteStatisticsMenuUnit.h"
#include "WasteStatisticsUnit.h"
#include "ZseieStatisticsUnits.h"

// The list is built anew on each call and returned by value. The lambdas capture nothing, so a
// copied factory stays usable after the list is gone. Each returns a pointer to its own class,
// which std::function converts to TBaseFrame *; the conversion needs the full class definition, so
// a new entry needs its frame's header included above, and a forward declaration won't compile.
QList<TAreaFrame> StatisticsFrames()
{
    // The five flow numbers share TFlowStatisticsFrame and differ only in the TFlowKind handed to
    // the constructor. The four numbers of TProcessingStatsMenuFrame and the three of
    // TZseieStatisticsMenuFrame pass nothing, so those constructors can't tell under which number
    // they were opened.
    return {
        {fnWasteStatisticsMenuFrame, [] { return new TWasteStatisticsMenuFrame; }},
        {fnWasteStatisticsFrame, [] { return new TWasteStatisticsFrame; }},
        {fnProducedStatisticsFrame, [] { return new TFlowStatisticsFrame(TFlowKind::Produced); }},
        {fnCollectedStatisticsFrame, [] { return new TFlowStatisticsFrame(TFlowKind::Collected); }},
        {fnGivenStatisticsFrame, [] { return new TFlowStatisticsFrame(TFlowKind::Given); }},
        {fnRecycledStatisticsFrame, [] { return new TFlowStatisticsFrame(TFlowKind::Recycled); }},
        {fnDisposedStatisticsFrame, [] { return new TFlowStatisticsFrame(TFlowKind::Disposed); }},
        {fnBilansFrame, [] { return new TBilansFrame; }},
        {fnContrahentStatsMenuFrame, [] { return new TContrahentStatsMenuFrame; }},
        {fnAllContrahentStatsFrame, [] { return new TAllContrahentStatsFrame; }},
        {fnContrahentStatsFrame, [] { return new TContrahentStatsFrame; }},
        {fnContrahentPszokStatsFrame, [] { return new TContrahentPszokStatsFrame; }},
        {fnContrahentDecisionStatsFrame, [] { return new TContrahentDecisionStatsFrame; }},
        {fnPosPlantStatsMenuFrame, [] { return new TPosPlantStatsMenuFrame; }},
        {fnPosAllPlantStatsFrame, [] { return new TPosAllPlantStatsFrame; }},
        {fnPosPlantStatsFrame, [] { return new TPosPlantStatsFrame; }},
        {fnProcessingPlantStatsFrame, [] { return new TProcessingPlantStatsFrame; }},
        {fnProcessingStatsFrame, [] { return new TProcessingStatsFrame; }},
        {fnProcessingStatsMenuFrame248, [] { return new TProcessingStatsMenuFrame; }},
        {fnProcessingStatsMenuFrame274, [] { return new TProcessingStatsMenuFrame; }},
        {fnProcessingStatsMenuFrame275, [] { return new TProcessingStatsMenuFrame; }},
        {fnProcessingStatsMenuFrame276, [] { return new TProcessingStatsMenuFrame; }},
        {fnCommunalStatistics2017MenuFrame, [] { return new TCommunalStatistics2017MenuFrame; }},
        {fnCommunalComMainStatsFrame, [] { return new TCommunalComMainStatsFrame; }},
        {fnCommunalPszokMainStatsFrame, [] { return new TCommunalPszokMainStatsFrame; }},
        {fnCommunalReceivedStatsFrame, [] { return new TCommunalReceivedStatsFrame; }},
        {fnCommunalMovedForProcessingStatsFrame, [] { return new TCommunalMovedForProcessingStatsFrame; }},
        {fnCommunalGivenStatsFrame, [] { return new TCommunalGivenStatsFrame; }},
        {fnBdoCommunalStatsFrame, [] { return new TBdoCommunalStatsFrame; }},
        {fnCommunalStatisticsFrame, [] { return new TCommunalStatisticsFrame; }},
        {fnOZBStatisticsFrame, [] { return new TOZBStatisticsFrame; }},
        {fnZseieStatisticsMenuFrame370, [] { return new TZseieStatisticsMenuFrame; }},
        {fnZseieStatisticsMenuFrame376, [] { return new TZseieStatisticsMenuFrame; }},
        {fnZseieStatisticsMenuFrame377, [] { return new TZseieStatisticsMenuFrame; }},
        {fnGlobalZseieStatisticsFrame, [] { return new TGlobalZseieStatisticsFrame; }},
        {fnBasicKeoZseieStatisticsFrame, [] { return new TBasicKeoZseieStatisticsFrame; }},
        {fnKezZseieStatisticsFrame, [] { return new TKezZseieStatisticsFrame; }},
        {fnPszokZseieStatisticsFrame, [] { return new TPszokZseieStatisticsFrame; }},
        {fnZseieBalanceStatisticsFrame, [] { return new TZseieBalanceStatisticsFrame; }},
    };
}
