#pragma once

#include "BdoCompanyDBUnit.h"
#include "BusinessFacade.h"

// The mirrors of BDO firms and places of business. Stores follow the facade
// write; the finders search the cached lists (kinds 62 and 63), reload a list
// once on a miss and never raise for a key they do not find.
class TBdoCompanyBF : public TBusinessFacade
{
public:
    void StoreBdoCompany(const TBdoCompanyPtr &company);
    void StoreBdoDepartment(const TBdoDepartmentPtr &department);
    // Nil at once for an empty text.
    TBdoCompanyPtr FindBdoCompanyByBdoId(const QString &companyId);
    // The cached bean; when even the reloaded list lacks it, a new bean with
    // id and name from the database (not cached), else nil.
    TBdoDepartmentPtr FindBdoDepartmentByEupId(const QString &eupId);
    TBdoCompanyPtr FindBdoCompanyById(int id);
    TBdoDepartmentPtr FindBdoDepartmentById(int id);
    // The loaders of kinds 62 and 63.
    void ListBdoCompanies(TBdoCompanyList &result);
    void ListBdoDepartments(TBdoDepartmentList &result);

private:
    TBdoCompanyDB m_db;
};
