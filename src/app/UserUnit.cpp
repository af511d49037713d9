/*
 * Settings pages for managing user accounts, for granting a user roles and access to company
 * departments, and for changing the password of the logged-in user. ResetFrame loads a page; the
 * two administration pages fill a list there, and a click on a grid row picks the entry with the
 * same index, so grid and list must keep the same order. Edits stay in the input fields until a
 * save handler has checked them, stored a copy and carried the stored values back into the list's
 * object. Writes go through Users(), and administrative ones first pass CheckUserAdministration.
 */
#include "UserUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "CompanyBFUnit.h"
#include "DataUnit.h"
#include "MainServicesUnit.h"
#include "UserDao.h"
#include "UserSessionUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Asked before a user is deleted and before a permission is deleted.
const QString kDeleteQuestion = QStringLiteral("Czy na pewno usunąć?");
// This text and the next serve both the account form and the password page, which apply the same
// two checks to a typed password.
const QString kPasswordsDiffer = QStringLiteral("Podane hasła się nie zgadzają");
const QString kEnterPassword = QStringLiteral("Należy wprowadzić hasło");

// The edit belongs to the given parent, so callers keep the returned pointer without deleting it.
// The length limit counts characters and is enforced while typing; secret fields show a mask in
// place of the text.
QLineEdit *AddEdit(QFormLayout *form, QWidget *parent, const char *name, const QString &caption, int length,
                   bool secret = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(length);
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    form->addRow(caption, edit);
    return edit;
}

// Turns a missing user store into an exception, so callers can use the reference without a null
// test. Code that has to work without a connection, such as the ResetFrame methods, asks
// UsersDao() directly and falls back to an empty list.
TUserDao &Users()
{
    TUserDao *dao = UsersDao();
    if (!dao)
        throw EAppError(QStringLiteral("Brak połączenia z bazą danych"));
    return *dao;
}

} // namespace

// Passes only when someone is logged in, that user is an administrator and the database is ready.
// Any other case shows the same message and returns false, so a caller just returns and adds no
// message of its own. The handlers call it at the moment of the click, which catches rights or a
// connection lost since the page was opened.
bool CheckUserAdministration()
{
    const TUserPtr &user = CurrentUser();
    if (user && user->admin && MainServices().DatabaseReady())
        return true;
    MainServices().ShowInfo(QStringLiteral("Nie masz uprawnień do zarządzania użytkownikami."));
    return false;
}

// ================================================================ TUserFrame

TUserFrame::TUserFrame(QWidget *parent) : TSettingsBaseFrame(parent)
{
    resize(660, 440);
    auto *row = new QHBoxLayout(MainPanel);
    auto *left = new QVBoxLayout;
    // Four captions but three widths: the last column, the user's id, is given none. The rows
    // appended in FillGrid must supply their values in this column order.
    UserGrid =
        NewSettingsGrid(QStringLiteral("UserGrid"),
                        {QStringLiteral("Lp."), QStringLiteral("Login"), QStringLiteral("Admin"), QStringLiteral("id")},
                        {30, 150, 50}, MainPanel);
    left->addWidget(UserGrid, 1);
    AddBtn = NewSettingsButton(QStringLiteral("Dodaj"), QStringLiteral("AddBtn"), MainPanel);
    left->addWidget(AddBtn);
    row->addLayout(left, 1);

    EditPanel = new QGroupBox(QStringLiteral("Dane użytkownika"), MainPanel);
    EditPanel->setObjectName(QStringLiteral("EditPanel"));
    auto *form = new QFormLayout(EditPanel);
    FLogin = AddEdit(form, EditPanel, "FLogin", QStringLiteral("Login"), kMaxLoginLength);
    FName = AddEdit(form, EditPanel, "FName", QStringLiteral("Imię"), 50);
    FSurname = AddEdit(form, EditPanel, "FSurname", QStringLiteral("Nazwisko"), 50);
    FPassword = AddEdit(form, EditPanel, "FPassword", QStringLiteral("Hasło"), 100, true);
    FPasswordConfirm = AddEdit(form, EditPanel, "FPasswordConfirm", QStringLiteral("Powtórz hasło"), 100, true);
    FPhone = AddEdit(form, EditPanel, "FPhone", QStringLiteral("Telefon"), 40);
    FFax = AddEdit(form, EditPanel, "FFax", QStringLiteral("Fax"), 40);
    FEmail = AddEdit(form, EditPanel, "FEmail", QStringLiteral("E-mail"), 60);
    // The check box shows the edited user's flag but does not change it; SaveBtnClick reads it,
    // and clearing it for the last administrator is refused there.
    FIsAdmin = new QCheckBox(QStringLiteral("Administrator"), EditPanel);
    FIsAdmin->setObjectName(QStringLiteral("FIsAdmin"));
    form->addRow(QString(), FIsAdmin);
    auto *buttons = new QHBoxLayout;
    SaveBtn = NewSettingsButton(QStringLiteral("Zapisz"), QStringLiteral("SaveBtn"), EditPanel);
    DeleteBtn = NewSettingsButton(QStringLiteral("Usuń"), QStringLiteral("DeleteBtn"), EditPanel);
    CancelBtn = NewSettingsButton(QStringLiteral("Anuluj"), QStringLiteral("CancelBtn"), EditPanel);
    buttons->addWidget(SaveBtn);
    buttons->addWidget(DeleteBtn);
    buttons->addWidget(CancelBtn);
    form->addRow(buttons);
    row->addWidget(EditPanel, 1);

    connect(AddBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { AddBtnClick(); }); });
    connect(UserGrid, &QTableWidget::cellClicked, this, [this](int r, int) { UserGridClickCell(r); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveBtnClick(); }); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { DeleteBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { CancelBtnClick(); }); });
}

// Rereads the users and closes the edit panel, so an edit not yet saved is dropped. Without a user
// store the list is simply empty and the page still opens.
void TUserFrame::ResetFrame()
{
    TSettingsBaseFrame::ResetFrame();
    ReloadPending = false;
    const bool full = Settings().ShowFullUserData;
    // The form's caption is a separate widget, so it is hidden along with its edit; otherwise a
    // caption would stand beside an empty place. The hidden edits are still filled by ShowUser and
    // read back on save, so a stored phone, fax or e-mail survives while the setting is off.
    for (QLineEdit *edit : {FPhone, FFax, FEmail}) {
        edit->setVisible(full);
        if (auto *form = qobject_cast<QFormLayout *>(EditPanel->layout()))
            if (QWidget *label = form->labelForField(edit))
                label->setVisible(full);
    }
    m_users = UsersDao() ? UsersDao()->ListUsers() : TUserList();
    FillGrid();
    HidePanel();
}

// Rebuilds the grid from m_users in list order. Row r must show m_users[r], because
// UserGridClickCell uses the row number as the list index; sorting the grid alone would open the
// wrong user.
void TUserFrame::FillGrid()
{
    // Rows are appended below, so the old ones have to go first or every user would appear twice
    // after a save.
    UserGrid->setRowCount(0);
    for (int i = 0; i < int(m_users.size()); ++i)
        AppendGridRow(UserGrid, {QString::number(i + 1), m_users[i]->login,
                                 m_users[i]->admin ? QStringLiteral("Tak") : QStringLiteral("Nie"),
                                 QString::number(m_users[i]->Id)});
    UserGrid->clearSelection();
}

// Ends an edit. Dropping m_edited releases a new user who was never saved and makes the save and
// delete handlers return at their first test until another user is chosen.
void TUserFrame::HidePanel()
{
    EditPanel->hide();
    m_edited.reset();
    UserGrid->clearSelection();
}

// Opens the form on a user with Id 0, the mark of one not yet stored. He joins m_users only after
// a successful save, so cancelling leaves no trace in the list.
void TUserFrame::AddBtnClick()
{
    UserGrid->clearSelection();
    m_edited = std::make_shared<TUser>();
    // A new user starts with every role and access to all departments; the permissions page is
    // where these are taken away.
    m_edited->company_permission = m_edited->kpo_permission = m_edited->keo_permission = m_edited->all_unit_permission =
        true;
    ShowUser();
}

void TUserFrame::UserGridClickCell(int row)
{
    if (row < 0 || row >= int(m_users.size()))
        return;
    UserGrid->selectRow(row);
    // Shares the object with m_users and makes no copy, so the values assigned after a save reach
    // the list without replacing its entry.
    m_edited = m_users[row];
    ShowUser();
}

// Copies m_edited into the fields; it must be set before the call. Nothing typed reaches the user
// until SaveBtnClick.
void TUserFrame::ShowUser()
{
    FLogin->setText(m_edited->login);
    FName->setText(m_edited->name);
    FSurname->setText(m_edited->surname);
    FPhone->setText(m_edited->phone);
    FFax->setText(m_edited->fax);
    FEmail->setText(m_edited->email);
    // The password fields start empty because an empty password means "keep the present one" for a
    // stored user. The stored value is a digest and could not be shown as a password anyway.
    FPassword->clear();
    FPasswordConfirm->clear();
    FIsAdmin->setChecked(m_edited->admin);
    // Permissions are read afresh for a stored user; a new one has no Id to look them up by.
    if (m_edited->Id != 0 && UsersDao())
        m_edited->permissions = UsersDao()->ListUserPermissions(*m_edited);
    DeleteBtn->setVisible(m_edited->Id != 0);
    EditPanel->show();
}

// Returns the text that forbids a deletion or the removal of administrator rights, or an empty
// string when the change may go on. Needs m_edited to be set. It looks at the flag the user held
// before this edit, not at the check box.
QString TUserFrame::LockOutReason(bool deleting) const
{
    const TUserPtr &current = CurrentUser();
    // Tested before the count of administrators: deleting one's own account is refused even when
    // other administrators exist.
    if (deleting && current && current->Id == m_edited->Id)
        return QStringLiteral("Nie można usunąć własnego konta.");
    // A user who is no administrator, or was never stored, cannot reduce the number of
    // administrators, so the count is skipped.
    if (!m_edited->admin || m_edited->Id == 0)
        return QString();
    // Counted from the database, not from m_users, which may be older than changes made elsewhere.
    // With two stored administrators one may be deleted or lose the right; with one the caller
    // gets the refusal.
    int admins = 0;
    for (const TUserPtr &user : Users().ListUsers())
        if (user->admin)
            ++admins;
    if (admins > 1)
        return QString();
    return deleting ? QStringLiteral("Nie można usunąć ostatniego administratora.")
                    : QStringLiteral("Nie można odebrać uprawnień ostatniemu administratorowi.");
}

// Runs all checks before anything is written, and each failing check leaves the panel open with
// the typed text. The order goes from the field tests, which need no database, to the ones that
// list the users.
void TUserFrame::SaveBtnClick()
{
    if (!m_edited || !CheckUserAdministration())
        return;
    const QString login = FLogin->text().trimmed();
    if (login.isEmpty()) {
        FLogin->setFocus();
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić login"));
        return;
    }
    // Taken before the store, since the later steps must still know whether this user has to be
    // added to the list.
    const bool isNew = m_edited->Id == 0;
    if (isNew && FPassword->text().isEmpty()) {
        FPassword->setFocus();
        MainServices().ShowInfo(kEnterPassword);
        return;
    }
    // Also applies to a stored user: with both fields empty they are equal and the password stays;
    // with only one filled the save is refused.
    if (FPassword->text() != FPasswordConfirm->text()) {
        FPassword->setFocus();
        MainServices().ShowInfo(kPasswordsDiffer);
        return;
    }
    // The login panel finds a user by his login: two live users cannot share one.
    for (const TUserPtr &other : Users().ListUsers())
        if (other->Id != m_edited->Id && other->login.text() == login) {
            FLogin->setFocus();
            MainServices().ShowInfo(QStringLiteral("Użytkownik o podanym loginie już istnieje"));
            return;
        }
    // Only a cleared box can take the right away, so a save with the box set needs no count.
    if (!FIsAdmin->isChecked()) {
        const QString reason = LockOutReason(false);
        if (!reason.isEmpty()) {
            MainServices().ShowInfo(reason);
            return;
        }
    }
    // The list's user changes only when the store succeeded.
    auto user = std::make_shared<TUser>(*m_edited);
    // The trimmed login is stored, the same text that was compared above: " jan " is checked and
    // saved as "jan". The comparison respects case, so "Jan" and "jan" count as two logins.
    user->login = login;
    user->name = FName->text().trimmed();
    user->surname = FSurname->text().trimmed();
    user->phone = FPhone->text().trimmed();
    user->fax = FFax->text().trimmed();
    user->email = FEmail->text().trimmed();
    user->admin = FIsAdmin->isChecked();
    // When this is false the copy keeps the digest it took from m_edited, and the store without a
    // password is used for a stored user.
    const bool newPassword = !FPassword->text().isEmpty();
    if (newPassword)
        user->password = PasswordDigest(FPassword->text());
    if (isNew)
        Users().StoreUser(user);
    else if (newPassword)
        Users().StoreUserAndPassword(*user);
    else
        Users().StoreUser(user);
    *m_edited = *user;
    // A new user goes to the end of the list; an existing one is already there through the shared
    // pointer, and adding him again would show him twice.
    if (isNew)
        m_users.push_back(m_edited);
    FillGrid();
    HidePanel();
    MainServices().ShowToast(QStringLiteral("Użytkownik został zapisany"));
}

// Ignores a user who was never stored. The lock-out test comes before the question, so nobody is
// asked to confirm a deletion that would then be refused.
void TUserFrame::DeleteBtnClick()
{
    if (!m_edited || m_edited->Id == 0 || !CheckUserAdministration())
        return;
    const QString reason = LockOutReason(true);
    if (!reason.isEmpty()) {
        MainServices().ShowInfo(reason);
        return;
    }
    // Any answer other than 6 ends the handler with nothing changed.
    if (MainServices().AskYesNo(kDeleteQuestion) != 6)
        return;
    // The database comes first: if the deletion throws, the user stays in the list and in the
    // grid. The list entry is then found by pointer, which works because m_edited shares the
    // object with m_users.
    Users().DeleteUser(*m_edited);
    std::erase(m_users, m_edited);
    FillGrid();
    HidePanel();
    MainServices().ShowToast(QStringLiteral("Użytkownik został usunięty"));
}

// The typed text needs no undoing, since it was never copied into the user; the next ShowUser
// overwrites the fields.
void TUserFrame::CancelBtnClick()
{
    HidePanel();
}

// ================================================================ TPermissionFrame

TPermissionFrame::TPermissionFrame(QWidget *parent) : TSettingsBaseFrame(parent)
{
    resize(660, 440);
    auto *row = new QHBoxLayout(MainPanel);
    UserGrid =
        NewSettingsGrid(QStringLiteral("UserGrid"),
                        {QStringLiteral("Lp."), QStringLiteral("Login"), QStringLiteral("id")}, {30, 179}, MainPanel);
    UserGrid->setMaximumWidth(230);
    row->addWidget(UserGrid);

    auto *right = new QVBoxLayout;
    PagerHeader = new QLabel(MainPanel);
    PagerHeader->setObjectName(QStringLiteral("PagerHeader"));
    right->addWidget(PagerHeader);
    PermissionPager = new QTabWidget(MainPanel);
    PermissionPager->setObjectName(QStringLiteral("PermissionPager"));
    right->addWidget(PermissionPager, 1);
    row->addLayout(right, 1);

    auto *basic = new QWidget(PermissionPager);
    auto *basicColumn = new QVBoxLayout(basic);
    auto *roles = new QGroupBox(QStringLiteral("Role użytkownika"), basic);
    auto *rolesColumn = new QVBoxLayout(roles);
    // The name has to be plain Latin-1 text; the caption may hold any characters.
    const auto newCheck = [](const QString &caption, const char *name, QWidget *parent, QVBoxLayout *layout) {
        auto *check = new QCheckBox(caption, parent);
        check->setObjectName(QString::fromLatin1(name));
        layout->addWidget(check);
        return check;
    };
    FOrgRole = newCheck(QStringLiteral("Edycja firm, oddziałów i decyzji"), "FOrgRole", roles, rolesColumn);
    FKpoRole =
        newCheck(QStringLiteral("KPO, KPOK, przyjęcia na PSZOK i skup surowców"), "FKpoRole", roles, rolesColumn);
    FKeoRole = newCheck(QStringLiteral("Prowadzenie kart ewidencji"), "FKeoRole", roles, rolesColumn);
    basicColumn->addWidget(roles);
    auto *units = new QGroupBox(QStringLiteral("Dostęp do danych oddziałów"), basic);
    auto *unitsColumn = new QVBoxLayout(units);
    FAllUnitPermission = newCheck(QStringLiteral("Wszystkie oddziały"), "FAllUnitPermission", units, unitsColumn);
    basicColumn->addWidget(units);
    auto *roleButtons = new QHBoxLayout;
    SaveRolesBtn = NewSettingsButton(QStringLiteral("Zapisz"), QStringLiteral("SaveRolesBtn"), basic);
    CancelRolesBtn = NewSettingsButton(QStringLiteral("Anuluj"), QStringLiteral("CancelRolesBtn"), basic);
    roleButtons->addWidget(SaveRolesBtn);
    roleButtons->addWidget(CancelRolesBtn);
    roleButtons->addStretch(1);
    basicColumn->addLayout(roleButtons);
    basicColumn->addStretch(1);
    PermissionPager->addTab(basic, QStringLiteral("Podstawowe"));

    auto *departments = new QWidget(PermissionPager);
    auto *departmentsColumn = new QVBoxLayout(departments);
    PermissionGrid = NewSettingsGrid(
        QStringLiteral("PermissionGrid"),
        {QStringLiteral("Lp."), QStringLiteral("Firma"), QStringLiteral("Oddział"), QStringLiteral("id")},
        {30, 165, 164}, departments);
    departmentsColumn->addWidget(PermissionGrid, 1);
    AddPermissionBtn = NewSettingsButton(QStringLiteral("Dodaj"), QStringLiteral("AddPermissionBtn"), departments);
    departmentsColumn->addWidget(AddPermissionBtn);
    PermissionPanel = new QGroupBox(departments);
    PermissionPanel->setObjectName(QStringLiteral("PermissionPanel"));
    auto *form = new QFormLayout(PermissionPanel);
    CompanyBox = new QComboBox(PermissionPanel);
    CompanyBox->setObjectName(QStringLiteral("CompanyBox"));
    DepartmentBox = new QComboBox(PermissionPanel);
    DepartmentBox->setObjectName(QStringLiteral("DepartmentBox"));
    form->addRow(QStringLiteral("Firma"), CompanyBox);
    form->addRow(QStringLiteral("Oddział"), DepartmentBox);
    auto *panelButtons = new QHBoxLayout;
    SavePermissionBtn =
        NewSettingsButton(QStringLiteral("Zapisz"), QStringLiteral("SavePermissionBtn"), PermissionPanel);
    DeletePermissionBtn =
        NewSettingsButton(QStringLiteral("Usuń"), QStringLiteral("DeletePermissionBtn"), PermissionPanel);
    CancelPermissionBtn =
        NewSettingsButton(QStringLiteral("Anuluj"), QStringLiteral("CancelPermissionBtn"), PermissionPanel);
    panelButtons->addWidget(SavePermissionBtn);
    panelButtons->addWidget(DeletePermissionBtn);
    panelButtons->addWidget(CancelPermissionBtn);
    form->addRow(panelButtons);
    departmentsColumn->addWidget(PermissionPanel);
    PermissionPager->addTab(departments, QStringLiteral("Oddziały"));

    connect(UserGrid, &QTableWidget::cellClicked, this, [this](int r, int) { UserGridClickCell(r); });
    connect(SaveRolesBtn, &QPushButton::clicked, this, [this] { RunButtonHandler([this] { SaveRolesBtnClick(); }); });
    connect(CancelRolesBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { CancelRolesBtnClick(); }); });
    connect(AddPermissionBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { AddPermissionBtnClick(); }); });
    connect(PermissionGrid, &QTableWidget::cellClicked, this, [this](int r, int) { PermissionGridClickCell(r); });
    // The activated signal comes only from a choice by the user. Filling or clearing the box in
    // code does not raise it, so OpenPermission can rebuild the companies and then call
    // CompanyBoxChange once itself.
    connect(CompanyBox, &QComboBox::activated, this, [this] { CompanyBoxChange(); });
    connect(SavePermissionBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SavePermissionBtnClick(); }); });
    connect(DeletePermissionBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { DeletePermissionBtnClick(); }); });
    connect(CancelPermissionBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { CancelPermissionBtnClick(); }); });
}

// Returns to the state with no user chosen: the right side is hidden, the users are read again,
// and both m_user and m_permission are dropped so that no handler works on an entry of the old
// list.
void TPermissionFrame::ResetFrame()
{
    TSettingsBaseFrame::ResetFrame();
    ReloadPending = false;
    PermissionPanel->hide();
    PermissionPager->hide();
    PagerHeader->hide();
    m_users = UsersDao() ? UsersDao()->ListUsers() : TUserList();
    UserGrid->setRowCount(0);
    for (int i = 0; i < int(m_users.size()); ++i)
        AppendGridRow(UserGrid, {QString::number(i + 1), m_users[i]->login, QString::number(m_users[i]->Id)});
    UserGrid->clearSelection();
    m_user.reset();
    m_permission.reset();
}

void TPermissionFrame::UserGridClickCell(int row)
{
    if (row < 0 || row >= int(m_users.size()))
        return;
    UserGrid->selectRow(row);
    m_user = m_users[row];
    // Read at each selection, so the department tab shows the stored rows even if they changed
    // since the list was loaded.
    m_user->permissions = Users().ListUserPermissions(*m_user);
    FillPermissionGrid();
    PagerHeader->setText(QStringLiteral("<P align=\"center\">Uprawnienia użytkownika: <FONT color=\"#0468c8\">") +
                         m_user->login + QStringLiteral("</FONT></P>"));
    FOrgRole->setChecked(m_user->company_permission);
    FKpoRole->setChecked(m_user->kpo_permission);
    FKeoRole->setChecked(m_user->keo_permission);
    FAllUnitPermission->setChecked(m_user->all_unit_permission);
    // Closes a permission opened for the previously chosen user, so it cannot be saved under the
    // new one.
    PermissionPanel->hide();
    PagerHeader->show();
    PermissionPager->show();
}

// Shows m_user's permissions in list order, which PermissionGridClickCell relies on. A row without
// a company or department gets an empty cell instead of being left out, since skipping it would
// shift every index after it.
void TPermissionFrame::FillPermissionGrid()
{
    const TPermissionList &rows = m_user->permissions;
    PermissionGrid->setRowCount(0);
    for (int i = 0; i < int(rows.size()); ++i)
        AppendGridRow(PermissionGrid,
                      {QString::number(i + 1), rows[i]->company ? rows[i]->company->shortname.text() : QString(),
                       rows[i]->department ? rows[i]->department->name.text() : QString(),
                       QString::number(rows[i]->Id)});
    PermissionGrid->clearSelection();
}

// Stores the roles on a copy, so m_user keeps its old flags if the store throws. The department
// permissions are saved elsewhere, one by one.
void TPermissionFrame::SaveRolesBtnClick()
{
    if (!m_user || !CheckUserAdministration())
        return;
    auto user = std::make_shared<TUser>(*m_user);
    user->company_permission = FOrgRole->isChecked();
    user->kpo_permission = FKpoRole->isChecked();
    user->keo_permission = FKeoRole->isChecked();
    user->all_unit_permission = FAllUnitPermission->isChecked();
    Users().StoreUser(user);
    *m_user = *user;
    MainServices().ShowToast(QStringLiteral("Uprawnienia zostały zapisane"));
    // The logged-in user may be held in a different object from the one in this list. Copying the
    // four flags over lets a change to one's own roles take effect without a new login.
    const TUserPtr &current = CurrentUser();
    if (current && current->Id == m_user->Id) {
        current->company_permission = user->company_permission;
        current->kpo_permission = user->kpo_permission;
        current->keo_permission = user->keo_permission;
        current->all_unit_permission = user->all_unit_permission;
    }
}

// Hides the tabs without touching m_user. Clicking the user again sets the check boxes from his
// stored flags, which discards the changes made here.
void TPermissionFrame::CancelRolesBtnClick()
{
    PermissionPager->hide();
    PagerHeader->hide();
}

void TPermissionFrame::AddPermissionBtnClick()
{
    if (!m_user)
        return;
    PermissionGrid->clearSelection();
    // An empty permission with Id 0; it enters the user's list only when SavePermissionBtnClick
    // has stored it.
    m_permission = std::make_shared<TPermission>();
    OpenPermission();
}

void TPermissionFrame::PermissionGridClickCell(int row)
{
    if (!m_user || row < 0 || row >= int(m_user->permissions.size()))
        return;
    PermissionGrid->selectRow(row);
    m_permission = m_user->permissions[row];
    OpenPermission();
}

// Fills the panel from m_permission, which must be set. The company is chosen first because
// CompanyBoxChange builds the list in which the department is then looked up.
void TPermissionFrame::OpenPermission()
{
    m_companies = CachedList<TCompany>(clkCompanies);
    CompanyBox->clear();
    if (m_companies.empty()) {
        CompanyBox->addItem(QStringLiteral("Brak firm w bazie"));
        // The disabled state tells the other methods that the box holds a notice and not a
        // company, so its row 0 is not taken for an index into m_companies.
        CompanyBox->setEnabled(false);
    } else {
        CompanyBox->setEnabled(true);
        for (const TCompanyPtr &company : m_companies)
            CompanyBox->addItem(company->shortname);
        // A single company is preselected; with two or more nothing is, so the user has to choose.
        // For an existing permission its own company replaces this, and one that is no longer in
        // the list gives -1, which leaves the choice open.
        int chosen = m_companies.size() == 1 ? 0 : -1;
        if (m_permission->company)
            chosen = CompanyBox->findText(m_permission->company->shortname);
        CompanyBox->setCurrentIndex(chosen);
    }
    CompanyBoxChange();
    // A department that is not among those listed gives -1, and saving then asks for one.
    if (m_permission->department)
        DepartmentBox->setCurrentIndex(DepartmentBox->findText(m_permission->department->name));
    DeletePermissionBtn->setVisible(m_permission->Id != 0);
    PermissionPanel->show();
}

// Rebuilds the department box for the chosen company. On every path row i of an enabled box
// matches m_departments[i]; a notice such as "Wybierz firmę" goes with a disabled box and an empty
// list.
void TPermissionFrame::CompanyBoxChange()
{
    DepartmentBox->clear();
    // Cleared before the company test, so that without a valid company no department of the
    // previous one is left behind.
    m_departments.clear();
    const int index = CompanyBox->isEnabled() ? CompanyBox->currentIndex() : -1;
    if (index < 0 || index >= int(m_companies.size())) {
        DepartmentBox->addItem(QStringLiteral("Wybierz firmę"));
        DepartmentBox->setEnabled(false);
        return;
    }
    // The live departments of the company.
    ServiceInstance<TCompanyBF>()->ListDepartments(*m_companies[index], false, m_departments);
    if (m_departments.empty()) {
        DepartmentBox->addItem(QStringLiteral("Brak oddziałów w bazie"));
        DepartmentBox->setEnabled(false);
        return;
    }
    DepartmentBox->setEnabled(true);
    for (const TDepartmentPtr &department : m_departments)
        DepartmentBox->addItem(department->name);
    // The same rule as for companies: one department is chosen at once, several leave the box
    // without a choice.
    DepartmentBox->setCurrentIndex(m_departments.size() == 1 ? 0 : -1);
}

// Stores the chosen company and department as a permission of m_user, either new or in place of
// the one opened. The panel stays open on each refusal, so the choice can be corrected.
void TPermissionFrame::SavePermissionBtnClick()
{
    if (!m_user || !m_permission || !CheckUserAdministration())
        return;
    const int companyIndex = CompanyBox->isEnabled() ? CompanyBox->currentIndex() : -1;
    if (companyIndex < 0 || companyIndex >= int(m_companies.size())) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać firmę"));
        return;
    }
    const int departmentIndex = DepartmentBox->isEnabled() ? DepartmentBox->currentIndex() : -1;
    if (departmentIndex < 0 || departmentIndex >= int(m_departments.size())) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać oddział"));
        return;
    }
    const TCompanyPtr &company = m_companies[companyIndex];
    const TDepartmentPtr &department = m_departments[departmentIndex];
    // Compared by Id, since the same company may be held in different objects. The opened row is
    // skipped, so saving it unchanged is allowed. With company 3 and department 7 already in the
    // list, a second 3 and 7 is refused, while 3 and 8 passes.
    for (const TPermissionPtr &row : m_user->permissions)
        if (row != m_permission && row->company && row->department && row->company->Id == company->Id &&
            row->department->Id == department->Id) {
            MainServices().ShowInfo(QStringLiteral("Wybrane uprawnienia już istnieją"));
            return;
        }
    auto permission = std::make_shared<TPermission>(*m_permission);
    permission->company = company;
    permission->department = department;
    Users().StoreUserPermission(permission, *m_user);
    // Read from m_permission while it still has its old Id; the assignment that follows brings in
    // the values of the stored copy.
    const bool isNew = m_permission->Id == 0;
    *m_permission = *permission;
    // An edited permission is already in the list and was updated through the shared object.
    if (isNew)
        m_user->permissions.push_back(m_permission);
    FillPermissionGrid();
    MainServices().ShowToast(QStringLiteral("Uprawnienia zostały zapisane"));
    PermissionPanel->hide();
}

void TPermissionFrame::DeletePermissionBtnClick()
{
    // An Id of 0 means there is no stored row to delete; the button is hidden for such a
    // permission as well.
    if (!m_user || !m_permission || m_permission->Id == 0 || !CheckUserAdministration())
        return;
    if (MainServices().AskYesNo(kDeleteQuestion) != 6)
        return;
    Users().DeleteUserPermission(*m_permission);
    // Found by pointer, so m_permission has to keep its value until this is done and is released
    // afterwards.
    std::erase(m_user->permissions, m_permission);
    m_permission.reset();
    FillPermissionGrid();
    PermissionPanel->hide();
    MainServices().ShowToast(QStringLiteral("Uprawnienia zostały usunięte"));
}

// The choices exist only in the two boxes, so hiding the panel is enough to drop them.
void TPermissionFrame::CancelPermissionBtnClick()
{
    PermissionPanel->hide();
}

// ================================================================ TUserPasswordFrame

TUserPasswordFrame::TUserPasswordFrame(QWidget *parent) : TSettingsBaseFrame(parent)
{
    resize(660, 440);
    auto *column = new QVBoxLayout(MainPanel);
    UserData = new QLabel(MainPanel);
    UserData->setObjectName(QStringLiteral("UserData"));
    column->addWidget(UserData);
    auto *group = new QGroupBox(QStringLiteral("Zmiana hasła"), MainPanel);
    auto *form = new QFormLayout(group);
    FPassword = AddEdit(form, group, "FPassword", QStringLiteral("Hasło"), 100, true);
    FPasswordConfirm = AddEdit(form, group, "FPasswordConfirm", QStringLiteral("Powtórz hasło"), 100, true);
    ChangePasswordBtn = NewSettingsButton(QStringLiteral("Zmień hasło"), QStringLiteral("ChangePasswordBtn"), group);
    form->addRow(QString(), ChangePasswordBtn);
    column->addWidget(group);
    column->addStretch(1);
    connect(ChangePasswordBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { ChangePasswordBtnClick(); }); });
}

// Shows the data of the logged-in user, one item per line, and empties both password fields. With
// nobody logged in the text is empty.
void TUserPasswordFrame::ResetFrame()
{
    TSettingsBaseFrame::ResetFrame();
    ReloadPending = false;
    const TUserPtr &user = CurrentUser();
    QStringList lines;
    if (user) {
        lines << QStringLiteral("Login: ") + user->login.text() << QStringLiteral("Imię: ") + user->name.text()
              << QStringLiteral("Nazwisko: ") + user->surname.text() << QStringLiteral("Telefon: ") + user->phone.text()
              << QStringLiteral("Fax: ") + user->fax.text() << QStringLiteral("E-mail: ") + user->email.text();
    }
    UserData->setText(lines.join(QLatin1Char('\n')));
    FPassword->clear();
    FPasswordConfirm->clear();
}

// Needs a logged-in user but no administrator rights, since it changes only that user's own
// password. Unlike in the account form, an empty password is refused here, because there is
// nothing else to save.
void TUserPasswordFrame::ChangePasswordBtnClick()
{
    const TUserPtr &user = CurrentUser();
    if (!user)
        return;
    if (FPassword->text().isEmpty()) {
        FPassword->setFocus();
        MainServices().ShowInfo(kEnterPassword);
        return;
    }
    if (FPassword->text() != FPasswordConfirm->text()) {
        FPassword->setFocus();
        MainServices().ShowInfo(kPasswordsDiffer);
        return;
    }
    // The new digest goes into a copy, so the session's user keeps the old one if the store
    // throws.
    TUser changed = *user;
    changed.password = PasswordDigest(FPassword->text());
    Users().StorePassword(changed);
    user->password = changed.password;
    // Taken over along with the password, so that the session's user agrees with the copy that was
    // just stored.
    user->RowStamp = changed.RowStamp;
    // The typed password is not left in the fields once it has been stored.
    FPassword->clear();
    FPasswordConfirm->clear();
    MainServices().ShowInfo(QStringLiteral("Hasło zostało zmienione"));
}
