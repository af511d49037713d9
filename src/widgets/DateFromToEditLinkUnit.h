#pragma once

#include "GridEditLinkUnit.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;

// The date-range filter editor with month and quarter presets of one year.
class TDateFromToEditLink : public TGridEditLink
{
    Q_OBJECT

public:
    explicit TDateFromToEditLink(QObject *parent = nullptr);

    // The allowed range: the whole of it sets no condition.
    QDate MinDate;
    QDate MaxDate;

    QDateEdit *FromPicker = nullptr;
    QDateEdit *ToPicker = nullptr;
    QComboBox *MonthBox = nullptr;
    QComboBox *QuarterBox = nullptr;

    void SetProperties() override;
    QString GetEditorValue() const override;
    void SetEditorValue(const QString &value) override;

protected:
    TDateFromToEditLink(QSize popupSize, QObject *parent);
    void BuildControls() override;
    void ShowAllClicked(bool checked) override;
    // Builds the pickers and the two preset lists with their labels at these tops.
    void BuildPickers(int monthTop, int quarterTop);
    // The year the month and quarter presets fall into.
    virtual int PresetYear() const;
    // The presets are derived again from the pickers' dates.
    virtual void ShowPresetsOfDates();
    void SetRange(const QDate &from, const QDate &to);
    // The month (1..12), else the quarter (1..4), else the whole of the year.
    void SetPresetRange(int year, int month, int quarter);
    void PickerChanged();
    // A picker was changed by the user: the presets no longer apply.
    virtual void AfterPickerChanged();
    void MonthChosen(int index);
    void QuarterChosen(int index);
    // The month (1..12) the range covers exactly, else 0; the same for quarters.
    int MonthOfRange() const;
    int QuarterOfRange() const;
};
