/*
 * Shows four sorts of entry of a KEZSEiE card as captions with value labels. A constructor
 * switches its frame to read-only and builds the rows; ShowBean then casts the bean to the entry
 * type it expects, writes the values and ends with the base ShowBean, which settles record
 * navigation. The cast gives null for a missing bean or one of another type, so the values are
 * written with a fallback for that case.
 */
#include "KezseieEntryViewsUnit.h"

#include "BeanGridModel.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "ComboUtils.h"
#include "KeoElementWasteMovingUnit.h"
#include "KezseieRules.h"
#include "KpoEntryParts.h"
#include "ProgramUtils.h"
#include "ZseieLinesPart.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

// ================================================================ 240: waste a processing produced

TKezseieProducedFrame::TKezseieProducedFrame()
{
    MakeReadOnlyView();
    CaptionLabel->setText(QStringLiteral("Odpad wytworzony w wyniku przetwarzania"));
    FDate = AddValueRow(QStringLiteral("Data"));
    FMass = AddValueRow(QStringLiteral("Masa [Mg]"));
    FWasteCode = AddValueRow(QStringLiteral("Kod odpadu"));
    FPart = AddValueRow(QStringLiteral("Partia"));
    resize(460, 240);
}

void TKezseieProducedFrame::ShowBean(const TBeanPtr &bean)
{
    WasteEntry = std::dynamic_pointer_cast<TKezseieManaged>(bean);
    const TKezseieManaged *entry = WasteEntry.get();
    FDate->setText(entry ? DateCellText(entry->date) : QString());
    // Prints up to six significant digits without trailing zeros, so 0.5 appears as 0.5; the
    // moved-in and reuse views format their mass to four decimals instead.
    FMass->setText(entry ? QString::number(entry->produced_mass) : QString());
    ShowBeanInLabel(FWasteCode, entry ? entry->wastecode.get() : nullptr);
    FPart->setText(entry && entry->part_nr ? entry->part_nr->name.text() : QString());
    TKezseieBaseElementFrame::ShowBean(bean);
}

// ================================================================ 268: equipment moved in

TKezseieElementDepMoveInFrame::TKezseieElementDepMoveInFrame()
{
    MakeReadOnlyView();
    CaptionLabel->setText(QStringLiteral("Odpady przesunięte z innego oddziału"));
    FDate = AddValueRow(QStringLiteral("Data"));
    FMass = AddValueRow(QStringLiteral("Masa [Mg]"));
    FDepartment = AddValueRow(QStringLiteral("Przesunięty z oddziału:"));
    FPart = AddValueRow(QStringLiteral("Numer partii:"));
    FPurpose = AddValueRow(QStringLiteral("Przesunięte do odzysku lub unieszkodliwienia"));
    ZseieGrid = NewEntryGrid(
        FieldsPanel, {QStringLiteral("Lp."), QStringLiteral("Rodzaj"), QStringLiteral("Masa [Mg]")}, {25, 61, 113});
    ZseieGrid->setObjectName(QStringLiteral("ZseieGrid"));
    ZseieGrid->setFixedWidth(220);
    ZseieGrid->setMinimumHeight(140);
    FieldsLayout->addRow(ZseieGrid);
    resize(560, 420);
}

void TKezseieElementDepMoveInFrame::ResetFrame()
{
    TKezseieBaseElementFrame::ResetFrame();
    // The frame is reset for reuse, and a row selected for the previous entry must not stay marked
    // for the next one.
    ZseieGrid->clearSelection();
}

void TKezseieElementDepMoveInFrame::ShowBean(const TBeanPtr &bean)
{
    EquipmentEntry = std::dynamic_pointer_cast<TKezseieElement>(bean);
    const TKezseieElement *entry = EquipmentEntry.get();
    FDate->setText(entry ? DateCellText(entry->date) : QString());
    FMass->setText(entry ? FormatGridNumber(entry->mass, 4) : QString());
    FDepartment->setText(entry && entry->department ? entry->department->name.text() : QString());
    FPart->setText(entry ? entry->part.text() : QString());
    // Purpose 1 gives "tak"; other values give "nie", and so does a missing entry, which leaves
    // this label filled while the others go blank.
    FPurpose->setText(entry && entry->purpose == 1 ? QStringLiteral("tak") : QStringLiteral("nie"));
    // Lines marked Deleted still sit in the entry's list, so they are left out here; with three
    // lines of which one is deleted, two reach the grid. Without an entry the list stays empty and
    // the grid is filled from that.
    TZseieElementList lines;
    if (entry)
        for (const TZseieElementPtr &line : entry->zseie_elements)
            if (!line->Deleted)
                lines.push_back(line);
    FillZseieLineRows(ZseieGrid, lines, false);
    TKezseieBaseElementFrame::ShowBean(bean);
}

// ================================================================ 241: equipment and parts for reuse

TKezseieManagedPartsFrame::TKezseieManagedPartsFrame()
{
    MakeReadOnlyView();
    CaptionLabel->setText(QStringLiteral("Zużyty sprzęt przeznaczony do ponownego użycia"));
    CaptionLabel->setWordWrap(true);
    FDate = AddValueRow(QStringLiteral("Data"));
    FMass = AddValueRow(QStringLiteral("Masa [Mg]"));
    auto *origin = new QGroupBox(QStringLiteral("Pochodzenie"), FieldsPanel);
    auto *originRow = new QHBoxLayout(origin);
    FromHouseholds = new QRadioButton(QStringLiteral("z gospodarstw domowych"), origin);
    FromOtherUsers = new QRadioButton(QStringLiteral("od innych użytkowników"), origin);
    originRow->addWidget(FromHouseholds);
    originRow->addWidget(FromOtherUsers);
    // Disabling the group box disables the radio buttons inside it, so the user cannot change the
    // origin, while ShowBean can still set it from code.
    origin->setEnabled(false);
    FieldsLayout->addRow(origin);
    auto *equipment = new QGroupBox(QStringLiteral("Przetwarzany sprzęt ZSEiE"), FieldsPanel);
    auto *equipmentRows = new QFormLayout(equipment);
    FZseieGroup = NewValueLabel(equipment);
    equipmentRows->addRow(QStringLiteral("Grupa i rodzaj sprzętu"), FZseieGroup);
    FieldsLayout->addRow(equipment);
    resize(560, 330);
}

void TKezseieManagedPartsFrame::ShowBean(const TBeanPtr &bean)
{
    WasteEntry = std::dynamic_pointer_cast<TKezseieManaged>(bean);
    const TKezseieManaged *entry = WasteEntry.get();
    // The caption depends on the kind of entry, and record navigation can bring the other kind, so
    // it is set at each showing. A bean of neither kind leaves the caption as it was.
    if (entry && entry->type == kKezReusedEquipment)
        CaptionLabel->setText(QStringLiteral("Zużyty sprzęt przeznaczony do ponownego użycia"));
    else if (entry && entry->type == kKezReusedParts)
        CaptionLabel->setText(
            QStringLiteral("Części składowe pochodzące ze zużytego sprzętu, przeznaczone do ponownego użycia"));
    FDate->setText(entry ? DateCellText(entry->date) : QString());
    FMass->setText(entry ? FormatGridNumber(entry->parts_mass, 4) : QString());
    const TZseieElement *line = entry ? entry->zseie_element.get() : nullptr;
    // The origin belongs to the equipment line, not to the entry: type 0 is households, type 1
    // other users. Checking one radio button unchecks its sibling, so going from a line of type 0
    // to one of type 1 ends with the second button alone checked.
    FromHouseholds->setChecked(line && line->zseie_type == 0);
    FromOtherUsers->setChecked(line && line->zseie_type == 1);
    ShowBeanInLabel(FZseieGroup, line ? line->zseie.get() : nullptr);
    TKezseieBaseElementFrame::ShowBean(bean);
}

// ================================================================ 409: waste shipped abroad

TKezseieWasteMovingFrame::TKezseieWasteMovingFrame()
{
    MakeReadOnlyView();
    CaptionLabel->setText(QStringLiteral("Odpady wywiezione za granicę"));
    FDate = AddValueRow(QStringLiteral("Data"));
    FMass = AddValueRow(QStringLiteral("Masa [Mg]"));
    FReceiver = AddValueRow(QStringLiteral("Odbiorca"));
    resize(420, 220);
}

void TKezseieWasteMovingFrame::ShowBean(const TBeanPtr &bean)
{
    WasteEntry = std::dynamic_pointer_cast<TKezseieManaged>(bean);
    // The helper receives the three labels and just the entry's id and given mass. Id 0 and mass 0
    // stand for no entry.
    TShipmentEntryLabels{FDate, FMass, FReceiver}.Show(WasteEntry ? WasteEntry->Id : 0,
                                                       WasteEntry ? WasteEntry->given_mass : 0);
    TKezseieBaseElementFrame::ShowBean(bean);
}
