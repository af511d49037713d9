/*
 * Lists, edits and stores the installations of a department. The list reads its rows from the
 * cached plants and reloads that cache after an edit, while the editor fills its combos from the
 * cached plant types and processing types and hands the finished bean to StorePlant. The
 * installation kind steers the editor: value 1 hides the processing fields, switches off their
 * rules and makes StorePlant clear their values. Adding and deleting depend on company_permission,
 * saving on keo_permission.
 */
#include "PlantUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"

#include "AlertBAUnit.h"
#include "AppErrors.h"
#include "ComboUtils.h"
#include "ContextServicesUnit.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "UserSessionUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The entry for an installation of another kind: the user's own wording
// replaces it by a custom type.
constexpr int kOtherPlantType = 4269;
// The kind that the register cards of end-of-life vehicles depend on.
constexpr int kVehiclePlantType = 4267;

// Takes the permission as a pointer to a member of TUser, so one function serves each right. With
// no current user the answer is false.
bool HasRight(bool TUser::*right)
{
    const TUserPtr &user = CurrentUser();
    return user && (*user).*right;
}

// Line breaks are removed without a space in their place, then the ends are trimmed: "Linia\nA "
// becomes "LiniaA". The name rule of the editor tests this same form, so a name made only of line
// breaks counts as empty.
QString Cleaned(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return result.trimmed();
}

// The conditions run from cheap to costly: the DAO is asked only for type 4267 and only when a
// current department exists. A null type is never locked.
bool TypeLockedByKep(const TPlantTypePtr &type)
{
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    return type && type->Id == kVehiclePlantType && department && DataDao()->DepartmentHasKep(*department);
}

} // namespace

// The argument picks which of the two flags of a type is tested; a type with both flags set
// appears in both lists. The order of the cached list is kept, and the editor relies on positions
// in the result.
TPlantTypeList PlantTypesOfList(bool list2010)
{
    TPlantTypeList result;
    for (const TPlantTypePtr &type : CachedList<TPlantType>(clkPlantTypes))
        if (!type->custom && (list2010 ? type->list_2010 : type->list_2008))
            result.push_back(type);
    return result;
}

void StorePlant(TPlant &plant)
{
    // The check is repeated here, apart from the disabled save button, so that a direct call of
    // StorePlant is refused too, before the plant is changed.
    if (!HasRight(&TUser::keo_permission))
        throw EAppError(QStringLiteral("Nie masz uprawnień aby zapisywać instalacje."));
    plant.name = Cleaned(plant.name);
    plant.shortname = plant.shortname.text().trimmed();
    // An owner already set is kept; the current department only fills the gap.
    if (!plant.department)
        plant.department = WorkingContext().CurrentDepartment;
    // The editor hides these fields for kind 1 but they may still hold values, for instance when
    // the user typed a capacity of 500 and then switched the kind. Clearing them here keeps such
    // leftovers from being stored.
    if (plant.kind == 1) {
        plant.capacity = 0;
        plant.decision_limit = 0;
        plant.plant_type = nullptr;
        plant.plant_type_2010 = nullptr;
        plant.plant_processing_type = nullptr;
    }
    // SavePlant works on a shared copy, and the copy is assigned back, so whatever the save sets
    // in it also reaches the caller's plant. If the save throws, that assignment is skipped.
    auto stored = std::make_shared<TPlant>(plant);
    DataDao()->SavePlant(stored);
    plant = *stored;
}

// ================================================================ list

TPlantListFrame::TPlantListFrame()
{
    SetEditorPanel(fnPlantFrame);
    // CanDeletePlant answers with the reason for a refusal, empty when there is none. Throwing
    // that text leaves the lambda before DeletePlant is reached.
    Delete = [](TPlant &plant) {
        const QString refusal = DataDao()->CanDeletePlant(plant);
        if (!refusal.isEmpty())
            throw EAppError(refusal);
        DataDao()->DeletePlant(plant);
    };
}

void TPlantListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Instalacje"));
    SetColumns({RowNumberColumn(), Text("Nazwa", 140, [](const TPlant &p) { return p.name.text(); }),
                Text("Rodzaj", 210, [](const TPlant &p) {
                    // The kind from 2011 wins over the older one. A plant with neither shows a
                    // dash, as every plant stored with kind 1 does, because StorePlant clears
                    // both.
                    if (p.plant_type_2010)
                        return p.plant_type_2010->name.text();
                    if (p.plant_type)
                        return p.plant_type->name.text();
                    return QStringLiteral("-");
                })});
}

void TPlantListFrame::FetchBeans()
{
    // The cache is reloaded first, so the rows come from a fresh read and not from an earlier copy
    // of the list.
    ReloadCachedList(clkPlants);
    Beans = CachedList<TPlant>(clkPlants);
}

void TPlantListFrame::ResetFrame()
{
    TBeanListFrameOf<TPlant>::ResetFrame();
    AddBeanBtn->setEnabled(HasRight(&TUser::company_permission));
    DeleteBeanBtn->setEnabled(HasRight(&TUser::company_permission));
}

QString TPlantListFrame::GetListMessage(int kind)
{
    // Kind 0 is the message for a missing selection, 1 the question before deleting, and any other
    // value the confirmation afterwards. The question is also built without a selection, then with
    // an empty name.
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć instalację na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć instalację: ") +
               (SelectedBean ? Selected()->name.text() : QString()) + QLatin1Char('?');
    default:
        return QStringLiteral("Instalacja została usunięta");
    }
}

void TPlantListFrame::AddBeanBtnClick()
{
    // The right is tested again at the click, as the button state was set in ResetFrame and does
    // not guard direct calls of this method.
    if (!HasRight(&TUser::company_permission)) {
        MainServices().ShowInfo(QStringLiteral("Nie masz uprawnień aby dodawać instalacje."));
        return;
    }
    TBeanListFrameOf<TPlant>::AddBeanBtnClick();
}

void TPlantListFrame::DeleteBeanBtnClick()
{
    if (!HasRight(&TUser::company_permission)) {
        MainServices().ShowInfo(QStringLiteral("Nie masz uprawnień aby usuwać instalacje."));
        return;
    }
    TBeanListFrameOf<TPlant>::DeleteBeanBtnClick();
}

void TPlantListFrame::AfterEdit()
{
    // The lists of processing and other installations follow the stored rows.
    ReloadCachedList(clkPlants);
    TBeanListFrameOf<TPlant>::AfterEdit();
    // The refresh comes last, when the plant cache and the list already hold the edited values.
    AlertBA().RefreshPlantCapacity();
}

// ================================================================ editor

TPlantFrame::TPlantFrame()
{
    SetDirectSave(true);
    SavedMessage = QStringLiteral("Instalacja została zapisana");
    CaptionLabel->setText(QStringLiteral("Instalacja"));
    FName = AddMemoField(QStringLiteral("Nazwa *"), &TPlant::name);
    FShortName = AddTextField(QStringLiteral("Nazwa skrócona *"), &TPlant::shortname);
    FKind = AddRadioField(QStringLiteral("Typ instalacji"), &TPlant::kind,
                          {QStringLiteral("do przetwarzania odpadów"), QStringLiteral("inna")});
    // idClicked reports clicks and not a value set by code, which is why ShowBean calls
    // ShowKindPanel itself.
    connect(FKind, &QButtonGroup::idClicked, this, [this] { ShowKindPanel(); });
    RadioGroupBox(FKind)->setMinimumHeight(60);
    AsWidget(FName)->setMinimumHeight(48);

    // Kind up to 2010: a custom type stands behind the entry 4269.
    FPlantType = NewReferenceCombo(FieldsPanel, [this] {
        ShowCustomName();
        CheckModified();
    });
    AddFieldRow(QStringLiteral("Rodzaj do 2010 r."), AsWidget(FPlantType), false);
    FCustomName = NewTextEdit(FieldsPanel, 100, [this] { CheckModified(); });
    m_customLabel = AddFieldRow(QStringLiteral("Rodzaj innej instalacji"), FCustomName, false);
    // This field is registered by hand because two widgets, the combo and the custom name,
    // together describe one member. The three functions show the bean, write it back and tell
    // whether the edit differs from it.
    Fields.push_back({AsWidget(FPlantType),
                      [this](const TBean &bean) {
                          const TPlantTypePtr &type = Of(bean).plant_type;
                          m_types2008 = PlantTypesOfList(false);
                          // Custom types are not in the offered list, so a plant with one is shown
                          // on entry 4269, with the type's own name in the text field beside it.
                          FillReferenceCombo(FPlantType, TFirstItem::None,
                                             TBeanList(m_types2008.begin(), m_types2008.end()),
                                             type && type->custom ? kOtherPlantType : IdOf(type));
                          SetTextEditText(FCustomName, type && type->custom ? type->name.text() : QString());
                          FPlantType->setEnabled(!TypeLockedByKep(type));
                          ShowCustomName();
                      },
                      [this](TBean &bean) {
                          TPlant &plant = Of(bean);
                          const TPlantTypePtr chosen = ChosenType2008();
                          if (!chosen) {
                              plant.plant_type = nullptr;
                          } else if (chosen->Id == kOtherPlantType) {
                              // A custom type is renamed, never made twice.
                              if (!plant.plant_type || !plant.plant_type->custom) {
                                  plant.plant_type = std::make_shared<TPlantType>();
                                  plant.plant_type->custom = true;
                              }
                              // The name is written into the custom type the plant already has, or
                              // into the one just made; its other members stay as they were.
                              plant.plant_type->name = TextEditText(FCustomName).trimmed();
                          } else {
                              plant.plant_type = chosen;
                          }
                      },
                      [this](const TBean &bean) {
                          const TPlantTypePtr &stored = Of(bean).plant_type;
                          const TPlantTypePtr chosen = ChosenType2008();
                          // Three cases: with no stored type any choice is a change; a custom type
                          // is unchanged only while entry 4269 stays chosen and the trimmed name
                          // is the same; a listed type is compared with the chosen one directly.
                          if (!stored)
                              return chosen != nullptr;
                          if (stored->custom)
                              return !chosen || chosen->Id != kOtherPlantType ||
                                     TextEditText(FCustomName).trimmed() != stored->name.text();
                          return chosen != stored;
                      }});

    FPlantType2011 = AddReferenceField<TPlantType>(QStringLiteral("Rodzaj od 2011 r."), &TPlant::plant_type_2010,
                                                   [] { return PlantTypesOfList(true); });
    // Processing types, then "inny" standing for none.
    FProcessingType = NewReferenceCombo(FieldsPanel, [this] { CheckModified(); });
    AddFieldRow(QStringLiteral("Typ procesu przetwarzania"), AsWidget(FProcessingType), false);
    // Returns two answers, since a null type alone is ambiguous: the flag tells whether anything
    // is chosen, the pointer which type. With 3 types, index 1 gives true and the second type,
    // index 3 ("inny") gives true and null, and -1 gives false and null.
    const auto chosenProcessing = [this]() -> std::pair<bool, TPlantProcessingTypePtr> {
        const TPlantProcessingTypeList &types = CachedPlantProcessingTypeList();
        const int index = FProcessingType->currentIndex();
        if (index < 0)
            return {false, nullptr};
        return {true, index < int(types.size()) ? types[std::size_t(index)] : nullptr};
    };
    Fields.push_back({AsWidget(FProcessingType),
                      [this](const TBean &bean) {
                          const TPlant &plant = Of(bean);
                          const TPlantProcessingTypeList &types = CachedPlantProcessingTypeList();
                          // Clearing and refilling the combo changes its index several times; with
                          // signals on, CheckModified would run against a half-filled combo.
                          FProcessingType->blockSignals(true);
                          FProcessingType->clear();
                          for (const auto &type : types)
                              FProcessingType->addItem(type->name.text());
                          FProcessingType->addItem(QStringLiteral("inny"));
                          // A new plant starts with nothing chosen, so the user has to decide. A
                          // stored plant without a type is shown as "inny", the entry just behind
                          // the last type: index 3 when there are 3 types.
                          int index = -1;
                          if (plant.plant_processing_type)
                              index = IndexOfBeanId(types, plant.plant_processing_type->Id);
                          else if (plant.Id > 0)
                              index = int(types.size());
                          FProcessingType->setCurrentIndex(index);
                          FProcessingType->blockSignals(false);
                      },
                      [chosenProcessing](TBean &bean) { Of(bean).plant_processing_type = chosenProcessing().second; },
                      [chosenProcessing](const TBean &bean) {
                          const auto [any, type] = chosenProcessing();
                          const TPlant &plant = Of(bean);
                          // With nothing chosen, a new plant without a type counts as unchanged,
                          // matching the -1 set when it was shown.
                          if (!any)
                              return plant.plant_processing_type != nullptr || plant.Id > 0;
                          return type != plant.plant_processing_type;
                      }});
    FCapacity = AddNumberField(QStringLiteral("Projektowana moc przerobowa [Mg/rok]"), &TPlant::capacity, 4);
    FDecisionLimit =
        AddNumberField(QStringLiteral("Roczna ilość dopuszczona w decyzji [Mg]"), &TPlant::decision_limit, 4);
    for (QDoubleSpinBox *figure : {FCapacity, FDecisionLimit})
        figure->setMinimum(0);
    KindPanel = AsWidget(FPlantType);

    // Wraps a rule so that it passes at once for kind 1. Without this, an empty field that is
    // hidden for that kind would block saving with a message about something the user cannot see.
    const auto processingOnly = [this](std::function<bool()> rule) {
        return [this, rule] { return RadioGroupValue(FKind) == 1 || rule(); };
    };
    AddRule(
        AsWidget(FName), [this] { return !Cleaned(MemoEditText(FName)).isEmpty(); },
        QStringLiteral("Należy wprowadzić nazwę instalacji"));
    AddRule(
        FShortName, [this] { return !TextEditText(FShortName).trimmed().isEmpty(); },
        QStringLiteral("Należy wprowadzić skróconą nazwę instalacji"));
    // The spin box itself accepts 0, so a capacity left at 0 is caught here. The yearly limit has
    // no such rule and may stay 0.
    AddRule(FCapacity, processingOnly([this] { return NumberEditValue(FCapacity) > 0; }),
            QStringLiteral("Moc przerobowa musi być większa niż 0"));
    AddRule(FCustomName, processingOnly([this] {
                // Fails only when entry 4269 is chosen and the custom name is blank; with no
                // choice or a listed type the text does not matter.
                const TPlantTypePtr chosen = ChosenType2008();
                return !chosen || chosen->Id != kOtherPlantType || !TextEditText(FCustomName).trimmed().isEmpty();
            }),
            QStringLiteral("Należy podać rodzaj innej instalacji"));
    AddRule(AsWidget(FPlantType2011),
            processingOnly([this] { return ReferenceComboPosition(FPlantType2011, TFirstItem::None) >= 0; }),
            QStringLiteral("Należy wybrać rodzaj instalacji od 2011 roku"));
    AddRule(AsWidget(FProcessingType), processingOnly([this] { return FProcessingType->currentIndex() >= 0; }),
            QStringLiteral("Należy wybrać typ procesu przetwarzania"));

    Store = [](TPlant &plant) { StorePlant(plant); };
    // Room for every field of a processing installation.
    resize(560, 470);
}

TPlantTypePtr TPlantFrame::ChosenType2008() const
{
    // The position is looked up in m_types2008, the very list the combo was filled from, and not
    // in the cache, which may have been reloaded since. A position outside the list gives null.
    const int position = ReferenceComboPosition(FPlantType, TFirstItem::None);
    return position >= 0 && position < int(m_types2008.size()) ? m_types2008[std::size_t(position)] : nullptr;
}

void TPlantFrame::ResetFrame()
{
    TBeanEditFrameOf<TPlant>::ResetFrame();
    SaveBeanBtn->setEnabled(HasRight(&TUser::keo_permission));
}

void TPlantFrame::ShowBean(const TBeanPtr &bean)
{
    // The kinds may have gained custom entries meanwhile.
    ReloadCachedList(clkPlantTypes);
    // Both this load and the reload above must precede the inherited ShowBean, which runs the
    // field functions that fill the combos from these caches.
    if (CachedPlantProcessingTypeList().empty())
        ContextServices().LoadPlantProcessingTypes();
    TBeanEditFrameOf<TPlant>::ShowBean(bean);
    if (!bean)
        return;
    TitleLabel->setText(Bean()->Id <= 0 ? QStringLiteral("Nowa instalacja") : Bean()->shortname.text());
    // A stored installation keeps its kind; the type 4267 stays while vehicle cards depend on it.
    RadioGroupBox(FKind)->setEnabled(Bean()->Id <= 0);
    FPlantType2011->setEnabled(!TypeLockedByKep(Bean()->plant_type_2010));
    // Runs after the inherited ShowBean, when the radio group already holds the bean's kind.
    ShowKindPanel();
}

void TPlantFrame::SaveBean()
{
    TBeanEditFrameOf<TPlant>::SaveBean();
    // The title is taken from the bean after the save, so it shows the trimmed short name that was
    // stored.
    TitleLabel->setText(Bean()->shortname.text());
}

void TPlantFrame::ShowKindPanel()
{
    const bool processing = RadioGroupValue(FKind) != 1;
    for (QWidget *field : {AsWidget(FPlantType), AsWidget(FPlantType2011), AsWidget(FProcessingType),
                           static_cast<QWidget *>(FCapacity), static_cast<QWidget *>(FDecisionLimit)}) {
        SetFieldVisible(field, processing);
    }
    // The custom name has its own condition and is not in the loop above; it depends on the chosen
    // type as well as on the kind.
    ShowCustomName();
}

void TPlantFrame::ShowCustomName()
{
    const TPlantTypePtr chosen = ChosenType2008();
    const bool shown = RadioGroupValue(FKind) != 1 && chosen && chosen->Id == kOtherPlantType;
    FCustomName->setVisible(shown);
    // The label is hidden together with its edit, or the row would leave a caption without a
    // field.
    m_customLabel->setVisible(shown);
}
