#include "UpdateBlocks.h"

void TUpdate70x::RunSteps()
{
}
