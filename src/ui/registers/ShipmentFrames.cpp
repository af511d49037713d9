/*
 * Pairs each frame number with a lambda that builds the matching frame, so that asking for the
 * list constructs no frame yet.
 */
#include "ShipmentFrames.h"

#include "FrameNumbers.h"
#include "WasteExportListUnit.h"
#include "WasteExportUnit.h"
#include "WasteImportListUnit.h"
#include "WasteImportUnit.h"
#include "WasteMovingCatalogChoiseUnit.h"
#include "WasteMovingElementUnit.h"
#include "WasteMovingListUnit.h"
#include "WasteMovingMenuUnit.h"
#include "WasteMovingTransportUnit.h"
#include "WasteMovingUnit.h"

QList<TAreaFrame> ShipmentFrames()
{
    // A lambda makes a new frame on each call and hands it no parent, so the caller has to take
    // ownership of the result. The number in a pair has to belong to the class beside it, since
    // nothing here checks that they match.
    return {
        {fnWasteMovingMenuFrame, [] { return new TWasteMovingMenuFrame; }},
        {fnWasteMovingListFrame, [] { return new TWasteMovingListFrame; }},
        {fnWasteMovingFrame, [] { return new TWasteMovingFrame; }},
        {fnWasteMovingElementFrame, [] { return new TWasteMovingElementFrame; }},
        {fnWasteMovingTransportFrame, [] { return new TWasteMovingTransportFrame; }},
        {fnWasteMovingCatalogChoiseFrame, [] { return new TWasteMovingCatalogChoiseFrame; }},
        {fnWasteExportListFrame, [] { return new TWasteExportListFrame; }},
        {fnWasteImportListFrame, [] { return new TWasteImportListFrame; }},
        {fnWasteExportFrame, [] { return new TWasteExportFrame; }},
        {fnWasteImportFrame, [] { return new TWasteImportFrame; }},
    };
}
