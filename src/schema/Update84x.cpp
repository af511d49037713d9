#include "UpdateBlocks.h"

void TUpdate84x::RunSteps()
{
}
