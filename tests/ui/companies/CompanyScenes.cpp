#include "MenuClicks.h"
#include "Scenes.h"

namespace {

TAddScene companyList{QStringLiteral("company-list"),
                      [](TMainForm &form) { OpenFromMenu(form, QStringLiteral("Firma"), QStringLiteral("Firmy")); }};

} // namespace
