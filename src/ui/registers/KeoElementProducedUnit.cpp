/*
 * Edits one entry of waste produced on a card and stores it together with its warehouse line.
 * ShowBean() builds the origin choices for the card's period, fills the inputs with change
 * tracking muted, and takes the baseline that later changes are measured against. HasChanges() and
 * ValidateInput() read the inputs directly. EditedEntry() gathers them into a copy, and SaveBean()
 * stores that copy before writing it back into the shown and listed entries. The position of the
 * chosen radio button, not its wording, mostly drives visibility, checks and the stored type, and
 * services stay the last position.
 */
#include "KeoElementProducedUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "EvidencePermissionBFUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "LockKeoBAUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using BeanEditDetail::IdOf;

namespace {

// Serves both as the button's label and as the text ValidateInput() compares against, so the zero
// mass check depends on the two staying one constant.
const QString kServicesItem = QStringLiteral("świadczenia usług");

// The entry's time of day stays; the editor chooses the day.
QDateTime OnDay(const QDate &day, const QDateTime &stored)
{
    // An entry stored at 14:30 on the 5th and moved to the 7th becomes the 7th at 14:30; without a
    // valid stored time it gets midnight.
    return QDateTime(day, stored.isValid() ? stored.time() : QTime(0, 0));
}

// Null gives null, so an entry without a warehouse line stays without one.
TWarehouseDocumentElementPtr CopyOfProducedLine(const TWarehouseDocumentElementPtr &line)
{
    return line ? std::make_shared<TWarehouseDocumentElement>(*line) : nullptr;
}

} // namespace

TKeoElementProducedFrame::TKeoElementProducedFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Odpady wytworzone"));
    const auto changed = [this] { Changed(); };
    // The entry on the left; the services' contractor and place, the
    // warehouse and the product on the right.
    BeginColumns();
    FDate = NewPeriodDateEdit(FieldsPanel, changed);
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    FProducedMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FProducedMass, false);
    FProducedDryMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FProducedDryMass, false);
    FElementTypeBox = new QGroupBox(QStringLiteral("Odpad powstał w wyniku:"), FieldsPanel);
    // The box starts with a layout and no buttons; BuildElementTypeItems() adds them once the
    // entry, and so its period, is known.
    new QVBoxLayout(FElementTypeBox);
    FElementType = new QButtonGroup(FElementTypeBox);
    FieldsLayout->addRow(FElementTypeBox);
    // idClicked comes from clicks, not from checking a button in code, which is why ShowBean()
    // calls FElementTypeClick() itself.
    connect(FElementType, &QButtonGroup::idClicked, this, [this] { FElementTypeClick(); });
    FPlant = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Instalacja"), FPlant, false);
    connect(FPlant, &QComboBox::activated, this, changed);
    FComment = NewMemoEdit(FieldsPanel, 255, changed);
    FComment->setFixedHeight(66);
    AddFieldRow(QStringLiteral("Uwagi"), FComment, false);

    NextColumn();
    ContrahentGB = BeginGroup(QStringLiteral("Kontrahent"));
    Contrahent = std::make_unique<TContrahentChoice>(FieldsPanel, FieldsLayout, [this] { ContrahentChanged(); });
    Contrahent->Search->setPlaceholderText(QStringLiteral("szukaj..."));
    if (auto *label = qobject_cast<QLabel *>(FieldsLayout->labelForField(Contrahent->Department)))
        label->setText(QStringLiteral("Oddział"));
    EndGroup();
    ProducedPlaceGB = BeginGroup(QStringLiteral("Miejsce wytworzenia * "));
    FVoivodship = new QComboBox(FieldsPanel);
    FPoviat = new QComboBox(FieldsPanel);
    FCommune = new QComboBox(FieldsPanel);
    AddFieldRow(QStringLiteral("Województwo"), FVoivodship, false);
    AddFieldRow(QStringLiteral("Powiat"), FPoviat, false);
    AddFieldRow(QStringLiteral("Gmina"), FCommune, false);
    EndGroup();
    // A new voivodship refills the poviats, and the commune combo is handed over too because its
    // rows depend on both choices above it.
    connect(FVoivodship, &QComboBox::activated, this, [this](int index) {
        FillPoviatCombo(index, FPoviat, FCommune);
        Changed();
    });
    connect(FPoviat, &QComboBox::activated, this, [this](int index) {
        FillCommuneCombo(index, FVoivodship, true, FCommune);
        Changed();
    });
    connect(FCommune, &QComboBox::activated, this, changed);

    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, changed);
    FieldsLayout->addRow(Stock->StockGB);
    FieldsLayout->addRow(Stock->ProductGB);
    EndGroup();
    Hint1 = new QLabel(QStringLiteral("Dotyczy wytwarzania odpadów w instalacji innej niż do przetwarzania odpadów "
                                      "(zgodnie z definicją ustawy Prawo ochrony środowiska)"),
                       FieldsPanel);
    Hint1->setWordWrap(true);
    FieldsLayout->addRow(Hint1);
    resize(860, 515);
}

TKeoElementProducedFrame::~TKeoElementProducedFrame() = default;

// The period of the entry's own card goes first, since it decides which origin choices apply; the
// current period only steps in when the entry, card or period is missing.
TPeriodPtr TKeoElementProducedFrame::Period() const
{
    const TKeoElementPtr entry = Bean();
    if (entry && entry->keo && entry->keo->period)
        return entry->keo->period;
    return WorkingContext().CurrentPeriod;
}

// Looks the code up in the cache by the id on the card; any missing link on the way gives null.
TWasteCodePtr TKeoElementProducedFrame::WasteCode() const
{
    const TKeoElementPtr entry = Bean();
    return entry && entry->keo && entry->keo->wastecode ? CachedWasteCode(entry->keo->wastecode->Id) : nullptr;
}

// Eras 2 and 3 get three items, with the installation in the middle; other eras, and no period at
// all, get two. Services must stay last in both lists because ServicesItem() finds them by
// position.
QStringList TKeoElementProducedFrame::ElementTypeItems() const
{
    const TPeriodPtr period = Period();
    const int era = period ? PeriodEra(*period) : 4;
    const QString services =
        period && IsPeriod2012(*period) ? QStringLiteral("usług z Programu Gospodarki Odpadami") : kServicesItem;
    if (era == 2 || era == 3)
        return {QStringLiteral("własnej działalności poza instalacją"),
                QStringLiteral("własnej działalności w instalacji"), services};
    return {QStringLiteral("własnej działalności"), services};
}

// The number of buttons stands for the era here, so adding another item to either list would break
// this test and all that relies on it.
bool TKeoElementProducedFrame::HasInPlantItem() const
{
    return FElementType->buttons().size() == 3;
}

// Gives 1 with two items and 2 with three. Position 1 thus means services in one layout and the
// installation in the other, so a test for item 1 has to ask HasInPlantItem() as well.
int TKeoElementProducedFrame::ServicesItem() const
{
    return int(FElementType->buttons().size()) - 1;
}

// Ids equal positions because BuildElementTypeItems() numbers the buttons from 0; -1 means none is
// checked.
int TKeoElementProducedFrame::ChosenItem() const
{
    return FElementType->checkedId();
}

void TKeoElementProducedFrame::BuildElementTypeItems()
{
    const QStringList items = ElementTypeItems();
    QStringList shown;
    for (QAbstractButton *button : FElementType->buttons())
        shown << button->text();
    // Entries of periods with the same wording keep their buttons; any difference in text or count
    // rebuilds them all.
    if (shown == items)
        return;
    // buttons() returns a list of its own, so taking buttons out of the group does not disturb the
    // loop.
    for (QAbstractButton *button : FElementType->buttons()) {
        FElementType->removeButton(button);
        delete button;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], FElementTypeBox);
        FElementType->addButton(button, i);
        FElementTypeBox->layout()->addWidget(button);
    }
    // 26 pixels a row plus 26 for the frame: 78 for two items, 104 for three.
    FElementTypeBox->setMinimumHeight(26 * int(items.size()) + 12 + 14);
    Hint1->setVisible(items.size() == 3);
}

// Loads the lists that ShowBean() selects from; m_plants has to match the rows of FPlant, as the
// entry's installation is found by its position in that list.
void TKeoElementProducedFrame::ResetFrame()
{
    TBaseKeoElementFrame::ResetFrame();
    const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
    Contrahent->Search->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
    m_plants = PopulatePlantCombo(FPlant, true, 1);
    LimitPickerToPeriod(FDate, 0);
}

void TKeoElementProducedFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseKeoElementFrame::ShowBean(bean);
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    // The items of the card's year, known once the entry is.
    BuildElementTypeItems();
    // Filling the inputs can set off their change handlers; until the flag drops, Changed()
    // ignores them instead of comparing a half-filled form with the entry.
    m_filling = true;
    const TWasteCodePtr code = WasteCode();
    Stock->SetWasteCode(code);
    Stock->OtherCodeRefusal =
        QStringLiteral("Należy wybrać towar o kodzie odpadu: ") + (code ? code->code.text() : QString());
    SetNumberEditValue(FProducedMass, entry->produced_mass);
    SetNumberEditValue(FProducedDryMass, entry->dry_produced_mass);
    // Hiding the field does not clear it: the entry's dry mass stays in the input and
    // EditedEntry() reads it back from there.
    SetFieldVisible(FProducedDryMass, code && code->dry_mass);
    SetMemoEditText(FComment, entry->comment);
    SetDateEditValue(FDate, entry->date.date());
    // Clears the choice left by the entry shown before, as the services branch below does not
    // touch this combo.
    FPlant->setCurrentIndex(0);
    if (entry->produced_type == 2) {
        SetCheckedIndex(FElementType, ServicesItem());
        FillAdministrativeCombos(FVoivodship, FPoviat, FCommune, true, entry->pgo_commune, entry->pgo_poviat,
                                 entry->pgo_voivodship);
        Contrahent->Show(entry->contrahent, entry->contrahent_dep);
    } else {
        // A stored type 1 falls back to item 0 when the period offers only two items, because item
        // 1 would then be services. HasChanges() repeats this mapping, and the two must agree or
        // an untouched entry would count as changed.
        SetCheckedIndex(FElementType, entry->produced_type == 1 && HasInPlantItem() ? 1 : 0);
        const int position = entry->plant ? int(IndexOfBeanId(m_plants, entry->plant->Id)) : -1;
        // A negative index, as for an entry without an installation, is raised to the first row.
        FPlant->setCurrentIndex(std::max(0, ComboIndexOfListPosition(FPlant, position)));
        // An entry of another origin can still carry a contractor; its address is filled in behind
        // the hidden groups, ready if the user switches to services.
        if (entry->contrahent) {
            Contrahent->Choose(entry->contrahent);
            ShowPlaceOf(Contrahent->Contrahent.get(), nullptr);
        } else {
            Contrahent->Show(nullptr, nullptr);
            FillAdministrativeCombos(FVoivodship, FPoviat, FCommune, true, nullptr, nullptr, nullptr);
        }
    }
    // The baseline for ContrahentChanged(). Left stale, it would make a change of department alone
    // look like a change of contractor and bring the wrong address.
    m_contrahentId = IdOf(Contrahent->Contrahent.get());
    m_depId = IdOf(Contrahent->Dep.get());
    Stock->Show(entry->warehouse_element);
    m_filling = false;
    // Runs after the flag drops, so it also triggers a change check; Modified is therefore cleared
    // last.
    FElementTypeClick();
    SetSaveButtonStyle(entry->Id == 0 ? 2 : 1);
    Modified = false;
}

// Only visibility changes here. Values in hidden inputs survive switching back and forth, and
// EditedEntry() drops those that do not belong to the final choice.
void TKeoElementProducedFrame::FElementTypeClick()
{
    const bool services = ChosenItem() == ServicesItem();
    SetFieldVisible(ContrahentGB, services);
    SetFieldVisible(ProducedPlaceGB, services);
    SetFieldVisible(FPlant, HasInPlantItem() && ChosenItem() == 1);
    Changed();
}

// The department's address wins over the contractor's; with neither, the place already chosen
// stays as it is.
void TKeoElementProducedFrame::ShowPlaceOf(const TContrahent *contrahent, const TContrahentDep *dep)
{
    if (dep)
        FillAdministrativeCombos(FVoivodship, FPoviat, FCommune, true, dep->commune, dep->poviat, dep->voivodship);
    else if (contrahent)
        FillAdministrativeCombos(FVoivodship, FPoviat, FCommune, true, contrahent->commune, contrahent->poviat,
                                 contrahent->voivodship);
}

// Compares with the ids seen last to tell what moved. Going from contractor 5, department 2 to
// contractor 8, department 3 counts as a new contractor, so the contractor's own address is filled
// in, not the department's.
void TKeoElementProducedFrame::ContrahentChanged()
{
    const int contrahentId = IdOf(Contrahent->Contrahent.get());
    const int depId = IdOf(Contrahent->Dep.get());
    // A contractor chosen brings its address; one of its departments, the department's.
    if (contrahentId != m_contrahentId)
        ShowPlaceOf(Contrahent->Contrahent.get(), nullptr);
    else if (depId != m_depId)
        ShowPlaceOf(Contrahent->Contrahent.get(), Contrahent->Dep.get());
    m_contrahentId = contrahentId;
    m_depId = depId;
    Changed();
}

void TKeoElementProducedFrame::Changed()
{
    if (!m_filling)
        CheckModified();
}

QDateTime TKeoElementProducedFrame::ShownDate() const
{
    return OnDay(DateEditValue(FDate), Bean() ? Bean()->date : QDateTime());
}

// Compares the inputs with the entry as last shown or saved, cheapest test first; without an entry
// nothing counts as changed.
bool TKeoElementProducedFrame::HasChanges()
{
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return false;
    const int stored = entry->produced_type == 2                       ? ServicesItem()
                       : entry->produced_type == 1 && HasInPlantItem() ? 1
                                                                       : 0;
    if (ChosenItem() != stored)
        return true;
    // Place and contractor count only under services; otherwise a contractor kept on another kind
    // of entry, invisible to the user, could mark it as changed.
    if (ChosenItem() == ServicesItem() &&
        (IdOf(ChosenVoivodship(FVoivodship).get()) != IdOf(entry->pgo_voivodship.get()) ||
         IdOf(ChosenPoviat(FVoivodship, FPoviat).get()) != IdOf(entry->pgo_poviat.get()) ||
         IdOf(ChosenCommune(FVoivodship, FPoviat, FCommune).get()) != IdOf(entry->pgo_commune.get()) ||
         Contrahent->Differs(entry->contrahent, entry->contrahent_dep)))
        return true;
    // An installation left selected in the hidden combo is treated as none, just as EditedEntry()
    // stores it.
    const TPlantPtr plant = HasInPlantItem() && ChosenItem() == 1 ? ComboBean(FPlant, m_plants) : nullptr;
    // Only the day is compared, since the editor cannot change the time of day.
    return Stock->Differs(entry->warehouse_element) || DateEditValue(FDate) != entry->date.date() ||
           MassDiffers(NumberEditValue(FProducedMass), entry->produced_mass) ||
           MemoStoreText(FComment, 255) != entry->comment.text() ||
           MassDiffers(NumberEditValue(FProducedDryMass), entry->dry_produced_mass) ||
           IdOf(plant.get()) != IdOf(entry->plant.get());
}

// Stops at the first broken rule and shows its message. Zero mass is refused for services under
// the later wording only; the wording of a 2012 period lets it through.
bool TKeoElementProducedFrame::ValidateInput()
{
    const int item = ChosenItem();
    const bool services = item == ServicesItem();
    // The rule names the services by their wording of the years after 2012.
    if (services && FElementType->button(item)->text() == kServicesItem && NumberEditValue(FProducedMass) == 0) {
        MainServices().ShowInfo(QStringLiteral("Masa musi być większa niż 0"));
        return false;
    }
    if (services && !ChosenCommune(FVoivodship, FPoviat, FCommune)) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać gminę, w jakiej wytworzono odpady"));
        return false;
    }
    // A warehouse is demanded only once a real product is chosen; leaving both out is accepted.
    if (!Stock->Warehouse && Stock->HasRealProduct()) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać magazyn"));
        return false;
    }
    // With two items there is no installation to choose, and the permit check below is skipped as
    // well.
    if (!HasInPlantItem())
        return true;
    const TPlantPtr plant = ComboBean(FPlant, m_plants);
    if (item == 1 && !plant) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać instalację."));
        return false;
    }
    // The permit check works on a throwaway probe holding the values on screen, so a refusal
    // leaves the entry untouched.
    TPermitCheckedEntry probe;
    probe.id = Bean()->Id;
    probe.type = 1;
    probe.produced_mass = NumberEditValue(FProducedMass);
    probe.wastecode = WasteCode();
    // Three items are certain at this point, so positions 0, 1 and 2 map to the same stored types.
    probe.produced_type = item == 1 ? 1 : services ? 2 : 0;
    probe.plant = item == 1 ? plant : nullptr;
    QString refusal;
    // A true answer means denied, with the reason placed in `refusal`.
    if (EvidencePermissionBF().DenyKeoEntry(probe, refusal)) {
        MainServices().ShowInfo(refusal);
        return false;
    }
    return true;
}

// Passes both the entry with its present date and the date about to be stored, so it has to run
// before SaveBean() overwrites the former.
bool TKeoElementProducedFrame::ConfirmSave()
{
    return LockKeoBAInstance()->AllowEntryDate(*Bean(), ShownDate());
}

// Builds the entry to store without touching the shown one, so a store that fails leaves the
// editor's entry as it was.
TKeoElementPtr TKeoElementProducedFrame::EditedEntry() const
{
    auto entry = std::make_shared<TKeoElement>(*Bean());
    // Copying the entry copies only the pointer to its line. Without a line of its own,
    // StoreInto() and the Deleted mark below would reach the shown entry before anything is
    // stored.
    entry->warehouse_element = CopyOfProducedLine(entry->warehouse_element);
    entry->date = ShownDate();
    entry->produced_mass = NumberEditValue(FProducedMass);
    entry->dry_produced_mass = NumberEditValue(FProducedDryMass);
    entry->comment = MemoStoreText(FComment, 255);
    const int item = ChosenItem();
    entry->plant = nullptr;
    if (HasInPlantItem() && item == 1) {
        entry->produced_type = 1;
        entry->plant = ComboBean(FPlant, m_plants);
    } else {
        // A provisional 0 that services override with 2 just below.
        entry->produced_type = 0;
    }
    const bool services = item == ServicesItem();
    if (services)
        entry->produced_type = 2;
    // Saving under another origin clears the place and the contractor, even if the hidden inputs
    // still hold them.
    entry->pgo_voivodship = services ? ChosenVoivodship(FVoivodship) : nullptr;
    entry->pgo_poviat = services ? ChosenPoviat(FVoivodship, FPoviat) : nullptr;
    entry->pgo_commune = services ? ChosenCommune(FVoivodship, FPoviat, FCommune) : nullptr;
    entry->contrahent = services ? Contrahent->Contrahent : nullptr;
    entry->contrahent_dep = services ? Contrahent->Dep : nullptr;
    // A chosen warehouse updates the existing line or starts a new one. With none chosen, an
    // existing line is marked deleted rather than detached, so that the store still receives it;
    // no warehouse and no line leaves nothing to do.
    if (Stock->Warehouse) {
        if (!entry->warehouse_element) {
            entry->warehouse_element = std::make_shared<TWarehouseDocumentElement>();
            entry->warehouse_element->origin = 2;
        }
        // Takes the mass and day from the entry, which therefore have to be set above.
        Stock->StoreInto(*entry->warehouse_element, entry->produced_mass, entry->date.date());
    } else if (entry->warehouse_element) {
        entry->warehouse_element->Deleted = true;
    }
    return entry;
}

void TKeoElementProducedFrame::SaveBean()
{
    const TKeoElementPtr edited = EditedEntry();
    // Read before the store, which may give a new entry its id; it decides which notice goes out
    // at the end.
    const bool added = edited->Id <= 0;
    // Should this throw, nothing below runs: the shown and listed entries keep their old values
    // and no one is notified.
    DataDao()->StoreKeoElement(edited);
    // The entry holds every column it was stored with: its next save updates it.
    edited->Loaded = true;
    // A line written deleted is gone from the entry.
    if (edited->warehouse_element && edited->warehouse_element->Deleted)
        edited->warehouse_element = nullptr;
    *Bean() = *edited;
    // The contents are copied into the existing objects, so pointers held elsewhere see the new
    // values. Notices carry the list's own object when there is one, not the editor's.
    const TKeoElementPtr listed = ListBean ? ListBean : Bean();
    if (ListBean)
        *ListBean = *edited;
    Saved = true;
    if (added)
        NotifyEntryAdded(listed);
    else
        NotifyEntryChanged(listed);
    MainServices().ShowToast(kSavedMessage);
}
