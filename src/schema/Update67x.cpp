#include "UpdateBlocks.h"

void TUpdate67x::RunSteps()
{
}
