#include "UpdateBlocks.h"

void TUpdate77x::RunSteps()
{
}
