/*
 * Shows a communal move received from elsewhere as read-only labels, with the save button hidden.
 * ShowBean takes the values from the entry, asks the data layer for the sending card's number, and
 * hides the rows that do not apply to the waste code or the move.
 */
#include "KeoElementCommunalDepMoveInUnit.h"

#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "GridUtils.h"
#include "KpoEntryParts.h"
#include "ProgramUtils.h"

#include <QLabel>
#include <QPushButton>

TKeoElementCommunalDepMoveInFrame::TKeoElementCommunalDepMoveInFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Odpady przesunięte z innego oddziału"));
    FDate = AddValueRow(QStringLiteral("Data"));
    FMass = AddValueRow(QStringLiteral("Masa [Mg]"));
    FDryMass = AddValueRow(QStringLiteral("Sucha masa [Mg]"));
    FKeo = AddValueRow(QStringLiteral("KEO"));
    FDepartment = AddValueRow(QStringLiteral("Przesunięty z oddziału:"));
    FCommune = AddValueRow(QStringLiteral("Gmina"));
    SaveBeanBtn->hide();
    resize(520, 300);
}

void TKeoElementCommunalDepMoveInFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseKeoElementFrame::ShowBean(bean);
    SaveBeanBtn->hide();
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    const TKeo *card = entry->keo.get();
    const TWasteCode *code = card ? card->wastecode.get() : nullptr;
    // Without a card or a waste code the dry mass row stays hidden, though its text is still set.
    const bool dry = code && code->dry_mass;
    FDate->setText(DateCellText(entry->date));
    FMass->setText(FormatGridNumber(entry->received_mass, 4));
    FDryMass->setText(FormatGridNumber(entry->dry_received_mass, 4));
    SetFieldVisible(FDryMass, dry);
    FKeo->setText(DataDao()->GetMovedFromKeoNumber(*entry));
    // A move within the own department names no department.
    const TDepartmentPtr &current = WorkingContext().CurrentDepartment;
    // With no current department, whatever department the entry names counts as another one. An
    // entry from department 3 shows the row while department 5 is current and hides it while 3 is.
    const bool other = entry->department && (!current || entry->department->Id != current->Id);
    FDepartment->setText(other ? entry->department->name.text() : QString());
    SetFieldVisible(FDepartment, other);
    FCommune->setText(entry->commune ? entry->commune->name.text() : QString());
}
