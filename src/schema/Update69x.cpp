#include "UpdateBlocks.h"

void TUpdate69x::RunSteps()
{
}
