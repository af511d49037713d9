#include "UpdateBlocks.h"

void TUpdate60x::RunSteps()
{
}
