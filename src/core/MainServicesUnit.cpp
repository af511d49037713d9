#include "MainServicesUnit.h"

TMainServices &MainServices()
{
    static TMainServices services;
    return services;
}

void ResetMainServices()
{
    MainServices() = TMainServices();
}

QStringList UninstalledMainHooks()
{
    const TMainServices &s = MainServices();
    QStringList names;
    const auto check = [&names](const auto &hook, const char *name) {
        if (IsUninstalledHook(hook))
            names << QStringLiteral("MainServices.") + QLatin1String(name);
    };
    // Every member of TMainServices, in its order.
    check(s.DatabaseReady, "DatabaseReady");
    check(s.SwitchMainPanel, "SwitchMainPanel");
    check(s.ShowMainFrame, "ShowMainFrame");
    check(s.OpenMainPanel, "OpenMainPanel");
    check(s.OpenChildFrame, "OpenChildFrame");
    check(s.ReplaceChildFrame, "ReplaceChildFrame");
    check(s.CloseChildFrame, "CloseChildFrame");
    check(s.UpdateRecordNavigation, "UpdateRecordNavigation");
    check(s.TopFrame, "TopFrame");
    check(s.ConfirmLeaveEditor, "ConfirmLeaveEditor");
    check(s.IsMainPanelAlone, "IsMainPanelAlone");
    check(s.NewStandaloneFrame, "NewStandaloneFrame");
    check(s.UpdateLeftMenuAccess, "UpdateLeftMenuAccess");
    check(s.RefreshTopMenu, "RefreshTopMenu");
    check(s.RefreshCompanyComboBox, "RefreshCompanyComboBox");
    check(s.RefreshDepartmentComboBox, "RefreshDepartmentComboBox");
    check(s.RefreshAfterContextChange, "RefreshAfterContextChange");
    check(s.ChangeCompany, "ChangeCompany");
    check(s.ChangeDepartment, "ChangeDepartment");
    check(s.DisableContextSelectors, "DisableContextSelectors");
    check(s.EnableContextSelectors, "EnableContextSelectors");
    check(s.AfterLogin, "AfterLogin");
    check(s.SetDatabaseUnusable, "SetDatabaseUnusable");
    check(s.DisconnectDatabase, "DisconnectDatabase");
    check(s.HandleException, "HandleException");
    check(s.ShowInfo, "ShowInfo");
    check(s.ShowToast, "ShowToast");
    check(s.ShowMessagesHint, "ShowMessagesHint");
    check(s.ArrangeTopBarButtons, "ArrangeTopBarButtons");
    check(s.ShowAlertCount, "ShowAlertCount");
    check(s.ShowAlertTree, "ShowAlertTree");
    check(s.ShowNoticeOnce, "ShowNoticeOnce");
    check(s.SetDatabaseStatus, "SetDatabaseStatus");
    check(s.AddWeightStatus, "AddWeightStatus");
    check(s.ShowWeightsPanel, "ShowWeightsPanel");
    check(s.DBIsConnected, "DBIsConnected");
    check(s.ConnectDB, "ConnectDB");
    check(s.DisconnectDB, "DisconnectDB");
    check(s.CommitDefaultTransaction, "CommitDefaultTransaction");
    if (!s.AskYesNo || s.AskYesNo.target<TUninstalledAskYesNo>())
        names << QStringLiteral("MainServices.AskYesNo");
    return names;
}
