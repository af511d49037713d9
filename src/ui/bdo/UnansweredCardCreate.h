#pragma once

// A register card whose create in BDO went unanswered, as the card lists
// show it: BDO may hold it, so its row is in the alert colours and its
// number carries the caption until the next save links it.

#include "BeanGridModel.h"

class QCheckBox;

inline QString UnansweredCardCreateCaption()
{
    return QStringLiteral("brak odpowiedzi BDO na utworzenie (do sprawdzenia)");
}

// The number column's text: the number, and the caption when so marked.
template <typename Card> QString CardNumberWithCreateState(const Card &card)
{
    if (!card.bdo_create_unanswered)
        return card.GetDisplayName();
    return card.GetDisplayName() + QStringLiteral(" - ") + UnansweredCardCreateCaption();
}

template <typename Card> void AlertUnansweredCardCreates(TBeanGridModel &model)
{
    model.AlertRow = [](const TBean &bean) { return static_cast<const Card &>(bean).bdo_create_unanswered; };
}

// The card screen's "BDO" box: its hint names the BDO id, or the caption in
// the error colour while the card is so marked.
void ShowCardCreateState(QCheckBox &box, bool unanswered, const QString &bdoId);
