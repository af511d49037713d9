/*
 * Edits one installation of a contractor: its name and the department it belongs to. The
 * departments offered come from the shared PlantEditorContrahent(), which must be set before the
 * panel opens, and those marked as deleted are left out.
 */
#include "ContrahentPlantUnit.h"

#include "ServicesDao.h"

#include <QComboBox>

TContrahentPtr &PlantEditorContrahent()
{
    static TContrahentPtr contrahent;
    return contrahent;
}

namespace {

// The contractor's departments not removed in the editor.
TContrahentDepList LiveDepartments()
{
    TContrahentDepList departments;
    if (const TContrahentPtr &contrahent = PlantEditorContrahent())
        for (const TContrahentDepPtr &department : contrahent->departments)
            if (!department->Deleted)
                departments.push_back(department);
    return departments;
}

} // namespace

TContrahentPlantFrame::TContrahentPlantFrame()
{
    FName = AddTextField(QStringLiteral("Nazwa instalacji"), &TContrahentPlant::name);
    // The list is given as a function, so each call reads the departments of the contractor set at
    // that moment, not the one known at construction.
    FContrahentDep = AddReferenceField<TContrahentDep>(
        QStringLiteral("Oddział"), &TContrahentPlant::contrahent_dep, [] { return LiveDepartments(); },
        TFirstItem::NieWybrano);
    AddRule(
        FName, [this] { return !TextEditText(FName).trimmed().isEmpty(); }, QStringLiteral("Należy nazwę instalacji"));
    resize(420, 200);
}

void TContrahentPlantFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TContrahentPlant>::ShowBean(bean);
    // With no department to offer, the first item says that there is none instead of asking for a
    // choice. With no contractor set the list is empty too.
    if (LiveDepartments().empty())
        FContrahentDep->setItemText(0, FirstItemText(TFirstItem::Brak));
    // An installation a communal report names keeps its department.
    const auto plant = Bean();
    FContrahentDep->setEnabled(!plant || plant->Id < 1 || ConnectedDao().CountContrahentPlantUses(*plant));
}
