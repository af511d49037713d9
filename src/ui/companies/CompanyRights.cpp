/*
 * Nobody logged in means no right; otherwise either the company permission or the administrator
 * flag is enough.
 */
#include "CompanyRights.h"

#include "AppErrors.h"
#include "BeansDictionaries.h"
#include "UserSessionUnit.h"

bool HasCompanyPermission()
{
    const TUserPtr &user = CurrentUser();
    return user && (user->company_permission || user->admin);
}

void RequireCompanyPermission(const QString &refusal)
{
    if (!HasCompanyPermission())
        throw EAppError(refusal);
}
