#include "UserSessionUnit.h"
#include "BeansDictionaries.h"

#include "ApplicationSettingsUnit.h"
#include "ProgramUtils.h"

TUserPtr &CurrentUser()
{
    static TUserPtr user;
    return user;
}

bool CurrentUserSeesAll()
{
    const TUserPtr &user = CurrentUser();
    return !Settings().GetRequireLogin() || (user && user->admin);
}

TUserPtr NewDefaultUser()
{
    auto user = std::make_shared<TUser>();
    user->Id = 2;
    user->login = QStringLiteral("Domyślny");
    user->admin = true;
    user->company_permission = true;
    user->kpo_permission = true;
    user->keo_permission = true;
    user->all_unit_permission = true;
    return user;
}

QString PasswordDigest(const QString &password)
{
    return TextToSha512Hex(password);
}
