#include "UpdateBlocks.h"

void TUpdate98x::RunSteps()
{
}
