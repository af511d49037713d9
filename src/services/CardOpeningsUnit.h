#pragma once

#include "BeanBase.h"

#include <functional>

// The opening masses of the register cards of a year against the
// department's warehouse stock at the end of the year before.

// The day before the current period's first day (31 December of the year
// before); invalid without a period.
QDate OpeningsReferenceDate();

// The sending of a card linked to BDO with its new opening mass: true when
// BDO took it. Until the BDO card services install theirs the sending is not
// available and fails, so that no linked card is stored unsent.
struct TCardOpeningSenders
{
    std::function<bool(const TBdoKeoPtr &)> UpdateKeoInBdo = [](const TBdoKeoPtr &) { return false; };
    std::function<bool(const TBdoKeokPtr &)> UpdateKeokInBdo = [](const TBdoKeokPtr &) { return false; };
};
TCardOpeningSenders &CardOpeningSenders();

// The cards of the current department and period with the waste code: the
// KEO cards (cached list 6), PSZOK cards (54), collection cards (20) and the
// other communal cards (66), in that order, each list read again.
TKeoList CollectOpeningCards(const TWasteCode &wasteCode);

// A card's new opening mass.
struct TCardOpening
{
    TKeoPtr Card;
    double Mass = 0;
};
// Stores each card's opening in order, each in its own write: a card linked
// to BDO takes the mass on its BDO card, is sent, and is stored only when the
// sending succeeded. Answers the linked cards that were not sent (and so not
// stored); they, like a card whose write failed, keep their stored opening.
TKeoList StoreCardOpenings(const std::vector<TCardOpening> &openings);
// The message naming the cards whose opening was not sent, nor stored.
QString UnsentOpeningsMessage(const TKeoList &unsent);

// The opening stock of the current department's code on the date (the one
// stored there, else a new one) takes the mass and is stored.
void StoreOpeningStockAt(const TWasteCodePtr &wasteCode, const QDate &date, double mass);

// The opening stock of the code on the reference date (the one stored there,
// else a new one) takes the sum of the openings of the code's KEO cards and
// communal cards linked to BDO KEOK cards (lists 6 and 66, as they are cached).
void StockFromCardOpenings(const TWasteCodePtr &wasteCode);
