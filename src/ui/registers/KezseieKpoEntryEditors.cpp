// The three editors of KEZSEiE entries with a transfer card (237, 238, 243);
// their shared pages are in KezseieKpoEntryUnits.cpp.
#include "KezseieKpoEntryUnits.h"

#include "ApplicationSettingsUnit.h"
#include "BdoPlannedCardUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "BeansUtils.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "DocumentNumberUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KezseieRules.h"
#include "KpoCarriersPart.h"
#include "KpoEntryParts.h"
#include "MainServicesUnit.h"
#include "ProgramUtils.h"
#include "ThemeUtils.h"
#include "ZseieEditUnit.h"
#include "ZseieLinesPart.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using BeanEditDetail::IdOf;

namespace {

// The number a stored entry shows: its card's whole number (the entry keeps
// only 20 characters of it), else the entry's own.
QString KezseieStoredCardNumber(const TKezseieElement &entry)
{
    if (entry.kpo && !entry.kpo->number.text().isEmpty())
        return entry.kpo->number.text();
    // Reached also when a card exists but has an empty number, so such an entry still shows what
    // it keeps itself.
    return entry.received_card.text();
}

// The department's address in two lines: street and house (with "/" flat), postal code and city.
QString KezseieDepartmentAddress(const TDepartment &department)
{
    // Street "Polna", house 5 and flat 3 give "Polna 5/3" as the first line; a flat of blanks only
    // adds no slash and leaves "Polna 5".
    QString street = department.street.text() + QLatin1Char(' ') + department.house_nr.text();
    if (!department.flat_nr.text().trimmed().isEmpty())
        street += QLatin1Char('/') + department.flat_nr.text();
    return street + QLatin1Char('\n') + department.postal_code.text() + QLatin1Char(' ') + department.city.text();
}

} // namespace

// ================================================================ equipment with a transfer card

TKezseieZseieKpoFrame::TKezseieZseieKpoFrame(TSide side) : TKezseieKpoEntryFrame(side) {}

// Defined here because Lines owns its panel through a unique_ptr, whose deletion needs the panel's
// complete type, and this file includes ZseieLinesPart.h.
TKezseieZseieKpoFrame::~TKezseieZseieKpoFrame() = default;

void TKezseieZseieKpoFrame::BuildLinesPage()
{
    ZseiePage =
        AddPage(Side == ReceivedZseie ? QStringLiteral("Przyjęte\nZSEiE") : QStringLiteral("Przekazane\nZSEiE"));
    Lines = std::make_unique<TZseieLinesPanel>(FieldsPanel, false);
    FieldsLayout->addRow(Lines->Panel);
    FZSEiEBilans = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Suma:"), FZSEiEBilans, false);
    // The panel edits the lines of the working copy directly. The entry is looked up at each call
    // and not captured, because ShowEquipmentEntry makes a new copy for each showing; a pointer
    // kept longer would lead to the old copy. Without an entry there is no list.
    Lines->EntryLines = [this]() -> TZseieElementList * {
        return EquipmentEntry ? &EquipmentEntry->zseie_elements : nullptr;
    };
    // The entry holds its register card weakly, so the card may be gone; the line editor then gets
    // no waste code.
    Lines->Prepare = [this](TZseieEditFrame &lineEditor) {
        const TKezseiePtr card = EquipmentEntry ? EquipmentEntry->kezseie.lock() : nullptr;
        lineEditor.SetOwner({0, false, EquipmentEntry ? EquipmentEntry->type : 0}, card ? card->wastecode : nullptr);
        lineEditor.ShowOrigin = true;
    };
    // The Changed() called inside is the frame's method, not this callback. The sums are redone
    // first, so the labels already show the new mass when the change is reported.
    Lines->Changed = [this] {
        RefreshSums();
        Changed();
    };
}

// The mass of an equipment entry is not typed: this sum over the working copy's lines feeds both
// labels and, at a save, the entry and its card.
double TKezseieZseieKpoFrame::LinesMass() const
{
    return EquipmentEntry ? LiveLinesMass(EquipmentEntry->zseie_elements) : 0;
}

void TKezseieZseieKpoFrame::RefreshSums()
{
    const QString mass = FormatGridNumber(LinesMass(), 4);
    FMass->setText(mass);
    FZSEiEBilans->setText(mass + QStringLiteral(" Mg"));
}

void TKezseieZseieKpoFrame::ShowEquipmentEntry(const TKezseieElementPtr &entry)
{
    // ListEntry is the caller's own object and stays untouched until the save. Editing works on
    // EquipmentEntry, a copy with its own card and lines, so leaving without a save changes
    // nothing in the list.
    ListEntry = entry;
    EquipmentEntry = entry ? CopyOfKezseieEquipmentEntry(*entry) : nullptr;
    WasteEntry.reset();
    // Cleared before the null test, so showing no entry leaves empty fields and not those of the
    // entry shown before.
    ClearPages();
    if (!EquipmentEntry)
        return;
    TKezseieElement &shown = *EquipmentEntry;
    if (const TKpoPtr card = shown.kpo) {
        // A transfer starts with own transport.
        if (shown.Id <= 0 && Side != ReceivedZseie && card->transport_type < 0)
            card->transport_type = 0;
        ShowPages(*card, shown.date.date());
    } else {
        // Made from a BDO card's parts: the entry's own dates only.
        Dates->Show(shown.monthly, shown.date.date(), shown.date.date());
    }
    // Must follow ShowPages, which sets "Drukuj..." by the card's Id; this call only switches the
    // button off when there is no card.
    EnablePages(shown.kpo != nullptr);
    // A new entry shows an empty number even if its card carries one. EquipmentDiffers uses the
    // same rule, so an untouched field does not count as a change.
    FNumber->setText(shown.Id > 0 ? KezseieStoredCardNumber(shown) : QString());
    Lines->SelectedId = -1;
    Lines->Fill();
    RefreshSums();
    if (shown.Id <= 0)
        Pager->setCurrentIndex(0);
}

// The fields are compared with the working copy, which holds the values as shown until
// StoreEquipmentEntry runs. The lines need another test: the panel changes them in the copy
// itself, so there is nothing to compare them with and AnyBeanChanged asks the lines themselves.
bool TKezseieZseieKpoFrame::EquipmentDiffers() const
{
    if (!EquipmentEntry)
        return false;
    const TKezseieElement &entry = *EquipmentEntry;
    if (ShownDate() != entry.date.date() || IsMonthly() != entry.monthly ||
        FNumber->text().trimmed() != (entry.Id > 0 ? KezseieStoredCardNumber(entry).trimmed() : QString()) ||
        AnyBeanChanged(entry.zseie_elements))
        return true;
    return entry.kpo && PagesDiffer(*entry.kpo);
}

// The caller must have checked EquipmentEntry for null. One line with mass that is not deleted is
// enough: lines of 0 and 0.5 pass, while a deleted line of 2 beside a remaining line of 0 is
// refused. KpoZeroMass turns the check off.
bool TKezseieZseieKpoFrame::CheckLinesMass() const
{
    if (Settings().KpoZeroMass)
        return true;
    for (const TZseieElementPtr &line : EquipmentEntry->zseie_elements)
        if (!line->Deleted && line->mass > 0)
            return true;
    MainServices().ShowInfo(QStringLiteral("Masa musi być większa od 0"));
    return false;
}

// Moves the fields into the working copy and writes nothing to the database. The final number must
// already be in FNumber, and values known only to a derived frame are set by that frame before
// StoreAndAnnounce.
void TKezseieZseieKpoFrame::StoreEquipmentEntry()
{
    TKezseieElement &entry = *EquipmentEntry;
    const QDate date = ShownDate();
    entry.monthly = IsMonthly();
    entry.month = entry.monthly ? MonthNameOfDate(date).toLower() : QString();
    // Only the day changes: an entry of 5 March 14:30 moved to 8 March keeps 14:30. A new entry
    // without a valid date starts at midnight.
    entry.date = QDateTime(date, entry.date.isValid() ? entry.date.time() : QTime(0, 0));
    entry.mass = LinesMass();
    // The entry keeps 20 characters and the card 100. A number of 25 characters loses its last 5
    // here, which is why KezseieStoredCardNumber asks the card first.
    entry.received_card = FNumber->text().left(20);
    if (entry.kpo) {
        TKpo &card = *entry.kpo;
        // Department and period are set once, on a card not yet stored; a later save in another
        // department or period leaves them as they were.
        if (card.Id <= 0) {
            card.department = WorkingContext().CurrentDepartment;
            card.period = WorkingContext().CurrentPeriod;
        }
        // StorePages does not write the number or the mass, so both follow here. The card copies
        // the entry's mass, which keeps the two equal.
        StorePages(card);
        card.number = FNumber->text().left(100);
        card.mass = entry.mass;
    }
    // A line can have two warehouse elements and either may be null. Both take the entry's date,
    // so moving the entry to another day moves its stock movements too; deleted lines are not left
    // out.
    for (const TZseieElementPtr &line : entry.zseie_elements)
        for (const TWarehouseDocumentElementPtr &element : {line->warehouse_element, line->warehouse_element_to})
            if (element)
                element->date = date;
}

void TKezseieZseieKpoFrame::StoreAndAnnounce()
{
    // Asked before the save, because a stored entry has an Id and could no longer be told from an
    // old one.
    const bool added = EquipmentEntry->Id <= 0;
    // The entry, its card and lines in one write.
    DataDao()->SaveKezseieCollected(EquipmentEntry);
    *ListEntry = *EquipmentEntry;
    // Read back whole: the next save updates what was stored.
    DataDao()->LoadKezseieCollected(*ListEntry);
    if (ListEntry->kpo && ListEntry->kpo->Id > 0)
        DataDao()->GetKpo(ListEntry->kpo);
    EquipmentEntrySaved(ListEntry, added);
    // The assignment above copies pointers only, so the working copy and the list's object may
    // share parts. Showing the entry again makes a fresh deep copy, and later edits cannot reach
    // the list before the next save.
    ShowBean(ListEntry);
    PrintElementButton->setEnabled(ListEntry->kpo && ListEntry->kpo->Id > 0);
    // ShowPages, run by ShowBean, sets theme 1, so theme 2, which Changed uses when nothing is
    // unsaved, has to be set after it.
    ApplyGlowButtonTheme(PrintElementButton, 2);
}

// ================================================================ 237: equipment received

TKezseieReceivedZseieFrame::TKezseieReceivedZseieFrame() : TKezseieZseieKpoFrame(ReceivedZseie)
{
    CaptionLabel->setText(QStringLiteral("Przyjęcie ZSEiE"));
    const auto changed = [this] { Changed(); };
    // The group box opened here stays open until BuildBasicBottom closes it, so the rows added
    // between the two calls land among the basic data.
    BuildBasicTop();
    FMass = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    // The button's index is the stored zseie_type: 0 for another collector, 1 for a user of the
    // equipment.
    ZseieTypeRadioGroup = NewRadioRow(
        FieldsPanel, {QStringLiteral("od innego zbierającego"), QStringLiteral("od użytkownika sprzętu")}, changed);
    AddFieldRow(QStringLiteral("Przyjęte"), RadioRowWidget(ZseieTypeRadioGroup), false);
    FNoObligation = new QCheckBox(QStringLiteral("Zwolniony "), FieldsPanel);
    // Qt sends clicked for the user's action only, so setChecked in ShowBean does not run the
    // handler and writes no "Z".
    connect(FNoObligation, &QCheckBox::clicked, this, [this] { FNoObligationClick(); });
    FieldsLayout->addRow(FNoObligation);
    BuildBasicBottom();
    BuildContrahentPage();
    BuildLinesPage();
    // From 2020 an entry holds one ZSEiE group.
    Lines->CanAdd = [this] {
        // Deleted lines do not count, so the only group can be deleted and another added. Years up
        // to 2019 have no limit.
        if (Year() >= 2020 && EquipmentEntry &&
            std::any_of(EquipmentEntry->zseie_elements.begin(), EquipmentEntry->zseie_elements.end(),
                        [](const TZseieElementPtr &line) { return !line->Deleted; })) {
            MainServices().ShowInfo(QStringLiteral("Można dodać tylko jedną grupę ZSEiE"));
            return false;
        }
        return true;
    };
    resize(640, 560);
}

void TKezseieReceivedZseieFrame::ShowBean(const TBeanPtr &bean)
{
    // While Filling is on, Changed and ContrahentChosen return at once; otherwise filling the
    // fields would pass for the user's input.
    Filling = true;
    ShowEquipmentEntry(std::static_pointer_cast<TKezseieElement>(bean));
    SetCheckedIndex(ZseieTypeRadioGroup, -1);
    FNoObligation->setChecked(false);
    if (EquipmentEntry) {
        const TKezseieElement &entry = *EquipmentEntry;
        // With this setting the new card's own number is dropped and the placeholder announces an
        // automatic one, which SaveBean takes if the field is still empty.
        if (entry.Id <= 0 && Settings().KpoForeignNumber) {
            if (entry.kpo)
                entry.kpo->number = QString();
            FNumber->setPlaceholderText(QStringLiteral("{automatyczne}"));
        }
        const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
        // Received waste goes to the user's own department, so its address is proposed as the
        // destination. It is put in the field only; StorePages carries it into the card.
        if (entry.Id <= 0 && entry.kpo && department)
            FDest->setPlainText(KezseieDepartmentAddress(*department));
        SetCheckedIndex(ZseieTypeRadioGroup, entry.zseie_type == 0 || entry.zseie_type == 1 ? entry.zseie_type : -1);
        FNoObligation->setChecked(entry.kpo && entry.kpo->no_obligation);
        FNoObligation->setEnabled(entry.kpo != nullptr);
    }
    Filling = false;
    TKezseieBaseElementFrame::ShowBean(EquipmentEntry);
}

void TKezseieReceivedZseieFrame::FNoObligationClick()
{
    // A new entry's empty number reads "Z" for an exempt sender, and only that "Z" goes again.
    if (EquipmentEntry && EquipmentEntry->Id <= 0) {
        // Blanks count as empty here, so "  " becomes "Z" while a typed "12" stays. A filled field
        // also makes AutomaticNumber false, so the save then takes no number from the series.
        if (FNoObligation->isChecked() && FNumber->text().trimmed().isEmpty())
            FNumber->setText(QStringLiteral("Z"));
        else if (!FNoObligation->isChecked() && FNumber->text() == QStringLiteral("Z"))
            FNumber->clear();
    }
    Changed();
}

bool TKezseieReceivedZseieFrame::HasChanges()
{
    if (!EquipmentEntry || Filling)
        return false;
    const TKezseieElement &entry = *EquipmentEntry;
    if (EquipmentDiffers() || CheckedIndex(ZseieTypeRadioGroup) != entry.zseie_type)
        return true;
    return entry.kpo && FNoObligation->isChecked() != entry.kpo->no_obligation;
}

bool TKezseieReceivedZseieFrame::AutomaticNumber() const
{
    const TKezseieElement &entry = *EquipmentEntry;
    // The text is not trimmed: a field of blanks is not empty, so it gets no automatic number and
    // ValidateInput refuses it.
    return entry.Id <= 0 && entry.kpo && !entry.kpo->no_obligation && FNumber->text().isEmpty() &&
           Settings().KpoForeignNumber;
}

bool TKezseieReceivedZseieFrame::ValidateInput()
{
    MarkError(nullptr);
    if (!EquipmentEntry)
        return false;
    const bool stored = EquipmentEntry->Id > 0;
    const bool empty = FNumber->text().trimmed().isEmpty();
    // A new entry may leave the number empty if the save will supply one; a stored entry may not.
    // An exempt sender or the KpoEmptyNumber setting lifts the demand for both.
    if (!Settings().KpoEmptyNumber && !FNoObligation->isChecked() &&
        ((!stored && empty && !AutomaticNumber()) || (stored && empty))) {
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić numer karty"));
        return false;
    }
    if (!CheckLinesMass())
        return false;
    return CheckSignatureDate(QStringLiteral("Data wystawienia nie może być wcześniejsza od daty przyjęcia"));
}

void TKezseieReceivedZseieFrame::SaveBean()
{
    TKezseieElement &entry = *EquipmentEntry;
    // The number has to be taken before StoreEquipmentEntry, which copies FNumber into the entry
    // and the card.
    if (AutomaticNumber()) {
        const TKezseiePtr card = entry.kezseie.lock();
        TakeCardNumber(dkKpoReceipt, card ? card->wastecode : nullptr);
    }
    FNumber->setPlaceholderText(QString());
    StoreEquipmentEntry();
    // StoreEquipmentEntry does not know the exemption or the origin of the equipment, so both are
    // added before the write.
    if (entry.kpo)
        entry.kpo->no_obligation = FNoObligation->isChecked();
    entry.zseie_type = CheckedIndex(ZseieTypeRadioGroup);
    // Must come last: it shows the entry again and replaces EquipmentEntry, after which the
    // reference entry is no longer valid.
    StoreAndAnnounce();
}

// ================================================================ 238: equipment transferred

TKezseieKpoZseieFrame::TKezseieKpoZseieFrame() : TKezseieZseieKpoFrame(TransferredZseie)
{
    CaptionLabel->setText(QStringLiteral("Przekazanie ZSEiE"));
    BuildBasicTop();
    FMass = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    BuildBasicBottom();
    BuildContrahentPage();
    BuildLinesPage();
    resize(640, 560);
}

void TKezseieKpoZseieFrame::ShowBean(const TBeanPtr &bean)
{
    Filling = true;
    ShowEquipmentEntry(std::static_pointer_cast<TKezseieElement>(bean));
    if (EquipmentEntry && EquipmentEntry->Id <= 0)
        FNumber->setPlaceholderText(QStringLiteral("{automatyczne}"));
    Filling = false;
    TKezseieBaseElementFrame::ShowBean(EquipmentEntry);
}

bool TKezseieKpoZseieFrame::HasChanges()
{
    return EquipmentEntry && !Filling && EquipmentDiffers();
}

bool TKezseieKpoZseieFrame::ValidateInput()
{
    MarkError(nullptr);
    if (!EquipmentEntry)
        return false;
    // For a new entry "" passes and "  " is refused; for a stored one both are refused.
    const QString number = FNumber->text();
    // An empty number of a new entry is given at the save; blanks are no number.
    if ((EquipmentEntry->Id <= 0 && !number.isEmpty() && number.trimmed().isEmpty()) ||
        (EquipmentEntry->Id > 0 && number.trimmed().isEmpty())) {
        MainServices().ShowInfo(QStringLiteral("Należy wprowadzić numer karty"));
        return false;
    }
    if (!CheckLinesMass())
        return false;
    // The contractor is part of the card, so an entry without a card is not asked for one.
    if (EquipmentEntry->kpo && !Contrahent->Contrahent) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać kontrahenta"));
        return false;
    }
    return CheckSignatureDate(QStringLiteral("Data wystawienia nie może być wcześniejsza od daty przekazania"));
}

void TKezseieKpoZseieFrame::SaveBean()
{
    TKezseieElement &entry = *EquipmentEntry;
    if (entry.Id <= 0 && entry.kpo) {
        const TKezseiePtr card = entry.kezseie.lock();
        // The transfer card's own waste code goes first, then the register card's; with neither,
        // the number is proposed without a code. A number already typed is kept by TakeCardNumber.
        TakeCardNumber(dkKpo, entry.kpo->wastecode ? entry.kpo->wastecode : card ? card->wastecode : nullptr);
    }
    FNumber->setPlaceholderText(QString());
    StoreEquipmentEntry();
    StoreAndAnnounce();
}

// ================================================================ 243: waste transferred

TKezseieManagedKpoFrame::TKezseieManagedKpoFrame() : TKezseieKpoEntryFrame(TransferredWaste)
{
    CaptionLabel->setText(QStringLiteral("Odpady przekazane"));
    FCaption = NewValueLabel(MainPanel);
    FCaption->setStyleSheet(QStringLiteral("font-weight: bold"));
    // The caption goes just before the last item of the top row: with 3 items it is inserted at
    // position 2. If the first item is not a horizontal layout, the caption is not placed.
    if (auto *top = qobject_cast<QHBoxLayout *>(MainPanel->layout()->itemAt(0)->layout()))
        top->insertWidget(top->count() - 1, FCaption);
    const auto changed = [this] { Changed(); };
    BuildBasicTop();
    FMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FDryMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    // The index is the entry's kind: 0 recovery, 1 disposal. The method rows are switched before
    // the change is reported.
    FProcessingType =
        NewRadioRow(FieldsPanel, {QStringLiteral("odzysku"), QStringLiteral("unieszkodliwiania")}, [this] {
            FProcessingTypeClick();
            Changed();
        });
    AddFieldRow(QStringLiteral("Przekazany do"), RadioRowWidget(FProcessingType), false);
    FRecycledMethod = new QComboBox(FieldsPanel);
    // Qt sends activated for the user's choice only, so selecting the stored method in ShowBean
    // does not count as a change.
    connect(FRecycledMethod, &QComboBox::activated, this, changed);
    AddFieldRow(QStringLiteral("Metoda"), FRecycledMethod, false);
    FDisposedMethod = new QComboBox(FieldsPanel);
    connect(FDisposedMethod, &QComboBox::activated, this, changed);
    AddFieldRow(QStringLiteral("Metoda"), FDisposedMethod, false);
    BuildBasicBottom();
    const TWasteCodeBox code = NewWasteCodeBox(FieldsPanel, QStringLiteral("Wybierz"));
    WastecodeGB = code.Box;
    FWasteCodeL = code.Name;
    ClearCodeBtn = code.Clear;
    ChooseCodeBtn = code.Choose;
    FieldsLayout->addRow(WastecodeGB);
    connect(ChooseCodeBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler(
            [this] { OpenWasteCodeChooser([this](const TWasteCodePtr &chosen) { TakeWasteCode(chosen); }); });
    });
    connect(ClearCodeBtn, &QToolButton::clicked, this, [this] { TakeWasteCode(nullptr); });
    // Stock is set up by this call, so its options can be given only afterwards. The callback is
    // the place where a new product or code reaches the labels and the change check.
    AddProductWarehouseRow(FieldsPanel, FieldsLayout, Stock, [this] {
        RefreshCodeLabels();
        Changed();
    });
    // Any product with a code; the code follows the product chosen.
    Stock->AnyCode = true;
    Stock->OtherCodeRefusal = QStringLiteral("Wybierz produkt, dla którego określono kod odpadu");
    BuildContrahentPage();
    resize(640, 600);
}

TKezseieManagedKpoFrame::~TKezseieManagedKpoFrame() = default;

void TKezseieManagedKpoFrame::ResetFrame()
{
    TKezseieKpoEntryFrame::ResetFrame();
    Stock->SetWasteCode(nullptr);
    const QString year = QString::number(Year());
    // The methods offered depend on the year, so both lists have to be filled before ShowBean
    // selects a stored method in them.
    PopulateRecyclingMethodCombo(FRecycledMethod, year, true);
    PopulateDisposalMethodCombo(FDisposedMethod, year, true);
}

TRecyclingMethodPtr TKezseieManagedKpoFrame::ChosenRecyclingMethod() const
{
    return ComboBean(FRecycledMethod, CachedRecyclingMethodList());
}

TDisposalMethodPtr TKezseieManagedKpoFrame::ChosenDisposalMethod() const
{
    return ComboBean(FDisposedMethod, CachedDisposalMethodList());
}

void TKezseieManagedKpoFrame::ShowBean(const TBeanPtr &bean)
{
    const auto listEntry = std::static_pointer_cast<TKezseieManaged>(bean);
    m_listEntry = listEntry;
    WasteEntry = listEntry ? CopyOfKezseieWasteEntry(*listEntry) : nullptr;
    // Card() prefers EquipmentEntry, so a leftover one would hide the card of the waste entry from
    // printing.
    EquipmentEntry.reset();
    // The new card is put in the working copy only; the list's entry gets it with the save.
    if (WasteEntry && !WasteEntry->kpo) {
        // An entry stored without its card gets a new one.
        auto card = std::make_shared<TKpo>();
        card->kpo_origin = 11;
        card->zseie = true;
        card->date = card->signature_date = QDateTime(WasteEntry->date, QTime(0, 0));
        card->wastecode = WasteEntry->wastecode;
        WasteEntry->kpo = card;
    }
    Filling = true;
    ClearPages();
    FMass->setValue(0);
    FDryMass->setValue(0);
    if (WasteEntry) {
        TKezseieManaged &entry = *WasteEntry;
        TKpo &card = *entry.kpo;
        if (entry.Id <= 0 && card.transport_type < 0)
            card.transport_type = 0;
        // Set before the caption, the dry mass row and RefreshCodeLabels, which read the code from
        // Stock.
        Stock->WasteCode = entry.wastecode ? CachedWasteCode(entry.wastecode->Id) : nullptr;
        FCaption->setText(Stock->WasteCode ? Stock->WasteCode->code.text() : QStringLiteral("-"));
        ShowPages(card, card.date.isValid() ? card.date.date() : entry.date);
        FNumber->setText(entry.Id > 0 ? card.number.text() : QString());
        FNumber->setPlaceholderText(entry.Id > 0 ? QString() : QStringLiteral("{automatyczne}"));
        FMass->setValue(card.mass);
        FDryMass->setValue(card.dry_mass);
        // Dry mass is asked only for codes that need it; SaveBean stores 0 when the row is hidden.
        SetFieldVisible(FDryMass, Stock->WasteCode && Stock->WasteCode->dry_mass);
        // A stored method tells the way (the entry keeps no column of its own for it).
        entry.kind = KezseieTransferProcessingType(entry);
        // The kind worked out is also kept in the copy, so HasChanges compares the buttons with
        // what was really shown and not with a differing stored value.
        SetCheckedIndex(FProcessingType, entry.kind);
        FRecycledMethod->setCurrentIndex(0);
        FDisposedMethod->setCurrentIndex(0);
        if (entry.kind == 1 && entry.disposal_method) {
            const int at = ComboIndexOfListPosition(
                FDisposedMethod, int(IndexOfBeanId(CachedDisposalMethodList(), entry.disposal_method->Id)));
            // A row in the combo is not the position in the cached list, hence the conversion. A
            // method not offered for this year gives a negative row, and the first one is selected
            // instead.
            FDisposedMethod->setCurrentIndex(std::max(at, 0));
        } else if (entry.kind == 0 && entry.recycling_method) {
            const int at = ComboIndexOfListPosition(
                FRecycledMethod, int(IndexOfBeanId(CachedRecyclingMethodList(), entry.recycling_method->Id)));
            FRecycledMethod->setCurrentIndex(std::max(at, 0));
        }
        FProcessingTypeClick();
        Stock->Show(card.warehouse_element);
        RefreshCodeLabels();
        if (entry.Id <= 0)
            Pager->setCurrentIndex(0);
    }
    Filling = false;
    // If the page left open by the previous entry is now hidden, the first page is shown.
    if (!Pager->isTabVisible(Pager->currentIndex()))
        Pager->setCurrentIndex(0);
    TKezseieBaseElementFrame::ShowBean(WasteEntry);
}

void TKezseieManagedKpoFrame::FProcessingTypeClick()
{
    const int kind = CheckedIndex(FProcessingType);
    SetFieldVisible(FRecycledMethod, kind == 0);
    SetFieldVisible(FDisposedMethod, kind == 1);
}

void TKezseieManagedKpoFrame::RefreshCodeLabels()
{
    ShowBeanInLabel(FWasteCodeL, Stock->WasteCode.get());
    // The code of a real product follows that product, so only a code chosen by itself can be
    // cleared.
    ClearCodeBtn->setVisible(Stock->WasteCode && !Stock->HasRealProduct());
}

void TKezseieManagedKpoFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    // No label is refreshed here; that is done in the callback given to AddProductWarehouseRow.
    Stock->TakeWasteCode(code);
}

bool TKezseieManagedKpoFrame::HasChanges()
{
    if (!WasteEntry || !WasteEntry->kpo || Filling)
        return false;
    const TKezseieManaged &entry = *WasteEntry;
    const TKpo &card = *entry.kpo;
    const int processing = CheckedIndex(FProcessingType);
    if (ShownDate() != card.date.date() || IsMonthly() != card.monthly ||
        FNumber->text().trimmed() != (entry.Id > 0 ? card.number.text().trimmed() : QString()) ||
        MassDiffers(NumberEditValue(FMass), card.mass) || MassDiffers(NumberEditValue(FDryMass), card.dry_mass) ||
        PagesDiffer(card) || processing != entry.kind)
        return true;
    // Only the method of the chosen way is compared, as the other one is hidden and never stored.
    if (processing == 0 && IdOf(ChosenRecyclingMethod().get()) != IdOf(entry.recycling_method.get()))
        return true;
    if (processing == 1 && IdOf(ChosenDisposalMethod().get()) != IdOf(entry.disposal_method.get()))
        return true;
    // Ids are compared and not pointers, because the code in Stock comes from the cache and may be
    // another object for the same code.
    return IdOf(Stock->WasteCode.get()) != IdOf(entry.wastecode.get()) || Stock->Differs(card.warehouse_element);
}

bool TKezseieManagedKpoFrame::ValidateInput()
{
    MarkError(nullptr);
    if (!WasteEntry)
        return false;
    const QString number = FNumber->text();
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (WasteEntry->Id <= 0 ? !number.isEmpty() && number.trimmed().isEmpty() : number.trimmed().isEmpty())
        return refuse(QStringLiteral("Należy wpisać numer karty"));
    if (!Settings().KpoZeroMass && NumberEditValue(FMass) == 0)
        return refuse(QStringLiteral("Masa musi być większa niż 0"));
    if (!Contrahent->Contrahent)
        return refuse(QStringLiteral("Należy wybrać kontrahenta"));
    if (!CheckSignatureDate(QStringLiteral("Data wystawienia nie może być wcześniejsza od daty przekazania")))
        return false;
    if (!Stock->WasteCode)
        return refuse(QStringLiteral("Wybierz kod odpadu lub produkt"));
    // SaveBean writes a warehouse line only when a warehouse is chosen, so without this check the
    // product would not be stored.
    if (Stock->HasRealProduct() && !Stock->Warehouse)
        return refuse(QStringLiteral("Należy wybrać magazyn"));
    return true;
}

void TKezseieManagedKpoFrame::SaveBean()
{
    TKezseieManaged &entry = *WasteEntry;
    TKpo &card = *entry.kpo;
    const QDate date = ShownDate();
    const bool added = entry.Id <= 0;
    entry.date = date;
    if (added) {
        card.department = WorkingContext().CurrentDepartment;
        card.period = WorkingContext().CurrentPeriod;
        TakeCardNumber(dkKpo, Stock->WasteCode);
    }
    FNumber->setPlaceholderText(QString());
    StorePages(card);
    card.number = FNumber->text().left(100);
    card.mass = NumberEditValue(FMass);
    entry.given_mass = card.mass;
    // isHidden tells whether the row itself was switched off; isVisible would also be false when
    // another page is open, and the dry mass would be lost.
    card.dry_mass = FDryMass->isHidden() ? 0 : NumberEditValue(FDryMass);
    // Only the method of the way chosen is stored.
    entry.kind = CheckedIndex(FProcessingType) == 1 ? 1 : 0;
    // The other method must be emptied: KezseieTransferProcessingType looks at disposal first, so
    // an old disposal method would turn an entry changed to recovery back into disposal at the
    // next showing.
    entry.recycling_method = entry.kind == 0 ? ChosenRecyclingMethod() : nullptr;
    entry.disposal_method = entry.kind == 1 ? ChosenDisposalMethod() : nullptr;
    card.wastecode = Stock->WasteCode;
    entry.wastecode = Stock->WasteCode;
    TWarehouseDocumentElementPtr &line = card.warehouse_element;
    // With a warehouse the line is updated, or created if there is none. Without one an existing
    // line is marked as deleted, and a missing line stays missing. The reference line is the
    // card's own pointer, so a line made here belongs to the card.
    if (Stock->Warehouse) {
        if (!line) {
            line = std::make_shared<TWarehouseDocumentElement>();
            line->origin = 26;
        }
        Stock->StoreInto(*line, card.mass, date);
    } else if (line) {
        line->Deleted = true;
    }
    // The entry, its card and its warehouse line in one write.
    DataDao()->SaveKezseieManaged(WasteEntry);
    *m_listEntry = entry;
    DataDao()->LoadKezseieManaged(*m_listEntry);
    if (m_listEntry->kpo && m_listEntry->kpo->Id > 0)
        DataDao()->GetKpo(m_listEntry->kpo);
    WasteEntrySaved(m_listEntry, added);
    // Replaces WasteEntry, so the references entry, card and line must not be used from here on.
    ShowBean(m_listEntry);
    PrintElementButton->setEnabled(true);
    ApplyGlowButtonTheme(PrintElementButton, 2);
}
