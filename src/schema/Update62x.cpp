#include "UpdateBlocks.h"

void TUpdate62x::RunSteps()
{
}
