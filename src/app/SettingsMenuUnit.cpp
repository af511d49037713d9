/*
 * The settings dialog: it decides which pages the current user sees, reloads them before showing
 * and writes them back on "OK". The constructor adds the tabs without building their frames;
 * PrepareShow must run before each showing, as it sets the visibility, marks existing frames for
 * reloading and shows the selected one. SaveSettingsBtnClick then collects the controls of the
 * pages that are both built and visible. SettingsFrames supplies the creators by which frame
 * numbers become frames.
 */
#include "SettingsMenuUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeanEditUnit.h"
#include "BeansDictionaries.h"
#include "CustomReportUnit.h"
#include "DBSettingsUnit.h"
#include "FrameNumbers.h"
#include "FramesUtils.h"
#include "InvoiceSettingsUnit.h"
#include "MainServicesUnit.h"
#include "SettingsPagesUnit.h"
#include "TemplateSettingsUnit.h"
#include "UserSessionUnit.h"
#include "UserUnit.h"
#include "WeightSettingsUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TSettingsForm::TSettingsForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Ustawienia"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(794, 520);
    auto *column = new QVBoxLayout(this);
    SettingsPager = new QTabWidget(this);
    SettingsPager->setObjectName(QStringLiteral("SettingsPager"));
    // Every page caption fits on the dialog's width.
    SettingsPager->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 6px; }"));
    column->addWidget(SettingsPager, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SaveSettingsBtn = new QPushButton(QStringLiteral("OK"), this);
    SaveSettingsBtn->setObjectName(QStringLiteral("SaveSettingsBtn"));
    CancelSettingsBtn = new QPushButton(QStringLiteral("Anuluj"), this);
    CancelSettingsBtn->setObjectName(QStringLiteral("CancelSettingsBtn"));
    buttons->addWidget(SaveSettingsBtn);
    buttons->addWidget(CancelSettingsBtn);
    column->addLayout(buttons);

    // The factory comes first because the pager keeps a reference to it.
    m_factory = std::make_unique<TFrameFactory>(this);
    m_pages = std::make_unique<TSettingsPager>(SettingsPager, *m_factory);
    // The order of these calls is the order of the tabs. The two pages captioned "Ustawienia wagi"
    // are never visible together after PrepareShow, which picks at most one by WeightKind.
    m_pages->AddPage(fnEvidenceMenuFrame, QStringLiteral("Ewidencja"));
    m_pages->AddPage(fnFunctionFrame, QStringLiteral("Funkcje programu"));
    m_pages->AddPage(fnDBSettingsFrame, QStringLiteral("Baza danych"));
    m_pages->AddPage(fnUserFrame, QStringLiteral("Użytkownicy"));
    m_pages->AddPage(fnPermissionFrame, QStringLiteral("Uprawnienia"));
    m_pages->AddPage(fnUserPasswordFrame, QStringLiteral("Użytkownik"));
    m_pages->AddPage(fnBdoSettingsFrame, QStringLiteral("BDO"));
    m_pages->AddPage(fnWeightSettingsJonkarFrame, QStringLiteral("Ustawienia wagi"));
    m_pages->AddPage(fnWeightSettingsGSFrame, QStringLiteral("Ustawienia wagi"));
    m_pages->AddPage(fnCustomReportFrame, QStringLiteral("Raporty indywidualne"));

    // While the dialog is hidden a tab change builds nothing: the Select below and the visibility
    // changes of PrepareShow pass without effect, and PrepareShow calls ShowSelected itself at its
    // end.
    connect(SettingsPager, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            m_pages->ShowSelected();
    });
    connect(SaveSettingsBtn, &QPushButton::clicked, this,
            [this] { RunButtonHandler([this] { SaveSettingsBtnClick(); }); });
    connect(CancelSettingsBtn, &QPushButton::clicked, this, [this] { CancelSettingsBtnClick(); });
    // Without a user the database page is the start, the one page PrepareShow shows to nobody
    // logged in.
    m_pages->Select(CurrentUser() ? fnEvidenceMenuFrame : fnDBSettingsFrame);
}

TSettingsForm::~TSettingsForm() = default;

// Builds the frame if needed, even when its tab is hidden. The result is nullptr for a number
// without a tab here or without a registered creator.
TBaseFrame *TSettingsForm::Page(int kind)
{
    return m_pages->Frame(kind, true);
}

void TSettingsForm::PrepareShow()
{
    // Stays false unless SaveSettingsBtnClick gets through all its pages, so cancelling leaves it
    // false.
    m_saved = false;
    const TUserPtr &user = CurrentUser();
    const bool userCurrent = user != nullptr;
    const bool admin = user && user->admin;
    const bool usable = MainServices().DatabaseReady();
    const quint8 weightKind = Settings().WeightKind;
    m_pages->SetPageVisible(fnEvidenceMenuFrame, userCurrent);
    m_pages->SetPageVisible(fnFunctionFrame, admin);
    // Shown unconditionally, so there is at least one page to fall back on below.
    m_pages->SetPageVisible(fnDBSettingsFrame, true);
    m_pages->SetPageVisible(fnUserFrame, usable && admin);
    m_pages->SetPageVisible(fnPermissionFrame, usable && admin);
    m_pages->SetPageVisible(fnUserPasswordFrame, userCurrent);
    m_pages->SetPageVisible(fnBdoSettingsFrame, userCurrent);
    // Without a ready database this tab stays in sight but cannot be chosen, unlike the user and
    // permission pages, which disappear.
    m_pages->SetPageEnabled(fnBdoSettingsFrame, usable);
    // WeightKind 1 shows this page, 3 the next one, any other value neither.
    m_pages->SetPageVisible(fnWeightSettingsJonkarFrame, userCurrent && weightKind == 1);
    m_pages->SetPageVisible(fnWeightSettingsGSFrame, userCurrent && weightKind == 3);
    m_pages->SetPageVisible(fnCustomReportFrame, userCurrent);

    // Reloaded from the settings at every showing.
    for (int kind : {fnEvidenceMenuFrame, fnFunctionFrame, fnDBSettingsFrame, fnUserFrame, fnWeightSettingsJonkarFrame,
                     fnWeightSettingsGSFrame})
        if (TSettingsBaseFrame *frame = m_pages->SettingsFrame(kind)) {
            // Only frames built earlier get here; the others load on their first visit. A page
            // hidden now keeps the flag for its next ResetFrame.
            frame->ReloadPending = true;
            if (m_pages->PageVisible(kind))
                frame->ResetFrame();
        }
    // The page chosen last time may be hidden for the present user. After a logout, for example,
    // the first two candidates fail and the database page is taken. A pager with no current tab
    // gives kind -1, which also counts as not visible.
    if (!m_pages->PageVisible(m_pages->SelectedKind())) {
        for (int kind : {int(fnEvidenceMenuFrame), int(fnFunctionFrame), int(fnDBSettingsFrame)})
            if (m_pages->PageVisible(kind)) {
                m_pages->Select(kind);
                break;
            }
    }
    m_pages->ShowSelected();
}

void TSettingsForm::SaveSettingsBtnClick()
{
    // An edit in progress is committed by leaving it.
    SaveSettingsBtn->setFocus();
    // A page never opened has no controls to read, so its settings stay untouched; a hidden one is
    // passed over too. If a page throws, the later pages are not saved, m_saved stays false and
    // accept() is not reached.
    for (int kind : {fnDBSettingsFrame, fnEvidenceMenuFrame, fnWeightSettingsJonkarFrame, fnWeightSettingsGSFrame,
                     fnFunctionFrame})
        if (TSettingsBaseFrame *frame = m_pages->SettingsFrame(kind))
            if (m_pages->PageVisible(kind))
                frame->SaveToSettings();
    m_saved = true;
    accept();
}

// Nothing is written. What was typed stays in the controls until the next PrepareShow marks the
// frames for reloading.
void TSettingsForm::CancelSettingsBtnClick()
{
    reject();
}

// Each creator returns a new frame without a parent; TSettingsPager::Frame gives it one. The last
// seven numbers have no tab in this dialog. The opposite holds for fnBdoSettingsFrame: it has a
// tab but no creator in this list, so its page stays empty unless a creator is registered
// elsewhere.
QList<std::pair<int, std::function<TBaseFrame *()>>> SettingsFrames()
{
    return {
        {fnDBSettingsFrame, [] { return new TDBSettingsFrame; }},
        {fnFunctionFrame, [] { return new TFunctionFrame; }},
        {fnEvidenceMenuFrame, [] { return new TEvidenceMenuFrame; }},
        {fnWeightSettingsJonkarFrame, [] { return new TWeightSettingsJonkarFrame; }},
        {fnWeightSettingsGSFrame, [] { return new TWeightSettingsGSFrame; }},
        {fnCustomReportFrame, [] { return new TCustomReportFrame; }},
        {fnUserFrame, [] { return new TUserFrame; }},
        {fnUserPasswordFrame, [] { return new TUserPasswordFrame; }},
        {fnPermissionFrame, [] { return new TPermissionFrame; }},
        {fnEvidenceFrame, [] { return new TEvidenceFrame; }},
        {fnReportsFrame, [] { return new TReportsFrame; }},
        {fnAlertsSettingsFrame, [] { return new TAlertsSettingsFrame; }},
        {fnTemplateSettingsFrame, [] { return new TTemplateSettingsFrame; }},
        {fnInvoiceSettingsFrame, [] { return new TInvoiceSettingsFrame; }},
        {fnKpoSettingsFrame, [] { return new TKpoSettingsFrame; }},
        {fnKeoSettingsFrame, [] { return new TKeoSettingsFrame; }},
    };
}
