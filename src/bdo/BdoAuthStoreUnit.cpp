/*
 * Answers the token service's questions about the current company, place and user from the working
 * context and the users data-access object. Nothing is kept between calls, so a change of company
 * or login shows at the next one. A missing company, place or user gives 0, nullopt, false or an
 * empty list, never an error.
 */
#include "BdoAuthStoreUnit.h"

#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "UserDao.h"
#include "UserSessionUnit.h"

int TBdoUserAuthStore::CurrentCompanyId()
{
    const TCompanyPtr &company = WorkingContext().CurrentCompany;
    return company ? company->Id : 0;
}

std::optional<TBdoPlace> TBdoUserAuthStore::CurrentDepartment()
{
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    if (!department)
        return std::nullopt;
    return TBdoPlace{department->Id, department->bdo_id, department->name};
}

bool TBdoUserAuthStore::UserHasAllUnitPermission()
{
    return CurrentUser() && CurrentUser()->all_unit_permission;
}

std::vector<TBdoCredentials> TBdoUserAuthStore::ListUserBdoCredentials()
{
    std::vector<TBdoCredentials> result;
    if (!CurrentUser() || !UsersDao())
        return result;
    // A key row without a company is skipped, since the credentials are told apart by the
    // company's id.
    for (const TBdoUserAuthPtr &row : UsersDao()->ListUserBdoCredentials(CurrentUser()))
        if (row->company)
            result.push_back({row->company->Id, row->client_id, row->client_secret});
    return result;
}

std::vector<TBdoPermissionRecord> TBdoUserAuthStore::ListUserPermissions()
{
    std::vector<TBdoPermissionRecord> result;
    if (!CurrentUser() || !UsersDao())
        return result;
    for (const TPermissionPtr &row : UsersDao()->ListUserPermissions(*CurrentUser())) {
        TBdoPermissionRecord record;
        record.id = row->Id;
        // Unlike a key, a permission without a company is kept, with company id 0.
        record.company_id = row->company ? row->company->Id : 0;
        if (row->department) {
            record.department.id = row->department->Id;
            record.department.name = row->department->name;
            // The place-of-business id is known for the current company's departments.
            if (const TDepartmentPtr known = BeanWithId(CachedCompanyDepartments(), row->department->Id))
                record.department.bdo_id = known->bdo_id;
        }
        record.access_token = row->access_token;
        record.expires = row->expires;
        result.push_back(record);
    }
    return result;
}

void InstallBdoAuthStore()
{
    // Static because the service is given its address: the store has to outlive this call.
    static TBdoUserAuthStore store;
    BdoAuthBFInstance().SetStore(&store);
}
