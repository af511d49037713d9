#pragma once

// What the communal register card screens decide without widgets: the entry
// buttons a card offers by year and kind, the refusals before an entry or a
// second card, the numbers and counts of cards carried over, and the check of
// a sorting line.

#include "BeanBase.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The entry buttons of a communal card, in the order they are placed.
enum TCommunalEntryButton {
    cebCommunity,         // "Odbiór odpadów", kind 10
    cebReceived,          // receipt at the PSZOK or RIPOK, kind 9
    cebReceivedZseie,     // "Przyjęcie ZSEiE", kind 12
    cebProcessing,        // "Przetwarzanie", kind 16
    cebKpo,               // "Przekazanie", kind 7
    cebKpoOrg,            // "Przekazanie osobie fiz.", kind 8
    cebKpoZseie,          // "Przekazanie ZSEiE", kind 13
    cebDepMoveProcessing, // "Przesunięcie do przetworzenia", kind 19
    cebDepMoveZseie,      // "Przesunięcie ZSEiE", kind 14 with ZSEiE lines
    cebDepMoveCollect,    // "Przesunięcie do zbierania", kind 14
    cebCount
};

struct TCommunalEntryOffer
{
    TCommunalEntryButton button;
    QString caption;
    int kind;
};

// The buttons offered on a card of the year: a PSZOK card or not, a waste
// code flagged ZSEiE or not, with list-decree entries for the year or not.
// None from 2020 (the cards then come from BDO).
std::vector<TCommunalEntryOffer> CommunalEntryButtons(int year, bool pszok, bool zseie, bool listDecree);
// Whether the type filter offers "Przesunięcie ZSEiE do oddziału".
bool CommunalMoveInZseieFilterShown(int year, bool pszok, bool zseie);

// Why no entry may be added yet; empty when it may.
QString CommunalAddEntryRefusal(bool stored, bool modified);
// Why a new card of this commune and code cannot be saved beside the cards
// of its kind (collection or PSZOK); empty when it can. Stored cards and the
// setting "MultiKeo" pass.
QString CommuneCodeRefusal(const TKeo &card, const TKeoList &sameKindCards, bool multiKeo);
// Why no communal card may be made in the period; empty when one may.
QString CommunalCardAddRefusal(int year);
// Whether "Kopiuj z okresu..." is offered in the year.
bool CommunalCopyOffered(int year);

// The number of a card carried over: the first occurrence of the source
// period's name replaced by the current one's.
QString CarriedOverCardNumber(const QString &number, const QString &fromPeriod, const QString &toPeriod);
// "Utworzono N kartę / karty / kart ewidencji".
QString CarriedOverCardsMessage(int count);

// Why a sorting line cannot be taken: its sorted-out mass below what went
// to recycling, reuse and other recovery; empty when it can.
QString CommunalSortingRefusal(double mass, double recycling, double reuse, double other);

// The received-with-KPO editors of a communal card: "Obszar" is asked only
// for 20 03 01 of an urban-rural commune; the number pattern of the card's
// commune setting when it keeps patterns of its own (the PSZOK one for a
// card that is not a collection card), else empty (the department's).
bool CommunalAreaShown(const QString &wasteCode, const TCommuneInfo *info);
QString CommunalReceivedNumberPattern(const TCommuneInfo *info, int communalKeoType);

// "Przenieś na KEOK": every PSZOK card's entries go to each KEOK card of its
// commune and code (`merge`, one write each); answers the message of each
// PSZOK card no KEOK card matched, in the cards' order.
QStringList MovePszokEntriesToKeok(const TKeoList &pszokCards, const TKeoList &keokCards,
                                   const std::function<void(const TKeo &source, const TKeo &target)> &merge);

// The transfer to a natural person from a communal card: the mass and the
// dry mass are the sums of the batches not marked deleted (to 0.0001 Mg);
// the printed sender's items ("dane firmy i gminy" only on a PSZOK card
// after 2014); the given card's number pattern of the commune setting.
struct TCommunalBatchTotals
{
    double mass = 0;
    double dryMass = 0;
};
TCommunalBatchTotals CommunalBatchTotals(const TCommunalElementList &batches);
QStringList CommunalOwnerDataItems(int year, int communalKeoType);
QString CommunalGivenNumberPattern(const TCommuneInfo *info, int communalKeoType);
