#include "UpdateBlocks.h"

void TUpdate99x::RunSteps()
{
}
