#include "UpdateBlocks.h"

void TUpdate86x::RunSteps()
{
}
