/*
 * Builds the controls that describe how a batch of waste is processed, converts between them and a
 * batch, and makes and updates the produced-waste entries that go with it. An editor constructs
 * the controls, calls Reset and SetWasteCode, and then ShowBatch or ShowSchemeProcess, because
 * showing a process relies on the lists and waste code loaded before. Clicks on the two radio
 * groups run ProcessingTypeClick and MethodTypeClick, which settle dependent controls before
 * reporting a change. The Chosen methods map combo positions back to beans, and StoreInto and
 * Differs read the state through them. The free functions at the end keep no state and work on the
 * entry lists they are given.
 */
#include "BdoProcessingBatchUnit.h"

#include "BdoEntryState.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "KeoElementProcessingUnit.h"
#include "KeoElementWithKpoUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Each button's id in the group is its position in `items`, so checkedId() can be used directly as
// the stored type value. The group is a child of the returned box and lives as long as it does. No
// button is checked here, so checkedId() is -1 until a selection is made.
QWidget *RadioRow(QWidget *parent, const QStringList &items, QButtonGroup *&group)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], box);
        group->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch(1);
    return box;
}

// Hiding affects only the popup list: the item keeps its index and can still be selected from
// code. If the combo's view is not a QListView, nothing happens.
void SetComboRowHidden(QComboBox *combo, int row, bool hidden)
{
    if (auto *list = qobject_cast<QListView *>(combo->view()))
        list->setRowHidden(row, hidden);
}

} // namespace

TBdoProcessingBatchControls::TBdoProcessingBatchControls(QWidget *parent, const TAddRow &addRow,
                                                         std::function<void()> changed)
    : QObject(parent), m_changed(std::move(changed))
{
    // While m_filling is set, values are being loaded from a batch or scheme, so a change must not
    // be reported as the user's edit.
    const auto touched = [this] {
        if (!m_filling && m_changed)
            m_changed();
    };
    auto *schemeRow = new QWidget(parent);
    auto *schemeLayout = new QHBoxLayout(schemeRow);
    schemeLayout->setContentsMargins(0, 0, 0, 0);
    FScheme = new QComboBox(schemeRow);
    FScheme->setObjectName(QStringLiteral("FScheme"));
    FScheme->setToolTip(QStringLiteral(
        "Schemat przetwarzania można zdefiniować w zakładce Firma -> Schemat przetwarzania. Stosowanie schematu nie "
        "jest wymagane. Wszystkie dane przetwarzania (proces, instalację, wytworzone odpady) można wprowadzić bez "
        "użycia schematu."));
    UseSchemeBtn = new QPushButton(QStringLiteral("Zastosuj"), schemeRow);
    schemeLayout->addWidget(FScheme, 1);
    schemeLayout->addWidget(UseSchemeBtn);
    addRow(QStringLiteral("Schemat przetwarzania"), schemeRow);

    addRow(QStringLiteral("Rodzaj przetwarzania"),
           RadioRow(parent, {QStringLiteral("odzysk"), QStringLiteral("unieszkodliwianie")}, FProcessingType));
    addRow(QStringLiteral("Przetwarzanie"),
           RadioRow(parent, {QStringLiteral("w instalacji"), QStringLiteral("poza instalacją")}, FMethodType));
    FPlant = new QComboBox(parent);
    FPlant->setObjectName(QStringLiteral("FPlant"));
    // The caption is kept because MethodTypeClick hides it together with the combo; addRow must
    // therefore return a valid label for this row.
    LPlant = addRow(QStringLiteral("Instalacja"), FPlant);
    auto *methods = new QWidget(parent);
    auto *methodRow = new QHBoxLayout(methods);
    methodRow->setContentsMargins(0, 0, 0, 0);
    LRecycledMethod = new QLabel(QStringLiteral("Metoda R"), methods);
    LDisposedMethod = new QLabel(QStringLiteral("Metoda D"), methods);
    FRecycledMethod = new QComboBox(methods);
    FRecycledMethod->setObjectName(QStringLiteral("FRecycledMethod"));
    FDisposedMethod = new QComboBox(methods);
    FDisposedMethod->setObjectName(QStringLiteral("FDisposedMethod"));
    FDecree = new QComboBox(methods);
    FDecree->setObjectName(QStringLiteral("FDecree"));
    // The list type is spelled out because labels and combos have no common type to deduce.
    // Captions get stretch 0 and combos stretch 1, so the visible combo takes the free width.
    for (QWidget *widget :
         std::initializer_list<QWidget *>{LRecycledMethod, LDisposedMethod, FRecycledMethod, FDisposedMethod, FDecree})
        methodRow->addWidget(widget, widget == LRecycledMethod || widget == LDisposedMethod ? 0 : 1);
    addRow(QStringLiteral("Metoda"), methods);
    FBdoManagementType = new QComboBox(parent);
    FBdoManagementType->setObjectName(QStringLiteral("FBdoManagementType"));
    // The order is part of the stored data: ManagementType returns index + 1, and
    // ProcessingTypeClick treats index 4 as the only disposal item. A new or moved item would
    // change the meaning of saved values.
    FBdoManagementType->addItems(
        {QStringLiteral("Rec - recycling"), QStringLiteral("Wtn - wypełnianie terenów niekorzystnie przekształconych"),
         QStringLiteral("Ppu - przygotowanie do ponownego użycia"), QStringLiteral("Ipod - inny proces odzysku"),
         QStringLiteral("Un - unieszkodliwianie")});
    addRow(QStringLiteral("Sposób gospodarowania"), FBdoManagementType);

    // idClicked comes from clicks and not from setting a button in code, which is why the Show
    // methods call these handlers themselves.
    connect(FProcessingType, &QButtonGroup::idClicked, this, [this] { ProcessingTypeClick(); });
    connect(FMethodType, &QButtonGroup::idClicked, this, [this] { MethodTypeClick(); });
    // activated is emitted for the user's choice only, not for setCurrentIndex, so filling a combo
    // does not count as an edit.
    for (QComboBox *combo : {FPlant, FRecycledMethod, FDisposedMethod, FDecree, FBdoManagementType})
        connect(combo, &QComboBox::activated, this, touched);
}

void TBdoProcessingBatchControls::Reset()
{
    // The year comes from the working context's period, not from m_period, which SetWasteCode sets
    // separately. Without a current period an empty year is passed on.
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    const QString year = period ? period->period_name.text() : QString();
    PopulateRecyclingMethodCombo(FRecycledMethod, year, false);
    PopulateDisposalMethodCombo(FDisposedMethod, year, false);
    // Plants has to be replaced together with the combo's items, since ChosenPlant looks up the
    // selected position in it.
    Plants = PopulatePlantCombo(FPlant, false, 0);
}

// Only the scheme list is refreshed here. Decree entries and the availability of the place buttons
// also depend on the code and period, but are worked out again only by the click handlers, so call
// this before showing a process.
void TBdoProcessingBatchControls::SetWasteCode(const TWasteCodePtr &code, const TPeriodPtr &period,
                                               const TProcessingSchemePtr &applied)
{
    m_code = code;
    m_period = period;
    FillSchemes(applied);
}

void TBdoProcessingBatchControls::FillSchemes(const TProcessingSchemePtr &applied)
{
    Schemes = FillProcessingSchemeChoice(FScheme, m_code, m_period.get(), applied.get());
}

TProcessingSchemePtr TBdoProcessingBatchControls::ChosenScheme() const
{
    // Item 0 stands for no scheme, so item 1 is Schemes[0] and item 3 is Schemes[2]. An empty
    // combo reports -1, which also gives null.
    const int index = FScheme->currentIndex();
    return index >= 1 && index <= int(Schemes.size()) ? Schemes[std::size_t(index - 1)] : nullptr;
}

int TBdoProcessingBatchControls::ProcessingType() const
{
    // With no button checked the id is -1, which is read as 0, recovery.
    return std::max(0, FProcessingType->checkedId());
}

int TBdoProcessingBatchControls::MethodType() const
{
    return std::max(0, FMethodType->checkedId());
}

int TBdoProcessingBatchControls::ManagementType() const
{
    // An empty selection is -1 and so gives 0; the five items give 1 to 5.
    return FBdoManagementType->currentIndex() + 1;
}

TPlantPtr TBdoProcessingBatchControls::ChosenPlant() const
{
    return ComboBean(FPlant, Plants);
}

TRecyclingMethodPtr TBdoProcessingBatchControls::ChosenRecyclingMethod() const
{
    return ComboBean(FRecycledMethod, CachedRecyclingMethodList());
}

TDisposalMethodPtr TBdoProcessingBatchControls::ChosenDisposalMethod() const
{
    return ComboBean(FDisposedMethod, CachedDisposalMethodList());
}

TDecreePtr TBdoProcessingBatchControls::ChosenDecree() const
{
    return ChosenShownDecree(FDecree, Decrees);
}

TBatchProcess TBdoProcessingBatchControls::Process() const
{
    // The plant and decree flags are filled whatever the place is, so a reader of the result must
    // use MethodType to know which of them matters.
    TBatchProcess process;
    process.ProcessingType = ProcessingType();
    process.MethodType = MethodType();
    process.MethodChosen =
        process.ProcessingType == 0 ? ChosenRecyclingMethod() != nullptr : ChosenDisposalMethod() != nullptr;
    process.DecreeChosen = ChosenDecree() != nullptr;
    process.PlantChosen = ChosenPlant() != nullptr;
    return process;
}

void TBdoProcessingBatchControls::StoreInto(TNewPartNr &batch) const
{
    batch.method_type = MethodType();
    batch.processing_type = ProcessingType();
    // All four links are cleared first so that nothing from the earlier process survives a switch,
    // such as a plant left on a batch now processed outside an installation.
    batch.plant = nullptr;
    batch.recycling_method = nullptr;
    batch.disposal_method = nullptr;
    batch.decree = nullptr;
    const bool recovery = batch.processing_type == 0;
    // Outside an installation the method is not asked for but taken from the decree entry. Without
    // a chosen decree, both the decree and the method stay null.
    if (batch.method_type == 1) {
        batch.decree = ChosenDecree();
        if (batch.decree) {
            if (recovery)
                batch.recycling_method = batch.decree->recycling_method;
            else
                batch.disposal_method = batch.decree->disposal_method;
        }
    } else {
        batch.plant = ChosenPlant();
        if (recovery)
            batch.recycling_method = ChosenRecyclingMethod();
        else
            batch.disposal_method = ChosenDisposalMethod();
    }
}

bool TBdoProcessingBatchControls::Differs(const TNewPartNr &batch) const
{
    // Mirrors StoreInto, comparing just the links that it would write for the current place. The
    // way of management is not part of this comparison, nor does StoreInto write it.
    if (MethodType() != batch.method_type || ProcessingType() != batch.processing_type)
        return true;
    // The method follows from the decree here, so comparing the decree's id is enough.
    if (MethodType() == 1)
        return IdOf(ChosenDecree()) != IdOf(batch.decree);
    const bool methodDiffers = ProcessingType() == 0 ? IdOf(ChosenRecyclingMethod()) != IdOf(batch.recycling_method)
                                                     : IdOf(ChosenDisposalMethod()) != IdOf(batch.disposal_method);
    return methodDiffers || IdOf(ChosenPlant()) != IdOf(batch.plant);
}

void TBdoProcessingBatchControls::ShowBatch(const TNewPartNr &batch, int managementType, bool connected)
{
    // Must be set before ProcessingTypeClick, which reads it to decide whether the place buttons
    // are enabled.
    m_connected = connected;
    m_filling = true;
    SetCheckedIndex(FProcessingType, batch.processing_type == 1 ? 1 : 0);
    SetCheckedIndex(FMethodType, batch.method_type == 1 ? 1 : 0);
    ProcessingTypeClick();
    // ProcessingTypeClick puts the place back to 0 when the choice is disabled, for example for a
    // connected batch. The batch's own place is set again so that it shows even on disabled
    // buttons, and MethodTypeClick then matches the visible controls to it.
    SetCheckedIndex(FMethodType, batch.method_type == 1 ? 1 : 0);
    MethodTypeClick();
    SelectMethods(batch.recycling_method.get(), batch.disposal_method.get(), batch.plant.get());
    // MethodTypeClick has just filled the decrees with no current entry, so they are filled again
    // with the batch's decree as the current one.
    if (MethodType() == 1)
        FillDecrees(batch.decree.get());
    // A value outside 1 to 5 keeps the default that ProcessingTypeClick selected; 3, for instance,
    // selects index 2.
    if (managementType >= 1 && managementType <= 5)
        FBdoManagementType->setCurrentIndex(managementType - 1);
    m_filling = false;
}

// Uses the m_connected left by the last ShowBatch. The way of management ends at the default for
// the scheme's processing type, and m_changed is not called, so the caller has to run its own
// change check.
void TBdoProcessingBatchControls::ShowSchemeProcess(const TProcessingScheme &scheme)
{
    m_filling = true;
    SetCheckedIndex(FProcessingType, scheme.processing_type == 1 ? 1 : 0);
    ProcessingTypeClick();
    // The scheme's place even where the choice is otherwise fixed.
    SetCheckedIndex(FMethodType, scheme.method_type == 1 ? 1 : 0);
    MethodTypeClick();
    SelectMethods(nullptr, nullptr, nullptr);
    if (MethodType() == 1)
        FillDecrees(scheme.decree.get());
    else
        SelectMethods(scheme.recycling_method.get(), scheme.disposal_method.get(), scheme.plant.get());
    m_filling = false;
}

void TBdoProcessingBatchControls::SelectMethods(const TRecyclingMethod *recycling, const TDisposalMethod *disposal,
                                                const TPlant *plant)
{
    SelectProcessMethods({FRecycledMethod, FDisposedMethod, FPlant, &Plants}, ProcessingType(), MethodType(), recycling,
                         disposal, plant);
}

void TBdoProcessingBatchControls::FillDecrees(const TDecree *current)
{
    // The combo and Decrees are emptied together because ChosenDecree matches one against the
    // other. With no waste code both stay empty.
    FDecree->clear();
    Decrees.clear();
    if (m_code)
        Decrees = PopulateRdDecreeChoice(FDecree, *m_code, ProcessingType() == 0 ? 1 : 0, m_period.get(), current);
}

void TBdoProcessingBatchControls::ProcessingTypeClick()
{
    const bool recovery = ProcessingType() == 0;
    const bool decrees = m_code && m_code->CountVisibleRdDecrees(m_period.get(), true) > 0;
    // The place can be chosen only for recovery, on an unconnected batch, when the code has
    // visible decree entries. Otherwise the buttons are disabled and the place falls back to 0, in
    // an installation.
    const bool enabled = !m_connected && recovery && decrees;
    for (QAbstractButton *button : FMethodType->buttons())
        button->setEnabled(enabled);
    if (!enabled)
        SetCheckedIndex(FMethodType, 0);
    // For recovery the comparison is true only at item 4, so the disposal item is hidden; for
    // disposal it is true at items 0 to 3, leaving only item 4.
    for (int item = 0; item < 5; ++item)
        SetComboRowHidden(FBdoManagementType, item, recovery == (item == 4));
    // The current item may have just been hidden, so a valid one is selected: index 0 for
    // recovery, 4 for disposal. This replaces any earlier choice.
    FBdoManagementType->setCurrentIndex(recovery ? 0 : 4);
    // Runs last, so the visibility and the change report see the final type and place, and one
    // click gives one report.
    MethodTypeClick();
}

void TBdoProcessingBatchControls::MethodTypeClick()
{
    const int kind = ProcessingType();
    const int method = MethodType();
    FPlant->setVisible(method == 0);
    LPlant->setVisible(method == 0);
    FDecree->setVisible(method == 1);
    FRecycledMethod->setVisible(kind == 0 && method == 0);
    // The R and D captions depend on the kind alone, because with a decree they still caption the
    // row in which FDecree replaces the method combo.
    LRecycledMethod->setVisible(kind == 0);
    FDisposedMethod->setVisible(kind == 1 && method == 0);
    LDisposedMethod->setVisible(kind == 1);
    // The decree list depends on the processing type, so it is rebuilt on every call. This drops
    // the earlier selection, and the Show methods restore theirs afterwards.
    if (method == 1)
        FillDecrees(nullptr);
    if (!m_filling && m_changed)
        m_changed();
}

TKeoList KeoCardsOfCode(const TWasteCode &code)
{
    TKeoList cards;
    // Codes are compared by id, so different objects for the same code match. Cards without a code
    // and communal cards are left out.
    for (const TKeoPtr &card : CachedList<TKeo>(clkKeoCards))
        if (card->wastecode && card->wastecode->Id == code.Id && !card->communal)
            cards.push_back(card);
    return cards;
}

TNewKeoElementList ProducedEntriesOfScheme(const TProcessingScheme &scheme, const TNewKeoElementList &list,
                                           double processedMass, double processedDryMass, const QDateTime &date)
{
    // A working copy that grows with each new entry, so NextTempBeanId also sees the ids given
    // earlier in this loop. Only `produced` is returned; the caller's list is not changed.
    TNewKeoElementList made = list;
    TNewKeoElementList produced;
    for (const TProcessingSchemeElementPtr &element : scheme.elements) {
        auto entry = std::make_shared<TNewKeoElement>();
        entry->Id = NextTempBeanId(made);
        // The code is looked up in the cache by the element's id. An entry left without a code
        // counts as having no cards below.
        entry->WasteCode = element->wastecode ? CachedWasteCode(element->wastecode->Id) : nullptr;
        entry->type = 1;
        entry->date = date;
        entry->entry_status = besToSend;
        entry->percent = element->percent;
        entry->dry_percent = element->dry_percent;
        entry->produced_mass = ShareOfProcessedMass(processedMass, element->percent);
        entry->dry_produced_mass = ShareOfProcessedMass(processedDryMass, element->dry_percent);
        const TKeoList cards = entry->WasteCode ? KeoCardsOfCode(*entry->WasteCode) : TKeoList{};
        switch (SchemeCardOf(int(cards.size()))) {
        case TSchemeCard::NewCard:
            entry->NeedsNewCard = true;
            break;
        case TSchemeCard::TheOnlyCard:
            entry->keo = cards.front();
            break;
        case TSchemeCard::UserChooses:
            // keo is left unset, so the entry is not complete until a card is picked.
            break;
        }
        entry->Modified = true;
        made.push_back(entry);
        produced.push_back(entry);
    }
    return produced;
}

void FollowBatchMass(const TNewKeoElementList &produced, double processedMass)
{
    // The list is const but its entries are shared objects, so they are changed in place. Entries
    // for which FollowProcessedMass returns false keep their status and Modified flag.
    for (const TNewKeoElementPtr &entry : produced)
        if (FollowProcessedMass(processedMass, entry->percent, entry->dry_percent, entry->produced_mass,
                                entry->dry_produced_mass)) {
            entry->Modified = true;
            // Only an entry already in BDO moves to besToUpdate; one still at besToSend keeps that
            // status, as it has yet to be sent at all.
            if (entry->entry_status == besInBdo)
                entry->entry_status = besToUpdate;
        }
}

void FollowBatchDate(const TNewKeoElementList &produced, const QDateTime &date)
{
    // The old date is not compared, so even an equal date marks the entries as modified and those
    // in BDO for update. Call this only when the date has really changed.
    for (const TNewKeoElementPtr &entry : produced) {
        entry->date = date;
        entry->Modified = true;
        if (entry->entry_status == besInBdo)
            entry->entry_status = besToUpdate;
    }
}
