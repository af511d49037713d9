/*
 * Shows waste received through a department move as read-only labels and a grid of equipment
 * lines, with the save button hidden. ShowBean fills the labels from the entry, asks the data
 * layer for the sending card's number, and reveals the commune and the grid only for a move that
 * has live lines.
 */
#include "KeoElementDepMoveInUnit.h"

#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "DataDao.h"
#include "GridUtils.h"
#include "KpoEntryParts.h"
#include "ProgramUtils.h"
#include "ZseieLinesPart.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

TKeoElementDepMoveInFrame::TKeoElementDepMoveInFrame()
{
    SetDirectSave(true);
    CaptionLabel->setText(QStringLiteral("Odpady przesunięte z innego oddziału"));
    FDate = AddValueRow(QStringLiteral("Data"));
    FMass = AddValueRow(QStringLiteral("Masa [Mg]"));
    FDryMass = AddValueRow(QStringLiteral("Sucha masa [Mg]"));
    FMovedFromKeo = AddValueRow(QStringLiteral("Karta ewidencji:"));
    FDepartment = AddValueRow(QStringLiteral("Przesunięty z oddziału:"));
    FPart = AddValueRow(QStringLiteral("Numer partii:"));
    FPurpose = AddValueRow(QStringLiteral("Przesunięte do odzysku lub unieszkodliwienia"));
    FCommune = AddValueRow(QStringLiteral("Gmina"));
    // The three columns need 199 pixels together, which fits the fixed width of 220 set below.
    ZseieGrid = NewEntryGrid(
        FieldsPanel, {QStringLiteral("Lp."), QStringLiteral("Rodzaj"), QStringLiteral("Masa [Mg]")}, {25, 71, 103});
    ZseieGrid->setObjectName(QStringLiteral("ZseieGrid"));
    ZseieGrid->setFixedWidth(220);
    ZseieGrid->setMinimumHeight(140);
    FieldsLayout->addRow(ZseieGrid);
    SaveBeanBtn->hide();
    resize(560, 460);
}

void TKeoElementDepMoveInFrame::ShowBean(const TBeanPtr &bean)
{
    TBaseKeoElementFrame::ShowBean(bean);
    SaveBeanBtn->hide();
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    const TKeo *card = entry->keo.get();
    const TWasteCode *code = card ? card->wastecode.get() : nullptr;
    FDate->setText(DateCellText(entry->date));
    FMass->setText(FormatGridNumber(entry->received_mass, 4));
    FDryMass->setText(FormatGridNumber(entry->dry_received_mass, 4));
    // The row needs a card whose waste code keeps a dry mass; a missing card or code hides it.
    SetFieldVisible(FDryMass, code && code->dry_mass);
    FMovedFromKeo->setText(DataDao()->GetMovedFromKeoNumber(*entry));
    FDepartment->setText(entry->department ? entry->department->name.text() : QString());
    FPart->setText(entry->part);
    // A purpose of 1 reads as yes. Everything else reads as no, including a purpose that was never
    // chosen.
    FPurpose->setText(entry->purpose == 1 ? QStringLiteral("tak") : QStringLiteral("nie"));
    // Lines marked as deleted stay in the entry's list, so they are filtered out before the grid
    // is filled and before the move is judged to have lines at all.
    TZseieElementList lines;
    for (const TZseieElementPtr &line : entry->zseie_elements)
        if (!line->Deleted)
            lines.push_back(line);
    // With three lines of which three are deleted, this is false and both the commune and the grid
    // are hidden.
    const bool zseie = !lines.empty();
    FCommune->setText(entry->commune ? entry->commune->name.text() : QString());
    SetFieldVisible(FCommune, zseie);
    SetFieldVisible(ZseieGrid, zseie);
    FillZseieLineRows(ZseieGrid, lines, false);
}
