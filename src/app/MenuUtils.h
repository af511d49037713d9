#pragma once

#include "BaseMenuUnit.h"
#include "FramesUtils.h"
#include "LeftMenuTable.h"

#include <QPointer>
#include <array>

class QPushButton;
class TLeftMenuRegistry;

// A left menu built from its section of the menu table.
class TLeftMenuFrame : public TBaseMenuFrame
{
    Q_OBJECT

public:
    TLeftMenuFrame(const TMenuSection &section, TLeftMenuRegistry &registry, QWidget *parent = nullptr);

    void DefineButtonGroups() override;
    void ApplyButtonVisibility() override;
    void AssignButtonPanels() override;

    // The button's action: its notice, or its panel.
    void ButtonClick(int index);

    const TMenuSection &Section;

private:
    TLeftMenuRegistry &m_registry;
};

// The left menus of the 15 sections, built on first show and kept, and the
// button that stands for each panel.
class TLeftMenuRegistry
{
public:
    // InitLeftMenuRegistry: the menus are placed on the host.
    explicit TLeftMenuRegistry(QWidget *host);

    // The working context the menus follow.
    std::function<TMenuContext()> Context;
    // Where a button sends its panel number (the main window's switch).
    std::function<void(int)> PanelRequest;
    // Shows a notice before a panel (the main window's notice service).
    std::function<void(const QString &text, const QString &key, int panel)> NoticeRequest;
    // Runs after a menu was built (the main window updates the access).
    std::function<void()> AfterBuild;

    void ShowMenuSection(int section);
    void HideMenuSection(int section);
    // The built menu of a section, nullptr before its first show.
    TLeftMenuFrame *Menu(int section) const;

    void RequestPanel(int number);
    void RegisterMenuButton(int number, QPushButton *button);
    QPushButton *MenuButtonOfPanel(int number) const;

    void DisableAllMenuButtons();
    void EnableAllMenuButtons();
    void EnableConnectionButtons();
    void EnableCompanyButtons();
    void EnableDepartmentButtons();
    // Which buttons may be used in the context.
    void UpdateAccess(const TMenuContext &context);
    // Every built menu: visibility again and a new layout.
    void RefreshVisibility();

    const QList<QPushButton *> &AllButtons() const { return m_allButtons; }
    TMenuContext CurrentContext() const;

private:
    void BuildMenuSection(int section);
    void EnableGroup(QList<QPushButton *> TBaseMenuFrame::*group);

    QPointer<QWidget> m_host;
    std::array<QPointer<TLeftMenuFrame>, MenuSectionCount> m_menus;
    std::array<QPointer<QPushButton>, FrameNumberCount> m_panelButtons;
    QList<QPushButton *> m_allButtons;
};
