#pragma once

#include "BeanBase.h"

class TFbQuery;

// The program users and their permissions (tables "user" and
// "user_permission"). The main window creates it right after connecting, on
// the shared update query, and publishes it to the login and the user pages.
class TUserDao
{
public:
    explicit TUserDao(TFbQuery *updateQuery) : m_updateQuery(updateQuery) {}

    // The live user with exactly that login whose stored password is the
    // digest of the password; nil when there is none.
    TUserPtr FindUserByCredentials(const QString &login, const QString &password);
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
