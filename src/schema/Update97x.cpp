#include "UpdateBlocks.h"

void TUpdate97x::RunSteps()
{
}
