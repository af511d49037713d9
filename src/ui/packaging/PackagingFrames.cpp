#include "PackagingFrames.h"

#include "BeanEditUnit.h"
#include "FrameNumbers.h"
#include "PackCardListUnit.h"
#include "PackFeeUnit.h"
#include "PackRecycledUnit.h"
#include "ProductListUnit.h"

QList<TAreaFrame> PackagingFrames()
{
    return {
        {fnProductListFrame, [] { return new TProductListFrame; }},
        {fnPackFeeFrame, [] { return new TPackFeeFrame; }},
        {fnPackCardListFrame, [] { return new TPackCardListFrame; }},
        {fnPackTypeChoiseFrame, [] { return new TPackTypeChoiseFrame; }},
        {fnPackRecycledListFrame, [] { return new TPackRecycledListFrame; }},
        {fnPackRecycledFrame, [] { return new TPackRecycledFrame; }},
    };
}
