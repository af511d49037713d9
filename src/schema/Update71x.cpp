#include "UpdateBlocks.h"

void TUpdate71x::RunSteps()
{
}
