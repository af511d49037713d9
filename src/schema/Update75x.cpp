#include "UpdateBlocks.h"

void TUpdate75x::RunSteps()
{
}
