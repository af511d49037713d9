#pragma once

// What the pictures of entry editors share: a card of "Sortownia Swarzędz"
// opened from the card list, and an entry's editor opened from its card.
#include "KeoSceneSteps.h"

// The card of the year, opened from the list.
inline TKeoFrame *OpenSceneCard(TMainForm &form, int year, int card)
{
    return OpenKeoCardOf(form, QStringLiteral("Sortownia Swarzędz"), year, card);
}

// The entry's editor ("Edytuj").
inline void OpenSceneEntry(TMainForm &form, int year, int card, int entry)
{
    TKeoFrame *frame = OpenSceneCard(form, year, card);
    if (!frame)
        return;
    frame->SelectEntryRow(GridRowOfId(*frame->KeoElementListGrid, entry));
    frame->EditKeoElementBtnClick();
}
