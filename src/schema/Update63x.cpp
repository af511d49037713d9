#include "UpdateBlocks.h"

void TUpdate63x::RunSteps()
{
}
