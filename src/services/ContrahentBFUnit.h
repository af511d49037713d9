#pragma once

#include "BusinessFacade.h"
#include "ContrahentDBUnit.h"

#include <QString>

// The contractors. Each write is one transaction: the contractor with all its
// dependent rows, a department, a delete, a whole import.
class TContrahentBF : public TBusinessFacade
{
public:
    void StoreContrahent(const TContrahentPtr &contrahent);
    void StoreContrahentDepartment(const TContrahentDepPtr &department);
    bool DeleteContrahentIfUnused(int contrahentId);
    void LoadContrahents(const TCompany *company, const TContrahentList &cached, TContrahentList &result)
    {
        m_db.LoadContrahents(company, cached, result);
    }
    void LoadAllContrahentDepartments(const TContrahentDepList &cached, TContrahentDepList &result)
    {
        m_db.LoadAllContrahentDepartments(cached, result);
    }
    void LoadContrahentDictLinks(const TContrahentList &list) { m_db.LoadContrahentDictLinks(list); }
    void LoadContrahent(const TContrahentPtr &contrahent) { m_db.LoadContrahent(contrahent); }
    // The first cached contractor synchronised with that BDO id; nil when none.
    TContrahentPtr FindContrahentByBdoId(const QString &bdoId);

    // The contractor-type dictionary's element, stored (the dictionary row is
    // made with the first type); the seventh type is refused.
    void StoreContrahentType(const TDictionaryElementPtr &type);

    // Checks the contractors read from a sheet against each other and the
    // cached list, then merges them into the database in one transaction.
    // Answers the message for the user: the first fault (nothing stored) or
    // the counts of added and changed contractors.
    QString ImportContrahents(const TContrahentList &imported, const QString &fileName);

private:
    TContrahentDB m_db;
};

// Short names compare with the letters a to z upper-cased only: "Ł" and "ł"
// stay different.
QString ContrahentNameKey(const QString &shortName);

// A new, unstored contractor from a BDO company.
TContrahentPtr NewContrahentFromBdoCompany(const TBdoCompanyPtr &company);

// Makes the contractor layer the source of the cached contractors (kind 8)
// and contractor departments (kind 67).
void InstallContrahentServices();
void UninstallContrahentServices();
