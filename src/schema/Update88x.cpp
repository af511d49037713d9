#include "UpdateBlocks.h"

void TUpdate88x::RunSteps()
{
}
