#pragma once

#include "BeanBase.h"
#include "LeftMenuTable.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QTimer;
class TBaseFrame;
class TContextSelectors;
class TDataDaoImpl;
class TDbConnection;
class TFrameFactory;
class TLeftMenuRegistry;
class TMainPeriphery;
class TWeighingPanel;
class TMainReportHost;
class TPanelNavigator;
class TSettingsForm;
class TSplashUtil;
class TTopMenuPanel;
class TUserDao;

// What ConnectAndCheckVersion found.
inline constexpr int ConnectFailed = 1;
inline constexpr int DatabaseOfNewerProgram = 2;
inline constexpr int DatabaseUsable = 3;
// The database's schema is newer than the program knows.
inline constexpr int DatabaseOfNewerSchema = 4;

// The window's rectangle from the settings brought into the work area: cut to
// its size, moved left or up to end at its edges, never left of or above 0.
QRect PlacementInWorkArea(const QRect &placement, const QRect &area);

// The start message when the database cannot be opened; the cause follows
// on a line of its own when the error or the file tells it.
inline const QString kConnectionFailedMessage =
    QStringLiteral("Nie udało się nawiązać połączenia z bazą. Należy sprawdzić ustawienia w zakładce Opcje");

// The main window: top menu with the context selectors, left menus, the
// panel stack in the main scroll box and the footer. Its creation runs the
// program's start-up: settings, database connection and version check,
// schema update, login or data loading.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    // Closes the database; writes the placement first when no close did.
    ~TMainForm() override;

    // ---------------------------------------------------------------- start-up
    // The start-up sequence; its splash lines are kept in SplashLines().
    void RunStartup();
    // ConnectFailed, DatabaseOfNewerProgram, DatabaseOfNewerSchema or
    // DatabaseUsable.
    int ConnectAndCheckVersion();
    // The working data: dictionaries, selectors, alerts.
    void LoadData();
    void LoadDictionaries();
    // Opens the login panel and locks the window until a login.
    void LockForLogin();
    // Called by the login panel once a user has logged in.
    void AfterLogin();
    const QStringList &SplashLines() const { return m_splashLines; }

    // The working context the menus follow; without a source set the
    // window's own (tests set one of their own).
    void SetMenuContextSource(std::function<TMenuContext()> source);
    TMenuContext MenuContext() const;

    // The working context's selectors (company, department, period, half-year).
    TContextSelectors *Selectors() const { return m_selectors; }

    // ---------------------------------------------------------------- navigation and menus
    void SwitchMainPanel(int number);
    void OpenMainPanel(int number);
    void CloseAllChildFrames();
    void ConfirmLeaveEditor(TBaseFrame *editor);
    bool IsMainPanelAlone(int number) const;

    void TopMenuClick(int section);
    // Makes theme n current and restyles the window, its menus and the shared
    // stylers; a damaged theme file is reported and the default theme used.
    void ApplyTheme(int number);
    // The theme items of the "Opcje" menu's "Style", by theme number.
    QList<QAction *> ThemeActions() const { return m_themeActions; }
    void RefreshTopMenu();
    void UpdateLeftMenuAccess();
    int CurrentSection() const { return m_currentSection; }

    // Message services.
    void ShowInfo(const QString &text);
    int AskYesNo(const QString &text);
    void ShowToast(const QString &text);
    // Opens the panel, after the notice unless the settings file says the
    // user does not want to see it again.
    void ShowNoticeOnce(const QString &text, const QString &key, int number);

    bool DatabaseReady() const;
    bool DatabaseUnusable() const { return m_databaseUnusable; }
    void SetDatabaseUnusable(bool value);
    // Closes the main connection (the error report, after a lost connection).
    void DisconnectDatabase();

    // The start-up's warning shown on the welcome panel.
    QString StartMessage() const { return m_startMessage; }
    QString WelcomeText() const;

    TFrameFactory &Frames() { return *m_factory; }
    TPanelNavigator &Navigator() { return *m_navigator; }
    TLeftMenuRegistry &Menus() { return *m_menus; }
    TTopMenuPanel *TopMenu() const { return m_topMenu; }
    QScrollArea *MainScrollBox() const { return m_mainScrollBox; }
    QWidget *FooterPanel() const { return m_footer; }
    TDbConnection *Connection() const { return m_connection.get(); }
    QTimer *UpdateTimer() const { return m_updateTimer; }
    // The footer buttons, the messages panel, the version check and the news.
    TMainPeriphery *Periphery() const { return m_periphery; }
    TWeighingPanel *Weighing() const { return m_weighing; }

    // "Opcje", "Ustawienia...": the settings dialog, shown modally; after
    // "OK" the settings file is written and the changes applied.
    void OpenSettingsDialog();
    // The dialog, made on first opening; nil before.
    TSettingsForm *SettingsDialog() const { return m_settingsForm; }

protected:
    // Writes the window placement and the working context to the settings
    // file; the user is told when it cannot be written.
    void closeEvent(QCloseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void BuildWindow();
    void BuildOptionsMenu();
    void ThemeLeftMenus();
    void HandServicesDown();
    void PublishDatabase();
    void RestorePlacement();
    void WritePlacementAndContext();
    void CloseDatabase();
    // Takes back every service, hook and global the window set.
    void ReleaseProgramState();
    void AddSplashStatus(const QString &text);
    void SetTopMenuEnabled(bool enabled, bool keepOptions = false);
    bool PanelHasVisibleButton(int number) const;
    void StoreNoticeHidden(const QString &key);

    std::unique_ptr<TFrameFactory> m_factory;
    std::unique_ptr<TLeftMenuRegistry> m_menus;
    TPanelNavigator *m_navigator = nullptr;
    TTopMenuPanel *m_topMenu = nullptr;
    TContextSelectors *m_selectors = nullptr;
    QScrollArea *m_leftScrollBox = nullptr;
    QScrollArea *m_mainScrollBox = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_productLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QTimer *m_updateTimer = nullptr;
    QList<QAction *> m_themeActions;
    TMainPeriphery *m_periphery = nullptr;
    TWeighingPanel *m_weighing = nullptr;
    TSettingsForm *m_settingsForm = nullptr;
    void AfterSettingsDialog();

    std::unique_ptr<TSplashUtil> m_splash;
    QStringList m_splashLines;

    std::unique_ptr<TDbConnection> m_connection;
    std::unique_ptr<TDataDaoImpl> m_dao;
    std::unique_ptr<TUserDao> m_userDao;
    std::unique_ptr<TMainReportHost> m_reportHost;
    bool m_dataServicesAttached = false;

    std::function<TMenuContext()> m_menuContextSource;
    int m_currentSection = 0;
    bool m_databaseUnusable = true;
    bool m_placementWritten = false;
    QString m_startMessage;
    // Why the database could not be opened, when the error tells it.
    QString m_connectionProblem;
    // The restore of a server database's kept copy, declined or failed: the
    // text that names the copy.
    QString m_keptCopyFailure;
    // The schema version the start read.
    QString m_dbVersion;
};
