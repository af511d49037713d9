#pragma once

#include "DialogCodes.h"

#include <QString>
#include <functional>
#include <memory>

class TBaseFrame;
class TCompany;
class TDepartment;

// The main window's operations, handed down to the lower layers at start.
// Lower units never include the main window; they call these. Every hook
// holds a harmless default until the main window sets it, so a lower unit
// (or its test) can call any of them at any time.
struct TMainServices
{
    // False while the database is unusable, else whether the main connection is open.
    std::function<bool()> DatabaseReady = [] { return false; };

    // Navigation.
    std::function<void(int)> SwitchMainPanel = [](int) {};
    std::function<void(int)> ShowMainFrame = [](int) {};
    std::function<void(int)> OpenMainPanel = [](int) {};
    std::function<void(int)> OpenChildFrame = [](int) {};
    std::function<void(int)> ReplaceChildFrame = [](int) {};
    std::function<void()> CloseChildFrame = [] {};
    std::function<void()> UpdateRecordNavigation = [] {};
    // The topmost frame (the child panel just opened), nullptr without one.
    std::function<TBaseFrame *()> TopFrame = [] { return nullptr; };
    // The leave question for a modified editor that closes itself.
    std::function<void(TBaseFrame *)> ConfirmLeaveEditor = [](TBaseFrame *) {};
    std::function<bool(int)> IsMainPanelAlone = [](int) { return false; };

    // Menus and the working context.
    std::function<void()> UpdateLeftMenuAccess = [] {};
    std::function<void()> RefreshTopMenu = [] {};
    std::function<void()> RefreshCompanyComboBox = [] {};
    std::function<void(bool filterByUser)> RefreshDepartmentComboBox = [](bool) {};
    std::function<void()> RefreshAfterContextChange = [] {};
    // Makes the company (department) current and reloads what depends on it.
    std::function<void(const std::shared_ptr<TCompany> &)> ChangeCompany = [](const std::shared_ptr<TCompany> &) {};
    std::function<void(const std::shared_ptr<TDepartment> &)> ChangeDepartment =
        [](const std::shared_ptr<TDepartment> &) {};
    std::function<void()> DisableContextSelectors = [] {};
    std::function<void()> EnableContextSelectors = [] {};
    std::function<void()> AfterLogin = [] {};

    // The database, for the error report.
    std::function<void(bool)> SetDatabaseUnusable = [](bool) {};
    std::function<void()> DisconnectDatabase = [] {};

    // Messages. AskYesNo answers mrYes only for "Tak": callers test for mrYes.
    std::function<void(const QString &)> ShowInfo = [](const QString &) {};
    std::function<int(const QString &)> AskYesNo = [](const QString &) { return mrNo; };
    std::function<void(const QString &)> ShowToast = [](const QString &) {};
    std::function<void(const QString &)> ShowMessagesHint = [](const QString &) {};
    std::function<void()> ArrangeTopBarButtons = [] {};
    // Shows a panel, after a notice unless the user asked not to see it again.
    std::function<void(const QString &text, const QString &key, int panel)> ShowNoticeOnce =
        [](const QString &, const QString &, int) {};

    // Weighing.
    std::function<void(const QString &)> SetDatabaseStatus = [](const QString &) {};
    std::function<void(const QString &)> AddWeightStatus = [](const QString &) {};
    std::function<void()> ShowWeightsPanel = [] {};

    // The main window's part of the report host: its main connection.
    std::function<bool()> DBIsConnected = [] { return false; };
    std::function<void()> ConnectDB = [] {};
    std::function<void()> DisconnectDB = [] {};
    std::function<void()> CommitDefaultTransaction = [] {};
};

TMainServices &MainServices();
// Back to the defaults (the main window when it goes; tests).
void ResetMainServices();
