#pragma once

#include "BeansCatalogues.h"

#include <QStringList>

// The hint of a list's "Kod odpadu" cell: the code as its title, the code's
// description for the working period as its text.
inline QStringList WasteCodeHintTitles(const TWasteCodePtr &code)
{
    return {code ? code->code.text() : QString()};
}
inline QStringList WasteCodeHintTexts(const TWasteCodePtr &code)
{
    return {code ? code->DescriptionForPeriod() : QString()};
}
