#include "UpdateBlocks.h"

void TUpdate92x::RunSteps()
{
}
