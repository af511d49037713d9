#pragma once

// A card screen works on a copy of the list's card: the copy is read again
// from the database when the card is stored, and the list's card takes what
// the copy holds once it is stored, so a refused action leaves the list as
// it was.

#include "BeanBase.h"

#include <memory>

// Keeps the list's card in `listBean` and answers its copy; `load` reads a
// stored copy again, which the list's card then shows.
template <typename T, typename Load>
std::shared_ptr<T> CopyListCard(const TBeanPtr &bean, std::shared_ptr<T> &listBean, Load load)
{
    listBean = std::static_pointer_cast<T>(bean);
    auto card = std::make_shared<T>(*listBean);
    if (card->Id > 0) {
        load(card);
        *listBean = *card;
    }
    return card;
}

// The list's card (if any) takes the copy's values.
template <typename T> void ShareWithList(const std::shared_ptr<T> &listBean, const T &card)
{
    if (listBean)
        *listBean = card;
}
