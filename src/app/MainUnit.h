#pragma once

#include "LeftMenuTable.h"

#include <QMainWindow>
#include <memory>

class QLabel;
class QScrollArea;
class TBaseFrame;
class TFrameFactory;
class TLeftMenuRegistry;
class TPanelNavigator;
class TTopMenuPanel;

// The main window: top menu, left menus, the panel stack in the main scroll
// box and the footer. Its creation runs the program's start-up.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The working context the menus follow; the start-up sets its own
    // source, the default knows only the database state and the weighbridge.
    void SetMenuContextSource(std::function<TMenuContext()> source);
    TMenuContext MenuContext() const;

    void SwitchMainPanel(int number);
    void OpenMainPanel(int number);
    void CloseAllChildFrames();
    void ConfirmLeaveEditor(TBaseFrame *editor);
    bool IsMainPanelAlone(int number) const;

    void TopMenuClick(int section);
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
    void SetDatabaseUnusable(bool value);

    // The start-up's warning shown on the welcome panel.
    QString StartMessage() const { return m_startMessage; }
    QString WelcomeText() const;

    TFrameFactory &Frames() { return *m_factory; }
    TPanelNavigator &Navigator() { return *m_navigator; }
    TLeftMenuRegistry &Menus() { return *m_menus; }
    TTopMenuPanel *TopMenu() const { return m_topMenu; }
    QScrollArea *MainScrollBox() const { return m_mainScrollBox; }

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void BuildWindow();
    void HandServicesDown();
    void StoreNoticeHidden(const QString &key);

    std::unique_ptr<TFrameFactory> m_factory;
    std::unique_ptr<TLeftMenuRegistry> m_menus;
    TPanelNavigator *m_navigator = nullptr;
    TTopMenuPanel *m_topMenu = nullptr;
    QScrollArea *m_leftScrollBox = nullptr;
    QScrollArea *m_mainScrollBox = nullptr;
    QLabel *m_productLabel = nullptr;
    QLabel *m_versionLabel = nullptr;

    std::function<TMenuContext()> m_menuContextSource;
    int m_currentSection = 0;
    bool m_databaseUnusable = true;
    QString m_startMessage;
};
