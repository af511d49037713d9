/*
 * Fills combo boxes, lookup fields and trees, largely from cached lists, and reads back what was
 * chosen. An item made by AddItem carries its position in the source list as item data, with -1
 * for an entry such as "Brak", so a choice is resolved by that position and not by the combo's own
 * index. The usual order is StartFill, the items, hiding or colouring, the selection, and last the
 * size of the drop-down, whose height counts the items still shown. Entries that the year rules
 * out are hidden rather than dropped, which keeps an old choice selectable by code.
 */
#include "ComboUtils.h"

#include "AppErrors.h"
#include "DataUnit.h"
#include "ProgramUtils.h"
#include "SlowdownProbe.h"
#include "ThemeUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

namespace {

const QColor kRed(Qt::red);

// The caption shown for a notes text: the text without its tags.
QString NotesCaption(const QString &notes)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // A tag becomes a space and simplified() folds the runs, so texts on both sides of a tag stay
    // apart: the number 5, a tag and the code 17 02 03 read "5 17 02 03", not "517 02 03".
    return QString(notes).replace(tags, QStringLiteral(" ")).simplified();
}

// The position is stored because the combo's index can differ from the list's: with "Brak" in
// front, element 0 of the list sits at index 1, and skipped deleted elements shift the rest the
// other way.
void AddItem(QComboBox *combo, const QString &caption, int position)
{
    combo->addItem(caption);
    combo->setItemData(combo->count() - 1, position, ComboListPositionRole);
}

void AddNotesItem(QComboBox *combo, const QString &notes, int position)
{
    AddItem(combo, NotesCaption(notes), position);
    combo->setItemData(combo->count() - 1, notes, ComboNotesRole);
}

// Qt selects the first item added to an empty combo, so the reset made here does not last: a
// filler has to set the index again, to -1 or to its choice, after adding the items.
void StartFill(QComboBox *combo)
{
    combo->clear();
    combo->setCurrentIndex(-1);
}

// Null when the combo's view is not a QListView; HideItem then does nothing and ComboItemIsHidden
// reports the items as shown.
QListView *ListOf(const QComboBox *combo)
{
    return qobject_cast<QListView *>(combo->view());
}

// Hiding is a state of the drop-down's view and not item data, so the item must already be in the
// combo. It keeps its index and code can still select it, which is why ChosenShownDecree checks
// for hidden items.
void HideItem(QComboBox *combo, int index)
{
    if (QListView *list = ListOf(combo))
        list->setRowHidden(index, true);
}

void MarkRed(QComboBox *combo, int index)
{
    combo->setItemData(index, kRed, Qt::ForegroundRole);
}

// Asks the style for the rectangle of the arrow, so the result follows the platform's look and not
// a fixed number.
int ButtonWidth(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo).width();
}

// A null period stands for the current one of the working context. With neither the result is 0,
// which the comparisons below treat as an early year: PopulateDecreeCombo shows type 2 and the
// waste code tree leaves out the codes of 2015.
int YearOf(const TPeriod *period)
{
    if (!period)
        period = WorkingContext().CurrentPeriod.get();
    return period ? PeriodYear(*period) : 0;
}

QString WasteCodeText(int wasteCodeId)
{
    const TWasteCodePtr code = CachedWasteCode(wasteCodeId);
    return code ? QString(code->code) : QString();
}

bool IsExCode(const QString &code)
{
    return code.contains(QLatin1String("ex"));
}

const TPeriod *Period()
{
    return WorkingContext().CurrentPeriod.get();
}

// Each commune gets an item, also an unwanted one, which is hidden afterwards. With allKinds false
// and communes of kinds 1, 4 and 2, the second is in the combo at position 1 but not in its
// drop-down.
void AddAdministrativeItems(QComboBox *combo, const TCommuneList &communes, bool allKinds)
{
    for (int i = 0; i < int(communes.size()); ++i) {
        AddItem(combo, communes[i]->GetDisplayName(), i);
        // The town and the rural area of an urban-rural commune.
        if (!allKinds && communes[i]->kind > 3)
            HideItem(combo, combo->count() - 1);
    }
}

// Null elements are passed over. The -1 for a missing id is also the position of a "none" entry,
// so SelectPosition chooses that entry if the combo has one and otherwise leaves the selection
// alone.
template <typename List> int PositionOfId(const List &list, int id)
{
    for (int i = 0; i < int(list.size()); ++i)
        if (list[i] && list[i]->Id == id)
            return i;
    return -1;
}

void SelectPosition(QComboBox *combo, int position)
{
    const int index = ComboIndexOfListPosition(combo, position);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// Chooses the given element when the list holds it and it is not marked deleted.
template <typename List> void SelectLiveElement(QComboBox *combo, const List &list, const TBean *selected)
{
    if (!selected)
        return;
    const int position = PositionOfId(list, selected->Id);
    // A missing or deleted element keeps the choice made before the call, such as index 0 for the
    // "none" entry.
    if (position >= 0 && !list[position]->Deleted)
        SelectPosition(combo, position);
}

// Method combos: one notes item per method; from 2013 the methods after
// `current` are outdated (red), from 2020 gone (hidden).
template <typename List>
void FillMethodCombo(QComboBox *combo, const List &methods, const QString &yearText, bool withNone, int current,
                     int width)
{
    // Text that is not a number gives 0 and so the wording used before 2013, with nothing marked
    // or hidden.
    const int year = yearText.toInt();
    StartFill(combo);
    if (withNone) {
        AddNotesItem(combo, QStringLiteral("<p align=\"center\">Brak</p>"), -1);
        combo->setItemData(0, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    }
    for (int i = 0; i < int(methods.size()); ++i) {
        const auto &method = *methods[i];
        AddNotesItem(combo,
                     QStringLiteral("<b>") + method.symbol + QStringLiteral("</b> ") +
                         (year < 2013 ? method.combo_html : method.combo_html_2013),
                     i);
        // Colouring and hiding need the combo's index, which is one above i when "Brak" is
        // present, while `current` is compared with i. With current 13 the positions 0 to 12 stay
        // as they are; position 13 is red from 2013 and also hidden from 2020.
        const int index = combo->count() - 1;
        if (year >= 2013 && i >= current)
            MarkRed(combo, index);
        if (year >= 2020 && i >= current)
            HideItem(combo, index);
    }
    combo->setCurrentIndex(-1);
    FitComboDropDownHeight(combo);
    SetComboDropDownWidth(combo, width);
}

QString DecreeMethodSymbol(const TDecree &entry, bool disposal)
{
    // Reads just the method that `disposal` names: if it is missing the symbol is empty, not taken
    // from the other method.
    if (disposal)
        return entry.disposal_method ? QString(entry.disposal_method->symbol) : QString();
    return entry.recycling_method ? QString(entry.recycling_method->symbol) : QString();
}

} // namespace

// ================================================================ the common steps

void FillCombo(QComboBox *combo, const QString &firstItem, const QStringList &captions, bool fitWidth)
{
    StartFill(combo);
    // The extra item has position -1, so the captions are numbered from 0 whether it is there or
    // not.
    if (!firstItem.isEmpty())
        AddItem(combo, firstItem, -1);
    for (int i = 0; i < captions.size(); ++i)
        AddItem(combo, captions[i], i);
    combo->setCurrentIndex(-1);
    FitComboDropDownHeight(combo);
    if (fitWidth)
        FitComboDropDownWidth(combo);
}

// Gives -1 both when nothing is chosen and when the chosen item is a "none" entry; a caller that
// must tell the two apart has to look at currentIndex().
int ComboListPosition(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return -1;
    return combo->itemData(index, ComboListPositionRole).toInt();
}

// Hidden items are found too, so a saved choice that the year now rules out can still be set.
int ComboIndexOfListPosition(const QComboBox *combo, int position)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, ComboListPositionRole).toInt() == position)
            return i;
    return -1;
}

// Has to run after the hiding, as hidden items are not counted. Up to ComboMaxDropDownItems rows
// are shown at once, and with more visible items than that the searchBox property is set.
void FitComboDropDownHeight(QComboBox *combo)
{
    int visible = 0;
    for (int i = 0; i < combo->count(); ++i)
        if (!ComboItemIsHidden(combo, i))
            ++visible;
    const bool searchBox = visible > ComboMaxDropDownItems;
    const int shown = std::min(visible, ComboMaxDropDownItems);
    int height = shown * ComboItemHeight + 1;
    // A height of 1 means that no item is visible; the drop-down then gets the combo's own height
    // instead of a single pixel.
    if (height == 1)
        height = combo->height();
    combo->setMaxVisibleItems(std::max(shown, 1));
    combo->setProperty("dropDownHeight", height);
    combo->setProperty("searchBox", searchBox);
}

void FitComboDropDownWidth(QComboBox *combo)
{
    // Measured in the font of the drop-down's items, which may differ from the combo's. Hidden
    // items are measured as well.
    QFont font = combo->font();
    ApplyComboItemFont(font);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    widest += 12;
    // With a combo of 200 and an arrow of 20 the base is 180. Texts needing 160 give 180, texts
    // needing 190 give the full 200, and texts needing 240 give 240.
    const int base = combo->width() - ButtonWidth(combo);
    SetComboDropDownWidth(combo, base < widest ? std::max(combo->width(), widest) : base);
}

// Replaces the width set before, so the last call decides. The view's minimum width is what lets
// the drop-down grow beyond the combo.
void SetComboDropDownWidth(QComboBox *combo, int width)
{
    combo->setProperty("dropDownWidth", width);
    combo->view()->setMinimumWidth(width);
}

bool DropDownComboOnClick(QObject *sender, QComboBox *combo, int x, int y)
{
    // A click within the open list must not open it again. One on the arrow also returns false
    // below, which leaves it to the combo's own handling.
    if (sender == combo->view() || sender == combo->view()->viewport())
        return false;
    if (y < combo->height() && x < combo->width() - ButtonWidth(combo)) {
        combo->showPopup();
        return true;
    }
    return false;
}

TDecreeList PopulateRdDecreeChoice(QComboBox *combo, TWasteCode &wasteCode, int which, const TPeriod *period,
                                   const TDecree *current)
{
    TDecreeList decrees = PopulateRdDecreeCombo(combo, wasteCode, which, period, current);
    // A selection at this point is `current` found in the list; it is kept even if that entry is
    // hidden.
    if (combo->currentIndex() >= 0)
        return decrees;
    int visible = 0, first = -1;
    for (int index = 0; index < combo->count(); ++index)
        if (!ComboItemIsHidden(combo, index)) {
            ++visible;
            if (first < 0)
                first = index;
        }
    // Chosen for the user just when there is a single visible entry; with none or several the
    // combo stays unset.
    if (visible == 1)
        combo->setCurrentIndex(first);
    return decrees;
}

bool ComboItemIsRed(const QComboBox *combo, int index)
{
    // An item without a colour yields an invalid QColor, which is not equal to red.
    return combo->itemData(index, Qt::ForegroundRole).value<QColor>() == kRed;
}

bool ComboItemIsHidden(const QComboBox *combo, int index)
{
    const QListView *list = ListOf(combo);
    return list && list->isRowHidden(index);
}

TDecreePtr ChosenShownDecree(const QComboBox *combo, const TDecreeList &decrees)
{
    const int index = combo->currentIndex();
    // The fillers select the saved decree even if the period hides it; here such a choice counts
    // as none.
    if (index < 0 || ComboItemIsHidden(combo, index))
        return nullptr;
    return ComboBean(combo, decrees);
}

// ================================================================ fillers

void PopulateDecisionCombo(QComboBox *combo, bool withNone)
{
    PopulateBeanComboWithNone(CachedList<TDecision>(clkDecisions), combo, withNone);
}

TPlantList PopulatePlantCombo(QComboBox *combo, bool withNone, int which)
{
    // The combo is filled from this filtered list, so the caller has to look the choice up in the
    // returned list and not in the cache: with plants of kinds 0, 1, 0 and which 0, the third
    // plant is element 1. A `which` of 2 takes every kind.
    TPlantList plants;
    for (const TPlantPtr &plant : CachedList<TPlant>(clkPlants))
        if (which == 2 || plant->kind == which)
            plants.push_back(plant);
    PopulatePlantComboFromList(combo, plants, withNone);
    return plants;
}

void PopulateFeePlantCombo(QComboBox *combo, int which)
{
    // A value other than 1 and 2 falls to the list of kind 0.
    const int kind = which == 1 ? clkFeePlantsKind1 : which == 2 ? clkFeePlantsKind2 : clkFeePlantsKind0;
    FillCombo(combo, QString(), DisplayNames(CachedList<TFeePlant>(kind)), false);
}

void PopulateFeeSourceCombo(QComboBox *combo, const TFeePlant *feePlant)
{
    FillCombo(combo, QString(), feePlant ? DisplayNames(feePlant->sources) : QStringList(), false);
}

void PopulateFeeDecisionCombo(QComboBox *combo)
{
    PopulateBeanCombo(combo, CachedList<TFeeDecision>(clkFeeDecisions));
}

void PopulateWaterSourceCombo(QComboBox *combo, bool withNone)
{
    PopulateBeanComboWithNone(CachedList<TFeeWatersource>(clkFeeWatersources), combo, withNone);
}

void PopulateSludgeCombo(QComboBox *combo, bool withNone)
{
    PopulateBeanComboWithNone(CachedList<TFeeSludge>(clkFeeSludges), combo, withNone);
}

void PopulateAgglomerationCombo(QComboBox *combo, const TCommuneInfo *communeInfo)
{
    FillCombo(combo, QStringLiteral("Brak"), communeInfo ? DisplayNames(communeInfo->agglomerations) : QStringList());
    // FillCombo leaves nothing chosen, so "Brak" is selected here, with or without agglomerations
    // after it.
    combo->setCurrentIndex(0);
}

void PopulateVatRateCombo(QComboBox *combo)
{
    PopulateBeanCombo(combo, CachedList<TVatRate>(clkVatRates));
}

void PopulateVatGtuCombo(QComboBox *combo)
{
    FillCombo(combo, QStringLiteral("brak"), DisplayNames(CachedVatGtuList()));
}

void PopulateVatExemptionCombo(QComboBox *combo, const TVatExList &exemptions)
{
    FillCombo(combo, QStringLiteral("Brak"), DisplayNames(exemptions));
}

TVatRatePtr FirstVatRate()
{
    const TVatRateList &rates = CachedList<TVatRate>(clkVatRates);
    // Throwing spares the callers a check for a missing rate, and front() of an empty list would
    // be undefined.
    if (rates.empty())
        throw EAppError(QStringLiteral("Brak stawek VAT w bazie danych."));
    return rates.front();
}

TVatRatePtr ExemptVatRate()
{
    return BeanWithId(CachedList<TVatRate>(clkVatRates), 9010);
}

QString NextFreePartNrName()
{
    QSet<QString> taken;
    for (const TPartNrPtr &part : CachedList<TPartNr>(clkPartNrs))
        taken.insert(part->name);
    // Takes the lowest free number, so gaps are used again: with "Partia 001" and "Partia 003"
    // taken the result is "Partia 002". Three digits are the least width, and the number after 999
    // is written as 1000.
    for (int number = 1;; ++number) {
        const QString name = QStringLiteral("Partia %1").arg(number, 3, 10, QLatin1Char('0'));
        if (!taken.contains(name))
            return name;
    }
}

void PopulatePlantComboFromList(QComboBox *combo, const TPlantList &plants, bool withNone)
{
    PopulateBeanComboWithNone(plants, combo, withNone);
}

void PopulateFeeReceiverCombo(QComboBox *combo)
{
    PopulateBeanCombo(combo, CachedList<TFeeReceiver>(clkFeeReceivers));
}

void PopulateCompanyCombo(QComboBox *combo)
{
    PopulateBeanCombo(combo, CachedList<TCompany>(clkCompanies));
}

void PopulateDepartmentCombo(QComboBox *combo)
{
    PopulateBeanCombo(combo, CachedCompanyDepartments());
}

void PopulateDepartmentComboFromList(QComboBox *combo, const TDepartmentList &departments)
{
    PopulateBeanCombo(combo, departments);
}

void PopulateContrahentDepCombo(QComboBox *combo, const TContrahent *contrahent, const TContrahentDep *selected)
{
    // A null contrahent is treated as one without departments, which leaves "Brak" as the single
    // item.
    PopulateContrahentDepComboFromList(combo, contrahent ? contrahent->departments : TContrahentDepList(), selected);
}

void PopulateContrahentDepComboFromList(QComboBox *combo, const TContrahentDepList &departments,
                                        const TContrahentDep *selected)
{
    StartFill(combo);
    const bool anyLeft = std::any_of(departments.begin(), departments.end(), [](const auto &d) { return !d->Deleted; });
    // "Brak" tells that there is nothing to choose from, be the list empty or all of it deleted;
    // "Nie wybrano" tells that the choice is still open. Both have position -1.
    AddItem(combo, anyLeft ? QStringLiteral("Nie wybrano") : QStringLiteral("Brak"), -1);
    // The items keep the departments' positions in the whole list, so that a
    // department marked deleted before the chosen one does not shift the choice.
    for (int i = 0; i < int(departments.size()); ++i)
        if (!departments[i]->Deleted)
            AddItem(combo, departments[i]->name, i);
    // The first item is the fallback and stays chosen unless `selected` is in the list and not
    // deleted.
    combo->setCurrentIndex(0);
    SelectLiveElement(combo, departments, selected);
    FitComboDropDownHeight(combo);
    FitComboDropDownWidth(combo);
}

namespace {

// Persons as first name and surname; the items keep their positions in the
// list, so a person marked deleted before the chosen one shifts nothing.
TPersonList FillPersonCombo(QComboBox *combo, TPersonList persons, const TPerson *selected, bool withNone)
{
    StartFill(combo);
    if (withNone)
        AddItem(combo, QStringLiteral("Brak"), -1);
    // With a deleted person A before B and no "Brak", B sits at combo index 0 but has position 1,
    // which is where the returned list holds it.
    for (int i = 0; i < int(persons.size()); ++i)
        if (!persons[i]->Deleted)
            AddItem(combo, persons[i]->name.text() + QLatin1Char(' ') + persons[i]->surname.text(), i);
    combo->setCurrentIndex(withNone ? 0 : -1);
    SelectLiveElement(combo, persons, selected);
    FitComboDropDownHeight(combo);
    FitComboDropDownWidth(combo);
    return persons;
}

} // namespace

TPersonList PopulateOwnerPersonCombo(QComboBox *combo, const TContrahent *owner, const TPerson *selected, bool withNone)
{
    return FillPersonCombo(combo, owner ? owner->persons : TPersonList(), selected, withNone);
}

TPersonList PopulateCompanyPersonCombo(QComboBox *combo, const TPerson *selected)
{
    const TWorkingContext &context = WorkingContext();
    // The company's persons come first and the department's after them: with three and two, the
    // department's have positions 3 and 4. The joined list is built just for this combo, so a
    // position can be resolved only in the returned list.
    TPersonList persons;
    if (context.CurrentCompany)
        persons = context.CurrentCompany->persons;
    if (context.CurrentDepartment)
        persons.insert(persons.end(), context.CurrentDepartment->persons.begin(),
                       context.CurrentDepartment->persons.end());
    return FillPersonCombo(combo, std::move(persons), selected, false);
}

void PopulateCommuneInfoCombo(QComboBox *combo, bool useGiven, const TCommuneInfoList &communeInfos)
{
    const TCommuneInfoList &list = useGiven ? communeInfos : CachedList<TCommuneInfo>(clkCommuneInfos);
    QStringList captions;
    // A missing commune gives an empty caption instead of being skipped: FillCombo numbers the
    // captions in order, and a gap would shift the positions after it.
    for (const auto &info : list)
        captions << (info->commune ? info->commune->GetDisplayName() : QString());
    FillCombo(combo, QString(), captions);
}

void PopulateCommuneInfoComboWithNone(QComboBox *combo)
{
    PopulateCommuneInfoCombo(combo, false, {});
    // The new row moves the others down by one while their stored positions go with them: element
    // 0 is now at index 1 and still has position 0. The new row needs its own -1, as missing data
    // reads as 0 and would pass for element 0.
    combo->insertItem(0, QStringLiteral("Brak"));
    combo->setItemData(0, -1, ComboListPositionRole);
    combo->setItemData(0, QStringLiteral("Brak"), ComboNotesRole);
    combo->setCurrentIndex(-1);
    // Fitted again because FillCombo measured the list before "Brak" was added.
    FitComboDropDownHeight(combo);
    FitComboDropDownWidth(combo);
}

void PopulateWarehouseCombo(QComboBox *combo, bool withNone, bool withAll)
{
    // Reloaded before the reference is taken, so the items and the reference come from the fresh
    // list.
    ReloadCachedList(clkWarehouses);
    const TWarehouseList &warehouses = CachedList<TWarehouse>(clkWarehouses);
    StartFill(combo);
    if (withNone)
        AddItem(combo, QStringLiteral("Brak"), -1);
    // With a single warehouse this entry would mean the same as the warehouse itself, so it is
    // left out.
    if (withAll && warehouses.size() > 1)
        AddItem(combo, QStringLiteral("Wszystkie"), ComboAllPosition);
    for (int i = 0; i < int(warehouses.size()); ++i)
        AddItem(combo, warehouses[i]->name, i);
    combo->setCurrentIndex(-1);
    FitComboDropDownHeight(combo);
    FitComboDropDownWidth(combo);
}

void PopulateMonthCombo(QComboBox *combo)
{
    QStringList months;
    // The months get positions from 0, so March has 2 and the month number is the position plus
    // one; the -1 of "Wszystkie" becomes 0 by the same sum.
    for (int month = 1; month <= 12; ++month)
        months << MonthNameOfNumber(month);
    FillCombo(combo, QStringLiteral("Wszystkie"), months);
}

void PopulateVehicleNumberCombo(QComboBox *combo, const QStringList &vehicleNumbers)
{
    // One caption per entry in the same order, so a position also indexes `vehicleNumbers`.
    QStringList captions;
    for (const QString &numbers : vehicleNumbers)
        captions << JoinRegistrationNumbers(numbers);
    FillCombo(combo, QString(), captions);
}

void PopulateRecyclingMethodCombo(QComboBox *combo, const QString &year, bool withNone)
{
    FillMethodCombo(combo, CachedRecyclingMethodList(), year, withNone, 13, 460);
}

void PopulateDisposalMethodCombo(QComboBox *combo, const QString &year, bool withNone)
{
    // Here positions 0 to 14 count as current, against 0 to 12 for the recycling methods.
    FillMethodCombo(combo, CachedDisposalMethodList(), year, withNone, 15, 530);
}

// The methods are taken as given: no year is asked for, so nothing is marked or hidden, and the
// text is the one FillMethodCombo uses from 2013 on.
void PopulateRecyclingMethodComboFromList(QComboBox *combo, const TRecyclingMethodList &methods)
{
    StartFill(combo);
    for (int i = 0; i < int(methods.size()); ++i)
        AddNotesItem(combo,
                     QStringLiteral("<b>") + methods[i]->symbol + QStringLiteral("</b> ") + methods[i]->combo_html_2013,
                     i);
    combo->setCurrentIndex(-1);
    FitComboDropDownHeight(combo);
    SetComboDropDownWidth(combo, 460);
}

void PopulateDecreeCombo(QComboBox *combo, const TDecreeList &entries, const TDecree *current, const TPeriod *period)
{
    const int year = YearOf(period);
    StartFill(combo);
    bool visibleEx = false;
    // Each entry becomes an item and there is no "none" entry, so in this combo the index and the
    // position are the same.
    for (int i = 0; i < int(entries.size()); ++i) {
        const TDecree &entry = *entries[i];
        const QString code = WasteCodeText(entry.wastecode_id);
        // An entry without a recycling method shows the symbol of its disposal method.
        QString notes = QStringLiteral("<b>") + DecreeMethodSymbol(entry, !entry.recycling_method) +
                        QStringLiteral("</b><IND x=\"35\"> Lp. ") + entry.lp;
        if (IsExCode(code))
            notes += QStringLiteral("<IND x=\"75\">") + code;
        AddNotesItem(combo, notes, i);
        const int index = combo->count() - 1;
        bool visible;
        // Type 2 is shown up to 2016 and type 3 from 2016 on. In 2016 both are visible, and the
        // outgoing type 2 is marked red.
        if (year < 2016)
            visible = entry.decree_type == 2;
        else if (year == 2016)
            visible = entry.decree_type == 2 || entry.decree_type == 3;
        else
            visible = entry.decree_type == 3;
        if (!visible)
            HideItem(combo, index);
        else if (year == 2016 && entry.decree_type == 2)
            MarkRed(combo, index);
        // Hidden codes do not count, so the drop-down gets the wider 150 only if an "ex" code can
        // be seen in it.
        visibleEx = visibleEx || (visible && IsExCode(code));
    }
    combo->setCurrentIndex(-1);
    if (current)
        SelectPosition(combo, PositionOfId(entries, current->Id));
    FitComboDropDownHeight(combo);
    SetComboDropDownWidth(combo, visibleEx ? 150 : 80);
}

TDecreeList PopulateRdDecreeCombo(QComboBox *combo, TWasteCode &wasteCode, int which, const TPeriod *period,
                                  const TDecree *current)
{
    if (!period)
        period = Period();
    // Called before the list is copied and the marks are read below. The test for 1 selects both
    // its flag and the list taken from the waste code, so the two have to change together.
    wasteCode.CountVisibleRdDecrees(period, which == 1);
    // A copy, which is returned at the end: the positions in the combo stay valid for it even if
    // the waste code's own list changes later.
    const TDecreeList entries = which == 1 ? wasteCode.rd_decrees_2 : wasteCode.rd_decrees_1;
    StartFill(combo);
    bool anyEx = false;
    for (int i = 0; i < int(entries.size()); ++i) {
        const TDecree &entry = *entries[i];
        const QString code = WasteCodeText(entry.wastecode_id);
        // Type 1 shows the disposal symbol and the other types the recycling symbol.
        QString notes = QStringLiteral("<b>") + DecreeMethodSymbol(entry, entry.decree_type == 1) +
                        QStringLiteral("</b><IND x=\"35\"> Lp. ") + entry.lp + QStringLiteral("<IND x=\"95\">");
        // A type not named here adds neither a label nor the second stop at 170, so an "ex" code
        // then follows the stop at 95 directly.
        switch (entry.decree_type) {
        case 0:
        case 1:
            notes += QStringLiteral("(RD 2006) <IND x=\"170\">");
            break;
        case 4:
        case 8:
        case 9:
            notes += QStringLiteral("(RD 2015) <IND x=\"170\">");
            break;
        case 5:
            notes += QStringLiteral("(R10 2007) <IND x=\"170\">");
            break;
        case 6:
            notes += QStringLiteral("(R10 2011) <IND x=\"170\">");
            break;
        case 7:
            notes += QStringLiteral("(R10 2015) <IND x=\"170\">");
            break;
        default:
            break;
        }
        if (IsExCode(code)) {
            notes += code;
            anyEx = true;
        }
        AddNotesItem(combo, notes, i);
        const int index = combo->count() - 1;
        // The mark decides, not the year as in PopulateDecreeCombo. Entries with other marks are
        // shown uncoloured.
        if (entry.mark == dmNotApplicable)
            HideItem(combo, index);
        else if (entry.mark == dmOutdated)
            MarkRed(combo, index);
    }
    combo->setCurrentIndex(-1);
    if (current)
        SelectPosition(combo, PositionOfId(entries, current->Id));
    FitComboDropDownHeight(combo);
    SetComboDropDownWidth(combo, anyEx ? 250 : 180);
    return entries;
}

// ================================================================ lookups and labels

namespace {

// The focus a press gives: the first enabled control from the one under the
// mouse up to its window that takes the focus by a click.
void GiveClickFocus(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        // The window itself is still tested above, but the climb ends there, so a press in a
        // dialog does not give the focus to the window that owns the dialog.
        if (w->isWindow())
            return;
    }
}

// The control under the point of the screen; the windows are asked
// themselves where the platform cannot tell (offscreen).
QWidget *WidgetAtGlobal(const QPoint &global)
{
    if (QWidget *widget = QApplication::widgetAt(global))
        return widget;
    QWidgetList windows = QApplication::topLevelWidgets();
    // topLevelWidgets() tells nothing about which window is on top, so the active one is asked
    // first and wins where windows overlap.
    if (QWidget *active = QApplication::activeWindow())
        windows.prepend(active);
    for (QWidget *window : std::as_const(windows)) {
        if (!window->isVisible() || !window->geometry().contains(global))
            continue;
        QWidget *child = window->childAt(window->mapFromGlobal(global));
        // childAt() gives null over a bare part of the window; the window is then the target.
        return child ? child : window;
    }
    return nullptr;
}

QMouseEvent MouseEventFor(QWidget *target, const QMouseEvent &event)
{
    // The event came with coordinates of the list. The global point is the one that holds for both
    // widgets, so the local and window positions are worked out from it.
    const QPointF global = event.globalPosition();
    const QPointF local = target->mapFromGlobal(global);
    return QMouseEvent(event.type(), local, target->window()->mapFromGlobal(global), global, event.button(),
                       event.buttons(), event.modifiers());
}

const char *const kPassesClicksBeside = "passesClicksBeside";

// Before the completer's own filter (which hides the list and keeps the
// press): a press outside a marked list (the list holds the mouse while it
// is open) hides the list and goes to the control under the mouse, and so
// does the release that follows when it comes to the list.
class TClicksBesideLists : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the application and sees the events of all its objects, so the type
        // is tested first and the property is read for just three kinds of event.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::Show)
            return false;
        if (!watched->isWidgetType() || !watched->property(kPassesClicksBeside).toBool())
            return false;
        auto *list = static_cast<QWidget *>(watched);
        if (type == QEvent::Show) {
            // Forgets the target of an earlier press whose release never came to the list;
            // otherwise that widget would get a release belonging to this opening.
            m_target = nullptr;
            return false;
        }
        const auto &mouse = static_cast<const QMouseEvent &>(*event);
        if (type == QEvent::MouseButtonRelease) {
            if (!m_target)
                return false;
            // The field is emptied before the event is sent, since the handler may open the list
            // again or press another target. The local QPointer still names the widget for this
            // release.
            const QPointer<QWidget> target = m_target;
            m_target = nullptr;
            QMouseEvent release = MouseEventFor(target, mouse);
            QCoreApplication::sendEvent(target, &release);
            return true;
        }
        if (list->rect().contains(mouse.position().toPoint()))
            return false;
        // Closed before the press is sent on, so the target's handler runs with the pop-up gone
        // and may open one of its own.
        list->hide();
        QWidget *target = WidgetAtGlobal(mouse.globalPosition().toPoint());
        // With no widget of the program under the mouse there is nothing to send the press to; it
        // is used up and has just closed the list.
        if (!target)
            return true;
        // Set before the press is sent, as its handler may destroy the widget: the QPointer then
        // turns null and the release is left to the list.
        m_target = target;
        GiveClickFocus(target);
        QMouseEvent press = MouseEventFor(target, mouse);
        QCoreApplication::sendEvent(target, &press);
        return true;
    }

private:
    QPointer<QWidget> m_target;
};

} // namespace

void PassClicksBesideList(QCompleter *completer)
{
    // One filter serves the lists of all completers and is owned by the application. A new
    // completer has a new pop-up, so it has to be passed here again to be marked.
    static TClicksBesideLists *filter = nullptr;
    if (!filter) {
        filter = new TClicksBesideLists(qApp);
        qApp->installEventFilter(filter);
    }
    QWidget *list = completer->popup();
    list->setProperty(kPassesClicksBeside, true);
    // The press is passed on here: Qt's own replay would pass it twice.
    list->setAttribute(Qt::WA_NoMouseReplay);
}

void FillLookupEdit(QLineEdit *edit, const TBeanList &beans)
{
    edit->clear();
    QStringList texts;
    for (const TBeanPtr &bean : beans)
        texts << bean->GetLookupText();
    auto *completer = new QCompleter(texts, edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Matches inside the text as well, so "war" finds "Nowa Warta", while the postal code lookup
    // below keeps Qt's default of matching the beginning.
    completer->setFilterMode(Qt::MatchContains);
    // The completers have the edit as parent; without this line a former one could stay until the
    // edit itself is destroyed.
    delete edit->completer();
    edit->setCompleter(completer);
    PassClicksBesideList(completer);
}

TPnaList &PostalCodeRows()
{
    // Holds the rows of the last postal code looked up and is shared by all callers: the next
    // FillPostalCodeLookup clears the same list, so a reference kept across it sees other rows.
    static TPnaList rows;
    return rows;
}

void FillPostalCodeLookup(const QString &text, QLineEdit *edit)
{
    TPnaList &rows = PostalCodeRows();
    rows.clear();
    const QString code = text.trimmed();
    // Just a full code such as 12-345, six characters once trimmed, is looked up, so half-typed
    // text starts no query. Shorter text or an unset loader leaves the rows empty, and the edit
    // gets a completer that offers nothing.
    if (code.size() == 6 && AdministrativeLoaders().postalCode)
        AdministrativeLoaders().postalCode(code, rows);
    QStringList towns;
    for (const TPnaPtr &row : rows)
        towns << row->city;
    auto *completer = new QCompleter(towns, edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    delete edit->completer();
    edit->setCompleter(completer);
    PassClicksBesideList(completer);
}

void ShowBeanInLabel(QLabel *label, const TBean *bean)
{
    label->setText(bean ? bean->GetDisplayName() : QStringLiteral("-"));
    label->setToolTip(bean ? bean->GetDescription() : QString());
}

void ShowExCodeHint(QWidget *image, const TWasteCode &wasteCode)
{
    image->setToolTip(wasteCode.code + QLatin1Char('\n') + wasteCode.description);
}

void DisplayZseieGroupCodes(QLabel *group, QLabel *kind, const TZseie *zseie)
{
    group->setText(zseie ? zseie->GroupSymbol() : QStringLiteral("-"));
    group->setToolTip(zseie ? zseie->GroupDescription() : QString());
    // The second label is optional, the first is not.
    if (!kind)
        return;
    kind->setText(zseie ? zseie->SubgroupSymbol() : QStringLiteral("-"));
    kind->setToolTip(zseie ? zseie->SubgroupDescription() : QString());
}

// ================================================================ administrative units

TAdministrativeSelection &AdministrativeSelection()
{
    // One selection for the whole program. FillAdministrativeCombos overwrites all three levels,
    // also with nulls, while FillPoviatCombo and FillCommuneCombo do not touch it.
    static TAdministrativeSelection selection;
    return selection;
}

void FillAdministrativeCombos(QComboBox *voivodshipCombo, QComboBox *poviatCombo, QComboBox *communeCombo,
                              bool allCommuneKinds, const TCommunePtr &commune, const TPoviatPtr &poviat,
                              const TVoivodshipPtr &voivodship)
{
    AdministrativeSelection() = {voivodship, poviat, commune};
    // All three are emptied first, so a level whose parent was not given ends up empty instead of
    // keeping old items.
    for (QComboBox *combo : {voivodshipCombo, poviatCombo, communeCombo})
        StartFill(combo);
    const TVoivodshipList &voivodships = CachedVoivodshipList();
    for (int i = 0; i < int(voivodships.size()); ++i)
        AddItem(voivodshipCombo, voivodships[i]->name, i);
    voivodshipCombo->setCurrentIndex(-1);
    voivodshipCombo->setMaxVisibleItems(std::max(1, int(voivodships.size())));
    // Sized for all voivodships at once, in rows as high as the combo, and so without the row
    // limit of FitComboDropDownHeight: 16 rows of 24 give 385.
    voivodshipCombo->setProperty("dropDownHeight", int(voivodships.size()) * voivodshipCombo->height() + 1);
    if (voivodship) {
        SelectPosition(voivodshipCombo, PositionOfId(voivodships, voivodship->Id));
        // Unlike FillPoviatCombo this loads nothing: the voivodship given must already hold its
        // poviats, and the poviat its communes, or their combos stay empty.
        const TPoviatList &poviats = voivodship->poviats;
        for (int i = 0; i < int(poviats.size()); ++i)
            AddItem(poviatCombo, poviats[i]->name, i);
        poviatCombo->setCurrentIndex(-1);
        if (poviat)
            SelectPosition(poviatCombo, PositionOfId(poviats, poviat->Id));
    }
    if (poviat) {
        AddAdministrativeItems(communeCombo, poviat->communes, allCommuneKinds);
        communeCombo->setCurrentIndex(-1);
        if (commune)
            SelectPosition(communeCombo, PositionOfId(poviat->communes, commune->Id));
    }
    FitComboDropDownHeight(poviatCombo);
    FitComboDropDownHeight(communeCombo);
    FitComboDropDownWidth(communeCombo);
}

void FillPoviatCombo(int voivodshipIndex, QComboBox *poviatCombo, QComboBox *communeCombo)
{
    // Both lower levels are emptied before the index is checked, as their items belong to the
    // voivodship chosen before.
    StartFill(poviatCombo);
    StartFill(communeCombo);
    const TVoivodshipList &voivodships = CachedVoivodshipList();
    if (voivodshipIndex < 0 || voivodshipIndex >= int(voivodships.size()))
        return;
    TVoivodship &voivodship = *voivodships[voivodshipIndex];
    // Has to come before the poviats are read; the names below then follow their order, so a
    // position in the combo indexes them.
    LoadPoviats(voivodship);
    QStringList names;
    for (const auto &poviat : voivodship.poviats)
        names << poviat->name;
    FillCombo(poviatCombo, QString(), names);
}

void FillCommuneCombo(int poviatIndex, QComboBox *voivodshipCombo, bool allCommuneKinds, QComboBox *communeCombo)
{
    StartFill(communeCombo);
    // The poviat comes as an index but its voivodship is read from the combo, so that combo must
    // already show the choice the index belongs to.
    const TVoivodshipPtr voivodship = ChosenVoivodship(voivodshipCombo);
    if (!voivodship || poviatIndex < 0 || poviatIndex >= int(voivodship->poviats.size()))
        return;
    TPoviat &poviat = *voivodship->poviats[poviatIndex];
    LoadCommunes(poviat);
    AddAdministrativeItems(communeCombo, poviat.communes, allCommuneKinds);
    communeCombo->setCurrentIndex(-1);
    FitComboDropDownHeight(communeCombo);
    FitComboDropDownWidth(communeCombo);
}

TVoivodshipPtr ChosenVoivodship(const QComboBox *voivodshipCombo)
{
    return ComboBean(voivodshipCombo, CachedVoivodshipList());
}

TPoviatPtr ChosenPoviat(const QComboBox *voivodshipCombo, const QComboBox *poviatCombo)
{
    const TVoivodshipPtr voivodship = ChosenVoivodship(voivodshipCombo);
    return voivodship ? ComboBean(poviatCombo, voivodship->poviats) : nullptr;
}

TCommunePtr ChosenCommune(const QComboBox *voivodshipCombo, const QComboBox *poviatCombo, const QComboBox *communeCombo)
{
    // Resolved from the top down: a position in the lower combo means something just within the
    // parent's list, so a level left unchosen makes everything beneath it null.
    const TPoviatPtr poviat = ChosenPoviat(voivodshipCombo, poviatCombo);
    return poviat ? ComboBean(communeCombo, poviat->communes) : nullptr;
}

// ================================================================ trees

void BuildWasteCodeTree(QTreeWidget &tree)
{
    BuildWasteCodeTree(tree, YearOf(nullptr));
}

void BuildWasteCodeTree(QTreeWidget &tree, int year)
{
    SLOWDOWN_PROBE("BuildWasteCodeTree");
    tree.clear();
    tree.setWordWrap(true);
    // The cached list is flat and the nesting follows from its order: 17, 17 05 and 17 05 03 in a
    // row become chapter, group and code. A parent therefore has to come before its children.
    QTreeWidgetItem *chapter = nullptr;
    QTreeWidgetItem *group = nullptr;
    for (const TWasteCodePtr &code : CachedWasteCodeList()) {
        QTreeWidgetItem *parent = nullptr;
        switch (code->level) {
        case 0:
            break;
        case 1:
            parent = chapter;
            if (!parent)
                continue;
            break;
        case 2:
            // Codes that the catalogue gained in 2015.
            if (year <= 2014 && code->Id >= 4071 && code->Id <= 4209)
                continue;
            parent = group;
            if (!parent)
                continue;
            break;
        default:
            continue; // sub-codes are not shown
        }
        auto *item = new QTreeWidgetItem;
        item->setText(0, code->code);
        item->setText(1, code->DescriptionForPeriod());
        item->setData(0, TreeLevelRole, code->level);
        item->setData(0, TreeCodeRole, QString(code->code).left(10));
        item->setData(0, TreeIdRole, code->Id);
        if (parent)
            parent->addChild(item);
        else
            tree.addTopLevelItem(item);
        if (code->level == 0) {
            chapter = item;
            // Ends the group of the former chapter, so a level 2 code that comes before the first
            // group of the new one is skipped and not hung under the wrong chapter.
            group = nullptr;
        } else if (code->level == 1) {
            group = item;
        }
    }
}

namespace {

// Level 0 entries as roots, every other entry beneath the root before it.
template <typename List, typename Text> void BuildTwoLevelTree(QTreeWidget &tree, const List &entries, Text text)
{
    tree.clear();
    tree.setWordWrap(true);
    QTreeWidgetItem *root = nullptr;
    for (const auto &entry : entries) {
        // An entry before the first root has no parent to go to and is left out. Deeper levels are
        // not nested: levels 1 and 2 both go directly beneath the root.
        if (entry->level != 0 && !root)
            continue;
        auto *item = new QTreeWidgetItem;
        item->setText(0, text(*entry));
        item->setData(0, TreeLevelRole, entry->level);
        item->setData(0, TreeIdRole, entry->Id);
        if (entry->level == 0) {
            tree.addTopLevelItem(item);
            root = item;
        } else {
            root->addChild(item);
        }
    }
}

} // namespace

void BuildEngineTree(QTreeWidget &tree)
{
    BuildTwoLevelTree(tree, CachedMobileEngineList(), [](const TBean &entry) {
        return entry.GetDisplayName() + QLatin1Char(' ') + entry.GetDescription();
    });
}

void BuildWasteMovingTree(QTreeWidget &tree)
{
    // The entries of the heading 243 are numbered ("1."); an entry names its waste codes.
    BuildTwoLevelTree(tree, CachedList<TWasteMovingCatalog>(clkWasteMovingCatalog),
                      [](const TWasteMovingCatalog &entry) {
                          // Under heading 243 the code 5 with the description "Gruz" and the waste
                          // code 17 01 01 reads "5. Gruz (17 01 01)"; elsewhere the full stop is
                          // missing.
                          QString text = entry.code;
                          if (entry.parent_id == 243)
                              text += QLatin1Char('.');
                          text += QLatin1Char(' ') + entry.description;
                          if (!entry.wastecode_text.isEmpty())
                              text += QStringLiteral(" (") + entry.wastecode_text + QLatin1Char(')');
                          return text;
                      });
}

// ================================================================ date pickers

void LimitPickerToPeriod(QDateTimeEdit *picker, int mode, const QDateTime &now)
{
    // Widened first because the picker may still have the limits of another period, which would
    // cut the value set next.
    picker->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    const TPeriod *period = Period();
    if (!period) {
        picker->setDateTime(now);
        return;
    }
    const TPeriodSpan span{period->date_from, period->date_to};
    // Set while the range is wide; the limits that follow pull a value outside the period to its
    // nearer end.
    picker->setDateTime(DefaultEntryDate(span, false, 0, now));
    picker->setMaximumDate(period->date_to);
    picker->setMinimumDate(period->date_from);
    // Mode 1 moves to the first day of the period and mode 2 to the last, keeping the time of day;
    // other modes keep the default date.
    if (mode == 1)
        picker->setDate(period->date_from);
    else if (mode == 2)
        picker->setDate(period->date_to);
}

void LimitPickerToBdoRange(QDateTimeEdit *picker)
{
    const TPeriod *period = Period();
    if (!period)
        return;
    // Kept and set again after the limits change. For a period of one calendar year the picker
    // then accepts that year, the one before and the one after; without a period its range is left
    // as it was.
    const QDateTime value = picker->dateTime();
    picker->setDateRange(period->date_from.addYears(-1), period->date_to.addYears(1));
    picker->setDateTime(value);
}
