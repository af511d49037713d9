#include "UpdateBlocks.h"

void TUpdate89x::RunSteps()
{
}
