/*
 * Builds the main window, runs the start-up and then connects the screens, menus, settings and
 * database until the window closes. The constructor lays out the widgets, after which RunStartup
 * reads the settings, hands callbacks to the shared services, opens the database, updates its
 * schema, and loads the data or waits for a login. When the connection or the database's version
 * is refused, m_databaseUnusable is set and the window still opens, with the reason kept in
 * m_startMessage for the welcome frame. Panel changes go through m_navigator and left menus
 * through m_menus, whose access follows the snapshot made by MenuContext. The callbacks and global
 * pointers refer to this window, so ReleaseProgramState must withdraw them before its members are
 * gone.
 */
#include "MainUnit.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "BdoApiAuthBFUnit.h"
#include "ContextSelectorsUnit.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataDaoImpl.h"
#include "DataServicesUnit.h"
#include "DataUnit.h"
#include "DataUtils.h"
#include "DbConnection.h"
#include "DialogMessageUnit.h"
#include "ExceptionReportUnit.h"
#include "FileDialogFitUnit.h"
#include "FrameNumbers.h"
#include "FramesUtils.h"
#include "IniFile.h"
#include "LongHintsUnit.h"
#include "MainPeriphery.h"
#include "MainReportHost.h"
#include "MainServicesUnit.h"
#include "MainWheelFilter.h"
#include "MenuUtils.h"
#include "NavigationUnit.h"
#include "PrintReportUnit.h"
#include "ProgramStart.h"
#include "ProgramUtils.h"
#include "ReportFrameworkUnit.h"
#include "SettingsMenuUnit.h"
#include "SplashUtilUnit.h"
#include "TerminationSignals.h"
#include "ThemeUtils.h"
#include "TopMenuUnit.h"
#include "TutorialPanel.h"
#include "TypedEntryUnit.h"
#include "UpdateDBUtils.h"
#include "UpdateDao.h"
#include "UpdateGuard.h"
#include "UserDao.h"
#include "UserSessionUnit.h"
#include "WarningDialogUnit.h"
#include "WeighingPanelUnit.h"
#include "WelcomeUnit.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Carries HTML line breaks, like the other start messages. Without a data folder it wins over the
// other reasons for an unusable database.
const QString kNoDataFolderMessage = QStringLiteral(
    "Nie znaleziono katalogu z danymi.<br>Jeśli instalowałeś program jako inny użytkownik z uprawnieniami<br>"
    "administratora, odinstaluj program i zainstaluj ponownie z opcją<br>\"Dla wszystkich użytkowników\"");
// Holds "WeightKind", "ShowTutorialN" and one flag for each notice the user chose to hide, so a
// new notice key must not match one of those names.
const QString kOptionsSection = QStringLiteral("Options");
const QString kPlacementSection = QStringLiteral("Placement");

constexpr int kLeftBoxWidth = 180;
constexpr int kFooterHeight = 36;
// In milliseconds: the timer runs from the end of a successful start-up, so the version check
// comes 20 seconds after it.
constexpr int kUpdateCheckDelay = 20000;

// Until a theme is applied: the current top and left buttons stand out.
const QString kMenuStyle =
    QStringLiteral("QPushButton[checkedLook=\"true\"] { background-color: #0468c8; color: white; }"
                   "TBaseMenuFrame QPushButton { font-size: 8pt; padding: 2px; }");

// The object names matter: ApplyTheme colours the box by its name and the inner widget by that
// name with "Host" added, for example LeftScrollBox and LeftScrollBoxHost. Renaming one without
// the other loses the background. The scroll area takes ownership of the inner widget.
QScrollArea *NewScrollBox(const QString &name, QWidget *parent)
{
    auto *box = new QScrollArea(parent);
    box->setObjectName(name);
    box->setFrameShape(QFrame::NoFrame);
    box->setWidgetResizable(true);
    auto *host = new QWidget;
    host->setObjectName(name + QStringLiteral("Host"));
    box->setWidget(host);
    return box;
}

// The window may be closing from its destructor: a log that cannot be written
// either must not end the program there.
void LogQuietly(const QString &message)
{
    // Only application errors are swallowed; other exceptions still pass to the caller.
    try {
        AppendLogLine(message);
    } catch (const EAppError &) {
    }
}

} // namespace

// ================================================================ creation

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    // The log is begun first, since the steps below may write to it.
    StartLogFile();
    BuildWindow();
    // Date and masked boxes of every screen take typing as a user expects.
    qApp->installEventFilter(NewTypedEntryFilter(this));
    // Hints stay up, and an information icon shows its hint when clicked.
    qApp->installEventFilter(NewLongHintsFilter(this));
    // Qt's own file dialogs write the files' dates the Polish way and fit their columns.
    qApp->installEventFilter(NewFileDialogFitting(this));
    m_splash = std::make_unique<TSplashUtil>(new TSplashScreen);
    m_splash->ShowSplash();
    // Its destructor runs when the constructor returns and when it throws, so the splash is taken
    // down either way. The status lines are copied out before the splash is destroyed; after that
    // m_splash is null, which the status calls check for.
    struct TSplashEnd
    {
        TMainForm &form;
        ~TSplashEnd()
        {
            form.m_splashLines = form.m_splash->StatusLines();
            form.m_splash.reset();
        }
    } splashEnd{*this};
    // A constructor that throws gets no destructor call for its own class, so ~TMainForm would not
    // run. The global hooks and services set so far have to be withdrawn here, before the
    // exception goes on.
    try {
        RunStartup();
    } catch (...) {
        // The main block reports the failure; nothing may keep pointing here.
        ReleaseProgramState();
        throw;
    }
    if (Settings().ShowTutorialN)
        m_periphery->Tutorial->ShowAtStart();
}

// Covers a window destroyed without a close event: the placement is written unless closeEvent did
// so already. Writing comes before ReleaseProgramState, which empties the working context and
// closes the database that the writing reads.
TMainForm::~TMainForm()
{
    if (!m_placementWritten && Settings().HasDataFolder())
        WritePlacementAndContext();
    ReleaseProgramState();
}

// An unsaved editor can refuse the closing; the event is then ignored and the window stays. Once
// the closing is accepted the placement and context are written while the database is still open,
// and m_placementWritten keeps the destructor from writing them again.
void TMainForm::closeEvent(QCloseEvent *event)
{
    // A termination signal cannot wait for an answer.
    if (m_navigator && !TerminationRequested() && !m_navigator->ConfirmLeavePanels()) {
        event->ignore();
        return;
    }
    if (!m_placementWritten && Settings().HasDataFolder())
        WritePlacementAndContext();
    QMainWindow::closeEvent(event);
}

// Undoes what RunStartup published globally. It runs from the destructor and from the
// constructor's failure path, so it must cope with a start-up that stopped at any step: members
// may still be null. The callbacks go first, so nothing calls into the window while the database
// and the cached lists are taken away.
void TMainForm::ReleaseProgramState()
{
    ResetMainServices();
    FrameThemeHooks() = TFrameThemeHooks();
    Settings().DatabaseReady = nullptr;
    // Withdrawn only when it is this window's own host, so a host set by someone else stays.
    if (PrintReportHost == m_reportHost.get())
        PrintReportHost = nullptr;
    ReportDatabaseNameHook = nullptr;
    ReportShowMessageHook = nullptr;
    CloseDatabase();
    WorkingContext() = TWorkingContext();
    CurrentUser() = nullptr;
    ClearCachedLists();
}

// Lays out a column of three parts: the top menu with the context selectors, a row with the left
// menu and the main area, and the footer. No settings or database are read yet. The order of
// creation counts: the weighing panel asks for the position of the new-version button, so
// m_periphery must exist before it, and the options menu must be set before items are added to it.
void TMainForm::BuildWindow()
{
    setMinimumSize(800, 630);
    setStyleSheet(kMenuStyle);
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_topMenu = new TTopMenuPanel(central);
    connect(m_topMenu, &TTopMenuPanel::SectionClicked, this, &TMainForm::TopMenuClick);
    m_selectors = new TContextSelectors(m_topMenu);
    m_topMenu->SetContextPanel(m_selectors);
    column->addWidget(m_topMenu);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_leftScrollBox = NewScrollBox(QStringLiteral("LeftScrollBox"), central);
    m_leftScrollBox->setFixedWidth(kLeftBoxWidth);
    m_leftScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->addWidget(m_leftScrollBox);
    m_mainScrollBox = NewScrollBox(QStringLiteral("MainScrollBox"), central);
    // The wheel filter works on the main area only; the left menu's box gets none.
    new TMainWheelFilter(m_mainScrollBox);
    body->addWidget(m_mainScrollBox, 1);
    column->addLayout(body, 1);

    auto *footer = new QFrame(central);
    m_footer = footer;
    footer->setObjectName(QStringLiteral("FooterPanel"));
    footer->setFixedHeight(kFooterHeight);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(10, 0, 10, 0);
    footerRow->setSpacing(10);
    m_productLabel = new QLabel(footer);
    m_productLabel->setObjectName(QStringLiteral("ProductLabel"));
    m_versionLabel = new QLabel(footer);
    m_versionLabel->setObjectName(QStringLiteral("VersionLabel"));
    footerRow->addWidget(m_productLabel);
    footerRow->addWidget(m_versionLabel);
    footerRow->addStretch(1);
    m_periphery = new TMainPeriphery(this, footer, footerRow);
    // Placed from the right: messages, new version, weighings.
    m_weighing = new TWeighingPanel(this, footer, footerRow, footerRow->indexOf(m_periphery->NewVersionButton));
    column->addWidget(footer);
    setCentralWidget(central);

    BuildOptionsMenu();

    // Only prepared here; RunStartup starts it, and only with a usable database. Being
    // single-shot, it fires once for each start.
    m_updateTimer = new QTimer(this);
    m_updateTimer->setObjectName(QStringLiteral("UpdateTimer"));
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(kUpdateCheckDelay);
    connect(m_updateTimer, &QTimer::timeout, m_periphery, [this] { m_periphery->UpdateTimerFired(); });
    // Added after BuildOptionsMenu, so the menu reads: the style submenu, the items of
    // m_periphery, then the settings. The last one is added straight to the button's menu, which
    // must therefore exist.
    m_periphery->AddOptionsItems(m_topMenu->OptionsButton());
    connect(m_topMenu->OptionsButton()->menu()->addAction(QStringLiteral("Ustawienia...")), &QAction::triggered, this,
            [this] { OpenSettingsDialog(); });
}

// Makes one checkable action per theme. The action group is exclusive, so checking one unchecks
// the previous one.
void TMainForm::BuildOptionsMenu()
{
    auto *options = new QMenu(this);
    QMenu *styles = options->addMenu(QStringLiteral("Style"));
    auto *group = new QActionGroup(this);
    m_themeActions.resize(ThemeCount);
    // The menu's order: "Śliwka" before "Malinowy".
    for (int number : {0, 1, 2, 4, 3, 5}) {
        QAction *action = styles->addAction(ThemeCaption(number));
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, number] { ApplyTheme(number); });
        // Stored by theme number, not by place in the menu: theme 4 is the fourth entry but sits
        // at index 4. ApplyTheme finds the action to check by that number.
        m_themeActions[number] = action;
    }
    m_topMenu->OptionsButton()->setMenu(options);
}

// The dialog is made at its first use and kept, so the connection to AfterSettingsDialog is made
// once and doesn't pile up with each opening. PrepareShow runs before every showing.
void TMainForm::OpenSettingsDialog()
{
    if (!m_settingsForm) {
        m_settingsForm = new TSettingsForm(this);
        connect(m_settingsForm, &QDialog::finished, this, [this] { AfterSettingsDialog(); });
    }
    m_settingsForm->PrepareShow();
    // Modal without a loop of its own: the window's loop runs it.
    m_settingsForm->open();
}

// Runs at every closing of the dialog, and does nothing unless the dialog reports that it was
// saved.
void TMainForm::AfterSettingsDialog()
{
    if (!m_settingsForm->Saved())
        return;
    // A failed write is logged and shown, but the steps below still run, so the settings held in
    // memory take effect for this run.
    try {
        Settings().SaveSettings();
    } catch (const EAppError &error) {
        LogQuietly(error.Message());
        ShowInfo(QStringLiteral("Nie udało się zapisać ustawień programu. ") + error.Message());
    }
    // 1 and 3 are the two weighbridge programs that RunStartup accepts; with another value there
    // is no weighing to tell.
    if (Settings().WeightKind == 1 || Settings().WeightKind == 3)
        m_weighing->SettingsChanged();
    // The settings change what the screens show: they are left, after the
    // question of a modified editor.
    if (m_navigator->ConfirmLeavePanels())
        m_navigator->ShowMainFrame(0);
    // Refreshed even when the user chose to stay in a modified editor, as the alerts don't depend
    // on the panel shown.
    if (DatabaseReady())
        ContextServices().RefreshAllAlerts();
}

// Applies a theme to the window and stores its number in the settings, from where
// WritePlacementAndContext saves its name at closing. A number out of range, such as -1, becomes
// DefaultTheme before anything is loaded. It needs the widgets of BuildWindow, and is called both
// at start-up and from the style menu.
void TMainForm::ApplyTheme(int number)
{
    if (number < 0 || number >= ThemeCount)
        number = DefaultTheme;
    // An empty result means the theme was loaded. Otherwise the text is logged now and shown at
    // the very end, when the window has its colours, and the default's number is the one stored
    // and checked.
    const QString problem = LoadTheme(number);
    if (!problem.isEmpty()) {
        LogQuietly(problem);
        number = DefaultTheme;
    }
    Settings().Theme = quint8(number);
    // Setting the check from code emits no triggered signal, so this doesn't call ApplyTheme
    // again.
    m_themeActions[number]->setChecked(true);

    const TThemeRecord &theme = CurrentTheme();
    // For the main area this becomes "QScrollArea#MainScrollBox, QWidget#MainScrollBoxHost {
    // background: ...; }". Naming the two objects keeps the colour from spreading to the widgets
    // inside them.
    const QString background = QStringLiteral("QScrollArea#%1, QWidget#%1Host { background: %2; }");
    // With two or more frames on the navigator's stack the main area keeps the background it has.
    if (!m_navigator || m_navigator->FrameStack().size() < 2)
        m_mainScrollBox->setStyleSheet(background.arg(m_mainScrollBox->objectName(), SheetColor(theme.Color(12))));
    m_leftScrollBox->setStyleSheet(background.arg(m_leftScrollBox->objectName(), SheetColor(theme.Color(4))));

    QList<QWidget *> topButtons;
    for (int section = 0; section < MenuSectionCount; ++section)
        topButtons << m_topMenu->SectionButton(section);
    ThemeTopMenuButtons(topButtons);
    ThemeLeftMenus();

    // Gathers the widgets that the theme code colours by their role. A new combo box, footer
    // button or floating panel has to be added to the right list here, or it keeps its old look
    // when the theme changes.
    TMenuComponents parts;
    parts.ContextCombos = {m_selectors->CompanyComboBox, m_selectors->DepartmentComboBox, m_selectors->PeriodComboBox,
                           m_selectors->SemesterComboBox};
    for (QLabel *label : m_selectors->findChildren<QLabel *>())
        parts.TopBarLabels << label;
    parts.ChoiceButtons = {m_selectors->CompanyChoise, m_selectors->DepartmentChoise};
    parts.FooterLabels = {m_productLabel, m_versionLabel};
    parts.TopBar = m_topMenu;
    parts.Footer = m_footer;
    parts.OptionsButton = m_topMenu->OptionsButton();
    parts.FooterButtons = {m_periphery->MessagesButton, m_periphery->NewVersionButton, m_weighing->WeightsButton};
    parts.FloatingPanels = {m_periphery->MessagesPanel, m_weighing->WeightsPanel};
    parts.AlertsTree = m_periphery->AlertsTree;
    parts.MessagePager = m_periphery->MessagesPager;
    ThemeMainWindowParts(parts);
    m_selectors->setStyleSheet(QStringLiteral("TContextSelectors { background: transparent; }"));

    if (!problem.isEmpty())
        ShowInfo(problem);
}

// Called from ApplyTheme for the menus built so far and from the registry's AfterBuild for menus
// built later, so a menu opened for the first time also gets the current theme. Before RunStartup
// makes the registry there is nothing to colour.
void TMainForm::ThemeLeftMenus()
{
    if (!m_menus)
        return;
    QList<QWidget *> buttons;
    for (QPushButton *button : m_menus->AllButtons())
        buttons << button;
    ThemeLeftMenuButtons(buttons);
}

// Does nothing once the splash is gone.
void TMainForm::AddSplashStatus(const QString &text)
{
    if (m_splash)
        m_splash->AddStatus(text);
}

// ================================================================ start-up

void TMainForm::RunStartup()
{
    // Frames take the current theme when they are set up.
    InstallFrameThemeHooks();
    // The frame caches and the left menus.
    m_factory = std::make_unique<TFrameFactory>(m_mainScrollBox->widget());
    // The message is read through a function when the frame asks for it, not copied at this point,
    // because RunStartup settles m_startMessage only after the connection attempt.
    m_factory->SetCreator(0, [this] {
        auto *welcome = new TWelcomeFrame;
        welcome->StartMessage = [this] { return m_startMessage; };
        return welcome;
    });
    m_menus = std::make_unique<TLeftMenuRegistry>(m_leftScrollBox->widget());
    // The registry reaches the window only through these callbacks. MenuContext is called anew for
    // each question, so the menus see the present user and company.
    m_menus->Context = [this] { return MenuContext(); };
    m_menus->PanelRequest = [this](int number) { SwitchMainPanel(number); };
    m_menus->NoticeRequest = [this](const QString &text, const QString &key, int number) {
        ShowNoticeOnce(text, key, number);
    };
    // Follows the building of a menu: its buttons are coloured first, then allowed or blocked for
    // the present context.
    m_menus->AfterBuild = [this] {
        ThemeLeftMenus();
        UpdateLeftMenuAccess();
    };
    // Made before ApplyTheme and the connection, since ShowInfo and AskYesNo ask the navigator
    // where to place their dialogs.
    m_navigator = new TPanelNavigator(*m_factory, m_mainScrollBox, this);
    m_navigator->MenuButtonOf = [this](int number) -> QWidget * { return m_menus->MenuButtonOfPanel(number); };
    m_navigator->OnMainPanelShown = [this](int number) { m_selectors->UpdateSemesterVisibility(number); };

    // The one data-access object.
    m_dao = std::make_unique<TDataDaoImpl>();
    // Published for all screens; CloseDatabase takes it back, after which DataDao returns null.
    SetDataDao(m_dao.get());

    // The user's name is shown only when a login is required; the login branch further down brings
    // both labels back.
    m_selectors->UserLabel->hide();
    m_selectors->LoginLabel->hide();
    m_selectors->LoginLabel->clear();
    m_startMessage.clear();
    m_connectionProblem.clear();
    m_keptCopyFailure.clear();

    AddSplashStatus(QStringLiteral("Wczytywanie ustawień..."));
    // Everything below depends on the settings: the theme, the window's placement, the database to
    // open, the weighbridge and whether a login is needed.
    Settings().Initialize();
    // The weighbridge program of this installation ("WeightKind" of
    // "Options": 1 Jonkar, 3 GS, anything else none); read, never written.
    if (Settings().HasDataFolder()) {
        const int kind =
            TIniFile(Settings().SettingsFileName()).ReadInteger(kOptionsSection, QStringLiteral("WeightKind"), 0);
        // The check is made on the whole number before it is narrowed to 8 bits. Narrowed first, a
        // stored 257 would turn into 1 and switch a weighbridge on; this way it gives 0.
        Settings().WeightKind = quint8(kind == 1 || kind == 3 ? kind : 0);
    }

    AddSplashStatus(QStringLiteral("Ustawianie stylów..."));
    ApplyTheme(Settings().Theme);
    RestorePlacement();
    m_versionLabel->setText(QStringLiteral("Ver. ") + FormatFileVersion({}, QStringLiteral("%d.%d.%d.%d")));
    m_topMenu->OptionsButton()->setEnabled(Settings().HasDataFolder());

    // Handed out before the connection is made, since the later steps and the screens work through
    // these callbacks. Until the connection is open, DatabaseReady answers false.
    HandServicesDown();

    m_connection = std::make_unique<TDbConnection>();
    m_connection->ApplySettings(Settings());

    setWindowTitle(kProgramTitle);
    m_productLabel->setText(kProgramTitle);
    RefreshTopMenu();

    // The embedded database has no server to name.
    AddSplashStatus(Settings().Host.trimmed().isEmpty()
                        ? QStringLiteral("Trwa otwieranie bazy danych...")
                        : QStringLiteral("Trwa łączenie z serwerem:") + Settings().Host + QStringLiteral("..."));
    const int connection = ConnectAndCheckVersion();
    m_databaseUnusable = connection != DatabaseUsable;
    if (m_databaseUnusable) {
        // The first matching reason wins: no data folder, a failed restore of the kept copy, a
        // failed connection, a newer schema. What is left for the last branch is a database that
        // asks for a newer program. The connection's problem is escaped because the message is
        // HTML and the text could hold characters such as "<".
        if (!Settings().HasDataFolder()) {
            m_startMessage = kNoDataFolderMessage;
        } else if (!m_keptCopyFailure.isEmpty()) {
            // The copy of the unfinished update is named, and kept.
            m_startMessage = m_keptCopyFailure;
            ShowInfo(m_keptCopyFailure);
        } else if (connection == ConnectFailed) {
            m_startMessage =
                kConnectionFailedMessage + (m_connectionProblem.isEmpty()
                                                ? QString()
                                                : QStringLiteral("<br><br>") + m_connectionProblem.toHtmlEscaped());
        } else if (connection == DatabaseOfNewerSchema) {
            m_startMessage = NewerSchemaMessage(m_dbVersion);
        } else {
            m_startMessage = QStringLiteral("Baza danych, na której pracujesz wymaga nowszej wersji programu. "
                                            "Proszę wykonać aktualizację programu do wersji ") +
                             m_dao->GetDbProgramVersion() + QStringLiteral(".x lub nowszej.");
        }
    }

    // Done for an unusable database too: the report hooks are set in any case, while the data
    // services are attached only to an open connection.
    PublishDatabase();
    if (!m_databaseUnusable)
        MainServices().ArrangeTopBarButtons();

    if (!m_databaseUnusable) {
        AddSplashStatus(QStringLiteral("Aktualizacja bazy danych..."));
        // Each step of the update on the splash: a first start on an old database takes a while.
        SetUpdateProgress([this](const QString &fromVersion) {
            if (m_splash)
                m_splash->SetProgress(
                    QStringLiteral("Aktualizacja struktury z wersji %1 do %2...").arg(fromVersion, kLastSchemaVersion));
        });
        // Declared outside the try, so it takes the callback back after success and after each of
        // the handlers. The callback holds this window and must not outlive the start-up.
        struct TProgressEnd
        {
            TMainForm &form;
            ~TProgressEnd()
            {
                SetUpdateProgress({});
                if (form.m_splash)
                    form.m_splash->SetProgress({});
            }
        } progressEnd{*this};
        // Each failure here ends in m_databaseUnusable instead of stopping the program: the
        // weighing connection, the login and the data loading below are skipped, and the window
        // opens. The last handler takes exceptions of unknown kind and gives a full error report
        // instead of a plain message.
        try {
            UpgradeConnectedDatabase(*m_connection,
                                     [this](const QString &question) { return AskYesNo(question) == mrYes; });
        } catch (const ESchemaUpgradeElsewhere &error) {
            // Its attachment would stand in the way of the other update,
            // also while the message is shown.
            CloseDatabase();
            m_startMessage = error.Message();
            m_databaseUnusable = true;
            ShowInfo(error.Message());
        } catch (const EAppError &error) {
            // The update's text says what happened and what to do; the
            // failing step and the server's error are in the log.
            m_startMessage = error.Message();
            ShowInfo(error.Message());
            m_databaseUnusable = true;
        } catch (...) {
            const TErrorInfo error = CurrentErrorInfo();
            ShowErrorReport(error);
            m_databaseUnusable = true;
        }
    }
    // Reset in every case; connected only with a usable database and a weighbridge chosen in the
    // settings.
    m_weighing->ResetWeighing();
    if (!m_databaseUnusable && Settings().WeightKind != 0) {
        AddSplashStatus(QStringLiteral("Łączenie z wagą..."));
        m_weighing->ConnectWeighing();
    }

    // The welcome frame is opened only now, when m_startMessage has its final text.
    m_currentSection = 0;
    m_topMenu->ShowSectionChecked(0);
    m_menus->ShowMenuSection(0);
    OpenMainPanel(fnWelcomeFrame);

    // With a login required the loading waits for AfterLogin, since no user is known yet.
    // Otherwise a default user takes the place of the logged-in one, so code that asks for
    // CurrentUser finds one in both cases.
    if (!m_databaseUnusable) {
        if (Settings().GetRequireLogin()) {
            m_selectors->UserLabel->show();
            m_selectors->LoginLabel->show();
            LockForLogin();
        } else {
            AddSplashStatus(QStringLiteral("Wczytywanie danych..."));
            CurrentUser() = NewDefaultUser();
            LoadData();
        }
    }
    // The user, company and period may have been set since the menu was built, so access is worked
    // out again.
    UpdateLeftMenuAccess();
    m_periphery->SetDatabaseUsable(!m_databaseUnusable);
    if (!m_databaseUnusable)
        m_updateTimer->start();
}

// Opens the database, reads its schema version and tells RunStartup which of four outcomes
// applies. Both the opening and the reading can offer the restore of a kept copy, and a successful
// restore starts the loop again. As the offer is made once, the loop makes two passes at most. An
// unreadable version with no failed restore is thrown on and ends the start-up.
int TMainForm::ConnectAndCheckVersion()
{
    // A server database that cannot be opened or has no version while the
    // copy of its unfinished update is kept (a restore of it cut short leaves
    // such a database): the restore is offered, once.
    bool offered = false;
    // True means the copy was restored and the caller should connect again. False means there was
    // nothing to retry: already offered, not restored, or failed, in which case the text is kept
    // in m_keptCopyFailure for RunStartup to show.
    const auto restoreKeptCopy = [&](const std::exception &problem) {
        if (offered)
            return false;
        offered = true;
        try {
            return OfferKeptUpgradeCopy(*m_connection, problem,
                                        [this](const QString &question) { return AskYesNo(question) == mrYes; });
        } catch (const ESchemaUpgradeFailed &failure) {
            m_keptCopyFailure = failure.Message();
            return false;
        }
    };
    for (;;) {
        try {
            m_dao->Connect(*m_connection);
        } catch (const std::exception &error) {
            // The user is told to check the settings; the cause goes to the log.
            AppendLogLine(QStringLiteral("Błąd połączenia z bazą danych: ") + ErrorText(error));
            if (restoreKeptCopy(error))
                continue;
            // Worked out before the connection is closed; RunStartup appends the text, if there is
            // one, to the connection message.
            m_connectionProblem = DatabaseFileProblem(error, Settings().Host, Settings().Path);
            m_connection->IBDatabase1.Close();
            return ConnectFailed;
        }
        // Set up only on an open connection, and again after a restore, since the second pass
        // comes through here too.
        FillQueryPool(*m_connection);
        m_userDao = std::make_unique<TUserDao>(&m_connection->IBUpdateQuery);
        try {
            m_dbVersion = UpdateDaoObject()->ReadDbVersion();
            break;
        } catch (const std::exception &error) {
            AppendLogLine(QStringLiteral("Błąd odczytu wersji bazy danych: ") + ErrorText(error));
            if (restoreKeptCopy(error))
                continue;
            // Only a failed restore turns an unreadable version into ConnectFailed. RunStartup
            // looks at m_keptCopyFailure before it looks at that result, so the user sees the
            // restore's own message.
            if (m_keptCopyFailure.isEmpty())
                throw;
            m_connection->IBDatabase1.Close();
            return ConnectFailed;
        }
    }
    // Refused before the program's version is written to it.
    if (IsSchemaNewerThanProgram(m_dbVersion))
        return DatabaseOfNewerSchema;
    // The program's four-part file version is brought to the form kept in the database, then
    // compared and recorded. A refusal means the database asks for a newer program.
    const QString programVersion = DbProgramVersionText(FormatFileVersion({}, QStringLiteral("%d.%d.%d.%d")));
    return AcceptDbProgramVersion(*m_dao, programVersion) ? DatabaseUsable : DatabaseOfNewerProgram;
}

// Makes the connection available to reports and screens. The hooks hold this window, so
// ReleaseProgramState clears them.
void TMainForm::PublishDatabase()
{
    m_reportHost = std::make_unique<TMainReportHost>(*m_connection);
    PrintReportHost = m_reportHost.get();
    ShowReportFooter = true;
    ReportProgramTitle = kProgramTitle;
    ReportDatabaseNameHook = [this] { return m_connection->IBDatabase1.DatabaseName; };
    ReportShowMessageHook = [this](const QString &text) { ShowInfo(text); };
    SetUsersDao(m_userDao.get());
    // The flag records that the services were attached, so CloseDatabase detaches them once and
    // only if this step was reached.
    if (m_connection->IBDatabase1.Connected()) {
        AttachDataServices(*m_dao);
        m_dataServicesAttached = true;
    }
}

// Takes the database away for good: first everything that leads to it, then the connection itself,
// so no screen is left with a query on a closed database. It can run twice, when another program
// is updating the schema and again at the end, and after a start-up that broke off early, so each
// step accepts that there is nothing left to do.
void TMainForm::CloseDatabase()
{
    if (m_dataServicesAttached)
        DetachDataServices();
    m_dataServicesAttached = false;
    SetUsersDao(nullptr);
    ClearQueryPool();
    // Another object published in the meantime is left alone.
    if (DataDao() == m_dao.get())
        SetDataDao(nullptr);
    SetUpdateDaoObject(nullptr);
    if (m_connection)
        m_connection->IBDatabase1.Close();
}

// Closes only the connection. Unlike CloseDatabase it leaves the data objects and services in
// place, so the connection can be opened again; until then DatabaseReady answers false.
void TMainForm::DisconnectDatabase()
{
    if (m_connection)
        m_connection->IBDatabase1.Close();
}

// Leaves the login frame as the way forward. The options button stays usable, if there is a data
// folder, so the settings can be changed before logging in. AfterLogin lifts the locks on the top
// menu and the footer.
void TMainForm::LockForLogin()
{
    m_navigator->OpenChildFrame(fnLoginFrame);
    SetTopMenuEnabled(false, true);
    m_footer->setEnabled(false);
}

// Called through the main services once the login is accepted, and completes what RunStartup left
// out. The data is loaded before the menus are refreshed, because their visibility and access
// depend on the company, department and period chosen during the loading.
void TMainForm::AfterLogin()
{
    AppendLogLine(QStringLiteral("START AFTER LOGIN"));
    // The tokens kept in memory belonged to the permissions of the last user.
    BdoAuthBFInstance().ForgetUser();
    if (CurrentUser())
        m_selectors->LoginLabel->setText(CurrentUser()->login);
    SetTopMenuEnabled(true);
    m_footer->setEnabled(true);
    LoadData();
    RefreshTopMenu();
    UpdateLeftMenuAccess();
    OpenMainPanel(fnWelcomeFrame);
    AppendLogLine(QStringLiteral("END AFTER LOGIN"));
}

// Shared by the start without a login and by AfterLogin. The order is fixed: the dictionaries and
// the start context, then the selectors that show them, then the alerts. The news waits for the
// event loop and keeps its own copy of the user, so it belongs to the user whose data was loaded
// even if CurrentUser changes first.
void TMainForm::LoadData()
{
    AppendLogLine(QStringLiteral("START DATA LOADING"));
    LoadDictionaries();
    AppendLogLine(QStringLiteral("END DATA LOADING"));
    AppendLogLine(QStringLiteral("START INIT COMPONENTS DATA"));
    m_selectors->SetAllComponentData();
    AppendLogLine(QStringLiteral("END INIT COMPONENTS DATA"));
    AppendLogLine(QStringLiteral("START ALERTS CHECK"));
    ContextServices().RefreshAllAlerts();
    AppendLogLine(QStringLiteral("END ALERTS CHECK"));
    // Once the start-up is done: the news are no part of it.
    QTimer::singleShot(0, m_periphery, [this, user = CurrentUser()] { m_periphery->StartNews(*m_factory, user); });
}

// Fills the lists that the screens read from memory. It needs the data object published by
// RunStartup and an open database; DataDao is used without a null check.
void TMainForm::LoadDictionaries()
{
    TContextServices &services = ContextServices();
    TDataDao &dao = *DataDao();
    services.LoadRecyclingMethods();
    services.LoadDisposalMethods();
    services.LoadWasteCodes();
    ReloadCachedList(clkDecrees);
    services.LoadZseieCategories();
    dao.GetVoivodships(CachedVoivodshipList());
    AppendLogLine(QStringLiteral("INIT WITH ALL DATA"));
    services.LoadGtuCodes();
    services.LoadMobileFuels();
    services.LoadMobileEngines();
    services.LoadCauldronKinds();
    services.LoadFeeRainwaterKinds();
    dao.GetLegalActs(CachedLegalActList());
    ReloadCachedList(clkAirSubstances);
    ReloadCachedList(clkPaymentTypes);
    services.LoadSubstanceGroups();
    services.LoadSludgeSubstances();
    dao.GetFeeRzgwList(CachedFeeRzgwList());
    services.LoadPoultryKinds();
    dao.LoadPeriods(CachedPeriodList());
    ReloadCachedList(clkPlantTypes);
    ReloadCachedList(clkBdoCountries);
    ReloadCachedList(clkBdoPkds);
    services.LoadPlantProcessingTypes();
    CachedContrahentTypeDictionary() = dao.GetDictionary(QStringLiteral("contrahent_type"));
    // Comes last, when the cached lists are filled.
    m_selectors->SelectStartContext();
}

// ================================================================ placement

QRect PlacementInWorkArea(const QRect &placement, const QRect &area)
{
    // Shrinks the window to the work area first and then shifts it in. With an area of 1920 by
    // 1040 at 0,0, a window of 1000 by 700 at 1800,100 keeps its size and its top, and its left
    // edge moves to 920. One 2500 wide becomes 1920 wide and starts at 0.
    const int width = std::min(placement.width(), area.width());
    const int height = std::min(placement.height(), area.height());
    int left = placement.left();
    int top = placement.top();
    // QRect's right() is the last pixel inside, one less than left plus width, hence the added 1;
    // the same holds for bottom().
    if (left + width > area.right() + 1)
        left = area.right() + 1 - width;
    if (top + height > area.bottom() + 1)
        top = area.bottom() + 1 - height;
    // Negative positions, such as -50 left from a screen no longer there, become 0.
    return QRect(std::max(left, 0), std::max(top, 0), width, height);
}

// The normal size and position are set before the window is maximised, so that restoring it from
// the maximised state returns to them.
void TMainForm::RestorePlacement()
{
    const TSettings &settings = Settings();
    QRect placement(settings.Left, settings.Top, settings.Width, settings.Height);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        placement = PlacementInWorkArea(placement, screen->availableGeometry());
    resize(placement.size());
    move(placement.topLeft());
    // The first start has no placement stored: the window takes the whole
    // screen, so that the selectors and menus the first steps name are in view.
    const bool stored = settings.HasDataFolder() &&
                        TIniFile(settings.SettingsFileName()).ValueExists(kPlacementSection, QStringLiteral("Width"));
    // State 2 is what WritePlacementAndContext stores for a maximised window. Without a data
    // folder nothing can be stored, so the window is maximised at every start.
    if (settings.State == 2 || !stored)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Saves the window's placement, the theme and the last company, department and period, the last
// three both in the settings file and in the database. Must run before ReleaseProgramState.
void TMainForm::WritePlacementAndContext()
{
    // Set before the attempt, so a failed write isn't tried again by the destructor and the user
    // doesn't get the message twice.
    m_placementWritten = true;
    // For a maximised window this is the size it returns to, not that of the whole screen. The
    // present geometry is used when Qt has no normal one.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    const TWorkingContext &context = WorkingContext();
    // A company without a department isn't stored; the previous default then stays as it was. A
    // missing period is stored as 0.
    const bool storeContext = context.CurrentCompany && context.CurrentDepartment;
    try {
        TIniFile ini(Settings().SettingsFileName());
        ini.WriteInteger(kPlacementSection, QStringLiteral("Top"), normal.top());
        ini.WriteInteger(kPlacementSection, QStringLiteral("Left"), std::max(normal.left(), 0));
        ini.WriteInteger(kPlacementSection, QStringLiteral("Width"), normal.width());
        ini.WriteInteger(kPlacementSection, QStringLiteral("Height"), normal.height());
        ini.WriteBool(kOptionsSection, QStringLiteral("ShowTutorialN"), Settings().ShowTutorialN);
        ini.WriteInteger(kPlacementSection, QStringLiteral("State"), isMaximized() ? 2 : 0);
        ini.WriteString(QStringLiteral("MyTheme"), QStringLiteral("Name"), ThemeSettingsName(Settings().Theme));
        if (storeContext) {
            ini.WriteInteger(kDefaultContextSection, QStringLiteral("Company"), context.CurrentCompany->Id);
            ini.WriteInteger(kDefaultContextSection, QStringLiteral("Department"), context.CurrentDepartment->Id);
            ini.WriteInteger(kDefaultContextSection, QStringLiteral("Period"),
                             context.CurrentPeriod ? context.CurrentPeriod->Id : 0);
        }
        ini.UpdateFile();
    } catch (const EAppError &error) {
        // The old file stays whole; the user must know the placement and
        // context of this run are lost, and why.
        LogQuietly(error.Message());
        RunMessageDialog(DialogKindOk, QStringLiteral("Nie udało się zapisać ustawień programu. ") + error.Message(),
                         frameGeometry().center());
    }
    // Tried even when the settings file could not be written. A failure here is only logged.
    if (storeContext && DatabaseReady()) {
        try {
            ContextServices().StoreDefaultSelection(context.CurrentCompany->Id, context.CurrentDepartment->Id,
                                                    context.CurrentPeriod ? context.CurrentPeriod->Id : 0);
        } catch (const EAppError &error) {
            LogQuietly(error.Message());
        }
    }
}

// ================================================================ services

void TMainForm::HandServicesDown()
{
    // Gives the screens and the context selectors their ways back into the window without a
    // dependency on its class. Every function that captures this window must be withdrawn in
    // ReleaseProgramState; those looking at m_connection or m_reportHost test for null, as they
    // can be called before these exist.
    TMainServices &services = MainServices();
    services.DatabaseReady = [this] { return DatabaseReady(); };
    services.SwitchMainPanel = [this](int number) { SwitchMainPanel(number); };
    services.ShowMainFrame = [this](int number) { m_navigator->ShowMainFrame(number); };
    services.OpenMainPanel = [this](int number) { OpenMainPanel(number); };
    services.OpenChildFrame = [this](int number) { m_navigator->OpenChildFrame(number); };
    services.ReplaceChildFrame = [this](int number) { m_navigator->ReplaceChildFrame(number); };
    services.CloseChildFrame = [this] { m_navigator->CloseChildFrame(); };
    services.UpdateRecordNavigation = [this] { m_navigator->UpdateRecordNavigation(); };
    services.TopFrame = [this] { return m_navigator->TopFrame(); };
    services.ConfirmLeaveEditor = [this](TBaseFrame *editor) { ConfirmLeaveEditor(editor); };
    services.IsMainPanelAlone = [this](int number) { return IsMainPanelAlone(number); };
    services.NewStandaloneFrame = [this](int number) { return m_factory->NewStandaloneFrame(number); };
    services.UpdateLeftMenuAccess = [this] { UpdateLeftMenuAccess(); };
    services.RefreshTopMenu = [this] { RefreshTopMenu(); };
    services.RefreshCompanyComboBox = [this] { m_selectors->RefreshCompanyComboBox(); };
    services.RefreshDepartmentComboBox = [this](bool filterByUser) {
        m_selectors->RefreshDepartmentComboBox(filterByUser);
    };
    services.RefreshAfterContextChange = [this] { m_selectors->RefreshAfterContextChange(); };
    services.ChangeCompany = [this](const TCompanyPtr &company) { m_selectors->ChangeCompany(company); };
    services.ChangeDepartment = [this](const TDepartmentPtr &department) { m_selectors->ChangeDepartment(department); };
    services.DisableContextSelectors = [this] { m_selectors->DisableSelectors(); };
    services.EnableContextSelectors = [this] { m_selectors->EnableSelectors(); };
    services.AfterLogin = [this] { AfterLogin(); };
    services.SetDatabaseUnusable = [this](bool value) { SetDatabaseUnusable(value); };
    services.DisconnectDatabase = [this] { DisconnectDatabase(); };
    // CurrentErrorInfo is given no exception, so call this from inside a catch block, as
    // RunStartup's last handler does.
    services.HandleException = [] { OnApplicationException(CurrentErrorInfo()); };
    services.ShowInfo = [this](const QString &text) { ShowInfo(text); };
    services.AskYesNo = [this](const QString &text) { return AskYesNo(text); };
    services.ShowToast = [this](const QString &text) { ShowToast(text); };
    // The footer's row lays its buttons out as they are shown, hidden or resized.
    services.ArrangeTopBarButtons = [] {};
    services.ShowMessagesHint = [this](const QString &text) { m_periphery->ShowMessagesHint(text); };
    services.ShowAlertCount = [this](int count) { m_periphery->ShowAlertCount(count); };
    services.ShowAlertTree = [this](const std::vector<TAlertTreeGroup> &groups) { m_periphery->ShowAlertTree(groups); };
    services.ShowNoticeOnce = [this](const QString &text, const QString &key, int number) {
        ShowNoticeOnce(text, key, number);
    };
    services.SetDatabaseStatus = [this](const QString &text) { m_weighing->SetDatabaseStatus(text); };
    services.AddWeightStatus = [this](const QString &text) { m_weighing->AddWeightStatus(text); };
    services.ShowWeightsPanel = [this] { m_weighing->ShowWeightsPanel(); };
    // Tells only whether the connection is open. DatabaseReady also demands that the database was
    // not found unusable.
    services.DBIsConnected = [this] { return m_connection && m_connection->IBDatabase1.Connected(); };
    services.ConnectDB = [this] {
        if (m_reportHost)
            m_reportHost->ConnectDB();
    };
    services.DisconnectDB = [this] { DisconnectDatabase(); };
    services.CommitDefaultTransaction = [this] {
        if (m_reportHost)
            m_reportHost->CommitDefaultTransaction();
    };
    Settings().DatabaseReady = [this] { return DatabaseReady(); };

    // The selectors get a host of their own instead of the main services, since they also need the
    // state of the navigator and the left menu.
    TContextHost &host = m_selectors->Host;
    host.MenuContext = [this] { return MenuContext(); };
    host.OpenMainPanel = [this](int number) { OpenMainPanel(number); };
    host.SwitchMainPanel = [this](int number) { SwitchMainPanel(number); };
    host.OpenChildFrame = [this](int number) { m_navigator->OpenChildFrame(number); };
    host.ConfirmLeavePanels = [this] { return m_navigator->ConfirmLeavePanels(); };
    host.CurrentMainPanel = [this] { return m_navigator->CurrentMainPanel(); };
    host.CurrentPanelShownFromMenu = [this] {
        // There may be no frame for the current panel; that counts as not shown from the menu.
        const TBaseFrame *frame = m_factory->MainFrame(m_navigator->CurrentMainPanel(), false);
        return frame && frame->ShownFromMenu;
    };
    host.PanelHasVisibleButton = [this](int number) { return PanelHasVisibleButton(number); };
    host.UpdateLeftMenuAccess = [this] { UpdateLeftMenuAccess(); };
    host.RefreshTopMenu = [this] { RefreshTopMenu(); };
    host.SetTopMenuEnabled = [this](bool enabled) { SetTopMenuEnabled(enabled); };
    host.SetMainScrollBoxEnabled = [this](bool enabled) { m_mainScrollBox->setEnabled(enabled); };
}

// Only direct children are switched; what lies inside them follows through Qt's own rule that a
// disabled parent disables its contents. Going deeper would also enable inner controls disabled
// for other reasons. The options button is set last because the loop has just changed it.
void TMainForm::SetTopMenuEnabled(bool enabled, bool keepOptions)
{
    for (QWidget *child : m_topMenu->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
    // "Opcje" needs a data folder, whatever else is locked.
    m_topMenu->OptionsButton()->setEnabled((enabled || keepOptions) && Settings().HasDataFolder());
}

// Asks isHidden and not isVisible: the latter is also false while the main window itself isn't
// shown yet, as during the start-up. A button counts only if it isn't hidden and the section menu
// holding it isn't hidden either. A section whose menu isn't built is passed over.
bool TMainForm::PanelHasVisibleButton(int number) const
{
    const QPushButton *button = m_menus->MenuButtonOfPanel(number);
    if (!button || button->isHidden())
        return false;
    for (int section = 0; section < MenuSectionCount; ++section) {
        const TLeftMenuFrame *menu = m_menus->Menu(section);
        if (menu && menu->isAncestorOf(button))
            return !menu->isHidden();
    }
    return false;
}

// A source set here replaces the whole result of MenuContext; an empty function brings the
// computed one back.
void TMainForm::SetMenuContextSource(std::function<TMenuContext()> source)
{
    m_menuContextSource = std::move(source);
}

// A snapshot for deciding which menu buttons are shown and allowed. Flags already in memory are
// copied at once, while the questions that need data are left as functions, so their cost is paid
// only when a button asks. Without a period the year is 0.
TMenuContext TMainForm::MenuContext() const
{
    if (m_menuContextSource)
        return m_menuContextSource();
    const TWorkingContext &working = WorkingContext();
    const TUserPtr &user = CurrentUser();
    TMenuContext context;
    context.databaseUnusable = m_databaseUnusable;
    context.databaseReady = DatabaseReady();
    context.weightKind = Settings().WeightKind;
    context.year = working.CurrentPeriod ? PeriodYear(*working.CurrentPeriod) : 0;
    context.loginSatisfied = user != nullptr;
    context.companyCurrent = working.CurrentCompany != nullptr;
    context.companyHasDepartments = working.CurrentCompany && !CachedCompanyDepartments().empty();
    context.departmentCurrent = working.CurrentDepartment != nullptr;
    context.keoPermission = user && user->keo_permission;
    context.kpoPermission = user && user->kpo_permission;
    context.hasLocalKpoCards = [] { return ContextServices().HasLocalKpoCards(); };
    context.hasTransportKpoCards = [] { return ContextServices().HasTransportKpoCards(); };
    context.hasLocalCommunalKeoCards = [] { return ContextServices().CountLocalCommunalCards() > 0; };
    // Keeps the year of the snapshot, even if the period changes before the question is asked.
    // Once the data object is withdrawn the answer is false.
    context.hasPackFees = [year = context.year] {
        TPackCardTypeList fees;
        if (TDataDao *dao = DataDao())
            dao->GetPackFeesOfYear(year, false, fees);
        return !fees.empty();
    };
    return context;
}

// ================================================================ navigation and menus

void TMainForm::SwitchMainPanel(int number)
{
    m_navigator->SwitchMainPanel(number);
}

void TMainForm::OpenMainPanel(int number)
{
    m_navigator->OpenMainPanel(number);
}

void TMainForm::CloseAllChildFrames()
{
    m_navigator->CloseAllChildFrames();
}

// The screens' request to leave an editor ends in closing it; ShowNoticeOnce passes its own
// follow-up action instead.
void TMainForm::ConfirmLeaveEditor(TBaseFrame *editor)
{
    m_navigator->ConfirmLeaveEditor(editor, LeaveActionClose);
}

bool TMainForm::IsMainPanelAlone(int number) const
{
    return m_navigator->IsMainPanelAlone(number);
}

// The old section is hidden while m_currentSection still names it, and only then is the number
// replaced. A click on the current section hides and shows the same menu, so it stays in view.
void TMainForm::TopMenuClick(int section)
{
    m_topMenu->ShowSectionChecked(section);
    m_menus->HideMenuSection(m_currentSection);
    m_menus->ShowMenuSection(section);
    m_currentSection = section;
}

// Brings the top and left menus in line with the present context. If the current section has lost
// its top button, its menu is hidden and section 0 is opened: with section 3 current and its
// button gone, the window ends on section 0 with that button checked.
void TMainForm::RefreshTopMenu()
{
    const TMenuContext context = MenuContext();
    m_topMenu->RefreshButtons(context.weightKind);
    m_menus->RefreshVisibility();
    if (!m_menus->Menu(m_currentSection))
        return; // the start-up shows the first menu itself
    if (!m_topMenu->SectionButton(m_currentSection)->isHidden()) {
        m_menus->ShowMenuSection(m_currentSection);
        return;
    }
    m_menus->HideMenuSection(m_currentSection);
    m_currentSection = 0;
    m_topMenu->ShowSectionChecked(0);
    m_menus->ShowMenuSection(0);
}

// Disables the selectors for an unusable database but doesn't enable them otherwise; that is left
// to the callers of EnableContextSelectors.
void TMainForm::UpdateLeftMenuAccess()
{
    const TMenuContext context = MenuContext();
    m_menus->UpdateAccess(context);
    if (context.databaseUnusable)
        m_selectors->DisableSelectors();
}

// ================================================================ messages

void TMainForm::ShowInfo(const QString &text)
{
    // The dialog is centred on the top frame, so the navigator must exist by the time anything is
    // reported.
    RunMessageDialog(DialogKindOk, text, m_navigator->TopFrameCentre());
}

// Returns the dialog's result. The callers here compare it with mrYes, so any other way of closing
// the dialog counts as a no.
int TMainForm::AskYesNo(const QString &text)
{
    return RunMessageDialog(DialogKindYesNo, text, m_navigator->TopFrameCentre());
}

// A short message that needs no answer and goes away after 3 seconds.
void TMainForm::ShowToast(const QString &text)
{
    auto *toast = new QLabel(text, this, Qt::ToolTip | Qt::FramelessWindowHint);
    toast->setObjectName(QStringLiteral("ToastLabel"));
    // Closing also deletes the label, so the timer below is all the cleanup it needs. The label is
    // the timer's context too: if the window is destroyed first, the pending call is dropped.
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setAlignment(Qt::AlignCenter);
    ThemeNotice(toast);
    toast->resize(toast->fontMetrics().horizontalAdvance(text) + 30, toast->sizeHint().height() + 10);
    const QRect window = frameGeometry();
    // The offsets put a label of 160 by 40 in the middle. For a window at 100 and 1000 wide the
    // toast starts at 100 + 500 - 80 = 520.
    toast->move(window.left() + window.width() / 2 - 80, window.top() + window.height() / 2 - 20);
    toast->show();
    QTimer::singleShot(3000, toast, &QWidget::close);
}

// Stands between a menu button and its panel: the notice appears on top of the welcome frame, with
// the wanted panel as its target, until the user hides it for good. Then the panel opens directly.
// Without a data folder the choice can't be stored, so the notice appears each time.
void TMainForm::ShowNoticeOnce(const QString &text, const QString &key, int number)
{
    const bool hidden =
        Settings().HasDataFolder() && TIniFile(Settings().SettingsFileName()).ReadBool(kOptionsSection, key, false);
    if (hidden) {
        SwitchMainPanel(number);
        return;
    }
    // Captures its values by copy, since ConfirmLeaveEditor receives it as a follow-up and it must
    // not depend on this call's variables.
    const auto showNotice = [this, text, key, number] {
        m_navigator->ShowMainFrame(fnWelcomeFrame);
        auto *warning = dynamic_cast<TWarningDialogFrame *>(m_factory->ChildFrame(fnWarningDialogFrame));
        if (!warning)
            return;
        // The key and the target are set before the frame opens, as it is one reused child frame
        // that may still hold those of an earlier notice.
        warning->MessageKey = key;
        warning->TargetPanel = number;
        warning->OnHideMessage = [this](const QString &hiddenKey) { StoreNoticeHidden(hiddenKey); };
        warning->SetWarningText(text);
        m_navigator->OpenChildFrame(fnWarningDialogFrame);
        warning->ResetFrame();
    };
    // Showing the notice leaves the current panels: unsaved changes are asked for first.
    TBaseFrame *top = m_navigator->TopFrame();
    // A modified bean editor asks its question first and carries on with the notice as the
    // follow-up. Any other modified frame stays in place, with neither the notice nor the panel
    // opened.
    if (top && top->IsModified()) {
        if (AsBeanEditor(top))
            m_navigator->ConfirmLeaveEditor(top, 0, showNotice);
        return;
    }
    showNotice();
}

// Writes the flag that ShowNoticeOnce reads under the same key. If the write fails the user is
// told, and the notice will appear again.
void TMainForm::StoreNoticeHidden(const QString &key)
{
    if (!Settings().HasDataFolder())
        return;
    try {
        TIniFile ini(Settings().SettingsFileName());
        ini.WriteBool(kOptionsSection, key, true);
        ini.UpdateFile();
    } catch (const EAppError &e) {
        ShowInfo(e.Message());
    }
}

// The tests run from left to right, so the connection is touched only when it exists. This is the
// question to ask before any query.
bool TMainForm::DatabaseReady() const
{
    return !m_databaseUnusable && m_connection && m_connection->IBDatabase1.Connected();
}

// Changes the flag alone; the menus and selectors follow at the next UpdateLeftMenuAccess.
void TMainForm::SetDatabaseUnusable(bool value)
{
    m_databaseUnusable = value;
}

// Reads the text from the welcome frame itself; empty when that frame doesn't exist.
QString TMainForm::WelcomeText() const
{
    auto *welcome = dynamic_cast<TWelcomeFrame *>(m_factory->MainFrame(0, false));
    return welcome ? welcome->WarningLabel->text() : QString();
}

// Handled keys return early and don't reach the base class; everything else does.
void TMainForm::keyReleaseEvent(QKeyEvent *event)
{
    // Page Up and Page Down page through the records of the list that opened
    // the editor, asking first when the editor holds unsaved changes.
    TBaseFrame *top = m_navigator->TopFrame();
    // Works only in an editor of an existing record. Holding the key down sends repeated release
    // events marked as auto-repeat; skipping them gives one record for each press.
    if (top && top->EditExisting && !event->isAutoRepeat()) {
        if (event->key() == Qt::Key_PageUp) {
            m_navigator->PreviousBtnClick();
            return;
        }
        if (event->key() == Qt::Key_PageDown) {
            m_navigator->NextBtnClick();
            return;
        }
    }
    QMainWindow::keyReleaseEvent(event);
}
