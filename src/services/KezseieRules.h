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
