#include "UpdateBlocks.h"

void TUpdate85x::RunSteps()
{
}
