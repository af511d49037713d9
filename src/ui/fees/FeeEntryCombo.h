#pragma once

// What the fuel-use editors of vehicles and boilers share: the sources they
// offer and the dates of their messages.
#include "DataUnit.h"
#include "FeeConventions.h"
#include "ProgramUtils.h"

#include <QString>
#include <functional>

class QComboBox;

// A source (vehicle, boiler) in use some day of the current half-year's range.
template <typename T> bool InUseInHalfYear(const T &source)
{
    const TWorkingContext &context = WorkingContext();
    if (!context.CurrentPeriod)
        return true;
    const TFeeWindow range = PeriodRecordWindow(*context.CurrentPeriod, context.CurrentSemester);
    if (source.start_date.isValid() && source.start_date > range.last)
        return false;
    return !(source.end_date.isValid() && source.end_date < range.first);
}

// Hides the item, which keeps its place so that item i stays source i.
void HideComboItem(QComboBox *combo, int index);
// The id the chosen item holds, 0 without a choice.
int ComboItemId(const QComboBox *combo);

// "(start  -  end)", or "(start  -   )" without an end.
QString UsePeriodText(const QDate &start, const QDate &end);

// The file of a vehicle sheet the user names: `save` for an export (no
// overwrite question: the screen asks), else for an import; empty when cancelled.
std::function<QString(bool save, const QString &title)> &FeeSheetFileChooser();

class QPushButton;
// Puts the buttons one under another below `above`, as wide and high as it, from `left`.
void PlaceButtonsBelow(const QPushButton *above, int left, const QList<QPushButton *> &buttons);

class QDate;
// "Raport..." of a fuel-use list: opens the date-range panel (75); "Drukuj..."
// there hands the two dates to `print`.
QPushButton *AddUseReportButton(QWidget *panel, std::function<void(const QDate &from, const QDate &to)> print);

class QTreeWidget;
class QWidget;
// The parts of a tree chooser without a filter (engine classes, boiler kinds).
struct TPlainTreeChooser
{
    QTreeWidget *Tree = nullptr;
    QPushButton *Select = nullptr;   // "Wybierz"
    QPushButton *Collapse = nullptr; // "Zwiń ", folds the tree
    QPushButton *Back = nullptr;     // "Powrót", closes the chooser
};
// Lays out the caption, the tree with its one column and the buttons on the
// chooser's panel; the objects are named after `stem` ("EngineTree",
// "SelectEngineButton", "CollapseEngineTree").
TPlainTreeChooser BuildPlainTreeChooser(QWidget *panel, const QString &caption, const QString &column,
                                        const QString &stem);

class TBeanEditFrame;
// "Oddział" of a source editor: the company's departments; a source without
// one (a new one) shows none chosen.
QComboBox *AddSourceDepartmentField(TBeanEditFrame &frame, std::function<TDepartmentPtr(const TBean &)> get,
                                    std::function<void(TBean &, const TDepartmentPtr &)> set);
TDepartmentPtr ChosenDepartment(const QComboBox *combo);
