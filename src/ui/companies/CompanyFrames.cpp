#include "CompanyFrames.h"

#include "FrameNumbers.h"

QList<TAreaFrame> CompanyFrames()
{
    return {};
}
