/*
 * Builds left menus from the section table on first show and routes their clicks. A click looks up
 * its table entry by index and, using the context of that moment, ends in either a notice or a
 * call to open a panel. Visibility and enabling are separate: the table entries decide which
 * buttons are hidden, while UpdateAccess decides which can be used. Both reach built menus only,
 * so AfterBuild is the hook for bringing a new menu up to date.
 */
#include "MenuUtils.h"

#include <QPushButton>

TLeftMenuFrame::TLeftMenuFrame(const TMenuSection &section, TLeftMenuRegistry &registry, QWidget *parent)
    : TBaseMenuFrame(parent), Section(section), m_registry(registry)
{
    setObjectName(section.menuClass);
    // Buttons[i] and Section.buttons[i] are paired by index throughout the class, so one button is
    // added per entry, in table order.
    for (int i = 0; i < section.buttons.size(); ++i) {
        QPushButton *button = AddMenuButton(section.buttons[i].caption);
        connect(button, &QPushButton::clicked, this, [this, i] { ButtonClick(i); });
    }
    OnRequestPanel = [this](int number) { m_registry.RequestPanel(number); };
}

void TLeftMenuFrame::DefineButtonGroups()
{
    TBaseMenuFrame::DefineButtonGroups();
    for (int i = 0; i < Buttons.size(); ++i) {
        switch (Section.buttons[i].group) {
        case TMenuGroup::Connection:
            ConnectionGroup << Buttons[i];
            break;
        case TMenuGroup::Company:
            CompanyGroup << Buttons[i];
            break;
        case TMenuGroup::Department:
            DepartmentGroup << Buttons[i];
            break;
        case TMenuGroup::None:
            break;
        }
    }
}

void TLeftMenuFrame::ApplyButtonVisibility()
{
    const TMenuContext context = m_registry.CurrentContext();
    for (int i = 0; i < Buttons.size(); ++i)
        Buttons[i]->setHidden(!Section.buttons[i].IsVisible(context));
}

void TLeftMenuFrame::AssignButtonPanels()
{
    for (int i = 0; i < Buttons.size(); ++i)
        for (int number : Section.buttons[i].assigned)
            m_registry.RegisterMenuButton(number, Buttons[i]);
}

void TLeftMenuFrame::ButtonClick(int index)
{
    const TMenuButtonEntry &entry = Section.buttons[index];
    const TMenuContext context = m_registry.CurrentContext();
    const int panel = entry.panel(context);
    // The notice receives the panel number and the click ends here, so the fee rates kind stays
    // unchanged.
    if (entry.ShowsNotice(context)) {
        if (m_registry.NoticeRequest)
            m_registry.NoticeRequest(entry.noticeText, entry.noticeKey, panel);
        return;
    }
    // A negative kind leaves the current one alone; any other is set before the panel is opened.
    if (entry.feeRatesKind >= 0)
        SetFeeRatesKind(entry.feeRatesKind);
    OpenPanel(panel);
}

TLeftMenuRegistry::TLeftMenuRegistry(QWidget *host) : m_host(host) {}

TMenuContext TLeftMenuRegistry::CurrentContext() const
{
    return Context ? Context() : TMenuContext();
}

void TLeftMenuRegistry::ShowMenuSection(int section)
{
    if (section < 0 || section >= MenuSectionCount)
        return;
    if (!m_menus[section]) {
        // The menu is already stored when AfterBuild runs, so an UpdateAccess made there reaches
        // its buttons.
        BuildMenuSection(section);
        if (AfterBuild)
            AfterBuild();
    }
    m_menus[section]->show();
    if (m_host)
        m_host->setMinimumHeight(m_menus[section]->height());
}

void TLeftMenuRegistry::HideMenuSection(int section)
{
    if (section >= 0 && section < MenuSectionCount && m_menus[section])
        m_menus[section]->hide();
}

TLeftMenuFrame *TLeftMenuRegistry::Menu(int section) const
{
    if (section < 0 || section >= MenuSectionCount)
        return nullptr;
    return m_menus[section];
}

void TLeftMenuRegistry::BuildMenuSection(int section)
{
    auto *menu = new TLeftMenuFrame(MenuSections()[section], *this, m_host);
    menu->hide();
    m_menus[section] = menu;
    for (QPushButton *button : menu->Buttons)
        m_allButtons << button;
    menu->DefineButtonGroups();
    menu->AssignButtonPanels();
    // Hiding comes before the layout, the order RefreshVisibility also keeps.
    menu->ApplyButtonVisibility();
    menu->LayoutMenuButtons();
    menu->move(0, 0);
}

void TLeftMenuRegistry::RequestPanel(int number)
{
    if (PanelRequest)
        PanelRequest(number);
}

void TLeftMenuRegistry::RegisterMenuButton(int number, QPushButton *button)
{
    // Numbers out of range are dropped, and when two buttons name the same panel the later one
    // wins.
    if (number >= 0 && number < FrameNumberCount)
        m_panelButtons[number] = button;
}

QPushButton *TLeftMenuRegistry::MenuButtonOfPanel(int number) const
{
    if (number < 0 || number >= FrameNumberCount)
        return nullptr;
    return m_panelButtons[number];
}

void TLeftMenuRegistry::DisableAllMenuButtons()
{
    for (QPushButton *button : m_allButtons)
        button->setEnabled(false);
}

void TLeftMenuRegistry::EnableAllMenuButtons()
{
    for (QPushButton *button : m_allButtons)
        button->setEnabled(true);
}

void TLeftMenuRegistry::EnableConnectionButtons()
{
    EnableGroup(&TBaseMenuFrame::ConnectionGroup);
}

void TLeftMenuRegistry::EnableCompanyButtons()
{
    EnableGroup(&TBaseMenuFrame::CompanyGroup);
}

void TLeftMenuRegistry::EnableDepartmentButtons()
{
    EnableGroup(&TBaseMenuFrame::DepartmentGroup);
}

// The member pointer picks one of the three group lists; menus not yet built are null and skipped.
void TLeftMenuRegistry::EnableGroup(QList<QPushButton *> TBaseMenuFrame::*group)
{
    for (const auto &menu : m_menus)
        if (menu)
            for (QPushButton *button : (*menu).*group)
                button->setEnabled(true);
}

void TLeftMenuRegistry::UpdateAccess(const TMenuContext &context)
{
    if (context.databaseUnusable) {
        DisableAllMenuButtons();
        return;
    }
    // A current department enables every button, including those of group None, which no group
    // call reaches.
    if (context.departmentCurrent) {
        EnableAllMenuButtons();
        return;
    }
    // Everything is disabled first, so rights lost since the last call disappear. With
    // loginSatisfied and companyCurrent set but companyHasDepartments not, the Connection and
    // Company groups become usable while Department and None buttons stay off.
    DisableAllMenuButtons();
    if (context.loginSatisfied)
        EnableConnectionButtons();
    if (context.companyCurrent)
        EnableCompanyButtons();
    if (context.companyHasDepartments)
        EnableDepartmentButtons();
}

void TLeftMenuRegistry::RefreshVisibility()
{
    for (const auto &menu : m_menus) {
        if (!menu)
            continue;
        menu->ApplyButtonVisibility();
        menu->LayoutMenuButtons();
    }
}
