#include "MenuClicks.h"
#include "Scenes.h"

namespace {

TAddScene permitList{QStringLiteral("permit-list"),
                     [](TMainForm &form) { OpenFromMenu(form, QStringLiteral("Firma"), QStringLiteral("Decyzje")); }};

} // namespace
