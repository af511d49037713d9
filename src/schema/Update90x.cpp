#include "UpdateBlocks.h"

void TUpdate90x::RunSteps()
{
}
