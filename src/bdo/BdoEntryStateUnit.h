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

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The two values of an entry that say where it stands: its state and
// whether BDO holds it.
struct TBdoEntryStanding
{
    int &state;
    bool &synchronized;
};

// A send of a card or a card list takes the entries in 1, 2, 3, 4, 8 and 10
// (those in 2 again, as updates; those in 10 after BDO was asked whether it
// holds them).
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
// Done: 2, held by BDO; sent but unanswered (a time-out, the connection
// lost): 10, BDO may hold it; anything else (no token too): 3.
void ApplyBdoCreateOutcome(const TBdoResponse &response, const TBdoEntryStanding &standing);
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

// What BDO holds of an entry whose create went unanswered.
struct TBdoEntryLookup
{
    // BDO could not be asked, or its list could not be read whole: nothing
    // may be created. Message says why.
    bool failed = false;
    QString message;
    // The BDO id of the entry found; empty when BDO holds none.
    QString bdoId;
};

// The text of a lookup that could not decide, with BDO's text when there is one.
QString BdoEntryLookupFailure(const QString &reason);
// What the user reads of a create whose reply was lost, after the reason:
// BDO may hold the entry, and a save in BDO again finds it instead of adding
// it twice.
QString BdoUnansweredEntryText();

// What a facade gives for one entry.
struct TBdoEntrySendSteps
{
    // The BDO copy has its BDO id: an update, else a create.
    bool hasBdoId = false;
    // Asked before a create of an entry in state 10: the entry BDO made of
    // the unanswered create, found among the card's entries no local entry
    // links to; and the found id written into the BDO copy.
    std::function<TBdoEntryLookup()> find;
    std::function<void(const QString &bdoId)> link;
    // The requests with the token; a done create writes BDO's id into the copy.
    std::function<TBdoResponse()> create;
    std::function<TBdoResponse()> update;
    // The BDO copy first, then the entry, in one write; the entry alone.
    std::function<void()> storeBoth;
    std::function<void()> storeEntry;
};

// The save in BDO: the BDO copy and the entry are stored, then created or
// updated in BDO, and the entry is stored again with the outcome (after a
// done create with its BDO copy, which now holds BDO's id). An entry in 10
// is first looked for in BDO: found, it is linked and updated; not found,
// created; a lookup that cannot decide sends nothing and leaves it in 10.
// The result's message is BDO's text of a failure (with the rule's
// withBdoText; a lookup's failure is always told).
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
// asked in; any other state fails and changes nothing. Done, a delete BDO
// answers "not found", or a failed delete whose probe finds the entry gone
// from BDO: deleted locally. Any other outcome: state 5, stored, the entry
// stays. The result has no text.
TActionResult RemoveBdoEntry(const TBdoEntryStanding &standing, const TBdoEntryRemoveSteps &steps);

// The entries of a card sent one by one, counted: the run fails when any
// failed, and names each failed entry by its day with BDO's text (or, where
// the kind keeps no text, the state the entry was left in).
class TBdoEntrySendTally
{
public:
    void Add(const QDate &day, int state, const TActionResult &result);
    int Failed() const { return int(m_failures.size()); }
    // "KEO 1/2024/KEO: wysłano wpisów: N" as Info; on failure the Message
    // "...: wysłano wpisów: N, nie wysłano: M" and a line per failed entry.
    TActionResult Result(const QString &card) const;

private:
    int m_sent = 0;
    QStringList m_failures;
};

// How a card kind sends its card's entries at once: which states it takes
// up, what readies an entry (false passes it over uncounted), the send, and
// after how many refused entries the rest is left (0: never).
template <typename EntryPtr> struct TBdoCardEntrySend
{
    QString Card;
    std::function<bool(int state)> Sendable;
    std::function<bool(const EntryPtr &)> Ready;
    std::function<TActionResult(const EntryPtr &)> Send;
    int FailureLimit = 0;
};

// The card's entries of the kind's states sent one by one and counted.
template <typename EntryPtr>
TActionResult SendBdoCardEntries(const std::vector<EntryPtr> &entries, const TBdoCardEntrySend<EntryPtr> &kind)
{
    TBdoEntrySendTally tally;
    for (const EntryPtr &entry : entries) {
        if (!kind.Sendable(entry->entry_status))
            continue;
        if (kind.FailureLimit > 0 && tally.Failed() >= kind.FailureLimit) {
            TActionResult result = tally.Result(kind.Card);
            result.Message += QStringLiteral("\nWysyłanie przerwane z powodu zbyt dużej ilości błędów.");
            return result;
        }
        if (kind.Ready && !kind.Ready(entry))
            continue;
        const TActionResult sent = kind.Send(entry);
        tally.Add(entry->date.date(), entry->entry_status, sent);
    }
    return tally.Result(kind.Card);
}
