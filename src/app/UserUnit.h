/*
 * Declares three pages built on TSettingsBaseFrame, each overriding ResetFrame and answering its
 * buttons with public click methods. The user and permission pages also keep records between
 * clicks: a grid click arrives as a row number, and later save, delete or cancel calls carry no
 * argument, so they depend on what the page has remembered. The password page declares no such
 * state beyond its widgets.
 */
#pragma once

// The users pages of the settings dialog: users (330) and their permissions
// (332), for administrators, and the own password (331) of any user.
#include "BeanBase.h"
#include "SettingsBaseUnit.h"

// Forward declarations are enough because the widgets appear here only as pointers; code that uses
// their members must include the Qt headers itself.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// Whether the current user may manage users and their rights; tells the user
// when not.
bool CheckUserAdministration();

class TUserFrame : public TSettingsBaseFrame
{
    Q_OBJECT

public:
    explicit TUserFrame(QWidget *parent = nullptr);

    void ResetFrame() override;
    void AddBtnClick();
    void UserGridClickCell(int row);
    void SaveBtnClick();
    void DeleteBtnClick();
    void CancelBtnClick();

    // The widget pointers start as nullptr, so none may be used before it has been assigned.
    QTableWidget *UserGrid = nullptr;
    QPushButton *AddBtn = nullptr;
    QGroupBox *EditPanel = nullptr;
    QLineEdit *FLogin = nullptr;
    QLineEdit *FName = nullptr;
    QLineEdit *FSurname = nullptr;
    QLineEdit *FPassword = nullptr;
    QLineEdit *FPasswordConfirm = nullptr;
    QLineEdit *FPhone = nullptr;
    QLineEdit *FFax = nullptr;
    QLineEdit *FEmail = nullptr;
    QCheckBox *FIsAdmin = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    void FillGrid();
    void ShowUser();
    void HidePanel();
    // The reason the edited user may not lose its administrator rights or
    // be deleted; empty when it may.
    QString LockOutReason(bool deleting) const;

    TUserList m_users;
    // The user that LockOutReason judges; its "deleting" argument tells a deletion from the loss
    // of administrator rights.
    TUserPtr m_edited;
};

// Works on two levels, a user and one permission of that user, so roles and permissions have
// separate save and cancel methods.
class TPermissionFrame : public TSettingsBaseFrame
{
    Q_OBJECT

public:
    explicit TPermissionFrame(QWidget *parent = nullptr);

    void ResetFrame() override;
    void UserGridClickCell(int row);
    void SaveRolesBtnClick();
    void CancelRolesBtnClick();
    void AddPermissionBtnClick();
    void PermissionGridClickCell(int row);
    void CompanyBoxChange();
    void SavePermissionBtnClick();
    void DeletePermissionBtnClick();
    void CancelPermissionBtnClick();

    QTableWidget *UserGrid = nullptr;
    QTabWidget *PermissionPager = nullptr;
    QLabel *PagerHeader = nullptr;
    QCheckBox *FOrgRole = nullptr;
    QCheckBox *FKpoRole = nullptr;
    QCheckBox *FKeoRole = nullptr;
    QCheckBox *FAllUnitPermission = nullptr;
    QPushButton *SaveRolesBtn = nullptr;
    QPushButton *CancelRolesBtn = nullptr;
    QTableWidget *PermissionGrid = nullptr;
    QPushButton *AddPermissionBtn = nullptr;
    QGroupBox *PermissionPanel = nullptr;
    QComboBox *CompanyBox = nullptr;
    QComboBox *DepartmentBox = nullptr;
    QPushButton *SavePermissionBtn = nullptr;
    QPushButton *DeletePermissionBtn = nullptr;
    QPushButton *CancelPermissionBtn = nullptr;

private:
    void FillPermissionGrid();
    void OpenPermission();

    TUserList m_users;
    TUserPtr m_user;
    // Kept apart from m_user, since the permission calls for save, delete and cancel take no
    // argument.
    TPermissionPtr m_permission;
    TCompanyList m_companies;
    TDepartmentList m_departments;
};

// Needs no user list: it declares just a label, two password fields and the button.
class TUserPasswordFrame : public TSettingsBaseFrame
{
    Q_OBJECT

public:
    explicit TUserPasswordFrame(QWidget *parent = nullptr);

    void ResetFrame() override;
    void ChangePasswordBtnClick();

    QLabel *UserData = nullptr;
    QLineEdit *FPassword = nullptr;
    QLineEdit *FPasswordConfirm = nullptr;
    QPushButton *ChangePasswordBtn = nullptr;
};
