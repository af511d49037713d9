/*
 * Edits one emission source on three pages: basic data with the fuel, protective devices and
 * emitted substances. The constructor builds the fields and grids, ShowBean fills them, and
 * ShowCombustion and ShowFuelType then fit captions, units and visibility to the flag and the
 * fuel. The grids hold copies, so a line and its device are matched by id until SaveBean joins
 * them. ShowBean reads UsesPerSource and LargePlant, so they have to be set before a source is
 * shown. ValidateInput has to pass before SaveBean, which works out the rates of calorific lines
 * from the stored fuel data.
 */
#include "FeePlantSourceUnit.h"

#include "BeanElementsUnit.h"
#include "BeanGridModel.h"
#include "BeansUtils.h"
#include "FeeBigCauldronUnit.h"
#include "FeePlantSubstanceUnit.h"
#include "FeeSubstanceChoiseUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// These are positions in the combo AddFuelTypeField fills, one less than the stored fuel_type: gas
// is 2 here and 3 in the bean. The order must stay that of the combo's items.
enum TSourceFuel { sfSolid = 0, sfLiquid = 1, sfGas = 2, sfLiquefiedGas = 3 };

const QString kBurntFuelCaption = QStringLiteral("Dane o spalanym paliwie");
const QString kUseCaption = QStringLiteral("Zużycie surowców, materiałów, ilość produktów lub inna wielkość");

} // namespace

TFeePlantSourceFrame::TFeePlantSourceFrame()
{
    CaptionLabel->setText(QStringLiteral("Źródło"));
    AddPage(QStringLiteral("Dane\npodstawowe"));
    FName = AddTextField(QStringLiteral("Nazwa źródła"), &TFeePlantSource::name);
    FName->setObjectName(QStringLiteral("FName"));
    MarkRequired(FName);
    AddRule(
        FName, [this] { return !TextEditText(FName).isEmpty(); }, QStringLiteral("Należy wprowadzić nazwę źródła"));
    FCombustion = AddFlagField(QStringLiteral("W źródle są spalane paliwa"), &TFeePlantSource::combustion);
    FCombustion->setObjectName(QStringLiteral("FCombustion"));
    // toggled also fires when code changes the flag, and the handler touches the fuel fields and
    // SubstanceGrid. The flag must therefore not change before the constructor has built them all.
    connect(FCombustion, &QCheckBox::toggled, this, [this] { ShowCombustion(); });
    AddFuelFields();
    AddDevices();
    AddSubstances();
    resize(640, 560);
}

void TFeePlantSourceFrame::AddFuelFields()
{
    AdvGroupBox2 = BeginGroup(kUseCaption);
    AdvGroupBox2->setObjectName(QStringLiteral("AdvGroupBox2"));
    FFuelType = AddFuelTypeField(
        *this, [](const TBean &b) { return Of(b).fuel_type; }, [](TBean &b, int fuel) { Of(b).fuel_type = fuel; });
    // activated reports the user's pick only, so showing a stored source doesn't overwrite its
    // unit.
    connect(FFuelType, &QComboBox::activated, this, [this] {
        // The unit of the fuel picked.
        const int fuel = FFuelType->currentIndex();
        // Solid fuel and liquefied gas both end in Mg. The unit is set before ShowFuelType, whose
        // refill of the substance grid reads this field: picking gas turns a plain line's unit
        // into kg/10^6 m3 when uses are kept per source.
        FEntity->setText(fuel == sfGas      ? QStringLiteral("10^6 m3")
                         : fuel == sfLiquid ? QStringLiteral("m3")
                                            : QStringLiteral("Mg"));
        ShowFuelType();
        CheckModified();
    });
    // The labels of the calorific value and of sulfur are kept because ShowFuelType rewrites their
    // units; the other number fields have fixed captions.
    FCalorificValue = AddFeeNumberField(
        *this, m_numbers, QStringLiteral("Wartość opałowa"), 4, [](const TBean &b) { return Of(b).calorific_value; },
        [](TBean &b, double v) { Of(b).calorific_value = v; }, &m_calorificLabel);
    FCalorificValue->setObjectName(QStringLiteral("FCalorificValue"));
    FSulfur = AddFeeNumberField(
        *this, m_numbers, QStringLiteral("Zawartość siarki"), 3, [](const TBean &b) { return Of(b).sulfur; },
        [](TBean &b, double v) { Of(b).sulfur = v; }, &m_sulfurLabel);
    FSulfur->setObjectName(QStringLiteral("FSulfur"));
    FFlammable = AddFeeNumberField(
        *this, m_numbers, QStringLiteral("Zawartość części palnych [%]"), 4,
        [](const TBean &b) { return Of(b).flammable; }, [](TBean &b, double v) { Of(b).flammable = v; });
    FFlammable->setObjectName(QStringLiteral("FFlammable"));
    FAsh = AddFeeNumberField(
        *this, m_numbers, QStringLiteral("Zawartość popiołów[%]"), 2, [](const TBean &b) { return Of(b).ash; },
        [](TBean &b, double v) { Of(b).ash = v; });
    FAsh->setObjectName(QStringLiteral("FAsh"));
    FEntity = AddTextField(QStringLiteral("Jednostka"), &TFeePlantSource::entity);
    FEntity->setObjectName(QStringLiteral("FEntity"));
    FEntity->setFixedWidth(150);
    FComment = NewTextEdit(FieldsPanel, 100, [this] { CheckModified(); });
    FComment->setObjectName(QStringLiteral("FComment"));
    m_commentLabel = AddCustomField(
        QStringLiteral("Adnotacja"), FComment, false,
        [this](const TBean &b) { SetTextEditText(FComment, Of(b).comment.text()); },
        [this](TBean &b) { Of(b).comment = TextEditText(FComment); },
        [this](const TBean &b) { return TextEditText(FComment) != Of(b).comment.text(); });
    EndGroup();
}

void TFeePlantSourceFrame::AddDevices()
{
    AddPage(QStringLiteral("Urządzenia\nochronne"));
    DeviceListGrid = AddElementGrid<TFeePlantDevice>(
        QString(), &TFeePlantSource::devices,
        {RowNumberColumn(QStringLiteral("Lp."), 30),
         TextColumn<TFeePlantDevice>(QStringLiteral("Nazwa urządzenia ochronnego"), 266,
                                     [](const TFeePlantDevice &d) { return d.name.text(); })},
        nullptr, fnFeePlantDeviceFrame);
    DeviceListGrid->setObjectName(QStringLiteral("DeviceListGrid"));
    DeviceListGrid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć urządzenie na liście");
    DeviceListGrid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć urządzenie?"); };
    // The lines name their device by id: the grids hold copies of both.
    DeviceListGrid->DeleteRefusal = [this](const TBean &device) {
        // Only lines shown in the grid hold a device back, and they are compared by id, so lines
        // not yet saved count as well.
        for (const TBeanPtr &shown : SubstanceGrid->ShownElements()) {
            const auto &line = static_cast<const TFeeEmittedSubstance &>(*shown);
            if (line.device && line.device->Id == device.Id)
                return QStringLiteral("Nie można usunąć urządzenia przypisanego do substancji");
        }
        return QString();
    };
}

void TFeePlantSourceFrame::AddSubstances()
{
    AddPage(QStringLiteral("Emitowane\nsubstancje"));
    // The unit is worked out from the fields as they stand, not from the stored bean. A calorific
    // line is per GJ, any other per unit of the source or, when uses are not kept per source, of
    // the plant: m3 gives kg/m3.
    const auto unit = [this](const TFeeEmittedSubstance &l) {
        if (l.calorific)
            return QStringLiteral("g/GJ");
        return QStringLiteral("kg/") + (UsesPerSource ? TextEditText(FEntity) : PlantEntity);
    };
    SubstanceGrid = AddElementGrid<TFeeEmittedSubstance>(
        QString(), &TFeePlantSource::substances, EmittedSubstanceColumns(QStringLiteral("Nazwa substancji"), 209, unit),
        nullptr, fnFeePlantSubstanceFrame);
    TElementGrid *grid = SubstanceGrid;
    grid->setObjectName(QStringLiteral("SubstanceGrid"));
    grid->NoSelectionMessage = QStringLiteral("Należy zaznaczyć substancję na liście");
    grid->DeleteQuestion = [](const TBean &) { return QStringLiteral("Czy na pewno usunąć substancję?"); };
    grid->PrepareEditor = [this](TBeanEditFrame &frame) {
        auto *editor = dynamic_cast<TFeePlantSubstanceFrame *>(&frame);
        if (!editor)
            return;
        // The line editor offers the devices as they stand.
        EmittedSubstanceDevices().clear();
        // The list is shared with the line editor, so it is emptied and filled again at each
        // opening. It gets the grid's own device objects, including devices not yet saved.
        for (const TBeanPtr &device : DeviceListGrid->ShownElements())
            EmittedSubstanceDevices().push_back(std::static_pointer_cast<TFeePlantDevice>(device));
        // The checkbox is read rather than the bean, so a flag changed but not saved already
        // counts.
        editor->ShowCalculation = FCombustion->isChecked();
        editor->ShowDevices = true;
        editor->UnitText = UsesPerSource ? TextEditText(FEntity) : PlantEntity;
    };
    // The grid's own handler for the button is removed first; otherwise one click would start both
    // the plain adding and the chooser.
    QObject::disconnect(grid->AddBtn, nullptr, grid, nullptr);
    connect(grid->AddBtn, &QPushButton::clicked, this, [grid] {
        RunButtonHandler([grid] {
            OpenLineSubstanceChooser(grid->ShownElements(), false, false, [grid] {
                auto line = std::make_shared<TFeeEmittedSubstance>();
                // The substance is taken before CloseChildFrame, while the chooser is still open.
                line->substance = SubstanceChoise().ChosenSubstance;
                // The line editor takes the chooser's place.
                MainServices().CloseChildFrame();
                grid->AddElement(line);
            });
        });
    });
    AddGroupField();
}

void TFeePlantSourceFrame::AddGroupField()
{
    FSubstanceGroup = AddSubstanceGroupField(
        *this, m_group, [](const TBean &b) { return Of(b).group; },
        [](TBean &b, const TFeeSubstanceGroupPtr &group) { Of(b).group = group; },
        [this] {
            // The flag is read at the click, so the chooser lists groups for the current state of
            // the checkbox.
            OpenSubstanceGroupChooser(FCombustion->isChecked(),
                                      [this](const TFeeSubstanceGroupPtr &group) { TakeGroup(group); });
        },
        &ChoseGroupBtn);
}

void TFeePlantSourceFrame::TakeGroup(const TFeeSubstanceGroupPtr &group)
{
    if (!group || !Bean())
        return;
    // With no fuel chosen the index is -1 and only a group of fuel type 0 fits; with "płynne",
    // index 1, the group needs type 2. After a refusal the chooser stays open for another choice.
    if (group->fuel_type != FFuelType->currentIndex() + 1) {
        MainServices().ShowInfo(
            QStringLiteral("Rodzaj paliwa w wybranej grupie wskaźników musi być taki sam jak w źródle"));
        return;
    }
    // The question comes before any other change, so answering no leaves the source as it was and
    // the chooser open.
    if (!TakeGroupLines(*SubstanceGrid, *group, nullptr))
        return;
    m_group = group;
    MainServices().CloseChildFrame();
    // The label has to be set here, because the field itself writes it only when a bean is shown.
    FSubstanceGroup->setText(group->name);
    FFuelType->setCurrentIndex(group->fuel_type - 1);
    // The group's description replaces the comment, cut to its first 100 characters.
    FComment->setText(group->description.left(100));
    ShowFuelType();
    // TakeGroupLines filled the grid's elements directly, so the grid is told of the change here,
    // once the group and the fields are set.
    SubstanceGrid->ElementChanged();
}

void TFeePlantSourceFrame::ShowBean(const TBeanPtr &bean)
{
    // The base fills the fields first; what follows depends on the values they then hold.
    TBeanEditFrameOf<TFeePlantSource>::ShowBean(bean);
    if (!Bean())
        return;
    const bool stored = Bean()->Id > 0;
    CaptionLabel->setText(stored ? Bean()->name.text() : QStringLiteral("Nowe źródło"));
    // A new source opens on the first page, where its required name is; a stored one leaves the
    // page as it is.
    if (!stored && Pager)
        Pager->setCurrentIndex(0);
    AdvGroupBox2->setVisible(UsesPerSource);
    SetFieldVisible(FCombustion, LargePlant);
    // The fuel of a stored source stays: its uses were counted in its unit.
    FCombustion->setEnabled(!stored);
    FFuelType->setEnabled(!stored);
    // Called outright because toggled stays silent when the new source has the same flag as the
    // one shown before.
    ShowCombustion();
}

void TFeePlantSourceFrame::ShowCombustion()
{
    const bool burnt = FCombustion->isChecked();
    for (QWidget *field :
         {static_cast<QWidget *>(FFuelType), static_cast<QWidget *>(FSulfur), static_cast<QWidget *>(FCalorificValue)})
        SetFieldVisible(field, burnt);
    // The unit of a burnt fuel follows from the fuel picked, so it can be typed only for sources
    // that burn nothing.
    FEntity->setReadOnly(burnt);
    m_commentLabel->setText(burnt ? QStringLiteral("Rodzaj paliwa") : QStringLiteral("Adnotacja"));
    AdvGroupBox2->setTitle(burnt ? kBurntFuelCaption : kUseCaption);
    // The ash and flammable fields depend on both the flag and the fuel, so a change of the flag
    // has to go through here too.
    ShowFuelType();
}

void TFeePlantSourceFrame::ShowFuelType()
{
    const int fuel = FFuelType->currentIndex();
    const bool burnt = FCombustion->isChecked();
    // The missing choice, -1, is tested first and gives captions without a unit. Gas is measured
    // per m3, every other fuel by mass.
    m_sulfurLabel->setText(fuel < 0        ? QStringLiteral("Zawartość siarki")
                           : fuel == sfGas ? QStringLiteral("Zawartość siarki [mg/m3]")
                                           : QStringLiteral("Zawartość siarki [%]"));
    m_calorificLabel->setText(fuel < 0        ? QStringLiteral("Wartość opałowa")
                              : fuel == sfGas ? QStringLiteral("Wartość opałowa [kJ/m3]")
                                              : QStringLiteral("Wartość opałowa [kJ/kg]"));
    // Only burnt solid fuel has these two fields. Once hidden they are skipped by
    // RefusedFeeNumber, so leftover text in them can't block the save.
    SetFieldVisible(FAsh, burnt && fuel == sfSolid);
    SetFieldVisible(FFlammable, burnt && fuel == sfSolid);
    SubstanceGrid->Refill();
}

bool TFeePlantSourceFrame::ValidateInput()
{
    // The base's checks come first, so a missing name is reported before a bad number.
    if (!TBeanEditFrameOf<TFeePlantSource>::ValidateInput())
        return false;
    QString refusal;
    if (QLineEdit *refused = RefusedFeeNumber(m_numbers, &refusal)) {
        MarkError(refused);
        MainServices().ShowInfo(refusal);
        return false;
    }
    // A single calorific line in the grid is enough to refuse liquid fuel.
    if (FFuelType->currentIndex() == sfLiquid)
        for (const TBeanPtr &shown : SubstanceGrid->ShownElements())
            if (static_cast<const TFeeEmittedSubstance &>(*shown).calorific) {
                MainServices().ShowInfo(QStringLiteral("Korzystanie z przeliczania emisji substancji z wartości "
                                                       "opałowej (*Q) nie jest dostępne dla paliwa płynnego"));
                return false;
            }
    return true;
}

void TFeePlantSourceFrame::SaveBean()
{
    // The base save has to come first: the loop below reads the devices, lines, fuel type and
    // calorific value it stores in the bean.
    TBeanEditFrameOf<TFeePlantSource>::SaveBean();
    TFeePlantSource &source = *Bean();
    // The editor has no field for the density, so every save sets it to 0.
    source.density = 0;
    for (const TFeeEmittedSubstancePtr &line : source.substances) {
        // The grids hold copies: a line takes the source's device of its id.
        if (line->device)
            for (const TFeePlantDevicePtr &device : source.devices)
                if (device->Id == line->device->Id)
                    line->device = device;
        // calorific_rate is kept and only rate is worked out from it, so a save after a change of
        // the calorific value gives a fresh rate.
        if (line->calorific)
            line->rate = CalorificFactor(source.fuel_type, source.calorific_value, line->calorific_rate);
    }
    // This comes last so that the list's source receives the finished values. The assignment
    // writes into the existing object, so whoever already points at it sees them.
    if (ListBean)
        *ListBean = source;
}
