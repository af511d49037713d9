/*
 * Adapts the editor of a move between departments to communal waste moved on for collection. It
 * hides the fields this move has no use for, holds the purpose at 0 and adds the commune kind to
 * what is shown, compared and stored. BuildMove lets the base class build the move first, then
 * completes the entry and its counterpart.
 */
#include "KeoCommunalMoveOutCollectUnit.h"

#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"
#include "KeoCommunalZseieUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "ProgramUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

TKeoCommunalMoveOutCollectFrame::TKeoCommunalMoveOutCollectFrame()
{
    FCommuneKind = AddCommuneKindRow();
    resize(width(), 360);
}

TDepartmentPtr TKeoCommunalMoveOutCollectFrame::StartDepartment(const TKeoElement &entry) const
{
    // A department already on the entry wins, so opening a stored move does not replace it with
    // the current one.
    if (entry.department)
        return entry.department;
    return WorkingContext().CurrentDepartment;
}

void TKeoCommunalMoveOutCollectFrame::ShowBean(const TBeanPtr &bean)
{
    TKeoElementDepMoveOutFrame::ShowBean(bean);
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return;
    // A move for collection: no dry mass, equipment, batteries, purpose or warehouses.
    for (QWidget *hidden : std::initializer_list<QWidget *>{FDryMass, FMovedToZseie, FCarBattery, FBatteryFromOwner,
                                                            RadioRowWidget(FPurpose), FKeZseie})
        SetFieldVisible(hidden, false);
    StockPanel->hide();
    SetCheckedIndex(FPurpose, 0);
    SetCheckedIndex(FCommuneKind, entry->commune_kind);
    CheckModified();
}

bool TKeoCommunalMoveOutCollectFrame::HasChanges()
{
    const TKeoElementPtr entry = Bean();
    return TKeoElementDepMoveOutFrame::HasChanges() || (entry && CheckedIndex(FCommuneKind) != entry->commune_kind);
}

bool TKeoCommunalMoveOutCollectFrame::ValidateInput()
{
    // No purpose, warehouses or permit to check: the move goes on for collection.
    return CheckMassAndTarget();
}

void TKeoCommunalMoveOutCollectFrame::BuildMove(TDepartmentMove &move)
{
    // The purpose row is hidden, so its value is set again before the base class builds the move.
    SetCheckedIndex(FPurpose, 0);
    TKeoElementDepMoveOutFrame::BuildMove(move);
    TKeoElement &entry = *move.entry;
    entry.commune_kind = std::max(0, CheckedIndex(FCommuneKind));
    // A move may come without a counterpart. Where there is one, its commune is that of the
    // entry's card, or null when the card has no commune info.
    if (move.counterpart) {
        const TCommuneInfoPtr info = CommuneInfoOfEntryCard(entry);
        move.counterpart->commune = info ? info->commune : nullptr;
        move.counterpart->purpose = 0;
    }
}
