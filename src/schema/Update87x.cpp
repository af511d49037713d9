#include "UpdateBlocks.h"

void TUpdate87x::RunSteps()
{
}
