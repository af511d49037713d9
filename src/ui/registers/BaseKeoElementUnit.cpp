/*
 * Connects the editor of a card entry with the open card through one shared registry of callbacks.
 * Navigation keys and the news of added, changed or removed entries go out through it, and a
 * callback that is not set is passed over. SaveBean stores first, then tells the card, then shows
 * the message.
 */
#include "BaseKeoElementUnit.h"

#include "BeansRegisters.h"
#include "GridUtils.h"
#include "MainServicesUnit.h"

TKeoEntryRegistry &KeoEntryRegistry()
{
    // Made at the first call and shared by all editors from then on.
    static TKeoEntryRegistry registry;
    return registry;
}

TBaseKeoElementFrame::TBaseKeoElementFrame(QWidget *parent) : TBeanEditFrameOf<TKeoElement>(parent) {}

void TBaseKeoElementFrame::Navigate(quint16 key)
{
    // A new entry is no row of the card.
    if (!EditExisting)
        return;
    if (const auto &navigate = KeoEntryRegistry().OnKeoEntryNavigate)
        navigate(key);
}

void TBaseKeoElementFrame::PreviousBtnClick()
{
    Navigate(vkUp);
}

void TBaseKeoElementFrame::NextBtnClick()
{
    Navigate(vkDown);
}

void TBaseKeoElementFrame::FirstBtnClick()
{
    Navigate(vkHome);
}

void TBaseKeoElementFrame::LastBtnClick()
{
    Navigate(vkEnd);
}

void TBaseKeoElementFrame::ShowBean(const TBeanPtr &bean)
{
    TBeanEditFrameOf<TKeoElement>::ShowBean(bean);
    EditExisting = bean && bean->Id != 0;
    MainServices().UpdateRecordNavigation();
}

void TBaseKeoElementFrame::SaveBean()
{
    // Noted before the save, which may give the entry its id.
    const bool added = !CurrentBean || CurrentBean->Id <= 0;
    // The card hears of the entry before the message shows.
    const QString message = SavedMessage;
    // Kept empty during the base's save so that its message cannot come too early, and put back on
    // success and on an exception alike.
    SavedMessage.clear();
    try {
        TBeanEditFrameOf<TKeoElement>::SaveBean();
    } catch (...) {
        SavedMessage = message;
        throw;
    }
    SavedMessage = message;
    const TKeoElementPtr saved = ListBean ? ListBean : Bean();
    if (added)
        NotifyEntryAdded(saved);
    else
        NotifyEntryChanged(saved);
    AnnounceSaved();
}

void TBaseKeoElementFrame::NotifyEntryAdded(const TKeoElementPtr &entry)
{
    if (const auto &added = KeoEntryRegistry().OnKeoEntryAdded)
        added(entry);
}

void TBaseKeoElementFrame::NotifyEntryChanged(const TKeoElementPtr &entry)
{
    if (const auto &changed = KeoEntryRegistry().OnKeoEntryChanged)
        changed(entry);
}

void TBaseKeoElementFrame::NotifyEntryRemoved(const TKeoElementPtr &entry)
{
    if (const auto &removed = KeoEntryRegistry().OnKeoEntryRemoved)
        removed(entry);
}

QLabel *TBaseKeoElementFrame::AddValueRow(const QString &caption)
{
    QLabel *value = NewValueLabel(FieldsPanel);
    AddFieldRow(caption, value, false);
    return value;
}
