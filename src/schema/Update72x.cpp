#include "UpdateBlocks.h"

void TUpdate72x::RunSteps()
{
}
