/*
 * Adds a list of years to the date-range editor and makes months and quarters depend on it. The
 * list spans MinDate to MaxDate; a chosen year becomes the PresetYear of the base class, and dates
 * that change are mapped back to a year by ShowPresetsOfDates. Without a shown year the other two
 * lists are disabled.
 */
#include "CustomDateFromToEditLinkUnit.h"

#include <QComboBox>
#include <QDateEdit>

TCustomDateFromToEditLink::TCustomDateFromToEditLink(QObject *parent) : TDateFromToEditLink(QSize(220, 205), parent) {}

void TCustomDateFromToEditLink::BuildControls()
{
    BuildPickers(125, 165);
    AddLabel(QStringLiteral("Rok"), 10, 90);
    YearBox = new QComboBox(Panel);
    YearBox->setFont(InputFont());
    YearBox->setGeometry(65, 85, 90, 24);
    connect(YearBox, &QComboBox::activated, this, &TCustomDateFromToEditLink::YearChosen);
    FillYears();
    EnablePresets();
}

void TCustomDateFromToEditLink::FillYears()
{
    // The earlier state is put back at the end rather than false, so a caller that has already set
    // Updating stays guarded.
    const bool updating = Updating;
    Updating = true;
    YearBox->clear();
    if (MinDate.isValid() && MaxDate.isValid())
        for (int year = MinDate.year(); year <= MaxDate.year(); ++year)
            YearBox->addItem(QString::number(year), year);
    YearBox->setCurrentIndex(-1);
    Updating = updating;
}

void TCustomDateFromToEditLink::SetProperties()
{
    TDateFromToEditLink::SetProperties();
    FillYears();
    EnablePresets();
}

int TCustomDateFromToEditLink::PresetYear() const
{
    return YearBox->currentIndex() >= 0 ? YearBox->currentData().toInt() : TDateFromToEditLink::PresetYear();
}

void TCustomDateFromToEditLink::EnablePresets()
{
    const bool yearShown = YearBox->currentIndex() >= 0;
    MonthBox->setEnabled(yearShown);
    QuarterBox->setEnabled(yearShown);
}

void TCustomDateFromToEditLink::ShowPresetsOfDates()
{
    TDateFromToEditLink::ShowPresetsOfDates();
    const QDate from = FromPicker->date();
    const QDate to = ToPicker->date();
    // A range across two years has no single year, and findData gives -1 for a year not in the
    // list; both leave the box empty.
    YearBox->setCurrentIndex(from.year() == to.year() ? YearBox->findData(from.year()) : -1);
    if (YearBox->currentIndex() < 0) {
        MonthBox->setCurrentIndex(-1);
        QuarterBox->setCurrentIndex(-1);
    }
    EnablePresets();
}

void TCustomDateFromToEditLink::YearChosen(int index)
{
    if (index < 0)
        return;
    // An empty list has index -1, which becomes 0, "not set". With May shown (index 4) a new year
    // gives May of that year; with neither list set, the whole year.
    SetPresetRange(YearBox->itemData(index).toInt(), MonthBox->currentIndex() + 1, QuarterBox->currentIndex() + 1);
    EnablePresets();
    SetShowAll(false);
    Apply();
}

void TCustomDateFromToEditLink::ShowAllClicked(bool checked)
{
    TDateFromToEditLink::ShowAllClicked(checked);
    if (checked)
        ShowPresetsOfDates();
}
