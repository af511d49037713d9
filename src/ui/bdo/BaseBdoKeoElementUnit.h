#pragma once

// The base of every editor of one entry of a BDO KEO or KEOK card: record
// navigation through the grid of the card that opened it, the two ways to
// save ("Zapisz w BDO" and its drop-down item "Zapisz lokalnie"), and the
// notifications through which the card keeps its entry list current.

#include "ActionResultUnit.h"
#include "BdoEntryEditFrame.h"

#include <functional>

class QAction;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// Filled by the BDO card (KEO or KEOK) each time it shows a card, so the
// card shown last owns them; nothing clears them. A handler never filled
// does nothing.
struct TBdoCardEntryHandlers
{
    // Each acts only when the entry belongs to the card shown.
    std::function<void(const TNewKeoElementPtr &entry)> EntryAdded;
    std::function<void(const TNewKeoElementPtr &entry)> EntryChanged;
    std::function<void(const TNewKeoElementPtr &entry)> EntryDeleted;
    // A key code (vkDown, vkUp, vkHome, vkEnd): the card moves its grid's
    // selection as the key would and opens the editor of the entry then
    // selected in place of the one shown.
    std::function<void(int key)> Navigate;
};
TBdoCardEntryHandlers &BdoCardEntryHandlers();

// A drop-down arrow on the right of a push button: the button keeps its own
// click, the arrow opens the menu answered.
QMenu *AddButtonDropDown(QPushButton *button);

class TBaseBdoKeoElementFrame : public TBdoEntryEditFrameOf<TNewKeoElement>
{
public:
    explicit TBaseBdoKeoElementFrame(QWidget *parent = nullptr);
    ~TBaseBdoKeoElementFrame() override;

    // "Status" and "Identyfikator BDO" of an editor that shows them (AddStateFields).
    QLineEdit *FBdoStatus = nullptr;
    QLineEdit *FBdoId = nullptr;

    // The card's handlers, when filled.
    static void NotifyEntryAdded(const TNewKeoElementPtr &entry);
    static void NotifyEntryChanged(const TNewKeoElementPtr &entry);
    static void NotifyEntryDeleted(const TNewKeoElementPtr &entry);

protected:
    // The end of an editor's save: the card hears of the entry (added when
    // it had no id before the save), then the user is told. A save in BDO
    // that BDO refused is no success: the entry was stored with the failed
    // state and the message names BDO's reason; otherwise "Dane zostały
    // zapisane". `sent` is the result of the send, nil for a local save.
    void FinishEntrySave(const TNewKeoElementPtr &entry, bool added, const TActionResult *sent);
    // The save of an entry with its BDO copy: locally in state 1 (the copy,
    // when it has one, and the entry in one write), or saved and sent
    // through the KEO facade (the KEOK facade for an entry with a KEOK copy); the card's entry takes the stored values,
    // the state fields show them, then FinishEntrySave. Answers the send's result (a success for a local save).
    TActionResult StoreOrSendEntry(const TNewKeoElementPtr &edited, bool added);
    // The tail of a save, the entry stored: the card's entry and the editor
    // take it, the state fields show it, then FinishEntrySave.
    void TakeStoredEntry(const TNewKeoElementPtr &edited, bool added, const TActionResult *sent);
    // The two read-only fields "Status" and "Identyfikator BDO".
    void AddStateFields();
    // The rows "Data" (within the period) and "Masa [Mg]" an editor of one
    // mass opens with; `changed` follows their edits.
    void AddDateAndMassRows(QDateEdit *&date, QDoubleSpinBox *&mass, const std::function<void()> &changed);
    // The entry's state (with its colour) and its BDO id in those fields.
    void ShowEntryState(const TNewKeoElement &entry);

    std::function<void(int key)> NavigateHandler() const override;
};

// The warning after a save in BDO that BDO refused.
QString BdoEntryRefusedMessage(const TActionResult &sent);
