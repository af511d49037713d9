/*
 * Maps frame numbers to functions that create the matching frames, covering invoices, their types,
 * printing and PDF export, weights and the container module. Building the list creates no frame:
 * an entry's lambda does so when it is called, and makes a new one at each call.
 */
#include "InvoiceFrames.h"

#include "BeanEditUnit.h"
#include "ContainerDictionaryUnit.h"
#include "ContainerOrderUnit.h"
#include "ContainerTransportUnit.h"
#include "FrameNumbers.h"
#include "InvoicePdfExportUnit.h"
#include "InvoicePrintUnit.h"
#include "InvoiceTypeUnit.h"
#include "InvoiceVatListUnit.h"
#include "InvoiceVatUnit.h"
#include "WeightListUnit.h"
#include "WeightUnit.h"

// The lambdas return plain pointers to frames created without a parent, so whoever calls one has
// to take ownership or give the frame a parent. The numbers are those passed to OpenChildFrame,
// and the class behind a number matters to the callers: AddToWaybillBtnClick casts the frame
// opened as fnContainerWaybillFrame to TContainerWaybillFrame and gives up on another class.
QList<TAreaFrame> InvoiceFrames()
{
    return {
        {fnInvoiceVatListFrame, [] { return new TInvoiceVatListFrame; }},
        {fnInvoiceVatFrame, [] { return new TInvoiceVatFrame; }},
        {fnInvoiceVatElementFrame, [] { return new TInvoiceVatElementFrame; }},
        {fnInvoiceMarginListFrame, [] { return new TInvoiceMarginListFrame; }},
        {fnInvoiceMarginFrame, [] { return new TInvoiceMarginFrame; }},
        {fnInvoiceMarginElementFrame, [] { return new TInvoiceMarginElementFrame; }},
        {fnInvoiceVatPDFExportFrame, [] { return new TInvoiceVatPDFExportFrame; }},
        {fnInvoiceMarginPDFExportFrame, [] { return new TInvoiceMarginPDFExportFrame; }},
        {fnInvoicePrintFrame, [] { return new TInvoicePrintFrame; }},
        {fnInvoiceTypeListFrame, [] { return new TInvoiceTypeListFrame; }},
        {fnInvoiceTypeFrame, [] { return new TInvoiceTypeFrame; }},
        {fnWeightListFrame, [] { return new TWeightListFrame; }},
        {fnWeightFrame, [] { return new TWeightFrame; }},
        // The container module's dictionaries.
        {fnContainerListFrame, [] { return new TContainerListFrame; }},
        {fnContainerFrame, [] { return new TContainerFrame; }},
        {fnDustcarListFrame, [] { return new TDustcarListFrame; }},
        {fnDustcarFrame, [] { return new TDustcarFrame; }},
        {fnContainerOrderListFrame, [] { return new TContainerOrderListFrame; }},
        {fnContainerOrderFrame, [] { return new TContainerOrderFrame; }},
        {fnOrderedContainerFrame, [] { return new TOrderedContainerFrame; }},
        {fnContainerTransportFrame, [] { return new TContainerTransportFrame; }},
        {fnContainerTransportMenuFrame, [] { return new TContainerTransportMenuFrame; }},
        {fnContainerTransportListFrame, [] { return new TContainerTransportListFrame; }},
        {fnContainerWaybillListFrame, [] { return new TContainerWaybillListFrame; }},
        {fnContainerWaybillFrame, [] { return new TContainerWaybillFrame; }},
    };
}
