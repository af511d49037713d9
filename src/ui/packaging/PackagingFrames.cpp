#include "PackagingFrames.h"

#include "BeanEditUnit.h"
#include "FrameNumbers.h"
#include "ProductListUnit.h"

QList<TAreaFrame> PackagingFrames()
{
    return {
        {fnProductListFrame, [] { return new TProductListFrame; }},
    };
}
