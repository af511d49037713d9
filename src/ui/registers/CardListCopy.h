#pragma once

// What the register card lists of one card a code share (vehicle cards and
// KEZSEiE cards): the waste-code chooser that refuses the codes already
// carded, and the copy of another period's cards into the current one.

#include "ApplicationSettingsUnit.h"
#include "BeansCatalogues.h"
#include "BeansDictionaries.h"
#include "CommunalKeoRules.h"
#include "DataUnit.h"
#include "FrameNumbers.h"
#include "MainServicesUnit.h"
#include "WasteCodeChoiseUnit.h"

#include <functional>

// Opens the waste-code chooser; without "MultiKeo" the codes of the cards of
// the cached list `listKind` are refused with "Karta z wybranym kodem już
// istnieje". `chosen` runs when a code is picked.
template <typename TCard> void OfferCardCodes(int listKind, std::function<void()> chosen)
{
    MainServices().OpenChildFrame(fnWasteCodeChoiseFrame);
    ExcludedWasteCodes().clear();
    if (!Settings().MultiKeo)
        for (const std::shared_ptr<TCard> &card : CachedList<TCard>(listKind))
            if (card->wastecode)
                ExcludedWasteCodes().push_back(card->wastecode);
    ExcludedWasteCodeText() = QStringLiteral("Karta z wybranym kodem już istnieje");
    OnWasteCodeChosen() = std::move(chosen);
}

// The cards of the period `source` (headers only) made cards of the current
// department and period: the old period's name in the number replaced once
// (cut to `numberLength` when above 0), each stored by `store` and appended to
// the cached list `listKind`. Answers the count; a failed store passes on,
// the cards stored before it staying in the list.
template <typename TCard, typename TStore>
int CarryOverCards(const std::vector<std::shared_ptr<TCard>> &cards, const TPeriod &source, int listKind,
                   int numberLength, TStore store)
{
    const TWorkingContext &context = WorkingContext();
    int count = 0;
    for (const std::shared_ptr<TCard> &card : cards) {
        card->Id = 0;
        QString number = CarriedOverCardNumber(card->number.text(), source.period_name.text(),
                                               context.CurrentPeriod->period_name.text());
        card->number = numberLength > 0 ? number.left(numberLength) : number;
        card->department = context.CurrentDepartment;
        card->period = context.CurrentPeriod;
        store(card);
        AppendBean(CachedList<TCard>(listKind), card);
        ++count;
    }
    return count;
}
