#pragma once

#include "BeanBase.h"

class TBeanTableBase;

// The descriptions of a company's and a department's rows, for a write of
// some of their columns checked like their saves (TBeanTableBase::ExecChecked).
const TBeanTableBase &CompanyRowTable();
const TBeanTableBase &DepartmentRowTable();

// The user's companies and departments with their persons and vehicle
// numbers (tables "company", "department", "person", "car_number"). The
// writes run inside the caller's write transaction.
class TCompanyDB
{
public:
    // Inserts (id 0) or updates the company with its persons; a new company
    // gets its main department "Siedziba główna".
    void StoreCompany(TCompany &company);
    // Inserts (id 0) or updates the department with its persons, then its
    // vehicle numbers.
    void StoreDepartment(TDepartment &department);
    // Marks the company deleted; its departments and documents stay.
    void DeleteCompany(const TCompany &company);
    // Marks the department deleted and releases the weighings put on the
    // entries of its register cards.
    void DeleteDepartment(const TDepartment &department);
    // A person or vehicle number of its owner (company, department or
    // contractor): Deleted ones are removed, stored ones (id above 0)
    // updated, others inserted; Modified is cleared.
    void StorePerson(const TPersonPtr &person);
    void StoreCarNumber(const TCarNumberPtr &carNumber);
    // The department every new company starts with, not stored.
    TDepartmentPtr NewMainDepartment(const TCompany &company);

    // Fills the company from its row by id, with its own persons and its
    // administrative units.
    void LoadCompany(TCompany &company);
    // Fills the department from its row by id, with its persons and units.
    void LoadDepartment(TDepartment &department);
    // The live companies ordered by short name; beans of `cached` with an id
    // still listed are refreshed in place and listed instead of new ones.
    void ListCompanies(const TCompanyList &cached, TCompanyList &result);
    // The company's live departments ordered by name; with `merge` the beans
    // of `cached` are reused as for the companies.
    void ListDepartments(const TCompany &company, bool merge, const TDepartmentList &cached, TDepartmentList &result);
};
