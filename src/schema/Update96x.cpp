#include "UpdateBlocks.h"

void TUpdate96x::RunSteps()
{
}
