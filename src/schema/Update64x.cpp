#include "UpdateBlocks.h"

void TUpdate64x::RunSteps()
{
}
