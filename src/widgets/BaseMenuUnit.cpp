/*
 * Keeps the buttons of a left-hand menu in a column and passes a request for a panel on to whoever
 * set OnRequestPanel. Buttons get their tag from their position in the list, and LayoutMenuButtons
 * places the ones that are not hidden, so it has to run again after visibility changes. The fee
 * rates kind is one value shared by the whole program.
 */
#include "BaseMenuUnit.h"

#include "BaseFrameUnit.h"

#include <QPushButton>
#include <QStyle>

namespace {

constexpr int kButtonLeft = 10;
constexpr int kButtonWidth = 160;
constexpr int kButtonHeight = 35;
constexpr int kFirstTop = 12;
constexpr int kButtonStep = 49;

int g_feeRatesKind = 0;

} // namespace

TBaseMenuFrame::TBaseMenuFrame(QWidget *parent) : QWidget(parent) {}

QPushButton *TBaseMenuFrame::AddMenuButton(const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    SetTag(button, int(Buttons.size()));
    Buttons << button;
    return button;
}

void TBaseMenuFrame::DefineButtonGroups()
{
    ConnectionGroup.clear();
    CompanyGroup.clear();
    DepartmentGroup.clear();
}

void TBaseMenuFrame::OpenPanel(int number)
{
    if (OnRequestPanel)
        OnRequestPanel(number);
}

// Hidden buttons leave no gap: if the second of three is hidden, the third moves from top 110 to
// 61, and the menu becomes 12 + 49 * 2 = 110 high.
void TBaseMenuFrame::LayoutMenuButtons()
{
    int shown = 0;
    for (QPushButton *button : Buttons) {
        if (button->isHidden())
            continue;
        button->setGeometry(kButtonLeft, kFirstTop + kButtonStep * shown, kButtonWidth, kButtonHeight);
        ++shown;
    }
    resize(171, kFirstTop + kButtonStep * shown);
}

// Qt does not re-evaluate property selectors in a style sheet when a property changes, hence the
// unpolish and polish. An unchanged state returns early and saves that work.
void ShowButtonChecked(QWidget *button, bool checked)
{
    if (!button || IsButtonShownChecked(button) == checked)
        return;
    button->setProperty("checkedLook", checked);
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

bool IsButtonShownChecked(const QWidget *button)
{
    return button && button->property("checkedLook").toBool();
}

int FeeRatesKind()
{
    return g_feeRatesKind;
}

void SetFeeRatesKind(int kind)
{
    g_feeRatesKind = kind;
}
