/*
 * Arranges the section buttons of the top menu in two rows and puts the options button and an
 * optional context panel to their right. LayOutTopMenu works out positions from sizes alone;
 * LayOutButtons applies them to the widgets and fixes the panel's height from the lowest one. The
 * constructor, RefreshButtons and SetContextPanel each end in LayOutButtons, because hidden
 * buttons and sizes decide where the row breaks.
 */
#include "TopMenuUnit.h"

#include "BaseMenuUnit.h"
#include "LeftMenuTable.h"

#include <QPushButton>

namespace {

constexpr int kButtonHeight = 30;
constexpr int kButtonPadding = 24;
constexpr int kWarehouseSection = 6;

} // namespace

// Half of the total width is the first row's budget, and the button that uses it up still belongs
// to that row. Three buttons of 100 by 30 give a budget of 150 and land at (4, 3), (107, 3) and
// (4, 36), with rowEnd 207. An empty list leaves rowEnd at -1.
TTopMenuLayout LayOutTopMenu(const QList<QSize> &visibleButtonSizes)
{
    TTopMenuLayout layout;
    int total = 0;
    for (const QSize &size : visibleButtonSizes)
        total += size.width();
    int budget = qRound(total / 2.0);
    int x = 4;
    int y = 3;
    for (const QSize &size : visibleButtonSizes) {
        layout.positions << QPoint(x, y);
        budget -= size.width();
        if (budget <= 0) {
            if (layout.rowEnd < 0)
                layout.rowEnd = x + size.width();
            budget = 1000;
            x = 4;
            y = size.height() + 6;
        } else {
            x += size.width() + 3;
        }
    }
    return layout;
}

TTopMenuPanel::TTopMenuPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TopMenuPanel"));
    for (int section : TopMenuOrder()) {
        const TMenuSection &entry = MenuSections()[section];
        auto *button = new QPushButton(entry.caption, this);
        button->setObjectName(entry.topButtonName);
        button->resize(button->fontMetrics().horizontalAdvance(entry.caption) + kButtonPadding, kButtonHeight);
        connect(button, &QPushButton::clicked, this, [this, section] { Q_EMIT SectionClicked(section); });
        m_sectionButtons[section] = button;
    }
    m_optionsButton = new QPushButton(QStringLiteral("Opcje"), this);
    m_optionsButton->setObjectName(QStringLiteral("OptionsButton"));
    m_optionsButton->resize(80, kButtonHeight);
    LayOutButtons();
}

void TTopMenuPanel::RefreshButtons(quint8 weightKind)
{
    m_sectionButtons[kWarehouseSection]->setHidden(weightKind == 0);
    LayOutButtons();
}

void TTopMenuPanel::ShowSectionChecked(int section)
{
    for (int i = 0; i < int(m_sectionButtons.size()); ++i)
        ShowButtonChecked(m_sectionButtons[i], i == section);
}

void TTopMenuPanel::SetContextPanel(QWidget *panel)
{
    m_contextPanel = panel;
    panel->setParent(this);
    // setParent hides a widget, so it must be shown again here.
    panel->show();
    LayOutButtons();
}

void TTopMenuPanel::LayOutButtons()
{
    QList<QPushButton *> visible;
    QList<QSize> sizes;
    for (int section : TopMenuOrder()) {
        QPushButton *button = m_sectionButtons[section];
        // Not isVisible: until the window is shown that is false for every button, and the
        // constructor's layout would come out empty.
        if (!button->isHidden()) {
            visible << button;
            sizes << button->size();
        }
    }
    const TTopMenuLayout layout = LayOutTopMenu(sizes);
    int bottom = 0;
    for (int i = 0; i < visible.size(); ++i) {
        visible[i]->move(layout.positions[i]);
        // QRect::bottom() is top + height - 1, hence the + 1.
        bottom = std::max(bottom, visible[i]->geometry().bottom() + 1);
    }
    m_optionsButton->move(layout.rowEnd < 0 ? 25 : layout.rowEnd + 25, 3);
    bottom = std::max(bottom, m_optionsButton->geometry().bottom() + 1);
    if (m_contextPanel) {
        m_contextPanel->adjustSize();
        m_contextPanel->move(m_optionsButton->geometry().right() + 1 + 25, 3);
        bottom = std::max(bottom, m_contextPanel->geometry().bottom() + 1);
    }
    setFixedHeight(bottom + 3);
}
