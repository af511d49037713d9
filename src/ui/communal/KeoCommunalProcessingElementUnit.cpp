/*
 * Edits one waste produced by a communal processing, on the cards and warehouses of the
 * installation's department. The department, the processed code and the recovery flag must be set
 * before an entry is shown, since the choice of cards, the stock list and the visible report
 * fields depend on them. ApplyReportRule decides which report fields are visible, and HasChanges
 * and SaveBean then read a hidden field as unticked or zero. SaveBean turns the tick and the
 * masses into a sorting row attached to the entry before the base saves it.
 */
#include "KeoCommunalProcessingElementUnit.h"

#include "BeansCatalogues.h"
#include "BeansCommunal.h"
#include "BeansCompanies.h"
#include "BeansRegisters.h"
#include "ComboUtils.h"
#include "DataDao.h"
#include "DataUnit.h"
#include "KeoElementWithKpoUnit.h"
#include "MainServicesUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

using BeanEditDetail::IdOf;

namespace {

// Mixed communal waste and the two other codes whose sorted fractions the
// commune's report counts (catalogue rows supplied with the database).
bool SortedForCommune(const TWasteCode *processed)
{
    return processed && (processed->Id == 3727 || processed->Id == 4043 || processed->Id == 4049);
}

TCommunalSortingPtr LiveSorting(const TKeoElement &entry)
{
    // A row marked deleted counts as no row, so its old masses are neither shown nor compared.
    return entry.produced_from_sorting && !entry.produced_from_sorting->Deleted ? entry.produced_from_sorting : nullptr;
}

} // namespace

TKeoCommunalProcessingElementFrame::TKeoCommunalProcessingElementFrame()
{
    LineOrigin = 18;
    ChooseWasteCodeBtn->setText(QStringLiteral("Wybierz"));
    FIncludeInOOK =
        new QCheckBox(QStringLiteral("Umieść na sprawozdaniu do gminy jako wysortowane odpady"), FieldsPanel);
    FieldsLayout->addRow(FIncludeInOOK);
    const auto changed = [this] { Changed(); };
    FRecyclingMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Recykling [Mg]"), FRecyclingMass, false);
    FReuseMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Ponowne\nużycie [Mg]"), FReuseMass, false);
    FOtherMass = NewMassEdit(FieldsPanel, 4, changed);
    AddFieldRow(QStringLiteral("Inny\nodzysk [Mg]"), FOtherMass, false);
    // The clicked signal comes from the user alone; a tick set by ShowBean does not pass through
    // here, and the rule is then applied by ShowCode.
    connect(FIncludeInOOK, &QCheckBox::clicked, this, [this] {
        ApplyReportRule();
        Changed();
    });
    resize(520, 560);
}

TKeoList TKeoCommunalProcessingElementFrame::CardsOfCode(const TWasteCode &code) const
{
    TKeoList cards;
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    // Cards are looked up for the installation's department, not the working one. Without a
    // department or a period the list stays empty.
    if (InstallationDepartment && period)
        DataDao()->GetKeoCardsForWasteCode(*InstallationDepartment, *period, code, cards);
    return cards;
}

const TWarehouseList &TKeoCommunalProcessingElementFrame::WarehouseChoices() const
{
    return m_warehouses;
}

void TKeoCommunalProcessingElementFrame::FillWarehouses()
{
    // The stock enters the installation's department.
    const TDepartmentPtr &current = WorkingContext().CurrentDepartment;
    // The cached list belongs to the working department, so it serves when the installation is in
    // that same department. Another department's warehouses are read through the data layer, and
    // with no department the list is empty.
    if (InstallationDepartment && current && InstallationDepartment->Id == current->Id)
        m_warehouses = CachedList<TWarehouse>(clkWarehouses);
    else
        m_warehouses =
            InstallationDepartment ? DataDao()->GetDepartmentWarehouses(InstallationDepartment) : TWarehouseList();
    PopulateBeanComboWithNone(m_warehouses, FWarehouse, true);
    const int position = Warehouse ? int(IndexOfBeanId(m_warehouses, Warehouse->Id)) : -1;
    // The combo has an extra row for "none", so a list position must be converted to a combo
    // index. With no warehouse the position is -1, and the maximum with 0 selects the first row.
    FWarehouse->setCurrentIndex(std::max(0, ComboIndexOfListPosition(FWarehouse, position)));
}

void TKeoCommunalProcessingElementFrame::ShowBean(const TBeanPtr &bean)
{
    const auto *entry = dynamic_cast<const TKeoElement *>(bean.get());
    // A null date leaves no lower limit from an entry shown earlier.
    LowerDateBound = QDate();
    if (entry) {
        const TCommunalSortingPtr sorting = LiveSorting(*entry);
        // The report fields are filled before the base call, so anything the base sets off while
        // showing the entry meets this entry's values and not those of the previous one.
        FIncludeInOOK->setChecked(entry->include_in_ook);
        SetNumberEditValue(FRecyclingMass, sorting ? sorting->recycling_mass : 0);
        SetNumberEditValue(FReuseMass, sorting ? sorting->reuse_mass : 0);
        SetNumberEditValue(FOtherMass, sorting ? sorting->other_mass : 0);
    }
    TKeoElementProcessingElementFrame::ShowBean(bean);
}

void TKeoCommunalProcessingElementFrame::ShowCode()
{
    TKeoElementProcessingElementFrame::ShowCode();
    // Which report fields apply depends on the produced code, so they are worked out again each
    // time the code is shown.
    ApplyReportRule();
}

void TKeoCommunalProcessingElementFrame::ApplyReportRule()
{
    // Fractions count for the report just when the processed waste is one of the three codes and a
    // produced code has been chosen.
    const bool sorted = SortedForCommune(ProcessedCode.get()) && ChosenCode;
    const bool packaging = sorted && ChosenCode->package_waste;
    const bool construction = sorted && ChosenCode->construction_waste;
    SetFieldVisible(FIncludeInOOK, packaging || construction);
    // With the tick and Recovery set, a code that is only packaging shows recycling and reuse, and
    // a construction code shows the other recovery too. With Recovery off, either one shows reuse
    // alone.
    const bool reported = (packaging || construction) && FIncludeInOOK->isChecked();
    SetFieldVisible(FRecyclingMass, reported && Recovery);
    SetFieldVisible(FReuseMass, reported);
    SetFieldVisible(FOtherMass, reported && construction && Recovery);
}

bool TKeoCommunalProcessingElementFrame::HasChanges()
{
    if (TKeoElementProcessingElementFrame::HasChanges())
        return true;
    const TKeoElementPtr entry = Bean();
    if (!entry)
        return false;
    // The report's tick and masses are the entry's data too: a change of them
    // alone is confirmed like any other.
    const bool included = !FIncludeInOOK->isHidden() && FIncludeInOOK->isChecked();
    const TCommunalSortingPtr sorting = LiveSorting(*entry);
    // A hidden mass counts as 0, the same value SaveBean would write. isHidden tells whether the
    // field itself was hidden, whereas isVisible would also be false while the whole panel is not
    // on screen.
    const auto shown = [](const QDoubleSpinBox *edit) { return edit->isHidden() ? 0.0 : edit->value(); };
    return included != entry->include_in_ook ||
           (sorting && (MassDiffers(shown(FRecyclingMass), sorting->recycling_mass) ||
                        MassDiffers(shown(FReuseMass), sorting->reuse_mass) ||
                        MassDiffers(shown(FOtherMass), sorting->other_mass)));
}

void TKeoCommunalProcessingElementFrame::SaveBean()
{
    TKeoElement &entry = *Bean();
    const bool included = !FIncludeInOOK->isHidden() && FIncludeInOOK->isChecked();
    entry.include_in_ook = included;
    // A row of its own: the entry in the processing's list does not share it.
    auto sorting =
        entry.produced_from_sorting ? std::make_shared<TCommunalSorting>(*entry.produced_from_sorting) : nullptr;
    // A ticked entry gets a row, newly made or brought back from its deleted state. Without the
    // tick, a stored row is marked deleted and an unstored one is dropped.
    if (included) {
        if (!sorting)
            sorting = std::make_shared<TCommunalSorting>();
        sorting->Deleted = false;
        if (sorting->Id <= 0)
            sorting->wastecode = ChosenCode;
        // The whole produced mass is reported as sorted; the three masses below it are its
        // recovery figures.
        sorting->mass = FProducedMass->value();
        sorting->recycling_mass = FRecyclingMass->isHidden() ? 0 : FRecyclingMass->value();
        sorting->reuse_mass = FReuseMass->isHidden() ? 0 : FReuseMass->value();
        sorting->other_mass = FOtherMass->isHidden() ? 0 : FOtherMass->value();
        sorting->Modified = true;
    } else if (sorting && sorting->Id > 0) {
        sorting->Deleted = true;
    } else {
        // A row without a stored Id has nothing to delete in the database, so it is simply let go.
        sorting = nullptr;
    }
    entry.produced_from_sorting = sorting;
    // The base saves last, when the entry already carries its tick and its sorting row.
    TKeoElementProcessingElementFrame::SaveBean();
}
