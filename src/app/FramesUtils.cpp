#include "FramesUtils.h"

#include <QLabel>
#include <memory>
#include <utility>

namespace {

struct TFrameKind
{
    int number;
    const char *className;
};

// Frame number -> class of the screen. Numbers missing here have no frame.
constexpr TFrameKind kFrameKinds[] = {
    {0, "TWelcomeFrame"},
    {1, "TCompanyListFrame"},
    {2, "TDepartmentListFrame"},
    {4, "TDecisionListFrame"},
    {5, "TFeeDecisionListFrame"},
    {6, "TContrahentListFrame"},
    {7, "TPlantListFrame"},
    {8, "TContrahentStatsMenuFrame"},
    {9, "TKeoListFrame"},
    {10, "TKpoListFrame"},
    {11, "TFpomListFrame"},
    {12, "TDpoListFrame"},
    {13, "TDpuListFrame"},
    {14, "TKpoTransportListFrame"},
    {15, "TEvidenceReportMenuFrame"},
    {16, "TWasteStatisticsMenuFrame"},
    {17, "TPosPlantStatsFrame"},
    {18, "TTextLookupFrame"},
    {19, "TInvoiceVatListFrame"},
    {20, "TInvoiceTypeListFrame"},
    {21, "TPackSettingsFrame"},
    {22, "TPackCardListFrame"},
    {23, "TPackRecycledListFrame"},
    {24, "TPackDpoListFrame"},
    {25, "TPackStatisticsFrame"},
    {26, "TPackStatsFrame"},
    {27, "TPackReportFrame"},
    {28, "TPackFeeFrame"},
    {29, "TMobileMenuFrame"},
    {30, "TCauldronMenuFrame"},
    {31, "TFeeBigCauldronMenuFrame"},
    {32, "TFeeAirConditionMenuFrame"},
    {33, "TFeePlantMenuFrame"},
    {34, "TFeeSubstanceMenuFrame"},
    {35, "TFeeFuelHandlingMenuFrame"},
    {36, "TPoultryMenuFrame"},
    {37, "TPoradyOplatyFrame"},
    {38, "TChargesReportFrame"},
    {39, "TFeeWaterSourceListFrame"},
    {40, "TFeeWaterUseListFrame"},
    {41, "TWaterEwidenceFrame"},
    {42, "TPoradyOplatyFrame"},
    {43, "TChargesReportFrame"},
    {44, "TFeeReceiverListFrame"},
    {45, "TFeeSludgeMenuFrame"},
    {46, "TFeeRainwaterMenuFrame"},
    {47, "TPoradyOplatyFrame"},
    {48, "TChargesReportFrame"},
    {49, "TWasteCodeListFrame"},
    {50, "TZseieListFrame"},
    {51, "TMethodListFrame"},
    {52, "TAddressListFrame"},
    {53, "TLegalActListFrame"},
    {54, "TWeightListFrame"},
    {55, "TProcessingSchemeListFrame"},
    {56, "TZpzseieReportFrame"},
    {57, "TOzbListFrame"},
    {58, "TContractListFrame"},
    {59, "TCommunalReportFrame"},
    {60, "TCommunalStatisticsFrame"},
    {61, "TCommuneInfoListFrame"},
    {62, "TCommunalKeoListFrame"},
    {63, "TWasteMovingListFrame"},
    {64, "TBdoKpokAllStatusListFrame"},
    {65, "TScrapListFrame"},
    {66, "TScrapFrame"},
    {67, "TOZBStatisticsFrame"},
    {68, "TCommunalReportMenuFrame"},
    {69, "TKeoCommunalReceivedZseieFrame"},
    {70, "TSoilListFrame"},
    {71, "TZkepReportFrame"},
    {72, "TContrahentPszokStatsFrame"},
    {73, "TKekosStatsFrame"},
    {74, "TFeeWaterUseFrame"},
    {75, "TPrintFuelFrame"},
    {76, "TFeeSubstanceGroupChoiseFrame"},
    {77, "TLoginFrame"},
    {78, "TWasteCodeChoiseFrame"},
    {79, "TDepartmentChooseListFrame"},
    {80, "TPrintKezseieFrame"},
    {82, "TZseieChoiseFrame"},
    {83, "TKpoEditMassFrame"},
    {85, "TPackTypeChoiseFrame"},
    {86, "TPackCardFrame"},
    {87, "TCauldronKindChoiseFrame"},
    {88, "TPackDpoEditFrame"},
    {89, "TKeoFrame"},
    {90, "TKekosFrame"},
    {91, "TPrintKeoFrame"},
    {92, "TInvoiceVatFrame"},
    {93, "TContrahentTypeListFrame"},
    {94, "TKekosElementDoseFrame"},
    {95, "TZseieEditFrame"},
    {97, "TDpuPDFExportFrame"},
    {98, "TKeoPdfExportFrame"},
    {100, "TDpoFrame"},
    {101, "TKepFrame"},
    {102, "TPackCardExcelExportFrame"},
    {103, "TKpoTransportFrame"},
    {104, "TKpoTransportPDFExportFrame"},
    {105, "TCarFrame"},
    {106, "TEditNumberFrame"},
    {107, "TCommunalKeoFrame"},
    {108, "TWarningDialogFrame"},
    {109, "TPlantFrame"},
    {110, "TProcessingSchemeFrame"},
    {111, "TProcessingSchemeElementFrame"},
    {112, "TInvoiceTypeFrame"},
    {113, "TInvoiceVatElementFrame"},
    {114, "TCompanyFrame"},
    {115, "TDepartmentFrame"},
    {116, "TDpoElementProductFrame"},
    {117, "TDpoElementPackageFrame"},
    {118, "TDecisionFrame"},
    {119, "TBdoKeokListFrame"},
    {120, "TContrahentFrame"},
    {121, "TContrahentDecisionFrame"},
    {122, "TContrahentDepartmentFrame"},
    {123, "TWarehouseListFrame"},
    {124, "TWarehouseFrame"},
    {125, "TFpomFrame"},
    {126, "TFpomKeoElementFrame"},
    {127, "TDpuFrame"},
    {128, "TDpuElementFrame"},
    {129, "TKeoElementProducedFrame"},
    {130, "TKeoElementReceivedFrame"},
    {131, "TKeoElementProcessingFrame"},
    {132, "TKeoElementProcessingElementFrame"},
    {133, "TKeoElementKpoFrame"},
    {134, "TKeoElementKpoOrgFrame"},
    {135, "TFPom13Frame"},
    {137, "TKeoElementCommunityFrame"},
    {138, "TKeoElementReceivedZseieFrame"},
    {139, "TKeoElementKpoZseieFrame"},
    {140, "TKeoElementDepMoveOutFrame"},
    {141, "TKeoElementDepMoveInFrame"},
    {142, "TKeoElementFpom2Frame"},
    {143, "TKpoFrame"},
    {144, "TCommuneInfoFrame"},
    {145, "TCommuneInfoPlantFrame"},
    {146, "TContractFrame"},
    {147, "TContractAddressFrame"},
    {148, "TSoilFrame"},
    {149, "TSoilProbeFrame"},
    {150, "TPrintKekosFrame"},
    {151, "TCommunalEditFrame"},
    {152, "TCarListFrame"},
    {153, "TFeeAirConditionFrame"},
    {154, "TPrintKepFrame"},
    {155, "TOzbFrame"},
    {156, "TPoultryKindChoiseFrame"},
    {157, "TEmissionTechSubstanceChoiseFrame"},
    {159, "TCarDismantlingKepFrame"},
    {160, "TKeoElementPlantProducedFrame"},
    {161, "TMobileListFrame"},
    {162, "TMobileDataFrame"},
    {163, "TMobileFuelUsedFrame"},
    {164, "TMobileFrame"},
    {165, "TFeeFuelHandlingPlaceFrame"},
    {166, "TFeeFuelHandlingFuelUsedFrame"},
    {167, "TPoultryFrame"},
    {168, "TKeoCommunalCollectedFrame"},
    {169, "TKeoCommunalKpoFrame"},
    {170, "TKeoCommunalProcessingFrame"},
    {171, "TKezseieProcessingZseieFrame"},
    {172, "TFeeDecisionFrame"},
    {173, "TFeePlantListFrame"},
    {174, "TFeePlantFrame"},
    {175, "TFeePlantUseFrame"},
    {176, "TFeePlantDeviceFrame"},
    {177, "TFeeSubstanceGroupFrame"},
    {178, "TFeeSubstanceGroupElementFrame"},
    {179, "TFeePlantSourceFrame"},
    {180, "TFeePlantSubstanceFrame"},
    {181, "TPackRecycledFrame"},
    {182, "TPackDpoElementFrame"},
    {183, "TPackCardProducedFrame"},
    {184, "TPackCardImportPackFrame"},
    {185, "TPackCardImportProdFrame"},
    {186, "TPackCardExportPackFrame"},
    {187, "TPackCardExportProdFrame"},
    {188, "TFeeWaterSourceFrame"},
    {189, "TFeeWaterSubstanceFrame"},
    {190, "TFeeRainwaterChoiseFrame"},
    {191, "TFeeReceiverFrame"},
    {192, "TFeeRainwaterAreaFrame"},
    {193, "TFeeSludgeFrame"},
    {194, "TFeeSludgeSubstanceFrame"},
    {195, "TFeeBigCauldronListFrame"},
    {196, "TFeeBigCauldronFrame"},
    {197, "TFeeAirConditionListFrame"},
    {198, "TContrahentTypeFrame"},
    {199, "TContrahentStatsFrame"},
    {200, "TCarNumberFrame"},
    {201, "TKekosListFrame"},
    {202, "TBalanceFrame"},
    {203, "TFeeSludgeUseListFrame"},
    {204, "TFeeSludgeUseFrame"},
    {205, "TEmissionTechEvidenceFrame"},
    {206, "TCompanyChooseListFrame"},
    {207, "TMobileEngineChoiceFrame"},
    {208, "TKezseieEditFrame"},
    {209, "TMoveFeePlaceFrame"},
    {210, "TKeoCommunalProcessingElementFrame"},
    {211, "TCauldronFuelUsedFrame"},
    {212, "TMobileFuelUsedListFrame"},
    {213, "TCauldronFrame"},
    {214, "TFeePlantUseListFrame"},
    {215, "TFeeSludgeListFrame"},
    {216, "TSludgeEwidenceFrame"},
    {217, "TContrahentDecisionStatsFrame"},
    {218, "TPszokKeoListFrame"},
    {219, "TProductListFrame"},
    {220, "TProductFrame"},
    {221, "TProcessingPlantStatsFrame"},
    {222, "TProcessingStatsFrame"},
    {223, "TFeeSubstanceListFrame"},
    {224, "TFeeSubstanceFrame"},
    {225, "TFeeSubstanceGroupListFrame"},
    {226, "TKepListFrame"},
    {227, "TWeightFrame"},
    {228, "TOzbElementReceivedFrame"},
    {229, "TOzbElementGivenFrame"},
    {230, "TKekosElementProducedFrame"},
    {231, "TKekosElementManageFrame"},
    {232, "TKeoCommunalReceivedKpoFrame"},
    {233, "TKekosProbeFrame"},
    {234, "TKpoAddFrame"},
    {235, "TScrapElementFrame"},
    {236, "TCommunalSortingFrame"},
    {237, "TKezseieReceivedZseieFrame"},
    {238, "TKezseieKpoZseieFrame"},
    {239, "TKezseieProcessingZseieElementFrame"},
    {240, "TKezseieProducedFrame"},
    {241, "TKezseieManagedPartsFrame"},
    {242, "TKezseieProcessingFrame"},
    {243, "TKezseieManagedKpoFrame"},
    {244, "TDpo15ProdFrame"},
    {245, "TPackAgreementFrame"},
    {246, "TFeeRainwaterAreaListFrame"},
    {247, "TRainwaterFeeSummaryFrame"},
    {248, "TProcessingStatsMenuFrame"},
    {249, "TKepCollectedFromOwnerFrame"},
    {251, "TKepManagedProducedFrame"},
    {252, "TKepManagedPartsFrame"},
    {253, "TKepManagedKpoFrame"},
    {254, "TPackCardProdPackFrame"},
    {255, "TKeoElementCarFrame"},
    {256, "TInvoiceVatPDFExportFrame"},
    {257, "TCarDismantlingListMenuFrame"},
    {259, "TDpoDocumentVersionFrame"},
    {260, "TCarDismantlingElementFrame"},
    {261, "TCarListPrintFrame"},
    {262, "TWasteMovingCatalogChoiseFrame"},
    {263, "TZKekosReportFrame"},
    {264, "TWasteMovingFrame"},
    {265, "TPersonFrame"},
    {266, "TWasteMovingTransportFrame"},
    {267, "TWasteMovingElementFrame"},
    {268, "TKezseieElementDepMoveInFrame"},
    {269, "TKeoElementWasteMovingFrame"},
    {270, "TProductInventoryFrame"},
    {271, "TKeoElementProcessingProducedProductFrame"},
    {272, "TAllContrahentStatsFrame"},
    {274, "TProcessingStatsMenuFrame"},
    {275, "TProcessingStatsMenuFrame"},
    {276, "TProcessingStatsMenuFrame"},
    {277, "TKezseieListFrame"},
    {279, "TCarDismantlingCarPartFrame"},
    {280, "TPosPlantStatsMenuFrame"},
    {281, "TPosAllPlantStatsFrame"},
    {283, "TKeZseieProcessingZseieProductFrame"},
    {284, "TDpo15Frame"},
    {285, "TZseieInventoryFrame"},
    {286, "TKeoCommunalMoveOutCollectFrame"},
    {287, "TPackCampaignFrame"},
    {288, "TBdoKpokReceiverConfirmedFrame"},
    {289, "TKeoElementCommunalKpoZseieFrame"},
    {290, "TCommunalReportListFrame"},
    {291, "TCommunalReportAddFrame"},
    {292, "TCommunalReportEditFrame"},
    {293, "TContrahentPlantFrame"},
    {294, "TCommunalReportElementFrame"},
    {295, "TCommunalReportSortingRestFrame"},
    {296, "TCommunalReportSortingFrame"},
    {297, "TCommunalReportEvidenceFrame"},
    {298, "TOzbReportFrame"},
    {299, "TPszokReportListFrame"},
    {300, "TPszokReportAddFrame"},
    {301, "TPszokReportFrame"},
    {302, "TKekosProbeListFrame"},
    {303, "TPoradyOplatyYearFrame"},
    {304, "TFeeFuelHandlingPlaceListFrame"},
    {305, "TFeeFuelHandlingUsedListFrame"},
    {306, "TFeeFuelHandlingDataFrame"},
    {307, "TCauldronListFrame"},
    {308, "TCauldronFuelUsedListFrame"},
    {309, "TCauldronDataFrame"},
    {310, "TPoultryListFrame"},
    {311, "TPoultryDataFrame"},
    {312, "TWasteStatisticsFrame"},
    {313, "TProducedStatisticsFrame"},
    {314, "TCollectedStatisticsFrame"},
    {315, "TGivenStatisticsFrame"},
    {316, "TRecycledStatisticsFrame"},
    {317, "TDisposedStatisticsFrame"},
    {318, "TBilansFrame"},
    {319, "TCommunalReportEvidenceListFrame"},
    {320, "TCommunalReportManageFrame"},
    {321, "TCommunalReportManageFrame"},
    {322, "TCommunalReportSortingListFrame"},
    {323, "TCommunalReportSortingRestListFrame"},
    {324, "TDBSettingsFrame"},
    {325, "TFunctionFrame"},
    {326, "TEvidenceMenuFrame"},
    {327, "TWeightSettingsJonkarFrame"},
    {328, "TWeightSettingsGSFrame"},
    {329, "TCustomReportFrame"},
    {330, "TUserFrame"},
    {331, "TUserPasswordFrame"},
    {332, "TPermissionFrame"},
    {333, "TEvidenceFrame"},
    {334, "TReportsFrame"},
    {335, "TAlertsSettingsFrame"},
    {336, "TTemplateSettingsFrame"},
    {339, "TInvoiceSettingsFrame"},
    {340, "TInvoicePrintFrame"},
    {341, "TKeoCommunalCollected2017Frame"},
    {342, "TKeoCommunalDepMoveOutFrame"},
    {343, "TKeoElementCommunalDepMoveInFrame"},
    {344, "TKeoCommunalReceivedKpo2017Frame"},
    {345, "TInvoiceMarginListFrame"},
    {346, "TInvoiceMarginFrame"},
    {347, "TInvoiceMarginPDFExportFrame"},
    {348, "TInvoiceMarginElementFrame"},
    {349, "TMoveEvidenceFrame"},
    {350, "TZkepReportShredderFrame"},
    {351, "TDpoListMenuFrame"},
    {352, "TDpoToBeSetListFrame"},
    {353, "TDpuListMenuFrame"},
    {354, "TDpuToBeSetListFrame"},
    {355, "TDpuToBeSetSzpitalListFrame"},
    {356, "TDpuToBeSetSzpitalAdditionalDataFrame"},
    {357, "TCarPersonFrame"},
    {358, "TKeoElementCommunalKpoOrgFrame"},
    {359, "TCommunalStatistics2017MenuFrame"},
    {360, "TCommunalComMainStatsFrame"},
    {361, "TCommunalPszokMainStatsFrame"},
    {362, "TCommunalReceivedStatsFrame"},
    {363, "TCommunalMovedForProcessingStatsFrame"},
    {364, "TCommunalGivenStatsFrame"},
    {365, "TKpoSettingsFrame"},
    {366, "TKeoSettingsFrame"},
    {367, "TZZReportFrame"},
    {368, "TZSEiEReportFrame"},
    {369, "TBatteryReportFrame"},
    {370, "TZseieStatisticsMenuFrame"},
    {371, "TGlobalZseieStatisticsFrame"},
    {372, "TBasicKeoZseieStatisticsFrame"},
    {373, "TKezZseieStatisticsFrame"},
    {374, "TPszokZseieStatisticsFrame"},
    {375, "TZseieBalanceStatisticsFrame"},
    {376, "TZseieStatisticsMenuFrame"},
    {377, "TZseieStatisticsMenuFrame"},
    {378, "TKeoCommunalDepZSEiEMoveOutFrame"},
    {379, "TKepDismantlingListFrame"},
    {380, "TKeoDismantlingListFrame"},
    {381, "TCarDismantlingKeoFrame"},
    {385, "TBdoSettingsFrame"},
    {388, "TBdoKpokTransportFrame"},
    {389, "TContrahentDecisionElementFrame"},
    {390, "TCommunalKeoMenuFrame"},
    {391, "TCommunalReportEvidenceAddFrame"},
    {392, "TDpoDocumentVersion2018Frame"},
    {393, "TDpo18Frame"},
    {394, "TDpoElementPackage2018Frame"},
    {395, "TCommunalReport2018EditFrame"},
    {396, "TCommunalReportElement2018Frame"},
    {397, "TCommunalReportManage2018Frame"},
    {398, "TCommunalReportSortingRest2018Frame"},
    {399, "TCommunalReportSortingRestList2018Frame"},
    {400, "TCommunalReportSortingList2018Frame"},
    {401, "TCommunalReportSorting2018Frame"},
    {402, "TPszokReport2018Frame"},
    {403, "TWasteImportListFrame"},
    {404, "TWasteExportListFrame"},
    {405, "TPszokCollectListFrame"},
    {406, "TPszokCollectFrame"},
    {407, "TPszokCollectElementFrame"},
    {408, "TKepManagedWasteMovingFrame"},
    {409, "TKezseieWasteMovingFrame"},
    {410, "TContainerFrame"},
    {411, "TDustcarListFrame"},
    {412, "TDustcarFrame"},
    {413, "TContainerOrderListFrame"},
    {414, "TContainerOrderFrame"},
    {415, "TOrderedContainerFrame"},
    {416, "TContainerTransportFrame"},
    {417, "TContainerTransportListFrame"},
    {418, "TContainerTransportMenuFrame"},
    {419, "TContainerWaybillListFrame"},
    {420, "TContainerWaybillFrame"},
    {421, "TContainerListFrame"},
    {422, "TDecisionWarehouseFrame"},
    {423, "TDecisionCodeProducedFrame"},
    {424, "TDecisionCodeProcessingFrame"},
    {425, "TDecisionCodeWarehouseFrame"},
    {426, "TBdoKpoEvidenceKeokElementFrame"},
    {427, "TDepartmentStockListFrame"},
    {428, "TDepartmentInventoryListFrame"},
    {429, "TDepartmentInventoryFrame"},
    {430, "TBdoPszokCollectListFrame"},
    {431, "TDepartmentStockMenuFrame"},
    {432, "TDecisionCodeFrame"},
    {433, "TBdoKezElementPartsFrame"},
    {434, "TBdoKezElementReuseFrame"},
    {435, "TSynchronizeCompanyWithBdoFrame"},
    {436, "TBdoKpoMenuFrame"},
    {437, "TBdoKpokMenuFrame"},
    {438, "TBdoKpoIssuedListFrame"},
    {439, "TBdoKpokIssuedListFrame"},
    {440, "TBdoKpoIssuedFrame"},
    {441, "TBdoKpokIssuedReceivedFrame"},
    {442, "TSynchronizeDepartmentWithBdoFrame"},
    {443, "TSynchronizeContrahentWithBdoFrame"},
    {444, "TSynchronizeContrahentDepWithBdoFrame"},
    {445, "TBdoKpoPlannedListFrame"},
    {446, "TBdoKpoAcceptedListFrame"},
    {447, "TBdoKpoApprovedListFrame"},
    {448, "TBdoKpoConfirmedListFrame"},
    {449, "TBdoKpoTransportedListFrame"},
    {450, "TBdoKpoRejectedListFrame"},
    {451, "TBdoKpoWithdrownListFrame"},
    {452, "TBdoKpokPlannedListFrame"},
    {453, "TBdoKpokAcceptedListFrame"},
    {454, "TBdoKpokApprovedListFrame"},
    {455, "TBdoKpokConfirmedListFrame"},
    {456, "TBdoKpokTransportedListFrame"},
    {457, "TBdoKpokRejectedListFrame"},
    {458, "TBdoKpokWithdrownListFrame"},
    {459, "TSynchronizeKpoWithBdoFrame"},
    {460, "TBdoKpoPlannedFrame"},
    {461, "TSynchronizeKpokWithBdoFrame"},
    {462, "TBdoKeoListFrame"},
    {463, "TSynchronizeKeoWithBdoFrame"},
    {464, "TBdoKeoFrame"},
    {465, "TBdoKpokPlannedFrame"},
    {466, "TBdoKpokIssuedTransferFrame"},
    {467, "TSynchronizeKeokWithBdoFrame"},
    {468, "TSynchronizeKeoElementWithBdoFrame"},
    {469, "TBdoKeokFrame"},
    {470, "TBdoKpoSenderAcceptedFrame"},
    {471, "TBdoKpokAcceptFrame"},
    {472, "TBdoKpoCarrierApprovedFrame"},
    {473, "TBdoKpoEvidenceKeoElementFrame"},
    {475, "TBdoKpoConfirmCardFrame"},
    {476, "TBdoKpoAcceptFrame"},
    {477, "TBdoKpoRejectFrame"},
    {478, "TBdoKpoReceiverConfirmedFrame"},
    {479, "TBdoKpokRejectFrame"},
    {480, "TBdoKpoReviseFrame"},
    {481, "TBdoKpoPartListFrame"},
    {482, "TBdoKpoPartFrame"},
    {483, "TBdoKpoEvidenceListFrame"},
    {484, "TBdoKpoEvidenceGivenFrame"},
    {485, "TBdoKpoEvidenceReceivedFrame"},
    {486, "TBdoKpoEvidenceProducedFrame"},
    {487, "TInitialCardStockListFrame"},
    {488, "TInitialCardStockFrame"},
    {489, "TBdoKeoElementProducedFrame"},
    {490, "TBdoWasteReportListFrame"},
    {491, "TBdoWasteReportFrame"},
    {492, "TBdoWasteReportSectionIListFrame"},
    {493, "TBdoWasteReportSectionXIListFrame"},
    {494, "TBdoWasteReportSectionXIIListFrame"},
    {499, "TContrahentBdoSearchFrame"},
    {500, "TBdoKeoElementKpoGivenFrame"},
    {501, "TBdoKeoElementKpoCollectedFrame"},
    {502, "TBdoKeoElementProcessingFrame"},
    {503, "TBdoKpoWithdrawnFrame"},
    {504, "TBdoKeoElementPersonGivenFrame"},
    {505, "TBdoKeoElementExemptGivenFrame"},
    {506, "TBdoKeoElementExemptCollectedFrame"},
    {508, "TBdoKpokEvidenceMenuFrame"},
    {509, "TReportFrame"},
    {512, "TNewsListFrame"},
    {513, "TNewsFrame"},
    {514, "TBdoKpokEvidenceListFrame"},
    {515, "TBdoKpokEvidenceFrame"},
    {517, "TBdoKpokWithdrawnFrame"},
    {518, "TBdoWasteReportSectionIFrame"},
    {519, "TBaseProgressFrame"},
    {520, "TBdoKeoElementExportGivenFrame"},
    {521, "TBdoKeoElementImportCollectedFrame"},
    {522, "TSynchronizeKeokElementWithBdoFrame"},
    {523, "TBdoKpoAllStatusListFrame"},
    {524, "TBdoKezListFrame"},
    {525, "TSynchronizeKezWithBdoFrame"},
    {526, "TBdoKezFrame"},
    {527, "TBdoKpoEvidenceMenuFrame"},
    {528, "TPszokAddressListFrame"},
    {529, "TPszokAddressFrame"},
    {530, "TBdoKpokReviseFrame"},
    {531, "TBdoKpokEvidenceReceivedFrame"},
    {532, "TBdoKpokEvidenceGivenFrame"},
    {533, "TBdoKpokEvidenceCollectedFrame"},
    {534, "TBdoKpoEvidenceElementListFrame"},
    {535, "TBdoKpokEvidenceElementListFrame"},
    {536, "TBdoKpokSenderAcceptedFrame"},
    {537, "TBdoKpokEvidenceKeokElementFrame"},
    {538, "TBdoKpokEvidenceKeoElementFrame"},
    {539, "TBdoPszokCollectFrame"},
    {540, "TBdoPszokCollectElementFrame"},
    {541, "TBdoKeokElementKpokGivenFrame"},
    {542, "TBdoKeokElementKpokCollectedFrame"},
    {543, "TBdoKeokElementKpokReceivedFrame"},
    {544, "TBdoKeoElementProcessingElementFrame"},
    {545, "TWasteMovingMenuFrame"},
    {546, "TWasteExportFrame"},
    {547, "TWasteImportFrame"},
    {548, "TBdoKeokElementMoveOutFrame"},
    {549, "TBdoKeoVerifyListFrame"},
    {550, "TBdoKpokEvidenceKeokReceivedFrame"},
    {551, "TBaseParamFrame"},
    {552, "TBdoKeokElementExemptCollectedFrame"},
    {553, "TBdoKeokElementKpokGivenIssuedFrame"},
    {554, "TBdoKpoEvidenceKezZseieElementFrame"},
    {555, "TBdoKpokEvidenceKezZseieElementFrame"},
    {556, "TBdoKezElementExemptCollectedFrame"},
    {557, "TBdoCommunalReportFrame"},
    {558, "TBdoCommunalReportAddFrame"},
    {559, "TBdoCommunalReportEvidenceListFrame"},
    {560, "TBdoCommunalReportEvidenceFrame"},
    {561, "TBdoCommunalReportElementFrame"},
    {562, "TBdoCommunalReportManageFrame"},
    {563, "TBdoCommunalReportSortingRestListFrame"},
    {564, "TBdoCommunalReportSortingRestFrame"},
    {565, "TBdoCommunalReportEvidenceAddFrame"},
    {566, "TBdoKezProcessingZseieFrame"},
    {567, "TBdoKeoVerifyFrame"},
    {568, "TBdoWasteReportSectionXIProducedListFrame"},
    {569, "TBdoWasteReportSectionXIICollectedListFrame"},
    {570, "TBdoKeokElementProcessingFrame"},
    {571, "TContrahentDepartmentListFrame"},
    {572, "TContrahentDepBdoSearchFrame"},
    {573, "TBdoKeokVerifyListFrame"},
    {574, "TBdoKeokVerifyFrame"},
    {575, "TSynchronizeKezElementWithBdoFrame"},
    {576, "TBdoCommunalStatsFrame"},
    {577, "TDpoBdoFrame"},
    {578, "TDpoBdoElementFrame"},
    {579, "TBdoKezProcessingZseieElementFrame"},
    {580, "TBdoKpoEvidenceKezWasteElementFrame"},
    {581, "TAgglomerationListFrame"},
    {582, "TAgglomerationFrame"},
    {583, "TContrahentParamFrame"},
    {584, "TBdoPkdSearchFrame"},
};

const std::array<QString, FrameNumberCount> &ClassNames()
{
    static const std::array<QString, FrameNumberCount> names = [] {
        std::array<QString, FrameNumberCount> result;
        for (const TFrameKind &kind : kFrameKinds)
            result[kind.number] = QString::fromLatin1(kind.className);
        return result;
    }();
    return names;
}

std::map<int, TFrameCreator> &Creators()
{
    static std::map<int, TFrameCreator> creators;
    return creators;
}

void RegisterBuiltFramesOnce()
{
    static const bool registered = [] {
        RegisterBuiltFrames();
        return true;
    }();
    (void)registered;
}

} // namespace

QString FrameClassName(int number)
{
    if (number < 0 || number >= FrameNumberCount)
        return {};
    return ClassNames()[number];
}

bool IsFrameNumber(int number)
{
    return !FrameClassName(number).isEmpty();
}

QList<int> FrameNumbers()
{
    QList<int> numbers;
    for (const TFrameKind &kind : kFrameKinds)
        numbers << kind.number;
    return numbers;
}

void RegisterFrameCreator(int number, TFrameCreator creator)
{
    Creators()[number] = std::move(creator);
}

TFrameCreator RegisteredFrameCreator(int number)
{
    RegisterBuiltFramesOnce();
    const auto it = Creators().find(number);
    return it == Creators().end() ? TFrameCreator() : it->second;
}

TUnavailableFrame::TUnavailableFrame(int number, const QString &className, QWidget *parent)
    : TBaseFrame(parent), Number(number)
{
    resize(600, 160);
    auto *label = new QLabel(Text(number, className), MainPanel);
    label->setObjectName(QStringLiteral("UnavailableLabel"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(20, 20, 560, 120);
}

QString TUnavailableFrame::Text(int number, const QString &className)
{
    return QStringLiteral("Ekran nr %1 (%2) nie jest jeszcze dostępny w tej wersji programu.")
        .arg(number)
        .arg(className);
}

TFrameFactory::TFrameFactory(QWidget *host) : m_host(host) {}

TFrameFactory::~TFrameFactory() = default;

void TFrameFactory::SetCreator(int number, TFrameCreator creator)
{
    m_creators[number] = std::move(creator);
}

TBaseFrame *TFrameFactory::NewFrameOfKind(int number)
{
    const QString className = FrameClassName(number);
    if (className.isEmpty())
        return nullptr;
    const auto own = m_creators.find(number);
    TFrameCreator creator = own != m_creators.end() ? own->second : RegisteredFrameCreator(number);
    if (!creator)
        return new TUnavailableFrame(number, className);
    return creator();
}

TBaseFrame *TFrameFactory::FramePanel(TCache cache, int number, bool create)
{
    if (number < 0 || number >= FrameNumberCount)
        return nullptr;
    QPointer<TBaseFrame> &entry = cache == TCache::Main ? m_main[number] : m_child[number];
    if (entry || !create)
        return entry;

    // A frame whose set-up fails is deleted, never cached.
    std::unique_ptr<TBaseFrame> frame(NewFrameOfKind(number));
    if (!frame)
        return nullptr;
    frame->PlacementMode = cache == TCache::Main ? PlacementMain : PlacementChild;
    SetupFrame(*frame);
    frame->hide();
    frame->setParent(m_host);
    frame->AfterPlaced();
    if (cache == TCache::Child && FrameThemeHooks().StyleMainPanel)
        FrameThemeHooks().StyleMainPanel(*frame, PlacementChild);
    entry = frame.release();
    return entry;
}

TBaseFrame *TFrameFactory::NewStandaloneFrame(int number)
{
    std::unique_ptr<TBaseFrame> frame(NewFrameOfKind(number));
    if (!frame)
        return nullptr;
    frame->PlacementMode = PlacementStandalone;
    SetupFrame(*frame);
    if (FrameThemeHooks().StyleMainPanel)
        FrameThemeHooks().StyleMainPanel(*frame, PlacementStandalone);
    return frame.release();
}

void DockFrameOnPage(TBaseFrame &frame)
{
    frame.AfterPlaced();
    frame.AdjustHeight();
    frame.AdjustWidth();
    if (QWidget *page = frame.parentWidget())
        frame.setGeometry(0, 1, page->width(), page->height() - 2);
}
