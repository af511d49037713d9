#pragma once

// The base of every editor of a KEO card entry: record navigation over the
// rows of the card that opened it, and the registry through which the open
// card hears that an entry was added, changed or removed.

#include "BeanEditUnit.h"

#include <functional>

// Filled by the card frame shown last (the KEO card or the communal card),
// every time it shows a card; nothing clears it. An empty entry does nothing.
struct TKeoEntryRegistry
{
    std::function<void(const TKeoElementPtr &entry)> OnKeoEntryAdded;
    std::function<void(const TKeoElementPtr &entry)> OnKeoEntryChanged;
    std::function<void(const TKeoElementPtr &entry)> OnKeoEntryRemoved;
    // A key code: 40 next, 38 previous, 36 first, 35 last.
    std::function<void(quint16 key)> OnKeoEntryNavigate;
};
TKeoEntryRegistry &KeoEntryRegistry();

class QLabel;

class TBaseKeoElementFrame : public TBeanEditFrameOf<TKeoElement>
{
public:
    explicit TBaseKeoElementFrame(QWidget *parent = nullptr);

    // "<<", ">>" (and Page Up, Page Down), first and last: the card moves
    // its selection and opens the next entry's editor in place of this one.
    void PreviousBtnClick() override;
    void NextBtnClick() override;
    void FirstBtnClick() override;
    void LastBtnClick() override;
    // Navigation is offered only for a stored entry.
    void ShowBean(const TBeanPtr &bean) override;

    // The save contract: the entry is stored (Store), then announced to the
    // card (added when it had no id before, else changed), then the saved
    // message shows.
    void SaveBean() override;

    // The processing editor opened from a received entry's "Przetwarzanie"
    // takes that entry, which it stores again once the processing is stored.
    virtual void SetLinkedReceivedEntry(const TKeoElementPtr &entry) { (void)entry; }

    static void NotifyEntryAdded(const TKeoElementPtr &entry);
    static void NotifyEntryChanged(const TKeoElementPtr &entry);
    static void NotifyEntryRemoved(const TKeoElementPtr &entry);

protected:
    // A read-only value of the view editors as a row of the page: its label.
    QLabel *AddValueRow(const QString &caption);

private:
    void Navigate(quint16 key);
};
