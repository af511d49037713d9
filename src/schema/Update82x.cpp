#include "UpdateBlocks.h"

void TUpdate82x::RunSteps()
{
}
