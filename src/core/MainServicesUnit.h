#pragma once

#include "DialogCodes.h"
#include "ServiceHookUnit.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TBaseFrame;
class TCompany;
class TDepartment;

// A kind of the alert tree: its title and its alerts' texts.
struct TAlertTreeGroup
{
    QString Title;
    QStringList Texts;
};

// The main window's operations, handed down to the lower layers at start.
// Lower units never include the main window; they call these. Until the main
// window sets a hook it is an uninstalled hook (ServiceHookUnit.h): a call
// logs the hook's name and answers "nothing"; a test installs what it uses.
struct TMainServices
{
    // Every hook uninstalled. Set in MainServicesUnit.cpp: the hooks' defaults
    // in the header cost every file that includes it their conversions.
    TMainServices();

    // False while the database is unusable, else whether the main connection is open.
    std::function<bool()> DatabaseReady;

    // Navigation.
    std::function<void(int)> SwitchMainPanel;
    std::function<void(int)> ShowMainFrame;
    std::function<void(int)> OpenMainPanel;
    std::function<void(int)> OpenChildFrame;
    std::function<void(int)> ReplaceChildFrame;
    std::function<void()> CloseChildFrame;
    std::function<void()> UpdateRecordNavigation;
    // The topmost frame (the child panel just opened), nullptr without one.
    std::function<TBaseFrame *()> TopFrame;
    // The leave question for a modified editor that closes itself.
    std::function<void(TBaseFrame *)> ConfirmLeaveEditor;
    std::function<bool(int)> IsMainPanelAlone;
    // A new, set-up frame of the number that no cache holds, for a page of
    // the caller (which parents and owns it); nullptr for a number without a frame.
    std::function<TBaseFrame *(int)> NewStandaloneFrame;

    // Menus and the working context.
    std::function<void()> UpdateLeftMenuAccess;
    std::function<void()> RefreshTopMenu;
    std::function<void()> RefreshCompanyComboBox;
    std::function<void(bool filterByUser)> RefreshDepartmentComboBox;
    std::function<void()> RefreshAfterContextChange;
    // Makes the company (department) current and reloads what depends on it.
    std::function<void(const std::shared_ptr<TCompany> &)> ChangeCompany;
    std::function<void(const std::shared_ptr<TDepartment> &)> ChangeDepartment;
    std::function<void()> DisableContextSelectors;
    std::function<void()> EnableContextSelectors;
    std::function<void()> AfterLogin;

    // The database, for the error report.
    std::function<void(bool)> SetDatabaseUnusable;
    std::function<void()> DisconnectDatabase;
    // Hands the error being handled to the program's exception handling (the
    // error report, or the notice of a lost connection). Called inside a
    // catch block.
    std::function<void()> HandleException;

    // Messages. AskYesNo answers mrYes only for "Tak": callers test for mrYes.
    std::function<void(const QString &)> ShowInfo;
    std::function<int(const QString &)> AskYesNo;
    std::function<void(const QString &)> ShowToast;
    std::function<void(const QString &)> ShowMessagesHint;
    std::function<void()> ArrangeTopBarButtons;
    // The number of alerts on the messages button (0: none) and the alert
    // tree's kinds, in their order.
    std::function<void(int)> ShowAlertCount;
    std::function<void(const std::vector<TAlertTreeGroup> &)> ShowAlertTree;
    // Shows a panel, after a notice unless the user asked not to see it again.
    std::function<void(const QString &text, const QString &key, int panel)> ShowNoticeOnce;

    // Weighing.
    std::function<void(const QString &)> SetDatabaseStatus;
    std::function<void(const QString &)> AddWeightStatus;
    std::function<void()> ShowWeightsPanel;

    // The main window's part of the report host: its main connection.
    std::function<bool()> DBIsConnected;
    std::function<void()> ConnectDB;
    std::function<void()> DisconnectDB;
    std::function<void()> CommitDefaultTransaction;
};

TMainServices &MainServices();
// Back to the uninstalled hooks (the main window when it goes; tests).
void ResetMainServices();
// The hooks of MainServices() nothing has installed, by name: the main
// window installs every one.
QStringList UninstalledMainHooks();
