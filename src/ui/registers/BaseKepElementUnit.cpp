/*
 * Stores the managed entries of a vehicle register card and builds the date and mass rows their
 * editors share. SaveBean lets the derived editor fill a copy through StoreInputs, writes it, and
 * only then updates the card's entry and calls the Added or Changed hook.
 */
#include "BaseKepElementUnit.h"

#include "BeanGridModel.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "BeansTransfers.h"
#include "DataDao.h"
#include "KeoElementWithKpoUnit.h"
#include "LockKeoBAUnit.h"
#include "ProgramUtils.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

TKepManagedEditFrame::TKepManagedEditFrame()
{
    SetDirectSave(true);
}

QString TKepManagedEditFrame::StoredMessage(bool added) const
{
    (void)added;
    return kSavedMessage;
}

bool TKepManagedEditFrame::AllowEntryDate(const QDate &chosen) const
{
    const TKepManagedPtr entry = Bean();
    return LockKeoBAInstance()->AllowEntryDate(entry->Id, entry->date.date(), chosen);
}

bool TKepManagedEditFrame::FromVehicle() const
{
    const TKepManagedPtr entry = Bean();
    return entry && entry->car;
}

bool TKepManagedEditFrame::Refuse(QWidget *control, const QString &message)
{
    MarkError(control);
    MainServices().ShowInfo(message);
    return false;
}

void TKepManagedEditFrame::SaveBean()
{
    const TKepManagedPtr listed = ListBean ? ListBean : Bean();
    // Taken from the id before the store, since it decides on the hook and the message afterwards.
    const bool added = Bean()->Id <= 0;
    auto edited = std::make_shared<TKepManaged>(*Bean());
    // The copies take the inputs: a failed store leaves the card's entry as it was.
    if (edited->warehouse_element)
        edited->warehouse_element = std::make_shared<TWarehouseDocumentElement>(*edited->warehouse_element);
    if (edited->kpo)
        edited->kpo = CopyOfKpo(*edited->kpo);
    // Fills the copies only. After the write the values are assigned into the listed object, not
    // to a new one, so whoever holds that pointer sees them.
    StoreInputs(*edited);
    // The transfer card, the entry and its warehouse line: one write.
    DataDao()->SaveKepManaged(edited);
    *listed = *edited;
    Saved = true;
    if (added && Hooks.Added)
        Hooks.Added(listed);
    else if (!added && Hooks.Changed)
        Hooks.Changed(listed);
    ShowBean(listed);
    MainServices().ShowToast(StoredMessage(added));
}

// Each caption gets two rows, one with a picker and one with a label. ShowDateAndMass leaves one
// of the two visible, so both must exist before it is called.
void TKepManagedEditFrame::BuildDateAndMassRows(QDateEdit *&date, QLabel *&dateLabel, QDoubleSpinBox *&mass,
                                                QLabel *&massLabel)
{
    const auto changed = [this] { CheckModified(); };
    date = NewPeriodDateEdit(FieldsPanel, changed);
    AddFieldRow(QStringLiteral("Data"), date, false);
    dateLabel = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Data"), dateLabel, false);
    mass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Masa [Mg]"), mass, false);
    massLabel = NewValueLabel(FieldsPanel);
    AddFieldRow(QStringLiteral("Masa [Mg]"), massLabel, false);
}

void TKepManagedEditFrame::ShowDateAndMass(const TKepManaged &entry, double value, QDateEdit *date, QLabel *dateLabel,
                                           QDoubleSpinBox *mass, QLabel *massLabel)
{
    // Picker and label are both filled, whichever of them is shown.
    SetDateEditValue(date, entry.date.date());
    SetNumberEditValue(mass, value);
    dateLabel->setText(DateCellText(entry.date));
    massLabel->setText(FormatGridNumber(value, 4));
    // An entry that belongs to a vehicle is read-only here, so the save button goes as well.
    const bool vehicle = bool(entry.car);
    SetFieldVisible(date, !vehicle);
    SetFieldVisible(mass, !vehicle);
    SetFieldVisible(dateLabel, vehicle);
    SetFieldVisible(massLabel, vehicle);
    SaveBeanBtn->setVisible(!vehicle);
}
