#include "UserDao.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "UserSessionUnit.h"

#include <QSet>

namespace {

TUserDao *g_usersDao = nullptr;

} // namespace

TUserDao *UsersDao()
{
    return g_usersDao;
}

void SetUsersDao(TUserDao *dao)
{
    g_usersDao = dao;
}

TUserPtr TUserDao::FindUserByCredentials(const QString &login, const QString &password)
{
    TPooledQuery query;
    query->SetSQL(
        QStringLiteral(R"(SELECT * FROM "user" WHERE "login"=:login AND "password"=:password AND "deleted"=0)"));
    query->ParamByName("login").SetString(login);
    query->ParamByName("password").SetString(PasswordDigest(password));
    query->Open();
    if (query->Eof())
        return nullptr;
    auto user = std::make_shared<TUser>();
    user->Id = query->FieldByName("id").AsInteger();
    user->login = login;
    user->name = query->FieldByName("name").AsString();
    user->surname = query->FieldByName("surname").AsString();
    user->admin = query->FieldByName("admin").AsBoolean();
    user->phone = query->FieldByName("phone").AsString();
    user->fax = query->FieldByName("fax").AsString();
    user->email = query->FieldByName("email").AsString();
    user->company_permission = query->FieldByName("company_permission").AsBoolean();
    user->kpo_permission = query->FieldByName("kpo_permission").AsBoolean();
    user->keo_permission = query->FieldByName("keo_permission").AsBoolean();
    user->all_unit_permission = query->FieldByName("all_unit_permission").AsBoolean();
    return user;
}

TCompanyList TUserDao::ListUserCompanies(const TUser &user)
{
    QSet<int> ids;
    {
        TPooledQuery query;
        query->SetSQL(QStringLiteral(
            R"(SELECT DISTINCT "company_id" FROM "user_permission" WHERE "user_id"=:user_id AND "deleted"=0)"));
        query->ParamByName("user_id").SetInteger(user.Id);
        query->Open();
        for (; !query->Eof(); query->Next())
            ids.insert(query->FieldByName("company_id").AsInteger());
    }
    TCompanyList result;
    for (const TCompanyPtr &company : CachedList<TCompany>(clkCompanies))
        if (ids.contains(company->Id))
            result.push_back(company);
    OrderBeansById(result);
    return result;
}

TDepartmentList TUserDao::ListUserDepartments(const TUser &user, const TCompany &company)
{
    TPooledQuery query;
    query->SetSQL(QStringLiteral(R"(SELECT "department_id" FROM "user_permission" )"
                                 R"(WHERE "user_id"=:user_id AND "company_id"=:company_id AND "deleted"=0)"));
    query->ParamByName("user_id").SetInteger(user.Id);
    query->ParamByName("company_id").SetInteger(company.Id);
    query->Open();
    TDepartmentList result;
    for (; !query->Eof(); query->Next()) {
        auto department = std::make_shared<TDepartment>();
        department->Id = query->FieldByName("department_id").AsInteger();
        result.push_back(department);
    }
    return result;
}
