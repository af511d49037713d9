#pragma once

// What the KEO and KEOK facades share about the register entries of a card
// ("keo_element") and their BDO copies: the readings of a downloaded copy
// into a local entry, the comparisons, the transfer cards' recorded mass and
// the local clean-ups.

#include "BeanBase.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TBdoElementAbroad;
class TBdoRegisterEntry;

// Two masses are the same to BDO's 4 decimals: a stored mass read back is
// no exact double.
bool SameBdoMass(double a, double b);
// An entry's date of BDO's day, at midnight; none for no day.
QDateTime BdoEntryDay(const QDate &day);
// A date the card does not have: none, or the zero date of old rows.
bool IsZeroBdoDate(const QDateTime &date);

// The abroad parts differ (one there and the other not, or any value).
bool BdoAbroadDiffers(const std::shared_ptr<TBdoElementAbroad> &a, const std::shared_ptr<TBdoElementAbroad> &b);
// An entry read from BDO naming a process or a country by an id no catalogue
// row holds (a database linked before BDO's dictionaries were fetched): what
// the download tells of it, with the step that mends it; empty for none.
QString BdoEntryWithoutIdText(const TBdoRegisterEntry &entry, const TBdoElementAbroad *abroad);
// The BDO copy's abroad part takes the downloaded one's values: made when
// missing, dropped when the downloaded copy has none.
template <typename Abroad>
void CopyBdoAbroad(std::shared_ptr<Abroad> &stored, const std::shared_ptr<Abroad> &downloaded)
{
    if (!downloaded) {
        stored = nullptr;
        return;
    }
    if (!stored)
        stored = std::make_shared<Abroad>();
    CopyBdoAbroadValues(*stored, *downloaded);
}
void CopyBdoAbroadValues(TBdoElementAbroad &stored, const TBdoElementAbroad &downloaded);
// The local entry's abroad part from the BDO copy's; none when the copy has none.
void CopyBdoAbroadToEntry(TNewKeoElement &entry, const std::shared_ptr<TBdoElementAbroad> &abroad);

// The candidate's linked transfer cards are the downloaded copy's: a
// linked KPO (KPOK) card has its BDO id; no link agrees.
bool SameBdoTransferCards(const TBdoRegisterEntry &candidate, const TBdoRegisterEntry &downloaded);

// The entry types of a group whose local entries may be the downloaded entry
// BDO made of an earlier send whose reply was lost (`afterAddError`: the
// create failed or went unanswered) or that were saved but never sent
// (`unsent`): a row per group of a card kind.
struct TBdoPairingTypes
{
    std::vector<int> afterAddError;
    std::vector<int> unsent;
};
// The entry is such a candidate of the group (its row of `types`); none of a
// group beyond the table.
bool IsBdoPairingCandidate(const TNewKeoElement &entry, const TBdoPairingTypes *types, std::size_t groups, int group);
template <std::size_t N>
bool IsBdoPairingCandidate(const TNewKeoElement &entry, const TBdoPairingTypes (&types)[N], int group)
{
    return IsBdoPairingCandidate(entry, types, N, group);
}

// A new part number of a treated or processed entry on the card's
// department and period, and the process of a copy written into one.
TNewPartNrPtr NewBdoPartNumber(const TKeo &card);
void CopyBdoProcessToPartNumber(TNewPartNr &partNr, const TBdoRegisterEntry &bdo);
void CopyBdoLossOfWasteStatus(TNewKeoElement &entry, const TBdoRegisterEntry &bdo);

// A treated (processed) entry of BDO's, new: type 4 for recovery, 3 for
// disposal, in state 6 (its part and the rest the user's to complete), its
// process in a new part number of the card's department and period; false
// for a copy of no process.
bool NewProcessingEntryFromBdo(TNewKeoElement &entry, const TBdoRegisterEntry &bdo, const TKeo &card);
// The same entry refreshed from its copy (the type as it was); an entry
// without a part number gets one for the process.
void UpdateProcessingEntryFromBdo(TNewKeoElement &entry, const TBdoRegisterEntry &bdo, const TKeo &card);

// The linked entries of a BDO id BDO no longer holds: kept as 9, no longer
// linked, or deleted, all of them in one write.
void KeepOrDeleteBdoEntriesGone(const TNewKeoElementList &entries, bool keepDeleted);
// Deleted here, all of them in one write.
void DeleteKeoEntriesLocally(const TNewKeoElementList &entries);
// Not held by BDO: the entry is removed here only.
bool RemovedOnlyLocally(const TNewKeoElement &entry);

// The transfer card's recorded mass grows with the entry's, given back when
// the running write is rolled back.
void AddBdoRecordedMass(double &recordedMass, double mass);
