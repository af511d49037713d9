#include "UpdateBlocks.h"

void TUpdate79x::RunSteps()
{
}
