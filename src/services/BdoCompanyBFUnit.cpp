/*
 * Puts the shared bean cache in front of the tables of BDO firms and places of business. Finders
 * look in the cached list, reload it once on a miss and, for places of business only, ask the
 * database last. The list methods feed that cache and hand the current beans down so they can be
 * reused.
 */
#include "BdoCompanyBFUnit.h"

#include "BeansCompanies.h"
#include "DataUnit.h"

namespace {

// The first cached bean that passes; on a miss the kind is reloaded once and
// searched again.
template <typename T, typename Match> std::shared_ptr<T> FindCachedOnce(int kind, Match match)
{
    // Fetches the cached list anew on each call, so the second search sees the reloaded beans.
    const auto search = [&]() -> std::shared_ptr<T> {
        for (const auto &bean : CachedList<T>(kind))
            if (match(*bean))
                return bean;
        return nullptr;
    };
    if (auto bean = search())
        return bean;
    // Every miss costs a reload, so looking up many unknown keys in a loop is expensive.
    ReloadCachedList(kind);
    return search();
}

} // namespace

void TBdoCompanyBF::StoreBdoCompany(const TBdoCompanyPtr &company)
{
    Write([&] { m_db.StoreBdoCompany(company); });
}

void TBdoCompanyBF::StoreBdoDepartment(const TBdoDepartmentPtr &department)
{
    Write([&] { m_db.StoreBdoDepartment(department); });
}

TBdoCompanyPtr TBdoCompanyBF::FindBdoCompanyByBdoId(const QString &companyId)
{
    // Without this an empty key would force a reload or match a bean that has no BDO id.
    if (companyId.isEmpty())
        return nullptr;
    return FindCachedOnce<TBdoCompany>(clkBdoCompanies,
                                       [&](const TBdoCompany &company) { return company.company_id == companyId; });
}

TBdoDepartmentPtr TBdoCompanyBF::FindBdoDepartmentByEupId(const QString &eupId)
{
    if (eupId.isEmpty())
        return nullptr;
    if (auto department = FindCachedOnce<TBdoDepartment>(
            clkBdoDepartments, [&](const TBdoDepartment &department) { return department.eup_id == eupId; }))
        return department;
    // The bean from here carries only id and name; don't expect its address or BDO ids to be
    // filled.
    return m_db.ReadBdoDepartmentByEupId(eupId);
}

TBdoCompanyPtr TBdoCompanyBF::FindBdoCompanyById(int id)
{
    return FindCachedOnce<TBdoCompany>(clkBdoCompanies, [&](const TBdoCompany &company) { return company.Id == id; });
}

TBdoDepartmentPtr TBdoCompanyBF::FindBdoDepartmentById(int id)
{
    if (auto department = FindCachedOnce<TBdoDepartment>(
            clkBdoDepartments, [&](const TBdoDepartment &department) { return department.Id == id; }))
        return department;
    return m_db.ReadBdoDepartmentById(id);
}

void TBdoCompanyBF::ListBdoCompanies(TBdoCompanyList &result)
{
    m_db.ListBdoCompanies(CachedList<TBdoCompany>(clkBdoCompanies), result);
}

void TBdoCompanyBF::ListBdoDepartments(TBdoDepartmentList &result)
{
    m_db.ListBdoDepartments(CachedList<TBdoDepartment>(clkBdoDepartments), result);
}
