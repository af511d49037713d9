#pragma once

// Turns the texts of an imported spreadsheet row into beans of the lists the
// program holds. The lists are searched as they stand, never reloaded; nil
// means nothing matched.

#include "BeanBase.h"

#include <QString>
#include <memory>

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

// The same four answers from indexes made once over the lists as they stand
// when it is built (an import of thousands of rows): a look-up then costs the
// same however long the contractor list is. The lists must not change while
// it is used; a contractor's departments are indexed at its first look-up,
// so a contractor is loaded before its departments are asked for.
class TExcelSearchIndex
{
public:
    TExcelSearchIndex();
    ~TExcelSearchIndex();
    TExcelSearchIndex(const TExcelSearchIndex &) = delete;
    TExcelSearchIndex &operator=(const TExcelSearchIndex &) = delete;

    TWasteCodePtr FindWasteCodeByCode(const QString &text) const;
    TContrahentPtr FindContrahentByText(const QString &text) const;
    TContrahentDepPtr FindContrahentDepartmentByName(const TContrahent *contrahent, const QString &text);
    TDepartmentPtr FindDepartmentByName(const QString &text) const;

private:
    struct TData;
    std::unique_ptr<TData> m_data;
};
