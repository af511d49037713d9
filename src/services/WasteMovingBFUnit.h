#pragma once

#include "BeanBase.h"
#include "BusinessFacade.h"

#include <vector>

struct TBookedNewCard;

// Transboundary shipments: a shipment is stored with its carriers and its
// lines, each line booked on a register card of the current department and
// period with its entry and warehouse line.
class TWasteMovingBF : public TBusinessFacade
{
public:
    // Books the lines (BookElements) and sums their masses and volumes, then
    // stores the shipment with its carriers, lines, entries and warehouse
    // lines in one write: a failure stores none of them.
    void StoreWasteMoving(const TWasteMovingPtr &moving);
    // Its lines with their entries (KEO, KEP or KEZSEiE) and warehouse lines,
    // then the shipment, in one write.
    void DeleteWasteMoving(const TWasteMovingPtr &moving);

    // Each live line's entry takes the shipment's date; a KEO entry becomes
    // an export (kind 18) or an import (kind 21) with its mass and warehouse
    // line kind, and one that waits for a card takes that of an earlier line
    // of its code, else a new card of the code (numbered and stored at once,
    // so that a save tried again takes the same card).
    static void BookElements(TWasteMoving &moving);

private:
    // As BookElements; with `booked`, a new card is only numbered and every
    // entry booked on a new card is listed there for the save's write.
    static void BookLines(TWasteMoving &moving, std::vector<TBookedNewCard> *booked);
};

TWasteMovingBF &WasteMovingBF();
