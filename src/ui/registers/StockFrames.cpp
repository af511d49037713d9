/*
 * Maps the frame numbers of this area to factories, so that a frame is built only when its lambda
 * is called.
 */
#include "StockFrames.h"

#include "DepartmentInventoryListUnit.h"
#include "DepartmentInventoryUnit.h"
#include "DepartmentStockListUnit.h"
#include "DepartmentStockMenuUnit.h"
#include "EvidenceReportFramesUnit.h"
#include "EvidenceReportMenuUnit.h"
#include "FrameNumbers.h"
#include "InitialCardStockUnit.h"

// TAreaFrame is declared both in this function's header and in ShipmentFrames.h. Repeating an
// alias is legal only while both name the same type, so a change to one has to be made in the
// other, or a source that includes both stops compiling.
QList<TAreaFrame> StockFrames()
{
    return {
        {fnDepartmentStockMenuFrame, [] { return new TDepartmentStockMenuFrame; }},
        {fnDepartmentStockListFrame, [] { return new TDepartmentStockListFrame; }},
        {fnDepartmentInventoryListFrame, [] { return new TDepartmentInventoryListFrame; }},
        {fnDepartmentInventoryFrame, [] { return new TDepartmentInventoryFrame; }},
        {fnZseieInventoryFrame, [] { return new TZseieInventoryFrame; }},
        {fnProductInventoryFrame, [] { return new TProductInventoryFrame; }},
        {fnInitialCardStockListFrame, [] { return new TInitialCardStockListFrame; }},
        {fnInitialCardStockFrame, [] { return new TInitialCardStockFrame; }},
        {fnEvidenceReportMenuFrame, [] { return new TEvidenceReportMenuFrame; }},
        {fnZZReportFrame, [] { return new TZZReportFrame; }},
        {fnZSEiEReportFrame, [] { return new TZSEiEReportFrame; }},
        {fnBatteryReportFrame, [] { return new TBatteryReportFrame; }},
    };
}
