/*
 * Shows a shipped entry as plain labels for date, mass and receiver. ShowBean passes the entry's
 * id and mass to TShipmentEntryLabels, which looks up the shipment by that id and fills the
 * labels, so no value is edited here.
 */
#include "KeoElementWasteMovingUnit.h"

#include "BeanGridModel.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "ProgramUtils.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

TKeoElementWasteMovingFrame::TKeoElementWasteMovingFrame()
{
    CaptionLabel->setText(QStringLiteral("Odpady wywiezione za granicę"));
    FDate = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Data"), FDate, false);
    FMass = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Masa [Mg]"), FMass, false);
    FReceiver = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Odbiorca"), FReceiver, false);
    resize(420, 220);
}

void TKeoElementWasteMovingFrame::InitFrame()
{
    TBaseKeoElementFrame::InitFrame();
    SetDirectSave(true);
    // The entry is edited in its shipment.
    SaveBeanBtn->hide();
}

void TShipmentEntryLabels::Show(int entryId, double mass) const
{
    auto moving = std::make_shared<TWasteMoving>();
    // An entry not stored yet has no shipment to look up. Without a shipment the date stays blank
    // and the receiver gets null, while the mass is still shown, as it comes from the caller.
    if (entryId > 0)
        moving->Id = DataDao()->GetWasteMovingIdOfEntry(entryId);
    if (moving->Id > 0)
        DataDao()->GetWasteMoving(moving);
    Date->setText(moving->Id > 0 ? DateCellText(moving->date) : QString());
    Mass->setText(FormatGridNumber(mass, 4));
    ShowBeanInLabel(Receiver, moving->Id > 0 ? moving->receiver.get() : nullptr);
}

void TKeoElementWasteMovingFrame::ShowBean(const TBeanPtr &bean)
{
    const auto entry = std::static_pointer_cast<TKeoElement>(bean);
    TShipmentEntryLabels{FDate, FMass, FReceiver}.Show(entry ? entry->Id : 0, entry ? entry->given_mass : 0);
    TBaseKeoElementFrame::ShowBean(bean);
}
