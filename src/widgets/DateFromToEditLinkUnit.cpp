/*
 * Edits a date range with two pickers and offers months and quarters as shortcuts. A shortcut goes
 * through SetPresetRange to SetRange, which moves both pickers under Updating so that
 * PickerChanged ignores them; the handler then applies the filter once. A date changed by the user
 * goes through PickerChanged instead. In the other direction, MonthOfRange and QuarterOfRange
 * recognise a shortcut from the dates alone.
 */
#include "DateFromToEditLinkUnit.h"

#include "FilterValueUnit.h"
#include "ProgramUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

namespace {

QStringList MonthNames()
{
    QStringList names;
    for (int month = 1; month <= 12; ++month)
        names << MonthNameOfNumber(month);
    return names;
}

const QStringList kQuarters = {QStringLiteral("I kwartał"), QStringLiteral("II kwartał"), QStringLiteral("III kwartał"),
                               QStringLiteral("IV kwartał")};

QDate LastDayOfMonth(int year, int month)
{
    const QDate first(year, month, 1);
    // daysInMonth knows leap years: February 2024 has 29 days, so 28 are added to the 1st.
    return first.addDays(first.daysInMonth() - 1);
}

} // namespace

TDateFromToEditLink::TDateFromToEditLink(QObject *parent) : TDateFromToEditLink(QSize(220, 165), parent) {}

TDateFromToEditLink::TDateFromToEditLink(QSize popupSize, QObject *parent) : TGridEditLink(popupSize, parent) {}

void TDateFromToEditLink::BuildControls()
{
    BuildPickers(85, 125);
}

void TDateFromToEditLink::BuildPickers(int monthTop, int quarterTop)
{
    auto makePicker = [this](int left) {
        auto *picker = new QDateEdit(Panel);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        picker->setFont(InputFont());
        picker->setGeometry(left, 45, 90, 24);
        // A wide range first, so that the limits can be set in any order.
        picker->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
        connect(picker, &QDateEdit::dateChanged, this, [this] { PickerChanged(); });
        return picker;
    };
    FromPicker = makePicker(10);
    ToPicker = makePicker(120);
    AddLabel(QStringLiteral("-"), 108, 52);

    auto makeList = [this](const QString &caption, const QStringList &items, int top) {
        AddLabel(caption, 10, top + 5);
        auto *list = new QComboBox(Panel);
        list->addItems(items);
        list->setMaxVisibleItems(int(items.size()));
        list->setFont(InputFont());
        list->setGeometry(65, top, 90, 24);
        list->setCurrentIndex(-1);
        return list;
    };
    MonthBox = makeList(QStringLiteral("Miesiąc"), MonthNames(), monthTop);
    QuarterBox = makeList(QStringLiteral("Kwartał"), kQuarters, quarterTop);
    // activated comes only from the user's choice, not from setCurrentIndex, so the handlers can
    // clear each other's list without setting one another off.
    connect(MonthBox, &QComboBox::activated, this, &TDateFromToEditLink::MonthChosen);
    connect(QuarterBox, &QComboBox::activated, this, &TDateFromToEditLink::QuarterChosen);

    if (MinDate.isValid() && MaxDate.isValid()) {
        FromPicker->setDate(MinDate);
        ToPicker->setDate(MaxDate);
    }
}

void TDateFromToEditLink::SetProperties()
{
    if (!MinDate.isValid() || !MaxDate.isValid())
        return;
    const bool updating = Updating;
    Updating = true;
    // Narrowing the range pulls a date outside it to the nearest limit and emits dateChanged;
    // Updating keeps that from being applied as a user's edit.
    for (QDateEdit *picker : {FromPicker, ToPicker})
        picker->setDateRange(MinDate, MaxDate);
    Updating = updating;
}

int TDateFromToEditLink::PresetYear() const
{
    // Taken at every opening: the working period may have changed since.
    return MinDate.isValid() ? MinDate.year() : QDate::currentDate().year();
}

QString TDateFromToEditLink::GetEditorValue() const
{
    const QDate from = FromPicker->date();
    const QDate to = ToPicker->date();
    // The full allowed range gives an empty value, meaning no condition. Moving either end by a
    // day is enough to produce a filter.
    if (from == MinDate && to == MaxDate)
        return {};
    return DateFilterValue(from, to);
}

void TDateFromToEditLink::SetEditorValue(const QString &value)
{
    const bool updating = Updating;
    // Covers the whole method, so that loading a stored value does not reach Apply through
    // PickerChanged.
    Updating = true;
    const TFilterValue filter = ParseFilterValue(value, edCustom);
    if (filter.Kind != TFilterKind::Date) {
        SetShowAll(true);
    } else {
        SetRange(filter.DateFrom, filter.DateTo);
        ShowPresetsOfDates();
        SetShowAll(false);
    }
    Updating = updating;
}

void TDateFromToEditLink::SetRange(const QDate &from, const QDate &to)
{
    // SetEditorValue calls this with Updating already set and still needs it afterwards, so the
    // former state is restored instead of false. The pickers keep dates within their limits: a
    // preset reaching past MinDate or MaxDate is cut there.
    const bool updating = Updating;
    Updating = true;
    FromPicker->setDate(from);
    ToPicker->setDate(to);
    Updating = updating;
}

void TDateFromToEditLink::SetPresetRange(int year, int month, int quarter)
{
    if (month > 0)
        SetRange(QDate(year, month, 1), LastDayOfMonth(year, month));
    else if (quarter > 0)
        SetRange(QDate(year, 3 * quarter - 2, 1), LastDayOfMonth(year, 3 * quarter));
    else
        SetRange(QDate(year, 1, 1), QDate(year, 12, 31));
}

int TDateFromToEditLink::MonthOfRange() const
{
    const QDate from = FromPicker->date();
    const QDate to = ToPicker->date();
    // Both ends must match exactly: 1 to 29 February 2024 gives 2, but 1 to 28 February 2024 gives
    // 0.
    if (from.day() == 1 && from.year() == to.year() && from.month() == to.month() &&
        to == LastDayOfMonth(to.year(), to.month()))
        return from.month();
    return 0;
}

int TDateFromToEditLink::QuarterOfRange() const
{
    const QDate from = FromPicker->date();
    const QDate to = ToPicker->date();
    // A quarter starts in month 1, 4, 7 or 10, where (month - 1) % 3 is 0. For 1 April to 30 June,
    // 6 = 4 + 2 holds and (4 - 1) / 3 + 1 gives 2.
    if (from.day() == 1 && (from.month() - 1) % 3 == 0 && from.year() == to.year() && to.month() == from.month() + 2 &&
        to == LastDayOfMonth(to.year(), to.month()))
        return (from.month() - 1) / 3 + 1;
    return 0;
}

void TDateFromToEditLink::ShowPresetsOfDates()
{
    // The 0 for "no exact match" becomes -1, which empties the list; May (5) becomes index 4.
    MonthBox->setCurrentIndex(MonthOfRange() - 1);
    QuarterBox->setCurrentIndex(QuarterOfRange() - 1);
}

void TDateFromToEditLink::PickerChanged()
{
    if (Updating)
        return;
    // A virtual step: here it empties both lists, while a derived class may work them out again
    // from the new dates.
    AfterPickerChanged();
    SetShowAll(false);
    Apply();
}

void TDateFromToEditLink::AfterPickerChanged()
{
    MonthBox->setCurrentIndex(-1);
    QuarterBox->setCurrentIndex(-1);
}

void TDateFromToEditLink::MonthChosen(int index)
{
    if (index < 0)
        return;
    SetPresetRange(PresetYear(), index + 1, 0);
    // Month and quarter exclude each other, so choosing one empties the other list; QuarterChosen
    // does the reverse.
    QuarterBox->setCurrentIndex(-1);
    SetShowAll(false);
    Apply();
}

void TDateFromToEditLink::QuarterChosen(int index)
{
    if (index < 0)
        return;
    SetPresetRange(PresetYear(), 0, index + 1);
    MonthBox->setCurrentIndex(-1);
    SetShowAll(false);
    Apply();
}

void TDateFromToEditLink::ShowAllClicked(bool checked)
{
    if (!checked)
        return;
    // The range is set back to the limits first, so that GetEditorValue finds it equal to them and
    // returns no condition.
    SetRange(MinDate, MaxDate);
    MonthBox->setCurrentIndex(-1);
    QuarterBox->setCurrentIndex(-1);
    Apply();
}
