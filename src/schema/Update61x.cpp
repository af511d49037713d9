#include "UpdateBlocks.h"

void TUpdate61x::RunSteps()
{
}
