/*
 * Checks the settings pages for users, their permissions and the own password. Each test logs in
 * as administrator or officer, opens the dialog, acts on a page's fields and buttons, and then
 * compares the message with the database, so that a refusal is known to have written nothing.
 * Users and permissions are deleted by marking the row, which is why the queries filter on
 * "deleted"=0. Grid rows are found by login through RowOf. Answers must be set before the button
 * that asks: 6 is "Tak", 7 is "Nie".
 */
#include "SettingsFixture.h"

#include "FrameNumbers.h"
#include "FramesUtils.h"
#include "UserDao.h"
#include "UserUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Compares the login in column 1 exactly, case included, and gives the first match or -1. The
// callers use a negative result as "not listed", so it must stay below every real row number.
int RowOf(const QTableWidget *grid, const QString &login)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 1)->text() == login)
            return row;
    return -1;
}

} // namespace

class UsersTest : public SettingsTest
{
protected:
    // Opens the settings anew on each call, so a page fetched again after a save shows what was
    // stored. Gives nullptr when the dialog does not open, which the tests check before using the
    // page.
    TUserFrame *UsersPage()
    {
        TSettingsForm *dialog = OpenSettings();
        return dialog ? ShowPage<TUserFrame>(*dialog, fnUserFrame) : nullptr;
    }
    qint64 LiveUsers() { return Number(QStringLiteral(R"(SELECT COUNT(*) FROM "user" WHERE "deleted"=0)")); }
    // Reads one field of a live user as text. Both places are filled by a single arg call, so a
    // "%" sign in the first value is not taken for a place of the second. A user marked deleted is
    // not found, so a value read here also shows that the user is still live.
    QString Column(const QString &column, const QString &login)
    {
        return Text(QStringLiteral(R"(SELECT "%1" FROM "user" WHERE "login"='%2' AND "deleted"=0)").arg(column, login));
    }
};

TEST_F(UsersTest, AnAdministratorAddsEditsAndDeletesAUser)
{
    StartAsAdmin();
    TUserFrame *page = UsersPage();
    ASSERT_NE(page, nullptr);
    ASSERT_GE(RowOf(page->UserGrid, QStringLiteral("j.kowalczyk")), 0);
    EXPECT_EQ(page->FPassword->echoMode(), QLineEdit::Password);
    const qint64 before = LiveUsers();

    // The rules in their order; nothing is written while one fails.
    page->AddBtn->click();
    struct TCase
    {
        QString login, password, confirm, message;
    };
    // Each case breaks one rule and keeps those before it, so the message can come only from that
    // rule. The login of blanks counts as missing, and the last case has two equal passwords,
    // leaving only the taken login to object to.
    const TCase refused[] = {
        {QStringLiteral("   "), QStringLiteral("Tajne1"), QStringLiteral("Tajne1"),
         QStringLiteral("Należy wprowadzić login")},
        {QStringLiteral("m.zielinska"), QString(), QString(), QStringLiteral("Należy wprowadzić hasło")},
        {QStringLiteral("m.zielinska"), QStringLiteral("Tajne1"), QStringLiteral("Tajne2"),
         QStringLiteral("Podane hasła się nie zgadzają")},
        {QStringLiteral("j.kowalczyk"), QStringLiteral("Tajne1"), QStringLiteral("Tajne1"),
         QStringLiteral("Użytkownik o podanym loginie już istnieje")},
    };
    for (const TCase &c : refused) {
        page->FLogin->setText(c.login);
        page->FPassword->setText(c.password);
        page->FPasswordConfirm->setText(c.confirm);
        page->SaveBtn->click();
        EXPECT_EQ(LastMessage(), c.message);
        // Checked inside the loop, so a case that shows its message but still adds a user is
        // caught at that case.
        EXPECT_EQ(LiveUsers(), before);
    }

    // A login of 45 characters and a password with blanks are stored as
    // typed, so the login panel takes both.
    const QString login = QStringLiteral("magdalena.zielinska.specjalista.ds.odpadow.pl");
    ASSERT_EQ(login.size(), 45);
    page->FLogin->setText(login);
    page->FName->setText(QStringLiteral("Magdalena"));
    page->FSurname->setText(QStringLiteral("Zielińska"));
    page->FPassword->setText(QStringLiteral(" Tajne 1 "));
    page->FPasswordConfirm->setText(QStringLiteral(" Tajne 1 "));
    page->SaveBtn->click();
    EXPECT_EQ(LiveUsers(), before + 1);
    EXPECT_EQ(Column(QStringLiteral("surname"), login), QStringLiteral("Zielińska"));
    const QString firstDigest = Column(QStringLiteral("password"), login);
    EXPECT_TRUE(PasswordMatchesDigest(QStringLiteral(" Tajne 1 "), firstDigest));
    // Flags are stored as -1 for true. The test never touches this permission, so the value is
    // what a new user gets by default.
    EXPECT_EQ(Column(QStringLiteral("kpo_permission"), login), QStringLiteral("-1"));
    // Looks the user up with the blanks kept in the password, as the login would; trimming on
    // either side alone would make this fail.
    ASSERT_NE(UsersDao()->FindUserByCredentials(login, QStringLiteral(" Tajne 1 ")), nullptr);

    // Opened again: saving without a password keeps it; with one, both are
    // written.
    page = UsersPage();
    int row = RowOf(page->UserGrid, login);
    ASSERT_GE(row, 0);
    page->UserGridClickCell(row);
    EXPECT_TRUE(page->DeleteBtn->isVisibleTo(page));
    page->FName->setText(QStringLiteral("Magda"));
    page->SaveBtn->click();
    EXPECT_EQ(Column(QStringLiteral("name"), login), QStringLiteral("Magda"));
    // The password fields were left empty, so the very same digest must still be there; a digest
    // of an empty password would lock the user out.
    EXPECT_EQ(Column(QStringLiteral("password"), login), firstDigest);
    // The row is looked up again after each save instead of reusing the earlier number, so the
    // test does not rely on the grid keeping its order.
    page->UserGridClickCell(RowOf(page->UserGrid, login));
    page->FSurname->setText(QStringLiteral("Nowak"));
    page->FPassword->setText(QStringLiteral("Nowe-2025"));
    page->FPasswordConfirm->setText(QStringLiteral("Nowe-2025"));
    page->SaveBtn->click();
    EXPECT_EQ(Column(QStringLiteral("surname"), login), QStringLiteral("Nowak"));
    EXPECT_TRUE(PasswordMatchesDigest(QStringLiteral("Nowe-2025"), Column(QStringLiteral("password"), login)));

    // "Nie" keeps the user; "Tak" deletes him.
    page->UserGridClickCell(RowOf(page->UserGrid, login));
    answers = {7};
    page->DeleteBtn->click();
    EXPECT_EQ(LiveUsers(), before + 1);
    // The user is not clicked again: after "Nie" the choice stands, and the second click on the
    // button acts on the same row.
    answers = {6};
    page->DeleteBtn->click();
    EXPECT_EQ(LiveUsers(), before);
    EXPECT_LT(RowOf(page->UserGrid, login), 0);
}

TEST_F(UsersTest, NobodyDeletesHimselfNorTheLastAdministrator)
{
    StartAsAdmin();
    TUserFrame *page = UsersPage();
    ASSERT_NE(page, nullptr);
    page->UserGridClickCell(RowOf(page->UserGrid, QStringLiteral("k.wisniewska")));
    // "Tak" is ready in case a question is asked, so the account survives because of the rule and
    // not because of a refused question.
    answers = {6};
    page->DeleteBtn->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Nie można usunąć własnego konta."));
    // Choosing the row again loads the stored values into the fields before the administrator flag
    // is taken away.
    page->UserGridClickCell(RowOf(page->UserGrid, QStringLiteral("k.wisniewska")));
    page->FIsAdmin->setChecked(false);
    page->SaveBtn->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Nie można odebrać uprawnień ostatniemu administratorowi."));
    EXPECT_EQ(Column(QStringLiteral("admin"), QStringLiteral("k.wisniewska")), QStringLiteral("-1"));
    EXPECT_EQ(Column(QStringLiteral("deleted"), QStringLiteral("k.wisniewska")), QStringLiteral("0"));
}

TEST_F(UsersTest, AUserWithoutAdministratorRightsCannotManageUsers)
{
    StartAsOfficer();
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->Pages().PageVisible(fnUserFrame));
    EXPECT_FALSE(dialog->Pages().PageVisible(fnPermissionFrame));
    dialog->CancelSettingsBtnClick();

    // Called anyway, the actions refuse and write nothing.
    TFrameFactory factory(nullptr);
    // The frame is made without the dialog, which hides this page from an officer. made owns it;
    // page is only a typed view of the same object and must not be deleted.
    std::unique_ptr<TBaseFrame> made(factory.NewStandaloneFrame(fnUserFrame));
    auto *page = dynamic_cast<TUserFrame *>(made.get());
    ASSERT_NE(page, nullptr);
    page->ResetFrame();
    page->UserGridClickCell(RowOf(page->UserGrid, QStringLiteral("k.wisniewska")));
    page->FIsAdmin->setChecked(false);
    // The handler is called directly because click() does nothing on a disabled button. This way
    // the check inside the action is tested, not just the state of the button.
    page->SaveBtnClick();
    EXPECT_EQ(LastMessage(), QStringLiteral("Nie masz uprawnień do zarządzania użytkownikami."));
    answers = {6};
    page->DeleteBtnClick();
    EXPECT_EQ(Column(QStringLiteral("admin"), QStringLiteral("k.wisniewska")), QStringLiteral("-1"));
    EXPECT_EQ(Column(QStringLiteral("deleted"), QStringLiteral("k.wisniewska")), QStringLiteral("0"));
}

TEST_F(UsersTest, PermissionsAreAddedCheckedAndDeleted)
{
    StartAsAdmin();
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    auto *page = ShowPage<TPermissionFrame>(*dialog, fnPermissionFrame);
    ASSERT_NE(page, nullptr);
    page->UserGridClickCell(RowOf(page->UserGrid, QStringLiteral("j.kowalczyk")));
    ASSERT_EQ(page->PermissionGrid->rowCount(), 1);
    EXPECT_EQ(page->PermissionGrid->item(0, 2)->text(), QStringLiteral("Zakład Poznań"));

    // Roles.
    EXPECT_FALSE(page->FOrgRole->isChecked());
    page->FOrgRole->setChecked(true);
    page->FAllUnitPermission->setChecked(true);
    page->SaveRolesBtn->click();
    // Both roles are read in one number: each true flag is -1, so two of them give -2, while a
    // single one saved would give -1.
    const QString roles =
        QStringLiteral(R"(SELECT "company_permission" + "all_unit_permission" FROM "user" WHERE "id"=600102)");
    EXPECT_EQ(Number(roles), -2);

    // A department: no company chosen, then the pair the user has already.
    const auto permissions = [this] {
        return Number(
            QStringLiteral(R"(SELECT COUNT(*) FROM "user_permission" WHERE "user_id"=600102 AND "deleted"=0)"));
    };
    page->AddPermissionBtn->click();
    ASSERT_TRUE(page->PermissionPanel->isVisibleTo(page->PermissionPanel->parentWidget()));
    // Index -1 means no company. The handler is called by hand after each change of the box, so
    // that the department list follows the company.
    page->CompanyBox->setCurrentIndex(-1);
    page->CompanyBoxChange();
    page->SavePermissionBtn->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Należy wybrać firmę"));
    page->CompanyBox->setCurrentIndex(page->CompanyBox->findText(QStringLiteral("EKO-TRANS")));
    page->CompanyBoxChange();
    page->DepartmentBox->setCurrentIndex(page->DepartmentBox->findText(QStringLiteral("Zakład Poznań")));
    page->SavePermissionBtn->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Wybrane uprawnienia już istnieją"));
    // The refused duplicate must leave the one pair the user started with.
    EXPECT_EQ(permissions(), 1);

    // The only department of a company is chosen at once.
    page->CompanyBox->setCurrentIndex(page->CompanyBox->findText(QStringLiteral("Agro-Pol")));
    page->CompanyBoxChange();
    EXPECT_EQ(page->DepartmentBox->currentText(), QStringLiteral("Ferma Gniezno"));
    // Saved without touching DepartmentBox, so the department stored below is the one the page
    // chose itself.
    page->SavePermissionBtn->click();
    EXPECT_EQ(permissions(), 2);
    EXPECT_EQ(Number(QStringLiteral(R"(SELECT "department_id" FROM "user_permission" WHERE "user_id"=600102 )"
                                    R"(AND "company_id"=200001 AND "deleted"=0)")),
              200002);

    // Opened again, the row is there; re-saving it with its own pair is fine.
    dialog->CancelSettingsBtnClick();
    dialog = OpenSettings();
    page = ShowPage<TPermissionFrame>(*dialog, fnPermissionFrame);
    page->UserGridClickCell(RowOf(page->UserGrid, QStringLiteral("j.kowalczyk")));
    ASSERT_EQ(page->PermissionGrid->rowCount(), 2);
    // Does not assume the order of the two rows: if the first is not the company looked for, it
    // must be the second, which holds because the row count was asserted just before.
    const int agro = page->PermissionGrid->item(0, 1)->text() == QStringLiteral("Agro-Pol") ? 0 : 1;
    page->PermissionGridClickCell(agro);
    // Emptied so that any message found after the save comes from that save. A duplicate check
    // that forgot to leave out the row being edited would show up here.
    messages.clear();
    page->SavePermissionBtn->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(permissions(), 2);
    page->PermissionGridClickCell(agro);
    answers = {6};
    page->DeletePermissionBtn->click();
    EXPECT_EQ(permissions(), 1);
}

TEST_F(UsersTest, AUserChangesHisOwnPassword)
{
    StartAsOfficer();
    TSettingsForm *dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    auto *page = ShowPage<TUserPasswordFrame>(*dialog, fnUserPasswordFrame);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->UserData->text().contains(QStringLiteral("Kowalczyk")));
    page->ChangePasswordBtn->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Należy wprowadzić hasło"));
    page->FPassword->setText(QStringLiteral("Wiosna-2025"));
    page->FPasswordConfirm->setText(QStringLiteral("Wiosna-2024"));
    page->ChangePasswordBtn->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Podane hasła się nie zgadzają"));
    // The old password must still work after the two refusals, which shows that neither of them
    // changed it.
    EXPECT_NE(UsersDao()->FindUserByCredentials(QStringLiteral("j.kowalczyk"), QStringLiteral("Odpady2024")), nullptr);
    // Only the confirmation is typed again, so the page must have kept the new password through
    // the refused attempt.
    page->FPasswordConfirm->setText(QStringLiteral("Wiosna-2025"));
    page->ChangePasswordBtn->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Hasło zostało zmienione"));
    // Both directions are needed: the old password has to stop working, and the new one has to
    // start.
    EXPECT_EQ(UsersDao()->FindUserByCredentials(QStringLiteral("j.kowalczyk"), QStringLiteral("Odpady2024")), nullptr);
    EXPECT_NE(UsersDao()->FindUserByCredentials(QStringLiteral("j.kowalczyk"), QStringLiteral("Wiosna-2025")), nullptr);
}
