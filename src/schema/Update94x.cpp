#include "UpdateBlocks.h"

void TUpdate94x::RunSteps()
{
}
