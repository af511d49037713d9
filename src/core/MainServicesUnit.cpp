/*
 * Builds the one table of main window operations that lower layers call through MainServices(). A
 * fresh table holds placeholders that report their own name when called, so a call made before
 * installation leaves a trace instead of failing on an empty std::function. The main window
 * overwrites the members of that shared table, ResetMainServices() puts the placeholders back, and
 * UninstalledMainHooks() lists what is still a placeholder. A new hook therefore needs an entry in
 * the header, in the constructor and in that list, with the same name in the last two.
 */
#include "MainServicesUnit.h"

namespace {

// The question nobody can answer yet: "Nie".
struct TUninstalledAskYesNo
{
    // The question's text is ignored, so the answer is the same for every question. Since callers
    // test for mrYes, an action that needs consent does not go ahead while no dialog is installed.
    int operator()(const QString &) const
    {
        ReportUninstalledHook("MainServices.AskYesNo");
        return mrNo;
    }
};

} // namespace

// Each string is the name its placeholder reports, so it has to match the member it initialises. A
// member left out here would start as an empty std::function, and calling that throws
// std::bad_function_call. AskYesNo gets its own placeholder type because it must answer with a
// dialog code, mrNo.
TMainServices::TMainServices()
    : DatabaseReady(TUninstalledHook{"MainServices.DatabaseReady"}),
      SwitchMainPanel(TUninstalledHook{"MainServices.SwitchMainPanel"}),
      ShowMainFrame(TUninstalledHook{"MainServices.ShowMainFrame"}),
      OpenMainPanel(TUninstalledHook{"MainServices.OpenMainPanel"}),
      OpenChildFrame(TUninstalledHook{"MainServices.OpenChildFrame"}),
      ReplaceChildFrame(TUninstalledHook{"MainServices.ReplaceChildFrame"}),
      CloseChildFrame(TUninstalledHook{"MainServices.CloseChildFrame"}),
      UpdateRecordNavigation(TUninstalledHook{"MainServices.UpdateRecordNavigation"}),
      TopFrame(TUninstalledHook{"MainServices.TopFrame"}),
      ConfirmLeaveEditor(TUninstalledHook{"MainServices.ConfirmLeaveEditor"}),
      IsMainPanelAlone(TUninstalledHook{"MainServices.IsMainPanelAlone"}),
      NewStandaloneFrame(TUninstalledHook{"MainServices.NewStandaloneFrame"}),
      UpdateLeftMenuAccess(TUninstalledHook{"MainServices.UpdateLeftMenuAccess"}),
      RefreshTopMenu(TUninstalledHook{"MainServices.RefreshTopMenu"}),
      RefreshCompanyComboBox(TUninstalledHook{"MainServices.RefreshCompanyComboBox"}),
      RefreshDepartmentComboBox(TUninstalledHook{"MainServices.RefreshDepartmentComboBox"}),
      RefreshAfterContextChange(TUninstalledHook{"MainServices.RefreshAfterContextChange"}),
      ChangeCompany(TUninstalledHook{"MainServices.ChangeCompany"}),
      ChangeDepartment(TUninstalledHook{"MainServices.ChangeDepartment"}),
      DisableContextSelectors(TUninstalledHook{"MainServices.DisableContextSelectors"}),
      EnableContextSelectors(TUninstalledHook{"MainServices.EnableContextSelectors"}),
      AfterLogin(TUninstalledHook{"MainServices.AfterLogin"}),
      SetDatabaseUnusable(TUninstalledHook{"MainServices.SetDatabaseUnusable"}),
      DisconnectDatabase(TUninstalledHook{"MainServices.DisconnectDatabase"}),
      HandleException(TUninstalledHook{"MainServices.HandleException"}),
      ShowInfo(TUninstalledHook{"MainServices.ShowInfo"}), AskYesNo(TUninstalledAskYesNo{}),
      ShowToast(TUninstalledHook{"MainServices.ShowToast"}),
      ShowMessagesHint(TUninstalledHook{"MainServices.ShowMessagesHint"}),
      ArrangeTopBarButtons(TUninstalledHook{"MainServices.ArrangeTopBarButtons"}),
      ShowAlertCount(TUninstalledHook{"MainServices.ShowAlertCount"}),
      ShowAlertTree(TUninstalledHook{"MainServices.ShowAlertTree"}),
      ShowNoticeOnce(TUninstalledHook{"MainServices.ShowNoticeOnce"}),
      SetDatabaseStatus(TUninstalledHook{"MainServices.SetDatabaseStatus"}),
      AddWeightStatus(TUninstalledHook{"MainServices.AddWeightStatus"}),
      ShowWeightsPanel(TUninstalledHook{"MainServices.ShowWeightsPanel"}),
      DBIsConnected(TUninstalledHook{"MainServices.DBIsConnected"}),
      ConnectDB(TUninstalledHook{"MainServices.ConnectDB"}),
      DisconnectDB(TUninstalledHook{"MainServices.DisconnectDB"}),
      CommitDefaultTransaction(TUninstalledHook{"MainServices.CommitDefaultTransaction"})
{}

TMainServices &MainServices()
{
    // Built on the first call, so code that runs during static initialisation can already use the
    // table. The language guards only this construction against concurrent first calls; installing
    // and calling hooks takes no lock.
    static TMainServices services;
    return services;
}

void ResetMainServices()
{
    // Assigns into the existing object instead of replacing it, so references obtained earlier
    // from MainServices() stay valid and see the placeholders. The assignment destroys the
    // installed callables with everything they captured, so it must not run from inside one of
    // those hooks.
    MainServices() = TMainServices();
}

QStringList UninstalledMainHooks()
{
    const TMainServices &s = MainServices();
    QStringList names;
    // Generic because the hooks are std::function types with different signatures. The name is
    // passed separately since a std::function does not know which member it is; the prefix makes
    // the result read like the name given in the constructor.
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
    // AskYesNo is tested apart because its placeholder has its own type. target() gives a non-null
    // pointer only when the stored callable is exactly that type, so a real dialog function
    // passes. An empty function counts as uninstalled too. This name comes last in the result,
    // whatever the member's place in the struct.
    if (!s.AskYesNo || s.AskYesNo.target<TUninstalledAskYesNo>())
        names << QStringLiteral("MainServices.AskYesNo");
    return names;
}
