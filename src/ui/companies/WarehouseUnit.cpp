/*
 * Lists the warehouses and edits their single field, the name. Names are compared and stored in
 * the one form StoredName gives, so the check for changes, the rules and the write agree on what
 * the name is. After a delete the list reloads the shared cache, which is also where it takes its
 * rows from.
 */
#include "WarehouseUnit.h"

#include "AppErrors.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "WarehouseBFUnit.h"

namespace {

// The name as stored: without line feeds, trimmed, at most 150 characters.
QString StoredName(const QString &text)
{
    // Line feeds go without leaving a blank, so "Hala\nA" becomes "HalaA". Trimming comes before
    // the cut, so leading blanks do not use up the 150 characters.
    QString name = text;
    name.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return name.trimmed().left(150);
}

} // namespace

TWarehouseListFrame::TWarehouseListFrame()
{
    SetEditorPanel(fnWarehouseFrame);
    SetRowRange(5, 15);
    Delete = [](TWarehouse &warehouse) {
        WarehouseBF().DeleteWarehouse(warehouse.Id);
        ReloadCachedList(clkWarehouses);
    };
}

void TWarehouseListFrame::InitColumns()
{
    SetCaption(QStringLiteral("Miejsca magazynowania"));
    SetColumns({RowNumberColumn(), Text("Nazwa", 179, [](const TWarehouse &w) { return w.name; })});
}

void TWarehouseListFrame::FetchBeans()
{
    // The cache is reloaded first, so the rows come from the store and not from an earlier read.
    ReloadCachedList(clkWarehouses);
    Beans = CachedList<TWarehouse>(clkWarehouses);
}

QString TWarehouseListFrame::GetListMessage(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Należy zaznaczyć magazyn na liście");
    case 1:
        return QStringLiteral("Czy na pewno usunąć magazyn <sel>") + (SelectedBean ? Selected()->name : QString()) +
               QStringLiteral("</sel>?");
    default:
        return QStringLiteral("Magazyn został usunięty");
    }
}

void TWarehouseListFrame::DeleteBeanBtnClick()
{
    // A warehouse named by a document is refused before anything is asked.
    SelectedBean = ListBeanWithId(SelectedId);
    // With no selected row there is nothing to ask about, and the base method handles the click
    // alone.
    if (SelectedBean) {
        const QString refusal = WarehouseBF().CanDeleteWarehouse(SelectedBean->Id);
        if (!refusal.isEmpty()) {
            MainServices().ShowInfo(refusal);
            return;
        }
    }
    TBeanListFrameOf<TWarehouse>::DeleteBeanBtnClick();
}

TWarehouseFrame::TWarehouseFrame()
{
    SetDirectSave(true);
    SavedMessage = QStringLiteral("Magazyn został zapisany");
    FName = AddTextField(QStringLiteral("Nazwa"), &TWarehouse::name);
    FName->setMaxLength(150);
    // Blanks around the name are no change.
    Fields.back().Differs = [this](const TBean &bean) { return StoredName(TextEditText(FName)) != Of(bean).name; };
    // A name of blanks only is empty in its stored form and is refused.
    AddRule(
        FName, [this] { return !StoredName(TextEditText(FName)).isEmpty(); },
        QStringLiteral("Należy podać nazwę magazynu"));
    AddRule(
        FName, [this] { return !WarehouseBF().IsWarehouseNameTaken(*Bean(), StoredName(TextEditText(FName))); },
        QStringLiteral("Podana nazwa już istnieje"));
    // The name is normalised once more because the field hands over the text as typed. The store
    // gets a copy, which is then assigned back so that values set while storing reach the edited
    // warehouse.
    Store = [](TWarehouse &warehouse) {
        warehouse.name = StoredName(warehouse.name);
        warehouse.department = WorkingContext().CurrentDepartment;
        auto stored = std::make_shared<TWarehouse>(warehouse);
        WarehouseBF().StoreWarehouse(stored);
        warehouse = *stored;
    };
}
