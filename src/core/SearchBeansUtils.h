#pragma once

// Turns the texts of an imported spreadsheet row into beans of the lists the
// program holds. The lists are searched as they stand, never reloaded; nil
// means nothing matched.

#include "BeanBase.h"

#include <QString>

class TExcelSearchBeanUtils
{
public:
    // The first waste code of the start-up catalogue whose code is exactly
    // the text ("15 01 10*").
    TWasteCodePtr FindWasteCodeByCode(const QString &text) const;
    // The last cached contractor whose short name is the text, case ignored.
    TContrahentPtr FindContrahentByText(const QString &text) const;
    // The last department of the contractor with that name, case ignored.
    TContrahentDepPtr FindContrahentDepartmentByName(const TContrahent *contrahent, const QString &text) const;
    // The last own department of the current company named exactly so.
    TDepartmentPtr FindDepartmentByName(const QString &text) const;
};
