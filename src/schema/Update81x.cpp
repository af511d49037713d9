#include "UpdateBlocks.h"

void TUpdate81x::RunSteps()
{
}
