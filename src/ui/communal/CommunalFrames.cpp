/*
 * This is the table that ties the frame numbers of the communal area to the classes of their
 * screens. Other code opens a screen by its number alone, as the card list does with
 * fnCommunalKeoFrame, and the matching row says which object to create. Building the table creates
 * no screen; that happens when a row's function is called. The headers above are all needed
 * because `new` requires the full definition of a class, not just a forward declaration.
 */
#include "CommunalFrames.h"

#include "BdoCommunalReportElementUnit.h"
#include "BdoCommunalReportSections.h"
#include "BdoCommunalReportUnit.h"
#include "BdoPszokCollectUnit.h"
#include "CommunalEditUnit.h"
#include "CommunalKeoListUnit.h"
#include "CommunalKeoUnit.h"
#include "CommunalReportEditUnit.h"
#include "CommunalReportElementUnit.h"
#include "CommunalReportListUnit.h"
#include "CommunalReportMenuUnit.h"
#include "CommunalReportSortingUnit.h"
#include "CommunalReportUnit.h"
#include "CommunalSortingUnit.h"
#include "CommuneInfoListUnit.h"
#include "CommuneInfoUnit.h"
#include "ContractUnit.h"
#include "FpomUnit.h"
#include "FrameNumbers.h"
#include "KekosDoseUnit.h"
#include "KekosElementUnit.h"
#include "KekosPrintUnit.h"
#include "KekosProbeUnit.h"
#include "KekosUnit.h"
#include "KeoCommunalCollectedUnit.h"
#include "KeoCommunalDepMoveOutUnit.h"
#include "KeoCommunalDepZSEiEMoveOutUnit.h"
#include "KeoCommunalKpoUnit.h"
#include "KeoCommunalProcessingElementUnit.h"
#include "KeoCommunalProcessingUnit.h"
#include "OzbReportUnit.h"
#include "OzbUnit.h"
#include "PszokCollectListUnit.h"
#include "PszokCollectUnit.h"
#include "PszokReportListUnit.h"
#include "ScrapUnit.h"
#include "SoilUnit.h"

// The functions take no arguments, so a screen listed here must be constructible without them. For
// the two card lists this decides the kind of card: TCommunalKeoListFrame falls back to its
// default type 0, the collection cards, while TPszokKeoListFrame passes 1 to the same base by
// itself. A screen that needs data when it opens has to get it another way; the communal card, for
// example, is placed in EditedCommunalKeoCard before fnCommunalKeoFrame is opened, and the frame
// reads it from there.
QList<TAreaFrame> CommunalFrames()
{
    // Each row pairs a number with a lambda that captures nothing, so the returned list depends on
    // no local state and can be kept after this function ends. Each call of a lambda makes a new
    // object with no parent given, so the caller has to place it in a window or otherwise look
    // after its lifetime. The lambdas return pointers to different classes, which TAreaFrame takes
    // as one common kind of function. A new screen needs its header included above and a row here
    // with its own number; the compiler does not notice a number paired with the wrong class.
    return {
        {fnCommuneInfoListFrame, [] { return new TCommuneInfoListFrame; }},
        {fnFpomListFrame, [] { return new TFpomListFrame; }},
        {fnFpomFrame, [] { return new TFpomFrame; }},
        {fnFpomKeoElementFrame, [] { return new TFpomKeoElementFrame; }},
        {fnScrapListFrame, [] { return new TScrapListFrame; }},
        {fnScrapFrame, [] { return new TScrapFrame; }},
        {fnScrapElementFrame, [] { return new TScrapElementFrame; }},
        {fnFPom13Frame, [] { return new TFPom13Frame; }},
        {fnCommuneInfoFrame, [] { return new TCommuneInfoFrame; }},
        {fnAgglomerationFrame, [] { return new TAgglomerationFrame; }},
        {fnCommunalReportMenuFrame, [] { return new TCommunalReportMenuFrame; }},
        {fnCommunalReportFrame, [] { return new TCommunalReportFrame; }},
        {fnCommunalReportListFrame, [] { return new TCommunalReportListFrame; }},
        {fnCommunalReportAddFrame, [] { return new TCommunalReportAddFrame; }},
        {fnBdoCommunalReportAddFrame, [] { return new TBdoCommunalReportAddFrame; }},
        {fnOzbReportFrame, [] { return new TOzbReportFrame; }},
        {fnKekosListFrame, [] { return new TKekosListFrame; }},
        {fnKekosFrame, [] { return new TKekosFrame; }},
        {fnPrintKekosFrame, [] { return new TPrintKekosFrame; }},
        {fnZKekosReportFrame, [] { return new TZKekosReportFrame; }},
        {fnKekosStatsFrame, [] { return new TKekosStatsFrame; }},
        {fnKekosElementDoseFrame, [] { return new TKekosElementDoseFrame; }},
        {fnKekosElementProducedFrame, [] { return new TKekosElementProducedFrame; }},
        {fnKekosElementManageFrame, [] { return new TKekosElementManageFrame; }},
        {fnKekosProbeListFrame, [] { return new TKekosProbeListFrame; }},
        {fnKekosProbeFrame, [] { return new TKekosProbeFrame; }},
        {fnSoilListFrame, [] { return new TSoilListFrame; }},
        {fnSoilFrame, [] { return new TSoilFrame; }},
        {fnSoilProbeFrame, [] { return new TSoilProbeFrame; }},
        {fnCommunalReportEditFrame, [] { return new TCommunalReportEditFrame; }},
        {fnCommunalReport2018EditFrame, [] { return new TCommunalReport2018EditFrame; }},
        {fnBdoCommunalReportFrame, [] { return new TBdoCommunalReportFrame; }},
        {fnBdoCommunalReportEvidenceFrame, [] { return new TBdoCommunalReportEvidenceFrame; }},
        {fnBdoCommunalReportEvidenceListFrame, [] { return new TBdoCommunalReportEvidenceListFrame; }},
        {fnBdoCommunalReportEvidenceAddFrame, [] { return new TBdoCommunalReportEvidenceAddFrame; }},
        {fnBdoCommunalReportManageFrame, [] { return new TBdoCommunalReportManageFrame; }},
        {fnBdoCommunalReportElementFrame, [] { return new TBdoCommunalReportElementFrame; }},
        {fnBdoCommunalReportSortingRestListFrame, [] { return new TBdoCommunalReportSortingRestListFrame; }},
        {fnBdoCommunalReportSortingRestFrame, [] { return new TBdoCommunalReportSortingRestFrame; }},
        {fnCommunalReportElementFrame, [] { return new TCommunalReportElementFrame; }},
        {fnCommunalReportSortingFrame, [] { return new TCommunalReportSortingFrame; }},
        {fnCommunalReportSortingRestFrame, [] { return new TCommunalReportSortingRestFrame; }},
        {fnCommunalSortingFrame, [] { return new TCommunalSortingFrame; }},
        // The entry editors of the communal card.
        {fnKeoCommunalCollectedFrame, [] { return new TKeoCommunalCollectedFrame; }},
        {fnKeoCommunalCollected2017Frame, [] { return new TKeoCommunalCollected2017Frame; }},
        {fnKeoCommunalDepMoveOutFrame, [] { return new TKeoCommunalDepMoveOutFrame; }},
        {fnKeoCommunalDepZSEiEMoveOutFrame, [] { return new TKeoCommunalDepZSEiEMoveOutFrame; }},
        {fnKeoCommunalProcessingFrame, [] { return new TKeoCommunalProcessingFrame; }},
        {fnKeoCommunalProcessingElementFrame, [] { return new TKeoCommunalProcessingElementFrame; }},
        {fnKeoCommunalKpoFrame, [] { return new TKeoCommunalKpoFrame; }},
        {fnKeoElementCommunalKpoOrgFrame, [] { return new TKeoElementCommunalKpoOrgFrame; }},
        {fnCommunalEditFrame, [] { return new TCommunalEditFrame; }},
        {fnCommunalReportEvidenceAddFrame, [] { return new TCommunalReportEvidenceAddFrame; }},
        {fnCommunalReportEvidenceFrame, [] { return new TCommunalReportEvidenceFrame; }},
        {fnPszokReportListFrame, [] { return new TPszokReportListFrame; }},
        {fnPszokReportAddFrame, [] { return new TPszokReportAddFrame; }},
        {fnPszokReportFrame, [] { return new TPszokReportFrame; }},
        {fnPszokReport2018Frame, [] { return new TPszokReport2018Frame; }},
        {fnCommunalKeoMenuFrame, [] { return new TCommunalKeoMenuFrame; }},
        {fnCommunalKeoListFrame, [] { return new TCommunalKeoListFrame; }},
        {fnPszokKeoListFrame, [] { return new TPszokKeoListFrame; }},
        {fnCommunalKeoFrame, [] { return new TCommunalKeoFrame; }},
        {fnOzbListFrame, [] { return new TOzbListFrame; }},
        {fnOzbFrame, [] { return new TOzbFrame; }},
        {fnOzbElementReceivedFrame, [] { return new TOzbElementReceivedFrame; }},
        {fnOzbElementGivenFrame, [] { return new TOzbElementGivenFrame; }},
        {fnContrahentParamFrame, [] { return new TContrahentParamFrame; }},
        {fnPszokCollectListFrame, [] { return new TPszokCollectListFrame; }},
        {fnBdoPszokCollectListFrame, [] { return new TBdoPszokCollectListFrame; }},
        {fnPszokCollectFrame, [] { return new TPszokCollectFrame; }},
        {fnPszokCollectElementFrame, [] { return new TPszokCollectElementFrame; }},
        {fnBdoPszokCollectFrame, [] { return new TBdoPszokCollectFrame; }},
        {fnBdoPszokCollectElementFrame, [] { return new TBdoPszokCollectElementFrame; }},
        {fnContractListFrame, [] { return new TContractListFrame; }},
        {fnContractFrame, [] { return new TContractFrame; }},
        {fnContractAddressFrame, [] { return new TContractAddressFrame; }},
        {fnPszokAddressListFrame, [] { return new TPszokAddressListFrame; }},
        {fnPszokAddressFrame, [] { return new TPszokAddressFrame; }},
    };
}
