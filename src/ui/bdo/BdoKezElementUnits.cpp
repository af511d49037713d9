/*
 * Provides the editors for three kinds of equipment entries: those received from holders exempt
 * from records, equipment for reuse and parts for reuse. The shared equipment and state fields
 * come from the base frame; each editor adds its own fields and carries them through showing,
 * comparing, checking and saving. The two reuse editors are one class that differs only in caption
 * and element type. Saving first writes the fields into the entry and then calls
 * SaveEquipmentEntry with a function that copies the extra values to the BDO record.
 */
#include "BdoKezElementUnits.h"

#include "BeanEditUnit.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "ComboUtils.h"
#include "DataUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>

namespace {

QString PeriodNameText()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? period->period_name.text() : QString();
}

} // namespace

// ================================================================ 556

TBdoKezElementExemptCollectedFrame::TBdoKezElementExemptCollectedFrame(QWidget *parent)
    : TBaseBdoKezElementFrame(parent)
{
    BuildEquipmentFields(QStringLiteral("Odpady przyjęte od zw. z ewidencji"));
    CommuneGB = new QGroupBox(QStringLiteral("Gmina"), FieldsPanel);
    auto *communeRow = new QHBoxLayout(CommuneGB);
    FCommune = new QComboBox(CommuneGB);
    FCommune->setObjectName(QStringLiteral("FCommune"));
    // The combo is only the means of choosing. The commune that gets compared and saved is kept in
    // the Commune member, which changes when an entry is shown or the user picks an item.
    communeRow->addWidget(FCommune);
    // Only what the user picks counts.
    connect(FCommune, &QComboBox::activated, this, [this] { FCommuneItemSelectionChanged(); });
    FieldsLayout->addRow(CommuneGB);
    FZseieSource =
        NewRadioGroup(FieldsPanel, {QStringLiteral("innego zbierającego ZSEiE"), QStringLiteral("użytkownika sprzętu")},
                      [this] { Changed(); });
    MarkBdoField(RadioGroupBox(FZseieSource));
    AddFieldRow(QStringLiteral("Przyjęte od"), RadioGroupBox(FZseieSource), true);
    BuildStateFields();
    resize(600, 600);
}

void TBdoKezElementExemptCollectedFrame::InitFrame()
{
    TBaseBdoKezElementFrame::InitFrame();
    SetDirectSave(true);
    KeepOpen = true;
}

void TBdoKezElementExemptCollectedFrame::ResetFrame()
{
    TBaseBdoKezElementFrame::ResetFrame();
    ResetEquipmentFields();
}

void TBdoKezElementExemptCollectedFrame::ShowBean(const TBeanPtr &bean)
{
    // Filling the fields can fire their change handlers. HasChanges answers false while this flag
    // is set, and Modified is cleared at the end, so a freshly shown entry starts out unmodified.
    m_showing = true;
    TBaseBdoKezElementFrame::ShowBean(bean);
    const TNewKezZseieElementPtr entry = Bean();
    if (entry) {
        ShowEquipmentFields(*entry);
        SetRadioGroupValue(FZseieSource, entry->zseie_type);
        const TWasteCode *code = entry->kezseie ? entry->kezseie->wastecode.get() : nullptr;
        // A commune can be chosen only when the card's waste code is communal; without a card or
        // code the box is disabled as well.
        CommuneGB->setEnabled(code && code->communal);
        PopulateCommuneInfoComboWithNone(FCommune);
        Commune = entry->commune;
        // A commune missing from the list gives a negative index, which max turns into 0, the
        // first item. Commune still holds the entry's real value, so opening and saving such an
        // entry does not lose it.
        FCommune->setCurrentIndex(
            std::max(0, ComboIndexOfListPosition(FCommune, CommuneInfoIndexOfCommune(Commune.get()))));
    }
    UpdateButtonCaptions();
    m_showing = false;
    Modified = false;
    // A new entry, recognised by Id 0, gets button style 2 and a stored one style 1.
    SetSaveButtonStyle(entry && entry->Id == 0 ? 2 : 1);
}

void TBdoKezElementExemptCollectedFrame::FCommuneItemSelectionChanged()
{
    const TCommuneInfoPtr info = ComboBean(FCommune, CachedList<TCommuneInfo>(clkCommuneInfos));
    Commune = info ? info->commune : nullptr;
    Changed();
}

bool TBdoKezElementExemptCollectedFrame::HasChanges()
{
    const TNewKezZseieElementPtr entry = Bean();
    return entry && !m_showing &&
           (EquipmentFieldsDiffer(*entry) || RadioGroupValue(FZseieSource) != entry->zseie_type ||
            IdOf(Commune) != IdOf(entry->commune));
}

bool TBdoKezElementExemptCollectedFrame::ValidateInput()
{
    return ValidateEquipmentFields();
}

void TBdoKezElementExemptCollectedFrame::SaveBean()
{
    const TNewKezZseieElementPtr entry = Bean();
    StoreEquipmentFields(*entry);
    entry->commune = Commune;
    // When no source is selected, the negative value is stored as 0. With nothing chosen, -1
    // becomes 0, while a choice of 1 stays 1.
    entry->zseie_type = std::max(0, RadioGroupValue(FZseieSource));
    // The function reads entry by reference, so it has to run before SaveBean returns, and the
    // entry must already hold the new values.
    SaveEquipmentEntry(0, [&entry](TBdoKezZseieElement &copy) {
        copy.collected_type = 2;
        copy.zseie_source = entry->zseie_type;
    });
}

// ================================================================ 434 and 433

TBdoKezElementForReuseFrame::TBdoKezElementForReuseFrame(const QString &caption, int elementType, QWidget *parent)
    : TBaseBdoKezElementFrame(parent), m_elementType(elementType)
{
    BuildEquipmentFields(caption);
    FRecycledMethod = new QComboBox(FieldsPanel);
    FRecycledMethod->setObjectName(QStringLiteral("FRecycledMethod"));
    connect(FRecycledMethod, &QComboBox::activated, this, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Metoda R"), FRecycledMethod, false);
    BuildStateFields();
    resize(600, 480);
}

TBdoKezElementReuseFrame::TBdoKezElementReuseFrame(QWidget *parent)
    : TBdoKezElementForReuseFrame(QStringLiteral("Sprzęt do ponownego użycia"), 3, parent)
{}

TBdoKezElementPartsFrame::TBdoKezElementPartsFrame(QWidget *parent)
    : TBdoKezElementForReuseFrame(QStringLiteral("Części do ponownego użycia"), 4, parent)
{}

void TBdoKezElementForReuseFrame::InitFrame()
{
    TBaseBdoKezElementFrame::InitFrame();
    SetDirectSave(true);
    KeepOpen = true;
}

void TBdoKezElementForReuseFrame::ResetFrame()
{
    TBaseBdoKezElementFrame::ResetFrame();
    ResetEquipmentFields();
    // The methods are filled in again on each reset because they depend on the current period's
    // name, which may have changed since the frame was built.
    PopulateRecyclingMethodCombo(FRecycledMethod, PeriodNameText(), false);
}

TRecyclingMethodPtr TBdoKezElementForReuseFrame::ChosenMethod() const
{
    return ComboBean(FRecycledMethod, CachedRecyclingMethodList());
}

void TBdoKezElementForReuseFrame::ShowBean(const TBeanPtr &bean)
{
    m_showing = true;
    // Clears the method first, so that a bean without an entry does not leave the previous entry's
    // method on screen.
    FRecycledMethod->setCurrentIndex(-1);
    TBaseBdoKezElementFrame::ShowBean(bean);
    const TNewKezZseieElementPtr entry = Bean();
    if (entry) {
        ShowEquipmentFields(*entry);
        // The method's place in the cached list is not used as the combo index directly but
        // translated by ComboIndexOfListPosition. An entry without a method passes -1.
        const int position =
            entry->recycling_method ? int(IndexOfBeanId(CachedRecyclingMethodList(), entry->recycling_method->Id)) : -1;
        FRecycledMethod->setCurrentIndex(ComboIndexOfListPosition(FRecycledMethod, position));
    }
    UpdateButtonCaptions();
    m_showing = false;
    Modified = false;
    SetSaveButtonStyle(entry && entry->Id == 0 ? 2 : 1);
}

bool TBdoKezElementForReuseFrame::HasChanges()
{
    const TNewKezZseieElementPtr entry = Bean();
    return entry && !m_showing &&
           (EquipmentFieldsDiffer(*entry) || IdOf(ChosenMethod()) != IdOf(entry->recycling_method));
}

bool TBdoKezElementForReuseFrame::ValidateInput()
{
    // The shared checks run first and their result is kept, so the user sees those errors and the
    // missing method in one attempt. A missing method fails the check even when valid is true.
    const bool valid = ValidateEquipmentFields();
    // The method is asked for whatever the other checks said.
    if (!ChosenMethod()) {
        MarkError(FRecycledMethod);
        MainServices().ShowInfo(QStringLiteral("Należy wybrać metodę odzysku"));
        return false;
    }
    return valid;
}

void TBdoKezElementForReuseFrame::SaveBean()
{
    const TNewKezZseieElementPtr entry = Bean();
    StoreEquipmentFields(*entry);
    // The method is put on the entry first, and the function below copies it from there, so the
    // entry and its BDO record end up with the same one.
    entry->recycling_method = ChosenMethod();
    SaveEquipmentEntry(m_elementType,
                       [&entry](TBdoKezZseieElement &copy) { copy.recycling_method = entry->recycling_method; });
}
