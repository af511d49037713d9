#pragma once

#include "DateFromToEditLinkUnit.h"

// The date-range filter editor with a year preset: months and quarters fall
// into the chosen year.
class TCustomDateFromToEditLink : public TDateFromToEditLink
{
    Q_OBJECT

public:
    explicit TCustomDateFromToEditLink(QObject *parent = nullptr);

    QComboBox *YearBox = nullptr;

    void SetProperties() override;

protected:
    void BuildControls() override;
    void ShowAllClicked(bool checked) override;
    int PresetYear() const override;
    void ShowPresetsOfDates() override;
    void AfterPickerChanged() override { ShowPresetsOfDates(); }

private:
    void YearChosen(int index);
    void FillYears();
    void EnablePresets();
};
