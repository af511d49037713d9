#include "MainUnit.h"

#include "AppErrors.h"
#include "ApplicationSettingsUnit.h"
#include "DialogMessageUnit.h"
#include "FramesUtils.h"
#include "IniFile.h"
#include "MainServicesUnit.h"
#include "MenuUtils.h"
#include "NavigationUnit.h"
#include "ProgramUtils.h"
#include "TopMenuUnit.h"
#include "WarningDialogUnit.h"
#include "WelcomeUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kNoDataFolderMessage = QStringLiteral(
    "Nie znaleziono katalogu z danymi.<br>Jeśli instalowałeś program jako inny użytkownik z uprawnieniami<br>"
    "administratora, odinstaluj program i zainstaluj ponownie z opcją<br>\"Dla wszystkich użytkowników\"");
const QString kProductName = QStringLiteral("Veltrano - Tavorin odpadów");
const QString kOptionsSection = QStringLiteral("Options");

constexpr int kLeftBoxWidth = 180;
constexpr int kFooterHeight = 36;

// Until a theme is applied: the current top and left buttons stand out.
const QString kMenuStyle =
    QStringLiteral("QPushButton[checkedLook=\"true\"] { background-color: #0468c8; color: white; }"
                   "TBaseMenuFrame QPushButton { font-size: 8pt; padding: 2px; }");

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

} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    StartLogFile();
    BuildWindow();

    m_factory = std::make_unique<TFrameFactory>(m_mainScrollBox->widget());
    m_factory->SetCreator(0, [this] {
        auto *welcome = new TWelcomeFrame;
        welcome->StartMessage = [this] { return m_startMessage; };
        return welcome;
    });
    m_menus = std::make_unique<TLeftMenuRegistry>(m_leftScrollBox->widget());
    m_menus->Context = [this] { return MenuContext(); };
    m_menus->PanelRequest = [this](int number) { SwitchMainPanel(number); };
    m_menus->NoticeRequest = [this](const QString &text, const QString &key, int number) {
        ShowNoticeOnce(text, key, number);
    };
    m_menus->AfterBuild = [this] { UpdateLeftMenuAccess(); };
    m_navigator = new TPanelNavigator(*m_factory, m_mainScrollBox, this);
    m_navigator->MenuButtonOf = [this](int number) -> QWidget * { return m_menus->MenuButtonOfPanel(number); };

    Settings().Initialize();
    resize(Settings().Width, Settings().Height);
    m_versionLabel->setText(QStringLiteral("Ver. ") + FormatFileVersion({}, QStringLiteral("%d.%d.%d.%d")));
    m_topMenu->OptionsButton()->setEnabled(Settings().HasDataFolder());

    HandServicesDown();
    setWindowTitle(kProductName);
    RefreshTopMenu();

    // The database comes with the start-up; until it is usable the welcome
    // panel says why.
    m_databaseUnusable = true;
    if (!Settings().HasDataFolder())
        m_startMessage = kNoDataFolderMessage;

    m_currentSection = 0;
    m_topMenu->ShowSectionChecked(0);
    m_menus->ShowMenuSection(0);
    OpenMainPanel(0);
    UpdateLeftMenuAccess();
}

TMainForm::~TMainForm()
{
    ResetMainServices();
    Settings().DatabaseReady = nullptr;
}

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
    column->addWidget(m_topMenu);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_leftScrollBox = NewScrollBox(QStringLiteral("LeftScrollBox"), central);
    m_leftScrollBox->setFixedWidth(kLeftBoxWidth);
    m_leftScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->addWidget(m_leftScrollBox);
    m_mainScrollBox = NewScrollBox(QStringLiteral("MainScrollBox"), central);
    body->addWidget(m_mainScrollBox, 1);
    column->addLayout(body, 1);

    auto *footer = new QFrame(central);
    footer->setObjectName(QStringLiteral("FooterPanel"));
    footer->setFixedHeight(kFooterHeight);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(10, 0, 10, 0);
    footerRow->setSpacing(10);
    m_productLabel = new QLabel(kProductName, footer);
    m_productLabel->setObjectName(QStringLiteral("ProductLabel"));
    m_versionLabel = new QLabel(footer);
    m_versionLabel->setObjectName(QStringLiteral("VersionLabel"));
    footerRow->addWidget(m_productLabel);
    footerRow->addWidget(m_versionLabel);
    footerRow->addStretch(1);
    column->addWidget(footer);
    setCentralWidget(central);
}

void TMainForm::HandServicesDown()
{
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
    services.UpdateLeftMenuAccess = [this] { UpdateLeftMenuAccess(); };
    services.RefreshTopMenu = [this] { RefreshTopMenu(); };
    services.SetDatabaseUnusable = [this](bool value) { SetDatabaseUnusable(value); };
    services.ShowInfo = [this](const QString &text) { ShowInfo(text); };
    services.AskYesNo = [this](const QString &text) { return AskYesNo(text); };
    services.ShowToast = [this](const QString &text) { ShowToast(text); };
    services.ShowNoticeOnce = [this](const QString &text, const QString &key, int number) {
        ShowNoticeOnce(text, key, number);
    };
    Settings().DatabaseReady = [this] { return DatabaseReady(); };
}

void TMainForm::SetMenuContextSource(std::function<TMenuContext()> source)
{
    m_menuContextSource = std::move(source);
}

TMenuContext TMainForm::MenuContext() const
{
    if (m_menuContextSource)
        return m_menuContextSource();
    TMenuContext context;
    context.databaseUnusable = m_databaseUnusable;
    context.databaseReady = DatabaseReady();
    context.weightKind = Settings().WeightKind;
    return context;
}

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

void TMainForm::ConfirmLeaveEditor(TBaseFrame *editor)
{
    m_navigator->ConfirmLeaveEditor(editor, LeaveActionClose);
}

bool TMainForm::IsMainPanelAlone(int number) const
{
    return m_navigator->IsMainPanelAlone(number);
}

void TMainForm::TopMenuClick(int section)
{
    m_topMenu->ShowSectionChecked(section);
    m_menus->HideMenuSection(m_currentSection);
    m_menus->ShowMenuSection(section);
    m_currentSection = section;
}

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

void TMainForm::UpdateLeftMenuAccess()
{
    m_menus->UpdateAccess(MenuContext());
}

void TMainForm::ShowInfo(const QString &text)
{
    RunMessageDialog(DialogKindOk, text, m_navigator->TopFrameCentre());
}

int TMainForm::AskYesNo(const QString &text)
{
    return RunMessageDialog(DialogKindYesNo, text, m_navigator->TopFrameCentre());
}

void TMainForm::ShowToast(const QString &text)
{
    auto *toast = new QLabel(text, this, Qt::ToolTip | Qt::FramelessWindowHint);
    toast->setObjectName(QStringLiteral("ToastLabel"));
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setAlignment(Qt::AlignCenter);
    QFont font = toast->font();
    AdjustFontToDpi(font);
    toast->setFont(font);
    toast->resize(toast->fontMetrics().horizontalAdvance(text) + 30, toast->sizeHint().height() + 10);
    const QRect window = frameGeometry();
    toast->move(window.left() + window.width() / 2 - 80, window.top() + window.height() / 2 - 20);
    toast->show();
    QTimer::singleShot(3000, toast, &QWidget::close);
}

void TMainForm::ShowNoticeOnce(const QString &text, const QString &key, int number)
{
    const bool hidden =
        Settings().HasDataFolder() && TIniFile(Settings().SettingsFileName()).ReadBool(kOptionsSection, key, false);
    if (hidden) {
        SwitchMainPanel(number);
        return;
    }
    const auto showNotice = [this, text, key, number] {
        m_navigator->ShowMainFrame(0);
        auto *warning = dynamic_cast<TWarningDialogFrame *>(m_factory->ChildFrame(108));
        if (!warning)
            return;
        warning->MessageKey = key;
        warning->TargetPanel = number;
        warning->OnHideMessage = [this](const QString &hiddenKey) { StoreNoticeHidden(hiddenKey); };
        warning->SetWarningText(text);
        m_navigator->OpenChildFrame(108);
        warning->ResetFrame();
    };
    // Showing the notice leaves the current panels: unsaved changes are asked for first.
    TBaseFrame *top = m_navigator->TopFrame();
    if (top && top->IsModified()) {
        if (AsBeanEditor(top))
            m_navigator->ConfirmLeaveEditor(top, 0, showNotice);
        return;
    }
    showNotice();
}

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

bool TMainForm::DatabaseReady() const
{
    return !m_databaseUnusable && MainServices().DBIsConnected();
}

void TMainForm::SetDatabaseUnusable(bool value)
{
    m_databaseUnusable = value;
}

QString TMainForm::WelcomeText() const
{
    auto *welcome = dynamic_cast<TWelcomeFrame *>(m_factory->MainFrame(0, false));
    return welcome ? welcome->WarningLabel->text() : QString();
}

void TMainForm::keyReleaseEvent(QKeyEvent *event)
{
    // Page Up and Page Down page through the records of the list that opened
    // the editor, asking first when the editor holds unsaved changes.
    TBaseFrame *top = m_navigator->TopFrame();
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
