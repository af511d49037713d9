#include "FramesUtils.h"
#include "WarningDialogUnit.h"
#include "WelcomeUnit.h"

// The frames built so far. A number without a creator here shows the
// "not available" frame.
void RegisterBuiltFrames()
{
    RegisterFrameCreator(0, [] { return new TWelcomeFrame; });
    RegisterFrameCreator(108, [] { return new TWarningDialogFrame; });
}
