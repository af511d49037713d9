#include "UpdateBlocks.h"

void TUpdate66x::RunSteps()
{
}
