/*
 * Turns a yes/no filter text into two exclusive radio buttons and back. A click on a button goes
 * through Choose, which takes back the show-all mark and applies the filter; ticking show-all goes
 * the other way, setting an empty filter text before it applies.
 */
#include "BooleanEditLinkUnit.h"

#include "FilterValueUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

TBooleanEditLink::TBooleanEditLink(QObject *parent) : TGridEditLink(QSize(180, 95), parent) {}

void TBooleanEditLink::BuildControls()
{
    auto *box = new QGroupBox(Panel);
    box->setGeometry(10, 45, 125, 38);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 2);
    YesBtn = new QRadioButton(QStringLiteral("Tak"), box);
    NoBtn = new QRadioButton(QStringLiteral("Nie"), box);
    for (QRadioButton *button : {YesBtn, NoBtn}) {
        button->setFont(InputFont());
        layout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, button] { Choose(button); });
    }
    m_group = new QButtonGroup(this);
    m_group->addButton(YesBtn);
    m_group->addButton(NoBtn);
}

QString TBooleanEditLink::GetEditorValue() const
{
    if (YesBtn->isChecked())
        return BooleanFilterValue(true);
    if (NoBtn->isChecked())
        return BooleanFilterValue(false);
    return {};
}

void TBooleanEditLink::SetEditorValue(const QString &value)
{
    // The former value is put back at the end instead of false, so a call made while the flag is
    // already held does not end the outer guard early.
    const bool updating = Updating;
    Updating = true;
    const TFilterValue filter = ParseFilterValue(value, edCustom);
    // A radio group can only lose its choice with exclusivity off.
    m_group->setExclusive(false);
    YesBtn->setChecked(filter.Kind == TFilterKind::Boolean && filter.Flag);
    NoBtn->setChecked(filter.Kind == TFilterKind::Boolean && !filter.Flag);
    m_group->setExclusive(true);
    SetShowAll(filter.Kind != TFilterKind::Boolean);
    Updating = updating;
}

void TBooleanEditLink::Choose(QRadioButton *button)
{
    if (Updating)
        return;
    button->setChecked(true);
    SetShowAll(false);
    Apply();
}

void TBooleanEditLink::ShowAllClicked(bool checked)
{
    // Unticking alone does not say yes or no, so the filter stays as it is until one of the
    // buttons is clicked.
    if (!checked)
        return;
    SetEditorValue({});
    Apply();
}
