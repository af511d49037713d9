#pragma once

// The base of every editor and view of one entry of a local KEZSEiE card:
// the entry shown (an equipment entry or a waste entry), record navigation
// through the grid of the card that opened it, and the hooks through which
// that card hears of an entry stored.
//
// The card sets the hooks at every opening: an editor opened from elsewhere
// carries its own.

#include "BeanEditUnit.h"

#include <functional>

struct TKezseieEntryHooks
{
    // A stored entry: added when it had no id before the save.
    std::function<void(const TKezseieElementPtr &entry, bool added)> EquipmentStored;
    std::function<void(const TKezseieManagedPtr &entry, bool added)> WasteStored;
    // Waste entries were added or removed besides the one reported: the
    // card reads its waste list again.
    std::function<void()> WasteListChanged;
    // A key code: 40 next, 38 previous.
    std::function<void(quint16 key)> Navigate;
};

class TKezseieBaseElementFrame : public TBeanEditFrame
{
public:
    explicit TKezseieBaseElementFrame(QWidget *parent = nullptr);

    TKezseieEntryHooks Hooks;
    // The entry shown; only one of the two is used by an editor.
    TKezseieElementPtr EquipmentEntry;
    TKezseieManagedPtr WasteEntry;

    // ">>" and "<<": the card moves its selection and opens the entry of the
    // row in place of this editor.
    void PreviousBtnClick() override;
    void NextBtnClick() override;
    // Navigation is offered only for a stored entry. Every descendant fills
    // its own controls first and calls this last.
    void ShowBean(const TBeanPtr &bean) override;

protected:
    // The end of an editor's save: the card hears of the entry, then the
    // user is told ("Pozycja została zapisana" for a new one).
    void EquipmentEntrySaved(const TKezseieElementPtr &entry, bool added);
    void WasteEntrySaved(const TKezseieManagedPtr &entry, bool added);
    // A view: the entry is changed elsewhere, "Zapisz" is hidden.
    void MakeReadOnlyView();
    // A caption and a label with a value, one row of the fields.
    QLabel *AddValueRow(const QString &caption);

private:
    void Navigate(quint16 key);
    bool m_readOnly = false;
};
