#include "UpdateBlocks.h"

void TUpdate83x::RunSteps()
{
}
