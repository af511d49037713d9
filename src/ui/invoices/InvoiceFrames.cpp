#include "InvoiceFrames.h"

#include "BeanEditUnit.h"
#include "FrameNumbers.h"
#include "InvoiceVatListUnit.h"

QList<TAreaFrame> InvoiceFrames()
{
    return {
        {fnInvoiceVatListFrame, [] { return new TInvoiceVatListFrame; }},
    };
}
