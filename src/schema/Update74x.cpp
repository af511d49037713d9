#include "UpdateBlocks.h"

void TUpdate74x::RunSteps()
{
}
