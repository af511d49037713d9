#include "UpdateBlocks.h"

void TUpdate76x::RunSteps()
{
}
