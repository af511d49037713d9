/*
 * Edits an entry of produced waste, where one numeric type, derived from two radio groups, decides
 * which fields show, which input is required and what is stored. The base frame supplies the entry
 * through Bean(). ResetFrame loads the plants first, ShowBean then copies the entry into the
 * controls, HasChanges compares the two, and SaveBean builds an edited copy after ValidateInput.
 * The plant and batch combos have an empty first row and are read back through m_plants and
 * m_batches, so each list must stay in step with its combo. SaveLocally decides whether the BDO
 * record is filled before the entry is handed on.
 */
#include "BdoKeoElementProducedUnit.h"

#include "AlertBAUnit.h"
#include "BdoKeoBFUnit.h"
#include "BdoKeoElementFields.h"
#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "MainServicesUnit.h"
#include "ProducedTypeRules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TBdoKeoElementProducedFrame::TBdoKeoElementProducedFrame()
{
    SetDirectSave(true);
    KeepOpen = true;
    CaptionLabel->setText(QStringLiteral("Odpady wytworzone"));
    const auto changed = [this] { CheckModified(); };
    AddDateAndMassRows(FDate, FMass, changed);
    FDryMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    // The click handler reaches FPlant, FPartNr and ProducedPlaceGB, which are created further
    // down, so it must not run before the constructor has finished.
    FElementType = NewRadioGroup(FieldsPanel, {QStringLiteral("w instalacji"), QStringLiteral("poza instalacją")},
                                 [this] { FElementTypeClick(); });
    AddFieldRow(QStringLiteral("Odpad powstał:"), RadioGroupBox(FElementType), false);
    FProducedType = NewRadioGroup(FieldsPanel,
                                  {QStringLiteral("własnej działalności"), QStringLiteral("przetwarzania odpadów"),
                                   QStringLiteral("świadczenia usług")},
                                  [this] { FElementTypeClick(); });
    AddFieldRow(QStringLiteral("w wyniku:"), RadioGroupBox(FProducedType), false);
    FPlant = new QComboBox(FieldsPanel);
    FPlant->setObjectName(QStringLiteral("FPlant"));
    AddFieldRow(QStringLiteral("Instalacja"), FPlant, false);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so selecting
    // the entry's plant in ShowBean does not run the handler and cannot replace the entry's own
    // installation name.
    connect(FPlant, &QComboBox::activated, this, [this] { FPlantItemSelectionChanged(); });
    FBdoPlantName = NewTextEdit(FieldsPanel, 255, changed);
    FBdoPlantName->setObjectName(QStringLiteral("FBdoPlantName"));
    AddFieldRow(QStringLiteral("Nazwa instalacji w BDO"), FBdoPlantName, false);
    FPartNr = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Partia przetworzonych odpadów"), FPartNr, false);
    connect(FPartNr, &QComboBox::activated, this, changed);

    ProducedPlaceGB = new QGroupBox(QStringLiteral("Miejsce wytworzenia * "), FieldsPanel);
    auto *place = new QFormLayout(ProducedPlaceGB);
    FVoivodship = new QComboBox(ProducedPlaceGB);
    FPoviat = new QComboBox(ProducedPlaceGB);
    FCommune = new QComboBox(ProducedPlaceGB);
    place->addRow(QStringLiteral("Województwo"), FVoivodship);
    place->addRow(QStringLiteral("Powiat"), FPoviat);
    place->addRow(QStringLiteral("Gmina"), FCommune);
    FieldsLayout->addRow(ProducedPlaceGB);
    // The three place combos form a chain: a new voivodship refills poviats and communes, a new
    // poviat refills communes. The change check runs after the refill, so it compares the new
    // selection and not the old one.
    connect(FVoivodship, &QComboBox::activated, this, [this, changed] {
        FillPoviatCombo(ComboListPosition(FVoivodship), FPoviat, FCommune);
        changed();
    });
    connect(FPoviat, &QComboBox::activated, this, [this, changed] {
        FillCommuneCombo(ComboListPosition(FPoviat), FVoivodship, false, FCommune);
        changed();
    });
    connect(FCommune, &QComboBox::activated, this, changed);

    // The limit of 255 is repeated where HasChanges and SaveBean read this memo, so the three have
    // to change together.
    FComment = NewMemoEdit(FieldsPanel, 255, changed);
    AddFieldRow(QStringLiteral("Dane dodatkowe"), AsWidget(FComment), false);
    AddStateFields();
    for (QWidget *field :
         {static_cast<QWidget *>(FDate), static_cast<QWidget *>(FMass), static_cast<QWidget *>(ProducedPlaceGB),
          RadioGroupBox(FElementType), static_cast<QWidget *>(FBdoPlantName)})
        MarkBdoField(field);
    resize(640, 560);
}

void TBdoKeoElementProducedFrame::ResetFrame()
{
    TBaseBdoKeoElementFrame::ResetFrame();
    // ShowBean searches this list to select the entry's plant, so the frame has to be reset before
    // an entry is shown.
    m_plants = PopulatePlantCombo(FPlant, true, 2);
    LimitPickerToBdoRange(FDate);
    // A local save chosen earlier does not carry over to the next use of the frame.
    SaveLocally = false;
}

int TBdoKeoElementProducedFrame::ChosenProducedType() const
{
    return ProducedTypeOf(RadioGroupValue(FElementType), RadioGroupValue(FProducedType));
}

// A type with no matching pair of choices leaves the radio buttons as they were. Visibility is
// then worked out from the buttons, not from the type passed in.
void TBdoKeoElementProducedFrame::ShowProducedType(int type)
{
    int arose = 0, result = 0;
    if (ProducedTypeChoices(type, arose, result)) {
        SetRadioGroupValue(FElementType, arose);
        SetRadioGroupValue(FProducedType, result);
    }
    ApplyTypeVisibility();
}

// Hiding a field does not clear it; SaveBean drops the values that do not belong to the chosen
// type.
void TBdoKeoElementProducedFrame::ApplyTypeVisibility()
{
    const int type = ChosenProducedType();
    ProducedPlaceGB->setVisible(ProducedByServices(type));
    SetFieldVisible(FPlant, type == 1);
    SetFieldVisible(FPartNr, ProducedByProcessing(type));
}

void TBdoKeoElementProducedFrame::FElementTypeClick()
{
    ApplyTypeVisibility();
    // The batch list depends on the type as well as on the date, so it is loaded again. The refill
    // returns the selection to the entry's own batch, or to the empty row.
    if (ProducedByProcessing(ChosenProducedType()))
        FillPartCombo();
    CheckModified();
}

void TBdoKeoElementProducedFrame::FillPartCombo()
{
    const TNewKeoElementPtr entry = Bean();
    const int type = ChosenProducedType();
    m_batches.clear();
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    if (ProducedByProcessing(type) && department)
        m_batches =
            ServiceInstance<TKeoBF>()->ListPartNumbersOfDay(*department, type == 3 ? 0 : 1, DateEditValue(FDate));
    const TNewPartNrPtr own = entry ? entry->part_nr : nullptr;
    // The entry's own batch may be missing from the day's list, or the list may be empty because
    // the type is not a processing one. Adding it keeps it selectable and lets HasChanges find the
    // same id; the id test prevents a duplicate.
    if (own && own->Id > 0 &&
        std::none_of(m_batches.begin(), m_batches.end(), [&](const TNewPartNrPtr &b) { return b->Id == own->Id; }))
        m_batches.push_back(own);
    PopulateBeanComboWithNone(m_batches, FPartNr, true);
    // Row 0 means no batch, so list position i is row i + 1: an own batch at position 2 selects
    // row 3.
    FPartNr->setCurrentIndex(0);
    if (own)
        for (int i = 0; i < int(m_batches.size()); ++i)
            if (m_batches[std::size_t(i)]->Id == own->Id)
                FPartNr->setCurrentIndex(i + 1);
}

TPlantPtr TBdoKeoElementProducedFrame::ChosenPlant() const
{
    return ComboBean(FPlant, m_plants);
}

TNewPartNrPtr TBdoKeoElementProducedFrame::ChosenBatch() const
{
    return ComboBean(FPartNr, m_batches);
}

void TBdoKeoElementProducedFrame::FPlantItemSelectionChanged()
{
    // Choosing the empty row leaves the installation name as it is.
    if (const TPlantPtr plant = ChosenPlant()) {
        const TNewKeoElementPtr entry = Bean();
        FBdoPlantName->setText(
            InstallationNameAfterChoice(entry && entry->Id != 0, FBdoPlantName->text(), plant->name.text()));
    }
    CheckModified();
}

void TBdoKeoElementProducedFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseBdoKeoElementFrame::ShowBean(bean);
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return;
    OwnFreshBdoRecord(*entry);
    const TWasteCodePtr code = EntryWasteCode(*entry);
    // Filling these fields must not start change checks against a half-filled form. The blockers
    // last until the method returns.
    const QSignalBlocker blockMass(FMass), blockDry(FDryMass), blockDate(FDate), blockComment(FComment);
    SetNumberEditValue(FMass, entry->produced_mass);
    SetNumberEditValue(FDryMass, entry->dry_produced_mass);
    // Dry mass can be entered just for waste codes flagged for it; an entry without a code gets
    // the field disabled.
    FDryMass->setEnabled(code && code->dry_mass);
    SetMemoEditText(FComment, entry->comment.text());
    // The date and the type have to be set before FillPartCombo below, which reads both from the
    // controls.
    SetDateEditValue(FDate, entry->date.date());
    ShowProducedType(entry->produced_type);
    const int type = ChosenProducedType();
    if (ProducedByServices(type))
        FillAdministrativeCombos(FVoivodship, FPoviat, FCommune, false, entry->pgo_commune, entry->pgo_poviat,
                                 entry->pgo_voivodship);
    else
        FillAdministrativeCombos(FVoivodship, FPoviat, FCommune, false, nullptr, nullptr, nullptr);
    // Going back to the empty row first keeps the previous entry's plant from staying selected
    // when this one has no plant or its plant is not in the list.
    FPlant->setCurrentIndex(0);
    if (entry->plant)
        for (int i = 0; i < int(m_plants.size()); ++i)
            if (m_plants[std::size_t(i)]->Id == entry->plant->Id)
                FPlant->setCurrentIndex(i + 1);
    FillPartCombo();
    FBdoPlantName->setText(entry->plant_name.text());
    SaveBeanBtn->setEnabled(!(entry->connected && entry->connected_type == 3));
    ShowEntryState(*entry);
    // Cleared after the fields are filled, so a change flagged during filling does not count as
    // the user's.
    Modified = false;
    SetSaveButtonStyle(entry->Id == 0 ? 2 : 1);
}

bool TBdoKeoElementProducedFrame::HasChanges()
{
    const TNewKeoElementPtr entry = Bean();
    if (!entry)
        return false;
    const int type = ChosenProducedType();
    if (DateEditValue(FDate) != entry->date.date() || MassDiffers(NumberEditValue(FMass), entry->produced_mass) ||
        MassDiffers(NumberEditValue(FDryMass), entry->dry_produced_mass) ||
        MemoStoreText(FComment, 255) != entry->comment.text().trimmed() || type != entry->produced_type)
        return true;
    // The place counts just for waste from services; for other types the group is hidden and
    // SaveBean stores no place.
    if (ProducedByServices(type) && (IdOf(ChosenVoivodship(FVoivodship)) != IdOf(entry->pgo_voivodship) ||
                                     IdOf(ChosenPoviat(FVoivodship, FPoviat)) != IdOf(entry->pgo_poviat) ||
                                     IdOf(ChosenCommune(FVoivodship, FPoviat, FCommune)) != IdOf(entry->pgo_commune)))
        return true;
    if (FBdoPlantName->text() != entry->plant_name.text())
        return true;
    // Compared whatever the type, because ShowBean selects the entry's plant and batch even when
    // their combos are hidden.
    return IdOf(ChosenPlant()) != IdOf(entry->plant) || IdOf(ChosenBatch()) != IdOf(entry->part_nr);
}

// Needs a shown entry. The mass and commune rules hold for local saves too; the link of the card
// matters just when the entry goes to BDO.
bool TBdoKeoElementProducedFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (NumberEditValue(FMass) == 0)
        return refuse(QStringLiteral("Masa musi być większa niż 0"));
    if (ProducedByServices(ChosenProducedType()) && !ChosenCommune(FVoivodship, FPoviat, FCommune))
        return refuse(QStringLiteral("Należy wybrać gminę, w jakiej wytworzono odpady"));
    if (SaveLocally)
        return true;
    if (!EntryCardLinked(*Bean()))
        return refuse(QStringLiteral("Karta ewidencji nie jest zsynchronizowana, można zapisać tylko lokalnie"));
    return true;
}

void TBdoKeoElementProducedFrame::SaveBean()
{
    // Working on a copy leaves the shown entry's own fields unchanged while the new values are
    // gathered.
    auto edited = std::make_shared<TNewKeoElement>(*Bean());
    const bool added = edited->Id <= 0;
    const int type = ChosenProducedType();
    // The control holds just a day, so the time is taken from the entry: one made at 14:30 and
    // moved to the next day stays at 14:30.
    edited->date = QDateTime(DateEditValue(FDate), edited->date.time());
    edited->produced_mass = NumberEditValue(FMass);
    edited->dry_produced_mass = NumberEditValue(FDryMass);
    edited->comment = MemoStoreText(FComment, 255);
    edited->plant_name = FBdoPlantName->text().trimmed();
    edited->produced_type = type;
    // Everything tied to a type is cleared first and set again below for the chosen type. An entry
    // switched from services to an installation thus keeps no commune. The contractor fields stay
    // empty for every type.
    edited->plant = nullptr;
    edited->plant_shortname.clear();
    edited->pgo_voivodship = nullptr;
    edited->pgo_poviat = nullptr;
    edited->pgo_commune = nullptr;
    edited->contrahent = nullptr;
    edited->contrahent_dep = nullptr;
    if (type == 1)
        if (const TPlantPtr plant = ChosenPlant()) {
            edited->plant = plant;
            edited->plant_shortname = plant->shortname.text();
        }
    if (ProducedByServices(type)) {
        edited->pgo_voivodship = ChosenVoivodship(FVoivodship);
        edited->pgo_poviat = ChosenPoviat(FVoivodship, FPoviat);
        edited->pgo_commune = ChosenCommune(FVoivodship, FPoviat, FCommune);
    }
    edited->part_nr = ProducedByProcessing(type) ? ChosenBatch() : nullptr;

    // Copying the entry copied just the pointer to its BDO record, so this comes before the block
    // below writes into that record.
    OwnBdoRecord(*edited);
    if (!SaveLocally) {
        if (!edited->bdo_keo_element) {
            edited->bdo_keo_element = std::make_shared<TBdoKeoElement>();
            edited->bdo_keo_element->processing_type = -1; // no process
        }
        TBdoKeoElement &record = *edited->bdo_keo_element;
        const TKeoPtr card = EntryCard(*edited);
        record.element_type = 0;
        // ValidateInput has already refused an unlinked card on this path; a null card would give
        // an empty id.
        record.keo_id = card ? card->bdo_id : QString();
        record.date = edited->date.date();
        const bool inPlant = ProducedInInstallation(type);
        // The whole mass goes to one side: 2.5 Mg produced in an installation gives mass_in 2.5
        // and mass_out 0, and outside one the reverse.
        record.mass_in = inPlant ? edited->produced_mass : 0;
        record.mass_out = inPlant ? 0 : edited->produced_mass;
        record.plant = edited->plant_name.text();
        record.waste_from_services = ProducedByServices(type);
        record.voivodship = edited->pgo_voivodship;
        record.poviat = edited->pgo_poviat;
        record.commune = edited->pgo_commune;
    }
    // Local and sent saves both end here, so the record has to be complete by now.
    StoreOrSendEntry(edited, added);
    AlertBA().RefreshProductionAlerts();
}
