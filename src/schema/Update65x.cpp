#include "UpdateBlocks.h"

void TUpdate65x::RunSteps()
{
}
