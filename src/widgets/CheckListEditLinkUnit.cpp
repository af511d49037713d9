/*
 * Offers the values of CheckItems as check boxes and turns the checked ones into a filter text and
 * back. SetProperties has to fill the list before SetEditorValue can tick anything, since that
 * walks the items already there. Bulk changes run with Updating set, so that the itemChanged
 * signals do not apply the filter once per item.
 */
#include "CheckListEditLinkUnit.h"

#include "FilterValueUnit.h"

#include <QCheckBox>
#include <QListWidget>

namespace {

constexpr int kItemHeight = 26;

} // namespace

TCheckListEditLink::TCheckListEditLink(QObject *parent) : TGridEditLink(QSize(200, 300), parent)
{
    CloseBtnMargin = 5;
}

void TCheckListEditLink::BuildControls()
{
    ListBox = new QListWidget(Panel);
    ListBox->setFont(InputFont());
    ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox->setFrameShape(QFrame::NoFrame);
    ListBox->setSelectionMode(QAbstractItemView::NoSelection);
    ListBox->setStyleSheet(QStringLiteral("QListWidget::item { border: 1px solid silver; background: white; }"));
    connect(ListBox, &QListWidget::itemChanged, this, [this] { ItemChanged(); });
}

void TCheckListEditLink::SetProperties()
{
    const bool updating = Updating;
    Updating = true;
    ListBox->clear();
    for (const QString &text : std::as_const(CheckItems)) {
        // Giving the list as parent inserts the item at once, so the flag and state changes below
        // already emit itemChanged while Updating is set.
        auto *item = new QListWidgetItem(text, ListBox);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setSizeHint(QSize(0, kItemHeight));
    }
    ListBox->setGeometry(10, 45, PopupSize.width() - 20, PopupSize.height() - 55);
    Updating = updating;
}

bool TCheckListEditLink::AllChecked() const
{
    for (int i = 0; i < ListBox->count(); ++i)
        if (ListBox->item(i)->checkState() != Qt::Checked)
            return false;
    return true;
}

QString TCheckListEditLink::GetEditorValue() const
{
    QStringList checked;
    for (int i = 0; i < ListBox->count(); ++i)
        if (ListBox->item(i)->checkState() == Qt::Checked)
            checked << ListBox->item(i)->text();
    return CheckListFilterValue(checked, ListBox->count());
}

void TCheckListEditLink::SetEditorValue(const QString &value)
{
    const bool updating = Updating;
    Updating = true;
    // Skips the prefix and the one separator after it. What is left splits at the bars into the
    // texts to check; an item missing from them is cleared.
    const QString items = value.mid(kFilterCheckList.size() + 1);
    const QStringList values = items.split(QLatin1Char('|'));
    const bool all = value.isEmpty();
    for (int i = 0; i < ListBox->count(); ++i) {
        QListWidgetItem *item = ListBox->item(i);
        // The marker for nothing checked is tested apart, so it is never taken for the text of an
        // item.
        const bool checked = all || (items != kNothingChecked && values.contains(item->text()));
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    SetShowAll(all);
    Updating = updating;
}

void TCheckListEditLink::SetItemChecked(int index, bool checked)
{
    // Updating is not set here, so a changed state reaches ItemChanged and applies the filter.
    ListBox->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TCheckListEditLink::ItemChanged()
{
    if (Updating)
        return;
    SetShowAll(AllChecked());
    Apply();
}

void TCheckListEditLink::ShowAllClicked(bool checked)
{
    const bool updating = Updating;
    Updating = true;
    for (int i = 0; i < ListBox->count(); ++i)
        ListBox->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    Updating = updating;
    Apply();
}
