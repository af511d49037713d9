/*
 * Two spin boxes edit the ends of a number range and translate it to and from the filter cell's
 * text. An end left at its limit stands for no bound, and both at their limits mean no filter.
 * Updating is set while code moves the values, so that only the user's changes reach Apply.
 */
#include "NumberFromToEditLinkUnit.h"

#include "FilterValueUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>

TNumberFromToEditLink::TNumberFromToEditLink(QObject *parent) : TGridEditLink(QSize(220, 85), parent) {}

void TNumberFromToEditLink::BuildControls()
{
    auto makeEdit = [this](int left) {
        auto *edit = new QDoubleSpinBox(Panel);
        edit->setFont(InputFont());
        edit->setGeometry(left, 45, 90, 24);
        edit->setDecimals(4);
        edit->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
        edit->setGroupSeparatorShown(false);
        connect(edit, &QDoubleSpinBox::valueChanged, this, &TNumberFromToEditLink::ValueChanged);
        return edit;
    };
    FromEdit = makeEdit(10);
    ToEdit = makeEdit(120);
    AddLabel(QStringLiteral("-"), 108, 52);
}

// Decimals come before the range because a spin box rounds its limits to the decimals in force. A
// new range can move the value and signal a change, hence Updating; its former state is put back
// so that nested calls stay silent.
void TNumberFromToEditLink::SetProperties()
{
    const bool updating = Updating;
    Updating = true;
    const int decimals = CustomPrecision > 0 ? CustomPrecision : 4;
    // The precision serves one opening.
    CustomPrecision = 0;
    for (QDoubleSpinBox *edit : {FromEdit, ToEdit}) {
        edit->setDecimals(decimals);
        // A typed value outside the range becomes its nearest end.
        edit->setRange(MinValue, MaxValue);
    }
    Updating = updating;
}

// With limits 0 and 500, the values 0 and 500 give an empty text, while 20 and 500 give the range
// from 20 to 500.
QString TNumberFromToEditLink::GetEditorValue() const
{
    if (FromEdit->value() <= FromEdit->minimum() && ToEdit->value() >= ToEdit->maximum())
        return {};
    return NumberFilterValue(FromEdit->value(), ToEdit->value());
}

void TNumberFromToEditLink::SetEditorValue(const QString &value)
{
    const bool updating = Updating;
    Updating = true;
    const TFilterValue filter = ParseFilterValue(value, edCustom);
    // Any text that is not a range, an empty cell's included, opens with the full range and "show
    // all" set.
    if (filter.Kind != TFilterKind::Range) {
        FromEdit->setValue(FromEdit->minimum());
        ToEdit->setValue(ToEdit->maximum());
        SetShowAll(true);
    } else {
        FromEdit->setValue(filter.NumberFrom);
        ToEdit->setValue(filter.NumberTo);
        SetShowAll(false);
    }
    Updating = updating;
}

void TNumberFromToEditLink::ValueChanged()
{
    if (Updating)
        return;
    SetShowAll(false);
    Apply();
}

// Clearing the tick changes nothing by itself. Setting it moves both ends silently, as
// ValueChanged would take the tick off again, and then applies once.
void TNumberFromToEditLink::ShowAllClicked(bool checked)
{
    if (!checked)
        return;
    const bool updating = Updating;
    Updating = true;
    FromEdit->setValue(FromEdit->minimum());
    ToEdit->setValue(ToEdit->maximum());
    Updating = updating;
    Apply();
}
