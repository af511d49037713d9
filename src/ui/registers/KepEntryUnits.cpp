/*
 * Shows and edits the entries of a vehicle waste card, one frame per kind of entry: a vehicle
 * taken in and waste shipped abroad are display only, while reused parts and waste produced can be
 * edited. ShowBean copies an entry into the widgets and then hands it to the base class. In the
 * editable frames HasChanges compares the inputs with that entry, ValidateInput stops at the first
 * refusal, and StoreInputs writes the inputs into the entry it is given. The waste produced frame
 * keeps its code, product and warehouse in Stock, which its labels, checks and storing all read.
 */
#include "KepEntryUnits.h"

#include "BdoPlannedCardUnit.h"
#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "ComboUtils.h"
#include "DataUnit.h"
#include "KeoElementWasteMovingUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "ProgramUtils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using BeanEditDetail::IdOf;

namespace {

QString KepMassText(double value)
{
    return FormatGridNumber(value, 4);
}

// Entries may be dated up to 31 January of the year after the card's.
void LimitKepEntryDate(QDateEdit *date)
{
    LimitPickerToPeriod(date, 0);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Set after the general limit so that this later maximum is the one that stays. With a current
    // period in 2023 the last day offered is 31 January 2024; with no current period only the
    // general limit holds.
    if (period)
        date->setMaximumDate(QDate(PeriodYear(*period) + 1, 1, 31));
}

// The entry's time of day stays; the editor chooses the day.
QDateTime KepEntryDay(const QDate &day, const QDateTime &stored)
{
    // An entry stored for 4 May at 14:30 and moved to 10 May becomes 10 May at 14:30; an entry
    // without a valid date gets midnight.
    return QDateTime(day, stored.isValid() ? stored.time() : QTime(0, 0));
}

} // namespace

// ================================================================ vehicle taken in from its owner (249)

TKepCollectedFromOwnerFrame::TKepCollectedFromOwnerFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Przyjęcie od właściciela pojazdu"));
    SaveBeanBtn->hide();
    FDateL = ValueRow(QStringLiteral("Data"));
    FOwnMassL = ValueRow(QStringLiteral("Masa własna [Mg]"));
    FMassL = ValueRow(QStringLiteral("Masa na wadze [Mg]"));
    FMarkL = ValueRow(QStringLiteral("Marka"));
    FModelL = ValueRow(QStringLiteral("Model"));
    FRegNumberL = ValueRow(QStringLiteral("Numer rejestracyjny"));
    FProducedL = ValueRow(QStringLiteral("Rocznik"));
    FVinL = ValueRow(QStringLiteral("VIN"));
    BeginGroup(QStringLiteral("Właściciel pojazdu"));
    OwnersGrid = NewEntryGrid(FieldsPanel, {QStringLiteral("Lp."), QStringLiteral("Kontrahent")}, {29, 170});
    OwnersGrid->setFixedHeight(120);
    FieldsLayout->addRow(OwnersGrid);
    EndGroup();
    resize(460, 470);
}

QLabel *TKepCollectedFromOwnerFrame::ValueRow(const QString &caption)
{
    QLabel *value = NewValueLabel(FieldsPanel);
    AddFieldRow(caption, value, false);
    return value;
}

void TKepCollectedFromOwnerFrame::ShowBean(const TBeanPtr &bean)
{
    const auto entry = std::static_pointer_cast<TKepCollected>(bean);
    // Only the first vehicle of the entry is shown. With no entry or an empty list the car is null
    // and each field below that depends on it is blank, while the date needs the entry alone.
    const TCarPtr car = entry && !entry->cars.empty() ? entry->cars.front() : nullptr;
    FDateL->setText(entry ? DateCellText(entry->date) : QString());
    FOwnMassL->setText(car ? KepMassText(car->own_mass) : QString());
    FMassL->setText(car ? KepMassText(car->mass) : QString());
    FMarkL->setText(car ? car->mark.text() : QString());
    FModelL->setText(car ? car->model.text() : QString());
    FRegNumberL->setText(car ? car->reg_number.text() : QString());
    // A year of zero or less counts as not given and leaves the field empty.
    FProducedL->setText(car && car->produced > 0 ? QString::number(car->produced) : QString());
    FVinL->setText(car ? car->vin_number.text() : QString());
    // The frame is reused for other entries, so the rows of the previous one have to go first.
    OwnersGrid->setRowCount(0);
    int row = 0;
    // The conditional gives a temporary list which the loop keeps alive, so a missing car simply
    // yields no rows.
    for (const TCarPersonPtr &owner : car ? car->owners : TCarPersonList()) {
        // Skipped owners do not advance the row: with the second of three deleted, the other two
        // are numbered 1 and 2.
        if (owner->Deleted || owner->person_type != 0)
            continue;
        OwnersGrid->setRowCount(row + 1);
        // The contractor's name is used only when the car keeps its persons as contractors and
        // this owner has one; otherwise the name stored with the owner is shown.
        const QString name =
            car->persons_as_contrahent && owner->contrahent ? owner->contrahent->GetDisplayName() : owner->name.text();
        SetEntryGridCell(OwnersGrid, row, 0, QString::number(row + 1), Qt::AlignCenter);
        SetEntryGridCell(OwnersGrid, row, 1, name);
        SetEntryGridCell(OwnersGrid, row, 2, QString::number(owner->Id));
        ++row;
    }
    TBaseKepElementFrame<TKepCollected>::ShowBean(bean);
}

// Gives each row as number and name, such as "1|name". It relies on ShowBean having filled both
// cells of every row.
QStringList TKepCollectedFromOwnerFrame::OwnerRows() const
{
    QStringList rows;
    for (int row = 0; row < OwnersGrid->rowCount(); ++row)
        rows << OwnersGrid->item(row, 0)->text() + QLatin1Char('|') + OwnersGrid->item(row, 1)->text();
    return rows;
}

// ================================================================ parts for reuse (252)

TKepManagedPartsFrame::TKepManagedPartsFrame()
{
    CaptionLabel->setText(QStringLiteral("Części do ponownego użycia"));
    BuildDateAndMassRows(FDate, FDateL, FMass, FPartsMassL);
    resize(420, 200);
}

void TKepManagedPartsFrame::ResetFrame()
{
    TKepManagedEditFrame::ResetFrame();
    // The current period is read again at each reset, so the date limit follows a change of
    // period.
    LimitKepEntryDate(FDate);
}

void TKepManagedPartsFrame::ShowBean(const TBeanPtr &bean)
{
    if (const auto entry = std::static_pointer_cast<TKepManaged>(bean))
        ShowDateAndMass(*entry, entry->parts_mass, FDate, FDateL, FMass, FPartsMassL);
    TKepManagedEditFrame::ShowBean(bean);
}

bool TKepManagedPartsFrame::HasChanges()
{
    const TKepManagedPtr entry = Bean();
    if (!entry || FromVehicle())
        return false;
    // Dates are compared by day only, in line with KepEntryDay: the time of day cannot be edited
    // here and so never counts as a change.
    return MassDiffers(NumberEditValue(FMass), entry->parts_mass) || DateEditValue(FDate) != entry->date.date();
}

bool TKepManagedPartsFrame::ValidateInput()
{
    MarkError(nullptr);
    if (NumberEditValue(FMass) == 0)
        return Refuse(FMass, QStringLiteral("Należy podać masę"));
    return AllowEntryDate(DateEditValue(FDate));
}

void TKepManagedPartsFrame::StoreInputs(TKepManaged &entry)
{
    entry.date = KepEntryDay(DateEditValue(FDate), entry.date);
    entry.parts_mass = NumberEditValue(FMass);
}

// ================================================================ waste produced (251)

TKepManagedProducedFrame::TKepManagedProducedFrame()
{
    CaptionLabel->setText(QStringLiteral("Odpady wytworzone"));
    BuildDateAndMassRows(FDate, FDateL, FMass, FProducedMassL);
    FVehicleProductL = NewValueLabel(FieldsPanel);

    const TWasteCodeBox code = NewWasteCodeBox(FieldsPanel, QStringLiteral("Wybierz"));
    WasteCodeGB = code.Box;
    FWasteCodeL = code.Name;
    ClearCodeBtn = code.Clear;
    ChooseCodeBtn = code.Choose;
    FieldsLayout->addRow(WasteCodeGB);
    connect(ChooseCodeBtn, &QPushButton::clicked, this, [this] {
        RunButtonHandler([this] { OpenWasteCodeChooser([this](const TWasteCodePtr &code) { TakeWasteCode(code); }); });
    });
    connect(ClearCodeBtn, &QToolButton::clicked, this, [this] { ClearCodeBtnClick(); });

    // Called back by Stock when the choice changes: the labels are redrawn from it and the
    // modified state is worked out again.
    Stock = std::make_unique<TProductWarehouseChoice>(FieldsPanel, [this] {
        RefreshLabels();
        CheckModified();
    });
    Stock->AnyCode = true;
    FieldsLayout->addRow(Stock->ProductGB);
    FieldsLayout->addRow(Stock->StockGB);
    AddFieldRow(QStringLiteral("Produkt"), FVehicleProductL, false);
    resize(520, 420);
}

// Defined here, where TProductWarehouseChoice is a complete type, as the unique_ptr in Stock needs
// in order to delete it.
TKepManagedProducedFrame::~TKepManagedProducedFrame() = default;

void TKepManagedProducedFrame::ResetFrame()
{
    TKepManagedEditFrame::ResetFrame();
    LimitKepEntryDate(FDate);
    // The search box offers the company's products with a code.
    Stock->SetWasteCode(nullptr);
}

void TKepManagedProducedFrame::ShowBean(const TBeanPtr &bean)
{
    const auto entry = std::static_pointer_cast<TKepManaged>(bean);
    const bool vehicle = entry && entry->car;
    // While this is set HasChanges answers false, so a half-filled form is not taken for an edit
    // when a callback arrives during filling.
    m_filling = true;
    if (entry) {
        ShowDateAndMass(*entry, entry->produced_mass, FDate, FDateL, FMass, FProducedMassL);
        Stock->WasteCode = entry->wastecode ? CachedWasteCode(entry->wastecode->Id) : nullptr;
        // The warehouse line counts only when the entry's flag says it has one. HasChanges applies
        // the same condition, so an entry just shown compares as unchanged.
        Stock->Show(entry->has_warehouse_document_element ? entry->warehouse_element : nullptr);
    }
    SetFieldVisible(FVehicleProductL, vehicle);
    for (QWidget *box : {static_cast<QWidget *>(Stock->ProductGB), static_cast<QWidget *>(Stock->StockGB)})
        SetFieldVisible(box, !vehicle);
    ChooseCodeBtn->setVisible(!vehicle);
    RefreshLabels();
    m_filling = false;
    TKepManagedEditFrame::ShowBean(bean);
}

void TKepManagedProducedFrame::RefreshLabels()
{
    ShowBeanInLabel(FWasteCodeL, Stock->WasteCode.get());
    const bool real = Stock->HasRealProduct();
    FVehicleProductL->setText(real ? Stock->Product->GetDisplayName() : QStringLiteral("-"));
    // The code can be cleared only when it was chosen without a real product, and never for an
    // entry that comes from a vehicle.
    ClearCodeBtn->setVisible(!FromVehicle() && Stock->WasteCode && !real);
}

// The chooser and the clear button both end here; null means no code.
void TKepManagedProducedFrame::TakeWasteCode(const TWasteCodePtr &code)
{
    Stock->TakeWasteCode(code);
}

void TKepManagedProducedFrame::ClearCodeBtnClick()
{
    TakeWasteCode(nullptr);
}

bool TKepManagedProducedFrame::HasChanges()
{
    const TKepManagedPtr entry = Bean();
    if (!entry || m_filling)
        return false;
    // Codes are compared by Id because Stock holds the object from the cache, which need not be
    // the one the entry points to.
    if (MassDiffers(NumberEditValue(FMass), entry->produced_mass) || DateEditValue(FDate) != entry->date.date() ||
        IdOf(Stock->WasteCode.get()) != IdOf(entry->wastecode.get()))
        return true;
    return Stock->Differs(entry->has_warehouse_document_element ? entry->warehouse_element : nullptr);
}

bool TKepManagedProducedFrame::ValidateInput()
{
    MarkError(nullptr);
    if (NumberEditValue(FMass) == 0)
        return Refuse(FMass, QStringLiteral("Należy podać masę"));
    if (!Stock->WasteCode)
        return Refuse(ChooseCodeBtn, QStringLiteral("Należy wybrać kod odpadu lub produkt"));
    // A warehouse is required only with a real product; a bare waste code may be saved without
    // one.
    if (Stock->HasRealProduct() && !Stock->Warehouse)
        return Refuse(Stock->FWarehouse, QStringLiteral("Należy wybrać magazyn"));
    return AllowEntryDate(DateEditValue(FDate));
}

void TKepManagedProducedFrame::StoreInputs(TKepManaged &entry)
{
    entry.date = KepEntryDay(DateEditValue(FDate), entry.date);
    entry.produced_mass = NumberEditValue(FMass);
    entry.wastecode = Stock->WasteCode;
    if (Stock->Warehouse) {
        // An existing line is reused, so origin and the link to the entry are set only once, when
        // the line is made.
        if (!entry.warehouse_element) {
            entry.warehouse_element = std::make_shared<TWarehouseDocumentElement>();
            // The line of a vehicle's dismantling has an origin of its own.
            entry.warehouse_element->origin = entry.car ? 30 : 27;
            entry.warehouse_element->kep_managed_id = entry.Id;
        }
        // Mass and date are taken from the entry, so the inputs must already have been stored in
        // it above.
        Stock->StoreInto(*entry.warehouse_element, entry.produced_mass, entry.date.date());
    } else if (entry.warehouse_element) {
        // Without a warehouse the line stays attached to the entry and is only marked as deleted.
        entry.warehouse_element->Deleted = true;
    }
}

// ================================================================ 408: waste shipped abroad

TKepManagedWasteMovingFrame::TKepManagedWasteMovingFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Odpady wywiezione za granicę"));
    for (auto [label, caption] : {std::pair{&FDate, "Data"}, {&FMass, "Masa [Mg]"}, {&FReceiver, "Odbiorca"}}) {
        *label = NewValueLabel(FieldsPanel);
        AddFieldRow(QString::fromUtf8(caption), *label, false);
    }
    SaveBeanBtn->hide();
    resize(420, 220);
}

void TKepManagedWasteMovingFrame::ShowBean(const TBeanPtr &bean)
{
    // A null bean or one of another type gives a null entry here, and the labels are then asked to
    // show Id 0 and mass 0.
    const auto entry = std::dynamic_pointer_cast<TKepManaged>(bean);
    TShipmentEntryLabels{FDate, FMass, FReceiver}.Show(entry ? entry->Id : 0, entry ? entry->given_mass : 0);
    TBaseKepElementFrame<TKepManaged>::ShowBean(bean);
    // Hidden again after the base class has run, so the button stays out of sight whatever the
    // base did with it.
    SaveBeanBtn->hide();
}
