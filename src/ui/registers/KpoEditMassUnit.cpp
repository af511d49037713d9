/*
 * Fills a form from one transfer of a card and writes it back on confirmation: ShowBean loads the
 * widgets, HasChanges compares them with the transfer, ValidateInput checks them and SaveBean
 * stores them in the object. SetCard has to run before ShowBean, because the waste code, the
 * vehicles and the type of the card decide what is filled in and which fields are visible. Edits
 * reach CheckModified through Changed, which m_filling silences while ShowBean writes the widgets.
 * An existing warehouse line is replaced by a changed copy or dropped from the transfer, not
 * altered in place.
 */
#include "KpoEditMassUnit.h"

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansTransfers.h"
#include "BusinessServices.h"
#include "ComboUtils.h"
#include "ContrahentBFUnit.h"
#include "ContrahentListUnit.h"
#include "DataUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "LookupEditUnit.h"
#include "MainServicesUnit.h"
#include "ProductChooserUnit.h"
#include "ProgramUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Puts months on one running scale, so that neighbours differ by 1 even across a year end:
// December 2023 gives 2023 * 12 + 12 = 24288 and January 2024 gives 2024 * 12 + 1 = 24289.
int MonthNumber(const QDate &date)
{
    return date.year() * 12 + date.month();
}

} // namespace

TKpoEditMassFrame::TKpoEditMassFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Dane przekazania"));
    FDate = NewPeriodDateEdit(FieldsPanel, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    FMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FDryMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    FCarNumber = new QComboBox(FieldsPanel);
    FCarNumber->setEditable(true);
    FCarNumber->lineEdit()->setMaxLength(50);
    // A typed number stays in the edit field; with the default policy Enter would also add it to
    // the list of offered vehicles.
    FCarNumber->setInsertPolicy(QComboBox::NoInsert);
    connect(FCarNumber, &QComboBox::editTextChanged, this, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Numer rejestracyjny pojazdu"), FCarNumber, false);
    AddBatteryFlagRows(FieldsPanel, FieldsLayout, FCarBattery, FBatteryFromOwner, [this] { Changed(); });

    DpuProducerPanel = BeginGroup(QStringLiteral("DPU"));
    FBagDate = NewPeriodDateEdit(FieldsPanel, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Data zamknięcia worka"), FBagDate, false);
    // Opened before the DPU group is closed, so the producer group nests in it; that is why two
    // EndGroup calls follow.
    DpuProducerGB = BeginGroup(QStringLiteral("Wytwórca"));
    DpuProducer = std::make_unique<TContrahentChoice>(FieldsPanel, FieldsLayout, [this] { Changed(); });
    EndGroup();
    EndGroup();

    StockPanel = AddProductWarehouseRow(FieldsPanel, FieldsLayout, Stock, [this] { Changed(); });
    resize(486, 300);
}

TKpoEditMassFrame::~TKpoEditMassFrame() = default;

// Origins not listed give 0, among them the -1 that SaveBean passes when there is no card.
int TKpoEditMassFrame::WarehouseOrigin(int kpoOrigin)
{
    switch (kpoOrigin) {
    case 0:
        return 34;
    case 1:
        return 35;
    case 4:
        return 37;
    case 5:
        return 36;
    case 8:
        return 41;
    default:
        return 0;
    }
}

void TKpoEditMassFrame::SetCard(const TKpoPtr &card, const TWasteCodePtr &wasteCode, const QStringList &vehicles)
{
    m_card = card;
    // A code handed over explicitly wins over the one of the card. With neither, the code is null
    // and ShowBean hides the dry mass and both battery flags.
    m_wasteCode = wasteCode ? wasteCode : (card ? static_cast<TWasteCodePtr>(card->wastecode) : nullptr);
    m_vehicles = vehicles;
}

void TKpoEditMassFrame::ResetFrame()
{
    TBeanEditFrameOf<TKpoElement>::ResetFrame();
    LimitPickerToPeriod(FDate, 0);
    // A bag may have been closed in December of the year before.
    LimitPickerToPeriod(FBagDate, 0);
    // Reads back the minimum that the call above has set, so the order matters: a minimum in 2024
    // becomes 1 December 2023.
    FBagDate->setMinimumDate(QDate(FBagDate->minimumDate().year() - 1, 12, 1));
    const TContrahentList &contrahents = CachedList<TContrahent>(clkContrahents);
    DpuProducer->Search->SetBeans(TBeanList(contrahents.begin(), contrahents.end()));
}

void TKpoEditMassFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TKpoElement>::ShowBean(bean);
    const TKpoElementPtr transfer = Bean();
    if (!transfer)
        return;
    // Setting the values below makes the widgets signal changes. The flag keeps Changed from
    // comparing a half filled form; CheckModified runs once at the end instead.
    m_filling = true;
    // Needed before Stock->Show, which falls back to the product of this code when the line has
    // none.
    Stock->SetWasteCode(m_wasteCode);
    FCarNumber->clear();
    FCarNumber->addItems(m_vehicles);
    SetDateEditValue(FDate, transfer->date.date());
    FMass->setValue(transfer->mass);
    FDryMass->setValue(transfer->dry_mass);
    SetFieldVisible(FDryMass, m_wasteCode && m_wasteCode->dry_mass);
    // Comes after addItems, because filling an empty combo makes its first entry current and would
    // replace this text.
    FCarNumber->setEditText(transfer->car_number_name);
    const bool given = m_card && m_card->kpo_type == 0;
    SetFieldVisible(FCarBattery, given && m_wasteCode && m_wasteCode->code == QLatin1String("16 06 01*"));
    SetFieldVisible(FBatteryFromOwner, given && m_wasteCode && m_wasteCode->battery);
    FCarBattery->setChecked(transfer->car_battery);
    FBatteryFromOwner->setChecked(transfer->battery_from_owner && !transfer->car_battery);
    // The checkbox reports toggled just when its state changes, so the enabled state is set here
    // too for a box that already had the right value.
    FBatteryFromOwner->setEnabled(!transfer->car_battery);
    Stock->Show(transfer->warehouse_element);
    DpuProducer->Show(transfer->dpu_producer, transfer->dpu_producer_dep);
    // A missing bag date, or one with a year up to 1900, counts as not set, and the picker starts
    // from the date of the transfer.
    SetDateEditValue(FBagDate, transfer->dpu_bag_date.isValid() && transfer->dpu_bag_date.date().year() > 1900
                                   ? transfer->dpu_bag_date.date()
                                   : transfer->date.date());
    SetFieldVisible(DpuProducerPanel, transfer->show_bag_date);
    DpuProducerGB->setVisible(transfer->show_dpu_producer);
    SetFieldVisible(StockPanel, !(m_card && m_card->kpo_type == 2));
    // Narrow without the warehouse and the battery flags; as high as what is shown.
    const bool wide = !StockPanel->isHidden() || !FCarBattery->isHidden() || !FBatteryFromOwner->isHidden();
    resize(wide ? 486 : 390, std::max(200, MainPanel->sizeHint().height()));
    m_filling = false;
    CheckModified();
}

void TKpoEditMassFrame::Changed()
{
    if (!m_filling)
        CheckModified();
}

bool TKpoEditMassFrame::HasChanges()
{
    const TKpoElementPtr transfer = Bean();
    if (!transfer)
        return false;
    if (DateEditValue(FDate) != transfer->date.date() || FMass->value() != transfer->mass ||
        FDryMass->value() != transfer->dry_mass ||
        FCarNumber->currentText().trimmed() != transfer->car_number_name.text() ||
        FCarBattery->isChecked() != transfer->car_battery ||
        FBatteryFromOwner->isChecked() != transfer->battery_from_owner)
        return true;
    if (Stock->Differs(transfer->warehouse_element))
        return true;
    // The bag date and the producer count just when the transfer shows them, so a value filled in
    // for a hidden field is not taken for an edit.
    if (transfer->show_bag_date && DateEditValue(FBagDate) != transfer->dpu_bag_date.date())
        return true;
    if (transfer->show_dpu_producer && DpuProducer->Differs(transfer->dpu_producer, transfer->dpu_producer_dep))
        return true;
    return false;
}

bool TKpoEditMassFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    if (FMass->value() == 0 && !Settings().KpoZeroMass)
        return refuse(QStringLiteral("Masa musi być większa niż 0"));
    // SaveBean keeps a warehouse line just when a warehouse is chosen, so a product picked without
    // one would be lost. A hidden stock panel is exempt.
    if (Stock->HasRealProduct() && !Stock->Warehouse && !StockPanel->isHidden())
        return refuse(QStringLiteral("Należy wybrać magazyn"));
    if (Bean() && Bean()->show_bag_date) {
        const int bag = MonthNumber(DateEditValue(FBagDate));
        const int delivery = MonthNumber(DateEditValue(FDate));
        // A delivery in January 2024 (24289) accepts a bag closed in that month or in December
        // 2023 (24288), and refuses November 2023 (24287) and February 2024 (24290).
        if (bag != delivery && bag != delivery - 1)
            return refuse(QStringLiteral("Data zamknięcia worka jest poza dopuszczalnym terminem. Musi być z "
                                         "miesiąca przyjęcia odpadów lub go poprzedzającego."));
    }
    return true;
}

// Requires a shown transfer, as Bean() is dereferenced without a check.
void TKpoEditMassFrame::SaveBean()
{
    TKpoElement &transfer = *Bean();
    // The picker holds a date without a time, so the time of day of the previous value is carried
    // over, or midnight if there was none.
    const QTime time = transfer.date.isValid() ? transfer.date.time() : QTime(0, 0);
    transfer.date = QDateTime(DateEditValue(FDate), time);
    transfer.mass = FMass->value();
    transfer.dry_mass = FDryMass->value();
    const QString vehicle = FCarNumber->currentText().trimmed();
    transfer.car_number_name = vehicle.left(100);
    transfer.car_number = JoinRegistrationNumbers(vehicle).left(50);
    transfer.car_battery = FCarBattery->isChecked();
    transfer.battery_from_owner = FBatteryFromOwner->isChecked();
    transfer.dpu_producer = DpuProducer->Contrahent;
    transfer.dpu_producer_dep = DpuProducer->Dep;
    transfer.dpu_bag_date = QDateTime(DateEditValue(FBagDate), QTime(0, 0));
    // A reference, so that assigning to it below replaces the pointer held by the transfer.
    TWarehouseDocumentElementPtr &line = transfer.warehouse_element;
    if (Stock->Warehouse) {
        if (!line) {
            line = std::make_shared<TWarehouseDocumentElement>();
            // Set for a new line; a copied one keeps the origin it has.
            line->origin = WarehouseOrigin(m_card ? m_card->kpo_origin : -1);
        } else {
            // The line the transfer shares with the card's list changes only at the card's save.
            line = std::make_shared<TWarehouseDocumentElement>(*line);
        }
        // Uses the mass and date just stored in the transfer, so the line agrees with it.
        Stock->StoreInto(*line, transfer.mass, transfer.date.date());
    } else if (line) {
        // A line never stored goes; a stored one is written deleted with the card.
        if (transfer.Id <= 0 || line->Id <= 0) {
            line = nullptr;
        } else {
            line = std::make_shared<TWarehouseDocumentElement>(*line);
            line->Deleted = true;
        }
    }
    TBeanEditFrameOf<TKpoElement>::SaveBean();
}
