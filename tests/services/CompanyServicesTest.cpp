/*
 * Runs the code for users, companies, departments and BDO mirrors against a real database and
 * checks both the beans and the stored columns. Many rows are made with plain SQL, so a cached
 * list knows nothing of them until ReloadCachedList or a finder's own reload runs. The fixture's
 * constructor installs the loaders behind those lists and its destructor removes them. The mirror
 * tests put their own loader in place to count reloads or to return an empty list. Test rows that
 * count as deleted carry -1 in "deleted".
 */
#include "../data/BasicsFixture.h"

#include "AdmDBUnit.h"
#include "ApplicationSettingsUnit.h"
#include "BdoCompanyBFUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansUtils.h"
#include "CompanyBFUnit.h"
#include "CompanyServicesUnit.h"
#include "TestFolders.h"
#include "UserDao.h"
#include "UserSessionUnit.h"
#include "WasteStatsBFUnit.h"

#include <QFile>

namespace {

// The upgraded database with the company layer's loaders installed, as the
// program installs them.
class CompanyServices : public BasicsTest
{
protected:
    // The data folder holds the key file that seals the BDO client secrets.
    CompanyServices()
    {
        InstallCompanyServices();
        // The folder is a member, so it already exists when this body runs.
        Settings().DataFolder = dataFolder.Path();
    }
    ~CompanyServices() override
    {
        // A destructor's body runs before the members are destroyed, so the settings let go of the
        // path while the folder still exists.
        Settings().DataFolder.clear();
        UninstallCompanyServices();
    }

    TTestFolder dataFolder;

    // Works on the query of the fixture's own connection. The base class holds that connection, so
    // it is built before this member and outlives it.
    TUserDao users{&db.Connection().IBUpdateQuery};

    // Returns the new id. The row is not in the cached company list until that list is reloaded.
    int Company(const QString &name, int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"company\" (\"id\", \"shortname\", \"deleted\") VALUES ({id}, "
                                     "'%1', %2)")
                          .arg(name)
                          .arg(deleted));
    }
    int Department(int company, const QString &name, int deleted = 0)
    {
        return Insert(QStringLiteral("INSERT INTO \"department\" (\"id\", \"company_id\", \"name\", \"deleted\") "
                                     "VALUES ({id}, %1, '%2', %3)")
                          .arg(company)
                          .arg(name)
                          .arg(deleted));
    }
    // Written past TUserDao and without a BDO token, so a test can also grant a department that is
    // already deleted.
    int Permission(int user, int company, int department)
    {
        return Insert(QStringLiteral("INSERT INTO \"user_permission\" (\"id\", \"user_id\", \"company_id\", "
                                     "\"department_id\", \"deleted\") VALUES ({id}, %1, %2, %3, 0)")
                          .arg(user)
                          .arg(company)
                          .arg(department));
    }
    TUserPtr NewUser(const QString &login, const QString &password)
    {
        auto user = std::make_shared<TUser>();
        user->login = login;
        user->name = QStringLiteral("Jan");
        // The bean carries a digest and not the typed password; the finders, in contrast, take the
        // password as typed.
        user->password = PasswordDigest(password);
        user->keo_permission = true;
        users.StoreUser(user);
        return user;
    }
    QString StoredPassword(int user)
    {
        // Reads the column directly, because a user returned by FindUserByCredentials has an empty
        // password.
        return db.ScalarText(QStringLiteral("SELECT \"password\" FROM \"user\" WHERE \"id\" = %1").arg(user));
    }
};

// ================================================================ users

TEST_F(CompanyServices, PasswordsAreStoredAsDigestsAndLoginsCompareExactly)
{
    // A new password is stored salted and slow: PBKDF2-HMAC-SHA-512, 210 000
    // iterations, 16 bytes of salt (24 Base64 characters), a key of 64 (88).
    const TUserPtr jan = NewUser(QStringLiteral("jan"), QStringLiteral("abc"));
    // StoreUser writes the new id back into the bean; the tests rely on it for their further
    // queries.
    ASSERT_GT(jan->Id, 0);
    // The stored text is scheme$iterations$salt$key, so splitting it at '$' has to give four
    // parts.
    const QStringList parts = StoredPassword(jan->Id).split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha512"));
    EXPECT_EQ(parts[1], QStringLiteral("210000"));
    EXPECT_EQ(parts[2].size(), 24);
    EXPECT_EQ(parts[3].size(), 88);
    EXPECT_NE(StoredPassword(NewUser(QStringLiteral("jan2"), QStringLiteral("abc"))->Id), StoredPassword(jan->Id))
        << "the same password, another salt";
    // Users of an older version keep their unsalted digests (SHA-512 of the
    // Windows-1250 bytes: "abc" is the standard's own example, FIPS 180-2).
    const QString oldAbc = QStringLiteral("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274"
                                          "fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    const int ewa = Insert(QStringLiteral("INSERT INTO \"user\" (\"id\", \"login\", \"password\", \"keo_permission\", "
                                          "\"deleted\") VALUES ({id}, 'ewa', '%1', 1, 0)")
                               .arg(oldAbc));
    const int ola =
        Insert(QStringLiteral("INSERT INTO \"user\" (\"id\", \"login\", \"password\", \"keo_permission\", "
                              "\"deleted\") VALUES ({id}, 'ola', '%1', 1, 0)")
                   .arg(QStringLiteral("eff4feb3e929ad64a331e8041e660e78e34d4580be5fe0a4e3206e570afa4a848a2d1f2"
                                       "49925ab63c9f7f950712345b658d32015ffc1bca81b40b43eac7b5546")));

    // `found` is the id expected, with 0 for no user. Changing only the case of the password or of
    // the login must fail, and a wrong password must not open an account that has an old digest.
    const struct
    {
        const char *login;
        const char *password;
        int found;
    } cases[] = {
        {"jan", "abc", jan->Id}, {"jan", "ABC", 0},      {"JAN", "abc", 0}, {"ewa", "abc", ewa},
        {"ewa", "abd", 0},       {"ola", "Zażółć", ola}, {"ola", "abc", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.login) + " / " + c.password);
        // The literals are UTF-8 and "Zażółć" has letters outside ASCII, so they are decoded
        // explicitly before they reach the DAO.
        const TUserPtr user = users.FindUserByCredentials(QString::fromUtf8(c.login), QString::fromUtf8(c.password));
        EXPECT_EQ(user ? user->Id : 0, c.found);
        if (user) {
            EXPECT_TRUE(user->password.isEmpty()) << "the digest is never read back";
            EXPECT_TRUE(user->keo_permission);
        }
    }
    // The login that proved an old password stored it salted; it still logs in.
    for (const int upgraded : {ewa, ola})
        EXPECT_TRUE(StoredPassword(upgraded).startsWith(QStringLiteral("pbkdf2-sha512$210000$")));
    // This second login is checked against the new salted text, so it fails if the upgrade stored
    // a digest of anything but the typed password.
    EXPECT_NE(users.FindUserByCredentials(QStringLiteral("ewa"), QStringLiteral("abc")), nullptr);
    EXPECT_NE(users.FindUserByCredentials(QStringLiteral("ola"), QStringLiteral("Zażółć")), nullptr);

    // The domain has confirmed the account: the login in any case, no password.
    const TUserPtr domain = users.FindUserByLogin(QStringLiteral("JAN"));
    // Unlike FindUserByCredentials, which refused "JAN" above, this finder ignores case.
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(domain->Id, jan->Id);
    EXPECT_EQ(domain->login.text(), QStringLiteral("JAN")) << "the login as typed";

    users.DeleteUser(*jan);
    // Deletion has to close both ways in, the one with a password and the one by login alone.
    EXPECT_EQ(users.FindUserByCredentials(QStringLiteral("jan"), QStringLiteral("abc")), nullptr);
    EXPECT_EQ(users.FindUserByLogin(QStringLiteral("jan")), nullptr);
}

TEST_F(CompanyServices, OnlyThePasswordWriteChangesThePassword)
{
    const TUserPtr jan = NewUser(QStringLiteral("jan"), QStringLiteral("abc"));
    const QString stored = StoredPassword(jan->Id);
    jan->surname = QStringLiteral("Nowak");
    // The new digest is in the bean while StoreUser runs. The surname must reach the row and the
    // digest must not, so editing a user's data cannot reset the password by accident.
    jan->password = PasswordDigest(QStringLiteral("inne"));
    users.StoreUser(jan);
    EXPECT_EQ(StoredPassword(jan->Id), stored);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"surname\" FROM \"user\" WHERE \"id\" = %1").arg(jan->Id)),
              QStringLiteral("Nowak"));

    // The bean still holds the digest of "inne", and this call is the one that writes it.
    users.StorePassword(*jan);
    EXPECT_NE(users.FindUserByCredentials(QStringLiteral("jan"), QStringLiteral("inne")), nullptr);
}

TEST_F(CompanyServices, AFailedUserWriteLeavesNoTransactionOpen)
{
    auto ghost = std::make_shared<TUser>();
    // An id that is set makes this a change of a stored user, but no row has it, so the store has
    // to report an error instead of changing nothing in silence.
    ghost->Id = 987654;
    ghost->login = QStringLiteral("duch");
    EXPECT_TRUE(ErrorOf([&] { users.StoreUser(ghost); }).startsWith(QStringLiteral("Błąd zapisu danych: ")));
    // Uses the same DAO and the same query as the failed write; a transaction left open by that
    // write would show up here.
    const TUserPtr jan = NewUser(QStringLiteral("jan"), QStringLiteral("abc"));
    EXPECT_GT(jan->Id, 0);
}

TEST_F(CompanyServices, PermissionsOfDeletedDepartmentsAreNotListedButStillCounted)
{
    const TUserPtr jan = NewUser(QStringLiteral("jan"), QStringLiteral("abc"));
    const int alfa = Company(QStringLiteral("Alfa"));
    // Deleted from the start, yet jan gets a permission for it below; the two list methods must
    // treat that permission differently.
    const int closed = Department(alfa, QStringLiteral("Zamknięty"), -1);
    const int shop = Department(alfa, QStringLiteral("Sklep"));
    const int depot = Department(alfa, QStringLiteral("Baza"));
    Permission(jan->Id, alfa, closed);
    Permission(jan->Id, alfa, shop);
    Permission(jan->Id, alfa, depot);
    Permission(jan->Id, CompanyId, DepartmentId);

    QStringList listed;
    for (const TPermissionPtr &permission : users.ListUserPermissions(*jan))
        listed << permission->company->shortname + QStringLiteral("/") + permission->department->name;
    const QString sample =
        db.ScalarText(QStringLiteral("SELECT \"shortname\" FROM \"company\" WHERE \"id\" = %1").arg(CompanyId));
    const QString sampleDepartment =
        db.ScalarText(QStringLiteral("SELECT \"name\" FROM \"department\" WHERE \"id\" = %1").arg(DepartmentId));
    // Four permissions are stored and three listed, as the one for "Zamknięty" is left out. Baza
    // comes before Sklep although it was granted later, so the order is not that of insertion.
    EXPECT_EQ(listed, QStringList({QStringLiteral("Alfa/Baza"), QStringLiteral("Alfa/Sklep"),
                                   sample + QStringLiteral("/") + sampleDepartment}));

    TCompany company;
    // The id alone is enough to name the company in this call.
    company.Id = alfa;
    // Closed, shop and depot make 3: the deleted department counts here, while the sample
    // company's department does not.
    EXPECT_EQ(users.ListUserDepartments(*jan, company).size(), 3u);

    // A stored permission keeps the department's BDO token.
    TPermissionPtr permission = users.ListUserPermissions(*jan).front();
    // The first permission listed is Alfa/Baza, so the read after the store finds the same row at
    // the front again.
    permission->access_token = QStringLiteral("token-1");
    users.StoreUserPermission(permission, *jan);
    EXPECT_EQ(users.ListUserPermissions(*jan).front()->access_token, QStringLiteral("token-1"));
    users.DeleteUserPermission(*permission);
    // Of the three listed permissions one is gone. The hidden one for the deleted department was
    // not among them.
    EXPECT_EQ(users.ListUserPermissions(*jan).size(), 2u);
}

TEST_F(CompanyServices, ASecondSaveOfBdoKeysChangesOnlyTheKeys)
{
    const TUserPtr jan = NewUser(QStringLiteral("jan"), QStringLiteral("abc"));
    const TUserPtr ola = NewUser(QStringLiteral("ola"), QStringLiteral("abc"));
    const int alfa = Company(QStringLiteral("Alfa"));
    // Alfa was inserted with SQL, so without this reload the lookup below would not find its bean.
    ReloadCachedList(clkCompanies);
    auto keys = std::make_shared<TBdoUserAuth>();
    keys->user = jan;
    keys->company = LookupCachedBean<TCompany>(clkCompanies, alfa);
    keys->client_id = QStringLiteral("id-1");
    keys->client_secret = QStringLiteral("sekret-1");
    users.StoreUserBdoCredentials(keys);
    ASSERT_GT(keys->Id, 0);

    // The same bean is stored again, now with an id, so this is an update. User and company are
    // changed too, to show that the update leaves both columns alone.
    keys->user = ola;
    keys->company = LookupCachedBean<TCompany>(clkCompanies, CompanyId);
    keys->client_id = QStringLiteral("id-2");
    keys->client_secret = QStringLiteral("sekret-2");
    users.StoreUserBdoCredentials(keys);

    // The row is still jan's and still Alfa's, with the second pair of keys; ola, who was set in
    // the bean, gets nothing.
    const TBdoUserAuthList listed = users.ListUserBdoCredentials(jan);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->client_id, QStringLiteral("id-2"));
    EXPECT_EQ(listed[0]->client_secret, QStringLiteral("sekret-2"));
    // Compares pointers: the DAO has to hand out the bean from the cached list and not a copy with
    // the same id.
    EXPECT_EQ(listed[0]->company, LookupCachedBean<TCompany>(clkCompanies, alfa)) << "the cached company";
    EXPECT_TRUE(users.ListUserBdoCredentials(ola).empty());

    // Keys of a deleted company are not offered.
    db.Execute(QStringLiteral("UPDATE \"company\" SET \"deleted\" = -1 WHERE \"id\" = %1").arg(alfa));
    EXPECT_TRUE(users.ListUserBdoCredentials(jan).empty());
}

TEST_F(CompanyServices, BdoClientSecretsAreSealedInTheTableAndOldClearOnesStillRead)
{
    const TUserPtr jan = NewUser(QStringLiteral("jan"), QStringLiteral("abc"));
    ReloadCachedList(clkCompanies);
    // Shows the column as it is stored; the DAO would unseal the secret on reading.
    const auto column = [&](int id) {
        return db.ScalarText(QStringLiteral(R"(SELECT "client_secret" FROM "bdo_user_auth" WHERE "id"=%1)").arg(id));
    };
    auto keys = std::make_shared<TBdoUserAuth>();
    keys->user = jan;
    keys->company = LookupCachedBean<TCompany>(clkCompanies, CompanyId);
    keys->client_id = QStringLiteral("id-1");
    keys->client_secret = QStringLiteral("Sekret-Klienta-1");
    users.StoreUserBdoCredentials(keys);
    const QString sealed = column(keys->Id);
    EXPECT_TRUE(sealed.startsWith(QLatin1String("sealed:1:"))) << sealed.toStdString();
    EXPECT_FALSE(sealed.contains(QLatin1String("Sekret-Klienta-1")));
    // Sealing must work on a copy. If it changed the bean, a screen would show the sealed text and
    // could store it again as the secret.
    EXPECT_EQ(keys->client_secret, QStringLiteral("Sekret-Klienta-1")) << "the caller's bean stays readable";

    // Read and stored again with only the client id changed: the column is as it was.
    TBdoUserAuthPtr listed = users.ListUserBdoCredentials(jan).at(0);
    EXPECT_EQ(listed->client_secret, QStringLiteral("Sekret-Klienta-1"));
    listed->client_id = QStringLiteral("id-2");
    users.StoreUserBdoCredentials(listed);
    // The text must be identical, not just another sealing of the same secret: a store that leaves
    // the secret unchanged does not touch the column.
    EXPECT_EQ(column(keys->Id), sealed);

    // An older version's clear secret is read, and sealed at the next store.
    db.Execute(
        QStringLiteral(R"(UPDATE "bdo_user_auth" SET "client_secret"='Stary-Sekret' WHERE "id"=%1)").arg(keys->Id));
    listed = users.ListUserBdoCredentials(jan).at(0);
    // Text without the "sealed:1:" prefix is taken as the secret itself.
    EXPECT_EQ(listed->client_secret, QStringLiteral("Stary-Sekret"));
    // The secret did not change here either, but the column was still clear, so this store has to
    // write it in sealed form.
    users.StoreUserBdoCredentials(listed);
    const QString resealed = column(keys->Id);
    EXPECT_TRUE(resealed.startsWith(QLatin1String("sealed:1:")) && !resealed.contains(QLatin1String("Stary-Sekret")))
        << resealed.toStdString();
    EXPECT_EQ(users.ListUserBdoCredentials(jan).at(0)->client_secret, QStringLiteral("Stary-Sekret"));

    // Without the key file (the database copied alone) the secret is not told,
    // and a store of the row does not clear the column.
    ASSERT_TRUE(QFile::remove(dataFolder.Path(QStringLiteral("tavorin.key"))));
    listed = users.ListUserBdoCredentials(jan).at(0);
    // An empty secret here means that it could not be unsealed, not that none is stored.
    EXPECT_TRUE(listed->client_secret.isEmpty());
    listed->client_id = QStringLiteral("id-3");
    users.StoreUserBdoCredentials(listed);
    // The bean went to the store with an empty secret. Writing that would destroy the sealed text,
    // which can be read again once the key file is back.
    EXPECT_EQ(column(keys->Id), resealed);
}

// ================================================================ companies and departments

TEST_F(CompanyServices, ReloadingTheListsKeepsTheBeansScreensHold)
{
    const int alfa = Company(QStringLiteral("Alfa"));
    Company(QStringLiteral("Usunięta"), -1);
    ReloadCachedList(clkCompanies);
    const TCompanyPtr held = LookupCachedBean<TCompany>(clkCompanies, alfa);
    ASSERT_NE(held, nullptr);
    // Changes the row behind the bean's back, as another workstation would.
    db.Execute(QStringLiteral("UPDATE \"company\" SET \"shortname\" = 'Alfa 2' WHERE \"id\" = %1").arg(alfa));
    ReloadCachedList(clkCompanies);
    // The pointer must be the same and the text new: a reload updates the existing bean in place.
    // Replacing the bean would leave open screens with an object that no longer follows the list.
    EXPECT_EQ(LookupCachedBean<TCompany>(clkCompanies, alfa), held);
    EXPECT_EQ(held->shortname.text(), QStringLiteral("Alfa 2"));
    EXPECT_EQ(CachedList<TCompany>(clkCompanies).size(), 2u) << "the sample company and Alfa";

    // Set before the departments are reloaded, as the list is the current company's: the sample
    // company's department must not turn up among the names.
    Context().CurrentCompany = held;
    Department(alfa, QStringLiteral("Skład"));
    Department(alfa, QStringLiteral("Biuro"));
    Department(alfa, QStringLiteral("Stary"), -1);
    ReloadCachedList(clkDepartments);
    QStringList names;
    for (const TDepartmentPtr &department : CachedCompanyDepartments()) {
        names << department->name;
        // Departments share the one cached company bean, so a change to it is seen through each of
        // them.
        EXPECT_EQ(department->company, held);
    }
    // By name, though "Skład" was inserted first; the deleted "Stary" is missing.
    EXPECT_EQ(names, QStringList({QStringLiteral("Biuro"), QStringLiteral("Skład")}));
}

TEST_F(CompanyServices, TheZvkCheckHasARecordPerLiveDepartment)
{
    TCompany alfa;
    alfa.Id = Company(QStringLiteral("Alfa"));
    const int store = Department(alfa.Id, QStringLiteral("Skład"));
    Department(alfa.Id, QStringLiteral("Stary"), -1);
    const int office = Department(alfa.Id, QStringLiteral("Biuro"));
    // A live department of another company, which must not get a record in Alfa's check.
    Department(Company(QStringLiteral("Beta")), QStringLiteral("Obcy"));

    const TVerifyCompanyBdoZvkPtr check = WasteStatsBFInstance()->VerifyCompanyForZvk(alfa);
    QList<int> ids;
    for (const TVerifyDepartmentBdoZvkPtr &department : check->departments) {
        ids << department->department_id;
        EXPECT_TRUE(department->passed);
    }
    // The order of the records is not part of the test. Sorted ids equal {store, office} because
    // ids grow with each insert and the store was inserted first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QList<int>({store, office}));
    EXPECT_TRUE(check->passed);
}

TEST_F(CompanyServices, LoadingAContextBeanReadsItsOwnPersonsAndUnits)
{
    const int alfa = Company(QStringLiteral("Alfa"));
    const int shop = Department(alfa, QStringLiteral("Sklep"));
    // Taken from "adm_poviat" and not from the voivodships' own table, so the voivodship chosen is
    // sure to have a poviat.
    const int voivodship = int(db.Scalar(QStringLiteral("SELECT MIN(\"voivodship_id\") FROM \"adm_poviat\"")));
    const int poviat = int(db.Scalar(
        QStringLiteral("SELECT MIN(\"id\") FROM \"adm_poviat\" WHERE \"voivodship_id\" = %1").arg(voivodship)));
    db.Execute(QStringLiteral("UPDATE \"company\" SET \"longname\" = 'Alfa Sp. z o.o.', \"voivodship_id\" = %1, "
                              "\"poviat_id\" = %2, \"bdo_synchronized\" = -1 WHERE \"id\" = %3")
                   .arg(voivodship)
                   .arg(poviat)
                   .arg(alfa));
    // `owner` is the name of a column, so one helper makes persons of a company as well as of a
    // department. The other owner column stays NULL.
    const auto person = [&](const char *owner, int id, const char *name, int deleted = 0) {
        Insert(QStringLiteral("INSERT INTO \"person\" (\"id\", \"%1\", \"name\", \"deleted\") VALUES ({id}, %2, "
                              "'%3', %4)")
                   .arg(QLatin1String(owner))
                   .arg(id)
                   .arg(QString::fromUtf8(name))
                   .arg(deleted));
    };
    person("company_id", alfa, "Prezes");
    person("company_id", alfa, "Były", -1);
    person("department_id", shop, "Kierownik");
    // Fills the voivodship list before LoadCompany has to turn "voivodship_id" into a bean.
    Dao().GetVoivodships(CachedVoivodshipList());

    TCompanyBF companies;
    auto company = std::make_shared<TCompany>();
    company->Id = alfa;
    companies.LoadCompany(*company);
    EXPECT_EQ(company->longname.text(), QStringLiteral("Alfa Sp. z o.o."));
    EXPECT_TRUE(company->bdo_synchronized);
    // Of the three persons only "Prezes" counts: "Były" is deleted and "Kierownik" belongs to the
    // department.
    ASSERT_EQ(company->persons.size(), 1u);
    EXPECT_EQ(company->persons[0]->name.text(), QStringLiteral("Prezes"));
    ASSERT_NE(company->voivodship, nullptr);
    EXPECT_EQ(company->voivodship->Id, voivodship);
    ASSERT_NE(company->poviat, nullptr);
    EXPECT_EQ(company->poviat->Id, poviat);
    EXPECT_TRUE(company->poviat->Loaded) << "its communes are ready for the chooser";
    // The row has no "commune_id", so the bean must have no commune, although its poviat has the
    // list to choose from.
    EXPECT_EQ(company->commune, nullptr);

    auto department = std::make_shared<TDepartment>();
    department->Id = shop;
    companies.LoadDepartment(*department);
    EXPECT_EQ(department->name.text(), QStringLiteral("Sklep"));
    ASSERT_EQ(department->persons.size(), 1u);
    EXPECT_EQ(department->persons[0]->name.text(), QStringLiteral("Kierownik"));
}

TEST_F(CompanyServices, AdministrativeUnitsAreReadOnceOnFirstUse)
{
    Dao().GetVoivodships(CachedVoivodshipList());
    TAdmDB adm;
    EXPECT_EQ(adm.VoivodshipById(0), nullptr);
    // The poviat is picked through a commune, so it has at least one and CommuneById below has
    // something to find.
    const int poviatId = int(db.Scalar(QStringLiteral("SELECT MIN(\"poviat_id\") FROM \"adm_commune\"")));
    const int voivodshipId =
        int(db.Scalar(QStringLiteral("SELECT \"voivodship_id\" FROM \"adm_poviat\" WHERE \"id\" = %1").arg(poviatId)));
    const int communeId = int(
        db.Scalar(QStringLiteral("SELECT MIN(\"id\") FROM \"adm_commune\" WHERE \"poviat_id\" = %1").arg(poviatId)));

    const TVoivodshipPtr voivodship = CachedVoivodship(voivodshipId);
    ASSERT_NE(voivodship, nullptr);
    // The search goes down the tree: a poviat is looked up within its voivodship and a commune
    // within its poviat, so the parent bean is needed first.
    const TPoviatPtr poviat = adm.PoviatById(poviatId, voivodship);
    ASSERT_NE(poviat, nullptr);
    const TCommunePtr commune = adm.CommuneById(communeId, poviat);
    ASSERT_NE(commune, nullptr);

    // Rows added later are not read again: the division stays as first read.
    const std::size_t communes = poviat->communes.size();
    const int added = Insert(QStringLiteral("INSERT INTO \"adm_commune\" (\"id\", \"name\", \"poviat_id\") VALUES "
                                            "({id}, 'Nowa', %1)")
                                 .arg(poviatId));
    // The same pointer as before, so asking again builds no new bean that would differ from those
    // already in use.
    EXPECT_EQ(adm.CommuneById(communeId, poviat), commune);
    EXPECT_EQ(adm.CommuneById(added, poviat), nullptr);
    EXPECT_EQ(poviat->communes.size(), communes);
    EXPECT_EQ(adm.PoviatById(poviatId, adm.VoivodshipById(voivodshipId)), poviat);
    // Without a poviat there is nothing to search in, and the answer is null even for an id that
    // exists.
    EXPECT_EQ(adm.CommuneById(communeId, nullptr), nullptr);
}

// ================================================================ BDO mirrors

class BdoMirrors : public CompanyServices
{
protected:
    // The registration number is the same for each firm; the last test expects it as the display
    // name of a firm without a name.
    TBdoCompanyPtr NewBdoCompany(const QString &companyId, const QString &name)
    {
        auto company = std::make_shared<TBdoCompany>();
        company->company_id = companyId;
        company->name = name;
        company->registration_number = QStringLiteral("000012345");
        company->address = QStringLiteral("Miejscowość: Kraków");
        bdo.StoreBdoCompany(company);
        return company;
    }
    TBdoDepartmentPtr NewBdoDepartment(const QString &eupId, const QString &name)
    {
        auto department = std::make_shared<TBdoDepartment>();
        department->eup_id = eupId;
        department->name = name;
        bdo.StoreBdoDepartment(department);
        return department;
    }

    TBdoCompanyBF bdo;
};

TEST_F(BdoMirrors, CompanyFindersReloadOnceOnAMiss)
{
    // The number of reloads expected so far. It is raised in the same line as the call that should
    // cause one: 0 after the empty key, 1 after the first find, still 1 after the hit, 2 after
    // "GUID-A" and 3 after id 0.
    int reloads = 0;
    // Takes the place of the installed loader for this list and counts its calls, while still
    // reading the real table.
    TTestLoader<TBdoCompany> loader(clkBdoCompanies, [&] {
        TBdoCompanyList list;
        bdo.ListBdoCompanies(list);
        return list;
    });
    NewBdoCompany(QStringLiteral("guid-a"), QStringLiteral("Alfa"));
    EXPECT_EQ(bdo.FindBdoCompanyByBdoId(QString()), nullptr);
    EXPECT_EQ(loader.Calls(), reloads) << "an empty key reloads nothing";

    const TBdoCompanyPtr found = bdo.FindBdoCompanyByBdoId(QStringLiteral("guid-a"));
    EXPECT_EQ(loader.Calls(), ++reloads) << "stored after the last reload: found through one reload";
    ASSERT_NE(found, nullptr);
    // The finder must return the list's own bean, so that callers and screens share one object.
    EXPECT_EQ(found, BeanWithId(CachedList<TBdoCompany>(clkBdoCompanies), found->Id)) << "the cached bean";
    EXPECT_EQ(bdo.FindBdoCompanyByBdoId(QStringLiteral("guid-a")), found);
    EXPECT_EQ(loader.Calls(), reloads) << "a hit costs nothing";
    EXPECT_EQ(bdo.FindBdoCompanyByBdoId(QStringLiteral("GUID-A")), nullptr) << "case counts";
    EXPECT_EQ(loader.Calls(), ++reloads);
    EXPECT_EQ(bdo.FindBdoCompanyById(0), nullptr);
    EXPECT_EQ(loader.Calls(), ++reloads) << "id 0 is a miss like any other";
    EXPECT_EQ(bdo.FindBdoCompanyById(found->Id), found);
}

TEST_F(BdoMirrors, APlaceMissingFromTheReloadedListComesFromTheDatabase)
{
    const TBdoDepartmentPtr stored = NewBdoDepartment(QStringLiteral("eup-1"), QStringLiteral("Magazyn"));
    // A list that lacks the place: only the database has it.
    TTestLoader<TBdoDepartment> loader(clkBdoDepartments, [] { return TBdoDepartmentList(); });

    const TBdoDepartmentPtr found = bdo.FindBdoDepartmentByEupId(QStringLiteral("eup-1"));
    // The search has three steps: the cached list, one reload of it and, if that also misses, a
    // query to the database.
    EXPECT_EQ(loader.Calls(), 1);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Id, stored->Id);
    EXPECT_EQ(found->name, QStringLiteral("Magazyn"));
    EXPECT_TRUE(found->eup_id.isEmpty()) << "only id and name";
    EXPECT_TRUE(CachedList<TBdoDepartment>(clkBdoDepartments).empty()) << "not added to the cache";
    // The search by id falls back on the database in the same way.
    EXPECT_EQ(bdo.FindBdoDepartmentById(stored->Id)->name, QStringLiteral("Magazyn"));
    // Missing from the list and from the table: only then is the answer null for a key that is not
    // empty.
    EXPECT_EQ(bdo.FindBdoDepartmentByEupId(QStringLiteral("eup-2")), nullptr);
    EXPECT_EQ(bdo.FindBdoDepartmentByEupId(QString()), nullptr);
}

TEST_F(BdoMirrors, AStoredFirmChangesOnlyItsName)
{
    // A name of 300 characters must be cut to the column's 255 and not make the insert fail.
    const TBdoCompanyPtr company = NewBdoCompany(QStringLiteral("guid-a"), QString(300, QLatin1Char('x')));
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"name\" FROM \"bdo_company\" WHERE \"id\" = %1").arg(company->Id)),
              QString(255, QLatin1Char('x')));
    company->name = QStringLiteral("Nowa nazwa");
    // Changed in the bean but expected not to reach the row: storing a firm that has an id updates
    // its name alone.
    company->address = QStringLiteral("Miejscowość: Gdańsk");
    bdo.StoreBdoCompany(company);
    EXPECT_EQ(db.ScalarText(QStringLiteral("SELECT \"name\" || '|' || \"address\" FROM \"bdo_company\" WHERE "
                                           "\"id\" = %1")
                                .arg(company->Id)),
              QStringLiteral("Nowa nazwa|Miejscowość: Kraków"));

    // Named firms in name order, a firm without a name by its registration number.
    NewBdoCompany(QStringLiteral("guid-b"), QStringLiteral("Alfa"));
    // Two spaces count as no name, so the registration number is shown instead and also decides
    // the place in the order: "000012345" comes before "Alfa".
    NewBdoCompany(QStringLiteral("guid-c"), QStringLiteral("  "));
    ReloadCachedList(clkBdoCompanies);
    QStringList names;
    for (const TBdoCompanyPtr &listed : CachedList<TBdoCompany>(clkBdoCompanies))
        names << listed->GetDisplayName();
    EXPECT_EQ(names, QStringList({QStringLiteral("000012345"), QStringLiteral("Alfa"), QStringLiteral("Nowa nazwa")}));
}

} // namespace
