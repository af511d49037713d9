#pragma once

// The rules by which a register entry's BDO state moves, in one place for
// the KEO, KEOK and KEZSEiE facades (docs/bdo-register-cards.md, "Entry
// state"): which entries a card sends and which BDO is asked to delete, what
// a create, an update and a delete answered by BDO make of an entry, and the
// sequences of a save in BDO and of a removal. Each facade gives its own
// requests and stores.

#include "ActionResultUnit.h"
#include "BdoEntryState.h"
#include "BdoRestBaseUnit.h"

#include <QString>
#include <functional>

// The two values of an entry that say where it stands: its state and
// whether BDO holds it.
struct TBdoEntryStanding
{
    int &state;
    bool &synchronized;
};

// A send of a card or a card list takes the entries in 1, 2, 3, 4 and 8
// (those in 2 again, as updates).
bool BdoEntrySendable(int state);
// BDO is asked to delete an entry only in 2, 4, 5, 6 and 8.
bool BdoEntryRemovable(int state);
// A local save of an entry BDO holds is refused with this text; empty when
// it may be saved locally.
QString BdoLocalSaveRefusal(bool synchronized);
// The state of a local save: 1, or 8 for an entry BDO holds that an editor
// may change locally (the processing entries).
int BdoLocalSaveState(bool synchronized);

// A create is sent once: a lost reply must not make a second entry in BDO.
// Done: 2, held by BDO; anything else (no token too): 3.
void ApplyBdoCreateOutcome(quint8 status, const TBdoEntryStanding &standing);
// Done: 2; not found (HTTP 404): 9, no longer held by BDO; anything else: 4.
void ApplyBdoUpdateOutcome(quint8 status, const TBdoEntryStanding &standing);
// The update sent again after a time-out, up to `resends` more times.
TBdoResponse SendBdoEntryUpdate(const std::function<TBdoResponse()> &update, int resends);

// The answer of a request for an entry of an element type no request
// serves: refused before sending (code 8) with the reason.
TBdoResponse BdoUnknownEntryKind(int elementType);

// How the sends of a kind go.
struct TBdoEntrySendRule
{
    // More tries of an update that timed out (KEO 3; KEOK and KEZSEiE none).
    int updateResends = 3;
    // A failure carries BDO's text (KEO, KEZSEiE), or none (KEOK: the entry's
    // state tells what failed).
    bool withBdoText = true;
};

// What a facade gives for one entry.
struct TBdoEntrySendSteps
{
    // The BDO copy has its BDO id: an update, else a create.
    bool hasBdoId = false;
    // The requests with the token; a done create writes BDO's id into the copy.
    std::function<TBdoResponse()> create;
    std::function<TBdoResponse()> update;
    // The BDO copy first, then the entry, in one write; the entry alone.
    std::function<void()> storeBoth;
    std::function<void()> storeEntry;
};

// The save in BDO: the BDO copy and the entry are stored, then created or
// updated in BDO, and the entry is stored again with the outcome (after a
// done create with its BDO copy, which now holds BDO's id). The result's
// message is BDO's text of a failure (with the rule's withBdoText).
TActionResult SaveAndSendBdoEntry(const TBdoEntryStanding &standing, const TBdoEntrySendSteps &steps,
                                  const TBdoEntrySendRule &rule);

// What a facade gives for the removal of one entry.
struct TBdoEntryRemoveSteps
{
    // The delete, sent once; and the update sent after a delete that failed
    // (code 7), which answers 404 when BDO no longer holds the entry.
    std::function<TBdoResponse()> remove;
    std::function<TBdoResponse()> probe;
    std::function<void()> deleteLocally;
    std::function<void()> storeEntry;
};

// Removes an entry from BDO and then locally, only in the states BDO is
// asked in; any other state fails and changes nothing. Done, or a failed
// delete whose probe finds the entry gone from BDO: deleted locally. Any
// other outcome: state 5, stored, the entry stays. The result has no text.
TActionResult RemoveBdoEntry(const TBdoEntryStanding &standing, const TBdoEntryRemoveSteps &steps);
