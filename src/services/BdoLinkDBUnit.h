#pragma once

#include "BeanBase.h"

#include <QString>

// The writes of the BDO linking screens: the program's data they show (name,
// address, NIP, numbers, area) and the link itself (BDO id, number and flag)
// of a company, department, contractor or contractor's department, each one
// user action in one transaction. Only the columns these screens show are
// written, so nothing else of the record is touched; a record changed or
// deleted on another workstation since it was read is refused
// (ERecordChanged) and nothing is written.
class TBdoLinkDB
{
public:
    void StoreCompanyData(const TCompany &company);
    // Links the company (when given) and stores the user's API key, together.
    void LinkCompanyAndStoreCredentials(const TCompany *company, const TBdoUserAuthPtr &credentials);
    void StoreDepartmentData(const TDepartment &department);
    void LinkDepartment(const TDepartment &department);
    // The company's BDO company id, read anew.
    QString CompanyBdoId(int companyId);
    // Another live department of the company carries the place of business.
    bool IsEupTakenInCompany(int companyId, int departmentId, const QString &eupId);

    void StoreContrahentData(const TContrahent &contrahent);
    void LinkContrahent(const TContrahent &contrahent);
    void StoreContrahentDepData(const TContrahentDep &department);
    void LinkContrahentDep(const TContrahentDep &department);
    // Another live department of the contractor carries the place of business.
    bool IsEupTakenByContrahent(int contrahentId, int departmentId, const QString &eupId);
    // The contractor's BDO company id, read anew.
    QString ContrahentBdoId(int contrahentId);
};
