#include "CommunalFrames.h"

#include "CommuneInfoListUnit.h"
#include "CommuneInfoUnit.h"
#include "FrameNumbers.h"

QList<TAreaFrame> CommunalFrames()
{
    return {
        {fnCommuneInfoListFrame, [] { return new TCommuneInfoListFrame; }},
        {fnCommuneInfoFrame, [] { return new TCommuneInfoFrame; }},
    };
}
