#pragma once

#include "BeanBase.h"

class TFbQuery;

// The program users, their permissions per department and their BDO API keys
// per company (tables "user", "user_permission", "bdo_user_auth"). The main
// window creates it right after connecting, on the shared update query, and
// publishes it to the login, the user pages and the BDO token service.
class TUserDao
{
public:
    explicit TUserDao(TFbQuery *updateQuery) : m_updateQuery(updateQuery) {}

    // Id 0: a new row with the password (already a digest); otherwise the
    // row's texts and roles, never its password.
    void StoreUser(const TUserPtr &user);
    // The user's password column from the bean (already a digest).
    void StorePassword(const TUser &user);
    // A stored user's row and new password (already a digest) in one
    // transaction.
    void StoreUserAndPassword(const TUser &user);
    void DeleteUser(const TUser &user);
    // Id 0: a new row of the user; otherwise every column by id.
    void StoreUserPermission(const TPermissionPtr &permission, const TUser &user);
    void DeleteUserPermission(const TPermission &permission);
    // Id above 0: only the key's texts change; otherwise a new row of the
    // user and company.
    void StoreUserBdoCredentials(const TBdoUserAuthPtr &credentials);
    // The same inside a write the caller runs (one transaction with its other writes).
    static void WriteUserBdoCredentials(TFbQuery &query, const TBdoUserAuthPtr &credentials);

    // The live user with exactly that login whose stored password is the
    // digest of the password; nil when there is none. The login is the one
    // typed.
    TUserPtr FindUserByCredentials(const QString &login, const QString &password);
    // A user the Windows domain has confirmed: the login compared in lower
    // case, no password.
    TUserPtr FindUserByLogin(const QString &login);
    // The live users in the server's order.
    TUserList ListUsers();
    // The user's live rows of live companies and departments, by company
    // short name and department name; company and department are new beans
    // with id and name.
    TPermissionList ListUserPermissions(const TUser &user);
    // The user's keys of live companies; the company is the bean of the
    // cached company list (nil when it has none).
    TBdoUserAuthList ListUserBdoCredentials(const TUserPtr &user);
    // The companies of the cached company list in which the user holds a live
    // permission, ordered by id.
    TCompanyList ListUserCompanies(const TUser &user);
    // The departments of the company in which the user holds a live
    // permission, as new beans carrying only their ids.
    TDepartmentList ListUserDepartments(const TUser &user, const TCompany &company);

    TFbQuery *UpdateQuery() const { return m_updateQuery; }

private:
    TFbQuery *m_updateQuery;
};

// The users data-access object of the main window; nil before it connected.
TUserDao *UsersDao();
void SetUsersDao(TUserDao *dao);
