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

// The question nobody can answer yet: "Nie".
struct TUninstalledAskYesNo
{
    int operator()(const QString &) const
    {
        ReportUninstalledHook("MainServices.AskYesNo");
        return mrNo;
    }
};

// The main window's operations, handed down to the lower layers at start.
// Lower units never include the main window; they call these. Until the main
// window sets a hook it is an uninstalled hook (ServiceHookUnit.h): a call
// logs the hook's name and answers "nothing"; a test installs what it uses.
struct TMainServices
{
    // False while the database is unusable, else whether the main connection is open.
    std::function<bool()> DatabaseReady = TUninstalledHook{"MainServices.DatabaseReady"};

    // Navigation.
    std::function<void(int)> SwitchMainPanel = TUninstalledHook{"MainServices.SwitchMainPanel"};
    std::function<void(int)> ShowMainFrame = TUninstalledHook{"MainServices.ShowMainFrame"};
    std::function<void(int)> OpenMainPanel = TUninstalledHook{"MainServices.OpenMainPanel"};
    std::function<void(int)> OpenChildFrame = TUninstalledHook{"MainServices.OpenChildFrame"};
    std::function<void(int)> ReplaceChildFrame = TUninstalledHook{"MainServices.ReplaceChildFrame"};
    std::function<void()> CloseChildFrame = TUninstalledHook{"MainServices.CloseChildFrame"};
    std::function<void()> UpdateRecordNavigation = TUninstalledHook{"MainServices.UpdateRecordNavigation"};
    // The topmost frame (the child panel just opened), nullptr without one.
    std::function<TBaseFrame *()> TopFrame = TUninstalledHook{"MainServices.TopFrame"};
    // The leave question for a modified editor that closes itself.
    std::function<void(TBaseFrame *)> ConfirmLeaveEditor = TUninstalledHook{"MainServices.ConfirmLeaveEditor"};
    std::function<bool(int)> IsMainPanelAlone = TUninstalledHook{"MainServices.IsMainPanelAlone"};
    // A new, set-up frame of the number that no cache holds, for a page of
    // the caller (which parents and owns it); nullptr for a number without a frame.
    std::function<TBaseFrame *(int)> NewStandaloneFrame = TUninstalledHook{"MainServices.NewStandaloneFrame"};

    // Menus and the working context.
    std::function<void()> UpdateLeftMenuAccess = TUninstalledHook{"MainServices.UpdateLeftMenuAccess"};
    std::function<void()> RefreshTopMenu = TUninstalledHook{"MainServices.RefreshTopMenu"};
    std::function<void()> RefreshCompanyComboBox = TUninstalledHook{"MainServices.RefreshCompanyComboBox"};
    std::function<void(bool filterByUser)> RefreshDepartmentComboBox =
        TUninstalledHook{"MainServices.RefreshDepartmentComboBox"};
    std::function<void()> RefreshAfterContextChange = TUninstalledHook{"MainServices.RefreshAfterContextChange"};
    // Makes the company (department) current and reloads what depends on it.
    std::function<void(const std::shared_ptr<TCompany> &)> ChangeCompany =
        TUninstalledHook{"MainServices.ChangeCompany"};
    std::function<void(const std::shared_ptr<TDepartment> &)> ChangeDepartment =
        TUninstalledHook{"MainServices.ChangeDepartment"};
    std::function<void()> DisableContextSelectors = TUninstalledHook{"MainServices.DisableContextSelectors"};
    std::function<void()> EnableContextSelectors = TUninstalledHook{"MainServices.EnableContextSelectors"};
    std::function<void()> AfterLogin = TUninstalledHook{"MainServices.AfterLogin"};

    // The database, for the error report.
    std::function<void(bool)> SetDatabaseUnusable = TUninstalledHook{"MainServices.SetDatabaseUnusable"};
    std::function<void()> DisconnectDatabase = TUninstalledHook{"MainServices.DisconnectDatabase"};
    // Hands the error being handled to the program's exception handling (the
    // error report, or the notice of a lost connection). Called inside a
    // catch block.
    std::function<void()> HandleException = TUninstalledHook{"MainServices.HandleException"};

    // Messages. AskYesNo answers mrYes only for "Tak": callers test for mrYes.
    std::function<void(const QString &)> ShowInfo = TUninstalledHook{"MainServices.ShowInfo"};
    std::function<int(const QString &)> AskYesNo = TUninstalledAskYesNo{};
    std::function<void(const QString &)> ShowToast = TUninstalledHook{"MainServices.ShowToast"};
    std::function<void(const QString &)> ShowMessagesHint = TUninstalledHook{"MainServices.ShowMessagesHint"};
    std::function<void()> ArrangeTopBarButtons = TUninstalledHook{"MainServices.ArrangeTopBarButtons"};
    // The number of alerts on the messages button (0: none) and the alert
    // tree's kinds, in their order.
    std::function<void(int)> ShowAlertCount = TUninstalledHook{"MainServices.ShowAlertCount"};
    std::function<void(const std::vector<TAlertTreeGroup> &)> ShowAlertTree =
        TUninstalledHook{"MainServices.ShowAlertTree"};
    // Shows a panel, after a notice unless the user asked not to see it again.
    std::function<void(const QString &text, const QString &key, int panel)> ShowNoticeOnce =
        TUninstalledHook{"MainServices.ShowNoticeOnce"};

    // Weighing.
    std::function<void(const QString &)> SetDatabaseStatus = TUninstalledHook{"MainServices.SetDatabaseStatus"};
    std::function<void(const QString &)> AddWeightStatus = TUninstalledHook{"MainServices.AddWeightStatus"};
    std::function<void()> ShowWeightsPanel = TUninstalledHook{"MainServices.ShowWeightsPanel"};

    // The main window's part of the report host: its main connection.
    std::function<bool()> DBIsConnected = TUninstalledHook{"MainServices.DBIsConnected"};
    std::function<void()> ConnectDB = TUninstalledHook{"MainServices.ConnectDB"};
    std::function<void()> DisconnectDB = TUninstalledHook{"MainServices.DisconnectDB"};
    std::function<void()> CommitDefaultTransaction = TUninstalledHook{"MainServices.CommitDefaultTransaction"};
};

TMainServices &MainServices();
// Back to the uninstalled hooks (the main window when it goes; tests).
void ResetMainServices();
// The hooks of MainServices() nothing has installed, by name: the main
// window installs every one.
QStringList UninstalledMainHooks();
