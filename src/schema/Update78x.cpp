#include "UpdateBlocks.h"

void TUpdate78x::RunSteps()
{
}
