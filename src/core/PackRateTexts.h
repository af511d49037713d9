#pragma once

// What the packaging card screens show for the fee rate and the required
// levels of a card, by the year, the card kind and how the company settles
// that kind (its settings value: 0 through a recovery organisation or an
// agreement, 1 on its own at the regulation's levels, 2 on its own at 100%).

#include <QString>
#include <array>

class TPackFee;

struct TPackRateTexts
{
    QString fee;         // "Stawka opłaty:" / "Opłata [zł/kg]"
    QString recycled;    // "Wymagany poziom recyklingu" / "Recykling [%]"
    QString recycledAll; // "Wymagany poziom recyklingu ogółem" / "Recykling ogółem [%]"
    QString salvaged;    // "Wymagany poziom odzysku ogółem" / "Odzysk ogółem [%]"

    bool operator==(const TPackRateTexts &) const = default;
};

// The settlement method that applies to a card kind: before 2014 cards of
// kinds 0 and 1 both follow the value of kind 0.
int PackCardMethod(const std::array<int, 4> &packTypes, int year, int cardKind);

// The card editor's header: numbers in general format, " zł" after the fee
// and "%" after a level. A null fee record counts as zeros.
TPackRateTexts PackCardHeaderTexts(int year, int cardKind, int method, const TPackFee *fee);

// The card list's columns of a page (its card kind): numbers with two
// decimals; "rate_kind" matters in 2014 only.
TPackRateTexts PackCardListTexts(int year, int page, int method, int rateKind, const TPackFee *fee);
