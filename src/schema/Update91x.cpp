#include "UpdateBlocks.h"

void TUpdate91x::RunSteps()
{
}
