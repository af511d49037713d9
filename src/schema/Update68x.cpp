#include "UpdateBlocks.h"

void TUpdate68x::RunSteps()
{
}
