#include "UpdateBlocks.h"

void TUpdate93x::RunSteps()
{
}
