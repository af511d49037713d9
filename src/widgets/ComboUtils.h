#pragma once

// Filling combo boxes, trees and date pickers the one way every screen
// relies on: the items in the order of their list, after an optional extra
// first item, each item holding its list position, so that the choice maps
// back to the list whatever items are left out or hidden.

#include "BeansUnit.h"
#include "DataUnit.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QWidget;
class QObject;
class QTreeWidget;

// Item data: the position in the source list (-1 for the extra first item),
// the notes text of method and rule combos ("<b>", "<IND x=...>" tags).
inline constexpr int ComboListPositionRole = Qt::UserRole + 1;
inline constexpr int ComboNotesRole = Qt::UserRole + 2;
// Tree item data: the entry's level, its code text and its id.
inline constexpr int TreeLevelRole = Qt::UserRole + 1;
inline constexpr int TreeCodeRole = Qt::UserRole + 2;
inline constexpr int TreeIdRole = Qt::UserRole + 3;

// The height of a drop-down item; a drop-down shows at most 30 items.
inline constexpr int ComboItemHeight = 26;
inline constexpr int ComboMaxDropDownItems = 30;

// ---------------------------------------------------------------- the common steps

// Clears the combo, adds the first item (when not empty), one item per
// caption with its list position, selects nothing and fits the drop-down:
// its height, and its width when `fitWidth`.
void FillCombo(QComboBox *combo, const QString &firstItem, const QStringList &captions, bool fitWidth = true);
// The list position of the chosen item: -1 for the extra first item ("Brak",
// "Nie wybrano", ...) or no choice, ComboAllPosition for "Wszystkie" after "Brak".
inline constexpr int ComboAllPosition = -2;
int ComboListPosition(const QComboBox *combo);
// The combo's item of that list position, -1 when none.
int ComboIndexOfListPosition(const QComboBox *combo, int position);
// The bean of the chosen item, nil for the first item or no choice.
template <typename T> std::shared_ptr<T> ComboBean(const QComboBox *combo, const std::vector<std::shared_ptr<T>> &list)
{
    const int position = ComboListPosition(combo);
    return position >= 0 && position < int(list.size()) ? list[position] : nullptr;
}

// The visible items: up to 30 the drop-down is count x item height + 1 high
// and has no search box, above 30 it shows 30 items and the search box; with
// no items it is as high as the combo. Sets the combo's properties
// "dropDownHeight" and "searchBox" and its visible item count.
void FitComboDropDownHeight(QComboBox *combo);
// The widest caption in the theme's combo font + 12: the drop-down is as wide
// as the combo without its button, or, when that is narrower than the widest
// caption, the larger of the combo's width and that caption (property
// "dropDownWidth", the drop-down's minimum width).
void FitComboDropDownWidth(QComboBox *combo);
// The drop-down width given outright (method and rule combos).
void SetComboDropDownWidth(QComboBox *combo, int width);
// The shared mouse-up handler: a release inside the combo left of its button
// opens the list, unless the sender is the list itself. True when it opened.
bool DropDownComboOnClick(QObject *sender, QComboBox *combo, int x, int y);

// ---------------------------------------------------------------- fillers

template <typename List> QStringList DisplayNames(const List &beans)
{
    QStringList names;
    for (const auto &bean : beans)
        names << bean->GetDisplayName();
    return names;
}

template <typename List> void PopulateBeanCombo(QComboBox *combo, const List &beans)
{
    FillCombo(combo, QString(), DisplayNames(beans));
}
template <typename List> void PopulateBeanComboWithNone(const List &beans, QComboBox *combo, bool withNone)
{
    FillCombo(combo, withNone ? QStringLiteral("Brak") : QString(), DisplayNames(beans));
}

// Permits of the department (cached kind 2): their signs.
void PopulateDecisionCombo(QComboBox *combo, bool withNone);
// Installations of the department (cached kind 4): which 0 waste-processing
// ones, 1 the others, 2 all; their short names. The answer is the list the
// items were made from (for ComboBean).
TPlantList PopulatePlantCombo(QComboBox *combo, bool withNone, int which);
// Fee installations of kind 0, 1 or 2 (cached kinds 14, 16, 15); only the
// height is fitted.
void PopulateFeePlantCombo(QComboBox *combo, int which);
// The installation's emission sources; only the height is fitted.
void PopulateFeeSourceCombo(QComboBox *combo, const TFeePlant *feePlant);
void PopulateFeeDecisionCombo(QComboBox *combo);
void PopulateWaterSourceCombo(QComboBox *combo, bool withNone);
void PopulateSludgeCombo(QComboBox *combo, bool withNone);
// "Brak" and the commune setting's agglomerations; "Brak" chosen.
void PopulateAgglomerationCombo(QComboBox *combo, const TCommuneInfo *communeInfo);
void PopulateVatRateCombo(QComboBox *combo);
// "brak" and the GTU codes read at start.
void PopulateVatGtuCombo(QComboBox *combo);
void PopulateVatExemptionCombo(QComboBox *combo, const TVatExList &exemptions);
// The first VAT rate (a new invoice line's); the list must not be empty.
TVatRatePtr FirstVatRate();
// The exempt rate "zw." (id 9010), nil without it.
TVatRatePtr ExemptVatRate();
// "Partia " and the smallest three-digit number from 001 that no part number
// of the department and period (cached kind 24) is named.
QString NextFreePartNrName();
void PopulatePlantComboFromList(QComboBox *combo, const TPlantList &plants, bool withNone);
void PopulateFeeReceiverCombo(QComboBox *combo);
void PopulateCompanyCombo(QComboBox *combo);
void PopulateDepartmentCombo(QComboBox *combo);
void PopulateDepartmentComboFromList(QComboBox *combo, const TDepartmentList &departments);
// The contractor's departments not marked deleted, after "Nie wybrano" (or
// "Brak" when none is left); the given one selected, else the first item.
void PopulateContrahentDepCombo(QComboBox *combo, const TContrahent *contrahent, const TContrahentDep *selected);
void PopulateContrahentDepComboFromList(QComboBox *combo, const TContrahentDepList &departments,
                                        const TContrahentDep *selected);
// The owner's persons not marked deleted, as first name and surname, after
// "Brak" when asked; the given person chosen by id, else "Brak". The answer is
// the list the items were made from (for ComboBean).
TPersonList PopulateOwnerPersonCombo(QComboBox *combo, const TContrahent *owner, const TPerson *selected,
                                     bool withNone);
// The persons of the current company, then those of the current department,
// as above; the given person chosen by id (none: nothing chosen).
TPersonList PopulateCompanyPersonCombo(QComboBox *combo, const TPerson *selected);
// Commune settings (the given list, or cached kind 19) by their commune's name.
void PopulateCommuneInfoCombo(QComboBox *combo, bool useGiven, const TCommuneInfoList &communeInfos);
void PopulateCommuneInfoComboWithNone(QComboBox *combo);
// Reloads the warehouses (cached kind 43); "Wszystkie" only with more than one.
void PopulateWarehouseCombo(QComboBox *combo, bool withNone, bool withAll);
// "Wszystkie" and the twelve months.
void PopulateMonthCombo(QComboBox *combo);
// Each entry through JoinRegistrationNumbers.
void PopulateVehicleNumberCombo(QComboBox *combo, const QStringList &vehicleNumbers);

// Recovery and disposal methods of the start-up lists for the year (the
// period's name): before 2013 the old combo texts; from 2013 the methods after
// the 13th recovery (15th disposal) method drawn red, from 2020 hidden.
void PopulateRecyclingMethodCombo(QComboBox *combo, const QString &year, bool withNone);
void PopulateDisposalMethodCombo(QComboBox *combo, const QString &year, bool withNone);
void PopulateRecyclingMethodComboFromList(QComboBox *combo, const TRecyclingMethodList &methods);
// List-decree entries of a waste code for the period's year: before 2016
// type 2, in 2016 types 2 (red) and 3, after 2016 type 3.
void PopulateDecreeCombo(QComboBox *combo, const TDecreeList &entries, const TDecree *current, const TPeriod *period);
// The recovery/disposal rules of a waste code (which 0: rd_decrees_1, 1:
// rd_decrees_2), marked for the year and sorted: not applicable hidden,
// outdated red. The answer is the list the items were made from.
TDecreeList PopulateRdDecreeCombo(QComboBox *combo, TWasteCode &wasteCode, int which, const TPeriod *period,
                                  const TDecree *current);
// The same, and with nothing chosen the only entry shown is chosen.
TDecreeList PopulateRdDecreeChoice(QComboBox *combo, TWasteCode &wasteCode, int which, const TPeriod *period,
                                   const TDecree *current);
// Whether an item is drawn red (outdated) or hidden.
bool ComboItemIsRed(const QComboBox *combo, int index);
bool ComboItemIsHidden(const QComboBox *combo, int index);
// The decree chosen in a combo of PopulateRdDecreeChoice: none while nothing
// or a hidden (not applicable) entry is chosen.
TDecreePtr ChosenShownDecree(const QComboBox *combo, const TDecreeList &decrees);

// ---------------------------------------------------------------- lookups and labels

class QCompleter;
// A click beside the completer's open list closes the list and still reaches
// the control it was aimed at (the window system spends it on closing the
// list otherwise: a click into the next box did nothing).
void PassClicksBesideList(QCompleter *completer);
// The edit completes the beans' lookup texts.
void FillLookupEdit(QLineEdit *edit, const TBeanList &beans);
template <typename List> void FillLookupEdit(QLineEdit *edit, const List &beans)
{
    FillLookupEdit(edit, TBeanList(beans.begin(), beans.end()));
}
// A full postal code (6 characters, "00-950") reads its rows and the edit
// completes their towns; any other text empties the rows kept.
void FillPostalCodeLookup(const QString &text, QLineEdit *edit);
// The rows of the last postal code looked up.
TPnaList &PostalCodeRows();
// The bean's display name, its description as the hint; "-" without a bean.
void ShowBeanInLabel(QLabel *label, const TBean *bean);
// The hint of a mark beside a waste code: the code and its pre-2015 name.
void ShowExCodeHint(QWidget *image, const TWasteCode &wasteCode);
// An electrical-equipment group in two labels: the group's symbol (its
// description as the hint) and, when a second label is given, the sub-group's
// symbol (its description as the hint); "-" without hints for no group.
void DisplayZseieGroupCodes(QLabel *group, QLabel *kind, const TZseie *zseie);

// ---------------------------------------------------------------- administrative units

// The three units last given to FillAdministrativeCombos.
struct TAdministrativeSelection
{
    TVoivodshipPtr voivodship;
    TPoviatPtr poviat;
    TCommunePtr commune;
};
TAdministrativeSelection &AdministrativeSelection();

void FillAdministrativeCombos(QComboBox *voivodshipCombo, QComboBox *poviatCombo, QComboBox *communeCombo,
                              bool allCommuneKinds, const TCommunePtr &commune, const TPoviatPtr &poviat,
                              const TVoivodshipPtr &voivodship);
void FillPoviatCombo(int voivodshipIndex, QComboBox *poviatCombo, QComboBox *communeCombo);
void FillCommuneCombo(int poviatIndex, QComboBox *voivodshipCombo, bool allCommuneKinds, QComboBox *communeCombo);
// The units of the chosen items (nil without a choice).
TVoivodshipPtr ChosenVoivodship(const QComboBox *voivodshipCombo);
TPoviatPtr ChosenPoviat(const QComboBox *voivodshipCombo, const QComboBox *poviatCombo);
TCommunePtr ChosenCommune(const QComboBox *voivodshipCombo, const QComboBox *poviatCombo,
                          const QComboBox *communeCombo);

TVoivodshipPtr MatchVoivodshipName(const QString &text);
TPoviatPtr MatchPoviatName(const QString &text, const TPoviatList &poviats);
TCommunePtr MatchCommuneName(const QString &text, const TCommuneList &communes);

// ---------------------------------------------------------------- trees

// The start-up waste catalogue: chapters as roots, groups beneath, codes
// beneath their group; up to 2014 without the codes of ids 4071 to 4209; no
// sub-codes. Column 0 holds the code, column 1 the description of the working period.
void BuildWasteCodeTree(QTreeWidget &tree);
void BuildWasteCodeTree(QTreeWidget &tree, int year);
// The engine classes: level 0 roots, the others beneath the root before them.
void BuildEngineTree(QTreeWidget &tree);
// The shipment catalogue (cached kind 41) the same way.
void BuildWasteMovingTree(QTreeWidget &tree);

// ---------------------------------------------------------------- date pickers

// Allows 2000-01-01 to 2050-12-31, sets the default entry date, then limits
// the picker to the working period; mode 1 then shows the period's start,
// mode 2 its end, mode 0 keeps the default date.
void LimitPickerToPeriod(QDateTimeEdit *picker, int mode, const QDateTime &now = QDateTime::currentDateTime());
// From a year before the period's start to a year after its end.
void LimitPickerToBdoRange(QDateTimeEdit *picker);
