#pragma once

// What the local KEZSEiE card screens (waste electrical and electronic
// equipment, periods before 2020) decide without widgets: the entry kinds and
// the panel that shows each, and the deletes, each one write by a user with
// the register right.

#include "BeanBase.h"

// Equipment entries ("kezseie_collected").
constexpr int kKezReceived = 1;
constexpr int kKezReceivedKpo = 2;
constexpr int kKezTransferred = 3;
constexpr int kKezProcessed = 4;
constexpr int kKezMovedIn = 11;
// Waste entries ("kezseie_managed").
constexpr int kKezProduced = 5;
constexpr int kKezRecovery = 6;
constexpr int kKezDisposal = 7;
constexpr int kKezReusedEquipment = 8;
constexpr int kKezReusedParts = 9;
constexpr int kKezWasteTransferred = 10;
constexpr int kKezAbroad = 12;

// The panel of an equipment entry's kind, of a waste entry's; 0 for none.
int KezseieEquipmentEntryFrame(int kind);
int KezseieWasteEntryFrame(int kind);

// The card with what hangs on its entries, in one write: the transfer cards
// of kinds 2, 3 and 10, the warehouse lines of a processing's part number,
// the entries moved in with the KEO entries they came from, the KEO entries
// a recovery or disposal produced. The entries are read whole first.
void DeleteKezseieCard(const TKezseiePtr &card);
// An equipment entry, one write: kinds 2 and 3 with their transfer card;
// kind 4 with the waste entries it produced and its part number's warehouse
// lines. Moves in (kind 11) are not deleted here.
void DeleteKezseieEquipmentEntry(const TKezseieElement &entry);
// A waste entry, one write: kinds 6 and 7 with the KEO entries they
// produced, kind 10 with its transfer card.
void DeleteKezseieWasteEntry(const TKezseieManaged &entry);

// The masses of a ZSEiE processing: the equipment processed and what of it
// is set aside for reuse as parts and as whole equipment; the remaining mass
// is what the produced waste shares.
struct TZseieProcessingMasses
{
    double Processed = 0;
    double Parts = 0;
    double Equipment = 0;

    double Remaining() const { return Processed - Parts - Equipment; }
};
enum class TZseieMassInput { Processed, Parts, Equipment };
// The masses after the user changed one: none below 0, and parts and
// equipment together never above the processed mass (the one changed gives
// way, the processed mass rises to them).
void KeepZseieMassesInRange(TZseieProcessingMasses &masses, TZseieMassInput changed);

// Stores a recovery or disposal of the card's waste in one write: the new
// KEO cards its produced entries need, the produced entries removed, then
// the entry with the others (each on its card).
void StoreKezseieWasteProcessing(const TKezseieManagedPtr &entry, const TKeoList &newCards);
