/*
 * Ties the numbers of the packaging area's frames to functions that create them. A caller gets the
 * whole list, picks an entry by its number and runs its function to obtain the frame. Building the
 * list creates no frame; that happens when a function is run, and each run gives a new one. The
 * many headers are needed because new works only with a complete class, and several of them supply
 * more than one frame.
 */
#include "PackagingFrames.h"

#include "BeanEditUnit.h"
#include "Dpo15Unit.h"
#include "Dpo18Unit.h"
#include "DpoBdoUnit.h"
#include "DpoListUnit.h"
#include "DpoToBeSetListUnit.h"
#include "DpuListUnit.h"
#include "DpuUnit.h"
#include "FrameNumbers.h"
#include "PackAgreementUnit.h"
#include "PackCardExportUnit.h"
#include "PackCardListUnit.h"
#include "PackCardUnit.h"
#include "PackDpoUnit.h"
#include "PackFeeUnit.h"
#include "PackRecycledUnit.h"
#include "PackReportUnit.h"
#include "PackSettingsUnit.h"
#include "PackStatisticsUnit.h"
#include "ProcessingSchemeUnit.h"
#include "ProductListUnit.h"

// Returns a list built afresh on each call, with no state kept between calls. The functions
// capture nothing, so they stay valid after this one returns and can be run in any order and more
// than once.
QList<TAreaFrame> PackagingFrames()
{
    // A new frame needs its header above, its number and an entry here. The functions pass no
    // parent and keep no pointer, so whoever runs one has to give the frame an owner. The list
    // does not compare numbers: two entries with the same one would both be returned. Two similar
    // names are easily swapped: TPackStatisticsFrame is the product fee, TPackStatsFrame the
    // statistics of production, import and export.
    return {
        {fnProductListFrame, [] { return new TProductListFrame; }},
        {fnPackFeeFrame, [] { return new TPackFeeFrame; }},
        {fnPackCardListFrame, [] { return new TPackCardListFrame; }},
        {fnPackTypeChoiseFrame, [] { return new TPackTypeChoiseFrame; }},
        {fnPackCardFrame, [] { return new TPackCardFrame; }},
        {fnPackCardExcelExportFrame, [] { return new TPackCardExcelExportFrame; }},
        {fnPackCardProducedFrame, [] { return new TPackCardProducedFrame; }},
        {fnPackCardImportPackFrame, [] { return new TPackCardImportPackFrame; }},
        {fnPackCardImportProdFrame, [] { return new TPackCardImportProdFrame; }},
        {fnPackCardExportPackFrame, [] { return new TPackCardExportPackFrame; }},
        {fnPackCardExportProdFrame, [] { return new TPackCardExportProdFrame; }},
        {fnPackCardProdPackFrame, [] { return new TPackCardProdPackFrame; }},
        {fnPackRecycledListFrame, [] { return new TPackRecycledListFrame; }},
        {fnPackRecycledFrame, [] { return new TPackRecycledFrame; }},
        {fnPackDpoListFrame, [] { return new TPackDpoListFrame; }},
        {fnPackDpoEditFrame, [] { return new TPackDpoEditFrame; }},
        {fnPackDpoElementFrame, [] { return new TPackDpoElementFrame; }},
        {fnPackStatisticsFrame, [] { return new TPackStatisticsFrame; }},
        {fnPackStatsFrame, [] { return new TPackStatsFrame; }},
        {fnPackReportFrame, [] { return new TPackReportFrame; }},
        {fnPackSettingsFrame, [] { return new TPackSettingsFrame; }},
        {fnPackAgreementFrame, [] { return new TPackAgreementFrame; }},
        {fnPackCampaignFrame, [] { return new TPackCampaignFrame; }},
        {fnDpoListMenuFrame, [] { return new TDpoListMenuFrame; }},
        {fnDpoListFrame, [] { return new TDpoListFrame; }},
        {fnDpoToBeSetListFrame, [] { return new TDpoToBeSetListFrame; }},
        {fnDpoBdoFrame, [] { return new TDpoBdoFrame; }},
        {fnDpoBdoElementFrame, [] { return new TDpoBdoElementFrame; }},
        {fnDpoDocumentVersionFrame, [] { return new TDpoDocumentVersionFrame; }},
        {fnDpoDocumentVersion2018Frame, [] { return new TDpoDocumentVersion2018Frame; }},
        {fnDpo18Frame, [] { return new TDpo18Frame; }},
        {fnDpo15Frame, [] { return new TDpo15Frame; }},
        {fnDpoFrame, [] { return new TDpoFrame; }},
        {fnDpo15ProdFrame, [] { return new TDpo15ProdFrame; }},
        {fnDpoElementProductFrame, [] { return new TDpoElementProductFrame; }},
        {fnDpoElementPackageFrame, [] { return new TDpoElementPackageFrame; }},
        {fnDpoElementPackage2018Frame, [] { return new TDpoElementPackage2018Frame; }},
        {fnDpuListMenuFrame, [] { return new TDpuListMenuFrame; }},
        {fnDpuListFrame, [] { return new TDpuListFrame; }},
        {fnDpuPDFExportFrame, [] { return new TDpuPDFExportFrame; }},
        {fnDpuToBeSetListFrame, [] { return new TDpuToBeSetListFrame; }},
        {fnDpuToBeSetSzpitalListFrame, [] { return new TDpuToBeSetSzpitalListFrame; }},
        {fnDpuToBeSetSzpitalAdditionalDataFrame, [] { return new TDpuToBeSetSzpitalAdditionalDataFrame; }},
        {fnDpuFrame, [] { return new TDpuFrame; }},
        {fnDpuElementFrame, [] { return new TDpuElementFrame; }},
        {fnProcessingSchemeListFrame, [] { return new TProcessingSchemeListFrame; }},
        {fnProcessingSchemeFrame, [] { return new TProcessingSchemeFrame; }},
        {fnProcessingSchemeElementFrame, [] { return new TProcessingSchemeElementFrame; }},
    };
}
