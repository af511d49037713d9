/*
 * Collects the register cards of a waste code, stores new opening masses on them and carries
 * openings into the warehouse's opening stock. StoreCardOpenings takes the cards one by one: it
 * sends the mass through the installed CardOpeningSenders for a linked card, then writes it
 * through KeoBFInstance. The cards are shared cached objects, so a mass set on one must be put
 * back when it is not stored. StockFromCardOpenings reads those same cached masses, so it gives
 * the new total only after the openings have been stored.
 */
#include "CardOpeningsUnit.h"

#include "BeansBdo.h"
#include "BeansCatalogues.h"
#include "BeansCompanies.h"
#include "BeansDictionaries.h"
#include "BeansRegisters.h"
#include "DataUnit.h"
#include "KeoBFUnit.h"
#include "ProgramUtils.h"
#include "ServicesDao.h"
#include "WarehouseBFUnit.h"

namespace {

// The cached cards of a kind with the waste code, in list order.
void AddCardsOfCode(int kind, int wasteCodeId, TKeoList &cards)
{
    for (const TKeoPtr &card : CachedList<TKeo>(kind))
        if (card->wastecode && card->wastecode->Id == wasteCodeId)
            cards.push_back(card);
}

} // namespace

QDate OpeningsReferenceDate()
{
    const TPeriodPtr &period = WorkingContext().CurrentPeriod;
    return period ? period->date_from.addDays(-1) : QDate();
}

TCardOpeningSenders &CardOpeningSenders()
{
    // One instance serves the whole program: a sender assigned through the returned reference is
    // used by later StoreCardOpenings calls.
    static TCardOpeningSenders senders;
    return senders;
}

TKeoList CollectOpeningCards(const TWasteCode &wasteCode)
{
    TKeoList cards;
    for (const int kind : {clkKeoCards, clkCommunalKeoCards1, clkCommunalKeoCards0, clkCommunalKeoCards2}) {
        ReloadCachedList(kind);
        AddCardsOfCode(kind, wasteCode.Id, cards);
    }
    return cards;
}

TKeoList StoreCardOpenings(const std::vector<TCardOpening> &openings)
{
    TKeoList unsent;
    for (const TCardOpening &opening : openings) {
        const TKeoPtr &card = opening.Card;
        ConnectedDao().LoadKeoCardContent(card, false);
        // The cached cards hold what is stored: a card not stored gets its opening back.
        const double stored = card->initial_mass;
        // bdo_keo goes before bdo_keok here, in the restore and in the sending; the three must
        // keep the same order, or the wrong mass would be put back.
        const double storedInBdo = card->bdo_keo ? card->bdo_keo->mass : card->bdo_keok ? card->bdo_keok->mass : 0;
        const auto restore = [&card, stored, storedInBdo] {
            card->initial_mass = stored;
            if (card->bdo_keo)
                card->bdo_keo->mass = storedInBdo;
            else if (card->bdo_keok)
                card->bdo_keok->mass = storedInBdo;
        };
        card->initial_mass = opening.Mass;
        try {
            // Starts true so that a card with no BDO link goes straight to the store.
            bool sent = true;
            if (card->bdo_keo) {
                card->bdo_keo->mass = opening.Mass;
                sent = CardOpeningSenders().UpdateKeoInBdo(card->bdo_keo);
            } else if (card->bdo_keok) {
                card->bdo_keok->mass = opening.Mass;
                sent = CardOpeningSenders().UpdateKeokInBdo(card->bdo_keok);
            }
            // The stored and new masses are compared at four decimals: 12.34561 against a stored
            // 12.3456 writes nothing.
            if (sent) {
                // The opening alone, and only where it changed: the card's
                // commune and activity flags are not what this screen shows,
                // and a recomputed value must not replace what is stored.
                if (card->Id <= 0)
                    KeoBFInstance()->StoreKeo(card);
                else if (RoundHalfEven(4, opening.Mass) != RoundHalfEven(4, stored))
                    KeoBFInstance()->StoreKeoOpening(*card);
            } else {
                restore();
                unsent.push_back(card);
            }
        } catch (...) {
            // A failed write ends the whole run: cards handled before this one keep their new
            // openings, later ones are not touched.
            restore();
            throw;
        }
    }
    return unsent;
}

QString UnsentOpeningsMessage(const TKeoList &unsent)
{
    QStringList numbers;
    for (const TKeoPtr &card : unsent)
        numbers << WrapInSelTag(card->EffectiveNumber());
    return QStringLiteral("Nie udało się wysłać bilansu otwarcia do BDO, więc nie został zapisany, dla kart: ") +
           numbers.join(QStringLiteral(", "));
}

void StoreOpeningStockAt(const TWasteCodePtr &wasteCode, const QDate &date, double mass)
{
    const TDepartmentPtr &department = WorkingContext().CurrentDepartment;
    TWastecodeInventoryPtr stock = WarehouseBF().FindOpeningBalance(department, wasteCode, date);
    if (!stock) {
        stock = std::make_shared<TWastecodeInventory>();
        stock->department = department;
        stock->wastecode = wasteCode;
        stock->date = date;
    }
    // The mass replaces the former opening balance and is not added to it, so a repeated call
    // gives the same stock.
    stock->opening_balance = mass;
    WarehouseBF().StoreOpeningBalance(stock);
}

void StockFromCardOpenings(const TWasteCodePtr &wasteCode)
{
    // Two of the four lists read by CollectOpeningCards are summed, without reloading them. With
    // no card of the code the sum is 0, and that 0 is stored.
    TKeoList cards;
    AddCardsOfCode(clkKeoCards, IdOf(wasteCode), cards);
    AddCardsOfCode(clkCommunalKeoCards2, IdOf(wasteCode), cards);
    double sum = 0;
    for (const TKeoPtr &card : cards)
        sum += card->initial_mass;
    StoreOpeningStockAt(wasteCode, OpeningsReferenceDate(), sum);
}
