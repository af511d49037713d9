#pragma once

#include "BdoApiAuthBFUnit.h"

// The token service's view of the session and the database: the working
// context, the logged-in user and, through the users data-access object,
// the user's permission records and BDO API keys.
class TBdoUserAuthStore : public IBdoAuthStore
{
public:
    int CurrentCompanyId() override;
    std::optional<TBdoPlace> CurrentDepartment() override;
    bool UserHasAllUnitPermission() override;
    std::vector<TBdoCredentials> ListUserBdoCredentials() override;
    std::vector<TBdoPermissionRecord> ListUserPermissions() override;
};

// Gives the program's token service the store (once, at the start).
void InstallBdoAuthStore();
