/*
 * Reads and writes the users, their department permissions and their API credentials, sealing each
 * client secret for its column while the caller's bean keeps the readable text. Writes run in a
 * transaction, on the shared query m_updateQuery or on one the caller passes in, and reads borrow
 * pooled queries of their own. Listing credentials records in g_readSecrets what each column held,
 * and the later store of such a row consults that record before it seals anything. Deleting a user
 * or permission only sets a flag, so the searches here ask for "deleted"=0.
 */
#include "UserDao.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeanTable.h"
#include "BeansUtils.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "MappedServiceTables.h"
#include "ProgramUtils.h"
#include "SecretStore.h"
#include "UserSessionUnit.h"

#include <QMutex>
#include <QSet>

namespace {

// Not owned here: SetUsersDao replaces the pointer without deleting the former object, so whoever
// created the object must clear the pointer before destroying it.
TUserDao *g_usersDao = nullptr;

// The row without its password: the password is written by the insert and
// StorePassword only, and never read back.
const TBeanTable<TUser> &UserTable()
{
    using T = TBeanTable<TUser>;
    // Built on the first call and shared by later ones. Neither "password" nor "deleted" is
    // mapped, so the INSERT of StoreUser has to name both itself.
    static const T table("user", {
                                     T::Key<&TUser::Id>("id"),
                                     T::Column<&TUser::name>("name"),
                                     T::Column<&TUser::surname>("surname"),
                                     T::Column<&TUser::login>("login"),
                                     T::Column<&TUser::admin>("admin"),
                                     T::Column<&TUser::phone>("phone"),
                                     T::Column<&TUser::fax>("fax"),
                                     T::Column<&TUser::email>("email"),
                                     T::Column<&TUser::company_permission>("company_permission"),
                                     T::Column<&TUser::kpo_permission>("kpo_permission"),
                                     T::Column<&TUser::keo_permission>("keo_permission"),
                                     T::Column<&TUser::all_unit_permission>("all_unit_permission"),
                                 });
    return table;
}

// The owner's "user_id" is not mapped, so Bind cannot supply it: StoreUserPermission writes its
// statements out and sets that parameter by hand.
const TBeanTable<TPermission> &PermissionTable()
{
    using T = TBeanTable<TPermission>;
    static const T table("user_permission", {
                                                T::Key<&TPermission::Id>("id"),
                                                T::Column<&TPermission::company>("company_id"),
                                                T::Column<&TPermission::department>("department_id"),
                                                T::Column<&TPermission::access_token>("access_token"),
                                                T::Column<&TPermission::expires>("expires"),
                                            });
    return table;
}

// User and company are written by the insert only, so an update changes nothing but the two client
// texts. The table moves client_secret as plain column text; sealing and opening happen around it,
// in WriteUserBdoCredentials and RevealClientSecrets.
const TBeanTable<TBdoUserAuth> &BdoUserAuthTable()
{
    using T = TBeanTable<TBdoUserAuth>;
    static const T table("bdo_user_auth", {
                                              T::Key<&TBdoUserAuth::Id>("id"),
                                              T::Column<&TBdoUserAuth::user>("user_id", bcfInsertOnly),
                                              T::Column<&TBdoUserAuth::company>("company_id", bcfInsertOnly),
                                              T::Column<&TBdoUserAuth::client_id>("client_id"),
                                              T::Column<&TBdoUserAuth::client_secret>("client_secret"),
                                          });
    return table;
}

// The client secrets of "bdo_user_auth" are kept sealed in their column with
// the data folder's key file (TSecretStore without a keyring: a keyring entry
// would outlive its row or be lost with a copy), so that a copy of the
// database alone does not tell them; an old clear one is read as it is and
// sealed at the next store of its row.
const QString kClientSecretName = QStringLiteral("bdo_user_auth/client_secret");

// What each row read held in the column and what it opened to, by row id: a row
// stored again with the same secret keeps its column as it was, and one whose
// secret could not be opened here (another machine's key) is not cleared.
struct TReadSecret
{
    // The column's own text as last read or written, sealed or still an old clear one.
    QString stored;
    // The readable text given to the caller, empty when the stored one could not be opened.
    QString secret;
};

// Guards g_readSecrets. It is held for a single lookup or insert, not while a secret is sealed or
// opened.
QMutex g_readSecretsLock;
// An insert replaces the entry of the same id, so the latest read or store of a row is the one
// that counts.
QHash<int, TReadSecret> g_readSecrets;

// Opens the secrets in place: on return each bean holds readable text, or an empty one where
// opening failed, and each row has its entry in g_readSecrets.
void RevealClientSecrets(TBdoUserAuthList &rows)
{
    // Created at the first sealed row and reused for the rest, so a list without sealed secrets
    // builds no store.
    std::unique_ptr<TSecretStore> store;
    for (const TBdoUserAuthPtr &row : rows) {
        // Copied before the bean is overwritten, because the record below needs the column's text
        // and not the opened one.
        const QString stored = row->client_secret;
        if (TSecretStore::IsProtected(stored)) {
            if (!store)
                store = std::make_unique<TSecretStore>(Settings().DataFolder, nullptr);
            QString error;
            const std::optional<QString> secret = store->Reveal(kClientSecretName, stored, &error);
            // One unreadable secret does not fail the list: it is logged with its row id, and the
            // row is still returned with an empty secret.
            if (!secret)
                AppendLogLine(
                    QStringLiteral("Nie odczytano klucza API (client secret) wiersza %1: %2").arg(row->Id).arg(error));
            row->client_secret = secret.value_or(QString());
        }
        // Old clear values are recorded too, with the same text on both sides.
        // ProtectedClientSecret does not reuse such an entry, since its stored text is not
        // protected, and so seals it at the next store.
        const QMutexLocker lock(&g_readSecretsLock);
        g_readSecrets.insert(row->Id, {stored, row->client_secret});
    }
}

// The column value to write for the row's secret; throws when it cannot be
// protected, so that it is never written in the clear.
QString ProtectedClientSecret(const TBdoUserAuth &row)
{
    // This has to come before the empty test below. A secret that failed to open was recorded as
    // its sealed text with an empty secret; stored again still empty, it matches here and the
    // sealed text goes back unchanged. Had it opened and the user then cleared it, the texts would
    // differ and the column would be emptied. A newly typed secret does not match either and is
    // sealed afresh.
    if (row.Id > 0) {
        const QMutexLocker lock(&g_readSecretsLock);
        const auto read = g_readSecrets.constFind(row.Id);
        if (read != g_readSecrets.cend() && read->secret == row.client_secret &&
            TSecretStore::IsProtected(read->stored))
            return read->stored;
    }
    // No secret is stored as an empty text, without calling the store.
    if (row.client_secret.isEmpty())
        return QString();
    TSecretStore store(Settings().DataFolder, nullptr);
    QString error;
    const std::optional<QString> stored = store.Protect(kClientSecretName, row.client_secret, &error);
    if (!stored)
        throw EAppError(QStringLiteral("Nie można bezpiecznie zapisać klucza API (client secret): ") + error);
    return *stored;
}

// The user of the first row of an opened query; the login is the one typed.
TUserPtr FirstUser(TFbQuery &query, const QString &login)
{
    // No row gives null, which both finders pass on as "no such user".
    if (query.Eof())
        return nullptr;
    auto user = std::make_shared<TUser>();
    UserTable().Read(query, *user);
    // Replaces the spelling read from the column: when FindUserByLogin is asked for "JAN" and the
    // row holds "jan", the bean says "JAN".
    user->login = login;
    return user;
}

// The per-area write pattern on the DAO's query: a failure to start passes
// on unchanged, any later one is rolled back and reported.
template <typename F> void Write(F &&body)
{
    RunInWriteTransaction(std::forward<F>(body), TWriteStart::BeforeGuard);
}

// Selects by id alone and checks nothing else. StorePassword therefore passes it through
// CheckedUpdate, while StoreUserAndPassword runs it after UpdateBean has checked the row in the
// same transaction.
QString PasswordUpdateSql()
{
    return QStringLiteral("UPDATE \"user\" SET \"password\"=:password WHERE \"id\"=:id");
}

// Marks the row with -1, where the reads ask for 0 and the inserts write 0. The table name becomes
// part of the SQL text, since an identifier cannot be a parameter; pass literals only, as the
// callers here do.
void SetDeleted(TFbQuery &q, const char *table, int id)
{
    q.SetSQL(QStringLiteral("UPDATE \"%1\" SET \"deleted\"=-1 WHERE \"id\"=:id").arg(QLatin1String(table)));
    q.ParamByName("id").SetInteger(id);
    ExecSQLExpectingRow(q);
}

} // namespace

// Calling the accessors also builds the tables that nothing has used yet. A bean table added above
// has to be listed here as well to be among the mapped ones.
TMappedTables UserMappedTables()
{
    return {MappedTable(UserTable()), MappedTable(PermissionTable()), MappedTable(BdoUserAuthTable())};
}

TUserDao *UsersDao()
{
    return g_usersDao;
}

void SetUsersDao(TUserDao *dao)
{
    g_usersDao = dao;
}

// ================================================================ writes

void TUserDao::StoreUser(const TUserPtr &user)
{
    TFbQuery &q = *m_updateQuery;
    Write([&] {
        // For a stored user only the mapped columns are written, so a password set on the bean is
        // ignored here and needs StorePassword or StoreUserAndPassword.
        if (user->Id != 0) {
            UpdateBean(UserTable(), q, *user);
            return;
        }
        // The new id must be on the bean before Bind fills :id from it.
        AssignNewId(user);
        q.SetSQL(
            QStringLiteral("INSERT INTO \"user\" (\"id\", \"name\", \"surname\", \"login\", \"password\", \"admin\", "
                           "\"phone\", \"fax\", \"email\", \"company_permission\", \"kpo_permission\", "
                           "\"keo_permission\", \"all_unit_permission\", \"deleted\") VALUES (:id, :name, "
                           ":surname, :login, :password, :admin, :phone, :fax, :email, :company_permission, "
                           ":kpo_permission, :keo_permission, :all_unit_permission, 0)"));
        UserTable().Bind(q, *user);
        // Bind covers the mapped columns only, so this parameter is set separately. The text is
        // written as it is and must already be a digest.
        q.ParamByName("password").SetString(user->password);
        q.ExecSQL();
    });
}

void TUserDao::StorePassword(const TUser &user)
{
    TFbQuery &q = *m_updateQuery;
    // Checked against the user's read (the password itself is never read).
    Write([&] {
        // The callback sets the two parameters that PasswordUpdateSql names; the rest of the bean
        // is used for the check and is not written.
        ExecCheckedUpdate(UserTable(), q, UserTable().CheckedUpdate(q, PasswordUpdateSql()), user,
                          [&](TFbQuery &query) {
                              query.ParamByName("password").SetString(user.password);
                              query.ParamByName("id").SetInteger(user.Id);
                          });
    });
}

void TUserDao::StoreUserAndPassword(const TUser &user)
{
    TFbQuery &q = *m_updateQuery;
    // Both statements share q, so the second SQL is set only after the first has run. With both in
    // one Write, a failing password update also takes back the changed row.
    Write([&] {
        // The row checked and locked by the first update.
        UpdateBean(UserTable(), q, user);
        q.SetSQL(PasswordUpdateSql());
        q.ParamByName("password").SetString(user.password);
        q.ParamByName("id").SetInteger(user.Id);
        ExecSQLExpectingRow(q);
    });
}

// Only the user's own row is flagged; the permissions and credentials of the user stay as they
// are.
void TUserDao::DeleteUser(const TUser &user)
{
    Write([&] { SetDeleted(*m_updateQuery, "user", user.Id); });
}

void TUserDao::StoreUserPermission(const TPermissionPtr &permission, const TUser &user)
{
    TFbQuery &q = *m_updateQuery;
    const auto bindUser = [&] { q.ParamByName("user_id").SetInteger(user.Id); };
    Write([&] {
        if (permission->Id != 0) {
            // "user_id" is among the columns set, so storing a permission with another user hands
            // it over to that user.
            static const QString update =
                QStringLiteral("UPDATE \"user_permission\" SET \"user_id\"=:user_id, \"company_id\"=:company_id, "
                               "\"department_id\"=:department_id, \"access_token\"=:access_token, "
                               "\"expires\"=:expires WHERE \"id\"=:id");
            ExecCheckedUpdate(PermissionTable(), q, PermissionTable().CheckedUpdate(q, update), *permission,
                              [&](TFbQuery &query) {
                                  PermissionTable().Bind(query, *permission);
                                  query.ParamByName("user_id").SetInteger(user.Id);
                              });
            return;
        }
        AssignNewId(permission);
        q.SetSQL(QStringLiteral("INSERT INTO \"user_permission\" (\"id\", \"user_id\", \"company_id\", "
                                "\"department_id\", \"access_token\", \"expires\", \"deleted\") VALUES (:id, "
                                ":user_id, :company_id, :department_id, :access_token, :expires, 0)"));
        PermissionTable().Bind(q, *permission);
        // Completes what Bind leaves open, the owner of the new permission.
        bindUser();
        q.ExecSQL();
    });
}

void TUserDao::DeleteUserPermission(const TPermission &permission)
{
    // Once flagged, the permission no longer counts in ListUserPermissions, ListUserCompanies and
    // ListUserDepartments.
    Write([&] { SetDeleted(*m_updateQuery, "user_permission", permission.Id); });
}

// Adds only the transaction. Code already inside a write calls WriteUserBdoCredentials with its
// own query instead.
void TUserDao::StoreUserBdoCredentials(const TBdoUserAuthPtr &credentials)
{
    Write([&] { WriteUserBdoCredentials(*m_updateQuery, credentials); });
}

void TUserDao::WriteUserBdoCredentials(TFbQuery &query, const TBdoUserAuthPtr &credentials)
{
    // Written with the protected secret in its place (the row's stamp then
    // matches the column); the caller's bean keeps it readable.
    const QString secret = credentials->client_secret;
    // Kept outside the try: when sealing throws, the assignment has not happened and the bean
    // still holds its readable secret.
    credentials->client_secret = ProtectedClientSecret(*credentials);
    // Remembered separately, because the bean gets its readable secret back before the record
    // below is made.
    const QString stored = credentials->client_secret;
    try {
        if (credentials->Id > 0)
            UpdateBean(BdoUserAuthTable(), query, *credentials);
        else // "deleted" takes its default, 0.
            InsertBean(BdoUserAuthTable(), query, credentials);
    } catch (...) {
        // Without this, a caller that tries again after a failure would hand in the sealed text as
        // the secret and have it sealed a second time.
        credentials->client_secret = secret;
        throw;
    }
    credentials->client_secret = secret;
    // Lets the next store of an unchanged secret reuse this very column text instead of sealing it
    // anew, without listing the row first.
    const QMutexLocker lock(&g_readSecretsLock);
    g_readSecrets.insert(credentials->Id, {stored, secret});
}

// ================================================================ reads

TUserPtr TUserDao::FindUserByCredentials(const QString &login, const QString &password)
{
    // The digests are salted: each live user of the login is compared here.
    int id = 0;
    QString digest;
    {
        // The block gives the pooled query back before the digest is rewritten or the user is
        // read.
        TPooledQuery query;
        query->SetSQL(QStringLiteral(
            R"(SELECT "id", "password" FROM "user" WHERE "login"=:login AND "deleted"=0 ORDER BY "id")"));
        query->ParamByName("login").SetString(login);
        // Goes by ascending id and stops at the first match. If two live users share a login, the
        // lower id wins only when its password matches; otherwise the next one is tried.
        for (query->Open(); !query->Eof() && id == 0; query->Next()) {
            const QString stored = query->FieldByName("password").AsString();
            if (PasswordMatchesDigest(password, stored)) {
                id = query->FieldByName("id").AsInteger();
                digest = stored;
            }
        }
    }
    // An unknown login and a wrong password give the same null, so the caller cannot tell them
    // apart.
    if (id == 0)
        return nullptr;
    // An unsalted digest of an older version becomes the salted form at the
    // first login that proves the password; a failed write only waits for
    // the next login.
    if (IsOldPasswordDigest(digest)) {
        try {
            Write([&] {
                TFbQuery &q = *m_updateQuery;
                // The old digest is part of the condition, so a password changed since the read
                // above is not overwritten. Updating no row is a fine outcome here, hence the
                // plain ExecSQL.
                q.SetSQL(
                    QStringLiteral(R"(UPDATE "user" SET "password"=:password WHERE "id"=:id AND "password"=:old)"));
                q.ParamByName("password").SetString(PasswordDigest(password));
                q.ParamByName("id").SetInteger(id);
                q.ParamByName("old").SetString(digest);
                q.ExecSQL();
            });
        } catch (const EAppError &) {
        }
    }
    TPooledQuery query;
    // The id is enough, as login, password and "deleted" were tested above.
    query->SetSQL(UserTable().SelectSql() + QStringLiteral(R"( WHERE "id"=:id)"));
    query->ParamByName("id").SetInteger(id);
    query->Open();
    return FirstUser(*query, login);
}

TUserPtr TUserDao::FindUserByLogin(const QString &login)
{
    TPooledQuery query;
    // Both sides are put in lower case, the column by the server and the parameter by Qt, so "Jan"
    // finds "JAN".
    query->SetSQL(UserTable().SelectSql() + QStringLiteral(R"( WHERE LOWER("login")=:login AND "deleted"=0)"));
    query->ParamByName("login").SetString(login.toLower());
    query->Open();
    return FirstUser(*query, login);
}

TUserList TUserDao::ListUsers()
{
    TUserList users;
    TPooledQuery query;
    query->SetSQL(UserTable().SelectSql() + QStringLiteral(R"( WHERE "deleted"=0)"));
    query->Open();
    UserTable().ReadAll(*query, users);
    return users;
}

TPermissionList TUserDao::ListUserPermissions(const TUser &user)
{
    TPermissionList result;
    TPooledQuery query;
    // Written by hand for the two joined names; the other columns must keep the names that
    // PermissionTable reads. The inner joins drop a permission whose company or department is
    // missing or deleted.
    query->SetSQL(QStringLiteral(
        R"(SELECT up."id", up."company_id", up."department_id", up."access_token", up."expires", )"
        R"(c."shortname", d."name" FROM "user_permission" AS up JOIN "department" AS d ON d."id" = up."department_id" )"
        R"(JOIN "company" AS c ON c."id" = up."company_id" WHERE up."user_id"=:user_id AND up."deleted"=0 AND )"
        R"(d."deleted"=0 AND c."deleted"=0 ORDER BY c."shortname", d."name")"));
    query->ParamByName("user_id").SetInteger(user.Id);
    query->Open();
    for (; !query->Eof(); query->Next()) {
        auto permission = std::make_shared<TPermission>();
        PermissionTable().Read(*query, *permission);
        // PermissionTable maps ids only, so the names for display are copied from the joined
        // columns, each only when its bean exists.
        if (permission->company)
            permission->company->shortname = query->FieldByName("shortname").AsString();
        if (permission->department)
            permission->department->name = query->FieldByName("name").AsString();
        result.push_back(permission);
    }
    return result;
}

TBdoUserAuthList TUserDao::ListUserBdoCredentials(const TUserPtr &user)
{
    TBdoUserAuthList result;
    {
        TPooledQuery query;
        // The alias is needed because "id" and "deleted" exist in both joined tables.
        query->SetSQL(QStringLiteral("SELECT ") + BdoUserAuthTable().SelectList(QLatin1StringView("b")) +
                      QStringLiteral(R"( FROM "bdo_user_auth" AS b JOIN "company" AS c ON c."id"=b."company_id" )"
                                     R"(WHERE b."user_id"=:user_id AND b."deleted"=0 AND c."deleted"=0)"));
        // A null user asks for id 0, the id of a user not yet stored, instead of being
        // dereferenced.
        query->ParamByName("user_id").SetInteger(user ? user->Id : 0);
        query->Open();
        BdoUserAuthTable().ReadAll(*query, result);
    }
    RevealClientSecrets(result);
    // Resolved after the query is given back: the lookup may reload the list.
    for (const TBdoUserAuthPtr &credentials : result) {
        credentials->user = user;
        // The bean read with the row serves only for its id and is then replaced by the shared one
        // of the cached list, or by null when the list has no such company.
        credentials->company =
            credentials->company ? BeanWithId(CachedList<TCompany>(clkCompanies), credentials->company->Id) : nullptr;
    }
    return result;
}

TCompanyList TUserDao::ListUserCompanies(const TUser &user)
{
    // The ids are gathered first, so that the pooled query is given back before the cached list is
    // asked for and possibly loaded.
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
    // The cached list decides: a permitted company that is not in it is left out.
    for (const TCompanyPtr &company : CachedList<TCompany>(clkCompanies))
        if (ids.contains(company->Id))
            result.push_back(company);
    // The result so far follows the cached order: with permissions for 3 and 7 and a cache ordered
    // 7, 5, 3 it holds 7, 3 and becomes 3, 7.
    OrderBeansById(result);
    return result;
}

// Reads the permission rows alone, without the department table, and returns one bean per row, so
// two permissions for the same department give two beans.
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
