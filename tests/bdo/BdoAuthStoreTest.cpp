/*
 * Runs the token service against credentials held in an embedded test database, while the sandbox
 * stands in for BDO. SetUp seeds the rows, signs in a user and picks the working company and
 * department; the test then stores a key through the DAO and asks for a token. The DAO, current
 * user, context and cached lists are shared through global accessors, so TearDown resets them
 * before the base fixture goes.
 */
#include "BdoAuthStoreUnit.h"
#include "BdoSandboxFixture.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "CompanyServicesUnit.h"
#include "DataUnit.h"
#include "TestDb.h"
#include "UserDao.h"
#include "UserSessionUnit.h"

namespace {

// The token service on the program's own store: the logged-in user's
// permission and API key kept in the database, the sample company and its
// department as the working context.
class BdoAuthStoreTest : public TBdoSandboxTest
{
protected:
    static constexpr int CompanyId = 199998;
    static constexpr int DepartmentId = 199999;

    void SetUp() override
    {
        TBdoSandboxTest::SetUp();
        InstallCompanyServices();
        SetUsersDao(&users);
        // Written before the lists are reloaded below, so that the cached department carries
        // demo::Eup1.
        db.Execute(QStringLiteral(R"(UPDATE "department" SET "bdo_id" = '%1' WHERE "id" = %2)")
                       .arg(demo::Eup1)
                       .arg(DepartmentId));
        db.Execute(QStringLiteral(R"(INSERT INTO "user" ("id", "login", "deleted", "all_unit_permission") )"
                                  R"(VALUES (7101, 'jan', 0, 0))"));
        db.Execute(QStringLiteral(R"(INSERT INTO "user_permission" ("id", "user_id", "company_id", )"
                                  R"("department_id", "deleted") VALUES (7201, 7101, %1, %2, 0))")
                       .arg(CompanyId)
                       .arg(DepartmentId));
        auto user = std::make_shared<TUser>();
        user->Id = 7101;
        CurrentUser() = user;
        ReloadCachedList(clkCompanies);
        WorkingContext().CurrentCompany = LookupCachedBean<TCompany>(clkCompanies, CompanyId);
        ReloadCachedList(clkDepartments);
        WorkingContext().CurrentDepartment = LookupCachedBean<TDepartment>(clkDepartments, DepartmentId);
    }

    void TearDown() override
    {
        // The DAO is a member of this fixture, so the global pointer to it has to go before the
        // fixture is destroyed.
        SetUsersDao(nullptr);
        CurrentUser() = nullptr;
        WorkingContext() = TWorkingContext{};
        UninstallCompanyServices();
        ClearCachedLists();
        TBdoSandboxTest::TearDown();
    }

    // Takes the owner and company from the global context, so it works after SetUp has filled
    // both.
    void StoreKey(const QString &secret)
    {
        auto key = std::make_shared<TBdoUserAuth>();
        key->user = CurrentUser();
        key->company = WorkingContext().CurrentCompany;
        key->client_id = demo::ClientId;
        key->client_secret = secret;
        users.StoreUserBdoCredentials(key);
    }

    // Declared before the DAO, which keeps a pointer to this connection's query; members are
    // destroyed in reverse order, so the query outlives its user.
    TTestDb db{TDbMode::Embedded};
    TUserDao users{&db.Connection().IBUpdateQuery};
    TBdoUserAuthStore store;
};

} // namespace

TEST_F(BdoAuthStoreTest, TheUsersStoredKeyGetsTheDepartmentsTokenWithoutShowingTheSecret)
{
    TBdoAuthBF auth(&store);
    EXPECT_TRUE(auth.GetContextToken().isEmpty()) << "no key stored yet";
    ASSERT_EQ(messages.size(), 1);

    StoreKey(demo::ClientSecret);
    auth.ForgetUser();
    const QString token = auth.GetContextToken();
    EXPECT_FALSE(token.isEmpty());
    ASSERT_EQ(sandbox.Requests(QStringLiteral("WasteRegister/v1/Auth/generateEupAccessToken")).size(), 1);
    EXPECT_EQ(auth.GetContextToken(), token) << "kept for the permitted department";
    // Still one request after two successful calls: the second token came from the service's
    // memory.
    EXPECT_EQ(sandbox.Requests(QStringLiteral("WasteRegister/v1/Auth/generateEupAccessToken")).size(), 1);
    EXPECT_FALSE(Log().contains(demo::ClientSecret));
    EXPECT_EQ(messages.size(), 1);
}
