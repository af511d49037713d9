/*
 * Turns a department move into one for electrical-equipment lines taken from a communal card.
 * ShowBean reads the card's kind first and fixes which sort of card receives the equipment, then
 * lets the base fill the panel. ValidateInput checks the form before a move is built, and
 * BuildMove adds the commune data to the move the base has put together.
 */
#include "KeoCommunalDepZSEiEMoveOutUnit.h"

#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"
#include "KeoCommunalZseieUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "KpoEntryParts.h"
#include "MainServicesUnit.h"
#include "ZseieLinesPart.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

TKeoCommunalDepZSEiEMoveOutFrame::TKeoCommunalDepZSEiEMoveOutFrame()
{
    FCommuneKind = AddCommuneKindRow();
    FPart->setMaxLength(20);
    // No dry mass, batteries or stock of its own: the lines carry the warehouses.
    resize(width(), 560);
}

TDepartmentPtr TKeoCommunalDepZSEiEMoveOutFrame::StartDepartment(const TKeoElement &entry) const
{
    // A department already stored with the entry wins; the working department is just the starting
    // proposal.
    if (entry.department)
        return entry.department;
    return WorkingContext().CurrentDepartment;
}

void TKeoCommunalDepZSEiEMoveOutFrame::ShowBean(const TBeanPtr &bean)
{
    const auto *entry = dynamic_cast<const TKeoElement *>(bean.get());
    const TKeo *card = entry ? entry->keo.get() : nullptr;
    // A collection point's equipment goes to a KEZSEiE card, a collection card's to a KEO card.
    const bool pszok = card && card->communal_keo_type == 1;
    // Set ahead of the base call, so the base fills the panel with the destination already
    // decided.
    LinesOnKeoCard = !pszok;
    TKeoElementDepMoveOutFrame::ShowBean(bean);
    if (!entry)
        return;
    // Ticking the box from code emits no clicked signal, so its handler is called by hand.
    if (pszok && !FMovedToZseie->isChecked()) {
        FMovedToZseie->setChecked(true);
        FMovedToZseieClick();
    }
    for (QWidget *hidden : std::initializer_list<QWidget *>{FDryMass, FMovedToZseie, FCarBattery, FBatteryFromOwner})
        SetFieldVisible(hidden, false);
    SetCheckedIndex(FCommuneKind, entry->commune_kind);
    // The base ran before the commune kind was set for this entry, so the modified state is worked
    // out again here.
    CheckModified();
}

bool TKeoCommunalDepZSEiEMoveOutFrame::HasChanges()
{
    const TKeoElementPtr entry = Bean();
    return TKeoElementDepMoveOutFrame::HasChanges() || (entry && CheckedIndex(FCommuneKind) != entry->commune_kind);
}

bool TKeoCommunalDepZSEiEMoveOutFrame::ValidateInput()
{
    const auto refuse = [](const QString &message) {
        MainServices().ShowInfo(message);
        return false;
    };
    // Compared in units of 0.0001: a mass of 0.00004 gives 0.4, rounds to 0 and is refused, while
    // 0.0001 gives 1 and passes.
    if (qRound(ShownMass() * 10000) <= 0)
        return refuse(QStringLiteral("Masa musi być większa niż 0"));
    if (!Department)
        return refuse(QStringLiteral("Należy wybrać oddział, do którego przekazano ZSEiE"));
    // The card is looked for in the combo of the current mode, so an empty choice in the other one
    // does not matter.
    const QComboBox *cards = IsZseieMode() ? FKeZseie : FKeo;
    if (cards->currentIndex() < 0)
        return refuse(QStringLiteral("Należy wybrać kartę ewidencji"));
    for (const TZseieElementPtr &line : Bean()->zseie_elements) {
        const bool source =
            line->warehouse_element && !line->warehouse_element->Deleted && line->warehouse_element->warehouse;
        const bool target =
            line->warehouse_element_to && !line->warehouse_element_to->Deleted && line->warehouse_element_to->warehouse;
        // Both warehouses or neither. A deleted stock element, or one without a warehouse, counts
        // as not chosen, so a live source with a deleted target gives true against false and is
        // refused. Deleted lines are not held to this.
        if (!line->Deleted && source != target)
            return refuse(QStringLiteral(
                "Należy wybrać magazyn źródłowy i docelowy przy przekazaniu ZSEiE lub nie wybierać żadnego"));
    }
    if (CheckedIndex(FPurpose) < 0)
        return refuse(QStringLiteral("Należy zaznaczyć pole przesunięte do"));
    return true;
}

void TKeoCommunalDepZSEiEMoveOutFrame::BuildMove(TDepartmentMove &move)
{
    TKeoElementDepMoveOutFrame::BuildMove(move);
    TKeoElement &entry = *move.entry;
    // With no button checked the index is negative, and 0 is stored instead.
    entry.commune_kind = std::max(0, CheckedIndex(FCommuneKind));
    // Moved in from the commune the card keeps.
    if (move.counterpart) {
        // Without a commune setting for the entry's card the counterpart's commune is cleared.
        const TCommuneInfoPtr info = CommuneInfoOfEntryCard(entry);
        move.counterpart->commune = info ? info->commune : nullptr;
    }
}
