#include "UpdateBlocks.h"

void TUpdate80x::RunSteps()
{
}
