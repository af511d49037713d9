#include "UpdateBlocks.h"

void TUpdate95x::RunSteps()
{
}
