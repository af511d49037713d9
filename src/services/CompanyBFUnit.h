#pragma once

#include "BusinessFacade.h"
#include "CompanyDBUnit.h"

#include <QString>
#include <functional>
#include <optional>

// A BDO API key of the user for a company (client id, client secret).
struct TZvkCredentials
{
    QString client_id;
    QString client_secret;
};

// The user's companies, departments and persons. Each write is one
// transaction; reads go to the data class without one.
class TCompanyBF : public TBusinessFacade
{
public:
    void StoreCompany(TCompany &company)
    {
        Write([&] { m_db.StoreCompany(company); });
    }
    void StoreDepartment(TDepartment &department)
    {
        Write([&] { m_db.StoreDepartment(department); });
    }
    // Departments of a spreadsheet import: all of them or none.
    void StoreDepartments(const TDepartmentList &departments)
    {
        Write([&] {
            for (const TDepartmentPtr &department : departments)
                m_db.StoreDepartment(*department);
        });
    }
    void DeleteCompany(const TCompany &company)
    {
        Write([&] { m_db.DeleteCompany(company); });
    }
    void DeleteDepartment(const TDepartment &department)
    {
        Write([&] { m_db.DeleteDepartment(department); });
    }
    // The file for ZVK: one line of JSON with the companies linked with BDO,
    // their linked departments and the user's key of each (a company
    // without a key is left out). It holds secrets: only its owner may read
    // it, and nothing of it is logged. Throws the file's error.
    using TCredentialsLookup = std::function<std::optional<TZvkCredentials>(const TCompany &)>;
    // The client secrets go in only when the user asked for them
    // (`withSecrets`); otherwise "clientSecret" is null.
    void ExportCompaniesJson(const QString &fileName, const TCompanyList &companies,
                             const TCredentialsLookup &credentials, bool withSecrets = false);
    // The JSON text itself (without the closing line break).
    QString CompaniesJson(const TCompanyList &companies, const TCredentialsLookup &credentials,
                          bool withSecrets = false);

    void LoadCompany(TCompany &company) { m_db.LoadCompany(company); }
    void LoadDepartment(TDepartment &department) { m_db.LoadDepartment(department); }
    // Merged with the cached company list (kind 0).
    void ListCompanies(TCompanyList &result);
    // Merged with the cached department list (kind 1) when `merge` is set.
    void ListDepartments(const TCompany &company, bool merge, TDepartmentList &result);

private:
    TCompanyDB m_db;
};
