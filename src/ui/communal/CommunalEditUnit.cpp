#include "CommunalEditUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "CommunalEntryParts.h"
#include "CommunalKeoRules.h"
#include "DataUnit.h"
#include "KeoCommunalZseieUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "MainServicesUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

TCommunalEditFrame::TCommunalEditFrame()
{
    SetDirectSave(false);
    CaptionLabel->setText(QStringLiteral("Partia odpadów komunalnych"));
    FMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FDryMass = NewMassEdit(FieldsPanel, 4, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Sucha masa [Mg]"), FDryMass, false);
    FPartNr = NewTextEdit(FieldsPanel, 50, [this] { Changed(); });
    AddFieldRow(QStringLiteral("Partia"), FPartNr, false);
    NewCommunalOriginRows(
        FieldsPanel, FCommuneKind, FCommuneType, [this] { Changed(); },
        [this](const QString &caption, QWidget *row) { AddFieldRow(caption, row, false); });
    AddBatteryFlagRows(FieldsPanel, FieldsLayout, FCarBattery, FBatteryFromOwner, [this] { Changed(); });
    StockPanel = AddProductWarehouseRow(FieldsPanel, FieldsLayout, Stock, [this] { Changed(); });
    Stock->ProductGB->setTitle(QStringLiteral("Towar"));
    resize(520, 420);
}

TCommunalEditFrame::~TCommunalEditFrame() = default;

int TCommunalEditFrame::Year() const
{
    const TKeo *card = m_entry ? m_entry->keo.get() : nullptr;
    if (card && card->period)
        return PeriodYear(*card->period);
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? PeriodYear(*period) : 0;
}

void TCommunalEditFrame::Changed()
{
    if (!m_filling)
        CheckModified();
}

void TCommunalEditFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TCommunalElement>::ShowBean(bean);
    const TCommunalElementPtr batch = Bean();
    if (!batch)
        return;
    m_filling = true;
    const TKeo *card = m_entry ? m_entry->keo.get() : nullptr;
    const TWasteCodePtr code = card && card->wastecode ? CachedWasteCode(card->wastecode->Id) : nullptr;
    const bool ordinaryCard = !card || card->communal_keo_type == 0;
    const bool given = m_entry && m_entry->kpo && m_entry->kpo->kpo_type == 0;
    Stock->SetWasteCode(code);
    TitleLabel->setText(batch->part_nr.isEmpty() ? QStringLiteral("Nowa partia") : batch->part_nr);
    FMass->setValue(batch->mass);
    FDryMass->setValue(batch->dry_mass);
    SetFieldVisible(FDryMass, code && code->dry_mass);
    SetTextEditText(FPartNr, batch->part_nr);
    // From 2017 the kind of property and the area belong to collection cards only.
    SetFieldVisible(RadioRowWidget(FCommuneKind), Year() < 2017 || ordinaryCard);
    const TCommuneInfoPtr info = m_entry ? CommuneInfoOfEntryCard(*m_entry) : nullptr;
    SetFieldVisible(RadioRowWidget(FCommuneType), CommunalAreaShown(code ? code->code.text() : QString(), info.get()) &&
                                                      (Year() < 2017 || ordinaryCard));
    SetCheckedIndex(FCommuneKind, batch->commune_kind);
    SetCheckedIndex(FCommuneType, batch->commune_type);
    SetFieldVisible(FCarBattery, given && code && code->code == QLatin1String("16 06 01*"));
    SetFieldVisible(FBatteryFromOwner, given && code && code->battery);
    FCarBattery->setChecked(batch->car_battery);
    FBatteryFromOwner->setChecked(batch->battery_from_owner && !batch->car_battery);
    FBatteryFromOwner->setEnabled(!batch->car_battery);
    const TWarehouseDocumentElementPtr &line = batch->warehouse_element;
    Stock->Show(line && !line->Deleted ? line : nullptr);
    resize(520, std::max(260, MainPanel->sizeHint().height()));
    m_filling = false;
    CheckModified();
}

bool TCommunalEditFrame::HasChanges()
{
    const TCommunalElementPtr batch = Bean();
    if (!batch)
        return false;
    const TWarehouseDocumentElementPtr &line = batch->warehouse_element;
    return MassDiffers(FMass->value(), batch->mass) || MassDiffers(FDryMass->value(), batch->dry_mass) ||
           TextEditText(FPartNr).trimmed() != batch->part_nr ||
           std::max(0, CheckedIndex(FCommuneKind)) != batch->commune_kind ||
           std::max(0, CheckedIndex(FCommuneType)) != batch->commune_type ||
           FCarBattery->isChecked() != batch->car_battery ||
           FBatteryFromOwner->isChecked() != batch->battery_from_owner ||
           Stock->Differs(line && !line->Deleted ? line : nullptr);
}

bool TCommunalEditFrame::ValidateInput()
{
    if (FMass->value() == 0) {
        MainServices().ShowInfo(QStringLiteral("Masa musi być większa niż 0"));
        return false;
    }
    if (Stock->HasRealProduct() && !Stock->Warehouse) {
        MainServices().ShowInfo(QStringLiteral("Należy wybrać magazyn"));
        return false;
    }
    return true;
}

void TCommunalEditFrame::SaveBean()
{
    TCommunalElement &batch = *Bean();
    batch.part_nr = TextEditText(FPartNr).trimmed();
    batch.mass = FMass->value();
    batch.dry_mass = FDryMass->isHidden() ? 0.0 : FDryMass->value();
    batch.commune_type = std::max(0, CheckedIndex(FCommuneType));
    batch.commune_kind = std::max(0, CheckedIndex(FCommuneKind));
    batch.car_battery = !FCarBattery->isHidden() && FCarBattery->isChecked();
    batch.battery_from_owner = !FBatteryFromOwner->isHidden() && FBatteryFromOwner->isChecked();
    if (Year() >= 2016) {
        // No management data from 2016: the reports of those years ask none.
        batch.is_ex = batch.bio = batch.landfill = batch.previous_quarter = false;
        batch.recycling_mass = batch.reuse_mass = batch.other_mass = 0;
        batch.manage_type = 255;
        batch.method_type = 255;
        batch.recycling_method = nullptr;
        batch.disposal_method = nullptr;
    }
    TWarehouseDocumentElementPtr &line = batch.warehouse_element;
    if (Stock->Warehouse) {
        if (!line) {
            line = std::make_shared<TWarehouseDocumentElement>();
            line->origin = WarehouseOrigin(m_entry ? m_entry->type : 0);
        } else {
            // The line the batch shares with the entry's list changes only at the entry's save.
            line = std::make_shared<TWarehouseDocumentElement>(*line);
        }
        const QDate date = m_entry ? m_entry->date.date() : QDate::currentDate();
        Stock->StoreInto(*line, batch.mass, date);
    } else if (line) {
        // A line never stored goes; a stored one is written deleted with the entry.
        if (batch.Id <= 0 || line->Id <= 0) {
            line = nullptr;
        } else {
            line = std::make_shared<TWarehouseDocumentElement>(*line);
            line->Deleted = true;
        }
    }
    batch.has_warehouse_document_element = line && !line->Deleted;
    TBeanEditFrameOf<TCommunalElement>::SaveBean();
}
