/*
 * Edits one combustion plant together with the fuel its source burns. The item index of FFuelType
 * steers the form: it selects the labels, the visible fields and which of two boxes holds the
 * unit, and PlantUnit reads the right box for the save, the grid and the checks. A substance group
 * can replace the source's lines if its fuel fits; m_group remembers it, and ValidateInput
 * compares its unit with the plant's. Store then recounts the energy-based rates before saving.
 */
#include "FeeBigCauldronUnit.h"

#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeansUtils.h"
#include "DataDao.h"
#include "MainServicesUnit.h"
#include "ServicesDao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

double CalorificFactor(int fuelType, double calorificValue, double calorificRate)
{
    // Gas, 35000 kJ/m3 at 50 g/GJ: 35000 * 50 * 0.001 = 1750 kg per 10^6 m3. Solid, 25000 kJ/kg at
    // 100 g/GJ: 25000 * 100 * 0.000001 = 2.5 kg/Mg.
    return calorificValue * calorificRate * (fuelType == 3 ? 0.001 : 0.000001);
}

bool GroupFuelMatches(int groupFuelType, int fuelIndex)
{
    // Group fuel types count from 1 and combo indexes from 0, so index 2 fits type 3. Index 3 fits
    // type 4 and also type 3; with nothing chosen, a group of type 0 is the one that fits.
    if (fuelIndex < 0)
        return groupFuelType == 0;
    return groupFuelType == fuelIndex + 1 || (fuelIndex == 3 && groupFuelType == 3);
}

bool GroupUnitMatches(const QString &plantUnit, const QString &groupEntity, int fuelIndex, int groupFuelType)
{
    // The order of the two replacements matters: "10^6*m^3" first becomes "10^6*m3", and that form
    // is what the second one turns into "10^6 m3".
    QString unit = groupEntity;
    unit.replace(QStringLiteral("m^3"), QStringLiteral("m3"));
    unit.replace(QStringLiteral("10^6*m3"), QStringLiteral("10^6 m3"));
    return plantUnit == unit || (fuelIndex == 3 && groupFuelType == 3);
}

TFeeBigCauldronFrame::TFeeBigCauldronFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Instalacja"));
    SavedMessage = QStringLiteral("Dane kotła zostały zapisane.");
    AddPage(QStringLiteral("Dane\npodstawowe"));

    FName = AddTextField(QStringLiteral("Rodzaj instalacji/działalności"), &TFeePlant::name);
    FName->setObjectName(QStringLiteral("FName"));
    MarkRequired(FName);
    AddRule(
        FName, [this] { return !FName->text().trimmed().isEmpty(); }, QStringLiteral("Należy wprowadzić nazwę kotła"));
    FDepartment = AddPlantDepartmentField(*this);
    FPower = AddFeeNumberField(
        *this, m_numbers, QStringLiteral("Nominalna moc cieplna urządzenia [MW]"), 4,
        [](const TBean &b) { return Of(b).power; }, [](TBean &b, double v) { Of(b).power = v; });
    FPower->setObjectName(QStringLiteral("FPower"));

    BeginGroup(QStringLiteral("Dane o spalanym paliwie"));
    AddSourceNameField(QStringLiteral("Należy wprowadzić skróconą nazwę źródła"));
    AddPlantDepartmentRule(*this, FDepartment);

    FFuelType = AddFuelTypeField(
        *this, [](const TBean &b) { return PlantSource(b).fuel_type; },
        [](TBean &b, int fuel) { PlantSource(b).fuel_type = fuel; });
    // The activated signal comes from a pick by the user, not from setCurrentIndex, so showing a
    // stored plant does not overwrite its unit here.
    connect(FFuelType, &QComboBox::activated, this, [this] {
        ShowFuelFields();
        // The unit of the fuel picked.
        const int index = FFuelType->currentIndex();
        // Index 1 is left out because its unit comes from FLiquidEntity, where the user chooses
        // between Mg and m3.
        if (index == 0 || index == 3)
            FEntity->setText(QStringLiteral("Mg"));
        else if (index == 2)
            FEntity->setText(QStringLiteral("10^6 m3"));
        CheckModified();
    });
    FCalorificValue = AddFeeNumberField(
        *this, m_numbers, QStringLiteral("Wartość opałowa"), 4,
        [](const TBean &b) { return PlantSource(b).calorific_value; },
        [](TBean &b, double v) { PlantSource(b).calorific_value = v; }, &m_calorificLabel);
    FCalorificValue->setObjectName(QStringLiteral("FCalorificValue"));
    FSulfur = AddFeeNumberField(
        *this, m_numbers, QStringLiteral("Zawartość siarki"), 3, [](const TBean &b) { return PlantSource(b).sulfur; },
        [](TBean &b, double v) { PlantSource(b).sulfur = v; }, &m_sulfurLabel);
    FSulfur->setObjectName(QStringLiteral("FSulfur"));
    // Ash and combustible content belong to a solid fuel only.
    FAsh = AddFeeNumberField(
        *this, m_numbers, QStringLiteral("Zawartość popiołów[%]"), 2, [](const TBean &b) { return PlantSource(b).ash; },
        [this](TBean &b, double v) { PlantSource(b).ash = FFuelType->currentIndex() > 0 ? 0 : v; });
    FAsh->setObjectName(QStringLiteral("FAsh"));
    // As with ash, an index above 0 stores 0, so a value typed before the fuel was changed does
    // not survive in the hidden field.
    FFlammable = AddFeeNumberField(
        *this, m_numbers, QStringLiteral("Zawartość części palnych [%]"), 4,
        [](const TBean &b) { return PlantSource(b).flammable; },
        [this](TBean &b, double v) { PlantSource(b).flammable = FFuelType->currentIndex() > 0 ? 0 : v; });
    FFlammable->setObjectName(QStringLiteral("FFlammable"));

    FEntity = new QLineEdit(FieldsPanel);
    FEntity->setObjectName(QStringLiteral("FEntity"));
    FEntity->setReadOnly(true);
    FEntity->setFixedWidth(150);
    // This field saves the unit for both boxes: PlantUnit returns the liquid choice at index 1, so
    // the setter and the change check need no second version.
    AddCustomField(
        QStringLiteral("Jednostka"), FEntity, false,
        [this](const TBean &b) { FEntity->setText(PlantSource(b).entity); },
        [this](TBean &b) { PlantSource(b).entity = PlantUnit().left(10); },
        [this](const TBean &b) { return PlantUnit() != PlantSource(b).entity.text().trimmed(); });
    FLiquidEntity = new QComboBox(FieldsPanel);
    FLiquidEntity->setObjectName(QStringLiteral("FLiquidEntity"));
    FLiquidEntity->setFixedWidth(150);
    FLiquidEntity->addItems({QStringLiteral("Mg"), QStringLiteral("m3")});
    connect(FLiquidEntity, &QComboBox::activated, this, [this] { CheckModified(); });
    // Display only: the empty setter and the constant false leave saving and change detection to
    // the FEntity field above. A stored unit other than Mg shows as m3.
    AddCustomField(
        QStringLiteral("Jednostka"), FLiquidEntity, false,
        [this](const TBean &b) {
            FLiquidEntity->setCurrentIndex(PlantSource(b).entity.text() == QStringLiteral("Mg") ? 0 : 1);
        },
        [](TBean &) {}, [](const TBean &) { return false; });
    FComment = NewTextEdit(FieldsPanel, 100, [this] { CheckModified(); });
    FComment->setObjectName(QStringLiteral("FComment"));
    AddCustomField(
        QStringLiteral("Rodzaj paliwa"), FComment, false,
        [this](const TBean &b) { FComment->setText(PlantSource(b).comment); },
        [this](TBean &b) { PlantSource(b).comment = FComment->text().trimmed(); },
        [this](const TBean &b) { return FComment->text().trimmed() != PlantSource(b).comment.text().trimmed(); });
    EndGroup();

    AddPermitsPage();
    AddPage(QStringLiteral("Urządzenia\nochronne"));
    AddDeviceGrid();
    AddPage(QStringLiteral("Emitowane\nsubstancje"));
    AddSubstanceGrid(true, [this] { return PlantUnit(); });
    AddGroupField();

    // Works on a copy, so the trimmed permit list reaches the edited plant only after both DAO
    // calls have returned.
    Store = [](TFeePlant &plant) {
        auto stored = std::make_shared<TFeePlant>(plant);
        stored->large_plant = false;
        // A permit taken off the plant only loses its link; the permit stays.
        std::erase_if(stored->decisions, [](const TFeeDecisionPtr &d) { return !d || d->Deleted; });
        if (!stored->decision_required)
            stored->decisions.clear();
        TFeePlantSource &source = PlantSource(*stored);
        source.combustion = true;
        // Recounted at each save, so a changed calorific value or fuel also changes the stored
        // rates; lines not given per unit of energy keep theirs.
        for (const TFeeEmittedSubstancePtr &line : source.substances)
            if (line->calorific)
                line->rate = CalorificFactor(source.fuel_type, source.calorific_value, line->calorific_rate);
        ConnectedDao().SaveFeePlant(stored);
        // Runs after the save, so the masses are recounted from the rates and fuel data just
        // stored.
        ConnectedDao().RecalcTechPlantMass(stored);
        plant = *stored;
    };
    resize(620, 560);
}

void TFeeBigCauldronFrame::AddGroupField()
{
    FSubstanceGroup = AddSubstanceGroupField(
        *this, m_group, [](const TBean &b) { return PlantSource(b).group; },
        [](TBean &b, const TFeeSubstanceGroupPtr &group) { PlantSource(b).group = group; },
        // Only the groups of fuels burnt.
        [this] { OpenSubstanceGroupChooser(true, [this](const TFeeSubstanceGroupPtr &group) { TakeGroup(group); }); },
        &ChoseGroupBtn);
}

void TFeeBigCauldronFrame::TakeGroup(const TFeeSubstanceGroupPtr &group)
{
    if (!group || !Bean() || Bean()->sources.empty())
        return;
    // A refusal here leaves the chooser open, so another group can be picked.
    if (!GroupFuelMatches(group->fuel_type, FFuelType->currentIndex())) {
        MainServices().ShowInfo(
            QStringLiteral("Rodzaj paliwa w wybranej grupie wskaźników musi być taki sam jak w instalacji"));
        return;
    }
    // When the lines are not taken over, m_group and the texts must stay as they were, or the form
    // would name a group whose lines it lacks.
    if (!TakeGroupLines(*SubstanceGrid, *group, Bean()->sources.front()))
        return;
    m_group = group;
    MainServices().CloseChildFrame();
    FSubstanceGroup->setText(group->name);
    FComment->setText(group->description.left(100));
    ShowFuelFields();
    // A liquid group brings its own unit, put into both boxes though PlantUnit reads only
    // FLiquidEntity at index 1. For other fuels the unit stays, and ValidateInput compares it with
    // the group's.
    if (group->fuel_type == 2) {
        FEntity->setText(group->entity);
        FLiquidEntity->setCurrentIndex(group->entity == QStringLiteral("Mg") ? 0 : 1);
    }
    // Comes last, when PlantUnit, which the grid was given as its source of the unit, already
    // returns the new one.
    SubstanceGrid->ElementChanged();
}

QString TFeeBigCauldronFrame::PlantUnit() const
{
    return FFuelType->currentIndex() == 1 ? FLiquidEntity->currentText() : FEntity->text().trimmed();
}

void TFeeBigCauldronFrame::ShowBean(const TBeanPtr &bean)
{
    TFeePlantEditFrame::ShowBean(bean);
    if (!Bean())
        return;
    // The fuel can be chosen only while the plant has no Id, that is, before its first save.
    FFuelType->setEnabled(Bean()->Id == 0);
    ShowFuelFields();
    SetFieldVisible(FeeDecisionGrid, FDecisionRequired->isChecked());
}

void TFeeBigCauldronFrame::ShowFuelFields()
{
    const int index = FFuelType->currentIndex();
    const bool chosen = index >= 0;
    m_sulfurLabel->setText(!chosen      ? QStringLiteral("Zawartość siarki")
                           : index == 2 ? QStringLiteral("Zawartość siarki [mg/m3]")
                                        : QStringLiteral("Zawartość siarki [%]"));
    m_calorificLabel->setText(!chosen      ? QStringLiteral("Wartość opałowa")
                              : index == 2 ? QStringLiteral("Wartość opałowa [kJ/m3]")
                                           : QStringLiteral("Wartość opałowa [kJ/kg]"));
    // One of the two unit boxes is visible at a time. With no fuel chosen the index is -1, which
    // hides ash and combustible content and shows FEntity.
    SetFieldVisible(FAsh, index == 0);
    SetFieldVisible(FFlammable, index == 0);
    SetFieldVisible(FLiquidEntity, index == 1);
    SetFieldVisible(FEntity, index != 1);
}

bool TFeeBigCauldronFrame::ValidateInput()
{
    if (!TFeePlantEditFrame::ValidateInput())
        return false;
    QString refusal;
    if (QLineEdit *refused = RefusedFeeNumber(m_numbers, &refusal)) {
        MarkError(refused);
        MainServices().ShowInfo(refusal);
        return false;
    }
    const TFeeSubstanceGroupPtr &group = m_group;
    // The unit or the fuel may have changed after the group was taken, so the match is tested
    // again here. A plant without a group passes.
    if (group && !GroupUnitMatches(PlantUnit(), group->entity, FFuelType->currentIndex(), group->fuel_type)) {
        MainServices().ShowInfo(QStringLiteral("Jednostka zużycia nie może być inna niż w wybranej grupie substancji"));
        return false;
    }
    return true;
}
