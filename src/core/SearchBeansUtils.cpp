#include "SearchBeansUtils.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"

#include "DataUnit.h"
#include "ProgramUtils.h"

TWasteCodePtr TExcelSearchBeanUtils::FindWasteCodeByCode(const QString &text) const
{
    for (const auto &code : CachedWasteCodeList())
        if (code->code == text)
            return code;
    return nullptr;
}

TContrahentPtr TExcelSearchBeanUtils::FindContrahentByText(const QString &text) const
{
    TContrahentPtr found;
    for (const auto &contrahent : CachedContrahentList())
        if (CompareTextNoCase(contrahent->short_name, text) == 0)
            found = contrahent;
    return found;
}

TContrahentDepPtr TExcelSearchBeanUtils::FindContrahentDepartmentByName(const TContrahent *contrahent,
                                                                        const QString &text) const
{
    if (!contrahent)
        return nullptr;
    TContrahentDepPtr found;
    for (const auto &department : contrahent->departments)
        if (CompareTextNoCase(department->name, text) == 0)
            found = department;
    return found;
}

TDepartmentPtr TExcelSearchBeanUtils::FindDepartmentByName(const QString &text) const
{
    TDepartmentPtr found;
    for (const auto &department : CachedCompanyDepartments())
        if (department->name == text)
            found = department;
    return found;
}
