/*
 * Checks the shortest way in: an added user logs in, becomes the current user with the same id,
 * and gets a frame from the companies menu item.
 */
#include "ScreenFixture.h"

#include "BeansDictionaries.h"
#include "UserSessionUnit.h"

TEST_F(ScreenTest, ALoggedInUserOpensTheCompaniesFromTheMenu)
{
    AddUser(6001, QStringLiteral("admin"), QStringLiteral("Adm1n!"), true);
    StartAs(QStringLiteral("admin"), QStringLiteral("Adm1n!"));
    ASSERT_NE(CurrentUser(), nullptr);
    EXPECT_EQ(CurrentUser()->Id, 6001);
    EXPECT_NE(OpenFromMenu(QStringLiteral("Firma"), QStringLiteral("Firmy")), nullptr);
}
