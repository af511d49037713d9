#include "UpdateBlocks.h"

void TUpdate73x::RunSteps()
{
}
