#include "InvoiceFrames.h"

#include "BeanEditUnit.h"
#include "FrameNumbers.h"
#include "InvoiceTypeUnit.h"
#include "InvoiceVatListUnit.h"
#include "InvoiceVatUnit.h"

QList<TAreaFrame> InvoiceFrames()
{
    return {
        {fnInvoiceVatListFrame, [] { return new TInvoiceVatListFrame; }},
        {fnInvoiceVatFrame, [] { return new TInvoiceVatFrame; }},
        {fnInvoiceVatElementFrame, [] { return new TInvoiceVatElementFrame; }},
        {fnInvoiceTypeListFrame, [] { return new TInvoiceTypeListFrame; }},
        {fnInvoiceTypeFrame, [] { return new TInvoiceTypeFrame; }},
    };
}
