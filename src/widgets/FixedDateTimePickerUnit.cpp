/*
 * Lays a check box over the left end of a date edit and lets it enable or disable the typed date.
 * The box exists from the start, checked but hidden, and counts only once SetShowCheckbox has
 * shown it. Showing, hiding and resizing all place the box again.
 */
#include "FixedDateTimePickerUnit.h"

#include <QCheckBox>
#include <QLineEdit>

TFixedDateTimePicker::TFixedDateTimePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    CheckBox = new QCheckBox(this);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));
    CheckBox->setChecked(true);
    CheckBox->hide();
    // Connected after the first setChecked, so construction emits no CheckedChanged; setting the
    // state the box already has emits none either.
    connect(CheckBox, &QCheckBox::toggled, this, [this](bool checked) {
        lineEdit()->setEnabled(checked);
        Q_EMIT CheckedChanged(checked);
    });
}

void TFixedDateTimePicker::SetShowCheckbox(bool show)
{
    m_showCheckbox = show;
    CheckBox->setVisible(show);
    lineEdit()->setEnabled(!show || CheckBox->isChecked());
    PlaceCheckBox();
}

bool TFixedDateTimePicker::Checked() const
{
    return !m_showCheckbox || CheckBox->isChecked();
}

void TFixedDateTimePicker::SetChecked(bool checked)
{
    CheckBox->setChecked(checked);
}

void TFixedDateTimePicker::resizeEvent(QResizeEvent *event)
{
    QDateEdit::resizeEvent(event);
    PlaceCheckBox();
}

void TFixedDateTimePicker::PlaceCheckBox()
{
    const QSize box = CheckBox->sizeHint();
    CheckBox->setGeometry(3, (height() - box.height()) / 2, box.width(), box.height());
    // The date is written right of the box.
    lineEdit()->setTextMargins(m_showCheckbox ? box.width() + 2 : 0, 0, 0, 0);
}
