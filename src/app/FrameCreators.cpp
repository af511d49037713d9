#include "BaseProgressUnit.h"
#include "FramesUtils.h"
#include "LoginUnit.h"
#include "WarningDialogUnit.h"
#include "WelcomeUnit.h"
#include "ZseieChoiseUnit.h"

// The frames built so far. A number without a creator here shows the
// "not available" frame.
void RegisterBuiltFrames()
{
    RegisterFrameCreator(0, [] { return new TWelcomeFrame; });
    RegisterFrameCreator(77, [] { return new TLoginFrame; });
    RegisterFrameCreator(82, [] { return new TZseieChoiseFrame; });
    RegisterFrameCreator(108, [] { return new TWarningDialogFrame; });
    RegisterFrameCreator(519, [] { return new TBaseProgressFrame; });
}
